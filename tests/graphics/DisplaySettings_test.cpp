// Display modes: the usable-mode list and the fall-back order of a mode change, against a
// fake display (Xvfb offers a single mode).
#include "graphics/GR_DisplaySettings.h"
#include "platform/Plat_Window.h"
#include "../common/FakeDisplay.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

namespace
{
using korvanetest::CFakeDisplay;
using korvanetest::TTry;

// Runs CDisplaySettings against a fake display that holds a mode list, records every attempted
// change with its field mask, and can be told to refuse some or all of them. CDisplaySettings
// keeps its state in statics, so a test starts with Init and TearDown ends it. The checks look at
// two sides: the attempts in m_fake show what was asked of the display, while ExpectCurrent shows
// what the settings have recorded. The two can differ on purpose, as after a change that is not
// saved.
class DisplaySettingsTest : public ::testing::Test
{
protected:
    // The fake must be in place before Init, which reads the modes and the desktop from it.
    void SetUp() override { PLAT_SetDisplayModes(&m_fake); }
    void TearDown() override
    {
        // Ended while the fake is still attached, so that anything it asks of the display goes
        // there.
        CDisplaySettings::End();
        PLAT_SetDisplayModes(nullptr);
    }
    void Init(std::vector<TPlatDisplayMode> modes)
    {
        m_fake.modes = std::move(modes);
        CDisplaySettings::Init();
        // Leaves only the test's own attempts to be counted.
        m_fake.tries.clear();
    }
    static void ExpectCurrent(int w, int h, int bpp, int hz)
    {
        int cw, ch, cb, cf;
        CDisplaySettings::GetCurrentResolution(cw, ch, cb, cf);
        EXPECT_EQ(std::make_tuple(w, h, bpp, hz), std::make_tuple(cw, ch, cb, cf));
    }
    CFakeDisplay m_fake;
};

TEST_F(DisplaySettingsTest, ListKeepsOnlyUsableDistinctModesInOrder)
{
    // Eight modes go in and three remain, in their given order. Each rejected size, depth or rate
    // entry breaks a single limit and is good otherwise, so every limit is tested by itself.
    Init({
        {1280, 1024, 32, 60},
        {639, 480, 32, 60},    // too narrow
        {640, 479, 32, 60},    // too low
        {800, 600, 8, 60},     // too few colours
        {800, 600, 32, 59},    // too slow
        {640, 480, 16, 60},    // the smallest usable
        {1280, 1024, 32, 60},  // duplicate
        {1280, 1024, 32, 75},
    });
    ASSERT_EQ(3, CDisplaySettings::GetModeCount());
    EXPECT_EQ(640, CDisplaySettings::GetMode(1)->width);
    EXPECT_EQ(75, CDisplaySettings::GetMode(2)->frequency);
    // Width and height are padded to four characters and the frequency to three, which keeps the
    // columns aligned.
    EXPECT_STREQ("1280x1024\t32 bpp\t 60Hz", CDisplaySettings::GetMode(0)->label);
    EXPECT_STREQ(" 640x 480\t16 bpp\t 60Hz", CDisplaySettings::GetMode(1)->label);
    EXPECT_STREQ("FAKE0", CDisplaySettings::GetDeviceName());
    ExpectCurrent(1280, 1024, 32, 60);
}

TEST_F(DisplaySettingsTest, ListStopsAtSixHundredModes)
{
    std::vector<TPlatDisplayMode> many;
    // Widths 640 to 1339 are all usable and distinct, so only the limit can drop a mode. The first
    // 600 stay, the last being 640 + 599 = 1239 wide.
    for (int i = 0; i < 700; i++)
        many.push_back({640 + i, 480, 32, 60});
    Init(many);
    EXPECT_EQ(CDisplaySettings::MAX_MODES, CDisplaySettings::GetModeCount());
    EXPECT_EQ(640 + 599, CDisplaySettings::GetMode(599)->width);
    EXPECT_EQ(nullptr, CDisplaySettings::GetMode(600));
}

TEST_F(DisplaySettingsTest, FindModeWildcardsAndCurrentIndex)
{
    Init({{1024, 768, 32, 60}, {1280, 1024, 32, 60}, {1280, 1024, 32, 75}});
    // The first argument is the index to start from, itself included, and -1 matches any value.
    // From 0 the first 1280 wide mode is 1, from 2 it is 2; a start at 3, past the last entry,
    // finds nothing.
    EXPECT_EQ(1, CDisplaySettings::FindMode(0, 1280, -1, -1, -1));
    EXPECT_EQ(2, CDisplaySettings::FindMode(2, 1280, -1, -1, -1));
    EXPECT_EQ(2, CDisplaySettings::FindMode(0, -1, -1, -1, 75));
    EXPECT_EQ(-1, CDisplaySettings::FindMode(3, -1, -1, -1, -1));
    EXPECT_EQ(-1, CDisplaySettings::FindMode(0, 800, -1, -1, -1));
    EXPECT_EQ(1, CDisplaySettings::GetCurrentModeIndex());

    // A current mode that is not listed gives 0, as the first entry does.
    m_fake.desktop = {1600, 1200, 32, 60};
    Init({{1024, 768, 32, 60}});
    // A caller can't tell this 0 from a real match with the first mode.
    EXPECT_EQ(0, CDisplaySettings::GetCurrentModeIndex());
}

TEST_F(DisplaySettingsTest, RequestingTheCurrentModeChangesNothing)
{
    Init({{1280, 1024, 32, 60}, {1024, 768, 32, 60}});
    EXPECT_TRUE(CDisplaySettings::ChangeResolution(1280, 1024, 32, 60, true));
    EXPECT_TRUE(m_fake.tries.empty());
    // A width of 0 means that no previous mode is recorded.
    EXPECT_EQ(0, CDisplaySettings::GetPreviousMode().width);
}

TEST_F(DisplaySettingsTest, ExactModeIsSetAndSavedWithThePreviousKept)
{
    Init({{1280, 1024, 32, 60}, {1024, 768, 32, 60}});
    EXPECT_TRUE(CDisplaySettings::ChangeResolution(1024, 768, 32, 60, true));
    ASSERT_EQ(1u, m_fake.tries.size());
    EXPECT_EQ(unsigned(PLAT_MODE_ALL), m_fake.tries[0].mask);
    ExpectCurrent(1024, 768, 32, 60);
    EXPECT_EQ(1280, CDisplaySettings::GetPreviousMode().width);

    // Without saving the display changes but the records stay.
    EXPECT_TRUE(CDisplaySettings::ChangeResolution(1280, 1024, 32, 60, false));
    // The display has gone back to 1280x1024, yet the record still names the last saved mode.
    ExpectCurrent(1024, 768, 32, 60);
}

TEST_F(DisplaySettingsTest, MissingFrequencyFallsBackToTheFirstFailedModesFrequency)
{
    struct TCase
    {
        const char* what;
        std::vector<TPlatDisplayMode> modes;
        bool exactFails;
        int expectedHz;
    };
    const TCase cases[] = {
        {"no exact mode: mode 0's frequency", {{1280, 1024, 32, 60}, {1024, 768, 32, 85}}, false, 60},
        {"exact mode failed: its frequency",
         {{1280, 1024, 32, 60}, {800, 600, 32, 60}, {1024, 768, 32, 72}}, true, 72},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The first case asks for 100 Hz, which no mode offers, so the attempt carries the 60 of
        // mode 0. The second asks for 72, finds mode 2, and is refused with the full mask; the
        // next attempt still carries that mode's 72.
        const int askHz = c.exactFails ? 72 : 100;
        Init(c.modes);
        if (c.exactFails)
            m_fake.failing.insert(std::make_tuple(1024, 768, 32, 72, unsigned(PLAT_MODE_ALL)));
        EXPECT_TRUE(CDisplaySettings::ChangeResolution(1024, 768, 32, askHz, true));
        const TTry& last = m_fake.tries.back();
        // The frequency bit is absent, so the display is asked for size and depth only, whatever
        // rate the mode structure holds.
        EXPECT_EQ(unsigned(PLAT_MODE_WIDTH | PLAT_MODE_HEIGHT | PLAT_MODE_BPP), last.mask);
        EXPECT_EQ(1024, last.mode.width);
        EXPECT_EQ(c.expectedHz, last.mode.refreshHz);
        // The record holds what was asked for.
        ExpectCurrent(1024, 768, 32, askHz);
        // The fake serves both cases, so a refusal left in it would carry over into a later one.
        m_fake.failing.clear();
        CDisplaySettings::End();
    }
}

TEST_F(DisplaySettingsTest, SeparateSwitchesComeLastAndFailureKeepsTheRecords)
{
    Init({{1280, 1024, 32, 60}});
    // No-freq try fails, depth switch works, resolution switch works.
    m_fake.failing.insert(std::make_tuple(1024, 768, 16, 60, unsigned(PLAT_MODE_WIDTH | PLAT_MODE_HEIGHT | PLAT_MODE_BPP)));
    EXPECT_TRUE(CDisplaySettings::ChangeResolution(1024, 768, 16, 60, true));
    // The mode is not in the list, so no attempt uses the full mask. The three are size with
    // depth, which is refused, then depth alone, then size alone.
    ASSERT_EQ(3u, m_fake.tries.size());
    EXPECT_EQ(unsigned(PLAT_MODE_BPP), m_fake.tries[1].mask);
    EXPECT_EQ(unsigned(PLAT_MODE_WIDTH | PLAT_MODE_HEIGHT), m_fake.tries[2].mask);
    ExpectCurrent(1024, 768, 16, 60);

    // Everything fails: false, the desktop put back once, the records untouched.
    m_fake.tries.clear();
    m_fake.failEverything = true;
    EXPECT_FALSE(CDisplaySettings::ChangeResolution(800, 600, 32, 60, true));
    EXPECT_EQ(2u, m_fake.tries.size());   // the depth switch failed: no resolution switch
    // The depth switch itself was refused, so nothing had been changed and there is nothing to put
    // back.
    EXPECT_EQ(0, m_fake.restores);
    ExpectCurrent(1024, 768, 16, 60);
}

TEST_F(DisplaySettingsTest, FailedResolutionSwitchPutsTheDesktopBack)
{
    Init({{1280, 1024, 32, 60}});
    const unsigned whb = PLAT_MODE_WIDTH | PLAT_MODE_HEIGHT | PLAT_MODE_BPP;
    m_fake.failing.insert(std::make_tuple(800, 600, 32, 60, whb));
    // Only the depth switch is left to succeed. The size switch after it fails, which leaves a
    // half-made change, and the desktop is restored once.
    m_fake.failing.insert(std::make_tuple(800, 600, 32, 60, unsigned(PLAT_MODE_WIDTH | PLAT_MODE_HEIGHT)));
    EXPECT_FALSE(CDisplaySettings::ChangeResolution(800, 600, 32, 60, true));
    EXPECT_EQ(1, m_fake.restores);
    ExpectCurrent(1280, 1024, 32, 60);
}

TEST_F(DisplaySettingsTest, RevertTwiceGoesToPreviousThenStartupMode)
{
    Init({{1280, 1024, 32, 60}, {1024, 768, 32, 60}, {800, 600, 32, 60}});
    ASSERT_TRUE(CDisplaySettings::ChangeToMode(1));
    ASSERT_TRUE(CDisplaySettings::ChangeToMode(2));
    // After modes 1 and 2 the previous mode is 1024x768. Reverting goes there and empties the
    // previous record, so the second revert has only the startup mode, 1280x1024, to return to.
    CDisplaySettings::RevertMode();
    ExpectCurrent(1024, 768, 32, 60);
    EXPECT_EQ(0, CDisplaySettings::GetPreviousMode().width);
    CDisplaySettings::RevertMode();
    ExpectCurrent(1280, 1024, 32, 60);
    // Shows that the display was really asked for the startup mode, not just the record rewritten.
    EXPECT_EQ(1280, m_fake.tries.back().mode.width);
}
}  // namespace
