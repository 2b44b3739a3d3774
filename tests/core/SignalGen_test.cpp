// Blinks, oscillators and periodic triggers at their boundaries, driven by the replaceable clock.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/FrameClock.h"
#include "core/SignalGen.h"
#include "core/Stopwatch.h"
#include "platform/Plat_Time.h"

namespace {

// Runs blinks, oscillators and triggers on a fake clock, so each test picks the exact moment of a
// reading. Blinks follow the application timer, which At() sets to an absolute time. Oscillators
// follow the platform clock, which the tests move with m_Time.Advance, and triggers compare
// g_FrameCounter or g_AppTime, which the tests set directly. SetUp installs the clock before
// anything reads it, and TearDown puts the globals back.
class SignalGenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Comes first, so that the timer and the shared generators take their start time from the
        // fake clock.
        PLAT_SetTimeSource(&m_Time);
        g_pTimerApp = &m_App;
        m_App.Restart();
        CreateGlobalSignalGenerators();
    }
    void TearDown() override
    {
        FreeGlobalSignalGenerators();
        // The timer and the clock are members of the fixture, so the globals must let go of them
        // before it is destroyed.
        g_pTimerApp = nullptr;
        g_FrameCounter = 0;
        g_AppTime = 0.0;
        PLAT_SetTimeSource(nullptr);
    }
    // Moves the application timer to an absolute time.
    void At(double seconds)
    {
        // Going back to tick 0 before the restart makes each call independent of the one before,
        // so cases can run in any order and times do not add up.
        m_Time.ticks = 0;
        m_App.Restart();
        m_Time.Advance(seconds);
    }
    CPlatFakeTime m_Time;
    CStopwatch m_App;
};

TEST_F(SignalGenTest, Blink1s20IsOnForTheFirstFifthOfEachSecond)
{
    // The readings stay just beside the switch at 0.2 s. Later seconds count by their fraction:
    // 7.1 is 0.1 into its second and on, 7.9 is off.
    struct { double t; bool on; } cases[] = {
        {0.0, true}, {0.199, true}, {0.201, false}, {0.5, false}, {0.999, false},
        {1.0, true}, {1.15, true}, {1.25, false}, {7.1, true}, {7.9, false},
    };
    for (const auto& c : cases) {
        At(c.t);
        EXPECT_EQ(BlinkIsOn(g_pBlink1s20), c.on) << c.t;
    }
}

TEST_F(SignalGenTest, BlinkDutyExtremesPhaseAndZeroPeriod)
{
    // The values are period, duty and phase.
    const TBlink never{1.0f, 0.0f, 0.0f};
    const TBlink always{1.0f, 1.0f, 0.0f};
    const TBlink shifted{1.0f, 0.5f, 0.5f};   // off first, on in the second half
    const TBlink noPeriod{0.0f, 0.5f, 0.0f};
    for (double t : {0.0, 0.3, 0.7, 2.5}) {
        At(t);
        EXPECT_FALSE(BlinkIsOn(never)) << t;
        EXPECT_TRUE(BlinkIsOn(always)) << t;
        // At 2.5 the fraction is exactly 0.5, and the start of the on part already counts as on.
        EXPECT_EQ(BlinkIsOn(shifted), t - std::floor(t) >= 0.5) << t;
        EXPECT_TRUE(BlinkIsOn(noPeriod)) << t;
    }
    // The cast names the pointer overload; without a blink the answer is off.
    EXPECT_FALSE(BlinkIsOn((const TBlink*)nullptr));
}

// With duty 0.5 a quarter period moves the value by 0.5. After 0.5 and 1 the next step would reach
// 1.5, so it is dropped and the value stays at 1 for one reading before it falls. With duty 1 it
// rises by 0.25 per reading and jumps to 0 when it would pass 1.
TEST_F(SignalGenTest, TrianglesAndSawtoothsReadEveryQuarterPeriod)
{
    struct { float duty; std::vector<float> values; } cases[] = {
        {0.5f, {0.5f, 1.0f, 1.0f, 0.5f, 0.0f, 0.0f, 0.5f, 1.0f}},   // overshoots dropped at the turns
        {1.0f, {0.25f, 0.5f, 0.75f, 1.0f, 0.0f, 0.25f}},            // exactly 1 is not past the end
        {0.0f, {1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 1.0f}},             // starts at 0 falling: wraps first
    };
    for (const auto& c : cases) {
        CSignalGenTriangle tri(1.0f, c.duty);
        for (size_t i = 0; i < c.values.size(); ++i) {
            m_Time.Advance(0.25);
            // Reading moves the generator on by the time since the last reading, so each step is
            // read exactly once.
            EXPECT_FLOAT_EQ(tri.GetValue(), c.values[i]) << "duty " << c.duty << " read " << i;
        }
    }
}

// Ten seconds cover ten whole periods, yet the triangle stops at its first end and does not work
// out where it would be. With amplitude 2 that reads as 2, and a quarter period later as 0.5 x 2 =
// 1.
TEST_F(SignalGenTest, TriangleAfterLongPauseStopsAtItsEndAndTurns)
{
    CSignalGenTriangle tri(1.0f, 0.5f, 2.0f);
    m_Time.Advance(10.0);
    EXPECT_FLOAT_EQ(tri.GetValue(), 2.0f);   // amplitude x the end point
    m_Time.Advance(0.25);
    EXPECT_FLOAT_EQ(tri.GetValue(), 1.0f);   // now falling
}

// A generator made before a test installs its clock reads a time far back once; it stays in its
// range and runs on from there.
TEST_F(SignalGenTest, ATriangleWhoseClockGoesBackStaysInItsRange)
{
    m_Time.Advance(1000.0);
    CSignalGenTriangle saw(1.0f, 0.0f);
    CPlatFakeTime fresh;
    // The new clock starts at 0, so the generator sees time run back by 1000 s. The value must
    // stay at 0 and not leave the range by that amount.
    PLAT_SetTimeSource(&fresh);
    EXPECT_FLOAT_EQ(saw.GetValue(), 0.0f);
    fresh.Advance(0.25);
    EXPECT_FLOAT_EQ(saw.GetValue(), 1.0f);   // wraps to the top first, as from a fresh start
    fresh.Advance(0.25);
    EXPECT_FLOAT_EQ(saw.GetValue(), 0.75f);
    // The local clock ends with this test, so the fixture's clock has to be back in place first.
    PLAT_SetTimeSource(&m_Time);
}

TEST_F(SignalGenTest, SinesFollowTheirOwnClock)
{
    EXPECT_NEAR(g_pSine2sPhase90->GetValue(), 1.0f, 1e-6);   // a cosine
    EXPECT_NEAR(g_pSine2s->GetValue(), 0.0f, 1e-6);
    m_Time.Advance(0.5);
    EXPECT_NEAR(g_pSine2s->GetValue(), 1.0f, 1e-6);
    EXPECT_NEAR(g_pSine2sPhase90->GetValue(), 0.0f, 1e-6);
    m_Time.Advance(1.0);
    EXPECT_NEAR(g_pSine2s->GetValue(), -1.0f, 1e-6);
    // Period 4, amplitude 3, phase 0 and offset 10. It is made at 1.5 s and counts from there, so
    // one second later it is a quarter period in and reads 10 + 3 = 13.
    CSignalGenSine custom(4.0f, 3.0f, 0.0f, 10.0f);
    m_Time.Advance(1.0);
    EXPECT_NEAR(custom.GetValue(), 13.0f, 1e-5);
}

// Without a period, a sine stays at its phase, here the sine of 90 degrees, and a triangle at its
// start value 0.
TEST_F(SignalGenTest, ZeroPeriodOscillatorsHoldStill)
{
    CSignalGenSine sine(0.0f, 1.0f, 90.0f);
    CSignalGenTriangle tri(0.0f, 0.5f);
    m_Time.Advance(1.0);
    EXPECT_NEAR(sine.GetValue(), 1.0f, 1e-6);
    EXPECT_FLOAT_EQ(tri.GetValue(), 0.0f);
}

TEST_F(SignalGenTest, SharedSetIsCreatedAndFreed)
{
    const void* all[] = {g_pBlink2s10,     g_pBlink800ms50, g_pTriangle1s, g_pSawUp10s,  g_pSawDown5s,
                         g_pSine1s,        g_pSine40s,      g_pSine5500ms, g_pSawUp300ms};
    for (const void* p : all)
        EXPECT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(g_pBlink200ms50->period, 0.2f);
    // TearDown frees the set a second time, so the first call has to leave the pointers null.
    FreeGlobalSignalGenerators();
    EXPECT_EQ(g_pBlink2s10, nullptr);
    EXPECT_EQ(g_pSawUp10s, nullptr);
    EXPECT_EQ(g_pSine5500ms, nullptr);
}

TEST_F(SignalGenTest, FrameTriggerFiresFirstThenEveryPeriodFromTheFiringCheck)
{
    CPeriodicTrigger trig;
    // The period works as 100 whole frames. Firing at frame 5 makes 105 the next due frame, so 104
    // is still too early.
    trig.Init(CPeriodicTrigger::MODE_FRAMES, 100.7);
    g_FrameCounter = 5;
    EXPECT_TRUE(trig.IsDue());
    EXPECT_FALSE(trig.IsDue());
    g_FrameCounter = 104;
    EXPECT_FALSE(trig.IsDue());
    g_FrameCounter = 250;   // missed periods are not made up
    EXPECT_TRUE(trig.IsDue());
    g_FrameCounter = 349;
    // Firing at 250 set the next due frame to 350. Counting on from the first firing would have
    // given 305 and fired here.
    EXPECT_FALSE(trig.IsDue());
    trig.Restart();
    EXPECT_TRUE(trig.IsDue());
    // A new period takes effect with the next firing: 349 + 10 would already be due at 360, but
    // 449 was fixed when the trigger last fired.
    trig.SetPeriodFrames(10);   // the due frame (449) stays
    g_FrameCounter = 360;
    EXPECT_FALSE(trig.IsDue());
}

TEST_F(SignalGenTest, TimeTriggerCountsApplicationTime)
{
    CPeriodicTrigger trig;
    trig.Init(CPeriodicTrigger::MODE_SECONDS, 10.0);
    g_AppTime = 3.0;
    EXPECT_TRUE(trig.IsDue());
    g_AppTime = 12.9;
    EXPECT_FALSE(trig.IsDue());
    // Firing at 3 with a period of 10 makes 13 the due time, and reaching it exactly is enough.
    g_AppTime = 13.0;
    EXPECT_TRUE(trig.IsDue());
    trig.Restart();
    EXPECT_TRUE(trig.IsDue());

    CPeriodicTrigger other;
    other.Init(7, 1.0);   // an unknown mode never fires
    EXPECT_FALSE(other.IsDue());
}

} // namespace
