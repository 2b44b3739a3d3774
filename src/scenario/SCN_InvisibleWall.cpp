// SCN_InvisibleWall.cpp - the invisible wall's geometry, texture and state.
#include "scenario/SCN_InvisibleWall.h"

#include <cmath>

#include <osg/BlendFunc>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/MatrixTransform>
#include <osg/Switch>
#include <osg/Texture2D>
#include <osgDB/ReadFile>
#include <osgDB/Registry>

#include "core/DirTable.h"
#include "core/Log.h"
#include "graphics/OSG_Utils.h"
#include "graphics/SG_Scene.h"

static const char kSrc[] = "src\\scenario\\SCN_InvisibleWall";

CInvisibleWall::CInvisibleWall() {}

CInvisibleWall::~CInvisibleWall() { RemoveFromScene(); }

CStr CInvisibleWall::ResolveTexture(const char* file) { return OSG_FindTextureFile(file, false); }

void CInvisibleWall::Init(const char* textureFile, int shape)
{
    m_iShape = shape == SHAPE_FAN ? SHAPE_FAN : SHAPE_SQUARE;
    if (!g_pScene || !g_pScene->GetFarPart())
        return;
    RemoveFromScene();
    const int count = m_iShape == SHAPE_FAN ? 18 : 4;

    osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry();
    geometry->setUseDisplayList(false);
    geometry->setUseVertexBufferObjects(false);
    m_pGeometry = geometry.get();
    m_pVertices = new osg::Vec3Array(count);
    geometry->setVertexArray(m_pVertices);
    m_pTexCoords = new osg::Vec2Array(count);
    geometry->setTexCoordArray(0, m_pTexCoords);
    osg::ref_ptr<osg::Vec3Array> normals = new osg::Vec3Array();
    normals->push_back(osg::Vec3(0.0f, -1.0f, 0.0f));
    geometry->setNormalArray(normals.get(), osg::Array::BIND_OVERALL);
    m_pColours = new osg::Vec4Array();
    m_pColours->push_back(osg::Vec4(1.0f, 1.0f, 1.0f, 1.0f));
    geometry->setColorArray(m_pColours, osg::Array::BIND_OVERALL);
    geometry->addPrimitiveSet(new osg::DrawArrays(m_iShape == SHAPE_FAN ? GL_TRIANGLE_FAN : GL_QUADS, 0, count));

    m_sTexturePath = ResolveTexture(textureFile);
    osg::ref_ptr<osg::Texture2D> texture = new osg::Texture2D();
    texture->setWrap(osg::Texture::WRAP_S, osg::Texture::REPEAT);
    texture->setWrap(osg::Texture::WRAP_T, osg::Texture::REPEAT);
    osg::ref_ptr<osg::Image> image = m_sTexturePath.IsEmpty()
                                         ? nullptr
                                         : osgDB::readImageFile(m_sTexturePath.Get(), osgDB::Registry::instance()->getOptions());
    if (image)
        texture->setImage(image.get());
    else
        LogMsg(__LINE__, kSrc, LOGF_WARN, "InvisibleWall", "Texture <%s> not readable", m_sTexturePath.Get());

    osg::StateSet* state = geometry->getOrCreateStateSet();
    state->setTextureAttributeAndModes(0, texture.get(), osg::StateAttribute::ON);
    state->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
    state->setMode(GL_CULL_FACE, osg::StateAttribute::OFF);
    state->setMode(GL_BLEND, osg::StateAttribute::ON);
    state->setRenderingHint(osg::StateSet::TRANSPARENT_BIN);
    state->setAttributeAndModes(new osg::BlendFunc(GL_SRC_ALPHA, GL_ONE), osg::StateAttribute::ON);

    osg::ref_ptr<osg::Geode> geode = new osg::Geode();
    geode->addDrawable(geometry.get());
    osg::ref_ptr<osg::MatrixTransform> transform = new osg::MatrixTransform();
    m_pTransform = transform.get();
    transform->addChild(geode.get());
    m_Switch = new osg::Switch();
    m_Switch->addChild(transform.get());
    BuildVertices();
    BuildTexCoords();
    m_Parent = g_pScene->GetFarPart();
    g_pScene->GetFarPart()->addChild(m_Switch.get());
    m_bHidden = 0;
    m_Switch->setAllChildrenOn();
    LogMsg(__LINE__, kSrc, LOGF_INFO, "InvisibleWall", "Init done");
}

void CInvisibleWall::BuildVertices()
{
    if (!m_pVertices)
        return;
    const float h = m_fSize * 0.5f;
    osg::Vec3Array& v = *m_pVertices;
    if (m_iShape == SHAPE_SQUARE)
    {
        v[0].set(-h, 0.0f, h);
        v[1].set(-h, 0.0f, -h);
        v[2].set(h, 0.0f, -h);
        v[3].set(h, 0.0f, h);
    }
    else
    {
        v[0].set(0.0f, m_fLift, 0.0f);
        for (int i = 0; i <= 16; ++i)
        {
            const float t = (float)i * 0.0625f * TWO_PI_F;
            v[i + 1].set(h * std::cos(t), 0.0f, h * std::sin(t));
        }
    }
    v.dirty();
    m_pGeometry->dirtyBound();
}

void CInvisibleWall::BuildTexCoords()
{
    if (!m_pTexCoords)
        return;
    const float u = m_fU, v = m_fV, s = m_fSize, h = m_fSize * 0.5f;
    osg::Vec2Array& t = *m_pTexCoords;
    if (m_iShape == SHAPE_SQUARE)
    {
        t[0].set(u, v + s);
        t[1].set(u, v);
        t[2].set(u + s, v);
        t[3].set(u + s, v + s);
    }
    else
    {
        t[0].set(u + 0.5f, v + 0.5f);
        for (int i = 0; i <= 16; ++i)
        {
            const float a = (float)i * 0.0625f * TWO_PI_F;
            t[i + 1].set(u + 0.5f + h * std::cos(a), v + 0.5f + h * std::sin(a));
        }
    }
    t.dirty();
}

void CInvisibleWall::Place(const TVec3& position, const CMatrix3& rotation, float a, float b, float lift)
{
    if (m_pTransform)
    {
        // Column-stored rotation into OSG's row-vector matrix: row i of OSG = column i of ours.
        const float* m = rotation.m;
        m_pTransform->setMatrix(osg::Matrix(m[0], m[1], m[2], 0.0, m[3], m[4], m[5], 0.0, m[6], m[7], m[8], 0.0,
                                            position.x, position.y, position.z, 1.0));
    }
    m_fU = a - std::floor(a);
    m_fV = b - std::floor(b);
    BuildTexCoords();
    if (lift != m_fLift)
    {
        m_fLift = lift;
        BuildVertices();
    }
}

void CInvisibleWall::SetTextureScale(float size)
{
    if (size == m_fSize)
        return;
    m_fSize = size;
    BuildVertices();
}

void CInvisibleWall::SetColour(uint32_t rgba)
{
    if (rgba == m_uColour)
        return;
    m_uColour = rgba;
    if (!m_pColours)
        return;
    (*m_pColours)[0].set((float)(rgba & 0xFF) / 255.0f, (float)((rgba >> 8) & 0xFF) / 255.0f,
                         (float)((rgba >> 16) & 0xFF) / 255.0f, (float)((rgba >> 24) & 0xFF) / 255.0f);
    m_pColours->dirty();
}

void CInvisibleWall::SetHidden(bool hidden)
{
    if ((m_bHidden != 0) == hidden)
        return;
    m_bHidden = hidden ? 1 : 0;
    if (!m_Switch)
        return;
    if (hidden)
        m_Switch->setAllChildrenOff();
    else
        m_Switch->setAllChildrenOn();
}

void CInvisibleWall::RemoveFromScene()
{
    osg::ref_ptr<osg::Group> parent;
    if (m_Switch && m_Parent.lock(parent))
        parent->removeChild(m_Switch.get());
    m_Parent = nullptr;
    m_pTransform = nullptr;
}
