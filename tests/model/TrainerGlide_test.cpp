// The trainer (Data/Trainer40.MDL) gliding with its engine at idle, against a real 40-size trainer.
//
// A glow trainer of 1.6 m span and 2.6 kg glides about 1:7 to 1:9 with the throttle closed and its
// propeller turning at idle; the drag budget at 15 m/s (q = 138 Pa), worked out from the file:
//   weight 25.7 N on S = 0.448 m2: CL = 0.42; induced CL^2 / (pi AR e) with AR 5.7, e 0.7 ->
//   0.014 (0.87 N); wing profile, NACA 2412 at Re 2.9e5, about 0.010 (0.62 N); tailplane and fin
//   (0.125 m2, NACA 0012) about 0.011 of their own area (0.19 N); fuselage with the engine head and
//   the gear legs, 0.016 m2 seen from ahead at a drag coefficient of 0.55 (1.21 N); the 11 x 6
//   propeller held at 2600 rpm by the idling engine brakes with about 0.5 N (its blades meet the
//   air at a negative angle once the airspeed passes their pitch speed of about 8 m/s).
//   D = 3.4 N: a glide of 1:7.6 at a sink rate of 2 m/s.
// With the fuselage's old frontal area (0.035 m2, a box of 19 x 19 cm) the budget gave 1:5.3 and
// the trainer could not reach the runway from a lesson's straight-in approach.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "FlyingModelTest.h"
#include "ModelHarness.h"
#include "parts/T_Engine.h"
#include "parts/T_ModelInfo.h"
#include "parts/T_Prop.h"
#include "parts/T_RadioChannels.h"

namespace
{
constexpr float DT = 1.0f / 60.0f;

class TrainerGlide : public modeltest::CFlyingModelTest
{
protected:
    struct TGlide
    {
        float speed_mps, sink_mps, ratio, thrust_N;
    };
    // Released level at 16 m/s high above the ground with the engine idling and the elevator
    // held, the wings kept level; measured over 30 s once the release has settled (20 s).
    TGlide Glide(float elevator)
    {
        modeltest::CModelHarness h;
        EXPECT_TRUE(h.LoadData("Trainer40.MDL"));
        h.Place({0, 0, 400}, 0, 0, 0);
        h.SetStick(RCH_THR, -1.0f);
        h.Frame(DT);   // the arming sees the arm switch once before
        h.Model().m_pModelInfo->ArmByLesson();
        CPartEngine* engine = h.FindPart<CPartEngine>("Engine");
        EXPECT_TRUE(engine && engine->GetStatus() == ENG_READY_STARTED);
        h.Body().m_Velocity.Set(0, 16, 0);
        h.SetStick(RCH_ELV, elevator);
        TVec3 start;
        for (int f = 0; f < 50 * 60; ++f)
        {
            h.SetStick(RCH_AIL, std::max(-1.0f, std::min(1.0f, 0.04f * h.AttitudeDeg().z)));
            h.Frame(DT);
            if (f == 20 * 60)
                start = h.Body().m_Position;
        }
        const TVec3 end = h.Body().m_Position;
        const float lost = start.z - end.z;
        return {Vec3Length(h.Body().m_Velocity), lost / 30.0f,
                lost > 0.0f ? std::hypot(end.x - start.x, end.y - start.y) / lost : 0.0f,
                h.FindPart<CPartProp>("Prop")->GetThrust()};
    }
};
}  // namespace

TEST_F(TrainerGlide, GlidesOneInSevenToNineAtIdleWithItsPropellerBraking)
{
    // Trimmed (elevator centred) it glides at about 17 m/s; a little up elevator (a fifth of the
    // stick) slows it to about 15 m/s, nearer its best glide.
    struct TCase
    {
        float elevator, minRatio, maxRatio, minSpeed, maxSpeed;
    };
    const TCase kCases[] = {
        {0.0f, 6.8f, 8.5f, 16.0f, 20.0f},
        {0.2f, 7.5f, 9.5f, 13.5f, 17.0f},
    };
    for (const TCase& c : kCases)
    {
        SCOPED_TRACE(c.elevator);
        const TGlide g = Glide(c.elevator);
        EXPECT_GT(g.ratio, c.minRatio);
        EXPECT_LT(g.ratio, c.maxRatio);
        EXPECT_GT(g.speed_mps, c.minSpeed);
        EXPECT_LT(g.speed_mps, c.maxSpeed);
        EXPECT_LT(g.sink_mps, 3.0f);
        // Faster than the propeller's pitch speed: the idling propeller is a brake, not a motor.
        std::printf("elevator %.2f: 1:%.1f at %.1f m/s\n", c.elevator, g.ratio, g.speed_mps);
        EXPECT_LT(g.thrust_N, -0.2f);
        EXPECT_GT(g.thrust_N, -1.0f);
    }
}
