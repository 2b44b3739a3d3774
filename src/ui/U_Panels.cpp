// U_Panels.cpp - panel styles, frames, panels, tab heads, button faces and the caption bar.
#include "ui/U_Panels.h"

#include "core/SignalGen.h"
#include "graphics/GR_Colors.h"
#include "graphics/GR_Cursor.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Font.h"
#include "graphics/GR_Panel.h"
#include "graphics/GR_Sprite.h"
#include "ui/U_Services.h"

// Draws the window chrome: nine-piece panels, tab heads, button faces and caption bars, and can
// register each one's mouse rectangle. SetupSkinTable must run before the first panel is drawn,
// because DrawPanel takes its border sprites from PanelStyleTables. DrawTabPanel only adjusts a
// request and passes it to DrawPanel, which picks the colours and lets DrawFrame9 paint the
// pieces. Tint travels through the global g_GRColor, which each routine sets just before its
// sprites and does not restore. A caption bar caches its width when its text is set, and Draw
// relies on that value.
TPanelStyle PanelStyleTables[PANEL_STYLE_COUNT];
const TColorRGBA8 g_PanelTopColour = {0, 35, 70, 255};
const TColorRGBA8 g_PanelBottomColour = {0, 20, 40, 255};

namespace
{
enum
{
    CORNER = 6,             // corner sprites are 6 x 6 pixels
    SIDE = 3,               // the side pieces are 3 pixels wide
    CAPTION_HEIGHT = 26,
    CAPTION_LEFT_END = 5,
    CAPTION_RIGHT_END = 66,
    // Must stay the sum of the two ends above (5 + 66), since both the width and the middle piece
    // are computed from it.
    CAPTION_FIXED = 71,     // both ends together
    TITLE_BUTTON = 16,
};

int Sprite(int id)
{
    return g_SpriteIds[id];
}

void DrawSpriteAt(int sprite, int x, int y)
{
    // A negative id means no sprite, so a missing piece is skipped.
    if (sprite >= 0)
        GR_DrawSprite(sprite, (float)x, (float)y);
}

void DrawSpriteStretched(int sprite, int x, int y, int w, int h)
{
    // Frames narrower or lower than two corners give zero or negative lengths here, and those
    // strips are dropped.
    if (sprite >= 0 && w > 0 && h > 0)
        GR_DrawSpriteEx(sprite, (float)x, (float)y, w, h);
}

// The focus blink of icon faces: a triangle rising for half a second and falling for the other.
CSignalGenTriangle& FocusBlink()
{
    // One generator serves all button faces, so their focus overlays pulse in step.
    static CSignalGenTriangle s_Blink(1.0f, 0.5f, 1.0f);
    return s_Blink;
}
}  // namespace

// Copies sprite ids by value, so g_SpriteIds must be filled first and this run again if the ids
// change. Slot order is top left, top, top right, left, right, then the bottom row.
void SetupSkinTable()
{
    const int rounded[8] = {SPR_VWIN_TL, SPR_VWIN_T, SPR_VWIN_TR, SPR_VWIN_L, SPR_VWIN_R,
                            SPR_VWIN_BL, SPR_VWIN_B, SPR_VWIN_BR};
    const int square[8] = {SPR_VWIN_SQ_TL, SPR_VWIN_SQ_T, SPR_VWIN_SQ_TR, SPR_VWIN_SQ_L, SPR_VWIN_SQ_R,
                           SPR_VWIN_SQ_BL, SPR_VWIN_SQ_B, SPR_VWIN_SQ_BR};
    for (int i = 0; i < 8; i++)
    {
        PanelStyleTables[0].sprite[i] = Sprite(rounded[i]);
        PanelStyleTables[1].sprite[i] = Sprite(square[i]);
        // Slots 0 to 4 are the top row and sides, so style 2 has a rounded top and a square
        // bottom.
        PanelStyleTables[2].sprite[i] = Sprite(i < 5 ? rounded[i] : square[i]);
        PanelStyleTables[3].sprite[i] = Sprite(rounded[i]);
    }
    PanelStyleTables[3].sprite[5] = Sprite(SPR_VWIN_L66);
    PanelStyleTables[3].sprite[6] = Sprite(SPR_VWIN_C);
    PanelStyleTables[3].sprite[7] = Sprite(SPR_VWIN_R66);
}

// A 100 x 40 frame gets top and bottom strips 88 wide, sides 28 high and a 94 x 28 fill.
void DrawFrame9(int x, int y, int w, int h, const TPanelStyle& style, const TColorRGBA8& top,
                const TColorRGBA8& bottom)
{
    const int* s = style.sprite;
    g_GRColor = top;
    DrawSpriteAt(s[0], x, y);
    DrawSpriteStretched(s[1], x + CORNER, y, w - 2 * CORNER, CORNER);
    DrawSpriteAt(s[2], x + w - CORNER, y);
    g_GRColor = bottom;
    DrawSpriteAt(s[5], x, y + h - CORNER);
    DrawSpriteStretched(s[6], x + CORNER, y + h - CORNER, w - 2 * CORNER, CORNER);
    DrawSpriteAt(s[7], x + w - CORNER, y + h - CORNER);
    // The sides are not tinted; they take only their opacity from the top colour.
    g_GRColor = TColorRGBA8{255, 255, 255, top.a};
    DrawSpriteStretched(s[3], x, y + CORNER, SIDE, h - 2 * CORNER);
    DrawSpriteStretched(s[4], x + w - SIDE, y + CORNER, SIDE, h - 2 * CORNER);
    if (w > 2 * CORNER && h > 2 * CORNER)
        GR_FillRectGradientV(x + SIDE, y + CORNER, w - 2 * SIDE, h - 2 * CORNER, top, bottom);
}

void DrawPanel(const TPanelRequest& rq)
{
    const int style = rq.style < 0 || rq.style >= PANEL_STYLE_COUNT ? 0 : rq.style;
    // A shadow only once the panel is clearly visible (52/255).
    if (rq.dropShadow && rq.alpha > 52.0f / 255.0f)
    {
        // The 52/255 threshold keeps this difference above zero, so the cast to a byte cannot
        // wrap; full alpha gives about 204.
        g_GRColor = TColorRGBA8{255, 255, 255, (uint8_t)(int)((rq.alpha - 0.2f) * 255.0f)};
        GR_DrawDropShadow(rq.x, rq.y, rq.w, rq.h, true);
    }
    // Alpha must lie in 0 to 1: 1.1 would become 280 and wrap to 24.
    const uint8_t a = (uint8_t)(int)(rq.alpha * 255.0f);
    if (rq.flat)
    {
        TColorRGBA8 c = g_PanelTopColour;
        if (!rq.bright)
            LerpColorRGBA(&c, 0.5f, g_PanelTopColour, TColorRGBA8{0, 0, 0, 255});
        // Set after the blend, which works on the opaque constants and would otherwise decide the
        // alpha.
        c.a = a;
        DrawFrame9(rq.x, rq.y, rq.w, rq.h, PanelStyleTables[style], c, c);
    }
    else
    {
        TColorRGBA8 top = g_PanelTopColour, bottom = g_PanelBottomColour;
        top.a = bottom.a = a;
        DrawFrame9(rq.x, rq.y, rq.w, rq.h, PanelStyleTables[style], top, bottom);
    }
    if (rq.pMouseRect)
        UI_SetMouseRect(rq.pMouseRect, TGRRect{rq.x, rq.y, rq.w, rq.h}, -1, "", "", "", 0, CURSOR_NULL);
}

void DrawTabPanel(int x, int y, int w, int h, bool selected, bool first, int* pMouseRect)
{
    TPanelRequest rq;
    rq.x = x;
    rq.y = y;
    rq.w = w;
    rq.h = h;
    rq.style = 2;
    if (selected)
    {
        // Moving up 6 and growing by 6 leaves the bottom edge where it was.
        rq.y -= 6;
        rq.h += 6;
        rq.style = 3;
        if (first)
            rq.w += 4;
        else
        {
            // Widens by 4 on both sides, so x 100, w 80 becomes x 96, w 88. The first tab grows
            // only to the right, keeping its left edge in line.
            rq.x -= 4;
            rq.w += 8;
        }
    }
    // DrawPanel registers the enlarged rectangle, so a selected tab also reacts on its extra
    // margin.
    rq.pMouseRect = pMouseRect;
    rq.flat = true;
    rq.bright = selected;
    rq.alpha = 1.0f;
    DrawPanel(rq);
}

void DrawButtonFace(const TButtonFaceRequest& rq)
{
    // Registered whether or not the face is enabled.
    if (rq.pMouseRect)
        UI_SetMouseRect(rq.pMouseRect, TGRRect{rq.x, rq.y, rq.w, rq.h}, rq.hintIcon, rq.text, rq.helpText,
                        rq.hintText, 1, CURSOR_NULL);
    if (rq.background)
        GR_DrawButton(rq.x, rq.y, rq.w, rq.h, rq.pressed);
    int sprite = rq.normalSprite;
    bool overlay = false;
    // Pressed wins over hover, and hover over focus; the blink overlay shows only when neither of
    // the first two applies.
    if (rq.pressed)
        sprite = rq.pressedSprite;
    else if (rq.hover)
        sprite = rq.hoverSprite;
    else if (rq.focused)
        overlay = true;
    if (rq.enabled)
    {
        g_GRColor = TColorRGBA8{255, 255, 255, rq.alpha};
        DrawSpriteStretched(sprite, rq.x, rq.y, rq.w, rq.h);
        if (overlay && rq.overlaySprite >= 0)
        {
            const float v = FocusBlink().GetValue();
            // Below this the alpha byte would truncate to 0, so the draw is skipped.
            if (v >= 1.0f / 255.0f)
            {
                g_GRColor = TColorRGBA8{255, 255, 255, (uint8_t)(int)(v * 255.0f)};
                DrawSpriteStretched(rq.overlaySprite, rq.x, rq.y, rq.w, rq.h);
            }
        }
    }
    else
    {
        // A disabled face: 15 % toward black and half transparent, never the blink overlay.
        TColorRGBA8 c;
        LerpColorRGBA(&c, 0.15f, TColorRGBA8{255, 255, 255, rq.alpha}, TColorRGBA8{0, 0, 0, 255});
        // Replaces the blended alpha, so rq.alpha has no effect on a disabled face's opacity.
        c.a = 127;
        g_GRColor = c;
        DrawSpriteStretched(sprite, rq.x, rq.y, rq.w, rq.h);
    }
}

// ---------------------------------------------------------------- CCaptionBar

void CCaptionBar::Init(const char* text, int buttonCount, bool rightEndUp)
{
    m_Text = text ? text : "";
    m_ButtonCount = buttonCount;
    m_bRightEndUp = rightEndUp;
    ComputeWidth();
}

void CCaptionBar::SetText(const char* text)
{
    m_Text = text ? text : "";
    ComputeWidth();
}

void CCaptionBar::ComputeWidth()
{
    // Text 100 wide with two buttons gives 100 + 32 + 71 = 203. Call again whenever the text or
    // button count changes.
    m_Width = CFontList::Get(F_12_Arial_W)->GetTextWidth(m_Text.Get(), 999999) + TITLE_BUTTON * m_ButtonCount +
              CAPTION_FIXED;
}

void CCaptionBar::Draw(int x, int y, const TColorRGBA8& colour, int* pMouseRect)
{
    const int n = m_ButtonCount;
    g_GRColor = colour;
    DrawSpriteAt(Sprite(SPR_VT_BAR2_LEFT), x, y);
    // With width 203 the middle covers x + 5 to x + 137, exactly where the right end starts (203 -
    // 66).
    DrawSpriteStretched(Sprite(SPR_VT_BAR2_MED), x + CAPTION_LEFT_END, y, m_Width - CAPTION_FIXED, CAPTION_HEIGHT);
    DrawSpriteAt(Sprite(m_bRightEndUp ? SPR_VT_BAR2_RIGHT_UP : SPR_VT_BAR2_RIGHT_DOWN), x + m_Width - CAPTION_RIGHT_END,
                 y);
    g_GRColor = m_bChanged ? TColorRGBA8{255, 255, 100, 255} : g_StdColors[COL_WHITE];
    g_GRTextFlags = GR_TEXT_LEFT | GR_TEXT_TOP;
    GR_DrawText(F_12_Arial_W, x + TITLE_BUTTON * n + 8, y + 3, m_Text.Get(), 1.0f);
    // The star sits up and to the left of the text and adds nothing to the width.
    if (m_bChanged)
        GR_DrawText(F_12_Arial_W, x + TITLE_BUTTON * n + 1, y - 3, "*", 1.0f);
    if (pMouseRect)
    {
        // Leaves the button strip at the left out of the bar's own mouse rectangle; with no
        // buttons the whole bar counts.
        const int o = n > 0 ? TITLE_BUTTON * n + 5 : 0;
        UI_SetMouseRect(pMouseRect, TGRRect{x + o, y, m_Width - o, CAPTION_HEIGHT}, -1, "", "", "", 0, CURSOR_NULL);
    }
}
