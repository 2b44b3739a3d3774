// Vectors, angle wraps, maps, argument tables, counters, lat/lon texts, colours, RandomInt.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/MathUtil.h"
#include "core/Random.h"

// The length before scaling is the return value, 5 for (3, 4, 0). A zero vector returns 0 and
// keeps its components, where a plain division would give 0/0, which is NaN.
TEST(MathUtilVector, NormalizeReturnsLengthAndKeepsZeroVector)
{
    TVec3 v{3, 4, 0};
    EXPECT_FLOAT_EQ(Vec3Normalize(&v), 5.0f);
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.y, 0.8f);
    TVec3 z{0, 0, 0};
    EXPECT_EQ(Vec3Normalize(&z), 0.0f);
    EXPECT_EQ(z.x, 0.0f);
    EXPECT_FALSE(std::isnan(z.y));
}

// A zero vector has no direction, so the angle is defined as 0 instead of NaN. Lengths do not
// matter: (2,0,0) and (0,5,0) still give a quarter turn.
TEST(MathUtilVector, AnglesOfZeroVectorsAreZero)
{
    EXPECT_EQ(AngleBetweenVectors({0, 0, 0}, {1, 0, 0}), 0.0f);
    EXPECT_EQ(AngleBetweenVectors({1, 0, 0}, {0, 0, 0}), 0.0f);
    EXPECT_NEAR(AngleBetweenVectors({2, 0, 0}, {0, 5, 0}), HALF_PI_F, 1e-6f);
    EXPECT_NEAR(AngleToDirection({1, 0, 0}, {-3, 0, 0}), PI_F, 1e-6f);
    // The horizontal part of (3, 4, 5) has length 5, equal to its height, hence 45 degrees.
    EXPECT_NEAR(Vec3ElevationAngle({3, 4, 5}), PI_F / 4, 1e-6f);
}

// Only NaN makes a vector invalid; infinity passes. Vec3MaxAbs is stricter and answers
// FLOAT_MAX_VALUE for both, so its result can be compared like an ordinary number.
TEST(MathUtilVector, ValidityAndMaxAbs)
{
    EXPECT_TRUE(Vec3IsValid({INFINITY, 0, 0}));
    EXPECT_FALSE(Vec3IsValid({0, NAN, 0}));
    EXPECT_EQ(Vec3MaxAbs({1, -7, 3}), 7.0f);
    EXPECT_EQ(Vec3MaxAbs({1, INFINITY, 3}), FLOAT_MAX_VALUE);
    EXPECT_EQ(Vec3MaxAbs({NAN, 0, 3}), FLOAT_MAX_VALUE);
}

TEST(MathUtilVector, ClampLengthRange)
{
    TVec3 v{0, 10, 0};
    Vec3ClampLengthRange(&v, 1, 2);
    EXPECT_FLOAT_EQ(v.y, 2.0f);
    v = {0, 0, 0.5f};
    Vec3ClampLengthRange(&v, 1, 2);
    EXPECT_FLOAT_EQ(v.z, 1.0f);
    // There is no direction to stretch, so the result is the minimum length along +x. The 2D
    // version follows the same rule.
    v = {0, 0, 0};
    Vec3ClampLengthRange(&v, 1, 2);
    EXPECT_EQ(v.x, 1.0f);
    TVec2 w{0, 0};
    Vec2ClampLengthRange(&w, 1, 2);
    EXPECT_EQ(w.x, 1.0f);
    EXPECT_EQ(w.y, 0.0f);
    // Length 5 is cut to 2, so x becomes 3 * 2 / 5 = 1.2.
    w = {3, 4};
    Vec2ClampLengthRange(&w, 1, 2);
    EXPECT_FLOAT_EQ(w.x, 1.2f);
}

// The curve acts on the length and not on each axis: 0.5 becomes 0.5^0.5, about 0.707, while the
// ratio y/x stays 4/3.
TEST(MathUtilVector, ExpoBendsStickAlongItsDirection)
{
    TVec2 v{0.3f, 0.4f};  // length 0.5
    Vec2ApplyExpo(&v, 0.5f);
    EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y), std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(v.y / v.x, 4.0f / 3.0f, 1e-5f);
    // Length 5 is limited to 1 before the curve, which leaves 1 unchanged, so x is 3/5.
    TVec2 big{3, 4};
    Vec2ApplyExpo(&big, 0.5f);
    EXPECT_NEAR(big.x, 0.6f, 1e-6f);
    // Below a small length the vector is left alone; the curve would have raised 0.0005 to about
    // 0.022.
    TVec2 small{0.0005f, 0};
    Vec2ApplyExpo(&small, 0.5f);
    EXPECT_EQ(small.x, 0.0005f);
}

TEST(MathUtilVector, RandomUnitHasLengthOne)
{
    // A fixed seed makes the 50 vectors the same on each run.
    RandomSeed(5);
    for (int i = 0; i < 50; i++)
    {
        TVec2 v;
        Vec2RandomUnit(&v);
        EXPECT_NEAR(v.x * v.x + v.y * v.y, 1.0f, 1e-5f);
    }
}

TEST(MathUtilVector, SegmentCrossHeight)
{
    TVec3 out;
    EXPECT_FALSE(SegmentCrossHeight({0, 0, 2}, {0, 0, 2}, 2, &out));  // both count as above
    EXPECT_FALSE(SegmentCrossHeight({0, 0, 3}, {0, 0, 5}, 2, &out));
    // Height falls from 4 to 0, so height 1 is reached at (4 - 1) / 4 = 0.75 of the way: x = 7.5,
    // y = 15. The output height equals the asked one exactly.
    ASSERT_TRUE(SegmentCrossHeight({0, 0, 4}, {10, 20, 0}, 1, &out));
    EXPECT_FLOAT_EQ(out.x, 7.5f);
    EXPECT_FLOAT_EQ(out.y, 15.0f);
    EXPECT_EQ(out.z, 1.0f);
}

// The second segment is given as a start and a vector, not as two end points: {1, -1} with {0, 2}
// runs up to (1, 1). t is the fraction along the first segment, here 1/4.
TEST(MathUtilVector, SegmentIntersect2D)
{
    float t = -1;
    EXPECT_TRUE(SegmentIntersect2D({0, 0}, {4, 0}, {1, -1}, {0, 2}, &t));
    EXPECT_FLOAT_EQ(t, 0.25f);
    // The same crossing with the second segment reversed (D of the other sign).
    EXPECT_TRUE(SegmentIntersect2D({0, 0}, {4, 0}, {1, 1}, {0, -2}, &t));
    EXPECT_FLOAT_EQ(t, 0.25f);
    // The lines would meet at t = 5/4, past the end of the first segment.
    EXPECT_FALSE(SegmentIntersect2D({0, 0}, {4, 0}, {5, -1}, {0, 2}, &t));  // beyond the end
    EXPECT_FALSE(SegmentIntersect2D({0, 0}, {4, 0}, {0, 1}, {4, 0}, &t));   // parallel
}

// The point moves along the line to the centre and is not clamped per axis. The box is given by
// full width and height, so 2 x 2 has edges at -1 and 1: (2, 0.5) is halved to (1, 0.25), and
// (0.5, 4) is quartered to (0.125, 1).
TEST(MathUtilVector, ClampPointToBoxEdge)
{
    struct Case { float x, y, ex, ey; bool moved; };
    const Case cases[] = {
        {2, 0.5f, 1, 0.25f, true},     // onto the vertical edge
        {0.5f, 0.5f, 0.5f, 0.5f, false},
        {1, 1, 1, 1, false},           // a corner is inside
        {0.5f, 4, 0.125f, 1, true},    // onto the horizontal edge
        {-1, -3, -1.0f / 3, -1, true},
        {0, -2, 0, -1, true},
    };
    for (const Case& c : cases)
    {
        float x = c.x, y = c.y;
        EXPECT_EQ(ClampPointToBoxEdge(&x, &y, 2, 2), c.moved) << c.x << "," << c.y;
        EXPECT_NEAR(x, c.ex, 1e-5f);
        EXPECT_NEAR(y, c.ey, 1e-5f);
    }
    // A box squeezed to nothing gives its centre, never a number that is not one.
    const float boxes[][2] = {{0, 0}, {0, 2}, {-3, -3}};
    // No extent at all, one flat side, and negative sizes; each would otherwise risk a division by
    // zero or a flipped sign.
    for (const auto& b : boxes)
    {
        float x = 3, y = 0;
        EXPECT_TRUE(ClampPointToBoxEdge(&x, &y, b[0], b[1])) << b[0] << "x" << b[1];
        EXPECT_EQ(x, 0.0f);
        EXPECT_EQ(y, 0.0f);
    }
}

// The value is changed in place and also returned; the range is 0 up to but not including the
// period.
TEST(MathUtilAngles, WrapToPeriodBoundaries)
{
    float v = TWO_PI_F;
    EXPECT_EQ(WrapToPeriod(v, TWO_PI_F), 0.0f);
    v = -1e-9f;  // v + P rounds to P
    WrapToPeriod(v, TWO_PI_F);
    // The period itself is outside the range, so a sum that rounds up to it is replaced by a value
    // just below.
    EXPECT_EQ(v, TWO_PI_F - 1e-6f);
    // The largest float under the period must pass through unchanged, without that small step
    // down.
    const float below = std::nextafter(TWO_PI_F, 0.0f);
    v = below;
    EXPECT_EQ(WrapToPeriod(v, TWO_PI_F), below);
    v = 25.0f;
    EXPECT_NEAR(WrapToPeriod(v, 10.0f), 5.0f, 1e-6f);
    // Three periods are added here: -25 + 30 = 5.
    v = -25.0f;
    EXPECT_NEAR(WrapToPeriod(v, 10.0f), 5.0f, 1e-6f);
    v = 15.0f;
    EXPECT_NEAR(WrapToPeriod(v, 10.0f), 5.0f, 1e-6f);
}

// The signed wraps include the lower end and exclude the upper one, so both pi and -pi give -pi
// and a direction has a single value.
TEST(MathUtilAngles, WrapRanges)
{
    float a = PI_F;
    EXPECT_EQ(WrapAnglePi(a), -PI_F);
    a = -PI_F;
    EXPECT_EQ(WrapAnglePi(a), -PI_F);
    a = -0.5f;
    EXPECT_NEAR(WrapAngle2Pi(a), TWO_PI_F - 0.5f, 1e-6f);

    struct Case { float in, out180, out360; };
    const Case cases[] = {{180, -180, 180}, {-90, -90, 270},
                          {0, 0, 0},        {359, -1, 359},   {-181, 179, 179},
                          {725, 5, 5}};
    // 540 deg in single-precision radians lies a hair below 3 pi, so it may land on either
    // side of the seam; it must still be the same direction and inside the range.
    const float w = WrapDeg180Value(540.0f);
    EXPECT_NEAR(std::fabs(w), 180.0f, 1e-3f);
    EXPECT_LT(w, 180.0f);
    for (const Case& c : cases)
    {
        EXPECT_NEAR(WrapDeg180Value(c.in), c.out180, 1e-3f) << c.in;
        EXPECT_NEAR(WrapDeg360Value(c.in), c.out360, 1e-3f) << c.in;
        float d = c.in;
        WrapDeg180(d);
        // The small slack allows for rounding in the conversion through radians; the upper bound
        // stays strict.
        EXPECT_GE(d, -180.001f);
        EXPECT_LT(d, 180.0f);
    }
}

// UnwrapNear adds whole turns until the angle lies closest to the reference: from -10 near 20,
// five turns give about 21.4, whereas four would give 15.1. ApproachAngle takes the shorter way
// round, 20 degrees and not 340 between 170 and -170.
TEST(MathUtilAngles, UnwrapAndApproach)
{
    float a = 7.0f;
    UnwrapNear(a, 0.0f);
    EXPECT_NEAR(a, 7.0f - TWO_PI_F, 1e-6f);
    a = -10.0f;
    UnwrapNear(a, 20.0f);
    EXPECT_NEAR(a, -10.0f + 5 * TWO_PI_F, 1e-4f);
    // Halfway from 170 deg towards -170 deg crosses the seam.
    EXPECT_NEAR(ApproachAngle(0.5f, 170 * DEG_TO_RAD, -170 * DEG_TO_RAD), -PI_F, 1e-5f);
    EXPECT_NEAR(ApproachAngle(0.25f, 0.0f, 1.0f), 0.25f, 1e-6f);
}

// Rounding can push a cosine slightly past 1, where acos would return NaN, so the input is limited
// first. A NaN input is treated as -1, giving pi. Zero counts as positive for the sign.
TEST(MathUtilAngles, ClampedInverseTrigAndSign)
{
    EXPECT_EQ(AcosClamped(1.0000001f), 0.0f);
    EXPECT_NEAR(AcosClamped(NAN), PI_F, 1e-6f);
    EXPECT_NEAR(AsinClamped(-2.0f), -HALF_PI_F, 1e-6f);
    EXPECT_EQ(SignOf(0.0f), 1.0f);
    EXPECT_EQ(SignOf(-0.1f), -1.0f);
    EXPECT_EQ(SignOf(NAN), -1.0f);
}

// The arguments are the value, the input range and the output range. The plain map continues past
// its ends, so 30 on 10..20 gives 200; the clamped one stops at them.
TEST(MathUtilMaps, LinearMapsAndClampOrder)
{
    EXPECT_FLOAT_EQ(MapLinear(15, 10, 20, 0, 100), 50.0f);
    EXPECT_FLOAT_EQ(MapLinear(30, 10, 20, 0, 100), 200.0f);
    EXPECT_EQ(MapLinearClamped(25, 10, 20, 0, 100), 100.0f);
    EXPECT_EQ(MapLinearClamped(5, 10, 20, 0, 100), 0.0f);
    // Reversed range: the upper bound is tested first.
    EXPECT_EQ(MapLinearClamped(5, 10, 0, 1, 2), 2.0f);
    EXPECT_FLOAT_EQ(MapRangeClampInt(0.5f, 0, 1, 0, 10), 5.0f);
    EXPECT_EQ(MapRangeClampIntIn(20, 0, 10, 0, 100), 100.0f);
    // The exponent setting comes before the value here: 0.25 bent by 0.5 is 0.5, which maps to 5
    // on 0..10.
    EXPECT_FLOAT_EQ(MapLinearClampedExpo(0.5f, 0.25f, 0, 1, 0, 10), 5.0f);
    EXPECT_EQ(MapLinearClampedExpo(0.5f, 3, 0, 1, 0, 10), 10.0f);
}

// The sign is kept and the size bent: 0.5 takes the square root, 0.25 to 0.5, and -0.5 squares,
// 0.5 to 0.25. Zero and one are fixed points, and zero must stay finite for negative settings too.
TEST(MathUtilMaps, ApplyExpo)
{
    struct Case { float x, expo, expect; };
    const Case cases[] = {{0.3f, 0, 0.3f},     {-0.3f, 0, -0.3f},     {0.25f, 0.5f, 0.5f},
                          {-0.25f, 0.5f, -0.5f}, {0.5f, -0.5f, 0.25f}, {0, 0.9f, 0},
                          {0, -0.9f, 0},       {1, 0.7f, 1}};
    for (const Case& c : cases)
        EXPECT_NEAR(ApplyExpo(c.x, c.expo), c.expect, 1e-6f) << c.x << " " << c.expo;
}

TEST(MathUtilMaps, ClampInPlaceReportsChange)
{
    float v = 5;
    EXPECT_TRUE(ClampInPlace(&v, 0, 3));
    EXPECT_EQ(v, 3.0f);
    // The value already sits on the upper bound, so nothing changes and the result is false.
    EXPECT_FALSE(ClampInPlace(&v, 0, 3));
    int i = -4;
    EXPECT_TRUE(ClampIntInPlace(&i, 0, 3));
    EXPECT_EQ(i, 0);
}

// All x values come first, then all y values. Past the last point the four-point table holds its
// last y, while the three-point one extends its last slope: at 5 it is 1 + 4 * 2 = 9.
TEST(MathUtilTables, PiecewiseAndThreePoints)
{
    // x0..x3 = 0, 1, 2, 4; y = 0, 10, 10, 0.
    EXPECT_EQ(InterpolatePiecewise4(-1, 0, 1, 2, 4, 0, 10, 10, 0), 0.0f);
    EXPECT_EQ(InterpolatePiecewise4(1, 0, 1, 2, 4, 0, 10, 10, 0), 10.0f);
    EXPECT_FLOAT_EQ(InterpolatePiecewise4(3, 0, 1, 2, 4, 0, 10, 10, 0), 5.0f);
    EXPECT_EQ(InterpolatePiecewise4(9, 0, 1, 2, 4, 0, 10, 10, 7), 7.0f);
    // Not clamped at either end.
    EXPECT_FLOAT_EQ(InterpolateThreePoints(-1, 0, 1, 3, 0, 1, 5), -1.0f);
    EXPECT_FLOAT_EQ(InterpolateThreePoints(5, 0, 1, 3, 0, 1, 5), 9.0f);
    EXPECT_FLOAT_EQ(InterpolateThreePoints(1, 0, 1, 3, 0, 1, 5), 1.0f);
}

TEST(MathUtilTables, Table7EndsAtMarker)
{
    // Only (0, 0) and (10, 1) are real points; the huge x values mark the rest as unused.
    // Arguments alternate x and y.
    auto t7 = [](float x) {
        return InterpolateTable7(x, 0, 0, 10, 1, 10000002, 0, 10000003, 0, 10000004, 0, 10000005, 0,
                                 10000006, 0);
    };
    EXPECT_FLOAT_EQ(t7(5), 0.5f);
    // The last real y is held; the value must not slide towards the 0 stored at the first marker.
    EXPECT_EQ(t7(20), 1.0f);
    EXPECT_EQ(t7(-3), 0.0f);
    // A full table: past the last point the last y.
    EXPECT_EQ(InterpolateTable7(100, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 9), 9.0f);
    // Halfway between (5, 5) and (6, 9).
    EXPECT_FLOAT_EQ(InterpolateTable7(5.5f, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 9), 7.0f);
}

TEST(MathUtilTables, LongerTablesHaveNoMarker)
{
    // 10000000 is an ordinary point for the 9-point table.
    const float r = InterpolateTable9(5000000, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 10000000, 1000);
    EXPECT_NEAR(r, 500.0f, 0.1f);
    EXPECT_FLOAT_EQ(InterpolateTable12(10.5f, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9,
                                       10, 10, 11, 20),
                    15.0f);
    EXPECT_EQ(InterpolateTable13(99, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10,
                                 11, 11, 12, -3),
              -3.0f);
    // The first y is 4 here, so holding it can be told apart from returning 0.
    EXPECT_EQ(InterpolateTable13(-5, 0, 4, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10,
                                 11, 11, 12, -3),
              4.0f);
}

// Both have a period of 3 but differ in phase. CountWrap is true on calls 3 and 6, when the count
// is full; CountdownTick starting from 0 is true on calls 1, 4 and 7.
TEST(MathUtilCounters, WrapAndCountdownSequences)
{
    int c = 0;
    std::string s;
    for (int i = 0; i < 6; i++)
        s += CountWrap(&c, 3) ? 'T' : 'f';
    EXPECT_EQ(s, "ffTffT");
    c = 0;
    s.clear();
    for (int i = 0; i < 7; i++)
        s += CountdownTick(&c, 3) ? 'T' : 'f';
    EXPECT_EQ(s, "TffTffT");
}

TEST(MathUtilCounters, BoolEdgeNames)
{
    EXPECT_STREQ(BoolEdgeName(BOOL_RISING), "BOOL_RISING");
    EXPECT_STREQ(BoolEdgeShortName(16), "FA");
    // A value that is no edge state still gives a printable name.
    EXPECT_STREQ(BoolEdgeName(2), "???");
    EXPECT_STREQ(BoolEdgeShortName(0), "LO");
}

// S and W are negative, either letter case and leading spaces are accepted, and a comma works as
// decimal point. Three numeric runs are required, so "N 47 30" gives 0, as does an unknown letter.
TEST(MathUtilLatLon, Parse)
{
    struct Case { const char* text; double expect; };
    const Case cases[] = {
        {"S 33 52 4", -(33 + 52 / 60.0 + 4 / 3600.0)},
        {"N 47 30", 0},
        {"X 1 2 3", 0},
        {"N 47,5 0 0", 47.5},
        {"  w 10 30 0", -10.5},
        {"E 1 2 3   ", 1 + 2 / 60.0 + 3 / 3600.0},
        {"N 1 2 ", 1 + 2 / 60.0},  // a trailing run is the third run: empty seconds read 0
        {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ParseLatLon(c.text), c.expect, 1e-9) << c.text;
    EXPECT_EQ(ParseLatLon(nullptr), 0.0);
}

TEST(MathUtilLatLon, FormatAndSplit)
{
    char out[16];
    FormatLatitude(out, 47.5, (char)127, '\'', '"', true);
    // The literal is split after \x7f because a hex escape takes in all hex digits that follow and
    // would swallow the 30.
    EXPECT_EQ(std::string(out), std::string("N 47\x7f") + "30'00.00\"");
    FormatLatitude(out, 0.0, ' ', ' ', ' ', false);
    // Exactly zero is written with S, not N.
    EXPECT_EQ(out[0], 'S');
    FormatLongitude(out, -8.25, ' ', ' ', ' ', false);
    EXPECT_STREQ(out, "W08 15 00.00 ");
    FormatLongitude(out, 360.0, ' ', ' ', ' ', false);
    // A longitude out of range becomes a lone question mark.
    EXPECT_STREQ(out, "?");
    int sign, d, m;
    float s;
    // 0.51 degrees are 30.6 minutes, and 0.6 minutes are 36 seconds. The sign is returned apart,
    // so the degrees stay positive.
    SplitDegMinSec(-10.51, &sign, &d, &m, &s);
    EXPECT_EQ(sign, -1);
    EXPECT_EQ(d, 10);
    EXPECT_EQ(m, 30);
    EXPECT_NEAR(s, 36.0f, 1e-3f);
    double lat, lon;
    DegreesPerMeter(60.0, &lat, &lon);
    EXPECT_NEAR(lat, 8.998e-6, 1e-8);
    // At 60 degrees a circle of latitude has half the equator's length, so a metre spans twice as
    // many degrees of longitude as of latitude.
    EXPECT_NEAR(lon, 2 * lat, 1e-8);
}

TEST(MathUtilColor, LerpAndAlpha)
{
    TColorRGBA8 black, white, out;
    ColorInitOpaqueBlack(&black);
    white.SetBytes(255, 255, 255, 255);
    LerpColorRGBA(&out, 0.5f, black, white);
    // 127.5 is cut off, not rounded.
    EXPECT_EQ(out.r, 127);
    EXPECT_EQ(out.a, 255);
    LerpColorRGBA(&out, 1.0f, black, white);
    EXPECT_EQ(out, white);
    out.SetAlpha(0.5f);
    EXPECT_EQ(out.a, 127);
    // 0.001 * 255 would be cut to 0, so a small alpha above zero is raised to 1.
    out.Set(1.0f, 0.5f, 0.0f, 0.001f);  // faint alpha stays visible
    EXPECT_EQ(out.r, 255);
    EXPECT_EQ(out.g, 127);
    EXPECT_EQ(out.a, 1);
}

// The upper end needs the largest raw value: on 0..10, 32767 gives 10, but 32766 * 10 / 32767 is
// about 9.9997 and is cut to 9.
TEST(MathUtilRandom, RandomIntReachesUpperEndOnlyForLargestValue)
{
    // Find seeds whose first value is 32767 and 32766.
    uint32_t seedMax = 0, seedBelow = 0;
    bool foundMax = false, foundBelow = false;
    // Tries seeds in order and stops once both raw values have turned up as a first draw, so no
    // seed has to be written into the test.
    for (uint32_t s = 0; s < (1u << 24) && !(foundMax && foundBelow); s++)
    {
        const int v = CRandom(s).Next();
        if (v == RANDOM_MAX && !foundMax)
            seedMax = s, foundMax = true;
        if (v == RANDOM_MAX - 1 && !foundBelow)
            seedBelow = s, foundBelow = true;
    }
    ASSERT_TRUE(foundMax && foundBelow);
    // Seeding again makes the next RandomInt use exactly the first draw found in the search.
    RandomSeed(seedMax);
    EXPECT_EQ(RandomInt(0, 10), 10);
    RandomSeed(seedBelow);
    EXPECT_EQ(RandomInt(0, 10), 9);
    RandomSeed(seedMax);
    EXPECT_EQ(RandomInt(-5, 5), 5);
}
