// GR_Colors.cpp - the standard colour table, the colour ramp and the HSL conversions (also
// behind TColorRGBA8's hue, saturation and lightness operations).
#include "graphics/GR_Colors.h"

#include <cmath>

namespace
{
constexpr TColorRGBA8 C(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) { return TColorRGBA8{r, g, b, a}; }
constexpr TColorRGBA8 G(uint8_t v) { return C(v, v, v); }
constexpr TColorRGBA8 WA(uint8_t a) { return C(255, 255, 255, a); }
constexpr TColorRGBA8 BA(uint8_t a) { return C(0, 0, 0, a); }
}  // namespace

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
const TColorRGBA8 g_BlackAlpha128 = BA(128);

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
            c.g = (uint8_t)((255 - 2 * i) & 0xFF);
            c.b = 0;
        }
    }
}

// Channels computed in float and truncated; out-of-range results keep their low byte as
// the byte conversion of the colour type does.
static uint8_t ToByte(float v)
{
    if (!(v > -2.0e9f && v < 2.0e9f))
        return 0;
    return (uint8_t)((int)v & 0xFF);
}

TColorRGBA8 GR_HSLToRGBA(float hueDeg, float saturation, float lightness, float alpha)
{
    const float c = (1.0f - std::fabs(2.0f * lightness - 1.0f)) * saturation;
    const float x = c * (1.0f - std::fabs(std::fmod(hueDeg / 60.0f, 2.0f) - 1.0f));
    const float m = lightness - c / 2.0f;
    float r, g, b;
    if (hueDeg < 60.0f) { r = c; g = x; b = 0; }
    else if (hueDeg < 120.0f) { r = x; g = c; b = 0; }
    else if (hueDeg < 180.0f) { r = 0; g = c; b = x; }
    else if (hueDeg < 240.0f) { r = 0; g = x; b = c; }
    else if (hueDeg < 300.0f) { r = x; g = 0; b = c; }
    else { r = c; g = 0; b = x; }
    TColorRGBA8 out;
    out.r = ToByte((m + r) * 255.0f);
    out.g = ToByte((m + g) * 255.0f);
    out.b = ToByte((m + b) * 255.0f);
    out.a = ToByte(alpha * 255.0f);
    return out;
}

void GR_RGBToHSL(const TColorRGBA8& color, float* pHueDeg, float* pSaturation, float* pLightness)
{
    const float r = color.r / 255.0f, g = color.g / 255.0f, b = color.b / 255.0f;
    const float mx = std::fmax(r, std::fmax(g, b));
    const float mn = std::fmin(r, std::fmin(g, b));
    const float l = (mx + mn) / 2.0f;
    const float delta = mx - mn;
    float h = 0.0f, s = 0.0f;
    if (delta != 0.0f)
    {
        s = delta / (1.0f - std::fabs(2.0f * l - 1.0f));
        if (s > 1.0f)
            s = 1.0f;
        if (color.g <= color.r && color.r >= color.b)
        {
            h = (g - b) / delta * 60.0f;
            if (h < 0.0f)
                h += 360.0f;
        }
        else if (color.g >= color.b)
            h = ((b - r) / delta + 2.0f) * 60.0f;
        else
            h = ((r - g) / delta + 4.0f) * 60.0f;
    }
    *pHueDeg = h;
    *pSaturation = s;
    *pLightness = l;
}

float GR_RemapHue(float hueDeg)
{
    static const float kIn[13] = {0, 30, 60, 90, 120, 150, 180, 210, 240, 270, 300, 330, 360};
    static const float kOut[13] = {0, 35, 60, 75, 120, 165, 180, 205, 240, 275, 300, 325, 360};
    if (!(hueDeg > 0.0f))
        return kOut[0];
    if (hueDeg >= 360.0f)
        return kOut[12];
    int i = (int)(hueDeg / 30.0f);
    if (i > 11)
        i = 11;
    const float t = (hueDeg - kIn[i]) / 30.0f;
    return kOut[i] + t * (kOut[i + 1] - kOut[i]);
}

void TColorRGBA8_Multiply(TColorRGBA8* out, const TColorRGBA8& a, const TColorRGBA8& b)
{
    out->r = (uint8_t)(a.r * b.r / 255);
    out->g = (uint8_t)(a.g * b.g / 255);
    out->b = (uint8_t)(a.b * b.b / 255);
    out->a = (uint8_t)(a.a * b.a / 255);
}

// ---------------------------------------------------------------- TColorRGBA8 HSL members

void TColorRGBA8::SetHSL(float hueDeg, float saturation, float lightness, float alpha)
{
    *this = GR_HSLToRGBA(hueDeg, saturation, lightness, alpha);
}

static float Clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

void TColorRGBA8::RotateHue(float degrees)
{
    float h, s, l;
    GR_RGBToHSL(*this, &h, &s, &l);
    h = std::fmod(h + degrees, 360.0f);
    if (h < 0.0f)
        h += 360.0f;
    if (h >= 360.0f)   // a tiny negative remainder rounds up to 360 when added
        h = 0.0f;
    SetHSL(h, s, l, 1.0f);
}

void TColorRGBA8::AddSaturation(float delta)
{
    float h, s, l;
    GR_RGBToHSL(*this, &h, &s, &l);
    SetHSL(h, Clamp01(s + delta), l, 1.0f);
}

void TColorRGBA8::AddLightness(float delta)
{
    float h, s, l;
    GR_RGBToHSL(*this, &h, &s, &l);
    SetHSL(h, s, Clamp01(l + delta), 1.0f);
}
