// The load heap: memory of its own for the large passing blocks of a start.
//
// While the program loads, the GL driver compiles each display list in a vertex store of 1 MiB
// that it frees when the list is done, the shader compiler and the picture decoders take and
// free blocks of hundreds of KiB, and so on: more than a hundred megabytes in all. From the C
// library each such block is a mapping of its own whose pages fault in afresh and whose unmapping
// flushes every core's TLB: a third of the start's processor time went into the kernel. The load
// heap keeps a freed large block's pages for the next large block instead, within a reserved
// address range that holds nothing else, so no small lasting object settles between them and
// everything it kept goes back whole when loading ends.
//
// Only blocks of PLAT_LOAD_HEAP_MIN_BYTES or more come here, only between PLAT_LoadHeapBegin
// and PLAT_LoadHeapEnd; a block it cannot place goes to the C library as before. The program's
// malloc family (main.cpp) routes to it; everything here is safe to call from any thread and
// never allocates.
#pragma once
#include <cstddef>

// The size from which the C library would map a block of its own (main.cpp fixes it there).
constexpr size_t PLAT_LOAD_HEAP_MIN_BYTES = size_t(128) << 10;

// Reserves `reserveBytes` of address space (no memory until used) and starts serving large
// blocks. At most `keepFreeBytes` of freed blocks stay resident for reuse; beyond that the pages
// of the blocks freed before the last one go back, then the last one's. False when the range cannot be reserved (then nothing changes).
bool PLAT_LoadHeapBegin(size_t reserveBytes, size_t keepFreeBytes);
// Serves no more blocks and gives back the pages of every freed one; blocks still in use stay
// valid, and their pages go back when they are freed.
void PLAT_LoadHeapEnd();
// True between Begin and End.
bool PLAT_LoadHeapServing();

// A block of at least `bytes`, aligned to 4096 bytes, or null (too small, not serving, full). One
// of 2 MiB or more cut from pages never used starts on a 2 MiB boundary.
// *pReused tells whether its pages may hold an earlier block's bytes (otherwise they read zero).
void* PLAT_LoadHeapAlloc(size_t bytes, bool* pReused = nullptr);
// Called by the malloc family after the C library served a block: while the load heap serves,
// the C library's heap grows 8 MiB at a time and each step is asked for as large pages, one fault
// for 2 MiB of the many small lasting objects a start makes instead of 512.
void PLAT_LoadHeapAfterLibcBlock();
// The caller is about to write every byte of `p`, a block of `bytes` from the malloc family
// (a decoded picture): where the block's pages are fresh, each whole 2 MiB of it may come as one
// large page, one fault instead of 512, at no cost in memory since all of it is written. Nothing
// happens for a pointer the load heap did not give.
void PLAT_LoadHeapWillFill(void* p, size_t bytes);
// While one lives, every fresh block the load heap serves to this thread is taken as
// PLAT_LoadHeapWillFill takes it: for a library call known to clear all it allocates (the sound
// mixer clears its voices, 7 MiB).
class CPlatLoadHeapFilledBlocks
{
public:
    CPlatLoadHeapFilledBlocks();
    ~CPlatLoadHeapFilledBlocks();
    CPlatLoadHeapFilledBlocks(const CPlatLoadHeapFilledBlocks&) = delete;
    CPlatLoadHeapFilledBlocks& operator=(const CPlatLoadHeapFilledBlocks&) = delete;

private:
    bool m_bBefore;
};
// True when `p` lies in the load heap's range (then only PLAT_LoadHeapFree may free it).
bool PLAT_LoadHeapOwns(const void* p);
// Frees a block PLAT_LoadHeapAlloc gave; its usable size, or 0 when `p` is no such block.
size_t PLAT_LoadHeapFree(void* p);
// The usable size of a block PLAT_LoadHeapAlloc gave; 0 when `p` is no such block.
size_t PLAT_LoadHeapBlockSize(const void* p);
// The C library's own malloc_usable_size of `p`, found past the program's replacement of it
// (0 when the C library has none).
size_t PLAT_LibcUsableSize(void* p);

// What the load heap holds now, for tests and measurements.
struct TPlatLoadHeapStats
{
    size_t usedBytes = 0;         // in blocks handed out
    size_t keptFreeBytes = 0;     // freed, still resident for reuse
    size_t reusedBlocks = 0;      // blocks served from kept pages since Begin
    size_t servedBlocks = 0;      // blocks served since Begin
};
TPlatLoadHeapStats PLAT_LoadHeapStats();
