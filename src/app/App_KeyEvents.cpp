// The frame's key-event queue and the window pump's input hook (see App_KeyEvents.h).
#include "app/App_KeyEvents.h"

#include "core/Config.h"
#include "core/FrameClockHooks.h"
#include "input/J2_KeyDefList.h"
#include "platform/Plat_Window.h"

#include <cstdio>

const TKeyEvent* CKeyEventQueue::Pop()
{
    if (m_Count == 0)
        return nullptr;
    m_Popped = m_Events[m_Head];
    m_Head = (m_Head + 1) % CAPACITY;
    --m_Count;
    return &m_Popped;
}

bool CKeyEventQueue::Push(const TKeyEvent& ev)
{
    if (m_Count >= CAPACITY)
        return false;
    m_Events[(m_Head + m_Count) % CAPACITY] = ev;
    ++m_Count;
    return true;
}

int FindKeyCommand(int key, unsigned flags)
{
    CKeyDefList* defs = g_pConfig ? g_pConfig->GetKeyDefList() : nullptr;
    if (!defs || key == KEY_NONE)
        return UC_UNDEFINED;
    const unsigned edges = flags & (KEYF_GOING_DOWN | KEYF_GOING_UP | KEYF_IS_DOWN);
    for (int i = 0; i < CKeyDefList::COUNT; ++i)
    {
        const TKeyDef& d = defs->Get(i);
        if (d.key == key && (d.flags & KEYDEF_MODIFIERS) == (flags & KEYDEF_MODIFIERS) &&
            (d.flags & edges) != 0)
            return d.command;
    }
    return UC_UNDEFINED;
}

bool CKeyEventQueue::PushKey(int key, int value, unsigned flags)
{
    TKeyEvent ev;
    ev.key = key;
    ev.value = value;
    ev.flags = flags;
    ev.command = FindKeyCommand(key, flags);
    snprintf(ev.debugText, sizeof ev.debugText, "Key %3d %s%s", key,
             (flags & KEYF_GOING_DOWN) ? "DOWN" : "", (flags & KEYF_GOING_UP) ? "UP" : "");
    return Push(ev);
}

bool CKeyEventQueue::PushCommand(int command, unsigned flags)
{
    TKeyEvent ev;
    ev.key = 403;   // no key
    ev.command = command;
    ev.flags = flags;
    snprintf(ev.debugText, sizeof ev.debugText, "Command %d", command);
    return Push(ev);
}

void CKeyEventQueue::Clear()
{
    m_Head = 0;
    m_Count = 0;
}

CKeyEventQueue& GetKeyEventQueue()
{
    static CKeyEventQueue queue;
    return queue;
}

void AppKeyEventsOnInput(const TPlatEvent& ev)
{
    if (ev.type == PLAT_EV_MOUSE_MOVE)
    {
        if (g_pInput)
        {
            g_pInput->m_MouseX = ev.a;
            g_pInput->m_MouseY = ev.b;
        }
        return;
    }
    if (ev.type != PLAT_EV_KEY || ev.a == 0)
        return;
    unsigned flags = 0;
    if (ev.mods & PLAT_MOD_ALT) flags |= KEYF_ALT;
    if (ev.mods & PLAT_MOD_CTRL) flags |= KEYF_CTRL;
    if (ev.mods & PLAT_MOD_SHIFT) flags |= KEYF_SHIFT;
    // A repeat of a held key is no new press: it must not fire "going down" commands again.
    if (ev.b)
        flags |= KEYF_IS_DOWN | (ev.c ? KEYF_AUTO_REPEAT : KEYF_GOING_DOWN);
    else
        flags |= KEYF_GOING_UP;
    GetKeyEventQueue().PushKey(ev.a, 0, flags);
}
