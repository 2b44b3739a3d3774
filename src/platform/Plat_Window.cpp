// The program window, its OpenGL context and its event queues over SDL2 (see Plat_Window.h).
#include "platform/Plat_Window.h"

#include "platform/Plat_FS.h"
#include "platform/Plat_KeyCodes.h"

#include <SDL.h>
#include <GL/gl.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <dlfcn.h>
#include <link.h>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace
{
SDL_Window* g_window = nullptr;
SDL_GLContext g_context = nullptr;
bool g_framed = false;
// The warm-up's driver load (see PLAT_WindowWarmUp). Waited for at the latest when the
// statics go, rather than ending the process from a joinable thread's destructor.
struct TWarmUpThread
{
    std::thread thread;
    ~TWarmUpThread() { PLAT_WindowWarmUpEnd(); }
} g_warmUp;

bool EnsureVideo(std::string* errorOut)
{
    return PLAT_VideoInit(errorOut);
}

// ---- start-up warm-up ----

bool IsSocket(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

void AvoidBusAutolaunch()
{
    const std::string address = PLAT_SessionBusAddressForStart(getenv("DBUS_SESSION_BUS_ADDRESS"), getenv("XDG_RUNTIME_DIR"));
    if (!address.empty())
        setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
}

bool HasRenderNode()
{
    DIR* dir = opendir("/dev/dri");
    if (!dir)
        return false;
    bool found = false;
    while (const dirent* e = readdir(dir))
        found |= strncmp(e->d_name, "renderD", 7) == 0;
    closedir(dir);
    return found;
}

// The Mesa driver library the context is going to load, or empty when that cannot be told.
// Mesa keeps its drivers in a "dri" folder beside its GLX library, or where
// LIBGL_DRIVERS_PATH says. Distributions ship all of them as one file under many names (hard
// links): that file is the driver whatever the hardware. Where they are separate files, the
// software one is the driver only without a render node, or when software is asked for.
std::string MesaDriverFile(const std::string& driversPath, bool softwareAsked)
{
    std::string dir = driversPath.substr(0, driversPath.find(':'));
    if (dir.empty())
    {
        void* glx = dlopen("libGLX_mesa.so.0", RTLD_LAZY | RTLD_LOCAL);   // kept: the context loads it
        link_map* map = nullptr;
        if (!glx || dlinfo(glx, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name)
            return "";
        const std::string lib = map->l_name;
        const size_t slash = lib.rfind('/');
        if (slash == std::string::npos)
            return "";
        dir = lib.substr(0, slash) + "/dri";
    }
    const std::string file = dir + "/swrast_dri.so";
    struct stat st;
    if (stat(file.c_str(), &st) != 0)
        return "";
    return st.st_nlink > 1 || softwareAsked || !HasRenderNode() ? file : "";
}

// Per-channel bits for a total colour depth: 16 gives 5-6-5, 24 gives 8-8-8, 32 adds 8 alpha.
void ColourChannels(int colorBits, int& r, int& g, int& b, int& a)
{
    if (colorBits <= 16)
    {
        r = 5; g = 6; b = 5; a = 0;
    }
    else
    {
        r = g = b = 8;
        a = colorBits >= 32 ? 8 : 0;
    }
}

void SetGLAttributes(int colorBits, int depthBits)
{
    int r, g, b, a;
    ColourChannels(colorBits, r, g, b, a);
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, r);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, g);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, b);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depthBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

TPlatDisplayMode FromSdl(const SDL_DisplayMode& m)
{
    TPlatDisplayMode out;
    out.width = m.w;
    out.height = m.h;
    out.bitsPerPixel = SDL_BYTESPERPIXEL(m.format) * 8;
    // X servers without RandR rates (Xvfb) report 0: count it as the usual 60 Hz so the
    // mode is not thrown out as unusable.
    out.refreshHz = m.refresh_rate > 0 ? m.refresh_rate : 60;
    return out;
}

// ---- display modes through SDL ----
TPlatDisplayMode g_requestedFullscreen;   // width 0: the desktop mode

bool SameMode(const TPlatDisplayMode& a, const TPlatDisplayMode& b)
{
    return a.width == b.width && a.height == b.height && a.bitsPerPixel == b.bitsPerPixel &&
           a.refreshHz == b.refreshHz;
}

class CSdlDisplayModes : public IPlatDisplayModes
{
public:
    std::string DeviceName() override
    {
        if (!EnsureVideo(nullptr))
            return "";
        const char* name = SDL_GetDisplayName(0);
        return name ? name : "Display 0";
    }
    bool GetCurrent(TPlatDisplayMode& out) override
    {
        SDL_DisplayMode m;
        if (!EnsureVideo(nullptr) || SDL_GetDesktopDisplayMode(0, &m) != 0)
            return false;
        out = FromSdl(m);
        return true;
    }
    bool GetMode(int index, TPlatDisplayMode& out) override
    {
        SDL_DisplayMode m;
        if (!EnsureVideo(nullptr) || index < 0 || index >= SDL_GetNumDisplayModes(0) ||
            SDL_GetDisplayMode(0, index, &m) != 0)
            return false;
        out = FromSdl(m);
        return true;
    }
    EPlatModeChange TryMode(const TPlatDisplayMode& want, unsigned fieldMask) override
    {
        if (fieldMask == 0 || (fieldMask & ~unsigned(PLAT_MODE_ALL)))
            return PLAT_MODE_CHANGE_BADFLAGS;
        TPlatDisplayMode desk;
        if (!GetCurrent(desk))
            return PLAT_MODE_CHANGE_FAILED;
        TPlatDisplayMode m = desk;
        if (fieldMask & PLAT_MODE_WIDTH) m.width = want.width;
        if (fieldMask & PLAT_MODE_HEIGHT) m.height = want.height;
        if (fieldMask & PLAT_MODE_BPP) m.bitsPerPixel = want.bitsPerPixel;
        if (fieldMask & PLAT_MODE_FREQ) m.refreshHz = want.refreshHz;
        if (m.width <= 0 || m.height <= 0)
            return PLAT_MODE_CHANGE_BADPARAM;
        if (SameMode(m, desk))
        {
            RestoreDesktop();
            return PLAT_MODE_CHANGE_OK;
        }
        // Only a mode the display lists can be set: SDL changes the mode for a full-screen
        // window, so the change takes effect on the window (now, or when it is made).
        int n = SDL_GetNumDisplayModes(0);
        for (int i = 0; i < n; i++)
        {
            SDL_DisplayMode sm;
            if (SDL_GetDisplayMode(0, i, &sm) != 0 || !SameMode(FromSdl(sm), m))
                continue;
            g_requestedFullscreen = m;
            if (g_window && !g_framed)
            {
                if (SDL_SetWindowDisplayMode(g_window, &sm) != 0 ||
                    SDL_SetWindowFullscreen(g_window, SDL_WINDOW_FULLSCREEN) != 0)
                    return PLAT_MODE_CHANGE_FAILED;
            }
            return PLAT_MODE_CHANGE_OK;
        }
        return PLAT_MODE_CHANGE_BADMODE;
    }
    void RestoreDesktop() override
    {
        bool wasSet = g_requestedFullscreen.width != 0;
        g_requestedFullscreen = TPlatDisplayMode();
        if (wasSet && g_window && !g_framed)
        {
            SDL_SetWindowFullscreen(g_window, 0);
            SDL_Rect r;
            if (SDL_GetDisplayBounds(0, &r) == 0)
            {
                SDL_SetWindowPosition(g_window, r.x, r.y);
                SDL_SetWindowSize(g_window, r.w, r.h);
            }
        }
    }
};

CSdlDisplayModes g_sdlModes;
IPlatDisplayModes* g_modes = &g_sdlModes;

// ---- event queues ----
constexpr size_t kQueueCap = 1024;
std::deque<TPlatEvent> g_windowQueue, g_inputQueue;
int g_dropped = 0;
int g_focusLosses = 0;
bool g_serverInputIgnored = false;
// Marks simulated focus events (in data2, unused in them) and motion (as the mouse's id).
constexpr Sint32 SIMULATED = 0x4b52;
// Wheel movement not yet a whole notch, per axis.
float g_wheelRestY = 0.0f, g_wheelRestX = 0.0f;

// Adds a wheel delta to its rest and takes out the whole notches, toward zero.
int TakeWholeNotches(float& rest, float delta)
{
    rest += delta;
    const int whole = (int)rest;   // truncates toward zero
    rest -= (float)whole;
    return whole;
}

bool IsWindowEvent(EPlatEventType t) { return t >= PLAT_EV_CLOSE && t <= PLAT_EV_DEVICE_CHANGE; }

unsigned ModsFromSdl(Uint16 mod)
{
    unsigned m = 0;
    if (mod & KMOD_SHIFT) m |= PLAT_MOD_SHIFT;
    if (mod & KMOD_CTRL) m |= PLAT_MOD_CTRL;
    if (mod & KMOD_ALT) m |= PLAT_MOD_ALT;
    if (mod & KMOD_CAPS) m |= PLAT_MOD_CAPS;
    return m;
}

int ButtonFromSdl(Uint8 b)
{
    switch (b)
    {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return b - 1;   // X1 -> 3, X2 -> 4
    }
}

// Alt+F4 going down (no other modifier, not a repeat).
bool IsCloseChord(const SDL_Event& e)
{
    const Uint16 others = KMOD_CTRL | KMOD_SHIFT | KMOD_GUI;
    return e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_F4 &&
           (e.key.keysym.mod & KMOD_ALT) && !(e.key.keysym.mod & others);
}

// Turns one SDL event into our record; false for events nobody here needs.
bool Translate(const SDL_Event& e, TPlatEvent& ev)
{
    ev = TPlatEvent();
    ev.timeMs = e.common.timestamp;
    switch (e.type)
    {
    case SDL_QUIT:
        ev.type = PLAT_EV_CLOSE;
        return true;
    case SDL_WINDOWEVENT:
        switch (e.window.event)
        {
        case SDL_WINDOWEVENT_CLOSE: ev.type = PLAT_EV_CLOSE; return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (g_serverInputIgnored && e.window.data2 != SIMULATED)
                return false;
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            {
                ev.type = PLAT_EV_ACTIVATE;
                ev.a = 1;
                return true;
            }
            ev.type = PLAT_EV_ACTIVATE;
            ev.a = 0;
            g_focusLosses++;
            return true;
        case SDL_WINDOWEVENT_MINIMIZED: ev.type = PLAT_EV_MINIMIZED; return true;
        case SDL_WINDOWEVENT_MAXIMIZED: ev.type = PLAT_EV_MAXIMIZED; return true;
        case SDL_WINDOWEVENT_RESTORED: ev.type = PLAT_EV_RESTORED; return true;
        case SDL_WINDOWEVENT_HIDDEN: ev.type = PLAT_EV_HIDDEN; return true;
        case SDL_WINDOWEVENT_SHOWN: ev.type = PLAT_EV_SHOWN; return true;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            ev.type = PLAT_EV_SIZE;
            ev.a = e.window.data1;
            ev.b = e.window.data2;
            return true;
        default: return false;
        }
    case SDL_JOYDEVICEADDED:
    case SDL_JOYDEVICEREMOVED:
        ev.type = PLAT_EV_DEVICE_CHANGE;
        return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (IsCloseChord(e))
        {
            // Alt+F4 asks the window to close wherever the keyboard focus is, as the desktop's
            // own shortcut does: a dialog that keeps every key to itself cannot hold the
            // program open. Without a window manager (a bare X server) nobody else does it.
            ev.type = PLAT_EV_CLOSE;
            return true;
        }
        ev.type = PLAT_EV_KEY;
        ev.a = PLAT_ScancodeToKeyCode(e.key.keysym.scancode);
        ev.b = e.type == SDL_KEYDOWN ? 1 : 0;
        ev.c = e.key.repeat ? 1 : 0;
        ev.mods = ModsFromSdl(e.key.keysym.mod);
        return ev.a != 0;
    case SDL_TEXTINPUT:
        ev.type = PLAT_EV_TEXT;
        SDL_strlcpy(ev.text, e.text.text, sizeof(ev.text));
        ev.mods = ModsFromSdl(SDL_GetModState());
        return true;
    case SDL_MOUSEMOTION:
        if (g_serverInputIgnored && e.motion.which != Uint32(SIMULATED))
            return false;
        ev.type = PLAT_EV_MOUSE_MOVE;
        ev.a = e.motion.x;
        ev.b = e.motion.y;
        ev.c = e.motion.xrel;
        ev.d = e.motion.yrel;
        ev.mods = ModsFromSdl(SDL_GetModState());
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        ev.type = PLAT_EV_MOUSE_BUTTON;
        ev.a = ButtonFromSdl(e.button.button);
        ev.b = e.type == SDL_MOUSEBUTTONDOWN ? 1 : 0;
        ev.c = e.button.clicks;
        ev.x = e.button.x;
        ev.y = e.button.y;
        ev.mods = ModsFromSdl(SDL_GetModState());
        return true;
    case SDL_MOUSEWHEEL:
    {
        ev.type = PLAT_EV_MOUSE_WHEEL;
        // The precise values carry the fractions of high-resolution wheels (whole notches
        // for an ordinary wheel); they add up until a notch is full.
        const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        ev.a = TakeWholeNotches(g_wheelRestY, flip * e.wheel.preciseY);
        ev.b = TakeWholeNotches(g_wheelRestX, flip * e.wheel.preciseX);
        ev.mods = ModsFromSdl(SDL_GetModState());
        return ev.a != 0 || ev.b != 0;
    }
    default:
        return false;
    }
}

SDL_Cursor* g_systemCursors[PLAT_CURSOR_HELP + 1] = {};
}  // namespace

// ---------------------------------------------------------------- window and context

bool PLAT_VideoInit(std::string* errorOut)
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return true;
    static std::string s_error;
    const char* asked = getenv("SDL_VIDEODRIVER");
    if (asked && asked[0])
    {
        // The user (or a test) chose the driver, the offscreen and dummy ones included.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
            return true;
        s_error = std::string("SDL video: ") + SDL_GetError();
    }
    else
    {
        // Only a driver that shows a window: SDL falls back to its offscreen driver when no
        // display opens, and the program would run unseen. A display that is slow to answer
        // (a loaded X server) gets two more tries.
        std::string why;
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            why.clear();
            for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i)
            {
                const char* name = SDL_GetVideoDriver(i);
                if (!name || !strcmp(name, "offscreen") || !strcmp(name, "dummy") || !strcmp(name, "evdev"))
                    continue;
                SDL_SetHint(SDL_HINT_VIDEODRIVER, name);
                const bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
                if (!ok)
                    why += std::string(why.empty() ? "" : "; ") + SDL_GetError();
                SDL_ResetHint(SDL_HINT_VIDEODRIVER);
                if (ok)
                    return true;
            }
            const char* display = getenv("DISPLAY");
            if (!display || !display[0])
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        const char* display = getenv("DISPLAY");
        s_error = "no display could be opened (DISPLAY " +
                  std::string(display && display[0] ? std::string("is \"") + display + "\"" : "is not set") +
                  "): SDL video: " + (why.empty() ? std::string("no video driver") : why);
    }
    if (errorOut)
        *errorOut = s_error;
    return false;
}

std::string PLAT_SessionBusAddressForStart(const char* address, const char* runtimeDir)
{
    if (address && address[0])
        return "";
    if (runtimeDir && runtimeDir[0] && IsSocket(std::string(runtimeDir) + "/bus"))
        return "";
    return "disabled:";
}

void PLAT_WindowWarmUp()
{
    static bool s_started = false;
    if (s_started)
        return;
    s_started = true;
    AvoidBusAutolaunch();
    // SDL's video start loads libraries too: done first, it does not wait for the driver's.
    EnsureVideo(nullptr);
    // The proprietary NVIDIA driver is not Mesa's.
    if (PLAT_Exists("/proc/driver/nvidia/version"))
        return;
    const char* path = getenv("LIBGL_DRIVERS_PATH");
    const char* software = getenv("LIBGL_ALWAYS_SOFTWARE");
    const std::string driversPath = path ? path : "";
    const bool softwareAsked = software && software[0] && strcmp(software, "0") != 0;
    // Loading the driver (a shader compiler among it) takes a quarter of a second; the context
    // finds it loaded. The load runs the driver's constructors, so the process must not end
    // under it: PLAT_WindowWarmUpEnd waits for the thread.
    g_warmUp.thread = std::thread([driversPath, softwareAsked] {
        const std::string file = MesaDriverFile(driversPath, softwareAsked);
        if (!file.empty())
            dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);   // kept for the context
    });
}

void PLAT_WindowWarmUpEnd()
{
    if (g_warmUp.thread.joinable())
        g_warmUp.thread.join();
}

bool PLAT_WindowCreate(const TPlatWindowParams& p, std::string* errorOut)
{
    if (g_window)
    {
        if (errorOut)
            *errorOut = "a window exists already";
        return false;
    }
    if (!EnsureVideo(errorOut))
        return false;

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
    int x = SDL_WINDOWPOS_UNDEFINED, y = SDL_WINDOWPOS_UNDEFINED, w = p.width, h = p.height;
    SDL_DisplayMode fullMode;
    bool fullscreen = false;
    if (p.framed)
        flags |= SDL_WINDOW_RESIZABLE;
    else
    {
        flags |= SDL_WINDOW_BORDERLESS;
        SDL_Rect r;
        if (SDL_GetDisplayBounds(0, &r) == 0)
        {
            x = r.x; y = r.y; w = r.w; h = r.h;
        }
        if (g_requestedFullscreen.width != 0)
        {
            int n = SDL_GetNumDisplayModes(0);
            for (int i = 0; i < n; i++)
                if (SDL_GetDisplayMode(0, i, &fullMode) == 0 &&
                    SameMode(FromSdl(fullMode), g_requestedFullscreen))
                {
                    fullscreen = true;
                    w = fullMode.w;
                    h = fullMode.h;
                    break;
                }
        }
    }

    // The pixel format asked for is a minimum; when no visual offers it, fall back to what
    // every X server has rather than going without a window.
    const int attempts[3][2] = {{p.colorBits, p.depthBits}, {24, 24}, {16, 16}};
    std::string lastError;
    for (const auto& a : attempts)
    {
        SetGLAttributes(a[0], a[1]);
        g_window = SDL_CreateWindow(p.title ? p.title : "", x, y, w, h, flags);
        if (!g_window)
        {
            lastError = std::string("window: ") + SDL_GetError();
            continue;
        }
        g_context = SDL_GL_CreateContext(g_window);
        if (g_context)
            break;
        lastError = std::string("OpenGL context: ") + SDL_GetError();
        SDL_DestroyWindow(g_window);
        g_window = nullptr;
    }
    if (!g_window || !g_context)
    {
        if (errorOut)
            *errorOut = lastError;
        return false;
    }
    if (SDL_GL_MakeCurrent(g_window, g_context) != 0)
    {
        if (errorOut)
            *errorOut = std::string("make current: ") + SDL_GetError();
        SDL_GL_DeleteContext(g_context);
        SDL_DestroyWindow(g_window);
        g_context = nullptr;
        g_window = nullptr;
        return false;
    }
    g_framed = p.framed;
    if (fullscreen)
    {
        SDL_SetWindowDisplayMode(g_window, &fullMode);
        SDL_SetWindowFullscreen(g_window, SDL_WINDOW_FULLSCREEN);
    }
    return true;
}

void PLAT_WindowDestroy()
{
    if (g_context)
    {
        SDL_GL_MakeCurrent(g_window, nullptr);
        SDL_GL_DeleteContext(g_context);
        g_context = nullptr;
    }
    if (g_window)
    {
        SDL_DestroyWindow(g_window);
        g_window = nullptr;
    }
}

bool PLAT_WindowExists() { return g_window != nullptr; }
bool PLAT_GLContextExists() { return g_context != nullptr; }
void* PLAT_WindowHandle() { return g_window; }

void PLAT_WindowGetGLInfo(TPlatGLInfo& out)
{
    out = TPlatGLInfo();
    if (!g_context)
        return;
    int v = 0;
    SDL_GL_GetAttribute(SDL_GL_RED_SIZE, &out.redBits);
    SDL_GL_GetAttribute(SDL_GL_GREEN_SIZE, &out.greenBits);
    SDL_GL_GetAttribute(SDL_GL_BLUE_SIZE, &out.blueBits);
    SDL_GL_GetAttribute(SDL_GL_ALPHA_SIZE, &out.alphaBits);
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &out.depthBits);
    SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &out.stencilBits);
    SDL_GL_GetAttribute(SDL_GL_DOUBLEBUFFER, &v);
    out.doubleBuffered = v != 0;
    v = 0;
    SDL_GL_GetAttribute(SDL_GL_ACCELERATED_VISUAL, &v);
    out.accelerated = v != 0;
    auto str = [](GLenum name) {
        const GLubyte* s = glGetString(name);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string();
    };
    out.vendor = str(GL_VENDOR);
    out.renderer = str(GL_RENDERER);
    out.version = str(GL_VERSION);
    out.extensions = str(GL_EXTENSIONS);
}

namespace
{
long s_nWindowSwaps = 0;
}

void PLAT_WindowSwap()
{
    if (!g_window)
        return;
    SDL_GL_SwapWindow(g_window);
    ++s_nWindowSwaps;
}

long PLAT_WindowSwapCount()
{
    return s_nWindowSwaps;
}

bool PLAT_WindowSetSwapInterval(int interval)
{
    return g_context && SDL_GL_SetSwapInterval(interval) == 0;
}

int PLAT_WindowGetSwapInterval() { return g_context ? SDL_GL_GetSwapInterval() : 0; }

bool PLAT_WindowSwapIntervalSupported()
{
    // Setting the interval in force again changes nothing, and fails only when the driver
    // offers no swap control at all.
    return g_context && SDL_GL_SetSwapInterval(SDL_GL_GetSwapInterval()) == 0;
}

void PLAT_WindowMinimize() { if (g_window) SDL_MinimizeWindow(g_window); }
void PLAT_WindowMaximize() { if (g_window) SDL_MaximizeWindow(g_window); }
void PLAT_WindowRestore() { if (g_window) SDL_RestoreWindow(g_window); }
void PLAT_WindowRaise() { if (g_window) SDL_RaiseWindow(g_window); }
bool PLAT_WindowIsMinimized()
{
    return g_window && (SDL_GetWindowFlags(g_window) & SDL_WINDOW_MINIMIZED);
}
bool PLAT_WindowIsMaximized()
{
    return g_window && (SDL_GetWindowFlags(g_window) & SDL_WINDOW_MAXIMIZED);
}

void PLAT_WindowSetTitle(const char* utf8)
{
    if (g_window)
        SDL_SetWindowTitle(g_window, utf8 ? utf8 : "");
}

std::string PLAT_WindowGetTitle() { return g_window ? SDL_GetWindowTitle(g_window) : ""; }

void PLAT_WindowGetClientSize(int& w, int& h)
{
    w = h = 0;
    if (g_window)
        SDL_GetWindowSize(g_window, &w, &h);
}

void PLAT_WindowGetClientPos(int& x, int& y)
{
    x = y = 0;
    if (g_window)
        SDL_GetWindowPosition(g_window, &x, &y);
}

void PLAT_WindowSetClientSize(int w, int h)
{
    if (g_window && w > 0 && h > 0)
        SDL_SetWindowSize(g_window, w, h);
}

void PLAT_WindowSetClientPos(int x, int y)
{
    if (g_window)
        SDL_SetWindowPosition(g_window, x, y);
}

void PLAT_WindowGetBorders(int& top, int& left, int& bottom, int& right)
{
    top = left = bottom = right = 0;
    if (g_window && SDL_GetWindowBordersSize(g_window, &top, &left, &bottom, &right) != 0)
        top = left = bottom = right = 0;
}

// ---------------------------------------------------------------- screens and display modes

IPlatDisplayModes* PLAT_GetDisplayModes() { return g_modes; }
void PLAT_SetDisplayModes(IPlatDisplayModes* source) { g_modes = source ? source : &g_sdlModes; }

bool PLAT_GetRequestedFullscreenMode(TPlatDisplayMode& out)
{
    out = g_requestedFullscreen;
    return out.width != 0;
}

int PLAT_ScreenCount()
{
    if (!EnsureVideo(nullptr))
        return 0;
    int n = SDL_GetNumVideoDisplays();
    return n > 0 ? n : 0;
}

bool PLAT_ScreenBounds(int index, TPlatRect& out)
{
    SDL_Rect r;
    if (!EnsureVideo(nullptr) || SDL_GetDisplayBounds(index, &r) != 0)
        return false;
    out.x = r.x; out.y = r.y; out.w = r.w; out.h = r.h;
    return true;
}

// ---------------------------------------------------------------- mouse cursors

void* PLAT_CursorSystem(EPlatSystemCursor kind)
{
    if (kind < 0 || kind > PLAT_CURSOR_HELP || !EnsureVideo(nullptr))
        return nullptr;
    if (!g_systemCursors[kind])
    {
        static const SDL_SystemCursor map[] = {
            SDL_SYSTEM_CURSOR_ARROW,    SDL_SYSTEM_CURSOR_WAIT,     SDL_SYSTEM_CURSOR_IBEAM,
            SDL_SYSTEM_CURSOR_HAND,     SDL_SYSTEM_CURSOR_SIZENS,   SDL_SYSTEM_CURSOR_SIZEWE,
            SDL_SYSTEM_CURSOR_SIZENWSE, SDL_SYSTEM_CURSOR_SIZENESW, SDL_SYSTEM_CURSOR_SIZEALL,
            SDL_SYSTEM_CURSOR_ARROW,
        };
        g_systemCursors[kind] = SDL_CreateSystemCursor(map[kind]);
    }
    return g_systemCursors[kind];
}

// A Windows cursor file: an icon directory of type 2 whose first image is a DIB (BITMAPINFOHEADER
// with twice the height: colour rows then a 1-bit AND mask, bottom-up). 1-, 24- and 32-bit
// images are read; PNG images inside are not (no PNG decoder at this layer).
void* PLAT_CursorLoadFile(const char* path)
{
    if (!path || !EnsureVideo(nullptr))
        return nullptr;
    SDL_RWops* rw = SDL_RWFromFile(path, "rb");
    if (!rw)
        return nullptr;
    Sint64 size = SDL_RWsize(rw);
    std::string data;
    if (size > 0 && size < (1 << 22))
    {
        data.resize((size_t)size);
        if (SDL_RWread(rw, &data[0], 1, (size_t)size) != (size_t)size)
            data.clear();
    }
    SDL_RWclose(rw);
    auto u16 = [&](size_t o) { return o + 2 <= data.size() ? (unsigned)(Uint8)data[o] | (unsigned)(Uint8)data[o + 1] << 8 : 0u; };
    auto u32 = [&](size_t o) { return o + 4 <= data.size() ? u16(o) | u16(o + 2) << 16 : 0u; };
    if (data.size() < 22 || u16(0) != 0 || u16(2) != 2 || u16(4) == 0)
        return nullptr;
    int hotX = (int)u16(10), hotY = (int)u16(12);
    size_t off = u32(18);
    if (off + 40 > data.size() || u32(off) < 40)
        return nullptr;
    int w = (int)u32(off + 4), h2 = (int)u32(off + 8), bpp = (int)u16(off + 14);
    int h = h2 / 2;
    if (w <= 0 || w > 256 || h <= 0 || h > 256 || (bpp != 1 && bpp != 24 && bpp != 32))
        return nullptr;
    size_t palette = off + u32(off);
    size_t pixels = palette + (bpp == 1 ? 8 : 0);
    size_t colourStride = (((size_t)w * bpp + 31) / 32) * 4;
    size_t maskStride = (((size_t)w + 31) / 32) * 4;
    size_t maskStart = pixels + colourStride * h;
    if (maskStart + maskStride * h > data.size())
        return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s)
        return nullptr;
    bool anyAlpha = false;
    for (int row = 0; row < h && bpp == 32; row++)
        for (int col = 0; col < w; col++)
            if ((Uint8)data[pixels + colourStride * row + col * 4 + 3])
                anyAlpha = true;
    for (int row = 0; row < h; row++)
    {
        Uint32* dst = (Uint32*)((Uint8*)s->pixels + (size_t)(h - 1 - row) * s->pitch);
        const char* src = data.data() + pixels + colourStride * row;
        const char* mask = data.data() + maskStart + maskStride * row;
        for (int col = 0; col < w; col++)
        {
            bool transparent = ((Uint8)mask[col / 8] >> (7 - col % 8)) & 1;
            Uint32 r, g, b, a;
            if (bpp == 1)
            {
                int bit = ((Uint8)src[col / 8] >> (7 - col % 8)) & 1;
                const char* pal = data.data() + palette + bit * 4;
                b = (Uint8)pal[0]; g = (Uint8)pal[1]; r = (Uint8)pal[2];
                a = transparent ? 0 : 255;
            }
            else
            {
                const char* px = src + col * (bpp / 8);
                b = (Uint8)px[0]; g = (Uint8)px[1]; r = (Uint8)px[2];
                a = (bpp == 32 && anyAlpha) ? (Uint8)px[3] : (transparent ? 0 : 255);
            }
            dst[col] = a << 24 | r << 16 | g << 8 | b;
        }
    }
    SDL_Cursor* c = SDL_CreateColorCursor(s, hotX < w ? hotX : 0, hotY < h ? hotY : 0);
    SDL_FreeSurface(s);
    return c;
}

void PLAT_CursorSet(void* cursor)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return;
    if (!cursor)
    {
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    SDL_SetCursor(static_cast<SDL_Cursor*>(cursor));
    SDL_ShowCursor(SDL_ENABLE);
}

void PLAT_CursorWarpScreen(int x, int y)
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_WarpMouseGlobal(x, y);
}

void PLAT_CursorWarpClient(int x, int y)
{
    if (g_window)
        SDL_WarpMouseInWindow(g_window, x, y);
}

// ---------------------------------------------------------------- events

void PLAT_QueueEvent(const TPlatEvent& ev)
{
    std::deque<TPlatEvent>& q = IsWindowEvent(ev.type) ? g_windowQueue : g_inputQueue;
    if (q.size() >= kQueueCap)
    {
        // A frame that stalls for long must not grow the queue without bound: the oldest
        // event goes, the newest state matters more.
        q.pop_front();
        g_dropped++;
    }
    q.push_back(ev);
}

void PLAT_PumpEvents()
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return;
    SDL_Event e;
    TPlatEvent ev;
    while (SDL_PollEvent(&e))
        if (Translate(e, ev))
            PLAT_QueueEvent(ev);
}

static bool PopFrom(std::deque<TPlatEvent>& q, TPlatEvent& out)
{
    if (q.empty())
        return false;
    out = q.front();
    q.pop_front();
    return true;
}

bool PLAT_PopWindowEvent(TPlatEvent& out) { return PopFrom(g_windowQueue, out); }
bool PLAT_PopInputEvent(TPlatEvent& out) { return PopFrom(g_inputQueue, out); }
int PLAT_DroppedEventCount() { return g_dropped; }

void PLAT_ClearEventQueues()
{
    g_windowQueue.clear();
    g_inputQueue.clear();
}

int PLAT_FocusLossCount() { return g_focusLosses; }

void PLAT_GetLockKeys(bool& capsLock, bool& numLock, bool& scrollLock)
{
    const SDL_Keymod mod = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetModState() : KMOD_NONE;
    capsLock = (mod & KMOD_CAPS) != 0;
    numLock = (mod & KMOD_NUM) != 0;
    scrollLock = (mod & KMOD_SCROLL) != 0;
}

static bool PushSdl(SDL_Event& e)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return false;
    e.common.timestamp = SDL_GetTicks();
    return SDL_PushEvent(&e) == 1;
}

bool PLAT_SimulateKey(int keyCode, bool down, unsigned mods, bool repeat)
{
    const int sc = PLAT_KeyCodeToScancode(keyCode);
    if (!sc)
        return false;
    SDL_Event e;
    SDL_zero(e);
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = g_window ? SDL_GetWindowID(g_window) : 0;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = (SDL_Scancode)sc;
    e.key.keysym.sym = SDL_GetKeyFromScancode((SDL_Scancode)sc);
    Uint16 mod = 0;
    if (mods & PLAT_MOD_SHIFT) mod |= KMOD_LSHIFT;
    if (mods & PLAT_MOD_CTRL) mod |= KMOD_LCTRL;
    if (mods & PLAT_MOD_ALT) mod |= KMOD_LALT;
    if (mods & PLAT_MOD_CAPS) mod |= KMOD_CAPS;
    e.key.keysym.mod = mod;
    return PushSdl(e);
}

bool PLAT_SimulateMouseMotion(int x, int y, int dx, int dy)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = g_window ? SDL_GetWindowID(g_window) : 0;
    e.motion.which = Uint32(SIMULATED);
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    return PushSdl(e);
}

bool PLAT_SimulateMouseButton(int button, bool down, int x, int y, int clicks)
{
    static const Uint8 sdlButtons[] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE, SDL_BUTTON_X1,
                                       SDL_BUTTON_X2};
    if (button < 0 || button > 4)
        return false;
    SDL_Event e;
    SDL_zero(e);
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = g_window ? SDL_GetWindowID(g_window) : 0;
    e.button.button = sdlButtons[button];
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = (Uint8)clicks;
    e.button.x = x;
    e.button.y = y;
    return PushSdl(e);
}

bool PLAT_SimulateMouseWheel(float notchesY, float notchesX)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = g_window ? SDL_GetWindowID(g_window) : 0;
    e.wheel.preciseY = notchesY;
    e.wheel.preciseX = notchesX;
    e.wheel.y = (Sint32)notchesY;
    e.wheel.x = (Sint32)notchesX;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    return PushSdl(e);
}

bool PLAT_SimulateFocus(bool gained)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = g_window ? SDL_GetWindowID(g_window) : 0;
    e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    e.window.data2 = SIMULATED;
    return PushSdl(e);
}

void PLAT_IgnoreServerInput(bool ignore) { g_serverInputIgnored = ignore; }
