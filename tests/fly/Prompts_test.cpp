// The fly screen's situation prompts on the message board: the hand-launch prompt naming the key
// bound to the throw, the automatic hand launch counting 3, 2, 1 and asking for the throw once,
// the reset prompts of a crashed model and of a model in water, the models and modes that
// never see a hand-launch prompt, the lines naming the keys that fly each kind of model, and the
// control-keys window of the keyboard and mouse maps.
#include "FlyFixture.h"
#include "../model/EnglishEnums.h"

#include "core/Config.h"
#include "core/ConfigSet.h"
#include "core/Translator.h"
#include "dynamics/PartSet.h"
#include "parts/T_EngineCommon.h"
#include "fly/FLY_FeedbackText.h"
#include "fly/FLY_GameMode.h"
#include "fly/FLY_Prompts.h"
#include "input/J2_FunctionControlMap.h"
#include "input/J2_KeyDefList.h"
#include "parts/T_HandLaunch.h"
#include "parts/T_ModelInfo.h"
#include "parts/T_Radio.h"
#include "platform/Plat_KeyCodes.h"
#include "fly/FLY_Camera.h"
#include "ui/U_Slider.h"
#include "views/V_ViewFly.h"
#include "views/V_ViewInfo.h"

#include <memory>

namespace
{
class FlyPrompts : public flytest::CFlyFixture
{
protected:
    void SetUp() override
    {
        CFlyFixture::SetUp();
        // The key definitions of a first start (the configuration's own set is replaced by
        // the fixture's again).
        m_pKeys = new CConfig;
        g_pConfig = m_pKeys;
        J2_InstallConfigKeyHooks();
        m_pKeys->Init1();
        m_pKeys->Init2();
        g_pConfigPropertySet = &m_Config;
        g_pFlyPrompts = &m_Prompts;
    }
    void TearDown() override
    {
        g_pFunctionControlMapManager = nullptr;
        m_pMaps.reset();
        m_pEnglish.reset();
        g_pFlyPrompts = nullptr;
        g_pGameMode = nullptr;
        g_bModelInWater = 0;
        CFlyFixture::TearDown();
        delete m_pKeys;
        g_pConfig = nullptr;
    }

    // A frame of the fly screen, then the prompts as the main object runs them.
    void PromptFrame(float dt = 1.0f / 60.0f)
    {
        Frame(dt);
        m_Prompts.Run();
    }
    // The prompt posted on the board (shown, or waiting out its half-second delay), "" for none.
    std::string Shown(int handle) const
    {
        return g_pFeedbackText && g_pFeedbackText->IsPosted(handle) ? g_pFeedbackText->GetText(handle) : "";
    }
    static int QueuedLaunches()
    {
        int n = 0;
        for (int i = 0; i < CKeyEventQueue::SLOTS; ++i)
        {
            const TKeyEvent& ev = GetKeyEventQueue().GetSlot(i);
            n += ev.inUse && ev.command == UC_MODEL_HAND_LAUNCH;
        }
        return n;
    }
    // The park flyer held in the pilot's hand, its motor armed.
    CProcFly& ParkFlyerInHand()
    {
        CProcFly& fly = Enter("ParkFlyer");
        fly.SetStartKind(START_KIND_HAND_LAUNCH);
        fly.ResetModel();
        PromptFrame();
        if (g_pEngineDynamic->m_pModelInfo->GetArmStateCommon() != ARMST_COMMON_ARMED_RUNNING)
            g_pEngineDynamic->m_pModelInfo->ArmByLesson();
        return fly;
    }
    void SetThrottle(float v) { g_pEngineDynamic->m_pRadio->m_aafStages[RST_KEY][RCH_THR] = v; }
    // The English texts (the model kinds, the keys' names) and the keyboard's map flying; `first`
    // (handed over) stands in the list of maps before the mouse's and the keyboard's.
    bool FlyWithKeys(CFunctionControlMap* first = nullptr)
    {
        m_pMaps = std::make_unique<CFunctionControlMapManager>();
        if (first)
            m_pMaps->AppendMap(first);
        m_pMaps->SelectMap("Keys");
        g_pFunctionControlMapManager = m_pMaps.get();
        m_pEnglish = std::make_unique<modeltest::CEnglishEnums>();
        return m_pEnglish->Load();
    }
    // The fly screen's window naming the keys, and whether it is shown or waits to be.
    CViewInfo* KeysWindow() const
    {
        return static_cast<CViewInfo*>(m_pFly->GetViewConfig().GetView(FV_INFO_CONTROL_KEYS));
    }
    bool KeysWindowShown() const { return KeysWindow()->IsVisible() || KeysWindow()->IsShowPending(); }

    CConfig* m_pKeys = nullptr;
    CFlyPrompts m_Prompts;
    std::unique_ptr<modeltest::CEnglishEnums> m_pEnglish;
    std::unique_ptr<CFunctionControlMapManager> m_pMaps;
};

// While the keys fly, the board names them as the model's kind needs: a helicopter's throttle
// keys move its collective and its arrows fly a self-levelling cyclic; a glider has no throttle and
// nothing to start: it is thrown instead.
TEST_F(FlyPrompts, TheKeysLinesNameWhatEachKindOfModelIsFlownAndStartedWith)
{
    ASSERT_TRUE(FlyWithKeys());
    const struct
    {
        const char* model;
        const char* sticks;
        const char* start;
    } kinds[] = {
        {"Trainer40", "Throttle Q/A, elevator Up/Down, ailerons Left/Right, rudder Z/X", "Start or arm 5, reset Space"},
        {"Heli50", "Collective Q/A, cyclic Up/Down/Left/Right (self-levelling), tail Z/X", "Start or arm 5, reset Space"},
        {"Quad450", "Throttle Q/A, elevator Up/Down, ailerons Left/Right, rudder Z/X", "Start or arm 5, reset Space"},
        {"Glider", "Elevator Up/Down, ailerons Left/Right, rudder Z/X", "Throw CTRL+Space, reset Space"},
    };
    for (const auto& k : kinds)
    {
        SCOPED_TRACE(k.model);
        // A fresh start of the fly screen with each model, and prompts of its own.
        delete m_pFly;
        m_pFly = nullptr;
        Enter(k.model);
        CFlyPrompts prompts;
        Frame();
        prompts.Run();
        EXPECT_EQ(Shown(prompts.m_anKeysPrompt[0]), "The keys fly the model");
        EXPECT_EQ(Shown(prompts.m_anKeysPrompt[1]), k.sticks);
        EXPECT_EQ(Shown(prompts.m_anKeysPrompt[2]), k.start);
    }
}

// The lines naming the keys stand in the middle of the view: once the keys have flown the model
// off the ground they go at once, and a site loaded later does not bring them back.
TEST_F(FlyPrompts, TheKeysLinesGoOnceTheModelFliesAndStayOffAfterASiteLoad)
{
    ASSERT_TRUE(FlyWithKeys());
    CProcFly& fly = Enter("Trainer40");
    PromptFrame();
    ASSERT_EQ(Shown(m_Prompts.m_anKeysPrompt[0]), "The keys fly the model");
    // Rolling on the ground is not flying yet.
    PromptFrame();
    EXPECT_EQ(Shown(m_Prompts.m_anKeysPrompt[2]), "Start or arm 5, reset Space");
    fly.StartInTheAir(20.0f);
    PromptFrame();
    for (int handle : m_Prompts.m_anKeysPrompt)
        EXPECT_EQ(handle, -1);
    // A site load puts the model back on the ground, with the keys still flying it.
    ASSERT_TRUE(fly.LoadScenario("Island", true));
    for (int i = 0; i < 5; ++i)
        PromptFrame();
    for (int handle : m_Prompts.m_anKeysPrompt)
        EXPECT_EQ(handle, -1);
}

TEST_F(FlyPrompts, TheGliderInTheHandAsksForTheThrowWithTheKeyBoundNow)
{
    Enter("Glider");
    PromptFrame();
    ASSERT_TRUE(CFlyPrompts::IsModelWaitingInHand());
    const std::string key = J2_GetKeyDefList(m_pKeys)->GetKeyText(UC_MODEL_HAND_LAUNCH);
    ASSERT_FALSE(key.empty());
    EXPECT_EQ(Shown(m_Prompts.m_nHandLaunchPrompt), "Press " + key + " to throw the model");
    // Bound to another key, the prompt names that one.
    ASSERT_TRUE(J2_GetKeyDefList(m_pKeys)->FindByCommand(UC_MODEL_HAND_LAUNCH)->SetKeyText("CTRL+H"));
    PromptFrame();
    EXPECT_EQ(Shown(m_Prompts.m_nHandLaunchPrompt), "Press CTRL+H to throw the model");
    // Thrown, the prompt goes.
    ASSERT_EQ(Command(UC_MODEL_HAND_LAUNCH), UC_MODEL_HAND_LAUNCH);
    PromptFrame();
    EXPECT_EQ(m_Prompts.m_nHandLaunchPrompt, -1);
}

TEST_F(FlyPrompts, ModelsWithoutAHandLaunchAndTheGameModeShowNoHandLaunchPrompt)
{
    // The trainer has no hand-launch speed: even set to start by hand it is never held.
    CProcFly& fly = Enter("Trainer40");
    fly.SetStartKind(START_KIND_HAND_LAUNCH);
    PromptFrame();
    EXPECT_FALSE(CFlyPrompts::IsModelWaitingInHand());
    EXPECT_EQ(m_Prompts.m_nHandLaunchPrompt, -1);
    EXPECT_EQ(m_Prompts.m_nCountdownPrompt, -1);

    fly.LoadModel("Glider", false, true);
    CGameMode game;
    game.m_bActive = true;
    g_pGameMode = &game;
    PromptFrame();
    EXPECT_EQ(m_Prompts.m_nHandLaunchPrompt, -1);
    g_pGameMode = nullptr;
    PromptFrame();
    EXPECT_NE(m_Prompts.m_nHandLaunchPrompt, -1);
}

TEST_F(FlyPrompts, AnArmedModelWithTheThrottleOpenCountsDownAndIsThrownOnce)
{
    ParkFlyerInHand();
    SetThrottle(-1.0f);
    m_Prompts.Run();
    ASSERT_NE(m_Prompts.m_nHandLaunchPrompt, -1);
    ASSERT_EQ(m_Prompts.m_nCountdownPrompt, -1);
    // Throttle open: the countdown replaces the prompt and counts 3, 2, 1 on the prompts' own
    // clock (the fly screen does not run here, so the launch stays in the queue).
    SetThrottle(0.2f);
    std::vector<std::string> seen;
    for (int i = 0; i < 5 * 60; ++i)
    {
        m_Time.Advance(1.0f / 60.0f);
        m_Prompts.Run();
        const std::string text = Shown(m_Prompts.m_nCountdownPrompt);
        if (!text.empty() && (seen.empty() || seen.back() != text))
            seen.push_back(text);
        EXPECT_EQ(m_Prompts.m_nHandLaunchPrompt, -1);
        if (i == 3 * 60 - 2)
        {
            EXPECT_EQ(QueuedLaunches(), 0);
        }
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Hand launch in 3 s", "Hand launch in 2 s", "Hand launch in 1 s"}));
    // Asked for once, although the model waited in the hand for two more seconds.
    EXPECT_EQ(QueuedLaunches(), 1);
    // The fly screen takes the command: the model leaves the hand and the countdown goes.
    PromptFrame();
    EXPECT_EQ(g_pProcFly->GetHandLaunch()->m_nState, HL_THROWING);
    EXPECT_EQ(m_Prompts.m_nCountdownPrompt, -1);
    EXPECT_EQ(QueuedLaunches(), 0);
}

TEST_F(FlyPrompts, ClosingTheThrottleStopsTheCountdownAndTheNextOneStartsAtThree)
{
    ParkFlyerInHand();
    SetThrottle(0.5f);
    for (int i = 0; i < 90; ++i)
    {
        m_Time.Advance(1.0f / 60.0f);
        m_Prompts.Run();
    }
    ASSERT_EQ(Shown(m_Prompts.m_nCountdownPrompt), "Hand launch in 2 s");
    SetThrottle(-1.0f);
    m_Prompts.Run();
    EXPECT_EQ(m_Prompts.m_nCountdownPrompt, -1);
    EXPECT_NE(Shown(m_Prompts.m_nHandLaunchPrompt), "");
    SetThrottle(0.5f);
    m_Time.Advance(0.1f);
    m_Prompts.Run();
    EXPECT_EQ(Shown(m_Prompts.m_nCountdownPrompt), "Hand launch in 3 s");
    EXPECT_EQ(QueuedLaunches(), 0);
}

TEST_F(FlyPrompts, ACrashedModelAndAModelInWaterAskForTheResetKeys)
{
    Enter("Trainer40");
    PromptFrame();
    EXPECT_EQ(m_Prompts.m_nResetPrompt, -1);
    const std::string reset = J2_GetKeyDefList(m_pKeys)->GetKeyText(UC_MODEL_RESET_POSITION);
    const std::string upright = J2_GetKeyDefList(m_pKeys)->GetKeyText(UC_MODEL_RESET_POSITION_UPRIGHT);
    // With the reset left to the pilot the prompt asks for the keys; with an automatic reset
    // chosen it says the program resets the model, and names the key that does it at once.
    ASSERT_NE(g_pConfigPropertySet, nullptr);
    const int mode = g_pConfigPropertySet->m_AutoResetMode;
    g_pConfigPropertySet->m_AutoResetMode = AUTO_RESET_TIME_MACHINE_AUTO;
    g_pEngineDynamic->m_bCrashCounted = 1;
    m_Prompts.Run();
    EXPECT_EQ(Shown(m_Prompts.m_nResetPrompt), "Crashed! The model is reset by itself, or press " + reset);
    g_pEngineDynamic->m_bCrashCounted = 0;
    m_Prompts.Run();
    m_Prompts.ReleaseResetPrompts();
    g_pConfigPropertySet->m_AutoResetMode = AUTO_RESET_MANUAL;
    g_pEngineDynamic->m_bCrashCounted = 1;
    m_Prompts.Run();
    EXPECT_EQ(Shown(m_Prompts.m_nResetPrompt),
              "Crashed! Press " + reset + " to reset the model, or " + upright + " to put it upright");
    g_pConfigPropertySet->m_AutoResetMode = mode;
    g_bModelInWater = 1;
    m_Prompts.Run();
    EXPECT_NE(Shown(m_Prompts.m_nInWaterPrompt).find("in the water. Press " + reset), std::string::npos);
    // The reset takes the crash prompt off; the in-water prompt goes when the model is out.
    g_pEngineDynamic->m_bCrashCounted = 0;
    g_pProcFly->ResetModel();
    EXPECT_EQ(m_Prompts.m_nResetPrompt, -1);
    EXPECT_NE(m_Prompts.m_nInWaterPrompt, -1);
    g_bModelInWater = 0;
    m_Prompts.Run();
    EXPECT_EQ(m_Prompts.m_nInWaterPrompt, -1);
}
// The keyboard and the mouse maps open a window at the bottom right naming the keys they fly
// with, until the pilot's first key; a transmitter's map closes it. During the site's intro
// flight it waits, and comes when the pilot takes over.
TEST_F(FlyPrompts, TheControlKeysWindowNamesTheKeysOfTheKeyboardOrTheMouse)
{
    CFunctionControlMap* transmitter = new CFunctionControlMap;
    transmitter->MAP_NAME = "FS-i6S";
    ASSERT_TRUE(FlyWithKeys(transmitter));
    m_Config.m_bSkipScenarioIntro = false;
    CProcFly& fly = Enter("Trainer40");
    CViewInfo* info = KeysWindow();
    ASSERT_NE(info, nullptr);
    Frame();
    ASSERT_TRUE(g_pCameraMain->IsPathPlaying());
    EXPECT_FALSE(KeysWindowShown()) << "not over the intro flight";
    TKeyEvent esc;
    esc.Init(DIK_ESCAPE, KEYF_PRESS, 1.0f);
    fly.DeliverKeyEvent(esc);   // the intro ends: the pilot's turn
    Frame();
    EXPECT_TRUE(KeysWindowShown());
    EXPECT_STREQ(info->GetTitle(), "Flying with the keyboard");
    const std::string keys = info->GetLabel()->GetLabelText();
    EXPECT_NE(keys.find("Throttle up Q, down A\nElevator Up / Down\nAilerons Left / Right\n"
                        "Rudder Z / X\nStart the engine 5\nBack to the start Space"),
              std::string::npos)
        << keys;
    EXPECT_TRUE(fly.GetViewConfig().IsFocused(fly.GetMainView())) << "the flight keeps the keys";
    // The first key the pilot flies with closes it.
    TKeyEvent q;
    q.Init(DIK_Q, KEYF_PRESS, 1.0f);
    fly.DeliverKeyEvent(q);
    Frame();
    EXPECT_FALSE(KeysWindowShown()) << "read: the pilot flies";

    // The controls list: the transmitter's map first, then Mouse, then Keys.
    GetKeyEventQueue().PushCommand(UC_APP_CONTROLLER_MENU_ITEM_0 + 1, KEYF_PRESS);
    Frame();
    ASSERT_STREQ(m_pMaps->GetActiveMapName(), "Mouse");
    EXPECT_TRUE(KeysWindowShown());
    EXPECT_STREQ(info->GetTitle(), "Flying with the mouse");
    EXPECT_EQ(std::string(info->GetLabel()->GetLabelText()).find("The mouse moves the ailerons and the elevator\nThrottle up Q"), 0u);
    // The transmitter chosen but not plugged in (a first start's default): the keys fly, and the
    // window names them.
    GetKeyEventQueue().PushCommand(UC_APP_CONTROLLER_MENU_ITEM_0, KEYF_PRESS);
    Frame();
    ASSERT_STREQ(m_pMaps->GetActiveMapName(), "FS-i6S");
    EXPECT_TRUE(KeysWindowShown());
    EXPECT_STREQ(info->GetTitle(), "Flying with the keyboard");
}

// The window names the keys the model flown needs, and follows the pilot's choice of model: no
// throttle and nothing to start on a glider (its throw instead), the collective and the tail
// on a helicopter, an engine to start or motors to arm, the radio's flight modes by their names
// (a helicopter's throttle hold on its own line), the brakes, retracts and flaps where the model
// has them. Only a key pressed
// on the flight closes it.
TEST_F(FlyPrompts, TheControlKeysWindowNamesTheKeysTheModelNeeds)
{
    ASSERT_TRUE(FlyWithKeys());
    CProcFly& fly = Enter("Trainer40");
    CViewInfo* info = KeysWindow();
    ASSERT_NE(info, nullptr);
    Frame();
    const std::string footer = "\nBack to the start Space\nThe keys are set under Controls in the menu bar.";
    struct TCase
    {
        const char* model;
        const char* map;
        std::string text;
    } cases[] = {
        {"Glider", "Keys",
         "Elevator Up / Down\nAilerons Left / Right\nRudder Z / X\nFlight modes: Cruise W, Thermal E\n"
         "Throw the model CTRL+Space\nFlaps F" + footer},
        {"SportJet", "Keys",
         "Throttle up Q, down A\nElevator Up / Down\nAilerons Left / Right\nRudder Z / X\n"
         "Start the engine 5\nWheel brakes on and off B\nLanding gear up and down G\nFlaps F" + footer},
        {"Heli50", "Keys",
         "Collective up Q, down A\nCyclic Up / Down / Left / Right\nTail Z / X\nFlight modes: Normal W, Idle up E\n"
         "Start the engine 5\nThrottle hold on and off T" + footer},
        {"Glider", "Mouse",
         "The mouse moves the ailerons and the elevator\nRudder Z / X\nFlight modes: Cruise W, Thermal E\n"
         "Throw the model CTRL+Space\nFlaps F" + footer},
        // A glow engine is started, electric motors are armed.
        {"Trainer40", "Keys",
         "Throttle up Q, down A\nElevator Up / Down\nAilerons Left / Right\nRudder Z / X\nStart the engine 5" + footer},
        {"ParkFlyer", "Keys",
         "Throttle up Q, down A\nElevator Up / Down\nAilerons Left / Right\nRudder Z / X\nArm the motors 5" + footer},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.model) + " " + c.map);
        m_pMaps->SelectMap(c.map);
        fly.ShowControlKeysInfo();
        ASSERT_TRUE(fly.LoadModelByName(c.model));
        EXPECT_EQ(std::string(info->GetLabel()->GetLabelText()), c.text);
        EXPECT_TRUE(KeysWindowShown());
    }
    // Keys that went down before the fly screen opened (the Enter that ends the name screen,
    // held or let go on the runway) leave it for the pilot to read; a key pressed on the flight
    // closes it.
    for (uint32_t flags : {uint32_t(KEYF_IS_DOWN | KEYF_AUTO_REPEAT), uint32_t(KEYF_IS_DOWN), uint32_t(KEYF_GOING_UP)})
    {
        TKeyEvent enter;
        enter.Init(DIK_RETURN, flags, 0.0f);
        fly.DeliverKeyEvent(enter);
        Frame();
        EXPECT_TRUE(KeysWindowShown()) << std::hex << flags;
    }
    TKeyEvent up;
    up.Init(DIK_UP, KEYF_PRESS, 1.0f);
    fly.DeliverKeyEvent(up);
    Frame();
    EXPECT_FALSE(KeysWindowShown());

    // A model with an engine and electric motors names both.
    ASSERT_TRUE(fly.LoadModelByName("Trainer40"));
    CEngineDynamic& model = *g_pEngineDynamic;
    const int motor = model.GetPartSet()->AddPart(&model, PART_MOTOR, "Motor");
    ASSERT_GE(motor, 0);
    model.m_apPowerPlants[model.m_nPowerPlants++] = dynamic_cast<CEngineCommon*>(model.GetPartSet()->GetPart(motor));
    fly.ShowControlKeysInfo();
    const std::string both = info->GetLabel()->GetLabelText();
    EXPECT_NE(both.find("\nRudder Z / X\nStart the engine or arm the motors 5\n"), std::string::npos) << both;
}
}  // namespace
