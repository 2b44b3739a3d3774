// LES_VlosLines.h - CLesson_M_VLOS_Pilot_2D_Lin (slot 10, "M_VLOS_PILOT_2D_LIN"): the
// multirotor pilot flies at constant height from point to point of the field in front of him:
// sideways along a line, round a square and round a diamond, nose out, nose in or nose forward,
// in the attitude or GPS mode, with or without the course lock, in calm, light or strong wind.
//
// The hover mark glides to each point; the pilot follows it and holds there for 3 s (the first
// point counts too). Squares and diamonds show their figure as a band on the ground from the
// first point to the last. While moving, the nose must point where the row says (nose forward:
// along the leg); a heading off for more than 3 s fails. Built on the VLOS frame
// (LES_VlosPilot.h).
#pragma once

#include "lessons/LES_Lesson.h"
#include "lessons/LES_VlosPilot.h"

class CLesson_M_VLOS_Pilot_2D_Lin : public CLesson, public TVlosSteps
{
public:
    enum { SUB_LESSONS = 18, MAX_POINTS = 6 };
    struct TRow
    {
        const char* name;
        int flightMode;           // 11 attitude, 12 GPS
        int courseLock;           // CCL_ON, CCL_OFF
        int headingMode;          // VLOS_NOSE_OUT, VLOS_NOSE_IN, VLOS_NOSE_FORWARD
        float windSpeed_kmh;
        float windDirection_deg;  // VLOS_WIND_RANDOM: drawn at each start
        int points;               // 4..6
        int point[MAX_POINTS];    // reference points
        float hold_s;
    };
    static const TRow& Row(int subLesson);
    // The row's time limit: each leg at 2 m/s plus 2 s, the holds, and 2 s per point.
    static float TimeLimit(const TRow& row);

    CLesson_M_VLOS_Pilot_2D_Lin();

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
    // The heading asked for while flying to point `index` (deg, or CONDITION_DISABLED).
    float LegHeading(int index) const;

    int m_hHint = -1;
    int m_iStep = STEP_0_LANDED;
    int m_iPoint = 0;

private:
    void RunMoving();
    void RunFigure();
    float ProgressTarget();
    float HoldHeading() const;
};
