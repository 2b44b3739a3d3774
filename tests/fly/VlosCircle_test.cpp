// The VLOS circle lesson flown headless on the Island at 60 frames a second with the
// quadcopter: a scripted pilot takes off, meets the ring beside the circle with the nose along
// it, flies the laps nose forward and lands; small and large circles both ways pass with each
// lap accepted by the loop check; a circle twice too large is shown as such and never counted,
// nor are circles flown with the nose held off the flight direction.
#include <cmath>
#include <string>

#include "VlosFigurePilot.h"
#include "fly/FLY_FeedbackText.h"
#include "lessons/LES_FeaturePattern.h"
#include "lessons/LES_LessonCommon.h"
#include "lessons/LES_VlosCircle.h"

using namespace coptertest;
using namespace vlosfig;

namespace
{
constexpr int kSlot = 11;
const float kHeight = 23.0f;   // inside the arrows' band of 22.2 to 24 m

struct TCirclePilot
{
    float radiusFactor = 1.0f;   // the circle flown against the one asked for
    bool noseOut = false;        // keeps the nose away from the pilot instead of forward

    void Fly(CLesson& l, CopterLessonFlight* t) const
    {
        using L = CLesson_M_VLOS_Pilot_2D_Circle;
        auto& c = static_cast<L&>(l);
        if (!CVlosPilot::Flying(l, t))
            return;
        TSticks s;
        CVlosPilot p;
        p.attitude = c.Row().flightMode == 11;
        const CRigidBody& b = CopterLessonFlight::Model();
        const CLessonFeature_HoverMark* mark = GetHoverMarkFeature();
        switch (c.m_iStep)
        {
        case L::STEP_0_LANDED:
        case L::STEP_1_ARMED:
        case L::STEP_2_ASCENDING: p.Height(kHeight, &s); break;
        case L::STEP_3a_MOVING_TO_START_POSITION:
        case L::STEP_3b_MOVING_TO_START_POSITION:
        case L::STEP_5_MOVING_TO_TOLP:
            p.Goto(mark->position, &s);
            p.Height(kHeight, &s);
            p.ArrowsHeading(&s);
            break;
        case L::STEP_4_FIGURE:
        {
            // Along the circle (clockwise: the heading from the centre grows), pulled onto it.
            const float r = c.Row().radius_m, R = std::fabs(r) * radiusFactor, dir = r > 0.0f ? 1.0f : -1.0f;
            const TVec3 C = L::CircleCentre(r);
            const float dx = b.m_CGPosition.x - C.x, dy = b.m_CGPosition.y - C.y, d = std::hypot(dx, dy);
            const float ux = d > 0.0f ? dx / d : 0.0f, uy = d > 0.0f ? dy / d : 1.0f;
            const float speed = R < 6.0f ? 2.5f : 4.0f;
            const float pull = Clamp(1.0f * (R - d), -2.0f, 2.0f);
            p.Velocity(TVec3{dir * uy * speed + ux * pull, -dir * ux * speed + uy * pull, 0}, &s);
            p.Height(kHeight, &s);
            if (noseOut)
                p.Heading(180.0f, &s);
            else
                p.NoseForward(&s);
            break;
        }
        case L::STEP_6_DESCENDING: p.Land(&s); break;
        default: s.thr01 = 0.0f; CVlosPilot::DisarmOnGround(); break;
        }
        Apply(t, s);
    }
};

CLesson* FlyCircle(CopterLessonFlight* t, int level, const TCirclePilot& pilot, float limit_s = 150.0f)
{
    g_pEngineDynamic->m_pRadio->SelectFlightMode(RadioModeForStyle(CLesson_M_VLOS_Pilot_2D_Circle::kRows[level].flightMode));
    return t->FlyLesson(kSlot, level, [&](CLesson& l) { pilot.Fly(l, t); }, limit_s);
}
}  // namespace

TEST_F(CopterLessonFlight, SmallAndLargeCirclesBothWaysPassWithEveryLapCounted)
{
    for (int level : {0, 3, 5, 6, 9, 11})
    {
        SCOPED_TRACE(CLesson_M_VLOS_Pilot_2D_Circle::kRows[level].name);
        CLesson* l = FlyCircle(this, level, TCirclePilot{});
        EXPECT_EQ(l->GetState(), CLesson::REPORTING);
        EXPECT_TRUE(l->m_sResult.IsEmpty()) << l->m_sResult.Get();
        EXPECT_EQ(g_pLessonFeatures->ProgressInt()->m_iCount, 3);
        EXPECT_EQ(Stats(kSlot, level).passes, 1);
        m_pFly->EndLesson();
    }
}

// Laps that do not count: a circle twice too large (its text shows) and circles flown with the
// nose held away from the pilot, whose lap is started again after 3 s off the flight direction.
TEST_F(CopterLessonFlight, ACircleTooLargeOrFlownSidewaysIsNotCounted)
{
    TCirclePilot wide, sideways;
    wide.radiusFactor = 2.0f;   // beyond 1.75 times the radius from the loop's own middle
    sideways.noseOut = true;
    const struct
    {
        const char* what;
        TCirclePilot pilot;
        bool tooLarge;
    } kCases[] = {{"too large", wide, true}, {"nose out", sideways, false}};
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.what);
        bool shown = false;
        int laps = 0;
        g_pEngineDynamic->m_pRadio->SelectFlightMode(MODE_ATTITUDE);
        CLesson* l = FlyLesson(kSlot, 0, [&](CLesson& les) {
            c.pilot.Fly(les, this);
            shown = shown || g_pFeedbackText->Find(LessonText("IDS_VLOS_PILOT__TOO_LARGE")) >= 0;
            laps = g_pLessonFeatures->ProgressInt()->m_iCount;
        }, 120.0f);
        ASSERT_EQ(l->GetState(), CLesson::REPORTING);
        EXPECT_EQ(static_cast<CLesson_M_VLOS_Pilot_2D_Circle*>(l)->m_iStep, CLesson_M_VLOS_Pilot_2D_Circle::STEP_4_FIGURE);
        EXPECT_EQ(shown, c.tooLarge);
        EXPECT_EQ(laps, 0);
        EXPECT_STREQ(l->m_sResult.Get(), (std::string(LessonText("IDS_LS_FAILED_TIME_OUT")) + "\n").c_str());
        m_pFly->EndLesson();
    }
}
