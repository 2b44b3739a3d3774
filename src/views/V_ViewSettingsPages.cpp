// The settings view's video, sound, instruments and graphics pages (see V_ViewSettings.h).
#include "views/V_ViewSettings.h"

#include "core/ConfigInsSet.h"
#include "core/ConfigSet.h"
#include "core/DirTable.h"
#include "core/FrameClock.h"
#include "core/F_FileSystem.h"
#include "core/Units.h"
#include "fly/FLY_InstrumentPanel.h"
#include "fly/P_ProcFly.h"
#include "graphics/GR_Cursor.h"
#include "graphics/GR_DisplaySettings.h"
#include "graphics/SG_Scene.h"
#include "scenario/SCN_NightObjects.h"
#include "scenario/SCN_Sky.h"
#include "views/V_ViewFly.h"

namespace
{
const int kProcTestPattern = 16;   // the display test pattern's process slot
// The display-mode list's columns: resolution, colour depth, refresh rate.
const int kModeColumns[3] = {110, 70, 60};

// May be null: the functions below that use it test the pointer first and then leave controls and
// settings as they are.
CPropertySet_Config* Cfg() { return g_pConfigPropertySet; }
const char* T(const char* key) { return CSettingsPage::Text(key); }
}  // namespace

// ---------------------------------------------------------------- video

CSettingsVideo::CSettingsVideo()
{
    m_Page.Init("Settings Video");
    Box(m_Fps, 10, 10, "IDS_UC_APP_SHOW_FPS_S", "IDS_UC_APP_SHOW_FPS_L");
    Box(m_Desktop, 10, 36, "IDS_VIDEO_USE_DESKTOP_RESOLUTION");
    // The list's three column titles over its columns.
    const char* const titles[3] = {"IDS_VIDEO_MODE_RESOLUTION", "IDS_VIDEO_MODE_COLOR", "IDS_VIDEO_MODE_FREQ"};
    // The increment adds the width of the column just titled and then steps i, so the titles stand
    // at x = 32, 32 + 110 = 142 and 142 + 70 = 212. A changed column width moves the titles along
    // with the list's tab stops.
    for (int i = 0, x = 32; i < 3; x += kModeColumns[i++])
    {
        m_ColumnTitle[i].Init(x, 62, T(titles[i]), CCI_StaticText::TYPE_LEFT);
        Add(&m_ColumnTitle[i]);
    }
    m_Mode.Init(30, 80, 250, 200, &m_Modes);
    m_Mode.SetTabStops(kModeColumns, 3);
    m_Mode.SetMaxDropHeight(200);
    Add(&m_Mode);
    Box(m_Sync, 10, 116, "IDS_UC_APP_VIDEO_SYNC_S", "IDS_UC_APP_VIDEO_SYNC_L");
    Box(m_BusyWait, 10, 142, "IDS_UC_APP_LIMIT_FPS_CPU_S", "IDS_UC_APP_LIMIT_FPS_CPU_L");
    Box(m_Sleep, 10, 168, "IDS_UC_APP_LIMIT_FPS_SLEEP_S", "IDS_UC_APP_LIMIT_FPS_SLEEP_L");
    Box(m_Framed, 10, 194, "IDS_UC_APP_FRAMED_WINDOW_S");
    Box(m_Font, 10, 220, "IDS_UC_APP_SUBPIXEL_FONT_S", "IDS_UC_APP_SUBPIXEL_FONT_L");
    m_TestPattern.Init(10, 254, 200, 32, nullptr);
    m_TestPattern.SetTextMode(T("IDS_DISPLAY_TEST_PATTERN"));
    m_TestPattern.SetTargetProcess(kProcTestPattern);
    Add(&m_TestPattern);
}

void CSettingsVideo::ValuesToControls()
{
    const CPropertySet_Config* c = Cfg();
    if (!c)
        return;
    // The modes are listed afresh at every show. A row number doubles as a mode number, both for
    // the selection below and in CheckDisplayMode, so the rows must keep the order of
    // CDisplaySettings.
    m_Modes.Clear();
    for (int i = 0; i < CDisplaySettings::GetModeCount(); ++i)
        if (const TDisplayMode* mode = CDisplaySettings::GetMode(i))
            m_Modes.Add(mode->label);
    m_Mode.SetList(&m_Modes);
    m_Desktop.SetChecked(c->m_bVideoUseDesktopResolution);
    if (m_Modes.GetCount() > 0)
        m_Mode.SetSelection(CDisplaySettings::GetCurrentModeIndex());
    m_Mode.PollChanged();
    m_Mode.SetEnabled(!c->m_bVideoUseDesktopResolution);
    m_Fps.SetChecked(c->m_bDisplayFps);
    // The sync box shows the graphics layer's live swap interval and not a stored setting. Where
    // the interval can't be set, the box is disabled and unchecked.
    const bool sync = GR_IsSwapIntervalSupported();
    m_Sync.SetEnabled(sync);
    m_Sync.SetChecked(sync && GR_GetSwapInterval() > 0);
    // One number feeds two boxes: 1 checks busy wait, 2 checks sleep, and with 0 or another value
    // both stay clear.
    m_BusyWait.SetChecked(c->m_LimitFpsWaitMethod == 1);
    m_Sleep.SetChecked(c->m_LimitFpsWaitMethod == 2);
    // The existence of the file FRAME is the setting itself; no property holds it.
    m_Framed.SetChecked(FileExistsInDir("FRAME", g_DirTable[DIR_OUTPUT]));
    // The sense is inverted: font type 0 is the checked state, and Write stores 1 for an unchecked
    // box.
    m_Font.SetChecked(c->m_FontType == 0);
}

// Takes over every control but the mode list. A chosen mode waits for CheckDisplayMode, so moving
// through the list doesn't switch the screen.
void CSettingsVideo::Write()
{
    CPropertySet_Config* c = Cfg();
    if (!c)
        return;
    c->m_bDisplayFps = m_Fps.IsChecked();
    c->m_bVideoUseDesktopResolution = m_Desktop.IsChecked();
    m_Mode.SetEnabled(!m_Desktop.IsChecked());
    if (GR_IsSwapIntervalSupported())
        GR_SetSwapInterval(m_Sync.IsChecked() ? 1 : 0);
    // If both boxes were checked, busy wait would win; Run keeps them from being checked together.
    c->m_LimitFpsWaitMethod = m_BusyWait.IsChecked() ? 1 : (m_Sleep.IsChecked() ? 2 : 0);
    g_LimitFpsWaitMethod = c->m_LimitFpsWaitMethod;   // the frame limiter takes it at once
    // The window layer reads the marker when it makes the window: it takes effect at the next start.
    const bool framed = FileExistsInDir("FRAME", g_DirTable[DIR_OUTPUT]);
    // Only a difference between box and disk leads to a file operation, so the repeated write at
    // OK touches nothing. The file gets no content, since only its presence counts.
    if (m_Framed.IsChecked() && !framed)
    {
        CFile* file = FileSystem::Open("FRAME", g_DirTable[DIR_OUTPUT], FILE_MODE_WRITE);
        FileSystem::Close(&file);
    }
    else if (!m_Framed.IsChecked() && framed)
        FileSystem::Delete("FRAME", g_DirTable[DIR_OUTPUT]);
    c->m_FontType = m_Font.IsChecked() ? 0 : 1;
}

void CSettingsVideo::Run(bool /*selected*/)
{
    bool write = false;
    // The poll stands left of the || so that it's called for each box. The other way round, the
    // first change would cut the later polls short and leave their changes waiting for another
    // frame.
    for (CCI_CheckBox* box : {&m_Desktop, &m_Fps, &m_Sync, &m_Framed, &m_Font})
        write = box->PollChanged() || write;
    // The two frame limiters exclude each other.
    if (m_BusyWait.PollChanged())
    {
        // Only checking clears the partner; unchecking leaves it alone, so both may be off. With
        // sleep on (2), checking busy wait clears sleep, and the Write below stores 1.
        if (m_BusyWait.IsChecked())
            m_Sleep.SetChecked(false);
        write = true;
    }
    if (m_Sleep.PollChanged())
    {
        if (m_Sleep.IsChecked())
            m_BusyWait.SetChecked(false);
        write = true;
    }
    // One write after all the polls, when the two limiter boxes already agree with each other.
    if (write)
        Write();
    // The result isn't needed, as the button was given its target process in the constructor.
    m_TestPattern.PollClick(nullptr);
}

// Does nothing while the desktop resolution is in use, while the list is empty (as it is before
// the first ValuesToControls), or when the selected row is the mode already set.
void CSettingsVideo::CheckDisplayMode()
{
    const CPropertySet_Config* c = Cfg();
    if (!c || c->m_bVideoUseDesktopResolution || m_Modes.GetCount() == 0)
        return;
    const int chosen = m_Mode.GetSelection();
    if (chosen == CDisplaySettings::GetCurrentModeIndex())
        return;
    // The switch comes before the question, so the user judges the new mode while being asked to
    // keep it.
    CDisplaySettings::ChangeToMode(chosen);
    if (g_pProcFly)
        g_pProcFly->ShowGraphicSettingsConfirm();
}

// ---------------------------------------------------------------- sound

CSettingsSound::CSettingsSound()
{
    m_Page.Init("Settings Sound");
    Box(m_Music, 10, 10, "IDS_SOUND__ENABLE_MUSIC_SOUND_S");
    Box(m_Engine, 10, 40, "IDS_UC_SOUND_ENGINE_ENABLE_S");
    // The volume runs from 0 to 100 and is shown without decimals, so 45.4 reads as 45%.
    m_Volume.Init(30, 90, 150, T("IDS_SOUND__VOLUME_ENGINE_S"), 10.0f, 0.0f, 100.0f, "%3.0f%%");
    m_Volume.SetLabelSide(TControlLabel::ABOVE);
    Add(&m_Volume);
}

void CSettingsSound::ValuesToControls()
{
    const CPropertySet_Config* c = Cfg();
    if (!c)
        return;
    m_Music.SetChecked(c->m_bSoundMusicEnable);
    m_Engine.SetChecked(c->m_bSoundEngineEnable);
    m_Volume.SetValue(c->m_SoundEngineVolume);
    // The result is dropped on purpose: a change raised by setting the value must not reach Run as
    // if the user had moved the slider.
    m_Volume.PollChanged();
    m_Volume.SetEnabled(m_Engine.IsChecked());
}

// Stores the three values and nothing more; no sound function is called from here.
void CSettingsSound::Write()
{
    CPropertySet_Config* c = Cfg();
    if (!c)
        return;
    c->m_bSoundMusicEnable = m_Music.IsChecked();
    c->m_bSoundEngineEnable = m_Engine.IsChecked();
    c->m_SoundEngineVolume = m_Volume.GetValue();
}

void CSettingsSound::Run(bool /*selected*/)
{
    // Each poll gets its own variable so that all three are made in every frame; polls written
    // straight into the || would stop at the first change.
    const bool a = m_Music.PollChanged(), b = m_Engine.PollChanged(), v = m_Volume.PollChanged();
    if (a || b || v)
        Write();
    // Done in every frame after the polls, so the slider is usable exactly while the engine box is
    // checked.
    m_Volume.SetEnabled(m_Engine.IsChecked());
}

// ---------------------------------------------------------------- instruments

namespace
{
// The index of a unit is shared by this table, the columns of kPresets, UnitList, the combo boxes
// and m_Unit in the instrument settings. A new or moved unit must change in all of them.
const char* const kUnitKeys[CSettingsInstruments::UNITS] = {
    "IDS_INS_UNIT_GROUND_SPEED", "IDS_INS_UNIT_AIR_SPEED", "IDS_INS_UNIT_VERTICAL_SPEED", "IDS_INS_UNIT_ALTITUDE",
    "IDS_INS_UNIT_HOME_DISTANCE", "IDS_INS_UNIT_FUEL", "IDS_INS_UNIT_FUEL_RATE"};
// Instruments 0..7 of the panel, in the order of the instrument settings.
const char* const kViewKeys[CSettingsInstruments::INSTRUMENTS] = {
    "IDS_INS_VIEW_RADIO", "IDS_INS_VIEW_AIRSPEED", "IDS_INS_VIEW_ALTIMETER", "IDS_INS_VIEW_CLIMB_RATE",
    "IDS_INS_VIEW_COMPASS", "IDS_INS_VIEW_ENGINE", "IDS_INS_VIEW_HORIZON", "IDS_INS_VIEW_FUEL"};
// In the order of the rows of kPresets: button i applies row i.
const char* const kPresetKeys[CSettingsInstruments::PRESETS] = {"IDS_UNITS_METRIC_M", "IDS_UNITS_METRIC_KM",
                                                                 "IDS_UNITS_IMPERIAL", "IDS_UNITS_AERONAUTICAL"};
// Ground and air speed, vertical speed, altitude, home distance, fuel, fuel rate.
const char* const kPresets[CSettingsInstruments::PRESETS][CSettingsInstruments::UNITS] = {
    {"m/s", "m/s", "m/s", "m", "m", "l", "l/h"},
    {"km/h", "km/h", "m/s", "m", "km", "l", "l/h"},
    {"knot", "knot", "ft/min", "ft", "NM", "oz", "oz/h"},
    {"knot", "knot", "ft/min", "ft", "NM", "l", "l/h"},
};

// The three speeds share one list, so vertical speed is offered the same units as ground speed;
// altitude and home distance share the length list. Index 6, the fuel rate, falls to the default.
const CStringList* UnitList(int unit)
{
    switch (unit)
    {
    case 0:
    case 1:
    case 2: return g_pUnitListSpeed;
    case 3:
    case 4: return g_pUnitListLength;
    case 5: return g_pUnitListVolume;
    default: return g_pUnitListFuelFlow;
    }
}

// Null without a fly screen, so callers must test the result.
CInstrumentPanel* Panel() { return g_pProcFly ? g_pProcFly->GetInstrumentPanel() : nullptr; }
}  // namespace

CSettingsInstruments::CSettingsInstruments()
{
    m_Page.Init("Settings InsConfig");
    Caption(m_UnitsCaption, 25, 5, "IDS_INS_UNITS");
    for (int i = 0; i < UNITS; ++i)
    {
        m_Unit[i].InitWithFont(150, 25 + 22 * i, 80, 120, UnitList(i), T(kUnitKeys[i]));
        m_Unit[i].SetLabelSide(TControlLabel::LEFT);
        Add(&m_Unit[i]);
    }
    Caption(m_ViewCaption, 25, 185, "IDS_INS_VIEW");
    // Two columns, filled row by row: instrument 5 goes to column 1 and row 2, which is x = 25 +
    // 125 = 150 and y = 205 + 44 = 249.
    for (int i = 0; i < INSTRUMENTS; ++i)
        Box(m_View[i], 25 + 125 * (i % 2), 205 + 22 * (i / 2), kViewKeys[i]);
    Caption(m_OsdCaption, 25, 300, "IDS_INS_OSD");
    // Number takes the step and the maximum; a lower limit is set separately. Transparency thus
    // runs from 0.1 to 1.0 in steps of 0.1, and the compass type below takes whole numbers from 1
    // to 3.
    Number(m_OsdTransparency, 25, 320, "IDS_INS_OSD_TRANSPARENCY", 0.1, 1.0);
    m_OsdTransparency.SetMin(0.1f);
    Number(m_OsdUpdatePeriod, 25, 344, "IDS_INS_OSD_UPDATEPERIOD", 0.1, 10.0);
    Number(m_OsdCompassType, 25, 368, "IDS_INS_OSD_COMPASSTYPE", 1.0, 3.0);
    m_OsdCompassType.SetMin(1.0f);
    m_OsdCompassType.SetNumberMode(CCI_EditNumber::MODE_INTEGER);
    Box(m_OsdShowUnits, 25, 394, "IDS_INS_OSD_SHOWUNITS");
    Box(m_OsdShowLatLong, 25, 416, "IDS_INS_OSD_SHOWLATLONG");
    for (int i = 0; i < PRESETS; ++i)
    {
        m_Preset[i].Init(320, 25 + 42 * i, 200, 32, nullptr);
        m_Preset[i].SetTextMode(T(kPresetKeys[i]));
        Add(&m_Preset[i]);
    }
}

void CSettingsInstruments::ValuesToControls()
{
    const CPropertySet_InsConfig* s = g_pInsConfig;
    if (!s)
        return;
    for (int i = 0; i < UNITS; ++i)
    {
        m_Unit[i].SetList(UnitList(i));
        // Units are stored as text and looked up by it, so a stored unit doesn't depend on its row
        // in the list.
        m_Unit[i].SelectText(s->m_Unit[i], nullptr);
        // Drops any change raised by the selection; otherwise the next Run would take the filling
        // for an edit and call Apply.
        m_Unit[i].PollChanged();
    }
    for (int i = 0; i < INSTRUMENTS; ++i)
        m_View[i].SetChecked(s->m_bView[i]);
    m_OsdTransparency.SetValue(s->m_OsdTransparency, true);
    m_OsdUpdatePeriod.SetValue(s->m_OsdUpdatePeriod, true);
    m_OsdCompassType.SetValue(s->m_OsdCompassType, true);
    m_OsdShowUnits.SetChecked(s->m_bOsdShowUnits);
    m_OsdShowLatLong.SetChecked(s->m_bOsdShowLatLong);
}

// Control values go first into the members of the settings, then into the properties, and last to
// the panel and the fly views. Without a fly screen the settings are still stored.
void CSettingsInstruments::Apply()
{
    CPropertySet_InsConfig* s = g_pInsConfig;
    if (!s)
        return;
    // An empty text means there is no unit to take, and the stored one is kept.
    for (int i = 0; i < UNITS; ++i)
        if (m_Unit[i].GetCurrentText()[0])
            s->m_Unit[i].Assign(m_Unit[i].GetCurrentText());
    for (int i = 0; i < INSTRUMENTS; ++i)
        s->m_bView[i] = m_View[i].IsChecked();
    s->m_OsdTransparency = (float)m_OsdTransparency.GetValue();
    s->m_OsdUpdatePeriod = (float)m_OsdUpdatePeriod.GetValue();
    s->m_OsdCompassType = (int)m_OsdCompassType.GetValue();
    s->m_bOsdShowUnits = m_OsdShowUnits.IsChecked();
    s->m_bOsdShowLatLong = m_OsdShowLatLong.IsChecked();
    // All members are set by now, so a single MembersToProperties call carries the whole group.
    s->SetUpdating(true);
    s->MembersToProperties();
    s->SetUpdating(false);
    if (CInstrumentPanel* panel = Panel())
        for (int i = 0; i < INSTRUMENTS; ++i)
            panel->SetInstrumentVisible(i, s->m_bView[i]);
    if (g_pProcFly)
        g_pProcFly->UpdateOsdSettings();
}

// Selects the seven units by their text and applies them together. Preset 1, for example, gives
// km/h for both ground and air speed, m/s for vertical speed and km for home distance. An index
// outside 0 to 3 is ignored. The texts in kPresets must be spelled as in the unit lists.
void CSettingsInstruments::ApplyPreset(int preset)
{
    if (preset < 0 || preset >= PRESETS)
        return;
    for (int i = 0; i < UNITS; ++i)
    {
        m_Unit[i].SelectText(kPresets[preset][i], nullptr);
        // Dropping the change here keeps Run, which polls the same combo boxes right after the
        // presets, from applying a second time.
        m_Unit[i].PollChanged();
    }
    Apply();
}

// The panel has the last word on visibility. Without a panel or settings, the boxes stay as they
// are.
void CSettingsInstruments::FollowPanel()
{
    CInstrumentPanel* panel = Panel();
    if (!panel || !g_pInsConfig)
        return;
    for (int i = 0; i < INSTRUMENTS; ++i)
    {
        const bool shown = panel->IsInstrumentVisible(i);
        g_pInsConfig->m_bView[i] = shown;
        if (m_View[i].IsChecked() != shown)
            m_View[i].SetChecked(shown);
    }
}

// The focused control decides what is previewed. A preset button or a unit puts both panel and
// on-screen display in mode 3, as units concern both; an instrument box does so for the panel
// only, a display control for the display only. Whatever isn't previewed gets mode 1. The modes
// are set anew in every frame, so the user's own must be saved beforehand, which Activate does.
void CSettingsInstruments::Preview()
{
    if (!g_pProcFly)
        return;
    bool preset = false;
    for (const CCI_Button& b : m_Preset)
        preset = preset || b.HasFocus();
    int group = 0;
    const bool osd = m_OsdTransparency.HasFocus() || m_OsdUpdatePeriod.HasFocus() || m_OsdCompassType.HasFocus() ||
                     m_OsdShowUnits.HasFocus() || m_OsdShowLatLong.HasFocus();
    bool view = false, unit = false;
    for (const CCI_CheckBox& b : m_View)
        view = view || b.HasFocus();
    for (const CCI_ComboBox& c : m_Unit)
        unit = unit || c.HasFocus();
    group = osd ? 3 : view ? 2 : unit ? 1 : 0;
    g_pProcFly->SetInstrumentPanelMode(preset || group == 1 || group == 2 ? 3 : 1);
    g_pProcFly->SetOsdMode(preset || group == 1 || group == 3 ? 3 : 1);
}

void CSettingsInstruments::Run(bool selected)
{
    // Presets come first, so their new units are in place and applied before the other controls
    // are polled.
    for (int i = 0; i < PRESETS; ++i)
        if (m_Preset[i].PollClick(nullptr))
            ApplyPreset(i);
    bool changed = false;
    // The casts give the list a single element type, which the braces need because the controls
    // are of different classes.
    for (CBControlItem* item : {(CBControlItem*)&m_OsdTransparency, (CBControlItem*)&m_OsdUpdatePeriod,
                                (CBControlItem*)&m_OsdCompassType, (CBControlItem*)&m_OsdShowUnits,
                                (CBControlItem*)&m_OsdShowLatLong})
        changed = item->PollChanged() || changed;
    for (CCI_ComboBox& c : m_Unit)
        changed = c.PollChanged() || changed;
    for (CCI_CheckBox& b : m_View)
        changed = b.PollChanged() || changed;
    if (changed)
        Apply();
    // Must follow Apply. When the user unchecks instrument 4, Apply hides it and panel and box
    // agree; called earlier, this would find it still visible and check the box again.
    FollowPanel();
    // Only for the selected page: otherwise the preview would overwrite the modes that Activate
    // put back on leaving.
    if (selected)
        Preview();
}

void CSettingsInstruments::Activate(bool active)
{
    if (!g_pProcFly)
        return;
    if (active)
    {
        // Saved before Preview first changes them. Entering and leaving must alternate, since a
        // second entry would save the preview's modes in place of the user's.
        m_SavedPanelMode = g_pProcFly->m_nInstrumentPanelMode;
        m_SavedOsdMode = g_pProcFly->GetOsdMode();
        CFlyViewConfig& views = g_pProcFly->GetViewConfig();
        // The close-up view is closed on entry, and leaving the page doesn't open it again.
        if (views.IsShown(FV_CLOSEUP))
            views.ShowView(views.GetView(FV_CLOSEUP), false);
        return;
    }
    // Zero stands for nothing saved. Both values are reset after use, so leaving twice, or without
    // having entered, changes no mode.
    if (m_SavedPanelMode != 0)
        g_pProcFly->SetInstrumentPanelMode(m_SavedPanelMode);
    m_SavedPanelMode = 0;
    if (m_SavedOsdMode != 0)
        g_pProcFly->SetOsdMode(m_SavedOsdMode);
    m_SavedOsdMode = 0;
}

// ---------------------------------------------------------------- graphics

namespace
{
// In the order of the members in GraphicsMember: box i shows key i and edits member i.
const char* const kGraphicsKeys[CSettingsGraphics::BOXES] = {
    "IDS_UC_AMBIENT_SUN_BLIND_ENABLE_S", "IDS_UC_VIEW_BIRDS_S",           "IDS_SETTINGS_VIEW_ENGINE_SMOKE",
    "IDS_SETTINGS_VIEW_SCENE_PEOPLE",    "IDS_SETTINGS_VIEW_SCENE_MODELS", "IDS_SETTINGS_VIEW_SCENE_TREES",
    "IDS_SETTINGS_VIEW_SCENE_OBSTACLES"};

// Returns the address of the flag, so that reading and writing go through one table and can't
// drift apart. The pointer c must not be null and i must lie in 0 to BOXES - 1; neither is checked
// here.
bool* GraphicsMember(CPropertySet_Config* c, int i)
{
    bool* members[CSettingsGraphics::BOXES] = {&c->m_bViewSunGlare,     &c->m_bViewBirds,
                                               &c->m_bViewEngineSmoke,  &c->m_bViewScenePeople,
                                               &c->m_bViewSceneModels,  &c->m_bViewSceneTrees,
                                               &c->m_bViewSceneObstacles};
    return members[i];
}
}  // namespace

CSettingsGraphics::CSettingsGraphics()
{
    m_Page.Init("Settings Graphics");
    for (int i = 0; i < BOXES; ++i)
        Box(m_Box[i], 10, 10 + 26 * i, kGraphicsKeys[i], i == 0 ? "IDS_UC_AMBIENT_SUN_BLIND_ENABLE_L" : nullptr);
}

void CSettingsGraphics::ValuesToControls()
{
    if (CPropertySet_Config* c = Cfg())
        for (int i = 0; i < BOXES; ++i)
            m_Box[i].SetChecked(*GraphicsMember(c, i));
}

void CSettingsGraphics::Write()
{
    CPropertySet_Config* c = Cfg();
    if (!c)
        return;
    for (int i = 0; i < BOXES; ++i)
        *GraphicsMember(c, i) = m_Box[i].IsChecked();
    // This call takes no arguments, so the flags are stored before it. Birds and sun glare are
    // passed on separately below.
    if (g_pScene)
        g_pScene->ApplyGraphicsOptions();
    SetBirdsEnabled(c->m_bViewBirds);
    if (g_pProcFly)
    {
        CFlyViewConfig& views = g_pProcFly->GetViewConfig();
        // Either view may be null and is then skipped; the glare switch is kept in each view, so
        // both need it.
        for (CViewFly* view : {views.GetMainView(), views.GetCloseUpView()})
            if (view)
                view->m_SunGlare.enabled = c->m_bViewSunGlare;
    }
}

void CSettingsGraphics::Run(bool /*selected*/)
{
    bool write = false;
    // Every box is polled even after a change was found, and one Write then covers them all.
    for (CCI_CheckBox& b : m_Box)
        write = b.PollChanged() || write;
    if (write)
        Write();
}

// The light is restored only if the saved mode lies above DAYNIGHT_NONE. Unlike the modes on the
// instruments page, the saved value isn't reset after use; the next entry overwrites it.
void CSettingsGraphics::Activate(bool active)
{
    // Scene changes on this page may be looked at by day or night: leaving it puts back the
    // light it was entered with.
    if (active)
        m_SavedDayNight = g_DayNight.mode;
    else if (m_SavedDayNight > DAYNIGHT_NONE)
        SetDayNight(m_SavedDayNight);
}
