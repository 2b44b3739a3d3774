// GR_FontMetrics.cpp - the measuring half of the fonts: CFont's width queries, CFontList::Get
// and the built-in font that answers while no font list is loaded.
//
// Nothing here touches OpenGL, the texture list or the sprite list, so layout code (word
// wrap) and the content tools can measure text without a window.
#include "graphics/GR_FontMetrics.h"

#include <cstring>

#include "core/Str.h"

CFontList* g_pFontList = nullptr;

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

CFont& BuiltInFont()
{
    static CFont font;
    static bool s_bInit = false;
    if (!s_bInit)
    {
        s_bInit = true;
        font.m_SpaceWidth = kSpaceWidth;
        font.m_CharWidth = kCellWidth;
        font.m_CharHeight = 12;
        font.m_InterChar = 1;
        font.m_InterLine = 1;
        for (int i = 0; i < CFont::WIDTH_COUNT; ++i)
        {
            const int code = CFont::FIRST_CODE + i;
            font.m_Widths[i] = code < 128 ? BuiltInWidth(code) : kCellWidth;
        }
    }
    return font;
}
}  // namespace

CFont::CFont()
    : m_pName(nullptr), m_FirstGlyph(0), m_LastGlyph(0), m_SpaceWidth(0), m_CharWidth(0), m_CharHeight(0),
      m_InterChar(0), m_InterLine(0), m_OffsetY(0), m_Texture(0), m_bProportional(false), m_bGlyphs(false)
{
    std::memset(m_Widths, 0, sizeof(m_Widths));
}

CFont::~CFont()
{
    delete[] m_pName;
}

void CFont::Clear()
{
    delete[] m_pName;
    m_pName = nullptr;
    m_FirstGlyph = m_LastGlyph = 0;
    m_SpaceWidth = m_CharWidth = m_CharHeight = m_InterChar = m_InterLine = m_OffsetY = 0;
    m_Texture = 0;
    m_bProportional = false;
    m_bGlyphs = false;
    std::memset(m_Widths, 0, sizeof(m_Widths));
    m_InkRows.clear();
}

int CFont::GetTextWidth(const char* text, int limit, int* pCursor) const
{
    if (text == nullptr)
    {
        if (pCursor != nullptr)
            *pCursor = -1;
        return 0;
    }
    int pos = (pCursor != nullptr && *pCursor > 0) ? *pCursor : 0;
    int sum = 0;
    int ink = 0;
    int n = 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text) + pos;
    while (*p != 0 && *p != '\n' && n < limit)
    {
        ink += GetCharWidth(*p);
        sum += GetAdvance(*p);
        ++p;
        ++n;
    }
    if (pCursor != nullptr)
    {
        if (*p == '\n')
            *pCursor = int(p - reinterpret_cast<const unsigned char*>(text)) + 1;
        else if (*p == 0)
            *pCursor = -1;
        else
            *pCursor = int(p - reinterpret_cast<const unsigned char*>(text));  // stopped by the limit
    }
    // Characters without width (a font whose texture is missing) show nothing: no spacing either.
    return ink > 0 ? sum - m_InterChar : 0;
}

int CFont::CharsInWidth(const char* text, int width) const
{
    if (text == nullptr)
        return 0;
    int sum = 0;
    int i = 0;
    for (; text[i] != 0 && text[i] != '\n'; ++i)
    {
        sum += GetAdvance(static_cast<unsigned char>(text[i]));
        if (sum >= width)
            return i;
    }
    return i;
}

CFont* CFontList::Get(int fontIndex)
{
    CFontList* pList = g_pFontList;
    if (pList == nullptr || pList->m_Count <= 0)
        return &BuiltInFont();
    if (fontIndex < 0 || fontIndex >= MAX_FONTS)
        fontIndex = 0;
    return &pList->m_Fonts[fontIndex];
}

namespace
{
// Word wrap in core measures through this hook. It is installed with the program's start-up
// statics by this file, which every program that has fonts links (it holds g_pFontList).
int CharAdvance(int fontIndex, unsigned char code)
{
    const CFont* pFont = CFontList::Get(fontIndex);
    return pFont ? pFont->GetAdvance(code) : 0;
}

[[maybe_unused]] const bool s_bCharAdvanceInstalled = (SetCharAdvanceHook(CharAdvance), true);
}  // namespace
