// FlightFigures_test.cpp - the flight figures of the shipped aeroplanes as tools/modelgen/NOTES.md
// lists them, measured headless from each model's file at 60 frames a second, no wind: its top
// speed, its slowest level speed, its glide and its take-off run. A change to a model's set-up
// that moves one of them by more than 5 % shows here; where that is the point of the change, the
// notes and this table change with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "GroundWorld.h"
#include "ModelHarness.h"
#include "core/Random.h"
#include "parts/T_ModelInfo.h"

namespace
{
constexpr float DT = 1.0f / 60.0f;
constexpr float GROUND_Z = 10.0f;

float Clamp1(float v)
{
    return std::max(-1.0f, std::min(1.0f, v));
}

// A pilot's hands: the ailerons keep the wings level, the rudder the heading, the elevator (when
// asked) the height. The elevator's trim follows the vertical speed slowly, as a pilot's thumb
// would; `elevator` is where the stick is.
struct TPilot
{
    float elevator = 0.0f;

    void WingsLevel(modeltest::CModelHarness& h) const { h.SetStick(RCH_AIL, Clamp1(0.04f * h.AttitudeDeg().z)); }
    void Heading(modeltest::CModelHarness& h) const
    {
        h.SetStick(RCH_RUD, Clamp1(-0.1f * WrapDeg180Value(h.AttitudeDeg().x)));
    }
    // Holds the height `z` (m) within a metre or two; returns false once the elevator is at its stop.
    bool HoldHeight(modeltest::CModelHarness& h, float z)
    {
        const float wantClimb = std::max(-1.0f, std::min(1.0f, 0.5f * (z - h.Body().m_Position.z)));
        elevator = Clamp1(elevator + DT * 0.1f * (wantClimb - h.Body().m_Velocity.z));
        h.SetStick(RCH_ELV, Clamp1(elevator + 0.1f * (wantClimb - h.Body().m_Velocity.z)));
        return elevator < 1.0f;
    }
};

// The model in the air, level at `speed` m/s heading north, its power plant started at `throttle`.
void StartInTheAir(modeltest::CModelHarness& h, float z, float speed, float throttle)
{
    // The drag part's random torque draws from the program's generator: seeded, a figure does
    // not depend on the tests that ran before it.
    RandomSeed(1);
    h.Place({0, 0, z}, 0, 0, 0);
    for (int c : {RCH_AIL, RCH_ELV, RCH_RUD})
        h.SetStick(c, 0.0f);
    h.SetStick(RCH_THR, -1.0f);
    h.Frame(DT);  // the arming sees the throttle down once before
    h.Model().m_pModelInfo->ArmByLesson();
    h.Model().StartStopEngines(true);
    h.SetStick(RCH_THR, throttle);
    h.Body().m_Velocity.Set(0, speed, 0);
}

struct TFigures
{
    float top_mps, slowest_mps, glide, glideSpeed_mps, takeOffRun_m;
};

// Top speed: level at full throttle, the mean airspeed over the last 5 of 60 s.
float TopSpeed(const char* file, float cruise_mps)
{
    modeltest::CModelHarness h;
    EXPECT_TRUE(h.LoadData(file));
    StartInTheAir(h, 400.0f, cruise_mps, 1.0f);
    TPilot p;
    float sum = 0.0f;
    const int frames = 60 * 60;
    for (int k = 0; k < frames; ++k)
    {
        p.WingsLevel(h);
        p.HoldHeight(h, 400.0f);
        h.Frame(DT);
        if (k >= frames - 5 * 60)
            sum += h.Body().m_Airspeed / (5 * 60);
    }
    return sum;
}

// Slowest level speed: at idle the pilot holds the height while the model slows; the slowest
// airspeed it flies at within 2 m of that height, before the elevator reaches its stop or the
// wing gives up.
float SlowestLevel(const char* file, float cruise_mps)
{
    modeltest::CModelHarness h;
    EXPECT_TRUE(h.LoadData(file));
    StartInTheAir(h, 400.0f, cruise_mps, -1.0f);
    TPilot p;
    float slowest = cruise_mps;
    for (int k = 0; k < 60 * 60; ++k)
    {
        p.WingsLevel(h);
        const bool elevatorLeft = p.HoldHeight(h, 400.0f);
        h.Frame(DT);
        if (!elevatorLeft || std::fabs(h.Body().m_Position.z - 400.0f) > 2.0f)
            break;
        slowest = std::min(slowest, h.Body().m_Airspeed);
    }
    return slowest;
}

// Glide: at idle with the elevator centred and the wings held level, after 40 s the distance
// flown over the height lost in the next 10 s, and the mean airspeed then.
void Glide(const char* file, float cruise_mps, TFigures* f)
{
    modeltest::CModelHarness h;
    EXPECT_TRUE(h.LoadData(file));
    StartInTheAir(h, 600.0f, cruise_mps, -1.0f);
    TPilot p;
    TVec3 from;
    float speed = 0.0f;
    for (int k = 0; k < 50 * 60; ++k)
    {
        if (k == 40 * 60)
            from = h.Body().m_Position;
        p.WingsLevel(h);
        h.Frame(DT);
        if (k >= 40 * 60)
            speed += h.Body().m_Airspeed / (10 * 60);
    }
    const TVec3 d = h.Body().m_Position - from;
    f->glide = std::hypot(d.x, d.y) / std::max(1e-3f, -d.z);
    f->glideSpeed_mps = speed;
}

// Take-off run: from rest on flat ground at full throttle, the rudder holding the heading and the
// ailerons the wings, 0.3 up elevator from 5 m/s; the distance rolled until the wheels are 0.5 m
// up.
float TakeOffRun(const char* file)
{
    modeltest::CModelHarness h;
    modeltest::CGroundWorld ground(GROUND_Z);
    EXPECT_TRUE(h.LoadData(file));
    ground.Attach(h.Model());
    StartInTheAir(h, GROUND_Z + 0.4f, 0.0f, -1.0f);
    h.Step(5 * 60, DT);  // settled on its wheels
    const TVec3 start = h.Body().m_Position;
    h.SetStick(RCH_THR, 1.0f);
    TPilot p;
    for (int k = 0; k < 30 * 60; ++k)
    {
        p.WingsLevel(h);
        p.Heading(h);
        h.SetStick(RCH_ELV, h.Body().m_Velocity.y > 5.0f ? 0.3f : 0.0f);
        h.Frame(DT);
        if (h.Body().m_Position.z - start.z > 0.5f)
            return std::hypot(h.Body().m_Position.x - start.x, h.Body().m_Position.y - start.y);
    }
    return -1.0f;
}

class FlightFigures : public modeltest::DataFolders
{
};
}  // namespace

TEST_F(FlightFigures, EachModelFliesAsItsNotesSay)
{
    struct TCase
    {
        const char* file;
        float cruise_mps;   // where the level flights start
        TFigures notes;     // as tools/modelgen/NOTES.md lists them
    };
    const TCase kCases[] = {
        {"ParkFlyer.MDL", 11.5f, {23.1f, 9.5f, 5.54f, 11.8f, 5.55f}},
        {"Trainer40.MDL", 17.0f, {29.7f, 10.8f, 7.77f, 17.4f, 24.0f}},
    };
    for (const TCase& c : kCases)
    {
        SCOPED_TRACE(c.file);
        TFigures f{};
        f.top_mps = TopSpeed(c.file, c.cruise_mps);
        f.slowest_mps = SlowestLevel(c.file, c.cruise_mps);
        Glide(c.file, c.cruise_mps, &f);
        f.takeOffRun_m = TakeOffRun(c.file);
        std::printf("%-14s top speed %.2f m/s, slowest level %.2f m/s, glide %.2f at %.2f m/s, take-off run %.2f m\n",
                    c.file, f.top_mps, f.slowest_mps, f.glide, f.glideSpeed_mps, f.takeOffRun_m);
        const float got[] = {f.top_mps, f.slowest_mps, f.glide, f.glideSpeed_mps, f.takeOffRun_m};
        const float want[] = {c.notes.top_mps, c.notes.slowest_mps, c.notes.glide, c.notes.glideSpeed_mps,
                              c.notes.takeOffRun_m};
        const char* names[] = {"top speed", "slowest level", "glide", "glide speed", "take-off run"};
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(got[i], want[i], 0.05f * want[i]) << names[i];
    }
}
