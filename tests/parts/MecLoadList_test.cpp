// Drive shafts: which propellers a source collects (exact tokens, at most ten, part-set order),
// what one sum of its loads returns, how a seized load reaches the source, the guard that ends
// a drive train looping back onto itself, and the shaft's speed step.
#include <gtest/gtest.h>

#include <string>

#include "../model/FlyingModelTest.h"
#include "../model/ModelHarness.h"
#include "PartsTestSupport.h"
#include "core/FrameClock.h"
#include "dynamics/Airfoil.h"
#include "parts/T_Prop.h"
#include "parts/T_PartRoleMecLoad.h"

namespace
{
std::string PropBlock(const std::string& token, const std::string& source, int diameter_in = 9)
{
    return ".PROP " + token + "\r\n{\r\n  .AIRFOIL NACA4412\r\n  .DIAMETER " + std::to_string(diameter_in) +
           "\r\n  .BLADE_PITCH 4.7\r\n  .MASS 0.012\r\n  .TOKEN_MEC_SOURCE " + source + "\r\n}\r\n";
}

class MecLoadList : public modeltest::CFlyingModelTest
{
protected:
    void SetUp() override
    {
        CFlyingModelTest::SetUp();
        CMecLoadList::ResetCallGuard();
    }

    void Load(const std::string& text)
    {
        m_Dir.Write("m.MDL", text);
        ASSERT_TRUE(m_Harness.Load(std::string(m_Dir.c_str()) + "/", "m.MDL"));
    }
    CPartProp* Prop(const char* token) { return m_Harness.FindPart<CPartProp>(token); }

    partstest::CTempDir m_Dir;
    modeltest::CModelHarness m_Harness;
};

TEST_F(MecLoadList, CollectsTheFirstTenExactMatchesInPartOrder)
{
    // Eleven propellers on "Motor", one on "motor" (another case) and one on another source.
    std::string text = ".MOTOR Motor\r\n{\r\n}\r\n";
    text += PropBlock("Lower", "motor");
    for (int i = 0; i < 11; ++i)
        text += PropBlock("P" + std::to_string(i), "Motor");
    text += PropBlock("Other", "Engine");
    Load(text);

    CMecLoadList list;
    list.Connect(&m_Harness.Model(), "Motor");
    EXPECT_STREQ(list.GetName(), "Motor");
    ASSERT_EQ(list.GetCount(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_STREQ(list.GetLoadPart(i)->GetToken(), ("P" + std::to_string(i)).c_str()) << i;

    // Connecting again (a re-applied source) builds the list anew, not on top of the old one.
    list.Connect(&m_Harness.Model(), "Engine");
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_STREQ(list.GetLoadPart(0)->GetToken(), "Other");
    list.Connect(&m_Harness.Model(), "Nobody");
    EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(MecLoadList, SumsTorqueAndInertiaOfItsLoads)
{
    Load(".MOTOR Motor\r\n{\r\n}\r\n" + PropBlock("A", "Motor", 9) + PropBlock("B", "Motor", 11));
    CMecLoadList list;
    list.Connect(&m_Harness.Model(), "Motor");
    ASSERT_EQ(list.GetCount(), 2);

    float torque = 0.0f, inertia = 0.0f;
    EXPECT_EQ(list.CalcLoads(800.0f, 0.002f, &torque, &inertia), 0);
    CPartProp* pA = Prop("A");
    CPartProp* pB = Prop("B");
    EXPECT_GT(pA->m_fTorque, 0.0f);
    EXPECT_GT(pB->m_fTorque, pA->m_fTorque);  // the larger propeller takes more
    EXPECT_FLOAT_EQ(torque, pA->m_fTorque + pB->m_fTorque);
    EXPECT_FLOAT_EQ(list.GetLoadTorque(1), pB->m_fTorque);
    // Blades as rods about one end: 0.012 kg x (4.5 in)^2 / 3, and the same for 5.5 in.
    const float rA = 4.5f * 0.0254f, rB = 5.5f * 0.0254f;
    EXPECT_NEAR(inertia, 0.012f * (rA * rA + rB * rB) / 3.0f, 1e-9f);
    EXPECT_FALSE(list.IsSeizedUp());

    CStr text;
    list.DebugPrint(text);
    EXPECT_NE(std::string(text.c_str()).find("Load #1 B"), std::string::npos) << text.c_str();

    // A source with no loads sums to nothing.
    CMecLoadList empty;
    empty.Connect(&m_Harness.Model(), "Nothing");
    torque = inertia = 5.0f;
    empty.CalcLoads(800.0f, 0.002f, &torque, &inertia);
    EXPECT_EQ(torque, 0.0f);
    EXPECT_EQ(inertia, 0.0f);
    EXPECT_FALSE(empty.IsSeizedUp());
}

TEST_F(MecLoadList, ASeizedLoadIsReportedFromTheNextSumOn)
{
    Load(".MOTOR Motor\r\n{\r\n}\r\n" + PropBlock("A", "Motor"));
    CMecLoadList list;
    list.Connect(&m_Harness.Model(), "Motor");
    float torque = 0.0f, inertia = 0.0f;
    list.CalcLoads(500.0f, 0.002f, &torque, &inertia);
    EXPECT_FALSE(list.IsSeizedUp());
    Prop("A")->m_bSeizedUp = true;  // as a blade strike leaves it
    list.CalcLoads(500.0f, 0.002f, &torque, &inertia);
    EXPECT_TRUE(list.IsSeizedUp());
    Prop("A")->m_bSeizedUp = false;
    list.CalcLoads(500.0f, 0.002f, &torque, &inertia);
    EXPECT_FALSE(list.IsSeizedUp());
}

TEST_F(MecLoadList, StopsSummingAfterFiveThousandCallsInOneFrame)
{
    Load(".MOTOR Motor\r\n{\r\n}\r\n" + PropBlock("A", "Motor"));
    CMecLoadList list;
    list.Connect(&m_Harness.Model(), "Motor");
    float torque = 0.0f, inertia = 0.0f;
    // The first call of a frame restarts the count; 5000 more are allowed in that frame.
    for (int i = 0; i <= CMecLoadList::MAX_CALLS_PER_FRAME; ++i)
        list.CalcLoads(500.0f, 0.002f, &torque, &inertia);
    EXPECT_GT(torque, 0.0f);
    torque = inertia = -1.0f;
    list.CalcLoads(500.0f, 0.002f, &torque, &inertia);
    EXPECT_EQ(torque, -1.0f);  // untouched: the caller's zero stands for "no load"
    EXPECT_EQ(inertia, -1.0f);
    // The next frame computes again.
    g_FrameCounter += 1;
    list.CalcLoads(500.0f, 0.002f, &torque, &inertia);
    EXPECT_GT(torque, 0.0f);
}

TEST_F(MecLoadList, SaysOnceThatTheGuardStoppedADriveTrain)
{
    Load(".MOTOR Motor\r\n{\r\n}\r\n" + PropBlock("A", "Motor"));
    CMecLoadList list;
    list.Connect(&m_Harness.Model(), "Motor");
    testsupport::CLogCapture log;
    ASSERT_TRUE(log.Opened());
    float torque = 0.0f, inertia = 0.0f;
    for (int frame = 0; frame < 3; ++frame)
    {
        g_FrameCounter += 1;
        for (int i = 0; i <= CMecLoadList::MAX_CALLS_PER_FRAME + 10; ++i)
            list.CalcLoads(500.0f, 0.002f, &torque, &inertia);
        EXPECT_EQ(CMecLoadList::CallsThisFrame(), CMecLoadList::MAX_CALLS_PER_FRAME + 11);
    }
    EXPECT_EQ(log.Count("Drive train stopped at <Motor>"), 1);
    // Connected anew (the model applied again), a trip is reported again.
    list.Connect(&m_Harness.Model(), "Motor");
    g_FrameCounter += 1;
    for (int i = 0; i <= CMecLoadList::MAX_CALLS_PER_FRAME + 1; ++i)
        list.CalcLoads(500.0f, 0.002f, &torque, &inertia);
    EXPECT_EQ(log.Count("Drive train stopped at <Motor>"), 2);
}

TEST(ShaftSpeedChange, IsTorqueOverInertiaTimesTheStepLimitedBothWays)
{
    struct Case
    {
        float dt, drive, load, loadI, sourceI, expected;
    } cases[] = {
        // 0.05 N m net on 1e-4 + 1.5e-4 kg m^2 for 2 ms: 200 rad/s^2 x 0.002 s = 0.4 rad/s.
        {0.002f, 0.08f, 0.03f, 1e-4f, 1.5e-4f, 0.4f},
        {0.002f, 0.0f, 0.05f, 1e-4f, 1.5e-4f, -0.4f},
        // A huge net torque is limited to 200 rpm per sub-step, either sign.
        {0.01f, 100.0f, 0.0f, 1e-4f, 0.0f, SHAFT_MAX_CHANGE_RADPS},
        {0.01f, -100.0f, 0.0f, 1e-4f, 0.0f, -SHAFT_MAX_CHANGE_RADPS},
        // No inertia at all: held, not divided by zero.
        {0.01f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ShaftSpeedChange(c.dt, c.drive, c.load, c.loadI, c.sourceI, SHAFT_MAX_CHANGE_RADPS), c.expected,
                    1e-5f)
            << c.drive << " " << c.load;
}
}  // namespace
