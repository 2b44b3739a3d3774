// The message window: its size from the text and buttons, its fade with the focus, Escape.
#include <gtest/gtest.h>

#include <string>

#include "core/FrameClock.h"
#include "graphics/GR_Font.h"
#include "input/J2_KeyEvent.h"
#include "platform/Plat_KeyCodes.h"
#include "ui/U_Button.h"
#include "ui/U_Slider.h"
#include "views/V_ViewInfo.h"

namespace
{
void Runs(CViewInfo& view, int frames, float dt)
{
    const float saved = g_RealFrameTime;
    g_RealFrameTime = dt;
    for (int i = 0; i < frames; ++i)
        view.Run();
    g_RealFrameTime = saved;
}

TEST(ViewInfo, TheTextSizesTheWindowAndTheButtonsTakeARowBelow)
{
    CViewInfo view;
    view.ShowMessage("Keys", "One line", F_12_Arial_W, GR_TEXT_TOP | GR_TEXT_LEFT, "", 0, "", 0);
    int tw = 0, th = 0;
    view.GetLabel()->GetSize(&tw, &th);
    int x, y, w, h;
    view.GetClientRect(&x, &y, &w, &h);
    EXPECT_EQ(w, 430);
    EXPECT_EQ(h, th + 20);
    EXPECT_STREQ(view.GetTitle(), "Keys");
    EXPECT_TRUE(view.GetButton(0)->IsHidden());
    EXPECT_TRUE(view.GetButton(1)->IsHidden());

    view.ShowMessage("Plug-in", "Two\nlines", F_12_Arial_W, GR_TEXT_TOP | GR_TEXT_CENTER, "OK", 7, "Cancel", 8);
    view.GetLabel()->GetSize(&tw, &th);
    view.GetClientRect(&x, &y, &w, &h);
    EXPECT_EQ(h, th + 20 + 50);
    EXPECT_EQ(view.GetLabel()->GetX(), w / 2);   // centred text hangs from the middle
    ASSERT_FALSE(view.GetButton(0)->IsHidden());
    ASSERT_FALSE(view.GetButton(1)->IsHidden());
    const int g = (w - 400) / 3;
    EXPECT_EQ(view.GetButton(0)->GetX(), g);
    EXPECT_EQ(view.GetButton(1)->GetX(), w - g - 200);
    EXPECT_EQ(view.GetButton(0)->GetY(), h - 50);

    // A right button alone is not shown; the left one is centred.
    view.ShowMessage("Only", "x", F_12_Arial_W, GR_TEXT_TOP | GR_TEXT_LEFT, "Go", 7, "", 0);
    view.GetClientRect(&x, &y, &w, &h);
    EXPECT_TRUE(view.GetButton(1)->IsHidden());
    EXPECT_EQ(view.GetButton(0)->GetX(), (w - 200) / 2);
}

TEST(ViewInfo, NarrowingBreaksTheTextIntoTheWidthOrLeavesTheWindowAsItWas)
{
    CViewInfo view;
    const char* text = "Throttle up and down Q and A, rudder Z and C";
    view.ShowMessage("Keys", text, F_12_Arial_W, GR_TEXT_TOP | GR_TEXT_LEFT, "", 0, "", 0);
    int tw = 0, th = 0;
    view.GetLabel()->GetSize(&tw, &th);
    int x, y, w, h;
    view.GetClientRect(&x, &y, &w, &h);

    const int frame = view.GetWidth() - w;

    // Too narrow for the word "Throttle" in the small font (20 pixels of text): nothing changes.
    EXPECT_FALSE(view.NarrowTo(frame + 20 + 20, F_08_Arial_W));
    EXPECT_STREQ(view.GetLabel()->GetLabelText(), text);
    int tw2 = 0, th2 = 0;
    view.GetLabel()->GetSize(&tw2, &th2);
    EXPECT_EQ(tw2, tw);
    EXPECT_EQ(th2, th);
    int w2, h2;
    view.GetClientRect(&x, &y, &w2, &h2);
    EXPECT_EQ(w2, w);
    EXPECT_EQ(h2, h);

    // Wide enough for the words: broken into lines that fit, the window as wide as asked.
    ASSERT_TRUE(view.NarrowTo(frame + 20 + 120, F_08_Arial_W));
    EXPECT_NE(std::string(view.GetLabel()->GetLabelText()).find('\n'), std::string::npos);
    view.GetLabel()->GetSize(&tw2, &th2);
    EXPECT_LE(tw2, 120);
    EXPECT_EQ(view.GetWidth(), frame + 20 + 120);
    view.GetClientRect(&x, &y, &w2, &h2);
    EXPECT_EQ(h2, th2 + 20);
}

TEST(ViewInfo, AnUnfocusedWindowFadesToFaintAndComesBackWithTheFocus)
{
    CViewInfo view;
    view.Show(true);
    EXPECT_FLOAT_EQ(view.GetFade(), 1.0f);
    view.SetFocusedMark(false);
    Runs(view, 40, 0.01f);   // 0.4 s: half-way
    EXPECT_NEAR(view.GetFade(), 0.6f, 1e-4f);
    Runs(view, 40, 0.01f);
    EXPECT_NEAR(view.GetFade(), 0.2f, 1e-4f);
    Runs(view, 40, 0.01f);
    EXPECT_NEAR(view.GetFade(), 0.2f, 1e-4f);   // faint, not gone
    view.SetFocusedMark(true);
    Runs(view, 10, 0.01f);
    EXPECT_NEAR(view.GetFade(), 0.6f, 1e-4f);
    Runs(view, 10, 0.01f);
    EXPECT_NEAR(view.GetFade(), 1.0f, 1e-4f);
}

TEST(ViewInfo, EscapeClosesTheFocusedWindow)
{
    CViewInfo view;
    TKeyEvent esc;
    esc.Init(DIK_ESCAPE, KEYF_PRESS, 0.0f);
    view.SetFocusedMark(false);
    view.HandleEvent(esc);
    EXPECT_FALSE(view.IsCloseRequested());
    view.SetFocusedMark(true);
    EXPECT_NE(view.HandleEvent(esc), 0);
    EXPECT_TRUE(view.IsCloseRequested());
}
}  // namespace
