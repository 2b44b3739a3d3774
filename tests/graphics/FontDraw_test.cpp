// Drawing test of the fonts and sprites in a real window: every shipped font with shadow,
// outline and tab stops, accented and Cyrillic letters, and rotated and scaled sprites, read
// back with glReadPixels and compared with the committed reference picture.
//
// KORVANE_UPDATE_REFERENCES=1 in the environment writes a new reference instead of comparing.
// The picture of each run is written to the test's temporary folder for a person to look at.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <osg/Image>
#include <osgDB/ReadFile>
#include <osgDB/WriteFile>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "../common/Missing.h"
#include "FontTestUtil.h"
#include "graphics/GR_Panel.h"
#include "platform/Plat_Env.h"
#include "platform/Plat_Window.h"

namespace
{
const int kW = 1024, kH = 768;
const char* const kReference = KORVANE_TEST_DATA "graphics/font_sprite_reference.png";

bool DisplayAvailable()
{
    std::string d;
    return PLAT_GetEnv("DISPLAY", d) && !d.empty();
}

void Setup2D()
{
    TGRRect all;
    all.w = kW;
    all.h = kH;
    GR_SetViewport2D(all);
    // The window here is the platform layer's own, not the program window the layer flips
    // viewports against, so put the whole client area back.
    glViewport(0, 0, kW, kH);
}

std::string FontText(const char* utf8)
{
    std::string s = utf8;
    Utf8ToFontCharset(&s[0]);
    s.resize(std::strlen(s.c_str()));
    return s;
}

void DrawScene()
{
    glClearColor(0.10f, 0.12f, 0.22f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);

    const int fonts[] = {F_08_PixelShadow_NP, F_08_Arial_W, F_08_Arial_B, F_10_PixelBorder_NP, F_10_Arial_W,
                         F_10_Arial_B,        F_12_Arial_W, F_12_Arial_B, F_22_Arial};
    const std::string sample = FontText("Žluťoučký kůň - Привет, мир! àéîõü ñ ¿¡ 25°");
    const int stops[] = {230, 90};
    g_GRTabStops.widths = stops;
    g_GRTabStops.count = 2;
    g_GRShadowColor.SetBytes(0, 0, 0, 255);
    int y = 10;
    for (int font : fonts)
    {
        const std::string line = std::string(CFontList::Get(font)->m_pName) + "\t1.25\t" + sample;
        g_GRColor.SetBytes(255, 255, 255, 255);
        g_GRTextFlags = 0x109;
        TGRRect r;
        GR_DrawText(font, 10, y, line.c_str(), 1.0f, &r);
        y += r.h + 8;
    }
    // Right-aligned columns ending at their tab stops.
    g_GRColor.SetBytes(255, 220, 90, 255);
    g_GRTextFlags = 0x21;
    GR_DrawText(F_10_Arial_W, 660, y, "Speed\t12.5\tm/s\nAltitude\t130\tm", 1.0f, nullptr);
    g_GRTabStops = TGRTabStops();

    // Big title with an outline, centred, and a scaled, slanted line.
    g_GRColor.SetBytes(90, 200, 255, 255);
    g_GRShadowColor.SetBytes(0, 0, 0, 255);
    g_GRTextFlags = 0xf0012;
    GR_DrawText(F_44_ArialBold, 400, 640, "Korvane-RC", 1.0f, nullptr);
    g_GRColor.SetBytes(255, 255, 255, 255);
    g_GRTextFlags = 0x209;
    g_GRItalic = 0.25f;
    GR_DrawText(F_10_Arial_B, 20, 700, "Scaled x2, slanted", 2.0f, nullptr);
    g_GRItalic = 0.0f;

    // Sprites: turned about their centre, and grown about it.
    const int sprites[] = {g_SpriteIds[SPR_SUN], g_SpriteIds[SPR_CUR_Arrow], g_SpriteIds[SPR_SCORE_STAR],
                           g_SpriteIds[SPR_B_WORLD], g_SpriteIds[SPR_MAP_OWNSHIP]};
    g_GRColor.SetBytes(255, 255, 255, 255);
    for (int i = 0; i < 5; ++i)
    {
        const CSprite* s = g_pSpriteList->Get(sprites[i]);
        for (int k = 0; k < 3; ++k)
        {
            const float angle = float(k) * 0.5235988f;
            GR_DrawSpriteRotated(sprites[i], 760.0f + float(k) * 90.0f, 330.0f + float(i) * 70.0f, angle,
                                 float(s->m_W) * 0.5f, float(s->m_H) * 0.5f);
        }
    }
    GR_DrawSpriteScaled(g_SpriteIds[SPR_APP_OK], 620, 560, 1.0f);
    GR_DrawSpriteScaled(g_SpriteIds[SPR_APP_OK], 680, 560, 2.0f);
    GR_DrawSpriteScaled(g_SpriteIds[SPR_MF_HELI], 620, 640, 3.0f);
}

struct TPicture
{
    std::vector<uint8_t> rgb;  // rows from the top
};

TPicture ReadBack()
{
    TPicture p;
    std::vector<uint8_t> raw(size_t(kW) * kH * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, kW, kH, GL_RGB, GL_UNSIGNED_BYTE, raw.data());
    p.rgb.resize(raw.size());
    for (int y = 0; y < kH; ++y)
        std::memcpy(&p.rgb[size_t(y) * kW * 3], &raw[size_t(kH - 1 - y) * kW * 3], size_t(kW) * 3);
    return p;
}

bool WritePng(const TPicture& p, const std::string& path)
{
    osg::ref_ptr<osg::Image> image = new osg::Image;
    image->allocateImage(kW, kH, 1, GL_RGB, GL_UNSIGNED_BYTE);
    // osg's rows run bottom-up.
    for (int y = 0; y < kH; ++y)
        std::memcpy(image->data(0, kH - 1 - y), &p.rgb[size_t(y) * kW * 3], size_t(kW) * 3);
    return osgDB::writeImageFile(*image, path);
}

bool ReadPng(const std::string& path, TPicture* p)
{
    osg::ref_ptr<osg::Image> image = osgDB::readImageFile(path);
    if (!image || image->s() != kW || image->t() != kH || image->getPixelFormat() != GL_RGB)
        return false;
    p->rgb.resize(size_t(kW) * kH * 3);
    for (int y = 0; y < kH; ++y)
        std::memcpy(&p->rgb[size_t(y) * kW * 3], image->data(0, kH - 1 - y), size_t(kW) * 3);
    return true;
}

// Sky blue with bands of grass green, near white and near black across it, for text drawn
// over several colours.
void ClearToBands()
{
    glClearColor(0.45f, 0.6f, 0.85f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    const TColorRGBA8 band[] = {{40, 110, 40, 255}, {250, 250, 240, 255}, {20, 20, 30, 255}};
    for (int i = 0; i < 3; ++i)
    {
        g_GRColor = band[i];
        GR_FillRect(0, 60 + 180 * i, kW, 90);
    }
}

// The largest difference of any colour value between two pictures.
int MostApart(const TPicture& a, const TPicture& b)
{
    int most = 0;
    for (size_t i = 0; i < a.rgb.size(); ++i)
        most = std::max(most, std::abs(int(a.rgb[i]) - int(b.rgb[i])));
    return most;
}

class FontDraw : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!DisplayAvailable())
            KORVANE_MISSING() << "needs an X display (run under xvfb-run)";
        TPlatWindowParams params;
        params.width = kW;
        params.height = kH;
        params.framed = true;
        params.title = "font and sprite test";
        std::string error;
        ASSERT_TRUE(PLAT_WindowCreate(params, &error)) << error;
        int w = 0, h = 0;
        PLAT_WindowGetClientSize(w, h);
        ASSERT_EQ(kW, w);
        ASSERT_EQ(kH, h);
        m_session = new fonttest::CGRSession(KORVANE_DATA_DIR);
        Setup2D();
    }
    void TearDown() override
    {
        delete m_session;  // textures go while the context is current
        m_session = nullptr;
        PLAT_WindowDestroy();
    }
    fonttest::CGRSession* m_session = nullptr;
};
}  // namespace

TEST_F(FontDraw, FontsAndSpritesMatchTheReferencePicture)
{
    DrawScene();
    glFinish();
    const TPicture actual = ReadBack();
    const std::string actualPath = ::testing::TempDir() + "font_sprite_actual.png";
    ASSERT_TRUE(WritePng(actual, actualPath));
    std::printf("picture written to %s\n", actualPath.c_str());

    const char* update = std::getenv("KORVANE_UPDATE_REFERENCES");
    if (update != nullptr && std::strcmp(update, "1") == 0)
    {
        ASSERT_TRUE(WritePng(actual, kReference));
        GTEST_SKIP() << "reference written to " << kReference;
    }
    TPicture reference;
    ASSERT_TRUE(ReadPng(kReference, &reference)) << kReference;
    // Small differences of rasterisation are allowed, lost or misplaced text is not.
    long sum = 0;
    int far = 0;
    for (size_t i = 0; i < actual.rgb.size(); ++i)
    {
        const int d = std::abs(int(actual.rgb[i]) - int(reference.rgb[i]));
        sum += d;
        if (d > 48)
            ++far;
    }
    const double mean = double(sum) / double(actual.rgb.size());
    EXPECT_LT(mean, 0.5) << "compare " << actualPath << " with " << kReference;
    EXPECT_LT(far, int(actual.rgb.size() / 1000)) << "compare " << actualPath << " with " << kReference;
}

TEST_F(FontDraw, ShadowIsDrawnInTheShadowColourAndTheColourIsKept)
{
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    g_GRColor.SetBytes(255, 0, 0, 255);
    g_GRShadowColor.SetBytes(0, 255, 0, 255);
    // A shadow copy four pixels right and down: it shows beside the bars.
    g_GRTextFlags = 0x809;
    GR_DrawText(F_22_Arial, 100, 100, "|| ||", 1.0f, nullptr);
    glFinish();
    const TPicture p = ReadBack();
    EXPECT_EQ(255, g_GRColor.r);
    EXPECT_EQ(0, g_GRColor.g);
    int red = 0, green = 0;
    for (int y = 90; y < 180; ++y)
        for (int x = 90; x < 200; ++x)
        {
            const uint8_t* px = &p.rgb[(size_t(y) * kW + size_t(x)) * 3];
            red += (px[0] > 200 && px[1] < 60) ? 1 : 0;
            green += (px[1] > 200 && px[0] < 60) ? 1 : 0;
        }
    EXPECT_GT(red, 50);
    EXPECT_GT(green, 10);
}

TEST_F(FontDraw, UnknownCodesDrawTheStarGlyph)
{
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    g_GRColor.SetBytes(255, 255, 255, 255);
    g_GRTextFlags = 9;
    const char unknown[] = {char(31), 0};
    GR_DrawText(F_22_Arial, 10, 10, unknown, 1.0f, nullptr);
    GR_DrawText(F_22_Arial, 110, 10, "*", 1.0f, nullptr);
    glFinish();
    const TPicture p = ReadBack();
    int diff = 0, ink = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
        {
            const uint8_t a = p.rgb[(size_t(y) * kW + size_t(x + 10)) * 3];
            const uint8_t b = p.rgb[(size_t(y) * kW + size_t(x + 110)) * 3];
            diff += std::abs(int(a) - int(b)) > 8 ? 1 : 0;
            ink += a > 128 ? 1 : 0;
        }
    EXPECT_GT(ink, 20);
    EXPECT_EQ(0, diff);
}

// The degree sign code writes into its angle formats draws the same glyph as a "°" read from a
// UTF-8 file (not the letter that Latin-1's 0xB0 is in the font set).
TEST_F(FontDraw, TheDegreeSignOfAngleFormatsIsTheFontsDegreeGlyph)
{
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    g_GRColor.SetBytes(255, 255, 255, 255);
    g_GRTextFlags = 9;
    GR_DrawText(F_22_Arial, 10, 10, "90" FONT_DEGREE_SIGN, 1.0f, nullptr);
    GR_DrawText(F_22_Arial, 110, 10, FontText("90°").c_str(), 1.0f, nullptr);
    GR_DrawText(F_22_Arial, 210, 10, "90\xb0", 1.0f, nullptr);
    glFinish();
    const TPicture p = ReadBack();
    auto differing = [&](int x0, int x1) {
        int diff = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 90; ++x)
            {
                const uint8_t a = p.rgb[(size_t(y) * kW + size_t(x + x0)) * 3];
                const uint8_t b = p.rgb[(size_t(y) * kW + size_t(x + x1)) * 3];
                diff += std::abs(int(a) - int(b)) > 8 ? 1 : 0;
            }
        return diff;
    };
    EXPECT_EQ(0, differing(10, 110));
    EXPECT_GT(differing(10, 210), 10) << "0xB0 is another glyph";
}

// The plain fonts' sheets are white where their glyphs show and reach OpenGL as alpha alone;
// the pixel fonts carry a black shadow or border and keep their luminance.
TEST_F(FontDraw, PlainGlyphSheetsAreUploadedAsAlphaAndBorderedOnesWithTheirGrey)
{
    DrawScene();
    const struct
    {
        int font;
        bool alpha;
    } fonts[] = {
        {F_08_Arial_W, true}, {F_12_Arial_B, true}, {F_22_Arial, true},
        {F_08_PixelShadow_NP, false}, {F_10_PixelBorder_NP, false},
    };
    for (const auto& f : fonts)
    {
        GR_BindTexture(CFontList::Get(f.font)->m_Texture);
        GLint format = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
        const bool alpha = format == GL_ALPHA8 || format == GL_ALPHA;
        const bool grey = format == GL_LUMINANCE8_ALPHA8 || format == GL_LUMINANCE_ALPHA;
        EXPECT_TRUE(f.alpha ? alpha : grey) << CFontList::Get(f.font)->m_pName << " 0x" << std::hex << format;
    }
}

// Glyph quads cover only the rows of their cells with ink (and the filter's reach): the picture
// must be the one whole cells draw, at nearest and linear filtering, slanted, shadowed and
// outlined, over a background the transparent texels would blend into.
TEST_F(FontDraw, GlyphQuadsCutToTheirInkDrawTheSamePictureAsWholeCells)
{
    const auto draw = [] {
        DrawScene();
        const std::string sample = FontText("Quick gjpqy ÀÉ Ž _|' \"~ 0123 °");
        const int fonts[] = {F_08_Arial_W, F_10_PixelBorder_NP, F_12_Arial_B, F_22_Arial};
        const float scales[] = {0.45f, 0.8f, 1.37f};
        g_GRShadowColor.SetBytes(0, 0, 0, 160);
        float y = 300.5f;
        for (int font : fonts)
            for (float scale : scales)
            {
                g_GRColor.SetBytes(255, 240, 200, 230);
                g_GRTextFlags = 0x209 | 0x10000;
                g_GRItalic = scale > 1.0f ? 0.2f : 0.0f;
                GR_DrawTextLine(font, 20.25f, y, sample.c_str(), scale);
                y += scale * float(CFontList::Get(font)->GetLineHeight()) + 0.3f;
            }
        g_GRItalic = 0.0f;
        g_GRTextFlags = 9;
        glFinish();
        return ReadBack();
    };
    const TPicture cut = draw();
    g_GRWholeGlyphCells = true;
    const TPicture whole = draw();
    g_GRWholeGlyphCells = false;

    // Texture coordinates interpolated over a shorter quad round differently in the last bit,
    // which moves a linearly filtered pixel by a step or two; a lost row of ink moves it far.
    int most = 0;
    for (size_t i = 0; i < cut.rgb.size(); ++i)
        most = std::max(most, std::abs(int(cut.rgb[i]) - int(whole.rgb[i])));
    EXPECT_LE(most, 2);
    if (most > 0)
    {
        WritePng(cut, ::testing::TempDir() + "glyphs_cut.png");
        WritePng(whole, ::testing::TempDir() + "glyphs_whole.png");
    }

    // And the cut is real: a lower-case "a" of the large font leaves rows above and below.
    const CFont* pFont = CFontList::Get(F_22_Arial);
    ASSERT_FALSE(pFont->m_InkRows.empty());
    const size_t a = size_t(2 * ('a' - 32));
    EXPECT_GT(pFont->m_InkRows[a], 5);
    EXPECT_LT(pFont->m_InkRows[a + 1], pFont->m_CharHeight - 3);
    EXPECT_GT(pFont->m_InkRows[a + 1], pFont->m_InkRows[a]);
}

// A shadowed or outlined line drawn alike in a second frame comes from its picture, one pass
// over its words: the picture must be the one the glyphs and their copies blend onto the
// screen, at any place within a pixel, scaled or not, over a background of several colours.
TEST_F(FontDraw, LinesDrawnFromTheirPicturesLookAsDrawnFromTheGlyphs)
{
    const std::string sample = FontText("Throttle Q/A, gjpqy ÀÉ _|' 0123 °");
    const auto draw = [&] {
        ClearToBands();
        struct
        {
            int font;
            float scale;
            uint32_t flags;
            uint8_t alpha, shadowAlpha;
        } lines[] = {
            {F_44_ArialBold, 0.5f, 0x209, 255, 64},  {F_44_ArialBold, 0.37f, 0x209, 200, 51},
            {F_44_ArialBold, 0.75f, 0x219, 255, 64}, {F_12_Arial_W, 1.0f, 0x109, 255, 255},
            {F_08_PixelShadow_NP, 1.0f, 0x109, 255, 128}, {F_10_PixelBorder_NP, 1.0f, 0xf0009, 230, 255},
            {F_22_Arial, 1.3f, 0x1000409, 255, 160},
        };
        float y = 20.0f;
        int k = 0;
        for (const auto& line : lines)
            for (float x : {20.0f, 31.25f, 402.5f, 513.75f})
            {
                g_GRColor.SetBytes(uint8_t(255 - 40 * (k % 3)), 240, uint8_t(60 * (k % 4)), line.alpha);
                g_GRShadowColor.SetBytes(0, 0, 0, line.shadowAlpha);
                g_GRTextFlags = line.flags;
                GR_DrawTextLine(line.font, x, y + 0.5f * float(k % 2), sample.c_str(), line.scale);
                y += std::floor(line.scale * float(CFontList::Get(line.font)->GetLineHeight()) * 0.55f);
                ++k;
            }
        g_GRTextFlags = 9;
        glFinish();
        return ReadBack();
    };
    g_GRTextPictures = false;
    const TPicture glyphs = draw();
    g_GRTextPictures = true;
    draw();
    EXPECT_EQ(0, GR_CountTextPictures()) << "a line's first frame draws its glyphs";
    // A few pictures are made a frame. Nearest texels only at one texel a pixel on whole
    // pixels: F_12, F_08 and F_10 at x = 20 on the even rows.
    PLAT_WindowSwap();
    draw();
    EXPECT_GT(GR_CountTextPictures(), 0);
    PLAT_WindowSwap();
    const TPicture pictures = draw();
    EXPECT_EQ(3 * 4 + 3, GR_CountTextPictures());

    // Composed into a picture first, a pixel's colour is rounded to whole steps once more.
    const int most = MostApart(glyphs, pictures);
    EXPECT_LE(most, 2);
    if (most > 2)
    {
        WritePng(glyphs, ::testing::TempDir() + "lines_glyphs.png");
        WritePng(pictures, ::testing::TempDir() + "lines_pictures.png");
    }
}

// Lines share one texture for their pictures: while the board's lines change and the texture
// fills, grows and gives up the pictures no longer drawn, the lines drawn all along keep
// theirs intact; a line too wide for the shared texture gets a picture of its own. Whatever
// texture a picture lies in, the lines look as drawn from the glyphs.
TEST_F(FontDraw, LinesKeepTheirPicturesWhileOthersComeAndGo)
{
    std::string wide;
    while (wide.size() < 150)
        wide += "Throttle Q/A, elevator Up/Down, rudder Z/X; ";
    // The wide line starts far left of the window so that its picture is wider than any
    // shared texture.
    const auto drawWide = [&] {
        g_GRColor.SetBytes(255, 255, 255, 255);
        g_GRShadowColor.SetBytes(0, 0, 0, 128);
        g_GRTextFlags = 0x209;
        GR_DrawTextLine(F_22_Arial, -1400.0f, 700.0f, wide.c_str(), 1.3f);
    };
    const auto drawSteady = [&] {
        const char* const steady[] = {"Engine is stopped", "Start or arm 5, reset Space", "Pilot"};
        for (int i = 0; i < 3; ++i)
        {
            g_GRColor.SetBytes(uint8_t(255 - 60 * i), 200, uint8_t(80 * i), 255);
            g_GRShadowColor.SetBytes(0, 0, 0, uint8_t(100 + 60 * i));
            g_GRTextFlags = i == 2 ? 0xf0009 : 0x209;
            GR_DrawTextLine(F_44_ArialBold, 30.0f, 20.0f + 75.0f * float(i), steady[i], 0.7f + 0.1f * float(i));
        }
    };
    // Eight lines new every other frame, so that their pictures are made in the second frame
    // and left behind after it.
    const auto drawChanging = [&](int round) {
        for (int k = 0; k < 8; ++k)
        {
            char text[64];
            std::snprintf(text, sizeof text, "Round %d, message %d: %s", round, k, k % 2 ? "gjpqy" : "ABC");
            g_GRColor.SetBytes(90, 200, 255, 255);
            g_GRShadowColor.SetBytes(0, 0, 0, 160);
            g_GRTextFlags = 0x209;
            GR_DrawTextLine(F_22_Arial, 520.0f, 250.0f + 40.0f * float(k), text, 1.0f + 0.1f * float(k % 3));
        }
    };
    const auto frame = [&](int round, bool wideToo) {
        ClearToBands();
        if (wideToo)
            drawWide();
        drawSteady();
        drawChanging(round);
        g_GRTextFlags = 9;
        glFinish();
        return ReadBack();
    };

    // The wide line alone: its picture is made in the second frame and drawn in the third.
    g_GRTextPictures = false;
    ClearToBands();
    drawWide();
    const TPicture wideGlyphs = ReadBack();
    g_GRTextPictures = true;
    for (int i = 0; i < 3; ++i)
    {
        ClearToBands();
        drawWide();
        PLAT_WindowSwap();
    }
    ClearToBands();
    drawWide();
    glFinish();
    EXPECT_EQ(1, GR_CountTextPictures()) << "the wide line has its picture";
    EXPECT_LE(MostApart(wideGlyphs, ReadBack()), 2);

    // Rounds of changing lines, each drawn in two frames, fill the shared texture several times
    // over: its pictures are given up while the steady lines' stay.
    const int kRounds = 60;
    g_GRTextPictures = false;
    const TPicture glyphs = frame(kRounds - 1, true);
    g_GRTextPictures = true;
    for (int round = 0; round < kRounds; ++round)
        for (int twice = 0; twice < 2; ++twice)
        {
            frame(round, true);
            PLAT_WindowSwap();
        }
    // The last round's lines a third time, from their pictures, as all the others.
    const TPicture pictures = frame(kRounds - 1, true);
    EXPECT_GE(GR_CountTextPictures(), 1 + 3 + 8);
    const int most = MostApart(glyphs, pictures);
    EXPECT_LE(most, 2) << "a picture was overwritten or drawn from the wrong place";
    if (most > 2)
    {
        WritePng(glyphs, ::testing::TempDir() + "shared_glyphs.png");
        WritePng(pictures, ::testing::TempDir() + "shared_pictures.png");
    }
}
