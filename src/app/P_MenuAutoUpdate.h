// P_MenuAutoUpdate.h - CProcAutoUpdate, the update-check screen (slot 5): asks before looking
// for a newer version, shows the check's progress (the network object's hidden -download
// child), and offers the download page when a newer version exists; OK then opens the page in
// the browser and ends the program. The fly screen shows it once when the start-up check found
// a newer version. A failed check is shown at once, and OK asks again.
#pragma once
#include "app/P_MenuEx.h"
#include "core/Stopwatch.h"
#include "ui/U_Button.h"
#include "ui/U_Slider.h"

class CProcAutoUpdate : public CProcMenuEx
{
public:
    enum { STATE_ASK = 0, STATE_RETRIEVING = 1, STATE_NO_NEW_VERSION = 2, STATE_NEW_VERSION = 3 };
    // A check that has not answered after this long is shown as failed (it goes on running).
    static constexpr double kNoAnswer_s = 30.0;

    void Init() override;
    void OnEnterProcess(int previous) override;
    void Run() override;
    void Render() override;

    // Starts the check at the next frame without waiting for OK.
    void SetAutoStart(bool on) { m_bAutoStart = on; }
    bool IsAutoStart() const { return m_bAutoStart; }
    int GetState() const { return m_State; }
    // The message the screen shows now (translated).
    const char* GetMessage() const;
    bool IsErrorShown() const;
    CCI_Button& OkButton() { return m_Ok; }
    CCI_Button& CancelButton() { return m_Cancel; }
    // The download page: INTERNET_WEB_SITE + "/rt/autoupdate.php?ver=641".
    static void DownloadPageAddress(CStr* pOut);

private:
    void LayoutFor(int state);
    void StartCheck();

    int m_State = STATE_ASK;
    CCI_StaticText m_Title;
    CCI_Button m_Ok;
    CCI_Button m_Cancel;
    mutable CStopwatch m_Retrieving;
    bool m_bAutoStart = false;
    mutable CStr m_Text;
};
