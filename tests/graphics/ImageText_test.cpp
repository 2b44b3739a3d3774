// Text drawn into a CImage with the program's bitmap fonts (no window needed: glyph texels
// come from the textures' pictures): alignment with tab stops, and the shadow copy.
#include <gtest/gtest.h>

#include <string>

#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Font.h"
#include "graphics/GR_Image.h"
#include "platform/Plat_Env.h"

namespace
{
TColorRGBA8 Rgba(int r, int g, int b)
{
    TColorRGBA8 c;
    c.SetBytes((uint8_t)r, (uint8_t)g, (uint8_t)b, 255);
    return c;
}

struct TBox
{
    int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
    int count = 0;
};

// Bounding box of the pixels for which `pick` holds, in columns [x0, x1).
template <class F>
TBox Find(const CImage& img, F pick, int x0 = 0, int x1 = 1 << 30)
{
    TBox b;
    for (int y = 0; y < img.GetHeight(); y++)
        for (int x = x0; x < img.GetWidth() && x < x1; x++)
            if (pick(img.GetPixelTopDown(x, y)))
            {
                b.count++;
                b.minX = std::min(b.minX, x);
                b.maxX = std::max(b.maxX, x);
                b.minY = std::min(b.minY, y);
                b.maxY = std::max(b.maxY, y);
            }
    return b;
}

class ImageText : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_cwd = PLAT_GetCwd();
        // The fonts, their sheets and the dummy texture are read from the data folder.
        ASSERT_TRUE(PLAT_SetCwd(KORVANE_DATA_DIR));
        GR_Init();
        ASSERT_TRUE(CFontList::Get(0)->HasGlyphs()) << "Font.txt was not loaded";
        ASSERT_TRUE(m_img.Create(400, 80, 3));
        m_img.FillRGB(Rgba(0, 0, 0));
    }
    void TearDown() override
    {
        m_img.Free();
        g_GRTabStops = TGRTabStops();
        GR_End();
        PLAT_SetCwd(m_cwd.c_str());
    }
    std::string m_cwd;
    CImage m_img;
};

TEST_F(ImageText, RightAlignedFieldsEndAtTheirTabStops)
{
    const int tabs[1] = {50};
    g_GRTabStops.widths = tabs;
    g_GRTabStops.count = 1;
    const CFont* font = CFontList::Get(0);
    const int wAB = font->GetTextWidth("AB"), wC = font->GetTextWidth("C");
    m_img.DrawText(Rgba(255, 255, 255), Rgba(255, 0, 0), 0, 0x20 | 1, 200.0f, 10.0f, "AB\tC");
    auto white = [](const TColorRGBA8& c) { return c.r > 100; };
    const TBox all = Find(m_img, white);
    ASSERT_GT(all.count, 0);
    EXPECT_LT(all.maxX, 250);
    EXPECT_GT(Find(m_img, white, 200 - wAB, 200).count, 0);   // AB ends at 200
    EXPECT_EQ(0, Find(m_img, white, 0, 200 - wAB).count);
    EXPECT_EQ(0, Find(m_img, white, 200, 250 - wC).count);
    EXPECT_GT(Find(m_img, white, 250 - wC, 250).count, 0);    // C ends at 250
}

TEST_F(ImageText, ShadowIsDrawnFirstTwoPixelsRightAndDownAndTwoShadowBitsMeanNone)
{
    auto red = [](const TColorRGBA8& c) { return c.r > 100 && c.g < 60; };
    auto white = [](const TColorRGBA8& c) { return c.r > 100 && c.g > 100; };
    EXPECT_EQ(1, m_img.DrawTextLine(Rgba(255, 255, 255), Rgba(255, 0, 0), 0, 9 | 0x200, 20.0f, 10.0f, "H\tx"));
    const TBox w = Find(m_img, white), r = Find(m_img, red);
    ASSERT_GT(w.count, 0);
    ASSERT_GT(r.count, 0);
    EXPECT_EQ(w.maxX + 2, r.maxX);
    EXPECT_EQ(w.maxY + 2, r.maxY);
    EXPECT_EQ(w.minX, Find(m_img, [](const TColorRGBA8& c) { return c.r > 100; }).minX);   // main on top

    m_img.FillRGB(Rgba(0, 0, 0));
    m_img.DrawTextLine(Rgba(255, 255, 255), Rgba(255, 0, 0), 0, 9 | 0x300, 20.0f, 10.0f, "H");
    EXPECT_EQ(0, Find(m_img, red).count);
    EXPECT_GT(Find(m_img, white).count, 0);
}
}  // namespace
