// SG_SceneObject.cpp - loading a 3-D file into render and collision sub-graphs, sharing a
// loaded model, placement, visibility and the look-ups of named nodes.
#include "graphics/SG_SceneObject.h"

#include <cmath>
#include <cstring>

#include <osg/CopyOp>
#include <osg/Group>
#include <osgSim/DOFTransform>
#include <osgSim/MultiSwitch>

#include "core/DirTable.h"
#include "graphics/OSG_Utils.h"
#include "graphics/SG_SceneCollision.h"
#include "graphics/SG_SceneFileCheck.h"
#include "core/Log.h"
#include "core/Stopwatch.h"
#include "core/StrList.h"
#include "core/Translator.h"
#include "core/Win_Services.h"

namespace
{
// Returns a new string, so a caller that passes Get() on the result may use that pointer only
// within the same full expression, as the BuildNodes calls do.
CStr Suffixed(const char* base, const char* suffix)
{
    CStr out(base);
    out.Append(suffix);
    return out;
}

// Cuts every node whose name begins with the prefix out of the graph below root.
void RemovePrefixedNodes(osg::Node* root, const char* prefix)
{
    for (;;)
    {
        // The search restarts from the root after each cut, because the cut changes the graph
        // being walked. The ref_ptr keeps the node alive when its last parent lets go of it.
        osg::ref_ptr<osg::Node> node = OSG_FindNamedNodeEx(root, prefix, "", -1, 1);
        // Finding the root itself ends the loop too: it is not cut from its own parents, and
        // searching again would find it once more.
        if (!node || node == root)
            return;
        // Copies keep one parent each, but cut the node from all so the loop always ends.
        const osg::Node::ParentList parents = node->getParents();
        // The loop runs over a copy of the parent list, since removeChild takes entries out of the
        // node's own list.
        for (osg::Group* parent : parents)
            parent->removeChild(node.get());
    }
}

osg::Node* ReadModel(const CStr& path, double* seconds)
{
    CStopwatch watch;
    watch.Reset(true);
    osg::ref_ptr<osg::Node> node = SG_ReadSceneFile(path.Get());
    *seconds = watch.GetElapsed();
    // release gives up the reference without deleting the node, so the caller must put the result
    // in a ref_ptr at once. A failed read comes back as null.
    return node.release();
}

// A file of the user's (not shipped) is read in a child first; false, with a message naming the
// file, when it must not be read here.
bool UserFileReadable(const CStr& path)
{
    std::string why;
    if (CheckSceneFile(path.Get(), &why))
        return true;
    CStr text;
    text.Format(TranslatedFormat("IDS_MSG_3D_FILE_REFUSED"), path.Get(), why.c_str());
    ShowMessageBoxText(text, "Korvane RC");
    return false;
}
}

CSceneObject::CSceneObject() {}

// Scene groups may still hold the switches, so destruction goes through Unload, which detaches
// them and deletes the collision object.
CSceneObject::~CSceneObject() { Unload(); }

// Makes the two parallel chains of switch and transform. Only the switches are held by ref_ptr;
// each node below is added to its parent right after creation, and that parent's reference keeps
// it alive. The raw pointers are therefore valid only as long as the switches are.
void CSceneObject::BuildNodes(const char* switchName, const char* transformName, const char* colSwitchName,
                              const char* colTransformName, const char* groupName)
{
    m_RenderSwitch = new osg::Switch();
    m_RenderSwitch->setName(switchName);
    m_pRenderTransform = new osg::MatrixTransform();
    m_pRenderTransform->setName(transformName);
    m_RenderSwitch->addChild(m_pRenderTransform);
    m_CollisionSwitch = new osg::Switch();
    m_CollisionSwitch->setName(colSwitchName);
    m_pCollisionTransform = new osg::MatrixTransform();
    m_pCollisionTransform->setName(colTransformName);
    m_CollisionSwitch->addChild(m_pCollisionTransform);
    m_pCollisionGroup = nullptr;
    // Without a group name there is no collision group, and CreateCollisionObject then does
    // nothing.
    if (groupName)
    {
        m_pCollisionGroup = new osg::Group();
        m_pCollisionGroup->setName(groupName);
        m_pCollisionTransform->addChild(m_pCollisionGroup);
    }
}

// Needs BuildNodes to have run with a group name, since both copies are hung below the nodes it
// made.
void CSceneObject::SplitRenderAndCollision(osg::Node* model)
{
    // Node-for-node copies: drawables, state sets and arrays stay shared with the model as
    // read, so later vertex and normal changes show in both.
    m_LoadedModel = model;
    m_pRenderCopy = static_cast<osg::Node*>(model->clone(osg::CopyOp::DEEP_COPY_NODES));
    m_pCollisionCopy = static_cast<osg::Node*>(model->clone(osg::CopyOp::DEEP_COPY_NODES));
    m_pRenderTransform->addChild(m_pRenderCopy);
    m_pCollisionGroup->addChild(m_pCollisionCopy);
    // Pruning works on the two copies, so the model as read keeps its nodes of both kinds.
    RemovePrefixedNodes(m_pRenderTransform, "ColOnly");
    RemovePrefixedNodes(m_pCollisionGroup, "RenderOnly");
}

bool CSceneObject::Load(const char* fileName, const char* label, int kind, int collisionMode)
{
    // Clears what an earlier build left, so that the old switches do not stay in the scene groups
    // beside the new ones.
    Unload();
    m_FileName = fileName ? fileName : "";
    m_Label = label ? label : "";
    m_CollisionMode = collisionMode;
    m_Kind = kind;

    CStr path;
    bool exists = OSG_ResolveDataFile(m_FileName.Get(), g_DirTable[DIR_3D], &path);
    bool usersFile = false;
    // The output folder is tried only when the first look-up failed but still gave a path; an
    // empty path ends the search.
    if (!exists && !path.IsEmpty())
    {
        CStr outputPath;
        // The second look-up writes to its own string, so when it fails too, the message below
        // still names the path from the 3D folder.
        if (OSG_ResolveDataFile(m_FileName.Get(), g_DirTable[DIR_OUTPUT], &outputPath))
        {
            path = outputPath;
            // Only a file found in the output folder is marked as the user's and goes through
            // UserFileReadable; a refusal clears exists and leads to the dummy model.
            exists = usersFile = true;
        }
    }
    LOGMSG(LOGF_INFO, "3D", "Loading <%s>", path.Get());
    if (!exists)
        LOGMSG(LOGF_ASSERT, "3D", "3D File not found <%s>", path.IsEmpty() ? m_FileName.Get() : path.Get());
    else if (usersFile && !UserFileReadable(path))
        exists = false;

    double seconds = 0;
    osg::ref_ptr<osg::Node> model = exists ? ReadModel(path, &seconds) : nullptr;
    LOGMSG(LOGF_INFO, "3D", "Load time %fs", seconds);
    m_bDummy = !model;
    // m_FileName keeps the requested name even when the dummy is used; only the node names change
    // to "Dummy.ive".
    m_NodeBase = m_FileName;
    if (!model)
    {
        LOGMSG(LOGF_INFO, "3D", "Using Dummy 3D model");
        CStr dummyPath;
        OSG_ResolveDataFile("Dummy.ive", g_DirTable[DIR_3D], &dummyPath);
        model = ReadModel(dummyPath, &seconds);
        // If the dummy cannot be read either, loading goes on with a null model: the switches and
        // transforms are still built, with nothing to draw below them.
        if (!model)
            LOGMSG(LOGF_ASSERT, "3D", "Fatal Error loading VDB Object File <%s>", dummyPath.Get());
        m_NodeBase = "Dummy.ive";
    }

    const CStr render = Suffixed(m_NodeBase.Get(), " Render"), col = Suffixed(m_NodeBase.Get(), " Col");
    // For "Dummy.ive" the nodes become "Dummy.ive Render", "Dummy.ive Col" and "Dummy.ive Gr";
    // switch and transform of one chain share a name.
    BuildNodes(render.Get(), render.Get(), col.Get(), col.Get(), Suffixed(m_NodeBase.Get(), " Gr").Get());
    if (model)
    {
        if (collisionMode == 1)
            SplitRenderAndCollision(model.get());
        else
        {
            // In the other modes the model hangs only below the render transform and the collision
            // group stays empty.
            m_pPlainModel = model.get();
            m_pRenderTransform->addChild(model.get());
        }
    }
    // Must come after the copies are in the group, which supplies the triangles, and before the
    // placement below, which gives the new object its first transform.
    CreateCollisionObject();
    // Hidden once and shown again: both switches end with every child on.
    SetHidden(true);
    SetHidden(false);
    // No rebuild is needed, as the triangles were just made. The collision object still gets its
    // transform, because m_bCollisionPlaced is false.
    SetPositionRotation(TVec3(), CMatrix3(), false);
    return !m_bDummy;
}

// Without deepCopy the source's nodes get a second parent, so a node mask or switch changed
// through one object shows in both. With deepCopy each object has its own nodes and can set them
// separately. Placement and scale are not taken from the source.
void CSceneObject::ShareModel(CSceneObject* source, bool deepCopy)
{
    Unload();
    // A null source leaves the object unloaded, without switches or transforms.
    if (!source)
        return;
    m_FileName = source->m_FileName;
    m_Kind = source->m_Kind;
    m_Label = source->m_Label;
    m_CollisionMode = source->m_CollisionMode;
    m_bDummy = source->m_bDummy;
    m_NodeBase = source->m_NodeBase;
    const CStr render = Suffixed(m_NodeBase.Get(), " Render"), col = Suffixed(m_NodeBase.Get(), " Col");
    BuildNodes(render.Get(), render.Get(), col.Get(), col.Get(), Suffixed(m_NodeBase.Get(), " Gr").Get());
    const auto share = [deepCopy](osg::Node* child) {
        return deepCopy ? static_cast<osg::Node*>(child->clone(osg::CopyOp::DEEP_COPY_NODES)) : child;
    };
    if (source->m_pRenderTransform)
        for (unsigned i = 0; i < source->m_pRenderTransform->getNumChildren(); i++)
            m_pRenderTransform->addChild(share(source->m_pRenderTransform->getChild(i)));
    if (source->m_pCollisionGroup)
        for (unsigned i = 0; i < source->m_pCollisionGroup->getNumChildren(); i++)
            m_pCollisionGroup->addChild(share(source->m_pCollisionGroup->getChild(i)));
    // The same sub-graph gives the same triangles: the source's are copied, not built again
    // (a site's trees are one model placed dozens of times).
    const TSceneCollisionFactory& collision = GetSceneCollisionFactory();
    // A source without a collision object, or a factory without copyObject, leaves this one
    // without collision as well; it is still drawn.
    if (m_CollisionMode == 1 && m_pCollisionGroup && source->m_pCollisionObject && collision.copyObject)
        m_pCollisionObject = collision.copyObject(m_FileName.c_str(), *source->m_pCollisionObject);
    // m_bHidden survives Unload, so it may not match the new switches. Going through both states
    // makes at least the last call act, whatever the old value was, and ends with the object
    // shown.
    SetHidden(true);
    SetHidden(false);
    SetPositionRotation(TVec3(), CMatrix3(), false);
}

// The label also names the nodes: "Mark" gives "Mark Switch", "Mark Matrix", "Mark SwitchCol" and
// "Mark MatrixCol". A null node leaves an empty but placeable object.
void CSceneObject::InitFromNode(osg::Node* node, const char* label)
{
    Unload();
    m_FileName = "CODE";
    m_Label = label ? label : "";
    m_NodeBase = m_Label;
    m_Kind = 6;
    m_CollisionMode = 0;
    BuildNodes(Suffixed(m_Label.Get(), " Switch").Get(), Suffixed(m_Label.Get(), " Matrix").Get(),
               Suffixed(m_Label.Get(), " SwitchCol").Get(), Suffixed(m_Label.Get(), " MatrixCol").Get(), nullptr);
    if (node)
    {
        m_pPlainModel = node;
        m_pRenderTransform->addChild(node);
    }
    SetHidden(true);
    SetHidden(false);
    SetPositionRotation(TVec3(), CMatrix3(), false);
}

// Scale, pivot, base rotation, slack, hidden flag and file name are kept, so a later build on the
// same object starts with them.
void CSceneObject::Unload()
{
    // Every kind of object leaves the graph completely: a removed object's empty switches
    // would otherwise stay in the scene groups, and its collision object would outlive it.
    m_LoadedModel = nullptr;
    // The copies are removed while the transform and group still exist; these pointers go stale
    // once the switches are released.
    if (m_pRenderCopy && m_pRenderTransform)
        m_pRenderTransform->removeChild(m_pRenderCopy);
    if (m_pCollisionCopy && m_pCollisionGroup)
        m_pCollisionGroup->removeChild(m_pCollisionCopy);
    m_pRenderCopy = m_pCollisionCopy = m_pPlainModel = nullptr;
    for (osg::Switch* sw : {m_RenderSwitch.get(), m_CollisionSwitch.get()})
    {
        if (!sw)
            continue;
        // Copied because each removeChild shortens the switch's own parent list.
        const osg::Node::ParentList parents = sw->getParents();
        for (osg::Group* parent : parents)
            parent->removeChild(sw);
    }
    // Dropping these references can free the whole chain below, so the raw pointers into it are
    // cleared straight after.
    m_RenderSwitch = nullptr;
    m_CollisionSwitch = nullptr;
    m_pRenderTransform = m_pCollisionTransform = nullptr;
    m_pCollisionGroup = nullptr;
    delete m_pCollisionObject;
    m_pCollisionObject = nullptr;
    m_bCollisionPlaced = false;
}

void CSceneObject::CreateCollisionObject()
{
    // The collision code is reached through a table of functions; without newObject the model is
    // drawn but has no collision.
    const TSceneCollisionFactory& collision = GetSceneCollisionFactory();
    if (m_CollisionMode != 1 || !m_pCollisionGroup || !collision.newObject)
        return;
    // Allows repeated calls: the old object goes before the new one is made. The new one has no
    // transform until the next UpdateTransform.
    delete m_pCollisionObject;
    m_pCollisionObject = collision.newObject(m_FileName.c_str());
    m_bCollisionPlaced = false;
    m_pCollisionObject->BuildFromGroup(m_pCollisionGroup);
    // An object without triangles is dropped, so a null pointer covers both no collision wanted
    // and nothing to collide with.
    if (m_pCollisionObject->GetTriangleCount() == 0)
    {
        delete m_pCollisionObject;
        m_pCollisionObject = nullptr;
    }
}

// ---------------------------------------------------------------- placement and visibility

void CSceneObject::SetHidden(bool hidden)
{
    if (hidden == m_bHidden)
        return;
    m_bHidden = hidden;
    for (osg::Switch* sw : {m_RenderSwitch.get(), m_CollisionSwitch.get()})
    {
        if (!sw)
            continue;
        if (hidden)
            sw->setAllChildrenOff();
        else
            sw->setAllChildrenOn();
    }
    // The collision object keeps its own hidden state, apart from the graph, so the switches alone
    // would not hide it.
    if (m_pCollisionObject)
        m_pCollisionObject->SetHidden(hidden);
}

void CSceneObject::SetPositionRotation(const TVec3& position, const CMatrix3& rotation, bool updateCollision)
{
    // The pivot is turned but not scaled. With position (10, 0, 0), pivot (1, 0, 0) and a rotation
    // taking x to y, m_Position becomes (10, 1, 0).
    m_Position = position + rotation.Transform(m_Pivot);
    m_Rotation = rotation;
    // The base rotation enters here, so a new one set by SetBaseRotation shows only after the next
    // call of this method.
    Matrix3Product(&m_Orientation, m_BaseRotation, rotation);
    UpdateTransform(updateCollision);
}

void CSceneObject::SetPositionEulerDeg(const TVec3& position, const TVec3& anglesDeg, bool updateCollision)
{
    CMatrix3 rotation;
    // The factor is pi / 180, so 90 degrees become about 1.5708 radians.
    rotation.SetEuler(0, anglesDeg.x * 0.0174532924f, anglesDeg.y * 0.0174532924f, anglesDeg.z * 0.0174532924f);
    SetPositionRotation(position, rotation, updateCollision);
}

// Stores the position as given, without adding the turned pivot, and keeps the orientation.
// Passing back the value of GetPosition therefore leaves the object where it is.
void CSceneObject::SetPosition(const TVec3& position, bool updateCollision)
{
    m_Position = position;
    UpdateTransform(updateCollision);
}

void CSceneObject::SetScale(float scale, bool updateCollision, bool renormaliseNormals)
{
    // A scale of 0 would make the matrix singular. This return also skips the collision update,
    // even when updateCollision is set.
    if (scale == 0 || scale == m_Scale)
        return;
    m_Scale = scale;
    UpdateTransform(updateCollision);
    if (renormaliseNormals && m_pRenderTransform)
    {
        // Normals are transformed by the inverse transpose, which divides their length by the
        // scale: at scale 2 a normal of length 2 comes out with length 1. The arrays are shared,
        // so objects sharing this geometry see the change too.
        CVisitorNormaliseNormals normalise(scale, scale, scale);
        m_pRenderTransform->accept(normalise);
    }
}

// Brings both transforms and the collision object in line with m_Position, m_Orientation and
// m_Scale; the placement methods end here. The two matrices are set on each call, while the
// collision object may be left behind within the slack.
void CSceneObject::UpdateTransform(bool rebuildCollision)
{
    const float* o = m_Orientation.m;
    const float s = m_Scale;
    // Our matrices are column vectors stored by columns; the library's row vectors read the
    // same nine numbers as rows.
    const osg::Matrix matrix(o[0] * s, o[1] * s, o[2] * s, 0, o[3] * s, o[4] * s, o[5] * s, 0, o[6] * s, o[7] * s,
                             o[8] * s, 0, m_Position.x, m_Position.y, m_Position.z, 1);
    if (m_pRenderTransform)
        m_pRenderTransform->setMatrix(matrix);
    if (m_pCollisionTransform)
        m_pCollisionTransform->setMatrix(matrix);
    if (!m_pCollisionObject)
        return;
    // The triangles come from the group below the transform, so they are in object coordinates and
    // SetTransform must still place them. A rebuild bypasses the slack test for that reason.
    if (rebuildCollision)
        m_pCollisionObject->BuildFromGroup(m_pCollisionGroup);
    CMatrix3 scaled = m_Orientation;
    for (float& e : scaled.m)
        e *= s;
    if (!rebuildCollision && m_bCollisionPlaced && m_fCollisionSlack > 0.0f)
    {
        // A point x of the copy (object coordinates) moves by dP + dO x, at most
        // |dP| + |dO|_F |x|, and the copy lies within its bound about its origin.
        const osg::BoundingSphere& bound = m_pCollisionGroup->getBound();
        // Reach is the farthest a point of the copy can be from the object's origin: a centre 3 m
        // away and a radius of 2 m give 5 m. An empty group has no valid bound and counts as 0.
        const float reach = bound.valid() ? bound.center().length() + bound.radius() : 0.0f;
        float turned = 0.0f;
        for (int i = 0; i < 9; i++)
        {
            const float d = scaled.m[i] - m_CollisionOrientation.m[i];
            turned += d * d;
        }
        // The comparison is with the last placement passed on, not the last call, so small moves
        // add up. With a slack of 0.05 m and steps of 0.02 m, the first two (0.02, 0.04) are
        // skipped and the third (0.06) moves the object. For a turn of 0.01 rad the root is about
        // 0.014, which at a reach of 5 m gives 0.07 and exceeds that slack.
        if (Vec3Length(m_Position - m_CollisionPosition) + reach * std::sqrt(turned) <= m_fCollisionSlack)
            return;
    }
    m_pCollisionObject->SetTransform(m_Position, scaled);
    // Recorded only when the transform was really passed on; updating these on a skipped call
    // would let the lag grow without limit.
    m_bCollisionPlaced = true;
    m_CollisionPosition = m_Position;
    m_CollisionOrientation = scaled;
}

// The leading :: picks the free function, which the method's own name would otherwise hide. The
// rebuild comes afterwards, so that the collision triangles are taken from the geometry as the
// call leaves it.
void CSceneObject::ApplyElevationTexture(float minHeight, float maxHeight, const char* textureFile, float cellSize)
{
    ::ApplyElevationTexture(m_pRenderTransform, minHeight, maxHeight, textureFile, cellSize);
    UpdateTransform(true);
}

// ---------------------------------------------------------------- named nodes

osgSim::MultiSwitch* CSceneObject::FindMultiSwitchByPrefix(const char* prefix) const
{
    // "MultiSwitch" also names plain Switch nodes in the class test: keep only real ones.
    return dynamic_cast<osgSim::MultiSwitch*>(OSG_FindNamedNodeEx(m_pRenderTransform, prefix, "MultiSwitch", -1, 1));
}

bool CSceneObject::SetMultiSwitch(const char* name, bool on)
{
    osgSim::MultiSwitch* multiSwitch = FindMultiSwitchByPrefix(name);
    if (!multiSwitch)
        return false;
    OSG_SetMultiSwitchAll(multiSwitch, on);
    return true;
}

// Acts on the render sub-graph only; the collision copy is unaffected.
bool CSceneObject::HideNamedGroup(const char* name, bool hide)
{
    osg::Node* group = OSG_FindNamedNodeEx(m_pRenderTransform, name, "Group", -1, 1);
    if (!group)
        return false;
    // A mask of 0 makes visitors skip the group and all below it. Showing sets all bits, so a
    // special mask the node had before is not restored.
    group->setNodeMask(hide ? 0u : 0xFFFFFFFFu);
    return true;
}

// Unlike the prefix searches, this compares the whole name, with regard to case. A null name
// stands for the empty one and finds the first unnamed DOF transform.
osgSim::DOFTransform* CSceneObject::FindDOFTransform(const char* name) const
{
    for (osg::Node* node : OSG_FindAllOfClass(m_pRenderTransform, "DOFTransform"))
    {
        osgSim::DOFTransform* dof = dynamic_cast<osgSim::DOFTransform*>(node);
        if (dof && dof->getName() == (name ? name : ""))
            return dof;
    }
    return nullptr;
}

// Either list may be null to skip that kind. The casts apply the same filter as the look-ups, so
// nodes that only match by class name are left out.
void CSceneObject::CollectNodeNames(CStringListDynamic* pDofNames, CStringListDynamic* pSwitchNames) const
{
    if (pDofNames)
        for (osg::Node* node : OSG_FindAllOfClass(m_pRenderTransform, "DOFTransform"))
            if (dynamic_cast<osgSim::DOFTransform*>(node))
                pDofNames->Add(node->getName().c_str());
    if (pSwitchNames)
        for (osg::Node* node : OSG_FindAllOfClass(m_pRenderTransform, "MultiSwitch"))
            if (dynamic_cast<osgSim::MultiSwitch*>(node))
                pSwitchNames->Add(node->getName().c_str());
}

osg::Node* CSceneObject::GetModelNode() const { return m_pRenderCopy ? m_pRenderCopy : m_pPlainModel; }

void CSceneObject::Dump(CStr& text) const
{
    // This prints m_Position, which after SetPositionRotation already includes the turned pivot.
    text.Format("(% 8.3f, % 8.3f, % 8.3f) % 7.2fM % 7.2fV %s\n", m_Position.x, m_Position.y, m_Position.z, m_Scale,
                m_SecondScale, m_FileName.Get());
}
