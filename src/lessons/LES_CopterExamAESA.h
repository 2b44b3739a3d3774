// LES_CopterExamAESA.h - CLesson_Copter_Exam_AESA (slot 8, "COPTER_EXAM_AESA"): the multirotor
// pilot exam flown in the attitude mode over the exam field (pilot at (-200, 460, 22.8), take-off
// and landing point (-200, 450, 21), ground at 21). Ten figures without wind, the same ten in
// wind (the "W_" sub-lessons) and two inactive places.
//
// The figures chain: a figure that succeeds hands the flight on to the next one from where the
// model is, without placing it again (g_bLessonChain). Every figure is one step machine run from
// PostModel while the lesson is IN_PROGRESS (LES_CopterExamAESAFigures.cpp); this file pair
// holds the frame: parameters, the scene each figure builds from the shared lesson features,
// the common checks, the blind boxes of the orientation recovery and the debug text.
//
// The exam owns the five cyclists of the return-home figure (scene objects, from its set-up
// until Stop); everything else it shows belongs to the shared feature set.
#pragma once

#include "core/MathUtil.h"
#include "core/Stopwatch.h"
#include "lessons/LES_Lesson.h"

class CSceneObject;

class CLesson_Copter_Exam_AESA : public CLesson
{
public:
    enum { SUB_LESSONS = 22, INTRUDERS = 5 };
    // Figure families.
    enum
    {
        FAM_NONE = 0,
        FAM_HOVER,         // H
        FAM_S,             // S away or coming
        FAM_LATERAL,       // L
        FAM_LAND_FAR,      // F
        FAM_ORIENTATION,   // O
        FAM_RTH,           // R
        FAM_HELIX,         // X
        FAM_TRANSLATION,   // T
    };
    // Far landing steps.
    enum { LF_LANDED = 0, LF_LANDED_TAKEOFFALT, LF_TAKEOFFALT_FARPOS, LF_FARPOS_FARPOSLANDED, LF_FARPOSLANDED };
    // Orientation recovery steps.
    enum { OR_LANDED = 0, OR_LANDED_ALT, OR_BLIND_ROTATION, OR_RECOVERING, OR_LANDPOS, OR_LANDING, OR_DONE };
    // Helix steps.
    enum
    {
        HX_FIRST_RUN = 0, HX_WAIT_ALT, HX_WAIT_ZOOM_OUT, HX_INTRO_LOWER_Z, HX_SIDE1, HX_FAR, HX_SIDE2, HX_NEAR,
        HX_NEAR_GOOD_Z, HX_ENDPOS, HX_DONE = 10,
    };
    // Nose-forward translation steps.
    enum
    {
        TR_FIRST_RUN = 0, TR_ZOOM_OUT, TR_RAISE_Z, TR_P0_P1, TR_P1_P2, TR_P2_P3, TR_P3_P4, TR_P4_TOLP, TR_DESCENDING,
        TR_LANDED, TR_DONE = 10,
    };
    // Route points of the translation.
    enum { RP_P0 = 0, RP_P1, RP_P2, RP_P3, RP_P4, RP_TOLP, ROUTE_POINTS };
    // Cyclists: none, looping (back to the start when past), passing (hidden when past).
    enum { INTRUDERS_NONE = 0, INTRUDERS_LOOPING = 1, INTRUDERS_PASSING = 2 };

    struct TIntruder
    {
        CSceneObject* object = nullptr;   // the scene's, from set-up until Stop
        float x = 0.0f, y = 0.0f, z = 0.0f;
        float speed = 0.0f;               // m/s along x
    };
    struct TReturnHome
    {
        int step = 0;
        uint8_t peopleTooClose = 0;
        CStopwatch sw;
        int intruderState = INTRUDERS_NONE;
        TIntruder intruders[INTRUDERS];
    };

    CLesson_Copter_Exam_AESA();
    ~CLesson_Copter_Exam_AESA() override;

    void PostModel() override;
    void Stop() override;
    const char* GetSubLessonName(int subLesson) override;
    void Render2D() override;
    void Dump(CStr& out) override;
    const char* GetLessonId(int subLesson) override;
    void SetDefaultParameters() override;
    void SetSubLessonParameters() override;
    void SetupScene() override;

    static int FamilyOf(int subLesson);
    static bool IsWindTwin(int subLesson) { return subLesson >= 12 && subLesson < SUB_LESSONS; }
    int Family() const { return FamilyOf(m_iLevel); }

    // ---- the step machines (LES_CopterExamAESAFigures.cpp), one frame each
    void RunHover();
    void RunS();
    void RunLateral();
    void RunLandFar();
    void RunOrientationRecovery();
    void RunReturnHome();
    void MoveIntruders(float dt);
    void RunHelix();
    void RunTranslation();

    // ---- checks and helpers the machines share
    // The invisible wall's delayed verdict; false once the run has failed.
    bool CheckGamingArea();
    // Fails when the model's receiver has the GPS function without a fix yet.
    void CheckGps();
    // After a second on the ground the model must stand inside the landing mark's outer ring.
    bool CheckLandingArea();
    // Starts the progress stopwatch unless it runs already.
    void StartLessonTimer();
    bool LessonTimerRuns() const { return !m_swProgress.IsStopped(); }
    void Fail(const char* key) { AddFailure(LessonText(key), 1); }
    void HoldHint(const char* key, int kind);
    void ReleaseHint();
    void SetArrowsZ(float minFail, float minSuccess, float maxSuccess, float maxFail);
    void SetProgress(float fraction);
    // The helix's height band around the expected height of its new step.
    void SetHelixStep(int step);
    // One leg of the translation: ding, star and mark sent on, the heading of the leg.
    void TranslationLeg(const TVec3& from, const TVec3& to);

    // ---- members
    int m_hHint = -1;
    int m_iHoverStep = 0;
    int Expecting = 0;
    TVec3 m_vReference{99999.9f, 0, 0};
    TVec3 m_vLastTurn{};
    int Progress = 0;
    float ModelMostAdvancedPosY = 0.0f;
    int CountHeadingChanges = 0;
    float m_fPrevVx = 0.0f;
    bool m_bAway = false;
    uint8_t m_abLateral[3] = {};
    int m_iLateralCount = 0;
    float m_afExpectedZ[10] = {};     // helix steps 1..10
    int m_iHelixStep = 0;
    int HeadingChanges = 0;
    float m_afPrevVel[2] = {};
    CStopwatch m_swHelix;
    bool m_bLeft = false;
    TVec3 m_avRoute[ROUTE_POINTS];
    int m_iTranslationStep = 0;
    CStopwatch m_swTranslation;
    int m_iLandingStep = 0;
    int m_iRecoveryStep = 0;
    CStopwatch m_swRecovery;
    uint8_t ModelMovingTowardsPilot_AngleOK = 0;
    uint8_t ModelMovingTowardsPilot_VelOK = 0;
    uint8_t m_bBlind = 0;
    TReturnHome m_RTH;
};
