// Night_StarField.cpp - star points, the star node, constellation figures, labels, the
// celestial grid and the star picker: see Night_StarField.h.
#include "scenario/Night_StarField.h"

#include <cmath>
#include <functional>

#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Group>
#include <osg/Point>

#include <GL/gl.h>

#include "core/FrameClockHooks.h"
#include "core/Log.h"
#include "core/Str.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Draw3D.h"
#include "graphics/GR_Font.h"
#include "graphics/GR_ViewPort.h"
#include "graphics/SG_Scene.h"
#include "graphics/SG_SceneObject.h"
#include "scenario/Night_StarCatalogue.h"

// Turns the star table into points on a sphere for one latitude and sky rotation, shows them
// through a scene node, and draws figures, labels, a grid and star details over them.
// BuildStarPoints fills s_Points and writes each point's index back into its star record; PointOf
// follows that index for figures and labels, so a build has to come first. Positions are relative
// to the eye, which the draw functions add and the scene node takes as its position. Labels and
// picking also need the viewport stored by SetNightSkyView.
TNightSkyView g_NightSkyView;

namespace
{
// In table order and rebuilt as a whole. TStarRecord::starPoint indexes it, so the two must change
// together, and a pointer from PointOf does not outlive the next build.
std::vector<TStarPoint> s_Points;
// An index into s_Points, not a star number; each rebuild resets it because the old index would
// then name another point.
int s_nPicked = 0;

// Sin 30 degrees: stars higher than this shine at full brightness, lower ones fade to the
// horizon.
constexpr float FULL_BRIGHTNESS_HEIGHT = 0.5f;
// Compared with the z of a unit vector. At latitude -90 the turn is by -180 degrees, whose float
// sine is about 1e-7 instead of 0, so without this margin rounding would decide which declination
// 0 stars are up.
constexpr float HORIZON_NOISE = 1e-6f;
// Figure lines stop this far (m on the star sphere) short of their stars.
constexpr float FIGURE_LINE_GAP = 5.0f;
// A dimmed part of a figure is this much more transparent (alpha steps, wrapping).
constexpr int FIGURE_DIM_STEP = 80;

// The angle runs from +y toward +x: (0, 0) gives (0, 1, 0), (90, 0) gives (1, 0, 0), and elevation
// 90 gives (0, 0, 1). The result has unit length, so its z is the sine of the height.
TVec3 SkyUnit(float angle_deg, float elevation_deg)
{
    const float a = angle_deg * DEG_TO_RAD, e = elevation_deg * DEG_TO_RAD;
    return {std::sin(a) * std::cos(e), std::cos(a) * std::cos(e), std::sin(e)};
}

// About the x axis by (latitude - 90): at latitude 90 the pole stands at the zenith, at 0 on
// the horizon toward +y.
TVec3 TurnForLatitude(const TVec3& v, float latitude_deg)
{
    // For latitude 30 the turn is -60 degrees and the pole (0, 0, 1) becomes (0, 0.866, 0.5),
    // which is 30 degrees above the horizon.
    const float t = (latitude_deg - 90.0f) * DEG_TO_RAD;
    const float c = std::cos(t), s = std::sin(t);
    return {v.x, v.y * c - v.z * s, v.y * s + v.z * c};
}

// Same axes as SkyUnit, but the units are mixed: azimuth in degrees, elevation in radians.
TVec3 SectorDirection(float azimuth_deg, float elevation_rad)
{
    const float a = azimuth_deg * DEG_TO_RAD;
    return {std::sin(a) * std::cos(elevation_rad), std::cos(a) * std::cos(elevation_rad), std::sin(elevation_rad)};
}

// Null for an index outside the table and for a star that got no point in the last build, being
// too faint or below the horizon. Callers treat null as "do not draw".
const TStarPoint* PointOf(int star)
{
    const TStarRecord* s = GetStar(star);
    if (!s || s->starPoint < 0 || s->starPoint >= (int)s_Points.size())
        return nullptr;
    return &s_Points[s->starPoint];
}
}

// Falls linearly from 6.5 at p = 0 to 0.1 at p = 1, so p = 0.5 gives 3.3. Values outside that
// range are held at the ends, which keeps the limit above zero for the brightness mapping in
// BuildStarPoints.
float LimitingMagnitude(float p)
{
    if (p > 1.0f)
        return 0.1f;
    if (p < 0.0f)
        return 6.5f;
    return 6.5f - 6.399999998509884f * p;
}

// Matches upper-case letters only; any other non-zero character gets the green marker. The alpha
// is set later by BuildStarPoints.
TColorRGBA8 SpectralColour(char spectral)
{
    TColorRGBA8 c;
    switch (spectral)
    {
    case 'A': case 'C': case 'D': case 'H': case 'S': case 'W': case '~': c.SetBytes(250, 250, 250); break;
    case 'B': c.SetBytes(245, 245, 255); break;
    case 'F': c.SetBytes(255, 255, 230); break;
    case 'G': c.SetBytes(255, 255, 200); break;
    case 'K': c.SetBytes(255, 241, 174); break;
    case 'M': c.SetBytes(255, 221, 161); break;
    case 'O': c.SetBytes(220, 220, 255); break;
    // A star of unknown class is drawn white, not in the marker green of unknown letters.
    case 0: c.SetBytes(255, 255, 255); break;
    default: c.SetBytes(0, 255, 0); break;
    }
    return c;
}

TVec3 SkyDirectionForLatitude(float angle_deg, float elevation_deg, float latitude_deg)
{
    return TurnForLatitude(SkyUnit(angle_deg, elevation_deg), latitude_deg);
}

void BuildStarPoints(float p, bool constellations, float latitude_deg, float rotation_deg)
{
    s_nPicked = 0;
    LoadStarCatalogue();
    // Must follow the load, so that it works on the current table. Stars skipped below would
    // otherwise keep an index from the previous sky and PointOf would return some other star's
    // point.
    ClearStarPointIndices();
    s_Points.clear();
    s_Points.reserve(100);
    const float limit = LimitingMagnitude(p);
    for (int i = 0, n = GetStarCount(); i < n; i++)
    {
        TStarRecord* star = GetStar(i);
        // With constellations on, a figure star passes the magnitude limit however faint it is, so
        // that its lines have both ends. It must still be above the horizon.
        const bool figure = star->IsFigureStar() && constellations;
        const float m = star->TrueMagnitude();
        if (m > limit && !figure)
            continue;
        // Right ascension is subtracted, so it runs opposite to the sky angle, while a growing
        // rotation turns all stars together. With rotation 90 and right ascension 30 the angle is
        // 60.
        const TVec3 v = SkyDirectionForLatitude(rotation_deg - star->ra_deg, star->dec_deg, latitude_deg);
        float f = 1.0f;
        if (v.z <= FULL_BRIGHTNESS_HEIGHT)
        {
            // Below, or on the horizon up to the rounding of the latitude turn (a star of
            // declination 0 seen from the south pole).
            if (v.z < HORIZON_NOISE)
                continue;
            // At z = 0.25, about 14.5 degrees up, the factor is 0.5.
            f = v.z / FULL_BRIGHTNESS_HEIGHT;
            if (f <= 0.0f)
                continue;
        }
        // Magnitudes below 0 count as 0. The scale ends at the current limit, so the same star
        // changes brightness when p changes.
        const float b = MapLinearClampedExpo(0.2f, MaxF(m, 0.0f), 0.0f, limit, 1.0f, 0.15f);
        const float e = b > 1.0f ? 1.0f : 0.01f + 0.99f * b;
        // The brightest stars keep more of their light low over the horizon.
        if (m < 1.0f)
            f = ApplyExpo(f, 0.8f);
        TStarPoint point;
        point.star = i;
        point.direction = v;
        point.position = v * STAR_SPHERE_RADIUS;
        point.colour = SpectralColour(star->spectral);
        // Alpha alone carries the brightness; the colour stays at full strength. For b = 0.15, e
        // is 0.1585 and a star high in the sky gets alpha 40.
        point.colour.a = (uint8_t)(int)(e * 255.0f * f);
        // Taken before the push, when the size is still the index the new point will get.
        star->starPoint = (int32_t)s_Points.size();
        s_Points.push_back(point);
    }
}

const std::vector<TStarPoint>& GetStarPoints() { return s_Points; }

const TStarPoint* GetStarPoint(int star) { return PointOf(star); }

int CountVisibleStars() { return (int)s_Points.size(); }

// ---------------------------------------------------------------- star node

const TVec3 CSGStars::s_Sectors[STAR_SECTORS] = {
    {0.0f, 0.0f, 1.0f},
    SectorDirection(0, 0.9250245094299316f),    SectorDirection(72, 0.9250245094299316f),
    SectorDirection(144, 0.9250245094299316f),  SectorDirection(216, 0.9250245094299316f),
    SectorDirection(288, 0.9250245094299316f),  SectorDirection(0, 0.19198621809482574f),
    SectorDirection(36, 0.19198621809482574f),  SectorDirection(72, 0.19198621809482574f),
    SectorDirection(108, 0.19198621809482574f), SectorDirection(144, 0.19198621809482574f),
    SectorDirection(180, 0.19198621809482574f), SectorDirection(216, 0.19198621809482574f),
    SectorDirection(252, 0.19198621809482574f), SectorDirection(288, 0.19198621809482574f),
    SectorDirection(324, 0.19198621809482574f),
};

// Picks the nearest of the sector centres: one at the zenith, five at about 53 degrees and ten at
// about 11 degrees elevation. Points and centres lie on the same sphere, so the smallest squared
// distance is also the smallest angle. On a tie the lower index wins.
int CSGStars::SectorOf(const TVec3& position)
{
    int best = 0;
    float bestD = 0.0f;
    for (int i = 0; i < STAR_SECTORS; i++)
    {
        const TVec3 d = position - s_Sectors[i] * STAR_SPHERE_RADIUS;
        const float dd = Vec3Dot(d, d);
        if (i == 0 || dd < bestD)
        {
            best = i;
            bestD = dd;
        }
    }
    return best;
}

void CSGStars::Build()
{
    // Points grouped by sky sector, so that the sectors behind the eye are culled whole.
    std::vector<int> members[STAR_SECTORS];
    for (int i = 0; i < (int)s_Points.size(); i++)
        members[SectorOf(s_Points[i].position)].push_back(i);
    // The group is refilled, not replaced: the scene object made around it stays in its scene
    // slot however often the sky is rebuilt (the night view turns it every frame).
    if (!m_Node)
        m_Node = new osg::Group();
    m_Node->removeChildren(0, m_Node->getNumChildren());
    for (int s = 0; s < STAR_SECTORS; s++)
    {
        // Clears the entry of the previous sky, since a sector that is now empty gets no new
        // geode.
        m_Sectors[s] = nullptr;
        if (members[s].empty())
            continue;
        osg::Vec3Array* vertices = new osg::Vec3Array();
        osg::Vec4Array* colours = new osg::Vec4Array();
        for (int i : members[s])
        {
            const TStarPoint& p = s_Points[i];
            vertices->push_back(osg::Vec3(p.position.x, p.position.y, p.position.z));
            colours->push_back(osg::Vec4(p.colour.r / 255.0f, p.colour.g / 255.0f, p.colour.b / 255.0f,
                                         p.colour.a / 255.0f));
        }
        osg::Geometry* geometry = new osg::Geometry();
        geometry->setVertexArray(vertices);
        geometry->setColorArray(colours, osg::Array::BIND_PER_VERTEX);
        geometry->addPrimitiveSet(new osg::DrawArrays(GL_POINTS, 0, (int)vertices->size()));
        // The geometry is thrown away at the next build, so compiling a display list for it would
        // be wasted work.
        geometry->setUseDisplayList(false);
        geometry->setUseVertexBufferObjects(true);
        osg::Geode* geode = new osg::Geode();
        geode->addDrawable(geometry);
        osg::StateSet* state = geode->getOrCreateStateSet();
        state->setAttributeAndModes(new osg::Point(1.0f));
        // The points have no normals and carry their own colours. PROTECTED keeps an override
        // higher in the scene graph from switching lighting back on.
        state->setMode(GL_LIGHTING, osg::StateAttribute::OFF | osg::StateAttribute::PROTECTED);
        // Keeps the blended points out of the depth-sorted transparent bin.
        state->setRenderingHint(osg::StateSet::OPAQUE_BIN);
        // The brightness is in the alpha: blend it over the dark dome.
        state->setMode(GL_BLEND, osg::StateAttribute::ON);
        m_Sectors[s] = geode;
        m_Node->addChild(geode);
    }
    LOGMSG(LOGF_INFO, "CSGStars", "Init completed");
}

// ---------------------------------------------------------------- CStars

void CStars::Rebuild(float p, bool constellations, float latitude_deg, float rotation_deg)
{
    // Build reads the points made here, so the order matters.
    BuildStarPoints(p, constellations, latitude_deg, rotation_deg);
    m_Node.Build();
    ++m_nBuilds;
}

// May be called repeatedly: the object is made once and added once. Before the first Rebuild there
// is no group and nothing happens; without a current scene the object is kept and added by a later
// call.
void CStars::AddToScene()
{
    if (!m_pSceneObject)
    {
        if (!m_Node.GetNode())
            return;
        m_pSceneObject = new CSceneObject();
        m_pSceneObject->InitFromNode(m_Node.GetNode(), "Stars");
    }
    if (!m_bInScene && g_pScene)
    {
        g_pScene->AddSceneObject(m_pSceneObject, SCENE_GROUP_FAR);
        m_bInScene = true;
    }
    m_pSceneObject->SetHidden(m_bHidden);
}

// The flag is kept even when no object exists yet; AddToScene applies it.
void CStars::SetHidden(bool hidden)
{
    m_bHidden = hidden;
    if (m_pSceneObject)
        m_pSceneObject->SetHidden(hidden);
}

// Moving the sphere with the eye keeps the stars free of parallax. The draw functions need the
// same eye, or lines and labels shift away from the stars.
void CStars::SetCentre(const TVec3& eye)
{
    if (m_pSceneObject)
        m_pSceneObject->SetPosition(eye, false);
}

// The node keeps its group, so a later AddToScene can wrap it in a new object.
void CStars::Destroy()
{
    if (m_bInScene)
    {
        // The scene frees it; a scene no longer current frees it with itself.
        if (g_pScene)
            g_pScene->RemoveSceneObject(m_pSceneObject);
    }
    else
        delete m_pSceneObject;   // never handed to a scene
    m_pSceneObject = nullptr;
    m_bInScene = false;
}

// ---------------------------------------------------------------- drawing

void SetNightSkyView(CViewPort* viewport, const TVec3& eye, const CMatrix3& orientation, float fovDeg)
{
    // Only the pointer is kept, so the viewport must outlive its use here; with null, labels,
    // picking and star details do nothing.
    g_NightSkyView.viewport = viewport;
    g_NightSkyView.eye = eye;
    g_NightSkyView.orientation = orientation;
    g_NightSkyView.fovDeg = fovDeg;
}

// Walks each figure's sequence like a pen, with prev as the pen's position. A missing star is
// skipped, so the next one joins to the star before it. The sequence A, B, FIGURE_DIM, C, D gives
// A-B at alpha 255 and C-D at 175, with no line from B to C.
void ForEachFigureLine(float fade, const TVec3& eye, const std::function<void(const TFigureLine&)>& draw)
{
    for (int c = 0; c < CONSTELLATION_COUNT; c++)
    {
        const int* seq = GetConstellation(c)->sequence;
        if (seq[0] == FIGURE_END)
            continue;
        TFigureLine line;
        line.constellation = c;
        line.alpha = 255;
        int prev = seq[0];
        for (int k = 1; k < FIGURE_SLOTS && seq[k] != FIGURE_END; k++)
        {
            const int v = seq[k];
            if (v == FIGURE_MISSING)
                continue;
            if (v == FIGURE_DIM || v == FIGURE_PEN_UP)
            {
                // Further dims go 255, 175, 95, 15 and then wrap to 191. A plain pen-up leaves the
                // alpha as it is.
                if (v == FIGURE_DIM)
                    line.alpha = (uint8_t)((line.alpha - FIGURE_DIM_STEP) & 0xff);
                // The slot after the code is consumed as the new starting point, so no line leads
                // to it.
                if (k + 1 < FIGURE_SLOTS && seq[k + 1] != FIGURE_END)
                    prev = seq[++k];
                continue;
            }
            // Set even when no line can be drawn, so that the next BuildStarPoints with
            // constellations on keeps the star. The entry must be a valid index into the current
            // table.
            GetStar(v)->constellation |= STAR_FIGURE_BIT;
            if (prev >= 0)
            {
                GetStar(prev)->constellation |= STAR_FIGURE_BIT;
                const TStarPoint* P = PointOf(prev);
                const TStarPoint* Q = PointOf(v);
                if (P && Q)
                {
                    // The line stops short of both stars and grows from the first with the fade.
                    TVec3 u = Q->position - P->position;
                    Vec3Normalize(&u);
                    line.from = P->position + eye + u * FIGURE_LINE_GAP;
                    line.end = Q->position + eye - u * FIGURE_LINE_GAP;
                    line.to = line.from * (1.0f - fade) + line.end * fade;
                    draw(line);
                }
            }
            prev = v;
        }
    }
}

void DrawConstellationFigures(float fade, const TVec3& eye)
{
    ForEachFigureLine(fade, eye, [](const TFigureLine& line) {
        // Hues are spread evenly over the constellations. The alpha follows separately because it
        // comes from the line; the fade acts on the line's length instead.
        g_GRColor.SetHSL(line.constellation * 360.0f / CONSTELLATION_COUNT, 1.0f, 0.15f, 1.0f);
        g_GRColor.a = line.alpha;
        GR_DrawLine3D(line.from, line.to);
    });
}

void DrawConstellationLabels(float fade, const TVec3& eye)
{
    CViewPort* vp = g_NightSkyView.viewport;
    if (!vp)
        return;
    const CRect& rect = vp->GetRect();
    const uint32_t savedFlags = g_GRTextFlags;
    // Maps fade 0 to 1 and fade 1 to 255.
    const int alpha = (int)(fade * 254.0f) + 1;
    for (int c = 0; c < CONSTELLATION_COUNT; c++)
    {
        const TConstellation* figure = GetConstellation(c);
        if (figure->labelSlot < 0 || !figure->name)
            continue;
        const TStarPoint* point = PointOf(figure->sequence[figure->labelSlot]);
        if (!point)
            continue;
        float x, y;
        if (!vp->WorldToViewport(eye + point->position, &x, &y))
            continue;
        g_GRColor.SetHSL(c * 360.0f / CONSTELLATION_COUNT, 0.5f, 0.5f, 1.0f);
        g_GRColor.a = (uint8_t)alpha;
        g_GRTextFlags = GR_TEXT_BOTTOM | GR_TEXT_LEFT;
        // The projected position includes the viewport's origin, while the text position is
        // relative to it.
        GR_DrawText(F_12_Arial_W, (int)x - rect.x, (int)y - rect.y, figure->name, 1.0f);
    }
    g_GRTextFlags = savedFlags;
}

void DrawCelestialGrid(float fade, const TVec3& eye, float latitude_deg, float rotation_deg)
{
    g_GRColor.SetBytes(25, 25, 25, (uint8_t)(int)(fade * 255.0f));
    glEnable(GL_DEPTH_TEST);
    // The same turn as for the stars, so grid and stars move together when given the same latitude
    // and rotation.
    auto at = [&](float a, float e) {
        return SkyDirectionForLatitude(a, e, latitude_deg) * STAR_SPHERE_RADIUS + eye;
    };
    // Each node draws one piece to the next hour circle and one piece 10 degrees up, so neighbours
    // do not draw a piece twice. The circles start at -80, and nothing is drawn closer to the
    // lower pole.
    for (int a = 0; a < 360; a += 15)
        for (int e = -80; e <= 80; e += 10)
        {
            const float A = (float)a + rotation_deg;
            const TVec3 p1 = at(A, (float)e);
            GR_DrawLine3D(p1, at(A + 15.0f, (float)e));
            // Only the four hour circles at multiples of 90 degrees reach the pole.
            if (e != 80 || a % 90 == 0)
                GR_DrawLine3D(p1, at(A, (float)e + 10.0f));
        }
}

// Returns an index into s_Points, not a star number, or -1 without a viewport, a mouse position or
// a point that projects. The outputs are written only when a star is found.
int PickStar(const TVec3& eye, float* pX, float* pY)
{
    CViewPort* vp = g_NightSkyView.viewport;
    int mx = 0, my = 0;
    if (!vp || !GetInputMousePos(mx, my))
        return -1;
    // In squared pixels, so stars up to 10000 pixels away qualify: the nearest one wins without a
    // practical click radius.
    float best = 1e8f;
    int picked = -1;
    for (int i = 0; i < (int)s_Points.size(); i++)
    {
        float x, y;
        if (!vp->WorldToViewport(eye + s_Points[i].position, &x, &y))
            continue;
        const float d = (x - mx) * (x - mx) + (y - my) * (y - my);
        if (d < best)
        {
            best = d;
            picked = i;
            if (pX)
                *pX = x;
            if (pY)
                *pY = y;
        }
    }
    if (picked >= 0)
        s_nPicked = picked;
    return picked;
}

void DrawStarInfo(const TVec3& eye)
{
    CViewPort* vp = g_NightSkyView.viewport;
    if (s_Points.empty() || !vp)
        return;
    float x = 0, y = 0;
    const int picked = PickStar(eye, &x, &y);
    if (picked < 0)
        return;
    const CRect& rect = vp->GetRect();
    const TStarPoint& point = s_Points[picked];
    // The point holds a table index from the last build, so the table must not be replaced or
    // emptied between that build and this call.
    const TStarRecord* star = GetStar(point.star);
    const int sx = (int)x - rect.x, sy = (int)y - rect.y;
    g_GRColor.SetBytes(0, 255, 0, 100);
    GR_DrawCircle(sx, sy, 10);
    CStr text;
    text.Format("%d\n%.2f\n(%f, %f)\n%s", point.star, star->TrueMagnitude(), star->dec_deg, star->ra_deg,
                star->name);
    g_GRColor.SetBytes(0, 255, 0, 255);
    const uint32_t savedFlags = g_GRTextFlags;
    g_GRTextFlags = GR_TEXT_BOTTOM | GR_TEXT_LEFT;
    GR_DrawText(F_12_Arial_W, sx, sy - 12, text.c_str(), 1.0f);
    g_GRTextFlags = savedFlags;
}
