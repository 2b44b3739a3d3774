// The frame clock driven by the replaceable time source, the time-scale label and the limiter.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <memory>

#include "core/FrameClock.h"
#include "core/FrameClockHooks.h"
#include "core/Stopwatch.h"
#include "core/TimeStatistic.h"
#include "platform/Plat_Time.h"

namespace {

class FrameClockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PLAT_SetTimeSource(&m_Time);
        g_TimeScale = 1.0f;
        g_FixedFrameTime = 0.0;
        g_bSimulationPaused = false;
        InitFrameClock();
    }
    void TearDown() override
    {
        SetAviRecordingState(false, 25);
        g_bSimulationPaused = false;
        g_TimeScale = 1.0f;
        PLAT_SetTimeSource(nullptr);
    }
    void Frame(double seconds)
    {
        m_Time.Advance(seconds);
        FrameClockSync();
    }
    CPlatFakeTime m_Time;
};

TEST_F(FrameClockTest, HitchIsClampedAndCountedAsLostTime)
{
    // Scale 1 and scale 8: the scaled limit grows with the scale, the real one does not.
    struct { float scale; float scaled; } cases[] = {{1.0f, 0.05f}, {8.0f, 0.4f}};
    for (const auto& c : cases) {
        InitFrameClock();
        g_TimeScale = c.scale;
        Frame(0.2);
        EXPECT_FLOAT_EQ(g_RawFrameTime, 0.2f);
        EXPECT_FLOAT_EQ(g_ScaledFrameTime, c.scaled);
        EXPECT_FLOAT_EQ(g_RealFrameTime, 0.05f);
        EXPECT_NEAR(g_LostTime, 0.15, 1e-6);
        EXPECT_TRUE(g_FrameClamped);
    }
}

TEST_F(FrameClockTest, FixedStepReplacesMeasuredTime)
{
    g_FixedFrameTime = 0.04;
    g_TimeScale = 2.0f;
    Frame(0.3);
    EXPECT_FLOAT_EQ(g_RawFrameTime, 0.04f);
    EXPECT_FLOAT_EQ(g_ScaledFrameTime, 0.08f);
    EXPECT_FALSE(g_FrameClamped);
    EXPECT_DOUBLE_EQ(g_LostTime, 0.0);
}

TEST_F(FrameClockTest, AFixedStepLongerThanTheClampIsKeptWhole)
{
    // A video at 15 frames a second: each frame is 1/15 s of flight, or the video plays slow.
    g_FixedFrameTime = 1.0 / 15.0;
    Frame(0.01);
    EXPECT_FLOAT_EQ(g_ScaledFrameTime, 1.0f / 15.0f);
    EXPECT_FLOAT_EQ(g_RealFrameTime, 1.0f / 15.0f);
    EXPECT_FALSE(g_FrameClamped);
}

TEST_F(FrameClockTest, CounterJumpingBackGivesZeroStep)
{
    Frame(0.02);
    m_Time.ticks -= 50000000;   // 50 ms back
    FrameClockSync();
    EXPECT_FLOAT_EQ(g_ScaledFrameTime, 0.0f);
    EXPECT_FLOAT_EQ(g_RealFrameTime, 0.0f);
    EXPECT_TRUE(g_FrameClamped);
}

TEST_F(FrameClockTest, MeansStartAtOneSixtiethAndAverageTheFramesSoFar)
{
    EXPECT_FLOAT_EQ(GetFrameTime(), 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(g_MeanRealFrameTime, 1.0f / 60.0f);
    Frame(0.01);
    Frame(0.03);
    EXPECT_NEAR(GetFrameTime(), 0.02f, 1e-7);
    for (int i = 0; i < 10; ++i)
        Frame(0.04);
    EXPECT_NEAR(GetFrameTime(), 0.04f, 1e-7);   // the window holds the last 10 only
}

TEST_F(FrameClockTest, FpsIsSetOnceTheCountedTimePassesOneSecond)
{
    int firstSet = 0;
    for (int i = 1; i <= 61 && firstSet == 0; ++i) {
        Frame(1.0 / 60.0);
        if (g_Fps != 0.0f)
            firstSet = i;
    }
    EXPECT_GE(firstSet, 60);
    EXPECT_LE(firstSet, 61);
    EXPECT_NEAR(g_Fps, 60.0f, 0.1f);
}

// 600 frames: jitter, a 0.2 s hitch, a pause, time scale x 8 and a fixed capture step.
// The expected steps are written per phase; the means, sums and lost time follow from them.
TEST_F(FrameClockTest, ScriptedSixHundredFrames)
{
    std::deque<float> lastScaled;
    double simTime = 0.0;
    auto check = [&](double measured, float scaled, float simStep, float real, const char* phase) {
        Frame(measured);
        ASSERT_NEAR(g_ScaledFrameTime, scaled, 2e-6) << phase << " frame " << g_FrameCounter;
        ASSERT_NEAR(g_SimStep, simStep, 2e-6) << phase << " frame " << g_FrameCounter;
        ASSERT_NEAR(g_RealFrameTime, real, 2e-6) << phase << " frame " << g_FrameCounter;
        lastScaled.push_back(scaled);
        if (lastScaled.size() > 10)
            lastScaled.pop_front();
        float mean = 0.0f;
        for (float v : lastScaled)
            mean += v;
        mean /= (float)lastScaled.size();
        ASSERT_NEAR(GetFrameTime(), mean, 2e-6) << phase << " frame " << g_FrameCounter;
        simTime += scaled;
    };

    // 200 frames of 1/60 s with +-2 ms jitter.
    for (int i = 0; i < 200; ++i) {
        const double dt = 1.0 / 60.0 + ((i % 3) - 1) * 0.002;
        check(dt, (float)dt, (float)dt, (float)dt, "jitter");
    }
    EXPECT_NEAR(g_Fps, 60.0f, 1.0f);
    EXPECT_DOUBLE_EQ(g_LostTime, 0.0);

    check(0.2, 0.05f, 0.05f, 0.05f, "hitch");
    EXPECT_NEAR(g_LostTime, 0.15, 1e-6);

    g_bSimulationPaused = true;
    for (int i = 0; i < 100; ++i)
        check(0.02, 0.02f, 0.0f, 0.02f, "pause");
    g_bSimulationPaused = false;

    g_TimeScale = 8.0f;
    for (int i = 0; i < 148; ++i)
        check(0.02, 0.16f, 0.16f, 0.02f, "x8");
    check(0.2, 0.4f, 0.4f, 0.05f, "x8 hitch");
    g_TimeScale = 1.0f;

    // Capture at 25 fps: whatever the real frame time, each frame is one video frame.
    SetAviRecordingState(true, 25);
    for (int i = 0; i < 150; ++i)
        check(i % 2 ? 0.09 : 0.011, 0.04f, 0.04f, 0.04f, "capture");
    SetAviRecordingState(false, 25);

    EXPECT_EQ(g_FrameCounter, 600u);
    EXPECT_NEAR(g_SimTime, simTime, 1e-4);
    EXPECT_NEAR(g_LostTime, 0.3, 1e-5);
    EXPECT_NEAR(g_Fps, 25.0f, 0.5f);
}

TEST(FrameClockLabel, TimeScaleLabels)
{
    struct { float scale; const char* label; } cases[] = {
        {0.25f, " x 1/4"}, {0.5f, " x 1/2"}, {1.0f, " x 1"}, {2.0f, " x 2"},
        {4.0f, " x 4"},    {8.0f, " x 8"},   {3.0f, ""},     {0.0f, ""},
    };
    for (const auto& c : cases) {
        g_TimeScale = c.scale;
        UpdateTimeScaleLabel();
        EXPECT_STREQ(g_TimeScaleLabel, c.label) << c.scale;
    }
    g_TimeScale = 1.0f;
    UpdateTimeScaleLabel();
}

// A counter that moves a little on every read, as a real one does while the limiter spins;
// sleeps advance it by their length.
class CMovingTime : public CPlatFakeTime
{
public:
    int64_t Ticks() override { return ticks += 1000; }   // 1 us per read
    void Sleep(double seconds) override
    {
        ++sleeps;
        Advance(seconds);
    }
    int sleeps = 0;
};

class FrameLimiterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PLAT_SetTimeSource(&m_Time);
        m_Stats = std::make_unique<TimeStatistic>();
        m_Stats->AllocTimers();
        m_Stats->ToggleEnableRequest();
        m_Stats->NewFrame();
        g_pTimeStatistic = m_Stats.get();
        m_FrameStart.Restart();
    }
    void TearDown() override
    {
        g_pTimeStatistic = nullptr;
        g_LimitFpsWaitMethod = 0;
        SetAviRecordingState(false, 25);
        PLAT_SetTimeSource(nullptr);
    }
    bool HasSection(const char* name) const
    {
        const TTimeStatFrame& f = m_Stats->GetCurrentFrame();
        for (int i = 0; i < f.count; ++i)
            if (std::strcmp(f.entries[i].name, name) == 0)
                return true;
        return false;
    }
    CMovingTime m_Time;
    std::unique_ptr<TimeStatistic> m_Stats;
    CStopwatch m_FrameStart;
};

TEST_F(FrameLimiterTest, NoWaitMethodReturnsAtOnce)
{
    g_LimitFpsWaitMethod = 0;
    LimitFrameRate(m_FrameStart, 60);
    EXPECT_LT(m_FrameStart.GetElapsed(), 0.001);
    EXPECT_EQ(m_Stats->GetCurrentFrame().count, 0);
}

TEST_F(FrameLimiterTest, BusyWaitHoldsUntilOneSixtiethForRateZeroOrNegative)
{
    g_LimitFpsWaitMethod = 1;
    for (int fps : {0, -5}) {
        m_FrameStart.Restart();
        LimitFrameRate(m_FrameStart, fps);
        const double waited = m_FrameStart.GetElapsed();
        EXPECT_GE(waited, 1.0 / 60.0 - 1e-6);
        EXPECT_LT(waited, 1.0 / 60.0 + 1e-4);
    }
    EXPECT_EQ(m_Time.sleeps, 0);
    EXPECT_TRUE(HasSection("Limit FPS - CPU"));
}

TEST_F(FrameLimiterTest, SleepMethodSleepsWhileMoreThanOnePointOneMsRemainThenSpins)
{
    g_LimitFpsWaitMethod = 2;
    m_Time.Advance(1.0 / 60.0 - 0.005);   // 5 ms remain
    LimitFrameRate(m_FrameStart, 60);
    EXPECT_EQ(m_Time.sleeps, 4);
    EXPECT_GE(m_FrameStart.GetElapsed(), 1.0 / 60.0 - 1e-6);
    EXPECT_TRUE(HasSection("Limit FPS - Sleep"));
    EXPECT_TRUE(HasSection("Limit FPS - CPU"));
}

TEST_F(FrameLimiterTest, StopwatchThatCannotMoveIsNotWaitedOn)
{
    // During capture the frame stopwatch counts video frames and stands still within a frame;
    // a stopped one never moves: neither may hang the loop.
    g_LimitFpsWaitMethod = 2;
    SetAviRecordingState(true, 25);
    LimitFrameRate(m_FrameStart, 60);
    SetAviRecordingState(false, 25);
    CStopwatch stopped;
    LimitFrameRate(stopped, 60);
    EXPECT_EQ(m_Time.sleeps, 0);
}

} // namespace
