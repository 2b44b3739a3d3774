// FLY_Lessons.cpp - the fly screen's lesson side: starting and ending lessons, the report's end
// choices, and the lesson world (CFlyLessonWorld) through which a lesson reaches the scenario,
// the model, the cameras, the message board, the sounds and the pilot's records.
//
// A lesson runs inside the fly process: its PreModel before the model step, its features and
// PostModel after the instrument panel, its Render2D in the 2-D pass and its HandleEvent first
// in the key chain (P_ProcFly.cpp).
#include <cmath>

#include "core/FrameClock.h"
#include "core/Log.h"
#include "core/Str.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/RigidBody.h"
#include "fly/FLY_GameMode.h"
#include "fly/FLY_Camera.h"
#include "fly/FLY_DwpPanel.h"
#include "fly/FLY_FeedbackText.h"
#include "fly/FLY_InsFeedback.h"
#include "fly/FLY_InstrumentPanel.h"
#include "fly/FLY_RecordFile.h"
#include "fly/P_ProcFly.h"
#include "fly/FLY_Modes.h"
#include "input/J2_FunctionControlMap.h"
#include "input/J2_KeyEvent.h"
#include "lessons/LES_Lesson.h"
#include "lessons/LES_LessonAdmin.h"
#include "lessons/LES_LessonCommon.h"
#include "lessons/LES_LessonWorld.h"
#include "lessons/LES_TrainingProgress.h"
#include "parts/T_EngineCommon.h"
#include "parts/T_ModelInfo.h"
#include "parts/T_Radio.h"
#include "parts/T_Receiver.h"
#include "graphics/SG_Scene.h"
#include "records/USR_UserAdmin.h"
#include "scenario/SCN_Scenario.h"
#include "scenario/Wind.h"
#include "sound/DX_SoundAdmin.h"
#include "views/V_SelectModel.h"
#include "core/ConfigSet.h"
#include "graphics/GR_Draw2D.h"
#include "core/WaypointPath.h"
#include "core/RunningStats.h"
#include "graphics/GR_ViewPort.h"

namespace
{
const char kSrc[] = "src\\fly";

// Both pointers must be valid, as they are read at once. Setting bit 0x20 folds ASCII letters: 'A'
// is 0x41 and becomes 0x61, the same as 'a'. The loop stops at the shorter string's end, so the
// last comparison is what tells "Site" from "Site2": there a terminator meets '2' and the result
// is false.
bool StrEqualNoCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if ((*a | 0x20) != (*b | 0x20))
            return false;
    return *a == *b;
}

// The x component alone carries the "not given" mark, in either of two sentinel values; y and z
// are not looked at, so a lesson leaves a position out by its x.
bool IsSet(const TVec3& v) { return v.x != LESSON_UNSET_POS && v.x != LESSON_UNSET; }

// The globals are read afresh at each call instead of being kept, so a model, site or camera
// loaded between two calls is picked up, and a call whose target does not exist at that moment
// does nothing or reports false, zero or a default. The members below hold just the thermal's
// earlier state and a cached field of view.
class CFlyLessonWorld : public CLessonWorld
{
public:
    void LoadScene(const char* scenario, const char* model) override
    {
        if (g_pProcFly)
            g_pProcFly->LoadLessonScene(scenario, model);
    }

    // The start position is chosen before the cameras are moved and the model is reset, and the
    // start velocities are written after the resets so that they have the last word. A start row
    // takes precedence: with one given, the lesson's own position, heading and windsock are not
    // used.
    void PlaceModel(const CPropertySet_LessonCommon& c) override
    {
        if (!g_pProcFly || !g_pScenario)
            return;
        g_pProcFly->SetStartKind(START_KIND_GROUND);
        if (c.m_iModelStartRow != -1)
        {
            g_pScenario->SelectModelPredefPos(c.m_iModelStartRow);
            g_pProcFly->MoveCamerasToPilot();
            g_pProcFly->ResetModel();
            g_pProcFly->ResetModelDynamics();
        }
        else
        {
            // With no position given, the scenario's current start position stays in force and the
            // model is reset there.
            if (IsSet(c.m_vModelStartPos))
                g_pScenario->SetModelStartPos(c.m_vModelStartPos, c.m_vModelStartHpr);
            g_pProcFly->MoveCamerasToPilot();
            g_pProcFly->ResetModel();
            // The dynamics are left alone when the lesson wants a running engine or has taken
            // start and stop away from the pilot; the start-row branch above resets them in both
            // cases.
            if (!c.m_bEngineRunning && !c.m_bDisableEngineStartStop)
                g_pProcFly->ResetModelDynamics();
            if (c.m_vWindsockPos.x != LESSON_UNSET && g_pWind)
                g_pWind->SetWindsockPos(c.m_vWindsockPos);
        }
        if (g_pEngineDynamic)
        {
            // The velocities are written straight into the body's fields, so the derived values
            // have to be recomputed afterwards or they would still belong to the old motion.
            CRigidBody& body = *g_pEngineDynamic->GetRigidBody();
            body.m_Velocity = c.m_vStartVelocity;
            body.m_AngularVelocity = c.m_vStartAngularVelocity;
            body.UpdateDerivedValues();
        }
        ApplyWind(c);
    }

    void ApplyWind(const CPropertySet_LessonCommon& c) override
    {
        if (!g_pWind)
            return;
        // The factor is 1/3.6, from km/h to m/s: 36 km/h becomes 10 m/s. A heading that is not
        // given goes in as 0.
        g_pWind->Set(c.m_fWindSpeedKmh * 0.2777778f, c.m_fWindHeading == LESSON_UNSET ? 0.0f : c.m_fWindHeading,
                     c.m_fWindPitch, c.m_fWindGust);
        // A to-heading wins over the plain heading. With neither given the to-heading is set to 0;
        // with just the plain heading given, what Set received stands.
        if (c.m_fWindToHeading != LESSON_UNSET)
            g_pWind->SetToHeading(c.m_fWindToHeading);
        else if (c.m_fWindHeading == LESSON_UNSET)
            g_pWind->SetToHeading(0.0f);
    }

    // The pilot is placed first because the main camera moves to him further down. The wind is
    // applied here as well as in PlaceModel, so either call by itself leaves the lesson's wind
    // blowing. The chained flag affects just the main camera's shadow aim.
    void SetupScene(const CPropertySet_LessonCommon& c, bool chained) override
    {
        if (g_pScenario)
        {
            // A pilot row goes before an explicit position; with neither, the pilot stays where he
            // stands.
            if (c.m_iPilotPosRow != -1)
                g_pScenario->SetPilotPosFromRow(c.m_iPilotPosRow);
            else if (IsSet(c.m_vPilotPos))
                g_pScenario->SetPilotPos(c.m_vPilotPos);
        }
        if (CCamera* cam = g_pCameraMain)
        {
            // A mode above 5 (and -1) is the manual zoom.
            cam->SetMode(c.m_iMainCameraMode < 0 ? (unsigned)ZOOM_MANUAL : (unsigned)c.m_iMainCameraMode);
            // A lesson that switches the model's highlight on lets the camera show it.
            cam->lessonEnhancement = c.m_bMainCameraEnhancement != 0 || c.m_bModelEnhancement != 0;
            cam->ResetMode();
            cam->MoveToPilot();
            cam->followHeading = c.m_fMainCameraFollowHeading;
            cam->followElevation = c.m_fMainCameraFollowElevation;
            cam->lookAtEnabled = c.m_bMainCameraLookAt != 0;
            // An unset zoom value leaves the camera's present setting alone, so a lesson can
            // follow another without touching the zoom.
            if (c.m_fMainCameraZoomAuto != LESSON_UNSET)
                cam->zoomAutoControl = c.m_fMainCameraZoomAuto;
            cam->groundJumps = 2;
            // Target and applied zoom are written together here, whereas SetMainCameraZoomNorm
            // changes the target alone.
            if (c.m_fMainCameraZoomManual != LESSON_UNSET)
                cam->zoomManualNorm = cam->zoomManualApplied = c.m_fMainCameraZoomManual;
            // A chained lesson keeps the camera moving: the aim glides to the new value.
            if (c.m_fMainCameraShadowLerp != LESSON_UNSET)
                cam->SetLerpModelShadow(c.m_fMainCameraShadowLerp, !chained);
            cam->SetPagesShown(c.m_bShowCameraPages != 0);
        }
        if (CCamera* cam = g_pCameraCloseUp)
        {
            cam->SetPosHpr(c.m_vCloseUpCameraPos, c.m_vCloseUpCameraHpr);
            // Here -1 means "keep the close-up camera's mode", unlike the main camera, where a
            // negative mode selects the manual zoom.
            if (c.m_iCloseUpCameraMode != -1)
                cam->SetMode((unsigned)c.m_iCloseUpCameraMode);
            cam->followHeading = c.m_fCloseUpFollowHeading;
            cam->followElevation = c.m_fCloseUpFollowElevation;
        }
        HideSceneObjects(c.m_bHideSceneObjects != 0);
        if (CEngineDynamic* m = g_pEngineDynamic)
        {
            if (m->m_pModelInfo)
                m->m_pModelInfo->m_fLessonMisTrim = c.m_fMisTrim;
            m->RandomiseTrimBias();
            // Mass properties depend on the payload, so each change of the ratio is followed by a
            // recomputation; an equal value skips the work. CleanUpScene takes the ratio back to 0
            // in the same way.
            if (m->m_fPayloadRatio != c.m_fPayload)
            {
                m->m_fPayloadRatio = c.m_fPayload;
                m->RecomputeMassProperties();
            }
        }
        ApplyWind(c);
        if (CEngineDynamic* m = g_pEngineDynamic)
        {
            m->Repair();
            if (CPartModelInfo* info = m->m_pModelInfo)
            {
                if (c.m_bEngineRunning)
                    info->ArmByLesson();
                else
                    info->DisarmByLesson();
                // Both flags take the same value, so starting and stopping are blocked or allowed
                // together. EndLesson clears them when it restores the free-flight scene.
                info->m_bLesson_Disables_ArmStart = info->m_bLesson_Disables_DisarmStop = c.m_bDisableEngineStartStop;
            }
            m->RechargeFuelAndBatteries(c.m_fFuelNorm, 0);
            if (CPartReceiver* rx = m->m_pReceiver)
            {
                if (c.m_bForceSignalLoss)
                    rx->ForceGpsFix(c.m_vSignalLossPos);
                rx->SetSlowGpsAcquisition(c.m_bSlowSignalLoss != 0);
            }
        }
        if (g_pProcFly)
            g_pProcFly->SetModelGraphicEnhancement(c.m_bModelEnhancement != 0);
        SetBoardShadowOff(c.m_bFeedbackNoShadow != 0);
        // The lesson watches the link itself: the radio-range lamp stays dark while it runs.
        if (CDwpPanel* dwp = g_pProcFly ? g_pProcFly->GetDwpPanel() : nullptr)
            dwp->SetSuppressRadioWarning(c.m_bWaypointPanelFlag != 0);
    }

    void SetBoardShadowOff(bool off) override
    {
        if (g_pFeedbackText)
            g_pFeedbackText->m_bNoShadow = off;
    }

    // Takes back the mis-trim, the slow receiver, the payload, the camera path, the hidden objects
    // and the held thermal. The board's shadow, the radio-range lamp and the engine start/stop
    // flags are put back by EndLesson instead, so a new setting in SetupScene needs its
    // counterpart in one of the two.
    void CleanUpScene() override
    {
        if (CEngineDynamic* m = g_pEngineDynamic)
        {
            if (m->m_pModelInfo)
                m->m_pModelInfo->m_fLessonMisTrim = 0.0f;
            if (m->m_pReceiver)
                m->m_pReceiver->SetSlowGpsAcquisition(false);
            // A lesson's extra load does not fly on in free flight.
            if (m->m_fPayloadRatio != 0.0f)
            {
                m->m_fPayloadRatio = 0.0f;
                m->RecomputeMassProperties();
            }
        }
        if (g_pCameraMain)
        {
            g_pCameraMain->StopPath();
            g_pCameraMain->MoveToPilot();
            g_pCameraMain->lessonEnhancement = false;
        }
        HideSceneObjects(false);
        ReleaseThermal();
    }

    // Other models, people, obstacles and trees; shown again from the pilot's own choices.
    static void HideSceneObjects(bool hide)
    {
        if (!g_pScene)
            return;
        if (!hide)
        {
            g_pScene->ApplyGraphicsOptions();
            return;
        }
        // The loop relies on the enum's order: a kind inserted between SCENE_KIND_MODELS and
        // SCENE_KIND_TREES would be hidden by lessons too. The flags are set first and
        // UpdateVisibility is called once for them all.
        for (int k = SCENE_KIND_MODELS; k <= SCENE_KIND_TREES; ++k)
            g_pScene->m_bHidden[k] = true;
        g_pScene->UpdateVisibility();
    }

    void SetInstrumentPanelMode(int mode) override
    {
        if (g_pProcFly)
            g_pProcFly->SetInstrumentPanelMode(mode);
    }
    // The thermal is held from the lesson's call until its clean-up, then is as the pilot had it.
    void HoldThermal() override
    {
        // A second call while the thermal is held returns here. Otherwise it would record the
        // already switched-off state, and the release would leave the pilot's thermal off for
        // good.
        if (m_pThermalWind || !g_pWind)
            return;
        m_pThermalWind = g_pWind;
        m_bThermalWasActive = g_pWind->GetThermal().m_bActive;
        g_pWind->GetThermal().m_bActive = false;
    }
    void SetInstrumentPanelOffset(int a, int b) override
    {
        if (CInstrumentPanel* panel = g_pProcFly ? g_pProcFly->GetInstrumentPanel() : nullptr)
            panel->SetLayoutOffset(a, b);
    }
    bool GetFeedbackInstrumentHome(int* pX, int* pY) override
    {
        CInstrumentPanel* panel = g_pProcFly ? g_pProcFly->GetInstrumentPanel() : nullptr;
        return panel && panel->GetFeedbackOnlyPos(pX, pY);
    }
    void SetMainCameraShadowLerp(float value, bool immediate) override
    {
        if (g_pCameraMain)
            g_pCameraMain->SetLerpModelShadow(value, immediate);
    }
    void ClearFreeze() override
    {
        if (g_pProcFly)
            g_pProcFly->SetFreezeRequest(false);
    }
    void SetLessonPause(bool pause) override
    {
        if (g_pProcFly)
            g_pProcFly->SetLessonPause(pause);
    }
    void SetTimeScale(float scale) override
    {
        g_TimeScale = scale;
        UpdateTimeScaleLabel();
    }
    // Method 0 slows time to a millionth, so one second advances the model by a microsecond, and
    // releasing it sets the scale to 1 whatever it was before. Method 1 uses the lesson pause.
    // Other methods do nothing.
    void FreezeModel(int method, bool on) override
    {
        if (method == 0)
            SetTimeScale(on ? 0.000001f : 1.0f);
        else if (method == 1)
            SetLessonPause(on);
    }
    void GetDisplaySize(int* pWidth, int* pHeight) override
    {
        *pWidth = GR_GetScreenWidth();
        *pHeight = GR_GetScreenHeight();
        // If either size is not positive both are replaced, so a width of 1920 with a height of 0
        // gives 1024 by 768 and callers can divide by the result.
        if (*pWidth <= 0 || *pHeight <= 0)
            *pWidth = 1024, *pHeight = 768;
    }

    void StartCameraPath(CWaypointPath* pPath, float) override
    {
        // A path needs two points to have a stretch to fly. A shorter or null one is ignored, and
        // a lesson that then waits on IsCameraPathPlaying does not wait for it.
        if (g_pCameraMain && pPath && pPath->GetCount() >= 2)
            g_pCameraMain->StartPath(pPath);
    }
    bool IsCameraPathPlaying() override { return g_pCameraMain && g_pCameraMain->IsPathPlaying(); }
    // On false *pEye is left untouched, so the caller has to check the result before using it. The
    // orientation and field-of-view readers below behave the same way.
    bool GetMainCameraEye(TVec3* pEye) override
    {
        if (!g_pCameraMain)
            return false;
        *pEye = g_pCameraMain->GetEyePos();
        return true;
    }
    void SetMainCameraPos(const TVec3& eye) override
    {
        if (g_pCameraMain)
            g_pCameraMain->SetPos(eye);
    }
    void MainCameraLookAt(const TVec3& target) override
    {
        if (g_pCameraMain)
            g_pCameraMain->LookAt(target);
    }
    void SetMainCameraZoomNorm(float norm) override
    {
        if (g_pCameraMain)
            g_pCameraMain->zoomManualNorm = norm;
    }
    bool GetMainCameraOrientation(CMatrix3* pOrientation) override
    {
        if (!g_pCameraMain)
            return false;
        *pOrientation = g_pCameraMain->GetOrientation();
        return true;
    }
    bool GetMainCameraHFov(float* pDeg) override
    {
        if (!g_pCameraMain)
            return false;
        *pDeg = m_Fov.Get(g_pCameraMain->GetVFOV(), g_pCameraMain->aspect);
        return true;
    }
    bool ProjectToMainView(const TVec3& point, float* pX, float* pY) override
    {
        const CViewPort* vp = g_pCameraMain ? g_pCameraMain->GetViewPort() : nullptr;
        return vp && vp->WorldToWindowFront(point, pX, pY);
    }
    // The rectangle is x, y, width, height, and is zeroed first so that a failed call leaves an
    // empty one. The INS_RADIO slot can hold different instruments; the cast lets through just the
    // feedback instrument, and another one in that slot counts as "not there".
    bool GetFeedbackInstrumentRect(int* pRect) override
    {
        pRect[0] = pRect[1] = pRect[2] = pRect[3] = 0;
        const CInstrumentPanel* panel = g_pProcFly ? g_pProcFly->GetInstrumentPanel() : nullptr;
        const CBInstrument* first = panel ? panel->instruments[CInstrumentPanel::INS_RADIO] : nullptr;
        if (!first || !dynamic_cast<const CInsFeedback*>(first))
            return false;
        const TGRRect r = first->GetDrawnRect();
        pRect[0] = r.x;
        pRect[1] = r.y;
        pRect[2] = r.w;
        pRect[3] = r.h;
        return true;
    }

    float GetSessionDamage() override { return g_pUserAdmin ? g_pUserAdmin->m_Current.damage : 0.0f; }
    // With no model loaded the answer is false: a missing engine does not count as a stopped one.
    bool IsFirstEngineStopped() override
    {
        return g_pEngineDynamic && g_pEngineDynamic->GetEngineStatus() == ENG_NOT_STARTED;
    }
    void ArmByLesson() override
    {
        if (g_pEngineDynamic && g_pEngineDynamic->m_pModelInfo)
            g_pEngineDynamic->m_pModelInfo->ArmByLesson();
    }
    void DisarmByLesson() override
    {
        if (g_pEngineDynamic && g_pEngineDynamic->m_pModelInfo)
            g_pEngineDynamic->m_pModelInfo->DisarmByLesson();
    }
    void SetEngineStartStopDisabled(bool disabled) override
    {
        if (g_pEngineDynamic && g_pEngineDynamic->m_pModelInfo)
            g_pEngineDynamic->m_pModelInfo->m_bLesson_Disables_ArmStart =
                g_pEngineDynamic->m_pModelInfo->m_bLesson_Disables_DisarmStop = disabled ? 1 : 0;
    }
    void HoldThrottle(float value01) override
    {
        // Maps the lesson's 0 to 1 onto the stick range of -1 to 1: 0 gives -1, 0.25 gives -0.5
        // and 1 gives 1. Nothing is clamped here, so the caller keeps value01 within 0 to 1.
        if (g_pEngineDynamic && g_pEngineDynamic->m_pRadio)
            g_pEngineDynamic->m_pRadio->SetStageInput(RST_KEY, RCH_THR + 1, 2.0f * value01 - 1.0f);
    }
    int GetModelSerial() override { return CProcFly::LoadedModelSerial(); }

    // Function numbers count from 1 here and from 0 in the map, so n = 1 reads function 0. The
    // result true means that the map could be asked; whether it called the value valid is not
    // passed on.
    bool ReadFunction(int n, float* pValue) override
    {
        *pValue = 0.0f;
        if (!g_pFunctionControlMapManager)
            return false;
        bool valid = false;
        *pValue = g_pFunctionControlMapManager->GetFunctionValue(n - 1, &valid);
        return true;
    }

    void ShowMessage(const char* text, int kind, float seconds) override
    {
        if (g_pFeedbackText)
            g_pFeedbackText->AddOrUpdate(0.0f, LessonMessageColour(kind), text, seconds);
    }
    // The handle belongs to the lesson and goes in by reference, so repeated calls with it work on
    // the same held message instead of stacking new ones. The text stays until the handle is
    // released.
    void HoldMessage(int& handle, const char* text, int kind) override
    {
        if (g_pFeedbackText)
            g_pFeedbackText->Update(handle, 0.0f, LessonMessageColour(kind), text, CFeedbackText::FOREVER);
    }
    // The handle becomes -1 even without a message board, so the lesson cannot later update or
    // release an entry that is no longer its own. ReleaseMessageNow differs in the flag passed to
    // Release.
    void ReleaseMessage(int& handle) override
    {
        if (g_pFeedbackText)
            g_pFeedbackText->Release(handle, false);
        handle = -1;
    }
    void ReleaseMessageNow(int& handle) override
    {
        if (g_pFeedbackText)
            g_pFeedbackText->Release(handle, true);
        handle = -1;
    }
    void DropTimedMessages() override
    {
        if (g_pFeedbackText)
            g_pFeedbackText->RemoveTimed();
    }
    // Every sound other than the ding and the touch falls through to the crash, so a new sound
    // kind needs a branch of its own.
    void PlaySound(int sound) override
    {
        if (sound == LSND_DING)
            PlayDingSound();
        else if (sound == LSND_TOUCH)
        {
            if (g_pSoundAdmin && g_pSoundHalvex)
                g_pSoundAdmin->Play(SoundHalvex::Touch2, false);
        }
        else if (g_pSoundAdmin)
            g_pSoundAdmin->Play(SoundHalvex::Crash1, false);
    }

    void AddLessonResult(int slot, int level, int serial, int code) override
    {
        if (g_pUserAdmin)
            g_pUserAdmin->AddLessonResult(slot, level, serial, code);
    }
    void SaveProfile() override
    {
        if (g_pUserAdmin && g_pUserAdmin->HasUser())
            g_pUserAdmin->Save();
    }
    void OnEndChoice(int choice) override
    {
        if (g_pProcFly)
            g_pProcFly->OnLessonEndChoice(choice);
    }
    // The lesson is ended before the hook runs, so the application is told at a moment when no
    // lesson is active any more, and the change to the lesson page comes last.
    void OnProgrammeCompleted() override
    {
        if (!g_pProcFly)
            return;
        g_pProcFly->EndLesson();
        if (GetAppHooks().programmeCompleted)
            GetAppHooks().programmeCompleted();
        g_pProcFly->GoToProcess(PROC_SEL_LESSON);
    }
    void StartSuggestedLesson() override
    {
        if (g_pProcFly)
        {
            g_pProcFly->EndLesson();
            g_pProcFly->StartSuggestedLesson();
        }
    }

private:
    void ReleaseThermal()
    {
        // A scenario loaded meanwhile brought a wind of its own with its own thermal.
        if (m_pThermalWind && m_pThermalWind == g_pWind)
            g_pWind->GetThermal().m_bActive = m_bThermalWasActive;
        // The kept pointer is compared but not followed, as its wind may be gone by now. Clearing
        // it lets the next HoldThermal take hold again.
        m_pThermalWind = nullptr;
    }

    CFovCache m_Fov;   // the horizontal field of view, recomputed only when the camera's changes
    CWind* m_pThermalWind = nullptr;   // the wind whose thermal a lesson holds (not owned)
    bool m_bThermalWasActive = false;
};

CFlyLessonWorld s_FlyWorld;

const char* LoadedModelName() { return g_pEngineDynamic ? g_pEngineDynamic->GetModelName() : ""; }

// *pInfo is filled only when the result is true. LoadedModelSerial turns a false into -1.
bool LoadedModelInfo(TLoadedModelInfo* pInfo)
{
    if (!g_pEngineDynamic || !g_pEngineDynamic->m_pModelInfoSet)
        return false;
    const CPropertySet_ModelInfo& s = *g_pEngineDynamic->m_pModelInfoSet;
    pInfo->serial = s.GetInt(CPropertySet_ModelInfo::ROW_SERIAL_NUMBER);
    pInfo->category = s.GetModelCategory();
    pInfo->featureFlags = (uint32_t)s.GetInt(CPropertySet_ModelInfo::ROW_MODEL_FEATURE_FLAGS);
    return true;
}

// An unknown serial leaves the known flag unset by this function, so callers look at it before the
// name. The display name is preferred and the list name fills in when that is empty.
TTrainingModel ModelBySerial(int serial)
{
    TTrainingModel m;
    if (const TModelListEntry* e = CViewSelectModel::GetModelById(serial))
    {
        m.known = true;
        m.category = e->category;
        m.name = e->infoName.IsEmpty() ? e->name.Get() : e->infoName.Get();
    }
    return m;
}

void RunningLesson(int* pSlot, int* pLevel)
{
    *pSlot = *pLevel = -1;
    if (g_pProcFly)
        g_pProcFly->GetLessonState(*pSlot, *pLevel);
}
}  // namespace

bool g_bLessonKeepScene = false;

// The five hooks are set or cleared together, so the lesson code does not see a world without its
// readers. They point at a static object and plain functions, so nothing is freed on removal.
void InstallFlyLessonWorld(bool install)
{
    SetLessonWorld(install ? &s_FlyWorld : nullptr);
    SetLessonLoadedModelNameReader(install ? LoadedModelName : nullptr);
    SetLoadedModelInfoReader(install ? LoadedModelInfo : nullptr);
    SetTrainingModelLookup(install ? ModelBySerial : nullptr);
    SetRunningLessonReader(install ? RunningLesson : nullptr);
}

int CProcFly::LoadedModelSerial()
{
    TLoadedModelInfo m;
    return LoadedModelInfo(&m) ? m.serial : -1;
}

// ---------------------------------------------------------------- starting and ending

void CProcFly::StartLesson(CLesson* pLesson, int level, int recordMode)
{
    // A running lesson is not stopped here: m_pLesson is simply overwritten, so callers run
    // EndLesson first.
    if (!pLesson)
        return;
    if (g_pGameMode)
        g_pGameMode->Stop();
    // Mode 0 neither records nor replays; it is forced when the option is off or there is no
    // configuration.
    if (!g_pConfigPropertySet || !g_pConfigPropertySet->m_LessonRecordReplayEnable)
        recordMode = 0;
    LogMsg(__LINE__, kSrc, 0, "LESSON", "Start lesson %s level %d", pLesson->GetLessonId(level), level);
    // This has to come before the lesson can load a site or model of its own, while the pilot's
    // are still the loaded ones.
    KeepPilotFlightForLessons();
    m_pLesson = pLesson;
    m_nLessonLevel = level;
    FLY_SetLessonRunning(true);
    m_ViewConfig.SetViewConfig(VIEWCONFIG_LESSON_FLY);
    g_TimeScale = 1.0f;
    UpdateTimeScaleLabel();
    if (recordMode == 1)
        StartRecording();
    else if (recordMode == 2)
        PlayLessonDemonstration(pLesson->GetSlot(), level);
    // Start comes last because the lesson may call back through its world: the pointer, level,
    // running flag, view and time scale are in place by then, and a recording already runs and
    // takes in the start.
    pLesson->Start(level);
}

bool CProcFly::PlayLessonDemonstration(int slot, int level)
{
    if (!g_pLessonAdmin || !g_pRecordingList)
        return false;
    CStr key;
    // The key includes the loaded model's serial, so a demonstration is found for the same slot,
    // level and model together. StartLesson does not look at the result: without a demonstration
    // the lesson starts all the same.
    g_pLessonAdmin->MakeResultKey(key, slot, level, LoadedModelSerial());
    int index = -1;
    const CPropertySet_Rec* entry = g_pRecordingList->FindByName(key, &index);
    if (!entry)
    {
        LogMsg(__LINE__, kSrc, 0, "LESSON", "No demonstration %s", key.Get());
        return false;
    }
    return PlayRecordingEntry(entry);
}

void CProcFly::EndLesson()
{
    // Recording or replay stops while the lesson is still set, and the lesson's Stop runs before
    // the pointer and level are cleared, so GetLessonState still answers with the real lesson
    // during both. With no lesson running the remaining steps still put the fly screen back.
    StopRecordingOrReplay();
    if (m_pLesson)
    {
        LogMsg(__LINE__, kSrc, 0, "LESSON", "End lesson %s", m_pLesson->GetLessonId(m_nLessonLevel));
        m_pLesson->Stop();
    }
    m_pLesson = nullptr;
    m_nLessonLevel = -1;
    FLY_SetLessonRunning(false);
    g_bLessonRestarted = false;
    if (m_pDwpPanel)
        m_pDwpPanel->SetSuppressRadioWarning(false);
    if (g_pFeedbackText)
        g_pFeedbackText->m_bNoShadow = false;
    m_ViewConfig.SetViewConfig(VIEWCONFIG_FLY);
    SetLessonPause(false);
    SetFreezeRequest(false);
    g_TimeScale = 1.0f;
    UpdateTimeScaleLabel();
    // When the scene is kept or another lesson is chained, the model, wind and cameras stay as
    // they are for what follows. The view, pause, freeze and time scale above are reset in either
    // case.
    if (g_bLessonKeepScene || g_bLessonChain)
        return;
    // The free-flight scene again: the first start row, the wind preset, the cameras at the
    // pilot, the model reset and disarmed by the lesson's clean-up.
    if (g_pScenario)
        g_pScenario->SelectModelPredefPos(0);
    if (g_pWind)
        g_pWind->SetPreset(2);
    if (g_pEngineDynamic && g_pEngineDynamic->m_pModelInfo)
    {
        CPartModelInfo* info = g_pEngineDynamic->m_pModelInfo;
        info->m_bLesson_Disables_ArmStart = info->m_bLesson_Disables_DisarmStop = 0;
        info->DisarmByLessonCleanUp();
    }
    SetStartKind(START_KIND_GROUND);
    MoveCamerasToPilot();
    ResetModel();
    ResetModelDynamics();
    if (g_pEngineDynamic)
        g_pEngineDynamic->RandomiseTrimBias();
    if (g_pCameraMain)
    {
        g_pCameraMain->ResetAllModes();
        g_pCameraMain->SetMode(ZOOM_MANUAL);
        g_pCameraMain->SetPagesShown(true);   // a lesson may have hidden them
    }
    SetInstrumentPanelMode(3);
}

// Choices 0 and 1 repeat the lesson and record it, 2 goes on to the suggested one, 3 opens the
// lesson page and 4 returns to free flight. Any other value is just logged.
void CProcFly::OnLessonEndChoice(int choice)
{
    LogMsg(__LINE__, kSrc, 0, "LESSON", "End choice %d", choice);
    switch (choice)
    {
    case 0:
    case 1:
        if (CLesson* l = m_pLesson)
        {
            // Lesson and level are copied because EndLesson sets them to null and -1. The chain
            // flag is cleared after EndLesson, which still reads it to decide about the scene, and
            // the restarted flag is set after it because EndLesson clears that one.
            const int level = m_nLessonLevel;
            EndLesson();
            g_bLessonChain = false;
            g_bLessonRestarted = choice == 1;
            StartLesson(l, level, 1);
        }
        break;
    case 2:
        if (m_pLesson)
            EndLesson();
        // The suggested lesson may not be built yet: the pilot chooses another on the page.
        if (!StartSuggestedLesson())
            GoToProcess(PROC_SEL_LESSON);
        break;
    case 3:
        if (m_pLesson)
            EndLesson();
        GoToProcess(PROC_SEL_LESSON);
        break;
    case 4:
        if (m_pLesson)
            EndLesson();
        GoToProcess(PROC_FLY);
        break;
    default:
        break;
    }
}

// All checks come before StartLesson, so a false result means that nothing was changed and the
// caller can send the pilot elsewhere. Any running lesson must have been ended already.
bool CProcFly::StartSuggestedLesson()
{
    if (!g_pTrainingProgress || !g_pLessonAdmin)
        return false;
    int slot = -1, level = -1;
    g_pTrainingProgress->GetSuggestedLesson(&slot, &level);
    CLesson* l = slot >= 0 ? g_pLessonAdmin->GetLesson(slot) : nullptr;
    if (!l)
        return false;
    StartLesson(l, level, 1);
    GoToProcess(PROC_FLY);
    return true;
}

void CProcFly::GetLessonState(int& id, int& level) const
{
    id = m_pLesson ? m_pLesson->GetSlot() : -1;
    level = m_pLesson ? m_nLessonLevel : -1;
}

bool CProcFly::LoadModelById(int serial)
{
    const TModelListEntry* e = CViewSelectModel::GetModelById(serial);
    if (!e)
        return false;
    // The model is already in the air, so nothing is reloaded and the pilot's flight is not put
    // aside for it.
    if (LoadedModelSerial() == serial)
        return true;
    KeepPilotFlightForLessons();
    const bool loaded = LoadModel(e->name, false, true);
    // The selection goes back to the pilot's model and site whether or not the load worked, so a
    // lesson's model does not become his choice.
    SetSelection(m_LessonPilotModel, m_LessonPilotScenario);
    return loaded;
}

void CProcFly::KeepPilotFlightForLessons()
{
    // The first call wins until GiveBackPilotFlight. If the pilot flies A and two lessons load B
    // and then C, the second call returns here and A stays the one kept, not B.
    if (m_bLessonPilotSaved)
        return;
    m_bLessonPilotSaved = true;
    // A replay on the screen flies another's model: the pilot's is the one it keeps.
    m_LessonPilotModel = m_bPilotSaved ? m_PilotModel : CStr(g_pEngineDynamic ? g_pEngineDynamic->GetModelName() : "");
    m_LessonPilotScenario = m_bPilotSaved ? m_PilotScenario : CStr(g_pScenario ? g_pScenario->GetName() : "");
    LogMsg(__LINE__, kSrc, LOGF_INFO, "LESSON", "The pilot's flight kept for after the lessons: <%s> at <%s>",
           m_LessonPilotModel.Get(), m_LessonPilotScenario.Get());
}

void CProcFly::GiveBackPilotFlight()
{
    if (!m_bLessonPilotSaved)
        return;
    // Clearing the flag lets the next lesson put the then current flight aside afresh.
    m_bLessonPilotSaved = false;
    LoadPilotFlight(m_LessonPilotModel, m_LessonPilotScenario);
    LogMsg(__LINE__, kSrc, LOGF_INFO, "LESSON", "After the lessons: <%s> at <%s>", m_LessonPilotModel.Get(),
           m_LessonPilotScenario.Get());
}

// A null or empty scenario keeps the present site, and so does the name of the site already
// loaded, whatever its case. A null or empty model keeps the model; in that case a new site loads
// with the selection as it stands. The selection is the pilot's again at the end, on every path.
void CProcFly::LoadLessonScene(const char* scenario, const char* model)
{
    KeepPilotFlightForLessons();
    const CStr lessonModel(model ? model : "");
    if (scenario && *scenario && (!g_pScenario || !StrEqualNoCase(g_pScenario->GetName(), scenario)))
    {
        // The site's load takes the model it loads from the selection: the lesson's.
        if (!lessonModel.IsEmpty())
            SetSelection(lessonModel, CStr());
        LoadScenario(scenario, false);
    }
    if (!lessonModel.IsEmpty())
        LoadModel(lessonModel, false, true);
    SetSelection(m_LessonPilotModel, m_LessonPilotScenario);
}

// ---------------------------------------------------------------- the frame's lesson steps

void CProcFly::RunLessonPreModel()
{
    if (!m_pLesson)
        return;
    SectionStart("Lesson PreModel");
    m_pLesson->PreModel();
    SectionStop("Lesson PreModel");
}

// The features run before the lesson's own PostModel, so that step works with what they produced
// in the same frame.
void CProcFly::RunLessonPostModel()
{
    if (!m_pLesson)
        return;
    SectionStart("Lesson Features");
    m_pLesson->RunFeatures();
    SectionStop("Lesson Features");
    SectionStart("Lesson PostModel");
    m_pLesson->PostModel();
    SectionStop("Lesson PostModel");
}
