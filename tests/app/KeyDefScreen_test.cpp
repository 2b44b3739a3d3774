// The key-definition screen: the duplicate-key scan as a table, and the screen in the real
// window under Xvfb driven by clicks and keys over its own key definitions (English texts):
// binding a key another command uses names both and marks their boxes, OK applies, Cancel
// after Default changes nothing, Default and OK reset the hidden commands too, Clear key
// empties the box focused last.
#include <gtest/gtest.h>

#include <string>

#include "app/P_MenuKeyDef2.h"
#include "core/Translator.h"
#include "input/J2_UserCommands.h"
#include "ui/U_Button.h"
#include "ui/U_ControlPage.h"
#include "ui/U_KeyDefBox.h"
#include "ui/U_Tree.h"
#include "UiWindowTest.h"

namespace
{
TEST(KeyDuplicateScan, PairsOfEqualKeysWithAShownCommand)
{
    struct TCase
    {
        const char* what;
        std::vector<std::string> texts;
        std::vector<bool> shown;
        std::vector<std::pair<int, int>> pairs;
    };
    const TCase cases[] = {
        {"no duplicates", {"A", "B", "C"}, {true, true, true}, {}},
        {"empty texts never count", {"", "", "A"}, {true, true, true}, {}},
        {"shown pair", {"A", "CTRL+O", "CTRL+O"}, {true, true, true}, {{1, 2}}},
        {"hidden after shown", {"F5", "x", "F5"}, {true, true, false}, {{0, 2}}},
        {"hidden before shown", {"F5", "x", "F5"}, {false, true, true}, {{0, 2}}},
        {"two hidden", {"F5", "F5"}, {false, false}, {}},
        {"three share one key", {"Q", "Q", "Q"}, {true, true, true}, {{0, 1}, {0, 2}, {1, 2}}},
        {"exact bytes", {"CTRL+O", "CTRL+o", "SHIFT+CTRL+O"}, {true, true, true}, {}},
    };
    for (const TCase& c : cases)
    {
        const std::vector<TKeyDuplicate> found = FindDuplicateKeys(c.texts, c.shown);
        std::vector<std::pair<int, int>> got;
        for (const TKeyDuplicate& d : found)
            got.emplace_back(d.first, d.second);
        EXPECT_EQ(got, c.pairs) << c.what;
    }
}

// The screen edits a list of its own; OK then saves nothing.
CKeyDefList& ScreenDefs()
{
    static CKeyDefList defs;
    return defs;
}

class CKeyDefScreen : public CProcMenuKeyDef2
{
public:
    CKeyDefScreen() : CProcMenuKeyDef2(&ScreenDefs())
    {
        static CTranslator english;
        if (!english.GetCount())
            english.LoadFile(CTranslator::LANGUAGE_EN, "LANG_EN.txt", KORVANE_DATA_DIR);
        g_pTranslator = &english;
        InitUserCommandTable();
        ScreenDefs().ResetToDefaults();
        ScreenDefs().RefreshShortTexts();
    }
    ~CKeyDefScreen() override { g_pTranslator = nullptr; }
};

class KeyDefScreen : public uitest::CUiWindowTest<CKeyDefScreen>
{
protected:
    // The menu fills the window: page pixels are window pixels.
    void ClickAt(int x, int y) { Click(x - kOffX, y - kOffY); }
    // An item of a tab page draws in the page's own viewport.
    void ClickItem(const CBControlItem* item)
    {
        const TGRRect& page = item->GetParent()->GetPageRect();
        ClickAt(page.x + item->GetAbsX() + 12, page.y + item->GetAbsY() + 8);
    }
    void ClickIcon(int x) { ClickAt(x + 16, 726 + 16); }
    std::string Key(int command) { return ScreenDefs().Get(command).keyText.Get(); }
};

TEST_F(KeyDefScreen, AKeyUsedTwiceIsNamedAndOkAppliesIt)
{
    EXPECT_EQ(m_screen->GetTabGroup(0), 0) << "the application's commands come first";
    for (int t = 0; t < m_screen->GetTab()->GetPageCount(); t++)
        EXPECT_NE(m_screen->GetTabGroup(t), 16) << "a group of hidden commands only has no tab";
    Frames(20);
    EXPECT_EQ(m_screen->GetWarning(), "");
    ASSERT_EQ(Key(UC_APP_LOAD_MODEL), "CTRL+O");
    ClickItem(m_screen->GetBox(UC_APP_VIDEO_SYNC));
    EXPECT_TRUE(m_screen->GetBox(UC_APP_VIDEO_SYNC)->HasFocus());
    Tap(DIK_O, DIK_LCONTROL);
    EXPECT_STREQ(m_screen->GetBox(UC_APP_VIDEO_SYNC)->GetKeyText(), "CTRL+O");
    const std::string& warning = m_screen->GetWarning();
    EXPECT_EQ(warning.rfind("Warning", 0), 0u) << warning;
    const std::string pair = std::string(GetUserCommandGroupName(0)) + "/" + GetUserCommandShortText(UC_APP_LOAD_MODEL) +
                             "  and  " + GetUserCommandGroupName(0) + "/" +
                             GetUserCommandShortText(UC_APP_VIDEO_SYNC) + " (CTRL+O)";
    EXPECT_NE(warning.find(pair), std::string::npos) << warning;
    EXPECT_TRUE(m_screen->GetBox(UC_APP_LOAD_MODEL)->IsDuplicate());
    EXPECT_TRUE(m_screen->GetBox(UC_APP_VIDEO_SYNC)->IsDuplicate());
    EXPECT_FALSE(m_screen->GetBox(UC_APP_EXIT_APPLICATION)->IsDuplicate());
    EXPECT_EQ(Key(UC_APP_VIDEO_SYNC), "SHIFT+CTRL+W") << "nothing is applied before OK";

    CImage shot;
    CImageFreer freeShot{shot};
    Shoot(&shot);
    const std::string out = std::string(::testing::TempDir()) + "key_definitions.png";
    ASSERT_TRUE(shot.Save(out.c_str()));

    ClickIcon(942);   // OK
    EXPECT_EQ(Key(UC_APP_VIDEO_SYNC), "CTRL+O");
    EXPECT_EQ(Key(UC_APP_LOAD_MODEL), "CTRL+O");
}

TEST_F(KeyDefScreen, DefaultThenCancelKeepsAndDefaultThenOkResetsHiddenCommandsToo)
{
    // A hidden command with a key of the user's: the screen shows no box for it.
    ASSERT_FALSE(IsKeyDefCommandShown(UC_APP_RESTART_APPLICATION));
    ASSERT_TRUE(ScreenDefs().Get(UC_APP_RESTART_APPLICATION).SetKeyText("F5"));
    ASSERT_TRUE(ScreenDefs().Get(UC_APP_LOAD_MODEL).SetKeyText("CTRL+L"));
    m_screen->OnEnterProcess(PROC_FLY);
    Frames(20);
    ClickIcon(866);   // Default
    EXPECT_STREQ(m_screen->GetBox(UC_APP_LOAD_MODEL)->GetKeyText(), "CTRL+O");
    ClickIcon(906);   // Cancel
    EXPECT_STREQ(m_screen->GetBox(UC_APP_LOAD_MODEL)->GetKeyText(), "CTRL+L");
    EXPECT_EQ(Key(UC_APP_LOAD_MODEL), "CTRL+L");
    EXPECT_EQ(Key(UC_APP_RESTART_APPLICATION), "F5");

    m_screen->OnEnterProcess(PROC_FLY);
    Frames(20);
    ClickIcon(866);   // Default
    ClickIcon(942);   // OK
    EXPECT_EQ(Key(UC_APP_LOAD_MODEL), "CTRL+O");
    EXPECT_EQ(Key(UC_APP_RESTART_APPLICATION), "");
}

TEST_F(KeyDefScreen, ClearKeyEmptiesTheBoxFocusedLastAndNothingElse)
{
    Frames(20);
    ClickIcon(50);   // Clear key with the focus on no box
    for (int k = 1; k < CKeyDefList::COUNT; k++)
        EXPECT_STREQ(m_screen->GetBox(k)->GetKeyText(), ScreenDefs().Get(k).keyText.Get()) << k;
    ClickItem(m_screen->GetBox(UC_APP_LOAD_MODEL));
    ClickIcon(50);
    EXPECT_STREQ(m_screen->GetBox(UC_APP_LOAD_MODEL)->GetKeyText(), "");
    EXPECT_STREQ(m_screen->GetBox(UC_APP_VIDEO_SYNC)->GetKeyText(), "SHIFT+CTRL+W");
}
}  // namespace

namespace
{
// Every tab head lies inside the tab control, in the full layout and in the 800 x 600 one.
TEST_F(KeyDefScreen, TheTabHeadsWrapInsideTheControl)
{
    CCI_Tab* tab = m_screen->GetTab();
    for (int width : {984, 760})
    {
        tab->SetArea(20, 100, width, 500);
        Frames(2);
        ASSERT_GE(tab->GetPageCount(), 13);
        for (int i = 0; i < tab->GetPageCount(); i++)
        {
            TGRRect head;
            tab->GetHeadRect(i, &head);
            EXPECT_LE(head.x + head.w, 20 + width) << width << " head " << i;
            EXPECT_GE(head.x, 20) << width << " head " << i;
        }
        EXPECT_GE(tab->GetHeadRows(), 2) << width;
    }
    CImage shot;
    CImageFreer freeShot{shot};
    Shoot(&shot);
    ASSERT_TRUE(shot.Save((std::string(::testing::TempDir()) + "key_definitions_760.png").c_str()));
    // A head of the second row still selects its page.
    TGRRect last;
    tab->GetHeadRect(tab->GetPageCount() - 1, &last);
    ClickAt(last.x + last.w / 2, last.y + 12);
    EXPECT_EQ(tab->GetSelected(), tab->GetPageCount() - 1);
}
}  // namespace
