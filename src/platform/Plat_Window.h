// The one program window with its OpenGL context, display modes, mouse cursors and the
// window's event queue, over SDL2.
//
// There is at most one window. Creation reports failure with a reason instead of going on
// without a window or context. Events are pumped from SDL into two buffered, timestamped
// queues of our own records: window events (size, focus, close, device changes) for the
// window layer and input events (keys, mouse, text) for the input layer. Key events carry the
// program's key codes (Plat_KeyCodes.h), never SDL's. Nothing here logs: callers log.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// ---------------------------------------------------------------- window and context

struct TPlatWindowParams
{
    int width = 800;           // client size when framed; ignored when borderless
    int height = 600;
    bool framed = false;       // framed and resizable; otherwise borderless over the display
    const char* title = "";    // UTF-8
    int colorBits = 32;        // total colour bits asked of the GL pixel format (alpha included)
    int depthBits = 24;        // depth-buffer bits asked of the GL pixel format
};

// What the created context really has.
struct TPlatGLInfo
{
    int redBits = 0, greenBits = 0, blueBits = 0, alphaBits = 0;
    int depthBits = 0, stencilBits = 0;
    bool doubleBuffered = false;
    bool accelerated = false;
    std::string vendor, renderer, version, extensions;
};

// Prepares the start of the window while the program does other start-up work: a session
// without a message bus gets none started for it (a bus launched for one program is empty
// and only costs start time), and the OpenGL driver library the context will need is loaded
// on a helper thread. Call once, first thing, before the program starts other threads;
// harmless where the driver cannot be told or is missing.
void PLAT_WindowWarmUp();
// Waits until the warm-up's driver load has ended. Every way out of the program calls it before
// the process ends: the exit-time destructors must not run while the driver's constructors do.
void PLAT_WindowWarmUpEnd();
// Starts SDL's video once. Without SDL_VIDEODRIVER in the environment only a driver that shows
// a window is taken (never the offscreen or dummy one); false, with SDL's own reasons and the
// display asked for in `errorOut`, when none opens.
bool PLAT_VideoInit(std::string* errorOut);
// SDL talks to the session's message bus (screen saver, input methods). With no bus named and
// none at the usual place ($XDG_RUNTIME_DIR/bus), the bus library would launch a fresh, empty
// one through the X server: a tenth of a second at every start and a daemon left behind, for
// services a fresh bus cannot have. The address the warm-up sets then ("disabled:"), or empty
// when the session's bus is there to use.
std::string PLAT_SessionBusAddressForStart(const char* address, const char* runtimeDir);

// Creates the window (shown) and its OpenGL compatibility context and makes the context
// current. False when the window or the context could not be made; `errorOut` then says why
// and nothing is left half made. False also when a window exists already.
bool PLAT_WindowCreate(const TPlatWindowParams& params, std::string* errorOut = nullptr);
// Releases the context and destroys the window; nothing when there is none.
void PLAT_WindowDestroy();
bool PLAT_WindowExists();
// True while the OpenGL context exists and is current (textures may be uploaded).
bool PLAT_GLContextExists();
// The SDL_Window*, or null.
void* PLAT_WindowHandle();
void PLAT_WindowGetGLInfo(TPlatGLInfo& out);

void PLAT_WindowSwap();
// The buffer swaps made since the program started, every one counted here (the loading screen's
// as well as the frame loop's).
long PLAT_WindowSwapCount();
// The swap interval through SDL_GL_SetSwapInterval: false when the driver refused it.
bool PLAT_WindowSetSwapInterval(int interval);
// The interval the driver reports (SDL_GL_GetSwapInterval); 0 without a context.
int PLAT_WindowGetSwapInterval();
// The driver lets the interval be changed (false without a context).
bool PLAT_WindowSwapIntervalSupported();

void PLAT_WindowMinimize();
void PLAT_WindowMaximize();
void PLAT_WindowRestore();
void PLAT_WindowRaise();
bool PLAT_WindowIsMinimized();
bool PLAT_WindowIsMaximized();
void PLAT_WindowSetTitle(const char* utf8);
std::string PLAT_WindowGetTitle();
// Client area size in pixels, and its top-left corner on the screen.
void PLAT_WindowGetClientSize(int& w, int& h);
void PLAT_WindowGetClientPos(int& x, int& y);
void PLAT_WindowSetClientSize(int w, int h);
void PLAT_WindowSetClientPos(int x, int y);
// The frame around the client area (0 when borderless or unknown).
void PLAT_WindowGetBorders(int& top, int& left, int& bottom, int& right);

// ---------------------------------------------------------------- screens and display modes

struct TPlatDisplayMode
{
    int width = 0, height = 0;
    int bitsPerPixel = 0;      // bytes per pixel x 8: 32 for 8-bit RGB in 32-bit pixels
    int refreshHz = 0;
};

// Bits of the fields a mode change sets.
enum
{
    PLAT_MODE_WIDTH = 0x1,
    PLAT_MODE_HEIGHT = 0x2,
    PLAT_MODE_BPP = 0x4,
    PLAT_MODE_FREQ = 0x8,
    PLAT_MODE_ALL = 0xF,
};

// Results of a mode change (the values the display code logs by).
enum EPlatModeChange
{
    PLAT_MODE_CHANGE_OK = 0,
    PLAT_MODE_CHANGE_RESTART = 1,
    PLAT_MODE_CHANGE_FAILED = -1,
    PLAT_MODE_CHANGE_BADMODE = -2,
    PLAT_MODE_CHANGE_BADFLAGS = -4,
    PLAT_MODE_CHANGE_BADPARAM = -5,
};

// Where display modes come from and where mode changes go. The default reads SDL's modes of
// the primary display (a refresh rate SDL does not know is reported as 60 Hz); tests put in
// a fake with the modes they need (Xvfb offers a single mode).
class IPlatDisplayModes
{
public:
    virtual ~IPlatDisplayModes() = default;
    // The display's name, e.g. "Screen 0".
    virtual std::string DeviceName() = 0;
    // The mode in use on the desktop; false when unknown.
    virtual bool GetCurrent(TPlatDisplayMode& out) = 0;
    // Mode number `index` of the display's list; false past its end.
    virtual bool GetMode(int index, TPlatDisplayMode& out) = 0;
    // Changes to `mode`, using only the fields named in `fieldMask` (the others keep their
    // current values).
    virtual EPlatModeChange TryMode(const TPlatDisplayMode& mode, unsigned fieldMask) = 0;
    // Puts the desktop's own mode back.
    virtual void RestoreDesktop() = 0;
};
IPlatDisplayModes* PLAT_GetDisplayModes();
// Installs another source (tests); null puts SDL's back. The caller owns it.
void PLAT_SetDisplayModes(IPlatDisplayModes* source);

// The full-screen mode a borderless window uses (set by the SDL source's TryMode); width 0
// means the desktop mode.
bool PLAT_GetRequestedFullscreenMode(TPlatDisplayMode& out);

struct TPlatRect
{
    int x = 0, y = 0, w = 0, h = 0;
};
int PLAT_ScreenCount();
// Bounds of screen `index` (0 = primary) in desktop coordinates; false when unknown.
bool PLAT_ScreenBounds(int index, TPlatRect& out);

// ---------------------------------------------------------------- mouse cursors

enum EPlatSystemCursor
{
    PLAT_CURSOR_ARROW,
    PLAT_CURSOR_WAIT,
    PLAT_CURSOR_IBEAM,
    PLAT_CURSOR_HAND,
    PLAT_CURSOR_SIZE_NS,
    PLAT_CURSOR_SIZE_WE,
    PLAT_CURSOR_SIZE_NWSE,
    PLAT_CURSOR_SIZE_NESW,
    PLAT_CURSOR_SIZE_ALL,
    PLAT_CURSOR_HELP,          // no help cursor on X: the arrow
};
// A system cursor handle, made once and kept until the program ends; null when the video
// subsystem cannot give one.
void* PLAT_CursorSystem(EPlatSystemCursor kind);
// A cursor from a Windows .cur file (32-bit or 24-bit BMP images, or PNG images, inside);
// null when the file cannot be read. Kept until the program ends.
void* PLAT_CursorLoadFile(const char* path);
// Shows `cursor` as the pointer's shape; null hides the pointer.
void PLAT_CursorSet(void* cursor);
void PLAT_CursorWarpScreen(int x, int y);
void PLAT_CursorWarpClient(int x, int y);

// ---------------------------------------------------------------- events

enum EPlatEventType
{
    PLAT_EV_NONE = 0,
    // window queue
    PLAT_EV_CLOSE,             // the user asked to close the window
    PLAT_EV_ACTIVATE,          // a = 1 focus gained, 0 lost
    PLAT_EV_MINIMIZED,
    PLAT_EV_MAXIMIZED,
    PLAT_EV_RESTORED,
    PLAT_EV_HIDDEN,
    PLAT_EV_SHOWN,
    PLAT_EV_SIZE,              // a, b = client width and height
    PLAT_EV_DEVICE_CHANGE,     // a game controller was plugged in or out
    // input queue
    PLAT_EV_KEY,               // a = program key code, b = 1 down / 0 up, c = 1 auto-repeat
    PLAT_EV_TEXT,              // text = UTF-8 typed text
    PLAT_EV_MOUSE_MOVE,        // a, b = client position; c, d = relative motion
    PLAT_EV_MOUSE_BUTTON,      // a = button (0 left, 1 right, 2 middle, 3.. others), b = down, c = clicks; x, y
    PLAT_EV_MOUSE_WHEEL,       // a = whole vertical notches completed (positive = away from the
                               // user; high-resolution wheels and touchpads add up their
                               // fractions until a notch is full, so a may be 0), b = the same
                               // for horizontal scrolling (tilt wheel, touchpad; positive right)
};

// Modifier bits held at the event.
enum
{
    PLAT_MOD_SHIFT = 0x1,
    PLAT_MOD_CTRL = 0x2,
    PLAT_MOD_ALT = 0x4,
    PLAT_MOD_CAPS = 0x8,
};

struct TPlatEvent
{
    EPlatEventType type = PLAT_EV_NONE;
    uint32_t timeMs = 0;       // milliseconds since the video subsystem started
    int a = 0, b = 0, c = 0, d = 0;
    int x = 0, y = 0;          // mouse position for button events
    unsigned mods = 0;         // PLAT_MOD_* bits
    char text[32] = {};
};

// Moves every pending SDL event into the two queues without waiting.
void PLAT_PumpEvents();
// Queues an event as if SDL had delivered it (tests, and synthetic events); it goes to the
// window or the input queue by its type.
void PLAT_QueueEvent(const TPlatEvent& ev);
// The oldest event of a queue; false when it is empty.
bool PLAT_PopWindowEvent(TPlatEvent& out);
bool PLAT_PopInputEvent(TPlatEvent& out);
// Events dropped because a queue was full (it holds 1024) since the start.
int PLAT_DroppedEventCount();
void PLAT_ClearEventQueues();
// How often the window lost the keyboard focus since the start: the input devices compare it
// between reads to notice they were lost (and then forget keys held across the loss).
int PLAT_FocusLossCount();
// The toggle states of the lock keys as the system keeps them.
void PLAT_GetLockKeys(bool& capsLock, bool& numLock, bool& scrollLock);

// Real SDL events put into SDL's own queue, as a person's keyboard and mouse make them; the
// next PLAT_PumpEvents translates them like any other. Tests drive the input layer with
// them. Need a window (SDL's video subsystem). Key codes are the program's (Plat_KeyCodes.h).
bool PLAT_SimulateKey(int keyCode, bool down, unsigned mods = 0, bool repeat = false);
bool PLAT_SimulateMouseMotion(int x, int y, int dx, int dy);
bool PLAT_SimulateMouseButton(int button, bool down, int x, int y, int clicks = 1);
// Wheel turned by `notchesY` (fractions for high-resolution wheels) and tilted by `notchesX`.
bool PLAT_SimulateMouseWheel(float notchesY, float notchesX = 0.0f);
bool PLAT_SimulateFocus(bool gained);
// While set, the focus changes and pointer motion the X server reports are dropped and only
// simulated ones count: on a server shared by several tests, a window that comes up takes
// the focus (which lets go of every held key) and moves the pointer over the others.
void PLAT_IgnoreServerInput(bool ignore);
