// KeyboardFlight_e2e_test.cpp - the first minute of a pilot who has only a keyboard, in the real
// program: the board names the keys that fly while no transmitter is plugged in, the trainer
// takes off, the quadcopter arms, hovers and lands. The program's clocks count frames
// (KORVANE_FRAME_RATE), so every hold and wait below is seconds of the flight however busy the
// machine is; the model's state is read from the line the program logs after each picture.
#include "FlyRun.h"

#include <algorithm>
#include <cstdio>
#include <regex>

namespace
{
const int kRate = 30;   // frames per second of flight

// What the main board was told, in order.
std::vector<std::string> Board(const std::string& log) { return LogMessages(log, "src\\FLY_FeedbackText", "BOARD"); }

bool Told(const std::string& log, const std::string& text)
{
    for (const std::string& m : Board(log))
        if (m == text)
            return true;
    return false;
}

// The program on the runway with the keyboard only (no transmitter plugged in), the model
// named, its state read after every picture.
class CKeyboardPilot
{
public:
    CKeyboardPilot(const char* model, const std::string& shot)
        : m_name(shot), m_fly(m_home, Settings(m_home, model, shot), kRate)
    {
    }
    bool Start() { return m_fly.Start(); }
    // A picture now (kept beside the test program) and the model's state in it.
    TReading Look(const std::string& what)
    {
        m_fly.Picture(m_name + "_" + what);
        const std::vector<TReading> r = Readings(m_home.LogText());
        return r.empty() ? TReading{} : r.back();
    }
    CFlyRun& Fly() { return m_fly; }
    std::string Log() const { return m_home.LogText(); }
    int Exit() { return m_fly.Exit(); }

private:
    // The settings written before the program starts; the pictures' base name.
    static std::string Settings(CE2eHome& home, const char* model, const std::string& shot)
    {
        home.WriteConfig({{"SELECTED_MODEL", std::string("\"") + model + "\""}});
        return home.Root() + "/" + shot;
    }

    CE2eHome m_home;
    std::string m_name;
    CFlyRun m_fly;
};
}  // namespace

// A first start from an empty home: the selected transmitter is not plugged in, and within the
// first seconds the board says that the keys fly and names them.
TEST(KeyboardFlightE2e, AFirstStartWithoutATransmitterNamesTheKeysThatFly)
{
    CE2eHome home(false);   // nothing written: the program makes its own settings, intro and all
    CFlyRun fly(home, home.Root() + "/first", kRate);
    ASSERT_TRUE(fly.Start()) << fly.Program().Stderr();
    // A first start asks for the pilot's name, then opens the site.
    ASSERT_TRUE(fly.Xdo({"type", "--delay", "60", "Kim"}));
    fly.Fly(0.5);
    ASSERT_TRUE(fly.Xdo({"key", "Return"}));
    fly.Fly(3.0);
    fly.Picture("keys_first_start");
    const std::string log = home.LogText();
    EXPECT_TRUE(Told(log, "FS-i6S is not connected: the keys fly the model"));
    EXPECT_TRUE(Told(log, "Throttle Q/A, elevator Up/Down, ailerons Left/Right, rudder Z/X"));
    EXPECT_TRUE(Told(log, "Start or arm 5, reset Space"));
    EXPECT_EQ(fly.Exit(), 0) << fly.Program().Stderr();
}

// The trainer from the keys: the starter, the throttle held up, a little up elevator at speed;
// it is flying well within a minute of the start.
TEST(KeyboardFlightE2e, TheTrainerTakesOffFromTheKeysWithinAMinute)
{
    CKeyboardPilot pilot("Trainer40", "keys_trainer");
    ASSERT_TRUE(pilot.Start());
    pilot.Fly().Fly(1.0);
    EXPECT_TRUE(Told(pilot.Log(), "Press 5, or raise the throttle with Q, to start the engine"));
    pilot.Fly().Xdo({"key", "5"});
    pilot.Fly().Fly(1.0);
    EXPECT_GT(pilot.Look("idle").rpm, 1500.0f) << "the starter key started the engine";
    pilot.Fly().Hold("q", 2.5);   // the throttle from its bottom to full
    float flownFor = 5.5f;
    TReading r = pilot.Look("full_throttle");
    EXPECT_GT(r.rpm, 8000.0f);
    // Rolling: up elevator once the model has its flying speed.
    while (r.airspeed < 14.0f && flownFor < 40.0f)
    {
        pilot.Fly().Fly(1.0);
        flownFor += 1.0f;
        r = pilot.Look("rolling");
    }
    // Short pulls of up elevator (the arrows' axes spring back), as a pilot rotates.
    for (int i = 0; i < 5; ++i)
    {
        pilot.Fly().Hold("Up", 0.3);
        pilot.Fly().Fly(0.5);
        flownFor += 0.8f;
    }
    pilot.Fly().Fly(2.0);
    flownFor += 2.0f;
    r = pilot.Look("climbing");
    EXPECT_LT(flownFor, 60.0f);
    EXPECT_GT(r.height, 5.0f) << "airborne after " << flownFor << " s";
    EXPECT_EQ(pilot.Exit(), 0);
}

// The quadcopter from the keys: the starter key arms it, the throttle up climbs it, back at the
// middle it hovers (its GPS mode holds the height), the throttle down lands it, and three
// seconds at the bottom on the ground disarm it with the reason on the board.
TEST(KeyboardFlightE2e, TheQuadcopterArmsHoversAndLandsFromTheKeys)
{
    CKeyboardPilot pilot("Quad450", "keys_quad");
    ASSERT_TRUE(pilot.Start());
    pilot.Fly().Fly(4.0);
    EXPECT_TRUE(Told(pilot.Log(), "Press 5 to arm the motors"));
    pilot.Fly().Xdo({"key", "5"});
    pilot.Fly().Fly(0.5);
    pilot.Fly().Hold("q", 2.5);    // climbing: full throttle
    pilot.Fly().Fly(2.0);
    EXPECT_GT(pilot.Look("climbing").vz, 0.5f) << "the throttle up climbs it";
    pilot.Fly().Hold("a", 1.2);    // back to the middle: the height is held
    pilot.Fly().Fly(1.0);
    const TReading hover1 = pilot.Look("hover");
    pilot.Fly().Fly(4.0);
    const TReading hover2 = pilot.Look("hover_later");
    EXPECT_GT(hover1.height, 1.0f);
    EXPECT_NEAR(hover2.height, hover1.height, 1.0f) << "it hovers";
    pilot.Fly().Hold("a", 1.5);    // the throttle down: it comes down and lands
    pilot.Fly().Fly(12.0);
    const TReading landed = pilot.Look("landed");
    EXPECT_LT(landed.height, 0.5f);
    EXPECT_NEAR(landed.vz, 0.0f, 0.1f);
    EXPECT_TRUE(Told(pilot.Log(), "Disarmed: throttle low on the ground for 3 s"));
    EXPECT_EQ(pilot.Exit(), 0);
}

// The jet's turbine, like the glow engines, waits for its starter: loaded and left alone it stays
// cold; the starter key runs it up to idle after its start sequence.
TEST(KeyboardFlightE2e, TheJetsTurbineStartsOnlyFromTheStarterKey)
{
    CKeyboardPilot pilot("SportJet", "keys_jet");
    ASSERT_TRUE(pilot.Start());
    pilot.Fly().Fly(3.0);
    EXPECT_EQ(pilot.Look("cold").rpm, 0.0f) << "nothing started it";
    pilot.Fly().Xdo({"key", "5"});
    pilot.Fly().Fly(10.0);
    EXPECT_GT(pilot.Look("idle").rpm, 0.0f) << "the starter key started it";
    EXPECT_EQ(pilot.Exit(), 0);
}

// The helicopter from the keys, flown by what each picture shows: the starter key runs the
// engine, the throttle (the normal mode's pitch and throttle curves) goes up to a little below
// mid stick and the rotor runs up; taps of the throttle then lift it and hold it a metre or two
// up as its height and climb rate ask. The arrows are left alone: the keys' hover assist keeps
// it level and brakes its drift. The throttle brought down sets it back on its skids, upright.
// A picture may cost a second of flight on a busy machine, so the taps are few and small and
// the hover counts only the time seen upright inside the band.
TEST(KeyboardFlightE2e, TheHelicopterLiftsIntoAHoverAndLandsFromTheKeys)
{
    CKeyboardPilot pilot("Heli50", "keys_heli");
    ASSERT_TRUE(pilot.Start());
    CFlyRun& fly = pilot.Fly();
    fly.Fly(2.0);
    EXPECT_TRUE(Told(pilot.Log(), "Collective Q/A, cyclic Up/Down/Left/Right (self-levelling), tail Z/X"));
    fly.Xdo({"key", "5"});
    fly.Fly(1.0);
    fly.Hold("q", 0.9);   // a tap's step and 0.7 s of the 2 s range: about -0.25
    fly.Fly(6.0);         // the clutch takes up and the rotor runs up
    const TReading runUp = pilot.Look("run_up");
    EXPECT_LT(runUp.height, 0.3f) << "still on its skids below mid stick";
    EXPECT_GT(runUp.rotor, 1000.0f);

    auto seconds = [&]() { return fly.Program().Frames() / (float)kRate; };
    auto upright = [](const TReading& r) { return std::fabs(r.roll) < 15.0f && std::fabs(r.pitch) < 15.0f; };
    const float start = seconds();
    float hovered = 0.0f, last = start, highest = 0.0f, mostTilt = 0.0f;
    bool wasInBand = false;
    TReading r{};
    while (hovered < 6.0f && seconds() - start < 60.0f)
    {
        r = pilot.Look("hover");
        const float now = seconds();
        const bool inBand = r.height > 0.7f && r.height < 4.0f && upright(r);
        // Time counts between two pictures that both saw it hovering.
        if (inBand && wasInBand)
            hovered += now - last;
        wasInBand = inBand;
        last = now;
        highest = std::max(highest, r.height);
        if (r.height > 0.7f)
            mostTilt = std::max(mostTilt, std::max(std::fabs(r.roll), std::fabs(r.pitch)));
        if (r.height < 1.5f && r.vz < 0.3f)
            fly.Xdo({"key", "q"});
        else if (r.height > 2.5f && r.vz > -0.3f)
            fly.Xdo({"key", "a"});
        fly.Fly(0.3);
    }
    EXPECT_GE(hovered, 6.0f) << "a hover of 0.7 to 4 m; highest " << highest << " m";
    EXPECT_LT(highest, 8.0f);
    EXPECT_LT(mostTilt, 15.0f) << "level while it hovers";
    const TReading hover = pilot.Look("hovering");
    EXPECT_GT(hover.rotor, 1300.0f) << "the head speed of its normal mode";
    std::printf("hovered %.1f s between 0.7 and 4 m (highest %.1f m, most tilt %.1f deg) within %.0f s of flight; "
                "at %.1f m, rotor %.0f rpm, pitch %.1f, roll %.1f\n",
                hovered, highest, mostTilt, seconds() - start, hover.height, hover.rotor, hover.pitch, hover.roll);

    // Down: taps below the hover until it sinks, then the throttle to its bottom near the ground.
    r = hover;
    for (int i = 0; i < 60 && r.height > 0.4f; ++i)
    {
        if (r.vz > -0.4f)
            fly.Xdo({"key", "a"});
        else if (r.vz < -1.2f)
            fly.Xdo({"key", "q"});
        fly.Fly(0.3);
        r = pilot.Look("landing");
    }
    fly.Hold("a", 2.5);
    fly.Fly(3.0);
    const TReading landed = pilot.Look("landed");
    EXPECT_LT(landed.height, 0.5f);
    EXPECT_NEAR(landed.vz, 0.0f, 0.1f);
    EXPECT_LT(std::fabs(landed.roll), 10.0f) << "on its skids";
    EXPECT_LT(std::fabs(landed.pitch), 10.0f) << "on its skids";
    EXPECT_EQ(pilot.Exit(), 0);
}
