// LES_TakeOff.h - CLesson_TakeOff (slot 3, "TAKE_OFF"): take a fixed-wing model off the runway
// and climb out - full throttle at lift-off, heading within 30 degrees of the start heading,
// pitch between -10 and 35 degrees, roll within 25, no leaving the runway on the wheels. It ends
// 10 m above the ground and passes when no failure was recorded.
#pragma once

#include "lessons/LES_Lesson.h"

class CLesson_TakeOff : public CLesson
{
public:
    CLesson_TakeOff() : CLesson(3, 7) {}
    ~CLesson_TakeOff() override;

    void Start(int level) override;
    void PostModel() override;
    void Stop() override;
    const char* GetSubLessonName(int subLesson) override;
    void Dump(CStr& out) override;
    const char* GetLessonId(int) override { return "TAKE_OFF"; }
    void SetDefaultParameters() override;
    void SetSubLessonParameters() override;

    // Limits, radians.
    static constexpr float kMaxHeadingDeviation = 0.5235988f;   // 30 deg
    static constexpr float kMaxPitch = 0.61086524f;             // 35 deg
    static constexpr float kMinPitch = -0.17453292f;            // -10 deg
    static constexpr float kMaxRoll = 0.43633232f;              // 25 deg
    static constexpr float kMinLiftOffThrottle = 0.9f;          // 0..1
    static constexpr float kEndHeight = 10.0f;                  // m above the terrain

    uint8_t m_bHeadingFailed = 0, m_bPitchFailed = 0, m_bRollFailed = 0, m_bThrottleChecked = 0, m_bRunwayFailed = 0;
    float m_fStartHeading = 0.0f;   // rad
    uint8_t m_bWasOnWheels = 0;
    int m_hTakeOffMsg = -1;
    int m_hOutOfTrimMsg = -1;
};
