// Mouse cursors by logical id with a fixed priority, their developer test page, and the swap
// interval (see GR_Cursor.h).
#include "graphics/GR_Cursor.h"

#include "core/DebugView.h"
#include "core/DirTable.h"
#include "core/FrameClockHooks.h"
#include "core/Log.h"
#include "core/Str.h"
#include "graphics/GR_Font.h"
#include "platform/Plat_FS.h"
#include "platform/Plat_Window.h"

namespace
{
// The default values matter: an id that InitCursors gives no shape keeps a null handle, and
// showing it hides the pointer. That is how the invisible ids work, with no shape of their own to
// load.
struct TCursorSlot
{
    void* handle = nullptr;   // null: no cursor, the pointer is hidden
    const char* name = "";
    const char* label = "NULL";
};

TCursorSlot g_slots[CURSOR_COUNT];
bool g_ready = false;                 // the table is filled: cursors can be shown
// One bit per cursor id, so CURSOR_COUNT (20 now) must not outgrow the bits of an unsigned.
// Requests are not counted: two sets of the same id are undone by a single clear.
unsigned g_requestMask = 1u << CURSOR_DEFAULT;
// Not the arrow at start: the window has no cursor of its own until the first change.
int g_displayed = CURSOR_WAIT;
// While true, SetCursorShape drops every set and clear; they are not queued for later. Only
// CursorDebugPage changes it.
bool g_locked = false;
// The id that page 2 of the debug view holds requested, -1 when it holds none.
int g_forced = -1;
TCursorSink g_sink = nullptr;

// Indexed by ECursorId, so the order must follow the enum exactly; a new id needs its name at the
// same position.
const char* const kNames[CURSOR_COUNT] = {
    "CURSOR_NULL", "CURSOR_INVISIBLE", "CURSOR_INVISIBLE_WHILE_CP_DRAG",
    "CURSOR_INVISIBLE_WHILE_BUTTON_DRAG", "CURSOR_INVISIBLE_WHILE_CAMERA_DRAG",
    "CURSOR_INVISIBLE_WHILE_SHOW_HELP", "CURSOR_MOUSE_TX", "CURSOR_WAIT",
    "CURSOR_SIZE_NS_FOR_SCROLL_V", "CURSOR_HAND", "CURSOR_IBEAM", "CURSOR_TRANSLATE",
    "CURSOR_SIZE_WE", "CURSOR_SIZE_NS", "CURSOR_SIZE_NWSE", "CURSOR_SIZE_NESW", "CURSOR_EXPAND",
    "CURSOR_CONTRACT", "CURSOR_LONG_HELP", "CURSOR_DEFAULT",
};

// A sink takes the place of the platform completely, and gets its calls even before InitCursors.
// Without a sink, nothing reaches the platform until the table has been filled.
void Show(int id)
{
    if (g_sink)
        g_sink(id, g_slots[id].handle);
    else if (g_ready)
        PLAT_CursorSet(g_slots[id].handle);
}

void SetSystem(int id, EPlatSystemCursor kind)
{
    g_slots[id].name = kNames[id];
    g_slots[id].label = "(system)";
    g_slots[id].handle = PLAT_CursorSystem(kind);
}

// Test page layout: 20 tiles in a row.
constexpr int kTileX0 = 250, kTileStep = 81, kTileY = 300, kTileW = 71, kTileH = 150;

// ---- swap interval ----
int g_swapSupport = -1;   // -1 not yet tested
// -1 can stand for "no request yet" because GR_SetSwapInterval returns early on -1 and so never
// stores it.
int g_swapRequested = -1;
bool g_swapApplied = true;

bool PlatSwapSupported() { return PLAT_WindowSwapIntervalSupported(); }
void PlatSwapSet(int interval) { PLAT_WindowSetSwapInterval(interval); }
int PlatSwapGet() { return PLAT_WindowGetSwapInterval(); }
const TSwapIntervalDriver kPlatDriver = {PlatSwapSupported, PlatSwapSet, PlatSwapGet};
// GR_IsSwapIntervalSupported also compares this pointer with &kPlatDriver, to tell whether an
// OpenGL context is needed before asking.
const TSwapIntervalDriver* g_swapDriver = &kPlatDriver;

// ---- the "Cursor" debug view
const char* const kDebugPageNames[3] = {"OFF", "INFO_TEXT_ONLY", "CHANGE_CURSOR"};
// Kept apart from the view so that a command set before InitCursors is not lost:
// RegisterCursorDebugView copies it in.
int s_nDebugCommand = 0;

void DebugViewText(int page, CStr* pText)
{
    if (page == 1 || page == 2)
        CursorDebugText(*pText);
}

void DebugViewPage2D(int page)
{
    int x = 0, y = 0;
    GetInputMousePos(x, y);
    CursorDebugPage(page, x, y);
}

void RegisterCursorDebugView()
{
    TDebugView view;
    view.title = "Cursor";
    view.command = s_nDebugCommand;
    view.pageCount = 3;
    view.pageNames = kDebugPageNames;
    view.textColour = 0xffccccccu;   // standard colour 17
    view.font = F_Debug2;
    view.textFn = DebugViewText;
    view.hook2D = DebugViewPage2D;
    RegisterDebugView(DEBUG_VIEW_CURSOR, view);
}
}  // namespace

// Works before or after the view is registered: the stored value serves a later registration, the
// lookup updates a view that already exists.
void SetCursorDebugCommand(int command)
{
    s_nDebugCommand = command;
    if (TDebugView* view = GetDebugView(DEBUG_VIEW_CURSOR))
        view->command = command;
}

void InitCursors()
{
    RegisterCursorDebugView();
    // Every slot goes back to its defaults first, so the system shapes and the files must be
    // filled in after this loop.
    for (int i = 0; i < CURSOR_COUNT; i++)
    {
        g_slots[i] = TCursorSlot();
        g_slots[i].name = kNames[i];
    }
    SetSystem(CURSOR_WAIT, PLAT_CURSOR_WAIT);
    SetSystem(CURSOR_SIZE_NS_FOR_SCROLL_V, PLAT_CURSOR_SIZE_NS);
    SetSystem(CURSOR_HAND, PLAT_CURSOR_HAND);
    SetSystem(CURSOR_IBEAM, PLAT_CURSOR_IBEAM);
    SetSystem(CURSOR_TRANSLATE, PLAT_CURSOR_SIZE_ALL);
    SetSystem(CURSOR_SIZE_WE, PLAT_CURSOR_SIZE_WE);
    SetSystem(CURSOR_SIZE_NS, PLAT_CURSOR_SIZE_NS);
    SetSystem(CURSOR_SIZE_NWSE, PLAT_CURSOR_SIZE_NWSE);
    SetSystem(CURSOR_SIZE_NESW, PLAT_CURSOR_SIZE_NESW);
    SetSystem(CURSOR_LONG_HELP, PLAT_CURSOR_HELP);
    SetSystem(CURSOR_DEFAULT, PLAT_CURSOR_ARROW);
    LoadCursorFile(kNames[CURSOR_MOUSE_TX], CURSOR_MOUSE_TX, "CUR_TX.cur");
    LoadCursorFile(kNames[CURSOR_EXPAND], CURSOR_EXPAND, "CUR_Expand.cur");
    LoadCursorFile(kNames[CURSOR_CONTRACT], CURSOR_CONTRACT, "CUR_Contract.cur");
    g_ready = true;
}

// Only fills the slot and shows nothing: if `id` is on screen, the new shape appears at the next
// Show of that id. A bad id or a null file name leaves the slot as it was.
void LoadCursorFile(const char* name, int id, const char* file)
{
    if (id < 0 || id >= CURSOR_COUNT || !file)
        return;
    CStr path;
    PathJoin(&path, g_DirTable[DIR_TEXTURES], file);
    std::string native = PLAT_NativePath(path);
    std::string found;
    void* handle = PLAT_ResolvePath(native.c_str(), found) ? PLAT_CursorLoadFile(found.c_str())
                                                          : nullptr;
    if (!handle)
    {
        // A missing shape must not hide the pointer (a null cursor hides it): the arrow
        // stands in.
        LOGMSG(LOGF_WARN, "GRAPH", "Cursor file <%s> not loaded: the arrow stands in", path.c_str());
        handle = PLAT_CursorSystem(PLAT_CURSOR_ARROW);
    }
    g_slots[id].handle = handle;
    // The slot keeps the pointers and copies no text, so `name` and `file` must outlive it;
    // InitCursors passes literals.
    g_slots[id].name = name ? name : kNames[id];
    g_slots[id].label = file;
}

// The winner is worked out afresh from the whole mask, so clearing a request uncovers the next
// one. With CURSOR_WAIT (7) and CURSOR_HAND (9) both requested the wait cursor shows; clearing 7
// brings up the hand.
void SetCursorShape(int id, bool on)
{
    if (g_locked || id < 0 || id >= CURSOR_COUNT)
        return;
    unsigned mask = on ? (g_requestMask | 1u << id) : (g_requestMask & ~(1u << id));
    if (mask == g_requestMask)
        return;
    g_requestMask = mask;
    int winner = CURSOR_DEFAULT;
    // The search stops short of CURSOR_DEFAULT, which therefore wins whenever no lower bit is set,
    // even if its own bit has been cleared.
    for (int i = 0; i < CURSOR_DEFAULT; i++)
        if (mask & 1u << i)
        {
            winner = i;
            break;
        }
    if (winner != g_displayed)
    {
        g_displayed = winner;
        Show(winner);
    }
}

// Shows the arrow without comparing it with g_displayed, so the platform is told again even if the
// arrow was the last winner.
void ResetCursorRequests()
{
    g_requestMask = 1u << CURSOR_DEFAULT;
    g_displayed = CURSOR_DEFAULT;
    Show(CURSOR_DEFAULT);
}

bool IsCursorHidden()
{
    const unsigned hidden = (1u << CURSOR_INVISIBLE) | (1u << CURSOR_INVISIBLE_WHILE_CP_DRAG) |
                            (1u << CURSOR_INVISIBLE_WHILE_BUTTON_DRAG) |
                            (1u << CURSOR_INVISIBLE_WHILE_CAMERA_DRAG) |
                            (1u << CURSOR_INVISIBLE_WHILE_SHOW_HELP);
    return (g_requestMask & hidden) != 0;
}

void SetCursorPosScreen(int x, int y) { PLAT_CursorWarpScreen(x, y); }
void SetCursorPosClient(int x, int y) { PLAT_CursorWarpClient(x, y); }

int GetDisplayedCursor() { return g_displayed; }
unsigned GetCursorRequestMask() { return g_requestMask; }
const char* GetCursorName(int id) { return id >= 0 && id < CURSOR_COUNT ? kNames[id] : ""; }
void SetCursorSink(TCursorSink sink) { g_sink = sink; }

// ">>>" marks the displayed id and "+++" a requested one; "+++" alone is a request beaten by a
// lower id. Slot names are empty until InitCursors, hence the fall-back to kNames.
void CursorDebugText(CStr& text)
{
    text.Append("CURSOR\n");
    for (int i = 0; i < CURSOR_COUNT; i++)
        text.AppendFormat("%s%s%-30s%s\n", i == g_displayed ? ">>>" : "   ",
                          (g_requestMask & 1u << i) ? " +++ " : "     ", g_slots[i].name[0] ? g_slots[i].name : kNames[i],
                          g_slots[i].label);
    text.Append("\n");
}

// Tiles are 71 wide at a step of 81, which leaves gaps of 10 that hit nothing. Tile 2 starts at
// 250 + 2 * 81 = 412 and covers x 412 to 482; x 483 to 492 gives -1.
int CursorTestTileAt(int mouseX, int mouseY)
{
    if (mouseY < kTileY || mouseY >= kTileY + kTileH)
        return -1;
    for (int i = 0; i < CURSOR_COUNT; i++)
    {
        int x = kTileX0 + kTileStep * i;
        if (mouseX >= x && mouseX < x + kTileW)
            return i;
    }
    return -1;
}

void CursorDebugPage(int page, int mouseX, int mouseY)
{
    if (page == 0)
    {
        // The lock must go first, or SetCursorShape would ignore the clear below.
        g_locked = false;
        if (g_forced != -1)
        {
            SetCursorShape(g_forced, false);
            g_forced = -1;
        }
        // Forcing the CURSOR_DEFAULT tile and then releasing it clears this bit, so it is put back
        // here.
        g_requestMask |= 1u << CURSOR_DEFAULT;
        return;
    }
    if (page != 2)
        return;
    int tile = CursorTestTileAt(mouseX, mouseY);
    // Off the tiles the last forced cursor stays, and resting on the same tile does no work.
    if (tile < 0 || tile == g_forced)
        return;
    // Unlocked just for this page's own two calls, then locked again. The forced cursor is an
    // ordinary request, so a lower id that is still requested beats it.
    g_locked = false;
    if (g_forced != -1)
        SetCursorShape(g_forced, false);
    SetCursorShape(tile, true);
    g_forced = tile;
    g_locked = true;
}

// ---------------------------------------------------------------- swap interval

bool GR_IsSwapIntervalSupported()
{
    // The first real answer is kept until GR_SetSwapIntervalDriver resets it to -1. A driver other
    // than the platform's is asked even without a context.
    if (g_swapSupport == -1)
    {
        // Without a context the driver cannot be asked yet: answer no, and ask again later.
        if (g_swapDriver == &kPlatDriver && !PLAT_GLContextExists())
            return false;
        g_swapSupport = g_swapDriver->isSupported() ? 1 : 0;
        LOGMSG(LOGF_INFO, "GRAPH", g_swapSupport ? "Swap Interval supported" : "Swap Interval NOT supported");
    }
    return g_swapSupport == 1;
}

void GR_SetSwapInterval(int interval)
{
    if (interval == -1)
        return;
    LOGMSG(LOGF_INFO, "GRAPH", "GR_SetSwapInterval (%d)", interval);
    // A request turned down here is not remembered, so the same interval can be asked for again
    // once support is known.
    if (!GR_IsSwapIntervalSupported() || interval == g_swapRequested)
        return;
    g_swapRequested = interval;
    LOGMSG(LOGF_INFO, "GRAPH", "wglSwapIntervalEXT");
    g_swapDriver->set(interval);
    LOGMSG(LOGF_INFO, "GRAPH", "wglSwapIntervalEXT done");
    LOGMSG(LOGF_INFO, "GRAPH", "wglGetSwapIntervalEXT");
    // The set call returns nothing, so reading the interval back is the only evidence that it
    // took. Asking for 1 and reading 0 leaves g_swapApplied false.
    int reported = g_swapDriver->get();
    LOGMSG(LOGF_INFO, "GRAPH", "GL Swap Interval (Requested = %i)  (Reported = %i)", interval, reported);
    g_swapApplied = reported == interval;
}

int GR_GetSwapInterval() { return g_swapRequested; }
bool GR_IsSwapIntervalApplied() { return g_swapApplied; }

// Only the pointer is kept, so the driver structure must live as long as it is in use.
void GR_SetSwapIntervalDriver(const TSwapIntervalDriver* driver)
{
    g_swapDriver = driver ? driver : &kPlatDriver;
    g_swapSupport = -1;
    g_swapRequested = -1;
    g_swapApplied = true;
}
