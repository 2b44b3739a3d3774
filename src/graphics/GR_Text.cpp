// GR_Text.cpp - drawing and measuring text with the bitmap fonts: glyph quads, alignment,
// shadow and outline copies, tab stops, line feeds, and the developer font page.
//
// A field (text up to a tab or a line feed) is one batch of quads under one texture bind;
// each shadow or outline copy is another batch. Texturing stays on after a batch, so the
// driver joins the batches of one font into one draw. A font without glyphs draws nothing.
// glGetTextureSubImage (OpenGL 4.5) reads the glyph sheets back one band of cells at a time.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Font.h"
#include "graphics/GR_Sprite.h"

bool g_GRWholeGlyphCells = false;

namespace
{
const uint32_t kCopyBits = 0xf1f00;

// Fills font.m_InkRows from the glyph sheet bound now. A fragment of a glyph's quad samples
// the texels within one of its position (linear filtering: the two nearest rows and columns,
// which may lie in the next cell); where all of them have alpha 0 it blends to nothing. So a
// quad needs the rows from one above the first to one below the last row whose reach holds
// alpha: first = firstInk - 1, end = lastInk + 2, inside the cell. Columns past the sheet's
// edge wrap round; a row past it counts as ink, which can only keep more rows. The sheet is
// read one band of cells at a time (OpenGL 4.5's sub-image read): a whole sheet is up to
// 2 MiB, which would show in the program's memory peak. Without 4.5, or when the sheet
// cannot be read, every glyph keeps its whole cell.
void LoadInkRows(const CFont& font, int texture)
{
    const int count = font.m_LastGlyph - font.m_FirstGlyph + 1;
    font.m_InkRows.assign(size_t(2 * count), 0);
    for (int g = 0; g < count; ++g)
    {
        const CSprite* pGlyph = g_pSpriteList->Get(font.m_FirstGlyph + g);
        font.m_InkRows[size_t(2 * g + 1)] = pGlyph ? uint16_t(pGlyph->m_H) : 0;
    }
    const int texW = GR_GetTextureWidth(texture), texH = GR_GetTextureHeight(texture);
    GLint glW = 0, glH = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &glW);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &glH);
    // The sprite coordinates are fractions of the list's size: only a sheet uploaded at that
    // size maps rows one to one.
    if (texW <= 0 || texH <= 0 || glW != texW || glH != texH)
        return;
    glGetError();   // a driver before 3.0 refuses the version queries below
    GLint major = 0, minor = 0, name = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    if (glGetError() != GL_NO_ERROR || major * 10 + minor < 45 || name == 0)
        return;

    // The band holds the picture rows bandTop .. bandTop + bandRows - 1; its first row is the
    // lowest (the sheet's GL rows count from its bottom, sprite rows from its top).
    std::vector<uint8_t> band;
    int bandTop = 0, bandRows = 0;
    auto readBand = [&](int top, int rows) {
        band.resize(size_t(texW) * size_t(rows));
        GLint packAlignment = 4;
        glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTextureSubImage(GLuint(name), 0, 0, texH - top - rows, 0, texW, rows, 1, GL_ALPHA, GL_UNSIGNED_BYTE,
                             GLsizei(band.size()), band.data());
        glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
        bandTop = top;
        bandRows = rows;
        return glGetError() == GL_NO_ERROR;
    };
    auto inkInRow = [&](int pictureRow, int x0, int x1) {
        if (pictureRow < 0 || pictureRow >= texH)
            return true;
        const uint8_t* pRow = &band[size_t(bandTop + bandRows - 1 - pictureRow) * size_t(texW)];
        for (int x = x0; x <= x1; ++x)
            if (pRow[((x % texW) + texW) % texW] != 0)
                return true;
        return false;
    };
    std::vector<uint16_t> rows(font.m_InkRows);
    for (int g = 0; g < count; ++g)
    {
        const CSprite* pGlyph = g_pSpriteList->Get(font.m_FirstGlyph + g);
        if (pGlyph == nullptr || pGlyph->m_Texture != texture)
            continue;
        const int top = std::max(0, pGlyph->m_Y - 1), end = std::min(texH, pGlyph->m_Y + pGlyph->m_H + 1);
        if (end <= top)
            continue;
        if ((top < bandTop || end > bandTop + bandRows) && !readBand(top, end - top))
            return;   // whole cells for all: font.m_InkRows is untouched so far
        int firstInk = pGlyph->m_H + 1, lastInk = -2;
        for (int r = -1; r <= pGlyph->m_H; ++r)
        {
            if (inkInRow(pGlyph->m_Y + r, pGlyph->m_X - 1, pGlyph->m_X + pGlyph->m_W))
            {
                if (firstInk > r)
                    firstInk = r;
                lastInk = r;
            }
        }
        const bool none = lastInk < firstInk;
        rows[size_t(2 * g)] = none ? 0 : uint16_t(std::max(0, firstInk - 1));
        rows[size_t(2 * g + 1)] = none ? 0 : uint16_t(std::min(pGlyph->m_H, lastInk + 2));
    }
    font.m_InkRows = rows;
}

struct TCopyOffset
{
    uint32_t bit;
    int dx, dy;
};
// Drawn first, in this order, in g_GRShadowColor.
const TCopyOffset kCopies[] = {
    {0x100, 1, 1},    {0x200, 2, 2},   {0x400, 3, 3},   {0x800, 4, 4},  {0x1000, 5, 5},
    {0x10000, -1, 0}, {0x20000, 1, 0}, {0x40000, 0, -1}, {0x80000, 0, 1},
};

int FieldLength(const char* text)
{
    int n = 0;
    while (text[n] != 0 && text[n] != '\t' && text[n] != '\n')
        ++n;
    return n;
}

TGRTextSink s_TextSink = nullptr;
void* s_TextSinkUser = nullptr;
// While GR_DrawTextUpwards draws: its pivot, about which the sink's rectangles are turned.
bool s_Upwards = false;
int s_UpX = 0, s_UpY = 0;

// A field's rectangle in layer coordinates to the sink, in window pixels.
void TellSink(const TGRRect& layerRect, const char* text, int length, bool area)
{
    bool blank = !area;
    for (int i = 0; i < length && blank; ++i)
        blank = text[i] == ' ';
    if (s_TextSink == nullptr || blank || layerRect.w <= 0 || layerRect.h <= 0 || (!area && g_GRColor.a == 0))
        return;
    TGRRect r = layerRect;
    if (s_Upwards)
    {
        // A quarter turn to the left about the pivot, y down: (px, py) -> (X + py - Y, Y - px + X).
        r.x = s_UpX + (layerRect.y - s_UpY);
        r.y = s_UpY - (layerRect.x + layerRect.w - s_UpX);
        r.w = layerRect.h;
        r.h = layerRect.w;
    }
    r.x += g_GRViewport.x;
    r.y += g_GRViewport.y;
    s_TextSink(r, g_GRViewport, text, length, area, s_TextSinkUser);
}

void MergeRect(TGRRect* pInto, const TGRRect& r, bool first)
{
    if (first)
    {
        *pInto = r;
        return;
    }
    if (r.w == 0 || r.h == 0)
        return;
    if (pInto->w == 0 || pInto->h == 0)
    {
        *pInto = r;
        return;
    }
    const int x0 = pInto->x < r.x ? pInto->x : r.x;
    const int y0 = pInto->y < r.y ? pInto->y : r.y;
    const int x1 = (pInto->x + pInto->w) > (r.x + r.w) ? (pInto->x + pInto->w) : (r.x + r.w);
    const int y1 = (pInto->y + pInto->h) > (r.y + r.h) ? (pInto->y + pInto->h) : (r.y + r.h);
    pInto->x = x0;
    pInto->y = y0;
    pInto->w = x1 - x0;
    pInto->h = y1 - y0;
}
}  // namespace

void GR_MeasureText(int font, const char* text, int* pWidth, int* pHeight)
{
    int width = 0, height = 0;
    if (text != nullptr && text[0] != 0)
    {
        const CFont* pFont = CFontList::Get(font);
        int cursor = 0;
        while (cursor >= 0)
        {
            const int w = pFont->GetTextWidth(text, 0x7fffffff, &cursor);
            if (w > width)
                width = w;
            height += pFont->GetLineHeight();
        }
    }
    if (pWidth != nullptr)
        *pWidth = width;
    if (pHeight != nullptr)
        *pHeight = height;
}

void GR_DrawGlyphs(const char* text, int count, int font, float x, float y, float scale, int limit)
{
    const CFont* pFont = CFontList::Get(font);
    if (text == nullptr || !pFont->HasGlyphs() || g_pSpriteList == nullptr)
        return;
    if (limit < count)
        count = limit;
    if (count <= 0)
        return;
    const int star = pFont->m_FirstGlyph + 10;
    const int bindGlyph = (pFont->m_FirstGlyph + 33 <= pFont->m_LastGlyph) ? pFont->m_FirstGlyph + 33 : star;
    const CSprite* pBind = g_pSpriteList->Get(bindGlyph);
    if (pBind == nullptr)
        return;

    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    GR_BindTexture(pBind->m_Texture);
    const GLint filter = (scale == 1.0f || (g_GRTextFlags & GR_TEXT_NEAREST) != 0) ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);

    if (pFont->m_InkRows.empty())
        LoadInkRows(*pFont, pBind->m_Texture);
    const double texH = double(GR_GetTextureHeight(pBind->m_Texture));

    const float H = float(g_GRViewport.h);
    const float top = H - (y + float(pFont->m_OffsetY));
    const float slant = float(pFont->m_CharWidth) * g_GRItalic * scale;
    const float interChar = scale * float(pFont->m_InterChar);
    glColor4ub(g_GRColor.r, g_GRColor.g, g_GRColor.b, g_GRColor.a);
    glBegin(GL_QUADS);
    for (int i = 0; i < count; ++i)
    {
        int glyph = pFont->m_FirstGlyph + int(static_cast<unsigned char>(text[i])) - 32;
        if (glyph < pFont->m_FirstGlyph || glyph > pFont->m_LastGlyph)
            glyph = star;
        const CSprite* pGlyph = g_pSpriteList->Get(glyph);
        if (pGlyph == nullptr)
            continue;
        const float w = scale * float(pGlyph->m_W);
        const size_t ink = size_t(2 * (glyph - pFont->m_FirstGlyph));
        int first = 0, end = pGlyph->m_H;
        // Slanted quads keep their whole cells: the edges of a cut parallelogram round
        // differently and would move single pixels along the glyph's sides.
        if (!g_GRWholeGlyphCells && slant == 0.0f && ink + 1 < pFont->m_InkRows.size())
        {
            first = pFont->m_InkRows[ink];
            end = pFont->m_InkRows[ink + 1];
        }
        if (end > first)
        {
            const float y0 = top - scale * float(first), y1 = top - scale * float(end);
            const float v0 = first == 0 ? 1.0f - pGlyph->m_V0 : 1.0f - float(double(pGlyph->m_Y + first) / texH);
            const float v1 =
                end == pGlyph->m_H ? 1.0f - pGlyph->m_V1 : 1.0f - float(double(pGlyph->m_Y + end) / texH);
            glTexCoord2f(pGlyph->m_U0, v0);
            glVertex2f(x + slant, y0);
            glTexCoord2f(pGlyph->m_U1, v0);
            glVertex2f(x + slant + w, y0);
            glTexCoord2f(pGlyph->m_U1, v1);
            glVertex2f(x + w, y1);
            glTexCoord2f(pGlyph->m_U0, v1);
            glVertex2f(x, y1);
        }
        x += w + interChar;
    }
    glEnd();
}

int GR_DrawTextLine(int font, float x, float y, const char* text, float scale, TGRRect* pRect, int limit)
{
    if (text == nullptr)
        return 0;
    const int n = FieldLength(text);
    const CFont* pFont = CFontList::Get(font);
    const float w = float(pFont->GetTextWidth(text, n));
    const float cellH = float(pFont->m_CharHeight);
    const uint32_t flags = g_GRTextFlags;
    if ((flags & 7) == GR_TEXT_MIDDLE)
        y -= scale * cellH * 0.5f;
    else if ((flags & 7) == GR_TEXT_BOTTOM)
        y -= scale * cellH;
    if ((flags & 0x38) == GR_TEXT_CENTER)
        x -= w * scale * 0.5f;
    else if ((flags & 0x38) == GR_TEXT_RIGHT)
        x -= w * scale;

    if (!g_GRMeasureOnly)
    {
        if ((flags & kCopyBits) != 0)
        {
            const TColorRGBA8 saved = g_GRColor;
            g_GRColor = g_GRShadowColor;
            for (const TCopyOffset& copy : kCopies)
            {
                if ((flags & copy.bit) != 0)
                    GR_DrawGlyphs(text, n, font, x + float(copy.dx), y + float(copy.dy), scale, limit);
            }
            g_GRColor = saved;
        }
        GR_DrawGlyphs(text, n, font, x, y, scale, limit);
        if ((flags & GR_TEXT_BOLD) != 0)
            GR_DrawGlyphs(text, n, font, x, y, scale, limit);
    }
    TGRRect r;
    r.x = int(x);
    r.y = int(y);
    r.w = int(w * scale);
    r.h = int(scale * cellH);
    if (!g_GRMeasureOnly && pFont->HasGlyphs())
        TellSink(r, text, n < limit ? n : limit, false);
    if (pRect != nullptr)
        *pRect = r;
    return n;
}

TGRRect* GR_DrawText(int font, int x, int y, const char* text, float scale, TGRRect* pRect)
{
    if (text == nullptr)
        text = "";
    const CFont* pFont = CFontList::Get(font);
    const int lineHeight = pFont->m_CharHeight + pFont->m_InterLine;
    int lineFeeds = 0;
    for (const char* p = text; *p != 0; ++p)
        lineFeeds += (*p == '\n') ? 1 : 0;
    if ((g_GRTextFlags & GR_TEXT_BOTTOM) != 0)
        y -= int(float(lineFeeds * lineHeight) * scale);
    if ((g_GRTextFlags & GR_TEXT_MIDDLE) != 0)
        y += -(int(float(lineFeeds * lineHeight - pFont->m_InterLine) * scale) / 2);

    TGRRect total;
    bool first = true;
    const char* p = text;
    for (;;)
    {
        int offset = 0;
        int tab = 0;
        for (;;)
        {
            TGRRect field;
            const int n = GR_DrawTextLine(font, float(x + offset), float(y), p, scale, &field);
            MergeRect(&total, field, first);
            first = false;
            p += n;
            if (*p == 0)
            {
                if (pRect == nullptr)
                    return nullptr;
                *pRect = total;
                return pRect;
            }
            const char sep = *p++;
            if (sep == '\n')
                break;
            // A tab: the next field starts at the next stop; past the last stop it stays put.
            if (tab < g_GRTabStops.count && g_GRTabStops.widths != nullptr)
                offset += g_GRTabStops.widths[tab++];
        }
        y += int(scale * float(lineHeight));
    }
}

void GR_DrawTextUpwards(int font, int x, int y, const char* text, float scale)
{
    // The 2-D pass draws in viewport pixels with y up: turn about the point's image there.
    const float px = float(x), py = float(g_GRViewport.h - y);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(px, py, 0.0f);
    glRotatef(90.0f, 0.0f, 0.0f, 1.0f);
    glTranslatef(-px, -py, 0.0f);
    s_Upwards = true;
    s_UpX = x;
    s_UpY = y;
    GR_DrawText(font, x, y, text, scale);
    s_Upwards = false;
    glPopMatrix();
}

void GR_SetTextSink(TGRTextSink sink, void* user)
{
    s_TextSink = sink;
    s_TextSinkUser = user;
}

void GR_NoteArea(const TGRRect& rect, const char* what)
{
    if (what == nullptr)
        what = "";
    TellSink(rect, what, int(strlen(what)), true);
}

void GR_MeasureTextRect(int font, int x, int y, const char* text, float scale, TGRRect* pRect)
{
    const bool saved = g_GRMeasureOnly;
    g_GRMeasureOnly = true;
    GR_DrawText(font, x, y, text, scale, pRect);
    g_GRMeasureOnly = saved;
}

void CFontList::DrawTestPage(const TColorRGBA8& textColor, const TColorRGBA8& backColor, int selectedFont)
{
    const uint32_t savedFlags = g_GRTextFlags;
    const TColorRGBA8 savedColor = g_GRColor;
    char all[256];
    int n = 0;
    for (int c = 32; c <= 254; ++c)
        all[n++] = char(c);
    all[n] = 0;

    auto label = [&](int x, int y, const char* text) {
        int w = 0, h = 0;
        GR_MeasureText(F_08_PixelShadow_NP, text, &w, &h);
        g_GRColor = backColor;
        GR_FillRect(x, y, w, h);
        g_GRColor = textColor;
        g_GRTextFlags = 9;
        GR_DrawText(F_08_PixelShadow_NP, x, y, text, 1.0f, nullptr);
    };

    int y = 100;
    for (int i = 0; i < m_Count; ++i)
    {
        const CFont& font = m_Fonts[i];
        char text[80];
        std::snprintf(text, sizeof(text), "%2.2i %s", i, font.m_pName != nullptr ? font.m_pName : "");
        label(10, y, text);
        int w = 0, h = 0;
        GR_MeasureText(i, all, &w, &h);
        g_GRColor = backColor;
        GR_FillRect(10, y + 17, w, h);
        g_GRColor = textColor;
        g_GRTextFlags = 9;
        GR_DrawText(i, 10, y + 16, all, 1.0f, nullptr);
        if (w + 10 > g_GRViewport.w)
        {
            y += font.GetLineHeight();
            g_GRTextFlags = 33;
            GR_DrawText(i, g_GRViewport.w, y + 16, all, 1.0f, nullptr);
        }
        y += font.GetLineHeight() + 28;
    }

    const CFont* pSelected = Get(selectedFont);
    label(10, y + 20, pSelected->m_pName != nullptr ? pSelected->m_pName : "");
    y += Get(F_08_PixelShadow_NP)->GetLineHeight() + 24;
    const int columnStartY = y;
    int x = 10;
    g_GRColor = textColor;
    g_GRTextFlags = 9;
    for (int c = 33; c <= 254; ++c)
    {
        char repeated[11];
        for (int k = 0; k < 10; ++k)
            repeated[k] = char(c);
        repeated[10] = 0;
        GR_DrawText(selectedFont, x, y, repeated, 1.0f, nullptr);
        y += pSelected->GetLineHeight() + 4;
        if (y > g_GRViewport.h)
        {
            y = columnStartY;
            x += (pSelected->m_InterChar + pSelected->m_CharWidth) * 10 + 10;
        }
    }
    g_GRTextFlags = savedFlags;
    g_GRColor = savedColor;
}
