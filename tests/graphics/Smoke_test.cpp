// The smoke trail's particles: pool size and opacity from the intensity, sub-steps from the
// emitter's travel, a trail that never outlives its bounded fade time, particles that stay
// on their emitter's path, within their sizes and above the ground.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "core/Random.h"
#include "graphics/GR_Smoke.h"

namespace
{
const TVec3 kNoWind{0, 0, 0};
const TVec3 kBackward{0, -1, 0};

std::unique_ptr<CSmoke> MakeSmoke(float intensity)
{
    RandomSeed(7);
    std::unique_ptr<CSmoke> smoke(new CSmoke);
    smoke->SetIntensity(intensity);
    return smoke;
}

// Frames of dt with the emitter flying along +y at `speed` from `start`, at height z.
TVec3 Fly(CSmoke& smoke, TVec3 start, float speed, float control, int frames, float dt, float ground = 0.0f)
{
    for (int i = 0; i < frames; ++i)
    {
        start.y += speed * dt;
        smoke.UpdateStep(start, kBackward, control, ground, kNoWind, dt);
    }
    return start;
}
}  // namespace

TEST(Smoke, IntensityChoosesThePoolAndTheOpacityRange)
{
    const struct
    {
        float intensity;
        int inUse;
        float low, high;
    } cases[] = {{0.0f, 200, 0.01f, 0.1f}, {0.5f, 250, 0.03f, 0.25f}, {1.0f, 300, 0.05f, 0.4f},
                 {2.0f, 300, 0.05f, 0.4f}, {-1.0f, 200, 0.01f, 0.1f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.intensity);
        std::unique_ptr<CSmoke> smoke = MakeSmoke(c.intensity);
        EXPECT_EQ(smoke->GetParticlesInUse(), c.inUse);
        EXPECT_NEAR(smoke->GetAlphaLow(), c.low, 1e-6f);
        EXPECT_NEAR(smoke->GetAlphaHigh(), c.high, 1e-6f);
    }
}

TEST(Smoke, NothingIsEmittedBeforeThePoolIsChosenOrWhileTheControlIsZero)
{
    std::srand(7);
    CSmoke smoke;
    Fly(smoke, TVec3{0, 0, 2}, 20.0f, 1.0f, 50, 0.02f);
    EXPECT_EQ(smoke.GetParticlesInUse(), 0);
    EXPECT_EQ(smoke.CountLive(), 0);

    smoke.SetIntensity(0.3f);
    Fly(smoke, TVec3{0, 0, 2}, 20.0f, 0.0f, 50, 0.02f);
    EXPECT_EQ(smoke.CountLive(), 0);
}

TEST(Smoke, SubStepsFollowTheEmittersTravel)
{
    const struct
    {
        float move;
        int steps;
    } cases[] = {{0.05f, 5}, {0.0f, 3}, {0.5f, 10}, {5.0f, 10}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.move);
        std::unique_ptr<CSmoke> smoke = MakeSmoke(0.3f);
        smoke->UpdateStep(TVec3{0, 0, 2}, kBackward, 0.0f, 0.0f, kNoWind, 0.02f);
        smoke->UpdateStep(TVec3{0, c.move, 2}, kBackward, 0.5f, 0.0f, kNoWind, 0.02f);
        EXPECT_EQ(smoke->GetPositionSteps(), c.steps);
    }
}

TEST(Smoke, ParticlesStartOnTheEmittersPathWithoutAStreakAfterAPause)
{
    std::unique_ptr<CSmoke> smoke = MakeSmoke(0.3f);
    // The engine idles without smoke while the model flies 20 m, then smokes for one frame.
    TVec3 at = Fly(*smoke, TVec3{0, 0, 2}, 20.0f, 0.0f, 50, 0.02f);
    const TVec3 before = at;
    at = Fly(*smoke, at, 20.0f, 0.5f, 1, 0.02f);
    ASSERT_GT(smoke->CountLive(), 0);
    for (int i = 0; i < smoke->GetParticlesInUse(); ++i)
    {
        const CSmoke::TParticle& p = smoke->GetParticle(i);
        if (p.life == 0.0f)
            continue;
        // Within the 40 cm flown this frame (plus the little the particles moved themselves).
        EXPECT_GT(p.position.y, before.y - 0.05f);
        EXPECT_LT(p.position.y, at.y + 0.05f);
    }
}

TEST(Smoke, ParticlesGrowFadeAndStayAboveTheGround)
{
    std::unique_ptr<CSmoke> smoke = MakeSmoke(1.0f);
    // Low over the ground at 15 m/s, throttle pumped for bursts.
    TVec3 at{0, 0, 0.05f};
    for (int i = 0; i < 300; ++i)
    {
        at = Fly(*smoke, at, 15.0f, (i / 20) % 2 ? 1.0f : 0.4f, 1, 1.0f / 60.0f, 0.0f);
        for (int k = 0; k < smoke->GetParticlesInUse(); ++k)
        {
            const CSmoke::TParticle& p = smoke->GetParticle(k);
            if (p.life == 0.0f)
                continue;
            ASSERT_GE(p.position.z, p.size * 0.5f - 1e-4f) << "frame " << i << " particle " << k;
            ASSERT_LE(p.alpha, p.alpha0 + 1e-6f);
            ASSERT_GE(p.size, CSmoke::START_SIZE_M - 1e-5f);
            ASSERT_LE(p.size, p.sizeEnd + 1e-5f);
            ASSERT_LE(p.alpha0, smoke->GetAlphaHigh() + 1e-6f);
        }
    }
    EXPECT_GT(smoke->GetBurst(), 0.0f);
}

TEST(Smoke, TheTrailsLifeIsBoundedWhateverTheFrameClockDoes)
{
    std::unique_ptr<CSmoke> smoke = MakeSmoke(0.5f);
    // Long frames (a stalled clock) with free particles would lengthen the life without end.
    TVec3 at = Fly(*smoke, TVec3{0, 0, 5}, 20.0f, 1.0f, 20, 0.5f);
    EXPECT_LE(smoke->GetFadeTime(), CSmoke::MAX_FADE_S);
    // Steady smoking at 60 Hz keeps it between the bounds.
    for (int i = 0; i < 600; ++i)
    {
        at = Fly(*smoke, at, 20.0f, 0.8f, 1, 1.0f / 60.0f);
        ASSERT_GE(smoke->GetFadeTime(), CSmoke::MIN_FADE_S);
        ASSERT_LE(smoke->GetFadeTime(), CSmoke::MAX_FADE_S);
    }
    EXPECT_GT(smoke->CountLive(), 0);
    // The engine stops: every particle is gone once the longest life has passed.
    Fly(*smoke, at, 20.0f, 0.0f, (int)(CSmoke::MAX_FADE_S * 60.0f) + 2, 1.0f / 60.0f);
    EXPECT_EQ(smoke->CountLive(), 0);
}

TEST(Smoke, AResetKillsTheTrailAndAnOriginShiftMovesIt)
{
    std::unique_ptr<CSmoke> smoke = MakeSmoke(0.5f);
    Fly(*smoke, TVec3{0, 0, 5}, 20.0f, 1.0f, 30, 1.0f / 60.0f);
    int first = -1;
    for (int i = 0; i < smoke->GetParticlesInUse() && first < 0; ++i)
        if (smoke->GetParticle(i).life != 0.0f)
            first = i;
    ASSERT_GE(first, 0);
    const TVec3 before = smoke->GetParticle(first).position;
    smoke->ShiftOrigin(TVec3{100, 0, 0});
    EXPECT_FLOAT_EQ(smoke->GetParticle(first).position.x, before.x - 100.0f);
    smoke->KillAll();
    EXPECT_EQ(smoke->CountLive(), 0);
    EXPECT_FLOAT_EQ(smoke->GetFadeTime(), CSmoke::START_FADE_S);
}

// The trail's puffs and scatter come from the program's seeded generator: the same seed draws
// the same trail whatever the C library's generator holds, and another seed another trail.
TEST(Smoke, TheSameSeedDrawsTheSameTrail)
{
    auto trail = [](uint32_t seed, unsigned libcSeed) {
        std::srand(libcSeed);
        std::unique_ptr<CSmoke> smoke = MakeSmoke(1.0f);
        RandomSeed(seed);
        Fly(*smoke, TVec3{0, 0, 10}, 20.0f, 0.5f, 60, 1.0f / 60.0f);
        std::vector<float> xs;
        for (int i = 0; i < smoke->GetParticlesInUse(); ++i)
            xs.push_back(smoke->GetParticle(i).position.x);
        return xs;
    };
    EXPECT_EQ(trail(7, 1), trail(7, 12345));
    EXPECT_NE(trail(7, 1), trail(8, 1));
}
