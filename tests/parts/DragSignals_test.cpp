// DragSignals_test.cpp - the random ramp (ramp and rest durations, straight ramps, targets in
// -1..1, re-arming) and the looping noise curve (period, range).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/Random.h"
#include "parts/T_DragSignals.h"

namespace
{
struct TPhaseSpan
{
    int phase;
    float length;  // s
};

// Steps the signal and records every completed phase with its length.
std::vector<TPhaseSpan> RecordPhases(CRandomRampSignal& s, float dt, int steps, float* minValue, float* maxValue)
{
    std::vector<TPhaseSpan> spans;
    int phase = s.m_nPhase;
    float length = 0.0f;
    *minValue = 1e9f;
    *maxValue = -1e9f;
    for (int i = 0; i < steps; ++i)
    {
        const float v = s.GetValue(dt);
        *minValue = std::fmin(*minValue, v);
        *maxValue = std::fmax(*maxValue, v);
        length += dt;
        if (s.m_nPhase != phase)
        {
            spans.push_back({phase, length});
            phase = s.m_nPhase;
            length = 0.0f;
        }
    }
    return spans;
}
}  // namespace

TEST(RandomRampSignal, RampsAndRestsLastWithinTheirRangesAndStayWithinOne)
{
    RandomSeed(1234);
    CRandomRampSignal s;
    s.Setup(0.1f, 0.5f, 0.6f, 5.6f);
    const float dt = 0.001f;
    float lo = 0, hi = 0;
    std::vector<TPhaseSpan> spans = RecordPhases(s, dt, 200000, &lo, &hi);
    ASSERT_GT(spans.size(), 40u);
    int ramps = 0, rests = 0;
    // The first span is the phase Setup ended at once.
    for (size_t i = 1; i < spans.size(); ++i)
    {
        if (spans[i].phase == CRandomRampSignal::PHASE_RAMP)
        {
            ++ramps;
            EXPECT_GE(spans[i].length, 0.1f - 2 * dt);
            EXPECT_LE(spans[i].length, 0.5f + 2 * dt);
        }
        else
        {
            ++rests;
            EXPECT_GE(spans[i].length, 0.6f - 2 * dt);
            EXPECT_LE(spans[i].length, 5.6f + 2 * dt);
        }
    }
    EXPECT_GT(ramps, 10);
    EXPECT_GT(rests, 10);
    EXPECT_GE(lo, -1.0f);
    EXPECT_LE(hi, 1.0f);
    // Random targets spread over the range.
    EXPECT_LT(lo, -0.3f);
    EXPECT_GT(hi, 0.3f);
}

TEST(RandomRampSignal, FirstReadStartsARampFromZeroThatRunsStraightAndThenRests)
{
    RandomSeed(99);
    CRandomRampSignal s;
    EXPECT_EQ(s.m_nPhase, CRandomRampSignal::PHASE_HOLD);
    s.Setup(0.4f, 0.4f, 1.0f, 1.0f);
    EXPECT_EQ(s.GetValue(0.01f), 0.0f);
    ASSERT_EQ(s.m_nPhase, CRandomRampSignal::PHASE_RAMP);
    const float target = s.m_fRampEnd;
    ASSERT_GE(target, -1.0f);
    ASSERT_LE(target, 1.0f);
    // 0.1 s into a 0.4 s ramp from 0: a quarter of the way.
    s.GetValue(0.05f);
    EXPECT_NEAR(s.GetValue(0.05f), 0.25f * target, 1e-5f);
    EXPECT_NEAR(s.GetValue(0.2f), 0.75f * target, 1e-5f);
    // The ramp ends; the value rests at the last ramp value for the hold.
    const float held = s.GetValue(0.1f);
    EXPECT_EQ(s.m_nPhase, CRandomRampSignal::PHASE_HOLD);
    EXPECT_EQ(s.GetValue(0.5f), held);
    // The next ramp starts where the last one was heading.
    s.GetValue(0.5f);
    EXPECT_EQ(s.m_nPhase, CRandomRampSignal::PHASE_RAMP);
    EXPECT_EQ(s.m_fRampStart, target);
}

TEST(RandomRampSignal, SetupEndsTheRunningPhaseAtTheNextRead)
{
    RandomSeed(7);
    CRandomRampSignal s;
    s.Setup(0.1f, 0.1f, 5.0f, 5.0f);
    s.GetValue(0.01f);  // starts the first ramp
    for (int i = 0; i < 30 && s.m_nPhase != CRandomRampSignal::PHASE_HOLD; ++i)
        s.GetValue(0.01f);
    ASSERT_EQ(s.m_nPhase, CRandomRampSignal::PHASE_HOLD);
    s.GetValue(0.5f);  // well inside the 5 s rest
    EXPECT_EQ(s.m_nPhase, CRandomRampSignal::PHASE_HOLD);
    s.Setup(0.1f, 0.1f, 5.0f, 5.0f);
    s.GetValue(0.001f);
    EXPECT_EQ(s.m_nPhase, CRandomRampSignal::PHASE_RAMP);
}

TEST(LoopCurveSignal, RepeatsEveryTwoSecondsOfRunningTime)
{
    RandomSeed(42);
    CLoopCurveSignal c;
    c.Shape(100, 3);
    const float first = c.GetValue(0.4f);
    EXPECT_NEAR(c.GetValue(2.0f), first, 1e-5f);  // running time 2.4 s
    EXPECT_NEAR(c.GetValue(4.0f), first, 1e-5f);  // 6.4 s
    // Not a constant: somewhere else the curve differs.
    EXPECT_GT(std::fabs(c.GetValue(0.7f) - first) + std::fabs(c.GetValue(0.3f) - first), 1e-4f);
}

TEST(LoopCurveSignal, StaysWithinZeroToOneAndAShapedCurveSpansIt)
{
    RandomSeed(5);
    for (int shaped = 0; shaped < 2; ++shaped)
    {
        CLoopCurveSignal c;
        if (shaped)
            c.Shape(100, 10);
        float lo = 1e9f, hi = -1e9f;
        for (int i = 0; i < 400; ++i)
        {
            const float v = c.GetValue(0.0051f);
            lo = std::fmin(lo, v);
            hi = std::fmax(hi, v);
        }
        EXPECT_GE(lo, 0.0f);
        EXPECT_LE(hi, 1.0f);
        if (shaped)
        {
            EXPECT_LT(lo, 0.05f);
            EXPECT_GT(hi, 0.95f);
        }
    }
}
