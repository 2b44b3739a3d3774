// The fixture of the toolkit's window tests: the program window with the 2-D layer, the input
// hub over it, mouse rectangles and key definitions, and one menu screen run frame by frame as
// the main object runs it (pump, input hub, mouse-rectangle hit test, key queue to the screen,
// run, draw). Events come from the platform layer's queue (PLAT_Simulate*), as a person's
// keyboard, mouse and wheel make them.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../common/Missing.h"
#include "app/P_MenuEx.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Image.h"
#include "graphics/Win_Window.h"
#include "input/J2_Input.h"
#include "input/J2_KeyDefList.h"
#include "input/J2_KeyEvent.h"
#include "input/J2_MouseRect.h"
#include "platform/Plat_KeyCodes.h"
#include "platform/Plat_Time.h"
#include "platform/Plat_Window.h"
#include "ui/U_Panels.h"
#include "../common/TestInputHub.h"
#include "../common/TestWindow.h"

namespace uitest
{
// One frame as the main object runs it, for a screen or the process admin: pump, input hub,
// mouse-rectangle hit test, key queue to the target, run, draw.
template <class Target>
void RunFrame(CPlatFakeTime& time, CInput& input, CMouseRectList& rects, CMouseRectHitList& hits, Target& target,
              double dt)
{
    time.Advance(dt);
    WIN_PumpMessages();
    input.Update();
    int x = 0, y = 0;
    input.GetMousePos(x, y);
    hits.HitTest(rects, x, y);
    TKeyEvent ev;
    while (GetKeyEventQueue().Pop(&ev))
    {
        rects.DeliverKeyEvent(ev);
        target.DeliverKeyEvent(ev);
    }
    target.Run();
    GR_ClearScreen(TColorRGBA8{0, 0, 0, 255}, 0);
    target.Render();
    GR_SetViewport2DDisplay(3, "test");
    rects.Render();
    WIN_SwapBuffers();
}

// Screen is a CProcMenuEx with an 800 x 600 page, centred in the 1024 x 768 window.
template <class Screen>
class CUiWindowTest : public ::testing::Test
{
protected:
    static constexpr int kW = 1024, kH = 768;
    static constexpr int kOffX = (kW - 800) / 2, kOffY = (kH - 600) / 2;

    static void SetUpTestSuite()
    {
        if (!testsupport::HaveDisplay())
            return;
        s_ok = testsupport::OpenDrawingWindow(kW, kH, &s_cwd);
        if (s_ok)
            SetupSkinTable();
    }
    static void TearDownTestSuite()
    {
        if (!s_ok)
            return;
        testsupport::CloseDrawingWindow(s_cwd);
        s_ok = false;
    }
    void SetUp() override
    {
        if (!testsupport::HaveDisplay())
            KORVANE_MISSING() << "needs an X display (run under xvfb-run)";
        ASSERT_TRUE(s_ok) << "no window";
        PLAT_SetTimeSource(&m_time);
        m_rects.Init();
        ASSERT_TRUE(testsupport::AttachInputHub(m_defs, m_rects, m_hits, m_input));
        PLAT_PumpEvents();
        PLAT_ClearEventQueues();
        GetKeyEventQueue().Clear();
        m_screen.reset(new Screen);
        m_screen->Init();
        m_screen->OnEnterProcess(PROC_NONE);
        Frames(2);   // the mouse rectangles exist from the first drawn frame on
    }
    void TearDown() override
    {
        if (!testsupport::HaveDisplay() || !s_ok)
            return;
        m_screen.reset();
        testsupport::DetachInputHub(m_input);
        PLAT_SetTimeSource(nullptr);
    }

    void Frame(double dt = 1.0 / 60.0) { RunFrame(m_time, m_input, m_rects, m_hits, *m_screen, dt); }
    void Frames(int n)
    {
        for (int i = 0; i < n; i++)
            Frame();
    }
    // A key pressed and released, with a modifier key (a DIK code, 0 for none) held around it.
    void Tap(int key, int modifier = 0)
    {
        if (modifier)
        {
            ASSERT_TRUE(PLAT_SimulateKey(modifier, true));
            Frame();
        }
        ASSERT_TRUE(PLAT_SimulateKey(key, true));
        Frame();
        ASSERT_TRUE(PLAT_SimulateKey(key, false));
        Frame();
        if (modifier)
        {
            ASSERT_TRUE(PLAT_SimulateKey(modifier, false));
            Frame();
        }
    }
    // A key held down for `n` frames. A window of another test on the same X server can take
    // the focus, which lets go of every held key: the key goes down again after such a loss and
    // the count starts over, so the screen sees one unbroken hold of `n` frames.
    void HoldKey(int key, int n)
    {
        int losses = PLAT_FocusLossCount();
        ASSERT_TRUE(PLAT_SimulateKey(key, true));
        for (int i = 0, tries = 0; i < n; i++)
        {
            Frame();
            if (PLAT_FocusLossCount() != losses && tries++ < 20)
            {
                losses = PLAT_FocusLossCount();
                ASSERT_TRUE(PLAT_SimulateKey(key, true));
                i = -1;
            }
        }
    }
    // A left click at a point of the menu's page (page pixels).
    void Click(int px, int py)
    {
        const int x = kOffX + px, y = kOffY + py;
        // The position is sent again with the press and the release: windows of other tests on
        // the same X server make it report enter and motion events at its own pointer, which
        // would otherwise move the mouse away from the click between frames. The X events that
        // came while the last frame was drawn are taken in first, so that only those of the
        // next instant can still land behind the press.
        ASSERT_TRUE(PLAT_SimulateMouseMotion(x, y, 0, 0));
        Frames(2);
        WIN_PumpMessages();
        ASSERT_TRUE(PLAT_SimulateMouseMotion(x, y, 0, 0));
        ASSERT_TRUE(PLAT_SimulateMouseButton(0, true, x, y));
        Frame();
        WIN_PumpMessages();
        ASSERT_TRUE(PLAT_SimulateMouseMotion(x, y, 0, 0));
        ASSERT_TRUE(PLAT_SimulateMouseButton(0, false, x, y));
        Frames(2);
    }
    // The window's picture now (RGB, bottom row first).
    // Frees a picture when the test leaves its scope (CImage keeps its pixels until Free).
    struct CImageFreer
    {
        CImage& image;
        ~CImageFreer() { image.Free(); }
    };
    void Shoot(CImage* pShot)
    {
        m_screen->Render();
        ASSERT_TRUE(pShot->Create(kW, kH, 3));
        pShot->ReadScreen(0, 0);
        WIN_SwapBuffers();
    }

    static inline std::string s_cwd;
    static inline bool s_ok = false;
    CPlatFakeTime m_time;
    CKeyDefList m_defs;
    CMouseRectList m_rects;
    CMouseRectHitList m_hits;
    CInput m_input;
    std::unique_ptr<Screen> m_screen;
};
}  // namespace uitest
