// LES_VlosDescent.h - CLesson_M_VLOS_Pilot_Descent (slot 13, "M_VLOS_PILOT_DESCENT"): a
// multirotor carrying a parcel learns what a fast vertical descent does to it. Three sub-lessons
// lead the model into the vortex ring state (the lesson strengthens the propellers' descent
// reflow while the throttle is held down with the cyclic centred, and keeps them in the state
// until the pilot reacts): one ends under the parachute, two are recovered by flying out
// sideways, one of them with the simulation frozen until the pilot moves the stick. Two more
// teach fast descents that avoid the state: a straight glide from 300 m out towards the landing
// point, and a descent in circles following a star.
//
// The model starts in the air with its motors running in the GPS mode, without wind. Each row
// runs its own step machine (rows 0-2 share one); the landings at the end are those of the
// other VLOS lessons.
#pragma once

#include "core/MathUtil.h"
#include "core/Stopwatch.h"
#include "core/TableData.h"
#include "lessons/LES_Lesson.h"

class CSceneObject;

class CLesson_M_VLOS_Pilot_Descent : public CLesson
{
public:
    enum { SUB_LESSONS = 5 };
    enum { ROW_VRS_CRASH = 0, ROW_VRS_RECOVER_WAIT = 1, ROW_VRS_RECOVER = 2, ROW_STRAIGHT = 3, ROW_CIRCLES = 4 };
    // Rows 0-2.
    enum
    {
        VRS_INIT = 0,
        VRS_ASCENDING = 1,
        VRS_DESCENDING = 2,
        VRS_WAIT = 3,          // row 0: throttle up; rows 1 and 2: the cyclic pushed
        VRS_IN_VORTEX_RING = 4,
        VRS_END = 5,           // row 0: under the parachute; rows 1 and 2: recovering
    };
    // Row 3.
    enum { STRAIGHT_INIT = 0, STRAIGHT_DESCENDING = 1, STRAIGHT_LANDING = 2, STRAIGHT_LANDED = 3 };
    // Row 4.
    enum
    {
        CIRCLES_INIT = 0,
        CIRCLES_ASCENDING = 1,
        CIRCLES_DESCENDING = 2,
        CIRCLES_MOVING_TO_TOLP = 3,
        CIRCLES_LANDING = 4,
        CIRCLES_LANDED = 5,
    };

    struct TRow
    {
        const char* name;
        int flightMode;        // 12: GPS
        int courseLock;
        float windKmh;
        float windDir_deg;
        float back_m;          // start offset along -x from the landing point
        float away_m;          // start offset along -y
        float lowStart_m;      // first-attempt start height of the circles
        float target_m;        // height above the ground the figure starts from
        float headingOffset_deg;
    };
    static const TRow kRows[SUB_LESSONS];

    // The straight descent aims at this point: 20 m west of the landing point, 2 m up.
    static const TVec3 kAimPoint;

    CLesson_M_VLOS_Pilot_Descent();
    ~CLesson_M_VLOS_Pilot_Descent() override;

    void Stop() override;
    void PostModel() override;
    void Render3D() override;
    void OnScenarioLoaded() override { m_pParcel = nullptr; }
    void Dump(CStr& out) override;
    const char* GetSubLessonName(int subLesson) override;
    const char* GetLessonId(int) override { return "M_VLOS_PILOT_DESCENT"; }
    void SetDefaultParameters() override;
    void SetSubLessonParameters() override;
    void SetupScene() override;

    const TRow& Row() const { return kRows[m_iLevel >= 0 && m_iLevel < SUB_LESSONS ? m_iLevel : 0]; }
    int CurrentStep() const;
    static const char* StepName(int row, int step);

    // Strengthens the propellers' descent reflow while the throttle is down and the cyclic
    // centred, and weakens it again otherwise (6 after 36 s).
    void RunVortexReflow();
    void ResetVortexReflow();

    // The angle (deg) between the velocity (vx, 0, vz) and the way from the position to the aim
    // point in the x-z plane; *pAbove tells on which side of that way the velocity points.
    static float GlideAngleError(const TVec3& position, const TVec3& velocity, const TVec3& aim, bool* pAbove);
    // Three-colour blend: c0 at 0, c1 at 0.5, c2 at 1 (t is not limited).
    static TColorRGBA8 LerpColor3RGBA(float t, const TColorRGBA8& c0, const TColorRGBA8& c1, const TColorRGBA8& c2);

    int m_hHint = -1;
    int m_hHint2 = -1;
    int m_hHint3 = -1;
    int m_iStepVrs = VRS_INIT;
    int m_iStepStraight = STRAIGHT_INIT;
    int m_iStepCircles = CIRCLES_INIT;
    CSceneObject* m_pParcel = nullptr;   // the scene's, from set-up to Stop
    CValueTracker m_trStickThrottleDown;
    CValueTracker m_trSticksWrong;       // straight descent
    CValueTracker m_trAngleWrong;
    CValueTracker m_trCirclesSticksWrong;
    float m_fAngleError_deg = 0.0f;
    float m_fAngleErrorNorm = 0.0f;
    bool m_bAbove = false;
    bool m_bAngleCheckActive = false;
    bool m_bCirclingActive = false;
    CStopwatch m_swRecover;

private:
    void RunVrsRow();
    void RunStraightRow();
    void RunCirclesRow();
    // A condition judged over time: while it is wrong the tracker counts the seconds up (at 1 a
    // second) and the hint shows; while right it counts them down and the hint goes at once.
    // True once it has been wrong for a net 2 s.
    bool JudgeOverTime(CValueTracker& tracker, int& hint, bool wrong, const char* key, int kind);
    // Common every-frame checks; true when the lesson has ended.
    bool CheckGamingArea();
    bool CheckFlightMode(bool courseLockToo);
    // The fast descents' checks: more than a second in the vortex ring state, the gaming area,
    // and where the row judges it the flight mode.
    void CheckFastDescent(bool modeJudged, bool courseLockToo);
    void PlaceParcel();
    void RemoveParcel();
    float HeightAboveGround() const;
};
