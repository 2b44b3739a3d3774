// The flight view (see V_ViewFly.h).
#include "views/V_ViewFly.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "asteroids/AST_Game.h"
#include "core/DebugView.h"
#include "core/FrameClock.h"
#include "core/Log.h"
#include "core/TimeStatistic.h"
#include "core/Translator.h"
#include "dynamics/COL_CollisionDB.h"
#include "dynamics/COL_SceneCollision.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/PartSet.h"
#include "dynamics/RigidBody.h"
#include "fly/FLY_Camera.h"
#include "fly/FLY_CommandMenu.h"
#include "fly/FLY_DwpPanel.h"
#include "fly/FLY_FeedbackText.h"
#include "fly/FLY_InstrumentPanel.h"
#include "fly/FLY_OsdOverlay.h"
#include "fly/P_ProcFly.h"
#include "fly/FLY_Modes.h"
#include "graphics/GR_Colors.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Draw3D.h"
#include "graphics/GR_Font.h"
#include "graphics/GR_Panel.h"
#include "graphics/GR_Sprite.h"
#include "graphics/GR_ViewPort.h"
#include "graphics/SG_Scene.h"
#include "input/J2_CommandFeedback.h"
#include "input/J2_KeyEvent.h"
#include "lessons/LES_Lesson.h"
#include "parts/T_HandLaunch.h"
#include "parts/T_ModelInfo.h"
#include "plugin/PluginLoaderDLL.h"
#include "scenario/Wind.h"
#include "scenario/SCN_Birds.h"
#include "scenario/SCN_Persons.h"
#include "scenario/SCN_Scenario.h"
#include "scenario/SCN_NightObjects.h"
#include "scenario/SCN_Sky.h"

namespace
{
const char kSrc[] = "src/V_ViewFly";
const float kCos10 = 0.98480775f;
const float kCos20 = 0.93969262f;

float ModelSize()
{
    if (g_pEngineDynamic && g_pEngineDynamic->m_pModelInfoSet)
        return g_pEngineDynamic->m_pModelInfoSet->GetFloat(CPropertySet_ModelInfo::ROW_3D_MODEL_BOUNDING_RADIUS);
    return 1.0f;
}

// Piecewise-linear through (x, y) points in rising x: the first value below the first point,
// the last above the last one.
float Interpolate(float x, std::initializer_list<float> points)
{
    const float* p = points.begin();
    const int n = (int)points.size() / 2;
    if (x <= p[0])
        return p[1];
    for (int i = 1; i < n; ++i)
        if (x <= p[2 * i])
        {
            const float x0 = p[2 * i - 2], y0 = p[2 * i - 1], x1 = p[2 * i], y1 = p[2 * i + 1];
            return x1 > x0 ? y0 + (y1 - y0) * (x - x0) / (x1 - x0) : y1;
        }
    return p[2 * n - 1];
}

// Whether anything of the scene lies between the eye and the sun.
bool SunOccluded(const TVec3& eye, const TVec3& sun)
{
    if (!SceneCollisionDB(g_pScene))
        return false;
    TimeStat_Start("Camera SunOcclusion");
    TVec3 from = eye;
    from.z += 0.1f;
    const int hits = SceneCollisionDB(g_pScene)->IntersectSegmentInStages(
        -1, from, eye + sun * 1500.0f, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, true);
    TimeStat_Stop("Camera SunOcclusion");
    return hits > 0;
}
}  // namespace

// ---------------------------------------------------------------- sun glare

void TSunGlare::Run(float dt, bool sunUp, const TVec3& sun, const TVec3& toModel, const TVec3& viewDir,
                    float vfovDeg, bool (*occlusion)(const TVec3&, const TVec3&))
{
    float rate = -0.3f;
    if (enabled && sunUp)
    {
        const float d1 = Vec3Dot(sun, toModel), d2 = Vec3Dot(sun, viewDir);
        const float r1 = d1 > kCos10 ? 2.5f * (d1 - kCos10) / (1.0f - kCos10) : -0.3f;
        const float r2 = d2 > kCos20 ? 2.5f * (d2 - kCos20) / (1.0f - kCos20) : -0.3f;
        if ((d1 > kCos10 || d2 > kCos20) && occlusion && occlusionTrigger.IsDue())
            occluded = occlusion(eye, sun);
        rate = occluded ? -0.3f : MaxF(r1, r2);
    }
    intensity += rate * dt;
    intensity = intensity < 0.0f ? 0.0f : (intensity > 1.0f ? 1.0f : intensity);
    sizeFactor = 2.0f * std::sin(0.5f * vfovDeg * DEG_TO_RAD);
}

// ---------------------------------------------------------------- view

CViewFly::CViewFly() : m_pOsd(new COsdOverlay)
{
    m_SunGlare.occlusionTrigger.Init(CPeriodicTrigger::MODE_SECONDS, 1.0);
}

CViewFly::~CViewFly()
{
    if (g_pCameraMain == m_pCamera)
        g_pCameraMain = nullptr;
    if (g_pCameraCloseUp == m_pCamera)
        g_pCameraCloseUp = nullptr;
    delete m_pCamera;
    delete m_pOsd;
}

void CViewFly::SetOsdMode(int mode)
{
    m_pOsd->ReleaseGraphics();
    m_pOsd->UpdateSettings();
    m_nOsdMode = mode;
}

void CViewFly::UpdateOsdSettings()
{
    m_pOsd->UpdateSettings();
}

void CViewFly::Init(const char* title, uint32_t flags, int kind)
{
    LogMsg(__LINE__, kSrc, LOGF_INFO, "INIT", "ViewFly inh::Init");
    m_nKind = kind;
    // The caption reads the title key's text.
    SetTitle(g_pTranslator && title ? g_pTranslator->GetText(title) : title, flags);
    LogMsg(__LINE__, kSrc, LOGF_INFO, "INIT", "ViewFly ViewPort");
    CViewPort* vp = GetViewPort();
    vp->SetPerspective(1.0f, 15000.0f);
    vp->SetVeryNearPlanes(1.0f, 15000.0f, 0.001f, 100.0f);
    vp->SetFOV(45.0f);
    vp->SetClearColor(TColorRGBA8{29, 50, 59, 255});
    LogMsg(__LINE__, kSrc, LOGF_INFO, "INIT", "ViewFly CameraShip");
    m_pCamera = new CCamera(kind == VIEW_FLY_CLOSEUP ? CAMERA_VIEW_CLOSEUP : CAMERA_VIEW_MAIN);
    m_pCamera->Init();
    m_pCamera->SetViewPort(vp);
    if (kind == VIEW_FLY_CLOSEUP)
    {
        g_pCameraCloseUp = m_pCamera;
        m_pCamera->SetMode(MODE_RELATIVE);
    }
    else
        g_pCameraMain = m_pCamera;
    LogMsg(__LINE__, kSrc, LOGF_INFO, "INIT", "ViewFly MenuBar");
}

void CViewFly::ResetCamera()
{
    if (!g_pEngineDynamic)
        return;
    m_bShowModel3D = 1;
    m_bShowPhysics = 0;
    m_pCamera->ResetAllModes();
}

void CViewFly::AttachScene()
{
    CViewPort* vp = GetViewPort();
    if (!g_pScene)
    {
        vp->SetScene(nullptr);
        vp->SetFarPartScene(nullptr);
        vp->SetNearPartScene(nullptr);
        return;
    }
    vp->SetScene(g_pScene->GetRenderRoot());
    vp->SetFarPartScene(g_pScene->GetFarPart());
    vp->SetNearPartScene(g_pScene->GetNearPart());
}

void CViewFly::SetStartButtonIcon(int position)
{
    m_pStartSprite = position == 1 ? "B_PARKING_2" : position == 2 ? "B_PARKING_3" : "B_PARKING_1";
}

float CViewFly::FocalLengthPixels(int viewportHeight, float vfovDeg)
{
    // The image plane at distance f spans the viewport's height over the field of view: its
    // half height is f times the tangent of the half angle.
    const float t = std::tan(0.5f * vfovDeg * DEG_TO_RAD);
    if (!(t > 0.000001f))
        return 0.0f;
    return 0.5f * (float)viewportHeight / t;
}

bool CViewFly::FindMouseIntersection(TVec3* point)
{
    if (!SceneCollisionDB(g_pScene))
        return false;
    int mx, my;
    ViewGetMousePos(&mx, &my);
    const CRect& r = GetViewPort()->GetRect();
    const float dx = (float)(mx - (r.x + r.w / 2)), dy = (float)((r.y + r.h / 2) - my);
    const float f = FocalLengthPixels(r.h, m_pCamera->GetVFOV());
    const CMatrix3& o = m_pCamera->GetOrientation();
    TVec3 dir = o.GetColumn(0) * dx + o.GetColumn(2) * dy + o.GetColumn(1) * f;
    if (Vec3Normalize(&dir) <= 0.0f)
        return false;
    const float reach = g_pScenario ? g_pScenario->GetFarPlane() : 15000.0f;
    const TVec3 eye = m_pCamera->GetEyePos();
    TVec3 hit;
    const int hits = SceneCollisionDB(g_pScene)->IntersectSegment(-1, eye, eye + dir * reach, &hit, nullptr,
                                                                   nullptr, nullptr, nullptr, nullptr, true);
    if (hits <= 0)
        return false;
    *point = hit;
    return true;
}

// ---------------------------------------------------------------- events and frame

int CViewFly::HandleEvent(const TKeyEvent& ev)
{
    if (int r = m_pCamera->DeliverKeyEvent(ev))
        return r;
    if (m_nOsdMode != OSD_MODE_HIDE)
        m_pOsd->HandleEvent(ev);
    if (int r = CView::HandleEvent(ev))
        return r;
    uint8_t* toggle = nullptr;
    switch (ev.command)
    {
    case UC_VIEW_MODEL_PHYSIC: toggle = &m_bShowPhysics; break;
    case UC_VIEW_MODEL_ARTISTIC: toggle = &m_bShowModel3D; break;
    case UC_VIEW_MODEL_FORCES: toggle = &m_bShowForces; break;
    case UC_DEBUG_INERTIA: toggle = &m_bShowInertia; break;
    case UC_DEBUG_MODEL_3D: toggle = &m_bShowSelectedPart; break;
    default: break;
    }
    if (toggle && ev.IsGoingDown())
    {
        *toggle = !*toggle;
        CommandFeedbackAppendState(*toggle ? 1 : 0);
        return ev.command;
    }
    if (m_nKind == VIEW_FLY_MAIN && g_pProcFly)
        return g_pProcFly->HandlePanelInput(ev);
    return 0;
}

void CViewFly::ReleaseGraphics()
{
    m_pOsd->ReleaseGraphics();
    if (m_pCamera)
        m_pCamera->ReleaseGraphics();
    CView::ReleaseGraphics();
}

void CViewFly::UpdateDepthPlanes()
{
    CViewPort* vp = GetViewPort();
    const float farPlane = g_pScenario ? g_pScenario->GetFarPlane() : 15000.0f;
    if (!g_pEngineDynamic)
    {
        vp->SetVeryNear(false);
        vp->SetPerspective(1.0f, farPlane);
        return;
    }
    const TVec3 eye = m_pCamera->GetEyePos();
    const float h = eye.z - (g_pEngineDynamic ? g_pEngineDynamic->m_fTerrainHeight : 0.0f);
    const float s = ModelSize();
    const float dist = Vec3Length(g_pEngineDynamic->GetRigidBody()->m_Position - eye);
    const float limit = Interpolate(h, {0.0f, s, 240.0f, 2.0f * s, 250.0f, 10.0f, 500.0f, 20.0f});
    vp->SetVeryNear(dist < limit);
    float nearPlane = Interpolate(h, {0.0f, 0.1f, 5.0f, 1.0f, 200.0f, 2.0f, 10000.0f, 40.0f});
    if (dist - s < nearPlane)
        nearPlane = dist - s;
    if (nearPlane < 0.01f)
        nearPlane = 0.01f;
    vp->SetPerspective(nearPlane, farPlane);
    const float fov = m_pCamera->GetVFOV();
    const float farNear = Interpolate(fov, {1.0f, 2.0f, 10.0f, 0.01f, 90.0f, 0.0f}) +
                          Interpolate(h, {0.0f, 0.01f, 0.05f, 0.02f, 1.0f, 0.2f, 200.0f, 0.5f, 10000.0f, 40.0f});
    vp->SetVeryNearPlanes(farNear, farPlane, 0.001f, 100.0f);
}

void CViewFly::Run()
{
    TimeStat_Start("CameraShip");
    m_pCamera->Update();
    TimeStat_Stop("CameraShip");
    CViewPort* vp = GetViewPort();
    vp->SetCameraFromAttitude(m_pCamera->GetEyePos(), m_pCamera->GetOrientation());
    vp->SetFOV(m_pCamera->GetVFOV());
    UpdateDepthPlanes();

    TimeStat_Start("Run SunGlare");
    const TVec3 eye = m_pCamera->GetEyePos();
    m_SunGlare.eye = eye;
    TVec3 toModel = m_pCamera->GetOrientation().GetColumn(1);
    if (g_pEngineDynamic && m_pCamera->GetMode() != MODE_RELATIVE)
    {
        toModel = g_pEngineDynamic->GetRigidBody()->m_Position - eye;
        Vec3Normalize(&toModel);
    }
    else if (m_pCamera->GetMode() == MODE_RELATIVE)
        toModel.Set(0.0f, 0.0f, -1.0f);
    m_SunGlare.Run(GetFrameTime(), g_DayNight.bDay && g_pScenario, g_DayNight.sunDirection, toModel,
                   m_pCamera->GetOrientation().GetColumn(1), m_pCamera->GetVFOV(), SunOccluded);
    TimeStat_Stop("Run SunGlare");

    if (m_nOsdMode >= OSD_MODE_TEXT && m_nOsdMode <= OSD_MODE_NAV)
        m_pOsd->UpdateValues();
    CView::Run();
}

void CViewFly::OnResize()
{
    m_pOsd->UpdateSettings();
    if (m_pCamera)
        m_pCamera->LayoutShipPages();
}

long CViewFly::s_nFlyingFrames = 0;

namespace
{
// The model's centre is in front of the camera and inside the viewport.
bool ShowsModel(const CViewPort* vp)
{
    float x = 0.0f, y = 0.0f;
    if (!g_pEngineDynamic || !vp->WorldToWindowFront(g_pEngineDynamic->GetRigidBody()->m_Position, &x, &y))
        return false;
    const CRect& r = vp->GetRect();
    return x >= float(r.x) && x < float(r.x + r.w) && y >= float(r.y) && y < float(r.y + r.h);
}
}  // namespace

void CViewFly::Render3D()
{
    if (!IsVisible())
        return;
    CViewPort* vp = GetViewPort();
    const TVec3 eye = m_pCamera->GetEyePos();
    if (g_pScenario)
    {
        if (g_pScenario->GetSkyDome())
            g_pScenario->GetSkyDome()->FollowEye(eye);
        if (g_pScenario->GetSun())
            g_pScenario->GetSun()->SetPosition(eye);
        if (g_pScenario->GetMoon())
            g_pScenario->GetMoon()->SetPosition(eye);
        if (g_pScenario->GetStars())
            g_pScenario->GetStars()->SetCentre(eye);
        ApplySunLight(vp);
    }
    // The night sky's overlay, labels, picker and air traffic look from the main view.
    if (m_nKind == VIEW_FLY_MAIN)
        SetNightSkyView(vp, eye, m_pCamera->GetOrientation(), vp->GetFOV());
    CPartSet* parts = g_pEngineDynamic ? g_pEngineDynamic->GetPartSet() : nullptr;
    if (parts)
        g_pEngineDynamic->SetModelHidden(!m_bShowModel3D);
    if (parts && m_bShowModel3D)
        parts->RenderAll(vp);
    if (parts)
    {
        const bool small = g_pProcFly && g_pProcFly->m_bGraphicEnhancement && m_pCamera->NeedsModelEnhancement();
        m_fEnhancementLevel = std::clamp(m_fEnhancementLevel + (small ? g_MeanRealFrameTime : -g_MeanRealFrameTime), 0.0f, 1.0f);
        if (g_pEngineDynamic->m_pModelInfo)
            g_pEngineDynamic->m_pModelInfo->SetEnhanceAlpha(m_fEnhancementLevel);
    }

    vp->Render(nullptr, 1);
    if (m_nKind == VIEW_FLY_MAIN && g_pScenario && parts && m_bShowModel3D && vp->DrewScene() &&
        !(g_pCameraMain && g_pCameraMain->IsPathPlaying()) && ShowsModel(vp))
        ++s_nFlyingFrames;
    vp->ApplyGLMatrices();
    TimeStat_Start("Flock Birds");
    if (g_pProcFly && g_pProcFly->GetBirds())
        g_pProcFly->GetBirds()->Render(g_SimStep);
    if (g_pProcFly && g_pProcFly->GetHandLaunch())
        g_pProcFly->GetHandLaunch()->Draw();
    TimeStat_Stop("Flock Birds");
    if (m_nKind == VIEW_FLY_MAIN)
        RenderNightSkyOverlay();
    if (g_pWind)
        g_pWind->RenderThermal();
    // The people-safety monitor's lines and the labels' places, seen from the main view.
    if (m_nKind == VIEW_FLY_MAIN && g_pScenario && g_pScenario->GetPersons())
        g_pScenario->GetPersons()->DrawGraphicAids(vp);
    if (vp->GetVeryNear())
    {
        vp->Render(nullptr, 2);
        vp->ApplyGLMatrices();
    }
    if (parts)
    {
        TimeStat_Start("Model 3D Normal");
        parts->UpdateEffectsAll(m_nKind, eye, m_pCamera->IsAttachedToModel());
        TimeStat_Stop("Model 3D Normal");
        if (m_bShowPhysics)
        {
            TimeStat_Start("Model 3D Edit");
            parts->Draw3DDebugAll();
            TimeStat_Stop("Model 3D Edit");
        }
        if (m_bShowForces)
            g_pEngineDynamic->DrawForces();
        if (m_bShowInertia)
            g_pEngineDynamic->DrawInertia();
    }
    // The loaded plug-in's debug drawing.
    if (g_pPluginLoaderDLL)
        g_pPluginLoaderDLL->DrawDebugLines();
    // The game's play field lies in the scene, over it.
    if (m_nKind == VIEW_FLY_MAIN && g_pAsteroids)
        g_pAsteroids->RenderOverlay();
    if (m_SunGlare.intensity > 0.0f)
    {
        TimeStat_Start("Render SunGlare");
        vp->ApplyPassProjection(1);
        const float i = m_SunGlare.intensity;
        const float size = 3600.0f * m_SunGlare.sizeFactor;
        const int sprite = GR_FindSpriteQuiet("SUNGLARE");
        const CSprite* spr = (sprite >= 0 && g_pSpriteList) ? g_pSpriteList->Get(sprite) : nullptr;
        if (spr)
        {
            // A square of the sprite facing the eye, drawn over everything.
            const CMatrix3& o = m_pCamera->GetOrientation();
            const TVec3 c = eye + g_DayNight.sunDirection * 1490.0f;
            const TVec3 up = o.GetColumn(2) * (0.5f * size), right = o.GetColumn(0) * (0.5f * size);
            GR_BeginSprite3D(sprite);
            glDisable(GL_DEPTH_TEST);
            glColor4f(i, i, i, i);
            glBegin(GL_QUADS);
            const TVec3 p[4] = {c - right - up, c + right - up, c + right + up, c - right + up};
            float u[4], v[4];
            spr->QuadTexCoords(u, v);
            for (int k = 0; k < 4; ++k)
            {
                glTexCoord2f(u[k], v[k]);
                glVertex3f(p[k].x, p[k].y, p[k].z);
            }
            glEnd();
            glEnable(GL_DEPTH_TEST);
            GR_EndTextured();
        }
        TimeStat_Stop("Render SunGlare");
    }
    // The running lesson's figures, markers and walls lie in the scene.
    if (m_nKind == VIEW_FLY_MAIN && g_pProcFly && g_pProcFly->GetLesson())
    {
        TimeStat_Start("Lesson");
        vp->ApplyPassProjection(1);
        vp->ApplyGLMatrices();
        g_pProcFly->GetLesson()->Render3D();
        TimeStat_Stop("Lesson");
    }
    if (m_nKind == VIEW_FLY_MAIN)
        RunDebugViewHooks3D();
}

int CViewFly::MenuBarBottom() const
{
    const CCommandMenu* bar = g_pProcFly ? g_pProcFly->GetTopMenuBar() : nullptr;
    if (!bar || bar->collapsed || bar->h <= 0)
        return 0;
    return std::max(0, bar->y + bar->h + 4 - GR_GetViewport()->y);
}

// The close-up window while it floats over the main view (not side by side with it), in the
// main view's 2-D coordinates: what the main view draws keeps out of it.
static bool CloseUpWindowOver(const TGRRect& view, TGRRect* pRect)
{
    const CViewFly* closeUp = g_pProcFly ? g_pProcFly->GetViewConfig().GetCloseUpView() : nullptr;
    if (!closeUp || !closeUp->IsVisible() || closeUp->IsMaximized())
        return false;
    int x, y, w, h;
    closeUp->GetRect(&x, &y, &w, &h);
    *pRect = TGRRect{x - view.x, y - view.y, w, h};
    return true;
}

bool CViewFly::ModelOnGroundRows(int* pTop, int* pBottom) const
{
    CEngineDynamic* model = g_pEngineDynamic;
    const CViewPort* viewport = GetViewPort();
    if (!model || !viewport || !model->IsOnGround())
        return false;
    const TVec3 at = model->GetRigidBody()->m_Position;
    const CPropertySet_ModelInfo* info = model->m_pModelInfoSet;
    const float radius = info ? std::max(info->GetFloat(CPropertySet_ModelInfo::ROW_3D_MODEL_BOUNDING_RADIUS), 0.3f) : 1.0f;
    float x, y, ux, uy;
    if (!viewport->WorldToViewport(at, &x, &y) || !viewport->WorldToViewport(at + TVec3{0.0f, 0.0f, radius}, &ux, &uy))
        return false;
    const int half = std::max(20, (int)std::fabs(y - uy)) + 8;
    *pTop = (int)y - half;
    *pBottom = (int)y + half;
    // For the tests that lay the screen's texts out against the model.
    GR_NoteArea(TGRRect{(int)x - half, *pTop, 2 * half, 2 * half}, "model on the ground");
    return true;
}

void CViewFly::LayOutBoards(int panelTop, int osdLeft)
{
    const TGRRect view = *GR_GetViewport();
    TGRRect page;
    // The page's rectangle is in the view's own coordinates already.
    int pageLeft = m_pCamera->GetShownPageRect(&page) ? page.x - 10 : 0;
    // The boards end left of a close-up window floating over the view, centred in the room
    // left to them.
    TGRRect window;
    const bool windowed = m_nKind == VIEW_FLY_MAIN && CloseUpWindowOver(view, &window) && window.x > view.w / 3;
    if (windowed)
        pageLeft = pageLeft > 0 ? std::min(pageLeft, window.x - 10) : window.x - 10;
    // Below the menu bar and the OSD's top rows (the OSD's own viewport starts under the bar).
    int barBottom = MenuBarBottom();
    int top = barBottom;
    if (m_pOsd->topRowsBottom > 0)
        top = std::max(top, m_pOsd->topRowsBottom + barBottom);
    const CDwpPanel* lamps = g_pProcFly->GetDwpPanel();
    int left = lamps && lamps->GetLampsRight() > 0 ? lamps->GetLampsRight() - view.x + 10 : 0;
    // A lesson's titles, description and read-outs: the boards keep between them.
    int lessonTop = 0, lessonBottom = 0, lessonLeft = 0;
    const bool lesson = m_nKind == VIEW_FLY_MAIN && g_pProcFly->GetLessonBoardRoom(&lessonTop, &lessonBottom, &lessonLeft);
    if (lesson)
    {
        top = std::max(top, lessonTop - view.y);
        barBottom = std::max(barBottom, lessonTop - view.y);
        left = std::max(left, lessonLeft - view.x);
    }
    // The plug-in's menu window at the left middle: the boards keep right of it.
    const CView* plugin = g_pProcFly->GetViewConfig().GetView(FV_PLUGIN);
    const bool pluginShown = m_nKind == VIEW_FLY_MAIN && plugin && plugin->IsVisible();
    if (pluginShown)
    {
        int x, y, w, h;
        plugin->GetRect(&x, &y, &w, &h);
        if (x - view.x < view.w / 3)
            left = std::max(left, x - view.x + w + 10);
    }
    // The command echo on the right board: left of the camera page that shows. Beside the
    // navigation map it keeps, like the centred board, to the room between the lamps and the
    // display, from the menu bar down, broken into lines as narrow as that room.
    if (g_pFeedbackTextLower)
    {
        g_pFeedbackTextLower->m_nTopLimit = osdLeft > 0 ? barBottom : top;
        g_pFeedbackTextLower->m_nRightEdge = osdLeft > 0 ? osdLeft - 10 : pageLeft;
        g_pFeedbackTextLower->m_nLeftEdge = osdLeft > 0 || pluginShown ? left : 0;
    }
    if (!g_pFeedbackText)
        return;
    // The centred board between the lamps and the camera page, above the instrument panel, the
    // pilot box and the OSD's bottom rows.
    // A lesson's board, often of two-line prompts, also keeps off the stick display's caption (the
    // controller's name, 16 pixels above its top).
    int bottom = panelTop > 0 ? panelTop - (lesson ? 20 : 4) : view.h - 4;
    if (lesson && lessonBottom > 0)
        bottom = std::min(bottom, lessonBottom - view.y);
    // The navigation map fills the display's middle: the board then keeps to the room left of
    // the display, from the menu bar down, rather than write over the map.
    if (m_pOsd->bottomRowsTop > 0 && osdLeft <= 0)
        bottom = std::min(bottom, m_pOsd->bottomRowsTop + barBottom);
    TGRRect box;
    if (g_pProcFly->GetShownUserBox(GR_GetScreenWidth(), GR_GetScreenHeight(), &box))
        bottom = std::min(bottom, box.y - view.y - 4);
    if (g_pProcFly->GetPauseTextRect(GR_GetScreenWidth(), GR_GetScreenHeight(), &box))
        bottom = std::min(bottom, box.y - view.y - 4);
    int boardTop = osdLeft > 0 ? barBottom : top;
    // The plug-in's help floats at the top left under the menu bar: the board starts below it.
    const CView* help = g_pProcFly->GetViewConfig().GetView(FV_INFO_PLUGIN);
    if (m_nKind == VIEW_FLY_MAIN && help && help->IsVisible())
    {
        int x, y, w, h;
        help->GetRect(&x, &y, &w, &h);
        if (y - view.y < view.h / 2)
            boardTop = std::max(boardTop, y - view.y + h + 4);
    }
    // On the ground the model stands where the pilot looks: the board keeps clear of it, in the
    // larger of the rooms above and below it (its lines drawn smaller where they need to).
    int modelTop, modelBottom;
    if (ModelOnGroundRows(&modelTop, &modelBottom) && modelBottom > boardTop && modelTop < bottom)
    {
        if (modelTop - boardTop >= bottom - modelBottom)
            bottom = modelTop;
        else
            boardTop = modelBottom;
    }
    int rightEdge = osdLeft > 0 ? osdLeft - 10 : pageLeft;
    // The window naming the keys floats over the flight until it is closed: where it lies in the
    // board's room, the board takes the larger of the rooms above it and left of it (its lines
    // broken as narrow as that room).
    bool besideKeys = false;
    const CView* keys = g_pProcFly->GetViewConfig().GetView(FV_INFO_CONTROL_KEYS);
    if (m_nKind == VIEW_FLY_MAIN && keys && keys->IsVisible())
    {
        int x, y, w, h;
        keys->GetRect(&x, &y, &w, &h);
        x -= view.x;
        y -= view.y;
        const int boardLeft = left > 0 ? left : 20, boardRight = rightEdge > 0 ? rightEdge : view.w - 20;
        if (x < boardRight && boardLeft < x + w && y < bottom && boardTop < y + h)
        {
            const long roomAbove = (long)(boardRight - boardLeft) * std::max(y - 4 - boardTop, 0);
            const long roomLeft = (long)std::max(x - 10 - boardLeft, 0) * (bottom - boardTop);
            if (roomAbove >= roomLeft)
                bottom = y - 4;
            else
                rightEdge = x - 10, besideKeys = true;
        }
    }
    g_pFeedbackText->m_nTopLimit = boardTop;
    g_pFeedbackText->m_nBottomLimit = bottom;
    g_pFeedbackText->m_nRightEdge = rightEdge;
    g_pFeedbackText->m_nLeftEdge = left;
    g_pFeedbackText->m_nCentreX = osdLeft > 0 || besideKeys ? ((left > 0 ? left : 20) + rightEdge) / 2
                                  : windowed ? ((left > 0 ? left : 20) + pageLeft) / 2
                                  : lesson && lessonLeft > 0 ? (left + (pageLeft > 0 ? pageLeft : view.w - 20)) / 2
                                             : 0;
}

void CViewFly::Render2D()
{
    if (!IsVisible())
        return;
    if (g_pCameraMain && g_pCameraMain->IsPathPlaying() && !g_bLessonRunning)
        return;
    // The close-up view's whole rectangle, caption included, for the tests that lay the fly
    // screen's texts out against each other: what lies under it and is not its own is hidden.
    if (m_nKind != VIEW_FLY_MAIN)
    {
        SetViewport2DView("ViewFly area");
        GR_NoteArea(TGRRect{0, 0, GR_GetViewport()->w, GR_GetViewport()->h}, "close-up view");
    }
    SetViewport2DClient("ViewFly");
    if (m_nKind == VIEW_FLY_MAIN)
        RenderNightSkyLabels();
    // In the main view the on-screen display takes the part of the view above the instrument
    // panel, so that neither writes over the other.
    const CInstrumentPanel* panel = m_nKind == VIEW_FLY_MAIN && g_pProcFly ? g_pProcFly->GetInstrumentPanel() : nullptr;
    const int panelTop = panel ? panel->GetDrawnTop() : -1;
    // and below the menu bar while that shows.
    const int barBottom = m_nKind == VIEW_FLY_MAIN ? MenuBarBottom() : 0;
    TGRRect above = *GR_GetViewport();
    if (panelTop > 4 && panelTop < above.h)
        above.h = panelTop - 4;
    if (barBottom > 0 && barBottom < above.h - 100)
    {
        above.y += barBottom;
        above.h -= barBottom;
    }
    // In the close-up view the display keeps left of its camera page.
    TGRRect closePage;
    if (m_nKind != VIEW_FLY_MAIN && m_pCamera->GetShownPageRect(&closePage) && closePage.x - 10 < above.w)
        above.w = std::max(closePage.x - 10, 0);
    GR_SetViewport2D(above, "ViewFly OSD");
    m_pOsd->Render(m_nOsdMode);
    m_nOsdTopRowsBottom = m_pOsd->topRowsBottom > 0 ? GR_GetViewport()->y + m_pOsd->topRowsBottom : 0;
    m_nOsdBottomRowsTop = m_pOsd->bottomRowsTop > 0 ? GR_GetViewport()->y + m_pOsd->bottomRowsTop : 0;
    const int osdLeft = m_pOsd->mapDrawn ? above.x + m_pOsd->layout.area.x - GR_GetViewport()->x : 0;
    // The plug-in's overlay in the view that carries the on-screen display, unless a built-in
    // display shows there (the two would write over each other) or the pilot hid it.
    const bool builtIn = m_nOsdMode >= OSD_MODE_TEXT && m_nOsdMode <= OSD_MODE_NAV;
    if (g_pPluginLoaderDLL && m_bPluginOverlay && g_pPluginLoaderDLL->WantsOsd() && !builtIn &&
        !(g_pProcFly && g_pProcFly->IsPluginOsdHidden()))
        g_pPluginLoaderDLL->UpdateOverlayTexture(255);
    SetViewport2DClient("ViewFly");
    if (g_pPluginLoaderDLL)
    {
        // In the main view the plug-in's labels leave out the rows the message boards drew
        // their lines in last (the board is read first) and the plug-in's windows over the view.
        TGRRect keepOut[4] = {};
        int n = 0;
        if (m_nKind == VIEW_FLY_MAIN && g_pProcFly)
        {
            for (const CFeedbackText* board : {g_pFeedbackText, g_pFeedbackTextLower})
                if (board && board->GetDrawnBottom() > board->GetDrawnTop())
                    keepOut[n++] = TGRRect{0, board->GetDrawnTop(), GR_GetViewport()->w,
                                           board->GetDrawnBottom() - board->GetDrawnTop()};
            int vx, vy, vw, vh;
            GetRect(&vx, &vy, &vw, &vh);
            for (int window : {FV_INFO_PLUGIN, FV_PLUGIN})
                if (const CView* v = g_pProcFly->GetViewConfig().GetView(window); v && v->IsVisible())
                {
                    int x, y, w, h;
                    v->GetRect(&x, &y, &w, &h);
                    keepOut[n++] = TGRRect{x - vx, y - vy, w, h};
                }
        }
        g_pPluginLoaderDLL->DrawLabels(GetViewPort(), keepOut, n);
    }
    // The main view carries the fly screen's instrument panel and message boards.
    if (m_nKind == VIEW_FLY_MAIN && g_pProcFly)
    {
        LayOutBoards(panelTop, osdLeft);
        g_pProcFly->RenderInstrumentPanel();
        SetViewport2DClient("ViewFly");
    }
    // The camera page ends above the instruments in its columns.
    if (panel)
    {
        TGRRect page, dials[CInstrumentPanel::INS_COUNT];
        int bottom = 0;
        if (m_pCamera->GetShownPageRect(&page))
            for (int i = 0, n = panel->GetDrawnRects(dials, CInstrumentPanel::INS_COUNT); i < n; ++i)
                if (dials[i].x < page.x + page.w && page.x < dials[i].x + dials[i].w)
                    bottom = bottom > 0 ? std::min(bottom, dials[i].y - 8) : dials[i].y - 8;
        m_pCamera->SetPageBottomLimit(bottom);
    }
    m_pCamera->Render2D();
    if (m_nKind == VIEW_FLY_MAIN)
    {
        SetViewport2DClient("ViewFly");
        if (g_pScenario && g_pScenario->GetPersons())
            g_pScenario->GetPersons()->DrawLabels();
        RunDebugViewHooks2D();
    }
    CView::Render2D();
}
