// P_MenuUser.cpp - the user screen.
#include "app/P_MenuUser.h"

#include "core/DirTable.h"
#include "core/F_FileSystem.h"
#include "core/Log.h"
#include "core/Translator.h"
#include "graphics/GR_Cursor.h"
#include "records/USR_UserAdmin.h"

namespace
{
// Lists the pilots and lets one be chosen, created or deleted; a choice is loaded at once, not
// when OK is clicked. A row number in the name list is also used as an index into g_UserList, so
// the two must keep the same order. OnEnterProcess remembers which pilot was loaded, and leaving
// by the back key brings that pilot back through RestoreEntryUser.
const char* Text(const char* key) { return g_pTranslator ? g_pTranslator->GetText(key, true) : key; }

// The user whose display name is selected, or null.
const TUserListEntry* SelectedEntry(const CCI_ListBox& list)
{
    const int i = list.GetSelection();
    // The pointer leads into g_UserList, so it must not be used once that list has changed.
    return i >= 0 && i < (int)g_UserList.size() ? &g_UserList[i] : nullptr;
}
}  // namespace

void CProcMenuUser::Init()
{
    InitMenu(800, 600);
    m_Title.Init(400, 15, Text("IDS_MENU_USER"), CCI_StaticText::TYPE_TITLE_CENTRE);
    AddItem(&m_Title);
    m_Picture.Init(40, 95, "USER_PILOT_256", CCI_StaticText::TYPE_SPRITE);
    m_Picture.SetTextColour(TColorRGBA8{0, 35, 70, 255});
    AddItem(&m_Picture);
    m_List.Init(296, 200, 355, 104, Text("IDS_MENU_USER_ES_LIST_USERS"), &m_Names);
    AddItem(&m_List);
    InitSpriteButton(m_Create, 661, 240, 64, "APP_PLUS_USER", "IDS_MENU_USER_BT_CREATE_USER");
    AddItem(&m_Create);
    InitSpriteButton(m_Delete, 673, 448, 32, "APP_BIN", "IDS_MENU_USER_BT_DELETE_USER");
    m_Delete.SetTwoStage(true);
    AddItem(&m_Delete);
    InitSpriteButton(m_Logbook, 326, 516, 64, "APP_LOGBOOK", "IDS_UC_APP_LOGBOOK_PRO_S");
    AddItem(&m_Logbook);
    InitSpriteButton(m_Certificate, 400, 516, 64, "APP_CERTIFICATE", "IDS_UC_MENU_CERTIFICATE_S");
    AddItem(&m_Certificate);
    InitSpriteButton(m_Ok, 716, 516, 64, "APP_OK", nullptr);
    AddItem(&m_Ok);
}

void CProcMenuUser::OnEnterProcess(int previous)
{
    SetCursorShape(CURSOR_WAIT, true);
    LOGMSG(LOGF_INFO, "PROC", "OnEnterProcess CProcMenuTraining");
    CProcMenuEx::OnEnterProcess(previous);
    // Left empty when there is no user admin, which makes RestoreEntryUser do nothing.
    m_EntryUser.Empty();
    if (g_pUserAdmin)
    {
        g_pUserAdmin->Save();
        m_EntryUser.Assign(g_pUserAdmin->GetFileName());
    }
    FillUserNameList(m_Names);
    m_List.UpdateLayout();
    if (g_pUserAdmin)
    {
        const int i = FindUserIndex(g_pUserAdmin->GetDisplayName());
        if (i >= 0)
            m_List.SetSelection(i);
    }
    // Takes up the change made by the selection above, so that Run does not treat it as a choice
    // by the pilot.
    m_List.PollChanged();
    // From the fly screen or the lessons return there; from the logbook, certificate or name
    // screens keep the earlier target; from anywhere else return to the fly screen.
    if (previous == PROC_FLY || previous == PROC_SEL_LESSON)
        m_BackProcess = previous;
    else if (previous != PROC_SESSION && previous != PROC_CERTIFICATE && previous != PROC_ENTER_USER)
        m_BackProcess = PROC_FLY;
    SetCursorShape(CURSOR_WAIT, false);
}

void CProcMenuUser::Run()
{
    if (m_Create.PollClick(nullptr))
        GoToProcess(PROC_ENTER_USER);
    if (m_Logbook.PollClick(nullptr))
        GoToProcess(PROC_SESSION);
    if (m_Certificate.PollClick(nullptr))
        GoToProcess(PROC_CERTIFICATE);
    // The last remaining pilot cannot be deleted.
    const bool several = m_Names.GetCount() >= 2;
    m_Delete.SetHidden(!several);
    if (m_Delete.PollClick(nullptr) && several)
    {
        const TUserListEntry* e = SelectedEntry(m_List);
        if (e)
        {
            // A deleted pilot cannot be brought back on leaving. The name is compared before the
            // deletion, while e still points to a valid entry.
            if (e->fileName == m_EntryUser)
                m_EntryUser.Empty();
            DeleteUserProfile(m_List.GetSelection());
            FillUserNameList(m_Names);
            if (m_List.GetCount() > 0 && g_pUserAdmin)
            {
                m_List.SetSelection(0);
                m_List.UpdateLayout();
                m_List.PollChanged();
                // There is no Save before this Load, as there is below, since saving could write
                // back the pilot just deleted.
                g_pUserAdmin->Load(g_UserList[0].fileName);
            }
        }
    }
    // Counts the names again, as a deletion may have left just one.
    m_List.SetHidden(m_Names.GetCount() < 2);
    if (m_List.PollChanged() && g_pUserAdmin)
        if (const TUserListEntry* e = SelectedEntry(m_List))
        {
            // The pilot who leaves keeps what was flown.
            g_pUserAdmin->Save();
            g_pUserAdmin->Load(e->fileName);
        }
    // The single | polls both controls each time, where || would skip the button after an
    // activated row.
    if (m_List.PollActivate() | m_Ok.PollClick(nullptr))
        GoToProcess(m_BackProcess);
    CProcMenuEx::Run();
}

void CProcMenuUser::OnLeaveProcess()
{
    CProcMenuEx::OnLeaveProcess();
    if (WasLeftByBackKey())
        RestoreEntryUser();
}

void CProcMenuUser::RestoreEntryUser()
{
    if (!g_pUserAdmin || m_EntryUser.IsEmpty() || m_EntryUser == g_pUserAdmin->GetFileName())
        return;
    CStr file;
    file.Format("%s.lss", m_EntryUser.c_str());
    // The remembered pilot may be gone by now, so for "pilot1" the file "pilot1.lss" must exist
    // before the present pilot is saved and replaced.
    if (FileSystem::Exists(file, g_DirTable[DIR_OUTPUT]))
    {
        g_pUserAdmin->Save();
        g_pUserAdmin->Load(m_EntryUser);
    }
}

void CProcMenuUser::Render()
{
    DrawBackground(255);
    // Drawn between background and page, so the controls lie on top of the box.
    if (g_pUserAdmin)
        g_pUserAdmin->DrawUserBox(75, 350, 650, false, 255);
    RenderPage();
    RenderFadeIn(FADE_QUICK);
}
