// GR_ShelfPacker.cpp - shelves of rectangles in a shared texture (see the header).
#include "graphics/GR_ShelfPacker.h"

#include <algorithm>

namespace
{
// A new shelf is this many rows at a time, so that pictures a few rows apart in height share
// shelves.
const int kShelfStep = 8;
}  // namespace

CShelfPacker::CShelfPacker(int width, int height) : m_Width(width), m_Height(height) {}

// First fit along the shelf: the first run of free columns at least w wide.
bool CShelfPacker::TakeGap(TShelf& shelf, int w, int width, int* pX)
{
    int x = 0;
    size_t at = 0;
    for (; at < shelf.spans.size(); at += 2)
    {
        if (shelf.spans[at] - x >= w)
            break;
        x = shelf.spans[at + 1];
    }
    if (width - x < w)
        return false;
    shelf.spans.insert(shelf.spans.begin() + std::ptrdiff_t(at), {x, x + w});
    *pX = x;
    return true;
}

bool CShelfPacker::Place(int w, int h, int* pX, int* pY)
{
    if (w <= 0 || h <= 0 || w > m_Width || h > m_Height)
        return false;
    // The lowest shelf tall enough, so that small pictures leave the tall shelves to tall ones.
    std::vector<size_t> order;
    for (size_t i = 0; i < m_Shelves.size(); ++i)
        if (m_Shelves[i].h >= h)
            order.push_back(i);
    std::stable_sort(order.begin(), order.end(),
                     [this](size_t a, size_t b) { return m_Shelves[a].h < m_Shelves[b].h; });
    for (size_t i : order)
        if (TakeGap(m_Shelves[i], w, m_Width, pX))
        {
            *pY = m_Shelves[i].y;
            ++m_Placed;
            return true;
        }
    // A new shelf in the first band of free rows that holds it.
    const int want = (h + kShelfStep - 1) / kShelfStep * kShelfStep;
    int y = 0;
    for (size_t i = 0; i <= m_Shelves.size(); ++i)
    {
        const int end = i < m_Shelves.size() ? m_Shelves[i].y : m_Height;
        if (end - y >= h)
        {
            TShelf shelf;
            shelf.y = y;
            shelf.h = std::min(want, end - y);
            shelf.spans = {0, w};
            m_Shelves.insert(m_Shelves.begin() + std::ptrdiff_t(i), shelf);
            *pX = 0;
            *pY = y;
            ++m_Placed;
            return true;
        }
        if (i < m_Shelves.size())
            y = m_Shelves[i].y + m_Shelves[i].h;
    }
    return false;
}

void CShelfPacker::Free(int x, int y, int w, int /*h*/)
{
    for (size_t i = 0; i < m_Shelves.size(); ++i)
    {
        TShelf& shelf = m_Shelves[i];
        if (shelf.y != y)
            continue;
        for (size_t at = 0; at < shelf.spans.size(); at += 2)
            if (shelf.spans[at] == x && shelf.spans[at + 1] == x + w)
            {
                shelf.spans.erase(shelf.spans.begin() + std::ptrdiff_t(at),
                                  shelf.spans.begin() + std::ptrdiff_t(at + 2));
                --m_Placed;
                if (shelf.spans.empty())
                    m_Shelves.erase(m_Shelves.begin() + std::ptrdiff_t(i));
                return;
            }
        return;
    }
}

void CShelfPacker::Grow(int height)
{
    m_Height = std::max(m_Height, height);
}

void CShelfPacker::Clear()
{
    m_Shelves.clear();
    m_Placed = 0;
}
