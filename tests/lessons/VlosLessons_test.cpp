// The VLOS circle, slope and descent lessons without a model: their time limits from the rows,
// where the descents start, the descent's reflow payload from the sticks, its glide-angle check
// and the guide line's colours.
#include "LessonFakes.h"

#include <cmath>

#include "lessons/LES_Vlos3DLin.h"
#include "lessons/LES_VlosCircle.h"
#include "lessons/LES_TrainingProgress.h"
#include "lessons/LES_VlosDescent.h"

// The figure's time limits, counted from the first element: circles one lap more than asked,
// slope and vertical figures half a second a metre of ground leg plus 2 s a leg, the holds and
// 2 s a point (a vertical leg counts no metres).
TEST_F(LessonTest, TheCircleAndFigureTimeLimitsFollowFromTheRows)
{
    struct TCase
    {
        int slot, level;
        float limit_s;
    };
    const TCase kCases[] = {{11, 0, 80}, {11, 5, 80}, {11, 6, 120}, {11, 11, 120}, {12, 0, 65},
                            {12, 1, 65}, {12, 2, 48.78f}, {12, 3, 48.78f}, {12, 4, 51}, {12, 5, 51},
                            {12, 6, 40}, {12, 7, 40}, {13, 0, 0}, {13, 4, 0}};
    CLesson_M_VLOS_Pilot_2D_Circle circle;
    CLesson_M_VLOS_Pilot_3D_Lin figures;
    CLesson_M_VLOS_Pilot_Descent descent;
    for (const TCase& c : kCases)
    {
        CLesson& l = c.slot == 11 ? (CLesson&)circle : (c.slot == 12 ? (CLesson&)figures : (CLesson&)descent);
        l.Start(c.level);
        EXPECT_NEAR(l.GetCommon()->m_fTimeLimit, c.limit_s, 0.01f) << l.GetSubLessonName(c.level);
        l.Stop();
    }
}

// The reflow payload grows at 1/6 a second while the throttle is fully down and the cyclic
// centred (6 after 36 s), and falls back at the same rate once the cyclic moves.
TEST_F(LessonTest, TheDescentReflowGrowsWithTheThrottleDownAndTheCyclicCentred)
{
    CLesson_M_VLOS_Pilot_Descent l;
    l.Start(0);
    world.sticks[3] = -1.0f;
    world.sticks[1] = 0.25f;
    for (int i = 0; i < 37 * 60; ++i)
    {
        time.Advance(1.0 / 60.0);
        l.RunVortexReflow();
    }
    EXPECT_NEAR(l.m_trStickThrottleDown.CurrentValue, 6.0f, 1e-3f);
    world.sticks[2] = 0.5f;   // the cyclic pushed: the wake is left behind
    for (int i = 0; i < 12 * 60; ++i)
    {
        time.Advance(1.0 / 60.0);
        l.RunVortexReflow();
    }
    EXPECT_NEAR(l.m_trStickThrottleDown.CurrentValue, 4.0f, 0.05f);
    l.ResetVortexReflow();
    EXPECT_EQ(l.m_trStickThrottleDown.CurrentValue, 0.0f);
    l.Stop();
}

// The straight descent's angle between the velocity and the way to the aim point, in the
// vertical plane through both, and the side the velocity points to.
TEST(VlosDescent, TheGlideAngleErrorMeasuresTheVelocityAgainstTheWayToTheAimPoint)
{
    struct TCase
    {
        const char* what;
        TVec3 velocity;
        float error_deg;
        bool above;
    };
    // From 100 m west and 100 m above the aim point the way down is 45 degrees.
    const TVec3 aim{0, 0, 0}, at{-100, 5, 100};
    const TCase kCases[] = {
        {"on the way", {5, 0, -5}, 0.0f, false},
        {"level flight is 45 degrees above", {5, 0, 0}, 45.0f, true},
        {"straight down is 45 degrees below", {0, 0, -5}, 45.0f, false},
        {"sideways speed does not count", {5, 3, -5}, 0.0f, false},
        {"flying away", {-5, 0, 5}, 180.0f, false},
    };
    for (const TCase& c : kCases)
    {
        bool above = !c.above;
        EXPECT_NEAR(CLesson_M_VLOS_Pilot_Descent::GlideAngleError(at, c.velocity, aim, &above), c.error_deg, 0.01f) << c.what;
        if (c.error_deg > 0.0f && c.error_deg < 180.0f)
        {
            EXPECT_EQ(above, c.above) << c.what;
        }
    }
    EXPECT_EQ(CLesson_M_VLOS_Pilot_Descent::GlideAngleError(at, TVec3{0, 0, 0}, aim, nullptr), 0.0f);
}

TEST(VlosDescent, TheGuideLineBlendsGreenYellowRed)
{
    const TColorRGBA8 g{0, 255, 0, 255}, y{255, 255, 0, 255}, r{255, 0, 0, 255};
    struct TCase
    {
        float t;
        TColorRGBA8 c;
    };
    const TCase kCases[] = {{0.0f, g}, {0.25f, {128, 255, 0, 255}}, {0.5f, y}, {0.75f, {255, 128, 0, 255}}, {1.0f, r}};
    for (const TCase& c : kCases)
    {
        const TColorRGBA8 out = CLesson_M_VLOS_Pilot_Descent::LerpColor3RGBA(c.t, g, y, r);
        EXPECT_NEAR(out.r, c.c.r, 1) << c.t;
        EXPECT_NEAR(out.g, c.c.g, 1) << c.t;
        EXPECT_EQ(out.b, c.c.b) << c.t;
    }
}

// Where the descents start: the vertical rows 50 m up on the first attempt and 90 m after one,
// the recovery without a pause always 90 m; the straight glide 70 m up and 300 m out; the
// circles 10 m up the first time (the climb is part of the lesson) and 50 m afterwards.
TEST_F(LessonTest, TheDescentsStartHigherOnceTheSubLessonHasBeenTried)
{
    struct TCase
    {
        int level, passes, failures;
        TVec3 start;
    };
    const TCase kCases[] = {{0, 0, 0, {-200, 400, 71}},  {0, 0, 1, {-200, 400, 111}}, {1, 1, 0, {-200, 400, 111}},
                            {2, 0, 0, {-200, 400, 111}}, {3, 0, 0, {-500, 450, 91}},  {4, 0, 0, {-200, 420, 31}},
                            {4, 0, 2, {-200, 420, 71}}};
    CTrainingProgress progress;
    g_pTrainingProgress = &progress;
    CLesson_M_VLOS_Pilot_Descent l;
    for (const TCase& c : kCases)
    {
        TTrainingEntry& e = progress.GetEntry(13, c.level);
        e.m_iPass = c.passes;
        e.m_iFail = c.failures;
        l.Start(c.level);
        const TVec3 s = l.GetCommon()->m_vModelStartPos;
        EXPECT_EQ(s.x, c.start.x) << l.GetSubLessonName(c.level) << " tried " << c.passes + c.failures;
        EXPECT_EQ(s.y, c.start.y) << l.GetSubLessonName(c.level);
        EXPECT_EQ(s.z, c.start.z) << l.GetSubLessonName(c.level) << " tried " << c.passes + c.failures;
        l.Stop();
    }
    g_pTrainingProgress = nullptr;
}
