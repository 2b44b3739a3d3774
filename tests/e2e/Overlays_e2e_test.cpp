// The fly screen's overlays laid out against each other in the real program at every window size
// from 800 x 600 up (each on an X server of that size started here): the menu bar, the warning
// lamps, the message boards full of the start's messages, the pilot box, the camera page, the
// instrument panel with the stick display alone and then with every instrument, and the
// on-screen display in its text mode (paused too) and with its navigation map, first with the echo of the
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
#include <regex>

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

// What lies under the window noted as drawn[view] and is not its own (the texts drawn inside it
// after it): every text and area of the fly screen keeps clear of it.
std::vector<std::string> WindowOverlaps(const std::vector<TDrawn>& drawn, size_t view)
{
    const TDrawn& v = drawn[view];
    std::vector<std::string> faults;
    for (size_t i = 0; i < drawn.size(); ++i)
    {
        const TDrawn& d = drawn[i];
        if (i == view || d.text == kModel || (i > view && Inside(d, v.x, v.y, v.w, v.h)))
            continue;   // the window's own texts
        if (Intersect(v, d))
            faults.push_back(Name(v) + " and " + Name(d) + " overlap");
    }
    return faults;
}

class OverlaysE2e : public ::testing::TestWithParam<std::pair<int, int>>
{
protected:
    // The program in a window of the test's size on an X server of its own, the keys flying, its
    // pictures under `shots` in the test's home; started from a program folder of its own with
    // the test plug-in, not loaded, beside it. False without an X server of that size.
    bool StartProgram(const std::string& shots, std::vector<std::pair<std::string, std::string>> config = {})
    {
        w = GetParam().first;
        h = GetParam().second;
        size = std::to_string(w) + "x" + std::to_string(h);
        if (!m_x.Start(w, h))
            return false;
        config.emplace_back("SELECTED_CONTROLLER", "\"Keys\"");
        WriteConfig(m_home, config);
        const std::string exe = MakeProgramFolder(m_home, "lines\nlabels\n");
        m_fly = std::make_unique<CFlyRun>(m_home, m_home.Root() + "/" + shots, 30,
                                          std::vector<std::pair<std::string, std::string>>{},
                                          std::vector<std::string>{}, exe);
        EXPECT_TRUE(m_fly->Start());
        return true;
    }

    int w = 0, h = 0;
    std::string size;   // "<w>x<h>"
    std::string LogText() const { return m_home.LogText(); }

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
    // Paused over it: "PAUSE" stands between the display's top and bottom rows.
    fly.Xdo({"key", "Pause"});
    rest();
    ASSERT_TRUE(fly.PictureAt("overlays_" + size + "_pause", fly.Frame() + fly.Frames(1.0)).valid());
    const std::vector<TDrawn> pause = fly.Drawn();
    fly.Xdo({"key", "Pause"});
    fly.Fly(0.5);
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
                    {"paused with the OSD", pause},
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
        // Crowded by the echo in a small window, or by "PAUSE" between the display's rows, the
        // board may wait for room.
        EXPECT_TRUE(board || &p.drawn == &echo || &p.drawn == &navEcho || &p.drawn == &pause) << "the board";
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
    EXPECT_NE(nullptr, FindDrawn(drawn, "Flying with the keyboard"));
    for (const std::string& f : WindowOverlaps(drawn, view))
        ADD_FAILURE() << f;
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

// ---- Lessons: their texts, the message boards and the report

namespace
{
// A programme of the top menu's Training list, chosen as a pilot does: its lessons' page, after
// the model browser the programme may show first (Return takes the first model it offers).
bool OpenProgramme(CFlyRun& fly, const std::string& shot, const std::string& programme,
                   const std::function<std::string()>& log)
{
    const size_t logBefore = log().size();
    CE2eProgram& run = fly.Program();
    if (!run.Hover(400, 400, fly.Frames(1.0)) || !run.Hover(158, 12, 2) || !run.Hover(162, 13, 3))
        return false;
    if (!fly.Picture(shot + "_training").valid())
        return false;
    const std::vector<TDrawn> drawn = fly.Drawn();
    const TDrawn* entry = FindDrawn(drawn, programme);
    EXPECT_NE(entry, nullptr) << "the Training menu's entry \"" << programme << "\"";
    if (!entry || !run.Click(entry->x + entry->w / 2, entry->y + entry->h / 2) || !fly.Fly(3.0))
        return false;
    // The model browser over the page: its first model.
    if (log().find("Browser shown", logBefore) != std::string::npos)
        return fly.Picture(shot + "_browser").valid() && run.SendKey("Return") && fly.Fly(3.0);
    return true;
}
}  // namespace

// The starts of lessons of every kind, taken from the lessons' page as a pilot takes them (the
// suggested lesson with Return, another one after the page's lock opened every lesson, reached
// with the arrow keys), and a failed lesson's report: the lesson's title band, its description
// and its hints, the message boards full of the start's lines and the report never lie over each
// other. The pictures are kept as e2e_fly_overlays_<w>x<h>_lesson_<name>.png.
TEST_P(FlyScreenOverlaysE2e, LessonTextsTheBoardsAndTheReportKeepApart)
{
    if (!StartProgram("lessons"))
        KORVANE_MISSING() << "no Xvfb of " << GetParam().first << " x " << GetParam().second;
    ASSERT_FALSE(HasFailure());
    CFlyRun& fly = *m_fly;
    CE2eProgram& run = fly.Program();
    ASSERT_TRUE(CloseControlKeysWindow(fly, "overlays_" + size + "_lesson_keys_window"));
    // Where the lessons' page has its lock (the page's own 800 x 600 layout in a window that
    // cannot hold its 1024 x 768 one), the button's middle in the window.
    const bool smallPage = w < 1024 || h < 720;
    const int pageW = smallPage ? 800 : 1024, pageH = smallPage ? 600 : 768;
    const int lockX = (w - pageW) / 2 + (smallPage ? 720 : 938) + 32, lockY = (h - pageH) / 2 + (smallPage ? 382 : 499) + 32;
    const struct
    {
        const char* name;
        const char* programme;
        int arrows;   // Right presses from the suggested lesson, the lock opened first; 0: the suggested one
        const char* id;   // the lesson and its level
    } lessons[] = {
        {"throttle", "Multirotor basics", 0, "COPTER_THROTTLE level 0"},
        {"pilot_training", "Multirotor pilot training", 0, "COPTER_THROTTLE level 3"},
        {"multirotor_exam", "Multirotor exam (EU)", 0, "COPTER_EXAM_AESA level 0"},
        {"helicopter_hover", "Helicopter basics", 1, "COPTER_HOVER level 0"},
        {"taxiing", "Airplane basics", 1, "TAXI level 0"},
        {"take_off", "Airplane basics", 3, "TAKE_OFF level 0"},
        {"landing", "Airplane basics", 4, "LANDING level 0"},
        {"pylon_race", "Airplane pylon race", 0, "A_PYLON_PYLON level 0"},
    };
    bool unlocked = false;
    for (const auto& l : lessons)
    {
        SCOPED_TRACE(std::string(l.name) + " at " + size);
        const std::string shot = "overlays_" + size + "_lesson_" + l.name;
        ASSERT_TRUE(OpenProgramme(fly, shot, l.programme, [&] { return LogText(); }));
        if (l.arrows > 0)
        {
            // The lock opens every lesson of every programme until it is pressed again.
            if (!unlocked)
            {
                ASSERT_TRUE(run.Click(lockX, lockY) && fly.Fly(1.0));
            }
            unlocked = true;
            for (int i = 0; i < l.arrows; ++i)
                ASSERT_TRUE(run.SendKey("Right") && fly.Fly(0.3));
        }
        ASSERT_TRUE(run.SendKey("Return"));
        run.MoveTo(w - 3, h - 3);
        // From the end of the intro's camera path: the restart hint shows with the lesson's texts.
        bool shown = false;
        for (int i = 0; i < 30 && !shown; ++i)
        {
            ASSERT_TRUE(fly.Fly(1.0));
            ASSERT_TRUE(fly.Picture(shot + "_wait").valid());
            shown = FindDrawn(fly.Drawn(), "Press SPACE to restart") != nullptr;
        }
        ASSERT_TRUE(shown) << "the lesson's hints";
        // The window naming the keys opens again over the lesson's flight until it is closed.
        ASSERT_TRUE(CloseControlKeysWindow(fly, shot + "_keys"));
        run.MoveTo(w - 3, h - 3);
        // The board's lines settled (they pop in larger for half a second).
        ASSERT_TRUE(fly.PictureAt(shot, fly.Frame() + fly.Frames(2.0)).valid());
        const std::vector<TDrawn> drawn = fly.Drawn();
        for (const std::string& f : Faults(drawn, w, h))
            ADD_FAILURE() << f;
        // Escape ends the lesson on its page; Escape there flies free again.
        ASSERT_TRUE(run.SendKey("Escape") && fly.Fly(2.0));
        ASSERT_TRUE(run.SendKey("Escape") && fly.Fly(3.0));
    }

    // A failed lesson's report: the control overview from behind pushed the wrong way.
    ASSERT_TRUE(OpenProgramme(fly, "overlays_" + size + "_lesson_failed", "Airplane basics", [&] { return LogText(); }));
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(run.SendKey("Right") && fly.Fly(0.3));
    ASSERT_TRUE(run.SendKey("Return"));
    run.MoveTo(w - 3, h - 3);
    ASSERT_TRUE(fly.Fly(4.0));
    fly.Hold("Right", 1.0);
    // The report's texts are whole 2 s after it came (its failure reasons fade in).
    ASSERT_TRUE(fly.PictureAt("overlays_" + size + "_lesson_failed", fly.Frame() + fly.Frames(3.0)).valid());
    const std::vector<TDrawn> report = fly.Drawn();
    EXPECT_NE(FindDrawn(report, "The stick was moved the wrong way"), nullptr) << "the failure's reason";
    for (const std::string& f : Faults(report, w, h))
        ADD_FAILURE() << f;
    ASSERT_EQ(fly.Exit(), 0) << run.Stderr();
}

// The logbook opened from the fly screen's Training menu: its tables, the month grid under them
// and the buttons beside it whole inside the window, at 800 x 600 in a page of that size; no
// text over another.
TEST_P(FlyScreenOverlaysE2e, TheLogbookIsWholeInTheWindow)
{
    if (!StartProgram("logbook"))
        KORVANE_MISSING() << "no Xvfb of " << GetParam().first << " x " << GetParam().second;
    ASSERT_FALSE(HasFailure());
    CFlyRun& fly = *m_fly;
    ASSERT_TRUE(CloseControlKeysWindow(fly, "overlays_" + size + "_logbook_keys_window"));
    ASSERT_TRUE(OpenLogbook(fly, "overlays_" + size + "_logbook"));
    fly.Program().MoveTo(w - 3, h - 3);
    ASSERT_TRUE(fly.PictureAt("overlays_" + size + "_logbook", fly.Frame() + fly.Frames(1.0)).valid());
    const std::vector<TDrawn> drawn = fly.Drawn();
    ASSERT_EQ(fly.Exit(), 0) << fly.Program().Stderr();
    // The month grid's last row: this year's button and its twelve months.
    int months = 0;
    for (const TDrawn& d : drawn)
        months += !d.area && d.text == "12";
    EXPECT_EQ(months, 2) << "both rows of the month grid";
    for (const std::string& f : Faults(drawn, w, h))
        ADD_FAILURE() << f;
}

// ---------------------------------------------------------------- the model browser and the
// keys window after a model change

// The model browser's checks run in the smallest window only.
class SmallestWindowOverlaysE2e : public OverlaysE2e
{
};

// The model browser in the smallest window: its caption whole, OK and Cancel (the top right
// corner of its client area) and every text, icon and tile inside the window, none over another.
TEST_P(SmallestWindowOverlaysE2e, TheModelBrowserFitsTheSmallestWindow)
{
    if (!StartProgram("browser"))
        KORVANE_MISSING() << "no Xvfb of " << GetParam().first << " x " << GetParam().second;
    ASSERT_FALSE(HasFailure());
    CFlyRun& fly = *m_fly;
    ASSERT_TRUE(CloseControlKeysWindow(fly, "overlays_" + size + "_browser_keys"));
    fly.Program().MoveTo(w - 3, h - 3);
    ASSERT_TRUE(fly.Program().SendKey("ctrl+o"));
    ASSERT_TRUE(fly.PictureAt("overlays_" + size + "_model_browser", fly.Frame() + fly.Frames(1.5)).valid());
    const std::vector<TDrawn> drawn = fly.Drawn();
    ASSERT_TRUE(fly.Program().SendKey("Escape"));
    fly.Fly(0.5);
    ASSERT_EQ(fly.Exit(), 0) << fly.Program().Stderr();
    std::smatch m;
    const std::string log = LogText();
    ASSERT_TRUE(std::regex_search(log, m, std::regex("Model browser at \\((-?[0-9]+), (-?[0-9]+)\\), ([0-9]+) x ([0-9]+)")))
        << "the browser's place in the log";
    const int bx = std::stoi(m[1]), by = std::stoi(m[2]), bw = std::stoi(m[3]), bh = std::stoi(m[4]);
    EXPECT_GE(bx, 0);
    EXPECT_GE(by, 0);
    EXPECT_LE(bx + bw, w) << "the browser runs off the window's right edge (Cancel and OK stand at its top right)";
    EXPECT_LE(by + bh, h);
    // The browser's own drawing starts with its caption; what lies before it is the fly screen
    // under the modal window.
    size_t first = drawn.size();
    for (size_t i = 0; i < drawn.size() && first == drawn.size(); ++i)
        if (!drawn[i].area && drawn[i].text == "Load model")
            first = i;
    ASSERT_LT(first, drawn.size()) << "the caption \"Load model\" drawn whole";
    EXPECT_TRUE(Inside(drawn[first], 0, 0, w, h)) << Name(drawn[first]);
    const std::vector<TDrawn> browser(drawn.begin() + (long)first, drawn.end());
    int icons = 0;
    for (const TDrawn& d : browser)
    {
        icons += d.area && d.text == "feature icon";
        EXPECT_TRUE(Inside(d, bx, by, bw, bh)) << Name(d) << " outside the browser";
    }
    EXPECT_GT(icons, 0) << "the selected model's feature icons";
    for (const std::string& f : Faults(browser, w, h))
        ADD_FAILURE() << f;
}

namespace
{
// The control-keys window's area and everything read in it, in drawing order, one blank
// between texts; false without the window.
bool KeysWindowText(const std::vector<TDrawn>& drawn, size_t* pView, std::string* pText)
{
    *pView = drawn.size();
    for (size_t i = 0; i < drawn.size() && *pView == drawn.size(); ++i)
        if (drawn[i].area && drawn[i].text == "information view")
            *pView = i;
    if (*pView == drawn.size())
        return false;
    const TDrawn& v = drawn[*pView];
    pText->clear();
    for (size_t i = *pView + 1; i < drawn.size(); ++i)
        if (!drawn[i].area && Inside(drawn[i], v.x, v.y, v.w, v.h))
            *pText += drawn[i].text + " ";
    return true;
}
}  // namespace

// The map window beside the instruments: checked in the small and the middle window, where
// room is short.
class SmallAndMidWindowOverlaysE2e : public OverlaysE2e
{
};

// Every model chosen with Ctrl+O opens the window naming the keys again, with that model's own
// keys: the jet's landing gear and flaps, the glider's flaps, the helicopter's throttle hold and
// idle-up, the quadcopter's flight modes. With every instrument shown (F8) it lies over none of
// them nor the stick display's lamps (the quadcopter's four flight modes among them), nor the
// camera page, and the board's lines keep clear of it.
TEST_P(FlyScreenOverlaysE2e, TheKeysWindowFollowsEveryModelChangeAndKeepsClearOfTheInstruments)
{
    if (!StartProgram("modelkeys"))
        KORVANE_MISSING() << "no Xvfb of " << GetParam().first << " x " << GetParam().second;
    ASSERT_FALSE(HasFailure());
    CFlyRun& fly = *m_fly;
    CE2eProgram& run = fly.Program();
    run.MoveTo(w - 3, h - 3);
    ASSERT_TRUE(run.WaitForFrame(150));
    fly.Xdo({"key", "F8"});   // every instrument; the first key also closes the window
    ASSERT_TRUE(fly.Fly(3.0));
    const struct
    {
        const char* key;     // typed in the browser: the model's first letter
        const char* picture;
        std::vector<const char*> lines;
    } models[] = {
        {"s", "jet", {"Landing gear up and down G", "Flaps F"}},
        {"g", "glider", {"Flaps F"}},
        {"h", "helicopter", {"Throttle hold on and off T", "Flight modes: Normal W, Idle up E"}},
        {"q", "quadcopter", {"Flight modes: GPS W, Altitude E, Manual R, Attitude D"}},
    };
    for (const auto& model : models)
    {
        SCOPED_TRACE(std::string(model.picture) + " at " + size);
        ASSERT_TRUE(run.SendKey("ctrl+o"));
        ASSERT_TRUE(run.WaitFrames(fly.Frames(1.0)));
        ASSERT_TRUE(run.SendKey(model.key));
        ASSERT_TRUE(run.WaitFrames(fly.Frames(0.3)));
        ASSERT_TRUE(run.SendKey("Return"));
        ASSERT_TRUE(
            fly.PictureAt("overlays_" + size + "_keys_after_" + model.picture, fly.Frame() + fly.Frames(2.5)).valid());
        const std::vector<TDrawn> drawn = fly.Drawn();
        size_t view = 0;
        std::string text;
        ASSERT_TRUE(KeysWindowText(drawn, &view, &text)) << "the keys window after the model change";
        // The window's lines may be broken where its room is narrow: compared with blanks.
        std::string flat;
        for (char c : text)
            if (c != ' ' && c != '\n')
                flat += c;
        for (const char* line : model.lines)
        {
            std::string want;
            for (const char* c = line; *c; ++c)
                if (*c != ' ')
                    want += *c;
            EXPECT_NE(flat.find(want), std::string::npos) << "\"" << line << "\" in: " << text;
        }
        for (const std::string& f : WindowOverlaps(drawn, view))
            ADD_FAILURE() << f;
        bool dial = false;
        int lamps = 0;
        for (const TDrawn& d : drawn)
        {
            dial |= d.area && d.text == "INS_AIRSPEED";
            lamps += d.area && d.text == "stick lamp";
        }
        EXPECT_TRUE(dial) << "every instrument shown";
        EXPECT_GE(lamps, 2) << "the stick display's lamps";
    }
    ASSERT_EQ(fly.Exit(), 0) << run.Stderr();
}

// The map window (F6) over the helicopter's flight keeps clear of the stick display and its
// lamps (armed, idle up): it stands beside them, above.
TEST_P(SmallAndMidWindowOverlaysE2e, TheMapWindowKeepsClearOfTheStickDisplayAndItsLamps)
{
    if (!StartProgram("map", {{"SELECTED_MODEL", "\"Heli50\""}}))
        KORVANE_MISSING() << "no Xvfb of " << GetParam().first << " x " << GetParam().second;
    ASSERT_FALSE(HasFailure());
    CFlyRun& fly = *m_fly;
    fly.Program().MoveTo(w - 3, h - 3);
    ASSERT_TRUE(fly.Program().WaitForFrame(150));
    fly.Xdo({"key", "F6"});
    ASSERT_TRUE(fly.PictureAt("overlays_" + size + "_map_window", fly.Frame() + fly.Frames(2.5)).valid());
    const std::vector<TDrawn> drawn = fly.Drawn();
    ASSERT_EQ(fly.Exit(), 0) << fly.Program().Stderr();
    const TDrawn* map = nullptr;
    int lamps = 0;
    for (const TDrawn& d : drawn)
        if (d.area && d.text == "map view")
            map = &d;
    ASSERT_NE(map, nullptr) << "the map window";
    for (const TDrawn& d : drawn)
    {
        if (!d.area || &d == map)
            continue;
        lamps += d.text == "stick lamp";
        if (d.text == "stick lamp" || d.text.compare(0, 4, "INS_") == 0)
        {
            EXPECT_FALSE(Intersect(*map, d)) << Name(*map) << " over " << Name(d);
        }
    }
    EXPECT_GE(lamps, 2) << "the helicopter's lamps beside the stick display";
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
INSTANTIATE_TEST_SUITE_P(WindowSizes, SmallestWindowOverlaysE2e, ::testing::Values(std::make_pair(800, 600)),
                         SizeName);
INSTANTIATE_TEST_SUITE_P(WindowSizes, SmallAndMidWindowOverlaysE2e,
                         ::testing::Values(std::make_pair(800, 600), std::make_pair(1280, 720)), SizeName);
}  // namespace
