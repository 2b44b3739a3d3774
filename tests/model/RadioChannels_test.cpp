// RadioChannels_test.cpp - the radio's stages: one-shot and held overrides, expo, trims,
// switch thresholds, flap stepping and the switch edges.
#include <gtest/gtest.h>

#include <cmath>

#include "TestFunctionValues.h"
#include "core/FrameClock.h"
#include "input/J2_FunctionControlMap.h"
#include "parts/T_RadioChannels.h"

namespace
{
// A radio with a controller map installed for the test's lifetime.
class RadioTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pOld = g_pFunctionControlMapManager;
        g_pFunctionControlMapManager = map.Manager();
    }
    void TearDown() override { g_pFunctionControlMapManager = m_pOld; }
    // One frame: one-shot inputs last for the frame they were given in.
    TRadioEvents Run()
    {
        ++g_FrameCounter;
        return radio.RunStages(frame);
    }

    CTestFunctionValues map;
    CRadioChannels radio;
    TRadioFrame frame;

private:
    CFunctionControlMapManager* m_pOld = nullptr;
};
}  // namespace

TEST_F(RadioTest, PendingOverrideShowsInItsStageAndLaterOnesForOneFrame)
{
    map.SetFunctionValue(FN_THROTTLE, -1.0f);
    radio.SetStageInput(RST_KEY, 3, 0.2f);
    radio.SetStageInput(RST_KEY, 3, 0.4f);  // the second replaces the first
    Run();
    EXPECT_FLOAT_EQ(radio.GetStage(RST_STICKS, RCH_THR), -1.0f);
    EXPECT_FLOAT_EQ(radio.GetStage(RST_KEY, RCH_THR), 0.4f);
    EXPECT_FLOAT_EQ(radio.GetPilotThrottle(), 0.4f);
    EXPECT_FLOAT_EQ(radio.GetOut(RCH_THR), 0.4f);
    Run();
    EXPECT_FLOAT_EQ(radio.GetOut(RCH_THR), -1.0f);
}

TEST_F(RadioTest, StageInputChannelIsOneBased)
{
    radio.SetStageInput(RST_RX, 10, -1.0f);
    Run();
    EXPECT_FLOAT_EQ(radio.GetStage(RST_RX, RCH_GEAR), -1.0f);
    EXPECT_FLOAT_EQ(radio.GetStage(RST_MIXES_CURVES, RCH_GEAR), radio.GetStage(RST_KEY, RCH_GEAR));
}

TEST_F(RadioTest, UnmappedGearHoldsItsDefaultUntilToggled)
{
    radio.SetDefaultHeldValues();
    Run();
    EXPECT_FLOAT_EQ(radio.GetOut(RCH_GEAR), -1.0f);
    EXPECT_FLOAT_EQ(radio.GetOut(RCH_FLAP), 1.0f);
    EXPECT_FLOAT_EQ(radio.ToggleKeyChannel(RCH_GEAR), 1.0f);
    Run();  // the toggle reaches OUT in the same frame
    EXPECT_FLOAT_EQ(radio.GetOut(RCH_GEAR), 1.0f);
    Run();
    EXPECT_FLOAT_EQ(radio.GetOut(RCH_GEAR), 1.0f);
}

TEST_F(RadioTest, MappedSwitchReleasesAHeldValueWhenThePilotMovesIt)
{
    map.SetFunctionValue(FN_RETRACTS, 0.0f);  // mapped, off
    radio.SetDefaultHeldValues();
    Run();
    EXPECT_FLOAT_EQ(radio.GetOut(RCH_GEAR), 0.0f);
    radio.ToggleKeyChannel(RCH_GEAR);
    Run();
    Run();
    EXPECT_FLOAT_EQ(radio.GetOut(RCH_GEAR), 1.0f);  // held while the switch stays
    map.SetFunctionValue(FN_RETRACTS, 1.0f);        // the pilot flips it on ...
    map.SetFunctionValue(FN_RETRACTS, 0.0f);        // ... and off again before the frame
    Run();
    EXPECT_FLOAT_EQ(radio.GetOut(RCH_GEAR), 1.0f);
    map.SetFunctionValue(FN_RETRACTS, 1.0f);
    Run();
    EXPECT_FLOAT_EQ(radio.GetOut(RCH_GEAR), 1.0f);  // the switch state (1) now, not the hold
    EXPECT_FLOAT_EQ(radio.GetHeldValue(RCH_GEAR), CRadioChannels::NO_HELD);
}

TEST_F(RadioTest, FlapsStepThroughThreePositions)
{
    radio.SetDefaultHeldValues();
    Run();
    const float expected[4] = {0.0f, -1.0f, 0.0f, 1.0f};
    for (float e : expected)
    {
        radio.StepToggleChannel();
        Run();
        EXPECT_FLOAT_EQ(radio.GetOut(RCH_FLAP), e);
    }
}

TEST_F(RadioTest, ExpoCurves)
{
    struct TCase
    {
        float percent;
        float in;
        float out;
    };
    const TCase cases[] = {
        {0.0f, 0.5f, 0.5f},
        {100.0f, 0.5f, 0.17677670f},   // exponent 2.5
        {-100.0f, 0.5f, 0.75785828f},  // exponent 0.4
        {100.0f, -0.5f, -0.17677670f},
    };
    for (const TCase& c : cases)
    {
        map.SetFunctionValue(FN_ROLL, c.in);
        frame.expo.aileron = c.percent;
        Run();
        EXPECT_NEAR(radio.GetStage(RST_EXP, RCH_AIL), c.out, 1e-5f) << c.percent;
    }
}

TEST_F(RadioTest, ThrottleExpoKeepsTheEndsUnlessCentred)
{
    frame.expo.throttle = 100.0f;
    for (float end : {-1.0f, 1.0f})
    {
        map.SetFunctionValue(FN_THROTTLE, end);
        Run();
        EXPECT_FLOAT_EQ(radio.GetStage(RST_EXP, RCH_THR), end);
    }
    map.SetFunctionValue(FN_THROTTLE, 0.0f);
    Run();
    EXPECT_NEAR(radio.GetStage(RST_EXP, RCH_THR), std::pow(0.5f, 2.5f) * 2.0f - 1.0f, 1e-5f);
    frame.expo.throttleCentred = true;
    Run();
    EXPECT_FLOAT_EQ(radio.GetStage(RST_EXP, RCH_THR), 0.0f);
}

TEST_F(RadioTest, TrimsOffsetAndClamp)
{
    map.SetFunctionValue(FN_ROLL, 0.9f);
    map.SetFunctionValue(FN_PITCH, 0.0f);
    frame.trimAileron = 0.2f;
    frame.trimElevator = -0.1f;
    Run();
    EXPECT_FLOAT_EQ(radio.GetOut(RCH_AIL), 1.0f);
    EXPECT_FLOAT_EQ(radio.GetOut(RCH_ELV), -0.1f);
    EXPECT_FLOAT_EQ(radio.GetStage(RST_EXP, RCH_AIL), 0.9f);  // before the trims
}

TEST(RadioSwitches, FlightModeThresholds)
{
    struct TCase
    {
        float value;
        int count;
        int mode;
    };
    const TCase cases[] = {
        {1.0f, 1, 0}, {-0.51f, 2, 0}, {-0.5f, 2, 1}, {-0.51f, 3, 0},
        {0.5f, 3, 1}, {0.51f, 3, 2},  {1.0f, 4, 2}, {0.0f, 4, 1}, {-1.0f, 4, 0}, {0.5f, 4, 3}, {0.8f, 4, 2},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(CRadioChannels::FlightModeFromSwitch(c.value, c.count), c.mode) << c.value << " " << c.count;
    // Every mode can be selected, the fourth of four as well.
    for (int count = 1; count <= 4; ++count)
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(CRadioChannels::FlightModeFromSwitch(CRadioChannels::FlightModeSwitchValue(i, count), count), i);
}

TEST_F(RadioTest, ForcedModesAndSwitchEdges)
{
    frame.hasThrottleHoldMode = true;
    frame.throttleHoldSwitchValue = 1.0f;
    frame.hasGpsMode = true;
    frame.gpsSwitchValue = 0.0f;
    frame.cameraCount = 2;
    map.SetFunctionValue(FN_THROTTLE_HOLD, 1.0f);
    map.SetFunctionValue(FN_CAM_SELECT, 1.0f);
    TRadioEvents e = Run();
    EXPECT_FLOAT_EQ(radio.GetOut(RCH_MODE), 1.0f);
    EXPECT_TRUE(e.cameraChanged);
    EXPECT_EQ(radio.m_nSelectedCamera, 1);  // clamped to the two cameras
    map.SetFunctionValue(FN_RTH, 1.0f);     // return to home wins and holds altitude
    map.SetFunctionValue(FN_CAM_TAKE_PHOTO, 1.0f);
    e = Run();
    EXPECT_FLOAT_EQ(radio.GetOut(RCH_MODE), 0.0f);
    EXPECT_FLOAT_EQ(radio.GetOut(RCH_AP_A), 1.0f);
    EXPECT_TRUE(e.photoTriggered);
    EXPECT_FALSE(Run().photoTriggered);  // once per switching on
    map.SetFunctionValue(FN_CAM_TAKE_PHOTO, 0.0f);
    Run();
    map.SetFunctionValue(FN_CAM_TAKE_PHOTO, 1.0f);
    EXPECT_TRUE(Run().photoTriggered);
}

TEST(RadioFilters, DeadZoneAndHysteresis)
{
    EXPECT_FLOAT_EQ(ApplyDeadZone(0.3f, 0.0f), 0.3f);
    EXPECT_FLOAT_EQ(ApplyDeadZone(0.005f, 0.01f), 0.0f);
    EXPECT_FLOAT_EQ(ApplyDeadZone(-0.505f, 0.01f), -0.5f);
    EXPECT_FLOAT_EQ(ApplyDeadZone(1.5f, 0.01f), 1.0f);
    TChannelHysteresis h;
    EXPECT_FLOAT_EQ(h.Filter(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(h.Filter(0.6f), 0.6f);
    EXPECT_FLOAT_EQ(h.Filter(0.55f), 0.6f);  // a small reversal is ignored
    EXPECT_FLOAT_EQ(h.Filter(0.2f), 0.2f);   // a large one passes
}
