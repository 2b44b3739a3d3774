// The field site generated the way a user would: the fixture photo and its session
// (tests/data/terraingen/site, made by tools/dbgsgen), the elevation tile N45E006.hgt written
// beside the photo from the documented relief, the relief imported, and a whole generation run
// with the real converter from the program's DBGS folder. Shared by the generator's tests, the
// end-to-end flight and the benchmark.
//
// The relief (documented in tools/dbgsgen/README.md): tile N45E006 holds a valley floor at 300 m
// falling gently to the east, and a round hill 120 m high beside the strip, centred at
// 45.5035 N, 6.5030 E with a 400 m radius (cosine profile).
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "core/DirTable.h"
#include "platform/Plat_Env.h"
#include "platform/Plat_FS.h"
#include "terraingen/P_DBGS.h"

namespace gentest
{
// Writes a square .hgt file of `side` samples; height(latitude, longitude) of the sample's
// position (row 0 north, column 0 west) over the tile whose south-west corner is (south, west).
inline bool WriteHgt(const std::string& path, int side, float south, float west,
                     const std::function<float(double, double)>& height)
{
    std::string bytes;
    bytes.resize((size_t)side * side * 2);
    for (int r = 0; r < side; r++)
        for (int c = 0; c < side; c++)
        {
            const double lat = south + 1.0 - (double)r / (side - 1);
            const double lon = west + (double)c / (side - 1);
            const int16_t v = (int16_t)std::lround(height(lat, lon));
            bytes[2 * ((size_t)r * side + c)] = (char)((uint16_t)v >> 8);
            bytes[2 * ((size_t)r * side + c) + 1] = (char)(v & 0xff);
        }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// The fixture site's relief in metres.
constexpr double HILL_LAT = 45.5035, HILL_LON = 6.5030, HILL_HEIGHT = 120, HILL_RADIUS_M = 400;
inline float SiteRelief(double lat, double lon)
{
    const double floor = 300 - (lon - 6.0) * 20;   // 20 m per degree down to the east
    const double dn = (lat - HILL_LAT) * 111132.0, de = (lon - HILL_LON) * 111320.0 * std::cos(HILL_LAT * M_PI / 180);
    const double d = std::sqrt(dn * dn + de * de);
    const double hill = d < HILL_RADIUS_M ? HILL_HEIGHT * 0.5 * (1 + std::cos(M_PI * d / HILL_RADIUS_M)) : 0;
    return (float)(floor + hill);
}

struct TFieldSiteRun
{
    bool ok = false;
    int lastStep = 0;
    int frames = 0;
    double stepSeconds[24] = {};   // wall time per step (the benchmark reports them)
};

// Generates "Field1" into `output` (its temp folder below it) with the converter of `dbgsFolder`.
// The directory set is pointed at these folders for the run and put back afterwards.
// `siteFolder` holds the fixture photo and session (ending with '/').
template <class TClock>
TFieldSiteRun GenerateFieldSite(const std::string& siteFolder, const std::string& output, const std::string& dbgsFolder,
                                const std::string& photos, TClock now)
{
    namespace fs = std::filesystem;
    TFieldSiteRun run;
    const std::string& site = siteFolder;
    fs::create_directories(output + "/temp");
    fs::create_directories(photos);
    fs::copy_file(site + "FieldSite.jpg", photos + "/FieldSite.jpg", fs::copy_options::overwrite_existing);
    fs::copy_file(site + "DBGS_FieldSite.jpg.txt", output + "/DBGS_FieldSite.jpg.txt",
                  fs::copy_options::overwrite_existing);
    if (!WriteHgt(photos + "/N45E006.hgt", 1201, 45, 6, SiteRelief))
        return run;
    const std::string temp = output + "/temp";
    const char* saved[3] = {g_DirTable[DIR_OUTPUT], g_DirTable[DIR_TEMP], g_DirTable[DIR_DBGS]};
    g_DirTable[DIR_OUTPUT] = output.c_str();
    g_DirTable[DIR_TEMP] = temp.c_str();
    g_DirTable[DIR_DBGS] = dbgsFolder.c_str();
    {
        CProcDBGS gen;
        gen.SelectPhoto((photos + "/FieldSite.jpg").c_str());
        if (gen.PreparePhoto())
        {
            gen.CalcGeoReference();
            gen.UpdateRequiredTiles();
            gen.ImportElevation();
            gen.UpdateElevationTexture();
            gen.CalcGenerationParams(gen.m_Set.advanced);
            gen.PressStart();
            while (gen.m_Gen.m_Step != 0 && gen.m_Gen.m_Step != 23 && run.frames < 1000)
            {
                const int step = gen.m_Gen.m_Step;
                const double t0 = now();
                gen.RunGenerationStep();
                run.stepSeconds[step] += now() - t0;
                run.lastStep = step;
                run.frames++;
            }
            run.ok = gen.m_Gen.m_bSuccess;
        }
    }
    g_DirTable[DIR_OUTPUT] = saved[0];
    g_DirTable[DIR_TEMP] = saved[1];
    g_DirTable[DIR_DBGS] = saved[2];
    return run;
}
}  // namespace gentest
