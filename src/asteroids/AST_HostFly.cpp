// AST_HostFly.cpp - the game's host in the running program: the fly screen, its main view
// and camera, the flown model, the sounds and the pilot's profile.
#include "asteroids/AST_HostFly.h"

#include <cmath>

#include "asteroids/AST_Host.h"
#include "core/Config.h"
#include "core/ConfigSet.h"
#include "core/FrameClock.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/RigidBody.h"
#include "fly/FLY_Camera.h"
#include "fly/FLY_ViewConfig.h"
#include "fly/P_ProcFly.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Draw3D.h"
#include "graphics/GR_ViewPort.h"
#include "graphics/SG_Scene.h"
#include "input/J2_Input.h"
#include "input/J2_KeyDefList.h"
#include "input/J2_UserCommands.h"
#include "parts/T_ModelInfo.h"
#include "parts/T_Radio.h"
#include "records/USR_UserAdmin.h"
#include "scenario/SCN_Scenario.h"
#include "scenario/Wind.h"
#include "sound/DX_SoundAdmin.h"
#include "views/V_SelectModel.h"
#include "views/V_ViewFly.h"

namespace
{
// The fly screen's normal clear colour of the main view.
const TColorRGBA8 kSkyGrey = {29, 50, 59, 255};
constexpr unsigned CLEAR_COLOUR_AND_DEPTH = 0x4100;
constexpr float INTRO_MUSIC_VOLUME = 0.15f;

// Returns the address of a sound handle, not its value, so the handle is read at the moment of the
// call and the table stays right when the sounds are loaded after it was first used. The rows must
// follow the AST_SND_ order of the enum. A number outside it gives null, which the play, stop and
// pause methods below take as nothing to do.
int* GameSound(int which)
{
    static int* const sounds[AST_SND_COUNT] = {&SoundHalvex::AstAlien1,     &SoundHalvex::AstAlien2,
                                               &SoundHalvex::AstExplosion1, &SoundHalvex::AstExplosion2,
                                               &SoundHalvex::AstExplosion3, &SoundHalvex::AstGame1,
                                               &SoundHalvex::AstGame2};
    return which >= 0 && which < AST_SND_COUNT ? sounds[which] : nullptr;
}

// The helpers look the objects up afresh on each call and give null as soon as one link is absent,
// so callers test one result instead of the whole chain.
CViewFly* MainView() { return g_pProcFly ? g_pProcFly->GetMainView() : nullptr; }
CViewPort* MainViewPort() { return MainView() ? MainView()->GetViewPort() : nullptr; }
CRigidBody* Body() { return g_pEngineDynamic ? g_pEngineDynamic->GetRigidBody() : nullptr; }

// The model held by the game: armed as by a lesson, its arm and disarm steps disabled, at rest.
void HoldModel()
{
    if (!g_pEngineDynamic)
        return;
    // A model without this part skips the arming, yet its velocities are still cleared below.
    if (CPartModelInfo* info = g_pEngineDynamic->m_pModelInfo)
    {
        info->ReleaseArmTimers();
        info->ArmByLesson();
        info->m_bLesson_Disables_ArmStart = 1;
        info->m_bLesson_Disables_DisarmStop = 1;
    }
    if (CRigidBody* body = Body())
        body->m_Velocity = body->m_AngularVelocity = TVec3{};
}

// Answers the game from the program's global objects. It keeps none of those pointers but tests
// them on each call, because the screen, model or sound system may be absent. A query then falls
// back to the same neutral value as the base class (flight mode -1, empty text, panel mode 1) and
// a command does nothing. The only state of its own is the intro music's handle.
class CAsteroidsHostFly : public CAsteroidsHost
{
public:
    double Now() override { return g_SimTime; }
    float Step() override { return g_SimStep; }
    float RealStep() override { return g_RealFrameTime; }
    double AppTime() override { return g_AppTime; }
    float GetTimeScale() override { return g_TimeScale; }
    void SetTimeScale(float s) override
    {
        // The scale is stored first, since the label update is not handed the new value.
        g_TimeScale = s;
        UpdateTimeScaleLabel();
    }

    bool IsPaused() override { return g_pProcFly && g_pProcFly->IsFrozen(); }
    bool IsSingleStep() override { return g_pProcFly && g_pProcFly->IsSingleStepRequested(); }
    void SetPause(bool pause) override
    {
        if (g_pProcFly)
            g_pProcFly->SetPause(pause);
    }
    int GetInstrumentPanelMode() override { return g_pProcFly ? g_pProcFly->m_nInstrumentPanelMode : 1; }
    void SetInstrumentPanelMode(int mode) override
    {
        if (g_pProcFly)
            g_pProcFly->SetInstrumentPanelMode(mode);
    }
    void ReleaseGraphics() override
    {
        if (g_pProcFly)
            g_pProcFly->GetViewConfig().ReleaseGraphics();
    }
    void SetMenusAutoHide(bool on) override
    {
        if (!g_pProcFly)
            return;
        g_pProcFly->SetTopMenuAutoHide(on);
        g_pProcFly->SetFlyMenuBarAutoHide(on);
    }
    void SetViewConfig(int config) override
    {
        if (g_pProcFly)
            g_pProcFly->GetViewConfig().SetViewConfig(config);
    }
    void HideCloseUpAndMap() override
    {
        if (g_pProcFly)
            g_pProcFly->GetViewConfig().HideCloseUpAndMap();
    }
    void SetMainClearBlack(bool black) override
    {
        // Without a main view the request is dropped, not remembered, so the colour has to be
        // asked for again once there is a view.
        if (CViewPort* vp = MainViewPort())
        {
            vp->SetClearMask(CLEAR_COLOUR_AND_DEPTH);
            vp->SetClearColor(black ? TColorRGBA8{0, 0, 0, 255} : kSkyGrey);
        }
    }
    void ShowGameModelChoice() override
    {
        if (!g_pProcFly)
            return;
        // The browser gets its filter and category before it is shown, so it opens with the right
        // list.
        CFlyViewConfig& vc = g_pProcFly->GetViewConfig();
        if (CViewSelectModel* browser = vc.GetSelectModelView())
        {
            // Only the rotorcraft kinds that the game can fly.
            browser->SetFilterMask(4);
            browser->SetCategory(4);
            browser->ClearFilterButtons();
            vc.ShowView(browser, true);
        }
        // The configuration is switched even when there is no browser view to set up.
        vc.SetViewConfig(VIEWCONFIG_LESSON_SELECT_MODEL);
    }
    bool IsModelChoiceShown() override
    {
        const CView* v = g_pProcFly ? g_pProcFly->GetViewConfig().GetView(FV_SELECT_MODEL) : nullptr;
        // A view still waiting to be shown counts as shown. Otherwise a caller asking right after
        // ShowGameModelChoice could take the browser for closed already.
        return v && (v->IsVisible() || v->IsShowPending());
    }
    void HideScenery(bool hide) override
    {
        if (!g_pScene)
            return;
        // Relies on the scenery kinds being consecutive in their enum: a kind added between
        // terrain and runway is hidden and shown here too.
        for (int k = SCENE_KIND_TERRAIN; k <= SCENE_KIND_RUNWAY; ++k)
            g_pScene->m_bHidden[k] = hide;
        if (hide)
            g_pScene->UpdateVisibility();
        else
            g_pScene->ApplyGraphicsOptions();   // the pilot's own choices of scenery come back
    }
    void HideModel(bool hide) override
    {
        if (CViewFly* v = MainView())
            v->m_bShowModel3D = hide ? 0 : 1;
    }
    void SetModelGraphicEnhancement(bool on) override
    {
        if (g_pProcFly)
            g_pProcFly->SetModelGraphicEnhancement(on);
    }
    void SetWindPreset(int preset) override
    {
        if (g_pWind)
            g_pWind->SetPreset(preset);
    }

    void CameraLookDown() override
    {
        if (!g_pCameraMain)
            return;
        // ProjectWindowCorners tests the look-down state set here to choose its way of computing,
        // so ResetCameras has to take it back when the game ends.
        g_pCameraMain->SetMode(MODE_FREE);
        g_pCameraMain->SetLookDownNorthUp(true);
        g_pCameraMain->SetFov(45.0f);
    }
    TVec3 GetCameraEye() override { return g_pCameraMain ? g_pCameraMain->GetEyePos() : TVec3{}; }
    void SetCameraPos(const TVec3& p) override
    {
        if (!g_pCameraMain)
            return;
        g_pCameraMain->SetPos(p);
        // The camera is updated within the call, so that code running later in the same frame does
        // not have to wait for the next regular update.
        g_pCameraMain->Update();
    }
    void ResetCameras() override
    {
        if (g_pCameraMain)
        {
            // The look-down view is dropped first, and the zoom mode is set after ResetAllModes so
            // that the reset cannot undo it.
            g_pCameraMain->SetLookDownNorthUp(false);
            g_pCameraMain->ResetAllModes();
            g_pCameraMain->SetMode(ZOOM_MANUAL);
        }
        if (g_pProcFly)
            g_pProcFly->MoveCamerasToPilot();
    }

    bool HasModel() override { return Body() != nullptr; }
    bool ModelQualifies() override
    {
        const CPartModelInfo* info = g_pEngineDynamic ? g_pEngineDynamic->m_pModelInfo : nullptr;
        if (!info)
            return false;
        // Both tests must pass: bit 0x4 in the model's category and bit 0x4 in its feature flags.
        // A model of the right category with flags 0x3 is refused, as 0x3 & 0x4 is 0.
        const int features = info->m_Set.GetInt(CPropertySet_ModelInfo::ROW_MODEL_FEATURE_FLAGS);
        return (info->m_Set.GetModelCategory() & 0x4) && (features & 0x4);
    }
    bool GetModelState(TAstModelState* s) override
    {
        CRigidBody* body = Body();
        if (!body)
            return false;
        s->x = body->m_CGPosition.x;
        s->y = body->m_CGPosition.y;
        s->z = body->m_CGPosition.z;
        // The nose's direction over the ground: 0 towards +y, clockwise positive.
        const TVec3 nose = body->m_Orientation.GetColumn(1);
        // The arguments are x before y, which measures the angle from +y: a nose along (1, 0)
        // gives +pi/2, one along (-1, 0) gives -pi/2. A nose pointing exactly up or down has no
        // direction over the ground, so the stored attitude angle stands in.
        s->heading = (nose.x == 0.0f && nose.y == 0.0f) ? body->m_Attitude.x : std::atan2(nose.x, nose.y);
        s->vx = body->m_Velocity.x;
        s->vy = body->m_Velocity.y;
        return true;
    }
    void MoveModelTo(float x, float y, float z) override
    {
        CRigidBody* body = Body();
        if (!body)
            return;
        // The reference point moves by the centre of gravity's offset from the wanted point.
        body->UpdateCGWorldPosition();
        // The centre of gravity is refreshed first, or the shift would start from an old place.
        // With it at (2, 0, 500) and (5, 0, 500) wanted, the shift is (3, 0, 0), and the reference
        // point moves by just that.
        const TVec3 shift = TVec3{x, y, z} - body->m_CGPosition;
        body->SetReferencePosition(body->m_Position + shift);
    }
    void PlaceModel(const TVec3* p, float heading_deg, bool stop) override
    {
        CRigidBody* body = Body();
        if (!body)
            return;
        // The position is set twice when a point is given. The first pass brings the body there
        // with its old attitude; the turn then changes where the reference point lies relative to
        // the centre of gravity, so the second pass derives it again from the same point.
        if (p)
        {
            body->m_CGPosition = *p;
            body->SetPositionFromCG();
            body->UpdateDerivedValues();
        }
        // Every call levels the model, also one that passes no point.
        body->SetAttitudeDeg(heading_deg, 0.0f, 0.0f);
        body->UpdateEulerAngles();
        if (p)
        {
            // The centre of gravity stays where it was put while the body turns about it.
            body->m_CGPosition = *p;
            body->SetPositionFromCG();
        }
        if (stop)
            body->m_Velocity = body->m_AngularVelocity = TVec3{};
    }
    void SetAltitudeInput(float v) override
    {
        if (g_pEngineDynamic && g_pEngineDynamic->m_pRadio)
            g_pEngineDynamic->m_pRadio->SetStageInput(1, 3, v);
    }
    int GetFlightMode() override
    {
        return g_pEngineDynamic && g_pEngineDynamic->m_pRadio ? g_pEngineDynamic->m_pRadio->GetCurrentFlightMode() : -1;
    }
    int GetFlightModeId(int mode) override
    {
        return g_pEngineDynamic && g_pEngineDynamic->m_pRadio ? g_pEngineDynamic->m_pRadio->GetFlightModeId(mode) : 0;
    }
    const char* GetFlightModeText() override
    {
        return g_pEngineDynamic && g_pEngineDynamic->m_pRadio ? g_pEngineDynamic->m_pRadio->GetCurrentFlightModeText() : "";
    }
    void PrepareModelForIntro() override { HoldModel(); }
    void PrepareModelForGame() override
    {
        if (!g_pEngineDynamic)
            return;
        // The order matters here. The model is held and filled up first, the start position is
        // stored before ResetModel runs, and placing, holding and starting the engines come last
        // because the reset would undo them.
        HoldModel();
        g_pEngineDynamic->RechargeFuelAndBatteries(1.0f, 1);
        // Frozen after the recharge, so it is the full level that is kept.
        g_pEngineDynamic->SetFuelBattFreeze(true);
        g_pEngineDynamic->SetFuelMinFreeze(false);
        g_pEngineDynamic->PauseSounds(true);
        if (g_pScenario)
            g_pScenario->SetModelStartPos(TVec3{0.0f, 0.0f, 500.0f}, TVec3{});
        if (g_pProcFly)
            g_pProcFly->ResetModel();
        // The model starts on the plane whatever the start kind put it on, and the reset's
        // disarm is undone: the motors run as they would in the air.
        const TVec3 start{0.0f, 0.0f, 500.0f};
        PlaceModel(&start, 0.0f, true);
        HoldModel();
        // Comes after the second HoldModel, so the engines start on a model that is armed again.
        g_pEngineDynamic->StartStopEngines(true);
    }
    void RestoreModel() override
    {
        if (!g_pEngineDynamic)
            return;
        if (CPartModelInfo* info = g_pEngineDynamic->m_pModelInfo)
        {
            // Takes back the two locks set by HoldModel. Left set, they would keep the arm and
            // disarm steps disabled in normal flight.
            info->m_bLesson_Disables_ArmStart = 0;
            info->m_bLesson_Disables_DisarmStop = 0;
        }
        // The parts are reset and the start position is chosen before ResetModel, so that the
        // reset works with both. Refuelling follows the resets, and the freeze and the sound pause
        // set by PrepareModelForGame are lifted at the end.
        g_pEngineDynamic->ResetParts();
        if (g_pScenario)
            g_pScenario->ApplyModelPredefPos(0);
        if (g_pProcFly)
        {
            g_pProcFly->ResetModel();
            g_pProcFly->ResetModelDynamics();
        }
        g_pEngineDynamic->RechargeFuelAndBatteries(1.0f, 0);
        g_pEngineDynamic->SetFuelBattFreeze(false);
        g_pEngineDynamic->SetFuelMinFreeze(false);
        g_pEngineDynamic->PauseSounds(false);
    }

    void LoadGameSounds() override { SoundHalvex::LoadGameSounds(); }
    void StopAllSounds() override
    {
        if (g_pSoundAdmin)
            g_pSoundAdmin->StopAll();
    }
    void PlayGameSound(int which, bool loop) override
    {
        if (g_pSoundAdmin && GameSound(which))
            g_pSoundAdmin->Play(*GameSound(which), loop);
    }
    void StopGameSound(int which) override
    {
        if (g_pSoundAdmin && GameSound(which))
            g_pSoundAdmin->Stop(*GameSound(which));
    }
    void PauseGameSound(int which, bool pause) override
    {
        if (g_pSoundAdmin && GameSound(which))
            g_pSoundAdmin->Pause(*GameSound(which), pause);
    }
    void PlayDing() override { PlayDingSound(); }
    bool IsIntroSoundEnabled() override { return g_pConfigPropertySet && g_pConfigPropertySet->m_bSoundMusicEnable; }
    bool StartIntroMusic() override
    {
        if (!g_pSoundAdmin)
            return false;
        // A handle of 0 means not created. Once the music exists later calls reuse the handle,
        // while after a failure the next call tries again.
        if (!m_nIntroMusic)
            g_pSoundAdmin->Create(m_nIntroMusic, "Intro-AST.wav");
        if (!m_nIntroMusic)
            return false;   // a missing file: the intro runs silent
        g_pSoundAdmin->Play(m_nIntroMusic, false);
        // The volume is set on each start, after Play, and not only when the sound is created.
        g_pSoundAdmin->SetVolume(m_nIntroMusic, INTRO_MUSIC_VOLUME);
        return true;
    }
    bool IsIntroMusicPlaying() override { return g_pSoundAdmin && m_nIntroMusic && g_pSoundAdmin->IsPlaying(m_nIntroMusic); }
    bool IsIntroMusicFading() override { return g_pSoundAdmin && m_nIntroMusic && g_pSoundAdmin->IsFadingOut(m_nIntroMusic); }
    void FadeOutIntroMusic(float seconds) override
    {
        if (g_pSoundAdmin && m_nIntroMusic)
            g_pSoundAdmin->FadeOutAndRelease(m_nIntroMusic, seconds);
    }

    int FindGameStats(int variant, bool create) override
    {
        if (!g_pUserAdmin)
            return -1;
        TGameStatsKey key;
        key.Set(TGameStatsKey::KIND_ASTEROIDS, variant, 0, 0, 0);
        // With `create` a missing record is added; without it the key is only looked up. The
        // variant is the one part of the key that tells the game's records apart, the other
        // numbers being zero.
        return create ? g_pUserAdmin->FindOrAddGameStats(key, nullptr) : g_pUserAdmin->GetGameStatsIndex(key);
    }
    TGameStats* GetGameStats(int index) override { return g_pUserAdmin ? g_pUserAdmin->GetGameStatsRecord(index) : nullptr; }
    void SaveProfile() override
    {
        // Without a selected pilot the records last for this run only.
        if (g_pUserAdmin && g_pUserAdmin->HasUser())
            g_pUserAdmin->Save();
    }

    const char* GetResetKeyName() override
    {
        const CKeyDefList* keys = J2_GetKeyDefList(g_pConfig);
        return keys ? keys->GetKeyText(UC_MODEL_RESET_POSITION) : "";
    }

    bool ProjectWindowCorners(TVec3* lo, TVec3* hi) override
    {
        const CViewPort* vp = MainViewPort();
        int w = 0, h = 0;
        GetViewportSize(&w, &h);
        // Three cases share the direct computation: no view port, no camera, and a camera looking
        // straight down. Only a camera in another attitude goes through the view port's own
        // projection at the end.
        if (!vp || !g_pCameraMain || g_pCameraMain->lookDownNorthUp)
        {
            // Straight down with north up: the corners follow from the camera as it is now,
            // not from the matrices of the frame drawn last (the camera may have just jumped
            // from the top of the intro's flight to the game's height). Without a window (a
            // headless run) the game's own camera over a 16:9 view stands in.
            const TVec3 eye = g_pCameraMain ? g_pCameraMain->GetEyePos() : TVec3{0.0f, 0.0f, 525.0f};
            const float vfov = g_pCameraMain ? g_pCameraMain->GetVFOV() : 45.0f;
            // Half the visible height at the plane is the eye's distance to it times the tangent
            // of half the field of view. From 525 m with 45 degrees this is 25 * tan(22.5) = 10.36
            // m, and at 16:9 half the width is 18.41 m.
            const float halfH = (eye.z - 500.0f) * std::tan(0.5f * vfov * DEG_TO_RAD);
            const float halfW = halfH * (float)w / (float)h;
            // An eye at or below the plane sees nothing of it from above; the outputs are then
            // left untouched. Otherwise `lo` gets the larger y, because window rows count
            // downwards while north is up.
            if (halfH <= 0.0f)
                return false;
            *lo = TVec3{eye.x - halfW, eye.y + halfH, 500.0f};
            *hi = TVec3{eye.x + halfW, eye.y - halfH, 500.0f};
            return true;
        }
        const CRect& r = vp->GetRect();
        // The second corner is computed only if the first succeeded, so `lo` may be written
        // although the result is false. Both points are to be used only on true.
        return vp->WindowToWorld((float)r.x, (float)r.y, 500.0f, lo) &&
               vp->WindowToWorld((float)(r.x + r.w), (float)(r.y + r.h), 500.0f, hi);
    }
    void GetViewportSize(int* w, int* h) override
    {
        const CViewPort* vp = MainViewPort();
        // Width and height fall back together, so a view with one empty side never mixes its own
        // size with the default. Neither result is ever zero, which the division by the height in
        // ProjectWindowCorners depends on.
        const bool sized = vp && vp->GetRect().w > 0 && vp->GetRect().h > 0;
        *w = sized ? vp->GetRect().w : 1280;
        *h = sized ? vp->GetRect().h : 720;
    }
    bool GetMousePos(int* x, int* y) override
    {
        // On false the caller's variables keep what they held.
        if (!g_pInput)
            return false;
        g_pInput->GetMousePos(*x, *y);
        return true;
    }
    void DrawLine(const TVec3& a, const TVec3& b, uint8_t alpha) override
    {
        // The colour is a drawing state shared by the whole program. It has to be set before each
        // call and stays changed afterwards.
        g_GRColor = TColorRGBA8{255, 255, 255, alpha};
        GR_DrawLine3D(a, b);
    }
    void DrawPoint(const TVec3& p, uint8_t alpha) override
    {
        g_GRColor = TColorRGBA8{255, 255, 255, alpha};
        GR_DrawPoint3D(p);
    }

private:
    int m_nIntroMusic = 0;
};

// One static object serves every game, so the pointer handed to SetAsteroidsHost stays valid when
// a game ends, and the music handle is kept from one game to the next.
CAsteroidsHostFly s_FlyHost;
}  // namespace

void InstallAsteroidsFlyHost(bool install) { SetAsteroidsHost(install ? &s_FlyHost : nullptr); }
