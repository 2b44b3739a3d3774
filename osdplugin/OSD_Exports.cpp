// OSD_Exports.cpp - the three functions the program binds by name, and the load/unload trace.
//
// Only this file goes into plugin_KorvaneRC.so beside the plug-in's static library; the
// library is built with hidden visibility, so these three are its only exports.
#include <cstdio>
#include <cstdlib>

#include "OSD_State.h"

namespace
{
// The Windows form writes a one-line trace at every attach and detach; here only when
// KORVANE_OSD_TRACE names a file (no fixed path in a shared folder). Failures are ignored.
void Trace(int reason)
{
    const char* path = std::getenv("KORVANE_OSD_TRACE");
    if (!path || !*path)
        return;
    if (std::FILE* f = std::fopen(path, "w"))
    {
        std::fprintf(f, "DDL1 %s%d\n", reason > 0 ? " " : "", reason);
        std::fclose(f);
    }
}

__attribute__((constructor)) void OnLoad() { Trace(1); }
__attribute__((destructor)) void OnUnload() { Trace(0); }
}  // namespace

extern "C" {
__attribute__((visibility("default"))) void KorvaneRC_Plugin_ReportStructSizes(uint32_t* pSizeFrom, uint32_t* pSizeTo,
                                                                              uint32_t* pSizeInit)
{
    osd::ReportStructSizes(pSizeFrom, pSizeTo, pSizeInit);
}

__attribute__((visibility("default"))) void KorvaneRC_Plugin_Init(TPluginInit* pInit) { osd::Init(pInit); }

__attribute__((visibility("default"))) void KorvaneRC_Plugin_Run(const TDataFromKorvaneRC* pFrom, TDataToKorvaneRC* pTo)
{
    osd::Run(pFrom, pTo);
}
}
