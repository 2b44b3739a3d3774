// GR_Plot.cpp - the developer plots of the core containers, drawn through the 2-D layer: the
// ring of a CRunningStats into a rectangle with its range labels, grid and newest value, and a
// CTableData's curves with axes, tick labels, legend and cursor values. The containers live in
// core, which draws nothing.
//
// All coordinates are pixels of the current 2-D viewport, y growing downward.
#include <cmath>
#include <cstdio>

#include "core/RunningStats.h"
#include "core/SignalGen.h"
#include "core/TableData.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Plot.h"
#include "graphics/GR_Font.h"

namespace
{
// The text flags of the 2-D layer that the plots use.
const uint32_t FLAGS_TOP_LEFT = 9;
const uint32_t FLAGS_BOTTOM_LEFT = 12;
const uint32_t FLAGS_TOP_CENTRE = 17;
const uint32_t FLAGS_BOTTOM_CENTRE = 20;
const uint32_t FLAGS_MIDDLE_LEFT = 10;
const uint32_t FLAGS_MIDDLE_RIGHT = 34;
const uint32_t FLAGS_TOP_RIGHT = 33;
const TColorRGBA8 AXIS_GREY = {102, 102, 102, 255};
// Ticks fall about every this many pixels in a plot over the table's own ranges.
const float TICK_SPACING_PX = 24.0f;
const float CURSOR_RADIUS = 10.0f;
const int POINT_RADIUS = 4;

void DrawLabel(int font, int x, int y, uint32_t flags, const char* text)
{
    g_GRTextFlags = flags;
    GR_DrawText(font, x, y, text);
}

const TBlink s_CursorBlink = {1.0f, 0.5f, 0.0f};

// ---------------------------------------------------------------------------------------------
// CRunningStats

}  // namespace

void GR_PlotRunningStats(CRunningStats& stats, int x, int y, int w, int h)
{
    float lo, hi;
    stats.GetPlotRange(&lo, &hi);
    auto row = [&](float v) { return y + (int)(h - (v - lo) / (hi - lo) * h); };
    if (stats.m_BackgroundColor.a != 0)
    {
        g_GRColor = stats.m_BackgroundColor;
        GR_FillRect(x, y, w, h);
        const float g = stats.m_bGrid ? CRunningStats::GetGridStep(lo, hi) : 0.0f;
        if (g > 0.0f)
        {
            const float first = g * (std::trunc(lo / g) + 1.0f);
            const int count = (int)std::trunc((g * std::trunc(hi / g) - first) / g) + 1;
            g_GRColor.SetBytes(255, 255, 255, 50);
            for (int i = 0; i < count; ++i)
            {
                const int r = row(first + g * (float)i);
                GR_DrawLine(x, r, x + w, r);
            }
        }
    }
    const int zero = row(0.0f);
    if (zero > y && zero < y + h)
        GR_DrawLine(x, zero, x + w, zero);
    char text[64];
    // A graph drawn without a background lies over another's panel, which labels the range.
    if (stats.m_BackgroundColor.a != 0)
    {
        g_GRColor.SetBytes(255, 255, 255, 200);
        std::snprintf(text, sizeof(text), stats.m_pLabelFormat, hi);
        DrawLabel(F_08_PixelShadow_NP, x, y, FLAGS_TOP_LEFT, text);
        std::snprintf(text, sizeof(text), stats.m_pLabelFormat, lo);
        DrawLabel(F_08_PixelShadow_NP, x, y + h, FLAGS_BOTTOM_LEFT, text);
    }
    const int count = stats.GetWindowCount();
    const float* values = stats.GetValues();
    if (!values || count <= 0)
        return;   // nothing pushed yet: no curve and no newest value to label
    g_GRColor = stats.m_LineColor;
    for (int i = 0; i < count; ++i)
        GR_DrawPixel(x + i, row(values[i]));
    const int newest = stats.GetPosition() > 0 ? stats.GetPosition() - 1 : stats.GetSize() - 1;
    std::snprintf(text, sizeof(text), stats.m_pLabelFormat, values[newest]);
    DrawLabel(F_08_PixelShadow_NP, x + newest, row(values[newest]), (uint32_t)stats.m_nLastValueTextFlags, text);
}

// ---------------------------------------------------------------------------------------------
// CTableData

namespace
{
// One column's curve; with drawPoints a circle at each row; with clip no segment leaves the box.
void PlotColumn(CTableData& table, int column, const TGRRect& rect, float x0, float x1, float y0, float y1,
                bool drawPoints, bool clip)
{
    if (column < 0 || column >= table.GetColumnCount() || table.GetRowCount() <= 0 || x1 == x0 || y1 == y0)
        return;
    g_GRColor = table.m_ColumnColors[column];
    const int w = rect.w, h = rect.h;
    float a[CTableData::MAX_COLUMNS], b[CTableData::MAX_COLUMNS];
    for (int q = 0; w > 0 && q <= w; ++q)
    {
        const float u0 = x0 + (x1 - x0) * (float)q / (float)w;
        const float u1 = x0 + (x1 - x0) * (float)(q + 1) / (float)w;
        if (u0 < table.m_fXMin || u0 > table.m_fXMax || u1 < table.m_fXMin || u1 > table.m_fXMax)
            continue;
        table.Interpolate(u0, a, table.GetColumnCount());
        table.Interpolate(u1, b, table.GetColumnCount());
        const float s0 = (a[column] - y0) / (y1 - y0), s1 = (b[column] - y0) / (y1 - y0);
        if (clip && (s0 < 0.0f || s0 > 1.0f || s1 < 0.0f || s1 > 1.0f))
            continue;
        GR_DrawLine(rect.x + q, rect.y + h - (int)(s0 * h), rect.x + q + 1, rect.y + h - (int)(s1 * h));
    }
    if (drawPoints)
        for (int i = 0; i < table.GetRowCount(); ++i)
        {
            const TTableDataRow& r = table.GetRow(i);
            GR_DrawCircle(rect.x + (int)(w * (r.x - x0) / (x1 - x0)),
                          rect.y + h - (int)(h * (r.v[column] - y0) / (y1 - y0)), POINT_RADIUS);
        }
}

void PlotAxes(const CTableData& table, const TGRRect& rect, float xStep, float yStep, float x0, float x1, float y0,
              float y1)
{
    const int w = rect.w, h = rect.h;
    int axisY, labelDy;
    uint32_t xFlags;
    switch (table.m_nXAxisPlacement)
    {
    case 0: axisY = rect.y; labelDy = -4; xFlags = FLAGS_BOTTOM_CENTRE; break;
    case 2: axisY = rect.y + h; labelDy = 5; xFlags = FLAGS_TOP_CENTRE; break;
    default: axisY = rect.y + h / 2; labelDy = 4; xFlags = FLAGS_TOP_CENTRE; break;
    }
    const bool yLeft = table.m_nYAxisPlacement == 0;
    const int axisX = yLeft ? rect.x : rect.x + w / 2;
    const int labelDx = yLeft ? -6 : 6;
    const uint32_t yFlags = yLeft ? FLAGS_MIDDLE_RIGHT : FLAGS_MIDDLE_LEFT;
    g_GRColor = AXIS_GREY;
    GR_DrawLine(rect.x, axisY, rect.x + w, axisY);
    GR_DrawLine(axisX, rect.y, axisX, rect.y + h);
    char text[48];
    // A step that is not positive would never reach the end: no ticks then.
    if (xStep > 0.0f && x1 != x0)
        for (float v = x0; v <= x1; v += xStep)
        {
            const int sx = rect.x + (int)(w * (v - x0) / (x1 - x0));
            g_GRColor = AXIS_GREY;
            GR_DrawLine(sx, axisY - 3, sx, axisY + 3);
            std::snprintf(text, sizeof(text), xStep < 1.0f ? "%.1f" : "%.0f", v);
            g_GRColor = g_StdColors[COL_WHITE];
            DrawLabel(F_08_PixelShadow_NP, sx, axisY + labelDy, xFlags, text);
        }
    if (yStep > 0.0f && y1 != y0)
        for (float v = y0; v <= y1; v += yStep)
        {
            const int sy = rect.y + h - (int)(h * (v - y0) / (y1 - y0));
            g_GRColor = AXIS_GREY;
            GR_DrawLine(axisX - 3, sy, axisX + 3, sy);
            std::snprintf(text, sizeof(text), yStep < 1.0f ? "%0.1f" : "%0.0f", v);
            g_GRColor = g_StdColors[COL_WHITE];
            DrawLabel(F_08_PixelShadow_NP, axisX + labelDx, sy + 1, yFlags, text);
        }
    g_GRTextFlags = yFlags;
}

// The table name, then the column names in their colours.
void PlotLegend(const CTableData& table, int x, int y)
{
    g_GRColor = g_StdColors[COL_WHITE];
    DrawLabel(-1, x, y, FLAGS_TOP_LEFT, table.m_Name);
    for (int i = 0; i < table.GetColumnCount(); ++i)
    {
        g_GRColor = table.m_ColumnColors[i];
        DrawLabel(F_08_PixelShadow_NP, x, y + 20 + 16 * i, FLAGS_TOP_LEFT, table.m_ColumnNames[i]);
    }
}

}  // namespace

void GR_PlotTable(CTableData& table, const TGRRect& rect, bool drawPoints, bool clip)
{
    if (table.GetRowCount() <= 0 || rect.w <= 0 || rect.h <= 0)
        return;
    const float xStep = (table.m_fXMax - table.m_fXMin) / (float)rect.w * TICK_SPACING_PX;
    const float yStep = (table.m_fValueMax - table.m_fValueMin) / (float)rect.h * TICK_SPACING_PX;
    GR_PlotTableRange(table, rect, table.m_fXMin, table.m_fXMax, table.m_fValueMin, table.m_fValueMax, xStep, yStep,
                      drawPoints, clip);
}

void GR_PlotTableRange(CTableData& table, const TGRRect& rect, float x0, float x1, float y0, float y1, float xStep,
                       float yStep, bool drawPoints, bool clip)
{
    for (int c = 0; c < table.GetColumnCount(); ++c)
        PlotColumn(table, c, rect, x0, x1, y0, y1, drawPoints, clip);
    PlotAxes(table, rect, xStep, yStep, x0, x1, y0, y1);
    PlotLegend(table, rect.x, rect.y);
}

void GR_PlotTableCursor(CTableData& table, float x, const TGRRect& rect)
{
    GR_PlotTableCursorValues(table, x, rect, table.m_fXMin, table.m_fXMax, table.m_fValueMin, table.m_fValueMax);
}

void GR_PlotTableCursorValues(CTableData& table, float x, const TGRRect& rect, float x0, float x1, float y0, float y1)
{
    if (table.GetRowCount() <= 0 || table.GetColumnCount() <= 0 || x < x0 || x > x1 || x1 == x0 || y1 == y0)
        return;
    float values[CTableData::MAX_COLUMNS];
    table.Interpolate(x, values, table.GetColumnCount());
    const int sx = rect.x + (int)(rect.w * (x - x0) / (x1 - x0));
    // The labels of overlapping columns take turns on top with the one-second blinker.
    const bool reverse = BlinkIsOn(s_CursorBlink);
    char text[48];
    for (int k = 0; k < table.GetColumnCount(); ++k)
    {
        const int c = reverse ? table.GetColumnCount() - 1 - k : k;
        const int sy = rect.y + rect.h - (int)(rect.h * (values[c] - y0) / (y1 - y0));
        g_GRColor = table.m_ColumnColors[c];
        GR_DrawCircle(sx, sy, (int)CURSOR_RADIUS);
        std::snprintf(text, sizeof(text), "%f", values[c]);
        if (c % 2)
            DrawLabel(F_08_PixelShadow_NP, sx + 10, sy - 10, FLAGS_TOP_LEFT, text);
        else
            DrawLabel(F_08_PixelShadow_NP, sx - 10, sy - 10, FLAGS_TOP_RIGHT, text);
    }
}
