// LES_FeatureDirectionArrows.cpp - the height, heading and speed checks and their arrows.
#include "lessons/LES_FeatureDirectionArrows.h"

#include <cmath>

#include "core/FrameClock.h"
#include "core/TimeStatistic.h"
#include "core/SignalGen.h"
#include "core/Str.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/RigidBody.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Draw3D.h"
#include "graphics/GR_Shadow.h"
#include "graphics/OSG_Utils.h"
#include "graphics/SG_Scene.h"
#include "graphics/SG_SceneObject.h"
#include "lessons/LES_CopterGuides.h"
#include "lessons/LES_LessonWorld.h"

namespace
{
// Checks the model's height, horizontal speed and heading against limits set by a lesson, and
// fades in arrows that show the correction. Activate loads the arrows and switches every check
// off, so limits have to be set after it. Run then gathers the model and camera state into a TView
// for Step, which ends expired suppressions, writes the eval results and places the arrows.
// Visibility goes through SetArrowAlpha, which keeps object, material and shadow in agreement.
// Stop removes the arrows from a live scene, and ForgetScene drops them when the scene is already
// gone.
constexpr float kUnset = -99999.0f;
constexpr float kParked = 10000.0f;            // m: arrows wait far above the scene
constexpr float kWarnDeg = 25.0f;
constexpr float kErrorDeg = 40.0f;
constexpr float kNoCheckDeg = 360.0f;          // an error never reaches it
constexpr float kNoseForwardFull2 = 2.25f;     // (m/s)^2: above 1.5 m/s the heading may fail
constexpr float kNoseForwardWarn2 = 1.0f;      // (m/s)^2: above 1 m/s it may warn
constexpr float kGuideAlpha = 0.25f;
constexpr float kArrowGap = 0.5f;              // m between the model's bounding sphere and an arrow
constexpr float kHeightArrowHalf = 0.725f;     // m
constexpr float kHeightArrowShift = 0.425f;    // m up (down arrows) or down (up arrows)
constexpr float kHeightArrowBob = 0.3f;        // m
constexpr float kHeadingTilt_deg = 10.0f;
constexpr float kTurnSpeed_degps = 100.0f;
constexpr float kDebugReach = 10.0f;           // m the debug column reaches past the outer heights

// Both tables are indexed by slot and must change together. The right-turn slots use the left-turn
// model as well and differ in their shadow picture and pose. The height arrows have no shadow.
const char* const kFiles[CLessonFeature_DirectionArrows::SLOTS] = {
    "ArrowHeading.ive", "ArrowHeading.ive", "ArrowHeading.ive", "ArrowHeading.ive", "ArrowHeading.ive",
    "ArrowRotateL.ive", "ArrowRotateL.ive", "ArrowRotateL.ive", "ArrowRotateL.ive"};
const char* const kShadows[CLessonFeature_DirectionArrows::SLOTS] = {
    nullptr, nullptr, nullptr, nullptr, "ArrowRYG-Sh.tga", "ArrowRotateL-Sh.tga", "ArrowRotateL-Sh.tga",
    "ArrowRotateR-Sh.tga", "ArrowRotateR-Sh.tga"};

// These settings last only until Activate, which sets the same trackers up again with
// InitGuideAlphaTracker.
void InitRate1Tracker(CValueTracker& t)
{
    t = CValueTracker{};
    t.TrackMode = TRACK_MODE_VELOCITY;
    t.VelocityInc = t.VelocityDec = 1.0f;
}

// A suppression whose time ran out ends.
void RunSuppression(float& value, CStopwatch& timer)
{
    // The value is both the duration and the flag that Step tests against zero, so it has to be
    // cleared together with the timer. Otherwise the check would stay off for good.
    if (!timer.IsStopped() && timer.GetElapsed() > value)
    {
        value = 0.0f;
        timer.Clear();
    }
}

// The result may point into buf, so the caller's buffer must live until the text has been used.
const char* HeadingCondText(float cond, CStr& buf)
{
    if (cond == CLessonFeature_DirectionArrows::CONDITION_DISABLED)
        return "  Cond(CONDITION_DISABLED)   ";
    if (cond == CLessonFeature_DirectionArrows::HEADING_NOSE_FORWARD)
        return "  Cond(HEADING_NOSE_FORWARD)   ";
    buf.Format("  Cond(%.1f)   ", cond);
    return buf.Get();
}
}  // namespace

// Returns null while there is no feature set. The cast relies on the DIRECTION_ARROWS entry
// holding this class.
CLessonFeature_DirectionArrows* GetDirectionArrowsFeature()
{
    return g_pLessonFeatures
               ? (CLessonFeature_DirectionArrows*)g_pLessonFeatures->Get(CLessonFeatures::DIRECTION_ARROWS)
               : nullptr;
}

CLessonFeature_DirectionArrows::CLessonFeature_DirectionArrows()
{
    for (CValueTracker* t : {&upAlpha, &downAlpha, &headingAlpha, &turnAlpha})
        InitRate1Tracker(*t);
    headingFailTimer.Clear();
    suppressHeadingTimer.Clear();
    suppressZTimer.Clear();
    suppressVelTimer.Clear();
}

CLessonFeature_DirectionArrows::~CLessonFeature_DirectionArrows() { Stop(); }

void CLessonFeature_DirectionArrows::Activate()
{
    // A second activation without a Stop in between would otherwise lose the pointers to the
    // arrows still in the scene.
    Stop();
    m_bActive = 1;
    maxZFail = maxZSuccess = minZSuccess = minZFail = kUnset;
    maxVelXYSq = kUnset;
    velTimeLimit = 0.0f;
    headingCond = CONDITION_DISABLED;
    correctingVz = 0.0f;
    evalMinZ = evalMaxZ = evalHeading = evalVel = LF_RESULT_SUCCESS;
    headingFailTimer.Clear();
    suppressHeading = suppressZ = suppressVel = 0.0f;
    suppressHeadingTimer.Clear();
    suppressZTimer.Clear();
    suppressVelTimer.Clear();
    headingTarget = kUnset;
    warnAngle = kWarnDeg;
    errorAngle = kErrorDeg;
    currentError = 0.0f;
    turnAnimAngle = 0.0f;
    velTimer = 0.0f;
    smoothedHeading = 0.0f;
    for (CValueTracker* t : {&upAlpha, &downAlpha, &headingAlpha, &turnAlpha})
        InitGuideAlphaTracker(*t);

    for (int i = 0; i < SLOTS; ++i)
    {
        TArrow& a = arrows[i];
        // Fresh copies: the materials' alphas differ from arrow to arrow.
        a.object = NewCopterGuideObject(kFiles[i], true);
        a.material = a.object ? OSG_GetMaterial(a.object->GetModelNode()) : nullptr;
        a.shadow = kShadows[i] ? NewCopterGuideShadow(kShadows[i]) : nullptr;
        // No real alpha is -1, so the next call cannot take the early return for an unchanged
        // value and does hide the new arrow.
        a.alpha = -1.0f;
        SetArrowAlpha(i, 0.0f);
        if (a.object)
            a.object->SetPosition(TVec3{0.0f, 0.0f, kParked}, false);
    }
}

void CLessonFeature_DirectionArrows::Stop()
{
    for (TArrow& a : arrows)
    {
        if (a.object && g_pScene)
            g_pScene->RemoveSceneObject(a.object);
        a.object = nullptr;
        a.material = nullptr;
        DeleteCopterGuideShadow(a.shadow);
        a.alpha = -1.0f;
    }
}

// Unlike Stop, this does not ask the scene to remove the objects, because they went with the old
// scene and the pointers are stale.
void CLessonFeature_DirectionArrows::ForgetScene()
{
    for (TArrow& a : arrows)
    {
        a.object = nullptr;
        a.material = nullptr;
        if (a.shadow)
            a.shadow->ForgetScene();   // its nodes went with the scene
        DeleteCopterGuideShadow(a.shadow);
        a.alpha = -1.0f;
    }
}

void CLessonFeature_DirectionArrows::SetHeading(float heading_deg)
{
    float h = heading_deg;
    // The two special conditions are recognised by exact comparison. Wrapping could turn them into
    // an ordinary angle, so they are stored untouched.
    if (h != CONDITION_DISABLED && h != HEADING_NOSE_FORWARD)
    {
        WrapDeg180(h);
        // With a new heading of 170 and the model at -170, the difference of -340 wraps to 20 and
        // the arrow starts at 190, only 20 degrees from its goal. Without a model it starts at the
        // goal itself.
        const float model = g_pEngineDynamic ? g_pEngineDynamic->GetRigidBody()->m_Attitude.x * RAD_TO_DEG : h;
        // The drawn arrow starts at the model's heading, taken the short way round from the new one.
        smoothedHeading = h + WrapDeg180Value(model - h);
    }
    headingCond = headingTarget = h;
    // The nose-forward check changes both angles with the speed and may have left them at 360, so
    // a new heading needs the normal ones back.
    warnAngle = kWarnDeg;
    errorAngle = kErrorDeg;
    headingFailTimer.Clear();
    for (int i = SLOT_HEADING; i <= SLOT_TURN_R_2; ++i)
        SetArrowAlpha(i, 0.0f);
}

// A new call replaces a suppression still running, even with a shorter time. Passing 0 ends it at
// once, since Step looks only for a value other than zero.
void CLessonFeature_DirectionArrows::SuppressHeading(float seconds)
{
    suppressHeading = seconds;
    suppressHeadingTimer.Restart();
}

void CLessonFeature_DirectionArrows::SuppressZ(float seconds)
{
    suppressZ = seconds;
    suppressZTimer.Restart();
}

void CLessonFeature_DirectionArrows::SuppressVel(float seconds)
{
    suppressVel = seconds;
    suppressVelTimer.Restart();
}

void CLessonFeature_DirectionArrows::SetArrowAlpha(int slot, float alpha)
{
    if (slot < 0 || slot >= SLOTS)
        return;
    TArrow& a = arrows[slot];
    // Step sets the alphas in every frame, and this test spares the scene the work for arrows that
    // stay as they are, such as the hidden ones.
    if (alpha == a.alpha)
        return;
    a.alpha = alpha;
    if (alpha < 1.0f / 255.0f)
    {
        // Hidden together; material and shadow ready at half strength for the next show.
        if (a.object)
            a.object->SetHidden(true);
        if (a.shadow)
        {
            a.shadow->SetHidden(true);
            a.shadow->SetIntensity(0.5f);
        }
        OSG_SetMaterialAlpha(a.material, 0.5f);
        return;
    }
    if (a.object)
        a.object->SetHidden(false);
    OSG_SetMaterialAlpha(a.material, alpha);
    if (a.shadow)
    {
        a.shadow->SetHidden(false);
        a.shadow->SetIntensity(ApplyExpo(alpha, 0.4f));
    }
}

void CLessonFeature_DirectionArrows::Step(float dt, const TView& view)
{
    // Expired suppressions end before the checks, so a check is back in the same frame in which
    // its time runs out.
    RunSuppression(suppressHeading, suppressHeadingTimer);
    RunSuppression(suppressZ, suppressZTimer);
    RunSuppression(suppressVel, suppressVelTimer);

    const float z = view.cg.z;
    const float vz = view.velocity.z;

    // Too low.
    float target = 0.0f;
    // With minZFail 2 and minZSuccess 3, a height of 1.5 fails, 2.5 is on the boundary and 3
    // succeeds. An unset minZFail lies far below any height flown, so the check then goes no
    // further than the boundary.
    if (minZSuccess == kUnset)
        evalMinZ = LF_RESULT_SUCCESS;   // an unset check has nothing to report
    else if (suppressZ != 0.0f)
        evalMinZ = LF_RESULT_SUCCESS;
    else if (minZFail > z)
        evalMinZ = LF_RESULT_FAIL, target = 1.0f;
    else if (minZSuccess > z)
        evalMinZ = LF_RESULT_BOUNDARY, target = 1.0f;
    else
        evalMinZ = LF_RESULT_SUCCESS;
    // A model already climbing faster than correctingVz needs no arrow. Only the arrow goes, and
    // evalMinZ still reports the height as it is. A correctingVz of 0 switches this off.
    if (correctingVz != 0.0f && vz > correctingVz)
        target = 0.0f;
    upAlpha.TargetValue = target;
    upAlpha.Step(dt);
    PlaceHeightArrows(SLOT_UP_1, 1.0f, 90.0f, upAlpha.CurrentValue, view);

    // Too high. Without a failing height of its own the check fails above the boundary: the
    // unset value would otherwise count every height as too high.
    target = 0.0f;
    // With maxZSuccess 5 and no maxZFail, 5.1 m fails at once and there is no boundary band. With
    // maxZFail 6 it would be a boundary result.
    const float failAbove = maxZFail == kUnset ? maxZSuccess : maxZFail;
    if (maxZSuccess == kUnset)
        evalMaxZ = LF_RESULT_SUCCESS;
    else if (suppressZ != 0.0f)
        evalMaxZ = LF_RESULT_SUCCESS;
    else if (failAbove < z)
        evalMaxZ = LF_RESULT_FAIL, target = 1.0f;
    else if (maxZSuccess < z)
        evalMaxZ = LF_RESULT_BOUNDARY, target = 1.0f;
    else
        evalMaxZ = LF_RESULT_SUCCESS;
    if (correctingVz != 0.0f && vz < -correctingVz)
        target = 0.0f;
    downAlpha.TargetValue = target;
    downAlpha.Step(dt);
    PlaceHeightArrows(SLOT_DOWN_1, -1.0f, -90.0f, downAlpha.CurrentValue, view);

    // Too fast for too long. The failure stays until the next activation.
    if (maxVelXYSq != kUnset)
    {
        if (suppressVel != 0.0f)
            evalVel = LF_RESULT_SUCCESS;
        else
        {
            // The limit is stored squared, so 2 m/s is held as 4 and no root is needed here. The
            // timer runs down as fast as it fills: 2 s too fast and then 0.5 s within the limit
            // leave 1.5 s. A suppression leaves it unchanged.
            const float s = view.velocity.x * view.velocity.x + view.velocity.y * view.velocity.y;
            if (s > maxVelXYSq)
            {
                velTimer += dt;
                if (velTimer >= velTimeLimit)
                    evalVel = LF_RESULT_FAIL;
            }
            else
                velTimer = velTimer > dt ? velTimer - dt : 0.0f;
        }
    }

    // Heading.
    float headingTargetAlpha = 0.0f, turnTargetAlpha = 0.0f;
    if (headingCond == CONDITION_DISABLED)
        evalHeading = LF_RESULT_SUCCESS;
    else if (suppressHeading != 0.0f)
    {
        evalHeading = LF_RESULT_SUCCESS;
        headingFailTimer.Clear();
    }
    else
    {
        if (headingCond == HEADING_NOSE_FORWARD)
        {
            headingTarget = std::atan2(view.velocity.x, view.velocity.y) * RAD_TO_DEG;
            // Slowly the way the model goes says little: no failing below 1.5 m/s, no warning
            // below 1 m/s.
            const float s = view.velocity.x * view.velocity.x + view.velocity.y * view.velocity.y;
            // At 1.2 m/s the square is 1.44, so the heading may warn beyond 25 degrees, but the
            // error angle of 360 is out of reach for a wrapped error.
            warnAngle = s > kNoseForwardWarn2 ? kWarnDeg : kNoCheckDeg;
            errorAngle = s > kNoseForwardFull2 ? kErrorDeg : kNoCheckDeg;
        }
        // Positive means turn right. A target of 170 with the model at -170 gives 340, wrapped to
        // -20, so the short way is 20 degrees to the left.
        currentError = WrapDeg180Value(headingTarget - view.heading_deg);
        const float e = std::fabs(currentError);
        evalHeading = e > errorAngle ? LF_RESULT_FAIL : LF_RESULT_SUCCESS;
        headingTargetAlpha = e > warnAngle ? kGuideAlpha : 0.0f;
        turnTargetAlpha = evalHeading == LF_RESULT_FAIL ? kGuideAlpha : 0.0f;
    }
    // Both targets are zero when the check is off or suppressed, so the arrows fade out instead of
    // vanishing. During a suppression currentError keeps its last value, which still decides the
    // side of the fading turn arrows.
    headingAlpha.TargetValue = headingTargetAlpha;
    turnAlpha.TargetValue = turnTargetAlpha;
    PlaceHeadingArrow(dt, view);
    PlaceTurnArrows(dt, view);

    // The timer measures one unbroken failure. It starts only when stopped, or each failing frame
    // would set it back to zero, and a single good frame clears it.
    if (evalHeading != LF_RESULT_FAIL)
        headingFailTimer.Clear();
    else if (headingFailTimer.IsStopped())
        headingFailTimer.Restart();
}

void CLessonFeature_DirectionArrows::PlaceHeightArrows(int slotA, float d, float pitch_deg, float alpha,
                                                       const TView& view)
{
    const float w = g_pSawDown1s ? g_pSawDown1s->GetValue() : 0.5f;
    const float q0 = 2.0f * w - 1.0f;
    // The pulse is zero at both ends of the saw and full in the middle, so the arrows are
    // invisible when the saw jumps back to its start. A missing signal gives w = 0.5 and so the
    // full pulse. The marker entries pad the table to its seven points.
    const float pulse = InterpolateTable7(q0, -1.0f, 0.0f, -0.2f, 1.0f, 0.2f, 1.0f, 1.0f, 0.0f,
                                          TABLE7_END_MARKER + 1, 0.0f, TABLE7_END_MARKER + 2, 0.0f,
                                          TABLE7_END_MARKER + 3, 0.0f);
    const float shown = pulse * 0.5f * alpha;
    SetArrowAlpha(slotA, shown);
    SetArrowAlpha(slotA + 1, shown);
    if (shown == 0.0f)
        return;
    // The arrows rise (up) or sink (down) through the pulse, never below the ground.
    const float g = view.cg.z - kHeightArrowHalf > view.ground ? view.cg.z - kHeightArrowHalf : view.ground;
    const float q = d > 0.0f ? -q0 : q0;
    // For the up arrows the lowest point is g + 0.725 - 0.3 - 0.425, exactly g, which is why g is
    // kept at or above the ground. In free air they move from 0.725 to 0.125 m below the centre of
    // gravity, and the down arrows mirror this above it.
    const float z = g + kHeightArrowHalf + kHeightArrowBob * q - d * kHeightArrowShift;
    const float r = view.radius + kArrowGap;
    float ax = 1.0f, ay = 0.0f, camHeading = 0.0f;
    if (view.hasCamera)
    {
        ax = view.camera[0];
        ay = view.camera[1];
        camHeading = std::atan2(view.camera[3], view.camera[4]) * RAD_TO_DEG;
    }
    // The pair stands on either side of the model along the camera's side axis, so the model does
    // not hide one of them from the viewer. Without a camera the world's x axis is used.
    const TVec3 at[2] = {TVec3{view.cg.x - r * ax, view.cg.y - r * ay, z}, TVec3{view.cg.x + r * ax, view.cg.y + r * ay, z}};
    for (int i = 0; i < 2; ++i)
        if (CSceneObject* o = arrows[slotA + i].object)
            o->SetPositionEulerDeg(at[i], TVec3{camHeading, pitch_deg, 0.0f}, false);
}

void CLessonFeature_DirectionArrows::PlaceHeadingArrow(float dt, const TView& view)
{
    headingAlpha.Step(dt);
    const float a = headingAlpha.CurrentValue;
    SetArrowAlpha(SLOT_HEADING, a);
    if (a == 0.0f)
        return;
    // Eased the short way round, so a target across north does not swing the arrow about.
    smoothedHeading += 0.1f * WrapDeg180Value(headingTarget - smoothedHeading);
    // The value itself is not wrapped. Going from 170 toward -170 it moves to 172 and on toward
    // 190, which sine and cosine treat the same as -170.
    const float h = smoothedHeading;
    const TVec3 u{std::sin(h * DEG_TO_RAD), std::cos(h * DEG_TO_RAD), 0.0f};
    const TVec3 side = view.hasCamera ? TVec3{view.camera[0], view.camera[1], view.camera[2]} : TVec3{1, 0, 0};
    CMatrix3 tilt;
    // The same tilt about the viewer's side axis is applied to the offset and to the arrow's
    // rotation, so the arrow still points along the line from the model's centre.
    tilt.SetAxisAngleNormalised(side, kHeadingTilt_deg * DEG_TO_RAD);
    const TVec3 at = view.cg + tilt.Transform(u * (view.radius + kArrowGap));
    CMatrix3 heading, rotation;
    heading.SetEuler(0, h * DEG_TO_RAD, 0.0f, 0.0f);
    Matrix3Product(&rotation, heading, tilt);
    TArrow& arrow = arrows[SLOT_HEADING];
    if (arrow.object)
        arrow.object->SetPositionRotation(at, rotation, false);
    PlaceGuideShadowAt(arrow.shadow, at.x, at.y, view.ground, h * DEG_TO_RAD, 0.9f, -0.4f);
}

void CLessonFeature_DirectionArrows::PlaceTurnArrows(float dt, const TView& view)
{
    turnAlpha.Step(dt);
    const float a = turnAlpha.CurrentValue;
    if (a == 0.0f)
    {
        // Either pair may have been the last one shown, so both are hidden when the fade ends.
        for (int i = SLOT_TURN_L_1; i <= SLOT_TURN_R_2; ++i)
            SetArrowAlpha(i, 0.0f);
        return;
    }
    const bool right = currentError >= 0.0f;
    // At 100 degrees per second a frame of 0.02 s adds 2 degrees. The sign follows the side to
    // turn to, and when that side changes the other pair is hidden at once, without a fade.
    turnAnimAngle = WrapDeg180Value(turnAnimAngle + (right ? kTurnSpeed_degps : -kTurnSpeed_degps) * dt);
    const TTurnArrowPoses p = TurnArrowPoses(view.cg, view.radius + kArrowGap, headingTarget, turnAnimAngle, right);
    const int shownSlot = right ? SLOT_TURN_R_1 : SLOT_TURN_L_1;
    const int hiddenSlot = right ? SLOT_TURN_L_1 : SLOT_TURN_R_1;
    for (int i = 0; i < 2; ++i)
    {
        SetArrowAlpha(hiddenSlot + i, 0.0f);
        SetArrowAlpha(shownSlot + i, a);
        TArrow& arrow = arrows[shownSlot + i];
        if (arrow.object)
            arrow.object->SetPositionEulerDeg(p.at[i], TVec3{p.heading_deg[i], 0.0f, p.roll_deg}, false);
        PlaceGuideShadowAt(arrow.shadow, p.at[i].x, p.at[i].y, view.ground, p.heading_deg[i] * DEG_TO_RAD, 1.0f,
                           0.22f);
    }
}

void CLessonFeature_DirectionArrows::Run()
{
    CTimeStatAccumScope section("LessonDirArrows_Run");
    // Without a model the results, timers and fades stay as the last Step left them. Otherwise the
    // state is read once, so all the checks of a frame judge the same values.
    if (!g_pEngineDynamic)
        return;
    const CRigidBody& b = *g_pEngineDynamic->GetRigidBody();
    TView v;
    v.cg = b.m_CGPosition;
    v.velocity = b.m_Velocity;
    v.heading_deg = b.m_Attitude.x * RAD_TO_DEG;
    v.ground = CopterGuideGroundHeight();
    v.radius = CopterGuideModelRadius();
    v.hasCamera = g_pLessonWorld->GetMainCameraOrientation(&v.camera);
    Step(g_RealFrameTime, v);
}

void CLessonFeature_DirectionArrows::Dump(CStr& out)
{
    out.Append("LF_ARROWS\n");
    out.AppendFormat("  Z Cond MaxZ_FAIL:    %.1f\n", maxZFail);
    out.AppendFormat("         MaxZ_SUCCESS: %.1f\n", maxZSuccess);
    out.AppendFormat("         MinZ_SUCCESS: %.1f\n", minZSuccess);
    out.AppendFormat("         MinZ_FAIL:    %.1f\n", minZFail);
    out.AppendFormat("  Z Eval MaxZ: %s\n", CLessonFeatures::ResultKindName(evalMaxZ));
    out.AppendFormat("         MinZ: %s\n", CLessonFeatures::ResultKindName(evalMinZ));
    CStr buf;
    out.Append("  HEADING   ");
    out.Append(HeadingCondText(headingCond, buf));
    out.Append("\n");
    out.AppendFormat("  Warn(%.1f)   ", warnAngle);
    out.AppendFormat("Error(%.1f)   ", errorAngle);
    out.AppendFormat("CurrentError(%.1f)   ", currentError);
    out.AppendFormat("Eval(%s)   ", CLessonFeatures::ResultKindName(evalHeading));
    out.AppendFormat("FailTime(%.1f)", headingFailTimer.GetElapsed());
    out.Append("\n");
    if (maxVelXYSq != kUnset)
    {
        float speed = 0.0f;
        if (g_pEngineDynamic)
        {
            const TVec3& v = g_pEngineDynamic->GetRigidBody()->m_Velocity;
            speed = std::sqrt(v.x * v.x + v.y * v.y);
        }
        out.Append("  MaxVelXY (");
        // The limit is kept squared, so its root is printed to compare with the speed in m/s.
        out.AppendFormat("Vel %.1f/%.1f   ", speed, maxVelXYSq > 0.0f ? std::sqrt(maxVelXYSq) : 0.0f);
        out.AppendFormat("Time %.1f/%.1f  ", velTimer, velTimeLimit);
        out.AppendFormat("Eval %s", CLessonFeatures::ResultKindName(evalVel));
        out.Append(")");
        out.Append("\n");
    }
}

void CLessonFeature_DirectionArrows::Render3DDebug()
{
    if (!g_pEngineDynamic)
        return;
    const TVec3& m = g_pEngineDynamic->GetRigidBody()->m_CGPosition;
    const auto column = [&m](float top, float bottom, TColorRGBA8 c) {
        // A span with no height is left out, which also drops the yellow upper part when maxZFail
        // is unset. With limits 1, 2, 5 and 6 the column is red from 16 to 6, yellow to 5, green
        // to 2, yellow to 1 and red to -9.
        if (!(top > bottom))
            return;
        g_GRColor = c;
        GR_DrawLine3D(TVec3{m.x, m.y, top}, TVec3{m.x, m.y, bottom});
    };
    const bool blinkOn = BlinkIsOn(g_pBlink500ms50);
    // The part above or below the green span blinks while its own check is not a success, boundary
    // included. The green span is drawn steadily.
    const bool upperShown = evalMaxZ == LF_RESULT_SUCCESS || blinkOn;
    const bool lowerShown = evalMinZ == LF_RESULT_SUCCESS || blinkOn;
    const TColorRGBA8 red{255, 0, 0, 255}, yellow{255, 255, 0, 255}, green{0, 255, 0, 255};
    if (upperShown)
    {
        column(maxZFail + kDebugReach, maxZFail, red);
        column(maxZFail, maxZSuccess, yellow);
    }
    column(maxZSuccess, minZSuccess, green);
    if (lowerShown)
    {
        column(minZSuccess, minZFail, yellow);
        column(minZFail, minZFail - kDebugReach, red);
    }
}
