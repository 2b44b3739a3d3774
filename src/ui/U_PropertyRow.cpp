// The editor row of one property (see U_PropertyRow.h).
#include "ui/U_PropertyRow.h"

#include <cstdio>
#include <cstring>

#include "core/StrList.h"
#include "ui/U_Button.h"
#include "ui/U_ControlPage.h"
#include "ui/U_EditField.h"
#include "ui/U_ListBox.h"
#include "ui/U_Slider.h"

namespace
{
// Pixels from one vector component's box to the next (RGB colours are packed closer).
const int kComponentGap = 95;
const int kColourGap = 80;
const int kNumberW = 80;
const int kColourW = 50;
const int kSliderW = 150;
const int kTextW = 200;
const int kComboW = 200;
const int kComboDropH = 100;
// The characters an identifier may hold.
const char kIdentifierChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-abcdefghijklmnopqrstuvwxyz";

CPropertyControls* MakeRow(CProperty& prop, CPropertyEditorItem* pPage, int x, int y)
{
    return new CPropertyRow(prop, static_cast<CControlPageEx*>(pPage), x, y);
}

// The component count and letters of a vector type (0 for other types).
int Components(const CProperty& p, const char** pLetters)
{
    switch (p.GetType())
    {
    case PT_VEC4: *pLetters = "XYZW"; return 4;
    case PT_VEC3:
        *pLetters = p.HasFlag(PF_VEC3_RGB) ? "RGB" : p.HasFlag(PF_VEC3_HPR) ? "HPR" : "XYZ";
        return 3;
    case PT_VEC2:
    case PT_INT_PAIR: *pLetters = "XY"; return 2;
    default: *pLetters = ""; return 0;
    }
}

// The components of a vector or int pair value as floats.
void ComponentValues(const CProperty& p, const CPropertyValue& v, float* out)
{
    switch (p.GetType())
    {
    case PT_VEC4: std::memcpy(out, v.vec4, sizeof v.vec4); break;
    case PT_VEC3: std::memcpy(out, v.vec3, sizeof v.vec3); break;
    case PT_VEC2: std::memcpy(out, v.vec2, sizeof v.vec2); break;
    case PT_INT_PAIR: out[0] = (float)v.intPair[0], out[1] = (float)v.intPair[1]; break;
    default: break;
    }
}

double StepOf(const CProperty& p)
{
    if (p.GetStep() > 0.0f)
        return p.GetStep();
    return p.GetType() == PT_INT || p.GetType() == PT_INT_PAIR ? 1.0 : 0.1;
}
}  // namespace

void UI_InstallPropertyRows()
{
    SetPropertyControlsMaker(MakeRow);
}

CPropertyRow::CPropertyRow(CProperty& prop, CControlPageEx* pPage, int x, int y) : m_Type(prop.GetType())
{
    CStr captionText;
    prop.GetCaption(&captionText);
    const char* caption = captionText.c_str();
    const char* help = prop.GetLongText();
    const bool readOnly = prop.HasFlag(PF_READ_ONLY);
    const char* letters = "";
    const int n = Components(prop, &letters);
    if (prop.IsLabel())
    {
        m_pCaption = new CCI_StaticText;
        m_pCaption->Init(x, y, caption, CCI_StaticText::TYPE_LEFT);
        pPage->AddItem(m_pCaption);
        return;
    }
    if (n > 0)
    {
        // Each box has its letter in the gap before it; the caption follows the last box.
        const bool colour = prop.GetType() == PT_VEC3 && prop.HasFlag(PF_VEC3_RGB);
        const int gap = colour ? kColourGap : kComponentGap, width = colour ? kColourW : kNumberW;
        for (int k = 0; k < n; k++)
        {
            const char letter[2] = {letters[k], 0};
            CCI_EditNumber* box = new CCI_EditNumber;
            box->Init(x + k * gap, y, width, letter, StepOf(prop), prop.GetMinimum(), prop.GetMaximum());
            box->SetLabelSide(TControlLabel::LEFT);
            if (prop.GetType() == PT_INT_PAIR)
                box->SetNumberMode(CCI_EditNumber::MODE_INTEGER);
            box->SetText(caption, help);
            m_apNumbers[m_nNumbers++] = box;
        }
        m_pCaption = new CCI_StaticText;
        m_pCaption->Init(x + (n - 1) * gap + width + 24, y + 2, caption, CCI_StaticText::TYPE_LEFT);
        pPage->AddItem(m_pCaption);
    }
    else
    {
        switch (prop.GetType())
        {
        case PT_INT:
        case PT_FLOAT:
        {
            CCI_EditNumber* box = new CCI_EditNumber;
            box->Init(x, y, kNumberW, caption, StepOf(prop), prop.GetMinimum(), prop.GetMaximum());
            box->SetLabelSide(TControlLabel::RIGHT);
            if (prop.GetType() == PT_INT)
                box->SetNumberMode(CCI_EditNumber::MODE_INTEGER);
            box->EnableLinkMark();
            box->SetEnabled(!readOnly);
            box->SetText(caption, help);
            m_apNumbers[m_nNumbers++] = box;
            break;
        }
        case PT_BOOL:
            m_pCheck = new CCI_CheckBox;
            m_pCheck->Init(x, y + 2, caption, CCI_CheckBox::LABEL_RIGHT, -1, -1);
            m_pCheck->EnableLinkMark();
            m_pCheck->SetEnabled(!readOnly);
            m_pCheck->SetText(caption, help);
            break;
        case PT_FLOAT_SLIDER:
            m_pSlider = new CCI_Slider;
            m_pSlider->Init(x, y + 3, kSliderW, caption, (float)StepOf(prop), prop.GetMinimum(), prop.GetMaximum(),
                            prop.GetExtraText());
            m_pSlider->SetLabelSide(TControlLabel::RIGHT);
            m_pSlider->SetText(caption, help);
            break;
        case PT_LIST:
        case PT_TEMPLATE_LIST:
            m_pCombo = new CCI_ComboBox;
            m_pCombo->InitWithFont(x, y, prop.GetExtraInt() > 0 ? prop.GetExtraInt() : kComboW, kComboDropH,
                                   prop.GetList(), caption);
            m_pCombo->SetLabelSide(TControlLabel::RIGHT);
            m_pCombo->SetTranslate(prop.ListHoldsKeys());
            m_pCombo->SetEnabled(!readOnly);
            m_pCombo->SetText(caption, help);
            break;
        default:   // identifiers and free texts
            m_pText = new CCI_EditString;
            m_pText->Init(x, y, kTextW, caption);
            m_pText->SetLabelSide(TControlLabel::RIGHT);
            m_pText->SetText(caption, help);
            if (prop.GetType() != PT_TEXT)
                m_pText->SetAllowedChars(kIdentifierChars);
            break;
        }
    }
    CBControlItem* controls[4];
    const int count = ValueControls(controls);
    for (int i = 0; i < count; i++)
        pPage->AddItem(controls[i]);
}

CPropertyRow::~CPropertyRow()
{
    delete m_pCaption;
    for (int i = 0; i < m_nNumbers; i++)
        delete m_apNumbers[i];
    delete m_pCheck;
    delete m_pSlider;
    delete m_pCombo;
    delete m_pText;
}

int CPropertyRow::ValueControls(CBControlItem** pOut) const
{
    int n = 0;
    for (int i = 0; i < m_nNumbers; i++)
        pOut[n++] = m_apNumbers[i];
    for (CBControlItem* c : {(CBControlItem*)m_pCheck, (CBControlItem*)m_pSlider, (CBControlItem*)m_pCombo,
                             (CBControlItem*)m_pText})
        if (c)
            pOut[n++] = c;
    return n;
}

void CPropertyRow::ValueToControls(const CProperty& prop)
{
    const CPropertyValue& v = prop.GetValue();
    if (m_nNumbers > 0 && m_Type != PT_INT && m_Type != PT_FLOAT)
    {
        float c[4] = {0, 0, 0, 0};
        ComponentValues(prop, v, c);
        for (int i = 0; i < m_nNumbers; i++)
            m_apNumbers[i]->SetValue(c[i], true);
    }
    else if (m_nNumbers > 0)
        m_apNumbers[0]->SetValue(m_Type == PT_INT ? (double)v.intValue : (double)v.floatValue, true);
    if (m_pCheck)
    {
        m_pCheck->SetChecked(v.intValue != 0);
        m_pCheck->SetStoredInt(v.intValue != 0);
    }
    if (m_pSlider)
        m_pSlider->SetValue(v.floatValue);
    if (m_pCombo)
        m_pCombo->SelectText(v.text.Get(), nullptr);
    if (m_pText)
        m_pText->SetEditText(prop.GetText());
}

bool CPropertyRow::PollControls()
{
    CBControlItem* controls[4];
    const int count = ValueControls(controls);
    bool any = false;
    for (int i = 0; i < count; i++)
        any = controls[i]->PollChanged() || any;
    return any;
}

bool CPropertyRow::ControlsToValue(CProperty& prop)
{
    const bool edited = PollControls() || m_bPending;
    m_bPending = false;
    if (!edited)
        return false;
    if (m_nNumbers > 0 && m_Type != PT_INT && m_Type != PT_FLOAT)
    {
        float c[4] = {0, 0, 0, 0};
        for (int i = 0; i < m_nNumbers; i++)
            c[i] = (float)m_apNumbers[i]->GetValue();
        switch (m_Type)
        {
        case PT_VEC4: prop.SetVec4(c); break;
        case PT_VEC3: prop.SetVec3(c); break;
        case PT_VEC2: prop.SetVec2(c); break;
        default:
        {
            const int pair[2] = {(int)c[0], (int)c[1]};
            prop.SetIntPair(pair);
            break;
        }
        }
    }
    else if (m_nNumbers > 0)
    {
        if (m_Type == PT_INT)
            prop.SetInt((int)m_apNumbers[0]->GetValue());
        else
            prop.SetFloat((float)m_apNumbers[0]->GetValue());
    }
    if (m_pCheck)
        prop.SetBool(m_pCheck->IsChecked());
    if (m_pSlider)
        prop.SetFloat(m_pSlider->GetValue());
    if (m_pCombo)
        prop.SetListText(m_pCombo->GetCurrentText());
    if (m_pText)
    {
        if (m_Type == PT_TEXT)
            prop.SetText(m_pText->GetValue());
        else
            prop.SetIdentifier(m_pText->GetValue());
    }
    return true;
}

bool CPropertyRow::PollChanged()
{
    // Every control of the row reports, free texts too: the scenario editor re-aims the origin
    // when its latitude or longitude text is edited.
    if (PollControls())
        m_bPending = true;
    return m_bPending;
}

bool CPropertyRow::IsChanged()
{
    CBControlItem* controls[4];
    const int count = ValueControls(controls);
    bool any = m_bPending;
    for (int i = 0; i < count; i++)
        any = controls[i]->IsChanged() || any;
    return any;
}

void CPropertyRow::ShowSaved(const CProperty& prop)
{
    const CPropertyValue& s = prop.GetSavedValue();
    const CPropertyValue& v = prop.GetValue();
    if (m_nNumbers > 0 && m_Type != PT_INT && m_Type != PT_FLOAT)
    {
        float saved[4] = {0, 0, 0, 0}, now[4] = {0, 0, 0, 0};
        ComponentValues(prop, s, saved);
        ComponentValues(prop, v, now);
        for (int i = 0; i < m_nNumbers; i++)
            ShowPreviousFloat(m_apNumbers[i], saved[i], now[i]);
    }
    else if (m_nNumbers > 0 && m_Type == PT_INT)
        ShowPreviousInt(m_apNumbers[0], s.intValue, v.intValue);
    else if (m_nNumbers > 0)
        ShowPreviousFloat(m_apNumbers[0], s.floatValue, v.floatValue);
    if (m_pCheck)
        ShowPreviousInt(m_pCheck, s.intValue, v.intValue);
    if (m_pSlider)
        ShowPreviousFloat(m_pSlider, s.floatValue, v.floatValue);
    if (m_pCombo)
        ShowPreviousText(m_pCombo, s.text.Get(), v.text.Get());
    if (m_pText)
    {
        const bool free = m_Type == PT_TEXT;
        ShowPreviousText(m_pText, free ? s.freeText.Get() : s.text.Get(), free ? v.freeText.Get() : v.text.Get());
    }
}

void CPropertyRow::ShowPreviousInt(CBControlItem* pControl, int saved, int current)
{
    if (!pControl)
        return;
    pControl->SetStoredInt(saved);
    pControl->SetStoredFloat((float)saved);
    char text[32];
    std::snprintf(text, sizeof text, "%d", saved);
    pControl->SetHint(HINT_PREVIOUS, saved != current ? text : nullptr);
}

void CPropertyRow::ShowPreviousFloat(CBControlItem* pControl, float saved, float current)
{
    if (!pControl)
        return;
    pControl->SetStoredFloat(saved);
    char text[32];
    FormatFloatG(text, sizeof text, saved);
    pControl->SetHint(HINT_PREVIOUS, saved != current ? text : nullptr);
}

void CPropertyRow::ShowPreviousText(CBControlItem* pControl, const char* saved, const char* current)
{
    if (!pControl)
        return;
    saved = saved ? saved : "";
    current = current ? current : "";
    pControl->SetStoredText(saved);
    pControl->SetHint(HINT_PREVIOUS, std::strcmp(saved, current) != 0 ? saved : nullptr);
}

void CPropertyRow::SetHint(int kind, const char* text)
{
    // On the last number box of a vector, else the row's one value control.
    CBControlItem* c = m_nNumbers > 0 ? m_apNumbers[m_nNumbers - 1] : GetMain();
    if (c)
        c->SetHint(kind, text);
}

CBControlItem* CPropertyRow::GetMain() const
{
    if (m_pCaption && m_nNumbers == 0)
        return m_pCaption;
    if (m_nNumbers > 0)
        return m_apNumbers[0];
    if (m_pCheck)
        return m_pCheck;
    if (m_pSlider)
        return m_pSlider;
    if (m_pCombo)
        return m_pCombo;
    return m_pText;
}

void CPropertyRow::SetLinked(bool linked)
{
    // Only the controls made able to carry the mark (int, float and bool rows) take it.
    if (m_Type != PT_INT && m_Type != PT_FLOAT && m_Type != PT_BOOL)
        return;
    CBControlItem* controls[4];
    const int count = ValueControls(controls);
    for (int i = 0; i < count; i++)
        controls[i]->SetLinked(linked);
}

bool CPropertyRow::IsLinked() const
{
    if (m_Type != PT_INT && m_Type != PT_FLOAT && m_Type != PT_BOOL)
        return false;
    CBControlItem* controls[4];
    const int count = ValueControls(controls);
    for (int i = 0; i < count; i++)
        if (!controls[i]->IsLinked())
            return false;
    return count > 0;
}
