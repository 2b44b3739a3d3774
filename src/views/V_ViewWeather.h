// V_ViewWeather.h - the two small dialogs that edit the air while the pilot flies: CViewWeather
// (wind velocity, heading, pitch, gust rate and the five presets) and CViewWeatherThermal (the
// thermal on or off, its radius, lift and whether it is drawn). Every change applies at once;
// OK keeps it, cancel puts back what was current when the dialog was shown. Both edit
// g_pWind and do nothing while it does not exist.
#pragma once

#include "core/Str.h"
#include "views/V_View.h"

class CCI_Button;
class CCI_CheckBox;
class CCI_EditNumber;
class CCI_Slider;

class CViewWeather : public CView
{
public:
    enum { PRESETS = 5 };

    CViewWeather();
    ~CViewWeather() override;

    int HandleEvent(const TKeyEvent& ev) override;
    void Run() override;
    void Show(bool show) override;

    CCI_EditNumber* GetVelocityField() const { return m_pVelocity; }
    CCI_EditNumber* GetHeadingField() const { return m_pHeading; }
    CCI_EditNumber* GetPitchField() const { return m_pPitch; }
    CCI_Slider* GetGustSlider() const { return m_pGust; }
    // Preset i (1..5).
    CCI_Button* GetPresetButton(int i) const { return m_apPreset[i - 1]; }
    const char* GetVelocityLabel() const { return m_VelocityLabel.Get(); }

private:
    // The controls take the wind's values; with store, also as the values cancel returns to.
    void Refresh(bool store);
    void Apply();
    void UpdateVelocityLabel();

    CCI_EditNumber* m_pVelocity;   // owned
    CCI_EditNumber* m_pHeading;    // owned
    CCI_EditNumber* m_pPitch;      // owned
    CCI_Slider* m_pGust;           // owned
    CCI_Button* m_apPreset[PRESETS];   // owned
    int m_nLastPreset = -1;
    CStr m_VelocityLabel;
};

class CViewWeatherThermal : public CView
{
public:
    // What the thermal's reset sets.
    static constexpr float RESET_RADIUS_M = 150.0f;
    static constexpr float RESET_LIFT_MPS = 3.0f;

    CViewWeatherThermal();
    ~CViewWeatherThermal() override;

    int HandleEvent(const TKeyEvent& ev) override;
    void Run() override;
    void Show(bool show) override;

    CCI_CheckBox* GetEnableBox() const { return m_pEnable; }
    CCI_EditNumber* GetRadiusField() const { return m_pRadius; }
    CCI_EditNumber* GetLiftField() const { return m_pLift; }
    CCI_CheckBox* GetGraphicsBox() const { return m_pGraphics; }

private:
    void Refresh(bool store);
    void Apply();
    void EnableFields(bool enabled);

    CCI_CheckBox* m_pEnable;       // owned
    CCI_EditNumber* m_pRadius;     // owned
    CCI_EditNumber* m_pLift;       // owned
    CCI_CheckBox* m_pGraphics;     // owned
};
