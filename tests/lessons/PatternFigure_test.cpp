// The pattern feature's figures: circle and helix, the reversed weave, polyline stages and
// smoothing, the figure eight's crossing, the band's edges, placing, revealing and fading.
#include "LessonFakes.h"

#include <cmath>

#include "lessons/LES_FeaturePattern.h"

namespace
{
// Checks figure geometry against positions worked out by hand. Each PatternTest case gives p a
// figure through SetPattern or SetFigureEight, which fill points, pointCount and closed, and then
// reads the local centres and band edges straight from points. The placing, revealing and fading
// cases also need Run, because world points, the revealed count and the fade only move on there,
// after the test clock has been advanced. The two tests before the fixture cover the line
// intersection and matrix helpers on their own.
float Dist2D(const TVec3& a, float x, float y) { return std::hypot(a.x - x, a.y - y); }
}  // namespace

TEST(IntersectLines2D, MeetsWhereBothLinesSayAndRefusesParallels)
{
    struct TCase
    {
        float p1x, p1y, d1x, d1y, p2x, p2y, d2x, d2y;
    };
    // In the first case a line from (0, 0) along +x meets a line from (5, -3) along +y at (5, 0),
    // so t1 is 5 and t2 is 3. The parameters count in lengths of the direction vector, which need
    // not be 1.
    const TCase cases[] = {
        {0, 0, 1, 0, 5, -3, 0, 1}, {1, 2, 3, 1, -4, 0, 1, 2}, {-2, 7, 0.5f, -1, 3, 3, -2, 0.25f}, {0, 0, 1, 1, 4, 0, -1, 1},
    };
    for (const TCase& c : cases)
    {
        float t1 = 0, t2 = 0;
        ASSERT_EQ(1, IntersectLines2D(c.p1x, c.p1y, c.d1x, c.d1y, c.p2x, c.p2y, c.d2x, c.d2y, &t1, &t2));
        // Both parameters are put back into their own lines and the two points compared, so no
        // expected t1 or t2 has to be listed and an error in either one shows.
        EXPECT_NEAR(c.p1x + t1 * c.d1x, c.p2x + t2 * c.d2x, 1e-4f);
        EXPECT_NEAR(c.p1y + t1 * c.d1y, c.p2y + t2 * c.d2y, 1e-4f);
    }
    float t1 = 0, t2 = 0;
    // The directions (1, 2) and (2, 4) have the cross product 1 * 4 - 2 * 2 = 0, so there is no
    // single meeting point and the result is 0.
    EXPECT_EQ(0, IntersectLines2D(0, 0, 1, 2, 5, 5, 2, 4, &t1, &t2));
}

TEST(Mat3TransposeTransformVec3, MultipliesTheStoredRowsByTheVector)
{
    CMatrix3 m;
    // An angle of 0.7 keeps sin well away from zero, so the matrix differs from its transpose and
    // a mix-up of rows and columns changes x and y. With no turn or a half turn it would go
    // unnoticed.
    m.SetRotationZ(0.7f);
    TVec3 out;
    const TVec3 v{1.0f, 2.0f, 3.0f};
    Mat3TransposeTransformVec3(&out, m.m, v);
    const TVec3 expect = m.TransformTransposed(v);
    EXPECT_NEAR(out.x, expect.x, 1e-6f);
    EXPECT_NEAR(out.y, expect.y, 1e-6f);
    EXPECT_NEAR(out.z, expect.z, 1e-6f);
}

class PatternTest : public LessonTest
{
protected:
    // GoogleTest builds a new fixture object for each test, so settings such as smoothingPasses or
    // a fade do not carry over from one test to the next.
    CLessonFeature_Pattern p;
};

TEST_F(PatternTest, ACircleRunsClockwiseFromTheOriginAndAHelixDescendsOpen)
{
    const float circle[2] = {10.0f, 0.0f};
    p.SetPattern(CLessonFeature_Pattern::TYPE_CIRCLE, 1, circle, 2);
    // With 48 points a step is 360 / 48 = 7.5 degrees, which makes point 12 the quarter turn
    // checked below.
    ASSERT_EQ(48, p.pointCount);
    EXPECT_TRUE(p.closed);
    EXPECT_NEAR(0.0f, Dist2D(p.points[0].centre, 0, 0), 1e-4f);
    // A quarter turn clockwise seen from above: from the bottom of the circle to its west side.
    EXPECT_NEAR(0.0f, Dist2D(p.points[12].centre, -10, 10), 1e-3f);
    for (const TPatternPoint& q : p.points)
    {
        EXPECT_NEAR(10.0f, Dist2D(q.centre, 0, 10), 1e-3f);
        // The band is 1.75 m wide, the left edge on the outside of a clockwise turn.
        EXPECT_NEAR(10.875f, Dist2D(q.left, 0, 10), 0.01f);
        // Half the width is 0.875, so the edges lie at 10 + 0.875 = 10.875 and 10 - 0.875 = 9.125
        // from the circle's centre at (0, 10).
        EXPECT_NEAR(9.125f, Dist2D(q.right, 0, 10), 0.01f);
    }
    // The sign of the radius picks the direction of the turn: the quarter point moves from (-10,
    // 10) to (10, 10).
    const float ccw[2] = {-10.0f, 0.0f};
    p.SetPattern(CLessonFeature_Pattern::TYPE_CIRCLE, 1, ccw, 2);
    EXPECT_NEAR(0.0f, Dist2D(p.points[12].centre, 10, 10), 1e-3f);

    const float helix[2] = {10.0f, 4.0f};
    // A second parameter other than zero is the descent over a full turn. Point i lies at -i * 4 /
    // 48, so point 47 is at about -3.92 and does not meet point 0 again.
    p.SetPattern(CLessonFeature_Pattern::TYPE_CIRCLE, 1, helix, 2);
    EXPECT_FALSE(p.closed);
    EXPECT_FLOAT_EQ(0.0f, p.points[0].centre.z);
    EXPECT_NEAR(-47.0f * 4.0f / 48.0f, p.points[47].centre.z, 1e-5f);
    // An open figure of 48 points has 47 segments, as none joins the last point to the first.
    EXPECT_EQ(47, p.SegmentCount());
}

TEST_F(PatternTest, AReversedWeaveIsMirroredAndRunsFromTheFarEnd)
{
    const float ahead[3] = {3.0f, 2.0f, 0.0f};
    p.SetPattern(CLessonFeature_Pattern::TYPE_WEAVE, 1, ahead, 3);
    ASSERT_EQ(69, p.pointCount);
    const std::vector<TPatternPoint> forward = p.points;
    EXPECT_FLOAT_EQ(0.0f, forward[0].centre.x);   // the weave starts on its axis
    EXPECT_NEAR(68.0f * 2.0f * PI_F / 16.0f, forward[68].centre.y, 1e-3f);
    const float back[3] = {3.0f, 2.0f, 1.0f};
    p.SetPattern(CLessonFeature_Pattern::TYPE_WEAVE, 1, back, 3);
    EXPECT_EQ(1, p.reversed);
    for (int i = 0; i < 69; ++i)
    {
        // Reversing negates x and turns the order of the points round but leaves y alone, so
        // forward point 0 is found at index 68.
        EXPECT_NEAR(-forward[i].centre.x, p.points[68 - i].centre.x, 1e-5f);
        EXPECT_NEAR(forward[i].centre.y, p.points[68 - i].centre.y, 1e-5f);
    }
    EXPECT_EQ(2, p.SetStage(1));
    EXPECT_EQ(14, p.SetStage(3));   // 8 per stage, two fewer reversed
}

TEST_F(PatternTest, APolylineRevealsUpToEachVertexAndSmoothsWithoutMovingOpenEnds)
{
    const float v[9] = {0, 0, 0, 10, 0, 0, 10, 5, 0};
    p.SetPattern(CLessonFeature_Pattern::TYPE_POLYLINE, 1, v, 9);
    ASSERT_EQ(16, p.pointCount);   // 10 + 5 spaced points and the last vertex
    EXPECT_FALSE(p.closed);
    // SetStage returns how many points the stage shows. Stage 1 ends at the corner, index 10,
    // which takes 11 points.
    EXPECT_EQ(11, p.SetStage(1));
    EXPECT_NEAR(0.0f, Dist2D(p.points[10].centre, 10, 0), 1e-5f);   // point 10 is the corner
    EXPECT_EQ(16, p.SetStage(2));
    // A stage beyond the last vertex gives 0 points; it is not clamped to the whole figure.
    EXPECT_EQ(0, p.SetStage(20));
    // The band's edges of a straight stretch along +x: left is +y.
    EXPECT_NEAR(0.5f, p.points[3].left.y, 1e-5f);
    EXPECT_NEAR(-0.5f, p.points[3].right.y, 1e-5f);

    // The passes have to be set before SetPattern, which applies them while building and puts the
    // field back to 0. They must be set again for each figure that is to be smoothed.
    p.smoothingPasses = 2;
    p.SetPattern(CLessonFeature_Pattern::TYPE_POLYLINE, 1, v, 9);
    EXPECT_EQ(0, p.smoothingPasses);
    EXPECT_NEAR(0.0f, Dist2D(p.points[0].centre, 0, 0), 1e-5f);
    EXPECT_NEAR(0.0f, Dist2D(p.points[15].centre, 10, 5), 1e-5f);
    // The corner's neighbours are (9, 0) and (10, 1), so smoothing pulls its x below 10.
    EXPECT_LT(p.points[10].centre.x, 9.9f);   // the corner is rounded

    // The last vertex repeats the first, and that is what makes the polyline closed.
    const float square[15] = {0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0, 0, 0, 0};
    p.smoothingPasses = 1;
    p.SetPattern(CLessonFeature_Pattern::TYPE_POLYLINE, 1, square, 15);
    EXPECT_TRUE(p.closed);
    // Point 0 now has neighbours on both sides of the seam, near (1, 0) and (0, 1), and is drawn
    // inwards. An open end would have stayed at x = 0.
    EXPECT_GT(p.points[0].centre.x, 0.1f);   // a closed figure smooths across its ends
}

TEST_F(PatternTest, AFigureEightCrossesOnTheYAxisWithTheMiddlePassLifted)
{
    p.SetFigureEight(1, 0, 10.0f, 6.0f, 1.5f);
    EXPECT_TRUE(p.closed);
    EXPECT_EQ(CLessonFeature_Pattern::TYPE_FIGURE_EIGHT, p.type);
    const int n = p.pointCount;
    // An assertion rather than an expectation, since the indices mid and mid + 3 used below rely
    // on there being enough points.
    ASSERT_GT(n, 100);
    const int mid = (n - 1) / 2;
    EXPECT_NEAR(0.0f, p.points[mid].centre.x, 1e-4f);   // the crossing leg lies on x = 0
    // A second point a little further on shows that the leg runs along the axis; a single one
    // could merely be crossing it.
    EXPECT_NEAR(0.0f, p.points[mid + 3].centre.x, 1e-4f);
    float top = 0.0f;
    for (const TPatternPoint& q : p.points)
    {
        top = MaxF(top, q.centre.z);
        EXPECT_LE(q.centre.z, 0.03f + 1e-6f);
    }
    // The loop bounds the lift from above and this line shows that it is reached, so a flat figure
    // fails as well.
    EXPECT_NEAR(0.03f, top, 0.001f);
    EXPECT_FLOAT_EQ(0.0f, p.points[0].centre.z);
    EXPECT_NEAR(0.0f, Dist2D(p.points[0].centre, 0, 0), 1e-5f);
    // Both loops pass through the circles' far sides: x = -11 and x = 11.
    float minX = 0, maxX = 0;
    for (const TPatternPoint& q : p.points)
    {
        minX = MinF(minX, q.centre.x);
        maxX = MaxF(maxX, q.centre.x);
    }
    EXPECT_NEAR(-11.0f, minX, 0.05f);
    EXPECT_NEAR(11.0f, maxX, 0.05f);
    EXPECT_EQ(7, p.SetStage(7));
}

TEST_F(PatternTest, PlacingTurnsScalesAndMovesTheWorldPointsAndTheRevealPacesItself)
{
    const float v[6] = {0, 0, 2, 4, 0, 2};
    p.SetPattern(CLessonFeature_Pattern::TYPE_POLYLINE, 1, v, 6);
    CMatrix3 half;
    half.SetRotationZ(PI_F);
    p.SetOrientation(half);
    p.SetPosition(TVec3{100.0f, 200.0f, 21.0f});
    // Current and target value are set together so that the scale is already at 0.5 in the next
    // Run.
    p.heightScale.CurrentValue = p.heightScale.TargetValue = 0.5f;
    p.Run();
    // Point 4 is (4, 0, 2) locally. The half turn makes it (-4, 0, 2), the height scale halves z
    // to 1, and adding the position gives (96, 200, 22).
    EXPECT_NEAR(96.0f, p.points[4].worldCentre.x, 1e-4f);
    EXPECT_NEAR(200.0f, p.points[4].worldCentre.y, 1e-4f);
    EXPECT_NEAR(22.0f, p.points[4].worldCentre.z, 1e-4f);

    p.SetStage(1);   // 5 points
    for (int frame = 0; frame < 3; ++frame)
    {
        time.Advance(0.021);
        p.Run();
    }
    EXPECT_EQ(3, p.revealedCount);
    for (int frame = 0; frame < 5; ++frame)
    {
        time.Advance(0.021);
        p.Run();
    }
    // Eight frames have passed by now, but the count stops at the 5 points of the stage.
    EXPECT_EQ(5, p.revealedCount);
}

TEST_F(PatternTest, FadingOutHidesAndFadingInShowsAtOnceFromZero)
{
    const float circle[2] = {5.0f, 0.0f};
    p.SetPattern(CLessonFeature_Pattern::TYPE_CIRCLE, 1, circle, 2);
    EXPECT_FALSE(p.IsHidden());
    p.SetHidden(true, 0.0f);
    EXPECT_TRUE(p.hidden);
    p.SetHidden(false, 2.0f);
    EXPECT_FALSE(p.hidden);
    // Showing clears the hidden flag at once, while the fade starts at 0 and climbs over the 2
    // seconds: 0.5 after one second, and held at 1 after 2.5.
    EXPECT_NEAR(0.0f, p.fade, 1e-3f);
    time.Advance(1.0);
    p.Run();
    EXPECT_NEAR(0.5f, p.fade, 1e-3f);
    time.Advance(1.5);
    p.Run();
    EXPECT_FLOAT_EQ(1.0f, p.fade);
    p.SetHidden(true, 1.0f);
    // IsHidden gives the state asked for, while the hidden field tells whether the figure has
    // really gone. The two differ during a fade-out, until a Run finds the full second elapsed:
    // not yet at 0.999, but at 1.009.
    EXPECT_TRUE(p.IsHidden());
    EXPECT_FALSE(p.hidden);   // still drawn while it fades
    time.Advance(0.999);
    p.Run();
    EXPECT_FALSE(p.hidden);
    time.Advance(0.01);
    p.Run();
    EXPECT_TRUE(p.hidden);
}
