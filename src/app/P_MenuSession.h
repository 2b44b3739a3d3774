// P_MenuSession.h - CProcMenuSession, the logbook screen (slot 2): the pilot's flight time as three
// tables (totals by aircraft type, by aircraft, every flight session), restricted to a range of
// months with a grid of year and month buttons; it deletes a flight session, exports the logbook
// and opens the certificate screen. The statistics themselves are the user admin's.
#pragma once
#include "app/P_MenuEx.h"
#include "core/Str.h"
#include "core/StrList.h"
#include "ui/U_Button.h"
#include "ui/U_ListBox.h"
#include "ui/U_Slider.h"

class CProcMenuSession : public CProcMenuEx
{
public:
    enum { ROWS = 2, MONTHS = 12 };

    void Init() override;
    void OnEnterProcess(int previous) override;
    void Run() override;
    void Render() override;
    void ReInit() override;
    void Reshape() override;

    // The month grid's range (start and end year and month; 2000/0 .. 2105/0 is no restriction).
    void GetRange(int* pStartYear, int* pStartMonth, int* pEndYear, int* pEndMonth) const;
    CCI_ListBox& SessionList() { return m_Lists[2]; }
    CCI_Button& MonthButton(int row, int month) { return m_Month[row][month]; }
    CCI_Button& DeleteButton() { return m_Delete; }
    const char* FilterText() const { return m_Filter.GetLabelText(); }

private:
    void ApplyRange();
    void RefreshFilterButtons();
    void RebuildLists();
    // Fits the page to the window: below 768 rows the session list gives up rows and the
    // buttons and the month grid under it move up, so that this year's row stays on screen; a
    // window narrower than 1024 pixels, or shorter than that allows, gets the 800 x 600 page.
    void LayOutForWindow();
    int m_SectionTop[3] = {0, 0, 0};

    CCI_StaticText m_Title, m_Subtitle;
    CCI_Button m_Back, m_Delete, m_Upload, m_Certificate, m_Export;
    CCI_StaticText m_ExportPath;
    CStr m_Legend;
    CCI_StaticText m_Section[3];
    CStr m_Header[3];
    CCI_ListBox m_Lists[3];
    CStringListDynamic m_Strings[3];
    CCI_StaticText m_Filter;
    int m_Year[ROWS] = {0, 0};
    CCI_Button m_YearButton[ROWS];
    CCI_Button m_Month[ROWS][MONTHS];
    CStr m_YearText[ROWS];
    CStr m_MonthText[MONTHS];
    int m_RangeState = 0;
    int m_StartYear = 2000, m_StartMonth = 0, m_EndYear = 2105, m_EndMonth = 0;
};
