// EngineDynamic_test.cpp - the flown model: building, free fall and the ground clamp, water
// buoyancy, the upright recovery, damage and its messages, restrictions.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/ConfigSet.h"
#include "core/Loader.h"
#include "core/UserStatsHooks.h"
#include "dynamics/Part.h"
#include "ModelHarness.h"
#include "../common/TestSupport.h"
#include "parts/T_ModelInfo.h"
#include "scenario/SCN_Scenario.h"

using modeltest::CModelHarness;

namespace
{
const float G = 9.80665f;

std::string PartOrder(CEngineDynamic& model)
{
    std::string order;
    for (int i = 0; i < model.GetPartSet()->GetCount(); ++i)
        order += std::string(model.GetPartSet()->GetPart(i)->GetToken()) + " ";
    return order;
}
}  // namespace

TEST(EngineDynamic, BuildAddsTheStandardPartsInTypeOrder)
{
    CEngineDynamic model;
    CLoader loader;
    ASSERT_TRUE(loader.InitFromText(".WING3 W\n{\n}\n", "test.MDL"));
    model.Build(&loader);
    EXPECT_EQ(PartOrder(model), "Model GRAVITY DRAG RADIO FLIGHT_MODE RECEIVER CAMERA W ");
    EXPECT_NE(model.m_pGravity, nullptr);
    EXPECT_NE(model.m_pRadio, nullptr);
    EXPECT_NE(model.m_pReceiver, nullptr);
    EXPECT_EQ(model.m_pLightGreenFlash, nullptr);
    EXPECT_EQ(model.m_nCameras, 1);
    EXPECT_EQ(model.m_pRadio->GetFlightModeCount(), 1);
    // The upright force and torque come after every part's forces.
    CRigidBody* body = model.GetRigidBody();
    EXPECT_EQ(body->m_apForces[body->m_ForceCount - 1], model.m_pUprightForce);
    EXPECT_EQ(body->m_apTorques[body->m_TorqueCount - 1], model.m_pUprightTorque);
}

TEST(EngineDynamic, MissingFileGivesAStandardModelAndFalse)
{
    CModelHarness h;
    EXPECT_FALSE(h.LoadFixture("NoSuchModel.MDL"));
    EXPECT_NE(h.Model().m_pRadio, nullptr);
    h.Step(3, 1.0f / 60.0f);  // steps without a crash
}

TEST(EngineDynamic, StartStopEnginesOnAGliderDoesNothing)
{
    CModelHarness h;
    ASSERT_TRUE(h.LoadFixture("DropMass.MDL"));
    h.Model().StartStopEngines(true);
    h.Model().StartStopEngines(false);
    EXPECT_EQ(h.Model().GetEngineStatus(), 0);
    EXPECT_FALSE(h.Model().IsAnyEngineRunning());
}

TEST(EngineDynamic, DroppedMassFallsAsSemiImplicitEulerAndRestsOnTheGround)
{
    CModelHarness h;
    ASSERT_TRUE(h.LoadFixture("DropMass.MDL"));
    CRigidBody& body = h.Body();
    // Gravity alone: the standard drag part's air drag is switched off.
    h.Model().GetPartSet()->FindPartOfType(PART_DRAG, nullptr)->SetFlag(PARTF_FORCES, false);
    const float step = body.m_MaxIntegrationStep;
    ASSERT_GT(step, 0.0f);
    h.Place({0.0f, 0.0f, 10.0f}, 0.0f, 0.0f, 0.0f);
    const float z0 = body.m_Position.z;

    const float dt = 1.0f / 60.0f;
    const int subSteps = static_cast<int>(dt / step) + 1;
    const float h1 = dt / subSteps;
    const int frames = 60;  // 1 s: 4.9 m of fall, well above the ground
    h.Step(frames, dt);
    // Semi-implicit Euler: v_n = -g n h, z_n = z0 - g h^2 n (n + 1) / 2.
    const int n = frames * subSteps;
    EXPECT_NEAR(body.m_Velocity.z, -G * n * h1, 1e-3f);
    EXPECT_NEAR(body.m_Position.z, z0 - G * h1 * h1 * n * (n + 1) / 2.0f, 2e-3f);
    EXPECT_NEAR(body.m_Velocity.x, 0.0f, 1e-6f);

    h.Step(180, dt);  // long enough to hit the ground (after about 1.43 s) and settle
    EXPECT_NEAR(body.m_Position.z + body.m_CGOffset.z, 0.0f, 1e-3f);
    EXPECT_LT(std::fabs(body.m_Velocity.z), G * dt);
    EXPECT_NEAR(h.Model().m_fHAT_CM, 0.0f, 0.01f);
}

TEST(EngineDynamic, PausedFrameMovesNothing)
{
    CModelHarness h;
    ASSERT_TRUE(h.LoadFixture("DropMass.MDL"));
    h.Place({0.0f, 0.0f, 10.0f}, 0.0f, 0.0f, 0.0f);
    h.Step(5, 0.0f);
    EXPECT_FLOAT_EQ(h.Body().m_Position.z, 10.0f);
    EXPECT_FLOAT_EQ(h.Body().m_Velocity.z, 0.0f);
}

TEST(EngineDynamic, BuoyancyFollowsTheDepthOfTheCentreOfGravity)
{
    CModelHarness h;
    ASSERT_TRUE(h.LoadFixture("DropMass.MDL"));
    CEngineDynamic& m = h.Model();
    h.Place({0.0f, 0.0f, 0.0f}, 0.0f, 0.0f, 0.0f);
    const float mg = h.Body().m_Mass * G;
    m.m_fHAT_CM = 0.49f;
    g_bModelInWater = 1;
    m.CalcModelForces(0.001f);
    // (0.99 - 0.49) m g, breathing by up to 2 % with the waves.
    EXPECT_GE(m.m_pUprightForce->m_Vector.z, 0.49f * mg);
    EXPECT_LE(m.m_pUprightForce->m_Vector.z, 0.51f * mg);
    EXPECT_NEAR(m.m_pUprightForce->m_Point.z, h.Body().m_CGOffset.z + 0.3f, 1e-6f);

    m.m_fHAT_CM = 1.5f;  // above the water line: no lift, the damping torque remains
    h.Body().m_AngularVelocity.Set(1.0f, 0.0f, 0.0f);
    m.CalcModelForces(0.001f);
    EXPECT_FLOAT_EQ(m.m_pUprightForce->m_Vector.z, 0.0f);
    EXPECT_NEAR(m.m_pUprightTorque->m_Vector.x, -0.1f, 0.051f);
    g_bModelInWater = 0;
}

TEST(EngineDynamic, UprightRecoveryLastsOneSecondPlusTwoOnLandAndFivePlusTwoInWater)
{
    struct TCase
    {
        uint8_t inWater;
        float fullTime;
    };
    for (const TCase& c : {TCase{0, 1.0f}, TCase{1, 5.0f}})
    {
        CModelHarness h;
        ASSERT_TRUE(h.LoadFixture("DropMass.MDL"));
        CEngineDynamic& m = h.Model();
        h.Place({0.0f, 0.0f, 0.0f}, 0.0f, 0.0f, 0.0f);
        g_bModelInWater = c.inWater;
        m.StartUprightRecovery();
        g_bModelInWater = 0;
        EXPECT_EQ(m.m_bRecoveryInWater, c.inWater);
        m.m_fHAT_CM = 0.0f;
        m.m_fDamageTotal = 50.0f;

        h.Wait(c.fullTime - 0.1f);
        m.CalcModelForces(0.001f);
        EXPECT_NEAR(m.m_pUprightForce->m_Vector.z, 2.0f * G * h.Body().m_Mass, 1e-2f) << c.fullTime;
        EXPECT_FLOAT_EQ(m.m_fDamageTotal, 50.0f);  // no repair before the full-strength time

        h.Wait(1.1);  // halfway through the fade: half strength, repaired
        m.CalcModelForces(0.001f);
        EXPECT_NEAR(m.m_pUprightForce->m_Vector.z, G * h.Body().m_Mass, 0.1f);
        EXPECT_FLOAT_EQ(m.m_fDamageTotal, 0.0f);
        EXPECT_TRUE(m.m_bRecoveryActive);

        h.Wait(1.1);
        m.CalcModelForces(0.001f);
        EXPECT_FALSE(m.m_bRecoveryActive);
        m.CalcModelForces(0.001f);
        EXPECT_FLOAT_EQ(m.m_pUprightForce->m_Vector.z, 0.0f);
    }
}

TEST(EngineDynamic, UprightRecoveryTurnsAnInvertedModelUpright)
{
    CModelHarness h;
    ASSERT_TRUE(h.LoadFixture("DropMass.MDL"));
    h.Place({0.0f, 0.0f, 0.1f}, 0.0f, 0.0f, 160.0f);
    h.Model().StartUprightRecovery();
    h.Step(90, 1.0f / 60.0f);
    EXPECT_LT(std::fabs(h.AttitudeDeg().z), 30.0f);
}

// What the model reported to the pilot records.
struct TReported
{
    float damage = 0.0f;
    int crashes = 0;
    int brokenProps = 0;
};
TReported g_Reported;

class DamageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(h.LoadFixture("DropMass.MDL"));
        h.Place({0.0f, 0.0f, 0.0f}, 0.0f, 0.0f, 0.0f);
        h.Model().m_pModelInfoSet->SetFloat(CPropertySet_ModelInfo::ROW_DAMAGE_100, 50.0f);
        g_Reported = TReported();
        TUserStatsHooks hooks;
        hooks.addDamage = [](float d) { g_Reported.damage += d; };
        hooks.addCrash = [] { ++g_Reported.crashes; };
        hooks.addBrokenProp = [] { ++g_Reported.brokenProps; };
        SetUserStatsHooks(hooks);
    }
    void TearDown() override { SetUserStatsHooks(TUserStatsHooks()); }
    void SetSpeed(float v) { h.Body().m_Velocity.Set(v, 0.0f, 0.0f); }
    CModelHarness h;
};

TEST_F(DamageTest, CollisionAmountsScaleByDamage100AndShowAsPercent)
{
    CEngineDynamic& m = h.Model();
    SetSpeed(2.0f);
    m.ReportDamage(DAMAGE_COLLISION, 10.0f, 0.0f, "");
    EXPECT_FLOAT_EQ(m.m_fDamageTotal, 20.0f);
    EXPECT_FLOAT_EQ(g_Reported.damage, 20.0f);
    EXPECT_EQ(g_Reported.crashes, 1);  // more than 10 %
    m.UpdateDamage();
    EXPECT_GE(h.Board().Find("IDS_DAMAGE: 20%"), 0);  // no language loaded: the key
    EXPECT_EQ(h.Board().CountShown(), 1);
}

TEST_F(DamageTest, SlowTouchesCountOnlyTowardUpsideDown)
{
    CEngineDynamic& m = h.Model();
    SetSpeed(0.5f);
    m.ReportDamage(DAMAGE_COLLISION, 10.0f, 1.0f, "");
    EXPECT_FLOAT_EQ(m.m_fDamageTotal, 0.0f);
    EXPECT_FLOAT_EQ(m.m_fUpsideDownDamage, 20.0f);
    m.ReportDamage(DAMAGE_COLLISION, 10.0f, 0.0f, "");  // not a candidate: nothing
    EXPECT_FLOAT_EQ(m.m_fUpsideDownDamage, 20.0f);
    m.UpdateUpsideDown();
    EXPECT_TRUE(m.m_bUpsideDown);
    h.Wait(0.3);
    m.UpdateUpsideDown();  // the window had contact: still upside down, sum cleared
    EXPECT_TRUE(m.m_bUpsideDown);
    h.Wait(0.3);
    m.UpdateUpsideDown();  // no contact in this window: the state ends
    EXPECT_FALSE(m.m_bUpsideDown);
}

TEST_F(DamageTest, DamageMessageLeavesFourSecondsAfterTheLastDamageAndTotalsReset)
{
    CEngineDynamic& m = h.Model();
    SetSpeed(2.0f);
    m.ReportDamage(DAMAGE_COLLISION, 5.0f, 0.0f, "");
    m.UpdateDamage();
    ASSERT_GE(m.m_nDamageMessage, 0);
    h.Wait(3.0);
    m.ReportDamage(DAMAGE_COLLISION, 5.0f, 0.0f, "");  // restarts the four seconds
    h.Wait(3.0);
    m.UpdateDamage();
    EXPECT_GE(m.m_nDamageMessage, 0);
    EXPECT_FLOAT_EQ(m.m_fDamageTotal, 20.0f);
    h.Wait(1.5);
    m.UpdateDamage();
    EXPECT_EQ(m.m_nDamageMessage, -1);
    EXPECT_FLOAT_EQ(m.m_fDamageTotal, 0.0f);
    EXPECT_FLOAT_EQ(m.m_fGameDamage, 0.0f);
    EXPECT_EQ(h.Board().CountShown(), 0);
}

TEST_F(DamageTest, OneCrashIsOneBoardLineAndOneCrashWhileTheWreckLies)
{
    testsupport::CLogCapture log;
    ASSERT_TRUE(log.Opened());
    CEngineDynamic& m = h.Model();
    SetSpeed(2.0f);
    // One crash adding up over a few frames: the board shows each figure, the log the last.
    for (int i = 0; i < 5; ++i)
    {
        m.ReportDamage(DAMAGE_COLLISION, 2.5f, 0.0f, "");
        m.UpdateDamage();
        h.Wait(0.05);
    }
    EXPECT_GE(h.Board().Find("IDS_DAMAGE: 25%"), 0);
    h.Wait(4.5);
    m.UpdateDamage();
    EXPECT_EQ(m.m_nDamageMessage, -1);
    EXPECT_EQ(log.Count("IDS_DAMAGE:"), 1);
    EXPECT_TRUE(log.Has("IDS_DAMAGE: 25%"));
    EXPECT_EQ(g_Reported.crashes, 1);
    // The wreck scraped again where it lies: damage, no second crash.
    m.ReportDamage(DAMAGE_COLLISION, 10.0f, 0.0f, "");
    EXPECT_EQ(g_Reported.crashes, 1);
    h.Wait(4.5);
    m.UpdateDamage();
    // Put back at the start, it counts its next crash.
    m.SetPosition({0.0f, 0.0f, 0.0f});
    m.ReportDamage(DAMAGE_COLLISION, 10.0f, 0.0f, "");
    EXPECT_EQ(g_Reported.crashes, 2);
}

TEST_F(DamageTest, RecoveryBlocksDamageButNotWheelAndLoadFactorEvents)
{
    CEngineDynamic& m = h.Model();
    SetSpeed(2.0f);
    m.StartUprightRecovery();
    m.ReportDamage(DAMAGE_COLLISION, 10.0f, 0.0f, "");
    m.ReportDamage(DAMAGE_WHEEL, 3.0f, 2.0f, "W");
    m.ReportDamage(DAMAGE_LOAD_FACTOR, -1.2f, 0.0f, "");
    EXPECT_FLOAT_EQ(m.m_fDamageTotal, 0.0f);
    EXPECT_TRUE(m.m_bWheelDamaged);
    EXPECT_TRUE(m.m_bLoadFactorNeg);
    m.UpdateDamage();  // each event shows once, then clears
    EXPECT_EQ(h.Board().CountShown(), 2);
    EXPECT_FALSE(m.m_bWheelDamaged);
    EXPECT_FALSE(m.m_bLoadFactorNeg);
}

TEST_F(DamageTest, FirstPropellerStrikeCountsOnceUntilTheFlagsReset)
{
    CEngineDynamic& m = h.Model();
    m.ReportDamage(DAMAGE_PROP_STRIKE, 3.0f, 0.0f, "");
    EXPECT_TRUE(m.m_bPropBroken);
    EXPECT_TRUE(m.m_bEngineDamaged);
    EXPECT_TRUE(m.m_bPropDamaged);
    EXPECT_EQ(g_Reported.brokenProps, 1);
    EXPECT_FLOAT_EQ(g_Reported.damage, 40.0f);  // no power plant counts as one
    m.UpdateDamage();
    m.ReportDamage(DAMAGE_PROP_STRIKE, 3.0f, 0.0f, "");
    EXPECT_FALSE(m.m_bEngineDamaged);
    EXPECT_EQ(g_Reported.brokenProps, 1);
    m.ResetCrashFlags();
    m.ReportDamage(DAMAGE_PROP_STRIKE, 3.0f, 0.0f, "");
    EXPECT_EQ(g_Reported.brokenProps, 2);
}

TEST(EngineDynamic, RestrictionsTripJustBeyondTheirLimits)
{
    CModelHarness h;
    ASSERT_TRUE(h.LoadFixture("DropMass.MDL"));
    CPropertySet_Config config;
    config.m_bRestrictionsAltitudeEn = true;
    config.m_RestrictionsAltitudeVal = 120.0f;
    config.m_bRestrictionsDistanceEn = true;
    config.m_RestrictionsDistanceVal = 500.0f;
    CScenario scenario;
    scenario.SetModelStartPos({10.0f, 20.0f, 5.0f}, {});
    CPropertySet_Config* oldConfig = g_pConfigPropertySet;
    g_pConfigPropertySet = &config;
    CEngineDynamic& m = h.Model();

    h.Model().CheckRestrictions();  // no scenario: nothing is violated
    EXPECT_FALSE(m.m_bAltitudeViolated);

    g_pScenario = &scenario;
    struct TCase
    {
        TVec3 position;
        bool altitude;
        bool distance;
    };
    const TCase cases[] = {
        {{10.0f, 20.0f, 125.0f}, false, false},
        {{10.0f, 20.0f, 125.5f}, true, false},
        {{510.0f, 20.0f, 5.0f}, false, false},
        {{510.5f, 20.0f, 5.0f}, false, true},
    };
    for (const TCase& c : cases)
    {
        h.Body().m_Position = c.position;
        m.CheckRestrictions();
        EXPECT_EQ(m.m_bAltitudeViolated != 0, c.altitude) << c.position.z;
        EXPECT_EQ(m.m_bDistanceViolated != 0, c.distance) << c.position.x;
    }
    config.m_bRestrictionsAltitudeEn = false;
    h.Body().m_Position.Set(10.0f, 20.0f, 500.0f);
    m.CheckRestrictions();
    EXPECT_FALSE(m.m_bAltitudeViolated);
    g_pScenario = nullptr;
    g_pConfigPropertySet = oldConfig;
}

TEST(EngineDynamic, PositionHoldKeepsTheModelAboveTheStartAndOtherModesSwitchOff)
{
    CModelHarness h;
    ASSERT_TRUE(h.LoadFixture("DropMass.MDL"));
    CScenario scenario;
    scenario.SetModelStartPos({3.0f, 4.0f, 1.0f}, {});
    g_pScenario = &scenario;
    h.Place({0.0f, 0.0f, 10.0f}, 0.0f, 0.0f, 0.0f);
    h.Model().m_nPositionHold = 1;
    h.Step(10, 1.0f / 60.0f);
    EXPECT_NEAR(h.Body().m_Position.x, 3.0f, 1e-5f);
    EXPECT_NEAR(h.Body().m_Position.z, 3.5f, 1e-5f);
    h.Model().m_nPositionHold = 2;
    h.Step(1, 1.0f / 60.0f);
    EXPECT_EQ(h.Model().m_nPositionHold, 0);
    g_pScenario = nullptr;
}
