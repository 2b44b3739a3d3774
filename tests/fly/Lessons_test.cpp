// The control overview and the take-off flown headless on the Island at 60 frames a second: a
// scripted pilot sets the keyboard axes (the "Keys" map) each frame from the model's state. A
// good pilot passes every sub-lesson; poor pilots fail with the lesson's own reasons; Escape and
// the reset key record 3 and 4; the codes are read back from the profile on disk.
#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "LessonFlight.h"
#include "app/App_UserStats.h"
#include "core/Random.h"
#include "core/Translator.h"
#include "input/J2_KeyDefList.h"
#include "lessons/LES_ControlOverview.h"
#include "lessons/LES_LessonCommon.h"
#include "lessons/LES_TakeOff.h"
#include "dynamics/RigidBody.h"
#include "fly/FLY_Camera.h"
#include "fly/FLY_DwpPanel.h"
#include "fly/FLY_FeedbackText.h"
#include "graphics/SG_Scene.h"
#include "parts/T_Receiver.h"

namespace
{
// The control overview's pilot: centred sticks until the run begins, then the sticks where the
// indicator's target is (gain 1), nowhere (0) or the other way (-1) once it has arrived.
void MatchTheIndicator(CLesson& l, LessonFlight* t, float gain)
{
    auto& co = static_cast<CLesson_ControlOverview&>(l);
    if (l.GetState() != CLesson::IN_PROGRESS ||
        (gain < 0.0f && co.m_iRunState != CLesson_ControlOverview::LRT_WAITING_FOR_USER_TO_ACHIEVE_POSITION))
        gain = 0.0f;
    const TVec3 target = co.m_vTarget;
    t->Sticks(-gain * target.z / 20.0f, -gain * target.y / 20.0f, 0.0f, gain * target.x / 20.0f);
}
}  // namespace

TEST_F(LessonFlight, AMatchingPilotPassesEveryControlOverviewSubLesson)
{
    for (int level = 0; level < 6; ++level)
    {
        SCOPED_TRACE(level);
        CLesson* l = Fly(0, level, [this](CLesson& l) { MatchTheIndicator(l, this, 1.0f); });
        EXPECT_EQ(l->GetState(), CLesson::REPORTING);
        EXPECT_TRUE(l->m_sResult.IsEmpty()) << l->m_sResult.Get();
        EXPECT_EQ(static_cast<CLesson_ControlOverview*>(l)->m_iPosition >= CLesson_ControlOverview::POSITIONS, true);
        EXPECT_EQ(Stats(0, level).passes, 1);
        m_pFly->EndLesson();
    }
}

// The pilot's records see the lesson from its start to its end: its seconds reach the logbook's
// lesson time, and flying after it adds none. (The fly screen being the current screen and the
// engine running come from the program's frame; the test sets them.)
TEST_F(LessonFlight, ALessonsFlyingIsCountedAsLessonTime)
{
    int counted = 0;
    auto stats = [&](bool* lesson) {
        TUserFrameState s;
        ReadUserFrameState(s);
        s.flyScreenCurrent = s.armedRunning = true;
        m_pUsers->UpdateStatsWith(s);
        if (lesson)
            *lesson = s.lessonStarted;
    };
    CLesson* l = Fly(0, 0, [&](CLesson& l) {
        MatchTheIndicator(l, this, 1.0f);
        bool lesson = false;
        stats(&lesson);
        counted += lesson ? 1 : 0;
    });
    ASSERT_EQ(l->GetState(), CLesson::REPORTING);
    ASSERT_GT(counted, 5 * 60);
    EXPECT_NEAR(m_pUsers->m_Profile.header.lessonSeconds, counted / 60.0f, 0.05f);
    const float during = m_pUsers->m_Profile.header.lessonSeconds;
    m_pFly->EndLesson();
    for (int i = 0; i < 120; ++i)
    {
        stats(nullptr);
        Frame();
    }
    EXPECT_EQ(m_pUsers->m_Profile.header.lessonSeconds, during);

    CStr log;
    m_pUsers->DumpFlightTime(log);
    const std::string expected = std::string("Time LESSON(") + FormatHMS(during) + ")";
    EXPECT_NE(std::strstr(log.Get(), expected.c_str()), nullptr) << log.Get();
    EXPECT_EQ(std::strstr(log.Get(), "Time LESSON(00:00:00)"), nullptr) << log.Get();
}

// The landing's approaches from the side switch the model's highlight on and let the lesson's
// camera show it; its other sub-lessons leave it off.
TEST_F(LessonFlight, TheSideApproachesOfTheLandingHighlightTheModel)
{
    for (int level : {0, 8, 9})
    {
        SCOPED_TRACE(level);
        m_pFly->StartLesson(g_pLessonAdmin->GetLesson(4), level, 0);
        Frames(2);
        EXPECT_EQ(m_pFly->m_bGraphicEnhancement, level != 0);
        ASSERT_NE(g_pCameraMain, nullptr);
        EXPECT_EQ(g_pCameraMain->lessonEnhancement, level != 0);
        m_pFly->EndLesson();
    }
}

TEST_F(LessonFlight, TheControlOverviewFailsAStickMovedTheWrongWayOrTooSlowly)
{
    struct TCase
    {
        const char* name;
        float gain;
        const char* reason;
    };
    const TCase kCases[] = {{"the wrong way", -1.0f, "IDS_LS_CO__FAILED_MOVED_IN_THE_WRONG_DIRECTION"},
                            {"too slow", 0.0f, "IDS_LS_FAILED_TIME_OUT"}};
    for (const TCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        const float gain = c.gain;
        bool firstReached = false;
        CLesson* l = Fly(0, 1, [&](CLesson& l) {
            // Every pilot reaches the first target; then this one does as the case says.
            auto& co = static_cast<CLesson_ControlOverview&>(l);
            firstReached = firstReached || co.m_iPosition > 0;
            MatchTheIndicator(l, this, firstReached ? gain : 1.0f);
        });
        ASSERT_EQ(l->GetState(), CLesson::REPORTING);
        EXPECT_NE(strstr(l->m_sResult.Get(), g_pTranslator ? g_pTranslator->GetText(c.reason, true) : c.reason), nullptr)
            << l->m_sResult.Get();
        m_pFly->EndLesson();
    }
    EXPECT_EQ(Stats(0, 1).failures, 2);
}

TEST_F(LessonFlight, EscapeAndTheResetKeyRecordTheirCodes)
{
    CLesson* l = g_pLessonAdmin->GetLesson(0);
    m_pFly->StartLesson(l, 2, 0);
    Frames(30);
    Command(UC_MODEL_RESET_POSITION);   // restart without the intro
    Frames(30);
    EXPECT_EQ(m_pFly->GetLesson(), l);
    TKeyEvent esc;
    esc.Init(1, KEYF_PRESS, 0.0f);
    m_pFly->DeliverKeyEvent(esc);
    EXPECT_EQ(m_pFly->GetLesson(), nullptr);
    const TLessonStats s = Stats(0, 2);
    EXPECT_EQ(s.restarts, 1);
    EXPECT_EQ(s.escapes, 1);
}

namespace
{
// The take-off pilot: throttle as given, rudder and ailerons hold the start heading and the
// wings level, the elevator lifts off from 12 m/s and holds 10 degrees of climb. Each of the
// faults is a pilot that does one thing wrong.
struct TTakeOffPilot
{
    float throttle01 = 1.0f;
    float headingBias_deg = 0.0f;   // heading held off the start heading once airborne
    float rollBias_deg = 0.0f;      // bank held once airborne
    float groundHeadingBias_deg = 0.0f;   // heading held off the start heading on the wheels
    float climb_deg = 10.0f;
    float maxBank_deg = 90.0f;      // the bank the ailerons ask for to turn onto the heading
    float startHeading = 0.0f;

    void Fly(CLesson& l, LessonFlight* t) const
    {
        const CRigidBody& b = *g_pEngineDynamic->GetRigidBody();
        if (l.GetState() != CLesson::IN_PROGRESS)
        {
            t->Sticks(0, 0, 0, 0);
            return;
        }
        const bool airborne = g_pEngineDynamic->m_fHeightAboveTerrain > 1.0f;
        float dev = static_cast<CLesson_TakeOff&>(l).m_fStartHeading - b.m_Attitude.x;
        WrapAnglePi(dev);
        dev = dev * RAD_TO_DEG + (airborne ? headingBias_deg : groundHeadingBias_deg);
        const float roll = b.m_Attitude.z * RAD_TO_DEG - (airborne ? rollBias_deg : 0.0f);
        const float pitch = b.m_Attitude.y * RAD_TO_DEG;
        const float speed = Vec3Length(b.m_Velocity);
        const float clamp1 = 1.0f;
        auto clamp = [&](float v) { return v < -clamp1 ? -clamp1 : (v > clamp1 ? clamp1 : v); };
        const float rud = clamp(kRudderGain * dev);
        float bank = airborne ? 0.5f * dev * kHeadingToBank : 0.0f;
        bank = bank > maxBank_deg ? maxBank_deg : (bank < -maxBank_deg ? -maxBank_deg : bank);
        const float ail = clamp(kAileronGain * (roll + bank));
        const float elv = speed > 12.0f ? clamp(kElevatorGain * (climb_deg - pitch)) : 0.0f;
        t->Sticks(ail, elv, throttle01, rud);
    }
    static inline float kRudderGain = 0.05f;
    static inline float kAileronGain = 0.05f;
    static inline float kElevatorGain = 0.05f;
    static inline float kHeadingToBank = 1.0f;
};
}  // namespace

// Flies the take-off at a level with the pilot: the starter at the first frame of the run, the
// throttle closed for the first second, then the pilot.
CLesson* FlyTakeOff(LessonFlight* t, int level, const TTakeOffPilot& p);

TEST_F(LessonFlight, AGoodPilotPassesEveryTakeOffSubLesson)
{
    // Chased and from behind the model (row 2), to the left (row 1) and to the right (row 0),
    // with cross wind and out of trim.
    for (int level = 0; level < 7; ++level)
    {
        SCOPED_TRACE(level);
        CLesson* l = FlyTakeOff(this, level, TTakeOffPilot{});
        EXPECT_EQ(l->GetState(), CLesson::REPORTING);
        EXPECT_TRUE(l->m_sResult.IsEmpty()) << l->m_sResult.Get();
        EXPECT_GT(g_pEngineDynamic->m_fHeightAboveTerrain, 10.0f);
        EXPECT_EQ(Stats(3, level).passes, 1);
        m_pFly->EndLesson();
    }
}

TEST_F(LessonFlight, APoorPilotFailsTheTakeOffWithTheLessonsOwnReason)
{
    struct TCase
    {
        const char* name;
        TTakeOffPilot pilot;
        const char* reason;
    };
    TTakeOffPilot lowThrottle, offRunway, offHeading, banked;
    lowThrottle.throttle01 = 0.8f;
    offRunway.groundHeadingBias_deg = 25.0f;
    offHeading.headingBias_deg = 60.0f;
    offHeading.maxBank_deg = 15.0f;
    offHeading.climb_deg = 1.0f;
    banked.rollBias_deg = 35.0f;
    const TCase kCases[] = {
        {"lift-off at 80 % throttle", lowThrottle, "IDS_LS_LO__THROTTLE_LOW_AT_TAKE_OFF"},
        {"off the runway", offRunway, "IDS_LS_LD__OUT_OF_RUNWAY"},
        {"off heading", offHeading, "IDS_LS_LO__KEEP_HEADING"},
        {"banked", banked, "IDS_LS_LO__KEEP_ROLL"},
    };
    for (const TCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // The level's gusts drawn the same for every case, whichever flights ran before.
        RandomSeed(1);
        CLesson* l = FlyTakeOff(this, 3, c.pilot);
        ASSERT_EQ(l->GetState(), CLesson::REPORTING);
        EXPECT_STREQ(l->m_sResult.Get(), (std::string(LessonText(c.reason)) + "\n").c_str());
        m_pFly->EndLesson();
    }
    EXPECT_EQ(Stats(3, 3).failures, 4);
    EXPECT_EQ(Stats(3, 3).passes, 0);
}

CLesson* FlyTakeOff(LessonFlight* t, int level, const TTakeOffPilot& p)
{
    int inProgress = 0;
    return t->FlyLesson(3, level, [&](CLesson& l) {
        if (l.GetState() == CLesson::IN_PROGRESS && inProgress++ == 0)
            t->StartEngine();
        p.Fly(l, t);
        if (inProgress < 60)
            t->Throttle(-1.0f);
    }, 40.0f);
}

namespace
{
// The control overview with the common parameters no shipped lesson of this set uses yet.
class CLessonWithExtras : public CLesson_ControlOverview
{
public:
    void SetSubLessonParameters() override
    {
        CLesson_ControlOverview::SetSubLessonParameters();
        CPropertySet_LessonCommon& c = *GetCommon();
        c.m_fMainCameraFollowHeading = 30.0f;
        c.m_fMainCameraFollowElevation = 12.0f;
        c.m_fCloseUpFollowHeading = -45.0f;
        c.m_fCloseUpFollowElevation = 20.0f;
        c.m_vCloseUpCameraPos.Set(10.0f, 20.0f, 30.0f);
        c.m_bHideSceneObjects = 1;
        c.m_fMisTrim = 1.0f;
        c.m_fPayload = 0.5f;
        c.m_bForceSignalLoss = 1;
        c.m_vSignalLossPos.Set(-200.0f, 440.0f, 21.0f);
        c.m_bSlowSignalLoss = 1;
        c.m_bFeedbackNoShadow = 1;
    }
};
}  // namespace

TEST_F(LessonFlight, TheCommonParametersReachTheWorldAndLeaveWithTheLesson)
{
    CEngineDynamic& m = *g_pEngineDynamic;
    const float fileTrim = m.TrimBiasAmount();
    const float emptyMass = m.GetRigidBody()->m_Mass;
    const bool treesShown = !g_pScene->m_bHidden[SCENE_KIND_TREES];
    ASSERT_TRUE(treesShown) << "the fixture's settings show the trees";
    ASSERT_NE(m.m_pReceiver, nullptr);

    CLessonWithExtras lesson;
    m_pFly->StartLesson(&lesson, 0, 0);
    Frames(5);
    for (int kind : {SCENE_KIND_MODELS, SCENE_KIND_PEOPLE, SCENE_KIND_OBSTAC, SCENE_KIND_TREES})
        EXPECT_TRUE(g_pScene->m_bHidden[kind]) << kind;
    EXPECT_FALSE(g_pScene->m_bHidden[SCENE_KIND_TERRAIN]);
    EXPECT_FLOAT_EQ(m.TrimBiasAmount(), 1.0f);
    EXPECT_NEAR(m.GetRigidBody()->m_Mass, 1.5f * emptyMass, 0.01f * emptyMass);
    EXPECT_TRUE(m.m_pReceiver->HasGpsFix());
    EXPECT_FLOAT_EQ(m.m_pReceiver->GetHomePosition().x, -200.0f);
    if (g_pCameraMain)
    {
        EXPECT_FLOAT_EQ(g_pCameraMain->followHeading, 30.0f);
        EXPECT_FLOAT_EQ(g_pCameraMain->followElevation, 12.0f);
    }
    if (g_pCameraCloseUp)
    {
        EXPECT_FLOAT_EQ(g_pCameraCloseUp->followHeading, -45.0f);
    }
    const CDwpPanel* dwp = m_pFly->GetDwpPanel();
    ASSERT_NE(dwp, nullptr);
    EXPECT_TRUE(dwp->GetIcon(CDwpPanel::RADIO_RANGE).suppressed) << "the lesson's default hides the radio lamp";
    EXPECT_TRUE(g_pFeedbackText->m_bNoShadow);

    // Free flight again: the pilot's scenery, the file's trim scale, no extra load, the radio
    // lamp and the board's shadows back.
    m_pFly->EndLesson();
    Frames(2);
    EXPECT_FALSE(g_pScene->m_bHidden[SCENE_KIND_TREES]);
    EXPECT_FLOAT_EQ(m.TrimBiasAmount(), fileTrim);
    EXPECT_NEAR(m.GetRigidBody()->m_Mass, emptyMass, 0.01f * emptyMass);
    EXPECT_FALSE(dwp->GetIcon(CDwpPanel::RADIO_RANGE).suppressed);
    EXPECT_FALSE(g_pFeedbackText->m_bNoShadow);
}

TEST_F(LessonFlight, APassedRunBecomesTheLessonsDemonstrationAndAnEscapedOneDoesNot)
{
    m_Config.m_LessonRecordReplayEnable = 1;
    CLesson* l = g_pLessonAdmin->GetLesson(0);
    CStr key;
    g_pLessonAdmin->MakeResultKey(key, 0, 0, CProcFly::LoadedModelSerial());
    int index = -1;

    // Escaped: nothing is kept.
    m_pFly->StartLesson(l, 0, 1);
    Frames(30);
    TKeyEvent esc;
    esc.Init(1, KEYF_PRESS, 0.0f);
    m_pFly->DeliverKeyEvent(esc);
    g_pRecordingList->Refresh();
    EXPECT_EQ(g_pRecordingList->FindByName(key, &index), nullptr);

    // Flown to its report and ended: kept under the result key.
    Sticks(0, 0, 0, 0);
    m_pFly->StartLesson(l, 0, 1);
    for (int i = 0; i < 60 * 60 && l->GetState() < CLesson::FINISHED; ++i)
    {
        MatchTheIndicator(*l, this, 1.0f);
        Frame();
    }
    ASSERT_EQ(l->GetState(), CLesson::REPORTING);
    m_pFly->EndLesson();
    g_pRecordingList->Refresh();
    ASSERT_NE(g_pRecordingList->FindByName(key, &index), nullptr) << key.Get();

    // Ctrl-click: the lesson starts with its demonstration playing.
    m_pFly->StartLesson(l, 0, 2);
    Frames(2);
    EXPECT_TRUE(m_pFly->GetRecorderMode() == 3 || m_pFly->GetRecorderMode() == 4) << m_pFly->GetRecorderMode();
    m_pFly->EndLesson();
}
