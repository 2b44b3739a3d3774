// LES_FeaturePattern.cpp - the pattern feature's figures: building, placing, staging, fading.
#include "lessons/LES_FeaturePattern.h"

#include <cmath>

#include "core/Str.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/RigidBody.h"

// ---------------------------------------------------------------- shared geometry

int IntersectLines2D(float p1x, float p1y, float d1x, float d1y, float p2x, float p2y, float d2x, float d2y,
                     float* t1, float* t2)
{
    // Solves p1 + t1 * d1 = p2 + t2 * d2. For p1 (0, 0), d1 (1, 0), p2 (2, -1), d2 (0, 1), den is
    // -1, t1 is 2 and t2 is 1, which meet at (2, 0).
    const float dx = p2x - p1x, dy = p2y - p1y;
    const float den = d1y * d2x - d1x * d2y;
    const float num1 = d2x * dy - d2y * dx;
    const float num2 = d1x * dy - d1y * dx;
    // Tests that both quotients fit a float before dividing. Parallel lines give a limit of 0 and
    // fail; the negated form also turns away NaN. The outputs are then left untouched.
    const float limit = std::fabs(den) * FLOAT_MAX_VALUE;
    if (!(std::fabs(num1) < limit && std::fabs(num2) < limit))
        return 0;
    *t1 = num1 / den;
    *t2 = num2 / den;
    return 1;
}

void Mat3TransposeTransformVec3(TVec3* out, const float* m, const TVec3& v)
{
    // The result is built apart from v, so out may point at v itself.
    const TVec3 r{m[0] * v.x + m[1] * v.y + m[2] * v.z, m[3] * v.x + m[4] * v.y + m[5] * v.z,
                  m[6] * v.x + m[7] * v.y + m[8] * v.z};
    *out = r;
}

void Mat3Scale(CMatrix3* m, float factor)
{
    for (float& e : m->m)
        e *= factor;
}

CLessonFeature_Pattern* GetPatternFeature()
{
    return g_pLessonFeatures ? (CLessonFeature_Pattern*)g_pLessonFeatures->Get(CLessonFeatures::PATTERN) : nullptr;
}

namespace
{
// The work list of the figure-eight builder.
void AddLine(std::vector<TVec2>& work, const TVec2& a, const TVec2& b, float spacing)
{
    const float len = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
    // The count is rounded down and the points spread evenly, so the real step is at least the
    // spacing: 1.05 at 0.2 gives 5 points 0.21 apart. The end point b is left out because the next
    // piece starts there. A piece shorter than the spacing adds nothing.
    const int n = (int)(len / spacing);
    for (int i = 0; i < n; ++i)
    {
        // A full work list cuts the figure short without a report.
        if ((int)work.size() >= CLessonFeature_Pattern::WORK_CAPACITY)
            return;
        const float t = (float)i / (float)n;
        work.push_back(TVec2{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
    }
}

void AddArc(std::vector<TVec2>& work, const TVec2& c, float r, float a0, float a1, float spacing)
{
    // Arc length over spacing: a half circle of radius 2 at 0.2 gives 31 points. An a1 below a0
    // runs clockwise, and the end is left out as in AddLine.
    const int n = (int)(r * std::fabs(a1 - a0) / spacing);
    for (int i = 0; i < n; ++i)
    {
        if ((int)work.size() >= CLessonFeature_Pattern::WORK_CAPACITY)
            return;
        const float a = a0 + (a1 - a0) * (float)i / (float)n;
        work.push_back(TVec2{c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
}

// The left normal (-dy, dx) of the normalised direction a -> b.
TVec2 LeftNormal(const TVec3& a, const TVec3& b)
{
    TVec3 d = b - a;
    Vec3Normalize(&d);
    return TVec2{-d.y, d.x};
}
}  // namespace

// ---------------------------------------------------------------- construction and reset

CLessonFeature_Pattern::CLessonFeature_Pattern()
{
    fadeTimer.Init();
    revealTimer.Init();
}

// Returns the feature to an empty, visible figure at the origin. pointSpacing and smoothingPasses
// are not touched, so a caller can set them before SetPattern builds a polyline.
void CLessonFeature_Pattern::Reset(int newType, int newDrawMask)
{
    points.clear();
    drawOrder.clear();
    m_bActive = 1;
    type = newType;
    closed = false;
    drawMask = newDrawMask;
    transformDirty = true;
    position = TVec3{};
    orientation.SetIdentity();
    heightScale.CurrentValue = 1.0f;
    heightScale.TargetValue = 1.0f;
    hidden = false;
    fadeTimer.Clear();
    pointCount = 0;
    // The figure starts with no point revealed; SetStage raises the target and Run works towards
    // it.
    revealedCount = 0;
    revealTarget = 0;
    revealTimer.Restart();
    track.KeepLast(0);
    hideModelMarker = false;
    groundHeight = -1000.0f;
    showMap = true;
    mapScale = 1.0f;
    mapRight = 0.0f;
    mapTop = 0.0f;
    mapStyle = 0;
    markerSize = 0.2f;
    SetPulsePeriod(2.0f);
}

void CLessonFeature_Pattern::SetPattern(int newType, int newDrawMask, const float* params, int count)
{
    Reset(newType, newDrawMask);
    // Parameters that are not given read as 0, so a short or null list is allowed.
    auto param = [&](int i) { return params && i < count ? params[i] : 0.0f; };
    switch (newType)
    {
    case TYPE_WEAVE: BuildWeave(param(0), param(1), param(2)); break;
    case TYPE_CIRCLE: BuildCircle(param(0), param(1)); break;
    case TYPE_POLYLINE: BuildPolyline(params, count); break;
    // Other types get no points here. The figure eight needs its own arguments and is built
    // through SetFigureEight.
    default: break;
    }
}

void CLessonFeature_Pattern::SetFigureEight(int newDrawMask, int variant, float length, float radius, float width)
{
    Reset(TYPE_FIGURE_EIGHT, newDrawMask);
    BuildFigureEight(variant, length, radius, width);
}

void CLessonFeature_Pattern::Stop()
{
    points.clear();
    drawOrder.clear();
    pointCount = 0;
    // Spacing and smoothing go back to their defaults here, so one lesson's polyline settings do
    // not reach the next.
    pointSpacing = 1.0f;
    smoothingPasses = 0;
    hidden = true;
}

void CLessonFeature_Pattern::Dump(CStr& out)
{
    out.Append("LF_PATTERN\n");
    out.AppendFormat("  Pos(%.1f, %.1f, %.1f)", position.x, position.y, position.z);
    out.AppendFormat("  TrackNumPoints(%d)", pointCount);
    out.AppendFormat("  Loop(%d)", closed ? 1 : 0);
    out.Append("\n");
}

// ---------------------------------------------------------------- builders

void CLessonFeature_Pattern::TakeWorkPoints(const std::vector<TVec2>& work)
{
    // The work points become flat centres at height 0; BuildEdges and UpdateWorldPoints fill in
    // the rest later.
    points.assign(work.size(), TPatternPoint{});
    for (size_t i = 0; i < work.size(); ++i)
        points[i].centre = TVec3{work[i].x, work[i].y, 0.0f};
    pointCount = (int)points.size();
}

void CLessonFeature_Pattern::BuildWeave(float a, float b, float reversedFlag)
{
    reversed = (int)reversedFlag;
    points.assign(WEAVE_POINTS, TPatternPoint{});
    pointCount = WEAVE_POINTS;
    for (int i = 0; i < WEAVE_POINTS; ++i)
    {
        // The sideways swing grows over the first eight points, so the weave begins gently near
        // the centre line.
        const float t = MinF((float)i / 8.0f, 1.0f);
        const float ramp = ApplyExpo(t, -0.5f);
        // At 11.25 degrees a point, 32 points make one full wave. With the y step of b * pi / 16 a
        // wave is 2 * pi * b long, about 62.8 for b = 10.
        const float angle = (45.0f + 11.25f * (float)i) * DEG_TO_RAD;
        const float sign = reversed ? -1.0f : 1.0f;
        // Reversed, the array is filled from the back with x mirrored, so the points are revealed
        // from the far end towards the start.
        const int k = reversed ? WEAVE_POINTS - 1 - i : i;
        points[k].centre = TVec3{a * sign * ramp * std::cos(angle), (float)i * b * PI_F / 16.0f, 0.0f};
    }
    closed = false;
    BuildEdges(1.75f);
}

void CLessonFeature_Pattern::BuildCircle(float r, float heightLost)
{
    const float radius = std::fabs(r);
    const float dir = r < 0.0f ? -1.0f : 1.0f;
    points.assign(CIRCLE_POINTS, TPatternPoint{});
    pointCount = CIRCLE_POINTS;
    for (int i = 0; i < CIRCLE_POINTS; ++i)
    {
        // Point 0 lies at the origin and the centre at (0, radius). A positive r runs clockwise
        // seen from above, so r = 10 is at (-10, 10) after a quarter; a negative r runs the other
        // way.
        const float angle = (-90.0f - (float)i / (float)CIRCLE_POINTS * 360.0f * dir) * DEG_TO_RAD;
        points[i].centre = TVec3{radius * std::cos(angle), radius + radius * std::sin(angle),
                                 -(float)i * heightLost / (float)CIRCLE_POINTS};
    }
    // A circle that loses height ends below its start, so its ends must not be joined.
    closed = heightLost == 0.0f;
    BuildEdges(1.75f);
}

void CLessonFeature_Pattern::BuildPolyline(const float* coords, int count)
{
    // Three coordinates make a vertex; one or two left over are ignored.
    vertexCount = count / 3;
    if (vertexCount > MAX_VERTICES)
        vertexCount = MAX_VERTICES;
    if (vertexCount < 1 || !coords)
    {
        vertexCount = 0;
        points.clear();
        pointCount = 0;
        return;
    }
    for (int v = 0; v < vertexCount; ++v)
        for (int c = 0; c < 3; ++c)
            vertices[v][c] = coords[3 * v + c];
    const float* first = vertices[0];
    const float* last = vertices[vertexCount - 1];
    // Closed only when the last vertex repeats the first exactly; nearly equal coordinates leave
    // the line open.
    closed = vertexCount > 1 && first[0] == last[0] && first[1] == last[1] && first[2] == last[2];

    const float spacing = pointSpacing > 0.0f ? pointSpacing : 1.0f;
    points.clear();
    int done = 0;
    for (int j = 0; j + 1 < vertexCount; ++j)
    {
        const TVec3 a{vertices[j][0], vertices[j][1], vertices[j][2]};
        const TVec3 b{vertices[j + 1][0], vertices[j + 1][1], vertices[j + 1][2]};
        // Each leg contributes its start but not its end, which the next leg supplies. A leg
        // shorter than the spacing adds no points.
        const int n = (int)(Vec3Length(b - a) / spacing);
        for (int k = 0; k < n; ++k)
        {
            TPatternPoint p;
            Vec3Lerp(&p.centre, a, b, (float)k / (float)n);
            points.push_back(p);
        }
        done += n;
        // The number of points to reveal so that the line reaches vertex j + 1, for SetStage. Legs
        // of 10 and 5 at spacing 1 give 11 and 16.
        vertexEndIndex[j] = done + 1;
    }
    // No leg adds its own end, so the last vertex is appended here.
    TPatternPoint end;
    end.centre = TVec3{last[0], last[1], last[2]};
    points.push_back(end);
    pointCount = (int)points.size();
    // Smoothing moves the centres, so it has to come before the edges are derived from them.
    SmoothPoints();
    BuildEdges(1.0f);
}

void CLessonFeature_Pattern::SmoothPoints()
{
    // The weights add up to 1, so straight, evenly spaced stretches stay put. A lone spike of 7
    // becomes 2, with 1.5 and 1 on the points beside it.
    static const float w[5] = {1.0f / 7.0f, 3.0f / 14.0f, 2.0f / 7.0f, 3.0f / 14.0f, 1.0f / 7.0f};
    const int n = pointCount;
    for (int pass = 0; pass < smoothingPasses && n >= 5; ++pass)
    {
        // Each pass reads from a copy; otherwise points already smoothed would leak into their
        // neighbours.
        std::vector<TVec3> copy(n);
        for (int i = 0; i < n; ++i)
            copy[i] = points[i].centre;
        for (int i = 0; i < n; ++i)
        {
            // An open line keeps its two points at either end, which lack a full set of
            // neighbours.
            if (!closed && (i < 2 || i >= n - 2))
                continue;
            TVec3 sum;
            // The double modulo wraps negative indices too: with n = 10, i = 0 and k = -2 it picks
            // point 8.
            for (int k = -2; k <= 2; ++k)
                sum += copy[((i + k) % n + n) % n] * w[k + 2];
            points[i].centre = sum;
        }
    }
    // The request is used up by one build; the next polyline has to ask for smoothing again.
    smoothingPasses = 0;
}

void CLessonFeature_Pattern::BuildFigureEight(int variant, float length, float radius, float width)
{
    const float h = length * 0.5f;
    const float r = radius;
    const float q = AcosClamped(r != 0.0f ? h / r : 2.0f);
    const TVec2 cl{-h, 0.0f}, cr{h, 0.0f}, o{0.0f, 0.0f};
    const float c = r * std::cos(q), s = r * std::sin(q);
    // The points at angle q above and below the axis on the inner side of each circle: p1 and p2
    // on the left one, p3 and p4 on the right.
    const TVec2 p1{c - h, s}, p2{c - h, -s}, p3{h - c, s}, p4{h - c, -s};
    const float sp = 0.2f;
    std::vector<TVec2> work;
    // The variants differ in which circle comes first and which way round: 0 left anticlockwise, 1
    // right clockwise, 2 left clockwise, 3 right anticlockwise. The second circle turns the
    // opposite way. Each piece must start where the one before ended, as the pieces leave out
    // their end points.
    switch (variant)
    {
    case 0:
        AddLine(work, o, p1, sp);
        AddArc(work, cl, r, q, TWO_PI_F - q, sp);
        AddLine(work, p2, p3, sp);
        AddArc(work, cr, r, PI_F - q, q - PI_F, sp);
        AddLine(work, p4, o, sp);
        break;
    case 1:
        AddLine(work, o, p3, sp);
        AddArc(work, cr, r, PI_F - q, q - PI_F, sp);
        AddLine(work, p4, p1, sp);
        AddArc(work, cl, r, q, TWO_PI_F - q, sp);
        AddLine(work, p2, o, sp);
        break;
    case 2:
        AddLine(work, o, p2, sp);
        AddArc(work, cl, r, TWO_PI_F - q, q, sp);
        AddLine(work, p1, p4, sp);
        AddArc(work, cr, r, q - PI_F, PI_F - q, sp);
        AddLine(work, p3, o, sp);
        break;
    case 3:
        AddLine(work, o, p4, sp);
        AddArc(work, cr, r, q - PI_F, PI_F - q, sp);
        AddLine(work, p3, p2, sp);
        AddArc(work, cl, r, TWO_PI_F - q, q, sp);
        AddLine(work, p1, o, sp);
        break;
    default: AddLine(work, o, p3, sp); break;
    }
    closed = true;
    TakeWorkPoints(work);

    // The pass through the crossing in the middle lies up to 3 cm above the first and last.
    const int n = pointCount;
    // The hump peaks at the middle point and falls to 0 at k points either side. With n = 400, mid
    // is 199 and k is 50, so point 174 is raised by 0.015. Below 8 points k is 0 and the loop is
    // skipped, which also avoids dividing by it.
    const int mid = (int)((float)(n - 1) * 0.5f);
    const int k = (int)(0.25f * 0.5f * (float)n);
    for (int i = 0; i < n && k > 0; ++i)
    {
        float z = 0.0f;
        if (i > mid - k && i < mid)
            z = 0.03f * (float)(i - mid + k) / (float)k;
        else if (i >= mid && i < mid + k)
            z = 0.03f * (1.0f - (float)(i - mid) / (float)k);
        points[i].centre.z = z;
    }
    // The edges take their height from the centres, so this follows the hump.
    BuildEdges(width);
}

void CLessonFeature_Pattern::BuildEdges(float width)
{
    const int n = pointCount;
    // One point has no direction, so both edges collapse onto the centre.
    if (n < 2)
    {
        for (TPatternPoint& p : points)
            p.left = p.right = p.centre;
        return;
    }
    const float e = width * 0.5f;
    for (int i = 0; i < n; ++i)
    {
        // Neighbours wrap round the ends, which suits a closed figure; an open one has its end
        // points redone below.
        const TVec3& a = points[(i - 1 + n) % n].centre;
        const TVec3& b = points[i].centre;
        const TVec3& c = points[(i + 1) % n].centre;
        const TVec2 l1 = LeftNormal(a, b), l2 = LeftNormal(b, c);
        const TVec3 d1 = b - a, d2 = c - b;
        for (int side = 0; side < 2; ++side)
        {
            // Both legs meeting at b are shifted sideways by half the width and their crossing is
            // the corner. For (0, 0), (10, 0), (10, 10) and e = 1, the left edge's corner is (9,
            // 1).
            const float off = side == 0 ? e : -e;
            const float p1x = a.x + off * l1.x, p1y = a.y + off * l1.y;
            const float p2x = b.x + off * l2.x, p2y = b.y + off * l2.y;
            TVec3 out{p2x, p2y, b.z};
            const float cross = d1.x * d2.y - d1.y * d2.x;
            float t1 = 0.0f, t2 = 0.0f;
            // Nearly straight legs have no well-defined crossing, so the plain offset of b stands.
            // The limit, about 0.00175, is a turn of 0.1 degree between legs of length 1.
            if (std::fabs(cross) > 0.1f * PI_F / 180.0f &&
                IntersectLines2D(p1x, p1y, d1.x, d1.y, p2x, p2y, d2.x, d2.y, &t1, &t2))
            {
                // Both lines give the same point; the smaller parameter steps less far from its
                // base and so loses less to rounding.
                if (std::fabs(t2) < std::fabs(t1))
                    out = TVec3{p1x + t1 * d1.x, p1y + t1 * d1.y, b.z};
                else
                    out = TVec3{p2x + t2 * d2.x, p2y + t2 * d2.y, b.z};
            }
            (side == 0 ? points[i].left : points[i].right) = out;
        }
    }
    // The ends of an open line have one leg each, so their edges are square to it.
    if (!closed)
    {
        TPatternPoint& f = points[0];
        const TVec2 nf = LeftNormal(f.centre, points[1].centre);
        f.left = TVec3{f.centre.x + e * nf.x, f.centre.y + e * nf.y, f.centre.z};
        f.right = TVec3{f.centre.x - e * nf.x, f.centre.y - e * nf.y, f.centre.z};
        TPatternPoint& l = points[n - 1];
        // This direction points backwards along the line, so the signs are swapped to keep left on
        // the left.
        const TVec2 nl = LeftNormal(l.centre, points[n - 2].centre);
        l.left = TVec3{l.centre.x - e * nl.x, l.centre.y - e * nl.y, l.centre.z};
        l.right = TVec3{l.centre.x + e * nl.x, l.centre.y + e * nl.y, l.centre.z};
    }
}

// ---------------------------------------------------------------- placing and showing

void CLessonFeature_Pattern::SetPosition(const TVec3& p)
{
    position = p;
    // The world points are recomputed by the next Run, so several changes in a frame cost one
    // update.
    transformDirty = true;
}

void CLessonFeature_Pattern::SetOrientation(const CMatrix3& m)
{
    orientation = m;
    // The inverse and the heading are derived here, so the orientation should be changed through
    // this method to keep the three in step.
    Matrix3Invert(&inverseOrientation, m);
    transformDirty = true;
    float b, c;
    orientation.GetEuler(0, heading, b, c);
}

// Turns a lesson stage into a number of points for Run to reveal. Stage 3 of a weave is 16 points,
// or 14 reversed; stage 3 of a circle is 24. A polyline looks up the count that reaches vertex n,
// and the figure eight takes n as the count itself.
int CLessonFeature_Pattern::SetStage(int n)
{
    switch (type)
    {
    case TYPE_WEAVE: revealTarget = n == 1 ? 2 : 8 * (n - 1) - (reversed ? 2 : 0); break;
    case TYPE_CIRCLE: revealTarget = n == 1 ? 2 : 12 * (n - 1); break;
    case TYPE_POLYLINE: revealTarget = n >= 1 && n <= 19 ? vertexEndIndex[n - 1] : 0; break;
    case TYPE_FIGURE_EIGHT: revealTarget = n; break;
    default: break;
    }
    return revealTarget;
}

void CLessonFeature_Pattern::SetHeightScale(float target, float rate)
{
    heightScale.TargetValue = target;
    heightScale.TrackMode = TRACK_MODE_VELOCITY;
    heightScale.VelocityInc = rate;
    heightScale.VelocityDec = rate;
    transformDirty = true;
}

void CLessonFeature_Pattern::SetPulsePeriod(float seconds)
{
    pulsePeriod = seconds;
    // A new generator replaces the old one, so the pulse starts afresh.
    pulse = CSignalGenTriangle(seconds, 0.0f, 1.0f);
}

void CLessonFeature_Pattern::UpdateFade()
{
    fade = 1.0f;
    if (fadeTime == 0.0f)
        return;
    const float t = (float)fadeTimer.GetElapsed();
    float c;
    if (t > fadeTime)
    {
        fadeTime = 0.0f;
        c = 1.0f;
    }
    else
    {
        c = t >= 0.0f ? t / fadeTime : 0.0f;
        if (c >= 1.0f)
            fadeTime = 0.0f;
    }
    fade = fadingOut ? 1.0f - c : c;
    // Hiding waits for the end of the fade-out. Later calls set fade back to 1, so from then on
    // hidden alone keeps the figure away.
    if (fadingOut && fade <= 0.0f)
        hidden = true;
}

void CLessonFeature_Pattern::SetHidden(bool hide, float time)
{
    if (hide == hidden)
        return;
    if (time == 0.0f)
    {
        hidden = hide;
        fadingOut = hide;
        fadeTime = 0.0f;
        return;
    }
    fadingOut = hide;
    fadeTime = time;
    fadeTimer.Restart();
    // A fade-in has to be visible from its start, while a fade-out stays unhidden until UpdateFade
    // finishes it.
    if (!hide)
        hidden = false;
    // Sets the fade for the new state at once, so a draw before the next Run does not use the old
    // value.
    UpdateFade();
}

void CLessonFeature_Pattern::UpdateWorldPoints()
{
    const float scale = heightScale.CurrentValue;
    for (TPatternPoint& p : points)
    {
        TVec3* dst[3] = {&p.worldCentre, &p.worldLeft, &p.worldRight};
        const TVec3* src[3] = {&p.centre, &p.left, &p.right};
        for (int k = 0; k < 3; ++k)
        {
            // Turned first, then scaled in height, then moved: the figure flattens towards the
            // height of its own position, not towards world zero.
            TVec3 w = orientation.Transform(*src[k]);
            w.z *= scale;
            *dst[k] = w + position;
        }
    }
}

void CLessonFeature_Pattern::Run()
{
    UpdateFade();

    // A lowered target takes effect at once, while a raised one adds at most one point per frame
    // and per 0.02 s, so 100 points need at least 2 s.
    if (revealedCount >= revealTarget)
        revealedCount = revealTarget;
    else if (revealTimer.GetElapsed() > 0.02)
    {
        ++revealedCount;
        revealTimer.Restart();
    }

    // Stepped before the test, so that a set transformDirty cannot skip the height's progress
    // through short-circuiting.
    const bool scaled = heightScale.Step(-1.0f);
    if (transformDirty || scaled)
    {
        transformDirty = false;
        UpdateWorldPoints();
    }

    if (g_pEngineDynamic)
    {
        const CRigidBody& b = *g_pEngineDynamic->GetRigidBody();
        // The model's motion is sampled on each Run with a model present, even while the figure is
        // hidden.
        track.Sample(b.m_CGPosition, b.m_Velocity, b.m_AngularVelocity);
    }
}
