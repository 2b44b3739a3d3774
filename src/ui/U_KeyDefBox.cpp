// U_KeyDefBox.cpp - the key capture box.
#include "ui/U_KeyDefBox.h"

#include "graphics/GR_Colors.h"
#include "graphics/GR_Cursor.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Font.h"
#include "input/J2_KeyDefList.h"
#include "input/J2_KeyEvent.h"
#include "input/J2_UserCommands.h"
#include "ui/U_EditField.h"
#include "ui/U_Services.h"

using namespace uikeys;

// Captures one key press, with its modifiers, as text and draws that text in a labelled box.
// HandleKeyEvent turns the event into text and hands it to SetKeyText, which also refreshes the
// previous-value hint when a value is stored. Render registers the two mouse rectangles that
// HandleKeyEvent later tests for clicks, so a box can be hit only once it has been drawn;
// ResetInput gives both back, also on destruction.
CCI_KeyDefBox::~CCI_KeyDefBox()
{
    ResetInput();
}

void CCI_KeyDefBox::Init(int x, int y, int boxWidth, const char* label, int labelSide)
{
    SetPosition(x, y);
    m_BoxWidth = boxWidth;
    m_Label = label ? label : "";
    m_LabelSide = labelSide;
    m_VisibleChars = (boxWidth - 2) / 9;
}

void CCI_KeyDefBox::SetKeyText(const char* text)
{
    m_KeyText = text ? text : "";
    // Called for its side effect: it brings the previous-value hint in line with the new text.
    if (HasStoredValue())
        IsModified();
}

// Call it only when HasStoredValue is true, as the middle button does; otherwise the "nothing
// stored" marker would become the key text.
void CCI_KeyDefBox::RestoreValue()
{
    m_KeyText = m_Stored;
    IsModified();
}

bool CCI_KeyDefBox::IsModified()
{
    const bool modified = m_KeyText != m_Stored;
    if (GetHintStyle() == 2)
        SetHint(HINT_PREVIOUS, modified ? m_Stored.c_str() : nullptr);
    return modified;
}

// The label is estimated at 9 pixels a character: 5 characters beside a box of 100 give 145.
void CCI_KeyDefBox::GetSize(int* pW, int* pH) const
{
    *pW = 9 * (int)m_Label.size() + m_BoxWidth;
    *pH = 16;
}

void CCI_KeyDefBox::ResetInput()
{
    UI_ReleaseMouseRect(&m_BoxRect);
    UI_ReleaseMouseRect(&m_LabelRect);
}

int CCI_KeyDefBox::HandleKeyEvent(const TKeyEvent& ev)
{
    if (m_bHidden)
        return 0;
    // Keys listed here with a plain return 0 stay free for navigation and can't be assigned;
    // Enter, Backspace and Delete are not listed and are captured.
    switch (ev.key)
    {
    case ESCAPE:
    case TAB:
    case CAPSLOCK:
    case UP:
    case LEFT:
    case RIGHT:
    case DOWN:
    case MOUSE_RIGHT:
    case WHEEL_FWD:
    case WHEEL_BACK:
    case DOUBLE_CLICK:
        return 0;
    case MOUSE_LEFT:
        if (ev.IsGoingDown() && (UI_MouseRectWasHit(m_BoxRect) || UI_MouseRectWasHit(m_LabelRect)))
        {
            RequestFocus();
            return UC_UNDEFINED;
        }
        return 0;
    case MOUSE_MIDDLE:
        if (ev.IsGoingDown() && UI_MouseRectWasHit(m_BoxRect))
        {
            if (HasStoredValue())
                RestoreValue();
            return UC_UNDEFINED;
        }
        return 0;
    default:
        break;
    }
    if (!ev.IsGoingDown())
        return 0;
    switch (ev.key)
    {
    // A modifier is consumed but leaves the text alone: with Shift held, W arrives later with the
    // modifier in its flags.
    case LALT:
    case RALT:
    case LSHIFT:
    case RSHIFT:
    case LCTRL:
    case RCTRL:
        return UC_UNDEFINED;   // held before the key itself
    default:
        break;
    }
    CStr text;
    FormatKeyText(&text, ev.key, ev.flags);
    SetKeyText(text.Get());
    return UC_UNDEFINED;
}

void CCI_KeyDefBox::Render()
{
    if (m_bHidden)
        return;
    const int x = GetAbsX(), y = GetAbsY();
    if (m_bFocused)
    {
        FocusPulseColour();
        GR_FillRect(x - 2, y - 2, m_BoxWidth + 4, 20);
    }
    // Painted over the focus frame in the same place, so a duplicate hides the pulse.
    if (m_bDuplicate)
    {
        WarningColour();
        GR_FillRect(x - 2, y - 2, m_BoxWidth + 4, 20);
    }
    g_GRColor = g_StdColors[m_bEnabled ? COL_GREY_100 : COL_GREY_070];
    GR_FillRect(x, y, m_BoxWidth, 16);
    if (ShouldDrawModifiedMark())
    {
        ModifiedMarkColour();
        GR_FillRect(x, y, 2, 16);
    }
    UI_SetMouseRect(&m_BoxRect, TGRRect{x, y, m_BoxWidth, 16}, -1, GetText(), GetHelpText(), GetHintText(), 0,
                    CURSOR_NULL);
    BoxTextColour();
    g_GRTextFlags = 9;
    GR_DrawText(F_10_Arial_B, x + 4, y - 1, m_KeyText.c_str(), 1.0f);
    // Without this release, the rectangle of an earlier label would still take clicks.
    if (m_Label.empty())
    {
        UI_ReleaseMouseRect(&m_LabelRect);
        return;
    }
    TGRRect labelRect{};
    g_GRColor = g_StdColors[COL_GREY_100];
    if (m_LabelSide == LABEL_LEFT)
    {
        g_GRTextFlags = 33;
        GR_DrawText(F_10_Arial_W, x - 4, y - 1, m_Label.c_str(), 1.0f, &labelRect);
    }
    else
    {
        g_GRTextFlags = 9;
        GR_DrawText(F_10_Arial_W, x + m_BoxWidth + 4, y - 1, m_Label.c_str(), 1.0f, &labelRect);
    }
    UI_SetMouseRect(&m_LabelRect, labelRect, -1, GetText(), GetHelpText(), GetHintText(), 0, CURSOR_NULL);
}
