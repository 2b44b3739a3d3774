// GR_DualPlot.cpp - two graphs on one range (see GR_DualPlot.h).
#include "graphics/GR_DualPlot.h"

#include "core/RunningStats.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Plot.h"

namespace
{
const char* const LABEL_FORMAT = "%.2f";
const int LABEL_BOTTOM_LEFT = 12;
const int LABEL_TOP_LEFT = 9;
const uint8_t FIRST_LINE_ALPHA = 150;
}  // namespace

void CDualPlot::Create()
{
    // Frees an earlier pair first, so a repeated Create does not leak it.
    Delete();
    m_pFirst = new CRunningStats;
    m_pFirst->m_pLabelFormat = LABEL_FORMAT;
    m_pFirst->m_nLastValueTextFlags = LABEL_BOTTOM_LEFT;
    m_pFirst->m_LineColor = g_StdColors[COL_CYAN];
    // Follows the colour assignment, which would overwrite the alpha.
    m_pFirst->m_LineColor.a = FIRST_LINE_ALPHA;
    m_pSecond = new CRunningStats;
    m_pSecond->m_pLabelFormat = LABEL_FORMAT;
    m_pSecond->m_nLastValueTextFlags = LABEL_TOP_LEFT;
    // The second graph is plotted over the first in the same rectangle; a clear background leaves
    // the first visible.
    m_pSecond->m_BackgroundColor.a = 0;
    m_pSecond->m_LineColor = g_StdColors[COL_YELLOW];
}

void CDualPlot::Update(const TGRRect& rect, float first, float second)
{
    if (!m_pFirst || !m_pSecond)
        return;
    // Checking one graph is enough, since both are resized together here.
    if (rect.w != m_pFirst->GetSize())
    {
        m_pFirst->SetSize(rect.w);
        m_pSecond->SetSize(rect.w);
    }
    m_pFirst->Push(first);
    GR_PlotRunningStats(*m_pFirst, rect.x, rect.y, rect.w, rect.h);
    m_pSecond->Push(second);
    GR_PlotRunningStats(*m_pSecond, rect.x, rect.y, rect.w, rect.h);
    // From the next frame on the first graph is drawn on the second's scale.
    m_pFirst->SetPlotRangeFrom(*m_pSecond);
}

void CDualPlot::Reset()
{
    if (m_pFirst)
        m_pFirst->Clear();
    if (m_pSecond)
        m_pSecond->Clear();
}

void CDualPlot::Delete()
{
    delete m_pFirst;
    delete m_pSecond;
    // Cleared pointers make Update and Reset do nothing until the next Create, and let the
    // destructor call Delete again.
    m_pFirst = nullptr;
    m_pSecond = nullptr;
}
