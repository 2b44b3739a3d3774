// U_ListBox.h - the two selection controls over a CStringList: CCI_ComboBox (one-line box with
// a drop-down) and CCI_ListBox (titled, always open list with a scroll bar, sortable columns
// and double-click activation). Both bind by the selected entry's text (stored value) and
// poll the selection index. Entries may hold tab-separated columns; rows are 16 pixels high.
// A typed letter selects the next entry that begins with it.
#pragma once
#include <cstdint>
#include <string>

#include "ui/U_ControlItem.h"
#include "ui/U_ScrollBar.h"

class CStringList;
class CCI_ComboBox;
typedef void (*TComboEntryDrawFn)(CCI_ComboBox* pCombo, int entry, int x, int y);

enum { LIST_ROW_RECTS = 200 };

class CCI_ComboBox : public CBControlItem
{
public:
    CCI_ComboBox();
    ~CCI_ComboBox() override;

    void Init(int x, int y, int closedWidth, int height, const CStringList* pList);
    void InitWithFont(int x, int y, int closedWidth, int height, const CStringList* pList, const char* label);
    void SetLabelSide(int side) { m_Label.position = side; }
    void SetTranslate(bool on) { m_bTranslate = on; }
    void SetTabStops(const int* widths, int count)
    {
        m_pTabStops = widths;
        m_TabStopCount = count;
    }
    void SetMaxDropHeight(int h) { m_MaxDropHeight = h; }
    void SetEntryCallback(TComboEntryDrawFn fn) { m_pEntryCallback = fn; }
    void Measure();
    bool SelectText(const char* text, const char* fallback);
    void SetSelection(int index);
    void SetList(const CStringList* pList);
    void SelectNext();
    int GetSelection() const { return m_Selection; }
    const char* GetCurrentText() const { return m_Current.c_str(); }
    // The current entry as drawn (translated when the list holds keys).
    const char* GetCurrentShownText() const { return Shown(m_Current.c_str()); }
    bool IsOpen() const { return m_bOpen; }
    int GetRowHeight() const { return 16; }

    void Update() override;
    int HandleKeyEvent(const TKeyEvent& ev) override;
    void Render() override;
    void ResetInput() override;
    void SetFocus(bool focus) override;
    bool CanFocus() const override { return true; }
    void StoreValue() override { m_Stored = m_Current; }
    void RestoreValue() override;
    bool IsModified() override;
    bool HasStoredValue() const override { return m_Stored != "\t\n\r"; }
    void SetStoredText(const char* text) override { m_Stored = text ? text : ""; }
    bool IsChanged() override { return m_LastPolled != m_Selection; }
    bool PollChanged() override;
    void GetSize(int* pW, int* pH) const override;
    void GetFocusRect(TGRRect* pRect) const override;
    void DebugDump(CStr* pText, int indent) override;
    const char* GetTypeCode() const override { return "CB"; }

private:
    int Count() const;
    const char* Entry(int i) const;
    const char* Shown(const char* text) const;
    void UpdateSelection();
    void SetScrollSteps();
    void Toggle();

    std::string m_Current;
    std::string m_Stored = "\t\n\r";
    int32_t m_Selection = 0, m_LastPolled = 0;
    const CStringList* m_pList = nullptr;   // not owned
    bool m_bTranslate = false;
    const int* m_pTabStops = nullptr;       // not owned
    int32_t m_TabStopCount = 0;
    int32_t m_ClosedWidth = 0;
    int32_t m_MinDropHeight = 0;
    int32_t m_MaxDropHeight = 99999;
    int32_t m_DropWidth = 0, m_DropHeight = 0;
    TControlLabel m_Label;
    int32_t m_FirstVisible = 0, m_Rows = 0, m_VisibleRows = 0;
    bool m_bOpen = false;
    CScrollBarV* m_pScrollBar = nullptr;    // owned
    int32_t m_RowRects[LIST_ROW_RECTS];
    int32_t m_ArrowRect = -1, m_BoxRect = -1, m_AreaRect = -1;
    TComboEntryDrawFn m_pEntryCallback = nullptr;
};

class CCI_ListBox : public CBControlItem
{
public:
    CCI_ListBox();
    ~CCI_ListBox() override;

    // height 0: one row per entry; -n: n rows.
    void Init(int x, int y, int width, int height, const char* title, CStringList* pList);
    void SetTabStops(const int* widths, int count)
    {
        m_pTabStops = widths;
        m_TabStopCount = count;
    }
    void SetScrollBarShown(bool on) { m_bScrollBarShown = on; }
    const char* GetSelectedText() const;
    int GetCount() const;
    int GetSelection() const { return m_Selection; }
    bool SelectText(const char* text);
    void SetSelection(int index);
    bool PollActivate();
    void UpdateLayout();
    void SortByColumn(int column);
    int GetHeight() const { return m_Height; }
    int GetVisibleRows() const { return m_VisibleRows; }
    int GetFirstVisible() const { return m_FirstVisible; }

    void Update() override;
    int HandleKeyEvent(const TKeyEvent& ev) override;
    void Render() override;
    void ResetInput() override;
    bool CanFocus() const override { return true; }
    void StoreValue() override { m_Stored = m_Current; }
    void RestoreValue() override;
    bool IsModified() override;
    bool HasStoredValue() const override { return m_Stored != "\t\n\r"; }
    void SetStoredText(const char* text) override { m_Stored = text ? text : ""; }
    bool IsChanged() override { return m_LastPolled != m_Selection; }
    bool PollChanged() override;
    void GetSize(int* pW, int* pH) const override
    {
        *pW = m_Width;
        *pH = m_Height;
    }
    const char* GetTypeCode() const override { return "LB"; }

private:
    void SetScrollSteps();
    void ClampSelection();
    bool HasBar() const;

    std::string m_Current;
    std::string m_Stored = "\t\n\r";
    int32_t m_Selection = 0, m_LastPolled = -1;
    CStringList* m_pList = nullptr;   // not owned
    const int* m_pTabStops = nullptr;
    int32_t m_TabStopCount = 0;
    int32_t m_Width = 0, m_Height = 0;
    std::string m_Title;
    int32_t m_TitleRect = -1;
    int32_t m_Activation = -9999;
    int32_t m_FirstVisible = 0, m_VisibleRows = 0;
    CScrollBarV* m_pScrollBar = nullptr;   // owned
    bool m_bScrollBarShown = true;
    int32_t m_RowRects[LIST_ROW_RECTS];
    int32_t m_AreaRect = -1;
    int32_t m_LastSortColumn = -1;
};

// Moves *pSelection to the next entry starting with c (letters case-folded), wrapping, until it
// is found or the walk is back where it began.
void TypeAheadSelect(const CStringList* pList, int* pSelection, char c);
