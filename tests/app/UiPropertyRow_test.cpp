// The editor rows property sets build on a page: one row per property with the controls of its
// type, the value shown, and an edit carried back through the property's setter into the set's
// members, also after the editor only polled the row to notice it.
#include <gtest/gtest.h>

#include <string>

#include "../core/PropertyTestSet.h"
#include "input/J2_KeyDefList.h"
#include "input/J2_KeyEvent.h"
#include "platform/Plat_KeyCodes.h"
#include "ui/U_Button.h"
#include "ui/U_ControlPage.h"
#include "ui/U_EditField.h"
#include "ui/U_PropertyRow.h"
#include "ui/U_Slider.h"
#include "UiTestSupport.h"

namespace
{
using uitest::Key;
const unsigned kPress = KEYF_GOING_DOWN | KEYF_IS_DOWN;

CPropertyRow* Row(CPropertySet& set, int index)
{
    return dynamic_cast<CPropertyRow*>(set.GetProperty(index)->GetControls());
}

class UiPropertyRow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Page.Init("rows");
        m_Set.BuildControlPage(&m_Page, 0, 10, 10);
    }
    CControlPageEx m_Page;
    CPropertySet_Test m_Set;
};

TEST_F(UiPropertyRow, EachTypeShowsItsValueInItsControlsOnThePage)
{
    typedef CPropertySet_Test S;
    const struct
    {
        int property, numbers;
        double first;
    } kNumberRows[] = {{S::I_COUNT, 1, 3}, {S::I_MASS, 1, 2.5}, {S::I_POS, 3, 1}, {S::I_COLOR, 4, 0.1f},
                       {S::I_SIZE, 2, 4}, {S::I_RANGE, 2, -1}};
    for (const auto& r : kNumberRows)
    {
        CPropertyRow* row = Row(m_Set, r.property);
        ASSERT_NE(row, nullptr) << r.property;
        ASSERT_EQ(row->GetNumberCount(), r.numbers) << r.property;
        EXPECT_DOUBLE_EQ(row->GetNumber(0)->GetValue(), r.first) << r.property;
        for (int k = 0; k < r.numbers; k++)
            EXPECT_GE(m_Page.IndexOf(row->GetNumber(k)), 0) << r.property << " box " << k << " is on the page";
    }
    // Vector boxes stand 95 pixels apart from the row's x, each with its letter; the caption
    // follows the last.
    EXPECT_EQ(Row(m_Set, S::I_POS)->GetNumber(2)->GetX(), 10 + 2 * 95);
    EXPECT_STREQ(Row(m_Set, S::I_POS)->GetNumber(0)->GetLabel(), "X");
    EXPECT_STREQ(Row(m_Set, S::I_POS)->GetNumber(2)->GetLabel(), "Z");
    ASSERT_NE(Row(m_Set, S::I_POS)->GetCaption(), nullptr);
    EXPECT_GT(Row(m_Set, S::I_POS)->GetCaption()->GetX(), 10 + 2 * 95 + 80);
    EXPECT_EQ(m_Set.GetProperty(S::I_POS)->GetControl(), Row(m_Set, S::I_POS)->GetNumber(0));
    EXPECT_TRUE(Row(m_Set, S::I_ENABLED)->GetCheck()->IsChecked());
    EXPECT_FLOAT_EQ(Row(m_Set, S::I_GAIN)->GetSlider()->GetValue(), 0.5f);
    EXPECT_STREQ(Row(m_Set, S::I_NAME)->GetTextBox()->GetValue(), "Wing1");
    EXPECT_STREQ(Row(m_Set, S::I_TITLE)->GetTextBox()->GetValue(), "Main wing");
    EXPECT_NE(Row(m_Set, S::I_SOURCE)->GetCombo(), nullptr);
    EXPECT_NE(Row(m_Set, S::I_HEAD)->GetCaption(), nullptr);
    // Rows go down the page: 20 pixels each, 30 after a spaced one.
    EXPECT_EQ(Row(m_Set, S::I_MASS)->GetNumber(0)->GetY() - Row(m_Set, S::I_ENABLED)->GetCheck()->GetY(), 30 - 2);

    // A setter shows the new value at once; building the page again replaces the rows.
    m_Set.GetProperty(S::I_COUNT)->SetInt(9);
    EXPECT_DOUBLE_EQ(Row(m_Set, S::I_COUNT)->GetNumber(0)->GetValue(), 9.0);
    m_Page.Clear();
    m_Set.BuildControlPage(&m_Page, 0, 10, 10);
    EXPECT_DOUBLE_EQ(Row(m_Set, S::I_COUNT)->GetNumber(0)->GetValue(), 9.0);
}

TEST_F(UiPropertyRow, AnEditReachesTheMembersAndTheFirstEditedPropertyIsNamed)
{
    typedef CPropertySet_Test S;
    int first = -2;
    EXPECT_FALSE(m_Set.ControlsToValues(&first)) << "nothing edited yet";
    EXPECT_EQ(first, -1);

    Row(m_Set, S::I_POS)->GetNumber(1)->SetValue(9.0, false);
    Row(m_Set, S::I_RANGE)->GetNumber(0)->SetValue(4.0, false);
    Row(m_Set, S::I_ENABLED)->GetCheck()->Toggle();
    CCI_EditString* name = Row(m_Set, S::I_NAME)->GetTextBox();
    name->SetFocus(true);
    name->HandleKeyEvent(Key(DIK_END, kPress));
    for (const char* k = "FIN"; *k; k++)   // key names: lower case without Shift
        name->HandleKeyEvent(Key(KeyCharToCode(*k), kPress));
    name->HandleKeyEvent(Key(DIK_RETURN, kPress));
    EXPECT_TRUE(m_Set.ControlsToValues(&first));
    EXPECT_EQ(first, S::I_ENABLED);
    EXPECT_FALSE(m_Set.m_Enabled);
    EXPECT_FLOAT_EQ(m_Set.m_Pos[0], 1.0f);
    EXPECT_FLOAT_EQ(m_Set.m_Pos[1], 9.0f);
    EXPECT_FLOAT_EQ(m_Set.m_Pos[2], -3.0f);
    EXPECT_EQ(m_Set.m_Range[0], 4);
    EXPECT_EQ(m_Set.m_Range[1], 7);
    EXPECT_EQ(m_Set.m_Name, "Wing1fin");
    // Read once: the same edits are not reported again.
    EXPECT_FALSE(m_Set.ControlsToValues(&first));
}

TEST_F(UiPropertyRow, AnEditTheEditorOnlyPolledIsStillReadBack)
{
    typedef CPropertySet_Test S;
    CProperty* count = m_Set.GetProperty(S::I_COUNT);
    Row(m_Set, S::I_COUNT)->GetNumber(0)->SetValue(7.0, false);
    EXPECT_TRUE(count->IsControlChanged());
    EXPECT_TRUE(count->PollControlsChanged());
    EXPECT_EQ(m_Set.m_Count, 3) << "polling reads nothing back";
    EXPECT_TRUE(m_Set.ControlsToValues(nullptr));
    EXPECT_EQ(m_Set.m_Count, 7);
    EXPECT_FALSE(count->PollControlsChanged());
}

TEST_F(UiPropertyRow, AnEditedValueShowsTheSavedOneAsItsPreviousValue)
{
    typedef CPropertySet_Test S;
    m_Set.ValuesToSaved();
    CCI_EditNumber* mass = Row(m_Set, S::I_MASS)->GetNumber(0);
    EXPECT_FALSE(mass->HasHint(HINT_PREVIOUS));
    mass->SetValue(12.5, false);
    m_Set.ControlsToValues(nullptr);
    EXPECT_FLOAT_EQ(m_Set.m_Mass, 12.5f);
    ASSERT_TRUE(mass->HasHint(HINT_PREVIOUS));
    EXPECT_NE(std::string(mass->GetHintText()).find("2.5"), std::string::npos) << mass->GetHintText();
    mass->SetValue(2.5, false);
    m_Set.ControlsToValues(nullptr);
    EXPECT_FALSE(mass->HasHint(HINT_PREVIOUS)) << "back at the saved value";
}
}  // namespace
