// The fly screen's loading, model reset, start positions, hand launch and the reset sequence
// with its automatic triggers (see P_ProcFly.h).
#include "fly/FLY_Modes.h"
#include "fly/P_ProcFly.h"
#include "lessons/LES_LessonAdmin.h"

#include <cmath>
#include <cstring>

#include "core/Config.h"
#include "core/ConfigSet.h"
#include "core/FrameClock.h"
#include "core/Log.h"
#include "core/DirTable.h"
#include "core/F_FileSystem.h"
#include "core/Translator.h"
#include "core/Win_Services.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/PartSet.h"
#include "dynamics/RigidBody.h"
#include "fly/FLY_Camera.h"
#include "fly/FLY_FeedbackText.h"
#include "fly/FLY_GameMode.h"
#include "fly/FLY_Prompts.h"
#include "fly/FLY_Splash.h"
#include "fly/FLY_InstrumentPanel.h"
#include "fly/FLY_PilotAssists.h"
#include "fly/FLY_TimeMachine.h"
#include "graphics/GR_Cursor.h"
#include "graphics/OSG_Utils.h"
#include "graphics/SG_Scene.h"
#include "graphics/Win_Window.h"
#include "platform/Plat_FS.h"
#include "input/J2_FunctionControlMap.h"
#include "input/J2_Input.h"
#include "input/J2_KeyEvent.h"
#include "input/J2_KeyboardAxes.h"
#include "parts/T_EngineCommon.h"
#include "parts/T_HandLaunch.h"
#include "parts/T_ModelInfo.h"
#include "parts/T_Wing3.h"
#include "records/USR_UserAdmin.h"
#include "scenario/SCN_Birds.h"
#include "scenario/SCN_FeatureClass.h"
#include "scenario/SCN_Scenario.h"
#include "scenario/SCN_Sky.h"
#include "scenario/Wind.h"
#include "views/V_DialogEditModel.h"
#include "views/V_GraphicEditModel.h"
#include "views/V_EmptyViews.h"
#include "views/V_ModelGraphicOptions.h"
#include "views/V_ViewFly.h"

namespace
{
const char kSrc[] = "src/FLY_Loading";
// Compared with squared lengths, so the rest tests need no square root: 0.5 / 3.6 = 0.1389 m/s,
// and 0.1389 squared is 0.01929.
const float kMovingSpeedSq = 0.019290125f;   // (0.5 km/h)^2 in (m/s)^2
// The order is the order of preference: both searches through this list take the first entry that
// exists. The error text in LoadScenario spells out the same three names, so change them together.
const char* const kFallbackScenarios[3] = {"Island", "Fields", "Desert"};

// Holds the name of the site being loaded while its load runs: found at a start, the last run
// ended during that load.
const char kSiteLoadMarker[] = "SiteLoading.txt";

void LogScn(const char* text) { LogMsg(__LINE__, kSrc, LOGF_INFO, "LSCN", "%s", text); }

// The name is written without a line end or terminator, because SiteOfEndedLoad compares the whole
// content of the file with a site name.
void MarkSiteLoad(const char* name)
{
    CFile* f = FileSystem::Open(kSiteLoadMarker, g_DirTable[DIR_OUTPUT], FILE_MODE_WRITE);
    if (f)
        f->Write(name, (int)std::strlen(name));
    FileSystem::Close(&f);
}

// The site the last run was loading when it ended, empty when it ended elsewhere.
CStr SiteOfEndedLoad()
{
    CStr name;
    CFile* f = FileSystem::Open(kSiteLoadMarker, g_DirTable[DIR_OUTPUT], FILE_MODE_READ);
    if (!f)
        return name;
    char text[256] = {};
    // One byte less than the buffer is read. The buffer starts zeroed, so the text stays
    // terminated even when the file fills all 255 bytes.
    const int n = f->Read(text, (int)sizeof text - 1);
    FileSystem::Close(&f);
    // An empty file or a failed read gives an empty name, which StartSite treats like a missing
    // marker.
    if (n > 0)
        name = CStr(text);
    return name;
}

// Without a model the speed is 0, so the automatic resets see it as standing still.
float SquaredSpeed()
{
    return g_pEngineDynamic ? Vec3LengthSquared(g_pEngineDynamic->GetRigidBody()->m_Velocity) : 0.0f;
}

const CPropertySet_ModelInfo* ModelInfoSet()
{
    return g_pEngineDynamic ? g_pEngineDynamic->m_pModelInfoSet : nullptr;
}

// Zero means the model cannot be thrown, and the callers test for exactly that. A missing model or
// model-info set gives the same answer.
float HandLaunchSpeed()
{
    const CPropertySet_ModelInfo* s = ModelInfoSet();
    return s ? s->GetFloat(CPropertySet_ModelInfo::ROW_HAND_LAUNCH_VELOCITY) : 0.0f;
}

// A model that can only start by hand: it is thrown (a hand-launch speed) and has no power
// plant to roll off the ground with.
bool StartsOnlyByHand()
{
    return g_pEngineDynamic && HandLaunchSpeed() != 0.0f && g_pEngineDynamic->m_nPowerPlants == 0;
}

// Steps to the next start row and wraps around: with 3 rows, row 1 leads to 2, and row 2 gives 3,
// which is past the end and becomes 0.
void SelectNextScenarioRow()
{
    if (!g_pScenario)
        return;
    const int rows = g_pScenario->GetStartRowCount();
    const int next = g_pScenario->GetCurrentRow() + 1;
    g_pScenario->SelectModelPredefPos(next >= rows ? 0 : next);
}

// Model names from the configuration, recordings and dialogs are plain names: loading and
// saving stay inside the model folders.
bool IsPlainModelName(const char* name)
{
    // Two dots are refused anywhere in the name, so "a..b" fails as well as "../b". A null or
    // empty name is not a plain name either.
    if (!name || !name[0] || std::strlen(name) > 200 || std::strstr(name, ".."))
        return false;
    // Separators, the drive colon and control characters are refused. The cast matters where char
    // is signed: an accented letter's byte above 127 would be negative there, count as less than
    // 32 and be refused.
    for (const char* c = name; *c; ++c)
        if (*c == '/' || *c == '\\' || *c == ':' || (unsigned char)*c < 32)
            return false;
    return true;
}

bool IsDamaged()
{
    return g_pEngineDynamic && g_pEngineDynamic->m_bCrashCounted;
}
}  // namespace

// ---------------------------------------------------------------- scenario

CStr CProcFly::StartSite(const char* selected) const
{
    CStr site(selected ? selected : "");
    const CStr ended = SiteOfEndedLoad();
    // The marker is removed as soon as it has been read, so one ended load diverts one start. If
    // the pilot chooses the same site again, it gets another try.
    FileSystem::Delete(kSiteLoadMarker, g_DirTable[DIR_OUTPUT]);
    // The site is replaced when it is the very one whose load did not finish. A marker naming some
    // other site has no effect on this choice.
    if (ended.IsEmpty() || !StrEqualsNoCase(ended, site))
        return site;
    CStr instead;
    // Takes the first existing fallback that is not the failed site itself: after an ended load of
    // Island the choice is Fields, or Desert if Fields is missing.
    for (const char* fallback : kFallbackScenarios)
        if (instead.IsEmpty() && !StrEqualsNoCase(fallback, site) && ScenarioExists(fallback))
            instead = fallback;
    // With no other site to offer, the selected one is tried again.
    if (instead.IsEmpty())
        return site;
    LogMsg(__LINE__, kSrc, LOGF_WARN, "LSCN", "The last run ended while loading the site %s: %s is loaded instead",
           site.c_str(), instead.c_str());
    CStr text;
    text.Format(TranslatedFormat("IDS_MSG_SITE_ENDED_LAST_RUN"), site.c_str(), instead.c_str(), site.c_str());
    ShowMessageBoxText(text, "Warning");
    return instead;
}

// Replaces the site: the model and the old scenario go first, then the new scenario is loaded and
// the model is created again on it. A false result means that nothing was unloaded. The force
// argument does not force a load; here it decides whether the intro path starts.
bool CProcFly::LoadScenario(const char* name, bool force)
{
    ResetTransient();
    CStr wanted(name ? name : "");
    if (!ScenarioExists(wanted))
    {
        CStr text;
        text.Format(TranslatedFormat("IDS_MSG_SCENARIO_NOT_FOUND"), wanted.c_str());
        ShowMessageBoxText(text, "Warning");
        // A fallback is sought when no site is loaded at all. Otherwise the missing name stays in
        // wanted, the check further down returns false, and the present site remains as it was.
        if (!g_pScenario)
        {
            wanted.Empty();
            for (const char* fallback : kFallbackScenarios)
                if (wanted.IsEmpty() && ScenarioExists(fallback))
                    wanted = fallback;
            if (wanted.IsEmpty())
            {
                const char* msg = "Scenarios Island, Fields and Desert not found. This program will now exit.";
                LogMsg(__LINE__, kSrc, LOGF_ERROR, "LSCN", "%s", msg);
                ShowMessageBoxText(msg, "Error");
                // The exit is a request to the application, so control comes back here and the
                // caller still gets false.
                if (GetAppHooks().requestExit)
                    GetAppHooks().requestExit(1);
                return false;
            }
        }
    }
    if (!ScenarioExists(wanted))
        return false;
    // A running lesson keeps its site and model when the same site is asked for again. The result
    // is false although the site is there, so false alone does not tell a caller that a site is
    // missing.
    if (g_pScenario && g_bLessonRunning && StrEqualsNoCase(g_pScenario->GetName(), wanted))
        return false;

    SetCursorShape(CURSOR_WAIT, true);
    if (g_pGameMode)
        g_pGameMode->Stop();
    LogScn("Game abort");
    LogScn("Model position");
    // The model goes before the scenario it stands in, the same order as in CloseScenario. It is
    // loaded again below, once the new scenario can supply a start position.
    FreeModel();
    LogScn("Model Dispose");
    if (g_pScenario)
    {
        UnloadScenario();
        LogScn("End Scene");
    }
    if (g_pConfig)
        g_pConfig->SetSelectedScenario(wanted);
    LogMsg(__LINE__, kSrc, LOGF_INFO, "LSCN", "Name %s", wanted.c_str());
    // The feature classes are read at the first site load and kept for later ones.
    if (g_pFeatureClassList && g_pFeatureClassList->GetCount() == 0)
        g_pFeatureClassList->Load();
    g_pScenario = new CScenario;
    g_SplashFlags = SPLASH_LOADING;
    ShowSplashScreen("LOADING SCENARIO");
    m_fCityWarningTime = 0.0f;
    LogScn("New Scenario");
    // From here until the marker is deleted at the end, a run that stops counts as having ended in
    // this site's load, the model's load included. The early returns all lie above this line, so
    // none of them leaves a marker behind.
    MarkSiteLoad(wanted.c_str());
    g_pScenario->Load(wanted);
    LogScn("Scenario Init");

    // The row is chosen before the model is loaded, because ResetModel reads the start position
    // and orientation of the current row. The button icon has to follow the row.
    g_pScenario->SelectModelPredefPos(0);
    GetMainView()->SetStartButtonIcon(0);
    LogScn("Initial Pos");
    if (g_pCameraMain)
        g_pCameraMain->SetMode(ZOOM_MANUAL);
    LogScn("Camera Pos");
    ReleaseScenarioSound(0.0f);
    LogScn("Intro Sound");
    if (!g_pEngineDynamic)
    {
        // The reload flag is set because the model was freed for the change of site. Without a
        // configuration the trainer is used.
        LoadModel(g_pConfigPropertySet ? g_pConfigPropertySet->m_SelectedModel.c_str() : "Trainer40", true, false);
        LogScn("Model Reload");
    }
    else
    {
        g_pEngineDynamic->PauseSounds(false);
        LogScn("Init Scene");
    }
    GetMainView()->AttachScene();
    LogScn("ViewFly Init Scene");
    m_ViewConfig.GetCloseUpView()->AttachScene();
    LogScn("ViewCloseUp Init Scene");
    m_ViewConfig.GetMapView()->AttachScene();
    if (g_pCameraMain)
        g_pCameraMain->CreateSceneObjects();
    LogScn("CameraShip Init Scene");
    if (g_pWind)
    {
        g_pWind->LoadWindsock();
        LogScn("wind Init Scene");
        g_pWind->InitThermal();
    }
    SetDayNight(DAYNIGHT_DAY);
    m_ViewConfig.ShowView(m_ViewConfig.GetView(FV_NIGHT), false);
    LogScn("TOD Init done");
    if (force)
        StartIntroPath();
    if (m_pBirds)
        m_pBirds->Reset();
    SetCursorShape(CURSOR_WAIT, false);
    if (GetAppHooks().updateWindowTitle)
        GetAppHooks().updateWindowTitle();
    LogScn("Window title");
    // A pause asked for on the old site does not carry over. The freeze state is worked out from
    // several flags, so it has to be updated after one of them changes.
    m_bPauseRequest = false;
    UpdateFreezeState();
    TopMenu_ReInit(0);
    if (g_pLessonAdmin)
        g_pLessonAdmin->NotifyScenarioLoaded();
    LogScn("LessonAdmin Notified");
    // The site, the model and the sky are read: the file readers' code need not stay resident
    // while the first frames compile their shaders and upload their pictures.
    OSG_CloseReaderLibraries();
    // Deleted last, as the sign that the whole load was completed.
    FileSystem::Delete(kSiteLoadMarker, g_DirTable[DIR_OUTPUT]);
    return true;
}

// Whatever the camera, wind and hand launch have put into the scene is taken out while the
// scenario still exists; the scenario is deleted after that. Callers free the model first.
void CProcFly::UnloadScenario()
{
    // The editor's pages list controls of the scenario that goes now.
    CView* editor = m_ViewConfig.GetView(FV_EDIT_SCENARIO);
    // A page that is still waiting to be shown is cancelled too; it would otherwise open on
    // controls that are gone.
    if (editor && (editor->IsVisible() || editor->IsShowPending()))
        m_ViewConfig.ShowView(editor, false);
    m_bScenarioEditorStale = true;
    if (g_pCameraMain)
    {
        // The intro path belongs to the scenario that goes now.
        g_pCameraMain->StopPath();
        g_pCameraMain->RemoveSceneObjects();
    }
    if (g_pWind)
        g_pWind->UnloadWindsock();
    if (m_pHandLaunch)
        m_pHandLaunch->ReleaseSprites();
    if (CViewFly* main = m_ViewConfig.GetMainView())
    {
        // The pointer is cleared before the views attach again, so that they find no scenario
        // instead of a deleted one.
        delete g_pScenario;
        g_pScenario = nullptr;
        main->AttachScene();
        m_ViewConfig.GetCloseUpView()->AttachScene();
        return;
    }
    delete g_pScenario;
    g_pScenario = nullptr;
}

void CProcFly::CloseScenario()
{
    FreeModel();
    UnloadScenario();
}

// ---------------------------------------------------------------- model

void CProcFly::FreeModel()
{
    if (!g_pEngineDynamic)
        return;
    // The hand launch and the graphic editor's markers refer to the model, so both let go of it
    // before it is deleted.
    if (m_pHandLaunch)
    {
        m_pHandLaunch->Reset();
        m_pHandLaunch->SetModel(nullptr);
    }
    if (CViewGraphicEditModel* graphic = static_cast<CViewGraphicEditModel*>(m_ViewConfig.GetView(FV_GRAPHIC_EDIT_MODEL)))
        graphic->DetachMarkers();
    delete g_pEngineDynamic;
    g_pEngineDynamic = nullptr;
}

void CProcFly::AttachInstrumentPanel()
{
    // The panel is built at first use and then kept from model to model; later calls just bind it
    // to the current one.
    if (!m_pInsPanel)
    {
        m_pInsPanel = new CInstrumentPanel;
        m_pInsPanel->Init();
        SetInstrumentPanelMode(m_nInstrumentPanelMode);
    }
    // LoadModel also comes here after a failed load, and then the panel is given null in place of
    // the model that was deleted.
    m_pInsPanel->SetModel(g_pEngineDynamic);
}

// Loads the named model, or Trainer40 when that fails. True means that a model was created or was
// already there, not that it is the one asked for: after a fallback the result is true as well.
bool CProcFly::LoadModel(const char* name, bool reload, bool /*quiet*/)
{
    const char* wanted = name ? name : "";
    // The same model is kept as it stands, with its damage and position, unless reload is set.
    // Names are compared without regard to case.
    if (g_pEngineDynamic && StrEqualsNoCase(g_pEngineDynamic->GetModelName(), wanted) && !reload)
        return true;
    bool created = CreateModel(wanted);
    // The second CreateModel also stores Trainer40 as the selected model, so the configuration
    // does not keep a name that failed to load.
    if (!created && !StrEqualsNoCase(wanted, "Trainer40"))
        created = CreateModel("Trainer40");
    if (!g_pEngineDynamic)
        ShowMessageBoxText("Aircraft 'Trainer40' not found.", "Error");
    AttachInstrumentPanel();
    // -plugin: its plug-in is loaded again with every model.
    if (created)
        LoadStartPlugin();
    if (m_ViewConfig.GetViewConfig() == VIEWCONFIG_EDIT_MODEL)
        m_ViewConfig.SetViewConfig(VIEWCONFIG_FLY);
    if (g_pCameraMain)
    {
        g_pCameraMain->ResetAllModes();
        g_pCameraMain->SetMode(ZOOM_MANUAL);
    }
    if (g_pCameraCloseUp)
        g_pCameraCloseUp->ResetAllModes();
    // The window naming the keys is closed with the old model. LoadModelByName opens it again
    // where the pilot chose a different one.
    ShowControlKeysInfo(false);
    return created;
}

bool CProcFly::LoadModelByName(const char* name)
{
    m_bModelEditorUsed = false;
    // The browser the lesson page shows chooses the model for its lessons, not the pilot's.
    const bool forLessons = m_ViewConfig.GetViewConfig() == VIEWCONFIG_LESSON_SELECT_MODEL;
    // Has to come before the load, which overwrites the selected model in the configuration.
    if (forLessons)
        KeepPilotFlightForLessons();
    // Compared before the load; afterwards the names would match whether or not the model had
    // changed.
    const bool changed = !g_pEngineDynamic || !StrEqualsNoCase(g_pEngineDynamic->GetModelName(), name ? name : "");
    const bool loaded = LoadModel(name, false, false);
    // CreateModel has stored the lesson model as the selected one, so the pilot's own model and
    // site are put back.
    if (forLessons)
        SetSelection(m_LessonPilotModel, m_LessonPilotScenario);
    OSG_CloseReaderLibraries();
    // The model the pilot chose flies with keys of its own (the jet's gear and flaps, the
    // helicopter's throttle hold, the quadcopter's flight modes): the window naming them opens
    // again, as at the start. A model chosen for the lessons leaves the lessons' own texts alone.
    if (loaded && changed && !forLessons)
        ShowControlKeysInfo();
    return loaded;
}

// Replaces the current model. A refused name returns early and leaves the old model flying, but
// when a load fails the old one is already gone and g_pEngineDynamic ends up null. With outputFile
// the model is read from that file in the output folder, under the given name.
bool CProcFly::CreateModel(const char* name, const char* outputFile)
{
    // Model names are plain names: a name that could leave the model folders is refused.
    if (!IsPlainModelName(name))
    {
        LogMsg(__LINE__, kSrc, LOGF_ERROR, "MODEL", "Model name <%s> refused: not a plain name", name ? name : "");
        return false;
    }
    SetCursorShape(CURSOR_WAIT, true);
    if (g_pConfig)
        g_pConfig->SetSelectedModel(name);
    CViewDialogEditModel* editor = static_cast<CViewDialogEditModel*>(m_ViewConfig.GetView(FV_DIALOG_EDIT_MODEL));
    // The editor's part pages are cleared while the old model still exists, and its part tree is
    // rebuilt after the new one is loaded.
    if (editor)
        editor->ClearPartPages();
    FreeModel();
    g_pEngineDynamic = new CEngineDynamic;
    g_SplashFlags = SPLASH_LOADING;
    ShowSplashScreen("LOADING MODEL");
    const bool loaded = outputFile ? g_pEngineDynamic->Load(g_DirTable[DIR_OUTPUT], outputFile, name)
                                   : g_pEngineDynamic->Load(name);
    // A half-loaded model is not kept: the rest of the fly screen takes a non-null pointer to mean
    // a usable model.
    if (!loaded)
    {
        delete g_pEngineDynamic;
        g_pEngineDynamic = nullptr;
    }
    if (g_pEngineDynamic)
    {
        // Fresh assists bound to this model; their switches stay as the pilot left them.
        if (m_pAssists)
            m_pAssists->Create(g_pEngineDynamic);
        AttachInstrumentPanel();
        GetMainView()->ResetCamera();
        m_ViewConfig.GetCloseUpView()->ResetCamera();
        m_ViewConfig.ShowView(m_ViewConfig.GetView(FV_MODEL_TUNE), false);
        static_cast<CViewModelGraphicOptions*>(m_ViewConfig.GetView(FV_MODEL_GRAPHIC_OPTIONS))->OnModelLoaded();
        if (editor)
            editor->RebuildPartTree();
        if (CViewGraphicEditModel* graphic = static_cast<CViewGraphicEditModel*>(m_ViewConfig.GetView(FV_GRAPHIC_EDIT_MODEL)))
            graphic->OnModelLoaded();
        // Set before ResetModel below, which branches on it. A glider with a launch speed and no
        // power plant begins in the hand; a motor model begins on the ground, even if it can be
        // thrown.
        m_nStartKind = StartsOnlyByHand() ? START_KIND_HAND_LAUNCH : START_KIND_GROUND;
        if (m_pHandLaunch)
        {
            m_pHandLaunch->SetModel(g_pEngineDynamic);
            m_pHandLaunch->Reset();
        }
        if (g_pScenario)
        {
            g_pScenario->SelectModelPredefPos(0);
            GetMainView()->SetStartButtonIcon(0);
        }
        // Placing comes first, since it settles where the model is. Then the cameras go to the
        // pilot, and the speeds and parts are cleared last.
        ResetModel();
        MoveCamerasToPilot();
        ResetModelDynamics();
    }
    if (GetAppHooks().updateWindowTitle)
        GetAppHooks().updateWindowTitle();
    if (g_pFlyPrompts)
        g_pFlyPrompts->ReleaseResetPrompts();
    SetCursorShape(CURSOR_WAIT, false);
    // Left to itself, the highlight helps a pilot new to this model: the first 15 minutes.
    if (g_pEngineDynamic && m_bGraphicEnhancementAuto && g_pUserAdmin && g_pEngineDynamic->m_pModelInfoSet)
    {
        // Flight time is looked up by the model's serial number, not by its name.
        const int serial = g_pEngineDynamic->m_pModelInfoSet->GetInt(CPropertySet_ModelInfo::ROW_SERIAL_NUMBER);
        SetModelGraphicEnhancement(g_pUserAdmin->GetModelFlightTime(serial) < 900.0f);
    }
    TopMenu_ReInit(0);
    return g_pEngineDynamic != nullptr;
}

// Writes the model to the output folder as <name>.MDL. The model's name and the selected model
// change after a successful save, so a failed one leaves both as they were.
bool CProcFly::SaveModel(const char* name)
{
    if (!g_pEngineDynamic)
        return false;
    if (!IsPlainModelName(name))
    {
        LogMsg(__LINE__, kSrc, LOGF_ERROR, "MODEL", "Model name <%s> refused: not a plain name", name ? name : "");
        return false;
    }
    CStr file;
    file.Format("%s.MDL", name);
    // The last error is cleared first, so that the reason reported below belongs to this save and
    // not to an earlier file operation.
    PLAT_SetLastError(0);
    if (!g_pEngineDynamic->Save(g_DirTable[DIR_OUTPUT], file))
    {
        // The old file, if any, is untouched (the save writes a temporary name first).
        const std::string why = PLAT_LastErrorReason();
        LogMsg(__LINE__, kSrc, LOGF_ERROR, "MODEL", "Model <%s> not saved in <%s>: %s", file.c_str(),
               g_DirTable[DIR_OUTPUT] ? g_DirTable[DIR_OUTPUT] : "", why.c_str());
        if (g_pFeedbackText && g_pTranslator)
        {
            CStr text;
            text.Format(TranslatedFormat("IDS_MODEL_NOT_SAVED"), name, why.c_str());
            g_pFeedbackText->AddOrUpdate(0.0f, TColorRGBA8{255, 80, 120, 255}, text, 5.0f);
        }
        return false;
    }
    g_pEngineDynamic->SetModelName(name);
    if (g_pConfig)
        g_pConfig->SetSelectedModel(name);
    if (GetAppHooks().updateWindowTitle)
        GetAppHooks().updateWindowTitle();
    if (g_pFeedbackText && g_pTranslator)
    {
        CStr text;
        text.Format(TranslatedFormat("IDS_MODEL_HAS_BEEN_SAVED"), name);
        g_pFeedbackText->AddOrUpdate(0.0f, TColorRGBA8{255, 255, 255, 255}, text, 5.0f);
    }
    return true;
}

// ---------------------------------------------------------------- placing the model

void CProcFly::ResetModel()
{
    // The model is about to stand at its start again, so HasLeftStart must begin afresh. Code that
    // needs the old answer has to ask before calling this method.
    m_bLeftStart = false;
    if (g_pEngineDynamic)
    {
        CEngineDynamic& model = *g_pEngineDynamic;
        CRigidBody& body = *model.GetRigidBody();
        model.m_bRecoveryActive = 0;
        model.m_RecoveryTimer.Clear();
        // On the ground the pose is put together from the scenario's start row and the model's own
        // reset offset. For a hand launch the thrower decides the pose instead.
        if (m_nStartKind == START_KIND_GROUND)
        {
            TVec3 scnHpr, startPos;
            if (g_pScenario)
            {
                scnHpr = g_pScenario->GetModelStartOrientation();
                startPos = g_pScenario->GetModelStartPosition();
            }
            TVec3 mdlHpr, offset;
            if (const CPropertySet_ModelInfo* s = ModelInfoSet())
            {
                const float* h = s->GetVec3(CPropertySet_ModelInfo::ROW_RESET_POS_HPR);
                const float* p = s->GetVec3(CPropertySet_ModelInfo::ROW_RESET_POS_POS);
                mdlHpr.Set(h[0], h[1], h[2]);
                offset.Set(p[0], p[1], p[2]);
            }
            // Both orientations are stored in degrees, the model's being its attitude at rest. The
            // product applies the model's attitude and the heading of the start row together.
            CMatrix3 rScenario, rModel;
            rScenario.SetEuler(0, scnHpr.x * DEG_TO_RAD, scnHpr.y * DEG_TO_RAD, scnHpr.z * DEG_TO_RAD);
            rModel.SetEuler(0, mdlHpr.x * DEG_TO_RAD, mdlHpr.y * DEG_TO_RAD, mdlHpr.z * DEG_TO_RAD);
            Matrix3Product(&body.m_Orientation, rModel, rScenario);
            // The offset is added along the world axes and is not turned with the start heading:
            // offset (0, 0, 0.2) on a start at (10, 5, 1) gives (10, 5, 1.2).
            const TVec3 position = offset + startPos;
            ShiftCameras(position);
            model.SetPosition(position);
            if (m_pTimeMachine)
                m_pTimeMachine->Reset();
            body.m_Velocity.Set(0.0f, 0.0f, 0.0f);
            body.m_AngularVelocity.Set(0.0f, 0.0f, 0.0f);
        }
        else if (m_pHandLaunch)
        {
            m_pHandLaunch->SetModel(g_pEngineDynamic);
            // ThrowerPosition reads the scenario without testing it, so this check has to stay in
            // front of the call.
            if (g_pScenario)
                m_pHandLaunch->SetPilot(ThrowerPosition(), g_pScenario->GetRunwayHeading());
            m_pHandLaunch->StartHolding();
            // Run once right away, so that the values derived below come from the model in the
            // hand and not from its previous pose.
            m_pHandLaunch->Run();
        }
        // Orientation and velocity were written straight into the body, so what is computed from
        // them has to be brought up to date.
        body.UpdateDerivedValues();
        GetMainView()->m_fEnhancementLevel = 0.0f;
        m_ViewConfig.GetCloseUpView()->m_fEnhancementLevel = 0.0f;
        if (g_pScenario && g_pCameraCloseUp)
            g_pCameraCloseUp->ResetMode();
        if (g_pFlyPrompts)
            g_pFlyPrompts->ReleaseResetPrompts();
    }
    // Outside lessons this keyboard axis goes back to -1 with each reset, even when no model is
    // loaded. In a lesson it keeps its value.
    if (!g_bLessonRunning && g_pKeyboardAxes)
        g_pKeyboardAxes->GetAxis(2).value = -1.0f;
}

// Stops the motion and resets the retracts and parts, but writes no position or orientation
// itself. That lets StartInTheAir use it in flight, while the other callers place the model with
// ResetModel first.
void CProcFly::ResetModelDynamics()
{
    if (!g_pEngineDynamic)
        return;
    CRigidBody& body = *g_pEngineDynamic->GetRigidBody();
    body.m_Velocity.Set(0.0f, 0.0f, 0.0f);
    body.m_AngularVelocity.Set(0.0f, 0.0f, 0.0f);
    g_pEngineDynamic->SetRetract(0.0f, true);
    g_pEngineDynamic->ResetParts();
}

void CProcFly::MoveCamerasToPilot()
{
    for (CCamera* cam : {g_pCameraMain, g_pCameraCloseUp})
        if (cam)
            cam->MoveToPilot();
}

// Passes the cameras the new target position. The callers in ResetModel and MoveModelTo do this
// just before they move the body.
void CProcFly::ShiftCameras(const TVec3& position)
{
    for (CCamera* cam : {g_pCameraMain, g_pCameraCloseUp})
        if (cam)
            cam->OnTargetMoved(position);
}

// Changes the position alone; heading and speed stay, and a caller that wants others sets them
// itself.
void CProcFly::MoveModelTo(const TVec3& position)
{
    ShiftCameras(position);
    if (g_pEngineDynamic)
        g_pEngineDynamic->SetPosition(position);
    if (m_pTimeMachine)
        m_pTimeMachine->Reset();
}

// The thrower's picture (a side view of the throwing arm, the throw running across it) stands
// on the ground THROWER_ASIDE metres to the right of the pilot's eye, across the way it throws:
// the eye sees the model in the hand from the side, about level, and the throw pass across the
// view. Stood at the site's pilot position, which is the eye 1.7 m up, the picture and the model
// held high in its hand were over the viewer's head, seen from underneath.
static const float THROWER_ASIDE = 3.0f;

TVec3 CProcFly::ThrowerPosition() const
{
    // Headings run clockwise from +y, so forward is (sin h, cos h) and right is (cos h, -sin h).
    // At heading 0 the thrower stands at x + 3; at 90 degrees, facing +x, at y - 3.
    const float heading = g_pScenario->GetRunwayHeading() * DEG_TO_RAD;
    TVec3 feet = g_pScenario->GetPilotPosition();
    feet.x += std::cos(heading) * THROWER_ASIDE;
    feet.y -= std::sin(heading) * THROWER_ASIDE;
    feet.z = -1000.0f;  // "on the ground"
    g_pScenario->DropPositionToGround(&feet);
    return feet;
}

// Puts the model into steady flight, height metres above where it is now, not above the ground.
// Roll and pitch are discarded and the heading is kept.
void CProcFly::StartInTheAir(float height)
{
    if (!g_pEngineDynamic)
        return;
    CEngineDynamic& model = *g_pEngineDynamic;
    CRigidBody& body = *model.GetRigidBody();
    TVec3 p = body.m_Position;
    p.z += height;
    ResetModelDynamics();
    // On the heading the nose had, flying level: an aeroplane at the speed and pitch its wings
    // hold with the controls as they stand, any other model hovering.
    const TVec3 nose = body.m_Orientation.GetColumn(1);
    // With x first, atan2 gives the clockwise angle from +y: a nose along +x yields 90 degrees.
    // The sine and cosine in the velocity below rely on the same convention.
    const float heading = std::atan2(nose.x, nose.y);
    float speed = 0.0f, pitchDeg = 0.0f;
    // Without a trim solution both values are put back to zero, so nothing the search may have
    // left in them is used.
    if (!FindLevelFlightTrim(model, &speed, &pitchDeg))
        speed = pitchDeg = 0.0f;
    body.m_Orientation.SetEuler(0, heading, pitchDeg * DEG_TO_RAD, 0.0f);
    body.MarkOrientationChanged();
    body.UpdateEulerAngles();
    MoveModelTo(p);
    // The velocity lies along the heading and stays horizontal whatever the pitch: heading 90
    // degrees at 12 m/s gives (12, 0, 0). It is set after ResetModelDynamics, which would clear
    // it.
    body.m_Velocity.Set(std::sin(heading) * speed, std::cos(heading) * speed, 0.0f);
    body.UpdateDerivedValues();
    if (model.m_pModelInfo)
        model.m_pModelInfo->ArmByLesson();
    model.StartStopEngines(true);
    // The trim holds for the controls as they stand, so the power plants are settled at their
    // throttle now and do not have to run up first.
    for (int i = 0; i < model.m_nPowerPlants; ++i)
        model.m_apPowerPlants[i]->SettleAtThrottle();
}

void CProcFly::ResetPosition()
{
    if (g_bLessonRunning)
        return;
    // The reset key at the start moves on to the next start, except for the first press after
    // the program reset a crashed model by itself: the board had asked for that press.
    const bool keepRow = m_bResetByProgram || m_bKeepRowOnNextReset;
    // Traced after a crash: the program's reset keeps the row and sets this flag, the pilot's next
    // press uses the flag up and keeps the row again, and the press after that moves on to the
    // next start.
    m_bKeepRowOnNextReset = m_bResetByProgram;
    m_bResetByProgram = false;
    // Has to run before ResetModel, which clears m_bLeftStart; after that, a model that had flown
    // away would seem to be still at its start.
    if (!keepRow)
        SelectNextStartPosition();
    StopRecordingOrReplay();
    if (g_pEngineDynamic)
    {
        g_pEngineDynamic->RandomiseTrimBias();
        g_pEngineDynamic->Repair();
    }
    if (m_pHandLaunch)
        m_pHandLaunch->Reset();
    ResetModel();
    ResetModelDynamics();
    MoveCamerasToPilot();
    for (CCamera* cam : {g_pCameraMain, g_pCameraCloseUp})
        if (cam)
            cam->ResetMode();
    if (g_pCameraMain)
        g_pCameraMain->RequestSideStep();
    // This may run in the middle of a crash sequence, when FinishResetWait has posted the reset.
    // The remaining phases are cut short, since the model is already back.
    ShortenResetTransition();
    if (g_pCameraMain && g_pEngineDynamic)
        g_pCameraMain->OnTargetMoved(g_pEngineDynamic->GetRigidBody()->m_Position);
}

// Once the model has left its start it counts as gone until it is placed again: a model that
// flew back over its start, or one a crash reset finds there, returns to the same row.
bool CProcFly::HasLeftStart() const
{
    if (m_bLeftStart)
        return true;
    // More than 1 m from the start row counts as gone. RunResetSequence stores the answer in
    // m_bLeftStart, so coming back within that metre does not undo it.
    if (m_nStartKind == START_KIND_GROUND)
        return g_pScenario && g_pScenario->GetModelDistanceFromStart() > 1.0f;
    if (m_nStartKind == START_KIND_HAND_LAUNCH)
        return m_pHandLaunch && m_pHandLaunch->m_nState != HL_HOLDING;
    return false;
}

// A model that has left its start keeps its row and kind of start, so a reset brings it back to
// the same place. A model still at its start moves on to the next one.
void CProcFly::SelectNextStartPosition()
{
    if (HasLeftStart() || !g_pEngineDynamic)
        return;
    const bool hl = HandLaunchSpeed() != 0.0f;
    const bool only = StartsOnlyByHand();
    // Above this energy the hand start is left out of the cycle. StartHandLaunch does not look at
    // it, so such a model can still be thrown by command.
    const bool strong = g_pEngineDynamic->m_pModelInfo && g_pEngineDynamic->m_pModelInfo->GetHandLaunchEnergy() > 100.0f;
    if (hl && !only && !strong)
    {
        // A motor model that can be thrown has two starts in a row: ground at row 0, hand at row
        // 0, then ground at row 1. This relies on the ground kind being 0 and the hand kind 1.
        if (++m_nStartKind >= 2)
        {
            m_nStartKind = START_KIND_GROUND;
            SelectNextScenarioRow();
        }
    }
    else if (hl && only)
    {
        m_nStartKind = START_KIND_HAND_LAUNCH;
        SelectNextScenarioRow();
    }
    else if (!only)
    {
        m_nStartKind = START_KIND_GROUND;
        SelectNextScenarioRow();
    }
    else
        m_nStartKind = START_KIND_GROUND;
    if (g_pScenario)
        GetMainView()->SetStartButtonIcon(g_pScenario->GetCurrentRow());
}

void CProcFly::SelectStartPosition(int command)
{
    // The three position commands have to be numbered consecutively: the second one gives 1, which
    // is row 1. Anything outside 0 to 2 is ignored.
    const int position = command - UC_MODEL_PREDEF_RESET_POSITION_1;
    if (!g_pScenario || position < 0 || position > 2)
        return;
    // Nothing to do when the model already waits at this row. If it has left, the same command
    // brings it back.
    if (position == g_pScenario->GetCurrentRow() && !HasLeftStart())
        return;
    g_pScenario->SelectModelPredefPos(position);
    // The pilot has now chosen a row, so the extra press that keeps the row after a crash reset no
    // longer applies.
    m_bKeepRowOnNextReset = false;
    GetMainView()->SetStartButtonIcon(g_pScenario->GetCurrentRow());
    if (!StartsOnlyByHand())
        m_nStartKind = START_KIND_GROUND;
    if (m_pHandLaunch)
        m_pHandLaunch->Reset();
    ResetModel();
    ResetModelDynamics();
    MoveCamerasToPilot();
    ShortenResetTransition();
    for (CCamera* cam : {g_pCameraMain, g_pCameraCloseUp})
        if (cam)
            cam->ResetMode();
    if (g_pCameraMain)
        g_pCameraMain->RequestSideStep();
}

// Walks through rows 0, 1, 2 and back to 0. A model that has left its start is first returned to
// its current row, and the next call moves on.
void CProcFly::SelectNextPredefPosition()
{
    if (!g_pScenario)
        return;
    const int current = g_pScenario->GetCurrentRow();
    if (HasLeftStart())
        SelectStartPosition(UC_MODEL_PREDEF_RESET_POSITION_1 + current);
    else
        SelectStartPosition(current == 0 ? UC_MODEL_PREDEF_RESET_POSITION_2
                            : current == 1 ? UC_MODEL_PREDEF_RESET_POSITION_3
                                           : UC_MODEL_PREDEF_RESET_POSITION_1);
}

// Throws the model at once from the hand. m_nStartKind is left alone, so a later reset goes back
// to the kind of start used before the throw.
void CProcFly::StartHandLaunch()
{
    if (!g_pEngineDynamic || !g_pEngineDynamic->m_pModelInfo || HandLaunchSpeed() == 0.0f || !m_pHandLaunch)
        return;
    // In a lesson the model cannot be taken out of the air, or from a roll, for a new throw.
    if (g_bLessonRunning && g_pEngineDynamic->IsMoving())
        return;
    StopRecordingOrReplay();
    m_pHandLaunch->SetModel(g_pEngineDynamic);
    m_pHandLaunch->StartHolding();
    m_pHandLaunch->StartThrowing();
    ShortenResetTransition();
}

// ---------------------------------------------------------------- the reset sequence

bool CProcFly::IsResetRunning() const { return GetResetPhase() != 0; }

// Returns 1, 2 or 3 for the phase whose stopwatch runs, and 0 when no reset is under way. The
// watches are indexed from 0, so the result is one higher than the index.
int CProcFly::GetResetPhase() const
{
    for (int i = 0; i < 3; ++i)
        if (m_ResetPhase[i].IsStopped() == false)
            return i + 1;
    return 0;
}

// Starts the first phase and moves nothing yet: the model is put back by FinishResetWait when that
// wait is over. Damage and crash flags are cleared here, so the crash that led to the reset is not
// counted again.
void CProcFly::StartReset(int kind)
{
    m_nResetKind = kind;
    if (g_pEngineDynamic)
    {
        g_pEngineDynamic->m_fAutoResetDamage = 0.0f;
        g_pEngineDynamic->ResetCrashFlags();
    }
    m_pTransitionSprite = kind == RESET_KIND_TIME_MACHINE ? "CLOUDS_256" : "CLOUDS_256_GRAY";
    m_nTransitionTint = 0;
    // Water goes before the kind of reset: a model in the water waits 2 s even for a time-machine
    // command, which on land takes 0.1 s.
    if (g_bModelInWater)
        m_afPhaseDuration[0] = 2.0f;
    else if (kind == RESET_KIND_TO_START)
        m_afPhaseDuration[0] = 1.5f;
    else if (kind == RESET_KIND_TIME_MACHINE)
        m_afPhaseDuration[0] = 0.1f;
    // The middle phase has no length of its own, so it ends as soon as any time has passed, or at
    // once on a key or mouse button.
    m_afPhaseDuration[1] = 0.0f;
    m_afPhaseDuration[2] = 1.0f;
    m_ResetPhase[0].Restart();
    m_ResetPhase[1].Clear();
    m_ResetPhase[2].Clear();
}

// The stopwatches keep running and are compared with the new 0.1 s limits, so a phase already
// longer than that ends at the next check. Clearing the damage stops an automatic reset from
// following directly.
void CProcFly::ShortenResetTransition()
{
    for (float& d : m_afPhaseDuration)
        d = 0.1f;
    if (g_pEngineDynamic)
    {
        g_pEngineDynamic->m_fAutoResetDamage = 0.0f;
        g_pEngineDynamic->ResetCrashFlags();
    }
}

// Sends the same command as the reset key. The flag tells ResetPosition that the program asked, so
// the start row is kept; ResetPosition clears it again.
void CProcFly::PostProgramReset()
{
    m_bResetByProgram = true;
    GetKeyEventQueue().PushCommand(UC_MODEL_RESET_POSITION, KEYF_PRESS | KEYF_POSTED);
}

void CProcFly::FinishResetWait()
{
    // A reset by time machine (the command, or the automatic time-machine mode) goes back to the
    // snapshot 3 s of moving flight before the crash when there is one; every other reset, and
    // one with nothing to go back to, puts the model at its start.
    // An automatic reset soon after a rewind is the same crash again: that one goes to the start.
    const bool automatic = m_nResetKind != RESET_KIND_TIME_MACHINE && g_pConfigPropertySet &&
                           g_pConfigPropertySet->m_AutoResetMode == AUTO_RESET_TIME_MACHINE_AUTO;
    // In the automatic time-machine mode, a reset begun as RESET_KIND_TO_START becomes a rewind
    // here. AutoResetTimeMachine depends on this.
    const bool timeMachine = m_nResetKind == RESET_KIND_TIME_MACHINE || automatic;
    TVec3 where;
    if (timeMachine && m_pTimeMachine && m_pTimeMachine->GetRewindIndex() >= 0 &&
        m_pTimeMachine->RewindAllowed(g_AppTime, automatic) && m_pTimeMachine->Rewind(g_pEngineDynamic, &where))
        ShiftCameras(where);
    else
        PostProgramReset();
    // Done for both ways out. Damage left over from the crash would otherwise start the next
    // automatic reset as soon as this one is finished.
    if (g_pEngineDynamic)
    {
        g_pEngineDynamic->m_fAutoResetDamage = 0.0f;
        g_pEngineDynamic->ResetCrashFlags();
    }
}

// Drives the three phases: a wait after the crash with the flight still running, a short frozen
// hold, and the frozen transition. The tests follow one another without else, so when a phase ends
// the next one is handled in the same call.
void CProcFly::RunResetSequence()
{
    if (!m_bLeftStart && HasLeftStart())
        m_bLeftStart = true;
    // The transmitter's time-machine switch: one rewind each time it is moved to on.
    bool valid = false;
    const bool on = g_pFunctionControlMapManager &&
                    g_pFunctionControlMapManager->GetFunctionSwitch(FN_TIME_MACHINE, &valid) && valid;
    if (on && !m_bTimeMachineSwitchOn)
        GetKeyEventQueue().PushCommand(UC_MODEL_RESET_POSITION_TIME_MACHINE, KEYF_PRESS);
    // Remembering the last state makes the command fire on the change and not for as long as the
    // switch is on. An invalid reading counts as off.
    m_bTimeMachineSwitchOn = on;
    // Snapshots only of free flight: not in the phases after a crash, not while frozen.
    if (m_pTimeMachine && g_pEngineDynamic)
    {
        const bool inReset = !m_ResetPhase[0].IsStopped() || !m_ResetPhase[2].IsStopped();
        m_pTimeMachine->Record(g_pEngineDynamic, !inReset && !m_bFrozen);
    }
    if (!IsResetRunning() && g_pEngineDynamic)
    {
        float& damage = g_pEngineDynamic->m_fAutoResetDamage;
        // Damage drains at 2 units per second of real time, so hits add up when they come quickly:
        // 4 units are gone after 2 s, while two such hits close together pass the limit of 5 in
        // AutoResetTimeMachine.
        damage -= 2.0f * g_RealFrameTime;
        if (damage < 0.0f)
            damage = 0.0f;
    }
    if (m_ResetPhase[0].IsStopped() == false && m_ResetPhase[0].GetElapsed() > m_afPhaseDuration[0])
    {
        m_ResetPhase[0].Clear();
        m_ResetPhase[1].Restart();
        m_ResetPhase[2].Clear();
        // Called as the frozen phases begin, so the jump to the new place happens behind the
        // transition. A reset to the start then shortens what is left to 0.1 s through
        // ResetPosition; a rewind keeps the full second.
        FinishResetWait();
    }
    if (m_ResetPhase[1].IsStopped() == false)
    {
        m_bModalFreeze = true;
        UpdateFreezeState();
        // Less than 0.1 s since the keyboard was last used means that a key has just been pressed.
        const bool key = g_pInput && g_pInput->GetKeyboardStillSeconds() < 0.1;
        const bool button = g_pInput && (g_pInput->IsMouseButtonDown(0) || g_pInput->IsMouseButtonDown(1));
        if (key || button || m_ResetPhase[1].GetElapsed() > m_afPhaseDuration[1])
        {
            m_ResetPhase[0].Clear();
            m_ResetPhase[1].Clear();
            m_ResetPhase[2].Restart();
        }
    }
    if (m_ResetPhase[2].IsStopped() == false)
    {
        m_bModalFreeze = true;
        UpdateFreezeState();
        if (m_ResetPhase[2].GetElapsed() > m_afPhaseDuration[2])
        {
            m_bModalFreeze = false;
            UpdateFreezeState();
            // With all watches cleared GetResetPhase returns 0, which lets damage drain and the
            // automatic time-machine reset start again.
            for (CStopwatch& w : m_ResetPhase)
                w.Clear();
            m_nTransitionTint = 0;
        }
    }
}

void CProcFly::RunAutoReset()
{
    if (!g_pEngineDynamic || !g_pConfigPropertySet)
        return;
    switch (g_pConfigPropertySet->m_AutoResetMode)
    {
    case AUTO_RESET_AUTO: AutoResetWhenStopped(); break;
    case AUTO_RESET_UPRIGHT_AUTO: AutoResetUpright(); break;
    case AUTO_RESET_TIME_MACHINE_AUTO: AutoResetTimeMachine(); break;
    default: break;
    }
}

void CProcFly::AutoResetWhenStopped()
{
    if (g_bLessonRunning || !g_pEngineDynamic)
        return;
    CEngineDynamic& model = *g_pEngineDynamic;
    const bool moving = SquaredSpeed() > kMovingSpeedSq;
    // Noted before the returns below, so movement during a game counts too. A new model waiting at
    // its start has not moved and is not reset.
    if (moving)
        m_bModelHasMoved = true;
    // A game ends by itself once the model rests without energy; its score is not thrown away.
    if (IsGameModeActive() || !m_bModelHasMoved)
        return;
    // The result stays on show until the pilot resets the model himself.
    if (g_pGameMode && g_pGameMode->m_Score.m_fScore != 0.0f)
        return;
    const bool crashed = IsDamaged();
    const bool onGround = model.m_nContacts > 0;
    // A whole model must have been on the ground for more than 3 s; a crashed one, or one in the
    // water, just has to be still. With the 1 s watch below, a landing is reset about 4 s after
    // touching down and a wreck 1 s after it stops.
    const bool rest = (onGround || crashed || g_bModelInWater) &&
                      (model.GetTimeOnGround() > 3.0f || crashed || g_bModelInWater) && !moving;
    // Any movement starts the one-second count again from zero.
    if (!rest)
    {
        m_StopResetWatch.Clear();
        return;
    }
    // The negation binds first, so this is true when the watch is stopped: it is started once and
    // not restarted with each call.
    if (!m_StopResetWatch.IsStopped() == false)
        m_StopResetWatch.Restart();
    if (m_StopResetWatch.GetElapsed() > 1.0)
    {
        PostProgramReset();
        m_StopResetWatch.Clear();
        // The model has to move again before another automatic reset, so it is not reset over and
        // over at its start.
        m_bModelHasMoved = false;
    }
}

void CProcFly::AutoResetUpright()
{
    const bool moving = SquaredSpeed() > kMovingSpeedSq;
    // A crash counts even while the wreck is still moving; in the water the model has to have come
    // to rest.
    if (!(IsDamaged() || (g_bModelInWater && !moving)))
        return;
    if (!m_UprightWatch.IsStopped() == false)
        m_UprightWatch.Restart();
    // After 2 s the upright command is posted directly. PostProgramReset is not used, so the flags
    // that hold the start row stay as they are.
    if (m_UprightWatch.GetElapsed() > 2.0)
    {
        GetKeyEventQueue().PushCommand(UC_MODEL_RESET_POSITION_UPRIGHT, KEYF_PRESS | KEYF_POSTED);
        m_UprightWatch.Clear();
    }
}

void CProcFly::AutoResetTimeMachine()
{
    // Without the test for a running reset, StartReset would be called anew during the wait, and
    // the first phase would start over and not end.
    if (IsResetRunning() || g_bLessonRunning || g_bAsteroidsActive || !g_pEngineDynamic)
        return;
    // The kind is the one to the start on purpose of its wait: 1.5 s, or 2 s in the water, leaves
    // time to see the crash, where the time-machine kind would give 0.1 s on land. FinishResetWait
    // then looks at the mode and rewinds if it can.
    if (g_pEngineDynamic->m_fAutoResetDamage > 5.0f || IsDamaged() || g_bModelInWater)
        StartReset(RESET_KIND_TO_START);
}
