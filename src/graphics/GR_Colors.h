// GR_Colors.h - the drawing layer's colours: the standard colour table used by number, the
// named translucent blacks and whites beside it, the colour ramp by magnitude, the remapped
// hue and colour multiplication (the HSL conversions are core's, beside the colour type).
//
// The table's layout is relied on by index arithmetic (the greys and the white alphas are
// consecutive runs of 21), so entries are never reordered.
#pragma once
#include "core/MathUtil.h"

enum EStdColor
{
    COL_BLACK = 0,
    // grey 0 %, 5 % ... 100 %: red = green = blue = trunc(255 p)
    COL_GREY_000 = 1,   // 0
    COL_GREY_005 = 2,   // 12
    COL_GREY_010 = 3,   // 25
    COL_GREY_015 = 4,   // 38
    COL_GREY_020 = 5,   // 51
    COL_GREY_025 = 6,   // 63
    COL_GREY_030 = 7,   // 76
    COL_GREY_035 = 8,   // 89
    COL_GREY_040 = 9,   // 102
    COL_GREY_045 = 10,   // 114
    COL_GREY_050 = 11,   // 127
    COL_GREY_055 = 12,   // 140
    COL_GREY_060 = 13,   // 153
    COL_GREY_065 = 14,   // 165
    COL_GREY_070 = 15,   // 178
    COL_GREY_075 = 16,   // 191
    COL_GREY_080 = 17,   // 204
    COL_GREY_085 = 18,   // 216
    COL_GREY_090 = 19,   // 229
    COL_GREY_095 = 20,   // 242
    COL_GREY_100 = 21,   // 255
    // white with alpha 0 %, 5 % ... 100 %
    COL_WHITE_A000 = 22,  // alpha 0
    COL_WHITE_A005 = 23,  // alpha 12
    COL_WHITE_A010 = 24,  // alpha 25
    COL_WHITE_A015 = 25,  // alpha 38
    COL_WHITE_A020 = 26,  // alpha 51
    COL_WHITE_A025 = 27,  // alpha 63
    COL_WHITE_A030 = 28,  // alpha 76
    COL_WHITE_A035 = 29,  // alpha 89
    COL_WHITE_A040 = 30,  // alpha 102
    COL_WHITE_A045 = 31,  // alpha 114
    COL_WHITE_A050 = 32,  // alpha 127
    COL_WHITE_A055 = 33,  // alpha 140
    COL_WHITE_A060 = 34,  // alpha 153
    COL_WHITE_A065 = 35,  // alpha 165
    COL_WHITE_A070 = 36,  // alpha 178
    COL_WHITE_A075 = 37,  // alpha 191
    COL_WHITE_A080 = 38,  // alpha 204
    COL_WHITE_A085 = 39,  // alpha 216
    COL_WHITE_A090 = 40,  // alpha 229
    COL_WHITE_A095 = 41,  // alpha 242
    COL_WHITE_A100 = 42,  // alpha 255
    COL_WHITE = 43,         // text of the user interface and skinned buttons
    COL_RED = 44,           // (255, 0, 0)
    COL_LIGHT_RED = 45,     // (255, 100, 100)
    COL_DARK_RED = 46,      // (100, 0, 0)
    COL_GREEN = 47,         // (0, 255, 0)
    COL_LIGHT_GREEN = 48,   // (100, 255, 100)
    COL_DARK_GREEN = 49,    // (0, 100, 0)
    COL_BLUE = 50,          // (0, 0, 255)
    COL_LIGHT_BLUE = 51,    // (150, 150, 255)
    COL_DARK_BLUE = 52,     // (0, 0, 100)
    COL_CYAN = 53,          // (0, 255, 255)
    COL_LIGHT_CYAN = 54,    // (100, 255, 255)
    COL_DARK_CYAN = 55,     // (0, 100, 100)
    COL_MAGENTA = 56,       // (255, 0, 255)
    COL_LIGHT_MAGENTA = 57, // (255, 100, 255)
    COL_DARK_MAGENTA = 58,  // (100, 0, 100)
    COL_YELLOW = 59,        // (255, 255, 0)
    COL_LIGHT_YELLOW = 60,  // (255, 255, 100)
    COL_DARK_YELLOW = 61,   // (100, 100, 0)
    COL_ROSE = 62,          // (255, 0, 127)
    COL_ORANGE = 63,        // (255, 127, 0)
    COL_CHARTREUSE = 64,    // (127, 255, 0)
    COL_SPRING_GREEN = 65,  // (0, 255, 127)
    COL_AZURE = 66,         // (0, 127, 255)
    COL_VIOLET = 67,        // (127, 0, 255)
    COL_PINK = 68,          // (255, 150, 150)
    COL_SALMON = 69,        // (255, 80, 80)
    COL_BROWN = 70,         // (100, 60, 60)
    COL_PEACH = 71,         // (255, 200, 120)
    COL_PALE_YELLOW = 72,   // (255, 255, 100)
    COL_OCHRE = 73,         // (200, 140, 50)
    COL_MINT = 74,          // (0, 255, 100)
    COL_SAGE = 75,          // (170, 199, 170)
    COL_DUSTY_ROSE = 76,    // (204, 151, 151)
    COL_SKY = 77,           // (0, 175, 240)
    COL_TANGERINE = 78,     // (255, 128, 50)
    COL_LIGHT_SKY = 79,     // (115, 217, 255)
    COL_PALE_CYAN = 80,     // (128, 255, 255)
    COL_AQUAMARINE = 81,    // (0, 255, 200)
    COL_RASPBERRY = 82,     // (255, 80, 120)
    COL_ORCHID = 83,        // (200, 132, 200)
    COL_STD_COUNT = 84
};

extern const TColorRGBA8 g_StdColors[COL_STD_COUNT];

// Black with alpha 10 %, 20 % ... 100 % (alpha 25, 51, ... 255): g_BlackAlpha[0] is 10 %.
extern const TColorRGBA8 g_BlackAlpha[10];
extern const TColorRGBA8 g_WhiteAlpha127;
extern const TColorRGBA8 g_BlackAlpha128;

// Colour by magnitude: white (0) through yellow (127, 128) to red (255). Built by GR_Init.
extern TColorRGBA8 g_GRColorRamp[256];
void GR_BuildColorRamp();

// Evens out the perceived spacing of hues (piecewise linear; clamped to 0..360).
float GR_RemapHue(float hueDeg);

// Each channel a * b / 255, truncated.
void TColorRGBA8_Multiply(TColorRGBA8* out, const TColorRGBA8& a, const TColorRGBA8& b);
