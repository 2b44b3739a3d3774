// The weather and thermal dialogs (see V_ViewWeather.h).
#include "views/V_ViewWeather.h"

#include <cstdio>

#include "core/ConfigInsSet.h"
#include "core/Translator.h"
#include "core/Units.h"
#include "fly/P_ProcFly.h"
#include "graphics/GR_Colors.h"
#include "graphics/GR_Sprite.h"
#include "input/J2_KeyEvent.h"
#include "input/J2_UserCommands.h"
#include "platform/Plat_KeyCodes.h"
#include "scenario/Wind.h"
#include "ui/U_Button.h"
#include "ui/U_ControlPage.h"
#include "ui/U_EditField.h"
#include "ui/U_ScrollBar.h"
#include "ui/U_Slider.h"

namespace
{
// Two dialogs edit the shared wind object live. Showing one loads its controls from g_pWind and
// stores those values as the point cancel returns to. From then on Run polls buttons and controls
// once per call, and Apply writes edited values straight back to the wind. Data also flows the
// other way: the wind dialog reloads its controls when the matching preset changes, and the
// thermal dialog does so after a reset. Those reloads leave the stored values alone, so cancel
// still undoes everything since the dialog was shown.
const char* Text(const char* key) { return g_pTranslator ? g_pTranslator->GetText(key) : key; }

// The order is part of the contract: index i is preset number i + 1, so "CALM" is sent to the wind
// as 1 and "CROSS" as 5. The names are also pasted into sprite names and text keys, so renaming
// one changes both lookups.
const char* const kPresetNames[CViewWeather::PRESETS] = {"CALM", "MILD", "STRONG", "HEAVY", "CROSS"};

// White with its alpha replaced. The cast keeps the low 8 bits, so alpha must lie in 0..255: 130
// stays 130, but 256 would become 0.
TColorRGBA8 TextAlpha(int alpha)
{
    TColorRGBA8 c = g_StdColors[COL_WHITE];
    c.a = uint8_t(alpha);
    return c;
}

// Escape closes the dialog as OK does.
int HandleEscape(CView* view, const TKeyEvent& ev)
{
    // Just the press counts. The release of the same key returns 0 and goes on to
    // CView::HandleEvent like other keys. Nothing is restored here, so edits made so far stay in
    // the wind.
    if (ev.GetKey() == DIK_ESCAPE && ev.IsGoingDown())
    {
        view->RequestClose();
        return UC_UNDEFINED;
    }
    return 0;
}

// With store false the field shows a new value while the one RestoreValue returns to stays as it
// was.
void SetNumber(CCI_EditNumber* field, float value, bool store)
{
    field->SetValue(value, true);
    if (store)
        field->StoreValue();
}
}   // namespace

// ---------------------------------------------------------------- weather

CViewWeather::CViewWeather()
    : m_pVelocity(new CCI_EditNumber), m_pHeading(new CCI_EditNumber), m_pPitch(new CCI_EditNumber),
      m_pGust(new CCI_Slider)
{
    SetTitle(Text("IDS_WIN_WIND"), VIEWF_CAPTION | VIEWF_PANEL | VIEWF_CHANGE_MARK | VIEWF_DRAG_CLIENT |
                                       VIEWF_DRAG_CAPTION | VIEWF_OK_BUTTON | VIEWF_CANCEL_BUTTON);
    // 30 pixels taller than the four controls need: the preset row sits below the gust slider.
    BuildControlPage(300, 150);
    MoveTo(200, 100, 4);
    SetBackdrop(GR_FindSpriteQuiet("B_WINDSOCK"), 236, 10, 64, 64, TextAlpha(130));
    CControlPageEx* page = GetClientPage();
    m_pVelocity->Init(10, 10, 80, Text("IDS_WIND__VELOCITY_S"), 1.0, 0.0, 30.0);
    m_pHeading->Init(10, 30, 80, Text("IDS_WIND__HEADING_S"), 10.0, -180.0, 180.0);
    m_pHeading->SetHint(HINT_NOTE, Text("IDS_WIND__HEADING_L"));
    m_pPitch->Init(10, 50, 80, Text("IDS_WIND__PITCH_S"), 1.0, -60.0, 60.0);
    m_pPitch->SetHint(HINT_NOTE, Text("IDS_WIND__PITCH_L"));
    // The format prints a whole number and, through the doubled percent sign, one literal "%": 35
    // is shown as " 35%".
    m_pGust->Init(10, 73, 150, Text("IDS_WIND__GUST_RATE_S"), 5.0f, 0.0f, 100.0f, "%3.0f%%");
    for (CCI_EditNumber* f : {m_pVelocity, m_pHeading, m_pPitch})
        f->SetLabelSide(TControlLabel::RIGHT);
    m_pGust->SetLabelSide(TControlLabel::RIGHT);
    page->AddItem(m_pVelocity);
    page->AddItem(m_pHeading);
    page->AddItem(m_pPitch);
    page->AddItem(m_pGust);
    for (int i = 0; i < PRESETS; ++i)
    {
        char sprite[32], key[64];
        // The longest name, STRONG, gives a sprite name of 13 characters and a text key of 35, so
        // both buffers hold them with their terminators. A longer name would be cut by snprintf
        // and its lookup would miss.
        std::snprintf(sprite, sizeof sprite, "B_WIND_%s", kPresetNames[i]);
        CCI_Button* b = new CCI_Button;
        // The 32 pixel buttons are 36 apart, which leaves gaps of 4. They start at x = 60, 96,
        // 132, 168 and 204, and the last ends at 236, inside the page width of 300.
        b->Init(60 + 36 * i, 110, 32, 32, sprite);
        std::snprintf(key, sizeof key, "IDS_UC_AMBIENT_WIND_PRESET_%s_L", kPresetNames[i]);
        b->SetHint(HINT_NOTE, Text(key));
        m_apPreset[i] = b;
        page->AddItem(b);
    }
}

CViewWeather::~CViewWeather()
{
    // The page holds pointers to these controls and is emptied before they are deleted. It still
    // exists at this point because the base class is destroyed after this body.
    GetClientPage()->Clear();
    delete m_pVelocity;
    delete m_pHeading;
    delete m_pPitch;
    delete m_pGust;
    for (CCI_Button* b : m_apPreset)
        delete b;
}

// Converts the field's value for the label alone; the field and the wind keep the unconverted
// number. The text lives in a member because GetVelocityLabel hands it out later.
void CViewWeather::UpdateVelocityLabel()
{
    const int unit = g_pInsConfig ? FindUnitBySymbol(g_pInsConfig->m_Unit[1].c_str(), UNIT_KILOMETER_PER_HOUR)
                                  : UNIT_KILOMETER_PER_HOUR;
    m_VelocityLabel.Format("%s (%.1f %s)", Text("IDS_WIND__VELOCITY_S"),
                           double(ConvertToUnit(float(m_pVelocity->GetValue()), unit)), GetUnitName(unit));
    m_pVelocity->SetLabel(m_VelocityLabel.Get());
}

void CViewWeather::Refresh(bool store)
{
    if (!g_pWind)
        return;
    SetNumber(m_pVelocity, g_pWind->GetVelocity(), store);
    SetNumber(m_pHeading, g_pWind->GetHeading(), store);
    SetNumber(m_pPitch, g_pWind->GetPitch(), store);
    m_pGust->SetValue(g_pWind->GetGust());
    // Takes the change that setting the slider may have raised. Otherwise Run could mistake this
    // reload for an edit by the user and call Apply.
    m_pGust->PollChanged();
    if (store)
        m_pGust->StoreValue();
    UpdateVelocityLabel();
}

// Sends the four values in one call, so an edit of one control also rewrites the other three. That
// is harmless as long as the controls mirror the wind, which Refresh sees to. The label is renewed
// here too, since moving between two winds with the same preset match brings no Refresh.
void CViewWeather::Apply()
{
    if (!g_pWind)
        return;
    g_pWind->Set(float(m_pVelocity->GetValue()), float(m_pHeading->GetValue()), float(m_pPitch->GetValue()),
                 m_pGust->GetValue());
    UpdateVelocityLabel();
}

int CViewWeather::HandleEvent(const TKeyEvent& ev)
{
    if (int r = HandleEscape(this, ev))
        return r;
    return CView::HandleEvent(ev);
}

void CViewWeather::Show(bool show)
{
    if (show)
    {
        // Run compares this with a number that is 0 without a wind and 1 to 5 for the presets.
        // Starting from -1 makes the first Run after showing set the toggles afresh.
        m_nLastPreset = -1;
        Refresh(true);
        GetClientPage()->StoreValue();
        GetClientPage()->SetStyle(1);
    }
    ShowBase(show);
}

void CViewWeather::Run()
{
    if (GetOkButton() && GetOkButton()->PollClick(nullptr))
        RequestClose();
    if (GetCancelButton() && GetCancelButton()->PollClick(nullptr))
    {
        // Every control goes back to the value it had when the dialog was shown, and so does
        // the wind: its preset number follows from the values.
        m_pVelocity->RestoreValue();
        m_pHeading->RestoreValue();
        m_pPitch->RestoreValue();
        m_pGust->RestoreValue();
        Apply();
        RequestClose();
    }
    // Each control polled on its own: a combined poll would also swallow the preset clicks.
    bool changed = false;
    // The casts give the braced list one common element type. PollChanged stands left of || on
    // purpose: the other way round, the first change would short-circuit the later polls and leave
    // their marks for the next Run.
    for (CBControlItem* c : {static_cast<CBControlItem*>(m_pVelocity), static_cast<CBControlItem*>(m_pHeading),
                             static_cast<CBControlItem*>(m_pPitch), static_cast<CBControlItem*>(m_pGust)})
        changed = c->PollChanged() || changed;
    if (changed)
        Apply();
    // This follows Apply, so a preset clicked in the same Run as an edit wins over it. PollClick
    // is evaluated before the wind is tested, so a click is consumed even while there is no wind.
    for (int i = 0; i < PRESETS; ++i)
        if (m_apPreset[i]->PollClick(nullptr) && g_pWind)
            g_pWind->SetPreset(i + 1);
    // The toggles follow the wind's values, not the last click. If an edit moves the wind off
    // preset 3 and the match becomes 0, no i + 1 equals it and the five buttons are released.
    // Refresh(false) then brings the controls in line with the wind, and cancel's values survive.
    const int preset = g_pWind ? g_pWind->GetPresetMatch() : 0;
    if (preset != m_nLastPreset)
    {
        m_nLastPreset = preset;
        for (int i = 0; i < PRESETS; ++i)
            m_apPreset[i]->SetToggled(i + 1 == preset);
        Refresh(false);
    }
    CView::Run();
}

// ---------------------------------------------------------------- thermal

CViewWeatherThermal::CViewWeatherThermal()
    : m_pEnable(new CCI_CheckBox), m_pRadius(new CCI_EditNumber), m_pLift(new CCI_EditNumber),
      m_pGraphics(new CCI_CheckBox)
{
    SetTitle(Text("IDS_WIN_WIND_THERMAL"), VIEWF_CAPTION | VIEWF_PANEL | VIEWF_DRAG_CLIENT | VIEWF_DRAG_CAPTION |
                                               VIEWF_OK_BUTTON | VIEWF_CANCEL_BUTTON | VIEWF_RESET_BUTTON);
    BuildControlPage(300, 120);
    // Under the wind dialog: at the left edge the fly screen's buttons would cover its own.
    MoveTo(200, 330, 4);
    SetBackdrop(GR_FindSpriteQuiet("B_WIND_THERMAL"), 230, 26, 64, 64, TextAlpha(200));
    CControlPageEx* page = GetClientPage();
    m_pEnable->Init(10, 10, Text("IDS_ENABLE"), CCI_CheckBox::LABEL_RIGHT, -1, -1);
    m_pRadius->Init(10, 34, 100, Text("IDS_THERMAL_RADIUS"), 10.0, 50.0, 500.0);
    // These starting values, 100 here and 2 for the lift, stand until the first Refresh that finds
    // a wind. They are not the reset values, which are 150 and 3.
    m_pRadius->SetValue(100.0, true);
    m_pLift->Init(10, 58, 100, Text("IDS_THERMAL_VERTICAL_VEL"), 1.0, 1.0, 10.0);
    m_pLift->SetValue(2.0, true);
    m_pGraphics->Init(10, 82, Text("IDS_THERMAL_SHOW_GRAPHICS"), CCI_CheckBox::LABEL_RIGHT, -1, -1);
    m_pRadius->SetLabelSide(TControlLabel::RIGHT);
    m_pLift->SetLabelSide(TControlLabel::RIGHT);
    page->AddItem(m_pEnable);
    page->AddItem(m_pRadius);
    page->AddItem(m_pLift);
    page->AddItem(m_pGraphics);
}

CViewWeatherThermal::~CViewWeatherThermal()
{
    GetClientPage()->Clear();
    delete m_pEnable;
    delete m_pRadius;
    delete m_pLift;
    delete m_pGraphics;
}

// The enable box itself is left out, so a thermal that is off can still be switched on.
void CViewWeatherThermal::EnableFields(bool enabled)
{
    m_pRadius->SetEnabled(enabled);
    m_pLift->SetEnabled(enabled);
    m_pGraphics->SetEnabled(enabled);
}

void CViewWeatherThermal::Refresh(bool store)
{
    if (!g_pWind)
        return;
    const CThermal& t = g_pWind->GetThermal();
    SetNumber(m_pRadius, t.m_fRadius, store);
    SetNumber(m_pLift, t.m_fStrength, store);
    m_pGraphics->SetChecked(t.m_bMarkerShown);
    m_pEnable->SetChecked(t.m_bActive);
    // Both boxes were just set from the thermal, so their change marks are taken here before Run
    // can read them as clicks.
    m_pGraphics->PollChanged();
    m_pEnable->PollChanged();
    if (store)
    {
        m_pGraphics->StoreValue();
        m_pEnable->StoreValue();
    }
    EnableFields(m_pEnable->IsChecked());
}

// Copies the four controls into the thermal, then makes the variometer display and the dependent
// fields follow its active flag. Both are set again on each applied edit, even one of the radius
// alone.
void CViewWeatherThermal::Apply()
{
    if (!g_pWind)
        return;
    CThermal& t = g_pWind->GetThermal();
    t.SetRadius(float(m_pRadius->GetValue()));
    t.m_fStrength = float(m_pLift->GetValue());
    t.m_bMarkerShown = m_pGraphics->IsChecked();
    t.m_bActive = m_pEnable->IsChecked();
    if (g_pProcFly)
        g_pProcFly->ShowVario(t.m_bActive);
    EnableFields(t.m_bActive);
}

int CViewWeatherThermal::HandleEvent(const TKeyEvent& ev)
{
    if (int r = HandleEscape(this, ev))
        return r;
    return CView::HandleEvent(ev);
}

void CViewWeatherThermal::Show(bool show)
{
    if (show)
    {
        Refresh(true);
        GetClientPage()->StoreValue();
        GetClientPage()->SetStyle(1);
    }
    ShowBase(show);
}

void CViewWeatherThermal::Run()
{
    if (GetOkButton() && GetOkButton()->PollClick(nullptr))
        RequestClose();
    if (GetCancelButton() && GetCancelButton()->PollClick(nullptr))
    {
        m_pEnable->RestoreValue();
        m_pRadius->RestoreValue();
        m_pLift->RestoreValue();
        m_pGraphics->RestoreValue();
        Apply();
        RequestClose();
    }
    // Reset writes the thermal first and then reloads the controls, the reverse of an edit. It
    // leaves the active flag alone. Since nothing is stored, a dialog shown with radius 80 goes to
    // 150 on reset and back to 80 on cancel.
    if (GetResetButton() && GetResetButton()->PollClick(nullptr) && g_pWind)
    {
        CThermal& t = g_pWind->GetThermal();
        t.SetRadius(RESET_RADIUS_M);
        t.m_fStrength = RESET_LIFT_MPS;
        t.m_bMarkerShown = true;
        Refresh(false);
    }
    bool changed = false;
    for (CBControlItem* c : {static_cast<CBControlItem*>(m_pEnable), static_cast<CBControlItem*>(m_pRadius),
                             static_cast<CBControlItem*>(m_pLift), static_cast<CBControlItem*>(m_pGraphics)})
        changed = c->PollChanged() || changed;
    if (changed)
        Apply();
    CView::Run();
}
