// GR_FontMetrics.cpp - the built-in font metrics used until the bitmap fonts are loaded.
#include "graphics/GR_FontMetrics.h"

#include <cstring>

namespace
{
// A small proportional table for the ASCII range; every other code uses the cell width.
// Narrow and wide letters differ so that layout code sees proportional text.
const int kCellWidth = 7;
const int kSpaceWidth = 4;

int BuiltInWidth(int code)
{
    if (code == ' ')
        return kSpaceWidth;
    if (std::strchr("il.,:;'!|", code) != nullptr)
        return 2;
    if (std::strchr("fjrt()[]", code) != nullptr)
        return 4;
    if (std::strchr("mwMW@", code) != nullptr)
        return 10;
    return kCellWidth;
}

const CFont& BuiltInFont()
{
    static const CFont font;
    return font;
}
}  // namespace

CFont::CFont()
    : m_SpaceWidth(kSpaceWidth), m_CharWidth(kCellWidth), m_CharHeight(12), m_InterChar(1), m_InterLine(1)
{
    for (int i = 0; i < WIDTH_COUNT; ++i)
    {
        const int code = FIRST_CODE + i;
        m_Widths[i] = code < 128 ? BuiltInWidth(code) : kCellWidth;
    }
}

const CFont* CFontList::Get(int fontIndex)
{
    (void)fontIndex;  // one built-in font answers for every index
    return &BuiltInFont();
}
