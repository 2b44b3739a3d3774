// The display-mode confirmation on the test clock with a fake display: the count-down, OK
// before the revert, Escape, and the focus on cancel; and the settings' mode list that leads to it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../common/FakeDisplay.h"
#include "core/Config.h"
#include "core/ConfigSet.h"
#include "core/DirTable.h"
#include "graphics/GR_DisplaySettings.h"
#include "input/J2_KeyEvent.h"
#include "input/J2_UserCommands.h"
#include "platform/Plat_KeyCodes.h"
#include "platform/Plat_Time.h"
#include "ui/U_Button.h"
#include "views/V_GraphicSettingsConfirm.h"
#include "../common/TestSupport.h"

namespace
{
namespace fs = std::filesystem;

class GraphicSettingsConfirmTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Dir = testsupport::NewTempDir("korvane_grconfirm_");
        m_Out = m_Dir.string();
        m_SavedOut = g_DirTable[DIR_OUTPUT];
        m_SavedConfig = g_DirTable[DIR_CONFIG];
        // The table keeps a bare pointer into m_Out, so the string is a member that outlives its
        // use and is not changed until TearDown has put the old entry back.
        g_DirTable[DIR_OUTPUT] = m_Out.c_str();
        g_DirTable[DIR_CONFIG] = KORVANE_DATA_DIR;
        m_Config.Init1();
        g_pConfig = &m_Config;
        PLAT_SetTimeSource(&m_Time);
        // The two modes differ in width, so the width alone tells whether the tried mode is still
        // on or the desktop has come back.
        m_Display.desktop = {1280, 1024, 32, 60};
        m_Display.modes = {{1280, 1024, 32, 60}, {1024, 768, 32, 75}};
        PLAT_SetDisplayModes(&m_Display);
        CDisplaySettings::Init();
        // The settings tried the smaller mode.
        ASSERT_TRUE(CDisplaySettings::ChangeToMode(CDisplaySettings::FindMode(0, 1024, 768, -1, -1)));
        m_View.Init("ViewGraphicSettingsConfirm", 0);
        m_View.Show(true);
        m_View.MakeVisible();
    }
    void TearDown() override
    {
        // The display settings are ended while the fake display and the test clock are still
        // installed; only then are those taken away.
        CDisplaySettings::End();
        PLAT_SetDisplayModes(nullptr);
        PLAT_SetTimeSource(nullptr);
        g_pConfig = nullptr;
        g_DirTable[DIR_OUTPUT] = m_SavedOut;
        g_DirTable[DIR_CONFIG] = m_SavedConfig;
        std::error_code ec;
        fs::remove_all(m_Dir, ec);
    }
    // Moving the clock does nothing to the view by itself: it takes note of the time in Run, once
    // for each jump.
    void After(double seconds)
    {
        m_Time.Advance(seconds);
        m_View.Run();
    }
    static int CurrentWidth()
    {
        int w, h, b, f;
        CDisplaySettings::GetCurrentResolution(w, h, b, f);
        return w;
    }

    fs::path m_Dir;
    std::string m_Out;
    const char* m_SavedOut = nullptr;
    const char* m_SavedConfig = nullptr;
    CConfig m_Config;
    CPlatFakeTime m_Time;
    korvanetest::CFakeDisplay m_Display;
    CViewGraphicSettingsConfirm m_View;
};
}  // namespace

// The seconds shown are rounded down: 9.5 s left shows 9, and 0 shows from 10 s on. The revert
// comes a second later, at 11 s, so the mode still stands at 10.9 s and is gone at 11.1 s.
TEST_F(GraphicSettingsConfirmTest, TheCountDownRevertsASecondAfterItShowsZero)
{
    ASSERT_EQ(CurrentWidth(), 1024);
    EXPECT_EQ(m_View.GetRemainingSeconds(), 10);
    EXPECT_TRUE(m_View.GetCancelButton()->HasFocus());
    After(0.5);
    EXPECT_EQ(m_View.GetRemainingSeconds(), 9);
    After(9.5);
    EXPECT_EQ(m_View.GetRemainingSeconds(), 0);
    After(0.9);
    EXPECT_FALSE(m_View.IsCloseRequested());
    EXPECT_EQ(CurrentWidth(), 1024);
    After(0.2);
    EXPECT_TRUE(m_View.IsCloseRequested());
    EXPECT_EQ(CurrentWidth(), 1280);
    // The mode that was tried leaves no trace in the settings: the stored width is still 0.
    EXPECT_EQ(g_pConfigPropertySet->m_VideoWidth, 0);
}

TEST_F(GraphicSettingsConfirmTest, OkAtZeroBeforeTheRevertKeepsTheModeAndStoresIt)
{
    // 10.5 s lies in the last second, when 0 shows but the revert has not come.
    After(10.5);
    EXPECT_EQ(m_View.GetRemainingSeconds(), 0);
    m_View.Keep();
    // This takes the clock to 12.5 s, past the 11 s at which an unanswered window would have
    // reverted.
    After(2.0);
    EXPECT_EQ(CurrentWidth(), 1024);
    const CPropertySet_Config& c = *g_pConfigPropertySet;
    EXPECT_EQ(c.m_VideoWidth, 1024);
    EXPECT_EQ(c.m_VideoHeight, 768);
    EXPECT_EQ(c.m_VideoBpp, 32);
    EXPECT_EQ(c.m_VideoFreq, 75);
    // Looking the property up by name must give the same value as the member.
    EXPECT_EQ(c.FindProperty("VIDEO_FREQ")->GetInt(), 75);
}

TEST_F(GraphicSettingsConfirmTest, EscapeRevertsAtOnce)
{
    After(1.0);
    TKeyEvent esc;
    esc.Init(DIK_ESCAPE, KEYF_PRESS, 0.0f);
    // The view deals with Escape itself and hands no command on. The checks below run without
    // another Run, so the mode must be back before HandleEvent returns.
    EXPECT_EQ(m_View.HandleEvent(esc), UC_UNDEFINED);
    EXPECT_EQ(CurrentWidth(), 1280);
    EXPECT_TRUE(m_View.IsCloseRequested());
}
