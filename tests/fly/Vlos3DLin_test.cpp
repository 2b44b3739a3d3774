// The VLOS slope and vertical figures lesson flown headless on the Island at 60 frames a second
// with the quadcopter in the attitude mode: a scripted pilot flies each figure point to point at
// the arrows' height, collects the star at every high point and holds over the ring at the low
// ones, then lands; one row of each figure and heading passes. A pilot flying sideways where the
// nose must lead fails on the heading.
#include <cmath>
#include <string>

#include "VlosFigurePilot.h"
#include "lessons/LES_FeatureStar.h"
#include "lessons/LES_LessonCommon.h"
#include "lessons/LES_Vlos3DLin.h"
#include "lessons/LES_VlosPilot.h"

using namespace coptertest;
using namespace vlosfig;

namespace
{
constexpr int kSlot = 12;
using L = CLesson_M_VLOS_Pilot_3D_Lin;

struct TFigurePilot
{
    bool noseSideways = false;   // holds the nose 90 degrees off where the lesson asks

    void Fly(CLesson& l, CopterLessonFlight* t)
    {
        auto& f = static_cast<L&>(l);
        if (!CVlosPilot::Flying(l, t))
            return;
        TSticks s;
        CVlosPilot p;
        p.attitude = true;
        p.cruise_mps = 2.5f;
        const L::TRow& r = f.Row();
        const CLessonFeature_Star* star = GetStarFeature();
        const int i = f.m_iPoint < r.count ? f.m_iPoint : r.count - 1;
        const TVec3 point = VlosPoint(r.points[i]);
        switch (f.m_iStep)
        {
        case L::STEP_0_LANDED:
        case L::STEP_1_ARMED:
        case L::STEP_2_ASCENDING: p.Height(23.0f, &s); break;
        case L::STEP_3_MOVING_TO_NEXT_POSITION:
        case L::STEP_4_FIGURE:
        {
            // To the star where one shows the way, else over the ring at the arrows' height.
            const bool toStar = star && !star->IsHidden();
            const TVec3 target = toStar ? star->moveTo : point;
            p.Goto(target, &s);
            p.Height(toStar ? target.z : VLOS_GROUND_Z + r.arrowHeight[i], &s);
            p.ArrowsHeading(&s);
            if (noseSideways)
                p.Heading(f.m_iPoint > 0 ? 270.0f : 180.0f, &s);
            break;
        }
        case L::STEP_5_MOVING_TO_TOLP:
            p.Goto(GetHoverMarkFeature()->position, &s);
            p.Height(23.0f, &s);
            break;
        case L::STEP_6_DESCENDING: p.Land(&s); break;
        default:
            s.thr01 = 0.0f;
            CVlosPilot::DisarmOnGround();
            break;
        }
        Apply(t, s);
    }
};
}  // namespace

TEST_F(CopterLessonFlight, TheSlopeAndVerticalFiguresPassPointByPoint)
{
    for (int level : {0, 3, 4, 7})
    {
        SCOPED_TRACE(L::kRows[level].name);
        g_pEngineDynamic->m_pRadio->SelectFlightMode(MODE_ATTITUDE);
        TFigurePilot pilot;
        CLesson* l = FlyLesson(kSlot, level, [&](CLesson& les) { pilot.Fly(les, this); }, 150.0f);
        EXPECT_EQ(l->GetState(), CLesson::REPORTING);
        EXPECT_TRUE(l->m_sResult.IsEmpty()) << l->m_sResult.Get();
        EXPECT_EQ(static_cast<L*>(l)->m_iPoint, L::kRows[level].count);
        EXPECT_EQ(Stats(kSlot, level).passes, 1);
        m_pFly->EndLesson();
    }
}

TEST_F(CopterLessonFlight, FlyingSidewaysWhereTheNoseMustLeadFailsOnTheHeading)
{
    g_pEngineDynamic->m_pRadio->SelectFlightMode(MODE_ATTITUDE);
    TFigurePilot pilot;
    pilot.noseSideways = true;
    CLesson* l = FlyLesson(kSlot, 1, [&](CLesson& les) { pilot.Fly(les, this); }, 150.0f);
    ASSERT_EQ(l->GetState(), CLesson::REPORTING);
    EXPECT_EQ(std::string(l->m_sResult.Get()), std::string(LessonText("IDS_LSS_INCORRECT_HEADING_MUST_FLY_FORWARD")) + "\n");
}
