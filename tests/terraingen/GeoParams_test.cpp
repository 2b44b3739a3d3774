// Geo-reference by method, and the generation parameters with their size checks.
#include <gtest/gtest.h>

#include <memory>

#include "GenFixture.h"
#include "core/ConfigSet.h"
#include "core/MathUtil.h"
#include "ui/U_Button.h"
#include "ui/U_EditField.h"

using namespace gentest;

namespace
{
// Sets only a photo size and a name. No picture is loaded and no control is made, which is enough
// for calculations that work on numbers alone. The tests change m_Set, the markers or m_Gen, run a
// calculation and compare what it leaves in m_Coord and m_Gen. Only the controls test calls Init
// afterwards.
std::unique_ptr<CProcDBGS> Generator(int w, int h)
{
    auto d = std::make_unique<CProcDBGS>();
    d->m_PhotoWidth = w;
    d->m_PhotoHeight = h;
    d->m_Set.name.Assign("Farm1");
    return d;
}
}  // namespace

TEST(DBGSGeoReference, EachMethodAndItsInvalidCases)
{
    double latPerM, lonPerM;
    DegreesPerMeter(45.5, &latPerM, &lonPerM);
    // Marker positions are fractions of the photo's width measured from its centre. With the
    // corners at x -0.25 and 0.25, one minute of longitude covers half the width, so the expected
    // width is twice that distance, and the centre lies half a minute south and east of corner 1.
    struct
    {
        const char* what;
        int method;
        const char* width;
        const char* c1lat;
        const char* c1lon;
        const char* c2lat;
        const char* c2lon;
        float c2x;
        bool valid;
        float widthM;
        double lat0, lon0;
    } cases[] = {
        {"width only", 2, "1500", "", "", "", "", 0.25f, true, 1500, 0, 0},
        {"width only, no width", 2, "", "", "", "", "", 0.25f, true, 0, 0, 0},
        {"one corner", 1, "1500", "N 45 30 00", "E 6 30 00", "", "", 0.25f, true, 1500,
         45.5 - 0.25 * 1500 * latPerM, 6.5 + 0.25 * 1500 * lonPerM},
        {"one corner on the equator", 1, "1500", "N 0 0 0", "E 6 30 00", "", "", 0.25f, false, 1500, 0, 0},
        {"one corner unreadable", 1, "1500", "X", "E 6 30 00", "", "", 0.25f, false, 1500, 0, 0},
        {"two corners", 0, "", "N 45 30 00", "E 6 30 00", "N 45 29 00", "E 6 31 00", 0.25f, true,
         (float)(1.0 / 60 / lonPerM / 0.5), 45.5 - 0.5 / 60, 6.5 + 0.5 / 60},
        {"two corners at the same x", 0, "", "N 45 30 00", "E 6 30 00", "N 45 29 00", "E 6 31 00", -0.25f, false, 0, 0, 0},
        {"two corners, equal longitudes", 0, "", "N 45 30 00", "E 6 30 00", "N 45 29 00", "E 6 30 00", 0.25f, false, 0, 0, 0},
        {"two corners, one missing", 0, "", "N 45 30 00", "", "N 45 29 00", "E 6 31 00", 0.25f, false, 0, 0, 0},
    };
    // Every case gets a fresh generator, so no marker, coordinate or valid flag carries over from
    // the case before.
    for (const auto& c : cases)
    {
        auto d = Generator(1500, 1000);
        d->m_Set.geoMethod = c.method;
        d->m_Set.imageWidth.Assign(c.width);
        d->m_Set.corner[0].Assign(c.c1lat);
        d->m_Set.corner[1].Assign(c.c1lon);
        d->m_Set.corner[2].Assign(c.c2lat);
        d->m_Set.corner[3].Assign(c.c2lon);
        // Only the second corner's x varies. At -0.25 it equals the first corner's x, which leaves
        // no distance across the photo to derive a width from, so the case must come out invalid.
        d->m_Coord.m_Markers[5].x = c.c2x;
        d->CalcGeoReference();
        EXPECT_EQ(d->m_Coord.m_bGeoValid, c.valid) << c.what;
        // An invalid case is judged by its flag alone; the width and centre in its row are fillers
        // that are never compared.
        if (!c.valid)
            continue;
        EXPECT_NEAR(d->m_Coord.m_ImageWidthM, c.widthM, 0.5) << c.what;
        EXPECT_NEAR(d->m_Coord.m_Coords[0].value, c.lat0, 1e-7) << c.what;
        EXPECT_NEAR(d->m_Coord.m_Coords[1].value, c.lon0, 1e-7) << c.what;
        // Start marker 1 at (-0.25, -0.25): a quarter of the width west and north of the centre.
        const double w = d->m_Coord.m_ImageWidthM;
        // The offset north is also a fraction of the width, not of the height. At 1500 m it is
        // 0.25 x 1500 = 375 m, although the photo is only 1000 pixels high.
        EXPECT_NEAR(d->m_Coord.m_Coords[4].value, c.lat0 + 0.25 * w * d->m_Coord.m_LatPerM, 1e-7) << c.what;
        EXPECT_NEAR(d->m_Coord.m_Coords[5].value, c.lon0 - 0.25 * w * d->m_Coord.m_LonPerM, 1e-7) << c.what;
    }
}

TEST(DBGSParams, TextureSizeTilesCellsAndOffsets)
{
    // Only whole tiles count, and the offsets centre them on the photo. For 1500 x 1000 with tiles
    // of 128, 11 x 7 tiles cover 1408 x 896 pixels, leaving margins of 92 / 2 = 46 and 104 / 2 =
    // 52. A size of 1024 does not fit the height of 1000, so 512 is expected.
    struct
    {
        int w, h;
        bool advanced;
        const char* size;
        int T, tx, ty, c, ox, oy;
    } cases[] = {
        {1500, 1000, false, "", 128, 11, 7, 3, 46, 52},
        {300, 40, false, "", 32, 9, 1, 4, 6, 4},
        {1500, 1000, true, "16", 16, 93, 62, 4, 6, 4},
        {1500, 1000, true, "1024", 512, 2, 1, 4, 238, 244},
        {4000, 3000, false, "", 512, 7, 5, 5, 208, 220},
    };
    for (const auto& c : cases)
    {
        auto d = Generator(c.w, c.h);
        d->m_Set.textureSize.Assign(c.size);
        // The 4 cells apply only in the advanced rows. The plain rows expect 3 or 5 for some
        // photos, which shows that the calculation picks its own number there.
        d->m_Set.cells = 4;
        d->CalcGenerationParams(c.advanced);
        const CDBGSGenerator& g = d->m_Gen;
        EXPECT_EQ(g.m_TextureSize, c.T) << c.w << " x " << c.h << " " << c.size;
        EXPECT_EQ(g.m_TilesX, c.tx) << c.w;
        EXPECT_EQ(g.m_TilesY, c.ty) << c.w;
        EXPECT_EQ(g.m_Cells, c.c) << c.w;
        EXPECT_EQ(g.m_OffsetX, c.ox) << c.w;
        EXPECT_EQ(g.m_OffsetY, c.oy) << c.w;
    }
}

TEST(DBGSParams, ExtentsHeightsPositionsAndNames)
{
    auto d = Generator(1500, 1000);
    d->m_Set.geoMethod = 2;
    // At 1500 m for 1500 pixels, one pixel is one metre, so the tiled extents below equal the
    // pixel counts 11 x 128 and 7 x 128.
    d->m_Set.imageWidth.Assign("1500");
    d->m_Set.heightScale.Assign("2");
    d->m_Set.minHeight.Assign("100");
    d->m_Set.heading[0].Assign("90");
    d->m_Coord.m_Markers[1].x = 0.1f;
    d->m_Coord.m_Markers[1].y = -0.2f;
    // This is the grid cell under start marker 1. The column is 0.5 + x = 0.6 and the row is 0.5 -
    // y = 0.7 of 255, giving row 178, column 153. The row takes the opposite sign because marker y
    // grows to the south.
    d->m_Elev.m_Grid.h[(int)(0.7f * 255)][(int)(0.6f * 255)] = 30;
    // Set by hand and higher than the one raised cell, so the expected top is 100 + 2 x 50 = 200
    // and not 160.
    d->m_Elev.m_Max = 50;
    // The geo-reference comes first, since it turns the width text into the metres that the
    // extents and start positions are measured in.
    d->CalcGeoReference();
    d->CalcGenerationParams(false);
    const CDBGSGenerator& g = d->m_Gen;
    EXPECT_FLOAT_EQ(g.m_TiledWidth, 1408);
    EXPECT_FLOAT_EQ(g.m_TiledHeight, 896);
    EXPECT_FLOAT_EQ(g.m_WrapDistance, 2816);
    EXPECT_NEAR(g.m_ElevSize, 1408 * (1 + 0.1 / 11), 1e-3);
    // The ground runs from the minimum height up by the scale times the grid's maximum.
    EXPECT_FLOAT_EQ(g.m_ElevMin, 100);
    EXPECT_FLOAT_EQ(g.m_ElevMax, 200);
    // Marker 1 at (0.1, -0.2) becomes 150 m east and 300 m north of the centre; the third value is
    // the heading, not a height.
    EXPECT_FLOAT_EQ(g.m_ModelPos[0][0], 150);
    EXPECT_FLOAT_EQ(g.m_ModelPos[0][1], 300);
    EXPECT_FLOAT_EQ(g.m_ModelPos[0][2], 90);
    // The camera stands 12 m behind, heading 90 degrees (east): 12 m to the west.
    EXPECT_NEAR(g.m_CameraPos[0][0], 138, 1e-3);
    EXPECT_NEAR(g.m_CameraPos[0][1], 300, 1e-3);
    // Fly-in: waypoint 5 stands 100 m over the start (30 m x 2 + 100 m).
    EXPECT_FLOAT_EQ(g.m_Path[5][2], 260);
    EXPECT_FLOAT_EQ(g.m_Path[6][0], 0);
    EXPECT_STREQ(g.m_Output[CDBGSGenerator::OUT_IVE].Get(), "Farm1.ive");
    EXPECT_STREQ(g.m_Output[CDBGSGenerator::OUT_NAV].Get(), "Farm1_NAV.txt");
}

TEST(DBGSParams, SizeCheckBoundaries)
{
    // The rows sit on both sides of the limits. The second check follows tiles x cells x cells:
    // 1600 is clear, 1601 warns and 8101 is an error. The third follows the megabytes: 80 is
    // clear, 81 and 200 warn, 201 is an error. For the first, 100 tiles of 128 pass and 101 warn,
    // yet 500 tiles of 1024 pass.
    struct
    {
        int T, tx, ty, c, mb;
        int kinds[3];
    } cases[] = {
        {128, 10, 10, 4, 80, {DBGS_CHECK_CLEAR, DBGS_CHECK_CLEAR, DBGS_CHECK_CLEAR}},
        {128, 101, 1, 3, 81, {DBGS_CHECK_WARNING, DBGS_CHECK_CLEAR, DBGS_CHECK_WARNING}},
        {128, 1601, 1, 1, 200, {DBGS_CHECK_ERROR, DBGS_CHECK_WARNING, DBGS_CHECK_WARNING}},
        {128, 90, 90, 1, 201, {DBGS_CHECK_ERROR, DBGS_CHECK_WARNING, DBGS_CHECK_ERROR}},
        {128, 8101, 1, 1, 0, {DBGS_CHECK_ERROR, DBGS_CHECK_ERROR, DBGS_CHECK_CLEAR}},
        {1024, 25, 20, 1, 0, {DBGS_CHECK_CLEAR, DBGS_CHECK_CLEAR, DBGS_CHECK_CLEAR}},
    };
    for (const auto& c : cases)
    {
        auto d = Generator(100, 100);
        // The values go straight into m_Gen, because CalcGenerationParams would replace them with
        // ones derived from the 100 x 100 photo.
        d->m_Gen.m_TextureSize = c.T;
        d->m_Gen.m_TilesX = c.tx;
        d->m_Gen.m_TilesY = c.ty;
        d->m_Gen.m_Cells = c.c;
        d->m_Gen.m_EstimatedMB = c.mb;
        int kinds[3];
        d->EvaluateSizeChecks(kinds);
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(kinds[i], c.kinds[i]) << c.tx << " x " << c.ty << " check " << i;
    }
}

TEST(DBGSParams, HundredTilesAreOutOfRangeAndOnlyAnExpertMayStart)
{
    // 1600 / 16 gives exactly 100 tiles across, the count that must already be out of range.
    auto d = Generator(1600, 800);
    d->m_Set.textureSize.Assign("16");
    d->m_Set.cells = 1;
    d->m_Set.reduction = 100;
    d->CalcGenerationParams(true);
    EXPECT_EQ(d->m_Gen.m_TilesX, 100);
    EXPECT_TRUE(d->m_Gen.m_bOutOfRange);
    CPropertySet_Config config;
    CPropertySet_Config* saved = g_pConfigPropertySet;
    // The global points at a local object until it is put back below. Keep the checks in between
    // as EXPECT: a failing ASSERT would leave the test early, with the pointer still aimed at a
    // destroyed config.
    g_pConfigPropertySet = &config;
    config.m_bExpertDbgs = false;
    d->UpdateGeneratePageButtons();
    EXPECT_FALSE(d->m_Gen.m_bStartEnabled);
    config.m_bExpertDbgs = true;
    d->UpdateGeneratePageButtons();
    EXPECT_TRUE(d->m_Gen.m_bStartEnabled);
    g_pConfigPropertySet = saved;

    auto ok = Generator(1500, 1000);
    ok->CalcGenerationParams(false);
    EXPECT_FALSE(ok->m_Gen.m_bOutOfRange);
    ok->UpdateGeneratePageButtons();
    EXPECT_TRUE(ok->m_Gen.m_bStartEnabled);
}

TEST(DBGSParams, ReductionMapKeepsFullTexturesNearTheStartsAndMeetsItsTarget)
{
    auto d = Generator(4000, 3000);
    d->m_Set.textureSize.Assign("128");
    d->m_Set.cells = 1;
    d->m_Set.reduction = 50;
    d->CalcGenerationParams(true);
    const CDBGSGenerator& g = d->m_Gen;
    // The corner check below indexes the map with this count, so a wrong value ends the test here.
    ASSERT_EQ(g.m_TilesX, 31);
    // The reduction is a percentage, so 50 asks for a mean fraction of at most 0.5. The lower
    // bound of 0.4 catches a map that cuts far more than asked.
    EXPECT_LE(g.m_ReductionAchieved, 0.5f);
    EXPECT_GT(g.m_ReductionAchieved, 0.4f);
    EXPECT_FLOAT_EQ(g.m_ReductionAchieved, d->GetMeanTextureFraction());
    // Start marker 2 sits at the centre: its tile keeps its full texture; the corners are cut.
    EXPECT_EQ(g.m_ReductionMap[g.m_TilesY / 2][g.m_TilesX / 2], 1);
    EXPECT_EQ(g.m_ReductionMap[0][g.m_TilesX - 1], 8);
    // A target of 1 is met at once with k = 10: every tile keeps its texture.
    d->m_Set.reduction = 100;
    d->CalcGenerationParams(true);
    EXPECT_FLOAT_EQ(d->m_Gen.m_ReductionAchieved, 1.0f);
}

// With its controls made, the boxes show the settings and what is typed reaches the settings;
// the Start button follows the checks of the parameters in use, the advanced box unchecked too.
TEST(DBGSControls, SettingsRoundTripThroughTheBoxesAndStartFollowsTheChecks)
{
    auto d = Generator(1500, 1000);
    d->Init();
    ASSERT_NE(d->m_Gen.m_pStart, nullptr);
    d->m_Set.sunAzimuth.Assign("45");
    d->m_Set.geoMethod = 1;
    d->m_Set.corner[2].Assign("N 45 29 00");
    d->m_Set.textureSize.Assign("128");
    d->m_Set.cells = 7;
    d->SettingsToControls();
    // Resetting the settings to their defaults means that the values checked next can only have
    // come back from the boxes.
    d->m_Set = TDBGSSettings();
    d->SettingsFromControls();
    EXPECT_STREQ(d->m_Set.name.Get(), "Farm1");
    EXPECT_STREQ(d->m_Set.sunAzimuth.Get(), "45");
    EXPECT_EQ(d->m_Set.geoMethod, 1);
    EXPECT_STREQ(d->m_Set.corner[2].Get(), "N 45 29 00");
    EXPECT_STREQ(d->m_Set.textureSize.Get(), "128");
    EXPECT_EQ(d->m_Set.cells, 7);

    // 64 cells per tile of 11 x 7 tiles: a mesh error, whatever the advanced box shows.
    d->m_Set.advanced = false;
    d->m_Set.cells = 64;
    d->SettingsToControls();
    // The argument decides whether the 64 cells are used, while m_Set.advanced only hides the box.
    // 77 tiles x 64 x 64 make 315392, far past the mesh limit.
    d->CalcGenerationParams(true);
    d->UpdateGeneratePageButtons();
    EXPECT_FALSE(d->m_Gen.m_pStart->IsEnabled());
    EXPECT_TRUE(d->m_Gen.m_pCells->IsHidden());
    // Now the calculation picks 3 cells itself, as in the size table: 77 x 9 = 693, within the
    // limit, so Start comes back although the box still holds 64.
    d->CalcGenerationParams(false);
    d->UpdateGeneratePageButtons();
    EXPECT_TRUE(d->m_Gen.m_pStart->IsEnabled());
}
