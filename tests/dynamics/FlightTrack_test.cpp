// The flight track: its cadence on the application clock, the trim of a full track, the
// unwrapped heading of circles, and the circle lessons' loop check.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/FrameClock.h"
#include "dynamics/DYN_FlightTrack.h"

namespace
{
const float kPi = 3.14159265f;

class FlightTrackTest : public ::testing::Test
{
protected:
    void SetUp() override { g_AppTime = 0.0; }
    void TearDown() override { g_AppTime = 0.0; }

    // One sample every 0.25 s of a steady circle (heading from north towards east, so a left
    // turn counts down) of radius r around (cx, cy), starting at the
    // angle a0 (rad, counter-clockwise from +x) and turning dir (+1 left, -1 right) by step rad.
    void FlyCircle(TTrackAC& t, int samples, float r, float cx, float cy, float a0, float step, int dir,
                   int* pCrossings = nullptr, int* pGood = nullptr, CStr* pMsg = nullptr)
    {
        for (int k = 0; k < samples; ++k)
        {
            const float a = a0 + dir * step * k;
            const TVec3 p{cx + r * std::cos(a), cy + r * std::sin(a), 30.0f};
            const TVec3 v{-dir * 10.0f * std::sin(a), dir * 10.0f * std::cos(a), 0.0f};
            t.Sample(p, v, TVec3{});
            if (pCrossings && t.CheckLoop(pCrossings, pMsg) && pGood)
                ++*pGood;
            g_AppTime += 0.25;
        }
    }
};

TEST_F(FlightTrackTest, SamplesAtTheFirstFrameAQuarterSecondAfterTheLastOnlyWhileRecording)
{
    auto t = std::make_unique<TTrackAC>();
    for (int frame = 0; frame <= 10; ++frame, g_AppTime += 0.1)
        t->Sample(TVec3{}, TVec3{0, 1, 0}, TVec3{});
    EXPECT_EQ(t->numPoints, 0) << "a new track records nothing until its owner starts it";

    t->Restart();
    // Frames every 0.1 s from 1.1 s: points at 1.1, 1.4, 1.7, 2.0 (next due = the sample's frame + 0.25 s).
    int pointsAt[12] = {};
    for (int frame = 0; frame < 12; ++frame, g_AppTime += 0.1)
    {
        t->Sample(TVec3{}, TVec3{0, 1, 0}, TVec3{});
        pointsAt[frame] = t->numPoints;
    }
    const int expected[12] = {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(pointsAt[i], expected[i]) << "frame " << i;
}

TEST_F(FlightTrackTest, AFullTrackKeepsItsNewestThreeQuartersAndItsTurnCount)
{
    auto t = std::make_unique<TTrackAC>();
    t->Restart();
    // 25 turns of 40 samples to the left: exactly 1000 points.
    FlyCircle(*t, 1000, 50.0f, 0.0f, 0.0f, 0.1f, 2.0f * kPi / 40.0f, +1);
    ASSERT_EQ(t->numPoints, 1000);
    const TTrackPoint newest = t->points[999];
    const TTrackPoint keptFirst = t->points[250];
    const float turns = t->GetTurns();
    EXPECT_NEAR(turns, -24.97f, 0.05f) << "left turns count down";

    FlyCircle(*t, 1, 50.0f, 0.0f, 0.0f, 0.3f, 0.0f, +1);   // the next due sample trims, adds nothing
    ASSERT_EQ(t->numPoints, 750);
    EXPECT_TRUE(t->recording);
    EXPECT_EQ(t->points[749].heading_rad, newest.heading_rad);
    EXPECT_EQ(t->points[0].position.x, keptFirst.position.x);
    EXPECT_EQ(t->GetTurns(), turns);

    g_AppTime += 0.25;
    t->Sample(TVec3{}, TVec3{0, -1, 0}, TVec3{});
    EXPECT_EQ(t->numPoints, 751) << "recording goes on after the trim";
}

TEST_F(FlightTrackTest, CirclesCountTurnsAcrossTheSouthLineWithoutJumps)
{
    for (int dir : {+1, -1})
    {
        auto t = std::make_unique<TTrackAC>();
        t->Restart();
        FlyCircle(*t, 3 * 36 + 1, 80.0f, 10.0f, -20.0f, 0.05f, 2.0f * kPi / 36.0f, dir);
        for (int i = 1; i < t->numPoints; ++i)
            ASSERT_NEAR(t->points[i].heading_rad - t->points[i - 1].heading_rad, -dir * 2.0f * kPi / 36.0f, 1e-3f)
                << "dir " << dir << " point " << i;
        EXPECT_NEAR(t->GetTurns() - t->points[0].heading_rad / (2.0f * kPi), -dir * 3.0f, 1e-3f)
            << "right turns count up, left turns down";
        EXPECT_NEAR(t->points[5].speedHorizSq, 100.0f, 1e-3f);
    }
}

TEST_F(FlightTrackTest, KeepLastEmptiesOrTrimsAndStopsRecording)
{
    auto t = std::make_unique<TTrackAC>();
    t->Restart();
    FlyCircle(*t, 30, 50.0f, 0.0f, 0.0f, 0.0f, 0.1f, +1);
    t->storedLoopCount = 5;
    t->KeepLast(10);
    EXPECT_EQ(t->numPoints, 10);
    EXPECT_FALSE(t->recording);
    EXPECT_EQ(t->storedLoopCount, 5) << "trimming keeps the falling loop";
    t->KeepLast(50);
    EXPECT_EQ(t->numPoints, 10) << "more than it has keeps all";
    t->KeepLast(0);
    EXPECT_EQ(t->numPoints, 0);
    EXPECT_EQ(t->storedLoopCount, 0) << "emptying stops the falling loop";
}

// Circles of radius 40 around (0, 50), the reference point at the centre: the half-line
// x = 0, y > 50 is crossed once a turn at the top, the bottom crossing (y < 50) never counts.
TEST_F(FlightTrackTest, TheLoopCheckMeasuresEveryLoopAfterTheFirstCrossing)
{
    struct Case
    {
        float minR, maxR;
        int good;
        const char* message;
    };
    const Case cases[] = {
        {30.0f, 50.0f, 1, ""},
        {45.0f, 50.0f, 0, "IDS_VLOS_PILOT__TOO_SMALL"},
        {30.0f, 35.0f, 0, "IDS_VLOS_PILOT__TOO_LARGE"},
        {45.0f, 35.0f, 0, "IDS_VLOS_PILOT__TOO_LARGE"},   // both: too large wins
    };
    for (const Case& c : cases)
    {
        auto t = std::make_unique<TTrackAC>();
        t->referencePoint = TVec3{0.0f, 50.0f, 0.0f};
        t->minRadius = c.minR;
        t->maxRadius = c.maxR;
        t->Restart();
        int crossings = 0, good = 0;
        CStr msg;
        // From the bottom (-85 deg), 40 samples a turn: the top at samples 19/20 and 59/60.
        FlyCircle(*t, 40, 40.0f, 0.0f, 50.0f, -85.0f * kPi / 180.0f, 2.0f * kPi / 40.0f, +1, &crossings, &good, &msg);
        EXPECT_EQ(crossings, 1);
        EXPECT_EQ(good, 0) << "the first crossing checks nothing";
        EXPECT_EQ(t->storedLoopCount, 0);
        FlyCircle(*t, 40, 40.0f, 0.0f, 50.0f, 275.0f * kPi / 180.0f, 2.0f * kPi / 40.0f, +1, &crossings, &good, &msg);
        EXPECT_EQ(crossings, 2) << "crossings below the reference point do not count";
        EXPECT_EQ(good, c.good) << c.minR << " " << c.maxR;
        EXPECT_STREQ(msg.Get(), c.message);
        EXPECT_NEAR(t->loopCentre.x, 0.0f, 3.0f);
        EXPECT_NEAR(t->loopCentre.y, 50.0f, 3.0f);
        EXPECT_GE(t->storedLoopCount, 40) << "the closed loop is kept for its fall";
    }
}
}   // namespace
