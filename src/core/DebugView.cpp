// DebugView.cpp - the table of developer overlays, their page stepping and their drawing.
//
// Fixed slots of the program's features (title, command, pages): 0 "Stars" UC_DEBUG_NIGHT 2;
// 1 "Night Air Traffic" UC_DEBUG_NIGHT_AIR_TRAFFIC 2; 2 "Birds" UC_DEBUG_BIRDS 2; 3 "Persons"
// UC_DEBUG_PERSONS 2; 4 "HandLaunch" UC_DEBUG_HAND_LAUNCH 2; 5 "ViewConfig" UC_DEBUG_VIEW_CONFIG 2;
// 6 "Controllers" UC_DEBUG_CONTROLLER_MANAGER 4; 7 "Cursor" UC_DEBUG_CURSOR 3; 8 "User"
// UC_DEBUG_USER_STATS 7; 9 "Terrain Roughness" UC_DEBUG_TERRAIN_ROUGHNESS 2.
#include "core/DebugView.h"

#include <cmath>

#include "core/Log.h"

// Keeps a static table of overlay descriptions and runs them in two independent ways: callbacks
// that draw into the scene, screen or map, and text panels built from a title, a page line and a
// callback. Features copy their description into a slot, a user command advances that slot's page,
// and the page number is handed to the callbacks. Text reaches the screen through an installable
// pair of drawing functions, which also report the extents that the next frame's boxes use. The
// developer mode flag gates the hooks and DrawDebugViews, but not registration or page stepping.
bool g_bPluginDeveloperMode = false;

namespace
{
TDebugView s_Views[DEBUG_VIEW_SLOTS];
TDebugViewDrawer s_Drawer;
// One text buffer shared by every view's drawing.
CStr s_Text;

// Black at alpha 100: the box behind a view's text.
const uint32_t BOX_COLOUR = 0x64000000u;

// Turns the hue of an ARGB colour by the angle, keeping saturation and lightness (HSL).
uint32_t RotateHue(uint32_t argb, float degrees)
{
    const float r = float((argb >> 16) & 0xff) / 255.0f;
    const float g = float((argb >> 8) & 0xff) / 255.0f;
    const float b = float(argb & 0xff) / 255.0f;
    const float maxC = std::fmax(r, std::fmax(g, b));
    const float minC = std::fmin(r, std::fmin(g, b));
    const float l = (maxC + minC) * 0.5f;
    const float d = maxC - minC;
    // Also keeps the divisions by d and by the saturation terms below from dividing by zero.
    if (d <= 0.0f)
        return argb;  // grey has no hue
    const float s = l > 0.5f ? d / (2.0f - maxC - minC) : d / (maxC + minC);
    float h;
    if (maxC == r)
        h = (g - b) / d + (g < b ? 6.0f : 0.0f);
    else if (maxC == g)
        h = (b - r) / d + 2.0f;
    else
        h = (r - g) / d + 4.0f;
    h = std::fmod(h * 60.0f + degrees, 360.0f);
    if (h < 0.0f)
        h += 360.0f;
    const float c = (1.0f - std::fabs(2.0f * l - 1.0f)) * s;
    const float x = c * (1.0f - std::fabs(std::fmod(h / 60.0f, 2.0f) - 1.0f));
    const float m = l - c * 0.5f;
    float rgb[3];
    // A tiny negative hue plus 360 can round to exactly 360, which is sector 6; the modulo brings
    // it back to 0, inside the table.
    const int sector = int(h / 60.0f) % 6;
    const float table[6][3] = {{c, x, 0}, {x, c, 0}, {0, c, x}, {0, x, c}, {x, 0, c}, {c, 0, x}};
    for (int i = 0; i < 3; ++i)
        rgb[i] = table[sector][i] + m;
    auto byte = [](float v) { return uint32_t(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f)); };
    return (argb & 0xff000000u) | (byte(rgb[0]) << 16) | (byte(rgb[1]) << 8) | byte(rgb[2]);
}
}  // namespace

// The copy constructor also goes through here, so a field added to the struct but not to this list
// would silently keep its default in every copy.
TDebugView& TDebugView::operator=(const TDebugView& other)
{
    if (this == &other)
        return *this;
    title = other.title;
    command = other.command;
    pageCount = other.pageCount;
    pageNames = other.pageNames;
    textColour = other.textColour;
    font = other.font;
    textFn = other.textFn;
    hook2D = other.hook2D;
    hookMap = other.hookMap;
    hook3D = other.hook3D;
    currentPage = other.currentPage;
    bodyText.AssignStr(other.bodyText);
    textRect = other.textRect;
    bodyRect = other.bodyRect;
    return *this;
}

void RegisterDebugView(int slot, const TDebugView& view)
{
    if (slot < 0 || slot >= DEBUG_VIEW_SLOTS)
    {
        LOGMSG(LOGF_ASSERT, "DEBUG", "Debug view slot %d out of range", slot);
        return;
    }
    // The copy includes the current page, so registering a slot again replaces its page state too,
    // while pointers from GetDebugView stay valid.
    s_Views[slot] = view;
}

TDebugView* GetDebugView(int slot)
{
    return (slot >= 0 && slot < DEBUG_VIEW_SLOTS) ? &s_Views[slot] : nullptr;
}

void RunDebugViewHooks3D()
{
    if (!g_bPluginDeveloperMode)
        return;
    // Hooks also run on page 0, so a hook has to test the page itself to draw nothing while
    // hidden.
    for (TDebugView& v : s_Views)
        if (v.hook3D)
            v.hook3D(v.currentPage);
}

void RunDebugViewHooks2D()
{
    if (!g_bPluginDeveloperMode)
        return;
    for (TDebugView& v : s_Views)
        if (v.hook2D)
            v.hook2D(v.currentPage);
}

void RunDebugViewHooksMap(const TMapProjection& map)
{
    if (!g_bPluginDeveloperMode)
        return;
    for (TDebugView& v : s_Views)
        if (v.hookMap)
            v.hookMap(v.currentPage, map);
}

int DeliverDebugViewCommand(int command)
{
    bool matched = false;
    for (TDebugView& v : s_Views)
    {
        // Skipping views without pages keeps unfilled slots from matching command 0 and the modulo
        // below from dividing by zero. Four pages step 0, 1, 2, 3, 0.
        if (v.command != command || v.pageCount <= 0)
            continue;
        v.currentPage = (v.currentPage + 1) % v.pageCount;
        matched = true;
    }
    return matched ? command : 0;
}

void BuildDebugViewText(const TDebugView& view, CStr* pText)
{
    pText->Assign(view.title ? view.title : "");
    // An on/off view has nothing to tell apart, so its heading is the title alone.
    if (view.pageCount > 2)
    {
        const char* pageName = (view.pageNames && view.currentPage >= 0 && view.currentPage < view.pageCount)
                                   ? view.pageNames[view.currentPage]
                                   : "";
        pText->AppendFormat("  DebugView %d: %s", view.currentPage, pageName ? pageName : "");
    }
    pText->Append("\n\n");
    if (view.textFn)
        view.textFn(view.currentPage, pText);
}

void DrawDebugView(TDebugView* pView)
{
    BuildDebugViewText(*pView, &s_Text);
    // The box uses last frame's extent: the text's size is known only once it is drawn.
    if (s_Drawer.fillRect)
        s_Drawer.fillRect(pView->textRect.x, pView->textRect.y, pView->textRect.w, pView->textRect.h, BOX_COLOUR);
    if (s_Drawer.drawText)
        s_Drawer.drawText(pView->font, 20, 30, s_Text, pView->textColour, &pView->textRect);
    if (pView->bodyText.IsEmpty())
        return;
    if (s_Drawer.fillRect)
        s_Drawer.fillRect(pView->bodyRect.x, pView->bodyRect.y, pView->bodyRect.w, pView->bodyRect.h, BOX_COLOUR);
    // Trims the stored text itself, not a copy, so a body that keeps growing stays bounded while
    // it is drawn.
    pView->bodyText.KeepLastLines(10);
    // Placed from the extent the first drawText has just reported: a text at y 30 with height 100
    // puts the body at 150.
    if (s_Drawer.drawText)
        s_Drawer.drawText(pView->font, 20, pView->textRect.y + pView->textRect.h + 20, pView->bodyText,
                          RotateHue(pView->textColour, 15.0f), &pView->bodyRect);
}

void DrawDebugViews()
{
    if (!g_bPluginDeveloperMode)
        return;
    for (TDebugView& v : s_Views)
        if (v.currentPage != 0 && v.textFn)
            DrawDebugView(&v);
}

void SetDebugViewDrawer(const TDebugViewDrawer* pDrawer)
{
    // The functions are copied, so the caller's struct may go away; null clears both and stops the
    // drawing.
    s_Drawer = pDrawer ? *pDrawer : TDebugViewDrawer();
}
