// logogen - draws the certificate's pictures: the product logo "LogoKorvaneRC_2048x512.tga" (a
// swept wing in the certificate's frame colour over the name in DejaVu Sans Bold, dark blue, with
// coverage as alpha; the certificate draws it untinted) and the signature "Cr1.tga" (a pen stroke in dark blue ink on transparent
// ground). Both are RLE TGA files; the output is committed to Data/.
//
// Build and run (not part of the program's build):
//   cmake -S tools/logogen -B /tmp/logogen && cmake --build /tmp/logogen && /tmp/logogen/logogen Data
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdio>
#include <string>

#include "../fontgen/FtText.h"

namespace
{


// A disc of radius rad with soft edges (4 x 4 supersampling of the coverage).
void Dot(TCanvas& c, float cx, float cy, float rad, uint8_t r, uint8_t g, uint8_t b, float alpha)
{
    for (int y = int(cy - rad - 1); y <= int(cy + rad + 1); ++y)
        for (int x = int(cx - rad - 1); x <= int(cx + rad + 1); ++x)
        {
            int in = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                {
                    const float dx = x + (sx + 0.5f) / 4 - cx, dy = y + (sy + 0.5f) / 4 - cy;
                    in += dx * dx + dy * dy <= rad * rad;
                }
            if (in)
            {
                uint8_t* p = (x >= 0 && y >= 0 && x < c.w && y < c.h) ? c.At(x, y) : nullptr;
                const int a = int(alpha * 255.0f * in / 16.0f);
                // Coverage only grows: overlapping dots of one stroke do not darken it.
                if (p && a > p[3])
                {
                    p[0] = r, p[1] = g, p[2] = b;
                    p[3] = uint8_t(a);
                }
            }
        }
}

// A filled polygon (even-odd), 4 x 4 supersampled.
void FillPolygon(TCanvas& c, const float* xs, const float* ys, int n, uint8_t r, uint8_t g, uint8_t b)
{
    float x0 = xs[0], x1 = xs[0], y0 = ys[0], y1 = ys[0];
    for (int i = 1; i < n; ++i)
        x0 = std::fmin(x0, xs[i]), x1 = std::fmax(x1, xs[i]), y0 = std::fmin(y0, ys[i]), y1 = std::fmax(y1, ys[i]);
    for (int y = int(y0); y <= int(y1); ++y)
        for (int x = int(x0); x <= int(x1); ++x)
        {
            int in = 0;
            for (int s = 0; s < 16; ++s)
            {
                const float px = x + (s % 4 + 0.5f) / 4, py = y + (s / 4 + 0.5f) / 4;
                bool inside = false;
                for (int i = 0, j = n - 1; i < n; j = i++)
                    if ((ys[i] > py) != (ys[j] > py) && px < (xs[j] - xs[i]) * (py - ys[i]) / (ys[j] - ys[i]) + xs[i])
                        inside = !inside;
                in += inside;
            }
            c.Blend(x, y, r, g, b, in * 255 / 16);
        }
}
}  // namespace

int main(int argc, char** argv)
{
    const std::string out = argc > 1 ? argv[1] : "Data";
    const std::string fonts = argc > 2 ? argv[2] : "/usr/share/fonts/truetype/dejavu";
    FT_Library lib;
    FT_Face bold;
    if (FT_Init_FreeType(&lib) || FT_New_Face(lib, (fonts + "/DejaVuSans-Bold.ttf").c_str(), 0, &bold))
    {
        std::fprintf(stderr, "logogen: cannot open DejaVuSans-Bold.ttf in %s\n", fonts.c_str());
        return 1;
    }

    // The logo: a swept wing with a fuselage line above "KORVANE RC" and a small subtitle.
    TCanvas logo(2048, 512);
    const float wingX[6] = {560, 1024, 1488, 1430, 1024, 618};
    const float wingY[6] = {130, 20, 130, 158, 76, 158};
    FillPolygon(logo, wingX, wingY, 6, 243, 119, 82);
    const float tailX[4] = {1000, 1048, 1060, 988};
    const float tailY[4] = {40, 40, 176, 176};
    FillPolygon(logo, tailX, tailY, 4, 243, 119, 82);
    const char* name = "KORVANE RC";
    // The lower fifth stays clear: the certificate's text rows begin there.
    const int size = 180;
    DrawText(logo, bold, size, name, (2048 - TextWidth(bold, size, name)) / 2, 340, 24, 44, 96);
    const char* sub = "RC FLIGHT SIMULATOR";
    DrawText(logo, bold, 48, sub, (2048 - TextWidth(bold, 48, sub)) / 2, 400, 243, 119, 82);
    if (!WriteTgaRle((out + "/LogoKorvaneRC_2048x512.tga").c_str(), logo))
        return 1;

    // The signature: one pen stroke of loops and a flourish, ink of varying pressure.
    TCanvas sign(320, 280);
    const float pi = 3.14159265f;
    float lastX = 0, lastY = 0;
    const float loopEndX = 30 + 230 * 0.8f + 26 * std::sin(0.8f * 6 * pi);
    const float loopEndY = 150 - 60 * std::sin(0.8f * 6 * pi + 1.2f) * 0.2f - 30 * 0.8f;
    for (int i = 0; i <= 4000; ++i)
    {
        const float t = i / 4000.0f;
        // Three loops drifting right, then a long tail back under them.
        float x = 30 + 230 * t + 26 * std::sin(t * 6 * pi);
        float y = 150 - 60 * std::sin(t * 6 * pi + 1.2f) * (1 - t) - 30 * t;
        if (t > 0.8f)
        {
            const float u = (t - 0.8f) / 0.2f;
            x = loopEndX + (25 - loopEndX) * u;
            y = loopEndY + (185 - loopEndY) * u + 45 * std::sin(u * pi);
        }
        const float pressure = 2.2f + 1.3f * std::sin(t * 17.0f);
        if (i)
        {
            // Dots a quarter pixel apart, however fast the pen moves.
            const int steps = 1 + int(std::hypot(x - lastX, y - lastY) * 4);
            for (int k = 0; k <= steps; ++k)
                Dot(sign, lastX + (x - lastX) * k / steps, lastY + (y - lastY) * k / steps, pressure, 20, 30, 110, 1.0f);
        }
        lastX = x, lastY = y;
    }
    if (!WriteTgaRle((out + "/Cr1.tga").c_str(), sign))
        return 1;
    FT_Done_Face(bold);
    FT_Done_FreeType(lib);
    std::printf("logogen: wrote LogoKorvaneRC_2048x512.tga and Cr1.tga in %s\n", out.c_str());
    return 0;
}
