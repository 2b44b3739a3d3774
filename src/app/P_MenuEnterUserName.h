// P_MenuEnterUserName.h - CProcMenuEnterUserName, the user-name entry screen (slot 4): asks for a
// new pilot's name, typed or clicked on the on-screen keyboard, and creates the pilot's profile.
// The process admin forces it while no pilot exists, so it is the first screen of a first start;
// the user screen opens it to add a pilot.
#pragma once
#include <string>

#include "app/P_MenuEx.h"
#include "core/Stopwatch.h"
#include "ui/U_Button.h"
#include "ui/U_EditField.h"
#include "ui/U_Slider.h"
#include "ui/U_VirtualKeyboard.h"

class CProcMenuEnterUserName : public CProcMenuEx
{
public:
    // A hint for pilots who cannot see the mouse pointer shows after this long without typing.
    static constexpr double kMouseHintDelay_s = 15.0;

    void Init() override;
    void OnEnterProcess(int previous) override;
    void Run() override;
    void Render() override;
    void Reshape() override;

    bool IsMouseHintShown() const { return !m_MouseHint.IsHidden(); }
    CCI_EditString& NameField() { return m_Name; }

private:
    void Place();

    CCI_StaticText m_Title;
    CCI_StaticText m_MouseHint;
    CCI_StaticText m_Prompt;
    CCI_EditString m_Name;
    CCI_Button m_Cancel;
    CCI_Button m_Ok;
    CVirtualKeyboard m_Keyboard;
    std::string m_Allowed;
    bool m_bStartedWithoutUser = false;
    CStopwatch m_HintClock;
    const char* m_pCertificateTitle = nullptr;
    const void* m_pPlaced = nullptr;   // the layout the page was last laid out for
};
