// T_HandLaunch.cpp - the hand-launch state, its timing, the arm panel and the held model.
#include "parts/T_HandLaunch.h"

#include <cmath>

#include "core/DebugView.h"
#include "core/FrameClock.h"
#include "core/FrameClockHooks.h"
#include "core/Random.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/RigidBody.h"
#include "graphics/GR_Colors.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Draw3D.h"
#include "graphics/GR_Panel.h"
#include "graphics/GR_Texture.h"
#include "input/J2_UserCommands.h"
#include "parts/T_ModelInfo.h"

namespace
{
// Metres of the panel above the pilot's feet that the picture's bottom margin takes.
const float PANEL_BASE_OFFSET = 0.10450236571710825f;
// km/h to m/s.
const float KMH_TO_MS = 0.2777778f;

CHandLaunch* s_pViewed = nullptr;   // the hand launch the debug view shows

void DebugTextFn(int page, CStr* pText)
{
    if (page != 0 && s_pViewed)
        s_pViewed->DebugText(*pText);
}

void Debug3DFn(int page)
{
    if (page != 0 && s_pViewed)
        s_pViewed->DebugDraw3D();
}

// Clamps to a .. 180 - a.
float ClampAway(float v, float a)
{
    ClampInPlace(&v, a, 180.0f - a);
    return v;
}
}  // namespace

// The file numbers count down from 31 as the rows count up; the hand is out of the picture in
// the frames after the release.
const CHandLaunch::TFrame CHandLaunch::s_Frames[FRAMES] = {
    {"HL31.tga", 0.061f, 0.167f}, {"HL30.tga", 0.055f, 0.161f}, {"HL29.tga", 0.051f, 0.159f},
    {"HL28.tga", 0.052f, 0.153f}, {"HL27.tga", 0.047f, 0.152f}, {"HL26.tga", 0.043f, 0.148f},
    {"HL25.tga", 0.041f, 0.144f}, {"HL24.tga", 0.036f, 0.141f}, {"HL23.tga", 0.04f, 0.14f},
    {"HL22.tga", 0.041f, 0.135f}, {"HL21.tga", 0.043f, 0.135f}, {"HL20.tga", 0.047f, 0.133f},
    {"HL19.tga", 0.052f, 0.132f}, {"HL18.tga", 0.06f, 0.131f},  {"HL17.tga", 0.073f, 0.129f},
    {"HL16.tga", 0.089f, 0.131f}, {"HL15.tga", 0.107f, 0.133f}, {"HL14.tga", 0.127f, 0.132f},
    {"HL13.tga", 0.152f, 0.133f}, {"HL12.tga", 0.187f, 0.133f}, {"HL11.tga", 0.225f, 0.132f},
    {"HL10.tga", 0.285f, 0.124f}, {"HL09.tga", 0.368f, 0.105f}, {"HL08.tga", 0.481f, 0.065f},
    {"HL07.tga", 0.0f, 0.0f},     {"HL06.tga", 0.0f, 0.0f},     {"HL05.tga", 0.0f, 0.0f},
    {"HL04.tga", 0.0f, 0.0f},     {"HL03.tga", 0.0f, 0.0f},     {"HL02.tga", 0.0f, 0.0f},
    {"HL01.tga", 0.0f, 0.0f},     {"HL00.tga", 0.5f, 0.5f},
};

CHandLaunch::CHandLaunch()
    : m_nState(HL_OFF),
      m_nFrame(0),
      m_bLeftHand(true),
      m_fRollAmplitudeDeg(0.0f),
      m_fHeadingOffsetDeg(0.0f),
      m_fStartPitchDeg(0.0f),
      m_nReleaseFrame(RELEASE_FRAME),
      m_nAlpha(50),
      m_fAnimationTime(0.0f),
      m_nTakeOffMethod(TOFM_TAKE_OFF_FROM_GROUND),
      m_fPilotHeadingDeg(0.0f),
      m_pModel(nullptr)
{
    for (int& t : m_aTextures)
        t = 0;
    TDebugView view;
    view.title = "HandLaunch";
    view.command = UC_DEBUG_HAND_LAUNCH;
    view.pageCount = 2;
    view.textColour = 0xff000000u | (uint32_t(g_StdColors[52].r) << 16) | (uint32_t(g_StdColors[52].g) << 8) |
                      g_StdColors[52].b;
    view.textFn = &DebugTextFn;
    view.hook3D = &Debug3DFn;
    RegisterDebugView(DEBUG_VIEW_HAND_LAUNCH, view);
    s_pViewed = this;
}

CHandLaunch::~CHandLaunch()
{
    ReleaseSprites();
    if (s_pViewed == this)
        s_pViewed = nullptr;
}

CEngineDynamic* CHandLaunch::Model() const
{
    return m_pModel ? m_pModel : g_pEngineDynamic;
}

void CHandLaunch::Reset()
{
    m_nState = HL_OFF;
    m_nFrame = 0;
    m_nAlpha = 50;
}

void CHandLaunch::StartHolding()
{
    if (m_nState != HL_HOLDING)
    {
        float launchPitch = 0.0f;
        CEngineDynamic* pModel = Model();
        if (pModel && pModel->m_pModelInfoSet)
            launchPitch = pModel->m_pModelInfoSet->GetFloat(CPropertySet_ModelInfo::ROW_HAND_LAUNCH_PITCH_DEG) +
                          pModel->m_pModelInfoSet->GetFloat(CPropertySet_ModelInfo::ROW_HAND_LAUNCH_VELOCITY_PITCH_DEG);
        const float r1 = RandomGenerator().NextUnit();
        const float r2 = RandomGenerator().NextUnit();
        const float r3 = RandomGenerator().NextUnit();
        m_fRollAmplitudeDeg = 10.0f * r1;
        m_fHeadingOffsetDeg = 10.0f * r2 - 5.0f;
        m_fStartPitchDeg = 10.0f * r3 - 5.0f + launchPitch;
    }
    m_nState = HL_HOLDING;
    m_nFrame = 0;
    m_nAlpha = 50;
}

void CHandLaunch::StartThrowing()
{
    m_nState = HL_THROWING;
    m_fAnimationTime = 0.0f;
    m_Animation.Restart();
}

void CHandLaunch::Run()
{
    switch (m_nState)
    {
    case HL_OFF:
        return;
    case HL_ENDING:
    {
        // Fades from 50 to 0 in a second.
        const float t = static_cast<float>(m_Animation.GetElapsed());
        m_nAlpha = static_cast<uint8_t>(255.0f * MapLinearClamped(t, 0.0f, FADE_TIME, 0.196078f, 0.0f));
        if (m_nAlpha == 0)
            m_nState = HL_OFF;
        return;
    }
    case HL_HOLDING:
        m_nAlpha = 50;
        break;
    case HL_THROWING:
    {
        const bool paused = g_bSimulationPaused;
        if (!paused)
        {
            m_nAlpha = 50;
            // By the simulation's elapsed time (nothing passes while paused): frames that fell
            // between two renderings are skipped, so the throw keeps its 35 frames a second at
            // any frame rate.
            m_fAnimationTime += g_SimStep;
            while (m_fAnimationTime > FRAME_TIME && m_nFrame <= FRAMES - 1)
            {
                ++m_nFrame;
                m_fAnimationTime -= FRAME_TIME;
            }
            if (m_nFrame > FRAMES - 1)
            {
                m_nFrame = FRAMES - 1;
                m_nState = HL_ENDING;
                m_Animation.Restart();
            }
        }
        break;
    }
    default:
        return;
    }
    PlacePanel();
    PlaceModel();
}

void CHandLaunch::PlacePanel()
{
    const TVec3& P = m_PilotPosition;
    const float H = m_fPilotHeadingDeg;
    const float dx = P.x - m_Eye.x;
    const float dy = P.y - m_Eye.y;
    const float horizontal = std::sqrt(dx * dx + dy * dy);
    const float elevationDeg =
        std::atan2(P.z + (1.0f - s_Frames[0].y) * PANEL_HEIGHT - m_Eye.z, horizontal) * RAD_TO_DEG;
    const float u = WrapDeg180Value(std::atan2(dx, dy) * RAD_TO_DEG + 180.0f - H);
    if (u > -175.0f && u < 175.0f)
        m_bLeftHand = u > 0.0f;
    // Keep the panel's view angle away from edge-on, more so when seen from above or below.
    const float l = std::fabs(elevationDeg);
    float margin;
    if (l > 20.0f)
        margin = 60.0f;
    else if (l < 10.0f)
        margin = 10.0f;
    else
        margin = 10.0f + (l - 10.0f) / 10.0f * 50.0f;
    const float b = std::fabs(u);
    float d = (ClampAway(b - margin, margin) + ClampAway(b + margin, margin)) * 0.5f;
    if (u < 0.0f)
        d = -d;
    m_PanelCentre = P + TVec3{0.0f, 0.0f, PANEL_HEIGHT * 0.5f - PANEL_BASE_OFFSET};
    CMatrix3 facing;
    facing.SetRotationZ(-H * DEG_TO_RAD);
    const float widen = 1.0f / std::fabs(std::sin(d * DEG_TO_RAD));
    m_PanelHalfAcross = facing.GetColumn(1) * (widen * PANEL_HEIGHT * 0.5f);
    m_PanelHalfUp.Set(0.0f, 0.0f, PANEL_HEIGHT * 0.5f);

    if (m_nFrame <= m_nReleaseFrame)
    {
        const TFrame& f = s_Frames[m_nFrame];
        m_HandPosition = m_PanelCentre + m_PanelHalfAcross * (2.0f * f.x - 1.0f) +
                         TVec3{0.0f, 0.0f, (0.5f - f.y) * PANEL_HEIGHT};
    }
    else
        m_HandPosition = TVec3();
}

void CHandLaunch::PlaceModel()
{
    CEngineDynamic* pModel = Model();
    if (!pModel || !pModel->GetRigidBody() || m_nFrame > m_nReleaseFrame)
        return;
    CRigidBody& body = *pModel->GetRigidBody();
    float launchPitch = 0.0f, velocityPitch = 0.0f, speedKmh = 0.0f;
    if (pModel->m_pModelInfoSet)
    {
        launchPitch = pModel->m_pModelInfoSet->GetFloat(CPropertySet_ModelInfo::ROW_HAND_LAUNCH_PITCH_DEG);
        velocityPitch = pModel->m_pModelInfoSet->GetFloat(CPropertySet_ModelInfo::ROW_HAND_LAUNCH_VELOCITY_PITCH_DEG);
        speedKmh = pModel->m_pModelInfoSet->GetFloat(CPropertySet_ModelInfo::ROW_HAND_LAUNCH_VELOCITY);
    }
    const float t = static_cast<float>(m_nFrame) / static_cast<float>(m_nReleaseFrame);
    float roll = MapLinearClampedExpo(0.3f, static_cast<float>(m_nFrame), 0.0f, static_cast<float>(m_nReleaseFrame),
                                      m_fRollAmplitudeDeg, 0.0f);
    if (m_bLeftHand)
        roll = -roll;
    const float heading = m_fPilotHeadingDeg + m_fHeadingOffsetDeg * (1.0f - t);
    const float pitch = m_fStartPitchDeg + (launchPitch + velocityPitch - m_fStartPitchDeg) * t;
    CMatrix3 orientation;
    orientation.SetEuler(0, heading * DEG_TO_RAD, pitch * DEG_TO_RAD, roll * DEG_TO_RAD);
    CMatrix3 launch;
    launch.SetEuler(0, m_fPilotHeadingDeg * DEG_TO_RAD, launchPitch * DEG_TO_RAD, 0.0f);
    const float speed = speedKmh * KMH_TO_MS;

    if (m_nFrame == 0)
        // Every part learns that the model jumped to the hand.
        pModel->SetPosition(m_HandPosition);
    else
    {
        body.m_Position = m_HandPosition;
        body.UpdateCGWorldPosition();
    }
    body.m_Orientation = orientation;
    body.MarkOrientationChanged();
    body.UpdateEulerAngles();
    body.m_Velocity = launch.GetColumn(1) * (t * speed);
    body.m_AngularVelocity.Set(0.0f, 0.0f, 0.0f);
}

void CHandLaunch::Draw()
{
    if (m_nState == HL_OFF || !g_pTextureList)
        return;
    if (m_aTextures[0] == 0)
        for (int i = 0; i < FRAMES; ++i)
            m_aTextures[i] = g_pTextureList->LoadTexture(s_Frames[i].file);
    GR_BeginTexture3D(m_aTextures[m_nFrame]);
    g_GRColor = g_StdColors[52];
    g_GRColor.a = m_nAlpha;
    GR_DrawQuad3DTextured(m_PanelCentre, m_PanelHalfUp, m_PanelHalfAcross);
    GR_EndTextured();
}

void CHandLaunch::ReleaseSprites()
{
    for (int& t : m_aTextures)
    {
        if (t != 0 && g_pTextureList)
            g_pTextureList->ReleaseTexture(t);
        t = 0;
    }
}

const char* CHandLaunch::GetStateName(int state)
{
    static const char* const s_Names[4] = {"HL_OFF", "HL_HOLDING", "HL_THROWING", "HL_ENDING"};
    return state >= 0 && state < 4 ? s_Names[state] : "???";
}

void CHandLaunch::DebugText(CStr& out) const
{
    out.Append("Status = ");
    out.Append(GetStateName(m_nState));
    out.Append("\n");
    out.AppendFormat("Frame = %d\n", m_nFrame);
    out.AppendFormat("Alpha = %d\n", m_nAlpha);
    out.Append("Current TakeOffMethod: ");
    out.Append(m_nTakeOffMethod == TOFM_TAKE_OFF_BY_HAND_LAUNCH ? "TOFM_TAKE_OFF_BY_HAND_LAUNCH"
                                                                : "TOFM_TAKE_OFF_FROM_GROUND");
    out.Append("\n");
    out.AppendFormat("Current Scenario Initial Pos: %d\n", 0);
    out.AppendFormat("MovedFromInitialPosition: %d", 0);
}

void CHandLaunch::DebugDraw3D() const
{
    g_GRColor = g_StdColors[49];
    GR_DrawMarker3D(m_HandPosition, 0.1f, 1);
    g_GRColor = g_StdColors[43];
    GR_DrawMarker3D(m_PanelCentre, 0.1f, 1);
    g_GRColor = g_StdColors[37];
    GR_DrawLine3D(m_PanelCentre, m_PanelCentre + m_PanelHalfAcross);
    g_GRColor = g_StdColors[40];
    GR_DrawLine3D(m_PanelCentre, m_PanelCentre + m_PanelHalfUp);
}
