// LES_TakeOff.cpp - the take-off lesson.
#include "lessons/LES_TakeOff.h"

#include <cmath>

#include "core/MathUtil.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/RigidBody.h"
#include "lessons/LES_LessonCommon.h"
#include "lessons/LES_LessonWorld.h"
#include "parts/T_Radio.h"
#include "scenario/SCN_Scenario.h"

namespace
{
// One row per sub-lesson, applied over the common defaults by SetSubLessonParameters. LESSON_UNSET
// as wind heading leaves the default in place.
struct TSubLesson
{
    const char* name;
    int cameraMode;   // 4 follow, 1 manual zoom
    int row;          // model start row and pilot row
    float windHeading;
    float misTrim;
};
// The row order is the level number. The bounds checks on this table use a literal 7, so a new row
// needs them changed as well.
const TSubLesson kSubLessons[7] = {
    {"CHASE", 4, 2, LESSON_UNSET, 0},      {"CENTRE", 1, 2, LESSON_UNSET, 0}, {"LEFT", 1, 1, LESSON_UNSET, 0},
    {"RIGHT", 1, 0, LESSON_UNSET, 0},      {"CROSS_WIND", 1, 0, 20.0f, 0},    {"TRIM_LEFT", 1, 1, LESSON_UNSET, 1},
    {"TRIM_RIGHT", 1, 0, LESSON_UNSET, 1},
};
// 15 km/h: the speed from which the start messages go.
const float kMessagesGoneSpeedSq = 17.361113f;
}  // namespace

CLesson_TakeOff::~CLesson_TakeOff() = default;

const char* CLesson_TakeOff::GetSubLessonName(int sub) { return sub >= 0 && sub < 7 ? kSubLessons[sub].name : "X"; }

void CLesson_TakeOff::SetDefaultParameters()
{
    CPropertySet_LessonCommon& c = *m_pCommon;
    c.m_iInstrumentPanel = LESSON_PANEL_FDBK_ONLY;
    c.m_fWindSpeedKmh = 10.0f;
    c.m_fWindHeading = 0.0f;
    c.m_fWindPitch = 0.0f;
    c.m_fWindGust = 20.0f;
    c.m_bHideSceneObjects = 1;
}

void CLesson_TakeOff::SetSubLessonParameters()
{
    // A level outside the table falls back to the first row instead of reading past the end.
    const TSubLesson& s = kSubLessons[m_iLevel >= 0 && m_iLevel < 7 ? m_iLevel : 0];
    CPropertySet_LessonCommon& c = *m_pCommon;
    c.m_iMainCameraMode = s.cameraMode;
    c.m_iModelStartRow = s.row;
    c.m_iPilotPosRow = s.row;
    // Only CROSS_WIND replaces the heading of 0 from SetDefaultParameters; it sets 20.
    if (s.windHeading != LESSON_UNSET)
        c.m_fWindHeading = s.windHeading;
    c.m_fMisTrim = s.misTrim;
}

// The flags are cleared before the base starts the lesson, so nothing from the previous attempt
// can suppress a failure in the new one.
void CLesson_TakeOff::Start(int level)
{
    m_bHeadingFailed = m_bPitchFailed = m_bRollFailed = m_bThrottleChecked = m_bRunwayFailed = 0;
    m_fStartHeading = 0.0f;
    m_bWasOnWheels = 0;
    CLesson::Start(level);
}

// Takes the reference heading on the first run, then checks the take-off every frame. Each check
// has a flag so its failure is added once. A failed check does not return, so several faults in
// the same frame are all reported.
void CLesson_TakeOff::PostModel()
{
    CLessonWorld& w = *g_pLessonWorld;
    CEngineDynamic* model = g_pEngineDynamic;
    if (m_iState == FIRST_RUN && model)
    {
        m_fStartHeading = model->GetRigidBody()->m_Attitude.x;
        w.HoldMessage(m_hTakeOffMsg, LessonText("IDS_LS_LO__TAKE_OFF"), LMSG_INSTRUCTION);
        if (m_pCommon->m_fMisTrim != 0.0f)
            w.HoldMessage(m_hOutOfTrimMsg, LessonText("IDS_LS_LO__OUT_OF_TRIM"), LMSG_NOTICE);
    }
    if (m_iState == IN_PROGRESS && model)
    {
        const CRigidBody& body = *model->GetRigidBody();
        const float t = (float)m_swLesson.GetElapsed();
        // Speed is compared squared, which saves a square root: 15 km/h is 4.17 m/s, or 17.36
        // squared. The first second is left out, so the messages stay up at least that long.
        if (t > 1.0f && Vec3LengthSquared(body.m_Velocity) > kMessagesGoneSpeedSq)
        {
            w.ReleaseMessage(m_hTakeOffMsg);
            w.ReleaseMessage(m_hOutOfTrimMsg);
        }
        const bool onWheels = model->IsOnGround();
        // Applies only with the wheels on the ground: flying over the runway's edge is no failure.
        // Without a scenario the check is skipped.
        if (!m_bRunwayFailed && onWheels && g_pScenario && !g_pScenario->IsOnRunway(body.m_Position))
        {
            m_bRunwayFailed = 1;
            AddFailure(LessonText("IDS_LS_LD__OUT_OF_RUNWAY"), 0);
            SetState(FINISHED);
        }
        float deviation = m_fStartHeading - body.m_Attitude.x;
        // Needed where the heading passes the end of its range: a start at 350 degrees and a
        // heading of 10 differ by 340, which wraps to -20.
        WrapAnglePi(deviation);
        if (!m_bHeadingFailed && std::fabs(deviation) > kMaxHeadingDeviation)
        {
            m_bHeadingFailed = 1;
            AddFailure(LessonText("IDS_LS_LO__KEEP_HEADING"), 0);
            SetState(FINISHED);
        }
        // Lift-off is the change from wheels down in one frame to wheels up in the next. The first
        // two seconds are ignored, so a hop while the model settles is not taken for it, and the
        // flag limits the check to the first lift-off.
        if (!m_bThrottleChecked && t > 2.0f)
        {
            if (!onWheels && m_bWasOnWheels)
            {
                m_bThrottleChecked = 1;
                // Maps the stick's -1..1 to 0..1, so 0.2 becomes 0.6. A model without a radio
                // counts as full throttle and passes.
                const float thr = model->m_pRadio ? (model->m_pRadio->GetStageValue150(RCH_THR) + 1.0f) * 0.5f : 1.0f;
                if (thr < kMinLiftOffThrottle)
                {
                    AddFailure(LessonText("IDS_LS_LO__THROTTLE_LOW_AT_TAKE_OFF"), 0);
                    SetState(FINISHED);
                }
            }
            m_bWasOnWheels = onWheels;
        }
        const float pitch = body.m_Attitude.y, roll = body.m_Attitude.z;
        if (!m_bPitchFailed && (pitch > kMaxPitch || pitch < kMinPitch))
        {
            m_bPitchFailed = 1;
            AddFailure(LessonText("IDS_LS_LO__CLIMB_STEADY"), 0);
            SetState(FINISHED);
        }
        if (!m_bRollFailed && std::fabs(roll) > kMaxRoll)
        {
            m_bRollFailed = 1;
            AddFailure(LessonText("IDS_LS_LO__KEEP_ROLL"), 0);
            SetState(FINISHED);
        }
        // The state is tested again because a check above may have ended the lesson in this frame.
        // Reaching the height without a failure is the normal end.
        if (m_iState == IN_PROGRESS && model->m_fHeightAboveTerrain > kEndHeight)
            SetState(FINISHED);
    }
    CLesson::PostModel();
}

// The messages are released here too, since the lesson can stop before the model is fast enough to
// clear them.
void CLesson_TakeOff::Stop()
{
    CLesson::Stop();
    g_pLessonWorld->ReleaseMessage(m_hTakeOffMsg);
    g_pLessonWorld->ReleaseMessage(m_hOutOfTrimMsg);
}

void CLesson_TakeOff::Dump(CStr& out)
{
    CLesson::Dump(out);
    float pitch = 0, roll = 0, dev = 0;
    if (g_pEngineDynamic)
    {
        const CRigidBody& b = *g_pEngineDynamic->GetRigidBody();
        pitch = b.m_Attitude.y * RAD_TO_DEG;
        roll = b.m_Attitude.z * RAD_TO_DEG;
        // Repeats PostModel's deviation, so the dump shows the value being judged. Without a model
        // all three angles print as 0.
        float d = m_fStartHeading - b.m_Attitude.x;
        WrapAnglePi(d);
        dev = d * RAD_TO_DEG;
    }
    // The limits shown are typed in here, not read from the constants PostModel uses, so a changed
    // limit must be changed here as well.
    out.AppendFormat("Pitch            (%.0f - %.0f) %.1f\nRoll                    (%.0f) %.1f\nHeading                 (%.0f) %.1f\n",
                     -10.0, 35.0, pitch, 25.0, roll, 30.0, dev);
}
