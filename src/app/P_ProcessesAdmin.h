// The process admin: owns the processes in 17 fixed slots, makes them at start-up, switches
// between them only at the start of a frame (the first step of Run) and deletes them at
// shut-down. One instance, g_pProcessesAdmin, made by the main object's Init.
//
// A switch request only records the pending slot; the key events of the frame have then
// already gone to the old process, and the new one runs and draws in the frame it is entered.
// The first switch is the exception: with no old process, a key enters the new one at once.
#pragma once
#include "ui/P_Process.h"

class CProcessesAdmin
{
public:
    CProcessesAdmin();
    ~CProcessesAdmin();

    // Makes every process that exists in this build, in the fixed logged order, and calls
    // each one's Init at once.
    void CreateProcesses();
    // Puts `process` into `index` (taking ownership) and calls its Init; false (and the
    // process is deleted) for slots 14, 15 and indices out of range, or a slot in use.
    bool SetProcess(int index, CProcess* process, const char* logName);

    // Requests a switch. With no current user the target becomes PROC_ENTER_USER. A request
    // for the current process does nothing (a pending request stays); a later request in the
    // same frame replaces an earlier one. A request for an empty slot is refused with a log line.
    void GoToProcess(int index);
    // Switches when a request is pending, then runs the current process.
    void Run();
    // 0 with no current process, else the current process's answer. Before the first switch
    // the pending process is entered first, so keys of the first frame reach it.
    int DeliverKeyEvent(const TKeyEvent& ev);
    void Render();
    // Null for empty slots and indices out of range.
    CProcess* GetProcess(int index) const;
    // Reshape on every existing process, in slot order.
    void ReshapeAll();
    // The program ends: the current process drops what the user has not confirmed.
    void DiscardUnconfirmed();
    // Deletes every process in slot order and empties its slot.
    void DeleteAll();

    int GetCurrentIndex() const { return m_Current; }
    int GetPendingIndex() const { return m_Pending; }
    CProcess* GetCurrentProcess() const;

    // Whether a current user (a non-empty user name) exists. Until the user admin exists
    // there is no check: null counts as "a user exists". Tests install their own.
    typedef bool (*THasUserFn)();
    static void SetHasUserCheck(THasUserFn fn);

private:
    void Switch();

    CProcess* m_pProcesses[PROC_COUNT];   // owned; null when empty
    int m_Current;
    int m_Pending;
};

extern CProcessesAdmin* g_pProcessesAdmin;
