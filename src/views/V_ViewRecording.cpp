// The recording and replay views (see V_ViewRecording.h).
#include "views/V_ViewRecording.h"

#include <cstdio>
#include <cstring>

#include "core/DebugView.h"
#include "core/F_FileSystem.h"
#include "core/DirTable.h"
#include "core/FrameClock.h"
#include "core/StrList.h"
#include "core/Stopwatch.h"
#include "core/Translator.h"
#include "dynamics/EngineDynamic.h"
#include "fly/FLY_AviCapture.h"
#include "fly/FLY_RecordFile.h"
#include "fly/FLY_RecordReplay.h"
#include "fly/P_ProcFly.h"
#include "graphics/GR_Colors.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Font.h"
#include "input/J2_KeyEvent.h"
#include "input/J2_UserCommands.h"
#include "platform/Plat_KeyCodes.h"
#include "scenario/SCN_Scenario.h"
#include "ui/U_Button.h"
#include "ui/U_ControlPage.h"
#include "ui/U_EditField.h"
#include "ui/U_ListBox.h"
#include "ui/U_Slider.h"

namespace
{
// Runs the windows around a flight recording: progress while recording, naming or discarding at
// the end, the list of recordings, and the replay transport. The transport buttons post key
// commands instead of acting on the recorder themselves. The end dialog stores the name, refreshes
// g_pRecordingList and then opens the list at that file. The list keeps its choice as an index
// into g_pRecordingList, so the index has to be checked or rebuilt whenever that list changes. The
// recorder belongs to g_pProcFly and may be absent, which the windows test before using it.
const char* Text(const char* key) { return g_pTranslator ? g_pTranslator->GetText(key) : key; }

// A transport button's command, as the key would give it: going down, down, from the program.
const uint32_t kPostedFlags = KEYF_GOING_DOWN | KEYF_IS_DOWN | KEYF_POSTED;
void Post(int command) { GetKeyEventQueue().PushCommand(command, kPostedFlags); }

// The caller owns the button and has to delete it. The height is fixed at 32 pixels, and a null
// hint key leaves the button without a hint.
CCI_Button* MakeButton(int x, int y, int w, const char* sprite, const char* hint)
{
    CCI_Button* b = new CCI_Button;
    b->Init(x, y, w, 32, sprite);
    if (hint)
        b->SetHint(HINT_NOTE, Text(hint));
    return b;
}

// Null outside a fly process; callers test the result on each use and do not keep it.
CRecordReplay* Recorder() { return g_pProcFly ? g_pProcFly->GetRecorder() : nullptr; }

// Display area 4's width and height.
void AreaSize(int* w, int* h)
{
    *w = GR_GetScreenWidth();
    *h = GR_GetScreenHeight();
}

const TColorRGBA8 kLightRed{255, 100, 100, 255};
const TColorRGBA8 kLightBlue{150, 150, 255, 255};
const TColorRGBA8 kYellow{255, 255, 0, 255};

const uint32_t kSmallViewFlags = VIEWF_CAPTION | VIEWF_PANEL | VIEWF_DRAG_CAPTION | VIEWF_DRAG_CLIENT;
// The dialogs add centring and the OK and Cancel buttons to what the small windows have.
const uint32_t kDialogFlags = kSmallViewFlags | VIEWF_CENTRED | VIEWF_OK_BUTTON | VIEWF_CANCEL_BUTTON;
}   // namespace

// ---------------------------------------------------------------- rows

// The date and time a recording's file name carries ("REC-yymmddhhmmss.bin", whether the user's or
// shipped); a name without them leaves the column blank rather than fill it with something that
// is not a date.
void RecListDateText(const CPropertySet_Rec& rec, char out[17])
{
    const char* f = rec.m_FileName.Get();
    // Sixteen is the four characters of "REC-" plus twelve digits. The length test also keeps the
    // digit loop from reading past the end of a short name; the extension is not checked.
    bool dated = std::strncmp(f, "REC-", 4) == 0 && std::strlen(f) >= 16;
    for (int i = 4; dated && i < 16; ++i)
        dated = f[i] >= '0' && f[i] <= '9';
    if (dated)
        std::snprintf(out, 17, "20%.2s/%.2s/%.2s %.2s:%.2s", f + 4, f + 6, f + 8, f + 10, f + 12);
    else
        std::snprintf(out, 17, "%-16s", "");
}

void RecListRowText(const CPropertySet_Rec& rec, CStr* pOut)
{
    char date[17];
    RecListDateText(rec, date);
    // The order of the five fields has to match the titles in m_ColumnTitles, since both are split
    // at the tabs.
    pOut->Format("%s\t%s\t%s\t%s\t%s", date, FormatMinSec(rec.m_Duration, true), rec.m_Scenario.Get(), rec.m_Model.Get(),
                 rec.m_Name.Get());
}

// ---------------------------------------------------------------- progress

CViewRecProgress::CViewRecProgress()
    : m_pStop(MakeButton(10, 6, 32, "APP_SQUARE_P_STOP", "IDS_WIN_REC_PROGRESS_STOP_S")),
      m_pDiscard(MakeButton(50, 6, 32, "APP_BIN", "IDS_WIN_REC_PROGRESS_CANCEL_S"))
{
    SetTitle(Text("IDS_WIN_REC_PROGRESS"), kSmallViewFlags | VIEWF_CIRCLE_BUTTON);
    BuildControlPage(154, 44);
    GetCircleButton()->SetImage("APP_CIRCLE_RECPROG");
    GetClientPage()->AddItem(m_pStop);
    GetClientPage()->AddItem(m_pDiscard);
}

CViewRecProgress::~CViewRecProgress()
{
    // The page lets go of the buttons before they are deleted; the view owns them. The other
    // windows here do the same.
    GetClientPage()->Clear();
    delete m_pStop;
    delete m_pDiscard;
}

void CViewRecProgress::Show(bool show)
{
    if (show)
    {
        StartTitleFlash();
        int w, h;
        AreaSize(&w, &h);
        // The 184 is the page's 154 pixels plus a margin of 30. On a screen of 1920 x 1080 the
        // window stands at (1736, 180).
        MoveTo(w - 184, h / 6, 4);
        // Cleared for each recording, so an earlier discard does not carry over to this one.
        m_bDiscarded = 0;
        GetClientPage()->RequestFocus(m_pStop);
    }
    ShowBase(show);
}

void CViewRecProgress::Run()
{
    if (m_pStop->PollClick(nullptr))
    {
        Post(UC_RECORDING_STOP);
        RequestClose();
    }
    if (m_pDiscard->PollClick(nullptr))
    {
        // Discarding stops the recording with the same command as the stop button; only
        // m_bDiscarded tells the two apart.
        Post(UC_RECORDING_STOP);
        m_bDiscarded = 1;
        RequestClose();
    }
    // m_bBlink is updated in Render2D, so the circle follows the time drawn last.
    GetCircleButton()->SetHidden(m_bBlink != 0);
    CView::Run();
}

void CViewRecProgress::UpdateBlink(float time_s)
{
    const char* text = FormatMinSecShort(time_s);
    const size_t n = std::strlen(text);
    // An empty text gives 0 instead of reading in front of the string.
    const char last = n ? text[n - 1] : 0;
    // Only a change of the character toggles the circle, so the blinking does not depend on the
    // frame rate: 0:07 to 0:08 toggles once, however many frames show 0:07.
    if (last != m_LastChar)
    {
        m_LastChar = last;
        m_bBlink = !m_bBlink;
    }
}

void CViewRecProgress::Render2D()
{
    CView::Render2D();
    SetViewport2DClient("ViewRecProgress");
    const float t = Recorder() ? Recorder()->GetTime() : 0.0f;
    // Once a second the last digit changes and the circle blinks; from 100 minutes the text
    // reads "##:##" and stands still, and so does the circle.
    UpdateBlink(t);
    // A recording whose file could not be written stands still and says so (the board says why).
    const bool stopped = Recorder() && !Recorder()->GetWriteError().empty();
    // Set after UpdateBlink, which could have toggled it. Held at 1, it keeps the circle hidden.
    if (stopped)
        m_bBlink = 1;
    g_GRColor = stopped ? kYellow : kLightRed;
    g_GRTextFlags = GR_TEXT_LEFT | GR_TEXT_MIDDLE;
    GR_DrawText(F_12_Arial_W, 98, 18, stopped ? Text("IDS_WIN_REC_PROGRESS_STOPPED") : FormatMinSecShort(t));
    // The text flags are global, so they are put back to top left for whatever draws next.
    g_GRTextFlags = GR_TEXT_TOP | GR_TEXT_LEFT;
}

// ---------------------------------------------------------------- end

CViewRecEnd::CViewRecEnd() : m_pText(new CCI_StaticText), m_pName(new CCI_EditString)
{
    SetTitle(Text("IDS_WIN_REC_END"), kDialogFlags);
    BuildControlPage(340, 100);
    m_bModal = 1;
    // The cancel button carries the bin because Run deletes the recording's file when it is
    // clicked.
    if (GetCancelButton())
        GetCancelButton()->SetImage("APP_BIN");
    m_pText->Init(10, 10, Text("IDS_WIN_REC_END_INSTRUCTIONS"), 0);
    m_pText->SetWrapWidth(320);   // two lines above the name, inside the panel
    m_pName->Init(10, 50, 300, "");
    m_pName->SetMaxLength(NAME_CHARS);
    GetClientPage()->AddItem(m_pText);
    GetClientPage()->AddItem(m_pName);
}

CViewRecEnd::~CViewRecEnd()
{
    GetClientPage()->Clear();
    delete m_pText;
    delete m_pName;
}

void CViewRecEnd::Show(bool show)
{
    const CRecordReplay* rec = Recorder();
    if (show && rec && !rec->GetWriteError().empty())
    {
        // After a write error the text names the reason and the length of the recording instead of
        // asking in the usual way.
        CStr text;
        text.Format(TranslatedFormat("IDS_WIN_REC_END_KEPT"), rec->GetWriteError().c_str(),
                    CRecordReplay::TimeText(rec->GetTime()));
        m_pText->SetText(text);
    }
    else if (show)
        m_pText->SetText(Text("IDS_WIN_REC_END_INSTRUCTIONS"));
    ShowBase(show);
    if (show)
        GetClientPage()->RequestFocus(m_pName);
}

const char* CViewRecEnd::GetMessageText() const { return m_pText->GetLabelText(); }

int CViewRecEnd::HandleEvent(const TKeyEvent& ev)
{
    // Enter in the name confirms it as OK does.
    if (ev.GetKey() == DIK_RETURN && ev.IsGoingDown())
    {
        // Only noted here; Run does the saving, so Enter and OK share one path.
        m_bEnterPressed = true;
        return UC_UNDEFINED;
    }
    return CView::HandleEvent(ev);
}

void CViewRecEnd::Run()
{
    CRecordReplay* rec = Recorder();
    // Taken and cleared in one go, so a single press is acted on once and is not remembered when
    // there is no recorder.
    const bool enter = m_bEnterPressed;
    m_bEnterPressed = false;
    if (((GetOkButton() && GetOkButton()->PollClick(nullptr)) || enter) && rec)
    {
        const char* file = rec->GetLastFileName();
        // Model and scenario are stored as empty strings when their objects are missing, so the
        // name can still be saved.
        RecInfo::StoreName(m_pName->GetEditBuffer(), file,
                           g_pEngineDynamic ? g_pEngineDynamic->GetModelName() : "",
                           g_pScenario ? g_pScenario->GetName() : "", rec->GetTime());
        // The list has to be read again before it is shown, so that it holds the new name when the
        // file is looked up in it.
        if (g_pRecordingList)
            g_pRecordingList->Refresh();
        RequestClose();
        if (g_pProcFly)
            g_pProcFly->ShowRecordingList(file);
    }
    if (GetCancelButton() && GetCancelButton()->PollClick(nullptr) && rec)
    {
        // Deletes the file just recorded from the output folder, and the refresh then drops it
        // from the list.
        FileSystem::Delete(rec->GetLastFileName(), g_DirTable[DIR_OUTPUT]);
        if (g_pRecordingList)
            g_pRecordingList->Refresh();
        RequestClose();
    }
    CView::Run();
}

// ---------------------------------------------------------------- list

CViewRecList::CViewRecList()
    : m_pRows(new CStringListDynamic), m_pList(new CCI_ListBox),
      // Under the list box's left edge.
      m_pDelete(MakeButton(10, 168, 32, "APP_BIN", "IDS_WIN_REC__DELETE_S")),
      m_pLoop(MakeButton(50, 168, 32, "APP_REPEAT_PL_REPEAT", "IDS_WIN_REC__PLAY_LOOP_S")),
      m_pAvi(MakeButton(90, 168, 80, "", nullptr))
{
    SetTitle(Text("IDS_WIN_REC"), kDialogFlags);
    BuildControlPage(780, 200);
    m_bModal = 1;
    if (GetOkButton())
    {
        GetOkButton()->SetImage("APP_RIGHT_P_PLAY");
        GetOkButton()->SetHint(HINT_NOTE, Text("IDS_WIN_REC__PLAY_S"));
    }
    m_pDelete->SetHint(HINT_NOTE2, Text("IDS_WIN_REC__DELETE_L"));
    m_pDelete->SetTwoStage(true);
    m_pLoop->SetHint(HINT_NOTE2, Text("IDS_WIN_REC__PLAY_LOOP_L"));
    // This button has neither picture nor hint; it shows a text instead.
    m_pAvi->SetTextMode("Rec AVI");
    m_ColumnTitles.Format("%s\t%s\t%s\t%s\t%s", Text("IDS_WIN_REC_LIST_DATE"), Text("IDS_WIN_REC_LIST_DURATION"),
                          Text("IDS_WIN_REC_LIST_SCENARIO"), Text("IDS_WIN_REC_LIST_MODEL"),
                          Text("IDS_WIN_REC_LIST_NAME"));
    // The columns' titles stand 20 pixels above the rows, inside the page under the caption.
    m_pList->Init(10, 24, 755, 140, m_ColumnTitles.Get(), m_pRows);
    // The date in the rows' bold type takes 136 pixels: its column leaves a gap before the
    // duration's, the later columns where they were.
    static const int kTabs[4] = {150, 80, 150, 150};
    // The four values are column widths, not positions: together they take 150 + 80 + 150 + 150 =
    // 530 of the box's 755 pixels, and the name gets the rest. The array is static, so the pointer
    // stays valid after the constructor.
    m_pList->SetTabStops(kTabs, 4);
    CControlPageEx* page = GetClientPage();
    page->AddItem(m_pList);
    page->AddItem(m_pDelete);
    page->AddItem(m_pLoop);
    page->AddItem(m_pAvi);
}

CViewRecList::~CViewRecList()
{
    GetClientPage()->Clear();
    // The list box goes before the rows, because it was given a pointer to them.
    delete m_pList;
    delete m_pRows;
    delete m_pDelete;
    delete m_pLoop;
    delete m_pAvi;
}

void CViewRecList::RebuildRows()
{
    m_pRows->Clear();
    if (g_pRecordingList)
        g_pRecordingList->Refresh();
    // Read after the refresh, which can change the count.
    const int count = g_pRecordingList ? g_pRecordingList->m_Count : 0;
    // Keeps the choice inside the list: with 5 recordings and the last, index 4, deleted, it moves
    // to 3. An empty list gives -1, which means none.
    if (m_nSelected >= count)
        m_nSelected = count - 1;
    CStr row;
    for (int i = 0; i < count; ++i)
    {
        RecListRowText(*g_pRecordingList->m_ppEntries[i], &row);
        // Each row carries its recording's index as data, which ties it to its file whatever its
        // place in the box.
        m_pRows->Add(row.Get(), i);
    }
    m_pList->UpdateLayout();
    // The list box shows the selected recording's row.
    for (int r = 0; r < m_pRows->GetCount(); ++r)
        if (m_pRows->GetData(r) == m_nSelected)
            m_pList->SetSelection(r);
}

// An index into g_pRecordingList, not a row number; -1 when nothing is selected.
int CViewRecList::GetSelectedRecording() const { return m_nSelected; }

void CViewRecList::SelectRecording(const char* fileName)
{
    // Cleared first, so a null or unknown file name ends with no recording selected. The
    // comparison below is exact, including upper and lower case.
    m_nSelected = -1;
    if (!g_pRecordingList || !fileName)
        return;
    for (int i = 0; i < g_pRecordingList->m_Count; ++i)
        if (std::strcmp(g_pRecordingList->m_ppEntries[i]->m_FileName.Get(), fileName) == 0)
        {
            m_nSelected = i;
            break;
        }
    // Works on the rows as they stand. If they are built later, RebuildRows highlights the chosen
    // recording itself.
    for (int r = 0; r < m_pRows->GetCount(); ++r)
        if (m_nSelected >= 0 && m_pRows->GetData(r) == m_nSelected)
            m_pList->SetSelection(r);
}

void CViewRecList::Show(bool show)
{
    ShowBase(show);
    if (!show)
        return;
    // The rows are built on each showing, so recordings made or deleted in the meantime are taken
    // in.
    RebuildRows();
    GetClientPage()->RequestFocus(m_pList);
    m_pAvi->SetHidden(!g_bPluginDeveloperMode);
}

int CViewRecList::HandleEvent(const TKeyEvent& ev)
{
    if (ev.GetKey() == DIK_ESCAPE && ev.IsGoingDown())
    {
        RequestClose();
        return UC_UNDEFINED;
    }
    // Only with the focus on the list; otherwise Enter goes to the base class.
    if (ev.GetKey() == DIK_RETURN && ev.IsGoingDown() && m_pList->HasFocus())
    {
        // Enter plays the row the list shows highlighted.
        const int row = m_pList->GetSelection();
        // Read from the list box directly, as Run may not have taken over the latest move of the
        // highlight yet.
        if (row >= 0 && row < m_pRows->GetCount())
            m_nSelected = m_pRows->GetData(row);
        if (g_pProcFly && m_nSelected >= 0)
            g_pProcFly->PlayRecording(m_nSelected);
        RequestClose();
        return UC_UNDEFINED;
    }
    return CView::HandleEvent(ev);
}

void CViewRecList::Run()
{
    // The selection follows the row the pilot picked: each row knows its recording, so two
    // rows of the same text, or a sorted list, still play and delete the right file.
    if (m_pList->PollChanged() || (m_nSelected < 0 && m_pList->IsChanged()))
    {
        const int row = m_pList->GetSelection();
        m_nSelected = row >= 0 && row < m_pRows->GetCount() ? m_pRows->GetData(row) : -1;
    }
    const int count = g_pRecordingList ? g_pRecordingList->m_Count : 0;
    // The index is checked against the present count, so rec is null for an empty list or an index
    // out of range, and the actions below then do nothing.
    const CPropertySet_Rec* rec = m_nSelected >= 0 && m_nSelected < count ? g_pRecordingList->m_ppEntries[m_nSelected]
                                                                         : nullptr;
    if (GetCancelButton() && GetCancelButton()->PollClick(nullptr))
        RequestClose();
    // A recording without any length can be selected but not played.
    if (GetOkButton())
        GetOkButton()->SetEnabled(rec && rec->m_Duration > 0.0f);
    // Polled on its own line, so that it is read in every pass that gets here; inside the
    // condition below a click on OK would skip it.
    const bool activated = m_pList->PollActivate();
    if (((GetOkButton() && GetOkButton()->PollClick(nullptr)) || activated) && rec && rec->m_Duration > 0.0f)
    {
        RequestClose();
        if (g_pProcFly)
            g_pProcFly->PlayRecording(m_nSelected);
        return;
    }
    if (m_pAvi->PollClick(nullptr) && rec)
    {
        RequestClose();
        // The capture starts only if the replay did.
        if (g_pProcFly && g_pProcFly->PlayRecording(m_nSelected))
            StartAviRecording();
        return;
    }
    if (m_pLoop->PollClick(nullptr) && rec)
    {
        RequestClose();
        // Looping uses a separate call, which is handed the same index as ordinary play.
        if (g_pProcFly)
            g_pProcFly->PlayDemoRecording(m_nSelected);
        return;
    }
    m_pDelete->SetEnabled(rec && rec->m_UserRec);
    // Only the user's own recordings may be deleted. The test is repeated here and does not rely
    // on the button being disabled.
    if (m_pDelete->PollClick(nullptr) && rec && rec->m_UserRec)
    {
        g_pRecordingList->Delete(m_nSelected);
        // Deleting shifts the later indices, so the rows are numbered afresh and the selection is
        // clamped. The pointer rec must not be used after this point.
        RebuildRows();
    }
    CView::Run();
}

// ---------------------------------------------------------------- replay transport

CViewPlayProgress::CViewPlayProgress()
    // Right to left between the scale label and the duration.
    : m_pStop(MakeButton(218, 32, 32, "APP_SQUARE_P_STOP", "IDS_WIN_PLAY_PROGRESS_STOP_S")),
      m_pPause(MakeButton(182, 32, 32, "APP_PAUSE_P_PAUSE", "IDS_WIN_PLAY_PROGRESS_PAUSE_S")),
      m_pFaster(MakeButton(146, 32, 32, "APP_RRIGHT_P_FASTER", "IDS_WIN_PLAY_PROGRESS_SPEED_UP_S")),
      m_pSlower(MakeButton(110, 32, 32, "APP_LLEFT_P_SLOWER", "IDS_WIN_PLAY_PROGRESS_SLOW_DOWN_S"))
{
    // The buttons stand 36 pixels apart, 32 wide with a gap of 4, from x 110 to 250.
    SetTitle(Text("IDS_WIN_PLAY_PROGRESS"), kSmallViewFlags);
    BuildControlPage(316, 68);
    for (CCI_Button* b : {m_pStop, m_pPause, m_pFaster, m_pSlower})
        GetClientPage()->AddItem(b);
}

CViewPlayProgress::~CViewPlayProgress()
{
    GetClientPage()->Clear();
    delete m_pStop;
    delete m_pPause;
    delete m_pFaster;
    delete m_pSlower;
}

void CViewPlayProgress::Show(bool show)
{
    if (show)
    {
        int w, h;
        AreaSize(&w, &h);
        // The 346 is the page's 316 pixels plus 30, the same right margin as the recording window
        // has.
        MoveTo(w - 346, h / 6, 4);
        GetClientPage()->RequestFocus(m_pStop);
    }
    else
    {
        // The speed a replay was watched at is no speed to fly at.
        g_TimeScale = 1.0f;
        // The label is a text of its own and has to be brought into line after the scale is set
        // directly.
        UpdateTimeScaleLabel();
    }
    ShowBase(show);
}

void CViewPlayProgress::Run()
{
    if (m_pStop->PollClick(nullptr))
        Post(UC_RECORDING_STOP);
    if (m_pPause->PollClick(nullptr))
        Post(UC_APP_PAUSE);
    if (m_pFaster->PollClick(nullptr))
        Post(UC_MODEL_TIME_X2);
    if (m_pSlower->PollClick(nullptr))
        Post(UC_MODEL_TIME_DIV2);
    // The speed moves by doubling and halving, through 0.25, 0.5, 1, 2, 4 and 8. Powers of two are
    // exact in a float, so comparing for equality works. At either end the button that would go
    // further is disabled.
    m_pSlower->SetEnabled(g_TimeScale != 0.25f);
    m_pFaster->SetEnabled(g_TimeScale != 8.0f);
    const bool paused = g_pProcFly && g_pProcFly->GetRecorderMode() == 4;
    // Picture and hint are changed only when the state does. They show what a click will do: play
    // while paused, pause while running.
    if (paused != (m_bShownPaused != 0))
    {
        m_bShownPaused = paused ? 1 : 0;
        m_pPause->SetImage(paused ? "APP_RIGHT_P_PLAY" : "APP_PAUSE_P_PAUSE");
        m_pPause->SetHint(HINT_NOTE, Text(paused ? "IDS_WIN_PLAY_PROGRESS_PLAY_S" : "IDS_WIN_PLAY_PROGRESS_PAUSE_S"));
    }
    CView::Run();
}

void CViewPlayProgress::Render2D()
{
    // In these snapshot modes the whole window is left out of the picture, caption included.
    if (g_pProcFly && g_pProcFly->m_nSnapshotMode >= 2)
        return;
    CView::Render2D();
    SetViewport2DClient("ViewPlayProgress");
    const CRecordReplay* rec = Recorder();
    const float position = rec ? rec->GetReplayTime() : 0.0f;
    const float duration = rec ? rec->GetReplayLength() : 0.0f;
    // An empty replay has no bar, which also avoids dividing by zero.
    if (duration > 0.0f)
    {
        // The bar is 300 pixels for the whole replay: 30 s of 120 s give f = 75. Blue then covers
        // x 6 to 83 and grey the remaining 225 pixels, up to 308. The extra 2 pixels keep some
        // blue visible at the very start.
        const int f = int(position * 300.0f / duration);
        g_GRColor = TColorRGBA8{0, 0, 255, 255};
        GR_FillRect(6, 7, f + 2, 19);
        g_GRColor = g_StdColors[COL_GREY_030];
        GR_FillRect(f + 8, 7, 300 - f, 19);
    }
    g_GRTextFlags = GR_TEXT_LEFT | GR_TEXT_TOP;
    g_GRColor = g_StdColors[COL_WHITE];
    // Drawn after the bar, so that the name lies on top of it.
    if (g_pProcFly && g_pProcFly->GetReplayName())
        GR_DrawText(F_10_Arial_W, 9, 7, g_pProcFly->GetReplayName());
    g_GRColor = kLightBlue;
    GR_DrawText(F_12_Arial_W, 8, 36, FormatMinSecShort(position));
    // Red marks a replay faster than real time, yellow a slower one, and blue normal speed.
    g_GRColor = g_TimeScale > 1.0f ? kLightRed : (g_TimeScale < 1.0f ? kYellow : kLightBlue);
    GR_DrawText(F_12_Arial_W, 48, 36, g_TimeScaleLabel ? g_TimeScaleLabel : "");
    // Right-aligned at 308, so the duration ends where the bar ends, whatever its number of
    // digits.
    g_GRTextFlags = GR_TEXT_RIGHT | GR_TEXT_TOP;
    g_GRColor = kLightBlue;
    GR_DrawText(F_12_Arial_W, 308, 36, FormatMinSecShort(duration));
    g_GRTextFlags = GR_TEXT_TOP | GR_TEXT_LEFT;
}
