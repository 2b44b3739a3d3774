// The game object's screen modes, the way back to normal flight, pausing, and the screens
// before a game.
#include <gtest/gtest.h>

#include <algorithm>

#include "AstFakeHost.h"
#include "input/J2_KeyEvent.h"
#include "input/J2_UserCommands.h"
#include "platform/Plat_KeyCodes.h"
#include "ui/U_Button.h"

namespace
{
TKeyEvent KeyDown(int key)
{
    TKeyEvent ev;
    ev.key = key;
    ev.flags = KEYF_GOING_DOWN;
    return ev;
}

// The pilot has played the classic game before: the selection stays open.
void GiveClassicRecord(AstRig& rig) { rig.host.records.push_back([] { TGameStats g{}; g.key.Set(3, 1, 0, 0, 0); g.started = 1; return g; }()); }
}  // namespace

TEST(AstModes, ToggleFromEachMode)
{
    const struct
    {
        int from;
        bool qualifies;
        int to;
    } cases[] = {{AST_MODE_OFF, true, AST_MODE_INTRO},      {AST_MODE_OFF, false, AST_MODE_MODEL_CHOICE},
                 {AST_MODE_MODEL_CHOICE, false, AST_MODE_OFF}, {AST_MODE_INTRO, true, AST_MODE_OFF},
                 {AST_MODE_SELECT, true, AST_MODE_OFF},       {AST_MODE_GAME, true, AST_MODE_OFF}};
    for (const auto& c : cases)
    {
        AstRig rig;
        GiveClassicRecord(rig);
        rig.host.qualifies = c.qualifies;
        if (c.from != AST_MODE_OFF)
            rig.game->SetMode(c.from);
        ASSERT_EQ(rig.game->GetMode(), c.from);
        rig.game->Toggle();
        EXPECT_EQ(rig.game->GetMode(), c.to) << c.from;
        EXPECT_EQ(g_bAsteroidsActive, c.to != AST_MODE_OFF) << c.from;
        EXPECT_EQ((g_KeysCapturedBy & UCF_IN_ASTEROIDS) != 0, c.to != AST_MODE_OFF) << c.from << ": keys held";
        EXPECT_EQ(rig.host.saves, c.from == AST_MODE_GAME ? 1 : 0) << c.from;
    }
}

TEST(AstModes, ModelChoiceWaitsForTheBrowser)
{
    for (bool picked : {true, false})
    {
        AstRig rig;
        rig.host.qualifies = false;
        rig.game->Toggle();
        EXPECT_TRUE(rig.host.Called("ShowModelChoice"));
        rig.Frames(3);
        EXPECT_EQ(rig.game->GetMode(), AST_MODE_MODEL_CHOICE);
        rig.host.modelChoiceShown = false;
        rig.host.qualifies = picked;
        rig.Frames(1);
        EXPECT_EQ(rig.game->GetMode(), picked ? AST_MODE_INTRO : AST_MODE_OFF);
    }
}

TEST(AstModes, LeavingRestoresNormalFlightInOrder)
{
    AstRig rig;
    rig.host.timeScale = 2.0f;   // the pilot flew at double speed
    rig.StartPlaying(1);
    rig.host.flightMode = 2;
    rig.host.flightModeId = 10;   // the gate freezes the simulation
    rig.Frames(1);
    ASSERT_FLOAT_EQ(rig.host.timeScale, 0.000001f);
    rig.host.calls.clear();
    rig.game->Toggle();
    const std::vector<std::string> want = {"SaveProfile", "Panel2",      "HideCloseUpAndMap", "ClearNormal",
                                           "MenusShow",   "ShowScenery", "ShowModel",         "ResumePersons",
                                           "RestoreModel", "ResetCameras", "Wind2",           "BirdsRestored",
                                           "SetTimeScale"};
    std::vector<std::string> got;
    for (const std::string& c : rig.host.calls)
        if (std::find(want.begin(), want.end(), c) != want.end())
            got.push_back(c);
    EXPECT_EQ(got, want);
    EXPECT_FLOAT_EQ(rig.host.timeScale, 2.0f);
    EXPECT_FALSE(g_bAsteroidsActive);
}

TEST(AstModes, SoundsPauseWithTheFlyScreenAndInTheSelection)
{
    AstRig rig;
    GiveClassicRecord(rig);
    rig.StartPlaying(1);
    rig.Frames(1);
    EXPECT_TRUE(rig.host.pausedSounds.empty());
    rig.host.paused = true;
    const double shipTimer = rig.World().Ship()->m_fTimerA;
    rig.Frames(5);
    ASSERT_EQ(rig.host.pausedSounds.size(), (size_t)AST_SND_COUNT);
    EXPECT_TRUE(rig.host.pausedSounds[0].second);
    EXPECT_EQ(rig.World().Ship()->m_fTimerA, shipTimer);   // the game stands still
    rig.host.paused = false;
    rig.Frames(1);
    ASSERT_EQ(rig.host.pausedSounds.size(), 2u * AST_SND_COUNT);
    EXPECT_FALSE(rig.host.pausedSounds.back().second);
    // In the selection the sounds stay paused.
    EXPECT_EQ(rig.game->DeliverKeyEvent(KeyDown(DIK_ESCAPE)), UC_UNDEFINED);
    EXPECT_EQ(rig.game->GetMode(), AST_MODE_SELECT);
    rig.Frames(1);
    EXPECT_TRUE(rig.host.pausedSounds.back().second);
}

TEST(AstModes, DebugKeysBeforeAnyGameChangeNothing)
{
    AstRig rig;
    rig.game->DebugNext();
    rig.game->DebugPrev();
    EXPECT_EQ(rig.World().m_pPool, nullptr);
    rig.StartPlaying(7);
    CAsteroidsObject* rock = rig.Add(AST_KIND_BIG_ROCK, 5, 5);
    rig.game->DebugNext();
    EXPECT_EQ(rock->m_nHitPoints, 2);
    rig.game->DebugPrev();
    EXPECT_EQ(rig.World().Ship()->m_nState, AST_SHIP_DOWN);
}

// ---------------------------------------------------------------- intro and selection

TEST(AstIntro, SpaceSkipsToTheSelection)
{
    AstRig rig;
    GiveClassicRecord(rig);
    rig.game->Toggle();
    ASSERT_EQ(rig.game->GetMode(), AST_MODE_INTRO);
    EXPECT_TRUE(rig.host.Called("IntroMusic"));
    rig.Frames(60);   // one second of the five
    EXPECT_EQ(rig.game->GetMode(), AST_MODE_INTRO);
    EXPECT_GT(rig.host.model.z, 2000.0f);   // rising with the camera
    EXPECT_EQ(rig.game->DeliverKeyEvent(KeyDown(DIK_SPACE)), UC_UNDEFINED);
    EXPECT_EQ(rig.game->GetMode(), AST_MODE_SELECT);
    EXPECT_TRUE(rig.host.Called("FadeIntro5"));
}

TEST(AstIntro, FlightEndsInTheSelectionAndIsSilentWithTheSwitchOff)
{
    AstRig rig;
    GiveClassicRecord(rig);
    rig.host.introSound = false;
    rig.game->Toggle();
    EXPECT_FALSE(rig.host.Called("IntroMusic"));
    rig.host.paused = true;   // the intro unpauses the fly screen
    EXPECT_TRUE(rig.host.IsPaused());
    rig.game->SetMode(AST_MODE_INTRO);
    EXPECT_FALSE(rig.host.paused);
    rig.Frames(170);
    EXPECT_GT(rig.game->m_Intro.GetFadeAlpha(), 0);
    EXPECT_GT(rig.host.model.z, 5000.0f);   // rising with the camera
    rig.Frames(140);
    EXPECT_EQ(rig.game->GetMode(), AST_MODE_SELECT);
}

TEST(AstIntro, EscapeLeavesTheGame)
{
    AstRig rig;
    rig.game->Toggle();
    EXPECT_EQ(rig.game->DeliverKeyEvent(KeyDown(DIK_A)), 0);
    EXPECT_EQ(rig.game->DeliverKeyEvent(KeyDown(DIK_ESCAPE)), UC_UNDEFINED);
    EXPECT_EQ(rig.game->GetMode(), AST_MODE_OFF);
}

TEST(AstSelect, RowsOpenAsThePilotPlays)
{
    const struct
    {
        std::vector<int> startedVariants;
        int rows;
        bool enabled2, enabled3, hidden3, enabled4, hidden4;
    } cases[] = {
        {{}, 2, false, false, true, false, true},
        {{1}, 2, false, false, true, false, true},
        {{1, 2}, 3, true, false, false, false, true},
        {{1, 2, 5}, 4, true, true, false, false, false},
        {{1, 2, 4, 9}, 4, true, true, false, true, false},
    };
    for (const auto& c : cases)
    {
        unsigned started[AST_VARIANTS] = {};
        for (int v : c.startedVariants)
            started[v] = 1;
        const TAstSelectRows r = AsteroidsSelectRows(started);
        EXPECT_EQ(r.rows, c.rows);
        EXPECT_TRUE(r.enabled[1]);
        EXPECT_EQ(r.enabled[2], c.enabled2);
        EXPECT_FALSE(r.hidden[2]);
        EXPECT_EQ(r.enabled[3], c.enabled3);
        EXPECT_EQ(r.hidden[3], c.hidden3);
        EXPECT_EQ(r.enabled[4], c.enabled4);
        EXPECT_EQ(r.hidden[4], c.hidden4);
    }
    EXPECT_EQ(AsteroidsSelectY0(2), 236);
    EXPECT_EQ(AsteroidsSelectY0(3), 184);
    EXPECT_EQ(AsteroidsSelectY0(4), 132);
}

TEST(AstSelect, NewPilotGoesStraightIntoTheClassicGame)
{
    AstRig rig;
    rig.game->SetMode(AST_MODE_SELECT);
    EXPECT_EQ(rig.game->GetMode(), AST_MODE_GAME);
    EXPECT_EQ(rig.World().m_Variant.variant, 1);
    ASSERT_EQ(rig.host.records.size(), 1u);
    EXPECT_EQ(unsigned(rig.host.records[0].started), 1u); // a packed field: compared by value
    // After it, Escape shows rows 1 and 2 with row 2 disabled.
    rig.game->DeliverKeyEvent(KeyDown(DIK_ESCAPE));
    ASSERT_EQ(rig.game->GetMode(), AST_MODE_SELECT);
    CAsteroidsSelect& s = rig.game->m_Select;
    for (int v : {1, 2})
    {
        EXPECT_TRUE(s.GetButton(v)->IsEnabled()) << v;
        EXPECT_FALSE(s.GetButton(v)->IsHidden()) << v;
        EXPECT_STRNE(s.GetButton(v)->GetCaption(), "") << v;
    }
    for (int v : {3, 6})
    {
        EXPECT_FALSE(s.GetButton(v)->IsEnabled()) << v;
        EXPECT_FALSE(s.GetButton(v)->IsHidden()) << v;
        EXPECT_STREQ(s.GetButton(v)->GetCaption(), "") << v;
    }
    EXPECT_TRUE(s.GetButton(7)->IsHidden());
    EXPECT_TRUE(s.GetButton(13)->IsHidden());
    // Pause and reset are swallowed; Escape again returns to normal flight.
    TKeyEvent pause;
    pause.command = UC_APP_PAUSE;
    EXPECT_EQ(rig.game->DeliverKeyEvent(pause), UC_UNDEFINED);
    rig.game->DeliverKeyEvent(KeyDown(DIK_ESCAPE));
    EXPECT_EQ(rig.game->GetMode(), AST_MODE_OFF);
    EXPECT_EQ(rig.host.saves, 1);
}
