// CTableData lookups and CValueTracker steps (see TableData.h).
#include "core/TableData.h"

#include <cmath>
#include <cstring>
#include <new>

#include "core/Log.h"

namespace
{
// Initial column colours: red, green, cyan, white, light yellow, magenta, light blue,
// light red, orange.
const uint8_t kColumnColors[CTableData::MAX_COLUMNS][3] = {
    {255, 0, 0},     {0, 255, 0},     {0, 255, 255},  {255, 255, 255}, {255, 255, 100},
    {255, 0, 255},   {150, 150, 255}, {255, 80, 80},  {255, 127, 0},
};
}  // namespace

// m_bDegenerateLogged is set to false only here. ResetSettings leaves it alone, so a table that
// has warned once stays silent even after it is cleared and refilled.
CTableData::CTableData()
    : m_nColumns(-1), m_bSorted(false), m_bDegenerateLogged(false), m_pRows(nullptr), m_nRows(0),
      m_nCapacity(0)
{
    ResetSettings();
}

CTableData::~CTableData()
{
    delete[] m_pRows;
}

void CTableData::ResetSettings()
{
    // The x and value ranges start inverted so that the first row added replaces both ends. The
    // column ranges start at 0 instead, so a column holding 5 to 9 reports 0 to 9.
    m_fXMin = FLOAT_MAX_VALUE;
    m_fXMax = -FLOAT_MAX_VALUE;
    m_fValueMin = FLOAT_MAX_VALUE;
    m_fValueMax = -FLOAT_MAX_VALUE;
    for (int i = 0; i < MAX_COLUMNS; i++)
    {
        m_fColumnMin[i] = 0.0f;
        m_fColumnMax[i] = 0.0f;
        m_ColumnNames[i].Format("Data[%i]", i);
        m_ColumnColors[i].SetBytes(kColumnColors[i][0], kColumnColors[i][1], kColumnColors[i][2], 255);
    }
    m_Name.Assign("Table");
    m_nColumns = -1;
    m_bSorted = false;
    m_nXAxisPlacement = 1;
    m_nYAxisPlacement = 1;
}

void CTableData::Clear(int reserve)
{
    ResetSettings();
    delete[] m_pRows;
    m_pRows = nullptr;
    m_nRows = 0;
    m_nCapacity = 0;
    if (reserve > 0)
        Reserve(reserve);
}

void CTableData::RemoveAllRows()
{
    ResetSettings();
    m_nRows = 0;
}

// Grows only. AddRow, starting from nothing, asks for 10, then 25, then 47 rows.
bool CTableData::Reserve(int capacity)
{
    if (capacity <= m_nCapacity)
        return true;
    // The new block is obtained before the old one is freed, so a failed allocation leaves rows
    // and capacity as they were.
    TTableDataRow* rows = new (std::nothrow) TTableDataRow[capacity];
    if (!rows)
        return false;
    if (m_nRows > 0)
        std::memcpy(rows, m_pRows, sizeof(TTableDataRow) * m_nRows);
    delete[] m_pRows;
    m_pRows = rows;
    m_nCapacity = capacity;
    return true;
}

void CTableData::AddRow(float x, const float* values, int count)
{
    if (count < 0)
        count = 0;
    if (count > MAX_COLUMNS)
    {
        LogMsg(__LINE__, __FILE__, LOGF_ERROR, "TABLE", "Table <%s>: row of %d values, only %d kept",
               m_Name.Get(), count, (int)MAX_COLUMNS);
        count = MAX_COLUMNS;
    }
    m_nColumns = count;
    // Grown by half again each time: a long table is not copied over once per ten rows.
    if (m_nRows + 1 > m_nCapacity && !Reserve(m_nRows + ROW_GROW_STEP + m_nCapacity / 2))
        return;
    TTableDataRow& row = m_pRows[m_nRows++];
    // Fresh storage is uninitialised and RemoveAllRows leaves old rows in it, so the columns
    // beyond count must be zeroed here.
    std::memset(&row, 0, sizeof(row));
    row.x = x;
    m_fXMax = MaxF(m_fXMax, x);
    m_fXMin = MinF(m_fXMin, x);
    for (int i = 0; i < count; i++)
    {
        const float v = values[i];
        m_fColumnMax[i] = MaxF(m_fColumnMax[i], v);
        m_fColumnMin[i] = MinF(m_fColumnMin[i], v);
        m_fValueMax = MaxF(m_fValueMax, v);
        m_fValueMin = MinF(m_fValueMin, v);
        row.v[i] = v;
    }
    // The next Interpolate call sorts again, even if this row was added in order.
    m_bSorted = false;
}

void CTableData::AddEntry(const TTableDataEntry_Base& entry)
{
    AddRow(entry.GetX(), entry.GetValues(), entry.GetDimension());
}

// Clear also resets the name, colours and placements, so set those after filling. The array is
// indexed by its concrete entry type because 2D and 4D entries differ in size; a base pointer
// would step by the wrong distance.
void CTableData::FillFrom2DEntries(const TTableDataEntry2D* entries, int n)
{
    Clear(n);
    for (int i = 0; i < n; i++)
        AddEntry(entries[i]);
}

void CTableData::FillFrom4DEntries(const TTableDataEntry4D* entries, int n)
{
    Clear(n);
    for (int i = 0; i < n; i++)
        AddEntry(entries[i]);
}

void CTableData::Sort()
{
    m_bSorted = true;
    // A stable insertion sort: tables are short and filled nearly in order, and rows with
    // equal x keep the order they were added in.
    for (int i = 1; i < m_nRows; i++)
    {
        // A copy, not a reference: the shifting below overwrites slot i. With x of 1, 3, 2 the row
        // at 2 is lifted out, 3 moves up one slot and 2 drops into the gap.
        const TTableDataRow row = m_pRows[i];
        int j = i - 1;
        while (j >= 0 && m_pRows[j].x > row.x)
        {
            m_pRows[j + 1] = m_pRows[j];
            j--;
        }
        m_pRows[j + 1] = row;
    }
}

int CTableData::FindInterval(float x) const
{
    if (m_nRows <= 2)
        return 0;
    int lo = 0, hi = m_nRows - 1;
    while (hi - lo > 1)
    {
        const int mid = (lo + hi) / 2;
        if (m_pRows[mid].x <= x)
            lo = mid;
        else
            hi = mid;
    }
    return lo;
}

void CTableData::Interpolate(float x, float* out, int count)
{
    // A table without rows has a column count of -1, so n is negative and out keeps whatever the
    // caller put there.
    const int n = count < m_nColumns ? count : m_nColumns;
    if (n <= 0 || m_nRows == 0)
        return;
    // Sorting here reorders the stored rows, so an index used with GetRow before the first lookup
    // may name another row afterwards.
    if (!m_bSorted)
        Sort();
    if (m_nRows == 1)
    {
        if (!m_bDegenerateLogged)
        {
            m_bDegenerateLogged = true;
            LogMsg(__LINE__, __FILE__, LOGF_WARN, "TABLE", "Table <%s> has a single row: its values are used for every x",
                   m_Name.Get());
        }
        for (int i = 0; i < n; i++)
            out[i] = m_pRows[0].v[i];
        return;
    }
    // Clamping keeps t within 0..1, which holds the end values instead of extrapolating.
    if (x < m_fXMin)
        x = m_fXMin;
    else if (x > m_fXMax)
        x = m_fXMax;
    const int a = FindInterval(x);
    const TTableDataRow& ra = m_pRows[a];
    const TTableDataRow& rb = m_pRows[a + 1];
    // Between rows at x = 10 and 20, x = 12.5 gives t = 0.25, so values 4 and 8 blend to 5. A zero
    // span leaves t at 0 and takes row a.
    const float span = rb.x - ra.x;
    float t = 0.0f;
    if (span != 0.0f)
        t = (x - ra.x) / span;
    else if (!m_bDegenerateLogged)
    {
        // Two rows at one x (a step in the curve) have no slope between them.
        m_bDegenerateLogged = true;
        LogMsg(__LINE__, __FILE__, LOGF_WARN, "TABLE", "Table <%s> has two rows at x = %g", m_Name.Get(),
               (double)ra.x);
    }
    for (int i = 0; i < n; i++)
        out[i] = (1.0f - t) * ra.v[i] + t * rb.v[i];
}

// Finds the row whose value is nearest, then refines x towards one neighbour. It does not sort, so
// rows must already be in ascending x. The result 0 also stands for a bad column or too few rows.
float CTableData::FindXForValue(int column, float value, float x0, float x1) const
{
    if (column < 0 || column >= MAX_COLUMNS || m_nRows < 2)
        return 0.0f;
    const int i0 = FindInterval(x0);
    const int i1 = FindInterval(x1) + 1;
    // The window i0..i1 includes both ends, so at least five rows are needed for a search.
    if (i1 - i0 <= 3)
        return 0.0f;
    int k = i0;
    float best = std::fabs(m_pRows[i0].v[column] - value);
    for (int i = i0 + 1; i <= i1; i++)
    {
        const float d = std::fabs(m_pRows[i].v[column] - value);
        // The strict comparison keeps the earliest row when several are equally near.
        if (d < best)
        {
            best = d;
            k = i;
        }
    }
    // A best row at the edge of the window lacks a neighbour on one side, so its x is returned
    // unrefined.
    if (k <= i0 || k >= i1)
        return m_pRows[k].x;
    const float vPrev = m_pRows[k - 1].v[column];
    const float vNext = m_pRows[k + 1].v[column];
    const int nb = std::fabs(value - vPrev) < std::fabs(value - vNext) ? k - 1 : k + 1;
    const float vn = m_pRows[nb].v[column];
    const float vk = m_pRows[k].v[column];
    if (vk == vn)
        return m_pRows[k].x;  // flat between them: the nearest row is the answer
    // With the nearest row at x = 2 holding 10, its neighbour at x = 3 holding 20 and a wanted
    // value of 12, m is 0.8 and the result is 2.2.
    const float m = (value - vn) / (vk - vn);
    return m_pRows[nb].x * (1.0f - m) + m * m_pRows[k].x;
}

// ---------------------------------------------------------------------------------------------

bool CValueTracker::Step(float dt, bool* reached)
{
    // The stopwatch times only the velocity mode's steps that take their time from it (dt = -1);
    // a step given its time stays off the clock, which a model's parts would otherwise read
    // several times in every sub-step.
    const bool timed = TrackMode == TRACK_MODE_VELOCITY && dt == -1.0f;
    if (CurrentValue == TargetValue)
    {
        // Restarting while at rest keeps idle time out of the next move, which would otherwise
        // begin with a jump.
        if (timed)
            Stopwatch.Restart();
        // An already settled value reports false here; true comes only from the step that arrives.
        if (reached)
            *reached = false;
        return false;
    }
    float d;
    switch (TrackMode)
    {
    case TRACK_MODE_VELOCITY:
        if (timed)
        {
            dt = (float)Stopwatch.GetElapsed();
            Stopwatch.Restart();
        }
        d = dt * (CurrentValue > TargetValue ? VelocityDec : VelocityInc);
        break;
    case TRACK_MODE_EXP:
    {
        // With Exp 0.5, a threshold of 3 and a move from 0 to 8, the steps are 4 and 2. The
        // remaining 2 is below the threshold, so the last step of 2 repeats and lands on 8 rather
        // than halving on.
        const float diff = std::fabs(TargetValue - CurrentValue);
        // The end branch keeps the last step; before any step was taken there is none (the
        // initial -1 would move the value away from the target), so take a normal one.
        if (Exp_EndIfDiffSmaller > diff && LastExpStep > 0.0f)
            d = LastExpStep;
        else
        {
            d = diff * Exp;
            LastExpStep = d;
        }
        break;
    }
    // TRACK_MODE_NONE lands here too; it holds still only while Increment is 0.
    default:
        d = Increment;
        break;
    }
    // A target within d is assigned exactly, so the equality tests work despite float rounding.
    // From 9 with d = 2, a target of 10 gives 10, not 11.
    if (TargetValue < CurrentValue - d)
        CurrentValue -= d;
    else if (TargetValue > CurrentValue + d)
        CurrentValue += d;
    else
        CurrentValue = TargetValue;
    if (reached)
        *reached = CurrentValue == TargetValue;
    return true;
}

// The target may leave the 0..360 range: from 350, a request for 10 wraps the difference of -340
// to 20 and sets 370. Step can then move straight there without knowing about angles.
void CValueTracker::SetTargetAngleDeg(float deg)
{
    float diff = deg - CurrentValue;
    WrapDeg180(diff);
    TargetValue = CurrentValue + diff;
}

// Appends to out, keeping its earlier text. Modes without a case, TRACK_MODE_NONE among them,
// print as "?".
void CValueTracker::DebugText(CStr& out) const
{
    const char* mode = "?";
    switch (TrackMode)
    {
    case TRACK_MODE_CONST_INC: mode = "TRACK_MODE_CONST_INC"; break;
    case TRACK_MODE_VELOCITY: mode = "TRACK_MODE_VELOCITY"; break;
    case TRACK_MODE_EXP: mode = "TRACK_MODE_EXP"; break;
    default: break;
    }
    out.AppendFormat("  TrackMode      %s\n  CurrentValue   %f\n  TargetValue    %f\n  Increment      %f\n"
                     "  VelocityInc    %f\n  VelocityDec    %f\n  Exp            %f\n  Exp_EndIfDiffSmaller %f\n",
                     mode, (double)CurrentValue, (double)TargetValue, (double)Increment, (double)VelocityInc,
                     (double)VelocityDec, (double)Exp, (double)Exp_EndIfDiffSmaller);
}
