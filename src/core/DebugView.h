// DebugView.h - developer overlays: up to ten registered views that show a feature's internal
// state as text on the screen and may draw markers into the 3-D scene, the 2-D overlay or the
// map. They are live only in plug-in developer mode; each view's user command steps its pages
// (page 0 = hidden).
//
// The table is filled while the program's features are created (fixed slots, see
// DebugView.cpp's note) and lives until program exit. Main thread only.
#pragma once

#include <cstdint>

#include "core/MathUtil.h"
#include "core/Str.h"

// A map's projection, as the debug drawing needs it: world to screen pixels, and the scale in
// metres per pixel. The map that draws the debug views fills it.
struct TMapProjection
{
    void* context = nullptr;
    void (*toScreen)(void* context, const TVec3& world, int* x, int* y) = nullptr;
    float scale = 0.0f;
};

typedef void (*TDebugViewTextFn)(int page, CStr* pText);
typedef void (*TDebugViewHookFn)(int page);
typedef void (*TDebugViewMapHookFn)(int page, const TMapProjection& map);

struct TDebugRect
{
    int x = 0, y = 0, w = 0, h = 0;
};

struct TDebugView
{
    const char* title = nullptr;        // not owned
    int command = 0;                    // UC_ id that steps the pages
    int pageCount = 0;                  // pages including the hidden 0; 2 = on/off
    const char* const* pageNames = nullptr;  // pageCount names, or null
    uint32_t textColour = 0xff000000;   // ARGB
    int font = 0;
    TDebugViewTextFn textFn = nullptr;
    TDebugViewHookFn hook2D = nullptr;
    TDebugViewMapHookFn hookMap = nullptr;
    TDebugViewHookFn hook3D = nullptr;
    int currentPage = 0;
    CStr bodyText;                      // drawn below the text when not empty
    TDebugRect textRect;                // extents as last drawn
    TDebugRect bodyRect;

    TDebugView() = default;
    TDebugView(const TDebugView& other) { *this = other; }
    TDebugView& operator=(const TDebugView& other);
};

enum { DEBUG_VIEW_SLOTS = 10 };

// The fixed slots of the program's features.
enum
{
    DEBUG_VIEW_STARS = 0,
    DEBUG_VIEW_NIGHT_AIR_TRAFFIC = 1,
    DEBUG_VIEW_BIRDS = 2,
    DEBUG_VIEW_PERSONS = 3,
    DEBUG_VIEW_HAND_LAUNCH = 4,
    DEBUG_VIEW_VIEW_CONFIG = 5,
    DEBUG_VIEW_CONTROLLERS = 6,
    DEBUG_VIEW_CURSOR = 7,
    DEBUG_VIEW_USER = 8,
    DEBUG_VIEW_TERRAIN_ROUGHNESS = 9,
};

// Copies the description into the slot (0..9; other slots are refused with a log line).
void RegisterDebugView(int slot, const TDebugView& view);
TDebugView* GetDebugView(int slot);

void RunDebugViewHooks3D();
void RunDebugViewHooks2D();
void RunDebugViewHooksMap(const TMapProjection& map);
// Steps the page of every slot whose command is the event's; the command when any matched,
// else 0. Works whatever the developer mode.
int DeliverDebugViewCommand(int command);
// The same for a key event of the input layer (TKeyEvent): only its user command is read.
template <class TEvent>
int DeliverDebugViewKeys(const TEvent& event)
{
    return DeliverDebugViewCommand(event.command);
}
void DrawDebugViews();
void DrawDebugView(TDebugView* pView);
// The text DrawDebugView draws for a view (title, page line, callback text).
void BuildDebugViewText(const TDebugView& view, CStr* pText);

// The drawing layer DrawDebugView uses: a filled box (ARGB colour) and a text at (x, y) whose
// extent is returned. Installed by the graphics layer; until then nothing is drawn and the
// extents stay as they are.
struct TDebugViewDrawer
{
    void (*fillRect)(int x, int y, int w, int h, uint32_t argb) = nullptr;
    void (*drawText)(int font, int x, int y, const char* text, uint32_t argb, TDebugRect* pExtent) = nullptr;
};
void SetDebugViewDrawer(const TDebugViewDrawer* pDrawer);

// Plug-in developer mode: switched on by I_AM_DEVELOPER_OF_PLUGIN or the developer keys.
extern bool g_bPluginDeveloperMode;
