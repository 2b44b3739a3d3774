// LES_VlosLines.cpp - the VLOS straight-line figures lesson.
#include "lessons/LES_VlosLines.h"

#include <cmath>

#include "core/Str.h"
#include "lessons/LES_FeatureDirectionArrows.h"
#include "lessons/LES_FeatureFlightMode.h"
#include "lessons/LES_FeatureHoverMark.h"
#include "lessons/LES_FeaturePattern.h"
#include "lessons/LES_LessonCommon.h"
#include "lessons/LES_LessonFeatures.h"
#include "lessons/LES_LessonWorld.h"
#include "lessons/LES_VlosPilot.h"

namespace
{
using TRow = CLesson_M_VLOS_Pilot_2D_Lin::TRow;
// Leads the pilot along a row's list of reference points, alternating between a moving step and a
// holding step until the list is used up. PostModel gives each frame to the shared VLOS frame
// first and runs RunMoving or RunFigure when the frame does not own the step. RunMoving waits
// until the model has settled at the mark, and RunFigure then fills the hold and sends the mark to
// the next point. Both share m_iPoint, which is advanced when a hold completes, and the heading
// asked for changes with each switch between the two.
constexpr float R = VLOS_WIND_RANDOM;
constexpr int ATT = VLOS_MODE_ATTITUDE, GPS = VLOS_MODE_GPS;
constexpr int OUT = VLOS_NOSE_OUT, IN = VLOS_NOSE_IN, FWD = VLOS_NOSE_FORWARD;

// Each macro fills three fields: the number of points, the points themselves and the hold in
// seconds. The square and the diamond list their first point again at the end, which closes the
// figure and makes it count as a point to hold.
#define VLOS_SIDEWAYS 4, {13, 12, 14, 13}, 3
#define VLOS_SQUARE 6, {13, 11, 4, 6, 15, 13}, 3
#define VLOS_DIAMOND 5, {13, 7, 5, 9, 13}, 3
const TRow kRows[CLesson_M_VLOS_Pilot_2D_Lin::SUB_LESSONS] = {
    {"SIDEWAYS_NOSEOUT_ATT_LIGHTWINDRND", ATT, CCL_OFF, OUT, 5, R, VLOS_SIDEWAYS},
    {"SIDEWAYS_NOSEOUT_GPS_LIGHTWIND", GPS, CCL_OFF, OUT, 5, 180, VLOS_SIDEWAYS},
    {"SIDEWAYS_NOSEIN_ATT_LIGHTWINDRND", ATT, CCL_OFF, IN, 5, R, VLOS_SIDEWAYS},
    {"SIDEWAYS_NOSEIN_GPS_LIGHTWIND", GPS, CCL_OFF, IN, 5, 180, VLOS_SIDEWAYS},
    {"SQUARE_NOSEOUT_ATT_NOWIND", ATT, CCL_OFF, OUT, 0, 180, VLOS_SQUARE},
    {"SQUARE_NOSEOUT_ATT_LIGHTWINDRND", ATT, CCL_OFF, OUT, 5, R, VLOS_SQUARE},
    {"SQUARE_NOSEOUT_GPS_STRONGWIND", GPS, CCL_OFF, OUT, 12, 180, VLOS_SQUARE},
    {"SQUARE_NOSEFWD_ATT_LIGHTWINDRND", ATT, CCL_OFF, FWD, 5, R, VLOS_SQUARE},
    {"SQUARE_NOSEFWD_ATT_CL_STRONGWIND", ATT, CCL_ON, FWD, 12, 180, VLOS_SQUARE},
    {"SQUARE_NOSEFWD_GPS_STRONGWIND", GPS, CCL_OFF, FWD, 12, 180, VLOS_SQUARE},
    {"SQUARE_NOSEFWD_GPS_CL_STRONGWIND", GPS, CCL_ON, FWD, 12, 180, VLOS_SQUARE},
    {"DIAMOND_NOSEOUT_ATT_NOWIND", ATT, CCL_OFF, OUT, 0, 180, VLOS_DIAMOND},
    {"DIAMOND_NOSEOUT_ATT_LIGHTWINDRND", ATT, CCL_OFF, OUT, 5, R, VLOS_DIAMOND},
    {"DIAMOND_NOSEOUT_GPS_STRONGWIND", GPS, CCL_OFF, OUT, 12, 180, VLOS_DIAMOND},
    {"DIAMOND_NOSEFWD_ATT_LIGHTWINDRND", ATT, CCL_OFF, FWD, 5, R, VLOS_DIAMOND},
    {"DIAMOND_NOSEFWD_ATT_CL_STRONGWIND", ATT, CCL_ON, FWD, 12, 180, VLOS_DIAMOND},
    {"DIAMOND_NOSEFWD_GPS_STRONGWIND", GPS, CCL_OFF, FWD, 12, 180, VLOS_DIAMOND},
    {"DIAMOND_NOSEFWD_GPS_CL_STRONGWIND", GPS, CCL_ON, FWD, 12, 180, VLOS_DIAMOND},
};
#undef VLOS_SIDEWAYS
#undef VLOS_SQUARE
#undef VLOS_DIAMOND

// The mark glides to the next point at this speed (m/s).
const float kMarkSpeed_mps = 5.0f;
// A heading off for longer than this while moving fails (s).
const float kHeadingFail_s = 3.0f;

CLessonFeature_Progress* Progress() { return g_pLessonFeatures ? g_pLessonFeatures->Progress() : nullptr; }
}  // namespace

const TRow& CLesson_M_VLOS_Pilot_2D_Lin::Row(int sub) { return kRows[sub >= 0 && sub < SUB_LESSONS ? sub : 0]; }

// Derived from the list alone, so a row with other points or another hold gets a fitting limit
// without a number to maintain.
float CLesson_M_VLOS_Pilot_2D_Lin::TimeLimit(const TRow& r) { return VlosPointTimeLimit(r.point, r.points, r.hold_s); }

CLesson_M_VLOS_Pilot_2D_Lin::CLesson_M_VLOS_Pilot_2D_Lin() : CLesson(10, SUB_LESSONS) { m_hHint = -1; }

const char* CLesson_M_VLOS_Pilot_2D_Lin::GetSubLessonName(int sub)
{
    return sub >= 0 && sub < SUB_LESSONS ? kRows[sub].name : "???";
}

const char* CLesson_M_VLOS_Pilot_2D_Lin::GetLessonId(int) { return "M_VLOS_PILOT_2D_LIN"; }

const char* CLesson_M_VLOS_Pilot_2D_Lin::StepName(int step) { return VlosPointStepName(step); }

void CLesson_M_VLOS_Pilot_2D_Lin::Start(int level) { CLesson::Start(level); }

void CLesson_M_VLOS_Pilot_2D_Lin::SetDefaultParameters()
{
    VlosSetDefaultParameters(*m_pCommon);
    m_pCommon->m_fMainCameraShadowLerp = 1.0f;
}

void CLesson_M_VLOS_Pilot_2D_Lin::SetSubLessonParameters()
{
    const TRow& r = Row(m_iLevel);
    CPropertySet_LessonCommon& c = *m_pCommon;
    // Has to come before the lines below: it sets its own windsock position and a time limit of
    // -1, which would otherwise overwrite the values chosen here.
    VlosSetSubLessonParameters(c, m_hHint, r.windSpeed_kmh, r.windDirection_deg);
    c.m_bHideSceneObjects = 1;
    c.m_vWindsockPos = VlosPoint(10);
    c.m_fTimeLimit = TimeLimit(r);
}

void CLesson_M_VLOS_Pilot_2D_Lin::SetupScene()
{
    CLesson::SetupScene();
    VlosSetupScene();
    const TRow& r = Row(m_iLevel);
    CLessonFeature_Pattern* pattern = GetPatternFeature();
    // The sideways rows have 4 points and draw no figure, so this test also separates them from
    // the squares and diamonds. RunMoving uses the same test and must agree with it.
    if (pattern && r.points > 4)
    {
        // The figure on the ground: eight vertices from the first point (unused ones at the
        // start again, which closes the band without adding a leg).
        const TVec3 p0 = VlosPoint(r.point[0]);
        // Eight vertices of x, y and z, held as offsets from the first point, so a vertex left at
        // zero lies on the start. A diamond with five points writes vertices 1 to 4 and leaves 5
        // to 7 there.
        float v[24] = {};
        for (int i = 1; i < r.points; ++i)
        {
            const TVec3 p = VlosPoint(r.point[i]);
            v[3 * i] = p.x - p0.x;
            v[3 * i + 1] = p.y - p0.y;
            v[3 * i + 2] = p.z - p0.z;
        }
        pattern->smoothingPasses = 1;
        // The pattern is shared: a lesson before may have left a coarser spacing.
        pattern->pointSpacing = 1.0f;
        pattern->SetPattern(CLessonFeature_Pattern::TYPE_POLYLINE, CLessonFeature_Pattern::DRAW_BAND, v, 24);
        pattern->groundHeight = 21.1f;
        pattern->SetPosition(TVec3{p0.x, p0.y, p0.z + 0.1f});
        pattern->showMap = false;
        // The band stays out of sight during take-off; RunMoving reveals it on arrival at the
        // first point.
        pattern->SetHidden(true, 0.0f);
    }
    if (CLessonFeature_Progress* p = Progress())
        p->Activate(r.hold_s, 1.0f, 1.0f);
    m_iPoint = 0;
    m_iStep = STEP_0_LANDED;
}

void CLesson_M_VLOS_Pilot_2D_Lin::Stop()
{
    CLesson::Stop();
    VlosStop(m_hHint);
}

// Headings count from +y, and the pilot stands on the +y side of the field: 180 points the nose
// away from him and 360 towards him. Nose-forward rows get no demand, since a standing model has
// no leg to point along.
float CLesson_M_VLOS_Pilot_2D_Lin::HoldHeading() const
{
    switch (Row(m_iLevel).headingMode)
    {
    case VLOS_NOSE_OUT: return 180.0f;
    case VLOS_NOSE_IN: return 360.0f;
    default: return CLessonFeature_DirectionArrows::CONDITION_DISABLED;
    }
}

float CLesson_M_VLOS_Pilot_2D_Lin::LegHeading(int index) const
{
    const TRow& r = Row(m_iLevel);
    if (r.headingMode != VLOS_NOSE_FORWARD)
        return HoldHeading();
    // No leg leads to the first point, so index 0 has no direction to derive.
    if (index < 1 || index >= r.points)
        return CLessonFeature_DirectionArrows::CONDITION_DISABLED;
    const TVec3 a = VlosPoint(r.point[index - 1]), b = VlosPoint(r.point[index]);
    // The x difference comes first, which makes +y heading 0 and +x heading 90. A leg straight
    // along -y gives 180, the same value as nose out.
    return std::atan2(b.x - a.x, b.y - a.y) * RAD_TO_DEG;
}

void CLesson_M_VLOS_Pilot_2D_Lin::PostModel()
{
    const TRow& r = Row(m_iLevel);
    if (m_iState == IN_PROGRESS)
    {
        // Unlike the hover lesson, no heading is asked for during the climb and the flight to the
        // first point.
        const TVlosFrame frame{r.flightMode, r.courseLock, CLessonFeature_DirectionArrows::CONDITION_DISABLED,
                               VlosPoint(r.point[0]), STEP_5_MOVING_TO_TOLP};
        if (!VlosFrameStep(*this, m_iStep, m_hHint, frame))
        {
            if (m_iStep == STEP_3_MOVING_TO_NEXT_POSITION)
                RunMoving();
            else if (m_iStep == STEP_4_FIGURE)
                RunFigure();
        }
        VlosFrameChecks(*this, m_iStep, STEP_3_MOVING_TO_NEXT_POSITION, STEP_6_DESCENDING);
    }
    m_fProgressTarget = ProgressTarget();
    CLesson::PostModel();
}

void CLesson_M_VLOS_Pilot_2D_Lin::RunMoving()
{
    const TRow& r = Row(m_iLevel);
    // Tested before the arrival conditions, so a wrong heading counts while the mark is still
    // gliding as well as after it has stopped.
    if (VlosHeadingFailTime() > kHeadingFail_s)
        AddFailure(LessonText(r.headingMode == VLOS_NOSE_FORWARD ? "IDS_LSS_INCORRECT_HEADING_MUST_FLY_FORWARD"
                                                                  : "IDS_LSS_INCORRECT_HEADING"),
                   1);
    CLessonFeature_HoverMark* mark = GetHoverMarkFeature();
    if (!mark || mark->moving)
        return;
    const bool settled = mark->greenTimer.GetElapsed() > 1.0;
    if (!settled)
        return;
    // Arrived: the nose is free until the hold sets its own heading.
    VlosSetHeading(CLessonFeature_DirectionArrows::CONDITION_DISABLED);
    // A model at the point but outside the height band stays in this step, with its heading
    // already free, until the height is right.
    if (VlosEvalMinZ() != LF_RESULT_SUCCESS || VlosEvalMaxZ() != LF_RESULT_SUCCESS)
        return;
    m_iStep = STEP_4_FIGURE;
    CLessonFeature_Pattern* pattern = GetPatternFeature();
    // For a square with six points, arrivals 0 to 4 show the band and arrival 5, the last, hides
    // it.
    if (pattern && r.points > 4)
        pattern->SetHidden(m_iPoint >= r.points - 1, 5.0f);
    // Starts the clock on the first arrival; on later ones it is already running and must not be
    // set back.
    if (m_swProgress.IsStopped())
        m_swProgress.Restart();
    // VlosStepHold reports a hold just when the fraction rises to 1, so each new hold has to begin
    // below that.
    if (CLessonFeature_Progress* p = Progress())
        p->SetRange(r.hold_s, 1.0f, 1.0f);
    VlosSetHeading(HoldHeading());
    VlosShowHint(m_hHint, "IDS_EX_CAESA__HOVER", LMSG_HINT);
}

void CLesson_M_VLOS_Pilot_2D_Lin::RunFigure()
{
    const TRow& r = Row(m_iLevel);
    // True for a single frame per hold, so the index advances by one point at a time.
    if (VlosStepHold(m_hHint))
    {
        ++m_iPoint;
        if (m_iPoint < r.points)
        {
            m_iStep = STEP_3_MOVING_TO_NEXT_POSITION;
            if (CLessonFeature_HoverMark* mark = GetHoverMarkFeature())
                mark->MoveTo(VlosPoint(r.point[m_iPoint]), kMarkSpeed_mps);
            // Must follow the increment: the leg is looked up by the point it leads to, so the old
            // index would give the heading of the leg already flown.
            VlosSetHeading(LegHeading(m_iPoint));
            return;
        }
        // The index now equals the number of points, which is past the end of the list; the steps
        // from here on do not use it for a lookup.
        m_iStep = STEP_5_MOVING_TO_TOLP;
        m_swProgress.Pause();
        if (CLessonFeature_HoverMark* mark = GetHoverMarkFeature())
            mark->MoveTo(kVlosTolp, kMarkSpeed_mps);
        VlosClearZBand();
        // Asks for nose out on the way back. Arrival there does not depend on it, and
        // VlosStepMovingToTolp lifts the demand again.
        VlosSetHeading(180.0f);
        return;
    }
    VlosHoverHint(m_hHint);
}

// Counts each point as an equal share. In a square, flying to point 2 gives 2/6, and half its hold
// gives 2.5/6, about 0.42. A finished hold equals the start value of the next leg, so the target
// does not jump.
float CLesson_M_VLOS_Pilot_2D_Lin::ProgressTarget()
{
    const TRow& r = Row(m_iLevel);
    if (m_iStep >= STEP_5_MOVING_TO_TOLP)
        return 1.0f;
    if (m_iStep == STEP_3_MOVING_TO_NEXT_POSITION)
        return (float)m_iPoint / r.points;
    if (m_iStep == STEP_4_FIGURE)
    {
        const CLessonFeature_Progress* p = Progress();
        return ((p ? p->m_fFraction : 0.0f) + m_iPoint) / r.points;
    }
    return 0.0f;
}

void CLesson_M_VLOS_Pilot_2D_Lin::Dump(CStr& out)
{
    CLesson::Dump(out);
    const TRow& r = Row(m_iLevel);
    VlosDumpPoints(out, m_iStep, m_iPoint, r.point, r.points);
}
