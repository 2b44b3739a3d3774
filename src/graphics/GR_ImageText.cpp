// GR_ImageText.cpp - sprites and bitmap-font text drawn into a CImage on the processor (the
// certificate page): glyph texels are read from the textures' pictures, never from OpenGL.
#include <cstring>

#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Font.h"
#include "graphics/GR_Image.h"
#include "graphics/GR_Sprite.h"

// Draws sprites and font text into the picture by turning both into tinted copies of texture
// rectangles. DrawText cuts the string at tabs and line feeds and places each field, DrawTextLine
// aligns one field and adds its shadow, and DrawGlyphs copies the sprites character by character.
// The sprites come from the shared g_pSpriteList; without that list nothing is drawn.
void CImage::DrawSprite(const TColorRGBA8& color, int sprite, float x, float y, float scale)
{
    const CSprite* s = g_pSpriteList ? g_pSpriteList->Get(sprite) : nullptr;
    if (s)
        DrawTextureTinted(color, s->m_Texture, s->m_W, s->m_H, s->m_X, s->m_Y, x, y, scale);
}

void CImage::DrawGlyphs(const TColorRGBA8& color, const char* text, int length, const CFont* font, float x, float y)
{
    // A font without glyph sprites would pick unrelated sprites: draw nothing instead.
    if (!font || !font->HasGlyphs() || !g_pSpriteList)
        return;
    for (int i = 0; i < length && text[i]; i++)
    {
        // Glyph sprites start at the space, so 'A' (65) is m_FirstGlyph + 33. Codes outside the
        // font use entry 10, the asterisk (42 - 32).
        int glyph = font->m_FirstGlyph + (int)(unsigned char)text[i] - 32;
        if (glyph < font->m_FirstGlyph || glyph > font->m_LastGlyph)
            glyph = font->m_FirstGlyph + 10;
        const CSprite* s = g_pSpriteList->Get(glyph);
        if (!s)
            continue;
        // Only the drawn position is cut to whole pixels; x keeps its fraction for the next glyph.
        DrawTextureTinted(color, s->m_Texture, s->m_W, s->m_H, s->m_X, s->m_Y, (float)(int)x,
                          (float)(int)(font->m_OffsetY + y), 1.0f);
        x += (float)(s->m_W + font->m_InterChar);
    }
}

int CImage::DrawTextLine(const TColorRGBA8& color, const TColorRGBA8& shadowColor, int fontId, uint32_t flags,
                         float x, float y, const char* text)
{
    if (!text)
        return 0;
    const int n = (int)std::strcspn(text, "\t\n");
    const CFont* font = CFontList::Get(fontId);
    if (!font)
        return n;
    const int width = font->GetTextWidth(text, n);
    switch (flags & 7)
    {
    case 2: y -= font->m_CharHeight * 0.5f; break;
    case 4: y -= (float)font->m_CharHeight; break;
    default: break;
    }
    // The width covers this field alone, so each tab field is centred or right-aligned on its own
    // tab position.
    switch (flags & 0x38)
    {
    case 0x10: x -= width * 0.5f; break;
    case 0x20: x -= (float)width; break;
    default: break;
    }
    int offset = 0;
    switch (flags & 0x1F00)
    {
    case 0x100: offset = 1; break;
    case 0x200: offset = 2; break;
    case 0x400: offset = 3; break;
    case 0x800: offset = 4; break;
    case 0x1000: offset = 5; break;
    default: break;   // none, or several shadow bits: no shadow
    }
    if (offset)
        DrawGlyphs(shadowColor, text, n, font, x + offset, y + offset);
    DrawGlyphs(color, text, n, font, x, y);
    if (flags & 0x2000000)
        DrawGlyphs(color, text, n, font, x, y);
    return n;
}

void CImage::DrawText(const TColorRGBA8& color, const TColorRGBA8& shadowColor, int fontId, uint32_t flags,
                      float x, float y, const char* text)
{
    if (!text)
        return;
    const CFont* font = CFontList::Get(fontId);
    if (!font)
        return;
    int lines = 0;
    for (const char* p = text; *p; p++)
        lines += *p == '\n';
    const int lineHeight = font->m_CharHeight + font->m_InterLine;
    // DrawTextLine raises each line by its own height, so only the line feeds count here. With
    // height 16, spacing 4 and two line feeds, y = 100 becomes 60: the tops lie at 44, 64 and 84,
    // and the last line ends at 100.
    if (flags & 4)
        y -= (float)(lines * lineHeight);
    if (flags & 2)
        y -= (float)((lines * lineHeight - font->m_InterLine) / 2);
    float tabOffset = 0.0f;
    int tab = 0;
    const char* p = text;
    for (;;)
    {
        const int n = DrawTextLine(color, shadowColor, fontId, flags, x + tabOffset, y, p);
        p += n;
        if (*p == 0)
            return;
        if (*p == '\t')
        {
            // Widths add up from the line's start, whatever the text lengths: 50 and 30 put fields
            // at x, x + 50 and x + 80. Tabs past the table add nothing.
            if (g_GRTabStops.widths && tab < g_GRTabStops.count)
                tabOffset += (float)g_GRTabStops.widths[tab++];
        }
        else
        {
            y += (float)lineHeight;
            tabOffset = 0.0f;
            tab = 0;
        }
        p++;
    }
}
