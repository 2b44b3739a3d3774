// GR_Plot.h - the developer plots of core's sampled containers, drawn through the 2-D layer in
// pixels of the current 2-D viewport (y growing downward).
#pragma once

class CRunningStats;
class CTableData;
struct TGRRect;

// The window as one pixel per value into the rectangle, on the background with its grid, the
// range's ends and the newest value labelled.
void GR_PlotRunningStats(CRunningStats& stats, int x, int y, int w, int h);

// The curves over the table's own ranges, ticks about every 24 pixels, axes and legend.
void GR_PlotTable(CTableData& table, const TGRRect& rect, bool drawPoints = false, bool clip = false);
// Every column over [x0, x1] x [y0, y1], then the axes with ticks every step, then the legend at
// the rectangle's top-left corner. With drawPoints a circle at each row; with clip no segment
// leaves the box.
void GR_PlotTableRange(CTableData& table, const TGRRect& rect, float x0, float x1, float y0, float y1, float xStep,
                       float yStep, bool drawPoints = false, bool clip = false);
// Every column's value at x marked and printed, over the table's own ranges or the given ones.
void GR_PlotTableCursor(CTableData& table, float x, const TGRRect& rect);
void GR_PlotTableCursorValues(CTableData& table, float x, const TGRRect& rect, float x0, float x1, float y0, float y1);
