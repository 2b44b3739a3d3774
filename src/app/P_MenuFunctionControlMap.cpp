// P_MenuFunctionControlMap.cpp - the map editor.
#include "app/P_MenuFunctionControlMap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/P_MapPreview.h"
#include "app/P_MenuControllerCal.h"
#include "app/P_MenuFnMaps.h"
#include "app/P_ProcessesAdmin.h"
#include "core/Log.h"
#include "core/Translator.h"
#include "core/Units.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Font.h"
#include "input/J2_ChannelHistory.h"
#include "input/J2_Controller.h"
#include "input/J2_Joystick.h"
#include "input/J2_KeyEvent.h"
#include "ui/U_Button.h"
#include "ui/U_ControlPage.h"
#include "ui/U_EditField.h"
#include "ui/U_ListBox.h"
#include "ui/U_Slider.h"

namespace
{
const char* const kSrc = "src\\P_MenuFunctionControlMap";
// The value of GROUPS has to equal the number of entries in kGroups, because the loops over groups
// and the clamp in GetFnEditorGroup rely on it.
enum { KEY_ESCAPE = 1, GROUPS = 6 };
// The main controls' group: where the transmitter picture and the previews stand in a line.
const int kTransmitterX = 535, kTransmitterW = 100, kPreviewX = 650;
const float kDegToRad = 0.017453292f;
// Names start at x 30, so 134 pixels of room end at 164, six short of the controller box at 170.
const int kNameRoom = 134;   // from the name's x to the controller box

const char* Tr(const char* key) { return g_pTranslator ? g_pTranslator->GetText(key) : key; }

// The order matters: index 0 is treated apart throughout as the group that cannot be switched off,
// and groups from index 4 on get tighter lines. Rows are built from this table alone while Fill,
// Run and Confirm dereference m_Rows[f] for f from 0 to FN_COUNT - 1, so a function left out would
// leave a null row. A function listed twice would destroy its first row while the page still
// refers to it.
const TFnEditorGroup kGroups[GROUPS] = {
    {"IDS_FGR_MAIN_CONTROLS", 4, {FN_ROLL, FN_PITCH, FN_THROTTLE, FN_YAW}},
    {"IDS_FGR_MODES", 6, {FN_FLIGHT_MODE, FN_LOW_SPEED_MODE, FN_COURSE_LOCK, FN_ALT_HOLD, FN_RTH, FN_THROTTLE_HOLD}},
    {"IDS_FGR_CAMERA",
     8,
     {FN_CAM_PAN, FN_CAM_TILT, FN_CAM_ROLL, FN_CAM_HFOV, FN_FPV_CAMERA_STABILISER, FN_FPV_CAMERA_GIMBAL_CENTER,
      FN_CAM_SELECT, FN_CAM_TAKE_PHOTO}},
    {"IDS_FGR_SYSTEMS", 6, {FN_ARM_MOTOR, FN_RETRACTS, FN_FLAPS, FN_BRAKES, FN_LIGHTS, FN_PARACHUTE}},
    {"IDS_FGR_SIMULATION", 3, {FN_RESET_MODEL_POSITION, FN_TIME_MACHINE, FN_MOUSE_EMULATION_FROM_TX}},
    {"IDS_FGR_PLUGIN", 2, {FN_PLUGIN_1, FN_PLUGIN_2}},
};

// The draw callbacks are static and get no object, so they find the editor here. Render sets it
// just before drawing the page and clears it afterwards; a callback that needs it returns at once
// when it is null.
CProcMenuFunctionControlMap_J2* s_pEditor = nullptr;   // the editor that draws this frame
}  // namespace

// An index out of range is pulled to the nearest group, so -1 gives the first group and 9 gives
// the last, index 5.
const TFnEditorGroup& GetFnEditorGroup(int group) { return kGroups[std::clamp(group, 0, GROUPS - 1)]; }

// The answer decides the shape of a function's row: true gives three position buttons stored in
// FCAP, false gives a reverse box stored in REV. FN_FLIGHT_MODE and FN_CAM_SELECT are absent, so
// they get a reverse box, and DrawIndicator handles both by name.
bool IsSwitchFunction(int function)
{
    switch (function)
    {
    case FN_LOW_SPEED_MODE:
    case FN_COURSE_LOCK:
    case FN_ALT_HOLD:
    case FN_RTH:
    case FN_THROTTLE_HOLD:
    case FN_FPV_CAMERA_STABILISER:
    case FN_FPV_CAMERA_GIMBAL_CENTER:
    case FN_CAM_TAKE_PHOTO:
    case FN_LIGHTS:
    case FN_PARACHUTE:
    case FN_RESET_MODEL_POSITION:
    case FN_TIME_MACHINE:
    case FN_MOUSE_EMULATION_FROM_TX:
        return true;
    default:
        return false;
    }
}

int CheckMapName(const char* name, const CFunctionControlMapManager& maps, const CControllerManager* pControllers)
{
    if (!name || !*name)
        return MAPNAME_EMPTY;
    // The active map's own name has to be accepted before the search below, or an unrenamed map
    // would count as a duplicate of itself. With no active map this is an empty string, which
    // cannot match because an empty name was already turned away.
    const char* own = maps.GetActiveMap() ? maps.GetActiveMap()->MAP_NAME.c_str() : "";
    if (std::strcmp(name, own) == 0)
        return MAPNAME_VALID;
    // Two maps of one name would make choosing by name take the last; the built-in maps' names
    // are taken too.
    if (maps.FindMap(name) != FCMT_NULL)
        return MAPNAME_DUPLICATED;
    // Controller names count as taken too, because Confirm can give the map's controller the same
    // new name as the map.
    if (pControllers && pControllers->Find(name))
        return MAPNAME_DUPLICATED;
    return MAPNAME_VALID;
}

// One line of the editor with the widgets for one function. The page and the channel combo keep
// pointers into this object, so it is allocated once in BuildPage and must stay at its address
// while the page uses it.
struct CProcMenuFunctionControlMap_J2::TRow
{
    int function = 0;
    int group = 0;
    bool switchRow = false;
    CCI_CheckBox enable;
    CCI_StaticText name;
    CCI_ComboBox controller;
    CCI_ComboBox channel;
    // Separate for each row, since the channels depend on the controller chosen there; the
    // controller names are one list shared by the rows.
    CStringListDynamic channels;
    CCI_CheckBox rev;
    CRadioGroup positions;
    CCI_RadioButton pos[3];
    CCI_StaticText indicator;   // owner-drawn: the function's state
    CCI_StaticText band;        // main controls: the line under the mouse marks its stick
    // Run compares this with the controller combo to notice a new choice and rebuild the channel
    // list once instead of on each frame.
    std::string shownController;   // the controller whose channels the channel list holds
};

namespace
{
bool RowMatchesEntry(CProcMenuFunctionControlMap_J2::TRow& row, const TFunctionMapEntry& e);
}

// The header bar, the column titles and the spacing of one group. A click on the bar or on the
// collapse button flips collapsed, and LayOut then hides the group's lines and moves up what
// follows.
struct CProcMenuFunctionControlMap_J2::TGroup
{
    CCI_StaticText header;
    CCI_StaticText title;
    CCI_Button collapse;
    CCI_StaticText band;
    CCI_StaticText columns[7];
    CCI_StaticText gap;
    bool collapsed = false;
};

namespace
{
// Tells Run whether the widgets and the map entry agree. Its cases mirror ApplyRow: the main
// controls count as enabled, and a switch row with no button checked counts as equal because
// ApplyRow leaves FCAP alone then. Without that exception such a row would be applied again on
// each frame.
bool RowMatchesEntry(CProcMenuFunctionControlMap_J2::TRow& row, const TFunctionMapEntry& e)
{
    const bool en = row.group == 0 || row.enable.IsChecked();
    const int position = row.positions.GetCheckedIndex();
    return e.EN == en && e.CONTROLLER == row.controller.GetCurrentText() && e.CH == row.channel.GetCurrentText() &&
           (row.switchRow ? position < 0 || e.FCAP == position : e.REV == row.rev.IsChecked());
}
}  // namespace

CProcMenuFunctionControlMap_J2::CProcMenuFunctionControlMap_J2() = default;

CProcMenuFunctionControlMap_J2::~CProcMenuFunctionControlMap_J2()
{
    if (s_pEditor == this)
        s_pEditor = nullptr;
    DeletePage();
    // The items on this page live inside m_Rows and m_Groups or behind the pointers deleted below,
    // so the page is emptied while they all still exist.
    if (m_pLines)
        m_pLines->Clear();
    delete m_pLines;
    delete m_pTitle;
    delete m_pName;
    delete m_pBack;
    delete m_pOK;
    delete m_pCancel;
    delete m_pCalibration;
    delete m_pModeLabel;
    delete m_pTransmitter;
    for (int i = 0; i < 4; i++)
    {
        delete m_pMode[i];
        delete m_pStick[i];
    }
}

// This getter and the next two dereference the row directly, so the page must have been built and
// the function must be a valid index.
CCI_CheckBox* CProcMenuFunctionControlMap_J2::GetEnableBox(int function) const { return &m_Rows[function]->enable; }
CCI_ComboBox* CProcMenuFunctionControlMap_J2::GetControllerCombo(int function) const
{
    return &m_Rows[function]->controller;
}
CCI_ComboBox* CProcMenuFunctionControlMap_J2::GetChannelCombo(int function) const { return &m_Rows[function]->channel; }
CCI_RadioButton* CProcMenuFunctionControlMap_J2::GetModeButton(int mode) const { return m_pMode[mode]; }

// The size given here is a starting value: BuildPage ends in LayOutForWindow, which sets the
// menu's width and height again to suit the window.
void CProcMenuFunctionControlMap_J2::Init()
{
    InitMenu(1024, 768);
    m_BackProcess = PROC_CONTROLLERS_J2;
    BuildPage();
}

// Creates the widgets once, mostly with y 0, and leaves the vertical placing to LayOut. Inside
// m_pLines the backgrounds are added before the items that stand on them: the header bar before
// its title and button, the band before the column titles.
void CProcMenuFunctionControlMap_J2::BuildPage()
{
    m_pTitle = new CCI_StaticText;
    m_pTitle->Init(512, 20, Tr("IDS_CHCONFIG_TITLE_EDIT"), CCI_StaticText::TYPE_TITLE_CENTRE);
    AddItem(m_pTitle);
    m_pName = new CCI_EditString;
    m_pName->Init(420, 100, 240, Tr("IDS_CHCONFIG_MAP_NAME"));
    AddItem(m_pName);
    m_pBack = new CCI_Button;
    InitSpriteButton(*m_pBack, 10, 26, 64, "APP_LEFT_BACK", nullptr);
    AddItem(m_pBack);
    m_pCancel = new CCI_Button;
    InitSpriteButton(*m_pCancel, 876, 26, 64, "APP_CANCEL", "IDS_CANCEL");
    AddItem(m_pCancel);
    m_pOK = new CCI_Button;
    InitSpriteButton(*m_pOK, 950, 26, 64, "APP_OK", "IDS_OK");
    AddItem(m_pOK);

    m_pLines = new CControlPageEx;
    m_pLines->Init("Lines");
    AddItem(m_pLines);

    static const char* const kColumns[7] = {"Function", "Controller", "Control", "REV", "Lo", "Mid", "Hi"};
    // These match the x positions of the row widgets below: name 30, controller 170, channel 280,
    // reverse 390, and the three position buttons at 450 + 40 * p. Moving a column means changing
    // both places.
    static const int kColumnX[7] = {30, 170, 280, 390, 450, 490, 530};
    for (int g = 0; g < GROUPS; g++)
    {
        m_Groups[g].reset(new TGroup);
        TGroup& grp = *m_Groups[g];
        TColorRGBA8 colour;
        GetFunctionGroupColour(&colour, g);
        colour.a = 240;
        grp.header.Init(0, 0, "", CCI_StaticText::TYPE_RECT);
        grp.header.SetImageSize(988, 36);
        grp.header.SetTextColour(colour);
        m_pLines->AddItem(&grp.header);
        grp.title.Init(10, 0, Tr(kGroups[g].textKey), CCI_StaticText::TYPE_LEFT);
        grp.title.SetFont(F_12_Arial_B);
        m_pLines->AddItem(&grp.title);
        InitSpriteButton(grp.collapse, 946, 0, 32, "APP_UP_COLLAPSE", nullptr);
        m_pLines->AddItem(&grp.collapse);
        grp.band.Init(0, 0, "", CCI_StaticText::TYPE_RECT);
        grp.band.SetImageSize(988, 28);
        grp.band.SetTextColour(TColorRGBA8{20, 30, 45, 230});
        m_pLines->AddItem(&grp.band);
        for (int c = 0; c < 7; c++)
        {
            grp.columns[c].Init(kColumnX[c], 0, kColumns[c], CCI_StaticText::TYPE_LEFT);
            grp.columns[c].SetFont(F_10_Arial_W);
            m_pLines->AddItem(&grp.columns[c]);
        }
        grp.gap.Init(0, 0, "", CCI_StaticText::TYPE_RECT);
        grp.gap.SetImageSize(988, 20);
        grp.gap.SetTextColour(TColorRGBA8{20, 30, 45, 120});
        m_pLines->AddItem(&grp.gap);
        for (int k = 0; k < kGroups[g].count; k++)
        {
            const int f = kGroups[g].functions[k];
            m_Rows[f].reset(new TRow);
            TRow& row = *m_Rows[f];
            row.function = f;
            row.group = g;
            row.switchRow = IsSwitchFunction(f);
            if (g == 0)
            {
                // Behind the line's items: hovering it marks the stick on the transmitter.
                row.band.Init(0, 0, "", CCI_StaticText::TYPE_CALLBACK);
                // The band is 527 pixels wide and so stops 8 short of the transmitter picture at
                // 535; hovering the picture marks no line.
                row.band.SetImageSize(kTransmitterX - 8, 36);
                row.band.SetHoverColour(TColorRGBA8{255, 255, 255, 24}, false);
                // The callback's number is the line within the group, 0 to 3, whereas the
                // indicators further down are given the function itself.
                row.band.SetCallback(&CProcMenuFunctionControlMap_J2::DrawMainRowBand, k);
                m_pLines->AddItem(&row.band);
            }
            row.enable.Init(10, 0, "", CCI_CheckBox::LABEL_RIGHT, -1, -1);
            row.enable.CBControlItem::SetText("", Tr("IDS_CHCONFIG_ENABLE_AXIS"));
            m_pLines->AddItem(&row.enable);
            const TFunctionControlInfo& info = GetFunctionControlInfo(f);
            row.name.Init(30, 0, info.name ? info.name : Tr(info.textKey), CCI_StaticText::TYPE_LEFT);
            row.name.CBControlItem::SetText(row.name.GetLabelText(), info.longName);
            // A long name is drawn smaller rather than under the controller's box.
            const int nameWidth = CFontList::Get(F_10_Arial_W)->GetTextWidth(row.name.GetLabelText());
            // A name 201 pixels wide gets the scale 134 / 201, about 0.67, while one that fits
            // keeps its normal size.
            if (nameWidth > kNameRoom)
                row.name.SetScale((float)kNameRoom / (float)nameWidth);
            m_pLines->AddItem(&row.name);
            row.controller.Init(170, 0, 100, 18, &m_ControllerNames);
            m_pLines->AddItem(&row.controller);
            row.channel.Init(280, 0, 80, 18, &row.channels);
            row.channel.SetEntryCallback(&CProcMenuFunctionControlMap_J2::DrawChannelEntry);
            m_pLines->AddItem(&row.channel);
            // A row gets a reverse box or three position buttons, not both. The unused kind is not
            // added to the page, though LayOut and EnableRow go over both kinds without asking.
            if (!row.switchRow)
            {
                row.rev.Init(390, 0, "", CCI_CheckBox::LABEL_RIGHT, -1, -1);
                row.rev.CBControlItem::SetText("", Tr("IDS_CHCONFIG_REVERSE_AXIS"));
                m_pLines->AddItem(&row.rev);
            }
            else
            {
                row.positions.Init();
                for (int p = 0; p < 3; p++)
                {
                    row.pos[p].Init(450 + 40 * p, 0, &row.positions, "", CCI_RadioButton::LABEL_RIGHT);
                    // The button's index is stored in FCAP as it stands and read back the same
                    // way, so the order of the buttons, Lo, Mid, Hi, has to follow the FCAP
                    // values.
                    row.pos[p].SetValue(p);
                    m_pLines->AddItem(&row.pos[p]);
                }
            }
            if (g > 0)
            {
                row.indicator.Init(600, 0, "", CCI_StaticText::TYPE_CALLBACK);
                row.indicator.SetImageSize(120, 18);
                row.indicator.SetCallback(&CProcMenuFunctionControlMap_J2::DrawIndicator, f);
                m_pLines->AddItem(&row.indicator);
            }
        }
    }
    // The main controls' group: the transmitter mode, the sticks it puts each function on,
    // the calibration of the map's transmitter and the previews.
    m_pModeLabel = new CCI_StaticText;
    m_pModeLabel->Init(430, 0, Tr("IDS_TX_MODE"), CCI_StaticText::TYPE_LEFT);
    m_pLines->AddItem(m_pModeLabel);
    m_ModeGroup.Init();
    for (int m = 0; m < 4; m++)
    {
        m_pMode[m] = new CCI_RadioButton;
        // Builds the text "1" to "4" from the zero-based index. The help key counts from one as
        // well, so m = 1 gives the label "2" and the key IDS_TX_MODE_2_L.
        const char label[2] = {(char)('1' + m), 0};
        m_pMode[m]->Init(520 + 36 * m, 0, &m_ModeGroup, label, CCI_RadioButton::LABEL_RIGHT);
        m_pMode[m]->SetValue(m);
        const std::string help = "IDS_TX_MODE_" + std::to_string(m + 1) + "_L";
        m_pMode[m]->CBControlItem::SetText(label, Tr(help.c_str()));
        m_pLines->AddItem(m_pMode[m]);
        m_pStick[m] = new CCI_StaticText;
        m_pStick[m]->Init(440, 0, "", CCI_StaticText::TYPE_LEFT);
        m_pStick[m]->SetFont(F_10_Arial_W);
        m_pLines->AddItem(m_pStick[m]);
    }
    m_pTransmitter = new CCI_StaticText;
    m_pTransmitter->Init(kTransmitterX, 0, "", CCI_StaticText::TYPE_CALLBACK);
    // 144 pixels high, the height of the four main control lines at 36 each.
    m_pTransmitter->SetImageSize(kTransmitterW, 4 * 36);
    m_pTransmitter->SetCallback(&CProcMenuFunctionControlMap_J2::DrawTransmitter, 0);
    m_pLines->AddItem(m_pTransmitter);
    m_pCalibration = new CCI_Button;
    m_pCalibration->Init(820, 0, 110, 32, nullptr);
    m_pCalibration->SetTextMode(Tr("IDS_CALIBRATION"));
    m_pLines->AddItem(m_pCalibration);
    // The preview has to exist before the layout runs, because LayOut hands it its area.
    m_pPreview.reset(new CMapPreview);
    LayOutForWindow();
}

// Chooses between two fixed menu sizes and derives the horizontal places from the width. At 1024
// the line width is 988, which puts the collapse button at 946 and the calibration button at 820;
// at 800 the line width is 764 and both move left with it. LayOut comes after m_LineWidth is set
// because the preview's width depends on it: 988 - 650 - 8 = 330, or 106 in the compact size.
void CProcMenuFunctionControlMap_J2::LayOutForWindow()
{
    const bool compact = IsCompactWindow();
    m_MenuWidth = compact ? 800 : 1024;
    m_MenuHeight = compact ? 600 : 768;
    m_LineWidth = m_MenuWidth - 36;
    const int top = compact ? 96 : 140;
    m_pTitle->SetPosition(m_MenuWidth / 2, compact ? 8 : 20);
    m_pTitle->SetScale(compact ? 0.75f : 1.0f);
    m_pName->SetPosition(m_MenuWidth / 2 - 92, compact ? 66 : 100);
    m_pBack->SetPosition(10, compact ? 10 : 26);
    m_pCancel->SetPosition(m_MenuWidth - 148, compact ? 10 : 26);
    m_pOK->SetPosition(m_MenuWidth - 74, compact ? 10 : 26);
    // The list fills the menu from below the top bar to 10 pixels above the bottom edge: 768 - 140
    // - 10 = 618 high, or 494 in the compact size.
    m_pLines->SetRect(TGRRect{10, top, m_LineWidth + 16, m_MenuHeight - top - 10});
    for (int g = 0; g < GROUPS; g++)
    {
        TGroup& grp = *m_Groups[g];
        grp.header.SetImageSize(m_LineWidth, 36);
        grp.band.SetImageSize(m_LineWidth, 28);
        grp.gap.SetImageSize(m_LineWidth, 20);
        grp.collapse.SetX(m_LineWidth - 42);
    }
    m_pCalibration->SetX(m_LineWidth - 168);
    GetPage()->SetRect(TGRRect{0, 0, m_MenuWidth, m_MenuHeight});
    LayOut();
    GetPage()->UpdateContentExtent();
}

void CProcMenuFunctionControlMap_J2::Reshape()
{
    LayOutForWindow();
    CProcMenuEx::Reshape();
}

// Walks down the groups with a running y and places each item, hidden or not. An open group takes
// 36 for its header, 28 for the band, 20 for the gap and then its lines; a closed one takes the 36
// alone. With the first group open, the second header stands at 36 + 28 + 20 + 4 * 36 = 228. It
// must run again whenever a group is opened or closed.
void CProcMenuFunctionControlMap_J2::LayOut()
{
    int y = 0;
    for (int g = 0; g < GROUPS; g++)
    {
        TGroup& grp = *m_Groups[g];
        grp.header.SetY(y);
        grp.title.SetY(y + 10);
        grp.collapse.SetY(y + 2);
        if (g == 0)
            m_pCalibration->SetY(y + 2);
        y += 36;
        const bool open = !grp.collapsed;
        grp.band.SetY(y);
        grp.band.SetHidden(!open);
        for (int c = 0; c < 7; c++)
        {
            grp.columns[c].SetY(y + 7);
            // The main controls have no switch positions: their band carries the mode.
            grp.columns[c].SetHidden(!open || (g == 0 && c >= 4));
        }
        if (g == 0)
        {
            m_pModeLabel->SetY(y + 6);
            m_pModeLabel->SetHidden(!open);
            for (int m = 0; m < 4; m++)
            {
                m_pMode[m]->SetY(y + 6);
                m_pMode[m]->SetHidden(!open);
            }
        }
        if (open)
            y += 28;
        grp.gap.SetY(y);
        grp.gap.SetHidden(!open);
        if (open)
            y += 20;
        // The last two groups use lines of 24 pixels where the others use 36.
        const int step = g >= 4 ? 24 : 36;
        for (int k = 0; k < kGroups[g].count; k++)
        {
            TRow& row = *m_Rows[kGroups[g].functions[k]];
            CBControlItem* items[] = {&row.band,   &row.enable, &row.name,   &row.controller, &row.channel,
                                      &row.rev,    &row.pos[0], &row.pos[1], &row.pos[2],     &row.indicator};
            for (CBControlItem* item : items)
            {
                // The hover band fills the line from its top; the other widgets sit 4 pixels
                // lower.
                item->SetY(item == &row.band ? y : y + 4);
                item->SetHidden(!open);
            }
            if (g == 0)
            {
                m_pStick[k]->SetY(y + 6);
                m_pStick[k]->SetHidden(!open);
            }
            if (open)
                y += step;
        }
        if (g == 0)
        {
            // The first line's y is worked out again from the header, since y has already moved
            // past the group here. The transmitter picture starts level with that line.
            const int rows = m_Groups[0]->header.GetY() + 36 + 28 + 20;
            m_pTransmitter->SetY(rows);
            m_pTransmitter->SetHidden(!open);
            // The preview begins right under the header, beside the band and the gap, so its
            // height is 28 + 20 + 144 = 192, written here as 4 * 36 + 48. A closed group gives it
            // a height of 0.
            m_pPreview->SetArea(kPreviewX, m_Groups[0]->header.GetY() + 36, m_LineWidth - kPreviewX - 8,
                                open ? 4 * 36 + 48 : 0);
        }
    }
    // The scrollable extent depends on the places and hidden states set above, so it is renewed
    // last.
    m_pLines->UpdateContentExtent();
}

// Brings the widgets in line with the active map and then records that state as the unchanged one.
// Fill has to come before StoreValue, or the loaded values themselves would count as edits. The
// window may have changed size since the last visit, so the layout is renewed first.
void CProcMenuFunctionControlMap_J2::OnEnterProcess(int previous)
{
    LogMsg(__LINE__, kSrc, LOGF_INFO, "PROC", "OnEnterProcess CProcMenuFunctionControlMap_J2");
    LayOutForWindow();
    CProcMenuEx::OnEnterProcess(previous);
    m_MarkedStick = -1;
    SetJoysticksForSetUpScreen(RECONNECT_QUIET);
    m_bLeaveOwnWay = false;
    m_BackProcess = PROC_CONTROLLERS_J2;
    CFunctionControlMapManager* maps = g_pFunctionControlMapManager;
    // Kept from before any edit, so that Confirm can tell a map that became a multi-controller map
    // here from one that was so already.
    m_bEnteredMulti = maps && maps->ActiveUsesMultipleControllers();
    Fill();
    GetPage()->StoreValue();
    // Remembering the loaded name keeps Run from checking it until the text is changed.
    m_CheckedName = m_pName->GetValue();
    m_bNameValid = true;
    m_pPreview->Load();
}

// Loads the active map into the widgets. The controller names must be complete before the rows are
// refreshed, because each row selects its controller from that list. With no editable map the
// lines are hidden and the name field shows the active map's name, disabled.
void CProcMenuFunctionControlMap_J2::Fill()
{
    CFunctionControlMapManager* maps = g_pFunctionControlMapManager;
    CFunctionControlMap* map = maps ? maps->GetActiveMap() : nullptr;
    // The built-in maps have nothing to edit.
    m_pLines->SetHidden(map == nullptr);
    m_pName->SetEditText(map ? map->MAP_NAME.c_str() : (maps ? maps->GetActiveMapName() : ""));
    m_pName->SetEnabled(map != nullptr);
    m_pName->SetHint(HINT_ERROR, nullptr);
    m_ControllerNames.Clear();
    if (g_pControllerManager)
        for (const std::string& n : g_pControllerManager->GetNameList())
            m_ControllerNames.Add(n.c_str());
    // TX_MODE counts from 1 and the buttons from 0, so mode 3 checks button 2. Without a map
    // button 1 is checked, which is mode 2.
    m_ModeGroup.CheckIndex(map ? map->TX_MODE - 1 : 1);
    // The result is dropped on purpose: the poll uses up the change just made by code, so Run does
    // not take it for a click.
    m_ModeGroup.PollChanged();
    for (int f = 0; f < FN_COUNT; f++)
        RefreshRow(*m_Rows[f]);
    UpdateStickLabels();
}

// Refills the row's channel list from the controller now shown in its combo. If there is no such
// controller the list holds one empty entry, which leaves the channel text empty and makes
// EnableRow flag an enabled row. The caller selects a channel afterwards.
void CProcMenuFunctionControlMap_J2::LoadChannelList(TRow& row)
{
    row.channels.Clear();
    CController* c = g_pControllerManager ? g_pControllerManager->Find(row.controller.GetCurrentText()) : nullptr;
    if (c)
        for (const std::string& n : c->GetAxesList())
            row.channels.Add(n.c_str());
    else
        row.channels.Add("");
    row.channel.SetList(&row.channels);
}

// Copies one map entry into its row. The order is fixed: the controller is selected first, its
// channels are then loaded, and only then can the channel be selected by name.
void CProcMenuFunctionControlMap_J2::RefreshRow(TRow& row)
{
    CFunctionControlMap* map = g_pFunctionControlMapManager ? g_pFunctionControlMapManager->GetActiveMap() : nullptr;
    if (!map)
        return;
    const TFunctionMapEntry& e = map->m_Entries[row.function];
    row.enable.SetChecked(row.group == 0 || e.EN);
    row.controller.SetList(&m_ControllerNames);
    row.controller.SelectText(e.CONTROLLER.c_str(), "");
    row.shownController = row.controller.GetCurrentText();
    LoadChannelList(row);
    row.channel.SelectText(e.CH.c_str(), "");
    if (!row.switchRow)
        row.rev.SetChecked(e.REV);
    else if (e.FCAP >= FCAP_LO && e.FCAP <= FCAP_HI)
        row.positions.CheckIndex(e.FCAP);
    else
        row.positions.UncheckAll();
    // These polls use up the changes made by loading, so they are not reported later as the
    // user's.
    row.enable.PollChanged();
    row.controller.PollChanged();
    row.channel.PollChanged();
    row.rev.PollChanged();
    row.positions.PollChanged();
    EnableRow(row);
}

// Greys out the widgets of a row that is switched off. The main controls' enable box is itself
// disabled, because those four functions stay on. An enabled row with no channel gets an error
// hint.
void CProcMenuFunctionControlMap_J2::EnableRow(TRow& row)
{
    const bool on = row.enable.IsChecked();
    row.enable.SetEnabled(row.group != 0);
    row.name.SetEnabled(on);
    row.controller.SetEnabled(on);
    row.channel.SetEnabled(on);
    row.rev.SetEnabled(on);
    for (CCI_RadioButton& p : row.pos)
        p.SetEnabled(on);
    const bool missing = on && row.channel.GetCurrentText()[0] == 0;
    // The hint is set only when its state has to change, as this runs after each applied edit.
    if (missing != row.channel.HasHint(HINT_ERROR))
        row.channel.SetHint(HINT_ERROR, missing ? Tr("IDS_CHCONFIG_NO_CHANNEL") : nullptr);
}

// Writes the row into the live map in memory, so an edit takes effect at once in the indicators
// and previews. Nothing reaches the disk here: Confirm saves the maps, and DiscardUnconfirmed
// loads the stored map back.
void CProcMenuFunctionControlMap_J2::ApplyRow(TRow& row)
{
    CFunctionControlMap* map = g_pFunctionControlMapManager ? g_pFunctionControlMapManager->GetActiveMap() : nullptr;
    if (!map)
        return;
    TFunctionMapEntry& e = map->m_Entries[row.function];
    e.EN = row.group == 0 || row.enable.IsChecked();
    e.CONTROLLER = row.controller.GetCurrentText();
    // The controller is resolved before the channel, because channel names belong to a
    // controller's own list.
    e.ResolveController();
    e.CH = row.channel.GetCurrentText();
    e.ResolveChannel();
    if (!row.switchRow)
        e.REV = row.rev.IsChecked();
    else if (row.positions.GetCheckedIndex() >= 0)
        e.FCAP = row.positions.GetCheckedIndex();
    EnableRow(row);
}

// Puts beside each main control line the name of the stick side it falls on in the checked mode.
// The four results are in line order: roll, pitch, throttle, yaw. A null name is shown as empty
// text.
void CProcMenuFunctionControlMap_J2::UpdateStickLabels()
{
    const int mode = m_ModeGroup.GetCheckedIndex() + 1;
    SetChannelNameStyle(3);
    const char* sides[4] = {"", "", "", ""};
    GetStickModeSideNames(mode, &sides[0], &sides[1], &sides[2], &sides[3]);
    for (int i = 0; i < 4; i++)
        m_pStick[i]->SetText(sides[i] ? sides[i] : "");
}

// Stores the verdict that Run uses to enable OK. An empty name blocks OK without a hint, while a
// duplicate also shows one.
void CProcMenuFunctionControlMap_J2::CheckName()
{
    const int check = g_pFunctionControlMapManager
                          ? CheckMapName(m_pName->GetValue(), *g_pFunctionControlMapManager, g_pControllerManager)
                          : MAPNAME_EMPTY;
    m_bNameValid = check == MAPNAME_VALID;
    m_pName->SetHint(HINT_ERROR, check == MAPNAME_DUPLICATED ? "Duplicated" : nullptr);
}

bool CProcMenuFunctionControlMap_J2::IsChanged() { return GetPage()->IsModified(); }

// Commits the edits in a fixed order: rows into the map, then the renaming, then the split into a
// multi-controller map, then saving. Run calls it only with a valid name, and stores the page
// state afterwards so that it counts as unchanged.
void CProcMenuFunctionControlMap_J2::Confirm()
{
    CFunctionControlMapManager* maps = g_pFunctionControlMapManager;
    CFunctionControlMap* map = maps ? maps->GetActiveMap() : nullptr;
    if (map)
    {
        map->TX_MODE = m_ModeGroup.GetCheckedIndex() + 1;
        for (int f = 0; f < FN_COUNT; f++)
            ApplyRow(*m_Rows[f]);
        // The names are copied because renaming changes the map while the old name is still
        // needed; the controller's name is copied below for the same reason.
        const std::string oldName = map->MAP_NAME, newName = m_pName->GetValue();
        if (newName != oldName)
        {
            // A map over several controllers has no single one to carry its name, so no controller
            // is renamed with it.
            CController* own = maps->UsesMultipleControllers(maps->GetActiveIndex())
                                   ? nullptr
                                   : FindMapController(map, g_pControllerManager);
            maps->RenameMap(oldName.c_str(), newName.c_str());
            if (own && g_pControllerManager)
            {
                // The map's controller takes the new name, and every map that names it follows.
                const std::string controller = own->CONTROLLER_NAME;
                g_pControllerManager->RenameController(controller.c_str(), newName.c_str());
                maps->RenameControllerInMaps(controller.c_str(), newName.c_str());
            }
        }
        if (maps->ActiveUsesMultipleControllers() && !m_bEnteredMulti)
        {
            // The edited map becomes a new map over several controllers; the one edited keeps
            // what its file holds.
            const int multi = maps->AddMultiCopyOfActive();
            map->Reload();
            maps->SetActive(multi);
        }
        // A map cut from several controllers to one keeps the controller its rows name: no
        // controller and no map are added for it.
        maps->SaveAll();
    }
    if (g_pControllerManager)
        g_pControllerManager->SaveAll();
}

// The shared way out for Back, Cancel, OK and Esc. The flag tells OnLeaveProcess that the edits
// have been dealt with already, so it must be set before the process changes.
void CProcMenuFunctionControlMap_J2::Leave(bool discard)
{
    if (discard)
        DiscardUnconfirmed();
    m_bLeaveOwnWay = true;
    GoToProcess(m_BackProcess);
}

int CProcMenuFunctionControlMap_J2::DeliverKeyEvent(const TKeyEvent& ev)
{
    // An open drop-down takes Esc first; otherwise Esc is Cancel.
    const int result = GetPage() ? GetPage()->HandleKeyEvent(ev) : 0;
    if (result != 0)
        return result;
    if (ev.key == KEY_ESCAPE && ev.IsGoingDown())
    {
        Leave(true);
        return UC_UNDEFINED;
    }
    return 0;
}

// Reloads the active map from its stored state and matches its controller names to controllers
// again. Storing the page state afterwards makes IsChanged false, so OnLeaveProcess does not
// discard a second time.
void CProcMenuFunctionControlMap_J2::DiscardUnconfirmed()
{
    CFunctionControlMapManager* maps = g_pFunctionControlMapManager;
    if (CFunctionControlMap* map = maps ? maps->GetActiveMap() : nullptr)
    {
        map->Reload();
        map->ResolveControllers();
    }
    if (GetPage())
        GetPage()->StoreValue();
}

// One frame of the editor: check the name, handle the groups, carry row edits into the live map,
// then handle the buttons and feed the previews. Edits are found by comparing widgets with map
// entries, so the map is up to date before the buttons are looked at.
void CProcMenuFunctionControlMap_J2::Run()
{
    CFunctionControlMapManager* maps = g_pFunctionControlMapManager;
    CFunctionControlMap* map = maps ? maps->GetActiveMap() : nullptr;
    if (m_CheckedName != m_pName->GetValue())
    {
        m_CheckedName = m_pName->GetValue();
        CheckName();
    }
    if (map)
    {
        for (int g = 0; g < GROUPS; g++)
        {
            TGroup& grp = *m_Groups[g];
            // A click on the button skips the header's poll, so one click cannot flip the group
            // twice in a frame.
            if (grp.collapse.PollClick(nullptr) || grp.header.PollClick(nullptr, nullptr))
            {
                grp.collapsed = !grp.collapsed;
                LayOut();
            }
        }
        // Whatever the row shows and its entry does not hold is applied, however it changed.
        for (int f = 0; f < FN_COUNT; f++)
        {
            TRow& row = *m_Rows[f];
            if (row.shownController != row.controller.GetCurrentText())
            {
                row.shownController = row.controller.GetCurrentText();
                LoadChannelList(row);
                // The entry still holds the old channel name here, so a channel of the same name
                // on the new controller stays selected. The comparison below then sees the new
                // controller and applies the row.
                row.channel.SelectText(map->m_Entries[f].CH.c_str(), "");
            }
            if (!RowMatchesEntry(row, map->m_Entries[f]))
                ApplyRow(row);
        }
        if (m_ModeGroup.PollChanged())
        {
            map->TX_MODE = m_ModeGroup.GetCheckedIndex() + 1;
            UpdateStickLabels();
        }
        const bool multi = maps->ActiveUsesMultipleControllers();
        // Unconfirmed edits are confirmed or dropped before the wizard is opened from here.
        m_pCalibration->SetHidden(multi || multi != m_bEnteredMulti || IsChanged());
        // The poll comes after the hidden test, so a hidden button cannot start the wizard. If no
        // controller is found, or the process is of another type, the click does nothing.
        if (!m_pCalibration->IsHidden() && m_pCalibration->PollClick(nullptr) && g_pProcessesAdmin)
        {
            CController* c = FindMapController(map, g_pControllerManager);
            auto* wizard = dynamic_cast<CProcMenuControllerCalibration_J2*>(
                g_pProcessesAdmin->GetProcess(PROC_CONTROLLER_CALIBRATION_J2));
            if (c && wizard)
            {
                wizard->SetController(c);
                // The edits so far stay live; the wizard comes back here.
                m_bLeaveOwnWay = true;
                GoToProcess(PROC_CONTROLLER_CALIBRATION_J2);
            }
        }
    }
    // Back is shown while nothing has changed, OK and Cancel once something has, so the two sets
    // exclude each other. OK also needs a valid name.
    const bool changed = IsChanged();
    m_pBack->SetHidden(changed);
    m_pOK->SetHidden(!changed);
    m_pCancel->SetHidden(!changed);
    m_pOK->SetEnabled(m_bNameValid);
    if (!changed && m_pBack->PollClick(nullptr))
        Leave(false);
    else if (changed && m_pCancel->PollClick(nullptr))
        Leave(true);
    else if (changed && m_bNameValid && m_pOK->PollClick(nullptr))
    {
        Confirm();
        GetPage()->StoreValue();
        Leave(false);
    }
    // The values come from the live map, so the previews follow both the sticks and edits not yet
    // confirmed.
    if (maps)
        m_pPreview->Update(maps->GetActiveMapEntryValue(FN_ROLL), maps->GetActiveMapEntryValue(FN_PITCH),
                           maps->GetActiveMapEntryValue(FN_THROTTLE), maps->GetActiveMapEntryValue(FN_YAW));
    CProcMenuEx::Run();
}

void CProcMenuFunctionControlMap_J2::GetPreviewAngles(float* pAileron, float* pElevator, float* pRudder) const
{
    m_pPreview->GetAngles(pAileron, pElevator, pRudder);
}

// Draws on top of an entry in the open channel list. The callback is given only the combo, so the
// row is found by comparing addresses. Entry 0 gets no bar, nor does a controller that is not
// connected.
void CProcMenuFunctionControlMap_J2::DrawChannelEntry(CCI_ComboBox* pCombo, int entry, int x, int y)
{
    CProcMenuFunctionControlMap_J2* self = s_pEditor;
    if (!self || entry <= 0)
        return;
    for (int f = 0; f < FN_COUNT; f++)
    {
        TRow& row = *self->m_Rows[f];
        if (&row.channel != pCombo)
            continue;
        CController* c = g_pControllerManager ? g_pControllerManager->Find(row.controller.GetCurrentText()) : nullptr;
        if (!c || !c->IsJoystickConnected())
            return;
        const int channel = c->FindChannel(row.channels.GetString(entry));
        if (channel < 0)
            return;
        // A live bar of the channel's value under its name.
        int w = 0, h = 0;
        pCombo->GetSize(&w, &h);
        // The bar starts 29 pixels in and leaves 4 free at the right: a combo 80 wide gives 47,
        // and a very narrow one still gets 10.
        const int length = std::max(10, w - 33);
        g_GRColor = TColorRGBA8{200, 200, 255, 255};
        GR_FillRect(x + 29, y + 12, length, 4);
        g_GRColor = TColorRGBA8{100, 100, 255, 255};
        // Maps -1..1 to 0..length: a value of 0 on a bar of 47 fills 23 pixels, and a value of 1
        // fills all 47.
        GR_FillRect(x + 29, y + 12, (int)((float)length * (c->GetValue(channel) + 1.0f) / 2.0f), 4);
        return;
    }
}

namespace
{
// A small round gauge whose needle stands at `angleDeg` (0 to the right, counter-clockwise up).
void DrawNeedleGauge(int cx, int cy, int r, float angleDeg)
{
    g_GRColor = TColorRGBA8{52, 60, 76, 255};
    g_GRShadowColor = TColorRGBA8{30, 36, 48, 255};
    GR_Begin2DUntextured();
    GR_FillCircleGradient(cx, cy, r);
    g_GRColor = TColorRGBA8{120, 130, 150, 255};
    GR_DrawCircle(cx, cy, r);
    const float a = angleDeg * kDegToRad;
    g_GRColor = TColorRGBA8{255, 210, 90, 255};
    // The sine is subtracted because y grows downwards on the screen. With r = 13 the needle is 11
    // pixels long, which keeps its tip inside the circle; at 180 degrees it points straight left.
    GR_DrawLine(cx, cy, cx + (int)std::lround(std::cos(a) * (r - 2)), cy - (int)std::lround(std::sin(a) * (r - 2)));
    GR_FillRect(cx - 1, cy - 1, 3, 3);
}

// A line of `width` pixels from (x0, y0) to (x1, y1).
void DrawThickLine(float x0, float y0, float x1, float y1, float width)
{
    const float len = std::hypot(x1 - x0, y1 - y0);
    // Two equal points give no direction, and the division below would be by zero.
    if (len <= 0.0f)
        return;
    // The line's normal, scaled to half the width. From (0, 0) to (10, 0) with width 3 it is 1.5
    // pixels straight down, so the corners lie at y 1.5 and -1.5.
    const float nx = -(y1 - y0) / len * width / 2.0f, ny = (x1 - x0) / len * width / 2.0f;
    const float xs[4] = {x0 + nx, x1 + nx, x1 - nx, x0 - nx};
    const float ys[4] = {y0 + ny, y1 + ny, y1 - ny, y0 - ny};
    GR_FillQuad2D(xs, ys);
}
}  // namespace

// Draws a function's present state in the shape that suits it: three lamps for the flight mode,
// one lamp for a switch, a gauge, scale or lever for the camera and flaps, and a plain bar for the
// rest. A function that is switched off shows unlit lamps or the centre value.
void CProcMenuFunctionControlMap_J2::DrawIndicator(CCI_StaticText*, const TGRRect& r, int32_t function, bool)
{
    CFunctionControlMapManager* maps = g_pFunctionControlMapManager;
    CFunctionControlMap* map = maps ? maps->GetActiveMap() : nullptr;
    if (!map || function < 0 || function >= FN_COUNT)
        return;
    TFunctionMapEntry& e = map->m_Entries[function];
    auto lamp = [&](int x, bool lit) {
        g_GRColor = lit ? TColorRGBA8{120, 255, 120, 255} : TColorRGBA8{60, 70, 60, 255};
        GR_FillRect(x, r.y + 4, 10, 10);
    };
    if (function == FN_FLIGHT_MODE)
    {
        // With no live input the position is -1, which equals no lamp's index, so all three stay
        // dark.
        const int position = e.EN && e.IsLive() ? e.GetSwitchPosition() : -1;
        for (int p = 0; p < 3; p++)
            lamp(r.x + 14 * p, position == p);
        return;
    }
    if (IsSwitchFunction(function) || function == FN_CAM_SELECT)
    {
        // The two tests joined by || form the condition, so camera select and take photo light
        // while the switch is high, and the other switches light while it is active, which is a
        // separate test on the entry.
        const bool on = function == FN_CAM_SELECT || function == FN_CAM_TAKE_PHOTO ? e.EN && e.IsSwitchHigh()
                                                                                    : e.EN && e.IsSwitchActive();
        lamp(r.x, on);
        return;
    }
    const float v = e.EN ? std::clamp(maps->GetActiveMapEntryValue(function), -1.0f, 1.0f) : 0.0f;
    const int cy = r.y + r.h / 2;
    switch (function)
    {
    // The camera's gauges: each needle rests where the camera looks at the centre of its range
    // (pan back to the pilot, tilt down, roll level) and swings 30 degrees each way.
    case FN_CAM_PAN:
        // Full deflection to 1 gives 150 degrees, pointing up and left; -1 gives 210, down and
        // left.
        DrawNeedleGauge(r.x + 14, cy, 13, 180.0f - v * 30.0f);
        return;
    case FN_CAM_TILT:
        DrawNeedleGauge(r.x + 14, cy, 13, -90.0f - v * 30.0f);
        return;
    case FN_CAM_ROLL:
        DrawNeedleGauge(r.x + 14, cy, 13, -v * 30.0f);
        return;
    case FN_CAM_HFOV:
    {
        // The zoom: a marker on a scale, wide at the left.
        g_GRColor = TColorRGBA8{120, 130, 150, 255};
        GR_FillRect(r.x + 10, cy, 48, 1);
        for (int t = 0; t <= 4; t++)
            GR_FillRect(r.x + 10 + t * 12, cy - 3, 1, 4);
        g_GRColor = TColorRGBA8{255, 210, 90, 255};
        const int mx = r.x + 34 + (int)std::lround(v * 28.875f);
        GR_FillRect(mx - 2, cy - 6, 5, 12);
        return;
    }
    case FN_FLAPS:
    {
        // The flaps lever: up at 20 degrees over the level, down at 23 under it.
        const float a = ((v + 1.0f) / 2.0f * 43.0f - 20.0f) * kDegToRad;
        const float px = (float)r.x + 6.0f, py = (float)cy;
        g_GRColor = TColorRGBA8{120, 130, 150, 255};
        // Two short marks, from 30 to 36 pixels out, show the ends of the lever's travel.
        for (float end : {-20.0f, 23.0f})
        {
            const float b = end * kDegToRad;
            GR_DrawLine(r.x + 6 + (int)std::lround(std::cos(b) * 30.0f), cy + (int)std::lround(std::sin(b) * 30.0f),
                        r.x + 6 + (int)std::lround(std::cos(b) * 36.0f), cy + (int)std::lround(std::sin(b) * 36.0f));
        }
        g_GRColor = TColorRGBA8{255, 210, 90, 255};
        DrawThickLine(px, py, px + std::cos(a) * 32.0f, py + std::sin(a) * 32.0f, 3.0f);
        GR_FillRect(r.x + 4, cy - 2, 5, 5);
        return;
    }
    default:
        break;
    }
    // The others: a bar of the function's value.
    g_GRColor = TColorRGBA8{60, 70, 90, 255};
    GR_FillRect(r.x, r.y + 6, r.w, 6);
    g_GRColor = TColorRGBA8{120, 170, 255, 255};
    // The bar grows from the middle. At a width of 120, a value of -0.5 starts at 30 and is 30
    // wide, and 0.5 starts at 60 with the same width.
    GR_FillRect(r.x + r.w / 2 + (int)std::min(0.0f, v * (float)r.w / 2.0f), r.y + 6, (int)std::fabs(v * (float)r.w / 2.0f), 6);
}

// Besides lighting the line, this passes its stick to the picture. Render clears m_MarkedStick
// before the page is drawn, this sets it while the mouse is over a line, and DrawTransmitter reads
// it.
void CProcMenuFunctionControlMap_J2::DrawMainRowBand(CCI_StaticText*, const TGRRect& r, int32_t line, bool hovered)
{
    CProcMenuFunctionControlMap_J2* self = s_pEditor;
    if (!self || !hovered)
        return;
    g_GRColor = TColorRGBA8{255, 255, 255, 24};
    GR_FillRect(r.x, r.y, r.w, r.h);
    // The four lines hold roll, pitch, throttle and yaw: the stick's order of the mode table.
    self->m_MarkedStick = GetStickModeSide(self->m_ModeGroup.GetCheckedIndex() + 1, line);
}

// Draws the transmitter with its sticks where the map's present values put them. The mode comes
// from the checked button, so the picture changes as soon as another mode is chosen.
void CProcMenuFunctionControlMap_J2::DrawTransmitter(CCI_StaticText*, const TGRRect& r, int32_t, bool)
{
    CProcMenuFunctionControlMap_J2* self = s_pEditor;
    CFunctionControlMapManager* maps = g_pFunctionControlMapManager;
    if (!self || !maps)
        return;
    const int mode = self->m_ModeGroup.GetCheckedIndex() + 1;
    // Each stick's position: its horizontal function (roll or yaw) and its vertical one (pitch
    // or throttle) in the checked mode.
    float h[2] = {0.0f, 0.0f}, v[2] = {0.0f, 0.0f};
    // This relies on roll, pitch, throttle and yaw having consecutive numbers. Each value goes to
    // the horizontal or vertical place of its stick, where index 0 is the left stick and 1 the
    // right.
    for (int f = FN_ROLL; f <= FN_YAW; f++)
    {
        const int side = GetStickModeSide(mode, f);
        if (side < 0)
            continue;
        const float value = std::clamp(maps->GetActiveMapEntryValue(f), -1.0f, 1.0f);
        (f == FN_ROLL || f == FN_YAW ? h : v)[side] = value;
    }
    const int bx = r.x, by = r.y + 10, bw = r.w, bh = 104;
    // Carrying handle and aerial.
    g_GRColor = TColorRGBA8{90, 98, 112, 255};
    GR_FillRect(bx + 30, by - 8, 40, 4);
    GR_FillRect(bx + 30, by - 8, 4, 8);
    GR_FillRect(bx + 66, by - 8, 4, 8);
    DrawThickLine((float)(bx + bw - 12), (float)by, (float)(bx + bw - 4), (float)(by - 10), 3.0f);
    // The case.
    g_GRColor = TColorRGBA8{58, 64, 76, 255};
    GR_FillRect(bx, by, bw, bh);
    g_GRColor = TColorRGBA8{120, 130, 150, 255};
    GR_DrawFrame(bx, by, bw, bh, 1);
    // Two switches at the top corners.
    g_GRColor = TColorRGBA8{170, 175, 185, 255};
    GR_FillRect(bx + 8, by + 4, 3, 8);
    GR_FillRect(bx + bw - 11, by + 4, 3, 8);
    // The gimbals, the marked one framed.
    const int g = 40;
    for (int side = 0; side < 2; side++)
    {
        // With a case 100 wide the left gimbal covers 6 to 46 and the right one 54 to 94, each 6
        // pixels from the edge.
        const int gx = bx + (side == 0 ? 6 : bw - 6 - g), gy = by + 16;
        if (self->m_MarkedStick == side)
        {
            g_GRColor = TColorRGBA8{255, 170, 40, 255};
            GR_DrawFrame(gx - 3, gy - 3, g + 6, g + 6, 2);
        }
        g_GRColor = TColorRGBA8{24, 27, 34, 255};
        GR_FillRect(gx, gy, g, g);
        g_GRColor = TColorRGBA8{80, 86, 100, 255};
        GR_FillRect(gx + g / 2, gy + 2, 1, g - 4);
        GR_FillRect(gx + 2, gy + g / 2, g - 4, 1);
        g_GRColor = self->m_MarkedStick == side ? TColorRGBA8{255, 170, 40, 255} : TColorRGBA8{255, 255, 100, 255};
        // The stick moves 15 pixels each way from the centre of a 40 pixel box. With its 8 pixel
        // knob it reaches from 1 to 39 and stays inside.
        const int sx = gx + g / 2 + (int)std::lround(h[side] * 15.0f);
        const int sy = gy + g / 2 - (int)std::lround(v[side] * 15.0f);
        GR_FillRect(sx - 4, sy - 4, 8, 8);
    }
    char text[32];
    std::snprintf(text, sizeof text, "%s %d", Tr("IDS_TX_MODE"), mode);
    g_GRColor = TColorRGBA8{200, 205, 215, 255};
    g_GRTextFlags = GR_TEXT_TOP | GR_TEXT_CENTER;
    GR_DrawText(F_10_Arial_W, bx + bw / 2, by + 68, text);
}

// The order matters: the editor pointer and the cleared mark must be in place before the page runs
// its callbacks. The preview is drawn after the page, and not at all when the lines are hidden for
// want of an editable map.
void CProcMenuFunctionControlMap_J2::Render()
{
    DrawBackground(255);
    s_pEditor = this;
    m_MarkedStick = -1;
    RenderPage();
    if (!m_pLines->IsHidden())
        m_pPreview->Render(*m_pLines);
    s_pEditor = nullptr;
    RenderFadeIn(FADE_QUICK);
}

// Runs for each way out. Row edits are already in the live map by then, so leaving without the
// flag has to reload it, or unconfirmed changes would remain in use. The flag is cleared for the
// next visit, and the preview loaded on entry is released.
void CProcMenuFunctionControlMap_J2::OnLeaveProcess()
{
    CProcMenuEx::OnLeaveProcess();
    // Leaving any other way than the screen's own buttons throws the edits away.
    if (!m_bLeaveOwnWay && IsChanged())
        DiscardUnconfirmed();
    m_bLeaveOwnWay = false;
    m_pPreview->Release();
}
