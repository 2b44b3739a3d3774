// Flights of the default glider (Data/Glider.MDL) in calm air: the trimmed glide against its
// polar worked out by hand, and the answer to the elevator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "ModelHarness.h"
#include "dynamics/Airfoil.h"
#include "parts/T_RadioChannels.h"

namespace
{
// The glider's polar, worked out by hand from Data/Glider.MDL and the airfoil tables
// (NACA2412.AFL for the wing, NACA0009.AFL for the tailplane and the fin), read between whole
// degrees and between Reynolds numbers as the program reads them:
//
//   mass 1.055 kg (wing 0.472 by its density, fuselage 0.45 lumped 6 cm behind the wing's leading
//   edge, receiver pack 0.05 in the nose as ballast, four servos 0.048, tail 0.023, receiver
//   0.012 in its 4 cm cube 0.05 m ahead of the wing's leading edge):
//   W = 10.35 N; centre of gravity 0.0667 m behind the wing's leading edge, 38 % of the mean
//   aerodynamic chord (0.175 m), where 2 m thermal gliders balance.
//   Wing: span 2 m, chords 0.22 / 0.12, S = 0.34 m2, mean chord 0.17, AR = 11.8, e = 0.7,
//   incidence 4 deg from the zero-lift line (-1.14 deg for NACA 2412 in its lowest table,
//   Re 100 000). Tailplane S_t = 0.0396 m2 (chord 0.09, AR 4.9), all-moving (7 deg each way at
//   full stick), leading edge 0.95 m behind the wing's, incidence -1.4 deg. Fin 0.0198 m2
//   (chord 0.11) at zero angle. Fuselage drag area 0.012 m2 x 0.3 = 0.0036 m2. Air 1.225 kg/m3,
//   viscosity 1.79e-5 Pa s.
//
//   Trim (moment about the centre of gravity): at wing angle a (from the zero-lift line) and
//   tail angle a - 5.4 deg, with Re = rho V c / mu (9.5e4 wing, 5.0e4 tail), the tables give
//   a = 6.42 deg: CL_w = 0.730, CM_w = -0.036, CP_w = 0.25 - CM/CL = 0.299 (lift 0.016 m ahead
//   of the centre of gravity), CL_t = 0.110 (CP 0.243, lift 0.905 m behind it): L_t = 0.0175 L_w;
//   the two lifts carry W at V = sqrt(2 W / (rho (S CL_w + S_t CL_t))) = 8.18 m/s, q = 40.9 Pa.
//   Drag: wing profile CD 0.0174 + induced CL^2 / (pi AR e) = 0.0206 -> 0.530 N;
//   tailplane 0.0175 + 0.0011 -> 0.030 N; fin 0.0162 -> 0.013 N; fuselage q 0.0036 -> 0.147 N.
//   D = 0.721 N: glide ratio W / D = 14.4, sink rate V D / W = 0.57 m/s.
//
// A real glider of its size: ArduPilot's soaring documentation ("Estimate Aircraft Drag") gives
// the polar CD = 0.027 + 0.031 CL^2 for airframes like the Parkzone Radian (a 2 m glider with a
// folding propeller): glide ratio 16.8 at this glider's CL 0.73, 17.3 at best (CL 0.93). This
// glider is 14 % below it at the same lift: its induced drag factor 1 / (pi AR e) is 0.0385
// against 0.031 (the model file's e = 0.7) and its remaining drag 0.030 against 0.027 (a NACA
// 2412, a trainer's section, at Re 1e5). Where that polar's figures were measured is not said.
constexpr float RADIAN_CD0 = 0.027f, RADIAN_B = 0.031f;
constexpr float HAND_GLIDE_RATIO = 14.4f;
constexpr float HAND_SINK_RATE = 0.57f;   // m/s
constexpr float HAND_TRIM_SPEED = 8.18f;  // m/s
constexpr float DT = 1.0f / 60.0f;

class GliderFlight : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pOldBank = g_pAirfoilBank;
        g_pAirfoilBank = &m_Bank;
        m_Bank.ListAirfoilFiles(KORVANE_DATA_DIR);
        Release();
    }
    void TearDown() override
    {
        m_pHarness.reset();
        g_pAirfoilBank = m_pOldBank;
    }

    // A fresh glider released level at the trim speed, well above the ground.
    void Release(const TVec3& where = {0, 0, 300})
    {
        m_pHarness.reset();  // the old one gives the clock back first
        m_pHarness.reset(new modeltest::CModelHarness);
        ASSERT_TRUE(m_pHarness->LoadData("Glider.MDL"));
        m_pHarness->Place(where, 0, 0, 0);
        m_pHarness->Body().m_Velocity.Set(0, HAND_TRIM_SPEED, 0);
    }
    // Released at `where`, settled for 20 s, then glided for 30 s: the sink rate (m/s) and the
    // glide ratio read from the model's position.
    void GlideFrom(const TVec3& where, float* pSink, float* pGlideRatio)
    {
        Release(where);
        m_pHarness->Step(20 * 60, DT);
        const TVec3 start = m_pHarness->Body().m_Position;
        m_pHarness->Step(30 * 60, DT);
        const TVec3 end = m_pHarness->Body().m_Position;
        *pSink = (start.z - end.z) / 30.0f;
        *pGlideRatio = std::hypot(end.x - start.x, end.y - start.y) / (start.z - end.z);
    }
    float Speed() { return Vec3Length(m_pHarness->Body().m_Velocity); }
    // The ailerons hold the wings level, as a pilot does while slowing down.
    void HoldWingsLevel()
    {
        const float roll = m_pHarness->AttitudeDeg().z;
        m_pHarness->SetStick(RCH_AIL, std::max(-1.0f, std::min(1.0f, 0.04f * roll)));
    }

    CAirfoilBank m_Bank;
    CAirfoilBank* m_pOldBank = nullptr;
    std::unique_ptr<modeltest::CModelHarness> m_pHarness;
};

}  // namespace

TEST_F(GliderFlight, GlidesAMinuteLevelAtItsHandWorkedPolar)
{
    modeltest::CModelHarness& h = *m_pHarness;
    TVec3 start;
    for (int frame = 0; frame < 60 * 60; ++frame)
    {
        h.Frame(DT);
        const TVec3 a = h.AttitudeDeg();
        ASSERT_LT(std::fabs(a.z), 5.0f) << "roll at frame " << frame;
        ASSERT_LT(std::fabs(a.y), 10.0f) << "pitch at frame " << frame;
        ASSERT_LT(std::fabs(a.x), 5.0f) << "heading at frame " << frame;
        ASSERT_GT(Speed(), 6.0f) << frame;
        ASSERT_LT(Speed(), 12.0f) << frame;
        if (frame == 30 * 60 - 1)
            start = h.Body().m_Position;  // the release oscillation has died down
    }
    const TVec3 end = h.Body().m_Position;
    const float lost = start.z - end.z;
    ASSERT_GT(lost, 0.0f);
    const float glideRatio = std::hypot(end.x - start.x, end.y - start.y) / lost;
    const float sinkRate = lost / 30.0f;
    EXPECT_NEAR(glideRatio, HAND_GLIDE_RATIO, 0.15f * HAND_GLIDE_RATIO);
    EXPECT_NEAR(sinkRate, HAND_SINK_RATE, 0.15f * HAND_SINK_RATE);
    EXPECT_NEAR(Speed(), HAND_TRIM_SPEED, 0.15f * HAND_TRIM_SPEED);
    // Within 20 % of the real glider's polar at the lift coefficient flown.
    const float lift = 2 * 10.35f / (1.225f * Speed() * Speed() * 0.34f);
    const float realRatio = lift / (RADIAN_CD0 + RADIAN_B * lift * lift);
    EXPECT_GT(glideRatio, 0.8f * realRatio) << "lift coefficient " << lift;
    EXPECT_LT(glideRatio, 1.05f * realRatio) << "lift coefficient " << lift;
}

TEST_F(GliderFlight, GlidesAlikeAtTheOriginAndHighUpFarFromIt)
{
    // A sub-step moves the glider by about 3 mm down and 36 mm forward, where floats are spaced
    // 0.24 mm at 3000 m and 3.9 mm at 50 km: only a position summed finer keeps the motion.
    float sinkNear = 0, ratioNear = 0, sinkFar = 0, ratioFar = 0;
    GlideFrom({0, 0, 100}, &sinkNear, &ratioNear);
    GlideFrom({0, 50000, 3000}, &sinkFar, &ratioFar);
    ASSERT_GT(sinkNear, 0.1f);
    EXPECT_NEAR(sinkFar, sinkNear, 0.005f * sinkNear);
    EXPECT_NEAR(ratioFar, ratioNear, 0.005f * ratioNear);
}

TEST_F(GliderFlight, ElevatorStepPitchesTheRightWayAndThePhugoidDamps)
{
    struct TCase
    {
        float elevator;  // positive: up elevator as the shipped models are wired
        float pitchSign;
    };
    // About 1.2 degrees of the all-moving tailplane (7 degrees at full stick) each way.
    for (TCase c : {TCase{0.17f, 1.0f}, TCase{-0.17f, -1.0f}})
    {
        Release();
        modeltest::CModelHarness& h = *m_pHarness;
        h.Step(20 * 60, DT);
        const float pitch0 = h.AttitudeDeg().y;
        const float speed0 = Speed();

        h.SetStick(RCH_ELV, c.elevator);
        h.Step(30, DT);  // half a second
        EXPECT_GT(c.pitchSign * (h.AttitudeDeg().y - pitch0), 2.0f) << c.elevator;

        // Held: the speed swings about its new trim and the swing dies away.
        float first[2] = {1e9f, -1e9f}, last[2] = {1e9f, -1e9f};
        for (int frame = 0; frame < 50 * 60; ++frame)
        {
            h.Frame(DT);
            float* range = frame < 12 * 60 ? first : (frame >= 38 * 60 ? last : nullptr);
            if (range)
            {
                range[0] = std::min(range[0], Speed());
                range[1] = std::max(range[1], Speed());
            }
            ASSERT_LT(std::fabs(h.AttitudeDeg().z), 10.0f) << c.elevator << " frame " << frame;
        }
        EXPECT_LT(last[1] - last[0], 0.3f * (first[1] - first[0])) << c.elevator;
        // Up elevator trims slower, down elevator faster.
        EXPECT_GT(c.pitchSign * (speed0 - Speed()), 0.3f) << c.elevator;
    }
}

// Maximum lift: the stick is pulled back in small steps, each held until the glide settles, while
// the ailerons keep the wings level as a pilot's would, until a wing drops against them; the
// elevator's full throw reaches it. (Left alone in roll, the slow glide's spiral mode tips a wing
// first, which says nothing of the wing's lift.) By hand: at the slowest glides (7 m/s) the wing
// works at Re 8e4, read in the lowest NACA 2412 table (Re 100 000), whose lift peaks at 1.20
// (12 degrees); an untwisted wing of this aspect ratio reaches about 0.9 of its section's maximum
// (D. P. Raymer, "Aircraft Design: A Conceptual Approach", ch. 12): CL max = 1.08 on the wing
// area, the stall speed sqrt(2 W / (rho S CL max)) = 6.8 m/s.
TEST_F(GliderFlight, SlowsToItsMaximumLiftAndThenDropsAWing)
{
    constexpr float HAND_CL_MAX = 1.08f;
    constexpr float WEIGHT = 10.35f, WING_AREA = 0.34f, RHO = 1.225f;  // N, m2, kg/m3
    Release({0, 0, 1000});  // some forty steps of 20 s at 0.6 m/s or more
    modeltest::CModelHarness& h = *m_pHarness;
    h.Step(20 * 60, DT);
    float clMax = 0.0f, stallSpeed = 0.0f;
    bool dropped = false;
    for (int step = 0; step <= 40 && !dropped; ++step)
    {
        const float elevator = 0.025f * step;
        h.SetStick(RCH_ELV, elevator);
        for (int frame = 0; frame < 15 * 60 && !dropped; ++frame)
        {
            HoldWingsLevel();
            h.Frame(DT);
            dropped = std::fabs(h.AttitudeDeg().z) > 5.0f;
        }
        const float z0 = h.Body().m_Position.z;
        float speedSum = 0.0f;
        for (int frame = 0; frame < 5 * 60 && !dropped; ++frame)
        {
            HoldWingsLevel();
            h.Frame(DT);
            speedSum += Speed();
            dropped = std::fabs(h.AttitudeDeg().z) > 5.0f;
        }
        if (dropped)
            break;
        // A steady glide: the lift carries the weight's component across the path.
        const float v = speedSum / (5 * 60), sink = (z0 - h.Body().m_Position.z) / 5.0f;
        const float cl = 2.0f * WEIGHT * std::sqrt(1.0f - (sink / v) * (sink / v)) / (RHO * v * v * WING_AREA);
        if (cl > clMax)
        {
            clMax = cl;
            stallSpeed = v;
        }
    }
    EXPECT_TRUE(dropped) << "no wing dropped up to full up elevator";
    EXPECT_NEAR(clMax, HAND_CL_MAX, 0.15f * HAND_CL_MAX) << "at " << stallSpeed << " m/s";
    EXPECT_NEAR(stallSpeed, 6.8f, 0.15f * 6.8f);
}
