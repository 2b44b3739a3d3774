// The key-event queue's permission checks, its 32 slots and the copy a pop hands out.
#include "InputRig.h"

#include "core/DebugView.h"

namespace
{
using KeyEventQueue = CInputRig;

TEST_F(KeyEventQueue, PermissionsRefuseKeysWithASoundAndCommandsSilently)
{
    const struct
    {
        const char* name;
        uint32_t captured;     // the modes holding the keys for the case
        bool* mode;            // switched on for the case (null: none)
        bool game;
        int key;
        uint32_t modifiers;
        bool accepted;
        int sounds, notices;
    } cases[] = {
        {"no mode, F7", 0, nullptr, false, DIK_F7, 0, true, 0, 0},
        {"lesson, F7 (not for lessons)", UCF_IN_LESSON, nullptr, false, DIK_F7, 0, false, 1, 0},
        {"lesson, 5 (engine start is)", UCF_IN_LESSON, nullptr, false, DIK_5, 0, true, 0, 0},
        {"game, Ctrl+O", 0, nullptr, true, DIK_O, KEYF_CTRL, false, 1, 1},
        {"game, F7", 0, nullptr, true, DIK_F7, 0, true, 0, 0},
        {"asteroids, F7", UCF_IN_ASTEROIDS, nullptr, false, DIK_F7, 0, false, 1, 0},
        {"asteroids, Pause", UCF_IN_ASTEROIDS, nullptr, false, DIK_PAUSE, 0, true, 0, 0},
        {"Shift+Ctrl+F: frame rate needs no developer", 0, nullptr, false, DIK_F, KEYF_SHIFT | KEYF_CTRL, true, 0, 0},
        {"Shift+Ctrl+F3: mouse rectangles need developer mode", 0, nullptr, false, DIK_F3, KEYF_SHIFT | KEYF_CTRL,
         false, 1, 0},
        {"developer mode, Shift+Ctrl+F3", 0, &g_bDeveloperMode, false, DIK_F3, KEYF_SHIFT | KEYF_CTRL, true, 0, 0},
        {"Ctrl+Alt+R: plug-in developer only", 0, nullptr, false, DIK_R, KEYF_CTRL | KEYF_ALT, true, 0, 0},
    };
    for (const auto& c : cases)
    {
        GetKeyEventQueue().Clear();
        s_refusals = s_notices = 0;
        s_gameRunning = c.game;
        g_KeysCapturedBy = c.captured;
        if (c.mode)
            *c.mode = true;
        EXPECT_EQ(GetKeyEventQueue().PushKey(c.key, 0.0f, c.modifiers | KEYF_PRESS), c.accepted) << c.name;
        EXPECT_EQ(GetKeyEventQueue().GetCount(), c.accepted ? 1 : 0) << c.name;
        EXPECT_EQ(s_refusals, c.sounds) << c.name;
        EXPECT_EQ(s_notices, c.notices) << c.name;
        g_KeysCapturedBy = 0;
        if (c.mode)
            *c.mode = false;
    }
    // The same command from a menu: the notice, but no sound.
    s_refusals = s_notices = 0;
    s_gameRunning = true;
    EXPECT_FALSE(GetKeyEventQueue().PushCommand(UC_APP_LOAD_MODEL, 0xA8000));
    EXPECT_EQ(s_notices, 1);
    EXPECT_EQ(s_refusals, 0);
    s_gameRunning = false;
    // Plug-in developer commands from a menu need their mode.
    g_bPluginDeveloperMode = false;
    EXPECT_FALSE(GetKeyEventQueue().PushCommand(UC_VIEW_TOGGLE_FULL_SCREEN, KEYF_PRESS));
    g_bPluginDeveloperMode = true;
    EXPECT_TRUE(GetKeyEventQueue().PushCommand(UC_VIEW_TOGGLE_FULL_SCREEN, KEYF_PRESS));
    g_bPluginDeveloperMode = false;
    // A command id read from a damaged file reaches nothing.
    EXPECT_FALSE(GetKeyEventQueue().PushCommand(-1, KEYF_PRESS));
    EXPECT_FALSE(GetKeyEventQueue().PushCommand(UC_COUNT + 5, KEYF_PRESS));
}

TEST_F(KeyEventQueue, ThirtyTwoSlotsUnboundKeysTravelWithoutACommandAndPopsAreCopies)
{
    CKeyEventQueue& queue = GetKeyEventQueue();
    for (int i = 0; i < CKeyEventQueue::SLOTS; ++i)
        EXPECT_TRUE(queue.PushKey(DIK_F10, 0.0f, KEYF_IS_DOWN));
    EXPECT_FALSE(queue.PushKey(DIK_F7, 0.0f, KEYF_PRESS));   // the 33rd is lost
    EXPECT_EQ(queue.GetCount(), CKeyEventQueue::SLOTS);
    queue.AssignCommands();
    TKeyEvent ev;
    ASSERT_TRUE(queue.Pop(&ev));
    EXPECT_EQ(ev.key, DIK_F10);
    EXPECT_EQ(ev.command, UC_UNDEFINED);
    EXPECT_EQ(ev.group, UCG_NONE);
    // A command queued while the event travels takes the freed slot; the copy stays as it was.
    ASSERT_TRUE(queue.PushCommand(UC_APP_PAUSE, KEYF_PRESS));
    EXPECT_EQ(ev.key, DIK_F10);
    EXPECT_EQ(ev.command, UC_UNDEFINED);
    int slot = -1;
    EXPECT_TRUE(queue.FindEvent(KEY_NO_KEY, KEYF_PRESS, &slot));
    EXPECT_EQ(slot, 0);
    queue.Clear();
}

TEST_F(KeyEventQueue, DebugLineNamesTheCommand)
{
    TKeyEvent ev;
    ev.Init(DIK_O, KEYF_CTRL | KEYF_PRESS, 0.0f);
    ev.SetCommand(UC_APP_LOAD_MODEL, 0);
    CStr line;
    ev.DebugText(&line);
    EXPECT_EQ(std::string(line.c_str()).rfind("CTRL+O", 0), 0u);
    EXPECT_NE(std::string(line.c_str()).find(" GOING-DOWN "), std::string::npos);
    EXPECT_EQ(std::string(line.c_str()).substr(line.GetLength() - 17), "UC_APP_LOAD_MODEL");
}
}  // namespace
