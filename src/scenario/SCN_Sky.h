// SCN_Sky.h - the sky of a scenario: dome (CSkyDome), sun (CSun), moon (CMoon), the colours of
// the scene's directional light, and the program-wide switch between day and night.
//
// The dome is a textured model around the eye that sinks as the eye climbs; sun and moon are
// additive textured squares 1500 m away in a fixed direction from the eye, so they never come
// nearer. Night hides the sun, shows the moon in its phase, tints dome and light by moon and
// light pollution, builds the star field, switches on night air traffic and the start light,
// and hides scenery models and people; day undoes all of it. The flight view passes each
// view's eye to FollowEye and the sky bodies' SetPosition every frame.
//
// Ownership: the scenario owns one dome, sun and moon; their scene objects belong to its scene.
#pragma once

#include <osg/Array>
#include <osg/Geode>
#include <osg/Image>
#include <osg/Switch>
#include <osg/observer_ptr>
#include <osg/Texture2D>
#include <osg/ref_ptr>

#include "core/MathUtil.h"
#include "core/TableData.h"

class CSceneObject;
class CViewPort;

// One textured square for a sky body, built in code and drawn additively without lighting.
class CSGBillboardStatic
{
public:
    ~CSGBillboardStatic();
    // The square with the texture from the TEXTURES folder (the dummy texture when missing).
    void Create(const char* textureFile);
    void AddToScene();
    void RemoveFromScene();
    void SetHidden(bool hidden);
    void SetPosition(const TVec3& position);
    // A square of side `size` at `centre`, facing the billboard's own origin, kept upright.
    void SetQuad(const TVec3& centre, float size);
    // A new picture; the old one stays when the file cannot be read.
    bool SetTexture(const char* textureFile);
    void SetColour(const TColorRGBA8& colour);

    CSceneObject* GetSceneObject() const { return m_pSceneObject; }
    osg::Geometry* GetGeometry() const { return m_pGeometry; }
    const osg::Vec4Array* GetColours() const { return m_pColours; }
    // The corners top-left, bottom-left, bottom-right, top-right.
    TVec3 GetCorner(int i) const;

private:
    CSceneObject* m_pSceneObject = nullptr;   // owned by the scene once added
    osg::ref_ptr<osg::Geode> m_Geode;
    osg::Geometry* m_pGeometry = nullptr;     // held by the geode
    osg::Vec3Array* m_pVertices = nullptr;    // held by the geometry
    osg::ref_ptr<osg::Image> m_Image;
    osg::ref_ptr<osg::Texture2D> m_Texture;
    osg::Vec4Array* m_pColours = nullptr;     // held by the geometry
    bool m_bInScene = false;
};

class CSkyDome
{
public:
    enum { TYPE_COUNT = 5, NIGHT_TYPE = 4 };
    static const char* const s_Files[TYPE_COUNT];
    static const float s_SunElevation[TYPE_COUNT];    // deg; -1000: the dome gives none (40 used)
    static const float s_HeadingOffset[TYPE_COUNT];   // deg

    ~CSkyDome();
    // Loads the dome of the type (types above 4 give 0), scaled to the far plane, and turns it.
    void SetType(int type);
    void SetDayType();
    void SetNightType() { SetType(NIGHT_TYPE); }
    void SetSunAzimuth(float deg);
    void FollowEye(const TVec3& eye);
    // The ground lies under every point of the rectangle, nowhere lower than `lowest`: where the
    // dome stands wholly over it, FollowEye leaves out the dome below that height, which the
    // ground hides (a software rasteriser would otherwise test each of its pixels for depth).
    // Only while the ground's switch is on: hidden ground hides nothing.
    void SetGroundUnder(osg::Switch* ground, float xMin, float yMin, float xMax, float yMax, float lowest);
    void ClearGroundUnder() { m_bGroundUnder = false; }
    // Whether the dome is cut at the height, and where (world metres).
    bool IsCutAtGround(float* height = nullptr) const;
    void SetEmission(float r, float g, float b);
    // Texture brightness offset; applied to a freshly loaded dome again.
    void SetBrightnessLevel(uint8_t level);
    void Remove();

    CSceneObject* GetObject() const { return m_pDome; }
    int GetType() const { return m_nType; }
    float GetSunElevation() const { return m_fSunElevation; }
    float GetHeadingOffset() const { return m_fHeadingOffset; }
    float GetSunAzimuth() const { return m_fSunAzimuth; }
    int GetBrightnessLevel() const { return m_nBrightnessLevel; }
    const CMatrix3& GetRotation() const { return m_Rotation; }

private:
    void UpdateRotation();

    CSceneObject* m_pDome = nullptr;   // owned by the scene
    float m_fScale = 1.0f;              // the dome's size over its model's
    bool m_bGroundUnder = false;
    osg::observer_ptr<osg::Switch> m_GroundSwitch;
    float m_GroundMin[2] = {0, 0}, m_GroundMax[2] = {0, 0}, m_fGroundLowest = 0.0f;
    bool m_bCut = false;
    float m_fCutHeight = 0.0f;
    float m_fSunElevation = 0.0f;
    float m_fHeadingOffset = 0.0f;
    float m_fSunAzimuth = 0.0f;
    int m_nType = -1;
    int m_nBrightnessLevel = 0;
    CMatrix3 m_Rotation;
};

class CSun
{
public:
    ~CSun() { Destroy(); }
    void Create();
    // Direction (azimuth from north towards east, elevation up, degrees) into pOut; the square
    // 1500 m that way, 150 m across.
    void Aim(float azimuth_deg, float elevation_deg, TVec3* pOut);
    void SetHidden(bool hidden);
    void SetPosition(const TVec3& eye);
    void Destroy();
    CSGBillboardStatic* GetBillboard() const { return m_pBillboard; }

protected:
    CSGBillboardStatic* m_pBillboard = nullptr;   // owned
};

class CMoon : public CSun
{
public:
    // Phase index 0..7 (eighths of a lunation); builds the billboard on first use.
    void SetPhase(int phase);
    // Alpha 255 at no pollution down to 150 at full pollution.
    void SetLightPollution(float p);
    void Aim(float azimuth_deg, float elevation_deg);
    static const char* TextureFor(float fraction);
    float GetPhaseFraction() const { return m_fPhaseFraction; }

private:
    float m_fPhaseFraction = -1.0f;
};

// ---- Program-wide day and night ----
enum
{
    DAYNIGHT_NONE = 0,
    DAYNIGHT_DAY = 1,
    DAYNIGHT_NIGHT = 2,
};

struct TDayNightState
{
    int mode = DAYNIGHT_NONE;
    bool bDay = true;
    int moonPhase = 4;    // 0..7; 4 full moon
    TColorRGBA8 ambient;
    TColorRGBA8 diffuse;
    TColorRGBA8 specular;
    TVec3 sunDirection;   // unit vector towards the sun
    CValueTracker constellationFade;   // 0..1, 2 per second
    TDayNightState();
};
extern TDayNightState g_DayNight;

void SetDayNight(int mode);
void SetNightSettings(int moonPhase, float lightPollution, bool cameraFlag, float airTrafficDensity,
                      float observerLatitude, float skyRotation, bool constellations);
void UpdateDayNightFade();
void UpdateSunDirection();
void ApplySunLight(CViewPort* viewport);
// 0 at new moon, 1 at full moon.
float MoonIllumination(int phase);
void ComputeNightLightColours(float moonIllumination, float lightPollution, TColorRGBA8* ambient,
                              TColorRGBA8* diffuse, TColorRGBA8* specular);
void ComputeNightSkyColour(TColorRGBA8* colour, float moonIllumination, float lightPollution);
// The main camera's "do not centre the aircraft" flag, kept until the camera takes it over.
extern bool g_bCameraCentringOff;

// The scene's spot light at night (scene light 1): on, and switched by the night lighting
// command.
bool IsNightLightingOn();
void ToggleNightLighting();
// The 3-D pass of the main fly view at night: the celestial grid and the constellation figures
// while the constellation fade shows them.
void RenderNightSkyOverlay();
// The 2-D pass: the constellation names while the fade is not 0.
void RenderNightSkyLabels();
// The debug views "Stars" (star picker and light colours) and "Night Air Traffic".
void RegisterNightDebugViews();
