// LES_FeatureHoverMark.cpp - the ring's moves, fading, colours and tilt.
#include "lessons/LES_FeatureHoverMark.h"

#include <cmath>

#include "core/FrameClock.h"
#include "core/SignalGen.h"
#include "core/Str.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/RigidBody.h"
#include "graphics/OSG_Utils.h"
#include "graphics/SG_Scene.h"
#include "graphics/SG_SceneObject.h"
#include "lessons/LES_LessonWorld.h"

namespace
{
// Moves, colours, fades and tilts a ring on the ground according to how far the model is from it
// horizontally. Start creates the scene object and leaves the radii unset, so a lesson gives
// distIn, distOut and a position before the first Step. Run collects model and camera for Step,
// which advances the trackers and the move, grades the distance into eval, and then draws from
// those results. Fading and grading meet in ApplyLook, which takes its colours from eval and its
// transparency from the alpha tracker. Stop, ForgetScene and the destructor deal with the ring
// object, which belongs to the scene.
constexpr float kUnset = -99999.0f;
constexpr float kMinMoveTime = 0.0001f;     // s
constexpr float kBob = 0.01f;               // m
constexpr float kTiltMarginOut = 8.0f;      // m beyond the outer radius where the tilt starts
constexpr float kNoTiltEyeDist = 16.0f;     // m: a camera this close sees the ring flat
constexpr float kTiltDeg = 3.0f;
constexpr float kRingMargin = 0.3f;         // m added to the inner radius for the ring's size

struct TLook
{
    TColorRGBA8 ambient, diffuse, specular, emission;
};
// Indexed by eval, so the rows must stay in the order OUT_RED, MID_GRAY, IN_GREEN.
const TLook kLooks[3] = {
    {{100, 30, 30, 255}, {255, 20, 20, 255}, {150, 100, 0, 255}, {100, 0, 0, 255}},   // OUT_RED
    {{10, 10, 10, 255}, {130, 130, 130, 255}, {255, 255, 255, 255}, {0, 0, 0, 255}},  // MID_GRAY
    {{0, 50, 0, 255}, {0, 255, 0, 255}, {255, 255, 0, 255}, {0, 100, 0, 255}},        // IN_GREEN
};

void InitTracker(CValueTracker& t, float value)
{
    t.CurrentValue = t.TargetValue = value;
    t.TrackMode = TRACK_MODE_VELOCITY;
    t.VelocityInc = t.VelocityDec = 1.0f;
    t.Stopwatch.Restart();
}

// A tenth of the way to the target, per byte and truncated.
void Approach(TColorRGBA8& c, const TColorRGBA8& target)
{
    // From 0 towards 255 the steps are 25, 48 and so on. Truncation stops the climb short of the
    // target: at 246 the sum is 221.4 + 25.5 = 246.9, which becomes 246 again.
    c.r = (uint8_t)(c.r * 0.9f + target.r * 0.1f);
    c.g = (uint8_t)(c.g * 0.9f + target.g * 0.1f);
    c.b = (uint8_t)(c.b * 0.9f + target.b * 0.1f);
    c.a = 255;
}
}  // namespace

CLessonFeature_HoverMark* GetHoverMarkFeature()
{
    return g_pLessonFeatures ? (CLessonFeature_HoverMark*)g_pLessonFeatures->Get(CLessonFeatures::HOVER_MARK)
                             : nullptr;
}

CLessonFeature_HoverMark::CLessonFeature_HoverMark()
{
    InitTracker(hideTracker, 0.0f);
    InitTracker(tiltTracker, 0.0f);
    InitTracker(ring.alphaTracker, 0.0f);
    greenTimer.Init();
}

CLessonFeature_HoverMark::~CLessonFeature_HoverMark()
{
    // The pointer must still be valid here, so ForgetScene has to clear it when the scene goes
    // away first.
    if (ring.object && g_pScene)
        g_pScene->RemoveSceneObject(ring.object);
}

const char* CLessonFeature_HoverMark::EvalName(int e)
{
    switch (e)
    {
    case IN_GREEN: return "IN_GREEN";
    case MID_GRAY: return "MID_GRAY";
    case OUT_RED: return "OUT_RED";
    default: return "???";
    }
}

void CLessonFeature_HoverMark::Start()
{
    m_bActive = 1;
    // Step squares the radii, so an unset -99999 would act as a radius of 99999 m and grade nearly
    // every position green. Both must be set before the first Step.
    distIn = distOut = kUnset;
    SetMovePosition(TVec3{kUnset, kUnset, kUnset});
    InitTracker(hideTracker, 1.0f);
    InitTracker(tiltTracker, 0.0f);
    eval = OUT_RED;
    greenTimer.Clear();
    angleDepth = angleTilt = 0.0f;
    // A second Start without a Stop would otherwise leave the former ring in the scene with
    // nothing pointing to it.
    if (ring.object && g_pScene)
        g_pScene->RemoveSceneObject(ring.object);
    ring.object = g_pScene ? g_pScene->CreateSceneObject(SCENE_GROUP_DEFAULT, "RingPosition.ive", SCENE_KIND_CODE, 0,
                                                         false, false)
                           : nullptr;
    ring.material = ring.object ? OSG_GetMaterial(ring.object->GetModelNode()) : nullptr;
    ring.alphaTracker.TargetValue = 0.5f;
    ring.alphaTracker.Step(-1.0f);
}

void CLessonFeature_HoverMark::Stop()
{
    if (ring.object && g_pScene)
        g_pScene->RemoveSceneObject(ring.object);
    ring.object = nullptr;
    ring.material = nullptr;
}

void CLessonFeature_HoverMark::SetPosition(const TVec3& pos) { SetMovePosition(pos); }

void CLessonFeature_HoverMark::MoveTo(const TVec3& target, float speed)
{
    // A new move starts from where the ring stands now, even in the middle of another one. For
    // example, 10 m at 2 m/s gives a moveTime of 5 s.
    moveFrom = position;
    moveTo = target;
    // No speed gives no finite time: such a move does not run, like a too short one.
    moveTime = speed > 0.0f ? Vec3Length(target - position) / speed : 0.0f;
    moveElapsed = 0.0f;
    moving = moveTime > kMinMoveTime;
}

void CLessonFeature_HoverMark::PlaceUnderModel()
{
    if (!g_pEngineDynamic)
        return;
    const TVec3& cg = g_pEngineDynamic->GetRigidBody()->m_CGPosition;
    SetPosition(TVec3{cg.x, cg.y, g_pEngineDynamic->m_fTerrainHeight});
}

void CLessonFeature_HoverMark::SetHidden(bool hide, float seconds)
{
    hideTracker.TargetValue = hide ? 1.0f : 0.0f;
    // The tracker covers the range 0 to 1, so the rate is the inverse of the duration: 2 s gives
    // 0.5 per second. Zero or negative seconds take the other branch, which also avoids the
    // division.
    if (seconds > 0.0f)
        hideTracker.VelocityInc = hideTracker.VelocityDec = 1.0f / seconds;
    else
    {
        hideTracker.CurrentValue = hideTracker.TargetValue;
        hideTracker.VelocityInc = hideTracker.VelocityDec = 1.0f;
        ring.alphaTracker.CurrentValue = 1.0f - hideTracker.TargetValue;
    }
    hideTracker.Step(-1.0f);
    // The ring is at most half opaque: a hide value of 0 gives 0.5, and 1 gives 0.
    ring.alphaTracker.TargetValue = (1.0f - hideTracker.CurrentValue) * 0.5f;
    ring.alphaTracker.Step(-1.0f);
    ApplyLook();
}

void CLessonFeature_HoverMark::ApplyLook()
{
    // An eval outside the table falls back to the red look. Each call blends the colours one step
    // further, so the speed of a colour change follows the number of calls, not the time.
    const TLook& look = kLooks[eval >= OUT_RED && eval <= IN_GREEN ? eval : OUT_RED];
    Approach(ring.ambient, look.ambient);
    Approach(ring.diffuse, look.diffuse);
    Approach(ring.specular, look.specular);
    Approach(ring.emission, look.emission);
    if (ring.material)
    {
        OSG_SetMaterialAmbient(ring.material, ring.ambient);
        OSG_SetMaterialDiffuse(ring.material, ring.diffuse);
        OSG_SetMaterialSpecular(ring.material, ring.specular);
        OSG_SetMaterialEmission(ring.material, ring.emission);
    }
    if (!ring.object)
        return;
    const float alpha = ring.alphaTracker.CurrentValue;
    // Below one step of an 8-bit alpha the ring could not be seen, so the object itself is hidden.
    if (alpha < 1.0f / 255.0f)
        ring.object->SetHidden(true);
    else
    {
        ring.object->SetHidden(false);
        if (ring.material)
            OSG_SetMaterialAlpha(ring.material, alpha);
    }
}

void CLessonFeature_HoverMark::Step(float dt, const TVec3& model, const TVec3* pEye, const CMatrix3* pCamera)
{
    hideTracker.Step(-1.0f);
    tiltTracker.Step(-1.0f);
    ring.alphaTracker.TargetValue = (1.0f - hideTracker.CurrentValue) * 0.5f;
    ring.alphaTracker.Step(-1.0f);

    // A negative result means there is no move to follow in this frame, and the position stays.
    const float s = AdvanceMove(dt);
    if (s >= 0.0f)
        position = MovePoint(s);

    // Added only to the drawn height further down, never to position, so it cannot build up or
    // disturb a move.
    const float bob = kBob * (g_pSine1s ? g_pSine1s->GetValue() : 0.0f);

    // The height is left out: a model high above the centre of the ring still counts as inside.
    const TVec3 off{model.x - position.x, model.y - position.y, 0.0f};
    const float d2 = Vec3LengthSquared(off);
    if (d2 < distIn * distIn)
    {
        eval = IN_GREEN;
        if (greenTimer.IsStopped())
            greenTimer.Restart();
    }
    else
    {
        eval = d2 < distOut * distOut ? MID_GRAY : OUT_RED;
        // Leaving the inner radius even for one frame drops the time gathered so far.
        greenTimer.Clear();
    }
    ApplyLook();

    const float g = distIn * distIn;
    const float h = (distOut + kTiltMarginOut) * (distOut + kTiltMarginOut);
    // Falls from 1 to 0 linearly in the squared distance. With distIn 2 and distOut 4, g is 4 and
    // h is 144; a model 6 m away has d2 = 36 and k = 1 - 32/140 = 0.77. The division needs h above
    // g, which holds while distOut is not below distIn and neither is negative.
    float k = d2 > h ? 0.0f : (d2 < g ? 1.0f : 1.0f - (d2 - g) / (h - g));
    if (moving)
        k = 0.0f;
    if (pEye)
    {
        const float ex = position.x - pEye->x, ey = position.y - pEye->y;
        if (ex * ex + ey * ey < kNoTiltEyeDist * kNoTiltEyeDist)
            k = 0.0f;
    }
    // Only the target is set, so the tilt eases in and out. The tracker was already stepped above,
    // and the new target takes effect from the next Step.
    tiltTracker.TargetValue = k;

    // Inside the inner radius the tilt grows with the offset, beyond it the length is held at 1.
    // With distIn 2, a model 1 m off along x gives u.x = 0.5 and, at full strength, 1.5 of the 3
    // degrees.
    TVec3 u = distIn != 0.0f ? off * (1.0f / distIn) : TVec3{};
    Vec3ClampLength(&u, 1.0f);
    const float p = tiltTracker.CurrentValue;
    if (ring.object)
    {
        ring.object->SetPositionEulerDeg(TVec3{position.x, position.y, position.z + bob},
                                         TVec3{0.0f, -kTiltDeg * p * u.y, -kTiltDeg * p * u.x}, false);
        ring.object->SetScale(distIn + kRingMargin, false, true);
    }

    // Both angles stay 0 without a camera. The tilt is the elevation of the ring seen from the
    // eye, negative when the ring lies lower: 2 m below and 2 m away gives -45 degrees, kept in
    // radians.
    angleTilt = angleDepth = 0.0f;
    if (pEye && pCamera)
    {
        const float hx = position.x - pEye->x, hy = position.y - pEye->y;
        angleTilt = std::atan2(position.z - pEye->z, std::sqrt(hx * hx + hy * hy));
        const float len = std::sqrt(d2);
        // A model exactly over the centre has no horizontal direction, and dividing by its zero
        // length must be avoided.
        if (len > 0.0f)
            angleDepth = AngleToDirection(TVec3{off.x / len, off.y / len, 0.0f},
                                          TVec3{(*pCamera)[3], (*pCamera)[4], 0.0f});
    }
}

void CLessonFeature_HoverMark::Run()
{
    if (!g_pEngineDynamic)
        return;
    TVec3 eye;
    CMatrix3 camera;
    // Eye and orientation count only together; if either is not available, Step gets neither.
    const bool hasCamera = g_pLessonWorld && g_pLessonWorld->GetMainCameraEye(&eye) &&
                           g_pLessonWorld->GetMainCameraOrientation(&camera);
    Step(g_ScaledFrameTime, g_pEngineDynamic->GetRigidBody()->m_CGPosition, hasCamera ? &eye : nullptr,
         hasCamera ? &camera : nullptr);
}

void CLessonFeature_HoverMark::Dump(CStr& out)
{
    out.AppendFormat("LF_HOVER_MARK  Hide(%.1f)  DistXY_In(%.1f)   ", hideTracker.CurrentValue, distIn);
    out.AppendFormat("DistXY_Out(%.1f)   ", distOut);
    out.AppendFormat("MovingFromTo_TimeTotal(%.1f)   ", moveTime);
    out.AppendFormat("TimerDt_Moving(%.1f)   ", moveElapsed);
    out.AppendFormat("Eval(%s)   ", EvalName(eval));
    out.AppendFormat("    TimeGreen(%.1f)", greenTimer.GetElapsed());
    out.AppendFormat("    DirectionArrow AngleDepth(%.0f)", angleDepth / DEG_TO_RAD);
    out.AppendFormat("AngleTilt(%.1f)", angleTilt / DEG_TO_RAD);
    out.Append("\n");
}
