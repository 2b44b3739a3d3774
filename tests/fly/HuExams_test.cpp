// The HU exams flown headless on the Island at 60 frames a second with the quadcopter in its
// attitude mode, the random draws seeded: a scripted pilot passes the hover in its three winds,
// the figure eight each way round with the nose out and forward, and the emergency landing clear
// of the cyclists; poor pilots fail with each exam's own text.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "HuExamFlight.h"
#include "core/MathUtil.h"
#include "core/Random.h"
#include "fly/FLY_InstrumentPanel.h"
#include "graphics/SG_Scene.h"
#include "lessons/LES_FeatureHoverMark.h"
#include "lessons/LES_FeatureIntrusionGnd.h"
#include "lessons/LES_HuExams.h"
#include "lessons/LES_LessonCommon.h"
#include "parts/T_Radio.h"
#include "parts/T_Receiver.h"

using namespace coptertest;

namespace
{
enum { SLOT_HOVER = 17, SLOT_EIGHT = 18, SLOT_LANDING = 19 };
class HuExamFlight : public CopterLessonFlight
{
protected:
    void SetUp() override
    {
        CopterLessonFlight::SetUp();
        RandomSeed(1234);
    }

public:
    CLesson* FlyExam(int slot, int level, const std::function<void(CLesson&)>& pilot, float limit_s)
    {
        g_pEngineDynamic->m_pRadio->SelectFlightMode(MODE_ATTITUDE);
        return FlyLesson(slot, level, [&](CLesson& l) {
            if (l.GetState() != CLesson::IN_PROGRESS)
                Sticks(0, 0, 0.5f, 0);
            else
                pilot(l);
        }, limit_s);
    }
    // The figure-eight exam started at a level until its draw gives the direction (-1: the first
    // draw), then flown by the pilot.
    template <class TPilot>
    CLesson* FlyEight(int level, int direction, const TPilot& pilot)
    {
        g_pEngineDynamic->m_pRadio->SelectFlightMode(MODE_ATTITUDE);
        CLesson* l = g_pLessonAdmin->GetLesson(SLOT_EIGHT);
        auto* e = static_cast<CLesson_M_HuExam_FIGEIGHT*>(l);
        Sticks(0, 0, 0.5f, 0);
        for (uint32_t seed = 1; seed < 40; ++seed)
        {
            RandomSeed(seed);
            m_pFly->StartLesson(l, level, 0);
            if (direction < 0 || e->m_iDirection == direction)
                break;
            m_pFly->EndLesson();
        }
        for (int i = 0; i < 150 * 60 && l->GetState() < CLesson::FINISHED; ++i)
        {
            if (l->GetState() != CLesson::IN_PROGRESS)
                Sticks(0, 0, 0.5f, 0);
            else
                pilot.Fly(this, *l);
            Frame();
        }
        Frames(2);
        return l;
    }
    void ExpectFailedWith(CLesson* l, const char* key)
    {
        EXPECT_EQ(l->GetState(), CLesson::REPORTING);
        EXPECT_NE(std::string(l->m_sResult.Get()).find(LessonText(key)), std::string::npos)
            << "result: " << l->m_sResult.Get();
    }
    void ExpectPassed(CLesson* l)
    {
        EXPECT_EQ(l->GetState(), CLesson::REPORTING);
        EXPECT_TRUE(l->m_sResult.IsEmpty()) << l->m_sResult.Get();
        EXPECT_EQ(l->m_iResultCode, CLesson::RESULT_PASS);
    }
};

// ---------------------------------------------------------------- hover

// The hover pilot: waits for the GPS fix, arms, climbs to the middle of the band and hovers
// over the ring (offset from it, or somewhere else altogether, as the case asks).
struct THoverPilot
{
    bool waitForGps = true;
    TVec3 spot{-200.0f, 432.0f, 31.0f};
    // Switches to the GPS mode this long after take-off (0: never).
    float switchToGpsAfter_s = 0.0f;
    // Flies off to this point between these times in the air (s), then comes back.
    TVec3 excursion{};
    float excursionFrom_s = 0.0f, excursionTo_s = 0.0f;
    THands hands;

    void Fly(HuExamFlight* t, CLesson& l) const
    {
        if (waitForGps && !GpsReady())
        {
            t->Sticks(0, 0, 0.5f, 0);
            return;
        }
        CopterLessonFlight::ArmOnce();
        if (switchToGpsAfter_s > 0.0f && g_pEngineDynamic->GetTimeInAir() > switchToGpsAfter_s)
            g_pEngineDynamic->m_pRadio->SelectFlightMode(MODE_GPS);
        const float inAir = g_pEngineDynamic->GetTimeInAir();
        hands.Fly(t, inAir > excursionFrom_s && inAir < excursionTo_s ? excursion : spot, 180.0f);
        (void)l;
    }
};

TEST_F(HuExamFlight, TheHoverExamFieldStandsWhereTheExamsExpectIt)
{
    float ground = 0.0f;
    for (const TVec3& p : {HU_LANDING_POINT, TVec3{-200, 432, 21}, TVec3{-198.5f, 442, 21}, TVec3{-200, 420, 21}})
    {
        ASSERT_TRUE(g_pScene->GetTerrainHeight(p.x, p.y, &ground));
        EXPECT_NEAR(ground, 21.0f, 0.3f) << p.x << ", " << p.y;
    }
}

TEST_F(HuExamFlight, AGoodPilotPassesTheHoverInEachWind)
{
    for (int level = 0; level < CLesson_M_HuExam_HOVER::SUB_LESSONS; ++level)
    {
        SCOPED_TRACE(g_pLessonAdmin->GetLesson(SLOT_HOVER)->GetSubLessonName(level));
        THoverPilot pilot;
        CLesson* l = FlyExam(SLOT_HOVER, level, [&](CLesson& l) { pilot.Fly(this, l); }, 90.0f);
        ExpectPassed(l);
        EXPECT_EQ(static_cast<CLesson_M_HuExam*>(l)->m_iStep, CLesson_M_HuExam_HOVER::STEP_DONE);
        EXPECT_EQ(Stats(SLOT_HOVER, level).passes, 1);
        m_pFly->EndLesson();
    }
}

TEST_F(HuExamFlight, APoorPilotFailsTheHoverWithItsOwnText)
{
    struct TCase
    {
        const char* name;
        THoverPilot pilot;
        const char* text;
    };
    THoverPilot away, gps, early;
    away.spot = TVec3{-188.0f, 432.0f, 31.0f};   // 12 m east of the ring, 6 m outside the box
    gps.switchToGpsAfter_s = 3.0f;
    early.waitForGps = false;
    const TCase kCases[] = {{"out of the area", away, "IDS_ES_CAESA__OUT_OF_GAMING_AREA"},
                            {"GPS mode after take-off", gps, "IDS_VLOS_PILOT__WRONG_FLIGHT_MODE"},
                            {"take-off before the fix", early, "IDS_ES_CAESA__GPS_NOT_READY"}};
    for (const TCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        CLesson* l = FlyExam(SLOT_HOVER, 0, [&](CLesson& l) { c.pilot.Fly(this, l); }, 60.0f);
        ExpectFailedWith(l, c.text);
        m_pFly->EndLesson();
    }
}

// During the hover exam the feedback instrument stands 228 pixels right of its own place under
// the ring, at every start alike; after the exam it is back where the panel's layout puts it.
TEST_F(HuExamFlight, TheHoverExamMovesTheFeedbackInstrumentAsideAndGivesItBack)
{
    CInstrumentPanel* panel = m_pFly->GetInstrumentPanel();
    ASSERT_NE(panel, nullptr);
    int homeX = 0, homeY = 0;
    ASSERT_TRUE(panel->GetFeedbackOnlyPos(&homeX, &homeY));
    const CBInstrument& feedback = *panel->instruments[CInstrumentPanel::INS_RADIO];
    // The pilot's own panel shows every instrument: the exam still finds the feedback-only place.
    m_pFly->SetInstrumentPanelMode(3);
    g_pEngineDynamic->m_pRadio->SelectFlightMode(MODE_ATTITUDE);
    CLesson* l = g_pLessonAdmin->GetLesson(SLOT_HOVER);
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        Sticks(0, 0, 0.5f, 0);
        m_pFly->StartLesson(l, 0, 0);
        for (int i = 0; i < 600 && l->GetState() < CLesson::IN_PROGRESS; ++i)
            Frame();
        ASSERT_EQ(l->GetState(), CLesson::IN_PROGRESS);
        ASSERT_EQ(panel->GetMode(), 0);
        EXPECT_EQ(feedback.x, homeX + 228);
        EXPECT_EQ(feedback.y, homeY);
        m_pFly->EndLesson();
        m_pFly->SetInstrumentPanelMode(2);
        EXPECT_EQ(feedback.x, homeX);
        EXPECT_EQ(feedback.y, homeY);
    }
}

// Beyond the exam box's east wall for some five seconds, then back: the box forgives it (ten
// seconds a side) and the hover is still passed in the time left.
TEST_F(HuExamFlight, AShortTripOutOfTheBoxIsForgiven)
{
    THoverPilot pilot;
    pilot.excursion = TVec3{-190.0f, 432.0f, 31.0f};   // 4 m beyond the wall at x -194
    pilot.excursionFrom_s = 8.0f;
    pilot.excursionTo_s = 14.0f;
    bool wasOutside = false;
    CLesson* l = FlyExam(SLOT_HOVER, 0, [&](CLesson& l) {
        pilot.Fly(this, l);
        wasOutside = wasOutside || CopterLessonFlight::Model().m_CGPosition.x > -194.0f;
    }, 90.0f);
    EXPECT_TRUE(wasOutside);
    ExpectPassed(l);
}

// ---------------------------------------------------------------- figure eight

// The eight pilot follows the eight the way round the exam drew, a point 1.2 m ahead of the
// model, the nose held at 180 or along the way it flies; or it goes back and forth across the
// line between the posts.
struct TEightPilot
{
    float heading_deg = 180.0f;
    bool backAndForth = false;   // flies across the line between the posts and back
    THands hands;
    mutable float tau = -0.25f;   // a point between the posts on the start's side

    void Fly(HuExamFlight* t, CLesson& l) const
    {
        auto& e = static_cast<CLesson_M_HuExam_FIGEIGHT&>(l);
        const TVec3 m = CopterLessonFlight::Model().m_CGPosition;
        const TVec3 carrot = backAndForth ? TVec3{-200.0f, std::fmod(l.m_swLesson.GetElapsed(), 8.0) < 4.0 ? 439.0f : 445.0f, 23.0f}
                                          : EightCarrot(e.m_iDirection, tau, m);
        hands.Fly(t, carrot, heading_deg);
    }
};

// Every direction with the nose out and forward (the no-wind rows), and the wind rows in the
// direction the start draws.
TEST_F(HuExamFlight, AGoodPilotFliesTheFigureEightEachWayNoseOutAndForward)
{
    const struct
    {
        int level, direction;   // direction -1: as drawn
    } kCases[] = {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {4, 0}, {4, 1}, {5, 2}, {5, 3}, {3, -1}, {6, -1}, {7, -1}};
    for (const auto& c : kCases)
    {
        TEightPilot pilot;
        if (c.level >= 4)
            pilot.heading_deg = kNoseForward;
        CLesson* l = FlyEight(c.level, c.direction, pilot);
        auto* e = static_cast<CLesson_M_HuExam_FIGEIGHT*>(l);
        SCOPED_TRACE(testing::Message() << l->GetSubLessonName(c.level) << " "
                                        << CLesson_M_HuExam_FIGEIGHT::DirectionName(e->m_iDirection));
        if (c.direction >= 0)
        {
            EXPECT_EQ(e->m_iDirection, c.direction);
        }
        ExpectPassed(l);
        EXPECT_EQ(e->m_iEights, 2);
        m_pFly->EndLesson();
    }
}

TEST_F(HuExamFlight, APoorPilotFailsTheFigureEightWithItsOwnText)
{
    struct TCase
    {
        const char* name;
        int level;
        TEightPilot pilot;
        const char* text;
    };
    TEightPilot wrongWay, sideways;
    wrongWay.backAndForth = true;
    sideways.heading_deg = 90.0f;   // nose 90 degrees off the nose-out heading
    const TCase kCases[] = {{"back and forth between the posts", 0, wrongWay, "IDS_WRONG_WAY"},
                            {"nose sideways", 0, sideways, "IDS_ES_CAESA__INCORRECT_HEADING"}};
    for (const TCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        CLesson* l = FlyEight(c.level, -1, c.pilot);
        ExpectFailedWith(l, c.text);
        auto* e = static_cast<CLesson_M_HuExam_FIGEIGHT*>(l);
        if (c.pilot.heading_deg == 90.0f)
        {
            // The first wrong heading warned, the second failed.
            EXPECT_EQ(e->m_Tracker.badHeadings, 2);
        }
        m_pFly->EndLesson();
    }
}

// ---------------------------------------------------------------- emergency landing

TVec3 NearestCyclist(const TVec3& from)
{
    TVec3 best{-200.0f, 415.0f, 21.0f};
    float bestD = 1e9f;
    for (const CLessonFeature_IntrusionGnd::TBike& b : GetIntrusionGndFeature()->bikes)
    {
        const float d = std::hypot(b.position.x - from.x, b.position.y - from.y);
        if (b.shown && d < bestD)
        {
            bestD = d;
            best = b.position;
        }
    }
    return best;
}

// The landing pilot: waits for the fix, arms, climbs, follows the ring to the work area and
// hovers high over it; when the cyclists come it follows the ring back and lands inside it (or
// beside it), then stops the motors. Or it goes down among the cyclists.
struct TLandingPilot
{
    float landOffset_m = 0.0f;   // east of the ring
    bool visitCyclists = false;
    THands hands;

    void Fly(HuExamFlight* t, CLesson& l) const
    {
        auto& e = static_cast<CLesson_M_HuExam_EmergLanding&>(l);
        if (!GpsReady())
        {
            t->Sticks(0, 0, 0.5f, 0);
            return;
        }
        const CLessonFeature_HoverMark& mark = *GetHoverMarkFeature();
        const TVec3 m = CopterLessonFlight::Model().m_CGPosition;
        switch (e.m_iStep)
        {
        case CLesson_M_HuExam_EmergLanding::STEP_0_ARMING:
            CopterLessonFlight::ArmOnce();
            t->Sticks(0, 0, 0.5f, 0);
            break;
        case CLesson_M_HuExam_EmergLanding::STEP_1_TAKINGOFF:
        case CLesson_M_HuExam_EmergLanding::STEP_2_MOVING_TO_WORK_AREA:
        case CLesson_M_HuExam_EmergLanding::STEP_3_HOVERING:
            hands.Fly(t, TVec3{mark.position.x, mark.position.y, 30.5f}, 180.0f);
            break;
        case CLesson_M_HuExam_EmergLanding::STEP_4_MOVING_TO_LP:
        {
            if (visitCyclists)
            {
                hands.Fly(t, NearestCyclist(m) + TVec3{0.0f, 0.0f, 1.0f}, 180.0f);
                break;
            }
            const TVec3 spot{mark.position.x + landOffset_m, mark.position.y, 30.5f};
            const bool over = !mark.moving && std::hypot(spot.x - m.x, spot.y - m.y) < 0.4f;
            hands.Fly(t, spot, 180.0f, over || g_pEngineDynamic->IsOnGround() ? -1.5f : 1000.0f);
            break;
        }
        default:
            t->Sticks(0, 0, 0.0f, 0);
            g_pEngineDynamic->m_pModelInfo->DisarmByLesson();
            break;
        }
    }
};

TEST_F(HuExamFlight, AGoodPilotLandsClearOfTheCyclistsAndStopsTheMotors)
{
    TLandingPilot pilot;
    int mostCyclists = 0;
    CLesson* l = FlyExam(SLOT_LANDING, 0, [&](CLesson& l) {
        pilot.Fly(this, l);
        mostCyclists = std::max(mostCyclists, GetIntrusionGndFeature()->ActiveBikes());
    }, 120.0f);
    ExpectPassed(l);
    EXPECT_EQ(mostCyclists, 10);   // they all came
    EXPECT_EQ(Stats(SLOT_LANDING, 0).passes, 1);
}

TEST_F(HuExamFlight, APoorPilotFailsTheEmergencyLandingWithItsOwnText)
{
    struct TCase
    {
        const char* name;
        TLandingPilot pilot;
        const char* text;
    };
    TLandingPilot beside, visitor;
    beside.landOffset_m = 3.0f;   // beyond the 1.5 m ring
    visitor.visitCyclists = true;
    const TCase kCases[] = {{"lands beside the ring", beside, "IDS_ES_CAESA__OUT_OF_LANDING_AREA"},
                            {"goes down among the cyclists", visitor, "IDS_EX_CAESA__STAY_AWAY_FROM_PEOPLE"}};
    for (const TCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        CLesson* l = FlyExam(SLOT_LANDING, 0, [&](CLesson& l) { c.pilot.Fly(this, l); }, 120.0f);
        ExpectFailedWith(l, c.text);
        m_pFly->EndLesson();
    }
}
}  // namespace
