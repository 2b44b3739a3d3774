// P_MenuKeyAxis.h - the keyboard-axes screen: for each of the six keyboard axes the key that
// moves it up, the key that moves it down, the seconds it takes over its whole range and whether
// it returns to the centre. Edits act at once (the gauges follow the keys while the screen is
// open); Cancel brings back what was shown on entry. OK and Esc keep the edits and write the
// configuration at once.
#pragma once
#include "app/P_MenuEx.h"
#include "input/J2_KeyboardAxes.h"

class CCI_Button;
class CCI_CheckBox;
class CCI_EditNumber;
class CCI_KeyDefBox;
class CCI_StaticText;
class CKeyDefList;

class CProcMenuKeyAxis : public CProcMenuEx
{
public:
    CProcMenuKeyAxis();
    ~CProcMenuKeyAxis() override;

    // The key definitions and axes edited (null: the configuration's and the program's); the
    // configuration is saved only when both are the program's own.
    void SetSources(CKeyDefList* pDefs, CKeyboardAxes* pAxes);

    void Init() override;
    void OnEnterProcess(int previous) override;
    void OnLeaveProcess() override;
    void Run() override;
    void Render() override;

    CCI_KeyDefBox* GetIncBox(int axis) const { return m_pInc[axis]; }
    CCI_KeyDefBox* GetDecBox(int axis) const { return m_pDec[axis]; }
    CCI_EditNumber* GetTimeField(int axis) const { return m_pTime[axis]; }
    CCI_CheckBox* GetCentreBox(int axis) const { return m_pCentre[axis]; }
    CCI_Button* GetOkButton() const { return m_pOK; }
    CCI_Button* GetCancelButton() const { return m_pCancel; }

private:
    CKeyDefList* Defs() const;
    CKeyboardAxes* Axes() const;
    void BuildPage();
    void LoadControls();
    void ApplyControls();

    CKeyDefList* m_pDefs = nullptr;    // not owned
    CKeyboardAxes* m_pAxes = nullptr;  // not owned
    bool m_bSaveOnLeave = false;
    CCI_StaticText* m_pTitle = nullptr;
    CCI_Button* m_pOK = nullptr;
    CCI_Button* m_pCancel = nullptr;
    CCI_StaticText* m_pLabel[KEYBOARD_AXIS_COUNT] = {};
    CCI_KeyDefBox* m_pInc[KEYBOARD_AXIS_COUNT] = {};
    CCI_KeyDefBox* m_pDec[KEYBOARD_AXIS_COUNT] = {};
    CCI_EditNumber* m_pTime[KEYBOARD_AXIS_COUNT] = {};
    CCI_CheckBox* m_pCentre[KEYBOARD_AXIS_COUNT] = {};
};
