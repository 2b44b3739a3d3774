// DBGS_Elevation.h - the terrain generator's elevation grid: 256 x 256 heights in metres (before
// the height scale), row 0 the southern edge, column 0 the western edge of the geo-referenced
// square; the two brushes that shape it and its 24-bit picture, the elevation map file.
//
// Map encoding: value = trunc(height / maximum * 16777215) as three bytes, most significant in
// red, so a reader that looks at red alone (the scene's elevation texture) still sees the relief
// to 1/255 of the maximum. The picture is stored bottom row first: grid row 0 is its bottom row.
#pragma once

#include <cstdint>

class CImage;

enum { DBGS_GRID = 256 };

struct TDBGSGrid
{
    float h[DBGS_GRID][DBGS_GRID];   // [row][column]
};

// Weight of the brush at offset (dx, dy) with outer radius R and inner radius r; false where it
// has none (outside R, or a weight of 0).
bool BrushWeight(int dx, int dy, int outer, int inner, float* pWeight);
// Adds amount x weight to every cell of the disc; results below 0 become 0.
void BrushPaint(TDBGSGrid& grid, int x, int y, float amount, int outer, int inner);
// Pulls every cell of the disc toward the disc's weighted mean by strength x weight. Disc
// positions outside the grid count nowhere, on all four sides.
void BrushAverage(TDBGSGrid& grid, int x, int y, float strength, int outer, int inner);
// Minimum and maximum of the grid.
void GridMinMax(const TDBGSGrid& grid, float* pMin, float* pMax);

// Encodes the grid into a 256 x 256 RGB picture (bottom row first) against the maximum; a
// maximum of 0 (a flat grid) writes zeros.
void EncodeElevationMap(const TDBGSGrid& grid, float maximum, CImage& image);
// Fills the grid from such a picture against the maximum; false (grid all 0, logged) for a
// picture that is not 256 x 256 with 3 components.
bool DecodeElevationMap(const CImage& image, float maximum, TDBGSGrid& grid);
