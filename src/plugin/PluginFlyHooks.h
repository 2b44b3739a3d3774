// PluginFlyHooks.h - what the plug-in host asks of the fly screen: to pause the flight while a
// plug-in wants it paused, and which onboard camera the main view shows. The fly screen installs
// its answers; without them a plug-in pauses nothing and sees no onboard camera.
#pragma once

struct TPluginFlyHooks
{
    void (*setPause)(bool pause) = nullptr;
    // 1 + the index of the onboard camera the main view shows; 0 when it shows none.
    int (*onboardCamera)() = nullptr;
};

void SetPluginFlyHooks(const TPluginFlyHooks& hooks);
void SetPluginFlyPause(bool pause);
int GetPluginOnboardCamera();
