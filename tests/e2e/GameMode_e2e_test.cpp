// The stars game in the real program at 1280 x 720, played as a pilot does: game mode from the
// top menu's TRAINING list, its HUD and guide, a take-off run from the keys collecting round 1
// and game mode off and on, and its refusal on a site without stars; the flock over the start by
// day and gone at night; the quadcopter flown toward the spectators lights the people-distance
// lamp. Pictures: e2e_fly_game_*.png, e2e_fly_flock_*.png.
#include "../common/Missing.h"
#include "../common/PrivateX.h"
#include "FlyRun.h"

#include <algorithm>
#include <cstdio>

namespace
{
const int kRate = 30;   // frames per second of flight

// The TRAINING list of the top menu opened with the pointer, then its "Game mode" entry (the
// bar stays open while the model stands).
bool ClickGameMode(CFlyRun& fly)
{
    CE2eProgram& run = fly.Program();
    return run.Hover(400, 400, fly.Frames(1.0)) && run.Hover(158, 12, 2) && run.Hover(162, 13, 3) &&
           run.Hover(190, 237, 3) && run.Click(190, 237);
}

bool Drew(const std::vector<TDrawn>& drawn, const std::string& text) { return FindDrawn(drawn, text) != nullptr; }

// The area noted as `what` in the frame, null when none was.
const TDrawn* FindArea(const std::vector<TDrawn>& drawn, const std::string& what)
{
    for (const TDrawn& d : drawn)
        if (d.area && d.text == what)
            return &d;
    return nullptr;
}

// The HUD's star count "n/total" of a round with 3 or 5 stars, when drawn.
bool DrewStarCount(const std::vector<TDrawn>& drawn)
{
    for (const TDrawn& d : drawn)
    {
        int n = 0, total = 0;
        if (!d.area && std::sscanf(d.text.c_str(), "%d/%d", &n, &total) == 2 && (total == 3 || total == 5))
            return true;
    }
    return false;
}

// What the main board was told, in order.
bool Told(const std::string& log, const std::string& text)
{
    for (const std::string& m : LogMessages(log, "src\\FLY_FeedbackText", "BOARD"))
        if (m == text)
            return true;
    return false;
}

// The free camera's "Turn" pad held with the pointer dragged `dy` pixels up (negative: down) and
// `dx` right until the program has drawn `frames` more frames. The frames are the program's: each
// xdotool call lets frames pass while it starts, more on a busy machine, so a loop of its own
// would hold the drag longer the busier the machine. The position is sent again every two
// frames in case the pointer was moved.
bool TurnCamera(CFlyRun& fly, const TDrawn& pad, int dx, int dy, unsigned frames)
{
    CE2eProgram& run = fly.Program();
    const int x = pad.x + pad.w / 2, y = pad.y + pad.h / 2;
    auto at = [&](int ox, int oy) {
        return std::vector<std::string>{"mousemove", "--window", "%1", std::to_string(x + ox), std::to_string(y + oy)};
    };
    if (!run.Xdo(at(0, 0)) || !run.WaitFrames(3))
        return false;
    std::vector<std::string> down = at(0, 0);
    down.insert(down.end(), {"mousedown", "1"});
    if (!run.Xdo(down) || !run.WaitFrames(2))
        return false;
    bool ok = run.Xdo(at(dx, -dy));
    const unsigned end = run.Frames() + frames;
    while (ok && run.Frames() < end)
        ok = run.WaitForFrame(std::min(run.Frames() + 2, end)) && (run.Frames() >= end || run.Xdo(at(dx, -dy)));
    std::vector<std::string> up = at(dx, -dy);
    up.insert(up.end(), {"mouseup", "1"});
    return run.Xdo(up) && ok;
}

// The flock's pixels in a picture: the birds' dark brown against the day's blue sky or the
// night's black, anywhere in the sky below the top menu (rows from the top), outside the
// panels of the fly screen at 1280 x 720 and every text and area the program drew in its
// frame. Sorted. `pBirds`, when given, gets how many birds they make.
std::vector<int> BirdPixels(const osg::Image& image, const std::vector<TDrawn>& drawn, int* pBirds = nullptr)
{
    const int x0 = 0, x1 = 1280, y0 = 40, y1 = 720, w = x1 - x0;
    // x0, y0, x1, y1: the side buttons, the camera page, the pilot's box, the stick display
    // with its lamps.
    const int panels[][4] = {{0, 195, 90, 345}, {1135, 240, 1280, 495}, {15, 515, 335, 685}, {510, 475, 805, 625}};
    std::vector<char> dark((size_t)w * (y1 - y0), 0);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            bool covered = false;
            for (const auto& r : panels)
                covered = covered || (x >= r[0] && x < r[2] && y >= r[1] && y < r[3]);
            for (const TDrawn& d : drawn)
                covered = covered || (x >= d.x - 6 && x < d.x + d.w + 6 && y >= d.y - 6 && y < d.y + d.h + 6);
            const unsigned char* p = image.data(x, image.t() - 1 - y);
            const int lum = (p[0] + p[1] + p[2]) / 3;
            dark[(size_t)(y - y0) * w + (x - x0)] = !covered && lum > 20 && lum < 120 && p[2] < p[0] + 70;
        }
    // A bird is a patch of some ten pixels or more, at most a few hundred; a star at night a point
    // of one or two; the ground or the glow of the sky above the horizon, many thousands.
    std::vector<int> out, patch, todo;
    if (pBirds)
        *pBirds = 0;
    for (size_t i = 0; i < dark.size(); ++i)
    {
        if (dark[i] != 1)
            continue;
        patch.clear();
        todo.assign(1, (int)i);
        dark[i] = 2;
        while (!todo.empty())
        {
            const int k = todo.back();
            todo.pop_back();
            patch.push_back(k);
            const int kx = k % w, ky = k / w;
            for (const int n : {kx > 0 ? k - 1 : -1, kx + 1 < w ? k + 1 : -1, ky > 0 ? k - w : -1,
                                ky + 1 < y1 - y0 ? k + w : -1})
                if (n >= 0 && dark[(size_t)n] == 1)
                {
                    dark[(size_t)n] = 2;
                    todo.push_back(n);
                }
        }
        if (patch.size() < 6 || patch.size() > 400)
            continue;
        for (int k : patch)
            out.push_back((y0 + k / w) * image.s() + x0 + k % w);
        if (pBirds)
            ++*pBirds;
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Whether the view is all sky: the bottom rows between the panels are the sky's blue, by day or
// by night, not the ground's green.
bool SkyOnly(const osg::Image& image)
{
    int blue = 0, all = 0;
    for (const int x0 : {340, 820})
        for (int y = 690; y < 715; ++y)
            for (int x = x0; x < x0 + 140; ++x, ++all)
            {
                const unsigned char* p = image.data(x, image.t() - 1 - y);
                blue += p[2] > p[1] && p[2] > p[0] + 30;
            }
    return blue * 20 >= all * 19;
}

// The free camera at the pilot's place, ready to turn: F4, its reset, "Look" to stop it aiming at
// the model, a notch of the wheel closer. `pTurn` gets the "Turn" pad.
bool FreeCameraAtThePilot(CFlyRun& fly, TDrawn* pTurn)
{
    CE2eProgram& run = fly.Program();
    // A click on the camera page's control labelled `label` in the next frame's picture.
    auto press = [&](const char* label) {
        if (!fly.Picture("flock_camera").valid())
            return false;
        const std::vector<TDrawn> drawn = fly.Drawn();
        const TDrawn* d = FindDrawn(drawn, label);
        return d && run.Click(d->x + d->w / 2, d->y + d->h / 2) && fly.Fly(0.5);
    };
    fly.Xdo({"key", "F4"});
    fly.Fly(1.0);
    // "Reset": back at the pilot's place aiming at the model; "Look": it stops aiming.
    if (!press("Reset") || !press("Look") || !fly.Picture("flock_camera").valid())
        return false;
    const std::vector<TDrawn> drawn = fly.Drawn();
    const TDrawn* turn = FindDrawn(drawn, "Turn");
    if (!turn)
        return false;
    *pTurn = *turn;
    return run.Click(640, 200, 4) && fly.Fly(0.5);
}

// A push up on the Turn pad for `seconds`, the camera left to come to rest, and a picture with
// what was drawn in it. Null when the program did not answer.
osg::ref_ptr<osg::Image> NudgeUp(CFlyRun& fly, const TDrawn& turn, double seconds, const std::string& name,
                                 std::vector<TDrawn>* pDrawn)
{
    if (!TurnCamera(fly, turn, 0, 50, fly.Frames(seconds)) || !fly.Fly(0.8))
        return nullptr;
    osg::ref_ptr<osg::Image> shot = fly.Picture(name);
    if (shot.valid())
        *pDrawn = fly.Drawn();
    return shot;
}

// The camera turned up over the start in pushes until a picture of the sky alone shows the flock
// by day, five birds or more: the first push brings the horizon near the bottom of the view,
// each further one turns the camera by a part of the flock's height in the view, so none looks
// past it.
// `pPushes` gets how many pushes it took. Null when the program did not answer.
const unsigned kMaxPushes = 24;
double PushSeconds(unsigned push) { return push == 1 ? 1.2 : 0.3; }
osg::ref_ptr<osg::Image> LookAtTheFlock(CFlyRun& fly, const char* name, std::vector<TDrawn>* pDrawn,
                                        unsigned* pPushes)
{
    TDrawn turn;
    if (!FreeCameraAtThePilot(fly, &turn))
        return nullptr;
    osg::ref_ptr<osg::Image> shot;
    for (*pPushes = 1; *pPushes <= kMaxPushes; ++*pPushes)
    {
        shot = NudgeUp(fly, turn, PushSeconds(*pPushes), std::string(name) + "_" + std::to_string(*pPushes), pDrawn);
        int birds = 0;
        if (!shot.valid() || (SkyOnly(*shot) && (BirdPixels(*shot, *pDrawn, &birds), birds >= 5)))
            break;
    }
    return shot;
}

// The flight paused or going on again with the Pause key, as the "PAUSE" shown says.
bool SetPaused(CFlyRun& fly, bool paused)
{
    if (!fly.Xdo({"key", "Pause"}) || !fly.Fly(0.2) || !fly.Picture("flock_pause").valid())
        return false;
    return (FindDrawn(fly.Drawn(), "PAUSE") != nullptr) == paused;
}

// Top menu: the Ambient entry and its day and night rows at 1280 x 720.
bool AmbientItem(CFlyRun& fly, int y)
{
    CE2eProgram& run = fly.Program();
    return run.Hover(400, 400, fly.Frames(0.5)) && run.Hover(636, 12, 2) && run.Hover(640, 13, 3) && run.Click(670, y);
}
const int kDayY = 245, kNightY = 267;
}  // namespace

TEST(GameModeE2e, GameModeFromTheMenuCollectsRoundOneOnATakeOffRun)
{
    CPrivateX x;
    if (!x.Start(1280, 720))
        KORVANE_MISSING() << "no Xvfb of 1280 x 720";
    CE2eHome home;
    home.WriteConfig({{"SELECTED_MODEL", "\"Trainer40\""}});
    // Gated: the pilot's taps of the rudder answer what the last picture showed, however long the
    // test took to look at it.
    CFlyRun fly(home, home.Root() + "/game", kRate, {{"KORVANE_FRAME_GATE", "on"}});
    CE2eProgram& run = fly.Program();
    ASSERT_TRUE(fly.Start());
    fly.Fly(1.0);
    ASSERT_TRUE(ClickGameMode(fly));
    fly.Fly(0.5);
    // The HUD: no points yet, none of round 1's three stars; "Level 1" in the middle.
    ASSERT_TRUE(fly.Picture("game_on").valid());
    std::vector<TDrawn> drawn = fly.Drawn();
    EXPECT_TRUE(Drew(drawn, "0/3"));
    EXPECT_TRUE(Drew(drawn, "Level 1"));
    EXPECT_TRUE(Drew(drawn, "100%")) << "the energy left";
    fly.Fly(2.0);
    fly.Picture("game_guide");
    {
        // The guide: its bar at the top centre, wider the farther the star (30 to 300 pixels),
        // and the arrow below it turned toward the star.
        const std::vector<TDrawn> guide = fly.Drawn();
        const TDrawn* bar = FindArea(guide, "guide bar");
        ASSERT_TRUE(bar);
        EXPECT_GE(bar->w, 30);
        EXPECT_LE(bar->w, 300);
        EXPECT_NEAR(bar->x + bar->w / 2, 640, 2) << "in the middle";
        const TDrawn* arrow = FindArea(guide, "guide arrow");
        EXPECT_TRUE(arrow);
        // The top menu stays open while the model stands: the whole guide shows below it.
        const TDrawn* menu = FindArea(guide, "menu bar");
        ASSERT_TRUE(menu);
        EXPECT_GE(bar->y, menu->y + menu->h) << "the bar's upper half under the menu";
        if (arrow)
        {
            EXPECT_GE(arrow->y, menu->y + menu->h);
        }
    }

    // The pointer resting on the HUD's star count and on the score shows what each means.
    const std::vector<TDrawn> seen = fly.Drawn();
    const TDrawn* count = FindDrawn(seen, "0/3");
    const TDrawn* score = nullptr;   // "0" beside the count, at the top right
    for (const TDrawn& d : seen)
        if (!d.area && d.text == "0" && count && d.y < count->y + 40 && d.x > count->x - 120 && d.x < count->x)
            score = &d;
    ASSERT_TRUE(count && score);
    const int countX = count->x + count->w / 2, countY = count->y + count->h / 2;
    ASSERT_TRUE(run.Hover(countX, countY, fly.Frames(1.0)));
    ASSERT_TRUE(fly.Picture("game_help_stars").valid());
    EXPECT_TRUE(Drew(fly.Drawn(), "Stars collected in this round"));
    ASSERT_TRUE(run.Hover(score->x + score->w / 2, score->y + score->h / 2, fly.Frames(1.0)));
    ASSERT_TRUE(fly.Picture("game_help_score").valid());
    EXPECT_TRUE(Drew(fly.Drawn(), "Your score: fly through the stars"));

    // Game mode off: the stars and the HUD go, the pilot's camera comes back; then on again.
    ASSERT_TRUE(ClickGameMode(fly));
    fly.Fly(1.0);
    ASSERT_TRUE(fly.Picture("game_off").valid());
    EXPECT_FALSE(DrewStarCount(fly.Drawn())) << "the HUD is gone";
    EXPECT_FALSE(FindArea(fly.Drawn(), "guide bar")) << "and the guide";
    ASSERT_TRUE(run.Hover(countX, countY, fly.Frames(1.0)));
    ASSERT_TRUE(fly.Picture("game_off_no_help").valid());
    EXPECT_FALSE(Drew(fly.Drawn(), "Stars collected in this round")) << "its help went with it";
    ASSERT_TRUE(ClickGameMode(fly));
    fly.Fly(1.0);
    ASSERT_TRUE(fly.Picture("game_on_again").valid());
    EXPECT_TRUE(Drew(fly.Drawn(), "0/3")) << "a new game";

    // The take-off run: the starter, the throttle up, the runway ahead; the pilot keeps the
    // model on the centre line with taps of the rudder as each picture shows it (row 0 runs
    // west: a heading north of west is brought back with left rudder, "z").
    fly.Xdo({"key", "5"});
    fly.Fly(1.0);
    int collected = 0;
    bool level2 = false, popup = false;
    fly.Xdo({"keydown", "q"});   // the throttle runs up while the key is held, and stays
    for (int i = 0; i < 50; ++i)
    {
        if (i == 12)
            fly.Xdo({"keyup", "q"});
        fly.Picture(i == 8 ? "game_rolling" : "game_run");
        for (const TDrawn& d : fly.Drawn())
        {
            int n = 0, total = 0;
            if (!d.area && std::sscanf(d.text.c_str(), "%d/%d", &n, &total) == 2 && total == 3)
                collected = std::max(collected, n);
            if (!d.area && d.text == "Level 2")
                level2 = true;
            if (!d.area && d.text == "+10")
                popup = true;
        }
        const std::vector<TReading> r = Readings(home.LogText());
        if (r.empty())
            continue;
        float dev = r.back().heading - 270.0f;   // positive: turned right of west, to the north
        if (dev > 180.0f)
            dev -= 360.0f;
        if (dev < -180.0f)
            dev += 360.0f;
        const double tap = std::fabs(dev) > 3.0f ? 0.2 : 0.1;
        if (dev > 0.5f)
            fly.Hold("z", tap);
        else if (dev < -0.5f)
            fly.Hold("x", tap);
        else
            fly.Fly(0.1);
        fly.Fly(0.1);
    }
    ASSERT_TRUE(fly.Picture("game_level2").valid());
    drawn = fly.Drawn();
    // The pilot's taps keep the model near the line, not on it: most runs take all three stars
    // and show "Level 2" with round 2's five; each star taken scores 10.
    EXPECT_GE(collected + (level2 ? 3 : 0), 2) << "stars of round 1 collected on the run";
    EXPECT_TRUE(popup) << "\"+10\" pops up over the score as a star is taken";
    if (level2 || Drew(drawn, "0/5"))
        EXPECT_TRUE(Drew(drawn, "30")) << "three yellow stars";
    else
        EXPECT_TRUE(Drew(drawn, std::to_string(10 * collected))) << collected << " yellow stars";

    EXPECT_EQ(fly.Exit(), 0);
}

// Game mode on a site without stars: the command is refused with its message on the board and
// nothing changes, neither the HUD nor the pilot's camera. Picture: e2e_fly_game_no_stars.png.
TEST(GameModeE2e, OnASiteWithoutStarsTheCommandIsRefusedAndNothingChanges)
{
    CPrivateX x;
    if (!x.Start(1280, 720))
        KORVANE_MISSING() << "no Xvfb of 1280 x 720";
    CE2eHome home;
    home.WriteConfig({{"SELECTED_MODEL", "\"Trainer40\""}, {"SELECTED_SCENARIO", "\"Fields\""}});
    CFlyRun fly(home, home.Root() + "/nostars", kRate);
    ASSERT_TRUE(fly.Start());
    fly.Fly(1.0);
    ASSERT_TRUE(fly.Picture("game_no_stars_before").valid());
    ASSERT_TRUE(Drew(fly.Drawn(), "Manual")) << "the pilot's camera, its page titled \"Manual zoom\"";
    ASSERT_TRUE(ClickGameMode(fly));
    fly.Fly(0.5);
    ASSERT_TRUE(fly.Picture("game_no_stars").valid());
    const std::vector<TDrawn> drawn = fly.Drawn();
    EXPECT_TRUE(Drew(drawn, "There are no stars to collect on this site"));
    EXPECT_FALSE(DrewStarCount(drawn)) << "no HUD";
    EXPECT_FALSE(Drew(drawn, "Level 1"));
    EXPECT_TRUE(Drew(drawn, "Manual")) << "the camera stays";
    EXPECT_TRUE(Told(home.LogText(), "There are no stars to collect on this site"));
    EXPECT_EQ(fly.Exit(), 0);
}

// The quadcopter from the heli pad toward the spectators south of the runway: the lamp with the
// minimum distance lights once it is within 30 m (with red lines and distance labels at the
// spectators), and goes out again beyond 40 m. Pictures: e2e_fly_game_quad_*.png.
TEST(GameModeE2e, TheQuadcopterNearTheSpectatorsLightsThePeopleDistanceLamp)
{
    CPrivateX x;
    if (!x.Start(1280, 720))
        KORVANE_MISSING() << "no Xvfb of 1280 x 720";
    CE2eHome home;
    home.WriteConfig({{"SELECTED_MODEL", "\"Quad450\""}});
    home.DebugLog();
    // Gated: the throttle's holds set the height whatever the machine's load.
    CFlyRun fly(home, home.Root() + "/quad", kRate, {{"KORVANE_FRAME_GATE", "on"}});
    ASSERT_TRUE(fly.Start());
    fly.Fly(4.0);
    fly.Xdo({"key", "5"});   // armed
    fly.Fly(0.5);
    fly.Hold("q", 2.5);      // up
    fly.Fly(1.0);
    fly.Hold("a", 1.2);      // the throttle back to the middle: the height is held
    fly.Fly(1.0);
    ASSERT_TRUE(fly.Picture("game_quad_up").valid());
    EXPECT_FALSE(Drew(fly.Drawn(), "30 m")) << "70 m from the spectators: no lamp";

    // South, toward them, until the lamp shows (the monitor checks about once a second).
    bool lit = false;
    for (int i = 0; i < 40 && !lit; ++i)
    {
        fly.Hold("Down", 0.5);   // the keys fly it as seen from the pilot: back toward the pilot's south
        fly.Picture("game_quad_toward");
        lit = Drew(fly.Drawn(), "30 m");
    }
    ASSERT_TRUE(lit) << "the people-distance lamp with its minimum distance";
    fly.Fly(1.2);
    ASSERT_TRUE(fly.Picture("game_quad_lamp").valid());
    std::vector<TDrawn> drawn = fly.Drawn();
    EXPECT_TRUE(Drew(drawn, "30 m")) << "the lamp's distance, one text on its plate";
    int labels = 0;
    for (const TDrawn& d : drawn)
    {
        int metres = 0;
        char unit = 0;
        if (!d.area && std::sscanf(d.text.c_str(), "%d%c", &metres, &unit) == 2 && unit == 'm' && metres < 30)
            ++labels;
    }
    EXPECT_GT(labels, 0) << "distance labels at the spectators";

    // Back north, beyond 40 m: the lamp goes out.
    bool out = false;
    for (int i = 0; i < 60 && !out; ++i)
    {
        fly.Hold("Up", 0.5);
        fly.Picture("game_quad_away");
        out = !Drew(fly.Drawn(), "30 m");
    }
    EXPECT_TRUE(out) << "the lamp goes out beyond 40 m";
    EXPECT_EQ(fly.Exit(), 0);
}

// The trainer on the runway; the pilot turns the free camera from his place up into the sky
// above the start, where the flock circles by day: two pictures a moment apart show the birds
// moving, banked in their turns. Night from the Ambient menu sends them away; day brings them
// back. The flight is paused but for the moment between the first two pictures. Pictures:
// e2e_fly_flock_*.png.
TEST(GameModeE2e, ByDayTheFlockCirclesOverTheStartAndAtNightItIsGone)
{
    CPrivateX x;
    if (!x.Start(1280, 720))
        KORVANE_MISSING() << "no Xvfb of 1280 x 720";
    CE2eHome home;
    home.WriteConfig({{"SELECTED_MODEL", "\"Trainer40\""}});
    // Gated: each push of the Turn pad lasts the frames asked for.
    CFlyRun fly(home, home.Root() + "/flock", kRate, {{"KORVANE_FRAME_GATE", "on"}});
    CE2eProgram& run = fly.Program();
    ASSERT_TRUE(fly.Start());
    fly.Fly(1.0);
    // The flight stands still while the pilot turns the camera and changes the time of day: the
    // flock keeps circling away from the start by day, and the turning takes more of the
    // flight's frames the busier the machine; paused, every picture finds it where it was.
    ASSERT_TRUE(SetPaused(fly, true));
    std::vector<TDrawn> drawn1;
    unsigned pushes = 0;
    osg::ref_ptr<osg::Image> day1 = LookAtTheFlock(fly, "flock_day_1", &drawn1, &pushes);
    ASSERT_TRUE(SetPaused(fly, false));
    fly.Fly(0.5);
    ASSERT_TRUE(SetPaused(fly, true));
    osg::ref_ptr<osg::Image> day2 = fly.Picture("flock_day_2");
    const std::vector<TDrawn> drawn2 = fly.Drawn();
    ASSERT_TRUE(day1.valid() && day2.valid());
    int flock1 = 0, flock2 = 0;
    const std::vector<int> birds1 = BirdPixels(*day1, drawn1, &flock1), birds2 = BirdPixels(*day2, drawn2, &flock2);
    // Each bird is some ten pixels across at 60 to 90 m.
    EXPECT_GE(flock1, 5) << "the flock in the sky over the start";
    EXPECT_GE(flock2, 3) << "most of it still in view";
    int moved = 0;
    for (int p : birds1)
        moved += !std::binary_search(birds2.begin(), birds2.end(), p);
    EXPECT_GT(moved, (int)birds1.size() / 2) << "the birds fly on";

    // Night: the view opens and the camera goes back to the pilot's zoom; the view closed and
    // the camera turned up again as far as the flock was by day, the sky over the start is
    // empty all the way.
    ASSERT_TRUE(AmbientItem(fly, kNightY));
    fly.Fly(1.0);
    ASSERT_TRUE(run.Click(44, 68));
    TDrawn turn;
    ASSERT_TRUE(FreeCameraAtThePilot(fly, &turn));
    std::vector<TDrawn> drawn;
    osg::ref_ptr<osg::Image> night;
    for (unsigned i = 1; i <= pushes; ++i)
        ASSERT_TRUE((night = NudgeUp(fly, turn, PushSeconds(i), "flock_night_" + std::to_string(i), &drawn)).valid());
    EXPECT_TRUE(SkyOnly(*night)) << "the same view as by day";
    EXPECT_LT(BirdPixels(*night, drawn).size(), 5u) << "no bird at night";

    ASSERT_TRUE(AmbientItem(fly, kDayY));
    fly.Fly(1.0);
    std::vector<TDrawn> drawnAgain;
    unsigned pushesAgain = 0;
    osg::ref_ptr<osg::Image> dayAgain = LookAtTheFlock(fly, "flock_day_again", &drawnAgain, &pushesAgain);
    ASSERT_TRUE(dayAgain.valid());
    int flockAgain = 0;
    BirdPixels(*dayAgain, drawnAgain, &flockAgain);
    EXPECT_GE(flockAgain, 5) << "back by day";
    EXPECT_EQ(fly.Exit(), 0);
}
