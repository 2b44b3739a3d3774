// The program's random generator: range, repeatability after seeding.
#include <gtest/gtest.h>

#include <vector>

#include "core/Random.h"

// Checks the random generator in two ways: seeding repeats a sequence, and a long run reaches both
// ends of the range around the expected mean.
TEST(Random, SameSeedRepeatsTheSequence)
{
    RandomSeed(1234);
    std::vector<int> first;
    for (int i = 0; i < 20; i++)
        first.push_back(RandomValue());
    RandomSeed(1234);
    for (int i = 0; i < 20; i++)
        EXPECT_EQ(RandomValue(), first[i]);
    RandomSeed(1235);
    int same = 0;
    for (int i = 0; i < 20; i++)
        same += RandomValue() == first[i];
    // Different seeds may agree by chance, so up to two equal draws out of 20 are accepted.
    EXPECT_LT(same, 3);
}

TEST(Random, CoversTheWholeRangeAndNothingElse)
{
    CRandom r(7);
    int lo = RANDOM_MAX, hi = 0;
    double sum = 0;
    // Large enough for both end values to turn up; the fixed seed makes the outcome repeatable.
    const int n = 400000;
    for (int i = 0; i < n; i++)
    {
        const int v = r.Next();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, RANDOM_MAX);
        lo = v < lo ? v : lo;
        hi = v > hi ? v : hi;
        sum += v;
    }
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, RANDOM_MAX);
    EXPECT_NEAR(sum / n, RANDOM_MAX / 2.0, 100.0);
}
