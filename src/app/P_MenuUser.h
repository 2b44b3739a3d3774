// P_MenuUser.h - CProcMenuUser, the user screen (slot 1): lists the pilots with a profile on this
// computer, switches between them, creates and deletes pilots, and opens the chosen pilot's
// logbook and certificate. Changing the selection makes that pilot current at once; leaving with
// Esc brings back the pilot who was current when the screen was entered.
#pragma once
#include "app/P_MenuEx.h"
#include "core/Str.h"
#include "core/StrList.h"
#include "ui/U_Button.h"
#include "ui/U_ListBox.h"
#include "ui/U_Slider.h"

class CProcMenuUser : public CProcMenuEx
{
public:
    void Init() override;
    void OnEnterProcess(int previous) override;
    void OnLeaveProcess() override;
    void Run() override;
    void Render() override;

    CCI_ListBox& List() { return m_List; }

private:
    void RestoreEntryUser();

    CCI_StaticText m_Title;
    CCI_StaticText m_Picture;
    CCI_ListBox m_List;
    CCI_Button m_Create;
    CCI_Button m_Delete;
    CCI_Button m_Logbook;
    CCI_Button m_Certificate;
    CCI_Button m_Ok;
    CStringListDynamic m_Names;
    CStr m_EntryUser;
};
