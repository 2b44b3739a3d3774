// Night_AirTraffic.cpp - night air traffic: see Night_AirTraffic.h.
#include "scenario/Night_AirTraffic.h"

#include <cmath>

#include "core/FrameClock.h"
#include "core/FrameClockHooks.h"
#include "core/Random.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Draw3D.h"
#include "graphics/GR_Font.h"
#include "graphics/GR_LightPoint.h"
#include "graphics/GR_ViewPort.h"
#include "scenario/Night_StarField.h"

namespace
{
// Paths lie 600 m to 12 km from their centre; the farther, the higher (200..2000 m) and the
// faster across the sky (54 s to 144 s for the whole path).
constexpr float MIN_DISTANCE = 600.0f, DISTANCE_RANGE = 11400.0f;
constexpr float MIN_HEIGHT = 200.0f, HEIGHT_RANGE = 1800.0f;
// Progress per second, the reciprocal of the path's time: 1/54 at the near end, and 1/54 less this
// drop is 1/144 at the far end.
constexpr float SLOW_SPEED = 0.018518519f, SPEED_DROP = 0.011574074f;
// The light shines within 50 degrees of the line of sight; the ends of the path turn it away
// by up to 100 degrees so that the aircraft fades in and out.
constexpr float CUT_OFF_RAD = 0.8726646f;
constexpr float END_FADE_RAD = 1.7453292f;
constexpr float LIGHT_SIZE = 0.02f;
// Beyond 70 degrees off the tail the side light shows.
constexpr float SIDE_LIGHT_DEG = 70.0f;

float Unit() { return (float)RandomValue() / (float)RANDOM_MAX; }

// Projects an axis onto the ground and scales it to nearly unit length (a length of 1 gives
// 0.999). A vertical axis gives a zero vector, not a direction. A sign of -1 turns the right axis
// into left.
TVec3 Horizontal(const TVec3& v, float sign)
{
    TVec3 h{sign * v.x, sign * v.y, 0.0f};
    // The small term keeps a vertical axis from dividing by zero.
    const float len = std::sqrt(h.x * h.x + h.y * h.y) + 0.001f;
    return h * (1.0f / len);
}
}

// ---------------------------------------------------------------- one aircraft

CNightAircraft::CNightAircraft() = default;

// Only frees the light; ~CNightAirTraffic detaches it from the scene beforehand.
CNightAircraft::~CNightAircraft() { delete m_pLight; }

void CNightAircraft::SetEnabled(bool on)
{
    // -1 is an assigned marker, not a computed value, so the exact comparison holds. Spawn has to
    // run before the flags below are set, because it clears both hidden flags of the light.
    if (on && m_fProgress == -1.0f)
        Spawn(g_NightSkyView.eye, g_NightSkyView.orientation);
    if (on == m_bEnabled)
        return;
    if (m_pLight)
    {
        m_pLight->m_bHidden1 = on ? 0 : 1;
        m_pLight->UpdateVisibility();
    }
    m_bEnabled = on;
}

void CNightAircraft::Spawn(const TVec3& eye, const CMatrix3& orientation)
{
    const float u = Unit();
    const float distance = MIN_DISTANCE + DISTANCE_RANGE * u;
    const TVec3 forward = Horizontal(orientation.GetColumn(1), 1.0f);
    const TVec3 left = Horizontal(orientation.GetColumn(0), -1.0f);
    const float side = Unit() - 0.5f;
    // The middle of the path lies 0.6 of the distance ahead and up to half the distance to either
    // side: for 6300 m, 3780 m ahead and at most 3150 m sideways.
    const TVec3 centre = eye + forward * (0.6f * distance) + left * (side * distance);
    const float heading = (float)RandomValue() * TWO_PI_F / (float)RANDOM_MAX;
    // Half the path is as long as the distance, so the whole path is twice that, in a random
    // compass direction.
    const TVec3 half{distance * std::sin(heading), distance * std::cos(heading), 0.0f};
    m_Start = centre + half;
    m_End = centre - half;
    // Overwrites the eye's height that came in through the centre. Both ends get the same z, so
    // the path is level and its height does not depend on the camera.
    m_Start.z = m_End.z = MIN_HEIGHT + HEIGHT_RANGE * u;
    m_Position = m_Start;
    m_fSpeed = SLOW_SPEED - SPEED_DROP * u;
    m_Direction = m_End - m_Start;
    Vec3Normalize(&m_Direction);
    // A quarter turn clockwise seen from above: a course of (0, 1, 0) gives a right side of (1, 0,
    // 0). The z part is 0 because the path is level.
    m_Right.Set(m_Direction.y, -m_Direction.x, m_Direction.z);
    if (m_pLight)
    {
        TColorRGBA8 magenta;
        magenta.SetBytes(255, 0, 255);
        m_pLight->SetColor(magenta);
        m_pLight->m_fHalfAngle = CUT_OFF_RAD;
        m_pLight->m_fRange = 0.0f;
        m_pLight->m_fSize = LIGHT_SIZE;
        // Two separate flags: SetEnabled drives the first and the blinking in Update the second,
        // so neither undoes the other.
        m_pLight->m_bHidden1 = 0;
        m_pLight->m_bHidden2 = 0;
    }
    // Each new path starts with a steady light; Update blinks only while m_fBlinkOn is above 0.
    m_fBlinkOn = m_fBlinkOff = 0.0f;
    m_bBlinkState = true;
    m_fProgress = 0.0f;
}

// The limits belong to the side lights: 70 gives red, -70 green, and 69.9 is still white.
TColorRGBA8 CNightAircraft::ColourForAngle(float angle_deg)
{
    TColorRGBA8 c;
    if (angle_deg >= SIDE_LIGHT_DEG)
        c.SetBytes(255, 0, 0);
    else if (angle_deg <= -SIDE_LIGHT_DEG)
        c.SetBytes(0, 255, 0);
    else
        c.SetBytes(255, 255, 255);
    return c;
}

// The first four numbers after progress are positions on the path, the last four the fade at each
// of them.
float CNightAircraft::EndFade(float progress) { return InterpolatePiecewise4(progress, 0.0f, 0.1f, 0.9f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f); }

void CNightAircraft::Update(float dt, bool frozen, const TVec3& eye, const CMatrix3& orientation, float fovDeg)
{
    if (!m_bEnabled)
        return;
    // Freezing stops the movement only. Blinking, colour and light are still updated, since the
    // camera may move around a frozen aircraft.
    if (!frozen)
    {
        m_fProgress += m_fSpeed * dt;
        Vec3Lerp(&m_Position, m_Start, m_End, m_fProgress);
        // Spawn puts the aircraft at the start of its new path at once, so the rest of this call
        // already works with the new position and direction. The overshoot past 1 is not carried
        // over.
        if (m_fProgress > 1.0f)
            Spawn(eye, orientation);
    }
    if (m_fBlinkOn > 0.0f)
    {
        const float wait = m_bBlinkState ? m_fBlinkOn : m_fBlinkOff;
        if (m_BlinkClock.GetElapsed() >= wait)
        {
            m_bBlinkState = !m_bBlinkState;
            m_BlinkClock.Restart();
        }
        if (m_pLight)
            m_pLight->m_bHidden2 = m_bBlinkState ? 0 : 1;
    }
    // Seen from behind the aircraft the tail light shows; from its left the red light, from its
    // right the green one.
    TVec3 v = m_Position - eye;
    // The angle is measured on the ground plane, so the height difference between eye and aircraft
    // has no influence on the colour.
    v.z = 0.0f;
    // For an aircraft flying north with the eye to its west, v points east: 90 degrees from the
    // course and along m_Right, so the angle stays +90 and the light is red. With the eye to its
    // east v points west, the sign flips to -90 and the light is green.
    m_fViewAngle = AngleToDirection(m_Direction, v) * 57.2957763671875f;
    if (AngleBetweenVectors(m_Right, v) >= HALF_PI_F)
        m_fViewAngle = -m_fViewAngle;
    if (m_pLight)
    {
        m_pLight->SetColor(ColourForAngle(m_fViewAngle));
        m_pLight->Update(eye, m_Position, END_FADE_RAD * EndFade(m_fProgress), fovDeg);
    }
}

// ---------------------------------------------------------------- the traffic

CNightAirTraffic::CNightAirTraffic()
{
    // The lights come later through CreateLights; until then m_pLight is null, which is why the
    // aircraft's methods test it.
    for (CNightAircraft*& a : m_pAircraft)
        a = new CNightAircraft();
}

CNightAirTraffic::~CNightAirTraffic()
{
    // Every light leaves the scene before any aircraft is deleted, as the aircraft's destructor
    // deletes its light without detaching it.
    for (CNightAircraft* a : m_pAircraft)
        if (a->m_pLight)
            a->m_pLight->DetachFromScene();
    for (CNightAircraft* a : m_pAircraft)
        delete a;
}

void CNightAirTraffic::CreateLights()
{
    for (CNightAircraft* a : m_pAircraft)
        if (!a->m_pLight)
        {
            a->m_pLight = new CLightPoint();
            a->m_pLight->AttachToScene();
        }
}

void CNightAirTraffic::SetDensity(float density)
{
    if (density == m_fDensity)
        return;
    m_fDensity = density;
    Apply();
}

void CNightAirTraffic::SetEnabled(bool enabled)
{
    if (enabled == m_bEnabled)
        return;
    m_bEnabled = enabled;
    Apply();
}

void CNightAirTraffic::Apply()
{
    // The fraction is cut off: a density of 0.5 gives 25 aircraft, 0.99 gives 49. SetEnabled
    // ignores aircraft whose state stays the same, so those already flying keep their paths.
    const int n = (int)(m_fDensity * AIRCRAFT_COUNT);
    for (int i = 0; i < AIRCRAFT_COUNT; i++)
        m_pAircraft[i]->SetEnabled(i < n && m_bEnabled);
}

void CNightAirTraffic::Update()
{
    const float dt = GetFrameTime();
    for (CNightAircraft* a : m_pAircraft)
        a->Update(dt, g_bSimulationPaused, g_NightSkyView.eye, g_NightSkyView.orientation, g_NightSkyView.fovDeg);
}

int CNightAirTraffic::CountEnabled() const
{
    int n = 0;
    for (const CNightAircraft* a : m_pAircraft)
        n += a->m_bEnabled ? 1 : 0;
    return n;
}

void CNightAirTraffic::DebugText(CStr* pText) const
{
    for (int i = 0; i < AIRCRAFT_COUNT; i++)
    {
        pText->AppendFormat("%d  %d\n", i, m_pAircraft[i]->m_bEnabled ? 1 : 0);
    }
}

void CNightAirTraffic::DrawDebug3D()
{
    for (CNightAircraft* a : m_pAircraft)
    {
        if (!a->m_bEnabled)
            continue;
        g_GRColor.SetBytes(100, 0, 100, 255);
        GR_DrawMarker3D(a->m_Position, 10.0f, 0);
        g_GRColor.SetBytes(255, 255, 0, 130);
        GR_DrawLine3D(a->m_Start, a->m_End);
        g_GRColor.SetBytes(255, 0, 0, 130);
        GR_DrawLine3D(a->m_Position, a->m_Position - a->m_Right * 20.0f);
        g_GRColor.SetBytes(0, 255, 0, 130);
        GR_DrawLine3D(a->m_Position, a->m_Position + a->m_Right * 20.0f);
        float x = 0, y = 0;
        // DrawDebug2D uses this result, so it needs this method to run before it. Without a
        // viewport the aircraft counts as off screen.
        a->m_bOnScreen = g_NightSkyView.viewport && g_NightSkyView.viewport->WorldToViewport(a->m_Position, &x, &y);
        a->m_ScreenPos[0] = x;
        a->m_ScreenPos[1] = y;
    }
}

void CNightAirTraffic::DrawDebug2D() const
{
    if (!g_NightSkyView.viewport)
        return;
    const CRect& rect = g_NightSkyView.viewport->GetRect();
    const uint32_t savedFlags = g_GRTextFlags;
    g_GRTextFlags = GR_TEXT_BOTTOM | GR_TEXT_LEFT;
    for (const CNightAircraft* a : m_pAircraft)
    {
        if (!a->m_bEnabled || !a->m_bOnScreen)
            continue;
        g_GRColor = CNightAircraft::ColourForAngle(a->m_fViewAngle);
        CStr text;
        text.Format("Angle = %.1f", a->m_fViewAngle);
        // The stored position includes the viewport's origin, which is taken off for drawing: 500
        // with rect.x = 100 is drawn at 400.
        GR_DrawText(F_12_Arial_W, (int)a->m_ScreenPos[0] - rect.x, (int)a->m_ScreenPos[1] - rect.y, text.c_str(), 1.0f);
    }
    g_GRTextFlags = savedFlags;
}
