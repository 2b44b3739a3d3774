// GR_Colors.cpp - the standard colour table, the colour ramp and the remapped hue; the HSL
// conversions live with the colour type in core.
#include "graphics/GR_Colors.h"

#include <cmath>

namespace
{
constexpr TColorRGBA8 C(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) { return TColorRGBA8{r, g, b, a}; }
constexpr TColorRGBA8 G(uint8_t v) { return C(v, v, v); }
constexpr TColorRGBA8 WA(uint8_t a) { return C(255, 255, 255, a); }
constexpr TColorRGBA8 BA(uint8_t a) { return C(0, 0, 0, a); }
}  // namespace

// Entries are matched to EStdColor by position alone. Leaving one out would still compile, but
// every later colour would move down a number and the last would become zero, a transparent black.
// A grey of p percent sits at 1 + p / 5, the white alpha at 22 + p / 5.
const TColorRGBA8 g_StdColors[COL_STD_COUNT] = {
    C(0, 0, 0),
    G(0), G(12), G(25), G(38), G(51), G(63), G(76), G(89), G(102), G(114), G(127), G(140), G(153), G(165), G(178), G(191), G(204), G(216), G(229), G(242), G(255),
    WA(0), WA(12), WA(25), WA(38), WA(51), WA(63), WA(76), WA(89), WA(102), WA(114), WA(127), WA(140), WA(153), WA(165), WA(178), WA(191), WA(204), WA(216), WA(229), WA(242), WA(255),
    C(255, 255, 255),
    C(255, 0, 0), C(255, 100, 100), C(100, 0, 0),
    C(0, 255, 0), C(100, 255, 100), C(0, 100, 0),
    C(0, 0, 255), C(150, 150, 255), C(0, 0, 100),
    C(0, 255, 255), C(100, 255, 255), C(0, 100, 100),
    C(255, 0, 255), C(255, 100, 255), C(100, 0, 100),
    C(255, 255, 0), C(255, 255, 100), C(100, 100, 0),
    C(255, 0, 127), C(255, 127, 0), C(127, 255, 0), C(0, 255, 127), C(0, 127, 255), C(127, 0, 255),
    C(255, 150, 150), C(255, 80, 80), C(100, 60, 60),
    C(255, 200, 120), C(255, 255, 100), C(200, 140, 50), C(0, 255, 100), C(170, 199, 170),
    C(204, 151, 151), C(0, 175, 240), C(255, 128, 50), C(115, 217, 255), C(128, 255, 255),
    C(0, 255, 200), C(255, 80, 120), C(200, 132, 200),
};

const TColorRGBA8 g_BlackAlpha[10] = {BA(25), BA(51), BA(76), BA(102), BA(127), BA(153), BA(178), BA(204), BA(229), BA(255)};
const TColorRGBA8 g_WhiteAlpha127 = WA(127);
// One step more opaque than g_BlackAlpha[4], whose alpha is 127.
const TColorRGBA8 g_BlackAlpha128 = BA(128);

// All zero, so fully transparent, until GR_BuildColorRamp has run.
TColorRGBA8 g_GRColorRamp[256];

void GR_BuildColorRamp()
{
    for (int i = 0; i < 256; i++)
    {
        TColorRGBA8& c = g_GRColorRamp[i];
        c.r = 255;
        c.a = 255;
        if (i < 128)
        {
            c.g = 255;
            c.b = (uint8_t)(255 - 2 * i);
        }
        else
        {
            // The mask wraps the negative value back by 256 or more: i = 128 gives -1, so 255, and
            // i = 200 gives -145, so 111. The last entry ends at 1, not 0.
            c.g = (uint8_t)((255 - 2 * i) & 0xFF);
            c.b = 0;
        }
    }
}

float GR_RemapHue(float hueDeg)
{
    // Knots must stay 30 degrees apart, because the segment is found by division. Multiples of 60
    // map to themselves; only the knots between them move.
    static const float kIn[13] = {0, 30, 60, 90, 120, 150, 180, 210, 240, 270, 300, 330, 360};
    static const float kOut[13] = {0, 35, 60, 75, 120, 165, 180, 205, 240, 275, 300, 325, 360};
    // Written as a negation so that NaN also returns 0 instead of reaching the index conversion.
    if (!(hueDeg > 0.0f))
        return kOut[0];
    if (hueDeg >= 360.0f)
        return kOut[12];
    int i = (int)(hueDeg / 30.0f);
    // Keeps kOut[i + 1] within the 13 entries.
    if (i > 11)
        i = 11;
    // For hue 45, i = 1 and t = 0.5, giving 35 + 0.5 * 25 = 47.5.
    const float t = (hueDeg - kIn[i]) / 30.0f;
    return kOut[i] + t * (kOut[i + 1] - kOut[i]);
}

// The products are computed as int, so they can't overflow. out may be a or b, since each channel
// is read before it is written.
void TColorRGBA8_Multiply(TColorRGBA8* out, const TColorRGBA8& a, const TColorRGBA8& b)
{
    out->r = (uint8_t)(a.r * b.r / 255);
    out->g = (uint8_t)(a.g * b.g / 255);
    out->b = (uint8_t)(a.b * b.b / 255);
    out->a = (uint8_t)(a.a * b.a / 255);
}

