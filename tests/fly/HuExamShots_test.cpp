// Pictures of the HU exams drawn by the fly screen into a window at chosen moments of a scripted
// flight, kept in the test's temporary folder for a person to look at: the figure eight's posts
// and band half flown (flown part green, the rest red, on the band and on the top-view map),
// and the cyclists crossing the field as the model comes back to land.
#include "HuExamFlight.h"
#include "core/Random.h"
#include "lessons/LES_FeatureHoverMark.h"
#include "lessons/LES_FeatureOSD.h"
#include "lessons/LES_FeaturePattern.h"
#include "parts/T_Radio.h"

using namespace coptertest;

// Half of the first eight flown: the posts stand at either end of the band, whose flown half is
// green and the rest red, in the view and on the map.
TEST_F(CopterLessonPictures, TheFigureEightPostsAndBandHalfFlown)
{
    RandomSeed(7);
    g_pEngineDynamic->m_pRadio->SelectFlightMode(MODE_ATTITUDE);
    CLesson* l = g_pLessonAdmin->GetLesson(18);
    auto* e = static_cast<CLesson_M_HuExam_FIGEIGHT*>(l);
    Sticks(0, 0, 0.5f, 0);
    m_pFly->StartLesson(l, 0, 0);
    float tau = -0.25f;
    for (int i = 0; i < 60 * 60 && e->m_Tracker.crossings < 5 && l->GetState() < CLesson::FINISHED; ++i)
    {
        if (l->GetState() == CLesson::IN_PROGRESS)
        {
            const TVec3 carrot = EightCarrot(e->m_iDirection, tau, Model().m_CGPosition);
            THands{}.Fly(this, carrot, 180.0f);
        }
        else
            Sticks(0, 0, 0.5f, 0);
        Frame();
    }
    ASSERT_EQ(l->GetState(), CLesson::IN_PROGRESS);
    ASSERT_GE(e->m_Tracker.crossings, 5);
    Frames(20);
    // The flown share is revealed green (too faint to count against the grass), the rest red.
    const CLessonFeature_Pattern& figure = *GetPatternFeature();
    EXPECT_GT(figure.revealedCount, figure.pointCount / 3);
    EXPECT_LT(figure.revealedCount, figure.pointCount * 5 / 6);
    EXPECT_GT(Shoot("hu_figure_eight", IsGuideRed), 200);
    m_pFly->EndLesson();
}

// The cyclists ride across the field beyond the landing point, between the pilot and the work
// area, while the model comes down on the landing point.
TEST_F(CopterLessonPictures, TheCyclistsCrossTheField)
{
    RandomSeed(7);
    g_pEngineDynamic->m_pRadio->SelectFlightMode(MODE_ATTITUDE);
    CLesson* l = g_pLessonAdmin->GetLesson(19);
    auto* e = static_cast<CLesson_M_HuExam_EmergLanding*>(l);
    Sticks(0, 0, 0.5f, 0);
    m_pFly->StartLesson(l, 0, 0);
    for (int i = 0; i < 90 * 60 && l->GetState() < CLesson::FINISHED; ++i)
    {
        if (l->GetState() == CLesson::IN_PROGRESS)
        {
            if (GpsReady())
                ArmOnce();
            const CLessonFeature_HoverMark& mark = *GetHoverMarkFeature();
            const bool back = e->m_iStep >= CLesson_M_HuExam_EmergLanding::STEP_4_MOVING_TO_LP && !mark.moving;
            THands{}.Fly(this, TVec3{mark.position.x, mark.position.y, back ? 22.5f : 30.5f}, 180.0f);
        }
        else
            Sticks(0, 0, 0.5f, 0);
        Frame();
        if (e->m_iStep == CLesson_M_HuExam_EmergLanding::STEP_4_MOVING_TO_LP && Model().m_Position.z < 23.0f)
            break;
    }
    ASSERT_EQ(e->m_iStep, CLesson_M_HuExam_EmergLanding::STEP_4_MOVING_TO_LP);
    Shoot("hu_cyclists", IsGuideRed);
    m_pFly->EndLesson();
}

// The hover exam during the climb: the ring green under the model, the arrows beside it asking
// for more height, and the height read-out next to it.
TEST_F(CopterLessonPictures, TheHoverExamRingHeightArrowsAndReadOut)
{
    RandomSeed(7);
    g_pEngineDynamic->m_pRadio->SelectFlightMode(MODE_ATTITUDE);
    CLesson* l = g_pLessonAdmin->GetLesson(17);
    auto* e = static_cast<CLesson_M_HuExam_HOVER*>(l);
    Sticks(0, 0, 0.5f, 0);
    m_pFly->StartLesson(l, 0, 0);
    for (int i = 0; i < 60 * 60 && l->GetState() < CLesson::FINISHED; ++i)
    {
        if (l->GetState() == CLesson::IN_PROGRESS && GpsReady())
        {
            ArmOnce();
            THands{}.Fly(this, TVec3{-200.0f, 432.0f, 31.0f}, 180.0f, 0.6f);   // a slow climb
        }
        else
            Sticks(0, 0, 0.5f, 0);
        Frame();
        // Above 4 m, at a moment the pulsing arrows are well visible.
        const float upAlpha = GetDirectionArrowsFeature()->arrows[CLessonFeature_DirectionArrows::SLOT_UP_1].alpha;
        if (e->m_iStep == CLesson_M_HuExam_HOVER::STEP_2_ASCENDING && Model().m_Position.z > 25.0f && upAlpha > 0.4f)
            break;
    }
    ASSERT_EQ(e->m_iStep, CLesson_M_HuExam_HOVER::STEP_2_ASCENDING);
    EXPECT_TRUE(GetOSDFeature()->anyShown);
    EXPECT_EQ(GetDirectionArrowsFeature()->evalMinZ, LF_RESULT_FAIL);
    EXPECT_GT(Shoot("hu_hover_climbing", IsGuideGreen), 200);
    m_pFly->EndLesson();
}
