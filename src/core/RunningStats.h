// Small statistics containers and field-of-view conversions.
//
// CRunningStats: a window of the last n floats with lazily cached mean, median and extremes
// (the frame clock pushes every frame but reads only the mean). CIntRingBuffer: a window of
// integers. CIntHistogram: counts per integer value with mode and mean. CFovCache and the
// FovScaleByRatio family convert vertical to horizontal fields of view. Core draws nothing: the
// drawing layer plots a window for the developer views.
#pragma once
#include <cstdint>

#include "core/MathUtil.h"

class CRunningStats
{
public:
    CRunningStats();
    ~CRunningStats();
    CRunningStats(const CRunningStats&) = delete;
    CRunningStats& operator=(const CRunningStats&) = delete;

    // A window of n values (0 frees it), cleared.
    void SetSize(int n);
    void Clear();
    void Push(float x);
    // Pushes only when |last - x| > threshold; true when pushed.
    bool PushIfChanged(float x, float threshold);

    // Statistics over the window (storage order); each is cached until the next push.
    float GetMean();
    float GetMedian();
    float GetWindowMax();
    float GetWindowMin();
    // Refreshed only while the write position is 0 (just wrapped, or empty).
    float GetLastFullWindowMin();
    // Extremes of every value seen in the window by some query since the last Clear.
    float GetMaxEver();
    float GetMinEver();
    // This plot range = the other's all-time extremes.
    void SetPlotRangeFrom(CRunningStats& other);

    int GetSize() const { return m_nSize; }
    int GetPosition() const { return m_nPosition; }
    int GetPushes() const { return m_nPushes; }
    bool IsWrapped() const { return m_bWrapped; }
    float GetLast() const { return m_fLast; }
    // Values in the window: m_nPosition before the first wrap, n after.
    int GetWindowCount() const { return m_bWrapped ? m_nSize : m_nPosition; }
    const float* GetValues() const { return m_pValues; }

    // Plot range of the next plot: the fixed range, or the all-time extremes when automatic;
    // a zero span is widened by 0.0001.
    void GetPlotRange(float* lo, float* hi);
    // Grid spacing for a plot range (0: no grid).
    static float GetGridStep(float lo, float hi);

    // Plot settings.
    float m_fPlotMax;             // FLOAT_MAX_VALUE = automatic
    float m_fPlotMin;
    const char* m_pLabelFormat;   // "%.1f"
    TColorRGBA8 m_BackgroundColor;  // drawn when its alpha is not 0
    TColorRGBA8 m_LineColor;
    bool m_bGrid;
    int32_t m_nLastValueTextFlags;

private:
    void UpdateExtremes();

    float* m_pValues;  // owned
    int32_t m_nSize;
    int32_t m_nPosition;
    float m_fMean;     // FLOAT_MAX_VALUE = stale
    float m_fMedian;   // FLOAT_MAX_VALUE = stale
    float m_fLast;
    bool m_bExtremesStale;
    float m_fWindowMax, m_fWindowMin;
    float m_fLastFullWindowMin;
    float m_fMaxEver, m_fMinEver;
    int32_t m_nPushes;
    bool m_bWrapped;
};

class CIntRingBuffer
{
public:
    CIntRingBuffer() = default;
    ~CIntRingBuffer() { delete[] m_pValues; }
    CIntRingBuffer(const CIntRingBuffer&) = delete;
    CIntRingBuffer& operator=(const CIntRingBuffer&) = delete;

    void Alloc(int n);
    void Reset();
    void Push(int v);
    // Column offset (0..capacity-1) at which the value in slot i is drawn: oldest at the left,
    // newest always at capacity - 1.
    int GetPlotColumn(int slot) const;

    int GetCapacity() const { return m_nCapacity; }
    int GetIndex() const { return m_nIndex; }
    int GetCount() const { return m_nCount; }
    bool IsWrapped() const { return m_bWrapped; }
    const int* GetValues() const { return m_pValues; }

private:
    int* m_pValues = nullptr;  // owned
    int32_t m_nCapacity = 0;
    int32_t m_nIndex = 0;
    int32_t m_nCount = 0;
    bool m_bWrapped = false;
};

class CIntHistogram
{
public:
    enum { FIRST_VALUES = 20 };

    CIntHistogram() = default;
    ~CIntHistogram() { delete[] m_pBins; }
    CIntHistogram(const CIntHistogram&) = delete;
    CIntHistogram& operator=(const CIntHistogram&) = delete;

    // Bins for every integer in [min, max]; limit 0 = no limit on the samples kept.
    void Init(int min, int max, unsigned limit);
    void Add(int v);

    unsigned GetBin(int v) const { return (v >= m_nMin && v <= m_nMax && m_pBins) ? m_pBins[v - m_nMin] : 0; }
    unsigned GetPeak() const { return m_nPeak; }
    int GetMode() const { return m_nMode; }
    float GetMean() const { return m_fMean; }
    unsigned GetValuesAdded() const { return m_nAdded; }
    unsigned GetSamples() const { return m_nSamples; }
    int GetSmallestSeen() const { return m_nSmallest; }
    int GetLargestSeen() const { return m_nLargest; }
    int GetFirstValueCount() const { return m_nFirst; }
    const int* GetFirstValues() const { return m_FirstValues; }

private:
    unsigned* m_pBins = nullptr;  // owned
    int32_t m_nMin = 0, m_nMax = 0, m_nBins = 0;
    unsigned m_nPeak = 0;
    int32_t m_nMode = 0;
    unsigned m_nAdded = 0;
    unsigned m_nSamples = 0;
    unsigned m_nLimit = 0;
    float m_fMean = 0.0f;
    int32_t m_nSmallest = 0, m_nLargest = 0;
    int m_FirstValues[FIRST_VALUES] = {};
    int32_t m_nFirst = 0;
};

// 2 atan(tan(angle / 2) ratio) in [0, 2 pi): vertical to horizontal field of view (radians).
float FovScaleByRatio(float angle, float ratio);
// 2 atan2(tan(angle / 2), ratio) in [0, 2 pi): the inverse conversion.
float FovDivideByRatio(float angle, float ratio);

class CFovCache
{
public:
    // Horizontal field of view in degrees for a vertical one in degrees; recomputed only when
    // an input changed.
    float Get(float angleDeg, float ratio);

    float m_fResult = 0.0f;
    float m_fAngle = 0.0f;
    float m_fRatio = 0.0f;
};

// step trunc(x / step) (toward zero); x itself when step is 0.
float FloorToStep(float x, float step);
