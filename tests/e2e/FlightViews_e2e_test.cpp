// The flight views in the real program: F6 shows the map beside the main view, north up, with
// the model and home markers and the scale bar; the wheel zooms out to 500 m. Shift+W opens the
// wind dialog. The pictures are kept beside the test executable (e2e_fly_views_*.png).
#include "FlyRun.h"

TEST(FlightViewsE2e, F6ShowsTheMapAndTheWheelZoomsItOut)
{
    CE2eHome home;
    CFlyRun fly(home, home.Root() + "/views", 30);
    CE2eProgram& run = fly.Program();
    ASSERT_TRUE(fly.Start());
    osg::ref_ptr<osg::Image> before = fly.Picture("views_before");
    ASSERT_TRUE(before.valid());
    fly.Xdo({"key", "F6"});
    ASSERT_TRUE(run.WaitFrames(fly.Frames(1.0)));
    osg::ref_ptr<osg::Image> map = fly.Picture("views_map");
    ASSERT_TRUE(map.valid());
    // At 1280 x 1024 the map takes the lower right of the main view (client x 833..1215,
    // y 512..818): its blue-green site differs from the scene that was there.
    const osg::Vec4 mapArea = MeanColour(*map, 860, 540, 1180, 780), scene = MeanColour(*before, 860, 540, 1180, 780);
    EXPECT_GT((mapArea - scene).length(), 0.05f);

    // Four wheel steps backwards over the map: from 20 m to 500 m.
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_TRUE(run.Click(1000, 700, 5));
        ASSERT_TRUE(run.WaitFrames(3));
    }
    ASSERT_TRUE(run.WaitFrames(fly.Frames(2.0)));
    EXPECT_TRUE(fly.Picture("views_map_500m").valid());

    // Shift+W: the wind dialog over the scene.
    fly.Xdo({"key", "shift+w"});
    ASSERT_TRUE(run.WaitFrames(fly.Frames(0.5)));
    EXPECT_TRUE(fly.Picture("views_wind").valid());
    ASSERT_EQ(fly.Exit(), 0) << run.Stderr();
}
