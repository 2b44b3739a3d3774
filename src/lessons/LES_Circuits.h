// LES_Circuits.h - CLesson_Circuits (slot 2, "CIRCUITS"): fly the model through a course of rings
// laid out ahead of it: a straight line, a sideways or vertical wave that grows over its first
// quarter, or a circle. The model starts in flight 120 m up, flying north; sub-lessons lock the
// throttle, leave it free or start the model out of trim.
//
// A ring reports a pass through its scoring disc (the game score's class-0 event). Each ring of
// the course counts once, and only while the lesson is in progress: the event counts the ring
// nearest the model when it has not been counted yet, so flying back and forth through one ring
// cannot complete a course.
#pragma once

#include "lessons/LES_Lesson.h"
#include "lessons/LES_LessonMarks.h"

class CLesson_Circuits : public CLesson
{
public:
    enum { MAX_RINGS = 40, SUB_LESSONS = 18 };
    // One row per sub-lesson: throttle 0..1, start speed m/s, lateral and vertical parameters
    // (the wave's bank and pitch in degrees; the circle's bank).
    struct TRow
    {
        float throttle01, startSpeed_mps, lateral, vertical;
    };
    static const TRow& Row(int subLesson);

    CLesson_Circuits() : CLesson(2, SUB_LESSONS) {}
    ~CLesson_Circuits() override;

    void Start(int level) override;
    void PostModel() override;
    void Stop() override;
    int OnGameEvent(int code) override;
    const char* GetSubLessonName(int subLesson) override;
    void OnScenarioLoaded() override { m_Rings.Forget(); }
    void Dump(CStr& out) override;
    const char* GetLessonId(int) override { return "CIRCUITS"; }
    void SetDefaultParameters() override;
    void SetSubLessonParameters() override;
    void SetupScene() override;

    // The course of a sub-lesson from the start position: ring positions, headings (deg) and
    // scales; returns the ring count and gives the distance to the first ring.
    static int BuildCourse(int subLesson, const TVec3& start, TVec3* pPos, float* pHeading_deg, float* pScale,
                           float* pFirstRingDistance);
    // Sum of the distances between successive rings.
    static float PathLength(const TVec3* pPos, int count);

    int m_iRunState = LRT_FIRST_RUN;
    CLessonMarks m_Rings{MAX_RINGS};
    TVec3 m_avRingPos[MAX_RINGS];
    uint8_t m_abCounted[MAX_RINGS] = {};
    int m_nRings = 0;
    int m_nRingsToPass = 0;
    int m_nRingsPassed = 0;
    float m_fFirstRingDistance = 0.0f;   // m
    float m_fCourseLength = 0.0f;        // m
    int m_hPassMsg = -1, m_hThrottleMsg = -1, m_hTrimMsg = -1;

private:
    void PlaceCourse();
};
