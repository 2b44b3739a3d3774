// Battery_test.cpp - the battery's discharge: the voltage sags under load no faster than its slew
// rates and recovers at rest, capacity / current gives the discharge time, and a missing or
// damaged battery-type file falls back to the chemistry's typical cell data.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../common/TestSupport.h"
#include "core/DirTable.h"
#include "parts/T_Battery.h"

using testsupport::CLogCapture;
using testsupport::CTempDir;

namespace
{
const char* const TYPE_KEYS[BATTERY_TYPES] = {"IDS_E_BAT_LIPO", "IDS_E_BAT_NICD", "IDS_E_BAT_NIMH"};

// The shipped battery-type files for the life of the fixture.
class BatteryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pSaved = g_DirTable[DIR_CONFIG];
        g_DirTable[DIR_CONFIG] = KORVANE_DATA_DIR;
    }
    void TearDown() override { g_DirTable[DIR_CONFIG] = m_pSaved; }

    static void Configure(CPartBattery& b, int type, int cells, float capacity, int maxC)
    {
        b.m_Set.SetText(CPropertySet_Battery::ROW_TYPE, TYPE_KEYS[type]);
        b.m_Set.SetInt(CPropertySet_Battery::ROW_NUM_CELLS, cells);
        b.m_Set.SetFloat(CPropertySet_Battery::ROW_CAPACITY, capacity);
        b.m_Set.SetInt(CPropertySet_Battery::ROW_MAX_DISCHARGE_C, maxC);
        b.ApplyProperties();
    }
    // One sub-step with a consumer drawing `current`.
    static void Step(CPartBattery& b, float current, float dt)
    {
        b.DrawCurrent(current, dt);
        b.Update(dt);
    }

    const char* m_pSaved = nullptr;
};
}  // namespace

TEST_F(BatteryTest, VoltageSagsAndRecoversNoFasterThanItsSlewRates)
{
    CPartBattery b;
    Configure(b, BATTERY_TYPE_LIPO, 3, 2.0f, 10);  // 20 A maximum current
    EXPECT_FLOAT_EQ(b.GetVoltage(), 3 * 3.7f);      // nominal before the first step

    const float dt = 1.0f / 300.0f;
    for (int i = 0; i < 600; ++i)  // 2 s at rest: up to the full cell's 4.2 V
        Step(b, 0.0f, dt);
    const float rest = b.GetVoltage();
    EXPECT_NEAR(rest, 3 * 4.2f, 0.02f);

    // A step to the maximum current: the voltage falls at 5 V/s until it meets the loaded value.
    float sagged = rest;
    for (int i = 0; i < 300; ++i)
    {
        const float before = b.GetVoltage();
        Step(b, 20.0f, dt);
        const float change = b.GetVoltage() - before;
        ASSERT_GE(change, -5.0f * dt - 1e-4f) << "step " << i;
        ASSERT_LE(change, 1e-4f) << "step " << i;
        if (i == 29)  // 0.1 s: still on its way down
        {
            EXPECT_NEAR(b.GetVoltage(), rest - 0.5f, 0.01f);
        }
        sagged = b.GetVoltage();
    }
    EXPECT_NEAR(sagged, b.GetInstantVoltage(), 1e-3f);
    EXPECT_NEAR(sagged, 3 * 3.85f, 0.1f);  // the table's loaded column at this depth
    EXPECT_NEAR(b.GetCurrent(), 20.0f, 1e-3f);

    // The load drops: back up at no more than 2 V/s, to the resting voltage of the drained charge.
    float recovered = sagged;
    for (int i = 0; i < 600; ++i)
    {
        const float before = b.GetVoltage();
        Step(b, 0.0f, dt);
        const float change = b.GetVoltage() - before;
        ASSERT_LE(change, 2.0f * dt + 1e-4f) << "step " << i;
        ASSERT_GE(change, -1e-4f) << "step " << i;
        recovered = b.GetVoltage();
    }
    EXPECT_NEAR(recovered, b.GetInstantVoltage(), 1e-3f);
    EXPECT_GT(recovered, rest - 0.05f);
}

TEST_F(BatteryTest, CapacityOverCurrentGivesTheDischargeTime)
{
    struct Case
    {
        int type, cells;
        float capacity, current;
    };
    const Case cases[] = {
        {BATTERY_TYPE_LIPO, 3, 0.5f, 30.0f},  // 60 s, above the rated current
        {BATTERY_TYPE_NICD, 7, 1.2f, 12.0f},  // 360 s
        {BATTERY_TYPE_NIMH, 6, 3.0f, 90.0f},  // 120 s
    };
    const float dt = 1.0f / 100.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(TYPE_KEYS[c.type]);
        CPartBattery b;
        Configure(b, c.type, c.cells, c.capacity, 10);
        const float expected = c.capacity * 3600.0f / c.current;
        const float reserve = 1.0f - b.GetTypeData().DischargedNormVal;

        Step(b, c.current, dt);
        const float estimate = b.GetRemainingSeconds() + dt;
        float tReserve = -1.0f, t = dt;
        while (b.GetChargeNorm() > 0.0f && t < 2.0f * expected)
        {
            Step(b, c.current, dt);
            t += dt;
            if (tReserve < 0.0f && b.GetChargeNorm() <= reserve)
                tReserve = t;
        }
        EXPECT_NEAR(t, expected, 0.02f * expected);
        EXPECT_NEAR(estimate, tReserve, 0.02f * expected);
        EXPECT_EQ(b.GetRemainingSeconds(), 0.0f);
        // Empty under load: below the cut-off voltage.
        EXPECT_LT(b.GetInstantVoltage(), b.GetCutOffVoltage());
    }
}

TEST_F(BatteryTest, ShippedTypeFilesLoadAndMatchTheTypicalData)
{
    CTempDir empty;
    CLogCapture log;
    for (int type = 0; type < BATTERY_TYPES; ++type)
    {
        SCOPED_TRACE(BatteryTypeFileName(type));
        TBatteryType shipped, typical;
        EXPECT_TRUE(LoadBatteryType(type, KORVANE_DATA_DIR, &shipped));
        EXPECT_FALSE(LoadBatteryType(type, empty.c_str(), &typical));
        EXPECT_FLOAT_EQ(shipped.CellVoltage, typical.CellVoltage);
        EXPECT_FLOAT_EQ(shipped.CutOffVoltage, typical.CutOffVoltage);
        EXPECT_FLOAT_EQ(shipped.DischargedNormVal, typical.DischargedNormVal);
        ASSERT_EQ(shipped.DischargeTable.GetRowCount(), typical.DischargeTable.GetRowCount());
        for (float x : {0.0f, 0.35f, 0.95f, 1.0f})
        {
            float a[2], b[2];
            shipped.DischargeTable.Interpolate(x, a, 2);
            typical.DischargeTable.Interpolate(x, b, 2);
            EXPECT_NEAR(a[0], b[0], 1e-4f);
            EXPECT_NEAR(a[1], b[1], 1e-4f);
            EXPECT_GT(a[0], a[1]);  // load lowers the voltage
        }
    }
    EXPECT_EQ(log.Count("typical cell data"), BATTERY_TYPES);
}

TEST_F(BatteryTest, MissingOrDamagedTypeFileFallsBackWithOneLogLine)
{
    const char* const texts[] = {
        nullptr,  // no file
        "this is not a battery file {",
        ".CELL_VOLTAGE 3.7\n.DISCHARGE_TABLE\n{\n  0 4.2 3.9\n}\n",                      // one row
        ".CELL_VOLTAGE -2\n.CUT_OFF_DISCHARGE_VOLTAGE 3\n.DISCHARGED_NORM_VAL 0.8\n"
        ".DISCHARGE_TABLE\n{\n  0 4.2 3.9\n  1 3.3 3.0\n}\n",                              // negative voltage
        ".CELL_VOLTAGE 3.7\n.CUT_OFF_DISCHARGE_VOLTAGE 3\n.DISCHARGED_NORM_VAL 0.8\n"
        ".DISCHARGE_TABLE\n{\n  0 4.2 3.9\n  1 0 0\n}\n",                                   // dead row
    };
    for (const char* text : texts)
    {
        SCOPED_TRACE(text ? text : "(no file)");
        CTempDir dir;
        if (text)
            dir.Write("BAT_NIMH", text);
        TBatteryType t;
        CLogCapture log;
        EXPECT_FALSE(LoadBatteryType(BATTERY_TYPE_NIMH, dir.c_str(), &t));
        EXPECT_EQ(log.Count("typical cell data"), 1);
        EXPECT_FLOAT_EQ(t.CellVoltage, 1.2f);
        EXPECT_FLOAT_EQ(t.CutOffVoltage, 1.0f);
        EXPECT_EQ(t.DischargeTable.GetRowCount(), 11);
    }

    // A battery built while its file is missing still discharges on the typical data.
    g_DirTable[DIR_CONFIG] = "/nonexistent-folder/";
    CPartBattery b;
    Configure(b, BATTERY_TYPE_NIMH, 6, 1.0f, 10);
    for (int i = 0; i < 100; ++i)
        Step(b, 10.0f, 0.01f);
    EXPECT_GT(b.GetVoltage(), 6 * 1.0f);
    EXPECT_LT(b.GetVoltage(), 6 * 1.4f);
}
