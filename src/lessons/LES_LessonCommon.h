// LES_LessonCommon.h - CPropertySet_LessonCommon: the parameters every lesson sets up the same way
// (what to load, where model, pilot and cameras start, the intro path, the wind, the start
// waits, the time limit and the look of the lesson screen).
//
// Each lesson owns one. At every start the set goes back to its defaults, the lesson writes its
// values into the members directly, and the lesson base applies them to the world. Nothing is
// read from or written to a file: the descriptor table holds one placeholder row only.
// -20000 marks an unset float and -2000 an unset position.
#pragma once

#include "core/MathUtil.h"
#include "core/PropertySet.h"
#include "core/Str.h"

// "Not set" markers.
constexpr float LESSON_UNSET = -20000.0f;
constexpr float LESSON_UNSET_POS = -2000.0f;

enum
{
    LESSON_PANEL_FULL = 1,
    LESSON_PANEL_FDBK_ONLY = 2,
    LESSON_PATH_POINTS = 8,
};

class CPropertySet_LessonCommon : public CPropertySet
{
public:
    CPropertySet_LessonCommon();

    void SetDefaultValues() override;
    void Dump(CStr& out) const;

    CStr m_sScenario;
    uint8_t m_bHideSceneObjects;
    uint8_t m_bContinueWithNextLesson;
    float m_fThrottle01_LockedDuringLesson;
    uint8_t m_bWaitStick_Center_AilElvRud;
    float m_fWaitStick_Thr01;
    float m_fWaitModelTrimTime;       // s from Start
    uint8_t m_bEngineRunning;
    uint8_t m_bDisableEngineStartStop;
    float m_fFuelNorm;
    CStr m_sModel;                    // empty: keep the model the fly screen has
    int m_iModelStartRow;             // -1: the two vectors below
    TVec3 m_vModelStartHpr;           // deg
    TVec3 m_vModelStartPos;
    TVec3 m_vStartVelocity;           // m/s
    TVec3 m_vStartAngularVelocity;    // rad/s
    float m_fMisTrim;
    float m_fPayload;
    int m_iPilotPosRow;               // -1: m_vPilotPos
    TVec3 m_vPilotPos;
    int m_iMainCameraMode;            // above 5 (and -1): zoom manual
    uint8_t m_bMainCameraEnhancement;
    float m_fMainCameraFollowHeading;     // deg
    float m_fMainCameraFollowElevation;   // deg
    uint8_t m_bMainCameraLookAt;
    float m_fMainCameraZoomAuto;
    float m_fMainCameraZoomManual;
    uint8_t m_bShowCameraPages;
    float m_fMainCameraShadowLerp;    // -999: 0.5
    TVec3 m_vCloseUpCameraPos;
    TVec3 m_vCloseUpCameraHpr;        // deg
    int m_iCloseUpCameraMode;         // -1 keeps it
    float m_fCloseUpFollowHeading;
    float m_fCloseUpFollowElevation;
    TVec3 m_avPathPos[LESSON_PATH_POINTS];      // x -20000: point skipped
    TVec3 m_avPathLookAt[LESSON_PATH_POINTS];   // heading, pitch, roll, deg
    float m_fPathTime;                // s; 0: no intro path
    float m_fPathTiming1;
    float m_fPathTiming2;
    CStr m_sStartMessage;
    float m_fStartMessageTime;        // s
    float m_fWindSpeedKmh;
    float m_fWindHeading;             // deg; unset gives 0
    float m_fWindToHeading;           // deg; unset keeps it (0 when the heading is unset too)
    float m_fWindPitch;
    float m_fWindGust;
    TVec3 m_vWindsockPos;             // x -20000 keeps it
    uint8_t m_bDamageEndsLesson;
    int m_iInstrumentPanel;           // 1 full, 2 feedback only, other off
    uint8_t m_bWaypointPanelFlag;
    uint8_t m_bForceSignalLoss;
    TVec3 m_vSignalLossPos;
    uint8_t m_bSlowSignalLoss;
    uint8_t m_bModelEnhancement;
    uint8_t m_bFeedbackNoShadow;
    float m_fTimeLimit;               // s on the progress stopwatch; 0 none
    int m_iTimeBarLayout;             // 1 near the bottom, 2 near the top, other none
    int m_rcTimeBar[4];               // x, y, width, height; computed when the width is 0
};

// The name of the loaded model for a reset set ("" without one); the fly side installs it.
void SetLessonLoadedModelNameReader(const char* (*reader)());
