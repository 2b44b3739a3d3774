// The process's memory: large blocks go back to the system when freed.
#include "PlatTestUtil.h"

#include "platform/Plat_Memory.h"
#include "platform/Plat_Process.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <sys/mman.h>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

// After a large block is freed the C library would carve the next blocks of up to its size out
// of the heap; given back instead, a 200 KiB block after a freed 8 MiB one has memory of its own.
TEST(PlatMemory, LargeBlocksHaveMemoryOfTheirOwnAfterALargerOneWasFreed)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's allocator replaces the C library's: mallopt and mallinfo2 do not reach it";
#endif
    PLAT_GiveBackLargeBlocksWhenFreed();
    char* big = static_cast<char*>(std::malloc(8 << 20));
    ASSERT_NE(big, nullptr);
    std::memset(big, 1, 8 << 20);
    std::free(big);

    const size_t before = mallinfo2().hblkhd;
    char* block = static_cast<char*>(std::malloc(200 << 10));
    ASSERT_NE(block, nullptr);
    std::memset(block, 1, 200 << 10);
    EXPECT_GE(mallinfo2().hblkhd, before + (200 << 10));
    std::free(block);
    EXPECT_EQ(mallinfo2().hblkhd, before);
}

// A frame's driver blocks (three of 64 KiB, freed at the swap) leave the heap's top as it was
// once the program keeps its freed top: no trim, so the next frame needs no new pages. Before,
// the top went back to the system at every free.
TEST(PlatMemory, AKeptHeapTopSurvivesAFramesBlocks)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's allocator replaces the C library's: mallopt and mallinfo2 do not reach it";
#endif
    PLAT_GiveBackLargeBlocksWhenFreed();
    const auto frame = []
    {
        void* blocks[3];
        for (void*& b : blocks)
        {
            b = std::malloc(64 << 10);
            std::memset(b, 1, 64 << 10);
        }
        for (void* b : blocks)
            std::free(b);
        return mallinfo2().arena;
    };
    mallopt(M_TRIM_THRESHOLD, 128 << 10);   // the C library's own, whatever ran before in this process
    PLAT_ReturnFreedMemory();
    const size_t trimmed = mallinfo2().arena;
    EXPECT_LT(frame(), trimmed + (192 << 10)) << "without a kept top the frame's blocks go back";

    PLAT_KeepFreedHeapTop(4 << 20);
    const size_t kept = frame();
    EXPECT_GE(kept, trimmed + (192 << 10));
    EXPECT_EQ(frame(), kept) << "the next frame reuses the kept top";
    PLAT_GiveBackLargeBlocksWhenFreed();   // the threshold the rest of the process expects
    mallopt(M_TRIM_THRESHOLD, 128 << 10);
    PLAT_ReturnFreedMemory();
}

// ---------------------------------------------------------------- the load heap

namespace
{
constexpr size_t kMiB = size_t(1) << 20;

// Begins a load heap keeping up to `keep` bytes of freed blocks, and ends it with the test.
struct CLoadHeapRun
{
    explicit CLoadHeapRun(size_t keep) { EXPECT_TRUE(PLAT_LoadHeapBegin(64 * kMiB, keep)); }
    ~CLoadHeapRun() { PLAT_LoadHeapEnd(); }
};

bool AllBytesAre(const char* p, size_t bytes, char value)
{
    for (size_t i = 0; i < bytes; ++i)
        if (p[i] != value)
            return false;
    return true;
}
}  // namespace

// The driver's display-list store: 1 MiB taken and freed again and again. The second block has
// the first one's pages (its old bytes are still there: calloc must clear them); one freed beyond
// the kept amount goes back, and the next block from it has fresh, zeroed pages.
TEST(PlatLoadHeap, AFreedBlocksPagesServeTheNextBlockUpToTheKeptAmount)
{
    CLoadHeapRun run(3 * kMiB / 2);
    bool reused = true;
    char* first = static_cast<char*>(PLAT_LoadHeapAlloc(kMiB, &reused));
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(reused);
    EXPECT_TRUE(PLAT_LoadHeapOwns(first));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % 4096, 0u);
    std::memset(first, 7, kMiB);
    EXPECT_EQ(PLAT_LoadHeapFree(first), kMiB);

    char* second = static_cast<char*>(PLAT_LoadHeapAlloc(kMiB - 100, &reused));
    EXPECT_EQ(second, first);
    EXPECT_TRUE(reused);
    EXPECT_TRUE(AllBytesAre(second, kMiB, 7));
    EXPECT_EQ(PLAT_LoadHeapStats().reusedBlocks, 1u);

    // Two freed blocks of 1 MiB pass the kept 1.5 MiB: the one freed first goes back, the one
    // freed last stays for the next block.
    char* third = static_cast<char*>(PLAT_LoadHeapAlloc(kMiB, &reused));
    ASSERT_NE(third, nullptr);
    std::memset(third, 9, kMiB);
    PLAT_LoadHeapFree(second);
    PLAT_LoadHeapFree(third);
    EXPECT_EQ(PLAT_LoadHeapStats().keptFreeBytes, kMiB);
    EXPECT_EQ(PLAT_LoadHeapStats().usedBytes, 0u);
    char* a = static_cast<char*>(PLAT_LoadHeapAlloc(kMiB, &reused));
    EXPECT_TRUE(reused);
    EXPECT_EQ(a, third);
    EXPECT_TRUE(AllBytesAre(a, kMiB, 9));
    char* b = static_cast<char*>(PLAT_LoadHeapAlloc(kMiB, &reused));
    EXPECT_FALSE(reused);
    EXPECT_TRUE(AllBytesAre(b, kMiB, 0));
    PLAT_LoadHeapFree(a);
    PLAT_LoadHeapFree(b);
}

// The driver's vertex store taken and freed again and again while an older, smaller freed block
// fills most of the kept amount: the store keeps its pages, the older block's go back.
TEST(PlatLoadHeap, ABlockTakenAgainAndAgainKeepsItsPagesOverOlderFreedOnes)
{
    CLoadHeapRun run(3 * kMiB / 2);
    char* older = static_cast<char*>(PLAT_LoadHeapAlloc(3 * kMiB / 4));
    char* between = static_cast<char*>(PLAT_LoadHeapAlloc(PLAT_LOAD_HEAP_MIN_BYTES));
    char* store = static_cast<char*>(PLAT_LoadHeapAlloc(kMiB));
    ASSERT_TRUE(older && between && store);
    std::memset(older, 3, 3 * kMiB / 4);
    PLAT_LoadHeapFree(older);
    for (int i = 0; i < 3; ++i)
    {
        std::memset(store, 4, kMiB);
        PLAT_LoadHeapFree(store);
        EXPECT_EQ(PLAT_LoadHeapStats().keptFreeBytes, kMiB) << "round " << i;
        bool reused = false;
        char* again = static_cast<char*>(PLAT_LoadHeapAlloc(kMiB, &reused));
        EXPECT_EQ(again, store) << "round " << i;
        EXPECT_TRUE(reused) << "round " << i;
        store = again;
    }
    PLAT_LoadHeapFree(store);
    PLAT_LoadHeapFree(between);
}

// Loading over: no more blocks are served, a block still in use keeps its bytes, and every freed
// block's pages are given back (a later load finds them zeroed, not reused).
TEST(PlatLoadHeap, EndingServesNoMoreAndGivesEveryFreedPageBack)
{
    char* kept = nullptr;
    {
        CLoadHeapRun run(8 * kMiB);
        char* passing = static_cast<char*>(PLAT_LoadHeapAlloc(2 * kMiB));
        kept = static_cast<char*>(PLAT_LoadHeapAlloc(kMiB));
        ASSERT_NE(passing, nullptr);
        ASSERT_NE(kept, nullptr);
        std::memset(passing, 5, 2 * kMiB);
        std::memset(kept, 6, kMiB);
        PLAT_LoadHeapFree(passing);
        EXPECT_EQ(PLAT_LoadHeapStats().keptFreeBytes, 2 * kMiB);
    }
    EXPECT_FALSE(PLAT_LoadHeapServing());
    EXPECT_EQ(PLAT_LoadHeapStats().keptFreeBytes, 0u);
    EXPECT_EQ(PLAT_LoadHeapAlloc(kMiB), nullptr);
    EXPECT_TRUE(AllBytesAre(kept, kMiB, 6));
    EXPECT_EQ(PLAT_LoadHeapFree(kept), kMiB);
    EXPECT_EQ(PLAT_LoadHeapStats().keptFreeBytes, 0u) << "freed after the end: given back at once";

    CLoadHeapRun again(8 * kMiB);
    bool reused = true;
    char* fresh = static_cast<char*>(PLAT_LoadHeapAlloc(3 * kMiB, &reused));
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(reused);
    EXPECT_TRUE(AllBytesAre(fresh, 3 * kMiB, 0));
    PLAT_LoadHeapFree(fresh);
}

// Small blocks stay with the C library; pointers that are no block of the heap are refused.
TEST(PlatLoadHeap, SmallBlocksAndForeignPointersAreNotItsOwn)
{
    CLoadHeapRun run(kMiB);
    EXPECT_EQ(PLAT_LoadHeapAlloc(PLAT_LOAD_HEAP_MIN_BYTES - 1), nullptr);
    char* block = static_cast<char*>(PLAT_LoadHeapAlloc(PLAT_LOAD_HEAP_MIN_BYTES));
    ASSERT_NE(block, nullptr);
    int local = 0;
    EXPECT_FALSE(PLAT_LoadHeapOwns(&local));
    EXPECT_EQ(PLAT_LoadHeapFree(block + 4096), 0u) << "inside a block, not its start";
    EXPECT_EQ(PLAT_LoadHeapBlockSize(block), PLAT_LOAD_HEAP_MIN_BYTES);
    EXPECT_EQ(PLAT_LoadHeapFree(block), PLAT_LOAD_HEAP_MIN_BYTES);
    EXPECT_EQ(PLAT_LoadHeapFree(block), 0u) << "a second free of the same block";
}

// A decoded picture written whole may have large pages, but only the 2 MiB pages that lie wholly
// inside it: the blocks beside it keep their untouched pages out of memory. The same holds for
// every block a thread gets while it says it clears all it allocates. A block of 2 MiB or more
// starts on a 2 MiB boundary, so that all its whole 2 MiB can be large pages.
TEST(PlatLoadHeap, LargePagesForAWrittenBlockLeaveItsNeighboursUntouched)
{
    CLoadHeapRun run(0);
    const auto residentPages = [](const char* p, size_t bytes)
    {
        std::vector<unsigned char> pages((bytes + 4095) / 4096);
        EXPECT_EQ(mincore(const_cast<char*>(p), bytes, pages.data()), 0);
        size_t n = 0;
        for (unsigned char page : pages)
            n += page & 1;
        return n;
    };
    for (const bool scoped : {false, true})
    {
        char* before = static_cast<char*>(PLAT_LoadHeapAlloc(kMiB + 4096));
        char* picture = nullptr;
        if (scoped)
        {
            CPlatLoadHeapFilledBlocks cleared;
            picture = static_cast<char*>(PLAT_LoadHeapAlloc(5 * kMiB + 8192));
        }
        else
        {
            picture = static_cast<char*>(PLAT_LoadHeapAlloc(5 * kMiB + 8192));
            PLAT_LoadHeapWillFill(picture, 5 * kMiB + 8192);
        }
        char* after = static_cast<char*>(PLAT_LoadHeapAlloc(kMiB));
        ASSERT_TRUE(before && picture && after);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(picture) % (2 * kMiB), 0u);
        std::memset(picture, 3, 5 * kMiB + 8192);
        before[0] = after[0] = 1;
        EXPECT_EQ(residentPages(before, kMiB + 4096), 1u) << (scoped ? "scoped" : "asked");
        EXPECT_EQ(residentPages(after, kMiB), 1u) << (scoped ? "scoped" : "asked");
        EXPECT_TRUE(AllBytesAre(picture, 5 * kMiB + 8192, 3));
        PLAT_LoadHeapFree(before);
        PLAT_LoadHeapFree(picture);
        PLAT_LoadHeapFree(after);
        EXPECT_EQ(residentPages(picture, 5 * kMiB + 8192), 0u) << "freed beyond the kept amount: given back";
    }
}

namespace
{
// The kernel's flags of the mapping that holds `p` ("hg": large pages asked for, "nh": refused).
std::string MappingFlags(const void* p)
{
    FILE* f = fopen("/proc/self/smaps", "r");
    if (!f)
        return "";
    const uintptr_t at = reinterpret_cast<uintptr_t>(p);
    char line[512];
    bool inside = false;
    std::string flags;
    while (fgets(line, sizeof line, f))
    {
        unsigned long from = 0, to = 0;
        if (sscanf(line, "%lx-%lx ", &from, &to) == 2 && strchr(line, ' ') == line + strcspn(line, " "))
            inside = at >= from && at < to;
        else if (inside && strncmp(line, "VmFlags:", 8) == 0)
            flags = line + 8;
    }
    fclose(f);
    return flags;
}
}  // namespace

// While loading, the C library's heap of small blocks grows a large step at a time and each step
// is asked for as large pages; once loading ends no more are made of it.
TEST(PlatLoadHeap, TheSmallBlocksHeapGrowsInLargePagesWhileLoading)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's allocator replaces the C library's heap";
#endif
    std::vector<void*> blocks;
    char* grown = nullptr;   // the first byte the heap grew by
    {
        CLoadHeapRun run(0);
        grown = static_cast<char*>(sbrk(0));
        while (static_cast<char*>(sbrk(0)) == grown && blocks.size() < 4096)
        {
            blocks.push_back(malloc(64 << 10));
            PLAT_LoadHeapAfterLibcBlock();
        }
        char* const end = static_cast<char*>(sbrk(0));
        ASSERT_GT(end, grown) << "the heap never grew";
        EXPECT_GE(size_t(end - grown), 8 * kMiB);
        EXPECT_NE(MappingFlags(grown).find(" hg"), std::string::npos) << MappingFlags(grown);
        EXPECT_NE(MappingFlags(end - 1).find(" hg"), std::string::npos) << MappingFlags(end - 1);
    }
    const std::string flags = MappingFlags(grown);
    EXPECT_EQ(flags.find(" hg"), std::string::npos) << flags;
    EXPECT_NE(flags.find(" nh"), std::string::npos) << flags;
    for (void* p : blocks)
        free(p);
}
