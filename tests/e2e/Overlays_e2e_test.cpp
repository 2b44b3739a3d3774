// The fly screen's overlays laid out against each other in the real program at every window size
// from 800 x 600 up (each on an X server of that size started here): the menu bar, the warning
// lamps, the message boards full of the start's messages, the pilot box, the camera page, the
// instrument panel with the stick display alone and then with every instrument, and the
// on-screen display in its text mode and with its navigation map, first with the echo of the
// key that chose it, which keeps between the lamps and the display. With each picture the
// program writes where it drew every text and which areas (lamps, dial faces, the pilot box,
// the camera page) it noted; no text may run off the window or its viewport, nor lie under
// another text or under an area it does not belong to, and the board keeps off the map.
// The pictures are kept as e2e_fly_overlays_<w>x<h>_<what>.png beside the test program.
#include "../common/Missing.h"
#include "FlyRun.h"
#include "PluginFolder.h"

#include "../common/PrivateX.h"

#include <functional>
#include <memory>

namespace
{
// Two texts' cells may share the blank pixels at their edges: they meet when they share more.
const int kBlankEdge = 2;
// Where the model stands on the ground in the main view: the board keeps its lines off it (the
// other overlays are not laid out against it).
const char* const kModel = "model on the ground";

bool Intersect(const TDrawn& a, const TDrawn& b)
{
    const int e = !a.area && !b.area ? kBlankEdge : 0;
    return a.x + e < b.x + b.w && b.x + e < a.x + a.w && a.y + e < b.y + b.h && b.y + e < a.y + a.h;
}

bool Inside(const TDrawn& a, int x, int y, int w, int h)
{
    return a.x >= x && a.y >= y && a.x + a.w <= x + w && a.y + a.h <= y + h;
}

std::string Name(const TDrawn& d)
{
    return (d.area ? "area \"" : "\"") + d.text + "\" at (" + std::to_string(d.x) + ", " + std::to_string(d.y) + ", " +
           std::to_string(d.w) + " x " + std::to_string(d.h) + ")";
}

// Every way the frame's texts get in each other's way: a text cut off by the window or its
// viewport, two texts of different overlays over each other, a text under an area (a text drawn
// inside an area after it is the area's own), two areas over each other.
std::vector<std::string> Faults(const std::vector<TDrawn>& drawn, int w, int h, bool viewsScroll = false)
{
    // The area each text belongs to: the last one noted before it that holds it, -1 for none.
    // An area drawn inside a view's (a camera page in the close-up view) is the view's own.
    std::vector<int> owner(drawn.size(), -1);
    for (size_t i = 0; i < drawn.size(); ++i)
        for (size_t a = 0; a < i && drawn[i].text != kModel; ++a)
            if (drawn[a].area && (!drawn[i].area || drawn[a].text.find(" view") != std::string::npos) &&
                Inside(drawn[i], drawn[a].x, drawn[a].y, drawn[a].w, drawn[a].h))
                owner[i] = (int)a;
    // Whether area a holds b, itself or through the areas in between (a view's camera page's
    // texts are the view's own).
    const auto holds = [&](size_t a, size_t b) {
        for (int o = owner[b]; o >= 0; o = owner[(size_t)o])
            if ((size_t)o == a)
                return true;
        return false;
    };
    // A text wholly outside its viewport (a list scrolled past its view's edge) is not seen.
    const auto unseen = [&](const TDrawn& d) {
        return !d.area && (d.x >= d.vx + d.vw || d.y >= d.vy + d.vh || d.x + d.w <= d.vx || d.y + d.h <= d.vy);
    };
    std::vector<std::string> faults;
    for (size_t i = 0; i < drawn.size(); ++i)
    {
        const TDrawn& a = drawn[i];
        if (unseen(a) || (viewsScroll && !a.area && (!Inside(a, a.vx, a.vy, a.vw, a.vh) || !Inside(a, 0, 0, w, h))) ||
            (a.area && a.text == kModel))
            continue;
        if (!a.area && !Inside(a, 0, 0, w, h))
            faults.push_back(Name(a) + " runs off the window");
        else if (!a.area && !viewsScroll && !Inside(a, a.vx, a.vy, a.vw, a.vh))
            faults.push_back(Name(a) + " is cut off by its viewport");
        for (size_t j = i + 1; j < drawn.size(); ++j)
        {
            const TDrawn& b = drawn[j];
            if (unseen(b) || (b.area && b.text == kModel) || !Intersect(a, b))
                continue;
            if (!a.area && !b.area && a.x == b.x && a.y == b.y && a.text == b.text)
                continue;   // the same text drawn again (an outline)
            if (a.area && holds(i, j))
                continue;   // the area's own text, or a view's own area
            // An open drop-down list hides what was drawn before it; so does a window over the
            // fly screen (the plug-in's menu) a panel or a lamp, whose text is its own. A text
            // under a window is not read: it stays a fault.
            const auto hides = [&](size_t p) {
                return drawn[p].text == "menu list" ||
                       ((a.area || owner[i] >= 0) && drawn[p].text.size() > 5 &&
                        drawn[p].text.rfind(" view") == drawn[p].text.size() - 5);
            };
            bool covered = false;
            for (size_t p = i + 1; p < drawn.size() && !covered; ++p)
                covered = drawn[p].area && hides(p) && (p == j || holds(p, j)) && Intersect(a, drawn[p]);
            if (covered)
                continue;
            if (!a.area && !b.area && owner[i] >= 0 && owner[i] == owner[j])
                continue;   // the layout inside one area (a dial's face) is the area's own
            if (!a.area && !b.area && a.vy > 0 && a.vx == b.vx && a.vy == b.vy && a.vw == b.vw && a.vh == b.vh)
                continue;   // the on-screen display's own viewport: a map's point may lie on a ring's label
            faults.push_back(Name(a) + " and " + Name(b) + " overlap");
        }
    }
    return faults;
}

class OverlaysE2e : public ::testing::TestWithParam<std::pair<int, int>>
{
protected:
    // The program in a window of the test's size on an X server of its own, the keys flying, its
    // pictures under `shots` in the test's home; started from a program folder of its own with
    // the test plug-in, not loaded, beside it. False without an X server of that size.
    bool StartProgram(const std::string& shots)
    {
        w = GetParam().first;
        h = GetParam().second;
        size = std::to_string(w) + "x" + std::to_string(h);
        if (!m_x.Start(w, h))
            return false;
        WriteConfig(m_home, {{"SELECTED_CONTROLLER", "\"Keys\""}});
        const std::string exe = MakeProgramFolder(m_home, "lines\nlabels\n");
        m_fly = std::make_unique<CFlyRun>(m_home, m_home.Root() + "/" + shots, 30,
                                          std::vector<std::pair<std::string, std::string>>{},
                                          std::vector<std::string>{}, exe);
        EXPECT_TRUE(m_fly->Start());
        return true;
    }

    int w = 0, h = 0;
    std::string size;   // "<w>x<h>"

private:
    CPrivateX m_x;
    CE2eHome m_home;

protected:
    std::unique_ptr<CFlyRun> m_fly;
};

TEST_P(OverlaysE2e, NoOverlayWritesOverAnothersText)
{
    if (!StartProgram("overlays"))
        KORVANE_MISSING() << "no Xvfb of " << GetParam().first << " x " << GetParam().second;
    ASSERT_FALSE(HasFailure());
    CFlyRun& fly = *m_fly;
    // The window naming the keys floats over the flight until it is closed.
    ASSERT_TRUE(CloseControlKeysWindow(fly, "overlays_" + size + "_keys_window"));
    // The pointer in the corner, where nothing shows its help over the overlays.
    const auto rest = [&] { fly.Program().MoveTo(w - 3, h - 3); };
    rest();
    // The start: five messages on the board (the stopped engine, the three lines naming the
    // keys, how to start), the pilot box, the camera page and the stick display. The pictures
    // are asked for at frames of the program: the start's prompts wait 3 s and then pop in,
    // drawn larger than their lines for half a second, so the first picture waits until they
    // have settled.
    rest();
    ASSERT_TRUE(fly.PictureAt("overlays_" + size + "_start", 160).valid());
    const std::vector<TDrawn> start = fly.Drawn();
    // Every instrument and the OSD's text, with the command's echo on the right board.
    fly.Xdo({"key", "F8"});
    fly.Fly(0.5);
    fly.Xdo({"key", "F9"});
    const unsigned echoBy = fly.Frame() + 1;
    rest();
    ASSERT_TRUE(fly.PictureAt("overlays_" + size + "_echo", echoBy + fly.Frames(1.0)).valid());
    const std::vector<TDrawn> echo = fly.Drawn();
    // The echo gone (2.5 s after it came), the board's lines settled between the OSD's rows.
    rest();
    ASSERT_TRUE(fly.PictureAt("overlays_" + size + "_full", echoBy + fly.Frames(3.5)).valid());
    const std::vector<TDrawn> full = fly.Drawn();
    // The display's navigation mode: its map fills the middle, the board keeps left of it, and
    // so does the echo of the key that chose it, in the 2 s it shows.
    fly.Xdo({"key", "F9"});
    const unsigned navBy = fly.Frame() + 1;
    rest();
    ASSERT_TRUE(fly.PictureAt("overlays_" + size + "_nav_echo", navBy + fly.Frames(1.0)).valid());
    const std::vector<TDrawn> navEcho = fly.Drawn();
    ASSERT_TRUE(fly.PictureAt("overlays_" + size + "_nav", navBy + fly.Frames(3.5)).valid());
    const std::vector<TDrawn> nav = fly.Drawn();
    ASSERT_EQ(fly.Exit(), 0) << fly.Program().Stderr();
    // The display's bottom row ("HOME", the bearing, ...) starts at its left edge; the lamps
    // are the areas noted at the window's left.
    const auto displayLeftOf = [&](const std::vector<TDrawn>& drawn) {
        int left = w;
        for (const TDrawn& d : drawn)
            if (!d.area && d.text.compare(0, 4, "HOME") == 0)
                left = std::min(left, d.x);
        return left;
    };
    for (const TDrawn& d : nav)
        for (const char* line : {"Engine is", "The keys fly", "Start or arm"})
        {
            if (!d.area && d.text.find(line) != std::string::npos)
            {
                EXPECT_LE(d.x + d.w, displayLeftOf(nav)) << "\"" << d.text << "\" over the navigation display at " << size;
            }
        }
    int lampsRight = 0;
    for (const TDrawn& d : navEcho)
        if (d.area && d.text.compare(0, 4, "DWP_") == 0)
            lampsRight = std::max(lampsRight, d.x + d.w);
    // The echo reads "Next on-screen display Navigation", broken into lines as its room allows.
    bool echoShown = false;
    for (const TDrawn& d : navEcho)
        if (!d.area && (d.text.find("on-screen") != std::string::npos || d.text.find("Navigation") != std::string::npos))
        {
            echoShown = true;
            EXPECT_LE(d.x + d.w, displayLeftOf(navEcho)) << "the echo \"" << d.text << "\" over the display at " << size;
            EXPECT_GE(d.x, lampsRight) << "the echo \"" << d.text << "\" over the lamps at " << size;
        }
    EXPECT_TRUE(echoShown) << "the echo of the navigation display's key at " << size;

    const struct
    {
        const char* what;
        const std::vector<TDrawn>& drawn;
    } pictures[] = {{"start", start},
                    {"the command's echo", echo},
                    {"every instrument and the OSD", full},
                    {"the OSD's map with the echo", navEcho},
                    {"the OSD's map", nav}};
    for (const auto& p : pictures)
    {
        SCOPED_TRACE(std::string(p.what) + " at " + size);
        // The picture holds what the test expects to lay out: the board (with its key lines at
        // the start: crowded, the board shows the lines that fit), a dial.
        bool board = false, keys = false, dial = false;
        for (const TDrawn& d : p.drawn)
        {
            // Beside the navigation map the lines are broken as narrow as the room left of it.
            for (const char* line : {"Engine is", "The keys fly", "Start or arm"})
                board |= d.text.find(line) != std::string::npos;
            keys |= d.text.find("Start or arm") != std::string::npos;
            dial |= d.area && d.text == "INS_AIRSPEED";
        }
        // Crowded by the echo in a small window, the board may wait for room.
        EXPECT_TRUE(board || &p.drawn == &echo || &p.drawn == &navEcho) << "the board";
        EXPECT_TRUE(keys || &p.drawn != &start) << "the board's key lines";
        EXPECT_EQ(dial, &p.drawn != &start) << "the airspeed dial with every instrument only";
        for (const std::string& f : Faults(p.drawn, w, h))
            ADD_FAILURE() << f;
    }
    // The model stands on the runway at the start: the board's lines, the keys' among them,
    // keep off it.
    const TDrawn* model = nullptr;
    for (const TDrawn& d : start)
        if (d.area && d.text == kModel)
            model = &d;
    ASSERT_NE(model, nullptr) << "the model on the ground at " << size;
    for (const TDrawn& d : start)
        for (const char* line : {"Engine is", "The keys fly", "Throttle", "Start or arm", "Press 5"})
        {
            if (!d.area && d.text.find(line) != std::string::npos)
            {
                EXPECT_FALSE(Intersect(d, *model)) << Name(d) << " over the model at " << size;
            }
        }
}

// The fly screen's own checks run at three sizes (not 1024 x 768, which the first check has).
class FlyScreenOverlaysE2e : public OverlaysE2e
{
};

// The close-up view floating over the main view (F7) at the start, the board full of its
// prompts: the main view's boards and camera page keep out of it, and it keeps under the menu
// bar; its own camera page, taller than the small window, is not shown hanging out of it.
TEST_P(FlyScreenOverlaysE2e, TheCloseUpWindowKeepsClearOfTheMainViewsOverlays)
{
    if (!StartProgram("closeup"))
        KORVANE_MISSING() << "no Xvfb of " << GetParam().first << " x " << GetParam().second;
    ASSERT_FALSE(HasFailure());
    CFlyRun& fly = *m_fly;
    fly.Program().MoveTo(w - 3, h - 3);
    ASSERT_TRUE(fly.PictureAt("overlays_" + size + "_board", 150).valid());
    fly.Xdo({"key", "F7"});
    ASSERT_TRUE(fly.PictureAt("overlays_" + size + "_closeup", fly.Frame() + fly.Frames(1.0)).valid());
    const std::vector<TDrawn> window = fly.Drawn();
    ASSERT_EQ(fly.Exit(), 0) << fly.Program().Stderr();
    SCOPED_TRACE("the close-up window at " + size);
    bool view = false, board = false;
    for (const TDrawn& d : window)
    {
        view |= d.area && d.text == "close-up view";
        board |= d.text.find("Engine is") != std::string::npos;
    }
    EXPECT_TRUE(view) << "the close-up view";
    EXPECT_TRUE(board) << "the board";
    for (const std::string& f : Faults(window, w, h))
        ADD_FAILURE() << f;
}

// The window naming the keys, open at the start until the first flying key, the board full of
// its prompts: it covers nothing of the fly screen (the stick display, the camera page, the
// pilot box, the board's lines, the lamps) and nothing is drawn over it.
TEST_P(FlyScreenOverlaysE2e, TheKeysWindowKeepsClearOfTheFlyScreensOverlays)
{
    if (!StartProgram("keys"))
        KORVANE_MISSING() << "no Xvfb of " << GetParam().first << " x " << GetParam().second;
    ASSERT_FALSE(HasFailure());
    CFlyRun& fly = *m_fly;
    fly.Program().MoveTo(w - 3, h - 3);
    ASSERT_TRUE(fly.PictureAt("overlays_" + size + "_keys_open", 160).valid());
    const std::vector<TDrawn> drawn = fly.Drawn();
    ASSERT_EQ(fly.Exit(), 0) << fly.Program().Stderr();
    SCOPED_TRACE("the keys window at " + size);
    size_t view = drawn.size();
    for (size_t i = 0; i < drawn.size() && view == drawn.size(); ++i)
        if (drawn[i].area && drawn[i].text == "information view")
            view = i;
    ASSERT_LT(view, drawn.size()) << "the keys window";
    const TDrawn& v = drawn[view];
    EXPECT_NE(nullptr, FindDrawn(drawn, "Flying with the keyboard"));
    for (size_t i = 0; i < drawn.size(); ++i)
    {
        const TDrawn& d = drawn[i];
        if (i == view || d.text == kModel || (i > view && Inside(d, v.x, v.y, v.w, v.h)))
            continue;   // the window's own texts
        if (Intersect(v, d))
            ADD_FAILURE() << Name(v) << " and " << Name(d) << " overlap";
    }
    for (const std::string& f : Faults(drawn, w, h))
        ADD_FAILURE() << f;
}

// The fly screen's states one after another in one run, each left before the next, with every
// instrument shown and the board full of the start's prompts: each camera, the close-up view
// floating and then sharing the window (F7 twice), pause, the top menu open, the model editor,
// a plug-in loaded (its window, the top menu open over it, the model editor beside it), the
// lessons' page, a lesson flown and the top menu open over it; and the echo of a camera key.
// In none of them may two texts or panels lie over each other.
TEST_P(FlyScreenOverlaysE2e, EveryStateOfTheFlyScreenKeepsItsTextsApart)
{
    if (!StartProgram("states"))
        KORVANE_MISSING() << "no Xvfb of " << GetParam().first << " x " << GetParam().second;
    ASSERT_FALSE(HasFailure());
    CFlyRun& fly = *m_fly;
    CE2eProgram& run = fly.Program();
    const auto rest = [&] { return run.MoveTo(w - 3, h - 3); };
    rest();
    ASSERT_TRUE(run.WaitForFrame(150));
    fly.Xdo({"key", "F8"});   // every instrument
    ASSERT_TRUE(fly.Fly(3.0)); // past the echo of the key
    const auto keys = [&](std::vector<const char*> list) {
        for (const char* k : list)
        {
            fly.Xdo({"key", k});
            fly.Fly(0.3);
        }
        return true;
    };
    // Clicks the middle of a text the next frame shows.
    const auto clickText = [&](const std::string& text) {
        if (!fly.Picture("overlays_" + size + "_click").valid())
            return false;
        const std::vector<TDrawn> drawn = fly.Drawn();
        const TDrawn* d = FindDrawn(drawn, text);
        EXPECT_NE(d, nullptr) << "\"" << text << "\" at " << size;
        return d && run.Click(d->x + d->w / 2, d->y + d->h / 2);
    };
    const struct
    {
        const char* name;
        std::function<bool()> enter, leave;
        double picture = 3.0;   // seconds after entering: past the echo of the key that chose it
    } states[] = {
        {"manual_zoom", [&] { return keys({"F1"}); }, [&] { return true; }},
        // The echo of the key beside the camera page's caption "Manual zoom".
        {"manual_zoom_echo", [&] { return keys({"F1"}); }, [&] { return true; }, 0.8},
        {"follow", [&] { return keys({"F2"}); }, [&] { return true; }},
        {"relative", [&] { return keys({"F3"}); }, [&] { return true; }},
        {"free", [&] { return keys({"F4"}); }, [&] { return keys({"F1"}); }},
        {"split", [&] { return keys({"F7", "F7"}); }, [&] { return keys({"F7"}); }},
        {"pause", [&] { return keys({"Pause"}); }, [&] { return keys({"Pause"}); }},
        {"menu", [&] { return run.Hover(w / 2, h / 2, 3) && run.Hover(30, 12, 2) && run.Hover(32, 13, 3); },
         [&] { return rest() && run.WaitFrames(3); }},
        {"editor", [&] { return keys({"F12"}); }, [&] { return keys({"F12"}); }},
        // The test plug-in loaded from the Plug-in menu: its menu's window, its help, its debug
        // lines and labels, and its group on the menu bar; the bar open over them, the model
        // editor beside them; unloaded at the end.
        {"plugin",
         [&] { return run.Hover(w / 2, h / 2, 3) && clickText("Plug-in") && fly.Fly(0.5) && clickText("Test plug-in"); },
         [&] { return true; }},
        {"plugin_menu", [&] { return run.Hover(w / 2, h / 2, 3) && run.Hover(30, 12, 2) && run.Hover(32, 13, 3); },
         [&] { return rest() && run.WaitFrames(3); }},
        {"plugin_editor", [&] { return keys({"F12"}); },
         [&] {
             return keys({"F12"}) && run.Hover(w / 2, h / 2, 3) && clickText("Plug-in") && fly.Fly(0.5) &&
                    clickText("Unload plug-in");
         }},
        // Last: the lessons' page over the fly screen (Training, Airplane basics), then its
        // first lesson flown.
        {"lessons_page",
         [&] {
             return run.Hover(w / 2, h / 2, 3) && clickText("Training") && fly.Fly(0.5) &&
                    clickText("Airplane basics") && fly.Fly(2.0);
         },
         [&] { return true; }},
        // The window naming the keys opens again over the lesson's flight until it is closed.
        {"lesson",
         [&] {
             return keys({"Return"}) && fly.Fly(2.0) && CloseControlKeysWindow(fly, "overlays_" + size + "_lesson_keys");
         },
         [&] { return true; }},
        // The top menu open over the lesson's guide bar.
        {"lesson_menu", [&] { return run.Hover(w / 2, h / 2, 3) && run.Hover(30, 12, 2) && run.Hover(32, 13, 3); },
         [&] { return rest() && run.WaitFrames(3); }},
    };
    for (const auto& s : states)
    {
        SCOPED_TRACE(std::string(s.name) + " at " + size);
        ASSERT_TRUE(s.enter());
        if (std::string(s.name).find("menu") == std::string::npos)
            rest();
        ASSERT_TRUE(fly.PictureAt("overlays_" + size + "_" + s.name, fly.Frame() + fly.Frames(s.picture)).valid());
        // The editors' lists scroll under their views' edges.
        const bool clipped = std::string(s.name).find("editor") != std::string::npos;
        for (const std::string& f : Faults(fly.Drawn(), w, h, clipped))
            ADD_FAILURE() << f;
        ASSERT_TRUE(s.leave());
    }
    ASSERT_EQ(fly.Exit(), 0) << run.Stderr();
}

std::string SizeName(const ::testing::TestParamInfo<std::pair<int, int>>& info)
{
    return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
}
INSTANTIATE_TEST_SUITE_P(WindowSizes, OverlaysE2e,
                         ::testing::Values(std::make_pair(800, 600), std::make_pair(1024, 768),
                                           std::make_pair(1280, 720), std::make_pair(1920, 1080)),
                         SizeName);
INSTANTIATE_TEST_SUITE_P(WindowSizes, FlyScreenOverlaysE2e,
                         ::testing::Values(std::make_pair(800, 600), std::make_pair(1280, 720),
                                           std::make_pair(1920, 1080)),
                         SizeName);
}  // namespace
