// ModelKinds_test.cpp - every shipped model against the real aircraft of its kind, loaded from its
// file and flown headless: mass and balance, the take-off run on the Island's runway, the answer
// to an elevator pulse from trimmed flight, and the quadcopter's heading with its yaw stick centred.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "EnglishEnums.h"
#include "FlyingModelTest.h"
#include "GroundWorld.h"
#include "ModelHarness.h"
#include "parts/T_FuelTank.h"
#include "parts/T_ModelInfo.h"
#include "parts/T_Radio.h"
#include "parts/T_Wing3.h"

namespace
{
const float DT = 1.0f / 60.0f;
const float GROUND_Z = 10.0f;
const float G = 9.80665f;
const float RHO = 1.225f;

float Clamp1(float v)
{
    return std::max(-1.0f, std::min(1.0f, v));
}

// The main wing's mean aerodynamic chord (a trapezoid's, its leading edge swept back with the
// panel), where it starts along the body's forward axis, the wing's area and its incidence.
struct TWingGeometry
{
    float macLeadingEdge = 0.0f, mac = 0.0f, area = 0.0f, incidence = 0.0f;
};

TWingGeometry MainWing(modeltest::CModelHarness& h)
{
    TWingGeometry g;
    CPartWing3* w = h.FindPart<CPartWing3>("Wing");
    if (!w)
        return g;
    const CPropertySet_Wing& s = w->m_Set;
    const float cr = s.GetFloat(CPropertySet_Wing::ROW_ROOT_CHORD), ct = s.GetFloat(CPropertySet_Wing::ROW_TIP_CHORD);
    const float halfSpan = s.GetFloat(CPropertySet_Wing::ROW_HALF_SPAN);
    g.mac = 2.0f / 3.0f * (cr + ct - cr * ct / (cr + ct));
    const float station = halfSpan / 3.0f * (cr + 2.0f * ct) / (cr + ct);
    g.macLeadingEdge = s.GetVec3(CPropertySet_Wing::ROW_POSITION)[1] -
                       std::tan(s.GetFloat(CPropertySet_Wing::ROW_SWEEP_ANGLE) * 0.017453292f) * station;
    g.area = w->GetArea();
    g.incidence = s.GetFloat(CPropertySet_Wing::ROW_INCIDENCE);
    return g;
}

float FuelMass(modeltest::CModelHarness& h)
{
    CPart* p = h.Model().GetPartSet()->FindPartOfType(PART_FUEL_TANK, nullptr);
    CPartFuelTank* pTank = dynamic_cast<CPartFuelTank*>(p);
    return pTank ? pTank->GetLevel() : 0.0f;
}

// The angle between the body's forward axis and its path through the air, degrees.
float BodyAlphaDeg(modeltest::CModelHarness& h)
{
    TVec3 v;
    h.Body().WorldToBodyDir(&v, h.Body().m_Velocity);
    return std::atan2(-v.z, v.y) * 57.29578f;
}

// Ailerons hold the wings level, as an aileron trim would; nothing else is touched.
void HoldWingsLevel(modeltest::CModelHarness& h)
{
    h.SetStick(RCH_AIL, Clamp1(0.04f * h.AttitudeDeg().z));
}

class ModelKinds : public modeltest::CFlyingModelTest
{
protected:
    void SetUp() override
    {
        CFlyingModelTest::SetUp();
        ASSERT_TRUE(m_Enums.Load());
    }
    // Engines and motors started, the throttle at `throttle`, the retracts (if any) up.
    static void StartPower(modeltest::CModelHarness& h, float throttle)
    {
        for (int c : {RCH_AIL, RCH_ELV, RCH_RUD})
            h.SetStick(c, 0.0f);
        h.SetStick(RCH_THR, throttle);
        h.Frame(DT);  // the arming sees the arm switch once before
        h.Model().m_pModelInfo->ArmByLesson();
        h.Model().StartStopEngines(true);
    }
    modeltest::CEnglishEnums m_Enums;
};
}  // namespace

// Masses and balance against the real kind each model stands for. Dry: without fuel. The
// centre of gravity of an aeroplane as a share of its wing's mean aerodynamic chord behind its
// leading edge (trainers and sport models 25 to 33 %, swept jets 15 to 25 %, gliders further
// back); a helicopter's on its main shaft, a quadcopter's at its centre.
TEST_F(ModelKinds, MassAndBalanceAreThoseOfTheirRealKind)
{
    struct TKind
    {
        const char* file;
        const char* kind;
        float dryMin, dryMax;  // kg
        float cgMin, cgMax;    // % of the mean chord; for rotorcraft the distance (m) off the axis
    } kinds[] = {
        {"Trainer40.MDL", ".40 glow trainer, 1.6 m span", 2.3f, 2.7f, 25.0f, 33.0f},
        {"ParkFlyer.MDL", "electric park flyer, 1 m span", 0.45f, 0.65f, 25.0f, 33.0f},
        {"Glider.MDL", "2 m thermal glider", 0.9f, 1.3f, 30.0f, 50.0f},
        {"SportJet.MDL", "2 m sport turbine jet", 7.0f, 9.0f, 15.0f, 25.0f},
        {"Heli50.MDL", "50-size glow helicopter", 2.8f, 3.4f, 0.0f, 0.01f},
        {"Quad450.MDL", "450 quadcopter on a 4S pack", 1.0f, 1.4f, 0.0f, 0.01f},
    };
    std::printf("%-14s %-30s %9s %9s  %s\n", "model", "real kind", "dry kg", "fuel kg", "centre of gravity");
    for (const TKind& k : kinds)
    {
        modeltest::CModelHarness h;
        ASSERT_TRUE(h.LoadData(k.file));
        h.Place({0, 0, 100}, 0, 0, 0);
        const float fuel = FuelMass(h), dry = h.Body().m_Mass - fuel;
        const TVec3 cg = h.Body().m_CGOffset;
        EXPECT_GE(dry, k.dryMin) << k.file;
        EXPECT_LE(dry, k.dryMax) << k.file;
        const TWingGeometry g = MainWing(h);
        if (g.mac > 0.0f)
        {
            const float share = 100.0f * (g.macLeadingEdge - cg.y) / g.mac;
            EXPECT_GE(share, k.cgMin) << k.file;
            EXPECT_LE(share, k.cgMax) << k.file;
            std::printf("%-14s %-30s %9.2f %9.2f  %.0f %% of the mean chord (kind %.0f..%.0f %%); wing loading %.0f N/m2\n", k.file,
                        k.kind, dry, fuel, share, k.cgMin, k.cgMax, h.Body().m_Mass * G / g.area);
        }
        else
        {
            const float off = std::hypot(cg.x, cg.y);
            EXPECT_LE(off, k.cgMax) << k.file;
            std::printf("%-14s %-30s %9.2f %9.2f  %.3f m off the axis\n", k.file, k.kind, dry, fuel, off);
        }
    }
}

// From the start row on the Island's runway (20 m in from its end, 180 m of asphalt ahead), at
// full throttle: the pilot holds the elevator neutral until the rotation speed, then raises the
// nose to 8 degrees. Each model leaves the ground (its wheels 15 cm up) at the lift-off speed of
// its kind and is 1 m up well inside the runway.
TEST_F(ModelKinds, TakeOffRunFitsTheIslandsRunway)
{
    struct TRun
    {
        const char* file;
        float rotate;                    // m/s
        float liftOffMin, liftOffMax;    // m/s
        float flaps;                     // the flap switch
    } runs[] = {
        {"Trainer40.MDL", 11.0f, 10.0f, 16.0f, 0.0f},
        {"ParkFlyer.MDL", 8.0f, 8.0f, 12.0f, 0.0f},
        {"SportJet.MDL", 18.0f, 17.0f, 26.0f, 0.0f},  // half flaps
    };
    const float RUNWAY_AHEAD = 180.0f;
    for (const TRun& r : runs)
    {
        modeltest::CModelHarness h;
        modeltest::CGroundWorld ground(GROUND_Z);
        ASSERT_TRUE(h.LoadData(r.file));
        ground.Attach(h.Model());
        h.Place({0, 0, GROUND_Z + 0.4f}, 0, 0, 0);
        StartPower(h, -1.0f);
        h.SetStick(RCH_FLAP, r.flaps);
        h.Step(5 * 60, DT);  // settled on its wheels, the engine idling
        const TVec3 start = h.Body().m_Position;
        h.SetStick(RCH_THR, 1.0f);
        float distance = -1.0f, speed = 0.0f;
        bool rotating = false;
        for (int k = 0; k < 30 * 60 && distance < 0.0f; ++k)
        {
            rotating = rotating || h.Body().m_Velocity.y > r.rotate;
            h.SetStick(RCH_ELV, rotating ? Clamp1(0.06f * (8.0f - h.AttitudeDeg().y)) : 0.0f);
            HoldWingsLevel(h);
            h.Frame(DT);
            const float up = h.Body().m_Position.z - start.z;
            if (speed == 0.0f && up > 0.15f)
                speed = Vec3Length(h.Body().m_Velocity);
            if (up > 1.0f)
                distance = h.Body().m_Position.y - start.y;
        }
        EXPECT_GT(distance, 0.0f) << r.file << " never left the ground";
        EXPECT_LT(distance, RUNWAY_AHEAD) << r.file;
        EXPECT_GE(speed, r.liftOffMin) << r.file;
        EXPECT_LE(speed, r.liftOffMax) << r.file;
        std::printf("%-14s off the ground at %4.1f m/s, 1 m up %5.1f m down the runway\n", r.file, speed, distance);
    }
}

// Trimmed flight at a cruise throttle, hands off (the ailerons only keep the wings level): a
// 2-second pulse of up elevator, then hands off again. The phugoid that follows dies out (its
// pitch swing over the last 15 s is at most half that of the first 15 s), the wing never stalls
// (the body's angle of attack plus the wing's incidence stays below 12 degrees) and the model
// never dives in; before the pulse it flies at the cruise speed of its kind.
TEST_F(ModelKinds, AnElevatorPulseFromTrimmedFlightDiesOut)
{
    struct TCase
    {
        const char* file;
        float throttle;
        float speed;               // the launch speed, m/s
        float trimMin, trimMax;    // the trimmed speed of its kind, m/s
        float pulse;               // the elevator stick during the pulse
        float seconds;             // hands off after the pulse
    } cases[] = {
        {"Trainer40.MDL", -0.5f, 18.0f, 14.0f, 22.0f, 0.15f, 45.0f},
        {"ParkFlyer.MDL", 0.0f, 11.0f, 8.0f, 12.0f, 0.15f, 45.0f},
        {"Glider.MDL", -1.0f, 8.5f, 7.5f, 10.0f, 0.15f, 45.0f},
        {"Glider.MDL", -1.0f, 8.5f, 7.5f, 10.0f, 0.3f, 45.0f},   // a harder pull, 2 degrees of its tailplane
        {"SportJet.MDL", -0.8f, 35.0f, 30.0f, 45.0f, 0.08f, 60.0f},  // an all-moving tailplane
    };
    for (const TCase& c : cases)
    {
        modeltest::CModelHarness h;
        ASSERT_TRUE(h.LoadData(c.file));
        h.Place({0, 0, 600}, 0, 0, 0);
        h.Body().m_Velocity.Set(0, c.speed, 0);
        StartPower(h, c.throttle);
        h.SetStick(RCH_GEAR, 1.0f);
        const float incidence = MainWing(h).incidence;
        float trimSpeed = 0.0f, trimPitch = 0.0f;
        for (int k = 0; k < 70 * 60; ++k)
        {
            HoldWingsLevel(h);
            h.Frame(DT);
            if (k >= 60 * 60)
            {
                trimSpeed += Vec3Length(h.Body().m_Velocity) / (10 * 60);
                trimPitch += h.AttitudeDeg().y / (10 * 60);
            }
        }
        EXPECT_GE(trimSpeed, c.trimMin) << c.file;
        EXPECT_LE(trimSpeed, c.trimMax) << c.file;
        float worstAlpha = -90.0f, lowestPitch = 90.0f, early = 0.0f, late = 0.0f;
        const int frames = static_cast<int>((2.0f + c.seconds) / DT);
        for (int k = 0; k < frames; ++k)
        {
            h.SetStick(RCH_ELV, k < 2 * 60 ? c.pulse : 0.0f);
            HoldWingsLevel(h);
            h.Frame(DT);
            const float swing = std::fabs(h.AttitudeDeg().y - trimPitch);
            worstAlpha = std::max(worstAlpha, BodyAlphaDeg(h) + incidence);
            lowestPitch = std::min(lowestPitch, h.AttitudeDeg().y);
            if (k >= 2 * 60 && k < 17 * 60)
                early = std::max(early, swing);
            if (k >= frames - 15 * 60)
                late = std::max(late, swing);
        }
        EXPECT_GT(early, 3.0f) << c.file << ": the pulse moved it";
        EXPECT_LT(late, 0.5f * early) << c.file;
        EXPECT_LT(worstAlpha, 12.0f) << c.file;
        EXPECT_GT(lowestPitch, -30.0f) << c.file;
        std::printf("%-14s trimmed at %4.1f m/s, pitch %+4.1f deg; after the pulse: swing %4.1f deg, %4.1f deg %2.0f s later; "
                    "largest angle of attack %4.1f deg\n",
                    c.file, trimSpeed, trimPitch, early, late, c.seconds, worstAlpha);
    }
}

// The quadcopter in each flight mode, hovering at 5 m for 30 s with its yaw stick centred,
// keeps its heading: its heading hold answers the rotors' torque and any disturbance.
TEST_F(ModelKinds, TheQuadcopterKeepsItsHeadingWithTheYawStickCentred)
{
    for (int mode = 0; mode < 3; ++mode)
    {
        modeltest::CModelHarness h;
        modeltest::CGroundWorld ground(GROUND_Z);
        ASSERT_TRUE(h.LoadData("Quad450.MDL"));
        ground.Attach(h.Model());
        h.Place({0, 0, GROUND_Z + 0.12f}, 0, 0, 0);
        h.Model().m_pRadio->SelectFlightMode(mode);
        StartPower(h, -1.0f);
        float trim = -0.3f, worst = 0.0f;
        for (int k = 0; k < 30 * 60; ++k)
        {
            const float error = 5.0f - (h.Body().m_Position.z - GROUND_Z);
            // The Manual mode leaves the throttle to the pilot; the others climb at the stick's rate.
            if (mode == 2)
            {
                trim = std::max(-0.9f, std::min(0.5f, trim + 0.05f * error * DT));
                h.SetStick(RCH_THR, Clamp1(trim + 0.1f * error - 0.15f * h.Body().m_Velocity.z));
            }
            else
                h.SetStick(RCH_THR, Clamp1(0.3f * error));
            h.Frame(DT);
            worst = std::max(worst, std::fabs(WrapDeg180Value(h.AttitudeDeg().x)));
        }
        EXPECT_NEAR(h.Body().m_Position.z - GROUND_Z, 5.0f, 1.0f) << "mode " << mode;
        EXPECT_LT(worst, 2.0f) << "mode " << mode;
        std::printf("quadcopter, flight mode %d: heading within %.2f deg over 30 s\n", mode, worst);
    }
}
