// The AESA exam's figures as they are set up, without a flight: each wind twin builds the scene
// of its plain figure and only adds the wind, and the two inactive places run no figure.
#include <string>

#include "LessonFakes.h"
#include "lessons/LES_CopterExamAESA.h"
#include "lessons/LES_FeatureDirectionArrows.h"
#include "lessons/LES_FeatureFlightMode.h"
#include "lessons/LES_FeatureHoverMark.h"
#include "lessons/LES_FeatureInvisibleWall.h"
#include "lessons/LES_FeatureStar.h"

namespace
{
// What a figure's start leaves in the parameters and the features, as text.
std::string Scene(CLesson_Copter_Exam_AESA& l, int level)
{
    l.Start(level);
    const CPropertySet_LessonCommon& c = *l.GetCommon();
    const CLessonFeature_DirectionArrows& a = *GetDirectionArrowsFeature();
    const CLessonFeature_InvisibleWall& w = *GetInvisibleWallFeature();
    const CLessonFeature_HoverMark& m = *GetHoverMarkFeature();
    const CLessonFeature_Star& s = *GetStarFeature();
    CStr t;
    t.Format("start (%g %g %g) hdg %g engine %d fix %d limit %g chain %d | arrows %g %g %g %g vel %g | "
             "wall (%g %g %g)-(%g %g %g)",
             c.m_vModelStartPos.x, c.m_vModelStartPos.y, c.m_vModelStartPos.z, c.m_vModelStartHpr.x, c.m_bEngineRunning,
             c.m_bForceSignalLoss, c.m_fTimeLimit, c.m_bContinueWithNextLesson, a.minZFail, a.minZSuccess, a.maxZSuccess,
             a.maxZFail, a.maxVelXYSq, w.minCorner.x, w.minCorner.y, w.minCorner.z, w.maxCorner.x, w.maxCorner.y,
             w.maxCorner.z);
    if (m.m_bActive)
        t.AppendFormat(" | mark (%g %g) %g/%g", m.position.x, m.position.y, m.distIn, m.distOut);
    if (s.m_bActive)
        t.AppendFormat(" | star (%g %g %g) %g", s.moveTo.x, s.moveTo.y, s.moveTo.z, s.distOK);
    std::string out = t.Get();
    l.Stop();
    return out;
}
}  // namespace

TEST_F(LessonTest, EachAesaWindTwinFliesItsPlainFigureInTheWind)
{
    CLesson_Copter_Exam_AESA l;
    const int kPairs[][2] = {{0, 12}, {1, 13}, {2, 14}, {3, 15}, {9, 16}, {10, 17}, {11, 18}, {6, 19}, {7, 20}, {8, 21}};
    for (const auto& p : kPairs)
    {
        SCOPED_TRACE(l.GetSubLessonName(p[1]));
        const std::string plain = Scene(l, p[0]);
        EXPECT_EQ(l.GetCommon()->m_fWindSpeedKmh, 0.0f);
        EXPECT_EQ(Scene(l, p[1]), plain);
        EXPECT_EQ(l.GetCommon()->m_fWindSpeedKmh, 15.0f);
        EXPECT_EQ(l.GetCommon()->m_fWindGust, 30.0f);
    }
    // The two figures whose names differ by direction differ where they should.
    EXPECT_NE(Scene(l, 1), Scene(l, 2));
    EXPECT_NE(Scene(l, 9), Scene(l, 10));
}

// The inactive places take the defaults and build no figure: the lesson timer never starts, so
// their 1 s limit never runs out.
TEST_F(LessonTest, TheInactiveAesaPlacesRunNoFigure)
{
    CLesson_Copter_Exam_AESA l;
    for (int level : {4, 5})
    {
        SCOPED_TRACE(l.GetSubLessonName(level));
        world.sticks[3] = 0.0f;   // the throttle in the middle
        l.Start(level);
        CLessonFeature_FlightMode* fm = GetFlightModeFeature();
        ASSERT_TRUE(fm->m_bActive);
        EXPECT_FALSE(GetHoverMarkFeature()->m_bActive);
        EXPECT_FALSE(GetDirectionArrowsFeature()->m_bActive);
        CLessonFeature_FlightMode::TInputs attitude;
        attitude.style = 11;
        fm->Evaluate(attitude);
        Frames(l, 5.0);
        EXPECT_EQ(l.GetState(), CLesson::IN_PROGRESS);
        EXPECT_TRUE(l.m_swProgress.IsStopped());
        EXPECT_TRUE(l.m_sResult.IsEmpty());
        l.Stop();
    }
}
