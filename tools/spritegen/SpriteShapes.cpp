// SpriteShapes.cpp - the generator's rasteriser (scanline coverage with 4 x 4 samples) and its
// FreeType labels.
#include "SpriteShapes.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

namespace
{
FT_Library s_Lib = nullptr;
FT_Face s_Bold = nullptr;
FT_Face s_Regular = nullptr;
const int kSub = 4;
}  // namespace

bool CPainter::InitFonts(const std::string& fontDir)
{
    if (FT_Init_FreeType(&s_Lib) != 0)
        return false;
    return FT_New_Face(s_Lib, (fontDir + "/DejaVuSans-Bold.ttf").c_str(), 0, &s_Bold) == 0 &&
           FT_New_Face(s_Lib, (fontDir + "/DejaVuSansCondensed.ttf").c_str(), 0, &s_Regular) == 0;
}

void CPainter::FillPoly(const std::vector<TPt>& pts, TRgba c)
{
    if (pts.size() < 3)
        return;
    float minY = pts[0].y, maxY = pts[0].y, minX = pts[0].x, maxX = pts[0].x;
    for (const TPt& p : pts)
    {
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
    }
    const int x0 = std::max(0, int(std::floor(minX))), x1 = std::min(m_C.w - 1, int(std::ceil(maxX)));
    const int y0 = std::max(0, int(std::floor(minY))), y1 = std::min(m_C.h - 1, int(std::ceil(maxY)));
    if (x1 < x0 || y1 < y0)
        return;
    std::vector<int> cover(size_t(x1 - x0 + 1));
    std::vector<float> xs;
    for (int y = y0; y <= y1; ++y)
    {
        std::fill(cover.begin(), cover.end(), 0);
        for (int sy = 0; sy < kSub; ++sy)
        {
            const float fy = float(y) + (float(sy) + 0.5f) / kSub;
            xs.clear();
            for (size_t i = 0; i < pts.size(); ++i)
            {
                const TPt& a = pts[i];
                const TPt& b = pts[(i + 1) % pts.size()];
                if ((a.y <= fy) != (b.y <= fy))
                    xs.push_back(a.x + (fy - a.y) / (b.y - a.y) * (b.x - a.x));
            }
            std::sort(xs.begin(), xs.end());
            for (size_t i = 0; i + 1 < xs.size(); i += 2)
            {
                for (int sx = 0; sx < kSub; ++sx)
                {
                    const float off = (float(sx) + 0.5f) / kSub;
                    const int first = std::max(x0, int(std::ceil(xs[i] - off)));
                    const int last = std::min(x1, int(std::ceil(xs[i + 1] - off)) - 1);
                    for (int x = first; x <= last; ++x)
                        cover[size_t(x - x0)]++;
                }
            }
        }
        for (int x = x0; x <= x1; ++x)
        {
            const int k = cover[size_t(x - x0)];
            if (k > 0)
                m_C.Blend(x, y, c.r, c.g, c.b, c.a * k / (kSub * kSub));
        }
    }
}

void CPainter::FillRect(float x, float y, float w, float h, TRgba c)
{
    FillPoly({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}, c);
}

void CPainter::FillRoundRect(float x, float y, float w, float h, float r, TRgba c)
{
    r = std::min(r, std::min(w, h) * 0.5f);
    std::vector<TPt> pts;
    const float cx[4] = {x + w - r, x + r, x + r, x + w - r};
    const float cy[4] = {y + r, y + r, y + h - r, y + h - r};
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i <= 6; ++i)
        {
            const float a = float(M_PI) * 0.5f * (float(k) + float(i) / 6.0f);
            pts.push_back({cx[k] + r * std::cos(a), cy[k] - r * std::sin(a)});
        }
    FillPoly(pts, c);
}

void CPainter::FillCircle(float cx, float cy, float r, TRgba c)
{
    std::vector<TPt> pts;
    const int n = std::max(16, int(r * 2));
    for (int i = 0; i < n; ++i)
    {
        const float a = 2.0f * float(M_PI) * float(i) / float(n);
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    FillPoly(pts, c);
}

void CPainter::Ring(float cx, float cy, float r, float thick, TRgba c)
{
    // Outer circle then the inner one backwards: the even-odd rule leaves the hole.
    std::vector<TPt> pts;
    const int n = std::max(16, int(r * 2));
    const float ri = r - thick;
    for (int i = 0; i <= n; ++i)
    {
        const float a = 2.0f * float(M_PI) * float(i) / float(n);
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    for (int i = n; i >= 0; --i)
    {
        const float a = 2.0f * float(M_PI) * float(i) / float(n);
        pts.push_back({cx + ri * std::cos(a), cy + ri * std::sin(a)});
    }
    FillPoly(pts, c);
}

void CPainter::Line(float x0, float y0, float x1, float y1, float thick, TRgba c)
{
    const float dx = x1 - x0, dy = y1 - y0;
    const float len = std::sqrt(dx * dx + dy * dy);
    if (len <= 0.0f)
        return;
    const float nx = -dy / len * thick * 0.5f, ny = dx / len * thick * 0.5f;
    FillPoly({{x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}}, c);
}

void CPainter::Glow(float cx, float cy, float r, TRgba c)
{
    for (int y = int(cy - r); y <= int(cy + r); ++y)
        for (int x = int(cx - r); x <= int(cx + r); ++x)
        {
            const float d = std::sqrt((x + 0.5f - cx) * (x + 0.5f - cx) + (y + 0.5f - cy) * (y + 0.5f - cy)) / r;
            if (d < 1.0f)
                m_C.Blend(x, y, c.r, c.g, c.b, int(c.a * (1.0f - d) * (1.0f - d)));
        }
}

void CPainter::Star(float cx, float cy, float rOut, float rIn, int points, TRgba c)
{
    std::vector<TPt> pts;
    for (int i = 0; i < points * 2; ++i)
    {
        const float a = float(M_PI) * float(i) / float(points) - float(M_PI) * 0.5f;
        const float r = (i % 2 == 0) ? rOut : rIn;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    FillPoly(pts, c);
}

namespace
{
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines(1);
    for (char ch : text)
    {
        if (ch == '\n')
            lines.emplace_back();
        else
            lines.back() += ch;
    }
    return lines;
}

// The largest size from maxPx down to 6 pixels at which every line fits the box; the smallest
// size tried (and false in *pFits) when none does.
int FittingSize(FT_Face face, const std::vector<std::string>& lines, float w, float h, int maxPx, bool* pFits)
{
    int px = maxPx;
    bool fits = false;
    for (; px > 5 && !fits; --px)
    {
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(px));
        const float lineH = float(face->size->metrics.height >> 6);
        float widest = 0.0f;
        for (const std::string& line : lines)
        {
            float lw = 0.0f;
            for (unsigned char ch : line)
                if (FT_Load_Char(face, ch, FT_LOAD_DEFAULT) == 0)
                    lw += float(face->glyph->advance.x >> 6);
            widest = std::max(widest, lw);
        }
        fits = widest <= w && lineH * float(lines.size()) <= h;
    }
    *pFits = fits;
    return fits ? px + 1 : px;
}
}  // namespace

bool CPainter::Fits(const std::string& text, float w, float h, int maxPx, bool bold)
{
    FT_Face face = bold ? s_Bold : s_Regular;
    if (face == nullptr || text.empty())
        return true;
    bool fits = false;
    FittingSize(face, SplitLines(text), w, h, maxPx, &fits);
    return fits;
}

int CPainter::FitSize(const std::string& text, float w, float h, int maxPx, bool bold)
{
    FT_Face face = bold ? s_Bold : s_Regular;
    if (face == nullptr || text.empty())
        return maxPx;
    bool fits = false;
    const int px = FittingSize(face, SplitLines(text), w, h, maxPx, &fits);
    return fits ? px : 0;
}

bool CPainter::Text(const std::string& text, float x, float y, float w, float h, TRgba c, int maxPx, bool bold)
{
    FT_Face face = bold ? s_Bold : s_Regular;
    if (face == nullptr || text.empty())
        return true;
    const std::vector<std::string> lines = SplitLines(text);
    bool fits = false;
    const int px = FittingSize(face, lines, w, h, maxPx, &fits);
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(px));
    const float lineH = float(face->size->metrics.height >> 6);
    const float asc = float(face->size->metrics.ascender >> 6);
    float penY = y + (h - lineH * float(lines.size())) * 0.5f + asc;
    for (const std::string& line : lines)
    {
        float lw = 0.0f;
        for (unsigned char ch : line)
            if (FT_Load_Char(face, ch, FT_LOAD_DEFAULT) == 0)
                lw += float(face->glyph->advance.x >> 6);
        float penX = x + (w - lw) * 0.5f;
        for (unsigned char ch : line)
        {
            if (FT_Load_Char(face, ch, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0)
                continue;
            const FT_Bitmap& bm = face->glyph->bitmap;
            const int ox = int(penX) + face->glyph->bitmap_left;
            const int oy = int(penY) - face->glyph->bitmap_top;
            for (int by = 0; by < int(bm.rows); ++by)
                for (int bx = 0; bx < int(bm.width); ++bx)
                {
                    const int px2 = ox + bx, py2 = oy + by;
                    if (px2 < int(x) || px2 >= int(x + w) || py2 < int(y) || py2 >= int(y + h))
                        continue;
                    m_C.Blend(px2, py2, c.r, c.g, c.b, c.a * bm.buffer[by * bm.pitch + bx] / 255);
                }
            penX += float(face->glyph->advance.x >> 6);
        }
        penY += lineH;
    }
    return fits;
}
