// V_ViewSCN_INS.h - CViewSCN_INS, the installations view of a scenario that has them (the
// Island): the wind turbines' stop pose and the wind direction relative to them, the damages
// shown on the four transmission lines, and how many installations of each kind are shown.
// Every change reaches the scene at once while the main camera is held on what is edited; OK
// writes "Config_SCN_INS.txt" in the output folder, cancel puts back what was shown.
#pragma once

#include "core/MathUtil.h"
#include "ui/U_Button.h"
#include "ui/U_ControlPage.h"
#include "ui/U_Slider.h"
#include "ui/U_Tree.h"
#include "views/V_View.h"

class CViewSCN_INS : public CView
{
public:
    enum { PAGE_TURBINE = 0, PAGE_LINE, PAGE_DECLUTTER };
    enum { LINES = 4, KINDS = 5, STOP_BUTTONS = 6 };

    CViewSCN_INS();
    ~CViewSCN_INS() override;
    void Init(const char* title, uint32_t flags);
    void Run() override;
    void Render2D() override;
    void Show(bool show) override;

    // The set's values into the controls, and the controls' back into the set (applied).
    void ValuesToControls();
    void WriteBack();

    // The rotor's angle after `notches` of the mouse wheel over the hub (10 degrees each).
    static float WheelAngle(float rotor, int notches) { return WrapDeg360Value(10.0f * notches + rotor); }

    CCI_Tab& GetTab() { return m_Tab; }
    CCI_Button& GetStopButton(int i) { return m_Stop[i]; }
    CCI_Slider& GetRotor() { return m_Rotor; }
    CCI_Slider& GetDeclutter(int i) { return m_Declutter[i]; }
    CCI_Button& GetShowAll() { return m_ShowAll; }
    CCI_StaticText& GetCone() { return m_Cone; }
    CCI_CheckBox& GetDamageBox(int line, int kind) { return m_Damage[kind][line]; }
    const float* GetCameraPos() const { return m_CamPos; }
    const float* GetCameraTarget() const { return m_CamTarget; }

private:
    void RunTurbinePage();
    void RunDeclutterPage();
    void RunLinePage();
    void PlaceCamera();
    void HoldCamera();
    void ForEachControl(void (*fn)(CBControlItem*));

    CCI_Tab m_Tab;
    CControlPageEx m_Pages[3];
    // wind turbine page
    CCI_StaticText m_StopCaption;
    CCI_Button m_Stop[STOP_BUTTONS];
    CCI_Slider m_Rotor, m_Pitch, m_Yaw, m_WindDir;
    CCI_StaticText m_PitchCaption, m_YawCaption, m_WindCaption;
    CCI_StaticText m_Tower, m_RotorImage, m_Cone;
    CCI_StaticText m_BladeNumber[3];
    // transmission line page: [kind][line]
    CCI_CheckBox m_Damage[KINDS][LINES];
    // declutter page
    CCI_Button m_ShowAll;
    CCI_StaticText m_DeclutterCaption[4];
    CCI_Slider m_Declutter[4];

    float m_CamPos[3] = {0, 0, 0};
    float m_CamTarget[3] = {0, 0, 0};
    int m_nLine = 0, m_nKind = 0;
    int m_nSavedCameraMode = -1;
    bool m_bSpritesLoaded = false;   // the turbine's pictures have a sheet loaded on demand
    // The set's values when the view was shown: cancel puts them back as they were (the
    // sliders hold "all" of a kind as its count only).
    struct TSaved
    {
        float rotor = 0, pitch = 0, yaw = 0, wind = 0;
        int counts[4] = {0, 0, 0, 0};
        int damage[LINES][KINDS] = {};
    } m_Saved;
};
