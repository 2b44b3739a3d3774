// The settings view without a window: the restriction labels, marks and enable rules, the
// options' autoplay time, the language page with its marker files, OK and cancel, the page
// hooks, and the restriction commands opening the view on their value.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FlyFixture.h"
#include "core/ConfigLanguage.h"
#include "core/ConfigSet.h"
#include "core/DirTable.h"
#include "fly/FLY_DwpPanel.h"
#include "input/J2_KeyEvent.h"
#include "input/J2_UserCommands.h"
#include "platform/Plat_KeyCodes.h"
#include "views/V_ViewSettings.h"

namespace
{
namespace fs = std::filesystem;

void Click(CCI_CheckBox& box) { box.m_bChecked = !box.m_bChecked; }

// A temporary output folder with the shipped language table, the settings and the language
// choice; the view is made after them, as the fly screen makes it.
class SettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_Dir = fs::temp_directory_path() / (std::string("korvane_settings_") + info->name());
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir);
        m_Out = m_Dir.string();
        for (int slot = 0; slot < DIR_COUNT; slot++)
            m_Saved[slot] = g_DirTable[slot];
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
    void TearDown() override
    {
        delete m_pView;
        g_pConfigLanguage = nullptr;
        delete m_pLanguage;
        g_pConfigPropertySet = nullptr;
        for (int slot = 0; slot < DIR_COUNT; slot++)
            g_DirTable[slot] = m_Saved[slot];
        std::error_code ec;
        fs::remove_all(m_Dir, ec);
    }
    void Marker(const char* name)
    {
        for (const char* base : {"LANGUAGE.", "LANGUAGE2."})
            if (std::string(name).rfind(base, 0) == 0)
                for (auto& e : fs::directory_iterator(m_Dir))
                    if (e.path().filename().string().rfind(base, 0) == 0)
                        fs::remove(e.path());
        std::FILE* f = std::fopen((m_Dir / name).string().c_str(), "wb");
        std::fclose(f);
    }
    bool Exists(const char* name) const { return fs::exists(m_Dir / name); }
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

TEST_F(SettingsTest, RestrictionMarksShowAnInconsistentSetOfPersonDistances)
{
    Open();
    CSettingsRestrictions& r = m_pView->Restrictions();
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
    EXPECT_NE(std::string(r.m_AltitudeVal.GetLabel()).find("(~492ft)"), std::string::npos)
        << r.m_AltitudeVal.GetLabel();
    r.m_DistanceVal.SetValue(120.0, false);
    m_pView->Run();
    EXPECT_TRUE(m_Config.m_bRestrictionsDistanceEn);
    EXPECT_NE(std::string(r.m_DistanceVal.GetLabel()).find("(~394ft)"), std::string::npos);
    // A person value ticks the persons box and enables its group.
    r.m_CloseProximity.SetValue(50.0, false);
    m_pView->Run();
    EXPECT_TRUE(m_Config.m_bRestrictionsPersonsDistanceEn);
    EXPECT_TRUE(r.m_Defaults.IsEnabled());
    r.SetPersonsDefaults();
    EXPECT_FLOAT_EQ(m_Config.m_PersonsLowSpeedModeMinDist, 5.0f);
    EXPECT_FLOAT_EQ(m_Config.m_PersonsNonLowSpeedModeMinDist, 30.0f);
    EXPECT_FLOAT_EQ(m_Config.m_PersonsLowSpeedModeSpeed, 3.0f);
    EXPECT_FLOAT_EQ(m_Config.m_PersonsCloseProximityDist, 40.0f);
}

TEST_F(SettingsTest, TheAutoplayTimeIsLeftAloneUntilThePilotTouchesIt)
{
    ASSERT_FLOAT_EQ(m_Config.m_AutoplayWhenInactiveSeconds, -120.0f);
    CSettingsOptions& o = m_pView->Options();
    Open();
    EXPECT_DOUBLE_EQ(o.m_AutoplayTime.GetValue(), 120.0);
    EXPECT_FALSE(o.m_AutoplayTime.IsEnabled());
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
    m_pView->Cancel();
    EXPECT_FALSE(m_Config.m_bAutoplayWhenInactiveEnable);
    EXPECT_FLOAT_EQ(m_Config.m_AutoplayWhenInactiveSeconds, -120.0f);

    m_pView->Show(false);
    Open();
    o.m_AutoplayTime.SetValue(300.0, false);
    m_pView->Run();
    m_pView->Confirm();
    EXPECT_FLOAT_EQ(m_Config.m_AutoplayWhenInactiveSeconds, 300.0f);
}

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

    const struct
    {
        int primary;
        int second;
        bool secondEnabled;
    } cases[] = {{1, 0, false}, {0, 0, false}, {4, 0, true}};
    for (const auto& c : cases)
    {
        l.m_PrimaryGroup.CheckValue(c.primary);
        m_pView->Run();
        m_pView->Run();
        EXPECT_EQ(m_pLanguage->GetLanguage(), c.primary);
        EXPECT_EQ(m_pLanguage->GetSecondLanguage(), c.second) << c.primary;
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
    EXPECT_FALSE(Exists("LANGUAGE.4"));
    EXPECT_EQ(l.m_PrimaryGroup.GetCheckedValue(), 2);
    EXPECT_EQ(l.m_SecondaryGroup.GetCheckedValue(), 1);
}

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
        m_pView->ReplacePage(i, pages.back());
    }
    Open();
    EXPECT_EQ(log, std::vector<std::string>({"on 0"}));
    log.clear();
    m_pView->GetTab().Select(3);
    m_pView->Run();
    EXPECT_EQ(log, std::vector<std::string>({"off 0", "on 3"}));
    log.clear();
    m_pView->Confirm();
    const std::vector<std::string> order = {"write 0", "write 1", "write 2", "write 3",
                                            "write 5", "write 6", "write 4"};
    EXPECT_EQ(log, order);
    EXPECT_TRUE(m_pView->IsCloseRequested());
    log.clear();
    TKeyEvent esc;
    esc.Init(DIK_ESCAPE, KEYF_PRESS, 0.0f);
    EXPECT_EQ(m_pView->HandleEvent(esc), UC_UNDEFINED);
    EXPECT_EQ(log, order);
    log.clear();
    m_pView->Show(false);
    EXPECT_EQ(log, std::vector<std::string>({"off 3"}));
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
    ASSERT_FLOAT_EQ(m_Config.m_RestrictionsAltitudeVal, 80.0f);
    m_pView->Cancel();
    EXPECT_FLOAT_EQ(m_Config.m_RestrictionsAltitudeVal, 120.0f);
    EXPECT_FALSE(m_Config.m_bRestrictionsDistanceEn);
    EXPECT_FLOAT_EQ(m_Config.m_PersonsCloseProximityDist, 40.0f);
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
        view->GetTab().Select(CViewSettings::PAGE_OPTIONS);
        EXPECT_EQ(Command(c.command), c.command);
        Frames(2);
        EXPECT_TRUE(view->IsVisible());
        EXPECT_EQ(view->GetTab().GetSelected(), CViewSettings::PAGE_RESTRICTIONS);
        EXPECT_TRUE(c.focus->HasFocus()) << GetUserCommandName(c.command);
        EXPECT_TRUE(panel->GetIcon(CDwpPanel::RESTR_PERSONS_DISTANCE).preview);
        view->Cancel();
        Frames(2);
        EXPECT_FALSE(view->IsVisible());
        EXPECT_FALSE(panel->GetIcon(CDwpPanel::RESTR_ALTITUDE).preview);
    }
}
