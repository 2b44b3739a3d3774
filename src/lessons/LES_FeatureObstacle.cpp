// LES_FeatureObstacle.cpp - an obstacle object the lesson places or moves.
#include "lessons/LES_FeatureObstacle.h"

#include "core/FrameClock.h"
#include "core/Str.h"
#include "graphics/SG_Scene.h"
#include "graphics/SG_SceneObject.h"

namespace
{
constexpr float kUnset = -99999.0f;
constexpr int kCollisionOn = 1;
}  // namespace

CLessonFeature_Obstacle* GetObstacleFeature(int index)
{
    if (!g_pLessonFeatures || index < 0 || index > 2)
        return nullptr;
    return (CLessonFeature_Obstacle*)g_pLessonFeatures->Get(CLessonFeatures::OBSTACLE_1 + index);
}

CLessonFeature_Obstacle::~CLessonFeature_Obstacle()
{
    if (object && g_pScene)
        g_pScene->RemoveSceneObject(object);
}

void CLessonFeature_Obstacle::Start(const char* file)
{
    m_bActive = 1;
    rotation = TVec3{kUnset, kUnset, kUnset};
    SetMovePosition(TVec3{kUnset, kUnset, kUnset});
    fixedY = kUnset;
    if (object && g_pScene)
        g_pScene->RemoveSceneObject(object);
    // Loaded afresh: a copy of an object of the same file already in the scene would take that
    // object's collision mode, and a scenery post without collision would let the model through.
    object = g_pScene && file ? g_pScene->CreateSceneObject(SCENE_GROUP_DEFAULT, file, SCENE_KIND_CODE, kCollisionOn,
                                                            true, false)
                              : nullptr;
}

void CLessonFeature_Obstacle::SetPose(const TVec3& pos, const TVec3& rotDeg)
{
    SetMovePosition(pos);
    rotation = rotDeg;
}

void CLessonFeature_Obstacle::Stop()
{
    // Takes the collision geometry out of the collision database together with the object.
    if (object && g_pScene)
        g_pScene->RemoveSceneObject(object);
    object = nullptr;
}

void CLessonFeature_Obstacle::Step(float dt)
{
    if (!object)
        return;
    const float s = AdvanceMove(dt);
    if (s >= 0.0f && !holdPosition)
        position = MovePoint(s);
    if (fixedY != kUnset)
        position.y = fixedY;
    // The collision object takes the new transform with the render one; its geometry need not
    // be rebuilt for a move.
    object->SetScale(1.0f, false, true);
    object->SetPositionEulerDeg(position, rotation, false);
}

void CLessonFeature_Obstacle::Run() { Step(g_ScaledFrameTime); }

void CLessonFeature_Obstacle::Dump(CStr& out)
{
    const TVec3 p = object ? object->GetPosition() : position;
    out.Append("LF_OBSTACLE\n");
    out.AppendFormat("  Pos(%.1f, %.1f, %.1f)", p.x, p.y, p.z);
    out.AppendFormat("  Hide(%d)", object ? (int)object->IsHidden() : 1);
    out.AppendFormat("  %s", object ? object->GetFileName() : "");
    out.Append("\n");
}
