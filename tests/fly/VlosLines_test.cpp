// The VLOS straight-line figures flown headless on the Island with the quadcopter: sideways,
// square and diamond, nose out, nose in and nose forward, in the attitude and GPS modes, with
// and without the course lock; the time limits follow the legs; a pilot whose nose points the
// wrong way on a leg fails with the lesson's own text.
#include <string>

#include "VlosLessonFlight.h"
#include "lessons/LES_FeaturePattern.h"
#include "lessons/LES_LessonAdmin.h"
#include "lessons/LES_LessonCommon.h"
#include "lessons/LES_VlosLines.h"

using namespace vlostest;
using coptertest::MODE_ATTITUDE;
using coptertest::MODE_GPS;

namespace
{
using CLines = CLesson_M_VLOS_Pilot_2D_Lin;

class VlosLines : public VlosLessonFlight
{
public:
    CLines* Lesson() { return static_cast<CLines*>(g_pLessonAdmin->GetLesson(10)); }
    // Flies a row in its own flight mode and with its own course lock.
    CLines* FlyRow(int level, const TVlosPilot& pilot, float limit_s = 150.0f,
                   const std::function<void(CLines&)>& watch = nullptr)
    {
        CLines* l = Lesson();
        const CLines::TRow& r = CLines::Row(level);
        TVlosPilot p = pilot;
        p.attitude = r.flightMode == VLOS_MODE_ATTITUDE;
        p.courseLock = r.courseLock == CCL_ON;
        g_pEngineDynamic->m_pRadio->SelectFlightMode(p.attitude ? MODE_ATTITUDE : MODE_GPS);
        g_pEngineDynamic->m_pRadio->SetChannelOverride(RCH_CARE, p.courseLock ? 1.0f : -1.0f);
        p.Reset();
        Sticks(0, 0, 0, 0);
        m_pFly->StartLesson(l, level, 0);
        for (int i = 0; i < (int)(limit_s * 60.0f) && l->GetState() < CLesson::FINISHED; ++i)
        {
            p.Fly(*l, this);
            Frame();
            if (watch)
                watch(*l);
        }
        Frames(2);
        return l;
    }
};

class VlosLinesRows : public VlosLines, public testing::WithParamInterface<int>
{
};
}  // namespace

TEST_P(VlosLinesRows, AGoodPilotFliesTheFigureAndLands)
{
    const int level = GetParam();
    const CLines::TRow& r = CLines::Row(level);
    // The figure's band: shown from the first point to the last, never for the sideways rows.
    bool bandShown = false;
    int bandShownAt = -1;
    CLines* l = FlyRow(level, TVlosPilot{}, 150.0f, [&](CLines& lesson) {
        const CLessonFeature_Pattern* pattern = GetPatternFeature();
        if (pattern && pattern->m_bActive && !pattern->IsHidden() && !bandShown)
        {
            bandShown = true;
            bandShownAt = lesson.m_iPoint;
        }
    });
    ASSERT_EQ(l->GetState(), CLesson::REPORTING) << CLines::StepName(l->m_iStep) << " point " << l->m_iPoint;
    EXPECT_TRUE(l->m_sResult.IsEmpty()) << l->m_sResult.Get();
    EXPECT_EQ(l->m_iPoint, r.points);
    EXPECT_EQ(Stats(10, level).passes, 1);
    EXPECT_EQ(bandShown, r.points > 4);
    if (r.points > 4)
    {
        EXPECT_EQ(bandShownAt, 0);
    }
}

// Sideways nose out and nose in; square and diamond nose out and nose forward, with and
// without the course lock; attitude and GPS.
INSTANTIATE_TEST_SUITE_P(Rows, VlosLinesRows, testing::Values(1, 0, 3, 4, 6, 9, 10, 8, 11, 16, 17, 15),
                         [](const testing::TestParamInfo<int>& info) { return std::string(CLines::Row(info.param).name); });

// Each leg at 2 m/s plus 2 s, 3 s at every point and 2 s per point: 36 s sideways, 80 s round
// the square, 61.28 s round the diamond (legs of 14.14 m).
TEST_F(VlosLines, TheTimeLimitFollowsTheLegs)
{
    const struct
    {
        int level;
        float limit_s;
    } kCases[] = {{0, 36}, {3, 36}, {4, 80}, {10, 80}, {11, 61.28f}, {17, 61.28f}};
    for (const auto& c : kCases)
    {
        m_pFly->StartLesson(Lesson(), c.level, 0);
        EXPECT_NEAR(Lesson()->GetCommon()->m_fTimeLimit, c.limit_s, 0.01f) << CLines::Row(c.level).name;
        m_pFly->EndLesson();
    }
}

// Nose forward the leg decides the heading: east along +x is 90, south along -y is 180.
TEST_F(VlosLines, NoseForwardFollowsEachLeg)
{
    m_pFly->StartLesson(Lesson(), 9, 0);   // square 13, 11, 4, 6, 15, 13
    EXPECT_FLOAT_EQ(Lesson()->LegHeading(1), 90.0f);
    EXPECT_FLOAT_EQ(Lesson()->LegHeading(2), 180.0f);
    EXPECT_FLOAT_EQ(Lesson()->LegHeading(3), -90.0f);
    EXPECT_FLOAT_EQ(Lesson()->LegHeading(4), 0.0f);
    m_pFly->EndLesson();
    m_pFly->StartLesson(Lesson(), 4, 0);   // nose out: away from the pilot on every leg
    EXPECT_FLOAT_EQ(Lesson()->LegHeading(2), 180.0f);
}

// The nose held 90 degrees off the way the lesson asks while moving between points.
TEST_F(VlosLines, AWrongHeadingOnALegFails)
{
    const struct
    {
        int level;
        const char* key;
    } kCases[] = {{6, "IDS_LSS_INCORRECT_HEADING"}, {9, "IDS_LSS_INCORRECT_HEADING_MUST_FLY_FORWARD"}};
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(CLines::Row(c.level).name);
        TVlosPilot sideways;
        sideways.legHeadingOff_deg = 90.0f;
        CLines* l = FlyRow(c.level, sideways, 90.0f);
        ASSERT_EQ(l->GetState(), CLesson::REPORTING);
        EXPECT_EQ(std::string(l->m_sResult.Get()), Failure(c.key));
        EXPECT_EQ(l->m_iStep, CLines::STEP_3_MOVING_TO_NEXT_POSITION);
        m_pFly->EndLesson();
    }
}
