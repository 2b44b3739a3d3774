// The pattern lesson's judges fed with flown shapes on the Island: low passes through the zone at
// a steady and a changing height, circles of several sizes, places and directions, and figure
// eights crossing the middle going away or coming. The shapes are sampled at 60 frames a second
// along their paths with the heading of the path, as a model flying them would give them.
#include <cmath>
#include <functional>

#include "LessonFlight.h"
#include "lessons/LES_Pattern.h"

namespace
{
const float kStep = 20.0f / 60.0f;   // m a frame at 20 m/s

// Starts the pattern lesson at a level and brings it to its judging state.
CLesson_Pattern* StartPattern(LessonFlight* t, int level)
{
    auto* l = static_cast<CLesson_Pattern*>(g_pLessonAdmin->GetLesson(5));
    t->FlyLesson(5, level, [](CLesson&) {}, 0.0f);
    l->SetState(CLesson::IN_PROGRESS);
    return l;
}

// A horizontal circle about the centre: radius, turning clockwise or not, starting at the angle
// (compass, deg) from the centre; turns turns. The judge sees position and heading each frame.
void FlyCircle(CLesson_Pattern* l, const TVec3& centre, float r, bool clockwise, float turns, float wobble_m = 0)
{
    const int frames = (int)(turns * 2.0f * 3.14159265f * r / kStep);
    for (int i = 0; i <= frames && l->GetState() == CLesson::IN_PROGRESS; ++i)
    {
        const float a = (clockwise ? 1.0f : -1.0f) * i * kStep / r;   // compass angle about the centre
        const TVec3 p = centre + TVec3{r * std::sin(a), r * std::cos(a), wobble_m * std::sin(3.0f * a)};
        l->JudgeCircle(p, a * RAD_TO_DEG + (clockwise ? 90.0f : -90.0f));
    }
}
}  // namespace

TEST_F(LessonFlight, ALowPassIsJudgedOnlyOnceItCoversTheZone)
{
    struct TCase
    {
        const char* name;
        float to;           // where the pass ends, along the runway from its origin (m)
        float h0, climb;    // height at the zone's start and gained across the zone's 30 m
        bool passes;
    };
    const TCase kCases[] = {
        {"steady through the zone", 40, 1.0f, 0.5f, true},
        {"climbing through it", 40, 0.5f, 2.4f, false},
        {"cut short", 10, 1.0f, 0.0f, false},
    };
    for (const TCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        CLesson_Pattern* l = StartPattern(this, 0);
        const TVec3 o = l->m_vRunwayOrigin;
        for (float s = -40.0f; s <= c.to + 5.0f; s += kStep)
        {
            const float f = (s + 15.0f) / 30.0f;
            const float h = s > c.to ? 10.0f : c.h0 + c.climb * (f < 0 ? 0 : (f > 1 ? 1 : f));
            l->JudgeLowPass(o + l->m_vRunwayDir * s + TVec3{0, 0, h}, h);
        }
        EXPECT_EQ(l->GetState() == CLesson::FINISHED, c.passes);
        m_pFly->EndLesson();
    }
}

TEST_F(LessonFlight, ThreeGoodCirclesFinishTheLessonAndFaultyOnesAreNamed)
{
    struct TCase
    {
        const char* name;
        int level;
        float radius, offsetAlong, wobble;
        bool clockwise;
        int circles;
        uint8_t CLesson_Pattern::*flag;   // the fault it shows, or null
    };
    const TCase kCases[] = {
        {"clockwise, 100 m", 2, 100, 0, 0, true, 3, nullptr},
        {"anticlockwise, 100 m", 3, 100, 0, 0, false, 3, nullptr},
        {"the wrong way", 2, 100, 0, 0, false, 0, &CLesson_Pattern::m_bWrongTurning},
        {"too small", 2, 45, 0, 0, true, 0, &CLesson_Pattern::m_bTooSmall},
        {"too big", 2, 160, 0, 0, true, 0, &CLesson_Pattern::m_bTooBig},
        {"off to the side", 2, 100, 80, 0, true, 0, nullptr},
        {"climbing and sinking", 2, 100, 0, 15, true, 0, nullptr},
    };
    for (const TCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        CLesson_Pattern* l = StartPattern(this, c.level);
        const TVec3 centre = l->m_vRunwayOrigin + l->m_vRunwayRight * 110.0f + l->m_vRunwayDir * c.offsetAlong +
                             TVec3{0, 0, 40};
        FlyCircle(l, centre, c.radius, c.clockwise, 3.6f, c.wobble);
        EXPECT_EQ(l->m_nCircles, c.circles);
        EXPECT_EQ(l->GetState() == CLesson::FINISHED, c.circles == 3);
        if (c.flag)
        {
            EXPECT_EQ(l->*c.flag, 1);
        }
        if (c.offsetAlong != 0)
        {
            EXPECT_EQ(l->m_bPositionOk, 0);
        }
        if (c.wobble != 0)
        {
            EXPECT_EQ(l->m_bAltitudeConstant, 0);
        }
        m_pFly->EndLesson();
    }
}

TEST_F(LessonFlight, ACircleIsJudgedOnlyWhenEverySectorWasSeen)
{
    CLesson_Pattern* l = StartPattern(this, 2);
    const TVec3 centre = l->m_vRunwayOrigin + l->m_vRunwayRight * 110.0f + TVec3{0, 0, 40};
    // From heading 90 round to 40: the 45-degree heading is never flown, nothing is judged.
    FlyCircle(l, centre, 100, true, 0.86f);
    EXPECT_EQ(l->m_avSector[1].x, CLesson_Pattern::kEmpty);
    EXPECT_EQ(l->m_fRadiusMean, 0.0f);
    m_pFly->EndLesson();
    // 358 degrees is not north's sector; 1 degree is.
    l = StartPattern(this, 2);
    l->JudgeCircle(centre, 358.0f);
    EXPECT_EQ(l->m_avSector[0].x, CLesson_Pattern::kEmpty);
    l->JudgeCircle(centre, 1.0f);
    EXPECT_NE(l->m_avSector[0].x, CLesson_Pattern::kEmpty);
    m_pFly->EndLesson();
}

namespace
{
// A figure eight of two circles of radius r either side of the middle line x = X, the middle
// crossed going south (away from the pilots in the north) or north (coming). Starts in the middle.
void FlyEight(CLesson_Pattern* l, float X, float yMid, float r, bool away, int eights)
{
    // Each lobe is a full circle through the crossing point; away: south-west round the right
    // (west) lobe clockwise from the pilot's view, then the left lobe the other way.
    const float dir = away ? 1.0f : -1.0f;
    for (int e = 0; e < eights && l->GetState() == CLesson::IN_PROGRESS; ++e)
        for (int lobe = 0; lobe < 2; ++lobe)
        {
            const float side = lobe == 0 ? -1.0f : 1.0f;   // west lobe first
            const TVec3 c{X + side * r, yMid, 40.0f};
            const int frames = (int)(2.0f * 3.14159265f * r / kStep);
            for (int i = 0; i <= frames && l->GetState() == CLesson::IN_PROGRESS; ++i)
            {
                // The angle about the lobe's centre, compass, from the crossing point.
                const float turn = (lobe == 0 ? 1.0f : -1.0f) * dir;   // +1 clockwise
                const float a0 = side < 0 ? 90.0f * DEG_TO_RAD : -90.0f * DEG_TO_RAD;
                const float a = a0 + turn * i * kStep / r;
                const TVec3 p = c + TVec3{r * std::sin(a), r * std::cos(a), 0};
                l->JudgeEight(p, a * RAD_TO_DEG + turn * 90.0f);
            }
        }
}
}  // namespace

TEST_F(LessonFlight, ThreeEightsCrossingTheWayAskedFinishTheLesson)
{
    struct TCase
    {
        const char* name;
        int level;
        bool away;
        float radius;
        int eights;
    };
    const TCase kCases[] = {
        {"away", 4, true, 90, 3},
        {"coming", 5, false, 90, 3},
        {"coming when asked to go away", 4, false, 90, 0},
        {"too small", 4, true, 35, 0},
    };
    for (const TCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        CLesson_Pattern* l = StartPattern(this, c.level);
        const TVec3 E = l->m_vRunwayOrigin + l->m_vRunwayRight * 75.0f;
        FlyEight(l, E.x, E.y, c.radius, c.away, 4);
        EXPECT_EQ(l->m_nEights, c.eights);
        EXPECT_EQ(l->GetState() == CLesson::FINISHED, c.eights == 3);
        m_pFly->EndLesson();
    }
}

TEST(PatternRibbon, TheEightRibbonRunsRoundTwoTouchingCirclesAndRisesAtTheCrossing)
{
    TVec3 c[CLesson_Pattern::RIBBON_POINTS], a[CLesson_Pattern::RIBBON_POINTS], b[CLesson_Pattern::RIBBON_POINTS];
    CLesson_Pattern::BuildRibbon(c, a, b);
    for (int i = 0; i < CLesson_Pattern::RIBBON_POINTS; ++i)
    {
        const float cx = i < 32 ? 75.0f : -75.0f;
        EXPECT_NEAR(std::hypot(c[i].x - cx, c[i].y), 75.0f, 1e-3f) << i;
        EXPECT_NEAR(Vec3Length(a[i] - b[i]), 25.0f, 1e-3f) << i;
    }
    EXPECT_NEAR(c[0].x, 0.0f, 1e-4f);
    EXPECT_EQ(c[0].z, 0.0f);
    EXPECT_NEAR(c[32].z, 0.2f, 1e-6f);
    EXPECT_NEAR(c[32].x, 0.0f, 1e-4f);
    // The right lobe runs from the crossing northwards, then east.
    EXPECT_GT(c[4].y, 0.0f);
    EXPECT_GT(c[12].x, 75.0f);
}
