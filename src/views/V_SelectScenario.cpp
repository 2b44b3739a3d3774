// The scenario browser (see V_SelectScenario.h).
#include "views/V_SelectScenario.h"

#include <algorithm>
#include <cstdio>

#include "core/DirTable.h"
#include "core/F_FileSystem.h"
#include "core/Log.h"
#include "core/Str.h"
#include "core/StrList.h"
#include "core/Translator.h"
#include "core/Win_Services.h"
#include "fly/P_ProcFly.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Font.h"
#include "graphics/GR_Panel.h"
#include "graphics/GR_Sprite.h"
#include "input/J2_KeyEvent.h"
#include "input/J2_UserCommands.h"
#include "platform/Plat_FS.h"
#include "platform/Plat_KeyCodes.h"
#include "scenario/SCN_Config.h"
#include "scenario/SCN_FeatureClass.h"
#include "scenario/SCN_Scenario.h"
#include "sound/DX_SoundAdmin.h"

namespace
{
const TColorRGBA8 kWhite{255, 255, 255, 255};
const TColorRGBA8 kPaleYellow{255, 255, 100, 255};
const TColorRGBA8 kYellow{255, 255, 0, 255};
const int kWidth = 768, kHeight = 248;
const int kCardY = 44;
const double kMessageTime_s = 4.0;
// A failure's reason stays long enough to be read: a second more for each 12 of its
// characters, up to half a minute.
const double kReadingChars_per_s = 12.0, kLongestMessage_s = 30.0;
const char* T(const char* key) { return g_pTranslator ? g_pTranslator->GetText(key) : key; }

std::string Format(const char* key, const std::string& value)
{
    char text[1024];
    std::snprintf(text, sizeof text, TranslatedFormat(key), value.c_str());
    return text;
}

void Play(int sound)
{
    if (g_pSoundAdmin)
        g_pSoundAdmin->Play(sound, false);
}

// The THUMBNAIL_IMG_FILE of a scenario file (the one value the browser needs of it, read without
// the scenario loader's notes on everything else); "" when absent or not a plain name.
std::string ThumbnailOf(const char* fileName, const char* folder)
{
    int size = 0;
    char* text = ReadTextFile(fileName, folder, &size);
    std::string t(text ? text : "", text ? (size_t)size : 0);
    delete[] text;
    const size_t tag = t.find(".THUMBNAIL_IMG_FILE");
    if (tag == std::string::npos)
        return "";
    const size_t end = t.find_first_of("\r\n", tag);
    const std::string line = t.substr(tag, end == std::string::npos ? std::string::npos : end - tag);
    const size_t q0 = line.find('"'), q1 = line.rfind('"');
    if (q0 == std::string::npos || q1 <= q0)
        return "";
    const std::string name = line.substr(q0 + 1, q1 - q0 - 1);
    return PLAT_IsContainedName(name.c_str()) ? name : "";
}

void InitButton(CCI_Button& b, int x, int y, const char* sprite, const char* hintKey)
{
    b.Init(x, y, 48, 48, sprite);
    b.SetHueColours(-2.0f, -1.0f);
    if (hintKey)
        b.SetText(T(hintKey), T(hintKey));
}
}  // namespace

CViewSelectScenario::CViewSelectScenario()
{
    m_AskYesNo = [](const char* text, const char* caption, bool defaultYes) {
        return AskYesNoBox(text, caption, defaultYes) == 1;
    };
}

CViewSelectScenario::~CViewSelectScenario()
{
    m_Job.Stop();
    // The controls are members: the page must let go of them before they go.
    if (GetClientPage())
        GetClientPage()->Clear();
}

void CViewSelectScenario::Init(const char* /*title*/, uint32_t /*flags*/)
{
    SetTitle(T("IDS_WIN_SELECT_SCENARIO"), VIEWF_CAPTION | VIEWF_PANEL | VIEWF_CENTRED | VIEWF_DRAG_CAPTION);
    BuildControlPage(kWidth, kHeight);
    m_bModal = 1;
    m_pPage = GetClientPage();
    InitButton(m_Left, 0, kCardY + 40, "APP_LEFT_SEL", nullptr);
    InitButton(m_Right, kWidth - 48, kCardY + 40, "APP_RIGHT_SEL", nullptr);
    InitButton(m_Import, 8, 188, "APP_FOLDER_OPEN", "IDS_UC_APP_IMPORT_SCENARIO_L");
    InitButton(m_Export, 64, 188, "APP_FLOPPY", "IDS_UC_APP_EXPORT_SCENARIO_L");
    InitButton(m_Delete, 120, 188, "APP_BIN", "IDS_UC_APP_DELETE_SCENARIO_L");
    m_Delete.SetTwoStage(true);
    InitButton(m_CancelButton, kWidth - 112, 188, "APP_CANCEL", nullptr);
    InitButton(m_Ok, kWidth - 56, 188, "APP_OK", nullptr);
    for (CCI_Button* b : {&m_Left, &m_Right, &m_Import, &m_Export, &m_Delete, &m_CancelButton, &m_Ok})
        m_pPage->AddItem(b);
    for (int i = 0; i < CARDS; i++)
    {
        const int x = 48 + CARD_STEP * i + 4;
        m_CardImage[i].Init(x, kCardY, "", CCI_StaticText::TYPE_TEXTURE);
        m_CardImage[i].SetImageSize(CARD_SIZE, CARD_SIZE);
        m_CardImage[i].SetDropShadow(true);
        m_CardImage[i].SetHidden(true);
        m_pPage->AddItem(&m_CardImage[i]);
        m_CardName[i].Init(x + CARD_SIZE / 2, kCardY - 20, "", CCI_StaticText::TYPE_CENTRE);
        m_CardName[i].SetHidden(true);
        m_pPage->AddItem(&m_CardName[i]);
    }
    m_bArchiver = CScenarioArchiveJob::ArchiverAvailable();
    SetMode(MODE_BROWSE);
    PlaceOnScreen(0, 4);
    // The list and its cards' pictures are read each time the browser shows, not at start.
}

// ---------------------------------------------------------------- the list

void CViewSelectScenario::ScanAndBuild()
{
    CStringListDynamic files;
    for (int slot : {DIR_CONFIG, DIR_OUTPUT})
        if (g_DirTable[slot] && *g_DirTable[slot])
        {
            files.AddFiles(g_DirTable[slot], "SCN_*.txt");
            files.AddFiles(g_DirTable[slot], "*_SCN.txt");
        }
    files.Sort(1);
    m_Entries.clear();
    for (int i = 0; i < files.GetCount(); i++)
    {
        TScenarioEntry e;
        e.fileName = files.GetString(i);
        e.displayName = ScenarioDisplayName(e.fileName.c_str());
        // A scenario in both folders is listed once, from the program's data.
        if (e.displayName.empty() || std::any_of(m_Entries.begin(), m_Entries.end(), [&](const TScenarioEntry& o) {
                return StrEqualsNoCase(o.fileName.c_str(), e.fileName.c_str());
            }))
            continue;
        const bool shipped = FileSystem::Exists(e.fileName.c_str(), g_DirTable[DIR_CONFIG]);
        e.user = !shipped;
        e.thumbnail = ThumbnailOf(e.fileName.c_str(), g_DirTable[shipped ? DIR_CONFIG : DIR_OUTPUT]);
        m_Entries.push_back(e);
    }
}

void CViewSelectScenario::SelectByName(const char* name)
{
    m_nSelected = 0;
    for (size_t i = 0; i < m_Entries.size(); i++)
        if (name && m_Entries[i].displayName == name)
        {
            m_nSelected = (int)i;
            break;
        }
}

const TScenarioEntry* CViewSelectScenario::GetSelectedEntry() const
{
    return m_nSelected >= 0 && m_nSelected < (int)m_Entries.size() ? &m_Entries[m_nSelected] : nullptr;
}

void CViewSelectScenario::UpdatePage()
{
    const int count = (int)m_Entries.size();
    if (count == 0)
    {
        m_nSelected = m_nFirst = -1;
        for (int d = 0; d < CARDS; d++)
        {
            m_CardImage[d].SetHidden(true);
            m_CardName[d].SetHidden(true);
        }
        m_Left.SetHidden(true);
        m_Right.SetHidden(true);
        return;
    }
    m_nSelected = std::clamp(m_nSelected, 0, count - 1);
    if (count < CARDS || m_nFirst < 0)
        m_nFirst = 0;
    while (m_nFirst > m_nSelected)
        m_nFirst--;
    while (m_nSelected > m_nFirst + CARDS - 1)
        m_nFirst++;
    for (int d = 0; d < CARDS; d++)
    {
        const bool used = d < count;
        m_CardImage[d].SetHidden(!used);
        m_CardName[d].SetHidden(!used);
        if (!used)
            continue;
        const TScenarioEntry& e = m_Entries[m_nFirst + d];
        if (!e.thumbnail.empty())
            m_CardImage[d].SetTexture(e.thumbnail.c_str());
        m_CardImage[d].SetTextColour(kWhite);
        m_CardName[d].SetText(e.displayName.c_str());
        m_CardName[d].SetTextColour(e.user ? kPaleYellow : kWhite);
    }
    m_Left.SetHidden(count <= CARDS || m_nSelected == 0);
    m_Right.SetHidden(count <= CARDS || m_nSelected == count - 1);
}

void CViewSelectScenario::Step(int delta)
{
    if (m_Entries.empty())
        return;
    m_nSelected += delta;
    UpdatePage();
}

// ---------------------------------------------------------------- show, events

void CViewSelectScenario::Show(bool show)
{
    if (!show)
    {
        if (m_Job.IsBusy())
        {
            m_Job.Stop();
            SetMode(MODE_BROWSE);
        }
        ShowBase(false);
        return;
    }
    ShowBase(true);
    m_bArchiver = CScenarioArchiveJob::ArchiverAvailable();
    if (m_nMode != MODE_EXPORTING && m_nMode != MODE_IMPORTING)
        SetMode(MODE_BROWSE);
    m_pPage->RequestFocus(&m_Ok);
    ScanAndBuild();
    SelectByName(g_pScenario ? g_pScenario->GetName() : nullptr);
    m_nFirst = -1;
    UpdatePage();
    LOGMSG(LOGF_INFO, "VIEW", "Scenario browser at (%d, %d), %d x %d, %d sites", GetX(), GetY(), GetWidth(),
           GetHeight(), (int)m_Entries.size());
    if (m_bExportHintRequest)
        SetMode(MODE_EXPORT_HINT);
    m_bExportHintRequest = false;
    if (m_bImportRequest)
    {
        m_bImportRequest = false;
        ImportWithDialog();
    }
    if (m_bDeleteHintRequest)
        SetMode(MODE_DELETE_HINT);
    m_bDeleteHintRequest = false;
}

int CViewSelectScenario::HandleEvent(const TKeyEvent& ev)
{
    if (ev.GetKey() == DIK_ESCAPE && ev.IsGoingDown())
    {
        RequestClose();
        return UC_UNDEFINED;
    }
    if (m_nMode == MODE_BROWSE)
    {
        if (const int r = m_pPage->HandleKeyEvent(ev))
            return r;
        const bool press = (ev.flags & (KEYF_GOING_DOWN | KEYF_AUTO_REPEAT)) != 0;
        const int key = ev.GetKey();
        if (press && (key == DIK_LEFT || key == KEY_WHEEL_FORWARD || key == DIK_RIGHT || key == KEY_WHEEL_BACKWARD))
        {
            Step(key == DIK_LEFT || key == KEY_WHEEL_FORWARD ? -1 : 1);
            return UC_UNDEFINED;
        }
    }
    return CView::HandleEvent(ev);
}

void CViewSelectScenario::ReleaseGraphics() { CView::ReleaseGraphics(); }

// ---------------------------------------------------------------- run

void CViewSelectScenario::SetMode(int mode)
{
    m_nMode = mode;
    m_ModeClock.Restart();
    if (mode == MODE_BROWSE)
    {
        SetName(T("IDS_WIN_SELECT_SCENARIO"));
        m_ModeDetail.clear();
    }
    PlaceOnScreen(0, 4);
}

double CViewSelectScenario::GetMessageTime() const
{
    return std::min(kLongestMessage_s, kMessageTime_s + (double)m_ModeDetail.size() / kReadingChars_per_s);
}

void CViewSelectScenario::Run()
{
    if (m_bRefreshRequested)
    {
        m_bRefreshRequested = 0;
        ScanAndBuild();
        UpdatePage();
    }
    switch (m_nMode)
    {
    case MODE_BROWSE: RunControls(); break;
    case MODE_EXPORTING:
    case MODE_IMPORTING: PollJob(); break;
    default:
        if (m_ModeClock.GetElapsed() > GetMessageTime())
            SetMode(MODE_BROWSE);
        break;
    }
    CView::Run();
}

void CViewSelectScenario::RunControls()
{
    const TScenarioEntry* sel = GetSelectedEntry();
    const bool user = sel && sel->user;
    for (CCI_Button* b : {&m_Delete, &m_Export})
    {
        b->SetHidden(!user);
        b->SetEnabled(user);
    }
    m_Ok.SetEnabled(true);
    if (m_Delete.PollClick(nullptr) && user)
    {
        DeleteScenarioFiles(sel->displayName);
        ScanAndBuild();
        m_nFirst = 0;
        UpdatePage();
        return;
    }
    if (m_Export.PollClick(nullptr) && user)
        ExportSelected();
    if (m_Import.PollClick(nullptr))
        ImportWithDialog();
    if (m_Ok.PollClick(nullptr))
        LoadSelected();
    if (m_CancelButton.PollClick(nullptr))
        RequestClose();
    if (m_Left.PollClick(nullptr))
        Step(-1);
    if (m_Right.PollClick(nullptr))
        Step(1);
    for (int i = 0; i < CARDS; i++)
    {
        if (m_CardImage[i].IsHidden())
            continue;
        if (m_CardImage[i].PollClick(nullptr, nullptr))
        {
            m_nSelected = m_nFirst + i;
            UpdatePage();
        }
        if (m_CardImage[i].PollDoubleClick(nullptr, nullptr))
        {
            m_nSelected = m_nFirst + i;
            UpdatePage();
            LoadSelected();
        }
    }
}

void CViewSelectScenario::LoadSelected()
{
    const TScenarioEntry* sel = GetSelectedEntry();
    if (!sel)
        return;
    const std::string name = sel->displayName;
    RequestClose();
    if (g_pProcFly)
        g_pProcFly->LoadScenarioByName(name.c_str());
}

// ---------------------------------------------------------------- delete, export, import

bool CViewSelectScenario::DeleteScenarioFiles(const std::string& name)
{
    if (!IsUserScenario(name))
        return false;
    LOGMSG(LOGF_INFO, "SCN", "Deleting user scenario %s", name.c_str());
    // A site saved from the editor never had a 3-D file or picture of its own to miss.
    const bool edited = IsEditorSavedScenario(name);
    for (const TScenarioFile& f : ScenarioFileTable(name))
    {
        const bool there = FileSystem::Exists(f.name.c_str(), g_DirTable[DIR_OUTPUT]);
        if (!there && (!f.always || edited))
            continue;
        if (!FileSystem::Delete(f.name.c_str(), g_DirTable[DIR_OUTPUT]))
        {
            std::string text = std::string(T("IDS_ERROR_WHILE_DELETING_SCENARIO_FILE")) + " " + f.name;
            ShowMessageBoxText(text.c_str(), "Error");
        }
    }
    return true;
}

void CViewSelectScenario::ExportSelected()
{
    const TScenarioEntry* sel = GetSelectedEntry();
    if (!sel || !sel->user)
        return;
    if (!m_bArchiver)
    {
        ShowMessageBoxText(T("IDS_SCENARIO_ARCHIVER_MISSING"), "Error");
        return;
    }
    const char* folder = BrowseFolderDialogText(Format("IDS_EXPORT_SCENARIO_SELECT_FOLDER", sel->displayName).c_str());
    if (folder && *folder)
        ExportScenarioTo(folder);
}

bool CViewSelectScenario::ExportScenarioTo(const std::string& folder)
{
    const TScenarioEntry* sel = GetSelectedEntry();
    if (!sel || !sel->user)
        return false;
    const std::string n = sel->displayName;
    TScenarioExport plan;
    PlanScenarioExport(n, plan);
    if (!plan.missing.empty())
    {
        std::string text = std::string(T("IDS_MSGBOX_ERROR_EXPORTING_SCENARIO_MISSING_FILES_MESSAGE")) + "\n\n";
        for (const std::string& m : plan.missing)
            text += m + "\n";
        ShowMessageBoxText(text.c_str(), "Error");
        return false;
    }
    std::string archive = PLAT_NativePath(folder.c_str());
    while (archive.size() > 1 && archive.back() == '/')
        archive.pop_back();
    archive += "/" + n + ".scn";
    if (PLAT_Exists(archive.c_str()) &&
        !m_AskYesNo(Format("IDS_MSGBOX_FILE_EXISTS_OVERWRITE__MESSAGE", archive).c_str(),
                    T("IDS_MSGBOX_FILE_EXISTS_OVERWRITE__TITLE"), false))
    {
        SetMode(MODE_BROWSE);
        return false;
    }
    if (!m_Job.StartExport(n, archive))
    {
        m_ModeDetail = m_Job.GetError();
        Play(SoundHalvex::Crash1);
        SetMode(MODE_EXPORT_FAILED);
        return false;
    }
    SetName(Format("IDS_WIN_SELECT_SCENARIO_EXPORTING", n).c_str());
    SetMode(MODE_EXPORTING);
    return true;
}

void CViewSelectScenario::ImportWithDialog()
{
    if (!m_bArchiver)
    {
        ShowMessageBoxText(T("IDS_SCENARIO_ARCHIVER_MISSING"), "Error");
        return;
    }
    const char* file = OpenFileDialogText(T("IDS_IMPORT_SELECT_SCENARIO_FILE_TITLE"), "Scenario archive\0*.scn\0\0");
    if (file && *file && PLAT_IsFile(file))
        ImportScenarioFrom(file);
}

bool CViewSelectScenario::ImportScenarioFrom(const std::string& archivePath)
{
    std::string file = PLAT_NativePath(archivePath.c_str());
    file = file.substr(file.rfind('/') == std::string::npos ? 0 : file.rfind('/') + 1);
    const std::string n = file.substr(0, file.rfind('.'));
    auto refuse = [&](const std::string& why) {
        LOGMSG(LOGF_ERROR, "SCN", "Import of <%s> refused: %s", archivePath.c_str(), why.c_str());
        m_ModeDetail = why;
        Play(SoundHalvex::Crash1);
        SetMode(MODE_IMPORT_FAILED);
        return false;
    };
    if (IsShippedScenario(n))
        return refuse(Format("IDS_IMPORT_SCENARIO_SHIPPED_NAME", n));
    const bool replace = IsUserScenario(n);
    if (replace && !m_AskYesNo(Format("IDS_IMPORT_SCENARIO_REPLACE_MESSAGE", n).c_str(),
                               T("IDS_IMPORT_SCENARIO_REPLACE_TITLE"), false))
        return false;
    if (!m_Job.StartImport(archivePath, replace))
        return refuse(m_Job.GetError());
    SetName(Format("IDS_WIN_SELECT_SCENARIO_IMPORTING", n).c_str());
    SetMode(MODE_IMPORTING);
    return true;
}

void CViewSelectScenario::PollJob()
{
    const CScenarioArchiveJob::EState s = m_Job.Poll();
    const bool exporting = m_nMode == MODE_EXPORTING;
    if (s == CScenarioArchiveJob::DONE)
    {
        PlayDingSound();
        SetMode(exporting ? MODE_EXPORT_DONE : MODE_IMPORT_DONE);
        if (!exporting)
        {
            ScanAndBuild();
            SelectByName(m_Job.GetName().c_str());
            m_nFirst = -1;
            UpdatePage();
            if (g_pFeatureClassList)
                g_pFeatureClassList->Load();
        }
        m_Job.Reset();
    }
    else if (s == CScenarioArchiveJob::FAILED || s == CScenarioArchiveJob::IDLE)
    {
        m_ModeDetail = m_Job.GetError();
        Play(SoundHalvex::Crash1);
        SetMode(exporting ? MODE_EXPORT_FAILED : MODE_IMPORT_FAILED);
        m_Job.Reset();
    }
}

// ---------------------------------------------------------------- drawing

std::string CViewSelectScenario::GetModeText() const
{
    auto mib = [](int64_t bytes) { return std::to_string(bytes < 0 ? 0 : bytes / 1048576); };
    switch (m_nMode)
    {
    case MODE_EXPORTING: return Format("IDS_EXPORT_SCENARIO_SIZE_REPORTING", mib(m_Job.GetProgressBytes()));
    case MODE_EXPORT_DONE: return T("IDS_EXPORT_SCENARIO_SUCCESS");
    case MODE_EXPORT_FAILED: return T("IDS_EXPORT_SCENARIO_ERROR");
    case MODE_IMPORTING: return Format("IDS_IMPORT_SCENARIO_SIZE_REPORTING", mib(m_Job.GetProgressBytes()));
    case MODE_IMPORT_DONE: return T("IDS_IMPORT_SCENARIO_SUCCESS");
    case MODE_IMPORT_FAILED: return T("IDS_IMPORT_SCENARIO_ERROR");
    case MODE_DELETE_HINT: return T("IDS_DELETE_SCENARIO_MESSAGE");
    case MODE_EXPORT_HINT: return T("IDS_EXPORT_SCENARIO_MESSAGE");
    default: return "";
    }
}

void CViewSelectScenario::Render2D()
{
    // In the message modes only the message is drawn: the page's controls are hidden for it.
    const bool browse = m_nMode == MODE_BROWSE;
    std::vector<bool> hidden;
    if (!browse)
        for (int i = 0; i < m_pPage->GetCount(); i++)
        {
            hidden.push_back(m_pPage->GetItem(i)->IsHidden());
            m_pPage->GetItem(i)->SetHidden(true);
        }
    CView::Render2D();
    if (!browse)
        for (int i = 0; i < m_pPage->GetCount(); i++)
            m_pPage->GetItem(i)->SetHidden(hidden[i]);
    SetViewport2DClient("ViewSelectScenario");
    if (browse)
    {
        const int d = m_nSelected - m_nFirst;
        if (m_nSelected < 0 || d < 0 || d >= CARDS)
            return;
        TColorRGBA8 c;
        LerpColorRGBA(&c, m_Blink.GetValue(), kPaleYellow, kYellow);
        g_GRColor = c;
        const int x = 48 + CARD_STEP * d + 4 + CARD_SIZE / 2, y = kCardY + CARD_SIZE / 2;
        for (int size : {130, 132, 134})
            GR_DrawRectOutline(TGRRect{x - size / 2, y - size / 2, size, size});
        g_GRColor = kWhite;
        return;
    }
    if (m_nMode == MODE_DELETE_HINT || m_nMode == MODE_EXPORT_HINT)
    {
        const int sprite = GR_FindSpriteQuiet(m_nMode == MODE_DELETE_HINT ? "APP_BIN" : "APP_FLOPPY");
        if (sprite >= 0)
            GR_DrawSprite(sprite, 352.0f, 150.0f);
    }
    const int flags = g_GRTextFlags;
    g_GRTextFlags = GR_TEXT_BOTTOM | GR_TEXT_CENTER | GR_TEXT_SHADOW2;
    g_GRColor = kWhite;
    GR_DrawTextLine(F_22_Arial, 384.0f, 110.0f, GetModeText().c_str(), 1.0f);
    if (!m_ModeDetail.empty())
    {
        // The reason whole, as a sentence, in lines that fit the window.
        g_GRColor = kPaleYellow;
        std::string reason = m_ModeDetail;
        if (reason[0] >= 'a' && reason[0] <= 'z')
            reason[0] = (char)(reason[0] - 'a' + 'A');
        CStr lines;
        lines.AssignWordWrapped(reason.c_str(), kWidth - 48, F_12_Arial_W, 1.0f);
        g_GRTextFlags = GR_TEXT_TOP | GR_TEXT_CENTER | GR_TEXT_SHADOW2;
        GR_DrawText(F_12_Arial_W, 384, 126, lines.Get(), 1.0f);
    }
    g_GRTextFlags = flags;
    g_GRColor = kWhite;
}
