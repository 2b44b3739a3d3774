// CHalvex, the main simulator object: Init makes the program-wide services in a fixed, logged
// order, opens the window and picks the first screen; Run, Render and Sync are the three steps
// of every frame; End frees the services in a fixed, logged order. It owns the key-event
// chain (developer menu, mouse rectangles, current process, keyboard axes, its own keys) and
// the debug overlays drawn over every screen.
//
// Services that do not exist in this build yet keep their place in the order as a marked
// comment in Halvex.cpp, so they drop in where they belong.
#pragma once
#include "core/Str.h"
#include "core/Stopwatch.h"

struct TKeyEvent;

class CHalvex
{
public:
    CHalvex();
    ~CHalvex();   // runs End

    // False, after a message box and an ERROR log line, when the window or its OpenGL
    // context could not be made: the caller ends the program with a failure.
    bool Init();
    void Run();
    void Render();
    void Sync();
    void End();

    void DeliverKeyEvents();
    // The main object's own keys, last link of the chain.
    int DeliverKeyEvent(const TKeyEvent& ev);
    void UpdateWindowTitle();
    bool IsTimeStatsFrozen() const;

    // Debug overlay toggles (read directly by the control page and the scene lights).
    bool m_bDebugInputData = false;
    bool m_bDebugTextureInfo = false;
    bool m_bDebugKeyEvents = false;
    bool m_bDebugMouseRects = false;
    bool m_bDebugControlPageRects = false;
    bool m_bDebugSceneMain = false;
    bool m_bDebugSceneLights = false;
    bool m_bDebugSoundAdmin = false;
    bool m_bDebugNetwork = false;
    bool m_bTimeHog = false;
    bool m_bTimeDelay = false;

    bool m_bPaused = false;
    bool m_bSingleStep = false;
    int m_LowFpsCounter = 0;
    CStr m_KeyEventLog;

private:
    void RenderLowFrameRateWarning();
    void RenderDebug();

    CStopwatch m_TimeDelayWatch;
    bool m_bStarted = false;   // Init ran: End has something to free
    bool m_bEnded = false;
};

extern CHalvex* g_pHalvex;

// Held states of the arrow keys, from every delivered key event (the radio's keyboard mode).
extern bool g_bKeyUpHeld, g_bKeyDownHeld, g_bKeyLeftHeld, g_bKeyRightHeld;
extern bool g_bSoftwareCursor;

// The title every window gets: "Korvane RC v6.41" + 7 blanks + model + " @ " + scenario.
void FormatWindowTitle(CStr* out, const char* modelName, const char* scenarioName);
