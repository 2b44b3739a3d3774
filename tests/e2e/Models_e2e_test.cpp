// Models in the real program: Ctrl+O opens the model browser over the runway with the shipped
// models' tiles, the helicopter filter leaves one, "p" and Return load the park flyer, and the
// park flyer is then the model on the runway. Pictures: e2e_fly_models_*.png.
#include "FlyRun.h"

TEST(ModelsE2e, CtrlOOpensTheBrowserAndTheChosenModelFlies)
{
    CE2eHome home;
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
    ASSERT_TRUE(run.WaitFrames(fly.Frames(3.0)));
    osg::ref_ptr<osg::Image> flying = fly.Picture("models_park_flyer");
    ASSERT_EQ(fly.Exit(), 0) << fly.Program().Stderr();
    ASSERT_TRUE(helis.valid() && picked.valid() && flying.valid());

    const std::string log = home.LogText();
    EXPECT_NE(log.find("Browser shown: 6 of 6 models, kinds 0x7"), std::string::npos);
    EXPECT_NE(log.find("Loaded <ParkFlyer>"), std::string::npos);
    // The tiles row: six thumbnails, the last tile's place empty with the heli filter on.
    const int tilesY = client + 142;
    const float lastTile = MeanBrightness(*browser, left + 52 + 5 * 136, tilesY + 20, left + 52 + 5 * 136 + 128, tilesY + 100);
    const float lastTileHeli = MeanBrightness(*helis, left + 52 + 5 * 136, tilesY + 20, left + 52 + 5 * 136 + 128, tilesY + 100);
    EXPECT_GT(std::fabs(lastTile - lastTileHeli), 10.0f);
    // Loaded, the browser is gone and the park flyer stands on the runway.
    const std::vector<TModelLine> lines = ModelLines(log);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().model, "ParkFlyer");
    EXPECT_LT(std::fabs(MeanBrightness(*flying, left, client, left + 912, client + 519) -
                        MeanBrightness(*runway, left, client, left + 912, client + 519)),
              25.0f);
}
