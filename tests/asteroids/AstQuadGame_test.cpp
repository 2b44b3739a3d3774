// A seeded game of the nose-out variant flown with the real quadcopter (Data/Quad450.MDL) at
// 500 m, headless, from scripted sticks: the game's own altitude hold keeps the model on its
// plane, the ship follows it, and the same seed gives the same game.
//
// The sticks: pitch and roll on slow sines (0.6 of full stick, periods 12 s and 9 s) and a
// little yaw, so the ship wanders over the field facing roughly outwards and its aimed guns
// fire at rocks that come within 8 m.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "../model/EnglishEnums.h"
#include "../model/FlyingModelTest.h"
#include "../model/GroundWorld.h"
#include "../model/ModelHarness.h"
#include "asteroids/AST_Game.h"
#include "asteroids/AST_HostFly.h"
#include "core/Random.h"
#include "fly/FLY_Modes.h"
#include "input/J2_KeyEvent.h"
#include "parts/T_ModelInfo.h"
#include "parts/T_PartRoleMecLoad.h"
#include "parts/T_Radio.h"

namespace
{
const float DT = 1.0f / 60.0f;

struct TResult
{
    int score, level, lives;
    float lowest, highest;   // the model's height over the game (m)
};

class AsteroidsQuadGame : public modeltest::CFlyingModelTest
{
protected:
    TResult Play(uint32_t seed, float seconds)
    {
        modeltest::CEnglishEnums enums;   // the autopilots look their sensors up by name
        EXPECT_TRUE(enums.Load());
        CMecLoadList::ResetCallGuard();
        modeltest::CModelHarness h;
        modeltest::CGroundWorld ground(0.0f);
        EXPECT_TRUE(h.LoadData("Quad450.MDL"));
        ground.Attach(h.Model());
        h.Place({0, 0, 500}, 0, 0, 0);
        h.Model().m_pRadio->SelectFlightMode(0);   // GPS: it holds its position and height
        RandomSeed(seed);
        InstallAsteroidsFlyHost(true);
        TResult r{};
        {
            CAsteroidsGame game;
            game.UpdateLayout();
            game.m_World.LoadVariant(3);
            game.SetMode(AST_MODE_GAME);
            r.lowest = 1e9f, r.highest = -1e9f;
            const int frames = (int)std::lround(seconds / DT);
            for (int i = 0; i < frames; ++i)
            {
                const float t = (float)i * DT;
                h.SetStick(RCH_ELV, 0.6f * std::sin(2.0f * (float)M_PI * t / 12.0f));
                h.SetStick(RCH_AIL, 0.6f * std::cos(2.0f * (float)M_PI * t / 9.0f));
                h.SetStick(RCH_RUD, 0.15f * std::sin(2.0f * (float)M_PI * t / 17.0f));
                game.Run();
                h.Frame(DT);


                if (i > 120)   // after the start
                {
                    r.lowest = std::min(r.lowest, h.Body().m_CGPosition.z);
                    r.highest = std::max(r.highest, h.Body().m_CGPosition.z);
                }
            }
            r.score = game.m_World.m_Score.m_nScore;
            r.level = game.m_World.m_Score.m_nLevel;
            r.lives = game.m_World.m_Score.m_nLives;
            EXPECT_EQ(h.Model().m_pModelInfo->m_nArmStateMotor, ARMST_MOTOR_ARMED);
        }
        InstallAsteroidsFlyHost(false);
        FLY_SetAsteroidsActive(false);
        return r;
    }
};
}  // namespace

// Each game runs in a process of its own: the model keeps some state of its own across loads
// in one process (a later flight differs from the first in the last digits, which a minute of
// play turns into another game), so only fresh processes compare like with like.
TEST_F(AsteroidsQuadGame, SameSeedSameGame)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string files[2] = {::testing::TempDir() + "ast_game_a.txt", ::testing::TempDir() + "ast_game_b.txt"};
    for (const std::string& f : files)
        EXPECT_EXIT(
            {
                const TResult r = Play(2024, 60.0f);
                std::ofstream(f) << r.score << " " << r.level << " " << r.lives << " " << r.lowest << " " << r.highest;
                std::exit(0);
            },
            ::testing::ExitedWithCode(0), "");
    TResult a{}, b{};
    std::ifstream(files[0]) >> a.score >> a.level >> a.lives >> a.lowest >> a.highest;
    std::ifstream(files[1]) >> b.score >> b.level >> b.lives >> b.lowest >> b.highest;
    for (const std::string& f : files)
        std::remove(f.c_str());
    EXPECT_EQ(a.score, b.score);
    EXPECT_EQ(a.level, b.level);
    EXPECT_EQ(a.lives, b.lives);
    // Something happened, and the altitude hold kept the model on the plane.
    EXPECT_GT(a.score, 0);
    EXPECT_GE(a.level, 1);
    EXPECT_GT(a.lowest, 498.0f);
    EXPECT_LT(a.highest, 502.0f);
}
