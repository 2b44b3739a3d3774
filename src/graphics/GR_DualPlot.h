// GR_DualPlot.h - CDualPlot: two related signals (a set point and the value that follows it)
// drawn as two line graphs in one rectangle on the same value range, one sample per pixel
// column. The first graph is drawn on the second's all-time range from the frame after the
// second has one; its value label sits at the bottom, the second's at the top.
#pragma once

struct TGRRect;
class CRunningStats;

class CDualPlot
{
public:
    CDualPlot() = default;
    ~CDualPlot() { Delete(); }
    CDualPlot(const CDualPlot&) = delete;
    CDualPlot& operator=(const CDualPlot&) = delete;

    // Makes both graphs (cyan over the default background, yellow without one).
    void Create();
    // One frame: pushes and draws both values into the rectangle. A width other than the
    // graphs' ring size resizes both rings, which clears them.
    void Update(const TGRRect& rect, float first, float second);
    // Clears both histories.
    void Reset();
    void Delete();

    CRunningStats* GetFirst() const { return m_pFirst; }
    CRunningStats* GetSecond() const { return m_pSecond; }

private:
    CRunningStats* m_pFirst = nullptr;    // owned
    CRunningStats* m_pSecond = nullptr;   // owned
};
