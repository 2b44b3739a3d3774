// DBGSWizard_e2e_test.cpp - the terrain generator as a person uses it: the real program started
// with -DBGS at 1280 x 720 opens page A; the photo comes through the open-file dialog (a zenity
// of the test's own, first on PATH, prints the fixture's path); the name is typed, the corner
// coordinates typed and the corner markers dragged onto the photo's crosses; the elevation tiles
// are imported and a brush stroke raises a hill; Start generates the site and the program comes
// back in it. Opened again with the same photo, the generator restores the work. The elevation
// page's layout at three window sizes: nothing of it over anything else. The program's clocks
// count frames; pictures are kept beside the test program.
#include "../common/Missing.h"
#include "../common/PrivateX.h"
#include "../common/TestSupport.h"
#include "../terraingen/FieldSite.h"
#include "FlyRun.h"

#include <sys/prctl.h>

#include <dirent.h>

#include <cstdlib>
#include <filesystem>

namespace
{
namespace fs = std::filesystem;
const int kRate = 15;
// The 800 x 600 menu is centred in the 1280 x 720 window.
const int kLeft = 240, kTop = 60;

// A child of this process that runs the program (the restarted one, adopted as its subreaper).
pid_t FindProgramChild(pid_t notThis)
{
    pid_t found = 0;
    DIR* proc = opendir("/proc");
    while (proc && !found)
    {
        dirent* e = readdir(proc);
        if (!e)
            break;
        const pid_t pid = (pid_t)std::atoi(e->d_name);
        if (pid <= 0 || pid == notThis)
            continue;
        const std::string stat = CE2eHome::ReadAll("/proc/" + std::string(e->d_name) + "/stat");
        const size_t close = stat.rfind(')');
        int ppid = 0;
        char state = 0;
        if (close != std::string::npos && stat.find("(Korvane-RC)") != std::string::npos &&
            std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == getpid())
            found = pid;
    }
    if (proc)
        closedir(proc);
    return found;
}

class CWizardRun
{
public:
    // (left, top): where the 800 x 600 menu stands in the window.
    CWizardRun(const CE2eHome& home, const std::string& shot, std::vector<std::pair<std::string, std::string>> env,
               std::vector<std::string> args, int left = kLeft, int top = kTop)
        : m_shot(shot), m_run(home, args, WithShots(env, shot)), m_left(left), m_top(top)
    {
    }
    CE2eProgram& Program() { return m_run; }
    // A picture of the next frame and the texts drawn in it.
    std::vector<TDrawn> Picture(const std::string& name)
    {
        const std::string request = m_shot + ".take", shot = m_shot + ".shot.png";
        PLAT_DeleteFile(shot.c_str());
        { std::ofstream(request + ".part") << "take"; }
        PLAT_MoveFile((request + ".part").c_str(), request.c_str());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (PLAT_IsFile(request.c_str()) && m_run.IsRunning() && std::chrono::steady_clock::now() < deadline)
            Sleep(0.01);
        if (PLAT_IsFile(shot.c_str()))
            PLAT_CopyFile(shot.c_str(), (PLAT_ExeDir() + "/e2e_dbgs_" + name + ".png").c_str());
        return ReadDrawn(m_shot + ".texts.txt");
    }
    // A click at a point of the 800 x 600 menu.
    bool Click(int mx, int my) { return m_run.Click(m_left + mx, m_top + my) && m_run.WaitFrames(3); }
    bool Type(const std::string& text)
    {
        return m_run.Xdo({"type", "--window", "%1", text}) && m_run.WaitFrames(3) && m_run.SendKey("Tab") &&
               m_run.WaitFrames(3);
    }
    // A two-stage button of the menu: the first press arms it, which takes 0.4 s of fading in,
    // and it stays armed for 1.5 s. The second press goes 10 frames (0.67 s) later, the pointer
    // already on the button, so that it lands while the button is armed however slow the frames.
    bool ClickTwoStage(int mx, int my)
    {
        return Click(mx, my) && m_run.WaitFrames(10) &&
               m_run.Xdo({"mousemove", "--window", "%1", std::to_string(m_left + mx), std::to_string(m_top + my),
                          "click", "1"}) &&
               m_run.WaitFrames(3);
    }
    // Click a box of the menu and type its text.
    bool Fill(int mx, int my, const std::string& text) { return Click(mx, my) && Type(text); }
    // The left button pressed at one menu point, moved to another and released.
    bool Drag(int x0, int y0, int x1, int y1, unsigned holdFrames = 6)
    {
        auto at = [this](int x, int y) {
            return std::vector<std::string>{std::to_string(m_left + x), std::to_string(m_top + y)};
        };
        std::vector<std::string> a = {"mousemove", "--window", "%1"}, b = a;
        for (const std::string& s : at(x0, y0))
            a.push_back(s);
        for (const std::string& s : at(x1, y1))
            b.push_back(s);
        return m_run.Xdo(a) && m_run.WaitFrames(4) && m_run.Xdo({"mousedown", "1"}) && m_run.WaitFrames(4) &&
               m_run.Xdo(b) && m_run.WaitFrames(holdFrames) && m_run.Xdo(b) && m_run.Xdo({"mouseup", "1"}) &&
               m_run.WaitFrames(4);
    }

private:
    static std::vector<std::pair<std::string, std::string>> WithShots(std::vector<std::pair<std::string, std::string>> env,
                                                                   const std::string& shot)
    {
        env.insert(env.begin(), {{"KORVANE_SCREENSHOT", shot},
                                 {"KORVANE_SCREENSHOT_FRAME", "-1"},
                                 {"KORVANE_FRAME_RATE", std::to_string(kRate)}});
        return env;
    }
    std::string m_shot;
    CE2eProgram m_run;
    int m_left, m_top;
};

bool Shows(const std::vector<TDrawn>& drawn, const std::string& text) { return FindDrawn(drawn, text) != nullptr; }

std::string Texts(const std::vector<TDrawn>& drawn)
{
    std::string all;
    for (const TDrawn& d : drawn)
        if (!d.area)
            all += d.text + " | ";
    return all;
}
bool Meet(const TDrawn& a, const TDrawn& b)
{
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Whether a text is an area's own. A control's rectangle holds its label and value only
// roughly (a radio button's is 6 pixels high), so a text centred over its span that meets it is
// the control's; the map and the preview must hold their texts whole, but for the blank pixels
// at a text's edges.
bool Holds(const TDrawn& area, const TDrawn& d)
{
    if (area.text == "control")
        return d.x + d.w / 2 >= area.x && d.x + d.w / 2 <= area.x + area.w;
    const int e = 2;
    return d.x + e >= area.x && d.y + e >= area.y && d.x + d.w - e <= area.x + area.w && d.y + d.h - e <= area.y + area.h;
}

std::string Name(const TDrawn& d)
{
    return (d.area ? "area " : "") + ("\"" + d.text + "\" at (") + std::to_string(d.x) + ", " + std::to_string(d.y) +
           ", " + std::to_string(d.w) + " x " + std::to_string(d.h) + ")";
}

// What lies in another's way on a page of the generator: a text off the window, two texts
// over each other, a text partly over an area (a control, the map, the preview; a text wholly
// inside one is its own: a value in its box, a hint on the map), two areas over each other.
std::vector<std::string> LayoutFaults(const std::vector<TDrawn>& drawn, int w, int h)
{
    std::vector<std::string> faults;
    for (size_t i = 0; i < drawn.size(); ++i)
    {
        const TDrawn& a = drawn[i];
        if (!a.area && (a.x < 0 || a.y < 0 || a.x + a.w > w || a.y + a.h > h))
            faults.push_back(Name(a) + " runs off the window");
        for (size_t j = i + 1; j < drawn.size(); ++j)
        {
            const TDrawn& b = drawn[j];
            if (!Meet(a, b) || (!a.area && !b.area && a.x == b.x && a.y == b.y && a.text == b.text))
                continue;
            if (a.area != b.area && Holds(a.area ? a : b, a.area ? b : a))
                continue;
            faults.push_back(Name(a) + " and " + Name(b) + " overlap");
        }
    }
    return faults;
}

// The photo chooser of the tests: a zenity first on PATH that prints the fixture photo's path.
std::vector<std::pair<std::string, std::string>> PhotoDialog(const CE2eHome& home)
{
    const std::string photos = home.Root() + "/photos", bin = home.Root() + "/bin";
    fs::create_directories(photos);
    fs::create_directories(bin);
    fs::copy_file(std::string(KORVANE_TEST_DATA) + "terraingen/site/FieldSite.jpg", photos + "/FieldSite.jpg");
    {
        std::ofstream zenity(bin + "/zenity");
        zenity << "#!/bin/sh\necho '" << photos << "/FieldSite.jpg'\n";
    }
    fs::permissions(bin + "/zenity", fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    return {{"PATH", bin + ":" + (path ? path : "/usr/bin:/bin")}, {"KORVANE_DIALOGS", CE2eProgram::kUnset}};
}
}  // namespace

// The elevation page at each window size: the photo, a name and the photo's width on page A,
// Next past the start positions, then no label, value or control of the page lies over
// another, over the top map or over the 3-D preview, nor the preview under the help, back and
// next buttons. The pictures are kept as e2e_dbgs_layout_<w>x<h>.png.
class DBGSLayoutE2e : public ::testing::TestWithParam<std::pair<int, int>>
{
};

TEST_P(DBGSLayoutE2e, TheElevationPageKeepsItsLabelsAndControlsApart)
{
    const int w = GetParam().first, h = GetParam().second;
    CPrivateX x;
    if (!x.Start(w, h))
        KORVANE_MISSING() << "no Xvfb of " << w << " x " << h;
    CE2eHome home;
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    CWizardRun run(home, home.Root() + "/layout", PhotoDialog(home), {"-DBGS"}, (w - 800) / 2, (h - 600) / 2);
    CE2eProgram& p = run.Program();
    ASSERT_TRUE(p.WaitForWindow()) << p.Stderr();
    ASSERT_TRUE(p.WaitFrames(5 * kRate));
    ASSERT_TRUE(run.Click(110, 220));
    ASSERT_TRUE(p.WaitFrames(20));
    ASSERT_TRUE(run.Fill(80, 268, "Farm1"));
    ASSERT_TRUE(run.Click(46, 414));   // only the photo's width
    ASSERT_TRUE(run.Fill(80, 436, "1500"));
    std::vector<TDrawn> a = run.Picture("layout_" + size + "_a");
    EXPECT_TRUE(LayoutFaults(a, w, h).empty()) << ::testing::PrintToString(LayoutFaults(a, w, h));
    for (int page = 0; page < 2; ++page)
    {
        ASSERT_TRUE(run.Click(756, 556));
        ASSERT_TRUE(p.WaitFrames(4 * kRate + 10));
    }
    ASSERT_TRUE(p.Hover(w - 2, h - 2, 4));
    const std::vector<TDrawn> c = run.Picture("layout_" + size);
    ASSERT_TRUE(Shows(c, "Elevation tiles needed:")) << Texts(c);
    for (const char* area : {"DBGS map", "DBGS preview"})
    {
        bool noted = false;
        for (const TDrawn& d : c)
            noted = noted || (d.area && d.text == area);
        EXPECT_TRUE(noted) << area;
    }
    const std::vector<std::string> faults = LayoutFaults(c, w, h);
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
    ASSERT_TRUE(p.SendKey("alt+F4"));
    EXPECT_EQ(p.WaitExit(), 0) << p.Stderr();
}

INSTANTIATE_TEST_SUITE_P(Sizes, DBGSLayoutE2e,
                         ::testing::Values(std::make_pair(800, 600), std::make_pair(1280, 720),
                                           std::make_pair(1920, 1080)),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& i) {
                             return std::to_string(i.param.first) + "x" + std::to_string(i.param.second);
                         });

TEST(DBGSWizardE2e, APhotoBecomesASiteThroughTheWizardAndTheWorkIsRestored)
{
    // The program restarts itself after a generation: this process adopts the new one.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    CPrivateX x;
    if (!x.Start(1280, 720))
        KORVANE_MISSING() << "no Xvfb of 1280 x 720";
    CE2eHome home;
    home.WriteConfig({{"SELECTED_MODEL", "\"Trainer40\""}});
    home.DebugLog();
    // The open-file dialog chooses the fixture photo; its elevation tile lies beside it.
    const std::vector<std::pair<std::string, std::string>> env = PhotoDialog(home);
    ASSERT_TRUE(gentest::WriteHgt(home.Root() + "/photos/N45E006.hgt", 1201, 45, 6, gentest::SiteRelief));

    pid_t first = 0;
    {
        CWizardRun w(home, home.Root() + "/wiz", env, {"-DBGS"});
        CE2eProgram& p = w.Program();
        first = p.Pid();
        ASSERT_TRUE(p.WaitForWindow()) << p.Stderr();
        // Page A's title first, then the page with its first hint.
        ASSERT_TRUE(p.WaitFrames(kRate));
        EXPECT_TRUE(Shows(w.Picture("a_title"), "Step 1: the photo"));
        ASSERT_TRUE(p.WaitFrames(4 * kRate));
        std::vector<TDrawn> a = w.Picture("a_start");
        EXPECT_TRUE(Shows(a, "Choose an aerial photo")) << Texts(a);

        // The photo through the dialog; then the name, too short first.
        ASSERT_TRUE(w.Click(110, 220));
        ASSERT_TRUE(p.WaitFrames(20));
        a = w.Picture("a_photo");
        EXPECT_TRUE(Shows(a, "Type a name for the new scenario")) << Texts(a);
        ASSERT_TRUE(w.Fill(80, 268, "Farm"));
        a = w.Picture("a_short");
        EXPECT_TRUE(Shows(a, "The name needs at least 5 characters")) << Texts(a);
        ASSERT_TRUE(w.Fill(80, 268, "1"));
        a = w.Picture("a_ready");
        EXPECT_FALSE(Shows(a, "The name needs at least 5 characters")) << Texts(a);
        EXPECT_TRUE(Shows(a, "Two points with coordinates"));

        // B1: the corner coordinates typed beside the markers, the markers dragged onto the
        // photo's crosses (pixels 375, 250 and 1125, 750 of the 1500 x 1000 photo).
        ASSERT_TRUE(w.Click(756, 556));
        ASSERT_TRUE(p.WaitFrames(4 * kRate + 10));
        ASSERT_TRUE(w.Fill(360, 129, "N 45 30 08,10"));
        ASSERT_TRUE(w.Fill(360, 149, "E 6 29 42,67"));
        ASSERT_TRUE(w.Fill(618, 385, "N 45 29 51,90"));
        ASSERT_TRUE(w.Fill(618, 405, "E 6 30 17,33"));
        ASSERT_TRUE(w.Drag(272, 172, 272, 215));
        ASSERT_TRUE(w.Drag(528, 428, 528, 385));
        ASSERT_TRUE(p.Hover(kLeft + 400, kTop + 300, 4));
        std::vector<TDrawn> b1 = w.Picture("b1_placed");
        // The photo's longer side comes out near its 1500 m.
        bool width = false;
        for (const TDrawn& d : b1)
            if (!d.area && d.text.size() > 1 && d.text.back() == 'm' && d.text.find_first_not_of("0123456789m") == std::string::npos)
                width = std::abs(std::atoi(d.text.c_str()) - 1500) < 30;
        EXPECT_TRUE(width) << Texts(b1);

        // B2 with the start markers as they are; C: the page opens at a view height scale
        // that Next accepts; the import (two clicks) says how far it is, then a stroke of the
        // raise brush.
        ASSERT_TRUE(w.Click(756, 556));
        ASSERT_TRUE(p.WaitFrames(4 * kRate + 10));
        EXPECT_TRUE(Shows(w.Picture("b2"), "Place the three start positions and set their headings"));
        // Start marker 3, taken by the number badge under its arrow, moves 32 pixels to the
        // right; the photo does not pan (marker 1's coordinates stay where they were).
        ASSERT_TRUE(w.Drag(528, 466, 560, 466));
        const std::vector<TDrawn> moved = w.Picture("b2_marker_moved");
        auto textsAt = [&](int x) {
            int n = 0;
            for (const TDrawn& d : moved)
                n += !d.area && std::abs(d.x + d.w / 2 - kLeft - x) <= 2 ? 1 : 0;
            return n;
        };
        EXPECT_EQ(textsAt(528), 0) << Texts(moved);
        EXPECT_GE(textsAt(560), 2) << Texts(moved);
        EXPECT_GE(textsAt(272), 2) << Texts(moved);
        ASSERT_TRUE(w.Click(756, 556));
        ASSERT_TRUE(p.WaitFrames(4 * kRate + 10));
        std::vector<TDrawn> c = w.Picture("c_open");
        EXPECT_FALSE(Shows(c, "Set the view height scale back to x1 to go on")) << Texts(c);
        ASSERT_TRUE(w.ClickTwoStage(36, 350));
        c = w.Picture("c_importing");
        bool progress = false;
        for (const TDrawn& d : c)
            progress = progress || (!d.area && d.text.rfind("Importing the elevation tiles: ", 0) == 0);
        EXPECT_TRUE(progress) << Texts(c);
        ASSERT_TRUE(p.WaitFrames(20));
        ASSERT_TRUE(w.Drag(400, 120, 402, 122, 2 * kRate));   // 2 s of full flow: about 100 m
        ASSERT_TRUE(p.Hover(kLeft + 400, kTop + 130, 4));
        c = w.Picture("c_painted");
        EXPECT_TRUE(Shows(c, "N45E006.hgt")) << Texts(c);
        EXPECT_FALSE(Shows(c, "Set the view height scale back to x1 to go on")) << Texts(c);
        EXPECT_NE(home.LogText().find("Elevation imported from 1 tile file(s)"), std::string::npos);

        // D: Start, the progress, the success text, and the program's restart.
        ASSERT_TRUE(w.Click(756, 556));
        ASSERT_TRUE(p.WaitFrames(4 * kRate + 10));
        EXPECT_TRUE(Shows(w.Picture("d_ready"), "Press Start to generate the scenario"));
        ASSERT_TRUE(w.Click(695, 560));
        ASSERT_TRUE(p.WaitFrames(8));
        w.Picture("d_running");
        EXPECT_EQ(p.WaitExit(240), 0) << p.Stderr();
    }
    const std::string firstLog = CE2eHome::ReadAll(home.Output() + "/log/Log.txt") +
                                 CE2eHome::ReadAll(home.Output() + "/log/Log_previous.txt");
    EXPECT_NE(firstLog.find("Moving Files"), std::string::npos);
    for (const char* file : {"Farm1.ive", "Farm1_SCN.txt", "Farm1_FCL.txt", "Farm1_NAV.txt", "Farm1_SCN.tga", "Farm1_ELV.tga"})
        EXPECT_TRUE(PLAT_Exists((home.Output() + "/" + file).c_str())) << file;

    pid_t restarted = 0;
    for (int i = 0; i < 1500 && !restarted; ++i)
    {
        restarted = FindProgramChild(first);
        if (!restarted)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_NE(restarted, 0) << "no restarted program";
    {
        CE2eProgram back(restarted, home);
        ASSERT_TRUE(back.WaitForWindow());
        // The fly screen in the new site with the trainer at start marker 1 (-0.25, -0.25 of
        // the photo's 1500 m: 375 m west and north of its centre).
        std::vector<TModelLine> at;
        for (int i = 0; i < 600 && at.empty(); ++i)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            at = ModelLines(home.LogText());
        }
        ASSERT_FALSE(at.empty()) << home.LogText();
        EXPECT_NE(home.LogText().find("Farm1_SCN.txt"), std::string::npos);
        EXPECT_NEAR(at.back().x, -375.0f, 20.0f);
        EXPECT_NEAR(at.back().y, 375.0f, 20.0f);
        EXPECT_LT(at.back().height, 1.0f);
        ASSERT_TRUE(back.Xdo({"key", "--window", "%1", "alt+F4"}));
        EXPECT_EQ(back.WaitExit(), 0);
    }

    // Opened again from the fly screen's top menu with the same photo: the name and the
    // coordinates come back.
    {
        CWizardRun w(home, home.Root() + "/again", env, {});
        CE2eProgram& p = w.Program();
        ASSERT_TRUE(p.WaitForWindow()) << p.Stderr();
        ASSERT_TRUE(p.WaitFrames(2 * kRate));
        ASSERT_TRUE(p.Click(65, 12));
        ASSERT_TRUE(p.WaitFrames(5));
        const std::vector<TDrawn> menu = w.Picture("again_menu");
        const TDrawn* entry = FindDrawn(menu, "Scenario generator");
        ASSERT_NE(entry, nullptr) << Texts(menu);
        ASSERT_TRUE(p.Click(entry->x + entry->w / 2, entry->y + entry->h / 2));
        ASSERT_TRUE(p.WaitFrames(kRate));
        EXPECT_TRUE(Shows(w.Picture("again_title"), "Step 1: the photo"));
        ASSERT_TRUE(p.WaitFrames(4 * kRate));
        ASSERT_TRUE(w.Click(110, 220));
        ASSERT_TRUE(p.WaitFrames(20));
        std::vector<TDrawn> a = w.Picture("again_a");
        EXPECT_FALSE(Shows(a, "Type a name for the new scenario")) << Texts(a);
        EXPECT_TRUE(Shows(a, "Farm1")) << Texts(a);
        ASSERT_TRUE(w.Click(756, 556));
        ASSERT_TRUE(p.WaitFrames(4 * kRate + 10));
        std::vector<TDrawn> b1 = w.Picture("again_b1");
        EXPECT_TRUE(Shows(b1, "N 45 30 08,10")) << Texts(b1);
        EXPECT_TRUE(Shows(b1, "E 6 30 17,33")) << Texts(b1);
        ASSERT_TRUE(p.SendKey("Escape"));
        ASSERT_TRUE(p.WaitFrames(10));
        ASSERT_TRUE(p.SendKey("alt+F4"));
        EXPECT_EQ(p.WaitExit(), 0);
    }
}
