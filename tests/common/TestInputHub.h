// The input hub on the test's open window, wired as the main object wires it: key definitions
// at their defaults, the mouse rectangles, and the window's hooks feeding the key queue. While
// it is attached the window ignores the focus changes and pointer motion the X server reports:
// the tests share one server, whose other windows take the focus (letting go of a held key) and
// move the pointer; only the simulated ones count.
#pragma once

#include "graphics/Win_Window.h"
#include "input/J2_Input.h"
#include "input/J2_KeyDefList.h"
#include "input/J2_KeyEvent.h"
#include "input/J2_MouseRect.h"
#include "platform/Plat_Window.h"

namespace testsupport
{
// False when the hub cannot open its devices on the window. Set the test's clock first.
inline bool AttachInputHub(CKeyDefList& defs, CMouseRectList& rects, CMouseRectHitList& hits, CInput& input)
{
    // The key queue lives as long as the process while each test's clock starts again at zero:
    // a fresh queue, so no event and no quiet time is carried over from an earlier test (its
    // last event would lie in this test's future and hold back the mouse help).
    GetKeyEventQueue() = CKeyEventQueue();
    defs.ResetToDefaults();
    SetEventKeyDefList(&defs);
    g_pMouseRectList = &rects;
    g_pMouseRectHitList = &hits;
    g_pInput = &input;
    PLAT_IgnoreServerInput(true);
    if (!input.Create(PLAT_WindowHandle()))
        return false;
    TWinHooks hooks;
    hooks.onInputEvent = InputOnPlatformEvent;
    hooks.pushKeyEvent = [](int key, int value, unsigned flags) {
        GetKeyEventQueue().PushKey(key, float(value), flags);
    };
    WIN_SetHooks(hooks);
    return true;
}

inline void DetachInputHub(CInput& input)
{
    WIN_SetHooks(TWinHooks());
    g_pInput = nullptr;
    input.DestroyDevices();
    g_pMouseRectList = nullptr;
    g_pMouseRectHitList = nullptr;
    SetEventKeyDefList(nullptr);
    PLAT_IgnoreServerInput(false);
}
}  // namespace testsupport
