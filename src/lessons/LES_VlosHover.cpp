// LES_VlosHover.cpp - the VLOS hover and pirouette lesson.
#include "lessons/LES_VlosHover.h"

#include "core/Random.h"
#include "core/Str.h"
#include "lessons/LES_FeatureDirectionArrows.h"
#include "lessons/LES_FeatureFlightMode.h"
#include "lessons/LES_FeatureHoverMark.h"
#include "lessons/LES_LessonCommon.h"
#include "lessons/LES_LessonFeatures.h"
#include "lessons/LES_LessonWorld.h"
#include "lessons/LES_VlosPilot.h"

namespace
{
using TRow = CLesson_M_VLOS_Pilot_HOVER::TRow;
// Runs a hover exercise in which one table row sets the wind, the flight mode and a list of
// headings with their hold times. Each frame PostModel lets the shared VLOS frame handle take-off
// and landing, and runs the arrival or pirouette step itself when the frame does not own the
// current one. RunArrival waits for a settled model, then RunPirouette walks through the headings,
// driven by m_iPirouettePoint and m_bNextPoint, while the shared progress feature measures each
// hold. SetSubLessonParameters has to run before the figure, since it draws the turn direction and
// sums the holds.
constexpr float R = VLOS_WIND_RANDOM;
constexpr int ATT = VLOS_MODE_ATTITUDE, GPS = VLOS_MODE_GPS;

// Each macro fills two fields of a row, the headings and the holds, so both lists need as many
// entries as the row's point count. VLOS_YAW has four of each and goes with a count of 4.
#define VLOS_YAW {0, 80, -80, 0}, {5, 5, 5, 5}
#define VLOS_NOSE_IN_ROW {0, 180, 0}, {3, 15, 3}
#define VLOS_PIR4 {0, 90, 180, 270, 0}, {5, 5, 5, 5, 5}
#define VLOS_PIR8 {0, 45, 90, 135, 180, 225, 270, 315, 0}, {5, 5, 5, 5, 5, 5, 5, 5, 5}
const TRow kRows[CLesson_M_VLOS_Pilot_HOVER::SUB_LESSONS] = {
    {"NOSEOUT_ATT_NOWIND", ATT, 0, 180, 1, {0}, {15}, 2, 13},
    {"NOSEOUT_ATT_LIGHTWINDCOME", ATT, 5, 180, 1, {0}, {15}, 2, 13},
    {"NOSEOUT_GPS_STRONGWIND", GPS, 12, 180, 1, {0}, {15}, 2, 13},
    {"PIROUETTES_YAW_ATT_NOWIND", ATT, 0, 180, 4, VLOS_YAW, 2, 13},
    {"PIROUETTES_YAW_ATT_LIGHTWINDRND", ATT, 5, R, 4, VLOS_YAW, 2, 13},
    {"PIROUETTES_YAW_GPS_STRONGWIND", GPS, 12, 180, 4, VLOS_YAW, 2, 13},
    {"NOSEIN_ATT_NOWIND", ATT, 0, 180, 3, VLOS_NOSE_IN_ROW, 2, 13},
    {"NOSEIN_ATT_LIGHTWINDCOME", ATT, 5, 180, 3, VLOS_NOSE_IN_ROW, 2, 13},
    {"NOSEIN_GPS_STRONGWIND", GPS, 12, 180, 3, VLOS_NOSE_IN_ROW, 2, 13},
    {"PIROUETTES_PIR4POINT_ATT_NOWIND", ATT, 0, 180, 5, VLOS_PIR4, 2, 13},
    {"PIROUETTES_PIR4POINT_ATT_LIGHTWINDLEFT", ATT, 5, -90, 5, VLOS_PIR4, 2, 13},
    {"PIROUETTES_PIR4POINT_ATT_LIGHTWINDRIGHT", ATT, 5, 90, 5, VLOS_PIR4, 2, 13},
    {"PIROUETTES_PIR4POINT_ATT_LIGHTWINDCOME", ATT, 5, 180, 5, VLOS_PIR4, 2, 13},
    {"PIROUETTES_PIR4POINT_ATT_LIGHTWINDAWAY", ATT, 5, 0, 5, VLOS_PIR4, 2, 13},
    {"PIROUETTES_PIR4POINT_GPS_STRONGWIND", GPS, 12, 180, 5, VLOS_PIR4, 2, 13},
    {"PIROUETTES_PIR8POINT_ATT_LIGHTWINDRND", ATT, 5, R, 9, VLOS_PIR8, 2, 13},
    {"PIROUETTES_PIR8POINT_ATT_STRONGWINDRND", ATT, 12, R, 9, VLOS_PIR8, 2, 13},
    {"PIROUETTES_PIR8POINT_GPS_STRONGWIND", GPS, 12, 180, 9, VLOS_PIR8, 2, 13},
};
#undef VLOS_YAW
#undef VLOS_NOSE_IN_ROW
#undef VLOS_PIR4
#undef VLOS_PIR8

CLessonFeature_Progress* Progress() { return g_pLessonFeatures ? g_pLessonFeatures->Progress() : nullptr; }
}  // namespace

const TRow& CLesson_M_VLOS_Pilot_HOVER::Row(int sub)
{
    // An index outside the table falls back to row 0, so callers can use the reference without a
    // check.
    return kRows[sub >= 0 && sub < SUB_LESSONS ? sub : 0];
}

CLesson_M_VLOS_Pilot_HOVER::CLesson_M_VLOS_Pilot_HOVER() : CLesson(9, SUB_LESSONS) { m_hHint = -1; }

const char* CLesson_M_VLOS_Pilot_HOVER::GetSubLessonName(int sub)
{
    return sub >= 0 && sub < SUB_LESSONS ? kRows[sub].name : "???";
}

const char* CLesson_M_VLOS_Pilot_HOVER::GetLessonId(int) { return "M_VLOS_PILOT_HOVER"; }

const char* CLesson_M_VLOS_Pilot_HOVER::StepName(int step)
{
    static const char* const kNames[] = {"STEP_0_LANDED",      "STEP_1_ARMED",          "STEP_2_ASCENDING",
                                         "STEP_3_MOVING_TO_HOVER_POSITION", "STEP_4_PIROUETTING",
                                         "STEP_5_MOVING_TO_TOLP", "STEP_6_DESCENDING", "STEP_7_LANDED"};
    return step >= 0 && step <= STEP_7_LANDED ? kNames[step] : "????????";
}

void CLesson_M_VLOS_Pilot_HOVER::Start(int level) { CLesson::Start(level); }

void CLesson_M_VLOS_Pilot_HOVER::SetDefaultParameters()
{
    VlosSetDefaultParameters(*m_pCommon);
    m_pCommon->m_bHideSceneObjects = 1;
}

void CLesson_M_VLOS_Pilot_HOVER::SetSubLessonParameters()
{
    const TRow& r = Row(m_iLevel);
    CPropertySet_LessonCommon& c = *m_pCommon;
    // Has to come first: it resets the time limit to -1, and the real limit is computed from the
    // holds below.
    VlosSetSubLessonParameters(c, m_hHint, r.windSpeed_kmh, r.windDirection_deg);
    c.m_fMainCameraShadowLerp = 0.7f;
    m_iPirouetteDirection = (RandomValue() & 1) ? 1 : -1;
    m_fTotalHold = 0.0f;
    // For VLOS_PIR8, nine holds of 5 s give 45 s, eight turns of 2 s add 16 s and 2 s per point
    // add 18 s, so the limit becomes 79 s.
    for (int i = 0; i < r.points; ++i)
        m_fTotalHold += r.hold_s[i];
    // The holds, the turns between the points and the way to each point.
    c.m_fTimeLimit = m_fTotalHold + r.transition_s * (r.points - 1) + 2.0f * r.points;
}

void CLesson_M_VLOS_Pilot_HOVER::SetupScene()
{
    CLesson::SetupScene();
    // Together with m_bNextPoint = 1 this makes the first RunPirouette call step to point 0 and
    // set its heading and hold.
    m_iPirouettePoint = -1;
    m_iStep = STEP_0_LANDED;
    m_bNextPoint = 1;
    VlosSetupScene();
    if (CLessonFeature_Progress* p = Progress())
        p->Activate(Row(m_iLevel).hold_s[0], 1.0f, 1.0f);
}

void CLesson_M_VLOS_Pilot_HOVER::Stop()
{
    CLesson::Stop();
    VlosStop(m_hHint);
}

void CLesson_M_VLOS_Pilot_HOVER::PostModel()
{
    const TRow& r = Row(m_iLevel);
    if (m_iState == IN_PROGRESS)
    {
        // The first offset is 0 in every row, so the climb asks for 180 degrees, the heading the
        // model starts with.
        const TVlosFrame frame{r.flightMode, CCL_OFF, r.headingOffset_deg[0] + 180.0f, VlosPoint(r.position),
                               STEP_5_MOVING_TO_TOLP};
        if (!VlosFrameStep(*this, m_iStep, m_hHint, frame))
        {
            if (m_iStep == STEP_3_MOVING_TO_HOVER_POSITION)
                RunArrival();
            else if (m_iStep == STEP_4_PIROUETTING)
                RunPirouette();
        }
        // Runs after the step code, so a step change made in this frame already decides whether
        // the flight mode is judged.
        VlosFrameChecks(*this, m_iStep, STEP_3_MOVING_TO_HOVER_POSITION, STEP_6_DESCENDING);
    }
    m_fProgressTarget = ProgressTarget();
    CLesson::PostModel();
}

void CLesson_M_VLOS_Pilot_HOVER::RunArrival()
{
    CLessonFeature_HoverMark* mark = GetHoverMarkFeature();
    // All of this must be true in the same frame: the mark at rest, over 1 s on its green timer,
    // the height inside the band and the nose on the start heading. Without a mark the lesson
    // stays in this step.
    if (!mark || mark->moving || mark->greenTimer.GetElapsed() <= 1.0 || VlosEvalMinZ() != LF_RESULT_SUCCESS ||
        VlosEvalMaxZ() != LF_RESULT_SUCCESS || VlosEvalHeading() != LF_RESULT_SUCCESS)
        return;
    if (m_swProgress.IsStopped())
        m_swProgress.Restart();
    VlosShowHint(m_hHint, "IDS_EX_CAESA__HOVER", LMSG_HINT);
    m_iStep = STEP_4_PIROUETTING;
}

void CLesson_M_VLOS_Pilot_HOVER::RunPirouette()
{
    const TRow& r = Row(m_iLevel);
    CLessonFeature_Progress* progress = Progress();
    // A completed hold just sets the flag and the next frame moves on, so the finished point stays
    // the current one until then.
    if (m_bNextPoint)
    {
        ++m_iPirouettePoint;
        m_bNextPoint = 0;
        if (m_iPirouettePoint < r.points)
        {
            // The direction mirrors the offset before 180 is added: an offset of 80 asks for 260
            // degrees with +1 and for 100 with -1.
            VlosSetHeading(r.headingOffset_deg[m_iPirouettePoint] * m_iPirouetteDirection + 180.0f);
            if (progress)
                progress->SetRange(r.hold_s[m_iPirouettePoint], 1.0f, 1.0f);
        }
    }
    // Every point held: the figure is over (checked before the hold, so the last completed
    // hold does not ding twice).
    if (m_iPirouettePoint >= r.points)
    {
        // Heading and height demands are lifted for the flight back, and from the next frame on
        // the shared frame runs the remaining steps.
        m_swProgress.Pause();
        if (CLessonFeature_HoverMark* mark = GetHoverMarkFeature())
            mark->MoveTo(kVlosTolp, 5.0f);
        VlosSetHeading(CLessonFeature_DirectionArrows::CONDITION_DISABLED);
        VlosClearZBand();
        m_iStep = STEP_5_MOVING_TO_TOLP;
        return;
    }
    if (VlosStepHold(m_hHint))
        m_bNextPoint = 1;
    VlosHoverHint(m_hHint);
}

// Weighs the points by hold time, not by number. With holds of 3, 15 and 3 s, half-way through the
// second gives (3 + 7.5) / 21 = 0.5.
float CLesson_M_VLOS_Pilot_HOVER::ProgressTarget()
{
    if (m_iStep >= STEP_5_MOVING_TO_TOLP)
        return 1.0f;
    // Also keeps an index of -1 and a zero total away from the array access and the division
    // below.
    if (m_iStep < STEP_4_PIROUETTING || m_iPirouettePoint < 0 || m_fTotalHold <= 0.0f)
        return 0.0f;
    const TRow& r = Row(m_iLevel);
    const int i = m_iPirouettePoint < r.points ? m_iPirouettePoint : r.points - 1;
    float done = 0.0f;
    for (int k = 0; k < i; ++k)
        done += r.hold_s[k];
    const CLessonFeature_Progress* progress = Progress();
    done += r.hold_s[i] * (progress ? progress->m_fFraction : 0.0f);
    return done / m_fTotalHold;
}

void CLesson_M_VLOS_Pilot_HOVER::Dump(CStr& out)
{
    CLesson::Dump(out);
    const TRow& r = Row(m_iLevel);
    out.AppendFormat("Step            %s\n", StepName(m_iStep));
    out.AppendFormat("Pirouette Point %d   ", m_iPirouettePoint);
    out.Append("[ ");
    for (int i = 0; i < r.points; ++i)
    {
        if (i > 0)
            out.Append(", ");
        // + 0.0 writes a turned 0 as "0", not "-0".
        const double h = r.headingOffset_deg[i] * m_iPirouetteDirection + 0.0;
        // Prints the offsets as turned, without the added 180. Direction -1 at point 1 of VLOS_YAW
        // gives 0, (-80), 80, 0.
        out.AppendFormat(i == m_iPirouettePoint ? "(%g)" : "%g", h);
    }
    out.Append(" ]\n");
}
