// FLY_Prompts.h - CFlyPrompts, the situation prompts of the fly screen's message board: press the
// reset key (crashed, or in water), press the hand-launch key (the model waits in the pilot's
// hand), the countdown of the automatic hand launch (the pilot holds an armed model with the
// throttle open: after 3, 2, 1 the model is thrown), the key of the wheel brakes while they hold
// the standing model, and the keys that fly while the keyboard flies the model (chosen, or
// standing in for a transmitter that is not plugged in).
//
// One instance for the whole run (g_pFlyPrompts): the main object makes it first and deletes it
// last and runs it every frame. A prompt stays on the board until its situation ends or a reset,
// a model load or a replay takes it off; its handle is -1 whenever it is not shown.
#pragma once

#include "core/MathUtil.h"
#include "core/Stopwatch.h"
#include "core/Str.h"

class CEngineDynamic;

class CFlyPrompts
{
public:
    CFlyPrompts();
    ~CFlyPrompts();
    CFlyPrompts(const CFlyPrompts&) = delete;
    CFlyPrompts& operator=(const CFlyPrompts&) = delete;

    // Every frame; nothing without a model.
    void Run();
    // Takes the crash, hand-launch and countdown prompts off the board (they fade); the in-water
    // prompt stays.
    void ReleaseResetPrompts();

    // The flown model is at rest and can be thrown by hand (a hand-launch speed, no game mode).
    static bool IsModelAtRest();
    // At rest, the fly screen starts by hand launch and no throw is running.
    static bool IsModelWaitingInHand();

    // Board handles (-1: not shown), read by tests.
    int m_nInWaterPrompt = -1;
    int m_nResetPrompt = -1;
    int m_nHandLaunchPrompt = -1;
    int m_nCountdownPrompt = -1;
    int m_nBrakePrompt = -1;          // the wheel brakes are set while the model stands
    int m_anKeysPrompt[3] = {-1, -1, -1};   // who flies, the stick keys, start and reset
    CStopwatch m_KeysShown;           // runs from the frame the keys began to fly
    // The keys have flown the model off the ground: their lines stay off for the rest of the
    // run, whatever site or model is loaded next.
    bool m_bKeysLearnt = false;
    CStopwatch m_Countdown;          // runs while the automatic hand-launch conditions hold
    bool m_bLaunchPosted = false;    // the hand launch of this countdown has been asked for

private:
    void TranslateTexts();
    void UpdateAutoHandLaunch();
    void UpdateHandLaunchPrompt();
    void UpdateInWaterPrompt();
    void UpdateResetPrompt();
    void UpdateKeysPrompt();
    void UpdateBrakePrompt();
    void UpdateSituationPrompt(int* pHandle, bool situation, float delay, const CStr& format);

    CStr m_InWaterText;
    CStr m_ResetText;
    CStr m_HandLaunchText;
    CStr m_CountdownText;
};

// Made by the main object; null before and after.
extern CFlyPrompts* g_pFlyPrompts;
