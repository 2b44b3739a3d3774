// SpriteShapes.h - the drawing kit of the sprite-sheet generator: anti-aliased polygons,
// circles, rings, thick lines and FreeType labels on an RGBA canvas.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "TgaWrite.h"

struct TRgba
{
    uint8_t r, g, b, a;
};

struct TPt
{
    float x, y;
};

class CPainter
{
public:
    explicit CPainter(TCanvas& canvas) : m_C(canvas) {}
    // Even-odd fill with 4 x 4 samples a pixel.
    void FillPoly(const std::vector<TPt>& pts, TRgba c);
    void FillRect(float x, float y, float w, float h, TRgba c);
    void FillRoundRect(float x, float y, float w, float h, float r, TRgba c);
    void FillCircle(float cx, float cy, float r, TRgba c);
    void Ring(float cx, float cy, float r, float thick, TRgba c);
    void Line(float x0, float y0, float x1, float y1, float thick, TRgba c);
    // Soft radial blob: alpha falls from the centre to 0 at radius r.
    void Glow(float cx, float cy, float r, TRgba c);
    void Star(float cx, float cy, float rOut, float rIn, int points, TRgba c);
    // Text centred in the box, shrunk until it fits; '\n' separates lines. False when it does
    // not fit even at the smallest size (its sides are then cut).
    bool Text(const std::string& text, float x, float y, float w, float h, TRgba c, int maxPx, bool bold = true);
    // True when Text would fit the text into a w x h box at a legible size.
    static bool Fits(const std::string& text, float w, float h, int maxPx, bool bold = true);
    // The largest size from maxPx down to 6 pixels at which every line of the text fits w x h;
    // 0 when none does.
    static int FitSize(const std::string& text, float w, float h, int maxPx, bool bold = true);

    static bool InitFonts(const std::string& fontDir);

private:
    TCanvas& m_C;
};
