// LES_ControlOverview.h - CLesson_ControlOverview (slot 0, "CONTROLS"): what each stick does.
//
// The flown model is held in the air and takes its attitude from the sticks directly (rudder
// turns it, elevator pitches it, aileron rolls it, up to 20 degrees); beside it a larger trainer
// (the indicator) shows a target attitude, and the pilot matches it through 42 targets that
// alternate a 20-degree deflection with neutral. The sub-lessons differ in the viewpoint.
#pragma once

#include "core/MathUtil.h"
#include "core/Stopwatch.h"
#include "lessons/LES_Lesson.h"

class CSceneObject;

class CLesson_ControlOverview : public CLesson
{
public:
    enum
    {
        LRT_FIRST_RUN = 0,
        LRT_TRANSITIONING_TO_NEXT_POSITION = 1,
        LRT_WAITING_FOR_USER_TO_ACHIEVE_POSITION = 2,
        LRT_EXERCISE_FINISHED = 3,
        POSITIONS = 42,
    };

    CLesson_ControlOverview();
    ~CLesson_ControlOverview() override;

    void Start(int level) override;
    void PostModel() override;
    void Stop() override;
    const char* GetSubLessonName(int subLesson) override;
    void OnScenarioLoaded() override;
    void Dump(CStr& out) override;
    const char* GetLessonId(int) override { return "CONTROLS"; }
    void SetDefaultParameters() override;
    void SetSubLessonParameters() override;
    void SetupScene() override;

    // Target row i as (heading, pitch, roll), degrees.
    static TVec3 Target(int i);
    // The weighted distance of an attitude from a target: 1 per degree on the target's
    // deflected axis, 0.5 on its neutral ones.
    static float AttitudeError(const TVec3& attitude, const TVec3& target);
    static const char* RunStateName(int state);

    CSceneObject* m_pIndicator = nullptr;   // in the scene; forgotten when a scenario loads
    TVec3 m_vIndicatorOffset{-1.5f, 0.0f, 0.0f};
    TVec3 m_vFrom, m_vTarget, m_vShown;
    CStopwatch m_swMove;
    float m_fError = 0.0f;
    float m_fBestError = 10000000.0f;
    float m_fTolerance = 5.0f;
    float m_fOrbitAngle = 140.0f;
    uint8_t m_bFailedOnce = 0;
    int m_iRunState = LRT_FIRST_RUN;
    int m_iPosition = 0;
    float m_fRudder = 0.0f, m_fThrottle = 0.0f, m_fAileron = 0.0f, m_fElevator = 0.0f;
    int m_iPositionCount = POSITIONS;
    int m_hInstructionsMsg = -1;
    CStr m_sIndicatorFile;
    uint8_t m_bRotatingView = 0;
    uint8_t m_bSkipYawTargets = 0;
    uint8_t m_bNoWrongDirectionCheck = 0;

private:
    void HoldModel();
    TVec3 StartPosition() const;
    void AdvanceTarget();
};
