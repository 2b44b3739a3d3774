// V_ViewSettings.h - CViewSettings, the fly screen's modal settings window: seven tab pages
// (restrictions, video, sound, instruments, graphics, options, language) over the program's
// settings (g_pConfigPropertySet), the instrument settings (g_pInsConfig) and the language
// marker files.
//
// Every page writes into the settings as soon as one of its controls changes, so the effect
// shows at once. OK writes every page once more and closes; cancel and Escape put every
// control back to its value of the moment the view was shown and write again. "Config2.txt"
// itself is written by the configuration object when the program ends, not here.
//
// A page has four operations the frame calls: values to controls (at every show), write
// (controls into the settings, applied), run (each frame: polls its controls) and an
// activation hook (its tab selected with true, left with false). Frame thread only.
#pragma once

#include "core/StrList.h"
#include "ui/U_Button.h"
#include "ui/U_ControlPage.h"
#include "ui/U_EditField.h"
#include "ui/U_ListBox.h"
#include "ui/U_ScrollBar.h"
#include "ui/U_Slider.h"
#include "ui/U_Tree.h"
#include "views/V_View.h"

// "Check now" on the options page opens the update-check screen with its check started at
// once. That screen lies above the views: the process admin installs the hook; without one the
// button does nothing.
typedef void (*TSettingsCheckNowHook)();
void SetSettingsCheckNowHook(TSettingsCheckNowHook hook);
TSettingsCheckNowHook GetSettingsCheckNowHook();

class CSettingsPage
{
public:
    // The page forgets its controls before they die: every page with controls calls Clear in
    // its own destructor.
    virtual ~CSettingsPage();
    virtual void ValuesToControls() = 0;
    virtual void Write() = 0;
    virtual void Run(bool selected) = 0;
    virtual void Activate(bool active) { (void)active; }
    // Adds a control to the page and keeps it there until the page dies.
    template <class T>
    T* Add(T* item)
    {
        m_Page.AddItem(item);
        return item;
    }
    CControlPageEx m_Page;

    // The text of a key in the current language.
    static const char* Text(const char* key);

protected:
    // The caption of a group of controls, in pale yellow.
    void Caption(CCI_StaticText& label, int x, int y, const char* key);
    void Box(CCI_CheckBox& box, int x, int y, const char* key, const char* hintKey = nullptr);
    void Number(CCI_EditNumber& edit, int x, int y, const char* key, double step, double max,
                const char* hintKey = nullptr);
};

// ---------------------------------------------------------------- restrictions
class CSettingsRestrictions : public CSettingsPage
{
public:
    CSettingsRestrictions();
    ~CSettingsRestrictions() override { m_Page.Clear(); }
    void ValuesToControls() override;
    void Write() override;
    void Run(bool selected) override;
    void Activate(bool active) override;
    // The labels of the two value edits and the persons caption; then the enable rules.
    void RefreshLabels();
    void ApplyEnableRules();
    // The defaults of the persons' distances: 5, 30, 3 and 40, the persons box checked.
    void SetPersonsDefaults();

    CCI_StaticText m_AltitudeCaption, m_DistanceCaption, m_PersonsCaption;
    CCI_CheckBox m_AltitudeEn, m_DistanceEn, m_PersonsEn, m_GraphicAids;
    CCI_EditNumber m_AltitudeVal, m_DistanceVal;
    CCI_EditNumber m_LowSpeedMinDist, m_NonLowSpeedMinDist, m_LowSpeedSpeed, m_CloseProximity;
    CCI_Button m_Defaults;

private:
    void SetValueLabel(CCI_EditNumber& edit, const char* title, float metres);
    CStr m_AltitudeTitle, m_DistanceTitle;
};

// ---------------------------------------------------------------- options
class CSettingsOptions : public CSettingsPage
{
public:
    CSettingsOptions();
    ~CSettingsOptions() override { m_Page.Clear(); }
    void ValuesToControls() override;
    void Write() override;
    void Run(bool selected) override;
    void Activate(bool active) override;

    CCI_Button m_CheckNow;
    CCI_CheckBox m_AutoUpdate, m_TerrainRoughness, m_LoadfactorCrash, m_SkipIntro, m_SidePanelHide;
    CCI_ComboBox m_ResetMode;
    CCI_StaticText m_DemoCaption;
    CCI_EditNumber m_LogoGuestTime;
    CCI_CheckBox m_SmallLogo, m_Autoplay;
    CCI_EditNumber m_AutoplayTime;

private:
    CStringListDynamic m_ResetModes;
    float m_SavedAutoplaySeconds = -120.0f;   // the stored time at show
};

// ---------------------------------------------------------------- language
class CSettingsLanguage : public CSettingsPage
{
public:
    enum { PRIMARY_BUTTONS = 8, SECONDARY_BUTTONS = 2 };
    CSettingsLanguage();
    ~CSettingsLanguage() override { m_Page.Clear(); }
    void ValuesToControls() override;
    void Write() override;
    void Run(bool selected) override;

    CCI_StaticText m_PrimaryTitle, m_SecondaryTitle, m_SecondChoiceNote;
    CRadioGroup m_PrimaryGroup, m_SecondaryGroup;
    CCI_RadioButton m_Primary[PRIMARY_BUTTONS], m_Secondary[SECONDARY_BUTTONS];
    CCI_ComboBox m_DateFormat;

private:
    CStringListStatic m_DateFormats;
};

// ---------------------------------------------------------------- video
class CSettingsVideo : public CSettingsPage
{
public:
    CSettingsVideo();
    ~CSettingsVideo() override { m_Page.Clear(); }
    void ValuesToControls() override;
    void Write() override;
    void Run(bool selected) override;
    // When the view hides: a mode chosen in the list (with the desktop resolution not in use)
    // is set for a trial and the fly screen asks to keep it.
    void CheckDisplayMode();

    CCI_CheckBox m_Fps, m_Desktop, m_Sync, m_BusyWait, m_Sleep, m_Framed, m_Font;
    CCI_ComboBox m_Mode;
    CCI_StaticText m_ColumnTitle[3];
    CCI_Button m_TestPattern;

private:
    CStringListDynamic m_Modes;
};

// ---------------------------------------------------------------- sound
class CSettingsSound : public CSettingsPage
{
public:
    CSettingsSound();
    ~CSettingsSound() override { m_Page.Clear(); }
    void ValuesToControls() override;
    void Write() override;
    void Run(bool selected) override;

    CCI_CheckBox m_Music, m_Engine;
    CCI_Slider m_Volume;
};

// ---------------------------------------------------------------- instruments
class CSettingsInstruments : public CSettingsPage
{
public:
    enum { UNITS = 7, INSTRUMENTS = 8, PRESETS = 4 };
    CSettingsInstruments();
    ~CSettingsInstruments() override { m_Page.Clear(); }
    void ValuesToControls() override;
    void Write() override { Apply(); }
    void Run(bool selected) override;
    void Activate(bool active) override;
    // Preset 0 metric in m/s, 1 metric in km/h, 2 imperial, 3 aeronautical.
    void ApplyPreset(int preset);
    // The controls into the instrument settings; the panel shows the instruments they name and
    // the fly views take the on-screen display's settings.
    void Apply();

    CCI_ComboBox m_Unit[UNITS];
    CCI_CheckBox m_View[INSTRUMENTS];
    CCI_EditNumber m_OsdTransparency, m_OsdUpdatePeriod, m_OsdCompassType;
    CCI_CheckBox m_OsdShowUnits, m_OsdShowLatLong;
    CCI_Button m_Preset[PRESETS];
    CCI_StaticText m_UnitsCaption, m_ViewCaption, m_OsdCaption;

private:
    void Preview();
    // The panel's visibility into the boxes: an instrument hidden elsewhere clears its box.
    void FollowPanel();
    int m_SavedPanelMode = 0;
    int m_SavedOsdMode = 0;
};

// ---------------------------------------------------------------- graphics
class CSettingsGraphics : public CSettingsPage
{
public:
    enum { BOXES = 7 };
    CSettingsGraphics();
    ~CSettingsGraphics() override { m_Page.Clear(); }
    void ValuesToControls() override;
    void Write() override;
    void Run(bool selected) override;
    void Activate(bool active) override;

    CCI_CheckBox m_Box[BOXES];

private:
    int m_SavedDayNight = -1;
};

// ---------------------------------------------------------------- the view
class CViewSettings : public CView
{
public:
    enum
    {
        PAGE_RESTRICTIONS = 0, PAGE_VIDEO, PAGE_SOUND, PAGE_INSTRUMENTS, PAGE_GRAPHICS, PAGE_OPTIONS,
        PAGE_LANGUAGE, PAGE_COUNT
    };

    CViewSettings();
    ~CViewSettings() override;
    void Init(const char* title, uint32_t flags);

    int HandleEvent(const TKeyEvent& ev) override;
    void Run() override;
    void Show(bool show) override;

    // Select the restrictions page and ask the keyboard focus for one of its values; the fly
    // screen then shows the view.
    void FocusMaxAltitude();
    void FocusMaxDistance();
    void FocusPersonsDistance();

    // OK: every page written, close requested. Cancel: every control back to its value at
    // show, written, close requested.
    void Confirm();
    void Cancel();

    CCI_Tab& GetTab() { return m_Tab; }
    CSettingsPage* GetPage(int index) const { return m_apPages[index]; }
    // Puts another page's operations in a slot (its controls stay off the tab; not owned):
    // tests watch the frame's calls with it.
    void ReplacePage(int index, CSettingsPage* page) { m_apPages[index] = page; }
    CSettingsRestrictions& Restrictions() { return m_Restrictions; }
    CSettingsVideo& Video() { return m_Video; }
    CSettingsSound& Sound() { return m_Sound; }
    CSettingsInstruments& Instruments() { return m_Instruments; }
    CSettingsGraphics& Graphics() { return m_Graphics; }
    CSettingsOptions& Options() { return m_Options; }
    CSettingsLanguage& Language() { return m_Language; }

private:
    void WriteAll();
    void SelectPage(int index);
    void ApplyFocusRequest();

    CCI_Tab m_Tab;
    CSettingsRestrictions m_Restrictions;
    CSettingsVideo m_Video;
    CSettingsSound m_Sound;
    CSettingsInstruments m_Instruments;
    CSettingsGraphics m_Graphics;
    CSettingsOptions m_Options;
    CSettingsLanguage m_Language;
    CSettingsPage* m_apPages[PAGE_COUNT] = {};
    CBControlItem* m_pFocusRequest = nullptr;   // taken at the next show
};
