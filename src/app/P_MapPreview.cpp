// P_MapPreview.cpp - the map editor's previews.
#include "app/P_MapPreview.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <osgSim/DOFTransform>

#include "core/Log.h"
#include "core/Stopwatch.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_ViewPort.h"
#include "graphics/SG_SceneObject.h"
#include "ui/U_ControlPage.h"

namespace
{
const char* const kSrc = "src\\P_MapPreview";
const float kSurfaceTravel = 0.5235988f;   // 30 degrees at full stick
const float kTilt = 0.17453292f;           // 10 degrees at full stick

// A joint turns about its own first axis, its hinge line.
void TurnDof(CSceneObject* pObject, const char* name, float angle)
{
    if (osgSim::DOFTransform* dof = pObject ? pObject->FindDOFTransform(name) : nullptr)
        dof->setCurrentHPR(osg::Vec3(0.0f, angle, 0.0f));
}

CStopwatch& Clock()
{
    static CStopwatch clock;
    return clock;
}
}  // namespace

CMapPreview::CMapPreview() = default;

CMapPreview::~CMapPreview() { Release(); }

void CMapPreview::SetArea(int x, int y, int w, int h)
{
    m_X = x, m_Y = y, m_W = w, m_H = h;
}

void CMapPreview::Load()
{
    if (m_pPlane)
        return;
    LogMsg(__LINE__, kSrc, LOGF_INFO, "3D", "Init3D");
    m_pPlane = new CSceneObject;
    m_pPlane->Load("Cessna182.ive", 0);
    m_pQuad = new CSceneObject;
    m_pQuad->Load("TBS-DiscoveryPRO.ive", 0);
    for (CSceneObject* o : {m_pPlane, m_pQuad})
        o->SetMultiSwitch("Enhance", false);
    static const char* const kOn[] = {"SW:Arm 1:Red",    "SW:Arm 2:Red",    "SW:Arm 3:Red",    "SW:Arm 4:Red",
                                      "SW:Arm 1:*Black", "SW:Arm 2:*Black", "SW:Arm 3:*Black", "SW:Arm 4:*Black",
                                      "M1-Fast",         "M2-Fast",         "M3-Fast",         "M4-Fast",
                                      "SW:GPS:*Option 1"};
    for (const char* name : kOn)
        m_pQuad->SetMultiSwitch(name, true);
    for (int i = 1; i <= 4; i++)
        m_pQuad->SetMultiSwitch(("SW:Arm " + std::to_string(i) + ":White").c_str(), false);
    for (CViewPort*& view : m_pView)
    {
        view = new CViewPort;
        view->Init();
        view->SetFOV(30.0f);
        view->SetPerspective(0.05f, 100.0f);
        view->SetClearMask(0x100);   // depth only: the page shows through
        view->SetDirectionalLight(TColorRGBA8{90, 90, 90, 255}, TColorRGBA8{230, 230, 230, 255},
                                  TColorRGBA8{60, 60, 60, 255}, TVec3{0.3f, -0.5f, -1.0f});
    }
    m_pView[0]->SetScene(m_pPlane->GetRenderSwitch());
    m_pView[1]->SetScene(m_pQuad->GetRenderSwitch());
    m_LastTime = -1.0;
}

void CMapPreview::Release()
{
    for (CViewPort*& view : m_pView)
    {
        delete view;
        view = nullptr;
    }
    delete m_pPlane;
    delete m_pQuad;
    m_pPlane = m_pQuad = nullptr;
}

void CMapPreview::Update(float roll, float pitch, float throttle, float yaw)
{
    m_Roll = roll, m_Pitch = pitch, m_Throttle = throttle, m_Yaw = yaw;
    m_Aileron = roll * kSurfaceTravel;
    m_Elevator = pitch * kSurfaceTravel;
    m_Rudder = yaw * kSurfaceTravel;
    const double now = Clock().GetElapsed();
    const float dt = m_LastTime < 0.0 ? 0.0f : (float)std::min(0.1, now - m_LastTime);
    m_LastTime = now;
    // Idle at the bottom of the throttle, about four turns a second at the top.
    m_MotorTurn = std::fmod(m_MotorTurn + dt * (2.0f + 24.0f * (throttle + 1.0f) / 2.0f), 6.2831853f);
    TurnDof(m_pPlane, "LAileron", m_Aileron);
    TurnDof(m_pPlane, "RAileron", -m_Aileron);
    TurnDof(m_pPlane, "Elev", m_Elevator);
    TurnDof(m_pPlane, "Rudder", m_Rudder);
    static const char* const kMotors[4] = {"M1-DOF", "M2-DOF", "M3-DOF", "M4-DOF"};
    for (int i = 0; i < 4; i++)
    {
        // Neighbouring motors turn the other way; roll, pitch and yaw lean on the mix.
        const float mix = 1.0f + 0.15f * ((i & 1 ? m_Roll : -m_Roll) + (i < 2 ? m_Pitch : -m_Pitch) +
                                          ((i == 0 || i == 3) ? m_Yaw : -m_Yaw));
        TurnDof(m_pQuad, kMotors[i], (i & 1 ? -1.0f : 1.0f) * m_MotorTurn * mix);
    }
    if (m_pQuad)
        m_pQuad->SetPositionEulerDeg(TVec3{0, 0, 0}, TVec3{m_Roll * kTilt * 57.29578f, -m_Pitch * kTilt * 57.29578f, 0.0f},
                                     false);
}

void CMapPreview::GetAngles(float* pAileron, float* pElevator, float* pRudder) const
{
    *pAileron = m_Aileron;
    *pElevator = m_Elevator;
    *pRudder = m_Rudder;
}

void CMapPreview::Draw(CSceneObject* pObject, CViewPort* pView, int x, int y, int w, int h, float distance)
{
    if (!pObject || !pView || w <= 0 || h <= 0)
        return;
    pView->SetRect(CRect(x, y, w, h));
    // From behind, above and a little to the side, as a pilot sees a model going away.
    pView->SetLookAt(TVec3{-0.2f * distance, -distance, 0.35f * distance}, TVec3{0, 0, 0}, TVec3{0, 0, 1});
    pView->Render(nullptr, 1);
}

void CMapPreview::Render(const CControlPageEx& page)
{
    if (m_H <= 0 || !m_pPlane)
        return;
    const TGRRect menu = *GR_GetViewport();
    const TGRRect& visible = page.GetVisibleRect();
    const TGRRect& pageRect = page.GetPageRect();
    // The area in window pixels, drawn only while it lies wholly inside the page's view.
    const int x = menu.x + pageRect.x + page.GetContentOriginX() + m_X;
    const int y = menu.y + pageRect.y + page.GetContentOriginY() + m_Y;
    if (y < visible.y || y + m_H > visible.y + visible.h)
        return;
    if (m_W >= m_H)
    {
        const int half = m_W / 2;
        Draw(m_pPlane, m_pView[0], x, y, half - 4, m_H, 5.0f);
        Draw(m_pQuad, m_pView[1], x + half + 4, y, half - 4, m_H, 1.3f);
    }
    else
    {
        // A narrow area (the small window's layout) takes them one above the other.
        const int half = m_H / 2;
        Draw(m_pPlane, m_pView[0], x, y, m_W, half - 4, 5.0f);
        Draw(m_pQuad, m_pView[1], x, y + half + 4, m_W, half - 4, 1.3f);
    }
    GR_SetViewport2D(menu, "Menu");
}
