// CWaypointPath: tangents, breaks, heading continuity, arc-length timing and evaluation ends.
#include <gtest/gtest.h>

#include <string>

#include "core/DynArray.h"
#include "core/WaypointPath.h"

namespace
{
// Compares component by component. A tolerance of 0 demands equality and is used where a stored
// point or an identical calculation must come back unchanged.
void ExpectVecNear(const TVec3& v, const TVec3& e, float tol = 1e-4f)
{
    EXPECT_NEAR(v.x, e.x, tol);
    EXPECT_NEAR(v.y, e.y, tol);
    EXPECT_NEAR(v.z, e.z, tol);
}
}  // namespace

TEST(WaypointPath, TwoPointsEaseAlongAStraightLine)
{
    CWaypointPath path;
    path.AddPoint({0, 0, 0}, {0, 0, 0}, "");
    path.AddPoint({10, 0, 0}, {20, 0, 0}, "");
    // The value runs from 30 to 50 over the whole path, so halfway it is 40, independent of the
    // curve's shape.
    path.SetValueRange(30, 50);
    path.m_fDuration = 10;
    // Build computes tangents, lengths and times from the points and the duration, so it follows
    // every change to them.
    path.Build();
    EXPECT_NEAR(path.GetCurveLength(), 10.0f, 1e-3f);
    TVec3 pos, att;
    float value;
    path.EvaluateNorm(0.5f, &pos, &att, &value);
    ExpectVecNear(pos, {5, 0, 0});
    EXPECT_NEAR(att.x, 10.0f, 1e-4f);
    EXPECT_NEAR(value, 40.0f, 1e-4f);
    // With zero end tangents the cubic blend 3t² - 2t³ gives 0.028 at t = 0.1, about 0.28 along
    // the line, where constant speed would give 1.0.
    path.EvaluateNorm(0.1f, &pos, &att, &value);
    EXPECT_LT(pos.x, 1.0f);  // zero tangents: slow at the start
    // Time 10 of duration 10 is the normalised end, which must return the last point itself.
    path.EvaluateAtTime(10.0f, &pos, &att, &value);
    ExpectVecNear(pos, {10, 0, 0}, 0);
    EXPECT_EQ(value, 50.0f);
}

TEST(WaypointPath, BreakSegmentTakesNoTime)
{
    CWaypointPath path;
    path.AddPoint({0, 0, 0}, {0, 0, 0}, "");
    // Flags are words in one text and can be combined. BREAK acts on the segment that starts at
    // this point, so the way from here to point 2 is a jump.
    path.AddPoint({10, 0, 0}, {0, 0, 0}, "LOOKAT BREAK");
    path.AddPoint({10, 50, 0}, {0, 0, 0}, "");
    path.m_fDuration = 1;
    path.Build();
    EXPECT_TRUE(path.GetPoint(1).bBreak);
    EXPECT_TRUE(path.GetPoint(1).bLookAt);
    EXPECT_EQ(path.GetPoint(1).distToNext, 0.0f);
    // The jump adds no length, so segment 0 holds the whole length and ends at time 1. Points 1
    // and 2 then share that time.
    EXPECT_EQ(path.GetPoint(1).timeNorm, 1.0f);
    EXPECT_EQ(path.GetPoint(2).timeNorm, 1.0f);
    // The tangents facing the jump are zero on both sides, so the distant point does not bend the
    // neighbouring curves.
    EXPECT_EQ(Vec3Length(path.GetPoint(1).posTangentOut), 0.0f);
    EXPECT_EQ(Vec3Length(path.GetPoint(2).posTangentIn), 0.0f);
    TVec3 pos, att;
    float value;
    path.EvaluateNorm(0.999f, &pos, &att, &value);
    EXPECT_NEAR(pos.x, 10.0f, 1e-2f);
    EXPECT_EQ(pos.y, 0.0f);  // still on segment 0
    // Where two points share the time 1, the end of the path wins and the position is that of
    // point 2.
    path.EvaluateNorm(1.0f, &pos, &att, &value);
    ExpectVecNear(pos, {10, 50, 0}, 0);
}

TEST(WaypointPath, HeadingsStayContinuousAcrossNorth)
{
    CWaypointPath path;
    path.AddPoint({0, 0, 0}, {350, 0, 0}, "");
    path.AddPoint({0, 10, 0}, {10, 0, 0}, "");
    path.Build();
    // Build rewrites the heading to the nearest equivalent of the one before: 10 becomes 370, a
    // turn of +20 degrees instead of -340. Stored headings may therefore exceed 360.
    EXPECT_NEAR(path.GetPoint(1).attitude.x, 370.0f, 1e-3f);
    TVec3 pos, att;
    float value;
    path.EvaluateSegment(0, 0.5f, &pos, &att, &value);
    EXPECT_NEAR(att.x, 360.0f, 1e-3f);
}

TEST(WaypointPath, TangentsScaleWithUnevenSpacing)
{
    CWaypointPath path;
    path.AddPoint({0, 0, 0}, {0, 0, 0}, "");
    path.AddPoint({10, 0, 0}, {0, 0, 0}, "");
    path.AddPoint({110, 0, 0}, {0, 0, 0}, "");
    path.Build();
    // Catmull-Rom (110 - 0) / 2 = 55, then 2a/(a+b) and 2b/(a+b) with a = 10, b = 100.
    EXPECT_NEAR(path.GetPoint(1).posTangentIn.x, 55.0f * 20.0f / 110.0f, 1e-3f);
    // In numbers the incoming tangent is 10 and the outgoing 100, each equal to the length of its
    // own segment, so the short segment is not overshot.
    EXPECT_NEAR(path.GetPoint(1).posTangentOut.x, 55.0f * 200.0f / 110.0f, 1e-3f);
    // Arc-length timing: the middle point is passed after its share of the length.
    const float t1 = path.GetPoint(1).timeNorm;
    // The share is about 10 / 110 = 0.091, where equal time per segment would give 0.5.
    EXPECT_NEAR(t1, path.GetPoint(0).distToNext / path.GetCurveLength(), 1e-6f);
    TVec3 pos, att;
    float value;
    path.EvaluateNorm(t1, &pos, &att, &value);
    ExpectVecNear(pos, {10, 0, 0}, 1e-3f);
}

TEST(WaypointPath, EvaluationAlwaysWritesItsOutputs)
{
    CWaypointPath path;
    // The nines are markers: any left after a call would show an output that was not written.
    TVec3 pos{9, 9, 9}, att{9, 9, 9};
    float value = 0;
    path.EvaluateNorm(0.3f, &pos, &att, &value);  // empty path
    ExpectVecNear(pos, {0, 0, 0}, 0);
    // 35 is the value a path gives before SetValueRange is called.
    EXPECT_EQ(value, 35.0f);

    path.AddPoint({1, 2, 3}, {4, 5, 6}, "");  // a single point has no segment
    path.SetValueRange(20, 20);
    path.Build();
    // The markers are set again because the previous call left zeros, which could hide a missing
    // write.
    pos = {9, 9, 9};
    path.EvaluateNorm(0.3f, &pos, &att, &value);
    ExpectVecNear(pos, {1, 2, 3}, 0);
    ExpectVecNear(att, {4, 5, 6}, 0);

    path.AddPoint({11, 2, 3}, {4, 5, 6}, "");
    path.Build();
    path.EvaluateNorm(-0.1f, &pos, &att, &value);  // extrapolates on segment 0
    TVec3 expectPos, expectAtt;
    float expectValue;
    // A single segment spans the whole time from 0 to 1, so the path's -0.1 is also the segment's
    // own -0.1 and both calls must agree exactly.
    path.EvaluateSegment(0, -0.1f, &expectPos, &expectAtt, &expectValue);
    ExpectVecNear(pos, expectPos, 0);
    EXPECT_EQ(path.GetCurrentPoint(), 0);
}

TEST(WaypointPath, DebugGeometryAndText)
{
    CWaypointPath path;
    path.AddPoint({0, 0, 0}, {0, 0, 0}, "");
    path.AddPoint({10, 0, 0}, {90, 0, 0}, "BREAK");
    path.AddPoint({20, 0, 0}, {0, 0, 0}, "");
    path.Build();  // duration 0: no sampled points
    EXPECT_EQ(path.GetDebugPoints()->GetCount(), 0);
    // Three lines per segment plus a heading line per point.
    EXPECT_EQ(path.GetDebugLines()->GetCount(), 2 * 3 + 3);
    // The duration is read during Build, so changing it has no effect on the sampled points until
    // the path is built again.
    path.m_fDuration = 2;
    path.Build();
    EXPECT_EQ(path.GetDebugPoints()->GetCount(), 90);
    CStr text;
    path.DebugText(text);
    const std::string s = text.Get();
    // Point numbers start at 0 and have two digits, so [01] is the second point. The padding after
    // BREAK is part of the expected text.
    EXPECT_NE(s.find("[01] BREAK        TimeNorm("), std::string::npos) << s;
    EXPECT_NE(s.find("Current WP 0\n"), std::string::npos);
}
