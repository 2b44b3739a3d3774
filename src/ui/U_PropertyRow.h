// U_PropertyRow.h - the toolkit's editor row of one property (CPropertyRow): the controls a
// property set puts on an editor page, one row per property, and the maker core calls for it.
//
// A row is made by CProperty::BuildControls through the maker this file installs; the property
// owns the row, the page only lists its controls. Layout: every control starts at the row's x,
// captioned on its right with the property's short display text (the tag when the set fetches
// no display texts); vectors put one box per component 95 pixels apart (RGB colours 80), each
// with its letter before it, and the caption after the last.
#pragma once

#include "core/Property.h"
#include "ui/U_ControlItem.h"

// Installs the row maker for every property (idempotent). Every control page does it when it
// is made, so a property that is given a page always finds the maker.
void UI_InstallPropertyRows();

class CCI_StaticText;
class CCI_EditNumber;
class CCI_CheckBox;
class CCI_Slider;
class CCI_ComboBox;
class CCI_EditString;

class CPropertyRow : public CPropertyControls
{
public:
    CPropertyRow(CProperty& prop, CControlPageEx* pPage, int x, int y);
    ~CPropertyRow() override;

    void ValueToControls(const CProperty& prop) override;
    bool ControlsToValue(CProperty& prop) override;
    bool PollChanged() override;
    bool IsChanged() override;
    void ShowSaved(const CProperty& prop) override;
    // The saved value as the control's previous value (hint kind 6 where it differs).
    void ShowPreviousInt(CBControlItem* pControl, int saved, int current);
    void ShowPreviousFloat(CBControlItem* pControl, float saved, float current);
    void ShowPreviousText(CBControlItem* pControl, const char* saved, const char* current);
    void SetHint(int kind, const char* text) override;
    CBControlItem* GetMain() const override;
    void SetLinked(bool linked) override;
    bool IsLinked() const override;

    // The row's value controls (number boxes first), for tests and the editors' look-ups.
    int GetNumberCount() const { return m_nNumbers; }
    CCI_EditNumber* GetNumber(int i) const { return i >= 0 && i < m_nNumbers ? m_apNumbers[i] : nullptr; }
    CCI_CheckBox* GetCheck() const { return m_pCheck; }
    CCI_Slider* GetSlider() const { return m_pSlider; }
    CCI_ComboBox* GetCombo() const { return m_pCombo; }
    CCI_EditString* GetTextBox() const { return m_pText; }
    CCI_StaticText* GetCaption() const { return m_pCaption; }

private:
    // The controls whose edits count, in row order.
    int ValueControls(CBControlItem** pOut) const;
    // Polls and clears every value control; true when any reported an edit.
    bool PollControls();

    int m_Type;
    CCI_StaticText* m_pCaption = nullptr;   // labels, and the caption after a vector's boxes
    CCI_EditNumber* m_apNumbers[4] = {};
    int m_nNumbers = 0;
    CCI_CheckBox* m_pCheck = nullptr;
    CCI_Slider* m_pSlider = nullptr;
    CCI_ComboBox* m_pCombo = nullptr;
    CCI_EditString* m_pText = nullptr;
    // An edit seen by PollChanged and not yet read back: the editors poll a row to notice an
    // edit and read the set back afterwards, which must still find it.
    bool m_bPending = false;
};
