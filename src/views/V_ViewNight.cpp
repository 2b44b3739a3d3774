// The night view (see V_ViewNight.h).
#include "views/V_ViewNight.h"

#include "core/ConfigSet.h"
#include "core/Translator.h"
#include "fly/FLY_Camera.h"
#include "graphics/GR_Font.h"
#include "input/J2_KeyEvent.h"
#include "input/J2_UserCommands.h"
#include "platform/Plat_KeyCodes.h"
#include "scenario/SCN_NightObjects.h"
#include "scenario/SCN_Scenario.h"
#include "scenario/SCN_Sky.h"
#include "ui/U_Button.h"
#include "ui/U_ControlPage.h"
#include "ui/U_Slider.h"

namespace
{
// Keeps the night sky in step with a small window of controls. Refresh loads the sliders from the
// configuration when the window is shown; after that the controls are the source, and each Run
// calls Apply, which polls the clicks and hands the whole set to SetNightSettings, changed or not.
// Refresh therefore has to come before the first Run after opening, or stale slider values would
// be applied. Latitude and rotation pass through value trackers on the way, so the sky follows
// their sliders gradually.
const char* Text(const char* key) { return g_pTranslator ? g_pTranslator->GetText(key) : key; }

// The moon buttons' phases (eighths of a lunation) and pictures.
const int kMoonPhase[CViewNight::MOON_BUTTONS] = {4, 2, 0};
// The three moon tables share one index, in the order of the MOON_ enum: index 1 is the quarter,
// with phase 2, drawn at x 86.
const char* const kMoonSprite[CViewNight::MOON_BUTTONS] = {"MOON_500_F", "MOON_250_Q1", "MOON_000_N"};
const int kMoonX[CViewNight::MOON_BUTTONS] = {20, 86, 152};

// The degree sliders: the value and the font's degree sign.
const char* const kDegrees = "%0.0f" FONT_DEGREE_SIGN;

// Pale yellow buttons, lit a little brighter.
constexpr float BUTTON_HUE = 60.0f;
constexpr float BUTTON_LIGHTNESS = 0.9f;
}

CViewNight::CViewNight()
    : m_pSpotLight(new CCI_Button), m_pCentre(new CCI_CheckBox), m_pPollution(new CCI_Slider),
      m_pTraffic(new CCI_Slider), m_pConstellations(new CCI_Button), m_pLatitude(new CCI_Slider),
      m_pRotation(new CCI_Slider)
{
    for (CValueTracker* t : {&m_Latitude, &m_Rotation})
    {
        // Each frame the sky turns a fifth of the way left, and its last step near the end.
        t->TrackMode = TRACK_MODE_EXP;
        t->Exp = 0.2f;
        t->Exp_EndIfDiffSmaller = 0.1f;
        t->Increment = 0.1f;
    }
    SetTitle(Text("IDS_WIN_NIGHT"), VIEWF_CAPTION | VIEWF_PANEL | VIEWF_DRAG_CLIENT | VIEWF_DRAG_CAPTION |
                                        VIEWF_CLOSE_BUTTON);
    // The 310 pixels leave 20 on either side of the controls: the spot light ends at 226 + 64 =
    // 290, and so do the sliders, at 20 + 270 and 100 + 190.
    BuildControlPage(310, 308);
    MoveTo(32, 56, 4);
    CControlPageEx* page = GetClientPage();
    for (int i = 0; i < MOON_BUTTONS; i++)
    {
        m_apMoon[i] = new CCI_Button;
        m_apMoon[i]->Init(kMoonX[i], 20, 64, 64, kMoonSprite[i]);
        page->AddItem(m_apMoon[i]);
    }
    m_pSpotLight->Init(226, 20, 64, 64, "B_SPOT_LIGHT");
    m_pSpotLight->SetHint(HINT_NOTE, Text("IDS_UC_AMBIENT_NIGHT_LIGHTING_S"));
    // The click goes out as a user command, so neither Apply nor Run polls this button.
    m_pSpotLight->SetUserCommand(UC_AMBIENT_NIGHT_LIGHTING);
    page->AddItem(m_pSpotLight);
    m_pPollution->Init(20, 114, 270, Text("IDS_NIGHT_LIGHT_POLLUTION"), 1.0f, 0.0f, 100.0f, "%0.0f%%");
    m_pTraffic->Init(20, 164, 270, Text("IDS_NIGHT_AIR_TRAFFIC_DENSITY"), 1.0f, 0.0f, 100.0f, "%0.0f%%");
    m_pCentre->Init(20, 184, Text("IDS_VIEW_CENTER_AIRCRAFT"), CCI_CheckBox::LABEL_RIGHT, -1, -1);
    // Refresh leaves this box alone, so it starts checked and is not reset when the window is
    // shown again.
    m_pCentre->SetChecked(true);
    m_pConstellations->Init(20, 224, 64, 64, "B_CONSTELLATIONS");
    m_pConstellations->SetHint(HINT_NOTE, Text("IDS_NIGHT_CONSTELLATIONS"));
    m_pLatitude->Init(100, 240, 190, Text("IDS_NIGHT_OBSERVER_LAT"), 1.0f, -90.0f, 90.0f, kDegrees);
    m_pRotation->Init(100, 272, 190, "RA", 1.0f, 0.0f, 360.0f, kDegrees);
    // The casts give the list one element type; the controls' own pointer types differ.
    for (CBControlItem* c : {static_cast<CBControlItem*>(m_pPollution), static_cast<CBControlItem*>(m_pTraffic),
                             static_cast<CBControlItem*>(m_pCentre), static_cast<CBControlItem*>(m_pConstellations),
                             static_cast<CBControlItem*>(m_pLatitude), static_cast<CBControlItem*>(m_pRotation)})
        page->AddItem(c);
    // The sliders start near the left edge, or beside the constellations button: their names
    // go above them, inside the window.
    for (CCI_Slider* s : {m_pPollution, m_pTraffic, m_pLatitude, m_pRotation})
        s->SetLabelSide(TControlLabel::ABOVE);
    for (CCI_Button* b : {m_apMoon[0], m_apMoon[1], m_apMoon[2], m_pSpotLight, m_pConstellations})
        b->SetHueColours(BUTTON_HUE, BUTTON_LIGHTNESS);
}

CViewNight::~CViewNight()
{
    // The page has to let go of the controls before they are deleted, since the view owns them and
    // the page only lists them.
    GetClientPage()->Clear();
    for (CCI_Button* b : m_apMoon)
        delete b;
    delete m_pSpotLight;
    delete m_pCentre;
    delete m_pPollution;
    delete m_pTraffic;
    delete m_pConstellations;
    delete m_pLatitude;
    delete m_pRotation;
}

void CViewNight::Refresh()
{
    const CPropertySet_Config* config = g_pConfigPropertySet;
    const float p = config ? config->m_NightLightPollution : 0.0f;
    const float density = config ? config->m_NightAirTrafficDensity : 0.0f;
    const float lat = config ? config->m_NightLat : 0.0f;
    const float rot = config ? config->m_NightDec : 0.0f;
    // The configuration holds fractions and the sliders show percent: 0.35 becomes 35 here, and
    // Apply divides it by 100 again.
    m_pPollution->SetValue(p * 100.0f);
    m_pTraffic->SetValue(density * 100.0f);
    m_pLatitude->SetValue(lat);
    m_pRotation->SetValue(rot);
    // Current and target are set together, so opening the window starts no glide from an earlier
    // position.
    m_Latitude.CurrentValue = m_Latitude.TargetValue = lat;
    m_Rotation.CurrentValue = m_Rotation.TargetValue = rot;
    const CValueTracker& fade = g_DayNight.constellationFade;
    // The fade's target is read, not its current value, so figures that are still fading in
    // already count as shown.
    m_bConstellations = fade.TargetValue != 0.0f;
}

void CViewNight::Show(bool show)
{
    if (show)
    {
        Refresh();
        if (g_pCameraMain)
        {
            // The zoom is set on opening only; hiding the window leaves the camera as it is.
            g_pCameraMain->SetMode(ZOOM_MANUAL);
            g_pCameraMain->zoomManualNorm = 0.8f;
        }
        GetClientPage()->StoreValue();
        GetClientPage()->SetStyle(1);
    }
    ShowBase(show);
}

int CViewNight::HandleEvent(const TKeyEvent& ev)
{
    if (ev.GetKey() == DIK_ESCAPE && ev.IsGoingDown())
    {
        RequestClose();
        return UC_UNDEFINED;
    }
    return CView::HandleEvent(ev);
}

void CViewNight::Apply()
{
    // The results are not used, because the values below are read whether they changed or not.
    for (CBControlItem* c : {static_cast<CBControlItem*>(m_pPollution), static_cast<CBControlItem*>(m_pTraffic),
                             static_cast<CBControlItem*>(m_pLatitude), static_cast<CBControlItem*>(m_pRotation)})
        c->PollChanged();
    int phase = g_DayNight.moonPhase;
    // Without a click the present phase is passed on unchanged. Counting down lets the lowest
    // index win if several buttons report a click in one pass.
    for (int i = MOON_BUTTONS - 1; i >= 0; i--)
        if (m_apMoon[i]->PollClick(nullptr))
            phase = kMoonPhase[i];
    m_Latitude.TargetValue = m_pLatitude->GetValue();
    m_Rotation.TargetValue = m_pRotation->GetValue();
    m_Latitude.Step(-1.0f);
    m_Rotation.Step(-1.0f);
    // The box is passed inverted: a ticked box gives false. The angles are the trackers' current
    // values, not the sliders'.
    SetNightSettings(phase, m_pPollution->GetValue() / 100.0f, !m_pCentre->IsChecked(), m_pTraffic->GetValue() / 100.0f,
                     m_Latitude.CurrentValue, m_Rotation.CurrentValue, m_bConstellations);
}

void CViewNight::Run()
{
    // The lit button follows the sky's phase, not the click. Apply polls the clicks further down,
    // so a new choice lights up in a later pass at the earliest.
    for (int i = 0; i < MOON_BUTTONS; i++)
        m_apMoon[i]->SetToggled(g_DayNight.moonPhase == kMoonPhase[i]);
    m_pSpotLight->SetToggled(IsNightLightingOn());
    if (m_pConstellations->PollClick(nullptr))
        m_bConstellations = !m_bConstellations;
    m_pConstellations->SetToggled(m_bConstellations);
    Apply();
    // Counted after Apply, so the number belongs to the settings just handed over. The text is
    // kept in a member, which keeps the pointer given to SetLabel valid until the next Format.
    m_PollutionLabel.Format("%s  (%d %s)", Text("IDS_NIGHT_LIGHT_POLLUTION"), CountVisibleStars(), Text("IDS_NIGHT_STARS"));
    m_pPollution->SetLabel(m_PollutionLabel.c_str());
    CView::Run();
}
