// J2_KeyEvent.cpp - key events, the 32-slot key-event queue and its permission checks.
#include "input/J2_KeyEvent.h"

#include "core/Config.h"
#include "core/DebugView.h"
#include "core/FrameClockHooks.h"
#include "core/Stopwatch.h"
#include "core/Str.h"
#include "input/J2_KeyDefList.h"
#include "platform/Plat_Time.h"

uint32_t g_KeysCapturedBy = 0;
bool g_bDeveloperMode = false;

namespace
{
TKeyEventQueueHooks s_Hooks;
const CKeyDefList* s_pKeyDefList = nullptr;

bool IsGameRunning() { return s_Hooks.isGameRunning && s_Hooks.isGameRunning(); }

// The command of a key event from the configuration's key definitions.
int LookUpCommand(int key, uint32_t flags, int* pGroup)
{
    const CKeyDefList* defs = s_pKeyDefList ? s_pKeyDefList : J2_GetKeyDefList(g_pConfig);
    if (!defs)
    {
        *pGroup = UCG_NONE;
        return UC_UNDEFINED;
    }
    return defs->FindCommand(key, flags, pGroup);
}
}  // namespace

void SetKeyEventQueueHooks(const TKeyEventQueueHooks& hooks) { s_Hooks = hooks; }
void SetEventKeyDefList(const CKeyDefList* list) { s_pKeyDefList = list; }
const TKeyEventQueueHooks& GetKeyEventQueueHooks() { return s_Hooks; }

double GetInputTime()
{
    const double real = double(PLAT_Ticks()) / double(PLAT_TicksPerSecond());
    // While the clocks count frames (the end-to-end tests' setting), so does this one: a mouse
    // that rests for so many frames has rested so many seconds. It goes on from where the real
    // clock was, so the time never runs back.
    static double s_SteppedFrom = -1.0, s_AppFrom = 0.0;
    if (GetFrameSteppedRate() > 0 && g_pTimerApp)
    {
        const double app = g_pTimerApp->GetElapsed();
        if (s_SteppedFrom < 0.0)
            s_SteppedFrom = real, s_AppFrom = app;
        return s_SteppedFrom + (app - s_AppFrom);
    }
    return real;
}

void TKeyEvent::Init(int k, uint32_t f, float v)
{
    key = k;
    flags = f;
    value = v;
    command = UC_UNDEFINED;
    group = UCG_NONE;
}

void TKeyEvent::DebugText(CStr* pText) const
{
    CStr keyText;
    FormatKeyText(&keyText, key, flags);
    const int pad = keyText.GetLength() < 30 ? 30 - keyText.GetLength() : 0;
    pText->Format("%s%s%s%s%s%s%s", keyText.c_str(), Spaces(pad), IsDown() ? " IS-DOWN  " : "          ",
                  IsGoingDown() ? " GOING-DOWN  " : "             ", IsGoingUp() ? " GOING-UP  " : "           ",
                  IsRepeat() ? " REPEAT  " : "         ", GetUserCommandName(command));
}

CKeyEventQueue::CKeyEventQueue() : m_LastEventTime(GetInputTime()) {}

int CKeyEventQueue::FindFreeSlot() const
{
    for (int i = 0; i < SLOTS; ++i)
        if (!m_Slots[i].inUse)
            return i;
    return -1;
}

void CKeyEventQueue::RestartLastEventClock() { m_LastEventTime = GetInputTime(); }

double CKeyEventQueue::GetSecondsSinceLastEvent() const { return GetInputTime() - m_LastEventTime; }

bool CKeyEventQueue::PushKey(int key, float value, uint32_t flags)
{
    ++m_PushAttempts;
    const int slot = FindFreeSlot();
    if (slot < 0)
        return false;
    int group;
    const int command = LookUpCommand(key, flags, &group);
    if (command != UC_UNDEFINED)
    {
        const uint32_t f = GetUserCommand(command)->flags;
        bool refused = false;
        if ((f & g_KeysCapturedBy) != g_KeysCapturedBy)
            refused = true;
        if (!g_bPluginDeveloperMode && (f & UCF_PLUGIN_DEVELOPER))
            refused = true;
        if (!g_bDeveloperMode && (f & UCF_DEVELOPER))
            refused = true;
        if ((f & UCF_NOT_IN_GAME) && IsGameRunning())
        {
            refused = true;
            if (s_Hooks.showGameNotice)
                s_Hooks.showGameNotice();
        }
        if (refused)
        {
            if (s_Hooks.playRefusalSound)
                s_Hooks.playRefusalSound();
            return false;
        }
    }
    TKeyEvent& ev = m_Slots[slot];
    ev.Init(key, flags, value);
    ev.inUse = 1;
    // The command is assigned once all devices of the frame have pushed (AssignCommands).
    if (key < KEY_JOYSTICK_BUTTON_1)
        RestartLastEventClock();
    return true;
}

bool CKeyEventQueue::PushCommand(int command, uint32_t flags)
{
    ++m_PushAttempts;
    const int slot = FindFreeSlot();
    const TUserCommand* row = GetUserCommand(command);
    if (slot < 0 || !row)
        return false;
    const uint32_t f = row->flags;
    const bool modeAllows = g_KeysCapturedBy == 0 || (f & g_KeysCapturedBy) != 0;
    if (!modeAllows)
        return false;
    if (!g_bDeveloperMode && (f & UCF_DEVELOPER))
        return false;
    if (!g_bPluginDeveloperMode && (f & UCF_PLUGIN_DEVELOPER))
        return false;
    if ((f & UCF_NOT_IN_GAME) && IsGameRunning())
    {
        if (s_Hooks.showGameNotice)
            s_Hooks.showGameNotice();
        return false;
    }
    TKeyEvent& ev = m_Slots[slot];
    ev.Init(KEY_NO_KEY, flags, 0.0f);
    ev.SetCommand(command, UCG_NONE);
    ev.inUse = 1;
    RestartLastEventClock();
    return true;
}

bool CKeyEventQueue::Pop(TKeyEvent* pOut)
{
    for (TKeyEvent& ev : m_Slots)
        if (ev.inUse)
        {
            ev.inUse = 0;
            *pOut = ev;
            // A key pushed after this frame's assignment (by a handler during delivery) still
            // travels with its command.
            if (pOut->command == UC_UNDEFINED && pOut->key != KEY_NO_KEY)
            {
                int group;
                const int command = LookUpCommand(pOut->key, pOut->flags, &group);
                pOut->SetCommand(command, group);
            }
            return true;
        }
    return false;
}

bool CKeyEventQueue::FindEvent(int key, uint32_t flags, int* pSlot) const
{
    for (int i = 0; i < SLOTS; ++i)
        if (m_Slots[i].inUse && m_Slots[i].key == key && m_Slots[i].flags == flags)
        {
            *pSlot = i;
            return true;
        }
    *pSlot = -1;
    return false;
}

void CKeyEventQueue::AssignCommands()
{
    for (TKeyEvent& ev : m_Slots)
        if (ev.inUse && ev.command == UC_UNDEFINED)
        {
            int group;
            const int command = LookUpCommand(ev.key, ev.flags, &group);
            ev.SetCommand(command, group);
        }
}

void CKeyEventQueue::Clear()
{
    for (TKeyEvent& ev : m_Slots)
        ev.inUse = 0;
}

int CKeyEventQueue::GetCount() const
{
    int n = 0;
    for (const TKeyEvent& ev : m_Slots)
        n += ev.inUse;
    return n;
}

CKeyEventQueue& GetKeyEventQueue()
{
    static CKeyEventQueue queue;
    return queue;
}
