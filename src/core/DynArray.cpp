// DynArray.cpp - the growth operation of CDynArray and the coloured point and line lists.
#include "core/DynArray.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
// Opaque white: the colour of the user interface's text (standard colour 43).
const TColorRGBA8 kWhite = {255, 255, 255, 255};
const TColorRGBA8 kBlack = {0, 0, 0, 255};
}  // namespace

// ---------------------------------------------------------------------------------------------
// CDynArray

void CDynArray::Init()
{
    m_bOwns = false;
    m_GrowStep = 0;
    m_Capacity = 0;
    m_Count = 0;
    m_pElements = nullptr;
}

void CDynArray::Free()
{
    if (m_bOwns)
        std::free(m_pElements);
    Init();
}

void CDynArray::Attach(void* pElements, int capacity, int count)
{
    const int growStep = m_GrowStep;
    Free();
    m_GrowStep = growStep;
    m_pElements = pElements;
    m_Capacity = capacity;
    m_Count = count;
    m_bOwns = false;
}

bool CDynArray::ReserveRaw(int capacity, int elementSize)
{
    if (capacity <= m_Capacity)
        return true;
    const size_t bytes = size_t(capacity) * size_t(elementSize);
    void* pNew;
    if (m_bOwns)
    {
        // realloc moves large blocks by remapping their pages instead of copying them.
        pNew = std::realloc(m_pElements, bytes);
        if (pNew == nullptr)
            return false;   // the old block is still ours and whole
    }
    else
    {
        pNew = std::malloc(bytes);
        if (pNew == nullptr)
            return false;
        if (m_Count > 0)
            std::memcpy(pNew, m_pElements, size_t(m_Count) * size_t(elementSize));
    }
    m_pElements = pNew;
    m_bOwns = true;
    m_Capacity = capacity;
    return true;
}

int CDynArray::AddRaw(int n, int elementSize)
{
    if (n <= 0)
        return -1;
    if (n > INT32_MAX - m_Count)
        return -1;
    if (m_Count + n > m_Capacity)
    {
        // Growing by half the count at least keeps a long run of appends linear: a fixed step
        // copies the whole array every few appends (a model of many wings loaded in minutes).
        int extra = m_GrowStep > n ? m_GrowStep : n;
        if (extra < m_Count / 2)
            extra = m_Count / 2;
        if (extra > INT32_MAX - m_Count)
            extra = INT32_MAX - m_Count;
        if (!ReserveRaw(m_Count + extra, elementSize))
            return -1;
    }
    const int first = m_Count;
    m_Count += n;
    return first;
}

int CDynArray::AddSlots(int n)
{
    const int first = AddRaw(n, int(sizeof(void*)));
    if (first >= 0)
        std::memset(static_cast<void**>(m_pElements) + first, 0, size_t(n) * sizeof(void*));
    return first;
}

int CDynArray::Append(void* p)
{
    const int i = AddSlots(1);
    if (i >= 0)
        SetPtr(i, p);
    return i;
}

// ---------------------------------------------------------------------------------------------
// CColorPointList

CColorPointList::CColorPointList()
{
    m_GrowStep = 50;
    ReserveRaw(10, int(sizeof(TColorPoint)));
}

int CColorPointList::AddEmpty(int n)
{
    const int first = AddRaw(n, int(sizeof(TColorPoint)));
    if (first >= 0)
        for (int i = first; i < m_Count; ++i)
            Points()[i] = TColorPoint{0.0f, 0.0f, 0.0f, kBlack};
    return first;
}

void CColorPointList::Add(const float position[3], const TColorRGBA8* pColor)
{
    Add(position[0], position[1], position[2], pColor);
}

void CColorPointList::Add(float x, float y, float z, const TColorRGBA8* pColor)
{
    const int i = AddEmpty(1);
    if (i < 0)
        return;
    Points()[i] = TColorPoint{x, y, z, pColor ? *pColor : kWhite};
}

void CColorPointList::Append(const CColorPointList& other)
{
    if (&other == this || other.m_Count == 0)
    {
        if (&other == this && m_Count > 0)
        {
            // Appending a list to itself: the source would move while it grows.
            const int n = m_Count;
            if (AddEmpty(n) >= 0)
                std::memcpy(Points() + n, Points(), size_t(n) * sizeof(TColorPoint));
        }
        return;
    }
    // Every new point is copied over at once: no need to clear it first (a model's mass sum
    // appends millions of points).
    const int first = AddRaw(other.m_Count, int(sizeof(TColorPoint)));
    if (first >= 0)
        std::memcpy(Points() + first, other.Points(), size_t(other.m_Count) * sizeof(TColorPoint));
}

// ---------------------------------------------------------------------------------------------
// CColorLineList

CColorLineList::CColorLineList()
{
    m_GrowStep = 50;
    ReserveRaw(10, int(sizeof(TColorLine)));
}

int CColorLineList::AddEmpty(int n)
{
    const int first = AddRaw(n, int(sizeof(TColorLine)));
    if (first >= 0)
        for (int i = first; i < m_Count; ++i)
            Lines()[i] = TColorLine{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, kBlack};
    return first;
}

void CColorLineList::Add(const float from[3], const float to[3], const TColorRGBA8& color)
{
    const int i = AddEmpty(1);
    if (i < 0)
        return;
    TColorLine& line = Lines()[i];
    for (int k = 0; k < 3; ++k)
    {
        line.from[k] = from[k];
        line.to[k] = to[k];
    }
    line.color = color;
}

// ---------------------------------------------------------------------------------------------

float MapPiecewise3(float x, float x0, float x1, float x2, float y0, float y1, float y2)
{
    if (x <= x0)
        return y0;
    if (x >= x2)
        return y2;
    if (x < x1)
        return y0 + (y1 - y0) * (x - x0) / (x1 - x0);
    if (x2 == x1)
        return y2;
    return y1 + (y2 - y1) * (x - x1) / (x2 - x1);
}
