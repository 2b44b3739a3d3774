// The keyboard-axes screen in the real window under Xvfb over key definitions and axes of its
// own, driven by clicks and keys: a key newly given to an axis moves its gauge before OK, a
// time of 0 is kept as 0.001 s, and Cancel brings back the keys, times and flags of the entry.
#include <gtest/gtest.h>

#include <string>

#include "app/P_MenuKeyAxis.h"
#include "input/J2_KeyboardAxes.h"
#include "ui/U_Button.h"
#include "ui/U_EditField.h"
#include "ui/U_KeyDefBox.h"
#include "UiWindowTest.h"

namespace
{
// The main object hands the axes every key event and a time step each frame; so does this screen.
class CAxisScreen : public CProcMenuKeyAxis
{
public:
    CAxisScreen() { axes.SetDefaults(); }
    int DeliverKeyEvent(const TKeyEvent& ev) override
    {
        const int result = CProcMenuKeyAxis::DeliverKeyEvent(ev);
        axes.DeliverKeyEvent(ev);
        return result;
    }
    void Run() override
    {
        axes.Update(1.0f / 60.0f);
        CProcMenuKeyAxis::Run();
    }
    CKeyboardAxes axes;
};

class KeyAxisScreen : public uitest::CUiWindowTest<CAxisScreen>
{
protected:
    void SetUp() override
    {
        uitest::CUiWindowTest<CAxisScreen>::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_screen->SetSources(&m_defs, &m_screen->axes);
        m_screen->OnEnterProcess(PROC_FLY);
        Frames(20);
    }
    void ClickItem(const CBControlItem* item) { Click(item->GetX() + 12, item->GetY() + 8); }
    void ClickButton(const CCI_Button* b) { Click(b->GetX() + b->GetWidth() / 2, b->GetY() + b->GetHeight() / 2); }
    const TKeyboardAxis& Axis(int i) { return m_screen->axes.GetAxis(i); }
};

TEST_F(KeyAxisScreen, ANewKeyMovesItsAxisBeforeOk)
{
    ClickItem(m_screen->GetIncBox(0));
    Tap(DIK_P);
    EXPECT_STREQ(m_screen->GetIncBox(0)->GetKeyText(), "P");
    EXPECT_STREQ(m_defs.GetKeyAxisIncKeyDef(0)->keyText.Get(), "P") << "applied at once";
    EXPECT_FLOAT_EQ(Axis(0).value, 0.0f);
    HoldKey(DIK_P, 15);
    EXPECT_GT(Axis(0).value, 0.2f) << "the axis moves up while its new key is held";
    ASSERT_TRUE(PLAT_SimulateKey(DIK_P, false));
    Frames(2);
    ClickButton(m_screen->GetOkButton());
    EXPECT_STREQ(m_defs.GetKeyAxisIncKeyDef(0)->keyText.Get(), "P");
}

TEST_F(KeyAxisScreen, ATimeOfZeroIsKeptAsAThousandthOfASecond)
{
    m_screen->GetTimeField(1)->SetValue(0.0, false);
    Frame();
    EXPECT_FLOAT_EQ(Axis(1).timeFullRange, 0.001f);
    EXPECT_GT(Axis(1).speed, 0.0f);
}

TEST_F(KeyAxisScreen, CancelBringsBackKeysTimesAndFlags)
{
    const std::string inc = m_defs.GetKeyAxisIncKeyDef(2)->keyText.Get();
    const float time = Axis(2).timeFullRange;
    const bool centre = Axis(0).autoCentre != 0;
    m_screen->GetIncBox(2)->SetKeyText("F9");
    m_screen->GetTimeField(2)->SetValue(7.5, false);
    ClickItem(m_screen->GetCentreBox(0));
    Frame();
    EXPECT_STREQ(m_defs.GetKeyAxisIncKeyDef(2)->keyText.Get(), "F9");
    EXPECT_FLOAT_EQ(Axis(2).timeFullRange, 7.5f);
    EXPECT_NE(Axis(0).autoCentre != 0, centre);
    ClickButton(m_screen->GetCancelButton());
    EXPECT_EQ(m_defs.GetKeyAxisIncKeyDef(2)->keyText.Get(), inc);
    EXPECT_FLOAT_EQ(Axis(2).timeFullRange, time);
    EXPECT_EQ(Axis(0).autoCentre != 0, centre);
}
}  // namespace
