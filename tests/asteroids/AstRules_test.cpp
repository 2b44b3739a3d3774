// The rules of a game: extra lives, records, layouts, the finale, late aliens and levels.
#include <gtest/gtest.h>

#include <cmath>

#include "AstFakeHost.h"
#include "input/J2_UserCommands.h"

namespace
{
// Builds the event that the tests hand to DeliverKeyEvent. Just the command is set; the other
// fields stay as TKeyEvent's own construction leaves them.
TKeyEvent Command(int command)
{
    TKeyEvent ev;
    ev.command = command;
    return ev;
}
}  // namespace

// The threshold is crossed once by a real hit (9990 + 100 for a small rock = 10090) and once by
// adding points directly. Crossing it moves m_nNextExtraLife on to 20000, so the same ten thousand
// cannot pay twice.
TEST(AstScore, ExtraLifeEveryTenThousand)
{
    AstRig rig;
    rig.StartPlaying(1);
    CAsteroidsScore& s = rig.World().m_Score;
    s.SetScore(9990);
    // Read after SetScore, so the comparison below starts from whatever lives the ship has at 9990
    // points.
    const int lives = s.m_nLives;
    rig.Add(AST_KIND_SMALL_ROCK, 5, 5)->Hit(1);
    EXPECT_EQ(s.m_nScore, 10090);
    EXPECT_EQ(s.m_nLives, lives + 1);
    EXPECT_EQ(s.m_nNextExtraLife, 20000);
    EXPECT_EQ(rig.host.dings, 1);
    // Adds 9910 to land exactly on 20000, where no life is due yet; the single point after it tips
    // the score over.
    s.AddScore(20000 - s.m_nScore);
    EXPECT_EQ(s.m_nLives, lives + 1);   // only above 20000
    s.AddScore(1);
    EXPECT_EQ(s.m_nLives, lives + 2);
    EXPECT_STREQ(rig.game->GetText(AST_TEXT_SCORE), "20001");
}

// The first game sets 500 points and level 3 without a message, since there was nothing to beat.
// In the second, 400 stays below the record, 600 beats it and is announced, and 800 raises the
// stored record silently.
TEST(AstScore, RecordAnnouncedOncePerGameNeverForTheFirstResult)
{
    AstRig rig;
    rig.StartPlaying(1);
    rig.World().m_Score.AddScore(500);
    rig.World().m_Score.SetLevel(3);
    EXPECT_STRNE(rig.game->GetText(AST_TEXT_MESSAGE), "IDS_NEW_RECORD");
    const TGameStats& g = rig.host.records[0];
    EXPECT_EQ(g.GetRegister(0), 500);
    EXPECT_EQ(g.GetRegister(1), 3);
    EXPECT_EQ(unsigned(g.started), 1u);   // a packed field: compared by value

    rig.StartPlaying(1);   // the second game
    EXPECT_EQ(unsigned(rig.host.records[0].started), 2u); // a packed field: compared by value
    rig.World().m_Score.AddScore(400);
    EXPECT_STRNE(rig.game->GetText(AST_TEXT_MESSAGE), "IDS_NEW_RECORD");
    rig.World().m_Score.AddScore(200);
    EXPECT_STREQ(rig.game->GetText(AST_TEXT_MESSAGE), "IDS_NEW_RECORD");
    // Blanks the message by hand; otherwise the old text would still stand and a second
    // announcement could not be told from the first.
    rig.game->ShowMessage("", 1.0f);
    rig.World().m_Score.AddScore(200);
    EXPECT_STREQ(rig.game->GetText(AST_TEXT_MESSAGE), "");
    EXPECT_EQ(rig.host.records[0].GetRegister(0), 800);
    EXPECT_EQ(rig.host.records[0].GetRegister(1), 3);   // level 1 is no better
}

TEST(AstLayout, TwoHugeRocksCloseInFromLevelFive)
{
    const struct
    {
        int level;
        float speed;
    } cases[] = {{1, 0.0f}, {2, 0.0f}, {5, 0.03f}, {9, 0.03f}};
    for (const auto& c : cases)
    {
        AstRig rig;
        rig.World().LoadVariant(13);
        rig.game->SetMode(AST_MODE_GAME);
        // The level has to be set before StartLevel, because the rocks' speed is chosen from it
        // when they are laid out.
        rig.World().m_Score.SetLevel(c.level);
        rig.World().StartLevel();
        int n = 0;
        for (int i = 1; i < CAsteroidsWorld::POOL; ++i)
        {
            const CAsteroidsObject& o = rig.World().m_pPool[i];
            if (!o.IsAlive() || o.m_Kind.kind != AST_KIND_HUGE_ROCK)
                continue;
            ++n;
            EXPECT_NEAR(std::fabs(o.m_Pos.x), 0.3f * 20.0f, 1e-4f);
            // The expected sign is opposite to the rock's side: at level 5 the rock at x = 6 moves
            // at -0.03 and the one at x = -6 at +0.03, so both close in on the centre.
            EXPECT_NEAR(o.m_Vel.x, o.m_Pos.x > 0 ? -c.speed : c.speed, 1e-6f) << c.level;
        }
        EXPECT_EQ(n, 2);
    }
}

// Hit only marks the end and pays the score; the burst itself comes with the next frame. That is
// why shrapnel is counted twice, first 0 and then several hundred pieces.
TEST(AstLayout, LastHugeRockEndsInTheFinaleBurst)
{
    AstRig rig;
    rig.World().LoadVariant(13);
    rig.game->SetMode(AST_MODE_GAME);
    rig.Frames(1);
    CAsteroidsObject* last = nullptr;
    for (int i = 1; i < CAsteroidsWorld::POOL; ++i)
        if (rig.World().m_pPool[i].IsAlive() && rig.World().m_pPool[i].m_Kind.kind == AST_KIND_HUGE_ROCK)
        {
            // Keeps the first huge rock found and removes any other, so that the hit below is the
            // one on the last rock.
            if (last)
                rig.World().m_pPool[i].Remove();
            else
                last = &rig.World().m_pPool[i];
        }
    rig.Frames(1);
    ASSERT_NE(last, nullptr);
    const TVec2 at = last->m_Pos;
    const int score = rig.World().m_Score.m_nScore;
    EXPECT_TRUE(last->Hit(500));
    EXPECT_EQ(rig.World().m_Score.m_nScore, score + 500 + 10000);   // no shot was lost: perfect
    EXPECT_EQ(rig.Count(AST_KIND_SHRAPNEL), 0);
    // With a zero step the frame runs the burst but no time passes, so no piece can expire before
    // the count.
    rig.host.step = 0.0f;
    rig.Frames(1);
    const int pieces = rig.Count(AST_KIND_SHRAPNEL);
    // A burst stops at 50 free slots, and the bomb's own slot comes back afterwards: 50 + 1 = 51.
    EXPECT_EQ(rig.World().m_nFree, 51);   // as many as the pool allows, and the bomb went
    EXPECT_GT(pieces, 500);
    EXPECT_FLOAT_EQ(rig.World().m_LastHugeRockPos.x, at.x);
}

// In 144 frames of 0.05 s, 7.2 s pass, which holds two spawns, at about 3.5 s and 7 s; a third
// would need 10.5 s. Spawns are recognised by their sound, and the remaining rock keeps the level
// from being cleared.
TEST(AstAliens, LateLevelsSendSmallAliensEveryThreeAndAHalfSeconds)
{
    AstRig rig;
    rig.StartPlaying(1);
    rig.World().m_Score.SetLevel(20);
    rig.Add(AST_KIND_SMALL_ROCK, -17.0f, -9.5f);   // one rock left, far from everything
    rig.World().m_LastAlienSpawn = rig.host.now;
    // A time far in the future keeps power-ups from falling due during the count.
    rig.World().m_LastPowerUpSpawn = 1e9;
    rig.host.step = 0.05f;
    int spawned = 0;
    for (int i = 0; i < 144; ++i)   // 7.2 s
    {
        // Remembers where this frame's sounds begin, so that no entry is counted twice.
        const size_t before = rig.host.played.size();
        rig.Frames(1);
        for (size_t k = before; k < rig.host.played.size(); ++k)
            spawned += rig.host.played[k].first == AST_SND_ALIEN2 && rig.host.played[k].second;
    }
    EXPECT_EQ(spawned, 2);
    EXPECT_STREQ(rig.game->GetText(AST_TEXT_MESSAGE), "IDS_ASTEROIDS_GO_BACK_TO_WORK");
}

TEST(AstLevels, ResetCommandDuringTheWaitSkipsToTheNextLevel)
{
    AstRig rig;
    rig.StartPlaying(1);
    rig.Frames(1);
    ASSERT_NE(rig.World().m_LevelCleared, 0.0);   // no rock left: the wait begins
    rig.Frames(60);
    EXPECT_EQ(rig.World().m_Score.m_nLevel, 1);
    // UC_UNDEFINED as the answer means the game has used the command up itself.
    EXPECT_EQ(rig.game->DeliverKeyEvent(Command(UC_MODEL_RESET_POSITION)), UC_UNDEFINED);
    EXPECT_EQ(rig.World().m_Score.m_nLevel, 2);
    EXPECT_EQ(rig.World().m_LevelCleared, 0.0);
    EXPECT_EQ(rig.Count(AST_KIND_BIG_ROCK), 6);
    EXPECT_STREQ(rig.game->GetText(AST_TEXT_LEVEL), "L2");
    // Without the command the wait lasts 3 s.
    AstRig waiting;
    waiting.StartPlaying(1);
    // One frame notices the empty field, then 178 frames make 2.97 s, just short of the wait; four
    // more bring it to 3.03 s.
    waiting.Frames(1 + 178);
    EXPECT_EQ(waiting.World().m_Score.m_nLevel, 1);
    waiting.Frames(4);
    EXPECT_EQ(waiting.World().m_Score.m_nLevel, 2);
}

TEST(AstLevels, LastShipEndsTheGameAndResetStartsANewOne)
{
    AstRig rig;
    rig.StartPlaying(1);
    rig.World().m_Score.SetLives(1);
    // A rock must remain, or the empty field would start the wait for the next level while the
    // ship is going down.
    rig.Add(AST_KIND_BIG_ROCK, 10.0f, 5.0f);
    rig.World().Ship()->DestroyShip();
    rig.Frames(3 * 60 + 2 * 60 + 10);   // the wreck's 3 s, then 2 s down
    EXPECT_EQ(rig.World().m_Score.m_nLives, 0);
    EXPECT_STREQ(rig.game->GetText(AST_TEXT_MESSAGE), "IDS_ASTEROIDS_GAME_OVER");
    EXPECT_TRUE(rig.game->IsGameOverShown());
    EXPECT_EQ(rig.World().Ship()->m_nState, AST_SHIP_DOWN);
    rig.game->DeliverKeyEvent(Command(UC_MODEL_RESET_POSITION));
    EXPECT_EQ(rig.World().m_Score.m_nLives, 4);
    EXPECT_EQ(rig.host.saves, 1);   // the finished game was left
}
