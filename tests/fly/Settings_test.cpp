// The settings view without a window: the restriction labels, marks and enable rules, the
// options' autoplay time and "Check now", the language page with its marker files, OK and cancel, the page
// hooks, and the restriction commands opening the view on their value.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FlyFixture.h"
#include "../common/FakeDisplay.h"
#include "core/ConfigInsSet.h"
#include "core/ConfigLanguage.h"
#include "core/ConfigSet.h"
#include "core/DirTable.h"
#include "core/FrameClock.h"
#include "core/Units.h"
#include "fly/FLY_InstrumentPanel.h"
#include "graphics/GR_Cursor.h"
#include "graphics/GR_DisplaySettings.h"
#include "graphics/SG_Scene.h"
#include "scenario/SCN_NightObjects.h"
#include "scenario/SCN_Sky.h"
#include "views/V_ViewFly.h"
#include "fly/FLY_DwpPanel.h"
#include "input/J2_KeyEvent.h"
#include "input/J2_UserCommands.h"
#include "platform/Plat_KeyCodes.h"
#include "views/V_ViewSettings.h"
#include "../common/TestSupport.h"

namespace
{
namespace fs = std::filesystem;

// Flips the flag directly and raises no event, so a page takes the change in only at its next
// pass: callers follow it with Run, or with a frame in the fly screen.
void Click(CCI_CheckBox& box) { box.m_bChecked = !box.m_bChecked; }

// A temporary output folder with the shipped language table, the settings and the language
// choice; the view is made after them, as the fly screen makes it.
class SettingsTest : public ::testing::Test
{
protected:
    // The order matters: the folders and the markers must be in place before the language object
    // is made, and the config and language globals must be set before the view is.
    void SetUp() override
    {
        m_Dir = testsupport::NewTestTempDir("korvane_settings_");
        m_Out = m_Dir.string();
        // The directory table is global and holds plain pointers, so the whole table is saved here
        // and copied back in TearDown for the tests that follow.
        for (int slot = 0; slot < DIR_COUNT; slot++)
            m_Saved[slot] = g_DirTable[slot];
        // The table keeps a pointer into m_Out, so m_Out must not be changed until TearDown has
        // restored the slot.
        g_DirTable[DIR_OUTPUT] = m_Out.c_str();
        g_DirTable[DIR_CONFIG] = KORVANE_DATA_DIR;
        g_pConfigPropertySet = &m_Config;
        Marker("LANGUAGE.0");
        Marker("LANGUAGE2.0");
        m_pLanguage = new CConfigLanguage;
        g_pConfigLanguage = m_pLanguage;
        m_pView = new CViewSettings;
        m_pView->Init("ViewSettings", 0);
    }
    // Takes things down in the reverse of SetUp: the view goes before the language and config
    // objects it was made with. A test may already have deleted the view and set m_pView to null,
    // which makes the delete here do nothing.
    void TearDown() override
    {
        delete m_pView;
        g_pConfigLanguage = nullptr;
        delete m_pLanguage;
        g_pConfigPropertySet = nullptr;
        for (int slot = 0; slot < DIR_COUNT; slot++)
            g_DirTable[slot] = m_Saved[slot];
        // The error_code overload does not throw, so a folder that cannot be removed does not turn
        // a passing test into an exception.
        std::error_code ec;
        fs::remove_all(m_Dir, ec);
    }
    // Writes a marker after removing those of the same kind, so at most one number stands per
    // kind. The dot in the prefix keeps the kinds apart: "LANGUAGE2.0" does not begin with
    // "LANGUAGE.", since its ninth character is 2.
    void Marker(const char* name)
    {
        for (const char* base : {"LANGUAGE.", "LANGUAGE2."})
            if (std::string(name).rfind(base, 0) == 0)
                for (auto& e : fs::directory_iterator(m_Dir))
                    if (e.path().filename().string().rfind(base, 0) == 0)
                        fs::remove(e.path());
        // The file is created empty, because its name alone carries the value.
        std::FILE* f = std::fopen((m_Dir / name).string().c_str(), "wb");
        std::fclose(f);
    }
    bool Exists(const char* name) const { return fs::exists(m_Dir / name); }
    // Opens the view as a fresh session. Tests that open it twice call Show(false) in between, and
    // a later Cancel returns to the values found at the latest opening.
    void Open()
    {
        m_pView->Show(true);
        m_pView->MakeVisible();
    }

    fs::path m_Dir;
    std::string m_Out;
    const char* m_Saved[DIR_COUNT] = {};
    CPropertySet_Config m_Config;
    CConfigLanguage* m_pLanguage = nullptr;
    CViewSettings* m_pView = nullptr;
};
}  // namespace

// The distances must rise strictly: low speed, then other, then close proximity. Each pair that
// breaks this marks both of its members, and equal values count as broken. The speed has a
// separate mark, a warning and not an error.
TEST_F(SettingsTest, RestrictionMarksShowAnInconsistentSetOfPersonDistances)
{
    Open();
    CSettingsRestrictions& r = m_pView->Restrictions();
    // With 30, 30, 40 only the first pair fails, so the low and other fields are marked. With 5,
    // 30, 30 it is the second pair, so other and close are. With 35, 30, 20 both pairs fail and
    // all three carry the error.
    const struct
    {
        float low, other, speed, close;
        bool speedWarning, lowError, otherError, closeError;
    } cases[] = {
        {5, 30, 3, 40, false, false, false, false},
        {5, 30, 0.05f, 40, true, false, false, false},
        {30, 30, 3, 40, false, true, true, false},
        {5, 30, 3, 30, false, false, true, true},
        {35, 30, 3, 20, false, true, true, true},
    };
    for (const auto& c : cases)
    {
        r.m_LowSpeedMinDist.SetValue(c.low, false);
        r.m_NonLowSpeedMinDist.SetValue(c.other, false);
        r.m_LowSpeedSpeed.SetValue(c.speed, false);
        r.m_CloseProximity.SetValue(c.close, false);
        m_pView->Run();
        // All cases share the same checks, so the four inputs go into the failure message to tell
        // which row broke.
        const std::string at = std::to_string(c.low) + " " + std::to_string(c.other) + " " +
                               std::to_string(c.speed) + " " + std::to_string(c.close);
        EXPECT_EQ(r.m_LowSpeedSpeed.HasHint(HINT_WARNING), c.speedWarning) << at;
        EXPECT_EQ(r.m_LowSpeedMinDist.HasHint(HINT_ERROR), c.lowError) << at;
        EXPECT_EQ(r.m_NonLowSpeedMinDist.HasHint(HINT_ERROR), c.otherError) << at;
        EXPECT_EQ(r.m_CloseProximity.HasHint(HINT_ERROR), c.closeError) << at;
        // Stored as typed: only the marks tell.
        EXPECT_FLOAT_EQ(m_Config.m_PersonsNonLowSpeedModeMinDist, c.other);
    }
}

// Values are set on fields that are still disabled, which shows that the value itself switches the
// restriction on and that ticking the box first is not required.
TEST_F(SettingsTest, TypingARestrictionValueTicksItsBoxAndRewritesItsLabel)
{
    m_Config.m_bRestrictionsAltitudeEn = false;
    m_Config.m_bRestrictionsPersonsDistanceEn = false;
    Open();
    CSettingsRestrictions& r = m_pView->Restrictions();
    EXPECT_FALSE(r.m_AltitudeVal.IsEnabled());
    EXPECT_FALSE(r.m_LowSpeedMinDist.IsEnabled());
    EXPECT_FALSE(r.m_Defaults.IsEnabled());
    r.m_AltitudeVal.SetValue(150.0, false);
    m_pView->Run();
    EXPECT_TRUE(r.m_AltitudeEn.IsChecked());
    EXPECT_TRUE(m_Config.m_bRestrictionsAltitudeEn);
    EXPECT_FLOAT_EQ(m_Config.m_RestrictionsAltitudeVal, 150.0f);
    EXPECT_TRUE(r.m_AltitudeVal.IsEnabled());
    // The label repeats the value in feet: 150 / 0.3048 = 492.1, shown as 492.
    EXPECT_NE(std::string(r.m_AltitudeVal.GetLabel()).find("(~492ft)"), std::string::npos)
        << r.m_AltitudeVal.GetLabel();
    r.m_DistanceVal.SetValue(120.0, false);
    m_pView->Run();
    EXPECT_TRUE(m_Config.m_bRestrictionsDistanceEn);
    // 120 / 0.3048 = 393.7 and the label says 394, so the feet are rounded to the nearest and not
    // cut off.
    EXPECT_NE(std::string(r.m_DistanceVal.GetLabel()).find("(~394ft)"), std::string::npos);
    // A person value ticks the persons box and enables its group.
    r.m_CloseProximity.SetValue(50.0, false);
    m_pView->Run();
    EXPECT_TRUE(m_Config.m_bRestrictionsPersonsDistanceEn);
    EXPECT_TRUE(r.m_Defaults.IsEnabled());
    // The defaults reach the config with no Run in between. The close proximity typed above shows
    // it best, going from 50 back to 40.
    r.SetPersonsDefaults();
    EXPECT_FLOAT_EQ(m_Config.m_PersonsLowSpeedModeMinDist, 5.0f);
    EXPECT_FLOAT_EQ(m_Config.m_PersonsNonLowSpeedModeMinDist, 30.0f);
    EXPECT_FLOAT_EQ(m_Config.m_PersonsLowSpeedModeSpeed, 3.0f);
    EXPECT_FLOAT_EQ(m_Config.m_PersonsCloseProximityDist, 40.0f);
}

// A negative stored time keeps its number while autoplay is off: -120 shows as 120 in a disabled
// field. Writing the shown number back on OK would lose the sign, so an untouched field must leave
// the stored value as it is.
TEST_F(SettingsTest, TheAutoplayTimeIsLeftAloneUntilThePilotTouchesIt)
{
    ASSERT_FLOAT_EQ(m_Config.m_AutoplayWhenInactiveSeconds, -120.0f);
    CSettingsOptions& o = m_pView->Options();
    Open();
    EXPECT_DOUBLE_EQ(o.m_AutoplayTime.GetValue(), 120.0);
    EXPECT_FALSE(o.m_AutoplayTime.IsEnabled());
    // OK with nothing changed: the stored value has to stay -120 although the field reads 120.
    m_pView->Confirm();
    EXPECT_FLOAT_EQ(m_Config.m_AutoplayWhenInactiveSeconds, -120.0f);

    // Ticking autoplay stores a time that can start the replay; cancel puts the old one back.
    m_pView->Show(false);
    Open();
    Click(o.m_Autoplay);
    m_pView->Run();
    EXPECT_TRUE(m_Config.m_bAutoplayWhenInactiveEnable);
    EXPECT_FLOAT_EQ(m_Config.m_AutoplayWhenInactiveSeconds, 120.0f);
    EXPECT_TRUE(o.m_AutoplayTime.IsEnabled());
    // Both the flag and the sign of the time have to come back, since ticking the box changed the
    // two together.
    m_pView->Cancel();
    EXPECT_FALSE(m_Config.m_bAutoplayWhenInactiveEnable);
    EXPECT_FLOAT_EQ(m_Config.m_AutoplayWhenInactiveSeconds, -120.0f);

    m_pView->Show(false);
    Open();
    // Autoplay is off again after the cancel, so this also covers a time entered while its field
    // is disabled. It is stored as a positive number.
    o.m_AutoplayTime.SetValue(300.0, false);
    m_pView->Run();
    m_pView->Confirm();
    EXPECT_FLOAT_EQ(m_Config.m_AutoplayWhenInactiveSeconds, 300.0f);
}

TEST_F(SettingsTest, CheckNowCallsTheHookOncePerClickAndWithoutOneDoesNothing)
{
    // Static because the hook is a lambda without captures and can reach only static storage. It
    // is zeroed separately, since the initial value is not set again if the test repeats in the
    // same process.
    static int calls;
    calls = 0;
    SetSettingsCheckNowHook([] { ++calls; });
    Open();
    flytest::PressButton(m_pView->Options().m_CheckNow);
    // The second pass must find the press already used up, or one click would call the hook twice.
    m_pView->Run();
    m_pView->Run();
    EXPECT_EQ(calls, 1);
    // With the hook taken away the press must pass without a call through null, and the count
    // stays at 1.
    SetSettingsCheckNowHook(nullptr);
    flytest::PressButton(m_pView->Options().m_CheckNow);
    m_pView->Run();
    EXPECT_EQ(calls, 1);
}

// The second language falls back to 0 when the primary becomes 1, which was the second choice
// until then. The secondary buttons and the note are available for primaries 2 and 4, but not for
// 0 and 1.
TEST_F(SettingsTest, TheLanguagePageForcesEnglishSecondAndCancelPutsTheMarkersBack)
{
    m_pLanguage->SetLanguage(2);   // French, Italian second
    m_pLanguage->SetSecondLanguage(1);
    Open();
    CSettingsLanguage& l = m_pView->Language();
    EXPECT_EQ(l.m_PrimaryGroup.GetCheckedValue(), 2);
    EXPECT_EQ(l.m_SecondaryGroup.GetCheckedValue(), 1);
    EXPECT_TRUE(l.m_Secondary[0].IsEnabled());
    EXPECT_FALSE(l.m_SecondChoiceNote.IsHidden());

    // The rows run on one open view, so each starts from the state the last one left. Primary 1
    // moves the second language from 1 to 0. Primary 4 makes the choice available again but does
    // not bring the old 1 back.
    const struct
    {
        int primary;
        int second;
        bool secondEnabled;
    } cases[] = {{1, 0, false}, {0, 0, false}, {4, 0, true}};
    for (const auto& c : cases)
    {
        l.m_PrimaryGroup.CheckValue(c.primary);
        // Two passes, so that the checks see a settled state and a second pass that changed the
        // result again would show.
        m_pView->Run();
        m_pView->Run();
        EXPECT_EQ(m_pLanguage->GetLanguage(), c.primary);
        EXPECT_EQ(m_pLanguage->GetSecondLanguage(), c.second) << c.primary;
        // The choice is on disk as soon as the page has run, before OK. That is why Cancel has to
        // rewrite the markers as well as the language object.
        EXPECT_TRUE(Exists(("LANGUAGE." + std::to_string(c.primary)).c_str()));
        EXPECT_TRUE(Exists(("LANGUAGE2." + std::to_string(c.second)).c_str()));
        EXPECT_EQ(l.m_Secondary[1].IsEnabled(), c.secondEnabled) << c.primary;
        EXPECT_EQ(l.m_SecondChoiceNote.IsHidden(), !c.secondEnabled);
    }

    m_pView->Cancel();
    EXPECT_EQ(m_pLanguage->GetLanguage(), 2);
    EXPECT_EQ(m_pLanguage->GetSecondLanguage(), 1);
    EXPECT_TRUE(Exists("LANGUAGE.2"));
    EXPECT_TRUE(Exists("LANGUAGE2.1"));
    // Putting the old marker back is not enough: the one from the last choice must be gone, or two
    // files would name a primary language.
    EXPECT_FALSE(Exists("LANGUAGE.4"));
    EXPECT_EQ(l.m_PrimaryGroup.GetCheckedValue(), 2);
    EXPECT_EQ(l.m_SecondaryGroup.GetCheckedValue(), 1);
}

// Language 8 has no button, so none is checked and the index is -1. Neither a pass nor OK may take
// that as a choice and overwrite the language or its marker.
TEST_F(SettingsTest, PolishHasNoButtonAndStaysTheLanguageThroughOk)
{
    m_pLanguage->SetLanguage(8);
    Open();
    EXPECT_EQ(m_pView->Language().m_PrimaryGroup.GetCheckedIndex(), -1);
    m_pView->Run();
    m_pView->Confirm();
    EXPECT_EQ(m_pLanguage->GetLanguage(), 8);
    EXPECT_TRUE(Exists("LANGUAGE.8"));
}

namespace
{
// A page that records the frame's calls to it.
class CRecordingPage : public CSettingsPage
{
public:
    // The log is shared by all the pages and held by pointer, so it must outlive them. The index
    // makes the order of calls across pages readable from one list.
    CRecordingPage(std::vector<std::string>* log, int index) : m_pLog(log), m_Index(index) {}
    void ValuesToControls() override {}
    void Write() override { m_pLog->push_back("write " + std::to_string(m_Index)); }
    void Run(bool) override {}
    void Activate(bool active) override
    {
        m_pLog->push_back((active ? "on " : "off ") + std::to_string(m_Index));
    }
    std::vector<std::string>* m_pLog;
    int m_Index;
};
}  // namespace

TEST_F(SettingsTest, OkAndCancelWriteEveryPageInOrderAndTabChangesCallTheHooks)
{
    std::vector<std::string> log;
    std::vector<CRecordingPage*> pages;
    for (int i = 0; i < CViewSettings::PAGE_COUNT; ++i)
    {
        pages.push_back(new CRecordingPage(&log, i));
        // The view uses the page but does not own it: the test deletes its pages itself at the
        // end.
        m_pView->ReplacePage(i, pages.back());
    }
    Open();
    // Opening activates the selected page alone and writes nothing.
    EXPECT_EQ(log, std::vector<std::string>({"on 0"}));
    log.clear();
    m_pView->GetTab().Select(3);
    m_pView->Run();
    // The page being left is told before the page being entered, so the two are not active at the
    // same time.
    EXPECT_EQ(log, std::vector<std::string>({"off 0", "on 3"}));
    log.clear();
    m_pView->Confirm();
    // Page 4 is written last, after 6, so a plain loop over the indexes would not pass. Pages that
    // were not shown are written too.
    const std::vector<std::string> order = {"write 0", "write 1", "write 2", "write 3",
                                            "write 5", "write 6", "write 4"};
    EXPECT_EQ(log, order);
    EXPECT_TRUE(m_pView->IsCloseRequested());
    log.clear();
    TKeyEvent esc;
    esc.Init(DIK_ESCAPE, KEYF_PRESS, 0.0f);
    // Escape is used up by the view, hence the undefined command, and it leads to the same writes
    // in the same order as OK.
    EXPECT_EQ(m_pView->HandleEvent(esc), UC_UNDEFINED);
    EXPECT_EQ(log, order);
    log.clear();
    m_pView->Show(false);
    // Hiding the view deactivates the page selected at that moment, which is still 3, and writes
    // no page.
    EXPECT_EQ(log, std::vector<std::string>({"off 3"}));
    // The view goes before the pages because it still points to them. The null keeps TearDown from
    // deleting it a second time.
    delete m_pView;
    m_pView = nullptr;
    for (CRecordingPage* p : pages)
        delete p;
}

TEST_F(SettingsTest, CancelPutsEveryRestrictionBack)
{
    Open();
    CSettingsRestrictions& r = m_pView->Restrictions();
    r.m_AltitudeVal.SetValue(80.0, false);
    Click(r.m_DistanceEn);
    r.m_CloseProximity.SetValue(90.0, false);
    m_pView->Run();
    // An assertion, because the checks after Cancel would prove nothing if the edits had not
    // reached the config first.
    ASSERT_FLOAT_EQ(m_Config.m_RestrictionsAltitudeVal, 80.0f);
    m_pView->Cancel();
    EXPECT_FLOAT_EQ(m_Config.m_RestrictionsAltitudeVal, 120.0f);
    EXPECT_FALSE(m_Config.m_bRestrictionsDistanceEn);
    EXPECT_FLOAT_EQ(m_Config.m_PersonsCloseProximityDist, 40.0f);
}

namespace
{
// The swap interval's driver: with or without the extension.
bool s_SwapSupported = true;
int s_SwapInterval = 1;
// Three callbacks: whether the interval is supported, set it, and read it. They capture nothing,
// so their state lives in the two variables above, which a test changes to play either kind of
// machine.
const TSwapIntervalDriver kFakeSwap = {[] { return s_SwapSupported; }, [](int i) { s_SwapInterval = i; },
                                       [] { return s_SwapInterval; }};
}  // namespace

// One number holds both boxes: 0 for none, 1 for busy waiting, 2 for sleeping. Ticking one box
// therefore has to clear the other.
TEST_F(SettingsTest, TheTwoFrameLimitersExcludeEachOther)
{
    m_Config.m_LimitFpsWaitMethod = 2;
    Open();
    CSettingsVideo& v = m_pView->Video();
    EXPECT_TRUE(v.m_Sleep.IsChecked());
    // Starting from 2, a click on busy wait gives 1 and clears sleep, and a second click on it
    // gives 0. Sleep then gives 2, and busy wait takes over again with 1.
    const struct
    {
        CCI_CheckBox* click;
        int method;
        bool busy, sleep;
    } steps[] = {{&v.m_BusyWait, 1, true, false}, {&v.m_BusyWait, 0, false, false}, {&v.m_Sleep, 2, false, true},
                 {&v.m_BusyWait, 1, true, false}};
    for (const auto& s : steps)
    {
        Click(*s.click);
        m_pView->Run();
        EXPECT_EQ(m_Config.m_LimitFpsWaitMethod, s.method);
        // The running limiter reads a global of its own, which must follow the config at the same
        // pass.
        EXPECT_EQ(g_LimitFpsWaitMethod, s.method);
        EXPECT_EQ(v.m_BusyWait.IsChecked(), s.busy);
        EXPECT_EQ(v.m_Sleep.IsChecked(), s.sleep);
    }
    // The global outlives the fixture, so it is set back for the tests that follow.
    g_LimitFpsWaitMethod = 0;
}

TEST_F(SettingsTest, VideoSyncNeedsTheSwapIntervalAndTheFramedBoxKeepsItsMarker)
{
    GR_SetSwapIntervalDriver(&kFakeSwap);
    s_SwapSupported = false;
    // Asks for an interval of 1 although the driver reports no support: the box must still be
    // disabled and unticked.
    GR_SetSwapInterval(1);
    Open();
    CSettingsVideo& v = m_pView->Video();
    EXPECT_FALSE(v.m_Sync.IsEnabled());
    EXPECT_FALSE(v.m_Sync.IsChecked());
    m_pView->Show(false);

    s_SwapSupported = true;
    // Installed again after the flag has changed, so the result does not depend on when the
    // driver's answer is read.
    GR_SetSwapIntervalDriver(&kFakeSwap);
    GR_SetSwapInterval(1);
    Open();
    EXPECT_TRUE(v.m_Sync.IsEnabled());
    EXPECT_TRUE(v.m_Sync.IsChecked());
    Click(v.m_Sync);
    Click(v.m_Framed);
    m_pView->Run();
    EXPECT_EQ(s_SwapInterval, 0);
    // The framed window is remembered by a file in the output folder. It appears with the pass,
    // before OK, so Cancel has to remove it again.
    EXPECT_TRUE(Exists("FRAME"));
    m_pView->Cancel();
    EXPECT_EQ(s_SwapInterval, 1);
    EXPECT_FALSE(Exists("FRAME"));
    GR_SetSwapIntervalDriver(nullptr);
}

TEST_F(SettingsTest, AModeChosenInTheListIsTriedOnlyWithoutTheDesktopResolution)
{
    korvanetest::CFakeDisplay display;
    display.desktop = {1280, 1024, 32, 60};
    display.modes = {{1280, 1024, 32, 60}, {1024, 768, 32, 60}};
    PLAT_SetDisplayModes(&display);
    CDisplaySettings::Init();
    // Whatever Init did on the display is dropped, so the counts below cover only what OK does.
    display.tries.clear();
    for (bool desktop : {true, false})
    {
        m_Config.m_bVideoUseDesktopResolution = desktop;
        Open();
        CSettingsVideo& v = m_pView->Video();
        EXPECT_EQ(v.m_Mode.IsEnabled(), !desktop);
        // The other mode is selected in both rounds, even while the list is disabled, so the use
        // of the desktop resolution is the only difference between them.
        v.m_Mode.SetSelection(CDisplaySettings::FindMode(0, 1024, 768, -1, -1));
        m_pView->Confirm();
        m_pView->Show(false);
        // The list is not cleared between rounds: 0 tries after the first, 1 after the second.
        EXPECT_EQ(display.tries.size(), desktop ? 0u : 1u) << desktop;
    }
    ASSERT_EQ(display.tries.size(), 1u);
    EXPECT_EQ(display.tries[0].mode.width, 1024);
    // The settings are ended while the display is still installed. The display is a local object,
    // so its pointer must be withdrawn before the test returns.
    CDisplaySettings::End();
    PLAT_SetDisplayModes(nullptr);
}

TEST_F(SettingsTest, TheEngineVolumeFollowsTheEngineSoundBox)
{
    Open();
    CSettingsSound& s = m_pView->Sound();
    EXPECT_TRUE(s.m_Volume.IsEnabled());
    EXPECT_FLOAT_EQ(s.m_Volume.GetValue(), 50.0f);
    Click(s.m_Engine);
    m_pView->Run();
    EXPECT_FALSE(m_Config.m_bSoundEngineEnable);
    EXPECT_FALSE(s.m_Volume.IsEnabled());
}

TEST_F(SettingsTest, TheUnitPresetsSetEveryUnit)
{
    // The unit name lists come first, before the instrument config and the page that work with the
    // units.
    CreateUnitNameLists();
    CPropertySet_InsConfig ins;
    g_pInsConfig = &ins;
    Open();
    CSettingsInstruments& page = m_pView->Instruments();
    // The columns follow the order of m_Unit, with the altitude at index 3. Presets 2 and 3 differ
    // only in the last two columns, ounces against litres.
    const struct
    {
        int preset;
        const char* units[7];
    } cases[] = {{0, {"m/s", "m/s", "m/s", "m", "m", "l", "l/h"}},
                 {1, {"km/h", "km/h", "m/s", "m", "km", "l", "l/h"}},
                 {2, {"knot", "knot", "ft/min", "ft", "NM", "oz", "oz/h"}},
                 {3, {"knot", "knot", "ft/min", "ft", "NM", "l", "l/h"}}};
    for (const auto& c : cases)
    {
        page.ApplyPreset(c.preset);
        for (int i = 0; i < 7; ++i)
        {
            EXPECT_STREQ(ins.m_Unit[i].c_str(), c.units[i]) << c.preset << " " << i;
            // The named property and the array element must give the same text, which ties index 3
            // to the altitude.
            EXPECT_STREQ(ins.FindProperty("UNIT_ALTITUDE")->GetText(), c.units[3]);
        }
    }
    m_pView->Cancel();
    // The last preset left feet here. Cancel goes back to the unit at opening, past all four
    // presets and not just the last.
    EXPECT_STREQ(ins.m_Unit[3].c_str(), "m");
    // The config is a local object, so the global pointer is cleared before it goes out of scope.
    g_pInsConfig = nullptr;
    FreeUnitNameLists();
}

// ---------------------------------------------------------------- in the fly screen

using FlySettingsTest = flytest::CFlyFixture;

TEST_F(FlySettingsTest, EachRestrictionCommandOpensTheRestrictionsPageOnItsValue)
{
    CProcFly& fly = Enter();
    Frames(2);
    CViewSettings* view = static_cast<CViewSettings*>(fly.GetViewConfig().GetView(FV_SETTINGS));
    CDwpPanel* panel = fly.GetDwpPanel();
    ASSERT_TRUE(panel);
    const struct
    {
        int command;
        const CBControlItem* focus;
    } cases[] = {{UC_RESTRICTIONS_MAX_ALT, &view->Restrictions().m_AltitudeVal},
                 {UC_RESTRICTIONS_MAX_DIST, &view->Restrictions().m_DistanceVal},
                 {UC_RESTRICTIONS_UNINVOLVED_PERSONS, &view->Restrictions().m_LowSpeedSpeed}};
    for (const auto& c : cases)
    {
        // Moves away first, so that the restrictions page found below can only be the command's
        // doing and not left over from the case before.
        view->GetTab().Select(CViewSettings::PAGE_OPTIONS);
        EXPECT_EQ(Command(c.command), c.command);
        Frames(2);
        EXPECT_TRUE(view->IsVisible());
        EXPECT_EQ(view->GetTab().GetSelected(), CViewSettings::PAGE_RESTRICTIONS);
        EXPECT_TRUE(c.focus->HasFocus()) << GetUserCommandName(c.command);
        // The persons icon is in preview whichever of the three commands opened the page, so the
        // preview belongs to the page and not to the focused value.
        EXPECT_TRUE(panel->GetIcon(CDwpPanel::RESTR_PERSONS_DISTANCE).preview);
        view->Cancel();
        Frames(2);
        EXPECT_FALSE(view->IsVisible());
        EXPECT_FALSE(panel->GetIcon(CDwpPanel::RESTR_ALTITUDE).preview);
    }
}

TEST_F(FlySettingsTest, TheInstrumentsPageFollowsThePanelAndPutsItsModesBack)
{
    // As the program makes it on a first start: no file, the defaults.
    CPropertySet_InsConfig ins;
    ins.Load(m_Out.c_str(), "Instruments.txt", "INS");
    g_pInsConfig = &ins;
    CProcFly& fly = Enter();
    Frames(2);
    CViewSettings* view = static_cast<CViewSettings*>(fly.GetViewConfig().GetView(FV_SETTINGS));
    CInstrumentPanel* panel = fly.GetInstrumentPanel();
    ASSERT_TRUE(panel);
    // Modes set by hand before opening, so that there is something definite to come back to: panel
    // 2 and display 1.
    fly.SetInstrumentPanelMode(2);
    fly.SetOsdMode(1);
    EXPECT_EQ(Command(UC_SETTINGS), UC_SETTINGS);
    Frames(2);
    view->GetTab().Select(CViewSettings::PAGE_INSTRUMENTS);
    Frames(2);
    CSettingsInstruments& page = view->Instruments();
    // Nothing focused: the preview turns the panel and the display off.
    EXPECT_EQ(fly.m_nInstrumentPanelMode, 1);
    EXPECT_EQ(fly.GetOsdMode(), 1);
    // A request alone does not move the focus. ApplyFocusRequests carries it out, and the next
    // frame then sees an instrument focused and previews the panel in mode 3.
    page.m_View[CInstrumentPanel::INS_HORIZON].RequestFocus();
    page.m_Page.ApplyFocusRequests();
    Frames(1);
    EXPECT_EQ(fly.m_nInstrumentPanelMode, 3);

    // An instrument hidden from the fly screen clears its box; unticking one hides it.
    ASSERT_TRUE(page.m_View[CInstrumentPanel::INS_COMPASS].IsChecked());
    // The panel is changed behind the page's back. The page has to take this over into its box and
    // the config, and not write its old tick back to the panel.
    panel->SetInstrumentVisible(CInstrumentPanel::INS_COMPASS, false);
    Frames(1);
    EXPECT_FALSE(page.m_View[CInstrumentPanel::INS_COMPASS].IsChecked());
    EXPECT_FALSE(ins.m_bView[CInstrumentPanel::INS_COMPASS]);
    Click(page.m_View[CInstrumentPanel::INS_FUEL]);
    Frames(1);
    EXPECT_FALSE(panel->IsInstrumentVisible(CInstrumentPanel::INS_FUEL));

    view->GetTab().Select(CViewSettings::PAGE_GRAPHICS);
    Frames(1);
    // Changing the tab is enough to end the preview and restore the modes; the view is still open
    // here.
    EXPECT_EQ(fly.m_nInstrumentPanelMode, 2);
    EXPECT_EQ(fly.GetOsdMode(), 1);
    view->Cancel();
    Frames(2);
    // The fuel instrument was hidden through the page, so Cancel must show it on the live panel
    // again and not only in the config.
    EXPECT_TRUE(panel->IsInstrumentVisible(CInstrumentPanel::INS_FUEL));
    g_pInsConfig = nullptr;
}

TEST_F(FlySettingsTest, TheGraphicsPageSwitchesSceneKindsBirdsAndGlareAndKeepsTheLight)
{
    CProcFly& fly = Enter();
    Frames(2);
    ASSERT_TRUE(g_pScene);
    CViewSettings* view = static_cast<CViewSettings*>(fly.GetViewConfig().GetView(FV_SETTINGS));
    Command(UC_SETTINGS);
    Frames(1);
    view->GetTab().Select(CViewSettings::PAGE_GRAPHICS);
    Frames(1);
    // Night is switched on while the page is active, to see that leaving the page returns the
    // light to day.
    SetDayNight(DAYNIGHT_NIGHT);
    CSettingsGraphics& page = view->Graphics();
    // Four boxes are flipped and four effects are checked: trees, obstacles, birds and glare. The
    // people stay visible, which shows that an untouched box leaves its kind alone.
    for (int box : {0, 1, 5, 6})
        Click(page.m_Box[box]);
    Frames(1);
    EXPECT_TRUE(g_pScene->m_bHidden[SCENE_KIND_TREES]);
    EXPECT_TRUE(g_pScene->m_bHidden[SCENE_KIND_OBSTAC]);
    EXPECT_FALSE(g_pScene->m_bHidden[SCENE_KIND_PEOPLE]);
    EXPECT_FALSE(AreBirdsEnabled());
    EXPECT_FALSE(fly.GetMainView()->m_SunGlare.enabled);
    view->GetTab().Select(CViewSettings::PAGE_OPTIONS);
    Frames(1);
    // The tab change restores the light at once, while the hidden kinds wait for Cancel.
    EXPECT_EQ(g_DayNight.mode, DAYNIGHT_DAY);
    view->Cancel();
    Frames(1);
    EXPECT_FALSE(g_pScene->m_bHidden[SCENE_KIND_TREES]);
    EXPECT_TRUE(AreBirdsEnabled());
    EXPECT_TRUE(fly.GetMainView()->m_SunGlare.enabled);
}

TEST_F(FlySettingsTest, AnotherModeChosenInTheSettingsIsTriedAndTheConfirmationAsks)
{
    korvanetest::CFakeDisplay display;
    display.desktop = {1280, 1024, 32, 60};
    display.modes = {{1280, 1024, 32, 60}, {1024, 768, 32, 60}};
    PLAT_SetDisplayModes(&display);
    CDisplaySettings::Init();
    // Without this the chosen mode would not be tried, and there would be nothing to confirm.
    m_Config.m_bVideoUseDesktopResolution = false;
    CProcFly& fly = Enter();
    Frames(2);
    CViewSettings* view = static_cast<CViewSettings*>(fly.GetViewConfig().GetView(FV_SETTINGS));
    CView* confirm = fly.GetViewConfig().GetView(FV_GRAPHIC_SETTINGS_CONFIRM);
    Command(UC_SETTINGS);
    Frames(1);
    view->Video().m_Mode.SetSelection(CDisplaySettings::FindMode(0, 1024, 768, -1, -1));
    view->Confirm();
    Frames(2);
    EXPECT_FALSE(view->IsVisible());
    // By now the new mode is already active, 1024 wide, while the confirmation asks whether to
    // keep it.
    EXPECT_TRUE(confirm->IsVisible());
    int w, h, b, f;
    CDisplaySettings::GetCurrentResolution(w, h, b, f);
    EXPECT_EQ(w, 1024);
    CDisplaySettings::End();
    PLAT_SetDisplayModes(nullptr);
}

// A number typed into a field is taken when Tab leaves it, as the pilot reads it: the label and
// the restriction follow at once, a value out of range shows the value used, and OK takes a
// number still being typed.
class FlySettingsTyping : public flytest::CFlyFixture
{
protected:
    // A full keystroke, press and then release, as the windows would get it from the keyboard.
    void Key(int key)
    {
        // Straight to the windows: the top menu, open at a first start, takes keys of its own.
        TKeyEvent ev;
        ev.Init(key, KEYF_PRESS, 0.0f);
        m_pFly->GetViewConfig().HandleEvent(ev);
        ev.Init(key, KEYF_GOING_UP, 0.0f);
        m_pFly->GetViewConfig().HandleEvent(ev);
    }
    // The field's text replaced by typing, as the focused field gets it.
    void Type(const char* digits)
    {
        // End puts the cursor behind the text, so that eight backspaces clear up to eight
        // characters. Longer text would leave its start in front of the new digits.
        Key(DIK_END);
        for (int i = 0; i < 8; ++i)
            Key(DIK_BACK);
        // The key codes run from DIK_1 to DIK_9 with DIK_0 after them, so zero needs a case of its
        // own: '5' becomes DIK_1 + 4. Only digits work here, not a sign or a decimal point.
        for (const char* c = digits; *c; ++c)
            Key(*c == '0' ? DIK_0 : DIK_1 + (*c - '1'));
    }
};

TEST_F(FlySettingsTyping, TabTakesTheTypedNumberAndShowsTheValueUsed)
{
    CProcFly& fly = Enter();
    Frames(2);
    CViewSettings* view = static_cast<CViewSettings*>(fly.GetViewConfig().GetView(FV_SETTINGS));
    CSettingsRestrictions& r = view->Restrictions();
    m_Config.m_bRestrictionsAltitudeEn = true;
    Command(UC_RESTRICTIONS_MAX_ALT);
    Frames(2);
    ASSERT_TRUE(r.m_AltitudeVal.HasFocus());
    Type("150");
    Frame();
    // Before Tab the number is in the edit buffer; the config and label are checked only after the
    // field has lost the focus.
    EXPECT_STREQ(r.m_AltitudeVal.GetEditBuffer(), "150");
    Key(DIK_TAB);
    Frames(2);
    EXPECT_FALSE(r.m_AltitudeVal.HasFocus());
    EXPECT_FLOAT_EQ(m_Config.m_RestrictionsAltitudeVal, 150.0f);
    EXPECT_NE(std::string(r.m_AltitudeVal.GetLabel()).find("(~492ft)"), std::string::npos) << r.m_AltitudeVal.GetLabel();

    // The idle time is 60 s at least: 5 typed shows 60, and 60 is stored.
    CSettingsOptions& o = view->Options();
    view->GetTab().Select(CViewSettings::PAGE_OPTIONS);
    // A click toggles, so it is made only when the box is clear; otherwise it would switch
    // autoplay off.
    if (!o.m_Autoplay.IsChecked())
        Click(o.m_Autoplay);
    Frames(2);
    view->GetTab().RequestFocus();
    o.m_AutoplayTime.RequestFocus();
    o.m_Page.ApplyFocusRequests();
    // The keys go to whichever field has the focus, so typing without it would test something
    // else.
    ASSERT_TRUE(o.m_AutoplayTime.HasFocus());
    Type("5");
    Key(DIK_TAB);
    Frames(2);
    EXPECT_STREQ(o.m_AutoplayTime.GetEditBuffer(), "60");
    EXPECT_FLOAT_EQ(m_Config.m_AutoplayWhenInactiveSeconds, 60.0f);

    // OK while a number is still being typed keeps that number.
    view->GetTab().Select(CViewSettings::PAGE_RESTRICTIONS);
    Frames(1);
    view->GetTab().RequestFocus();
    r.m_AltitudeVal.RequestFocus();
    r.m_Page.ApplyFocusRequests();
    Type("90");
    // No Tab and no frame come between the last digit and OK, so Confirm itself has to take the 90
    // from the edit buffer.
    view->Confirm();
    Frames(2);
    EXPECT_FALSE(view->IsVisible());
    EXPECT_FLOAT_EQ(m_Config.m_RestrictionsAltitudeVal, 90.0f);
}
