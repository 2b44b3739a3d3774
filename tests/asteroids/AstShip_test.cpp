// The ship: firing by manoeuvre, aimed salvos, the altitude hold, the flight-mode gate.
#include <gtest/gtest.h>

#include <cmath>

#include "AstFakeHost.h"

namespace
{
// Counts the shots in flight, whichever salvo they came from; Fire therefore clears the pool of
// them first.
int ShipShots(AstRig& rig) { return rig.Count(AST_KIND_SHIP_SHOT); }

// The ship in play at (x, y) with its heading (deg) and the model's velocity; the ship flies
// at half the model's speed.
void Fly(AstRig& rig, float x, float y, float heading_deg, float vx, float vy)
{
    // A height of 500 is the game's plane, so FollowModel has no reason to move the model back.
    // The heading is given in degrees and stored in radians.
    rig.host.model = TAstModelState{x, y, 500.0f, heading_deg * DEG_TO_RAD, vx, vy};
    // No time passes, so the ship takes over position, heading and speed without anything else
    // moving on.
    rig.World().m_fDt = 0.0f;
    rig.World().Ship()->FollowModel();
}

// Whether the fire timer restarts after `interval` and the salvo that goes out then.
void Fire(AstRig& rig, int mode, float timer, int* shots, bool* restarted)
{
    CAsteroidsObject* ship = rig.World().Ship();
    // Earlier shots are removed so that the count is this salvo's alone. The timer is set by hand
    // instead of running frames, and it must not be 0, because a timer of 0 afterwards is read as
    // a restart.
    rig.World().RemoveShipShots();
    ship->m_fTimerA = timer;
    ship->FireByManoeuvre(mode);
    *shots = ShipShots(rig);
    *restarted = ship->m_fTimerA == 0.0f;
}
}  // namespace

TEST(AstFiring, HeadingQualityGivesIntervalAndSalvo)
{
    // The nose-out game at full speed (4 m/s of model, 2 of ship): quality from the heading.
    const struct
    {
        float heading_deg, interval;
        int salvo;
    } cases[] = {{20.0f, 0.1f, 3}, {-20.0f, 0.1f, 3}, {60.5f, 0.3f, 1}, {100.0f, 0.5f, 0}, {180.0f, 0.5f, 0}};
    for (const auto& c : cases)
    {
        AstRig rig;
        rig.StartPlaying(3);
        Fly(rig, 0, 0, c.heading_deg, 0.0f, 4.0f);
        int shots = 0;
        bool restarted = false;
        Fire(rig, 8, c.interval - 0.01f, &shots, &restarted);
        EXPECT_FALSE(restarted) << c.heading_deg;
        Fire(rig, 8, c.interval + 0.01f, &shots, &restarted);
        EXPECT_TRUE(restarted) << c.heading_deg;
        EXPECT_EQ(shots, c.salvo) << c.heading_deg;
    }
}

// The heading is as good as it can be here, so the longer interval and the single shot come from
// the low speed; the fast ship above fires three every 0.1 s.
TEST(AstFiring, SlowFlightFiresLess)
{
    AstRig rig;
    rig.StartPlaying(3);
    Fly(rig, 0, 0, 0.0f, 0.0f, 0.6f);   // ship speed 0.3: one shot every 0.38 s
    int shots = 0;
    bool restarted = false;
    Fire(rig, 8, 0.37f, &shots, &restarted);
    EXPECT_FALSE(restarted);
    Fire(rig, 8, 0.39f, &shots, &restarted);
    EXPECT_EQ(shots, 1);
}

TEST(AstFiring, MiddleStripOfTheEightDoesNotCount)
{
    const struct
    {
        float x;
        int salvo;
        float shotVx;   // sign of the shots' sideways speed: outward
    } cases[] = {{0.5f, 0, 0}, {-0.9f, 0, 0}, {3.0f, 3, 1}, {-3.0f, 3, -1}};
    for (const auto& c : cases)
    {
        AstRig rig;
        rig.StartPlaying(15);
        Fly(rig, c.x, -3.0f, 0.0f, 0.0f, 4.0f);
        int shots = 0;
        bool restarted = false;
        // 0.51 s is past the longest interval in the heading cases, so a missing salvo is due to
        // the position and not to the timer.
        Fire(rig, 15, 0.51f, &shots, &restarted);
        EXPECT_EQ(shots, c.salvo) << c.x;
        for (int i = 1; i < CAsteroidsWorld::POOL; ++i)
        {
            const CAsteroidsObject& o = rig.World().m_pPool[i];
            if (o.IsAlive() && o.m_Kind.kind == AST_KIND_SHIP_SHOT)
            {
                // Multiplying by the sign lets one comparison serve both sides: at x = -3 a shot
                // must have Vel.x below -4. The cases with sign 0 expect no shots and so never get
                // here.
                EXPECT_GT(o.m_Vel.x * c.shotVx, 4.0f) << c.x;
            }
        }
    }
}

TEST(AstFiring, AimedSalvoShrinksWithDistance)
{
    const struct
    {
        float distance;
        int shots;
    } cases[] = {{5.5f, 3}, {6.5f, 2}, {7.5f, 1}, {8.5f, 0}};
    for (const auto& c : cases)
    {
        AstRig rig;
        rig.StartPlaying(3);
        Fly(rig, 0, 0, 0.0f, 0.0f, 4.0f);
        rig.Add(AST_KIND_BIG_ROCK, c.distance, 0.0f);
        rig.World().Ship()->FireShots(3, AST_DIR_AIMED);
        EXPECT_EQ(ShipShots(rig), c.shots) << c.distance;
        for (int i = 1; i < CAsteroidsWorld::POOL; ++i)
        {
            const CAsteroidsObject& o = rig.World().m_pPool[i];
            if (o.IsAlive() && o.m_Kind.kind == AST_KIND_SHIP_SHOT)
            {
                EXPECT_GT(o.m_Vel.x, 4.9f);   // towards the rock at +x
            }
        }
    }
}

// The expected input is the height error, 500 - z, limited to -1..1: 500.5 gives -0.5, while 498
// gives 2 and is cut to 1. The model is moved only for the larger errors; half a metre is left to
// the input.
TEST(AstShip, ModelOffThePlaneIsPutBack)
{
    const struct
    {
        float z;
        bool moved;
        float input;
    } cases[] = {{500.5f, false, -0.5f}, {501.5f, true, -1.0f}, {498.0f, true, 1.0f}, {500.0f, false, 0.0f}};
    for (const auto& c : cases)
    {
        AstRig rig;
        rig.StartPlaying(1);
        // Drops the calls made while the game started, so that a MoveModelTo found below comes
        // from this FollowModel.
        rig.host.calls.clear();
        rig.host.model = TAstModelState{2.0f, 3.0f, c.z, 0.0f, 0.0f, 0.0f};
        rig.World().Ship()->FollowModel();
        EXPECT_EQ(rig.host.Called("MoveModelTo"), c.moved) << c.z;
        // The input still follows the height before the move: for 501.5 it is -1, although the
        // model is back at 500 by now.
        EXPECT_FLOAT_EQ(rig.host.altitudeInput, c.input) << c.z;
        if (c.moved)
        {
            EXPECT_FLOAT_EQ(rig.host.model.z, 500.0f);
        }
    }
    // Across an edge the model follows the ship to the other side.
    AstRig rig;
    rig.StartPlaying(1);
    rig.host.model = TAstModelState{18.5f, 0.0f, 500.0f, 0.0f, 0.0f, 0.0f};
    rig.World().Ship()->FollowModel();
    // The field is 36 wide, from -18 to 18, so 18.5 comes back as -17.5.
    EXPECT_NEAR(rig.host.model.x, 18.5f - 36.0f, 1e-4f);
}

TEST(AstShip, UnstableFlightModeFreezesTheGame)
{
    AstRig rig;
    // Gives the game a known time scale to return to once the flight mode is stable again.
    rig.host.timeScale = 1.0f;
    rig.StartPlaying(1);
    rig.host.flightMode = 1;
    rig.host.flightModeId = 10;   // manual
    rig.Frames(1);
    // Time is slowed to almost nothing, not to zero.
    EXPECT_FLOAT_EQ(rig.host.timeScale, 0.000001f);
    EXPECT_EQ(rig.host.panelMode, 2);
    EXPECT_STREQ(rig.game->GetText(AST_TEXT_MESSAGE), "IDS_ASTEROIDS_SELECT_STABLE_FLIGHT_MODE");
    EXPECT_STREQ(rig.game->GetText(AST_TEXT_FLIGHT_MODE), "MAN");
    rig.host.flightMode = 0;
    rig.host.flightModeId = 11;   // attitude
    rig.Frames(1);
    EXPECT_FLOAT_EQ(rig.host.timeScale, 1.0f);
    EXPECT_EQ(rig.host.panelMode, 1);
    EXPECT_STREQ(rig.game->GetText(AST_TEXT_FLIGHT_MODE), "ATT");
}

TEST(AstShip, BlockedRespawnPushesRocksOutwards)
{
    AstRig rig;
    rig.StartPlaying(1);
    rig.World().Ship()->m_nState = AST_SHIP_DOWN;
    // Well past the 2 s that a lost ship stays down, so it is the rock near the centre that holds
    // the respawn back.
    rig.World().Ship()->m_fTimerB = 5.0f;
    CAsteroidsObject* rock = rig.Add(AST_KIND_BIG_ROCK, 1.0f, 0.5f, -0.5f, 0.0f);
    rig.Frames(10);
    EXPECT_EQ(rig.World().Ship()->m_nState, AST_SHIP_DOWN);
    // The product of velocity and position is negative while a rock approaches the centre: it
    // starts at -0.5 * 1.0 = -0.5. The next check shows that the push changes the direction and
    // keeps the speed.
    EXPECT_GT(rock->m_Vel.x * rock->m_Pos.x + rock->m_Vel.y * rock->m_Pos.y, 0.0f);   // turned away from the centre
    EXPECT_NEAR(std::hypot(rock->m_Vel.x, rock->m_Vel.y), 0.5f, 1e-4f);
    // In 20 s at 0.5 m/s the rock covers about 10 m, which clears the centre for the ship.
    rig.Frames(60 * 20);
    EXPECT_EQ(rig.World().Ship()->m_nState, AST_ALIVE);
}
