// The entry of Korvane-RC. The program folder is the working folder the whole program
// expects (relative data paths, the working-folder check), so main moves there first, before
// anything else can resolve a path. The folder the user started it from is kept: relative
// paths the user gives mean what they meant there.
#include "app/App_Main.h"
#include "core/DirTable.h"
#include "graphics/SG_SceneFileCheck.h"
#include "platform/Plat_Env.h"
#include "platform/Plat_Process.h"
#include "plugin/PluginLoaderDLL.h"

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

// Memory comes from the C library's allocator as it stands, with its own thresholds: the GL
// driver takes and frees a few megabytes of blocks every frame, and the heap keeps their pages
// only because the C library raises its trim threshold once the start's large blocks are freed.
// A fixed mmap threshold (or trim threshold) would have the heap's top given back and faulted in
// again every frame in the starts where those blocks end up at the top.
int main(int argc, char** argv)
{
    // A child that reads a user's 3-D file for the program (SG_SceneFileCheck.h) does only that.
    if (argc >= 2 && std::strcmp(argv[1], kSceneFileCheckSwitch) == 0)
        return SceneFileCheckMain(argc, argv);
    SetStartFolder(PLAT_GetCwd().c_str());
    const std::string exeDir = PLAT_ExeDir();
    if (exeDir.empty() || !PLAT_SetCwd(exeDir.c_str()))
    {
        fprintf(stderr, "Korvane-RC: cannot change to the program folder <%s>\n", exeDir.c_str());
        return 1;
    }
    return AppMain(argc, argv);
}
