// TgaWrite.h - a small RGBA canvas and an RLE TGA writer shared by the content generators
// (fontgen, spritegen). Standalone: the generators are not part of the program's build.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

struct TCanvas
{
    int w = 0, h = 0;
    std::vector<uint8_t> px;  // RGBA, row 0 at the top

    TCanvas(int width, int height) : w(width), h(height), px(size_t(width) * size_t(height) * 4, 0) {}
    uint8_t* At(int x, int y) { return &px[(size_t(y) * size_t(w) + size_t(x)) * 4]; }
    // Source-over blend of colour (r, g, b) with coverage a (0..255).
    void Blend(int x, int y, uint8_t r, uint8_t g, uint8_t b, int a)
    {
        if (x < 0 || y < 0 || x >= w || y >= h || a <= 0)
            return;
        if (a > 255)
            a = 255;
        uint8_t* p = At(x, y);
        const float sa = a / 255.0f, da = p[3] / 255.0f;
        const float oa = sa + da * (1.0f - sa);
        if (oa <= 0.0f)
            return;
        const uint8_t src[3] = {r, g, b};
        for (int i = 0; i < 3; ++i)
            p[i] = uint8_t((src[i] * sa + p[i] * da * (1.0f - sa)) / oa + 0.5f);
        p[3] = uint8_t(oa * 255.0f + 0.5f);
    }
};

// 32-bit run-length encoded TGA (type 10), rows stored bottom-up as the format's default.
inline bool WriteTgaRle(const char* path, const TCanvas& c)
{
    FILE* f = std::fopen(path, "wb");
    if (!f)
        return false;
    uint8_t hdr[18] = {0};
    hdr[2] = 10;
    hdr[12] = uint8_t(c.w & 0xff);
    hdr[13] = uint8_t(c.w >> 8);
    hdr[14] = uint8_t(c.h & 0xff);
    hdr[15] = uint8_t(c.h >> 8);
    hdr[16] = 32;
    hdr[17] = 8;  // 8 alpha bits, bottom-left origin
    std::fwrite(hdr, 1, 18, f);
    std::vector<uint8_t> out;
    for (int y = c.h - 1; y >= 0; --y)
    {
        const uint8_t* row = &c.px[size_t(y) * size_t(c.w) * 4];
        auto bgra = [&](int x, uint8_t* d) {
            d[0] = row[x * 4 + 2];
            d[1] = row[x * 4 + 1];
            d[2] = row[x * 4 + 0];
            d[3] = row[x * 4 + 3];
        };
        auto same = [&](int a, int b) { return std::equal(row + a * 4, row + a * 4 + 4, row + b * 4); };
        int x = 0;
        while (x < c.w)
        {
            int run = 1;
            while (x + run < c.w && run < 128 && same(x, x + run))
                ++run;
            uint8_t d[4];
            if (run > 1)
            {
                out.push_back(uint8_t(0x80 | (run - 1)));
                bgra(x, d);
                out.insert(out.end(), d, d + 4);
                x += run;
                continue;
            }
            int raw = 1;
            while (x + raw < c.w && raw < 128 && !(x + raw + 1 < c.w && same(x + raw, x + raw + 1)))
                ++raw;
            out.push_back(uint8_t(raw - 1));
            for (int i = 0; i < raw; ++i)
            {
                bgra(x + i, d);
                out.insert(out.end(), d, d + 4);
            }
            x += raw;
        }
    }
    std::fwrite(out.data(), 1, out.size(), f);
    // The TGA 2.0 footer (no extension or developer area).
    const uint8_t footer[26] = {0, 0, 0, 0, 0, 0, 0, 0, 'T', 'R', 'U', 'E', 'V', 'I', 'S', 'I', 'O', 'N', '-',
                                'X', 'F', 'I', 'L', 'E', '.', 0};
    std::fwrite(footer, 1, 26, f);
    return std::fclose(f) == 0;
}
