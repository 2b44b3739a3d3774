// A newcomer's first flight as the program starts it: the Island with the trainer on its first
// start row, the keyboard's sticks. The wind the site starts with must let a pilot who only
// opens the throttle run straight down the runway.
#include <cmath>

#include "LessonFlight.h"
#include "scenario/Wind.h"

namespace
{
using FirstFlight = LessonFlight;

// Full throttle and nothing else once the engine runs: the stick centred, no rudder. The site's starting wind blows down the runway (a wind across it
// weathercocks the trainer onto the grass within seconds), so the trainer keeps to the runway
// until its wheels leave the ground, which its trim does on its own at take-off speed.
TEST_F(FirstFlight, TheTrainerAtFullThrottleWithNoRudderStaysOnTheRunwayUntilItLiftsOff)
{
    ASSERT_NE(g_pWind, nullptr);
    ASSERT_EQ(g_pScenario->GetCurrentRow(), 0);
    const float runway = g_pScenario->GetRunwayHeading() * DEG_TO_RAD;
    const float air = g_pWind->GetToHeading() * DEG_TO_RAD;
    EXPECT_LT(std::fabs(std::sin(air - runway)), 0.1f)
        << "the wind blows to " << g_pWind->GetToHeading() << " across the runway heading "
        << g_pScenario->GetRunwayHeading();

    // The starter turns the engine over at idle; then the throttle goes fully open.
    Sticks(0.0f, 0.0f, 0.0f, 0.0f);
    StartEngine();
    Frames(60);
    bool airborne = false;
    float lastOnRunway_m = 0.0f;
    for (int frame = 0; frame < 20 * 60 && !airborne; ++frame)
    {
        Sticks(0.0f, 0.0f, 1.0f, 0.0f);
        Frame();
        const CRigidBody& b = Body();
        airborne = g_pEngineDynamic->m_fHeightAboveTerrain > 1.5f;
        if (!airborne)
        {
            TVec3 local;
            g_pScenario->ToRunwayFrame(&local, b.m_Position);
            lastOnRunway_m = local.y;
            ASSERT_TRUE(g_pScenario->IsOnRunway(b.m_Position))
                << "off the runway after " << frame / 60.0f << " s, " << local.x << " m from its centre line at "
                << Vec3Length(b.m_Velocity) << " m/s";
        }
    }
    EXPECT_TRUE(airborne) << "still on the wheels after 20 s, " << lastOnRunway_m << " m along the runway";
    EXPECT_EQ(g_pEngineDynamic->m_fDamageTotal, 0.0f);
}
}  // namespace
