// Night_AirTraffic.h - distant aircraft at night, seen only as their navigation lights: up to 50
// aircraft fly straight paths at a fixed height across the area in front of the camera, each a
// light point whose colour follows the navigation lights as the camera sees them (white from
// behind, red from the aircraft's left, green from its right). The density sets how many of
// them fly, always the first ones by index.
//
// The scenario owns one CNightAirTraffic (the aircraft and their lights are its own; the lights'
// nodes hang in the scene). The day/night switch enables it at night; the night view sets the
// density. Paths are chosen from the program's random generator relative to the main view's
// camera (g_NightSkyView). The aircraft touch nothing.
#pragma once

#include "core/MathUtil.h"
#include "core/Stopwatch.h"
#include "core/Str.h"

class CLightPoint;

class CNightAircraft
{
public:
    CNightAircraft();
    ~CNightAircraft();
    CNightAircraft(const CNightAircraft&) = delete;
    CNightAircraft& operator=(const CNightAircraft&) = delete;

    // On: chooses the first path when there is none yet. A disabled aircraft keeps its place.
    void SetEnabled(bool on);
    // A new path relative to the camera (eye, orientation with columns right, forward, up).
    void Spawn(const TVec3& eye, const CMatrix3& orientation);
    // One frame: moves (unless frozen), then colours and places the light for the eye.
    void Update(float dt, bool frozen, const TVec3& eye, const CMatrix3& orientation, float fovDeg);
    // White, red or green for the signed angle between the course and the line of sight.
    static TColorRGBA8 ColourForAngle(float angle_deg);
    // The fade of the light near both ends of the path: 1 at the ends, 0 from 0.1 to 0.9.
    static float EndFade(float progress);

    bool m_bEnabled = false;
    TVec3 m_Start, m_End, m_Position;
    float m_fProgress = -1.0f;      // 0..1 along the path; -1 before the first path
    float m_fSpeed = 0.0f;          // progress per second
    TVec3 m_Direction;              // unit, start to end
    TVec3 m_Right;                  // the aircraft's right-hand side
    bool m_bBlinkState = true;
    float m_fBlinkOn = 0.0f, m_fBlinkOff = 0.0f;   // s; 0: steady
    CStopwatch m_BlinkClock;
    float m_fViewAngle = 0.0f;      // degrees; negative when seen from the right
    bool m_bOnScreen = false;       // the 3-D debug hook projected it into the main view
    float m_ScreenPos[2] = {0, 0};
    CLightPoint* m_pLight = nullptr;   // owned; created by CNightAirTraffic::CreateLights
};

class CNightAirTraffic
{
public:
    enum { AIRCRAFT_COUNT = 50 };

    CNightAirTraffic();
    ~CNightAirTraffic();
    CNightAirTraffic(const CNightAirTraffic&) = delete;
    CNightAirTraffic& operator=(const CNightAirTraffic&) = delete;

    // A light in the scene (switched off) for every aircraft that has none.
    void CreateLights();
    void SetDensity(float density);
    void SetEnabled(bool enabled);
    // Every aircraft's frame, with the main view's camera and the fly screen's frozen state.
    void Update();

    bool IsEnabled() const { return m_bEnabled; }
    float GetDensity() const { return m_fDensity; }
    CNightAircraft* GetAircraft(int i) const { return i >= 0 && i < AIRCRAFT_COUNT ? m_pAircraft[i] : nullptr; }
    int CountEnabled() const;

    // Hooks of the debug view "Night Air Traffic".
    void DebugText(CStr* pText) const;
    void DrawDebug3D();
    void DrawDebug2D() const;

private:
    void Apply();
    CNightAircraft* m_pAircraft[AIRCRAFT_COUNT];   // owned
    float m_fDensity = 0.0f;
    bool m_bEnabled = false;
};
