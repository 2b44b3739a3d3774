// GeneratedSite_e2e_test.cpp - a photo becomes a site that flies: the fixture field site is
// generated with the real converter into a fresh output folder, then the real program starts
// on it at 1280 x 720 with the trainer. The log shows the scenario, the terrain and the
// elevation picture loaded; the trainer stands on the ground at start marker 1; full throttle
// and a little up elevator, pulled by what each picture shows, put it in the air. The program's
// clocks count frames.
#include "../common/Missing.h"
#include "../common/PrivateX.h"
#include "../common/TestSupport.h"
#include "../terraingen/FieldSite.h"
#include "FlyRun.h"

#include <chrono>
#include <regex>

namespace
{
const int kRate = 30;

struct TFlight
{
    float airspeed = 0, height = 0;
};

// The last "Model airspeed ..., height ..." reading of the log.
TFlight LastReading(const std::string& log)
{
    TFlight r;
    const std::regex line("READINGS.*Model airspeed ([-0-9.]+) m/s, height ([-0-9.]+) m");
    for (std::sregex_iterator it(log.begin(), log.end(), line), end; it != end; ++it)
        r = {std::stof((*it)[1]), std::stof((*it)[2])};
    return r;
}

double WallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

TEST(GeneratedSiteE2e, TheTrainerTakesOffFromTheGeneratedFieldSite)
{
    CPrivateX x;
    if (!x.Start(1280, 720))
        KORVANE_MISSING() << "no Xvfb of 1280 x 720";
    CE2eHome home;
    {
        testsupport::CLogCapture log;
        const gentest::TFieldSiteRun run =
            gentest::GenerateFieldSite(std::string(KORVANE_TEST_DATA) + "terraingen/site/", home.Output(), PLAT_ExeDir() + "/DBGS/", home.Root() + "/photos", WallSeconds);
        ASSERT_TRUE(run.ok) << "generation stopped at step " << run.lastStep << "\n" << log.Text();
    }
    home.WriteConfig({{"SELECTED_MODEL", "\"Trainer40\""}, {"SELECTED_SCENARIO", "\"Field1\""}});
    home.DebugLog();
    CFlyRun fly(home, home.Root() + "/gen", kRate);
    ASSERT_TRUE(fly.Start()) << fly.Program().Stderr();
    fly.Fly(1.0);
    fly.Picture("gen_site_start");
    std::string log = home.LogText();
    EXPECT_NE(log.find("Field1_SCN.txt"), std::string::npos);
    EXPECT_NE(log.find("Field1.ive"), std::string::npos);
    EXPECT_EQ(log.find("3D File not found"), std::string::npos);
    EXPECT_EQ(log.find("Elevation Texture File not found"), std::string::npos);
    EXPECT_EQ(log.find("Using Dummy 3D model"), std::string::npos);
    // On the ground at start marker 1: 150 m west and 80 m south of the photo's centre.
    const std::vector<TModelLine> at = ModelLines(log);
    ASSERT_FALSE(at.empty());
    EXPECT_NEAR(at.back().x, -150.0f, 3.0f);
    EXPECT_NEAR(at.back().y, -80.0f, 3.0f);
    EXPECT_LT(at.back().height, 1.0f);
    EXPECT_GT(at.back().z, 250.0f) << "the valley floor of the tile, not the flat mesh";

    // The starter, full throttle, and short pulls of up elevator by what each picture shows:
    // from 8 m/s the nose raised to lighten the nose wheel over the field's bumps and lift off,
    // never above 12 degrees (the pulls of a pilot who did not look stalled the model once it
    // had lifted off by itself), the wings kept level.
    fly.Xdo({"key", "5"});
    fly.Fly(1.0);
    fly.Hold("q", 2.5);
    const unsigned end = fly.Frame() + fly.Frames(7.0);
    while (fly.Frame() < end)
    {
        if (!fly.Picture("gen_site_look").valid())
            break;
        const std::vector<TReading> seen = Readings(home.LogText());
        if (seen.empty())
            continue;
        const TReading& now = seen.back();
        if (now.roll > 5.0f)
            fly.Hold("Right", 0.1);
        else if (now.roll < -5.0f)
            fly.Hold("Left", 0.1);
        if (now.airspeed > 8.0f && now.pitch < 12.0f)
            fly.Hold("Up", 0.2);
        else if (now.pitch > 20.0f)
            fly.Hold("Down", 0.2);
        fly.Fly(0.1);
    }
    fly.Picture("gen_site_flying");
    const TFlight r = LastReading(home.LogText());
    EXPECT_GT(r.height, 3.0f) << "airborne after 10 s of full throttle";
    EXPECT_GT(r.airspeed, 10.0f);
    EXPECT_EQ(fly.Exit(), 0) << fly.Program().Stderr();
}
