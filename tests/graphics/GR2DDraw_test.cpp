// The 2-D layer in a real window under Xvfb: the viewport flip and the 2-D projection, the
// viewport stack, screen clearing, exact pixel coverage of the basic primitives, and a fixed
// composition of rectangles, gradients, lines, circles, nine-slice panels and textured quads
// compared with a committed reference picture.
//
// To renew the reference after an intended change of the drawing, run this test with
// KORVANE_WRITE_REFERENCE=1 and look at tests/data/graphics/gr2d_composition.png.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "../common/Missing.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Draw3D.h"
#include "graphics/GR_Font.h"
#include "graphics/GR_Image.h"
#include "graphics/GR_Panel.h"
#include "graphics/GR_Sprite.h"
#include "graphics/GR_Texture.h"
#include "graphics/Win_Window.h"
#include "platform/Plat_Env.h"
#include "platform/Plat_Window.h"
#include "../common/TestWindow.h"

namespace
{
const int kW = 1024, kH = 768;

bool HaveDisplay()
{
    std::string d;
    return PLAT_GetEnv("DISPLAY", d) && !d.empty();
}

TColorRGBA8 Rgba(int r, int g, int b, int a = 255)
{
    TColorRGBA8 c;
    c.SetBytes((uint8_t)r, (uint8_t)g, (uint8_t)b, (uint8_t)a);
    return c;
}

class GR2DDraw : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (!HaveDisplay())
            return;
        s_ok = testsupport::OpenDrawingWindow(kW, kH, &s_cwd);
    }
    static void TearDownTestSuite()
    {
        if (!s_ok)
            return;
        testsupport::CloseDrawingWindow(s_cwd);
        s_ok = false;
    }
    void SetUp() override
    {
        if (!HaveDisplay())
            KORVANE_MISSING() << "needs an X display (run under xvfb-run)";
        ASSERT_TRUE(s_ok) << "no window";
        ASSERT_EQ(kW, WIN_GetClientWidth());
        ASSERT_EQ(kH, WIN_GetClientHeight());
    }
    // The whole window, top row first, RGB.
    static std::vector<uint8_t> ReadWindowTopDown() { return testsupport::ReadWindowTopDown(kW, kH); }
    static uint8_t Red(const std::vector<uint8_t>& px, int x, int y) { return px[((size_t)y * kW + x) * 3]; }
    friend std::vector<uint8_t> GR2DDrawPixels();

    static std::string s_cwd;
    static bool s_ok;
};
std::string GR2DDraw::s_cwd;
bool GR2DDraw::s_ok = false;

std::vector<uint8_t> GR2DDrawPixels()
{
    return GR2DDraw::ReadWindowTopDown();
}

TEST(GR2DRects, RectanglesOverlapWhereTheyShareAPixelNotWhereTheyOnlyTouch)
{
    const TGRRect a{10, 20, 30, 40};  // x 10..39, y 20..59
    struct
    {
        TGRRect b;
        bool overlap;
    } cases[] = {
        {{39, 59, 5, 5}, true},    // shares the last pixel at the bottom right
        {{40, 20, 5, 40}, false},  // touches the right edge
        {{10, 60, 30, 5}, false},  // touches the bottom edge
        {{0, 0, 10, 20}, false},   // touches the top left corner
        {{15, 25, 5, 5}, true},    // inside
        {{0, 0, 100, 100}, true},  // all around
        {{20, 30, 0, 0}, true},    // no size, its corner inside: callers skip it where they must
        {{-5, 30, 100, 2}, true},  // a band across
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.overlap, GR_RectsOverlap(a, c.b)) << c.b.x << "," << c.b.y << " " << c.b.w << "x" << c.b.h;
        EXPECT_EQ(c.overlap, GR_RectsOverlap(c.b, a)) << c.b.x << "," << c.b.y << " " << c.b.w << "x" << c.b.h;
    }
}

TEST_F(GR2DDraw, ViewportIsFlippedAgainstTheWindowAndTheOrthoSitsInTheModelView)
{
    TGRRect r;
    r.x = 0;
    r.y = 100;
    r.w = 300;
    r.h = 200;
    GR_SetViewport2D(r);
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    EXPECT_EQ(0, vp[0]);
    EXPECT_EQ(468, vp[1]);
    EXPECT_EQ(300, vp[2]);
    EXPECT_EQ(200, vp[3]);
    GLfloat proj[16], mv[16];
    glGetFloatv(GL_PROJECTION_MATRIX, proj);
    glGetFloatv(GL_MODELVIEW_MATRIX, mv);
    for (int i = 0; i < 16; i++)
        EXPECT_FLOAT_EQ(i % 5 == 0 ? 1.0f : 0.0f, proj[i]) << i;
    // ortho(0, 300, 0, 200, -1, 1), column-major.
    EXPECT_FLOAT_EQ(2.0f / 300.0f, mv[0]);
    EXPECT_FLOAT_EQ(2.0f / 200.0f, mv[5]);
    EXPECT_FLOAT_EQ(-1.0f, mv[10]);
    EXPECT_FLOAT_EQ(-1.0f, mv[12]);
    EXPECT_FLOAT_EQ(-1.0f, mv[13]);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(GL_MODELVIEW, mode);

    TGRRect area;
    area.w = kW;
    area.h = kH;
    const TGRRect c = GR_CenteredRect(area, 800, 600);
    EXPECT_EQ(112, c.x);
    EXPECT_EQ(84, c.y);
}

TEST_F(GR2DDraw, ViewportStackRestoresAndRefusesToOverflow)
{
    TGRRect a;
    a.x = 10;
    a.y = 20;
    a.w = 300;
    a.h = 200;
    GR_SetViewport2D(a);
    GR_PushViewport();
    GR_SetViewport2DCentered(0, 100, 100);
    EXPECT_EQ(462, GR_GetViewport()->x);
    GR_PopViewport();
    EXPECT_EQ(-1, GR_GetViewportStackIndex());
    EXPECT_EQ(10, GR_GetViewport()->x);
    EXPECT_EQ(200, GR_GetViewport()->h);

    // Eleven pushes: the last one is dropped, nothing is written past the stack.
    for (int i = 0; i < GR_VIEWPORT_STACK_SIZE + 1; i++)
    {
        TGRRect r;
        r.w = 10 + i;
        r.h = 10;
        GR_SetViewport2D(r);
        GR_PushViewport();
    }
    EXPECT_EQ(GR_VIEWPORT_STACK_SIZE - 1, GR_GetViewportStackIndex());
    for (int i = GR_VIEWPORT_STACK_SIZE - 1; i >= 0; i--)
    {
        GR_PopViewport();
        EXPECT_EQ(10 + i, GR_GetViewport()->w);
    }
    GR_PopViewport();   // one pop too many changes nothing
    EXPECT_EQ(-1, GR_GetViewportStackIndex());
    EXPECT_EQ(10, GR_GetViewport()->w);
}

int s_swaps = 0;
void CountSwap()
{
    s_swaps++;
}

TEST_F(GR2DDraw, ClearScreenClearsModePlusOneTimesWithSwapsBetween)
{
    GR_SetViewport2DDisplay(0);
    GR_SetSwapBuffersFunction(CountSwap);
    const struct
    {
        int mode, swaps;
        bool cleared;
    } cases[] = {{0, 0, true}, {1, 1, true}, {3, 3, true}, {4, 0, false}, {-1, 0, false}};
    for (const auto& c : cases)
    {
        GR_ClearScreen(Rgba(0, 0, 0), 0);
        s_swaps = 0;
        GR_ClearScreen(Rgba(200, 10, 10), c.mode);
        EXPECT_EQ(c.swaps, s_swaps) << c.mode;
        EXPECT_EQ(c.cleared ? 200 : 0, Red(ReadWindowTopDown(), 500, 400)) << c.mode;
    }
    GR_SetSwapBuffersFunction(nullptr);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

TEST_F(GR2DDraw, BasicPrimitivesCoverExactlyTheirPixels)
{
    GR_SetViewport2DDisplay(0);
    GR_ClearScreen(Rgba(0, 0, 0), 0);
    g_GRColor = Rgba(255, 255, 255);
    GR_FillRect(10, 20, 30, 40);
    GR_DrawPoint(0, 0);          // lands on the top row
    GR_DrawRect(100, 100, 5, 1); // h = 1: one row
    GR_DrawPlus(200, 200, 1);    // half length 1: one pixel
    GR_DrawFrame(300, 300, 10, 8, 2);
    const std::vector<uint8_t> px = ReadWindowTopDown();
    auto lit = [&](int x0, int y0, int x1, int y1) {   // count of lit pixels in [x0, x1) x [y0, y1)
        int n = 0;
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++)
                n += Red(px, x, y) > 128;
        return n;
    };
    EXPECT_EQ(30 * 40, lit(0, 0, 60, 80) - lit(0, 0, 1, 1));
    EXPECT_EQ(30 * 40, lit(10, 20, 40, 60));
    EXPECT_EQ(255, Red(px, 0, 0));
    EXPECT_EQ(5, lit(90, 90, 120, 110));
    EXPECT_EQ(5, lit(100, 100, 105, 101));
    EXPECT_EQ(1, lit(190, 190, 210, 210));
    EXPECT_EQ(255, Red(px, 200, 200));
    EXPECT_EQ(10 * 8 - 6 * 4, lit(290, 290, 320, 320));
    EXPECT_EQ(0, lit(302, 302, 308, 306));
}

// The window's pixels after clearing to black and drawing.
template <class F>
std::vector<uint8_t> Render(F draw)
{
    GR_SetViewport2DDisplay(0);
    GR_ClearScreen(Rgba(0, 0, 0), 0);
    g_GRColor = Rgba(255, 255, 255);
    draw();
    return GR2DDrawPixels();
}

TEST_F(GR2DDraw, SpriteVariantsPlaceTheSameQuad)
{
    // A 32 x 16 sprite of the dummy texture with its centre at (16, 8).
    CSprite* spr = new CSprite;
    TGRRect rect;
    rect.x = 8;
    rect.y = 8;
    rect.w = 32;
    rect.h = 16;
    spr->SetFromFile(rect, "DummyTexture.tga", "TestSprite32x16");
    spr->m_CenterX = 16;
    spr->m_CenterY = 8;
    const int id = GR_AddSprite(spr);
    ASSERT_GE(id, 0);

    const auto plain = Render([&] { GR_DrawSprite(id, 84, 92); });
    EXPECT_EQ(plain, Render([&] { GR_DrawSpriteRotated(id, 100, 100, 0.0f, 16, 8); }));
    EXPECT_EQ(plain, Render([&] { GR_DrawSpriteEx(id, 84, 92, 32, 16); }));
    // Scale 2 about the centre covers (84, 92)-(148, 124).
    EXPECT_EQ(Render([&] { GR_DrawSpriteEx(id, 84, 92, 64, 32); }),
              Render([&] { GR_DrawSpriteScaled(id, 100, 100, 2.0f); }));
    // A half turn about the centre covers the same pixels.
    const auto turned = Render([&] { GR_DrawSpriteRotated(id, 100, 100, PI_F, 16, 8); });
    int lit = 0, litTurned = 0;
    for (size_t i = 0; i < plain.size(); i += 3)
    {
        lit += plain[i] + plain[i + 1] + plain[i + 2] > 0;
        litTurned += turned[i] + turned[i + 1] + turned[i + 2] > 0;
    }
    EXPECT_EQ(32 * 16, lit);
    EXPECT_NEAR(lit, litTurned, 40);
}

// Textured 2-D draws leave texturing on for the next one; whatever untextured drawing follows
// them must still come out in its plain colour.
TEST_F(GR2DDraw, UntexturedDrawsAfterTexturedOnesKeepTheirPlainColour)
{
    CSprite* spr = new CSprite;
    spr->SetFromFile(TGRRect{0, 0, 64, 64}, "DummyTexture.tga", "TestSpriteWhole");
    const int id = GR_AddSprite(spr);
    ASSERT_GE(id, 0);
    const int texture = spr->m_Texture;

    struct TCase
    {
        const char* name;
        void (*draw)(int id, int texture);
    };
    const TCase textured[] = {
        {"sprite", [](int id, int) { GR_DrawSprite(id, 500, 500); }},
        {"nearest sprite", [](int id, int) { GR_DrawSpriteNearest(id, 500, 500, 64, 64); }},
        {"whole texture", [](int, int texture) { GR_DrawTexture(texture, 500, 500, 64, 64); }},
        {"text", [](int, int) { GR_DrawText(F_12_Arial_W, 500, 500, "Wq", 1.0f); }},
    };
    const TCase untextured[] = {
        {"fill", [](int, int) { GR_FillRect(100, 100, 40, 40); }},
        {"3-D quad", [](int, int) {
             GR_FillQuad3D(TVec3{100, 668, 0}, TVec3{140, 668, 0}, TVec3{140, 628, 0}, TVec3{100, 628, 0});
         }},
        {"own GL after a viewport", [](int, int) {
             GR_SetViewport2DDisplay(0);
             glColor4ub(255, 255, 255, 255);
             glBegin(GL_QUADS);
             glVertex2i(100, 668);
             glVertex2i(140, 668);
             glVertex2i(140, 628);
             glVertex2i(100, 628);
             glEnd();
         }},
    };
    for (const TCase& first : textured)
        for (const TCase& then : untextured)
        {
            const auto px = Render([&] {
                first.draw(id, texture);
                // An inner texel of the dummy texture (grey or magenta), as a textured draw may
                // leave the current coordinate: a fill still textured comes out darker.
                glTexCoord2f(0.5f, 0.5f);
                g_GRColor = Rgba(255, 255, 255);
                then.draw(id, texture);
            });
            int plain = 0;
            for (int y = 100; y < 140; y++)
                for (int x = 100; x < 140; x++)
                {
                    const uint8_t* p = &px[((size_t)y * kW + x) * 3];
                    plain += p[0] == 255 && p[1] == 255 && p[2] == 255;
                }
            EXPECT_EQ(40 * 40, plain) << then.name << " after " << first.name;
        }
}

TEST_F(GR2DDraw, SkinsPickTheirPiecesBySize)
{
    // A panel without borders is only the centre piece over the rectangle.
    EXPECT_EQ(Render([] { GR_DrawSpriteEx(g_SpriteIds[SPR_RECT_CENTER], 100, 100, 50, 50); }),
              Render([] { GR_DrawRectPanel(100, 100, 50, 50, 0); }));
    // A box under 11 pixels is only its drop shadow.
    EXPECT_EQ(Render([] { GR_DrawDropShadow(100, 100, 10, 50, false); }),
              Render([] { GR_DrawBlackBox(100, 100, 10, 50); }));
    // 32 x 32 is the single button sprite; one pixel wider is the nine-slice.
    const auto b32 = Render([] { GR_DrawButton(100, 100, 32, 32, true); });
    EXPECT_EQ(Render([] { GR_DrawSprite(g_SpriteIds[SPR_BT32x32_ON], 100, 100); }), b32);
    EXPECT_NE(b32, Render([] { GR_DrawButton(100, 100, 33, 32, true); }));
}

TEST_F(GR2DDraw, TranslucentLinesBlendAndOpaqueOnesDoNot)
{
    // The 2-D projection with z = 0 puts 3-D points on window pixels.
    const auto px = Render([] {
        g_GRColor = Rgba(0, 0, 255);
        GR_FillRect(0, 0, 200, 40);
        g_GRColor = Rgba(255, 0, 0, 200);
        GR_DrawLine3D(TVec3{10.0f, 757.5f, 0.0f}, TVec3{190.0f, 757.5f, 0.0f});   // row 10
        g_GRColor = Rgba(255, 0, 0, 255);
        GR_DrawLine3D(TVec3{10.0f, 737.5f, 0.0f}, TVec3{190.0f, 737.5f, 0.0f});   // row 30
        GR_DrawMarker3D(TVec3{100.0f, 700.0f, 0.0f}, 20.0f, 3);                   // draws nothing
    });
    auto at = [&](int x, int y, int k) { return (int)px[((size_t)y * kW + x) * 3 + k]; };
    EXPECT_NEAR(200, at(100, 10, 0), 2);   // 255 * 200 / 255 over blue
    EXPECT_NEAR(55, at(100, 10, 2), 2);
    EXPECT_EQ(255, at(100, 30, 0));
    EXPECT_EQ(0, at(100, 30, 2));
    for (int y = 50; y < 90; y++)
        EXPECT_EQ(0, at(100, y, 0));
}

// The fixed composition of the reference picture.
void DrawComposition()
{
    GR_SetViewport2DDisplay(0);
    GR_ClearScreen(Rgba(40, 44, 52), 0);

    // Gradients: a sky band and a horizontal ramp, and the colour ramp as bars.
    GR_FillRectGradientV(0, 0, kW, 110, Rgba(30, 80, 170), Rgba(170, 210, 250));
    GR_FillRectGradientH(20, 120, 480, 40, Rgba(255, 0, 0), Rgba(0, 0, 255, 128));
    GR_BuildColorRamp();
    for (int i = 0; i < 256; i += 4)
    {
        g_GRColor = g_GRColorRamp[i];
        GR_FillRect(520 + i * 2, 120, 8, 40);
    }

    // Rectangles in standard colours, frames, outlines, a translucent overlap.
    for (int i = 0; i < 12; i++)
    {
        g_GRColor = g_StdColors[COL_RED + i * 3];
        GR_FillRect(20 + i * 40, 180, 32, 32);
    }
    g_GRColor = g_StdColors[COL_YELLOW];
    GR_DrawFrame(20, 230, 120, 80, 4);
    g_GRColor = g_StdColors[COL_CYAN];
    GR_DrawRect(160, 230, 120, 80);
    g_GRColor = Rgba(255, 255, 255, 128);
    GR_FillRect(200, 260, 120, 80);
    g_GRColor = g_StdColors[COL_ORANGE];
    GR_FillTrapezoid(400, 230, 40, 120, 70);
    g_GRColor = g_StdColors[COL_MINT];
    GR_FillSlantLeft(560, 230, 60, 20, 70);
    const float qx[4] = {600, 680, 700, 590}, qy[4] = {230, 240, 310, 300};
    g_GRColor = g_StdColors[COL_VIOLET];
    GR_FillQuad2D(qx, qy);

    // Lines: a fan, pixels, pluses.
    g_GRColor = g_StdColors[COL_LIGHT_GREEN];
    for (int i = 0; i <= 12; i++)
        GR_DrawLine(760, 320, 760 + (int)(240 * std::cos(i * 0.1309f)), 320 - (int)(140 * std::sin(i * 0.1309f)));
    g_GRColor = g_StdColors[COL_WHITE];
    for (int i = 0; i < 20; i++)
        GR_DrawPixel(20 + i * 6, 330);
    for (int i = 0; i < 5; i++)
        GR_DrawPlus(180 + i * 30, 332, 2 + i);

    // Circles and gradient discs.
    g_GRColor = g_StdColors[COL_SKY];
    for (int r = 10; r <= 50; r += 10)
        GR_DrawCircle(80, 420, r);
    GR_Begin2DUntextured();
    g_GRColor = Rgba(255, 255, 255);
    g_GRShadowColor = Rgba(255, 0, 0, 0);
    GR_FillCircleGradient(200, 420, 50);
    g_GRColor = Rgba(255, 255, 0);
    g_GRShadowColor = Rgba(0, 128, 0);
    GR_FillCircleGradient(320, 420, 40);
    g_GRShadowColor = Rgba(255, 255, 255);

    // Nine-slice skins.
    g_GRColor = Rgba(255, 255, 255);
    GR_DrawRectPanel(400, 370, 200, 120, GR_PANEL_ALL);
    GR_DrawRectPanel(620, 386, 120, 88, GR_PANEL_TOP | GR_PANEL_LEFT);
    GR_DrawButton(760, 370, 120, 40, true);
    GR_DrawButton(760, 420, 120, 40, false);
    GR_DrawButton(900, 370, 32, 32, true);
    GR_DrawButton(900, 420, 32, 32, false);
    g_GRColor = Rgba(120, 200, 255);
    GR_DrawButtonLit(760, 470, 170, 30);
    g_GRColor = Rgba(255, 255, 255);
    GR_DrawBlackBox(20, 520, 220, 100);
    g_GRColor = Rgba(255, 255, 255, 200);
    GR_DrawDropShadow(280, 520, 120, 80, true);
    g_GRColor = g_StdColors[COL_DARK_CYAN];
    GR_FillRect(280, 520, 120, 80);

    // Textured quads: the dummy texture at its own size and stretched, sprites turned,
    // scaled, nearest and additive.
    g_GRColor = Rgba(255, 255, 255);
    GR_DrawTexture(1, 440, 520, -1, -1);
    GR_DrawTexture(1, 520, 520, 160, 80);
    g_GRColor = Rgba(255, 200, 150);
    GR_DrawTexture(1, 700, 520, 64, 64);
    const int arrow = g_SpriteIds[SPR_ARROW_UP];
    g_GRColor = Rgba(255, 255, 255);
    for (int i = 0; i < 6; i++)
        GR_DrawSpriteRotated(arrow, 60.0f + i * 50.0f, 700.0f, i * 0.5236f, 8.0f, 8.0f);
    GR_DrawSpriteScaled(g_SpriteIds[SPR_CHECKBOX_ON], 380, 660, 3.0f);
    GR_DrawSpriteNearest(g_SpriteIds[SPR_RADIO_ON], 500, 650, 64, 64);
    g_GRColor = Rgba(80, 80, 200);
    GR_DrawSpriteAdditive(g_SpriteIds[SPR_BT32x32_ON], 600, 660);
    g_GRColor = Rgba(255, 255, 255);
}

TEST_F(GR2DDraw, CompositionMatchesTheReferencePicture)
{
    DrawComposition();
    CImage shot;
    ASSERT_TRUE(shot.Create(kW, kH, 3));
    shot.ReadScreen(0, 0);
    WIN_SwapBuffers();

    const std::string ref = std::string(KORVANE_TEST_DATA) + "graphics/gr2d_composition.png";
    std::string write;
    if (PLAT_GetEnv("KORVANE_WRITE_REFERENCE", write) && write == "1")
    {
        ASSERT_TRUE(shot.Save(ref.c_str()));
        shot.Free();
        GTEST_SKIP() << "reference written to " << ref;
    }
    CImage want;
    ASSERT_TRUE(want.Load(ref.c_str(), false)) << ref;
    ASSERT_EQ(kW, want.GetWidth());
    ASSERT_EQ(kH, want.GetHeight());
    ASSERT_EQ(3, want.GetComponents());

    // Rasterisers may differ in a pixel here and there along edges; a broken primitive
    // changes whole areas.
    const uint8_t* a = shot.GetData();
    const uint8_t* b = want.GetData();
    long long sum = 0;
    int bad = 0;
    for (int i = 0; i < kW * kH; i++)
    {
        int worst = 0;
        for (int k = 0; k < 3; k++)
        {
            const int d = std::abs(a[i * 3 + k] - b[i * 3 + k]);
            sum += d;
            worst = std::max(worst, d);
        }
        bad += worst > 24;
    }
    const double mean = (double)sum / (kW * kH * 3);
    if (bad > kW * kH / 500 || mean > 1.0)
    {
        const std::string got = std::string(::testing::TempDir()) + "gr2d_composition_actual.png";
        shot.Save(got.c_str());
        ADD_FAILURE() << bad << " pixels differ, mean difference " << mean << "; this run's picture: " << got;
    }
    shot.Free();
    want.Free();
}
}  // namespace
