// dbgsphoto_fuzz.cpp - libFuzzer target for the terrain generator's photo: arbitrary bytes as the
// chosen JPEG, checked for completeness and loaded as the generator loads it. A photo refused is
// refused with a message; one taken holds every pixel its size claims.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/DirTable.h"
#include "graphics/GR_Image.h"
#include "platform/Plat_FS.h"
#include "terraingen/P_DBGS.h"

#include "FuzzFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::string output;
    if (output.empty())
    {
        output = FuzzWorkFolder("korvane_dbgsphoto_fuzz_");
        g_DirTable[DIR_OUTPUT] = output.c_str();
        g_DirTable[DIR_TEMP] = output.c_str();
        g_DirTable[DIR_DBGS] = output.c_str();
    }
    const std::string photo = output + "/photo.jpg";
    if (!PLAT_SaveFileSafely(photo.c_str(), data, size))
        return 0;
    CProcDBGS dbgs;
    dbgs.SelectPhoto(photo.c_str());
    if (dbgs.LoadPhoto())
    {
        volatile unsigned sum = 0;
        const unsigned char* pixels = dbgs.m_pPhoto->GetData();
        const size_t bytes = (size_t)dbgs.m_PhotoWidth * dbgs.m_PhotoHeight * dbgs.m_pPhoto->GetComponents();
        for (size_t i = 0; pixels && i < bytes; ++i)
            sum += pixels[i];
    }
    return 0;
}
