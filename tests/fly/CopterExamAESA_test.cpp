// The AESA multirotor exam flown headless on the Island at 60 frames a second with the
// quadcopter in its attitude mode (the throttle stick asks for a climb rate, the other sticks
// tilt the model). A scripted pilot reads each figure's state and flies it: a velocity loop with
// an integral part (it holds its ground track in the wind twins), the nose turned to the heading
// the figure asks for, the motors armed by the exam. Each family passes with and without wind;
// the whole programme flies through on the chained figures to its certificate; poor pilots fail
// with the figures' own texts.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "CopterLessonFlight.h"
#include "core/MathUtil.h"
#include "core/Random.h"
#include "lessons/LES_CopterExamAESA.h"
#include "lessons/LES_FeatureDirectionArrows.h"
#include "lessons/LES_FeatureFlightMode.h"
#include "lessons/LES_FeatureHoverMark.h"
#include "lessons/LES_FeaturePattern.h"
#include "lessons/LES_FeatureStar.h"
#include "lessons/LES_LessonAdmin.h"
#include "lessons/LES_LessonCommon.h"
#include "lessons/LES_LessonFeatures.h"
#include "lessons/LES_LessonWorld.h"
#include "lessons/LES_TrainingProgramme.h"
#include "lessons/LES_TrainingProgress.h"
#include "parts/T_Radio.h"
#include "parts/T_RadioChannels.h"
#include "parts/T_Receiver.h"
#include "scenario/Wind.h"

using namespace coptertest;
using E = CLesson_Copter_Exam_AESA;

namespace
{
const int kSlot = 8;
const float kNoHeading = 1000.0f;   // the nose left where it is
const float kNoseForward = 2000.0f; // the nose along the track

// Where the pilot wants the model this frame.
struct TGoal
{
    TVec3 target{};                 // x, y and the height of the centre of gravity
    float speed = 3.0f;             // m/s at most over the ground
    float heading = kNoHeading;     // deg, or kNoseForward
    bool land = false;              // down to the ground and stay there
    bool idle = false;              // sticks centred (the throttle too)
};

// Faults a poor pilot brings into a figure.
struct TFaults
{
    float speed = 0.0f;             // cruise speed instead of the figure's own (0: its own)
    bool backOff = false;           // turns back towards the pilot half way through the S
    bool earlyTakeOff = false;      // lifts off before the receiver has its fix
    bool toCyclists = false;        // hovers over the cyclists' lane
    bool sideways = false;          // flies the S with the nose kept away from the pilot
    bool noDescent = false;         // keeps the helix's first height all the way round
    bool landBeside = false;        // lands 4 m beside the ring
    bool wideLateral = false;       // flies on past the lateral figure's side
};

class CExamPilot
{
public:
    TFaults faults;

    void Fly(CLesson& l, CopterLessonFlight* t)
    {
        auto& e = static_cast<E&>(l);
        CRigidBody& b = const_cast<CRigidBody&>(CopterLessonFlight::Model());
        const float dt = 1.0f / 60.0f;
        if (l.GetState() < CLesson::IN_PROGRESS)
        {
            // The start checks: sticks centred, the throttle in the middle.
            t->Sticks(0, 0, 0.5f, 0);
            m_afI[0] = m_afI[1] = 0.0f;
            return;
        }
        if (l.GetState() != CLesson::IN_PROGRESS)
        {
            t->Sticks(0, 0, 0.5f, 0);
            return;
        }
        const TGoal g = Goal(e, b);
        if (g.idle)
        {
            t->Sticks(0, 0, 0.5f, 0);
            return;
        }
        // Motors stopped on the ground (a chained figure after a landing): armed again.
        if (!g.land)
            CopterLessonFlight::ArmOnce();
        const TVec3 p = b.m_CGPosition, v = b.m_Velocity;
        // Horizontal: a speed towards the target, slowing on the last metres.
        float dx = g.target.x - p.x, dy = g.target.y - p.y;
        const float dist = std::hypot(dx, dy);
        const float speed = std::fmin(g.speed, 0.8f * dist);
        const float vdx = dist > 0.01f ? dx / dist * speed : 0.0f, vdy = dist > 0.01f ? dy / dist * speed : 0.0f;
        const float ex = vdx - v.x, ey = vdy - v.y;
        m_afI[0] = Clamp(m_afI[0] + 0.6f * ex * dt, -3.0f, 3.0f);
        m_afI[1] = Clamp(m_afI[1] + 0.6f * ey * dt, -3.0f, 3.0f);
        const float ax = 1.2f * ex + m_afI[0], ay = 1.2f * ey + m_afI[1];
        const float psi = b.m_Attitude.x;
        const float forward = ax * std::sin(psi) + ay * std::cos(psi);
        const float right = ax * std::cos(psi) - ay * std::sin(psi);
        // Vertical: the attitude mode's height hold takes a climb rate.
        const bool down = g.land && dist < 1.5f;
        const float climb = down ? -1.5f : Clamp(1.2f * (g.target.z - p.z), -2.0f, 2.0f);
        // The nose.
        float rud = 0.0f;
        float want = g.heading;
        if (want == kNoseForward)
            want = std::hypot(vdx, vdy) > 0.5f ? std::atan2(vdx, vdy) * RAD_TO_DEG : kNoHeading;
        if (want != kNoHeading)
        {
            float turn = want - psi * RAD_TO_DEG;
            WrapDeg180(turn);
            rud = Clamp(turn / 30.0f, -1, 1);
        }
        const float k = 0.15f;   // stick per m/s2
        t->Sticks(Clamp(k * right, -1, 1), Clamp(-k * forward, -1, 1), CopterLessonFlight::ClimbStick01(climb), rud);
    }

private:
    float m_afI[2] = {};
    int m_iWaypoint = 0;
    int m_iLevelSeen = -1;
    bool m_bRthSwitched = false;

    static float Cruise(const TFaults& f, float own) { return f.speed > 0.0f ? f.speed : own; }

    TGoal Goal(E& e, const CRigidBody& b)
    {
        if (e.GetLevel() != m_iLevelSeen)
        {
            m_iLevelSeen = e.GetLevel();
            m_iWaypoint = 0;
            m_bRthSwitched = false;
        }
        const TVec3 p = b.m_CGPosition;
        CLessonFeature_HoverMark* mark = GetHoverMarkFeature();
        CLessonFeature_Star* star = GetStarFeature();
        const CPartReceiver* rx = g_pEngineDynamic->m_pReceiver;
        TGoal g;
        g.target = p;
        switch (e.Family())
        {
        case E::FAM_HOVER:
            // Up once the receiver has its fix, then over the ring 1.5 to 3 m up.
            if (!faults.earlyTakeOff && rx && !rx->HasGpsFix())
                g.idle = true;
            g.target = TVec3{mark->position.x, mark->position.y, 23.0f};
            g.speed = Cruise(faults, 1.5f);
            g.heading = 180.0f;
            break;
        case E::FAM_S:
        {
            // Five points either side of the centre line, 4 m apart along the way, nose first.
            const float d = e.m_bAway ? -1.0f : 1.0f;
            if (e.Expecting == 0)
            {
                g.target = TVec3{-200, p.y, 41.5f};
                m_fSY0 = p.y;
                break;
            }
            const int n = m_iWaypoint < 5 ? m_iWaypoint : 4;
            TVec3 w{n % 2 == 0 ? -195.0f : -205.0f, m_fSY0 + d * 4.0f * (n + 1), 41.5f};
            if (n == 4)
                w.x = -193.0f;   // past the centre line
            if (faults.speed > 10.0f)   // straight down the band instead of weaving
                w = TVec3{-195.0f, m_fSY0 + d * 35.0f, 41.5f};
            if (faults.backOff && e.Progress >= 4)
                w = TVec3{p.x, m_fSY0 - d * 10.0f, 41.5f};
            if (std::hypot(w.x - p.x, w.y - p.y) < 1.5f && m_iWaypoint < 5)
                ++m_iWaypoint;
            g.target = w;
            g.speed = Cruise(faults, 3.0f);
            g.heading = faults.sideways ? 180.0f : kNoseForward;
            break;
        }
        case E::FAM_LATERAL:
        {
            const TVec3 s = star->moving ? star->moveTo : star->position;
            g.target = TVec3{faults.wideLateral ? -140.0f : s.x, 440.0f, s.z};
            g.speed = Cruise(faults, 6.0f);
            g.heading = 180.0f;
            break;
        }
        case E::FAM_LAND_FAR:
            if (rx && !rx->HasGpsFix())
                g.idle = true;
            g.target = TVec3{mark->position.x, mark->position.y, 24.0f};
            g.speed = 4.0f;
            g.land = e.m_iLandingStep >= E::LF_FARPOS_FARPOSLANDED;
            break;
        case E::FAM_ORIENTATION:
            if (e.m_iRecoveryStep <= E::OR_LANDED_ALT)
                g.target = TVec3{p.x, p.y, 72.5f};
            else if (e.m_iRecoveryStep == E::OR_BLIND_ROTATION)
                g.idle = true;
            else if (e.m_iRecoveryStep == E::OR_RECOVERING)
            {
                // Straight at the landing point, level, faster than 2 m/s.
                g.target = TVec3{-200, 450, p.z};
                g.speed = 4.0f;
            }
            else
            {
                // Glide down behind the ring and land in it.
                g.target = TVec3{mark->position.x, mark->position.y, std::fmax(23.0f, p.z - 6.0f)};
                g.speed = 5.0f;
                g.land = e.m_iRecoveryStep >= E::OR_LANDING;
                if (faults.landBeside && g.land)
                    g.target.x += 4.0f;
            }
            break;
        case E::FAM_RTH:
        {
            CPartRadio* radio = g_pEngineDynamic->m_pRadio;
            const CLessonFeature_FlightMode* fm = GetFlightModeFeature();
            if (e.m_RTH.step == 0 && !faults.earlyTakeOff && rx && !rx->HasGpsFix())
            {
                g.idle = true;
                break;
            }
            if (e.m_RTH.step <= 2)
            {
                g.target = TVec3{mark->position.x, mark->position.y, 27.0f};
                g.speed = 4.0f;
                break;
            }
            // The return home flies the model; the pilot takes over as the exam asks.
            if (!m_bRthSwitched && e.m_RTH.step >= 3 && fm->requiredRTH == CRTH_ON)
            {
                radio->SetChannelOverride(RCH_RTH, 1.0f);
                m_bRthSwitched = true;
            }
            if (m_bRthSwitched && (fm->requiredRTH == CRTH_OFF_ABORT || e.m_RTH.step >= 6) && radio->IsReturnHomeOn())
                radio->SetChannelOverride(RCH_RTH, -1.0f);
            if (radio->IsReturnHomeOn())
            {
                g.idle = true;
                break;
            }
            // Clear of the cyclists' lane (y 440) until they have passed, then down onto the ring.
            g.target = faults.toCyclists ? TVec3{-200, 441, 24.0f} : TVec3{-200, 450, 28.0f};
            g.speed = 3.0f;
            g.land = e.m_RTH.step >= 6;
            break;
        }
        case E::FAM_HELIX:
        {
            // Round the circle about (-200, 425) 15 m across, a quarter ahead of the model,
            // losing the height lap by lap; then over the ring near the pilot.
            if (e.m_iHelixStep <= E::HX_WAIT_ZOOM_OUT)
            {
                g.target = TVec3{p.x, p.y, 71.0f};
                break;
            }
            const float sense = e.m_bLeft ? 1.0f : -1.0f;   // counter-clockwise for the left helix
            if (e.m_iHelixStep >= E::HX_NEAR || (e.m_iHelixStep == E::HX_SIDE2 && p.y > 430.0f))
            {
                g.target = TVec3{-200, 450, 24.0f};
                g.speed = 3.0f;
                g.heading = kNoseForward;
                break;
            }
            const float a = std::atan2(p.x + 200.0f, p.y - 425.0f) - sense * 0.5f;
            g.target = TVec3{-200.0f + 15.0f * std::sin(a), 425.0f + 15.0f * std::cos(a), 0};
            const float heights[] = {71, 71, 71, 71, 71, 60, 49, 37};
            const int s = e.m_iHelixStep < 7 ? e.m_iHelixStep + 1 : 7;
            g.target.z = faults.noDescent ? 71.0f : heights[s];
            g.speed = Cruise(faults, 4.0f);
            g.heading = kNoseForward;
            break;
        }
        case E::FAM_TRANSLATION:
        {
            const int s = e.m_iTranslationStep;
            const TVec3* R = e.m_avRoute;
            g.heading = kNoseForward;
            g.speed = Cruise(faults, 5.0f);
            if (s < E::TR_P0_P1)
                g.idle = true;
            else if (s == E::TR_P0_P1)
                g.target = TVec3{R[E::RP_P1].x + 1.0f, R[E::RP_P1].y - 1.0f, 71.0f}, g.speed = 4.0f;
            else if (s == E::TR_P1_P2)
                g.target = TVec3{R[E::RP_P2].x, R[E::RP_P2].y - 2.0f, 71.0f};
            else if (s == E::TR_P2_P3)
                g.target = TVec3{R[E::RP_P3].x - 2.0f, R[E::RP_P3].y, 71.0f};
            else if (s == E::TR_P3_P4)
                g.target = TVec3{R[E::RP_P4].x, R[E::RP_P4].y + 2.0f, 71.0f};
            else if (s == E::TR_P4_TOLP)
                g.target = TVec3{-200, 450, std::fmax(25.0f, p.z - 8.0f)}, g.heading = 0.0f, g.speed = 4.0f;
            else
            {
                g.target = TVec3{-200, 450, 21};
                g.heading = 0.0f;
                g.land = true;
                if (s == E::TR_LANDED && !m_bDisarmed)
                {
                    m_bDisarmed = true;
                    m_pDisarm();
                }
            }
            break;
        }
        default: g.idle = true; break;
        }
        return g;
    }

public:
    std::function<void()> m_pDisarm;
    bool m_bDisarmed = false;
    float m_fSY0 = 0.0f;
};

class CopterExamAESA : public CopterLessonFlight
{
protected:
    void SetUp() override
    {
        CopterLessonFlight::SetUp();
        RandomSeed(1234);
        g_pEngineDynamic->m_pRadio->SelectFlightMode(MODE_ATTITUDE);
    }

public:
    // Starts a figure and flies it until it succeeds, ends or the time runs out; a figure that
    // succeeds is not handed on here (that is the programme's run).
    CLesson* FlyFigure(int level, CExamPilot& pilot, float limit_s = 200.0f)
    {
        pilot.m_pDisarm = [this] { StartEngine(); };
        CLesson* l = g_pLessonAdmin->GetLesson(kSlot);
        Sticks(0, 0, 0.5f, 0);
        m_pFly->StartLesson(l, level, 0);
        for (int i = 0; i < (int)(limit_s * 60.0f) && l->GetState() < CLesson::SUCCEEDED; ++i)
        {
            pilot.Fly(*l, this);
            Frame();
            if (getenv("AESA_TRACE") && i % 30 == 0)
                Trace(*l, i);
        }
        return l;
    }
    std::string Text(const char* key) { return std::string(LessonText(key)) + "\n"; }
    static void Trace(CLesson& l, int frame)
    {
        auto& e = static_cast<E&>(l);
        const TVec3 p = Model().m_CGPosition, v = Model().m_Velocity;
        const CLessonFeature_HoverMark* m = GetHoverMarkFeature();
        const auto* a = GetDirectionArrowsFeature();
        printf("t=%.1f st=%d lv=%d p=(%.1f %.1f %.1f) v=(%.1f %.1f %.1f) psi=%.0f fr=%.2f S=%d/%d F=%d O=%d R=%d X=%d T=%d "
               "mark=(%.1f %.1f) ev=%d mv=%d arr=%d%d%d%d gps=%d res=%s\n",
               frame / 60.0f, l.GetState(), l.GetLevel(), p.x, p.y, p.z, v.x, v.y, v.z, Model().m_Attitude.x * RAD_TO_DEG,
               g_pLessonFeatures->Progress()->m_fFraction, e.Expecting, e.Progress, e.m_iLandingStep, e.m_iRecoveryStep,
               e.m_RTH.step, e.m_iHelixStep, e.m_iTranslationStep, m->position.x, m->position.y, m->eval, m->moving,
               a->evalMinZ, a->evalMaxZ, a->evalHeading, a->evalVel, g_pEngineDynamic->m_pReceiver->HasGpsFix(),
               l.m_sResult.Get());
    }
};
}  // namespace

// Every family and its wind twin, one case each: the figure is flown to its end without a
// failure. The orientation recovery and the return home end the flight on their report; the
// others succeed and would hand on to the next figure. In the return home in wind the GPS hold
// has to trim out the 15 km/h wind to come within a metre of home and report itself there.
class CopterExamAESAFigure : public CopterExamAESA, public ::testing::WithParamInterface<int>
{
};

TEST_P(CopterExamAESAFigure, AGoodPilotFliesTheFigure)
{
    const int level = GetParam();
    CExamPilot pilot;
    CLesson* l = FlyFigure(level, pilot);
    EXPECT_TRUE(l->m_sResult.IsEmpty()) << l->m_sResult.Get();
    const int family = E::FamilyOf(level);
    const bool ends = family == E::FAM_ORIENTATION || family == E::FAM_RTH;
    if (ends)
        EXPECT_GE(l->GetState(), CLesson::FINISHED);
    else
        EXPECT_EQ(l->GetState(), CLesson::SUCCEEDED);
}

std::string FigureName(const ::testing::TestParamInfo<int>& info)
{
    static const char* const kNames[] = {"HOVER",
                                         "S_AWAY",
                                         "S_COMING",
                                         "LATERAL",
                                         "",
                                         "",
                                         "LAND_FAR",
                                         "ORIENTATION_RECOVER",
                                         "RTH",
                                         "HELIX_R",
                                         "HELIX_L",
                                         "TRANSL_NOSE_FWD",
                                         "W_HOVER",
                                         "W_S_AWAY",
                                         "W_S_COMING",
                                         "W_LATERAL",
                                         "W_HELIX_R",
                                         "W_HELIX_L",
                                         "W_TRANSL_NOSE_FWD",
                                         "W_LAND_FAR",
                                         "W_ORIENTATION_RECOVER",
                                         "W_RTH"};
    return kNames[info.param];
}

INSTANTIATE_TEST_SUITE_P(FamiliesAndWindTwins, CopterExamAESAFigure,
                         ::testing::Values(0, 12, 1, 13, 2, 14, 3, 15, 6, 19, 7, 20, 8, 21, 9, 16, 10, 17, 11, 18),
                         FigureName);

// The wind programme's figures blow from the direction the pilot chose on the lesson page's dial
// (where the wind comes from: 90 is from the east), at their 15 km/h; the plain figures stay calm
// whatever the dial says.
TEST_F(CopterExamAESA, TheWindTwinsBlowFromTheDirectionChosenOnTheLessonPage)
{
    struct TCase
    {
        int level;
        float from_deg;
        float speed_mps;   // mean over two seconds
    };
    const TCase kCases[] = {{12, 90.0f, 4.17f}, {15, -157.5f, 4.17f}, {19, 0.0f, 4.17f}, {0, 90.0f, 0.0f}};
    CLesson* l = g_pLessonAdmin->GetLesson(kSlot);
    for (const TCase& c : kCases)
    {
        SCOPED_TRACE(std::string(l->GetSubLessonName(c.level)) + " from " + std::to_string(c.from_deg));
        g_pLessonAdmin->m_fWindDirection = c.from_deg;
        Sticks(0, 0, 0.5f, 0);
        m_pFly->StartLesson(l, c.level, 0);
        Frames(30);
        TVec3 sum{};
        const int n = 120;
        for (int i = 0; i < n; ++i)
        {
            Frame();
            TVec3 w;
            g_pWind->GetWindAt(&w, Model().m_CGPosition);
            sum += w;
        }
        const TVec3 mean = sum * (1.0f / n);
        const float speed = std::hypot(mean.x, mean.y);
        EXPECT_NEAR(speed, c.speed_mps, 1.2f);
        if (c.speed_mps > 0.0f)
        {
            // It blows towards the opposite side of where it comes from.
            const float to_deg = std::atan2(mean.x, mean.y) * RAD_TO_DEG;
            EXPECT_NEAR(WrapDeg180Value(to_deg - (c.from_deg + 180.0f)), 0.0f, 15.0f) << to_deg;
        }
        m_pFly->EndLesson();
    }
    g_pLessonAdmin->m_fWindDirection = 0.0f;
}

// Poor pilots fail with the figures' own texts.
TEST_F(CopterExamAESA, APoorPilotFailsWithTheFiguresOwnText)
{
    struct TCase
    {
        const char* what;
        int level;
        TFaults faults;
        const char* key;
    };
    TFaults back, dash, people, early, sideways, flat, beside, wide;
    back.backOff = true;
    dash.speed = 13.0f;
    people.toCyclists = true;
    early.earlyTakeOff = true;
    sideways.sideways = true;
    flat.noDescent = true;
    beside.landBeside = true;
    wide.wideLateral = true;
    const TCase kCases[] = {
        {"turns back in the S away", 1, back, "IDS_ES_CAESA__MUST_FLY_AWAY"},
        {"dashes through the S", 1, dash, "IDS_ES_CAESA__TOO_FAST"},
        {"waits over the cyclists", 8, people, "IDS_EX_CAESA__STAY_AWAY_FROM_PEOPLE"},
        {"lifts off before the fix", 8, early, "IDS_ES_CAESA__GPS_NOT_READY"},
        {"flies the S sideways", 13, sideways, "IDS_ES_CAESA__INCORRECT_HEADING_MUST_FLY_FORWARD"},
        {"stays high round the helix", 9, flat, "IDS_ES_CAESA__DESCENT_NOT_DONE"},
        {"lands beside the ring", 7, beside, "IDS_ES_CAESA__OUT_OF_LANDING_AREA"},
        {"flies on past the lateral star", 3, wide, "IDS_ES_CAESA__OUT_OF_GAMING_AREA"},
    };
    for (const TCase& c : kCases)
    {
        SCOPED_TRACE(c.what);
        CExamPilot pilot;
        pilot.faults = c.faults;
        CLesson* l = FlyFigure(c.level, pilot);
        EXPECT_GE(l->GetState(), CLesson::FINISHED);
        EXPECT_EQ(std::string(l->m_sResult.Get()), Text(c.key));
        m_pFly->EndLesson();
        g_bLessonChain = false;
    }
}

// The whole exam in one flight: the programme's figures in their order, each chained figure
// going on from where the last one left the model (never placed again), the reports of the
// orientation recovery answered with the next figure, and the certificate line at the end.
TEST_F(CopterExamAESA, TheWholeExamFliesThroughToItsCertificate)
{
    CTrainingProgress& tp = *g_pTrainingProgress;
    const int serial = g_pLessonWorld->GetModelSerial();
    tp.SetProgramme(TRP_M_EXAM_AESA);
    tp.SetModel(serial);
    tp.Refresh();
    int slot = -1, level = -1;
    tp.GetSuggestedLesson(&slot, &level);
    ASSERT_EQ(slot, kSlot);
    ASSERT_EQ(level, 0);
    CExamPilot pilot;
    pilot.m_pDisarm = [this] { StartEngine(); };
    CLesson* l = g_pLessonAdmin->GetLesson(kSlot);
    Sticks(0, 0, 0.5f, 0);
    m_pFly->StartLesson(l, 0, 0);
    std::vector<int> order{0};
    for (int i = 0; i < 60 * 60 * 12 && tp.m_iStatus != CTrainingProgress::STATUS_COMPLETED; ++i)
    {
        if (l->GetState() == CLesson::REPORTING)
        {
            ASSERT_TRUE(l->m_sResult.IsEmpty()) << l->GetSubLessonName(l->GetLevel()) << ": " << l->m_sResult.Get();
            g_pLessonWorld->OnEndChoice(2);   // the next figure
            order.push_back(l->GetLevel());
            continue;
        }
        const int before = l->GetLevel();
        const TVec3 at = Model().m_Position;
        pilot.Fly(*l, this);
        Frame();
        if (l->GetLevel() != before && l->IsStarted())
        {
            SCOPED_TRACE(l->GetSubLessonName(l->GetLevel()));
            order.push_back(l->GetLevel());
            EXPECT_LT(Vec3Length(Model().m_Position - at), 0.5f) << "placed again";
        }
    }
    EXPECT_EQ(tp.m_iStatus, CTrainingProgress::STATUS_COMPLETED);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 9, 10, 11, 6, 7, 8}));
    CStr line;
    tp.BuildProgrammeLine(line, serial, TRP_M_EXAM_AESA);
    EXPECT_NE(std::string(line.Get()).find(tp.GetProgramme().m_sName.Get()), std::string::npos) << line.Get();
}

namespace
{
bool IsBlack(const TColorRGBA8& c) { return c.r < 6 && c.g < 6 && c.b < 6; }

class CopterExamAESAPictures : public CopterLessonPictures
{
protected:
    // Starts a figure (level -1: goes on with the running one) and flies it in the picture
    // window until the condition holds or the time runs out.
    CLesson* FlyUntil(CExamPilot& pilot, int level, const std::function<bool(E&)>& until)
    {
        CLesson* l = g_pLessonAdmin->GetLesson(kSlot);
        pilot.m_pDisarm = [this] { StartEngine(); };
        if (level >= 0)
        {
            RandomSeed(1234);
            g_pEngineDynamic->m_pRadio->SelectFlightMode(MODE_ATTITUDE);
            Sticks(0, 0, 0.5f, 0);
            m_pFly->StartLesson(l, level, 0);
        }
        auto& e = static_cast<E&>(*l);
        for (int i = 0; i < 60 * 90 && l->GetState() < CLesson::SUCCEEDED && !until(e); ++i)
        {
            pilot.Fly(*l, this);
            Frame();
        }
        return l;
    }
};
}  // namespace

// The orientation recovery's blind tumble: once it has turned for 3 s the model and the
// feedback instrument are covered by black boxes (the picture gains at least the model's 60 by
// 20 box and the instrument's 256 by 128 of black), and they go again when the pilot gets the
// sticks back.
TEST_F(CopterExamAESAPictures, TheOrientationRecoveryHidesTheModelWhileItTumbles)
{
    CExamPilot pilot;
    CLesson* l = FlyUntil(pilot, 7, [](E& e) { return e.m_iRecoveryStep == E::OR_BLIND_ROTATION; });
    ASSERT_EQ(l->GetState(), CLesson::IN_PROGRESS);
    const int before = Shoot("aesa_orientation_before", IsBlack);
    FlyUntil(pilot, -1, [](E& e) { return e.m_bBlind != 0; });
    ASSERT_TRUE(static_cast<E*>(l)->m_bBlind);
    const int blind = Shoot("aesa_orientation_blind", IsBlack);
    EXPECT_GE(blind - before, 60 * 20 + 256 * 128) << before << " black pixels before, " << blind << " blind";
    FlyUntil(pilot, -1, [](E& e) { return e.m_iRecoveryStep == E::OR_RECOVERING; });
    EXPECT_FALSE(static_cast<E*>(l)->m_bBlind);
}

// The helix band drawn in the fly screen as the model starts its descending circle.
TEST_F(CopterExamAESAPictures, TheHelixShowsItsBand)
{
    CExamPilot pilot;
    CLesson* l = FlyUntil(pilot, 9, [](E& e) { return e.m_iHelixStep == E::HX_FAR; });
    ASSERT_EQ(l->GetState(), CLesson::IN_PROGRESS);
    EXPECT_FALSE(GetPatternFeature()->IsHidden());
    Shoot("aesa_helix_band", IsBlack);
}
