// P_MenuControllerCal.cpp - the calibration wizard and the advanced calibration screen.
#include "app/P_MenuControllerCal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/P_MenuFnMaps.h"
#include "app/P_ProcessesAdmin.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Str.h"
#include "core/Translator.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Font.h"
#include "input/J2_ChannelHistory.h"
#include "input/J2_Controller.h"
#include "input/J2_KeyEvent.h"
#include "input/J2_UserCommands.h"
#include "ui/U_Button.h"
#include "ui/U_ControlPage.h"
#include "ui/U_EditField.h"
#include "ui/U_Services.h"
#include "ui/U_Slider.h"

namespace
{
// Two screens change the channel calibrations of one shared controller. The wizard is a state
// machine: it watches the sticks sweep to their ends, takes their resting place as the centre,
// then shows the result for testing. The advanced screen lets the same numbers be typed in, with
// one panel per channel, and applies them at once. Both back up the calibration on entry, restore
// it when unconfirmed work is abandoned, and save on leaving. Their graphs are drawn by static
// callbacks that find the screen through a pointer set only while its page is rendered.
const char* const kSrcWizard = "src\\P_MenuControllerCalibration";
const char* const kSrcAdv = "src\\P_MenuControllerCalAdv";
enum { KEY_ESCAPE = 1 };

const char* Tr(const char* key) { return g_pTranslator ? g_pTranslator->GetText(key) : key; }
const int kColumnGraphH = 255;   // a wizard column's graph, pixels

// A straight-line map that holds at both ends. The output may run downwards, as it does for screen
// heights, where a larger value lies further up. v0 and v1 must differ because their difference is
// the divisor, so callers with a calibration test MAX == MIN first.
float MapClamped(float v, float v0, float v1, float out0, float out1)
{
    const float t = std::min(1.0f, std::max(0.0f, (v - v0) / (v1 - v0)));
    return out0 + t * (out1 - out0);
}

// The graph callbacks are static and get no object. Render sets these pointers just around
// RenderPage, so a callback that runs at another time finds null and draws nothing.
CProcMenuControllerCalibration_J2* s_pWizardDrawing = nullptr;
CProcMenuControllerCalAdv_J2* s_pAdvDrawing = nullptr;
}  // namespace

// ---------------------------------------------------------------- the rules

float TCalSweep::Margin(int top, int bottom, int rcvMin, int rcvMax)
{
    // The end with more visits left decides the tolerance, which shrinks as the sweep goes on. For
    // a received range of 0 to 65535, three left gives 13107 and two gives about 6554, while fewer
    // demands a value within about 655 of the end.
    const int left = std::max(top, bottom);
    const float fraction = left == 3 ? 0.2f : (left == 2 ? 0.1f : 0.01f);
    return fraction * (float)(rcvMax - rcvMin);
}

// Takes one raw reading and returns 1 when the top was just reached, -1 for the bottom and 0
// otherwise. Each end reached lowers its own counter, which stops at 0.
int TCalSweep::Check(int raw, int rcvMin, int rcvMax)
{
    // A reading counts as a movement only if it lies more than 10 from the last one counted, so
    // the jitter of a resting stick adds nothing. The first reading starts the range.
    if (pushes == 0 || std::abs(raw - lastPushed) > 10)
    {
        lowest = pushes == 0 ? raw : std::min(lowest, raw);
        highest = pushes == 0 ? raw : std::max(highest, raw);
        lastPushed = raw;
        ++pushes;
    }
    // More than three movements and a spread above 30 are needed before an end can count. Readings
    // of 500, 520 and 540 are still refused; 560 makes the fourth movement with a spread of 60.
    if (pushes <= 3 || highest - lowest <= 30)
        return 0;
    const float margin = Margin(top, bottom, rcvMin, rcvMax);
    // The ends must be reached in turn, so a stick held at one end counts once. With a range of 0
    // to 1000 and a margin of 200, a reading of 150 takes the bottom, and after that nothing
    // counts until 800 or more.
    if (atTop && (float)raw <= (float)rcvMin + margin)
    {
        bottom = std::max(0, bottom - 1);
        atTop = false;
        return -1;
    }
    if (!atTop && (float)raw >= (float)rcvMax - margin)
    {
        top = std::max(0, top - 1);
        atTop = true;
        return 1;
    }
    return 0;
}

// Takes the present reading as the centre, so the stick must be at rest and the ends already
// learnt. Both edges get the same value, which means no dead band.
void LearnCentre(TChannelCal& cal, int raw)
{
    // Where the resting stick lies in the learnt range, read without a centre.
    TChannelCal straight = cal;
    // The test is made on a copy, so that a centre left in the calibration cannot bend the
    // reading.
    straight.HAS_CENTER = false;
    straight.Validate();
    const float at = straight.Normalise(raw);
    cal.CLO = cal.CHI = (float)raw;
    cal.Validate();
    // Only a stick resting near the middle gets a centre. A throttle left at its low end reads
    // about -1, falls outside -0.3 to 0.3 and stays a plain range.
    cal.HAS_CENTER = at > -0.3f && at < 0.3f;
    cal.Validate();
}

// Turns the calibration into whole numbers for the edit fields, with fractions cut off: edges of
// 500 and 521 give a centre of 510. A dead band is reported only for a channel that has a centre
// and two different edges.
TAdvCalFields FillAdvCalFields(const TChannelCal& cal)
{
    TAdvCalFields f;
    f.max = (int)cal.MAX;
    f.min = (int)cal.MIN;
    f.centre = cal.HAS_CENTER;
    f.deadBand = cal.HAS_CENTER && cal.CLO != cal.CHI;
    f.upper = (int)cal.CHI;
    f.lower = (int)cal.CLO;
    f.center = (int)((cal.CHI + cal.CLO) / 2.0f);   // rounded towards zero
    return f;
}

// The two band edges and the single centre are never shown together, because they are two ways to
// edit the same pair CLO and CHI. A channel without a centre shows none of them, nor the dead-band
// box.
TAdvCalVisibility GetAdvCalVisibility(const TChannelCal& cal)
{
    if (!cal.HAS_CENTER)
        return TAdvCalVisibility{false, false, false};
    const bool band = cal.CLO != cal.CHI;
    return TAdvCalVisibility{band, !band, true};
}

// Writes the band to the calibration and corrects the fields in f too, so the caller has to show
// them again.
void ApplyAdvCalBand(TAdvCalFields& f, TChannelCal& cal)
{
    if (f.deadBand)
    {
        // Equal edges are how a calibration says it has no dead band, so the box would untick
        // itself. The upper edge is raised by one: 510 and 510 become 511 and 510.
        if (f.upper == f.lower)
            f.upper = f.lower + 1;
        cal.CHI = (float)f.upper;
        cal.CLO = (float)f.lower;
    }
    else
    {
        // Without a dead band both edges fall together on the centre.
        f.upper = f.lower = f.center;
        cal.CHI = cal.CLO = (float)f.center;
    }
    cal.Validate();
}

// ---------------------------------------------------------------- the wizard

struct CProcMenuControllerCalibration_J2::TColumn
{
    CCI_StaticText area;   // the whole column, behind: its calibrate button wakes under the pointer
    CCI_StaticText label;
    CCI_StaticText graph;
    CCI_Button button;
    TCalSweep sweep;
    // True when the controller has this channel. It stays true for columns hidden while another
    // channel is learnt alone.
    bool shown = false;
    struct TSpark
    {
        // x and y are fractions of the graph's size, vx and vy are pixels per second, and age is
        // in seconds.
        float x, y, vx, vy, age;
    };
    std::vector<TSpark> sparks;
};

CProcMenuControllerCalibration_J2::CProcMenuControllerCalibration_J2() = default;

CProcMenuControllerCalibration_J2::~CProcMenuControllerCalibration_J2()
{
    if (s_pWizardDrawing == this)
        s_pWizardDrawing = nullptr;
    // The page goes first because it refers to the items deleted below, and to the columns' items,
    // by pointer.
    DeletePage();
    delete m_pTitle;
    delete m_pName;
    for (CCI_StaticText* t : m_pInstruction)
        delete t;
    delete m_pRepeat;
    delete m_pAdvanced;
    delete m_pDone;
    delete m_pBack;
}

// Valid only after Init, which creates the columns; the channel is not checked against the range.
const TCalSweep& CProcMenuControllerCalibration_J2::GetSweep(int channel) const { return m_Columns[channel]->sweep; }

CCI_Button* CProcMenuControllerCalibration_J2::GetChannelButton(int channel) const
{
    return &m_Columns[channel]->button;
}

// May be called before Init, hence the test of the name item. The advanced screen is given the
// same controller, so that both edit one calibration.
void CProcMenuControllerCalibration_J2::SetController(CController* pController)
{
    m_pController = pController;
    if (m_pName)
        m_pName->SetText(pController ? pController->CONTROLLER_NAME.c_str() : "");
    if (g_pProcessesAdmin)
        if (auto* adv = dynamic_cast<CProcMenuControllerCalAdv_J2*>(g_pProcessesAdmin->GetProcess(PROC_CONTROLLER_CAL_ADV_J2)))
            adv->SetController(pController);
}

void CProcMenuControllerCalibration_J2::Init()
{
    InitMenu(1024, 768);
    m_BackProcess = PROC_CONTROLLERS_J2;
    m_pTitle = new CCI_StaticText;
    m_pTitle->Init(512, 50, Tr("IDS_CAL_CONTROLLER_CALIBRATION"), CCI_StaticText::TYPE_TITLE_CENTRE);
    AddItem(m_pTitle);
    m_pName = new CCI_StaticText;
    m_pName->Init(512, 125, m_pController ? m_pController->CONTROLLER_NAME.c_str() : "", CCI_StaticText::TYPE_CENTRE);
    m_pName->SetFont(F_22_Arial);
    AddItem(m_pName);
    for (int i = 0; i < 3; i++)
    {
        m_pInstruction[i] = new CCI_StaticText;
        m_pInstruction[i]->Init(512, 200 + 30 * i, "", CCI_StaticText::TYPE_CENTRE);
        m_pInstruction[i]->SetFont(F_22_Arial);
        AddItem(m_pInstruction[i]);
    }
    struct TText
    {
        CCI_Button** pp;
        int x, w;
        const char* key;
    };
    // Done overlaps the other two, from 422 to 602 against 292 to 492 and 532 to 732. That works
    // because the testing state shows Repeat and Advanced while the learning states show only
    // Done.
    const TText buttons[] = {{&m_pRepeat, 292, 200, "IDS_CAL_REPEAT_CALIBRATION"},
                             {&m_pAdvanced, 532, 200, "IDS_CAL_ADVANCED_CALIBRATION"},
                             {&m_pDone, 422, 180, "IDS_DONE"}};
    for (const TText& t : buttons)
    {
        *t.pp = new CCI_Button;
        (*t.pp)->Init(t.x, 305, t.w, 32, nullptr);
        (*t.pp)->SetTextMode(Tr(t.key));
        AddItem(*t.pp);
    }
    m_pBack = new CCI_Button;
    InitSpriteButton(*m_pBack, 10, 50, 64, "APP_LEFT_BACK", nullptr);
    AddItem(m_pBack);
    for (int i = 0; i < JOY_AXIS_CHANNELS; i++)
    {
        // A column is made for every possible channel, once. LayOutColumns later picks those the
        // controller has, so a change of transmitter creates and deletes nothing.
        m_Columns[i].reset(new TColumn);
        TColumn& c = *m_Columns[i];
        c.area.Init(0, 0, "", CCI_StaticText::TYPE_RECT);
        c.area.SetTextColour(TColorRGBA8{0, 0, 0, 0});
        c.area.SetHoverColour(TColorRGBA8{255, 255, 255, 10}, false);
        AddItem(&c.area);
        c.label.Init(0, 439, "", CCI_StaticText::TYPE_CENTRE);
        c.label.SetFont(F_12_Arial_B);
        c.label.SetTextColour(GetChannelColour(i));
        AddItem(&c.label);
        c.graph.Init(0, 460, "", CCI_StaticText::TYPE_CALLBACK);
        // The channel number travels with the callback and comes back as its user value.
        c.graph.SetCallback(&CProcMenuControllerCalibration_J2::DrawColumnGraph, i);
        AddItem(&c.graph);
        c.button.Init(0, 723, 80, 32, nullptr);
        c.button.SetTextMode(Tr("IDS_CAL_CALIBRATE_CHANNEL"));
        AddItem(&c.button);
    }
}

// Sets the page size first, since ScaleInstructions and LayOutColumns read it to tell the small
// layout from the large one. In the small one the buttons start at 283 + 255 + 8 = 546 and end at
// 578, inside the 600 pixels.
void CProcMenuControllerCalibration_J2::LayOutForWindow()
{
    const bool compact = IsCompactWindow();
    m_MenuWidth = compact ? 800 : 1024;
    m_MenuHeight = compact ? 600 : 768;
    const int mid = m_MenuWidth / 2;
    m_pTitle->SetPosition(mid, compact ? 12 : 50);
    m_pTitle->SetScale(compact ? 0.8f : 1.0f);
    m_pName->SetPosition(mid, compact ? 72 : 125);
    for (int i = 0; i < 3; i++)
        m_pInstruction[i]->SetPosition(mid, compact ? 112 + 22 * i : 200 + 30 * i);
    const int buttonY = compact ? 196 : 305;
    m_pRepeat->SetPosition(mid - 220, buttonY);
    m_pAdvanced->SetPosition(mid + 20, buttonY);
    m_pDone->SetPosition(mid - 90, buttonY);
    m_pBack->SetPosition(10, compact ? 12 : 50);
    m_LabelY = compact ? 262 : 439;
    m_GraphY = compact ? 283 : 460;
    m_ButtonY = compact ? m_GraphY + kColumnGraphH + 8 : 723;
    GetPage()->SetRect(TGRRect{0, 0, m_MenuWidth, m_MenuHeight});
    ScaleInstructions();
    LayOutColumns();
}

void CProcMenuControllerCalibration_J2::Reshape()
{
    LayOutForWindow();
    CProcMenuEx::Reshape();
}

void CProcMenuControllerCalibration_J2::ScaleInstructions()
{
    // The three testing lines are long: smaller than a learning line, and smaller again in the
    // small window's layout so that they fit its width.
    const bool compact = m_MenuWidth < 1024;
    const float scale = m_State == CALS_TESTING_CALIBRATED ? (compact ? 0.55f : 0.7f) : (compact ? 0.62f : 0.85f);
    for (CCI_StaticText* t : m_pInstruction)
        t->SetScale(scale);
}

// Works in three passes: it gathers the channels present and puts all columns in their rows, then
// places the present ones side by side, then decides what is visible. The last pass reads m_State
// and m_bLearning, so those must be set before the call.
void CProcMenuControllerCalibration_J2::LayOutColumns()
{
    int shown[JOY_AXIS_CHANNELS];
    int n = 0;
    for (int i = 0; i < JOY_AXIS_CHANNELS; i++)
        if (m_pController && m_pController->HasChannel(i))
            shown[n++] = i;
    // Remembered so that Run can notice when the controller's channels change and lay them out
    // again.
    m_ChannelCount = n;
    // Up to 4 channels share half the page and 12 or more fill it. With 8 on a page 1024 wide, W
    // is 768, each column takes 96, the graph's side gap e is 13 and the row starts at x = 128.
    const int W = (int)MapClamped((float)n, 4.0f, 12.0f, m_MenuWidth / 2.0f, (float)m_MenuWidth);
    const int d = n > 0 ? W / n : W;
    const int e = (int)MapClamped((float)n, 4.0f, 12.0f, 20.0f, 6.0f);
    for (int i = 0; i < JOY_AXIS_CHANNELS; i++)
    {
        // Hidden columns stand in the layout's rows too: the page's extent takes them in.
        TColumn& c = *m_Columns[i];
        c.shown = false;
        c.area.SetY(m_LabelY);
        c.label.SetY(m_LabelY);
        c.graph.SetY(m_GraphY);
        c.button.SetY(m_ButtonY);
    }
    for (int k = 0; k < n; k++)
    {
        TColumn& c = *m_Columns[shown[k]];
        const int x = d * k + (m_MenuWidth - W) / 2;
        c.shown = true;
        c.label.SetText(m_pController->GetChannelName(shown[k]));
        c.area.SetPosition(x + 2, m_LabelY - 4);
        // The area reaches from 4 pixels above the label to 4 below the 32 pixel button, so the
        // pointer can travel down to the button without leaving the column.
        c.area.SetImageSize(d - 4, m_ButtonY + 36 - (m_LabelY - 4));
        c.label.SetPosition(x + d / 2, m_LabelY);
        c.graph.SetPosition(x + e, m_GraphY);
        c.graph.SetImageSize(d - 2 * e, kColumnGraphH);
        // The small window's buttons take the column's width: their caption stays legible.
        const int be = m_MenuWidth < 1024 ? std::min(e, 4) : e;
        // The button is initialised again because its width depends on the number of channels; its
        // caption has to be set again afterwards.
        c.button.Init(x + be, m_ButtonY, d - 2 * be, 32, nullptr);
        c.button.SetTextMode(Tr("IDS_CAL_CALIBRATE_CHANNEL"));
    }
    for (int i = 0; i < JOY_AXIS_CHANNELS; i++)
    {
        TColumn& c = *m_Columns[i];
        const bool single = m_State == CALS_LEARNING_SINGLE_ENDS || m_State == CALS_LEARNING_SINGLE_CENTER;
        // While one channel is learnt alone the other columns disappear. Calibrate buttons are
        // hidden in all learning states.
        const bool show = c.shown && (!single || i == m_Selected);
        c.area.SetHidden(!show);
        c.label.SetHidden(!show);
        c.graph.SetHidden(!show);
        c.button.SetHidden(!show || m_bLearning);
    }
    GetPage()->UpdateContentExtent();
}

void CProcMenuControllerCalibration_J2::OnEnterProcess(int previous)
{
    LogMsg(__LINE__, kSrcWizard, LOGF_INFO, "PROC", "OnEnterProcess CProcMenuControllerCalibration_J2");
    LayOutForWindow();
    CProcMenuEx::OnEnterProcess(previous);
    SetJoysticksForSetUpScreen(RECONNECT_QUIET);
    // Coming back from the advanced screen does not change the target, so Back still leads to the
    // screen from which the wizard was first opened.
    if (previous == PROC_CONTROLLERS_J2 || previous == PROC_EDIT_CONFIG_J2)
        m_BackProcess = previous;
    m_bLeaveOwnWay = false;
    // The copy Back restores is the one the user came with, whatever state the screen starts in.
    if (m_pController)
        m_pController->BackupCalibration();
    // No state is active yet, so the layout below cannot take a single-channel state left from the
    // last visit for the present one.
    m_State = -1;
    LayOutColumns();
    // A controller without enough calibrated channels starts learning at once, and that clears its
    // calibration. The backup above must therefore be taken first.
    EnterState(m_pController && m_pController->HasEnoughCalibratedChannels() ? CALS_TESTING_CALIBRATED
                                                                             : CALS_LEARNING_ALL_ENDS);
    GetPage()->RequestFocus(m_pBack);
}

// Starts from the settings of a learning state with all three buttons hidden, and the switch then
// changes what differs. Run shows Done later, once the state's condition is met.
void CProcMenuControllerCalibration_J2::EnterState(int state)
{
    m_State = state;
    m_bLearning = true;
    m_bTesting = false;
    m_pRepeat->SetHidden(true);
    m_pAdvanced->SetHidden(true);
    m_pDone->SetHidden(true);
    m_StateClock.Restart();
    // Must come before the switch: it refreshes m_bConnected, which decides there whether Repeat
    // is shown.
    ShowInstructions();
    switch (state)
    {
    case CALS_TESTING_CALIBRATED:
        m_pRepeat->SetHidden(!m_bConnected);
        m_pAdvanced->SetHidden(false);
        m_bTesting = true;
        m_bLearning = false;
        // Reaching this state confirms the calibration. The new backup makes it the one that a
        // later, abandoned learning goes back to.
        if (m_pController)
            m_pController->BackupCalibration();
        break;
    case CALS_LEARNING_ALL_ENDS:
        for (int i = 0; i < JOY_AXIS_CHANNELS; i++)
        {
            m_Columns[i]->sweep.Reset();
            if (m_pController)
                m_pController->m_Cal[i].Clear();
        }
        break;
    // Only the chosen channel loses its calibration; the others keep theirs. The sweep counters of
    // all the columns are reset.
    case CALS_LEARNING_SINGLE_ENDS:
        for (int i = 0; i < JOY_AXIS_CHANNELS; i++)
            m_Columns[i]->sweep.Reset();
        if (m_pController)
            m_pController->m_Cal[m_Selected].Clear();
        break;
    // The centre states need no preparation. They build on the ends just learnt, so nothing may be
    // cleared here.
    default:
        break;
    }
    LayOutColumns();
    GetPage()->RequestFocus(m_pBack);
}

// Gives an empty text for a line outside 0 to 2 and before Init has made the items.
const char* CProcMenuControllerCalibration_J2::GetInstruction(int line) const
{
    return line >= 0 && line < 3 && m_pInstruction[line] ? m_pInstruction[line]->GetLabelText() : "";
}

// Without its transmitter the screen has nothing to learn or show: it says so and what to do,
// instead of instructions no stick can follow, and carries on when the transmitter appears.
void CProcMenuControllerCalibration_J2::ShowInstructions()
{
    // This is the only place where the flag is set. Run compares it with the joystick's present
    // state and calls this method when they differ, so the texts change once for a connection or
    // loss.
    m_bConnected = m_pController && m_pController->IsJoystickConnected();
    if (!m_bConnected)
    {
        m_pInstruction[0]->SetText(Tr("IDS_CAL_NOT_CONNECTED_1"));
        m_pInstruction[1]->SetText(Tr("IDS_CAL_NOT_CONNECTED_2"));
        m_pInstruction[2]->SetText("");
    }
    else
    {
        // Indexed by m_State, so the order must match the CALS_ values and a state must be active;
        // the -1 used on entry would read outside the array.
        static const char* const kTexts[5] = {"IDS_CAL_TESTING_CALIBRATED_1", "IDS_CAL_LEARNING_ALL_ENDS",
                                              "IDS_CAL_LEARNING_ALL_CENTERS", "IDS_CAL_LEARNING_SINGLE_ENDS",
                                              "IDS_CAL_LEARNING_SINGLE_CENTER"};
        m_pInstruction[0]->SetText(Tr(kTexts[m_State]));
        m_pInstruction[1]->SetText(m_State == CALS_TESTING_CALIBRATED ? Tr("IDS_CAL_TESTING_CALIBRATED_2") : "");
        m_pInstruction[2]->SetText(m_State == CALS_TESTING_CALIBRATED ? Tr("IDS_CAL_TESTING_CALIBRATED_3") : "");
    }
    ScaleInstructions();
}

// Runs on every frame for a channel whose ends are being learnt. The sweep decides when Done may
// appear, while the calibration is updated regardless of it.
void CProcMenuControllerCalibration_J2::SweepStep(int channel)
{
    TChannelCal& cal = m_pController->m_Cal[channel];
    TColumn& c = *m_Columns[channel];
    const int reached = c.sweep.Check(m_pController->GetRawValue(channel), cal.RCV_MIN, cal.RCV_MAX);
    if (reached)
    {
        // A few sparks thrown out of the end that was reached.
        for (int k = 0; k < 8; k++)
        {
            const float vx = (float)(RandomValue() % 41 - 20) * 4.0f;
            // Sparks from the top start upwards and those from the bottom downwards, at 60 pixels
            // per second or a little more, before gravity in DrawColumnGraph pulls them down.
            const float vy = (reached > 0 ? -1.0f : 1.0f) * (60.0f + (float)(RandomValue() % 21));
            c.sparks.push_back(TColumn::TSpark{0.5f, reached > 0 ? 0.0f : 1.0f, vx, vy, 0.0f});
        }
    }
    // The ends come from the received limits, not from the sweep's own lowest and highest values.
    // They are renewed on each frame, so the channel's range grows while the stick is moved.
    cal.MAX = (float)cal.RCV_MAX;
    cal.Validate();
    cal.MIN = (float)cal.RCV_MIN;
    cal.Validate();
}

// Reads the sticks at the moment Done is clicked, so they must be at rest then. With all false,
// only the selected channel gets a new centre.
void CProcMenuControllerCalibration_J2::FinishCentres(bool all)
{
    for (int i = 0; i < JOY_AXIS_CHANNELS; i++)
        if ((all && m_Columns[i]->shown) || (!all && i == m_Selected))
            LearnCentre(m_pController->m_Cal[i], m_pController->GetRawValue(i));
}

// From a learning state this first brings the backup back. If that was a usable calibration, the
// wizard returns to testing and stays open; a pilot who never calibrated has nothing to test, so
// the screen is left.
void CProcMenuControllerCalibration_J2::GoBack()
{
    if (m_State != CALS_TESTING_CALIBRATED)
    {
        if (m_pController)
            m_pController->RestoreCalibration();
        if (m_pController && m_pController->HasEnoughCalibratedChannels())
        {
            EnterState(CALS_TESTING_CALIBRATED);
            return;
        }
    }
    // Tells OnLeaveProcess that the calibration has been dealt with and needs no further
    // restoring.
    m_bLeaveOwnWay = true;
    GoToProcess(m_BackProcess);
}

int CProcMenuControllerCalibration_J2::DeliverKeyEvent(const TKeyEvent& ev)
{
    // Esc takes the same path as the Back button and is not passed on to the base class. Acting
    // only on the press keeps the release from going back a second step.
    if (ev.key == KEY_ESCAPE && ev.IsGoingDown())
    {
        GoBack();
        return UC_UNDEFINED;
    }
    return CProcMenuEx::DeliverKeyEvent(ev);
}

void CProcMenuControllerCalibration_J2::Run()
{
    // A transmitter that appears or changes while the screen is open may bring other channels, so
    // the columns are laid out again when the count differs.
    if (m_pController && m_pController->CountChannels() != m_ChannelCount)
        LayOutColumns();
    if ((m_pController && m_pController->IsJoystickConnected()) != m_bConnected)
    {
        ShowInstructions();
        if (m_State == CALS_TESTING_CALIBRATED)
            m_pRepeat->SetHidden(!m_bConnected);
    }
    if (m_pBack->PollClick(nullptr))
    {
        GoBack();
        // The method ends here because GoBack may have changed the state, and the code below would
        // act on the new one within the same frame.
        CProcMenuEx::Run();
        return;
    }
    for (int i = 0; i < JOY_AXIS_CHANNELS; i++)
    {
        TColumn& c = *m_Columns[i];
        // Drawn dim and deaf unless the pointer is over its column.
        c.button.SetEnabled(c.area.IsMouseOver());
        if (c.button.PollClick(nullptr) && m_pController)
        {
            // Must be set before EnterState, which clears this channel and lays out its column
            // alone.
            m_Selected = i;
            EnterState(CALS_LEARNING_SINGLE_ENDS);
        }
    }
    // Read after the clicks above, so a state entered in this frame begins at about zero and not
    // with the old state's time.
    const double t = m_StateClock.GetElapsed();
    // Without the transmitter the state stands still, and it goes on from the same point when the
    // connection returns.
    if (m_pController && m_bConnected)
        switch (m_State)
        {
        case CALS_TESTING_CALIBRATED:
            if (m_pRepeat->PollClick(nullptr))
                EnterState(CALS_LEARNING_ALL_ENDS);
            else if (m_pAdvanced->PollClick(nullptr))
            {
                m_bLeaveOwnWay = true;
                GoToProcess(PROC_CONTROLLER_CAL_ADV_J2);
            }
            break;
        case CALS_LEARNING_ALL_ENDS:
        {
            int finished = 0;
            for (int i = 0; i < JOY_AXIS_CHANNELS; i++)
                if (m_Columns[i]->shown)
                {
                    SweepStep(i);
                    finished += m_Columns[i]->sweep.IsFinished();
                }
            // Two finished channels are enough for Done, so a switch or knob that nobody moves
            // cannot block the calibration.
            m_pDone->SetHidden(finished < 2);
            if (!m_pDone->IsHidden() && m_pDone->PollClick(nullptr))
                EnterState(CALS_LEARNING_ALL_CENTERS);
            break;
        }
        case CALS_LEARNING_ALL_CENTERS:
        case CALS_LEARNING_SINGLE_CENTER:
            // Done appears after three seconds. It stands where the user has just clicked to end
            // the sweep, so the wait gives time to let go of the sticks and keeps a second click
            // from taking a centre too soon.
            m_pDone->SetHidden(t < 3.0);
            if (!m_pDone->IsHidden() && m_pDone->PollClick(nullptr))
            {
                // m_State still tells whether all channels or one are meant, so this has to come
                // before EnterState overwrites it.
                FinishCentres(m_State == CALS_LEARNING_ALL_CENTERS);
                EnterState(CALS_TESTING_CALIBRATED);
            }
            break;
        case CALS_LEARNING_SINGLE_ENDS:
            SweepStep(m_Selected);
            m_pDone->SetHidden(!m_Columns[m_Selected]->sweep.IsFinished());
            if (!m_pDone->IsHidden() && m_pDone->PollClick(nullptr))
                EnterState(CALS_LEARNING_SINGLE_CENTER);
            break;
        default:
            break;
        }
    // The instruction blinks while learning.
    const bool phase = std::fmod(t, 1.0) < 0.5;
    // The phase counts from the start of the state: 1.3 s leaves 0.3 and shows the yellow, 1.7 s
    // leaves 0.7 and shows the orange.
    for (CCI_StaticText* text : m_pInstruction)
        text->SetTextColour(m_bLearning ? (phase ? TColorRGBA8{255, 220, 80, 255} : TColorRGBA8{255, 140, 40, 255})
                                        : TColorRGBA8{255, 255, 255, 255});
    CProcMenuEx::Run();
}

void CProcMenuControllerCalibration_J2::DrawColumnGraph(CCI_StaticText*, const TGRRect& rect, int32_t user, bool)
{
    CProcMenuControllerCalibration_J2* self = s_pWizardDrawing;
    if (!self || !self->m_pController || user < 0 || user >= JOY_AXIS_CHANNELS)
        return;
    TColumn& c = *self->m_Columns[user];
    CController* ctl = self->m_pController;
    uint32_t options = 0x501;
    if (self->m_bTesting)
        options |= 0x10 | (ctl->m_Cal[user].HAS_CENTER ? 0x200 : 0);
    ctl->DrawHistory(std::max(16, rect.w), rect, options, user);
    // The sparks of the ends reached.
    const float dt = 1.0f / 60.0f;
    TColorRGBA8 colour = GetChannelColour(user);
    for (TColumn::TSpark& s : c.sparks)
    {
        // Sparks advance by a sixtieth of a second per drawn frame, whatever the real frame rate.
        s.age += dt;
        s.vy += 300.0f * dt;
        // Speeds are in pixels but positions are fractions, so the step is divided by the graph's
        // size: 60 pixels per second on a height of 255 moves y by about 0.004 a frame. The lower
        // limit of 1 avoids a division by zero.
        s.x += s.vx * dt / (float)std::max(1, rect.w);
        s.y += s.vy * dt / (float)std::max(1, rect.h);
        // The age can pass 1 before the spark is removed below. Without the limit at 0 a negative
        // value would be converted to an unsigned byte.
        colour.a = (uint8_t)std::max(0.0f, 255.0f * (1.0f - s.age));
        g_GRColor = colour;
        GR_FillRect(rect.x + (int)(s.x * rect.w) - 6, rect.y + (int)(s.y * rect.h) - 6, 12, 12);
    }
    c.sparks.erase(std::remove_if(c.sparks.begin(), c.sparks.end(), [](const TColumn::TSpark& s) { return s.age >= 1.0f; }),
                   c.sparks.end());
}

void CProcMenuControllerCalibration_J2::Render()
{
    DrawBackground(255);
    s_pWizardDrawing = this;
    RenderPage();
    s_pWizardDrawing = nullptr;
    if (g_bDeveloperMode && (UI_GetKeyboardFlags() & 0x4000) && m_pController)
    {
        static const char* const kNames[5] = {"CALS_TESTING_CALIBRATED", "CALS_LEARNING_ALL_ENDS",
                                              "CALS_LEARNING_ALL_CENTERS", "CALS_LEARNING_SINGLE_ENDS",
                                              "CALS_LEARNING_SINGLE_CENTER"};
        CStr text;
        text.Format("CalState: %s\n", m_State >= 0 && m_State < 5 ? kNames[m_State] : "???");
        m_pController->DebugText(&text);
        g_GRColor = TColorRGBA8{255, 255, 255, 255};
        g_GRTextFlags = 9;
        GR_DrawText(F_10_Arial_W, 10, 10, text.Get(), 1.0f);
    }
    RenderFadeIn(FADE_QUICK);
}

// Setting the testing state afterwards makes a second call harmless, as nothing counts as
// unconfirmed any more.
void CProcMenuControllerCalibration_J2::DiscardUnconfirmed()
{
    if (m_State != CALS_TESTING_CALIBRATED && m_pController)
        m_pController->RestoreCalibration();
    m_State = CALS_TESTING_CALIBRATED;
}

void CProcMenuControllerCalibration_J2::OnLeaveProcess()
{
    CProcMenuEx::OnLeaveProcess();
    // Learning left by anything but Back or Esc keeps nothing of what it cleared.
    if (!m_bLeaveOwnWay)
        DiscardUnconfirmed();
    m_bLeaveOwnWay = false;
    // Saving comes after the discard, so a half-learnt calibration is not written.
    if (m_pController)
        m_pController->Save();
    for (int i = 0; i < JOY_AXIS_CHANNELS; i++)
        m_Columns[i]->sparks.clear();
}

// ---------------------------------------------------------------- the advanced screen

struct CProcMenuControllerCalAdv_J2::TPanel
{
    // The controller's channel number. It can differ from the panel's own index, since panels are
    // filled without gaps.
    int channel = 0;
    CCI_StaticText box;
    CCI_StaticText label;
    CCI_EditNumber edits[5];   // MAX, upper, CENTER, lower, MIN
    CCI_CheckBox centre;
    CCI_CheckBox deadBand;
    CCI_StaticText graph;
    int x = 0, y = 0;
    int graphY = 0, graphH = 0;   // the transfer curve's top and height
};

CProcMenuControllerCalAdv_J2::CProcMenuControllerCalAdv_J2() = default;

CProcMenuControllerCalAdv_J2::~CProcMenuControllerCalAdv_J2()
{
    if (s_pAdvDrawing == this)
        s_pAdvDrawing = nullptr;
    DeletePage();
    delete m_pTitle;
    delete m_pName;
    delete m_pBack;
    delete m_pOK;
    delete m_pCancel;
}

CCI_EditNumber* CProcMenuControllerCalAdv_J2::GetEdit(int panel, int which) const { return &m_Panels[panel]->edits[which]; }
CCI_CheckBox* CProcMenuControllerCalAdv_J2::GetCentreBox(int panel) const { return &m_Panels[panel]->centre; }
CCI_CheckBox* CProcMenuControllerCalAdv_J2::GetDeadBandBox(int panel) const { return &m_Panels[panel]->deadBand; }
int CProcMenuControllerCalAdv_J2::GetPanelChannel(int panel) const { return m_Panels[panel]->channel; }

void CProcMenuControllerCalAdv_J2::Init()
{
    InitMenu(1024, 768);
    m_BackProcess = PROC_CONTROLLER_CALIBRATION_J2;
    m_pTitle = new CCI_StaticText;
    m_pTitle->Init(512, 20, Tr("IDS_CHCONFIG_ADVCAL"), CCI_StaticText::TYPE_TITLE_CENTRE);
    m_pName = new CCI_StaticText;
    m_pName->Init(512, 110, "", CCI_StaticText::TYPE_CENTRE);
    m_pName->SetFont(F_22_Arial);
    m_pBack = new CCI_Button;
    InitSpriteButton(*m_pBack, 10, 26, 64, "APP_LEFT_BACK", nullptr);
    m_pCancel = new CCI_Button;
    InitSpriteButton(*m_pCancel, 876, 26, 64, "APP_CANCEL", "IDS_CANCEL");
    m_pOK = new CCI_Button;
    InitSpriteButton(*m_pOK, 950, 26, 64, "APP_OK", "IDS_OK");
    // The panels are only created here. BuildPanels puts them on the page, because which ones are
    // needed depends on the controller.
    for (int i = 0; i < JOY_AXIS_CHANNELS; i++)
        m_Panels[i].reset(new TPanel);
}

void CProcMenuControllerCalAdv_J2::LayOutForWindow()
{
    // Kept for PlacePanels, which must therefore run after this method. Only the heading, the
    // three picture buttons and the page itself are placed here.
    m_bCompact = IsCompactWindow();
    m_MenuWidth = m_bCompact ? 800 : 1024;
    m_MenuHeight = m_bCompact ? 600 : 768;
    m_pTitle->SetPosition(m_MenuWidth / 2, m_bCompact ? 8 : 20);
    m_pTitle->SetScale(m_bCompact ? 0.75f : 1.0f);
    m_pName->SetPosition(m_MenuWidth / 2, m_bCompact ? 58 : 110);
    m_pBack->SetPosition(10, m_bCompact ? 10 : 26);
    m_pCancel->SetPosition(m_MenuWidth - 148, m_bCompact ? 10 : 26);
    m_pOK->SetPosition(m_MenuWidth - 74, m_bCompact ? 10 : 26);
    GetPage()->SetRect(TGRRect{0, 0, m_MenuWidth, m_MenuHeight});
}

void CProcMenuControllerCalAdv_J2::Reshape()
{
    LayOutForWindow();
    CProcMenuEx::Reshape();
    // The panels move; what they hold stays.
    PlacePanels();
}

void CProcMenuControllerCalAdv_J2::PlacePanels()
{
    // Four panels to a row. The small window's panels are narrower and lower: their dead-band
    // box takes a second line over a shorter curve.
    const int n = m_UsedPanels, rows = (n + 3) / 4;
    // Four panels fit either page: 5 + 4 * 253 = 1017 of 1024 pixels, or 8 + 4 * 197 = 796 of 800.
    const int stepX = m_bCompact ? 197 : 253, stepY = m_bCompact ? 166 : 202;
    const int boxW = stepX - 10, boxH = stepY - 10;
    const int left = m_bCompact ? 8 : 5;
    // Fewer rows are moved down towards the middle. The large page starts at 350 for one row, 250
    // for two and 150 for three; the small one starts two rows at 96 + 166 / 2 = 179.
    const int top = m_bCompact ? 96 + (3 - std::max(rows, 1)) * stepY / 2 : 150 + (n <= 4 ? 200 : (n <= 8 ? 100 : 0));
    const int graphDY = m_bCompact ? 42 : 28, graphW = m_bCompact ? 104 : 150;
    for (int k = 0; k < n; k++)
    {
        TPanel& p = *m_Panels[k];
        p.x = (k % 4) * stepX + left;
        p.y = (k / 4) * stepY + top;
        p.graphY = p.y + graphDY;
        p.graphH = boxH - graphDY - 8;
        p.box.SetPosition(p.x, p.y);
        p.box.SetImageSize(boxW, boxH);
        p.label.SetPosition(p.x + 6, p.y + 4);
        p.centre.SetPosition(p.x + 70, p.y + 4);
        p.deadBand.SetPosition(m_bCompact ? p.x + 70 : p.x + 150, m_bCompact ? p.y + 22 : p.y + 4);
        p.graph.SetPosition(p.x + 8, p.graphY);
        p.graph.SetImageSize(graphW, p.graphH);
        // Only x is final here. PlaceEdits sets the heights from the calibration, using graphY and
        // graphH, so those have to be known by then.
        for (CCI_EditNumber& e : p.edits)
            e.SetPosition(p.x + graphW + 16, p.graphY);
        PlaceEdits(p);
    }
    GetPage()->UpdateContentExtent();
}

// Rebuilds the whole page for the controller's present channels. It runs on entry and again when
// Run sees the channel count change; the heading items are added first because Clear removes them
// as well.
void CProcMenuControllerCalAdv_J2::BuildPanels()
{
    GetPage()->ResetInput();
    GetPage()->Clear();
    AddItem(m_pTitle);
    AddItem(m_pName);
    AddItem(m_pBack);
    AddItem(m_pCancel);
    AddItem(m_pOK);
    m_pName->SetText(m_pController ? m_pController->CONTROLLER_NAME.c_str() : "");
    m_ChannelCount = m_pController ? m_pController->CountChannels() : 0;
    int n = 0;
    // Channels are packed into the first panels in order: a controller with channels 0, 2 and 5
    // uses panels 0, 1 and 2.
    for (int ch = 0; ch < JOY_AXIS_CHANNELS && m_pController; ch++)
        if (m_pController->HasChannel(ch))
            m_Panels[n++]->channel = ch;
    m_UsedPanels = n;
    for (int k = 0; k < n; k++)
    {
        TPanel& p = *m_Panels[k];
        TColorRGBA8 colour = GetChannelColour(p.channel);
        colour.a = 50;
        p.box.Init(0, 0, "", CCI_StaticText::TYPE_RECT);
        p.box.SetTextColour(colour);
        AddItem(&p.box);
        p.label.Init(0, 0, m_pController->GetChannelName(p.channel), CCI_StaticText::TYPE_LEFT);
        p.label.SetFont(F_12_Arial_B);
        p.label.SetTextColour(GetChannelColour(p.channel));
        AddItem(&p.label);
        p.centre.Init(0, 0, Tr("IDS_ADV_CAL_CENTER"), CCI_CheckBox::LABEL_RIGHT, -1, -1);
        AddItem(&p.centre);
        p.deadBand.Init(0, 0, Tr("IDS_ADV_CAL_DEADBAND"), CCI_CheckBox::LABEL_RIGHT, -1, -1);
        p.deadBand.CBControlItem::SetText(Tr("IDS_ADV_CAL_DEADBAND"), Tr("IDS_ADV_CAL_DEADBAND_L"));
        AddItem(&p.deadBand);
        p.graph.Init(0, 0, "", CCI_StaticText::TYPE_CALLBACK);
        // The callback gets the panel's index, not the channel; DrawPanelGraph looks the channel
        // up.
        p.graph.SetCallback(&CProcMenuControllerCalAdv_J2::DrawPanelGraph, k);
        AddItem(&p.graph);
        for (int e = 0; e < 5; e++)
        {
            p.edits[e].Init(0, 0, 70, "", 1.0, -200000.0, 200000.0);
            AddItem(&p.edits[e]);
        }
        FillPanel(p);
    }
    PlacePanels();
    // Must come last: it stores the values just filled in as the base for IsModified. Otherwise
    // filling the panels could look like a change by the user and bring up OK and Cancel.
    GetPage()->StoreValue();
}

void CProcMenuControllerCalAdv_J2::FillPanel(TPanel& p)
{
    const TChannelCal& cal = m_pController->m_Cal[p.channel];
    const TAdvCalFields f = FillAdvCalFields(cal);
    const int values[5] = {f.max, f.upper, f.center, f.lower, f.min};
    for (int e = 0; e < 5; e++)
        p.edits[e].SetValue(values[e], true);
    p.centre.SetChecked(f.centre);
    p.deadBand.SetChecked(f.deadBand);
    // The changes made by the filling are polled away here, so that ApplyPanel does not take them
    // for the user's and write the rounded numbers back.
    p.centre.PollChanged();
    p.deadBand.PollChanged();
}

// Runs on each frame and writes only what was changed to the calibration, so the curve follows at
// once and untouched values keep their fractions. Undoing relies on the backup taken on entry.
void CProcMenuControllerCalAdv_J2::ApplyPanel(TPanel& p)
{
    TChannelCal& cal = m_pController->m_Cal[p.channel];
    if (p.edits[0].PollChanged())
    {
        cal.MAX = (float)p.edits[0].GetValue();
        cal.Validate();
    }
    if (p.edits[4].PollChanged())
    {
        cal.MIN = (float)p.edits[4].GetValue();
        cal.Validate();
    }
    if (p.centre.PollChanged())
    {
        cal.HAS_CENTER = p.centre.IsChecked();
        cal.Validate();
    }
    // The edits are joined with |= because each must be polled. A short-circuiting || would stop
    // at the first change and leave the others for a later frame.
    bool band = p.deadBand.PollChanged();
    for (int e = 1; e <= 3; e++)
        band |= p.edits[e].PollChanged();
    if (band)
    {
        TAdvCalFields f;
        f.deadBand = p.deadBand.IsChecked();
        f.upper = (int)p.edits[1].GetValue();
        f.center = (int)p.edits[2].GetValue();
        f.lower = (int)p.edits[3].GetValue();
        ApplyAdvCalBand(f, cal);
        // The edges are shown again since ApplyAdvCalBand may have moved them: 500 typed into both
        // comes back as 501 and 500.
        p.edits[1].SetValue(f.upper, true);
        p.edits[3].SetValue(f.lower, true);
    }
    PlaceEdits(p);
}

void CProcMenuControllerCalAdv_J2::PlaceEdits(TPanel& p)
{
    const TChannelCal& cal = m_pController->m_Cal[p.channel];
    // What shows follows the calibration; the band and centre edits sit at their values' height.
    const TAdvCalVisibility v = GetAdvCalVisibility(cal);
    p.edits[1].SetHidden(!v.band);
    p.edits[3].SetHidden(!v.band);
    p.edits[2].SetHidden(!v.center);
    p.deadBand.SetHidden(!v.deadBand);
    const int top = p.graphY, bottom = p.graphY + p.graphH - 17;
    // Turns a raw value into a height on the curve, with MAX at the top. An empty range has no
    // scale, so the middle is used and a division by zero avoided.
    auto heightOf = [&](float raw) {
        if (cal.MAX == cal.MIN)
            return (top + bottom) / 2;
        return (int)MapClamped(raw, cal.MIN, cal.MAX, (float)bottom, (float)top);
    };
    p.edits[0].SetY(top);
    p.edits[4].SetY(bottom);
    // The edits are kept 17 pixels apart, so they do not cover one another when their values are
    // close. With top 0 and bottom 139, two edges near the middle would both fall at 69; the upper
    // one stays there and the lower moves to 86. The limit of bottom - 34 for the upper one leaves
    // room for the lower one and MIN.
    int yUpper = std::min(std::max(heightOf(cal.CHI), top + 17), bottom - 34);
    int yLower = std::min(std::max(heightOf(cal.CLO), yUpper + 17), bottom - 17);
    p.edits[1].SetY(yUpper);
    p.edits[3].SetY(yLower);
    p.edits[2].SetY(std::min(std::max(heightOf((cal.CHI + cal.CLO) / 2.0f), top + 17), bottom - 17));
}

void CProcMenuControllerCalAdv_J2::OnEnterProcess(int previous)
{
    LogMsg(__LINE__, kSrcAdv, LOGF_INFO, "PROC", "OnEnterProcess CProcMenuControllerCalAdv_J2");
    LayOutForWindow();
    CProcMenuEx::OnEnterProcess(previous);
    SetJoysticksForSetUpScreen(RECONNECT_QUIET);
    m_bLeaveOwnWay = false;
    // Edits change the calibration at once, so the copy that Cancel and Esc bring back must exist
    // before the panels do.
    if (m_pController)
        m_pController->BackupCalibration();
    BuildPanels();
    m_BackProcess = PROC_CONTROLLER_CALIBRATION_J2;
}

// Cancel and Esc restore the backup; OK and Back keep what is there. The flag stops OnLeaveProcess
// from deciding a second time.
void CProcMenuControllerCalAdv_J2::Leave(bool restore)
{
    if (restore && m_pController)
        m_pController->RestoreCalibration();
    m_bLeaveOwnWay = true;
    GoToProcess(m_BackProcess);
}

int CProcMenuControllerCalAdv_J2::DeliverKeyEvent(const TKeyEvent& ev)
{
    if (ev.key == KEY_ESCAPE && ev.IsGoingDown())
    {
        Leave(true);
        return UC_UNDEFINED;
    }
    return CProcMenuEx::DeliverKeyEvent(ev);
}

void CProcMenuControllerCalAdv_J2::Run()
{
    if (m_pController && m_pController->CountChannels() != m_ChannelCount)
        BuildPanels();
    if (m_pController)
        for (int k = 0; k < m_UsedPanels; k++)
            ApplyPanel(*m_Panels[k]);
    // Taken after the panels were applied. Back is offered while nothing differs from the stored
    // values, and OK with Cancel as soon as something does, so the user has to choose between
    // keeping and dropping a change.
    const bool changed = GetPage()->IsModified();
    m_pBack->SetHidden(changed);
    m_pOK->SetHidden(!changed);
    m_pCancel->SetHidden(!changed);
    if (!changed && m_pBack->PollClick(nullptr))
        Leave(false);
    else if (changed && m_pOK->PollClick(nullptr))
        Leave(false);
    else if (changed && m_pCancel->PollClick(nullptr))
        Leave(true);
    CProcMenuEx::Run();
}

void CProcMenuControllerCalAdv_J2::DrawPanelGraph(CCI_StaticText*, const TGRRect& r, int32_t user, bool)
{
    CProcMenuControllerCalAdv_J2* self = s_pAdvDrawing;
    if (!self || !self->m_pController || user < 0 || user >= self->m_UsedPanels)
        return;
    // The user value is a panel index, already checked against the panels in use, and has to be
    // turned into a channel before the calibration is read.
    const int ch = self->m_Panels[user]->channel;
    const TChannelCal& cal = self->m_pController->m_Cal[ch];
    const int raw = self->m_pController->GetRawValue(ch);
    const float value = self->m_pController->GetValue(ch);
    g_GRColor = TColorRGBA8{0, 0, 0, 120};
    GR_FillRect(r.x, r.y, r.w, r.h);
    // Raw value from MIN (bottom) to MAX (top) against the output from -1 (left) to +1.
    auto px = [&](float out) { return r.x + (int)((out + 1.0f) / 2.0f * (float)(r.w - 1)); };
    auto py = [&](float v) {
        return cal.MAX == cal.MIN ? r.y + r.h / 2 : (int)MapClamped(v, cal.MIN, cal.MAX, (float)(r.y + r.h - 1), (float)r.y);
    };
    TColorRGBA8 colour = GetChannelColour(ch);
    const bool hasRaw = raw != JOY_NO_VALUE;
    // Without a centre the curve is one line from corner to corner. With one it is two lines that
    // meet the middle output at CHI and CLO, with the dead band between them.
    if (!cal.HAS_CENTER)
    {
        colour.a = 255;
        g_GRColor = colour;
        GR_DrawLine(px(-1.0f), py(cal.MIN), px(1.0f), py(cal.MAX));
    }
    else
    {
        const bool inBand = hasRaw && raw >= cal.CLO && raw <= cal.CHI;
        if (cal.CLO != cal.CHI)
        {
            TColorRGBA8 band = colour;
            band.a = inBand ? 240 : 100;
            g_GRColor = band;
            // At least one pixel high, so that a very narrow dead band can still be seen.
            GR_FillRect(r.x, py(cal.CHI), r.w, std::max(1, py(cal.CLO) - py(cal.CHI)));
        }
        // The branch the stick is on is drawn solid and the other one paler, so a movement shows
        // which half it drives.
        colour.a = hasRaw && raw > cal.CHI ? 255 : 150;
        g_GRColor = colour;
        GR_DrawLine(px(0.0f), py(cal.CHI), px(1.0f), py(cal.MAX));
        colour.a = hasRaw && raw < cal.CLO ? 255 : 150;
        g_GRColor = colour;
        GR_DrawLine(px(-1.0f), py(cal.MIN), px(0.0f), py(cal.CLO));
    }
    // Without a reading the curve is still drawn, but there is no marker to place.
    if (!hasRaw)
        return;
    const int mx = px(value), my = py((float)raw);
    if (my < r.y - 10 || my > r.y + r.h + 10)
        return;
    g_GRColor = TColorRGBA8{255, 255, 255, 255};
    GR_FillRect(mx - 3, my - 3, 7, 7);
    // The two values one above the other beside the marker, on the side where they stay inside
    // the curve's box (the edits stand right of it).
    char rawText[24], valueText[24], text[64];
    std::snprintf(rawText, sizeof rawText, "%d", raw);
    std::snprintf(valueText, sizeof valueText, "% 4.2f", value);
    std::snprintf(text, sizeof text, "%s\n%s", rawText, valueText);
    const CFont* font = CFontList::Get(F_10_Arial_W);
    const int textW = std::max(font->GetTextWidth(rawText), font->GetTextWidth(valueText));
    // The text changes sides when it would pass the right edge: in a box 150 wide, a marker at 130
    // with 30 pixels of text would reach 166, so the text goes to the left.
    const bool toLeft = mx + 6 + textW > r.x + r.w;
    g_GRTextFlags = GR_TEXT_TOP | (toLeft ? GR_TEXT_RIGHT : GR_TEXT_LEFT);
    // Near the top, less than 28 pixels down, the two lines go below the marker; elsewhere they go
    // above it.
    GR_DrawText(F_10_Arial_W, toLeft ? mx - 6 : mx + 6, my < r.y + 28 ? my + 4 : my - 26, text, 1.0f);
}

void CProcMenuControllerCalAdv_J2::Render()
{
    DrawBackground(255);
    s_pAdvDrawing = this;
    RenderPage();
    s_pAdvDrawing = nullptr;
    if (g_bDeveloperMode && (UI_GetKeyboardFlags() & 0x4000) && m_pController)
    {
        CStr text("CProcMenuControllerCalAdv_J2\n");
        m_pController->DebugText(&text);
        if (CJoystick* j = m_pController->GetJoystick())
            j->DebugText(&text);
        text.AppendFormat("m_nUsedLines %d\n", m_UsedPanels);
        text.AppendFormat("m_pController->GetNumAxisChannels() %d\n", m_pController->CountChannels());
        g_GRColor = TColorRGBA8{255, 255, 255, 255};
        g_GRTextFlags = 9;
        GR_DrawText(F_10_Arial_W, 10, 10, text.Get(), 1.0f);
    }
    RenderFadeIn(FADE_QUICK);
}

// Storing the values afterwards makes the page count as unmodified, so calling this again restores
// nothing. The page is tested because there may be none yet.
void CProcMenuControllerCalAdv_J2::DiscardUnconfirmed()
{
    if (m_pController && GetPage() && GetPage()->IsModified())
        m_pController->RestoreCalibration();
    if (GetPage())
        GetPage()->StoreValue();
}

void CProcMenuControllerCalAdv_J2::OnLeaveProcess()
{
    CProcMenuEx::OnLeaveProcess();
    if (!m_bLeaveOwnWay)
        DiscardUnconfirmed();
    m_bLeaveOwnWay = false;
    if (m_pController)
        m_pController->Save();
    // Gives the wizard this screen's controller, so both go on with the same one. The wizard's
    // SetController passes it back here, which changes nothing.
    if (g_pProcessesAdmin)
        if (auto* wizard = dynamic_cast<CProcMenuControllerCalibration_J2*>(
                g_pProcessesAdmin->GetProcess(PROC_CONTROLLER_CALIBRATION_J2)))
            wizard->SetController(m_pController);
}
