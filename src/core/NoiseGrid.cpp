// CNoiseGrid filling, smoothing and sampling (see NoiseGrid.h).
#include "core/NoiseGrid.h"

#include <cmath>
#include <cstring>
#include <new>

#include "core/Log.h"
#include "core/Random.h"

// Owns one block of floats with the channels of a cell side by side, and turns random values into
// a seamless signal. Alloc must succeed first, then FillRandom must give the cells values, because
// AddRandom, Scale, Smooth and NormaliseChannel all work on what is already there. Smooth and
// Sample share Wrap, so opposite edges meet both in the blur and in the lookup. Sample writes to
// one member array, so a second call overwrites the values the first one returned.
bool CNoiseGrid::Alloc(int nx, int ny, int channels)
{
    // Freeing first means that a refused size or a failed allocation leaves an empty grid, not the
    // old one.
    Free();
    // The wrap-around addressing reaches two cells beyond an edge and folds back once, and the
    // sample field holds MAX_CHANNELS values.
    if (nx < 2 || ny < 2 || channels < 1 || channels > MAX_CHANNELS || nx > 4096 || ny > 4096)
    {
        LogMsg(__LINE__, __FILE__, LOGF_ERROR, "NOISE", "Noise grid %d x %d x %d refused", nx, ny, channels);
        return false;
    }
    m_pCells = new (std::nothrow) float[(size_t)nx * ny * channels];
    if (!m_pCells)
        return false;
    // The sizes are set only once the memory exists, so nonzero counts always go with a valid
    // block.
    m_nX = nx;
    m_nY = ny;
    m_nChannels = channels;
    m_nPlaneSize = nx * ny;
    m_nRowStride = nx * channels;
    return true;
}

void CNoiseGrid::Free()
{
    delete[] m_pCells;
    m_pCells = nullptr;
    // Zero counts make the fill and scale loops run no times on an empty grid; they have no null
    // check of their own.
    m_nX = m_nY = m_nChannels = m_nPlaneSize = m_nRowStride = 0;
}

void CNoiseGrid::FillRandom()
{
    const int n = m_nPlaneSize * m_nChannels;
    for (int i = 0; i < n; i++)
        m_pCells[i] = (float)RandomValue() / (float)RANDOM_MAX;
}

// The sum can exceed 1; NormaliseChannel brings a channel back into range.
void CNoiseGrid::AddRandom()
{
    const int n = m_nPlaneSize * m_nChannels;
    for (int i = 0; i < n; i++)
        m_pCells[i] += (float)RandomValue() / (float)RANDOM_MAX;
}

void CNoiseGrid::Scale(float f)
{
    const int n = m_nPlaneSize * m_nChannels;
    for (int i = 0; i < n; i++)
        m_pCells[i] *= f;
}

void CNoiseGrid::Smooth(int channel, float a, float b, float c)
{
    if (!m_pCells || channel < 0 || channel >= m_nChannels)
        return;
    const float s = a + b + c;
    if (s == 0.0f)
        return;
    const int n = m_nPlaneSize * m_nChannels;
    float* copy = new (std::nothrow) float[n];
    if (!copy)
        return;
    // Every cell must read its neighbours' values from before the pass; blurring in place would
    // make the result depend on scan order.
    std::memcpy(copy, m_pCells, sizeof(float) * n);
    auto at = [&](int x, int y) {
        return copy[channel + Wrap(x, m_nX) * m_nChannels + Wrap(y, m_nY) * m_nRowStride];
    };
    // Each ring's share is split over its cells: 4, 2, 2 gives 0.5, 0.25 / 8 and 0.25 / 12, which
    // total 1 over the 21 cells, so a flat channel keeps its level.
    const float wa = a / s, wb = b / s / 8.0f, wc = c / s / 12.0f;
    for (int y = 0; y < m_nY; y++)
        for (int x = 0; x < m_nX; x++)
        {
            float ring1 = 0.0f;
            for (int dy = -1; dy <= 1; dy++)
                for (int dx = -1; dx <= 1; dx++)
                    if (dx || dy)
                        ring1 += at(x + dx, y + dy);
            float ring2 = 0.0f;
            for (int d = -1; d <= 1; d++)
            {
                ring2 += at(x + d, y - 2) + at(x + d, y + 2);  // top and bottom rows
                ring2 += at(x - 2, y + d) + at(x + 2, y + d);  // left and right columns
            }
            Cell(x, y, channel) = wa * at(x, y) + wb * ring1 + wc * ring2;
        }
    delete[] copy;
}

void CNoiseGrid::NormaliseChannel(int channel)
{
    if (!m_pCells || channel < 0 || channel >= m_nChannels)
        return;
    float lo = Cell(0, 0, channel), hi = lo;
    for (int y = 0; y < m_nY; y++)
        for (int x = 0; x < m_nX; x++)
        {
            const float v = Cell(x, y, channel);
            lo = v < lo ? v : lo;
            hi = v > hi ? v : hi;
        }
    const float range = hi - lo;
    // Written as a negation so that a NaN range also lands here.
    if (!(range > 0.0f))
    {
        // A flat channel has no range to stretch; 0 keeps every value inside 0..1.
        LogMsg(__LINE__, __FILE__, LOGF_WARN, "NOISE", "Noise channel %d is constant (%g); set to 0", channel,
               (double)lo);
        for (int y = 0; y < m_nY; y++)
            for (int x = 0; x < m_nX; x++)
                Cell(x, y, channel) = 0.0f;
        return;
    }
    for (int y = 0; y < m_nY; y++)
        for (int x = 0; x < m_nX; x++)
            Cell(x, y, channel) = (Cell(x, y, channel) - lo) / range;
}

const float* CNoiseGrid::Sample(float u, float v)
{
    if (!m_pCells)
    {
        std::memset(m_Sample, 0, sizeof(m_Sample));
        return m_Sample;
    }
    float fu = u - std::trunc(u), fv = v - std::trunc(v);
    // Negative coordinates keep their fractional part's sign; fold them into [0, 1) so the
    // cell indices stay inside the grid.
    if (fu < 0.0f)
        fu += 1.0f;
    if (fv < 0.0f)
        fv += 1.0f;
    // A tiny negative fraction plus 1 can round to exactly 1, and an infinite or NaN coordinate
    // gives NaN; both become 0 before the cast to an index.
    if (!(fu >= 0.0f && fu < 1.0f))
        fu = 0.0f;
    if (!(fv >= 0.0f && fv < 1.0f))
        fv = 0.0f;
    const float fx = fu * m_nX, fy = fv * m_nY;
    int x0 = (int)fx, y0 = (int)fy;
    const float wx = fx - x0, wy = fy - y0;
    x0 = Wrap(x0, m_nX);
    y0 = Wrap(y0, m_nY);
    // With 8 cells, u = 0.9 gives fx = 7.2: cell 7 weighs 0.8 and its right neighbour, wrapped to
    // cell 0, weighs 0.2.
    const int x1 = Wrap(x0 + 1, m_nX), y1 = Wrap(y0 + 1, m_nY);
    for (int c = 0; c < m_nChannels; c++)
        m_Sample[c] = (1.0f - wy) * ((1.0f - wx) * Cell(x0, y0, c) + wx * Cell(x1, y0, c)) +
                      wy * ((1.0f - wx) * Cell(x0, y1, c) + wx * Cell(x1, y1, c));
    return m_Sample;
}
