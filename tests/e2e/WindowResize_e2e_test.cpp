// The program's window made smaller from outside (as a tiling window manager or `xdotool
// windowsize` does) on an X server without a window manager: the fly screen follows the new size,
// and the stick board keeps to the middle of the window's bottom. Pictures:
// e2e_fly_resize_*.png.
#include "../common/Missing.h"
#include "../common/PrivateX.h"
#include "FlyRun.h"

namespace
{
const TDrawn* FindArea(const std::vector<TDrawn>& drawn, const std::string& what)
{
    for (const TDrawn& d : drawn)
        if (d.area && d.text == what)
            return &d;
    return nullptr;
}

// The stick board in a picture of the next frames: it shows once the model is set up, so a
// busy machine may need a few pictures. Null when it never shows.
const TDrawn* StickBoard(CFlyRun& fly, const std::string& shot, std::vector<TDrawn>* pDrawn)
{
    for (int i = 0; i < 10; ++i)
    {
        if (!fly.Fly(0.5) || !fly.Picture(shot).valid())
            return nullptr;
        *pDrawn = fly.Drawn();
        if (const TDrawn* board = FindArea(*pDrawn, "INS_RADIO"))
            return board;
    }
    return nullptr;
}
}  // namespace

TEST(WindowResizeE2e, TheFlyScreenFollowsAWindowMadeSmallerFromOutside)
{
    CPrivateX x;
    if (!x.Start(1280, 720))
        KORVANE_MISSING() << "no Xvfb of 1280 x 720";
    CE2eHome home;
    CFlyRun fly(home, home.Root() + "/resize", 30);
    ASSERT_TRUE(fly.Start());
    std::vector<TDrawn> drawn;
    const TDrawn* board = StickBoard(fly, "resize_before", &drawn);
    ASSERT_TRUE(board) << "the stick board";
    EXPECT_NEAR(board->x + board->w / 2, 640, 40);

    const int w = 900, h = 500;
    ASSERT_TRUE(fly.Xdo({"windowsize", "%1", std::to_string(w), std::to_string(h)}));
    board = StickBoard(fly, "resize_after", &drawn);
    ASSERT_TRUE(board) << "the stick board";
    osg::ref_ptr<osg::Image> after = osgDB::readImageFile(PLAT_ExeDir() + "/e2e_fly_resize_after.png");
    ASSERT_TRUE(after.valid());
    EXPECT_EQ(after->s(), w);
    EXPECT_EQ(after->t(), h);
    EXPECT_NEAR(board->x + board->w / 2, w / 2, 40) << "the board in the middle of the narrower window";
    EXPECT_LE(board->y + board->h, h) << "the board's bottom inside the lower window";
    EXPECT_TRUE(FindArea(drawn, "menu bar")) << "the top menu still drawn";
    // The bar wraps its entries into the narrower window: the last ones stay reachable.
    for (const char* entry : {"Controls", "Help"})
    {
        const TDrawn* caption = FindDrawn(drawn, entry);
        ASSERT_NE(caption, nullptr) << entry;
        EXPECT_LE(caption->x + caption->w, w) << entry << " inside the window";
    }
    EXPECT_EQ(fly.Exit(), 0);
}
