// OSD_Draw.cpp - the display's texts, number formats and drawing primitives.
//
// The display is a grid of character cells: cell (column c, row r), counted from 1, has its
// top-left pixel at (6c - 5, 8r - 7), so pixel column 0 and row 0 are never drawn and a column
// or row of 0 means "not shown". Every glyph writes all 48 of its pixels (clear bits with alpha
// 0), so a text always erases what was under it: the overlay is never cleared as a whole.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "OSD_State.h"

namespace osd
{

// ---- texts -------------------------------------------------------------------------------

TOsdText& TOsdText::Add(const char* s)
{
    while (s && *s && n < 255)
        c[n++] = *s++;
    c[n] = 0;
    return *this;
}

TOsdText& TOsdText::Add(const TOsdText& t)
{
    for (int i = 0; i < t.n && n < 255; i++)
        c[n++] = t.c[i];
    c[n] = 0;
    return *this;
}

TOsdText& TOsdText::Code(int code)
{
    if (n < 255)
        c[n++] = (char)(uint8_t)code;
    c[n] = 0;
    return *this;
}

TOsdText& TOsdText::Blanks(int count)
{
    for (int i = 0; i < count; i++)
        Code(' ');
    return *this;
}

TOsdText& TOsdText::Cut(int length)
{
    if (length >= 0 && length < n)
        n = length, c[n] = 0;
    return *this;
}

TOsdText& TOsdText::PadRight(int width)
{
    while (n < width && n < 255)
        Code(' ');
    return *this;
}

bool TOsdText::operator==(const char* s) const
{
    const int len = (int)std::strlen(s);
    return len == n && std::memcmp(c, s, (size_t)n) == 0;
}

const char* TOsdText::Str()
{
    c[n] = 0;
    return c;
}

// ---- numbers -----------------------------------------------------------------------------

int RoundEven(double v)
{
    // A value that is not a number, or too large for an int, would be undefined behaviour in
    // the conversion: such inputs come only from a broken flight state, and show as 0.
    if (!std::isfinite(v))
        return 0;
    const double r = std::nearbyint(v);
    if (r > 2147483647.0)
        return 2147483647;
    if (r < -2147483648.0)
        return (int)-2147483647 - 1;
    return (int)r;
}

int16_t Wrap16(int v)
{
    return (int16_t)(uint16_t)(uint32_t)v;
}

void DecimalText(TOsdText* out, long v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%ld", v);
    out->Set(buf);
}

// "00", "000", " 00", "00.0", " 0.0": blanks copied, zeros the least integer digits, the
// digits after the point the decimals.
void FormatPattern(TOsdText* out, double v, const char* pattern)
{
    int blanks = 0, zeros = 0, decimals = 0;
    bool point = false;
    for (const char* p = pattern; *p; p++)
    {
        if (*p == ' ')
            blanks++;
        else if (*p == '.')
            point = true;
        else if (point)
            decimals++;
        else
            zeros++;
    }
    zeros = zeros > 9 ? 9 : zeros;
    decimals = decimals > 6 ? 6 : decimals;
    long scale = 1;
    for (int i = 0; i < decimals; i++)
        scale *= 10;
    const long scaled = RoundEven(v * (double)scale);
    const long mag = scaled < 0 ? -scaled : scaled;
    char buf[96];
    if (decimals > 0)
        std::snprintf(buf, sizeof buf, "%s%0*ld.%0*ld", scaled < 0 ? "-" : "", zeros, mag / scale, decimals,
                      mag % scale);
    else
        std::snprintf(buf, sizeof buf, "%s%0*ld", scaled < 0 ? "-" : "", zeros, mag);
    out->Clear();
    out->Blanks(blanks).Add(buf);
}

void PadLeft(TOsdText* out, int width)
{
    if (out->n >= width)
        return;
    TOsdText t;
    t.Blanks(width - out->n).Add(*out);
    *out = t;
}

void PadLeft3(TOsdText* out, int n)
{
    DecimalText(out, Wrap16(n));
    PadLeft(out, 3);
}

void PadLeft4(TOsdText* out, int n)
{
    DecimalText(out, Wrap16(n));
    PadLeft(out, 4);
}

// ---- drawing -----------------------------------------------------------------------------

void PutPixel(int x, int y, uint8_t alpha)
{
    TOsdState& s = g_Osd;
    if (!s.overlayPixels || x < 0 || y < 0 || x >= kBufferSide || y >= kBufferSide)
        return;
    uint8_t* p = s.overlayPixels + (size_t)y * (kBufferSide * 4) + (size_t)x * 4;
    p[0] = s.inkRed, p[1] = s.inkGreen, p[2] = s.inkBlue, p[3] = alpha;
}

void DrawGlyph(int code, int x, int row)
{
    TOsdState& s = g_Osd;
    const int y0 = 8 * row - 7;
    code &= 255;
    for (int i = 1; i <= 6; i++)
    {
        const int bits = s.font[i][code];
        for (int b = 0; b < 8; b++)
            PutPixel(x + i - 1, y0 + b, (bits >> b) & 1 ? s.inkAlpha : 0);
    }
}

void DrawText(const TOsdText& text, int column, int row)
{
    int x = 6 * column - 5;
    for (int i = 0; i < text.n; i++, x += 6)
        DrawGlyph((uint8_t)text.c[i], x, row);
}

void DrawTextAtCursor()
{
    TOsdState& s = g_Osd;
    if (s.cursorColumn != 0 && s.cursorRow != 0)
        DrawText(s.cursorText, s.cursorColumn, s.cursorRow);
}

void DrawTextDown()
{
    TOsdState& s = g_Osd;
    for (int i = 0; i < s.cursorText.n; i++)
    {
        DrawGlyph((uint8_t)s.cursorText.c[i], 6 * s.cursorColumn - 5, s.cursorRow);
        s.cursorRow++;
    }
}

void CursorTo(int element)
{
    const TOsdPlace p = ElementPlace(element);
    g_Osd.cursorColumn = p.column;
    g_Osd.cursorRow = p.row;
}

}  // namespace osd
