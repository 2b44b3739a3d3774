// JetEngine_test.cpp - the sport jet's turbine flown headless: the start-up curve holds it at idle
// for the first half of START_TIME, the spool runs from idle to full in RESPONSE_TIME, the
// thrust does not depend on the integration step, BIAS_ENGINE_POWER scales thrust and fuel, it
// flames out in the sub-step its tank runs dry, and the replay record steers the spool. The
// spool table and its fallback are checked first.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "../common/TestSupport.h"
#include "FlyingModelTest.h"
#include "ModelHarness.h"
#include "core/DirTable.h"
#include "dynamics/RigidBody.h"
#include "parts/T_FuelTank.h"
#include "parts/T_JetEngine.h"
#include "parts/T_ModelInfo.h"
#include "parts/T_RadioChannels.h"

using modeltest::CModelHarness;

namespace
{
const float DT = 1.0f / 60.0f;

// SportJet.MDL's turbine: 5 N idle, 100 N full, START_TIME 8 s, RESPONSE_TIME 2 s, 320 ml/min.
const float THRUST_IDLE = 5.0f;
const float THRUST_MAX = 100.0f;
const float START_TIME = 8.0f;
const float RESPONSE_TIME = 2.0f;

class JetTest : public modeltest::CFlyingModelTest
{
protected:
    void SetUp() override
    {
        CFlyingModelTest::SetUp();
        m_pSavedConfig = g_DirTable[DIR_CONFIG];
        g_DirTable[DIR_CONFIG] = m_Data.c_str();
    }
    void TearDown() override
    {
        g_DirTable[DIR_CONFIG] = m_pSavedConfig;
        CFlyingModelTest::TearDown();
    }
    // The jet held high above the ground, its engine started with the throttle at `throttle`.
    CPartJetEngine* StartJet(CModelHarness& h, float throttle)
    {
        EXPECT_TRUE(h.LoadData("SportJet.MDL"));
        h.Place({0, 0, 500}, 0, 0, 0);
        h.SetStick(RCH_THR, throttle);
        CPartJetEngine* pJet = h.FindPart<CPartJetEngine>("Turbine");
        EXPECT_NE(pJet, nullptr);
        h.Model().StartStopEngines(true);
        return pJet;
    }
    // Keeps the model where it is, so that a long run does not fly into the ground.
    static void Hold(CModelHarness& h)
    {
        h.Body().m_Velocity.Set(0, 0, 0);
        h.Body().m_AngularVelocity.Set(0, 0, 0);
    }

    std::string m_Data = KORVANE_DATA_DIR;
    const char* m_pSavedConfig = nullptr;
};
}  // namespace

TEST(JetTable, ShippedTableRunsFromIdleToFullAndAMissingOneIsLinear)
{
    CTableData table;
    ASSERT_TRUE(LoadJetEngineTable(KORVANE_DATA_DIR, &table));
    float v[2];
    table.Interpolate(0.0f, v, 2);
    EXPECT_FLOAT_EQ(v[0], 0.0f);
    EXPECT_GT(v[1], 0.0f);  // idle burns more than the engine's idle flow
    table.Interpolate(1.0f, v, 2);
    EXPECT_FLOAT_EQ(v[0], 1.0f);
    EXPECT_FLOAT_EQ(v[1], 1.0f);
    float last = -1.0f;
    for (int i = 0; i < table.GetRowCount(); ++i)
    {
        EXPECT_GT(table.GetRow(i).v[0], last);
        last = table.GetRow(i).v[0];
    }

    testsupport::CTempDir dir;
    const struct
    {
        const char* text;  // null: no file
    } cases[] = {{nullptr}, {"// nothing\r\n"}, {".TABLE_JET_ENGINE\r\n{\r\n  0.5 0.2 0.3\r\n}\r\n"}};
    for (const auto& c : cases)
    {
        if (c.text)
            dir.Write("TableJetEngine.txt", c.text);
        EXPECT_FALSE(LoadJetEngineTable(dir.c_str(), &table));
        table.Interpolate(0.3f, v, 2);
        EXPECT_FLOAT_EQ(v[0], 0.3f);
        EXPECT_FLOAT_EQ(v[1], 0.3f);
    }
}


// A table written by the test: `rows` rows from spool 0 to 1, thrust and fuel rising with it;
// with `exponents` the spool positions are written as a script's str() of a float writes them.
std::string JetTableText(int rows, bool exponents = false)
{
    std::string text = ".TABLE_JET_ENGINE\r\n{\r\n";
    char line[80];
    for (int i = 0; i < rows; ++i)
    {
        const double x = rows > 1 ? (double)i / (rows - 1) : 0.5;
        std::snprintf(line, sizeof(line), exponents ? "  %g %.6f %.6f\r\n" : "  %.6f %.6f %.6f\r\n", x, x * x,
                      0.1 + 0.9 * x);
        text += line;
    }
    return text + "}\r\n";
}

TEST(JetTable, EachRowCountIsTakenOrRefusedWithItsOwnReason)
{
    testsupport::CTempDir dir;
    const struct
    {
        int rows;
        bool exponents;
        bool taken;
        const char* message;  // the WARN line's reason, or null for no warning
    } cases[] = {
        {1, false, false, "has fewer than two rows of spool, thrust and fuel flow (1 read)"},
        {2, false, true, nullptr},
        {21, false, true, nullptr},
        {1000, false, true, nullptr},
        {100000, false, false, "has too many rows (100000, at most 1000)"},
        // 1/99999 is written "1.00001e-05": the table stops at the second row and says where.
        {100000, true, false, "stops at <1.00001e-05>, which is not a number: 1 rows read"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.rows);
        dir.Write("TableJetEngine.txt", JetTableText(c.rows, c.exponents));
        testsupport::CLogCapture log;
        ASSERT_TRUE(log.Opened());
        CTableData table;
        EXPECT_EQ(LoadJetEngineTable(dir.c_str(), &table), c.taken);
        float v[2];
        table.Interpolate(0.5f, v, 2);
        if (c.taken)
        {
            EXPECT_EQ(table.GetRowCount(), c.rows);
            EXPECT_NEAR(v[0], c.rows == 2 ? 0.5f : 0.25f, 0.01f);  // the file's curve (x squared)
            EXPECT_FALSE(log.Has("WARN"));
        }
        else
        {
            EXPECT_EQ(table.GetRowCount(), 2);
            EXPECT_FLOAT_EQ(v[0], 0.5f);
            EXPECT_TRUE(log.Has(c.message)) << log.Text();
            EXPECT_TRUE(log.Has("the jet engines use linear thrust and fuel-flow fractions"));
        }
    }
}

TEST_F(JetTest, StartsAtIdleThenSpoolsToFullInResponseTime)
{
    CModelHarness h;
    CPartJetEngine* pJet = StartJet(h, 1.0f);
    ASSERT_EQ(pJet->GetStatus(), ENG_READY_STARTED);
    // Full throttle from the start: the first half of START_TIME is ignition at idle.
    for (int i = 0; i < static_cast<int>(0.5f * START_TIME / DT) - 1; ++i)
    {
        h.Frame(DT);
        Hold(h);
        ASSERT_FLOAT_EQ(pJet->GetThrust(), THRUST_IDLE) << "frame " << i;
    }
    EXPECT_EQ(pJet->GetStatus(), ENG_READY_STARTED);

    // Started and settled at idle, then a throttle step.
    h.SetStick(RCH_THR, -1.0f);
    h.Step(static_cast<int>(START_TIME / DT), DT);
    Hold(h);
    EXPECT_FLOAT_EQ(pJet->GetSpool(), 0.0f);
    EXPECT_FLOAT_EQ(pJet->GetRPM(), 35000.0f);
    h.SetStick(RCH_THR, 1.0f);
    int frames = 0;
    float rpmHalfway = 0.0f;
    while (pJet->GetSpool() < 1.0f && frames < 1000)
    {
        h.Frame(DT);
        Hold(h);
        ++frames;
        if (frames == static_cast<int>(0.5f * RESPONSE_TIME / DT))
            rpmHalfway = pJet->GetRPM();
    }
    EXPECT_NEAR(frames * DT, RESPONSE_TIME, 1.5f * DT);
    EXPECT_NEAR(rpmHalfway, 0.5f * (35000.0f + 150000.0f), 1000.0f);  // linear in time
    EXPECT_FLOAT_EQ(pJet->GetRPM(), 150000.0f);
    EXPECT_FLOAT_EQ(pJet->GetThrust(), THRUST_MAX);
}

// The start-up curve and the spool see simulation time: the same frames with four times as
// many sub-steps give the same thrust at every frame.
TEST_F(JetTest, ThrustDoesNotDependOnTheIntegrationStep)
{
    CModelHarness a, b;
    CPartJetEngine* pA = StartJet(a, 1.0f);
    CPartJetEngine* pB = StartJet(b, 1.0f);
    a.Body().m_MaxIntegrationStep = 0.002f;
    b.Body().m_MaxIntegrationStep = 0.008f;
    for (int i = 0; i < static_cast<int>((START_TIME + RESPONSE_TIME) / DT); ++i)
    {
        a.Frame(DT);
        b.Frame(DT);
        Hold(a);
        Hold(b);
        ASSERT_NEAR(pA->GetThrust(), pB->GetThrust(), 1e-3f) << "frame " << i;
    }
    EXPECT_GT(pA->GetThrust(), 0.9f * THRUST_MAX);
}

TEST_F(JetTest, EnginePowerBiasScalesThrustAndFuel)
{
    const struct
    {
        float bias, factor;
    } cases[] = {{1.0f, 1.0f}, {2.0f, 1.5f}, {0.0f, 0.5f}};
    for (const auto& c : cases)
    {
        CModelHarness h;
        CPartJetEngine* pJet = StartJet(h, 1.0f);
        h.Model().m_pModelInfo->m_Set.SetFloat(CPropertySet_ModelInfo::ROW_BIAS_ENGINE_POWER, c.bias);
        CPartFuelTank* pTank = h.FindPart<CPartFuelTank>("Tank");
        h.Step(static_cast<int>((START_TIME + RESPONSE_TIME + 0.5f) / DT), DT);
        EXPECT_NEAR(pJet->GetThrust(), THRUST_MAX * c.factor, 1e-3f) << "bias " << c.bias;
        // 320 ml/min at full power.
        EXPECT_NEAR(pTank->GetRate(), 0.32f / 60.0f * c.factor, 1e-6f) << "bias " << c.bias;
    }
}

TEST_F(JetTest, FlamesOutInTheSubStepItsTankRunsDry)
{
    CModelHarness h;
    CPartJetEngine* pJet = StartJet(h, 1.0f);
    CPartFuelTank* pTank = h.FindPart<CPartFuelTank>("Tank");
    h.Step(static_cast<int>((START_TIME + RESPONSE_TIME) / DT), DT);
    Hold(h);
    ASSERT_EQ(pJet->GetStatus(), ENG_READY_STARTED);
    // One sub-step's worth of fuel left (5.33 ml/s over 5 ms).
    pTank->Refill(0.00002f / pTank->GetCapacity());
    EXPECT_FALSE(h.Model().IsFuelEmpty());
    h.Frame(DT);
    EXPECT_EQ(pJet->GetStatus(), ENG_NOT_STARTED);
    EXPECT_TRUE(h.Model().IsFuelEmpty());
    EXPECT_TRUE(h.Model().IsFuelLow());
    h.Frame(DT);
    EXPECT_EQ(pJet->GetThrust(), 0.0f);
    EXPECT_EQ(pJet->GetRPM(), 0.0f);
    // Refuelled and restarted it runs again.
    h.Model().RechargeFuelAndBatteries(1.0f, 0);
    h.Model().StartStopEngines(true);
    h.Step(2, DT);
    EXPECT_EQ(pJet->GetStatus(), ENG_READY_STARTED);
    EXPECT_FLOAT_EQ(pJet->GetThrust(), THRUST_IDLE);
}

TEST_F(JetTest, ReplayRecordHoldsSpeedAndStatus)
{
    CModelHarness h;
    CPartJetEngine* pJet = StartJet(h, -1.0f);
    h.Frame(DT);
    uint8_t record[8];
    pJet->SetRPM(92500.0f);
    EXPECT_FLOAT_EQ(pJet->GetSpool(), 0.5f);
    ASSERT_EQ(pJet->WriteState(record), 8);
    float speed;
    int32_t status;
    std::memcpy(&speed, record, 4);
    std::memcpy(&status, record + 4, 4);
    EXPECT_NEAR(speed, 92500.0f * 6.2831855f / 60.0f, 0.1f);  // rad/s
    EXPECT_EQ(status, ENG_READY_STARTED);

    // A stopped engine in the recording stops the replayed one.
    h.Model().StartStopEngines(false);
    uint8_t stopped[8];
    pJet->WriteState(stopped);
    h.Model().StartStopEngines(true);
    EXPECT_EQ(pJet->ReadState(stopped, record, 0.5f), 8);
    EXPECT_EQ(pJet->GetStatus(), ENG_NOT_STARTED);
}

// Level flight at full power settles where thrust equals drag. By hand, from the model file and
// the airfoil tables, at about 90 m/s (Reynolds numbers of 1-2 million, where the tables give
// a profile drag coefficient of 0.0053 for NACA0012A and 0.0043 for NACA0009):
//   fuselage  FRONTAL_DRAG_AREA 0.05 m2 x FRONTAL_DRAG_COEFFICIENT 0.3     = 0.0150 m2
//   wing      2 x 0.85 m x (0.55 + 0.22) / 2 m = 0.6545 m2 x 0.0053       = 0.0035 m2
//   stab      2 x 0.38 m x (0.30 + 0.12) / 2 m = 0.1596 m2 x 0.0043       = 0.0007 m2
//   fin       0.30 m x (0.35 + 0.12) / 2 m     = 0.0705 m2 x 0.0043       = 0.0003 m2
//   total drag area                                                        = 0.0195 m2
// The induced drag of about 7 kg at that speed (lift coefficient 0.02) is below 0.2 N. With the
// table's full-power thrust fraction of 1, thrust = THRUST_MAX = 100 N, so
//   V = sqrt(100 / (0.5 x 1.225 x 0.0195)) = 91.5 m/s.
TEST_F(JetTest, LevelTopSpeedIsWhereFullThrustMeetsTheDrag)
{
    CModelHarness h;
    CPartJetEngine* pJet = StartJet(h, 1.0f);
    h.SetStick(RCH_GEAR, 1.0f);
    const float altitude = 500.0f;
    // Held level at 60 m/s while the turbine starts and spools up.
    for (int i = 0; i < static_cast<int>((START_TIME + RESPONSE_TIME) / DT); ++i)
    {
        h.Body().SetAttitudeDeg(0, 0, 0);
        h.Body().m_Position.Set(0, 0, altitude);
        h.Body().m_Velocity.Set(0, 60, 0);
        h.Body().m_AngularVelocity.Set(0, 0, 0);
        h.Frame(DT);
    }
    ASSERT_FLOAT_EQ(pJet->GetThrust(), THRUST_MAX);
    float speedSum = 0.0f, heightSum = 0.0f;
    int samples = 0;
    const int frames = static_cast<int>(60.0f / DT);
    for (int i = 0; i < frames; ++i)
    {
        // A pilot holding the height and the wings level; the jet is trimmed for its cruise, so at
        // top speed the pilot also holds down elevator (the integral of the height error).
        const TVec3 attitude = h.AttitudeDeg() * 0.017453292f;
        heightSum += (altitude - h.Body().m_Position.z) * DT;
        const float pitchTarget =
            0.01f * (altitude - h.Body().m_Position.z) - 0.01f * h.Body().m_Velocity.z + 0.002f * heightSum;
        const float elevator = 1.0f * (pitchTarget - attitude.y);
        const float aileron = 0.5f * attitude.z;
        h.SetStick(RCH_ELV, std::fmax(-1.0f, std::fmin(1.0f, elevator)));
        h.SetStick(RCH_AIL, std::fmax(-1.0f, std::fmin(1.0f, aileron)));
        h.Frame(DT);
        if (i >= frames - static_cast<int>(5.0f / DT))
        {
            speedSum += Vec3Length(h.Body().m_Velocity);
            ++samples;
        }
    }
    ASSERT_EQ(pJet->GetStatus(), ENG_READY_STARTED);
    const float speed = speedSum / samples;
    EXPECT_NEAR(h.Body().m_Position.z, altitude, 10.0f);
    EXPECT_NEAR(h.AttitudeDeg().z, 0.0f, 2.0f);  // upright
    EXPECT_NEAR(speed, 91.5f, 0.15f * 91.5f);  // flown: 91.0 m/s
}
