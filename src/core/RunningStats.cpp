// Running statistics, integer ring buffer and histogram, field-of-view conversions
// (see RunningStats.h).
#include "core/RunningStats.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

// Keeps statistics over recent values and converts fields of view. The float window only stores on
// a push and marks its results stale; the first read afterwards recomputes them, so the cost falls
// on the reader. The integer ring just overwrites its oldest slot, while the histogram refreshes
// peak, mode and mean inside Add. All three own heap arrays and hold nothing until SetSize, Alloc
// or Init has succeeded.
CRunningStats::CRunningStats()
    : m_fPlotMax(FLOAT_MAX_VALUE), m_fPlotMin(FLOAT_MAX_VALUE), m_pLabelFormat("%.1f"), m_bGrid(true),
      m_nLastValueTextFlags(0), m_pValues(nullptr), m_nSize(0), m_nPosition(0), m_fMean(FLOAT_MAX_VALUE),
      m_fMedian(FLOAT_MAX_VALUE), m_fLast(0.0f), m_bExtremesStale(true), m_fWindowMax(0.0f),
      m_fWindowMin(0.0f), m_fLastFullWindowMin(0.0f), m_fMaxEver(-FLOAT_MAX_VALUE),
      m_fMinEver(FLOAT_MAX_VALUE), m_nPushes(0), m_bWrapped(false)
{
    m_BackgroundColor.SetBytes(0, 0, 0, 127);
    m_LineColor.SetBytes(255, 255, 0, 255);
}

CRunningStats::~CRunningStats()
{
    delete[] m_pValues;
}

void CRunningStats::SetSize(int n)
{
    delete[] m_pValues;
    m_pValues = nullptr;
    m_nSize = 0;
    if (n > 0)
    {
        // The new array is not zeroed. That is harmless because Clear rewinds the position and
        // wrap flag, and the statistics read only the slots counted by GetWindowCount. If memory
        // runs out, m_nSize stays 0 and Push skips the array.
        m_pValues = new (std::nothrow) float[n];
        if (m_pValues)
            m_nSize = n;
    }
    Clear();
}

void CRunningStats::Clear()
{
    m_nPosition = 0;
    m_bWrapped = false;
    m_nPushes = 0;
    m_fLast = 0.0f;
    m_fWindowMax = 0.0f;
    m_fWindowMin = 0.0f;
    m_bExtremesStale = true;
    // The all-time extremes start inverted, so the first value scanned replaces both.
    m_fMaxEver = -FLOAT_MAX_VALUE;
    m_fMinEver = FLOAT_MAX_VALUE;
    m_fMean = FLOAT_MAX_VALUE;
    m_fMedian = FLOAT_MAX_VALUE;
}

void CRunningStats::Push(float x)
{
    m_fLast = x;
    // Without a window (SetSize not called) the value is remembered as the last one only.
    if (m_nSize > 0)
    {
        m_pValues[m_nPosition] = x;
        if (++m_nPosition >= m_nSize)
            m_nPosition = 0;
        // Position 0 right after an increment means the last slot was just filled. From here on
        // GetWindowCount reports the full size and each push replaces the oldest value.
        if (m_nPosition == 0)
            m_bWrapped = true;
    }
    m_nPushes++;
    m_fMean = FLOAT_MAX_VALUE;
    m_fMedian = FLOAT_MAX_VALUE;
    m_bExtremesStale = true;
}

bool CRunningStats::PushIfChanged(float x, float threshold)
{
    // The comparison is with the last pushed value, not the last offered one, so slow drift adds
    // up. With last 1.0 and threshold 0.5, 1.3 is dropped and 1.6 is pushed.
    if (std::fabs(m_fLast - x) > threshold)
    {
        Push(x);
        return true;
    }
    return false;
}

float CRunningStats::GetMean()
{
    if (m_fMean == FLOAT_MAX_VALUE)
    {
        const int n = GetWindowCount();
        float sum = 0.0f;
        for (int i = 0; i < n; i++)
            sum += m_pValues[i];
        m_fMean = n > 0 ? sum / (float)n : 0.0f;
    }
    return m_fMean;
}

float CRunningStats::GetMedian()
{
    if (m_fMedian == FLOAT_MAX_VALUE)
    {
        const int n = GetWindowCount();
        if (n == 0)
            m_fMedian = 0.0f;
        else if (n == 1)
            m_fMedian = m_pValues[0];
        else if (n == 2)
            m_fMedian = (m_pValues[0] + m_pValues[1]) * 0.5f;
        else
        {
            // A copy is sorted because the window must stay in ring order for Push to overwrite
            // the oldest value.
            float* sorted = new (std::nothrow) float[n];
            // Without memory the mean stands in, and m_fMedian stays stale so the next call tries
            // again.
            if (!sorted)
                return GetMean();
            std::memcpy(sorted, m_pValues, sizeof(float) * n);
            std::sort(sorted, sorted + n);
            // Five values take sorted[2]; four take the average of sorted[1] and sorted[2].
            m_fMedian = (n & 1) ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) * 0.5f;
            delete[] sorted;
        }
    }
    return m_fMedian;
}

// The all-time extremes are merged only here, so a value overwritten before any query is missed: a
// window of 2 that receives 9, 1, 2 unqueried reports 2 as its maximum ever. An empty window
// leaves them unchanged.
void CRunningStats::UpdateExtremes()
{
    if (!m_bExtremesStale)
        return;
    float hi = -FLOAT_MAX_VALUE, lo = FLOAT_MAX_VALUE;
    const int n = GetWindowCount();
    for (int i = 0; i < n; i++)
    {
        hi = std::max(hi, m_pValues[i]);
        lo = std::min(lo, m_pValues[i]);
    }
    m_fWindowMax = hi;
    m_fWindowMin = lo;
    m_fMaxEver = std::max(m_fMaxEver, hi);
    m_fMinEver = std::min(m_fMinEver, lo);
    m_bExtremesStale = false;
}

float CRunningStats::GetWindowMax()
{
    UpdateExtremes();
    return m_fWindowMax;
}

float CRunningStats::GetWindowMin()
{
    UpdateExtremes();
    return m_fWindowMin;
}

float CRunningStats::GetLastFullWindowMin()
{
    // With 4 slots, a read after the fourth push refreshes the result, and reads after pushes 5 to
    // 7 return that same minimum.
    if (m_nPosition == 0)
    {
        UpdateExtremes();
        m_fLastFullWindowMin = m_fWindowMin;
    }
    return m_fLastFullWindowMin;
}

float CRunningStats::GetMaxEver()
{
    UpdateExtremes();
    return m_fMaxEver;
}

float CRunningStats::GetMinEver()
{
    UpdateExtremes();
    return m_fMinEver;
}

void CRunningStats::SetPlotRangeFrom(CRunningStats& other)
{
    m_fPlotMin = other.GetMinEver();
    m_fPlotMax = other.GetMaxEver();
}

void CRunningStats::GetPlotRange(float* lo, float* hi)
{
    *lo = m_fPlotMin == FLOAT_MAX_VALUE ? GetMinEver() : m_fPlotMin;
    *hi = m_fPlotMax == FLOAT_MAX_VALUE ? GetMaxEver() : m_fPlotMax;
    if (*lo == *hi)
        *hi = *lo + 0.0001f;
}

float CRunningStats::GetGridStep(float lo, float hi)
{
    // r is a tenth of the span, and the power of ten chosen puts 2 to 20 steps in the range: 0 to
    // 50 gives r = 5 and a step of 10.
    const float r = (hi - lo) / 10.0f;
    // Written as a negated test so that a NaN span also ends up without a grid.
    if (!(r >= 0.002f))
        return 0.0f;
    if (r < 0.02f)
        return 0.01f;
    if (r < 0.2f)
        return 0.1f;
    if (r < 2.0f)
        return 1.0f;
    if (r < 20.0f)
        return 10.0f;
    if (r < 200.0f)
        return 100.0f;
    return 0.0f;
}

// ---------------------------------------------------------------------------------------------

void CIntRingBuffer::Alloc(int n)
{
    delete[] m_pValues;
    m_pValues = n > 0 ? new (std::nothrow) int[n]() : nullptr;
    m_nCapacity = m_pValues ? n : 0;
    Reset();
}

void CIntRingBuffer::Reset()
{
    m_nIndex = 0;
    m_nCount = 0;
    m_bWrapped = false;
}

void CIntRingBuffer::Push(int v)
{
    if (m_nCapacity <= 0)
        return;
    m_pValues[m_nIndex] = v;
    if (++m_nIndex >= m_nCapacity)
    {
        m_nIndex = 0;
        m_bWrapped = true;
    }
    // Counts all pushes since Reset, so it grows past the capacity and is not the fill level.
    m_nCount++;
}

int CIntRingBuffer::GetPlotColumn(int slot) const
{
    // Oldest first: after the wrap the oldest sits at the write index; before it the points
    // are shifted right so the newest lands in the last column.
    if (m_bWrapped)
        return (slot - m_nIndex + m_nCapacity) % m_nCapacity;
    // With capacity 5 and index 3, slots 0 to 2 land in columns 2 to 4. After a wrap with index 2,
    // slot 2 is the oldest and gets column 0, slot 1 gets column 4.
    return m_nCapacity - m_nIndex + slot;
}

// ---------------------------------------------------------------------------------------------

void CIntHistogram::Init(int min, int max, unsigned limit)
{
    delete[] m_pBins;
    m_pBins = nullptr;
    if (max < min)
        max = min;
    m_nMin = min;
    m_nMax = max;
    m_nBins = max - min + 1;
    m_pBins = new (std::nothrow) unsigned[m_nBins]();
    if (!m_pBins)
        m_nBins = 0;
    m_nLimit = limit;
    m_nPeak = 0;
    // The sum is widened because min + max may not fit an int. This midpoint serves as the mode
    // until values arrive.
    m_nMode = (int)(((long long)min + max) / 2);
    m_nSamples = 0;
    m_nAdded = 0;
    m_fMean = 0.0f;
    m_nSmallest = max;
    m_nLargest = min;
    m_nFirst = 0;
}

void CIntHistogram::Add(int v)
{
    if (!m_pBins)
        return;
    if (v >= m_nMin && v <= m_nMax)
    {
        m_nAdded++;
        m_nSmallest = std::min(m_nSmallest, v);
        m_nLargest = std::max(m_nLargest, v);
        m_pBins[v - m_nMin]++;
        m_nSamples++;
        if (m_nFirst < FIRST_VALUES)
            m_FirstValues[m_nFirst++] = v;
        // Over the limit, every occupied bin loses one sample, so old values fade. With limit 10,
        // bins of 7 and 4 become 6 and 3, leaving 9 samples.
        if (m_nLimit != 0 && m_nSamples > m_nLimit)
            for (int i = 0; i < m_nBins; i++)
                if (m_pBins[i] != 0)
                {
                    m_pBins[i]--;
                    m_nSamples--;
                }
    }
    m_nPeak = 0;
    double weighted = 0.0;
    for (int i = 0; i < m_nBins; i++)
    {
        // The strict comparison lets the lowest value win a tie.
        if (m_pBins[i] > m_nPeak)
        {
            m_nPeak = m_pBins[i];
            m_nMode = m_nMin + i;
        }
        weighted += (double)i * m_pBins[i];
    }
    // The decay can empty every bin, for instance two different values with limit 1; the previous
    // mean is then kept.
    if (m_nSamples != 0)
        m_fMean = (float)(weighted / m_nSamples) + (float)m_nMin;
}

// ---------------------------------------------------------------------------------------------

float FovScaleByRatio(float angle, float ratio)
{
    // The ratio applies to the tangent of the half angle, not to the angle: 90 degrees at 16:9
    // gives about 121.3 degrees.
    float r = 2.0f * std::atan(std::tan(angle * 0.5f) * ratio);
    return WrapAngle2Pi(r);
}

float FovDivideByRatio(float angle, float ratio)
{
    // atan2 takes the ratio as its second argument, so a ratio of 0 needs no division.
    float r = 2.0f * std::atan2(std::tan(angle * 0.5f), ratio);
    return WrapAngle2Pi(r);
}

float CFovCache::Get(float angleDeg, float ratio)
{
    if (angleDeg != m_fAngle || ratio != m_fRatio)
    {
        m_fResult = FovScaleByRatio(angleDeg * DEG_TO_RAD, ratio) * RAD_TO_DEG;
        m_fAngle = angleDeg;
        m_fRatio = ratio;
    }
    return m_fResult;
}

float FloorToStep(float x, float step)
{
    if (step == 0.0f)
        return x;
    // Rounds toward zero, so x = -7 with step 5 gives -5, not -10.
    return step * std::trunc(x / step);
}
