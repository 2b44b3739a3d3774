// KeyboardEngines_e2e_test.cpp - the glow-engined models started from the keyboard in the real
// program, as a pilot without a transmitter does it: the starter key ("5"), then the throttle
// key ("q") held (the keyboard's throttle stays where it was pushed). The engine and rotor
// speeds are read from the line the program logs after each picture.
#include "FlyRun.h"

#include <regex>

namespace
{
struct TEngineReading
{
    float height, rpm, rotor;
};

std::vector<TEngineReading> EngineReadings(const std::string& log)
{
    std::vector<TEngineReading> out;
    const std::regex line("READINGS.*Model airspeed [-0-9.]+ m/s, height ([-0-9.]+) m, .* rpm ([-0-9.]+), rotor ([-0-9.]+)");
    for (std::sregex_iterator it(log.begin(), log.end(), line), end; it != end; ++it)
        out.push_back({std::stof((*it)[1]), std::stof((*it)[2]), std::stof((*it)[3])});
    return out;
}

// Loads the model with the keyboard as its controller, takes a picture with the engine stopped,
// presses the starter key, takes one at idle, holds the throttle key (or not) and takes one
// after 3 s.
std::vector<TEngineReading> StartFromTheKeys(const char* model, double throttleHold)
{
    CE2eHome home;
    home.WriteConfig({{"SELECTED_MODEL", std::string("\"") + model + "\""}, {"SELECTED_CONTROLLER", "\"Keys\""}});
    CFlyRun fly(home, home.Root() + "/" + model, 30);
    if (!fly.Start())
        return {};
    fly.Picture(std::string(model) + "_stopped");
    fly.Xdo({"key", "5"});
    fly.Fly(1.0);
    fly.Picture(std::string(model) + "_idle");
    if (throttleHold > 0.0)
        fly.Hold("q", throttleHold);
    fly.Fly(3.0);
    fly.Picture(std::string(model) + "_running");
    EXPECT_EQ(fly.Exit(), 0) << fly.Program().Stderr();
    const std::vector<TEngineReading> r = EngineReadings(home.LogText());
    for (const TEngineReading& x : r)
        printf("%s: height %.2f m, engine %.0f rpm, rotor %.0f rpm\n", model, x.height, x.rpm, x.rotor);
    return r;
}

// The trainer: stopped until the starter key, idling after it (the keyboard's throttle starts at
// the bottom), and the throttle key held runs it up to full.
TEST(KeyboardEnginesE2e, TheTrainersStarterKeyStartsItsEngineAndTheThrottleKeyRunsItUp)
{
    const std::vector<TEngineReading> r = StartFromTheKeys("Trainer40", 2.5);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].rpm, 0.0f) << "the engine waits for its starter";
    EXPECT_GT(r[1].rpm, 2000.0f) << "the starter key started it";
    EXPECT_GT(r[2].rpm, 8000.0f) << "the throttle key ran it up";
}

// The helicopter: the starter key starts its engine, which idles below the clutch's speed with the
// rotors standing.
TEST(KeyboardEnginesE2e, TheHelicoptersStarterKeyStartsItsEngineAtIdle)
{
    const std::vector<TEngineReading> r = StartFromTheKeys("Heli50", 0.0);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].rpm, 0.0f) << "the engine waits for its starter";
    EXPECT_GT(r[1].rpm, 2000.0f) << "the starter key started it";
    EXPECT_GT(r[2].rpm, 2000.0f) << "it keeps idling";
    EXPECT_EQ(r[2].rotor, 0.0f) << "below the clutch's speed the rotor stands";
}
}  // namespace
