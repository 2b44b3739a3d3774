// The pylon race's laps on the Island: the model is carried round the course frame by frame at
// 60 frames a second, each lap's time set by the clock, through the four gates on their right
// sides or, for one lap, the wrong side of the far pylon; and a scripted pilot takes off, races
// the trainer three or five laps in the flight model, lands and stops. The best times are read
// back from the profile on disk.
#include <algorithm>
#include <cmath>
#include <string>

#include "LandingPilot.h"
#include "LessonFlight.h"
#include "../lessons/LessonFakes.h"
#include "core/Random.h"
#include "graphics/SG_Scene.h"
#include "lessons/LES_LessonMarks.h"
#include "lessons/LES_PylonRace.h"
#include "parts/T_EngineCommon.h"

namespace
{
// Carries the model once round the course in lap_s seconds: out past the far pylon on its north
// side (or south with wrongSide), back in on the south, out past the near pair on their south
// and back in on their north, and home across the start line.
void FlyLap(LessonFlight* t, CLesson_A_PYLON* l, float lap_s, bool wrongSide)
{
    const TVec3 S = l->m_vStart;
    const float far = wrongSide ? -8.0f : 8.0f;
    // The last point lies just past the start line: the lap ends on the last frame.
    const TVec3 path[] = {{-100, 5, 30}, {-160, far, 30}, {-140, -8, 30}, {0, -25, 30},
                          {40, -25, 30}, {40, 25, 30},    {20, 25, 30},   {-0.01f, 25, 30}};
    const int n = (int)(sizeof(path) / sizeof(path[0]));
    const int frames = (int)(lap_s * 60.0f);
    for (int i = 1; i <= frames; ++i)
    {
        const float f = (float)i / frames * (n - 1);
        const int k = (int)f < n - 1 ? (int)f : n - 2;
        const float u = f - k;
        t->ModelBody().m_Position = S + path[k] + (path[k + 1] - path[k]) * u;
        t->ModelBody().m_Velocity = TVec3{0, 0, 0};
        t->Time().Advance(1.0f / 60.0f);
        l->RunLap(t->ModelBody().m_Position, t->ModelBody().m_Position.x - S.x, t->ModelBody().m_Position.y - S.y);
    }
}

CLesson_A_PYLON* StartRace(LessonFlight* t, int level)
{
    auto* l = static_cast<CLesson_A_PYLON*>(g_pLessonAdmin->GetLesson(14));
    t->FlyLesson(14, level, [](CLesson&) {}, 0.0f);
    l->m_iStep = CLesson_A_PYLON::STEP_1_FLYING;
    l->m_swLap.Restart();
    return l;
}
}  // namespace

TEST_F(LessonFlight, ThePylonsStandOnTheGroundAroundTheStart)
{
    CLesson_A_PYLON* l = StartRace(this, 0);
    for (int i = 0; i < 3; ++i)
    {
        // The ground beside the post (the post itself answers a query through its middle).
        float ground = 0;
        ASSERT_TRUE(g_pScene->GetTerrainHeight(l->m_avPylon[i].x + 2.0f, l->m_avPylon[i].y, &ground));
        EXPECT_NEAR(l->m_avPylon[i].z, ground, 0.5f) << i;
        EXPECT_TRUE(l->m_Posts.IsShown(i));
    }
    EXPECT_NEAR(l->m_avPylon[0].x - l->m_vStart.x, -150.0f, 1e-3f);
    EXPECT_NEAR(l->m_avPylon[2].y - l->m_vStart.y, 20.0f, 1e-3f);
    m_pFly->EndLesson();
    EXPECT_FALSE(l->m_Posts.IsShown(0));
}

TEST_F(LessonFlight, ThePylonRaceTimesItsLapsAndKeepsTheBestTimesInTheProfile)
{
    // The first race: no stored best, so every register is set and no record announced.
    CLesson_A_PYLON* l = StartRace(this, 0);
    for (float lap : {30.0f, 28.0f, 29.0f})
        FlyLap(this, l, lap, false);
    ASSERT_TRUE(l->m_bFinished);
    EXPECT_NEAR(l->m_fTotal, 87.0f, 0.1f);
    EXPECT_EQ(l->m_iBestLap, 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(l->m_aLaps[i].isRecord, 0) << i;
    CStr table;
    l->LapTableText(table);
    EXPECT_EQ(std::string(table.Get()).find(LessonText("IDS_NEW_RECORD")), std::string::npos) << table.Get();
    EXPECT_NE(std::string(table.Get()).find("28.00 <"), std::string::npos) << table.Get();
    m_pFly->EndLesson();

    // The second: a beaten lap is marked, a lap flown on the wrong side of the far pylon shows "!"
    // and sets nothing although it is the fastest; the total beats the first race's.
    l = StartRace(this, 0);
    EXPECT_NEAR(l->m_fBestFirst, 30.0f, 0.02f);
    EXPECT_NEAR(l->m_fBestOther, 28.0f, 0.02f);
    EXPECT_NEAR(l->m_fBestTotal, 87.0f, 0.05f);
    FlyLap(this, l, 31.0f, false);
    FlyLap(this, l, 27.0f, false);
    FlyLap(this, l, 25.0f, true);
    ASSERT_TRUE(l->m_bFinished);
    EXPECT_EQ(l->m_aLaps[0].isRecord, 0);
    EXPECT_EQ(l->m_aLaps[1].isRecord, 1);
    EXPECT_EQ(l->m_aLaps[2].isRecord, 0);
    EXPECT_EQ(l->m_aLaps[2].wrongEntry, 1);
    EXPECT_EQ(l->m_bTotalRecord, 1);
    l->LapTableText(table);
    EXPECT_NE(std::string(table.Get()).find(" 3\t!25.00 <"), std::string::npos) << table.Get();
    m_pFly->EndLesson();

    m_pUsers->Save();
    CUserAdmin reread;
    reread.Load("pilot");
    const TGameStats* race = nullptr;
    for (const TGameStats& g : reread.m_Profile.games)
        if (g.key.kind == TGameStatsKey::KIND_PYLON && g.key.level == 0)
            race = &g;
    ASSERT_NE(race, nullptr);
    EXPECT_EQ(race->GetRegister(0), 3000);
    EXPECT_EQ(race->GetRegister(1), 2700);
    EXPECT_EQ(race->GetRegister(2), 8300);
}

TEST_F(LessonFlight, AWrongGateStillAdvancesTheLap)
{
    CLesson_A_PYLON* l = StartRace(this, 1);
    // The lap's requests of the world recorded: the wrong side of the far pylon shows the
    // turn-left text and plays the touch sound, once.
    CFakeLessonWorld recorder;
    CLessonWorld* world = g_pLessonWorld;
    g_pLessonWorld = &recorder;
    FlyLap(this, l, 20.0f, true);
    g_pLessonWorld = world;
    EXPECT_EQ(std::count(recorder.sounds.begin(), recorder.sounds.end(), static_cast<int>(LSND_TOUCH)), 1);
    EXPECT_EQ(std::count(recorder.shown.begin(), recorder.shown.end(), std::string(LessonText("IDS_TURN_LEFT"))), 1);
    EXPECT_EQ(l->m_iLap, 1);
    EXPECT_EQ(l->m_aLaps[0].wrongEntry, 1);
    EXPECT_FALSE(l->m_bFinished);
    EXPECT_EQ(l->m_iBestLap, 1);   // the laps not yet flown count as 0 s
    CStr table;
    l->LapTableText(table);
    EXPECT_EQ(std::string(table.Get()).find(" <"), std::string::npos) << table.Get();
    m_pFly->EndLesson();
}

TEST_F(LessonFlight, ThePylonRacesFirstLapStartsWhenThePilotOpensTheThrottle)
{
    // Settling on its wheels after the reset, then idling (the trainer creeps at idle), the
    // model moves without the pilot: the clock waits for the throttle.
    auto* l = static_cast<CLesson_A_PYLON*>(FlyLesson(14, 0, [this](CLesson&) { Sticks(0, 0, 0, 0); }, 3.0f));
    ASSERT_EQ(l->GetState(), CLesson::IN_PROGRESS);
    StartEngine();
    Frames(5 * 60);
    ASSERT_EQ(g_pEngineDynamic->m_apPowerPlants[0]->GetStatus(), ENG_READY_STARTED);
    EXPECT_EQ(l->m_iStep, CLesson_A_PYLON::STEP_0_LANDED);
    EXPECT_EQ(l->m_swLap.GetElapsed(), 0.0);
    Sticks(0, 0, 1, 0);
    int frames = 0;
    while (l->m_iStep == CLesson_A_PYLON::STEP_0_LANDED && frames < 5 * 60)
    {
        Frame();
        ++frames;
    }
    EXPECT_EQ(l->m_iStep, CLesson_A_PYLON::STEP_1_FLYING);
    EXPECT_LT(frames, 60);
    Frames(60);
    EXPECT_NEAR(l->m_swLap.GetElapsed(), 1.0, 0.1);
    m_pFly->EndLesson();
}

namespace
{
float Clamp1(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The race pilot: takes off along the runway at full throttle and flies the course 25 m up, a
// stadium round the pylons (west along their north side, round the far pylon, east along the
// south side, round the near pair), aiming 30 m ahead along it; the elevator holds the height
// through the flight path, the throttle stays open.
struct TRacePilot
{
    mutable float m_fIntegral = 0.0f;
    mutable int m_iLeg = 0;
    // After the race: the circuit to the landing, west along the north side, round the far
    // pylon, east along the south side past the runway's end and round onto the centre line,
    // with the throttle at a third; done once the last corner is reached.
    mutable bool m_bCircuit = false;
    mutable bool m_bOnFinal = false;

    void Fly(CLesson& l, LessonFlight* t) const
    {
        auto& race = static_cast<CLesson_A_PYLON&>(l);
        const CRigidBody& b = *g_pEngineDynamic->GetRigidBody();
        if (l.GetState() != CLesson::IN_PROGRESS)
        {
            t->Sticks(0, 0, 0, 0);
            return;
        }
        const TVec3 S = race.m_vStart;
        // The stadium's corners relative to the start, flown in this order.
        static const float kRace[][2] = {{-150, 30}, {-180, 0}, {-150, -30}, {30, -30}, {60, 0}, {30, 30}};
        static const float kCircuit[][2] = {{-150, 30}, {-180, 0}, {-150, -30}, {150, -30}, {190, 0}, {150, 0}};
        const float(*kCourse)[2] = m_bCircuit ? kCircuit : kRace;
        const int n = 6;
        const TVec3 p{b.m_Position.x - S.x, b.m_Position.y - S.y, 0.0f};
        TVec3 a{kCourse[m_iLeg][0], kCourse[m_iLeg][1], 0.0f};
        const TVec3 next{kCourse[(m_iLeg + 1) % n][0], kCourse[(m_iLeg + 1) % n][1], 0.0f};
        // A corner is left once it is near or abeam (the model past it towards the next one).
        if (std::hypot(a.x - p.x, a.y - p.y) < 25.0f || Vec3Dot(p - a, next - a) > 0.0f)
        {
            if (m_bCircuit && m_iLeg == n - 2)
                m_bOnFinal = true;
            m_iLeg = (m_iLeg + 1) % n;
        }
        a = TVec3{kCourse[m_iLeg][0], kCourse[m_iLeg][1], 0.0f};
        const float h = g_pEngineDynamic->m_fHeightAboveTerrain;
        const bool airborne = h > 3.0f;
        float dev = std::atan2(a.x - p.x, a.y - p.y) - b.m_Attitude.x;
        WrapAnglePi(dev);
        dev *= RAD_TO_DEG;
        const float roll = b.m_Attitude.z * RAD_TO_DEG;
        const float bank = airborne ? Clamp1(2.0f * dev, -60.0f, 60.0f) : 0.0f;
        const float ail = Clamp1(0.05f * (roll + bank), -1.0f, 1.0f);
        const float speed = Vec3Length(b.m_Velocity);
        float elv = 0.0f;
        if (speed > 12.0f)
        {
            const float path = std::asin(Clamp1(b.m_Velocity.z / std::fmax(speed, 1.0f), -1.0f, 1.0f)) * RAD_TO_DEG;
            const float e = Clamp1(0.5f * (S.z + 25.0f - b.m_Position.z), -8.0f, 12.0f) - path;
            m_fIntegral = Clamp1(m_fIntegral + e / 60.0f, -40.0f, 40.0f);
            elv = Clamp1(0.04f * e + 0.03f * m_fIntegral + 0.015f * std::fabs(roll), -1.0f, 1.0f);
        }
        // On the wheels the rudder holds the runway heading.
        const float rud = airborne ? 0.0f : Clamp1(0.05f * dev, -1.0f, 1.0f);
        t->Sticks(ail, elv, m_bCircuit ? 0.35f : 1.0f, rud);
    }
};
}  // namespace

TEST_F(LessonFlight, AScriptedPilotRacesRoundThePylonsLandsAndStops)
{
    // After the last lap the pilot closes the throttle, flies a circuit onto the runway and
    // lands; on the wheels he stops the engine, as a real pilot does (the trainer at idle
    // creeps at 3 m/s on the asphalt), and the race ends once the model stands.
    struct TCase
    {
        int level, laps;
    };
    for (const TCase& c : {TCase{0, 3}, TCase{1, 5}})
    {
        SCOPED_TRACE(c.laps);
        RandomSeed(1);   // the gusts; seeds 1-6 all pass
        TRacePilot pilot;
        landingtest::TLandingPilot landing;
        landing.holdOff = true;
        landing.approachSpeed_mps = 13.5f;
        landingtest::TRunway rw;
        float heading_deg = 0.0f;
        TVec3 right;
        TakeRunwayFrame(&rw.origin, &heading_deg, &rw.dir, &right);
        // Landing west, the way the race took off (the wind blows across the runway).
        rw.dir = rw.dir * -1.0f;
        right = right * -1.0f;
        rw.fixedDirection = true;
        bool engineCut = false;
        auto* race = static_cast<CLesson_A_PYLON*>(g_pLessonAdmin->GetLesson(14));
        FlyLesson(14, c.level, [&](CLesson& l) {
            const bool running = g_pEngineDynamic->m_apPowerPlants[0]->GetStatus() == ENG_READY_STARTED;
            pilot.m_bCircuit = race->m_iStep == CLesson_A_PYLON::STEP_2_LANDING;
            if (!pilot.m_bOnFinal)
            {
                if (l.GetState() == CLesson::IN_PROGRESS && !running && !pilot.m_bCircuit)
                    StartEngine();
                pilot.Fly(l, this);
                return;
            }
            landing.Fly(rw, l.GetState() == CLesson::IN_PROGRESS, this);
            if (g_pEngineDynamic->m_nContacts != 0 && running && !engineCut)
            {
                StartEngine();   // the same command stops it
                engineCut = true;
            }
        }, 400.0f);
        Frames(1);
        ASSERT_TRUE(race->m_bFinished);
        EXPECT_EQ(race->GetState(), CLesson::REPORTING);
        EXPECT_TRUE(race->m_sResult.IsEmpty()) << race->m_sResult.Get();
        EXPECT_TRUE(engineCut);
        EXPECT_FALSE(g_pEngineDynamic->IsMoving());
        for (int i = 0; i < c.laps; ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_EQ(race->m_aLaps[i].wrongEntry, 0);
            // About 430 m round at 20-25 m/s; the first lap starts with the take-off run.
            EXPECT_GT(race->m_aLaps[i].time_s, 15.0f);
            EXPECT_LT(race->m_aLaps[i].time_s, i == 0 ? 35.0f : 28.0f);
        }
        float total = 0.0f;
        for (int i = 0; i < c.laps; ++i)
            total += race->m_aLaps[i].time_s;
        EXPECT_NEAR(race->m_fTotal, total, 0.05f);
        // Standing on the runway strip.
        const TVec3 rel = Body().m_Position - rw.origin;
        EXPECT_LT(std::fabs(Vec3Dot(rel, right)), 5.0f);
        EXPECT_LT(std::fabs(Vec3Dot(rel, rw.dir)), 110.0f);
        m_pFly->EndLesson();
    }
}
