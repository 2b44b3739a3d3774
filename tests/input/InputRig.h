// InputRig.h - a real window under the test X server with the input hub on it, driven by the
// same SDL events a person's keyboard and mouse make, and a frame loop that reads them the way
// the main object does: pump the window, update the hub, hit-test the mouse rectangles,
// deliver the queue (to the keyboard axes and an optional handler), advance the axes.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/DebugView.h"
#include "graphics/Win_Window.h"
#include "input/J2_Input.h"
#include "input/J2_KeyDefList.h"
#include "input/J2_KeyEvent.h"
#include "input/J2_KeyboardAxes.h"
#include "input/J2_MouseRect.h"
#include "platform/Plat_KeyCodes.h"
#include "platform/Plat_Time.h"
#include "platform/Plat_Window.h"
#include "../common/TestInputHub.h"

class CInputRig : public testing::Test
{
protected:
    void SetUp() override
    {
        PLAT_SetTimeSource(&m_time);
        TPlatWindowParams params;
        params.framed = true;
        params.width = 640;
        params.height = 480;
        params.title = "input test";
        ASSERT_TRUE(PLAT_WindowCreate(params));
        PLAT_PumpEvents();
        PLAT_ClearEventQueues();
        m_axes.SetDefaults();
        g_pKeyboardAxes = &m_axes;
        ASSERT_TRUE(testsupport::AttachInputHub(m_defs, m_rects, m_hits, m_input));
        s_refusals = s_notices = 0;
        s_gameRunning = false;
        TKeyEventQueueHooks queueHooks;
        queueHooks.isGameRunning = [] { return s_gameRunning; };
        queueHooks.showGameNotice = [] { ++s_notices; };
        queueHooks.playRefusalSound = [] { ++s_refusals; };
        SetKeyEventQueueHooks(queueHooks);
    }
    void TearDown() override
    {
        SetKeyEventQueueHooks(TKeyEventQueueHooks());
        testsupport::DetachInputHub(m_input);
        g_pKeyboardAxes = nullptr;
        g_KeysCapturedBy = 0;
        g_bDeveloperMode = g_bPluginDeveloperMode = false;
        PLAT_WindowDestroy();
        PLAT_SetTimeSource(nullptr);
    }

    // One frame of dt seconds; returns the events delivered, in delivery order.
    std::vector<TKeyEvent> Frame(double dt = 0.01)
    {
        m_time.Advance(dt);
        WIN_PumpMessages();
        m_input.Update();
        int x, y;
        m_input.GetMousePos(x, y);
        m_hits.HitTest(m_rects, x, y);
        std::vector<TKeyEvent> delivered;
        TKeyEvent ev;
        while (GetKeyEventQueue().Pop(&ev))
        {
            m_rects.DeliverKeyEvent(ev);
            m_axes.DeliverKeyEvent(ev);
            if (m_handler)
                m_handler(ev);
            delivered.push_back(ev);
        }
        m_axes.Update(float(dt));
        return delivered;
    }
    // Frames for `seconds` (100 per second); every delivered event in order.
    std::vector<TKeyEvent> Frames(double seconds)
    {
        std::vector<TKeyEvent> all;
        for (int i = 0; i < int(seconds * 100.0 + 0.5); ++i)
            for (const TKeyEvent& ev : Frame())
                all.push_back(ev);
        return all;
    }
    static int Count(const std::vector<TKeyEvent>& events, int command)
    {
        int n = 0;
        for (const TKeyEvent& ev : events)
            n += ev.command == command;
        return n;
    }
    static void Key(int key, bool down) { ASSERT_TRUE(PLAT_SimulateKey(key, down)); }

    static inline int s_refusals = 0, s_notices = 0;
    static inline bool s_gameRunning = false;
    CPlatFakeTime m_time;
    CKeyDefList m_defs;
    CKeyboardAxes m_axes;
    CMouseRectList m_rects;
    CMouseRectHitList m_hits;
    CInput m_input;
    std::function<void(const TKeyEvent&)> m_handler;
};
