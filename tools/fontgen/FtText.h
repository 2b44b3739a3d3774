// FtText.h - text drawn with FreeType into a TCanvas, for the picture generators (logogen,
// plugingen): the width a text takes and the text blended in one colour.
#pragma once
#include <ft2build.h>
#include FT_FREETYPE_H

#include "TgaWrite.h"

// Writes the text with its left end at x and its baseline at y; returns the pen's end.
inline int DrawText(TCanvas& c, FT_Face face, int pixels, const char* text, int x, int y, uint8_t r, uint8_t g, uint8_t b)
{
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels));
    for (const char* p = text; *p; ++p)
    {
        if (FT_Load_Char(face, FT_ULong((unsigned char)*p), FT_LOAD_RENDER))
            continue;
        const FT_GlyphSlot s = face->glyph;
        for (unsigned row = 0; row < s->bitmap.rows; ++row)
            for (unsigned col = 0; col < s->bitmap.width; ++col)
                c.Blend(x + s->bitmap_left + int(col), y - s->bitmap_top + int(row), r, g, b,
                        s->bitmap.buffer[row * unsigned(s->bitmap.pitch) + col]);
        x += int(s->advance.x >> 6);
    }
    return x;
}

// The width the text takes at that size.
inline int TextWidth(FT_Face face, int pixels, const char* text)
{
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels));
    int w = 0;
    for (const char* p = text; *p; ++p)
        if (!FT_Load_Char(face, FT_ULong((unsigned char)*p), FT_LOAD_DEFAULT))
            w += int(face->glyph->advance.x >> 6);
    return w;
}
