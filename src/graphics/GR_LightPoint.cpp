// GR_LightPoint.cpp - glowing light points on the model and in the scene.
#include "graphics/GR_LightPoint.h"

#include <cmath>

#include <osg/Billboard>
#include <osg/BlendFunc>
#include <osg/CullFace>
#include <osg/Geometry>
#include <osg/Group>
#include <osg/Material>
#include <osg/MatrixTransform>
#include <osg/Switch>
#include <osg/Texture2D>
#include <osgDB/ReadFile>
#include <osgDB/Registry>

#include "core/DirTable.h"
#include "core/Log.h"
#include "graphics/OSG_Utils.h"
#include "graphics/SG_Scene.h"
#include "graphics/SG_SceneObject.h"
#include "graphics/GR_Tga.h"

namespace
{
// Read once, kept for the life of the program.
osg::Texture2D* SharedTexture()
{
    static osg::ref_ptr<osg::Texture2D> s_Texture;
    // The texture object is made before the file is read, so a missing file is tried and logged
    // once and later calls return the same texture without an image.
    if (!s_Texture)
    {
        s_Texture = new osg::Texture2D();
        CStr path;
        osg::ref_ptr<osg::Image> image;
        if (OSG_ResolveDataFile("LightPoint.tga", g_DirTable[DIR_TEXTURES], &path))
            image = osgDB::readImageFile(path.Get(), osgDB::Registry::instance()->getOptions());
        if (image)
        {
            GR_AddMipmapChain(image.get());
            s_Texture->setImage(image.get());
        }
        else
            LOGMSG(LOGF_WARN, "LightPoint", "Texture <LightPoint.tga> not readable: untextured light points");
    }
    return s_Texture.get();
}

// The edge of a light at full brightness, per metre of distance: the size values of the
// lights were chosen for an edge of size x d x fov / 240 with the field of view in degrees.
// That is the size factor times 57.3 lines of a 240-line view; the view's own height does not
// enter, so a light covers the same share of any view.
float LineScale(float distance, float fovDeg)
{
    // The two angle conversions cancel, leaving distance x fov / 240: at 100 m and 60 degrees the
    // result is 25, so a size of 0.02 gives an edge of 0.5 m.
    const float lineAngle = fovDeg * DEG_TO_RAD / 240.0f;
    return distance * lineAngle * RAD_TO_DEG;
}
}  // namespace

CLightPoint::CLightPoint() = default;

CLightPoint::~CLightPoint()
{
    // The owner detaches; a light still hanging in a graph leaves with its parent.
}

// Builds the branch switch, transform, billboard, quad. The attach methods hang the switch into a
// graph, the update methods write the transform, and colour and alpha go to the material. An
// existing branch is kept, so both attach methods can call this first.
void CLightPoint::Create()
{
    if (m_Switch)
        return;
    osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry();
    // The edge is 1, so the scale later put into the transform is the edge length itself. The
    // corners run counter-clockwise seen from -Y, which keeps the quad's front from being culled
    // and matches the billboard normal.
    osg::ref_ptr<osg::Vec3Array> v = new osg::Vec3Array();
    v->push_back(osg::Vec3(-0.5f, 0, 0.5f));
    v->push_back(osg::Vec3(-0.5f, 0, -0.5f));
    v->push_back(osg::Vec3(0.5f, 0, -0.5f));
    v->push_back(osg::Vec3(0.5f, 0, 0.5f));
    geometry->setVertexArray(v.get());
    osg::ref_ptr<osg::Vec2Array> uv = new osg::Vec2Array();
    uv->push_back(osg::Vec2(0, 1));
    uv->push_back(osg::Vec2(0, 0));
    uv->push_back(osg::Vec2(1, 0));
    uv->push_back(osg::Vec2(1, 1));
    geometry->setTexCoordArray(0, uv.get());
    osg::ref_ptr<osg::Vec3Array> n = new osg::Vec3Array();
    n->push_back(osg::Vec3(0, -1, 0));
    geometry->setNormalArray(n.get(), osg::Array::BIND_OVERALL);
    osg::ref_ptr<osg::Vec4Array> c = new osg::Vec4Array();
    c->push_back(osg::Vec4(1, 1, 1, 1));
    geometry->setColorArray(c.get(), osg::Array::BIND_OVERALL);
    geometry->addPrimitiveSet(new osg::DrawArrays(GL_QUADS, 0, 4));
    m_pGeometry = geometry.get();

    osg::StateSet* state = geometry->getOrCreateStateSet();
    state->setTextureAttributeAndModes(0, SharedTexture(), osg::StateAttribute::ON);
    state->setAttributeAndModes(new osg::CullFace(), osg::StateAttribute::ON);
    // Blended quads have to be drawn after the opaque geometry, sorted by depth, or what lies
    // behind them would be missing from the blend.
    state->setRenderingHint(osg::StateSet::TRANSPARENT_BIN);
    state->setAttributeAndModes(new osg::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA), osg::StateAttribute::ON);
    m_pMaterial = new osg::Material();
    // The material, not the white vertex colour, sets the colour. With everything but emission
    // black, scene lights do not change it.
    m_pMaterial->setColorMode(osg::Material::OFF);
    const osg::Vec4 black(0, 0, 0, 1);
    m_pMaterial->setAmbient(osg::Material::FRONT_AND_BACK, black);
    m_pMaterial->setDiffuse(osg::Material::FRONT_AND_BACK, black);
    m_pMaterial->setSpecular(osg::Material::FRONT_AND_BACK, black);
    m_pMaterial->setEmission(osg::Material::FRONT_AND_BACK, osg::Vec4(1, 1, 1, 1));
    state->setAttributeAndModes(m_pMaterial, osg::StateAttribute::ON);

    osg::ref_ptr<osg::Billboard> billboard = new osg::Billboard();
    billboard->setMode(osg::Billboard::POINT_ROT_WORLD);
    billboard->setNormal(osg::Vec3(0, -1, 0));
    billboard->addDrawable(geometry.get());
    osg::ref_ptr<osg::MatrixTransform> transform = new osg::MatrixTransform();
    transform->addChild(billboard.get());
    m_pTransform = transform.get();
    m_Switch = new osg::Switch();
    m_Switch->addChild(transform.get());
    // A new switch has its child on. m_bShown must agree with that, because UpdateVisibility
    // touches the switch only when the value changes.
    m_bShown = 1;
    LOGMSG(LOGF_DEBUG, "LightPoint", "Init completed");
}

// An empty node name means the object's own transform. If the named node is missing or cannot hold
// children, the branch has been built but stays unattached. Detach before attaching elsewhere:
// Create reuses the switch, which would otherwise gain a second parent.
void CLightPoint::AttachToModel(CSceneObject* object, const char* nodeName)
{
    if (!object || !object->GetTransform())
        return;
    Create();
    osg::Node* parent = object->GetTransform();
    if (nodeName && nodeName[0])
        parent = OSG_FindNamedNode(object->GetRenderSwitch(), nodeName, nullptr, 1);
    osg::Group* group = parent ? parent->asGroup() : nullptr;
    if (!group)
    {
        LOGMSG(LOGF_WARN, "LightPoint", "Node <%s> not found: light not attached", nodeName ? nodeName : "");
        return;
    }
    group->addChild(m_Switch.get());
    m_pParent = group;
}

void CLightPoint::AttachToScene()
{
    Create();
    if (!g_pScene || !g_pScene->GetRenderRoot())
        return;
    g_pScene->GetRenderRoot()->addChild(m_Switch.get());
    // The transform is still the identity, so the light would appear at the origin; it stays off
    // until an update has placed it. The switch and m_bShown change together.
    m_Switch->setAllChildrenOff();
    m_bShown = 0;
    m_pParent = g_pScene->GetRenderRoot();
}

// Clearing m_Switch makes the next Create build a new branch, with white colour again. The detach
// methods call this last, since they need the switch to remove it from its parent.
void CLightPoint::Forget()
{
    m_pParent = nullptr;
    m_Switch = nullptr;
    m_pTransform = nullptr;
    m_pMaterial = nullptr;
    m_pGeometry = nullptr;
}

void CLightPoint::DetachFromScene()
{
    // The light may hang under either group; removeChild does nothing for a group that does not
    // hold it.
    if (g_pScene && m_Switch)
        for (osg::Group* group : {g_pScene->GetRenderRoot(), g_pScene->GetNearPart()})
            if (group)
                group->removeChild(m_Switch.get());
    Forget();
}

void CLightPoint::DetachFromModel()
{
    if (m_Switch && m_Switch->getNumParents() > 0)
        m_Switch->getParent(0)->removeChild(m_Switch.get());
    Forget();
}

bool CLightPoint::IsAttached() const
{
    return m_pParent != nullptr;
}

void CLightPoint::SetColor(const TColorRGBA8& colour)
{
    if (!m_pMaterial)
        return;
    // The alpha of the given colour is ignored and the current one kept, so a colour change does
    // not disturb the transparency. Before Create there is no material and the call has no effect.
    const float alpha = m_pMaterial->getEmission(osg::Material::FRONT).a();
    m_pMaterial->setEmission(osg::Material::FRONT_AND_BACK, osg::Vec4(colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, alpha));
}

void CLightPoint::UpdateVisibility()
{
    // Measure sets m_bInRange, and either hidden flag overrides it.
    const uint8_t shown = (m_bInRange && !m_bHidden1 && !m_bHidden2) ? 1 : 0;
    if (shown == m_bShown)
        return;
    m_bShown = shown;
    if (!m_Switch)
        return;
    if (shown)
        m_Switch->setAllChildrenOn();
    else
        m_Switch->setAllChildrenOff();
}

// The factor is 1 up to halfAngle and reaches 0 at 0.0872665 rad (5 degrees) beyond it. The last
// four pairs lie past the table's end marker and only fill the seven places.
float CLightPoint::BeamFactor(float angle, float halfAngle)
{
    const float E = TABLE7_END_MARKER;
    return InterpolateTable7(angle, 0.0f, 1.0f, halfAngle, 1.0f, halfAngle + 0.0872665f, 0.0f, E + 1, 0.0f, E + 2, 0.0f,
                             E + 3, 0.0f, E + 4, 0.0f);
}

// A range of 0 means no limit. Otherwise the factor falls in a straight line from 0.95 to 1.05 of
// the range: for 1000 it is 0.5 at 1000 and 0 at 1050. Farther out it turns negative, which
// Measure treats as out of range.
float CLightPoint::RangeFactor(float distance, float range)
{
    if (range == 0.0f || distance < 0.95f * range)
        return 1.0f;
    return 1.0f - (distance - 0.95f * range) / (1.05f * range - 0.95f * range);
}

// Rises steeply at first: 0.15 gives 0.35, 0.3 gives 0.7 and 1 gives 1. Measure applies the result
// to the size, not to the colour.
float CLightPoint::Brightness(float g)
{
    return g < 0.3f ? g / 0.3f * 0.7f : 0.7f + (g - 0.3f) / 0.7f * 0.3f;
}

// Never below 0.1 for g from 0 up: 0.25 gives 0.3, and both branches meet at 0.5.
float CLightPoint::Alpha(float g)
{
    return g < 0.5f ? 0.1f + (g / 0.5f) * 0.4f : g;
}

bool CLightPoint::Measure(const TVec3& eye, const TVec3& position, float angle, float fovDeg, float* pSize)
{
    const float dist = Vec3Length(position - eye);
    const float f = RangeFactor(dist, m_fRange);
    const float g = BeamFactor(angle, m_fHalfAngle);
    // The 0.005 keeps a minimum edge when the light is very near. Size 0.02 at 100 m and 60
    // degrees gives 0.505; a beam factor of 0.15 reduces that to about 0.177, with alpha 0.22.
    const float s = (m_fSize * LineScale(dist, fovDeg) + 0.005f) * Brightness(g) * f;
    *pSize = s;
    m_fLastSize = s > 0.0f ? s : 0.0f;
    // Outside the beam or range only the flag changes; alpha and matrix keep their old values, and
    // the caller's UpdateVisibility switches the light off.
    if (s <= 0.0f)
    {
        m_bInRange = 0;
        return false;
    }
    m_fLastAlpha = Alpha(g);
    if (m_pMaterial)
        OSG_SetMaterialAlpha(m_pMaterial, m_fLastAlpha);
    m_bInRange = 1;
    return true;
}

void CLightPoint::Update(const TVec3& eye, const TVec3& position, float angle, float fovDeg)
{
    float s = 0.0f;
    if (Measure(eye, position, angle, fovDeg, &s) && m_pTransform)
    {
        CMatrix3 r;
        r.SetFromDirection(position - eye);
        const float* o = r.m;
        // The graph uses row vectors: each rotation row is scaled by the edge length and the
        // position goes in the last row, unscaled.
        m_pTransform->setMatrix(osg::Matrix(o[0] * s, o[1] * s, o[2] * s, 0, o[3] * s, o[4] * s, o[5] * s, 0, o[6] * s,
                                            o[7] * s, o[8] * s, 0, position.x, position.y, position.z, 1));
        m_pTransform->dirtyBound();
    }
    UpdateVisibility();
}

// The world position serves for distance and angle, while nodePosition, in the parent node's
// coordinates, places the light. worldAxis must have unit length for the dot product to be a
// cosine.
void CLightPoint::UpdateOnModel(const TVec3& eye, const TVec3& worldPosition, const TVec3& nodePosition,
                                const TVec3& worldAxis, float fovDeg, float objectScale)
{
    const TVec3 d = worldPosition - eye;
    const float dist = Vec3Length(d);
    // With the eye exactly at the light there is no direction to divide by, so it counts as seen
    // along the axis. The minus sign gives angle 0 when the axis points at the eye.
    float cosine = 1.0f;
    if (dist > 0.0f)
        cosine = -Vec3Dot(d * (1.0f / dist), worldAxis);
    const float angle = AcosClamped(cosine);
    float s = 0.0f;
    if (Measure(eye, worldPosition, angle, fovDeg, &s) && m_pTransform)
    {
        // The light hangs below the scaled object: its own scale undoes the object's.
        const float k = objectScale != 0.0f ? s / objectScale : s;
        // Scaling comes first, so nodePosition is not scaled by k. An edge of 0.505 below an
        // object of scale 2 gives k = 0.2525.
        m_pTransform->setMatrix(osg::Matrix::scale(k, k, k) *
                                osg::Matrix::translate(nodePosition.x, nodePosition.y, nodePosition.z));
        m_pTransform->dirtyBound();
    }
    // Runs even when Measure returned false, since this call turns the light off.
    UpdateVisibility();
}
