// The game mode and its score in the fly screen: scored events reach a running lesson, the
// game's own commands and its HUD.
#include <vector>

#include "FlyFixture.h"
#include "fly/FLY_GameMode.h"
#include "lessons/LES_Lesson.h"
#include "fly/FLY_Camera.h"
#include "fly/FLY_FeedbackText.h"
#include "graphics/SG_SceneObject.h"
#include "input/J2_UserCommands.h"
#include "scenario/SCN_StarsGame.h"

namespace
{
using flytest::CFlyFixture;

// A lesson that only listens: it records the game events it is told of.
class CListeningLesson : public CLesson
{
public:
    CListeningLesson() : CLesson(3, 1) {}
    void Start(int) override {}
    void Stop() override {}
    // Scored events end here: each value is kept in the order it came, so a test can check both
    // how many reached the lesson and what they carried.
    int OnGameEvent(int value) override
    {
        heard.push_back(value);
        return value;
    }
    const char* GetSubLessonName(int) override { return "LISTEN"; }
    const char* GetLessonId(int) override { return "LISTEN"; }
    void SetDefaultParameters() override {}
    void SetSubLessonParameters() override {}
    std::vector<int> heard;
};

class GameModeFly : public CFlyFixture
{
};

// The clock stands still through this test, so all the events fall at one instant. The repeat
// window still holds back only the second 0x02: 0x03 at the same moment gets through. The lesson
// therefore hears two events, 0x02 and 0x03, and each arrives as 0, not as the number given to
// AddScore.
TEST_F(GameModeFly, ClassZeroEventsGoToTheRunningLessonAndOthersDoNot)
{
    Enter();
    CListeningLesson lesson;
    CGameScore score;
    score.AddScore(0x01);   // no lesson: the ding plays, nobody is told
    m_pFly->StartLesson(&lesson, 0, 0);
    score.AddScore(0x02);
    score.AddScore(0x02);   // the same within 0.2 s is not heard again
    score.AddScore(0x81);   // a star: the ding, not the lesson
    score.AddScore(0x91);   // a bird
    score.AddScore(0x03);
    EXPECT_EQ(lesson.heard, (std::vector<int>{0, 0}));
    // The lesson lives on this test's stack while the fly process lasts until TearDown, so it has
    // to be ended before the test returns.
    m_pFly->EndLesson();
    score.AddScore(0x01);
    EXPECT_EQ(lesson.heard.size(), 2u);
}
}  // namespace

// ---- The game on the Island: switching it on and off, its end and the pilot's best.

namespace
{
class GameOnTheIsland : public CFlyFixture
{
protected:
    void SetUp() override
    {
        CFlyFixture::SetUp();
        m_pGame = new CGameMode;
        // The game is in place before a test calls Enter, so the fly process is made and entered
        // with g_pGameMode already set.
        g_pGameMode = m_pGame;
    }
    void TearDown() override
    {
        // The base goes first because it deletes the fly process; the game mode stays valid until
        // that is done and is only then cleared and deleted.
        CFlyFixture::TearDown();
        g_pGameMode = nullptr;
        delete m_pGame;
    }
    // Counts what the player could see, not what the site defines: an instance must be in use,
    // belong to the round's group and have a scene object that is not hidden. The object pointer
    // is tested before IsHidden because an instance may have none.
    int ShownStarsOfRound(int group) const
    {
        int n = 0;
        const CScenarioConfig& config = g_pScenario->GetConfig();
        for (int i = 0; i < SCN_MAX_FEATURE_INST; i++)
        {
            const CPropertySet_SCN_FeatureInst* f = config.m_pFeatures[i];
            if (f->IsUsed() && f->m_GroupId == group && f->m_pSceneObject && !f->m_pSceneObject->IsHidden())
                ++n;
        }
        return n;
    }
    CGameMode* m_pGame = nullptr;
};

TEST_F(GameOnTheIsland, TheMenuCommandStartsRoundOneFollowingTheModelAndEndsIt)
{
    Enter();
    EXPECT_EQ(ShownStarsOfRound(1), 0) << "no stars before a game";
    Body().m_Position.x += 30.0f;   // somewhere else: the game puts the model back
    Command(UC_APP_GAME_MODE_ENABLE);
    ASSERT_TRUE(IsGameModeActive());
    const CStarsGame& stars = *g_pScenario->GetStarsGame();
    EXPECT_EQ(stars.GetActiveGroup(), 1);
    EXPECT_EQ(ShownStarsOfRound(1), stars.GetTotal());
    EXPECT_GT(stars.GetTotal(), 0);
    EXPECT_EQ(g_pCameraMain->mode, MODE_FOLLOW);
    EXPECT_NEAR(Body().m_Position.x, g_pScenario->GetModelStartPosition().x, 0.5f);
    EXPECT_FALSE(m_pGame->m_Score.m_LevelClock.IsStopped()) << "\"Level 1\" is announced";

    // The same command switches the game off again. No frame is run in between, so the stars and
    // the camera mode must change within the command itself.
    Command(UC_APP_GAME_MODE_ENABLE);
    EXPECT_FALSE(IsGameModeActive());
    EXPECT_EQ(ShownStarsOfRound(1), 0);
    EXPECT_EQ(g_pCameraMain->mode, ZOOM_MANUAL);
}

TEST_F(GameOnTheIsland, ASiteWithoutStarsRefusesTheGameAndChangesNothing)
{
    Enter();
    // Enter has already loaded the site, so the groups are cleared in the live scenario. With
    // every instance in group 0 no round has a star left, and the command must refuse.
    CScenarioConfig& config = g_pScenario->GetConfig();
    for (int i = 0; i < SCN_MAX_FEATURE_INST; i++)
        if (config.m_pFeatures[i]->m_GroupId != 0)
            config.m_pFeatures[i]->m_GroupId = 0;
    const int mode = g_pCameraMain->mode;
    Command(UC_APP_GAME_MODE_ENABLE);
    EXPECT_FALSE(IsGameModeActive());
    EXPECT_EQ(g_pCameraMain->mode, mode);
    EXPECT_GE(g_pFeedbackText->Find("IDS_GAME_NOT_DEFINED_FOR_THIS_SCENARIO"), 0);
}

TEST_F(GameOnTheIsland, WithNoEnergyLeftAndTheModelAtRestTheGameEndsSixSecondsLaterWithTheFinalScore)
{
    Enter();
    Command(UC_APP_GAME_MODE_ENABLE);
    CGameScore& score = m_pGame->m_Score;
    score.m_fScore = 123.0f;
    EXPECT_FALSE(score.StepTimeline(true, 0.2f, 0.0f)) << "energy left";
    EXPECT_FALSE(score.StepTimeline(true, 0.0f, 1.0f)) << "still moving";
    EXPECT_TRUE(score.m_EndClock.IsStopped());
    // A speed of 0.05 already counts as rest, while 1.0 above did not. This call starts the end
    // clock, and the six seconds run from here: at 5.9 s the game goes on, at 6.1 s the step
    // returns true.
    EXPECT_FALSE(score.StepTimeline(true, 0.0f, 0.05f));
    EXPECT_FALSE(score.m_EndClock.IsStopped()) << "\"End of game\" shows";
    m_Time.Advance(5.9);
    EXPECT_FALSE(score.StepTimeline(true, 0.0f, 0.0f));
    m_Time.Advance(0.2);
    EXPECT_TRUE(score.StepTimeline(true, 0.0f, 0.0f));
    EXPECT_GE(g_pFeedbackText->Find("\nIDS_SCORE_FINAL_SCORE\n"), 0);
    EXPECT_FALSE(score.StepTimeline(false, 0.0f, 0.0f)) << "without a model nothing ends";
}

TEST_F(GameOnTheIsland, AGoldStarInRoundThreeScoresFiveHundredAndDoubleUpsideDown)
{
    Enter();
    CGameScore& score = m_pGame->m_Score;
    // Round 1 pays 100 for the same star (0x84), so factor 5 makes 500, and upside down doubles
    // that to 1000. The 200 degree case is the same attitude as -160, so it counts as upside down
    // although the angle is past a half turn.
    score.m_nRound = 3;   // level factor 5
    // Upside down: rolled more than 90 degrees either way.
    const struct { float rollDeg, points; } cases[] = {
        {0.0f, 500.0f}, {80.0f, 500.0f}, {-80.0f, 500.0f}, {100.0f, 1000.0f}, {180.0f, 1000.0f}, {-120.0f, 1000.0f}, {200.0f, 1000.0f}};
    for (const auto& c : cases)
    {
        // Cleared for each case, so the score read below is that of one star and not a running
        // sum.
        score.m_fScore = 0.0f;
        m_Time.Advance(0.3);   // past the repeat window
        // Roll is the attitude's z, in radians. No frame runs before AddScore, so the physics
        // cannot turn the model away from the angle set here.
        Body().m_Attitude.z = c.rollDeg * DEG_TO_RAD;
        score.AddScore(0x84);
        EXPECT_EQ(score.m_fScore, c.points) << "rolled " << c.rollDeg;
    }
}

TEST_F(GameOnTheIsland, RoundZeroScoresNothingAndDamageNeverTakesTheScoreBelowZero)
{
    Enter();
    CGameScore& score = m_pGame->m_Score;
    score.m_nRound = 0;
    score.AddScore(0x84);
    EXPECT_EQ(score.m_fScore, 0.0f);
    score.m_nRound = 1;
    // The star in round 0 may have opened the repeat window although it scored nothing; 0.3 s
    // takes the next one past the 0.2 s.
    m_Time.Advance(0.3);
    score.AddScore(0x84);
    EXPECT_EQ(score.m_fScore, 100.0f);
    // 100 - 250 would be -150; the score stops at 0.
    score.SubtractScore(250.0f);
    EXPECT_EQ(score.m_fScore, 0.0f);
    EXPECT_FALSE(score.StepTimeline(true, 1.0f, 0.0f));
    EXPECT_TRUE(score.m_PopupText.IsEmpty()) << "a loss shows no \"+\"";
}
}  // namespace
