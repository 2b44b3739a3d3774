// GR_Font.cpp - loading the bitmap fonts: "Font.txt", glyph sprites, proportional widths
// measured from the texture's alpha, the font list and the font ids.
//
// Tables are bounded: at most CFontList::MAX_FONTS fonts and CFont::WIDTH_COUNT glyph cells per
// font. What does not fit is logged and skipped, never written past.
#include "graphics/GR_Font.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/ConfigSet.h"
#include "core/DirTable.h"
#include "core/Loader.h"
#include "core/Log.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Texture.h"
#include "graphics/GR_Tga.h"
#include "platform/Plat_FS.h"

int F_08_PixelShadow_NP = -1;
int F_08_Arial_W = -1;
int F_08_Arial_B = -1;
int F_10_PixelBorder_NP = -1;
int F_10_Arial_W = -1;
int F_10_Arial_B = -1;
int F_12_Arial_W = -1;
int F_12_Arial_B = -1;
int F_22_Arial = -1;
int F_44_ArialBold = -1;
int F_Debug = -1;
int F_Debug2 = -1;

namespace
{
const int kDummyTexture = 1;

int FontType()
{
    return g_pConfigPropertySet != nullptr ? g_pConfigPropertySet->m_FontType : 0;
}

// A sheet's alpha, for measuring its glyphs. Read as alpha alone when the file allows it (a
// quarter of its picture's bytes, let go with the reader); else from the texture's decoded
// picture, dropped again afterwards unless it was in memory before: a sheet measured at start
// must not stay decoded until it is first drawn, which may be never.
class CSheetAlpha
{
public:
    explicit CSheetAlpha(CTexture* pTexture) : m_pTexture(pTexture)
    {
        if (pTexture == nullptr)
            return;
        m_bHadPicture = pTexture->GetImage() != nullptr;
        if (!m_bHadPicture && !pTexture->GetFilePath().empty())
        {
            m_Alpha = GR_ReadTgaAlpha(pTexture->GetFilePath());
            if (m_Alpha.valid() && (m_Alpha->s() != pTexture->GetWidth() || m_Alpha->t() != pTexture->GetHeight()))
                m_Alpha = nullptr;
        }
    }
    ~CSheetAlpha()
    {
        if (m_pTexture != nullptr && !m_bHadPicture)
            m_pTexture->DropPicture();
    }
    CSheetAlpha(const CSheetAlpha&) = delete;
    CSheetAlpha& operator=(const CSheetAlpha&) = delete;

    // The alpha of pixel (x, y), y from the top; 255 outside the picture, 0 without a texture.
    unsigned char At(int x, int y) const
    {
        if (m_pTexture == nullptr)
            return 0;
        if (m_Alpha.valid())
        {
            if (x < 0 || y < 0 || x >= m_Alpha->s() || y >= m_Alpha->t())
                return 255;   // as the texture's pixels outside the picture
            return m_Alpha->data()[size_t(m_Alpha->t() - 1 - y) * size_t(m_Alpha->s()) + size_t(x)];
        }
        TColorRGBA8 c;
        m_pTexture->GetPixel(&c, x, y);
        return c.a;
    }

private:
    CTexture* m_pTexture;
    osg::ref_ptr<osg::Image> m_Alpha;
    bool m_bHadPicture = false;
};

// Narrows the cell rectangle to the columns that hold ink. A glyph narrower than a sixth of
// the cell (i, l, the dot) is widened by that sixth, centred on its ink, so that thin
// characters keep some air around them.
void MeasureGlyph(const CSheetAlpha& sheet, TGRRect* pRect)
{
    const int x0 = pRect->x, y0 = pRect->y, w = pRect->w, h = pRect->h;
    auto columnHasInk = [&](int x) {
        for (int y = y0; y < y0 + h; ++y)
        {
            if (sheet.At(x, y) != 0)
                return true;
        }
        return false;
    };
    int left = -1;
    for (int x = x0; x < x0 + w; ++x)
    {
        if (columnHasInk(x))
        {
            left = x;
            break;
        }
    }
    if (left < 0)
        return;
    int right = left;
    for (int x = x0 + w - 1; x >= x0; --x)
    {
        if (columnHasInk(x))
        {
            right = x;
            break;
        }
    }
    const int sixth = w / 6;
    if (right - left < sixth)
    {
        pRect->x = left - sixth / 2;
        pRect->w = right - left + 1 + sixth;
    }
    else
    {
        pRect->x = left;
        pRect->w = right - left + 1;
    }
}

// The measured glyph cells of the proportional fonts, kept between runs in the output folder:
// measuring reads every sheet's alpha, and with the cells known a start reads only the sheets it
// draws, when it draws them. An entry holds for one sheet file (its size and write
// time) and one cell layout; anything else is measured again and the file rewritten.
class CGlyphCellCache
{
public:
    void Load()
    {
        m_Entries.clear();
        m_bChanged = false;
        std::string text;
        if (!Path(&m_Path) || !PLAT_ReadWholeFile(m_Path.c_str(), text))
            return;
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line))
        {
            std::istringstream fields(line);
            std::string key;
            std::vector<int> cells;
            int v = 0;
            if (!(fields >> key))
                continue;
            while (fields >> v)
                cells.push_back(v);
            m_Entries[key] = cells;
        }
    }
    bool IsEmpty() const { return m_Entries.empty(); }
    const std::vector<int>* Find(const std::string& key) const
    {
        const auto it = m_Entries.find(key);
        return it == m_Entries.end() ? nullptr : &it->second;
    }
    void Put(const std::string& key, const std::vector<int>& cells)
    {
        m_Entries[key] = cells;
        m_bChanged = true;
    }
    void SaveIfChanged()
    {
        if (!m_bChanged || m_Path.empty())
            return;
        std::string text;
        for (const auto& e : m_Entries)
        {
            text += e.first;
            for (int v : e.second)
                text += " " + std::to_string(v);
            text += "\n";
        }
        if (!PLAT_SaveFileSafely(m_Path.c_str(), text.data(), text.size()))
            LogMsg(__LINE__, __FILE__, LOGF_WARN, "GRAPH", "Cannot write <%s>", m_Path.c_str());
        m_bChanged = false;
    }
    // The key of a sheet file and cell layout; "" when the file cannot be examined.
    static std::string Key(const std::string& osPath, const char* sheet, const int layout[5])
    {
        TPlatFileInfo info;
        if (osPath.empty() || !PLAT_Stat(osPath.c_str(), info))
            return "";
        std::string key = sheet;
        for (char& c : key)
            if (c == ' ' || c == '\t')
                c = '?';
        key += "|" + std::to_string(info.size) + "|" + std::to_string(info.writeTimeUnix);
        for (int i = 0; i < 5; ++i)
            key += "|" + std::to_string(layout[i]);
        return key;
    }

private:
    static bool Path(std::string* pPath)
    {
        if (!g_DirTable[DIR_OUTPUT][0])
            return false;
        CStr path(300);
        PathJoin(&path, g_DirTable[DIR_OUTPUT], "FontCells.cache");
        *pPath = PLAT_NativePath(path.c_str());
        return true;
    }

    std::map<std::string, std::vector<int>> m_Entries;
    std::string m_Path;
    bool m_bChanged = false;
};

CGlyphCellCache s_GlyphCells;
}  // namespace

// ------------------------------------------------------------------------------------ CFont

bool CFont::Read(CLoader* pLoader)
{
    char name[MAX_NAME + 1] = "";
    CLoader* pBlock = pLoader->GetBlock("FONT", name, sizeof(name));
    if (pBlock == nullptr)
        return false;
    Clear();
    m_pName = new char[std::strlen(name) + 1];
    std::memcpy(m_pName, name, std::strlen(name) + 1);

    pBlock->GetInt("SPACE_WIDTH", &m_SpaceWidth, -1);
    pBlock->GetInt("CHAR_WIDTH", &m_CharWidth, 1);
    pBlock->GetInt("CHAR_HEIGHT", &m_CharHeight, 1);
    pBlock->GetInt("INTERCHAR", &m_InterChar, 1);
    pBlock->GetInt("INTERLINE", &m_InterLine, 1);
    pBlock->GetInt("OFFSET_Y", &m_OffsetY, 1);
    if (m_SpaceWidth == -1)
        m_SpaceWidth = m_CharWidth;
    int columns = 0, rows = 0;
    pBlock->GetInt("NUM_COLUMNS", &columns, 0);
    pBlock->GetInt("NUM_ROWS", &rows, 0);
    char textureFile[MAX_FILE_NAME + 1] = "";
    pBlock->GetQuotedText("TEXTURE", textureFile, sizeof(textureFile), "");
    m_Texture = GR_LoadTexture(textureFile);
    if (m_Texture == kDummyTexture)
        return true;  // keeps its name, has no glyphs
    CTexture* pTexture = g_pTextureList != nullptr ? g_pTextureList->Get(m_Texture) : nullptr;
    if (pTexture != nullptr)   // glyphs are drawn blended by their alpha under the text colour
        pTexture->SetDrawnByAlphaOnly();
    if (FontType() == 1 && pTexture != nullptr)
        pTexture->ToGray();
    pBlock->GetBool("PROPORTIONAL", &m_bProportional, false);

    if (m_CharWidth <= 0 || m_CharHeight <= 0)
    {
        LogMsg(__LINE__, __FILE__, LOGF_ERROR, "GRAPH", "Font <%s>: cell size %dx%d, no glyphs made", m_pName,
               m_CharWidth, m_CharHeight);
        return true;
    }
    if (columns <= 0)
        columns = int(unsigned(GR_GetTextureWidth(m_Texture)) / unsigned(m_CharWidth));
    if (rows <= 0)
        rows = int(unsigned(GR_GetTextureHeight(m_Texture)) / unsigned(m_CharHeight));
    if (columns * rows > WIDTH_COUNT)
    {
        LogMsg(__LINE__, __FILE__, LOGF_ERROR, "GRAPH", "Font <%s>: %d glyph cells, only the first %d are used",
               m_pName, columns * rows, int(WIDTH_COUNT));
    }
    m_FirstGlyph = -1;
    m_LastGlyph = -1;
    for (int i = 0; i < WIDTH_COUNT; ++i)
        m_Widths[i] = m_SpaceWidth;
    // Proportional cells: from the cache when it knows this sheet, else measured from the
    // sheet's alpha and put in the cache, two numbers a glyph (x, width).
    const int layout[5] = {m_CharWidth, m_CharHeight, m_SpaceWidth, columns, rows};
    const std::string cacheKey =
        m_bProportional && pTexture ? CGlyphCellCache::Key(pTexture->GetFilePath(), textureFile, layout) : "";
    const std::vector<int>* pCached = cacheKey.empty() ? nullptr : s_GlyphCells.Find(cacheKey);
    if (pCached && pCached->size() != size_t(2 * std::min(columns * rows, int(WIDTH_COUNT))))
        pCached = nullptr;
    std::vector<int> measured;
    std::unique_ptr<CSheetAlpha> pSheet;
    if (m_bProportional && !pCached)
        pSheet.reset(new CSheetAlpha(pTexture));

    int g = 0;
    for (int r = 0; r < rows && g < WIDTH_COUNT; ++r)
    {
        for (int c = 0; c < columns && g < WIDTH_COUNT; ++c, ++g)
        {
            TGRRect rect;
            rect.x = c * m_CharWidth;
            rect.y = r * m_CharHeight;
            rect.w = m_CharWidth;
            rect.h = m_CharHeight;
            if (g == 0)
            {
                rect.x = 0;
                rect.y = 0;
                rect.w = m_SpaceWidth;
                m_Widths[0] = m_SpaceWidth;
            }
            else if (m_bProportional)
            {
                if (pCached)
                {
                    rect.x = (*pCached)[size_t(2 * g)];
                    rect.w = (*pCached)[size_t(2 * g + 1)];
                }
                else
                    MeasureGlyph(*pSheet, &rect);
                m_Widths[g] = rect.w;
            }
            else
            {
                m_Widths[g] = m_CharWidth;
            }
            measured.push_back(rect.x);
            measured.push_back(rect.w);
            // Every glyph holds its own reference to the sheet, released with the sprite list.
            CSprite* pSprite = new CSprite();
            pSprite->Set(rect, GR_LoadTexture(textureFile), nullptr);
            const int index = GR_AddSprite(pSprite);
            if (index < 0)
                continue;  // the cell still counts, so codes keep their glyphs' positions
            if (m_FirstGlyph < 0)
                m_FirstGlyph = index;
            m_LastGlyph = index;
        }
    }
    m_bGlyphs = m_FirstGlyph >= 0;
    if (!cacheKey.empty() && !pCached)
        s_GlyphCells.Put(cacheKey, measured);
    return true;
}

// -------------------------------------------------------------------------------- CFontList

CFontList::CFontList() : m_Count(0), m_bGrayDone(false)
{
}

CFontList::~CFontList()
{
    for (CFont& font : m_Fonts)
    {
        GR_ReleaseTexture(font.m_Texture);
        font.Clear();
    }
}

void CFontList::Load()
{
    LoadFile("Font.txt", g_DirTable[DIR_CONFIG]);
}

void CFontList::LoadFile(const char* fileName, const char* folder)
{
    CLoader loader;
    if (loader.Init(fileName, folder))
    {
        s_GlyphCells.Load();
        for (CFont& font : m_Fonts)
        {
            GR_ReleaseTexture(font.m_Texture);
            font.Clear();
        }
        m_Count = 0;
        while (m_Count < MAX_FONTS && m_Fonts[m_Count].Read(&loader))
            ++m_Count;
        if (m_Count == MAX_FONTS)
        {
            // Look for one more block only to report it; it is not loaded.
            char name[CFont::MAX_NAME + 1] = "";
            if (loader.GetBlock("FONT", name, sizeof(name)) != nullptr)
                LogMsg(__LINE__, __FILE__, LOGF_ERROR, "GRAPH",
                       "<%s> holds more than %d fonts; <%s> and the following are ignored", fileName,
                       int(MAX_FONTS), name);
        }
        s_GlyphCells.SaveIfChanged();
    }
    else
    {
        LogMsg(__LINE__, __FILE__, LOGF_ERROR, "GRAPH", "Font list <%s> not found", fileName);
    }
    ResolveFontIds();
}

int CFontList::Find(const char* name) const
{
    if (name == nullptr)
        return -1;
    for (int i = 0; i < m_Count; ++i)
    {
        if (m_Fonts[i].m_pName != nullptr && std::strcmp(m_Fonts[i].m_pName, name) == 0)
            return i;
    }
    return -1;
}

void CFontList::ConvertToGray()
{
    if (m_bGrayDone)
        return;
    m_bGrayDone = true;
    if (FontType() != 0 || g_pTextureList == nullptr)
        return;
    for (int i = 0; i < m_Count; ++i)
    {
        CTexture* pTexture = g_pTextureList->Get(m_Fonts[i].m_Texture);
        // The dummy is shared by everything that failed to load: leave it alone.
        if (pTexture != nullptr && m_Fonts[i].m_Texture > kDummyTexture)
            pTexture->ToGray();
    }
}

void ResolveFontIds()
{
    struct TFontIdRef
    {
        int* pId;
        const char* name;
    };
    static const TFontIdRef kIds[] = {
        {&F_08_PixelShadow_NP, "F_08_PixelShadow_NP"},
        {&F_08_Arial_W, "F_08_Arial_W"},
        {&F_08_Arial_B, "F_08_Arial_B"},
        {&F_10_PixelBorder_NP, "F_10_PixelBorder_NP"},
        {&F_10_Arial_W, "F_10_Arial_W"},
        {&F_10_Arial_B, "F_10_Arial_B"},
        {&F_12_Arial_W, "F_12_Arial_W"},
        {&F_12_Arial_B, "F_12_Arial_B"},
        {&F_22_Arial, "F_22_Arial"},
        {&F_44_ArialBold, "F_44_ArialBold"},
    };
    for (const TFontIdRef& ref : kIds)
        *ref.pId = g_pFontList != nullptr ? g_pFontList->Find(ref.name) : -1;
    F_Debug = F_10_PixelBorder_NP;
    F_Debug2 = F_10_PixelBorder_NP;
}

void GR_CreateFontList()
{
    GR_ReleaseTextPictures();
    delete g_pFontList;
    g_pFontList = new CFontList();
    g_pFontList->Load();
}

void GR_DeleteFontList()
{
    GR_ReleaseTextPictures();
    delete g_pFontList;
    g_pFontList = nullptr;
    ResolveFontIds();
}
