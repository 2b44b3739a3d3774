// The process admin's switching rules: switches happen only in Run (the start of a frame),
// OnLeaveProcess of the old process comes before OnEnterProcess(previous slot) of the new one,
// the empty slots 14 and 15 are never used, and without a user every switch lands on the
// user-name entry screen; the hook it lends the settings opens the update screen.
#include "input/J2_KeyEvent.h"
#include "app/P_MenuAutoUpdate.h"
#include "app/P_ProcessesAdmin.h"
#include "core/Log.h"
#include "graphics/GR_Cursor.h"
#include "platform/Plat_FS.h"
#include "views/V_ViewSettings.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> g_calls;

class CFakeProcess : public CProcess
{
public:
    explicit CFakeProcess(int slot, int keyResult = 0) : m_Slot(slot), m_KeyResult(keyResult) {}
    ~CFakeProcess() override { Note("Delete"); }
    void Init() override { Note("Init"); }
    void OnEnterProcess(int previous) override { Note("Enter(" + std::to_string(previous) + ")"); }
    void OnLeaveProcess() override { Note("Leave"); }
    int DeliverKeyEvent(const TKeyEvent&) override
    {
        Note("Key");
        return m_KeyResult;
    }
    void Run() override { Note("Run"); }
    void Render() override { Note("Render"); }
    void Reshape() override { Note("Reshape"); }

private:
    void Note(const std::string& what) { g_calls.push_back(std::to_string(m_Slot) + ":" + what); }
    int m_Slot;
    int m_KeyResult;
};

bool g_hasUser = true;
bool HasUser() { return g_hasUser; }

class ProcessesAdminTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(PLAT_MakeTempDir(nullptr, "korvane_app_", m_dir));
        ASSERT_TRUE(OpenLog((m_dir + "/Log.txt").c_str()));
        SetCursorSink([](int, void*) {});
        g_calls.clear();
        g_hasUser = true;
        CProcessesAdmin::SetHasUserCheck(HasUser);
        for (int slot : {(int)PROC_FLY, (int)PROC_ENTER_USER, (int)PROC_KEYS, (int)PROC_TEST_PATTERN})
            m_admin.SetProcess(slot, new CFakeProcess(slot, slot == PROC_KEYS ? 42 : 0), "P");
        g_calls.clear();
    }
    void TearDown() override
    {
        m_admin.DeleteAll();
        CProcessesAdmin::SetHasUserCheck(nullptr);
        SetCursorSink(nullptr);
        CloseLog();
        PLAT_RemoveTree(m_dir.c_str());
    }
    // Makes `slot` current through one frame and forgets the calls that took.
    void Enter(int slot)
    {
        m_admin.GoToProcess(slot);
        m_admin.Run();
        g_calls.clear();
    }
    std::string m_dir;
    CProcessesAdmin m_admin;
};

TEST_F(ProcessesAdminTest, RequestTakesEffectOnlyAtTheNextRun)
{
    m_admin.GoToProcess(PROC_FLY);
    EXPECT_EQ(m_admin.GetCurrentIndex(), PROC_NONE);
    EXPECT_EQ(m_admin.GetPendingIndex(), PROC_FLY);
    EXPECT_TRUE(g_calls.empty());

    m_admin.Run();
    EXPECT_EQ(m_admin.GetCurrentIndex(), PROC_FLY);
    EXPECT_EQ(m_admin.GetPendingIndex(), PROC_NONE);
    // The first process is entered from "none", then runs in the same frame.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"0:Enter(18)", "0:Run"}));
}

TEST_F(ProcessesAdminTest, OldProcessLeavesBeforeNewOneEntersWithPreviousSlot)
{
    Enter(PROC_FLY);
    m_admin.GoToProcess(PROC_TEST_PATTERN);
    m_admin.Run();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"0:Leave", "16:Enter(0)", "16:Run"}));
    g_calls.clear();
    // Later frames only run.
    m_admin.Run();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"16:Run"}));
}

TEST_F(ProcessesAdminTest, LastRequestOfAFrameWins)
{
    Enter(PROC_FLY);
    // A then B: only B is entered.
    m_admin.GoToProcess(PROC_KEYS);
    m_admin.GoToProcess(PROC_TEST_PATTERN);
    m_admin.Run();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"0:Leave", "16:Enter(0)", "16:Run"}));

    // B then the current one again: the switch to B still happens.
    g_calls.clear();
    m_admin.GoToProcess(PROC_KEYS);
    m_admin.GoToProcess(PROC_TEST_PATTERN);
    m_admin.Run();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"16:Leave", "8:Enter(16)", "8:Run"}));
}

TEST_F(ProcessesAdminTest, RequestForCurrentProcessDoesNotReenterIt)
{
    Enter(PROC_KEYS);
    m_admin.GoToProcess(PROC_KEYS);
    EXPECT_EQ(m_admin.GetPendingIndex(), PROC_NONE);
    m_admin.Run();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"8:Run"}));
}

TEST_F(ProcessesAdminTest, KeysAndRenderGoToTheCurrentProcess)
{
    Enter(PROC_KEYS);
    TKeyEvent ev;
    EXPECT_EQ(m_admin.DeliverKeyEvent(ev), 42);
    m_admin.Render();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"8:Key", "8:Render"}));
}

// The window is up before the first frame: a key pressed then arrives in the first frame,
// before any screen was entered, and must reach the first screen rather than nobody.
TEST_F(ProcessesAdminTest, KeysOfTheFirstFrameEnterTheFirstProcessBeforeTheyAreDelivered)
{
    m_admin.GoToProcess(PROC_KEYS);
    TKeyEvent ev;
    EXPECT_EQ(m_admin.DeliverKeyEvent(ev), 42);
    m_admin.Run();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"8:Enter(18)", "8:Key", "8:Run"}));
    // Later switches keep their rule: the frame's keys still go to the old screen.
    g_calls.clear();
    m_admin.GoToProcess(PROC_FLY);
    m_admin.DeliverKeyEvent(ev);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"8:Key"}));
}

TEST_F(ProcessesAdminTest, WithoutUserEveryRequestLandsOnUserNameEntry)
{
    g_hasUser = false;
    m_admin.GoToProcess(PROC_FLY);
    m_admin.Run();
    EXPECT_EQ(m_admin.GetCurrentIndex(), PROC_ENTER_USER);
    m_admin.GoToProcess(PROC_KEYS);
    EXPECT_EQ(m_admin.GetPendingIndex(), PROC_NONE);   // already there

    g_hasUser = true;
    m_admin.GoToProcess(PROC_KEYS);
    m_admin.Run();
    EXPECT_EQ(m_admin.GetCurrentIndex(), PROC_KEYS);
}

TEST_F(ProcessesAdminTest, EmptySlotsFourteenAndFifteenStayEmpty)
{
    for (int slot : {14, 15, -1, (int)PROC_COUNT})
    {
        EXPECT_FALSE(m_admin.SetProcess(slot, new CFakeProcess(slot), "X")) << slot;
        EXPECT_EQ(m_admin.GetProcess(slot), nullptr) << slot;
    }
    // A refused process is deleted, never initialised.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"14:Delete", "15:Delete", "-1:Delete", "17:Delete"}));
    // A slot in use is not overwritten.
    g_calls.clear();
    EXPECT_FALSE(m_admin.SetProcess(PROC_FLY, new CFakeProcess(99), "X"));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"99:Delete"}));

    // A request for an empty slot is refused: the current process keeps running.
    Enter(PROC_FLY);
    m_admin.GoToProcess(14);
    m_admin.GoToProcess(PROC_SESSION);
    m_admin.Run();
    EXPECT_EQ(m_admin.GetCurrentIndex(), PROC_FLY);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"0:Run"}));
}

TEST_F(ProcessesAdminTest, ReshapeAndDeleteVisitExistingProcessesInSlotOrder)
{
    m_admin.ReshapeAll();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"0:Reshape", "4:Reshape", "8:Reshape", "16:Reshape"}));
    g_calls.clear();
    Enter(PROC_KEYS);
    m_admin.DeleteAll();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"0:Delete", "4:Delete", "8:Delete", "16:Delete"}));
    EXPECT_EQ(m_admin.GetCurrentIndex(), PROC_NONE);
    EXPECT_EQ(m_admin.GetProcess(PROC_KEYS), nullptr);
}
}  // namespace

TEST_F(ProcessesAdminTest, CheckNowInTheSettingsAsksForTheUpdateScreenWithItsCheckStartingAtOnce)
{
    CProcAutoUpdate* update = new CProcAutoUpdate;
    ASSERT_TRUE(m_admin.SetProcess(PROC_AUTOUPDATE, update, "AUTOUPDATE"));
    CProcessesAdmin* saved = g_pProcessesAdmin;
    g_pProcessesAdmin = &m_admin;
    Enter(PROC_FLY);
    const TSettingsCheckNowHook checkNow = GetSettingsCheckNowHook();
    ASSERT_NE(checkNow, nullptr) << "the admin installs the settings' hook";
    EXPECT_FALSE(update->IsAutoStart());
    checkNow();
    EXPECT_TRUE(update->IsAutoStart());
    EXPECT_EQ(m_admin.GetPendingIndex(), PROC_AUTOUPDATE);
    g_pProcessesAdmin = saved;
}

TEST(ProcessesAdminHooks, TheSettingsHookGoesWithTheAdmin)
{
    {
        CProcessesAdmin admin;
        EXPECT_NE(GetSettingsCheckNowHook(), nullptr);
    }
    EXPECT_EQ(GetSettingsCheckNowHook(), nullptr);
}
