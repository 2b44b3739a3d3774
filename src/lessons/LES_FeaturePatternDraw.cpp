// LES_FeaturePatternDraw.cpp - the pattern feature's drawings: the translucent band with a light
// running along it, the footprint on the ground, the point markers, the track's drawings, and
// the top-view map in the corner with the track, the model and its direction of travel. Every
// drawing is multiplied by the fade and shows the reached part green and the rest red.
#include <algorithm>
#include <cmath>

#include "dynamics/EngineDynamic.h"
#include "dynamics/RigidBody.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Draw3D.h"
#include "graphics/GR_Font.h"
#include "graphics/GR_Panel.h"
#include "graphics/GR_Sprite.h"
#include "lessons/LES_FeaturePattern.h"
#include "lessons/LES_LessonWorld.h"

namespace
{
const TColorRGBA8 kRed{255, 0, 0, 255};
const TColorRGBA8 kGreen{0, 255, 0, 255};
const TColorRGBA8 kBlue{0, 0, 255, 255};

TColorRGBA8 WithAlpha(TColorRGBA8 c, int alpha)
{
    // The clamp comes before the cast because a plain cast to uint8_t wraps: 300 would become 44.
    c.a = (uint8_t)(alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha));
    return c;
}

// The phase steps forward by `step` and wraps above 1 to 0.
float Advance(float f, float step)
{
    // A phase of exactly 1 stays, so the peak can be reached. The overshoot is dropped: 0.95 + 0.1
    // gives 0, not 0.05.
    f += step;
    return f > 1.0f ? 0.0f : f;
}
}  // namespace

// Fills drawOrder with the indices in path order, and for a figure eight then sorts them by world
// height, lowest first, so where the translucent band crosses itself the upper strand is blended
// over the lower one. The sort reads worldCentre, so the world points must be up to date before
// the call.
void CLessonFeature_Pattern::BuildDrawOrder()
{
    drawOrder.resize(pointCount);
    for (int i = 0; i < pointCount; ++i)
        drawOrder[i] = i;
    if (type != TYPE_FIGURE_EIGHT)
        return;
    for (TPatternPoint& p : points)
        p.sortKey = p.worldCentre.z;
    // A stable sort keeps points of equal height in path order, so a level figure is drawn as if
    // unsorted.
    std::stable_sort(drawOrder.begin(), drawOrder.end(),
                     [this](int a, int b) { return points[a].sortKey < points[b].sortKey; });
}

void CLessonFeature_Pattern::DrawBand()
{
    if (pointCount < 2)
        return;
    // Colours are set in a first pass along the path, since the drawing pass below may visit the
    // points in height order and could not step the phase. Before the fade, the alpha runs from 10
    // at phase 0 through 16 at 0.5 to 60 at 1; the cube keeps most of the band dim behind a bright
    // front.
    float a = GetPulse();
    for (int i = 0; i < pointCount; ++i)
    {
        a = Advance(a, 1.0f / (float)pointCount);
        points[i].colour = WithAlpha(i < revealedCount ? kGreen : kRed, BandAlpha(a, fade));
    }
    // This notices only a changed point count. A figure with the same count but new heights keeps
    // its old order until BuildDrawOrder is called again.
    if ((int)drawOrder.size() != pointCount)
        BuildDrawOrder();
    const int segments = SegmentCount();
    for (int s = 0; s < pointCount; ++s)
    {
        const int i = drawOrder[s];
        // The last point of an open figure starts no segment, but it still has a place in
        // drawOrder. In a closed figure it joins back to point 0 through the modulo below.
        if (i >= segments)
            continue;
        const TPatternPoint& p = points[i];
        if (p.colour.a == 0)
            continue;
        const TPatternPoint& q = points[(i + 1) % pointCount];
        g_GRColor = p.colour;
        // The corners go round the outline, left, right, right, left; swapping the last two would
        // cross the sides.
        GR_FillQuad3D(p.worldLeft, p.worldRight, q.worldRight, q.worldLeft);
    }
}

void CLessonFeature_Pattern::DrawFootprint()
{
    if (pointCount < 2)
        return;
    // Uses the phase steps of DrawBand, so the light on the ground runs along with the one on the
    // band. No height order is needed, as every quad is flattened to groundHeight.
    float f = GetPulse();
    const int segments = SegmentCount();
    for (int i = 0; i < segments; ++i)
    {
        f = Advance(f, 1.0f / (float)pointCount);
        const int alpha = BandAlpha(f, fade);
        if (alpha == 0)
            continue;
        const TPatternPoint& p = points[i];
        const TPatternPoint& q = points[(i + 1) % pointCount];
        g_GRColor = WithAlpha(i < revealedCount ? kGreen : kRed, alpha);
        auto ground = [this](const TVec3& v) { return TVec3{v.x, v.y, groundHeight}; };
        GR_FillQuad3D(ground(p.worldLeft), ground(p.worldRight), ground(q.worldRight), ground(q.worldLeft));
    }
}

void CLessonFeature_Pattern::DrawPointMarkers()
{
    if (pointCount < 1)
        return;
    TVec3 eye{};
    g_pLessonWorld->GetMainCameraEye(&eye);
    GR_BeginSprite3D(GR_FindSpriteQuiet("TRACK_POINT"));
    float b = GetPulse();
    // Walks from the last point to the first with a falling phase, which still makes the light
    // rise along the path as in DrawBand. With a pulse of 0.25 and 4 points, both give points 0 to
    // 3 the phases 0.5, 0.75, 1 and 0.
    for (int i = pointCount - 1; i >= 0; --i)
    {
        b -= 1.0f / (float)pointCount;
        if (b < 0.0f)
            b = 1.0f;
        const int alpha = (int)((100.0f * b * b * b + 30.0f) * fade);
        if (alpha == 0)
            continue;
        g_GRColor = WithAlpha(i < revealedCount ? kGreen : kRed, alpha);
        GR_DrawBillboardQuad(points[i].worldCentre, markerSize, markerSize, eye);
    }
    GR_EndTextured();
}

void CLessonFeature_Pattern::Render3D()
{
    // Tests the plain flag, not IsHidden(), which is already true during a fade-out; the figure
    // has to be drawn until that fade has ended.
    if (hidden)
        return;
    if (drawMask & DRAW_BAND)
        DrawBand();
    if (drawMask & DRAW_MARKERS)
        DrawPointMarkers();
    if (drawMask & DRAW_FOOTPRINT)
        DrawFootprint();
    if (drawMask & DRAW_TRACK)
        track.Render3D();
    if (drawMask & DRAW_TRACK_DOTS)
        track.DrawGroundDots();
    if (drawMask & DRAW_LOOP_FALL)
        track.DrawLoopFall();
}

void CLessonFeature_Pattern::Render2D()
{
    if (hidden || !showMap)
        return;
    const TGRRect& vp = *GR_GetViewport();
    // Pixels per metre: 1 in a viewport 1080 high at mapScale 1, and 0.5 in one 540 high. The 90
    // pixels added to y0 do not scale.
    const float s = (float)vp.h / 1080.0f * mapScale;
    const float x0 = (float)vp.w - s * mapRight;
    const float y0 = s * mapTop + 90.0f;

    // The figure: figure-frame points through the orientation, mirrored onto the screen.
    auto figureX = [&](const TVec3& p, float* x, float* y) {
        const TVec3 w = orientation.Transform(p) * s;
        *x = x0 - w.x;
        *y = y0 + w.y;
    };
    float f = GetPulse();
    const int segments = SegmentCount();
    for (int i = 0; i < segments; ++i)
    {
        f = Advance(f, 1.0f / (float)pointCount);
        const int alpha = (int)((200.0f * f * f * f + 55.0f) * fade);
        // The filled style divides the alpha by 3 in integers, so a value below 3 would leave
        // nothing to see.
        if (alpha < 3)
            continue;
        const TPatternPoint& p = points[i];
        const TPatternPoint& q = points[(i + 1) % pointCount];
        const TColorRGBA8 colour = i < revealedCount ? kGreen : kRed;
        float xs[4], ys[4];
        figureX(p.left, &xs[0], &ys[0]);
        figureX(p.right, &xs[1], &ys[1]);
        figureX(q.right, &xs[2], &ys[2]);
        figureX(q.left, &xs[3], &ys[3]);
        if (mapStyle == 1)
        {
            g_GRColor = WithAlpha(colour, alpha / 3);
            GR_FillQuad2D(xs, ys);
        }
        else if (mapStyle == 2)
        {
            float cx0, cy0, cx1, cy1;
            figureX(p.centre, &cx0, &cy0);
            figureX(q.centre, &cx1, &cy1);
            g_GRColor = WithAlpha(colour, alpha);
            GR_DrawLine((int)cx0, (int)cy0, (int)cx1, (int)cy1);
        }
        else
        {
            g_GRColor = WithAlpha(colour, alpha);
            for (int k = 0; k < 4; ++k)
                GR_DrawLine((int)xs[k], (int)ys[k], (int)xs[(k + 1) % 4], (int)ys[(k + 1) % 4]);
        }
    }

    // The track and the model: world points relative to the figure, through the inverse.
    auto worldX = [&](const TVec3& q, float* x, float* y) {
        // The position comes off first because the inverse orientation turns about the figure's
        // origin. Metres become pixels only in the last factor.
        const TVec3 l = inverseOrientation.Transform(q - position) * s;
        *x = x0 + l.x;
        *y = y0 - l.y;
    };
    float g = GetPulse();
    // A track of fewer than two points has no line to draw, and the condition ends the loop at
    // once.
    for (int k = 0; k + 1 < track.numPoints; ++k)
    {
        // The step equals 1 / (numPoints + 10), so the phase covers a little less than one full
        // cycle over the track; 90 points give steps of 0.01.
        g = Advance(g, 2.0f / (2.0f * (float)track.numPoints + 20.0f));
        const int alpha = (int)((200.0f * g * g * g + 55.0f) * fade);
        if (alpha == 0)
            continue;
        g_GRColor = k >= track.startPointId ? WithAlpha(kGreen, 200) : WithAlpha(kBlue, alpha);
        float ax, ay, bx, by;
        worldX(track.points[k].position, &ax, &ay);
        worldX(track.points[k + 1].position, &bx, &by);
        GR_DrawLine((int)ax, (int)ay, (int)bx, (int)by);
    }

    // The figure and the track are drawn by now; only the model marker and its direction line are
    // left out.
    if (hideModelMarker || !g_pEngineDynamic)
        return;
    const CRigidBody& body = *g_pEngineDynamic->GetRigidBody();
    float mx, my;
    worldX(body.m_Position, &mx, &my);
    GR_BeginSprites();
    // The added 1 keeps the alpha above 0 even at a fade of 0; at full fade it is 77.
    g_GRColor = TColorRGBA8{255, 255, 255, (uint8_t)((int)(fade * 0.3f * 254.0f) + 1)};
    // The map is turned with the figure, so the model's angle is taken relative to the figure's
    // heading.
    GR_DrawSpriteEx(GR_FindSpriteQuiet("MAP_OWNSHIP"), mx, my, 32, 32, heading - body.m_Attitude.x, 15.0f, 19.0f);
    GR_EndTextured();
    TVec3 v{body.m_Velocity.x, body.m_Velocity.y, 0.0f};
    if (Vec3LengthSquared(body.m_Velocity) > 0.01f)
    {
        TVec3 d = v;
        Vec3Normalize(&d);
        float ax, ay, bx, by;
        // The factor 16 / s cancels the map scale in worldX, which makes the lengths pixels: the
        // line starts 16 pixels from the model and is 16 pixels long per m/s. At 2 m/s it reaches
        // from 16 to 48 pixels.
        worldX(body.m_Position + d * (16.0f / s), &ax, &ay);
        worldX(body.m_Position + (v + d) * (16.0f / s), &bx, &by);
        g_GRColor = TColorRGBA8{0, 255, 0, (uint8_t)((int)(fade * 0.5f * 254.0f) + 1)};
        GR_DrawLine((int)ax, (int)ay, (int)bx, (int)by);
    }
}

void CLessonFeature_Pattern::Render2DDebug()
{
    if (hidden)
        return;
    const TGRRect& vp = *GR_GetViewport();
    const int ox = vp.w - 300, oy = vp.h / 2 - 400;
    g_GRTextFlags = GR_TEXT_LEFT | GR_TEXT_TOP;
    g_GRColor = kBlue;
    GR_DrawText(F_08_PixelShadow_NP, ox, oy, "Pattern_2D_debug");
    // Five pixels per metre in the figure frame, without orientation or position, so the plot
    // shows the points as built.
    auto at = [&](const TVec3& p, int* x, int* y) {
        *x = ox + (int)(5.0f * p.x);
        *y = oy + (int)(5.0f * p.y);
    };
    const int segments = SegmentCount();
    for (int i = 0; i < segments; ++i)
    {
        const TPatternPoint& p = points[i];
        const TPatternPoint& q = points[(i + 1) % pointCount];
        int ax, ay, bx, by;
        // The index sets red and green so that neighbouring segments differ; the modulo keeps the
        // values in a byte, as 17 * 16 = 272 gives 16. Blue is 255 for the centre line and 0 for
        // the outline.
        g_GRColor = TColorRGBA8{(uint8_t)((5 * i) % 256), (uint8_t)((17 * i) % 256), 255, 255};
        at(p.centre, &ax, &ay);
        at(q.centre, &bx, &by);
        GR_DrawLine(ax, ay, bx, by);
        g_GRColor = TColorRGBA8{(uint8_t)((5 * i) % 256), (uint8_t)((17 * i) % 256), 0, 255};
        // The first corner is repeated at the end so that four steps close the outline.
        const TVec3* ring[5] = {&p.left, &p.right, &q.right, &q.left, &p.left};
        for (int k = 0; k < 4; ++k)
        {
            at(*ring[k], &ax, &ay);
            at(*ring[k + 1], &bx, &by);
            GR_DrawLine(ax, ay, bx, by);
        }
    }
}
