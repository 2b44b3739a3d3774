// COL_SceneObject.h - the collision side of a scene object.
//
// A scene object whose collision mode is 1 keeps one CCol_SceneObjectCollision beside its
// rendered node. It builds the object's CCol_DB_Object from a collision copy of the node (the
// sub-graphs named "RenderOnly" left out), drops it again when that copy holds no triangle,
// registers it with the scene's CCol_DB_Scene, places it whenever the scene object moves and
// hides it with the scene object. The scene object owns this record; the record owns its
// collision object.
#pragma once

#include "core/MathUtil.h"

namespace osg
{
class Node;
class Group;
}
class CCol_DB_Scene;
class CCol_DB_Object;

// A copy of the node's graph without the nodes named "RenderOnly" (geometry is shared, not
// copied). The caller owns the returned group (reference count 0 until taken).
osg::Group* ColMakeCollisionCopy(osg::Node* node);

class CCol_SceneObjectCollision
{
public:
    CCol_SceneObjectCollision() {}
    ~CCol_SceneObjectCollision() { Destroy(); }
    CCol_SceneObjectCollision(const CCol_SceneObjectCollision&) = delete;
    CCol_SceneObjectCollision& operator=(const CCol_SceneObjectCollision&) = delete;

    // Builds the collision object named after the file and registers it; false (and nothing
    // kept) when the collision copy holds no triangle.
    bool Create(CCol_DB_Scene* scene, const char* fileName, osg::Node* node);
    // Places the object (orientation = scale x rotation). With rebuild the geometry is read
    // again from the node first (a changed model, or a new orientation of a moved part).
    void SetPlacement(const TVec3& position, const CMatrix3& orientation, bool rebuild, osg::Node* node);
    void SetHidden(bool hidden);
    // Unregisters and deletes the collision object.
    void Destroy();
    CCol_DB_Object* GetObject() const { return m_pObject; }

private:
    CCol_DB_Scene* m_pScene = nullptr;   // not owned
    CCol_DB_Object* m_pObject = nullptr; // owned
};
