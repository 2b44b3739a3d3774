// The entry of Korvane-RC. The program folder is the working folder the whole program
// expects (relative data paths, the working-folder check), so main moves there first, before
// anything else can resolve a path. The folder the user started it from is kept: relative
// paths the user gives mean what they meant there.
#include "app/App_Main.h"
#include "core/DirTable.h"
#include "graphics/SG_SceneFileCheck.h"
#include "platform/Plat_Env.h"
#include "platform/Plat_Memory.h"
#include "platform/Plat_Process.h"
#include "plugin/PluginLoaderDLL.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

// The program answers the plug-ins' size question itself, with its own record sizes (a tool
// that inspects the program finds them there); nothing in the program calls it.
extern "C" __attribute__((visibility("default"))) void KorvaneRC_Plugin_ReportStructSizes(uint32_t* pSizeFrom,
                                                                                        uint32_t* pSizeTo,
                                                                                        uint32_t* pSizeInit)
{
    ReportHostStructSizes(pSizeFrom, pSizeTo, pSizeInit);
}

// The program's malloc family: the C library's, except that large blocks come from the load
// heap while the start loads (see Plat_Memory.h). Every library the program loads, the GL driver
// included, allocates through these. AddressSanitizer brings its own allocator.
#if !defined(__SANITIZE_ADDRESS__)
extern "C" {
void* __libc_malloc(size_t bytes);
void __libc_free(void* p);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t bytes);
void* __libc_memalign(size_t alignment, size_t bytes);
size_t malloc_usable_size(void* p);

namespace
{
constexpr size_t kLoadHeapAlignment = 4096;

void* AlignedBlock(size_t alignment, size_t bytes)
{
    if (alignment <= kLoadHeapAlignment)
        if (void* p = PLAT_LoadHeapAlloc(bytes))
            return p;
    void* p = __libc_memalign(alignment, bytes);
    PLAT_LoadHeapAfterLibcBlock();
    return p;
}

bool ValidAlignment(size_t alignment)
{
    return alignment != 0 && (alignment & (alignment - 1)) == 0;
}
}  // namespace

__attribute__((visibility("default"))) void* malloc(size_t bytes)
{
    if (void* p = PLAT_LoadHeapAlloc(bytes))
        return p;
    void* p = __libc_malloc(bytes);
    PLAT_LoadHeapAfterLibcBlock();
    return p;
}

__attribute__((visibility("default"))) void free(void* p)
{
    if (PLAT_LoadHeapOwns(p))
        PLAT_LoadHeapFree(p);
    else
        __libc_free(p);
}

__attribute__((visibility("default"))) void* calloc(size_t count, size_t size)
{
    size_t bytes = 0;
    if (__builtin_mul_overflow(count, size, &bytes))
    {
        errno = ENOMEM;
        return nullptr;
    }
    bool reused = false;
    if (void* p = PLAT_LoadHeapAlloc(bytes, &reused))
    {
        if (reused)   // fresh pages read zero already
            memset(p, 0, bytes);
        return p;
    }
    void* p = __libc_calloc(count, size);
    PLAT_LoadHeapAfterLibcBlock();
    return p;
}

__attribute__((visibility("default"))) void* realloc(void* p, size_t bytes)
{
    if (!PLAT_LoadHeapOwns(p))
    {
        // A small block growing past the threshold moves to the load heap while it serves.
        if (p && PLAT_LoadHeapServing() && bytes >= PLAT_LOAD_HEAP_MIN_BYTES)
        {
            const size_t old = malloc_usable_size(p);
            if (void* q = PLAT_LoadHeapAlloc(bytes))
            {
                memcpy(q, p, old < bytes ? old : bytes);
                __libc_free(p);
                return q;
            }
        }
        void* q = __libc_realloc(p, bytes);
        PLAT_LoadHeapAfterLibcBlock();
        return q;
    }
    if (bytes == 0)
    {
        PLAT_LoadHeapFree(p);
        return nullptr;
    }
    const size_t old = PLAT_LoadHeapBlockSize(p);
    if (bytes <= old && bytes >= old / 2)
        return p;
    void* q = malloc(bytes);
    if (!q)
        return nullptr;
    memcpy(q, p, old < bytes ? old : bytes);
    PLAT_LoadHeapFree(p);
    return q;
}

__attribute__((visibility("default"))) void* reallocarray(void* p, size_t count, size_t size)
{
    size_t bytes = 0;
    if (__builtin_mul_overflow(count, size, &bytes))
    {
        errno = ENOMEM;
        return nullptr;
    }
    return realloc(p, bytes);
}

__attribute__((visibility("default"))) size_t malloc_usable_size(void* p)
{
    if (PLAT_LoadHeapOwns(p))
        return PLAT_LoadHeapBlockSize(p);
    return PLAT_LibcUsableSize(p);
}

__attribute__((visibility("default"))) void* memalign(size_t alignment, size_t bytes)
{
    return AlignedBlock(alignment, bytes);
}

__attribute__((visibility("default"))) void* aligned_alloc(size_t alignment, size_t bytes)
{
    if (!ValidAlignment(alignment))
    {
        errno = EINVAL;
        return nullptr;
    }
    return AlignedBlock(alignment, bytes);
}

__attribute__((visibility("default"))) int posix_memalign(void** pOut, size_t alignment, size_t bytes)
{
    if (!ValidAlignment(alignment) || alignment % sizeof(void*) != 0)
        return EINVAL;
    void* p = AlignedBlock(alignment, bytes);
    if (!p)
        return ENOMEM;
    *pOut = p;
    return 0;
}

__attribute__((visibility("default"))) void* valloc(size_t bytes)
{
    return AlignedBlock(kLoadHeapAlignment, bytes);
}

__attribute__((visibility("default"))) void* pvalloc(size_t bytes)
{
    return AlignedBlock(kLoadHeapAlignment, (bytes + kLoadHeapAlignment - 1) & ~(kLoadHeapAlignment - 1));
}
}
#endif

int main(int argc, char** argv)
{
    // A child that reads a user's 3-D file for the program (SG_SceneFileCheck.h) does only that.
    if (argc >= 2 && std::strcmp(argv[1], kSceneFileCheckSwitch) == 0)
        return SceneFileCheckMain(argc, argv);
    PLAT_GiveBackLargeBlocksWhenFreed();
    // The start's large passing blocks reuse each other's pages until its first flying frame.
    PLAT_LoadHeapBegin(size_t(1) << 30, size_t(2) << 20);
    SetStartFolder(PLAT_GetCwd().c_str());
    const std::string exeDir = PLAT_ExeDir();
    if (exeDir.empty() || !PLAT_SetCwd(exeDir.c_str()))
    {
        fprintf(stderr, "Korvane-RC: cannot change to the program folder <%s>\n", exeDir.c_str());
        return 1;
    }
    return AppMain(argc, argv);
}
