// Sampled curves and value smoothing shared by many subsystems.
//
// CTableData: rows of an x and up to nine values (airfoil coefficients, engine, motor and battery
// curves, sound volume tables ...), looked up piecewise-linearly by x with the ends held.
// CValueTracker: a current value moved toward a target by a bounded step per Step, without
// overshoot, in one of three modes. Core draws nothing: the drawing layer plots a table for the
// developer views.
#pragma once
#include <cstdint>

#include "core/MathUtil.h"
#include "core/Stopwatch.h"
#include "core/Str.h"

// A built-in row that callers keep in static arrays and copy into a table.
struct TTableDataEntry_Base
{
    virtual ~TTableDataEntry_Base() = default;
    virtual int GetDimension() const = 0;
    virtual const float* GetValues() const = 0;
    virtual float* GetValues() = 0;
    virtual float GetX() const = 0;
};

struct TTableDataEntry2D : TTableDataEntry_Base
{
    float x;
    float v[2];
    TTableDataEntry2D(float ax = 0, float v0 = 0, float v1 = 0) : x(ax), v{v0, v1} {}
    int GetDimension() const override { return 2; }
    const float* GetValues() const override { return v; }
    float* GetValues() override { return v; }
    float GetX() const override { return x; }
};

struct TTableDataEntry4D : TTableDataEntry_Base
{
    float x;
    float v[4];
    TTableDataEntry4D(float ax = 0, float v0 = 0, float v1 = 0, float v2 = 0, float v3 = 0)
        : x(ax), v{v0, v1, v2, v3} {}
    int GetDimension() const override { return 4; }
    const float* GetValues() const override { return v; }
    float* GetValues() override { return v; }
    float GetX() const override { return x; }
};

// One row: x, then values 0..8 (values beyond the row's count are 0). 40 bytes.
struct TTableDataRow
{
    float x;
    float v[9];
};

class CTableData
{
public:
    enum
    {
        MAX_COLUMNS = 9,
        ROW_GROW_STEP = 10,
    };

    CTableData();
    ~CTableData();
    CTableData(const CTableData&) = delete;
    CTableData& operator=(const CTableData&) = delete;

    // Resets every setting, drops the rows and their storage, then reserves room for `reserve`.
    void Clear(int reserve = 0);
    // Resets every setting and empties the table, keeping the storage.
    void RemoveAllRows();
    // Appends a row of `count` (1..9) values; the last row added decides the column count.
    void AddRow(float x, const float* values, int count);
    void AddEntry(const TTableDataEntry_Base& entry);
    void FillFrom2DEntries(const TTableDataEntry2D* entries, int n);
    void FillFrom4DEntries(const TTableDataEntry4D* entries, int n);

    // Writes min(count, column count) values interpolated at x, clamped into the x range.
    // Sorts the rows first when rows were added since the last lookup. A single row answers
    // with its own values; two rows at the same x answer with the first of them (logged once).
    void Interpolate(float x, float* out, int count);
    // The x between x0 and x1 at which `column` reaches `value`, or 0 (rows in present order).
    float FindXForValue(int column, float value, float x0, float x1) const;

    int GetRowCount() const { return m_nRows; }
    const TTableDataRow& GetRow(int i) const { return m_pRows[i]; }
    int GetColumnCount() const { return m_nColumns; }
    bool IsSorted() const { return m_bSorted; }

    // Ranges (the per-column ranges always include 0).
    float m_fXMin, m_fXMax;
    float m_fValueMin, m_fValueMax;
    float m_fColumnMin[MAX_COLUMNS], m_fColumnMax[MAX_COLUMNS];
    // Display settings; callers set them after filling, since Clear/RemoveAllRows reset them.
    CStr m_ColumnNames[MAX_COLUMNS];
    TColorRGBA8 m_ColumnColors[MAX_COLUMNS];
    CStr m_Name;
    int32_t m_nXAxisPlacement;  // 0 top, 1 middle, 2 bottom
    int32_t m_nYAxisPlacement;  // 0 left, 1 middle

private:
    void ResetSettings();
    bool Reserve(int capacity);
    void Sort();
    // First row of the interval holding x (rows a and a + 1).
    int FindInterval(float x) const;

    int32_t m_nColumns;  // -1 until a row is added
    bool m_bSorted;
    bool m_bDegenerateLogged;
    TTableDataRow* m_pRows;  // owned
    int32_t m_nRows;
    int32_t m_nCapacity;
};

enum
{
    TRACK_MODE_NONE = 0,
    TRACK_MODE_CONST_INC = 1,  // fixed step per Step
    TRACK_MODE_VELOCITY = 2,   // rate per second, rising and falling rates apart
    TRACK_MODE_EXP = 3,        // a fraction of the remaining difference per Step
};

// The owner sets the mode and rates and writes CurrentValue / TargetValue directly.
class CValueTracker
{
public:
    float CurrentValue = 0.0f;
    float TargetValue = 0.0f;
    int32_t TrackMode = TRACK_MODE_NONE;
    float Increment = 0.0f;           // step of modes 0 and 1
    CStopwatch Stopwatch;             // time base of TRACK_MODE_VELOCITY
    float VelocityInc = 1.0f;         // units per second while rising
    float VelocityDec = 1.0f;         // units per second while falling
    float Exp = 1.0f;                 // fraction of the difference per step (mode 3)
    float Exp_EndIfDiffSmaller = -1.0f;  // below this difference mode 3 keeps its last step
    float LastExpStep = -1.0f;

    // One step; dt = -1 takes the time since the previous such step from the own stopwatch (a
    // step given its dt leaves the stopwatch alone).
    // Returns false when the value already equalled the target; *reached tells whether it
    // does now.
    bool Step(float dt, bool* reached = nullptr);
    // Target = current + the difference to `deg` wrapped into [-180, 180): the short way round.
    void SetTargetAngleDeg(float deg);
    void DebugText(CStr& out) const;
};
