// Game controllers over SDL2 (see Plat_Joystick.h).
#include "platform/Plat_Joystick.h"

#include <SDL.h>

#include <map>

namespace
{
// A virtual device must stay open for its axes to be moved: the platform keeps one handle
// per virtual device it attached.
std::map<int, SDL_Joystick*> g_virtual;

int DeviceIndexOf(int instanceId)
{
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == instanceId)
            return i;
    return -1;
}
}  // namespace

bool PLAT_JoystickStart()
{
    if (SDL_WasInit(SDL_INIT_JOYSTICK))
        return true;
    // A transmitter keeps flying the model while another window has the keyboard focus: SDL
    // would otherwise let its axes move only toward the centre (the throttle to half) until
    // the window has the focus again.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    return SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
}

void PLAT_JoystickEnumerate(std::vector<TPlatJoystickDevice>& out, int max)
{
    out.clear();
    if (!PLAT_JoystickStart())
        return;
    SDL_JoystickUpdate();
    for (int i = 0; i < SDL_NumJoysticks() && (int)out.size() < max; ++i)
    {
        TPlatJoystickDevice d;
        d.instanceId = SDL_JoystickGetDeviceInstanceID(i);
        const char* name = SDL_JoystickNameForIndex(i);
        d.name = name ? name : "";
        char guid[33] = {};
        SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(i), guid, sizeof guid);
        d.guid = guid;
        out.push_back(d);
    }
}

void* PLAT_JoystickOpen(int instanceId)
{
    const int index = DeviceIndexOf(instanceId);
    return index < 0 ? nullptr : SDL_JoystickOpen(index);
}

void PLAT_JoystickClose(void* joystick)
{
    if (joystick)
        SDL_JoystickClose(static_cast<SDL_Joystick*>(joystick));
}

bool PLAT_JoystickIsAttached(void* joystick)
{
    return joystick && SDL_JoystickGetAttached(static_cast<SDL_Joystick*>(joystick));
}

void PLAT_JoystickGetCaps(void* joystick, TPlatJoystickCaps& out)
{
    SDL_Joystick* j = static_cast<SDL_Joystick*>(joystick);
    out.axes = j ? SDL_JoystickNumAxes(j) : 0;
    out.buttons = j ? SDL_JoystickNumButtons(j) : 0;
    out.hats = j ? SDL_JoystickNumHats(j) : 0;
}

void PLAT_JoystickPoll()
{
    if (SDL_WasInit(SDL_INIT_JOYSTICK))
        SDL_JoystickUpdate();
}

int PLAT_JoystickAxisRaw(void* joystick, int axis)
{
    return (int)SDL_JoystickGetAxis(static_cast<SDL_Joystick*>(joystick), axis) + 32768;
}

int PLAT_JoystickButton(void* joystick, int button)
{
    return SDL_JoystickGetButton(static_cast<SDL_Joystick*>(joystick), button) ? 1 : 0;
}

int PLAT_JoystickAttachVirtual(const char* name, int axes, int buttons)
{
    if (!PLAT_JoystickStart())
        return -1;
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
    desc.naxes = (Uint16)axes;
    desc.nbuttons = (Uint16)buttons;
    desc.name = name;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0)
        return -1;
    SDL_Joystick* j = SDL_JoystickOpen(index);
    if (!j)
        return -1;
    const int id = SDL_JoystickInstanceID(j);
    g_virtual[id] = j;
    return id;
}

bool PLAT_JoystickSetVirtualAxis(int instanceId, int axis, int raw)
{
    auto it = g_virtual.find(instanceId);
    return it != g_virtual.end() && SDL_JoystickSetVirtualAxis(it->second, axis, (Sint16)(raw - 32768)) == 0;
}

bool PLAT_JoystickSetVirtualButton(int instanceId, int button, bool down)
{
    auto it = g_virtual.find(instanceId);
    return it != g_virtual.end() &&
           SDL_JoystickSetVirtualButton(it->second, button, down ? SDL_PRESSED : SDL_RELEASED) == 0;
}

bool PLAT_JoystickDetachVirtual(int instanceId)
{
    auto it = g_virtual.find(instanceId);
    if (it == g_virtual.end())
        return false;
    const int index = DeviceIndexOf(instanceId);
    SDL_JoystickClose(it->second);
    g_virtual.erase(it);
    return index >= 0 && SDL_JoystickDetachVirtual(index) == 0;
}
