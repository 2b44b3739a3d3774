// The fly screen's user-command executor: each command against its effect, as a table of cases.
#include "FlyFixture.h"
#include "views/V_SelectModel.h"

#include <cmath>
#include <functional>
#include <string>

#include "core/Translator.h"
#include "fly/FLY_Camera.h"
#include "fly/FLY_FeedbackText.h"
#include "fly/FLY_PilotAssists.h"
#include "fly/FLY_CommandMenu.h"
#include "fly/FLY_RecordReplay.h"
#include "parts/T_Camera.h"
#include "parts/T_Radio.h"
#include "parts/T_Receiver.h"
#include "input/J2_CommandFeedback.h"
#include "scenario/Wind.h"
#include "views/V_ViewFly.h"
#include "../model/EnglishEnums.h"

bool OpenHelpAddress(const char* url);

namespace
{
using flytest::CFlyFixture;

class FlyCommands : public CFlyFixture
{
};

struct TCase
{
    const char* name;
    int command;
    std::function<void(CProcFly&)> before;   // may be empty
    int result;                               // -1: the command id
    std::function<bool(CProcFly&)> check;     // may be empty
};

TEST_F(FlyCommands, EachCommandHasItsEffect)
{
    CProcFly& fly = Enter();
    const TCase cases[] = {
        {"ids below 6 are not handled", 5, {}, 0, {}},
        {"manual reset mode", UC_MODEL_RESET_POSITION_MANUAL, {}, -1,
         [](CProcFly&) { return g_pConfigPropertySet->m_AutoResetMode == 0; }},
        {"time-machine reset mode", UC_MODEL_RESET_POSITION_TIME_MACHINE_AUTO, {}, -1,
         [](CProcFly&) { return g_pConfigPropertySet->m_AutoResetMode == 3; }},
        {"time x2 from 1", UC_MODEL_TIME_X2, [](CProcFly&) { g_TimeScale = 1.0f; }, -1,
         [](CProcFly&) { return g_TimeScale == 2.0f; }},
        {"time x2 stays at 8", UC_MODEL_TIME_X2, [](CProcFly&) { g_TimeScale = 8.0f; }, -1,
         [](CProcFly&) { return g_TimeScale == 8.0f; }},
        {"time /2 stays at 1/4", UC_MODEL_TIME_DIV2, [](CProcFly&) { g_TimeScale = 0.25f; }, -1,
         [](CProcFly&) { return g_TimeScale == 0.25f; }},
        {"time /2 from 4", UC_MODEL_TIME_DIV2, [](CProcFly&) { g_TimeScale = 4.0f; }, -1,
         [](CProcFly&) { return g_TimeScale == 2.0f; }},
        {"time normal", UC_MODEL_TIME_NORMAL, [](CProcFly&) { g_TimeScale = 0.5f; }, -1,
         [](CProcFly&) { return g_TimeScale == 1.0f; }},
        {"100 m up", UC_MODEL_SET_ALTITUDE_100M, {}, -1,
         [](CProcFly&) { return g_pEngineDynamic->GetRigidBody()->m_Position.z > 100.0f; }},
        {"follow camera", UC_CAMERA_MODE_FOLLOW, {}, -1,
         [](CProcFly&) { return g_pCameraMain->GetMode() == MODE_FOLLOW; }},
        {"pilot camera", UC_CAMERA_ZOOM_MANUAL, {}, -1,
         [](CProcFly&) { return g_pCameraMain->GetMode() == ZOOM_MANUAL; }},
        {"onboard camera", UC_CAMERA_MODE_RELATIVE, {}, -1,
         [](CProcFly&) { return g_pCameraMain->GetMode() == MODE_RELATIVE; }},
        {"free camera", UC_CAMERA_MODE_FREE, {}, -1, [](CProcFly&) { return g_pCameraMain->GetMode() == MODE_FREE; }},
        {"close-up follows and is shown", UC_CAMERA_CLOSEUP_MODE_FOLLOW, {}, -1,
         [](CProcFly& f) {
             CView* v = f.GetViewConfig().GetView(FV_CLOSEUP);
             return g_pCameraCloseUp->GetMode() == MODE_FOLLOW && (v->IsVisible() || v->IsShowPending());
         }},
        // A shown close-up view is maximised by its key first, then hidden.
        {"close-up window maximised", UC_VIEW_CLOSE_UP_WINDOW, {}, -1,
         [](CProcFly& f) { return f.GetViewConfig().GetView(FV_CLOSEUP)->IsMaximized(); }},
        {"close-up window hidden", UC_VIEW_CLOSE_UP_WINDOW, {}, -1,
         [](CProcFly& f) {
             CView* v = f.GetViewConfig().GetView(FV_CLOSEUP);
             return !v->IsVisible() && !v->IsShowPending();
         }},
        {"camera pages off on both cameras", UC_CAMERA_CONTROLS, {}, -1,
         [](CProcFly&) { return !g_pCameraMain->ArePagesShown() && !g_pCameraCloseUp->ArePagesShown(); }},
        {"strong wind", UC_AMBIENT_WIND_PRESET_STRONG, {}, -1, [](CProcFly&) { return g_pWind->GetPresetMatch() == 3; }},
        {"calm wind", UC_AMBIENT_WIND_PRESET_CALM, {}, -1, [](CProcFly&) { return g_pWind->GetPresetMatch() == 1; }},
        {"terrain roughness off", UC_TERRAIN_ROUGHNESS,
         [](CProcFly&) { g_pConfigPropertySet->m_bEnableTerrainRoughness = true; }, -1,
         [](CProcFly&) { return !g_pConfigPropertySet->m_bEnableTerrainRoughness; }},
        {"graphic enhancement", UC_VIEW_SHOW_MODEL_GR_ENHANCEMENT, [](CProcFly& f) { f.m_bGraphicEnhancement = false; },
         -1, [](CProcFly& f) { return f.m_bGraphicEnhancement && !f.m_bGraphicEnhancementAuto; }},
        {"single step refused while running", UC_APP_PAUSE_STEP, {}, -1,
         [](CProcFly& f) { return !f.IsSingleStepRequested(); }},
        {"trainer has no return to home", UC_MODEL_RTH, {}, UC_UNDEFINED,
         [](CProcFly&) { return g_pFeedbackText->CountShown() > 0; }},
        {"trainer has no retracts", UC_MODEL_LANDING_GEAR, {}, -1, {}},
        {"position hold counts up", UC_MODEL_POSITION_FREEZE, [](CProcFly&) { g_pEngineDynamic->m_nPositionHold = 0; },
         -1, [](CProcFly&) { return g_pEngineDynamic->m_nPositionHold == 1; }},
        // Targets that do not exist yet are refused (with a log line).
        {"the helicopter button opens the browser on helicopters", UC_APP_LOAD_MODEL_HELI, {}, -1,
         [](CProcFly& f) {
             CViewSelectModel* browser = f.GetViewConfig().GetSelectModelView();
             const bool shown = browser->IsShowPending() && browser->GetFilterMask() == 1;
             // Closed again: the modal browser would take the commands that follow.
             f.GetViewConfig().ShowView(browser, false);
             return shown && browser->GetFilterMask() == -1;
         }},
        {"plug-in refused", UC_PLUGIN_MENU_ITEM_0, {}, 0, {}},
        {"recording starts", UC_RECORDING_START, {}, -1, [](CProcFly& f) { return f.GetRecorderMode() == 1; }},
        {"recording stops and asks for its name", UC_RECORDING_STOP, {}, -1,
         [](CProcFly& f) {
             CView* end = f.GetViewConfig().GetView(FV_REC_END);
             return f.GetRecorderMode() == 2 && *f.GetRecorder()->GetLastFileName() &&
                    (end->IsVisible() || end->IsShowPending());
         }},
        {"time machine with nothing to go back to", UC_MODEL_RESET_POSITION_TIME_MACHINE,
         [](CProcFly& f) {
             // The name is not given: the end view closes and the model flies on.
             f.GetViewConfig().ShowView(f.GetViewConfig().GetView(FV_REC_END), false);
             f.Run();
             f.Run();
         },
         -1,
         [](CProcFly& f) { return !f.IsResetRunning(); }},
        {"wing leveller on", UC_MODEL_AUTOPILOT_AILERON, {}, -1,
         [](CProcFly& f) { return f.GetPilotAssists()->m_bAileron; }},
        {"altitude hold on at the current altitude", UC_MODEL_AUTOPILOT_ELEVATOR, {}, -1,
         [](CProcFly& f) {
             return f.GetPilotAssists()->m_bAltitude &&
                    std::fabs(f.GetPilotAssists()->m_Elevator.m_fTargetAltitude - g_pEngineDynamic->GetRigidBody()->m_Position.z) < 1.0f;
         }},
        {"assists off again", UC_MODEL_AUTOPILOT_AILERON, {}, -1,
         [](CProcFly& f) { return !f.GetPilotAssists()->m_bAileron; }},
        {"the model editor opens", UC_MODEL_EDITOR, {}, -1,
         [](CProcFly& f) {
             const bool editing = f.GetViewConfig().GetViewConfig() == VIEWCONFIG_EDIT_MODEL;
             // Back to flying for the commands that follow.
             f.GetViewConfig().ToggleModelEditor();
             return editing && f.GetViewConfig().GetViewConfig() == VIEWCONFIG_FLY;
         }},
        {"engines without a model", UC_MODEL_START_STOP_ENGINES, [](CProcFly& f) { f.FreeModel(); }, 0, {}},
        {"flaps without a model", UC_MODEL_FLAPS, {}, 0, {}},
        {"assists without a model", UC_MODEL_AUTOPILOT_ELEVATOR, {}, 0, {}},
        {"recording without a model", UC_RECORDING_START, {}, 0, {}},
        {"100 m without a model", UC_MODEL_SET_ALTITUDE_100M, {}, 0, {}},
    };
    for (const TCase& c : cases)
    {
        if (c.before)
            c.before(fly);
        const int expected = c.result == -1 ? c.command : c.result;
        EXPECT_EQ(Command(c.command), expected) << c.name;
        if (c.check)
        {
            EXPECT_TRUE(c.check(fly)) << c.name;
        }
        Frame();
    }
}

TEST_F(FlyCommands, TheEngineCommandArmsTheModelAndTheReleaseOfAKeyIsNotACommand)
{
    CProcFly& fly = Enter();
    (void)fly;
    EXPECT_EQ(Command(UC_MODEL_START_STOP_ENGINES), UC_MODEL_START_STOP_ENGINES);
    TKeyEvent release;
    release.Init(KEY_NO_KEY, KEYF_GOING_UP, 0.0f);
    release.SetCommand(UC_MODEL_RESET_POSITION, UCG_NONE);
    EXPECT_EQ(m_pFly->DeliverKeyEvent(release), 0);
}

// A switch the model lacks, or the retracts it has, are answered in words.
TEST_F(FlyCommands, ASwitchTheModelLacksOrTheGearSaysSoOnTheBoard)
{
    CTranslator texts;
    ASSERT_TRUE(texts.LoadFile(CTranslator::LANGUAGE_EN, "LANG_EN.txt", KORVANE_DATA_DIR));
    struct TRestore
    {
        CTranslator* saved = g_pTranslator;
        ~TRestore() { g_pTranslator = saved; }
    } restore;
    g_pTranslator = &texts;
    // On the board, or at the end of the command's own echo (a switch's new state).
    auto told = [](const std::string& text) {
        for (int i = 0; i < g_pFeedbackText->GetCount(); ++i)
            if (g_pFeedbackText->IsPosted(i) && std::string(g_pFeedbackText->GetText(i)).rfind(text, 0) == 0)
                return true;
        const std::string echo = GetLastCommandFeedback();
        return echo.size() >= text.size() && echo.compare(echo.size() - text.size(), text.size(), text) == 0;
    };
    const struct
    {
        const char* model;
        int command;
        const char* text;
    } cases[] = {
        {"Trainer40", UC_MODEL_RTH, "This model has no return to home"},
        {"Trainer40", UC_MODEL_PARACHUTE, "This model has no parachute"},
        {"Trainer40", UC_MODEL_ALT_HOLD, "This model has no altitude hold"},
        {"Trainer40", UC_MODEL_LIGHTS, "This model has no switchable lights"},
        {"Trainer40", UC_MODEL_COURSE_LOCK, "This model has no course lock"},
        {"Trainer40", UC_MODEL_FPV_CAMERA_STABILISER, "This model's camera has no stabiliser"},
        // The jet's wheels retract: its gear goes up, then down again.
        {"SportJet", UC_MODEL_LANDING_GEAR, " up"},
        {"SportJet", UC_MODEL_LANDING_GEAR, " down"},
    };
    CProcFly& fly = Enter("Trainer40");
    std::string loaded = "Trainer40";
    for (const auto& c : cases)
    {
        if (loaded != c.model)
        {
            ASSERT_TRUE(fly.LoadModel(c.model, true, false)) << c.model;
            loaded = c.model;
        }
        // The main loop's echo of a command that went through.
        if (const int result = Command(c.command))
        {
            CommandFeedbackSetCommand(result);
            CommandFeedbackShow();
        }
        Frame();
        EXPECT_TRUE(told(c.text)) << c.text << "; the echo: " << GetLastCommandFeedback();
    }
}

// With the function in the model, the course lock and the camera stabiliser toggle their key
// channels, which the receiver and the camera read.
TEST_F(FlyCommands, CourseLockAndCameraStabiliserToggleTheirChannels)
{
    modeltest::CEnglishEnums enums;
    ASSERT_TRUE(enums.Load());
    Enter("Quad450");
    CEngineDynamic& model = *g_pEngineDynamic;
    ASSERT_NE(model.m_pReceiver, nullptr);
    ASSERT_GT(model.m_nCameras, 0);
    model.m_pReceiver->m_Set.SetInt(CPropertySet_Receiver::ROW_CARE_FREE_AVAILABLE, 1);
    auto* camera = static_cast<CPartCamera*>(model.m_apCameras[0]);
    camera->m_Set.SetText(CPropertySet_Camera::ROW_TILT_STABILISER_MODE, "IDS_E_GSM_SWITCHABLE");
    camera->ApplyProperties();
    m_pFly->RefreshTopMenuModelEntries();
    ASSERT_NE(m_pFly->GetTopMenuBar()->FindItem(UC_MODEL_COURSE_LOCK), nullptr);
    EXPECT_TRUE(m_pFly->GetTopMenuBar()->FindItem(UC_MODEL_COURSE_LOCK)->enabled);

    // The lock starts off; the stabiliser switch starts on (its channel's rest value).
    auto stabilised = [&] { return camera->IsStabilised(0) || camera->IsStabilised(1) || camera->IsStabilised(2); };
    Frames(2);
    EXPECT_TRUE(stabilised());
    for (bool lock : {true, false})
    {
        EXPECT_EQ(Command(UC_MODEL_COURSE_LOCK), UC_MODEL_COURSE_LOCK);
        EXPECT_EQ(Command(UC_MODEL_FPV_CAMERA_STABILISER), UC_MODEL_FPV_CAMERA_STABILISER);
        Frames(2);
        EXPECT_EQ(model.m_pRadio->GetCourseLockSwitch() > 0.5f, lock);
        EXPECT_EQ(stabilised(), !lock);
    }
}

// Commands without an echo of their own tell the pilot on the board what they did; the
// instruments' entries name the panel that shows now.
TEST_F(FlyCommands, WindPresetsHelpAndTheInstrumentEntriesSayWhatTheyDid)
{
    CTranslator texts;
    ASSERT_TRUE(texts.LoadFile(CTranslator::LANGUAGE_EN, "LANG_EN.txt", KORVANE_DATA_DIR));
    // The commands' names in English, and as they were again afterwards.
    struct TRestore
    {
        CTranslator* saved = g_pTranslator;
        ~TRestore()
        {
            g_pTranslator = saved;
            InitUserCommandTable();
        }
    } restore;
    g_pTranslator = &texts;
    InitUserCommandTable();
    // A command as the main loop runs it, with its echo.
    auto run = [this](int command) {
        const int result = Command(command);
        if (result)
        {
            CommandFeedbackSetCommand(result);
            CommandFeedbackShow();
        }
        return result;
    };
    Enter();
    const struct
    {
        int command;
        const char* line;
    } winds[] = {
        {UC_AMBIENT_WIND_PRESET_CALM, "Calm: wind 0 m/s, gusts 0 %"},
        {UC_AMBIENT_WIND_PRESET_HEAVY, "Heavy wind: wind 8 m/s, gusts 60 %"},
        {UC_AMBIENT_WIND_PRESET_CROSS, "Cross wind: wind 5 m/s, gusts 30 %"},
    };
    for (const auto& w : winds)
    {
        EXPECT_EQ(run(w.command), w.command);
        EXPECT_GE(g_pFeedbackText->Find(w.line), 0) << w.line;
    }
    g_pConfigPropertySet->m_InternetHelpUrl = "/usr/bin/xterm";
    EXPECT_EQ(run(UC_HELP_HELP), 0);
    EXPECT_GE(g_pFeedbackText->Find("The help page could not be opened: /usr/bin/xterm"), 0);

    ASSERT_EQ(m_pFly->m_nInstrumentPanelMode, 2);
    run(UC_VIEW_INSTRUMENT_HIDE);
    EXPECT_STREQ(GetLastCommandFeedback(), "Instrument panel off");
    run(UC_VIEW_INSTRUMENT_HIDE);
    EXPECT_STREQ(GetLastCommandFeedback(), "Instrument panel: sticks and switches");
}

// The panel chosen with its key is the one the next start shows.
TEST_F(FlyCommands, TheChosenInstrumentPanelComesBackAtTheNextStart)
{
    Enter();
    ASSERT_EQ(m_pFly->m_nInstrumentPanelMode, 2);
    Command(UC_VIEW_INSTRUMENT_PANEL_NEXT);
    ASSERT_EQ(m_pFly->m_nInstrumentPanelMode, 3);
    // A lesson or the settings page setting the panel for a while is not the pilot's choice.
    m_pFly->SetInstrumentPanelMode(1);
    delete m_pFly;
    m_pFly = nullptr;
    Enter();
    EXPECT_EQ(m_pFly->m_nInstrumentPanelMode, 3);
    // Back to the first start's panel for the tests that follow.
    Command(UC_VIEW_INSTRUMENT_PANEL_NEXT);
    Command(UC_VIEW_INSTRUMENT_PANEL_NEXT);
    EXPECT_EQ(CProcFly::ChosenInstrumentPanelMode(), 2);
}

TEST_F(FlyCommands, HelpOpensOnlyWebAddresses)
{
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "http://a b", "", "ftp://x"})
        EXPECT_FALSE(OpenHelpAddress(bad)) << bad;
    // The help command opens the address of its setting: a web page by default, refused otherwise.
    Enter();
    EXPECT_EQ(std::string(g_pConfigPropertySet->m_InternetHelpUrl).rfind("https://", 0), 0u);
    g_pConfigPropertySet->m_InternetHelpUrl = "/usr/bin/xterm";
    testing::internal::CaptureStderr();
    EXPECT_EQ(Command(UC_HELP_HELP), 0);
    // A box that stays (not only the board's fading line) says where the manual is and why not.
    const std::string box = testing::internal::GetCapturedStderr();
    EXPECT_NE(box.find("The help address /usr/bin/xterm is not a web address"), std::string::npos) << box;
}
}  // namespace
