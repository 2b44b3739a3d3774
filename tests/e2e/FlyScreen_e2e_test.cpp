// The fly screen in the real program under the test runner's X server, flown from the keyboard
// as a person would: the trainer on the Island's runway, full throttle and a little up elevator,
// the reset key, the camera keys; the glider in the pilot's hand, thrown. The pictures are kept
// beside the test executable (e2e_fly_*.png); the model's way is read from its log lines.
#include "FlyRun.h"

#include <chrono>
#include <cmath>
#include <regex>
#include <sstream>
#include <thread>

namespace
{
osg::Vec4 Pixel(const osg::Image& image, int x, int yFromTop) { return image.getColor(x, image.t() - 1 - yFromTop); }

// Mean colour difference of two pictures of the same size (0..1 per channel).
float Difference(const osg::Image& a, const osg::Image& b)
{
    double sum = 0;
    int n = 0;
    for (int y = 0; y < a.t(); y += 4)
        for (int x = 0; x < a.s(); x += 4)
        {
            const osg::Vec4 d = a.getColor(x, y) - b.getColor(x, y);
            sum += std::fabs(d.r()) + std::fabs(d.g()) + std::fabs(d.b());
            ++n;
        }
    return n ? (float)(sum / (3.0 * n)) : 0.0f;
}

TEST(FlyScreenE2e, TheTrainerStartsOnTheRunwayFliesFromTheKeysAndTheResetAndCameraKeysWork)
{
    CE2eHome home;
    // The keyboard is the pilot's controller.
    home.WriteConfig({{"SELECTED_CONTROLLER", "\"Keys\""}});
    home.DebugLog();
    CFlyRun fly(home, home.Root() + "/fly", 30);
    ASSERT_TRUE(fly.Start());
    osg::ref_ptr<osg::Image> start = fly.Picture("start");
    ASSERT_TRUE(start.valid());
    // The Island: sky above, grass below.
    const int w = start->s(), h = start->t();
    EXPECT_GT(Pixel(*start, w / 2, 45).b(), Pixel(*start, w / 2, 45).r() + 0.1f);   // below the top menu
    EXPECT_GT(Pixel(*start, w / 8, h - 5).g(), Pixel(*start, w / 8, h - 5).b());

    // Full throttle (the keyboard's throttle stays where it was pushed) and a little up elevator:
    // short taps of the up arrow, released before the axis goes far.
    fly.Hold("q", 2.5);   // the throttle from its bottom to full (2 s and the hold's wait)
    for (int i = 0; i < 16; ++i)
    {
        fly.Hold("Up", 0.12);
        fly.Fly(0.5);
    }
    osg::ref_ptr<osg::Image> flight = fly.Picture("after_10s");
    fly.Xdo({"key", "space"});
    fly.Fly(2.5);
    osg::ref_ptr<osg::Image> reset = fly.Picture("after_reset");
    fly.Xdo({"key", "F2"});
    fly.Fly(1.5);
    osg::ref_ptr<osg::Image> follow = fly.Picture("follow_camera");
    ASSERT_EQ(fly.Exit(), 0) << fly.Program().Stderr();
    ASSERT_TRUE(flight.valid() && reset.valid() && follow.valid());

    const std::vector<TModelLine> lines = ModelLines(home.LogText());
    ASSERT_GE(lines.size(), 6u);
    const TModelLine& first = lines.front();
    EXPECT_EQ(first.model, "Trainer40");
    EXPECT_LT(first.height, 1.0f) << "on its wheels";
    EXPECT_LT(first.speed, 1.0f);
    // The camera key changed the picture: the follow camera flies behind the model.
    EXPECT_GT(Difference(*reset, *follow), 0.02f);

    float highest = 0.0f, fastest = 0.0f;
    for (const TModelLine& l : lines)
    {
        highest = std::max(highest, l.height);
        fastest = std::max(fastest, l.speed);
    }
    const TModelLine& last = lines.back();
    ASSERT_GE(fastest, 1.0f) << "the trainer never moved under full throttle: its engine gives no thrust";
    EXPECT_GT(highest, 3.0f) << "in the air after ten seconds of throttle and up elevator";
    // After the flight the reset key puts it back on the same start row.
    EXPECT_LT(Horizontal(last, first), 1.0f);
    EXPECT_LT(last.height, 1.0f);
}

// A crash with an automatic reset chosen (here the one that puts a model back at its start once
// it lies still; the time machine's first takes it back into the air): the board says the
// model is reset by itself (not that the pilot has to press the key), the program puts it back
// at the start it flew from, and the reset key the board names, pressed then, leaves it on that
// start rather than moving it on to the next one (the runway's other end).
TEST(FlyScreenE2e, AfterACrashTheBoardSaysTheModelIsResetByItselfAndTheResetKeyKeepsItsStart)
{
    CE2eHome home;
    home.WriteConfig({{"SELECTED_CONTROLLER", "\"Keys\""}, {"AUTO_RESET_MODE", "1"}});
    home.DebugLog();
    CFlyRun fly(home, home.Root() + "/crash", 30);
    ASSERT_TRUE(fly.Start());
    fly.Fly(1.0);
    // 100 m up with the engine off, then the elevator held down: the trainer dives into the
    // ground.
    fly.Xdo({"key", "0"});
    fly.Fly(0.5);
    fly.Hold("Down", 8.0);
    // The crash, the board's prompt and the automatic reset: back at the start it stands still.
    const auto backAtStart = [&](const std::string& log) {
        const std::vector<TModelLine> lines = ModelLines(log);
        bool high = false;
        for (const TModelLine& l : lines)
        {
            high |= l.height > 50.0f;
            if (high && Horizontal(l, lines.front()) < 1.0f && l.height < 1.0f && l.speed < 0.5f)
                return true;
        }
        return false;
    };
    for (int i = 0; i < 20 && !backAtStart(home.LogText()); ++i)
        fly.Fly(2.0);
    const std::string beforeKey = home.LogText();
    fly.Xdo({"key", "space"});
    fly.Fly(5.0);
    ASSERT_EQ(fly.Exit(), 0) << fly.Program().Stderr();
    const std::string log = home.LogText();
    // What the log says of the flight, for a failure's message.
    std::string story;
    {
        std::istringstream in(log);
        for (std::string line; std::getline(in, line);)
            if (line.find("BOARD") != std::string::npos || line.find("Model Trainer40 at") != std::string::npos)
                story += line + "\n";
    }
    ASSERT_TRUE(backAtStart(beforeKey)) << "the crashed model put back at its start by itself\n" << story;
    EXPECT_NE(log.find("Crashed! The model is reset by itself, or press Space"), std::string::npos)
        << "the board's words after the crash\n" << story;
    EXPECT_EQ(log.find("Crashed! Press"), std::string::npos) << "the board asked for a key the program does not need";
    const std::vector<TModelLine> before = ModelLines(beforeKey), all = ModelLines(log);
    ASSERT_GT(all.size(), before.size() + 1);
    const TModelLine &first = before.front(), &last = all.back();
    EXPECT_LT(Horizontal(last, first), 1.0f) << "the reset key the board named moved the model to another start\n"
                                             << story;
    EXPECT_LT(last.height, 1.0f);
}

// The electric park flyer flies on its own power: armed with its key, full throttle and taps of
// up elevator take it off the runway and up.
TEST(FlyScreenE2e, TheParkFlyerTakesOffUnderTheKeyboard)
{
    CE2eHome home;
    home.WriteConfig({{"SELECTED_MODEL", "\"ParkFlyer\""}, {"SELECTED_CONTROLLER", "\"Keys\""}});
    home.DebugLog();
    CFlyRun fly(home, home.Root() + "/parkflyer", 30);
    ASSERT_TRUE(fly.Start());
    fly.Xdo({"key", "5"});
    fly.Fly(0.5);
    fly.Hold("q", 2.5);   // the throttle from its bottom to full (2 s and the hold's wait)
    fly.Fly(4.0);   // the take-off roll on full power
    for (int i = 0; i < 12; ++i)
    {
        fly.Hold("Up", 0.12);
        fly.Fly(0.5);
    }
    osg::ref_ptr<osg::Image> climbing = fly.Picture("parkflyer_climbing");
    ASSERT_EQ(fly.Exit(), 0) << fly.Program().Stderr();
    ASSERT_TRUE(climbing.valid());
    const std::vector<TModelLine> lines = ModelLines(home.LogText());
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.front().model, "ParkFlyer");
    EXPECT_LT(lines.front().height, 1.0f);
    // The climb is read from the height gained over the start, not above the rising ground.
    // How high the taps of up elevator take it depends on when they fall in the take-off roll
    // (2 to 40 m seen on loaded machines), so the test asks for what every run shows: the model
    // ran down the runway on its own power and left the ground. The climb itself is measured
    // headless, where the inputs are exact (ElectricFlight).
    // Off the ground: its wheels left the runway (its height above the ground grew by more than
    // they can spring), or it rose a metre over its start.
    float gained = 0.0f, lifted = 0.0f, travelled = 0.0f;
    for (const TModelLine& l : lines)
    {
        gained = std::max(gained, l.z - lines.front().z);
        lifted = std::max(lifted, l.height - lines.front().height);
        travelled = std::max(travelled, Horizontal(l, lines.front()));
    }
    // A park flyer of its size lifts off after about ten metres of roll.
    EXPECT_GT(travelled, 8.0f) << "no take-off roll under full throttle";
    EXPECT_TRUE(lifted > 0.3f || gained > 1.0f)
        << "not off the ground after eleven seconds of full throttle: " << lifted << " m above its start height, "
        << gained << " m over its start";
}

TEST(FlyScreenE2e, TheGliderStartsInThePilotsHandAndGlidesAwayWhenThrown)
{
    CE2eHome home;
    // The configuration of a pilot who flew the glider last, from the keyboard.
    home.WriteConfig({{"SELECTED_MODEL", "\"Glider\""}, {"SELECTED_CONTROLLER", "\"Keys\""}});
    home.DebugLog();

    CFlyRun fly(home, home.Root() + "/glider", 30);
    ASSERT_TRUE(fly.Start());
    osg::ref_ptr<osg::Image> held = fly.Picture("glider_in_hand");
    fly.Xdo({"key", "ctrl+space"});
    fly.Fly(5.0);
    osg::ref_ptr<osg::Image> gliding = fly.Picture("glider_thrown");
    ASSERT_EQ(fly.Exit(), 0) << fly.Program().Stderr();
    ASSERT_TRUE(held.valid() && gliding.valid());

    const std::vector<TModelLine> lines = ModelLines(home.LogText());
    ASSERT_GE(lines.size(), 3u);
    const TModelLine& first = lines.front();
    EXPECT_EQ(first.model, "Glider");
    EXPECT_GT(first.height, 1.0f) << "held up in the pilot's hand";
    EXPECT_LT(first.speed, 1.0f);
    float farthest = 0.0f;
    for (const TModelLine& l : lines)
        farthest = std::max(farthest, Horizontal(l, first));
    EXPECT_GT(farthest, 15.0f) << "thrown out over the field";
}
}  // namespace

// The top menu in the real window, used with the mouse as a person would: hovering the bar's
// "View" group opens its list; clicking its close-up entry opens the close-up window and closes
// the list, and the entry's box shows the check when the list opens again; the close-up's key (F7)
// then walks the same
// window through maximised and closed, and opens it again looking as the one the menu opened. Pictures:
// e2e_fly_menu_*.png. Positions are those of the bar at the top-left corner with the shipped
// fonts (the bar lays out from them).
namespace
{
// Mean colour difference inside a rectangle (x, y from the top).
float RegionDifference(const osg::Image& a, const osg::Image& b, int x0, int y0, int x1, int y1)
{
    double sum = 0;
    int n = 0;
    for (int y = y0; y < y1; y += 2)
        for (int x = x0; x < x1; x += 2)
        {
            const osg::Vec4 d = Pixel(a, x, y) - Pixel(b, x, y);
            sum += std::fabs(d.r()) + std::fabs(d.g()) + std::fabs(d.b());
            ++n;
        }
    return n ? (float)(sum / (3.0 * n)) : 0.0f;
}

// Mean brightness inside a rectangle.
float Brightness(const osg::Image& a, int x0, int y0, int x1, int y1)
{
    double sum = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const osg::Vec4 c = Pixel(a, x, y);
            sum += (c.r() + c.g() + c.b()) / 3.0;
            ++n;
        }
    return n ? (float)(sum / n) : 0.0f;
}
}  // namespace

TEST(FlyScreenE2e, TheTopMenuOpensOnHoverItsCheckEntryFollowsTheViewAndTheKeyDoesTheSame)
{
    CE2eHome home;
    CFlyRun fly(home, home.Root() + "/menu", 30);
    CE2eProgram& run = fly.Program();
    ASSERT_TRUE(fly.Start());
    osg::ref_ptr<osg::Image> start = fly.Picture("menu_start");
    ASSERT_TRUE(start.valid());
    // The bar: its grey panel along the top-left, sky beside it further right.
    EXPECT_GT(Brightness(*start, 20, 2, 120, 20), 0.6f);

    // Hover "View" (the third group) with a moving mouse: its list drops down under it.
    ASSERT_TRUE(run.Hover(400, 400, fly.Frames(1.0)));
    ASSERT_TRUE(run.Hover(222, 12, 2));
    ASSERT_TRUE(run.Hover(226, 13, 3));
    osg::ref_ptr<osg::Image> open = fly.Picture("menu_view_open");
    ASSERT_TRUE(open.valid());
    // The list's grey panel covers the grass and sky below the bar (x 215..420, y 40..300).
    EXPECT_GT(Brightness(*open, 240, 60, 400, 280), 0.7f);
    EXPECT_GT(RegionDifference(*start, *open, 240, 60, 400, 280), 0.15f);

    // Click the close-up entry, the fifth of the list (after four entries and a separator).
    ASSERT_TRUE(run.Click(300, 132));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(0.6)));
    osg::ref_ptr<osg::Image> checked = fly.Picture("menu_closeup_checked");
    ASSERT_TRUE(checked.valid());
    // The chosen entry closed the list: the view shows where it stood.
    EXPECT_LT(RegionDifference(*start, *checked, 240, 60, 400, 280),
              RegionDifference(*start, *open, 240, 60, 400, 280) / 3.0f);
    // The close-up window opened at the top right, where its settings place it (0.7 of the
    // width across, a quarter wide): that part of the picture changed.
    const int w = checked->s(), h = checked->t();
    EXPECT_GT(RegionDifference(*open, *checked, w * 7 / 10, h / 20, w * 19 / 20, h * 19 / 20), 0.02f);

    // Opened again, the list's entry holds the check.
    ASSERT_TRUE(run.Hover(400, 400, fly.Frames(0.5)));
    ASSERT_TRUE(run.Hover(222, 12, 2));
    ASSERT_TRUE(run.Hover(226, 13, 3));
    osg::ref_ptr<osg::Image> reopened = fly.Picture("menu_closeup_checked_list");
    ASSERT_TRUE(reopened.valid());
    EXPECT_GT(RegionDifference(*open, *reopened, 222, 124, 240, 142), 0.05f);

    // Away from the menu: the mouse rests and the list closes.
    ASSERT_TRUE(run.Hover(640, 600, fly.Frames(1.5)));
    // The same command from its key: F7 on a shown window maximises it, again closes it, and a
    // third time opens it as the menu did.
    fly.Xdo({"key", "F7"});
    fly.Fly(0.8);
    fly.Xdo({"key", "F7"});
    fly.Fly(0.8);
    osg::ref_ptr<osg::Image> keyClosed = fly.Picture("menu_key_closed");
    fly.Xdo({"key", "F7"});
    fly.Fly(0.8);
    osg::ref_ptr<osg::Image> keyOpen = fly.Picture("menu_key_open");
    ASSERT_EQ(fly.Exit(), 0) << fly.Program().Stderr();
    ASSERT_TRUE(keyClosed.valid() && keyOpen.valid());
    const float closedToOpen = RegionDifference(*keyClosed, *keyOpen, w * 7 / 10, h / 20, w * 19 / 20, h * 19 / 20);
    const float menuToKey = RegionDifference(*checked, *keyOpen, w * 7 / 10, h / 20, w * 19 / 20, h * 19 / 20);
    EXPECT_GT(closedToOpen, 0.02f) << "F7 toggles the close-up window";
    EXPECT_LT(menuToKey, closedToOpen * 0.5f) << "the key opens the same window the menu opened";
}

// The menu bar's tab: a click on it closes the open bar, and the bar stays closed while the
// pointer rests on the tab, also past the time after which resting there opens a closed bar;
// once the pointer has left and comes back, resting on the tab opens it again. A greyed entry of
// its lists says on hover why it is greyed.
TEST(FlyScreenE2e, AClickOnTheMenuTabKeepsTheBarClosedUntilThePointerComesBack)
{
    // The tab is the bar's first 16 pixels; its first group starts right of it.
    const int CCommandMenuTabWidth = 16;
    CE2eHome home;
    CFlyRun fly(home, home.Root() + "/tab", 30);
    CE2eProgram& run = fly.Program();
    ASSERT_TRUE(fly.Start());
    // Whether the bar shows its groups ("Training" is the second) where they stand while it is
    // open (a closing bar slides out to the left).
    const auto barOpen = [&](const std::string& shot) {
        EXPECT_TRUE(fly.Picture(shot).valid()) << shot;
        const std::vector<TDrawn> drawn = fly.Drawn();
        const TDrawn* training = FindDrawn(drawn, "Training");
        return training && training->x > CCommandMenuTabWidth;
    };
    ASSERT_TRUE(run.Hover(400, 400, fly.Frames(1.0)));
    EXPECT_TRUE(barOpen("tab_start")) << "the bar is open at the start";
    // The tab is the bar's first 16 pixels.
    ASSERT_TRUE(run.Click(7, 11));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(2.5)));
    EXPECT_FALSE(barOpen("tab_clicked")) << "the click closes the bar";
    // Resting on the tab for longer than the 5 s that open a closed bar: it stays closed.
    ASSERT_TRUE(run.WaitFrames(fly.Frames(6.0)));
    EXPECT_FALSE(barOpen("tab_rested")) << "the bar reopened under the pointer that closed it";
    // Away and back: resting on the tab opens it.
    ASSERT_TRUE(run.Hover(400, 400, fly.Frames(1.0)));
    ASSERT_TRUE(run.Hover(6, 12, 2));
    ASSERT_TRUE(run.Hover(7, 11, fly.Frames(1.0)));
    EXPECT_TRUE(barOpen("tab_back")) << "the pointer back on the tab opens the bar";

    // A greyed entry says why on hover: the trainer has no retractable landing gear.
    const auto hoverText = [&](const std::string& text, const std::string& shot) {
        const TDrawn* d = FindDrawn(fly.Drawn(), text);
        EXPECT_NE(d, nullptr) << "\"" << text << "\" in " << shot;
        return d && run.Hover(d->x + d->w / 2 - 2, d->y + d->h / 2, 2) &&
               run.Hover(d->x + d->w / 2, d->y + d->h / 2, fly.Frames(2.0)) && fly.Picture(shot).valid();
    };
    ASSERT_TRUE(hoverText("Model", "tab_model_list"));
    ASSERT_TRUE(hoverText("Landing gear", "tab_landing_gear_help"));
    bool said = false;
    for (const TDrawn& d : fly.Drawn())
        said |= !d.area && d.text.find("no retractable landing gear") != std::string::npos;
    EXPECT_TRUE(said) << "the greyed entry's help says why it is greyed";
    ASSERT_EQ(fly.Exit(), 0) << run.Stderr();
}

// The start options panel in the real window: the mouse on the handle at the left edge slides
// the panel in; hovering an item lights it; clicking "Airplane" opens the model browser on the
// fixed-wing models and the panel slides out again (Esc closes the browser).
// Pictures: e2e_fly_start_options_*.png.
TEST(FlyScreenE2e, TheStartOptionsPanelSlidesInOnHoverAndItsItemsQueueTheirCommands)
{
    CE2eHome home;
    CFlyRun fly(home, home.Root() + "/options", 30);
    CE2eProgram& run = fly.Program();
    ASSERT_TRUE(fly.Start());
    osg::ref_ptr<osg::Image> closed = fly.Picture("start_options_closed");
    ASSERT_TRUE(closed.valid());
    const int h = closed->t();
    const int top = (h - 430) / 2;

    // The handle: the left edge, 115..195 pixels below the panel's top.
    ASSERT_TRUE(run.Hover(8, top + 150, fly.Frames(1.0)));
    // Over the panel now, on the airplane item (143..267, 11..84 inside the panel).
    ASSERT_TRUE(run.Hover(200, top + 45, fly.Frames(0.6)));
    run.MoveTo(200, top + 45);
    osg::ref_ptr<osg::Image> open = fly.Picture("start_options_open");
    ASSERT_TRUE(open.valid());
    // The panel covers the left part of the scene.
    EXPECT_GT(RegionDifference(*closed, *open, 20, top + 100, 380, top + 420), 0.1f);
    // The hovered item is lit (blue) against its unlit neighbours.
    const osg::Vec4 lit = Pixel(*open, 160, top + 75), unlit = Pixel(*open, 300, top + 75);
    EXPECT_GT(lit.b(), unlit.b() + 0.15f);

    ASSERT_TRUE(run.Click(200, top + 45));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(2.0)));
    ASSERT_TRUE(run.SendKey("Escape"));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(0.5)));
    osg::ref_ptr<osg::Image> after = fly.Picture("start_options_after_choice");
    ASSERT_EQ(fly.Exit(), 0) << fly.Program().Stderr();
    ASSERT_TRUE(after.valid());
    // Slid out again: the left part looks as before the panel came.
    EXPECT_LT(RegionDifference(*closed, *after, 40, top + 100, 380, top + 420), 0.05f);
    // The choice travelled as a queued command and opened the browser on the airplanes.
    const std::string log = home.LogText();
    EXPECT_NE(log.find("Browser shown: 4 of 6 models, kinds 0x2"), std::string::npos);
}
namespace
{
// A first start as a user sees it, with the site's intro: the camera flies the Island's path
// from high over the hills down to the runway, then the pilot's view takes over with the
// trainer standing on its start row, and the program ends as usual.
TEST(FlyScreenE2e, TheIntroFliesOverTheIslandAndHandsOverToThePilotsView)
{
    CE2eHome home(false);
    home.WriteConfig({{"SKIP_SCENARIO_INTRO", "0"}});
    home.DebugLog();
    CFlyRun fly(home, home.Root() + "/intro", 30);
    ASSERT_TRUE(fly.Start());
    osg::ref_ptr<osg::Image> path = fly.Picture("intro_path");
    fly.Fly(12.0);   // the rest of the 8 s path and its slow last second
    osg::ref_ptr<osg::Image> after = fly.Picture("intro_end");
    ASSERT_EQ(fly.Exit(), 0) << fly.Program().Stderr();
    ASSERT_TRUE(path.valid() && after.valid());

    const std::string log = home.LogText();
    EXPECT_NE(log.find("Path3D start"), std::string::npos);
    // From the air over the hills the picture is another than from the pilot's place.
    EXPECT_GT(Difference(*path, *after), 0.02f);
    // The model waited on the runway all along.
    const std::vector<TModelLine> lines = ModelLines(log);
    ASSERT_GE(lines.size(), 3u);
    for (const TModelLine& l : lines)
    {
        EXPECT_LT(l.height, 1.0f);
        EXPECT_LT(Horizontal(l, lines.front()), 0.5f);
    }
}
}  // namespace
