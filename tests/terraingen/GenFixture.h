// The generator tests' set-up: the output, temp and DBGS folders of the directory set pointed at
// a fresh temporary folder, the log captured, and helpers that write elevation tiles.
//
// The fixture site's relief (also written by the end-to-end test and documented in
// tools/dbgsgen/README.md): tile N45E006 holds a valley floor at 300 m falling gently to the
// east, and a round hill 120 m high beside the strip, centred at 45.5010 N, 6.5040 E with a
// 400 m radius (cosine profile).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "../common/TestSupport.h"
#include "core/DirTable.h"
#include "terraingen/P_DBGS.h"

namespace gentest
{
namespace fs = std::filesystem;

// Writes a square .hgt file of `side` samples; height(latitude, longitude) of the sample's
// position (row 0 north, column 0 west) over the tile whose south-west corner is (south, west).
inline void WriteHgt(const std::string& path, int side, float south, float west,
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
    ASSERT_TRUE(f) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// The fixture site's relief in metres.
constexpr double HILL_LAT = 45.5010, HILL_LON = 6.5040, HILL_HEIGHT = 120, HILL_RADIUS_M = 400;
inline float SiteRelief(double lat, double lon)
{
    const double floor = 300 - (lon - 6.0) * 20;   // 20 m per degree down to the east
    const double dn = (lat - HILL_LAT) * 111132.0, de = (lon - HILL_LON) * 111320.0 * std::cos(HILL_LAT * M_PI / 180);
    const double d = std::sqrt(dn * dn + de * de);
    const double hill = d < HILL_RADIUS_M ? HILL_HEIGHT * 0.5 * (1 + std::cos(M_PI * d / HILL_RADIUS_M)) : 0;
    return (float)(floor + hill);
}

class CGenFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int slot = 0; slot < DIR_COUNT; slot++)
            m_Saved[slot] = g_DirTable[slot];
        m_Output = m_Dir.Path() + "/out";
        m_Temp = m_Output + "/temp";
        m_Dbgs = m_Dir.Path() + "/DBGS/";
        m_Photos = m_Dir.Path() + "/photos";
        for (const std::string& d : {m_Temp, m_Dbgs, m_Photos})
            fs::create_directories(d);
        g_DirTable[DIR_OUTPUT] = m_Output.c_str();
        g_DirTable[DIR_TEMP] = m_Temp.c_str();
        g_DirTable[DIR_DBGS] = m_Dbgs.c_str();
    }
    void TearDown() override
    {
        for (int slot = 0; slot < DIR_COUNT; slot++)
            g_DirTable[slot] = m_Saved[slot];
    }

    testsupport::CLogCapture m_Log;
    testsupport::CTempDir m_Dir;
    std::string m_Output, m_Temp, m_Dbgs, m_Photos;
    const char* m_Saved[DIR_COUNT] = {};
};
}  // namespace gentest
