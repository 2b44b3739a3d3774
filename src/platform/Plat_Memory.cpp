// The load heap (see Plat_Memory.h): a reserved address range cut into page-aligned blocks, kept
// in one table sorted by address that covers the whole range, free and used alike.
#include "platform/Plat_Memory.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <dlfcn.h>
#include <malloc.h>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>

namespace
{
constexpr size_t kPage = 4096;
// Blocks at once (used and free runs together). A start holds a few dozen large blocks at a
// time; when the table is full a block goes to the C library instead.
constexpr int kMaxEntries = 4096;

struct TEntry
{
    uintptr_t at;
    size_t bytes;
    bool used;
    bool resident;   // freed here and its pages not given back: they may hold old bytes
    bool fresh;      // used, and served from pages given back or never touched
    bool largePages; // used, and its pages asked for as large ones
};

std::mutex g_Lock;
TEntry g_Entries[kMaxEntries];
int g_nEntries = 0;
// Written under the lock, read without it by PLAT_LoadHeapOwns (any free() asks).
std::atomic<uintptr_t> g_Begin{0};
std::atomic<uintptr_t> g_End{0};
bool g_bServing = false;
size_t g_KeepFreeBytes = 0;
thread_local bool t_bFillsWhole = false;
TPlatLoadHeapStats g_Stats;

// The C library's own heap (the small blocks) while loading: it grows by kHeapStep at a time and
// every step is asked for as large pages (see PLAT_LoadHeapAfterLibcBlock). g_HeapBreak is the
// break up to which that was done, 0 when not growing so; g_HeapFrom the break when it began.
constexpr size_t kHeapStep = size_t(8) << 20;
constexpr size_t kLibcTopPad = size_t(128) << 10;   // the C library's default
std::atomic<uintptr_t> g_HeapBreak{0};
uintptr_t g_HeapFrom = 0;

void GiveBack(TEntry& e)
{
    if (e.resident)
    {
        madvise(reinterpret_cast<void*>(e.at), e.bytes, MADV_DONTNEED);
        g_Stats.keptFreeBytes -= e.bytes;
    }
    e.resident = false;
}

// Joins entry i with the one after it when both are free and alike.
void MergeWithNext(int i)
{
    if (i < 0 || i + 1 >= g_nEntries)
        return;
    TEntry& a = g_Entries[i];
    const TEntry& b = g_Entries[i + 1];
    if (a.used || b.used || a.resident != b.resident)
        return;
    a.bytes += b.bytes;
    std::memmove(&g_Entries[i + 1], &g_Entries[i + 2], size_t(g_nEntries - i - 2) * sizeof(TEntry));
    --g_nEntries;
}

void MergeAll()
{
    for (int i = g_nEntries - 2; i >= 0; --i)
        MergeWithNext(i);
}

constexpr uintptr_t kLargePage = uintptr_t(2) << 20;

// The 2 MiB pages that lie wholly inside [at, at + bytes): a large page shared with a
// neighbouring block would make that block's untouched bytes resident.
bool LargePageSpan(uintptr_t at, size_t bytes, uintptr_t* pFirst, uintptr_t* pEnd)
{
    *pFirst = (at + kLargePage - 1) & ~(kLargePage - 1);
    *pEnd = (at + bytes) & ~(kLargePage - 1);
    return *pEnd > *pFirst;
}

// For a fresh block whose first `bytes` are all about to be written.
void AskLargePages(TEntry& e, size_t bytes)
{
    uintptr_t first, end;
    if (e.fresh && LargePageSpan(e.at, std::min(bytes, e.bytes), &first, &end))
        e.largePages = madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE) == 0;
}

int FindBlock(uintptr_t at)
{
    const TEntry* end = g_Entries + g_nEntries;
    const TEntry* e = std::lower_bound(static_cast<const TEntry*>(g_Entries), end, at, [](const TEntry& x, uintptr_t a) { return x.at < a; });
    return (e != end && e->at == at && e->used) ? int(e - g_Entries) : -1;
}

// Where a block of `bytes` starts in a fresh entry: a block of one large page or more at a large
// page's start, so that all of it can come as large pages when it is written whole (an unaligned
// 4 MiB block has room for only one); the gap before it stays fresh.
uintptr_t FreshStart(const TEntry& e, size_t bytes)
{
    return bytes >= kLargePage ? (e.at + kLargePage - 1) & ~(kLargePage - 1) : e.at;
}

// The free entry a block of `bytes` is cut from: the smallest kept one that fits (its pages are
// already there), else the lowest fresh one; -1 when none fits.
int ChooseEntry(size_t bytes)
{
    int best = -1;
    for (int i = 0; i < g_nEntries; ++i)
    {
        const TEntry& e = g_Entries[i];
        if (!e.used && e.resident && e.bytes >= bytes && (best < 0 || e.bytes < g_Entries[best].bytes))
            best = i;
    }
    if (best >= 0)
        return best;
    for (int i = 0; i < g_nEntries; ++i)
    {
        const TEntry& e = g_Entries[i];
        if (!e.used && !e.resident && FreshStart(e, bytes) + bytes <= e.at + e.bytes)
            return i;
    }
    return -1;
}
}  // namespace

bool PLAT_LoadHeapBegin(size_t reserveBytes, size_t keepFreeBytes)
{
    std::lock_guard<std::mutex> lock(g_Lock);
    if (g_Begin.load() == 0)
    {
        reserveBytes = (reserveBytes + kPage - 1) & ~(kPage - 1);
        if (reserveBytes == 0)
            return false;
        void* range = mmap(nullptr, reserveBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                           -1, 0);
        if (range == MAP_FAILED)
            return false;
        g_Entries[0] = TEntry{reinterpret_cast<uintptr_t>(range), reserveBytes, false, false, false, false};
        g_nEntries = 1;
        g_End = reinterpret_cast<uintptr_t>(range) + reserveBytes;
        g_Begin = reinterpret_cast<uintptr_t>(range);
    }
    // A second start of loading keeps the range (blocks of the first may still be in use).
    g_bServing = true;
    if (g_HeapBreak.load() == 0 && mallopt(M_TOP_PAD, int(kHeapStep)) == 1)
    {
        g_HeapFrom = reinterpret_cast<uintptr_t>(sbrk(0)) & ~(kPage - 1);
        g_HeapBreak = g_HeapFrom;
    }
    g_KeepFreeBytes = keepFreeBytes;
    g_Stats.reusedBlocks = g_Stats.servedBlocks = 0;
    return true;
}

void PLAT_LoadHeapEnd()
{
    std::lock_guard<std::mutex> lock(g_Lock);
    g_bServing = false;
    if (g_HeapBreak.exchange(0) != 0)
    {
        // The large pages taken stay; no more are made of what the heap holds now (the kernel
        // would otherwise fill sparse parts of it to make them).
        mallopt(M_TOP_PAD, int(kLibcTopPad));
        const uintptr_t now = reinterpret_cast<uintptr_t>(sbrk(0));
        if (now > g_HeapFrom)
            madvise(reinterpret_cast<void*>(g_HeapFrom), now - g_HeapFrom, MADV_NOHUGEPAGE);
    }
    for (int i = 0; i < g_nEntries; ++i)
        if (!g_Entries[i].used)
            GiveBack(g_Entries[i]);
    MergeAll();
}

bool PLAT_LoadHeapServing()
{
    std::lock_guard<std::mutex> lock(g_Lock);
    return g_bServing;
}

void* PLAT_LoadHeapAlloc(size_t bytes, bool* pReused)
{
    if (bytes < PLAT_LOAD_HEAP_MIN_BYTES || bytes > (SIZE_MAX >> 1))
        return nullptr;
    const size_t size = (bytes + kPage - 1) & ~(kPage - 1);
    std::lock_guard<std::mutex> lock(g_Lock);
    if (!g_bServing)
        return nullptr;
    int i = ChooseEntry(size);
    if (i < 0 || g_nEntries + 2 > kMaxEntries)
        return nullptr;
    if (!g_Entries[i].resident && FreshStart(g_Entries[i], size) != g_Entries[i].at)
    {
        // The gap before the block stays a fresh entry of its own.
        TEntry& gap = g_Entries[i];
        const uintptr_t start = FreshStart(gap, size);
        std::memmove(&g_Entries[i + 2], &g_Entries[i + 1], size_t(g_nEntries - i - 1) * sizeof(TEntry));
        ++g_nEntries;
        g_Entries[i + 1] = TEntry{start, gap.at + gap.bytes - start, false, false, false, false};
        gap.bytes = start - gap.at;
        ++i;
    }
    TEntry& e = g_Entries[i];
    if (e.bytes > size)
    {
        // The rest stays free, alike, right after the block.
        std::memmove(&g_Entries[i + 2], &g_Entries[i + 1], size_t(g_nEntries - i - 1) * sizeof(TEntry));
        ++g_nEntries;
        g_Entries[i + 1] = TEntry{e.at + size, e.bytes - size, false, e.resident, false, false};
        e.bytes = size;
    }
    if (e.resident)
    {
        g_Stats.keptFreeBytes -= size;
        ++g_Stats.reusedBlocks;
    }
    ++g_Stats.servedBlocks;
    g_Stats.usedBytes += size;
    e.used = true;
    e.fresh = !e.resident;
    if (t_bFillsWhole)
        AskLargePages(e, size);
    if (pReused)
        *pReused = e.resident;
    return reinterpret_cast<void*>(e.at);
}

void PLAT_LoadHeapAfterLibcBlock()
{
    uintptr_t was = g_HeapBreak.load(std::memory_order_relaxed);
    if (was == 0)
        return;
    const uintptr_t now = reinterpret_cast<uintptr_t>(sbrk(0));
    // Only one thread asks for a step; a heap that shrank is taken from where it is now.
    if (now == was || !g_HeapBreak.compare_exchange_strong(was, now))
        return;
    if (now > was)
    {
        const uintptr_t from = was & ~(kPage - 1);
        madvise(reinterpret_cast<void*>(from), now - from, MADV_HUGEPAGE);
    }
}

void PLAT_LoadHeapWillFill(void* p, size_t bytes)
{
    if (!PLAT_LoadHeapOwns(p))
        return;
    std::lock_guard<std::mutex> lock(g_Lock);
    const int i = FindBlock(reinterpret_cast<uintptr_t>(p));
    if (i < 0)
        return;
    AskLargePages(g_Entries[i], bytes);
}

CPlatLoadHeapFilledBlocks::CPlatLoadHeapFilledBlocks() : m_bBefore(t_bFillsWhole)
{
    t_bFillsWhole = true;
}

CPlatLoadHeapFilledBlocks::~CPlatLoadHeapFilledBlocks()
{
    t_bFillsWhole = m_bBefore;
}

bool PLAT_LoadHeapOwns(const void* p)
{
    const uintptr_t at = reinterpret_cast<uintptr_t>(p);
    return at >= g_Begin.load(std::memory_order_relaxed) && at < g_End.load(std::memory_order_relaxed);
}

size_t PLAT_LoadHeapFree(void* p)
{
    std::lock_guard<std::mutex> lock(g_Lock);
    const int i = FindBlock(reinterpret_cast<uintptr_t>(p));
    if (i < 0)
        return 0;
    TEntry& e = g_Entries[i];
    const size_t bytes = e.bytes;
    uintptr_t first, end;
    // A later block here may touch only part of its pages: it gets small ones again.
    if (e.largePages && LargePageSpan(e.at, e.bytes, &first, &end))
        madvise(reinterpret_cast<void*>(first), end - first, MADV_NOHUGEPAGE);
    e.largePages = false;
    e.used = false;
    g_Stats.usedBytes -= bytes;
    e.resident = true;
    g_Stats.keptFreeBytes += bytes;
    if (!g_bServing)
        GiveBack(e);
    else if (g_Stats.keptFreeBytes > g_KeepFreeBytes)
    {
        // The block freed last is the one most likely taken again (the driver's vertex store is
        // taken and freed a hundred times in a row): the blocks kept before it go back first.
        for (int j = 0; j < g_nEntries && g_Stats.keptFreeBytes > g_KeepFreeBytes; ++j)
            if (j != i && !g_Entries[j].used)
                GiveBack(g_Entries[j]);
        if (g_Stats.keptFreeBytes > g_KeepFreeBytes)
            GiveBack(e);
        MergeAll();
        return bytes;
    }
    MergeWithNext(i);
    MergeWithNext(i - 1);
    return bytes;
}

size_t PLAT_LoadHeapBlockSize(const void* p)
{
    std::lock_guard<std::mutex> lock(g_Lock);
    const int i = FindBlock(reinterpret_cast<uintptr_t>(p));
    return i < 0 ? 0 : g_Entries[i].bytes;
}

size_t PLAT_LibcUsableSize(void* p)
{
    static size_t (*s_libc)(void*) = reinterpret_cast<size_t (*)(void*)>(dlsym(RTLD_NEXT, "malloc_usable_size"));
    return s_libc ? s_libc(p) : 0;
}

TPlatLoadHeapStats PLAT_LoadHeapStats()
{
    std::lock_guard<std::mutex> lock(g_Lock);
    return g_Stats;
}
