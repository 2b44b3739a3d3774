// COL_SceneObject.cpp - building, placing and hiding a scene object's collision geometry.
#include "dynamics/COL_SceneObject.h"

#include <vector>

#include <osg/CopyOp>
#include <osg/Group>
#include <osg/NodeVisitor>

#include "dynamics/Col_DB_Scene.h"

namespace
{
// Collects the nodes named RenderOnly with one parent each, so they can be cut out afterwards
// (a traversal must not change the graph it walks).
class CFindRenderOnly : public osg::NodeVisitor
{
public:
    CFindRenderOnly() : osg::NodeVisitor(osg::NodeVisitor::TRAVERSE_ALL_CHILDREN) {}
    void apply(osg::Node& node) override
    {
        if (node.getName() == "RenderOnly")
        {
            found.push_back(&node);
            return;   // nothing below it is collidable
        }
        traverse(node);
    }
    std::vector<osg::ref_ptr<osg::Node>> found;
};
}

osg::Group* ColMakeCollisionCopy(osg::Node* node)
{
    osg::ref_ptr<osg::Group> root = new osg::Group();
    if (!node)
        return root.release();
    // Only the nodes are copied: removing children from the copy leaves the rendered graph alone.
    osg::ref_ptr<osg::Node> copy = static_cast<osg::Node*>(node->clone(osg::CopyOp::DEEP_COPY_NODES));
    root->addChild(copy.get());
    CFindRenderOnly finder;
    root->accept(finder);
    for (osg::ref_ptr<osg::Node>& cut : finder.found)
    {
        // A copied node may still be shared by several copied parents; cut it from all.
        const osg::Node::ParentList parents = cut->getParents();
        for (osg::Group* parent : parents)
            parent->removeChild(cut.get());
    }
    return root.release();
}

bool CCol_SceneObjectCollision::Create(CCol_DB_Scene* scene, const char* fileName, osg::Node* node)
{
    Destroy();
    m_pObject = new CCol_DB_Object();
    m_pObject->m_Name = fileName ? fileName : "";
    osg::ref_ptr<osg::Group> copy = ColMakeCollisionCopy(node);
    m_pObject->BuildFromGroup(copy.get());
    if (m_pObject->GetTriangleCount() == 0)
    {
        delete m_pObject;
        m_pObject = nullptr;
        return false;
    }
    m_pScene = scene;
    if (m_pScene)
        m_pScene->AddObject(m_pObject);
    return true;
}

void CCol_SceneObjectCollision::SetPlacement(const TVec3& position, const CMatrix3& orientation, bool rebuild,
                                             osg::Node* node)
{
    if (!m_pObject)
        return;
    if (rebuild)
    {
        osg::ref_ptr<osg::Group> copy = ColMakeCollisionCopy(node);
        m_pObject->BuildFromGroup(copy.get());
    }
    m_pObject->SetTransform(position, orientation);
}

void CCol_SceneObjectCollision::SetHidden(bool hidden)
{
    if (m_pObject)
        m_pObject->m_bHidden = hidden;
}

void CCol_SceneObjectCollision::Destroy()
{
    if (m_pScene && m_pObject)
        m_pScene->RemoveObject(m_pObject);
    delete m_pObject;
    m_pObject = nullptr;
    m_pScene = nullptr;
}
