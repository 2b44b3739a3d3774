// SCN_Sky.cpp - sky dome, sun and moon squares, light colours and day/night: see SCN_Sky.h.
#include "scenario/SCN_Sky.h"

#include <cmath>

#include <osg/BlendFunc>
#include <osg/ClipPlane>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Image>
#include <osg/Material>
#include <osg/Texture2D>
#include <osgDB/ReadFile>

#include "core/ConfigSet.h"
#include "core/DirTable.h"
#include "core/Log.h"
#include "graphics/GR_ViewPort.h"
#include "graphics/OSG_Utils.h"
#include "graphics/SG_Scene.h"
#include "graphics/SG_SceneObject.h"
#include "scenario/SCN_NightObjects.h"
#include "scenario/SCN_Scenario.h"
#include "graphics/GR_Tga.h"
#include "core/DebugView.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Draw3D.h"
#include "graphics/GR_Font.h"
#include "input/J2_UserCommands.h"

// One shared record of mode, moon phase, light colours, sun direction and figure fade. EnterDay,
// EnterNight and UpdateSunDirection fill it; ApplySunLight and the overlay functions below read
// it, so it has usable values even before a scenario exists.
TDayNightState g_DayNight;
bool g_bCameraCentringOff = false;

namespace
{
// Sky bodies stand this far from the eye: well inside the dome and the far plane.
constexpr float SKY_BODY_DISTANCE = 1500.0f;
// Edge length in metres. At 1500 m a square of 150 m spans about 5.7 degrees, so a change of
// distance needs a matching change here to keep the apparent size.
constexpr float SUN_SIZE = 150.0f;
// At 1500 m this spans about 0.57 degrees, close to the real moon's half degree.
constexpr float MOON_SIZE = 14.850001f;
// The elevation used when a dome gives none.
constexpr float NO_ELEVATION = -1000.0f;
// Degrees. UpdateSunDirection and CMoon::Aim put it in place of NO_ELEVATION, which must never
// reach SkyDirection as an angle.
constexpr float DEFAULT_ELEVATION = 40.0f;
// The dome models are built for a far plane of this many metres.
constexpr float DOME_DESIGN_FAR_PLANE = 5500.0f;
// ... and have this radius.
constexpr float DOME_DESIGN_RADIUS = 5000.0f;
// The clip plane that cuts the dome at the ground (the split ground's clip nodes use 0 and 1).
constexpr unsigned DOME_CLIP_PLANE = 2;
// After the opaque bin (0), before the blended, depth-sorted one (10): the sun and the
// blended scenery still find the dome behind them.
constexpr int SKY_DOME_RENDER_BIN = 1;

// Unit vector in the scene frame, azimuth counted from +y towards +x: azimuth 90 and elevation 0
// give (1, 0, 0), elevation 90 gives straight up.
TVec3 SkyDirection(float azimuth_deg, float elevation_deg)
{
    const float az = azimuth_deg * DEG_TO_RAD, el = elevation_deg * DEG_TO_RAD;
    return {std::sin(az) * std::cos(el), std::cos(az) * std::cos(el), std::sin(el)};
}

// Null when the file cannot be resolved or read, which is logged. The callers hold the result in a
// ref_ptr, which then owns the image.
osg::Image* ReadTexture(const char* file)
{
    CStr path;
    if (OSG_ResolveDataFile(file, g_DirTable[DIR_TEXTURES], &path))
        if (osg::Image* image = osgDB::readImageFile(path.Get()))
        {
            GR_AddMipmapChain(image);
            return image;
        }
    LOGMSG(LOGF_ERROR, "3D", "Sky texture <%s> not found", file ? file : "");
    return nullptr;
}

float Byte(uint8_t v) { return v / 255.0f; }
}

// Equal rates up and down make the figures fade in as fast as they fade out. The sun starts
// overhead so that ApplySunLight has a proper direction before any scenario aims it.
TDayNightState::TDayNightState()
{
    constellationFade.TrackMode = TRACK_MODE_VELOCITY;
    constellationFade.VelocityInc = 2.0f;
    constellationFade.VelocityDec = 2.0f;
    sunDirection.Set(0, 0, 1);
}

// ---------------------------------------------------------------- billboard

CSGBillboardStatic::~CSGBillboardStatic() { RemoveFromScene(); }

// Builds the square without placing it: all four vertices start at the origin, so nothing is
// visible until SetQuad spreads them. The object also stays out of the scene until AddToScene.
void CSGBillboardStatic::Create(const char* textureFile)
{
    m_Geode = new osg::Geode();
    m_pGeometry = new osg::Geometry();
    m_pVertices = new osg::Vec3Array(4);
    osg::Vec2Array* uv = new osg::Vec2Array();
    // The order is top left, bottom left, bottom right, top right as seen from the eye. SetQuad
    // writes its corners in the same order; changing one alone would turn or mirror the picture.
    uv->push_back(osg::Vec2(0, 1));
    uv->push_back(osg::Vec2(0, 0));
    uv->push_back(osg::Vec2(1, 0));
    uv->push_back(osg::Vec2(1, 1));
    // A single colour for the whole square; SetColour rewrites this one entry.
    m_pColours = new osg::Vec4Array(1);
    (*m_pColours)[0].set(1, 1, 1, 1);
    m_pGeometry->setVertexArray(m_pVertices);
    m_pGeometry->setTexCoordArray(0, uv);
    m_pGeometry->setColorArray(m_pColours, osg::Array::BIND_OVERALL);
    m_pGeometry->addPrimitiveSet(new osg::DrawArrays(GL_QUADS, 0, 4));
    // Corners and colour change after creation. With a buffer object, marking the array dirty is
    // enough to send new values, whereas a display list would keep the old ones.
    m_pGeometry->setUseDisplayList(false);
    m_pGeometry->setUseVertexBufferObjects(true);
    m_Geode->addDrawable(m_pGeometry);

    m_Image = ReadTexture(textureFile);
    if (!m_Image)
        m_Image = ReadTexture("DummyTexture.tga");
    if (!m_Image)
    {
        // Last resort after the dummy texture: one opaque white pixel, so the texture below always
        // has an image.
        m_Image = new osg::Image();
        m_Image->allocateImage(1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE);
        m_Image->data()[0] = m_Image->data()[1] = m_Image->data()[2] = m_Image->data()[3] = 255;
    }
    m_Texture = new osg::Texture2D(m_Image.get());
    m_Texture->setWrap(osg::Texture::WRAP_S, osg::Texture::REPEAT);
    m_Texture->setWrap(osg::Texture::WRAP_T, osg::Texture::REPEAT);

    osg::StateSet* state = m_Geode->getOrCreateStateSet();
    state->setTextureAttributeAndModes(0, m_Texture.get(), osg::StateAttribute::ON);
    state->setRenderingHint(osg::StateSet::TRANSPARENT_BIN);
    state->setMode(GL_BLEND, osg::StateAttribute::ON);
    // Additive: the body brightens the sky behind it and its black corners vanish.
    state->setAttributeAndModes(new osg::BlendFunc(GL_SRC_ALPHA, GL_ONE, GL_SRC_ALPHA, GL_ONE));
    osg::Material* material = new osg::Material();
    const osg::Vec4 white(1, 1, 1, 1);
    material->setAmbient(osg::Material::FRONT_AND_BACK, white);
    material->setDiffuse(osg::Material::FRONT_AND_BACK, white);
    material->setSpecular(osg::Material::FRONT_AND_BACK, white);
    material->setEmission(osg::Material::FRONT_AND_BACK, white);
    state->setAttribute(material);
    // PROTECTED keeps an overriding state further up the graph from switching lighting back on,
    // which would shade the body like scenery.
    state->setMode(GL_LIGHTING, osg::StateAttribute::OFF | osg::StateAttribute::PROTECTED);
    // Far away in direction only: it must never hide what stands in front of it.
    state->setMode(GL_DEPTH_TEST, osg::StateAttribute::ON);

    m_pSceneObject = new CSceneObject();
    m_pSceneObject->InitFromNode(m_Geode.get(), "CSGBillboardStatic");
}

// Does nothing before Create, without a scene, or when already added. m_bInScene records that the
// scene has the object, which decides how RemoveFromScene lets go of it.
void CSGBillboardStatic::AddToScene()
{
    if (!m_pSceneObject || m_bInScene || !g_pScene)
        return;
    g_pScene->AddSceneObject(m_pSceneObject, SCENE_GROUP_FAR);
    m_bInScene = true;
}

// Clears both pointer and flag, so a second call, such as the one from the destructor, has nothing
// left to do. AddToScene then needs a new Create first.
void CSGBillboardStatic::RemoveFromScene()
{
    if (m_bInScene && g_pScene)
        g_pScene->RemoveSceneObject(m_pSceneObject);
    else
        delete m_pSceneObject;   // never handed to a scene
    m_pSceneObject = nullptr;
    m_bInScene = false;
}

void CSGBillboardStatic::SetHidden(bool hidden)
{
    if (m_pSceneObject)
        m_pSceneObject->SetHidden(hidden);
}

// The corners are offsets from the eye, so moving the object to the eye keeps the body at the same
// distance and direction while the pilot's view travels.
void CSGBillboardStatic::SetPosition(const TVec3& position)
{
    if (m_pSceneObject)
        m_pSceneObject->SetPosition(position, false);
}

// Lays an upright square round centre, which is relative to the eye. The up edge is the vertical
// and only the sideways axis is worked out, from n, the direction back to the eye. Centre (0,
// 1500, 0) with size 150 gives n = (0, -1, 0) and right = (1, 0, 0), so the corners lie 75 m to
// each side in x and z.
void CSGBillboardStatic::SetQuad(const TVec3& centre, float size)
{
    if (!m_pVertices)
        return;
    TVec3 n = -centre;
    const float len = std::sqrt(Vec3Dot(n, n));
    if (len > 0.0f)
        n *= 1.0f / len;
    TVec3 right;
    // 0.7 corresponds to an elevation of about 44 degrees. Below it the horizontal part of n is
    // long enough to be turned a quarter circle directly.
    if (std::fabs(n.z) < 0.7f)
        right.Set(-n.y, n.x, 0.0f);
    else
    {
        // Nearly overhead: take the square's sideways axis from the horizontal direction.
        TVec3 h = n.z > 0.0f ? TVec3{n.x, n.y, 0.0f} : TVec3{-n.x, -n.y, 0.0f};
        const float hl = std::sqrt(h.x * h.x + h.y * h.y);
        if (hl > 0.0f)
            h *= 1.0f / hl;
        // The sign chosen for h cancels the sign of n.z, so this axis points the same way as the
        // one in the branch above. The picture therefore does not flip when a body crosses the 0.7
        // limit.
        right.Set(-h.y * n.z, n.z * h.x, h.y * n.x - n.y * h.x);
    }
    const float rl = std::sqrt(Vec3Dot(right, right));
    // A zero length is left alone rather than divided by.
    if (rl > 0.0f)
        right *= 1.0f / rl;
    const TVec3 up{0.0f, 0.0f, size / 2.0f};
    const TVec3 w = right * (size / 2.0f);
    const TVec3 corners[4] = {centre + up - w, centre - up - w, centre - up + w, centre + up + w};
    for (int i = 0; i < 4; i++)
        (*m_pVertices)[i].set(corners[i].x, corners[i].y, corners[i].z);
    // Changed vertices reach the graphics card only after dirty(). The bound must be renewed as
    // well, or culling would go on using the place where the square was before.
    m_pVertices->dirty();
    m_pGeometry->dirtyBound();
}

// Corners in the order SetQuad writes them, relative to the object's position and not to the
// scene. The index must be 0 to 3; before Create the result is a default vector.
TVec3 CSGBillboardStatic::GetCorner(int i) const
{
    if (!m_pVertices)
        return {};
    const osg::Vec3& v = (*m_pVertices)[i];
    return {v.x(), v.y(), v.z()};
}

// Reads the new picture before touching the old one, so on failure the body keeps what it shows
// and the caller gets false.
bool CSGBillboardStatic::SetTexture(const char* textureFile)
{
    osg::ref_ptr<osg::Image> image = ReadTexture(textureFile);
    if (!image || !m_Texture)
        return false;
    m_Image = image;
    m_Texture->setImage(m_Image.get());
    // Makes the texture upload again; setting the image must not leave the card with the previous
    // picture.
    m_Texture->dirtyTextureObject();
    return true;
}

// The blend multiplies the source by its alpha, so a lower alpha adds less light to the sky and
// dims the body.
void CSGBillboardStatic::SetColour(const TColorRGBA8& colour)
{
    if (!m_pColours)
        return;
    (*m_pColours)[0].set(Byte(colour.r), Byte(colour.g), Byte(colour.b), Byte(colour.a));
    m_pColours->dirty();
}

// ---------------------------------------------------------------- dome

const char* const CSkyDome::s_Files[TYPE_COUNT] = {"SkyDomeCH.ive", "SkyDomeMIX.ive", "SkyDomeSS.ive",
                                                   "SkyDomeCIR.ive", "SkyDomeNight.ive"};
// Degrees, indexed by dome type like the two tables around it. The entry without an elevation
// makes UpdateSunDirection fall back to 40.
const float CSkyDome::s_SunElevation[TYPE_COUNT] = {27, NO_ELEVATION, 9, 30, 27};
const float CSkyDome::s_HeadingOffset[TYPE_COUNT] = {-195, 0, -5, -90, -195};

CSkyDome::~CSkyDome() { Remove(); }

// Loads a new model only when the type changes, and removes the old dome after the new one is in
// the scene. A type outside the table uses entry 0, though m_nType keeps the number asked for.
// Without a scene only the elevation, the offset and the rotation are updated.
void CSkyDome::SetType(int type)
{
    if (type != m_nType)
    {
        CSceneObject* old = m_pDome;
        m_nType = type;
        const int i = type >= 0 && type < TYPE_COUNT ? type : 0;
        m_fSunElevation = s_SunElevation[i];
        m_fHeadingOffset = s_HeadingOffset[i];
        m_pDome = nullptr;
        if (g_pScene)
        {
            m_pDome = g_pScene->CreateSceneObject(SCENE_GROUP_FAR, s_Files[i], SCENE_KIND_CODE, 0, true, false);
            const float farPlane = g_pScenario ? g_pScenario->GetFarPlane() : 15000.0f;
            // The scaled radius is always 5000/5500 of the far plane, so the dome is not clipped
            // at its sides. A far plane of 11000 m gives scale 2 and a radius of 10000 m.
            m_fScale = farPlane / DOME_DESIGN_FAR_PLANE;
            // The new model's state has no clip plane yet; a flag left over from the old dome
            // would describe a cut that is not there.
            m_bCut = false;
            m_pDome->SetScale2(m_fScale, true, false);
            // Full white emission is the day look. A caller that wants a night colour has to set
            // it after the type, or this line would overwrite it.
            OSG_SetAllGeodesEmission(m_pDome->GetRenderSwitch(), 1, 1, 1, 1);
            // Drawn after the opaque scenery: the terrain covers most of the dome, and where it
            // does the depth test turns the dome's pixels away before they are textured. A
            // software rasteriser would otherwise shade the whole dome and then most of it again.
            m_pDome->GetRenderSwitch()->getOrCreateStateSet()->setRenderBinDetails(SKY_DOME_RENDER_BIN, "RenderBin");
            // A fresh model starts from its file's brightness: give it the level in force.
            if (m_nBrightnessLevel != 0)
            {
                AdjustSceneTexturesBrightness(m_pDome->GetRenderSwitch(), m_nBrightnessLevel);
                AdjustScenePaintedBrightness(m_pDome->GetRenderSwitch(), m_nBrightnessLevel);
            }
            if (old)
                g_pScene->RemoveSceneObject(old);
        }
    }
    UpdateRotation();
}

void CSkyDome::SetDayType()
{
    SetType(g_pScenario ? g_pScenario->GetConfig().m_Scenario.m_SkyDomeType : 0);
}

void CSkyDome::SetSunAzimuth(float deg)
{
    m_fSunAzimuth = deg;
    UpdateRotation();
}

// Degrees until the final factor: offset -5 with the sun at azimuth 90 gives 5 - 90 = -85. The
// matrix takes effect at the next FollowEye.
void CSkyDome::UpdateRotation() { m_Rotation.SetRotationZ((-m_fHeadingOffset - m_fSunAzimuth) * DEG_TO_RAD); }

void CSkyDome::FollowEye(const TVec3& eye)
{
    if (!m_pDome)
        return;
    float z = eye.z;
    // The sink follows a quarter sine: none at height 0 or below, about 354 m at 500 m, and 500 m
    // from 1000 m upwards. The limit keeps the sine from falling again above 1000 m.
    ClampInPlace(&z, 0.0f, 1000.0f);
    // The dome sinks as the eye climbs, so the horizon stays at the horizon.
    const TVec3 at{eye.x, eye.y, eye.z - 500.0f * std::sin(HALF_PI_F * z / 1000.0f)};
    m_pDome->SetPositionRotation(at, m_Rotation, false);
    // A ray from the eye to a point of the dome under the ground's lowest height meets the
    // ground first, when the ground lies under the whole dome.
    const float r = DOME_DESIGN_RADIUS * m_fScale;
    // The lock fails once the ground has been deleted and otherwise keeps it alive during the
    // test. A ground that is switched off must not count, or the view would have a hole where the
    // dome is cut.
    osg::ref_ptr<osg::Switch> ground;
    const bool shown = m_GroundSwitch.lock(ground) && ground->getNumChildren() > 0 && ground->getValue(0);
    // The footprint is tested as a square of half-width r about the dome's centre. Near the edge
    // of the terrain it no longer fits, and the full dome is drawn, since it can be seen past that
    // edge.
    const bool cut = m_bGroundUnder && shown && at.x - r >= m_GroundMin[0] && at.x + r <= m_GroundMax[0] &&
                     at.y - r >= m_GroundMin[1] && at.y + r <= m_GroundMax[1] && m_fGroundLowest < at.z;
    osg::StateSet* state = m_pDome->GetRenderSwitch()->getOrCreateStateSet();
    if (cut)
    {
        // In the dome's model, which is scaled and turned about the vertical only.
        osg::ClipPlane* plane = dynamic_cast<osg::ClipPlane*>(
            state->getAttribute(osg::StateAttribute::CLIPPLANE, DOME_CLIP_PLANE));
        // Made once for each loaded dome and reused; later frames only move it.
        if (!plane)
        {
            plane = new osg::ClipPlane(DOME_CLIP_PLANE);
            state->setAttributeAndModes(plane, osg::StateAttribute::ON);
        }
        // The plane keeps points with z + d >= 0. With the lowest ground at 0, the dome's centre
        // at 200 and scale 2, d is 100: model heights from -100 up stay, which is 200 m below the
        // centre and so exactly height 0 in the scene.
        plane->setClipPlane(0.0, 0.0, 1.0, -double(m_fGroundLowest - at.z) / m_fScale);
        state->setMode(GL_CLIP_PLANE0 + DOME_CLIP_PLANE, osg::StateAttribute::ON);
    }
    else if (m_bCut)
        state->setMode(GL_CLIP_PLANE0 + DOME_CLIP_PLANE, osg::StateAttribute::OFF);
    // Remembered so that the clip mode is switched off on the first frame without a cut and then
    // left alone.
    m_bCut = cut;
    m_fCutHeight = m_fGroundLowest;
}

// Only stores the rectangle, in scene metres, and the lowest height; FollowEye decides on each
// call whether to cut. The switch is watched, not kept alive.
void CSkyDome::SetGroundUnder(osg::Switch* ground, float xMin, float yMin, float xMax, float yMax, float lowest)
{
    m_bGroundUnder = true;
    m_GroundSwitch = ground;
    m_GroundMin[0] = xMin;
    m_GroundMin[1] = yMin;
    m_GroundMax[0] = xMax;
    m_GroundMax[1] = yMax;
    m_fGroundLowest = lowest;
}

// The height is written even when the answer is false; it describes a cut only when the answer is
// true.
bool CSkyDome::IsCutAtGround(float* height) const
{
    if (height)
        *height = m_fCutHeight;
    return m_pDome && m_bCut;
}

void CSkyDome::SetEmission(float r, float g, float b)
{
    if (m_pDome)
        OSG_SetAllGeodesEmission(m_pDome->GetRenderSwitch(), r, g, b, 1);
}

// The adjustments work on the textures and colours in place, so only the difference from the level
// in force is applied: 0 to 140 adds 140, and going back to 0 applies -140. The level is kept
// without a dome too, and SetType gives it to the next one.
void CSkyDome::SetBrightnessLevel(uint8_t level)
{
    const int d = (int)level - m_nBrightnessLevel;
    m_nBrightnessLevel = level;
    if (d != 0 && m_pDome)
    {
        AdjustSceneTexturesBrightness(m_pDome->GetRenderSwitch(), d);
        AdjustScenePaintedBrightness(m_pDome->GetRenderSwitch(), d);
    }
}

// The type number stays, so a later SetType loads a dome only for a different type.
void CSkyDome::Remove()
{
    if (m_pDome && g_pScene)
        g_pScene->RemoveSceneObject(m_pDome);
    m_pDome = nullptr;
}

// ---------------------------------------------------------------- sun and moon

void CSun::Create()
{
    // EnterDay and EnterNight both call this on every pass; the sun is made only the first time.
    if (m_pBillboard)
        return;
    m_pBillboard = new CSGBillboardStatic();
    m_pBillboard->Create("Sun1_v3.tga");
    m_pBillboard->AddToScene();
}

// The direction is handed out even when there is no square to move, because the scene's light
// depends on it.
void CSun::Aim(float azimuth_deg, float elevation_deg, TVec3* pOut)
{
    const TVec3 d = SkyDirection(azimuth_deg, elevation_deg);
    if (pOut)
        *pOut = d;
    if (m_pBillboard)
        m_pBillboard->SetQuad(d * SKY_BODY_DISTANCE, SUN_SIZE);
}

void CSun::SetHidden(bool hidden)
{
    if (m_pBillboard)
        m_pBillboard->SetHidden(hidden);
}

void CSun::SetPosition(const TVec3& eye)
{
    if (m_pBillboard)
        m_pBillboard->SetPosition(eye);
}

// The billboard's destructor takes it out of the scene. With the pointer cleared, Create can make
// a new one.
void CSun::Destroy()
{
    delete m_pBillboard;
    m_pBillboard = nullptr;
}

// Exact comparison works because the fractions are eighths, which a float holds exactly. Phases 0,
// 2 and 4 have pictures of their own; all others share the last one.
const char* CMoon::TextureFor(float fraction)
{
    if (fraction == 0.0f)
        return "Moon_000_N.tga";
    if (fraction == 0.25f)
        return "Moon_250_Q1.tga";
    if (fraction == 0.5f)
        return "Moon_500_F.tga";
    return "Moon_500.tga";
}

// The first call creates the moon, so SetHidden, Aim and the colour have nothing to act on before
// it. Later calls read a texture only when the phase differs.
void CMoon::SetPhase(int phase)
{
    const float f = phase / 8.0f;
    if (!m_pBillboard)
    {
        m_pBillboard = new CSGBillboardStatic();
        m_pBillboard->Create(TextureFor(f));
        m_pBillboard->AddToScene();
    }
    else if (f != m_fPhaseFraction)
        m_pBillboard->SetTexture(TextureFor(f));
    m_fPhaseFraction = f;
}

// Expects 0 to 1: clear sky gives alpha 255, full pollution 150, so the moon pales but stays
// visible. Values outside could leave the range of a byte.
void CMoon::SetLightPollution(float p)
{
    TColorRGBA8 c;
    c.SetBytes(255, 255, 255, (uint8_t)(int)(255.0f - p * 105.0f));
    if (m_pBillboard)
        m_pBillboard->SetColour(c);
}

void CMoon::Aim(float azimuth_deg, float elevation_deg)
{
    if (elevation_deg == NO_ELEVATION)
        elevation_deg = DEFAULT_ELEVATION;
    if (m_pBillboard)
        m_pBillboard->SetQuad(SkyDirection(azimuth_deg, elevation_deg) * SKY_BODY_DISTANCE, MOON_SIZE);
}

// ---------------------------------------------------------------- day and night

float MoonIllumination(int phase)
{
    const float f = phase / 8.0f;
    // Rises from 0 at phase 0 to 1 at phase 4 and falls back: phases 2 and 6 both give 0.5.
    return f < 0.5f ? 2.0f * f : 2.0f - 2.0f * f;
}

namespace
{
// A weak warm yellow; only its lightness grows with the pollution.
TColorRGBA8 PollutionTint(float lightness)
{
    TColorRGBA8 c;
    c.SetHSL(45.0f, 0.3f, lightness, 1.0f);
    return c;
}
}

// Moonlight has no red and twice as much blue as green, while pollution raises the ambient part
// alone. Full moon in clean air gives ambient (0, 0.025, 0.05) and diffuse (0, 0.15, 0.3); without
// a moon, diffuse and specular are black.
void ComputeNightLightColours(float m, float p, TColorRGBA8* ambient, TColorRGBA8* diffuse, TColorRGBA8* specular)
{
    const TColorRGBA8 tint = PollutionTint(0.05f * p);
    const float mg = 0.5f * m, mb = m;
    ambient->Set(0.05f * 0.0f + Byte(tint.r), 0.05f * mg + Byte(tint.g), 0.05f * mb + Byte(tint.b), 1.0f);
    diffuse->Set(0.0f, 0.3f * mg, 0.3f * mb, 1.0f);
    specular->Set(0.0f, 0.2f * mg, 0.2f * mb, 1.0f);
}

// Blends moonlit blue with the pollution tint by weight p. At p = 0 a full moon gives (0, 0.35,
// 0.7); at p = 1 only the tint is left and the moon no longer matters.
void ComputeNightSkyColour(TColorRGBA8* colour, float m, float p)
{
    const TColorRGBA8 tint = PollutionTint(0.15f * p);
    colour->Set(p * Byte(tint.r), (1.0f - p) * 0.35f * m + p * Byte(tint.g), (1.0f - p) * 0.7f * m + p * Byte(tint.b),
                1.0f);
}

// Takes the elevation from the dome in force and lets the sun write the direction into g_DayNight.
// The scenario's dome and sun must exist by now.
void UpdateSunDirection()
{
    if (!g_pScenario)
        return;
    float elevation = g_pScenario->GetSkyDome()->GetSunElevation();
    if (elevation == NO_ELEVATION)
        elevation = DEFAULT_ELEVATION;
    g_pScenario->GetSun()->Aim(g_pScenario->GetConfig().m_Scenario.m_SunAzimuth, elevation, &g_DayNight.sunDirection);
}

// sunDirection points to the sun; the minus turns it into the direction in which the light
// travels. The same direction serves at night, with the night colours.
void ApplySunLight(CViewPort* viewport)
{
    if (viewport)
        viewport->SetDirectionalLight(g_DayNight.ambient, g_DayNight.diffuse, g_DayNight.specular,
                                      -g_DayNight.sunDirection);
}

namespace
{
// Light 1 of the scene. Its enabled flag is the only record of the night lighting, and
// IsNightLightingOn reads it back.
void EnableStartLight(bool on)
{
    if (g_pScene && g_pScene->GetLights())
        g_pScene->GetLights()->m_Lights[1].Enable(on);
}

void EnterDay()
{
    g_DayNight.ambient.Set(0.5f, 0.5f, 0.5f, 1.0f);
    g_DayNight.diffuse.Set(1.0f, 1.0f, 1.0f, 1.0f);
    g_DayNight.specular.Set(1.0f, 1.0f, 1.0f, 1.0f);
    g_DayNight.bDay = true;
    EnableStartLight(false);
    if (g_pScenario)
    {
        // The glow of light pollution belongs to the night dome: taken off before the day dome
        // loads, else the fresh day dome would get it too and come up washed out.
        g_pScenario->GetSkyDome()->SetBrightnessLevel(0);
        g_pScenario->GetSkyDome()->SetDayType();
        g_pScenario->GetSkyDome()->SetEmission(1, 1, 1);
        g_pScenario->GetSun()->Create();
        g_pScenario->GetSun()->SetHidden(false);
        // Has to follow SetDayType, because the elevation belongs to the dome just chosen.
        UpdateSunDirection();
        g_pScenario->GetMoon()->SetHidden(true);
        g_pScenario->GetStars()->SetHidden(true);
        g_pScenario->GetNightAirTraffic()->SetEnabled(false);
    }
    // Scenery models and people come back (as the graphics options have them, when set).
    if (g_pScene)
    {
        g_pScene->m_bHidden[SCENE_KIND_PEOPLE] = false;
        g_pScene->m_bHidden[SCENE_KIND_MODELS] = false;
        g_pScene->ApplyGraphicsOptions();
    }
    SetBirdsEnabled(g_pConfigPropertySet ? g_pConfigPropertySet->m_bViewBirds : true);
    g_bCameraCentringOff = false;
    // Starts the fade-out of any figures still showing; UpdateDayNightFade carries it on.
    g_DayNight.constellationFade.TargetValue = 0.0f;
}

// Also runs when night is already on, to apply new settings. It reads pollution, latitude and
// rotation from the configuration, so these must be stored there beforehand.
void EnterNight(bool changed)
{
    const float p = g_pConfigPropertySet ? g_pConfigPropertySet->m_NightLightPollution : 0.0f;
    const float lat = g_pConfigPropertySet ? g_pConfigPropertySet->m_NightLat : 0.0f;
    const float rot = g_pConfigPropertySet ? g_pConfigPropertySet->m_NightDec : 0.0f;
    const CValueTracker& fade = g_DayNight.constellationFade;
    // True while the figures show, fade in or fade out, so a rebuild in the middle of a fade does
    // not drop them.
    const bool constellations = fade.CurrentValue != 0.0f || fade.TargetValue != 0.0f;
    if (g_pScene)
    {
        g_pScene->m_bHidden[SCENE_KIND_PEOPLE] = true;
        g_pScene->UpdateVisibility();
        g_pScene->m_bHidden[SCENE_KIND_MODELS] = true;
        g_pScene->UpdateVisibility();
    }
    // Only on the way into night: applying new settings must not undo what the user chose with
    // ToggleNightLighting.
    if (changed)
        EnableStartLight(true);
    const float m = MoonIllumination(g_DayNight.moonPhase);
    if (g_pScenario)
    {
        CSkyDome* dome = g_pScenario->GetSkyDome();
        g_pScenario->GetSun()->Create();
        g_pScenario->GetSun()->SetHidden(true);
        UpdateSunDirection();
        g_pScenario->SetMoon(g_DayNight.moonPhase, p);
        g_pScenario->GetMoon()->SetHidden(false);
        // The moon is aimed with the night dome's sun elevation, whichever dome is up now.
        g_pScenario->GetMoon()->Aim(g_pScenario->GetConfig().m_Scenario.m_SunAzimuth,
                                    CSkyDome::s_SunElevation[CSkyDome::NIGHT_TYPE]);
        CStars* stars = g_pScenario->GetStars();
        stars->Rebuild(p, constellations, lat, rot);
        stars->AddToScene();
        stars->SetHidden(false);
        TColorRGBA8 sky;
        ComputeNightLightColours(m, p, &g_DayNight.ambient, &g_DayNight.diffuse, &g_DayNight.specular);
        ComputeNightSkyColour(&sky, m, p);
        // The type comes before the emission, since a freshly loaded dome starts with white
        // emission and would lose the night colour.
        dome->SetNightType();
        dome->SetEmission(Byte(sky.r), Byte(sky.g), Byte(sky.b));
        // The glow grows with pollution, from level 0 to 140; 0.5 gives 70.
        dome->SetBrightnessLevel((uint8_t)(int)(p * 140.0f));
        g_pScenario->GetNightAirTraffic()->SetEnabled(true);
    }
    else
        ComputeNightLightColours(m, p, &g_DayNight.ambient, &g_DayNight.diffuse, &g_DayNight.specular);
    g_DayNight.bDay = false;
    SetBirdsEnabled(false);
}
}

// Asking for the mode already in force applies it again in full, which SetNightSettings and
// UpdateDayNightFade rely on. Any value other than day or night is only stored.
void SetDayNight(int mode)
{
    const bool changed = mode != g_DayNight.mode;
    g_DayNight.mode = mode;
    if (mode == DAYNIGHT_DAY)
        EnterDay();
    else if (mode == DAYNIGHT_NIGHT)
        EnterNight(changed);
}

void SetNightSettings(int moonPhase, float lightPollution, bool cameraFlag, float airTrafficDensity,
                      float observerLatitude, float skyRotation, bool constellations)
{
    // The camera flag and the traffic density take effect at once, ahead of the early return,
    // because they need no new star field.
    g_bCameraCentringOff = cameraFlag;
    if (g_pScenario)
        g_pScenario->GetNightAirTraffic()->SetDensity(airTrafficDensity);
    CPropertySet_Config* config = g_pConfigPropertySet;
    if (config)
        config->m_NightAirTrafficDensity = airTrafficDensity;
    const CValueTracker& fade = g_DayNight.constellationFade;
    const bool on = fade.CurrentValue != 0.0f || fade.TargetValue != 0.0f;
    // Nothing that shapes the night sky has changed, so the costly rebuild is skipped. Without a
    // configuration there is nothing to compare with, and the rebuild always runs.
    if (config && moonPhase == g_DayNight.moonPhase && lightPollution == config->m_NightLightPollution &&
        constellations == on && skyRotation == config->m_NightDec && observerLatitude == config->m_NightLat)
        return;
    if (config)
    {
        // Stored before SetDayNight, as EnterNight takes these values from the configuration and
        // not from parameters.
        config->m_NightLightPollution = lightPollution;
        config->m_NightLat = observerLatitude;
        config->m_NightDec = skyRotation;
    }
    g_DayNight.moonPhase = moonPhase;
    // Also set before SetDayNight: EnterNight looks at the target to decide whether the stars are
    // built with figures. When they are switched off, the current value is still above zero and
    // keeps them in until the fade ends.
    g_DayNight.constellationFade.TargetValue = constellations ? 1.0f : 0.0f;
    SetDayNight(DAYNIGHT_NIGHT);
}

// Fading in needs no rebuild at its end, because SetNightSettings already built the figures when
// the fade began.
void UpdateDayNightFade()
{
    bool reached = false;
    g_DayNight.constellationFade.Step(-1.0f, &reached);
    // Once the figures have faded out, the star field is rebuilt without them.
    if (reached && g_DayNight.constellationFade.TargetValue == 0.0f)
        SetDayNight(g_DayNight.mode);
}

bool IsNightLightingOn() { return g_pScene && g_pScene->GetLights() && g_pScene->GetLights()->m_Lights[1].m_bEnabled; }

// The choice lasts until the mode changes: entering day switches the light off, entering night
// switches it on.
void ToggleNightLighting()
{
    if (g_pScene && g_pScene->GetLights())
        EnableStartLight(!IsNightLightingOn());
}

// ---------------------------------------------------------------- night sky overlay

namespace
{
// Below one step of an 8-bit alpha the figures would not show.
constexpr float FADE_VISIBLE = 0.003921569f;

float NightLatitude() { return g_pConfigPropertySet ? g_pConfigPropertySet->m_NightLat : 0.0f; }
float NightRotation() { return g_pConfigPropertySet ? g_pConfigPropertySet->m_NightDec : 0.0f; }
}

void RenderNightSkyOverlay()
{
    const float fade = g_DayNight.constellationFade.CurrentValue;
    if (g_DayNight.mode != DAYNIGHT_NIGHT || fade <= FADE_VISIBLE)
        return;
    const TVec3& eye = g_NightSkyView.eye;
    DrawCelestialGrid(fade, eye, NightLatitude(), NightRotation());
    DrawConstellationFigures(fade, eye);
}

void RenderNightSkyLabels()
{
    // Unlike the overlay, the labels depend on the fade alone and not on the mode.
    const float fade = g_DayNight.constellationFade.CurrentValue;
    if (fade != 0.0f)
        DrawConstellationLabels(fade, g_NightSkyView.eye);
}

// ---------------------------------------------------------------- debug views

namespace
{
// This view has no text of its own; its two drawing hooks supply the content.
void StarsText(int, CStr*) {}

void Swatch(int y, const char* name, const TColorRGBA8& c)
{
    g_GRColor = c;
    // The light colours may carry any alpha; the square is drawn opaque so that it shows the plain
    // colour.
    g_GRColor.a = 255;
    GR_FillRect(50, y, 40, 40);
    CStr text;
    text.Format("%s\nRGB(%3.1f, %3.1f, %3.1f)", name, c.r / 255.0f, c.g / 255.0f, c.b / 255.0f);
    g_GRColor.SetBytes(255, 255, 255);
    GR_DrawText(F_12_Arial_W, 94, y, text.c_str(), 1.0f);
}

void LightDebug2D(int page)
{
    if (page == 0)
        return;
    DrawStarInfo(g_NightSkyView.eye);
    // The text flags are global, so they are put back for whatever draws text next.
    const uint32_t savedFlags = g_GRTextFlags;
    g_GRTextFlags = GR_TEXT_TOP | GR_TEXT_LEFT;
    Swatch(150, "Ambient", g_DayNight.ambient);
    Swatch(210, "Diffuse", g_DayNight.diffuse);
    Swatch(270, "Specular", g_DayNight.specular);
    g_GRTextFlags = savedFlags;
}

// The sun's direction as a line from the origin (a 3-D line needs the 3-D pass).
void LightDebug3D(int page)
{
    if (page == 0)
        return;
    g_GRColor.SetBytes(255, 0, 255);
    GR_DrawLine3D(TVec3{0, 0, 0}, g_DayNight.sunDirection * SKY_BODY_DISTANCE);
}

// Null without a scenario, which lets the hooks below run in the menus.
CNightAirTraffic* Traffic() { return g_pScenario ? g_pScenario->GetNightAirTraffic() : nullptr; }

// Ignores the page, so the text also appears on page 0, where the two drawing hooks stay silent.
void TrafficText(int, CStr* pText)
{
    if (Traffic())
        Traffic()->DebugText(pText);
}

void Traffic2D(int page)
{
    if (page != 0 && Traffic())
        Traffic()->DrawDebug2D();
}

void Traffic3D(int page)
{
    if (page != 0 && Traffic())
        Traffic()->DrawDebug3D();
}
}

void RegisterNightDebugViews()
{
    TDebugView stars;
    stars.title = "Stars";
    stars.command = UC_DEBUG_NIGHT;
    // Pages 0 and 1: the hooks draw nothing on page 0 and everything on page 1.
    stars.pageCount = 2;
    stars.textColour = 0xff00ffffu;   // cyan
    stars.font = F_Debug2;
    stars.textFn = StarsText;
    stars.hook2D = LightDebug2D;
    stars.hook3D = LightDebug3D;
    RegisterDebugView(DEBUG_VIEW_STARS, stars);

    TDebugView traffic;
    traffic.title = "Night Air Traffic";
    traffic.command = UC_DEBUG_NIGHT_AIR_TRAFFIC;
    traffic.pageCount = 2;
    traffic.textColour = 0xff0000ffu;   // blue
    traffic.font = F_Debug2;
    traffic.textFn = TrafficText;
    traffic.hook2D = Traffic2D;
    traffic.hook3D = Traffic3D;
    RegisterDebugView(DEBUG_VIEW_NIGHT_AIR_TRAFFIC, traffic);
}
