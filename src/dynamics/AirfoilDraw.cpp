// AirfoilDraw.cpp - the airfoil viewer's drawing: a coefficient table over the whole circle of
// angles with the values at a cursor angle, and the section built from a NACA 4-digit name.
// Only the developer menu's airfoil page calls these; flight never draws an airfoil.
#include <cmath>
#include <cstdio>

#include "core/TableData.h"
#include "dynamics/Airfoil.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Font.h"
#include "graphics/GR_Plot.h"

namespace
{
// Every table is drawn on the same scale so that airfoils and Reynolds numbers compare: the
// whole circle of angles and coefficients of +-1.8, with ticks every 20 degrees and 0.2.
const float PLOT_ANGLE_MIN = -180.0f, PLOT_ANGLE_MAX = 180.0f;
const float PLOT_COEFF_MIN = -1.8f, PLOT_COEFF_MAX = 1.8f;
const float PLOT_ANGLE_STEP = 20.0f, PLOT_COEFF_STEP = 0.2f;
// The default plot box: the viewport less this margin on every side.
const int PLOT_MARGIN = 50;
// The section: chord 400 pixels from x = 100, on a chord line at y = 50.
const float PROFILE_LEFT = 100.0f, PROFILE_CHORD_PX = 400.0f, PROFILE_Y = 50.0f;
const int PROFILE_STATIONS = 100;
}  // namespace

void CAirfoil::PlotTable(CTableData* table, float angle_deg, const TGRRect* rect) const
{
    if (!table)
        return;
    TGRRect box;
    if (rect)
        box = *rect;
    else
    {
        const TGRRect* vp = GR_GetViewport();
        box.x = PLOT_MARGIN;
        box.y = PLOT_MARGIN;
        box.w = vp->w - 2 * PLOT_MARGIN;
        box.h = vp->h - 2 * PLOT_MARGIN;
    }
    GR_PlotTableRange(*table, box, PLOT_ANGLE_MIN, PLOT_ANGLE_MAX, PLOT_COEFF_MIN, PLOT_COEFF_MAX, PLOT_ANGLE_STEP,
                      PLOT_COEFF_STEP);
    GR_PlotTableCursorValues(*table, angle_deg, box, PLOT_ANGLE_MIN, PLOT_ANGLE_MAX, PLOT_COEFF_MIN, PLOT_COEFF_MAX);
    char text[64];
    std::snprintf(text, sizeof(text), "Zero Lift AA = %.2f", m_fZeroLiftAngle_deg);
    g_GRColor = g_StdColors[COL_WHITE];
    g_GRTextFlags = 33;   // top, right
    GR_DrawText(F_08_PixelShadow_NP, box.x + box.w, box.y, text);
}

void CAirfoil::ShowTable(int index, float angle_deg, const TGRRect* rect) const
{
    if (index >= 0 && index < m_nTables)
        PlotTable(m_pTables[index], angle_deg, rect);
}

void CAirfoil::BuildTableAtReynolds(float reynolds, float angle_deg, const TGRRect* rect) const
{
    CTableData* table = CreateTableAtReynolds(reynolds);
    PlotTable(table, angle_deg, rect);
    delete table;
}

void CAirfoil::DrawProfile() const
{
    g_GRColor = g_StdColors[COL_WHITE];
    g_GRTextFlags = 9;
    GR_DrawText(-1, 100, 2, m_pProfile ? m_pProfile->m_Name.c_str() : m_Name.c_str());
    GR_DrawLine(90, (int)PROFILE_Y, 510, (int)PROFILE_Y);
    float prev[2] = {0.0f, 0.0f};
    int prevX = 0;
    for (int i = 0; i < PROFILE_STATIONS; ++i)
    {
        const float x = (float)i / (float)(PROFILE_STATIONS - 1);
        float surf[2] = {0.0f, 0.0f};   // upper, lower
        if (m_pProfile && m_pProfile->GetRowCount() > 0)
            m_pProfile->Interpolate(x, surf, 2);
        const int sx = (int)(PROFILE_LEFT + PROFILE_CHORD_PX * x);
        auto sy = [](float y) { return (int)(PROFILE_Y - PROFILE_CHORD_PX * y + 0.5f); };
        GR_DrawLine(sx, sy(surf[1]), sx, sy(surf[0]));
        if (i > 0)
        {
            GR_DrawLine(prevX, sy(prev[0]), sx, sy(surf[0]));
            GR_DrawLine(prevX, sy(prev[1]), sx, sy(surf[1]));
        }
        prev[0] = surf[0];
        prev[1] = surf[1];
        prevX = sx;
    }
}
