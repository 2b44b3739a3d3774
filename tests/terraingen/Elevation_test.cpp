// The elevation grid: brushes at the corner and the edges, the elevation map file's round trip,
// a flat map and a picture of the wrong size.
#include <gtest/gtest.h>

#include <memory>

#include "GenFixture.h"
#include "graphics/GR_Image.h"
#include "terraingen/DBGS_Elevation.h"

using namespace gentest;

namespace
{
std::unique_ptr<TDBGSGrid> Flat(float v)
{
    auto g = std::make_unique<TDBGSGrid>();
    for (auto& row : g->h)
        for (float& x : row)
            x = v;
    return g;
}
}  // namespace

TEST(DBGSBrush, PaintAtTheCornerChangesOnlyCellsInsideAndNeverGoesNegative)
{
    auto g = Flat(0);
    BrushPaint(*g, 0, 0, 10, 10, 0);
    EXPECT_FLOAT_EQ(g->h[0][0], 10);           // centre: full weight
    EXPECT_NEAR(g->h[0][5], 10 * 0.75f, 1e-4);  // d = 5 of R = 10: (100 - 25) / 100
    EXPECT_EQ(g->h[0][10], 0);                  // at R: no weight
    EXPECT_EQ(g->h[255][255], 0);               // nothing wrapped round to the far corner
    EXPECT_EQ(g->h[255][0], 0);
    BrushPaint(*g, 0, 0, -100, 10, 0);
    for (int r = 0; r < 12; r++)
        for (int c = 0; c < 12; c++)
            EXPECT_GE(g->h[r][c], 0) << r << ", " << c;
    // r >= R: a hard disc of weight 1.
    auto h = Flat(0);
    BrushPaint(*h, 128, 128, 1, 3, 5);
    EXPECT_EQ(h->h[128][130], 1);
    EXPECT_EQ(h->h[128][125], 1);
    EXPECT_EQ(h->h[128][131], 0);   // dx runs -R .. R-1
}

TEST(DBGSBrush, AverageAtAnyEdgeLeavesAFlatAreaAsItIs)
{
    // Outside positions count nowhere: a flat area stays flat at every edge, not pulled to 0.
    const int centres[][2] = {{0, 128}, {255, 128}, {128, 0}, {128, 255}, {0, 0}, {128, 128}};
    for (const auto& c : centres)
    {
        auto g = Flat(50);
        BrushAverage(*g, c[0], c[1], 1.0f, 25, 1);
        EXPECT_NEAR(g->h[c[1]][c[0]], 50, 1e-3) << c[0] << ", " << c[1];
    }
    // And it does smooth: a spike is pulled toward its neighbours.
    auto g = Flat(0);
    g->h[100][100] = 100;
    BrushAverage(*g, 100, 100, 1.0f, 5, 1);
    EXPECT_LT(g->h[100][100], 10);
    EXPECT_GT(g->h[100][101], 0);
}

TEST(DBGSMap, RoundTripWithinOneStepBelowFlatAndWrongSize)
{
    auto g = Flat(0);
    for (int r = 0; r < DBGS_GRID; r++)
        for (int c = 0; c < DBGS_GRID; c++)
            g->h[r][c] = (float)(r * 1.37 + c * 0.11);
    const float max = 255 * 1.37f + 255 * 0.11f;
    CImage image;
    ASSERT_TRUE(image.Create(256, 256, 3));
    EncodeElevationMap(*g, max, image);
    // Row 0 (south) is the picture's bottom row: the first stored row.
    EXPECT_EQ(image.GetData()[0], 0);
    auto back = Flat(-1);
    ASSERT_TRUE(DecodeElevationMap(image, max, *back));
    for (int r = 0; r < DBGS_GRID; r += 17)
        for (int c = 0; c < DBGS_GRID; c += 13)
        {
            EXPECT_LE(back->h[r][c], g->h[r][c] + 1e-3f);
            EXPECT_GE(back->h[r][c], g->h[r][c] - max / 16777215.0f - 1e-3f);
        }
    // Red alone carries the relief to 1/255 of the maximum (what the scene's texture reads).
    const uint8_t* top = image.GetData() + 3 * (255 * 256 + 255);
    EXPECT_EQ(top[0], 255);

    auto flat = Flat(0);
    EncodeElevationMap(*flat, 0, image);
    EXPECT_EQ(image.GetData()[3 * 1000], 0);

    CImage wrong;
    ASSERT_TRUE(wrong.Create(128, 256, 3));
    auto out = Flat(7);
    EXPECT_FALSE(DecodeElevationMap(wrong, 100, *out));
    EXPECT_EQ(out->h[10][10], 0);
    image.Free();
    wrong.Free();
}

class DBGSMapFile : public CGenFixture
{
};

TEST_F(DBGSMapFile, SavedThroughTheSessionAndReadBackForTheSamePhoto)
{
    auto dbgs = std::make_unique<CProcDBGS>();
    dbgs->m_PhotoPath.Assign((m_Photos + "/farm.jpg").c_str());
    dbgs->m_PhotoWidth = 1500;
    dbgs->m_PhotoHeight = 1000;
    dbgs->m_Set.name.Assign("Farm1");
    BrushPaint(dbgs->m_Elev.m_Grid, 100, 60, 40, 25, 1);
    dbgs->UpdateElevationTexture();
    EXPECT_FLOAT_EQ(dbgs->m_Elev.m_Max, 40);
    ASSERT_TRUE(dbgs->SaveSession());
    EXPECT_TRUE(fs::exists(m_Output + "/DBGS_farm.jpg.tga"));
    EXPECT_TRUE(fs::exists(m_Output + "/DBGS_farm.jpg.txt"));

    auto again = std::make_unique<CProcDBGS>();
    again->SelectPhoto((m_Photos + "/farm.jpg").c_str());
    EXPECT_STREQ(again->m_Set.name.Get(), "Farm1");
    EXPECT_FLOAT_EQ(again->m_Elev.m_Max, 40);
    EXPECT_NEAR(again->m_Elev.m_Grid.h[60][100], 40, 1e-3);
    EXPECT_EQ(again->m_Elev.m_Grid.h[200][200], 0);

    // Another photo without a session starts flat: the previous relief is not carried over.
    again->SelectPhoto((m_Photos + "/other.jpg").c_str());
    EXPECT_EQ(again->m_Elev.m_Grid.h[60][100], 0);
    EXPECT_FLOAT_EQ(again->m_Elev.m_Max, 1);
}
