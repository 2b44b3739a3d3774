// Key events of the frame and their queue: the minimal part of the input layer the main
// object, the process admin and the screens need until the input hub exists.
//
// The window pump hands every platform key event to AppKeyEventsOnInput (installed as its
// input hook); the main object drains the queue once per frame through the key chain. The
// names are the input layer's, so it can take this file's place without the callers changing.
#pragma once
#include <cstdint>

#include "input/J2_UserCommands.h"

struct TPlatEvent;

// Flag word bits of a key event.
enum
{
    KEYF_ALT = 0x1000,
    KEYF_CTRL = 0x2000,
    KEYF_SHIFT = 0x4000,
    KEYF_GOING_DOWN = 0x8000,
    KEYF_GOING_UP = 0x10000,
    KEYF_IS_DOWN = 0x20000,
    KEYF_AUTO_REPEAT = 0x40000,
};

struct TKeyEvent
{
    int key = 0;              // program key code (platform/Plat_KeyCodes.h), pseudo codes 256..403
    unsigned flags = 0;       // KEYF_*
    int value = 0;
    int command = UC_UNDEFINED;   // user command the event carries (from the key definitions)
    char debugText[48] = {};

    int GetKey() const { return key; }
    bool IsGoingDown() const { return (flags & KEYF_GOING_DOWN) != 0; }
    bool IsGoingUp() const { return (flags & KEYF_GOING_UP) != 0; }
};

class CKeyEventQueue
{
public:
    enum { CAPACITY = 256 };
    // The next event, or null when the queue is empty. Valid until the next Push.
    const TKeyEvent* Pop();
    // Queues a key as if a device produced it, with the command its key definition gives;
    // false (event dropped) when full.
    bool PushKey(int key, int value, unsigned flags);
    bool PushCommand(int command, unsigned flags);
    void Clear();
    int GetCount() const { return m_Count; }

private:
    bool Push(const TKeyEvent& ev);
    TKeyEvent m_Events[CAPACITY];
    TKeyEvent m_Popped;
    int m_Head = 0;
    int m_Count = 0;
};

// The user command the key definitions bind to the key with these modifiers and this edge;
// UC_UNDEFINED when none does (or before the configuration has its key definitions).
int FindKeyCommand(int key, unsigned flags);

// The program's one queue.
CKeyEventQueue& GetKeyEventQueue();
// Window-pump hook: key events go into the queue (with the modifier and edge flags), mouse
// moves into the input hub's mouse position.
void AppKeyEventsOnInput(const TPlatEvent& ev);
