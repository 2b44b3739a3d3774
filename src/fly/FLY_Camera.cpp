// FLY_Camera.cpp - the camera object: construction, mode switch, the frame order, the target
// and ground tracking shared by the modes, the framing rule, the side step after a reset,
// events, markers and the debug text. The controllers live in FLY_CameraModes.cpp, the pages
// in FLY_CameraShips.cpp, path playback in FLY_CameraPath.cpp.
#include "fly/FLY_Camera.h"

#include <cmath>
#include <cstdio>

#include "core/FrameClock.h"
#include "core/Random.h"
#include "core/Str.h"
#include "core/TimeStatistic.h"
#include "dynamics/COL_CollisionDB.h"
#include "dynamics/COL_QueryJobs.h"
#include "dynamics/COL_SceneCollision.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/RigidBody.h"
#include "fly/FLY_CameraShips.h"
#include "fly/FLY_Modes.h"
#include "graphics/GR_Colors.h"
#include "graphics/GR_Cursor.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Draw3D.h"
#include "graphics/GR_ViewPort.h"
#include "graphics/SG_Scene.h"
#include "graphics/SG_SceneObject.h"
#include "input/J2_Input.h"
#include "input/J2_KeyEvent.h"
#include "parts/T_ModelInfo.h"
#include "scenario/SCN_Scenario.h"

// The main and the close-up camera. A camera that is destroyed clears whichever of these points to
// it, so code using them has to allow for null.
CCamera* g_pCameraMain = nullptr;
CCamera* g_pCameraCloseUp = nullptr;

namespace
{
// Initial and default field of view of every mode that does not compute its own, degrees.
constexpr float DEFAULT_VFOV_DEG = 35.0f;
// A ground elevation change below the model smaller than this is noise, not a new transition.
constexpr float GROUND_TRANSITION_MIN_M = 0.1f;
// Follow placement: how far behind the model the camera starts.
constexpr float PLACE_BEHIND_DISTANCE_M = 40.0f;
// The framing rule samples its inputs at +-5 degrees around the measured pitches.
constexpr float FRAMING_PITCH_SPREAD_RAD = 5.0f * DEG_TO_RAD;

// Eases 0..1 with a level start and end: 0, 0.5 and 1 map to themselves, 0.25 gives 0.156. The
// input is not clamped, so it must lie in 0..1.
float Smooth01(float d) { return d * d * (3.0f - 2.0f * d); }

TVec3 V3(float x, float y, float z)
{
    TVec3 v;
    v.Set(x, y, z);
    return v;
}

float HorizontalLength(const TVec3& v) { return std::sqrt(v.x * v.x + v.y * v.y); }
}   // namespace

// ---------------------------------------------------------------------------------------------
// Free functions

float CameraZoomCurve(float norm)
{
    // Turns a zoom control position into a field of view in degrees, held to 1..100 whatever
    // ApplyExpo returns.
    float v = 1.0f + 99.0f * ApplyExpo(norm, -0.5f);
    ClampInPlace(&v, 1.0f, 100.0f);
    return v;
}

// Inverts CameraZoomCurve by halving the interval, which needs the curve to rise with its input.
// Twenty halvings leave an error of about one millionth. Angles under 1 degree end next to 0 and
// angles over 100 next to 1.
float ZoomNormFromFov(float degrees)
{
    float lo = 0.0f, hi = 1.0f;
    for (int i = 0; i < 20; ++i)
    {
        const float mid = 0.5f * (lo + hi);
        if (CameraZoomCurve(mid) < degrees)
            lo = mid;
        else
            hi = mid;
    }
    return 0.5f * (lo + hi);
}

// The field of view in which a model of this radius fills the wanted share of the picture. Radius
// 1 m at 50 m is seen under 2 * 1.146 = 2.29 degrees; for a share of 10 percent the view is ten
// times that, 22.9 degrees.
float CameraZoomAutoVfov(float size, float distance, float sharePercent)
{
    // The formula alone reaches 180 degrees and beyond for a model nearer than its own size,
    // which no perspective projection can draw: the picture is held at a wide 120 degrees.
    constexpr float MAX_VFOV_DEG = 120.0f;
    // Also keeps the division below from a zero share.
    if (sharePercent <= 0.0f)
        return MAX_VFOV_DEG;
    const float a = std::atan2(size, distance);
    const float v = (100.0f / sharePercent) * 2.0f * a * RAD_TO_DEG;
    return MinF(v, MAX_VFOV_DEG);
}

// Gives the share of the remaining distance the camera turns in one step for a target at (sx, sy),
// measured from the picture centre, with 1 at the edge and sy positive upwards. Sideways the quiet
// zone reaches half way to the edge.
float CameraDeadZoneBlend(float sx, float sy)
{
    // The model may sit higher than low in the picture before the camera turns after it:
    // from one eighth of the height below the centre to three eighths above it.
    const float shaped = std::fabs(InterpolatePiecewise4(sy, -0.5f, 0.0f, 0.5f, 1.0f, -1.0f, 0.0f, 0.0f, 1.0f));
    // The larger of the two offsets decides. At sx = 0, sy = -0.375 gives 0.75 and so a share of
    // 0.01, while sy = 0.375 gives 0 and no turn.
    const float b = MaxF(std::fabs(sx), shaped);
    if (b <= 0.5f)
        return 0.0f;
    if (b >= 0.9f)
        return 0.1f;
    return InterpolateThreePoints(b, 0.5f, 0.75f, 0.9f, 0.0f, 0.01f, 0.1f);
}

// Chooses the camera pitch from the pitch to the model a, the pitch to the ground below it b, the
// vertical field of view c and the angular radius of the model d. f = 0 aims at the model, f
// towards 1 aims lower to bring in the ground, f towards -1 aims above the model. The angles share
// one unit; AimAtTarget passes radians.
float CameraFramingPitch(float a, float b, float c, float d, float f)
{
    // A margin of 5 percent of the picture height between the model and the edge.
    const float m = 0.05f * c;
    if (f < 0.0f)
    {
        // The pitch that puts the model just inside the lower edge. With a = 10, c = 20 and d = 1
        // degrees it is 10 + 10 - 1 - 1 = 18, so the picture spans 8 to 28 and the model 9 to 11.
        // f = -1 uses it in full.
        const float h = a + 0.5f * c - d - m;
        return h + (f + 1.0f) * (a - h);
    }
    // The lowest pitch that still keeps the model inside the upper edge; it wins over the wish to
    // show the ground. With a = 10, b = -10, c = 20, d = 1 degrees and f = 0.5, g would be 0 but
    // top is 2, so the result is 2.
    const float top = MinF(a, a - 0.5f * c + d + m);
    const float g = a * (1.0f - f) + f * b;
    if (top > g)
        return top;
    return MinF(a, g);
}

// ---------------------------------------------------------------------------------------------
// Construction

CCamera::CCamera(int kind) : viewKind(kind)
{
    pageAlpha.TrackMode = TRACK_MODE_VELOCITY;
    pageAlpha.VelocityInc = 4.0f;
    pageAlpha.VelocityDec = 4.0f;
    pageAlpha.CurrentValue = 0.35f;
    pageAlpha.TargetValue = 0.35f;

    // Starts at 0.5, half way between aiming at the model and at the ground, and is eased by
    // AimAtTarget. SetLerpModelShadow uses the same value as its default.
    framingBlend.TrackMode = TRACK_MODE_EXP;
    framingBlend.Exp = 0.008f;
    framingBlend.Exp_EndIfDiffSmaller = 0.0008f;
    framingBlend.CurrentValue = 0.5f;
    framingBlend.TargetValue = 0.5f;

    groundTimer.Reset(true);
    ResetAllModes();
    // ResetAllModes leaves out the landing zoom, so it is reset on its own here.
    ResetZoomLand();
    SetFov(DEFAULT_VFOV_DEG);
    vfov = DEFAULT_VFOV_DEG;
}

CCamera::~CCamera()
{
    // The markers belong to the scene and are handed back to it; the pages are owned and deleted.
    // The viewport is not deleted.
    RemoveSceneObjects();
    delete m_pShips;
    if (g_pCameraMain == this)
        g_pCameraMain = nullptr;
    if (g_pCameraCloseUp == this)
        g_pCameraCloseUp = nullptr;
}

void CCamera::Init()
{
    // Calling it again keeps the pages that exist.
    if (!m_pShips)
        m_pShips = new CCameraShips(this);
}

void CCamera::SetViewPort(CViewPort* pViewPort)
{
    // The pages are laid out again here and in SetViewRect, so that they follow a change of
    // either.
    m_pViewPort = pViewPort;
    LayoutShipPages();
}

void CCamera::SetViewKind(int kind)
{
    // The kind also selects which collision job the ground test in UpdateGroundUnderCamera is
    // booked under.
    viewKind = kind;
    ResetFollow();
}

void CCamera::SetViewRect(int x, int y, int width, int height)
{
    viewRect[0] = x;
    viewRect[1] = y;
    viewRect[2] = width;
    viewRect[3] = height;
    LayoutShipPages();
}

// ---------------------------------------------------------------------------------------------
// Modes

void CCamera::SetMode(unsigned m)
{
    if ((int)m != mode)
    {
        ReleaseGraphics();
        // The modes numbered up to ZOOM_LAND leave their position for later, so the order of the
        // mode constants matters here. It has to be saved before SetPos overwrites it.
        if (mode <= ZOOM_LAND)
            savedPosition = position;
        // Returns to the saved place, for example from following the model back to where the
        // camera stood. Free mode starts from the current position instead.
        if (m != MODE_FREE)
            SetPos(savedPosition);
        if (g_pInput)
            g_pInput->ReleaseMouseHold();
        SetCursorShape(CURSOR_INVISIBLE_WHILE_CAMERA_DRAG, false);
    }
    // Numbers beyond the last mode fall back to the manual zoom.
    if (m > MODE_RELATIVE)
        m = ZOOM_MANUAL;
    // mode still holds the old value here. Were it assigned first, this test could not see that
    // follow mode is being entered.
    if (m == MODE_FOLLOW && mode != MODE_FOLLOW)
        PlaceBehindModel();
    mode = (int)m;
}

void CCamera::ResetMode()
{
    // A side step still gliding back belongs to the situation before the reset, so it is dropped
    // together with a waiting request.
    sideStepOffset = TVec3();
    sideStepRequest = false;
    switch (mode)
    {
    case MODE_FREE: ResetFree(); break;
    case ZOOM_MANUAL: ResetZoomManual(); break;
    case ZOOM_AUTO: ResetZoomAuto(); break;
    case ZOOM_LAND: ResetZoomLand(); break;
    case MODE_FOLLOW: ResetFollow(); break;
    case MODE_RELATIVE: ResetRelative(); break;
    default: break;
    }
}

void CCamera::ResetAllModes()
{
    sideStepOffset = TVec3();
    sideStepRequest = false;
    ResetFollow();
    ResetZoomManual();
    ResetZoomAuto();
    ResetRelative();
    ResetFree();
}

// ---------------------------------------------------------------------------------------------
// Target

void CCamera::SetTarget(const TVec3& p, const TVec3& velocity, const CMatrix3& attitude,
                        float heightAboveTerrain, float size)
{
    // Automatic zoom, follow and relative mode take the exact position; the others may lag behind
    // it through the dead zone.
    if (smoothTracking && mode != ZOOM_AUTO && mode != MODE_FOLLOW && mode != MODE_RELATIVE)
        TrackDeadZone(p);
    else
        target = p;
    // Ground elevation under the model: at z = 52 m and 50 m above terrain it is 2 m.
    const float g = p.z - heightAboveTerrain;
    targetVelocity = velocity;
    targetAttitude = attitude;
    targetRadius = size;
    // Starts a new transition from the height reached so far, so a change during a running one
    // causes no jump. Zeroing the blend time lets StepGroundTransition choose a new duration.
    // Smaller changes move the goal without restarting the timer.
    if (std::fabs(g - groundTo) > GROUND_TRANSITION_MIN_M)
    {
        groundFrom = groundCurrent;
        groundTimer.Reset(true);
        groundBlendTime = 0.0f;
    }
    groundTo = g;
}

void CCamera::TrackDeadZone(const TVec3& p)
{
    // This value stays when there is no viewport, the point cannot be projected or the rectangle
    // is empty.
    float c = CameraDeadZoneBlend(1.0f, 1.0f);   // off the picture: the fastest turn
    float x = 0.0f, y = 0.0f;
    if (m_pViewPort && m_pViewPort->WorldToViewport(p, &x, &y))
    {
        const CRect& r = m_pViewPort->GetRect();
        const float halfW = 0.5f * (float)r.w, halfH = 0.5f * (float)r.h;
        // Converts pixels to -1..1 around the centre and turns y over, since it grows downwards on
        // the screen. In an 800 x 600 picture at the origin, the point (700, 300) gives sx = 0.75
        // and sy = 0, hence a share of 0.01.
        if (halfW > 0.0f && halfH > 0.0f)
            c = CameraDeadZoneBlend((x - ((float)r.x + halfW)) / halfW, (((float)r.y + halfH) - y) / halfH);
    }
    rawTarget = p;
    // Closes the share c of the gap: with 0.1 and a gap of 10 m the target moves 1 m in this call.
    // With c = 0 it stays where it is.
    target = p * c + target * (1.0f - c);
}

// For a model that was put somewhere else rather than flown there: ground and target follow at
// once instead of gliding across the field.
void CCamera::OnTargetMoved(const TVec3& p)
{
    const float ground = g_pEngineDynamic ? g_pEngineDynamic->m_fTerrainHeight : groundTo;
    groundFrom = groundTo = groundCurrent = ground;
    // StepGroundTransition takes the next two ground changes without a glide.
    groundJumps = 2;
    if (smoothTracking)
        target = p;
    if (mode == MODE_FOLLOW)
    {
        const TVec3 shift = p - target;
        followPoint += shift;
        position += shift;
        target += shift;
        PlaceBehindModel();
    }
}

// Radius used for the apparent size of the model. The model data has precedence over the size last
// given to SetTarget.
float CCamera::ModelSize() const
{
    if (g_pEngineDynamic && g_pEngineDynamic->m_pModelInfoSet)
        return g_pEngineDynamic->m_pModelInfoSet->GetFloat(CPropertySet_ModelInfo::ROW_3D_MODEL_BOUNDING_RADIUS);
    return targetRadius;
}

// ---------------------------------------------------------------------------------------------
// Placement

void CCamera::MoveToPilot()
{
    if (!g_pScenario)
        return;
    SetPos(g_pScenario->GetPilotPosition());
    if (mode == MODE_FOLLOW)
        PlaceBehindModel();
}

// Sets the three positions together. GetEyePos builds on eyeBase and OnTargetMoved shifts
// followPoint, so setting position alone would leave them at the old place.
void CCamera::SetPos(const TVec3& p)
{
    position = p;
    eyeBase = p;
    followPoint = p;
}

void CCamera::SetPosHpr(const TVec3& p, const TVec3& hprDeg)
{
    SetHprDeg(hprDeg);
    SetPos(p);
}

void CCamera::SetHprDeg(const TVec3& hprDeg)
{
    // x, y and z hold heading, pitch and roll in degrees; SetEuler takes radians.
    orientation.SetEuler(0, hprDeg.x * DEG_TO_RAD, hprDeg.y * DEG_TO_RAD, hprDeg.z * DEG_TO_RAD);
}

void CCamera::LookAt(const TVec3& point)
{
    TVec3 d = point - position;
    // A point at the camera itself gives no direction, so the camera is set level with heading
    // zero.
    if (Vec3Normalize(&d) <= 0.0f)
    {
        orientation.SetEuler(0, 0.0f, 0.0f, 0.0f);
        return;
    }
    orientation.SetFromDirection(d);
}

void CCamera::PlaceBehindModel()
{
    if (!g_pEngineDynamic)
        return;
    // Column 1 is the forward axis of the model. Its vertical part is removed so that the camera
    // starts at the height of the target even when the model climbs or dives.
    TVec3 back = targetAttitude.GetColumn(1);
    back.z = 0.0f;
    back = -back;
    // A model pointing straight up or down leaves nothing after flattening; the camera then goes
    // to the -y side.
    if (Vec3Normalize(&back) <= 0.0f)
        back.Set(0.0f, -1.0f, 0.0f);
    const TVec3 p = target + back * PLACE_BEHIND_DISTANCE_M;
    TVec3 hpr;
    // Looks against back, which is towards the model. For a model at (0, 0, 10) heading along +x,
    // back is (-1, 0, 0), the camera stands at (-40, 0, 10) and the heading is atan2(1, 0) = 90
    // degrees.
    hpr.x = std::atan2(-back.x, -back.y) * RAD_TO_DEG;
    SetPosHpr(p, hpr);
}

// The viewing position with the side step included. It is worked out anew on each call and
// returned by reference to a member, so a later call can change what an earlier caller still
// holds.
const TVec3& CCamera::GetEyePos()
{
    eye = eyeBase + sideStepOffset;
    return eye;
}

bool CCamera::NeedsModelEnhancement() const
{
    if (pathPlaying || mode == MODE_FOLLOW || (g_bLessonRunning && !lessonEnhancement))
        return false;
    const float d = Vec3Length(target - position);
    // True when the model appears smaller than one thirty-fifth of the vertical field of view. At
    // 35 degrees the limit is 1 degree, which a radius of 1 m falls below beyond about 115 m.
    return 2.0f * std::atan2(ModelSize(), d) < vfov * DEG_TO_RAD / 35.0f;
}

void CCamera::RequestSideStep()
{
    // Just leaves a request, carried out by the next UpdateSideStep. In the other modes it also
    // cancels one that is waiting.
    sideStepRequest = (mode == ZOOM_MANUAL || mode == ZOOM_AUTO || mode == ZOOM_LAND);
}

bool CCamera::IsUserControlAllowed() const
{
    // Lessons and the asteroids game take the camera away from the user unless the override is
    // set.
    return (!g_bLessonRunning && !g_bAsteroidsActive) || userControlOverride;
}

bool CCamera::IsPointerInView() const
{
    if (!m_pViewPort)
        return true;
    int xy[2];
    bool inside = false;
    m_pViewPort->GetMouseInside(xy, &inside);
    return inside;
}

// ---------------------------------------------------------------------------------------------
// The frame

void CCamera::Update()
{
    // The ground comes first so that the controller finds a current height above it; it is
    // measured at the position the last frame left.
    UpdateGroundUnderCamera();
    UpdatePageFade();
    if (pathPlaying)
        UpdatePath();
    UpdateSideStep();
    // Tested again after UpdatePath: a path that ends there lets the controller run in this same
    // frame. While one plays, controller and markers are left alone.
    if (pathPlaying)
        return;
    RunController();
    // Comes after the controller, because the direction depends on where it has put the camera.
    if (mode == ZOOM_AUTO)
        LookAt(target);
    UpdateMarkers();
}

void CCamera::UpdateGroundUnderCamera()
{
    CCol_CollisionDB* db = SceneCollisionDB(g_pScene);
    // A camera that stands still keeps its last result, which saves the collision query on most
    // frames of the fixed modes.
    if (db && Vec3NotEqual(position, lastGroundTestPos))
    {
        lastGroundTestPos = position;
        if (g_pTimeStatistic)
            g_pTimeStatistic->Start("Camera FindIntersections");
        ColBeginJob(viewKind == CAMERA_VIEW_MAIN ? COL_JOB_CAMERA_MAIN_HAT : COL_JOB_CAMERA_CLOSEUP_HAT);
        // The search starts 0.1 m above the camera, so a camera exactly on the ground still finds
        // it, and ends 1 m below zero.
        TVec3 from = position, to = position, hit;
        from.z += 0.1f;
        to.z = -1.0f;
        int hits = db->IntersectSegment(1, from, to, &hit, nullptr, nullptr, nullptr, nullptr, nullptr, true);
        if (hits <= 0)
        {
            // Nothing was found below, as when the camera has got under the surface. The second
            // try looks down from 1000 m.
            from.z = 1000.0f;
            hits = db->IntersectSegment(1, from, to, &hit, nullptr, nullptr, nullptr, nullptr, nullptr, true);
        }
        ColEndJob();
        if (g_pTimeStatistic)
            g_pTimeStatistic->Stop("Camera FindIntersections");
        groundUnderCamera = hits > 0 ? hit.z : 0.0f;
    }
    // Worked out on each call, also when the query was skipped. Without any ground the elevation
    // counts as 0.
    heightAboveGround = position.z - groundUnderCamera;
}

// Moves groundCurrent towards groundTo over time, so that an edge in the ground under the model
// does not jerk the picture.
void CCamera::StepGroundTransition()
{
    if (groundTo == groundCurrent)
        return;
    // After a reposition the new height is taken over directly, once for each jump OnTargetMoved
    // has granted.
    if (groundJumps > 0)
    {
        groundCurrent = groundFrom = groundTo;
        --groundJumps;
        return;
    }
    const float speed = Vec3Length(targetVelocity);
    // A slow model gets a slow glide: 16 s up to 4.17 m/s (15 km/h), 4 s from 8.33 m/s (30 km/h),
    // in between by proportion.
    const float t = MapLinearClamped(speed, 4.166667f, 8.333334f, 16.0f, 4.0f);
    // Within one transition the duration can grow but not shrink; a model speeding up would
    // otherwise make the height leap forward.
    groundBlendTime = MaxF(groundBlendTime, t);
    const float e = (float)groundTimer.GetElapsed();
    float u = groundBlendTime > 0.0f ? e / groundBlendTime : 1.0f;
    ClampInPlace(&u, 0.0f, 1.0f);
    // The sine makes the first part quicker and the smoothing flattens both ends. After a third of
    // the time h is 0.5 and s is 0.5, so half the change is already done.
    const float h = std::sin(u * HALF_PI_F);
    const float s = h * h * (3.0f - 2.0f * h);
    groundCurrent = groundFrom + s * (groundTo - groundFrom);
}

// Sets how far the picture leans from the model towards the ground, read as f by
// CameraFramingPitch. The default value sets 0.5 at once, whatever immediate says; other values
// are eased in unless immediate is set.
void CCamera::SetLerpModelShadow(float value, bool immediate)
{
    if (value == (float)LERP_SHADOW_DEFAULT)
    {
        framingBlend.CurrentValue = framingBlend.TargetValue = 0.5f;
        return;
    }
    framingBlend.TargetValue = value;
    if (immediate)
        framingBlend.CurrentValue = value;
}

// Turns the camera to the aim point with a pitch that frames the model and the ground below it,
// and leaves roll at zero. Both result pointers may be null.
void CCamera::AimAtTarget(const TVec3& aim, float groundElevation, float* pHeading, float* pPitch)
{
    const TVec3& e = GetEyePos();
    const TVec3 d = aim - e;
    const float horizontal = HorizontalLength(d);
    // Heading counts from +y towards +x, hence x as the first argument.
    const float heading = std::atan2(d.x, d.y);
    const float q = std::atan2(d.z, horizontal);
    // Pitch to the ground directly below the aim point, which lies at the same horizontal
    // distance.
    const float p = std::atan2(groundElevation - e.z, horizontal);
    const float deploy = g_pEngineDynamic ? g_pEngineDynamic->GetParachuteDeployNorm() : 0.0f;
    // Angular radius of what must stay in the picture. An open parachute adds up to 1.5 m to the
    // model, eased in as it deploys.
    const float o = std::atan2(1.5f * Smooth01(deploy) + targetRadius, Vec3Length(d));
    const float v = vfov * DEG_TO_RAD;
    framingBlend.Step(0.0f);
    const float f = framingBlend.CurrentValue;

    // Sampling around the inputs keeps the pitch from jumping where the rule switches branch.
    constexpr float V_WIDE = 0.8813913f;   // 50.5 degrees
    constexpr float V_NARROW = DEG_TO_RAD; // 1 degree
    // s spreads the field of view and u the model size. Both shrink with a narrow view, where a
    // fixed spread would exceed the view itself. Half way between the limits, at 25.75 degrees, s
    // is 5.25 and u is 5 degrees.
    float s, u;
    if (v > V_WIDE)
    {
        s = 10.0f * DEG_TO_RAD;
        u = 10.0f * DEG_TO_RAD;
    }
    else if (v < V_NARROW)
    {
        s = 0.5f * DEG_TO_RAD;
        u = 0.0f;
    }
    else
    {
        s = MapLinear(v, V_NARROW, V_WIDE, 0.5f * DEG_TO_RAD, 10.0f * DEG_TO_RAD);
        u = MapLinear(v, V_NARROW, V_WIDE, 0.0f, 10.0f * DEG_TO_RAD);
    }
    // Three values for each of the four inputs make 81 combinations, and the pitch is their plain
    // average.
    float sum = 0.0f;
    for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j)
            for (int k = -1; k <= 1; ++k)
                for (int l = -1; l <= 1; ++l)
                    sum += CameraFramingPitch(q + j * FRAMING_PITCH_SPREAD_RAD, p + k * FRAMING_PITCH_SPREAD_RAD,
                                              v + i * s, o + l * u, f);
    const float pitch = sum / 81.0f;
    orientation.SetEuler(0, heading, pitch, 0.0f);
    if (pHeading)
        *pHeading = heading;
    if (pPitch)
        *pPitch = pitch;
}

void CCamera::UpdateSideStep()
{
    // These modes and lessons do without the side step, so one left from an earlier mode is
    // removed as well.
    if (g_bLessonRunning || mode == MODE_FREE || mode == MODE_RELATIVE)
    {
        sideStepOffset = TVec3();
        sideStepRequest = false;
    }
    if (sideStepRequest)
    {
        sideStepRequest = false;
        // Changing the sign makes successive steps go to alternate sides.
        sideStepSign = -sideStepSign;
        TVec3 d = target - eyeBase;
        // With random values of 0..32767 the angle is 70 to 110 degrees from the direction to the
        // target, so the step goes roughly sideways and hardly changes the distance.
        const float angle = (70.0f + 40.0f * (float)RandomValue() / 32767.0f) * sideStepSign * DEG_TO_RAD;
        CMatrix3 r;
        r.SetRotationZ(angle);
        d = r.Transform(d);
        Vec3Normalize(&d);
        // One to two metres long.
        sideStepOffset = d * (1.0f + (float)RandomValue() / 32767.0f);
    }
    // The offset glides back to the eye base: its length shrinks by (0.5 L + 0.1) m/s.
    const float len = HorizontalLength(sideStepOffset);
    // For 1.5 m and a frame of 0.02 s this is (0.75 + 0.1) * 0.02 = 0.017 m. The constant part
    // makes the offset reach zero; with the proportional part alone it would creep on.
    const float k = (0.5f * len + 0.1f) * g_RealFrameTime;
    // Ends at zero instead of swinging past it. The test for a positive length below prevents a
    // division by zero when the frame time is zero too.
    if (len < k)
        sideStepOffset = TVec3();
    else if (len > 0.0f)
        sideStepOffset *= 1.0f - k / len;
}

// ---------------------------------------------------------------------------------------------
// Events

int CCamera::DeliverKeyEvent(const TKeyEvent& ev)
{
    const int key = ev.GetKey();
    const bool modifier = key == 29 || key == 42 || key == 54 || key == 56 || key == 157 || key == 184;
    // DebugText shows the second flag and clears it. Modifier keys alone do not count as an event.
    mouseEventPending[0] = mouseEventPending[1] = !modifier;

    const bool mouseEvent = key == 256 || key == 257 || key == 258 || key == 272 || key == 273 || key == 402;
    // The pages on the picture get mouse events first; a result other than 0 means they used it,
    // and nothing below sees the event.
    if (mouseEvent && m_pShips)
    {
        const int r = m_pShips->DeliverEvent(mode, ev);
        if (r != 0)
            return r;
    }

    // Both buttons pressed together: reset the mode, or in free mode switch the look-at.
    const TCameraPointer ptr = ReadPointer();
    const bool both = ptr.buttons[0] && ptr.buttons[1];
    // Compared with the state at the previous event, so holding both buttons acts once and not
    // with each further event.
    const bool bothEdge = both && !m_bBothButtonsWereDown;
    m_bBothButtonsWereDown = both;
    if (bothEdge)
    {
        if (IsUserControlAllowed())
        {
            if (mode == MODE_FREE)
                lookAtEnabled = !lookAtEnabled;
            else
                ResetMode();
        }
        // Consumed even when the user has no control of the camera, so that the press does not
        // reach other handlers.
        return CAMERA_EVENT_CONSUMED;
    }

    if (pathPlaying && ev.IsGoingDown() &&
        (key == 1 || key == 28 || key == 57 || key == 156 || key == 256))
    {
        StopPath();
        // The main camera returns to the pilot, whichever camera was playing the path.
        if (g_pCameraMain)
            g_pCameraMain->MoveToPilot();
        return CAMERA_EVENT_CONSUMED;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Markers and debug output

void CCamera::CreateSceneObjects()
{
    // The first marker stands for the whole set, so a second call does not create it twice.
    if (!g_pScene || markers[0])
        return;
    static const float s_Scales[3] = {1.0f, 0.2f, 0.95f};
    for (int i = 0; i < 3; ++i)
    {
        markers[i] = g_pScene->CreateSceneObject(SCENE_GROUP_DEFAULT, "Dummy.ive", SCENE_KIND_CODE, 0, false, false);
        if (!markers[i])
            continue;
        markers[i]->SetScale(s_Scales[i], false, true);
        // Markers start hidden; markersChanged, set below, lets UpdateMarkers apply the real
        // state.
        markers[i]->SetHidden(true);
    }
    if (markers[0])
    {
        TVec3 fixedPoint;
        // The first marker keeps this fixed place, while the other two are moved with the camera
        // by UpdateMarkers.
        fixedPoint.Set(0.0f, 0.0f, 10.0f);
        markers[0]->SetPositionRotation(fixedPoint, CMatrix3(), false);
    }
    markersChanged = true;
}

// Without a scene the pointers are merely dropped. Clearing them lets CreateSceneObjects build a
// new set for the next scene.
void CCamera::RemoveSceneObjects()
{
    for (CSceneObject*& m : markers)
        if (m && g_pScene)
            g_pScene->RemoveSceneObject(m);
    for (CSceneObject*& m : markers)
        m = nullptr;
}

// Changes flags alone; the scene objects follow at the next UpdateMarkers, which Update does not
// reach while a path plays.
void CCamera::ToggleMarkers()
{
    markersVisible = !markersVisible;
    markersChanged = true;
}

void CCamera::UpdateMarkers()
{
    if (!markers[1])
        return;
    if (markersChanged)
    {
        markersChanged = false;
        for (CSceneObject* m : markers)
            if (m)
                m->SetHidden(!markersVisible);
    }
    if (!markersVisible)
        return;
    // The columns of the orientation are the right, forward and up axes of the camera.
    const TVec3 right = orientation.GetColumn(0), forward = orientation.GetColumn(1), up = orientation.GetColumn(2);
    const TVec3& e = GetEyePos();
    // Six metres ahead, two to the right and 1.5 up, measured from the eye including the side
    // step. The marker after it also takes on the camera's orientation.
    markers[1]->SetPositionRotation(e + forward * 6.0f + right * 2.0f + up * 1.5f, CMatrix3(), false);
    if (markers[2])
        markers[2]->SetPositionRotation(e + forward * 10.0f - up * 1.0f, orientation, false);
}

void CCamera::RenderDebug()
{
    g_GRColor = g_StdColors[COL_WHITE];
    GR_DrawMarker3D(position, 0.5f, 1);
    // Drawn 5 m above the target so that it does not cover the model.
    GR_DrawMarker3D(target + V3(0.0f, 0.0f, 5.0f), 2.0f, 2);
    // The landing zoom's ground point, in rings of two alternating colours.
    for (int i = 0; i < 5; ++i)
    {
        g_GRColor = g_StdColors[(i & 1) ? COL_WHITE : COL_BLACK];
        // Radii from 1.0 to 1.8 m in steps of 0.2.
        GR_DrawCircle3D(zoomLandGroundPoint, 1.0f + 0.2f * (float)i);
    }
}

// Appends the camera state to out, a block at a time through one buffer that is used again for
// each; a block too long for it is cut off by snprintf.
void CCamera::DebugText(CStr& out)
{
    char line[512];
    const TVec3& e = GetEyePos();
    const TVec3 rel = target - e;
    const TVec3 r = orientation.GetColumn(0), f = orientation.GetColumn(1), u = orientation.GetColumn(2);
    float h, p, rl;
    orientation.GetEuler(0, h, p, rl);
    // Measured from the camera position, while the zoomed distance starts at the eye; the two
    // differ while a side step glides back.
    const float dist = Vec3Length(target - position);
    const float distZoomed = Vec3Length(rel);
    const float angle = 2.0f * std::atan2(ModelSize(), distZoomed) * RAD_TO_DEG;
    out.Append("CAMERA\n");
    std::snprintf(line, sizeof line,
                  "Pos          (% 9.3f, % 9.3f, % 9.3f)\nPos-Model    (% 9.3f, % 9.3f, % 9.3f)\n"
                  "Pos Zoomed   (% 9.3f, % 9.3f, % 9.3f)\nPos Pointer  (% 9.3f, % 9.3f, % 9.3f)\n",
                  position.x, position.y, position.z, position.x - target.x, position.y - target.y,
                  position.z - target.z, e.x, e.y, e.z, target.x, target.y, target.z);
    out.Append(line);
    std::snprintf(line, sizeof line,
                  "Sys          (% 9.3f, % 9.3f, % 9.3f)\n             (% 9.3f, % 9.3f, % 9.3f)\n"
                  "             (% 9.3f, % 9.3f, % 9.3f)\n\nVFOV = %1.1f deg\n\n",
                  r.x, r.y, r.z, f.x, f.y, f.z, u.x, u.y, u.z, vfov);
    out.Append(line);
    std::snprintf(line, sizeof line,
                  "H=%3.3f, P=%3.3f, R=%3.3f\nDistance to Target        = %0.1f m\n"
                  "Distance to Target Zoomed = %0.1f m\nAngle Model on screen     = %0.1f deg\n"
                  "Windsock position (% 9.3f, % 9.3f, % 9.3f)\n",
                  h * RAD_TO_DEG, p * RAD_TO_DEG, rl * RAD_TO_DEG, dist, distZoomed, angle, 0.0f, 0.0f, 0.0f);
    out.Append(line);
    std::snprintf(line, sizeof line, "DeliverKeyEvent = %d\n\n", mouseEventPending[1] ? 1 : 0);
    // Cleared once shown, so an event appears in one output and the next one reads 0 again.
    mouseEventPending[1] = false;
    out.Append(line);
    switch (mode)
    {
    case MODE_FREE:
        std::snprintf(line, sizeof line,
                      "MODE_FREE\nLookAtEnabled      %d\nLookAt_OnlyTarget  %d\nLookDownNorthUp    %d\n"
                      "VFOV               %.2f  (NormDes %.2f, NormApp %.2f)\nKeepOnGround       %d   %.2f\n",
                      lookAtEnabled, lookAtOnlyTarget, lookDownNorthUp, freeVfov, freeZoomNorm, freeZoomApplied,
                      keepOnGround, groundClearance);
        break;
    case ZOOM_MANUAL:
        std::snprintf(line, sizeof line, "ZOOM_MANUAL\nZoom Control Norm = %.2f\nLerpModelShadow   = %.2f\n",
                      zoomManualNorm, framingBlend.CurrentValue);
        break;
    case ZOOM_AUTO:
        std::snprintf(line, sizeof line,
                      "ZOOM_AUTO\nZoom Control     = %.2f\nZoom Control EXP = %.2f\n"
                      "Percent of screen occupied by Model = %3.0f%%\n",
                      zoomAutoControl, zoomAutoExpo, zoomAutoScreenPercent);
        break;
    case ZOOM_LAND:
        std::snprintf(line, sizeof line,
                      "ZOOM_LAND\nTargetHAT = From:%4.2f To:%4.2f Current:%4.2f   Time: %6.1f\n"
                      "PosToLookAt(% 9.3f, % 9.3f, % 9.3f)\n",
                      groundFrom, groundTo, groundCurrent, groundTimer.GetElapsed(), zoomLandAim.x,
                      zoomLandAim.y, zoomLandAim.z);
        break;
    case MODE_FOLLOW:
        std::snprintf(line, sizeof line,
                      "MODE_FOLLOW\nOffset Heading   = %2.1f deg\nOffset Elevation = %2.1f deg\n"
                      "Distance to Keep = %0.0f m\n",
                      followHeading, followElevation, followDistance);
        break;
    // Relative mode has no case of its own and is printed here.
    default:
        std::snprintf(line, sizeof line,
                      "MODE_RELATIVE\nDOF Heading = %2.1f deg\nDOF Pitch   = %2.1f deg\nDOF Roll    = %2.1f deg\n"
                      "Offset X = %0.4f m\nOffset Y = %0.4f m\nOffset Z = %0.4f m",
                      gimbalPan * RAD_TO_DEG, gimbalTilt * RAD_TO_DEG, gimbalRoll * RAD_TO_DEG, relativeOffset.x,
                      relativeOffset.y, relativeOffset.z);
        break;
    }
    out.Append(line);
    std::snprintf(line, sizeof line, "\nTH  = %f\nHAT = %f\n", groundUnderCamera, heightAboveGround);
    out.Append(line);
    // Shown on a scale of 0..255 with the fraction cut off: the starting value 0.35 reads 89.
    std::snprintf(line, sizeof line, "Alpha      %i\n", (int)(pageAlpha.CurrentValue * 255.0f));
    out.Append(line);
}
