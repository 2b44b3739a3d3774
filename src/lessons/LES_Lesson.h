// LES_Lesson.h - CLesson, the base of every lesson and exam.
//
// One object of each concrete lesson exists for the whole run (the lesson admin makes them);
// the fly screen runs at most one at a time. The base owns what all lessons share: the common
// parameters, the state machine from the start checks through the flight to the report page,
// the recording of the result, the scene set-up, the key handling during a lesson and the
// lesson texts. A derived lesson supplies its token, its sub-lesson tokens and parameters and
// its own checks while IN_PROGRESS; it ends the run through SetState, AddFailure and the like.
//
// Everything outside the lesson is reached through g_pLessonWorld (LES_LessonWorld.h). The
// overlay and the report page are drawn in LES_LessonDisplay.cpp.
#pragma once

#include "core/Stopwatch.h"
#include "core/Str.h"

class CPropertySet_LessonCommon;
class CWaypointPath;
class CControlPageEx;
class CCI_Button;
struct TKeyEvent;
struct TGRRect;

// The next lesson starts directly after a success: no reload, no start waits.
extern bool g_bLessonChain;
// Restart without the intro path (the report's restart choice); the fly screen clears it.
extern bool g_bLessonRestarted;

class CLesson
{
public:
    enum
    {
        FIRST_RUN = 1,
        PATH_3D = 2,
        WAIT_FLIGHT_MODE = 3,
        WAIT_STICKS = 4,
        WAIT_MODEL_TRIM = 5,
        IN_PROGRESS = 6,
        SUCCEEDED = 7,
        FINISHED = 8,
        REPORTING = 9,
    };
    enum { MAX_SUB_LESSONS = 35, TRAIL_POINTS = 100 };
    enum { RESULT_PASS = 1, RESULT_FAIL = 2, RESULT_ESC = 3, RESULT_RESTART = 4 };
    // Report buttons (focus): other lesson, repeat, next lesson.
    enum { BUTTON_OTHER = 0, BUTTON_REPEAT = 1, BUTTON_NEXT = 2 };
    enum { KEY_ESCAPE = 1, KEY_PAUSE = 197 };

    CLesson(int lessonSlot, int subLessonCount);
    virtual ~CLesson();
    CLesson(const CLesson&) = delete;
    CLesson& operator=(const CLesson&) = delete;

    // ---- virtual operations
    virtual void Start(int level);
    virtual void PreModel();
    virtual void PostModel();
    virtual void Stop();
    virtual bool IsEnabled() { return true; }
    virtual int OnGameEvent(int value) { return value; }
    virtual const char* GetSubLessonName(int subLesson) = 0;
    virtual bool IsReady() { return true; }
    virtual void Render2D();
    virtual void Render3D();
    virtual void OnScenarioLoaded() {}
    virtual void Dump(CStr& out);
    virtual const char* GetLessonId(int subLesson) = 0;
    virtual void SetDefaultParameters() = 0;
    virtual void SetSubLessonParameters() = 0;
    virtual void SetupScene();

    // ---- the state machine
    void SetState(int state);
    int GetState() const { return m_iState; }
    static const char* StateName(int state);
    // A failure reason: mode 2 (and 1 unless the timer is paused) ends the run; 0 shows it and
    // goes on.
    void AddFailure(const char* text, int mode);
    void ForceFail();
    void ForcePass();
    void RecordResult(int code);
    // 0 not handled, 314 consumed, or a command id.
    int HandleEvent(const TKeyEvent& ev);
    void RunFeatures();
    void StopPages();

    // ---- scene steps lessons also call
    void PlaceModel();
    void ApplyWind();
    void ApplyInstrumentPanelMode();
    void AddWindDriftToStartVelocity();
    void FreezeModel(int method, bool on);
    void SetInstrumentPanelOffset(int a, int b);

    // ---- queries
    int GetPassCount() const;
    int GetFailCount() const;
    // Radio function n (1 aileron, 2 elevator, 3 throttle, 4 rudder): -1..1, and 0..1.
    float GetFunctionValue(int n) const;
    float GetFunctionValue01(int n) const { return (GetFunctionValue(n) + 1.0f) * 0.5f; }
    int GetSlot() const { return m_iLessonSlot; }
    int GetLevel() const { return m_iLevel; }
    int GetSubLessonCount() const { return m_iSubLessonCount; }
    bool IsStarted() const { return m_bStarted != 0; }
    CPropertySet_LessonCommon* GetCommon() const { return m_pCommon; }

    // ---- texts (sub-lesson -1: the current level)
    const char* GetLessonTitleKey(int subLesson = -1);
    const char* GetSubLessonDescriptionKey(int subLesson = -1);
    const char* GetLessonTitle(int subLesson = -1);
    const char* GetSubLessonDescription(int subLesson = -1);
    // Broken into lines for `font` (-1: the normal font) as the lesson's overlay draws it.
    const char* GetSubLessonDescriptionWrapped(int subLesson = -1, int font = -1);
    const char* GetSubLessonTitle(int subLesson = -1);

    // ---- the report (LES_LessonDisplay.cpp)
    // Each frame in REPORTING: the choice by stick (hold fully left, back or right for 0.5 s
    // after centring it once).
    void UpdateReportStickChoice();
    // The pass and fail tallies' bars: widths of the bars for a count (at most 400 px in all).
    static int TallyBars(int count, int unitWidth, int* pWidths, int maxBars);

    // ---- members (in the order the lesson keeps them)
    CPropertySet_LessonCommon* m_pCommon;   // owned
    int m_iLessonSlot;
    int m_iSubLessonCount;
    int m_iLevel = -1;
    CStr* m_pSubLessonTitles = nullptr;     // owned, m_iSubLessonCount texts, built on first use
    int m_iState = FIRST_RUN;
    CStr m_sResult;                          // failure reasons, each ended by "\n"
    int m_iResultCode = 0;
    uint8_t m_bPassed = 1;
    CStopwatch m_swLesson;
    CStopwatch m_swProgress;
    CStopwatch m_swReport;
    float m_fDamageAtStart = -1.0f;
    int m_iDamageCountAtStart = -1;
    uint8_t m_bDamageReported = 0;
    uint8_t m_bStarted = 0;
    CStr m_aLessonTitle[MAX_SUB_LESSONS];
    CStr m_aSubLessonDescription[MAX_SUB_LESSONS];
    CStr m_aSubLessonDescriptionWrapped[MAX_SUB_LESSONS];
    CControlPageEx* m_pReportPage = nullptr;         // owned
    CCI_Button* m_pOtherLessonButton = nullptr;      // owned by the page
    CCI_Button* m_pRepeatButton = nullptr;
    CCI_Button* m_pNextButton = nullptr;
    CControlPageEx* m_pInProgressPage = nullptr;     // owned
    CCI_Button* m_pPauseTimerButton = nullptr;
    uint8_t m_bTimerPaused = 0;
    float m_fProgressTarget = 0.0f;
    float m_fProgressShown = 0.0f;
    int m_hThrottleRequestMsg = -1;
    int m_hCenterSticksMsg = -1;
    CStopwatch m_swEnd;
    CStopwatch m_swReportPause;
    float m_vModelPosRelRunway[3] = {0, 0, 0};
    const char* m_pszSuccessMessage = "";
    int m_iStickSprite = -1;
    int m_iStickSpriteNoBorder = -1;
    int m_iCursorX = -1;
    int m_iCursorY = -1;
    uint8_t m_bStickChoiceLocked = 1;
    float m_aStickTrail[TRAIL_POINTS][2] = {};
    CStopwatch m_swHoldLeft;
    CStopwatch m_swHoldCentre;
    CStopwatch m_swHoldRight;
    CWaypointPath* m_pCameraPath;           // owned

    // Display pixels at the left that the lesson's texts keep clear of: the fly screen's warning
    // lamps lit in this frame (0: none).
    int m_nTextLeft = 0;

    // Where the fly screen's message boards may write without touching what the lesson drew in
    // its last frame (display pixels): below its texts at the top (titles, description, the
    // pylon race's tables), above those at the foot (restart hint, time bar), right of those
    // beside the middle (the throttle read-out and hint). Reset by each Render2D; a lesson's
    // own drawing adds to it through NoteOwnText.
    struct TBoardRoom
    {
        int top = 0;
        int bottom = 0;   // 0: no limit
        int left = 0;
    };
    const TBoardRoom& GetBoardRoom() const { return m_BoardRoom; }
    // The report covers the flight: the boards are not shown over it.
    bool IsReportShown() const { return m_iState == REPORTING; }

    // The report's button states (the buttons mirror them when they exist).
    bool m_bNextEnabled = true;
    int m_iFocus = BUTTON_REPEAT;

protected:
    // Adds a text or bar the lesson drew (display pixels, a display of w x h) to the room the
    // boards keep clear of.
    void NoteOwnText(const TGRRect& r, int w, int h);
    void EnterFinished();
    void RequestFocus(int button);
    void BuildPages();     // LES_LessonDisplay.cpp
    void FreePages();
    void RunInProgressPage();
    bool PauseButtonClicked();
    int RunReportPage(const TKeyEvent* pEvent);
    void RenderOverlay();
    void RenderReport();

private:
    const char* SubLessonTitleAt(int subLesson);
    TBoardRoom m_BoardRoom;
    int m_aDescriptionWrapFont[MAX_SUB_LESSONS] = {};   // the font each wrapped text was broken for
};

// Translated text of a key (the key itself without a translator).
const char* LessonText(const char* key);
