// The time machine with the glider: snapshots four a second of moving flight only, the rewind 12
// snapshots (3 s of moving flight) behind the newest after a crash into the ground, the model
// repaired, its crash flags cleared, out of the water, with its parts' own words back.
#include <gtest/gtest.h>

#include "GroundWorld.h"
#include "ModelHarness.h"
#include "AirfoilScope.h"
#include "dynamics/PartSet.h"
#include "fly/FLY_TimeMachine.h"
#include "parts/T_Clutch.h"

using modeltest::CModelHarness;

namespace
{
constexpr float DT = 1.0f / 60.0f;

class TimeMachineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_H.LoadData("Glider.MDL"));
        m_World.Attach(m_H.Model());
    }

    void Fly(int frames, bool allowed = true)
    {
        for (int i = 0; i < frames; ++i)
        {
            m_H.Frame(DT);
            m_TM.Record(&m_H.Model(), allowed);
        }
    }

    modeltest::CAirfoilScope m_Airfoils;
    CModelHarness m_H;
    modeltest::CGroundWorld m_World{0.0f};
    CTimeMachine m_TM;
};

TEST_F(TimeMachineTest, CrashIsUndoneFromTwelveSnapshotsEarlierWithTheModelRepaired)
{
    m_H.Place({0, 0, 60}, 0, 0, 0);
    m_H.Body().m_Velocity.Set(0, 9, 0);
    m_H.Model().m_afTrimBias[0] = 0;
    // 5 s of gliding: 20 snapshots (the first check fires at once, then every 0.25 s).
    Fly(300);
    EXPECT_EQ(m_TM.GetNextIndex(), 20);
    ASSERT_GE(m_TM.GetRewindIndex(), 0);

    // Straight into the ground at 25 m/s; no snapshots while the fly screen resets after it.
    const TVec3 p = m_H.Body().m_Position;
    m_H.Model().SetPosition({p.x, p.y, 3.0f});
    m_H.Body().m_Velocity.Set(0, 10, -23);
    Fly(60);
    ASSERT_LT(m_H.Body().m_Position.z, 1.0f);
    ASSERT_LT(Vec3Length(m_H.Body().m_Velocity), 6.0f) << "the glider did not hit the ground";
    // The impact's damage as the model's damage count records it (the glider's contact points
    // report none of their own).
    m_H.Model().m_fDamageTotal = 60.0f;
    m_H.Model().m_bCrashCounted = 1;
    const int before = m_TM.GetRewindIndex();
    Fly(120, false);
    EXPECT_EQ(m_TM.GetRewindIndex(), before);

    // The target: 12 snapshots, 3 s of moving flight, before the newest (taken in the dive).
    const int target = m_TM.GetRewindIndex();
    const CTimeMachine::TSnapshot want = m_TM.GetSlot(target);
    EXPECT_NEAR(m_TM.GetSlot(m_TM.GetNextIndex() - 1).time - want.time, 12 * 0.25, 0.02);
    EXPECT_GT(want.position.z, 40.0f);
    TVec3 where;
    ASSERT_TRUE(m_TM.Rewind(&m_H.Model(), &where));
    const CRigidBody& body = m_H.Body();
    EXPECT_FLOAT_EQ(body.m_Position.z, want.position.z);
    EXPECT_FLOAT_EQ(body.m_Position.y, want.position.y);
    EXPECT_FLOAT_EQ(where.y, want.position.y);
    EXPECT_FLOAT_EQ(body.m_Velocity.y, want.velocity.y);
    EXPECT_FALSE(m_H.Model().m_bCrashCounted);
    EXPECT_EQ(m_H.Model().m_fDamageTotal, 0.0f);
    EXPECT_EQ(g_bModelInWater, 0);
    // The future is gone: the restored snapshot is now the newest.
    EXPECT_EQ(m_TM.GetNextIndex(), (target + 1) & 255);
    // And the glider flies on from there.
    const float z0 = body.m_Position.z;
    Fly(60);
    EXPECT_LT(m_H.Body().m_Position.z, z0);
    EXPECT_GT(m_H.Body().m_Position.z, z0 - 5.0f);
}

TEST_F(TimeMachineTest, SlowOrShortFlightsGiveNothingToRewindTo)
{
    // Standing on the ground: no snapshot at all.
    m_H.Place({0, 0, 0.3f}, 0, 0, 0);
    Fly(600);
    EXPECT_EQ(m_TM.GetNextIndex(), 0);
    EXPECT_EQ(m_TM.GetRewindIndex(), -1);
    TVec3 where{1, 2, 3};
    EXPECT_FALSE(m_TM.Rewind(&m_H.Model(), &where));
    EXPECT_EQ(where.x, 1.0f);
    // Twelve snapshots are not enough: thirteen are.
    m_H.Place({0, 0, 100}, 0, 0, 0);
    m_H.Body().m_Velocity.Set(0, 9, 0);
    m_TM.Reset();
    Fly(11 * 15 + 1);
    EXPECT_EQ(m_TM.GetNextIndex(), 12);
    EXPECT_EQ(m_TM.GetRewindIndex(), -1);
    Fly(15);
    EXPECT_EQ(m_TM.GetRewindIndex(), 0);
}

TEST_F(TimeMachineTest, TheRingWrapsAndASecondRewindGoesFurtherBack)
{
    m_H.Place({0, 0, 290}, 0, 0, 0);
    m_H.Body().m_Velocity.Set(0, 9, 0);
    Fly(260 * 15);   // 65 s: 260 snapshots, the ring wrapped
    EXPECT_EQ(m_TM.GetNextIndex(), 260 & 255);
    const int first = m_TM.GetRewindIndex();
    EXPECT_EQ(first, (260 - 13) & 255);
    ASSERT_TRUE(m_TM.Rewind(&m_H.Model(), nullptr));
    EXPECT_EQ(m_TM.GetRewindIndex(), (first - 12) & 255);
    ASSERT_TRUE(m_TM.Rewind(&m_H.Model(), nullptr));
    EXPECT_FLOAT_EQ(m_H.Body().m_Position.y, m_TM.GetSlot(m_TM.GetNextIndex() - 1).position.y);
}
}  // namespace

// A rotor put back at a snapshot's shaft speed brings the clutch behind its gear box along: the
// helicopter's main rotor at 150 rad/s turns the clutch 8.5 times as fast through the main gear.
TEST(TimeMachineRestore, TheRotorsClutchTakesTheRestoredSpeedThroughTheGearRatio)
{
    modeltest::CAirfoilScope airfoils;
    CModelHarness h;
    ASSERT_TRUE(h.LoadData("Heli50.MDL"));
    CPartSet& parts = *h.Model().GetPartSet();
    CPart* rotor = parts.FindPart("Main", PART_ROTOR);
    auto* clutch = dynamic_cast<CPartClutch*>(parts.FindPart("Clutch", PART_CLUTCH));
    ASSERT_NE(rotor, nullptr);
    ASSERT_NE(clutch, nullptr);
    const float speed_radps = 150.0f;
    rotor->RestoreSnapshot(&speed_radps);
    EXPECT_FLOAT_EQ(clutch->GetLoadSpeed(), 8.5f * speed_radps);
}
