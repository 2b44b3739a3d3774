// The VLOS hover and pirouette lesson flown headless on the Island with the quadcopter: the
// scripted pilot hovers nose out and nose in and turns pirouettes of 4, 5 and 9 points both
// ways, in the attitude and the GPS mode, and passes; the time limits follow the rows; a pilot
// beside the ring or in the wrong flight mode fails.
#include <string>

#include "VlosLessonFlight.h"
#include "lessons/LES_LessonAdmin.h"
#include "lessons/LES_LessonCommon.h"
#include "lessons/LES_LessonFeatures.h"
#include "lessons/LES_VlosHover.h"

using namespace vlostest;
using coptertest::MODE_ATTITUDE;
using coptertest::MODE_GPS;

namespace
{
using CHover = CLesson_M_VLOS_Pilot_HOVER;

struct THoverCase
{
    int level;
    int direction;   // the pirouette's way round, fixed after the start
};

std::string CaseName(const testing::TestParamInfo<THoverCase>& info)
{
    return std::string(CHover::Row(info.param.level).name) + (info.param.direction > 0 ? "_right" : "_left");
}

class VlosHover : public VlosLessonFlight
{
public:
    CHover* Lesson() { return static_cast<CHover*>(g_pLessonAdmin->GetLesson(9)); }
    // Flies a row in its own flight mode with the turn direction given.
    CHover* FlyRow(int level, int direction, const TVlosPilot& pilot, float limit_s = 150.0f)
    {
        CHover* h = Lesson();
        const bool gps = CHover::Row(level).flightMode == VLOS_MODE_GPS;
        TVlosPilot p = pilot;
        p.attitude = !gps;
        FlyVlos(h, level, p, limit_s, gps ? MODE_GPS : MODE_ATTITUDE, [&] { h->m_iPirouetteDirection = direction; });
        return h;
    }
};

class VlosHoverRows : public VlosHover, public testing::WithParamInterface<THoverCase>
{
};
}  // namespace

// Nose out, nose in, the yaw row and the pirouettes of 5 and 9 points (the turn back to the
// first heading makes the fifth and ninth), each way round.
TEST_P(VlosHoverRows, AGoodPilotHoldsEveryHeadingAndLands)
{
    const THoverCase c = GetParam();
    CHover* h = FlyRow(c.level, c.direction, TVlosPilot{});
    ASSERT_EQ(h->GetState(), CLesson::REPORTING) << CHover::StepName(h->m_iStep);
    EXPECT_TRUE(h->m_sResult.IsEmpty()) << h->m_sResult.Get();
    EXPECT_EQ(h->m_iPirouettePoint, CHover::Row(c.level).points);
    EXPECT_EQ(h->m_iStep, CHover::STEP_7_LANDED);
    EXPECT_EQ(Stats(9, c.level).passes, 1);
    // The time counted the figure only, and less than the limit.
    EXPECT_GT((float)h->m_swProgress.GetElapsed(), 0.9f * h->m_fTotalHold);
    EXPECT_LT((float)h->m_swProgress.GetElapsed(), h->GetCommon()->m_fTimeLimit);
}

INSTANTIATE_TEST_SUITE_P(Rows, VlosHoverRows,
                         testing::Values(THoverCase{0, 1}, THoverCase{2, 1}, THoverCase{6, 1}, THoverCase{3, 1},
                                         THoverCase{3, -1}, THoverCase{9, 1}, THoverCase{9, -1}, THoverCase{17, 1},
                                         THoverCase{15, -1}),
                         CaseName);

// The limit covers the holds, a 2 s turn between points and 2 s per point.
TEST_F(VlosHover, TheTimeLimitFollowsTheRow)
{
    const struct
    {
        int level;
        float limit_s;
    } kCases[] = {{0, 17}, {3, 34}, {6, 31}, {9, 43}, {15, 79}, {17, 79}};
    for (const auto& c : kCases)
    {
        m_pFly->StartLesson(Lesson(), c.level, 0);
        EXPECT_FLOAT_EQ(Lesson()->GetCommon()->m_fTimeLimit, c.limit_s) << CHover::Row(c.level).name;
        m_pFly->EndLesson();
    }
}

// Turning the other way round flies the row's headings mirrored: 0, -80, 80, 0 as 180, 100, 260,
// 180 (the dump shows the signed offsets).
TEST_F(VlosHover, TheLeftTurnMirrorsTheHeadings)
{
    CHover* h = Lesson();
    m_pFly->StartLesson(h, 3, 0);
    h->m_iPirouetteDirection = -1;
    CStr dump;
    h->Dump(dump);
    EXPECT_NE(std::string(dump.Get()).find("Pirouette Point -1   [ 0, -80, 80, 0 ]"), std::string::npos) << dump.Get();
    EXPECT_NE(std::string(dump.Get()).find("Step            STEP_0_LANDED"), std::string::npos);
    EXPECT_STREQ(h->GetSubLessonName(18), "???");
}

// Beside the ring the hold drains as fast as it fills: the pilot never completes the first
// heading and runs out of time; in the wrong flight mode the frame's check ends the lesson.
TEST_F(VlosHover, APoorPilotFails)
{
    TVlosPilot beside;
    beside.strayOffset_m = 5.0f;   // once there, drifts beyond the ring's 4 m
    CHover* h = FlyRow(1, 1, beside, 90.0f);
    ASSERT_EQ(h->GetState(), CLesson::REPORTING);
    EXPECT_EQ(std::string(h->m_sResult.Get()), Failure("IDS_LS_FAILED_TIME_OUT"));
    EXPECT_LE(h->m_iPirouettePoint, 0);
    m_pFly->EndLesson();

    // The GPS row flown in the attitude mode.
    TVlosPilot wrong;
    FlyVlos(h, 2, wrong, 60.0f, MODE_ATTITUDE);
    ASSERT_EQ(h->GetState(), CLesson::REPORTING);
    EXPECT_EQ(std::string(h->m_sResult.Get()), Failure("IDS_VLOS_PILOT__WRONG_FLIGHT_MODE"));
}
