// CRunningStats window statistics, CIntRingBuffer columns, CIntHistogram limit, FOV helpers.
#include <gtest/gtest.h>

#include <cmath>

#include "core/RunningStats.h"

// Feeds short, known sequences to the window statistics, the ring buffer and the histogram and
// compares the results with values worked out by hand. Windows get their size before the first
// value, and several tests push more than fits, since the answers must then come from the newest
// values. Some results are updated by a query or at a wrap, so the order of pushes and checks
// matters.
TEST(RunningStats, WindowStatisticsBeforeAndAfterWrap)
{
    CRunningStats s;
    s.SetSize(10);
    // An empty window reads as 0 and does not divide by its count.
    EXPECT_EQ(s.GetMean(), 0.0f);
    EXPECT_EQ(s.GetMedian(), 0.0f);
    for (float v : {1.0f, 2.0f, 3.0f})
        s.Push(v);
    EXPECT_FLOAT_EQ(s.GetMean(), 2.0f);
    EXPECT_FLOAT_EQ(s.GetMedian(), 2.0f);
    EXPECT_EQ(s.GetWindowMax(), 3.0f);
    for (int i = 4; i <= 12; i++)
        s.Push((float)i);
    // The window now holds 3..12.
    EXPECT_EQ(s.GetWindowCount(), 10);
    // Twelve pushes into ten places drop 1 and 2. The rest add up to 75, so the mean is 7.5, and
    // the middle values 7 and 8 give the same median.
    EXPECT_FLOAT_EQ(s.GetMean(), 7.5f);
    EXPECT_FLOAT_EQ(s.GetMedian(), 7.5f);  // even count: mean of the two middle values
    EXPECT_EQ(s.GetWindowMin(), 3.0f);
    EXPECT_EQ(s.GetPushes(), 12);
}

TEST(RunningStats, MedianOfSmallWindowsAndUnsortedStorage)
{
    CRunningStats s;
    s.SetSize(5);
    s.Push(4);
    EXPECT_EQ(s.GetMedian(), 4.0f);
    s.Push(10);
    EXPECT_EQ(s.GetMedian(), 7.0f);
    s.Push(-1);
    s.Push(3);
    s.Push(100);
    // Sorted, the window is -1, 3, 4, 10, 100, so the middle value is 4. The sorting must not
    // touch the stored order.
    EXPECT_EQ(s.GetMedian(), 4.0f);
    EXPECT_EQ(s.GetValues()[0], 4.0f);  // the window keeps its order
}

// The extremes are brought up to date when they are asked for, not on each push, so a peak can
// pass unseen.
TEST(RunningStats, EverExtremesSeeOnlyQueriedWindows)
{
    CRunningStats s;
    s.SetSize(10);
    s.Push(5);
    for (int i = 0; i < 11; i++)
        s.Push(1);
    EXPECT_EQ(s.GetMaxEver(), 1.0f);  // 5 left the window before anyone asked
    s.Push(9);
    EXPECT_EQ(s.GetMaxEver(), 9.0f);
    s.Push(2);
    EXPECT_EQ(s.GetMaxEver(), 9.0f);
    s.Clear();
    // Clearing also forgets the 9. The lowest float is the start value, so the next value seen can
    // replace it.
    EXPECT_EQ(s.GetMaxEver(), -FLOAT_MAX_VALUE);
}

TEST(RunningStats, PushIfChangedAndLastFullWindowMin)
{
    CRunningStats s;
    s.SetSize(3);
    // The first value is stored whatever the threshold. Then 1.05 is only 0.05 away from 1 and is
    // dropped, while 1.2 is 0.2 away and is stored.
    EXPECT_TRUE(s.PushIfChanged(1.0f, 0.1f));
    EXPECT_FALSE(s.PushIfChanged(1.05f, 0.1f));
    EXPECT_TRUE(s.PushIfChanged(1.2f, 0.1f));
    EXPECT_EQ(s.GetLastFullWindowMin(), 0.0f);  // position not 0: stored value unchanged
    s.Push(0.5f);                                // wraps: position 0
    // The third push fills the window, and the minimum of 1, 1.2 and 0.5 is kept. The -3 that
    // follows moves the position to 1, so the kept value stays 0.5.
    EXPECT_EQ(s.GetLastFullWindowMin(), 0.5f);
    s.Push(-3.0f);
    EXPECT_EQ(s.GetLastFullWindowMin(), 0.5f);
}

TEST(RunningStats, PlotRangeAndGrid)
{
    CRunningStats s;
    s.SetSize(4);
    s.Push(3);
    float lo, hi;
    s.GetPlotRange(&lo, &hi);
    EXPECT_EQ(lo, 3.0f);
    // A single value would give a range of zero height, so the upper end is raised by 0.0001.
    EXPECT_FLOAT_EQ(hi, 3.0001f);
    EXPECT_FLOAT_EQ(CRunningStats::GetGridStep(0, 0.5f), 0.1f);
    // Too wide or too narrow a range yields 0 in place of a step.
    EXPECT_EQ(CRunningStats::GetGridStep(0, 3000), 0.0f);
    EXPECT_EQ(CRunningStats::GetGridStep(0, 0.01f), 0.0f);
    CRunningStats other;
    other.SetSize(4);
    other.Push(-2);
    other.Push(8);
    s.SetPlotRangeFrom(other);
    s.GetPlotRange(&lo, &hi);
    EXPECT_EQ(lo, -2.0f);
    EXPECT_EQ(hi, 8.0f);
}

TEST(IntRingBuffer, NewestValueIsAlwaysInTheLastColumn)
{
    CIntRingBuffer r;
    r.Alloc(100);
    for (int i = 0; i < 10; i++)
        r.Push(i);
    // With 10 pushes the newest value is in slot 9, drawn in column 99, so slot 0 lands at 90.
    // After 105 pushes slot 5 holds the oldest value and moves to column 0.
    EXPECT_EQ(r.GetPlotColumn(0), 90);
    EXPECT_EQ(r.GetPlotColumn(9), 99);
    for (int i = 0; i < 95; i++)
        r.Push(i);
    // 105 pushes: index 5, the newest in slot 4.
    EXPECT_EQ(r.GetPlotColumn(4), 99);
    EXPECT_EQ(r.GetPlotColumn(5), 0);
}

// The bins reach 3, 1 and 1 with the fifth value, which passes the limit of 4, and each loses one.
// That leaves 2, 0 and 0, so old values fade out. GetValuesAdded still reports 5, as it counts
// additions and not what the bins hold.
TEST(IntHistogram, LimitDropsOneFromEveryBin)
{
    CIntHistogram h;
    h.Init(0, 10, 4);
    for (int v : {5, 5, 5, 6, 7})
        h.Add(v);
    EXPECT_EQ(h.GetBin(5), 2u);
    EXPECT_EQ(h.GetBin(6), 0u);
    EXPECT_EQ(h.GetBin(7), 0u);
    EXPECT_EQ(h.GetMode(), 5);
    EXPECT_EQ(h.GetFirstValueCount(), 5);
    EXPECT_EQ(h.GetValuesAdded(), 5u);
    EXPECT_FLOAT_EQ(h.GetMean(), 5.0f);
    h.Add(50);  // outside: not counted
    EXPECT_EQ(h.GetValuesAdded(), 5u);
}

TEST(RunningStatsHelpers, FovAndFloorToStep)
{
    EXPECT_NEAR(FovScaleByRatio(HALF_PI_F, 1.0f), HALF_PI_F, 1e-6f);
    const float h = FovScaleByRatio(1.0f, 1.6f);
    EXPECT_NEAR(FovDivideByRatio(h, 1.6f), 1.0f, 1e-5f);
    CFovCache c;
    EXPECT_NEAR(c.Get(90, 1), 90.0f, 1e-3f);
    // Rounds toward zero, so -2.5 gives -2 and not -3. A step of 0 returns the value unchanged,
    // and 7.3 holds two whole steps of 2.5.
    EXPECT_EQ(FloorToStep(-2.5f, 1), -2.0f);
    EXPECT_EQ(FloorToStep(7.3f, 0), 7.3f);
    EXPECT_FLOAT_EQ(FloorToStep(7.3f, 2.5f), 5.0f);
}
