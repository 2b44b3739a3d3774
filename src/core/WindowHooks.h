// WindowHooks.h - what the configuration and the dialog services read and ask of the program
// window, which sits above them (graphics/Win_Window.h).
//
// The configuration fills the settings the window is made with; the window records whether it
// was made framed. The window installs its calls when it is first created; until then, and
// while no window exists, each call below does nothing (the window's own calls check that).
#pragma once

// The configuration keys the window reads at creation. The configuration object fills it
// before the window is made; until then the keys' defaults hold.
struct TWindowSettings
{
    int colorBits = 32;        // PFD_PREFERED_COLOR_DEPTH
    int depthBits = 24;        // PFD_PREFERED_DEPTH_BUFFER
};
extern TWindowSettings g_WindowSettings;
// The main window was created framed and resizable ("FRAME" marker in the output folder).
extern bool g_bWindowFramed;

struct TWindowHooks
{
    bool (*isCreated)() = nullptr;
    void (*restore)() = nullptr;
    void (*minimize)() = nullptr;
    void (*maximize)() = nullptr;
    // glFinish and the buffer swap.
    void (*swapBuffers)() = nullptr;
    // The window-layout rule for the mode (1: single window).
    void (*applySizeAndPosition)(int mode) = nullptr;
    // The swap interval: set (-1 leaves it), and the one last set (-1 when none was).
    void (*setSwapInterval)(int interval) = nullptr;
    int (*getSwapInterval)() = nullptr;
};
void SetWindowHooks(const TWindowHooks& hooks);

// The calls as core makes them.
namespace CoreWindow
{
bool IsCreated();
void Restore();
void Minimize();
void Maximize();
void SwapBuffers();
void ApplySizeAndPosition(int mode);
void SetSwapInterval(int interval);
int GetSwapInterval();
}  // namespace CoreWindow
