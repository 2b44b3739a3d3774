// SG_SceneCollision.h - the collision geometry behind the scene graph, as the scene sees it.
//
// A collidable scene object (SG_SceneObject.h) keeps a collision object built from its
// collision sub-graph; the scene (SG_Scene.h) keeps the list of them that answers queries. The
// model floor implements both and installs their factory (COL_SceneCollision.h) before main;
// while none is installed scenes and their objects have no collision.
#pragma once

#include "core/MathUtil.h"

namespace osg
{
class Group;
}

class ISceneCollisionObject
{
public:
    virtual ~ISceneCollisionObject() = default;
    // Replaces the triangles with the group's geometry in the group's own coordinates.
    virtual void BuildFromGroup(osg::Group* group) = 0;
    // Places the triangles: as built, transformed by orientation (scale times rotation), then
    // moved by position.
    virtual void SetTransform(const TVec3& position, const CMatrix3& orientation) = 0;
    // Hidden objects are skipped by the queries.
    virtual void SetHidden(bool hidden) = 0;
    virtual int GetTriangleCount() const = 0;
};

class ISceneCollision
{
public:
    virtual ~ISceneCollision() = default;
    // The list does not own its objects: each scene object owns its own. The site's ground rolls
    // and brakes as grass; everything else (runways, objects) as a prepared surface.
    virtual void AddObject(ISceneCollisionObject* object, bool siteGround) = 0;
    virtual void RemoveObject(ISceneCollisionObject* object) = 0;
    // The first hit of the ground material on the segment; false when it hits none.
    virtual bool IntersectGround(const TVec3& from, const TVec3& to, TVec3* pHit) = 0;
    // The collision debug view's lines and text for the current debug mode.
    virtual void DrawDebug() = 0;
    virtual void DrawDebugText() = 0;
};

struct TSceneCollisionFactory
{
    ISceneCollision* (*newScene)() = nullptr;
    // An empty object; `name` (the scene object's file name) names it in the log.
    ISceneCollisionObject* (*newObject)(const char* name) = nullptr;
    // A copy of the source's triangles placed where the source is: what BuildFromGroup gives for
    // the same sub-graph, without walking it again.
    ISceneCollisionObject* (*copyObject)(const char* name, const ISceneCollisionObject& source) = nullptr;
};

void SetSceneCollisionFactory(const TSceneCollisionFactory& factory);
const TSceneCollisionFactory& GetSceneCollisionFactory();
