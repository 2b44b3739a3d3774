// The settings view's frame and its restrictions, options and language pages (see
// V_ViewSettings.h).
#include "views/V_ViewSettings.h"

#include <cmath>
#include <cstdio>

#include "core/ConfigLanguage.h"
#include "core/ConfigSet.h"
#include "core/EnumText.h"
#include "core/Translator.h"
#include "fly/FLY_DwpPanel.h"
#include "fly/FLY_FeedbackText.h"
#include "fly/FLY_Splash.h"
#include "fly/P_ProcFly.h"
#include "input/J2_KeyEvent.h"
#include "input/J2_UserCommands.h"
#include "platform/Plat_KeyCodes.h"
#include "scenario/SCN_Persons.h"
#include "scenario/SCN_Scenario.h"

namespace
{
const TColorRGBA8 kPaleYellow{255, 255, 100, 255};
const TColorRGBA8 kGrey{178, 178, 178, 255};
// Upper limit of the distance fields; the guest logo's display time uses it as well.
const double kMaxDistance = 999999.0;
// Null until someone registers a hook. A click on the check button is then polled and has no
// effect.
TSettingsCheckNowHook s_CheckNowHook = nullptr;

// Returns the key itself when there is no translator, so the pages can be built without one.
const char* T(const char* key) { return g_pTranslator ? g_pTranslator->GetText(key) : key; }

// May be null; the page methods that read or store values test it first.
CPropertySet_Config* Cfg() { return g_pConfigPropertySet; }

// Limits v to lo..hi; lo is tested first and wins if the two were ever swapped.
float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// A control's value differs from the one it remembered at show.
bool Differs(CBControlItem& item) { return item.HasStoredValue() && item.IsModified(); }
}  // namespace

void SetSettingsCheckNowHook(TSettingsCheckNowHook hook) { s_CheckNowHook = hook; }
TSettingsCheckNowHook GetSettingsCheckNowHook() { return s_CheckNowHook; }

// ---------------------------------------------------------------- page helpers

CSettingsPage::~CSettingsPage() = default;

const char* CSettingsPage::Text(const char* key) { return T(key); }

// A heading in pale yellow, which sets it apart from the labels of the controls below it.
void CSettingsPage::Caption(CCI_StaticText& label, int x, int y, const char* key)
{
    label.Init(x, y, T(key), CCI_StaticText::TYPE_LEFT);
    label.SetTextColour(kPaleYellow);
    Add(&label);
}

// A null key gives a box without text, used where the number field to its right carries the
// description.
void CSettingsPage::Box(CCI_CheckBox& box, int x, int y, const char* key, const char* hintKey)
{
    box.Init(x, y, key ? T(key) : "", CCI_CheckBox::LABEL_RIGHT, -1, -1);
    if (hintKey)
        box.SetText(nullptr, T(hintKey));
    Add(&box);
}

// The lower limit is always 0 and the width 60. A field with another minimum, such as the autoplay
// time, has to be initialised directly.
void CSettingsPage::Number(CCI_EditNumber& edit, int x, int y, const char* key, double step, double max,
                           const char* hintKey)
{
    edit.Init(x, y, 60, key ? T(key) : "", step, 0.0, max);
    edit.SetLabelSide(TControlLabel::RIGHT);
    if (hintKey)
        edit.SetText(nullptr, T(hintKey));
    Add(&edit);
}

// ---------------------------------------------------------------- restrictions

CSettingsRestrictions::CSettingsRestrictions()
{
    m_Page.Init("Settings Restrictions");
    // The titles are kept because SetValueLabel builds the whole label anew whenever the value
    // changes.
    m_AltitudeTitle.Assign(T("IDS_SETTINGS_RESTRICTIONS_ALTITUDE"));
    m_DistanceTitle.Assign(T("IDS_SETTINGS_RESTRICTIONS_DISTANCE"));
    Caption(m_AltitudeCaption, 10, 8, "IDS_SETTINGS_RESTRICTIONS_ALTITUDE");
    // No text here: the field beside it shows the unit, the title and the value in feet.
    Box(m_AltitudeEn, 10, 30, nullptr);
    Number(m_AltitudeVal, 40, 28, nullptr, 1.0, kMaxDistance);
    Caption(m_DistanceCaption, 10, 60, "IDS_SETTINGS_RESTRICTIONS_DISTANCE");
    Box(m_DistanceEn, 10, 82, nullptr);
    Number(m_DistanceVal, 40, 80, nullptr, 1.0, kMaxDistance);
    Caption(m_PersonsCaption, 10, 112, "IDS_SETTINGS_RESTRICTIONS_PERSONS_DIST");
    Box(m_PersonsEn, 10, 134, nullptr);
    Number(m_LowSpeedMinDist, 40, 132, "IDS_SETTINGS_RESTRICTIONS_PERSONS_DIST__LOW_SPEED_MODE__MIN_DIST", 1.0,
           kMaxDistance);
    Number(m_NonLowSpeedMinDist, 40, 156, "IDS_SETTINGS_RESTRICTIONS_PERSONS__NON_LOW_SPEED_MODE__MIN_DIST", 1.0,
           kMaxDistance);
    Number(m_LowSpeedSpeed, 40, 180, "IDS_SETTINGS_RESTRICTIONS_PERSONS__LOW_SPEED_MODE__SPEED", 1.0, 999.0,
           "IDS_SETTINGS_RESTRICTIONS_PERSONS__LOW_SPEED_MODE__SPEED_L");
    Number(m_CloseProximity, 40, 204, "IDS_SETTINGS_RESTRICTIONS_PERSONS__CLOSE_PROXIMITY__DIST", 1.0, kMaxDistance,
           "IDS_SETTINGS_RESTRICTIONS_PERSONS__CLOSE_PROXIMITY__DIST_L");
    Box(m_GraphicAids, 40, 232, "IDS_SETTINGS_RESTRICTIONS_PERSONS_GRAPHIC_AIDS");
    // Changes only the persons' values; altitude and distance keep theirs.
    m_Defaults.Init(40, 262, 200, 32, nullptr);
    m_Defaults.SetTextMode(T("IDS_SETTINGS_RESTRICTIONS_EASA_DEFAULTS"));
    Add(&m_Defaults);
}

void CSettingsRestrictions::ValuesToControls()
{
    const CPropertySet_Config* c = Cfg();
    if (!c)
        return;
    m_AltitudeEn.SetChecked(c->m_bRestrictionsAltitudeEn);
    m_AltitudeVal.SetValue(c->m_RestrictionsAltitudeVal, true);
    m_DistanceEn.SetChecked(c->m_bRestrictionsDistanceEn);
    m_DistanceVal.SetValue(c->m_RestrictionsDistanceVal, true);
    m_PersonsEn.SetChecked(c->m_bRestrictionsPersonsDistanceEn);
    m_LowSpeedMinDist.SetValue(c->m_PersonsLowSpeedModeMinDist, true);
    m_NonLowSpeedMinDist.SetValue(c->m_PersonsNonLowSpeedModeMinDist, true);
    m_LowSpeedSpeed.SetValue(c->m_PersonsLowSpeedModeSpeed, true);
    m_CloseProximity.SetValue(c->m_PersonsCloseProximityDist, true);
    m_GraphicAids.SetChecked(c->m_bPersonsGraphicAids);
    // Last, because the labels and the enabled states are derived from the controls filled above.
    RefreshLabels();
}

void CSettingsRestrictions::SetValueLabel(CCI_EditNumber& edit, const char* title, float metres)
{
    char text[300];
    std::snprintf(text, sizeof text, "m  %s  (~%.0fft)", title, metres / 0.3048f);
    edit.SetLabel(text);
}

// A limit can be edited only while its box is checked. Changes no configuration value.
void CSettingsRestrictions::ApplyEnableRules()
{
    m_AltitudeVal.SetEnabled(m_AltitudeEn.IsChecked());
    m_DistanceVal.SetEnabled(m_DistanceEn.IsChecked());
    // The box must be enabled as well as checked, so RefreshLabels enables it before calling this
    // method.
    const bool persons = m_PersonsEn.IsChecked() && m_PersonsEn.IsEnabled();
    // The casts give the list one element type, since the controls are of different classes.
    for (CBControlItem* item : {(CBControlItem*)&m_LowSpeedMinDist, (CBControlItem*)&m_NonLowSpeedMinDist,
                                (CBControlItem*)&m_LowSpeedSpeed, (CBControlItem*)&m_CloseProximity,
                                (CBControlItem*)&m_Defaults, (CBControlItem*)&m_GraphicAids})
        item->SetEnabled(persons);
}

// Derives labels and enabled states from the controls alone, so it may be called at any time.
// Write, ValuesToControls, Show and a page change all end up here.
void CSettingsRestrictions::RefreshLabels()
{
    SetValueLabel(m_AltitudeVal, m_AltitudeTitle, (float)m_AltitudeVal.GetValue());
    SetValueLabel(m_DistanceVal, m_DistanceTitle, (float)m_DistanceVal.GetValue());
    m_PersonsCaption.SetText(T("IDS_SETTINGS_RESTRICTIONS_PERSONS_DIST"));
    m_PersonsCaption.SetTextColour(kPaleYellow);
    m_PersonsEn.SetEnabled(true);
    ApplyEnableRules();
}

// Stores the controls first and then judges the stored values, so the marks always describe what
// is in the configuration.
void CSettingsRestrictions::Write()
{
    CPropertySet_Config* c = Cfg();
    if (!c)
        return;
    c->m_bRestrictionsAltitudeEn = m_AltitudeEn.IsChecked();
    c->m_RestrictionsAltitudeVal = (float)m_AltitudeVal.GetValue();
    c->m_bRestrictionsDistanceEn = m_DistanceEn.IsChecked();
    c->m_RestrictionsDistanceVal = (float)m_DistanceVal.GetValue();
    c->m_bRestrictionsPersonsDistanceEn = m_PersonsEn.IsChecked();
    c->m_PersonsLowSpeedModeMinDist = (float)m_LowSpeedMinDist.GetValue();
    c->m_PersonsNonLowSpeedModeMinDist = (float)m_NonLowSpeedMinDist.GetValue();
    c->m_PersonsLowSpeedModeSpeed = (float)m_LowSpeedSpeed.GetValue();
    c->m_PersonsCloseProximityDist = (float)m_CloseProximity.GetValue();
    c->m_bPersonsGraphicAids = m_GraphicAids.IsChecked();

    // The persons' distances must grow from the low-speed minimum to the close proximity; an
    // inconsistent set is stored as it stands and only marked.
    const float low = c->m_PersonsLowSpeedModeMinDist, other = c->m_PersonsNonLowSpeedModeMinDist;
    // With 5, 30 and 40 all three comparisons hold and nothing is marked. With 30, 30 and 40 the
    // first fails, and both fields of that pair are marked.
    const float close = c->m_PersonsCloseProximityDist;
    // A speed below 0.1 is only a warning, while distances out of order are errors.
    m_LowSpeedSpeed.SetHint(HINT_WARNING, c->m_PersonsLowSpeedModeSpeed < 0.1f ? "" : nullptr);
    m_LowSpeedMinDist.SetHint(HINT_ERROR, !(low < other) ? "" : nullptr);
    // The middle distance takes part in both comparisons, so it is marked when either fails.
    m_NonLowSpeedMinDist.SetHint(HINT_ERROR, !(low < other) || !(other < close) ? "" : nullptr);
    m_CloseProximity.SetHint(HINT_ERROR, !(other < close) ? "" : nullptr);
    // Brings the feet texts and the enabled states in line with the new values.
    RefreshLabels();
}

// 5 < 30 < 40 keeps the required order, so the defaults also remove earlier error marks. Write is
// called directly, without waiting for a later poll to notice the new values.
void CSettingsRestrictions::SetPersonsDefaults()
{
    m_PersonsEn.SetChecked(true);
    m_LowSpeedMinDist.SetValue(5.0, true);
    m_NonLowSpeedMinDist.SetValue(30.0, true);
    m_LowSpeedSpeed.SetValue(3.0, true);
    m_CloseProximity.SetValue(40.0, true);
    Write();
}

void CSettingsRestrictions::Run(bool /*selected*/)
{
    // The monitor measures again while its limits are edited, so the panel's lamp follows them.
    if (CPersons* persons = g_pScenario ? g_pScenario->GetPersons() : nullptr)
        persons->Update();
    // In the loops below the poll stands left of ||, so a change found early does not leave later
    // controls unpolled.
    bool write = false;
    for (CCI_CheckBox* box : {&m_AltitudeEn, &m_DistanceEn, &m_PersonsEn, &m_GraphicAids})
        write = box->PollChanged() || write;
    // Editing a value turns its restriction on, so a newly entered limit takes effect at once. The
    // box is set before Write reads it.
    if (m_AltitudeVal.PollChanged())
        m_AltitudeEn.SetChecked(true), write = true;
    if (m_DistanceVal.PollChanged())
        m_DistanceEn.SetChecked(true), write = true;
    // Collected separately, because a change in one of these four fields also turns the persons
    // restriction on.
    bool persons = false;
    for (CCI_EditNumber* edit : {&m_LowSpeedMinDist, &m_NonLowSpeedMinDist, &m_LowSpeedSpeed, &m_CloseProximity})
        persons = edit->PollChanged() || persons;
    if (persons)
        m_PersonsEn.SetChecked(true), write = true;
    if (write)
        Write();
    // After the write above, so the defaults win if a field changed in the same run.
    if (m_Defaults.PollClick(nullptr))
        SetPersonsDefaults();
}

// Switches the preview of the three restriction lamps on while this page is in front. The view
// must call it with false when the page is left or the window hidden, or the preview would stay
// on.
void CSettingsRestrictions::Activate(bool active)
{
    CDwpPanel* panel = g_pProcFly ? g_pProcFly->GetDwpPanel() : nullptr;
    if (!panel)
        return;
    for (int i : {CDwpPanel::RESTR_ALTITUDE, CDwpPanel::RESTR_DISTANCE, CDwpPanel::RESTR_PERSONS_DISTANCE})
        panel->Icon(i).preview = active;
}

// ---------------------------------------------------------------- options

CSettingsOptions::CSettingsOptions()
{
    m_Page.Init("Settings Options");
    m_CheckNow.Init(10, 8, 200, 32, nullptr);
    m_CheckNow.SetTextMode(T("IDS_AUTOUPDATE_RUN_CHECK_NOW"));
    Add(&m_CheckNow);
    Box(m_AutoUpdate, 10, 48, "IDS_AUTOUPDATE_ENABLE_AUTOCHECK_S", "IDS_AUTOUPDATE_ENABLE_AUTOCHECK_L");
    // The list is filled before the box is attached to it. Its row number is the reset mode's
    // number, which Write stores unchanged, so the order must be that of the enumeration.
    if (g_pEnumModelResetPosition)
        for (int i = 0; i < g_pEnumModelResetPosition->GetCount(); ++i)
            m_ResetModes.Add(g_pEnumModelResetPosition->GetShortText(i));
    m_ResetMode.InitWithFont(230, 72, 300, 40, &m_ResetModes, T("IDS_SETTINGS_DEFAULT_AUTO_RESET_MODE"));
    m_ResetMode.SetLabelSide(TControlLabel::LEFT);
    Add(&m_ResetMode);
    Box(m_TerrainRoughness, 10, 102, "IDS_SETTINGS_ENABLE_TERRAIN_ROUGHNESS");
    Box(m_LoadfactorCrash, 10, 124, "IDS_SETTINGS_ENABLE_LOADFACTOR_CRASH");
    Box(m_SkipIntro, 10, 146, "IDS_SETTINGS_SKIP_SCENARIO_INTRO");
    Box(m_SidePanelHide, 10, 168, "IDS_SETTINGS_START_OPTIONS_SIDE_PANEL_HIDE");
    Caption(m_DemoCaption, 10, 196, "IDS_SETTINGS_LABEL_DEMO");
    Number(m_LogoGuestTime, 10, 218, "IDS_SETTINGS_LOGO_GUEST_DISPLAY_TIME", 1.0, kMaxDistance);
    Box(m_SmallLogo, 10, 244, "IDS_SETTINGS_SMALL_LOGO_KOVA");
    Box(m_Autoplay, 10, 266, "IDS_SETTINGS_AUTOPLAY_ENABLE_S", "IDS_SETTINGS_AUTOPLAY_ENABLE_L");
    // Initialised directly and not through Number, because the minimum here is 60.
    m_AutoplayTime.Init(10, 288, 60, T("IDS_SETTINGS_AUTOPLAY_TIME_S"), 10.0, 60.0, 999999.0);
    m_AutoplayTime.SetLabelSide(TControlLabel::RIGHT);
    m_AutoplayTime.SetText(nullptr, T("IDS_SETTINGS_AUTOPLAY_ENABLE_L"));
    Add(&m_AutoplayTime);
}

void CSettingsOptions::ValuesToControls()
{
    const CPropertySet_Config* c = Cfg();
    if (!c)
        return;
    // Only the value 1 counts as on; another value shows an empty box and becomes 0 at the next
    // Write.
    m_AutoUpdate.SetChecked(c->m_InternetAutoupdateEnable == 1);
    m_ResetMode.SetSelection(c->m_AutoResetMode);
    // Takes the change made by the line above, so the next Run does not mistake it for the
    // pilot's.
    m_ResetMode.PollChanged();
    m_TerrainRoughness.SetChecked(c->m_bEnableTerrainRoughness);
    m_LoadfactorCrash.SetChecked(c->m_bEnableLoadfactorCrash);
    m_SkipIntro.SetChecked(c->m_bSkipScenarioIntro);
    m_SidePanelHide.SetChecked(c->m_bStartOptionsSidePanelHide);
    m_LogoGuestTime.SetValue(c->m_LogoGuestDisplayTime, true);
    m_SmallLogo.SetChecked(c->m_bShowSmallLogo);
    m_Autoplay.SetChecked(c->m_bAutoplayWhenInactiveEnable);
    // The stored time may lie outside the edit's range (the default -120 keeps the replay off):
    // the edit shows its magnitude in range.
    m_AutoplayTime.SetValue(Clamp(std::fabs(c->m_AutoplayWhenInactiveSeconds), 60.0f, 999999.0f), true);
    m_AutoplayTime.SetEnabled(m_Autoplay.IsChecked());
    // The unaltered value, sign included. Write puts it back as long as the pilot has not touched
    // the autoplay controls.
    m_SavedAutoplaySeconds = c->m_AutoplayWhenInactiveSeconds;
}

// Stores all options together, even if only one changed. That is why the autoplay time needs care:
// with -120 stored, ticking the terrain box must leave -120, while ticking autoplay stores the 120
// on display.
void CSettingsOptions::Write()
{
    CPropertySet_Config* c = Cfg();
    if (!c)
        return;
    c->m_InternetAutoupdateEnable = m_AutoUpdate.IsChecked() ? 1 : 0;
    c->m_AutoResetMode = m_ResetMode.GetSelection();
    c->m_bEnableTerrainRoughness = m_TerrainRoughness.IsChecked();
    c->m_bEnableLoadfactorCrash = m_LoadfactorCrash.IsChecked();
    c->m_bSkipScenarioIntro = m_SkipIntro.IsChecked();
    c->m_bStartOptionsSidePanelHide = m_SidePanelHide.IsChecked();
    c->m_LogoGuestDisplayTime = (float)m_LogoGuestTime.GetValue();
    c->m_bShowSmallLogo = m_SmallLogo.IsChecked();
    c->m_bAutoplayWhenInactiveEnable = m_Autoplay.IsChecked();
    // The time is stored only once the pilot touched the time or the autoplay box; until then
    // (and after cancel) the stored value stays as it was, also one outside the edit's range.
    if (Differs(m_AutoplayTime) || Differs(m_Autoplay))
        c->m_AutoplayWhenInactiveSeconds = Clamp((float)m_AutoplayTime.GetValue(), 60.0f, 999999.0f);
    else
        c->m_AutoplayWhenInactiveSeconds = m_SavedAutoplaySeconds;
    // The time can be edited only while autoplay is on.
    m_AutoplayTime.SetEnabled(m_Autoplay.IsChecked());
}

void CSettingsOptions::Run(bool /*selected*/)
{
    // The click is polled first, so it is used up even when no hook is set.
    if (m_CheckNow.PollClick(nullptr) && s_CheckNowHook)
        s_CheckNowHook();
    // One flag for all controls: they are all polled, and a single Write follows however many
    // changed.
    bool write = false;
    for (CBControlItem* item : {(CBControlItem*)&m_AutoUpdate, (CBControlItem*)&m_ResetMode,
                                (CBControlItem*)&m_TerrainRoughness, (CBControlItem*)&m_LoadfactorCrash,
                                (CBControlItem*)&m_SkipIntro, (CBControlItem*)&m_SidePanelHide,
                                (CBControlItem*)&m_LogoGuestTime, (CBControlItem*)&m_SmallLogo,
                                (CBControlItem*)&m_Autoplay, (CBControlItem*)&m_AutoplayTime})
        write = item->PollChanged() || write;
    if (write)
        Write();
}

// Checked on entering the page, because a guest logo may have come or gone since. Leaving the page
// changes nothing.
void CSettingsOptions::Activate(bool active)
{
    // A guest logo shown by the fly screen replaces the small logo's choice.
    if (active)
        m_SmallLogo.SetEnabled(!HasGuestLogo());
}

// ---------------------------------------------------------------- language

namespace
{
// The text itself is saved, not its index, so rows may be reordered, but a changed text no longer
// matches a saved one. The first row is also passed to SelectText beside the saved format.
const char* const kDateFormats[3] = {"YYYY/MM/DD", "DD/MM/YYYY", "MM/DD/YYYY"};
// Language numbers; they are also the values of the radio buttons, whose value is their index.
const int kEnglish = 0, kSpanish = 1;

CConfigLanguage* Languages() { return g_pConfigLanguage; }
}  // namespace

CSettingsLanguage::CSettingsLanguage() : m_DateFormats(kDateFormats, 3)
{
    m_Page.Init("Settings Language");
    // The groups are prepared before the buttons below are attached to them.
    m_PrimaryGroup.Init();
    m_SecondaryGroup.Init();
    // Empty for now: ValuesToControls fills in the titles, in the language chosen at that moment.
    m_PrimaryTitle.Init(10, 8, "", CCI_StaticText::TYPE_LEFT);
    Add(&m_PrimaryTitle);
    for (int i = 0; i < PRIMARY_BUTTONS; ++i)
    {
        // Each button shows the language's name in that language, so it can be found by someone
        // who cannot read the current one. Without the language table its code is shown.
        const char* name = Languages() ? Languages()->GetTextInLanguage(i, "IDS_LANGUAGE") : LanguageCode(i);
        m_Primary[i].Init(10, 32 + 24 * i, &m_PrimaryGroup, name, CCI_RadioButton::LABEL_RIGHT);
        // The value is the language number that Write hands to SetLanguage.
        m_Primary[i].SetValue(i);
        Add(&m_Primary[i]);
    }
    m_SecondaryTitle.Init(270, 8, "", CCI_StaticText::TYPE_LEFT);
    Add(&m_SecondaryTitle);
    for (int i = 0; i < SECONDARY_BUTTONS; ++i)
    {
        const char* name = Languages() ? Languages()->GetTextInLanguage(i, "IDS_LANGUAGE") : LanguageCode(i);
        m_Secondary[i].Init(270, 32 + 24 * i, &m_SecondaryGroup, name, CCI_RadioButton::LABEL_RIGHT);
        m_Secondary[i].SetValue(i);
        Add(&m_Secondary[i]);
    }
    // Sits at y = 84, below button rows at 32 and 56; a third row would start at 80 and collide
    // with it.
    m_SecondChoiceNote.Init(270, 84, "", CCI_StaticText::TYPE_LEFT);
    m_SecondChoiceNote.SetTextColour(kGrey);
    m_SecondChoiceNote.SetWrapWidth(250);
    Add(&m_SecondChoiceNote);
    m_DateFormat.InitWithFont(330, 200, 150, 80, &m_DateFormats, T("IDS_DATE"));
    m_DateFormat.SetLabelSide(TControlLabel::LEFT);
    Add(&m_DateFormat);
}

// Called at show and again at the end of Write, so the titles and the second choice follow a new
// language at once.
void CSettingsLanguage::ValuesToControls()
{
    CConfigLanguage* l = Languages();
    if (!l)
        return;
    const int current = l->GetLanguage();
    // Unchecking first matters for a language without a button: CheckValue finds no match, and the
    // old button would otherwise stay checked.
    m_PrimaryGroup.UncheckAll();
    m_PrimaryGroup.CheckValue(current);
    // The polls here take the changes just made. Since Write calls this method, a change left
    // pending would make Run write again.
    m_PrimaryGroup.PollChanged();
    m_SecondaryGroup.UncheckAll();
    m_SecondaryGroup.CheckValue(l->GetSecondLanguage());
    m_SecondaryGroup.PollChanged();
    // Asked for in the chosen language explicitly, because the translator behind T changes
    // language only at the next start.
    m_PrimaryTitle.SetText(l->GetTextInLanguage(current, "IDS_WIN_LANGUAGE_SELECT_PRIMARY"));
    m_SecondaryTitle.SetText(l->GetTextInLanguage(current, "IDS_WIN_LANGUAGE_SELECT_SECONDARY"));
    m_SecondChoiceNote.SetText(l->GetTextInLanguage(current, "IDS_SELECT_SECOND_CHOICE"));
    // English and Spanish have every text: a second language is never asked for.
    const bool second = current != kEnglish && current != kSpanish;
    for (CCI_RadioButton& b : m_Secondary)
        b.SetEnabled(second);
    m_SecondaryTitle.SetEnabled(second);
    m_SecondChoiceNote.SetHidden(!second);
    if (Cfg())
        m_DateFormat.SelectText(Cfg()->GetDateFormat(), kDateFormats[0]);
    m_DateFormat.PollChanged();
}

void CSettingsLanguage::Write()
{
    CConfigLanguage* l = Languages();
    if (!l)
        return;
    // A language without its own button (PL) stays as it is while no button is checked.
    if (m_PrimaryGroup.GetCheckedIndex() >= 0)
        l->SetLanguage(m_PrimaryGroup.GetCheckedValue());
    if (m_SecondaryGroup.GetCheckedIndex() >= 0)
        l->SetSecondLanguage(m_SecondaryGroup.GetCheckedValue());
    // Compares with the values remembered when the window was shown. After a cancel has restored
    // them, no message appears.
    if (m_Page.IsModified())
    {
        l->ShowLanguageChangedMessage();
        // The pilot reads it too: a new language takes effect at the next start.
        if (g_pFeedbackText)
            g_pFeedbackText->AddOrUpdate(0.0f, TColorRGBA8{128, 255, 255, 255},
                                         l->GetTextInLanguage(l->GetLanguage(), "IDS_MSG_LANGUAGE_CHANGED"), 5.0f);
    }
    if (Cfg())
        Cfg()->SetDateFormat(m_DateFormat.GetCurrentText());
    // Comes last, since it reads back the languages and the date format stored above.
    ValuesToControls();
}

void CSettingsLanguage::Run(bool /*selected*/)
{
    // Without a checked button there is no value to ask for; -1 matches neither language below.
    const int primary = m_PrimaryGroup.GetCheckedIndex() >= 0 ? m_PrimaryGroup.GetCheckedValue() : -1;
    // Done before the polls, so the forced second choice is stored in the same run as the primary
    // one. The test for English avoids causing a new change on each run.
    if ((primary == kEnglish || primary == kSpanish) && m_SecondaryGroup.GetCheckedValue() != kEnglish)
        m_SecondaryGroup.CheckValue(kEnglish);
    // Three separate polls, so that || cannot skip one and leave its change for the next run.
    const bool a = m_PrimaryGroup.PollChanged();
    const bool b = m_SecondaryGroup.PollChanged();
    const bool c = m_DateFormat.PollChanged();
    if (a || b || c)
        Write();
}

// ---------------------------------------------------------------- the frame

namespace
{
// Indexed by the PAGE_ constants: entry i is the title of m_apPages[i].
const char* const kTabTitles[CViewSettings::PAGE_COUNT] = {
    "IDS_RESTRICTIONS", "IDS_VIDEO", "IDS_SOUND_S", "IDS_UCG_INSTRUMENTS_S", "IDS_WIN_GRAPHIC_SETTINGS",
    "IDS_OPTIONS", "IDS_UC_APP_LANGUAGE_S"};
// The order of the writes at OK and cancel, and of the pages' runs.
const int kWriteOrder[CViewSettings::PAGE_COUNT] = {
    CViewSettings::PAGE_RESTRICTIONS, CViewSettings::PAGE_VIDEO, CViewSettings::PAGE_SOUND,
    CViewSettings::PAGE_INSTRUMENTS, CViewSettings::PAGE_OPTIONS, CViewSettings::PAGE_LANGUAGE,
    CViewSettings::PAGE_GRAPHICS};
}  // namespace

CViewSettings::CViewSettings()
{
    // Lets the frame treat the pages alike in its loops. The pages are members of the view, so
    // nothing here is freed.
    m_apPages[PAGE_RESTRICTIONS] = &m_Restrictions;
    m_apPages[PAGE_VIDEO] = &m_Video;
    m_apPages[PAGE_SOUND] = &m_Sound;
    m_apPages[PAGE_INSTRUMENTS] = &m_Instruments;
    m_apPages[PAGE_GRAPHICS] = &m_Graphics;
    m_apPages[PAGE_OPTIONS] = &m_Options;
    m_apPages[PAGE_LANGUAGE] = &m_Language;
}

CViewSettings::~CViewSettings()
{
    // The client page holds the address of m_Tab, which is destroyed before the base class; Init
    // may not have run, hence the test.
    if (GetClientPage())
        GetClientPage()->Clear();
}

// Ignores both arguments and uses its own title and flags. It must run before Show, which selects
// and activates pages through the tab.
void CViewSettings::Init(const char* /*title*/, uint32_t /*flags*/)
{
    SetTitle(T("IDS_UC_SETTINGS_S"), VIEWF_CAPTION | VIEWF_PANEL | VIEWF_CENTRED | VIEWF_CHANGE_MARK |
                                         VIEWF_DRAG_CAPTION | VIEWF_OK_BUTTON | VIEWF_CANCEL_BUTTON);
    BuildControlPage(600, 400);
    m_bModal = 1;
    CControlPageEx* client = GetClientPage();
    client->SetStyle(2);
    m_Tab.Init(25, 25, 550, 350, "Tab Settings");
    client->AddItem(&m_Tab);
    for (int i = 0; i < PAGE_COUNT; ++i)
    {
        m_apPages[i]->m_Page.SetStyle(2);
        // Added in index order, so that the tab's selected index can be used directly in
        // m_apPages.
        m_Tab.AddPage(T(kTabTitles[i]), &m_apPages[i]->m_Page);
    }
    // After BuildControlPage, because the placement depends on the window's size.
    PlaceOnScreen(0, 4);
}

// Stores all pages, including those never opened; they simply write back what ValuesToControls
// gave them. Graphics comes last in the order.
void CViewSettings::WriteAll()
{
    for (int i : kWriteOrder)
        m_apPages[i]->Write();
}

void CViewSettings::Confirm()
{
    // A number still being typed is taken (and brought into its range) as if the field had
    // lost the focus: OK keeps what the pilot sees.
    for (CSettingsPage* p : m_apPages)
        p->m_Page.ClearFocus();
    WriteAll();
    RequestClose();
}

// The pages store edits while the window is open, so closing alone would keep them. The controls
// get their remembered values back first, and writing them then undoes the edits; in the other
// order the edits would be stored again.
void CViewSettings::Cancel()
{
    m_Tab.RestoreValue();
    WriteAll();
    RequestClose();
}

int CViewSettings::HandleEvent(const TKeyEvent& ev)
{
    // Only the press cancels; the release, like other keys, goes to the base class. UC_UNDEFINED
    // means the key triggers no user command.
    if (ev.GetKey() == DIK_ESCAPE && ev.IsGoingDown())
    {
        Cancel();
        return UC_UNDEFINED;
    }
    return CView::HandleEvent(ev);
}

void CViewSettings::Run()
{
    // Neither button leaves the method early: the pages below still run once more before the
    // window closes.
    if (GetOkButton() && GetOkButton()->PollClick(nullptr))
        Confirm();
    if (GetCancelButton() && GetCancelButton()->PollClick(nullptr))
        Cancel();
    int previous = -1;
    if (m_Tab.PollPageChanged(&previous))
    {
        // previous stays -1 if no page was left, so the range test guards the array.
        if (previous >= 0 && previous < PAGE_COUNT)
            m_apPages[previous]->Activate(false);
        m_Restrictions.RefreshLabels();
        // After the old page's deactivation, so that its clean-up cannot undo what the new page
        // switches on.
        m_apPages[m_Tab.GetSelected()]->Activate(true);
    }
    // Pages run even when hidden behind another tab; the argument tells them whether they are in
    // front.
    for (int i : kWriteOrder)
        m_apPages[i]->Run(i == m_Tab.GetSelected());
    CView::Run();
}

void CViewSettings::Show(bool show)
{
    if (show && (IsVisible() || IsShowPending()))
    {
        // Open already: the pilot's edits stay; only a focus request is taken.
        ApplyFocusRequest();
        return;
    }
    if (show)
    {
        // The controls are filled before StoreValue, which makes the configuration's values the
        // reference for cancel and for the test of what was modified.
        for (CSettingsPage* p : m_apPages)
            p->ValuesToControls();
        m_Tab.StoreValue();
        m_Restrictions.RefreshLabels();
        m_apPages[m_Tab.GetSelected()]->Activate(true);
        // Discards a page change made before showing, for instance by SelectPage. The page was
        // activated just above, and Run would otherwise handle the change a second time.
        m_Tab.PollPageChanged(nullptr);
        ShowBase(true);
        // Showing clears the focus: the value a restriction command asked for takes it now.
        ApplyFocusRequest();
        return;
    }
    m_Video.CheckDisplayMode();
    // Ends the page's effects outside the window, such as the lamp preview of the restrictions.
    m_apPages[m_Tab.GetSelected()]->Activate(false);
    ShowBase(false);
}

// Carries out a stored focus request once. Show calls it both for a window just opened and for one
// already open.
void CViewSettings::ApplyFocusRequest()
{
    if (!m_pFocusRequest)
        return;
    // From the outside in: first the tab, then the field, then the page applies what was asked
    // for.
    m_Tab.RequestFocus();
    m_pFocusRequest->RequestFocus();
    // The restrictions page is fixed here because all three Focus methods point to its fields. A
    // request for a field on another page would need that page instead.
    m_apPages[PAGE_RESTRICTIONS]->m_Page.ApplyFocusRequests();
    m_pFocusRequest = nullptr;
}

// Only selects the tab. Deactivating and activating the pages is left to the next Run, or to Show
// if the window is still closed.
void CViewSettings::SelectPage(int index)
{
    m_Tab.Select(index);
}

// Only notes the wish; the field gets the focus at the next Show(true), which therefore has to
// follow.
void CViewSettings::FocusMaxAltitude()
{
    SelectPage(PAGE_RESTRICTIONS);
    m_pFocusRequest = &m_Restrictions.m_AltitudeVal;
}

void CViewSettings::FocusMaxDistance()
{
    SelectPage(PAGE_RESTRICTIONS);
    m_pFocusRequest = &m_Restrictions.m_DistanceVal;
}

// Goes to the low-speed mode's speed, not to one of the distances.
void CViewSettings::FocusPersonsDistance()
{
    SelectPage(PAGE_RESTRICTIONS);
    m_pFocusRequest = &m_Restrictions.m_LowSpeedSpeed;
}
