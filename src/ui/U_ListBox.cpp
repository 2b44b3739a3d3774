// U_ListBox.cpp - the combo box and the list box.
#include "ui/U_ListBox.h"

#include <cstring>
#include <string>

#include "core/StrList.h"
#include "core/Translator.h"
#include "graphics/GR_Colors.h"
#include "graphics/GR_Cursor.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Font.h"
#include "graphics/GR_Panel.h"
#include "graphics/GR_Sprite.h"
#include "input/J2_KeyEvent.h"
#include "input/J2_UserCommands.h"
#include "ui/U_EditField.h"
#include "ui/U_Services.h"

using namespace uikeys;

namespace
{
// Implements two ways of choosing one entry from a string list that the owner keeps: a drop-down
// box and an always visible list. In both, input changes m_Selection, and a follow-up step
// (UpdateSelection or UpdateLayout) clamps it, scrolls it into view, copies its text to m_Current
// and moves the scroll bar. Render registers a mouse rectangle per drawn row, and HandleKeyEvent
// maps a hit row back to an entry through m_FirstVisible, so clicks refer to what was drawn last.
// Owners learn of a new choice through PollChanged, which compares m_Selection with m_LastPolled.
const int kRow = 16;

// Folds ASCII capitals only; other characters pass unchanged.
char Fold(char c)
{
    return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c;
}

int Clamp(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// Line step and page step of a list scrolled by whole rows.
void SetRowSteps(CScrollBarV* pBar, int count, int visible)
{
    if (!pBar || visible <= 0)
        return;
    const int hidden = count - visible;
    const float line = hidden > 0 ? 1.0f / (float)hidden : 1.0f;
    pBar->SetSteps(line, (float)visible * line);
}

// Converts a first visible row to a bar position: row 5 of 30 entries with 10 visible gives 5 / 20
// = 0.25. The divisor is at least 1, so a list that fits doesn't divide by zero.
float RowPosition(float first, int count, int visible)
{
    const int hidden = count - visible;
    return first / (float)(hidden > 0 ? hidden : 1);
}

void FillRect(const TColorRGBA8& c, int x, int y, int w, int h)
{
    g_GRColor = c;
    GR_FillRect(x, y, w, h);
}

// Draws in the current g_GRColor, which the caller sets first; the lines lie inside the given
// rectangle.
void Outline(int x, int y, int w, int h)
{
    GR_FillRect(x, y, w, 1);
    GR_FillRect(x, y + h - 1, w, 1);
    GR_FillRect(x, y, 1, h);
    GR_FillRect(x + w - 1, y, 1, h);
}
}  // namespace

// Searches from the entry after the selection and wraps, so pressing a letter again walks through
// its entries: with Alpha, Beta, Bravo and Beta selected, "b" gives Bravo, then Beta again.
// Without a match the loop ends where it began and the selection stays.
void TypeAheadSelect(const CStringList* pList, int* pSelection, char c)
{
    const int count = pList ? pList->GetCount() : 0;
    if (count == 0)
        return;
    const int start = Clamp(*pSelection, 0, count - 1);
    int i = start;
    do
    {
        i = (i + 1) % count;
        if (Fold(pList->GetString(i)[0]) == Fold(c))
            break;
    } while (i != start);
    *pSelection = i;
}

// ================================================================ CCI_ComboBox

CCI_ComboBox::CCI_ComboBox()
{
    m_Label.font = F_10_Arial_W;
    // -1 marks a row without a mouse rectangle; the click test skips such rows.
    for (int& h : m_RowRects)
        h = -1;
}

CCI_ComboBox::~CCI_ComboBox()
{
    // Must come before the delete, because it also releases the rectangles of the scroll bar.
    ResetInput();
    delete m_pScrollBar;
}

int CCI_ComboBox::Count() const
{
    return m_pList ? m_pList->GetCount() : 0;
}

const char* CCI_ComboBox::Entry(int i) const
{
    return (i >= 0 && i < Count()) ? m_pList->GetString(i) : "";
}

// Turns a list entry into its display text; selection and comparison keep using the raw entry. For
// "Size" it tries "Size_S", then "Size", then falls back to the entry itself. The result can be
// the pointer passed in, so that text must outlive its use.
const char* CCI_ComboBox::Shown(const char* text) const
{
    if (!m_bTranslate || !g_pTranslator || !text || !text[0])
        return text;
    // A list of keys shows each key's short text, as the property's value reads elsewhere;
    // a key with a text of its own shows that, and one with neither shows itself.
    std::string key(text);
    key += "_S";
    const char* shown = g_pTranslator->GetText(key.c_str(), true);
    if (!shown[0])
        shown = g_pTranslator->GetText(text, true);
    return shown[0] ? shown : text;
}

// The height is that of the opened box and is rounded down to whole rows: 210 gives (210 - 24) /
// 16 = 11 rows and a minimum drop height of 200. The list is kept by pointer and not freed here. A
// second Init reuses the scroll bar.
void CCI_ComboBox::Init(int x, int y, int closedWidth, int height, const CStringList* pList)
{
    SetPosition(x, y);
    m_ClosedWidth = closedWidth;
    m_pList = pList;
    m_Rows = (height - 24) / kRow;
    m_MinDropHeight = m_Rows * kRow + 24;
    if (!m_pScrollBar)
        m_pScrollBar = new CScrollBarV;
    Measure();
}

void CCI_ComboBox::InitWithFont(int x, int y, int closedWidth, int height, const CStringList* pList,
                                const char* label)
{
    m_Label.SetText(label);
    Init(x, y, closedWidth, height, pList);
}

void CCI_ComboBox::SetScrollSteps()
{
    if (m_VisibleRows > 0)
        SetRowSteps(m_pScrollBar, Count(), m_VisibleRows);
}

// Sizes the opened box from the entries as displayed, so it has to run again when the list
// changes. The 22 pixels added to the widest text are the same margin Render allows before it
// shortens the current text.
void CCI_ComboBox::Measure()
{
    int widest = 0;
    for (int i = 0; i < Count(); i++)
    {
        int w = 0, h = 0;
        GR_MeasureText(F_10_Arial_B, Shown(Entry(i)), &w, &h);
        widest = w > widest ? w : widest;
    }
    m_DropWidth = widest + 22 > m_ClosedWidth ? widest + 22 : m_ClosedWidth;
    // 20 entries ask for 20 * 16 + 24 = 344 pixels, then the limits apply; the visible rows follow
    // from the limited height.
    m_DropHeight = Clamp(Count() * kRow + 24, m_MinDropHeight, m_MaxDropHeight);
    m_VisibleRows = (m_DropHeight - 24) / kRow;
    SetScrollSteps();
}

// Run this after each change of m_Selection by input: it restores a valid index, the scroll
// position and m_Current together.
void CCI_ComboBox::UpdateSelection()
{
    const int count = Count();
    SetScrollSteps();
    m_Selection = count > 0 ? Clamp(m_Selection, 0, count - 1) : 0;
    if (count < m_VisibleRows)
        m_FirstVisible = 0;
    // Scrolls just far enough to show the selection: with 11 visible rows and entry 15 selected,
    // the first row becomes 15 - 11 + 1 = 5.
    if (m_FirstVisible < m_Selection - m_VisibleRows + 1)
        m_FirstVisible = m_Selection - m_VisibleRows + 1;
    if (m_FirstVisible > m_Selection)
        m_FirstVisible = m_Selection;
    const int hidden = count - m_VisibleRows;
    m_FirstVisible = Clamp(m_FirstVisible, 0, hidden > 0 ? hidden : 0);
    // Render turns the position back into a row by truncation. The extra 0.01 keeps a rounding
    // error from landing one row too early: row 7 is sent as 7.01 and comes back as 7.
    if (m_pScrollBar)
        m_pScrollBar->SetPosition(RowPosition((float)m_FirstVisible + 0.01f, count, m_VisibleRows), true);
    m_Current = Entry(m_Selection);
    if (HasStoredValue())
        IsModified();
}

// Selects without reporting a change, since m_LastPolled moves along. The result tells whether the
// text itself was found, even when the fallback was taken. The scroll position is not adjusted
// here; opening the box does that through UpdateSelection.
bool CCI_ComboBox::SelectText(const char* text, const char* fallback)
{
    const int i = m_pList && text ? m_pList->Find(text, false) : -1;
    if (i < 0)
    {
        m_Selection = m_LastPolled = 0;
        // The inner call has no fallback of its own, so the recursion ends after one level.
        if (fallback)
            SelectText(fallback, nullptr);
    }
    else
    {
        m_Selection = m_LastPolled = i;
        m_Current = Entry(i);
    }
    if (HasStoredValue())
        IsModified();
    return i >= 0;
}

void CCI_ComboBox::SetSelection(int index)
{
    m_Selection = m_LastPolled = index;
    UpdateSelection();
}

// Keeps the choice by text rather than by index, since the same entry may sit elsewhere in the new
// list; if it is gone, the first entry is taken. Neither case is reported as a change.
void CCI_ComboBox::SetList(const CStringList* pList)
{
    const std::string kept = m_Current;
    m_pList = pList;
    // Has to precede UpdateSelection, which scrolls by the m_VisibleRows computed here.
    Measure();
    const int i = m_pList ? m_pList->Find(kept.c_str(), false) : -1;
    m_Selection = m_LastPolled = i < 0 ? 0 : i;
    UpdateSelection();
}

// Stops at the last entry instead of wrapping.
void CCI_ComboBox::SelectNext()
{
    if (m_Selection < Count() - 1)
        m_Selection++;
    UpdateSelection();
}

void CCI_ComboBox::RestoreValue()
{
    const int i = m_pList ? m_pList->Find(m_Stored.c_str(), false) : -1;
    m_Selection = i < 0 ? 0 : i;
    if (i >= 0)
        m_Current = Entry(i);
    IsModified();
    // No entry has index -2, so the next PollChanged reports the restored value even if the index
    // is the same as before.
    m_LastPolled = -2;
}

// Compares raw texts, while the hint shows the stored one in its display form.
bool CCI_ComboBox::IsModified()
{
    const bool modified = m_Current != m_Stored;
    if (GetHintStyle() == 2)
        SetHint(HINT_PREVIOUS, modified ? Shown(m_Stored.c_str()) : nullptr);
    return modified;
}

// Compares indices and reports a change once, until the selection moves again.
bool CCI_ComboBox::PollChanged()
{
    if (m_LastPolled == m_Selection)
        return false;
    m_LastPolled = m_Selection;
    return true;
}

void CCI_ComboBox::Update()
{
    if (m_pScrollBar)
        m_pScrollBar->EndDragIfReleased();
}

void CCI_ComboBox::ResetInput()
{
    for (int& h : m_RowRects)
        UI_ReleaseMouseRect(&h);
    UI_ReleaseMouseRect(&m_ArrowRect);
    UI_ReleaseMouseRect(&m_BoxRect);
    UI_ReleaseMouseRect(&m_AreaRect);
    if (m_pScrollBar)
        m_pScrollBar->ReleaseRects();
}

// Reports the opened size even while the box is closed; GetFocusRect cuts the height to the one
// row.
void CCI_ComboBox::GetSize(int* pW, int* pH) const
{
    TGRRect r{};
    m_Label.GetRect(&r);
    *pW = m_DropWidth + (m_Label.position == TControlLabel::RIGHT ? r.w : 0);
    *pH = m_DropHeight;
}

void CCI_ComboBox::GetFocusRect(TGRRect* pRect) const
{
    GetRect(pRect);
    pRect->h = kRow;
}

void CCI_ComboBox::SetFocus(bool focus)
{
    // Leaving the box closes its list. The base call comes last because this test needs the old
    // m_bFocused.
    if (m_bFocused && !focus && m_bOpen)
    {
        m_bOpen = false;
        UpdateSelection();
        Measure();
    }
    CBControlItem::SetFocus(focus);
}

void CCI_ComboBox::DebugDump(CStr* pText, int indent)
{
    CBControlItem::DebugDump(pText, indent);
    pText->Append(" >");
    pText->Append(m_Current.c_str());
}

// UpdateSelection makes the list open with the selected entry in view. Measuring is left to
// HandleKeyEvent, which notices the changed open state.
void CCI_ComboBox::Toggle()
{
    m_bOpen = !m_bOpen;
    UI_PlaySound("ht_pb1.wav");
    UpdateSelection();
}

// The key branches come first, then type-ahead, then the scroll bar, each tried only if nothing
// before it used the event. A non-zero result means the event was used, and it also draws the
// focus to the box.
int CCI_ComboBox::HandleKeyEvent(const TKeyEvent& ev)
{
    const bool wasOpen = m_bOpen;
    const bool down = ev.IsGoingDown();
    const bool downRep = DownOrRepeat(ev);
    const bool plain = NoModifier(ev);
    const bool overArea = UI_MouseRectWasHit(m_AreaRect);
    int result = 0;
    // Taken only while open, so a closed box leaves Escape to others. Closing this way keeps the
    // entry reached with the arrow keys.
    if (ev.key == ESCAPE && down && plain && m_bOpen)
    {
        m_bOpen = false;
        result = UC_UNDEFINED;
    }
    else if (ev.key == ENTER && down && plain)
    {
        Toggle();
        result = UC_UNDEFINED;
    }
    else if ((ev.key == PGUP || ev.key == PGDN) && downRep && plain)
    {
        // Clamping every step makes a page near the end stop at the last entry. Paging also opens
        // the list.
        for (int i = 0; i < m_VisibleRows; i++)
            m_Selection = Clamp(m_Selection + (ev.key == PGUP ? -1 : 1), 0, Count() > 0 ? Count() - 1 : 0);
        m_bOpen = true;
        UpdateSelection();
        UI_PlaySound("Pip6.wav");
        result = UC_UNDEFINED;
    }
    else if ((ev.key == UP || (ev.key == WHEEL_FWD && overArea && m_bFocused)) && downRep && plain)
    {
        if (m_Selection > 0)
            m_Selection--;
        UpdateSelection();
        UI_PlaySound("Pip6.wav");
        result = UC_UNDEFINED;
    }
    else if ((ev.key == DOWN || (ev.key == WHEEL_BACK && overArea && m_bFocused)) && downRep && plain)
    {
        SelectNext();
        UI_PlaySound("Pip6.wav");
        result = UC_UNDEFINED;
    }
    else if (ev.key == MOUSE_LEFT && down)
    {
        // Rows are tested before the arrow and the box, and only while open. A hit on row 2 with
        // m_FirstVisible 5 selects entry 7; the index must be taken before UpdateSelection, which
        // may scroll.
        for (int i = 0; i < LIST_ROW_RECTS && m_bOpen; i++)
        {
            if (m_RowRects[i] >= 0 && UI_MouseRectWasHit(m_RowRects[i]))
            {
                m_Selection = m_FirstVisible + i;
                m_bOpen = false;
                UpdateSelection();
                UI_PlaySound("ht_pb1.wav");
                result = UC_UNDEFINED;
                break;
            }
        }
        if (result == 0 && UI_MouseRectWasHit(m_ArrowRect))
        {
            Toggle();
            result = UC_UNDEFINED;
        }
        else if (result == 0 && UI_MouseRectWasHit(m_BoxRect))
        {
            if (Has(ev, KEYF_CTRL))
            {
                if (m_bLinkMarkEnabled)
                    SetLinked(!m_bLinked);
            }
            else if (m_bFocused)
                Toggle();
            result = UC_UNDEFINED;
        }
    }
    else if (ev.key == MOUSE_MIDDLE && UI_MouseRectWasHit(m_BoxRect))
    {
        if (HasStoredValue())
            RestoreValue();
        m_LastPolled = -2;
        result = UC_UNDEFINED;
    }
    // Shift is allowed, since the comparison ignores case; Ctrl and Alt combinations are left for
    // commands.
    if (result == 0 && downRep && !Has(ev, KEYF_ALT | KEYF_CTRL) && TypedChar(ev.key))
    {
        TypeAheadSelect(m_pList, &m_Selection, TypedChar(ev.key));
        UpdateSelection();
        result = UC_UNDEFINED;
    }
    if (result == 0 && m_pScrollBar && m_bOpen)
        result = m_pScrollBar->HandleEvent(ev);
    if (result != 0 && !m_bFocused)
        RequestFocus();
    // Only a changed open state needs new measurements.
    if (wasOpen != m_bOpen)
        Measure();
    return result;
}

void CCI_ComboBox::Render()
{
    const int x = GetAbsX(), y = GetAbsY();
    const int w = m_bOpen ? m_DropWidth : m_ClosedWidth;
    const int h = m_bOpen ? m_DropHeight : kRow;
    if (m_bFocused)
    {
        FocusPulseColour();
        GR_FillRect(x - 2, y - 2, w + 4, m_bOpen ? h + 4 : 20);
    }
    // Covers the opened list as well, so the wheel also works over the rows.
    UI_SetMouseRect(&m_AreaRect, TGRRect{x, y, w, h}, -1, "", "", "", 0, CURSOR_NULL);
    FaceColour();
    GR_FillRect(x, y, w - 16, kRow);
    GR_FillRect(x + w - 16, y, 16, kRow);
    g_GRColor = g_StdColors[COL_GREY_100];
    const int arrow = g_SpriteIds[m_bOpen ? SPR_ARROW_UP : SPR_ARROW_DOWN];
    if (arrow >= 0)
        GR_DrawSpriteEx(arrow, (float)(x + w - 16), (float)y, 16, 16);
    // The tab stops are global drawing state: they are borrowed for the entries and put back
    // before the label is drawn.
    const TGRTabStops savedTabs = g_GRTabStops;
    g_GRTabStops.widths = m_pTabStops;
    g_GRTabStops.count = m_TabStopCount;
    const char* current = Shown(m_Current.c_str());
    int textW = 0, textH = 0;
    GR_MeasureText(F_10_Arial_B, current, &textW, &textH);
    BoxTextColour();
    g_GRTextFlags = 9;
    // For a width of 120, text wider than 98 is cut to at most 92 pixels. Starting at x + 3 it
    // ends by x + 95, just where the dots begin.
    if (textW > w - 22)
    {
        CFont* pFont = CFontList::Get(F_10_Arial_B);
        const int fit = pFont ? pFont->CharIndexAtWidth(current, w - 28) : (int)std::strlen(current);
        const std::string cut = std::string(current, (size_t)fit);
        GR_DrawText(F_10_Arial_B, x + 3, y - 1, cut.c_str(), 1.0f);
        GR_DrawText(F_10_Arial_B, x + w - 25, y - 1, "...", 1.0f);
    }
    else
        GR_DrawText(F_10_Arial_B, x + 3, y - 1, current, 1.0f);
    if (m_pEntryCallback)
        m_pEntryCallback(this, m_Selection, x + 3, y - 1);
    // An error takes precedence when both hints are set.
    if (HasHint(HINT_ERROR) || HasHint(HINT_WARNING))
    {
        if (HasHint(HINT_ERROR))
            ErrorColour();
        else
            WarningColour();
        Outline(x, y, w, kRow);
    }
    // Notes and the modified mark share the same strip at the left edge; a note wins.
    if (HasHint(HINT_NOTE) || HasHint(HINT_NOTE2))
    {
        NoteColour();
        GR_FillRect(x, y, 2, kRow);
    }
    else if (ShouldDrawModifiedMark())
    {
        ModifiedMarkColour();
        GR_FillRect(x, y, 2, kRow);
    }
    UI_SetMouseRect(&m_ArrowRect, TGRRect{x + w - 16, y, 16, kRow}, -1, GetText(), GetHelpText(), GetHintText(), 0,
                    CURSOR_NULL);
    UI_SetMouseRect(&m_BoxRect, TGRRect{x, y, w - 16, kRow}, -1, GetText(), GetHelpText(), GetHintText(), 0,
                    CURSOR_NULL);
    if (m_bOpen)
    {
        const int count = Count();
        FillRect(TColorRGBA8{253, 253, 253, 255}, x, y + kRow, w, h - kRow);
        GR_FillRectGradientV(x, y + kRow, w, 4, TColorRGBA8{225, 225, 225, 255}, TColorRGBA8{253, 253, 253, 255});
        int barW = 0;
        if (count > m_VisibleRows && m_pScrollBar)
        {
            // While the list is open, the bar decides the first row, which is how dragging scrolls
            // it. The position is limited to 0..1 first: with 30 entries and 11 visible, 0.5 gives
            // (int)(0.5 * 19) = 9.
            float pos = m_pScrollBar->GetShown();
            pos = pos < 0.0f ? 0.0f : (pos > 1.0f ? 1.0f : pos);
            m_FirstVisible = (int)(pos * (float)(count - m_VisibleRows));
            m_pScrollBar->SetGeometry(x + w - 16, y + kRow, h - kRow, count * kRow);
            m_pScrollBar->Render();
            barW = 16;
        }
        for (int i = m_FirstVisible; i < count && i < m_FirstVisible + m_VisibleRows; i++)
        {
            const int row = i - m_FirstVisible;
            const int ty = y + 19 + kRow * row;
            const bool selected = i == m_Selection;
            if (selected)
                FillRect(g_StdColors[50], x, y + 21 + kRow * row, w - barW, kRow);
            // Set after the selection bar is filled, because FillRect changes g_GRColor.
            if (selected)
                g_GRColor = g_StdColors[COL_GREY_100];
            else
                BoxTextColour();
            g_GRTextFlags = 9;
            TGRRect r{};
            GR_DrawText(selected ? F_10_Arial_W : F_10_Arial_B, x + 3, ty, Shown(Entry(i)), 1.0f, &r);
            if (m_pEntryCallback)
                m_pEntryCallback(this, i, x + 3, ty);
            // Rows beyond LIST_ROW_RECTS are drawn but can't be clicked.
            if (row < LIST_ROW_RECTS)
                UI_SetMouseRect(&m_RowRects[row], TGRRect{x, ty, w - barW - 6, kRow}, -1, GetText(), GetHelpText(),
                                "", 0, CURSOR_NULL);
        }
        for (int row = m_VisibleRows; row < LIST_ROW_RECTS; row++)
            UI_ReleaseMouseRect(&m_RowRects[row]);
    }
    else
    {
        // A closed list must not keep rows or a bar that the mouse could still hit.
        for (int& r : m_RowRects)
            UI_ReleaseMouseRect(&r);
        if (m_pScrollBar)
            m_pScrollBar->ReleaseRects();
    }
    g_GRTabStops = savedTabs;
    LabelColour(m_bEnabled);
    m_Label.Draw(x, y, w);
}

// ================================================================ CCI_ListBox

CCI_ListBox::CCI_ListBox()
{
    for (int& h : m_RowRects)
        h = -1;
}

CCI_ListBox::~CCI_ListBox()
{
    ResetInput();
    delete m_pScrollBar;
}

int CCI_ListBox::GetCount() const
{
    return m_pList ? m_pList->GetCount() : 0;
}

// HandleKeyEvent and Render both ask this, so the bar gets events only under the condition in
// which it is drawn.
bool CCI_ListBox::HasBar() const
{
    return m_bScrollBarShown && GetCount() > m_VisibleRows;
}

void CCI_ListBox::SetScrollSteps()
{
    if (m_VisibleRows > 0)
        SetRowSteps(m_pScrollBar, GetCount(), m_VisibleRows);
}

// The height has three forms: positive is pixels, 0 fits all present entries, and negative is a
// number of rows. -8 gives 8 * 16 + 6 = 134 pixels, from which (134 - 2) / 16 yields 8 visible
// rows again.
void CCI_ListBox::Init(int x, int y, int width, int height, const char* title, CStringList* pList)
{
    SetPosition(x, y);
    m_pList = pList;
    m_Width = width;
    const int count = GetCount();
    if (height == 0)
        height = count * kRow + 6;
    else if (height < 0)
        height = -height * kRow + 6;
    m_Height = height;
    m_Title = title ? title : "";
    m_VisibleRows = (height - 2) / kRow;
    if (!m_pScrollBar)
        m_pScrollBar = new CScrollBarV;
    m_pScrollBar->SetGeometry(x + width - 16, y, height, count * kRow > height ? count * kRow : height);
    SetScrollSteps();
}

// Returns "" for an empty or missing list, where index 0 is not an entry.
const char* CCI_ListBox::GetSelectedText() const
{
    return (m_Selection >= 0 && m_Selection < GetCount()) ? m_pList->GetString(m_Selection) : "";
}

void CCI_ListBox::ClampSelection()
{
    m_Selection = GetCount() > 0 ? Clamp(m_Selection, 0, GetCount() - 1) : 0;
}

bool CCI_ListBox::SelectText(const char* text)
{
    const int i = m_pList && text ? m_pList->Find(text, false) : -1;
    m_Selection = i < 0 ? 0 : i;
    ClampSelection();
    m_LastPolled = m_Selection;
    return i >= 0;
}

// Clamps before copying to m_LastPolled, so a corrected index is not reported as a change.
void CCI_ListBox::SetSelection(int index)
{
    m_Selection = index;
    ClampSelection();
    m_LastPolled = m_Selection;
}

// Each call consumes the state. A double click sets 1, which is reported once; -9999 blocks double
// clicks until a poll has reset it to 0.
bool CCI_ListBox::PollActivate()
{
    if (m_Activation == -9999)
    {
        m_Activation = 0;
        return false;
    }
    const bool activated = m_Activation == 1;
    m_Activation = 0;
    return activated;
}

// Brings scroll position, m_Current and bar in line with the selection. The clamp has to come
// first, as the rows are computed from the selected index.
void CCI_ListBox::UpdateLayout()
{
    SetScrollSteps();
    ClampSelection();
    if (m_FirstVisible > m_Selection)
        m_FirstVisible = m_Selection;
    if (m_Selection >= m_FirstVisible + m_VisibleRows)
        m_FirstVisible = m_Selection - m_VisibleRows + 1;
    const int hidden = GetCount() - m_VisibleRows;
    m_FirstVisible = Clamp(m_FirstVisible, 0, hidden > 0 ? hidden : 0);
    m_Current = GetSelectedText();
    if (m_pScrollBar)
    {
        m_pScrollBar->SetPosition(RowPosition((float)m_FirstVisible, GetCount(), m_VisibleRows), true);
        // Discards the change just made to the bar; otherwise Update would take it for the user's
        // scrolling and compute m_FirstVisible from it again.
        m_pScrollBar->PollChanged();
    }
}

// Sorting the same column again flips the sign: calls with 2, 2, 2 pass 2, -2, 2 to Sort. The
// selection follows its text to the new row. A list that is not a CStringListDynamic keeps its
// order.
void CCI_ListBox::SortByColumn(int column)
{
    // A copy, because sorting rearranges the list that the text comes from.
    const std::string kept = GetSelectedText();
    CStringListDynamic* pDynamic = dynamic_cast<CStringListDynamic*>(m_pList);
    if (pDynamic)
    {
        if (column == m_LastSortColumn)
            column = -column;
        m_LastSortColumn = column;
        pDynamic->Sort(column);
    }
    const int i = m_pList ? m_pList->Find(kept.c_str(), false) : -1;
    m_Selection = i < 0 ? 0 : i;
    UpdateLayout();
}

void CCI_ListBox::RestoreValue()
{
    if (m_Selection == m_LastPolled)
        return;
    SelectText(m_Stored.c_str());
    m_Current = GetSelectedText();
    // Has to follow SelectText, which sets m_LastPolled to the selection; -2 matches no index and
    // makes PollChanged report the restored value.
    m_LastPolled = -2;
}

bool CCI_ListBox::IsModified()
{
    const bool modified = m_Current != m_Stored;
    if (GetHintStyle() == 2)
        SetHint(HINT_PREVIOUS, modified ? m_Stored.c_str() : nullptr);
    return modified;
}

bool CCI_ListBox::PollChanged()
{
    if (m_LastPolled == m_Selection)
        return false;
    m_LastPolled = m_Selection;
    return true;
}

// Carries the user's scrolling over to the rows: with 20 hidden rows, position 0.5 gives first row
// 10. The selection is left alone and may scroll out of view.
void CCI_ListBox::Update()
{
    if (!m_pScrollBar)
        return;
    m_pScrollBar->EndDragIfReleased();
    if (m_pScrollBar->PollChanged())
    {
        const int hidden = GetCount() - m_VisibleRows;
        m_FirstVisible = (int)(m_pScrollBar->ClampPosition() * (float)(hidden > 0 ? hidden : 0));
        SetScrollSteps();
    }
}

void CCI_ListBox::ResetInput()
{
    if (m_pScrollBar)
        m_pScrollBar->ReleaseRects();
    UI_ReleaseMouseRect(&m_AreaRect);
    UI_ReleaseMouseRect(&m_TitleRect);
    for (int& h : m_RowRects)
        UI_ReleaseMouseRect(&h);
}

int CCI_ListBox::HandleKeyEvent(const TKeyEvent& ev)
{
    // Unlike in the combo box, the bar is asked first; an event it uses skips everything below
    // except the focus request.
    int result = m_pScrollBar && HasBar() ? m_pScrollBar->HandleEvent(ev) : 0;
    const bool down = ev.IsGoingDown();
    const bool downRep = DownOrRepeat(ev);
    const bool plain = NoModifier(ev);
    const bool overArea = UI_MouseRectWasHit(m_AreaRect);
    const int last = GetCount() > 0 ? GetCount() - 1 : 0;
    // Moves one entry at a time, so a page that doesn't fit still reaches the end: from 7 with
    // last entry 9, five steps go to 8 and 9, and the other three sound the refusal.
    auto move = [&](int by) {
        for (int i = 0; i < (by < 0 ? -by : by); i++)
        {
            const int next = m_Selection + (by < 0 ? -1 : 1);
            if (next < 0 || next > last)
                UI_PlaySound("Pip1.wav");
            else
                m_Selection = next;
        }
        UpdateLayout();
        UI_PlaySound("Pip6.wav");
        result = UC_UNDEFINED;
    };
    if (result != 0)
    {
    }
    else if (ev.key == ENTER && down && plain)
    {
        UI_PlaySound("ht_pb1.wav");
        result = UC_UNDEFINED;
    }
    else if ((ev.key == PGUP || ev.key == PGDN) && downRep && plain)
        move(ev.key == PGUP ? -m_VisibleRows : m_VisibleRows);
    else if ((ev.key == UP || (ev.key == WHEEL_FWD && overArea && m_bFocused)) && downRep && plain)
        move(-1);
    else if ((ev.key == DOWN || (ev.key == WHEEL_BACK && overArea && m_bFocused)) && downRep && plain)
        move(1);
    else if (ev.key == MOUSE_LEFT && down)
    {
        // Outside the row test, so a click on the empty part below the entries takes the focus
        // too.
        if (overArea && !m_bFocused)
            RequestFocus();
        for (int i = 0; i < LIST_ROW_RECTS; i++)
        {
            if (m_RowRects[i] >= 0 && UI_MouseRectWasHit(m_RowRects[i]))
            {
                m_Selection = m_FirstVisible + i;
                UpdateLayout();
                UI_PlaySound("ht_pb1.wav");
                result = UC_UNDEFINED;
                break;
            }
        }
        // Finds the clicked column by adding up the tab widths. With widths 100 and 50, an offset
        // of 120 passes the first sum (100) and stops at 150, giving column 2; a click beyond the
        // last width counts as the last column.
        if (result == 0 && UI_MouseRectWasHit(m_TitleRect))
        {
            int mx = 0, my = 0;
            MouseInViewport(*this, &mx, &my);
            const int offset = mx - (GetAbsX() + 4);
            int column = 0, sum = 0;
            for (int i = 0; i < m_TabStopCount && sum < offset; i++)
            {
                sum += m_pTabStops[i];
                column++;
            }
            // Columns are counted from 1 (the whole text when there are no tab stops).
            SortByColumn(column < 1 ? 1 : column);
            result = UC_UNDEFINED;
        }
    }
    else if (ev.key == DOUBLE_CLICK && down && overArea && m_Activation != -9999)
    {
        m_Activation = 1;
        result = UC_UNDEFINED;
    }
    if (result == 0 && downRep && !Has(ev, KEYF_ALT | KEYF_CTRL) && TypedChar(ev.key))
    {
        TypeAheadSelect(m_pList, &m_Selection, TypedChar(ev.key));
        UpdateLayout();
        result = UC_UNDEFINED;
    }
    if (result != 0 && !m_bFocused)
        RequestFocus();
    return result;
}

void CCI_ListBox::Render()
{
    const int x = GetAbsX(), y = GetAbsY();
    const TGRTabStops savedTabs = g_GRTabStops;
    // The title and the rows are drawn with the same tab stops, which lines the headings up with
    // their columns.
    g_GRTabStops.widths = m_pTabStops;
    g_GRTabStops.count = m_TabStopCount;
    g_GRColor = g_StdColors[COL_GREY_100];
    g_GRShadowColor = TColorRGBA8{0, 0, 0, 255};
    g_GRTextFlags = 265;
    TGRRect titleRect{};
    GR_DrawText(F_10_Arial_W, x + 4, y - 20, m_Title.c_str(), 1.0f, &titleRect);
    // Widened from the drawn text to the list, so a click beside a short heading still sorts.
    titleRect.w = m_Width - 4;
    UI_SetMouseRect(&m_TitleRect, titleRect, -1, "", "", "", 0, CURSOR_NULL);
    if (m_bFocused)
    {
        FocusPulseColour();
        GR_FillRect(x - 2, y - 2, m_Width + 4, m_Height + 4);
    }
    FillRect(g_StdColors[COL_GREY_100], x, y, m_Width, m_Height);
    const bool bar = HasBar();
    // Leaves room for the 16 pixel bar.
    const int rowW = bar ? m_Width - 20 : m_Width - 4;
    // Estimates 9 pixels a character: a width of 200 without a bar gives 184 / 9 = 20, so a longer
    // text keeps 17 characters and gets three dots. The test for more than 3 keeps the substring
    // length positive.
    const int maxChars = (bar ? m_Width - 32 : m_Width - 16) / 9;
    const int count = GetCount();
    for (int i = m_FirstVisible; i < count && i < m_FirstVisible + m_VisibleRows; i++)
    {
        const int row = i - m_FirstVisible;
        const bool selected = i == m_Selection;
        const TGRRect r{x + 2, y + 5 + kRow * row, rowW, 17};
        if (selected)
            FillRect(g_StdColors[50], r.x, r.y, r.w, r.h);
        std::string text = m_pList->GetString(i);
        if ((int)text.size() > maxChars && maxChars > 3)
            text = text.substr(0, (size_t)maxChars - 3) + "...";
        if (selected)
            g_GRColor = g_StdColors[COL_GREY_100];
        else
            BoxTextColour();
        g_GRTextFlags = 9;
        GR_DrawText(selected ? F_10_Arial_W : F_10_Arial_B, x + 4, y + 4 + kRow * row, text.c_str(), 1.0f);
        // The full entry is passed along with the row, so a shortened text can still be supplied
        // in whole.
        if (row < LIST_ROW_RECTS)
            UI_SetMouseRect(&m_RowRects[row], r, -1, GetText(), m_pList->GetString(i), "", 0, CURSOR_NULL);
    }
    // Releases the rows below the last entry. The start can be negative if the list has shrunk
    // above m_FirstVisible, hence the inner test.
    for (int row = count - m_FirstVisible; row < LIST_ROW_RECTS; row++)
        if (row >= 0)
            UI_ReleaseMouseRect(&m_RowRects[row]);
    g_GRTabStops = savedTabs;
    if (bar && m_pScrollBar)
    {
        // Renewed on each draw, so the bar follows the list's absolute position and current number
        // of entries; the content height is never less than the box.
        m_pScrollBar->SetGeometry(x + m_Width - 16, y, m_Height, count * kRow > m_Height ? count * kRow : m_Height);
        m_pScrollBar->Render();
    }
    else if (m_pScrollBar)
        m_pScrollBar->ReleaseRects();
    UI_SetMouseRect(&m_AreaRect, TGRRect{x, y, m_Width, m_Height}, -1, "", "", "", 0, CURSOR_NULL);
}
