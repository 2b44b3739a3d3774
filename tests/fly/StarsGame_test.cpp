// The stars game on the loaded Island with stars of the test's own placed in the air (the
// shipped star classes): what is
// collected and when, how rounds follow each other and what they score.
#include "FlyFixture.h"
#include "fly/FLY_GameMode.h"
#include "graphics/SG_SceneObject.h"
#include "scenario/SCN_StarsGame.h"

namespace
{
using flytest::CFlyFixture;

// Stars of the test: (label, round, position). The rounds:
//   1: a yellow star at A and a blue one 6 m east of it
//   2: a silver star 1 m above A (within reach of the last star of round 1)
//   3: a gold star 20 m north
//   4: a yellow star 40 m north
//   49: a blue star far away
// Rounds 5 to 48 are empty.
const TVec3 A{0, 0, 300};
const struct
{
    const char* label;
    int group;
    TVec3 at;
} kStars[] = {
    {"STAR-Y", 1, A},
    {"STAR-B", 1, {6, 0, 300}},
    {"STAR-S", 2, {0, 0, 301}},
    {"STAR-G", 3, {0, 20, 300}},
    {"STAR-Y", 4, {0, 40, 300}},
    {"STAR-B", 49, {500, 500, 300}},
};

class StarsGame : public CFlyFixture
{
protected:
    void TearDown() override
    {
        delete m_pGame;
        m_pGame = nullptr;
        CFlyFixture::TearDown();
    }

    // The Island entered, the test's stars added to its feature slots, hidden as a load leaves
    // them; a game mode for the score when asked.
    CStarsGame& Place(bool withScore)
    {
        Enter();
        if (withScore)
            m_pGame = new CGameMode;
        CScenarioConfig& config = g_pScenario->GetConfig();
        // The Island's own stars leave the game: rounds are the test's alone.
        for (int i = 0; i < SCN_MAX_FEATURE_INST; i++)
            if (config.m_pFeatures[i]->m_GroupId != 0)
                config.m_pFeatures[i]->m_GroupId = 1000;
        int slot = 0;
        for (const auto& s : kStars)
        {
            while (config.m_pFeatures[slot]->IsUsed())
                ++slot;
            CPropertySet_SCN_FeatureInst* inst = config.m_pFeatures[slot];
            inst->m_FeatureClass = s.label;
            inst->m_GroupId = s.group;
            inst->m_Position[0] = s.at.x, inst->m_Position[1] = s.at.y, inst->m_Position[2] = s.at.z;
            inst->m_PosZRelToGnd = 0;
            g_pScenario->LoadFeatureInstance(slot);
            m_Slots.push_back(inst);
        }
        g_pScenario->ShowFeatureGroup(0);
        return *g_pScenario->GetStarsGame();
    }
    // The model put at a point, then one step of the game.
    void At(const TVec3& p)
    {
        Body().m_Position = p;
        g_pScenario->GetStarsGame()->Update();
    }
    bool Shown(int star) const { return !m_Slots[star]->m_pSceneObject->IsHidden(); }
    float Score() const { return m_pGame->m_Score.m_fScore; }

    CGameMode* m_pGame = nullptr;
    std::vector<CPropertySet_SCN_FeatureInst*> m_Slots;
};

TEST_F(StarsGame, OnlyASiteWithStarsInRoundOneOffersTheGame)
{
    Enter();
    EXPECT_TRUE(g_pScenario->HasStarsGame());
    CScenarioConfig& config = g_pScenario->GetConfig();
    for (int i = 0; i < SCN_MAX_FEATURE_INST; i++)
        if (config.m_pFeatures[i]->m_GroupId == 1)
            config.m_pFeatures[i]->m_GroupId = 2;
    EXPECT_FALSE(g_pScenario->HasStarsGame()) << "stars in later rounds only";
}

TEST_F(StarsGame, AStarWithinTwoMetresIsCollectedAndOneAtTwoMetresIsNot)
{
    CStarsGame& game = Place(true);
    game.Start();
    EXPECT_TRUE(Shown(0) && Shown(1));
    EXPECT_FALSE(Shown(2)) << "round 2 waits";
    EXPECT_EQ(game.GetTotal(), 2);

    At(A + TVec3{2.0f, 0, 0});
    EXPECT_TRUE(Shown(0));
    EXPECT_EQ(game.GetCollected(), 0);

    At(A + TVec3{1.9f, 0, 0});
    EXPECT_FALSE(Shown(0));
    EXPECT_EQ(game.GetCollected(), 1);
    EXPECT_EQ(Score(), 10.0f) << "a yellow star in the first pass";
    EXPECT_EQ(game.GetTargetIndex(), 1) << "the guide turns to the star left";
}

TEST_F(StarsGame, RoundsFollowAndANextRoundStarIsNotTakenInTheFrameItAppears)
{
    CStarsGame& game = Place(true);
    game.Start();
    At(kStars[1].at);                  // the blue one first
    At(A);                             // the yellow one ends round 1; round 2's star is 1 m away
    EXPECT_EQ(game.GetActiveGroup(), 2);
    EXPECT_TRUE(Shown(2));
    EXPECT_EQ(game.GetCollected(), 0) << "not collected in the frame its round began";
    EXPECT_EQ(Score(), 40.0f);
    At(A);
    EXPECT_EQ(game.GetActiveGroup(), 3);

    At(kStars[3].at);                  // the last star of round 3
    EXPECT_EQ(game.GetActiveGroup(), 4);
    EXPECT_TRUE(Shown(4));
    EXPECT_FALSE(Shown(3));
    EXPECT_EQ(game.GetRoundCounter(), 1);

    At(kStars[4].at);                  // round 5 is empty: the next pass begins
    EXPECT_EQ(game.GetActiveGroup(), 1);
    EXPECT_EQ(game.GetRoundCounter(), 2);
    EXPECT_TRUE(Shown(0) && Shown(1));
    EXPECT_EQ(m_pGame->m_Score.m_nRound, 2) << "the score counts the pass's level factor";
    m_Time.Advance(0.3);               // past the repeat window of the yellow star just scored
    At(A);
    EXPECT_EQ(Score(), 40.0f + 60 + 100 + 10 + 20);
}

TEST_F(StarsGame, SetRoundClampsAndRoundZeroHidesEveryStar)
{
    CStarsGame& game = Place(false);
    game.Start();
    game.SetRound(60);
    EXPECT_EQ(game.GetActiveGroup(), 49);
    EXPECT_TRUE(Shown(5));
    EXPECT_FALSE(Shown(0));
    game.SetRound(-3);
    EXPECT_EQ(game.GetActiveGroup(), 0);
    EXPECT_EQ(game.GetRoundCounter(), 1) << "round 0 is no new pass";
    for (int i = 0; i < 6; i++)
        EXPECT_FALSE(Shown(i)) << i;
    At(A);
    EXPECT_EQ(game.GetCollected(), 0);
}
}  // namespace
