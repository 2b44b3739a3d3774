// LES_HuExamEmergLanding.cpp - the HU emergency-landing exam (slot 19).
#include "lessons/LES_HuExams.h"

#include "dynamics/EngineDynamic.h"
#include "lessons/LES_FeatureDirectionArrows.h"
#include "lessons/LES_FeatureFlightMode.h"
#include "lessons/LES_FeatureHoverMark.h"
#include "lessons/LES_FeatureIntrusionGnd.h"
#include "lessons/LES_LessonCommon.h"
#include "lessons/LES_LessonFeatures.h"
#include "lessons/LES_LessonWorld.h"
#include "parts/T_ModelInfo.h"

namespace
{
// The hover mark travels here after the takeoff and goes back to HU_LANDING_POINT once the
// cyclists are launched.
const TVec3 kWorkArea{-200.0f, 420.0f, 21.0f};
// The cyclists cross the pilot's view through this point, between the work area and the pilot.
const TVec3 kIntrusionPoint{-200.0f, 415.0f, 21.0f};
const float kMarkSpeed = 5.0f;   // m/s
const int kAttitudeStyle = 11;
const int kCyclists = 10;
constexpr float kOff = CLessonFeature_DirectionArrows::CONDITION_DISABLED;

// Without a model the state is ARMST_MOTOR_NULL, so the steps that wait for armed or disarmed
// motors simply keep waiting.
int ArmState()
{
    const CPartModelInfo* info = g_pEngineDynamic ? g_pEngineDynamic->m_pModelInfo : nullptr;
    return info ? info->m_nArmStateMotor : ARMST_MOTOR_NULL;
}
}  // namespace

// Runs the exam as a chain of steps: arm, climb, follow the mark to the work area, hover there,
// then land at once when cyclists intrude, and stop the motors. SetupScene prepares the features,
// and PostModel calls RunStep, which moves on by at most one step per call. CheckPeople and
// CheckFlightMode run beside the steps and can fail the exam while it is in progress.
CLesson_M_HuExam_EmergLanding::CLesson_M_HuExam_EmergLanding() : CLesson_M_HuExam(19, SUB_LESSONS) {}

const char* CLesson_M_HuExam_EmergLanding::StepName(int step)
{
    switch (step)
    {
    case STEP_0_ARMING: return "STEP_0_ARMING";
    case STEP_1_TAKINGOFF: return "STEP_1_TAKINGOFF";
    case STEP_2_MOVING_TO_WORK_AREA: return "STEP_2_MOVING_TO_WORK_AREA";
    case STEP_3_HOVERING: return "STEP_3_HOVERING";
    case STEP_4_MOVING_TO_LP: return "STEP_4_MOVING_TO_LP";
    case STEP_6_DISARMING: return "STEP_6_DISARMING";
    default: return "????????";
    }
}

void CLesson_M_HuExam_EmergLanding::SetDefaultParameters() { SetExamDefaults(); }

// There is no wind here: a speed of 0 also makes the gust 0, and the heading is fixed instead of
// drawn.
void CLesson_M_HuExam_EmergLanding::SetSubLessonParameters()
{
    // The warning about people has its own handle, which must start as empty just like m_hMessage.
    m_hPeopleMessage = -1;
    SetExamStart(HU_LANDING_POINT, 0.0f, 180.0f);
    m_pCommon->m_vWindsockPos = TVec3{-195.0f, 450.0f, 21.0f};
}

void CLesson_M_HuExam_EmergLanding::SetupScene()
{
    CLesson::SetupScene();
    m_iStep = STEP_0_ARMING;
    // The ring starts hidden on the landing point and is shown when it sets off for the work area.
    StartHoverMark(HU_LANDING_POINT, 1.5f, 1.6f, true);
    // The progress is never fed: the bar stays empty, the exam is judged by its steps.
    if (g_pLessonFeatures)
        g_pLessonFeatures->Progress()->Activate(30.0f, 0.0f, 1.0f);
    if (CLessonFeature_DirectionArrows* arrows = GetDirectionArrowsFeature())
        arrows->Activate();
    if (CLessonFeature_FlightMode* fm = GetFlightModeFeature())
    {
        fm->Activate();
        // The required mode is set from the start, but PostModel does not check it before
        // STEP_2_MOVING_TO_WORK_AREA, which leaves the pilot time to switch.
        fm->requiredMode = kAttitudeStyle;
        fm->requiredCourseLock = CCL_OFF;
    }
    if (CLessonFeature_IntrusionGnd* people = GetIntrusionGndFeature())
    {
        // The cyclists are prepared here and sent across only at the end of the hover. The two
        // distances belong to the grades that CheckPeople turns into a failure or a warning.
        people->Start(kCyclists);
        people->failDistance = 2.0f;
        people->boundaryDistance = 6.0f;
    }
}

void CLesson_M_HuExam_EmergLanding::Stop()
{
    // The base class knows only m_hMessage, so this exam's second message has to be released here.
    g_pLessonWorld->ReleaseMessage(m_hPeopleMessage);
    CLesson_M_HuExam::Stop();
}

// The state is tested again before each check because the call before it may have ended the exam;
// a finished or failed exam must not collect a further failure in the same pass.
void CLesson_M_HuExam_EmergLanding::PostModel()
{
    if (m_iState == IN_PROGRESS)
    {
        RunStep();
        if (m_iState == IN_PROGRESS)
            CheckPeople();
        if (m_iState == IN_PROGRESS && m_iStep >= STEP_2_MOVING_TO_WORK_AREA)
            CheckFlightMode();
    }
    if (g_pLessonFeatures)
        m_fProgressTarget = g_pLessonFeatures->Progress()->m_fFraction;
    CLesson::PostModel();
}

// If the arrows, the mark or the model are absent, the exam stays in its current step.
void CLesson_M_HuExam_EmergLanding::RunStep()
{
    CLessonWorld& w = *g_pLessonWorld;
    CLessonFeature_DirectionArrows* arrows = GetDirectionArrowsFeature();
    CLessonFeature_HoverMark* mark = GetHoverMarkFeature();
    if (!arrows || !mark || !g_pEngineDynamic)
        return;
    const float greenTime = (float)mark->greenTimer.GetElapsed();

    switch (m_iStep)
    {
    case STEP_0_ARMING:
        if (ArmState() == ARMST_MOTOR_ARMED)
        {
            m_iStep = STEP_1_TAKINGOFF;
            // A world height, 1.5 m above the 21 m of the work area point. With minZFail off, this
            // limit only asks for a climb and has no failing height.
            arrows->minZSuccess = 22.5f;
            arrows->minZFail = kOff;
        }
        break;
    case STEP_1_TAKINGOFF:
        if (arrows->evalMinZ == LF_RESULT_SUCCESS)
        {
            m_iStep = STEP_2_MOVING_TO_WORK_AREA;
            mark->MoveTo(kWorkArea, kMarkSpeed);
            mark->SetHidden(false, 0.25f);
            // Checked once, on leaving the takeoff step. The result is not needed here, since
            // PostModel looks at the state after RunStep.
            CheckGps();
        }
        break;
    case STEP_2_MOVING_TO_WORK_AREA:
        // While the mark travels the pilot only gets the hint. The test for arrival sits in the
        // else branch, so the hover cannot begin before the mark has stopped, even if the model is
        // inside the ring all the way.
        if (mark->moving)
            w.HoldMessage(m_hMessage, LessonText("IDS_LS_CH__HOVER_INSIDE_CIRCLE"), LMSG_HINT);
        else if (arrows->evalMinZ == LF_RESULT_SUCCESS && mark->eval == CLessonFeature_HoverMark::IN_GREEN)
        {
            m_iStep = STEP_3_HOVERING;
            w.SetInstrumentPanelMode(1);
        }
        break;
    case STEP_3_HOVERING:
        // The hover is flown higher than the transfer: 29 instead of 22.5, which is 8 m above the
        // work area point.
        arrows->minZSuccess = 29.0f;
        arrows->minZFail = kOff;
        if (mark->eval != CLessonFeature_HoverMark::IN_GREEN)
            w.HoldMessage(m_hMessage, LessonText("IDS_LS_CH__HOVER_INSIDE_CIRCLE"), LMSG_HINT);
        else if (m_hMessage != -1)
            w.ReleaseMessage(m_hMessage);
        // Both conditions must hold in the same pass: more than 3 s on the mark's green timer and
        // the height reached. A model that waits in the ring below 29 m does not set off the
        // intrusion.
        if (greenTime > 3.0f && arrows->evalMinZ == LF_RESULT_SUCCESS)
        {
            m_iStep = STEP_4_MOVING_TO_LP;
            if (m_swProgress.IsStopped())
                m_swProgress.Restart();
            if (CLessonFeature_IntrusionGnd* people = GetIntrusionGndFeature())
                people->LaunchAcrossView(kIntrusionPoint);
            CStr text;
            text.Format("%s\n%s", LessonText("IDS_LSS_INTRUSION_INTO_OPERATING_AREA"),
                        LessonText("IDS_LSS_LAND_IMMEDIATELY"));
            // The order to land goes out under the same handle as the hover hint, so the steps
            // keep a single message of their own.
            w.HoldMessage(m_hMessage, text, LMSG_HINT);
            mark->MoveTo(HU_LANDING_POINT, kMarkSpeed);
            mark->distIn = 1.5f;
            mark->distOut = 1.6f;
            // The lower limit of 29 m would contradict the order to land, so the heights stay off
            // until the ring has come back.
            ArrowHeightsOff(*arrows);
        }
        break;
    case STEP_4_MOVING_TO_LP:
        // The descent is asked for only when the ring rests on the landing point and the green
        // timer has passed 1 s. Until then the pilot can fly back at any height.
        if (!mark->moving && greenTime > 1.0f)
        {
            // Above a quarter metre over the landing point the arrows ask for the descent; no
            // lower limit.
            arrows->maxZSuccess = HU_LANDING_POINT.z + 0.25f;
            // Far above any height flown here, so being high only calls for a descent.
            arrows->maxZFail = 1000.0f;
            arrows->minZSuccess = 0.0f;
            arrows->minZFail = 0.0f;
        }
        // This test does not depend on the one above: a landing counts as soon as the model has
        // been on the ground for more than 1 s, even if the mark is still moving. The ring's grade
        // then decides between the last step and a failure.
        if (g_pEngineDynamic->GetTimeOnGround() > 1.0f)
        {
            if (mark->eval == CLessonFeature_HoverMark::IN_GREEN)
            {
                m_iStep = STEP_6_DISARMING;
                ArrowHeightsOff(*arrows);
                w.HoldMessage(m_hMessage, LessonText("IDS_VLOS_PILOT__STOP_MOTORS"), LMSG_HINT);
            }
            else
                AddFailure(LessonText("IDS_ES_CAESA__OUT_OF_LANDING_AREA"), 2);
        }
        break;
    case STEP_6_DISARMING:
        // Landing alone does not pass the exam; it finishes only once the motors are reported as
        // disarmed.
        if (ArmState() == ARMST_MOTOR_DISARMED)
            SetState(FINISHED);
        break;
    default: break;
    }
}

// Too close fails the exam, the boundary zone holds a warning, and any other grade takes the
// warning down. The separate handle lets the warning stand beside the hint of the current step.
void CLesson_M_HuExam_EmergLanding::CheckPeople()
{
    const CLessonFeature_IntrusionGnd* people = GetIntrusionGndFeature();
    if (!people || !people->m_bActive)
        return;
    const char* text = LessonText("IDS_EX_CAESA__STAY_AWAY_FROM_PEOPLE");
    if (people->eval == LF_RESULT_FAIL)
        AddFailure(text, 1);
    else if (people->eval == LF_RESULT_BOUNDARY)
        g_pLessonWorld->HoldMessage(m_hPeopleMessage, text, LMSG_PEOPLE);
    else if (m_hPeopleMessage != -1)
        g_pLessonWorld->ReleaseMessage(m_hPeopleMessage);
}

void CLesson_M_HuExam_EmergLanding::Dump(CStr& out)
{
    CLesson::Dump(out);
    out.AppendFormat("Step  %s\n", StepName(m_iStep));
}
