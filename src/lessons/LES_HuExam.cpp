// LES_HuExam.cpp - what the three HU exams share: defaults, start and wind, and the checks.
#include "lessons/LES_HuExams.h"

#include "core/Random.h"
#include "dynamics/EngineDynamic.h"
#include "lessons/LES_FeatureFlightMode.h"
#include "lessons/LES_FeatureHoverMark.h"
#include "lessons/LES_FeatureInvisibleWall.h"
#include "lessons/LES_LessonCommon.h"
#include "lessons/LES_LessonWorld.h"
#include "parts/T_Receiver.h"

// Gives the three HU exams a common base: default scene settings, a start position with wind, a
// hover ring, and checks that record failures. The exams call SetExamDefaults and SetExamStart
// while their parameters are being set up, and may overwrite single values afterwards. The checks
// read the current verdicts of the lesson features and report true when they have added a failure.
// Stop takes down the messages that are still on screen.
CLesson_M_HuExam::CLesson_M_HuExam(int slot, int subLessonCount) : CLesson(slot, subLessonCount) {}

// The curve runs through 0, 20 and 30 at 0, 5 and 12 km/h, the wind speeds the exams use. Outside
// that range the end values hold, so 15 km/h still gives 30.
float CLesson_M_HuExam::WindGust(float windKmh)
{
    if (windKmh <= 0.0f)
        return 0.0f;
    if (windKmh >= 12.0f)
        return 30.0f;
    return InterpolateThreePoints(windKmh, 0.0f, 5.0f, 12.0f, 0.0f, 20.0f, 30.0f);
}

float CLesson_M_HuExam::DrawWindHeading(float tableHeading)
{
    if (tableHeading != HU_WIND_RANDOM)
        return tableHeading;
    // Scales the draw so that 32767 becomes 360 degrees; a draw of 8192 gives about 90.
    return (float)RandomValue() * 360.0f / 32767.0f;
}

void CLesson_M_HuExam::SetExamDefaults()
{
    CPropertySet_LessonCommon& c = *m_pCommon;
    c.m_vPilotPos = HU_PILOT_POS;
    c.m_iMainCameraMode = 1;   // manual zoom
    c.m_bEngineRunning = 0;
    c.m_bHideSceneObjects = 1;
    c.m_iInstrumentPanel = LESSON_PANEL_FDBK_ONLY;
    c.m_iTimeBarLayout = 1;
}

// Callers that need other values, such as a longer time limit or a running engine, must set them
// after this call, since it writes them all again.
void CLesson_M_HuExam::SetExamStart(const TVec3& pos, float windKmh, float windHeading)
{
    CPropertySet_LessonCommon& c = *m_pCommon;
    // -1 stands for no message held; the step code tests for it before releasing.
    m_hMessage = -1;
    c.m_vModelStartPos = pos;
    c.m_vModelStartHpr = TVec3{180.0f, 0.0f, 0.0f};
    c.m_bEngineRunning = 0;
    c.m_bForceSignalLoss = 0;
    c.m_vSignalLossPos = pos;
    c.m_fWindSpeedKmh = windKmh;
    c.m_fWindHeading = DrawWindHeading(windHeading);
    // The opposite of the wind heading, taken from the drawn value so that both agree: 180 gives
    // 360.
    c.m_fWindToHeading = c.m_fWindHeading + 180.0f;
    c.m_fWindPitch = 0.0f;
    c.m_fWindGust = WindGust(windKmh);
    c.m_fTimeLimit = 60.0f;
}

void CLesson_M_HuExam::StartHoverMark(const TVec3& pos, float distIn, float distOut, bool hidden)
{
    CLessonFeature_HoverMark* mark = GetHoverMarkFeature();
    if (!mark)
        return;
    mark->Start();
    mark->SetPosition(pos);
    mark->distIn = distIn;
    mark->distOut = distOut;
    mark->SetHidden(hidden, 0.0f);
}

// Only the four height limits are switched off. A heading condition stays, so callers that want it
// gone call SetHeading as well.
void CLesson_M_HuExam::ArrowHeightsOff(CLessonFeature_DirectionArrows& arrows)
{
    arrows.maxZFail = arrows.maxZSuccess = arrows.minZSuccess = arrows.minZFail =
        CLessonFeature_DirectionArrows::CONDITION_DISABLED;
}

void CLesson_M_HuExam::Stop()
{
    if (CLessonFeature_FlightMode* fm = GetFlightModeFeature())
    {
        // The requests to switch vanish with the exam, not after their fade.
        g_pLessonWorld->ReleaseMessageNow(fm->modeMessage);
        g_pLessonWorld->ReleaseMessageNow(fm->courseLockMessage);
        g_pLessonWorld->ReleaseMessageNow(fm->rthMessage);
    }
    CLesson::Stop();
    g_pLessonWorld->ReleaseMessage(m_hMessage);
}

bool CLesson_M_HuExam::CheckArea()
{
    CLessonFeature_InvisibleWall* wall = GetInvisibleWallFeature();
    if (!wall || !wall->m_bActive || wall->GetEvalDelayed() != LF_RESULT_FAIL)
        return false;
    AddFailure(LessonText("IDS_ES_CAESA__OUT_OF_GAMING_AREA"), 1);
    return true;
}

// Either a wrong mode or a wrong course lock is enough to fail.
bool CLesson_M_HuExam::CheckFlightMode()
{
    const CLessonFeature_FlightMode* fm = GetFlightModeFeature();
    if (!fm || !fm->m_bActive || (fm->evalMode != LF_RESULT_FAIL && fm->evalCourseLock != LF_RESULT_FAIL))
        return false;
    AddFailure(LessonText("IDS_VLOS_PILOT__WRONG_FLIGHT_MODE"), 1);
    return true;
}

// Models without a receiver or without GPS pass.
bool CLesson_M_HuExam::CheckGps()
{
    // A model with the GPS function must not leave the ground before its receiver has a fix:
    // position hold and return home would have no home to go to.
    const CPartReceiver* rx = g_pEngineDynamic ? g_pEngineDynamic->m_pReceiver : nullptr;
    if (!rx || !rx->IsGpsPresent() || rx->HasGpsFix())
        return false;
    AddFailure(LessonText("IDS_ES_CAESA__GPS_NOT_READY"), 1);
    return true;
}
