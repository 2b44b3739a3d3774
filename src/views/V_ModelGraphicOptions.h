// V_ModelGraphicOptions.h - CViewModelGraphicOptions, the window that chooses the flown model's
// look: one choice per switchable part (a canopy, a pilot ...) and one colour per colour group,
// as the model's 3-D file offers them (dynamics/ModelGraphicOptions.h). Every change shows on
// the model at once; OK writes "GrOpt_<model>.txt" to the output folder, Cancel puts back what
// was shown, Reset gives the model's own look, Escape closes and leaves the preview.
//
// The page follows the loaded model: another model's options rebuild it at the next event,
// frame or drawing. Frame thread only.
#pragma once

#include <memory>
#include <vector>

#include "core/StrList.h"
#include "views/V_View.h"

class CCI_Button;
class CCI_ComboBox;
class CCI_Slider;
class CCI_StaticText;
class CModelGraphicOptions;

class CViewModelGraphicOptions : public CView
{
public:
    enum { ROW_HEIGHT = 26, LABEL_W = 110, SLIDER_W = 120 };

    CViewModelGraphicOptions();
    ~CViewModelGraphicOptions() override;

    int HandleEvent(const TKeyEvent& ev) override;
    void Run() override;
    void Render2D() override;
    void Show(bool show) override;

    // Rebuilds the page when the flown model's options are not those it was built for.
    void SyncPage();
    // A model was (re)built: the next sync rebuilds the page even if the new options happen
    // to lie where the old ones did.
    void OnModelLoaded() { m_pBuiltFor = nullptr; }
    void ClickOk();
    void ClickCancel();
    void ClickReset();

    const CModelGraphicOptions* GetBuiltFor() const { return m_pBuiltFor; }
    int GetSwitchControlCount() const { return (int)m_Switches.size(); }
    CCI_ComboBox* GetSwitchControl(int i) const { return m_Switches[i].box; }
    // Colour i's red, green or blue slider.
    CCI_Slider* GetColourSlider(int i, int channel) const { return m_Colours[i].rgb[channel]; }
    int GetColourControlCount() const { return (int)m_Colours.size(); }

private:
    struct TSwitchRow
    {
        CCI_StaticText* label = nullptr;
        CCI_ComboBox* box = nullptr;
        CStringListDynamic* options = nullptr;
    };
    struct TColourRow
    {
        CCI_StaticText* label = nullptr;
        CCI_Slider* rgb[3] = {nullptr, nullptr, nullptr};
    };
    void FreeRows();
    // The options' rows into the controls, and the controls' present values stored.
    void ValuesToControls();
    // The controls into the options' rows; true when a control changed.
    bool ControlsToValues();

    const CModelGraphicOptions* m_pBuiltFor = nullptr;   // identity only
    std::vector<TSwitchRow> m_Switches;
    std::vector<TColourRow> m_Colours;
    CCI_Button* m_pOk;
    CCI_Button* m_pCancel;
    CCI_Button* m_pReset;
};
