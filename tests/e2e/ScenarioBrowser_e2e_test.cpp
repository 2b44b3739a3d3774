// The scenario browser end to end at 1280 x 720: Ctrl+A shows the three sites with Island
// selected, Left and Enter load Fields; the user's Pond, copied into the output folder, is
// shown in pale yellow with its bin, and two clicks on the bin remove its files. The program's
// data folder is unchanged.
#include "../common/Missing.h"
#include "../common/PrivateX.h"
#include "FlyRun.h"

#include <filesystem>
#include <map>
#include <regex>

namespace
{
namespace fs = std::filesystem;

// The pixel at (x, y) of a picture (rows of osg images run from the bottom).
const unsigned char* Pixel(const osg::Image& image, int x, int y) { return image.data(x, image.t() - 1 - y); }
}  // namespace

TEST(ScenarioBrowserE2e, CtrlAPicksASiteAndTheBinRemovesTheUsersPond)
{
    CPrivateX x;
    if (!x.Start(1280, 720))
        KORVANE_MISSING() << "no Xvfb of 1280 x 720";
    const std::string data = KORVANE_DATA_DIR;
    std::map<std::string, std::string> dataBefore;
    for (const char* f : {"SCN_Island.txt", "SCN_Fields.txt", "SCN_Desert.txt", "LANG_EN.txt"})
        dataBefore[f] = CE2eHome::ReadAll(data + f);
    CE2eHome home;
    const std::string pond = std::string(KORVANE_TEST_DATA) + "scenario/Pond/";
    for (const char* f : {"Pond.ive", "Pond_SCN.tga", "SCN_Pond.txt", "FeatureClass_Pond.txt", "Pond_NAV.txt"})
        fs::copy_file(pond + f, home.Output() + "/" + f);

    CFlyRun fly(home, home.Root() + "/scn", 30);
    ASSERT_TRUE(fly.Start());
    fly.Xdo({"key", "ctrl+a"});
    fly.Fly(1.0);
    osg::ref_ptr<osg::Image> browser = fly.Picture("scenario_browser");
    fly.Xdo({"key", "Left"});
    fly.Fly(0.3);
    fly.Xdo({"key", "Return"});
    fly.Fly(3.0);
    std::string log = home.LogText();
    EXPECT_NE(log.find("Name Fields"), std::string::npos) << "Left and Enter load Fields";

    // Again, on to the user's Pond (from Fields over Island): pale yellow, with the bin.
    fly.Xdo({"key", "ctrl+a"});
    fly.Fly(0.5);
    fly.Xdo({"key", "Right"});
    fly.Fly(0.2);
    fly.Xdo({"key", "Right"});
    fly.Fly(0.5);
    osg::ref_ptr<osg::Image> pondShot = fly.Picture("scenario_browser_pond");
    log = home.LogText();
    std::smatch m;
    const std::regex at("Scenario browser at \\((-?[0-9]+), (-?[0-9]+)\\), ([0-9]+) x ([0-9]+), ([0-9]+) sites");
    std::string last;
    for (std::sregex_iterator it(log.begin(), log.end(), at), end; it != end; ++it)
        last = it->str();
    ASSERT_TRUE(std::regex_search(last, m, at)) << "the browser logs where it stands";
    EXPECT_EQ(m[5], "4");
    const int vx = std::stoi(m[1]), vy = std::stoi(m[2]);
    // The bin: 48 x 48 at (120, 188) of the client area, below the 26-pixel caption.
    const int binX = vx + 120 + 24, binY = vy + 26 + 188 + 24;
    ASSERT_TRUE(fly.Program().Click(binX, binY));
    fly.Fly(0.8);   // the bin arms
    ASSERT_TRUE(fly.Program().Click(binX, binY));
    fly.Fly(0.5);
    osg::ref_ptr<osg::Image> after = fly.Picture("scenario_browser_deleted");
    fly.Xdo({"key", "Escape"});
    fly.Fly(0.3);
    ASSERT_EQ(fly.Exit(), 0) << fly.Program().Stderr();

    for (const char* f : {"Pond.ive", "Pond_SCN.tga", "SCN_Pond.txt", "FeatureClass_Pond.txt", "Pond_NAV.txt"})
        EXPECT_FALSE(fs::exists(home.Output() + "/" + f)) << f;
    for (const auto& kv : dataBefore)
        EXPECT_EQ(CE2eHome::ReadAll(data + kv.first), kv.second) << kv.first << " of the data folder changed";
    ASSERT_TRUE(browser.valid() && pondShot.valid() && after.valid());
    EXPECT_EQ(browser->s(), 1280);
    EXPECT_EQ(browser->t(), 720);
    // Pond's name above its card is pale yellow: some pixels there have strong red and green
    // and little blue.
    int yellow = 0;
    const int cardX = vx + 48 + 3 * 136 + 4, cardTop = vy + 26 + 44;   // Pond is the fourth card
    for (int y = cardTop - 24; y < cardTop; y++)
        for (int px = cardX; px < cardX + 128; px++)
        {
            const unsigned char* p = Pixel(*pondShot, px, y);
            if (p[0] > 200 && p[1] > 200 && p[2] < 150)
                yellow++;
        }
    EXPECT_GT(yellow, 10) << "Pond's name in pale yellow";
}
