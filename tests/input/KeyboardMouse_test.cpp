// Keys and mouse through the real window: SDL key, button, motion and wheel events become key
// events with the right edges, bound keys issue their commands once, held buttons repeat, the
// keyboard axes move at their rates, and a lost focus leaves no key held.
#include "InputRig.h"

namespace
{
using KeyboardMouse = CInputRig;

TEST_F(KeyboardMouse, BoundKeyIssuesItsCommandOnceAndModifiersMustMatch)
{
    const struct
    {
        int key;
        std::vector<int> modifiers;   // held before the key and released after it
        int command;
        int times;
    } cases[] = {
        {DIK_F7, {}, UC_VIEW_CLOSE_UP_WINDOW, 1},
        {DIK_O, {DIK_LCONTROL}, UC_APP_LOAD_MODEL, 1},
        {DIK_W, {DIK_RSHIFT, DIK_LCONTROL}, UC_APP_VIDEO_SYNC, 1},
        {DIK_SPACE, {}, UC_MODEL_RESET_POSITION, 1},
        {DIK_SPACE, {DIK_LSHIFT}, UC_MODEL_RESET_POSITION, 0},   // Shift+Space is not Space
        {DIK_O, {}, UC_APP_LOAD_MODEL, 0},                       // O alone is not Ctrl+O
    };
    for (const auto& c : cases)
    {
        for (int m : c.modifiers)
            Key(m, true);
        Key(c.key, true);
        std::vector<TKeyEvent> seen = Frames(0.5);   // held past several repeats
        Key(c.key, false);
        for (int m : c.modifiers)
            Key(m, false);
        for (const TKeyEvent& ev : Frames(0.05))
            seen.push_back(ev);
        EXPECT_EQ(Count(seen, c.command), c.times) << GetKeyName(c.key) << " with " << c.modifiers.size();
    }
}

TEST_F(KeyboardMouse, HeldCommandWithAModifierFiresOnceInItsFirstFrameAndRepeatCommandsAtTheRate)
{
    ASSERT_TRUE(m_defs.Get(UC_MODEL_RESET_POSITION_UPRIGHT).SetKeyText("CTRL+F11"));   // edge: every frame held
    Key(DIK_LCONTROL, true);
    Key(DIK_F11, true);
    EXPECT_EQ(Count(Frame(), UC_MODEL_RESET_POSITION_UPRIGHT), 1);
    EXPECT_EQ(Count(Frame(), UC_MODEL_RESET_POSITION_UPRIGHT), 1);
    Key(DIK_F11, false);
    Frame();

    // Ctrl+F5 (a plug-in developer's command) fires on the press and on each repeat: at
    // once, then after 0.2 s and after every further 0.1 s.
    g_bPluginDeveloperMode = true;
    Key(DIK_F5, true);
    const std::vector<TKeyEvent> seen = Frames(0.36);
    EXPECT_EQ(Count(seen, UC_DEBUG_SELECT_NEXT_PART), 3);
    Key(DIK_F5, false);
    Key(DIK_LCONTROL, false);
    Frame();
}

TEST_F(KeyboardMouse, KeyEdgesFromPressToRelease)
{
    Key(DIK_F10, true);   // bound to nothing: the edges alone
    std::vector<TKeyEvent> seen = Frames(0.25);
    Key(DIK_F10, false);
    for (const TKeyEvent& ev : Frame())
        seen.push_back(ev);
    ASSERT_EQ(seen.size(), 26u);
    EXPECT_EQ(seen.front().flags, uint32_t(KEYF_PRESS));
    EXPECT_EQ(seen.front().command, UC_UNDEFINED);
    EXPECT_EQ(seen[1].flags, uint32_t(KEYF_IS_DOWN));
    EXPECT_EQ(seen[21].flags, uint32_t(KEYF_IS_DOWN | KEYF_AUTO_REPEAT));   // 0.22 s: first repeat
    EXPECT_EQ(seen.back().flags, uint32_t(KEYF_GOING_UP));
}

TEST_F(KeyboardMouse, HeldMouseButtonGivesPressHeldRepeatAndReleaseEdges)
{
    ASSERT_TRUE(PLAT_SimulateMouseMotion(200, 150, 0, 0));
    Frame();
    ASSERT_TRUE(PLAT_SimulateMouseButton(0, true, 200, 150));
    std::vector<TKeyEvent> seen = Frames(0.55);
    ASSERT_TRUE(PLAT_SimulateMouseButton(0, false, 200, 150));
    for (const TKeyEvent& ev : Frame())
        seen.push_back(ev);
    std::vector<int> repeatFrames;
    for (size_t i = 0; i < seen.size(); ++i)
    {
        ASSERT_EQ(seen[i].key, KEY_MOUSE_LEFT);
        if (seen[i].flags & KEYF_AUTO_REPEAT)
            repeatFrames.push_back(int(i));
    }
    ASSERT_EQ(seen.size(), 56u);   // one event every frame, then the release
    EXPECT_EQ(seen.front().flags, uint32_t(KEYF_PRESS));
    EXPECT_EQ(seen[1].flags, uint32_t(KEYF_IS_DOWN));
    EXPECT_EQ(seen.back().flags, uint32_t(KEYF_GOING_UP));
    // The press at frame 0 (0.01 s); repeats after 0.2 s, then after every further 0.1 s.
    EXPECT_EQ(repeatFrames, (std::vector<int>{21, 32, 43, 54}));
}

TEST_F(KeyboardMouse, QuickClickIsDownForExactlyOneFrame)
{
    ASSERT_TRUE(PLAT_SimulateMouseButton(1, true, 10, 10));
    ASSERT_TRUE(PLAT_SimulateMouseButton(1, false, 10, 10));
    const std::vector<TKeyEvent> first = Frame();
    EXPECT_TRUE(m_input.IsMouseButtonDown(1));
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].key, KEY_MOUSE_RIGHT);
    EXPECT_EQ(first[0].flags, uint32_t(KEYF_PRESS));
    const std::vector<TKeyEvent> second = Frame();
    EXPECT_FALSE(m_input.IsMouseButtonDown(1));
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].flags, uint32_t(KEYF_GOING_UP));
}

TEST_F(KeyboardMouse, WheelFractionsAddUpToNotchesAndSidewaysScrollIsNoNotch)
{
    int forward = 0, backward = 0, wheel = 0;
    auto count = [&](const std::vector<TKeyEvent>& events) {
        for (const TKeyEvent& ev : events)
        {
            forward += ev.key == KEY_WHEEL_FORWARD;
            backward += ev.key == KEY_WHEEL_BACKWARD;
        }
        wheel += m_input.GetMouse().m_RawWheel;
    };
    for (int i = 0; i < 4; ++i)   // a high-resolution wheel: quarter notches
    {
        ASSERT_TRUE(PLAT_SimulateMouseWheel(0.25f));
        count(Frame());
    }
    EXPECT_EQ(forward, 1);
    EXPECT_EQ(wheel, 1);
    ASSERT_TRUE(PLAT_SimulateMouseWheel(0.0f, 1.0f));   // tilt wheel, touchpad sideways
    count(Frame());
    ASSERT_TRUE(PLAT_SimulateMouseWheel(-2.0f));
    count(Frame());
    EXPECT_EQ(forward, 1);
    EXPECT_EQ(backward, 2);
    EXPECT_EQ(wheel, -1);
}

TEST_F(KeyboardMouse, LostFocusReleasesHeldKeysAndRaisesInputLostForOneFrame)
{
    Key(DIK_RIGHT, true);
    Frames(0.1);
    EXPECT_GT(m_axes.GetAxis(0).value, 0.0f);
    ASSERT_TRUE(PLAT_SimulateFocus(false));
    const std::vector<TKeyEvent> seen = Frame();
    EXPECT_TRUE(m_input.IsInputLost(0));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0].key, DIK_RIGHT);
    EXPECT_EQ(seen[0].flags, uint32_t(KEYF_GOING_UP));
    EXPECT_FALSE(m_input.GetKeyboard().IsKeyDown(DIK_RIGHT));
    Frame();
    EXPECT_FALSE(m_input.IsInputLost(0));
    Frames(1.0);
    EXPECT_FLOAT_EQ(m_axes.GetAxis(0).value, 0.0f);   // back at the centre, not stuck moving
}

TEST_F(KeyboardMouse, KeyboardAxesMoveAtTheirRatesAndCentreAgain)
{
    // Axis 1 (Right/Left): 1 s full range, centring. 0.25 s held at 100 frames/s: 0.5.
    Key(DIK_RIGHT, true);
    Frames(0.25);
    EXPECT_NEAR(m_axes.GetAxis(0).value, 0.5f, 0.021f);
    Key(DIK_RIGHT, false);
    Frames(0.24);
    EXPECT_GT(m_axes.GetAxis(0).value, 0.0f);
    Frames(0.03);
    EXPECT_FLOAT_EQ(m_axes.GetAxis(0).value, 0.0f);

    // Axis 3 (Q/A), the throttle: it rests at its bottom and stays where it is left. A tap
    // moves it one small step even when the key goes down and up within one frame; a hold
    // runs it after a short wait and crosses the range in 2 s; both keys bring it to the centre.
    EXPECT_FLOAT_EQ(m_axes.GetAxis(2).value, -1.0f);
    for (int tap = 0; tap < 4; ++tap)
    {
        Key(DIK_Q, true);
        Key(DIK_Q, false);
        Frame();
    }
    EXPECT_NEAR(m_axes.GetAxis(2).value, -1.0f + 4 * KEY_TAP_STEP, 1e-5f);
    Key(DIK_A, true);
    Frames(0.15);   // shorter than the wait: one step down only
    Key(DIK_A, false);
    Frames(0.5);
    EXPECT_NEAR(m_axes.GetAxis(2).value, -1.0f + 3 * KEY_TAP_STEP, 1e-5f);
    Key(DIK_Q, true);
    Frames(1.1);    // the step, the wait, then 0.9 s at (2 - step) / (2 s - wait) a second
    Key(DIK_Q, false);
    Frames(0.5);
    const float kept = m_axes.GetAxis(2).value;
    EXPECT_NEAR(kept, -1.0f + 4 * KEY_TAP_STEP + 0.975f, 0.03f);
    // Held for 2 s from its bottom it reaches its top, not before 1.95 s.
    m_axes.GetAxis(2).value = -1.0f;
    Key(DIK_Q, true);
    Frames(1.94);
    EXPECT_LT(m_axes.GetAxis(2).value, 0.99f);
    Frames(0.06);
    EXPECT_NEAR(m_axes.GetAxis(2).value, 1.0f, 2e-3f);
    Key(DIK_Q, false);
    Frame();
    m_axes.GetAxis(2).value = kept;
    Key(DIK_Q, true);
    Key(DIK_A, true);
    Frames(0.5);
    EXPECT_FLOAT_EQ(m_axes.GetAxis(2).value, 0.0f);
    // The hub reads the same values as its input axes.
    EXPECT_FLOAT_EQ(m_input.GetInputAxisValue(AXIS_KEYBOARD_1 + 2), m_axes.GetAxis(2).value);
    Key(DIK_Q, false);
    Key(DIK_A, false);
    Frame();
}

TEST_F(KeyboardMouse, DeveloperSequenceSwitchesTheModeOnOnlyWhenTypedBriskly)
{
    static const int codes[26] = {DIK_A, DIK_B, DIK_C, DIK_D, DIK_E, DIK_F, DIK_G, DIK_H, DIK_I,
                                  DIK_J, DIK_K, DIK_L, DIK_M, DIK_N, DIK_O, DIK_P, DIK_Q, DIK_R,
                                  DIK_S, DIK_T, DIK_U, DIK_V, DIK_W, DIK_X, DIK_Y, DIK_Z};
    auto type = [&](const char* letters, double gapAfterFourth) {
        for (int n = 0; letters[n]; ++n)
        {
            Key(codes[letters[n] - 'A'], true);
            Key(codes[letters[n] - 'A'], false);
            Frame(n == 3 ? gapAfterFourth : 0.05);
        }
    };
    type("WINKAPLOTZUMEHV", 1.2);   // a pause in the middle: stops at that letter
    EXPECT_FALSE(g_bDeveloperMode);
    type("WINKAPLOTZUMEHV", 0.05);
    EXPECT_TRUE(g_bDeveloperMode);
    // Now developer commands pass the queue.
    ASSERT_TRUE(GetKeyEventQueue().PushCommand(UC_DEBUG_MOUSE_RECTS, KEYF_PRESS));
}
}  // namespace
