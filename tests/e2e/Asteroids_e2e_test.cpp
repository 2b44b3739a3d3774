// The asteroids game in the real program at 1280 x 720, played as a pilot does: the
// quadcopter loaded, the top menu's Asteroids entry, the intro flight up, the classic game for a
// new pilot flown from the keys, the flight-mode gate and the pause, the selection, and the way
// back to normal flight; the pilot's profile keeps the record. Pictures: e2e_fly_ast_*.png.
#include "../common/Missing.h"
#include "../common/PrivateX.h"
#include "FlyRun.h"

#include <regex>

#include "core/Str.h"
#include "records/USR_Profile.h"

namespace
{
// Pixels brighter than `level` (0..255) in a region, rows counted from the top.
int BrightPixels(const osg::Image& image, int x0, int y0, int x1, int y1, int level = 150)
{
    int n = 0;
    for (int y = y0; y < y1 && y < image.t(); ++y)
        for (int x = x0; x < x1 && x < image.s(); ++x)
        {
            const unsigned char* p = image.data(x, image.t() - 1 - y);
            n += (p[0] + p[1] + p[2]) / 3 > level;
        }
    return n;
}

// Pixels that differ between two pictures in a region.
int ChangedPixels(const osg::Image& a, const osg::Image& b, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const unsigned char* p = a.data(x, a.t() - 1 - y);
            const unsigned char* q = b.data(x, b.t() - 1 - y);
            n += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 60;
        }
    return n;
}

// Presses a key, then takes two pictures a second apart: nothing in the field may move between
// them (the board's message and the panel beside the field may fade).
bool KeyThenStill(CFlyRun& fly, const char* key, const std::string& name, osg::ref_ptr<osg::Image>* first,
                  osg::ref_ptr<osg::Image>* second)
{
    fly.Xdo({"key", key});
    fly.Fly(1.0);
    *first = fly.Picture(name);
    fly.Fly(1.0);
    *second = fly.Picture(name + "_later");
    if (!first->valid() || !second->valid())
        return false;
    EXPECT_LT(ChangedPixels(**first, **second, 0, 60, 800, 400), 20) << name << ": nothing moves";
    return true;
}

// The last "Game 1 left at score ..." line: score, level, best score, best level, started.
bool LastLeave(const std::string& log, int* score, int* best, int* bestLevel, unsigned* started)
{
    const std::regex line("Game 1 left at score (\\d+), level (\\d+), lives (-?\\d+); best score (\\d+), level (\\d+), started (\\d+)");
    bool found = false;
    for (std::sregex_iterator it(log.begin(), log.end(), line), end; it != end; ++it)
    {
        *score = std::stoi((*it)[1]);
        *best = std::stoi((*it)[4]);
        *bestLevel = std::stoi((*it)[5]);
        *started = (unsigned)std::stoul((*it)[6]);
        found = true;
    }
    return found;
}
}  // namespace

TEST(AsteroidsE2e, ANewPilotPlaysTheClassicGameAndReturnsToNormalFlight)
{
    CPrivateX x;
    if (!x.Start(1280, 720))
        KORVANE_MISSING() << "no Xvfb of 1280 x 720";
    CE2eHome home;
    home.WriteConfig({{"SELECTED_MODEL", "\"Quad450\""}});
    home.DebugLog();
    // Gated: each picture shows the frame the flight's time asks for (the blinking hyperspace
    // text, the game's start), however late this process gets to ask on a busy machine.
    CFlyRun fly(home, home.Root() + "/ast", 30, {{"KORVANE_FRAME_GATE", "on"}});
    CE2eProgram& run = fly.Program();
    ASSERT_TRUE(fly.Start());
    fly.Fly(1.0);
    osg::ref_ptr<osg::Image> before = fly.Picture("ast_before");
    ASSERT_TRUE(before.valid());

    // Training, then its Asteroids entry.
    ASSERT_TRUE(run.Hover(400, 400, fly.Frames(1.0)));
    ASSERT_TRUE(run.Hover(158, 12, 2));
    ASSERT_TRUE(run.Hover(162, 13, 3));
    ASSERT_TRUE(run.Click(187, 267));
    fly.Fly(1.5);
    osg::ref_ptr<osg::Image> rising = fly.Picture("ast_intro_rising");
    fly.Fly(2.0);
    osg::ref_ptr<osg::Image> hyperspace = fly.Picture("ast_intro_hyperspace");
    fly.Fly(0.25);   // the text blinks: one of two pictures a quarter second apart shows it
    osg::ref_ptr<osg::Image> hyperspace2 = fly.Picture("ast_intro_hyperspace2");
    ASSERT_TRUE(rising.valid() && hyperspace.valid() && hyperspace2.valid());
    // The island far below, then the fade with the hyperspace text across the middle.
    EXPECT_GT(ChangedPixels(*before, *rising, 0, 100, 1280, 460), 100000);
    EXPECT_GT(std::max(BrightPixels(*hyperspace, 300, 440, 980, 500, 200), BrightPixels(*hyperspace2, 300, 440, 980, 500, 200)), 500);

    // A new pilot goes from the intro straight into the classic game.
    fly.Fly(3.75);
    osg::ref_ptr<osg::Image> game = fly.Picture("ast_game");
    ASSERT_TRUE(game.valid());
    EXPECT_NE(home.LogText().find("Game 1 started in a field of"), std::string::npos);
    // Black space with white lines: the HUD along the top (score, level, spare lives).
    EXPECT_LT(MeanBrightness(*game, 400, 80, 880, 300), 20.0f);
    EXPECT_GT(BrightPixels(*game, 0, 20, 1280, 70), 30);

    // The keys fly the quadcopter, and with it the ship, which fires as it turns.
    fly.Hold("Down", 1.0);
    fly.Fly(1.0);
    fly.Hold("z", 3.0);
    fly.Fly(1.0);
    fly.Hold("Up", 1.5);
    fly.Fly(1.0);
    fly.Hold("x", 3.0);
    fly.Fly(2.0);
    osg::ref_ptr<osg::Image> played = fly.Picture("ast_played");
    ASSERT_TRUE(played.valid());
    EXPECT_GT(ChangedPixels(*game, *played, 0, 80, 1280, 680), 200) << "the ship and the rocks moved";
    // The game holds the camera: the free camera's page is not drawn over the field.
    for (const TDrawn& d : fly.Drawn())
        EXPECT_FALSE(d.area && d.text == "camera page") << "at " << d.x << ", " << d.y;

    // A flight mode that does not hold the model level freezes the game with its message.
    osg::ref_ptr<osg::Image> frozen1, frozen2;
    ASSERT_TRUE(KeyThenStill(fly, "r", "ast_manual_mode", &frozen1, &frozen2));
    EXPECT_NE(home.LogText().find("the game waits"), std::string::npos);
    EXPECT_GT(BrightPixels(*frozen1, 200, 400, 1080, 460), 100) << "the message in the middle";
    fly.Xdo({"key", "w"});
    fly.Fly(2.0);
    osg::ref_ptr<osg::Image> resumed = fly.Picture("ast_resumed");
    EXPECT_GT(ChangedPixels(*frozen2, *resumed, 0, 80, 1280, 680), 100) << "it plays again";

    // Pause freezes the game too.
    osg::ref_ptr<osg::Image> paused1, paused2;
    ASSERT_TRUE(KeyThenStill(fly, "Pause", "ast_paused", &paused1, &paused2));
    fly.Xdo({"key", "Pause"});
    fly.Fly(1.0);

    // Escape: the selection with the classic and bomb row, the bomb still closed.
    fly.Xdo({"key", "Escape"});
    fly.Fly(2.0);
    osg::ref_ptr<osg::Image> selection = fly.Picture("ast_selection");
    ASSERT_TRUE(selection.valid());
    EXPECT_GT(BrightPixels(*selection, 340, 90, 940, 200), 300) << "the title";

    // Escape again: normal flight at the start.
    fly.Xdo({"key", "Escape"});
    fly.Fly(3.0);
    osg::ref_ptr<osg::Image> back = fly.Picture("ast_back");
    ASSERT_TRUE(back.valid());
    EXPECT_GT(MeanBrightness(*back, 400, 100, 880, 300), 60.0f) << "the site again, not black space";
    // The arming prompt follows its 3 s delay.
    fly.Fly(2.0);
    ASSERT_TRUE(fly.Picture("ast_back_prompt").valid());
    EXPECT_TRUE(FindDrawn(fly.Drawn(), "Press 5 to arm the motors")) << "the fly screen's arming prompt again";
    const std::vector<TModelLine> lines = ModelLines(home.LogText());
    ASSERT_FALSE(lines.empty());
    EXPECT_LT(lines.back().height, 1.0f) << "the model back at its start on the ground";

    int score = -1, best = -1, bestLevel = -1;
    unsigned started = 0;
    std::ofstream(PLAT_ExeDir() + "/e2e_fly_ast_log.txt") << home.LogText();
    ASSERT_TRUE(LastLeave(home.LogText(), &score, &best, &bestLevel, &started));
    EXPECT_EQ(fly.Exit(), 0);

    // The pilot's profile holds the classic game's record.
    const std::string image = CE2eHome::ReadAll(home.Output() + "/Pilot.lss");
    TProfileData profile;
    ASSERT_EQ(ReadProfileImage((const uint8_t*)image.data(), image.size(), profile, nullptr), PROFILE_READ_OK);
    const TGameStats* record = nullptr;
    for (const TGameStats& g : profile.games)
        if (g.key.kind == TGameStatsKey::KIND_ASTEROIDS && g.key.level == 1)
            record = &g;
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(unsigned(record->started), 1u);
    EXPECT_EQ(record->GetRegister(0), best);
    EXPECT_EQ(record->GetRegister(1), bestLevel);
    EXPECT_GE(bestLevel, 1);
    EXPECT_EQ(best, score);   // whether a rock was hit depends on where the field's rocks lie; the seeded
                              // headless game checks the scoring
}

// The arcade game takes the whole screen: the night window, open before, is not drawn over the
// game, and the game-mode game the arcade game ended is named on the board once the pilot is
// back in normal flight. Pictures: e2e_fly_ast_night_*.png.
TEST(AsteroidsE2e, TheArcadeGameClosesTheNightWindowAndSaysItEndedTheGameMode)
{
    CPrivateX x;
    if (!x.Start(1280, 720))
        KORVANE_MISSING() << "no Xvfb of 1280 x 720";
    CE2eHome home;
    home.WriteConfig({{"SELECTED_MODEL", "\"Quad450\""}});
    CFlyRun fly(home, home.Root() + "/astn", 30, {{"KORVANE_FRAME_GATE", "on"}});
    CE2eProgram& run = fly.Program();
    ASSERT_TRUE(fly.Start());
    fly.Fly(1.0);
    auto drew = [&](const std::string& part) {
        for (const TDrawn& d : fly.Drawn())
            if (!d.area && d.text.find(part) != std::string::npos)
                return true;
        return false;
    };
    // Night from the Ambient menu opens the night window; Training > Game mode starts a game.
    ASSERT_TRUE(run.Hover(400, 400, fly.Frames(0.5)) && run.Hover(636, 12, 2) && run.Hover(640, 13, 3) &&
                run.Click(670, 267));
    fly.Fly(1.5);
    ASSERT_TRUE(run.Hover(400, 400, fly.Frames(1.0)) && run.Hover(158, 12, 2) && run.Hover(162, 13, 3) &&
                run.Hover(190, 237, 3) && run.Click(190, 237));
    fly.Fly(1.0);
    ASSERT_TRUE(fly.Picture("ast_night_game_mode").valid());
    ASSERT_TRUE(drew("stars)")) << "the night window";
    ASSERT_TRUE(drew("Level 1")) << "the game mode";

    // Training > Asteroids: the game alone on the screen.
    ASSERT_TRUE(run.Hover(400, 400, fly.Frames(1.0)) && run.Hover(158, 12, 2) && run.Hover(162, 13, 3) &&
                run.Click(187, 267));
    fly.Fly(7.0);
    ASSERT_TRUE(fly.Picture("ast_night_game").valid());
    EXPECT_FALSE(drew("stars)")) << "the night window over the game";
    EXPECT_NE(home.LogText().find("Game 1 started in a field of"), std::string::npos);

    // Back in normal flight: the board says why the game mode is gone.
    fly.Xdo({"key", "Escape"});
    fly.Fly(2.0);
    fly.Xdo({"key", "Escape"});
    fly.Fly(2.0);
    ASSERT_TRUE(fly.Picture("ast_night_back").valid());
    EXPECT_TRUE(drew("The game mode ended when the arcade game started")) << home.LogText().size();
    EXPECT_FALSE(drew("Level 1"));
    EXPECT_EQ(fly.Exit(), 0);
}
