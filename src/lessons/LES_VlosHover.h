// LES_VlosHover.h - CLesson_M_VLOS_Pilot_HOVER (slot 9, "M_VLOS_PILOT_HOVER"): the multirotor
// pilot hovers over a ring 5 m in front of the take-off point, nose out or nose in, or turns the
// model through a row of headings (pirouettes of 4, 5 and 9 points) while holding place and
// height; in calm air, light or strong wind, in the attitude or the GPS flight mode.
//
// Each heading is held for the row's seconds: time inside the ring at the right height and
// heading counts, time outside counts back. The turn direction is drawn at each start. Built on
// the VLOS frame (LES_VlosPilot.h): take off, climb, the pirouette, back over the start, land,
// disarm.
#pragma once

#include "lessons/LES_Lesson.h"
#include "lessons/LES_VlosPilot.h"

class CLesson_M_VLOS_Pilot_HOVER : public CLesson, public TVlosSteps
{
public:
    enum { SUB_LESSONS = 18, MAX_POINTS = 9 };
    // The frame's steps, the figure's two under the hover's names.
    enum
    {
        STEP_3_MOVING_TO_HOVER_POSITION = STEP_3_MOVING_TO_NEXT_POSITION,
        STEP_4_PIROUETTING = STEP_4_FIGURE,
    };

    // One sub-lesson.
    struct TRow
    {
        const char* name;
        int flightMode;           // 11 attitude, 12 GPS
        float windSpeed_kmh;
        float windDirection_deg;  // VLOS_WIND_RANDOM: drawn at each start
        int points;               // 1..9
        float headingOffset_deg[MAX_POINTS];
        float hold_s[MAX_POINTS];
        float transition_s;       // allowed per point for the turn
        int position;             // reference point of the hover
    };
    static const TRow& Row(int subLesson);

    CLesson_M_VLOS_Pilot_HOVER();

    void Start(int level) override;
    void PostModel() override;
    void Stop() override;
    const char* GetSubLessonName(int subLesson) override;
    void Dump(CStr& out) override;
    const char* GetLessonId(int subLesson) override;
    void SetDefaultParameters() override;
    void SetSubLessonParameters() override;
    void SetupScene() override;

    static const char* StepName(int step);

    int m_hHint = -1;
    int m_iStep = STEP_0_LANDED;
    int m_iPirouettePoint = -1;     // -1 before the first point
    uint8_t m_bNextPoint = 0;       // take the next point on the next frame
    int m_iPirouetteDirection = 1;  // +1 or -1
    float m_fTotalHold = 0.0f;      // s, the sum of the row's holds

private:
    void RunArrival();
    void RunPirouette();
    float ProgressTarget();
};
