// Tests of the growable array's growth rule and the coloured point and line lists.
#include <gtest/gtest.h>

#include "core/DynArray.h"

namespace
{
bool SameColor(const TColorRGBA8& c, int r, int g, int b, int a)
{
    return c.r == r && c.g == g && c.b == b && c.a == a;
}
}  // namespace

TEST(DynArray, PointListGrowsByItsStepOrByWhatIsAsked)
{
    CColorPointList list;
    EXPECT_EQ(10, list.GetCapacity());
    for (int i = 0; i < 10; ++i)
        list.Add(float(i), 0.0f, 0.0f, nullptr);
    EXPECT_EQ(10, list.GetCapacity());
    list.Add(10.0f, 0.0f, 0.0f, nullptr);
    EXPECT_EQ(60, list.GetCapacity());  // 10 + 50
    // Points keep their values across the move.
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(float(i), list.Get(i).x);

    CColorPointList big;
    EXPECT_EQ(0, big.AddEmpty(100));
    EXPECT_EQ(100, big.GetCapacity());  // max(50, 100)
    EXPECT_EQ(-1, big.AddEmpty(0));
}

TEST(DynArray, NewRecordsAreBlackAtTheOriginAndMissingColourIsWhite)
{
    CColorPointList points;
    points.Add(1.0f, 2.0f, 3.0f, nullptr);
    EXPECT_TRUE(SameColor(points.Get(0).color, 255, 255, 255, 255));
    EXPECT_EQ(1, points.AddEmpty(3));
    for (int i = 1; i < 4; ++i)
    {
        EXPECT_EQ(0.0f, points.Get(i).x + points.Get(i).y + points.Get(i).z);
        EXPECT_TRUE(SameColor(points.Get(i).color, 0, 0, 0, 255));
    }

    CColorLineList lines;
    TColorRGBA8 red;
    red.SetBytes(255, 0, 0, 128);
    const float from[3] = {1, 2, 3}, to[3] = {4, 5, 6};
    lines.Add(from, to, red);
    lines.AddEmpty(1);
    EXPECT_EQ(6.0f, lines.Get(0).to[2]);
    EXPECT_TRUE(SameColor(lines.Get(0).color, 255, 0, 0, 128));
    EXPECT_TRUE(SameColor(lines.Get(1).color, 0, 0, 0, 255));
    lines.Clear();
    EXPECT_EQ(0, lines.GetCount());
    EXPECT_EQ(10, lines.GetCapacity());  // storage kept for the next rebuild
}

TEST(DynArray, AppendCopiesPointsAlsoFromItself)
{
    CColorPointList a, b;
    TColorRGBA8 green;
    green.SetBytes(0, 255, 0);
    a.Add(1.0f, 1.0f, 1.0f, &green);
    b.Add(2.0f, 2.0f, 2.0f, nullptr);
    b.Append(a);
    ASSERT_EQ(2, b.GetCount());
    EXPECT_TRUE(SameColor(b.Get(1).color, 0, 255, 0, 255));
    for (int i = 0; i < 4; ++i)
        b.Append(b);  // doubles every time, across several reallocations
    ASSERT_EQ(32, b.GetCount());
    EXPECT_EQ(1.0f, b.Get(31).x);
    EXPECT_EQ(2.0f, b.Get(30).x);
}

TEST(DynArray, PointerSlotsAndStorageNotOwned)
{
    CDynArray slots;
    slots.SetGrowStep(4);
    int x = 0, y = 0;
    EXPECT_EQ(0, slots.Append(&x));
    EXPECT_EQ(1, slots.Append(&y));
    EXPECT_EQ(4, slots.GetCapacity());
    EXPECT_EQ(2, slots.AddSlots(3));
    EXPECT_EQ(nullptr, slots.GetPtr(4));
    EXPECT_EQ(&y, slots.GetPtr(1));
    slots.Free();
    EXPECT_EQ(0, slots.GetCount());
    EXPECT_EQ(nullptr, slots.GetData());

    void* table[3] = {&x, &y, &x};
    CDynArray view;
    view.Attach(table, 3, 3);
    EXPECT_FALSE(view.OwnsStorage());
    view.Free();  // must not free the table
    EXPECT_EQ(0, view.GetCapacity());
    EXPECT_EQ(&y, table[1]);

    // Growing out of storage that is not owned copies it and leaves the original alone.
    view.Attach(table, 3, 3);
    view.SetGrowStep(2);
    EXPECT_EQ(3, view.Append(&y));
    EXPECT_TRUE(view.OwnsStorage());
    EXPECT_EQ(&x, view.GetPtr(2));
    EXPECT_EQ(&x, table[2]);
}

TEST(DynArray, MapPiecewise3ClampsAndInterpolates)
{
    struct Case { float x, y; };
    const Case cases[] = {{-3, 0}, {0, 0}, {5, 0.5f}, {10, 1}, {15, 3}, {20, 5}, {25, 5}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.y, MapPiecewise3(c.x, 0, 10, 20, 0, 1, 5)) << c.x;
}

// A long run of appends copies the array a logarithmic number of times, whatever the step: a
// fixed step copied it every few appends (large models loaded in minutes).
TEST(DynArray, AppendsGrowTheStorageGeometrically)
{
    CDynArray slots;
    slots.SetGrowStep(5);
    int growths = 0;
    int capacity = slots.GetCapacity();
    for (int i = 0; i < 200000; ++i)
    {
        ASSERT_EQ(i, slots.Append(nullptr));
        if (slots.GetCapacity() != capacity)
        {
            ++growths;
            capacity = slots.GetCapacity();
        }
    }
    EXPECT_LE(growths, 40);
    EXPECT_LE(capacity, 200000 * 2);
}
