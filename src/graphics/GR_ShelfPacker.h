// GR_ShelfPacker.h - places rectangles in a texture shared by many small pictures, and takes
// them back. The texture has a fixed width and a height that may grow; rectangles lie on
// shelves (bands of rows), each holding pictures no taller than itself side by side. A shelf
// whose last rectangle is freed gives its rows back, so shelves of other heights can take
// them. Pure bookkeeping: it knows nothing of GL.
#pragma once
#include <vector>

class CShelfPacker
{
public:
    CShelfPacker(int width, int height);

    // The x, y (y counted from the texture's first row) of a free w x h rectangle, now taken;
    // false when none is free at the present height.
    bool Place(int w, int h, int* pX, int* pY);
    // Gives back a rectangle Place returned, with the same w and h.
    void Free(int x, int y, int w, int h);
    // Rows added at the end; what is placed stays where it is. A smaller height is ignored.
    void Grow(int height);
    // Everything given back.
    void Clear();

    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    int PlacedCount() const { return m_Placed; }

private:
    struct TShelf
    {
        int y = 0, h = 0;
        std::vector<int> spans;   // taken columns as pairs (x, end), sorted by x
    };
    static bool TakeGap(TShelf& shelf, int w, int width, int* pX);

    int m_Width, m_Height;
    int m_Placed = 0;
    std::vector<TShelf> m_Shelves;   // sorted by y, never overlapping
};
