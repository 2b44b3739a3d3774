// LES_LessonCommon.cpp - the common lesson parameters and their defaults.
#include "lessons/LES_LessonCommon.h"

#include <cfloat>

namespace
{
// The base set needs a table, but the values live in plain members set in code, so this single row
// describes none of them. The row count passed to Init has to match it.
const TPropertyDescriptor kLessonCommonTable[] = {
    {false, PT_INT, "DUMMY_PROP_DEF", 1.0f, -FLT_MAX, FLT_MAX},
};

// Null until SetLessonLoadedModelNameReader installs a function; until then a reset leaves the
// model name empty.
const char* (*s_LoadedModelName)() = nullptr;
}  // namespace

// Stores the pointer only; a set picks up the new reader at its next reset, and passing null
// removes it.
void SetLessonLoadedModelNameReader(const char* (*reader)()) { s_LoadedModelName = reader; }

CPropertySet_LessonCommon::CPropertySet_LessonCommon()
{
    // The members have no initialisers of their own, so this call gives them their first values. A
    // new member must be added to SetDefaultValues, or it starts undefined and keeps the previous
    // run's value after a reset.
    SetDefaultValues();
    SetDisplayTextsOn(false);
    Init("LESSON", kLessonCommonTable, 1);
}

void CPropertySet_LessonCommon::SetDefaultValues()
{
    // Two markers are in use: model and pilot positions get -2000, while path points and the
    // windsock get -20000. A test against the wrong one would take an unset point for a real
    // place.
    const TVec3 unsetPos{LESSON_UNSET_POS, LESSON_UNSET_POS, LESSON_UNSET_POS};
    const TVec3 unset{LESSON_UNSET, LESSON_UNSET, LESSON_UNSET};
    const TVec3 zero{};

    m_sScenario.Assign("Island");
    m_bHideSceneObjects = 0;
    m_bContinueWithNextLesson = 0;
    m_fThrottle01_LockedDuringLesson = LESSON_UNSET;
    m_bWaitStick_Center_AilElvRud = 0;
    m_fWaitStick_Thr01 = LESSON_UNSET;
    m_fWaitModelTrimTime = 0.0f;
    m_bEngineRunning = 0;
    m_bDisableEngineStartStop = 0;
    m_fFuelNorm = 1.0f;
    // Asked again at each reset, so the name follows the model loaded at that moment; a null
    // answer becomes an empty name.
    const char* model = s_LoadedModelName ? s_LoadedModelName() : nullptr;
    m_sModel.Assign(model ? model : "");
    m_iModelStartRow = -1;
    m_vModelStartHpr = zero;
    m_vModelStartPos = unsetPos;
    m_vStartVelocity = zero;
    m_vStartAngularVelocity = zero;
    m_fMisTrim = 0.0f;
    m_fPayload = 0.0f;
    m_iPilotPosRow = -1;
    m_vPilotPos = unsetPos;
    m_iMainCameraMode = -1;
    m_bMainCameraEnhancement = 0;
    m_fMainCameraFollowHeading = 0.0f;
    m_fMainCameraFollowElevation = 0.0f;
    m_bMainCameraLookAt = 0;
    m_fMainCameraZoomAuto = LESSON_UNSET;
    m_fMainCameraZoomManual = LESSON_UNSET;
    m_bShowCameraPages = 0;
    m_fMainCameraShadowLerp = LESSON_UNSET;
    m_vCloseUpCameraPos = zero;
    m_vCloseUpCameraHpr = zero;
    m_iCloseUpCameraMode = -1;
    m_fCloseUpFollowHeading = 0.0f;
    m_fCloseUpFollowElevation = 0.0f;
    for (int i = 0; i < LESSON_PATH_POINTS; ++i)
    {
        m_avPathPos[i] = unset;
        m_avPathLookAt[i] = unset;
    }
    // Zero keeps the intro path off although the two timings below are non-zero; a lesson that
    // wants the path sets this and its points.
    m_fPathTime = 0.0f;
    m_fPathTiming1 = 35.0f;
    m_fPathTiming2 = 21.0f;
    m_sStartMessage.Empty();
    m_fStartMessageTime = 1.0f;
    m_fWindSpeedKmh = 0.0f;
    m_fWindHeading = LESSON_UNSET;
    m_fWindToHeading = LESSON_UNSET;
    m_fWindPitch = 0.0f;
    m_fWindGust = 0.0f;
    m_vWindsockPos = unset;
    m_bDamageEndsLesson = 1;
    m_iInstrumentPanel = 0;
    m_bWaypointPanelFlag = 1;
    m_bForceSignalLoss = 0;
    m_vSignalLossPos = TVec3{0.0f, 0.0f, -1000.0f};
    m_bSlowSignalLoss = 0;
    m_bModelEnhancement = 0;
    m_bFeedbackNoShadow = 0;
    m_fTimeLimit = 0.0f;
    m_iTimeBarLayout = 0;
    for (int& v : m_rcTimeBar)
        v = 0;
}

// Appends to the caller's text, value before name, and covers only the throttle, start-wait,
// engine and fuel settings.
void CPropertySet_LessonCommon::Dump(CStr& out) const
{
    out.AppendFormat("  %g m_fThrottle01_LockedDuringLesson\n", m_fThrottle01_LockedDuringLesson);
    out.AppendFormat("  %d m_bWaitStick_Center_AilElvRud\n", m_bWaitStick_Center_AilElvRud);
    out.AppendFormat("  %g m_fWaitStick_Thr01\n", m_fWaitStick_Thr01);
    out.AppendFormat("  %g m_fWaitModelTrimTime\n", m_fWaitModelTrimTime);
    out.AppendFormat("  %d m_bEngineRunning\n", m_bEngineRunning);
    out.AppendFormat("  %d m_bDisableEngineStartStop\n", m_bDisableEngineStartStop);
    out.AppendFormat("  %g m_fFuelNorm\n", m_fFuelNorm);
}
