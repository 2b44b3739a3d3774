// The fly process without a window: what it loads on entry, the order of a frame's steps, the
// pause, freeze and single step, the start rows a reset cycles through, the hand-launch start
// of the glider and the missing-scenario fallbacks.
#include "FlyFixture.h"
#include "../common/TestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "core/Translator.h"
#include "fly/FLY_Camera.h"
#include "fly/FLY_FeedbackText.h"
#include "parts/T_EngineCommon.h"
#include "parts/T_HandLaunch.h"
#include "parts/T_JetEngine.h"
#include "parts/T_Camera.h"
#include "parts/T_Radio.h"
#include "dynamics/PartSet.h"
#include "scenario/Wind.h"
#include "views/V_ViewFly.h"
#include "../model/TestFunctionValues.h"

namespace
{
using flytest::CFlyFixture;
using testsupport::CLogCapture;
namespace fs = std::filesystem;

class FlyProcess : public CFlyFixture
{
};

TEST_F(FlyProcess, EnteringLoadsTheSelectedSiteAndModelAtTheFirstStartRow)
{
    CProcFly& fly = Enter();
    ASSERT_NE(g_pScenario, nullptr);
    ASSERT_NE(g_pEngineDynamic, nullptr);
    EXPECT_STREQ(g_pScenario->GetName(), "Island");
    EXPECT_STREQ(g_pEngineDynamic->GetModelName(), "Trainer40");
    EXPECT_EQ(g_pScenario->GetCurrentRow(), 0);
    EXPECT_EQ(fly.GetStartKind(), START_KIND_GROUND);
    // On the runway's first row, level, at rest, the wind and the message board made.
    const TVec3 start = g_pScenario->GetModelStartPosition();
    EXPECT_NEAR(Body().m_Position.x, start.x, 0.5f);
    EXPECT_NEAR(Body().m_Position.y, start.y, 0.5f);
    EXPECT_NE(g_pWind, nullptr);
    EXPECT_NE(g_pFeedbackText, nullptr);
    EXPECT_EQ(fly.GetViewConfig().GetViewConfig(), VIEWCONFIG_FLY);
    EXPECT_TRUE(fly.GetViewConfig().IsFocused(fly.GetMainView()));
    // Standing still for a second, it stays on its wheels.
    Frames(60);
    EXPECT_LT(Vec3Length(Body().m_Velocity), 0.5f);
    EXPECT_GT(g_pEngineDynamic->m_fHeightAboveTerrain, -0.05f);
}

TEST_F(FlyProcess, AFrameRunsItsStepsAndSectionsInTheirOrder)
{
    CProcFly& fly = Enter();
    std::vector<std::string> trace;
    fly.m_pStepTrace = &trace;
    Frame();
    const std::vector<std::string> expected = {
        "Network", "Path3D", "[Top Menu", "Top Menu]", "TopMenu", "Mouse Hide", "[Wind", "Wind]", "Wind",
        "Lesson PreModel", "[Birds", "Birds]", "Birds", "[Model", "Model]",
        "RecPlay", "[Instrument Panel", "Instrument Panel]", "InsPanel", "Lesson PostModel", "ModelPos", "Listener Pos",
        "Cam Update",
        "[Views", "Views]", "View Admin",
        "Misc Pause", "Auto Reset", "[Scenario", "Scenario]", "Scenario Run"};
    EXPECT_EQ(trace, expected);

    // Without a model the model step is skipped, the rest runs.
    fly.FreeModel();
    trace.clear();
    Frame();
    EXPECT_EQ(std::find(trace.begin(), trace.end(), "[Model"), trace.end());
    EXPECT_NE(std::find(trace.begin(), trace.end(), "[Views"), trace.end());
    // While frozen the model section is left out altogether.
    fly.LoadModel("Trainer40", true, false);
    fly.SetPause(true);
    trace.clear();
    Frame();
    EXPECT_EQ(std::find(trace.begin(), trace.end(), "RecPlay"), trace.end());
    fly.m_pStepTrace = nullptr;
}

TEST_F(FlyProcess, PauseHoldsTheModelAndASingleStepAdvancesItByOneFrame)
{
    CProcFly& fly = Enter();
    Frames(10);
    // Dropped from 20 m: it falls while running.
    TVec3 p = Body().m_Position;
    p.z += 20.0f;
    fly.MoveModelTo(p);
    Frame();
    EXPECT_EQ(Command(UC_APP_PAUSE), UC_APP_PAUSE);
    EXPECT_TRUE(fly.IsFrozen());
    EXPECT_TRUE(g_bSimulationPaused);
    const float z = Body().m_Position.z;
    Frames(30);
    EXPECT_EQ(Body().m_Position.z, z);
    // One step: the model moves, and stands still again afterwards.
    EXPECT_EQ(Command(UC_APP_PAUSE_STEP), UC_APP_PAUSE_STEP);
    Frame();
    const float stepped = Body().m_Position.z;
    EXPECT_LT(stepped, z);
    Frames(10);
    EXPECT_EQ(Body().m_Position.z, stepped);
    // The pause ends with the same command.
    EXPECT_EQ(Command(UC_APP_PAUSE), UC_APP_PAUSE);
    EXPECT_FALSE(fly.IsFrozen());
    Frames(10);
    EXPECT_LT(Body().m_Position.z, stepped);
    // A freeze request lasts only until the frame re-derives it.
    fly.SetFreezeRequest(true);
    EXPECT_TRUE(fly.IsFrozen());
    Frame();
    EXPECT_FALSE(fly.IsFrozen());
}

TEST_F(FlyProcess, ResetAtTheStartCyclesTheStartRowsAndAfterAFlightReturnsToTheSameOne)
{
    CProcFly& fly = Enter();
    const int rows = g_pScenario->GetStartRowCount();
    ASSERT_GE(rows, 2);
    for (int i = 1; i <= rows; ++i)
    {
        EXPECT_EQ(Command(UC_MODEL_RESET_POSITION), UC_MODEL_RESET_POSITION);
        Frame();
        EXPECT_EQ(g_pScenario->GetCurrentRow(), i % rows) << "reset " << i;
        const TVec3 start = g_pScenario->GetModelStartPosition();
        EXPECT_NEAR(Body().m_Position.x, start.x, 0.5f);
        EXPECT_NEAR(Body().m_Position.y, start.y, 0.5f);
        EXPECT_EQ(fly.GetStartKind(), START_KIND_GROUND);
    }
    // Moved away from the start, a reset brings it back to the same row.
    const int row = g_pScenario->GetCurrentRow();
    TVec3 p = Body().m_Position;
    p.x += 30.0f;
    p.z += 10.0f;
    fly.MoveModelTo(p);
    Frame();
    Command(UC_MODEL_RESET_POSITION);
    EXPECT_EQ(g_pScenario->GetCurrentRow(), row);
    EXPECT_NEAR(Body().m_Position.x, g_pScenario->GetModelStartPosition().x, 0.5f);
    EXPECT_EQ(Vec3Length(Body().m_Velocity), 0.0f);
    // The throttle of the keyboard goes back to idle.
    EXPECT_EQ(m_Axes.GetAxis(2).value, -1.0f);
}

TEST_F(FlyProcess, TheTimeMachineSwitchPutsTheModelBackOncePerMovement)
{
    CTestFunctionValues functions;
    g_pFunctionControlMapManager = functions.Manager();
    functions.SetFunctionValue(FN_TIME_MACHINE, -1.0f);
    CProcFly& fly = Enter();
    TVec3 p = Body().m_Position;
    p.z += 200.0f;
    fly.MoveModelTo(p);
    // 4 s of falling and diving: a snapshot every 0.25 s once it moves.
    std::vector<TVec3> path;
    for (int i = 0; i < 240; ++i)
    {
        Frame();
        path.push_back(Body().m_Position);
    }
    const TVec3 before = Body().m_Position;

    functions.SetFunctionValue(FN_TIME_MACHINE, 1.0f);
    Frames(30);
    // Back at a point of its own path about 3 s (12 snapshots) before the switch.
    size_t nearest = 0;
    for (size_t i = 0; i < path.size(); ++i)
        if (Vec3Length(path[i] - Body().m_Position) < Vec3Length(path[nearest] - Body().m_Position))
            nearest = i;
    EXPECT_LT(Vec3Length(path[nearest] - Body().m_Position), 1.0f);
    EXPECT_NEAR((double)(path.size() - nearest) / 60.0, 3.0, 0.5);
    EXPECT_GT(Body().m_Position.z, before.z + 10.0f);

    // Held on, the switch rewinds no further: the model flies on from there without a jump.
    TVec3 last = Body().m_Position;
    for (int i = 0; i < 120; ++i)
    {
        Frame();
        EXPECT_LT(Vec3Length(Body().m_Position - last), 2.0f) << "frame " << i;
        last = Body().m_Position;
    }
    delete m_pFly;
    m_pFly = nullptr;
    g_pFunctionControlMapManager = nullptr;
}

// The quadcopter with a second onboard camera (a copy of its own, under another name): the
// transmitter's camera-select channel picks the camera the fly view shows.
TEST_F(FlyProcess, TheCameraSelectChannelPicksTheOnboardCamera)
{
    std::ifstream in(fs::path(KORVANE_DATA_DIR) / "Quad450.MDL", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t begin = text.find(".CAMERA CAMERA");
    const size_t end = text.find(".SPEED_CONTROLLER", begin);
    ASSERT_NE(begin, std::string::npos);
    std::string second = text.substr(begin, end - begin);
    second.replace(0, 14, ".CAMERA CAMERA2");
    const std::string models = (m_Dir / "models").string();
    fs::create_directories(models);
    std::ofstream(fs::path(models) / "TwoCams.MDL", std::ios::binary) << text.substr(0, end) << second << text.substr(end);
    g_DirTable[DIR_MODEL] = models.c_str();

    CTestFunctionValues functions;
    g_pFunctionControlMapManager = functions.Manager();
    functions.SetFunctionValue(FN_CAM_SELECT, -1.0f);
    Enter("TwoCams");
    ASSERT_EQ(g_pEngineDynamic->m_nCameras, 2);
    Frames(2);
    EXPECT_EQ(g_pCameraMain->GetFpvCameraIndex(), 0);
    // Centre picks the second camera; up would pick a third, which this model lacks.
    const struct
    {
        float value;
        int camera;
    } steps[] = {{0.0f, 1}, {1.0f, 1}, {-1.0f, 0}, {1.0f, 1}};
    for (const auto& step : steps)
    {
        functions.SetFunctionValue(FN_CAM_SELECT, step.value);
        Frames(2);
        EXPECT_EQ(g_pCameraMain->GetFpvCameraIndex(), step.camera) << step.value;
        EXPECT_TRUE(static_cast<CPartCamera*>(g_pEngineDynamic->m_apCameras[step.camera])->m_bSelected);
    }
    delete m_pFly;
    m_pFly = nullptr;
    g_pFunctionControlMapManager = nullptr;
}

TEST_F(FlyProcess, TheGliderStartsInThePilotsHandAndFliesAwayWhenThrown)
{
    m_Config.m_AutoResetMode = AUTO_RESET_MANUAL;
    CProcFly& fly = Enter("Glider");
    ASSERT_NE(g_pEngineDynamic, nullptr);
    EXPECT_STREQ(g_pEngineDynamic->GetModelName(), "Glider");
    EXPECT_EQ(fly.GetStartKind(), START_KIND_HAND_LAUNCH);
    ASSERT_NE(fly.GetHandLaunch(), nullptr);
    EXPECT_EQ(fly.GetHandLaunch()->m_nState, HL_HOLDING);
    // Held at the pilot's hand: near the pilot, above the ground.
    Frames(30);
    const TVec3 pilot = g_pScenario->GetPilotPosition();
    // The pilot's eye sees it about level a few steps away, not steeply up at its belly: held at
    // the hand of a thrower standing on the ground beside the pilot.
    {
        const TVec3 look = Body().m_Position - g_pCameraMain->GetEyePos();
        const float across = std::hypot(look.x, look.y);
        EXPECT_LT(std::fabs(std::atan2(look.z, across)) * RAD_TO_DEG, 20.0f);
        EXPECT_GT(across, 1.5f);
        EXPECT_LT(g_pEngineDynamic->m_fHeightAboveTerrain, 2.5f);
    }
    TVec3 d = Body().m_Position - pilot;
    d.z = 0.0f;
    EXPECT_LT(Vec3Length(d), 5.0f);
    EXPECT_GT(g_pEngineDynamic->m_fHeightAboveTerrain, 1.0f);

    EXPECT_EQ(Command(UC_MODEL_HAND_LAUNCH), UC_MODEL_HAND_LAUNCH);
    EXPECT_EQ(fly.GetHandLaunch()->m_nState, HL_THROWING);
    // Hands off the sticks it glides out over the field.
    float farthest = 0.0f;
    for (int i = 0; i < 60 * 4; ++i)
    {
        Frame();
        TVec3 away = Body().m_Position - pilot;
        away.z = 0.0f;
        farthest = std::max(farthest, Vec3Length(away));
    }
    EXPECT_GT(farthest, 20.0f);
    d = Body().m_Position - pilot;
    d.z = 0.0f;
    EXPECT_GT(Vec3Length(d), 20.0f) << "thrown and gliding away";
    // A reset after the flight puts it back in the hand at the same row.
    const int row = g_pScenario->GetCurrentRow();
    Command(UC_MODEL_RESET_POSITION);
    Frames(2);
    EXPECT_EQ(g_pScenario->GetCurrentRow(), row);
    EXPECT_EQ(fly.GetHandLaunch()->m_nState, HL_HOLDING);
    EXPECT_EQ(fly.GetStartKind(), START_KIND_HAND_LAUNCH);
}

TEST_F(FlyProcess, EveryShippedModelStandsStillOnEveryStartRow)
{
    CProcFly& fly = Enter();
    const int rows = g_pScenario->GetConfig().m_nStartRows;
    ASSERT_GE(rows, 3);
    for (const char* model : {"Trainer40", "ParkFlyer", "SportJet", "Heli50", "Quad450"})
    for (int row = 0; row < rows; ++row)
    {
        SCOPED_TRACE(testing::Message() << model << " on row " << row + 1);
        ASSERT_TRUE(fly.LoadModel(model, true, false)) << model;
        ASSERT_EQ(fly.GetStartKind(), START_KIND_GROUND) << model;
        Command(UC_MODEL_PREDEF_RESET_POSITION_1 + row);
        ASSERT_EQ(g_pScenario->GetCurrentRow(), row);
        Frame();
        const float placed = Body().m_Position.z - g_pEngineDynamic->m_fTerrainHeight;
        // Put down as it stands, it settles without a jolt: a model put down level on a tail
        // wheel, or with its wheels in the ground, is thrown up and pitched by its springs.
        float rise = Body().m_Velocity.z, turn = Vec3Length(Body().m_AngularVelocity);
        for (int i = 0; i < 89; ++i)
        {
            Frame();
            rise = std::max(rise, Body().m_Velocity.z);
            turn = std::max(turn, Vec3Length(Body().m_AngularVelocity));
        }
        EXPECT_LT(rise, 0.3f) << model << " m/s up";
        EXPECT_LT(turn, 1.5f) << model << " rad/s";
        const float ground = g_pEngineDynamic->m_fTerrainHeight;
        float lowest = 1e9f;
        for (int i = 0; i < 60; ++i)
        {
            Frame();
            lowest = std::min(lowest, Body().m_Position.z - ground);
        }
        // Put down on its wheels or skids, not into the ground: a model started low climbs out
        // of it for seconds, and a helicopter's tail rotor grazing the ground meanwhile is a
        // blade strike that crashes it on its start row.
        EXPECT_NEAR(placed, Body().m_Position.z - ground, 0.05f) << model;
        EXPECT_EQ(g_pEngineDynamic->m_fDamageTotal, 0.0f) << model;
        // Resting on its wheels or skids: not sunk into the ground, not bouncing.
        EXPECT_GT(lowest, 0.0f) << model;
        EXPECT_LT(Vec3Length(Body().m_Velocity), 0.3f) << model;
        EXPECT_LT(g_pEngineDynamic->m_fHAT_Grounded, 0.3f) << model;
        EXPECT_GT(g_pEngineDynamic->m_nContacts, 0) << model;
    }
}

// "Altitude 100 m" from the model standing on its start row: 100 m up, flying level with its
// power plant armed and running (the throttle stays where the pilot holds it, here at idle). An
// aeroplane flies at the speed its trim holds, each at that of its kind, and hands off keeps
// its height within a few metres over the first 3 s (the trainer, started a little faster than
// its glide at idle, zooms up to about 5 m); a rotorcraft starts level at rest.
TEST_F(FlyProcess, AltitudeHundredMetresStartsTheModelFlyingLevel)
{
    struct TCase
    {
        const char* model;
        float speedMin, speedMax;  // m/s; 0: a rotorcraft
        int powerPlants;
    } cases[] = {
        {"Trainer40", 14.0f, 22.0f, 1}, {"ParkFlyer", 8.0f, 13.0f, 1}, {"SportJet", 30.0f, 45.0f, 1},
        {"Glider", 7.5f, 10.0f, 0},     {"Heli50", 0.0f, 0.0f, 1},     {"Quad450", 0.0f, 0.0f, 4},
    };
    CProcFly& fly = Enter();
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.model);
        ASSERT_TRUE(fly.LoadModel(c.model, true, false));
        Frames(30);
        const float ground = Body().m_Position.z;
        Command(UC_MODEL_SET_ALTITUDE_100M);
        EXPECT_NEAR(Body().m_Position.z - ground, 100.0f, 0.01f);
        EXPECT_NEAR(Body().m_Velocity.z, 0.0f, 1e-4f);
        EXPECT_NEAR(Body().m_Attitude.z, 0.0f, 1e-4f);
        const float speed = Vec3Length(Body().m_Velocity);
        EXPECT_GE(speed, c.speedMin);
        EXPECT_LE(speed, c.speedMax);
        ASSERT_EQ(g_pEngineDynamic->m_nPowerPlants, c.powerPlants);
        for (int i = 0; i < g_pEngineDynamic->m_nPowerPlants; ++i)
            EXPECT_EQ(g_pEngineDynamic->m_apPowerPlants[i]->GetStatus(), ENG_READY_STARTED);
        if (c.speedMax == 0.0f)
        {
            EXPECT_NEAR(Body().m_Attitude.y, 0.0f, 1e-4f);
            continue;
        }
        float low = 1e9f, high = -1e9f;
        for (int i = 0; i < 3 * 60; ++i)
        {
            Frame();
            low = std::min(low, Body().m_Position.z - ground);
            high = std::max(high, Body().m_Position.z - ground);
        }
        EXPECT_GT(low, 96.0f);
        EXPECT_LT(high, 106.0f);
        EXPECT_EQ(g_pEngineDynamic->m_fDamageTotal, 0.0f);
    }
}

// A turbine put into the air runs at once where its throttle stands, not from its start-up.
TEST_F(FlyProcess, AltitudeHundredMetresFindsTheTurbineSpooledToItsThrottle)
{
    CProcFly& fly = Enter();
    ASSERT_TRUE(fly.LoadModel("SportJet", true, false));
    CPartRadio* radio = g_pEngineDynamic->m_pRadio;
    ASSERT_NE(radio, nullptr);
    auto holdHalfThrottle = [&] {
        radio->SetChannelOverride(RCH_THR, 0.0f);
        radio->SetStageInput(RST_KEY, RCH_THR + 1, 0.0f);
    };
    for (int i = 0; i < 30; ++i)
    {
        holdHalfThrottle();
        Frame();
    }
    Command(UC_MODEL_SET_ALTITUDE_100M);
    auto* jet = static_cast<CPartJetEngine*>(g_pEngineDynamic->GetPartSet()->FindPartOfType(PART_JET_ENGINE, nullptr));
    ASSERT_NE(jet, nullptr);
    EXPECT_EQ(jet->GetStatus(), ENG_READY_STARTED);
    EXPECT_NEAR(jet->GetThrottle(), 0.5f, 0.05f);
    EXPECT_NEAR(jet->GetSpool(), jet->GetThrottle(), 1e-4f);
    holdHalfThrottle();
    Frame();
    // Half spool gives 15 % of the range above idle; a turbine still starting gives idle at most.
    EXPECT_GT(jet->GetThrust(), 3.0f * jet->m_Set.GetFloat(CPropertySet_JetEngine::ROW_THRUST_IDLE));
}

TEST_F(FlyProcess, AMissingScenarioFallsBackToTheIslandAndWithNoneTheProgramIsAskedToFail)
{
    static int s_exitCode;
    s_exitCode = -1;
    TFlyAppHooks hooks;
    hooks.requestExit = [](int code) { s_exitCode = code; };
    SetFlyAppHooks(hooks);
    m_Config.m_SelectedScenario = "NoSuchPlace";
    CProcFly& fly = Enter();
    ASSERT_NE(g_pScenario, nullptr);
    EXPECT_STREQ(g_pScenario->GetName(), "Island");
    EXPECT_EQ(s_exitCode, -1);
    // A later missing name keeps the loaded one.
    EXPECT_FALSE(fly.LoadScenario("AlsoMissing", true));
    EXPECT_STREQ(g_pScenario->GetName(), "Island");

    // With no site at all the run is asked to end with a failure code.
    fly.CloseScenario();
    g_DirTable[DIR_CONFIG] = m_Out.c_str();
    EXPECT_FALSE(fly.LoadScenario("Island", true));
    EXPECT_EQ(g_pScenario, nullptr);
    EXPECT_EQ(s_exitCode, 1);
    SetFlyAppHooks(TFlyAppHooks());
}

// Saving writes the model into the output folder under its new name and says so on the board.
TEST_F(FlyProcess, SavingTheModelWritesItsFileAndSaysSoOnTheBoard)
{
    CProcFly& fly = Enter();
    CTranslator english;
    ASSERT_TRUE(english.LoadFile(CTranslator::LANGUAGE_EN, "LANG_EN.txt", KORVANE_DATA_DIR));
    CTranslator* const saved = g_pTranslator;
    g_pTranslator = &english;
    CLogCapture log;
    EXPECT_TRUE(fly.SaveModel("MyTrainer"));
    g_pTranslator = saved;
    EXPECT_TRUE(fs::exists(m_Dir / "MyTrainer.MDL"));
    EXPECT_STREQ(g_pEngineDynamic->GetModelName(), "MyTrainer");
    EXPECT_GE(g_pFeedbackText->Find("Model MyTrainer has been saved"), 0);
    EXPECT_FALSE(log.Has("IDS_MODEL_HAS_BEEN_SAVED"));
}

TEST_F(FlyProcess, ModelNamesThatLeaveTheModelFolderAreRefusedAndTheTrainerIsTheFallback)
{
    CProcFly& fly = Enter();
    for (const char* name : {"../Trainer40", "/etc/passwd", "a\\b", ""})
    {
        EXPECT_FALSE(fly.CreateModel(name)) << name;
        EXPECT_FALSE(fly.SaveModel(name)) << name;
    }
    // A name that does not exist falls back to the trainer.
    EXPECT_TRUE(fly.LoadModel("NoSuchModel", true, false));
    ASSERT_NE(g_pEngineDynamic, nullptr);
    EXPECT_STREQ(g_pEngineDynamic->GetModelName(), "Trainer40");
}
}  // namespace
