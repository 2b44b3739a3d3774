// LES_FeatureIntrusionGnd.cpp - the cyclists crossing the landing area.
#include "lessons/LES_FeatureIntrusionGnd.h"

#include <cmath>

#include "core/FrameClock.h"
#include "core/Random.h"
#include "core/Str.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/RigidBody.h"
#include "graphics/SG_Scene.h"
#include "graphics/SG_SceneObject.h"
#include "lessons/LES_LessonWorld.h"

namespace
{
// Sends a group of cyclists along world x through the landing area and grades how close the model
// comes to them. Start creates them hidden, and a Launch call sets the start and the end of the
// ride and makes them visible. While the status is INTS_RUNNING, Step rides them and sends each
// one back to the start once it has passed the end; under INTS_STOPPING they disappear there
// instead. Step never changes the status itself. The distances for the grading are set after
// Start, which unsets them.
constexpr float kUnset = -99999.0f;
constexpr float kLaneWidth = 0.8f;          // m between the cyclists' lanes
constexpr float kWheelLift = 0.02f;         // m above the start, so the wheels stand on the ground
constexpr float kRiderBelowCG = 1.5f;       // m: the model's centre of gravity is compared at rider height
constexpr float kSwerveNear = 6.0f;         // m within which the slowest cyclist swerves
constexpr float kSwerveReachPerSpeed = 2.0f;   // m more per m/s above 1 m/s (10 m at 3 m/s)
// Sideways speed at full swerve (g = 2), m/s per unit of g: the push of 50 per frame at 60
// frames per second, made independent of the frame rate.
constexpr float kSwerveSpeed = 50.0f / 60.0f;
constexpr float kLeanDeg = 0.1f;
constexpr float kNoCameraHFov = 60.0f;      // deg assumed while no camera exists
}  // namespace

CLessonFeature_IntrusionGnd* GetIntrusionGndFeature()
{
    return g_pLessonFeatures ? (CLessonFeature_IntrusionGnd*)g_pLessonFeatures->Get(CLessonFeatures::INTRUSION_GND)
                             : nullptr;
}

CLessonFeature_IntrusionGnd::CLessonFeature_IntrusionGnd()
{
    // No distance is below -99999, so an unset limit never matches and its grade is never given.
    failDistance = boundaryDistance = kUnset;
}

CLessonFeature_IntrusionGnd::~CLessonFeature_IntrusionGnd() { Stop(); }

const char* CLessonFeature_IntrusionGnd::StatusName(int s)
{
    switch (s)
    {
    case INTS_NULL: return "INTS_NULL";
    case INTS_RUNNING: return "INTS_RUNNING";
    case INTS_STOPPING: return "INTS_STOPPING";
    case INTS_SAFE_TO_LAND: return "INTS_SAFE_TO_LAND";
    default: return "???";
    }
}

void CLessonFeature_IntrusionGnd::Start(int n)
{
    // Removes the former cyclists from the scene before the list that points to them is
    // overwritten.
    Stop();
    m_bActive = 1;
    count = n > 0 ? n : 0;
    bikes.assign((size_t)count, TBike{});
    for (TBike& b : bikes)
    {
        b.object = g_pScene ? g_pScene->CreateSceneObject(SCENE_GROUP_DEFAULT, "Bicycle1.ive", SCENE_KIND_CODE, 0,
                                                          false, false)
                            : nullptr;
        // Hidden until ResetBike places them, since they have no starting point before a launch.
        if (b.object)
            b.object->SetHidden(true);
    }
    status = INTS_NULL;
    safeToLand = tooCloseToPeople = false;
    startPosition = TVec3{};
    endX = 0.0f;
    failDistance = boundaryDistance = kUnset;
    eval = LF_RESULT_SUCCESS;
}

void CLessonFeature_IntrusionGnd::Stop()
{
    for (TBike& b : bikes)
        if (b.object && g_pScene)
            g_pScene->RemoveSceneObject(b.object);
    bikes.clear();
}

// Clears only the pointers. The list stays, so Step goes on moving and grading the cyclists
// without drawing them.
void CLessonFeature_IntrusionGnd::ForgetScene()
{
    for (TBike& b : bikes)
        b.object = nullptr;
}

void CLessonFeature_IntrusionGnd::Launch(const TVec3& start, float end)
{
    startPosition = start;
    endX = end;
    for (int i = 0; i < (int)bikes.size(); ++i)
        ResetBike(i);
    status = INTS_RUNNING;
}

// With 60 degrees, a target 20 m away and 5 cyclists, w is 0.577 * (20 + 4) = 13.9 m, so the ride
// runs from 13.9 m before the target to 13.9 m past it. The path follows world x whatever the
// direction of the view.
void CLessonFeature_IntrusionGnd::LaunchAcross(const TVec3& target, const TVec3& eye, float hfov_deg)
{
    // Half the picture's width at the target's distance, and room for the group beyond it.
    const float w =
        std::tan(0.5f * hfov_deg * DEG_TO_RAD) * (Vec3Length(eye - target) + kLaneWidth * (float)count);
    Launch(TVec3{target.x - w, target.y, target.z}, target.x + w);
}

void CLessonFeature_IntrusionGnd::LaunchAcrossView(const TVec3& target)
{
    TVec3 eye = target;
    float hfov = kNoCameraHFov;
    if (!g_pLessonWorld->GetMainCameraEye(&eye) || !g_pLessonWorld->GetMainCameraHFov(&hfov))
    {
        // The first call may have filled the eye before the second one failed, so both values go
        // back to their defaults. With the eye on the target, only the group's own width spreads
        // the ride.
        eye = target;
        hfov = kNoCameraHFov;
    }
    LaunchAcross(target, eye, hfov);
}

void CLessonFeature_IntrusionGnd::ResetBike(int i)
{
    TBike& b = bikes[(size_t)i];
    b.position = startPosition;
    // Integer division keeps the offsets whole lanes: 3 cyclists get -0.8, 0 and 0.8 m, and 4 get
    // -1.6, -0.8, 0 and 0.8 m.
    b.position.y += (float)(i - count / 2) * kLaneWidth;
    b.position.z += kWheelLift;
    // Between 1 and 3 m/s, drawn anew for each ride, so the group spreads out. The swerve reach in
    // Step counts on a speed of at least 1.
    b.speed = 1.0f + 2.0f * (float)RandomValue() / (float)RANDOM_MAX;
    b.shown = true;
    if (b.object)
        b.object->SetHidden(false);
}

int CLessonFeature_IntrusionGnd::ActiveBikes() const
{
    int n = 0;
    for (const TBike& b : bikes)
        n += b.shown;
    return n;
}

void CLessonFeature_IntrusionGnd::Step(float dt, const TVec3& model)
{
    // Before a launch nothing moves, and eval keeps the value Start gave it.
    if (status != INTS_RUNNING && status != INTS_STOPPING)
        return;
    const TVec3 m{model.x, model.y, model.z - kRiderBelowCG};
    tooCloseToPeople = false;
    eval = LF_RESULT_SUCCESS;
    for (int i = 0; i < (int)bikes.size(); ++i)
    {
        TBike& b = bikes[(size_t)i];
        // Tested before moving, so a cyclist that crosses the end is dealt with in the next Step;
        // when sent back, it already rides on in that same Step.
        if (b.position.x > endX)
        {
            if (status == INTS_STOPPING)
            {
                b.shown = false;
                if (b.object)
                    b.object->SetHidden(true);
            }
            else
                ResetBike(i);
        }
        // A cyclist that has left rides no more and cannot be met.
        if (!b.shown)
            continue;
        b.position.x += b.speed * dt;

        const float d = Vec3Length(m - b.position);
        // Points away from the model, so the sideways push below always widens the gap. Nothing
        // steers a cyclist back to its lane before its next reset.
        const float side = b.position.y >= model.y ? 1.0f : -1.0f;
        // The result is the worst over all cyclists: a fail always overwrites, and a boundary
        // never replaces an earlier fail.
        if (d < failDistance)
            eval = LF_RESULT_FAIL;
        else if (boundaryDistance > d && eval != LF_RESULT_FAIL)
            eval = LF_RESULT_BOUNDARY;

        const float reach = kSwerveNear + kSwerveReachPerSpeed * (b.speed - 1.0f);
        // Falls from 2 at the model to 0 at the reach. At 2 m/s the reach is 8 m; at 4 m distance
        // g is 1 and the cyclist moves sideways at 0.83 m/s, which turns its heading from 90 to
        // about 67 degrees.
        const float g = d < reach ? 2.0f - 2.0f * d / reach : 0.0f;
        const float v = kSwerveSpeed * g * side;   // m/s sideways
        b.position.y += v * dt;

        if (b.object)
            b.object->SetPositionEulerDeg(
                b.position, TVec3{90.0f - std::atan2(v, b.speed) / DEG_TO_RAD, 0.0f, side * kLeanDeg}, false);
    }
}

void CLessonFeature_IntrusionGnd::Run()
{
    if (!g_pEngineDynamic)
        return;
    Step(g_RealFrameTime, g_pEngineDynamic->GetRigidBody()->m_CGPosition);
}

void CLessonFeature_IntrusionGnd::Dump(CStr& out)
{
    out.Append("LF_INTRUSION_GND\n");
    out.AppendFormat("  Status: %s", StatusName(status));
    out.AppendFormat("  SafeToLand: %d", (int)safeToLand);
    out.AppendFormat("  TooCloseToPeople: %d", (int)tooCloseToPeople);
    out.AppendFormat("  Active Bikes: %d/%d", ActiveBikes(), count);
    out.AppendFormat("  Eval: %s", CLessonFeatures::ResultKindName(eval));
    out.Append("\n");
}
