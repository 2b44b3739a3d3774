// P_MenuSession.cpp - the logbook screen.
#include "app/P_MenuSession.h"

#include <cstdlib>
#include <cstring>

#include "core/Log.h"
#include "core/Stopwatch.h"
#include "core/Translator.h"
#include "graphics/GR_Colors.h"
#include "graphics/GR_Cursor.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Font.h"
#include "graphics/GR_Panel.h"
#include "graphics/GR_Sprite.h"
#include "graphics/Win_Window.h"
#include "input/J2_UserCommands.h"
#include "platform/Plat_FS.h"
#include "records/USR_UserAdmin.h"
#include "ui/U_ControlPage.h"

namespace
{
// Shows the stored flight sessions as three lists limited to a range of months, lets the pilot
// change that range and delete a session, and leads on to the certificate screen. Init builds the
// controls once at full-page positions, and LayOutForWindow then fits them to the real window,
// again at each entry and reshape. Run turns clicks in the month grid into the four range fields,
// after which ApplyRange has to come before RebuildLists, because it puts the two ends in order.
// The user admin supplies the rows, and a session row ends in the index that Run reads back to
// delete it.
const char* Text(const char* key) { return g_pTranslator ? g_pTranslator->GetText(key, true) : key; }
// These are column widths, not positions. They add up to 934 for the 984-pixel list, and the
// compact set adds up to 746 for its 760-pixel list, so a wider column must be paid for by
// another.
const int kTabs[14] = {90, 120, 125, 52, 57, 52, 52, 57, 52, 57, 60, 60, 75, 25};
// The columns of the 800 x 600 page: narrower where the full page leaves room beside the texts.
const int kTabsCompact[14] = {84, 96, 80, 46, 50, 40, 40, 42, 40, 40, 60, 48, 60, 20};
// Left edges of buttons 30 pixels wide: the first clears the year button, which ends at 70, and
// the last ends at 462, short of the export button's x on both pages.
const int kMonthX[12] = {74, 106, 138, 172, 204, 236, 270, 302, 334, 368, 400, 432};
// The section titles start right of the hourglass drawn before each.
const int kHourglassX = 12, kHourglassSize = 18;
// The hourglass ends at 12 + 18 = 30, which leaves a gap of 6 pixels.
const int kSectionTitleX = 36;
// The most the session list may shrink in a short window: four of its rows are left.
const int kMaxLift = 100;
const int kPageW = 1024, kPageH = 768;

// Where the page's parts go: the full 1024 x 768 page (less its lift in a shorter window), and
// the 800 x 600 page of a window too small for that, in which every part is whole on screen.
struct TSessionLayout
{
    // The height is given without lift. LayOutForWindow takes the lift off it and off each part
    // below the third list.
    int w, h;
    int titleX, titleY, subtitleY, backX, backY;
    int sectionTop[3], listTop[3], listHeight[3], listWidth;
    // Row 0 is this year and stands below row 1, last year, which is why the larger y comes first
    // in yearRowY.
    int pathY, filterY, deleteX, deleteY, buttonsX, buttonsY, yearRowY[2];
    const int* tabs;
};
// The values follow the struct's field order, and nearly all are plain ints, so a field added or
// moved there must be matched in both tables by hand. The third list ends at 510 + 180 = 690, just
// above the path line at 693.
const TSessionLayout kFull = {kPageW, kPageH, 512, 1, 71, 20, 7, {110, 230, 470}, {150, 270, 510}, {60, 180, 180},
                              984, 693, 700, 972, 694, 512, 703, {744, 720}, kTabs};
// A list's column heads stand in the 20 rows above it, under its section's title.
const TSessionLayout kCompact = {800, 600, 400, 0, 66, 10, 4, {100, 198, 334}, {140, 238, 374}, {56, 94, 110},
                                 760, 490, 516, 748, 490, 500, 532, {576, 552}, kTabsCompact};
// A session row holds 13 tabs before its index in the stored sessions.
const int kIndexTab = 13;

// The text from the n-th tab on (after it); null when the row has fewer tabs.
const char* AfterTab(const char* row, int n)
{
    // Counts n down at each tab: in "a\tb\tc" an n of 1 gives "b\tc" and 2 gives "c". The count
    // drops before it is tested, so n must be at least 1. The result points into the row and lasts
    // no longer than it does.
    for (const char* p = row; *p; ++p)
        if (*p == '\t' && --n == 0)
            return p + 1;
    return nullptr;
}
}  // namespace

// Order matters here: the legend and column heads are formatted before the loop that hands them to
// the lists, and the layout call at the end needs every control to exist.
void CProcMenuSession::Init()
{
    InitMenu(1024, 768);
    m_BackProcess = PROC_NONE;
    SetBackground(g_SpriteIds[SPR_LOGBOOK_BK], TColorRGBA8{255, 255, 255, 255});
    m_Title.Init(512, 1, Text("IDS_MENU_SESSION"), CCI_StaticText::TYPE_TITLE_CENTRE);
    m_Title.SetTextColour(ColorHSLToRGBA(54.0f, 1.0f, 0.7f, 1.0f));
    AddItem(&m_Title);
    m_Subtitle.Init(512, 71, "", CCI_StaticText::TYPE_TITLE_CENTRE);
    m_Subtitle.SetScale(0.5f);
    AddItem(&m_Subtitle);
    InitSpriteButton(m_Back, 20, 7, 64, "APP_LEFT_BACK", nullptr);
    m_Back.SetTabSkip(true);
    AddItem(&m_Back);
    InitSpriteButton(m_Delete, 972, 694, 32, "APP_BIN", "IDS_MENU_SESSION_DELETE");
    m_Delete.SetTwoStage(true);
    AddItem(&m_Delete);
    InitSpriteButton(m_Upload, 598, 703, 64, "APP_CLOUD_UPLOAD", "IDS_UC_APP_TRAINING_UPLOAD_S");
    // Upload and export carry a user command and are not polled in Run, unlike the certificate and
    // delete buttons.
    m_Upload.SetUserCommand(UC_APP_TRAINING_UPLOAD);
    AddItem(&m_Upload);
    InitSpriteButton(m_Certificate, 684, 703, 64, "APP_CERTIFICATE", "IDS_UC_MENU_CERTIFICATE_S");
    AddItem(&m_Certificate);
    InitSpriteButton(m_Export, 512, 703, 64, "APP_FLOPPY", "IDS_UC_APP_TRAINING_EXPORT_S");
    m_Export.SetUserCommand(UC_APP_TRAINING_EXPORT);
    AddItem(&m_Export);
    m_ExportPath.Init(512, 693, "", CCI_StaticText::TYPE_CENTRE);
    m_ExportPath.SetTextColour(TColorRGBA8{255, 255, 0, 255});
    m_ExportPath.SetHoverColour(TColorRGBA8{0, 255, 255, 255}, false);
    // Stays hidden until Run finds that the user admin has a logbook path.
    m_ExportPath.SetHidden(true);
    AddItem(&m_ExportPath);

    m_Legend.Format("A/C = %s\nVLOS = %s\nBVLOS = %s\nGPS, ATT, MAN = %s\nOSD = %s\nINS = %s", Text("IDS_AIRCRAFT"),
                    Text("IDS_VLOS_L"), Text("IDS_BVLOS_L"), Text("IDS_FLIGHT_MODE"), Text("IDS_OSD_L"),
                    Text("IDS_INSTRUMENTS_L"));
    const char* sections[3][2] = {{"IDS_PILOT_LOGBOOK_TOTALS_BY_AIRCRAFT_TYPE", "IDS_PILOT_LOGBOOK_HOURS"},
                                  {"IDS_PILOT_LOGBOOK_TOTALS_BY_AIRCRAFT", "IDS_PILOT_LOGBOOK_HOURS"},
                                  {"IDS_PILOT_LOGBOOK_ALL_SESSIONS", "IDS_PILOT_LOGBOOK_MINUTES"}};
    // Eleven columns that the three tables share, so their figures line up under each other.
    CStr f;
    f.Format("%s\tVLOS\tBVLOS\tGPS\tATT\tMAN\tOSD\tINS\t%s\t%s\t%s", Text("IDS_FLIGHT_TIME"), Text("IDS_CRASH"),
             Text("IDS_PROPS"), Text("IDS_DAMAGE"));
    // Two empty columns stand where the session table has its date and aircraft.
    m_Header[0].Format("\t\t%s", f.c_str());
    m_Header[1].Format("A/C\t\t%s", f.c_str());
    // Date, aircraft, the eleven shared columns and the ID make 14 columns. That puts 13 tabs
    // before the ID, which kIndexTab and the 14 tab stops rely on.
    m_Header[2].Format("%s\tA/C\t%s\tID", Text("IDS_DATE"), f.c_str());
    for (int i = 0; i < 3; ++i)
    {
        CStr title;
        title.Format("%s (%s)", Text(sections[i][0]), Text(sections[i][1]));
        m_Section[i].Init(kSectionTitleX, kFull.sectionTop[i], title, CCI_StaticText::TYPE_LEFT);
        m_Section[i].SetFont(F_12_Arial_W);
        AddItem(&m_Section[i]);
        // The list is given the address of its string list, so rows are changed in m_Strings and
        // UpdateLayout is called afterwards.
        m_Lists[i].Init(20, kFull.listTop[i], kFull.listWidth, kFull.listHeight[i], m_Header[i], &m_Strings[i]);
        m_Lists[i].SetTabStops(kTabs, 14);
        m_Lists[i].SetText(m_Legend, m_Legend);
        AddItem(&m_Lists[i]);
    }

    // The month grid: last year above, this year below.
    int year = 0, month = 0, day = 0;
    GetDate(year, month, day);
    for (int m = 0; m < MONTHS; ++m)
        m_MonthText[m].Format("%d", m + 1);
    // Counts down so that the upper row, last year's, is added to the page first.
    for (int row = 1; row >= 0; --row)
    {
        const int y = row == 1 ? 720 : 744;
        // The years are set only here, and both the month toggles and the session months are
        // matched against them.
        m_Year[row] = row == 1 ? year - 1 : year;
        m_YearText[row].Format("%d", m_Year[row]);
        m_YearButton[row].Init(20, y, 50, 18, nullptr);
        m_YearButton[row].SetTextMode(m_YearText[row]);
        AddItem(&m_YearButton[row]);
        for (int m = 0; m < MONTHS; ++m)
        {
            CCI_Button& b = m_Month[row][m];
            b.Init(kMonthX[m], y, 30, 18, nullptr);
            b.SetTextMode(m_MonthText[m]);
            b.SetColour(CCI_Button::COLOUR_TOGGLED, TColorRGBA8{240, 240, 200, 255});
            AddItem(&b);
        }
    }
    m_Filter.Init(20, 700, "Filter", CCI_StaticText::TYPE_LEFT);
    AddItem(&m_Filter);
    LayOutForWindow();
}

// Picks one of the two position tables, works out the lift and moves every control. It can be
// repeated at any time, since each position is computed from the table and not from the control's
// present place.
void CProcMenuSession::LayOutForWindow()
{
    const int screenW = GR_GetScreenWidth(), screenH = GR_GetScreenHeight();
    // A window 700 rows high gives a lift of 68, one of 1080 gives -312 and so 0, and one of 600
    // gives 168, cut to 100. A height of 0 counts as unknown and gives no lift.
    int lift = screenH > 0 ? kPageH - screenH : 0;
    lift = lift < 0 ? 0 : (lift > kMaxLift ? kMaxLift : lift);
    // Narrower than the page, or shorter than its lift allows: the page was cut on every side,
    // its back arrow and export button below the window.
    const bool compact = (screenW > 0 && screenW < kPageW) || (screenH > 0 && screenH < kPageH - kMaxLift);
    // A height of 668 still takes the full page with the whole lift of 100, while 667 takes the
    // compact one.
    const TSessionLayout& l = compact ? kCompact : kFull;
    // The compact positions are already made for 600 rows, so a lift left over from the test above
    // would push the lower controls into the third list.
    if (compact)
        lift = 0;
    m_MenuWidth = l.w;
    m_MenuHeight = l.h - lift;
    m_Title.SetPosition(l.titleX, l.titleY);
    m_Subtitle.SetPosition(l.titleX, l.subtitleY);
    m_Back.SetPosition(l.backX, l.backY);
    for (int i = 0; i < 3; ++i)
    {
        // Kept for Render, which draws the hourglasses itself.
        m_SectionTop[i] = l.sectionTop[i];
        m_Section[i].SetY(l.sectionTop[i]);
        // Lists are resized by a new Init, and the tab stops differ between the pages, so they are
        // set again. Only the third list gives up the lift, at most 180 - 100 = 80 rows of pixels
        // left, which is exactly the room the controls below it move into.
        m_Lists[i].Init(20, l.listTop[i], l.listWidth, l.listHeight[i] - (i == 2 ? lift : 0), m_Header[i], &m_Strings[i]);
        m_Lists[i].SetTabStops(l.tabs, 14);
    }
    m_Delete.SetPosition(l.deleteX, l.deleteY - lift);
    // Export, upload and certificate side by side, 86 pixels apart.
    m_Export.SetPosition(l.buttonsX, l.buttonsY - lift);
    m_Upload.SetPosition(l.buttonsX + 86, l.buttonsY - lift);
    m_Certificate.SetPosition(l.buttonsX + 172, l.buttonsY - lift);
    m_ExportPath.SetPosition(l.titleX, l.pathY - lift);
    m_Filter.SetY(l.filterY - lift);
    for (int row = 0; row < ROWS; ++row)
    {
        const int y = l.yearRowY[row] - lift;
        m_YearButton[row].SetY(y);
        for (int m = 0; m < MONTHS; ++m)
            m_Month[row][m].SetY(y);
    }
    if (m_pPage)
        m_pPage->SetRect(TGRRect{0, 0, m_MenuWidth, m_MenuHeight});
}

void CProcMenuSession::Reshape()
{
    // The new page size has to be in place before the base class does its own reshaping.
    LayOutForWindow();
    CProcMenuEx::Reshape();
}

// Writes through all four pointers without a test, so none may be null.
void CProcMenuSession::GetRange(int* pStartYear, int* pStartMonth, int* pEndYear, int* pEndMonth) const
{
    *pStartYear = m_StartYear;
    *pStartMonth = m_StartMonth;
    *pEndYear = m_EndYear;
    *pEndMonth = m_EndMonth;
}

void CProcMenuSession::OnEnterProcess(int previous)
{
    SetCursorShape(CURSOR_WAIT, true);
    LOGMSG(LOGF_INFO, "PROC", "OnEnterProcess CProcMenuSession");
    LayOutForWindow();
    CProcMenuEx::OnEnterProcess(previous);
    // The flying since the last save is a session of the logbook too: stored now (later flying
    // of the same model and site joins it), the tables show the time the pilot box counts.
    if (g_pUserAdmin)
        g_pUserAdmin->CloseCurrentSession();
    // Must follow the storing of the current session, so that its month can be chosen and its row
    // is listed.
    ApplyRange();
    RebuildLists();
    if (m_pPage)
        m_pPage->RequestFocus(&m_Back);
    // Hiding the path makes Run fetch it again, so each visit shows the path of the pilot now
    // loaded.
    m_ExportPath.SetHidden(true);
    m_Title.SetText(Text("IDS_MENU_SESSION"));
    m_Subtitle.SetText(g_pUserAdmin ? g_pUserAdmin->GetDisplayName() : "");
    // Coming back from the certificate keeps the screen that opened the logbook.
    if (previous != PROC_CERTIFICATE)
        m_BackProcess = previous;
    SetCursorShape(CURSOR_WAIT, false);
}

void CProcMenuSession::ApplyRange()
{
    // Year * 100 + month compares in date order. If the first click was 2025/3 and the second
    // 2024/11, 202411 is less than 202503 and the ends are swapped.
    if (m_EndYear * 100 + m_EndMonth < m_StartYear * 100 + m_StartMonth)
    {
        std::swap(m_StartYear, m_EndYear);
        std::swap(m_StartMonth, m_EndMonth);
    }
    const int first = m_StartYear * 100 + m_StartMonth, last = m_EndYear * 100 + m_EndMonth;
    for (int row = 0; row < ROWS; ++row)
        for (int m = 0; m < MONTHS; ++m)
        {
            // Both ends belong to the range. The starting range gives 200000 to 210500, so every
            // month of the grid is toggled on.
            const int key = m_Year[row] * 100 + m + 1;
            m_Month[row][m].SetToggled(first <= key && key <= last);
        }
    RefreshFilterButtons();
    CStr text;
    // The unrestricted range starts in 2000 and leaves the filter text empty.
    if (m_StartYear > 2000)
        text.Format("%d/%d - %d/%d", m_StartYear, m_StartMonth, m_EndYear, m_EndMonth);
    m_Filter.SetText(text);
}

void CProcMenuSession::RefreshFilterButtons()
{
    // Only months that hold a flight session can be chosen.
    for (int row = 0; row < ROWS; ++row)
    {
        m_YearButton[row].SetEnabled(false);
        for (CCI_Button& b : m_Month[row])
            b.SetEnabled(false);
    }
    // Everything was disabled above, so a month is enabled again only if some session falls in it.
    // The chosen range plays no part here.
    if (g_pUserAdmin)
        for (const TSessionStats& s : g_pUserAdmin->m_Profile.sessions)
        {
            int y = 0, m = 0, d = 0;
            GetDate(y, m, d, s.start ? s.start : 1);
            for (int row = 0; row < ROWS; ++row)
                if (m_Year[row] == y && m >= 1 && m <= 12)
                {
                    m_Month[row][m - 1].SetEnabled(true);
                    m_YearButton[row].SetEnabled(true);
                }
        }
    for (int row = 0; row < ROWS; ++row)
    {
        m_YearButton[row].SetText("", "");
        for (CCI_Button& b : m_Month[row])
            b.SetText("", "");
    }
}

void CProcMenuSession::RebuildLists()
{
    if (!g_pUserAdmin)
        return;
    DateRange range;
    // Expects the ends in order, which ApplyRange has seen to.
    range.SetMonths(m_StartYear, m_StartMonth, m_EndYear, m_EndMonth);
    CStr all, fixedWing, multirotor, helicopter, rotorcraft;
    // Fills the session rows into m_Strings[2] and the aircraft rows into m_Strings[1]; the totals
    // come back as single tabbed lines.
    g_pUserAdmin->BuildSessionLists(all, fixedWing, multirotor, helicopter, rotorcraft, m_Strings[2], m_Strings[1],
                                    &range, 0);
    m_Lists[1].UpdateLayout();
    m_Lists[2].UpdateLayout();
    m_Strings[0].Clear();
    const struct { const char* key; const CStr* total; } kTypes[] = {
        {"IDS_PILOT_LOGBOOK_ALL_AIRCRAFT", &all},
        {"IDS_PILOT_LOGBOOK_ROTOR", &rotorcraft},
        {"IDS_PILOT_LOGBOOK_FIXED_WING", &fixedWing},
    };
    for (const auto& t : kTypes)
    {
        CStr line;
        // Replaces the first field of the total with a translated name: "x\t5\t2" becomes the name
        // followed by "\t5\t2". A total without a tab leaves the name alone in its row.
        const char* values = AfterTab(*t.total, 1);
        line.Format("%s\t%s", Text(t.key), values ? values : "");
        m_Strings[0].Add(line);
    }
    m_Lists[0].UpdateLayout();
}

void CProcMenuSession::Run()
{
    if (m_Back.PollClick(nullptr))
        GoToProcess(m_BackProcess);
    // Clicks are gathered first, so the lists are rebuilt once however many buttons report one.
    bool clicked = false;
    for (int row = 0; row < ROWS; ++row)
        if (m_YearButton[row].PollClick(nullptr))
        {
            m_StartYear = m_EndYear = m_Year[row];
            m_StartMonth = 1;
            m_EndMonth = 12;
            clicked = true;
        }
    for (int row = 0; row < ROWS; ++row)
        for (int m = 0; m < MONTHS; ++m)
            if (m_Month[row][m].PollClick(nullptr))
            {
                // Month clicks work in pairs. The first selects that single month, the second
                // moves the end of the range, and a third starts again. An end before the start is
                // allowed, as ApplyRange swaps them.
                if (m_RangeState == 0)
                {
                    m_StartYear = m_EndYear = m_Year[row];
                    m_StartMonth = m_EndMonth = m + 1;
                    m_RangeState = 1;
                }
                else
                {
                    m_EndYear = m_Year[row];
                    m_EndMonth = m + 1;
                    m_RangeState = 0;
                }
                clicked = true;
            }
    if (clicked)
    {
        ApplyRange();
        RebuildLists();
    }
    if (m_Certificate.PollClick(nullptr))
        GoToProcess(PROC_CERTIFICATE);
    if (m_Delete.PollClick(nullptr) && g_pUserAdmin)
    {
        // The selection is checked at both ends, because there may be none.
        const int i = m_Lists[2].GetSelection();
        const char* row = i >= 0 && i < m_Strings[2].GetCount() ? m_Strings[2].GetString(i) : nullptr;
        const char* index = row ? AfterTab(row, kIndexTab) : nullptr;
        // An empty field must not reach atoi, which would return 0 and so name the first session.
        if (index && *index)
        {
            g_pUserAdmin->DeleteSession(std::atoi(index));
            // Deleting can empty a month, whose button must then be disabled, and the rows must be
            // built again so that their indexes match the stored sessions.
            ApplyRange();
            RebuildLists();
        }
    }
    m_Lists[0].PollChanged();
    m_Lists[1].PollChanged();
    // The hidden test limits this to once per visit, after a path has become available.
    if (m_ExportPath.IsHidden() && g_pUserAdmin && *g_pUserAdmin->GetLogbookPath())
    {
        m_ExportPath.SetText(PLAT_NativePath(g_pUserAdmin->GetLogbookPath()).c_str());
        m_ExportPath.SetHidden(false);
    }
    if (!m_ExportPath.IsHidden() && m_ExportPath.PollChanged() && g_pUserAdmin)
        WIN_ShowInExplorer(g_pUserAdmin->GetLogbookPath());
    // The export's wait cursor runs by time: a second after the export it goes.
    SetCursorShape(CURSOR_WAIT, g_pUserAdmin && g_pUserAdmin->IsExportCursorShown());
    CProcMenuEx::Run();
}

void CProcMenuSession::ReInit()
{
    RefreshFilterButtons();
    CProcMenuEx::ReInit();
}

void CProcMenuSession::Render()
{
    DrawBackground(255);
    RenderPage();
    g_GRColor = TColorRGBA8{255, 255, 255, 255};
    // The hourglass fits the title's row: at its full 32 pixels it covered the column heads.
    for (int i = 0; i < 3; ++i)
    {
        // With a section top of 110 the mark covers 111 to 129, just above the column heads that
        // begin at 130.
        const TGRRect mark{kHourglassX, m_SectionTop[i] + 1, kHourglassSize, kHourglassSize};
        GR_DrawSpriteEx(g_SpriteIds[SPR_INS_HOURGLASS], (float)mark.x, (float)mark.y, mark.w, mark.h);
        GR_NoteArea(mark, "hourglass");
    }
    RenderFadeIn(FADE_QUICK);
}
