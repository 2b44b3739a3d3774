// The program window: creation, the event pump, the swap, and moving and sizing
// (see Win_Window.h). Platform calls go through platform/Plat_Window.h.
#include "graphics/Win_Window.h"

#include "core/DirTable.h"
#include "core/Log.h"
#include "core/TimeStatistic.h"
#include "graphics/GR_Cursor.h"
#include "platform/Plat_Dialogs.h"
#include "platform/Plat_Env.h"
#include "platform/Plat_KeyCodes.h"
#include "platform/Plat_Time.h"
#include "platform/Plat_Window.h"

#include <GL/gl.h>

#include <cstring>
#include <string>

// Creates and runs the one main window with its OpenGL context, and turns queued platform events
// into a few file-level state variables and hook calls. WIN_PumpMessages drains the window queue
// and then the input queue, and the small getters report the state that pass left behind. g_hWnd
// doubles as the existence test: it is set once PLAT_WindowCreate has succeeded and cleared on
// destruction, and minimise, maximise and restore refuse to work while it is null. Requests to the
// platform do not touch the stored client size, which follows from the size event.
void* g_hWnd = nullptr;

namespace
{
TWinHooks g_hooks;
bool g_appActive = false;
bool g_maximized = false;
// -1 means no window. WIN_IsNotMinimized compares against the minimised and hidden states alone,
// so it returns true for -1.
int g_sizeState = -1;
int g_clientW = 0, g_clientH = 0;
// Stays set until WIN_ClearResized, so several size events in one pump lead to a single new
// layout.
bool g_resized = false;
int g_depthBits = 0;
// The last size and position asked for through the two setters, not what the window has now.
// Resizing by the user does not update them, so undoing that with the same numbers needs force.
int g_lastSizeW = 0, g_lastSizeH = 0;
int g_lastPosX = 0, g_lastPosY = 0;

const char kCat[] = "WIN";

// The pixel format in the layout of the log lines the program has always written: the
// fields of the Windows descriptor, those this platform has no notion of as 0.
enum
{
    PFD_DOUBLEBUFFER = 0x1,
    PFD_DRAW_TO_WINDOW = 0x4,
    PFD_SUPPORT_OPENGL = 0x20,
    PFD_GENERIC_ACCELERATED = 0x1000,
};

// The arguments must stay in step with the long format string: six zeros between alpha and depth,
// and six more after stencil.
void LogPixelFormat(const char* prefix, unsigned flags, int colorBits, int r, int g, int b,
                    int a, int depth, int stencil)
{
    LOGMSG(LOGF_INFO, kCat,
           "PIXELFORMATDESCRIPTOR %s (%d)nSize (%d)nVersion (0x%X)dwFlags (%d)iPixelType "
           "(%d)cColorBits (%d)cRedBits (%d)cRedShift (%d)cGreenBits (%d)cGreenShift "
           "(%d)cBlueBits (%d)cBlueShift (%d)cAlphaBits (%d)cAlphaShift (%d)cAccumBits "
           "(%d)cAccumRedBits (%d)cAccumGreenBits (%d)cAccumBlueBits (%d)cAccumAlphaBits "
           "(%d)cDepthBits (%d)cStencilBits (%d)cAuxBuffers (%d)iLayerType (%d)bReserved "
           "(%d)dwLayerMask (%d)dwVisibleMask (%d)dwDamageMask ",
           prefix, 40, 1, flags, 0, colorBits, r, 0, g, 0, b, 0, a, 0, 0, 0, 0, 0, 0, depth,
           stencil, 0, 0, 0, 0, 0, 0);
    // Each name brings its own two leading spaces, so the matches can be joined without a
    // separator. Flags 0x25 give PFD_DOUBLEBUFFER, PFD_DRAW_TO_WINDOW and PFD_SUPPORT_OPENGL, in
    // table order.
    static const struct
    {
        unsigned bit;
        const char* name;
    } names[] = {
        {0x1, "  PFD_DOUBLEBUFFER"},        {0x2, "  PFD_STEREO"},
        {0x4, "  PFD_DRAW_TO_WINDOW"},      {0x8, "  PFD_DRAW_TO_BITMAP"},
        {0x10, "  PFD_SUPPORT_GDI"},        {0x20, "  PFD_SUPPORT_OPENGL"},
        {0x40, "  PFD_GENERIC_FORMAT"},     {0x80, "  PFD_NEED_PALETTE"},
        {0x100, "  PFD_NEED_SYSTEM_PALETTE"}, {0x200, "  PFD_SWAP_EXCHANGE"},
        {0x400, "  PFD_SWAP_COPY"},         {0x800, "  PFD_SWAP_LAYER_BUFFERS"},
        {0x1000, "  PFD_GENERIC_ACCELERATED"}, {0x2000, "  PFD_SUPPORT_DIRECTDRAW"},
        {0x4000, "  PFD_DIRECT3D_ACCELERATED"}, {0x8000, "  PFD_SUPPORT_COMPOSITION"},
    };
    std::string list;
    for (const auto& n : names)
        if (flags & n.bit)
            list += n.name;
    LOGMSG(LOGF_INFO, kCat, "PIXELFORMATDESCRIPTOR dwFlags =%s", list.c_str());
}

// Null counts as the main window even when none exists, which is why minimise, maximise and
// restore test g_hWnd as well.
bool IsMainWindow(void* window) { return !window || window == g_hWnd; }

// Both down bits are set every time, since a wheel notch or double click is queued as a press with
// no release after it. With Ctrl held the result is 0x2A000.
unsigned KeyFlagsFromMods(unsigned mods)
{
    unsigned f = WIN_KEYF_GOING_DOWN | WIN_KEYF_IS_DOWN;
    if (mods & PLAT_MOD_SHIFT) f |= WIN_KEYF_SHIFT;
    if (mods & PLAT_MOD_CTRL) f |= WIN_KEYF_CTRL;
    return f;
}

void HandleWindowEvent(const TPlatEvent& ev)
{
    switch (ev.type)
    {
    case PLAT_EV_CLOSE:
        // The window stays up here; closing it is left to whoever receives the hook.
        if (g_hooks.onClose)
            g_hooks.onClose();
        break;
    case PLAT_EV_ACTIVATE:
        g_appActive = ev.a != 0;
        break;
    case PLAT_EV_MINIMIZED:
        g_sizeState = WIN_SIZE_MINIMIZED;
        g_maximized = false;
        break;
    case PLAT_EV_MAXIMIZED:
        g_sizeState = WIN_SIZE_MAXIMIZED;
        g_maximized = true;
        break;
    case PLAT_EV_RESTORED:
        g_sizeState = WIN_SIZE_RESTORED;
        g_maximized = false;
        break;
    case PLAT_EV_HIDDEN:
        g_sizeState = WIN_SIZE_MAXHIDE;
        // A hidden window takes the MAXHIDE state, so WIN_IsNotMinimized reports it like a
        // minimised one.
        break;
    case PLAT_EV_SHOWN:
        // Only a hidden window changes state when shown; a maximised, minimised or restored state
        // is kept.
        if (g_sizeState == WIN_SIZE_MAXHIDE)
            g_sizeState = WIN_SIZE_MAXSHOW;
        break;
    case PLAT_EV_SIZE:
        // A zero size comes with minimising: keep the last real size, no re-layout.
        if (ev.a != 0 && ev.b != 0)
        {
            g_clientW = ev.a;
            g_clientH = ev.b;
            g_resized = true;
        }
        break;
    case PLAT_EV_DEVICE_CHANGE:
        if (g_hooks.onDeviceChange)
            g_hooks.onDeviceChange();
        break;
    default:
        break;
    }
}

// The switch derives mouse moves and key events first, then the raw event is passed on whether or
// not it was used. A wheel turn therefore reaches both pushKeyEvent and onInputEvent.
void HandleInputEvent(const TPlatEvent& ev)
{
    switch (ev.type)
    {
    case PLAT_EV_MOUSE_MOVE:
        if (g_hooks.onMouseMove)
            g_hooks.onMouseMove(ev.a, ev.b);
        break;
    case PLAT_EV_MOUSE_BUTTON:
        // All three fields must match for the left double click; other button events go on to
        // onInputEvent alone.
        if (ev.a == 0 && ev.b == 1 && ev.c == 2 && g_hooks.pushKeyEvent)
            g_hooks.pushKeyEvent(WIN_KEY_LEFT_DOUBLE_CLICK, 0, KeyFlagsFromMods(ev.mods));
        break;
    // The sign of ev.a gives the direction and its size the count: -2 queues two backward events,
    // 0 queues none.
    case PLAT_EV_MOUSE_WHEEL:
        // One key event per whole vertical notch; sideways scrolling is no wheel notch.
        for (int n = 0; n < (ev.a < 0 ? -ev.a : ev.a) && g_hooks.pushKeyEvent; ++n)
            g_hooks.pushKeyEvent(ev.a > 0 ? WIN_KEY_WHEEL_FORWARD : WIN_KEY_WHEEL_BACKWARD, 0,
                                 KeyFlagsFromMods(ev.mods));
        break;
    default:
        break;
    }
    if (g_hooks.onInputEvent)
        g_hooks.onInputEvent(ev);
}
}  // namespace

// Replaces the whole set, so a member left null in the new set switches that hook off.
void WIN_SetHooks(const TWinHooks& hooks) { g_hooks = hooks; }

namespace
{
// Kept at file level so the pointer from WIN_GetCreateError outlives the call. The next creation
// attempt clears the string, so a caller that needs the text longer must copy it.
std::string g_createError;
}  // namespace

const char* WIN_GetCreateError() { return g_createError.c_str(); }

// What core asks of the window (core/WindowHooks.h).
static void InstallCoreWindowHooks()
{
    TWindowHooks h;
    h.isCreated = WIN_IsWindowCreated;
    // The lambdas are needed because a default argument is not part of a function's type: they
    // fill in the main window and drop the bool result.
    h.restore = [] { WIN_Restore(); };
    h.minimize = [] { WIN_Minimize(); };
    h.maximize = [] { WIN_Maximize(); };
    h.swapBuffers = WIN_SwapBuffers;
    h.applySizeAndPosition = [](int mode) { WIN_ApplyWindowSizeAndPosition(mode, 0); };
    h.setSwapInterval = GR_SetSwapInterval;
    h.getSwapInterval = GR_GetSwapInterval;
    SetWindowHooks(h);
}

// The handle is published first, then the core hooks, the dialog parent and the cursors, and last
// the state the getters report. A failed attempt leaves g_hWnd null, so the call can be repeated.
bool WIN_CreateWindow()
{
    if (g_hWnd)
    {
        LOGMSG(LOGF_ERROR, kCat, "WIN_CreateWindow: the window exists already");
        return false;
    }
    LOGMSG(LOGF_INFO, kCat, "RegisterClass");

    TPlatWindowParams params;
    params.framed = FileExistsInDir("FRAME", g_DirTable[DIR_OUTPUT]);
    params.width = 800;
    params.height = 600;
    // Joined by the compiler, so KORVANE_VERSION_TEXT must be a string literal.
    params.title = "Korvane RC v" KORVANE_VERSION_TEXT;
    params.colorBits = g_WindowSettings.colorBits;
    params.depthBits = g_WindowSettings.depthBits;
    if (params.framed)
        LOGMSG(LOGF_INFO, kCat, "AdjustWindowRect (%d %d)", params.width, params.height);

    // These widths are worked out for the log line alone; the platform gets colorBits. 32 bits
    // give 8/8/8 with 8 alpha, 24 give 8/8/8 without alpha, 16 give 5/6/5.
    int r = params.colorBits >= 24 ? 8 : 5, g = params.colorBits >= 24 ? 8 : 6, b = r;
    int a = params.colorBits >= 32 ? 8 : 0;
    unsigned requestFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    LogPixelFormat("Requested", requestFlags, params.colorBits, r, g, b, a, params.depthBits, 0);

    std::string& error = g_createError;
    error.clear();
    if (!PLAT_WindowCreate(params, &error))
    {
        LOGMSG(LOGF_ERROR, kCat, "CreateWindowEx failed: %s", error.c_str());
        return false;
    }
    g_hWnd = PLAT_WindowHandle();
    g_bWindowFramed = params.framed;
    InstallCoreWindowHooks();
    LOGMSG(LOGF_INFO, kCat, "CreateWindowEx");
    PLAT_SetDialogParent(g_hWnd);

    InitCursors();
    // The window and context already exist at this point; these five lines only write the log.
    LOGMSG(LOGF_INFO, kCat, "Show");
    LOGMSG(LOGF_INFO, kCat, "GetDC");
    LOGMSG(LOGF_INFO, kCat, "SetPixelFormat");
    LOGMSG(LOGF_INFO, kCat, "wglCreateContext");
    LOGMSG(LOGF_INFO, kCat, "wglMakeCurrent");

    TPlatGLInfo gl;
    // The format obtained can differ from the one requested, so the second description is built
    // from what the context reports.
    PLAT_WindowGetGLInfo(gl);
    unsigned gotFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL |
                        (gl.doubleBuffered ? PFD_DOUBLEBUFFER : 0) |
                        (gl.accelerated ? PFD_GENERIC_ACCELERATED : 0);
    // The colour depth here includes alpha: four channels of 8 bits are logged as 32.
    LogPixelFormat("Describe ", gotFlags, gl.redBits + gl.greenBits + gl.blueBits + gl.alphaBits,
                   gl.redBits, gl.greenBits, gl.blueBits, gl.alphaBits, gl.depthBits,
                   gl.stencilBits);
    g_depthBits = gl.depthBits;
    LOGMSG(LOGF_INFO, "GRAPH", "Depth Buffer %i bits", g_depthBits);
    LOGMSG(LOGF_INFO, "GRAPH", "GL_VENDOR     %s", gl.vendor.c_str());
    LOGMSG(LOGF_INFO, "GRAPH", "GL_RENDERER   %s", gl.renderer.c_str());
    LOGMSG(LOGF_INFO, "GRAPH", "GL_VERSION    %s", gl.version.c_str());
    LOGMSG(LOGF_INFO, "GRAPH", "GL_EXTENSIONS %s", gl.extensions.c_str());
    WIN_LogMonitors();

    // The window is shown and has the focus once made; the system reports the first size
    // with the creation, so the frame loop lays out once at start.
    PLAT_WindowGetClientSize(g_clientW, g_clientH);
    g_resized = true;
    g_sizeState = WIN_SIZE_RESTORED;
    g_appActive = true;
    g_maximized = false;
    LOGMSG(LOGF_INFO, kCat, "Window Created");
    return true;
}

void WIN_DestroyWindow()
{
    if (!g_hWnd)
        return;
    // Dialogs let go of the handle before the window behind it is destroyed.
    PLAT_SetDialogParent(nullptr);
    PLAT_WindowDestroy();
    g_hWnd = nullptr;
    g_sizeState = -1;
    g_appActive = false;
    g_maximized = false;
    // Without this reset, a new window asked to take the old one's size or position would be
    // skipped as unchanged.
    g_lastSizeW = g_lastSizeH = g_lastPosX = g_lastPosY = 0;
    // No window, no client area: what lays itself out on the screen's size afterwards finds none,
    // as before the first window, not the size of the window gone.
    g_clientW = g_clientH = 0;
}

// Window events go first, so input hooks already see the new activation and client size. The order
// between the two kinds of event is not kept.
void WIN_PumpMessages()
{
    PLAT_PumpEvents();
    TPlatEvent ev;
    while (PLAT_PopWindowEvent(ev))
        HandleWindowEvent(ev);
    while (PLAT_PopInputEvent(ev))
        HandleInputEvent(ev);
}

// glFinish needs a context, hence the early return. It blocks until the GPU has finished the
// queued work, so that wait is timed apart from the swap itself.
void WIN_SwapBuffers()
{
    if (!PLAT_GLContextExists())
        return;
    TimeStat_Start("glFinish");
    glFinish();
    TimeStat_Stop("glFinish");
    TimeStat_Start("Swap Video Buffer");
    PLAT_WindowSwap();
    TimeStat_Stop("Swap Video Buffer");
}

bool WIN_IsWindowCreated() { return g_hWnd != nullptr; }
bool WIN_IsGLContextCreated() { return PLAT_GLContextExists(); }
void* WIN_GetHWND() { return g_hWnd; }
void* WIN_GetInstance() { return nullptr; }
bool WIN_IsNotMinimized() { return g_sizeState != WIN_SIZE_MINIMIZED && g_sizeState != WIN_SIZE_MAXHIDE; }
bool WIN_IsAppActive() { return g_appActive; }
bool WIN_IsMaximized() { return g_maximized; }
int WIN_GetSizeState() { return g_sizeState; }
int WIN_GetDepthBits() { return g_depthBits; }
int WIN_GetClientWidth() { return g_clientW; }
int WIN_GetClientHeight() { return g_clientH; }
bool WIN_IsResized() { return g_resized; }
void WIN_ClearResized() { g_resized = false; }

bool WIN_Minimize(void* window)
{
    if (!IsMainWindow(window) || !g_hWnd)
        return false;
    PLAT_WindowMinimize();
    // Set at once instead of waiting for the event, so that WIN_ToggleMaximize is right before the
    // next pump. g_sizeState changes when the pump handles the event.
    g_maximized = false;
    return true;
}

bool WIN_Maximize(void* window)
{
    if (!IsMainWindow(window) || !g_hWnd)
        return false;
    PLAT_WindowMaximize();
    g_maximized = true;
    return true;
}

bool WIN_Restore(void* window)
{
    if (!IsMainWindow(window) || !g_hWnd)
        return false;
    PLAT_WindowRestore();
    g_maximized = false;
    return true;
}

bool WIN_ToggleMaximize() { return g_maximized ? WIN_Restore() : WIN_Maximize(); }

void WIN_SetForegroundWindow(void* window)
{
    if (IsMainWindow(window))
        PLAT_WindowRaise();
}

// Screen 0 is taken as the primary one; the result is 0 when its bounds cannot be read.
int WIN_GetScreenWidth()
{
    TPlatRect r;
    return PLAT_ScreenBounds(0, r) ? r.w : 0;
}

int WIN_GetScreenHeight()
{
    TPlatRect r;
    return PLAT_ScreenBounds(0, r) ? r.h : 0;
}

// The client origin is read on each call, so the result follows a moved window: origin 100 and x
// 25 give 125.
int WIN_ClientToScreenX(int x)
{
    int px, py;
    PLAT_WindowGetClientPos(px, py);
    return px + x;
}

int WIN_ClientToScreenY(int y)
{
    int px, py;
    PLAT_WindowGetClientPos(px, py);
    return py + y;
}

// The platform takes the client size directly; the borders serve the logged outer size. With
// borders of 4 left, right and bottom and 24 on top, 800 x 600 is logged as 808 x 628.
void WIN_SetWindowSize_Client(int width, int height, bool force)
{
    if (!force && width == g_lastSizeW && height == g_lastSizeH)
        return;
    int cw, ch, top, left, bottom, right;
    PLAT_WindowGetClientSize(cw, ch);
    PLAT_WindowGetBorders(top, left, bottom, right);
    LOGMSG(LOGF_INFO_SYSERR, kCat, "GetClientRect()");
    LOGMSG(LOGF_INFO_SYSERR, kCat, "GetWindowRect()");
    PLAT_WindowSetClientSize(width, height);
    LOGMSG(LOGF_INFO, kCat, "WIN_SetWindowSize_Client(%d, %d) SetWindowPos(%d, %d)", width, height,
           width + left + right, height + top + bottom);
    g_lastSizeW = width;
    g_lastSizeH = height;
}

// The remembered position starts at 0, 0, so a first request for 0, 0 needs force. The log shows
// the outer corner: x 100 with a left border of 4 is written as 96.
void WIN_SetWindowPos_Client(int x, int y, bool force)
{
    if (!force && x == g_lastPosX && y == g_lastPosY)
        return;
    int top, left, bottom, right;
    PLAT_WindowGetBorders(top, left, bottom, right);
    PLAT_WindowSetClientPos(x, y);
    LOGMSG(LOGF_INFO, kCat, "SetWindowPos(%d,%d)", x - left, y - top);
    g_lastPosX = x;
    g_lastPosY = y;
}

void WIN_FatalErrorBox(const char* text)
{
    PLAT_MessageBox("Fatal Error", text ? text : "", PLAT_MB_OK, PLAT_ICON_ERROR);
}

// Each success overwrites the shared buffer, so callers must copy a path they want to keep. It
// starts zeroed, and 1039 characters is the longest path that fits with its terminator.
const char* WIN_GetSpecialFolderPath(int folderId)
{
    static char buffer[1040];
    std::string path = PLAT_SpecialFolder(folderId);
    if (!path.empty() && path.size() < sizeof(buffer))
        std::memcpy(buffer, path.c_str(), path.size() + 1);
    return buffer;
}

char WIN_ScanCodeToKey(int scanCode) { return PLAT_KeyCodeToLayoutChar(scanCode); }

// Dividing by 1000.0 keeps fractions of a second, so 5 becomes 0.005. Zero and negative values
// return at once.
void WIN_SleepPrecise(int milliseconds)
{
    if (milliseconds > 0)
        PLAT_SleepPrecise(milliseconds / 1000.0);
}

void WIN_LogMonitors()
{
    int n = PLAT_ScreenCount();
    LOGMSG(LOGF_INFO, kCat, "Number of Monitors %d", n);
    // The virtual screen is the union of all screens.
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (int i = 0; i < n; i++)
    {
        TPlatRect r;
        if (!PLAT_ScreenBounds(i, r))
            continue;
        // Screen 0 seeds the box, and later ones widen it. A 1920 x 1080 screen at 0, 0 with a
        // 1280 x 1024 one at -1280, 0 gives 3200 x 1080 at -1280, 0.
        if (i == 0 || r.x < x0) x0 = r.x;
        if (i == 0 || r.y < y0) y0 = r.y;
        if (i == 0 || r.x + r.w > x1) x1 = r.x + r.w;
        if (i == 0 || r.y + r.h > y1) y1 = r.y + r.h;
    }
    LOGMSG(LOGF_INFO, kCat, "Virtual Screen %d x %d pixels (at %d, %d)", x1 - x0, y1 - y0, x0, y0);
    LOGMSG(LOGF_INFO, kCat, "Primary Monitor %d x %d pixels", WIN_GetScreenWidth(),
           WIN_GetScreenHeight());
}

// x and y keep their initial 0, so the rectangle is in client coordinates. Its size is 0 x 0 while
// no window exists.
TWinRect WIN_GetDisplayRect(int /*area: one display*/)
{
    TWinRect r;
    r.w = g_clientW;
    r.h = g_clientH;
    return r;
}

int WIN_ApplyWindowSizeAndPosition(int mode, int value)
{
    if (mode != 1)
        return value;
    LOGMSG(LOGF_INFO, "MULTIPLE_DISPLAYS", "ApplyWindowSizeAndPosition_SINGLE_WINDOW");
    // Both calls do nothing without a window; with one, g_maximized ends up true.
    WIN_Restore();
    WIN_Maximize();
    return value;
}
