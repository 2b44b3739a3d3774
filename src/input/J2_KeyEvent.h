// J2_KeyEvent.h - key events and the one queue through which every user command travels.
//
// Devices push key events (a key code with modifier and edge bits), buttons, menus and
// screens push commands; the main object's key chain pops and delivers them each frame. The
// queue checks each command's permission flags (J2_UserCommands.h) before it accepts it, so
// keys, buttons and menus are refused alike. Nothing here calls a command's handler.
//
// What the checks read of higher floors (game mode, sounds, notices) comes in through the
// hooks below; without them the game counts as not running and nothing is played or shown.
#pragma once

#include <cstdint>

#include "input/J2_UserCommands.h"

class CStr;

// Flag word of a key event: the modifier state when the event was made, then its edges.
enum : uint32_t
{
    KEYF_ALT = 0x1000,
    KEYF_CTRL = 0x2000,
    KEYF_SHIFT = 0x4000,
    KEYF_MODIFIERS = 0x7000,
    KEYF_GOING_DOWN = 0x8000,
    KEYF_GOING_UP = 0x10000,
    KEYF_IS_DOWN = 0x20000,
    KEYF_AUTO_REPEAT = 0x40000,
    KEYF_EDGES = 0x78000,
    KEYF_POSTED = 0x80000,  // pushed by a pop-up command menu button
    KEYF_PRESS = KEYF_GOING_DOWN | KEYF_IS_DOWN,
};

// Pseudo key codes above the keyboard's scan codes (the full list is in J2_KeyDefList.h).
enum
{
    KEY_MOUSE_LEFT = 256,
    KEY_MOUSE_RIGHT = 257,
    KEY_MOUSE_CENTER = 258,
    KEY_JOYSTICK_BUTTON_1 = 259,
    KEY_WHEEL_FORWARD = 272,
    KEY_WHEEL_BACKWARD = 273,
    KEY_LEFT_DOUBLE_CLICK = 402,
    KEY_NO_KEY = 403,
};

struct TKeyEvent
{
    int32_t key = KEY_NO_KEY;     // key code 0..403
    uint32_t flags = 0;           // KEYF_*
    float value = 0.0f;           // analogue value (0 for keys and buttons)
    int32_t command = UC_UNDEFINED;
    int32_t group = UCG_NONE;
    uint8_t inUse = 0;            // 1 while a queue slot holds it

    int GetKey() const { return key; }
    bool IsGoingDown() const { return (flags & KEYF_GOING_DOWN) != 0; }
    bool IsGoingUp() const { return (flags & KEYF_GOING_UP) != 0; }
    bool IsDown() const { return (flags & KEYF_IS_DOWN) != 0; }
    bool IsRepeat() const { return (flags & KEYF_AUTO_REPEAT) != 0; }
    void SetCommand(int cmd, int grp)
    {
        command = cmd;
        group = grp;
    }
    // Key, flags and value; no command yet.
    void Init(int k, uint32_t f, float v);
    // One line for the key-event log: the key text padded to 30, the edges, the UC_ name.
    void DebugText(CStr* pText) const;
};

// What the permission checks and their answers need of the rest of the program.
struct TKeyEventQueueHooks
{
    bool (*isGameRunning)() = nullptr;      // game mode runs: UCF_NOT_IN_GAME commands refused
    void (*showGameNotice)() = nullptr;     // "not available during the game", for 2 s
    void (*playRefusalSound)() = nullptr;   // a refused key
};
void SetKeyEventQueueHooks(const TKeyEventQueueHooks& hooks);
const TKeyEventQueueHooks& GetKeyEventQueueHooks();

// Program-wide modes the checks read. g_KeysCapturedBy holds the command flags of the modes
// that capture the keys (UCF_IN_LESSON, UCF_IN_ASTEROIDS): while a mode holds them, a key
// passes only to a command flagged for every mode holding them, and a pushed command only
// when it is flagged for one of them; 0 while no mode does. The screen that runs a mode sets
// and clears its flag. The developer modes go on through the hidden key sequences or the
// configuration and never off during a run.
extern uint32_t g_KeysCapturedBy;
extern bool g_bDeveloperMode;
// g_bPluginDeveloperMode lives with the debug views (core/DebugView.h).

class CKeyEventQueue
{
public:
    enum { SLOTS = 32 };

    CKeyEventQueue();

    // Queues a device's key event in the lowest free slot. When the key definitions bind it
    // to a command that the current modes refuse, the refusal sound plays and nothing is
    // queued. False when refused or when all 32 slots are used (then silently dropped).
    bool PushKey(int key, float value, uint32_t flags);
    // Queues a command without a key (buttons, menus, the program). A refused command is
    // silent but for the game notice. False when refused or full.
    bool PushCommand(int command, uint32_t flags);
    // Copies out the event of the lowest used slot and frees the slot; false when empty. The
    // copy is the caller's: a command pushed while it travels the key chain cannot change it.
    bool Pop(TKeyEvent* pOut);
    // The slot of a queued event with this key and exactly these flags, else false and -1.
    bool FindEvent(int key, uint32_t flags, int* pSlot) const;
    // Gives every queued key event without a command the one its key definition names.
    void AssignCommands();
    void Clear();
    void ResetPushCounter() { m_PushAttempts = 0; }
    int GetPushAttempts() const { return m_PushAttempts; }
    int GetCount() const;
    const TKeyEvent& GetSlot(int i) const { return m_Slots[i]; }
    // Seconds since the queue last accepted a keyboard key, a mouse button or a command.
    double GetSecondsSinceLastEvent() const;

private:
    int FindFreeSlot() const;
    void RestartLastEventClock();

    TKeyEvent m_Slots[SLOTS];
    double m_LastEventTime;
    int m_PushAttempts = 0;
};

// The key definitions events are looked up in: the configuration's, unless another list is
// installed (a screen that tries bindings out, tests). Null puts the configuration's back.
class CKeyDefList;
void SetEventKeyDefList(const CKeyDefList* list);

// The program's one queue (owned by the input hub's keyboard; it exists before the hub so
// that early pushes and tests have a queue).
CKeyEventQueue& GetKeyEventQueue();

// Seconds on the input layer's clock (the program's time source; tests drive it; with the
// frame-stepped clocks of the end-to-end tests, frames).
double GetInputTime();
