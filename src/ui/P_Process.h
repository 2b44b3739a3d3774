// Processes: the full-screen modes of the program (the fly screen, the menu screens, the
// controller screens, the terrain generator). Exactly one is current at a time; the process
// admin (app/P_ProcessesAdmin.h) owns them, switches between them at the start of a frame and
// hands the current one the key events nobody earlier in the key chain consumed.
//
// CProcess holds no data: a derived process keeps its own state and must not assume another
// process exists when its Init runs (the menus are made before the fly screen).
#pragma once
#include "input/J2_UserCommands.h"   // UC_UNDEFINED: consumed without a user command

struct TKeyEvent;

// The fixed slots. 14 and 15 stay empty but keep their numbers, so stored indices and the
// slot-order loops stay stable.
enum EProcessSlot
{
    PROC_FLY = 0,
    PROC_USER = 1,
    PROC_SESSION = 2,
    PROC_CERTIFICATE = 3,
    PROC_ENTER_USER = 4,
    PROC_AUTOUPDATE = 5,
    PROC_SEL_LESSON = 6,
    PROC_KEYAXIS = 7,
    PROC_KEYS = 8,
    PROC_DBGS = 9,
    PROC_CONTROLLERS_J2 = 10,
    PROC_EDIT_CONFIG_J2 = 11,
    PROC_CONTROLLER_CALIBRATION_J2 = 12,
    PROC_CONTROLLER_CAL_ADV_J2 = 13,
    PROC_TEST_PATTERN = 16,
    PROC_COUNT = 17,
    PROC_NONE = 18,     // no process (current or pending)
};

class CProcess
{
public:
    virtual ~CProcess() = default;
    // Builds the process once, right after construction.
    virtual void Init() = 0;
    // `previous` is the slot that was current (PROC_NONE for the first switch).
    virtual void OnEnterProcess(int previous) = 0;
    virtual void OnLeaveProcess() = 0;
    // 0 = not handled, else a user-command id or UC_UNDEFINED.
    virtual int DeliverKeyEvent(const TKeyEvent& ev) = 0;
    // Drops transient state (input state of a page, cached graphics).
    virtual void ResetTransient() {}
    // One frame of work.
    virtual void Run() = 0;
    // Draws the screen.
    virtual void Render() {}
    // Refreshes state that depends on the commands (enabled buttons).
    virtual void ReInit() {}
    // Re-layout after the window's client size changed.
    virtual void Reshape() {}
    // The program ends while this process is current: edits the user has not confirmed are
    // thrown away before the program saves its files.
    virtual void DiscardUnconfirmed() {}

    // Asks the admin for a switch at the start of the next frame (UI_GoToProcess: the admin
    // installs the hook when it is made; without one the request does nothing).
    void GoToProcess(int index);
};
