// PluginFlyHooks.cpp - the plug-in host's hooks into the fly screen (see PluginFlyHooks.h).
#include "plugin/PluginFlyHooks.h"

namespace
{
// Constant-initialised: the fly screen's installer may run before main.
TPluginFlyHooks s_Hooks;
}  // namespace

void SetPluginFlyHooks(const TPluginFlyHooks& hooks) { s_Hooks = hooks; }

void SetPluginFlyPause(bool pause)
{
    if (s_Hooks.setPause)
        s_Hooks.setPause(pause);
}

int GetPluginOnboardCamera() { return s_Hooks.onboardCamera ? s_Hooks.onboardCamera() : 0; }
