// A game on the Island flown from the keyboard axes: full throttle down the runway from row 0,
// the rudder holding the runway's centre line, collects round 1's stars and brings up round 2.
#include "LessonFlight.h"
#include "core/Random.h"
#include "fly/FLY_GameMode.h"
#include "input/J2_UserCommands.h"
#include "scenario/SCN_StarsGame.h"

namespace
{
class GameTakeOff : public LessonFlight
{
protected:
    void SetUp() override
    {
        m_pGame = new CGameMode;
        g_pGameMode = m_pGame;
        LessonFlight::SetUp();
    }
    void TearDown() override
    {
        LessonFlight::TearDown();
        g_pGameMode = nullptr;
        delete m_pGame;
    }
    CGameMode* m_pGame = nullptr;
};

TEST_F(GameTakeOff, ATakeOffRunAlongTheRunwayCollectsRoundOne)
{
    // The light wind's gusts and the model's trim the same whichever tests ran before.
    RandomSeed(1);
    for (float& bias : g_pEngineDynamic->m_afTrimBias)
        bias = 0.0f;
    Command(UC_APP_GAME_MODE_ENABLE);
    ASSERT_TRUE(IsGameModeActive());
    const CStarsGame& stars = *g_pScenario->GetStarsGame();
    const int total = stars.GetTotal();
    ASSERT_GT(total, 0);
    const float heading = Body().m_Attitude.x;
    StartEngine();
    int collectedMost = 0;
    for (int i = 0; i < 20 * 60 && stars.GetActiveGroup() == 1; ++i)
    {
        // Row 0 runs west: north of the centre line the pilot aims a little south of west.
        const float offLine = Body().m_Position.y - g_pScenario->GetRunwayPosition().y;
        float dev = heading - 0.08f * offLine - Body().m_Attitude.x;
        WrapAnglePi(dev);
        const float rud = std::max(-1.0f, std::min(1.0f, 0.05f * dev * RAD_TO_DEG));
        Sticks(0, 0, i < 60 ? 0.0f : 1.0f, rud);
        Frame();
        collectedMost = std::max(collectedMost, stars.GetCollected());
    }
    EXPECT_EQ(stars.GetActiveGroup(), 2) << collectedMost << " of " << total << " collected";
    EXPECT_EQ(m_pGame->m_Score.m_fScore, 10.0f * total) << "yellow stars in the first pass";
}
}  // namespace
