// P_MenuAutoUpdate.cpp - the update-check screen.
#include "app/P_MenuAutoUpdate.h"

#include "app/App_Main.h"
#include "core/ConfigSet.h"
#include "core/DirTable.h"
#include "core/Log.h"
#include "core/SignalGen.h"
#include "core/Str.h"
#include "core/Translator.h"
#include "fly/P_ProcFly.h"
#include "graphics/GR_Colors.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Font.h"
#include "platform/Plat_FS.h"
#include "platform/Plat_Process.h"
#include "records/N_Http.h"
#include "records/N_Network.h"
#include "ui/U_ControlPage.h"
#include "ui/U_Panels.h"

namespace
{
// Moves one screen through four states, from asking to waiting for the server to one of two
// answers. On each frame Run reads the network object's status and calls LayoutFor, which changes
// the state and the visible buttons together, while Render draws the text that GetMessage picks
// for that state. OK means something different in the asking, failed and offering states, so Run
// notes a click it has already used there. A click left over leads back to the screen the user
// came from.
const char* Text(const char* key) { return g_pTranslator ? g_pTranslator->GetText(key, true) : key; }

// The message's panel across the page, and the room kept at its sides, px.
const int kPanelX = 50, kPanelW = 700, kTextMargin = 20;

// With no network object the status reads as an error, so the screen ends in the failure message
// instead of waiting for an answer that cannot come.
int Status() { return g_pNetwork ? g_pNetwork->GetStatus() : CNetwork::DOWNLOAD_ERROR; }
}  // namespace

void CProcAutoUpdate::Init()
{
    InitMenu(800, 600);
    m_Title.Init(400, 15, Text("IDS_MENU_AUTOUPDATE"), CCI_StaticText::TYPE_TITLE_CENTRE);
    AddItem(&m_Title);
    m_Ok.Init(662, 485, 48, 48, "APP_OK");
    m_Ok.SetHueColours(-2.0f, -1.0f);
    AddItem(&m_Ok);
    m_Cancel.Init(90, 485, 48, 48, "APP_CANCEL");
    m_Cancel.SetHueColours(-2.0f, -1.0f);
    AddItem(&m_Cancel);
}

void CProcAutoUpdate::DownloadPageAddress(CStr* pOut)
{
    const std::string page = HTTP_JoinAddress(
        g_pConfigPropertySet ? g_pConfigPropertySet->m_InternetWebSite.c_str() : KORVANE_WEB_SITE, "/rt/autoupdate.php");
    pOut->Format("%s?ver=%d", page.c_str(), 641);
}

// Sets the state and the buttons that belong to it in one place, so the two cannot drift apart. It
// also restarts the stopwatch, so the time limit in IsErrorShown counts from the moment the
// retrieving state began.
void CProcAutoUpdate::LayoutFor(int state)
{
    m_State = state;
    switch (state)
    {
    case STATE_RETRIEVING:
        // Cancel stands alone here, so it is centred: 376 plus half of its 48 pixels is 400, the
        // middle of the 800 wide page.
        m_Cancel.SetPosition(376, 485);
        m_Cancel.SetHidden(false);
        m_Ok.SetHidden(true);
        break;
    case STATE_NO_NEW_VERSION:
        m_Ok.SetPosition(662, 485);
        m_Ok.SetHidden(false);
        m_Cancel.SetHidden(true);
        break;
    default:   // asking, new version
        m_Ok.SetPosition(662, 485);
        m_Cancel.SetPosition(90, 485);
        m_Ok.SetHidden(false);
        m_Cancel.SetHidden(false);
        break;
    }
    m_Retrieving.Restart();
    if (GetPage())
        GetPage()->ResetInput();
}

void CProcAutoUpdate::OnEnterProcess(int previous)
{
    LogMsg(__LINE__, "src\\P_MenuAutoUpdate", LOGF_INFO, "PROC", "OnEnterProcess CProcAutoUpdate");
    CProcMenuEx::OnEnterProcess(previous);
    m_Ok.SetHidden(false);
    // Without a previous screen the fly screen becomes the target, so OK and Cancel have somewhere
    // to go.
    m_BackProcess = previous == PROC_NONE ? PROC_FLY : previous;
    // The first state follows a check that may have been started elsewhere: one still running is
    // joined at its progress message, and a finished one shows its result without asking.
    switch (Status())
    {
    case CNetwork::DOWNLOADING: LayoutFor(STATE_RETRIEVING); break;
    case CNetwork::NEW_UPDATE_AVAILABLE: LayoutFor(STATE_NEW_VERSION); break;
    case CNetwork::NEW_UPDATE_NOT_AVAILABLE_YET: LayoutFor(STATE_NO_NEW_VERSION); break;
    default: LayoutFor(STATE_ASK); break;   // not attempted, or failed: asked again
    }
}

// The state changes even when there is no network object. Status then reports an error and Run
// goes straight to the failure branch.
void CProcAutoUpdate::StartCheck()
{
    if (g_pNetwork)
        g_pNetwork->StartUpdateCheck();
    LayoutFor(STATE_RETRIEVING);
}

// The time limit changes only what is shown. Run goes by the network status, so an answer that
// comes after 40 seconds still moves the screen on to its result.
bool CProcAutoUpdate::IsErrorShown() const
{
    return m_State == STATE_RETRIEVING &&
           ((g_pNetwork && g_pNetwork->PeekStatus() == CNetwork::DOWNLOAD_ERROR) || !g_pNetwork ||
            m_Retrieving.GetElapsed() >= kNoAnswer_s);
}

void CProcAutoUpdate::Run()
{
    // Set when a state has used the OK click itself, so that the common code at the end does not
    // also take it as a wish to go back.
    bool okTaken = false;
    switch (m_State)
    {
    case STATE_ASK:
        if (m_Ok.PollClick(nullptr) || m_bAutoStart)
        {
            okTaken = true;
            m_bAutoStart = false;
            // A check is started only if none was attempted or the last one failed, so one already
            // under way is not started a second time.
            const int status = Status();
            if (status == CNetwork::DOWNLOAD_NOT_ATTEMPTED || status == CNetwork::DOWNLOAD_ERROR)
                StartCheck();
        }
        CProcMenuEx::Run();
        break;
    case STATE_RETRIEVING:
    {
        const int status = Status();
        if (status == CNetwork::NEW_UPDATE_AVAILABLE)
            LayoutFor(STATE_NEW_VERSION);
        else if (status == CNetwork::NEW_UPDATE_NOT_AVAILABLE_YET)
            LayoutFor(STATE_NO_NEW_VERSION);
        else if (status == CNetwork::DOWNLOAD_ERROR)
        {
            // The failure is shown at once; OK asks the server again.
            if (m_Ok.IsHidden())
            {
                // Done only while OK is hidden, so once for a failure. StartCheck hides OK again
                // through LayoutFor, which prepares this step for the next failure.
                m_Ok.SetPosition(662, 485);
                m_Ok.SetHidden(false);
                m_Cancel.SetPosition(90, 485);
            }
            if (m_Ok.PollClick(nullptr))
            {
                okTaken = true;
                StartCheck();
            }
            CProcMenuEx::Run();
        }
        break;
    }
    case STATE_NEW_VERSION:
        if (g_pProcFly)
            g_pProcFly->m_bUpdateOffered = true;
        if (m_Ok.PollClick(nullptr))
        {
            okTaken = true;
            CStr page;
            DownloadPageAddress(&page);
            LogMsg(__LINE__, "src\\P_MenuAutoUpdate", LOGF_INFO, "UPDATE", "Opening the download page <%s>",
                   page.c_str());
            if (!PLAT_OpenURL(page))
                LogMsg(__LINE__, "src\\P_MenuAutoUpdate", LOGF_ERROR, "UPDATE", "The download page could not be opened");
            RequestAppExit(0);
        }
        CProcMenuEx::Run();
        break;
    default: CProcMenuEx::Run(); break;
    }
    // Cancel works alike in all states. For OK, the state that found no new version has not polled
    // the button above, so its click is read here and leads back.
    if (m_Cancel.PollClick(nullptr))
    {
        GoToProcess(m_BackProcess);
        if (g_pNetwork)
            g_pNetwork->CloseAll();
    }
    else if (!okTaken && m_Ok.PollClick(nullptr))
        GoToProcess(m_BackProcess);
}

// The formatted messages live in m_Text, so a pointer returned for them holds only until the next
// call that formats one. The plain messages come straight from Text.
const char* CProcAutoUpdate::GetMessage() const
{
    switch (m_State)
    {
    case STATE_ASK: return Text("IDS_AUTOUPDATE_ASK_PERMISSION_CHECK_FOR_UPDATES");
    case STATE_RETRIEVING:
        if (!IsErrorShown())
            return Text("IDS_AUTOUPDATE_RETRIEVING_SERVER_INFO");
        // The message names the download log; where it lies is said too.
        m_Text.Format("%s\n%s", Text("IDS_AUTOUPDATE_ERROR_RETRIEVING_SERVER_INFO"),
                      PLAT_NativePath((std::string(g_DirTable[DIR_LOG] ? g_DirTable[DIR_LOG] : ".") + "\\Log_download.txt").c_str()).c_str());
        return m_Text;
    case STATE_NO_NEW_VERSION: return Text("IDS_AUTOUPDATE_NEW_VERSION_NOT_AVAILABLE");
    default:
        // The version is passed as a double, so the translated text must hold a floating-point
        // conversion. Without a network object it shows 0.
        m_Text.Format(TranslatedFormat("IDS_AUTOUPDATE_NEW_VERSION_AVAILABLE_ASK_IF_DOWNLOAD"),
                      g_pNetwork ? (double)g_pNetwork->GetFoundVersion() : 0.0);
        return m_Text;
    }
}

void CProcAutoUpdate::Render()
{
    DrawBackground(255);
    TPanelRequest panel;
    panel.style = 0;
    panel.x = kPanelX;
    panel.y = 380;
    panel.w = kPanelW;
    panel.h = 160;
    panel.dropShadow = true;
    panel.alpha = 1.0f;
    DrawPanel(panel);
    // The colour tells the states apart: one for a failure, two that alternate with the blink
    // clock while waiting, and one for the rest.
    if (m_State == STATE_RETRIEVING && IsErrorShown())
        g_GRColor = g_StdColors[44];
    else if (m_State == STATE_RETRIEVING)
        g_GRColor = g_StdColors[BlinkIsOn(g_pBlink1s50) ? 48 : 60];
    else
        g_GRColor = g_StdColors[43];
    g_GRTextFlags = GR_TEXT_TOP | GR_TEXT_CENTER;
    // Broken into lines inside the panel: a failure's text and the log's path run wider than it.
    CStr lines;
    // The wrapping width is 700 - 2 * 20 = 660 pixels, and the text is centred on 50 + 350 = 400,
    // the panel's middle.
    lines.AssignWordWrapped(GetMessage(), kPanelW - 2 * kTextMargin, F_12_Arial_W, 1.0f);
    GR_DrawText(F_12_Arial_W, kPanelX + kPanelW / 2, 410, lines, 1.0f);
    RenderPage();
}
