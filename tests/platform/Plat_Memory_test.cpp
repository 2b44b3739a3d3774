// The process's memory: large blocks go back to the system when freed.
#include "PlatTestUtil.h"

#include "platform/Plat_Process.h"

#include <cstdlib>
#include <cstring>
#include <malloc.h>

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
