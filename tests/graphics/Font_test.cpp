// Tests of the bitmap fonts: measuring, alignment, tabs and line feeds (on a synthetic font,
// no window needed), and loading "Font.txt": the shipped fonts and the failure cases.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../common/Missing.h"
#include "../core/LogTestUtil.h"
#include "FontTestUtil.h"
#include "core/DirTable.h"
#include "graphics/GR_Texture.h"
#include "platform/Plat_FS.h"

using fonttest::CSyntheticFont;

TEST(FontMetrics, LineWidthSumsWidthsWithInterCharBetween)
{
    CSyntheticFont sf;
    const CFont& f = sf.Font();
    EXPECT_EQ(0, f.GetTextWidth(""));
    EXPECT_EQ(7, f.GetTextWidth("A"));
    EXPECT_EQ(7 + 1 + 8, f.GetTextWidth("AB"));
    EXPECT_EQ(7, f.GetTextWidth("AB", 1));

    int cursor = 0;
    EXPECT_EQ(7, f.GetTextWidth("A\nBC", 0x7fffffff, &cursor));
    EXPECT_EQ(2, cursor);
    EXPECT_EQ(8 + 1 + 9, f.GetTextWidth("A\nBC", 0x7fffffff, &cursor));
    EXPECT_EQ(-1, cursor);
}

TEST(FontMetrics, CharsInWidthIsWhereTheAdvancesReachTheWidth)
{
    CSyntheticFont sf;
    // Advances A 8, B 9, C 10: sums 8, 17, 27.
    EXPECT_EQ(0, sf.Font().CharsInWidth("ABC", 8));
    EXPECT_EQ(1, sf.Font().CharsInWidth("ABC", 9));
    EXPECT_EQ(2, sf.Font().CharsInWidth("ABC", 27));
    EXPECT_EQ(3, sf.Font().CharsInWidth("ABC\nAAAA", 28));
}

TEST(FontMetrics, MeasureTextGivesWidestLineAndAllLines)
{
    CSyntheticFont sf;
    int w = -1, h = -1;
    GR_MeasureText(0, "A\nBC", &w, &h);
    EXPECT_EQ(18, w);
    EXPECT_EQ(2 * (10 + 2), h);
    GR_MeasureText(0, "", &w, &h);
    EXPECT_EQ(0, w);
    EXPECT_EQ(0, h);
}

TEST(FontMetrics, WordWrapUsesTheLoadedFontsWidths)
{
    CSyntheticFont sf;
    CStr s;
    // "AB AB": 8 + 9 + 6 + 8 + 9 = 40 pixels of advance; 30 pixels force one break.
    EXPECT_EQ(1, s.AssignWordWrapped("AB AB", 30, 0, 1.0f));
    EXPECT_STREQ("AB\nAB", s.Get());
}

TEST(TextLayout, AlignmentMovesTheFieldRectangle)
{
    CSyntheticFont sf;
    struct TCase
    {
        uint32_t flags;
        float scale;
        TGRRect expect;
    };
    // "AB" is 16 wide and 10 high, drawn at (100, 50). A one-line text centred vertically sits
    // one pixel lower: the text's half height counts the line spacing it does not have.
    const TCase cases[] = {
        {0x09, 1.0f, {100, 50, 16, 10}}, {0x21, 1.0f, {84, 50, 16, 10}}, {0x11, 1.0f, {92, 50, 16, 10}},
        {0x0a, 1.0f, {100, 46, 16, 10}}, {0x0c, 1.0f, {100, 40, 16, 10}}, {0x24, 2.0f, {68, 30, 32, 20}},
        {0x212, 1.0f, {92, 46, 16, 10}},
    };
    for (const TCase& c : cases)
    {
        g_GRTextFlags = c.flags;
        TGRRect r;
        GR_MeasureTextRect(0, 100, 50, "AB", c.scale, &r);
        EXPECT_EQ(c.expect.x, r.x) << std::hex << c.flags;
        EXPECT_EQ(c.expect.y, r.y) << std::hex << c.flags;
        EXPECT_EQ(c.expect.w, r.w) << std::hex << c.flags;
        EXPECT_EQ(c.expect.h, r.h) << std::hex << c.flags;
    }
    EXPECT_FALSE(g_GRMeasureOnly);
}

TEST(TextLayout, RightAlignedFieldsEndAtTheirTabStops)
{
    CSyntheticFont sf;
    const int stops[] = {50};
    g_GRTabStops.widths = stops;
    g_GRTabStops.count = 1;
    g_GRTextFlags = 0x21;
    TGRRect r;
    // AB (16) ends at 200, C (9) ends at 250.
    GR_MeasureTextRect(0, 200, 0, "AB\tC", 1.0f, &r);
    EXPECT_EQ(184, r.x);
    EXPECT_EQ(250 - 184, r.w);
}

TEST(TextLayout, FieldsPastTheLastTabStopStayAtThatStop)
{
    CSyntheticFont sf;
    const int stops[] = {30};
    g_GRTabStops.widths = stops;
    g_GRTabStops.count = 1;
    g_GRTextFlags = 0x09;
    TGRRect r;
    // A at 0; B and C both at 30 (C, 9 wide, is the wider of the two).
    GR_MeasureTextRect(0, 0, 0, "A\tB\tC", 1.0f, &r);
    EXPECT_EQ(0, r.x);
    EXPECT_EQ(39, r.w);
}

TEST(TextLayout, LineFeedsStackLinesAndBottomAlignmentAnchorsTheLastLine)
{
    CSyntheticFont sf;
    TGRRect r;
    g_GRTextFlags = 0x09;
    GR_MeasureTextRect(0, 10, 10, "A\nBC", 1.0f, &r);
    EXPECT_EQ(10, r.y);
    EXPECT_EQ(12 + 10, r.h);
    EXPECT_EQ(18, r.w);

    g_GRTextFlags = 0x0c;
    GR_MeasureTextRect(0, 10, 100, "A\nBC\nA", 1.0f, &r);
    EXPECT_EQ(100, r.y + r.h);
    EXPECT_EQ(2 * 12 + 10, r.h);

    g_GRTextFlags = 0x0a;
    GR_MeasureTextRect(0, 10, 100, "A\nBC", 1.0f, &r);
    EXPECT_NEAR(100, r.y + r.h / 2, 1);
}

TEST(TextLayout, MeasureOnlyDrawsNothingAndNeedsNoWindow)
{
    CSyntheticFont sf;
    g_GRTextFlags = 0xf1f09;  // every shadow and outline copy
    TGRRect r;
    GR_MeasureTextRect(0, 5, 6, "ABC", 1.0f, &r);
    EXPECT_EQ(5, r.x);
    EXPECT_EQ(7 + 1 + 8 + 1 + 9, r.w);
}

// ----------------------------------------------------------------------------- loading

TEST(FontList, MeasuredCellsAreKeptInTheOutputFolderAndSpareTheNextStartDecodingTheSheets)
{
    logtest::CTestDir output;
    const char* savedOutput = g_DirTable[DIR_OUTPUT];
    const std::string outputDir = output.Path() + "/";
    g_DirTable[DIR_OUTPUT] = outputDir.c_str();
    std::vector<int> widths[2];
    for (int start = 0; start < 2; ++start)
    {
        fonttest::CGRSession session(KORVANE_DATA_DIR);
        if (!session.Ok())
        {
            g_DirTable[DIR_OUTPUT] = savedOutput;
            KORVANE_MISSING() << "needs an X display";
        }
        const CFont* f = CFontList::Get(F_44_ArialBold);
        for (int code = 33; code < 256; ++code)
            widths[start].push_back(f->GetCharWidth((unsigned char)code));
        // The first start measured the sheet, the second read the cells: neither keeps the
        // sheet decoded before it is drawn.
        const CTexture* sheet = g_pTextureList->Get(f->m_Texture);
        ASSERT_NE(nullptr, sheet);
        EXPECT_EQ(nullptr, sheet->GetImage()) << start;
        EXPECT_TRUE(PLAT_IsFile((outputDir + "FontCells.cache").c_str()));
    }
    g_DirTable[DIR_OUTPUT] = savedOutput;
    EXPECT_EQ(widths[0], widths[1]);
    EXPECT_LT(widths[1]['i' - 33], widths[1]['W' - 33]);
}

TEST(FontList, ShippedFontsLoadWithTheirIds)
{
    fonttest::CGRSession session(KORVANE_DATA_DIR);
    FONTTEST_REQUIRE_SESSION(session);
    ASSERT_NE(nullptr, g_pFontList);
    ASSERT_EQ(10, g_pFontList->GetCount());
    const int ids[] = {F_08_PixelShadow_NP, F_08_Arial_W, F_08_Arial_B, F_10_PixelBorder_NP, F_10_Arial_W,
                       F_10_Arial_B,        F_12_Arial_W, F_12_Arial_B, F_22_Arial,          F_44_ArialBold};
    for (int i = 0; i < 10; ++i)
    {
        ASSERT_GE(ids[i], 0) << i;
        const CFont* f = CFontList::Get(ids[i]);
        EXPECT_TRUE(f->HasGlyphs()) << f->m_pName;
        EXPECT_EQ(224, f->m_LastGlyph - f->m_FirstGlyph + 1) << f->m_pName;
        EXPECT_GT(f->m_Texture, 1) << f->m_pName;
        // Glyphs follow the sprites of the sprite list's file.
        EXPECT_GT(f->m_FirstGlyph, g_SpriteIds[SPR_USER_PILOT_256]);
    }
    EXPECT_EQ(F_10_PixelBorder_NP, F_Debug);
    EXPECT_EQ(F_10_PixelBorder_NP, F_Debug2);
    EXPECT_EQ(-1, g_pFontList->Find("f_10_arial_b"));
    EXPECT_EQ(CFontList::Get(0), CFontList::Get(-1));

    const CFont* prop = CFontList::Get(F_12_Arial_W);
    EXPECT_TRUE(prop->m_bProportional);
    EXPECT_LT(prop->GetCharWidth('i'), prop->GetCharWidth('W'));
    EXPECT_GT(prop->GetCharWidth(char(191)), 0);  // the Cyrillic capital A has ink
    const CFont* mono = CFontList::Get(F_08_PixelShadow_NP);
    EXPECT_FALSE(mono->m_bProportional);
    EXPECT_EQ(mono->GetCharWidth('i'), mono->GetCharWidth('W'));
}

namespace
{
// A 24 x 12 sheet of two 12 x 12 cells: the space, and a glyph with ink in columns 17 and 18,
// white (a sheet read as alpha alone) or red (read whole).
void WriteNarrowGlyphSheet(const std::string& path, bool red = false)
{
    std::vector<uint8_t> px(24 * 12 * 4, 0);
    for (int y = 2; y < 10; ++y)
        for (int x = 17; x <= 18; ++x)
        {
            uint8_t* p = &px[(size_t(y) * 24 + size_t(x)) * 4];
            p[0] = p[1] = p[2] = p[3] = 255;
            if (red)
                p[1] = p[2] = 0;
        }
    fonttest::WriteTga(path, 24, 12, px);
}

std::string FontBlock(const char* name, const char* texture, bool proportional)
{
    return std::string(".FONT ") + name + "\n{\n  .TEXTURE \"" + texture +
           "\"\n  .CHAR_WIDTH 12\n  .CHAR_HEIGHT 12\n  .SPACE_WIDTH 4\n  .PROPORTIONAL " + (proportional ? "1" : "0") +
           "\n}\n";
}

class FontListLoad : public logtest::CLogFixture
{
};
}  // namespace

TEST_F(FontListLoad, NarrowGlyphIsWidenedAndMissingTextureKeepsTheName)
{
    WriteNarrowGlyphSheet(m_dir / "Narrow.tga");
    WriteNarrowGlyphSheet(m_dir / "NarrowRed.tga", true);
    m_dir.Write("Font.txt", FontBlock("Thin", "Narrow.tga", true) + FontBlock("Lost", "Missing.tga", false) +
                                FontBlock("ThinRed", "NarrowRed.tga", true));
    Open();
    fonttest::CGRSession session(m_dir.Path());
    FONTTEST_REQUIRE_SESSION(session);
    ASSERT_EQ(3, g_pFontList->GetCount());

    for (const char* name : {"Thin", "ThinRed"})
    {
        SCOPED_TRACE(name);
        const CFont* thin = CFontList::Get(g_pFontList->Find(name));
        ASSERT_TRUE(thin->HasGlyphs());
        EXPECT_EQ(1, thin->m_LastGlyph - thin->m_FirstGlyph);
        const CSprite* glyph = g_pSpriteList->Get(thin->m_FirstGlyph + 1);
        // Ink 2 wide in a 12-pixel cell: widened by 12 / 6 = 2, starting one pixel left of the ink.
        EXPECT_EQ(4, thin->GetCharWidth('!'));
        EXPECT_EQ(16, glyph->m_X);
        EXPECT_EQ(4, glyph->m_W);
        EXPECT_EQ(4, thin->GetCharWidth(' '));
        // Codes past the sheet's cells keep the space width.
        EXPECT_EQ(4, thin->GetCharWidth('A'));
        // Measured, not drawn: the sheet is not kept decoded.
        EXPECT_EQ(nullptr, g_pTextureList->Get(thin->m_Texture)->GetImage());
    }

    const int lost = g_pFontList->Find("Lost");
    ASSERT_EQ(1, lost);
    EXPECT_FALSE(CFontList::Get(lost)->HasGlyphs());
    EXPECT_EQ(0, CFontList::Get(lost)->GetTextWidth("ABC"));
    EXPECT_NE(std::string::npos, NewText().find("Texture file not found <Missing.tga>"));
}

TEST_F(FontListLoad, MoreThanTwentyFontsAreLoggedAndNotLoaded)
{
    std::string text;
    for (int i = 0; i < 22; ++i)
        text += FontBlock(("Font" + std::to_string(i)).c_str(), "Missing.tga", false);
    m_dir.Write("Font.txt", text);
    Open();
    fonttest::CGRSession session(m_dir.Path());
    FONTTEST_REQUIRE_SESSION(session);
    EXPECT_EQ(CFontList::MAX_FONTS, g_pFontList->GetCount());
    EXPECT_EQ(19, g_pFontList->Find("Font19"));
    EXPECT_EQ(-1, g_pFontList->Find("Font20"));
    EXPECT_NE(std::string::npos, NewText().find("more than 20 fonts; <Font20>"));
}

TEST_F(FontListLoad, NoFontFileLeavesEveryIdAtTheFirstFont)
{
    Open();
    fonttest::CGRSession session(m_dir.Path());
    FONTTEST_REQUIRE_SESSION(session);
    EXPECT_EQ(0, g_pFontList->GetCount());
    EXPECT_EQ(-1, F_08_PixelShadow_NP);
    EXPECT_EQ(-1, F_Debug);
    // Layout code still measures with the built-in widths.
    EXPECT_GT(CFontList::Get(-1)->GetTextWidth("Hello"), 0);
}

TEST(FontLabels3D, AlignmentAndFontCodesMapWithFallbacks)
{
    const uint32_t flags[] = {9, 17, 33, 10, 18, 34, 12, 20, 36, 9, 9};
    for (int code = 0; code <= 10; ++code)
        EXPECT_EQ(flags[code], GR_LabelTextFlags(code)) << code;
    EXPECT_EQ(9u, GR_LabelTextFlags(-1));
    EXPECT_EQ(F_08_PixelShadow_NP, GR_LabelFont(1));
    EXPECT_EQ(F_44_ArialBold, GR_LabelFont(6));
    EXPECT_EQ(F_10_Arial_W, GR_LabelFont(7));
    EXPECT_EQ(F_10_Arial_W, GR_LabelFont(255));
}
