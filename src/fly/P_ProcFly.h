// P_ProcFly.h - CProcFly, the fly screen: the process in slot 0 where the model is flown.
//
// It owns the fly screen's objects (the view set, the wind, the hand launch, the message
// board), loads and frees the scenario (g_pScenario) and the model (g_pEngineDynamic), runs
// them each frame in a fixed order of named steps, draws the views, delivers key events along
// its chain (views, then the user-command executor) and holds the pause and freeze state.
// Everything tolerates a missing scenario and a missing model.
//
// The loading and reset operations are in FLY_Loading.cpp, the user-command executor in
// FLY_Commands.cpp, the 2-D overlays in FLY_Overlays.cpp. A command whose object is missing in
// this set-up (an empty view, no game mode) is refused with a log line.
#pragma once

#include <string>
#include <vector>

#include "ui/P_Process.h"
#include "core/MathUtil.h"
#include "core/Stopwatch.h"
#include "core/Str.h"
#include "fly/FLY_ViewConfig.h"
#include "views/V_ScenarioArchive.h"

class CCommandMenu;
class CCommandMenuItem;
class CDwpPanel;
class CHandLaunch;
class CBirds;
class CImage;
class CFeedbackText;
class CInstrumentPanel;
class CPilotAssists;
class CPropertySet_Rec;
class CRecordReplay;
class CTimeMachine;
class CLesson;
class CViewFly;
struct TGRRect;

enum
{
    RESET_KIND_TO_START = 1,
    RESET_KIND_TIME_MACHINE = 2,
};

enum
{
    START_KIND_GROUND = 0,
    START_KIND_HAND_LAUNCH = 1,
};

enum
{
    AUTO_RESET_MANUAL = 0,
    AUTO_RESET_AUTO = 1,
    AUTO_RESET_UPRIGHT_AUTO = 2,
    AUTO_RESET_TIME_MACHINE_AUTO = 3,
};

// The name a pilot reads for a control map: the built-in maps' names translated.
const char* ControlMapDisplayName(const char* name);

class CProcFly : public CProcess
{
public:
    CProcFly();
    ~CProcFly() override;

    // ---- the process operations
    void Init() override;
    void OnEnterProcess(int previous) override;
    void OnLeaveProcess() override;
    int DeliverKeyEvent(const TKeyEvent& ev) override;
    void ResetTransient() override;
    void Run() override;
    // Views first, then the 2-D overlays (FLY_Overlays.cpp).
    void Render() override;
    void ReInit() override;
    void Reshape() override;

    // ---- pause and freeze
    void SetPause(bool pause);
    void SetFreezeRequest(bool freeze);
    void SetLessonPause(bool pause);
    // The model's highlight when it looks small; switched on, the main view shows it at once.
    void SetModelGraphicEnhancement(bool on);
    bool IsLessonPaused() const { return m_bLessonPause; }
    void SetPluginPause(bool pause);
    void UpdateFreezeState();
    bool IsFrozen() const { return m_bFrozen; }
    bool IsPluginPaused() const { return m_bPluginPause; }
    bool IsPauseRequested() const { return m_bPauseRequest; }
    bool IsSingleStepRequested() const { return m_bSingleStep; }
    bool IsPauseOverlay() const { return m_bPauseOverlay; }
    bool IsInputLost() const { return m_bInputLost; }

    // ---- the 2-D overlays (FLY_Overlays.cpp)
    // Pause text, warning panel, recorder lamp, time scale, mouse emulation, pilot box, corner
    // logos and debug texts over the main fly view, under the windows in front of it.
    void RenderOverlays();
    // The top menu bar over everything.
    void RenderMenuOverlay();
    int RenderRecorderLamp(int w);
    // The main fly view's 2-D pass: the instrument panel and both message boards.
    void RenderInstrumentPanel();
    void RenderCameraPathFade();
    void RenderCitySafetyWarning();
    void RenderResetTransition();
    void RestartUserBoxTimer();
    // The black fade over a camera path's first five seconds: alpha 255 at the start, 0 from 5 s.
    static float CameraPathFadeAlpha(float pathTime_s);
    // The reset transition's alpha (0..255) and progress through its three phases; false
    // while nothing is drawn.
    bool GetResetTransition(int* pAlpha, float* pProgress_s);
    // The pilot box's fade for this frame: in at 2 per second for the first 30 s after
    // entering while the model stands still, out at the same rate once it moved.
    void UpdateUserBoxFade();
    float GetUserBoxFade() const { return m_fUserBoxFade; }
    // Where the pilot box goes in a w x h window: its place at the bottom left, narrowed or
    // lifted to keep clear of the instruments and the lamps. False when it fits nowhere below
    // the menu bar (a small window showing every instrument): it is then not drawn.
    bool PlaceUserBox(int w, int h, TGRRect* pBox) const;
    // The pause text's rectangle in a w x h window while it shows, and the scale of its font;
    // false when it does not show.
    bool GetPauseTextRect(int w, int h, TGRRect* pRect, float* pScale = nullptr) const;
    const char* PauseText() const;
    // The pilot box's rectangle while it shows, false when it does not.
    bool GetShownUserBox(int w, int h, TGRRect* pBox) const;
    // Where the boards may write between the texts a running lesson drew over the flight in its
    // last frame (display pixels: below its top texts, above its foot, right of its middle-left
    // read-outs; bottom 0 for no limit); false without a lesson's overlay.
    bool GetLessonBoardRoom(int* pTop, int* pBottom, int* pLeft) const;
    CDwpPanel* GetDwpPanel() const { return m_pDwpPanel; }

    void StopRecordingOrReplay();

    // ---- lessons (FLY_Lessons.cpp)
    // recordMode 1 records the run (when lesson recording is on), 2 plays its demonstration.
    void StartLesson(CLesson* pLesson, int level, int recordMode);
    // Stops the running lesson and, unless the scene is kept, restores free flight.
    void EndLesson();
    // 0 repeat, 1 restart without intro, 2 next lesson, 3 lesson selection, 4 free flight.
    void OnLessonEndChoice(int choice);
    // Starts the training progress's suggested lesson; false when its slot holds no lesson.
    bool StartSuggestedLesson();
    // The running lesson's slot and level, or -1 and -1.
    void GetLessonState(int& id, int& level) const;
    CLesson* GetLesson() const { return m_pLesson; }
    // Loads the model the model browser knows by that serial (the lesson page loads its
    // programme's model so); false when it knows none. The pilot's choice stays selected.
    bool LoadModelById(int serial);
    // Lessons fly models and sites of their own without choosing them: the first load for a
    // lesson (its page, its model browser, its start) keeps what the pilot flies; the
    // selection stays the pilot's, and free flight gets the pilot's model and site back.
    void KeepPilotFlightForLessons();
    void GiveBackPilotFlight();
    // A lesson's site and model loaded, the pilot's kept as the selection.
    void LoadLessonScene(const char* scenario, const char* model);
    bool IsPilotFlightKeptForLessons() const { return m_bLessonPilotSaved; }
    // Plays the recording named with the lesson's result key for the loaded model (Ctrl-click
    // on a lesson); false when there is none.
    bool PlayLessonDemonstration(int slot, int level);
    static int LoadedModelSerial();
    int HandlePanelInput(const TKeyEvent& ev);
    void RebuildTopMenu() { TopMenu_ReInit(0); }
    // ---- on-screen display (FLY_OsdModes.cpp): modes as in FLY_OsdOverlay.h
    // The views' OSD modes follow the fly screen's OSD mode: the view that shows it gets the
    // mode, the other one mode 1.
    void ApplyOsdToViews();
    void SetOsdMode(int mode);
    // 1, 2, 4, 5, 6, 7 and round again, past the plug-in displays not offered.
    void NextOsdMode();
    // A display shows: a built-in one, or a loaded plug-in's the pilot has not hidden.
    bool IsOsdShown() const;
    // Hides every display, the loaded plug-in's too, or brings back the one hidden last.
    void ShowOsd(bool show);
    bool IsPluginOsdHidden() const { return m_bPluginOsdHidden; }
    void UpdateOsdSettings();
    // After a trial display-mode change: the modal keep-or-revert count-down.
    void ShowGraphicSettingsConfirm();
    int GetPreviousOsdMode() const { return m_nPreviousOsdMode; }

    // ---- plug-ins (FLY_PluginCommands.cpp)
    // The plug-in commands (UC_PLUGIN_*): the command, or 0 when it did nothing.
    int ExecutePluginCommand(int id);
    // The load steps of the plug-in menu for entry `index`: help and controls views hidden,
    // display mode 1, the load, the top menu, then the help and controls views. True when loaded.
    bool LoadPluginEntry(int index);
    // -plugin <folder>: the plug-in loaded again after every successful model load.
    void LoadStartPlugin();
    // The display modes bound to plug-in folders (5, 6, 7): loads, replaces or unloads the
    // plug-in a display mode loaded; a plug-in loaded by hand is left alone.
    void ApplyOsdModePlugin(int mode);
    // The display mode can show something: not a plug-in display whose folder is missing (said
    // once in the log), nor one while a plug-in loaded by hand stays loaded.
    bool IsOsdModeOffered(int mode) const;
    // A plug-in is loaded and draws a display of its own.
    bool IsPluginDisplayLoaded() const;
    // End of every frame: the menu words of the countdown after display mode 6.
    void RunPluginMenuCountdown();
    void ShowPluginHelp(bool show);
    // The control-keys window: the keys that fly the model while the keyboard or the mouse map
    // is chosen (bottom right, faint once the flight has the focus); hidden for a transmitter.
    // The pilot's first key on the flight closes it. It names the keys the model flown needs;
    // with `show` false only its text follows the model, shown or not.
    void ShowControlKeysInfo(bool show = true);
    // Each frame while the window shows: it keeps clear of the instruments as they were last
    // drawn (the panel fades in after the start, the stick display's lamps follow the model), in
    // the corner beside them when it fits there narrowed, else above them.
    void PlaceControlKeysInfo();
    // The stick display with its lamps (armed, flight modes) as last drawn; false without one.
    bool GetStickDisplayArea(TGRRect* pArea) const;
    void ShowPluginControls(bool show);
    bool IsPluginDebugShown() const { return m_bShowPluginDebug; }
    bool IsPluginFromOsdMode() const { return m_bPluginFromOsdMode; }
    // Top-menu entries of the plug-in group and the loaded plug-in's own list.
    void BuildPluginMenuEntries();
    bool GetPluginEntryState(int command, bool* pChecked, bool* pEnabled) const;

    // ---- the top menu (FLY_TopMenu.cpp)
    enum { TOP_MENU_COUNT = 19 };
    void BuildTopMenu(int mode);
    // Rebuilds keeping the open list; mode 0 keeps the current mode (1 when none).
    void TopMenu_ReInit(int mode);
    void SetTopMenuModeFromViewConfig();
    void UpdateTopMenu();
    void RenderTopMenu();
    int TopMenuHandleEvent(const TKeyEvent& ev);
    void ReleaseTopMenuGraphics();
    void SetTopMenuAutoHide(bool on);
    void SetFlyMenuBarAutoHide(bool on);
    int GetOpenTopMenuCommand() const;
    void ReopenTopMenuAt(int command);
    void RefreshTopMenuEnabled();
    void RefreshTopMenuModelEntries();
    void MarkActiveControlMap();
    // 1 normal, 2 model editing, 0 before the first build.
    int GetTopMenuMode() const { return m_nTopMenuMode; }
    CCommandMenu* GetTopMenuBar() const;
    // The first row below the top menu's bar while it shows; 0 while it is collapsed.
    int TopMenuBarBottom() const;
    // 0..16 the drop-down lists by command group, 18 the bar; null when none.
    CCommandMenu* GetTopMenuList(int index) const;
    // The function-control map named by the k-th controls entry (null when none).
    const char* GetControlMapEntryName(int k) const;
    // The mirrored state of an entry's command; false for commands without a state row.
    bool GetTopMenuEntryState(int command, bool* pChecked, bool* pEnabled) const;

    // ---- loading and reset (FLY_Loading.cpp)
    // False when nothing was loaded (the name and its fallbacks do not exist). With no
    // scenario at all loaded and none of "Island", "Fields", "Desert" existing, the program
    // is asked to end with a failure code (see SetExitRequest).
    bool LoadScenario(const char* name, bool force);
    void LoadScenarioByName(const char* name) { LoadScenario(name, true); }
    // The site a start loads in place of `selected`: another one, with a message naming it, when
    // the last run ended while it was loading `selected` (a site that ends every start would
    // otherwise never let the program start). The user loads it again by choosing it.
    CStr StartSite(const char* selected) const;
    bool LoadModel(const char* name, bool reload, bool quiet);
    bool LoadModelByName(const char* name);
    // ---- the site's introduction (FLY_Intro.cpp)
    // The main camera flies the site's camera path in the path view, unless
    // SKIP_SCENARIO_INTRO is set or the site has no path. True when it started.
    bool StartIntroPath();
    // Each frame: the site's ambient sound starts with the intro path and fades out once the
    // path has ended and the model's first engine runs (or there is no model).
    void UpdateScenarioSound();
    // Sound slot of the site's ambient sound: 0 none, -1 its file could not be played.
    int GetScenarioSound() const { return m_nScenarioSound; }
    void ReleaseScenarioSound(float fadeSeconds);
    // With a file, the model is built from that file of the output folder under the name.
    bool CreateModel(const char* name, const char* outputFile = nullptr);
    // The instrument panel, made on first use, shows the loaded model (or none).
    void AttachInstrumentPanel();
    // The model debug text's next or previous page; page 3 walks the parts, and the walk wraps
    // round to the overview pages at either end.
    void StepDebugPart(bool next);
    // The wind's and the model's debug texts when switched on, and the scene's own.
    void RenderDebugTexts();
    void FreeModel();
    void UnloadScenario();
    void CloseScenario();
    bool SaveModel(const char* name);
    void ResetModel();
    void ResetModelDynamics();
    void MoveCamerasToPilot();
    void ShiftCameras(const TVec3& position);
    void MoveModelTo(const TVec3& position);
    // The model `height` metres higher, flying: level on its heading, an aeroplane at its
    // flying speed, a rotorcraft hovering, its power plant armed and running.
    void StartInTheAir(float height);
    // Where the hand launch's thrower stands: on the ground a few steps beside the pilot's eye.
    TVec3 ThrowerPosition() const;
    void ResetPosition();
    // Queues the reset to the start that the program makes by itself (a crash, a model at rest).
    void PostProgramReset();
    void SelectStartPosition(int command);
    void SelectNextPredefPosition();
    void SelectNextStartPosition();
    void StartHandLaunch();
    bool HasLeftStart() const;
    void StartReset(int kind);
    void ShortenResetTransition();
    void RunResetSequence();
    void RunAutoReset();
    void AutoResetWhenStopped();
    void AutoResetUpright();
    void AutoResetTimeMachine();

    // ---- the user-command executor (FLY_Commands.cpp)
    int ExecuteUserCommand(const TKeyEvent& ev);

    // The scenario the first entry loads instead of the selected one (the command line's "-s").
    void SetStartScenario(const char* name) { m_StartScenario.Assign(name ? name : ""); }

    // ---- access
    CFlyViewConfig& GetViewConfig() { return m_ViewConfig; }
    CHandLaunch* GetHandLaunch() const { return m_pHandLaunch; }
    CBirds* GetBirds() const { return m_pBirds; }
    CViewFly* GetMainView() const { return m_ViewConfig.GetMainView(); }
    int GetStartKind() const { return m_nStartKind; }
    void SetStartKind(int kind) { m_nStartKind = kind; }
    int GetRecorderMode() const { return m_nRecorderMode; }
    bool IsResetRunning() const;
    int GetResetPhase() const;   // 0 none, 1 A, 2 B, 3 C
    int GetOsdMode() const { return m_nOsdMode; }
    CTimeMachine* GetTimeMachine() const { return m_pTimeMachine; }
    CInstrumentPanel* GetInstrumentPanel() const { return m_pInsPanel; }
    // 1 off (the panel fades out), 2 the feedback instrument only, 3 every instrument; other
    // values change nothing. Returns the mode's name for the command echo ("" for others).
    const char* SetInstrumentPanelMode(int mode);
    // Shows or hides the vario; showing it wakes an off panel into the feedback-only mode.
    void ShowVario(bool show);
    // The panel mode the pilot chose last with its keys or menu entries, kept in the registry
    // for the next start; 2 (sticks and switches) until one was chosen.
    static int ChosenInstrumentPanelMode();
    static void KeepChosenInstrumentPanelMode(int mode);
    CPilotAssists* GetPilotAssists() const { return m_pAssists; }
    CRecordReplay* GetRecorder() const { return m_pRecorder; }

    // ---- recording and replay
    // Starts recording the flown model into a new file; false (said on the board) when the file
    // cannot be made.
    bool StartRecording();
    // Recorder mode 0, then the recordings list with that file's recording selected.
    void ShowRecordingList(const char* fileName);
    // The recorded flights in a loop from entry n (wrapped to 0 past the end): a recording that
    // cannot be played is skipped for the next one; when none plays, the idle replay waits
    // for the next input. False when nothing plays.
    bool PlayDemoRecording(int n);
    bool PlayNextDemoRecording() { return PlayDemoRecording(m_nDemoIndex + 1); }
    // After a replay: the pilot's model and site as they were before it (loaded again when the
    // replay flew others), the model on its start row, the time scale back; nothing when no
    // replay changed them.
    void RestorePilotFlight();
    // The message boards this frame: hidden under a lesson's report.
    void KeepBoardsClearOfLesson();
    // The model and site the pilot flew, loaded again where others fly now, and selected.
    void LoadPilotFlight(const CStr& model, const CStr& scenario);
    // The model and site the next start flies (SELECTED_MODEL; SELECTED_SCENARIO unless empty).
    static void SetSelection(const CStr& model, const CStr& scenario);
    bool IsDemoReplay() const { return m_bDemoReplay; }
    int GetDemoIndex() const { return m_nDemoIndex; }
    // Recordings the idle replay tried to play, for the log and the tests.
    int GetDemoAttempts() const { return m_nDemoAttempts; }
    // After each model step: the simulated time without input adds up (dt; nothing while the
    // window is inactive, frozen, or something is recorded or replayed); past the configured
    // time the recorded flights play. inputIdle_s: seconds since the last mouse, keyboard or
    // controller activity.
    void UpdateIdleDemo(float dt, bool appActive, double inputIdle_s);
    float GetIdleTime() const { return m_fIdleTime; }
    // The seconds since the pilot last moved the mouse, typed or moved a stick (large without
    // an input hub).
    static double InputIdleSeconds();
    // The name of the recording being replayed ("" when none).
    const char* GetReplayName() const { return m_ReplayName.Get(); }
    // Replays entry `index` of the recording list (false outside the list).
    bool PlayRecording(int index);
    // Loads the recording's model (and its site when another one is loaded), then replays it;
    // false when the recording cannot be replayed.
    bool PlayRecordingEntry(const CPropertySet_Rec* pEntry);
    // The end of a lesson's recording: kept as its demonstration, or thrown away.
    void KeepLessonRecording();
    // The replay reached its end: a running video capture ends with it (keeping its file).
    void EndReplay();

    // ---- time scale and screenshots (FLY_DisplaySettings.cpp)
    // "Time x 2" on the message board, in place of the message of the last change.
    void ShowTimeScale();
    // The shutter sounds; the next drawn frame of the views is saved as
    // "img-yymmddhhmmss.jpg" in the screenshot folder (never over another file).
    void RequestScreenshot();
    // After the views have been drawn.
    void SaveScreenshot();
    const char* GetLastScreenshot() const { return m_LastScreenshot; }

    // Replay step of a loaded recording: the model is simulated, then put where it was
    // recorded; an input during a demo ends the demo.
    void StepReplay();

    // The names of the frame's steps in the order they ran, for tests (null: not recorded).
    std::vector<std::string>* m_pStepTrace = nullptr;

    bool m_bAutoMouseHideAllowed = true;
    int m_nInstrumentPanelMode = 1;
    // 0..3: from 3 on the overlays are not drawn, above 2 neither are the message boards.
    int m_nSnapshotMode = 0;
    bool m_bGraphicEnhancement = false;   // set through SetModelGraphicEnhancement
    bool m_bGraphicEnhancementAuto = true;
    bool m_bModelEditorUsed = false;
    // The update screen was offered once (it is not offered again in this run).
    bool m_bUpdateOffered = false;
    // The arcade game ended a game-mode game: said once the arcade game is over.
    bool m_bGameModeEndedByArcade = false;
    // Each frame: the board says so once the arcade game that ended game mode is over.
    void NoteArcadeOver();

private:
    void RunNetworkStep();
    void ResetMembers();
    void RunLessonPreModel();
    void RunLessonPostModel();
    void Step(const char* name);
    void SectionStart(const char* name);
    void SectionStop(const char* name);
    void RunModelSection();
    void StepModel();
    void UpdateModelSounds();
    void LogModelState();
    void UpdateMouseHide();
    void SyncCameraPathViewConfig();
    void WrapModelPosition();
    void UpdateCameraTargets();
    void FinishResetWait();
    void ShowMissing(const char* textKey);
    void FreeTopMenu();
    void BuildControlMapEntries();
    void RefreshTopMenuStates();

    CFlyViewConfig m_ViewConfig;
    CStr m_StartScenario;
    CLesson* m_pLesson = nullptr;   // the running lesson (the lesson admin owns it)
    int m_nLessonLevel = -1;
    bool m_bFrozen = false;
    bool m_bPauseRequest = false;
    bool m_bModalFreeze = false;
    bool m_bLessonPause = false;
    bool m_bPluginPause = false;
    bool m_bSingleStep = false;
    bool m_bPauseOverlay = false;
    bool m_bInputLost = false;
    int m_nRecorderMode = 0;
    int m_nOsdMode = 1;
    int m_nPreviousOsdMode = 2;
    bool m_bPluginFromOsdMode = false;   // the loaded plug-in came from a display mode
    bool m_bPluginOsdHidden = false;     // the pilot hid the loaded plug-in's display
    int m_nPluginMenuCountdown = 0;
    bool m_bShowPluginDebug = false;
    bool m_bShowWindDebug = false;   // the wind's debug text in the overlays
    bool m_bShowPartInfo = false;    // the model's debug text in the overlays
    int m_nDebugPartPage = 0;        // 0 the model, 1 the pilot assists, 2 the wings, 3 one part
    int m_nDebugPartIndex = 0;       // the part of page 3

    // Reset sequence and automatic resets.
    int m_nStartKind = START_KIND_GROUND;
    bool m_bLeftStart = false;   // the model has left its start since it was placed there
    // An automatic reset is on its way (posted by the program), and one was made: the pilot's
    // next reset, which the crash prompt asked for, keeps the model at the start it stands on.
    bool m_bResetByProgram = false;
    bool m_bKeepRowOnNextReset = false;
    bool m_bTimeMachineSwitchOn = false;   // the transmitter's time-machine switch last frame
    bool m_bModelHasMoved = false;
    CStopwatch m_StopResetWatch;
    CStopwatch m_UprightWatch;
    CStopwatch m_ResetPhase[3];
    int m_nResetKind = 0;
    float m_afPhaseDuration[3] = {1.5f, 0.0f, 1.0f};
    int m_nTransitionTint = 0;
    const char* m_pTransitionSprite = "CLOUDS_256_GRAY";

    CHandLaunch* m_pHandLaunch = nullptr;          // owned
    CBirds* m_pBirds = nullptr;                    // owned; g_pBirds while it exists
    CTimeMachine* m_pTimeMachine = nullptr;        // owned
    CInstrumentPanel* m_pInsPanel = nullptr;       // owned; made when the first model loads
    CPilotAssists* m_pAssists = nullptr;           // owned
    CRecordReplay* m_pRecorder = nullptr;          // owned
    CFeedbackText* m_pOwnFeedbackText = nullptr;   // owned while it is g_pFeedbackText
    CFeedbackText* m_pOwnFeedbackTextLower = nullptr;   // owned while it is g_pFeedbackTextLower
    CDwpPanel* m_pDwpPanel = nullptr;              // owned
    CStopwatch m_UserBoxClock;   // from entering the fly screen until the model moves
    float m_fUserBoxFade = 0.0f;   // 0..1
    float m_fCityWarningTime = 0.0f;   // 0..1 over the "City" site's 30 s of warnings
    int m_nMouseHideCounter = 0;
    bool m_bPathWasPlaying = false;
    // A scenario was unloaded since the scenario editor was made: its next opening makes a new one.
    bool m_bScenarioEditorStale = false;
    int m_nScenarioSound = 0;
    bool m_bTimeMachineSwitch = false;
    CStopwatch m_LogTimer;
    mutable CUserScenarioCheck m_UserScenarioCheck;   // the menu's export and delete entries
    CStr m_TimeScaleText;
    // Recording views and the idle replay of recorded flights.
    CStr m_ReplayName;
    CStr m_ReplayFile;
    bool m_bDemoReplay = false;
    // What the pilot flew before the first replay of a run of replays; kept while m_bPilotSaved.
    bool m_bPilotSaved = false;
    CStr m_PilotModel;
    CStr m_PilotScenario;
    float m_fPilotTimeScale = 1.0f;
    // What the pilot flew before a lesson's first load; kept while m_bLessonPilotSaved.
    bool m_bLessonPilotSaved = false;
    CStr m_LessonPilotModel;
    CStr m_LessonPilotScenario;
    int m_nDemoIndex = 0;
    float m_fIdleTime = 0.0f;               // s of simulation without input
    double m_fLastInputIdle = 0.0;          // the input-idle seconds of the last demo frame
    bool m_bDemoBlocked = false;            // no demo recording played: wait for input
    double m_fDemoBlockedIdle = 0.0;
    int m_nDemoAttempts = 0;
    int m_nScreenshotCountdown = 0;
    CImage* m_pScreenshot = nullptr;               // owned, made by the first screenshot
    CStr m_LastScreenshot;

    // The top menu: 19 menus made together (owned), its mode, the controls entries with the
    // map names their captions point into, the flight-mode captions.
    CCommandMenu* m_pTopMenu = nullptr;
    int m_nTopMenuMode = 0;
    // Developer mode as the top menu was built: its entries come and go with it.
    bool m_bTopMenuDeveloper = false;
    std::vector<CCommandMenuItem*> m_ControlMapItems;
    std::vector<std::string> m_ControlMapNames;
    CStr m_FlightModeCaptions[3];
    const char* m_pKeysInfoCaption = "";   // the control-keys window's caption and text
    CStr m_KeysInfoText;
    uint32_t m_nKeysInfoPlacedFor = 0;     // the instruments' places it was laid out for
};

// What the fly screen asks of the program above it; null members are skipped.
struct TFlyAppHooks
{
    // The program ends after this frame with the exit code (no scenario could be loaded).
    void (*requestExit)(int code) = nullptr;
    // The window title names the model and the scenario.
    void (*updateWindowTitle)() = nullptr;
    // A lesson has just completed the training programme: the selection screen plays its ceremony.
    void (*programmeCompleted)() = nullptr;
    // Help/About: the selection screen shows the credits and returns to flying.
    void (*showAbout)() = nullptr;
};

// The fly screen's lesson world for the lessons (installed by the main object).
void InstallFlyLessonWorld(bool install);
// While set, ending a lesson leaves the scene and model as they are.
extern bool g_bLessonKeepScene;
void SetFlyAppHooks(const TFlyAppHooks& hooks);
const TFlyAppHooks& GetAppHooks();

// Null while the fly screen does not exist.
extern CProcFly* g_pProcFly;
