// Models in the real program: Ctrl+O opens the model browser over the runway with the shipped
// models' tiles, the helicopter filter leaves one, "p" and Return load the park flyer, and the
// park flyer is then the model on the runway; Shift+U moves its centre of gravity 7 % forward,
// Ctrl+S refuses its stock name and saves it as "MyPark", and the browser loads MyPark from the
// output folder. The data folder is not touched. Pictures: e2e_fly_models_*.png.
#include "FlyRun.h"

#include <filesystem>
#include <map>

namespace
{
// Every file of the data folder with its size and time of last change.
std::map<std::string, std::pair<uintmax_t, long long>> DataFolderState()
{
    std::map<std::string, std::pair<uintmax_t, long long>> out;
    for (const auto& e : std::filesystem::directory_iterator(KORVANE_DATA_DIR))
        if (e.is_regular_file())
            out[e.path().filename().string()] = {e.file_size(), (long long)e.last_write_time().time_since_epoch().count()};
    return out;
}
}  // namespace

TEST(ModelsE2e, CtrlOOpensTheBrowserAndTheChosenModelFlies)
{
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

    // The look: the canopy's other choice shows at once; Escape keeps the preview unsaved.
    ASSERT_TRUE(run.SendKey("ctrl+u"));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(0.5)));
    ASSERT_TRUE(run.SendKey("Down"));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(0.3)));
    osg::ref_ptr<osg::Image> look = fly.Picture("models_graphic_options");
    ASSERT_TRUE(run.SendKey("Escape"));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(0.3)));

    // The model editor: the part tree and the selected part's page beside the flight view.
    ASSERT_TRUE(run.SendKey("F12"));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(1.0)));
    osg::ref_ptr<osg::Image> editor = fly.Picture("models_editor");
    ASSERT_TRUE(run.SendKey("F12"));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(0.5)));

    // Saving: the stock name is refused, "MyPark" is written to the output folder.
    ASSERT_TRUE(run.SendKey("ctrl+s"));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(0.5)));
    ASSERT_TRUE(run.SendKey("End"));
    ASSERT_TRUE(run.SendKey("Return"));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(0.3)));
    osg::ref_ptr<osg::Image> refused = fly.Picture("models_save_refused");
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
    ASSERT_EQ(fly.Exit(), 0) << fly.Program().Stderr();
    ASSERT_TRUE(helis.valid() && picked.valid() && flying.valid() && tuned.valid() && look.valid() && editor.valid() && refused.valid() &&
                naming.valid() && mine.valid());

    const std::string saved = CE2eHome::ReadAll(home.Output() + "/MyPark.MDL");
    EXPECT_NE(saved.find(".BIAS_CG 1.07"), std::string::npos);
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
    EXPECT_EQ(CE2eHome::ReadAll(home.Output() + "/GrOpt_ParkFlyer.txt"), "");
    EXPECT_NE(log.find("Save model <MyPark>: saved"), std::string::npos);
    EXPECT_NE(log.find("Loaded <MyPark>"), std::string::npos);
    const std::vector<TModelLine> lines = ModelLines(log);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().model, "MyPark");
    EXPECT_LT(std::fabs(MeanBrightness(*flying, left, client, left + 912, client + 519) -
                        MeanBrightness(*runway, left, client, left + 912, client + 519)),
              25.0f);
}
