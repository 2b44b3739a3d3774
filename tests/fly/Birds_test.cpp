// The flock over the Island: repeatable starts round the start that leave the program's random
// sequence alone, the flock over the field beside the Island's far thermal, a near thermal's pull, the model's push with its message and score, the speed limits and the
// paused flock.
#include <algorithm>
#include <cmath>

#include "FlyFixture.h"
#include "core/Random.h"
#include "fly/FLY_FeedbackText.h"
#include "fly/FLY_GameMode.h"
#include "scenario/SCN_Birds.h"
#include "scenario/Wind.h"

namespace
{
using flytest::CFlyFixture;

class Birds : public CFlyFixture
{
protected:
    CBirds& Flock()
    {
        Enter();
        EXPECT_NE(g_pBirds, nullptr);
        g_pBirds->SetEnabled(true);
        return *g_pBirds;
    }
    void Steps(CBirds& birds, int n, float dt = 0.05f)
    {
        for (int k = 0; k < n; k++)
            birds.Update(dt);
    }
    static float HorizontalSpeed(const CBird& b) { return std::hypot(b.m_Velocity.x, b.m_Velocity.y); }
};

TEST_F(Birds, TwoResetsGiveOneFlockAndLeaveTheProgramsRandomSequenceAlone)
{
    CBirds& birds = Flock();
    birds.Reset();
    TVec3 start[CBirds::BIRD_COUNT];
    for (int i = 0; i < CBirds::BIRD_COUNT; i++)
        start[i] = birds.GetBird(i).m_Position;
    Steps(birds, 100);
    EXPECT_NE(birds.GetBird(0).m_Position.x, start[0].x);

    const uint32_t before = RandomGenerator().GetState();
    birds.Reset();
    EXPECT_EQ(RandomGenerator().GetState(), before) << "the wind's turbulence keeps its sequence";
    for (int i = 0; i < CBirds::BIRD_COUNT; i++)
    {
        EXPECT_EQ(birds.GetBird(i).m_Position.x, start[i].x) << i;
        EXPECT_EQ(birds.GetBird(i).m_Position.y, start[i].y) << i;
        // Each bird a metre below the one before, 50 m over the start.
        EXPECT_NEAR(birds.GetBird(i).m_Position.z, g_pScenario->GetModelStartPosition().z + 50.0f - i, 1e-3f);
    }
}

TEST_F(Birds, TheyStartRoundEachStartRowOfTheIsland)
{
    CBirds& birds = Flock();
    ASSERT_GE(g_pScenario->GetStartRowCount(), 3);
    for (int row = 0; row < g_pScenario->GetStartRowCount(); row++)
    {
        g_pScenario->SelectModelPredefPos(row);
        birds.Reset();
        const TVec3& start = g_pScenario->GetModelStartPosition();
        for (int i = 0; i < CBirds::BIRD_COUNT; i++)
        {
            const TVec3& p = birds.GetBird(i).m_Position;
            EXPECT_LE(std::fabs(p.x - start.x), 20.0f) << "row " << row << " bird " << i;
            EXPECT_LE(std::fabs(p.y - start.y), 20.0f) << "row " << row << " bird " << i;
        }
    }
}

TEST_F(Birds, ByDayOnTheIslandTheFlockCirclesOverTheStartBesideItsThermal)
{
    CBirds& birds = Flock();
    ASSERT_TRUE(g_pWind->GetThermal().m_bActive) << "the Island's thermal rises from the start";
    birds.Reset();
    const TVec3 home = birds.Home();
    float farthest = 0.0f;   // of the flock's middle from home
    for (int s = 0; s < 600; s++)   // ten minutes
    {
        Steps(birds, 20);
        TVec3 middle;
        for (int i = 0; i < CBirds::BIRD_COUNT; i++)
        {
            const CBird& b = birds.GetBird(i);
            ASSERT_EQ(b.m_nMode, CBird::MODE_FLOCK) << "second " << s << " bird " << i;
            ASSERT_NEAR(b.m_Position.z, home.z - i, 5.0f) << "second " << s << " bird " << i;
            middle += b.m_Position * (1.0f / CBirds::BIRD_COUNT);
        }
        farthest = std::max(farthest, std::hypot(middle.x - home.x, middle.y - home.y));
    }
    // The circling centre turns up to 50 m from home; single birds swing wider round it.
    EXPECT_LT(farthest, 100.0f);
}

TEST_F(Birds, AThermalNearHomeTakesTheFlockInAndLettingGoSendsItBack)
{
    CBirds& birds = Flock();
    CThermal& thermal = g_pWind->GetThermal();
    thermal.m_bActive = false;
    birds.Reset();
    Steps(birds, 200);
    for (int i = 0; i < CBirds::BIRD_COUNT; i++)
        EXPECT_EQ(birds.GetBird(i).m_nMode, CBird::MODE_FLOCK) << i;

    // The axis 100 m from home draws the flock, 200 m away it does not.
    struct { float away; bool drawn; } cases[] = {{100.0f, true}, {149.0f, true}, {151.0f, false}, {200.0f, false}};
    for (const auto& c : cases)
    {
        thermal.m_Position = birds.Home() + TVec3{0.0f, -c.away, -50.0f};
        for (int i = 0; i < CBirds::BIRD_COUNT; i++)
            birds.GetBird(i).m_nMode = CBird::MODE_FLOCK;
        thermal.m_bActive = true;
        Steps(birds, 1);
        for (int i = 0; i < CBirds::BIRD_COUNT; i++)
            EXPECT_EQ(birds.GetBird(i).m_nMode, c.drawn ? CBird::MODE_THERMAL_IN : CBird::MODE_FLOCK) << c.away << " m, bird " << i;
    }

    thermal.m_Position = birds.Home() + TVec3{0.0f, -100.0f, -50.0f};
    Steps(birds, 1);
    birds.GetBird(0).m_nMode = CBird::MODE_THERMAL_OUT;
    thermal.m_bActive = false;
    Steps(birds, 1);
    EXPECT_EQ(birds.GetBird(1).m_nMode, CBird::MODE_FLOCK);
    EXPECT_EQ(birds.GetBird(0).m_nMode, CBird::MODE_THERMAL_OUT) << "steers like the flock until the thermal returns";
}

TEST_F(Birds, AModelNearABirdPushesItAwayPostsTheMessageAndScoresOnceInThreeSeconds)
{
    CBirds& birds = Flock();
    CGameMode game;
    game.m_Score.m_nRound = 1;
    birds.Reset();
    CBird& bird = birds.GetBird(5);
    const TVec3 at = bird.m_Position;
    Body().m_Position = at + TVec3{4.0f, 0.0f, 0.0f};
    birds.Update(0.01f);
    EXPECT_LT(bird.m_Forces.avoidance.x, -1.0f) << "pushed west, away from the model";
    EXPECT_EQ(game.m_Score.m_fScore, 20.0f);
    EXPECT_TRUE(g_pFeedbackText->Find("IDS_FDBK_BIRD") >= 0);
    m_Time.Advance(1.0);
    birds.Update(0.01f);
    EXPECT_EQ(game.m_Score.m_fScore, 20.0f) << "a second within 3 s";
    m_Time.Advance(3.0);
    birds.Update(0.01f);
    EXPECT_EQ(game.m_Score.m_fScore, 40.0f);

    Body().m_Position = bird.m_Position + TVec3{0.05f, 0.0f, 0.0f};
    birds.Update(0.01f);
    EXPECT_EQ(Vec3Length(bird.m_Forces.avoidance), 0.0f) << "no push from 5 cm: it would be unbounded";
}

TEST_F(Birds, HorizontalSpeedStaysWithinItsLimitsWhileTheClimbIsFree)
{
    CBirds& birds = Flock();
    birds.Reset();
    birds.GetBird(9).m_Velocity = {0.0f, 0.0f, 8.0f};   // straight up, no horizontal speed
    Steps(birds, 300);
    for (int i = 0; i < CBirds::BIRD_COUNT; i++)
    {
        const CBird& b = birds.GetBird(i);
        EXPECT_GE(HorizontalSpeed(b), CBirds::MinSpeed(i) - 1e-4f) << i;
        EXPECT_LE(HorizontalSpeed(b), CBirds::MaxSpeed(i) + 1e-4f) << i;
    }
    birds.GetBird(3).m_Velocity.z = 20.0f;
    birds.Update(0.0f);
    EXPECT_EQ(birds.GetBird(3).m_Velocity.z, 20.0f) << "the climb rate is not limited";
}

TEST_F(Birds, ATurningBirdBanksIntoItsTurnUpToFiftyDegrees)
{
    CBirds& birds = Flock();
    birds.Reset();
    CBird& b = birds.GetBird(4);
    // Turn rate, deg/s (positive: to the right, seen from above), and the bank drawn.
    const struct { float rate, bank; } cases[] = {{0.0f, 0.0f}, {30.0f, -25.0f}, {-30.0f, 25.0f}, {60.0f, -50.0f},
                                                  {150.0f, -50.0f}, {-150.0f, 50.0f}};
    for (const auto& c : cases)
    {
        b.m_fHeading = 0.0f;
        const float h = c.rate * 0.1f * DEG_TO_RAD;
        b.m_Velocity = TVec3{std::sin(h), std::cos(h), 0.0f} * 2.5f;
        TVec3 quad[4];
        b.Place(0.1f, quad);
        EXPECT_NEAR(b.m_fBank, c.bank, 0.01f) << c.rate << " deg/s";
    }
}

TEST_F(Birds, APausedFlockHoldsStillWithLevelWings)
{
    CBirds& birds = Flock();
    birds.Reset();
    Steps(birds, 50);
    birds.Render(0.05f);
    const TVec3 at = birds.GetBird(2).m_Position;
    birds.Update(0.0f);
    birds.Render(0.0f);
    EXPECT_EQ(birds.GetBird(2).m_Position.x, at.x);
    EXPECT_EQ(birds.GetBird(2).m_Position.z, at.z);
    for (int i = 0; i < CBirds::BIRD_COUNT; i++)
        EXPECT_EQ(birds.GetBird(i).m_fBank, 0.0f) << i;
}
}  // namespace
