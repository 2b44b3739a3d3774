// CNoiseGrid: blur weights across the wrap, normalising, seamless bilinear sampling.
#include <gtest/gtest.h>

#include "core/NoiseGrid.h"
#include "core/Random.h"

namespace
{
void FillConstant(CNoiseGrid& g, float v)
{
    for (int y = 0; y < g.GetSizeY(); y++)
        for (int x = 0; x < g.GetSizeX(); x++)
            for (int c = 0; c < g.GetChannels(); c++)
                g.Cell(x, y, c) = v;
}
}  // namespace

TEST(NoiseGrid, SmoothingSpreadsOneCellAcrossTheEdges)
{
    CNoiseGrid g;
    ASSERT_TRUE(g.Alloc(10, 10, 2));
    FillConstant(g, 0.0f);
    g.Cell(0, 0, 1) = 1.0f;  // a corner cell: its rings wrap to the far edges
    g.Cell(5, 5, 0) = 7.0f;  // another channel stays untouched
    g.Smooth(1, 1.0f, 0.75f, 0.5f);
    EXPECT_NEAR(g.Cell(0, 0, 1), 1 / 2.25f, 1e-6f);
    for (auto [x, y] : {std::pair{1, 1}, {9, 9}, {9, 0}, {0, 1}})
        EXPECT_NEAR(g.Cell(x, y, 1), 0.75f / 2.25f / 8, 1e-6f) << x << "," << y;
    for (auto [x, y] : {std::pair{8, 9}, {2, 0}, {1, 8}, {9, 2}})
        EXPECT_NEAR(g.Cell(x, y, 1), 0.5f / 2.25f / 12, 1e-6f) << x << "," << y;
    EXPECT_EQ(g.Cell(8, 8, 1), 0.0f);  // a corner of the 5 x 5 block is not part of the ring
    EXPECT_EQ(g.Cell(3, 3, 1), 0.0f);
    EXPECT_EQ(g.Cell(5, 5, 0), 7.0f);
    // The blur keeps the total.
    float sum = 0;
    for (int y = 0; y < 10; y++)
        for (int x = 0; x < 10; x++)
            sum += g.Cell(x, y, 1);
    EXPECT_NEAR(sum, 1.0f, 1e-5f);
}

TEST(NoiseGrid, NormaliseStretchesToUnitRangeAndFlattensConstantChannel)
{
    RandomSeed(3);
    CNoiseGrid g;
    ASSERT_TRUE(g.Alloc(10, 10, 3));
    g.FillRandom();
    g.Smooth(1, 1, 0.75f, 0.5f);
    g.NormaliseChannel(1);
    float lo = 2, hi = -1;
    for (int y = 0; y < 10; y++)
        for (int x = 0; x < 10; x++)
        {
            lo = std::min(lo, g.Cell(x, y, 1));
            hi = std::max(hi, g.Cell(x, y, 1));
        }
    EXPECT_EQ(lo, 0.0f);
    EXPECT_EQ(hi, 1.0f);

    for (int y = 0; y < 10; y++)
        for (int x = 0; x < 10; x++)
            g.Cell(x, y, 2) = 0.4f;
    g.NormaliseChannel(2);
    EXPECT_EQ(g.Cell(4, 4, 2), 0.0f);  // no division by a zero range
}

TEST(NoiseGrid, SampleBlendsAndWrapsSeamlessly)
{
    CNoiseGrid g;
    ASSERT_TRUE(g.Alloc(10, 2, 1));
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 10; x++)
            g.Cell(x, y, 0) = (float)x;
    EXPECT_EQ(g.Sample(0, 0)[0], 0.0f);
    EXPECT_NEAR(g.Sample(0.95f, 0)[0], 4.5f, 1e-4f);  // halfway between cell 9 and cell 0
    EXPECT_NEAR(g.Sample(0.25f, 0)[0], 2.5f, 1e-5f);
    EXPECT_NEAR(g.Sample(1.25f, 0)[0], 2.5f, 1e-5f);  // only the fractional part counts
    EXPECT_NEAR(g.Sample(-0.75f, 0)[0], 2.5f, 1e-5f);
}

TEST(NoiseGrid, RefusesSizesItCannotAddress)
{
    CNoiseGrid g;
    EXPECT_FALSE(g.Alloc(1, 10, 1));
    EXPECT_FALSE(g.Alloc(10, 10, 11));
    EXPECT_FALSE(g.IsAllocated());
    EXPECT_EQ(g.Sample(0.5f, 0.5f)[0], 0.0f);
}
