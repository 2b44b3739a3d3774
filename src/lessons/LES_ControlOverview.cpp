// LES_ControlOverview.cpp - the control overview lesson.
#include "lessons/LES_ControlOverview.h"

#include <cmath>

#include "core/FrameClock.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/RigidBody.h"
#include "graphics/SG_Scene.h"
#include "graphics/SG_SceneObject.h"
#include "lessons/LES_LessonCommon.h"
#include "lessons/LES_LessonWorld.h"
#include "scenario/SCN_Scenario.h"

namespace
{
// The 21 deflections of the even rows (heading, pitch, roll); every odd row is neutral.
const float kDeflections[21][3] = {
    {0, 0, 20},  {0, 20, 0},  {20, 0, 0}, {0, 0, -20}, {0, -20, 0}, {-20, 0, 0}, {0, 0, 20},
    {0, 20, 0},  {20, 0, 0},  {0, -20, 0}, {0, 0, -20}, {-20, 0, 0}, {0, 0, 20}, {-20, 0, 0},
    {0, 20, 0},  {0, 0, -20}, {0, 20, 0}, {20, 0, 0},  {0, 0, 20},  {0, -20, 0}, {20, 0, 0},
};

// The views: pilot offsets from the midpoint (x right, y forward, z up) and time limits.
struct TView
{
    const char* name;
    float x, y, z;
    // Counted from the first reached target, not from the start of the lesson; 0 would switch the
    // check in PostModel off.
    float timeLimit;
};
// Indexed by m_iLevel, so the rows stand in sub-lesson order. The first two share one view and
// differ only in the flags SetSubLessonParameters sets for level 0. The last row's offset still
// fills m_vPilotPos, but PostModel moves the camera round the model instead.
const TView kViews[6] = {
    {"BEHIND_AIL_ELEV", 0, -3, 2, 30}, {"BEHIND", 0, -3, 2, 30},  {"RIGHT", 3, -1, 1, 30},
    {"LEFT", -3, -1, 1, 30},           {"FRONT", 0, 3, 1, 35},    {"ROTATING", 0, -3, 2, 35},
};

// The error at which a target counts as reached, and the tighter tolerance once close.
const float kReached = 10.0f;
// Below this error the allowed setback from the best error grows from 5 to 10.
const float kClose = 18.0f;
}  // namespace

CLesson_ControlOverview::CLesson_ControlOverview() : CLesson(0, 6) { m_sIndicatorFile.Assign("Zidavoz40A.ive"); }

CLesson_ControlOverview::~CLesson_ControlOverview()
{
    // OnScenarioLoaded clears the pointer, so an object removed here was created since the last
    // scenario load.
    if (m_pIndicator && g_pScene)
        g_pScene->RemoveSceneObject(m_pIndicator);
}

// Even rows take a deflection; odd rows and rows outside 0..41 come back neutral. Target(4) is
// kDeflections[2], heading 20, and Target(5) is all zero.
TVec3 CLesson_ControlOverview::Target(int i)
{
    if (i < 0 || i >= POSITIONS || (i & 1))
        return TVec3{};
    const float* d = kDeflections[i / 2];
    return TVec3{d[0], d[1], d[2]};
}

// For a target of roll 20, an attitude of heading 4 and roll 14 gives 4 * 0.5 + 6 = 8, which is
// below kReached. A neutral target weighs every axis by 0.5, so a model still rolled 20 degrees
// has an error of 10 and passes as soon as the stick starts back.
float CLesson_ControlOverview::AttitudeError(const TVec3& a, const TVec3& t)
{
    const float wh = t.x != 0.0f ? 1.0f : 0.5f;
    const float wp = t.y != 0.0f ? 1.0f : 0.5f;
    const float wr = t.z != 0.0f ? 1.0f : 0.5f;
    return std::fabs(a.x - t.x) * wh + std::fabs(a.y - t.y) * wp + std::fabs(a.z - t.z) * wr;
}

const char* CLesson_ControlOverview::RunStateName(int state)
{
    switch (state)
    {
    case LRT_FIRST_RUN: return "LRT_FIRST_RUN";
    case LRT_TRANSITIONING_TO_NEXT_POSITION: return "LRT_TRANSITIONING_TO_NEXT_POSITION";
    case LRT_WAITING_FOR_USER_TO_ACHIEVE_POSITION: return "LRT_WAITING_FOR_USER_TO_ACHIEVE_POSITION";
    case LRT_EXERCISE_FINISHED: return "LRT_EXERCISE_FINISHED";
    default: return "ERROR";
    }
}

const char* CLesson_ControlOverview::GetSubLessonName(int sub) { return sub >= 0 && sub < 6 ? kViews[sub].name : "X"; }

void CLesson_ControlOverview::SetDefaultParameters()
{
    CPropertySet_LessonCommon& c = *m_pCommon;
    c.m_vModelStartHpr = TVec3{0, 0, 0};
    c.m_vModelStartPos = TVec3{0, 0, 170};
    c.m_vPilotPos = TVec3{0, 4, 171.8f};
    c.m_iMainCameraMode = 0;
    c.m_fWindSpeedKmh = 0.0f;
    c.m_fWindToHeading = 180.0f;
    c.m_fWindPitch = 0.0f;
    c.m_fWindGust = 0.0f;
    c.m_bEngineRunning = 0;
    c.m_bDisableEngineStartStop = 1;
    c.m_bWaitStick_Center_AilElvRud = 1;
    c.m_iInstrumentPanel = LESSON_PANEL_FDBK_ONLY;
    c.m_bHideSceneObjects = 1;
    c.m_iTimeBarLayout = 1;
    m_sIndicatorFile.Assign("Zidavoz40A.ive");
}

void CLesson_ControlOverview::SetSubLessonParameters()
{
    const int level = m_iLevel >= 0 && m_iLevel < 6 ? m_iLevel : 0;
    const TView& v = kViews[level];
    CPropertySet_LessonCommon& c = *m_pCommon;
    // With the defaults the midpoint is (-0.75, 0, 170), so the RIGHT view puts the pilot at
    // (2.25, -1, 171). This replaces the default pilot position.
    const TVec3 mid = c.m_vModelStartPos + m_vIndicatorOffset * 0.5f;
    c.m_vPilotPos = TVec3{mid.x + v.x, mid.y + v.y, mid.z + v.z};
    c.m_fTimeLimit = v.timeLimit;
    // Level 0 is the easiest: AdvanceTarget leaves out the heading targets and PostModel does not
    // fail a move away from the target.
    m_bSkipYawTargets = level == 0;
    m_bNoWrongDirectionCheck = level == 0;
    m_bRotatingView = level == 5;
}

void CLesson_ControlOverview::Start(int level)
{
    // The run is reset before the base starts, so nothing of the previous run is left when the
    // first PostModel enters LRT_FIRST_RUN.
    m_iRunState = LRT_FIRST_RUN;
    m_iPosition = 0;
    m_fRudder = m_fThrottle = m_fAileron = m_fElevator = 0.0f;
    m_bFailedOnce = 0;
    m_fOrbitAngle = 140.0f;
    m_vFrom = m_vTarget = m_vShown = TVec3{};
    CLesson::Start(level);
}

void CLesson_ControlOverview::SetupScene()
{
    CLesson::SetupScene();
    if (!g_pScene)
        return;
    // Created once and kept: Stop only hides the indicator, and the next start shows it again.
    // After a scenario load the pointer is null and a new one is made.
    if (!m_pIndicator)
    {
        m_pIndicator = g_pScene->CreateSceneObject(SCENE_GROUP_DEFAULT, m_sIndicatorFile, SCENE_KIND_CODE, 0, false, false);
        if (m_pIndicator)
        {
            // The file is a hundred times the trainer's size.
            m_pIndicator->SetScale(0.01f, false, true);
            m_pIndicator->SetHidden(true);
            m_pIndicator->SetMultiSwitch("Enhance", false);
        }
    }
    if (m_pIndicator)
        m_pIndicator->SetHidden(false);
}

TVec3 CLesson_ControlOverview::StartPosition() const
{
    return g_pScenario ? g_pScenario->GetModelStartPosition() : m_pCommon->m_vModelStartPos;
}

// Pins the model at the start position without any motion, so the sticks alone set its attitude.
// Elevator and aileron are negated: aileron -1 gives roll +20, the first target.
void CLesson_ControlOverview::HoldModel()
{
    if (!g_pEngineDynamic)
        return;
    CRigidBody& body = *g_pEngineDynamic->GetRigidBody();
    g_pEngineDynamic->SetPosition(StartPosition());
    body.m_Velocity = TVec3{};
    body.m_AngularVelocity = TVec3{};
    body.SetAttitudeDeg(20.0f * m_fRudder, -20.0f * m_fElevator, -20.0f * m_fAileron);
    // Position, velocities and attitude were written directly, so the values computed from them
    // have to be refreshed last.
    body.UpdateDerivedValues();
}

void CLesson_ControlOverview::AdvanceTarget()
{
    ++m_iPosition;
    // Skips a heading target together with the neutral row after it: from 3 the position goes to
    // 4, a heading row, and on to 6. One skip is enough because the table has no two heading
    // deflections in succession. The last deflection, row 40, is a heading one, so the skip there
    // gives 42 and ends the run.
    if (m_bSkipYawTargets && m_iPosition < POSITIONS && Target(m_iPosition).x != 0.0f)
        m_iPosition += 2;
}

void CLesson_ControlOverview::PostModel()
{
    const TVec3 start = StartPosition();
    const TVec3 mid = start + m_vIndicatorOffset * 0.5f;

    // 1. The camera: orbiting, or at the pilot; it looks at the midpoint.
    CLessonWorld& w = *g_pLessonWorld;
    TVec3 eye;
    if (m_iState != PATH_3D && w.GetMainCameraEye(&eye))
    {
        if (m_bRotatingView)
        {
            // The camera circles the start position at radius 4 and 10 degrees elevation, about
            // 3.94 out and 0.69 up, while it looks at the midpoint.
            m_fOrbitAngle += 10.0f * g_SimStep;
            const float a = m_fOrbitAngle * DEG_TO_RAD, e = 10.0f * DEG_TO_RAD;
            w.SetMainCameraPos(start + TVec3{std::sin(a) * std::cos(e) * 4.0f, std::cos(a) * std::cos(e) * 4.0f,
                                             std::sin(e) * 4.0f});
        }
        else if (g_pScenario)
            w.SetMainCameraPos(g_pScenario->GetPilotPosition());
        w.MainCameraLookAt(mid);
    }

    // 2-4. The sticks set the held model's attitude.
    m_fRudder = GetFunctionValue(4);
    m_fThrottle = GetFunctionValue(3);
    m_fAileron = GetFunctionValue(1);
    m_fElevator = GetFunctionValue(2);
    HoldModel();
    // Must keep the factors and signs of HoldModel; otherwise the error would be measured for
    // another attitude than the one on screen.
    const TVec3 attitude{20.0f * m_fRudder, -20.0f * m_fElevator, -20.0f * m_fAileron};
    m_fError = AttitudeError(attitude, m_vTarget);

    // 5. The indicator beside the model, at the shown attitude.
    if (m_pIndicator)
        m_pIndicator->SetPositionEulerDeg(start + m_vIndicatorOffset, m_vShown, false);

    // 6. The run.
    if (m_iState == IN_PROGRESS)
    {
        switch (m_iRunState)
        {
        case LRT_FIRST_RUN:
            m_swMove.Restart();
            m_iPosition = 0;
            m_vFrom = TVec3{};
            m_vTarget = Target(0);
            m_vShown = TVec3{};
            m_fTolerance = 5.0f;
            // A placeholder larger than any real error; the true baseline is taken when the
            // indicator arrives.
            m_fBestError = 10000000.0f;
            g_pLessonWorld->HoldMessage(m_hInstructionsMsg, LessonText("IDS_LS_CO__INSTRUCTIONS"), LMSG_INSTRUCTION);
            m_iRunState = LRT_TRANSITIONING_TO_NEXT_POSITION;
            break;
        case LRT_TRANSITIONING_TO_NEXT_POSITION:
        {
            // The indicator moves faster as the run goes on: speed is 1.5 at position 0, 5.75 at
            // 10 and 10 from 20 onwards. A move ends when speed times elapsed time reaches 1.
            float speed = 1.5f + 8.5f * m_iPosition / 20.0f;
            speed = speed < 1.5f ? 1.5f : (speed > 10.0f ? 10.0f : speed);
            const float k = speed * (float)m_swMove.GetElapsed();
            if (k < 1.0f)
                m_vShown = m_vFrom * (1.0f - k) + m_vTarget * k;
            else
            {
                m_vShown = m_vTarget;
                // The baseline is taken on arrival, so stick movements made while the indicator
                // was still turning do not count as a wrong direction.
                m_fBestError = AttitudeError(attitude, m_vTarget);
                m_iRunState = LRT_WAITING_FOR_USER_TO_ACHIEVE_POSITION;
            }
            break;
        }
        case LRT_WAITING_FOR_USER_TO_ACHIEVE_POSITION:
            // With a baseline of 20 and tolerance 5, an error above 25 fails: for target roll 20
            // that is a roll beyond -5. The test comes before the updates below, so it uses the
            // best error and tolerance of the previous frame.
            if (!m_bFailedOnce && !m_bNoWrongDirectionCheck && m_fError > m_fBestError + m_fTolerance)
            {
                m_bFailedOnce = 1;
                AddFailure(LessonText("IDS_LS_CO__FAILED_MOVED_IN_THE_WRONG_DIRECTION"), 0);
                SetState(FINISHED);
                m_iRunState = LRT_EXERCISE_FINISHED;
                break;
            }
            // The best error only falls while waiting, so a setback is measured from the closest
            // approach so far.
            if (m_fError < m_fBestError)
                m_fBestError = m_fError;
            if (m_fError < kClose)
                m_fTolerance = 10.0f;
            if (m_fError < kReached)
            {
                g_pLessonWorld->ReleaseMessage(m_hInstructionsMsg);
                // The time limit runs from the first reached target.
                if (m_swProgress.IsStopped())
                    m_swProgress.Restart();
                AdvanceTarget();
                if (m_iPosition < POSITIONS)
                {
                    // The next move starts from the attitude now shown, so the indicator does not
                    // jump.
                    m_vFrom = m_vShown;
                    m_vTarget = Target(m_iPosition);
                    m_swMove.Restart();
                    m_fTolerance = 5.0f;
                    m_iRunState = LRT_TRANSITIONING_TO_NEXT_POSITION;
                }
                else
                {
                    m_iRunState = LRT_EXERCISE_FINISHED;
                    SetState(FINISHED);
                }
            }
            break;
        default:
            break;
        }
    }

    // 7-8. Progress and the time limit.
    m_fProgressTarget = (float)m_iPosition / POSITIONS;
    // The run state is tested too, so a run that ended earlier in this frame gets no time-out
    // failure on top.
    if (m_iRunState != LRT_EXERCISE_FINISHED && m_pCommon->m_fTimeLimit != 0.0f &&
        m_swProgress.GetElapsed() > m_pCommon->m_fTimeLimit && m_iState == IN_PROGRESS)
    {
        AddFailure(LessonText("IDS_LS_FAILED_TIME_OUT"), 0);
        SetState(FINISHED);
        m_iRunState = LRT_EXERCISE_FINISHED;
    }

    // 9. Held again (the state machine may place the model), then the base.
    HoldModel();
    CLesson::PostModel();
    HoldModel();
}

void CLesson_ControlOverview::Stop()
{
    CLesson::Stop();
    // Set after the base has stopped; from here the run does nothing until Start resets it.
    m_iRunState = LRT_EXERCISE_FINISHED;
    if (m_pIndicator)
        m_pIndicator->SetHidden(true);
    g_pLessonWorld->ReleaseMessage(m_hInstructionsMsg);
}

// Only forgets the pointer and does not remove the object; SetupScene then creates a new
// indicator.
void CLesson_ControlOverview::OnScenarioLoaded() { m_pIndicator = nullptr; }

void CLesson_ControlOverview::Dump(CStr& out)
{
    CLesson::Dump(out);
    // "Prev Error" prints the best error since the indicator arrived, and "Threshold" the setback
    // allowed from it.
    out.AppendFormat("Current Position: %d\n\nCurrent Error:    %.2f\nPrev Error:       %.2f\nThreshold:        %.2f\n\n"
                     "RunState:         %s\n",
                     m_iPosition, m_fError, m_fBestError, m_fTolerance, RunStateName(m_iRunState));
}
