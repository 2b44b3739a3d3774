// Mouse cursors and the swap interval.
//
// Any part of the program requests a cursor shape by its logical id; the lowest requested id
// wins, so an invisible-cursor request (ids 1-5) always beats a shape and the arrow shows only
// when nothing else is asked for. A developer page forces cursors for testing.
// The swap interval remembers what was asked and whether the driver took it, and never asks
// the driver again for the interval already requested.
#pragma once

class CStr;

enum ECursorId
{
    CURSOR_NULL = 0,
    CURSOR_INVISIBLE,
    CURSOR_INVISIBLE_WHILE_CP_DRAG,
    CURSOR_INVISIBLE_WHILE_BUTTON_DRAG,
    CURSOR_INVISIBLE_WHILE_CAMERA_DRAG,
    CURSOR_INVISIBLE_WHILE_SHOW_HELP,
    CURSOR_MOUSE_TX,
    CURSOR_WAIT,
    CURSOR_SIZE_NS_FOR_SCROLL_V,
    CURSOR_HAND,
    CURSOR_IBEAM,
    CURSOR_TRANSLATE,
    CURSOR_SIZE_WE,
    CURSOR_SIZE_NS,
    CURSOR_SIZE_NWSE,
    CURSOR_SIZE_NESW,
    CURSOR_EXPAND,
    CURSOR_CONTRACT,
    CURSOR_LONG_HELP,
    CURSOR_DEFAULT,
    CURSOR_COUNT
};

// Fills the cursor table (system cursors and the cursor files of the TEXTURES folder).
// Called by WIN_CreateWindow.
void InitCursors();
// Sets or clears the request of `id` and shows the winning cursor.
void SetCursorShape(int id, bool on);
// Only the arrow requested, and shown, whatever the lock. Called at every process switch.
void ResetCursorRequests();
bool IsCursorHidden();
void SetCursorPosScreen(int x, int y);
void SetCursorPosClient(int x, int y);
// Loads a cursor file from the TEXTURES folder into slot `id` with its name and label.
void LoadCursorFile(const char* name, int id, const char* file);

// The id shown now, and the request mask (bit per id).
int GetDisplayedCursor();
unsigned GetCursorRequestMask();
const char* GetCursorName(int id);

// Where the shown cursor goes: the platform by default. Tests put in a recorder; null puts
// the platform back. `handle` null hides the pointer.
typedef void (*TCursorSink)(int id, void* handle);
void SetCursorSink(TCursorSink sink);

// The "Cursor" debug view: its text (pages 1 and 2) and the page change / test-page step
// with the mouse position (page 2 forces the cursor of the tile under the mouse).
void CursorDebugText(CStr& text);
void CursorDebugPage(int page, int mouseX, int mouseY);
// The user command that steps the "Cursor" debug view's pages: the input layer names it (0, the
// default, steps nothing).
void SetCursorDebugCommand(int command);
// The tile the mouse is over on the test page, -1 when none.
int CursorTestTileAt(int mouseX, int mouseY);

// ---- swap interval ----
bool GR_IsSwapIntervalSupported();
// -1 leaves it unchanged. Asks the driver only when the interval differs from the last request.
void GR_SetSwapInterval(int interval);
// The last requested interval; -1 before any.
int GR_GetSwapInterval();
// The driver reported the last requested interval back.
bool GR_IsSwapIntervalApplied();

// The driver side of the swap interval: the platform by default; tests put in a fake.
struct TSwapIntervalDriver
{
    bool (*isSupported)();
    void (*set)(int interval);
    int (*get)();
};
// Null puts the platform's back. Also forgets what was requested and tested (a fresh start).
void GR_SetSwapIntervalDriver(const TSwapIntervalDriver* driver);
