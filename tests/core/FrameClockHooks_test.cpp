// The capture's frame rate: the configured AVI_FPS, except while a capture runs at the rate
// it was started with.
#include "core/ConfigSet.h"
#include "core/FrameClock.h"
#include "core/FrameClockHooks.h"

#include <gtest/gtest.h>

TEST(AviFps, ConfiguredRateUnlessACaptureRuns)
{
    CPropertySet_Config config;
    config.m_AviFps = 30;
    CPropertySet_Config* saved = g_pConfigPropertySet;
    g_pConfigPropertySet = &config;
    EXPECT_EQ(GetAviFps(), 30);
    SetAviRecordingState(true, 50);
    EXPECT_EQ(GetAviFps(), 50);
    SetAviRecordingState(false, 25);
    EXPECT_EQ(GetAviFps(), 30);
    g_pConfigPropertySet = nullptr;
    EXPECT_EQ(GetAviFps(), 25);
    g_pConfigPropertySet = saved;
    g_FixedFrameTime = 0.0;
}
