// The game's objects: the pool, bursts, hit points, shots, explosion sounds and collisions.
#include <gtest/gtest.h>

#include <algorithm>

#include "AstFakeHost.h"

TEST(AstPool, BurstKeepsFiftySlotsFree)
{
    struct Case
    {
        int freeSlots, pieces;
    } cases[] = {{80, 30}, {51, 1}, {50, 0}, {200, 150}};
    for (const Case& c : cases)
    {
        AstRig rig;
        rig.StartPlaying(1);
        // The ship holds slot 0; fill up to leave the wanted number of free slots.
        while (rig.World().m_nFree > c.freeSlots + 1)
        {
            rig.Add(AST_KIND_SMALL_ROCK, 5, 5);
        }
        CAsteroidsObject* bomb = rig.Add(AST_KIND_BOMB, 0, 3);
        ASSERT_EQ(rig.World().m_nFree, c.freeSlots) << c.freeSlots;
        bomb->ExplodeShrapnel(1.0f);
        EXPECT_EQ(rig.Count(AST_KIND_SHRAPNEL), c.pieces) << c.freeSlots;
        EXPECT_EQ(rig.Count(AST_KIND_BOMB), 0);
    }
}

TEST(AstPool, FullPoolHandsOutTheLastSlot)
{
    AstRig rig;
    rig.StartPlaying(1);
    while (rig.World().m_nFree > 0)
        rig.Add(AST_KIND_SMALL_ROCK, 5, 5);
    CAsteroidsObject* o = rig.World().AllocObject();
    EXPECT_EQ(o - rig.World().m_pPool, 699);
    EXPECT_EQ(rig.World().Ship(), &rig.World().m_pPool[0]);
}

TEST(AstHits, RocksSplitAfterTheirHitPoints)
{
    AstRig rig;
    rig.StartPlaying(7);   // a circle variant: objects keep their hit points
    CAsteroidsObject* big = rig.Add(AST_KIND_BIG_ROCK, 5, 5);
    int hits = 0;
    while (big->m_nState == AST_ALIVE && hits < 10)
        big->Hit(1), ++hits;
    EXPECT_EQ(hits, 4);
    EXPECT_EQ(rig.Count(AST_KIND_MEDIUM_ROCK), 2);
    EXPECT_EQ(rig.Count(AST_KIND_DEBRIS), 1);
    EXPECT_EQ(rig.World().m_Score.m_nScore, 20);
    CAsteroidsObject* medium = nullptr;
    for (int i = 1; i < CAsteroidsWorld::POOL; ++i)
        if (rig.World().m_pPool[i].IsAlive() && rig.World().m_pPool[i].m_Kind.kind == AST_KIND_MEDIUM_ROCK)
            medium = &rig.World().m_pPool[i];
    ASSERT_NE(medium, nullptr);
    EXPECT_FALSE(medium->Hit(1));
    EXPECT_TRUE(medium->Hit(1));
    EXPECT_EQ(rig.Count(AST_KIND_SMALL_ROCK), 2);
    // One-hit variants break everything with one hit.
    AstRig classic;
    classic.StartPlaying(1);
    EXPECT_TRUE(classic.Add(AST_KIND_BIG_ROCK, 5, 5)->Hit(1));
}

TEST(AstShots, ShotLivesHalfASecondPastAnEdgeAndCountsAsLost)
{
    AstRig rig;
    rig.StartPlaying(2);   // the bomb game never fires by itself
    rig.World().m_LastBombSpawn = 1e9;
    CAsteroidsObject* shot = rig.Add(AST_KIND_SHIP_SHOT, 17.6f, -5.0f, 5.0f, 0.0f);
    rig.Frames(10);   // crosses the right edge (x = 18) in the fifth frame
    ASSERT_TRUE(shot->IsAlive());
    EXPECT_LT(shot->m_Pos.x, 0.0f);
    EXPECT_EQ(rig.World().m_nLostShots, 0);
    rig.Frames(24);
    EXPECT_TRUE(shot->IsAlive());
    rig.Frames(3);
    EXPECT_FALSE(shot->IsAlive());
    EXPECT_EQ(rig.World().m_nLostShots, 1);
}

TEST(AstShots, ExplosionSoundsTakeTurns)
{
    AstRig rig;
    rig.StartPlaying(1);
    for (int i = 0; i < 6; ++i)
        rig.World().PlayExplosionSound();
    std::vector<int> got;
    for (const auto& p : rig.host.played)
        got.push_back(p.first);
    ASSERT_EQ(got.size(), 6u);
    // The turn runs for the whole program: any start, always 2, 3, 1.
    const std::vector<int> order = {AST_SND_EXPLOSION2, AST_SND_EXPLOSION3, AST_SND_EXPLOSION1};
    const size_t start = std::find(order.begin(), order.end(), got[0]) - order.begin();
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i], order[(start + i) % 3]);
    // Silent once the game is over.
    rig.host.played.clear();
    rig.World().m_Score.SetLives(0);
    rig.World().PlayExplosionSound();
    EXPECT_TRUE(rig.host.played.empty());
}

TEST(AstShots, AlienShotScanGoesOnAfterHittingTheShip)
{
    AstRig rig;
    rig.StartPlaying(7);
    rig.host.model.x = 3.0f, rig.host.model.y = 3.0f;
    rig.World().Ship()->m_Pos = TVec2{3.0f, 3.0f};
    rig.World().Ship()->m_nHitPoints = 5;
    rig.Add(AST_KIND_BIG_ROCK, 3.5f, 3.0f);   // in a later slot than the ship
    CAsteroidsObject* shot = rig.Add(AST_KIND_ALIEN_SHOT, 3.15f, 3.0f);
    rig.World().m_fDt = 0.0f;
    shot->Update();
    EXPECT_EQ(rig.Count(AST_KIND_ALIEN_SHOT), 0);
    EXPECT_EQ(rig.World().Ship()->m_nHitPoints, 4);
    EXPECT_EQ(rig.Count(AST_KIND_HIT_FLASH), 1);
}

TEST(AstShots, ShipShotHitsTheFirstRockOnly)
{
    AstRig rig;
    rig.StartPlaying(7);
    CAsteroidsObject* a = rig.Add(AST_KIND_SMALL_ROCK, 5.0f, 5.0f);
    CAsteroidsObject* b = rig.Add(AST_KIND_SMALL_ROCK, 5.1f, 5.0f);
    CAsteroidsObject* shot = rig.Add(AST_KIND_SHIP_SHOT, 5.05f, 5.0f);
    rig.World().m_fDt = 0.0f;
    shot->Update();
    EXPECT_FALSE(a->IsAlive() && a->m_Kind.kind == AST_KIND_SMALL_ROCK);
    EXPECT_TRUE(b->IsAlive());
    EXPECT_FALSE(shot->IsAlive() && shot->m_Kind.kind == AST_KIND_SHIP_SHOT);
    EXPECT_EQ(rig.World().m_Score.m_nScore, 100);
}

TEST(AstBomb, DriftDoesNotDependOnTheFrameRate)
{
    float travelled[2];
    const int rates[2] = {30, 120};
    for (int i = 0; i < 2; ++i)
    {
        AstRig rig;
        rig.StartPlaying(2);
        rig.World().m_LastBombSpawn = 1e9;
        rig.World().m_Score.m_nLevel = 1;   // drawn to the ship within 20 m
        CAsteroidsObject* bomb = rig.Add(AST_KIND_BOMB, 0.0f, 4.0f);
        rig.host.step = 1.0f / (float)rates[i];
        rig.Frames(2 * rates[i]);
        ASSERT_TRUE(bomb->IsAlive());
        travelled[i] = 4.0f - bomb->m_Pos.y;
    }
    EXPECT_GT(travelled[0], 0.15f);
    EXPECT_NEAR(travelled[0], travelled[1], 0.02f * travelled[1]);
}

TEST(AstHugeRock, HitShowsTheBarAndPulse)
{
    AstRig rig;
    rig.StartPlaying(7);
    rig.World().RemoveRocks();
    CAsteroidsObject* huge = rig.Add(AST_KIND_HUGE_ROCK, 5.0f, 0.0f);
    EXPECT_FALSE(huge->Hit(1));
    rig.host.lines.clear();
    rig.World().DrawObjects();
    // The outline at 1.1 times its size, then the bar's box and its line almost full.
    ASSERT_GE(rig.host.lines.size(), 5u);
    const auto& bar = rig.host.lines.back();
    EXPECT_NEAR(bar.second.x - bar.first.x, 0.5f * 499.0f / 500.0f, 1e-4f);
    rig.host.lines.clear();
    rig.host.points = 0;
    huge->m_fFlashTime = 0.25f;
    rig.World().DrawObjects();
    // The flash is over: the ship's and the rock's outlines alone.
    EXPECT_EQ((int)rig.host.lines.size() + rig.host.points, 5 + huge->m_Shape.GetCount());
}
