// The lesson state machine with a fake lesson in a recording world: start waits, chaining,
// failures, damage, the time limit, the paused timer, keys and the choice by stick.
#include "LessonFakes.h"

#include <cmath>
#include <cstring>

#include "input/J2_KeyEvent.h"
#include "lessons/LES_LessonAdmin.h"

namespace
{
// Drives a fake lesson through its states and checks what it leaves in the recording world. A test
// sets parameters through setUp, calls Start, and moves the lesson on with frames, key events,
// AddFailure or a forced result. The usual path runs from FIRST_RUN through any waits or the intro
// path to IN_PROGRESS, then over SUCCEEDED or FINISHED to REPORTING. Since the world only records
// choices and restarts, the lesson stays as it is after them and a test can send further input.
TKeyEvent Key(int key, uint32_t flags = KEYF_PRESS, int command = UC_UNDEFINED)
{
    TKeyEvent ev;
    ev.key = key;
    ev.flags = flags;
    ev.command = command;
    return ev;
}

// Start waits: the parameters, the sticks, and the state after one frame and after a second.
struct TWaitCase
{
    const char* name;
    bool centreWait;
    // LESSON_UNSET means no throttle is asked for; 0 is a real request for a closed throttle.
    float throttleWait;
    float trimWait;
    // The aileron runs from -1 to 1, the throttle from 0 to 1.
    float ail, thr01;
    int afterOneFrame;
    int afterOneSecond;
};

const TWaitCase kWaitCases[] = {
    {"no waits: in progress in the first frame", false, LESSON_UNSET, 0.0f, 0.5f, 0.0f, CLesson::IN_PROGRESS, CLesson::IN_PROGRESS},
    {"sticks off centre keep it waiting", true, LESSON_UNSET, 0.0f, 0.5f, 0.0f, CLesson::WAIT_STICKS, CLesson::WAIT_STICKS},
    {"centred sticks pass", true, LESSON_UNSET, 0.0f, 0.05f, 0.0f, CLesson::IN_PROGRESS, CLesson::IN_PROGRESS},
    {"throttle 0.09 above passes", false, 0.5f, 0.0f, 0.0f, 0.59f, CLesson::IN_PROGRESS, CLesson::IN_PROGRESS},
    {"throttle 0.1 above does not", false, 0.5f, 0.0f, 0.0f, 0.61f, CLesson::WAIT_STICKS, CLesson::WAIT_STICKS},
    {"trim wait holds the model", true, LESSON_UNSET, 0.5f, 0.0f, 0.0f, CLesson::WAIT_MODEL_TRIM, CLesson::IN_PROGRESS},
};

// Holds the current case for the setUp lambda, which cannot capture the loop variable. It has to
// be filled before Start.
TWaitCase s_Case;
}  // namespace

TEST_F(LessonTest, StartWaitsLetTheLessonRunOnlyWhenTheSticksAreWhereAsked)
{
    for (const TWaitCase& c : kWaitCases)
    {
        SCOPED_TRACE(c.name);
        s_Case = c;
        CFakeLesson l;
        l.setUp = [](CPropertySet_LessonCommon& p) {
            p.m_bWaitStick_Center_AilElvRud = s_Case.centreWait;
            p.m_fWaitStick_Thr01 = s_Case.throttleWait;
            p.m_fWaitModelTrimTime = s_Case.trimWait;
        };
        world.sticks[1] = c.ail;
        // The world reports sticks from -1 to 1, so a throttle of 0.59 becomes 0.18 and one of
        // 0.61 becomes 0.22.
        world.sticks[3] = 2.0f * c.thr01 - 1.0f;
        l.Start(0);
        // Start alone leaves the lesson in its first state; the waits are judged in the first
        // frame.
        EXPECT_EQ(l.GetState(), CLesson::FIRST_RUN);
        Frame(l);
        EXPECT_STREQ(CLesson::StateName(l.GetState()), CLesson::StateName(c.afterOneFrame));
        Frames(l, 1.0);
        EXPECT_STREQ(CLesson::StateName(l.GetState()), CLesson::StateName(c.afterOneSecond));
        l.Stop();
    }
}

TEST_F(LessonTest, TheStartWaitsPostTheirRequestsAndReleaseThemWhenTheRunBegins)
{
    CFakeLesson l;
    l.setUp = [](CPropertySet_LessonCommon& p) {
        p.m_bWaitStick_Center_AilElvRud = 1;
        p.m_fWaitStick_Thr01 = 0.0f;
    };
    world.sticks[1] = 0.8f;
    // -1 is a closed throttle and already meets the request for 0, so only the aileron holds the
    // lesson back. Both requests are posted all the same.
    world.sticks[3] = -1.0f;
    l.Start(0);
    Frames(l, 0.5);
    // Two after 30 frames: each request is posted once and not again in every frame.
    ASSERT_EQ(world.held.size(), 2u);
    EXPECT_EQ(l.GetState(), CLesson::WAIT_STICKS);
    EXPECT_GT(world.placements, 20);   // the model is held at its start while waiting
    world.sticks[1] = 0.0f;
    Frame(l);
    EXPECT_EQ(l.GetState(), CLesson::IN_PROGRESS);
    // Both messages go in the same frame that starts the run, and their handles return to -1.
    EXPECT_EQ(world.released, 2);
    EXPECT_EQ(l.m_hCenterSticksMsg, -1);
    EXPECT_EQ(l.m_hThrottleRequestMsg, -1);
}

TEST_F(LessonTest, AChainedStartKeepsTheSceneSkipsTheWaitsAndEndsTheChainOnceRunning)
{
    CFakeLesson l;
    l.setUp = [](CPropertySet_LessonCommon& p) { p.m_bWaitStick_Center_AilElvRud = 1; };
    world.sticks[1] = 1.0f;   // would hold a normal start
    g_bLessonChain = true;
    l.Start(1);
    // An empty list shows that the chained start kept the scene that was already there.
    EXPECT_TRUE(world.loads.empty());
    Frame(l);
    EXPECT_EQ(l.GetState(), CLesson::IN_PROGRESS);
    EXPECT_FALSE(g_bLessonChain);

    l.Stop();
    // The first run cleared the chain flag, so this is a normal start and loads the scene once.
    l.Start(1);
    EXPECT_EQ(world.loads.size(), 1u);
    EXPECT_EQ(world.loads[0], "Island/Trainer40");
}

TEST_F(LessonTest, TheIntroPathPlaysUnlessRestartedAndTheRunWaitsForItsEnd)
{
    CFakeLesson l;
    l.setUp = [](CPropertySet_LessonCommon& p) {
        p.m_fPathTime = 10.0f;
        p.m_avPathPos[0] = TVec3{0, 0, 10};
        p.m_avPathLookAt[0] = TVec3{0, 0, 0};
        p.m_avPathPos[1] = TVec3{10, 0, 10};
        p.m_avPathLookAt[1] = TVec3{0, 0, 0};
    };
    l.Start(0);
    Frames(l, 1.0);
    EXPECT_EQ(l.GetState(), CLesson::PATH_3D);
    EXPECT_EQ(world.pathsStarted, 1);
    // The lesson takes the end of the path from the world: only about 1 s of the 10 s has passed,
    // yet the run begins in the next frame.
    world.pathPlaying = false;
    Frame(l);
    EXPECT_EQ(l.GetState(), CLesson::IN_PROGRESS);
    l.Stop();

    // After a restart the path is skipped, so the count of started paths stays at 1.
    g_bLessonRestarted = true;
    l.Start(0);
    Frame(l);
    EXPECT_EQ(world.pathsStarted, 1);
    EXPECT_EQ(l.GetState(), CLesson::IN_PROGRESS);
    g_bLessonRestarted = false;
}

TEST_F(LessonTest, AFailureEndsTheRunRecordsAFailAndTheReportSlowsTheFlight)
{
    CFakeLesson l;
    l.Start(2);
    Frame(l);
    ASSERT_EQ(l.GetState(), CLesson::IN_PROGRESS);
    // Mode 0 notes the failure and lets the run go on; mode 1, used further down, ends it.
    l.AddFailure("Off the runway", 0);
    l.AddFailure("Off the runway", 0);   // shown again, not added or sounded again
    EXPECT_EQ(l.GetState(), CLesson::IN_PROGRESS);
    // The result text gathers one line per different failure, while the screen gets a message for
    // each call.
    EXPECT_STREQ(l.m_sResult.Get(), "Off the runway\n");
    EXPECT_EQ(world.shown.size(), 2u);
    l.AddFailure("Roll past 25", 1);
    EXPECT_EQ(l.GetState(), CLesson::FINISHED);
    ASSERT_EQ(world.results.size(), 1u);
    EXPECT_EQ(world.results[0].code, CLesson::RESULT_FAIL);
    // The record carries the lesson's slot, 3 by default in the fake, and the sub-lesson given to
    // Start as the level.
    EXPECT_EQ(world.results[0].slot, 3);
    EXPECT_EQ(world.results[0].level, 2);
    EXPECT_FALSE(g_bLessonChain);

    Frame(l);
    EXPECT_EQ(l.GetState(), CLesson::REPORTING);
    Frames(l, 0.25);
    // The time scale falls with the square root of the report's age: at 0.25 s it is 1 - 0.99 *
    // 0.5 = 0.505. The tolerance covers a frame more or less.
    EXPECT_NEAR(world.timeScale, 1.0f - 0.99f * std::sqrt(0.25f), 0.03f);
    EXPECT_FALSE(world.lessonPause);
    Frames(l, 1.0);
    // After a second the scale has reached its floor of 0.01, and only then is the lesson paused.
    EXPECT_NEAR(world.timeScale, 0.01f, 1e-4f);
    EXPECT_TRUE(world.lessonPause);
}

// A failure whose text the language file lacks (an empty translation) still ends the run as
// failed, with a stand-in reason.
TEST_F(LessonTest, AFailureWithoutTextStillRecordsAFail)
{
    CFakeLesson l;
    l.Start(0);
    Frame(l);
    l.AddFailure("", 1);
    EXPECT_EQ(l.GetState(), CLesson::FINISHED);
    // A non-empty result text marks the run as failed, so the question mark keeps an empty reason
    // from passing as a success.
    EXPECT_STREQ(l.m_sResult.Get(), "?\n");
    ASSERT_EQ(world.results.size(), 1u);
    EXPECT_EQ(world.results[0].code, CLesson::RESULT_FAIL);
}

TEST_F(LessonTest, SuccessShowsForTwoSecondsThenRecordsAPass)
{
    CFakeLesson l;
    l.Start(0);
    Frame(l);
    l.SetState(CLesson::SUCCEEDED);
    // The pause comes with the success itself, unlike after a failure, where it waits for the
    // slow-down to finish.
    EXPECT_TRUE(world.lessonPause);
    Frames(l, 1.9);
    EXPECT_EQ(l.GetState(), CLesson::SUCCEEDED);
    // 1.9 s and 2.1 s lie either side of the two seconds, and the pass is recorded on the way to
    // the report.
    Frames(l, 0.2);
    EXPECT_EQ(l.GetState(), CLesson::REPORTING);
    ASSERT_EQ(world.results.size(), 1u);
    EXPECT_EQ(world.results[0].code, CLesson::RESULT_PASS);
}

TEST_F(LessonTest, DamageEndsTheRunTwoSecondsLaterOnlyWhenTheLessonSaysSo)
{
    for (int ends = 0; ends <= 1; ++ends)
    {
        SCOPED_TRACE(ends);
        // Both passes share one world, so the damage and the results of the first must not reach
        // the second.
        world.damage = 0.0f;
        world.results.clear();
        CFakeLesson l;
        static int s_Ends;
        s_Ends = ends;
        l.setUp = [](CPropertySet_LessonCommon& p) { p.m_bDamageEndsLesson = (uint8_t)s_Ends; };
        l.Start(0);
        // The run is under way with no damage first, so the 3 below is a change during the flight.
        Frames(l, 0.5);
        world.damage = 3.0f;
        Frames(l, 1.9);
        EXPECT_EQ(l.GetState(), CLesson::IN_PROGRESS);
        // The damage is noted in both passes; only what happens two seconds later depends on the
        // parameter.
        EXPECT_EQ(l.m_bDamageReported, 1);
        Frames(l, 0.2);
        EXPECT_EQ(l.GetState(), ends ? CLesson::REPORTING : CLesson::IN_PROGRESS);
        EXPECT_EQ(l.m_bPassed, 0);
        if (ends)
        {
            ASSERT_EQ(world.results.size(), 1u);
            EXPECT_EQ(world.results[0].code, CLesson::RESULT_FAIL);
        }
        l.Stop();
    }
}

TEST_F(LessonTest, TheTimeLimitCountsOnTheProgressStopwatchAndThePausedTimerLiftsIt)
{
    CFakeLesson l;
    l.setUp = [](CPropertySet_LessonCommon& p) { p.m_fTimeLimit = 5.0f; };
    l.Start(0);
    // Twice the limit passes without effect because the limit reads the progress stopwatch and not
    // the time since Start.
    Frames(l, 10.0);   // the progress stopwatch has not started: no time-out
    EXPECT_EQ(l.GetState(), CLesson::IN_PROGRESS);
    l.m_swProgress.Restart();
    Frames(l, 5.1);
    EXPECT_EQ(l.GetState(), CLesson::REPORTING);
    EXPECT_NE(strstr(l.m_sResult.Get(), "IDS_LS_FAILED_TIME_OUT"), nullptr);

    // Paused: no time-out, a mode-1 failure goes on, and a success records nothing.
    world.results.clear();
    l.Stop();
    l.Start(0);
    Frame(l);
    // UC_UNDEFINED as the answer means the key was used up here and is not passed on as a command.
    EXPECT_EQ(l.HandleEvent(Key(CLesson::KEY_PAUSE)), UC_UNDEFINED);
    EXPECT_EQ(l.m_bTimerPaused, 1);
    l.m_swProgress.Restart();
    // 6 s on the running stopwatch would be over the 5 s limit if the timer were not paused.
    Frames(l, 6.0);
    EXPECT_EQ(l.GetState(), CLesson::IN_PROGRESS);
    l.AddFailure("Too slow", 1);
    EXPECT_EQ(l.GetState(), CLesson::IN_PROGRESS);
    // The failure above left its text behind; emptying it lets the finish below count as a
    // success.
    l.m_sResult.Empty();
    l.SetState(CLesson::FINISHED);
    EXPECT_TRUE(world.results.empty());
}

TEST_F(LessonTest, EscapeRestartAndTheReportKeysRecordTheirCodesAndChoices)
{
    CFakeLesson l;
    l.Start(1);
    Frame(l);
    EXPECT_EQ(l.HandleEvent(Key(CLesson::KEY_ESCAPE, KEYF_PRESS)), UC_UNDEFINED);
    ASSERT_EQ(world.results.size(), 1u);
    EXPECT_EQ(world.results[0].code, CLesson::RESULT_ESC);
    // The choice numbers are 3 for Escape, 1 for a restart in flight, 0 for repeat and 2 for the
    // next lesson.
    EXPECT_EQ(world.choices.back(), 3);

    // The reset command is recorded and also handed back to the caller, while a command the lesson
    // does not know gives 0.
    EXPECT_EQ(l.HandleEvent(Key(57, KEYF_PRESS, UC_MODEL_RESET_POSITION)), UC_MODEL_RESET_POSITION);
    EXPECT_EQ(world.results.back().code, CLesson::RESULT_RESTART);
    EXPECT_EQ(world.choices.back(), 1);
    EXPECT_EQ(l.HandleEvent(Key(30, KEYF_PRESS, 99)), 0);

    // In the report the reset key repeats, or takes the next lesson when that has the focus,
    // and records nothing.
    l.ForceFail();
    Frame(l);
    ASSERT_EQ(l.GetState(), CLesson::REPORTING);
    // The count is taken once the report is up, so that the end of the test can show that none of
    // its keys added a result.
    const size_t recorded = world.results.size();
    l.m_iFocus = CLesson::BUTTON_REPEAT;
    l.HandleEvent(Key(57, KEYF_PRESS, UC_MODEL_RESET_POSITION));
    EXPECT_EQ(world.choices.back(), 0);
    l.m_iFocus = CLesson::BUTTON_NEXT;
    l.HandleEvent(Key(57, KEYF_PRESS, UC_MODEL_RESET_POSITION));
    EXPECT_EQ(world.choices.back(), 2);
    l.HandleEvent(Key(CLesson::KEY_ESCAPE, KEYF_PRESS));
    EXPECT_EQ(world.results.size(), recorded);
}

TEST_F(LessonTest, ForcePassEndsAsPassedThroughSuccessOnlyWhenChaining)
{
    for (int chain = 0; chain <= 1; ++chain)
    {
        CFakeLesson l;
        static int s_Chain;
        s_Chain = chain;
        l.setUp = [](CPropertySet_LessonCommon& p) { p.m_bContinueWithNextLesson = (uint8_t)s_Chain; };
        l.Start(0);
        Frame(l);
        // A noted failure stands in the result text first, so the test shows that ForcePass clears
        // it.
        l.AddFailure("wrong", 0);
        l.ForcePass();
        // Chaining goes through SUCCEEDED so that the two seconds of success are shown before the
        // next lesson; without it the run finishes at once.
        EXPECT_EQ(l.GetState(), chain ? CLesson::SUCCEEDED : CLesson::FINISHED);
        EXPECT_TRUE(l.m_sResult.IsEmpty());
        l.Stop();
    }
    // A chained pass stops this lesson and starts the suggested one.
    EXPECT_EQ(world.chainedStarts, 0);
    CFakeLesson l;
    l.setUp = [](CPropertySet_LessonCommon& p) { p.m_bContinueWithNextLesson = 1; };
    l.Start(0);
    Frame(l);
    l.SetState(CLesson::SUCCEEDED);
    Frames(l, 2.1);
    EXPECT_EQ(world.chainedStarts, 1);
    // The flag stays set for the next lesson's start, which then keeps the scene and skips the
    // waits.
    EXPECT_TRUE(g_bLessonChain);
    EXPECT_FALSE(l.IsStarted());
}

TEST_F(LessonTest, TheStickChoosesOnlyAfterItWasCentredOnceTheReportIsASecondOld)
{
    struct TChoiceCase
    {
        float x, y;
        int choice;
    };
    // With the stick pulled to y = -1, its x picks the button: left gives 3, the middle 0 and
    // right 2.
    const TChoiceCase kCases[] = {{-1.0f, -1.0f, 3}, {0.0f, -1.0f, 0}, {1.0f, -1.0f, 2}};
    for (const TChoiceCase& c : kCases)
    {
        SCOPED_TRACE(c.choice);
        world.choices.clear();
        CFakeLesson l;
        l.Start(0);
        Frame(l);
        l.ForceFail();
        world.sticks[1] = c.x;
        world.sticks[2] = c.y;
        Frames(l, 2.0);   // held from the start of the report: no choice
        EXPECT_TRUE(world.choices.empty());
        world.sticks[1] = world.sticks[2] = 0.0f;
        // One centred frame is enough to arm the choice, as the report is by now well over a
        // second old.
        Frame(l);
        world.sticks[1] = c.x;
        world.sticks[2] = c.y;
        // The stick has to be held for about half a second: 0.45 s chooses nothing and 0.55 s
        // chooses once.
        Frames(l, 0.45);
        EXPECT_TRUE(world.choices.empty());
        Frames(l, 0.1);
        ASSERT_EQ(world.choices.size(), 1u);
        EXPECT_EQ(world.choices[0], c.choice);
        l.Stop();
    }
}

TEST_F(LessonTest, WithTheNextLessonDisabledTheCursorStopsAtRepeatButTheChoiceIsStillNext)
{
    CFakeLesson l;
    l.Start(0);
    Frame(l);
    l.ForceFail();
    l.m_bNextEnabled = false;
    l.m_iFocus = CLesson::BUTTON_REPEAT;
    // The sticks rest at zero while the report grows older than a second, so the push that follows
    // is accepted.
    Frames(l, 1.1);
    Frame(l);   // centred
    world.sticks[1] = 1.0f;
    world.sticks[2] = -1.0f;
    Frame(l);
    // The cursor stops at the repeat button and the focus does not move to the next one.
    EXPECT_EQ(l.m_iCursorX, 368);
    EXPECT_EQ(l.m_iCursorY, 504);
    EXPECT_NE(l.m_iFocus, CLesson::BUTTON_NEXT);
    Frames(l, 0.6);
    ASSERT_FALSE(world.choices.empty());
    // The choice comes from the stick and not from the cursor, so it is still 2.
    EXPECT_EQ(world.choices[0], 2);
}

TEST_F(LessonTest, TitlesAndKeysComeFromTheTokens)
{
    CFakeLesson l;
    // A sub-lesson number out of range gives a plain text with the number instead of a key.
    EXPECT_STREQ(l.GetSubLessonTitle(-1), "SUBLESSON = -1");
    EXPECT_STREQ(l.GetLessonTitleKey(2), "IDS_LESSON_TAKE_OFF_S");
    // Both keys join the lesson's id and the sub-lesson's name; the title ends in _L and the
    // description in _LL.
    EXPECT_STREQ(l.GetSubLessonDescriptionKey(2), "IDS_SUBLESSON_TAKE_OFF_LEFT_LL");
    // Without a translator the key is the text; "_LEFT_" appends its tag.
    EXPECT_STREQ(l.GetSubLessonTitle(2), "IDS_SUBLESSON_TAKE_OFF_LEFT_L - IDS_LSS_LEFT");
    // The tag depends on "_LEFT_" being in the key, where the closing underscore comes from the _L
    // ending. CHASE holds no such part and gets no tag.
    EXPECT_STREQ(l.GetSubLessonTitle(0), "IDS_SUBLESSON_TAKE_OFF_CHASE_L");
}

TEST_F(LessonTest, TheResultKeyNamesSlotLevelModelAndTokensInThirtyCharacters)
{
    CLessonAdmin admin;
    admin.SetLesson(3, new CFakeLesson(3, 7));
    CStr key;
    admin.MakeResultKey(key, 3, 2, 4);
    // The parts are slot, sub-lesson and model serial joined by dashes, then the lesson's id and
    // the sub-lesson's name.
    EXPECT_STREQ(key.Get(), "#L_3-2-4_TAKE_OFF-LEFT");
    admin.MakeResultKey(key, 3, 4, 12345);
    // The first 22 characters run up to the dash after TAKE_OFF, which leaves 8 for CROSS_WIND, so
    // its last two letters are cut. Names alike in what remains would share a key.
    EXPECT_STREQ(key.Get(), "#L_3-4-12345_TAKE_OFF-CROSS_WI");
    admin.MakeResultKey(key, 15, 0, 4);
    // No lesson was set in slot 15, so both names become X and the key is still well formed.
    EXPECT_STREQ(key.Get(), "#L_15-0-4_X-X");
    // Slot numbers outside 0 to 19 are brought to the nearest end instead of being refused.
    EXPECT_EQ(admin.GetLesson(-5), admin.GetLesson(0));
    EXPECT_EQ(admin.GetLesson(25), admin.GetLesson(19));
    EXPECT_EQ(admin.GetLesson(3)->GetSlot(), 3);
    // The admin frees the feature set (here the fixture's) with its lessons.
}
