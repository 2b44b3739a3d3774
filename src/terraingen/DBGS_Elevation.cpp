// DBGS_Elevation.cpp - brushes and the elevation map encoding of the generator's grid.
#include "terraingen/DBGS_Elevation.h"

#include "core/Log.h"
#include "core/TimeStatistic.h"
#include "graphics/GR_Image.h"

namespace
{
// Edits a square height grid with round brushes and converts it to and from an image holding each
// height as a 24-bit fraction of a maximum. Both brushes take their falloff from BrushWeight and
// skip cells outside the grid. The maximum is not stored in the image, so encoding and decoding
// must be given the same one.
constexpr double MAP_FULL_SCALE = 16777215.0;   // 2^24 - 1: three bytes per height

bool Inside(int v) { return v >= 0 && v < DBGS_GRID; }
}  // namespace

bool BrushWeight(int dx, int dy, int outer, int inner, float* pWeight)
{
    const int d2 = dx * dx + dy * dy;
    // Works on squared distances, so no root is needed. With outer 4 and inner 2, the offset (3,
    // 0) weighs (16 - 9) / (16 - 4) = 0.58. The division is reached only when R2 exceeds r2, so it
    // never divides by 0.
    const int R2 = outer * outer, r2 = inner * inner;
    float w = 0;
    if (d2 < r2)
        w = 1;
    else if (d2 < R2)
        w = (float)(R2 - d2) / (float)(R2 - r2);
    *pWeight = w;
    return w != 0;
}

void BrushPaint(TDBGSGrid& grid, int x, int y, float amount, int outer, int inner)
{
    TimeStat_Start("BrushPaint");
    // The offset +outer can be left out: with an inner radius no larger than the outer one, its
    // weight is 0 anyway.
    for (int dy = -outer; dy < outer; dy++)
    {
        if (!Inside(y + dy))
            continue;
        for (int dx = -outer; dx < outer; dx++)
        {
            float w;
            if (!BrushWeight(dx, dy, outer, inner, &w) || !Inside(x + dx))
                continue;
            float& cell = grid.h[y + dy][x + dx];
            cell += amount * w;
            // A negative amount digs, but never below 0.
            if (cell < 0)
                cell = 0;
        }
    }
    TimeStat_Stop("BrushPaint");
}

void BrushAverage(TDBGSGrid& grid, int x, int y, float strength, int outer, int inner)
{
    TimeStat_Start("BrushAverage");
    double total = 0, sum = 0;
    // The mean is complete before a cell changes, so the result does not depend on the order in
    // which cells are visited.
    for (int dy = -outer; dy < outer; dy++)
        for (int dx = -outer; dx < outer; dx++)
        {
            float w;
            // Outside positions have no height: counting their weight would pull the edge
            // toward 0 as if the terrain dropped off there.
            if (!Inside(y + dy) || !Inside(x + dx) || !BrushWeight(dx, dy, outer, inner, &w))
                continue;
            total += w;
            sum += w * grid.h[y + dy][x + dx];
        }
    // The total is 0 when the brush lies wholly outside the grid or has no radius.
    if (total > 0)
    {
        const float mean = (float)(sum / total);
        for (int dy = -outer; dy < outer; dy++)
            for (int dx = -outer; dx < outer; dx++)
            {
                float w;
                if (!Inside(y + dy) || !Inside(x + dx) || !BrushWeight(dx, dy, outer, inner, &w))
                    continue;
                float& cell = grid.h[y + dy][x + dx];
                // Moves the cell part of the way to the mean: strength 0.5 at weight 1 takes 10 to
                // 15 when the mean is 20.
                cell += strength * w * (mean - cell);
            }
    }
    TimeStat_Stop("BrushAverage");
}

void GridMinMax(const TDBGSGrid& grid, float* pMin, float* pMax)
{
    // Starts from a real cell, so a grid entirely above or below 0 still gives its true range.
    float lo = grid.h[0][0], hi = grid.h[0][0];
    for (int r = 0; r < DBGS_GRID; r++)
        for (int c = 0; c < DBGS_GRID; c++)
        {
            const float v = grid.h[r][c];
            lo = v < lo ? v : lo;
            hi = v > hi ? v : hi;
        }
    *pMin = lo;
    *pMax = hi;
}

void EncodeElevationMap(const TDBGSGrid& grid, float maximum, CImage& image)
{
    // The image must already hold DBGS_GRID x DBGS_GRID pixels of three bytes; unlike the decoder,
    // this does not check it.
    uint8_t* p = image.GetData();
    for (int r = 0; r < DBGS_GRID; r++)
        for (int c = 0; c < DBGS_GRID; c++, p += 3)
        {
            double f = maximum > 0 ? grid.h[r][c] / maximum : 0;
            // Heights above the maximum are clipped to full scale and negative ones to 0.
            f = f < 0 ? 0 : (f > 1 ? 1 : f);
            // The fraction is cut, not rounded: half the maximum gives 8388607, stored high byte
            // first as 7F FF FF.
            const uint32_t v = (uint32_t)(f * MAP_FULL_SCALE);
            p[0] = (uint8_t)(v >> 16);
            p[1] = (uint8_t)(v >> 8);
            p[2] = (uint8_t)v;
        }
}

bool DecodeElevationMap(const CImage& image, float maximum, TDBGSGrid& grid)
{
    // Cleared before the checks, so a refused image leaves a flat grid and not the old relief.
    for (auto& row : grid.h)
        for (float& v : row)
            v = 0;
    if (image.GetWidth() != DBGS_GRID || image.GetHeight() != DBGS_GRID || image.GetComponents() != 3 ||
        !image.GetData())
    {
        LOGMSG(LOGF_ERROR, "DBGS", "Elevation map of %d x %d x %d is not 256 x 256 x 3: not read, the relief is flat",
               image.GetWidth(), image.GetHeight(), image.GetComponents());
        return false;
    }
    const uint8_t* p = image.GetData();
    for (int r = 0; r < DBGS_GRID; r++)
        for (int c = 0; c < DBGS_GRID; c++, p += 3)
        {
            const uint32_t v = ((uint32_t)p[0] << 16) | ((uint32_t)p[1] << 8) | p[2];
            grid.h[r][c] = (float)(v / MAP_FULL_SCALE * maximum);
        }
    return true;
}
