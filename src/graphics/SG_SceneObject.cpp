// SG_SceneObject.cpp - CSceneObject: loading a 3-D file (dummy on failure), placement, hiding,
// and named-node look-ups.
#include "graphics/SG_SceneObject.h"

#include <functional>
#include <string>

#include <osg/Geode>
#include <osg/MatrixTransform>
#include <osg/NodeVisitor>
#include <osg/ShapeDrawable>
#include <osg/Switch>
#include <osgDB/ReadFile>
#include <osgSim/DOFTransform>
#include <osgSim/MultiSwitch>

#include "core/DirTable.h"
#include "core/Log.h"
#include "core/StrList.h"
#include "platform/Plat_FS.h"

CScene* g_pSceneEditModel = nullptr;

namespace
{
// A small box standing in for a model whose file cannot be read.
osg::Node* MakeDummyNode()
{
    osg::Geode* pGeode = new osg::Geode;
    pGeode->setName("Dummy");
    pGeode->addDrawable(new osg::ShapeDrawable(new osg::Box(osg::Vec3(0, 0, 0), 0.2f)));
    return pGeode;
}

// Visits every node below the start, in graph order.
class CNodeWalker : public osg::NodeVisitor
{
public:
    template <typename F>
    explicit CNodeWalker(F f) : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN), m_Fn(f)
    {
    }
    void apply(osg::Node& node) override
    {
        if (!m_bStop && m_Fn(node))
            m_bStop = true;
        if (!m_bStop)
            traverse(node);
    }

private:
    std::function<bool(osg::Node&)> m_Fn;
    bool m_bStop = false;
};

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}
}  // namespace

osg::Node* OSG_FindNamedNode(osg::Node* root, const char* name, const char* className, int index)
{
    if (!root || !name)
        return nullptr;
    osg::Node* pFound = nullptr;
    int seen = 0;
    CNodeWalker walker([&](osg::Node& node) {
        if (node.getName() != name)
            return false;
        if (className && className[0] && std::string(node.className()) != className)
            return false;
        if (seen++ < index)
            return false;
        pFound = &node;
        return true;
    });
    root->accept(walker);
    return pFound;
}

void OSG_SetNodeHidden(osg::Node* node, bool hidden)
{
    if (node)
        node->setNodeMask(hidden ? 0u : ~0u);
}

CSceneObject::CSceneObject()
    : m_nKind(-1),
      m_bDummy(true),
      m_bHidden(false),
      m_fScale(1.0f),
      m_pTransform(new osg::MatrixTransform),
      m_pRenderSwitch(new osg::Switch),
      m_pModel(nullptr)
{
    m_pTransform->ref();
    m_pTransform->addChild(m_pRenderSwitch);
}

CSceneObject::~CSceneObject()
{
    m_pTransform->unref();
}

bool CSceneObject::Load(const char* fileName, int kind)
{
    m_FileName.Assign(fileName ? fileName : "");
    m_nKind = kind;
    if (m_pModel)
        m_pRenderSwitch->removeChild(m_pModel);
    m_pModel = nullptr;

    osg::ref_ptr<osg::Node> loaded;
    if (m_FileName.GetLength() > 0 && PLAT_IsContainedName(m_FileName))
    {
        std::string path;
        std::string joined = std::string(g_DirTable[DIR_3D]) + "/" + m_FileName.c_str();
        if (PLAT_ResolvePath(joined.c_str(), path))
            loaded = osgDB::readNodeFile(path);
    }
    m_bDummy = !loaded.valid();
    if (m_bDummy)
    {
        LogMsg(__LINE__, __FILE__, LOGF_WARN, "GRAPH", "3D file <%s> not loaded, dummy model used", m_FileName.c_str());
        loaded = MakeDummyNode();
    }
    m_pModel = loaded.get();
    m_pRenderSwitch->addChild(m_pModel);
    UpdateTransform();
    return !m_bDummy;
}

void CSceneObject::UpdateTransform()
{
    // Column-vector convention: world = position + R (offset + scale * base * p).
    CMatrix3 orientation;
    Matrix3Multiply(&orientation, m_BaseRotation, m_Rotation);
    TVec3 offset = m_Rotation.Transform(m_Offset);
    osg::Matrixd mat;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            mat(c, r) = orientation.At(r, c) * m_fScale;  // osg stores row vectors
    mat(3, 0) = m_Position.x + offset.x;
    mat(3, 1) = m_Position.y + offset.y;
    mat(3, 2) = m_Position.z + offset.z;
    mat(0, 3) = mat(1, 3) = mat(2, 3) = 0.0;
    mat(3, 3) = 1.0;
    m_pTransform->setMatrix(mat);
}

void CSceneObject::SetPositionRotation(const TVec3& position, const CMatrix3& rotation, bool updateCollision)
{
    (void)updateCollision;  // the collision link belongs to the scene's objects
    m_Position = position;
    m_Rotation = rotation;
    UpdateTransform();
}

void CSceneObject::SetScale(float scale, bool updateCollision, bool renormaliseNormals)
{
    (void)updateCollision;
    m_fScale = scale;
    // A scaled transform shrinks the normals with the geometry: let OpenGL renormalise them.
    if (renormaliseNormals || scale != 1.0f)
        m_pTransform->getOrCreateStateSet()->setMode(GL_RESCALE_NORMAL, osg::StateAttribute::ON);
    UpdateTransform();
}

void CSceneObject::SetScale2(float scale, bool updateCollision, bool renormaliseNormals)
{
    SetScale(scale, updateCollision, renormaliseNormals);
}

void CSceneObject::SetOffset(const TVec3& offset)
{
    m_Offset = offset;
    UpdateTransform();
}

void CSceneObject::SetBaseRotation(const CMatrix3& rotation)
{
    m_BaseRotation = rotation;
    UpdateTransform();
}

void CSceneObject::SetHidden(bool hidden)
{
    if (hidden == m_bHidden)
        return;
    m_bHidden = hidden;
    if (hidden)
        m_pRenderSwitch->setAllChildrenOff();
    else
        m_pRenderSwitch->setAllChildrenOn();
}

bool CSceneObject::SetMultiSwitch(const char* name, bool on)
{
    osgSim::MultiSwitch* pSwitch =
        dynamic_cast<osgSim::MultiSwitch*>(OSG_FindNamedNode(m_pModel, name, "MultiSwitch", 0));
    if (!pSwitch)
        return false;
    if (on)
        pSwitch->setAllChildrenOn(pSwitch->getActiveSwitchSet());
    else
        pSwitch->setAllChildrenOff(pSwitch->getActiveSwitchSet());
    return true;
}

osgSim::MultiSwitch* CSceneObject::FindMultiSwitchByPrefix(const char* prefix) const
{
    osgSim::MultiSwitch* pFound = nullptr;
    if (!m_pModel || !prefix)
        return nullptr;
    CNodeWalker walker([&](osg::Node& node) {
        osgSim::MultiSwitch* pSwitch = dynamic_cast<osgSim::MultiSwitch*>(&node);
        if (pSwitch && StartsWith(node.getName(), prefix))
        {
            pFound = pSwitch;
            return true;
        }
        return false;
    });
    m_pModel->accept(walker);
    return pFound;
}

osgSim::DOFTransform* CSceneObject::FindDOFTransform(const char* name) const
{
    return dynamic_cast<osgSim::DOFTransform*>(OSG_FindNamedNode(m_pModel, name, "DOFTransform", 0));
}

void CSceneObject::CollectNodeNames(CStringListDynamic* pDofNames, CStringListDynamic* pSwitchNames) const
{
    if (!m_pModel)
        return;
    CNodeWalker walker([&](osg::Node& node) {
        if (node.getName().empty())
            return false;
        if (pDofNames && dynamic_cast<osgSim::DOFTransform*>(&node))
            pDofNames->Add(node.getName().c_str());
        else if (pSwitchNames && dynamic_cast<osgSim::MultiSwitch*>(&node))
            pSwitchNames->Add(node.getName().c_str());
        return false;
    });
    m_pModel->accept(walker);
}
