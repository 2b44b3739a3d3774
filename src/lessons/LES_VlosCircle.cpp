// LES_VlosCircle.cpp - the VLOS circle figures lesson.
#include "lessons/LES_VlosCircle.h"

#include <cmath>

#include "dynamics/EngineDynamic.h"
#include "lessons/LES_FeatureDirectionArrows.h"
#include "lessons/LES_FeatureFlightMode.h"
#include "lessons/LES_FeatureHoverMark.h"
#include "lessons/LES_FeaturePattern.h"
#include "lessons/LES_LessonCommon.h"
#include "lessons/LES_LessonFeatures.h"
#include "lessons/LES_LessonWorld.h"
#include "lessons/LES_VlosPilot.h"

const CLesson_M_VLOS_Pilot_2D_Circle::TRow CLesson_M_VLOS_Pilot_2D_Circle::kRows[SUB_LESSONS] = {
    {"CIRCLE_SMALL_CW_NOSEFWD_ATT_NOWIND", 11, CCL_OFF, 2, 0, 180, 3, 20, 4},
    {"CIRCLE_SMALL_CW_NOSEFWD_ATT_LIGHTWINDRND", 11, CCL_OFF, 2, 5, 7777, 3, 20, 4},
    {"CIRCLE_SMALL_CW_NOSEFWD_GPS_LIGHTWINDRND", 12, CCL_OFF, 2, 5, 7777, 3, 20, 4},
    {"CIRCLE_SMALL_CCW_NOSEFWD_ATT_NOWIND", 11, CCL_OFF, 2, 0, 180, 3, 20, -4},
    {"CIRCLE_SMALL_CCW_NOSEFWD_ATT_LIGHTWINDRND", 11, CCL_OFF, 2, 5, 7777, 3, 20, -4},
    {"CIRCLE_SMALL_CCW_NOSEFWD_GPS_LIGHTWINDRND", 12, CCL_OFF, 2, 5, 7777, 3, 20, -4},
    {"CIRCLE_LARGE_CW_NOSEFWD_ATT_NOWIND", 11, CCL_OFF, 2, 0, 180, 3, 30, 12},
    {"CIRCLE_LARGE_CW_NOSEFWD_ATT_LIGHTWINDRND", 11, CCL_OFF, 2, 5, 7777, 3, 30, 12},
    {"CIRCLE_LARGE_CW_NOSEFWD_GPS_LIGHTWINDRND", 12, CCL_OFF, 2, 5, 7777, 3, 30, 12},
    {"CIRCLE_LARGE_CCW_NOSEFWD_ATT_NOWIND", 11, CCL_OFF, 2, 0, 180, 3, 30, -12},
    {"CIRCLE_LARGE_CCW_NOSEFWD_ATT_LIGHTWINDRND", 11, CCL_OFF, 2, 5, 7777, 3, 30, -12},
    {"CIRCLE_LARGE_CCW_NOSEFWD_GPS_LIGHTWINDRND", 12, CCL_OFF, 2, 5, 7777, 3, 30, -12},
};

namespace
{
const int kHoverPoint = 13;   // the circle's point nearest the pilot
const float kStartBeside_m = 5.0f;
}  // namespace

CLesson_M_VLOS_Pilot_2D_Circle::CLesson_M_VLOS_Pilot_2D_Circle() : CLesson(11, SUB_LESSONS) {}

const char* CLesson_M_VLOS_Pilot_2D_Circle::GetSubLessonName(int sub)
{
    return sub >= 0 && sub < SUB_LESSONS ? kRows[sub].name : "???";
}

TVec3 CLesson_M_VLOS_Pilot_2D_Circle::CircleCentre(float r)
{
    return VlosPoint(kHoverPoint) + TVec3{0.0f, -std::fabs(r), 0.0f};
}

TVec3 CLesson_M_VLOS_Pilot_2D_Circle::StartPosition(float r)
{
    const float side = r >= 0.0f ? 1.0f : -1.0f;
    const TVec3 p = VlosPoint(kHoverPoint);
    return TVec3{p.x - kStartBeside_m * side, p.y, p.z};
}

void CLesson_M_VLOS_Pilot_2D_Circle::SetDefaultParameters() { VlosSetDefaultParameters(*m_pCommon); }

void CLesson_M_VLOS_Pilot_2D_Circle::SetSubLessonParameters()
{
    CPropertySet_LessonCommon& c = *m_pCommon;
    const TRow& r = Row();
    VlosSetSubLessonParameters(c, m_hHint, r.windKmh, r.windDir_deg);
    c.m_fMainCameraShadowLerp = 0.7f;
    c.m_bHideSceneObjects = 1;
    // One lap more than asked for: the way into the figure and a lap that did not count.
    c.m_fTimeLimit = (float)(r.laps + 1) * r.lapTime_s;
    c.m_vWindsockPos = CircleCentre(r.radius_m);
}

void CLesson_M_VLOS_Pilot_2D_Circle::SetupScene()
{
    CLesson::SetupScene();
    VlosSetupScene();
    const TRow& r = Row();
    const float R = std::fabs(r.radius_m);
    m_iStep = STEP_0_LANDED;
    if (g_pLessonFeatures)
        g_pLessonFeatures->ProgressInt()->Activate(r.laps);
    if (CLessonFeature_Pattern* pattern = GetPatternFeature())
    {
        const float params[2] = {r.radius_m, 0.0f};
        pattern->SetPattern(CLessonFeature_Pattern::TYPE_CIRCLE,
                            CLessonFeature_Pattern::DRAW_BAND | CLessonFeature_Pattern::DRAW_TRACK_DOTS |
                                CLessonFeature_Pattern::DRAW_LOOP_FALL,
                            params, 2);
        pattern->SetPosition(VlosPoint(kHoverPoint) + TVec3{0, 0, 0.1f});
        pattern->mapScale = 8.0f;
        pattern->mapRight = 2.0f * R;
        pattern->mapTop = 2.4f * R;
        pattern->SetHeightScale(0.0f, 99999.9f);
        CMatrix3 halfTurn;
        halfTurn.SetRotationZ(PI_F);
        pattern->SetOrientation(halfTurn);
        pattern->SetHidden(true, 0.0f);
        pattern->Run();
        pattern->track.minRadius = 0.25f * R;
        pattern->track.maxRadius = 1.75f * R;
        pattern->track.referencePoint = CircleCentre(r.radius_m) + TVec3{0, 0, 0.1f};
    }
    m_iLoopCounter = 0;
    m_vStart = StartPosition(r.radius_m);
}

void CLesson_M_VLOS_Pilot_2D_Circle::Stop()
{
    CLesson::Stop();
    VlosStop(m_hHint);
}

void CLesson_M_VLOS_Pilot_2D_Circle::RestartTrack()
{
    if (CLessonFeature_Pattern* pattern = GetPatternFeature())
        pattern->track.Restart();
}

void CLesson_M_VLOS_Pilot_2D_Circle::PostModel()
{
    if (m_iState == IN_PROGRESS && g_pEngineDynamic)
        RunSteps();
    if (m_iStep == STEP_4_FIGURE && g_pLessonFeatures)
    {
        const CLessonFeature_ProgressInt* p = g_pLessonFeatures->ProgressInt();
        m_fProgressTarget = p->m_iTotal > 0 ? (float)p->m_iCount / (float)p->m_iTotal : 0.0f;
    }
    else
        m_fProgressTarget = m_iStep >= STEP_5_MOVING_TO_TOLP ? 1.0f : 0.0f;
    CLesson::PostModel();
}

void CLesson_M_VLOS_Pilot_2D_Circle::RunSteps()
{
    using A = CLessonFeature_DirectionArrows;
    const TRow& r = Row();
    const TVlosFrame frame{r.flightMode, r.courseLock, A::CONDITION_DISABLED, m_vStart, STEP_5_MOVING_TO_TOLP};
    if (!VlosFrameStep(*this, m_iStep, m_hHint, frame))
        RunFigure();
    // The flight mode is judged from the start of the figure on (not on the way to its start).
    VlosFrameChecks(*this, m_iStep, STEP_3b_MOVING_TO_START_POSITION, STEP_6_DESCENDING);
}

void CLesson_M_VLOS_Pilot_2D_Circle::RunFigure()
{
    using A = CLessonFeature_DirectionArrows;
    const TRow& r = Row();
    CLessonFeature_HoverMark* mark = GetHoverMarkFeature();
    A* arrows = GetDirectionArrowsFeature();
    CLessonFeature_Pattern* pattern = GetPatternFeature();
    if (!mark || !arrows || !pattern)
        return;
    const bool level = VlosEvalMinZ() == LF_RESULT_SUCCESS && VlosEvalMaxZ() == LF_RESULT_SUCCESS;
    const bool atMark = !mark->moving && mark->eval == CLessonFeature_HoverMark::IN_GREEN;

    switch (m_iStep)
    {
    case STEP_3a_MOVING_TO_START_POSITION:
        if (atMark && level)
        {
            // Nose along the circle where it starts: east for a clockwise lap, west otherwise.
            VlosSetHeading(r.radius_m > 0.0f ? 90.0f : 270.0f);
            arrows->SuppressHeading(2.0f);
            m_iStep = STEP_3b_MOVING_TO_START_POSITION;
        }
        break;
    case STEP_3b_MOVING_TO_START_POSITION:
        if (atMark && level && VlosEvalHeading() == LF_RESULT_SUCCESS && arrows->suppressHeading == 0.0f)
        {
            m_iStep = STEP_4_FIGURE;
            if (m_swProgress.IsStopped())
                m_swProgress.Restart();
            mark->SetHidden(true, 1.0f);
            RestartTrack();
            pattern->SetHidden(false, 1.0f);
            VlosSetHeading(r.headingMode == VLOS_NOSE_OUT ? 180.0f
                                                          : (r.headingMode == VLOS_NOSE_IN ? 360.0f : A::HEADING_NOSE_FORWARD));
            VlosShowHint(m_hHint, "IDS_VLOS_PILOT__FLY_THE_FIGURE", LMSG_INSTRUCTION);
        }
        break;
    case STEP_4_FIGURE:
    {
        if (m_swProgress.GetElapsed() > 3.0)
            VlosReleaseHint(m_hHint);
        CStr message;
        const bool lap = pattern->track.CheckLoop(&m_iLoopCounter, &message);
        if (!message.IsEmpty())
            g_pLessonWorld->ShowMessage(message, LMSG_FAILURE, 3.0f);
        // Flying sideways or backwards for a while: the lap being flown does not count.
        if (VlosHeadingFailTime() > 3.0f)
            RestartTrack();
        if (lap)
        {
            g_pLessonWorld->PlaySound(LSND_DING);
            CLessonFeature_ProgressInt* progress = g_pLessonFeatures->ProgressInt();
            progress->Increment();
            if (progress->m_iCount >= r.laps)
            {
                m_iStep = STEP_5_MOVING_TO_TOLP;
                m_swProgress.Pause();
                mark->PlaceUnderModel();
                mark->SetHidden(false, 1.0f);
                mark->MoveTo(kVlosTolp, 5.0f);
                VlosSetHeading(A::CONDITION_DISABLED);
                VlosClearZBand();
                pattern->SetHidden(true, 0.0f);
                pattern->track.KeepLast(0);
                pattern->hideModelMarker = true;
                pattern->showMap = false;
            }
        }
        break;
    }
    default: break;
    }
}

const char* CLesson_M_VLOS_Pilot_2D_Circle::StepName(int step)
{
    static const char* const kNames[] = {"STEP_0_LANDED",
                                         "STEP_1_ARMED",
                                         "STEP_2_ASCENDING",
                                         "STEP_3a_MOVING_TO_START_POSITION",
                                         "STEP_3b_MOVING_TO_START_POSITION",
                                         "STEP_4_FIGURE",
                                         "STEP_5_MOVING_TO_TOLP",
                                         "STEP_6_DESCENDING",
                                         "STEP_7_LANDED"};
    return step >= 0 && step <= STEP_7_LANDED ? kNames[step] : "????????";
}

void CLesson_M_VLOS_Pilot_2D_Circle::Dump(CStr& out)
{
    CLesson::Dump(out);
    if (CLessonFeature_Pattern* pattern = GetPatternFeature())
    {
        pattern->track.DebugText(&out);
        pattern->track.Dump(&out);
    }
    out.AppendFormat("Step %s\n", StepName(m_iStep));
    out.AppendFormat("  PassInFront_Counter %d", m_iLoopCounter);
}
