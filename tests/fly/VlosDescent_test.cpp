// The VLOS descent lesson flown headless on the Island at 60 frames a second with the
// quadcopter carrying its parcel in the GPS mode, in still air (the Island's thermal rests while
// the lesson runs). Every row passes with its scripted pilot: the vertical descent with the
// throttle down and the cyclic centred sinks into the vortex ring state, full throttle does not
// stop it and the parachute opens below 20 m; pushing the cyclic flies out of it, with and
// without the simulation waiting for the push; the straight glide at full speed towards the
// landing point and the descent in circles after the star stay out of it and land. Poor pilots
// fail with the lesson's own texts, among them a pilot who sinks straight down where the row asks
// for a glide or circles.
#include <cmath>
#include <string>

#include "VlosFigurePilot.h"
#include "dynamics/EngineDynamic.h"
#include "lessons/LES_FeatureStar.h"
#include "lessons/LES_LessonCommon.h"
#include "lessons/LES_VlosDescent.h"
#include "lessons/LES_VlosPilot.h"
#include "parts/T_Parachute.h"
#include "scenario/Wind.h"

using namespace coptertest;
using namespace vlosfig;

namespace
{
constexpr int kSlot = 13;
using L = CLesson_M_VLOS_Pilot_Descent;

struct TDescentPilot
{
    bool pushCyclic = true;        // rows 1 and 2: fly out of the vortex ring state
    float wobble = 0.0f;           // row 0: the cyclic moved this much during the descent
    bool circle = true;            // row 4: circles while descending
    float forward = 1.0f;          // row 3: the elevator's share of a full push
    float steep = 1.0f;            // row 3: the glide this many times steeper than the way down
    bool straightDown = false;     // row 3: sinks straight down with the throttle down instead
    bool vrsEntered = false;       // observed: the model's vortex-ring stopwatch ran
    bool froze = false;            // observed: the simulation waited for the pilot

    void Fly(CLesson& l, CopterLessonFlight* t)
    {
        auto& d = static_cast<L&>(l);
        TSticks s;
        if (l.GetState() != CLesson::IN_PROGRESS)
        {
            Apply(t, s);
            return;
        }
        CEngineDynamic& m = *g_pEngineDynamic;
        vrsEntered = vrsEntered || !m.m_VortexRingIn.IsStopped();
        froze = froze || g_TimeScale < 0.01f;
        CVlosPilot p;
        const CRigidBody& b = CopterLessonFlight::Model();
        const float h = d.Row().target_m + VLOS_GROUND_Z;
        switch (d.GetLevel())
        {
        case L::ROW_VRS_CRASH:
        case L::ROW_VRS_RECOVER_WAIT:
        case L::ROW_VRS_RECOVER:
            switch (d.m_iStepVrs)
            {
            case L::VRS_INIT:
            case L::VRS_ASCENDING: p.Height(h, &s); break;
            case L::VRS_DESCENDING:
                s.thr01 = 0.0f;
                s.ail = wobble;
                break;
            case L::VRS_WAIT:
            case L::VRS_IN_VORTEX_RING:
                if (d.GetLevel() == L::ROW_VRS_CRASH)
                    s.thr01 = 1.0f;
                else
                {
                    s.thr01 = 1.0f;
                    s.elv = pushCyclic ? -1.0f : 0.0f;
                    if (!pushCyclic)
                        s.thr01 = 0.0f;
                }
                break;
            default:
                // Under the parachute, or flying out of the wake until the descent has stopped.
                s.thr01 = 1.0f;
                if (d.GetLevel() != L::ROW_VRS_CRASH)
                    s.elv = -1.0f;
                break;
            }
            break;
        case L::ROW_STRAIGHT:
            if (d.m_iStepStraight <= L::STRAIGHT_DESCENDING && straightDown)
                s.thr01 = 0.0f;
            else if (d.m_iStepStraight <= L::STRAIGHT_DESCENDING)
            {
                // Full speed east, the throttle keeping the velocity on the line to the aim point.
                const TVec3 a = L::kAimPoint;
                const float slope = (a.z - b.m_CGPosition.z) / std::fmax(a.x - b.m_CGPosition.x, 1.0f);
                const float vz = Clamp(std::fmax(b.m_Velocity.x, 1.0f) * slope * steep, -2.0f, 0.5f);
                s.thr01 = CopterLessonFlight::ClimbStick01(vz);
                s.elv = -forward;
                p.Heading(90.0f, &s);
            }
            else if (d.m_iStepStraight == L::STRAIGHT_LANDING)
                p.Land(&s);
            else
            {
                s.thr01 = 0.0f;
                CVlosPilot::DisarmOnGround();
            }
            break;
        case L::ROW_CIRCLES:
            switch (d.m_iStepCircles)
            {
            case L::CIRCLES_INIT:
            case L::CIRCLES_ASCENDING: p.Height(h, &s); break;
            case L::CIRCLES_DESCENDING:
                s.thr01 = 0.0f;
                if (circle)
                {
                    // Nose first round the star's vertical, 10 m out, at full speed.
                    const TVec3 c{d.GetCommon()->m_vModelStartPos.x, d.GetCommon()->m_vModelStartPos.y - 10.0f, 0};
                    const float dx = b.m_CGPosition.x - c.x, dy = b.m_CGPosition.y - c.y, r = std::hypot(dx, dy);
                    const float ux = r > 0.0f ? dx / r : 0.0f, uy = r > 0.0f ? dy / r : 1.0f;
                    const float pull = Clamp(0.8f * (10.0f - r), -2.0f, 2.0f);
                    p.Velocity(TVec3{uy * 5.0f + ux * pull, -ux * 5.0f + uy * pull, 0}, &s);
                    p.NoseForward(&s);
                }
                break;
            case L::CIRCLES_MOVING_TO_TOLP:
                p.Goto(GetHoverMarkFeature()->position, &s);
                p.Height(VLOS_GROUND_Z + 6.0f, &s);
                break;
            case L::CIRCLES_LANDING: p.Land(&s); break;
            default:
                s.thr01 = 0.0f;
                CVlosPilot::DisarmOnGround();
                break;
            }
            break;
        default: break;
        }
        Apply(t, s);
    }
};

CLesson* FlyDescent(CopterLessonFlight* t, int level, TDescentPilot& pilot, float limit_s = 200.0f)
{
    g_pEngineDynamic->m_pRadio->SelectFlightMode(MODE_GPS);
    return t->FlyLesson(kSlot, level, [&](CLesson& l) { pilot.Fly(l, t); }, limit_s);
}

std::string Text(const char* key) { return std::string(LessonText(key)) + "\n"; }
}  // namespace

// The vertical rows: into the vortex ring state, then down under the parachute (row 0) or out
// of it sideways, waiting frozen for the push (row 1) or not (row 2).
TEST_F(CopterLessonFlight, EveryVerticalDescentEntersTheVortexRingStateAndEndsAsTheRowTeaches)
{
    for (int level : {L::ROW_VRS_CRASH, L::ROW_VRS_RECOVER_WAIT, L::ROW_VRS_RECOVER})
    {
        SCOPED_TRACE(L::kRows[level].name);
        TDescentPilot pilot;
        ASSERT_TRUE(g_pWind->GetThermal().m_bActive);   // the Island's, its lift at the field's south
        CLesson* l = FlyDescent(this, level, pilot);
        EXPECT_FALSE(g_pWind->GetThermal().m_bActive);
        auto* d = static_cast<L*>(l);
        EXPECT_EQ(l->GetState(), CLesson::REPORTING);
        EXPECT_TRUE(l->m_sResult.IsEmpty()) << l->m_sResult.Get();
        EXPECT_TRUE(pilot.vrsEntered);
        EXPECT_EQ(d->m_iStepVrs, L::VRS_END);
        EXPECT_EQ(pilot.froze, level != L::ROW_VRS_RECOVER);
        CParachute* chute = g_pEngineDynamic->GetParachute();
        ASSERT_NE(chute, nullptr);
        EXPECT_EQ(chute->GetState() == CParachute::STATE_FLYING || chute->GetState() == CParachute::STATE_LANDING, level == L::ROW_VRS_CRASH);
        EXPECT_EQ(Stats(kSlot, level).passes, 1);
        m_pFly->EndLesson();
        EXPECT_TRUE(g_pWind->GetThermal().m_bActive);
    }
}

TEST_F(CopterLessonFlight, FastDescentsStraightAndInCirclesStayOutOfTheVortexRingStateAndLand)
{
    for (int level : {L::ROW_STRAIGHT, L::ROW_CIRCLES})
    {
        SCOPED_TRACE(L::kRows[level].name);
        TDescentPilot pilot;
        CLesson* l = FlyDescent(this, level, pilot);
        EXPECT_EQ(l->GetState(), CLesson::REPORTING);
        EXPECT_TRUE(l->m_sResult.IsEmpty()) << l->m_sResult.Get();
        EXPECT_FALSE(pilot.vrsEntered);
        EXPECT_EQ(Stats(kSlot, level).passes, 1);
        m_pFly->EndLesson();
    }
}

TEST_F(CopterLessonFlight, PoorDescentPilotsFailWithTheLessonsOwnTexts)
{
    struct TCase
    {
        const char* what;
        int level;
        TDescentPilot pilot;
        const char* key;
    };
    TDescentPilot wobbly, stays, slow, down, vertical;
    wobbly.wobble = 0.3f;
    stays.pushCyclic = false;
    slow.forward = 0.5f;
    down.straightDown = true;
    vertical.circle = false;
    TCase cases[] = {
        {"moves the cyclic in the vertical descent", L::ROW_VRS_CRASH, wobbly, "IDS_LSS_VRS_DO_NOT_MOVE_PITCH_ROLL"},
        {"stays in the vortex ring state", L::ROW_VRS_RECOVER, stays, "IDS_LSS_VRS_INCOMPLETE_MANOEUVRE"},
        {"glides at half speed", L::ROW_STRAIGHT, slow, "IDS_LSS_FLY_AT_MAX_SPEED"},
        {"sinks straight down instead of gliding", L::ROW_STRAIGHT, down, "IDS_LSS_DESCENT_STRAIGHT_TOWARDS_LP"},
        {"sinks straight down instead of circling", L::ROW_CIRCLES, vertical, "IDS_LSS_VRS_MUST_BE_AVOIDED"},
    };
    for (TCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const int before = Stats(kSlot, c.level).failures;
        CLesson* l = FlyDescent(this, c.level, c.pilot);
        ASSERT_EQ(l->GetState(), CLesson::REPORTING);
        EXPECT_EQ(std::string(l->m_sResult.Get()), Text(c.key));
        EXPECT_EQ(Stats(kSlot, c.level).failures, before + 1);
        m_pFly->EndLesson();
    }
}

// After three failures of a sub-lesson the descents draw their guide lines. The circles: the
// star's vertical and a line from the model across to it, the star circling down ahead of the
// model. The straight glide: a line from the aim point to the model, green on the way down and
// turning through yellow to red as the glide leaves it (here too steep).
TEST_F(CopterLessonPictures, AfterThreeFailuresTheDescentsDrawTheirGuideLines)
{
    CLesson* l = g_pLessonAdmin->GetLesson(kSlot);
    auto* d = static_cast<L*>(l);
    for (int level : {L::ROW_CIRCLES, L::ROW_STRAIGHT})
    {
        SCOPED_TRACE(L::kRows[level].name);
        for (int i = 0; i < 3; ++i)
        {
            m_pFly->StartLesson(l, level, 0);
            Frames(5);
            l->ForceFail();
            Frames(2);
            m_pFly->EndLesson();
        }
        TDescentPilot pilot;
        pilot.steep = 2.5f;
        g_pEngineDynamic->m_pRadio->SelectFlightMode(MODE_GPS);
        Sticks(0, 0, 0, 0);
        m_pFly->StartLesson(l, level, 0);
        ASSERT_GE(l->GetFailCount(), 3);
        // Into the descent: 4 s of circling, or the glide's line well off the way down.
        int circling = 0;
        for (int i = 0; i < 60 * 120 && l->GetState() < CLesson::FINISHED; ++i)
        {
            pilot.Fly(*l, this);
            Frame();
            circling += d->m_bCirclingActive ? 1 : 0;
            if (circling > 60 * 4 || (d->m_bAngleCheckActive && d->m_fAngleErrorNorm > 0.9f))
                break;
        }
        ASSERT_EQ(l->GetState(), CLesson::IN_PROGRESS);
        if (level == L::ROW_CIRCLES)
        {
            EXPECT_FALSE(GetStarFeature()->IsHidden());
            // The star's gold against the sky.
            EXPECT_GT(Shoot("vlos_descent_circles", [](const TColorRGBA8& c) { return c.r > 170 && c.g > 120 && c.b < 90; }),
                      30);
        }
        else
        {
            ASSERT_TRUE(d->m_bAngleCheckActive);
            // The guide line nearly red, drawn opaque.
            EXPECT_GT(Shoot("vlos_descent_glide_line", [](const TColorRGBA8& c) { return c.r > 200 && c.g < 110 && c.b < 60; }),
                      30);
        }
        m_pFly->EndLesson();
    }
}
