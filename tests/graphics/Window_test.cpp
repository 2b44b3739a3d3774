// The program window: what the event pump makes of window and mouse events, and a real
// window under Xvfb with its OpenGL context, cleared to a colour and read back.
#include "../common/Missing.h"
#include "core/DirTable.h"
#include "core/Win_Services.h"
#include "graphics/GR_Cursor.h"
#include "graphics/GR_DisplaySettings.h"
#include "graphics/Win_Window.h"
#include "platform/Plat_Env.h"
#include "platform/Plat_FS.h"
#include "platform/Plat_KeyCodes.h"
#include "platform/Plat_Window.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{
struct TKey
{
    int key, value;
    unsigned flags;
};
std::vector<TKey> g_keys;
int g_closes = 0;
std::vector<TPlatEvent> g_input;

void PushKey(int key, int value, unsigned flags) { g_keys.push_back({key, value, flags}); }
void OnClose() { g_closes++; }
void OnInput(const TPlatEvent& ev) { g_input.push_back(ev); }

TPlatEvent Ev(EPlatEventType type, int a = 0, int b = 0, int c = 0, unsigned mods = 0)
{
    TPlatEvent ev;
    ev.type = type;
    ev.a = a;
    ev.b = b;
    ev.c = c;
    ev.mods = mods;
    return ev;
}

class WindowPumpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TWinHooks hooks;
        hooks.pushKeyEvent = PushKey;
        hooks.onClose = OnClose;
        hooks.onInputEvent = OnInput;
        WIN_SetHooks(hooks);
        PLAT_ClearEventQueues();
        g_keys.clear();
        g_input.clear();
        g_closes = 0;
    }
    void TearDown() override { WIN_SetHooks(TWinHooks()); }
    static void Pump(std::vector<TPlatEvent> events)
    {
        for (const TPlatEvent& ev : events)
            PLAT_QueueEvent(ev);
        WIN_PumpMessages();
    }
};

TEST_F(WindowPumpTest, SizeEventsSetStateAndOnlyRealSizesRelayout)
{
    Pump({Ev(PLAT_EV_SIZE, 1024, 700), Ev(PLAT_EV_RESTORED)});
    EXPECT_EQ(1024, WIN_GetClientWidth());
    EXPECT_TRUE(WIN_IsResized());
    WIN_ClearResized();

    // Minimising reports a zero size: the state changes, the size and the layout stay.
    Pump({Ev(PLAT_EV_MINIMIZED), Ev(PLAT_EV_SIZE, 0, 0)});
    EXPECT_FALSE(WIN_IsNotMinimized());
    EXPECT_EQ(1024, WIN_GetClientWidth());
    EXPECT_EQ(700, WIN_GetClientHeight());
    EXPECT_FALSE(WIN_IsResized());

    Pump({Ev(PLAT_EV_MAXIMIZED)});
    EXPECT_TRUE(WIN_IsNotMinimized());
    EXPECT_TRUE(WIN_IsMaximized());
    Pump({Ev(PLAT_EV_HIDDEN)});
    EXPECT_FALSE(WIN_IsNotMinimized());
    Pump({Ev(PLAT_EV_SHOWN)});
    EXPECT_TRUE(WIN_IsNotMinimized());
}

TEST_F(WindowPumpTest, FocusAndCloseReachTheProgram)
{
    Pump({Ev(PLAT_EV_ACTIVATE, 0)});
    EXPECT_FALSE(WIN_IsAppActive());
    Pump({Ev(PLAT_EV_ACTIVATE, 1), Ev(PLAT_EV_CLOSE)});
    EXPECT_TRUE(WIN_IsAppActive());
    EXPECT_EQ(1, g_closes);
}

TEST_F(WindowPumpTest, WheelNotchesAndDoubleClickBecomeKeyEvents)
{
    const unsigned down = WIN_KEYF_GOING_DOWN | WIN_KEYF_IS_DOWN;
    Pump({Ev(PLAT_EV_MOUSE_WHEEL, 1), Ev(PLAT_EV_MOUSE_WHEEL, 1, 0, 0, PLAT_MOD_SHIFT),
          Ev(PLAT_EV_MOUSE_WHEEL, -2), Ev(PLAT_EV_MOUSE_WHEEL, 0, 1),
          Ev(PLAT_EV_MOUSE_BUTTON, 0, 1, 1), Ev(PLAT_EV_MOUSE_BUTTON, 0, 1, 2, PLAT_MOD_CTRL),
          Ev(PLAT_EV_MOUSE_BUTTON, 1, 1, 2)});
    ASSERT_EQ(5u, g_keys.size());
    EXPECT_EQ(WIN_KEY_WHEEL_FORWARD, g_keys[0].key);
    EXPECT_EQ(down, g_keys[0].flags);
    EXPECT_EQ(down | WIN_KEYF_SHIFT, g_keys[1].flags);
    // Two notches at once are two events; a sideways scroll is none.
    EXPECT_EQ(WIN_KEY_WHEEL_BACKWARD, g_keys[2].key);
    EXPECT_EQ(WIN_KEY_WHEEL_BACKWARD, g_keys[3].key);
    EXPECT_EQ(WIN_KEY_LEFT_DOUBLE_CLICK, g_keys[4].key);
    EXPECT_EQ(down | WIN_KEYF_CTRL, g_keys[4].flags);
    // The input layer still receives every input event, in order.
    ASSERT_EQ(7u, g_input.size());
    EXPECT_EQ(PLAT_EV_MOUSE_BUTTON, g_input[6].type);
}

TEST(WindowKeyCodes, TableMapsPcKeysBothWays)
{
    // SDL scancodes are the USB HID usage numbers.
    struct
    {
        int hid, code;
    } const cases[] = {
        {41, 0x01},    // Escape
        {4, 0x1E},     // A
        {30, 0x02},    // 1
        {40, 0x1C},    // Enter
        {88, 0x9C},    // keypad Enter
        {224, 0x1D},   // left Ctrl
        {228, 0x9D},   // right Ctrl
        {230, 0xB8},   // right Alt
        {82, 0xC8},    // Up
        {76, 0xD3},    // Delete
        {58, 0x3B},    // F1
        {69, 0x58},    // F12
        {84, 0xB5},    // keypad /
        {100, 0x56},   // the extra key of European keyboards
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.code, PLAT_ScancodeToKeyCode(c.hid)) << c.hid;
        EXPECT_EQ(c.hid, PLAT_KeyCodeToScancode(c.code)) << c.code;
    }
    EXPECT_EQ(0, PLAT_ScancodeToKeyCode(0));
    EXPECT_EQ(0, PLAT_KeyCodeToScancode(0x54));   // no key has that code
    EXPECT_EQ('A', WIN_ScanCodeToKey(0x1E));
    EXPECT_EQ('0', WIN_ScanCodeToKey(0x0B));
    EXPECT_EQ(0, WIN_ScanCodeToKey(0x3B));
}

bool HaveDisplay()
{
    std::string d;
    return PLAT_GetEnv("DISPLAY", d) && !d.empty();
}

TEST(WindowReal, OpensBorderlessOverTheScreenClearsAndReadsBack)
{
    if (!HaveDisplay())
        KORVANE_MISSING() << "needs an X display (run under xvfb-run)";
    ASSERT_TRUE(WIN_CreateWindow());
    EXPECT_TRUE(WIN_IsWindowCreated());
    EXPECT_TRUE(WIN_IsGLContextCreated());
    EXPECT_FALSE(g_bWindowFramed);
    EXPECT_GE(WIN_GetDepthBits(), 16);
    // Borderless covers the primary screen.
    EXPECT_EQ(WIN_GetScreenWidth(), WIN_GetClientWidth());
    EXPECT_EQ(WIN_GetScreenHeight(), WIN_GetClientHeight());
    // A second window is refused and the first one stays.
    EXPECT_FALSE(WIN_CreateWindow());
    EXPECT_TRUE(WIN_IsWindowCreated());

    WIN_PumpMessages();
    glViewport(0, 0, WIN_GetClientWidth(), WIN_GetClientHeight());
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char px[4] = {};
    glReadPixels(WIN_GetClientWidth() / 2, WIN_GetClientHeight() / 2, 1, 1, GL_RGBA,
                 GL_UNSIGNED_BYTE, px);
    EXPECT_NEAR(51, px[0], 1);
    EXPECT_NEAR(102, px[1], 1);
    EXPECT_NEAR(153, px[2], 1);
    WIN_SwapBuffers();

    // The swap interval is asked of the real driver once.
    GR_SetSwapIntervalDriver(nullptr);
    if (GR_IsSwapIntervalSupported())
    {
        GR_SetSwapInterval(0);
        EXPECT_EQ(0, GR_GetSwapInterval());
        EXPECT_TRUE(GR_IsSwapIntervalApplied());
    }

    WIN_SetWindowSize_Client(640, 480, false);
    WIN_DestroyWindow();
    EXPECT_FALSE(WIN_IsWindowCreated());
    EXPECT_FALSE(WIN_IsGLContextCreated());
    // The size of the window gone is not left for what lays itself out afterwards.
    EXPECT_EQ(WIN_GetClientWidth(), 0);
    EXPECT_EQ(WIN_GetClientHeight(), 0);
}

TEST(WindowReal, FramedWindowHasAnEightHundredBySixHundredClientArea)
{
    if (!HaveDisplay())
        KORVANE_MISSING() << "needs an X display (run under xvfb-run)";
    TPlatWindowParams p;
    p.framed = true;
    p.title = "Korvane \xC3\xA9";   // UTF-8 title
    std::string error;
    ASSERT_TRUE(PLAT_WindowCreate(p, &error)) << error;
    int w, h;
    PLAT_WindowGetClientSize(w, h);
    EXPECT_EQ(800, w);
    EXPECT_EQ(600, h);
    EXPECT_EQ("Korvane \xC3\xA9", PLAT_WindowGetTitle());
    PLAT_WindowDestroy();
}

TEST(WindowReal, NoVideoDriverGivesAClearFailure)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In a fresh process, so the video subsystem starts with the bogus driver.
    EXPECT_EXIT(
        {
            setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
            bool made = WIN_CreateWindow();
            std::exit(!made && !WIN_IsWindowCreated() && !WIN_IsGLContextCreated() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
}  // namespace

namespace
{
// A Windows cursor file of one 2 x 2 32-bit image; `cut` bytes are dropped from its end.
std::string CursorFile(size_t cut)
{
    std::string f;
    auto u16 = [&](unsigned v) { f += char(v & 255); f += char(v >> 8); };
    auto u32 = [&](unsigned v) { u16(v & 0xFFFF); u16(v >> 16); };
    u16(0); u16(2); u16(1);                              // directory: a cursor, one image
    f += char(2); f += char(2); f += char(0); f += char(0);
    u16(1); u16(1); u32(40 + 16 + 8); u32(22);           // hot spot, size, offset
    u32(40); u32(2); u32(4); u16(1); u16(32);            // header: 2 x (2 + 2 mask rows)
    for (int i = 0; i < 6; i++) u32(0);
    for (int i = 0; i < 4; i++) u32(0xFF00FF00);         // opaque green pixels
    for (int i = 0; i < 2; i++) u32(0);                  // AND mask: all shown
    return f.substr(0, f.size() - cut);
}

TEST(WindowReal, CursorFilesLoadAndDamagedOnesAreRefused)
{
    if (!HaveDisplay())
        KORVANE_MISSING() << "needs an X display (run under xvfb-run)";
    std::string dir;
    ASSERT_TRUE(PLAT_MakeTempDir(nullptr, "korvane_cur_", dir));
    const struct
    {
        size_t cut;
        bool loads;
    } cases[] = {{0, true}, {4, false}, {40, false}, {70, false}};
    for (const auto& c : cases)
    {
        std::string data = CursorFile(c.cut), path = dir + "/c.cur";
        ASSERT_TRUE(PLAT_SaveFileSafely(path.c_str(), data.data(), data.size()));
        EXPECT_EQ(c.loads, PLAT_CursorLoadFile(path.c_str()) != nullptr) << "cut " << c.cut;
    }
    EXPECT_EQ(nullptr, PLAT_CursorLoadFile((dir + "/missing.cur").c_str()));
    PLAT_RemoveTree(dir.c_str());
}

TEST(WindowReal, FrameMarkerGivesAFramedWindowAndTheNoticeIsAGradient)
{
    if (!HaveDisplay())
        KORVANE_MISSING() << "needs an X display (run under xvfb-run)";
    std::string home;
    ASSERT_TRUE(PLAT_MakeTempDir(nullptr, "korvane_win_", home));
    std::string oldData = PLAT_GetEnvOr("XDG_DATA_HOME", ""), oldConfig = PLAT_GetEnvOr("XDG_CONFIG_HOME", "");
    PLAT_SetEnv("XDG_DATA_HOME", home.c_str());
    PLAT_SetEnv("XDG_CONFIG_HOME", home.c_str());
    InitDirTable();
    std::string marker = PLAT_NativePath(g_DirTable[DIR_OUTPUT]) + "/FRAME";
    ASSERT_TRUE(PLAT_SaveFileSafely(marker.c_str(), "", 0));

    ASSERT_TRUE(WIN_CreateWindow());
    EXPECT_TRUE(g_bWindowFramed);
    EXPECT_EQ(800, WIN_GetClientWidth());
    EXPECT_EQ(600, WIN_GetClientHeight());

    DrawDialogNotice();
    unsigned char top[4] = {}, bottom[4] = {};
    glReadPixels(400, 599, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, top);   // GL rows count from the bottom
    glReadPixels(400, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, bottom);
    EXPECT_NEAR(25, top[1], 1);
    EXPECT_NEAR(50, top[2], 1);
    EXPECT_NEAR(1, bottom[1], 1);
    EXPECT_NEAR(3, bottom[2], 1);

    WIN_DestroyWindow();
    FreeDirTable();
    PLAT_SetEnv("XDG_DATA_HOME", oldData.empty() ? nullptr : oldData.c_str());
    PLAT_SetEnv("XDG_CONFIG_HOME", oldConfig.empty() ? nullptr : oldConfig.c_str());
    PLAT_RemoveTree(home.c_str());
}
}  // namespace

namespace
{
TEST(WindowReal, XvfbOffersItsOneModeAsUsable)
{
    if (!HaveDisplay())
        KORVANE_MISSING() << "needs an X display (run under xvfb-run)";
    CDisplaySettings::Init();
    ASSERT_GE(CDisplaySettings::GetModeCount(), 1);
    int w, h, bpp, hz;
    CDisplaySettings::GetCurrentResolution(w, h, bpp, hz);
    EXPECT_EQ(WIN_GetScreenWidth(), w);
    EXPECT_GE(bpp, 16);
    EXPECT_GE(hz, 60);   // a rate the server does not report counts as 60 Hz
    EXPECT_TRUE(CDisplaySettings::ChangeToMode(CDisplaySettings::GetCurrentModeIndex()));
    CDisplaySettings::End();
    EXPECT_TRUE(CDisplaySettings::RestoreInitialResolution());
}
}  // namespace
