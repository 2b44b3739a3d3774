// Pictures of the VLOS hover lesson drawn by the fly screen into a window at chosen moments of
// a scripted flight, kept in the test's temporary folder for a person to look at: the ring green
// under the model with the up arrows pulsing beside it once the model sinks below the band, and
// the box's side wall glowing cyan as the model nears it and red once it is through.
#include <string>

#include "VlosLessonFlight.h"
#include "lessons/LES_FeatureDirectionArrows.h"
#include "lessons/LES_FeatureInvisibleWall.h"
#include "lessons/LES_LessonAdmin.h"
#include "lessons/LES_VlosHover.h"

using namespace vlostest;
using namespace coptertest;

namespace
{
// The wall is half see-through: its colour blended over grass, road and sky.
bool IsWallCyan(const TColorRGBA8& c) { return c.g > 120 && c.b > 120 && c.r + 60 < c.g && c.r + 60 < c.b; }
bool IsWallRed(const TColorRGBA8& c) { return c.r > 150 && c.r > c.g + 80 && c.r > c.b + 80; }

class VlosPictures : public CopterLessonPictures
{
public:
    // Flies the nose-out hover (row 2, GPS) with the pilot until `until` holds or the time is up.
    bool FlyUntil(CLesson* l, const TVlosPilot& pilot, const std::function<bool()>& until, float limit_s)
    {
        for (int i = 0; i < (int)(limit_s * 60.0f) && l->GetState() < CLesson::FINISHED; ++i)
        {
            pilot.Fly(*l, this);
            Frame();
            if (until())
                return true;
        }
        return false;
    }
    CLesson_M_VLOS_Pilot_HOVER* Start(const TVlosPilot& pilot)
    {
        auto* h = static_cast<CLesson_M_VLOS_Pilot_HOVER*>(g_pLessonAdmin->GetLesson(9));
        g_pEngineDynamic->m_pRadio->SelectFlightMode(MODE_GPS);
        pilot.Reset();
        Sticks(0, 0, 0, 0);
        m_pFly->StartLesson(h, 2, 0);
        return h;
    }
};
}  // namespace

TEST_F(VlosPictures, TheRingIsGreenUnderTheModelAndTheUpArrowsPulseBelowTheBand)
{
    TVlosPilot pilot;
    CLesson_M_VLOS_Pilot_HOVER* h = Start(pilot);
    ASSERT_TRUE(FlyUntil(h, pilot, [&] { return h->m_iStep == CLesson_M_VLOS_Pilot_HOVER::STEP_4_PIROUETTING; }, 30.0f));
    Frames(30);
    EXPECT_GT(Shoot("vlos_ring_green", IsGuideGreen), 500);
    // Down to 0.9 m above the ground, below the band's 1.2 m: the up arrows pulse beside it.
    pilot.height_m = 0.9f;
    CLessonFeature_DirectionArrows* arrows = GetDirectionArrowsFeature();
    ASSERT_TRUE(FlyUntil(h, pilot, [&] { return arrows->evalMinZ != LF_RESULT_SUCCESS && arrows->upAlpha.CurrentValue > 0.9f; }, 10.0f));
    // The pulse at its brightest: its triangle wave is near its middle.
    FlyUntil(h, pilot, [&] { return arrows->arrows[CLessonFeature_DirectionArrows::SLOT_UP_1].alpha > 0.45f; }, 2.0f);
    Shoot("vlos_ring_up_arrows", IsGuideGreen);
    EXPECT_GT(arrows->arrows[CLessonFeature_DirectionArrows::SLOT_UP_1].alpha, 0.3f);
}

TEST_F(VlosPictures, TheSideWallGlowsCyanNearItAndRedBeyondIt)
{
    TVlosPilot pilot;
    CLesson_M_VLOS_Pilot_HOVER* h = Start(pilot);
    ASSERT_TRUE(FlyUntil(h, pilot, [&] { return h->m_iStep == CLesson_M_VLOS_Pilot_HOVER::STEP_4_PIROUETTING; }, 30.0f));
    // 19 m east of the ring: inside the box, within the 2 m band of its east side (x -180).
    pilot.offset_m = 19.0f;
    const CLessonFeature_InvisibleWall* wall = GetInvisibleWallFeature();
    ASSERT_TRUE(FlyUntil(h, pilot, [&] { return Model().m_CGPosition.x > -181.2f; }, 20.0f));
    Frames(20);
    EXPECT_EQ(wall->activeSide, LFWS_MAX_X);
    EXPECT_EQ(wall->evalInstant, LF_RESULT_BOUNDARY);
    EXPECT_GT(Shoot("vlos_wall_cyan", IsWallCyan), 500);
    // Through it: red, and the lesson forgives it for a few seconds only.
    pilot.offset_m = 22.0f;
    ASSERT_TRUE(FlyUntil(h, pilot, [&] { return Model().m_CGPosition.x > -179.5f; }, 10.0f));
    Frames(10);
    EXPECT_EQ(wall->evalInstant, LF_RESULT_FAIL);
    EXPECT_GT(Shoot("vlos_wall_red", IsWallRed), 500);
}
