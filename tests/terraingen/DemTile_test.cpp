// Elevation tiles: names, the north-west corner of a 1201-sample tile, the median that leaves
// voids out, the order of overlapping files and damaged files.
#include <gtest/gtest.h>

#include "GenFixture.h"
#include "core/Str.h"
#include "terraingen/DBGS_DemTile.h"

using namespace gentest;

TEST(DemTileNames, PointToTileNameAndBack)
{
    struct
    {
        float lat, lon;
        const char* name;
    } cases[] = {
        {45.3f, 6.7f, "N45E006.hgt"}, {-8.2f, -71.4f, "S09W072.hgt"}, {5.5f, 120.0f, "N05E120.hgt"},
        {0.0f, 0.0f, "N00E000.hgt"},  {-0.5f, -0.5f, "S01W001.hgt"},  {0.5f, 179.9f, "N00E179.hgt"},
    };
    for (const auto& c : cases)
    {
        CStr name;
        MakeHgtTileName(&name, c.lat, c.lon);
        EXPECT_STREQ(name.Get(), c.name) << c.lat << ", " << c.lon;
        float lat = 99, lon = 99;
        ParseHgtTileName(c.name, &lat, &lon);
        EXPECT_EQ(lat, std::floor(c.lat)) << c.name;
        EXPECT_EQ(lon, std::floor(c.lon)) << c.name;
    }
    float lat = 9, lon = 9;
    ParseHgtTileName("X45Q006.hgt", &lat, &lon);
    EXPECT_EQ(lat, 0);
    EXPECT_EQ(lon, 0);
}

class DemTile : public CGenFixture
{
protected:
    // A 5 x 5 tile of N45E006 from a table of samples, row 0 north.
    std::string Small(const char* name, const int16_t (&v)[5][5])
    {
        const std::string path = m_Photos + "/" + name;
        EXPECT_TRUE(WriteHgt(path, 5, 45, 6, [&](double lat, double lon) {
            const int r = (int)std::lround((46 - lat) * 4), c = (int)std::lround((lon - 6) * 4);
            return (float)v[r][c];
        }));
        return path;
    }
};

TEST_F(DemTile, FullTileNorthWestCornerIsRowZeroColumnZero)
{
    const std::string path = m_Photos + "/N45E006.hgt";
    ASSERT_TRUE(WriteHgt(path, 1201, 45, 6, SiteRelief));
    CDEMTileHGT tile;
    ASSERT_TRUE(tile.Open(path.c_str(), ""));
    EXPECT_EQ(tile.GetRows(), 1201);
    EXPECT_EQ(tile.GetColumns(), 1201);
    float v = 0;
    ASSERT_EQ(tile.GetSample(&v, 0, 0), 0);
    EXPECT_EQ(v, std::lround(SiteRelief(46, 6)));
    float h = 0;
    // The corner's neighbourhood is 4 samples inside the tile: all on the same flat floor.
    EXPECT_EQ(tile.GetHeight(&h, 46.0f, 6.0f), 0);
    EXPECT_NEAR(h, SiteRelief(46, 6), 1.0);
    // The hill's top, and a point on the floor far from it.
    EXPECT_EQ(tile.GetHeight(&h, (float)HILL_LAT, (float)HILL_LON), 0);
    // The median of samples 90 m apart takes the top off the hill, not more.
    EXPECT_LE(h, SiteRelief(HILL_LAT, HILL_LON) + 1);
    EXPECT_GT(h, SiteRelief(HILL_LAT, HILL_LON) - 40);
    EXPECT_EQ(tile.GetHeight(&h, 45.2f, 6.2f), 0);
    EXPECT_NEAR(h, 296, 1.0);
}

TEST_F(DemTile, MedianOfTheValidNeighboursLeavesVoidsAndNegativesOut)
{
    // Query (45.5, 6.5) reads rows 1..3, columns 1..3 of the 5 x 5 grid.
    const int16_t v[5][5] = {{9, 9, 9, 9, 9},
                             {9, 10, 20, -32768, 9},
                             {9, 30, -32768, -5, 9},
                             {9, -32768, 40, -32768, 9},
                             {9, 9, 9, 9, 9}};
    CDEMTileHGT tile;
    ASSERT_TRUE(tile.Open(Small("N45E006.hgt", v).c_str(), ""));
    float h = -1;
    ASSERT_EQ(tile.GetHeight(&h, 45.5f, 6.5f), 0);
    EXPECT_FLOAT_EQ(h, 25.0f);   // 10 20 30 40: mean of the middle two
    const int16_t voids[5][5] = {{-32768, -32768, -32768, -32768, -32768}, {-32768, -32768, -32768, -32768, -32768},
                                 {-32768, -32768, -32768, -32768, -32768}, {-32768, -32768, -32768, -32768, -32768},
                                 {-32768, -32768, -32768, -32768, -32768}};
    CDEMTileHGT empty;
    ASSERT_TRUE(empty.Open(Small("N45E006.hgt", voids).c_str(), ""));
    EXPECT_EQ(empty.GetHeight(&h, 45.5f, 6.5f), 1);
    EXPECT_EQ(h, 0);
}

TEST_F(DemTile, SetAsksFilesInNameOrderAndAnswersZeroElsewhere)
{
    int16_t a[5][5], b[5][5];
    for (auto& row : a)
        for (auto& x : row)
            x = 100;
    for (auto& row : b)
        for (auto& x : row)
            x = 200;
    // Same corner under two names: "N45E006.hgt" sorts before "n45e006b.hgt" whatever the
    // folder's listing order.
    Small("n45e006b.hgt", b);
    Small("N45E006.hgt", a);
    m_Dir.Write("photos/notes.txt", "not a tile");
    CDEMTileSet set;
    set.LoadFolder(m_Photos.c_str());
    EXPECT_EQ(set.GetCount(), 2);
    EXPECT_EQ(set.GetHeight(45.5f, 6.5f), 100);
    EXPECT_EQ(set.GetHeight(10.5f, 6.5f), 0);
}

TEST_F(DemTile, DamagedFilesAnswerNothingPastTheirEndWithALogLine)
{
    struct
    {
        const char* name;
        std::string bytes;
    } files[] = {
        {"N45E006.hgt", ""},
        {"N46E006.hgt", std::string(3, '\x01')},
        // 5 x 5 samples less one byte: a side of 4, the last sample cut short.
        {"N47E006.hgt", std::string(49, '\x01')},
    };
    for (const auto& f : files)
        m_Dir.Write(std::string("photos/") + f.name, f.bytes);
    CDEMTileSet set;
    set.LoadFolder(m_Photos.c_str());
    EXPECT_EQ(set.GetCount(), 3);
    EXPECT_EQ(set.GetHeight(45.2f, 6.5f), 0);
    EXPECT_EQ(set.GetHeight(46.2f, 6.5f), 0);
    CDEMTileHGT cut;
    ASSERT_TRUE(cut.Open((m_Photos + "/N47E006.hgt").c_str(), ""));
    EXPECT_EQ(cut.GetRows(), 4);
    float v = 0;
    EXPECT_EQ(cut.GetSample(&v, 3, 2), 0);
    EXPECT_EQ(v, 257);
    EXPECT_EQ(cut.GetSample(&v, 3, 3), 0);   // bytes 30, 31 of 49: the side keeps reads inside
    EXPECT_EQ(cut.GetSample(&v, 4, 0), 1);
    EXPECT_TRUE(m_Log.Has("is damaged"));
}
