// LES_Lesson.cpp - the lesson base: start and stop, the state machine, failures and results,
// keys, scene set-up and texts.
#include "lessons/LES_Lesson.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/FrameClock.h"
#include "core/MathUtil.h"
#include "core/Random.h"
#include "core/Translator.h"
#include "core/WaypointPath.h"
#include "input/J2_KeyEvent.h"
#include "lessons/LES_LessonAdmin.h"
#include "lessons/LES_LessonCommon.h"
#include "lessons/LES_LessonFeatures.h"
#include "lessons/LES_LessonWorld.h"
#include "lessons/LES_TrainingProgress.h"

// Drives one lesson from Start to its report. Start fills the property set and builds the scene,
// then PostModel moves the state on each frame while SetState does the work of entering a state.
// Failures collect as text in m_sResult, and EnterFinished records a fail when that text is not
// empty. Subclasses supply parameters and checks and pass control on to these base methods.
// g_bLessonChain carries the flight into the next lesson: Start then keeps the scene and the waits
// are skipped until IN_PROGRESS clears it.
bool g_bLessonChain = false;
// While true, entering PATH_3D starts no camera flight.
bool g_bLessonRestarted = false;

namespace
{
// The texts of the start waits and the success messages, looked up again at every change of
// state: they point into the translator's table, which a later table replaces.
const char* s_pCenterSticksText = nullptr;
// Both throttle texts are format strings that take the requested throttle in percent as an int, so
// a translation has to keep that one placeholder.
const char* s_pThrottleLockedText = nullptr;
const char* s_pThrottleFreeText = nullptr;

void LookUpRequestTexts()
{
    s_pCenterSticksText = LessonText("IDS_LS_CR_REQUEST_INITIAL_CENTER_STICKS");
    s_pThrottleLockedText = TranslatedFormat("IDS_LS_CR_REQUEST_INITIAL_THROTTLE_LOCKED");
    s_pThrottleFreeText = TranslatedFormat("IDS_LS_CR_REQUEST_INITIAL_THROTTLE_FREE_AFTER_START");
}

// Tag words of sub-lesson title keys and the texts they append.
const char* const kTitleTags[][2] = {
    {"_CW_", "IDS_LSS_CLOCKWISE"},
    {"_CCW_", "IDS_LSS_COUNTERCLOCKWISE"},
    {"_MAN_", "IDS_LSS_MAN"},
    {"_ATT_", "IDS_LSS_ATT"},
    {"_GPS_", "IDS_LSS_GPS"},
    {"_CL_", "IDS_LSS_COURSE_LOCK"},
    {"_NOSEIN_", "IDS_LSS_NOSE_IN"},
    {"_NOSEOUT_", "IDS_LSS_NOSE_OUT"},
    {"_NOSEFWD_", "IDS_LSS_NOSE_FWD"},
    {"_NOWIND_", "IDS_LSS_NOWIND"},
    {"_LIGHTWINDRND_", "IDS_LSS_LIGHTWINDRND"},
    {"_LIGHTWINDLEFT_", "IDS_LSS_LIGHTWINDLEFT"},
    {"_LIGHTWINDRIGHT_", "IDS_LSS_LIGHTWINDRIGHT"},
    {"_LIGHTWINDAWAY_", "IDS_LSS_LIGHTWINDAWAY"},
    {"_LIGHTWINDCOME_", "IDS_LSS_LIGHTWINDCOME"},
    {"_STRONGWIND_", "IDS_LSS_STRONGWIND"},
    {"_STRONGWINDRND_", "IDS_LSS_STRONGWINDRND"},
    {"_LEFT_", "IDS_LSS_LEFT"},
    {"_RIGHT_", "IDS_LSS_RIGHT"},
};

// The key buffers the key operations hand out (valid until the next call).
char s_TitleKey[300];
// Kept apart from s_TitleKey so that a caller can hold one key of each kind at the same time.
char s_DescriptionKey[300];

// Seconds a stopwatch shows, 0 while it was never started.
float Seconds(CStopwatch& sw) { return (float)sw.GetElapsed(); }
}  // namespace

// Without a translator the key itself comes back, so the result then lives only as long as the
// caller's string.
const char* LessonText(const char* key) { return g_pTranslator ? g_pTranslator->GetText(key, true) : key; }

// ---------------------------------------------------------------- life

CLesson::CLesson(int lessonSlot, int subLessonCount)
    : m_pCommon(new CPropertySet_LessonCommon), m_iLessonSlot(lessonSlot), m_iSubLessonCount(subLessonCount),
      m_pCameraPath(new CWaypointPath)
{
    // The title and description caches are indexed below MAX_SUB_LESSONS, so a larger count is cut
    // here.
    if (m_iSubLessonCount > MAX_SUB_LESSONS)
        m_iSubLessonCount = MAX_SUB_LESSONS;
    BuildPages();
}

// The lesson owns its property set, its camera path and the title array, which exists only once a
// sub-lesson title has been asked for.
CLesson::~CLesson()
{
    delete m_pCommon;
    FreePages();
    delete[] m_pSubLessonTitles;
    delete m_pCameraPath;
}

// ---------------------------------------------------------------- start and stop

void CLesson::Start(int level)
{
    CLessonWorld& w = *g_pLessonWorld;
    w.DropTimedMessages();
    // Set before the parameter calls below, because SetSubLessonParameters picks its row by
    // m_iLevel.
    m_iLevel = level;
    m_sResult.Empty();
    m_iResultCode = 0;   // a run stopped before its end keeps no result of the last one
    // A placeholder until the first PostModel takes the session's damage as the baseline.
    m_fDamageAtStart = -1.0f;
    m_bPassed = 1;
    m_bDamageReported = 0;
    // Assigned directly, so no entry work runs; the first PostModel finds FIRST_RUN and moves on
    // from there.
    m_iState = FIRST_RUN;
    m_bStarted = 1;

    // The order matters: general defaults first, then the lesson's, then the sub-lesson's, each
    // overriding the one before, and only then the scene, which is built from the finished set.
    m_pCommon->SetDefaultValues();
    SetDefaultParameters();
    SetSubLessonParameters();
    SetupScene();

    m_swLesson.Restart();
    // Cleared but not started, and after SetupScene, so a start made during set-up does not last.
    // Until it is started it reads 0 and the time limit cannot run out.
    m_swProgress.Clear();
    m_swEnd.Clear();
    m_swReportPause.Clear();

    // A draw x 3 / 32767 reaches 3 only for the generator's largest value.
    static const char* const kSuccess[4] = {"IDS_LS_SUCCEEDED_MSG1", "IDS_LS_SUCCEEDED_MSG2", "IDS_LS_SUCCEEDED_MSG3",
                                            "IDS_LS_SUCCEEDED_MSG4"};
    // Integer division: a draw of 10922 gives 32766 / 32767 = 0, one of 10923 gives 32769 / 32767
    // = 1. The clamp on the next line keeps the index within the four texts whatever the generator
    // returns.
    const int r = RandomValue() * 3 / 32767;
    m_pszSuccessMessage = LessonText(kSuccess[r < 0 ? 0 : (r > 3 ? 3 : r)]);

    StopPages();
    m_fProgressTarget = 0.0f;
    m_fProgressShown = 0.0f;
    m_bTimerPaused = 0;
    m_bNextEnabled = true;
    m_iFocus = BUTTON_REPEAT;
}

// Leaves m_iState and m_sResult as they are; m_bStarted is what tells that the lesson is off.
// EnterFinished also calls this before it hands a chained flight to the next lesson.
void CLesson::Stop()
{
    CLessonWorld& w = *g_pLessonWorld;
    if (g_pLessonFeatures)
        g_pLessonFeatures->Stop();
    m_swEnd.Clear();
    m_swReportPause.Clear();
    w.ReleaseMessage(m_hThrottleRequestMsg);
    w.ReleaseMessage(m_hCenterSticksMsg);
    m_bStarted = 0;
    StopPages();
    w.CleanUpScene();
    w.SetInstrumentPanelOffset(0, 0);
}

// ---------------------------------------------------------------- scene

void CLesson::SetupScene()
{
    CLessonWorld& w = *g_pLessonWorld;
    CPropertySet_LessonCommon& c = *m_pCommon;
    // Switches off what the previous lesson left active, so an override must activate its own
    // features after calling this method.
    if (g_pLessonFeatures)
        g_pLessonFeatures->DeactivateAll();
    w.ClearFreeze();
    w.SetLessonPause(false);
    // In a chain the loaded scene and the model in flight are kept; loading or placing here would
    // break the continuous flight.
    if (!g_bLessonChain)
    {
        w.LoadScene(c.m_sScenario, c.m_sModel);
        PlaceModel();
    }
    w.SetupScene(c, g_bLessonChain);

    m_pCameraPath->Reset();
    // Points whose x is LESSON_UNSET are skipped one by one, so a gap in the arrays does not end
    // the path.
    for (int i = 0; i < LESSON_PATH_POINTS; ++i)
        if (c.m_avPathPos[i].x != LESSON_UNSET)
            m_pCameraPath->AddPoint(c.m_avPathPos[i], c.m_avPathLookAt[i], "");
    m_pCameraPath->Build();

    ApplyWind();

    // A width of 0 means the lesson gave no rectangle. On a 1920 x 1080 display the bar becomes
    // 1440 x 54 at x = 240, with y = 1080 - 54 - 32 = 994 for layout 1 and y = 162 for layout 2.
    if (c.m_rcTimeBar[2] == 0 && (c.m_iTimeBarLayout == 1 || c.m_iTimeBarLayout == 2))
    {
        int W = 0, H = 0;
        w.GetDisplaySize(&W, &H);
        c.m_rcTimeBar[2] = (int)std::lround(0.75 * W);
        c.m_rcTimeBar[3] = (int)std::lround(0.05 * H);
        c.m_rcTimeBar[0] = (W - c.m_rcTimeBar[2]) / 2;
        c.m_rcTimeBar[1] = c.m_iTimeBarLayout == 1 ? H - c.m_rcTimeBar[3] - 32 : (int)std::lround(0.15 * H);
    }
    // Mode 1 holds through the camera flight; the lesson's own panel setting is applied on
    // entering WAIT_FLIGHT_MODE.
    w.SetInstrumentPanelMode(1);
}

void CLesson::PlaceModel() { g_pLessonWorld->PlaceModel(*m_pCommon); }

void CLesson::ApplyWind() { g_pLessonWorld->ApplyWind(*m_pCommon); }

void CLesson::ApplyInstrumentPanelMode()
{
    const int m = m_pCommon->m_iInstrumentPanel;
    g_pLessonWorld->SetInstrumentPanelMode(m == LESSON_PANEL_FULL ? 3 : (m == LESSON_PANEL_FDBK_ONLY ? 2 : 1));
}

// Turns km/h into m/s along the heading the wind blows to, where 0 deg is +y and 90 deg is +x: 36
// km/h to 90 deg adds 10 m/s to x. It adds on every call, so call it once, after wind and start
// velocity are set. A start velocity that already includes the wind, as in the landing lesson,
// must not go through it.
void CLesson::AddWindDriftToStartVelocity()
{
    const float v = m_pCommon->m_fWindSpeedKmh * 0.2777778f;
    const float a = m_pCommon->m_fWindToHeading * (float)M_PI / 180.0f;
    m_pCommon->m_vStartVelocity.x += v * std::sin(a);
    m_pCommon->m_vStartVelocity.y += v * std::cos(a);
}

void CLesson::FreezeModel(int method, bool on) { g_pLessonWorld->FreezeModel(method, on); }

void CLesson::SetInstrumentPanelOffset(int a, int b) { g_pLessonWorld->SetInstrumentPanelOffset(a, b); }

// ---------------------------------------------------------------- per frame

void CLesson::PreModel()
{
    // Compares states by their enum order, so a new state must go on the right side of
    // WAIT_MODEL_TRIM. Before that state the throttle is left alone, because WAIT_STICKS has to
    // read the pilot's own stick.
    if (m_iState >= WAIT_MODEL_TRIM && m_pCommon->m_fThrottle01_LockedDuringLesson != LESSON_UNSET)
        g_pLessonWorld->HoldThrottle(m_pCommon->m_fThrottle01_LockedDuringLesson);
}

void CLesson::RunFeatures()
{
    if (g_pLessonFeatures)
        g_pLessonFeatures->Run();
}

void CLesson::Render3D()
{
    if (g_pLessonFeatures)
        g_pLessonFeatures->Render3D();
}

// The state blocks are separate ifs in flight order, not an else chain, so a lesson with nothing
// to wait for can run from FIRST_RUN to IN_PROGRESS within one frame.
void CLesson::PostModel()
{
    CLessonWorld& w = *g_pLessonWorld;
    const CPropertySet_LessonCommon& c = *m_pCommon;

    // Stands first, so a FINISHED set by a subclass before it calls this method turns into
    // REPORTING in the same call, while one set further down waits for the next frame.
    if (m_iState == FINISHED)
        SetState(REPORTING);

    if (m_iState == FIRST_RUN)
    {
        // Damage counts up over the whole session, so only what exceeds this baseline is charged
        // to the run.
        m_fDamageAtStart = w.GetSessionDamage();
        m_iDamageCountAtStart = w.GetSessionDamageCount();
        SetState(PATH_3D);
    }

    if (m_iState == PATH_3D)
    {
        if (c.m_fPathTime != 0.0f)
        {
            // The message is emptied once shown; otherwise it would be posted again in every frame
            // of the camera flight.
            if (!m_pCommon->m_sStartMessage.IsEmpty())
            {
                w.ShowMessage(m_pCommon->m_sStartMessage, LMSG_NOTICE, c.m_fStartMessageTime);
                m_pCommon->m_sStartMessage.Empty();
            }
            PlaceModel();
        }
        if (!w.IsCameraPathPlaying())
            SetState(WAIT_FLIGHT_MODE);
    }

    if (m_iState == WAIT_FLIGHT_MODE)
    {
        const CLessonFeature_Common* fm = g_pLessonFeatures ? g_pLessonFeatures->Get(CLessonFeatures::FLIGHT_MODE) : nullptr;
        // A chained flight, or a lesson without an active flight-mode feature, passes straight
        // through. Otherwise the model is put back at its start each frame until the feature
        // reports success.
        if (g_bLessonChain || !fm || !fm->m_bActive || g_pLessonFeatures->GetFlightModeResult() == LF_RESULT_SUCCESS)
            SetState(WAIT_STICKS);
        else
            PlaceModel();
    }

    if (m_iState == WAIT_STICKS)
    {
        if (g_bLessonChain || (!c.m_bWaitStick_Center_AilElvRud && c.m_fWaitStick_Thr01 == LESSON_UNSET))
            SetState(IN_PROGRESS);
        else
        {
            const float ail = GetFunctionValue(1), elv = GetFunctionValue(2), rud = GetFunctionValue(4);
            const float thr = GetFunctionValue01(3);
            const bool centred = !c.m_bWaitStick_Center_AilElvRud ||
                                 (std::fabs(ail) < 0.1f && std::fabs(elv) < 0.1f && std::fabs(rud) < 0.1f);
            // The stick must be strictly within 0.1 of the request: for 0.5, readings between 0.4
            // and 0.6 pass.
            const bool throttle = c.m_fWaitStick_Thr01 == LESSON_UNSET || std::fabs(thr - c.m_fWaitStick_Thr01) < 0.1f;
            // A lesson that asks for a throttle setting needs a running engine, so a stopped one
            // is armed while the pilot moves the stick.
            if (c.m_fWaitStick_Thr01 != LESSON_UNSET && w.IsFirstEngineStopped())
                w.ArmByLesson();
            // The state is set without SetState because WAIT_MODEL_TRIM has no entry work; the
            // stick requests stay on the board until IN_PROGRESS releases them.
            if (centred && throttle)
                m_iState = WAIT_MODEL_TRIM;
            else
                PlaceModel();
        }
    }

    if (m_iState == WAIT_MODEL_TRIM)
    {
        // m_swLesson has run since Start, so time spent in the earlier waits counts. With a trim
        // time of 2 s and sticks centred after 5 s, the flight begins in the same frame.
        if (Seconds(m_swLesson) > c.m_fWaitModelTrimTime)
            SetState(IN_PROGRESS);
        else
            PlaceModel();
    }

    // SUCCEEDED shares this block because its two-second delay on m_swEnd is watched here.
    if (m_iState == IN_PROGRESS || m_iState == SUCCEEDED)
    {
        RunInProgressPage();
        // Reported once per run. Mode 0 lets the flight go on; if damage ends the lesson, m_swEnd
        // gives it two more seconds, and a delay already running is not started over.
        if (!m_bDamageReported && w.GetSessionDamage() > m_fDamageAtStart)
        {
            m_bDamageReported = 1;
            AddFailure(LessonText("IDS_LS_MODEL_DAMAGED"), 0);
            if (c.m_bDamageEndsLesson && m_swEnd.IsStopped())
                m_swEnd.Restart();
        }
        // Pausing the timer lifts the time limit for the rest of the run, but a clean finish is
        // then no longer recorded as a pass.
        if (PauseButtonClicked())
        {
            m_bTimerPaused = 1;
            StopPages();
        }
        // A limit of 0 means none.
        if (c.m_fTimeLimit != 0.0f && !m_bTimerPaused && Seconds(m_swProgress) > c.m_fTimeLimit)
        {
            AddFailure(LessonText("IDS_LS_FAILED_TIME_OUT"), 0);
            SetState(FINISHED);
        }
        if (!m_swEnd.IsStopped() && Seconds(m_swEnd) > 2.0f)
        {
            m_swEnd.Clear();
            SetState(FINISHED);
        }
    }

    if (m_iState == REPORTING)
    {
        float t = Seconds(m_swReport);
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        // The flight slows to a hundredth within the report's first second.
        w.SetTimeScale(MapLinearClampedExpo(0.5f, t, 0.0f, 1.0f, 1.0f, 0.01f));
        // By now the slow-down is complete, so the full pause follows without a jump.
        if (Seconds(m_swReportPause) > 1.0f)
            w.SetLessonPause(true);
        const int choice = RunReportPage(nullptr);
        UpdateReportStickChoice();
        // The state is tested again because the stick choice runs between reading the page and
        // acting on it.
        if (choice >= 0 && m_iState == REPORTING)
            w.OnEndChoice(choice);
    }
}

// ---------------------------------------------------------------- states

const char* CLesson::StateName(int state)
{
    switch (state)
    {
    case FIRST_RUN: return "FIRST_RUN";
    case PATH_3D: return "PATH_3D";
    case WAIT_FLIGHT_MODE: return "WAIT_FLIGHT_MODE";
    case WAIT_STICKS: return "WAIT_STICKS";
    case WAIT_MODEL_TRIM: return "WAIT_MODEL_TRIM";
    case IN_PROGRESS: return "IN_PROGRESS";
    case FINISHED: return "FINISHED";
    case REPORTING: return "REPORTING";
    default: return "???";
    }
}

void CLesson::SetState(int state)
{
    // Entry work runs only on a real change. Several checks may therefore set FINISHED in one
    // frame, as the landing lesson's can, and the result is still recorded once.
    if (state == m_iState)
        return;
    // Set before the entry work, since EnterFinished may start another lesson, whose new state
    // must not be overwritten afterwards.
    m_iState = state;
    LookUpRequestTexts();
    CLessonWorld& w = *g_pLessonWorld;
    CPropertySet_LessonCommon& c = *m_pCommon;
    switch (state)
    {
    case PATH_3D:
        if (c.m_fPathTime != 0.0f && !g_bLessonRestarted)
            w.StartCameraPath(m_pCameraPath, c.m_fPathTime);
        break;
    case WAIT_FLIGHT_MODE:
        ApplyInstrumentPanelMode();
        break;
    case WAIT_STICKS:
        if (c.m_bWaitStick_Center_AilElvRud)
            w.HoldMessage(m_hCenterSticksMsg, s_pCenterSticksText, LMSG_INSTRUCTION);
        if (c.m_fWaitStick_Thr01 != LESSON_UNSET)
        {
            const char* format = s_pThrottleFreeText;
            // With a locked throttle the pilot also loses the engine start and stop control, and
            // the other text is shown. A request of 0.5 appears as 50.
            if (c.m_fThrottle01_LockedDuringLesson != LESSON_UNSET)
            {
                w.SetEngineStartStopDisabled(true);
                format = s_pThrottleLockedText;
            }
            CStr text;
            text.Format(format, (int)std::lround(100.0f * c.m_fWaitStick_Thr01));
            w.HoldMessage(m_hThrottleRequestMsg, text, LMSG_INSTRUCTION);
        }
        break;
    case IN_PROGRESS:
        w.ReleaseMessage(m_hThrottleRequestMsg);
        w.ReleaseMessage(m_hCenterSticksMsg);
        // The handover ends here; EnterFinished decides anew whether the next lesson continues
        // this flight.
        g_bLessonChain = false;
        break;
    case SUCCEEDED:
        w.PlaySound(LSND_DING);
        w.SetLessonPause(true);
        // A delay already started by damage keeps its start time, so success does not prolong it.
        if (m_swEnd.IsStopped())
            m_swEnd.Restart();
        m_swLesson.Pause();
        m_swProgress.Pause();
        break;
    case FINISHED:
        EnterFinished();
        break;
    case REPORTING:
        m_swReportPause.Restart();
        m_swReport.Restart();
        w.SetBoardShadowOff(true);
        m_iCursorX = -1;
        m_iCursorY = -1;
        m_swHoldLeft.Clear();
        m_swHoldCentre.Clear();
        m_swHoldRight.Clear();
        break;
    default:
        break;
    }
}

// The result text decides between pass and fail, not m_bPassed. Each outcome is recorded before
// the next lesson is looked up, and two branches return early because control has gone elsewhere.
void CLesson::EnterFinished()
{
    CLessonWorld& w = *g_pLessonWorld;
    w.SetInstrumentPanelMode(1);
    m_swLesson.Pause();
    m_swProgress.Pause();
    g_bLessonChain = m_pCommon->m_bContinueWithNextLesson != 0;
    if (g_bLessonChain)
        w.SetLessonPause(false);
    if (!m_sResult.IsEmpty())
    {
        // A failed run breaks the chain, so the pilot gets the report instead of the next lesson.
        g_bLessonChain = false;
        RecordResult(RESULT_FAIL);
        w.PlaySound(LSND_FAIL);
    }
    else
    {
        // Read before RecordResult, so that completion by this very pass can be told from a
        // programme that was already complete.
        const int statusBefore = g_pTrainingProgress ? g_pTrainingProgress->m_iStatus : 0;
        if (!m_bTimerPaused)
            RecordResult(RESULT_PASS);
        const bool completedNow = g_pTrainingProgress && statusBefore != CTrainingProgress::STATUS_COMPLETED &&
                                  g_pTrainingProgress->m_iStatus == CTrainingProgress::STATUS_COMPLETED;
        if (completedNow)
        {
            g_bLessonChain = false;
            w.SaveProfile();
            w.OnProgrammeCompleted();
            return;
        }
        if (!g_bLessonChain)
            w.PlaySound(LSND_DING);
        else
        {
            // This lesson must be stopped first. The suggested one may be this same object at
            // another level, so nothing here may touch its members after the start.
            Stop();
            w.SaveProfile();
            w.StartSuggestedLesson();
            return;
        }
    }
    w.SaveProfile();

    // Without training progress the slot stays -1, which disables Next and leaves the focus on
    // Repeat.
    int slot = -1, level = -1;
    if (g_pTrainingProgress)
        g_pTrainingProgress->GetSuggestedLesson(&slot, &level);
    const bool same = slot == m_iLessonSlot && level == m_iLevel;
    // A suggestion whose lesson is not built yet cannot be started from here.
    const bool exists = slot >= 0 && g_pLessonAdmin && g_pLessonAdmin->GetLesson(slot);
    m_bNextEnabled = !same && exists;
    RequestFocus(m_bNextEnabled ? BUTTON_NEXT : BUTTON_REPEAT);
}

// ---------------------------------------------------------------- failures and results

void CLesson::AddFailure(const char* text, int mode)
{
    CLessonWorld& w = *g_pLessonWorld;
    // A reason whose translation is missing must still fail the run: an empty result reads as
    // a pass.
    if (!text || !*text)
        text = "?";
    // A check may report the same reason in every frame; it is listed and sounded only the first
    // time.
    if (!strstr(m_sResult.Get(), text))
    {
        m_sResult.Append(text);
        m_sResult.Append("\n");
        w.PlaySound(LSND_FAIL);
    }
    m_bPassed = 0;
    if (mode == 2 || (mode == 1 && !m_bTimerPaused))
        SetState(FINISHED);
    else
        w.ShowMessage(text, LMSG_FAILURE, 2.0f);
}

void CLesson::ForceFail()
{
    AddFailure("Forced end with Lesson Failed", 0);
    SetState(FINISHED);
}

// Emptying the result drops the failures collected so far, which makes EnterFinished take its pass
// branch. A lesson that continues goes through SUCCEEDED first and so gets the two-second delay.
void CLesson::ForcePass()
{
    m_sResult.Empty();
    SetState(m_pCommon->m_bContinueWithNextLesson ? SUCCEEDED : FINISHED);
}

void CLesson::RecordResult(int code)
{
    m_iResultCode = code;
    // The serial of the model the training progress belongs to takes precedence over that of the
    // loaded one.
    const int serial = g_pTrainingProgress ? g_pTrainingProgress->m_iModelSerial : g_pLessonWorld->GetModelSerial();
    g_pLessonWorld->AddLessonResult(m_iLessonSlot, m_iLevel, serial, code);
}

// ---------------------------------------------------------------- keys

int CLesson::HandleEvent(const TKeyEvent& ev)
{
    int r = 0;
    if (m_iState == REPORTING)
    {
        // The report page sees the event before the general keys below, so a choice made there
        // ends the handling.
        const int choice = RunReportPage(&ev);
        if (choice >= 0)
        {
            g_pLessonWorld->OnEndChoice(choice);
            return UC_UNDEFINED;
        }
    }
    else if (m_iState == IN_PROGRESS)
    {
        // Has the same effect as clicking the pause button in PostModel.
        if (ev.key == KEY_PAUSE && ev.IsGoingDown())
        {
            m_bTimerPaused = 1;
            StopPages();
            return UC_UNDEFINED;
        }
    }
    if (r)
        return r;

    if (ev.key == KEY_ESCAPE && (ev.flags & KEYF_GOING_DOWN))
    {
        // In REPORTING the outcome has already been dealt with by EnterFinished, so leaving must
        // not add an abort to it.
        if (m_iState != REPORTING)
            RecordResult(RESULT_ESC);
        g_pLessonWorld->OnEndChoice(3);
        return UC_UNDEFINED;
    }
    if (ev.command != UC_MODEL_RESET_POSITION)
        return 0;
    int choice;
    // On the report the reset command acts as the focused button, 2 for Next and otherwise 0.
    // During the flight it counts as a restart and is recorded as one.
    if (m_iState == REPORTING)
        choice = m_iFocus == BUTTON_NEXT ? 2 : 0;
    else
    {
        RecordResult(RESULT_RESTART);
        choice = 1;
    }
    g_pLessonWorld->OnEndChoice(choice);
    return ev.command;
}

// ---------------------------------------------------------------- queries

int CLesson::GetPassCount() const
{
    return g_pTrainingProgress && m_iLevel >= 0 ? g_pTrainingProgress->GetEntry(m_iLessonSlot, m_iLevel).m_iPass : 0;
}

int CLesson::GetFailCount() const
{
    return g_pTrainingProgress && m_iLevel >= 0 ? g_pTrainingProgress->GetEntry(m_iLessonSlot, m_iLevel).m_iFail : 0;
}

float CLesson::GetFunctionValue(int n) const
{
    // Starts at 0, so a function the world gives no value for reads as a centred stick.
    float v = 0.0f;
    g_pLessonWorld->ReadFunction(n, &v);
    return v;
}

// ---------------------------------------------------------------- texts

const char* CLesson::GetLessonTitleKey(int subLesson)
{
    if (subLesson < 0)
        subLesson = m_iLevel;
    snprintf(s_TitleKey, sizeof s_TitleKey, "IDS_LESSON_%s_S", GetLessonId(subLesson));
    return s_TitleKey;
}

const char* CLesson::GetSubLessonDescriptionKey(int subLesson)
{
    if (subLesson < 0)
        subLesson = m_iLevel;
    // For the landing lesson's second sub-lesson this gives
    // IDS_SUBLESSON_LANDING_CENTER_WIND_MILD_LL.
    snprintf(s_DescriptionKey, sizeof s_DescriptionKey, "IDS_SUBLESSON_%s_%s_LL", GetLessonId(subLesson),
             GetSubLessonName(subLesson));
    return s_DescriptionKey;
}

const char* CLesson::GetLessonTitle(int subLesson)
{
    if (subLesson < 0)
        subLesson = m_iLevel;
    // An index outside the cache is looked up on each call and not stored.
    if (subLesson < 0 || subLesson >= MAX_SUB_LESSONS)
        return LessonText(GetLessonTitleKey(subLesson < 0 ? 0 : subLesson));
    // Filled on first use and kept for the life of the lesson; an empty text is looked up again
    // next time.
    if (m_aLessonTitle[subLesson].IsEmpty())
        m_aLessonTitle[subLesson].Assign(LessonText(GetLessonTitleKey(subLesson)));
    return m_aLessonTitle[subLesson];
}

const char* CLesson::GetSubLessonDescription(int subLesson)
{
    if (subLesson < 0)
        subLesson = m_iLevel;
    if (subLesson < 0 || subLesson >= MAX_SUB_LESSONS)
        return "";
    if (m_aSubLessonDescription[subLesson].IsEmpty())
    {
        const char* key = GetSubLessonDescriptionKey(subLesson);
        // Without a translator a description stays empty, whereas a title falls back to its key.
        m_aSubLessonDescription[subLesson].Assign(g_pTranslator ? g_pTranslator->GetText(key, true) : "");
    }
    return m_aSubLessonDescription[subLesson];
}

const char* CLesson::SubLessonTitleAt(int subLesson)
{
    if (subLesson < 0 || subLesson >= m_iSubLessonCount)
        return "SUBLESSON = -1";
    // Built on first use rather than in the constructor, where virtual calls would not yet reach
    // the subclass's GetLessonId and GetSubLessonName.
    if (!m_pSubLessonTitles)
    {
        m_pSubLessonTitles = new CStr[m_iSubLessonCount];
        for (int i = 0; i < m_iSubLessonCount; ++i)
        {
            char key[300];
            snprintf(key, sizeof key, "IDS_SUBLESSON_%s_%s_L", GetLessonId(i), GetSubLessonName(i));
            CStr& t = m_pSubLessonTitles[i];
            t.Assign(LessonText(key));
            bool first = true;
            // Tags are searched in the whole key and appended in table order. LEFT_WIND_MILD
            // contains _LEFT_ and gains " - " and that tag's text; in APPROACH_LEFT the closing
            // underscore comes from the key's _L ending.
            for (const auto& tag : kTitleTags)
                if (strstr(key, tag[0]))
                {
                    t.Append(" - ");
                    t.Append(LessonText(tag[1]));
                    first = false;
                }
            (void)first;
        }
    }
    return m_pSubLessonTitles[subLesson];
}

const char* CLesson::GetSubLessonTitle(int subLesson)
{
    // Only -1 stands for the current level; other values outside the range get the fixed text of
    // SubLessonTitleAt.
    if (subLesson == -1)
        subLesson = m_iLevel;
    return SubLessonTitleAt(subLesson);
}

// ---------------------------------------------------------------- dump

void CLesson::Dump(CStr& out)
{
    CLessonWorld& w = *g_pLessonWorld;
    out.AppendFormat("%s   %s     ", GetLessonTitle(), GetSubLessonTitle());
    out.AppendFormat("SubLesson(%d)\n", m_iLevel);
    // Whole seconds, split below into minutes and seconds: 125 shows as 2:05.
    const int tl = (int)Seconds(m_swLesson), tp = (int)Seconds(m_swProgress);
    out.AppendFormat("Timer Lesson:   %2d:%02d\n", tl / 60, tl % 60);
    out.AppendFormat("Timer Progress: %2d:%02d / %g\n", tp / 60, tp % 60, m_pCommon->m_fTimeLimit);
    out.AppendFormat("Lesson Status:  %s\n", StateName(m_iState));
    out.AppendFormat("Model Pos Rel RW (%.1f, %.1f, %.1f)\n", m_vModelPosRelRunway[0], m_vModelPosRelRunway[1],
                     m_vModelPosRelRunway[2]);
    const float d = w.GetSessionDamage();
    out.AppendFormat("Damage: %.1f - %.1f = %.1f\n", d, m_fDamageAtStart, d - m_fDamageAtStart);
    if (w.IsCameraPathPlaying())
        m_pCameraPath->DebugText(out);
    out.Append("PropSet\n");
    m_pCommon->Dump(out);
    if (g_pLessonFeatures)
        g_pLessonFeatures->Dump(out);
}
