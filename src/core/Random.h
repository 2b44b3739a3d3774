// The program's own random number generator.
//
// The formulas throughout the program expect values 0..32767 (RANDOM_MAX); the C library's
// rand() has another range on this platform and is never used. One program-wide generator,
// seedable so that tests and replays are repeatable. Not thread-safe: the simulation runs on
// the frame thread.
#pragma once
#include <cstdint>

constexpr int RANDOM_MAX = 32767;

// A small linear congruential generator (15 output bits from the high half of a 32-bit state).
class CRandom
{
public:
    explicit CRandom(uint32_t seed = 1) : m_state(seed) {}
    void Seed(uint32_t seed) { m_state = seed; }
    uint32_t GetState() const { return m_state; }
    // Next value in 0..RANDOM_MAX.
    int Next()
    {
        m_state = m_state * 214013u + 2531011u;
        return (int)((m_state >> 16) & 0x7fffu);
    }
    // Next value in [0, 1].
    float NextUnit() { return (float)Next() / (float)RANDOM_MAX; }

private:
    uint32_t m_state;
};

// The program-wide generator (seeded with 1 at start).
CRandom& RandomGenerator();
// Next value of the program-wide generator, 0..RANDOM_MAX.
inline int RandomValue() { return RandomGenerator().Next(); }
// Reseeds the program-wide generator.
inline void RandomSeed(uint32_t seed) { RandomGenerator().Seed(seed); }
