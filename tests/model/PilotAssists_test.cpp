// The pilot assists with the glider: the wing leveller brings a banked glider back to level, the
// altitude hold pitches towards its target within its limits, and an assist that is off writes
// nothing into the radio's AP stage. Then the helicopter (Heli50.MDL) flown from the keys' inputs
// with and without the hover assist that the keys give it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "EnglishEnums.h"
#include "GroundWorld.h"
#include "ModelHarness.h"
#include "core/Str.h"
#include "parts/T_ModelInfo.h"
#include "AirfoilScope.h"
#include "fly/FLY_PilotAssists.h"

using modeltest::CModelHarness;

namespace
{
constexpr float DT = 1.0f / 60.0f;

class PilotAssistsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_H.LoadData("Glider.MDL"));
        m_Assists.Create(&m_H.Model());
    }

    void Release(float rollDeg, float z = 150.0f)
    {
        m_H.Place({0, 0, z}, 0, 0, rollDeg);
        m_H.Body().m_Velocity.Set(0, 8.7f, 0);
    }
    void Fly(int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            m_Assists.Step(DT);
            m_H.Frame(DT);
        }
    }
    float Ap(int channel) { return m_H.Model().m_pRadio->GetStage(RST_AP, channel); }

    modeltest::CAirfoilScope m_Airfoils;
    CModelHarness m_H;
    CPilotAssists m_Assists;
};

TEST_F(PilotAssistsTest, WingLevellerBringsABankedGliderLevel)
{
    for (float bank : {30.0f, -30.0f})
    {
        SCOPED_TRACE(bank);
        // Left alone, the glider stays banked and turns (a spiral, not a return to level).
        m_Assists.m_bAileron = false;
        Release(bank);
        Fly(5 * 60);
        const float unaided = std::fabs(m_H.AttitudeDeg().z);
        EXPECT_GT(unaided, 15.0f);
        // With the leveller: level within 5 s, and the aileron it writes stays within 0.7.
        m_Assists.m_bAileron = true;
        Release(bank);
        float most = 0.0f;
        for (int i = 0; i < 5 * 60; ++i)
        {
            Fly(1);
            most = std::max(most, std::fabs(m_Assists.m_Aileron.m_fAileron));
        }
        EXPECT_LT(std::fabs(m_H.AttitudeDeg().z), 5.0f);
        EXPECT_LE(most, 0.7f);
        EXPECT_GT(most, 0.3f);
    }
}

TEST_F(PilotAssistsTest, AltitudeHoldTakesTheCurrentAltitudeAndPitchesTowardsIt)
{
    Release(0.0f, 80.0f);
    m_Assists.SetAltitudeAssist(true);
    EXPECT_FLOAT_EQ(m_Assists.m_Elevator.m_fTargetAltitude, 80.0f);   // not the initial 30
    // Far below its target the glider is told to climb, at most 20 degrees nose up...
    m_Assists.m_Elevator.m_fTargetAltitude = 500.0f;
    Fly(1);
    EXPECT_FLOAT_EQ(m_Assists.m_Elevator.m_fTargetPitch, 20.0f);
    EXPECT_GT(m_Assists.m_Elevator.m_fElevator, 0.0f);
    EXPECT_LE(m_Assists.m_Elevator.m_fElevator, 0.7f);
    // ...and the nose does come up (the shipped models take positive elevator as up).
    const float pitch0 = m_H.AttitudeDeg().y;
    Fly(30);
    EXPECT_GT(m_H.AttitudeDeg().y, pitch0 + 2.0f);
    // Far above it, at most 50 degrees nose down.
    m_Assists.m_Elevator.m_fTargetAltitude = -500.0f;
    Fly(1);
    EXPECT_FLOAT_EQ(m_Assists.m_Elevator.m_fTargetPitch, -50.0f);
    EXPECT_GE(m_Assists.m_Elevator.m_fElevator, -0.7f);
    EXPECT_LT(m_Assists.m_Elevator.m_fElevator, 0.0f);
}

TEST_F(PilotAssistsTest, OnlyTheAssistsThatAreOnWriteTheirChannels)
{
    Release(20.0f);
    m_Assists.m_bAileron = true;
    m_Assists.SetAltitudeAssist(false);
    Fly(2);
    EXPECT_NE(Ap(RCH_AIL), 0.0f);
    EXPECT_EQ(Ap(RCH_ELV), 0.0f);
    // A zero-length frame (paused) computes nothing and keeps the last output.
    const float before = m_Assists.m_Aileron.m_fAileron;
    m_Assists.Step(0.0f);
    EXPECT_EQ(m_Assists.m_Aileron.m_fAileron, before);
    // A new model keeps the switches and starts the altitude target afresh.
    m_Assists.SetAltitudeAssist(true);
    m_Assists.Create(&m_H.Model());
    EXPECT_TRUE(m_Assists.m_bAileron);
    EXPECT_TRUE(m_Assists.m_bAltitude);
    EXPECT_FLOAT_EQ(m_Assists.m_Elevator.m_fTargetAltitude, 30.0f);
    CStr text;
    m_Assists.DebugText(text);
    EXPECT_NE(std::string(text.Get()).find("Auto-Pilot AILERON\nRoll"), std::string::npos);
    EXPECT_NE(std::string(text.Get()).find("Target-Altitude 30.00"), std::string::npos);
}

// ---- The helicopter from the keys ----

// The keys' inputs, frame by frame at 30 frames a second as the program runs under test: the
// starter, the collective stick at `collective` after a run-up on the skids (a tap's step above
// the hover's -0.05 in ground effect), and arrows as given. World axes: the model starts
// heading north (+y).
class KeysHelicopter : public ::testing::Test
{
protected:
    static constexpr float DT = 1.0f / 30.0f;
    static constexpr float GROUND_Z = 10.0f;

    void SetUp() override
    {
        ASSERT_TRUE(m_Enums.Load());
        ASSERT_TRUE(m_H.LoadData("Heli50.MDL"));
        m_Ground.Attach(m_H.Model());
        m_Assists.Create(&m_H.Model());
        m_H.Place({0, 0, GROUND_Z + 0.3f}, 0, 0, 0);
        for (int c : {RCH_AIL, RCH_ELV, RCH_RUD})
            m_H.SetStick(c, 0.0f);
        m_H.SetStick(RCH_THR, -1.0f);
        Fly(1.0f);
        m_H.Model().m_pModelInfo->ArmByLesson();
        m_H.SetStick(RCH_THR, -0.25f);
        Fly(5.0f);   // the clutch takes up, the rotor runs up; still on the skids
    }
    // Seconds of flight, the keys' assists on or off.
    void Fly(float seconds)
    {
        for (int i = 0; i < std::lround(seconds / DT); ++i)
        {
            m_Assists.Step(DT, m_bKeys);
            m_H.Frame(DT);
            m_fMostTilt = std::max(m_fMostTilt, Tilt());
        }
    }
    float Tilt() { return std::max(std::fabs(m_H.AttitudeDeg().y), std::fabs(m_H.AttitudeDeg().z)); }
    float Height() { return m_H.Body().m_Position.z - GROUND_Z; }
    float Away() { return std::hypot(m_H.Body().m_Position.x, m_H.Body().m_Position.y); }
    float Speed() { return std::hypot(m_H.Body().m_Velocity.x, m_H.Body().m_Velocity.y); }

    modeltest::CAirfoilScope m_Airfoils;
    modeltest::CEnglishEnums m_Enums;
    CModelHarness m_H;
    modeltest::CGroundWorld m_Ground{GROUND_Z};
    CPilotAssists m_Assists;
    bool m_bKeys = true;
    float m_fMostTilt = 0.0f;
};

// Why a helicopter cannot be flown from arrow keys as it is: lifted off with the cyclic centred,
// it leans slowly and the tail rotor's thrust pushes it sideways, faster and faster, until it is
// far away and a skid catches the ground. With the keys' hover assist the same inputs lift it
// into a hover near where it stood, upright, its drift braked.
TEST_F(KeysHelicopter, LeftAloneItDriftsAwayAndTheHoverAssistKeepsItOverItsPad)
{
    for (bool keys : {false, true})
    {
        SCOPED_TRACE(keys);
        SetUp();
        m_bKeys = keys;
        m_fMostTilt = 0.0f;
        m_H.SetStick(RCH_THR, 0.0f);
        float lo = 1e9f, hi = 0.0f;
        for (int s = 0; s < 20; ++s)
        {
            Fly(1.0f);
            if (s >= 2)
            {
                lo = std::min(lo, Height());
                hi = std::max(hi, Height());
            }
        }
        std::printf("%s: 20 s after lift-off %.1f m away, %.1f m/s, height %.1f..%.1f m, most tilt %.1f deg\n",
                    keys ? "hover assist" : "cyclic centred", Away(), Speed(), lo, hi, m_fMostTilt);
        EXPECT_EQ(m_Assists.m_bHoverOn, keys);
        if (!keys)
        {
            EXPECT_GT(Away(), 50.0f);
            continue;
        }
        EXPECT_GT(lo, 0.5f) << "airborne";
        EXPECT_LT(Away(), 8.0f);
        EXPECT_LT(Speed(), 0.3f);
        EXPECT_LT(m_fMostTilt, 10.0f);
        EXPECT_EQ(m_H.Model().m_fDamageTotal, 0.0f);
    }
}

// An arrow asks for a speed that way (4 m/s at full deflection, forwards and sideways in the
// model's frame); let go, the model levels and stops within a few seconds. On the skids the
// arrows wait: cyclic there with the rotor at speed would tip it over.
TEST_F(KeysHelicopter, AnArrowAsksForASpeedAndLetGoTheModelStops)
{
    m_H.SetStick(RCH_AIL, 1.0f);
    Fly(1.0f);
    EXPECT_EQ(m_Assists.m_Hover.m_fAileron, 0.0f) << "on the skids";
    EXPECT_LT(Tilt(), 3.0f);
    m_H.SetStick(RCH_AIL, 0.0f);
    m_H.SetStick(RCH_THR, 0.0f);
    Fly(8.0f);
    ASSERT_GT(Height(), 0.5f);
    struct
    {
        int channel;
        float stick;
        TVec3 way;   // world direction of the speed asked (the heading stays near north)
    } arrows[] = {{RCH_AIL, 1.0f, {1, 0, 0}}, {RCH_AIL, -1.0f, {-1, 0, 0}}, {RCH_ELV, -1.0f, {0, 1, 0}},
                  {RCH_ELV, 1.0f, {0, -1, 0}}};
    for (const auto& a : arrows)
    {
        SCOPED_TRACE(testing::Message() << a.channel << " " << a.stick);
        m_H.SetStick(a.channel, a.stick);
        Fly(4.0f);
        const TVec3 v = m_H.Body().m_Velocity;
        const float along = v.x * a.way.x + v.y * a.way.y;
        EXPECT_GT(along, 2.5f);
        EXPECT_LT(along, 5.0f);
        m_H.SetStick(a.channel, 0.0f);
        m_fMostTilt = 0.0f;
        Fly(6.0f);
        std::printf("arrow %s %+.0f: %.2f m/s that way after 4 s; 6 s after letting go %.2f m/s, tilt %.1f deg "
                    "(most %.1f)\n", a.channel == RCH_AIL ? "aileron" : "elevator", a.stick, along, Speed(), Tilt(),
                    m_fMostTilt);
        EXPECT_LT(Speed(), 0.5f);
        EXPECT_LT(Tilt(), 8.0f);
        EXPECT_LE(m_fMostTilt, CHoverAssist::TILT_DEG + 3.0f);
    }
    EXPECT_EQ(m_H.Model().m_fDamageTotal, 0.0f);
}

// Only a helicopter flown from the keys gets it: not the same helicopter on a transmitter, nor a
// glider on the keys.
TEST_F(KeysHelicopter, OnlyAHelicopterOnTheKeysGetsTheHoverAssist)
{
    m_Assists.Step(DT, false);
    EXPECT_FALSE(m_Assists.m_bHoverOn);
    m_Assists.Step(DT, true);
    EXPECT_TRUE(m_Assists.m_bHoverOn);
    CModelHarness glider;
    ASSERT_TRUE(glider.LoadData("Glider.MDL"));
    CPilotAssists assists;
    assists.Create(&glider.Model());
    assists.Step(DT, true);
    EXPECT_FALSE(assists.m_bHoverOn);
}
}  // namespace
