// V_ViewPlugin.cpp - the plug-in's menu window: see V_ViewPlugin.h.
#include "views/V_ViewPlugin.h"

#include <algorithm>

#include "core/Log.h"
#include "core/SignalGen.h"
#include "core/Translator.h"
#include "graphics/GR_Colors.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Font.h"
#include "graphics/GR_Panel.h"
#include "input/J2_KeyEvent.h"
#include "input/J2_MouseRect.h"
#include "input/J2_UserCommands.h"
#include "platform/Plat_KeyCodes.h"
#include "plugin/PluginLoaderDLL.h"

namespace
{
// Draws a plug-in's menu as one background picture with the changed items painted over it, and
// turns clicks into queued commands. Show sizes the window to the plug-in's picture and title.
// Render2D reads the item states, paints each item and then registers its mouse rectangle; the
// handles in m_anRect carry these rectangles to the next frame's hover test and to HandleEvent.
// The plug-in is looked up through g_pPluginLoaderDLL each time and may be absent.
TColorRGBA8 TextColour(int alpha)
{
    TColorRGBA8 c = g_StdColors[COL_WHITE];
    c.a = (uint8_t)std::clamp(alpha, 0, 255);
    return c;
}

// The item's rectangle in the window, from plugin.txt's MOUSE_RECT values.
TGRRect ItemRect(const CPluginLoaderDLL& p, int item)
{
    TGRRect r;
    r.x = p.m_ItemRectXY[item][0];
    r.y = p.m_ItemRectXY[item][1];
    r.w = p.m_ItemRectDXDY[item][0];
    r.h = p.m_ItemRectDXDY[item][1];
    return r;
}

void DrawItemImage(int sprite, const TGRRect& r, int alpha)
{
    // A negative sprite means the plug-in has no such picture, so callers may pass one on without
    // testing it.
    if (sprite < 0)
        return;
    g_GRColor = TextColour(alpha);
    GR_DrawSpriteEx(sprite, (float)r.x, (float)r.y, r.w, r.h);
}
}  // namespace

CViewPlugin::CViewPlugin()
{
    // The handles must read as empty before the first hover test or release, since the array has
    // no initial values of its own.
    for (int& handle : m_anRect)
        handle = -1;
    SetTitle(g_pTranslator ? g_pTranslator->GetText("IDS_WIN_PLUGIN", true) : "IDS_WIN_PLUGIN",
             VIEWF_CAPTION | VIEWF_DRAG_CLIENT | VIEWF_DRAG_CAPTION | VIEWF_CLOSE_BUTTON);
    // Only a placeholder size; Show sets the real one once the plug-in's picture is known.
    BuildControlPage(1, 1);
    MoveTo(4, 34, 4);
}

// Inside a destructor the call resolves to this class's own ReleaseGraphics, so the rectangles are
// released while m_anRect still exists.
CViewPlugin::~CViewPlugin() { ReleaseGraphics(); }

void CViewPlugin::ReleaseGraphics()
{
    CView::ReleaseGraphics();
    // Passed by address, as in Render2D, which registers the rectangles again through the same
    // handles.
    for (int& handle : m_anRect)
        ReleaseMouseRect(&handle);
}

void CViewPlugin::Show(bool show)
{
    if (show && g_pPluginLoaderDLL)
    {
        const CPluginLoaderDLL& p = *g_pPluginLoaderDLL;
        SetName(p.m_Name);
        const int texture = p.GetItemTexture(PLUGIN_IMAGE_OFF);
        const int tw = texture > 0 ? GR_GetTextureWidth(texture) : 0;
        const int th = texture > 0 ? GR_GetTextureHeight(texture) : 0;
        const CFont* font = CFontList::Get(F_22_Arial);
        const int titleW = font ? font->GetTextWidth(p.m_Name) + 94 : 94;
        // The wider of title and picture wins. A title of 120 pixels over a picture of 200 x 300
        // gives 120 + 94 = 214 by 300; without a picture the height is 10.
        SetClientSize(std::max(titleW, tw), std::max(th, 10));
        PlaceOnScreen(4, 4);
    }
    m_bPlaceLogged = false;
    ShowBase(show);
}

void CViewPlugin::Render2D()
{
    if (!IsVisible() || !g_pPluginLoaderDLL)
        return;
    // The window's whole rectangle, caption included: it hides the fly screen's panels under it.
    SetViewport2DView("ViewPlugin area");
    GR_NoteArea(TGRRect{0, 0, GR_GetViewport()->w, GR_GetViewport()->h}, "plug-in view");
    CView::Render2D();
    // From here on positions count from the client area, which is what the item rectangles refer
    // to.
    SetViewport2DClient("ViewPlugin");
    const CPluginLoaderDLL& p = *g_pPluginLoaderDLL;
    const int menu = p.GetItemTexture(PLUGIN_IMAGE_OFF);
    if (menu > 0)
    {
        g_GRColor = TextColour(255);
        GR_DrawTexture(menu, 0, 0, -1, -1);
    }
    const float pulse = g_pTriangle1s ? g_pTriangle1s->GetValue() : 0.0f;
    // Runs from 1 to 255 as the pulse goes from 0 to 1, with 0.5 giving 128. Without the signal
    // generator it stays at 1.
    const int pulseAlpha = (int)(pulse * 254.0f) + 1;
    const uint32_t state = p.GetMenuItemState();
    int cx, cy, cw, ch;
    GetClientRect(&cx, &cy, &cw, &ch);
    if (!m_bPlaceLogged)
    {
        m_bPlaceLogged = true;
        LOGMSG(LOGF_INFO, "PLUGIN", "Menu of <%s> at (%d, %d), %d x %d", p.m_Name.Get(), cx, cy, cw, ch);
    }
    for (int n = 0; n < PLUGIN_MENU_ITEMS; ++n)
    {
        const TGRRect r = ItemRect(p, n);
        if (r.w <= 0 || r.h <= 0)
            continue;
        // Bit n is item n's state: a state of 5 has items 0 and 2 on. The shift needs n below 32.
        const bool on = (state >> n) & 1;
        // The rectangle tested is the one registered in an earlier frame, as this frame's call
        // comes at the end of the loop.
        const bool hover = MouseRectWasHit(m_anRect[n]);
        const int onImage = p.GetItemSprite(PLUGIN_IMAGE_ON, n), offImage = p.GetItemSprite(PLUGIN_IMAGE_OFF, n);
        const int onHover = p.GetItemSprite(PLUGIN_IMAGE_ON_HOVER, n), offHover = p.GetItemSprite(PLUGIN_IMAGE_OFF_HOVER, n);
        // Stands in for a missing hover picture: a fill of constant alpha 100 whose colour darkens
        // from white to black as the pulse rises. Hidden items get none.
        auto highlight = [&]() {
            if (p.m_bItemHide[n])
                return;
            const TColorRGBA8 t = TextColour(100);
            g_GRColor = TColorRGBA8{(uint8_t)(t.r * (1.0f - pulse)), (uint8_t)(t.g * (1.0f - pulse)),
                                    (uint8_t)(t.b * (1.0f - pulse)), 100};
            GR_FillRect(r.x, r.y, r.w, r.h);
        };
        if (on && hover)
        {
            if (onHover >= 0)
            {
                if (onImage >= 0)
                    DrawItemImage(onImage, r, 255);
                // Over an on picture the hover picture fades in and out; alone it is drawn at full
                // strength, so that the item does not vanish with the pulse.
                DrawItemImage(onHover, r, onImage >= 0 ? pulseAlpha : 255);
            }
            else
            {
                DrawItemImage(onImage, r, 255);
                highlight();
            }
        }
        else if (on)
        {
            if (onImage >= 0)
                DrawItemImage(onImage, r, 255);
            else
            {
                g_GRColor = TextColour(100);
                GR_FillRect(r.x, r.y, r.w, r.h);
            }
        }
        else if (hover)
        {
            if (offHover >= 0)
                DrawItemImage(offHover, r, pulseAlpha);
            else
            {
                DrawItemImage(offImage, r, 255);
                highlight();
            }
        }
        // Hidden items are registered too; HandleEvent is where their clicks are dropped.
        SetMouseRect(&m_anRect[n], r.x, r.y, r.w, r.h, -1, p.m_ItemName[n], nullptr, nullptr, 0, -1);
    }
}

int CViewPlugin::HandleEvent(const TKeyEvent& ev)
{
    if (ev.GetKey() == DIK_ESCAPE && ev.IsGoingDown())
    {
        RequestClose();
        return UC_UNDEFINED;
    }
    if (ev.GetKey() == KEY_MOUSE_LEFT && ev.IsGoingDown() && g_pPluginLoaderDLL)
    {
        bool queued = false;
        for (int n = 0; n < PLUGIN_MENU_ITEMS; ++n)
            if (!g_pPluginLoaderDLL->m_bItemHide[n] && MouseRectWasHit(m_anRect[n]))
                queued |= GetKeyEventQueue().PushCommand(UC_PLUGIN_CUSTOM_MENU_ITEM_0 + n,
                                                         KEYF_GOING_DOWN | KEYF_IS_DOWN | KEYF_POSTED);
        // A click that queued nothing goes on to the base class.
        if (queued)
            return UC_UNDEFINED;
    }
    return CView::HandleEvent(ev);
}
