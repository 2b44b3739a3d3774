// LES_HuExams.h - the multirotor HU exams at the exam field of the scenario: hover (slot 17),
// figure eight around two posts (slot 18) and emergency landing among intruding cyclists
// (slot 19).
//
// The field: the pilot stands at (-200, 460, 22.8) looking south, the take-off and landing point
// is (-200, 450, 21) on ground at height 21. CLesson_M_HuExam holds what the three exams share:
// their defaults, the sub-lesson wind, the message on the board and the area, flight-mode and
// GPS checks. The exams read the world through the lesson features (hover mark, progress,
// direction arrows, invisible wall, flight mode, read-outs, pattern, obstacles, ground
// intruders) and the flown model; they change nothing outside them but the model's panel.
#pragma once

#include "core/MathUtil.h"
#include "lessons/LES_FeatureDirectionArrows.h"
#include "lessons/LES_Lesson.h"

class CLessonFeature_Pattern;

// Where the exams are flown (world m).
const TVec3 HU_PILOT_POS{-200.0f, 460.0f, 22.8f};
const TVec3 HU_LANDING_POINT{-200.0f, 450.0f, 21.0f};

// A wind heading drawn at random at every start.
constexpr float HU_WIND_RANDOM = 7777.0f;

class CLesson_M_HuExam : public CLesson
{
public:
    CLesson_M_HuExam(int slot, int subLessonCount);

    void Stop() override;

    // The gust (%) that goes with a wind speed: none in calm air, 20 at 5 km/h, 30 from 12 km/h
    // up, linear in between.
    static float WindGust(float windKmh);
    // A wind heading of the tables: HU_WIND_RANDOM draws one (0..360 deg).
    static float DrawWindHeading(float tableHeading);

    int m_hMessage = -1;
    int m_iStep = 0;

protected:
    // The defaults the three exams share: the pilot at the field, the manual-zoom camera, the
    // motors off, the scene's objects hidden, the feedback panel and the time bar at the bottom.
    void SetExamDefaults();
    // The start the three exams share: the model at pos heading 180, the motors off, the wind of
    // the sub-lesson with its gust, 60 s on the progress stopwatch.
    void SetExamStart(const TVec3& pos, float windKmh, float windHeading);

    // The hover mark at pos with its inner and outer radii (m), shown or hidden at once.
    static void StartHoverMark(const TVec3& pos, float distIn, float distOut, bool hidden);

    // The arrows' four height limits switched off.
    static void ArrowHeightsOff(CLessonFeature_DirectionArrows& arrows);

    // The checks; each ends the exam through AddFailure and returns true when it failed.
    // Outside the exam box for longer than the crossed side's seconds.
    bool CheckArea();
    // The flight mode or the course lock is not the required one (a boundary passes).
    bool CheckFlightMode();
    // A model with a GPS receiver took off before the receiver had its fix.
    bool CheckGps();
};

// The hover exam: arm, climb into the height band and hover over the ring in the attitude mode
// until 30 s inside the ring and the band have been collected.
class CLesson_M_HuExam_HOVER : public CLesson_M_HuExam
{
public:
    enum { STEP_0_LANDED = 0, STEP_1_ARMED = 1, STEP_2_ASCENDING = 2, STEP_3_HOVERING = 3, STEP_DONE = 4 };
    enum { SUB_LESSONS = 3 };

    CLesson_M_HuExam_HOVER();

    void PostModel() override;
    const char* GetSubLessonName(int subLesson) override;
    const char* GetLessonId(int) override { return "M_EXAM_HU_HOVER"; }
    void SetDefaultParameters() override;
    void SetSubLessonParameters() override;
    void SetupScene() override;
    void Dump(CStr& out) override;
    static const char* StepName(int step);

private:
    void RunStep();
};

// The figure-eight exam: two eights around two posts 3 m apart, low over the field, each
// crossing of the lines through and beside the posts in the expected order, the nose out or
// forward as the sub-lesson asks.
class CLesson_M_HuExam_FIGEIGHT : public CLesson_M_HuExam
{
public:
    enum { F8DIR_NF_L = 0, F8DIR_NF_R = 1, F8DIR_FN_L = 2, F8DIR_FN_R = 3 };
    enum { SUB_LESSONS = 8, CROSSINGS = 9, EIGHTS = 2 };
    // Crossing codes: C(entre line), L(eft post's side) or R(ight post's side); the side the
    // model is on (F far, N near, L or R beyond a post) and the way it moves.
    enum
    {
        C_NULL = 0,
        C_PC_MNF = 1,
        C_PC_MFN = 2,
        C_PL_SF_ML = 3,
        C_PL_SF_MR = 4,
        C_PR_SF_ML = 5,
        C_PR_SF_MR = 6,
        C_PL_SN_ML = 7,
        C_PL_SN_MR = 8,
        C_PR_SN_ML = 9,
        C_PR_SN_MR = 10,
        C_PL_SL_MNF = 11,
        C_PL_SL_MFN = 12,
        C_PR_SR_MNF = 13,
        C_PR_SR_MFN = 14,
    };

    // Where the model is among the posts (world y below 442 is far from the pilot; beyond
    // x -198.5 lies the post on the pilot's left, beyond x -201.5 the one on his right).
    struct TZones
    {
        bool far = false;
        bool left = false;      // x > -198.5
        bool between = false;
        bool right = false;     // x < -201.5
    };
    struct TTracker
    {
        int step = 0;
        int crossings = 0;
        int expected[CROSSINGS] = {};
        int lastCode = C_NULL;
        int badHeadings = 0;
        TVec3 lastPosition{};
        TZones zones;
        bool havePosition = false;
    };

    CLesson_M_HuExam_FIGEIGHT();

    void PostModel() override;
    const char* GetSubLessonName(int subLesson) override;
    const char* GetLessonId(int) override { return "M_EXAM_HU_FIGEIGHT"; }
    void SetDefaultParameters() override;
    void SetSubLessonParameters() override;
    void SetupScene() override;
    void Dump(CStr& out) override;

    static TZones ZonesAt(const TVec3& p);
    // The crossing from one frame's zones to the next's (C_NULL: none).
    static int Classify(const TZones& before, const TZones& now);
    static const char* CodeName(int code);
    static const char* DirectionName(int direction);
    // The nine crossings of an eight flown in the direction.
    static const int* ExpectedSequence(int direction);
    // The figure drawn for the direction: the band round the posts the way it is to be flown,
    // its top-view map and its running light.
    static void PlaceFigure(CLessonFeature_Pattern& figure, int direction);
    bool IsNoseForward() const { return m_fAttitude == CLessonFeature_DirectionArrows::HEADING_NOSE_FORWARD; }

    int m_iDirection = F8DIR_NF_L;
    bool m_bNearStart = true;
    float m_fAttitude = 180.0f;
    int m_iEights = 0;   // complete eights
    TTracker m_Tracker;

private:
    void RunStep();
    // The crossing of this frame: C_NULL, an accepted one (its code), or -1 when it was out of
    // order and the exam has ended.
    int TrackCrossing(const TVec3& p);
};

// The emergency-landing exam: take off, hover over the work area, then land at once on the
// landing point when cyclists cross the field, keeping away from them, and stop the motors.
class CLesson_M_HuExam_EmergLanding : public CLesson_M_HuExam
{
public:
    enum
    {
        STEP_0_ARMING = 0,
        STEP_1_TAKINGOFF = 1,
        STEP_2_MOVING_TO_WORK_AREA = 2,
        STEP_3_HOVERING = 3,
        STEP_4_MOVING_TO_LP = 4,
        STEP_6_DISARMING = 5,
    };
    enum { SUB_LESSONS = 1 };

    CLesson_M_HuExam_EmergLanding();

    void PostModel() override;
    void Stop() override;
    const char* GetSubLessonName(int subLesson) override { return subLesson == 0 ? "1" : "???"; }
    const char* GetLessonId(int) override { return "M_EXAM_HU_EMERGLANDING"; }
    void SetDefaultParameters() override;
    void SetSubLessonParameters() override;
    void SetupScene() override;
    void Dump(CStr& out) override;
    static const char* StepName(int step);

    int m_hPeopleMessage = -1;

private:
    void RunStep();
    void CheckPeople();
};
