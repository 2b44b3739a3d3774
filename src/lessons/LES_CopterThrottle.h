// LES_CopterThrottle.h - CLesson_Copter_Throttle (slot 6, "COPTER_THROTTLE"): the first copter
// lesson. The pilot works the throttle only: the lesson pins the model's horizontal position to
// its start point every frame, shows the height to fly to with two coloured arrows beside the
// model (left and right as the pilot sees it) and counts the seconds the model stays there.
// After the hold time the next height follows; after the last one the lesson is done. Its last
// sub-lesson asks for the attitude flight mode, whose altitude hold makes the throttle stick a
// climb-rate command.
//
// The arrows live in the scene from the first set-up after a scenario load (a new scene drops
// them); their shadows from set-up to Stop.
#pragma once

#include "core/TableData.h"
#include "lessons/LES_Lesson.h"

class CSceneObject;
class CShadow;

class CLesson_Copter_Throttle : public CLesson
{
public:
    enum { LRT_FIRST_RUN = 0, LRT_RUNNING = 1, LRT_EXERCISE_FINISHED = 2 };
    enum { SUB_LESSONS = 4, MAX_TARGETS = 12 };

    CLesson_Copter_Throttle();
    ~CLesson_Copter_Throttle() override;

    void Start(int level) override;
    void PostModel() override;
    void Stop() override;
    const char* GetSubLessonName(int subLesson) override;
    void OnScenarioLoaded() override;
    void Dump(CStr& out) override;
    const char* GetLessonId(int) override { return "COPTER_THROTTLE"; }
    void SetDefaultParameters() override;
    void SetSubLessonParameters() override;
    void SetupScene() override;

    static const char* RunStateName(int state);
    // The arrows' shaping curve: x mapped from [low, high] onto [-1, 1] (clamped), through the
    // radio's expo, then onto [outLow, outHigh].
    static float MapSignedExpo(float expo, float x, float low, float high, float outLow, float outHigh);

    // One sub-lesson's row: targets, seconds to hold each, seconds allowed between them, the
    // flight-mode style asked for (0 any).
    struct TRow
    {
        const char* name;
        int targets;
        float hold_s;
        float leg_s;
        int flightModeStyle;
    };
    static const TRow& Row(int subLesson);

    // The ground height of the start point (world m).
    float StartHeight() const;
    void UpdateArrows();
    void HoldHorizontalPosition();

    int m_iRunState = LRT_EXERCISE_FINISHED;
    CSceneObject* m_pArrowLeft = nullptr;    // in the scene; forgotten when a scenario loads
    CSceneObject* m_pArrowRight = nullptr;
    CShadow* m_pArrowShadowLeft = nullptr;   // owned
    CShadow* m_pArrowShadowRight = nullptr;  // owned
    float m_afTargetHeight[MAX_TARGETS] = {};   // m above the start height
    float m_fTimeAtArrow = 0.0f;              // s
    int m_iProgress = 0;
    int m_iTargetCount = 0;
    int m_hMessage = -1;
    float m_fArrowDistance = 0.0f;            // m from the model's centre to each arrow
    CValueTracker m_trArrowHeight;            // target: the height asked for; current: the arrows'

private:
    void DeleteShadows();
};
