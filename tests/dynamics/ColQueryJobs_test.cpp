// Query jobs, their statistics and the collision debug views.
#include <gtest/gtest.h>

#include <string>

#include "ColSceneFixtures.h"
#include "dynamics/COL_DebugView.h"
#include "dynamics/COL_QueryJobs.h"

using namespace coltest;

namespace
{
class ColJobs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateColQueryJobs();
        g_ColDBDebugMode = 0;
        g_ColDBDebugInput = TColDBDebugInput();
    }
    void TearDown() override
    {
        DestroyColQueryJobs();
        g_ColDBDebugMode = 0;
        g_ColDBDebugInput = TColDBDebugInput();
        g_bDisableCollisionSequencing = false;
    }

    // Three objects: a roof at z = 3, a wall and a hidden shed.
    void AddThree(TColWorld& world)
    {
        osg::ref_ptr<osg::Group> a = new osg::Group();
        a->addChild(MakeGeode("roof", MakeSquare(0, 0, 3)));
        world.Add(a.get(), "Roof.osgt");
        osg::ref_ptr<osg::Group> b = new osg::Group();
        b->addChild(MakeGeode("wall", MakeSquare(20, 0, 1)));
        world.Add(b.get(), "Wall.osgt");
        osg::ref_ptr<osg::Group> c = new osg::Group();
        c->addChild(MakeGeode("shed", MakeSquare(-20, 0, 1)));
        world.Add(c.get(), "Shed.osgt")->m_bHidden = true;
    }

    // Selects a mode and sub-mode through the mouse, as the developer does with Alt held.
    const TColDBDebugMode& Select(int mode, int subMode, int objects)
    {
        g_ColDBDebugMode = mode;
        g_ColDBDebugInput.keyboardFlags = 0x1000;
        g_ColDBDebugInput.mouseX = (subMode + 0.5f) / 5.0f;
        g_ColDBDebugInput.mouseY = 0.1f;
        return GetColDBDebugMode(objects);
    }
};
}

TEST_F(ColJobs, TestsAreRecordedOnlyForTheCurrentUnmeasuredJob)
{
    TColWorld world;
    AddThree(world);
    world.Query({0.2f, 0.5f, 5}, {0.2f, 0.5f, 1});   // no job current: nothing recorded
    CCol_QueryJobStats& job = *g_apColQueryJobs[COL_JOB_MODEL_HAT];
    EXPECT_EQ(job.m_Passed[COL_TEST_S_T], 0);

    ColBeginJob(COL_JOB_MODEL_HAT);
    EXPECT_EQ(world.Query({0.2f, 0.5f, 5}, {0.2f, 0.5f, 1}), 1);
    ColEndJob();
    EXPECT_EQ(g_ColCurrentJob, COL_JOB_NONE);
    EXPECT_TRUE(job.m_bMeasured);
    EXPECT_EQ(job.m_Passed[COL_TEST_S_T], 1);        // the roof triangle that was crossed
    EXPECT_EQ(job.m_Failed[COL_TEST_S_T], 1);        // its neighbour in the same box test
    // A thin vertical segment picks box tests: the roof passes, the wall fails, the shed is hidden.
    EXPECT_EQ(job.m_Passed[COL_TEST_QG_BB_N_BB], 1);
    EXPECT_EQ(job.m_Failed[COL_TEST_QG_BB_N_BB], 1);
    EXPECT_EQ(job.m_Tests[COL_TEST_QG_BB_N_BB].size(), 2u);

    job.Record(COL_TEST_S_T, nullptr, true);         // after Stop nothing is added
    EXPECT_EQ(job.m_Passed[COL_TEST_S_T], 1);
    job.Start();
    EXPECT_EQ(job.m_Passed[COL_TEST_S_T], 0);
    EXPECT_TRUE(job.m_Tests[COL_TEST_QG_BB_N_BB].empty());
}

TEST_F(ColJobs, MouseSelectsSubModeObjectAndJob)
{
    struct Case
    {
        int mode;
        float x, y;
        uint32_t alt;
        int subMode, object, job;
        uint32_t flags;
        bool disableSequencing;
    } cases[] = {
        {2, 0.9f, 0.1f, 0x1000, 4, 0, 0, 0, false},            // sub-mode 4 of mode 2: nameless
        {2, 0.5f, 0.1f, 0x1000, 2, 0, 0, 0x421, false},
        {4, 0.3f, 0.2f, 0x1000, 1, 0, 1, 0xC0C0804, true},      // disables sequencing
        {3, 0.5f, 0.9f, 0x1000, 1, 1, 6, 0x1000251, false},     // bottom: object 1 of 3; job 6
        {3, 0.99f, 0.8f, 0, 1, 1, 6, 0x1000251, false},         // without Alt nothing changes
    };
    for (const Case& c : cases)
    {
        g_ColDBDebugMode = c.mode;
        g_ColDBDebugInput.keyboardFlags = c.alt;
        g_ColDBDebugInput.mouseX = c.x;
        g_ColDBDebugInput.mouseY = c.y;
        const TColDBDebugMode& m = GetColDBDebugMode(3);
        EXPECT_EQ(m.subMode, c.subMode) << c.mode << " " << c.x << " " << c.y;
        EXPECT_EQ(m.selectedObject, c.object) << c.mode << " " << c.x << " " << c.y;
        EXPECT_EQ(m.job, c.job) << c.mode << " " << c.x << " " << c.y;
        EXPECT_EQ(m.flags, c.flags) << c.mode << " " << c.x << " " << c.y;
        EXPECT_EQ(m.name == nullptr, c.flags == 0);
        EXPECT_EQ(g_bDisableCollisionSequencing, c.disableSequencing);
    }
}

TEST_F(ColJobs, ObjectListsShowAllOrTheSelectedObject)
{
    TColWorld world;
    AddThree(world);
    CStr all;
    world.scene.BuildDebugText(Select(2, 0, 3), all);
    const std::string text = all.Get();
    EXPECT_EQ(text.rfind("Col_DB Debug View MODE_2_COLDB_OBJECTS_ALL - LIST - (Select submode", 0), 0u);
    EXPECT_NE(text.find("[0] Obj  \"Roof.osgt\"  T(0.0,0.0,0.0) M(1.0,0.0,0.0)"), std::string::npos);
    EXPECT_NE(text.find("[2] Obj  \"Shed.osgt\" Hidden "), std::string::npos);
    EXPECT_NE(text.find("NODE Group<>/Geode<roof> BB[(-1.0,-1.0,3.0)-(1.0,1.0,3.0)]"), std::string::npos);
    EXPECT_NE(text.find("Mat[1, FF0000FF] Tris[2] [0]T[A(-1.0,-1.0,3.0) B(1.0,-1.0,3.0) C(1.0,1.0,3.0)] [1]"),
              std::string::npos);

    g_ColDBDebugInput.mouseY = 0.9f;   // bottom quarter: object 1 of 3
    g_ColDBDebugInput.mouseX = 0.5f;
    CStr one;
    world.scene.BuildDebugText(Select(3, 0, 3), one);
    g_ColDBDebugInput.mouseX = 0.5f;
    g_ColDBDebugInput.mouseY = 0.9f;
    const TColDBDebugMode& m = GetColDBDebugMode(3);
    one.Empty();
    world.scene.BuildDebugText(m, one);
    const std::string selected = one.Get();
    EXPECT_NE(selected.find("[1] Obj  \"Wall.osgt\""), std::string::npos);
    EXPECT_EQ(selected.find("Roof.osgt"), std::string::npos);
    EXPECT_EQ(selected.find("Shed.osgt"), std::string::npos);
}

TEST_F(ColJobs, StatisticsListJobsTestsAndTheSnapshot)
{
    TColWorld world;
    AddThree(world);
    g_ColDBDebugMode = 5;   // snapshots are kept while a mode is shown
    ColBeginJob(COL_JOB_MODEL_PARTSET);
    TColQuery q;
    q.name = "Wheel";
    q.from.Set(0.2f, 0.5f, 5);
    q.to.Set(0.2f, 0.5f, -1);
    world.db.AddQuery(&q);
    world.db.CalcIntersectionQueryList();
    ColEndJob();

    CStr stats;
    world.scene.BuildDebugText(Select(5, 0, 3), stats);
    const std::string text = stats.Get();
    EXPECT_NE(text.find("COLLISION STATS     Alt+MouseY: selects Job to Render3D"), std::string::npos);
    EXPECT_NE(text.find("Render3D: Col_Stats Model PartSet "), std::string::npos);
    EXPECT_NE(text.find("Col_Stats Temp "), std::string::npos);
    EXPECT_NE(text.find("S__T         Touch(1/2) NotTouch(1/2)\n"), std::string::npos);
    EXPECT_NE(text.find("QueryGroup (1 Seg) (First: NIDS_BB_ONLY Ratio: 0.00) "), std::string::npos);
    // Mode 4 lists the segments with their hits, the first marked.
    CStr segs;
    world.scene.BuildDebugText(Select(4, 0, 3), segs);
    EXPECT_NE(std::string(segs.Get()).find("Seg Wheel [(0.2,0.5,5.0)-(0.2,0.5,-1.0), 6.0] <<<H[I(0.2,0.5,3.0)"),
              std::string::npos);
    EXPECT_NE(std::string(segs.Get()).find(">>>H[I(0.2,0.5,0.0) N(0.0,0.0,1.0) L(0.83) F1 00000000]"),
              std::string::npos);
}

TEST_F(ColJobs, DebugLinesDrawVolumesTestsAndSnapshots)
{
    TColWorld world;
    AddThree(world);
    CColorLineList noDepth, depth;

    // Triangle-array spheres of all visible objects: two icosahedra of 30 edges per pass.
    world.scene.BuildDebugLines(Select(2, 1, 3), &noDepth, &depth);
    EXPECT_EQ(noDepth.GetCount(), 60);
    EXPECT_EQ(depth.GetCount(), 60);
    EXPECT_EQ(noDepth.Get(0).color.a, 32);
    EXPECT_EQ(depth.Get(0).color.a, 192);

    // Triangles of all objects only in the first pass; of the selected object in both.
    noDepth.Clear();
    depth.Clear();
    world.scene.BuildDebugLines(Select(2, 3, 3), &noDepth, &depth);
    EXPECT_EQ(noDepth.GetCount(), 2 * 2 * 3);
    EXPECT_EQ(depth.GetCount(), 0);
    noDepth.Clear();
    world.scene.BuildDebugLines(Select(3, 3, 3), &noDepth, &depth);
    EXPECT_EQ(noDepth.GetCount(), 2 * 3);
    EXPECT_EQ(depth.GetCount(), 2 * 3);

    // The snapshot of a job: segment pieces, hit markers and normals.
    g_ColDBDebugMode = 4;
    ColBeginJob(COL_JOB_MODEL_PARTSET);
    TColQuery q;
    q.from.Set(0.2f, 0.5f, 5);
    q.to.Set(0.2f, 0.5f, -1);
    world.db.AddQuery(&q);
    world.db.CalcIntersectionQueryList();
    ColEndJob();
    noDepth.Clear();
    depth.Clear();
    world.scene.BuildDebugLines(Select(4, 0, 3), &noDepth, &depth);
    // 3 segment pieces (start, first hit, last hit, end) + 2 hit markers of 12 edges.
    EXPECT_EQ(depth.GetCount(), 3 + 24);
    EXPECT_EQ(noDepth.GetCount(), depth.GetCount());
    EXPECT_EQ(noDepth.Get(0).color.a, 64);

    // No mode of the table asks for the recorded tests; the view draws them when asked: the
    // mouse at the right edge picks the triangle boxes, two of them on the roof. Normals too.
    TColDBDebugMode tests = GetColDBDebugMode(3);
    tests.flags = COLDBG_JOB_TESTS | COLDBG_HIT_NORMALS;
    g_ColDBDebugInput.mouseXPixels = 1900;
    noDepth.Clear();
    depth.Clear();
    world.scene.BuildDebugLines(tests, &noDepth, &depth);
    EXPECT_EQ(depth.GetCount(), 2 * 12 + 2);

    // Nothing is produced while the debug mode is 0.
    g_ColDBDebugMode = 0;
    world.scene.DrawDebug();
    world.scene.DrawDebugText();
    EXPECT_EQ(g_ColDebugOutput.linesDepth.GetCount(), 0);
    EXPECT_TRUE(g_ColDebugOutput.text.IsEmpty());
    g_ColDBDebugMode = 3;
    world.scene.DrawDebug();
    EXPECT_TRUE(g_ColDebugOutput.aimCamera);   // mode 3 aims the camera at the selected object
}
