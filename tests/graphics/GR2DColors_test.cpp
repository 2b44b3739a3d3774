// Colour operations of the drawing layer: hex texts, scaling, HSL both ways, hue rotation,
// the colour ramp, the standard table's layout and colour multiplication.
#include <gtest/gtest.h>

#include "graphics/GR_Colors.h"

namespace
{
// Takes ints so that the cases can write plain numbers, and narrows each to a byte, so arguments
// must lie in 0..255. Alpha defaults to opaque.
TColorRGBA8 Rgba(int r, int g, int b, int a = 255)
{
    TColorRGBA8 c;
    c.SetBytes((uint8_t)r, (uint8_t)g, (uint8_t)b, (uint8_t)a);
    return c;
}

::testing::AssertionResult Same(const TColorRGBA8& want, const TColorRGBA8& got)
{
    // Equality covers alpha too, so a case that leaves alpha out expects exactly 255.
    if (want == got)
        return ::testing::AssertionSuccess();
    // The unary plus promotes each byte to int; without it the stream would print the channels as
    // characters.
    return ::testing::AssertionFailure() << "want (" << +want.r << "," << +want.g << "," << +want.b << ","
                                         << +want.a << ") got (" << +got.r << "," << +got.g << "," << +got.b
                                         << "," << +got.a << ")";
}

TEST(GR2DColors, SetFromHexReadsSixOrEightDigitsAndIgnoresShortTexts)
{
    const struct
    {
        const char* text;
        TColorRGBA8 want;
    } cases[] = {
        {"FF8000", Rgba(255, 128, 0, 255)},
        {"FF800080", Rgba(255, 128, 0, 128)},
        {"ff8000", Rgba(255, 128, 0, 255)},
        {"FF80", Rgba(1, 2, 3, 4)},        // unchanged
        {"", Rgba(1, 2, 3, 4)},            // unchanged
        {"0A0B0C7", Rgba(10, 11, 12, 255)},  // seven characters: alpha only from exactly eight
    };
    for (const auto& c : cases)
    {
        // A fresh, distinctive start colour for each case makes an ignored text visible as 1, 2,
        // 3, 4, and shows that a six-digit text replaces the old alpha 4 with 255.
        TColorRGBA8 col = Rgba(1, 2, 3, 4);
        col.SetFromHex(c.text);
        EXPECT_TRUE(Same(c.want, col)) << c.text;
    }
    // A null text is accepted and leaves the colour alone, like a text that is too short.
    TColorRGBA8 col = Rgba(1, 2, 3, 4);
    col.SetFromHex(nullptr);
    EXPECT_TRUE(Same(Rgba(1, 2, 3, 4), col));
}

TEST(GR2DColors, ToHexFormatsRedGreenBlue)
{
    // Alpha 7 leaves no trace in the text, which always has the six colour digits here.
    EXPECT_STREQ("FF8000", Rgba(255, 128, 0, 7).ToHex());
    TColorRGBA8 back;
    // The text is "123456"; reading it back gives alpha 255, so the round trip is exact only for
    // opaque colours.
    back.SetFromHex(Rgba(18, 52, 86).ToHex());
    EXPECT_TRUE(Same(Rgba(18, 52, 86), back));
}

TEST(GR2DColors, ScaleDarkensBelowOneAndLightensAboveKeepingAlpha)
{
    TColorRGBA8 c = Rgba(100, 100, 100, 77);
    c.Scale(0.5f);
    EXPECT_TRUE(Same(Rgba(50, 50, 50, 77), c));
    c = Rgba(100, 100, 100, 77);
    // Above one, each channel moves towards 255 by the excess over one: 100 + 155 * 0.5 = 177.5,
    // cut to 177.
    c.Scale(1.5f);
    EXPECT_TRUE(Same(Rgba(177, 177, 177, 77), c));
    c = Rgba(0, 128, 255);
    // At 2.0 the whole distance to 255 is covered, so even the zero channel ends at 255.
    c.Scale(2.0f);
    EXPECT_TRUE(Same(Rgba(255, 255, 255), c));
}

TEST(GR2DColors, HslToRgbaCoversTheSextantsAndDoesNotWrapTheHue)
{
    // Fractions are cut, not rounded: 0.5 * 255 = 127.5 gives 127, both for the half alpha and for
    // the mid grey. A wrapped hue of 420 would equal 60 and give yellow instead of magenta.
    const struct
    {
        float h, s, l, a;
        TColorRGBA8 want;
    } cases[] = {
        {0, 1, 0.5f, 1, Rgba(255, 0, 0)},
        {120, 1, 0.5f, 1, Rgba(0, 255, 0)},
        {240, 1, 0.5f, 1, Rgba(0, 0, 255)},
        {60, 1, 0.5f, 1, Rgba(255, 255, 0)},
        {300, 1, 0.5f, 0.5f, Rgba(255, 0, 255, 127)},
        {0, 0, 0.5f, 1, Rgba(127, 127, 127)},
        {0, 1, 1.0f, 1, Rgba(255, 255, 255)},
        {420, 1, 0.5f, 1, Rgba(255, 0, 255)},   // 420 stays in the last sextant: (C, 0, X), X = C
    };
    for (const auto& c : cases)
        EXPECT_TRUE(Same(c.want, ColorHSLToRGBA(c.h, c.s, c.l, c.a))) << c.h;
}

TEST(GR2DColors, RgbToHslRoundTripsThroughHslToRgba)
{
    const TColorRGBA8 colors[] = {Rgba(255, 0, 0), Rgba(10, 200, 30), Rgba(30, 60, 250),
                                  Rgba(200, 132, 200), Rgba(90, 90, 90), Rgba(255, 128, 50)};
    for (const auto& c : colors)
    {
        float h, s, l;
        ColorRGBToHSL(c, &h, &s, &l);
        EXPECT_GE(h, 0.0f);
        EXPECT_LT(h, 360.0f);
        const TColorRGBA8 back = ColorHSLToRGBA(h, s, l, 1.0f);
        // Truncation on the way back can lose one step per channel, hence the tolerance of 1.
        EXPECT_NEAR(c.r, back.r, 1);
        EXPECT_NEAR(c.g, back.g, 1);
        EXPECT_NEAR(c.b, back.b, 1);
    }
    // A grey has no defined hue, so the conversion must settle on 0 for both hue and saturation
    // rather than divide by a zero channel spread.
    float h, s, l;
    ColorRGBToHSL(Rgba(90, 90, 90), &h, &s, &l);
    EXPECT_EQ(0.0f, h);
    EXPECT_EQ(0.0f, s);
}

TEST(GR2DColors, RotateHueTurnsAndWrapsAndMakesOpaque)
{
    TColorRGBA8 c = Rgba(255, 0, 0, 40);
    // The start alpha of 40 is there to show that rotating sets alpha to 255 instead of keeping
    // it.
    c.RotateHue(120.0f);
    EXPECT_TRUE(Same(Rgba(0, 255, 0, 255), c));
    c = Rgba(255, 0, 0);
    c.RotateHue(-120.0f);   // wraps to 240
    EXPECT_TRUE(Same(Rgba(0, 0, 255), c));
    c = Rgba(0, 0, 255);
    c.RotateHue(480.0f);    // 240 + 480 = 720 -> 0
    EXPECT_TRUE(Same(Rgba(255, 0, 0), c));
    c = Rgba(100, 100, 100, 10);
    c.RotateHue(90.0f);     // a grey has no hue to turn
    EXPECT_NEAR(100, c.r, 1);
    EXPECT_EQ(c.r, c.g);
    EXPECT_EQ(c.g, c.b);
    EXPECT_EQ(255, c.a);
}

TEST(GR2DColors, SaturationAndLightnessAreClamped)
{
    TColorRGBA8 c = Rgba(255, 0, 0);
    // Red has saturation 1 and lightness 0.5; saturation stops at 0, which leaves the mid grey
    // 127.
    c.AddSaturation(-5.0f);
    EXPECT_TRUE(Same(Rgba(127, 127, 127), c));
    c = Rgba(255, 0, 0);
    c.AddLightness(2.0f);
    EXPECT_TRUE(Same(Rgba(255, 255, 255), c));
    c = Rgba(255, 0, 0);
    // Lightness 0.5 - 0.25 = 0.25 at full saturation halves the red: 127.5, cut to 127.
    c.AddLightness(-0.25f);
    EXPECT_TRUE(Same(Rgba(127, 0, 0), c));
}

TEST(GR2DColors, ColourRampRunsWhiteThroughYellowToRed)
{
    // Fills the global table read below, so the test does not depend on the drawing layer having
    // been started.
    GR_BuildColorRamp();
    EXPECT_TRUE(Same(Rgba(255, 255, 255), g_GRColorRamp[0]));
    // Blue falls by 2 per entry in the first half: 255 - 2 * 127 = 1. Green does the same from
    // entry 128, so the last entry still has green 255 - 2 * 127 = 1 and is not pure red.
    EXPECT_TRUE(Same(Rgba(255, 255, 1), g_GRColorRamp[127]));
    EXPECT_TRUE(Same(Rgba(255, 255, 0), g_GRColorRamp[128]));
    EXPECT_TRUE(Same(Rgba(255, 1, 0), g_GRColorRamp[255]));
}

TEST(GR2DColors, RemapHueIsPiecewiseLinearAndClamped)
{
    // Hues outside 0..360 stick to the nearer end and do not wrap: 400 gives 360, not 40.
    EXPECT_FLOAT_EQ(0.0f, GR_RemapHue(-10.0f));
    EXPECT_FLOAT_EQ(35.0f, GR_RemapHue(30.0f));
    EXPECT_FLOAT_EQ(67.5f, GR_RemapHue(75.0f));
    EXPECT_FLOAT_EQ(325.0f, GR_RemapHue(330.0f));
    EXPECT_FLOAT_EQ(360.0f, GR_RemapHue(400.0f));
}

TEST(GR2DColors, StandardTableLayoutHoldsForIndexArithmetic)
{
    // The greys and white alphas are consecutive runs callers step through by index.
    const uint8_t levels[21] = {0, 12, 25, 38, 51, 63, 76, 89, 102, 114, 127,
                                140, 153, 165, 178, 191, 204, 216, 229, 242, 255};
    for (int i = 0; i < 21; i++)
    {
        EXPECT_TRUE(Same(Rgba(levels[i], levels[i], levels[i]), g_StdColors[COL_GREY_000 + i])) << i;
        EXPECT_TRUE(Same(Rgba(255, 255, 255, levels[i]), g_StdColors[COL_WHITE_A000 + i])) << i;
    }
    // Entries the core code uses by number.
    const struct
    {
        // Plain numbers on purpose: inserting or moving a table entry would shift these even if
        // the named constants followed along.
        int index;
        TColorRGBA8 want;
    } used[] = {{0, Rgba(0, 0, 0)},           {9, Rgba(102, 102, 102)},    {13, Rgba(153, 153, 153)},
                {36, Rgba(255, 255, 255, 178)}, {37, Rgba(255, 255, 255, 191)}, {40, Rgba(255, 255, 255, 229)},
                {43, Rgba(255, 255, 255)},    {46, Rgba(100, 0, 0)},       {51, Rgba(150, 150, 255)},
                {55, Rgba(0, 100, 100)},      {60, Rgba(255, 255, 100)},   {63, Rgba(255, 127, 0)},
                {69, Rgba(255, 80, 80)},      {73, Rgba(200, 140, 50)},    {77, Rgba(0, 175, 240)},
                {82, Rgba(255, 80, 120)},     {83, Rgba(200, 132, 200)}};
    for (const auto& u : used)
        EXPECT_TRUE(Same(u.want, g_StdColors[u.index])) << u.index;
    EXPECT_TRUE(Same(Rgba(0, 0, 0, 25), g_BlackAlpha[0]));
    EXPECT_TRUE(Same(Rgba(0, 0, 0, 255), g_BlackAlpha[9]));
}

TEST(GR2DColors, MultiplyIsExactIntegerDivisionPerChannel)
{
    TColorRGBA8 out;
    // Each channel is a * b / 255, cut: 10 * 100 / 255 = 3.9 gives 3 and alpha 200 * 128 / 255 =
    // 100.4 gives 100. Dividing by 256 instead would turn 255 * 255 into 254.
    TColorRGBA8_Multiply(&out, Rgba(255, 128, 10, 200), Rgba(255, 255, 100, 128));
    EXPECT_TRUE(Same(Rgba(255, 128, 3, 100), out));
}
}  // namespace
