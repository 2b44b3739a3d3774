// SG_SceneObject.h - CSceneObject, one 3-D object placed in a scene: a model file loaded with
// osgDB (or a dummy node when it cannot be read), its placement (position, rotation, uniform
// scale, offset and base rotation), its hidden flag, and look-ups of the named DOF transforms
// and MultiSwitch nodes that carry behaviour in model files.
//
// This is the object as the parts use it. The scene that registers objects in its groups,
// their collision link and sharing of loaded files are the scene's (CScene).
#pragma once

#include "core/MathUtil.h"
#include "core/Str.h"

namespace osg
{
class Node;
class Group;
class MatrixTransform;
class Switch;
}
namespace osgSim
{
class MultiSwitch;
class DOFTransform;
}
class CStringListDynamic;
class CScene;

// The scene of the graphic model editor, where the part markers live; null while it does not
// exist (markers are then not made).
extern CScene* g_pSceneEditModel;

class CSceneObject
{
public:
    CSceneObject();
    ~CSceneObject();
    CSceneObject(const CSceneObject&) = delete;
    CSceneObject& operator=(const CSceneObject&) = delete;

    // Reads the 3-D file from the 3-D data folder. A name that is empty, leaves its folder or
    // cannot be read gives a dummy node and one log line; returns whether the file was read.
    bool Load(const char* fileName, int kind);
    const char* GetFileName() const { return m_FileName; }
    bool IsDummy() const { return m_bDummy; }
    int GetKind() const { return m_nKind; }

    // Position plus the rotated offset; orientation = rotation x base rotation.
    void SetPositionRotation(const TVec3& position, const CMatrix3& rotation, bool updateCollision);
    void SetScale(float scale, bool updateCollision, bool renormaliseNormals);
    void SetScale2(float scale, bool updateCollision, bool renormaliseNormals);
    // The offset of the model's origin from the placed point (body metres) and its base rotation.
    void SetOffset(const TVec3& offset);
    void SetBaseRotation(const CMatrix3& rotation);
    void SetHidden(bool hidden);
    bool IsHidden() const { return m_bHidden; }

    // Switches every child of the MultiSwitch named so on or off; false when absent.
    bool SetMultiSwitch(const char* name, bool on);
    // The first node below the render switch of that class whose name begins with the prefix.
    osgSim::MultiSwitch* FindMultiSwitchByPrefix(const char* prefix) const;
    osgSim::DOFTransform* FindDOFTransform(const char* name) const;
    // The names of every DOF transform and every MultiSwitch of the model, in graph order.
    void CollectNodeNames(CStringListDynamic* pDofNames, CStringListDynamic* pSwitchNames) const;

    // The object's top transform (placement and scale) and the render switch below it.
    osg::MatrixTransform* GetTransform() const { return m_pTransform; }
    osg::Switch* GetRenderSwitch() const { return m_pRenderSwitch; }
    osg::Node* GetModelNode() const { return m_pModel; }

    const TVec3& GetPosition() const { return m_Position; }
    const CMatrix3& GetRotation() const { return m_Rotation; }
    float GetScale() const { return m_fScale; }
    // The transform matrix is current (after every placement or scale change).
    void UpdateTransform();

private:
    CStr m_FileName;
    int m_nKind;
    bool m_bDummy;
    bool m_bHidden;
    TVec3 m_Position;
    CMatrix3 m_Rotation;
    CMatrix3 m_BaseRotation;
    TVec3 m_Offset;
    float m_fScale;
    osg::MatrixTransform* m_pTransform;  // referenced
    osg::Switch* m_pRenderSwitch;        // child of the transform
    osg::Node* m_pModel;                 // child of the render switch
};

// The index-th node below root whose name equals name and whose class name equals className
// (any class for null or ""), or null.
osg::Node* OSG_FindNamedNode(osg::Node* root, const char* name, const char* className, int index);
// Node mask 0 when hidden, all ones when shown.
void OSG_SetNodeHidden(osg::Node* node, bool hidden);
