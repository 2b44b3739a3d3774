// Wind.h - the air the model flies in: CWind (global g_pWind) and its thermal column CThermal.
//
// The wind is a mean wind set by the user or a preset (speed, "from" heading relative to the
// model's start heading, pitch, gust rate), turbulence read from a small tileable noise table
// that drifts downwind, and one optional thermal column beside the runway. GetWindAt answers
// the air velocity at a point; every aerodynamic part calls it in every integration sub-step,
// so it allocates nothing and does one table look-up, four trigonometric calls and, with a
// thermal, one square root. The wind also animates the windsock and its post.
//
// Units: m/s, degrees, metres in the scene frame (x east, y north, z up); headings from +y
// towards +x. One CWind exists while the fly screen runs (g_pWind; null otherwise).
// Ownership: the windsock and post objects belong to the scene; the shadow belongs here.
#pragma once

#include "core/MathUtil.h"
#include "core/NoiseGrid.h"
#include "core/TableData.h"

class CSceneObject;
class CShadow;
class CStr;

// The rising column of warm air. Lift does not depend on height: the column has no top.
class CThermal
{
public:
    // R1 = R + m1, R2 = R + m2 (the sink ring between R and R2 widens with the radius); then
    // places the column.
    void SetRadius(float radius_m);
    // Beside the runway on its right-hand side, clear of the sink ring.
    void Place();
    // out.z = profile(r) x strength at the horizontal distance r from the axis; x and y are
    // left to the caller. Inactive: out.z = 0.
    void GetLift(TVec3* pOut, const TVec3& position);
    // The lift factor at distance r for a column of radii R, R1, R2 (1.05 on the axis).
    static float Profile(float r, float R, float R1, float R2);
    // The sink-ring margins m1, m2 of a column of radius R.
    static void Margins(float R, float* m1, float* m2);

    bool m_bActive = false;
    TVec3 m_Position;            // foot of the column axis, m
    float m_fRadius = 150.0f;    // R, m: lift ends here
    float m_fRadius1 = 0.0f;     // R1, m: strongest sink
    float m_fRadius2 = 0.0f;     // R2, m: sink ends here
    float m_fStrength = 3.0f;    // m/s
    // The column rises from the start on a site that has one; its marker (3-D, map and panel)
    // waits until the pilot asks for it in the thermal view.
    bool m_bMarkerShown = false;
    float m_fLastVerticalSpeed = 0.0f;  // m/s
    float m_fLastDistance = 0.0f;       // m
};

class CWind
{
public:
    enum { PRESET_COUNT = 6 };
    // velocity m/s, "from" heading deg, pitch deg, gust %
    static const float s_Presets[PRESET_COUNT][4];

    CWind();
    ~CWind();
    CWind(const CWind&) = delete;
    CWind& operator=(const CWind&) = delete;

    // ---- Mean wind ----
    // n > 5 is ignored.
    void SetPreset(int n);
    void Set(float velocity_mps, float heading_deg, float pitch_deg, float gust_percent);
    // The to heading again from the model start heading as it stands now: a scenario load
    // sets the preset before its start rows are read, so it turns the air once they are.
    void RefreshToHeading() { UpdateDerived(); }
    // Turns the air only (wind turbines, lessons); nothing else is recomputed.
    void SetToHeading(float deg) { m_fToHeading = deg; }
    // From an air-velocity vector (plug-in override); the gust rate is kept.
    void SetFromVector(const TVec3& v);
    float GetVelocity() const { return m_fVelocity; }
    float GetHeading() const { return m_fHeading; }
    float GetPitch() const { return m_fPitch; }
    float GetGust() const { return m_fGust; }
    float GetToHeading() const { return m_fToHeading; }
    float GetGustFactor() const { return m_fGustFactor; }
    float GetRepeatCellSize() const { return m_fRepeatCellSize; }
    float GetVelocitySpread() const { return m_fVelocitySpread; }
    float GetHeadingSpread() const { return m_fHeadingSpread; }
    float GetPitchSpread() const { return m_fPitchSpread; }
    // n of 1..5 when the mean wind equals preset n exactly, else 0.
    int GetPresetMatch() const { return m_nPresetMatch; }
    const TVec3* UpdateMeanVector();

    // ---- The query ----
    // The air velocity (world, m/s) at the world position; also kept as the last sample.
    TVec3* GetWindAt(TVec3* pOut, const TVec3& position);
    // The air velocity of the most recent GetWindAt; reading it does not refresh it.
    const TVec3& GetLastWind() const { return m_LastWind; }
    // Speed, "to" azimuth and elevation of the last sample, turbulence included.
    float GetLastSpeed() const { return m_fSpeed; }
    float GetLastAzimuth() const { return m_fAzimuth; }
    float GetLastElevation() const { return m_fElevation; }
    // Moves the turbulence pattern (tests place it; the windsock update drifts it).
    void SetTurbulenceOffset(const TVec3& offset) { m_TurbulenceOffset = offset; }
    const TVec3& GetTurbulenceOffset() const { return m_TurbulenceOffset; }

    // ---- Windsock ----
    void LoadWindsock();
    void UnloadWindsock();
    void SetWindsockPos(const TVec3& position);
    const TVec3& GetWindsockPos() const { return m_WindsockPosition; }
    // Once per frame: the sock fills and turns with the wind; the turbulence drifts downwind
    // by dt (the frame clock's scaled step when negative).
    void UpdateWindsock(float dt = -1.0f);
    float GetWindsockTurn() const { return m_TurnTracker.CurrentValue; }    // deg
    float GetWindsockDroop() const { return m_DroopTracker.CurrentValue; }  // deg, -90 hanging
    CSceneObject* GetWindsockObject() const { return m_pWindsock; }

    // ---- Thermal ----
    // Off when the loaded scenario has none; then placed beside its runway.
    void InitThermal();
    CThermal& GetThermal() { return m_Thermal; }
    // The thermal marker in the 3-D pass of a view, at the model's height: the column's edge,
    // the way from the model to it and, inside, the model's drift. Only while the thermal is
    // active, its marker shown and a model loaded.
    void RenderThermal() const;

    // ---- Checks and debugging ----
    // windy: more than 3 km/h; crosswind: the model (not a rotorcraft) points 45 degrees or
    // more off the wind below 10 m.
    void CheckCrosswind(bool* pWindy, bool* pCrosswind) const;
    void DebugText(CStr& out) const;
    // In the 2-D pass: the three turbulence channels over 20 x 20 m around the model as three
    // 100 x 100 pixel pictures at the top right (one pixel per 0.2 m, through the colour ramp),
    // and the thermal's lift profile out to twice its radius with the model's distance marked.
    // 30000 samples a frame: the frames it slows say so with TakeTurbulenceDebugDrawn.
    void RenderTurbulenceDebug();
    // True once after each RenderTurbulenceDebug: the main loop's low-frame-rate warning leaves
    // that frame out, since the debug drawing made it slow and not the graphics driver.
    bool TakeTurbulenceDebugDrawn()
    {
        const bool drawn = m_bTurbulenceDebugDrawn;
        m_bTurbulenceDebugDrawn = false;
        return drawn;
    }

private:
    void UpdateDerived();
    // The three turbulence channels (0..1) at the position.
    const float* NoiseSample(const TVec3& position);

    float m_fVelocity = 0.0f;     // mean speed, m/s
    float m_fHeading = 0.0f;      // "from", relative to the model start heading, deg
    float m_fPitch = 0.0f;        // deg, positive: air moving up
    float m_fGust = 0.0f;         // %, 0..100
    float m_fAzimuth = 0.0f;      // last sample's "to" heading, deg
    float m_fElevation = 0.0f;    // last sample's pitch, deg
    float m_fSpeed = 0.0f;        // last sample's speed, m/s
    TVec3 m_MeanVector;           // m/s
    TVec3 m_LastWind;             // m/s
    float m_fToHeading = 0.0f;    // where the air goes, absolute, deg
    int m_nPresetMatch = 0;
    float m_fRepeatCellSize = 30.0f;  // m, one tile of the turbulence table
    float m_fGustFactor = 0.0f;
    CNoiseGrid m_Turbulence;      // 10 x 10 cells, 3 channels, 0..1
    TVec3 m_TurbulenceOffset;     // m
    float m_fGustSpeed = 0.0f;    // m/s, drift of the table
    float m_fVelocitySpread = 0.0f;   // m/s
    float m_fHeadingSpread = 0.0f;    // deg
    float m_fPitchSpread = 0.0f;      // deg
    CThermal m_Thermal;
    CMatrix3 m_WindsockMatrix;
    TVec3 m_WindsockPosition;     // foot of the post
    CMatrix3 m_PostMatrix;
    CSceneObject* m_pWindsock = nullptr;  // owned by the scene
    CSceneObject* m_pWindPost = nullptr;  // owned by the scene
    CValueTracker m_DroopTracker;  // deg
    CValueTracker m_TurnTracker;   // deg
    CShadow* m_pShadow = nullptr;  // owned
    CTableData* m_pProfilePlot = nullptr;  // owned; made on the first debug drawing
    float m_fPlotRadius = -1.0f;    // m, the radius the plot was sampled for
    float m_fPlotStrength = -1.0f;  // m/s, the strength the plot was sampled for
    bool m_bTurbulenceDebugDrawn = false;
};

extern CWind* g_pWind;
