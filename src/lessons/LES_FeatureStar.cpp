// LES_FeatureStar.cpp - the star's moves, its trembling and its collection.
#include "lessons/LES_FeatureStar.h"

#include "core/FrameClock.h"
#include "core/SignalGen.h"
#include "core/Str.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/RigidBody.h"
#include "graphics/SG_Scene.h"
#include "graphics/SG_SceneObject.h"
#include "lessons/LES_LessonWorld.h"

namespace
{
// Compared with ==, which works because the constant is stored as it is and never calculated with
// first.
constexpr float kUnset = -99999.0f;
constexpr float kCollectDist2 = 0.25f;   // within 0.5 m
// Not scaled by the frame time, so the pull depends on the frame rate: with the model at rest,
// three frames leave 0.8 * 0.8 * 0.8, about half of the distance.
constexpr float kDrift = 0.2f;           // share of the way to the model per frame
}  // namespace

CLessonFeature_Star* GetStarFeature()
{
    return g_pLessonFeatures ? (CLessonFeature_Star*)g_pLessonFeatures->Get(CLessonFeatures::STAR) : nullptr;
}

CLessonFeature_Star::~CLessonFeature_Star()
{
    // The scene may be gone before this feature; ForgetScene clears the pointer for that case.
    if (star && g_pScene)
        g_pScene->RemoveSceneObject(star);
}

void CLessonFeature_Star::Start()
{
    m_bActive = 1;
    distOK = distVib = velMax = kUnset;
    rotation = TVec3{kUnset, kUnset, kUnset};
    SetMovePosition(TVec3{kUnset, kUnset, kUnset});
    // The member starts at 0, which Step would take as a fixed y of 0; kUnset leaves y free.
    fixedY = kUnset;
    collected = false;
    scale = 1.0f;
    // A second Start without a Stop would otherwise leave the earlier star standing in the scene.
    if (star && g_pScene)
        g_pScene->RemoveSceneObject(star);
    star = g_pScene ? g_pScene->CreateSceneObject(SCENE_GROUP_DEFAULT, "Star.ive", SCENE_KIND_CODE, 0, false, false)
                    : nullptr;
}

void CLessonFeature_Star::Stop()
{
    if (star && g_pScene)
        g_pScene->RemoveSceneObject(star);
    // With the pointer cleared, Step returns at once and the destructor does not remove the star
    // again.
    star = nullptr;
}

void CLessonFeature_Star::SetHidden(bool hidden)
{
    // The state is kept only in the scene object, so a call made before Start has no effect on the
    // star Start creates.
    if (star)
        star->SetHidden(hidden);
}

bool CLessonFeature_Star::IsHidden() const { return !star || star->IsHidden(); }

void CLessonFeature_Star::SetPlacement(const TVec3& pos, const TVec3& rotDeg)
{
    rotation = rotDeg;
    SetMovePosition(pos);
}

void CLessonFeature_Star::MoveTo(const TVec3& target, float speed)
{
    motionMode = MOTION_STRAIGHT;
    moveFrom = position;
    moveTo = target;
    moveElapsed = 0.0f;
    const float dist = Vec3Length(target - position);
    // No speed or no way to go gives no finite time: the star is there at once.
    if (!(speed > 0.0f) || !(dist > 0.0f))
    {
        position = moveFrom = target;
        moveTime = 0.0f;
        moving = false;
        return;
    }
    // For example, 10 m at 2 m/s takes 5 s.
    moveTime = dist / speed;
    moving = true;
}

int CLessonFeature_Star::MoveArc(float height, float radius, float angleFromDeg, float angleToDeg, float time)
{
    motionMode = MOTION_ARC;
    moveFrom = position;
    // Only the height differs from the start, so the move itself runs up or down the circle's
    // axis; Step adds the offset to the circle.
    moveTo = TVec3{position.x, position.y, height};
    arcRadius = radius;
    arcAngleFrom = angleFromDeg * DEG_TO_RAD;
    arcAngleTo = angleToDeg * DEG_TO_RAD;
    moveTime = time;
    moving = true;
    moveElapsed = 0.0f;
    return 1;
}

void CLessonFeature_Star::Step(float dt, const TVec3* pModel, float speed2)
{
    if (!star)
        return;
    const float s = AdvanceMove(dt);
    if (s >= 0.0f)
    {
        // The position is set anew before the arc offset is added, so offsets do not pile up from
        // frame to frame. With angles from 0 to 1440 degrees, s = 0.125 gives 180 degrees, which
        // is one radius from the axis towards negative x.
        position = MovePoint(s);
        if (motionMode == MOTION_ARC)
        {
            const float e = MapLinearClamped(s, 0.0f, 1.0f, arcAngleFrom, arcAngleTo);
            position.x += arcRadius * cosf(e);
            position.y += arcRadius * sinf(e);
        }
    }
    // Applied after the move, so it also overrides the y of an arc. The drift below may pull y
    // away again until the next frame.
    if (fixedY != kUnset)
        position.y = fixedY;

    float tremble = 1.0f;
    float shrink = 1.0f;
    // A star on the move neither trembles nor can be collected.
    if (pModel && !moving)
    {
        const float d2 = Vec3LengthSquared(*pModel - position);
        const bool speedOK = velMax == kUnset || speed2 < velMax * velMax;
        // Without the signal, 0.5 gives a factor of exactly 1, the normal size.
        if (d2 < distVib * distVib)
            tremble = 0.9f + 0.2f * (g_pTriangle200ms ? g_pTriangle200ms->GetValue() : 0.5f);
        if (!star->IsHidden() && d2 < distOK * distOK && speedOK)
        {
            // The ding sounds once, when the star is reached.
            if (d2 < kCollectDist2 && !collected)
            {
                collected = true;
                if (g_pLessonWorld)
                    g_pLessonWorld->PlaySound(LSND_DING);
            }
            Vec3Lerp(&position, position, *pModel, kDrift);
            // At half of distOK the star has a quarter of its size. The strict comparison above
            // rules out a distOK of 0 as divisor.
            shrink = d2 / (distOK * distOK);
        }
    }
    scale = tremble * shrink;
    star->SetPositionEulerDeg(position, rotation, false);
    star->SetScale(scale, false, true);
}

void CLessonFeature_Star::Run()
{
    if (!g_pEngineDynamic)
    {
        // Without a model the star still carries on with its move, but nothing can collect it.
        Step(g_ScaledFrameTime, nullptr, 0.0f);
        return;
    }
    const CRigidBody& b = *g_pEngineDynamic->GetRigidBody();
    // Vertical speed is left out, so a climb or descent does not count against velMax.
    const float speed2 = b.m_Velocity.x * b.m_Velocity.x + b.m_Velocity.y * b.m_Velocity.y;
    Step(g_ScaledFrameTime, &b.m_CGPosition, speed2);
}

void CLessonFeature_Star::Dump(CStr& out)
{
    const TVec3 p = star ? star->GetPosition() : position;
    out.AppendFormat("LF_STAR   DistOK(%.1f)  ", distOK);
    out.AppendFormat("  DistVib(%.1f)  ", distVib);
    out.AppendFormat("  VelMax(%.1f)  ", velMax);
    out.AppendFormat("  Pos(%.1f, %.1f, %.1f)  ", p.x, p.y, p.z);
    out.AppendFormat("  Hide(%d)  ", star ? (int)star->IsHidden() : 1);
    out.Append("\n");
}
