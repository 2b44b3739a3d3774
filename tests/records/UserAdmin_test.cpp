// The user admin: what counts as flight, how flying becomes stored sessions, new pilots' file
// names, game records and the month ranges of the logbook screen.
#include "RecordsTestSupport.h"

#include <cmath>

#include "core/StrList.h"

namespace
{
// A model armed and running, flown on the fly screen at 5 km/h with the sticks just moved.
TUserFrameState Flying()
{
    TUserFrameState s;
    s.modelLoaded = true;
    s.modelSerial = 4;
    s.scenarioSerial = 1;
    s.dt = 0.5f;
    s.flyScreenCurrent = true;
    s.armedRunning = true;
    s.speed2 = (5.0f / 3.6f) * (5.0f / 3.6f);
    s.stickIdle_s = 2.0f;
    return s;
}

TSessionStats Session(int model, int scenario, uint32_t start, float flight_s)
{
    TSessionStats s;
    s.Clear();
    s.modelSerial = (uint16_t)model;
    s.scenarioSerial = (uint8_t)scenario;
    s.start = start;
    s.end = start + (uint32_t)flight_s;
    s.flight_s = flight_s;
    return s;
}
}  // namespace

TEST(FlightTime, CountsOnlyWhenThePilotFliesTheModel)
{
    struct TCase
    {
        const char* name;
        void (*change)(TUserFrameState&);
        bool counts;
    };
    const TCase cases[] = {
        {"5 km/h, stick moved 2 s ago", [](TUserFrameState&) {}, true},
        {"5 km/h, sticks idle 12 s", [](TUserFrameState& s) { s.stickIdle_s = 12.0f; }, false},
        {"5 km/h, sticks idle 5 s", [](TUserFrameState& s) { s.stickIdle_s = 5.0f; }, false},
        {"7 km/h, sticks idle 9 s", [](TUserFrameState& s) { s.speed2 = 7.0f / 3.6f * 7.0f / 3.6f, s.stickIdle_s = 9.0f; }, true},
        {"0.9 km/h, stick just moved", [](TUserFrameState& s) { s.speed2 = 0.9f / 3.6f * 0.9f / 3.6f; }, false},
        {"disarmed", [](TUserFrameState& s) { s.armedRunning = false; }, false},
        {"glider without power plant", [](TUserFrameState& s) { s.armedRunning = false, s.hasPowerPlant = false; }, true},
        {"replay", [](TUserFrameState& s) { s.replaying = true; }, false},
        {"frozen", [](TUserFrameState& s) { s.frozen = true; }, false},
        {"menu screen current", [](TUserFrameState& s) { s.flyScreenCurrent = false; }, false},
        {"standing in a running lesson", [](TUserFrameState& s) { s.speed2 = 0.0f, s.lessonRunning = true; }, true},
        {"game over", [](TUserFrameState& s) { s.gameExcluded = true; }, false},
    };
    for (const TCase& c : cases)
    {
        TUserFrameState s = Flying();
        c.change(s);
        EXPECT_EQ(EvaluateFlightTime(s).counts, c.counts) << c.name;
    }
}

// A frame adds the time it took, also where the simulation's step is held to 0.05 s (a slow
// frame of a busy machine): four frames a second are a second of flight, not a fifth of one.
TEST(FlightTime, AFrameCountsTheTimeItTookScaledAsTheSimulation)
{
    const struct { float raw, scale; bool paused; float counted; } cases[] = {
        {0.0167f, 1.0f, false, 0.0167f},
        {0.25f, 1.0f, false, 0.25f},     // four frames a second
        {0.25f, 0.5f, false, 0.125f},    // slowed to half
        {0.25f, 1.0f, true, 0.0f},       // paused
        {5.0f, 1.0f, false, 1.0f},       // a stall counts a second at most
        {-0.1f, 1.0f, false, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(FlightTimeStep(c.raw, c.scale, c.paused), c.counted) << c.raw << " s x " << c.scale;
}

TEST_F(RecordsTest, FlightIsSplitByFlightModeAndCamera)
{
    CUserAdmin admin;
    admin.Load("Pilot");
    struct TFrame
    {
        int group, mainCamera, closeUpCamera;
        bool closeUp;
    } frames[] = {
        {11, 0, 0, false},   // ATT, line of sight
        {12, 5, 0, false},   // GPS, onboard camera
        {3, 4, 5, true},     // MAN, follow camera and an onboard close-up
        {16, 2, 2, true},    // no known group; line of sight counted once for both views
    };
    for (const TFrame& f : frames)
    {
        TUserFrameState s = Flying();
        s.flightModeGroup = f.group;
        s.mainCameraMode = f.mainCamera;
        s.closeUpCameraMode = f.closeUpCamera;
        s.closeUpVisible = f.closeUp;
        admin.UpdateStatsWith(s);
    }
    const TSessionStats& c = admin.m_Current;
    EXPECT_FLOAT_EQ(c.flight_s, 2.0f);
    EXPECT_FLOAT_EQ(c.att_s, 0.5f);
    EXPECT_FLOAT_EQ(c.gps_s, 0.5f);
    EXPECT_FLOAT_EQ(c.man_s, 0.5f);
    EXPECT_FLOAT_EQ(c.vlos_s, 1.0f);
    EXPECT_FLOAT_EQ(c.fpv_s, 1.0f);
    EXPECT_FLOAT_EQ(c.follow_s, 0.5f);
}

TEST_F(RecordsTest, ReplayCountsNeitherTimeNorDamage)
{
    CUserAdmin admin;
    admin.Load("Pilot");
    TUserFrameState s = Flying();
    s.replaying = true;
    admin.UpdateStatsWith(s);
    admin.AddCrash();
    admin.AddDamage(20.0f);
    admin.AddBrokenProp();
    EXPECT_EQ(admin.m_Current.flight_s, 0.0f);
    EXPECT_EQ(admin.m_Current.crashes, 0);
    EXPECT_EQ(admin.m_Current.damage, 0.0f);
    EXPECT_EQ(admin.m_Current.brokenProps, 0);
}

TEST_F(RecordsTest, SessionsMergeWithinHalfAnHourOfTheSameModelAndSite)
{
    struct TCase
    {
        const char* name;
        int secondScenario;
        uint32_t pause_s;
        size_t stored;
        int merged;
    };
    const TCase cases[] = {
        {"ten minutes later, same site", 1, 600, 1, 1},
        {"29:59 later", 1, 1799, 1, 1},
        {"30 minutes later", 1, 1800, 2, 0},
        {"another site", 2, 600, 2, 0},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        {
            CUserAdmin admin;
            admin.Load("Pilot");
            TUserFrameState s = Flying();
            s.modelSerial = 12;
            s.dt = 61.0f;
            admin.UpdateStatsWith(s);
            ASSERT_TRUE(admin.Save());
            // The next start of the program, after the pause.
            m_Time.unixTime += c.pause_s;
            admin.Load("Pilot");
            s.scenarioSerial = c.secondScenario;
            admin.UpdateStatsWith(s);
            ASSERT_TRUE(admin.Save());
            ASSERT_EQ(admin.m_Profile.sessions.size(), c.stored);
            EXPECT_EQ(admin.m_Profile.sessions[0].merged, c.merged);
            EXPECT_EQ(admin.m_TotalStored.flight_s, 122.0f);
        }
        std::filesystem::remove(m_Dir.File("Pilot.lss"));
    }
}

TEST(SessionMerge, CountersSaturate)
{
    TSessionStats a = Session(3, 1, 1000, 10.0f);
    a.merged = 255;
    a.crashes = 0xFFFE;
    a.brokenProps = 0xFFFF;
    TSessionStats b = Session(3, 1, 900, 5.0f);
    b.crashes = 5;
    b.brokenProps = 1;
    a.Merge(b);
    // The record is packed as in the file: its fields are compared as values, never bound to
    // references.
    EXPECT_EQ(+a.merged, 255);
    EXPECT_EQ(+a.crashes, 0xFFFF);
    EXPECT_EQ(+a.brokenProps, 0xFFFF);
    EXPECT_EQ(+a.start, 900u);
    EXPECT_EQ(+a.end, 1010u);
    EXPECT_FLOAT_EQ(+a.flight_s, 15.0f);
}

TEST_F(RecordsTest, ShortSessionsArePurgedExceptTheNewest)
{
    CUserAdmin admin;
    admin.Load("Pilot");
    admin.m_Profile.sessions = {Session(1, 1, 1000, 59.0f), Session(2, 1, 5000, 60.0f), Session(1, 1, 9000, 10.0f),
                                Session(5, 1, 20000, 30.0f)};
    admin.PurgeShortSessions();
    ASSERT_EQ(admin.m_Profile.sessions.size(), 2u);
    EXPECT_EQ(admin.m_Profile.sessions[0].modelSerial, 2);
    EXPECT_EQ(admin.m_Profile.sessions[1].modelSerial, 5);
}

TEST_F(RecordsTest, ManySessionsAreAllStoredAndSaved)
{
    CUserAdmin admin;
    admin.Load("Pilot");
    for (int i = 0; i < 1500; ++i)
        admin.m_Profile.sessions.push_back(Session(1 + i % 6, 1, 1000000 + i * 4000u, 120.0f));
    ASSERT_TRUE(admin.Save());
    CUserAdmin other;
    other.Load("Pilot");
    EXPECT_EQ(other.m_Profile.sessions.size(), 1500u);
}

TEST_F(RecordsTest, NewPilotsGetUniqueFileNames)
{
    struct TCase
    {
        const char* display;
        const char* existing;
        const char* file;
    } cases[] = {
        {"Jo Ann-Smith!", "", "Jo_AnnSmith"},
        {"Jo Ann-Smith!", "Jo_AnnSmith", "Jo_AnnSmith1"},
        {"Jo Ann-Smith!", "Jo_AnnSmith Jo_AnnSmith1", "Jo_AnnSmith2"},
        {"Joanna Smithers", "", "Joanna_Smith"},
        {"Joanna Smithers", "Joanna_Smith", "Joanna_Smit1"},
        {"!?*", "", "U"},
        {"jo ann", "", "jo_ann"},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.display);
        std::filesystem::remove_all(m_Output);
        std::filesystem::create_directory(m_Output);
        std::istringstream existing(c.existing);
        std::string name;
        while (existing >> name)
            m_Dir.Write(name + ".lss", "");
        CStr file;
        MakeUniqueUserFileName(c.display, file);
        EXPECT_STREQ(file, c.file);
    }
}

TEST_F(RecordsTest, DisplayNamesFromFileNames)
{
    const struct { const char* file; const char* display; } cases[] = {
        {"0A1B2C3D4E_Peter_Pan", "Peter Pan"},
        {"0a1b2c3d4e_Peter", "0a1b2c3d4e Peter"},
        {"0A1B2C3D4E_", "0A1B2C3D4E "},
        {"jo_ann", "jo ann"},
    };
    for (const auto& c : cases)
    {
        CUserAdmin admin;
        admin.Load(c.file);
        EXPECT_STREQ(admin.GetDisplayName(), c.display) << c.file;
    }
}

TEST_F(RecordsTest, CreatedPilotsAreListedByDisplayName)
{
    CUserAdmin admin;
    CreateUser("jo ann");
    CreateUser("Zed");
    CreateUser("anna");
    CStringListDynamic list;
    FillUserNameList(list);
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_STREQ(list.GetString(0), "anna");
    EXPECT_STREQ(list.GetString(1), "jo ann");
    EXPECT_STREQ(list.GetString(2), "Zed");
    EXPECT_EQ(FindUserIndex("jo ann"), 1);
    EXPECT_EQ(FindUserIndex("Jo ann"), -1);
    EXPECT_STREQ(admin.GetFileName(), "anna");
    DeleteUserProfile(1);
    EXPECT_FALSE(m_Dir.Has("jo_ann.lss"));
    FillUserNameList(list);
    EXPECT_EQ(list.GetCount(), 2);
}

TEST_F(RecordsTest, GameRecordsMatchAnyModelWithSerialZero)
{
    CUserAdmin admin;
    admin.Load("Pilot");
    TGameStatsKey stored;
    stored.Set(TGameStatsKey::KIND_PYLON, 1, 0, 4, 2);
    bool added = false;
    EXPECT_EQ(admin.FindOrAddGameStats(stored, &added), 0);
    EXPECT_TRUE(added);
    const struct { int model, scenario, index; bool added; } cases[] = {
        {0, 0, 0, false}, {4, 0, 0, false}, {0, 2, 0, false}, {4, 2, 0, false}, {5, 2, 1, true}, {4, 3, 2, true},
    };
    for (const auto& c : cases)
    {
        TGameStatsKey key;
        key.Set(TGameStatsKey::KIND_PYLON, 1, 0, c.model, c.scenario);
        EXPECT_EQ(admin.FindOrAddGameStats(key, &added), c.index) << c.model << " " << c.scenario;
        EXPECT_EQ(added, c.added);
    }
}

TEST(GameStats, RegistersCompareUnsignedAndCountersSaturate)
{
    TGameStats g{};
    g.registers[0] = -1;
    EXPECT_FALSE(g.SetRegisterMax(0, 5));   // -1 is the largest unsigned value
    EXPECT_TRUE(g.SetRegisterMax(1, 5));
    EXPECT_FALSE(g.SetRegisterMax(1, 5));
    EXPECT_TRUE(g.SetRegisterMax(1, -2));
    EXPECT_FALSE(g.SetRegisterMax(10, 5));
    EXPECT_EQ(g.GetRegister(10), 0);
    EXPECT_FLOAT_EQ(GetGameStatsRegisterScaled(&g, 0, 1), 4294967295.0f);
    SetGameStatsRegisterScaled(&g, 2, -2.5f, 10);
    EXPECT_EQ(+g.registers[2], -25);   // packed record: compared as values
    EXPECT_EQ(GetGameStatsRegisterScaled(nullptr, 0, 1), 0.0f);
    g.passes = 255;
    g.started = 0xFFFFFFFF;
    g.AddResult(TGameStats::RESULT_PASS);
    g.AddResult(TGameStats::RESULT_STARTED);
    EXPECT_EQ(+g.passes, 255);
    EXPECT_EQ(+g.started, 0xFFFFFFFFu);
}

TEST_F(RecordsTest, LessonResultsKeyOnTheSerialsLowByte)
{
    CUserAdmin admin;
    admin.Load("Pilot");
    admin.AddLessonResult(3, 1, -1, CUserAdmin::LESSON_FAIL);
    admin.AddLessonResult(3, 1, 255, CUserAdmin::LESSON_PASS);
    ASSERT_EQ(admin.m_Profile.lessons.size(), 1u);
    EXPECT_EQ(admin.m_Profile.lessons[0].modelSerial, 255);
    EXPECT_EQ(admin.m_Profile.lessons[0].failures, 1);
    EXPECT_EQ(admin.m_Profile.lessons[0].passes, 1);
}

TEST_F(RecordsTest, MonthRangesIncludeTheirLastSecond)
{
    const struct { int y0, m0, y1, m1; uint32_t first, last; } cases[] = {
        {2026, 3, 2026, 3, 1772323200u, 1775001599u},    // March 2026
        {2026, 12, 2026, 12, 1796083200u, 1798761599u},  // December runs into January
        {2025, 11, 2026, 2, 1761955200u, 1772323199u},   // across the turn of the year
    };
    for (const auto& c : cases)
    {
        DateRange r;
        r.SetMonths(c.y0, c.m0, c.y1, c.m1);
        EXPECT_EQ(r.first, c.first);
        EXPECT_EQ(r.last, c.last);
        TSessionStats s = Session(1, 1, c.last, 60.0f);
        EXPECT_FALSE(IsSessionOutside(s, &r));
        s.start = c.last + 1;
        EXPECT_TRUE(IsSessionOutside(s, &r));
        s.start = c.first - 1;
        EXPECT_TRUE(IsSessionOutside(s, &r));
    }
    TSessionStats s = Session(1, 1, 0, 60.0f);
    EXPECT_FALSE(IsSessionOutside(s, nullptr));
}

// Five minutes of lessons on the trainer between two stretches of free flight on the helicopter,
// each lesson saved at its end as the lessons save: every second reaches the stored sessions,
// the per-model records, the pilot box's totals and the logbook's rows, and the lessons' time
// is counted also where the trainer stands still with the lesson's timer running.
TEST_F(RecordsTest, LessonsAndFreeFlightAllReachTheLogbookAndThePilotBox)
{
    const int kHeli = 5, kTrainer = 4;
    CUserAdmin admin;
    admin.Load("Pilot");
    // One frame of `dt` seconds, the wall clock moving with it.
    const auto fly = [&](int model, bool lesson, float seconds) {
        for (float t = 0.0f; t < seconds; t += 0.5f)
        {
            TUserFrameState s = Flying();
            s.modelSerial = model;
            s.lessonStarted = s.lessonRunning = lesson;
            if (lesson)
                s.speed2 = 0.0f, s.stickIdle_s = 30.0f;   // waiting on the runway for the start
            admin.UpdateStatsWith(s);
            m_Time.Advance(0.5);
            m_Time.unixTime = 1774000000 + (int64_t)(m_Time.ticks / m_Time.ticksPerSecond);
        }
    };
    fly(kHeli, false, 150.0f);
    // Ten lessons of 30 s: each shorter than a kept session alone, each saved at its end.
    for (int i = 0; i < 10; ++i)
    {
        fly(kTrainer, true, 30.0f);
        ASSERT_TRUE(admin.Save());
    }
    fly(kHeli, false, 150.0f);
    EXPECT_NEAR(admin.m_TotalStored.flight_s + admin.m_Current.flight_s, 600.0f, 1.0f);
    ASSERT_TRUE(admin.Save());

    CUserAdmin reloaded;
    reloaded.Load("Pilot");
    EXPECT_NEAR(reloaded.m_TotalStored.flight_s, 600.0f, 1.0f);
    EXPECT_NEAR(reloaded.m_TotalPlusCurrent.flight_s, 600.0f, 1.0f);
    EXPECT_NEAR(reloaded.GetModelFlightTime(kHeli), 300.0f, 1.0f);
    EXPECT_NEAR(reloaded.GetModelFlightTime(kTrainer), 300.0f, 1.0f);
    EXPECT_NEAR(reloaded.m_Profile.header.lessonSeconds, 300.0f, 1.0f);
    // The logbook screen's lists: a row for each model, in hours, and one for each session.
    CStr all, fixedWing, multirotor, helicopter, rotorcraft;
    CStringListDynamic sessions, models;
    reloaded.BuildSessionLists(all, fixedWing, multirotor, helicopter, rotorcraft, sessions, models, nullptr, 0);
    ASSERT_EQ(models.GetCount(), 2);
    EXPECT_EQ(std::string(models.GetString(0)).rfind("Trainer40\t\t0.1\t", 0), 0u) << models.GetString(0);
    EXPECT_EQ(std::string(models.GetString(1)).rfind("Heli50\t\t0.1\t", 0), 0u) << models.GetString(1);
    ASSERT_EQ(sessions.GetCount(), 3);
    EXPECT_NE(std::string(sessions.GetString(1)).find("\tTrainer40\t5\t"), std::string::npos) << sessions.GetString(1);
    EXPECT_EQ(std::string(all).rfind("\t\t0.2\t", 0), 0u) << all.c_str();
}
