// The fly screen's loading screen, message board and warning lamps in the real program under
// the test runner's X server, driven by xdotool as a person would. The pictures are kept beside
// the test executable (e2e_boards_loading.png, e2e_fly_boards_*.png) for a person to look at.
#include "FlyRun.h"

namespace
{
osg::Vec4 Pixel(const osg::Image& image, int x, int yFromTop) { return image.getColor(x, image.t() - 1 - yFromTop); }

// The program started with a request for a picture of its first frame: the loading screen,
// which swaps its own buffers, answers it while the site loads.
class CBoardsRun : public CFlyRun
{
public:
    CBoardsRun(CE2eHome& home, const std::string& shotBase, bool loadingShot)
        : CFlyRun(home, (loadingShot && (std::ofstream(shotBase + ".take") << "take", true), shotBase), 30),
          m_shotBase(shotBase)
    {
    }
    // The picture the loading screen took of itself (null when none was written).
    osg::ref_ptr<osg::Image> LoadingPicture()
    {
        const std::string shot = m_shotBase + ".shot.png";
        if (!PLAT_IsFile(shot.c_str()))
            return nullptr;
        PLAT_CopyFile(shot.c_str(), (PLAT_ExeDir() + "/e2e_boards_loading.png").c_str());
        return osgDB::readImageFile(shot);
    }

private:
    std::string m_shotBase;
};

// Rows (from the top) in [y0, y1) where at least `minPixels` pixels of the centre half differ
// from the reference picture by more than 0.25 in a channel.
std::vector<int> ChangedRows(const osg::Image& a, const osg::Image& ref, int y0, int y1, int minPixels = 12)
{
    std::vector<int> rows;
    for (int y = y0; y < y1 && y < a.t(); ++y)
    {
        int n = 0;
        for (int x = a.s() / 4; x < 3 * a.s() / 4; ++x)
        {
            const osg::Vec4 d = Pixel(a, x, y) - Pixel(ref, x, y);
            n += (std::fabs(d.r()) > 0.25f || std::fabs(d.g()) > 0.25f || std::fabs(d.b()) > 0.25f) ? 1 : 0;
        }
        if (n >= minPixels)
            rows.push_back(y);
    }
    return rows;
}

// Bands of neighbouring rows (gaps under 6 rows join): their first rows.
std::vector<int> Bands(const std::vector<int>& rows)
{
    std::vector<int> starts;
    for (size_t i = 0; i < rows.size(); ++i)
        if (i == 0 || rows[i] - rows[i - 1] > 6)
            starts.push_back(rows[i]);
    return starts;
}

// Pixels in the rectangle whose colour is mostly `channel` (0 red, 1 green, 2 blue).
int Tinted(const osg::Image& image, int x0, int y0, int w, int h, int channel)
{
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
        {
            const osg::Vec4 c = Pixel(image, x, y);
            const float main = c[channel], other = std::max(c[(channel + 1) % 3], c[(channel + 2) % 3]);
            n += (main > 0.6f && other < 0.35f) ? 1 : 0;
        }
    return n;
}

TEST(BoardsE2e, TheLoadingScreenShowsWhileTheIslandLoads)
{
    CE2eHome home;
    WriteConfig(home, {{"SELECTED_SCENARIO", "\"Island\""}});
    CBoardsRun run(home, home.Root() + "/loading", true);
    ASSERT_TRUE(run.Start()) << run.Program().Stderr();
    osg::ref_ptr<osg::Image> loading = run.LoadingPicture();
    ASSERT_EQ(run.Exit(), 0) << run.Program().Stderr();
    ASSERT_TRUE(loading.valid()) << "the loading screen took no picture of itself";
    // Clouds over the whole window: bright, bluish-white pixels nearly everywhere.
    int bright = 0, total = 0;
    for (int y = 0; y < loading->t(); y += 8)
        for (int x = 0; x < loading->s(); x += 8, ++total)
        {
            const osg::Vec4 c = loading->getColor(x, y);
            bright += (c.r() + c.g() + c.b()) / 3.0f > 0.5f ? 1 : 0;
        }
    EXPECT_GT(bright, total * 6 / 10);
    // One red progress dot in the row of three under the logo.
    int red = 0;
    for (int y = loading->t() / 4; y < loading->t() * 3 / 4; ++y)
        for (int x = loading->s() / 2 - 40; x < loading->s() / 2 + 40; ++x)
        {
            const osg::Vec4 c = Pixel(*loading, x, y);
            red += (c.r() > 0.8f && c.g() < 0.2f && c.b() < 0.2f) ? 1 : 0;
        }
    EXPECT_GE(red, 60) << "no red progress dot";
    EXPECT_LE(red, 130) << "more than one red dot";
    EXPECT_NE(home.LogText().find("Island"), std::string::npos);
}

TEST(BoardsE2e, MessagesAppearSlideUpWhenTheLineAboveGoesAndExpire)
{
    CE2eHome home;
    // The glider has neither retracts nor brakes (and no engine with arming messages).
    WriteConfig(home, {{"SELECTED_MODEL", "\"Glider\""}, {"SELECTED_CONTROLLER", "\"Keys\""}});
    CBoardsRun run(home, home.Root() + "/board", false);
    ASSERT_TRUE(run.Start()) << run.Program().Stderr();
    // The window naming the keys would leave with the first key and change the picture there.
    ASSERT_TRUE(CloseControlKeysWindow(run, "boards_keys_window"));
    // The eye's side step after the start glides back to the pilot in about 5 s; until then the
    // glider held in the thrower's hand, in the lower half of the view, moves in the picture. The
    // three lines naming the keys stay 20 s and then fade: the board is quiet after that.
    run.Fly(23.0);
    osg::ref_ptr<osg::Image> before = run.Picture("boards_before");
    // A key sent while the program stands lands in one of the two frames after the one counted
    // then, however long xdotool takes to start; the pictures are asked for at frames counted
    // from there, so they show the board at the same moments of its messages however busy the
    // machine.
    unsigned gearFrom = 0, brakesFrom = 0;
    // No retractable gear: a 2 s message, then half a second's fade.
    ASSERT_TRUE(run.Program().XdoBetweenFrames({"key", "g"}, &gearFrom));
    const unsigned gearBy = gearFrom + 2;
    run.Program().WaitForFrame(gearBy + run.Frames(1.0));
    ASSERT_TRUE(run.Program().XdoBetweenFrames({"key", "b"}, &brakesFrom));   // no brakes: a second line
    const unsigned brakesBy = brakesFrom + 2;
    // Both lines fully shown, the second popped in.
    const unsigned twoAt = brakesBy + run.Frames(0.5);
    ASSERT_LT(twoAt, gearFrom + run.Frames(2.0)) << "the keys came too late for the first line to show with the second";
    osg::ref_ptr<osg::Image> two = run.PictureAt("boards_two_messages", twoAt);
    const std::vector<TDrawn> twoDrawn = run.Drawn();
    // The first gone (2.5 s after it came) and the second a few frames into its slide up into
    // the free line, before its own fade.
    const unsigned slidAt = gearBy + run.Frames(2.5) + 5;
    ASSERT_LT(slidAt, brakesFrom + run.Frames(2.0));
    osg::ref_ptr<osg::Image> slid = run.PictureAt("boards_slid_up", slidAt);
    const std::vector<TDrawn> slidDrawn = run.Drawn();
    // Both gone, and the line above them back in its place.
    osg::ref_ptr<osg::Image> none = run.PictureAt("boards_expired", brakesBy + run.Frames(4.0));
    const std::vector<TDrawn> noneDrawn = run.Drawn();
    ASSERT_EQ(run.Exit(), 0) << run.Program().Stderr();
    ASSERT_TRUE(before.valid() && two.valid() && slid.valid() && none.valid());
    // The board as the program drew it: the two lines under each other, then the second alone
    // and higher, then neither.
    const std::string gear = "This model has no retractable landing gear", brakes = "This model has no brakes";
    const TDrawn* gearTwo = FindDrawn(twoDrawn, gear);
    const TDrawn* brakesTwo = FindDrawn(twoDrawn, brakes);
    ASSERT_TRUE(gearTwo && brakesTwo) << "both messages on the board";
    EXPECT_GE(brakesTwo->y, gearTwo->y + gearTwo->h) << "the second under the first";
    EXPECT_EQ(FindDrawn(slidDrawn, gear), nullptr) << "the first message gone";
    const TDrawn* brakesSlid = FindDrawn(slidDrawn, brakes);
    ASSERT_NE(brakesSlid, nullptr) << "the second message still there";
    EXPECT_LT(brakesSlid->y, brakesTwo->y) << "the second message slides up";
    EXPECT_TRUE(!FindDrawn(noneDrawn, gear) && !FindDrawn(noneDrawn, brakes)) << "the messages expired";
    const int h = before->t();
    const int y0 = h / 2, y1 = h * 9 / 10;
    const std::vector<int> bandsTwo = Bands(ChangedRows(*two, *before, y0, y1));
    const std::vector<int> bandsSlid = Bands(ChangedRows(*slid, *before, y0, y1));
    // Two new lines under each other; the hand-launch prompt above them may move up with them
    // to keep the board clear of the instrument panel, a third band of change.
    ASSERT_GE(bandsTwo.size(), 2u) << "two lines of text under each other";
    ASSERT_LE(bandsTwo.size(), 3u);
    // The board starts two thirds down, or higher where the instrument panel would cover it.
    EXPECT_LE(bandsTwo[0], 2 * h / 3 + 12) << "the board starts no lower than two thirds down";
    ASSERT_GE(bandsSlid.size(), 1u);
    EXPECT_LT(bandsSlid.back(), bandsTwo.back()) << "the second line moved up into the free line";
    EXPECT_TRUE(ChangedRows(*none, *before, y0, y1).size() < 3) << "the messages expired";
}

TEST(BoardsE2e, TheWarningLampsLightForAnEmptyBatteryAndTheDistanceRestriction)
{
    CE2eHome home;
    WriteConfig(home, {{"SELECTED_MODEL", "\"ParkFlyer\""}, {"SELECTED_CONTROLLER", "\"Keys\""},
                       {"I_AM_DEVELOPER_OF_PLUGIN", "1"}, {"RESTRICTIONS_DISTANCE_EN", "1"},
                       {"RESTRICTIONS_DISTANCE_VAL", "8"}});
    CBoardsRun run(home, home.Root() + "/lamps", false);
    ASSERT_TRUE(run.Start()) << run.Program().Stderr();
    run.Fly(1.0);
    osg::ref_ptr<osg::Image> before = run.Picture("boards_lamps_off");
    // Armed and on full throttle the park flyer rolls away from its start row.
    run.Xdo({"key", "5"});
    run.Fly(0.5);
    run.Hold("q", 2.5);   // the throttle from its bottom to full
    run.Fly(3.0);
    osg::ref_ptr<osg::Image> distance = run.Picture("boards_lamps_distance");
    run.Xdo({"key", "shift+ctrl+z"});   // the battery down to 1 %
    run.Fly(1.5);   // past the lamp's first second of blinking
    osg::ref_ptr<osg::Image> battery = run.Picture("boards_lamps_battery");
    ASSERT_EQ(run.Exit(), 0) << run.Program().Stderr();
    ASSERT_TRUE(before.valid() && distance.valid() && battery.valid());
    // The distance lamp (224, 270) is a white sign with the limit: it was not there before.
    int changed = 0;
    for (int y = 270; y < 334; ++y)
        for (int x = 224; x < 288; ++x)
        {
            const osg::Vec4 d = Pixel(*distance, x, y) - Pixel(*before, x, y);
            changed += std::fabs(d.r()) + std::fabs(d.g()) + std::fabs(d.b()) > 0.5f ? 1 : 0;
        }
    EXPECT_GT(changed, 400) << "no distance restriction lamp";
    // The battery lamp (88, 130) glows red once the pack is empty.
    EXPECT_LT(Tinted(*before, 88, 130, 64, 64, 0), 50);
    EXPECT_GT(Tinted(*battery, 88, 130, 64, 64, 0), 200) << "no red battery lamp";
}
}  // namespace
