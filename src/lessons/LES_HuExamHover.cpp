// LES_HuExamHover.cpp - the HU hover exam (slot 17).
#include "lessons/LES_HuExams.h"

#include "dynamics/EngineDynamic.h"
#include "dynamics/RigidBody.h"
#include "lessons/LES_CopterGuides.h"
#include "lessons/LES_FeatureDirectionArrows.h"
#include "lessons/LES_FeatureFlightMode.h"
#include "lessons/LES_FeatureHoverMark.h"
#include "lessons/LES_FeatureInvisibleWall.h"
#include "lessons/LES_FeatureOSD.h"
#include "lessons/LES_LessonCommon.h"
#include "lessons/LES_LessonFeatures.h"
#include "lessons/LES_LessonWorld.h"
#include "parts/T_ModelInfo.h"

namespace
{
struct TSubLesson
{
    const char* token;
    float windKmh;
    float windHeading;
};
// The three speeds give gusts of 0, 20 and 30 in WindGust. HU_WIND_RANDOM makes DrawWindHeading
// pick a new heading whenever the parameters are set.
const TSubLesson kSubLessons[CLesson_M_HuExam_HOVER::SUB_LESSONS] = {
    {"ATT_NOWIND", 0.0f, 180.0f},
    {"ATT_LIGHTWINDRND", 5.0f, HU_WIND_RANDOM},
    {"ATT_STRONGWINDRND", 12.0f, HU_WIND_RANDOM},
};

// Start of the model, place of the ring and centre of the flying area, so all three move together.
const TVec3 kStart{-200.0f, 432.0f, 21.0f};
// Seconds of good hovering the exam asks for.
const float kHoverTime_s = 30.0f;
// The flight mode and course lock asked for once the motors are armed: attitude, lock off.
const int kAttitudeStyle = 11;
// The read-out of the height helps until the pilot has settled in the band (a tenth of the
// time collected).
const float kSettledFraction = 0.1f;
// How far right of its own place the feedback instrument stands during the exam (window
// pixels): most of its 256-pixel width, clear of the ring below the model.
const int kFeedbackAside_px = 228;

bool ModelArmed()
{
    const CPartModelInfo* info = g_pEngineDynamic ? g_pEngineDynamic->m_pModelInfo : nullptr;
    return info && info->m_nArmStateMotor == ARMST_MOTOR_ARMED;
}

// Measured from the centre of gravity, so a model standing on the ground reads slightly more than
// 0.
float HeightAboveTerrain()
{
    if (!g_pEngineDynamic)
        return 0.0f;
    return g_pEngineDynamic->GetRigidBody()->m_CGPosition.z - CopterGuideGroundHeight();
}
}  // namespace

// Asks for 30 s of good hovering inside a ring and a height band. RunStep waits for the motors to
// be armed, then for the model to fly, then for it to reach the band, and from there feeds the
// progress with the worse of the ring and height grades. PostModel calls it and adds the checks
// for area and flight mode as long as the exam is in progress. A full progress bar finishes the
// exam.
CLesson_M_HuExam_HOVER::CLesson_M_HuExam_HOVER() : CLesson_M_HuExam(17, SUB_LESSONS) {}

const char* CLesson_M_HuExam_HOVER::GetSubLessonName(int sub)
{
    return sub >= 0 && sub < SUB_LESSONS ? kSubLessons[sub].token : "???";
}

const char* CLesson_M_HuExam_HOVER::StepName(int step)
{
    switch (step)
    {
    case STEP_0_LANDED: return "STEP_0_LANDED";
    case STEP_1_ARMED: return "STEP_1_ARMED";
    case STEP_2_ASCENDING: return "STEP_2_ASCENDING";
    case STEP_3_HOVERING: return "STEP_3_HOVERING";
    default: return "????????";
    }
}

void CLesson_M_HuExam_HOVER::SetDefaultParameters()
{
    // Has to run before the two camera values, which refine the common defaults for this exam.
    SetExamDefaults();
    m_pCommon->m_fMainCameraZoomManual = 0.498f;
    m_pCommon->m_fMainCameraShadowLerp = 0.9f;
}

void CLesson_M_HuExam_HOVER::SetSubLessonParameters()
{
    // A level outside the table uses the first row, the one without wind.
    const TSubLesson& s = kSubLessons[m_iLevel >= 0 && m_iLevel < SUB_LESSONS ? m_iLevel : 0];
    SetExamStart(kStart, s.windKmh, s.windHeading);
    m_pCommon->m_vWindsockPos = TVec3{-195.0f, 432.0f, 21.0f};
}

void CLesson_M_HuExam_HOVER::SetupScene()
{
    CLesson::SetupScene();
    m_iStep = STEP_0_LANDED;
    StartHoverMark(kStart, 3.0f, 3.1f, false);
    if (g_pLessonFeatures)
        g_pLessonFeatures->Progress()->Activate(kHoverTime_s, 1.0f, 1.0f);
    if (CLessonFeature_DirectionArrows* arrows = GetDirectionArrowsFeature())
        arrows->Activate();
    if (CLessonFeature_InvisibleWall* wall = GetInvisibleWallFeature())
    {
        wall->Start("InvisibleWall.tga");
        // Offsets from the start point: x from -206 to -194, y from 424 to 440 and z from 19 to
        // 37, so the box reaches 2 m above the upper height limit of 35.
        wall->SetBox(kStart, TVec3{-6, -8, -2}, TVec3{6, 8, 16}, TVec3{1, 1, 1}, TVec3{1, 1, 1}, TVec3{10, 10, 10},
                     TVec3{10, 10, 10});
    }
    if (CLessonFeature_FlightMode* fm = GetFlightModeFeature())
        fm->Activate();
    if (CLessonFeature_OSD* osd = GetOSDFeature())
        osd->Activate();
    // The feedback instrument steps aside to the right of its place under the ring, so the
    // model hovering low over the ring stays in sight.
    int x, y;
    // x and y are filled in by this call and are used only when it succeeds; otherwise the
    // instrument stays where it is.
    if (g_pLessonWorld->GetFeedbackInstrumentHome(&x, &y))
        SetInstrumentPanelOffset(x + kFeedbackAside_px, y);
}

void CLesson_M_HuExam_HOVER::PostModel()
{
    if (m_iState == IN_PROGRESS)
    {
        RunStep();
        // The flight mode counts from the ascent on. The requirement is set one step earlier, so
        // the pilot has the time on the ground and the first second in the air to switch.
        if (m_iState == IN_PROGRESS && !CheckArea() && m_iStep >= STEP_2_ASCENDING)
            CheckFlightMode();
    }
    if (g_pLessonFeatures)
        m_fProgressTarget = g_pLessonFeatures->Progress()->m_fFraction;
    CLesson::PostModel();
}

void CLesson_M_HuExam_HOVER::RunStep()
{
    CLessonWorld& w = *g_pLessonWorld;
    CLessonFeature_DirectionArrows* arrows = GetDirectionArrowsFeature();
    CLessonFeature_OSD* osd = GetOSDFeature();
    CLessonFeature_HoverMark* mark = GetHoverMarkFeature();
    // All three features are needed for the judgement, so without one of them the exam stays in
    // its step.
    if (!arrows || !osd || !mark || !g_pEngineDynamic)
        return;
    CLessonFeature_Progress& progress = *g_pLessonFeatures->Progress();

    switch (m_iStep)
    {
    case STEP_0_LANDED:
        if (ModelArmed())
        {
            m_iStep = STEP_1_ARMED;
            if (CLessonFeature_FlightMode* fm = GetFlightModeFeature())
            {
                fm->requiredMode = kAttitudeStyle;
                fm->requiredCourseLock = CCL_OFF;
            }
            // The band of 28 to 34 m lies 7 to 13 m above the start point, with the outer limits
            // one metre beyond on either side. RunStep turns these grades into progress and does
            // not fail the exam for them.
            arrows->maxZFail = 35.0f;
            arrows->maxZSuccess = 34.0f;
            arrows->minZSuccess = 28.0f;
            arrows->minZFail = 27.0f;
        }
        break;
    case STEP_1_ARMED:
        // More than a second in the air is asked for, so a short hop does not count as the
        // takeoff. The GPS check below therefore runs once, just after leaving the ground.
        if (g_pEngineDynamic->GetTimeInAir() > 1.0f)
        {
            m_iStep = STEP_2_ASCENDING;
            w.ShowMessage(GetSubLessonDescriptionWrapped(), LMSG_INSTRUCTION, 10.0f);
            CheckGps();
        }
        break;
    case STEP_2_ASCENDING:
        // The read-out appears only above 1 m, so it stays away while the model is still close to
        // the ground.
        osd->SetShown(0, HeightAboveTerrain() > 1.0f ? 1 : 0);
        // Reaching the lower limit is enough to start the hover; the upper one is taken into
        // account from the next step on.
        if (arrows->evalMinZ == LF_RESULT_SUCCESS)
        {
            m_iStep = STEP_3_HOVERING;
            if (m_swProgress.IsStopped())
                m_swProgress.Restart();
        }
        break;
    case STEP_3_HOVERING:
    {
        // The worse of the two height grades, since a lower value is a worse result.
        const int e = arrows->evalMinZ < arrows->evalMaxZ ? arrows->evalMinZ : arrows->evalMaxZ;
        // A fraction of 0.1 is 3 of the 30 s. The read-out goes once that much is collected and
        // comes back whenever the model leaves the band.
        osd->SetShown(0, e == LF_RESULT_SUCCESS && progress.m_fFraction >= kSettledFraction ? 0 : 1);
        // The ring's grades (red, grey, green) line up with the progress modes (down, hold, up).
        progress.Update(mark->eval < e ? mark->eval : e);
        if (progress.m_fFraction >= 1.0f)
        {
            // No case handles this step, so the finishing lines run only once.
            m_iStep = STEP_DONE;
            w.PlaySound(LSND_DING);
            m_swProgress.Pause();
            SetState(FINISHED);
            arrows->SetHeading(CLessonFeature_DirectionArrows::CONDITION_DISABLED);
            ArrowHeightsOff(*arrows);
        }
        // Red brings the hint up and only green takes it down. The grade between them changes
        // nothing, so the hint does not flicker at the edge of the ring.
        if (mark->eval == CLessonFeature_HoverMark::OUT_RED)
            w.HoldMessage(m_hMessage, LessonText("IDS_EX_CAESA__HOVER"), LMSG_INSTRUCTION);
        else if (mark->eval == CLessonFeature_HoverMark::IN_GREEN && m_hMessage != -1)
            w.ReleaseMessage(m_hMessage);
        break;
    }
    default: break;
    }
}

void CLesson_M_HuExam_HOVER::Dump(CStr& out)
{
    CLesson::Dump(out);
    out.AppendFormat("Step            %s\n", StepName(m_iStep));
}
