// LES_Landing.h - CLesson_Landing (slot 4, "LANDING"): land the model from an approach with the
// throttle held at idle: on the runway strip, without flying past the pilots' safety line,
// touching down slower than the limits, until it rolls below 10 km/h. Approaches straight in
// from either side with mild, strong and crossed wind, from a base leg, forced landings after
// an engine failure (straight in or with an S-turn to lose height) and downwind landings.
#pragma once

#include "core/Stopwatch.h"
#include "lessons/LES_Lesson.h"
#include "lessons/LES_LessonMarks.h"

class CLesson_Landing : public CLesson
{
public:
    enum { SUB_LESSONS = 20 };
    // Touchdown limits, m/s: 40 km/h and -3.5 km/h, 60 km/h and -4.5 km/h downwind.
    static constexpr float kHorizontalLimit = 11.111112f;
    static constexpr float kVerticalLimit = -0.97222227f;
    static constexpr float kHorizontalLimitDownwind = 16.666668f;
    static constexpr float kVerticalLimitDownwind = -1.25f;

    // One approach: where the model starts relative to the runway and with which wind.
    struct TApproach
    {
        int cameraMode, type;
        float height_m, distance_m, wind_kmh, windOffset_deg, gust;
    };
    static const TApproach& Approach(int subLesson);

    CLesson_Landing() : CLesson(4, SUB_LESSONS) {}
    ~CLesson_Landing() override;

    void Start(int level) override;
    void PostModel() override;
    void Stop() override;
    const char* GetSubLessonName(int subLesson) override;
    void Render2D() override;
    void Dump(CStr& out) override;
    const char* GetLessonId(int) override { return "LANDING"; }
    void SetDefaultParameters() override;
    void SetSubLessonParameters() override;

    int m_iRunState = LRT_FIRST_RUN;
    uint8_t m_bOnGroundLastFrame = 0;
    uint8_t m_bHardLanding = 0, m_bTooFast = 0, m_bOutOfRunway = 0, m_bBoxesOverflown = 0;
    float m_fMinVerticalSpeed = 99999.0f;   // m/s at ground contact; 99999 none yet
    float m_fMaxHorizontalSpeed = 0.0f;     // m/s at ground contact; 0 none yet
    int m_nTouchdowns = 0;
    TVec3 m_vRunwayOrigin;
    TVec3 m_vRunwayDir;
    TVec3 m_vRunwayRight;
    float m_fRunwayHeading = 0.0f;   // deg
    CStopwatch m_swTouchdown;
    int m_hHoldMsg = -1, m_hLandNowMsg = -1;
    uint8_t m_bForced = 0, m_bCircle = 0, m_bDownwind = 0;
    float m_fHorizontalLimit = kHorizontalLimit;
    float m_fVerticalLimit = kVerticalLimit;

private:
    void SetUpApproach(const TApproach& a);
    void CheckGround(const TVec3& position, const TVec3& velocity);
};
