// LES_CopterThrottle.cpp - the copter throttle lesson.
#include "lessons/LES_CopterThrottle.h"

#include <cmath>

#include "core/FrameClock.h"
#include "core/MathUtil.h"
#include "core/SignalGen.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/RigidBody.h"
#include "graphics/GR_Shadow.h"
#include "graphics/SG_Scene.h"
#include "graphics/SG_SceneObject.h"
#include "lessons/LES_CopterGuides.h"
#include "lessons/LES_FeatureFlightMode.h"
#include "lessons/LES_LessonCommon.h"
#include "lessons/LES_LessonFeatures.h"
#include "lessons/LES_LessonWorld.h"
#include "scenario/SCN_Scenario.h"

namespace
{
// Runs a climb-and-hold exercise in which only the model's height is left to the pilot.
// SetSubLessonParameters picks the list of heights and SetupScene prepares the arrows, shadows and
// time limit from the sub-lesson's row. While the lesson is in progress, PostModel calls
// UpdateArrows, which measures the height error, fills or drains m_fTimeAtArrow and moves
// m_iProgress on, and then HoldHorizontalPosition. The arrows outlast Stop and are used again by
// the next run, while the shadows are made anew for each set-up.
const CLesson_Copter_Throttle::TRow kRows[CLesson_Copter_Throttle::SUB_LESSONS] = {
    {"VAR1", 1, 5.0f, 0.0f, 0},
    {"VAR2", 8, 2.0f, 3.0f, 0},
    {"VAR3", 12, 1.5f, 2.5f, 0},
    {"MVP_N_HEIGHT_ALTHOLD", 12, 1.5f, 1.8f, 11},
};
// Heights above the start (m); 0 is just above the ground.
const float kHeights1[] = {1};
// The length of each list has to match both the targets column of kRows and the count in
// SetSubLessonParameters. The last two rows share kHeights3, and no list may exceed MAX_TARGETS.
const float kHeights2[] = {1, 1.5f, 1, 0, 1, 1.5f, 2, 0};
const float kHeights3[] = {1, 0, 1.5f, 0, 2, 1, 1.5f, 0, 1.5f, 0, 2, 0};

// The band in which the time counts, and beyond which it drains (m).
const float kOnTarget = 0.1f;
const float kOffTarget = 0.3f;

// Without a feature set there is no mode to check, so the answer is yes and the hold time can
// still count.
bool FlightModeOk() { return !g_pLessonFeatures || g_pLessonFeatures->GetFlightModeResult() == LF_RESULT_SUCCESS; }
}  // namespace

CLesson_Copter_Throttle::CLesson_Copter_Throttle() : CLesson(6, SUB_LESSONS) {}

CLesson_Copter_Throttle::~CLesson_Copter_Throttle()
{
    DeleteShadows();
    if (g_pScene)
    {
        if (m_pArrowLeft)
            g_pScene->RemoveSceneObject(m_pArrowLeft);
        if (m_pArrowRight)
            g_pScene->RemoveSceneObject(m_pArrowRight);
    }
}

// PostModel asks for the row in every state, even when m_iLevel is -1, so an index out of range
// falls back to the first row.
const CLesson_Copter_Throttle::TRow& CLesson_Copter_Throttle::Row(int subLesson)
{
    return kRows[subLesson >= 0 && subLesson < SUB_LESSONS ? subLesson : 0];
}

const char* CLesson_Copter_Throttle::GetSubLessonName(int sub)
{
    return sub >= 0 && sub < SUB_LESSONS ? kRows[sub].name : "???";
}

const char* CLesson_Copter_Throttle::RunStateName(int state)
{
    switch (state)
    {
    case LRT_FIRST_RUN: return "LRT_FIRST_RUN";
    case LRT_RUNNING: return "LRT_RUNNING";
    case LRT_EXERCISE_FINISHED: return "LRT_EXERCISE_FINISHED";
    default: return "ERROR";
    }
}

// Values outside [low, high] are clamped before the expo, so the result stops at its end values.
// With the range -0.3 to 0.3, an x of 0.15 becomes 0.5 and then goes through the expo. The divisor
// is high - low, so the two must differ.
float CLesson_Copter_Throttle::MapSignedExpo(float expo, float x, float low, float high, float outLow, float outHigh)
{
    float h;
    if (x > high)
        h = 1.0f;
    else if (x < low)
        h = -1.0f;
    else
        h = 2.0f * (x - low) / (high - low) - 1.0f;
    return outLow + (ApplyExpo(h, expo) + 1.0f) * 0.5f * (outHigh - outLow);
}

void CLesson_Copter_Throttle::SetDefaultParameters()
{
    CPropertySet_LessonCommon& c = *m_pCommon;
    SetCopterLessonDefaults(c);
    if (m_iLevel == 3)
    {
        c.m_vModelStartHpr = TVec3{180, 0, 0};
        c.m_vModelStartPos = TVec3{-200, 450, 21};
        c.m_vPilotPos = TVec3{-200, 458, 22.8f};
    }
    else
    {
        // The first start row of the scenario, once it is loaded.
        c.m_iModelStartRow = 0;
        c.m_vPilotPos = TVec3{-199.19336f, 462.34833f, 22.8037f};
    }
}

// The drop to the ground works on a local copy, so the scenario's own start position stays as it
// is. Without a scenario the start height from the lesson's parameters serves instead.
float CLesson_Copter_Throttle::StartHeight() const
{
    if (!g_pScenario)
        return m_pCommon->m_vModelStartPos.z;
    TVec3 p = g_pScenario->GetModelStartPosition();
    g_pScenario->DropPositionToGround(&p);
    return p.z;
}

void CLesson_Copter_Throttle::SetSubLessonParameters()
{
    const float* heights = kHeights3;
    int n = 12;
    if (m_iLevel == 0)
    {
        heights = kHeights1;
        n = 1;
    }
    else if (m_iLevel == 1)
    {
        heights = kHeights2;
        n = 8;
    }
    for (int i = 0; i < MAX_TARGETS; ++i)
        m_afTargetHeight[i] = i < n ? heights[i] : 0.0f;
}

void CLesson_Copter_Throttle::Start(int level)
{
    m_fTimeAtArrow = 0.0f;
    m_iRunState = LRT_FIRST_RUN;
    m_iProgress = 0;
    CLesson::Start(level);
}

void CLesson_Copter_Throttle::DeleteShadows()
{
    DeleteCopterGuideShadow(m_pArrowShadowLeft);
    DeleteCopterGuideShadow(m_pArrowShadowRight);
}

void CLesson_Copter_Throttle::SetupScene()
{
    const TRow& row = Row(m_iLevel);
    m_fArrowDistance = CopterGuideModelRadius();
    CLesson::SetupScene();

    const float startZ = StartHeight();
    m_trArrowHeight.TrackMode = TRACK_MODE_EXP;
    m_trArrowHeight.Exp = 0.075f;
    m_trArrowHeight.Exp_EndIfDiffSmaller = 0.0075f;
    m_trArrowHeight.LastExpStep = 0.0075f;
    // Current and target value are set together, so the arrows begin at the first height instead
    // of gliding there from the last run's.
    m_trArrowHeight.CurrentValue = m_trArrowHeight.TargetValue = startZ + m_afTargetHeight[0];

    if (CLessonFeature_FlightMode* fm = GetFlightModeFeature())
    {
        fm->Activate();
        fm->requiredMode = row.flightModeStyle;
    }

    if (!m_pArrowLeft)
    {
        m_pArrowLeft = NewCopterGuideObject("ArrowRYG_L.ive", false);
        m_pArrowRight = NewCopterGuideObject("ArrowRYG_R.ive", false);
        for (CSceneObject* a : {m_pArrowLeft, m_pArrowRight})
            if (a)
                a->SetScale(0.5f, false, true);
    }
    for (CSceneObject* a : {m_pArrowLeft, m_pArrowRight})
        if (a)
            a->SetHidden(true);

    DeleteShadows();
    m_pArrowShadowLeft = NewCopterGuideShadow("ArrowRYG-Sh.tga");
    m_pArrowShadowRight = NewCopterGuideShadow("ArrowRYG-Sh.tga");

    m_iTargetCount = row.targets;
    // Travel between targets, the holds and 10 s to spare. VAR2 gets 7 * 3 + 8 * 2 + 10 = 47 s,
    // and VAR1, with no leg to fly, gets 15 s.
    m_pCommon->m_fTimeLimit = (row.targets - 1) * row.leg_s + row.targets * row.hold_s + 5.0f + 5.0f;
}

void CLesson_Copter_Throttle::PostModel()
{
    const TRow& row = Row(m_iLevel);
    if (m_iState == IN_PROGRESS)
    {
        if (m_iRunState == LRT_FIRST_RUN)
            m_iRunState = LRT_RUNNING;
        else if (m_iRunState == LRT_RUNNING)
        {
            // The time limit counts from the first movement.
            if (m_swLesson.GetElapsed() > 1.0 && g_pEngineDynamic && g_pEngineDynamic->IsMoving() &&
                m_swProgress.IsStopped())
                m_swProgress.Restart();
            CLessonWorld& w = *g_pLessonWorld;
            if (m_iProgress == 0 && m_hMessage == -1)
                w.HoldMessage(m_hMessage, LessonText("IDS_LS_CT__FLY_TO_INDICATED_HEIGHT"), LMSG_INSTRUCTION);
            const float halfHold = 0.5f * (row.hold_s < 4.0f ? row.hold_s : 4.0f);
            if (m_hMessage != -1 && (!FlightModeOk() || m_iProgress == 1 || m_fTimeAtArrow > halfHold))
                w.ReleaseMessage(m_hMessage);
            UpdateArrows();
            HoldHorizontalPosition();
        }
    }
    if (m_iProgress >= m_iTargetCount)
        m_fProgressTarget = 1.0f;
    else
    {
        const float total = (m_iTargetCount - 1) * row.leg_s + m_iTargetCount * row.hold_s;
        // A leg is credited only when the target before it has been held. In VAR2 the total is 37
        // s, so with three targets done and 1 s at the fourth the progress is (9 + 6 + 1) / 37,
        // about 0.43.
        m_fProgressTarget = total > 0.0f ? (m_iProgress * row.leg_s + m_iProgress * row.hold_s + m_fTimeAtArrow) / total : 0.0f;
    }
    CLesson::PostModel();
}

// Height, vertical speed and attitude stay free. The centre of gravity is derived from m_Position,
// so it must be updated after the move, or UpdateArrows would read a stale one in the next frame.
// Clearing the horizontal velocity keeps drift from building up against the pin.
void CLesson_Copter_Throttle::HoldHorizontalPosition()
{
    if (!g_pEngineDynamic || !g_pScenario)
        return;
    CRigidBody& body = *g_pEngineDynamic->GetRigidBody();
    const TVec3& start = g_pScenario->GetModelStartPosition();
    body.m_Position.x = start.x;
    body.m_Position.y = start.y;
    body.UpdateCGWorldPosition();
    body.m_Velocity.x = 0.0f;
    body.m_Velocity.y = 0.0f;
}

void CLesson_Copter_Throttle::UpdateArrows()
{
    if (!g_pEngineDynamic)
        return;
    const TRow& row = Row(m_iLevel);
    const CRigidBody& body = *g_pEngineDynamic->GetRigidBody();
    const TVec3 M = body.m_CGPosition;
    const float startZ = StartHeight();

    // 1-2. The height asked for; the arrows glide to it.
    const float floor = CopterGuideStandingCGHeight() + 0.2f;
    // After the last target of a twelve-target row m_iProgress is 12, one past the array, hence
    // the clamp. A target of 0 is raised to the floor below, 0.2 m over the standing height, so
    // the model has to lift off to meet it.
    const int p = m_iProgress < MAX_TARGETS ? m_iProgress : MAX_TARGETS - 1;
    const float wanted = m_afTargetHeight[p] > floor ? m_afTargetHeight[p] : floor;
    const float Z = startZ + wanted;
    m_trArrowHeight.TargetValue = Z;
    m_trArrowHeight.Step(g_RealFrameTime);
    const float A = m_trArrowHeight.CurrentValue;

    // 3. Left and right of the model as the pilot sees it.
    TVec3 d{0, 0, 0};
    TVec3 eye;
    if (g_pLessonWorld->GetMainCameraEye(&eye))
        d = TVec3{eye.x - M.x, eye.y - M.y, 0.0f};
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    if (len > 0.0f)
    {
        d.x /= len;
        d.y /= len;
    }
    // The direction to the eye turned by a right angle. With the pilot south of the model d is (0,
    // -1), so off points west, which is the pilot's left. Without a camera d stays zero and both
    // arrows sit at the model.
    const TVec3 off{m_fArrowDistance * d.y, -m_fArrowDistance * d.x, 0.0f};
    const TVec3 left{M.x + off.x, M.y + off.y, A}, right{M.x - off.x, M.y - off.y, A};

    // 4. Pointing at the model, tilted toward the target, turning as the hold time fills.
    const float phi = std::atan2(off.x, off.y) * RAD_TO_DEG;
    const float pitch = MapSignedExpo(0.5f, A - M.z, -0.3f, 0.3f, -10.0f, 10.0f);
    const float turn = row.hold_s > 0.0f ? m_fTimeAtArrow / row.hold_s * 240.0f : 0.0f;
    if (m_pArrowLeft)
        m_pArrowLeft->SetPositionEulerDeg(left, TVec3{phi + 180.0f, pitch, -turn}, false);
    if (m_pArrowRight)
        m_pArrowRight->SetPositionEulerDeg(right, TVec3{phi, pitch, turn + 180.0f}, false);

    // 5. Shown only while the flight mode is the one asked for.
    const bool modeOk = FlightModeOk();
    for (CSceneObject* a : {m_pArrowLeft, m_pArrowRight})
        if (a)
            a->SetHidden(!modeOk);
    for (CShadow* s : {m_pArrowShadowLeft, m_pArrowShadowRight})
        if (s)
            s->SetHidden(!modeOk);
    PlaceCopterGuideShadow(m_pArrowShadowLeft, left.x, left.y, (phi + 180.0f) * DEG_TO_RAD, 0.45f, 0.22f);
    PlaceCopterGuideShadow(m_pArrowShadowRight, right.x, right.y, phi * DEG_TO_RAD, 0.45f, 0.22f);

    // 6. The time at the target.
    const float e = std::fabs(Z - M.z);
    // The error is taken from the height asked for, not from the gliding arrows. Between 0.1 and
    // 0.3 m the time holds, and so it does on target in the wrong flight mode.
    if (e < kOnTarget && modeOk)
        m_fTimeAtArrow += g_RealFrameTime;
    else if (e > kOffTarget)
    {
        m_fTimeAtArrow -= g_RealFrameTime;
        if (m_fTimeAtArrow < 0.0f)
            m_fTimeAtArrow = 0.0f;
    }

    // 7. The arrows pulse outward while the model is off the target.
    const float w = e > kOffTarget ? 0.25f : (e < kOnTarget ? 0.0f : (e - kOnTarget) / (kOffTarget - kOnTarget) * 0.25f);
    const float s = g_pSine1s ? g_pSine1s->GetValue() : 0.0f;
    // The sine moves the arrows between the model's radius and radius + w. An error of 0.2 m gives
    // w = 0.125 m. The positions above are already set, so the new distance shows in the next
    // frame.
    m_fArrowDistance = CopterGuideModelRadius() + w * (s + 1.0f) * 0.5f;

    // 8. The next target, or the end.
    if (m_fTimeAtArrow > row.hold_s)
    {
        // The time starts again from zero for each target. After the last one the run state
        // changes too, which keeps PostModel from calling UpdateArrows again.
        ++m_iProgress;
        m_fTimeAtArrow = 0.0f;
        g_pLessonWorld->PlaySound(LSND_DING);
        if (m_iProgress >= m_iTargetCount)
        {
            m_iRunState = LRT_EXERCISE_FINISHED;
            SetState(FINISHED);
        }
    }
}

void CLesson_Copter_Throttle::Stop()
{
    CLesson::Stop();
    m_iRunState = LRT_EXERCISE_FINISHED;
    for (CSceneObject* a : {m_pArrowLeft, m_pArrowRight})
        if (a)
            a->SetHidden(true);
    DeleteShadows();
    g_pLessonWorld->ReleaseMessage(m_hMessage);
}

void CLesson_Copter_Throttle::OnScenarioLoaded()
{
    // The old scene took the arrows and the shadows' nodes with it.
    m_pArrowLeft = m_pArrowRight = nullptr;
    for (CShadow* s : {m_pArrowShadowLeft, m_pArrowShadowRight})
        if (s)
            s->ForgetScene();
    DeleteShadows();
}

void CLesson_Copter_Throttle::Dump(CStr& out)
{
    CLesson::Dump(out);
    if (m_iLevel < 0)
    {
        out.Append("SUBLESSON = -1\n");
        return;
    }
    if (g_pLessonFeatures)
        g_pLessonFeatures->Dump(out);
    const int p = m_iProgress < MAX_TARGETS ? m_iProgress : MAX_TARGETS - 1;
    out.AppendFormat("Progress:           %d / %d\nZ Target:           %.2f\nTime at Arrow:          %.2f\n\n"
                     "RunState:           %s\n",
                     m_iProgress, m_iTargetCount, m_afTargetHeight[p], m_fTimeAtArrow, RunStateName(m_iRunState));
}
