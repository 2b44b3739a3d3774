// Mouse rectangles: a click on a registered rectangle queues its command once, the hover help
// waits for the mouse to rest, the real top rectangle wins however many overlap, and the help
// texts belong to the list.
#include "InputRig.h"

#include <string>

#include "graphics/GR_Draw2D.h"

namespace
{
std::string s_hint;
void RecordHint(const char* text, int, bool, int, int, int) { s_hint = text; }

class MouseRect : public CInputRig
{
protected:
    void SetUp() override
    {
        CInputRig::SetUp();
        s_hint.clear();
        SetMouseRectHintDrawer(RecordHint);
    }
    void TearDown() override
    {
        SetMouseRectHintDrawer(nullptr);
        CInputRig::TearDown();
    }
    // A frame with the list's render step; the hint text it drew ("" for none).
    std::string RenderFrame(double dt = 0.01)
    {
        s_hint.clear();
        Frame(dt);
        m_rects.Render();
        return s_hint;
    }
    void MoveTo(int x, int y)
    {
        int ox, oy;
        m_input.GetMousePos(ox, oy);
        ASSERT_TRUE(PLAT_SimulateMouseMotion(x, y, x - ox, y - oy));
    }
};

TEST_F(MouseRect, ClickOnARegisteredRectangleQueuesItsCommandOnce)
{
    int handle = -1;
    SetMouseRect(&handle, 100, 100, 50, 20, -1, "Pause", nullptr, nullptr, 0, 0);
    ASSERT_NE(handle, -1);
    // The owner's side: a left press over its rectangle issues its command.
    m_handler = [&](const TKeyEvent& ev) {
        if (ev.key == KEY_MOUSE_LEFT && ev.IsGoingDown() && MouseRectWasHit(handle))
            GetKeyEventQueue().PushCommand(UC_APP_PAUSE, 0xA8000);
    };
    MoveTo(30, 30);
    ASSERT_TRUE(PLAT_SimulateMouseButton(0, true, 30, 30));   // outside: nothing
    ASSERT_TRUE(PLAT_SimulateMouseButton(0, false, 30, 30));
    std::vector<TKeyEvent> seen = Frames(0.05);
    EXPECT_EQ(Count(seen, UC_APP_PAUSE), 0);

    MoveTo(120, 110);
    Frame();
    EXPECT_TRUE(MouseRectWasHit(handle));
    int dx = 0, dy = 0;
    ASSERT_TRUE(m_hits.Find(handle, &dx, &dy));
    EXPECT_EQ(dx, 20);
    EXPECT_EQ(dy, 10);
    ASSERT_TRUE(PLAT_SimulateMouseButton(0, true, 120, 110));
    seen = Frames(0.5);   // held past several repeats
    ASSERT_TRUE(PLAT_SimulateMouseButton(0, false, 120, 110));
    for (const TKeyEvent& ev : Frames(0.05))
        seen.push_back(ev);
    EXPECT_EQ(Count(seen, UC_APP_PAUSE), 1);

    ReleaseMouseRect(&handle);
    EXPECT_EQ(handle, -1);
    Frame();
    EXPECT_FALSE(MouseRectWasHit(0));
}

TEST_F(MouseRect, ShortHelpWaitsForTheMouseToRestAndTheQueueToBeQuiet)
{
    int button = -1, other = -1;
    SetMouseRect(&button, 100, 100, 50, 20, -1, "Load model", "Choose the model to fly", "CTRL+O", 0, 0);
    SetMouseRect(&other, 300, 100, 50, 20, -1, "Other", nullptr, nullptr, 1, 0);
    MoveTo(110, 105);
    EXPECT_EQ(RenderFrame(0.1), "");
    EXPECT_EQ(RenderFrame(0.1), "");
    EXPECT_EQ(RenderFrame(0.1), "");
    EXPECT_EQ(RenderFrame(0.1), "Load model  (CTRL+O)");   // more than 0.3 s of rest
    // Once shown it follows the mouse over other rectangles without waiting again.
    MoveTo(310, 105);
    EXPECT_EQ(RenderFrame(0.1), "Other");
    MoveTo(200, 300);   // off every rectangle: the next help waits again
    EXPECT_EQ(RenderFrame(0.1), "");
    MoveTo(110, 105);
    EXPECT_EQ(RenderFrame(0.1), "");
    // A key arriving keeps it away until the queue has been quiet for 0.3 s as well.
    RenderFrame(0.2);
    Key(DIK_F10, true);
    Key(DIK_F10, false);
    EXPECT_EQ(RenderFrame(0.2), "");
    EXPECT_EQ(RenderFrame(0.2), "");
    EXPECT_EQ(RenderFrame(0.2), "Load model  (CTRL+O)");

    // The right button held over it shows the long help instead.
    ASSERT_TRUE(PLAT_SimulateMouseButton(1, true, 110, 105));
    EXPECT_EQ(RenderFrame(), "Choose the model to fly");
    EXPECT_TRUE(m_rects.IsLongHelpMode());
    ASSERT_TRUE(PLAT_SimulateMouseButton(1, false, 110, 105));
    RenderFrame();
    RenderFrame();
    EXPECT_FALSE(m_rects.IsLongHelpMode());
}

// A picture button has no caption: its note is the whole hint, not a bracketed aside to an
// empty caption ("  (Play in a loop ...)").
TEST_F(MouseRect, APictureButtonsNoteIsItsWholeHint)
{
    int loop = -1, bin = -1;
    SetMouseRect(&loop, 100, 100, 32, 32, -1, "", nullptr, "Play in a loop\nPlays the recordings again", 0, 0);
    SetMouseRect(&bin, 200, 100, 32, 32, -1, nullptr, nullptr, "Throw it away", 1, 0);
    MoveTo(110, 110);
    for (int i = 0; i < 3; ++i)
        RenderFrame(0.1);
    EXPECT_EQ(RenderFrame(0.1), "Play in a loop\nPlays the recordings again");
    MoveTo(210, 110);
    EXPECT_EQ(RenderFrame(0.1), "Throw it away");
}

TEST_F(MouseRect, TheRealTopRectangleWinsHoweverManyOverlap)
{
    int handles[11];
    std::string texts[11];
    for (int i = 0; i < 11; ++i)
    {
        handles[i] = -1;
        texts[i] = "Rectangle " + std::to_string(i);
        SetMouseRect(&handles[i], 50, 50, 100, 100, -1, texts[i].c_str(), nullptr, nullptr, 0, 0);
    }
    MoveTo(60, 60);
    Frame();
    EXPECT_EQ(m_hits.GetCount(), CMouseRectHitList::MAX_REPORTED);
    bool several = false;
    EXPECT_EQ(m_hits.GetTop(&several), handles[10]);
    EXPECT_TRUE(several);
    EXPECT_TRUE(MouseRectWasHit(handles[10]));
    EXPECT_TRUE(MouseRectWasHit(handles[0]));
    // The texts were copied: the owner's buffers may change or go.
    for (std::string& t : texts)
        t.assign("gone");
    RenderFrame(0.2);
    EXPECT_EQ(RenderFrame(0.2), "Rectangle 10");
}

// The fly screen's stick display keeps its rectangle when a menu screen (the lessons' grid)
// takes the window: the main loop begins each frame after its hit test, and a rectangle not
// registered again since shows no help and takes no click until its owner draws it again.
TEST_F(MouseRect, ARectangleNoLongerDrawnShowsNoHelpOverWhatIsDrawnThere)
{
    int sticks = -1, lesson = -1;
    // The main loop's order: the hit test and the help of what the last frame drew, the new
    // frame, the drawing (the fly screen's or not).
    const auto frame = [&](bool flyScreen) {
        const std::string hint = RenderFrame(0.2);
        m_rects.NewFrame();
        if (flyScreen)
            SetMouseRect(&sticks, 100, 100, 128, 128, -1, "Sticks and switches", nullptr, nullptr, 0, 0);
        SetMouseRect(&lesson, 300, 100, 40, 40, -1, "Taxiing", nullptr, nullptr, 0, 0);
        return hint;
    };
    MoveTo(110, 110);
    frame(true);
    frame(true);
    EXPECT_EQ(frame(true), "Sticks and switches");
    EXPECT_TRUE(MouseRectWasHit(sticks));
    EXPECT_EQ(frame(false), "Sticks and switches");   // the last frame the fly screen drew
    EXPECT_EQ(frame(false), "");
    EXPECT_FALSE(MouseRectWasHit(sticks));
    MoveTo(310, 110);
    frame(false);
    frame(false);
    EXPECT_EQ(frame(false), "Taxiing");
    // Back on the fly screen its help comes back.
    MoveTo(110, 110);
    frame(true);
    frame(true);
    EXPECT_EQ(frame(true), "Sticks and switches");
}

TEST_F(MouseRect, RectanglesAreClippedToTheViewportAndKeepTheirHandle)
{
    g_GRViewport = {100, 100, 200, 100};
    int outside = -1, half = -1;
    SetMouseRect(&outside, 250, 0, 20, 20, -1, "", nullptr, nullptr, 0, 0);
    EXPECT_EQ(outside, -1);
    SetMouseRect(&half, 150, 50, 100, 100, -1, "", nullptr, nullptr, 0, 0);
    ASSERT_NE(half, -1);
    const TMouseRect* r = m_rects.Get(half);
    EXPECT_EQ(r->x, 250);
    EXPECT_EQ(r->y, 150);
    EXPECT_EQ(r->w, 50);   // clipped at the viewport's right edge (300)
    EXPECT_EQ(r->h, 50);
    const int kept = half;
    SetMouseRect(&half, 150, 50, 100, 100, -1, "", nullptr, nullptr, 0, 0);
    EXPECT_EQ(half, kept);   // re-registered every frame, same index
    g_GRViewport = TGRRect();
}
}  // namespace
