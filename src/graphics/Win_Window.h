// The program window: one top-level window with one OpenGL context, created by the main
// object's Init and destroyed by its End; the message pump and buffer swap of the frame
// loop; moving, sizing, minimising and maximising; the window-layout rule; starting other
// programs and showing files.
//
// The window state is plain globals (one window). The pump turns platform events into this
// state and into key events for the input layer (through the hooks below, so this file does
// not depend on the input layer). All of it runs on the main thread.
#pragma once
#include <vector>

#include "core/WindowHooks.h"

class CStr;
struct TPlatEvent;

// The main window (an opaque platform handle), null before creation and after destruction.
extern void* g_hWnd;
// g_bWindowFramed and the settings the window is made with (g_WindowSettings) are core's, in
// core/WindowHooks.h; the window installs its calls there when it is created.

// Where the pump hands what belongs to other subsystems. Null members are skipped.
struct TWinHooks
{
    // The user closed the window (the main loop's exit request without restart).
    void (*onClose)() = nullptr;
    // Mouse moved to client position (x, y) (the input hub's window-mouse-move handler).
    void (*onMouseMove)(int x, int y) = nullptr;
    // Queue a key event (key code, value, flags) in the input layer's key-event queue: the
    // wheel (272 forward, 273 backward) and the left double click (402).
    void (*pushKeyEvent)(int key, int value, unsigned flags) = nullptr;
    // A game controller was plugged in or out (the joystick manager re-enumerates).
    void (*onDeviceChange)() = nullptr;
    // Every input event (keys, text, mouse), in order, after the pump has taken what it
    // needs: the input layer's buffered device data. Without it they are dropped.
    void (*onInputEvent)(const TPlatEvent& ev) = nullptr;
};
void WIN_SetHooks(const TWinHooks& hooks);

// Key-event flag bits the pump sets on the events it queues.
enum
{
    WIN_KEYF_CTRL = 0x2000,
    WIN_KEYF_SHIFT = 0x4000,
    WIN_KEYF_GOING_DOWN = 0x8000,
    WIN_KEYF_IS_DOWN = 0x20000,
};
enum
{
    WIN_KEY_WHEEL_FORWARD = 272,
    WIN_KEY_WHEEL_BACKWARD = 273,
    WIN_KEY_LEFT_DOUBLE_CLICK = 402,
};

// Size states of the last size event.
enum
{
    WIN_SIZE_MAXHIDE = 0,      // another window was maximised
    WIN_SIZE_MAXSHOW = 1,      // another window was restored
    WIN_SIZE_MAXIMIZED = 2,
    WIN_SIZE_MINIMIZED = 3,
    WIN_SIZE_RESTORED = 4,
};

// Creates the window (framed 800 x 600 client with "FRAME" in the output folder, else
// borderless over the primary display), its OpenGL context (made current) and the cursor
// table, logging every step. False, with an ERROR log line and nothing left half made, when
// the window or the context could not be made: the caller reports it and stops.
bool WIN_CreateWindow();
// Why the last WIN_CreateWindow failed, in the platform's words ("" when it did not).
const char* WIN_GetCreateError();
// Releases the context and destroys the window; nothing when there is none.
void WIN_DestroyWindow();
// Handles every pending platform event without waiting.
void WIN_PumpMessages();
// glFinish and the buffer swap, each in its timed section.
void WIN_SwapBuffers();

bool WIN_IsWindowCreated();
// True while the OpenGL context exists: textures made before it upload on first use.
bool WIN_IsGLContextCreated();
void* WIN_GetHWND();
void* WIN_GetInstance();
bool WIN_IsNotMinimized();
bool WIN_IsAppActive();
bool WIN_IsMaximized();
int WIN_GetSizeState();
int WIN_GetDepthBits();

// Client size from the last size event (0 before any), and the resized flag the frame loop
// consumes to re-lay out every process.
int WIN_GetClientWidth();
int WIN_GetClientHeight();
bool WIN_IsResized();
void WIN_ClearResized();

// `window` null means the main window (nothing when there is none). True when done.
bool WIN_Minimize(void* window = nullptr);
bool WIN_Maximize(void* window = nullptr);
bool WIN_Restore(void* window = nullptr);
bool WIN_ToggleMaximize();
void WIN_SetForegroundWindow(void* window = nullptr);

int WIN_GetScreenWidth();
int WIN_GetScreenHeight();
int WIN_ClientToScreenX(int x);
int WIN_ClientToScreenY(int y);
void WIN_SetWindowSize_Client(int width, int height, bool force);
void WIN_SetWindowPos_Client(int x, int y, bool force);

void WIN_FatalErrorBox(const char* text);
// The shell folder's path (PLAT_FOLDER_* ids) in a static buffer, rewritten only when the
// folder resolves (Linux has no common folders: they leave the buffer as it was).
const char* WIN_GetSpecialFolderPath(int folderId);
// The letter 'A'-'Z' or digit '0'-'9' the key types under the current layout, else 0.
char WIN_ScanCodeToKey(int scanCode);
void WIN_SleepPrecise(int milliseconds);
void WIN_LogMonitors();

// Starts `file` with the argument vector `args` (never a command line built from strings) in
// `folder` (null or empty: the current one). A web address, or a document with no arguments,
// is opened with the user's default program. `wait` = 1 waits until the program ends.
// `shown` is kept for callers; Linux programs choose their own visibility.
bool WIN_RunProgram(const char* file, const std::vector<CStr>& args, const char* folder,
                    bool shown, int wait);
// Starts the program itself hidden: -upload <remote name> <local file>, in the program folder.
bool WIN_StartUpload(const char* remoteName, const char* localFile, int wait);
// Shows the file in the file manager, selected where the file manager can do that, else its
// folder.
bool WIN_ShowInExplorer(const char* path);

// The display-area rectangle and the window-layout rule (the configuration's
// GetDisplayRect and ApplyWindowSizeAndPosition forward here).
struct TWinRect
{
    int x = 0, y = 0, w = 0, h = 0;
};
TWinRect WIN_GetDisplayRect(int area);
// Mode 1 (single window): restore, then maximise. Other modes change nothing. Returns value.
int WIN_ApplyWindowSizeAndPosition(int mode, int value);
