// SG_SceneObject.h - CSceneObject, one 3-D model placed in a scene: a scenery feature, the
// flown model, a marker, the sky, the windsock...
//
// Each object keeps two sub-graphs with the same transform: a render sub-graph the views draw
// and a collision sub-graph, never drawn, from which its collision object (SG_SceneCollision.h) is
// built, so ground contact follows the same geometry as the picture. Nodes named "ColOnly..."
// exist only for collision, "RenderOnly..." only for drawing (collision mode 1).
//   renderSwitch -> renderTransform -> model (or its render copy)
//   collisionSwitch -> collisionTransform -> collisionGroup -> collision copy
// A file that cannot be read is replaced by "Dummy.ive", so a missing model never stops the
// program. File names are looked up inside the data folders without regard to case; a name
// that leaves them is refused.
//
// Ownership: the object holds its two switches (and the model as read); the scene, when it
// created the object, attaches the switches to its groups and registers the collision object
// it owns. Objects may also be made and deleted on their own (part markers).
#pragma once

#include <osg/MatrixTransform>
#include <osg/Switch>
#include <osg/ref_ptr>

#include "core/MathUtil.h"
#include "core/Str.h"
#include "graphics/OSG_Utils.h"

namespace osgSim
{
class MultiSwitch;
class DOFTransform;
}
class CStringListDynamic;
class CScene;
class ISceneCollisionObject;

// The scene of the graphic model editor, where the part markers live; null while it does not
// exist.
extern CScene* g_pSceneEditModel;

class CSceneObject
{
public:
    CSceneObject();
    ~CSceneObject();
    CSceneObject(const CSceneObject&) = delete;
    CSceneObject& operator=(const CSceneObject&) = delete;

    // ---- Building (exactly one of these per object) ----
    // Reads the file from the 3D folder (else OUTPUT) and builds both sub-graphs; collision
    // mode 1 splits render and collision copies and makes the collision object. A file that
    // cannot be read gives the dummy model. Returns whether the file itself was read.
    bool Load(const char* fileName, const char* label, int kind, int collisionMode);
    // The same without collision (markers, the flown model's own object).
    bool Load(const char* fileName, int kind) { return Load(fileName, "ABC", kind, 0); }
    // Transforms of its own over another object's model (node-for-node copies with deepCopy,
    // geometry shared either way). Kind, label and collision mode come from the source.
    void ShareModel(CSceneObject* source, bool deepCopy);
    // Around a node made in code: file name "CODE", kind 6, no collision.
    void InitFromNode(osg::Node* node, const char* label);
    void Unload();

    // ---- Placement and visibility ----
    void SetHidden(bool hidden);
    bool IsHidden() const { return m_bHidden; }
    // position + rotation . pivot; orientation = rotation x base rotation.
    void SetPositionRotation(const TVec3& position, const CMatrix3& rotation, bool updateCollision);
    void SetPositionEulerDeg(const TVec3& position, const TVec3& anglesDeg, bool updateCollision);
    void SetPosition(const TVec3& position, bool updateCollision);
    void SetBaseRotation(const CMatrix3& rotation) { m_BaseRotation = rotation; }
    // The local point placed at the given position (the model's offset).
    void SetOffset(const TVec3& pivot) { m_Pivot = pivot; }
    // Nothing for 0 or an unchanged scale. Renormalising makes the normals as long as the
    // scale, so lighting stays right without GL normalisation.
    void SetScale(float scale, bool updateCollision, bool renormaliseNormals);
    void SetScale2(float scale, bool updateCollision, bool renormaliseNormals)
    {
        SetScale(scale, updateCollision, renormaliseNormals);
    }
    // Both matrices; the collision object is moved (rebuilt first with rebuildCollision).
    void UpdateTransform(bool rebuildCollision = false);
    // Lets the collision object lag behind by up to this many metres (0, the default: it always
    // follows). A placement that moves no point of the collision copy further than that from
    // where the collision object has it leaves the collision object alone, so an object nudged
    // a little on every frame (the windsock) is not transformed again each time.
    void SetCollisionSlack(float metres) { m_fCollisionSlack = metres; }
    void UpdateCollision() { UpdateTransform(true); }
    void CreateCollisionObject();
    void ApplyElevationTexture(float minHeight, float maxHeight, const char* textureFile, float cellSize);

    // ---- Named nodes ----
    // The first MultiSwitch whose name begins with the text: all children on or off; false
    // when there is none.
    bool SetMultiSwitch(const char* name, bool on);
    // The first Group whose name begins with the text hidden or shown; false when none.
    bool HideNamedGroup(const char* name, bool hide);
    osgSim::MultiSwitch* FindMultiSwitchByPrefix(const char* prefix) const;
    // The first DOF transform named exactly so, or null.
    osgSim::DOFTransform* FindDOFTransform(const char* name) const;
    // The names of every DOF transform and every MultiSwitch of the drawn model, in graph order.
    void CollectNodeNames(CStringListDynamic* pDofNames, CStringListDynamic* pSwitchNames) const;

    // "(x, y, z) scaleM secondScaleV file" line.
    void Dump(CStr& text) const;

    // ---- State ----
    const char* GetFileName() const { return m_FileName.Get(); }
    const char* GetLabel() const { return m_Label.Get(); }
    bool IsDummy() const { return m_bDummy; }
    int GetKind() const { return m_Kind; }
    int GetCollisionMode() const { return m_CollisionMode; }
    const TVec3& GetPosition() const { return m_Position; }
    // The last placement rotation, and the orientation drawn (placement x base rotation).
    const CMatrix3& GetRotation() const { return m_Rotation; }
    const CMatrix3& GetOrientation() const { return m_Orientation; }
    float GetScale() const { return m_Scale; }
    osg::Switch* GetRenderSwitch() const { return m_RenderSwitch.get(); }
    // The object's transform (placement and scale) below the render switch.
    osg::MatrixTransform* GetTransform() const { return m_pRenderTransform; }
    osg::Switch* GetCollisionSwitch() const { return m_CollisionSwitch.get(); }
    osg::MatrixTransform* GetCollisionTransform() const { return m_pCollisionTransform; }
    osg::Group* GetCollisionGroup() const { return m_pCollisionGroup; }
    // The drawn model: the render copy, or the node as read without collision.
    osg::Node* GetModelNode() const;
    ISceneCollisionObject* GetCollisionObject() const { return m_pCollisionObject; }

private:
    void BuildNodes(const char* switchName, const char* transformName, const char* colSwitchName,
                    const char* colTransformName, const char* groupName);
    void SplitRenderAndCollision(osg::Node* model);

    bool m_bHidden = false;
    float m_Scale = 1;
    float m_SecondScale = 1;   // shown by Dump only
    TVec3 m_Position;
    TVec3 m_Pivot;
    CMatrix3 m_BaseRotation;
    CMatrix3 m_Rotation;
    CMatrix3 m_Orientation;
    CStr m_FileName;
    CStr m_Label;
    CStr m_NodeBase;           // the name the nodes carry: the file, or "Dummy.ive"
    int m_Kind = -1;
    int m_CollisionMode = -1;
    bool m_bDummy = false;
    osg::ref_ptr<osg::Switch> m_RenderSwitch;
    osg::MatrixTransform* m_pRenderTransform = nullptr;      // held by the render switch
    osg::ref_ptr<osg::Switch> m_CollisionSwitch;
    osg::MatrixTransform* m_pCollisionTransform = nullptr;   // held by the collision switch
    osg::Group* m_pCollisionGroup = nullptr;                 // held by the collision transform
    osg::ref_ptr<osg::Node> m_LoadedModel;                   // collision mode 1: the file as read
    osg::Node* m_pRenderCopy = nullptr;                      // held by the render transform
    osg::Node* m_pCollisionCopy = nullptr;                   // held by the collision group
    osg::Node* m_pPlainModel = nullptr;                      // without collision: the node as read
    ISceneCollisionObject* m_pCollisionObject = nullptr;     // owned
    float m_fCollisionSlack = 0.0f;   // m
    // Where the collision object was last placed: position and scale times rotation.
    bool m_bCollisionPlaced = false;
    TVec3 m_CollisionPosition;
    CMatrix3 m_CollisionOrientation;
};
