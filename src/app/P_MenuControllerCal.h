// P_MenuControllerCal.h - the calibration screens of one controller.
//
// The wizard learns each channel's ends from three sweeps of its stick and then the centres
// of the sticks at rest; it shows the calibrated channels' live graphs while testing. The
// advanced screen lets the user type each channel's MIN, centre, dead band and MAX. Both work
// on the live controller, so every change shows at once in the graphs and in the function
// values. Back or Esc while learning, and Cancel on the advanced screen, bring back the
// calibrations the screen found; so does leaving them any other way than their own buttons
// (the window closed), before anything is written.
#pragma once
#include <memory>

#include "app/P_MenuEx.h"
#include "core/Stopwatch.h"
#include "input/J2_Joystick.h"

class CController;
class CCI_Button;
class CCI_CheckBox;
class CCI_EditNumber;
class CCI_StaticText;
struct TChannelCal;
struct TGRRect;

// The wizard's learning of one channel's ends: the stick must go from end to end three
// times, top first; the zones at the ends shrink from a fifth of the range to a tenth and
// then to a hundredth, so the last sweeps must reach the true ends.
struct TCalSweep
{
    int top = 3, bottom = 3;
    bool atTop = false;
    int pushes = 0;
    int lastPushed = 0, lowest = 0, highest = 0;

    void Reset() { *this = TCalSweep(); }
    // One raw reading against the channel's received range: +1 when it reached the top,
    // -1 the bottom, 0 nothing.
    int Check(int raw, int rcvMin, int rcvMax);
    bool IsFinished() const { return top == 0 && bottom == 0; }
    // The zone at the ends for the counts left.
    static float Margin(int top, int bottom, int rcvMin, int rcvMax);
};

// The centre learnt from a stick at rest: the band is the one raw value, and the channel has a
// centre only when that value lies near the middle of its learnt range (a throttle resting at
// an end gets none).
void LearnCentre(TChannelCal& cal, int raw);

// The advanced screen's fields of one channel.
struct TAdvCalFields
{
    int max = 0, upper = 0, center = 0, lower = 0, min = 0;
    bool centre = false, deadBand = false;
};
TAdvCalFields FillAdvCalFields(const TChannelCal& cal);
// Which of the band edits, the CENTER edit and the dead-band box show for a calibration.
struct TAdvCalVisibility
{
    bool band, center, deadBand;
};
TAdvCalVisibility GetAdvCalVisibility(const TChannelCal& cal);
// The centre band from the fields: with the dead band on, equal edges become lower and
// lower + 1; with it off the band is the CENTER value alone. The fields follow.
void ApplyAdvCalBand(TAdvCalFields& fields, TChannelCal& cal);

class CProcMenuControllerCalibration_J2 : public CProcMenuEx
{
public:
    enum
    {
        CALS_TESTING_CALIBRATED = 0,
        CALS_LEARNING_ALL_ENDS = 1,
        CALS_LEARNING_ALL_CENTERS = 2,
        CALS_LEARNING_SINGLE_ENDS = 3,
        CALS_LEARNING_SINGLE_CENTER = 4,
    };

    CProcMenuControllerCalibration_J2();
    ~CProcMenuControllerCalibration_J2() override;

    void SetController(CController* pController);
    CController* GetController() const { return m_pController; }

    void Init() override;
    void OnEnterProcess(int previous) override;
    void OnLeaveProcess() override;
    int DeliverKeyEvent(const TKeyEvent& ev) override;
    void DiscardUnconfirmed() override;
    void Run() override;
    void Render() override;
    void Reshape() override;

    int GetState() const { return m_State; }
    CCI_Button* GetBackButton() const { return m_pBack; }
    CCI_Button* GetDoneButton() const { return m_pDone; }
    CCI_Button* GetRepeatButton() const { return m_pRepeat; }
    CCI_Button* GetAdvancedButton() const { return m_pAdvanced; }
    CCI_Button* GetChannelButton(int channel) const;
    // The instruction's line (0..2) as the screen shows it.
    const char* GetInstruction(int line) const;
    const TCalSweep& GetSweep(int channel) const;

    struct TColumn;

private:
    void EnterState(int state);
    void LayOutForWindow();
    void LayOutColumns();
    void ScaleInstructions();
    void ShowInstructions();
    void SweepStep(int channel);
    void FinishCentres(bool all);
    void GoBack();
    static void DrawColumnGraph(CCI_StaticText* pLabel, const TGRRect& rect, int32_t user, bool hovered);

    CController* m_pController = nullptr;   // not owned
    int m_State = CALS_TESTING_CALIBRATED;
    int m_Selected = 0;
    int m_ChannelCount = -1;
    bool m_bTesting = true;
    bool m_bLearning = false;
    bool m_bEnteredOwnWay = false;
    bool m_bLeaveOwnWay = false;
    bool m_bConnected = false;   // the controller's joystick is open: its channels are live
    CStopwatch m_StateClock;
    CCI_StaticText* m_pTitle = nullptr;
    CCI_StaticText* m_pName = nullptr;
    CCI_StaticText* m_pInstruction[3] = {};
    CCI_Button* m_pRepeat = nullptr;
    CCI_Button* m_pAdvanced = nullptr;
    CCI_Button* m_pDone = nullptr;
    CCI_Button* m_pBack = nullptr;
    std::unique_ptr<TColumn> m_Columns[JOY_AXIS_CHANNELS];
    // The columns' rows from the window's layout: label, graph, button.
    int m_LabelY = 439, m_GraphY = 460, m_ButtonY = 723;
};

class CProcMenuControllerCalAdv_J2 : public CProcMenuEx
{
public:
    CProcMenuControllerCalAdv_J2();
    ~CProcMenuControllerCalAdv_J2() override;

    void SetController(CController* pController) { m_pController = pController; }

    void Init() override;
    void OnEnterProcess(int previous) override;
    void OnLeaveProcess() override;
    int DeliverKeyEvent(const TKeyEvent& ev) override;
    void DiscardUnconfirmed() override;
    void Run() override;
    void Render() override;
    void Reshape() override;

    struct TPanel;
    int GetPanelCount() const { return m_UsedPanels; }
    // The panel's edits: 0 MAX, 1 upper band edge, 2 CENTER, 3 lower band edge, 4 MIN.
    CCI_EditNumber* GetEdit(int panel, int which) const;
    CCI_CheckBox* GetCentreBox(int panel) const;
    CCI_CheckBox* GetDeadBandBox(int panel) const;
    int GetPanelChannel(int panel) const;
    CCI_Button* GetOkButton() const { return m_pOK; }
    CCI_Button* GetCancelButton() const { return m_pCancel; }
    CCI_Button* GetBackButton() const { return m_pBack; }

private:
    void LayOutForWindow();
    void BuildPanels();
    void PlacePanels();
    void PlaceEdits(TPanel& panel);
    void FillPanel(TPanel& panel);
    void ApplyPanel(TPanel& panel);
    void Leave(bool restore);
    static void DrawPanelGraph(CCI_StaticText* pLabel, const TGRRect& rect, int32_t user, bool hovered);

    CController* m_pController = nullptr;   // not owned
    int m_UsedPanels = 0;
    int m_ChannelCount = -1;
    bool m_bLeaveOwnWay = false;
    CCI_StaticText* m_pTitle = nullptr;
    CCI_StaticText* m_pName = nullptr;
    CCI_Button* m_pBack = nullptr;
    CCI_Button* m_pOK = nullptr;
    CCI_Button* m_pCancel = nullptr;
    std::unique_ptr<TPanel> m_Panels[JOY_AXIS_CHANNELS];
    bool m_bCompact = false;   // the panels of the 800 x 600 layout
};
