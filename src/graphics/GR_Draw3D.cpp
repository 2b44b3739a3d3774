// GR_Draw3D.cpp - the untextured 3-D debug primitives and the wing panel.
#include "graphics/GR_Draw3D.h"

#include <GL/gl.h>
#include <cmath>
#include <initializer_list>

#include "core/DynArray.h"
#include "graphics/GR_Draw2D.h"

namespace
{
void Vertex(const TVec3& p)
{
    glVertex3f(p.x, p.y, p.z);
}

void Color(const TColorRGBA8& c)
{
    glColor4ub(c.r, c.g, c.b, c.a);
}

// The untextured 3-D primitives' state: texturing off (a textured 2-D draw may have left it
// on), blending as asked.
void SetBlend(bool on)
{
    // Comes before the blend calls below, because ending a textured run may itself put the common
    // blend back and would otherwise override the choice made here.
    GR_EndTexturing2D();
    if (on)
    {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    else
    {
        glDisable(GL_BLEND);
    }
}

TVec3 Lerp(const TVec3& a, const TVec3& b, float t)
{
    return a + (b - a) * t;
}

// Wing section kept between GR_ComputeWingProfile and GR_DrawWing3D: (chordwise, thickness).
struct TWingSection
{
    float outline[8][2];   // LE upper, front upper, thickest upper, hinge upper, hinge lower,
                           // thickest lower, front lower, LE lower
    float hingeX = 0.0f, hingeZ = 0.0f;
    float flap[4][2];      // hinge centre, upper, trailing edge, lower (relative to the hinge centre)
};
// One section shared by all wings. GR_DrawWing3D refills it from its own arguments before reading
// it, so nothing carries over from one wing to the next.
TWingSection s_Wing;
}  // namespace

void GR_DrawLine3D(const TVec3& a, const TVec3& b)
{
    // The colour-buffer group holds the blend switch and function, so the pop hands the caller's
    // blending back. The current colour is outside that group and stays changed.
    glPushAttrib(GL_COLOR_BUFFER_BIT);
    SetBlend(g_GRColor.a != 255);
    Color(g_GRColor);
    glBegin(GL_LINES);
    Vertex(a);
    Vertex(b);
    glEnd();
    glPopAttrib();
}

void GR_DrawLine3DAlt(const TVec3& a, const TVec3& b)
{
    GR_DrawLine3D(a, b);
}

void GR_DrawLine3DTwoColor(const TVec3& a, const TVec3& b)
{
    glPushAttrib(GL_COLOR_BUFFER_BIT);
    // Alphas of 127 and 255 turn blending off, and both ends then show their full colour because
    // GL ignores alpha without blending.
    SetBlend(g_GRColor.a != 255 && g_GRShadowColor.a != 255);
    glBegin(GL_LINES);
    Color(g_GRColor);
    Vertex(a);
    Color(g_GRShadowColor);
    Vertex(b);
    glEnd();
    glPopAttrib();
}

void GR_DrawLine3DXRay(const TVec3& a, const TVec3& b)
{
    // The two-colour line reads its colours from the globals, so they are saved here, changed for
    // the faint pass and restored for the solid one.
    const TColorRGBA8 c0 = g_GRColor, c1 = g_GRShadowColor;
    glDisable(GL_DEPTH_TEST);
    // Both alphas have to drop below 255: GR_DrawLine3DTwoColor blends only when neither end is
    // opaque.
    g_GRColor.a = 127;
    g_GRShadowColor.a = 127;
    GR_DrawLine3DTwoColor(a, b);
    // GL writes no depth while the depth test is off, so the faint line cannot hide the second
    // one. The test stays on afterwards, whatever the caller had.
    glEnable(GL_DEPTH_TEST);
    g_GRColor = c0;
    g_GRShadowColor = c1;
    GR_DrawLine3DTwoColor(a, b);
}

void GR_DrawPoint3D(const TVec3& p)
{
    // Unlike the lines, points and filled quads save no attributes, so blending is still on when
    // they return.
    SetBlend(true);
    Color(g_GRColor);
    glBegin(GL_POINTS);
    Vertex(p);
    glEnd();
}

void GR_FillQuad3D(const TVec3& p1, const TVec3& p2, const TVec3& p3, const TVec3& p4)
{
    SetBlend(true);
    Color(g_GRColor);
    glBegin(GL_QUADS);
    Vertex(p1);
    Vertex(p2);
    Vertex(p3);
    Vertex(p4);
    glEnd();
}

void GR_DrawQuadOutline3D(const TVec3& p1, const TVec3& p2, const TVec3& p3, const TVec3& p4)
{
    GR_DrawLine3D(p1, p2);
    GR_DrawLine3D(p2, p3);
    GR_DrawLine3D(p3, p4);
    GR_DrawLine3D(p4, p1);
}

void GR_DrawCircle3DSegments(const TVec3& centre, float r, int n)
{
    // Also guards the division below. With n = 1 the single line has no length, and n = 2 draws
    // the diameter twice.
    if (n <= 0)
        return;
    const float step = 6.2831855f / (float)n;
    float angle = 0.0f;
    TVec3 prev{centre.x + r, centre.y, centre.z};
    for (int k = 1; k <= n; k++)
    {
        angle += step;
        const TVec3 next{centre.x + r * std::cos(angle), centre.y + r * std::sin(angle), centre.z};
        GR_DrawLine3D(prev, next);
        prev = next;
    }
}

void GR_DrawCircle3D(const TVec3& centre, float r)
{
    TVec3 prev{centre.x + r, centre.y, centre.z};
    for (int k = 1; k <= 16; k++)
    {
        // Taken from k afresh instead of summed, so rounding does not build up: k = 4 is a quarter
        // turn and k = 16 comes back to the start.
        const float a = (float)k * (6.2831855f / 16.0f);
        const TVec3 next{centre.x + r * std::cos(a), centre.y + r * std::sin(a), centre.z};
        GR_DrawLine3D(prev, next);
        prev = next;
    }
}

void GR_DrawOctahedronWire(const TVec3& c, float size)
{
    // The equator corners lie on the diagonals at (a, a), so dividing by the root of two puts them
    // at distance `size` from the centre, like the top and bottom. Size 1 gives a = 0.707.
    const float a = size / std::sqrt(2.0f);
    const TVec3 eq[4] = {{c.x + a, c.y + a, c.z}, {c.x - a, c.y + a, c.z}, {c.x - a, c.y - a, c.z},
                         {c.x + a, c.y - a, c.z}};
    const TVec3 top{c.x, c.y, c.z + size}, bottom{c.x, c.y, c.z - size};
    for (int i = 0; i < 4; i++)
        GR_DrawLine3D(top, eq[i]);
    for (int i = 0; i < 4; i++)
        GR_DrawLine3D(eq[i], eq[(i + 1) % 4]);
    for (int i = 0; i < 4; i++)
        GR_DrawLine3D(eq[i], bottom);
}

void GR_DrawIcosahedronWire(const TVec3& c, float r)
{
    // One and two over the root of five: the squares 0.2 and 0.8 add up to 1, so every ring corner
    // lies on the sphere of radius r, as the two poles do.
    const float h = 0.447214f * r, rad = 0.894428f * r;
    TVec3 up[5], lo[5];
    for (int i = 0; i < 5; i++)
    {
        // Upper ring at 90, 18, -54, -126, 162 degrees; lower ring 36 degrees behind each.
        const float au = (90.0f - 72.0f * (float)i) * DEG_TO_RAD;
        const float al = (54.0f - 72.0f * (float)i) * DEG_TO_RAD;
        up[i] = TVec3{c.x + rad * std::cos(au), c.y + rad * std::sin(au), c.z + h};
        lo[i] = TVec3{c.x + rad * std::cos(al), c.y + rad * std::sin(al), c.z - h};
    }
    const TVec3 top{c.x, c.y, c.z + r}, bottom{c.x, c.y, c.z - r};
    for (int i = 0; i < 5; i++)
    {
        // Next and previous corner on a ring; adding 4 instead of subtracting 1 keeps the index
        // from going negative.
        const int n = (i + 1) % 5, p = (i + 4) % 5;
        GR_DrawLine3D(top, up[i]);
        GR_DrawLine3D(up[i], up[n]);
        GR_DrawLine3D(up[i], lo[i]);
        // Each upper corner joins the two lower ones 36 degrees to either side: the one at 90
        // degrees goes to 54 (i) and 126 (p). Six lines a turn over five turns make the 30 edges,
        // none drawn twice.
        GR_DrawLine3D(up[i], lo[p]);
        GR_DrawLine3D(lo[i], lo[n]);
        GR_DrawLine3D(lo[i], bottom);
    }
}

void GR_DrawMarker3D(const TVec3& centre, float size, int type)
{
    if (type == 1)
        GR_DrawOctahedronWire(centre, size);
    else if (type == 2)
        GR_DrawIcosahedronWire(centre, size);
}

void GR_DrawBoxGrid3D(float x1, float y1, float z1, float x2, float y2, float z2, int divisions)
{
    // Corner k: bit 0 picks x2, bit 1 y2, bit 2 z2.
    TVec3 v[8];
    for (int k = 0; k < 8; k++)
        v[k] = TVec3{(k & 1) ? x2 : x1, (k & 2) ? y2 : y1, (k & 4) ? z2 : z1};
    // The two corners of an edge differ in one bit: four edges at z1, four at z2, then the four
    // joining them.
    static const int kEdges[12][2] = {{0, 1}, {1, 3}, {3, 2}, {2, 0}, {4, 5}, {5, 7},
                                      {7, 6}, {6, 4}, {0, 4}, {1, 5}, {3, 7}, {2, 6}};
    for (const auto& e : kEdges)
        GR_DrawLine3D(v[e[0]], v[e[1]]);
    if (divisions < 1)
        return;
    // Faces as four consecutive corners.
    static const int kFaces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                     {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    for (int i = 0; i < divisions; i++)
    {
        // Runs from 0 up to but not including 1: four divisions give 0, 0.25, 0.5 and 0.75.
        const float t = (float)i / (float)divisions;
        for (const auto& f : kFaces)
        {
            // The four points form a rectangle slanted across the face. On a unit square with t =
            // 0.25 they are (0.25, 0), (1, 0.75), (0.75, 1) and (0, 0.25), so the sides run along
            // both diagonals. At t = 0 it collapses to the diagonal from the first to the third
            // corner.
            const TVec3 a = Lerp(v[f[0]], v[f[1]], t);
            const TVec3 b = Lerp(v[f[2]], v[f[1]], t);
            const TVec3 c = Lerp(v[f[2]], v[f[3]], t);
            const TVec3 d = Lerp(v[f[0]], v[f[3]], t);
            GR_DrawLine3D(a, b);
            GR_DrawLine3D(b, c);
            GR_DrawLine3D(c, d);
            GR_DrawLine3D(d, a);
        }
    }
}

void GR_DrawPrimitiveList3D(const TGRPrimitive3D* records, uint16_t count)
{
    if (!records || count == 0)
        return;
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    SetBlend(true);
    // First the hidden parts faintly, then the visible ones solid.
    for (int pass = 0; pass < 2; pass++)
    {
        // Records carry no alpha, so the pass supplies it. Blending stays on for both passes, and
        // 255 still comes out solid.
        const uint8_t alpha = pass == 0 ? 64 : 255;
        if (pass == 0)
            glDisable(GL_DEPTH_TEST);
        else
            glEnable(GL_DEPTH_TEST);
        for (int i = 0; i < count; i++)
        {
            const TGRPrimitive3D& p = records[i];
            glColor4ub(p.r, p.g, p.b, alpha);
            if (p.kind == GR_PRIM_POINT)
            {
                glBegin(GL_POINTS);
                glVertex3f(p.x, p.y, p.z);
                glEnd();
            }
            else if (p.kind == GR_PRIM_LINE)
            {
                // A line needs the next record; the last one has none and is skipped.
                if (i + 1 >= count)
                    break;
                // Lends its position only; the line takes its colour from p. Records LINE, LINE,
                // POINT draw two joined lines and no separate point, because the second record is
                // both the end of one line and the start of the next.
                const TGRPrimitive3D& q = records[i + 1];
                glBegin(GL_LINES);
                glVertex3f(p.x, p.y, p.z);
                glVertex3f(q.x, q.y, q.z);
                glEnd();
                if (q.kind == GR_PRIM_POINT)
                    i++;   // a plain end point is consumed; any other kind also draws itself
            }
            else if (p.kind == GR_PRIM_STAR)
            {
                // An unbroken path over the twelve edges of an octahedron, each walked once, so
                // one strip of 13 points is enough.
                static const float kStar[13][3] = {{1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0, -1}, {1, 0, 0},
                                                   {0, 1, 0}, {0, 0, 1}, {0, -1, 0}, {0, 0, -1}, {0, 1, 0},
                                                   {-1, 0, 0}, {0, -1, 0}, {1, 0, 0}};
                glBegin(GL_LINE_STRIP);
                for (const auto& s : kStar)
                    glVertex3f(p.x + s[0], p.y + s[1], p.z + s[2]);
                glEnd();
            }
        }
    }
}

void GR_DrawPointList3D(const CColorPointList& list, const TDrawPose* pPose)
{
    glPointSize(2.0f);
    SetBlend(true);
    glDisable(GL_DEPTH_TEST);
    glBegin(GL_POINTS);
    // Goes from last to first, so with the depth test off entry 0 is drawn last and ends up on
    // top. An empty list draws nothing but still leaves point size 2, blending on and the depth
    // test off.
    for (int i = list.GetCount() - 1; i >= 0; i--)
    {
        const TColorPoint& p = list.Get(i);
        TVec3 v{p.x, p.y, p.z};
        if (pPose)
            v = pPose->position + pPose->orientation.Transform(v);
        Color(p.color);
        Vertex(v);
    }
    glEnd();
}

void GR_DrawLineList3D(const CColorLineList& list, const TDrawPose* pPose)
{
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    SetBlend(true);
    glBegin(GL_LINES);
    for (int i = list.GetCount() - 1; i >= 0; i--)
    {
        const TColorLine& l = list.Get(i);
        TVec3 a{l.from[0], l.from[1], l.from[2]}, b{l.to[0], l.to[1], l.to[2]};
        // Both ends are turned first and then moved, since the list is in body axes. Without a
        // pose the points are used as they stand.
        if (pPose)
        {
            a = pPose->position + pPose->orientation.Transform(a);
            b = pPose->position + pPose->orientation.Transform(b);
        }
        Color(l.color);
        Vertex(a);
        Vertex(b);
    }
    glEnd();
}

// ---------------------------------------------------------------- wing panel

void GR_ComputeWingProfile(float chord, float thicknessRatio, float flapRatio)
{
    // h is half the greatest thickness. Chord 1, ratio 0.14 and flap 0.3 give h = 0.07 and a hinge
    // at 0.7.
    const float c = chord, h = c * thicknessRatio / 2.0f;
    const float xh = c * (1.0f - flapRatio);
    // Without a flap both hinge corners stay at (c, 0), so the outline closes to a point at the
    // trailing edge.
    float hu = 0.0f, hl = 0.0f, hx = c;
    if (flapRatio != 0.0f && c != 0.0f)
    {
        hx = xh;
        // Height at the hinge of the straight line from (0.3c, h) to the trailing edge: 0.07 * 0.3
        // / 0.7 = 0.03 in the example above. A flap ratio of 0.7 puts the hinge at the thickest
        // point.
        hu = h * (c - xh) / (0.7f * c);
        hl = -hu;
    }
    const float pts[8][2] = {{0, 0.3f * h}, {0.1f * c, h},  {0.3f * c, h},  {hx, hu},
                             {hx, hl},      {0.3f * c, -h}, {0.1f * c, -h}, {0, -0.3f * h}};
    for (int i = 0; i < 8; i++)
    {
        s_Wing.outline[i][0] = pts[i][0];
        s_Wing.outline[i][1] = pts[i][1];
    }
    s_Wing.hingeX = xh;
    s_Wing.hingeZ = (hu + hl) / 2.0f;
    // Flap corners where the +-45 degree lines from the hinge centre meet the lines from the
    // hinge corners to the trailing edge (c f, 0).
    const float cf = c * flapRatio;
    const float u = hu - s_Wing.hingeZ, l = hl - s_Wing.hingeZ;
    // Solves x = u(1 - x / cf). With cf = 0.3 and u = 0.03 the corner is at 0.0273 both ways.
    // Without a flap the sum is zero, and the test avoids dividing by it; all flap corners then
    // fall on the hinge.
    const float a = (cf + u) != 0.0f ? cf * u / (cf + u) : 0.0f;
    const float b = (cf - l) != 0.0f ? -cf * l / (cf - l) : 0.0f;
    const float flap[4][2] = {{0, 0}, {a, a}, {cf, 0}, {b, -b}};
    for (int i = 0; i < 4; i++)
    {
        s_Wing.flap[i][0] = flap[i][0];
        s_Wing.flap[i][1] = flap[i][1];
    }
}

namespace
{
struct TWingFrame
{
    TVec3 axis1, axis2, axis3, partPos;
    CMatrix3 modelRot;
    TVec3 modelPos;

    TVec3 Point(float chordwise, float thickness, float span) const
    {
        // The chord runs against axis1, so the trailing edge lies behind the part position. That
        // position is in model axes and has to be added before the model's rotation.
        const TVec3 v = axis3 * span + axis2 * thickness - axis1 * chordwise + partPos;
        return modelRot.Transform(v) + modelPos;
    }
};

TVec3 Row(const CMatrix3& m, int r)
{
    return TVec3{m.At(r, 0), m.At(r, 1), m.At(r, 2)};
}
}  // namespace

void GR_DrawWing3D(float span, int spanAlign, const CMatrix3& partOrientation, const TVec3& partPosition,
                   float chord, float thicknessRatio, float flapRatio, float flapAngleRad,
                   const CMatrix3& modelOrientation, const TVec3& modelPosition)
{
    GR_ComputeWingProfile(chord, thicknessRatio, flapRatio);
    TWingFrame f{Row(partOrientation, 0), Row(partOrientation, 1), Row(partOrientation, 2), partPosition,
                 modelOrientation, modelPosition};
    // A span of 4 runs from 0 to 4, from -4 to 0 with alignment 2, and from -2 to 2 with 3. Other
    // values act like 1.
    float root = 0.0f, tip = span;
    if (spanAlign == 2)
    {
        root = -span;
        tip = 0.0f;
    }
    else if (spanAlign == 3)
    {
        root = -span / 2.0f;
        tip = span / 2.0f;
    }
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);

    TColorRGBA8 capColor, skinColor, flapCap, flapSkin;
    capColor.Set(0.0f, 0.1f, 1.0f, 1.0f);
    skinColor.Set(0.3f, 0.3f, 1.0f, 1.0f);
    flapCap.Set(0.2f, 0.8f, 0.3f, 1.0f);
    flapSkin.Set(0.3f, 1.0f, 0.3f, 1.0f);

    // Section caps as strips zig-zagging between the upper and the lower surface.
    static const int kCapOrder[8] = {0, 7, 1, 6, 2, 5, 3, 4};
    Color(capColor);
    // The order pairs 0 with 7, 1 with 6, 2 with 5 and 3 with 4, each an upper and a lower point
    // at the same chordwise place.
    for (float s : {root, tip})
    {
        glBegin(GL_TRIANGLE_STRIP);
        for (int k : kCapOrder)
            Vertex(f.Point(s_Wing.outline[k][0], s_Wing.outline[k][1], s));
        glEnd();
    }
    Color(skinColor);
    glBegin(GL_TRIANGLE_STRIP);
    // The ninth step returns to point 0 and closes the skin. The piece between points 3 and 4 is
    // the wall facing the flap.
    for (int i = 0; i <= 8; i++)
    {
        const float* p = s_Wing.outline[i % 8];
        Vertex(f.Point(p[0], p[1], root));
        Vertex(f.Point(p[0], p[1], tip));
    }
    glEnd();

    // The flap turned about the hinge: a positive angle moves the trailing edge down.
    const float c = std::cos(flapAngleRad), sn = std::sin(flapAngleRad);
    float fp[4][2];
    for (int i = 0; i < 4; i++)
    {
        const float x = s_Wing.flap[i][0], z = s_Wing.flap[i][1];
        // The flap corners are relative to the hinge, so they are turned first and then shifted to
        // it. At 90 degrees a trailing edge at (0.3, 0) goes to (0, -0.3) from the hinge.
        fp[i][0] = x * c + z * sn + s_Wing.hingeX;
        fp[i][1] = z * c - x * sn + s_Wing.hingeZ;
    }
    static const int kFlapCap[4] = {0, 1, 3, 2};   // hinge, upper, lower, trailing edge
    Color(flapCap);
    for (float s : {root, tip})
    {
        glBegin(GL_TRIANGLE_STRIP);
        for (int k : kFlapCap)
            Vertex(f.Point(fp[k][0], fp[k][1], s));
        glEnd();
    }
    Color(flapSkin);
    glBegin(GL_TRIANGLE_STRIP);
    for (int i = 0; i <= 4; i++)
    {
        const float* p = fp[i % 4];
        Vertex(f.Point(p[0], p[1], root));
        Vertex(f.Point(p[0], p[1], tip));
    }
    glEnd();
}
