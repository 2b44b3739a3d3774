// The shelves of the shared line-picture texture: what is placed never overlaps what is still
// there or leaves the texture, and what is freed can be taken again, by other heights too.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "graphics/GR_ShelfPacker.h"

namespace
{
struct TPlaced
{
    int x, y, w, h;
};

bool Overlap(const TPlaced& a, const TPlaced& b)
{
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Every live rectangle inside the texture and apart from every other.
void ExpectApart(const CShelfPacker& packer, const std::vector<TPlaced>& live)
{
    for (size_t i = 0; i < live.size(); ++i)
    {
        const TPlaced& a = live[i];
        ASSERT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.w <= packer.Width() && a.y + a.h <= packer.Height())
            << "rectangle " << i << " at " << a.x << "," << a.y << " leaves the texture";
        for (size_t j = i + 1; j < live.size(); ++j)
            ASSERT_FALSE(Overlap(a, live[j])) << "rectangles " << i << " and " << j << " overlap";
    }
    EXPECT_EQ(int(live.size()), packer.PlacedCount());
}
}  // namespace

// Lines of text come and go as a message board changes: many sizes placed, some freed at
// random, more placed, the texture growing now and then.
TEST(ShelfPacker, RectanglesComingAndGoingNeverOverlap)
{
    CShelfPacker packer(512, 64);
    std::vector<TPlaced> live;
    uint32_t seed = 12345;
    auto next = [&seed](int n) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % uint32_t(n));
    };
    int placed = 0, refused = 0;
    for (int step = 0; step < 4000; ++step)
    {
        if (!live.empty() && next(3) == 0)
        {
            const size_t k = size_t(next(int(live.size())));
            packer.Free(live[k].x, live[k].y, live[k].w, live[k].h);
            live.erase(live.begin() + std::ptrdiff_t(k));
        }
        else
        {
            TPlaced r{0, 0, 8 + next(300), 10 + next(30)};
            if (packer.Place(r.w, r.h, &r.x, &r.y))
            {
                live.push_back(r);
                ++placed;
            }
            else
            {
                ++refused;
                if (packer.Height() < 512 && next(4) == 0)
                    packer.Grow(packer.Height() + 32);
            }
        }
        if (step % 100 == 0)
            ExpectApart(packer, live);
    }
    ExpectApart(packer, live);
    EXPECT_GT(placed, 1000);
    EXPECT_GT(refused, 0) << "the texture never filled: the test did not reach a full texture";
}

// Freed rows go back to the texture: a shelf of small pictures, once empty, makes room for a
// taller one; a full width picture fits again when everything is freed.
TEST(ShelfPacker, FreedRowsAreTakenByOtherHeights)
{
    CShelfPacker packer(256, 48);
    std::vector<TPlaced> small;
    TPlaced r{0, 0, 60, 14};
    while (packer.Place(r.w, r.h, &r.x, &r.y))
        small.push_back(r);
    ASSERT_FALSE(small.empty());
    int x = 0, y = 0;
    EXPECT_FALSE(packer.Place(256, 40, &x, &y)) << "the texture is full";
    for (const TPlaced& s : small)
        packer.Free(s.x, s.y, s.w, s.h);
    EXPECT_EQ(0, packer.PlacedCount());
    ASSERT_TRUE(packer.Place(256, 40, &x, &y));
    EXPECT_EQ(0, x);
    EXPECT_EQ(0, y);

    // Grown, the texture keeps what it holds and takes a picture below it.
    EXPECT_FALSE(packer.Place(100, 30, &x, &y));
    packer.Grow(96);
    ASSERT_TRUE(packer.Place(100, 30, &x, &y));
    EXPECT_GE(y, 40);
    EXPECT_EQ(96, packer.Height());
}

TEST(ShelfPacker, RectanglesLargerThanTheTextureAreRefused)
{
    CShelfPacker packer(128, 64);
    int x = 0, y = 0;
    EXPECT_FALSE(packer.Place(129, 10, &x, &y));
    EXPECT_FALSE(packer.Place(10, 65, &x, &y));
    EXPECT_FALSE(packer.Place(0, 10, &x, &y));
    EXPECT_TRUE(packer.Place(128, 64, &x, &y));
}
