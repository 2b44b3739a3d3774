// V_ViewNight.h - CViewNight, the night view: sets up the night sky while flying at night
// (moon phase, the spot light, whether the camera stays centred on the aircraft, light
// pollution with the number of visible stars, night air traffic, the constellation figures,
// and the observer's latitude and the sky's right ascension). Every change applies at once
// through SetNightSettings; latitude and right ascension glide to their new values.
//
// Created once by the fly screen; shown at night by the night command; Escape or the close
// button closes it.
#pragma once

#include "core/Str.h"
#include "core/TableData.h"
#include "views/V_View.h"

class CCI_Button;
class CCI_CheckBox;
class CCI_Slider;

class CViewNight : public CView
{
public:
    enum { MOON_FULL = 0, MOON_QUARTER = 1, MOON_NEW = 2, MOON_BUTTONS = 3 };

    CViewNight();
    ~CViewNight() override;

    int HandleEvent(const TKeyEvent& ev) override;
    void Run() override;
    void Show(bool show) override;

    CCI_Button* GetMoonButton(int i) const { return m_apMoon[i]; }
    CCI_Button* GetSpotLightButton() const { return m_pSpotLight; }
    CCI_Button* GetConstellationsButton() const { return m_pConstellations; }
    CCI_CheckBox* GetCentreBox() const { return m_pCentre; }
    CCI_Slider* GetPollutionSlider() const { return m_pPollution; }
    CCI_Slider* GetTrafficSlider() const { return m_pTraffic; }
    CCI_Slider* GetLatitudeSlider() const { return m_pLatitude; }
    CCI_Slider* GetRotationSlider() const { return m_pRotation; }
    bool ShowsConstellations() const { return m_bConstellations; }
    float GetAppliedLatitude() const { return m_Latitude.CurrentValue; }
    float GetAppliedRotation() const { return m_Rotation.CurrentValue; }
    const char* GetPollutionLabel() const { return m_PollutionLabel.c_str(); }

private:
    // The controls take the sky's settings.
    void Refresh();
    void Apply();

    CCI_Button* m_apMoon[MOON_BUTTONS];   // owned
    CCI_Button* m_pSpotLight;             // owned
    CCI_CheckBox* m_pCentre;              // owned
    CCI_Slider* m_pPollution;             // owned
    CCI_Slider* m_pTraffic;               // owned
    CCI_Button* m_pConstellations;        // owned
    CCI_Slider* m_pLatitude;              // owned
    CCI_Slider* m_pRotation;              // owned
    CValueTracker m_Latitude;             // the applied latitude, gliding to the slider
    CValueTracker m_Rotation;
    bool m_bConstellations = false;
    CStr m_PollutionLabel;
    CStr m_DegreeFormat;
};
