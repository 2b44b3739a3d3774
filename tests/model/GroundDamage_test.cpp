// Ground contact that a pilot means does no damage: every model loaded from its file touches
// down at its ordinary landing speed and sink, runs along the ground to take off, and rests,
// without a damage figure or a crash in the pilot's records; a model flown into the ground
// counts one crash. Wheels roll and brake on grass as on grass.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "FlyingModelTest.h"
#include "GroundWorld.h"
#include "ModelHarness.h"
#include "core/UserStatsHooks.h"
#include "parts/T_ModelInfo.h"
#include "parts/T_RadioChannels.h"

namespace
{
const float GROUND_Z = 10.0f;
const float DT = 1.0f / 60.0f;
int g_nCrashes = 0;

class GroundDamage : public modeltest::CFlyingModelTest
{
protected:
    void SetUp() override
    {
        CFlyingModelTest::SetUp();
        g_nCrashes = 0;
        TUserStatsHooks hooks;
        hooks.addCrash = [] { ++g_nCrashes; };
        SetUserStatsHooks(hooks);
    }
    void TearDown() override
    {
        SetUserStatsHooks(TUserStatsHooks());
        CFlyingModelTest::TearDown();
    }
    struct TRun
    {
        float maxDamage = 0.0f;
        float travelled = 0.0f;
        float endSpeed = 0.0f;
        float endHeight = 0.0f;   // of the reference point above the ground
        int crashes = 0;
        int boardLines = 0;
    };
    // The model above the ground at `height` (m above its standing height), pitched, moving
    // forward at `speed` and down at `sink`, its engine running when `arm` with the throttle
    // at `thr` (-1..1), flown hands off for `seconds`.
    TRun Fly(modeltest::CModelHarness& h, modeltest::CGroundWorld& world, float height, float pitchDeg, float speed,
             float sink, bool arm, float thr, float seconds)
    {
        TRun run;
        world.Attach(h.Model());
        const float standing = h.Model().m_pModelInfoSet->GetVec3(CPropertySet_ModelInfo::ROW_RESET_POS_POS)[2];
        h.Place({0, 0, GROUND_Z + standing + height}, 0, pitchDeg, 0);
        h.SetStick(RCH_THR, -1.0f);
        h.SetStick(RCH_BRKE, -1.0f);
        h.Frame(DT);   // the arming sees the arm switch once before
        if (arm)
            h.Model().m_pModelInfo->ArmByLesson();
        h.SetStick(RCH_THR, thr);
        TVec3 forward;
        h.Body().BodyToWorldDir(&forward, TVec3{0, 1, 0});
        h.Body().m_Velocity = forward * speed + TVec3{0, 0, -sink};
        for (int i = 0; i < static_cast<int>(seconds / DT); ++i)
        {
            h.Frame(DT);
            run.maxDamage = std::fmax(run.maxDamage, h.Model().m_fDamageTotal);
        }
        run.travelled = h.Body().m_Position.y;
        run.endSpeed = Vec3Length(h.Body().m_Velocity);
        run.endHeight = h.Body().m_Position.z - GROUND_Z;
        return run;
    }
    // The same with a model loaded from the data folder onto a level ground, counting its
    // crashes and the board's lines. With `ridge` the ground ahead is a runway of ridges that
    // high (m) every 20 cm, slopes as steep as those the runway's roughness gives the wheels.
    TRun FlyFile(const char* file, float height, float pitchDeg, float speed, float sink, bool arm, float thr,
                 float seconds, float ridge = 0.0f)
    {
        g_nCrashes = 0;
        modeltest::CModelHarness h;
        if (!h.LoadData(file))
        {
            ADD_FAILURE() << file << " did not load";
            return TRun();
        }
        modeltest::CGroundWorld world(GROUND_Z);
        if (ridge > 0.0f)
        {
            std::vector<osg::Vec3> quads;
            const float z = GROUND_Z;
            for (float y = -5.0f; y < 600.0f; y += 0.2f)
                quads.insert(quads.end(), {{-20, y, z}, {20, y, z}, {20, y + 0.1f, z + ridge}, {-20, y + 0.1f, z + ridge},
                                           {-20, y + 0.1f, z + ridge}, {20, y + 0.1f, z + ridge}, {20, y + 0.2f, z},
                                           {-20, y + 0.2f, z}});
            world.AddQuads(quads, 255, 128);
        }
        TRun run = Fly(h, world, height, pitchDeg, speed, sink, arm, thr, seconds);
        run.crashes = g_nCrashes;
        run.boardLines = h.Board().CountShown();
        return run;
    }
};

TEST_F(GroundDamage, OrdinaryLandingsTakeOffRunsAndRestingModelsDoNoDamage)
{
    struct TCase
    {
        const char* name;
        const char* file;
        float height, pitchDeg, speed, sink;
        bool arm;
        float thr, seconds;
        float ridge;
    };
    // Touch-downs at each model's landing speed with a firm sink (the glider on its skid with
    // the tail low, and flat); the jet's run from standing at full power to lift-off, on a
    // smooth and on a rough runway; models left standing.
    const TCase kCases[] = {
        {"trainer lands at 18 m/s", "Trainer40.MDL", 0.3f, 4.0f, 18.0f, 1.0f, true, -1.0f, 8.0f},
        {"park flyer lands at 11 m/s", "ParkFlyer.MDL", 0.3f, 3.0f, 11.0f, 0.8f, true, -1.0f, 8.0f},
        {"jet lands at 25 m/s", "SportJet.MDL", 0.3f, 5.0f, 25.0f, 1.2f, true, -1.0f, 10.0f},
        {"jet's take-off run", "SportJet.MDL", 0.02f, 0.0f, 0.0f, 0.0f, true, 1.0f, 12.0f},
        {"jet's take-off run on a rough runway", "SportJet.MDL", 0.02f, 0.0f, 0.0f, 0.0f, true, 1.0f, 12.0f, 0.008f},
        {"trainer idling at rest", "Trainer40.MDL", 0.02f, 0.0f, 0.0f, 0.0f, true, -1.0f, 30.0f},
        {"glider lands on its skid at 10 m/s", "Glider.MDL", 0.3f, 2.0f, 10.0f, 0.6f, false, -1.0f, 8.0f},
        {"glider lands flat at 10 m/s", "Glider.MDL", 0.3f, 0.0f, 10.0f, 0.6f, false, -1.0f, 8.0f},
        {"park flyer resting a minute", "ParkFlyer.MDL", 0.02f, 0.0f, 0.0f, 0.0f, true, -1.0f, 60.0f},
    };
    for (const TCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        const TRun run = FlyFile(c.file, c.height, c.pitchDeg, c.speed, c.sink, c.arm, c.thr, c.seconds, c.ridge);
        EXPECT_EQ(run.maxDamage, 0.0f);
        EXPECT_EQ(run.crashes, 0);
        EXPECT_EQ(run.boardLines, 0);
    }
}

TEST_F(GroundDamage, AModelFlownIntoTheGroundCountsOneCrash)
{
    // Flown 30 degrees nose down into the ground, then left lying for half a minute: one crash
    // however long the wreck lies.
    struct TCase
    {
        const char* name;
        const char* file;
        float speed;
        bool arm;
    };
    const TCase kCases[] = {
        {"trainer at 15 m/s", "Trainer40.MDL", 15.0f, true},
        {"glider at 12 m/s", "Glider.MDL", 12.0f, false},
    };
    for (const TCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        const TRun run = FlyFile(c.file, 0.6f, -30.0f, c.speed, 0.0f, c.arm, -1.0f, 30.0f);
        EXPECT_GT(run.maxDamage, 10.0f);
        EXPECT_EQ(run.crashes, 1);
    }
}

TEST_F(GroundDamage, OnGrassTheIdlingTrainerStopsWhereOnTheRunwayItCreeps)
{
    // Grass takes at least a tenth of the load to roll through: more than the idling engine's
    // 1.6 N of static pull on the trainer's 25.7 N, so it stops; on a runway it creeps on.
    for (int surface : {COL_SURFACE_GRASS, COL_SURFACE_PREPARED})
    {
        SCOPED_TRACE(surface == COL_SURFACE_GRASS ? "grass" : "runway");
        modeltest::CModelHarness h;
        ASSERT_TRUE(h.LoadData("Trainer40.MDL"));
        modeltest::CGroundWorld world(GROUND_Z);
        world.SetGroundSurface(surface);
        const TRun run = Fly(h, world, 0.02f, 0.0f, 10.0f, 0.0f, true, -1.0f, 30.0f);
        if (surface == COL_SURFACE_GRASS)
        {
            EXPECT_LT(run.endSpeed, 0.2f);
            // From 10 m/s: about v^2 / (2 x 0.1 g) = 51 m, a little more as the idling
            // propeller pulls below its pitch speed.
            EXPECT_LT(run.travelled, 70.0f);
        }
        else
            EXPECT_GT(run.endSpeed, 1.5f);
        EXPECT_EQ(run.maxDamage, 0.0f);
    }
}
}  // namespace
