// The scenario editor and the installations view end to end at 1280 x 720, reached through the
// top menu's keys as a person would: a new helicopter pad at the model, OK saves the Island as the
// user's "Island-edit", and that copy, loaded from the scenario browser, shows the pad; exported,
// renamed and imported as "Lagoon" it is flown with the pad on its own ground; the
// installations view holds the camera on the first turbine, "2 Dw" stops its rotor with blade 2
// down, OK writes Config_SCN_INS.txt, a restart keeps it and cancel writes nothing. The program's
// data folder is unchanged, name for name and byte for byte. Pictures: e2e_fly_editor_*.png,
// e2e_fly_lagoon_*.png and e2e_fly_installations_*.png.
#include "../common/Missing.h"
#include "../common/PrivateX.h"
#include "FlyRun.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>

namespace
{
namespace fs = std::filesystem;

// Every file of the data folder by name with its bytes' hash.
std::map<std::string, size_t> DataHashes()
{
    std::map<std::string, size_t> out;
    for (const auto& e : fs::directory_iterator(KORVANE_DATA_DIR))
        if (e.is_regular_file())
            out[e.path().filename().string()] = std::hash<std::string>()(CE2eHome::ReadAll(e.path().string()));
    return out;
}

// The last "<what> at (x, y)" of the log.
bool LastPlace(const std::string& log, const std::string& what, int* x, int* y)
{
    const std::regex at(what + " at \\((-?[0-9]+), (-?[0-9]+)\\)");
    bool found = false;
    for (std::sregex_iterator it(log.begin(), log.end(), at), end; it != end; ++it)
    {
        *x = std::stoi((*it)[1]);
        *y = std::stoi((*it)[2]);
        found = true;
    }
    return found;
}

// An entry of the top menu reached with the keys: Escape twice opens the bar on its first
// group, Right steps to the group (and opens its list), Down to the entry, Return chooses it.
void MenuEntry(CFlyRun& fly, int group, int entry, const char* picture)
{
    fly.Xdo({"key", "Escape"});
    fly.Fly(0.2);
    fly.Xdo({"key", "Escape"});
    fly.Fly(0.2);
    for (int i = 0; i < group; i++)
    {
        fly.Xdo({"key", "Right"});
        fly.Fly(0.1);
    }
    if (group == 0)
    {
        fly.Xdo({"key", "Down"});
        fly.Fly(0.1);
    }
    for (int i = 0; i < entry; i++)
    {
        fly.Xdo({"key", "Down"});
        fly.Fly(0.1);
    }
    fly.Picture(picture);
    fly.Xdo({"key", "Return"});
    fly.Fly(0.5);
}

int Count(const std::string& text, const std::string& needle)
{
    int n = 0;
    for (size_t p = text.find(needle); p != std::string::npos; p = text.find(needle, p + 1))
        n++;
    return n;
}

// The first slot of the Island's file that holds a feature of the class.
int FirstOfClass(const std::string& cls)
{
    const std::string text = CE2eHome::ReadAll(std::string(KORVANE_DATA_DIR) + "SCN_Island.txt");
    int slot = 0;
    for (size_t p = text.find(".FEATURE_INST"); p != std::string::npos; p = text.find(".FEATURE_INST", p + 1), slot++)
        if (text.compare(text.find(".FEATURE_CLASS", p) + 15, cls.size() + 1, cls + "\r") == 0 ||
            text.compare(text.find(".FEATURE_CLASS", p) + 15, cls.size() + 1, cls + "\n") == 0)
            return slot;
    return -1;
}

// The pixels of a picture's band of rows (from the top) in the pads' golden yellow.
int GoldenPixels(const osg::Image& shot, int y0, int y1)
{
    int n = 0;
    for (int y = y0; y < y1; y++)
        for (int x = 0; x < shot.s(); x++)
        {
            const osg::Vec4 c = shot.getColor(x, shot.t() - 1 - y);
            n += (c.r() > 0.75f && c.g() > 0.55f && c.g() < 0.85f && c.b() < 0.25f) ? 1 : 0;
        }
    return n;
}
}  // namespace

namespace
{
// The steps of a person who adds a helicopter pad at the model to the Island: developer mode
// typed in flight, App > Edit scenario, the Features page, the pad's slot typed into "ID", "New
// Feat at Model Pos", OK. The editor's pictures are kept with the given prefix.
void AddPadAndSave(CFlyRun& fly, CE2eHome& home, const std::string& prefix)
{
    // A helicopter pad: flat, so the model stands on the new one when the copy is loaded.
    const int pad = FirstOfClass("Island_HeliPad");
    ASSERT_GE(pad, 0);
    fly.Xdo({"type", "--delay", "40", "winkaplotzumehv"});
    fly.Fly(0.5);
    MenuEntry(fly, 0, 9, (prefix + "_menu").c_str());
    fly.Fly(0.5);
    int vx = 0, vy = 0;
    ASSERT_TRUE(LastPlace(home.LogText(), "Scenario editor", &vx, &vy)) << "the editor opens";
    fly.Picture(prefix + "_open");

    CE2eProgram& run = fly.Program();
    const int cx = vx, cy = vy + 26;   // the client area under the caption
    ASSERT_TRUE(run.Click(cx + 296, cy + 24));
    fly.Fly(0.3);
    ASSERT_TRUE(run.Click(cx + 415, cy + 61));
    fly.Fly(0.2);
    fly.Xdo({"key", "End", "BackSpace", "BackSpace", "BackSpace", "BackSpace"});
    fly.Xdo({"type", std::to_string(pad)});
    fly.Xdo({"key", "Return"});
    fly.Fly(0.5);
    ASSERT_TRUE(run.Click(cx + 110, cy + 91));
    fly.Fly(0.5);
    fly.Picture(prefix + "_new_feature");
    const std::string log = home.LogText();
    EXPECT_NE(log.find("New feature"), std::string::npos) << "the button made a feature";
    EXPECT_NE(log.find("<Island_HeliPad>"), std::string::npos) << "a pad";

    // OK: the user's copy.
    const std::regex size("Scenario editor at \\(-?[0-9]+, -?[0-9]+\\), ([0-9]+) x ([0-9]+)");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(log, m, size));
    ASSERT_TRUE(run.Click(vx + std::stoi(m[1]) - 26, vy + std::stoi(m[2]) - 26));
    fly.Fly(1.0);
}
}  // namespace

TEST(ScenarioEditorE2e, ANewPadAtTheModelIsSavedAsIslandEditAndShownWhenThatIsLoaded)
{
    CPrivateX x;
    if (!x.Start(1280, 720))
        KORVANE_MISSING() << "no Xvfb of 1280 x 720";
    const auto dataBefore = DataHashes();
    CE2eHome home;
    CFlyRun fly(home, home.Root() + "/sced", 30);
    ASSERT_TRUE(fly.Start());
    fly.Fly(1.0);
    osg::ref_ptr<osg::Image> island = fly.Picture("editor_island");
    AddPadAndSave(fly, home, "editor");
    if (HasFatalFailure())
        return;

    // The copy, loaded from the browser, where it is the current site.
    const std::string copy = home.Output() + "/SCN_Island-edit.txt";
    ASSERT_TRUE(fs::exists(copy)) << "OK saves the Island as the user's Island-edit";
    EXPECT_TRUE(fs::exists(home.Output() + "/Island-edit_NAV.txt"));
    const std::string shipped = CE2eHome::ReadAll(std::string(KORVANE_DATA_DIR) + "SCN_Island.txt");
    EXPECT_EQ(Count(CE2eHome::ReadAll(copy), ".FEATURE_INST"), Count(shipped, ".FEATURE_INST") + 1);
    fly.Xdo({"key", "ctrl+a"});
    fly.Fly(1.0);
    osg::ref_ptr<osg::Image> browser = fly.Picture("editor_browser");
    fly.Xdo({"key", "Return"});
    fly.Fly(3.0);
    EXPECT_NE(home.LogText().find("Name Island-edit"), std::string::npos) << "the browser loads the copy";
    // The model at the first start row again (the pad under it tipped it over in the editor,
    // and the reset after a crash moves on to the next row).
    fly.Xdo({"key", "1"});
    fly.Fly(1.0);
    osg::ref_ptr<osg::Image> edited = fly.Picture("editor_island_edit");
    ASSERT_EQ(fly.Exit(), 0) << fly.Program().Stderr();

    ASSERT_TRUE(island.valid() && browser.valid() && edited.valid());
    // The pad lies around the model's start, in the middle of the pilot's view, its golden
    // border where the Island's picture has runway and grass (some 600 pixels of it, the
    // model standing 55 m from the pilot).
    EXPECT_LT(GoldenPixels(*island, 280, 480), 100);
    EXPECT_GT(GoldenPixels(*edited, 280, 480), 300) << "the pad is shown";
    EXPECT_EQ(DataHashes(), dataBefore) << "the data folder is unchanged";
}

// The edited Island goes to another pilot whole: exported from the scenario browser into a
// folder chosen in the folder dialog, the archive renamed "Lagoon.scn", the edited site's own
// files removed, the archive imported through the file dialog, and Lagoon loaded and flown
// shows the new pad on its own ground. The dialogs are a zenity of the test's own, first on
// PATH, that answers with the folder or the archive. Pictures: e2e_fly_lagoon_*.png.
TEST(ScenarioEditorE2e, AnEditedSiteIsExportedImportedUnderANewNameAndFlown)
{
    CPrivateX x;
    if (!x.Start(1280, 720))
        KORVANE_MISSING() << "no Xvfb of 1280 x 720";
    const auto dataBefore = DataHashes();
    CE2eHome home;
    const std::string archives = home.Root() + "/archives", bin = home.Root() + "/bin";
    fs::create_directories(archives);
    fs::create_directories(bin);
    {
        std::ofstream zenity(bin + "/zenity");
        zenity << "#!/bin/sh\ncase \"$*\" in\n*--directory*) echo '" << archives << "' ;;\n*) echo '" << archives
               << "/Lagoon.scn' ;;\nesac\n";
    }
    fs::permissions(bin + "/zenity", fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    CFlyRun fly(home, home.Root() + "/lagoon", 30,
                {{"PATH", bin + ":" + (path ? path : "/usr/bin:/bin")}, {"KORVANE_DIALOGS", CE2eProgram::kUnset}});
    ASSERT_TRUE(fly.Start());
    fly.Fly(1.0);
    AddPadAndSave(fly, home, "lagoon_editor");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(fs::exists(home.Output() + "/SCN_Island-edit.txt"));

    // The browser on the edited site; its export button (48 x 48 at (64, 188) of the client
    // area, under the 26-pixel caption).
    fly.Xdo({"key", "ctrl+a"});
    fly.Fly(1.0);
    int vx = 0, vy = 0;
    ASSERT_TRUE(LastPlace(home.LogText(), "Scenario browser", &vx, &vy));
    fly.Picture("lagoon_browser");
    ASSERT_TRUE(fly.Program().Click(vx + 64 + 24, vy + 26 + 188 + 24));
    const std::string exported = archives + "/Island-edit.scn";
    for (int i = 0; i < 120 && !fs::exists(exported); i++)
        fly.Fly(0.5);
    fly.Fly(0.5);
    osg::ref_ptr<osg::Image> done = fly.Picture("lagoon_exported");
    ASSERT_TRUE(fs::exists(exported)) << home.LogText();

    // Another name, and nothing of Island-edit left to lean on.
    fs::copy_file(exported, archives + "/Lagoon.scn");
    for (const char* f : {"SCN_Island-edit.txt", "Island-edit_NAV.txt"})
        fs::remove(home.Output() + "/" + f);
    fly.Fly(4.5);   // the export's message gives way to the cards
    ASSERT_TRUE(fly.Program().Click(vx + 8 + 24, vy + 26 + 188 + 24));
    for (int i = 0; i < 120 && home.LogText().find("Imported scenario Lagoon") == std::string::npos; i++)
        fly.Fly(0.5);
    osg::ref_ptr<osg::Image> imported = fly.Picture("lagoon_imported");
    ASSERT_NE(home.LogText().find("Imported scenario Lagoon"), std::string::npos) << home.LogText();
    for (const char* f : {"Lagoon.ive", "Lagoon_SCN.tga", "SCN_Lagoon.txt", "Lagoon_FCL.txt", "Lagoon_NAV.txt"})
        EXPECT_TRUE(fs::exists(home.Output() + "/" + f)) << f;
    fly.Fly(4.5);
    fly.Picture("lagoon_cards");
    // OK (48 x 48 at (712, 188)): the imported site is the one selected.
    ASSERT_TRUE(fly.Program().Click(vx + 712 + 24, vy + 26 + 188 + 24));
    fly.Fly(3.0);
    const std::string log = home.LogText();
    EXPECT_NE(log.find("Name Lagoon"), std::string::npos) << "the browser loads the imported site";
    EXPECT_EQ(log.find("referenced in"), std::string::npos) << "every feature's class is found";
    fly.Xdo({"key", "1"});
    fly.Fly(1.0);
    osg::ref_ptr<osg::Image> flown = fly.Picture("lagoon_flown");
    ASSERT_EQ(fly.Exit(), 0) << fly.Program().Stderr();

    ASSERT_TRUE(done.valid() && imported.valid() && flown.valid());
    EXPECT_GT(GoldenPixels(*flown, 280, 480), 300) << "the pad is shown at Lagoon";
    EXPECT_EQ(DataHashes(), dataBefore) << "the data folder is unchanged";
}

namespace
{
// The installations view from Ambient's first entry; false when it did not log its place.
bool OpenInstallations(CFlyRun& fly, const CE2eHome& home, int* vx, int* vy)
{
    const int before = Count(home.LogText(), "Installations view at");
    MenuEntry(fly, 6, 0, "installations_menu");
    fly.Fly(1.0);
    const std::string log = home.LogText();
    return Count(log, "Installations view at") == before + 1 && LastPlace(log, "Installations view", vx, vy);
}

// The face of a stop button (its middle, away from the caption): lit while pressed.
osg::Vec4 Face(const osg::Image& shot, int x, int y) { return shot.getColor(x, shot.t() - 1 - y); }
}  // namespace

TEST(ScenarioEditorE2e, TheInstallationsViewStopsTheRotorsAndOkKeepsItOverARestart)
{
    CPrivateX x;
    if (!x.Start(1280, 720))
        KORVANE_MISSING() << "no Xvfb of 1280 x 720";
    const auto dataBefore = DataHashes();
    CE2eHome home;
    const std::string settings = home.Output() + "/Config_SCN_INS.txt";
    // Places in the view: the "1 Up" and "2 Dw" buttons, cancel and OK.
    const int up1[2] = {56, 116}, dw2[2] = {126, 154}, cancel[2] = {26, 419}, ok[2] = {484, 419};
    int vx = 0, vy = 0;
    {
        CFlyRun fly(home, home.Root() + "/ins", 30);
        ASSERT_TRUE(fly.Start());
        fly.Fly(0.5);
        ASSERT_TRUE(OpenInstallations(fly, home, &vx, &vy)) << "Ambient > installations";
        fly.Fly(1.0);
        osg::ref_ptr<osg::Image> open = fly.Picture("installations_open");
        ASSERT_TRUE(fly.Program().Click(vx + dw2[0], vy + dw2[1]));
        fly.Fly(2.0);
        osg::ref_ptr<osg::Image> stopped = fly.Picture("installations_2dw");
        ASSERT_TRUE(open.valid() && stopped.valid());
        // "2 Dw" is drawn pressed (its face lit) once clicked, not before.
        EXPECT_LT(Face(*open, vx + dw2[0], vy + dw2[1] - 10).r(), 0.9f);
        EXPECT_GT(Face(*stopped, vx + dw2[0], vy + dw2[1] - 10).r(), 0.95f);
        ASSERT_TRUE(fly.Program().Click(vx + ok[0], vy + ok[1]));
        fly.Fly(0.5);
        ASSERT_EQ(fly.Exit(), 0) << fly.Program().Stderr();
    }
    ASSERT_TRUE(fs::exists(settings)) << "OK writes the settings";
    const std::string kept = CE2eHome::ReadAll(settings);
    EXPECT_NE(kept.find("ROTOR_POSITION 60"), std::string::npos) << kept;
    {
        // After a restart the view shows the kept pose; "1 Up" and cancel change nothing.
        CFlyRun fly(home, home.Root() + "/ins2", 30);
        ASSERT_TRUE(fly.Start());
        fly.Fly(0.5);
        ASSERT_TRUE(OpenInstallations(fly, home, &vx, &vy));
        fly.Fly(1.0);
        osg::ref_ptr<osg::Image> again = fly.Picture("installations_restart");
        ASSERT_TRUE(again.valid());
        EXPECT_GT(Face(*again, vx + dw2[0], vy + dw2[1] - 10).r(), 0.95f) << "the restart keeps 60 degrees";
        ASSERT_TRUE(fly.Program().Click(vx + up1[0], vy + up1[1]));
        fly.Fly(0.5);
        ASSERT_TRUE(fly.Program().Click(vx + cancel[0], vy + cancel[1]));
        fly.Fly(0.5);
        ASSERT_EQ(fly.Exit(), 0) << fly.Program().Stderr();
    }
    EXPECT_EQ(CE2eHome::ReadAll(settings), kept) << "cancel writes nothing";
    EXPECT_EQ(DataHashes(), dataBefore) << "the data folder is unchanged";
}
