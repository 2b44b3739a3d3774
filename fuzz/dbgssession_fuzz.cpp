// dbgssession_fuzz.cpp - libFuzzer target for the terrain generator's session files
// ("DBGS_<photo>.txt"): arbitrary bytes read as the session of a photo, then the geo-reference and
// the generation sizes worked out from what was read. A hostile number must be corrected when it
// is read, never reach an integer conversion or a size unchecked.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/DirTable.h"
#include "platform/Plat_FS.h"
#include "terraingen/P_DBGS.h"

#include "FuzzFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::string output;
    if (output.empty())
    {
        output = FuzzWorkFolder("korvane_dbgssession_fuzz_");
        g_DirTable[DIR_OUTPUT] = output.c_str();
        g_DirTable[DIR_TEMP] = output.c_str();
        g_DirTable[DIR_DBGS] = output.c_str();
    }
    if (!PLAT_SaveFileSafely((output + "/DBGS_fuzz.jpg.txt").c_str(), data, size))
        return 0;
    CProcDBGS dbgs;
    dbgs.SelectPhoto((output + "/fuzz.jpg").c_str());
    dbgs.m_PhotoWidth = 320;
    dbgs.m_PhotoHeight = 192;
    dbgs.CalcGeoReference();
    dbgs.CalcGenerationParams(true);
    return 0;
}
