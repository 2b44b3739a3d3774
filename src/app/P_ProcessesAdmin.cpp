// The process admin (see P_ProcessesAdmin.h).
#include "app/P_ProcessesAdmin.h"
#include "ui/U_Services.h"

#include "app/App_Main.h"
#include "app/Halvex.h"
#include "app/P_MenuTestPattern.h"
#include "app/P_MenuCertificate.h"
#include "app/P_MenuAutoUpdate.h"
#include "app/P_MenuEnterUserName.h"
#include "app/P_MenuSession.h"
#include "app/P_MenuSelLesson.h"
#include "app/P_MenuUser.h"
#include "app/P_MenuKeyAxis.h"
#include "app/P_MenuControllerCal.h"
#include "app/P_MenuFnMaps.h"
#include "app/P_MenuFunctionControlMap.h"
#include "app/P_MenuKeyDef2.h"
#include "fly/P_ProcFly.h"
#include "terraingen/P_DBGS.h"
#include "views/V_ViewSettings.h"
#include "core/Log.h"
#include "graphics/GR_Cursor.h"
#include "graphics/Win_Window.h"

CProcessesAdmin* g_pProcessesAdmin = nullptr;

namespace
{
// The log's source field of this file, as the program has always written it.
const char kSrc[] = "src/P_ProcessAdmin";
CProcessesAdmin::THasUserFn g_hasUser = nullptr;

bool IsUsableSlot(int index)
{
    return index >= 0 && index < PROC_COUNT && index != 14 && index != 15;
}
}  // namespace

void CProcessesAdmin::SetHasUserCheck(THasUserFn fn) { g_hasUser = fn; }

CProcessesAdmin::CProcessesAdmin() : m_Current(PROC_NONE), m_Pending(PROC_NONE)
{
    for (CProcess*& p : m_pProcesses)
        p = nullptr;
    // Buttons with a target process switch through the program's admin.
    UI_SetGoToProcessHook([](int slot) {
        if (g_pProcessesAdmin)
            g_pProcessesAdmin->GoToProcess(slot);
    });
    // The settings' "Check now": the update screen, told to start its check in its first frame.
    SetSettingsCheckNowHook([] {
        if (!g_pProcessesAdmin)
            return;
        if (auto* update = dynamic_cast<CProcAutoUpdate*>(g_pProcessesAdmin->GetProcess(PROC_AUTOUPDATE)))
        {
            update->SetAutoStart(true);
            g_pProcessesAdmin->GoToProcess(PROC_AUTOUPDATE);
        }
    });
}

CProcessesAdmin::~CProcessesAdmin()
{
    SetSettingsCheckNowHook(nullptr);
    DeleteAll();
}

bool CProcessesAdmin::SetProcess(int index, CProcess* process, const char* logName)
{
    if (!process)
        return false;
    if (!IsUsableSlot(index) || m_pProcesses[index])
    {
        LogMsg(__LINE__, kSrc, LOGF_ASSERT, "PROC", "Process slot %d is not free for %s", index,
               logName ? logName : "?");
        delete process;
        return false;
    }
    LogMsg(__LINE__, kSrc, LOGF_INFO, "INIT", "Process %s", logName ? logName : "?");
    m_pProcesses[index] = process;
    process->Init();
    return true;
}

void CProcessesAdmin::CreateProcesses()
{
    // The fixed order is USER, SESSION, CERTIFICATE, ENTER_USER, AUTOUPDATE, FLY, SEL_LESSON,
    // KEYAXIS, KEYS, DBGS, CONTROLLERS_J2, EDIT_CONFIG_J2, CONTROLLER_CALIBRATION_J2,
    // CONTROLLER_CAL_ADV_J2, TEST_PATTERN. Each screen is made at its place as it lands.
    SetProcess(PROC_USER, new CProcMenuUser, "USER");
    SetProcess(PROC_SESSION, new CProcMenuSession, "SESSION");
    SetProcess(PROC_CERTIFICATE, new CProcMenuCertificate, "CERTIFICATE");
    SetProcess(PROC_ENTER_USER, new CProcMenuEnterUserName, "ENTER_USER");
    SetProcess(PROC_AUTOUPDATE, new CProcAutoUpdate, "AUTOUPDATE");
    TFlyAppHooks hooks;
    hooks.requestExit = RequestAppExitWithCode;
    hooks.updateWindowTitle = [] {
        if (g_pHalvex)
            g_pHalvex->UpdateWindowTitle();
    };
    hooks.programmeCompleted = [] {
        if (g_pProcessesAdmin)
            if (auto* sel = dynamic_cast<CProcMenuSelLesson*>(g_pProcessesAdmin->GetProcess(PROC_SEL_LESSON)))
                sel->Refresh();
    };
    hooks.showAbout = [] {
        if (g_pProcessesAdmin)
            if (auto* sel = dynamic_cast<CProcMenuSelLesson*>(g_pProcessesAdmin->GetProcess(PROC_SEL_LESSON)))
                sel->SetAboutFlag();
    };
    SetFlyAppHooks(hooks);
    CProcFly* fly = new CProcFly;
    // The scenario named on the command line ("-s <name>") is the first one the fly screen loads.
    if (!g_StartScenario.IsEmpty())
    {
        fly->SetStartScenario(g_StartScenario);
        g_StartScenario.Empty();
    }
    SetProcess(PROC_FLY, fly, "FLY");
    SetProcess(PROC_SEL_LESSON, new CProcMenuSelLesson, "SEL_LESSON");
    SetProcess(PROC_KEYAXIS, new CProcMenuKeyAxis, "KEYAXIS");
    SetProcess(PROC_KEYS, new CProcMenuKeyDef2, "KEYS");
    g_pProcDBGS = new CProcDBGS;
    SetProcess(PROC_DBGS, g_pProcDBGS, "DBGS");
    SetProcess(PROC_CONTROLLERS_J2, new CProcMenuFnMaps_J2, "CONTROLLERS_J2");
    SetProcess(PROC_EDIT_CONFIG_J2, new CProcMenuFunctionControlMap_J2, "EDIT_CONFIG_J2");
    SetProcess(PROC_CONTROLLER_CALIBRATION_J2, new CProcMenuControllerCalibration_J2, "CONTROLLER_CALIBRATION_J2");
    SetProcess(PROC_CONTROLLER_CAL_ADV_J2, new CProcMenuControllerCalAdv_J2, "CONTROLLER_CAL_ADV_J2");
    SetProcess(PROC_TEST_PATTERN, new CProcMenuTestPattern, "TEST_PATTERN");
}

void CProcessesAdmin::GoToProcess(int index)
{
    if (g_hasUser && !g_hasUser())
        index = PROC_ENTER_USER;
    if (index == m_Current)
        return;
    if (!GetProcess(index))
    {
        // Entering an empty slot would leave the frame loop without a process to run.
        LogMsg(__LINE__, kSrc, LOGF_ERROR, "PROC", "GoToProcess %d: no such process", index);
        return;
    }
    LogMsg(__LINE__, kSrc, LOGF_INFO, "PROC", "GoToProcess %d", index);
    m_Pending = index;
}

void CProcessesAdmin::Switch()
{
    if (m_Pending == PROC_NONE)
        return;
    const int previous = m_Current;
    if (CProcess* old = GetProcess(m_Current))
        old->OnLeaveProcess();
    if (CProcess* next = GetProcess(m_Pending))
        next->OnEnterProcess(previous);
    m_Current = m_Pending;
    m_Pending = PROC_NONE;
    // Drags, holds and cursor shapes belong to the screen that asked for them.
    // (The input hub's ClearMouseDrag and ReleaseMouseHold join here once it exists.)
    ResetCursorRequests();
}

void CProcessesAdmin::Run()
{
    Switch();
    if (CProcess* p = GetCurrentProcess())
        p->Run();
}

int CProcessesAdmin::DeliverKeyEvent(const TKeyEvent& ev)
{
    // Keys pressed while the program was starting (the window is up before the first frame)
    // come in the first frame, before any screen was entered. With no screen to leave, the
    // first one is entered now: otherwise those keys (an early Esc) went to nobody.
    if (m_Current == PROC_NONE)
        Switch();
    CProcess* p = GetCurrentProcess();
    return p ? p->DeliverKeyEvent(ev) : 0;
}

void CProcessesAdmin::Render()
{
    if (CProcess* p = GetCurrentProcess())
        p->Render();
}

CProcess* CProcessesAdmin::GetProcess(int index) const
{
    return (index >= 0 && index < PROC_COUNT) ? m_pProcesses[index] : nullptr;
}

CProcess* CProcessesAdmin::GetCurrentProcess() const { return GetProcess(m_Current); }

void CProcessesAdmin::ReshapeAll()
{
    // Mode 0 keeps the window as it is; the configuration forwards it once it exists.
    WIN_ApplyWindowSizeAndPosition(0, 0);
    for (CProcess* p : m_pProcesses)
        if (p)
            p->Reshape();
}

void CProcessesAdmin::DiscardUnconfirmed()
{
    if (CProcess* p = GetCurrentProcess())
        p->DiscardUnconfirmed();
}

void CProcessesAdmin::DeleteAll()
{
    for (CProcess*& p : m_pProcesses)
    {
        delete p;
        p = nullptr;
    }
    m_Current = PROC_NONE;
    m_Pending = PROC_NONE;
}
