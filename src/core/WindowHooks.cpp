// WindowHooks.cpp - the window's installed calls (see WindowHooks.h).
#include "core/WindowHooks.h"

// Forwards core's window requests to function pointers that the window installs through
// SetWindowHooks, and holds the settings and framed flag both sides share.
TWindowSettings g_WindowSettings;
bool g_bWindowFramed = false;

namespace
{
TWindowHooks s_Hooks;
}

// Replaces the whole set, so a pointer left null in hooks turns its call off again.
void SetWindowHooks(const TWindowHooks& hooks) { s_Hooks = hooks; }

namespace CoreWindow
{
bool IsCreated() { return s_Hooks.isCreated && s_Hooks.isCreated(); }

void Restore()
{
    if (s_Hooks.restore)
        s_Hooks.restore();
}

void Minimize()
{
    if (s_Hooks.minimize)
        s_Hooks.minimize();
}

void Maximize()
{
    if (s_Hooks.maximize)
        s_Hooks.maximize();
}

void SwapBuffers()
{
    if (s_Hooks.swapBuffers)
        s_Hooks.swapBuffers();
}

void ApplySizeAndPosition(int mode)
{
    if (s_Hooks.applySizeAndPosition)
        s_Hooks.applySizeAndPosition(mode);
}

void SetSwapInterval(int interval)
{
    if (s_Hooks.setSwapInterval)
        s_Hooks.setSwapInterval(interval);
}

// Without a hook the answer is -1, the same as when no interval was set.
int GetSwapInterval() { return s_Hooks.getSwapInterval ? s_Hooks.getSwapInterval() : -1; }
}  // namespace CoreWindow
