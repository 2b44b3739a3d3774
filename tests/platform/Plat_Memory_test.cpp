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
