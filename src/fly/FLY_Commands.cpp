// The fly screen's user-command executor: the last link of its key chain (see P_ProcFly.h).
// The result is the command id when the command was carried out (the frame loop echoes it),
// 0 when it is not handled here or its object is missing, and UC_UNDEFINED where a command
// is consumed without an echo. A command whose object is not there in this set-up (a view left
// empty, no game mode, a site without installations) is refused with a log line.
#include "fly/FLY_Modes.h"
#include "fly/P_ProcFly.h"
#include "lessons/LES_Lesson.h"

#include <cstring>

#include "asteroids/AST_Game.h"
#include "fly/FLY_GameMode.h"
#include "scenario/SCN_StarsGame.h"
#include "core/ConfigSet.h"
#include "core/FrameClock.h"
#include "core/Str.h"
#include "core/Log.h"
#include "core/EnumText.h"
#include "core/Translator.h"
#include "core/Win_Services.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/RigidBody.h"
#include "fly/FLY_Camera.h"
#include "fly/FLY_FeedbackText.h"
#include "fly/FLY_InstrumentPanel.h"
#include "fly/FLY_RecordReplay.h"
#include "fly/FLY_PilotAssists.h"
#include "fly/FLY_TimeMachine.h"
#include "ui/U_Services.h"
#include "input/J2_CommandFeedback.h"
#include "input/J2_FunctionControlMap.h"
#include "input/J2_KeyEvent.h"
#include "parts/T_HandLaunch.h"
#include "parts/T_ModelInfo.h"
#include "parts/T_Radio.h"
#include "parts/T_Receiver.h"
#include "platform/Plat_FS.h"
#include "platform/Plat_Process.h"
#include "scenario/SCN_Installations.h"
#include "scenario/SCN_NavWaypoints.h"
#include "scenario/SCN_Scenario.h"
#include "scenario/SCN_Sky.h"
#include "scenario/Wind.h"
#include "views/V_EmptyViews.h"
#include "views/V_SelectModel.h"
#include "views/V_ViewFly.h"

namespace
{
// Turns one key event into one action: guards drop released keys and ids outside the command
// range, a switch handles the single commands, and two id ranges after it handle the control-map
// and plug-in menu entries. Handlers act on the process's own members and on global objects that
// may be null, so a case tests what it needs before it changes state. The pilot hears back in two
// ways: the CommandFeedback calls add a state, text or caption to the echo of the returned id,
// while g_pFeedbackText shows separate messages on the board. Because the echo depends on the id
// returned, a case's return value matters as much as its effect.
const char kSrc[] = "src/FLY_Commands";

// A command whose part of the program is not there: the log names the part, the board tells
// the pilot in a few words.
int Refuse(int command, const char* what)
{
    // The log line is written before the board is looked at, so a refusal leaves a trace even when
    // no board exists yet.
    LogMsg(__LINE__, kSrc, LOGF_WARN, "COMMAND", "%s refused: %s is not there",
           GetUserCommandName(command), what);
    if (g_pFeedbackText)
    {
        CStr text;
        text.Format(TranslatedFormat("IDS_FLY_COMMAND_NOT_AVAILABLE"), GetUserCommandShortText(command));
        g_pFeedbackText->AddOrUpdate(0.0f, TColorRGBA8{200, 140, 50, 255}, text.c_str(), 3.0f);
    }
    // Zero lets a case write "return Refuse(...)" and report the command as not carried out in the
    // same statement.
    return 0;
}

// Without a translator the key itself comes back, so callers still get a printable string instead
// of null.
const char* Text(const char* key) { return g_pTranslator ? g_pTranslator->GetText(key) : key; }

// Maps a flag to echo state 1 or 0. Call it after the change, with the value read back, since it
// reports what it is given. The lights command also uses a third state, 2, which it passes
// directly.
void FeedbackOnOff(bool on) { CommandFeedbackAppendState(on ? 1 : 0); }

// Null when there is no model or the model has no radio. The lookup runs again at each call, so
// cases test Radio() once and then use it within the same command without keeping a pointer.
CPartRadio* Radio() { return g_pEngineDynamic ? g_pEngineDynamic->m_pRadio : nullptr; }

// Sorted, with each entry twice the one before, so moving one index up or down doubles or halves
// the speed. Powers of two are exact in floating point, which is what lets TimeScaleIndex compare
// with ==. A step such as 0.1 would not compare reliably if the two sides differed in precision.
const float kTimeScales[6] = {0.25f, 0.5f, 1.0f, 2.0f, 4.0f, 8.0f};

// Finds the table index of the current time scale, or -1 when the scale is not one of the six
// values. Callers have to test for -1 before stepping from it.
int TimeScaleIndex()
{
    for (int i = 0; i < 6; ++i)
        if (g_TimeScale == kTimeScales[i])
            return i;
    return -1;
}
}  // namespace

// Only web addresses: the help page opens in the user's browser, nothing else is started.
bool OpenHelpAddress(const char* url)
{
    const bool web = url && (std::strncmp(url, "http://", 7) == 0 || std::strncmp(url, "https://", 8) == 0);
    // Starting from the prefix result means the loop below is not entered for a null or foreign
    // address, so it never dereferences a null url. It then stops at the first character of code
    // 32 or less, a space or a control character. The cast to unsigned char keeps bytes above 127
    // from turning negative and failing the test where char is signed.
    bool clean = web;
    for (const char* c = url; clean && *c; ++c)
        clean = (unsigned char)*c > 32;
    if (!clean)
    {
        // A null address is logged as an empty one, because passing null for %s is undefined.
        LogMsg(__LINE__, kSrc, LOGF_WARN, "COMMAND", "Help address <%s> refused: only http and https addresses open",
               url ? url : "");
        return false;
    }
    // The result is the platform call's own, so false can mean a refused address or a failed
    // start. The help command tells the two apart by the platform error code.
    return PLAT_OpenURL(url);
}

namespace
{
// A line on the main board that tells the pilot what a command without an echo did.
void ShowBoardLine(const CStr& text)
{
    if (g_pFeedbackText)
        g_pFeedbackText->AddOrUpdate(0.0f, TColorRGBA8{170, 199, 170, 255}, text.c_str(), 3.0f);
}
}  // namespace

// Shows the delayed notice that the arcade game ended a game-mode game. UC_APP_ASTEROIDS_ENABLE
// sets the flag; this method waits until g_bAsteroidsActive is off and the asteroids object, if
// there is one, is in AST_MODE_OFF. It can be called repeatedly, since it returns at once while
// either condition fails.
void CProcFly::NoteArcadeOver()
{
    if (!m_bGameModeEndedByArcade || g_bAsteroidsActive || (g_pAsteroids && g_pAsteroids->GetMode() != AST_MODE_OFF))
        return;
    // Cleared before the board is tested, so the notice is given at most once per ended game, and
    // is dropped rather than kept for later when there is no board.
    m_bGameModeEndedByArcade = false;
    if (g_pFeedbackText)
        g_pFeedbackText->AddOrUpdate(0.0f, TColorRGBA8{255, 200, 120, 255}, Text("IDS_FLY_GAME_MODE_ENDED_BY_ARCADE"), 8.0f);
}

// Tells the pilot that the current model lacks a feature. Unlike Refuse it writes no log line and
// returns nothing, so the calling case decides whether the command is still echoed (its id) or
// consumed silently (UC_UNDEFINED).
void CProcFly::ShowMissing(const char* textKey)
{
    if (!g_pFeedbackText)
        return;
    const char* text = g_pTranslator ? g_pTranslator->GetText(textKey) : textKey;
    g_pFeedbackText->AddOrUpdate(0.0f, TColorRGBA8{200, 140, 50, 255}, text, 2.0f);
}

int CProcFly::ExecuteUserCommand(const TKeyEvent& ev)
{
    const int id = ev.command;
    // Ids below 6 are rejected together with UC_UNDEFINED before anything else is looked at, so no
    // case below can be reached with them.
    if (id < 6 || id == UC_UNDEFINED)
        return 0;
    // Commands act on the press only.
    if (!ev.IsGoingDown())
        return 0;
    CFlyViewConfig& vc = m_ViewConfig;
    // May be null. Cases that need a model test it and return 0, while view, camera and time
    // commands go on without one.
    CEngineDynamic* model = g_pEngineDynamic;
    // Flips a view and returns the id, or refuses when its slot holds only an empty placeholder. A
    // view whose showing is still pending counts as shown, so a second press before it appears
    // takes the request back instead of asking for it twice.
    auto toggleView = [&](int view, const char* what) {
        if (vc.IsEmptyView(view))
            return Refuse(id, what);
        CView* v = vc.GetView(view);
        vc.ShowView(v, !(v->IsVisible() || v->IsShowPending()));
        return id;
    };
    // Same refusal as toggleView, but it asks for the view to be shown whatever its state, so
    // repeating the command does not close it.
    auto showView = [&](int view, const char* what) {
        if (vc.IsEmptyView(view))
            return Refuse(id, what);
        vc.ShowView(vc.GetView(view), true);
        return id;
    };

    switch (id)
    {
    // ---- application and screens
    case UC_APP_DBGS: GoToProcess(PROC_DBGS); return id;
    case UC_APP_CONTROLLERS_J2: GoToProcess(PROC_CONTROLLERS_J2); return id;
    case UC_HELP_HELP:
    {
        // The browser opens beside the program, maybe behind it: the board says what happened.
        const char* url = g_pConfigPropertySet->m_InternetHelpUrl.c_str();
        // Cleared first so that the code read after the attempt belongs to this attempt and not to
        // an earlier call.
        PLAT_SetLastError(0);
        const bool opened = OpenHelpAddress(url);
        // Read straight after the attempt, before the formatting and the message box make further
        // calls that could change the last error.
        const int error = PLAT_GetLastError();
        CStr text;
        text.Format(TranslatedFormat(opened ? "IDS_FLY_HELP_OPENED" : "IDS_FLY_HELP_NOT_OPENED"), url);
        ShowBoardLine(text);
        // The manual is a web page: a box that stays says where it is, since a browser that
        // opens behind the program, or none at all when offline, leaves the pilot nothing else.
        CStr where;
        // Three outcomes: opened; not opened with an error code, whose text is added; not opened
        // with the code still 0, which is taken to mean that OpenHelpAddress refused the address
        // before the platform was asked.
        if (opened)
            where.Format(TranslatedFormat("IDS_FLY_HELP_WHERE"), url);
        else if (error)
            where.Format(TranslatedFormat("IDS_FLY_HELP_WHERE_NOT_OPENED"), url, PLAT_ErrorText(error).c_str());
        else
            where.Format(TranslatedFormat("IDS_FLY_HELP_NOT_A_WEB_ADDRESS"), url);
        ShowMessageBoxText(where.c_str(), Text("IDS_UC_HELP_HELP_S"));
        return opened ? id : 0;
    }
    case UC_HELP_ABOUT:
        // The hook is optional. It runs before the process change, and the change to the lesson
        // selection happens with or without it.
        if (GetAppHooks().showAbout)
            GetAppHooks().showAbout();
        GoToProcess(PROC_SEL_LESSON);
        return id;
    case UC_APP_GAME_MODE_ENABLE:
        if (!g_pGameMode)
            return Refuse(id, "the game mode");
        g_pGameMode->Toggle();
        return 0;
    case UC_APP_ASTEROIDS_ENABLE:
        if (!g_pAsteroids)
        {
            if (g_pGameMode)
                g_pGameMode->Stop();
            return Refuse(id, "the asteroids game");
        }
        // Tested before Toggle() because the clean-up belongs to switching the game on alone. When
        // the command switches it off, neither the night view nor the game mode is touched.
        if (g_pAsteroids->GetMode() == AST_MODE_OFF)
        {
            // The arcade game takes the whole screen: the night window goes, and a game-mode
            // game ends (the board says so when the arcade game is over).
            vc.ShowView(vc.GetView(FV_NIGHT), false);
            if (g_pGameMode && g_pGameMode->m_bActive)
            {
                // Stop and flag go together and depend on m_bActive, so NoteArcadeOver later
                // reports an ended game only if one was really running.
                g_pGameMode->Stop();
                m_bGameModeEndedByArcade = true;
            }
        }
        g_pAsteroids->Toggle();
        return id;
    case UC_DEBUG_SCN_GROUP_NEXT:
    case UC_DEBUG_SCN_GROUP_PREV:
        // In a lesson they end the run as passed or as failed.
        if (CLesson* lesson = GetLesson())
        {
            if (id == UC_DEBUG_SCN_GROUP_NEXT)
                lesson->ForcePass();
            else
                lesson->ForceFail();
            return id;
        }
        // The order of the tests sets the priority: a lesson takes these commands first, then a
        // running arcade game, and the scenario's stars game gets them last.
        if (g_bAsteroidsActive && g_pAsteroids)
        {
            if (id == UC_DEBUG_SCN_GROUP_NEXT)
                g_pAsteroids->DebugNext();
            else
                g_pAsteroids->DebugPrev();
            return id;
        }
        // Steps one round from the active group: from group 2, next asks for round 3 and previous
        // for round 1. Without a scenario or a stars game nothing changes, yet the command still
        // counts as carried out.
        if (CStarsGame* stars = g_pScenario ? g_pScenario->GetStarsGame() : nullptr)
            stars->SetRound(stars->GetActiveGroup() + (id == UC_DEBUG_SCN_GROUP_NEXT ? 1 : -1));
        return id;

    // ---- model, scenario and editor dialogs
    case UC_APP_LOAD_MODEL: return showView(FV_SELECT_MODEL, "the model browser");
    case UC_APP_LOAD_MODEL_AIRPLANE:
    case UC_APP_LOAD_MODEL_HELI:
    case UC_APP_LOAD_MODEL_MULTIROTOR:
    {
        // The kind buttons open the browser on their kind alone.
        CViewSelectModel* browser = vc.GetSelectModelView();
        // The mask is set before the view is shown, so the browser comes up already filtered. The
        // plain UC_APP_LOAD_MODEL command does not touch the mask.
        browser->SetFilterMask(id == UC_APP_LOAD_MODEL_HELI ? CViewSelectModel::KIND_HELI
                               : id == UC_APP_LOAD_MODEL_AIRPLANE ? CViewSelectModel::KIND_FIXED_WING
                                                                  : CViewSelectModel::KIND_MULTIROTOR);
        vc.ShowView(browser, true);
        return id;
    }
    case UC_APP_LOAD_SCENARIO:
    case UC_APP_EXPORT_SCENARIO:
    case UC_APP_IMPORT_SCENARIO:
    case UC_APP_DELETE_SCENARIO:
    {
        // The menu's export, import and delete open the browser on their action.
        CViewSelectScenario* browser = static_cast<CViewSelectScenario*>(vc.GetView(FV_SELECT_SCENARIO));
        // The request goes in before the view is shown; plain loading makes none and just opens
        // the browser. For an import, the mode the browser is in afterwards decides below whether
        // the view stays open.
        if (id == UC_APP_EXPORT_SCENARIO)
            browser->RequestExportHint();
        else if (id == UC_APP_IMPORT_SCENARIO)
            browser->RequestImport();
        else if (id == UC_APP_DELETE_SCENARIO)
            browser->RequestDeleteHint();
        showView(FV_SELECT_SCENARIO, "the scenario browser");
        // A cancelled file dialog leaves nothing to show.
        if (id == UC_APP_IMPORT_SCENARIO && browser->GetMode() != CViewSelectScenario::MODE_IMPORTING &&
            browser->GetMode() != CViewSelectScenario::MODE_IMPORT_FAILED)
            vc.ShowView(browser, false);
        return id;
    }
    case UC_APP_SAVE_MODEL: return model ? showView(FV_SAVE_MODEL, "the save-model view") : 0;
    case UC_APP_EDIT_SCENARIO:
        if (!g_pScenario)
            return 0;
        // A stale editor is replaced by a new view object before it is shown. The view is fetched
        // again through GetView in the lines after that, so no pointer to the replaced one is
        // used.
        if (m_bScenarioEditorStale)
        {
            m_bScenarioEditorStale = false;
            vc.ReplaceView(FV_EDIT_SCENARIO, new CViewEditScenario);
        }
        vc.ShowView(vc.GetView(FV_EDIT_SCENARIO), true);
        vc.SetFocusView(vc.GetView(FV_EDIT_SCENARIO));
        return id;
    case UC_SCN_OPTIONS:
        // Only a site with installations (the Island) has them to set.
        if (!g_pSCN_INS)
            return Refuse(id, "the scenario installations");
        return toggleView(FV_SCN_INS, "the scenario installations");
    case UC_MODEL_TUNE: return model ? toggleView(FV_MODEL_TUNE, "the model-tune view") : 0;
    case UC_MODEL_GRAPHIC_OPTIONS:
        // Needs both a model and its graphic options; if either is missing the result is 0 without
        // a log line, since toggleView is not reached.
        return model && model->m_pGraphicOptions ? toggleView(FV_MODEL_GRAPHIC_OPTIONS, "the model graphic options") : 0;
    case UC_MODEL_EDITOR:
    case UC_MODEL_EDITOR_EXIT:
        if (vc.IsEmptyView(FV_DIALOG_EDIT_MODEL))
            return Refuse(id, "the model editor");
        vc.ToggleModelEditor();
        m_bModelEditorUsed = true;
        return id;
    case UC_SETTINGS: return showView(FV_SETTINGS, "the settings view");
    case UC_RESTRICTIONS_MAX_ALT:
    case UC_RESTRICTIONS_MAX_DIST:
    case UC_RESTRICTIONS_UNINVOLVED_PERSONS:
    {
        // The restrictions page opens with the value the command names in the focus.
        CViewSettings* settings = static_cast<CViewSettings*>(vc.GetView(FV_SETTINGS));
        if (id == UC_RESTRICTIONS_MAX_ALT)
            settings->FocusMaxAltitude();
        else if (id == UC_RESTRICTIONS_MAX_DIST)
            settings->FocusMaxDistance();
        else
            settings->FocusPersonsDistance();
        return showView(FV_SETTINGS, "the settings view");
    }

    // ---- views and on-screen display
    case UC_VIEW_CLOSE_UP_WINDOW: vc.ToggleCloseUpView(); return id;
    case UC_VIEW_MAP_WINDOW: vc.ToggleMapView(); return id;
    case UC_VIEW_INSTRUMENT_PANEL_NEXT:
    {
        if (!m_pInsPanel)
            return 0;
        CStr key("IDS_FLY_INSTRUMENT_PANEL_");
        // The expression steps 1, 2, 3 and back to 1: from mode 3, 3 % 3 + 1 gives 1. The setter's
        // return value completes the translation key, so the caption names the mode just set, and
        // the member passed on below is already the new one.
        key.Append(SetInstrumentPanelMode(m_nInstrumentPanelMode % 3 + 1));
        CommandFeedbackSetCaption(Text(key.c_str()));
        KeepChosenInstrumentPanelMode(m_nInstrumentPanelMode);
        return id;
    }
    case UC_VIEW_INSTRUMENT_PANEL_SET_DEFAULT_POS:
        if (!m_pInsPanel)
            return 0;
        // Besides restoring the positions this goes to mode 3, remembers that choice and clears
        // the separate hidden state of instruments 1 to 7, so no instrument in that range stays
        // hidden from an earlier command.
        SetInstrumentPanelMode(3);
        KeepChosenInstrumentPanelMode(3);
        for (int i = 1; i <= 7; ++i)
            m_pInsPanel->SetInstrumentHidden(i, 0);
        m_pInsPanel->DefaultLayout();
        m_pInsPanel->Layout();
        return id;
    case UC_VIEW_INSTRUMENT_HIDE:
    {
        if (!m_pInsPanel)
            return 0;
        // The echo names what shows now: "Hide instruments OFF" read as the instruments shown.
        CStr key("IDS_FLY_INSTRUMENT_PANEL_");
        // Switches between modes 1 and 2. Mode 3 also goes to 1, and the next press then leads to
        // 2, not back to 3.
        key.Append(SetInstrumentPanelMode(m_nInstrumentPanelMode == 1 ? 2 : 1));
        CommandFeedbackSetCaption(Text(key.c_str()));
        KeepChosenInstrumentPanelMode(m_nInstrumentPanelMode);
        return id;
    }
    case UC_VIEW_INSTRUMENT_VARIO:
        if (!m_pInsPanel)
            return 0;
        // The current hidden state is passed as the wish to show, which makes this a toggle. The
        // echo asks the panel again afterwards, so it reports the state reached and not the one
        // requested.
        ShowVario(m_pInsPanel->IsInstrumentHidden(CInstrumentPanel::INS_VARIO) != 0);
        FeedbackOnOff(m_pInsPanel->IsInstrumentHidden(CInstrumentPanel::INS_VARIO) == 0);
        return id;
    case UC_VIEW_OSD_MODE_NEXT:
        NextOsdMode();
        // Read after NextOsdMode, so the text names the new mode; it is empty when the enum table
        // does not exist.
        CommandFeedbackSetText(g_pEnumOsdMode ? g_pEnumOsdMode->GetShortText(m_nOsdMode) : "");
        return id;
    case UC_VIEW_OSD_MODE_HIDE:
        // The key hides and shows again; the menu's entry, one of the display choices, hides.
        ShowOsd((ev.flags & KEYF_POSTED) ? false : !IsOsdShown());
        return id;
    case UC_VIEW_OSD_MODE_STANDARD_TEXT: SetOsdMode(2); return id;
    case UC_VIEW_OSD_MODE_STANDARD_NAV: SetOsdMode(4); return id;
    case UC_VIEW_OSD_MODE_PLUGIN_DJI: SetOsdMode(5); return id;
    case UC_VIEW_OSD_MODE_PLUGIN_IKARUS: SetOsdMode(6); return id;
    case UC_VIEW_OSD_MODE_PLUGIN_ZUR: SetOsdMode(7); return id;
    case UC_VIEW_SHOW_MODEL_GR_ENHANCEMENT:
        // The pilot's own choice also clears the automatic flag. Sound and echo both read the
        // member after the change, so they agree with the new state.
        SetModelGraphicEnhancement(!m_bGraphicEnhancement);
        m_bGraphicEnhancementAuto = false;
        UI_PlaySound(m_bGraphicEnhancement ? "ht_sw1.wav" : "ht_sw2.wav");
        FeedbackOnOff(m_bGraphicEnhancement);
        return id;
    case UC_CAMERA_CONTROLS:
        if (g_pCameraMain)
        {
            // The main camera's state decides for both cameras, so after the command the two show
            // or hide their pages together even if they differed before.
            const bool shown = !g_pCameraMain->ArePagesShown();
            g_pCameraMain->SetPagesShown(shown);
            if (g_pCameraCloseUp)
                g_pCameraCloseUp->SetPagesShown(shown);
        }
        return id;
    case UC_CAMERA_ZOOM_MANUAL:
    case UC_CAMERA_MODE_FOLLOW:
        if (g_pCameraMain)
        {
            // Manual zoom and follow also reset the mode and request a side step, which the
            // relative and free commands below do not. The mode is set before ResetMode so that
            // the reset applies to the new one.
            g_pCameraMain->SetMode(id == UC_CAMERA_ZOOM_MANUAL ? ZOOM_MANUAL : MODE_FOLLOW);
            GetMainView()->m_fEnhancementLevel = 0.0f;
            g_pCameraMain->ResetMode();
            g_pCameraMain->RequestSideStep();
        }
        ApplyOsdToViews();
        return id;
    case UC_CAMERA_MODE_RELATIVE:
        GetMainView()->m_fEnhancementLevel = 0.0f;
        if (g_pCameraMain)
            g_pCameraMain->SetMode(MODE_RELATIVE);
        ApplyOsdToViews();
        return id;
    case UC_CAMERA_MODE_FREE:
        if (g_pCameraMain)
            g_pCameraMain->SetMode(MODE_FREE);
        GetMainView()->m_fEnhancementLevel = 0.0f;
        ApplyOsdToViews();
        return id;
    case UC_CAMERA_CLOSEUP_MODE_FOLLOW:
    case UC_CAMERA_CLOSEUP_MODE_ZOOM_AUTO:
    case UC_CAMERA_CLOSEUP_MODE_FPV:
    {
        CView* closeUp = vc.GetView(FV_CLOSEUP);
        // The only call used here to open the window is a toggle, so it may run only while the
        // view is neither visible nor about to be; otherwise choosing a camera mode would close
        // the window it is meant for.
        if (!closeUp->IsVisible() && !closeUp->IsShowPending())
            vc.ToggleCloseUpView();
        if (g_pCameraCloseUp)
        {
            g_pCameraCloseUp->SetMode(id == UC_CAMERA_CLOSEUP_MODE_FOLLOW     ? MODE_FOLLOW
                                      : id == UC_CAMERA_CLOSEUP_MODE_ZOOM_AUTO ? ZOOM_AUTO
                                                                                : MODE_RELATIVE);
            g_pCameraCloseUp->ResetMode();
        }
        vc.GetCloseUpView()->m_fEnhancementLevel = 0.0f;
        ApplyOsdToViews();
        return id;
    }
    case UC_CAMERA_RESET:
        // Either camera may be missing, so each pointer is tested. Both keep the mode they are in;
        // ResetMode is called without a SetMode before it.
        for (CCamera* cam : {g_pCameraMain, g_pCameraCloseUp})
            if (cam)
                cam->ResetMode();
        GetMainView()->m_fEnhancementLevel = 0.0f;
        return id;
    case UC_CAMERA_FPV_NEXT_WAYPOINT: NavNextWaypoint(); return id;
    case UC_CAMERA_SNAPSHOT: RequestScreenshot(); return id;

    // ---- model position and reset
    case UC_MODEL_RESET_POSITION: ResetPosition(); return id;
    case UC_MODEL_RESET_POSITION_UPRIGHT:
        if (!model)
            return 0;
        model->StartUprightRecovery();
        return id;
    // A negative rewind index means that no snapshot exists. The command is then still reported as
    // carried out although no reset starts.
    case UC_MODEL_RESET_POSITION_TIME_MACHINE:
        // Only when there is a snapshot to go back to.
        if (m_pTimeMachine && m_pTimeMachine->GetRewindIndex() >= 0)
            StartReset(RESET_KIND_TIME_MACHINE);
        return id;
    case UC_MODEL_RESET_POSITION_MANUAL:
    case UC_MODEL_RESET_POSITION_AUTO:
    case UC_MODEL_RESET_POSITION_UPRIGHT_AUTO:
    case UC_MODEL_RESET_POSITION_TIME_MACHINE_AUTO:
        // The stored mode is the distance from the MANUAL id, so MANUAL stores 0 and the id after
        // it 1. These four ids must stay consecutive and in the order of the reset modes, or the
        // wrong mode is saved.
        if (g_pConfigPropertySet)
            g_pConfigPropertySet->m_AutoResetMode = id - UC_MODEL_RESET_POSITION_MANUAL;
        return id;
    case UC_MODEL_PREDEF_RESET_POSITION_NEXT: SelectNextPredefPosition(); return id;
    case UC_MODEL_PREDEF_RESET_POSITION_1:
    case UC_MODEL_PREDEF_RESET_POSITION_2:
    case UC_MODEL_PREDEF_RESET_POSITION_3: SelectStartPosition(id); return id;
    case UC_MODEL_HAND_LAUNCH: StartHandLaunch(); return id;
    case UC_MODEL_SET_ALTITUDE_100M:
        if (!model)
            return 0;
        // An ongoing hand launch is reset before the model is put at 100, so the launch state does
        // not carry over to the new start.
        if (m_pHandLaunch)
            m_pHandLaunch->Reset();
        StartInTheAir(100.0f);
        return id;

    // ---- model functions (each needs a model)
    case UC_MODEL_START_STOP_ENGINES:
        if (!model || !model->m_pModelInfo)
            return 0;
        model->m_pModelInfo->ToggleArmByUserCommand();
        return id;
    case UC_MODEL_FLAPS:
        if (!model || !Radio())
            return 0;
        if (!model->m_bHasFlapServo)
        {
            ShowMissing("IDS_MODEL_HAS_NO_FLAPS");
            return id;
        }
        {
            // The channel value runs from -1 to 1 and is shown as a percentage: -1 gives 0%, 0
            // gives (0 + 1) * 0.5 * 100 = 50%, and 1 gives 100%.
            const float v = Radio()->StepToggleChannel();
            CStr text;
            text.Format("%.0f%%", (v + 1.0f) * 0.5f * 100.0f);
            CommandFeedbackSetText(text);
        }
        return id;
    case UC_MODEL_BRAKES:
        if (!model || !Radio())
            return 0;
        if (!model->m_bHasBrakes)
            ShowMissing("IDS_MODEL_HAS_NO_BRAKES");
        else
            Radio()->ToggleBrakeChannel();
        return id;
    case UC_MODEL_LANDING_GEAR:
        if (!model || !Radio())
            return 0;
        if (!model->m_bHasRetractableGear)
            ShowMissing("IDS_MODEL_HAS_NO_RETRACTS");
        else
        {
            // A positive channel value after the toggle means gear up, anything else gear down.
            // The text is chosen from the returned value, so it describes the position now
            // commanded.
            const float v = Radio()->ToggleKeyChannel(RCH_GEAR);
            CommandFeedbackSetText(g_pTranslator ? g_pTranslator->GetText(v > 0.0f ? "IDS_LANDING_GEAR_UP"
                                                                                   : "IDS_LANDING_GEAR_DOWN")
                                                 : "");
        }
        return id;
    case UC_MODEL_FLIGHT_MODE_0:
    case UC_MODEL_FLIGHT_MODE_1:
    case UC_MODEL_FLIGHT_MODE_2:
    case UC_MODEL_FLIGHT_MODE_3:
    {
        if (!model || !Radio())
            return 0;
        // Mode 3 is mapped by name, so its id need not follow the others; the ids of modes 0 to 2
        // do have to be consecutive.
        const int n = id == UC_MODEL_FLIGHT_MODE_3 ? 3 : id - UC_MODEL_FLIGHT_MODE_0;
        // A model with a single flight mode has nothing to switch, so even mode 0 leads to the "no
        // such mode" message there. With more than one, the requested number must also exist.
        if (Radio()->GetFlightModeCount() > 1 && Radio()->HasFlightMode(n))
        {
            Radio()->SelectFlightMode(n);
            CStr text;
            text.Format(" (%s)", Radio()->GetFlightModeName(n));
            CommandFeedbackSetText(text);
        }
        else if (g_pFeedbackText)
        {
            CStr text;
            text.Format(TranslatedFormat("IDS_MODEL_HAS_NO_FLIGHT_MODE"), n);
            g_pFeedbackText->AddOrUpdate(0.0f, TColorRGBA8{200, 140, 50, 255}, text, 2.0f);
        }
        return id;
    }
    case UC_MODEL_PLUGIN_CH1_UP:
    case UC_MODEL_PLUGIN_CH1_CENTER:
    case UC_MODEL_PLUGIN_CH1_DOWN:
    case UC_MODEL_PLUGIN_CH2_UP:
    case UC_MODEL_PLUGIN_CH2_CENTER:
    case UC_MODEL_PLUGIN_CH2_DOWN:
        if (!model || !Radio())
            return 0;
        // The id is passed on unchanged, so the radio itself works out from it which channel and
        // position are meant.
        Radio()->SetThreePosKey(id);
        return id;
    case UC_MODEL_THROTTLE_HOLD:
        if (!model || !Radio())
            return 0;
        // A negative hold mode marks a model without throttle hold. The echo then says off in
        // addition to the board message, so the command does not look as if it had taken effect.
        if (Radio()->m_nThrottleHoldMode < 0)
        {
            ShowMissing("IDS_MODEL_HAS_NO_THROTTLE_HOLD");
            FeedbackOnOff(false);
        }
        else
            FeedbackOnOff(Radio()->ToggleKeyChannel(RCH_TH_H) > 0.0f);
        return id;
    case UC_MODEL_ALT_HOLD:
        if (!model || !Radio())
            return 0;
        if (!model->m_pAltitudeAutopilot)
            ShowMissing("IDS_MODEL_HAS_NO_ALT_HOLD");
        else
            FeedbackOnOff(Radio()->ToggleKeyChannel(RCH_AP_A) > 0.0f);
        return id;
    case UC_MODEL_LOW_SPEED_MODE:
        if (!model || !Radio())
            return 0;
        FeedbackOnOff(Radio()->ToggleKeyChannel(RCH_LOSP) > 0.0f);
        return id;
    case UC_MODEL_LIGHTS:
        if (!model || !Radio())
            return 0;
        if (!model->m_bLightsControllable)
        {
            ShowMissing("IDS_MODEL_HAS_NO_CONTROLLABLE_LEDS");
            CommandFeedbackAppendState(2);
        }
        else
            FeedbackOnOff(Radio()->ToggleKeyChannel(RCH_LGHT) > 0.0f);
        return id;
    case UC_MODEL_RTH:
        if (!model || !Radio())
            return 0;
        // Here and in the parachute, course-lock and stabiliser cases a missing feature returns
        // UC_UNDEFINED: the key is used up, but no echo claims that something was switched. Flaps,
        // brakes and gear return their id in the same situation.
        if (!model->m_bHasReturnToHome)
        {
            ShowMissing("IDS_MODEL_HAS_NO_RTH");
            return UC_UNDEFINED;
        }
        // On is reported only at exactly 1, unlike the other toggles, which test for above 0. A
        // middle position such as 0.5 would therefore read as off.
        FeedbackOnOff(Radio()->ToggleKeyChannel(RCH_RTH) == 1.0f);
        return id;
    case UC_MODEL_PARACHUTE:
        if (!model || !Radio())
            return 0;
        if (!model->GetParachute())
        {
            ShowMissing("IDS_MODEL_HAS_NO_PARACHUTE");
            return UC_UNDEFINED;
        }
        Radio()->ToggleKeyChannel(RCH_FTS);
        return id;
    case UC_MODEL_FPV_CAMERA_GIMBAL_CENTER:
        if (!model || !Radio())
            return 0;
        Radio()->ToggleKeyChannel(RCH_GRST);
        return id;
    case UC_MODEL_COURSE_LOCK:
        if (!model || !Radio())
            return 0;
        // The receiver decides whether course lock is offered, so a model without a receiver is
        // treated as one without the feature.
        if (!model->m_pReceiver || !model->m_pReceiver->OffersCourseLock())
        {
            ShowMissing("IDS_MODEL_HAS_NO_COURSE_LOCK_MODE");
            return UC_UNDEFINED;
        }
        FeedbackOnOff(Radio()->ToggleKeyChannel(RCH_CARE) > 0.0f);
        return id;
    case UC_MODEL_FPV_CAMERA_STABILISER:
        if (!model || !Radio())
            return 0;
        // Availability comes from the main camera and not from the model, so without that camera
        // the pilot gets the same message as with one that has no stabiliser.
        if (!g_pCameraMain || !g_pCameraMain->HasFpvCameraStabiliser())
        {
            ShowMissing("IDS_MODEL_HAS_NO_FPV_CAMERA_STABILISER");
            return UC_UNDEFINED;
        }
        FeedbackOnOff(Radio()->ToggleKeyChannel(RCH_AP_T) > 0.0f);
        return id;
    case UC_MODEL_AUTOPILOT_AILERON:
        if (!model || !m_pAssists)
            return 0;
        m_pAssists->ToggleAileronAssist();
        FeedbackOnOff(m_pAssists->m_bAileron);
        return id;
    case UC_MODEL_AUTOPILOT_ELEVATOR:
        if (!model || !m_pAssists)
            return 0;
        // The echo below reads the member after the call instead of the value asked for, so it
        // shows what the assist really ended up with.
        m_pAssists->SetAltitudeAssist(!m_pAssists->m_bAltitude);
        FeedbackOnOff(m_pAssists->m_bAltitude);
        return id;
    case UC_MODEL_FUEL_BATT_RECHARGE:
        if (!model)
            return 0;
        model->RechargeFuelAndBatteries(1.0f, 1);
        return id;
    case UC_MODEL_FUEL_BATT_FREEZE:
        if (!model)
            return 0;
        model->SetFuelBattFreeze(!model->IsFuelBattFrozen());
        return id;
    case UC_MODEL_FUEL_MIN_FREEZE:
        if (!model)
            return 0;
        model->SetFuelMinFreeze(!model->m_bFuelMinFreeze);
        return id;
    case UC_MODEL_POSITION_FREEZE:
        if (!model)
            return 0;
        model->m_nPositionHold += 1;
        return id;

    // ---- time, pause and terrain
    case UC_MODEL_TIME_X2:
    case UC_MODEL_TIME_DIV2:
    {
        const int i = TimeScaleIndex();
        const int next = id == UC_MODEL_TIME_X2 ? i + 1 : i - 1;
        // Stops at both ends of the table: at 8.0 the next index would be 6, at 0.25 it would be
        // -1. The test of i covers a scale outside the table, where i is -1 and doubling would
        // otherwise jump to index 0, a scale of 0.25.
        if (i >= 0 && next >= 0 && next < 6)
        {
            g_TimeScale = kTimeScales[next];
            UpdateTimeScaleLabel();
        }
        // Shown even when nothing changed, so at either limit the pilot still sees which scale is
        // in force.
        ShowTimeScale();
        return id;
    }
    case UC_MODEL_TIME_NORMAL:
        // Set directly instead of through the table index, so this also brings back a scale that
        // the stepping commands cannot move from.
        g_TimeScale = 1.0f;
        UpdateTimeScaleLabel();
        ShowTimeScale();
        return id;
    case UC_APP_PAUSE:
        // Pausing is refused in recorder mode 1; neither the request nor the freeze state changes.
        if (m_nRecorderMode == 1)
            return 0;
        if (m_nRecorderMode == 3 || m_nRecorderMode == 4)
        {
            // Modes 3 and 4 are a running and paused pair: from 3 the mode becomes 4 and the
            // request true, from 4 it becomes 3 and the request false. Deriving the request from
            // the new mode keeps the two in step.
            m_nRecorderMode = m_nRecorderMode == 3 ? 4 : 3;
            m_bPauseRequest = m_nRecorderMode == 4;
        }
        else
            m_bPauseRequest = !m_bPauseRequest;
        // Must run before the echo, which reports m_bFrozen, the resulting state, and not the
        // request that was just changed.
        UpdateFreezeState();
        FeedbackOnOff(m_bFrozen);
        return id;
    case UC_APP_PAUSE_STEP:
        // A step is requested only while frozen. Otherwise the press has no effect and no step is
        // left waiting for a later pause.
        if (m_bFrozen)
            m_bSingleStep = true;
        return id;
    case UC_TERRAIN_ROUGHNESS:
        if (g_pConfigPropertySet)
        {
            g_pConfigPropertySet->m_bEnableTerrainRoughness = !g_pConfigPropertySet->m_bEnableTerrainRoughness;
            FeedbackOnOff(g_pConfigPropertySet->m_bEnableTerrainRoughness);
        }
        return id;

    // ---- ambient
    case UC_AMBIENT_WIND_CONFIG: return toggleView(FV_WEATHER, "the weather view");
    case UC_AMBIENT_WIND_CONFIG_THERMAL: return toggleView(FV_THERMAL, "the thermal view");
    case UC_AMBIENT_WIND_PRESET_CALM:
    case UC_AMBIENT_WIND_PRESET_MILD:
    case UC_AMBIENT_WIND_PRESET_STRONG:
    case UC_AMBIENT_WIND_PRESET_HEAVY:
    case UC_AMBIENT_WIND_PRESET_CROSS:
        if (!g_pWind)
            return 0;
        // Presets count from 1: the CALM id gives 1 and the id two places after it gives 3. The
        // preset ids must therefore stay consecutive and in the wind's own preset order.
        g_pWind->SetPreset(id - UC_AMBIENT_WIND_PRESET_CALM + 1);
        // The presets have no echo of their own: the board names the wind now blowing.
        {
            CStr text;
            // Speed and gust are read after the preset is set. Adding 0.5 before the cast rounds
            // to the nearest whole number, so 3.6 is shown as 4 and 3.4 as 3.
            text.Format(TranslatedFormat("IDS_FLY_WIND_PRESET_SET"), GetUserCommandShortText(id),
                        (int)(g_pWind->GetVelocity() + 0.5f), (int)(g_pWind->GetGust() + 0.5f));
            ShowBoardLine(text);
        }
        return id;
    case UC_AMBIENT_TIMEOFDAY_DAY:
        SetDayNight(DAYNIGHT_DAY);
        // The night view is closed along with the change to day, so it does not stay open over a
        // daylight scene.
        vc.ShowView(vc.GetView(FV_NIGHT), false);
        return id;
    case UC_AMBIENT_TIMEOFDAY_NIGHT:
        // At night the command opens and closes the night view; by day it brings the night.
        if (g_DayNight.mode == DAYNIGHT_NIGHT)
            return toggleView(FV_NIGHT, "the night view");
        // Reached only when it is not night yet. The result of showView is ignored on purpose of
        // the return below: the change to night has happened, so the id is returned even if the
        // view itself was refused.
        SetDayNight(DAYNIGHT_NIGHT);
        showView(FV_NIGHT, "the night view");
        return id;
    case UC_AMBIENT_NIGHT_LIGHTING:
        ToggleNightLighting();
        FeedbackOnOff(IsNightLightingOn());
        return id;

    // ---- recording, plug-ins, lessons
    case UC_RECORDING_START: return StartRecording() ? id : 0;
    case UC_RECORDING_STOP:
        StopRecordingOrReplay();
        return id;
    case UC_RECORDING_PLAY:
        // The list opens only in recorder mode 0; in any other mode the command is left unhandled.
        if (m_nRecorderMode != 0)
            return 0;
        // The list opens on the recording made last in this run, if any.
        ShowRecordingList(m_pRecorder ? m_pRecorder->GetLastFileName() : "");
        return id;
    case UC_PLUGIN_SHOW_DEBUG_INFO:
    case UC_PLUGIN_SHOW_HELP:
    case UC_PLUGIN_SHOW_CONTROLS:
    case UC_PLUGIN_UNLOAD:
    // These commands give back whatever ExecutePluginCommand returns, so the plug-in side decides
    // about the echo.
    case UC_PLUGIN_RELOAD: return ExecutePluginCommand(id);

    // ---- developer commands
    case UC_DEBUG_MODEL_IN_FRONT_OF_CAMERA:
        if (!model || !g_pCameraMain)
            return 0;
        {
            // The model is put 5 units from the camera's eye along column 1 of its orientation and
            // then takes over that orientation, so it points the way the camera looks. The
            // orientation is written after the move.
            const CMatrix3& o = g_pCameraMain->GetOrientation();
            MoveModelTo(g_pCameraMain->GetEyePos() + o.GetColumn(1) * 5.0f);
            model->GetRigidBody()->m_Orientation = o;
        }
        return id;
    case UC_DEBUG_CAMERA:
        if (g_pCameraMain)
            g_pCameraMain->ToggleMarkers();
        return id;
    case UC_DEBUG_CAMERA_PATH:
        // A path needs at least two points to have a stretch to travel; with fewer, or without
        // camera or scenario, nothing starts.
        if (g_pCameraMain && g_pScenario && g_pScenario->GetConfig().m_Scenario.m_Path.GetCount() >= 2)
            g_pCameraMain->StartPath(&g_pScenario->GetConfig().m_Scenario.m_Path);
        return id;
    case UC_DEBUG_OSG_INIT_CRASH: return id;
    case UC_DEBUG_WIND: m_bShowWindDebug = !m_bShowWindDebug; return id;
    case UC_DEBUG_PART_INFO: m_bShowPartInfo = !m_bShowPartInfo; return id;
    case UC_DEBUG_SELECT_PREV_PART:
    case UC_DEBUG_SELECT_NEXT_PART: StepDebugPart(id == UC_DEBUG_SELECT_NEXT_PART); return id;
    case UC_DEBUG_FUEL_MIN:
        if (!model)
            return 0;
        model->RechargeFuelAndBatteries(0.01f, 0);
        return id;
    // Cycles through 0 to 3; from 3 the sum 4 % 4 leads back to 0.
    case UC_DEBUG_SNAPSHOT_MODE: m_nSnapshotMode = (m_nSnapshotMode + 1) % 4; return 0;
    case UC_DEBUG_LAMP_TEST: g_bLampTest = !g_bLampTest; return 0;
    default: break;
    }
    // Ids without a case of their own arrive here. The distance from the first entry is the index
    // into the control-map names, so the ids of this block must stay consecutive.
    if (id >= UC_APP_CONTROLLER_MENU_ITEM_0 && id <= UC_APP_CONTROLLER_MENU_ITEM_F)
    {
        // The controls entries of the top menu name the map they select.
        const char* name = GetControlMapEntryName(id - UC_APP_CONTROLLER_MENU_ITEM_0);
        // An entry without a name has no map behind it, so it is left unhandled, as is the whole
        // block when there is no map manager.
        if (!name || !g_pFunctionControlMapManager)
            return 0;
        g_pFunctionControlMapManager->SelectMap(name);
        CStr text;
        // The caption asks the manager for the active map instead of using the requested name, so
        // it shows the map in force after the selection. The menu mark and the key information are
        // also refreshed after SelectMap.
        text.Format(TranslatedFormat("IDS_FLY_CONTROLS_SELECTED"),
                    ControlMapDisplayName(g_pFunctionControlMapManager->GetActiveMapName()));
        CommandFeedbackSetCaption(text.c_str());
        MarkActiveControlMap();
        ShowControlKeysInfo();
        return id;
    }
    // One range test covers the plug-in entries from the first menu item to the last custom one,
    // so ids placed between these two limits also go to the plug-in.
    if (id >= UC_PLUGIN_MENU_ITEM_0 && id <= UC_PLUGIN_CUSTOM_MENU_ITEM_F)
        return ExecutePluginCommand(id);
    return 0;
}
