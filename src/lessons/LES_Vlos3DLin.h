// LES_Vlos3DLin.h - CLesson_M_VLOS_Pilot_3D_Lin (slot 12, "M_VLOS_PILOT_3D"): figures that change
// height, flown point to point in the attitude mode without wind: a square and a diamond on a
// slope (the far side higher), a rectangle and an inverted triangle upright across the line of
// sight, nose out, nose in or nose forward. A star stands at each high point and is collected
// there; at low points the hover mark is held for the row's hold time. The figure is shown as
// footprint and point markers, revealed leg by leg.
#pragma once

#include "lessons/LES_Lesson.h"
#include "lessons/LES_VlosPilot.h"

class CLesson_M_VLOS_Pilot_3D_Lin : public CLesson, public TVlosSteps
{
public:
    enum { SUB_LESSONS = 8, MAX_POINTS = 6 };
    struct TRow
    {
        const char* name;
        int headingMode;                 // 0 nose out, 1 nose in, 2 nose forward
        int count;
        int points[MAX_POINTS];          // VLOS reference points
        float starHeight[MAX_POINTS];    // m above the ground
        float arrowHeight[MAX_POINTS];   // m above the ground
        float hold_s;
        int drawMask;
    };
    static const TRow kRows[SUB_LESSONS];

    CLesson_M_VLOS_Pilot_3D_Lin();

    void Stop() override;
    void PostModel() override;
    void Dump(CStr& out) override;
    const char* GetSubLessonName(int subLesson) override;
    const char* GetLessonId(int) override { return "M_VLOS_PILOT_3D"; }
    void SetDefaultParameters() override;
    void SetSubLessonParameters() override;
    void SetupScene() override;

    const TRow& Row() const { return kRows[m_iLevel >= 0 && m_iLevel < SUB_LESSONS ? m_iLevel : 0]; }
    static const char* StepName(int step);
    // The figure's time: each leg's ground length / 2 + 2 s, the holds, and 2 s a point.
    static float TimeLimit(const TRow& row);

    int m_hHint = -1;
    int m_iStep = STEP_0_LANDED;
    int m_iPoint = 0;

private:
    void RunSteps();
    // The lesson's own steps: from point to point and the hold at each.
    void RunFigure();
    void Arrive();
    // The point is done: the ding (unless the hold already played it), then on to the next point
    // or back to the landing point.
    void PointDone(bool dingHere);
};
