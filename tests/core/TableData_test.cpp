// CTableData lookups and CValueTracker modes.
#include <gtest/gtest.h>

#include <cmath>

#include "core/TableData.h"
#include "platform/Plat_Time.h"

namespace
{
// Two columns: v0 = 2x, v1 = 10 - x, at x = 0, 1, 2, 4.
void FillLinear(CTableData& t)
{
    const TTableDataEntry2D rows[] = {{0, 0, 10}, {1, 2, 9}, {2, 4, 8}, {4, 8, 6}};
    t.FillFrom2DEntries(rows, 4);
}
}  // namespace

TEST(TableData, InterpolatesInsideAndHoldsTheEnds)
{
    CTableData t;
    FillLinear(t);
    struct Case { float x, v0, v1; };
    const Case cases[] = {
        {-5, 0, 10},   // below the first row: the first row
        {0, 0, 10},    // at the first row
        {0.5f, 1, 9.5f},
        {2, 4, 8},     // exactly at an inner row
        {3, 6, 7},
        {4, 8, 6},     // at the last row (t = 1 of the last interval)
        {100, 8, 6},   // beyond: the last row
    };
    for (const Case& c : cases)
    {
        float out[2] = {-1, -1};
        t.Interpolate(c.x, out, 2);
        EXPECT_FLOAT_EQ(out[0], c.v0) << c.x;
        EXPECT_FLOAT_EQ(out[1], c.v1) << c.x;
    }
}

TEST(TableData, RowsAddedOutOfOrderAreSortedOnFirstLookup)
{
    CTableData ordered, shuffled;
    FillLinear(ordered);
    const float rows[4][3] = {{2, 4, 8}, {4, 8, 6}, {0, 0, 10}, {1, 2, 9}};
    for (const auto& r : rows)
        shuffled.AddRow(r[0], r + 1, 2);
    EXPECT_FALSE(shuffled.IsSorted());
    for (float x : {-1.0f, 0.3f, 1.5f, 2.0f, 3.9f, 7.0f})
    {
        float a[2], b[2];
        ordered.Interpolate(x, a, 2);
        shuffled.Interpolate(x, b, 2);
        EXPECT_FLOAT_EQ(a[0], b[0]) << x;
        EXPECT_FLOAT_EQ(a[1], b[1]) << x;
    }
    EXPECT_TRUE(shuffled.IsSorted());
    EXPECT_EQ(shuffled.GetRow(0).x, 0.0f);
    EXPECT_EQ(shuffled.GetRow(3).x, 4.0f);
}

TEST(TableData, WritesOnlyTheColumnsItHas)
{
    CTableData t;
    FillLinear(t);
    float out[4] = {-1, -1, -1, -1};
    t.Interpolate(1, out, 4);
    EXPECT_FLOAT_EQ(out[1], 9.0f);
    EXPECT_EQ(out[2], -1.0f);
    // Asking for fewer than it has writes only those.
    out[1] = -1;
    t.Interpolate(1, out, 1);
    EXPECT_EQ(out[1], -1.0f);
}

TEST(TableData, RangesFollowTheRowsAndColumnRangesContainZero)
{
    CTableData t;
    const float r1[2] = {5, -3}, r2[2] = {7, -1};
    t.AddRow(-2, r1, 2);
    t.AddRow(3, r2, 2);
    EXPECT_EQ(t.m_fXMin, -2.0f);
    EXPECT_EQ(t.m_fXMax, 3.0f);
    EXPECT_EQ(t.m_fValueMin, -3.0f);
    EXPECT_EQ(t.m_fValueMax, 7.0f);
    EXPECT_EQ(t.m_fColumnMin[0], 0.0f);
    EXPECT_EQ(t.m_fColumnMax[0], 7.0f);
    EXPECT_EQ(t.m_fColumnMin[1], -3.0f);
    EXPECT_EQ(t.m_fColumnMax[1], 0.0f);
    EXPECT_EQ(t.GetColumnCount(), 2);
    // A reset restores the settings and forgets the rows.
    t.m_Name = "Thrust";
    t.RemoveAllRows();
    EXPECT_STREQ(t.m_Name.Get(), "Table");
    EXPECT_STREQ(t.m_ColumnNames[8].Get(), "Data[8]");
    EXPECT_EQ(t.GetRowCount(), 0);
    EXPECT_EQ(t.GetColumnCount(), -1);
}

TEST(TableData, DegenerateTablesGiveDefinedValues)
{
    CTableData empty;
    float out[1] = {-7};
    empty.Interpolate(1, out, 1);
    EXPECT_EQ(out[0], -7.0f);  // no rows: nothing to write

    CTableData single;
    const float v = 3;
    single.AddRow(10, &v, 1);
    single.Interpolate(-50, out, 1);
    EXPECT_EQ(out[0], 3.0f);

    CTableData twin;  // two rows at one x
    const float a = 1, b = 2;
    twin.AddRow(5, &a, 1);
    twin.AddRow(5, &b, 1);
    twin.Interpolate(5, out, 1);
    EXPECT_FALSE(std::isnan(out[0]));
    EXPECT_EQ(out[0], 1.0f);
}

TEST(TableData, FindXForValue)
{
    CTableData t;
    for (int i = 0; i <= 10; i++)
    {
        const float v = (float)(i * i);
        t.AddRow((float)i, &v, 1);
    }
    // 30 lies between 25 (x = 5) and 36 (x = 6): nearest row 5, neighbour 6.
    EXPECT_NEAR(t.FindXForValue(0, 30, 0, 10), 5 + 5.0f / 11.0f, 1e-5f);
    EXPECT_FLOAT_EQ(t.FindXForValue(0, 100, 0, 10), 10.0f);  // at the end row
    EXPECT_EQ(t.FindXForValue(0, 5, 1, 3), 0.0f);             // too few rows between
}

TEST(ValueTracker, ConstantIncrementReachesTargetWithoutOvershoot)
{
    CValueTracker tr;
    tr.TrackMode = TRACK_MODE_CONST_INC;
    tr.Increment = 0.5f;
    tr.TargetValue = 1.2f;
    const float expect[] = {0.5f, 1.0f, 1.2f};
    for (int i = 0; i < 3; i++)
    {
        bool reached = true;
        EXPECT_TRUE(tr.Step(0.0f, &reached));
        EXPECT_FLOAT_EQ(tr.CurrentValue, expect[i]);
        EXPECT_EQ(reached, i == 2);
    }
    bool reached = true;
    EXPECT_FALSE(tr.Step(0.0f, &reached));
    EXPECT_FALSE(reached);
}

TEST(ValueTracker, VelocityModeUsesRisingAndFallingRates)
{
    CValueTracker tr;
    tr.TrackMode = TRACK_MODE_VELOCITY;
    tr.VelocityInc = 2.0f;
    tr.VelocityDec = 0.5f;
    tr.TargetValue = 10.0f;
    tr.Step(1.0f);
    EXPECT_FLOAT_EQ(tr.CurrentValue, 2.0f);
    tr.TargetValue = -10.0f;
    tr.Step(1.0f);
    EXPECT_FLOAT_EQ(tr.CurrentValue, 1.5f);
}

TEST(ValueTracker, VelocityModeMeasuresTimeWithItsStopwatch)
{
    CPlatFakeTime fake;
    PLAT_SetTimeSource(&fake);
    {
        CValueTracker tr;
        tr.TrackMode = TRACK_MODE_VELOCITY;
        tr.VelocityInc = 4.0f;
        EXPECT_FALSE(tr.Step(-1.0f));  // at the target: restarts the stopwatch
        tr.TargetValue = 10.0f;
        fake.Advance(0.5);
        tr.Step(-1.0f);
        EXPECT_NEAR(tr.CurrentValue, 2.0f, 1e-5f);
        fake.Advance(0.25);
        tr.Step(-1.0f);
        EXPECT_NEAR(tr.CurrentValue, 3.0f, 1e-5f);
        fake.Advance(100.0);
        bool reached = false;
        tr.Step(-1.0f, &reached);
        EXPECT_EQ(tr.CurrentValue, 10.0f);
        EXPECT_TRUE(reached);
    }
    PLAT_SetTimeSource(nullptr);
}

TEST(ValueTracker, ExponentialModeClosesAFractionAndEndsAtConstantSpeed)
{
    CValueTracker tr;
    tr.TrackMode = TRACK_MODE_EXP;
    tr.Exp = 0.5f;
    tr.TargetValue = 8.0f;
    tr.Step(0.0f);
    EXPECT_FLOAT_EQ(tr.CurrentValue, 4.0f);
    tr.Step(0.0f);
    EXPECT_FLOAT_EQ(tr.CurrentValue, 6.0f);

    // Below the end threshold the last step is kept, so the value lands instead of crawling.
    tr.Exp_EndIfDiffSmaller = 3.0f;
    bool reached = false;
    tr.Step(0.0f, &reached);  // diff 2 < 3: keeps the last step of 2 (not half of 2)
    EXPECT_FLOAT_EQ(tr.CurrentValue, 8.0f);
    EXPECT_TRUE(reached);

    // The end branch before any step was taken moves toward the target, never away.
    CValueTracker fresh;
    fresh.TrackMode = TRACK_MODE_EXP;
    fresh.Exp = 0.5f;
    fresh.Exp_EndIfDiffSmaller = 5.0f;
    fresh.TargetValue = 1.0f;
    fresh.Step(0.0f);
    EXPECT_FLOAT_EQ(fresh.CurrentValue, 0.5f);
}

TEST(ValueTracker, AngleTargetTakesTheShortWayRound)
{
    CValueTracker tr;
    tr.CurrentValue = 170.0f;
    tr.SetTargetAngleDeg(-170.0f);
    EXPECT_NEAR(tr.TargetValue, 190.0f, 1e-3f);
    tr.CurrentValue = 10.0f;
    tr.SetTargetAngleDeg(350.0f);
    EXPECT_NEAR(tr.TargetValue, -10.0f, 1e-3f);
}
