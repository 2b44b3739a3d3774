// The fly process: creation, the frame, drawing, the key chain and the freeze state (see
// P_ProcFly.h).
#include "fly/FLY_Modes.h"
#include "fly/P_ProcFly.h"

#include <algorithm>
#include <string>
#include "lessons/LES_Lesson.h"

#include "asteroids/AST_Game.h"
#include "core/DebugView.h"
#include "core/DirTable.h"
#include "core/Win_Registry.h"
#include "core/ConfigSet.h"
#include "core/FrameClock.h"
#include "core/FrameClockHooks.h"
#include "core/Log.h"
#include "core/TimeStatistic.h"
#include "core/Translator.h"
#include "core/Win_Services.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/PartSet.h"
#include "dynamics/RigidBody.h"
#include "fly/FLY_Camera.h"
#include "fly/FLY_CommandMenu.h"
#include "fly/FLY_DwpPanel.h"
#include "fly/FLY_FeedbackText.h"
#include "fly/FLY_InsFeedback.h"
#include "fly/FLY_InstrumentPanel.h"
#include "fly/FLY_PilotAssists.h"
#include "fly/FLY_Prompts.h"
#include "fly/FLY_RecordReplay.h"
#include "fly/FLY_TimeMachine.h"
#include "graphics/GR_Colors.h"
#include "graphics/GR_Cursor.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Font.h"
#include "graphics/GR_Image.h"
#include "graphics/Win_Window.h"
#include "input/J2_FunctionControlMap.h"
#include "input/J2_Input.h"
#include "input/J2_Joystick.h"
#include "input/J2_KeyEvent.h"
#include "input/J2_KeyboardAxes.h"
#include "input/J2_UserCommands.h"
#include "parts/T_HandLaunch.h"
#include "parts/T_ModelInfo.h"
#include "parts/T_Radio.h"
#include "platform/Plat_KeyCodes.h"
#include "records/N_Network.h"
#include "scenario/SCN_Birds.h"
#include "scenario/SCN_Installations.h"
#include "scenario/SCN_Persons.h"
#include "scenario/SCN_Scenario.h"
#include "scenario/SCN_Sky.h"
#include "scenario/Wind.h"
#include "ui/U_Services.h"
#include "sound/DX_SoundAdmin.h"
#include "views/V_ViewAdmin.h"
#include "views/V_ViewFly.h"
#include "views/V_ViewInfo.h"
#include "views/V_ViewMap.h"
#include "plugin/PluginAdmin.h"

CProcFly* g_pProcFly = nullptr;

namespace
{
// One column of the stick display's lamps (armed, flight mode), right of its boxes.
const int kStickLampsWidth = 32;
// The control-keys window lifted above the instruments keeps its caption below the menu bar.
const int kKeysInfoTopMin = 30;
// Left of the caption's title: its close button (16) and a gap (8), less the window's margin
// to the corner (4), into which the title may reach, px.
const int kCaptionButtons_px = 20;

void BirdsText(int, CStr* pText)
{
    if (g_pBirds)
        g_pBirds->DebugText(*pText);
}

void BirdsMap(int page, const TMapProjection& map)
{
    if (page != 0 && g_pBirds)
        g_pBirds->DrawDebugMap(map);
}

void Birds3D(int page)
{
    if (page != 0 && g_pBirds)
        g_pBirds->DrawDebug3D();
}

// The debug view "Birds": the flock's state, its forces on the map and its markers in 3-D.
void RegisterBirdsDebugView()
{
    TDebugView view;
    view.title = "Birds";
    view.command = UC_DEBUG_BIRDS;
    view.pageCount = 2;
    view.textColour = 0xffffff00u;   // yellow
    view.font = F_Debug2;
    view.textFn = BirdsText;
    view.hookMap = BirdsMap;
    view.hook3D = Birds3D;
    RegisterDebugView(DEBUG_VIEW_BIRDS, view);
}
}  // namespace

namespace
{
const char kSrc[] = "src/P_ProcFly";
TFlyAppHooks g_appHooks;

void LogInit(const char* text) { LogMsg(__LINE__, kSrc, LOGF_INFO, "INIT", "%s", text); }
void LogProc(const char* text) { LogMsg(__LINE__, kSrc, LOGF_INFO, "PROC", "%s", text); }

// 0.5 km/h, squared, in m/s.
const float kMovingSpeedSq = 0.019290125f;
}  // namespace

void SetFlyAppHooks(const TFlyAppHooks& hooks) { g_appHooks = hooks; }
const TFlyAppHooks& GetAppHooks() { return g_appHooks; }

CProcFly::CProcFly() { ResetMembers(); }

CProcFly::~CProcFly()
{
    if (g_pNetwork)
        g_pNetwork->CloseAll();
    FreeModel();
    UnloadScenario();
    if (g_pWind)
    {
        delete g_pWind;
        g_pWind = nullptr;
    }
    delete m_pInsPanel;
    m_pInsPanel = nullptr;
    if (m_pScreenshot)
        m_pScreenshot->Free();
    delete m_pScreenshot;
    m_pScreenshot = nullptr;
    delete m_pRecorder;
    m_pRecorder = nullptr;
    delete m_pTimeMachine;
    m_pTimeMachine = nullptr;
    delete m_pAssists;
    m_pAssists = nullptr;
    delete m_pHandLaunch;
    m_pHandLaunch = nullptr;
    if (g_pBirds == m_pBirds)
        g_pBirds = nullptr;
    delete m_pBirds;
    m_pBirds = nullptr;
    FreeTopMenu();
    delete m_pDwpPanel;
    m_pDwpPanel = nullptr;
    if (g_pMessageBoard == m_pOwnFeedbackText)
        g_pMessageBoard = nullptr;
    if (g_pFeedbackText == m_pOwnFeedbackText)
        g_pFeedbackText = nullptr;
    delete m_pOwnFeedbackText;
    if (g_pFeedbackTextLower == m_pOwnFeedbackTextLower)
        g_pFeedbackTextLower = nullptr;
    delete m_pOwnFeedbackTextLower;
    if (g_pProcFly == this)
    {
        g_pProcFly = nullptr;
        g_pfnSelectFpvCamera = nullptr;
    }
    g_bSimulationPaused = false;
}

void CProcFly::ResetMembers()
{
    m_nInstrumentPanelMode = 1;
    m_nRecorderMode = 0;
    m_bFrozen = m_bPauseRequest = m_bModalFreeze = m_bLessonPause = m_bPluginPause = false;
    m_bSingleStep = false;
    m_bAutoMouseHideAllowed = true;
    for (CStopwatch& w : m_ResetPhase)
        w.Clear();
}

// ---------------------------------------------------------------- creation

namespace
{
// The radio's camera-select channel: the close-up view takes the camera while it shows the
// onboard camera, else the main view.
void SelectFpvCameraFromRadio(int camera)
{
    const bool closeUp = g_pProcFly && g_pProcFly->GetViewConfig().IsShown(FV_CLOSEUP) && g_pCameraCloseUp &&
                         g_pCameraCloseUp->GetMode() == MODE_RELATIVE;
    if (CCamera* c = closeUp ? g_pCameraCloseUp : g_pCameraMain)
        c->SetFpvCameraIndex(camera);
}
}  // namespace

void CProcFly::Init()
{
    g_pProcFly = this;
    g_pfnSelectFpvCamera = &SelectFpvCameraFromRadio;
    LogInit("FLY TopMenu_ReInit");
    TopMenu_ReInit(1);
    LogInit("FLY FeedbackText");
    if (!g_pFeedbackText)
    {
        m_pOwnFeedbackText = new CFeedbackText(20, F_44_ArialBold, CFeedbackText::LAYOUT_CENTRED, 0.5f);
        g_pFeedbackText = m_pOwnFeedbackText;
    }
    if (!g_pFeedbackTextLower)
    {
        m_pOwnFeedbackTextLower = new CFeedbackText(1, F_44_ArialBold, CFeedbackText::LAYOUT_RIGHT, 0.4f);
        g_pFeedbackTextLower = m_pOwnFeedbackTextLower;
    }

    g_pMessageBoard = g_pFeedbackText;
    LogInit("FLY DWP");
    m_pDwpPanel = new CDwpPanel;
    LogInit("FLY Wind");
    if (!g_pWind)
        g_pWind = new CWind;
    m_ViewConfig.CreateViews();
    const bool glare = !g_pConfigPropertySet || g_pConfigPropertySet->m_bViewSunGlare;
    GetMainView()->m_SunGlare.enabled = glare;
    m_ViewConfig.GetCloseUpView()->m_SunGlare.enabled = glare;
    m_pBirds = new CBirds;
    g_pBirds = m_pBirds;
    RegisterBirdsDebugView();
    m_pHandLaunch = new CHandLaunch;
    LogInit("FLY RecordReplay");
    m_pRecorder = new CRecordReplay;
    LogInit("FLY ResetTimeMachine");
    m_pTimeMachine = new CTimeMachine;
    m_pAssists = new CPilotAssists;
    RegisterNightDebugViews();
}

void CProcFly::OnEnterProcess(int previous)
{
    LogProc("OnEnterProcess CProcFly");
    m_ViewConfig.OnEnterProcess(previous);
    RestartUserBoxTimer();
    if (!g_pScenario)
    {
        if (!m_StartScenario.IsEmpty())
        {
            const CStr name(m_StartScenario);
            m_StartScenario.Empty();
            LoadScenario(name, true);
        }
        else
            LoadScenario(StartSite(g_pConfigPropertySet ? g_pConfigPropertySet->m_SelectedScenario.c_str() : "Island"),
                         true);
    }
    LogProc("Scenario Load");
    // Back to free flight after lessons: the pilot's own model and site again.
    if (!m_pLesson)
        GiveBackPilotFlight();
    if (g_pEngineDynamic)
        g_pEngineDynamic->PauseSounds(false);
    LogProc("Engine sound");
    // The panel the pilot chose last (F8), sticks and switches until one was chosen.
    SetInstrumentPanelMode(ChosenInstrumentPanelMode());
    LogProc("InsPanel mode changed");
    ShowControlKeysInfo();
    if (g_pJoystickManager)
        g_pJoystickManager->SetReconnectPolicy(RECONNECT_QUIET);
    TopMenu_ReInit(0);
    LogProc("OnEnter done");
}

void CProcFly::OnLeaveProcess()
{
    SetCursorShape(CURSOR_INVISIBLE, false);
    SetCursorShape(CURSOR_WAIT, false);
    StopRecordingOrReplay();
    ResetTransient();
    if (g_pEngineDynamic)
        g_pEngineDynamic->PauseSounds(true);
    ReleaseScenarioSound(5.0f);
}

void CProcFly::ResetTransient()
{
    m_ViewConfig.ReleaseGraphics();
    ReleaseTopMenuGraphics();
    if (m_pHandLaunch)
        m_pHandLaunch->ReleaseSprites();
}

void CProcFly::ReInit() { TopMenu_ReInit(0); }

void CProcFly::Reshape()
{
    LogMsg(__LINE__, kSrc, LOGF_INFO, "RESHAPE", "ViewAdmin done");
    m_ViewConfig.Reshape();
    // The instruments and the stick board take the places kept for the window's new size.
    if (m_pInsPanel)
        m_pInsPanel->Layout();
    LogMsg(__LINE__, kSrc, LOGF_INFO, "RESHAPE", "InsPanel done");
    if (m_ViewConfig.GetAdmin())
        m_ViewConfig.GetAdmin()->CentreViews(4);
    // The bar wraps its entries at the window's new right edge (a window made narrower from
    // outside keeps Plug-in and Help reachable); between size changes it stays as laid out.
    if (CCommandMenu* bar = GetTopMenuBar())
        bar->Layout(0, 0);
    LogMsg(__LINE__, kSrc, LOGF_INFO, "RESHAPE", "SetViewConfig done");
    LogMsg(__LINE__, kSrc, LOGF_INFO, "RESHAPE", "Set Pos-Size done");
}

// ---------------------------------------------------------------- pause and freeze

void CProcFly::SetPause(bool pause)
{
    m_bPauseRequest = pause;
    UpdateFreezeState();
}

void CProcFly::SetFreezeRequest(bool freeze)
{
    m_bModalFreeze = freeze;
    UpdateFreezeState();
}

void CProcFly::SetModelGraphicEnhancement(bool on)
{
    m_bGraphicEnhancement = on;
    if (on && GetMainView())
        GetMainView()->m_fEnhancementLevel = 1.0f;
}

void CProcFly::SetLessonPause(bool pause)
{
    m_bLessonPause = pause;
    UpdateFreezeState();
}

void CProcFly::SetPluginPause(bool pause)
{
    if (pause == m_bPluginPause)
        return;
    m_bPluginPause = pause;
    UpdateFreezeState();
}

void CProcFly::UpdateFreezeState()
{
    m_bPauseOverlay = !(m_bModalFreeze || g_bLessonRunning || g_bAsteroidsActive);
    if (m_bPluginPause)
        m_bPauseOverlay = true;
    m_bInputLost = g_pInput && (g_pInput->IsInputLost(0) || g_pInput->IsInputLost(1));
    const bool frozen = m_bPauseRequest || m_bModalFreeze || m_bLessonPause;
    if (frozen != m_bFrozen && g_pEngineDynamic)
        g_pEngineDynamic->PauseSounds(frozen);
    m_bFrozen = frozen;
    g_bSimulationPaused = frozen;
}

int CProcFly::HandlePanelInput(const TKeyEvent& ev)
{
    // The instrument panel's placement drag (Ctrl and the left button), then the warning panel's
    // clickable lamps.
    if (m_pInsPanel && (m_nInstrumentPanelMode == 2 || m_nInstrumentPanelMode == 3))
        if (int r = m_pInsPanel->DeliverKeyEvent(ev))
            return r;
    return m_pDwpPanel ? m_pDwpPanel->HandleEvent(ev) : 0;
}

namespace
{
const char kPanelModeName[] = "InstrumentPanelMode";
}

int CProcFly::ChosenInstrumentPanelMode()
{
    int mode = 2;
    if (!RegistryReadDword(REG_ROOT_CURRENT_USER, KORVANE_REGISTRY_KEY, kPanelModeName, &mode) || mode < 1 || mode > 3)
        mode = 2;
    return mode;
}

void CProcFly::KeepChosenInstrumentPanelMode(int mode)
{
    if (mode != ChosenInstrumentPanelMode())
        RegistryWriteString(REG_ROOT_CURRENT_USER, KORVANE_REGISTRY_KEY, kPanelModeName, std::to_string(mode).c_str());
}

void CProcFly::ShowVario(bool show)
{
    if (!m_pInsPanel)
        return;
    if (show && m_nInstrumentPanelMode == 1)
        SetInstrumentPanelMode(2);
    m_pInsPanel->SetInstrumentHidden(CInstrumentPanel::INS_VARIO, show ? 0 : 1);
}

const char* CProcFly::SetInstrumentPanelMode(int mode)
{
    if (mode < 1 || mode > 3)
        return "";
    if (m_pInsPanel)
        m_pInsPanel->ReleaseGraphics();
    m_nInstrumentPanelMode = mode;
    if (mode == 2 && m_pInsPanel)
        m_pInsPanel->SetMode(0);
    if (mode == 3 && m_pInsPanel)
        m_pInsPanel->SetMode(1);
    static const char* const kNames[4] = {"", "OFF", "FDBK_ONLY", "FULL"};
    return kNames[mode];
}

// ---------------------------------------------------------------- the frame

void CProcFly::Step(const char* name)
{
    if (m_pStepTrace)
        m_pStepTrace->push_back(name);
    if (g_FrameCounter < 5)
        LogMsg(__LINE__, kSrc, LOGF_INFO, "TRACE_FIRST_CYCLES", "%s", name);
}

void CProcFly::SectionStart(const char* name)
{
    TimeStat_Start(name);
    if (m_pStepTrace)
        m_pStepTrace->push_back(std::string("[") + name);
}

void CProcFly::SectionStop(const char* name)
{
    TimeStat_Stop(name);
    if (m_pStepTrace)
        m_pStepTrace->push_back(std::string(name) + "]");
}

void CProcFly::SyncCameraPathViewConfig()
{
    const bool playing = g_pCameraMain && g_pCameraMain->IsPathPlaying();
    if (playing == m_bPathWasPlaying)
        return;
    // The scenario editor plays the camera path with its window open.
    const CView* editor = m_ViewConfig.GetView(FV_EDIT_SCENARIO);
    if (playing && editor && (editor->IsVisible() || editor->IsShowPending()))
        return;
    m_bPathWasPlaying = playing;
    CView* keysInfo = m_ViewConfig.GetView(FV_INFO_CONTROL_KEYS);
    if (playing)
    {
        m_ViewConfig.SetViewConfig(VIEWCONFIG_PATH3D);
        m_ViewConfig.ShowView(keysInfo, false);
        if (g_pJoystickManager)
            g_pJoystickManager->SetReconnectPolicy(RECONNECT_PAUSED);
        return;
    }
    if (g_pJoystickManager)
        g_pJoystickManager->SetReconnectPolicy(RECONNECT_QUIET);
    m_ViewConfig.SetViewConfig(g_bLessonRunning ? VIEWCONFIG_LESSON_FLY : VIEWCONFIG_FLY);
    // The intro flight is over: the pilot takes over with the keys the window names.
    if (keysInfo && *keysInfo->GetTitle())
        m_ViewConfig.ShowView(keysInfo, true);
    m_ViewConfig.SetFocusView(GetMainView());
}

namespace
{
// The window's lines for the model flown now: the keys it needs and no others. A model without
// a power plant has no throttle and nothing to start (a glider thrown by hand names the throw),
// a helicopter's throttle stick is its collective, and the brakes, retracts and flaps have their
// line where the model has them.
CStr ControlKeysText(bool mouse)
{
    auto key = [](int command) { return UI_GetCommandKeyText(command); };
    auto text = [](const char* id) { return g_pTranslator ? g_pTranslator->GetText(id) : ""; };
    const CEngineDynamic* model = g_pEngineDynamic;
    const CPropertySet_ModelInfo* info = model ? model->m_pModelInfoSet : nullptr;
    const bool heli = info && info->GetModelCategory() == MODEL_CATEGORY_HELI;
    const bool unpowered = info && model->m_nPowerPlants == 0;
    const bool thrown = unpowered && info->GetFloat(CPropertySet_ModelInfo::ROW_HAND_LAUNCH_VELOCITY) != 0.0f;
    CStr all, line;
    auto add = [&all](const char* l) {
        if (!*l)
            return;
        if (!all.IsEmpty())
            all.Append("\n");
        all.Append(l);
    };
    if (mouse)
        add(text(heli ? "IDS_WIN_KEYS_MOUSE_CYCLIC" : "IDS_WIN_KEYS_MOUSE_AILERONS_ELEVATOR"));
    if (!unpowered)
    {
        line.Format(TranslatedFormat(heli ? "IDS_WIN_KEYS_COLLECTIVE" : "IDS_WIN_KEYS_THROTTLE"), key(UC_KEYAXIS_3_INC),
                    key(UC_KEYAXIS_3_DEC));
        add(line);
    }
    if (!mouse && heli)
    {
        line.Format(TranslatedFormat("IDS_WIN_KEYS_CYCLIC"), key(UC_KEYAXIS_2_INC), key(UC_KEYAXIS_2_DEC),
                    key(UC_KEYAXIS_1_DEC), key(UC_KEYAXIS_1_INC));
        add(line);
    }
    else if (!mouse)
    {
        line.Format(TranslatedFormat("IDS_WIN_KEYS_ELEVATOR"), key(UC_KEYAXIS_2_INC), key(UC_KEYAXIS_2_DEC));
        add(line);
        line.Format(TranslatedFormat("IDS_WIN_KEYS_AILERONS"), key(UC_KEYAXIS_1_DEC), key(UC_KEYAXIS_1_INC));
        add(line);
    }
    line.Format(TranslatedFormat(heli ? "IDS_WIN_KEYS_TAIL" : "IDS_WIN_KEYS_RUDDER"), key(UC_KEYAXIS_4_DEC),
                key(UC_KEYAXIS_4_INC));
    add(line);
    struct TExtra
    {
        bool has;
        const char* id;
        int command;
    };
    // The start key named as the board's start prompts name it: an engine is started, electric
    // motors are armed.
    const CEngineDynamic::TPowerStart power = model ? model->GetPowerStart() : CEngineDynamic::POWER_START_NONE;
    const char* start = power == CEngineDynamic::POWER_START_ENGINES  ? "IDS_WIN_KEYS_START_ENGINE"
                        : power == CEngineDynamic::POWER_START_MOTORS ? "IDS_WIN_KEYS_ARM_MOTORS"
                                                                       : "IDS_WIN_KEYS_START";
    // The radio's flight modes by their names, each with its key (a quadcopter's GPS, altitude,
    // manual, a helicopter's normal and idle-up); a helicopter's throttle hold has a key and a
    // line of its own.
    const CPartRadio* radio = model ? model->m_pRadio : nullptr;
    if (radio && radio->GetFlightModeCount() > 1)
    {
        CStr modes;
        for (int n = 0; n < CPartRadio::MAX_FLIGHT_MODES; ++n)
        {
            // The fourth mode's command came after the table's row of three.
            const char* k = key(n == 3 ? UC_MODEL_FLIGHT_MODE_3 : UC_MODEL_FLIGHT_MODE_0 + n);
            if (!radio->HasFlightMode(n) || n == radio->m_nThrottleHoldMode || !*k)
                continue;
            if (!modes.IsEmpty())
                modes.Append(", ");
            modes.AppendFormat("%s %s", radio->GetFlightModeName(n), k);
        }
        if (!modes.IsEmpty())
        {
            line.Format(TranslatedFormat("IDS_WIN_KEYS_FLIGHT_MODES"), modes.c_str());
            add(line);
        }
    }
    const TExtra extras[] = {
        {!unpowered, start, UC_MODEL_START_STOP_ENGINES},
        {radio && radio->m_nThrottleHoldMode >= 0, "IDS_WIN_KEYS_THROTTLE_HOLD", UC_MODEL_THROTTLE_HOLD},
        {thrown, "IDS_WIN_KEYS_THROW", UC_MODEL_HAND_LAUNCH},
        {model && model->m_bHasBrakes, "IDS_WIN_KEYS_BRAKES", UC_MODEL_BRAKES},
        {model && model->m_bHasRetractableGear, "IDS_WIN_KEYS_GEAR", UC_MODEL_LANDING_GEAR},
        {model && model->m_bHasFlapServo, "IDS_WIN_KEYS_FLAPS", UC_MODEL_FLAPS},
        {true, "IDS_WIN_KEYS_RESET", UC_MODEL_RESET_POSITION},
    };
    for (const TExtra& e : extras)
        if (e.has && *key(e.command))
        {
            line.Format(TranslatedFormat(e.id), key(e.command));
            add(line);
        }
    add(text("IDS_WIN_KEYS_SET_UNDER_CONTROLS"));
    return all;
}
}  // namespace

void CProcFly::ShowControlKeysInfo(bool show)
{
    CViewInfo* info = static_cast<CViewInfo*>(m_ViewConfig.GetView(FV_INFO_CONTROL_KEYS));
    if (!info)
        return;
    // What flies now: the keys stand in for a chosen transmitter that is not plugged in (a first
    // start's default), and then the window names them as for the keyboard map.
    const int map = g_pFunctionControlMapManager ? g_pFunctionControlMapManager->GetReadIndex() : FCMT_NULL;
    const char* title = "";
    CStr text;
    // The keys are the pilot's to change: the window names the ones bound now.
    if (map == FCMT_KEYS || map == FCMT_MOUSE)
    {
        title = map == FCMT_KEYS ? "IDS_WIN_CONTROLLER_KEYS_S" : "IDS_WIN_CONTROLLER_MOUSE_S";
        text = ControlKeysText(map == FCMT_MOUSE);
    }
    const char* caption = *title && g_pTranslator ? g_pTranslator->GetText(title) : "";
    // During the site's intro flight it waits for the pilot's turn (the end of the path shows it).
    if (show)
    {
        m_ViewConfig.ShowView(info, *caption != 0 && !m_bPathWasPlaying);
        m_ViewConfig.SetFocusView(GetMainView());
    }
    m_pKeysInfoCaption = caption;
    m_KeysInfoText.Assign(text.c_str());
    info->ShowMessage(caption, text, -1, GR_TEXT_TOP | GR_TEXT_LEFT, "", 0, "", 0);
    info->PlaceOnScreen(2, 4);
    m_nKeysInfoPlacedFor = 0;
    PlaceControlKeysInfo();
    LogProc("ViewInfoControlKeys");
}

bool CProcFly::GetStickDisplayArea(TGRRect* pArea) const
{
    const auto* radio = m_pInsPanel ? m_pInsPanel->instruments[CInstrumentPanel::INS_RADIO] : nullptr;
    if (!radio)
        return false;
    // The lamps are part of its drawn rectangle once drawn; one column of them is counted
    // before that.
    *pArea = radio->GetDrawnRect();
    const CInsFeedback* sticks = dynamic_cast<const CInsFeedback*>(radio);
    if (!sticks || sticks->drawnIcons == 0)
        pArea->w += kStickLampsWidth;
    return true;
}

void CProcFly::PlaceControlKeysInfo()
{
    CViewInfo* info = static_cast<CViewInfo*>(m_ViewConfig.GetView(FV_INFO_CONTROL_KEYS));
    if (!info || !(info->IsVisible() || info->IsShowPending()) || !*m_pKeysInfoCaption || !m_pInsPanel)
        return;
    TGRRect panel[CInstrumentPanel::INS_COUNT + 1];
    int n = m_pInsPanel->GetDrawnRects(panel, CInstrumentPanel::INS_COUNT);
    if (GetStickDisplayArea(&panel[n]))
        ++n;
    const int W = WIN_GetClientWidth(), H = WIN_GetClientHeight();
    uint32_t placedFor = 2166136261u;
    const auto mix = [&placedFor](int v) { placedFor = (placedFor ^ (uint32_t)v) * 16777619u; };
    mix(W);
    mix(H);
    for (int i = 0; i < n; ++i)
        for (int v : {panel[i].x, panel[i].y, panel[i].w, panel[i].h})
            mix(v);
    // The main view's camera page at the right edge (the main view fills the window).
    TGRRect page{};
    const bool pageShown = g_pCameraMain && g_pCameraMain->GetShownPageRect(&page);
    for (int v : {page.x, page.y, page.w, page.h})
        mix(pageShown ? v : -1);
    // The pilot box at the left, while it shows.
    TGRRect pilot{};
    const bool pilotShown = GetShownUserBox(W, H, &pilot);
    for (int v : {pilot.x, pilot.y, pilot.w, pilot.h})
        mix(pilotShown ? v : -1);
    if (placedFor == m_nKeysInfoPlacedFor)
        return;
    m_nKeysInfoPlacedFor = placedFor;
    // At the bottom right at its full size, when nothing lies there.
    info->ShowMessage(m_pKeysInfoCaption, m_KeysInfoText, -1, GR_TEXT_TOP | GR_TEXT_LEFT, "", 0, "", 0);
    info->PlaceOnScreen(2, 4);
    const auto box = [info] {
        TGRRect b;
        info->GetRect(&b.x, &b.y, &b.w, &b.h);
        return b;
    };
    const auto clear = [&](const TGRRect& b) {
        for (int i = 0; i < n; ++i)
            if (GR_RectsOverlap(panel[i], b))
                return false;
        return !pageShown || !GR_RectsOverlap(page, b);
    };
    TGRRect b = box();
    if (clear(b))
        return;
    // In a small window, narrowed in the small font into the room right of what lies under
    // it, in the window's corner.
    int right = -1, top = H;
    for (int i = 0; i < n; ++i)
        if (GR_RectsOverlap(panel[i], b))
            right = std::max(right, panel[i].x + panel[i].w);
    // Only where its caption still reads whole.
    int captionW = 0;
    GR_MeasureText(F_12_Arial_W, m_pKeysInfoCaption, &captionW, nullptr);
    const int room = W - 4 - (right + 4);
    if (room >= captionW + kCaptionButtons_px && info->NarrowTo(room, F_08_Arial_W))
    {
        b = box();
        b = TGRRect{W - 4 - b.w, H - 4 - b.h, b.w, b.h};
        info->SetRect(b.x, b.y, b.w, b.h);
        if (clear(b))
            return;
        info->ShowMessage(m_pKeysInfoCaption, m_KeysInfoText, -1, GR_TEXT_TOP | GR_TEXT_LEFT, "", 0, "", 0);
        info->PlaceOnScreen(2, 4);
        b = box();
    }
    // Otherwise above the instruments under its columns (the whole panel at the bottom right),
    // and left of the camera page where it would lie over the page.
    const auto above = [&](int x) {
        int columnsTop = top;
        for (int i = 0; i < n; ++i)
            if (panel[i].x < x + b.w && x < panel[i].x + panel[i].w)
                columnsTop = std::min(columnsTop, panel[i].y);
        return TGRRect{x, columnsTop - 4 - b.h, b.w, b.h};
    };
    TGRRect placed = above(b.x);
    if (pageShown && GR_RectsOverlap(page, placed) && page.x - 4 - b.w >= 4)
    {
        placed = above(page.x - 4 - b.w);
        // Narrowed in the small font into the room between the pilot box and the page where
        // at its full size it would lie over the box.
        const int pilotRoom = page.x - 4 - (pilot.x + pilot.w + 4);
        if (pilotShown && GR_RectsOverlap(pilot, placed) && pilotRoom >= captionW + kCaptionButtons_px &&
            info->NarrowTo(pilotRoom, F_08_Arial_W))
        {
            b = box();
            placed = above(page.x - 4 - b.w);
        }
    }
    if (placed.y >= kKeysInfoTopMin)
        info->SetRect(placed.x, placed.y, placed.w, placed.h);
}

void CProcFly::UpdateMouseHide()
{
    bool moving = false;
    if (g_pEngineDynamic)
    {
        const CRigidBody* body = g_pEngineDynamic->GetRigidBody();
        moving = Vec3LengthSquared(body->m_Velocity) > kMovingSpeedSq || g_pEngineDynamic->m_nContacts == 0;
    }
    const bool modal = m_ViewConfig.GetAdmin() && m_ViewConfig.GetAdmin()->IsModalViewActive();
    const bool want = g_pInput && g_pInput->GetMouseStillSeconds() > 3.0 && m_bAutoMouseHideAllowed && moving &&
                      !modal && !m_bInputLost;
    if (want)
    {
        if (++m_nMouseHideCounter >= 3)
            m_nMouseHideCounter = 3;
    }
    else if (m_nMouseHideCounter > 0)
        --m_nMouseHideCounter;
    if (m_nMouseHideCounter == 3)
        SetCursorShape(CURSOR_INVISIBLE, true);
    else if (m_nMouseHideCounter == 0)
        SetCursorShape(CURSOR_INVISIBLE, false);
}

void CProcFly::StepModel()
{
    // The pilot assists feed the radio before the model reads it; nothing while frozen.
    if (m_pAssists)
    {
        const bool keysFly = g_pFunctionControlMapManager && g_pFunctionControlMapManager->IsThrottleOnKeys();
        m_pAssists->Step(m_bFrozen && !m_bSingleStep ? 0.0f : GetFrameTime(), keysFly);
    }
    // The plug-in sees the state the model step starts from, and its overrides go into that step.
    if (g_pPluginAdmin)
        g_pPluginAdmin->RunLoaded();
    // A single step while frozen advances the model by the frame's time.
    const float savedStep = g_SimStep;
    if (m_bFrozen && m_bSingleStep)
        g_SimStep = g_ScaledFrameTime > 0.0f ? g_ScaledFrameTime : 1.0f / 60.0f;
    g_pEngineDynamic->Run();
    g_SimStep = savedStep;
    UpdateIdleDemo(g_SimStep, WIN_IsAppActive(), InputIdleSeconds());
}

void CProcFly::LogModelState()
{
    // Every two seconds of flight a line with where the model is, in debug logging only: the
    // debug log tells a flight's story.
    if (!g_pEngineDynamic || !LogIsDebug() || (!m_LogTimer.IsStopped() && m_LogTimer.GetElapsed() < 2.0))
        return;
    m_LogTimer.Restart();
    const CRigidBody* body = g_pEngineDynamic->GetRigidBody();
    // The wind is the air the model's parts sampled last, gusts and thermal included.
    LogMsg(__LINE__, kSrc, LOGF_DEBUG, "FLY", "Model %s at (%.1f, %.1f, %.1f) %.1f m above ground, %.1f m/s, wind %.1f m/s",
           g_pEngineDynamic->GetModelName(), body->m_Position.x, body->m_Position.y, body->m_Position.z,
           g_pEngineDynamic->m_fHeightAboveTerrain, Vec3Length(body->m_Velocity),
           g_pWind ? Vec3Length(g_pWind->GetLastWind()) : 0.0f);
}

void CProcFly::RunModelSection()
{
    if (!g_pEngineDynamic)
        return;
    SectionStart("Model");
    switch (m_nRecorderMode)
    {
    case 0:
        StepModel();
        LogModelState();
        break;
    case 1:
        StepModel();
        // The recorder has said why and closed its file. A file that could not be written keeps
        // the mode: the progress view says the recording stopped, and the stop key opens the end
        // window, which says what was kept.
        if (!m_pRecorder->RecordFrame(g_pEngineDynamic) && m_pRecorder->GetWriteError().empty())
            m_nRecorderMode = 0;
        LogModelState();
        break;
    case 2:
        // The model stands while the pilot names the recording.
        if (CView* end = m_ViewConfig.GetView(FV_REC_END); !end || !(end->IsVisible() || end->IsShowPending()))
            m_nRecorderMode = 0;
        break;
    case 3:
        // The model is still simulated; the replay then puts it where it was recorded.
        StepReplay();
        break;
    default: break;   // 4 replay paused: the model stands
    }
    SectionStop("Model");
}

void CProcFly::UpdateModelSounds()
{
    if (!g_pSoundAdmin)
        return;
    float eye[3] = {0.0f, 0.0f, 0.0f};
    const float still[3] = {0.0f, 0.0f, 0.0f};
    if (g_pCameraMain)
    {
        const TVec3 e = g_pCameraMain->GetEyePos();
        eye[0] = e.x;
        eye[1] = e.y;
        eye[2] = e.z;
    }
    g_pSoundAdmin->SetListener(eye, still);
}

void CProcFly::WrapModelPosition()
{
    if (!g_pEngineDynamic || !g_pScenario)
        return;
    TVec3 p = g_pEngineDynamic->GetRigidBody()->m_Position;
    if (!g_pScenario->WrapPosition(&p))
        return;
    MoveModelTo(p);
}

void CProcFly::UpdateCameraTargets()
{
    if (!g_pEngineDynamic)
        return;
    const CRigidBody* body = g_pEngineDynamic->GetRigidBody();
    const float size = g_pEngineDynamic->m_pModelInfoSet
                           ? g_pEngineDynamic->m_pModelInfoSet->GetFloat(CPropertySet_ModelInfo::ROW_3D_MODEL_BOUNDING_RADIUS)
                           : 1.0f;
    for (CCamera* cam : {g_pCameraMain, g_pCameraCloseUp})
        if (cam && !cam->scenarioEditor)
            cam->SetTarget(body->m_Position, body->m_Velocity, body->m_Orientation,
                           g_pEngineDynamic->m_fHeightAboveTerrain, size);
}

void CProcFly::RunNetworkStep()
{
    if (!g_pNetwork || g_pNetwork->GetStatus() != CNetwork::NEW_UPDATE_AVAILABLE || m_bUpdateOffered)
        return;
    if (g_pCameraMain && g_pCameraMain->IsPathPlaying())
        return;
    // A newer version found by the start-up check: its screen is offered once.
    m_bUpdateOffered = true;
    GoToProcess(PROC_AUTOUPDATE);
}

void CProcFly::Run()
{
    RunNetworkStep();
    Step("Network");
    UpdateScenarioSound();
    SyncCameraPathViewConfig();
    Step("Path3D");
    SectionStart("Top Menu");
    UpdateTopMenu();
    SectionStop("Top Menu");
    Step("TopMenu");
    UpdateMouseHide();
    Step("Mouse Hide");
    // The constellation figures grow in and out with this fade; it runs on its own clock.
    UpdateDayNightFade();
    SectionStart("Wind");
    if (g_pWind)
        g_pWind->UpdateWindsock();
    SectionStop("Wind");
    Step("Wind");
    RunLessonPreModel();
    Step("Lesson PreModel");
    // The game holds the model on its plane before the model steps (it pauses with the screen).
    if (g_pAsteroids)
        g_pAsteroids->Run();
    NoteArcadeOver();
    if (!m_bFrozen || m_bSingleStep)
    {
        SectionStart("Birds");
        if (m_pBirds)
            m_pBirds->Update(g_SimStep);
        SectionStop("Birds");
        Step("Birds");
        RunModelSection();
        Step("RecPlay");
    }
    if (m_pHandLaunch)
    {
        m_pHandLaunch->SetModel(g_pEngineDynamic);
        if (g_pScenario)
            m_pHandLaunch->SetPilot(ThrowerPosition(), g_pScenario->GetRunwayHeading());
        if (g_pCameraMain)
            m_pHandLaunch->SetEye(g_pCameraMain->GetEyePos());
        m_pHandLaunch->Run();
    }
    if (m_pInsPanel && g_pEngineDynamic && (m_nInstrumentPanelMode == 2 || m_nInstrumentPanelMode == 3))
    {
        SectionStart("Instrument Panel");
        m_pInsPanel->Run();
        SectionStop("Instrument Panel");
    }
    Step("InsPanel");
    RunLessonPostModel();
    Step("Lesson PostModel");
    Step("ModelPos");
    UpdateModelSounds();
    Step("Listener Pos");
    WrapModelPosition();
    UpdateCameraTargets();
    Step("Cam Update");
    SectionStart("Views");
    PlaceControlKeysInfo();
    m_ViewConfig.Run();
    SectionStop("Views");
    Step("View Admin");
    m_bModalFreeze = m_ViewConfig.GetAdmin() && m_ViewConfig.GetAdmin()->IsModalViewActive();
    UpdateFreezeState();
    Step("Misc Pause");
    if (m_nRecorderMode == 0 && g_pEngineDynamic)
    {
        RunResetSequence();
        RunAutoReset();
    }
    Step("Auto Reset");
    SectionStart("Scenario");
    if (g_pScenario)
        g_pScenario->RunNightObjects();
    if (g_pSCN_INS)
        g_pSCN_INS->UpdateTurbines();
    SectionStop("Scenario");
    Step("Scenario Run");
    // The people-safety monitor before the warning panel reads it.
    if (g_pScenario && g_pScenario->GetPersons())
        g_pScenario->GetPersons()->Update();
    if (m_pDwpPanel)
        m_pDwpPanel->Update(g_pEngineDynamic);
    RunPluginMenuCountdown();
    m_bSingleStep = false;
}

// ---------------------------------------------------------------- drawing

void CProcFly::Render()
{
    GR_SetViewport2DDisplay(4, "ProcFly");
    if (g_pScenario)
        g_pScenario->OnFirstFrame();
    GR_SetViewport2DDisplay(3, "ProcFly");
    // The fly screen's overlays lie over the main fly view and under the windows in front of
    // it (the dialogs, the close-up); the user's snapshot is the main view as it is drawn,
    // without them.
    const bool pathPlaying = g_pCameraMain && g_pCameraMain->IsPathPlaying() && !g_bLessonRunning;
    m_ViewConfig.Render([this, pathPlaying] {
        SaveScreenshot();
        if (!pathPlaying && m_nSnapshotMode < 3)
            RenderOverlays();
        GR_SetViewport2DDisplay(3, "ProcFly");
    });
    if (pathPlaying)
    {
        GR_SetViewport2DDisplay(4, "ProcFly");
        RenderCameraPathFade();
        GR_SetViewport2DDisplay(4, "ProcFly");
        RenderCitySafetyWarning();
        // The scenario editor may play a path to show a site: its user still needs the
        // overlays and the menu.
        if (m_ViewConfig.IsShown(FV_EDIT_SCENARIO))
        {
            RenderOverlays();
            RenderMenuOverlay();
        }
    }
    // A lesson's displays lie over the fly views and their dialogs, the top menu over everything.
    if (m_pLesson && m_nSnapshotMode < 3)
    {
        m_pLesson->m_nTextLeft = m_pDwpPanel && m_pDwpPanel->GetLampsRight() > 0 ? m_pDwpPanel->GetLampsRight() + 10 : 0;
        m_pLesson->Render2D();
    }
    if (!pathPlaying && m_nSnapshotMode < 3)
        RenderMenuOverlay();
    GR_SetViewport2DDisplay(4, "ProcFly");
    RenderResetTransition();
}

// ---------------------------------------------------------------- the key chain

int CProcFly::DeliverKeyEvent(const TKeyEvent& ev)
{
    // The pilot's first key on the flight says the control-keys window was read: it goes, so
    // that it does not stay over the flight (a key of its own, Escape, while it has the focus).
    CView* keysInfo = m_ViewConfig.GetView(FV_INFO_CONTROL_KEYS);
    if (keysInfo && (keysInfo->IsVisible() || keysInfo->IsShowPending()) && !keysInfo->IsFocused() &&
        ev.GetKey() < KEY_MOUSE_LEFT && (ev.flags & KEYF_GOING_DOWN) && !(ev.flags & KEYF_POSTED))
        m_ViewConfig.ShowView(keysInfo, false);
    // The asteroids game sees every event first while it is shown.
    if (g_bAsteroidsActive && g_pAsteroids)
        if (int r = g_pAsteroids->DeliverKeyEvent(ev))
            return r;
    // The running lesson sees every event next (Escape, the reset key, its report).
    if (m_pLesson)
        if (int r = m_pLesson->HandleEvent(ev))
            return r;
    // The top menu sees the user's keys and clicks, not the commands it and others queue; its
    // Escape opens and closes it while the main fly view has the focus.
    // A modal window (saving a model, choosing one) gets the typed keys, not the top menu, also
    // while a list of the menu is open beside it.
    const CViewAdmin* views = m_ViewConfig.GetAdmin();
    if (views && views->IsModalViewActive() && ev.GetKey() < KEY_MOUSE_LEFT)
    {
        if (int r = m_ViewConfig.HandleEvent(ev))
            return r;
        return ExecuteUserCommand(ev);
    }
    if (g_pCameraMain ? !g_pCameraMain->IsPathPlaying() : true)
    {
        // Escape belongs to the menu unless the focused view closes with it (an information
        // page, the tuning window): the menu comes back after a camera page, a panel or the
        // close-up took the focus.
        if (CCommandMenu* bar = GetTopMenuBar())
        {
            const CViewAdmin* admin = m_ViewConfig.GetAdmin();
            const CView* focus = admin ? admin->GetFocusView() : nullptr;
            bar->escapeToggles = !(focus && focus->ClosesOnEscape()) &&
                                 !(admin && admin->IsModalViewActive());
        }
        if (!(ev.flags & KEYF_POSTED))
            if (int r = TopMenuHandleEvent(ev))
                return r;
    }
    if (int r = m_ViewConfig.HandleEvent(ev))
        return r;
    return ExecuteUserCommand(ev);
}
