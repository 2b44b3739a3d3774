// LES_Taxi.h - CLesson_Taxi (slot 1, "TAXI"): taxi the model along a trail of stars on the runway.
// Each star comes to the model as it nears and is collected within about 0.6 m; leaving the
// runway strip or lifting off fails the lesson. Six trails: straight, zig-zag seen from behind
// and from the front, a round trail from above and from the side, and the round trail in a
// crosswind. The time limit counts from the model's first movement.
#pragma once

#include "lessons/LES_Lesson.h"
#include "lessons/LES_LessonMarks.h"

class CLesson_Taxi : public CLesson
{
public:
    enum { MAX_STARS = 40, SUB_LESSONS = 6 };
    CLesson_Taxi() : CLesson(1, SUB_LESSONS) {}
    ~CLesson_Taxi() override;

    void Start(int level) override;
    void PostModel() override;
    void Stop() override;
    int OnGameEvent(int code) override;
    const char* GetSubLessonName(int subLesson) override;
    void OnScenarioLoaded() override { m_Stars.Forget(); }
    void Dump(CStr& out) override;
    const char* GetLessonId(int) override { return "TAXI"; }
    void SetDefaultParameters() override;
    void SetSubLessonParameters() override;
    void SetupScene() override;

    // The trail of a sub-lesson from the model's start on a runway of the given heading (deg):
    // the star positions, at most MAX_STARS; returns the count.
    static int BuildTrail(int subLesson, const TVec3& start, float runwayHeading_deg, TVec3* pStars);
    // The star's pull towards the model at distance d: the new distance (below 0.5: collected).
    static float PullDistance(float d) { return 0.95f * d - 0.1f; }

    int m_iRunState = LRT_FIRST_RUN;
    CLessonMarks m_Stars{MAX_STARS};
    TVec3 m_avStarPos[MAX_STARS];
    TVec3 m_avStarRot[MAX_STARS];   // heading, pitch, roll, deg
    int m_nStars = 0;
    int m_nCollected = 0;
    int m_hCollectMsg = -1;
    uint8_t m_bLeftRunway = 0, m_bTookOff = 0;

private:
    void PlaceTrail();
    void CollectStars();
};
