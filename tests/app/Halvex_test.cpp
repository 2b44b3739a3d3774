// The main object's frame steps that need no window: the key chain (the current process
// first, the main object's own keys last, arrow states tracked whatever consumed the event)
// and Sync's pause and single step.
#include "app/App_KeyEvents.h"
#include "app/Halvex.h"
#include "app/P_ProcessesAdmin.h"
#include "core/FrameClock.h"
#include "core/Log.h"
#include "core/TimeStatistic.h"
#include "graphics/GR_Cursor.h"
#include "platform/Plat_FS.h"
#include "platform/Plat_KeyCodes.h"
#include "platform/Plat_Time.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// Consumes every key except Left and Right, and remembers what it saw.
class CKeyEater : public CProcess
{
public:
    std::vector<int> seen;
    void Init() override {}
    void OnEnterProcess(int) override {}
    void OnLeaveProcess() override {}
    int DeliverKeyEvent(const TKeyEvent& ev) override
    {
        seen.push_back(ev.GetKey());
        return (ev.GetKey() == DIK_LEFT || ev.GetKey() == DIK_RIGHT) ? 0 : UC_UNDEFINED;
    }
    void Run() override {}
};

class HalvexTest : public testing::Test
{
protected:
    void SetUp() override
    {
        PLAT_SetTimeSource(&m_time);
        ASSERT_TRUE(PLAT_MakeTempDir(nullptr, "korvane_app_", m_dir));
        ASSERT_TRUE(OpenLog((m_dir + "/Log.txt").c_str()));
        SetCursorSink([](int, void*) {});
        GetKeyEventQueue().Clear();
        g_pProcessesAdmin = &m_admin;
        m_pEater = new CKeyEater;
        m_admin.SetProcess(PROC_FLY, m_pEater, "FLY");
        m_admin.GoToProcess(PROC_FLY);
        m_admin.Run();
    }
    void TearDown() override
    {
        g_pProcessesAdmin = nullptr;
        m_admin.DeleteAll();
        SetCursorSink(nullptr);
        CloseLog();
        PLAT_RemoveTree(m_dir.c_str());
        PLAT_SetTimeSource(nullptr);
    }
    void Key(int key, bool down) { GetKeyEventQueue().PushKey(key, 0, down ? KEYF_GOING_DOWN | KEYF_IS_DOWN : KEYF_GOING_UP); }

    CPlatFakeTime m_time;
    std::string m_dir;
    CProcessesAdmin m_admin;
    CKeyEater* m_pEater = nullptr;   // owned by the admin
    CHalvex m_halvex;
};

TEST_F(HalvexTest, ArrowStatesFollowTheKeysEvenWhenTheProcessConsumesThem)
{
    Key(DIK_UP, true);
    Key(DIK_DOWN, true);
    m_halvex.DeliverKeyEvents();
    EXPECT_TRUE(g_bKeyUpHeld);
    EXPECT_TRUE(g_bKeyDownHeld);
    EXPECT_EQ(m_pEater->seen, (std::vector<int>{DIK_UP, DIK_DOWN}));
    EXPECT_EQ(GetKeyEventQueue().GetCount(), 0);

    Key(DIK_UP, false);
    m_halvex.DeliverKeyEvents();
    EXPECT_FALSE(g_bKeyUpHeld);
    EXPECT_TRUE(g_bKeyDownHeld);
    Key(DIK_DOWN, false);
    m_halvex.DeliverKeyEvents();
    EXPECT_FALSE(g_bKeyDownHeld);
}

TEST_F(HalvexTest, KeysTheProcessLeavesReachTheMainObject)
{
    // With the profile table shown, Left and Right move its shown depth.
    TimeStatistic stats;
    g_pTimeStatistic = &stats;
    stats.ToggleEnableRequest();
    stats.NewFrame();
    ASSERT_TRUE(m_halvex.IsTimeStatsFrozen());
    const int depth = stats.GetShownDepth();
    Key(DIK_RIGHT, true);
    Key(DIK_RIGHT, false);   // going up: no change
    Key(DIK_RIGHT, true);
    m_halvex.DeliverKeyEvents();
    EXPECT_EQ(stats.GetShownDepth(), depth + 2);
    // A key the process consumed never gets there.
    Key(DIK_A, true);
    m_halvex.DeliverKeyEvents();
    EXPECT_EQ(stats.GetShownDepth(), depth + 2);
    EXPECT_EQ(m_pEater->seen.back(), DIK_A);
    g_pTimeStatistic = nullptr;
}

TEST_F(HalvexTest, PausedSyncHoldsTheClockAndASingleStepLetsOneFrameThrough)
{
    InitFrameClock();
    const uint32_t start = g_FrameCounter;
    m_time.Advance(0.016);
    m_halvex.Sync();
    EXPECT_EQ(g_FrameCounter, start + 1);

    m_halvex.m_bPaused = true;
    m_time.Advance(0.016);
    m_halvex.Sync();
    EXPECT_EQ(g_FrameCounter, start + 1);

    m_halvex.m_bSingleStep = true;
    m_time.Advance(0.016);
    m_halvex.Sync();
    EXPECT_EQ(g_FrameCounter, start + 2);
    EXPECT_FALSE(m_halvex.m_bSingleStep);
    m_time.Advance(0.016);
    m_halvex.Sync();
    EXPECT_EQ(g_FrameCounter, start + 2);
}
}  // namespace
