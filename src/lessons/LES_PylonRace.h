// LES_PylonRace.h - CLesson_A_PYLON (slot 14, "A_PYLON_PYLON"): a timed race of three or five laps
// round a far pylon 150 m out and two near pylons, from the take-off to the landing. Each lap
// passes four gates whose side is checked; a lap with a wrong entry is marked "!" and sets no
// record. Lap times, the total and the pilot's best times (kept in the profile's game records:
// register 0 the first lap, 1 any later lap, 2 the total, in hundredths of a second) are shown.
// The race never fails on its own: only the base's damage failure applies.
#pragma once

#include "core/Stopwatch.h"
#include "lessons/LES_Lesson.h"
#include "lessons/LES_LessonMarks.h"

class CLesson_A_PYLON : public CLesson
{
public:
    enum { SUB_LESSONS = 2, MAX_LAPS = 8, GATES = 4 };
    enum { STEP_0_LANDED = 0, STEP_1_FLYING = 1, STEP_2_LANDING = 2 };
    static constexpr float kGateOpen = -999.0f;
    struct TLap
    {
        float time_s = 0.0f;   // 0: not flown
        uint8_t wrongEntry = 0;
        uint8_t isRecord = 0;
    };

    CLesson_A_PYLON() : CLesson(14, SUB_LESSONS) {}
    ~CLesson_A_PYLON() override;

    void Start(int level) override;
    void PostModel() override;
    void Stop() override;
    const char* GetSubLessonName(int subLesson) override;
    void Render2D() override;
    void Render3D() override;
    void OnScenarioLoaded() override { m_Posts.Forget(); }
    void Dump(CStr& out) override;
    const char* GetLessonId(int) override { return "A_PYLON_PYLON"; }
    void SetDefaultParameters() override;
    void SetSubLessonParameters() override;
    void SetupScene() override;

    // One frame of the lap logic with the model at (dx, dy) from the start position.
    void RunLap(const TVec3& modelPos, float dx, float dy);
    // The lap table's text as drawn (tabs between the columns).
    void LapTableText(CStr& out);
    static const char* StepName(int step);

    int m_hMsg = -1;
    CLessonMarks m_Posts{3};
    TVec3 m_vStart;
    TVec3 m_avPylon[3];
    int m_nLaps = 3;
    int m_iLap = 0;   // laps completed
    CStopwatch m_swLap;
    float m_fTotal = 0.0f;
    int m_iBestLap = -1;
    uint8_t m_bFinished = 0;
    uint8_t m_bTotalRecord = 0;
    float m_afGate[GATES];
    TVec3 m_avGatePos[GATES];
    TColorRGBA8 m_aGateColour[GATES];
    TLap m_aLaps[MAX_LAPS];
    int m_iStep = STEP_0_LANDED;
    int m_iRecord = -1;   // the game record's index in the profile; -1 none
    float m_fBestFirst = 0.0f, m_fBestOther = 0.0f, m_fBestTotal = 0.0f;   // s, as read at Start

private:
    void CrossGate(int gate, float dy, const TVec3& pos, bool correct);
    // Stores the time in the register when it beats the stored best; true when a previous best
    // existed and was beaten (a record to announce).
    bool CheckRecord(int reg, float time_s);
    void ResetGates();
};
