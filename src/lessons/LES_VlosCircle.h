// LES_VlosCircle.h - CLesson_M_VLOS_Pilot_2D_Circle (slot 11, "M_VLOS_PILOT_2D_CIR"): level
// circles flown nose forward, clockwise or counter-clockwise, small (4 m) or large (12 m), three
// laps, in the attitude or GPS mode, in calm air or a light wind from a random side. The circle
// lies on the pilot's side of its centre: its nearest point is 5 m in front of the landing point.
//
// The model takes off, climbs into the height band, meets the ring 5 m beside that point with
// its nose along the circle, and flies the laps; each lap is judged from the pattern's flight
// track, which counts a lap when the model passes in front of the centre again and rejects one
// that strays too far from or too close to its own middle. Then it lands on the landing point.
#pragma once

#include "core/MathUtil.h"
#include "lessons/LES_Lesson.h"

class CLesson_M_VLOS_Pilot_2D_Circle : public CLesson
{
public:
    enum { SUB_LESSONS = 12 };
    enum
    {
        STEP_0_LANDED = 0,
        STEP_1_ARMED = 1,
        STEP_2_ASCENDING = 2,
        STEP_3a_MOVING_TO_START_POSITION = 3,
        STEP_3b_MOVING_TO_START_POSITION = 4,
        STEP_4_FIGURE = 5,
        STEP_5_MOVING_TO_TOLP = 6,
        STEP_6_DESCENDING = 7,
        STEP_7_LANDED = 8,
    };
    struct TRow
    {
        const char* name;
        int flightMode;     // 11 attitude, 12 GPS
        int courseLock;
        int headingMode;    // 2: nose forward
        float windKmh;
        float windDir_deg;  // 7777: random
        int laps;
        float lapTime_s;
        float radius_m;     // positive clockwise
    };
    static const TRow kRows[SUB_LESSONS];

    CLesson_M_VLOS_Pilot_2D_Circle();

    void Stop() override;
    void PostModel() override;
    void Dump(CStr& out) override;
    const char* GetSubLessonName(int subLesson) override;
    const char* GetLessonId(int) override { return "M_VLOS_PILOT_2D_CIR"; }
    void SetDefaultParameters() override;
    void SetSubLessonParameters() override;
    void SetupScene() override;

    const TRow& Row() const { return kRows[m_iLevel >= 0 && m_iLevel < SUB_LESSONS ? m_iLevel : 0]; }
    static const char* StepName(int step);
    // The circle's centre and the start point beside its nearest point for a signed radius.
    static TVec3 CircleCentre(float radius_m);
    static TVec3 StartPosition(float radius_m);

    int m_hHint = -1;
    int m_iStep = STEP_0_LANDED;
    TVec3 m_vStart;
    int m_iLoopCounter = 0;   // the track's passes in front of the centre

private:
    void RunSteps();
    // The lesson's own steps: to the start beside the circle, turned along it, and the laps.
    void RunFigure();
    void RestartTrack();
};
