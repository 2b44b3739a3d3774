// The developer menu's and the test-pattern screen's keys, headless: each table row is one key
// event with its edge and modifiers, what it returns and what it changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/App_DeveloperMenu.h"
#include "app/P_MenuTestPattern.h"
#include "input/J2_KeyEvent.h"
#include "platform/Plat_KeyCodes.h"
#include "ui/U_Services.h"

namespace
{
TKeyEvent Key(int key, uint32_t flags = KEYF_PRESS)
{
    TKeyEvent ev;
    ev.Init(key, flags, 0.0f);
    return ev;
}

const uint32_t DOWN = KEYF_PRESS;
const uint32_t UP = KEYF_GOING_UP;
const uint32_t REPEAT = KEYF_AUTO_REPEAT | KEYF_IS_DOWN;
const uint32_t CTRL_SHIFT = KEYF_CTRL | KEYF_SHIFT;

class DeveloperMenuTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_bDeveloperMode = false;
        CDeveloperMenuAdmin::Create();
        m_Menu = g_pDeveloperMenuAdmin;
    }
    void TearDown() override
    {
        CDeveloperMenuAdmin::Destroy();
        g_bDeveloperMode = false;
    }
    void Open()
    {
        g_bDeveloperMode = true;
        ASSERT_EQ(m_Menu->DeliverKeyEvent(Key(DIK_F1, DOWN | CTRL_SHIFT)), UC_UNDEFINED);
        ASSERT_TRUE(m_Menu->IsShown());
    }
    std::string Path()
    {
        CStr p;
        m_Menu->GetPath(p);
        return p.c_str();
    }
    CDeveloperMenuPage& Airfoil() { return m_Menu->GetPage(CDeveloperMenuAdmin::PAGE_AIRFOIL); }
    // Enters the airfoil page and selects the named item.
    void SelectOnAirfoilPage(const char* name)
    {
        m_Menu->DeliverKeyEvent(Key(DIK_DOWN));
        m_Menu->DeliverKeyEvent(Key(DIK_RETURN));
        ASSERT_EQ(Path(), "Main/Airfoil");
        for (int i = 0; i < 12 && Airfoil().m_Items[Airfoil().m_Selected]->m_Name != name; ++i)
            m_Menu->DeliverKeyEvent(Key(DIK_DOWN));
        ASSERT_EQ(Airfoil().m_Items[Airfoil().m_Selected]->m_Name, name);
    }

    CDeveloperMenuAdmin* m_Menu = nullptr;
};
}  // namespace

TEST_F(DeveloperMenuTest, CtrlShiftF1OpensOnlyInDeveloperModeAndOtherwisePassesTheKeyOn)
{
    struct TCase
    {
        bool developer;
        uint32_t flags;
        int result;
        bool shown;
    } cases[] = {
        {false, DOWN | CTRL_SHIFT, 0, false},   // not a developer: down the chain
        {true, DOWN | KEYF_CTRL, 0, false},
        {true, DOWN | KEYF_SHIFT, 0, false},
        {true, UP | CTRL_SHIFT, 0, false},
        {true, REPEAT | CTRL_SHIFT, 0, false},
        {true, DOWN | CTRL_SHIFT, UC_UNDEFINED, true},
        {true, UP | CTRL_SHIFT, 0, true},
        {true, DOWN | CTRL_SHIFT, UC_UNDEFINED, false},   // toggles shut
    };
    for (const TCase& c : cases)
    {
        g_bDeveloperMode = c.developer;
        EXPECT_EQ(m_Menu->DeliverKeyEvent(Key(DIK_F1, c.flags)), c.result);
        EXPECT_EQ(m_Menu->IsShown(), c.shown);
    }
    // Hidden, it takes no other key.
    EXPECT_EQ(m_Menu->DeliverKeyEvent(Key(DIK_DOWN)), 0);
    EXPECT_EQ(m_Menu->DeliverKeyEvent(Key(DIK_ESCAPE)), 0);
}

TEST_F(DeveloperMenuTest, PagesAndItemsAreBuiltInOrderWithTheirLines)
{
    const CDeveloperMenuPage& main = m_Menu->GetPage(CDeveloperMenuAdmin::PAGE_MAIN);
    ASSERT_EQ(main.m_Items.size(), 2u);
    EXPECT_EQ(main.m_Items[0]->m_Name, "Fonts");
    EXPECT_EQ(main.m_Items[1]->m_Name, "Airfoil");
    EXPECT_EQ(Airfoil().m_Items.size(), 10u);
    const CDeveloperMenuPage& fonts = m_Menu->GetPage(CDeveloperMenuAdmin::PAGE_FONTS);
    EXPECT_FLOAT_EQ(fonts.GetItemValue("Font Color"), 20.0f);
    EXPECT_FLOAT_EQ(fonts.GetItemValue("Background Color"), 28.0f);
    EXPECT_FLOAT_EQ(fonts.GetItemValue("No Such Item"), 0.0f);
    EXPECT_EQ(fonts.FindItem("font color"), nullptr);   // names match case-sensitively
    CStr line;
    main.m_Items[0]->Describe(line);
    EXPECT_STREQ(line, "Fonts               ENTER SUBMENU");
    line.Empty();
    fonts.FindItem("Font Color")->Describe(line);
    EXPECT_STREQ(line, "Font Color          20.000000");
    line.Empty();
    Airfoil().FindItem("Snap to Re")->Describe(line);
    EXPECT_STREQ(line, "Snap to Re          FALSE");
}

TEST_F(DeveloperMenuTest, KeysWalkThePagesAndEditTheItems)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    struct TStep
    {
        int key;
        uint32_t flags;
        int result;
        const char* path;
        int selected;
    } steps[] = {
        {DIK_UP, DOWN, UC_UNDEFINED, "Main", 0},     // not above the first
        {DIK_DOWN, DOWN, UC_UNDEFINED, "Main", 1},
        {DIK_DOWN, DOWN, UC_UNDEFINED, "Main", 1},   // not past the last
        {DIK_DOWN, UP, 0, "Main", 1},
        {DIK_UP, DOWN, UC_UNDEFINED, "Main", 0},
        {DIK_PRIOR, DOWN, 0, "Main", 0},             // a submenu has no value
        {DIK_RETURN, UP, 0, "Main", 0},
        {DIK_RETURN, DOWN, UC_UNDEFINED, "Main/Fonts", 0},
        {DIK_A, DOWN, 0, "Main/Fonts", 0},           // other keys reach the item, which ignores them
        {DIK_ESCAPE, UP, 0, "Main/Fonts", 0},
        {DIK_ESCAPE, DOWN, UC_UNDEFINED, "Main", 0},
        {DIK_ESCAPE, DOWN, UC_UNDEFINED, "Main", 0},  // on the top page: kept, consumed
    };
    for (const TStep& s : steps)
    {
        SCOPED_TRACE(s.key);
        EXPECT_EQ(m_Menu->DeliverKeyEvent(Key(s.key, s.flags)), s.result);
        EXPECT_EQ(Path(), s.path);
        EXPECT_EQ(m_Menu->GetPage(m_Menu->GetCurrentPage()).m_Selected, s.selected);
    }
}

TEST_F(DeveloperMenuTest, PageUpAndDownStepNumbersWithCtrlAndShiftAndClamp)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(SelectOnAirfoilPage("Angle Attack"));   // step 0.5 in -180..180
    const CDeveloperMenuItem* angle = Airfoil().FindItem("Angle Attack");
    struct TStep
    {
        int key;
        uint32_t flags;
        int result;
        float value;
    } steps[] = {
        {DIK_PRIOR, DOWN, UC_UNDEFINED, 0.5f},
        {DIK_PRIOR, REPEAT, UC_UNDEFINED, 1.0f},                // held: the repeats step too
        {DIK_PRIOR, UP, 0, 1.0f},
        {DIK_PRIOR, DOWN | KEYF_CTRL, UC_UNDEFINED, 1.05f},      // a tenth
        {DIK_NEXT, DOWN | KEYF_SHIFT, UC_UNDEFINED, -3.95f},     // ten steps
        {DIK_NEXT, DOWN, UC_UNDEFINED, -4.45f},
    };
    for (const TStep& s : steps)
    {
        EXPECT_EQ(m_Menu->DeliverKeyEvent(Key(s.key, s.flags)), s.result);
        EXPECT_NEAR(angle->GetValue(), s.value, 1e-4f);
    }
    for (int i = 0; i < 60; ++i)
        m_Menu->DeliverKeyEvent(Key(DIK_PRIOR, REPEAT | KEYF_SHIFT));
    EXPECT_FLOAT_EQ(angle->GetValue(), 180.0f);   // stops at the maximum
    for (int i = 0; i < 80; ++i)
        m_Menu->DeliverKeyEvent(Key(DIK_NEXT, REPEAT | KEYF_SHIFT));
    EXPECT_FLOAT_EQ(angle->GetValue(), -180.0f);

    // A switch toggles on either key.
    m_Menu->DeliverKeyEvent(Key(DIK_UP));
    m_Menu->DeliverKeyEvent(Key(DIK_UP));
    m_Menu->DeliverKeyEvent(Key(DIK_UP));
    const CDeveloperMenuItem* snap = Airfoil().FindItem("Snap to Re");
    ASSERT_EQ(Airfoil().m_Items[Airfoil().m_Selected], snap);
    EXPECT_EQ(m_Menu->DeliverKeyEvent(Key(DIK_NEXT)), UC_UNDEFINED);
    EXPECT_TRUE(snap->GetSwitch());
    EXPECT_EQ(m_Menu->DeliverKeyEvent(Key(DIK_PRIOR)), UC_UNDEFINED);
    EXPECT_FALSE(snap->GetSwitch());
}

// ---------------------------------------------------------------------------------------------
// Test patterns

namespace
{
int s_WentTo = -1;
class TestPatternKeys : public testing::Test
{
protected:
    void SetUp() override
    {
        s_WentTo = -1;
        UI_SetGoToProcessHook([](int slot) { s_WentTo = slot; });
        CProcMenuTestPattern::s_Pattern = 0;
        m_Screen.m_BackProcess = PROC_FLY;
    }
    void TearDown() override
    {
        UI_SetGoToProcessHook(nullptr);
        CProcMenuTestPattern::s_Pattern = 0;
    }
    CProcMenuTestPattern m_Screen;
};
}  // namespace

TEST_F(TestPatternKeys, KeysSelectStepAndLeaveAsTheTableSays)
{
    struct TCase
    {
        int key;
        uint32_t flags;
        int before;
        int result;
        int after;
        bool leaves;
    } cases[] = {
        {DIK_0, DOWN, 3, 0, 9, false},            // "0" is pattern 9, and is not consumed
        {DIK_1, UP, 3, 0, 0, false},              // digits select on any edge
        {DIK_9, DOWN, 0, 0, 8, false},
        {DIK_NUMPAD0, DOWN, 0, 0, 9, false},
        {DIK_NUMPAD7, UP, 0, 0, 6, false},
        {DIK_RIGHT, DOWN, 12, UC_UNDEFINED, 0, false},   // wraps forward
        {DIK_LEFT, DOWN, 0, UC_UNDEFINED, 12, false},    // and back
        {DIK_UP, DOWN, 4, UC_UNDEFINED, 5, false},
        {DIK_PRIOR, DOWN, 4, UC_UNDEFINED, 5, false},
        {DIK_ADD, DOWN, 4, UC_UNDEFINED, 5, false},
        {KEY_WHEEL_FORWARD, DOWN, 4, UC_UNDEFINED, 5, false},
        {KEY_MOUSE_LEFT, DOWN, 4, UC_UNDEFINED, 5, false},   // the first button steps, never leaves
        {DIK_DOWN, DOWN, 4, UC_UNDEFINED, 3, false},
        {DIK_NEXT, DOWN, 4, UC_UNDEFINED, 3, false},
        {DIK_SUBTRACT, DOWN, 4, UC_UNDEFINED, 3, false},
        {KEY_WHEEL_BACKWARD, DOWN, 4, UC_UNDEFINED, 3, false},
        {DIK_RIGHT, UP, 4, 0, 4, false},                 // steps only on the going-down edge
        {DIK_RIGHT, REPEAT, 4, 0, 4, false},
        {DIK_ESCAPE, DOWN, 4, UC_UNDEFINED, 4, true},
        {DIK_RETURN, DOWN, 4, UC_UNDEFINED, 4, true},
        {DIK_SPACE, DOWN, 4, UC_UNDEFINED, 4, true},
        {DIK_NUMPADENTER, DOWN, 4, UC_UNDEFINED, 4, true},
        {KEY_MOUSE_RIGHT, DOWN, 4, UC_UNDEFINED, 4, true},
        {KEY_MOUSE_CENTER, DOWN, 4, UC_UNDEFINED, 4, true},
        {DIK_ESCAPE, UP, 4, 0, 4, false},
        {DIK_A, DOWN, 4, 0, 4, false},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " flags " << c.flags);
        CProcMenuTestPattern::s_Pattern = c.before;
        s_WentTo = -1;
        EXPECT_EQ(m_Screen.DeliverKeyEvent(Key(c.key, c.flags)), c.result);
        EXPECT_EQ(CProcMenuTestPattern::s_Pattern, c.after);
        EXPECT_EQ(s_WentTo, c.leaves ? (int)PROC_FLY : -1);
    }
}
