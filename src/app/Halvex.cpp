// The main simulator object (see Halvex.h). Init and End read top to bottom in the order the
// services are made and freed.
#include "app/Halvex.h"

#include <cmath>

#include "app/App_DeveloperMenu.h"

#include "app/App_Main.h"
#include "app/App_Overlays.h"
#include "app/P_ProcessesAdmin.h"
#include "asteroids/AST_Game.h"
#include "asteroids/AST_HostFly.h"
#include "core/Config.h"
#include "core/ConfigLanguage.h"
#include "core/ConfigSet.h"
#include "core/DebugView.h"
#include "core/DirTable.h"
#include "core/EnumText.h"
#include "core/F_FileSystem.h"
#include "core/FrameClock.h"
#include "core/FrameClockHooks.h"
#include "fly/FLY_AviCapture.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/SignalGen.h"
#include "core/TimeStatistic.h"
#include "core/Translator.h"
#include "core/Units.h"
#include "core/Win_Services.h"
#include "dynamics/Airfoil.h"
#include "dynamics/COL_DebugView.h"
#include "dynamics/COL_QueryJobs.h"
#include "graphics/GR_Cursor.h"
#include "graphics/GR_DisplaySettings.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Sprite.h"
#include "graphics/GR_Texture.h"
#include "graphics/GR_Tga.h"
#include "graphics/SG_Scene.h"
#include "graphics/Win_Window.h"
#include "fly/FLY_FeedbackText.h"
#include "fly/FLY_GameMode.h"
#include "graphics/GR_Colors.h"
#include "fly/FLY_Prompts.h"
#include "fly/FLY_RecordFile.h"
#include "fly/FLY_Splash.h"
#include "graphics/OSG_Utils.h"
#include "app/App_Screenshot.h"
#include "fly/P_ProcFly.h"
#include "dynamics/EngineDynamic.h"
#include "scenario/SCN_FeatureClass.h"
#include "scenario/Night_StarCatalogue.h"
#include "scenario/SCN_Scenario.h"
#include "scenario/Wind.h"
#include "terraingen/P_DBGS.h"
#include "input/J2_CommandFeedback.h"
#include "input/J2_Input.h"
#include "input/J2_Controller.h"
#include "input/J2_FunctionControlMap.h"
#include "input/J2_Joystick.h"
#include "input/J2_KeyEvent.h"
#include "input/J2_KeyDefList.h"
#include "dynamics/TerrainRoughness.h"
#include "input/J2_KeyboardAxes.h"
#include "parts/T_Radio.h"
#include "input/J2_MouseRect.h"
#include "ui/GR_Gauges.h"
#include "ui/U_Panels.h"
#include "input/J2_UserCommands.h"
#include "lessons/LES_LessonAdmin.h"
#include "lessons/LES_TrainingProgress.h"
#include "records/N_Network.h"
#include "records/USR_Certificate.h"
#include "records/USR_StudentStats.h"
#include "records/USR_UserAdmin.h"
#include "app/App_UserStats.h"
#include "platform/Plat_KeyCodes.h"
#include "plugin/PluginAdmin.h"
#include "plugin/PluginLoaderDLL.h"
#include "sound/DX_SoundAdmin.h"
#include "sound/DX_SoundPowerPlant.h"

CHalvex* g_pHalvex = nullptr;
bool g_bKeyUpHeld = false, g_bKeyDownHeld = false, g_bKeyLeftHeld = false, g_bKeyRightHeld = false;
bool g_bSoftwareCursor = false;

namespace
{
// The log's source field of this file, as the program has always written it.
const char kSrc[] = "src/Halvex";

// The longest frame the keyboard axes count whole (s): a longer one is a stall, not a hold.
const float kLongestKeyFrame_s = 0.25f;

// The radio's keyboard-flight mapping reads the arrow keys held here.
void ReadArrowKeys(bool* up, bool* down, bool* left, bool* right)
{
    *up = g_bKeyUpHeld;
    *down = g_bKeyDownHeld;
    *left = g_bKeyLeftHeld;
    *right = g_bKeyRightHeld;
}

void LogInit(int line, const char* text) { LogMsg(line, kSrc, LOGF_INFO, "INIT", "%s", text); }
void LogEnd(int line, const char* text) { LogMsg(line, kSrc, LOGF_INFO, "END", "%s", text); }
#define INIT_LOG(text) LogInit(__LINE__, text)
#define END_LOG(text) LogEnd(__LINE__, text)

template <class T>
void DeleteAndClear(T*& p)
{
    delete p;
    p = nullptr;
}

void OnWindowClose() { RequestAppExit(0); }

// The client sizes UC_DEBUG_800x600 steps through; the last step puts back the size found at
// its first use.
int g_sizeCycle = 0;
int g_restoredW = 0, g_restoredH = 0;
bool g_restoredTaken = false;

void CycleClientSize()
{
    if (!g_restoredTaken)
    {
        g_restoredW = WIN_GetClientWidth();
        g_restoredH = WIN_GetClientHeight();
        g_restoredTaken = true;
    }
    static const int sizes[3][2] = {{1024, 768}, {800, 600}, {640, 480}};
    static const char* const names[4] = {"1024x768", "800x600", "640x480", "Restored"};
    if (g_sizeCycle < 3)
        WIN_SetWindowSize_Client(sizes[g_sizeCycle][0], sizes[g_sizeCycle][1], false);
    else
        WIN_SetWindowSize_Client(g_restoredW, g_restoredH, false);
    CommandFeedbackSetText(names[g_sizeCycle]);
    g_sizeCycle = (g_sizeCycle + 1) % 4;
}

void Toggle(bool& flag) { flag = !flag; }

void GoTo(int index)
{
    if (g_pProcessesAdmin)
        g_pProcessesAdmin->GoToProcess(index);
}
void OnPumpKey(int key, int value, unsigned flags) { GetKeyEventQueue().PushKey(key, (float)value, flags); }

// A frame delivers at most this many events: a handler that queues a command on every
// delivery leaves the rest for the next frame instead of looping.
const int MAX_DELIVERIES_PER_FRAME = 4 * CKeyEventQueue::SLOTS;

// The command echo goes to the fly screen's lower board.
void ShowOnMessageBoard(const char* text, const TColorRGBA8& colour, float seconds)
{
    if (g_pFeedbackTextLower)
        g_pFeedbackTextLower->AddOrUpdate(0.0f, colour, text, seconds);
}

void ShowMainMessage(const char* text, float seconds)
{
    const TColorRGBA8 white = {255, 255, 255, 255};
    if (g_pFeedbackText)
        g_pFeedbackText->AddOrUpdate(0.0f, white, text, seconds);
}

void ShowGameCommandNotAvailable()
{
    if (g_pTranslator && g_pFeedbackText)
        g_pFeedbackText->AddOrUpdate(0.0f, g_StdColors[COL_PEACH],
                                     g_pTranslator->GetText("IDS_GAME_COMMAND_NOT_AVAILABLE_DURING_GAME"), 2.0f);
}

// The transmitter's model commands act only on a loaded model.
bool IsFlyModelLoaded() { return g_pProcFly && g_pEngineDynamic; }

// A developer mode shows its own menu entries: the top menu is built again, and a ding says so.
void OnDeveloperModeOn()
{
    PlayConfirmationSound();
    if (g_pProcFly)
        g_pProcFly->RebuildTopMenu();
}

void ConnectInputHooks()
{
    TKeyEventQueueHooks queueHooks;
    queueHooks.isGameRunning = IsGameModeActive;
    queueHooks.showGameNotice = ShowGameCommandNotAvailable;
    queueHooks.playRefusalSound = PlayRefusalSound;
    SetKeyEventQueueHooks(queueHooks);
    TInputHooks inputHooks;
    inputHooks.isModelLoaded = IsFlyModelLoaded;
    inputHooks.showMessage = ShowMainMessage;
    inputHooks.onDeveloperModeOn = OnDeveloperModeOn;
    SetInputHooks(inputHooks);
    SetCommandFeedbackSink(ShowOnMessageBoard);
}

// The slow frames are counted only where a person would blame the graphics driver: the
// normal flying view without the model's 3-D debug drawing.
bool IsFlyingViewShown() { return g_pProcFly != nullptr; }

const TColorRGBA8 kWhite = {255, 255, 255, 255};
// The scene dumps stop at this many characters: a site's trees alone would run far past the
// bottom of the screen.
const int kSceneDumpChars = 4000;

// The airfoil files a model may name, on one line: a model whose wing has no lift is then
// quickly explained. Each loads when first named (a file that fails says so then).
void LogAirfoilNames()
{
    const CStringListDynamic& names = g_pAirfoilBank->GetFileNameList();
    CStr line;
    line.Format("%d airfoils:", names.GetCount());
    for (int i = 0; i < names.GetCount(); i++)
    {
        line.Append(" ");
        line.Append(names.GetString(i));
    }
    LogMsg(__LINE__, kSrc, LOGF_INFO, "AIRFOIL", "%s", line.c_str());
}
}  // namespace

void FormatWindowTitle(CStr* out, const char* modelName, const char* scenarioName)
{
    *out = "Korvane RC v" KORVANE_VERSION_TEXT "       ";
    out->Append(modelName && modelName[0] ? modelName : "?");
    out->Append(" @ ");
    out->Append(scenarioName && scenarioName[0] ? scenarioName : "?");
}

CHalvex::CHalvex() = default;

CHalvex::~CHalvex() { End(); }

bool CHalvex::Init()
{
    m_bStarted = true;
    ResetPhysicalConstants();
    g_pfnReadArrowKeys = &ReadArrowKeys;
    g_pFlyPrompts = new CFlyPrompts;
    g_pfnShowSplashScreen = [](const char* status) { ShowSplashScreen(status); };
    g_pfnSplashBeforeSwap = &AppScreenshotOnRequest;
    // A generated scenario is loaded by starting again with it selected.
    g_DBGSHooks.requestRestart = [] { RequestAppExit(1); };
    CommandFeedbackInit();
    INIT_LOG("CCommandFeedback");
    InitFrameClock();
    GR_InstallPictureGuard();
    CreateGlobalSignalGenerators();
    g_pFileSystem = new FileSystem;
    g_pPluginAdmin = new CPluginAdmin;
    g_pPluginAdmin->ScanPluginFolders();
    g_pPluginAdmin->SetStartFolder(g_PluginFolder);
    INIT_LOG("PluginAdmin");
    g_pConfig = new CConfig;
    g_pConfig->Init1();
    g_LimitFpsWaitMethod = g_pConfigPropertySet->m_LimitFpsWaitMethod;
    INIT_LOG("g_pConfig->Init1");
    InitUserCommandTable();
    g_pAirfoilBank = new CAirfoilBank;
    g_pAirfoilBank->ListAirfoilFiles();
    LogAirfoilNames();
    INIT_LOG("AirfoilBank");
    // A star list delivered into the data folder becomes the night sky's record file once.
    g_pfnRestoreWindowTitle = [] {
        if (g_pHalvex)
            g_pHalvex->UpdateWindowTitle();
    };
    EnsureStarCatalogue();
    INIT_LOG("StarCatalogue");
    g_pTimeStatistic = new TimeStatistic;
    g_pTimeStatistic->AllocTimers();
    INIT_LOG("Time");
    g_pTimerApp = new CStopwatch;
    g_pTimerApp->Restart();
    INIT_LOG("TimerApp");
    g_pMouseRectList = new CMouseRectList;
    g_pMouseRectHitList = new CMouseRectHitList;
    INIT_LOG("MouseRectHitList");
    // Textures are only read here; they reach OpenGL when first bound, once the window exists.
    GR_Init();
    AppInstallDrawers();
    SetupSkinTable();
    g_pSceneEditModel = new CScene;
    g_pSceneEditModel->CreateRoots();
    INIT_LOG("GR::Init");
    // The loading screen's and the fly screen's sheets are decoded while the window is made.
    GR_PrefetchSpritePictures(
        {"LOGO_KORVANERC", "START_OPTIONS_HANDLE", "RECT_TOP_LEFT"});
    EnumTextSim::Init();
    INIT_LOG("EnumTextSim");
    g_pKeyboardAxes = new CKeyboardAxes;
    J2_InstallConfigKeyHooks();
    INIT_LOG("KeyboardAxes");

    CPropertySet_Config& cfg = *g_pConfigPropertySet;
    if (cfg.m_VideoWidth != 0)
    {
        if (!cfg.m_bVideoUseDesktopResolution)
            CDisplaySettings::ChangeResolution(cfg.m_VideoWidth, cfg.m_VideoHeight, cfg.m_VideoBpp,
                                               cfg.m_VideoFreq, true);
        LogMsg(__LINE__, kSrc, LOGF_INFO, "VIDEO", "CDisplaySettings::ChangeResolution completed");
    }
    int width, height, bpp, freq;
    CDisplaySettings::GetCurrentResolution(width, height, bpp, freq);
    width = WIN_GetScreenWidth();
    height = WIN_GetScreenHeight();
    g_pConfig->SetVideoMode(width, height, bpp, freq);
    LogMsg(__LINE__, kSrc, LOGF_INFO, "VIDEO",
           "CDisplaySettings::GetCurrentResolution returned %dx%dx%dbpp@%dFPS", width, height, bpp,
           freq);

    if (!WIN_CreateWindow())
    {
        LogMsg(__LINE__, kSrc, LOGF_ERROR, "INIT", "CreateHalvexWindow failed");
        const std::string text = std::string("The program window or its OpenGL context could not be created:\n") +
                                 WIN_GetCreateError() +
                                 "\nCheck the graphics driver and the display. The program will now exit.";
        ShowMessageBox(text.c_str(), "Korvane RC");
        return false;
    }
    INIT_LOG("CreateHalvexWindow");
    g_pConfig->ApplyWindowSizeAndPosition(1, 0);
    UpdateWindowTitle();

    g_pInput = new CInput;
    g_pInput->Create(WIN_GetHWND());
    ConnectInputHooks();
    TWinHooks hooks;
    hooks.onClose = OnWindowClose;
    hooks.pushKeyEvent = OnPumpKey;
    hooks.onInputEvent = InputOnPlatformEvent;
    hooks.onDeviceChange = [] {
        if (g_pJoystickManager)
            g_pJoystickManager->OnDeviceChange();
    };
    WIN_SetHooks(hooks);
    INIT_LOG("Input");
    AppTestAttachJoystick();
    // Its first update finds and opens every controller.
    g_pJoystickManager = new CJoystickManager;
    g_pControllerManager = new CControllerManager;
    g_pFunctionControlMapManager = new CFunctionControlMapManager;
    // The default controller (and its map) first, so the map manager finds every map file.
    g_pControllerManager->Init();
    g_pFunctionControlMapManager->Init();
    g_pSoundAdmin = new SoundAdmin;
    g_pSoundAdmin->Init();
    g_pSoundHalvex = new SoundHalvex;
    INIT_LOG("SoundAdmin");
    g_pUserAdmin = new CUserAdmin;
    INIT_LOG("User");
    g_pGameMode = new CGameMode;   // inactive until switched on
    INIT_LOG("Game");
    InstallAsteroidsFlyHost(true);
    new CAsteroidsGame;   // publishes itself as g_pAsteroids
    INIT_LOG("Asteroids");
    g_pConfig->Init2();
    if (J2_GetKeyDefList(g_pConfig))
        J2_GetKeyDefList(g_pConfig)->RefreshShortTexts();
    INIT_LOG("Config->Init2");
    g_pFeatureClassList = new CFeatureClassList;
    g_pFeatureClassList->Load();
    INIT_LOG("FeatureClassList");
    g_pLessonAdmin = new CLessonAdmin;
    InstallFlyLessonWorld(true);
    g_pLessonAdmin->CreateLessons();
    INIT_LOG("LessonAdmin");
    g_pTrainingProgress = new CTrainingProgress;
    INIT_LOG("TrainingProgress");
    // Every scene made from here on gets its terrain roughness.
    InstallTerrainRoughnessHooks();
    g_pProcessesAdmin = new CProcessesAdmin;
    g_pProcessesAdmin->CreateProcesses();
    INIT_LOG("ProcessAdmin");
    InstallUserStatsReaders(true);
    if (g_pConfigPropertySet && !g_pConfigPropertySet->m_SelectedUser.IsEmpty())
    {
        g_pUserAdmin->Load(g_pConfigPropertySet->m_SelectedUser);
        if (g_bCrashDetected)
            g_pUserAdmin->m_Profile.header.abnormalEnds = SaturatingIncremented(g_pUserAdmin->m_Profile.header.abnormalEnds);
    }
    if (g_AppSwitches.certificateDebug)
    {
        // Composes and saves the pilot's certificate, then ends the run after this start-up.
        CCertificate certificate;
        certificate.Compose(false, false);
        certificate.SavePng("");
        RequestAppExit(0);
        LOGMSG(LOGF_INFO, "INIT", "User->SaveCertificate");
    }
    CDeveloperMenuAdmin::Create();
    INIT_LOG("DeveloperMenuAdmin");
    g_pRecordingList = new CRecordingList;
    INIT_LOG("RecAdmin");
    g_pNetwork = new CNetwork;
    INIT_LOG("Network");
    if (g_pConfigPropertySet && g_pConfigPropertySet->m_InternetAutoupdateEnable == 1)
    {
        LOGMSG(LOGF_INFO, "INIT", "Pre  Download_Info_Start");
        g_pNetwork->StartUpdateCheck();
        LOGMSG(LOGF_INFO, "INIT", "Post Download_Info_Start");
    }
    g_pProcessesAdmin->GoToProcess(g_AppSwitches.dbgs ? PROC_DBGS : PROC_FLY);
    CreateColQueryJobs();
    return true;
}

void CHalvex::End()
{
    if (m_bEnded || !m_bStarted)
        return;
    m_bEnded = true;
    DestroyColQueryJobs();
    if (g_pSoundAdmin)
        g_pSoundAdmin->StopAll();
    if (g_pUserAdmin)
    {
        g_pUserAdmin->CloseSession();
        END_LOG("Online");
    }
    if (g_pConfig)
    {
        // The controllers and maps first: the active map's name goes into the configuration.
        LogControllerState();
        // A calibration or map edit left open is not the user's choice: it goes first.
        if (g_pProcessesAdmin)
            g_pProcessesAdmin->DiscardUnconfirmed();
        if (g_pControllerManager)
            g_pControllerManager->SaveAll();
        if (g_pFunctionControlMapManager)
            g_pFunctionControlMapManager->SaveAll();
        g_pConfig->Save();
        END_LOG("Config");
    }
    CommandFeedbackFreeText();
    SetCommandFeedbackSink(nullptr);
    END_LOG("CCommandFeedback");
    FreeSoundPowerPlantList();
    END_LOG("CSoundPowerPlant");
    if (g_pPluginAdmin)
        g_pPluginAdmin->UnloadPlugin();
    END_LOG("PluginLoaderDLL");
    DeleteAndClear(g_pPluginAdmin);
    END_LOG("PluginAdmin");
    if (g_pNetwork)
    {
        delete g_pNetwork;   // clears the global
        END_LOG("Network");
    }
    if (g_pUserAdmin)
    {
        InstallUserStatsReaders(false);
        delete g_pUserAdmin;   // saves the profile and clears the global
        END_LOG("User");
    }
    FreeUserList();
    END_LOG("UserAdmin");
    if (g_pLessonAdmin)
    {
        g_pLessonAdmin->DeleteLessons();
        DeleteAndClear(g_pLessonAdmin);
        InstallFlyLessonWorld(false);
        END_LOG("LessonAdmin");
    }
    if (g_pTrainingProgress)
    {
        DeleteAndClear(g_pTrainingProgress);
        END_LOG("TrainingProgress");
    }
    if (g_pProcessesAdmin)
    {
        DeleteAndClear(g_pProcessesAdmin);
        END_LOG("ProcessesAdmin");
    }
    if (g_pFeatureClassList)
    {
        DeleteAndClear(g_pFeatureClassList);
        END_LOG("FeatureClassList");
    }
    if (g_pTextureList)
    {
        AppRemoveDrawers();
        GR_End();
        END_LOG("GR");
    }
    if (g_pSceneEditModel)
    {
        DeleteAndClear(g_pSceneEditModel);
        END_LOG("Scene_EditModel");
    }
    // The window goes only now: the screens, textures and scenes above release GL objects,
    // which needs their context to be current.
    if (WIN_IsWindowCreated())
    {
        WIN_SetHooks(TWinHooks());
        WIN_DestroyWindow();
        END_LOG("CloseHalvexWindow");
    }
    if (g_pGameMode)
    {
        DeleteAndClear(g_pGameMode);
        END_LOG("Game");
    }
    if (g_pAsteroids)
    {
        g_pAsteroids->End();
        delete g_pAsteroids;
        InstallAsteroidsFlyHost(false);
        END_LOG("Asteroids");
    }
    if (g_pRecordingList)
    {
        DeleteAndClear(g_pRecordingList);
        END_LOG("RecAdmin");
    }
    if (g_pTimeStatistic)
    {
        DeleteAndClear(g_pTimeStatistic);
        END_LOG("TimeStatistic");
    }
    if (g_pMouseRectList)
    {
        DeleteAndClear(g_pMouseRectList);
        END_LOG("MouseRectList");
    }
    if (g_pMouseRectHitList)
    {
        DeleteAndClear(g_pMouseRectHitList);
        END_LOG("MouseRectHitList");
    }
    if (g_pConfig)
    {
        DeleteAndClear(g_pConfig);
        END_LOG("Config");
    }
    if (g_pInput)
    {
        g_pInput->DestroyDevices();
        DeleteAndClear(g_pInput);
        END_LOG("Input");
    }
    SetKeyEventQueueHooks(TKeyEventQueueHooks());
    SetInputHooks(TInputHooks());
    if (g_pControllerManager)
    {
        DeleteAndClear(g_pControllerManager);
        END_LOG("ControllerManager");
    }
    if (g_pJoystickManager)
    {
        DeleteAndClear(g_pJoystickManager);
        END_LOG("JoystickManager");
    }
    if (g_pFunctionControlMapManager)
    {
        DeleteAndClear(g_pFunctionControlMapManager);
        END_LOG("FunctionControlMapManager");
    }
    if (g_pSoundHalvex)
    {
        DeleteAndClear(g_pSoundHalvex);
        END_LOG("SoundHalvex");
    }
    if (g_pSoundAdmin)
    {
        DeleteAndClear(g_pSoundAdmin);
        END_LOG("SoundAdmin");
    }
    if (g_pKeyboardAxes)
    {
        DeleteAndClear(g_pKeyboardAxes);
        END_LOG("KeyboardAxes");
    }
    if (g_pDeveloperMenuAdmin)
    {
        CDeveloperMenuAdmin::Destroy();
        END_LOG("DeveloperMenuAdmin");
    }
    CommandFeedbackFree();
    END_LOG("EndStringListAxis");
    if (g_pTranslator)
    {
        delete g_pTranslator;   // takes the fallback table with it and clears both globals
        END_LOG("Translator");
    }
    if (g_pConfigLanguage)
    {
        DeleteAndClear(g_pConfigLanguage);
        END_LOG("ConfigLanguage");
    }
    if (g_pAirfoilBank)
    {
        g_pAirfoilBank->Clear();
        DeleteAndClear(g_pAirfoilBank);
        END_LOG("AirfoilBank");
    }
    FreeGlobalSignalGenerators();
    END_LOG("GlobalSignalGenerators");
    EnumTextSim::End();
    END_LOG("EnumTextSim");
    if (g_pFileSystem)
    {
        DeleteAndClear(g_pFileSystem);
        END_LOG("FileSystem");
    }
    if (g_pTimerApp)
    {
        DeleteAndClear(g_pTimerApp);
        END_LOG("TimerApp");
    }
    if (g_pFlyPrompts)
    {
        DeleteAndClear(g_pFlyPrompts);
        END_LOG("FeedbackSim");
    }
}

void CHalvex::Run()
{
    // While paused the input is still read (the mouse buttons end the pause or step once:
    // they join here with the input hub).
    TimeStat_Mark("GetTerrainHeight");
    TimeStat_Start("Input");
    if (g_pInput)
        g_pInput->Update();
    TimeStat_Stop("Input");
    TraceFirstCycles("InputUpdate");
    if (g_pMouseRectHitList && g_pMouseRectList)
    {
        int x = 0, y = 0;
        if (g_pInput)
            g_pInput->GetMousePos(x, y);
        g_pMouseRectHitList->HitTest(*g_pMouseRectList, x, y);
        g_pMouseRectList->NewFrame();
    }
    TraceFirstCycles("MouseRecList");
    TimeStat_Start("Keyboard Axes");
    // A hand moves the keys in real time, also while the flight is slowed or paused (the
    // lesson report slows it to a hundredth and its stick choice is made with the keys), and
    // also when frames come slower than the flight's longest step: a key held for 2 s is held
    // for 2 s however busy the machine. Only a stall (a load) is not counted whole.
    if (g_pKeyboardAxes)
        g_pKeyboardAxes->Update(std::fmin(g_RawFrameTime, kLongestKeyFrame_s));
    TimeStat_Stop("Keyboard Axes");
    TraceFirstCycles("KeyboardAxes");
    TimeStat_Start("Key Events");
    DeliverKeyEvents();
    TimeStat_Stop("Key Events");
    TimeStat_Start("Current Process");
    if (g_pProcessesAdmin)
        g_pProcessesAdmin->Run();
    TimeStat_Stop("Current Process");
    TraceFirstCycles("ProcAdminRun");
    if (g_pUserAdmin)
        g_pUserAdmin->UpdateStats();
    // The transfer children are watched on every screen (an upload ends on the board).
    if (g_pNetwork)
        g_pNetwork->Poll();
    if (g_pFlyPrompts)
        g_pFlyPrompts->Run();
    TraceFirstCycles("Feedback");
    TimeStat_Start("Sound");
    if (g_pSoundAdmin)
        g_pSoundAdmin->Update();
    TimeStat_Stop("Sound");
    TraceFirstCycles("SoundAdminRun");
    TimeStat_Close("GetTerrainHeight");

    if (m_bTimeHog)
    {
        TimeStat_Start("TimeHog");
        WIN_SleepPrecise(1 + RandomValue() * 19 / 32767);
        TimeStat_Stop("TimeHog");
    }
    if (m_bTimeDelay)
    {
        // Every frame then lasts at least 0.1 s.
        TimeStat_Start("TimeDelay");
        double remaining;
        while ((remaining = 0.1 - m_TimeDelayWatch.GetElapsed()) > 0.0)
            if (remaining > 0.001)
                WIN_SleepPrecise(1);
        m_TimeDelayWatch.Restart();
        TimeStat_Stop("TimeDelay");
    }
}

void CHalvex::DeliverKeyEvents()
{
    CKeyEventQueue& queue = GetKeyEventQueue();
    TKeyEvent ev;
    CStr line;
    for (int delivered = 0; delivered < MAX_DELIVERIES_PER_FRAME && queue.Pop(&ev); ++delivered)
    {
        // In debug mode the log keeps every press and release (held frames would flood it).
        const bool logIt = LogIsDebug() && (ev.IsGoingDown() || ev.IsGoingUp());
        if (m_bDebugKeyEvents || logIt)
            ev.DebugText(&line);
        if (m_bDebugKeyEvents)
        {
            m_KeyEventLog.Append("\n");
            m_KeyEventLog.Append(line);
        }
        if (logIt)
            LogMsg(__LINE__, kSrc, LOGF_DEBUG, "INPUT", "%s", line.c_str());
        if (ev.IsGoingDown() || ev.IsGoingUp())
        {
            const bool down = ev.IsGoingDown();
            switch (ev.GetKey())
            {
            case DIK_UP: g_bKeyUpHeld = down; break;
            case DIK_DOWN: g_bKeyDownHeld = down; break;
            case DIK_LEFT: g_bKeyLeftHeld = down; break;
            case DIK_RIGHT: g_bKeyRightHeld = down; break;
            default: break;
            }
        }
        int result = 0;
        if (g_pDeveloperMenuAdmin)
            result = g_pDeveloperMenuAdmin->DeliverKeyEvent(ev);
        TraceFirstCycles("g_pDeveloperMenuAdmin->DeliverKeyEvent");
        if (!result && g_pMouseRectList)
            g_pMouseRectList->DeliverKeyEvent(ev);
        TraceFirstCycles("g_pMouseRectList     ->DeliverKeyEvent");
        if (!result && g_pProcessesAdmin)
            result = g_pProcessesAdmin->DeliverKeyEvent(ev);
        TraceFirstCycles("g_pProcessesAdmin    ->DeliverKeyEvent");
        if (g_pKeyboardAxes)
            g_pKeyboardAxes->DeliverKeyEvent(ev);
        TraceFirstCycles("g_pKeyboardAxes      ->DeliverKeyEvent");
        if (!result)
            result = DeliverKeyEvent(ev);
        TraceFirstCycles("DeliverKeyEvent");
        if (result)
        {
            CommandFeedbackSetCommand(result);
            CommandFeedbackShow();
        }
    }
}

int CHalvex::DeliverKeyEvent(const TKeyEvent& ev)
{
    int result = 0;
    if (IsTimeStatsFrozen() && ev.IsGoingDown())
    {
        if (ev.GetKey() == DIK_LEFT)
        {
            g_pTimeStatistic->ChangeShownDepth(-1);
            result = UC_UNDEFINED;
        }
        else if (ev.GetKey() == DIK_RIGHT)
        {
            g_pTimeStatistic->ChangeShownDepth(1);
            result = UC_UNDEFINED;
        }
    }
    const int command = ev.command;
    int own = command;   // most commands answer with their own id
    switch (command)
    {
    case UC_APP_EXIT_APPLICATION: RequestAppExit(0); break;
    case UC_APP_RESTART_APPLICATION: RequestAppExit(1); break;
    case UC_APP_TRAINING_A_BASIC:
    case UC_APP_TRAINING_A_PYLON:
    case UC_APP_TRAINING_M_BASIC:
    case UC_APP_TRAINING_M_VLOS_PILOT:
    case UC_APP_TRAINING_M_EXAM_AESA:
    case UC_APP_TRAINING_M_EXAM_AESA_W:
    case UC_APP_TRAINING_M_EXAM_HU:
    case UC_APP_TRAINING_H_BASIC:
        if (g_pTrainingProgress)
            g_pTrainingProgress->SetProgramme(command - 13);
        GoTo(PROC_SEL_LESSON);
        break;
    case UC_MENU_CERTIFICATE: GoTo(PROC_CERTIFICATE); break;
    case UC_MENU_SEL_USER: GoTo(PROC_USER); break;
    case UC_MENU_SESSION: GoTo(PROC_SESSION); break;
    case UC_MENU_KEY_AXIS: GoTo(PROC_KEYAXIS); break;
    case UC_MENU_KEY_DEF: GoTo(PROC_KEYS); break;
    case UC_APP_VIDEO_SYNC:
        if (GR_IsSwapIntervalSupported())
            GR_SetSwapInterval(GR_GetSwapInterval() == 0 ? 1 : 0);
        CommandFeedbackAppendState(GR_GetSwapInterval() >= 1 ? 1 : 0);
        break;
    case UC_APP_LIMIT_FPS_CPU:
        g_LimitFpsWaitMethod = g_LimitFpsWaitMethod == 1 ? 0 : 1;
        if (g_pConfigPropertySet)
            g_pConfigPropertySet->m_LimitFpsWaitMethod = g_LimitFpsWaitMethod;
        CommandFeedbackAppendState(g_LimitFpsWaitMethod == 1 ? 1 : 0);
        break;
    case UC_APP_LIMIT_FPS_SLEEP:
        g_LimitFpsWaitMethod = g_LimitFpsWaitMethod == 2 ? 0 : 2;
        if (g_pConfigPropertySet)
            g_pConfigPropertySet->m_LimitFpsWaitMethod = g_LimitFpsWaitMethod;
        CommandFeedbackAppendState(g_LimitFpsWaitMethod == 2 ? 1 : 0);
        break;
    case UC_VIEW_TOGGLE_FULL_SCREEN:
        WIN_ToggleMaximize();
        CommandFeedbackAppendState(WIN_IsMaximized() ? 1 : 0);
        break;
    case UC_DEBUG_FPS:
        if (g_pConfigPropertySet)
            Toggle(g_pConfigPropertySet->m_bDisplayFps);
        break;
    case UC_DEBUG_PAUSE: Toggle(m_bPaused); break;
    case UC_DEBUG_PAUSE_STEP:
        if (m_bPaused)
            m_bSingleStep = true;
        else
            own = 0;
        break;
    case UC_DEBUG_RENDER_CURSOR: Toggle(g_bSoftwareCursor); break;
    case UC_DEBUG_800x600: CycleClientSize(); break;
    case UC_DEBUG_SCENE_MAIN: Toggle(m_bDebugSceneMain); break;
    case UC_DEBUG_SCENE_LIGHTS: Toggle(m_bDebugSceneLights); break;
    case UC_DEBUG_SOUND_ADMIN: Toggle(m_bDebugSoundAdmin); break;
    case UC_DEBUG_NETWORK: Toggle(m_bDebugNetwork); break;
    case UC_DEBUG_MOUSE_RECTS: Toggle(m_bDebugMouseRects); break;
    case UC_DEBUG_CONTROL_PAGE_BOUNDING_RECTS: Toggle(m_bDebugControlPageRects); break;
    case UC_DEBUG_INPUT_DATA: Toggle(m_bDebugInputData); break;
    case UC_DEBUG_TIME_HOG:
        Toggle(m_bTimeHog);
        CommandFeedbackAppendState(m_bTimeHog ? 1 : 0);
        break;
    case UC_DEBUG_TIME_DELAY:
        Toggle(m_bTimeDelay);
        CommandFeedbackAppendState(m_bTimeDelay ? 1 : 0);
        break;
    case UC_DEBUG_TEXTURE_INFO:
        Toggle(m_bDebugTextureInfo);
        if (g_pScenario)
            g_pScenario->RequestFirstFrame();
        break;
    case UC_DEBUG_SCENARIO:
        if (g_pScenario)
            Toggle(g_pScenario->m_bDebugText);
        break;
    case UC_DEBUG_KEY_EVENTS:
        Toggle(m_bDebugKeyEvents);
        m_KeyEventLog.Empty();
        break;
    case UC_DEBUG_TIME_STATS:
        if (g_pTimeStatistic)
            g_pTimeStatistic->ToggleEnableRequest();
        break;
    case UC_DEBUG_STRINGS: break;
    case UC_DEBUG_START_AVI:
        // Starts a capture, or stops the running one keeping its file; the event goes on.
        if (IsAviRecording())
            StopAviRecording(false);
        else
            StartAviRecording();
        own = 0;
        break;
    case UC_APP_TRAINING_EXPORT:
        if (g_pUserAdmin)
            g_pUserAdmin->ExportLogbook();
        own = 0;
        break;
    case UC_APP_TRAINING_UPLOAD:
        StartPilotariumOnline(g_pConfigPropertySet ? g_pConfigPropertySet->m_InternetStudentId.c_str() : "");
        own = 0;
        break;
    default: own = 0; break;
    }
    if (own == 0)
    {
        own = OnSoundEngineEnableCommand(ev.command);
        if (own != 0 && g_pConfigPropertySet)
            CommandFeedbackAppendState(g_pConfigPropertySet->m_bSoundEngineEnable ? 1 : 0);
        if (own == 0)
            own = DeliverDebugViewKeys(ev);
    }
    return own != 0 ? own : result;
}

void CHalvex::Render()
{
    if (m_bPaused && !m_bSingleStep)
        return;
    TimeStat_Start("Render Process");
    if (g_pProcessesAdmin)
        g_pProcessesAdmin->Render();
    TimeStat_Stop("Render Process");
    TraceFirstCycles("g_pProcessesAdmin->Render");
    // Under the matrices of the current process's last 3-D view.
    AppRenderDebugLines3D();

    GR_SetViewport2DDisplay(3, "Halvex");
    if (g_pMouseRectList)
        g_pMouseRectList->Render();
    GR_SetViewport2DDisplay(4, "Halvex");
    AppDrawFrameRateText(m_bTimeHog, m_bTimeDelay);
    RenderLowFrameRateWarning();
    RenderDebug();
    if (g_bSoftwareCursor && !IsCursorHidden())
    {
        GR_SetViewport2DDisplay(3, "Halvex");
        GR_DrawMouseCursor();
    }
}

void CHalvex::RenderLowFrameRateWarning()
{
    // The collision and turbulence debug drawings are slow on purpose: they never count as a
    // slow frame.
    const bool windDebug = g_pWind && g_pWind->TakeTurbulenceDebugDrawn();
    if (windDebug || !g_ColDebugOutput.text.IsEmpty() || g_ColDebugOutput.linesDepth.GetCount() > 0 ||
        g_ColDebugOutput.linesNoDepth.GetCount() > 0)
        m_LowFpsCounter = 0;
    else if (g_RenderTime > 0.2f)
    {
        if (IsFlyingViewShown())
            m_LowFpsCounter++;
    }
    else
        m_LowFpsCounter = 0;
    if (m_LowFpsCounter > 20)
        AppDrawLowFrameRateWarning();
}

void CHalvex::RenderDebug()
{
    DrawDebugViews();
    TimeStat_Start("Render Debug");
    AppDrawCollisionDebugText();
    if (m_bDebugKeyEvents && !m_KeyEventLog.IsEmpty())
    {
        // The log scrolls: one line leaves the top per frame while it is taller than the window.
        if (AppDrawDebugText(m_KeyEventLog, 5, 30, kWhite) > WIN_GetClientHeight())
        {
            const int feed = m_KeyEventLog.FindNthChar('\n', 1);
            if (feed >= 0)
                m_KeyEventLog.Delete(0, feed + 1);
            else
                m_KeyEventLog.Empty();
        }
    }
    if (m_bDebugInputData && g_pInput && g_pTempStr)
    {
        TimeStat_Start("InputData");
        g_pTempStr->Empty();
        g_pInput->DebugText(g_pTempStr);
        AppDrawDebugText(*g_pTempStr, 5, 25, kWhite);
        TimeStat_Stop("InputData");
    }
    if (m_bDebugSceneMain && g_pTempStr)
    {
        if (CScene* scene = g_pScenario ? g_pScenario->GetScene() : nullptr)
        {
            g_pTempStr->Empty();
            scene->Dump(*g_pTempStr, kSceneDumpChars);
            AppDrawDebugText(*g_pTempStr, 10, 10, kWhite);
        }
        if (g_pSceneEditModel)
        {
            g_pTempStr->Empty();
            g_pSceneEditModel->Dump(*g_pTempStr, kSceneDumpChars);
            AppDrawDebugText(*g_pTempStr, 800, 10, g_StdColors[60]);
        }
    }
    if (m_bDebugSoundAdmin && g_pSoundAdmin && g_pTempStr)
    {
        g_pTempStr->Empty();
        g_pSoundAdmin->DebugText(*g_pTempStr);
        AppDrawDebugText(*g_pTempStr, 10, 10, kWhite);
    }
    TimeStat_Start("Time Statistics");
    if (g_pTimeStatistic)
        g_pTimeStatistic->Render();
    TimeStat_Stop("Time Statistics");
    if (m_bDebugTextureInfo && g_pTempStr)
    {
        TimeStat_Start("Texture Info");
        g_pTempStr->Empty();
        GR_DumpTextures(g_pTempStr);
        AppDrawDebugText(*g_pTempStr, 5, 25, kWhite);
        TimeStat_Stop("Texture Info");
    }
    if (g_pDeveloperMenuAdmin)
        g_pDeveloperMenuAdmin->Render(g_pProcFly ? g_pProcFly->TopMenuBarBottom() : 0);
    if (m_bDebugMouseRects && g_pMouseRectList && g_pTempStr)
    {
        g_pMouseRectList->RenderDebug();
        g_pTempStr->Empty();
        g_pMouseRectList->DebugText(g_pTempStr);
        AppDrawDebugText(*g_pTempStr, 300, 25, kWhite);
    }
    if (m_bDebugNetwork && g_pNetwork && g_pTempStr)
    {
        g_pTempStr->Empty();
        g_pNetwork->DumpStatus(*g_pTempStr);
        AppDrawDebugText(*g_pTempStr, 10, WIN_GetClientHeight() - 400, kWhite);
    }
    TimeStat_Stop("Render Debug");
    TraceFirstCycles("Render2D_Debug_Halvex");
}

void CHalvex::Sync()
{
    // A paused program keeps its simulation time; a single step lets exactly one frame pass.
    const bool advance = !m_bPaused || m_bSingleStep;
    m_bSingleStep = false;
    if (advance)
        FrameClockSync();
}

void CHalvex::UpdateWindowTitle()
{
    CStr title;
    FormatWindowTitle(&title, g_pEngineDynamic ? g_pEngineDynamic->GetModelName() : nullptr,
                      g_pScenario ? g_pScenario->GetName() : nullptr);
    CStr utf8(title);
    FontCharsetToUtf8(utf8);
    SetWindowTitle(utf8);
}

bool CHalvex::IsTimeStatsFrozen() const
{
    return g_pTimeStatistic && g_pTimeStatistic->IsEnabled();
}
