// The weather and thermal dialogs in an entered fly screen: edits apply at once, a preset
// lights its button and fills the controls, cancel puts back the air of the moment the dialog
// was shown, and the thermal's enable box greys its fields and hides the vario.
#include "FlyFixture.h"

#include "fly/FLY_InstrumentPanel.h"
#include "input/J2_UserCommands.h"
#include "platform/Plat_KeyCodes.h"
#include "scenario/Wind.h"
#include "ui/U_Button.h"
#include "ui/U_EditField.h"
#include "ui/U_Slider.h"
#include "views/V_EmptyViews.h"

namespace
{
using flytest::CFlyFixture;
using flytest::PressButton;

// Drives the weather and thermal dialogs as a user would and reads the outcome from g_pWind, its
// CThermal and the instrument panel. A dialog test enters the fly screen, prepares the air, and
// only then calls Open, because Cancel goes back to the values found when the dialog appears. Open
// issues the command and returns the view; the test presses buttons or sets fields and lets a few
// frames run before it checks. The last test opens no dialog and checks the panel mode and the
// vario directly after each command.
class WeatherViewsTest : public CFlyFixture
{
protected:
    // The cast to T is unchecked, so the caller must pair the view number with its class, as
    // FV_WEATHER with CViewWeather. The view stays owned by the fly screen's view configuration.
    template <class T>
    T& Open(int command, int view)
    {
        // EXPECT rather than ASSERT: gtest's fatal checks return void, which a function returning
        // a reference can't do.
        EXPECT_EQ(Command(command), command);
        Frames(2);
        T& v = *static_cast<T*>(m_pFly->GetViewConfig().GetView(view));
        EXPECT_TRUE(v.IsVisible());
        return v;
    }
};

TEST_F(WeatherViewsTest, APresetFillsTheControlsAndCancelRestoresTheWindAsShown)
{
    Enter();
    g_pWind->Set(4.0f, 30.0f, 2.0f, 15.0f);
    // 0 means that no preset matches, which is why the preset buttons count from 1.
    ASSERT_EQ(g_pWind->GetPresetMatch(), 0);
    CViewWeather& v = Open<CViewWeather>(UC_AMBIENT_WIND_CONFIG, FV_WEATHER);
    EXPECT_DOUBLE_EQ(v.GetVelocityField()->GetValue(), 4.0);
    EXPECT_DOUBLE_EQ(v.GetHeadingField()->GetValue(), 30.0);

    // An edit applies at once.
    v.GetVelocityField()->SetValue(9.0, false);
    Frames(2);
    // The wind now differs from the one shown at opening, so a Cancel that merely undid the preset
    // would leave 9 instead of 4.
    EXPECT_FLOAT_EQ(g_pWind->GetVelocity(), 9.0f);

    // STRONG lights and fills the four controls.
    PressButton(*v.GetPresetButton(3));
    Frames(2);
    EXPECT_EQ(g_pWind->GetPresetMatch(), 3);
    for (int i = 1; i <= CViewWeather::PRESETS; ++i)
        EXPECT_EQ(v.GetPresetButton(i)->IsToggled(), i == 3) << i;
    // A preset row has the order of Set's arguments: column 0 is the velocity, column 3 the gust.
    EXPECT_FLOAT_EQ(float(v.GetVelocityField()->GetValue()), CWind::s_Presets[3][0]);
    EXPECT_FLOAT_EQ(v.GetGustSlider()->GetValue(), CWind::s_Presets[3][3]);

    // Cancel: the wind of the moment the dialog was shown, not the preset's.
    PressButton(*v.GetCancelButton());
    Frames(3);
    EXPECT_FALSE(v.IsVisible());
    EXPECT_FLOAT_EQ(g_pWind->GetVelocity(), 4.0f);
    EXPECT_FLOAT_EQ(g_pWind->GetHeading(), 30.0f);
    EXPECT_FLOAT_EQ(g_pWind->GetPitch(), 2.0f);
    EXPECT_FLOAT_EQ(g_pWind->GetGust(), 15.0f);
    EXPECT_EQ(g_pWind->GetPresetMatch(), 0);
}

TEST_F(WeatherViewsTest, ThePresetNumberComesBackWithCancelAndOkKeepsTheEdit)
{
    Enter();
    // Set on the wind itself, before the dialog exists on screen, so the lit button below must
    // have been read from the wind.
    g_pWind->SetPreset(2);
    CViewWeather& v = Open<CViewWeather>(UC_AMBIENT_WIND_CONFIG, FV_WEATHER);
    EXPECT_TRUE(v.GetPresetButton(2)->IsToggled());
    PressButton(*v.GetPresetButton(4));
    Frames(2);
    PressButton(*v.GetCancelButton());
    Frames(3);
    EXPECT_EQ(g_pWind->GetPresetMatch(), 2);

    CViewWeather& again = Open<CViewWeather>(UC_AMBIENT_WIND_CONFIG, FV_WEATHER);
    again.GetPitchField()->SetValue(-10.0, false);
    Frames(2);
    PressButton(*again.GetOkButton());
    Frames(3);
    EXPECT_FALSE(again.IsVisible());
    // The field had already written -10 to the wind; OK closes the dialog without undoing it.
    EXPECT_FLOAT_EQ(g_pWind->GetPitch(), -10.0f);
}

TEST_F(WeatherViewsTest, TheThermalsEnableBoxGreysItsFieldsAndHidesTheVario)
{
    Enter();
    CThermal& t = g_pWind->GetThermal();
    // Radius, strength and marker all differ from what Reset gives (150, 3, shown), so the checks
    // after Reset can't pass on leftover values.
    t.m_bActive = true;
    t.SetRadius(200.0f);
    t.m_fStrength = 5.0f;
    t.m_bMarkerShown = false;
    m_pFly->ShowVario(true);
    CViewWeatherThermal& v = Open<CViewWeatherThermal>(UC_AMBIENT_WIND_CONFIG_THERMAL, FV_THERMAL);
    EXPECT_TRUE(v.GetRadiusField()->IsEnabled());

    v.GetEnableBox()->Toggle();
    Frames(2);
    EXPECT_FALSE(t.m_bActive);
    EXPECT_FALSE(v.GetRadiusField()->IsEnabled());
    EXPECT_FALSE(v.GetLiftField()->IsEnabled());
    EXPECT_FALSE(v.GetGraphicsBox()->IsEnabled());
    EXPECT_TRUE(m_pFly->GetInstrumentPanel()->IsInstrumentHidden(CInstrumentPanel::INS_VARIO));

    // Reset: 150 m, 3 m/s, drawn; whether it is on stays as it is.
    PressButton(*v.GetResetButton());
    Frames(2);
    EXPECT_FLOAT_EQ(t.m_fRadius, 150.0f);
    EXPECT_FLOAT_EQ(t.m_fStrength, 3.0f);
    EXPECT_TRUE(t.m_bMarkerShown);
    EXPECT_FALSE(t.m_bActive);
    // Reset has to reach the field as well as the thermal.
    EXPECT_DOUBLE_EQ(v.GetRadiusField()->GetValue(), 150.0);

    // Cancel: the thermal as it was shown, the vario back.
    PressButton(*v.GetCancelButton());
    Frames(3);
    // The box was switched off after the dialog opened, so Cancel switches the thermal on again,
    // and that brings the vario back.
    EXPECT_TRUE(t.m_bActive);
    EXPECT_FLOAT_EQ(t.m_fRadius, 200.0f);
    EXPECT_FLOAT_EQ(t.m_fStrength, 5.0f);
    EXPECT_FALSE(t.m_bMarkerShown);
    EXPECT_FALSE(m_pFly->GetInstrumentPanel()->IsInstrumentHidden(CInstrumentPanel::INS_VARIO));
}

TEST_F(WeatherViewsTest, TheInstrumentCommandsHideThePanelAndToggleTheVario)
{
    CProcFly& fly = Enter();
    ASSERT_NE(fly.GetInstrumentPanel(), nullptr);
    // Hiding from mode 3 gives 1, and the same command then gives 2: the earlier 3 is not
    // remembered.
    fly.SetInstrumentPanelMode(3);
    EXPECT_EQ(Command(UC_VIEW_INSTRUMENT_HIDE), UC_VIEW_INSTRUMENT_HIDE);
    EXPECT_EQ(fly.m_nInstrumentPanelMode, 1);
    EXPECT_EQ(Command(UC_VIEW_INSTRUMENT_HIDE), UC_VIEW_INSTRUMENT_HIDE);
    EXPECT_EQ(fly.m_nInstrumentPanelMode, 2);

    fly.SetInstrumentPanelMode(1);
    // Panel off and vario hidden together: one vario command has to undo both, and the next one
    // hides the vario again.
    fly.GetInstrumentPanel()->SetInstrumentHidden(CInstrumentPanel::INS_VARIO, 1);
    EXPECT_EQ(Command(UC_VIEW_INSTRUMENT_VARIO), UC_VIEW_INSTRUMENT_VARIO);
    EXPECT_EQ(fly.m_nInstrumentPanelMode, 2) << "an off panel wakes to show the vario";
    EXPECT_FALSE(fly.GetInstrumentPanel()->IsInstrumentHidden(CInstrumentPanel::INS_VARIO));
    EXPECT_EQ(Command(UC_VIEW_INSTRUMENT_VARIO), UC_VIEW_INSTRUMENT_VARIO);
    EXPECT_TRUE(fly.GetInstrumentPanel()->IsInstrumentHidden(CInstrumentPanel::INS_VARIO));
}
}   // namespace
