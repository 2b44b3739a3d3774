// Night_StarField.h - the star field of the night sky: the catalogue's stars as coloured points
// on a sphere of 1700 m around the eye, placed for an observer latitude and a sky rotation,
// thinned by light pollution and faded toward the horizon (CStars, built by CSGStars); the 88
// constellation figures that grow in with the constellation fade, their names, a celestial
// grid, and the star picker of the debug view "Stars".
//
// The star-point list is program-wide and rebuilt from scratch on every entry into night and
// every changed night setting. The scenario owns one CStars; its scene object belongs to the
// scene. The flight view tells the sky where the main view looks from (SetNightSkyView) before
// the overlay and the labels are drawn. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <osg/Geode>
#include <osg/Group>
#include <osg/ref_ptr>

#include "core/MathUtil.h"

class CSceneObject;
class CViewPort;

// One visible star.
struct TStarPoint
{
    int32_t star = 0;     // index into the catalogue
    TVec3 direction;      // unit vector from the eye
    TVec3 position;       // 1700 x direction
    TColorRGBA8 colour;   // spectral colour; alpha = brightness
};

// Radius of the star sphere (m): inside the dome and the far plane.
constexpr float STAR_SPHERE_RADIUS = 1700.0f;
enum { STAR_SECTORS = 16 };

// The limiting magnitude for a light pollution: 6.5 at none, 0.1 at full.
float LimitingMagnitude(float lightPollution);
// The colour of a spectral class letter (opaque); unknown classes (0) are white.
TColorRGBA8 SpectralColour(char spectral);
// A direction of the sky (hour angle or azimuth from +y towards +x, and elevation, degrees)
// turned for the observer latitude: at 90 the celestial pole is at the zenith.
TVec3 SkyDirectionForLatitude(float angle_deg, float elevation_deg, float latitude_deg);

// Rebuilds the star-point list (loading the catalogue when needed).
void BuildStarPoints(float lightPollution, bool constellations, float latitude_deg, float rotation_deg);
const std::vector<TStarPoint>& GetStarPoints();
// The star-field point of a star, null when it has none.
const TStarPoint* GetStarPoint(int star);
// The number of stars now in the star field.
int CountVisibleStars();

// The scene-graph part: a group of up to 16 point geodes, one per sky sector.
class CSGStars
{
public:
    static const TVec3 s_Sectors[STAR_SECTORS];
    // The group filled from the star-point list; made on the first build and refilled after.
    void Build();
    osg::Group* GetNode() const { return m_Node.get(); }
    osg::Geode* GetSector(int i) const { return i >= 0 && i < STAR_SECTORS ? m_Sectors[i] : nullptr; }
    // The nearest sector direction (the first of equals).
    static int SectorOf(const TVec3& position);

private:
    osg::ref_ptr<osg::Group> m_Node;
    osg::Geode* m_Sectors[STAR_SECTORS] = {};   // held by the group
};

class CStars
{
public:
    ~CStars() { Destroy(); }
    void Rebuild(float lightPollution, bool constellations, float latitude_deg, float rotation_deg);
    void AddToScene();
    void SetHidden(bool hidden);
    void SetCentre(const TVec3& eye);
    void Destroy();

    bool IsHidden() const { return m_bHidden; }
    int GetBuildCount() const { return m_nBuilds; }
    const CSGStars& GetNode() const { return m_Node; }
    CSceneObject* GetSceneObject() const { return m_pSceneObject; }

private:
    CSGStars m_Node;
    CSceneObject* m_pSceneObject = nullptr;   // owned by the scene once added
    bool m_bInScene = false;
    bool m_bHidden = true;
    int m_nBuilds = 0;
};

// Where the main fly view looks from this frame, for the overlay, the labels, the picker and the
// night air traffic. The flight view sets it before it draws; the viewport is not owned.
struct TNightSkyView
{
    CViewPort* viewport = nullptr;
    TVec3 eye;
    CMatrix3 orientation;   // rows right, forward, up
    float fovDeg = 45.0f;   // vertical field of view
};
extern TNightSkyView g_NightSkyView;
void SetNightSkyView(CViewPort* viewport, const TVec3& eye, const CMatrix3& orientation, float fovDeg);

// One line of a constellation figure as drawn at a fade: from the first star's end toward the
// second's, both ends kept 5 m short of their stars.
struct TFigureLine
{
    int constellation = 0;
    TVec3 from, to;     // what is drawn
    TVec3 end;          // where the line ends at full fade
    uint8_t alpha = 255;
};
// Every figure line whose two stars are in the star field, marking the stars it names as figure
// stars.
void ForEachFigureLine(float fade, const TVec3& eye, const std::function<void(const TFigureLine&)>& draw);

// ---- Drawing passes (immediate mode, in the main fly view)
// The figures of the constellations, each line grown from its first star by the fade (0..1).
void DrawConstellationFigures(float fade, const TVec3& eye);
// The names at each figure's brightest star.
void DrawConstellationLabels(float fade, const TVec3& eye);
// Declination circles every 10 degrees and hour circles every 15 degrees, turned for the
// latitude and the rotation.
void DrawCelestialGrid(float fade, const TVec3& eye, float latitude_deg, float rotation_deg);
// The star point nearest the mouse in the main view: its index in the list, -1 when none.
int PickStar(const TVec3& eye, float* pX = nullptr, float* pY = nullptr);
// A ring around the picked star and its catalogue entry beside it.
void DrawStarInfo(const TVec3& eye);
