// V_ModelTune.h - CViewModelTune, the tuning window of the model being flown: five sliders for
// engine power, wing control, servo speed, centre of gravity and trim, each writing one tuning
// value of the model's MODEL_INFO part, which the model applies at once and keeps when it is
// saved. A coloured tile under each row's icon shows how far the value is from neutral.
//
// The window edits the model itself: Escape and cancel put back the values it had when the
// window was shown, OK keeps the present ones, the reset button gives the defaults (1, 1, 1, 1, 0).
// Frame thread only; shown only while a model is loaded.
#pragma once

#include "core/MathUtil.h"
#include "views/V_View.h"

class CCI_Button;
class CCI_Slider;
class CCI_StaticText;

class CViewModelTune : public CView
{
public:
    enum { ROW_ENGINE_POWER = 0, ROW_WING_CONTROL, ROW_SERVO_SPEED, ROW_CG, ROW_TRIM, ROWS };

    CViewModelTune();
    ~CViewModelTune() override;

    int HandleEvent(const TKeyEvent& ev) override;
    void Run() override;
    void Show(bool show) override;

    // The five model values from the five sliders, applied to the model.
    void ApplyTuning();
    // The defaults, applied to the model.
    void ResetTuning();
    // The values of the moment the window was shown, applied; the window closes.
    void Cancel();
    bool ClosesOnEscape() const override { return true; }

    CCI_Slider* GetSlider(int row) const { return m_apSlider[row]; }
    // The tile colour of a row at a slider value in percent.
    static TColorRGBA8 TileColour(int row, float percent);
    // The model value a slider position stands for, and back.
    static float ValueOfSlider(int row, float percent);
    static float SliderOfValue(int row, float value);
    const TColorRGBA8& GetTileColour(int row) const { return m_aColour[row]; }
    CCI_Button* GetOkButton() const { return m_pOk; }
    CCI_Button* GetCancelButton() const { return m_pCancel; }
    CCI_Button* GetResetButton() const { return m_pReset; }

private:
    CCI_Slider* m_apSlider[ROWS];
    CCI_StaticText* m_apTile[ROWS];
    CCI_StaticText* m_apIcon[ROWS];
    CCI_Button* m_pOk;       // owned
    CCI_Button* m_pCancel;   // owned
    CCI_Button* m_pReset;    // owned
    TColorRGBA8 m_aColour[ROWS];
};
