// CPIDController: step rules, clamps, reset behaviour and a closed loop on a first-order plant.
#include <gtest/gtest.h>

#include <cmath>

#include "core/PIDController.h"
#include "core/Str.h"

TEST(PIDController, ErrorIsMeasuredMinusTarget)
{
    CPIDController pid;
    pid.Init(2, 0, 0, -10, 10, -100, 100);
    pid.Reset();
    pid.SetTarget(1);
    pid.SetSensed(4, 0.1f);
    EXPECT_FALSE(pid.Compute());
    EXPECT_FLOAT_EQ(pid.GetError(), 3.0f);
    EXPECT_FLOAT_EQ(pid.GetOutput(), 6.0f);
}

TEST(PIDController, DerivativeModesAfterReset)
{
    // Mode 1: the first sample after a reset brings no change, so no kick.
    CPIDController m1;
    m1.Init(0, 1, 0, -10, 10, -100, 100);
    m1.SetDerivativeMode(1);
    m1.Reset();
    m1.SetSensed(5, 0.5f);
    m1.Compute();
    EXPECT_EQ(m1.GetErrorRate(), 0.0f);
    m1.SetSensed(6, 0.5f);
    m1.Compute();
    EXPECT_FLOAT_EQ(m1.GetErrorRate(), 2.0f);

    // Mode 0: the previous error is 0 after a reset, so the first rate is error / dt.
    CPIDController m0;
    m0.Init(0, 1, 0, -10, 10, -100, 100);
    m0.Reset();
    m0.SetTarget(1);
    m0.SetSensed(5, 0.5f);
    m0.Compute();
    EXPECT_FLOAT_EQ(m0.GetErrorRate(), 8.0f);
}

TEST(PIDController, IntegralClampAndAntiWindup)
{
    CPIDController pid;
    pid.Init(0, 0, 2, -1, 1, -100, 100);
    pid.Reset();
    pid.SetSensed(0.5f, 1.0f);  // integral 0.5, I term 2 * 0.5
    pid.Compute();
    EXPECT_FLOAT_EQ(pid.GetITerm(), 1.0f);  // exactly at the limit: not saturated
    EXPECT_FALSE(pid.IsISaturated());
    pid.SetSensed(0.5f, 1.0f);
    pid.Compute();
    EXPECT_TRUE(pid.IsISaturated());
    EXPECT_FLOAT_EQ(pid.GetITerm(), 1.0f);
    EXPECT_FLOAT_EQ(pid.GetIntegral(), 0.5f);  // set back to I / kI

    // kI = 0 with limits that exclude 0: the term is clamped, the integral left alone.
    CPIDController noI;
    noI.Init(0, 0, 0, 0.5f, 1, -100, 100);
    noI.Reset();
    noI.SetSensed(3, 1.0f);
    noI.Compute();
    EXPECT_TRUE(noI.IsISaturated());
    EXPECT_FLOAT_EQ(noI.GetITerm(), 0.5f);
    EXPECT_FLOAT_EQ(noI.GetIntegral(), 3.0f);
}

TEST(PIDController, OutputClampReportsSaturation)
{
    CPIDController pid;
    pid.Init(1, 0, 0, -1, 1, -2, 2);
    pid.Reset();
    pid.SetSensed(2, 0.1f);
    EXPECT_FALSE(pid.Compute());  // exactly at the limit
    pid.SetSensed(5, 0.1f);
    EXPECT_TRUE(pid.Compute());
    EXPECT_EQ(pid.GetOutput(), 2.0f);
    pid.SetSensed(-5, 0.1f);
    EXPECT_TRUE(pid.Compute());
    EXPECT_EQ(pid.GetOutput(), -2.0f);
}

TEST(PIDController, ZeroStepGivesNoRateAndNoIntegration)
{
    CPIDController pid;
    pid.Init(1, 1, 1, -10, 10, -100, 100);
    pid.Reset();
    pid.SetSensed(2, 0.0f);
    pid.Compute();
    EXPECT_TRUE(std::isfinite(pid.GetOutput()));
    EXPECT_EQ(pid.GetErrorRate(), 0.0f);
    EXPECT_EQ(pid.GetIntegral(), 0.0f);
    EXPECT_FLOAT_EQ(pid.GetOutput(), 2.0f);
}

TEST(PIDController, InitKeepsRunningState)
{
    CPIDController pid;
    pid.Init(0, 0, 1, -10, 10, -100, 100);
    pid.Reset();
    pid.SetSensed(2, 1.0f);
    pid.Compute();
    pid.Init(5, 5, 5, -10, 10, -100, 100);
    EXPECT_FLOAT_EQ(pid.GetIntegral(), 2.0f);
    EXPECT_FLOAT_EQ(pid.m_fPrevError, 2.0f);
}

// A first-order plant dy/dt = (u - y) / tau driven by a PI loop settles on the set-point; with
// these gains the closed loop is overdamped, so it must not overshoot.
TEST(PIDController, SettlesFirstOrderPlantWithoutOvershoot)
{
    CPIDController pid;
    // The output pushes the plant up when the measurement is below the target: error is
    // measured minus target, so the gains are negative.
    pid.Init(-1.0f, 0.0f, -0.5f, -50, 50, -10, 10);
    pid.Reset();
    pid.SetTargetNow(2.0f);
    const float dt = 0.01f, tau = 1.0f;
    float y = 0.0f, peak = 0.0f;
    for (int i = 0; i < 3000; i++)
    {
        pid.SetSensed(y, dt);
        pid.Compute();
        y += (pid.GetOutput() - y) / tau * dt;
        peak = std::max(peak, y);
    }
    EXPECT_NEAR(y, 2.0f, 1e-3f);
    EXPECT_LE(peak, 2.0f + 1e-3f);
}

TEST(PIDController, DebugTextShowsState)
{
    CPIDController pid;
    pid.Init(1, 0, 0, -1, 1, -2, 2);
    pid.Reset();
    pid.SetSensed(5, 0.1f);
    pid.Compute();
    CStr text;
    pid.DebugText(text);
    EXPECT_NE(std::string(text.Get()).find("Output  2.00 SAT"), std::string::npos) << text.Get();
    EXPECT_NE(std::string(text.Get()).find("PID(1.0000, 0.0000, 0.0000)"), std::string::npos);
}
