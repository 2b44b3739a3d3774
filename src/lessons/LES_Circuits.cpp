// LES_Circuits.cpp - the circuits lesson.
#include "lessons/LES_Circuits.h"

#include <cmath>

#include "dynamics/EngineDynamic.h"
#include "dynamics/RigidBody.h"
#include "lessons/LES_LessonCommon.h"
#include "lessons/LES_LessonWorld.h"

namespace
{
// The position in this list is the sub-lesson number. kRows and the index tests below (IsCircle,
// IsOutOfTrim, ThrottleLocked) rely on the same order, so inserting or moving an entry means
// changing all of them together.
const char* const kNames[CLesson_Circuits::SUB_LESSONS] = {
    "STRAIGHT",  "BANK_MILD", "BANK_MED",  "BANK_HIGH", "PITCH_MILD", "PITCH_MED",
    "SLOW",      "FAST",      "CRAZY_1",   "CRAZY_2",   "CRAZY_3",    "CIRCLES_1",
    "CIRCLES_2", "CIRCLES_3", "UP_DOWN_THROTTLE_1", "UP_DOWN_THROTTLE_2", "OUT_OF_TRIM_1", "OUT_OF_TRIM_2",
};
// The shared cruise: a third of the throttle at 72 km/h.
const float kCruiseThrottle = 0.33f;
const float kCruiseSpeed = 20.0f;
// Columns are throttle (0 to 1), start speed in m/s, lateral and vertical. The last two are not
// metres: BuildCourse scales them into wave amplitudes, or maps lateral to a radius for the circle
// rows. The start speed also divides in the time limit, so it must stay above zero.
const CLesson_Circuits::TRow kRows[CLesson_Circuits::SUB_LESSONS] = {
    {kCruiseThrottle, kCruiseSpeed, 0, 0},  {kCruiseThrottle, kCruiseSpeed, 15, 0},
    {kCruiseThrottle, kCruiseSpeed, 30, 0}, {kCruiseThrottle, kCruiseSpeed, 60, 0},
    {kCruiseThrottle, kCruiseSpeed, 0, 15}, {kCruiseThrottle, kCruiseSpeed, 0, 30},
    {0.2f, 18.888889f, 0, 5},               {1.0f, 22.222222f, 0, 0},
    {0.5f, 20.833333f, 15, 0},              {0.75f, 21.666667f, 30, 15},
    {1.0f, 22.222222f, 40, 45},             {kCruiseThrottle, kCruiseSpeed, 15, 0},
    {kCruiseThrottle, kCruiseSpeed, 30, 0}, {kCruiseThrottle, kCruiseSpeed, 60, 0},
    {kCruiseThrottle, kCruiseSpeed, 0, 45}, {kCruiseThrottle, kCruiseSpeed, 0, 60},
    {kCruiseThrottle, kCruiseSpeed, 15, 0}, {kCruiseThrottle, kCruiseSpeed, 30, 30},
};
bool IsCircle(int sub) { return sub >= 11 && sub <= 13; }
bool IsOutOfTrim(int sub) { return sub == 16 || sub == 17; }
// Sub-lessons 14 to 17 get no lock value, and PostModel decides from that same field whether to
// show the throttle hint.
bool ThrottleLocked(int sub) { return sub >= 0 && sub <= 13; }

const float kStartHeight = 120.0f;   // m, absolute
const float kWaveLength = 800.0f;    // m from the first ring to the last
const int kWaveRings = 30;
const int kCircleRings = 32;
}  // namespace

CLesson_Circuits::~CLesson_Circuits() = default;

// An index out of range falls back to row 0, so callers always get a valid reference, even for
// level -1.
const CLesson_Circuits::TRow& CLesson_Circuits::Row(int sub) { return kRows[sub >= 0 && sub < SUB_LESSONS ? sub : 0]; }

const char* CLesson_Circuits::GetSubLessonName(int sub) { return sub >= 0 && sub < SUB_LESSONS ? kNames[sub] : "???"; }

// Progress is cleared before the base class starts, so a repeated lesson inherits no counted
// rings. With m_nRings at 0, OnGameEvent ignores events until PlaceCourse has built the course.
void CLesson_Circuits::Start(int level)
{
    m_iRunState = LRT_FIRST_RUN;
    m_nRingsPassed = 0;
    m_nRings = 0;
    m_fFirstRingDistance = 0.0f;
    m_fCourseLength = 0.0f;
    for (uint8_t& c : m_abCounted)
        c = 0;
    CLesson::Start(level);
}

void CLesson_Circuits::SetDefaultParameters()
{
    CPropertySet_LessonCommon& c = *m_pCommon;
    c.m_vPilotPos.Set(0, 0, 0);
    c.m_iMainCameraMode = 4;   // follow
    c.m_vModelStartHpr.Set(0, 0, 0);
    // This position is also the origin of the ring course, so moving it moves the rings as well.
    c.m_vModelStartPos.Set(0, 0, kStartHeight);
    c.m_iModelStartRow = -1;
    c.m_bWaitStick_Center_AilElvRud = 1;
    c.m_fWindSpeedKmh = 0.0f;
    c.m_fWindToHeading = 0.0f;
    c.m_fWindPitch = 0.0f;
    c.m_fWindGust = 0.0f;
    c.m_bEngineRunning = 1;
    c.m_bDisableEngineStartStop = 1;
    c.m_iInstrumentPanel = LESSON_PANEL_FDBK_ONLY;
    c.m_bHideSceneObjects = 1;
    c.m_iTimeBarLayout = 1;
}

void CLesson_Circuits::SetSubLessonParameters()
{
    CPropertySet_LessonCommon& c = *m_pCommon;
    const TRow& r = Row(m_iLevel);
    c.m_fWaitStick_Thr01 = r.throttle01;
    // The velocity points along +y, the direction in which BuildCourse lays out the rings.
    c.m_vStartVelocity.Set(0, r.startSpeed_mps, 0);
    if (ThrottleLocked(m_iLevel))
        c.m_fThrottle01_LockedDuringLesson = r.throttle01;
    if (IsOutOfTrim(m_iLevel))
        c.m_fMisTrim = 1.0f;
}

// Fills the caller's arrays with ring centres, headings and scales, and returns the ring count.
// The arrays need room for 32 entries, the larger of the two layouts. x is sideways, y ahead and z
// up, all relative to P0.
int CLesson_Circuits::BuildCourse(int sub, const TVec3& P0, TVec3* pPos, float* pHeading, float* pScale,
                                  float* pFirst)
{
    const TRow& r = Row(sub);
    int n = 0;
    if (IsCircle(sub))
    {
        // The sign mirrors the curve: sub-lesson 12 bends towards +x, 11 and 13 towards -x.
        const float t = sub == 12 ? -1.0f : 1.0f;
        const float R = r.lateral == 15 ? 500.0f : (r.lateral == 30 ? 200.0f : 150.0f);
        const float D = 150.0f;
        // Rings sit 800 / 32 = 25 m apart along the arc whatever the radius. At R = 500 the step
        // is 0.05 rad, so the last ring is at 1.55 rad, about a quarter circle; at R = 150 it is
        // at about 5.17 rad, still short of a full turn.
        const float step = kWaveLength / (R * kCircleRings);
        n = kCircleRings;
        for (int i = 0; i < n; ++i)
        {
            const float q = i * step;
            pPos[i] = P0 + TVec3{t * R * (std::cos(q) - 1.0f), D + R * std::sin(q), 0.0f};
            pScale[i] = 2.0f;
        }
        *pFirst = D;
    }
    else
    {
        // The longer approach gives 15 s at 20 m/s before the first ring instead of 7.5 s.
        const float D = IsOutOfTrim(sub) ? 300.0f : 150.0f;
        // Amplitudes in metres: lateral 15 gives 20 m and 60 gives 80 m; vertical 30 gives 10 m
        // and 60 gives 20 m.
        const float A = r.lateral / 60.0f * 80.0f, V = r.vertical / 30.0f * 10.0f;
        n = kWaveRings;
        for (int i = 0; i < n; ++i)
        {
            const float f = (float)i / (float)(n - 1);
            float ramp = f / 0.25f;
            if (ramp > 1.0f)
                ramp = 1.0f;
            // The course holds two full sine periods, faded in over its first quarter. At f =
            // 0.125 the first crest reaches only 0.71 of the amplitude; at f = 0.375 the opposite
            // one reaches all of it.
            const float g = std::sin(ramp * PI_F / 2.0f), s = std::sin(f * 4.0f * PI_F);
            pPos[i] = P0 + TVec3{g * A * s, D + kWaveLength * f, g * V * s};
            // Rings shrink steadily from double scale at the first to single scale at the last.
            pScale[i] = 2.0f - f;
        }
        *pFirst = D;
    }
    // Each ring faces along the mean of its two segments; the ends along their one segment.
    for (int i = 0; i < n; ++i)
    {
        const TVec3 a = pPos[i > 0 ? i - 1 : 0], b = pPos[i < n - 1 ? i + 1 : n - 1];
        // With x as the first argument, heading 0 faces +y and positive angles turn towards +x.
        // Height is left out, so rings stay upright on climbing stretches too.
        pHeading[i] = std::atan2(b.x - a.x, b.y - a.y) * RAD_TO_DEG;
    }
    return n;
}

// Sums the straight chords between neighbouring rings, so a curve measures slightly shorter than
// its arc. Fewer than two points give 0.
float CLesson_Circuits::PathLength(const TVec3* pPos, int count)
{
    float L = 0.0f;
    for (int i = 1; i < count; ++i)
        L += Vec3Length(pPos[i] - pPos[i - 1]);
    return L;
}

void CLesson_Circuits::SetupScene()
{
    CLesson::SetupScene();
    m_Rings.Create("Ring_L.ive", 1, 2.0f);
    PlaceCourse();
}

// Builds the course from the start position and derives the time limit from its length, so it
// needs the sub-lesson's level and parameters already set.
void CLesson_Circuits::PlaceCourse()
{
    float heading[MAX_RINGS], scale[MAX_RINGS];
    m_nRings = BuildCourse(m_iLevel, m_pCommon->m_vModelStartPos, m_avRingPos, heading, scale, &m_fFirstRingDistance);
    m_nRingsToPass = m_nRings;
    for (int i = 0; i < m_nRings; ++i)
    {
        m_Rings.SetScale(i, scale[i]);
        m_Rings.Place(i, m_avRingPos[i], TVec3{heading[i], 0, 0}, true);
    }
    m_fCourseLength = (float)m_nRingsToPass / (float)m_nRings * PathLength(m_avRingPos, m_nRings) + m_fFirstRingDistance;
    // Allows for averaging 90% of the start speed, plus 5 s. STRAIGHT: 800 + 150 = 950 m, 950 / 18
    // + 5 = about 57.8 s.
    m_pCommon->m_fTimeLimit = m_fCourseLength / (0.9f * Row(m_iLevel).startSpeed_mps) + 5.0f;
}

// Treats code 0 as a ring passage and hands every code back unchanged. Rings may be taken in any
// order; the lesson finishes once each has been counted.
int CLesson_Circuits::OnGameEvent(int code)
{
    if (code != 0 || m_iState != IN_PROGRESS || !g_pEngineDynamic || m_nRings <= 0)
        return code;
    // The ring flown through is the one nearest the model.
    const TVec3& p = g_pEngineDynamic->GetRigidBody()->m_Position;
    int nearest = 0;
    for (int i = 1; i < m_nRings; ++i)
        if (Vec3LengthSquared(m_avRingPos[i] - p) < Vec3LengthSquared(m_avRingPos[nearest] - p))
            nearest = i;
    // A ring counts once, so flying through it again adds no progress.
    if (m_abCounted[nearest])
        return code;
    m_abCounted[nearest] = 1;
    ++m_nRingsPassed;
    m_fProgressTarget = (float)m_nRingsPassed / (float)m_nRingsToPass;
    if (m_nRingsPassed >= m_nRingsToPass)
    {
        m_iRunState = LRT_EXERCISE_FINISHED;
        SetState(FINISHED);
    }
    return code;
}

// Moves the run state from first run to running, then manages the hints: they are held until the
// first ring is passed and released while the count is 1.
void CLesson_Circuits::PostModel()
{
    CLessonWorld& w = *g_pLessonWorld;
    if (m_iState == IN_PROGRESS && g_pEngineDynamic)
    {
        if (m_iRunState == LRT_FIRST_RUN)
            m_iRunState = LRT_RUNNING;
        if (m_iRunState == LRT_RUNNING && m_nRingsPassed == 0)
        {
            // The stopwatch and the ring hint wait until the model moves; the trim and throttle
            // hints do not.
            if (g_pEngineDynamic->IsMoving())
            {
                if (m_swProgress.IsStopped())
                    m_swProgress.Restart();
                if (m_hPassMsg == -1)
                    w.HoldMessage(m_hPassMsg, LessonText("IDS_LS_CR__PASS_THROUGH_RINGS"), LMSG_INSTRUCTION);
            }
            if (m_pCommon->m_fMisTrim != 0.0f && m_hTrimMsg == -1)
                w.HoldMessage(m_hTrimMsg, LessonText("IDS_LS_CR__OUT_OF_TRIM"), LMSG_INSTRUCTION);
            if (m_pCommon->m_fThrottle01_LockedDuringLesson == LESSON_UNSET && m_hThrottleMsg == -1)
                w.HoldMessage(m_hThrottleMsg, LessonText("IDS_LS_CR__USETHE_THROTTLE"), LMSG_INSTRUCTION);
        }
        else if (m_iRunState == LRT_RUNNING && m_nRingsPassed == 1)
        {
            w.ReleaseMessage(m_hPassMsg);
            w.ReleaseMessage(m_hThrottleMsg);
            w.ReleaseMessage(m_hTrimMsg);
        }
    }
    CLesson::PostModel();
}

// Releases the hints here too, because a lesson stopped before its first ring never reaches the
// release in PostModel.
void CLesson_Circuits::Stop()
{
    CLesson::Stop();
    m_iRunState = LRT_EXERCISE_FINISHED;
    m_Rings.HideAll();
    g_pLessonWorld->ReleaseMessage(m_hPassMsg);
    g_pLessonWorld->ReleaseMessage(m_hThrottleMsg);
    g_pLessonWorld->ReleaseMessage(m_hTrimMsg);
}

void CLesson_Circuits::Dump(CStr& out)
{
    CLesson::Dump(out);
    // Without this exit, Row would fall back to row 0 and the dump would show STRAIGHT's speed for
    // a lesson that has no level.
    if (m_iLevel < 0)
    {
        out.Append("SUBLESSON = -1\n");
        return;
    }
    out.AppendFormat("Rings:              %d / %d  (%d)\n\nModelStartingVel:   %.1f km/h\nTotalCircuitLength: %.0f m\n"
                     "DistToFirstRing:    %.0f m\n\nRunState:           %s\n",
                     m_nRingsPassed, m_nRingsToPass, m_nRings, Row(m_iLevel).startSpeed_mps * 3.6f, m_fCourseLength,
                     m_fFirstRingDistance, LessonRunStateName(m_iRunState));
}
