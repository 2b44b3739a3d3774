// Pictures of the HU exams drawn by the fly screen into a window at chosen moments of a scripted
// flight, kept in the test's temporary folder for a person to look at: the hover exam's ring,
// height arrows and read-out during the climb, the figure eight's posts and band half flown
// (flown part green, the rest red, on the band and on the top-view map), and the cyclists
// crossing the field as the model comes back to land.
#include <functional>

#include "HuExamFlight.h"
#include "core/Random.h"
#include "lessons/LES_FeatureHoverMark.h"
#include "lessons/LES_FeatureIntrusionGnd.h"
#include "lessons/LES_FeatureOSD.h"
#include "lessons/LES_FeaturePattern.h"
#include "parts/T_Radio.h"

using namespace coptertest;

class HuExamPictures : public CopterLessonPictures
{
protected:
    // Starts the exam in the attitude mode with the draws seeded and runs it a frame at a time:
    // the pilot flies while it is in progress (the sticks centred before), until `done` says
    // the moment has come or a minute and a half has passed.
    CLesson* RunExam(int slot, const std::function<void(CLesson&)>& pilot, const std::function<bool(CLesson&)>& done)
    {
        RandomSeed(7);
        g_pEngineDynamic->m_pRadio->SelectFlightMode(MODE_ATTITUDE);
        CLesson* l = g_pLessonAdmin->GetLesson(slot);
        Sticks(0, 0, 0.5f, 0);
        m_pFly->StartLesson(l, 0, 0);
        for (int i = 0; i < 90 * 60 && l->GetState() < CLesson::FINISHED && !done(*l); ++i)
        {
            if (l->GetState() == CLesson::IN_PROGRESS)
                pilot(*l);
            else
                Sticks(0, 0, 0.5f, 0);
            Frame();
        }
        return l;
    }
};

// The hover exam during the climb: the ring green under the model, the arrows beside it asking
// for more height, and the height read-out next to it.
TEST_F(HuExamPictures, TheHoverExamRingHeightArrowsAndReadOut)
{
    CLesson* l = RunExam(17, [&](CLesson&) {
        if (!GpsReady())
            return;
        ArmOnce();
        THands{}.Fly(this, TVec3{-200.0f, 432.0f, 31.0f}, 180.0f, 0.6f);   // a slow climb
    }, [&](CLesson& l) {
        // Above 4 m, at a moment the pulsing arrows are well visible.
        const float upAlpha = GetDirectionArrowsFeature()->arrows[CLessonFeature_DirectionArrows::SLOT_UP_1].alpha;
        return static_cast<CLesson_M_HuExam&>(l).m_iStep == CLesson_M_HuExam_HOVER::STEP_2_ASCENDING &&
               Model().m_Position.z > 25.0f && upAlpha > 0.4f;
    });
    ASSERT_EQ(static_cast<CLesson_M_HuExam*>(l)->m_iStep, CLesson_M_HuExam_HOVER::STEP_2_ASCENDING);
    EXPECT_TRUE(GetOSDFeature()->anyShown);
    EXPECT_EQ(GetDirectionArrowsFeature()->evalMinZ, LF_RESULT_FAIL);
    EXPECT_GT(Shoot("hu_hover_climbing", IsGuideGreen), 200);
    m_pFly->EndLesson();
}

// Half of the first eight flown: the posts stand in the band's two loops, whose flown half is
// green and the rest red, in the view and on the map.
TEST_F(HuExamPictures, TheFigureEightPostsAndBandHalfFlown)
{
    float tau = -0.25f;
    CLesson* l = RunExam(18, [&](CLesson& l) {
        const int direction = static_cast<CLesson_M_HuExam_FIGEIGHT&>(l).m_iDirection;
        THands{}.Fly(this, EightCarrot(direction, tau, Model().m_CGPosition), 180.0f);
    }, [](CLesson& l) { return static_cast<CLesson_M_HuExam_FIGEIGHT&>(l).m_Tracker.crossings >= 5; });
    ASSERT_EQ(l->GetState(), CLesson::IN_PROGRESS);
    Frames(20);
    // The flown share is revealed green (too faint to count against the grass), the rest red.
    const CLessonFeature_Pattern& figure = *GetPatternFeature();
    EXPECT_GT(figure.revealedCount, figure.pointCount / 3);
    EXPECT_LT(figure.revealedCount, figure.pointCount * 5 / 6);
    EXPECT_GT(Shoot("hu_figure_eight", IsGuideRed), 200);
    m_pFly->EndLesson();
}

// The cyclists ride across the field beyond the landing point, between the pilot and the work
// area, while the model comes down toward the landing point.
TEST_F(HuExamPictures, TheCyclistsCrossTheField)
{
    using Exam = CLesson_M_HuExam_EmergLanding;
    CLesson* l = RunExam(19, [&](CLesson& l) {
        if (!GpsReady())
            return;
        ArmOnce();
        const CLessonFeature_HoverMark& mark = *GetHoverMarkFeature();
        const bool back = static_cast<Exam&>(l).m_iStep >= Exam::STEP_4_MOVING_TO_LP && !mark.moving;
        THands{}.Fly(this, TVec3{mark.position.x, mark.position.y, back ? 22.5f : 30.5f}, 180.0f);
    }, [](CLesson& l) {
        return static_cast<Exam&>(l).m_iStep == Exam::STEP_4_MOVING_TO_LP && Model().m_Position.z < 23.0f;
    });
    ASSERT_EQ(static_cast<Exam*>(l)->m_iStep, Exam::STEP_4_MOVING_TO_LP);
    EXPECT_EQ(GetIntrusionGndFeature()->ActiveBikes(), 10);
    Shoot("hu_cyclists", IsGuideRed);
    m_pFly->EndLesson();
}
