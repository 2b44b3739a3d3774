// Vectors, angle wrapping, maps, tables, counters, lat/lon texts and colours (see MathUtil.h).
// The matrix type lives in MathUtilMatrix.cpp.
#include "core/MathUtil.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/Random.h"
#include "core/Str.h"

// ---------------------------------------------------------------------------------------------
// Vectors

void Vec3Lerp(TVec3* out, const TVec3& a, const TVec3& b, float t)
{
    // The weights are formed separately, so t = 1 gives exactly b for finite inputs, which a + t
    // (b - a) could miss by rounding. t is not clamped; values outside 0..1 extrapolate.
    const float s = 1.0f - t;
    *out = {a.x * s + b.x * t, a.y * s + b.y * t, a.z * s + b.z * t};
}

float Vec3Length(const TVec3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

float Vec3Normalize(TVec3* v)
{
    const float len = Vec3Length(*v);
    // Without this test a zero vector would be divided by 0 and become NaN. Callers such as
    // AngleBetweenVectors use the returned 0 to recognise that case.
    if (len != 0.0f)
    {
        v->x /= len;
        v->y /= len;
        v->z /= len;
    }
    return len;
}

float Vec3ElevationAngle(const TVec3& v)
{
    // atan2 needs no guard for a vertical or zero vector: (0, 0, 5) gives pi/2 and (0, 0, 0) gives
    // 0, where a plain quotient would divide by 0.
    return std::atan2(v.z, std::sqrt(v.x * v.x + v.y * v.y));
}

float AngleBetweenVectors(const TVec3& a, const TVec3& b)
{
    TVec3 na = a, nb = b;
    if (Vec3Normalize(&na) == 0.0f)
        return 0.0f;
    if (Vec3Normalize(&nb) == 0.0f)
        return 0.0f;
    // Rounding can push the dot product of two unit vectors slightly past 1, where a plain acos
    // returns NaN; the clamped form gives 0 there.
    return AcosClamped(Vec3Dot(na, nb));
}

// A zero v survives the normalisation unchanged, so the dot product is 0 and the result is pi/2.
// AngleBetweenVectors returns 0 for the same input, so the two are not interchangeable.
float AngleToDirection(const TVec3& u, const TVec3& v)
{
    TVec3 nv = v;
    Vec3Normalize(&nv);
    return AcosClamped(Vec3Dot(u, nv));
}

bool Vec3IsValid(const TVec3& v)
{
    return !std::isnan(v.x) && !std::isnan(v.y) && !std::isnan(v.z);
}

float Vec3MaxAbs(const TVec3& v)
{
    // This test has to come first: MaxF compares with >, and a NaN as its first argument would
    // silently yield the other value.
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
        return FLOAT_MAX_VALUE;
    return MaxF(std::fabs(v.x), MaxF(std::fabs(v.y), std::fabs(v.z)));
}

void Vec3ClampLengthRange(TVec3* v, float min, float max)
{
    // Squared lengths are compared so that a vector already in range costs no square root. For (3,
    // 4, 0) and max 2, s = 25 exceeds 4 and the factor 2 / 5 gives (1.2, 1.6, 0).
    const float s = Vec3LengthSquared(*v);
    if (s > max * max)
        *v *= max / std::sqrt(s);
    else if (s < min * min)
    {
        // s is a squared length, so the limit corresponds to a length of 0.001. Below that the
        // direction is mostly rounding noise and the division could blow up, so a fixed direction
        // is used.
        if (s > 1e-6f)
            *v *= min / std::sqrt(s);
        else
            v->Set(min, 0.0f, 0.0f);
    }
}

void Vec3ClampLength(TVec3* v, float max)
{
    const float s = Vec3LengthSquared(*v);
    if (s > max * max)
        *v *= max / std::sqrt(s);
}

void Vec2ClampLengthRange(TVec2* v, float min, float max)
{
    const float s = v->x * v->x + v->y * v->y;
    if (s > max * max)
    {
        const float f = max / std::sqrt(s);
        v->x *= f;
        v->y *= f;
    }
    else if (s < min * min)
    {
        if (s > 1e-6f)
        {
            const float f = min / std::sqrt(s);
            v->x *= f;
            v->y *= f;
        }
        else
            v->Set(min, 0.0f);
    }
}

// Only the length goes through ApplyExpo; both components then share one factor, which keeps the
// direction. For (0.15, 0.2) and expo 0.5 the length 0.25 becomes 0.5, f is 2 and the result is
// (0.3, 0.4). Lengths up to 0.001 return untouched, which also keeps the division by len away from
// 0.
void Vec2ApplyExpo(TVec2* v, float expo)
{
    float len = std::sqrt(v->x * v->x + v->y * v->y);
    if (len > 1.0f)
    {
        v->x /= len;
        v->y /= len;
        len = 1.0f;
    }
    else if (len <= 0.001f)
        return;
    const float f = ApplyExpo(len, expo) / len;
    v->x *= f;
    v->y *= f;
}

void Vec2RandomUnit(TVec2* v)
{
    // Points closer than about 0.03 to the centre are drawn again, because dividing by their
    // length would be inaccurate or impossible. Each try takes two values from the generator, so
    // the number of values consumed varies from call to call.
    do
    {
        v->x = 2.0f * (float)RandomValue() / (float)RANDOM_MAX - 1.0f;
        v->y = 2.0f * (float)RandomValue() / (float)RANDOM_MAX - 1.0f;
    } while (v->x * v->x + v->y * v->y < 0.001f);
    const float len = std::sqrt(v->x * v->x + v->y * v->y);
    v->x /= len;
    v->y /= len;
}

float Vec2DistanceSq(const TVec2& a, const TVec2& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

bool SegmentCrossHeight(const TVec3& start, const TVec3& end, float h, TVec3* out)
{
    const bool startAbove = start.z - h >= 0.0f;
    const bool endAbove = end.z - h >= 0.0f;
    if (startAbove == endAbove)
        return false;
    const float dz = start.z - end.z;
    // The ends lie on different sides here, but they may differ by so little that the quotient is
    // meaningless; the midpoint is then used. With start.z = 10, end.z = 0 and h = 4, t is 6 / 10
    // = 0.6.
    const float t = std::fabs(dz) < 1e-6f ? 0.5f : (start.z - h) / dz;
    out->x = start.x * (1.0f - t) + end.x * t;
    out->y = start.y * (1.0f - t) + end.y * t;
    // The height is set directly instead of interpolated, so the point lies exactly on the plane.
    out->z = h;
    return true;
}

bool SegmentIntersect2D(const TVec2& p, const TVec2& d, const TVec2& q, const TVec2& e, float* t)
{
    // D is 0 for parallel segments, and for a segment of zero length. These count as not crossing,
    // even when they overlap, and *t is left unwritten.
    const float D = d.y * e.x - d.x * e.y;
    if (D == 0.0f)
        return false;
    const float qx = q.x - p.x, qy = q.y - p.y;
    const float tn = e.x * qy - e.y * qx;  // t = tn / D
    const float sn = d.x * qy - d.y * qx;  // s = sn / D
    // The ranges of t and s are tested on the numerators, so the division happens only for a hit;
    // a negative D reverses the comparisons. Example: p = (0, 0), d = (2, 0), q = (1, -1), e = (0,
    // 2) gives D = -4, tn = -2 and sn = -2, so the segments cross at t = 0.5.
    if (D > 0.0f)
    {
        if (tn < 0.0f || tn >= D || sn < 0.0f || sn >= D)
            return false;
    }
    else
    {
        if (tn > 0.0f || tn <= D || sn > 0.0f || sn <= D)
            return false;
    }
    *t = tn / D;
    return true;
}

bool ClampPointToBoxEdge(float* x, float* y, float width, float height)
{
    const float hw = width * 0.5f, hh = height * 0.5f;
    if (std::fabs(*x) <= hw && std::fabs(*y) <= hh)
        return false;
    // A box without area (a view squeezed below its margins) has only its centre to offer.
    if (!(width > 0.0f) || !(height > 0.0f))
    {
        *x = 0.0f;
        *y = 0.0f;
        return true;
    }
    // Vertical edge when the direction is flatter than the box's diagonal.
    if (std::fabs(*x) >= hw && (*x != 0.0f && std::fabs(*y / *x) <= height / width))
    {
        // y is scaled before x is overwritten because the quotient needs the old x. In a 4 x 2 box
        // the point (4, 1) has slope 0.25, not above 0.5, so it moves to (2, 0.5).
        const float edge = *x > 0.0f ? hw : -hw;
        *y = *y * edge / *x;
        *x = edge;
        return true;
    }
    // Horizontal edge: cross the segment centre->point with that edge.
    const float edgeY = *y > 0.0f ? hh : -hh;
    // The segment from the centre to the point is crossed with the whole top or bottom edge, and t
    // then scales the point. In a 4 x 2 box (1, 3) gives D = 12 and tn = 4, so t = 1/3 and the
    // result is (1/3, 1).
    const TVec2 p{0.0f, 0.0f}, d{*x, *y};
    const TVec2 q{-hw, edgeY}, e{width, 0.0f};
    float t = 0.0f;
    if (SegmentIntersect2D(p, d, q, e, &t))
    {
        *x *= t;
        *y *= t;
    }
    else
    {
        // Only reachable on the box's corner line through rounding: scale onto the edge.
        *x = *x * edgeY / *y;
        *y = edgeY;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Angles

float WrapToPeriod(float& v, float period)
{
    if (v >= 0.0f && v < period)
        return v;
    // Values within one period of the range take a single addition or subtraction; only more
    // distant ones, and v equal to the period, pay for fmod.
    if (v >= -period && v < 0.0f)
        v += period;
    else if (v > period && v < 2.0f * period)
    {
        v -= period;
        return v;
    }
    else
    {
        // fmod keeps the sign of its first argument, so a negative remainder needs one more
        // period: -7 with period 2 pi leaves about -0.717, which becomes 5.566.
        const float r = std::fmod(v, period);
        v = r < 0.0f ? r + period : r;
    }
    // Adding the period to a tiny negative value such as -1e-9 rounds to the period itself, which
    // would break the half-open range callers rely on.
    if (v >= period)
        v = period - 1e-6f;
    return v;
}

float WrapAngle2Pi(float& v)
{
    return WrapToPeriod(v, TWO_PI_F);
}

float WrapAnglePi(float& v)
{
    WrapToPeriod(v, TWO_PI_F);
    // The upper half of [0, 2 pi) moves down one turn: 4 becomes about -2.283, and pi itself
    // becomes -pi.
    if (v >= PI_F)
        v -= TWO_PI_F;
    return v;
}

// The wrapping is done in radians, so even an angle already in range goes through two conversions
// and may come back changed in its last digits.
float WrapDeg360(float& deg)
{
    float r = deg * DEG_TO_RAD;
    WrapAngle2Pi(r);
    deg = r * RAD_TO_DEG;
    return deg;
}

// The parameter is a copy, so this form accepts constants and expressions and leaves the caller's
// variable alone.
float WrapDeg360Value(float deg)
{
    return WrapDeg360(deg);
}

float WrapDeg180(float& deg)
{
    float r = deg * DEG_TO_RAD;
    WrapAnglePi(r);
    deg = r * RAD_TO_DEG;
    return deg;
}

float WrapDeg180Value(float deg)
{
    return WrapDeg180(deg);
}

void UnwrapNear(float& angle, float reference)
{
    // A non-finite angle would never get within pi of the reference.
    if (!std::isfinite(angle) || !std::isfinite(reference))
        return;
    // At most one of the two loops does any work. With angle 7 and reference 0.5 the difference
    // 6.5 exceeds pi, so one turn is removed and the angle becomes about 0.717.
    while (angle - reference > PI_F)
        angle -= TWO_PI_F;
    while (angle - reference < -PI_F)
        angle += TWO_PI_F;
}

float ApproachAngle(float factor, float angle, float target)
{
    // Wrapping the difference selects the short way round. From 3 to -3 the raw difference is -6,
    // wrapped about 0.283; with factor 0.25 the result is about 3.071 instead of a swing back
    // through 0.
    float d = target - angle;
    WrapAnglePi(d);
    float r = angle + factor * d;
    return WrapAnglePi(r);
}

float AcosClamped(float x)
{
    // The negated comparison is deliberate in effect: NaN fails x >= -1 and so enters this branch,
    // giving pi. Written as x < -1, it would let NaN through.
    if (!(x >= -1.0f))
        x = -1.0f;
    else if (x > 1.0f)
        x = 1.0f;
    return std::acos(x);
}

float AsinClamped(float x)
{
    if (!(x >= -1.0f))
        x = -1.0f;
    else if (x > 1.0f)
        x = 1.0f;
    return std::asin(x);
}

float SignOf(float x)
{
    return x >= 0.0f ? 1.0f : -1.0f;
}

// ---------------------------------------------------------------------------------------------
// Maps and clamps

float MapLinear(float x, float x0, float x1, float y0, float y1)
{
    return y0 + (x - x0) / (x1 - x0) * (y1 - y0);
}

// x0 must lie below x1, but y0 may be above y1 for a falling map: x = 5 over 0..10 mapped to
// 100..0 gives 50. Beyond the ends y0 or y1 is returned itself, free of rounding.
float MapLinearClamped(float x, float x0, float x1, float y0, float y1)
{
    if (x > x1)
        return y1;
    if (x < x0)
        return y0;
    return MapLinear(x, x0, x1, y0, y1);
}

float MapLinearClampedExpo(float expo, float x, float x0, float x1, float y0, float y1)
{
    float t;
    if (x > x1)
        t = 1.0f;
    else if (x < x0)
        t = 0.0f;
    else
        t = (x - x0) / (x1 - x0);
    // The curve bends the 0..1 position within the x range, so both end values stay fixed for
    // exponents that ApplyExpo turns into a positive power.
    return y0 + ApplyExpo(t, expo) * (y1 - y0);
}

// Only the end points are integers; the result is not rounded, so halfway between 0 and 3 is 1.5.
float MapRangeClampInt(float x, float x0, float x1, int y0, int y1)
{
    return MapLinearClamped(x, x0, x1, (float)y0, (float)y1);
}

float MapRangeClampIntIn(int x, int x0, int x1, int y0, int y1)
{
    return MapLinearClamped((float)x, (float)x0, (float)x1, (float)y0, (float)y1);
}

float ApplyExpo(float x, float expo)
{
    // A positive expo raises small inputs and a negative one lowers them: expo 0.5 gives p = 0.5
    // and turns 0.25 into 0.5, while expo -0.5 gives p = 2 and turns 0.5 into 0.25. p is positive
    // and finite only for expo strictly between -1 and 1.
    const float p = expo >= 0.0f ? 1.0f - expo : 1.0f / (1.0f + expo);
    if (x > 0.0f)
        return std::pow(x, p);
    // pow with a fractional exponent returns NaN for a negative base, so the magnitude is raised
    // and the sign put back afterwards.
    return -std::pow(-x, p);
}

// A NaN fails both comparisons, so it stays in place and the result is false.
bool ClampInPlace(float* v, float min, float max)
{
    if (*v < min)
    {
        *v = min;
        return true;
    }
    if (*v > max)
    {
        *v = max;
        return true;
    }
    return false;
}

bool ClampIntInPlace(int* v, int min, int max)
{
    if (*v < min)
    {
        *v = min;
        return true;
    }
    if (*v > max)
    {
        *v = max;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Tables

static float Segment(float x, float xa, float ya, float xb, float yb)
{
    return ya + (x - xa) / (xb - xa) * (yb - ya);
}

float InterpolatePiecewise4(float x, float x0, float x1, float x2, float x3,
                            float y0, float y1, float y2, float y3)
{
    if (x <= x0)
        return y0;
    if (x >= x3)
        return y3;
    if (x <= x1)
        return Segment(x, x0, y0, x1, y1);
    if (x <= x2)
        return Segment(x, x1, y1, x2, y2);
    return Segment(x, x2, y2, x3, y3);
}

// With no end tests, an x below x0 or above x2 continues the slope of the nearer segment, unlike
// the other table functions here.
float InterpolateThreePoints(float x, float x0, float x1, float x2, float y0, float y1, float y2)
{
    if (x1 > x)
        return Segment(x, x0, y0, x1, y1);
    return Segment(x, x1, y1, x2, y2);
}

float InterpolatePairs(float x, const float* xy, int n)
{
    if (n <= 0)
        return 0.0f;
    if (x <= xy[0])
        return xy[1];
    // The first pair whose x is not below the argument closes the segment. Two pairs with the same
    // x therefore form a step without a division by 0: the argument is caught by the earlier
    // segment or passes both. For (0, 1), (10, 3) an x of 5 gives 2.
    for (int k = 1; k < n; k++)
        if (x <= xy[2 * k])
            return Segment(x, xy[2 * k - 2], xy[2 * k - 1], xy[2 * k], xy[2 * k + 1]);
    return xy[2 * n - 1];
}

float InterpolateTable7(float x, float x0, float y0, float x1, float y1, float x2, float y2,
                        float x3, float y3, float x4, float y4, float x5, float y5,
                        float x6, float y6)
{
    const float xy[14] = {x0, y0, x1, y1, x2, y2, x3, y3, x4, y4, x5, y5, x6, y6};
    if (x <= x0)
        return y0;
    if (x <= x1)
        return Segment(x, x0, y0, x1, y1);
    // The first two pairs are used without a marker test, so they must be real points; the marker
    // can end the table from the third pair on.
    for (int k = 2; k < 7; k++)
    {
        // The marker is tested before the segment is used, otherwise the value would slope towards
        // the filler pair's y. With (0, 1), (10, 3) and then the marker, x = 15 returns 3.
        if (xy[2 * k] >= TABLE7_END_MARKER)
            return xy[2 * k - 1];
        if (x <= xy[2 * k])
            return Segment(x, xy[2 * k - 2], xy[2 * k - 1], xy[2 * k], xy[2 * k + 1]);
    }
    return y6;
}

float InterpolateTable9(float x, float x0, float y0, float x1, float y1, float x2, float y2,
                        float x3, float y3, float x4, float y4, float x5, float y5,
                        float x6, float y6, float x7, float y7, float x8, float y8)
{
    const float xy[18] = {x0, y0, x1, y1, x2, y2, x3, y3, x4, y4, x5, y5, x6, y6, x7, y7, x8, y8};
    // The count must match the number of pairs in the array. InterpolatePairs knows no end marker,
    // so all nine points, as well as those of the larger tables below, have to be real ones.
    return InterpolatePairs(x, xy, 9);
}

float InterpolateTable12(float x, float x0, float y0, float x1, float y1, float x2, float y2,
                         float x3, float y3, float x4, float y4, float x5, float y5,
                         float x6, float y6, float x7, float y7, float x8, float y8,
                         float x9, float y9, float x10, float y10, float x11, float y11)
{
    const float xy[24] = {x0, y0, x1, y1, x2, y2, x3, y3, x4, y4, x5, y5,
                          x6, y6, x7, y7, x8, y8, x9, y9, x10, y10, x11, y11};
    return InterpolatePairs(x, xy, 12);
}

float InterpolateTable13(float x, float x0, float y0, float x1, float y1, float x2, float y2,
                         float x3, float y3, float x4, float y4, float x5, float y5,
                         float x6, float y6, float x7, float y7, float x8, float y8,
                         float x9, float y9, float x10, float y10, float x11, float y11,
                         float x12, float y12)
{
    const float xy[26] = {x0, y0, x1, y1, x2, y2, x3, y3, x4, y4, x5, y5, x6, y6,
                          x7, y7, x8, y8, x9, y9, x10, y10, x11, y11, x12, y12};
    return InterpolatePairs(x, xy, 13);
}

// ---------------------------------------------------------------------------------------------
// Counters and edges

bool CountWrap(int* counter, int n)
{
    *counter += 1;
    // Testing with >= also brings back a counter that already stands above n, for instance after n
    // was reduced.
    if (*counter >= n)
    {
        *counter = 0;
        return true;
    }
    return false;
}

// The counter must start at 0 for the first call to report true, and reload must be at least 1.
// With reload 3 the results run true, false, false, true while the counter goes 2, 1, 0, 2.
bool CountdownTick(int* counter, int reload)
{
    if (*counter != 0)
    {
        *counter -= 1;
        return false;
    }
    *counter = reload - 1;
    return true;
}

const char* BoolEdgeName(unsigned kind)
{
    // In the enum values bit 0 is the level after the step and 16 is added when it changed, so 17
    // is a change to high.
    switch (kind)
    {
    case BOOL_STAYS_LO: return "BOOL_STAYS_LO";
    case BOOL_STAYS_HI: return "BOOL_STAYS_HI";
    case BOOL_FALLING: return "BOOL_FALLING";
    case BOOL_RISING: return "BOOL_RISING";
    default: return "???";
    }
}

const char* BoolEdgeShortName(unsigned kind)
{
    switch (kind)
    {
    case BOOL_STAYS_LO: return "LO";
    case BOOL_STAYS_HI: return "HI";
    case BOOL_FALLING: return "FA";
    case BOOL_RISING: return "RI";
    default: return "???";
    }
}

// ---------------------------------------------------------------------------------------------
// Latitude and longitude

// The C library's number reading depends on the locale; these texts always use '.'.
static double ReadNumberC(const char* s)
{
    // Parse sign, digits, '.', digits and an optional exponent by hand.
    double sign = 1.0;
    if (*s == '+' || *s == '-')
    {
        if (*s == '-')
            sign = -1.0;
        s++;
    }
    double v = 0.0;
    // Reading stops at the first character that does not fit and reports no error.
    // ParseLatLonChecked relies on this: each token is ended by its blank, and a token without
    // digits reads as 0.
    while (*s >= '0' && *s <= '9')
        v = v * 10.0 + (*s++ - '0');
    if (*s == '.')
    {
        s++;
        double scale = 0.1;
        while (*s >= '0' && *s <= '9')
        {
            v += (*s++ - '0') * scale;
            scale *= 0.1;
        }
    }
    // The exponent is accepted only when a digit follows, so a stray "e" simply ends the number.
    if ((*s == 'e' || *s == 'E') && ((s[1] >= '0' && s[1] <= '9') ||
                                     ((s[1] == '-' || s[1] == '+') && s[2] >= '0' && s[2] <= '9')))
    {
        s++;
        int esign = 1;
        if (*s == '-' || *s == '+')
            esign = *s++ == '-' ? -1 : 1;
        int e = 0;
        // Stopping at 400 keeps e from overflowing, since it can reach 3999 at most. That is
        // already enough for pow to return infinity or 0.
        while (*s >= '0' && *s <= '9' && e < 400)
            e = e * 10 + (*s++ - '0');
        v *= std::pow(10.0, esign * e);
    }
    return sign * v;
}

bool ParseLatLonChecked(const char* text, double* pDegrees)
{
    *pDegrees = 0.0;
    if (!text)
        return false;
    char buf[100];
    // strncpy writes no terminator when the text fills the limit, so the last byte is set by hand;
    // longer texts are cut to 99 characters.
    std::strncpy(buf, text, 99);
    buf[99] = 0;
    for (char* p = buf; *p; p++)
        if (*p == ',')
            *p = '.';
    const char* p = buf;
    while (*p == ' ')
        p++;
    if (!*p)
        return false;
    const char* tokens[4] = {p, nullptr, nullptr, nullptr};
    int runs = 0;
    // Each run of blanks starts the next token, and three runs are needed for the letter, degrees,
    // minutes and seconds. The loop ends at the third run, so whatever follows the seconds number
    // is ignored.
    while (*p && runs < 3)
    {
        if (*p == ' ')
        {
            while (*p == ' ')
                p++;
            runs++;
            tokens[runs] = p;
        }
        else
            p++;
    }
    if (runs < 3)
        return false;
    double sign;
    switch (tokens[0][0])
    {
    case 'N': case 'n': case 'E': case 'e': sign = 1.0; break;
    case 'S': case 's': case 'W': case 'w': sign = -1.0; break;
    default: return false;
    }
    const double deg = ReadNumberC(tokens[1]);
    const double min = ReadNumberC(tokens[2]);
    const double sec = ReadNumberC(tokens[3]);
    const double degrees = sign * (deg + min / 60.0 + sec / 3600.0);
    // "N 1e400 0 0" reads as infinity: no place on the globe, and no number for the integer
    // fields of the degree texts either.
    if (!std::isfinite(degrees) || std::fabs(degrees) > 360.0)
        return false;
    *pDegrees = degrees;
    return true;
}

double ParseLatLon(const char* text)
{
    // The result flag can be dropped because ParseLatLonChecked stores 0 before any test that may
    // fail, so degrees is always set.
    double degrees;
    ParseLatLonChecked(text, &degrees);
    return degrees;
}

void SplitDegMinSec(double degrees, int* sign, int* deg, int* min, float* sec)
{
    *sign = degrees > 0.0 ? 1 : -1;
    double a = std::fabs(degrees);
    if (!(a < 2.0e9))  // keeps the integer conversions defined; the formatter rejects it anyway
        a = 2.0e9;
    // Each unit is cut off and the remainder passed on: 47.504305 gives 47, then 0.504305 * 60 =
    // 30.26 gives 30, and the remaining 0.004305 degrees give about 15.5 seconds.
    const double d = std::trunc(a);
    const double m = std::trunc((a - d) * 60.0);
    *deg = (int)d;
    *min = (int)m;
    float s = (float)((a - d - m / 60.0) * 3600.0);
    // The conversion to float can round a value just under 60 up to 60, which FormatDegMinSec
    // would reject as out of range and show as "?".
    if (s >= 60.0f)
        s = 59.999992f;
    *sec = s;
}

void FormatDegMinSec(char* out, double degrees, const char* letters, char degMark, char minMark,
                     char secMark, bool space)
{
    int sign, deg, min;
    float sec;
    SplitDegMinSec(degrees, &sign, &deg, &min, &sec);
    const char letter = sign < 0 ? letters[1] : letters[0];
    if (deg >= 0 && deg <= 359 && min >= 0 && min <= 59 && sec >= 0.0f && sec < 60.0f)
    {
        // At most 15 characters within these ranges; the wider buffer only keeps the compiler's
        // length analysis quiet.
        char text[48];
        std::snprintf(text, sizeof(text), "%c%s%2.2d%c%2.2d%c%05.2f%c", letter, space ? " " : "", deg,
                      degMark, min, minMark, (double)sec, secMark);
        // A shorter text brings its own terminator along in the 15 bytes; a text of full length
        // gets it from the next line. The caller's buffer is therefore written to its 16th byte in
        // either case.
        std::memcpy(out, text, 15);
        out[15] = 0;
    }
    else
        std::snprintf(out, 16, "?");
}

void FormatLatitude(char* out, double degrees, char degMark, char minMark, char secMark, bool space)
{
    FormatDegMinSec(out, degrees, "NS", degMark, minMark, secMark, space);
}

void FormatLongitude(char* out, double degrees, char degMark, char minMark, char secMark, bool space)
{
    FormatDegMinSec(out, degrees, "EW", degMark, minMark, secMark, space);
}

// Each result is the angle that one metre spans at the given radius. For longitude the radius
// shrinks with the cosine of the latitude, so a metre at 60 degrees spans twice as many degrees as
// at the equator. atan2 keeps the result finite near the poles.
void DegreesPerMeter(double latitudeDeg, double* latDegPerMeter, double* lonDegPerMeter)
{
    const double R = 6367449.0;
    *latDegPerMeter = std::atan2(1.0, R) * 57.29577951308232;
    *lonDegPerMeter = std::atan2(1.0, std::cos(latitudeDeg * 0.017453292519943295) * R) * 57.29577951308232;
}

// ---------------------------------------------------------------------------------------------
// Colours

// Low byte of trunc(v); values outside the int range (or NaN) give 0 instead of undefined behaviour.
static uint8_t LowByte(float v)
{
    // The negated range test also catches NaN. Inside the range the value wraps instead of
    // saturating: 300 gives 44 and -1 gives 255, so callers must keep channels within 0..255.
    if (!(v > -2.0e9f && v < 2.0e9f))
        return 0;
    return (uint8_t)((int)v & 0xff);
}

// Channels computed in float and truncated, kept to their low byte as Set does.
TColorRGBA8 ColorHSLToRGBA(float hueDeg, float saturation, float lightness, float alpha)
{
    // c is the spread between the strongest and weakest channel, x the middle channel and m the
    // offset added to all three. Hue 90, saturation 1, lightness 0.5 gives c = 1, x = 0.5, m = 0
    // and thus the bytes 127, 255, 0.
    const float c = (1.0f - std::fabs(2.0f * lightness - 1.0f)) * saturation;
    const float x = c * (1.0f - std::fabs(std::fmod(hueDeg / 60.0f, 2.0f) - 1.0f));
    const float m = lightness - c / 2.0f;
    float r, g, b;
    if (hueDeg < 60.0f) { r = c; g = x; b = 0; }
    else if (hueDeg < 120.0f) { r = x; g = c; b = 0; }
    else if (hueDeg < 180.0f) { r = 0; g = c; b = x; }
    else if (hueDeg < 240.0f) { r = 0; g = x; b = c; }
    else if (hueDeg < 300.0f) { r = x; g = 0; b = c; }
    else { r = c; g = 0; b = x; }
    TColorRGBA8 out;
    out.r = LowByte((m + r) * 255.0f);
    out.g = LowByte((m + g) * 255.0f);
    out.b = LowByte((m + b) * 255.0f);
    out.a = LowByte(alpha * 255.0f);
    return out;
}

void ColorRGBToHSL(const TColorRGBA8& color, float* pHueDeg, float* pSaturation, float* pLightness)
{
    const float r = color.r / 255.0f, g = color.g / 255.0f, b = color.b / 255.0f;
    const float mx = std::fmax(r, std::fmax(g, b));
    const float mn = std::fmin(r, std::fmin(g, b));
    const float l = (mx + mn) / 2.0f;
    const float delta = mx - mn;
    float h = 0.0f, s = 0.0f;
    // Black, white and greys skip this block; for black and white the saturation formula would
    // divide 0 by 0.
    if (delta != 0.0f)
    {
        s = delta / (1.0f - std::fabs(2.0f * l - 1.0f));
        // Rounding in the quotient can exceed 1 slightly for strong colours.
        if (s > 1.0f)
            s = 1.0f;
        // The strongest channel picks the third of the colour circle, and the other two shift the
        // hue within it. Red 255, green 0, blue 128 gives about -30, which becomes 330.
        if (color.g <= color.r && color.r >= color.b)
        {
            h = (g - b) / delta * 60.0f;
            if (h < 0.0f)
                h += 360.0f;
        }
        else if (color.g >= color.b)
            h = ((b - r) / delta + 2.0f) * 60.0f;
        else
            h = ((r - g) / delta + 4.0f) * 60.0f;
    }
    *pHueDeg = h;
    *pSaturation = s;
    *pLightness = l;
}

void TColorRGBA8::SetHSL(float hueDeg, float saturation, float lightness, float alpha)
{
    *this = ColorHSLToRGBA(hueDeg, saturation, lightness, alpha);
}

static float Clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

void TColorRGBA8::RotateHue(float degrees)
{
    float h, s, l;
    ColorRGBToHSL(*this, &h, &s, &l);
    // The hue must be brought back into range here because ColorHSLToRGBA does not wrap it. 350 +
    // 30 becomes 20, and 10 - 30 leaves -20, corrected to 340 below.
    h = std::fmod(h + degrees, 360.0f);
    if (h < 0.0f)
        h += 360.0f;
    if (h >= 360.0f)   // a tiny negative remainder rounds up to 360 when added
        h = 0.0f;
    SetHSL(h, s, l, 1.0f);
}

// A grey has hue 0, so raising its saturation tints it red.
void TColorRGBA8::AddSaturation(float delta)
{
    float h, s, l;
    ColorRGBToHSL(*this, &h, &s, &l);
    SetHSL(h, Clamp01(s + delta), l, 1.0f);
}

void TColorRGBA8::AddLightness(float delta)
{
    float h, s, l;
    ColorRGBToHSL(*this, &h, &s, &l);
    SetHSL(h, s, Clamp01(l + delta), 1.0f);
}

void TColorRGBA8::SetAlpha(float t)
{
    a = LowByte(t * 255.0f);
}

void TColorRGBA8::Set(float fr, float fg, float fb, float fa)
{
    r = LowByte(fr * 255.0f);
    g = LowByte(fg * 255.0f);
    b = LowByte(fb * 255.0f);
    a = LowByte(fa * 255.0f);
    // For example, fa = 0.003 gives 0.765, which truncates to 0 and is raised to 1; an fa of
    // exactly 0 stays fully transparent.
    if (a == 0 && fa != 0.0f)
        a = 1;
}

void TColorRGBA8::SetFromHex(const char* text)
{
    const size_t n = text ? std::strlen(text) : 0;
    // A null text counts as length 0 and ends here too. From six characters on, the three colour
    // pairs can be read without passing the end.
    if (n <= 5)
        return;
    auto byteAt = [text](int i) { return (uint8_t)(HexDigitValue(text[i]) * 16 + HexDigitValue(text[i + 1])); };
    r = byteAt(0);
    g = byteAt(2);
    b = byteAt(4);
    // Only a length of exactly 8 supplies alpha; other accepted lengths give 255 and their extra
    // characters are ignored.
    a = n == 8 ? byteAt(6) : 255;
}

void TColorRGBA8::Scale(float factor)
{
    uint8_t* ch[3] = {&r, &g, &b};
    // Above 1 the factor closes part of the gap to 255: with 1.5 a channel of 100 becomes 100 +
    // 0.5 * 155 = 177. The factor should stay within 0..2, since beyond that LowByte wraps.
    for (uint8_t* c : ch)
        *c = factor < 1.0f ? LowByte(*c * factor) : LowByte(*c + (factor - 1.0f) * (255 - *c));
}

const char* TColorRGBA8::ToHex() const
{
    // Six digits and the terminator. Because the buffer is shared by all colours, two results
    // cannot be used in the same expression; copy the first one.
    static char s_Hex[7];
    std::snprintf(s_Hex, sizeof(s_Hex), "%02X%02X%02X", r, g, b);
    return s_Hex;
}

void ColorInitOpaqueBlack(TColorRGBA8* c)
{
    c->SetBytes(0, 0, 0, 255);
}

void LerpColorRGBA(TColorRGBA8* out, float t, const TColorRGBA8& c0, const TColorRGBA8& c1)
{
    // t should stay within 0..1, because a channel pushed beyond 0..255 wraps in LowByte. Halfway
    // from 0 to 255 gives 127, as fractions are cut off.
    const float s = 1.0f - t;
    out->r = LowByte(c0.r * s + t * c1.r);
    out->g = LowByte(c0.g * s + t * c1.g);
    out->b = LowByte(c0.b * s + t * c1.b);
    out->a = LowByte(c0.a * s + t * c1.a);
}

// ---------------------------------------------------------------------------------------------
// Random integers

int RandomInt(int a, int b)
{
    // The multiplication comes before the division, since dividing first would give 0 for nearly
    // all draws. The product has to fit an int, which limits b - a to 65538. For 0..10 a draw of
    // 16384 gives 163840 / 32767 = 5.
    return a + RandomValue() * (b - a) / RANDOM_MAX;
}
