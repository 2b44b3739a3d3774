// Wind.cpp - mean wind, turbulence table, thermal column and windsock: see Wind.h.
#include "scenario/Wind.h"

#include <cmath>

#include "core/FrameClock.h"
#include "core/Random.h"
#include "core/Str.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/RigidBody.h"
#include "graphics/GR_Colors.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Draw3D.h"
#include "graphics/GR_Plot.h"
#include "graphics/GR_Shadow.h"
#include "graphics/SG_Scene.h"
#include "graphics/SG_SceneObject.h"
#include "parts/T_ModelInfo.h"
#include "scenario/SCN_Scenario.h"

// Gives the wind at a point as a set mean wind, varied by a repeating noise table, plus the lift
// of a thermal column when that is active. Changing the settings recomputes the gust spreads,
// which GetWindAt then scales by the noise sample. Each such query overwrites the stored azimuth,
// elevation, speed and last wind, so they belong to whichever point was asked last. The windsock
// update queries its own position, poses the sock from those members, and is also what moves the
// noise pattern along: without it the gusts stand still in space.
CWind* g_pWind = nullptr;

namespace
{
// 40 km/h: above it the gusts stop growing with the wind.
constexpr float STRONG_WIND_MPS = 11.111111640930176f;
// 35 km/h fills the windsock completely.
constexpr float SOCK_FULL_MPS = 9.722222328186035f;
// 3 km/h: below it the air counts as calm for the crosswind warning.
constexpr float WINDY_MPS = 0.8333333730697632f;
// 2 km/h added to the mean wind so the turbulence drifts even in calm air.
constexpr float DRIFT_EXTRA_MPS = 0.5555555820465088f;
constexpr float DEG = 0.01745329238474369f;
constexpr float TURBULENCE_CELLS = 10;
// The turbulence debug pictures: 100 x 100 samples 0.2 m apart, centred on the model, three
// pictures 110 pixels apart round x = 860, 50 pixels from the top.
constexpr int TURBULENCE_DEBUG_SAMPLES = 100;
constexpr float TURBULENCE_DEBUG_STEP_M = 0.2f;
constexpr int TURBULENCE_DEBUG_X = 860, TURBULENCE_DEBUG_Y = 50, TURBULENCE_DEBUG_GAP = 110;
// The thermal's lift profile: 501 samples from the axis to twice the radius.
constexpr int PROFILE_PLOT_SAMPLES = 501;

// Wind headings are set relative to the model's start direction; this is the offset that turns
// them into world headings. Without a scenario it is 0.
float StartHeadingDeg() { return g_pScenario ? g_pScenario->GetModelStartOrientation().x : 0.0f; }

// From `calm` at 0 m/s straight down to `strong` at 40 km/h, constant beyond.
float ByWindSpeed(float v, float calm, float strong)
{
    if (v > STRONG_WIND_MPS)
        return strong;
    if (v < 0.0f)
        return calm;
    // Half of 40 km/h lands midway: calm 0.8 and strong 0.35 give 0.575.
    return calm - v / STRONG_WIND_MPS * (calm - strong);
}

// Model-info flight types that are rotorcraft: they take off into any wind.
bool IsRotorcraftType(int type) { return type == 7 || type == 8 || type == 9; }
}

// Columns in the order of Set: speed in m/s, heading and pitch in degrees, gust in percent. Rows 0
// and 1 are both calm because index 0 doubles as the answer for no match in UpdateDerived.
const float CWind::s_Presets[PRESET_COUNT][4] = {
    {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 5}, {5, 0, 0, 30}, {8, 0, 0, 60}, {5, 20, 0, 30},
};

// ---------------------------------------------------------------- thermal

void CThermal::Margins(float R, float* m1, float* m2)
{
    // The margins are the widths beyond the radius to the strongest sink and to still air. The
    // fixed ends agree with the ramp between them, so there is no jump at 50 or 500 m; a radius of
    // 275 m gives 10 and 45 m.
    if (R < 50.0f)
        *m1 = 5.0f, *m2 = 15.0f;
    else if (R > 500.0f)
        *m1 = 15.0f, *m2 = 75.0f;
    else
    {
        const float t = (R - 50.0f) / 450.0f;
        *m1 = 5.0f + t * 10.0f;
        *m2 = 15.0f + t * 60.0f;
    }
}

// The way to change the radius: the two outer radii and the centre all follow from it, and a
// radius written alone would leave them behind.
void CThermal::SetRadius(float radius_m)
{
    float m1 = 0, m2 = 0;
    Margins(radius_m, &m1, &m2);
    m_fRadius = radius_m;
    m_fRadius1 = radius_m + m1;
    m_fRadius2 = radius_m + m2;
    Place();
}

void CThermal::Place()
{
    if (!g_pScenario)
        return;
    float m1 = 0, m2 = 0;
    Margins(m_fRadius, &m1, &m2);
    const float psi = g_pScenario->GetRunwayHeading() * DEG;
    // The outermost edge of the sinking ring stays 5 m from the runway position. A radius of 50 m
    // has a margin of 15 m, so the centre is 70 m away.
    const float d = m_fRadius + m2 + 5.0f;
    const TVec3& runway = g_pScenario->GetRunwayPosition();
    // This points to the right of the runway: heading 0 (north) puts the thermal east, heading 90
    // puts it south.
    m_Position.Set(runway.x + d * std::cos(-psi), runway.y + d * std::sin(-psi), runway.z);
}

// Returns a factor on the thermal's strength, not a speed. The radii must rise from R to R1 to R2
// for the search to find the right segment. With R = 100 m, a point at 80 m lies 20/35 of the way
// from 60 to 95 m and gets about 0.77.
float CThermal::Profile(float r, float R, float R1, float R2)
{
    // Piecewise linear through (0, 1.05) (0.6R, 1) (0.95R, 0.6) (R, 0) (R1, -0.15) (R2, 0).
    const float xs[6] = {0.0f, 0.6f * R, 0.95f * R, R, R1, R2};
    const float ys[6] = {1.05f, 1.0f, 0.6f, 0.0f, -0.15f, 0.0f};
    if (r <= 0.0f)
        return ys[0];
    for (int i = 1; i < 6; i++)
    {
        if (r < xs[i])
        {
            const float span = xs[i] - xs[i - 1];
            // A zero span (R = 0) is a step: take the far end.
            return span > 0.0f ? ys[i - 1] + (r - xs[i - 1]) / span * (ys[i] - ys[i - 1]) : ys[i];
        }
    }
    // Beyond the outer radius the air is still.
    return 0.0f;
}

// Writes only z and leaves x and y of the result alone. Height plays no part, so the column has
// neither floor nor top. The last distance is kept for the cursor in the profile plot.
void CThermal::GetLift(TVec3* pOut, const TVec3& position)
{
    if (!m_bActive)
    {
        pOut->z = 0.0f;
        m_fLastVerticalSpeed = 0.0f;
        m_fLastDistance = 0.0f;
        return;
    }
    const float dx = position.x - m_Position.x, dy = position.y - m_Position.y;
    const float r = std::sqrt(dx * dx + dy * dy);
    const float w = Profile(r, m_fRadius, m_fRadius1, m_fRadius2) * m_fStrength;
    pOut->z = w;
    m_fLastVerticalSpeed = w;
    m_fLastDistance = r;
}

// ---------------------------------------------------------------- wind

CWind::CWind()
{
    for (CValueTracker* t : {&m_DroopTracker, &m_TurnTracker})
    {
        t->TrackMode = TRACK_MODE_EXP;
        t->Exp = 0.1f;
        t->Exp_EndIfDiffSmaller = 0.01f;
        t->LastExpStep = 0.01f;
    }
    m_pShadow = new CShadow();
    // The table is filled once; only its offset moves afterwards.
    if (m_Turbulence.Alloc(TURBULENCE_CELLS, TURBULENCE_CELLS, 3))
    {
        // Order matters: smoothing draws the values together, so each channel is normalised last.
        // GetWindAt takes samples as 0 to 1, with 0.5 meaning no deviation.
        m_Turbulence.FillRandom();
        for (int i = 0; i < 4; i++)
            m_Turbulence.Smooth(1, 1.0f, 0.75f, 0.5f);
        for (int c = 0; c < 3; c++)
            m_Turbulence.NormaliseChannel(c);
    }
    // Fills in the outer radii for the default radius. Without a scenario the thermal is not
    // placed yet; InitThermal does that later.
    m_Thermal.SetRadius(m_Thermal.m_fRadius);
    UpdateDerived();
}

CWind::~CWind()
{
    // Must come before the shadow is deleted, since unloading detaches it.
    UnloadWindsock();
    delete m_pShadow;
    delete m_pProfilePlot;
}

void CWind::UpdateDerived()
{
    const float g = m_fGust / 100.0f;
    // The setting says where the wind comes from, while this is where it blows to. With a start
    // heading of 90 and a setting of 0 it is 270: straight onto the nose of the model at its
    // start.
    m_fToHeading = WrapDeg180Value(StartHeadingDeg() + m_fHeading + 180.0f);
    const float e = ByWindSpeed(m_fVelocity, 0.8f, 0.35f);
    // Light winds get a larger share of gusts.
    m_fGustFactor = g >= 0.0f ? ApplyExpo(g, e) : 0.0f;
    const float f = ByWindSpeed(m_fVelocity, 0.9f, 0.4f);
    // The spread is a share of the wind, 90 percent in calm falling to 40 at 40 km/h. At 5 m/s the
    // share is 0.675 and the spread 3.375 m/s.
    m_fVelocitySpread = m_fVelocity * f;
    // From 5 to 22.5 degrees as the gust factor goes from 0 to 1, so a factor of 0.5 gives 13.75.
    m_fHeadingSpread = m_fGustFactor > 1.0f ? 22.5f : (m_fGustFactor < 0.0f ? 5.0f : 5.0f + m_fGustFactor * 17.5f);
    m_fPitchSpread = m_fGustFactor > 1.0f ? 3.0f : (m_fGustFactor < 0.0f ? 1.0f : 1.0f + m_fGustFactor * 2.0f);
    // NoiseSample works out the same size again; the two formulas have to agree.
    m_fRepeatCellSize = m_fGustFactor * 10.0f + 30.0f;
    m_nPresetMatch = 0;
    for (int n = 1; n < PRESET_COUNT; n++)
    {
        const float* p = s_Presets[n];
        // Exact comparison works because SetPreset passes the table's values through unchanged.
        // The search starts at 1, so calm is reported as preset 1 and 0 means the settings match
        // no preset.
        if (p[0] == m_fVelocity && p[1] == m_fHeading && p[2] == m_fPitch && p[3] == m_fGust)
        {
            m_nPresetMatch = n;
            break;
        }
    }
}

void CWind::SetPreset(int n)
{
    // An index outside the table leaves the present wind as it is.
    if (n < 0 || n >= PRESET_COUNT)
        return;
    Set(s_Presets[n][0], s_Presets[n][1], s_Presets[n][2], s_Presets[n][3]);
}

void CWind::Set(float velocity_mps, float heading_deg, float pitch_deg, float gust_percent)
{
    m_fVelocity = velocity_mps;
    m_fHeading = heading_deg;
    m_fPitch = pitch_deg;
    m_fGust = gust_percent;
    UpdateDerived();
}

// The vector points the way the air moves. For (3, 4, 0) the azimuth is 36.87 degrees and the
// speed 5 m/s. The gust setting is kept, and a zero vector gives calm air with azimuth 0.
void CWind::SetFromVector(const TVec3& v)
{
    m_fAzimuth = std::atan2(v.x, v.y) * RAD_TO_DEG;
    m_fToHeading = m_fAzimuth;
    m_fElevation = std::atan2(v.z, std::sqrt(v.x * v.x + v.y * v.y)) * RAD_TO_DEG;
    m_fPitch = m_fElevation;
    m_fSpeed = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    m_fVelocity = m_fSpeed;
    // The inverse of the sum in UpdateDerived, which rebuilds m_fToHeading from this value; a
    // change to one needs the same change in the other.
    m_fHeading = WrapDeg180Value(m_fAzimuth - StartHeadingDeg() - 180.0f);
    UpdateDerived();
}

// The steady wind alone, without gusts or thermal. The pointer leads to a member that the next
// call overwrites.
const TVec3* CWind::UpdateMeanVector()
{
    const float t = m_fToHeading * DEG, p = m_fPitch * DEG;
    m_MeanVector.Set(m_fVelocity * std::sin(t) * std::cos(p), m_fVelocity * std::cos(t) * std::cos(p),
                     m_fVelocity * std::sin(p));
    return &m_MeanVector;
}

// Only x and y count, so turbulence is the same at every height. The three values returned vary
// pitch, heading and speed, in that order.
const float* CWind::NoiseSample(const TVec3& position)
{
    const float L = m_fGustFactor * 10.0f + 30.0f;
    m_fRepeatCellSize = L;
    // The table spans one cell of L metres and then repeats: with no offset and L = 30, x = 45
    // gives 1.5 and samples at 0.5.
    const float u = (m_TurbulenceOffset.x + position.x) / L;
    const float v = (m_TurbulenceOffset.y + position.y) / L;
    // West and south of the origin the pattern is mirrored, so it stays continuous there.
    return m_Turbulence.Sample(std::fabs(u - std::trunc(u)), std::fabs(v - std::trunc(v)));
}

TVec3* CWind::GetWindAt(TVec3* pOut, const TVec3& position)
{
    const float* s = NoiseSample(position);
    m_fAzimuth = m_fToHeading + (2.0f * s[1] - 1.0f) * m_fGustFactor * m_fHeadingSpread;
    m_fElevation = m_fPitch + (2.0f * s[0] - 1.0f) * m_fGustFactor * m_fPitchSpread;
    // The sample becomes -1 to 1, and the gust factor works twice, here and within the heading and
    // pitch spreads. At 5 m/s with a factor of 0.5, a sample of 1 gives 5 + 0.5 * 3.375, about 6.7
    // m/s. In calm the speed spread is 0, so no gusts arise.
    m_fSpeed = m_fVelocity + (2.0f * s[2] - 1.0f) * m_fGustFactor * m_fVelocitySpread;
    const float a = m_fAzimuth * DEG, e = m_fElevation * DEG;
    const float ce = std::cos(e);
    m_LastWind.Set(m_fSpeed * std::sin(a) * ce, m_fSpeed * std::cos(a) * ce, m_fSpeed * std::sin(e));
    if (m_Thermal.m_bActive)
    {
        TVec3 lift;
        m_Thermal.GetLift(&lift, position);
        // Lift goes into the vector only; m_fSpeed and m_fElevation still describe the wind
        // without the thermal.
        m_LastWind.z += lift.z;
    }
    // A null pOut is allowed: the result is then found in m_LastWind, and null is returned.
    if (pOut)
        *pOut = m_LastWind;
    return pOut;
}

// ---------------------------------------------------------------- windsock

void CWind::LoadWindsock()
{
    if (!g_pScene)
        return;
    // Takes away an earlier pair first, so loading again does not leave two windsocks in the
    // scene.
    UnloadWindsock();
    m_pWindsock = g_pScene->CreateSceneObject(SCENE_GROUP_DEFAULT, "Windsock.ive", SCENE_KIND_CODE, 1, false, false);
    m_pWindPost = g_pScene->CreateSceneObject(SCENE_GROUP_DEFAULT, "Wind_Post.ive", SCENE_KIND_CODE, 1, false, false);
    // The objects are modelled ten times their size; their normals shrink with them, or the
    // scaled-down transform would make them ten times too bright.
    m_pWindsock->SetScale(0.1f, true, true);
    m_pWindPost->SetScale(0.1f, true, true);
    // The sock swings by a fraction of a millimetre a frame in light wind; what collides with
    // it (the model, thrown things) cannot tell where it is to within a millimetre.
    m_pWindsock->SetCollisionSlack(0.001f);
    m_pWindPost->SetCollisionSlack(0.001f);
    m_pShadow->Init("Sh-Windsock.tga", g_pScene);
}

void CWind::UnloadWindsock()
{
    if (!g_pScene)
        return;
    if (m_pWindsock)
        g_pScene->RemoveSceneObject(m_pWindsock);
    if (m_pWindPost)
        g_pScene->RemoveSceneObject(m_pWindPost);
    m_pShadow->Detach();
}

void CWind::SetWindsockPos(const TVec3& position)
{
    m_WindsockPosition = position;
    // Reads the scenario's start heading afresh, so a changed start orientation takes effect here.
    UpdateDerived();
}

void CWind::UpdateWindsock(float dt)
{
    // A negative dt asks for the program's scaled frame time; 0 is a real step in which nothing
    // drifts.
    if (dt < 0.0f)
        dt = g_ScaledFrameTime;
    TVec3 w;
    // Has to run first: the droop and turn targets below read the speed and azimuth it leaves in
    // the members.
    GetWindAt(&w, m_WindsockPosition);
    float a = m_fSpeed / SOCK_FULL_MPS;
    ClampInPlace(&a, 0.0f, 1.0f);
    // The target runs from -90 degrees, hanging straight down in calm, up to 0, level at 35 km/h
    // and above.
    m_DroopTracker.TargetValue = ApplyExpo(a, 0.5f) * 90.0f - 90.0f;
    m_DroopTracker.Step(dt);
    m_TurnTracker.SetTargetAngleDeg(m_fAzimuth);
    m_TurnTracker.Step(dt);

    const float turn = m_TurnTracker.CurrentValue * DEG, droop = m_DroopTracker.CurrentValue * DEG;
    m_WindsockMatrix.SetEuler(0, turn, droop, 0.0f);
    // The post follows the turn but not the droop, so it stays upright.
    m_PostMatrix.SetEuler(0, turn, 0.0f, 0.0f);
    if (m_pWindsock && m_pWindPost)
    {
        // The sock hangs 2 m above the windsock's position and 0.1 m out along the post's own
        // second axis, so its fastening turns with the post.
        TVec3 sockAt = m_WindsockPosition + TVec3{0.0f, 0.0f, 2.0f} + 0.1f * m_PostMatrix.GetColumn(1);
        m_pWindsock->SetPositionRotation(sockAt, m_WindsockMatrix, false);
        m_pWindPost->SetPositionRotation(m_WindsockPosition, m_PostMatrix, false);
        m_pShadow->SetIntensity(0.5f);
        TVec3 up;
        up.Set(0.0f, 0.0f, 1.0f);
        m_pShadow->Place(m_WindsockPosition, up, turn, (m_DroopTracker.CurrentValue + 10.0f) * DEG, 0.0f, 2.5f, 0.0f,
                         0.0f);
    }

    // The pattern moves downwind at the gust speed with a small random walk.
    m_fGustSpeed = (m_fGustFactor * 0.7f + 0.3f) * (m_fVelocity + DRIFT_EXTRA_MPS);
    const float t = m_fToHeading * DEG;
    // Subtracted because NoiseSample adds the offset to the position: a lower offset makes the
    // same piece of pattern appear further downwind.
    m_TurbulenceOffset.x -= m_fGustSpeed * dt * std::sin(t);
    m_TurbulenceOffset.y -= m_fGustSpeed * dt * std::cos(t);
    m_TurbulenceOffset.x += dt * RandomGenerator().NextUnit();
    m_TurbulenceOffset.y += dt * RandomGenerator().NextUnit();
}

// ---------------------------------------------------------------- thermal set-up, checks

void CWind::InitThermal()
{
    // A scenario that has a thermal gets it rising from the start; the thermal view can still
    // switch it off.
    m_Thermal.m_bActive = g_pScenario && g_pScenario->IsThermalAvailable();
    // The thermal may not have been placed when the wind was built, as Place does nothing without
    // a scenario.
    m_Thermal.Place();
}

void CWind::CheckCrosswind(bool* pWindy, bool* pCrosswind) const
{
    *pWindy = false;
    *pCrosswind = false;
    const CEngineDynamic* model = g_pEngineDynamic;
    // Both answers are already false here, so every early return reports neither wind nor
    // crosswind.
    if (!model || !model->GetRigidBody())
        return;
    if (model->m_pModelInfoSet && IsRotorcraftType(model->m_pModelInfoSet->m_nFlightType1))
        return;
    *pWindy = m_fVelocity > WINDY_MPS;
    if (!*pWindy)
        return;
    float heading = 0, pitch = 0, roll = 0;
    model->GetRigidBody()->m_Orientation.GetEuler(0, heading, pitch, roll);
    // The difference between the model's heading and where the wind comes from. Heading 90 with
    // wind blowing towards 180 gives 90 - 360 = -270, wrapped to 90, which counts as crosswind. A
    // tailwind gives 180 and counts as well; only wind within 45 degrees of the nose does not.
    const float off = WrapDeg180Value(heading * RAD_TO_DEG - (m_fToHeading + 180.0f));
    *pCrosswind = std::fabs(off) >= 45.0f && model->m_fHeightAboveTerrain < 10.0f;
}

void CWind::RenderThermal() const
{
    const CThermal& t = m_Thermal;
    const CRigidBody* body = g_pEngineDynamic ? g_pEngineDynamic->GetRigidBody() : nullptr;
    if (!t.m_bActive || !t.m_bMarkerShown || !body)
        return;
    auto colour = [](int stdColour, uint8_t alpha) {
        g_GRColor = g_StdColors[stdColour];
        g_GRColor.a = alpha;
    };
    const TVec3 M = body->m_Position;
    // The centre is taken at the model's height, so all lines and circles lie in one level plane
    // through the model.
    const TVec3 C{t.m_Position.x, t.m_Position.y, M.z};
    const float R = t.m_fRadius;
    TVec3 toModel{M.x - C.x, M.y - C.y, 0.0f};
    const float r = std::sqrt(Vec3Dot(toModel, toModel));
    // On the axis the direction to the edge is any; east is as good as another.
    toModel = r > 0.001f ? toModel * (1.0f / r) : TVec3{1.0f, 0.0f, 0.0f};
    // The point of the edge on the ray from the centre through the model, hence the nearest edge
    // point whether the model is inside or outside.
    const TVec3 B = C + toModel * R;
    const bool inside = r < R;
    if (inside)
    {
        colour(COL_RED, 255);
        GR_DrawLine3D(B, M);
        colour(COL_GREEN, 255);
        GR_DrawLine3D(M, C);
        const TVec3 drift{body->m_Velocity.x, body->m_Velocity.y, 0.0f};
        colour(COL_YELLOW, 255);
        // The yellow line shows the horizontal way the model covers in one second.
        GR_DrawLine3D(M, M + drift);
    }
    else
    {
        colour(COL_GREEN, 255);
        GR_DrawLine3D(M, B);
        colour(COL_WHITE, 255);
        GR_DrawLine3D(B, C);
    }
    colour(inside ? COL_GREEN : COL_RED, 100);
    GR_DrawCircle3DSegments(C, R, 64);
    GR_DrawCircle3DSegments(C, 0.5f, 64);
    g_GRColor.a = 20;
    // Faint rings every 50 m. Stopping 1 m short of the radius keeps a ring from falling on the
    // edge circle: 200 m gets rings at 50, 100 and 150.
    for (float ring = 50.0f; ring < R - 1.0f; ring += 50.0f)
        GR_DrawCircle3DSegments(C, ring, 64);
}

void CWind::RenderTurbulenceDebug()
{
    m_bTurbulenceDebugDrawn = true;
    const CRigidBody* body = g_pEngineDynamic ? g_pEngineDynamic->GetRigidBody() : nullptr;
    if (body)
    {
        GR_Begin2DUntextured();
        // 50 samples of 0.2 m, so each picture covers 20 m with the model in the middle.
        const float half = TURBULENCE_DEBUG_SAMPLES / 2 * TURBULENCE_DEBUG_STEP_M;
        for (int j = 0; j < TURBULENCE_DEBUG_SAMPLES; j++)
            for (int i = 0; i < TURBULENCE_DEBUG_SAMPLES; i++)
            {
                const TVec3 at{body->m_Position.x - half + i * TURBULENCE_DEBUG_STEP_M,
                               body->m_Position.y - half + j * TURBULENCE_DEBUG_STEP_M, body->m_Position.z};
                // Shows the raw noise, before gust factor and spreads are applied.
                const float* sample = NoiseSample(at);
                for (int c = 0; c < 3; c++)
                {
                    const int ramp = static_cast<int>(sample[c] * 255.0f);
                    // The index is clamped to the 256 entries of the ramp, so a sample outside 0
                    // to 1 cannot read past it.
                    g_GRColor = g_GRColorRamp[ramp < 0 ? 0 : (ramp > 255 ? 255 : ramp)];
                    GR_DrawPoint(TURBULENCE_DEBUG_X + (c - 1) * TURBULENCE_DEBUG_GAP + i, TURBULENCE_DEBUG_Y + j);
                }
            }
    }
    CThermal& t = m_Thermal;
    if (!m_pProfilePlot)
        m_pProfilePlot = new CTableData;
    // The table is rebuilt only when radius or strength differ from those last plotted, which are
    // stored at the end of the block.
    if (t.m_fRadius != m_fPlotRadius || t.m_fStrength != m_fPlotStrength)
    {
        m_pProfilePlot->Clear(PROFILE_PLOT_SAMPLES);
        for (int k = 0; k < PROFILE_PLOT_SAMPLES; k++)
        {
            const float r = 2.0f * t.m_fRadius * k / (PROFILE_PLOT_SAMPLES - 1);
            const float lift = CThermal::Profile(r, t.m_fRadius, t.m_fRadius1, t.m_fRadius2) * t.m_fStrength;
            m_pProfilePlot->AddRow(r, &lift, 1);
        }
        m_pProfilePlot->m_Name = "Thermal lift over distance (m)";
        m_pProfilePlot->m_ColumnNames[0] = "m/s";
        m_pProfilePlot->m_ColumnColors[0] = g_StdColors[COL_YELLOW];
        // The axes along the box's left and bottom edges, their labels outside it.
        m_pProfilePlot->m_nXAxisPlacement = 2;
        m_pProfilePlot->m_nYAxisPlacement = 0;
        m_fPlotRadius = t.m_fRadius;
        m_fPlotStrength = t.m_fStrength;
    }
    const TGRRect rect{100, 100, 500, 150};
    const CTableData& plot = *m_pProfilePlot;
    // Ticks every half radius and every half of the strength: a few labels that do not touch.
    GR_PlotTableRange(*m_pProfilePlot, rect, plot.m_fXMin, plot.m_fXMax, plot.m_fValueMin, plot.m_fValueMax,
                      0.5f * t.m_fRadius, 0.5f * t.m_fStrength);
    // The cursor stands at the distance from the latest GetLift call, whichever position that was
    // for; with the thermal off it is 0.
    GR_PlotTableCursor(*m_pProfilePlot, t.m_fLastDistance, rect);
}

void CWind::DebugText(CStr& out) const
{
    out.Append("WIND\n");
    out.AppendFormat("Set Vel       %.2f +- %.2f\n", m_fVelocity, m_fVelocitySpread);
    out.AppendFormat("Set Heading   %.2f +- %.2f%c\n", m_fToHeading, m_fHeadingSpread, 127);
    out.AppendFormat("Set Pitch     %.2f +- %.2f%c\n", m_fPitch, m_fPitchSpread, 127);
    out.AppendFormat("Set GustRate  %.0f%% / %.2f\n", m_fGust, m_fGustFactor);
    out.Append("\n\n");
    // From here on the values come from the latest GetWindAt query, not from the settings.
    out.AppendFormat("Azimuth        %.2f%c\n", m_fAzimuth, 127);
    out.AppendFormat("Elevation      %.2f%c\n", m_fElevation, 127);
    out.AppendFormat("Vel            %.2f  (%.2f %.2f %.2f)\n", m_fSpeed, m_LastWind.x, m_LastWind.y, m_LastWind.z);
    out.AppendFormat("RepeatCellSize %.1f\n", m_fRepeatCellSize);
    // Converted from m/s to km/h, while the speeds above are printed in m/s.
    out.AppendFormat("Gust Vel       %.2f kmh\n", m_fGustSpeed * 3.6f);
}
