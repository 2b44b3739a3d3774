// The developer plots in a real window: the paired statistics plot (the first graph on the
// second's range from the second frame, both cleared by a width change), an airfoil table with
// axes, legend and cursor values, and an engine sound set's volume table. Each picture is kept
// beside the test program (plots_*.png) to be looked at.
#include <gtest/gtest.h>

#include <osg/Image>
#include <osgDB/WriteFile>

#include <cstring>
#include <string>
#include <vector>

#include "../common/Missing.h"
#include "core/DirTable.h"
#include "core/RunningStats.h"
#include "dynamics/Airfoil.h"
#include "graphics/GR_DualPlot.h"
#include "platform/Plat_FS.h"
#include "sound/DX_SoundPowerPlant.h"
#include "../common/TestWindow.h"

namespace
{
const int kW = 800, kH = 600;

class Plots : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (testsupport::HaveDisplay())
            s_ok = testsupport::OpenDrawingWindow(kW, kH, &s_cwd);
    }
    static void TearDownTestSuite()
    {
        if (s_ok)
            testsupport::CloseDrawingWindow(s_cwd);
        s_ok = false;
    }
    void SetUp() override
    {
        if (!testsupport::HaveDisplay())
            KORVANE_MISSING() << "needs an X display (run under xvfb-run)";
        ASSERT_TRUE(s_ok);
        TGRRect all;
        all.w = kW;
        all.h = kH;
        GR_SetViewport2D(all);
        TColorRGBA8 black;
        GR_ClearScreen(black, 0);
    }
    // The window as drawn, top row first, and kept as plots_<name>.png.
    std::vector<uint8_t> Picture(const std::string& name)
    {
        std::vector<uint8_t> px = testsupport::ReadWindowTopDown(kW, kH);
        osg::ref_ptr<osg::Image> image = new osg::Image;
        image->allocateImage(kW, kH, 1, GL_RGB, GL_UNSIGNED_BYTE);
        for (int y = 0; y < kH; ++y)
            std::memcpy(image->data(0, kH - 1 - y), &px[(size_t)y * kW * 3], (size_t)kW * 3);
        osgDB::writeImageFile(*image, PLAT_ExeDir() + "/plots_" + name + ".png");
        return px;
    }
    static const uint8_t* At(const std::vector<uint8_t>& px, int x, int y) { return &px[((size_t)y * kW + x) * 3]; }
    // Rows of column x in [y0, y1) whose colour is mostly blue-green (the first graph's cyan).
    static std::vector<int> CyanRows(const std::vector<uint8_t>& px, int x, int y0, int y1)
    {
        std::vector<int> rows;
        for (int y = y0; y < y1; ++y)
        {
            const uint8_t* p = At(px, x, y);
            if (p[1] > 100 && p[2] > 100 && p[0] < 60)
                rows.push_back(y);
        }
        return rows;
    }
    // Pixels of a rectangle that are not black.
    static int Lit(const std::vector<uint8_t>& px, int x0, int y0, int x1, int y1)
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += (At(px, x, y)[0] | At(px, x, y)[1] | At(px, x, y)[2]) > 30;
        return n;
    }

    static std::string s_cwd;
    static bool s_ok;
};
std::string Plots::s_cwd;
bool Plots::s_ok = false;
}  // namespace

TEST_F(Plots, TheFirstGraphTakesTheSecondsRangeFromTheSecondFrameAndAWidthChangeClearsBoth)
{
    CDualPlot plot;
    plot.Create();
    TGRRect rect;
    rect.x = 100;
    rect.y = 100;
    rect.w = 200;
    rect.h = 200;
    // Frame 1: the first graph on its own (automatic) range; afterwards it holds the second's.
    ASSERT_NE(plot.GetFirst(), nullptr);
    plot.Update(rect, 5.0f, 0.0f);
    Picture("dual_frame1");
    EXPECT_FLOAT_EQ(plot.GetFirst()->m_fPlotMin, 0.0f);
    EXPECT_FLOAT_EQ(plot.GetFirst()->m_fPlotMax, 0.0f);
    // The second then sees 10: one frame late, the first is drawn on 0..10, 5 half way up.
    SetUp();
    plot.Update(rect, 5.0f, 10.0f);
    EXPECT_FLOAT_EQ(plot.GetFirst()->m_fPlotMax, 10.0f);
    SetUp();
    plot.Update(rect, 5.0f, 10.0f);
    std::vector<uint8_t> px = Picture("dual_frame3");
    for (int column : {1, 2})
    {
        const std::vector<int> rows = CyanRows(px, rect.x + column, rect.y + 20, rect.y + rect.h - 20);
        ASSERT_EQ(rows.size(), 1u) << "column " << column;
        EXPECT_NEAR(rows.front(), rect.y + rect.h / 2, 1);
    }
    for (int i = 0; i < 50; ++i)
        plot.Update(rect, (float)(i % 7), (float)(i % 5));
    EXPECT_EQ(plot.GetFirst()->GetPushes(), 53);
    // A new width starts both histories afresh, one sample per pixel column.
    SetUp();
    rect.w = 300;
    plot.Update(rect, 1.0f, 2.0f);
    Picture("dual_resized");
    EXPECT_EQ(plot.GetFirst()->GetSize(), 300);
    EXPECT_EQ(plot.GetSecond()->GetSize(), 300);
    EXPECT_EQ(plot.GetFirst()->GetPushes(), 1);
    EXPECT_EQ(plot.GetSecond()->GetPushes(), 1);
    plot.Reset();
    EXPECT_EQ(plot.GetSecond()->GetPushes(), 0);
}

TEST_F(Plots, AnAirfoilTableIsDrawnWithAxesLegendAndCursorValues)
{
    CAirfoil* airfoil = CAirfoil::Create("NACA2412.AFL", KORVANE_DATA_DIR);
    ASSERT_NE(airfoil, nullptr);
    TGRRect rect;
    rect.x = 50;
    rect.y = 150;
    rect.w = 700;
    rect.h = 400;
    airfoil->ShowTable(0, 10.0f, &rect);
    airfoil->BuildNACA4("NACA2412");
    airfoil->DrawProfile();
    std::vector<uint8_t> px = Picture("airfoil_table");
    // The x axis runs through the middle (placement 1) in 40 % grey.
    const uint8_t* axis = At(px, rect.x + 100, rect.y + rect.h / 2);
    EXPECT_EQ(axis[0], 102);
    EXPECT_EQ(axis[1], 102);
    // Legend at the box's top-left, the zero-lift text at its top-right, curves across it.
    EXPECT_GT(Lit(px, rect.x, rect.y, rect.x + 200, rect.y + 80), 200);
    EXPECT_GT(Lit(px, rect.x + rect.w - 150, rect.y, rect.x + rect.w, rect.y + 14), 50);
    // The cursor at 10 degrees: circles of radius 10 around the values, right of the y axis.
    const int cursorX = rect.x + (int)(rect.w * (10.0f + 180.0f) / 360.0f);
    EXPECT_GT(Lit(px, cursorX - 12, rect.y, cursorX + 12, rect.y + rect.h), 60);
    // The section above: a 400-pixel chord from x = 100 with a 12 % thick outline.
    EXPECT_GT(Lit(px, 100, 20, 500, 60), 400);
    delete airfoil;
}

TEST_F(Plots, AnEngineSoundSetsVolumeTableIsPlottedRightOfTheDebugText)
{
    const char* saved[2] = {g_DirTable[DIR_SOUND], g_DirTable[DIR_CONFIG]};
    g_DirTable[DIR_SOUND] = g_DirTable[DIR_CONFIG] = KORVANE_DATA_DIR;
    CSoundPowerPlant plant;
    const bool loaded = plant.Load("Motor-1");
    g_DirTable[DIR_SOUND] = saved[0];
    g_DirTable[DIR_CONFIG] = saved[1];
    ASSERT_TRUE(loaded);
    ASSERT_NE(plant.GetVolumeTable(), nullptr);
    plant.PlotVolumeTable();
    std::vector<uint8_t> px = Picture("sound_volume");
    EXPECT_EQ(Lit(px, 0, 0, 390, kH), 0) << "nothing left of x = 400";
    EXPECT_GT(Lit(px, 400, 50, kW - 20, 350), 500);
    EXPECT_EQ(Lit(px, 400, 360, kW, kH), 0) << "nothing below the 300-pixel box";
    CSoundPowerPlant empty;
    SetUp();
    empty.PlotVolumeTable();
    px = Picture("sound_volume_none");
    EXPECT_EQ(Lit(px, 0, 0, kW, kH), 0);
}
