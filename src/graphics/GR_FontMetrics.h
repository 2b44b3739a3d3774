// GR_FontMetrics.h - character widths of the bitmap fonts, as the text layout code reads them.
//
// Until the bitmap fonts are loaded from "Font.txt", CFontList::Get answers with one built-in
// font of fixed metrics, so that word wrapping works in tools and tests without a window.
// The font loader replaces the built-in table with the measured widths of each font.
#pragma once

class CFont
{
public:
    enum
    {
        FIRST_CODE = 32,  // widths start at the space character
        WIDTH_COUNT = 256,
    };

    CFont();

    // Width in pixels of one character; codes below 32 have no glyph and no width.
    int GetCharWidth(unsigned char code) const
    {
        return code < FIRST_CODE ? 0 : m_Widths[code - FIRST_CODE];
    }
    // Pixels added after every character.
    int GetInterChar() const { return m_InterChar; }
    // Horizontal advance of one character: its width plus INTERCHAR.
    int GetAdvance(unsigned char code) const { return GetCharWidth(code) + m_InterChar; }

    int m_SpaceWidth;
    int m_CharWidth;
    int m_CharHeight;
    int m_InterChar;
    int m_InterLine;
    int m_Widths[WIDTH_COUNT];  // width of character code 32 + i
};

class CFontList
{
public:
    // The font of that index; -1 (or any index without a loaded font) gives the first font.
    static const CFont* Get(int fontIndex);
};
