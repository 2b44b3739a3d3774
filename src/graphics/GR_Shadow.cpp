// GR_Shadow.cpp - the ground shadow quad and the model's DOF-transform and MultiSwitch lists.
#include "graphics/GR_Shadow.h"

#include <cmath>
#include <cstring>

#include <osg/BlendFunc>
#include <osg/CullFace>
#include <osg/Depth>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/MatrixTransform>
#include <osg/PolygonOffset>
#include <osg/State>
#include <osg/Switch>
#include <osg/Texture2D>
#include <osgDB/ReadFile>
#include <osgDB/Registry>
#include <osgSim/DOFTransform>
#include <osgSim/MultiSwitch>

#include "core/ConfigSet.h"
#include "core/DirTable.h"
#include "core/Log.h"
#include "core/StrList.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/OSG_Utils.h"
#include "graphics/SG_Scene.h"
#include "graphics/SG_SceneObject.h"
#include "graphics/GR_Tga.h"

// ---------------------------------------------------------------- shadow

CShadow::CShadow() {}

CShadow::~CShadow() { Detach(); }

void CShadow::Init(const char* textureFile, CScene* scene)
{
    Detach();
    m_Intensity = 1;
    m_Size = 1;
    m_pScene = scene;
    m_ScreenState = new osg::State();
    if (!scene)
        return;

    osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry();
    m_pGeometry = geometry.get();
    m_pVertices = new osg::Vec3Array();
    m_pVertices->push_back(osg::Vec3(-0.5f, 0.5f, 0));
    m_pVertices->push_back(osg::Vec3(-0.5f, -0.5f, 0));
    m_pVertices->push_back(osg::Vec3(0.5f, -0.5f, 0));
    m_pVertices->push_back(osg::Vec3(0.5f, 0.5f, 0));
    geometry->setVertexArray(m_pVertices);
    osg::ref_ptr<osg::Vec2Array> uv = new osg::Vec2Array();
    uv->push_back(osg::Vec2(0, 1));
    uv->push_back(osg::Vec2(0, 0));
    uv->push_back(osg::Vec2(1, 0));
    uv->push_back(osg::Vec2(1, 1));
    geometry->setTexCoordArray(0, uv.get());
    osg::ref_ptr<osg::Vec3Array> normals = new osg::Vec3Array();
    normals->push_back(osg::Vec3(0, 0, 1));
    geometry->setNormalArray(normals.get(), osg::Array::BIND_OVERALL);
    m_pColors = new osg::Vec4Array();
    m_pColors->push_back(osg::Vec4(0.3f, 0.3f, 0.3f, 1));
    geometry->setColorArray(m_pColors, osg::Array::BIND_OVERALL);
    geometry->addPrimitiveSet(new osg::DrawArrays(GL_QUADS, 0, 4));

    // As given, else TEXTURES, else OUTPUT, else the dummy texture.
    const CStr path = OSG_FindTextureFile(textureFile, true);
    m_Texture = new osg::Texture2D();
    osg::ref_ptr<osg::Image> image =
        path.IsEmpty() ? nullptr : osgDB::readImageFile(path.Get(), osgDB::Registry::instance()->getOptions());
    if (image)
    {
        GR_AddMipmapChain(image.get());
        m_Texture->setImage(image.get());
    }
    else
        LOGMSG(LOGF_WARN, "Shadow", "Shadow texture <%s> not readable", path.Get());

    osg::StateSet* state = geometry->getOrCreateStateSet();
    state->setTextureAttributeAndModes(0, m_Texture.get(), osg::StateAttribute::ON);
    state->setAttributeAndModes(new osg::CullFace(), osg::StateAttribute::ON);
    const float factor = g_pConfigPropertySet ? g_pConfigPropertySet->m_ShadowPolygonOffsetFactor : -1.0f;
    const float units = g_pConfigPropertySet ? g_pConfigPropertySet->m_ShadowPolygonOffsetUnits : -1.0f;
    m_pPolygonOffset = new osg::PolygonOffset(factor, units);
    state->setAttributeAndModes(m_pPolygonOffset, osg::StateAttribute::ON | osg::StateAttribute::OVERRIDE);
    state->setMode(GL_POLYGON_OFFSET_FILL, osg::StateAttribute::ON | osg::StateAttribute::OVERRIDE);
    state->setAttributeAndModes(new osg::Depth(osg::Depth::LEQUAL, 0.0, 1.0, false), osg::StateAttribute::ON);
    // The shadow multiplies the ground by one minus its colour.
    state->setAttributeAndModes(new osg::BlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR), osg::StateAttribute::ON);
    // Unlit: the quad's colour is its darkness, whatever the sun does.
    state->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
    state->setRenderingHint(osg::StateSet::TRANSPARENT_BIN);

    osg::ref_ptr<osg::Geode> geode = new osg::Geode();
    geode->addDrawable(geometry.get());
    osg::ref_ptr<osg::MatrixTransform> transform = new osg::MatrixTransform();
    m_pTransform = transform.get();
    transform->addChild(geode.get());
    m_Switch = new osg::Switch();
    m_Switch->addChild(transform.get());
    if (scene->GetFarPart())
        scene->GetFarPart()->addChild(m_Switch.get());
    if (scene->GetNearPart())
        scene->GetNearPart()->addChild(m_Switch.get());
    m_bHidden = false;
    LOGMSG(LOGF_INFO, "Shadow", "Init done");
}

void CShadow::Detach()
{
    if (m_pScene && m_Switch)
    {
        if (m_pScene->GetFarPart())
            m_pScene->GetFarPart()->removeChild(m_Switch.get());
        if (m_pScene->GetNearPart())
            m_pScene->GetNearPart()->removeChild(m_Switch.get());
    }
    m_Switch = nullptr;
    m_pTransform = nullptr;
    m_pGeometry = nullptr;
    m_pVertices = nullptr;
    m_pColors = nullptr;
    m_pPolygonOffset = nullptr;
    m_ScreenState = nullptr;
    m_Texture = nullptr;
}

void CShadow::SetHidden(bool hidden)
{
    if (hidden == m_bHidden)
        return;
    m_bHidden = hidden;
    if (!m_Switch)
        return;
    if (hidden)
        m_Switch->setAllChildrenOff();
    else
        m_Switch->setAllChildrenOn();
}

void CShadow::SetIntensity(float x)
{
    if (x == m_Intensity)
        return;
    m_Intensity = x;
    if (!m_pColors)
        return;
    const float g = ApplyExpo(x, -0.5f);
    (*m_pColors)[0].set(g, g, g, 1);
    m_pColors->dirty();
    m_pGeometry->dirtyDisplayList();
}

void CShadow::SetSize(float s)
{
    if (s == m_Size)
        return;
    m_Size = s;
    if (!m_pVertices)
        return;
    const float h = s / 2;
    (*m_pVertices)[0].set(-h, h, 0);
    (*m_pVertices)[1].set(-h, -h, 0);
    (*m_pVertices)[2].set(h, -h, 0);
    (*m_pVertices)[3].set(h, h, 0);
    m_pVertices->dirty();
    m_pGeometry->dirtyDisplayList();
    m_pGeometry->dirtyBound();
}

void CShadow::Place(const TVec3& groundPoint, const TVec3& groundNormal, float heading, float pitch, float roll,
                    float size, float offsetX, float offsetY)
{
    CMatrix3 frame;
    frame.SetFromForwardRoll(groundNormal, heading);
    TVec3 ax = frame.GetColumn(0), ay = frame.GetColumn(1);
    const TVec3 az = frame.GetColumn(2);
    const TVec3 centre = groundPoint - (ax * offsetX + ay * offsetY);
    SetSize(size);
    ax *= std::fabs(std::cos(roll));
    ay *= std::fabs(std::cos(pitch));
    if (!m_pTransform)
        return;
    m_pTransform->setMatrix(osg::Matrix(ax.x, ax.y, ax.z, 0, ay.x, ay.y, ay.z, 0, az.x, az.y, az.z, 0, centre.x,
                                        centre.y, centre.z, 1));
}

void CShadow::DrawScreen(int x, int y, int width, int height, float angle)
{
    if (!m_Texture || !m_ScreenState)
        return;
    m_Texture->apply(*m_ScreenState);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR);
    glColor4ub(g_GRColor.r, g_GRColor.g, g_GRColor.b, g_GRColor.a);
    const float cx = x + width / 2.0f, cy = GR_GetScreenHeight() - y - height / 2.0f;
    const float hw = width / 2.0f, hh = height / 2.0f, c = std::cos(angle), s = std::sin(angle);
    const float corners[4][2] = {{-hw, hh}, {hw, hh}, {hw, -hh}, {-hw, -hh}};
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    glBegin(GL_QUADS);
    for (int i = 0; i < 4; i++)
    {
        glTexCoord2f(uv[i][0], uv[i][1]);
        glVertex2f(cx + corners[i][0] * c - corners[i][1] * s, cy + corners[i][0] * s + corners[i][1] * c);
    }
    glEnd();
}

// ---------------------------------------------------------------- node lists

osg::Node* CDOFTransformPair::GetNode() const { return m_pRender; }

bool CDOFTransformPair::SetRotation(float angle)
{
    if (angle == m_LastRotation)
        return false;
    m_LastRotation = angle;
    m_pRender->setCurrentHPR(osg::Vec3(0, angle, 0));
    m_pRender->dirtyBound();
    if (m_pCollision)
    {
        m_pCollision->setCurrentHPR(osg::Vec3(0, angle, 0));
        m_pCollision->dirtyBound();
    }
    return true;
}

bool CDOFTransformPair::SetTranslation(float x)
{
    if (x == m_LastTranslation)
        return false;
    m_LastTranslation = x;
    m_pRender->setCurrentTranslate(osg::Vec3(x, 0, 0));
    m_pRender->dirtyBound();
    if (m_pCollision)
    {
        m_pCollision->setCurrentTranslate(osg::Vec3(x, 0, 0));
        m_pCollision->dirtyBound();
    }
    return true;
}

TVec3 CDOFTransformPair::GetPivot() const
{
    // The put matrix carries the model into the joint's frame; its inverse holds the pivot.
    const osg::Vec3d t = m_pRender->getInversePutMatrix().getTrans();
    TVec3 out;
    out.Set((float)t.x(), (float)t.y(), (float)t.z());
    return out;
}

osg::Node* CMultiSwitchRecord::GetNode() const { return m_pSwitch; }

void OSG_SetMultiSwitch(CMultiSwitchRecord* record, bool on)
{
    if (record)
        OSG_SetMultiSwitchAll(record->m_pSwitch, on);
}

CDOFTransformList::CDOFTransformList() { SetGrowStep(8); }

CDOFTransformList::~CDOFTransformList()
{
    DeleteAll();
    Free();
}

void CDOFTransformList::DeleteAll()
{
    for (int i = 0; i < GetCount(); i++)
    {
        delete GetRecord(i);
        SetPtr(i, nullptr);
    }
}

void CDOFTransformList::DeleteAllAndClear()
{
    DeleteAll();
    ClearCount();
}

namespace
{
void StopAnimation(osgSim::DOFTransform* dof)
{
    dof->setIncrementHPR(osg::Vec3(0, 0, 0));
    dof->setIncrementTranslate(osg::Vec3(0, 0, 0));
}
}

void CDOFTransformList::Build(CSceneObject* object)
{
    if (!object)
        return;
    for (osg::Node* node : OSG_FindAllOfClass(object->GetRenderSwitch(), "DOFTransform"))
    {
        osgSim::DOFTransform* dof = dynamic_cast<osgSim::DOFTransform*>(node);
        if (!dof)
            continue;   // a plain Transform passes the class-name test too
        StopAnimation(dof);
        CDOFTransformPair* pair = new CDOFTransformPair();
        pair->m_pRender = dof;
        Append(pair);
    }
    for (osg::Node* node : OSG_FindAllOfClass(object->GetCollisionGroup(), "DOFTransform"))
    {
        osgSim::DOFTransform* dof = dynamic_cast<osgSim::DOFTransform*>(node);
        if (!dof)
            continue;
        StopAnimation(dof);
        if (CDOFTransformPair* pair = Find(dof->getName().c_str()))
            pair->m_pCollision = dof;
    }
}

void CDOFTransformList::BuildMultiSwitchList(CSceneObject* object)
{
    if (!object)
        return;
    for (osg::Node* node : OSG_FindAllOfClass(object->GetRenderSwitch(), "MultiSwitch"))
    {
        osgSim::MultiSwitch* multiSwitch = dynamic_cast<osgSim::MultiSwitch*>(node);
        if (!multiSwitch)
            continue;   // plain Switch nodes pass the class-name test too
        CMultiSwitchRecord* record = new CMultiSwitchRecord();
        record->m_pSwitch = multiSwitch;
        Append(record);
    }
}

CDOFTransformPair* CDOFTransformList::Find(const char* name) const
{
    for (int i = 0; i < GetCount(); i++)
    {
        CDOFTransformPair* pair = dynamic_cast<CDOFTransformPair*>(GetRecord(i));
        if (pair && pair->m_pRender && pair->m_pRender->getName() == (name ? name : ""))
            return pair;
    }
    return nullptr;
}

CMultiSwitchRecord* CDOFTransformList::FindMultiSwitch(const char* name) const
{
    for (int i = 0; i < GetCount(); i++)
    {
        CMultiSwitchRecord* record = dynamic_cast<CMultiSwitchRecord*>(GetRecord(i));
        if (record && record->m_pSwitch && record->m_pSwitch->getName() == (name ? name : ""))
            return record;
    }
    return nullptr;
}

void CDOFTransformList::ListNames(CStringListDynamic* list) const
{
    if (!list)
        return;
    for (int i = 0; i < GetCount(); i++)
    {
        const CNodeListRecord* record = GetRecord(i);
        const osg::Node* node = record ? record->GetNode() : nullptr;
        if (node)
            list->Add(node->getName().c_str());
    }
}
