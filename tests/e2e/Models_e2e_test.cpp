// Models in the real program at 1280 x 720: Ctrl+O opens the model browser over the runway with
// the shipped models' tiles, the helicopter filter leaves one, "p" and Return load the park flyer,
// and the park flyer is then the model on the runway; Shift+U moves its centre of gravity 7 %
// forward; Ctrl+U changes the canopy and a colour, Cancel puts them back and OK writes them;
// Ctrl+S refuses its stock name in capitals and saves it as "MyPark", and the browser loads MyPark
// from the output folder. In between, F12's editor: the wing is chosen in the tree and dragged
// with Ctrl in the 3-D view onto whole centimetres, and a new mass is added from the editor's menu
// (the model is saved and built again under its name, the menu closes). MyPark then flies from the
// keys, and its file holds the moved wing, the new mass and the tuning. The data folder's files
// keep their contents. Pictures: e2e_fly_models_*.png.
#include "../common/Missing.h"
#include "../common/PrivateX.h"
#include "FlyRun.h"

#include <filesystem>
#include <algorithm>
#include <cstdio>
#include <map>
#include <regex>

namespace
{
// Every file of the data folder with a hash of its contents.
std::map<std::string, size_t> DataFolderState()
{
    std::map<std::string, size_t> out;
    for (const auto& e : std::filesystem::directory_iterator(KORVANE_DATA_DIR))
        if (e.is_regular_file())
            out[e.path().filename().string()] = std::hash<std::string>{}(CE2eHome::ReadAll(e.path().string()));
    return out;
}
// The texts drawn on the row of a label in the model-look window, left to right after it
// (in the window's own viewport: a board line of the flight view behind may share the row).
std::vector<std::string> RowAfter(const std::vector<TDrawn>& drawn, const TDrawn& label)
{
    std::vector<const TDrawn*> row;
    for (const TDrawn& d : drawn)
        if (!d.area && d.x > label.x + label.w && std::abs((d.y + d.h / 2) - (label.y + label.h / 2)) < 8 &&
            d.vx == label.vx && d.vy == label.vy && d.vw == label.vw && d.vh == label.vh)
            row.push_back(&d);
    std::sort(row.begin(), row.end(), [](const TDrawn* a, const TDrawn* b) { return a->x < b->x; });
    std::vector<std::string> out;
    for (const TDrawn* d : row)
        out.push_back(d->text);
    return out;
}
// Where the 3-D editor's view lies in the window, from its log line.
struct TEditorView
{
    int x = 0, y = 0, w = 0, h = 0;
};
bool EditorViewFromLog(const std::string& log, TEditorView* out)
{
    const std::regex line("3-D editor at \\((-?[0-9]+), (-?[0-9]+)\\) ([0-9]+) x ([0-9]+)");
    bool found = false;
    for (std::sregex_iterator it(log.begin(), log.end(), line), end; it != end; ++it)
    {
        *out = TEditorView{std::stoi((*it)[1]), std::stoi((*it)[2]), std::stoi((*it)[3]), std::stoi((*it)[4])};
        found = out->w > 0;
    }
    return found;
}
}  // namespace

TEST(ModelsE2e, CtrlOOpensTheBrowserAndTheChosenModelFlies)
{
    CPrivateX x;
    if (!x.Start(1280, 720))
        KORVANE_MISSING() << "no Xvfb of 1280 x 720";
    const auto dataBefore = DataFolderState();
    CE2eHome home;
    home.DebugLog();   // the model's position line is a debug line
    CFlyRun fly(home, home.Root() + "/models", 30);
    CE2eProgram& run = fly.Program();
    ASSERT_TRUE(fly.Start());
    osg::ref_ptr<osg::Image> runway = fly.Picture("models_runway");
    ASSERT_TRUE(runway.valid());
    const int w = runway->s(), h = runway->t();

    ASSERT_TRUE(run.SendKey("ctrl+o"));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(1.0)));
    osg::ref_ptr<osg::Image> browser = fly.Picture("models_browser");
    ASSERT_TRUE(browser.valid());
    // The browser is centred: 912 wide, 519 below its 26-pixel caption.
    const int left = (w - 912) / 2, client = (h - 545) / 2 + 26;

    // The helicopter filter (the second box) leaves one tile.
    ASSERT_TRUE(run.Click(left + 52 + 72 + 16, client + 40 + 16));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(0.5)));
    osg::ref_ptr<osg::Image> helis = fly.Picture("models_browser_helis");
    // The fixed-wing filter, then "p" and Return load the park flyer.
    ASSERT_TRUE(run.Click(left + 52 + 16, client + 40 + 16));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(0.5)));
    ASSERT_TRUE(run.SendKey("p"));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(0.3)));
    osg::ref_ptr<osg::Image> picked = fly.Picture("models_browser_park");
    // The park flyer's feature icons (its span, battery and mass with their values): no text
    // of the browser lies on an icon (the fly screen's boards lie under the browser).
    {
        const std::vector<TDrawn> drawn = fly.Drawn();
        int icons = 0;
        for (const TDrawn& icon : drawn)
        {
            if (!icon.area || icon.text != "feature icon")
                continue;
            ++icons;
            for (const TDrawn& d : drawn)
                if (!d.area && d.vx == icon.vx && d.vy == icon.vy && d.x < icon.x + icon.w && icon.x < d.x + d.w && d.y < icon.y + icon.h &&
                    icon.y < d.y + d.h)
                    ADD_FAILURE() << "\"" << d.text << "\" on the icon at " << icon.x << ", " << icon.y;
        }
        EXPECT_GE(icons, 5);
        EXPECT_TRUE(FindDrawn(drawn, "11.1V 1.3Ah")) << "the battery's voltage and capacity on one line";
    }
    ASSERT_TRUE(run.SendKey("Return"));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(1.5)));
    osg::ref_ptr<osg::Image> flying = fly.Picture("models_park_flyer");

    // Tuning: the centre-of-gravity slider is the fourth; each Up is 1 %.
    ASSERT_TRUE(run.SendKey("shift+u"));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(0.5)));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(run.SendKey("Tab"));
    for (int i = 0; i < 7; ++i)
        ASSERT_TRUE(run.SendKey("Up"));
    ASSERT_TRUE(run.SendKey("Return"));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(0.5)));
    osg::ref_ptr<osg::Image> tuned = fly.Picture("models_tuning");
    ASSERT_TRUE(run.SendKey("shift+u"));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(0.5)));

    // The look: the canopy's other choice and a redder tip; Cancel puts back what was shown,
    // OK writes the choice for the model.
    ASSERT_TRUE(run.SendKey("ctrl+u"));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(0.5)));
    ASSERT_TRUE(fly.Picture("models_graphic_options_shown").valid());
    const std::vector<TDrawn> shownTexts = fly.Drawn();
    const TDrawn* canopyLabel = FindDrawn(shownTexts, "Canopy");
    const TDrawn* tipsLabel = FindDrawn(shownTexts, "Tips");
    ASSERT_TRUE(canopyLabel && tipsLabel);
    const TDrawn canopyAt = *canopyLabel, tipsAt = *tipsLabel;
    const std::vector<std::string> canopyShown = RowAfter(shownTexts, canopyAt), tipsShown = RowAfter(shownTexts, tipsAt);
    ASSERT_EQ(canopyShown.size(), 1u);
    ASSERT_EQ(tipsShown.size(), 3u);
    // The window's page starts 10 pixels left of the label and 12 above it; Cancel and OK
    // (48 x 34) stand 112 and 58 pixels left of its right edge (502), 68 down.
    const int pageX = canopyAt.x - 10, pageY = canopyAt.y - 12;
    const auto changeLook = [&](const char* shot) {
        EXPECT_TRUE(run.SendKey("Down"));   // the canopy's list has the keys
        EXPECT_TRUE(run.SendKey("Tab"));
        EXPECT_TRUE(run.SendKey("Up"));     // the tips' red
        EXPECT_TRUE(run.WaitFrames(fly.Frames(0.3)));
        EXPECT_TRUE(fly.Picture(shot).valid());
        return fly.Drawn();
    };
    const std::vector<TDrawn> changedTexts = changeLook("models_graphic_options");
    const std::vector<std::string> canopyChanged = RowAfter(changedTexts, canopyAt), tipsChanged = RowAfter(changedTexts, tipsAt);
    EXPECT_NE(canopyChanged, canopyShown);
    EXPECT_NE(tipsChanged, tipsShown);
    ASSERT_TRUE(run.Click(pageX + 502 - 112 + 24, pageY + 68 + 17));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(0.3)));
    ASSERT_TRUE(run.SendKey("ctrl+u"));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(0.5)));
    ASSERT_TRUE(fly.Picture("models_graphic_options_cancelled").valid());
    const std::vector<TDrawn> cancelledTexts = fly.Drawn();
    EXPECT_EQ(RowAfter(cancelledTexts, canopyAt), canopyShown) << "Cancel puts the canopy back";
    EXPECT_EQ(RowAfter(cancelledTexts, tipsAt), tipsShown) << "Cancel puts the colour back";
    EXPECT_FALSE(PLAT_IsFile((home.Output() + "/GrOpt_ParkFlyer.txt").c_str()));
    changeLook("models_graphic_options_again");
    ASSERT_TRUE(run.Click(pageX + 502 - 58 + 24, pageY + 68 + 17));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(0.3)));
    const std::string look = CE2eHome::ReadAll(home.Output() + "/GrOpt_ParkFlyer.txt");
    ASSERT_EQ(canopyChanged.size(), 1u);
    EXPECT_NE(look.find(canopyChanged[0]), std::string::npos) << look;

    // The model editor: the part tree and the selected part's page beside the flight view, the
    // 3-D view below it.
    ASSERT_TRUE(run.SendKey("F12"));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(1.0)));
    osg::ref_ptr<osg::Image> editor = fly.Picture("models_editor");
    // How to leave it is written clear of the 3-D view's read-outs, not over their first line
    // (the texts of its own view; the flight view's board lines past its bottom are not shown).
    const std::vector<TDrawn> editorTexts = fly.Drawn();
    const TDrawn* leave = FindDrawn(editorTexts, "Press F12 to leave the model editor");
    ASSERT_NE(leave, nullptr);
    for (const TDrawn& d : editorTexts)
    {
        const bool sameView = d.vx == leave->vx && d.vy == leave->vy && d.vw == leave->vw && d.vh == leave->vh;
        const bool over = d.x < leave->x + leave->w && leave->x < d.x + d.w && d.y < leave->y + leave->h &&
                          leave->y < d.y + d.h;
        EXPECT_FALSE(!d.area && &d != leave && sameView && over) << "\"" << d.text << "\" under the line on leaving";
    }
    TEditorView view;
    ASSERT_TRUE(EditorViewFromLog(home.LogText(), &view));
    // The tree's rows lie a fixed step apart below the menu bar, whose height follows its font.
    const auto bar = std::find_if(editorTexts.begin(), editorTexts.end(),
                                  [](const TDrawn& d) { return d.area && d.text == "menu bar"; });
    ASSERT_NE(bar, editorTexts.end());
    const int treeTop = bar->y + bar->h;
    // The wing in the tree: its page, and the grid in the 3-D view.
    ASSERT_TRUE(run.Click(131, treeTop + 380));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(0.5)));
    // The 3-D view: from the left side ("Left Left", Page Up: the body's y to the left, z up),
    // zoomed in by two wheel notches to 1.2 m / 1.1^2 across, where the grid steps by 1 cm.
    ASSERT_TRUE(run.Click(view.x + 20, view.y + 20));
    ASSERT_TRUE(run.WaitFrames(3));
    ASSERT_TRUE(run.SendKey("Prior"));
    ASSERT_TRUE(run.Click(view.x + view.w / 2, view.y + 20, 5));
    ASSERT_TRUE(run.Click(view.x + view.w / 2, view.y + 20, 5));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(2.0)));
    osg::ref_ptr<osg::Image> editor3d = fly.Picture("models_editor_3d");
    // The wing (POSITION 0 0.05 -0.03 in ParkFlyer.MDL) dragged with Ctrl 40 pixels right and
    // 30 up: y falls by 40 pixels' worth (-0.062 m), z rises by 30 (0.047 m), each then on the
    // nearest centimetre: (0, -0.01, 0.02).
    const float pixel = 1.2f / 1.21f / (float)view.w;
    const int wingX = view.x + view.w / 2 - (int)std::lround(0.05f / pixel);
    const int wingY = view.y + view.h / 2 + (int)std::lround(0.03f / pixel);
    const std::string wx = std::to_string(wingX), wy = std::to_string(wingY);
    ASSERT_TRUE(run.MoveTo(wingX, wingY) && run.WaitFrames(3));
    ASSERT_TRUE(run.Xdo({"keydown", "ctrl", "mousemove", "--window", "%1", wx, wy, "mousedown", "1"}));
    ASSERT_TRUE(run.WaitFrames(5));
    for (int step = 1; step <= 4; ++step)
    {
        ASSERT_TRUE(run.MoveTo(wingX + 10 * step, wingY - 8 * step + (step == 4 ? 2 : 0)));
        ASSERT_TRUE(run.WaitFrames(5));
    }
    osg::ref_ptr<osg::Image> dragged = fly.Picture("models_editor_dragged");
    ASSERT_TRUE(run.Xdo({"mousemove", "--window", "%1", std::to_string(wingX + 40), std::to_string(wingY - 30),
                         "mouseup", "1", "keyup", "ctrl"}));
    ASSERT_TRUE(run.WaitFrames(5));
    // The receiver in the tree: its position hold's two axes plotted below its summary, the
    // model's speed in yellow along each.
    ASSERT_TRUE(run.Click(130, treeTop + 128));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(2.0)));
    osg::ref_ptr<osg::Image> receiver = fly.Picture("models_editor_receiver");
    ASSERT_TRUE(receiver.valid() && dragged.valid());
    // Its read-out lines stay inside the 3-D view.
    const std::vector<TDrawn> receiverTexts = fly.Drawn();
    for (const TDrawn& d : receiverTexts)
    {
        if (!d.area && d.vx == leave->vx && d.vy == leave->vy && d.vw == leave->vw && d.vh == leave->vh)
        {
            EXPECT_LE(d.x + d.w, d.vx + d.vw) << "\"" << d.text << "\" runs off the view's right edge";
        }
    }
    std::smatch readouts;
    const std::string logNow = home.LogText();
    ASSERT_TRUE(std::regex_search(logNow, readouts, std::regex("Read-outs of <RECEIVER> from \\(20, ([0-9]+)\\)")));
    const int plotTop = view.y + std::stoi(readouts[1]);
    const auto yellow = [&](const osg::Image& image) {
        int n = 0;
        for (int y = plotTop; y < std::min(plotTop + 150, view.y + view.h - 80); ++y)
            for (int x = view.x + 20; x < view.x + view.w - 20; ++x)
            {
                const unsigned char* p = image.data(x, image.t() - 1 - y);
                n += p[0] > 200 && p[1] > 200 && p[2] < 80;
            }
        return n;
    };
    EXPECT_GT(yellow(*receiver) - yellow(*dragged), 40) << "both axes' lines";
    // A new mass from the editor's menu: the model is saved and built again under its name.
    ASSERT_TRUE(run.Click(259, 12));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(0.3)));
    osg::ref_ptr<osg::Image> menu = fly.Picture("models_editor_menu");
    ASSERT_TRUE(run.Click(246, 413));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(1.5)));
    osg::ref_ptr<osg::Image> newPart = fly.Picture("models_editor_new_mass");
    EXPECT_EQ(FindDrawn(fly.Drawn(), "Collision point"), nullptr) << "the chosen entry closed the editor's menu";
    EXPECT_FALSE(PLAT_IsFile((home.Output() + "/temp__.MDL").c_str()));
    EXPECT_TRUE(run.Xdo({"search", "--name", "Korvane RC.*ParkFlyer @"})) << "the title keeps the model's name";
    ASSERT_TRUE(run.SendKey("F12"));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(0.5)));

    // Saving: the stock name in capitals is refused, "MyPark" is written to the output folder.
    ASSERT_TRUE(run.SendKey("ctrl+s"));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(0.5)));
    ASSERT_TRUE(run.SendKey("End"));
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(run.SendKey("BackSpace"));
    ASSERT_TRUE(run.Xdo({"type", "--delay", "80", "PARKFLYER"}));
    ASSERT_TRUE(run.SendKey("Return"));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(0.3)));
    osg::ref_ptr<osg::Image> refused = fly.Picture("models_save_refused");
    // On two lines, so that it keeps left of the buttons.
    const std::vector<TDrawn> refusedTexts = fly.Drawn();
    const TDrawn* refusal = FindDrawn(refusedTexts, "Name not valid:");
    const TDrawn* why = FindDrawn(refusedTexts, "empty or a stock model's name");
    ASSERT_TRUE(refusal && why);
    EXPECT_GT(why->y, refusal->y);
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(run.SendKey("BackSpace"));
    ASSERT_TRUE(run.Xdo({"type", "--delay", "80", "MyPark"}));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(0.3)));
    osg::ref_ptr<osg::Image> naming = fly.Picture("models_save_name");
    ASSERT_TRUE(run.SendKey("Return"));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(1.0)));

    // The browser lists it in the user colour and loads it from there.
    ASSERT_TRUE(run.SendKey("ctrl+o"));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(1.0)));
    ASSERT_TRUE(run.SendKey("m"));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(0.3)));
    osg::ref_ptr<osg::Image> mine = fly.Picture("models_browser_mypark");
    ASSERT_TRUE(run.SendKey("Return"));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(1.5)));
    // MyPark flies from the keys: armed with 5, full throttle, a few pulls of up elevator.
    ASSERT_TRUE(run.SendKey("5"));
    ASSERT_TRUE(fly.Fly(1.0));
    fly.Hold("q", 2.5);
    ASSERT_TRUE(fly.Fly(2.0));
    for (int i = 0; i < 4; ++i)
    {
        fly.Hold("Up", 0.3);
        ASSERT_TRUE(fly.Fly(0.5));
    }
    ASSERT_TRUE(fly.Fly(2.0));
    osg::ref_ptr<osg::Image> flyingMine = fly.Picture("models_mypark_flying");
    ASSERT_EQ(fly.Exit(), 0) << fly.Program().Stderr();
    ASSERT_TRUE(editor3d.valid() && dragged.valid() && menu.valid() && newPart.valid() && flyingMine.valid());
    ASSERT_TRUE(helis.valid() && picked.valid() && flying.valid() && tuned.valid() && editor.valid() && refused.valid() &&
                naming.valid() && mine.valid());

    const std::string saved = CE2eHome::ReadAll(home.Output() + "/MyPark.MDL");
    EXPECT_NE(saved.find(".BIAS_CG 1.07"), std::string::npos);
    // The moved wing and the new mass are in the saved file.
    const size_t wing = saved.find(".WING3 Wing");
    ASSERT_NE(wing, std::string::npos);
    float wingPos[3] = {9, 9, 9};
    const size_t pos = saved.find(".POSITION", wing);
    ASSERT_NE(pos, std::string::npos);
    ASSERT_EQ(std::sscanf(saved.c_str() + pos, ".POSITION %f %f %f", &wingPos[0], &wingPos[1], &wingPos[2]), 3);
    EXPECT_NEAR(wingPos[0], 0.0f, 1e-5f);
    EXPECT_NEAR(wingPos[1], -0.01f, 1e-5f);
    EXPECT_NEAR(wingPos[2], 0.02f, 1e-5f);
    EXPECT_NE(saved.find(".MASS MASS"), std::string::npos);
    EXPECT_EQ(CE2eHome::ReadAll(home.Output() + "/ParkFlyer.MDL"), "");
    EXPECT_TRUE(DataFolderState() == dataBefore) << "the data folder changed";

    const std::string log = home.LogText();
    EXPECT_NE(log.find("Browser shown: 6 of 6 models, kinds 0x7"), std::string::npos);
    EXPECT_NE(log.find("Loaded <ParkFlyer>"), std::string::npos);
    // The tiles row: six thumbnails, the last tile's place empty with the heli filter on.
    const int tilesY = client + 142;
    const float lastTile = MeanBrightness(*browser, left + 52 + 5 * 136, tilesY + 20, left + 52 + 5 * 136 + 128, tilesY + 100);
    const float lastTileHeli = MeanBrightness(*helis, left + 52 + 5 * 136, tilesY + 20, left + 52 + 5 * 136 + 128, tilesY + 100);
    EXPECT_GT(std::fabs(lastTile - lastTileHeli), 10.0f);
    // Loaded, the browser is gone and the park flyer stands on the runway.
    EXPECT_NE(log.find("Page built for <ParkFlyer>"), std::string::npos);
    EXPECT_NE(log.find("Save model <MyPark>: saved"), std::string::npos);
    EXPECT_EQ(log.find("Save model <PARKFLYER>"), std::string::npos);
    EXPECT_NE(log.find("Loaded <MyPark>"), std::string::npos);
    const std::vector<TModelLine> lines = ModelLines(log);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().model, "MyPark");
    // Airborne: the flight's highest line is metres above the ground, well away from the start.
    float highest = 0.0f;
    for (const TModelLine& l : lines)
        if (l.model == "MyPark")
            highest = std::max(highest, l.height);
    EXPECT_GT(highest, 3.0f);
    EXPECT_NE(log.find("Selected <Wing>"), std::string::npos);
    EXPECT_NE(log.find("Part <Wing> moved to (0, -0.01, 0.02)"), std::string::npos);
    EXPECT_NE(log.find("New part created: MASS"), std::string::npos);
    EXPECT_LT(std::fabs(MeanBrightness(*flying, left, client, left + 912, client + 519) -
                        MeanBrightness(*runway, left, client, left + 912, client + 519)),
              25.0f);
}
