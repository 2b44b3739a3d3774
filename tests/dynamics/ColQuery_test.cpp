// Segment queries: the ground plane, first and last hits, type masks, the one-hit option,
// hidden objects, the batch and its limit, the staged occlusion query, and the triangle
// hierarchy of large nodes against a plain scan.
#include <gtest/gtest.h>

#include <random>

#include "ColSceneFixtures.h"

using namespace coltest;

TEST(ColQuery, GroundPlaneAnswersOverAnEmptyScene)
{
    struct Case
    {
        TVec3 from, to;
        int hits;
        float fraction;
    } cases[] = {
        {{0, 0, 10}, {0, 0, -1}, 1, 10.0f / 11.0f},
        {{0, 0, -1}, {0, 0, 3}, 1, 0.25f},   // from below
        {{0, 0, 10}, {0, 0, 1}, 0, 0},       // stays above
        {{0, 0, 10}, {0, 0, 0}, 0, 0},       // ends exactly on the plane: both ends count as above
        {{0, 0, -5}, {0, 0, -1}, 0, 0},      // stays below
    };
    for (const Case& c : cases)
    {
        TColWorld world;
        TVec3 first, normal, last;
        TColorRGBA8 colour;
        int lastType = -1;
        const int hits = world.db.IntersectSegment(2, c.from, c.to, &first, &normal, &colour, &last,
                                                   nullptr, &lastType, false);   // mask ignored
        EXPECT_EQ(hits, c.hits) << c.from.z << " -> " << c.to.z;
        if (c.hits == 0)
            continue;
        EXPECT_NEAR(first.z, 0.0f, 1e-6f);
        EXPECT_EQ(normal.z, 1.0f);
        EXPECT_EQ(colour.r, 0);
        EXPECT_EQ(colour.a, 0);
        EXPECT_EQ(last.z, 0.0f);    // one hit: no last hit
        EXPECT_EQ(lastType, 0);
    }
    // The fraction and material show in a batch record.
    TColWorld world;
    TColQuery q;
    q.from.Set(3, 4, 10);
    q.to.Set(3, 4, -1);
    world.db.AddQuery(&q);
    world.db.CalcIntersectionQueryList();
    EXPECT_EQ(q.numHits, 1);
    EXPECT_EQ(q.firstHitType, 1);
    EXPECT_NEAR(q.firstHitPoint.x, 3.0f, 1e-5f);
}

TEST(ColQuery, StackedTrianglesGiveFirstAndLastHit)
{
    TColWorld world;
    osg::ref_ptr<osg::Group> root = new osg::Group();
    root->addChild(MakeGeode("low", MakeSquare(0, 0, 2)));
    root->addChild(MakeGeode("high", MakeSquare(0, 0, 6)));
    world.Add(root.get());
    TVec3 first, last;
    EXPECT_EQ(world.Query({0.2f, 0.3f, 10}, {0.2f, 0.3f, 1}, 1, &first, &last), 2);
    EXPECT_NEAR(first.z, 6.0f, 1e-5f);
    EXPECT_NEAR(last.z, 2.0f, 1e-5f);
    // Upwards the order turns around; through the ground too: three hits.
    EXPECT_EQ(world.Query({0.2f, 0.3f, -1}, {0.2f, 0.3f, 7}, 1, &first, &last), 3);
    EXPECT_NEAR(first.z, 0.0f, 1e-5f);
    EXPECT_NEAR(last.z, 6.0f, 1e-5f);
    // Beside the squares only the ground.
    EXPECT_EQ(world.Query({5, 5, 10}, {5, 5, -1}), 1);
}

// Points on a square's diagonal meet both of its triangles (edges count inclusively), so the
// probes below stay off the diagonals.
TEST(ColQuery, TypeMasksSelectMaterials)
{
    struct Case
    {
        float emissionRed;   // type 1 (1.0), 2 (0.9961), 4 (0.996) or 9 (0.99)
        int mask;
        int hits;
    } cases[] = {
        {1.0f, 1, 1},    {1.0f, 2, 0},    {0.9961f, 2, 1}, {0.9961f, 1, 0}, {0.996f, 4, 1},
        {0.99f, 1, 1},   {0.99f, 8, 1},   {0.99f, 2, 0},   {0.99f, 6, 0},
    };
    for (const Case& c : cases)
    {
        TColWorld world;
        osg::ref_ptr<osg::Geometry> square = MakeSquare(0, 0, 3);
        SetCollisionMaterial(square.get(), c.emissionRed);
        osg::ref_ptr<osg::Group> root = new osg::Group();
        root->addChild(MakeGeode("m", square.get()));
        world.Add(root.get());
        EXPECT_EQ(world.Query({0.2f, 0.5f, 5}, {0.2f, 0.5f, 1}, c.mask), c.hits) << c.emissionRed << " mask " << c.mask;
    }
}

TEST(ColQuery, EdgesCountInclusivelyAndDegenerateTrianglesNever)
{
    TVec3 a = {0, 0, 0}, b = {2, 0, 0}, c = {0, 2, 0};
    const TVec3 down = {0, 0, -1};
    float t;
    EXPECT_TRUE(ColSegmentTriangle({1, 0, 1}, down, 2, a, b, c, &t));       // on edge AB
    EXPECT_NEAR(t, 1.0f, 1e-6f);
    EXPECT_TRUE(ColSegmentTriangle({0, 0, 1}, down, 2, a, b, c, &t));       // on vertex A
    EXPECT_FALSE(ColSegmentTriangle({1.01f, 1.0f, 1}, down, 2, a, b, c, &t));   // just outside BC
    EXPECT_FALSE(ColSegmentTriangle({0.5f, 0.5f, 1}, down, 0.5f, a, b, c, &t)); // too short
    EXPECT_FALSE(ColSegmentTriangle({0.5f, 0.5f, -1}, down, 5, a, b, c, &t));   // points away
    EXPECT_TRUE(ColSegmentTriangle({0.5f, 0.5f, -1}, {0, 0, 1}, 5, a, b, c, &t)); // back face
    EXPECT_FALSE(ColSegmentTriangle({0.5f, 0.5f, 1}, down, 2, a, a, c, &t));    // equal vertices
    EXPECT_FALSE(ColSegmentTriangle({0.5f, 0, 1}, down, 2, a, b, {1, 0, 0}, &t)); // collinear
}

TEST(ColQuery, ReturnOneHitStopsAfterTheFirstNodeWithAHit)
{
    TColWorld world;
    osg::ref_ptr<osg::Group> root = new osg::Group();
    root->addChild(MakeGeode("first", MakeSquare(0, 0, 2)));
    root->addChild(MakeGeode("second", MakeSquare(0, 0, 4)));
    world.Add(root.get());
    EXPECT_EQ(world.Query({0.2f, 0.5f, 10}, {0.2f, 0.5f, 1}, 1, nullptr, nullptr, false), 2);
    EXPECT_EQ(world.Query({0.2f, 0.5f, 10}, {0.2f, 0.5f, 1}, 1, nullptr, nullptr, true), 1);

    // Two hits inside one node are both reported.
    TColWorld one;
    osg::ref_ptr<osg::Geode> geode = MakeGeode("both", MakeSquare(0, 0, 2));
    geode->addDrawable(MakeSquare(0, 0, 4));
    osg::ref_ptr<osg::Group> root2 = new osg::Group();
    root2->addChild(geode.get());
    one.Add(root2.get());
    EXPECT_EQ(one.Query({0.2f, 0.5f, 10}, {0.2f, 0.5f, 1}, 1, nullptr, nullptr, true), 2);
}

TEST(ColQuery, HiddenObjectsAreSkipped)
{
    TColWorld world;
    osg::ref_ptr<osg::Group> root = new osg::Group();
    root->addChild(MakeGeode("roof", MakeSquare(0, 0, 3)));
    CCol_DB_Object* object = world.Add(root.get());
    EXPECT_EQ(world.Query({0.2f, 0.5f, 5}, {0.2f, 0.5f, 1}), 1);
    object->m_bHidden = true;
    EXPECT_EQ(world.Query({0.2f, 0.5f, 5}, {0.2f, 0.5f, 1}), 0);
}

TEST(ColQuery, LongSegmentsPruneNodesByTheirPath)
{
    TColWorld world;
    osg::ref_ptr<osg::Group> root = new osg::Group();
    root->addChild(MakeGeode("near", MakeSquare(0, 0, 3)));
    root->addChild(MakeGeode("far", MakeSquare(80, 0, 3)));
    world.Add(root.get());
    TVec3 first;
    // 100 m long, passing through the far square only.
    EXPECT_EQ(world.Query({80.2f, 0.5f, 60}, {80.2f, 0.5f, -40}, 1, &first), 2);
    EXPECT_NEAR(first.z, 3.0f, 1e-4f);
    EXPECT_NEAR(first.x, 80.2f, 1e-4f);
}

TEST(ColQuery, BatchWritesEachRecordAndRefusesThe201st)
{
    dyntest::CLogCapture log;
    TColWorld world;
    osg::ref_ptr<osg::Group> root = new osg::Group();
    osg::ref_ptr<osg::Geometry> square = MakeSquare(0, 0, 3, 50);
    SetCollisionMaterial(square.get(), 0.99f);   // type 9
    root->addChild(MakeGeode("roof", square.get()));
    world.Add(root.get());

    std::vector<TColQuery> queries(201);
    for (int i = 0; i < 201; i++)
    {
        queries[i].name = "probe";
        queries[i].typeMask = (i % 2) ? 8 : 2;   // odd ones see the roof
        queries[i].from.Set((float)(i % 40) - 20, 0.5f, 5);   // off the squares' diagonal
        queries[i].to.Set((float)(i % 40) - 20, 0.5f, -5);
        queries[i].numHits = -7;                 // marks an untouched record
        world.db.AddQuery(&queries[i]);
    }
    EXPECT_EQ(world.db.GetQueuedCount(), 200);
    world.db.CalcIntersectionQueryList();
    EXPECT_EQ(world.db.GetQueuedCount(), 0);
    EXPECT_NE(log.Text().find("Reached maximum number of intersections in collision"), std::string::npos);
    for (int i = 0; i < 200; i++)
    {
        const TColQuery& q = queries[i];
        if (i % 2)
        {
            ASSERT_EQ(q.numHits, 2) << i;
            EXPECT_NEAR(q.firstHitPoint.z, 3.0f, 1e-5f);
            EXPECT_EQ(q.firstHitType, 9);
            EXPECT_EQ(q.firstHitColour.r, 252);
            EXPECT_NEAR(q.lastHitPoint.z, 0.0f, 1e-5f);
            EXPECT_EQ(q.lastHitType, 1);
        }
        else
        {
            ASSERT_EQ(q.numHits, 1) << i;
            EXPECT_NEAR(q.firstHitPoint.z, 0.0f, 1e-5f);
            EXPECT_EQ(q.lastHitType, 0);
        }
    }
    EXPECT_EQ(queries[200].numHits, -7);
}

TEST(ColQuery, AnImmediateQueryDuringABatchKeepsTheBatch)
{
    TColWorld world;
    TColQuery q;
    q.from.Set(0, 0, 5);
    q.to.Set(0, 0, -5);
    world.db.AddQuery(&q);
    EXPECT_EQ(world.Query({9, 9, 1}, {9, 9, 2}), 0);   // unrelated height query in between
    world.db.CalcIntersectionQueryList();
    EXPECT_EQ(q.numHits, 1);
    EXPECT_NEAR(q.firstHitPoint.z, 0.0f, 1e-6f);
}

TEST(ColQuery, StagedOcclusionCoversTheWholeSegment)
{
    // A segment from (0,0,1) to (100,0,1): walls cross it at chosen distances.
    struct Case
    {
        float wallX;
        int hits;
    } cases[] = {{5, 1}, {15, 1}, {30, 1}, {90, 1}, {-10, 0}};
    for (const Case& c : cases)
    {
        TColWorld world;
        const std::vector<osg::Vec3> wall = {{c.wallX, -2, 0.5f}, {c.wallX, 2, 0.5f}, {c.wallX, 2, 2}, {c.wallX, -2, 2}};
        osg::ref_ptr<osg::Group> root = new osg::Group();
        root->addChild(MakeGeode("wall", MakeGeometry(wall, new osg::DrawArrays(osg::PrimitiveSet::QUADS, 0, 4))));
        world.Add(root.get());
        TVec3 first;
        const int hits = world.db.IntersectSegmentInStages(1, {0, 0, 1}, {100, 0, 1}, &first, nullptr, nullptr,
                                                           nullptr, nullptr, nullptr, true);
        EXPECT_EQ(hits, c.hits) << c.wallX;
        if (c.hits)
        {
            EXPECT_NEAR(first.x, c.wallX, 1e-3f);
        }
    }
}

TEST(ColQuery, LargeNodesAnswerLikeAPlainScan)
{
    // A bumpy 60 x 60 grid (7200 triangles) in one node uses the triangle hierarchy; every
    // query must give the hits a scan over all triangles gives.
    const int n = 60;
    std::vector<osg::Vec3> verts;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> bump(0.0f, 3.0f);
    for (int y = 0; y <= n; y++)
        for (int x = 0; x <= n; x++)
            verts.push_back(osg::Vec3((float)x, (float)y, 1.0f + bump(rng)));
    osg::ref_ptr<osg::DrawElementsUInt> tris = new osg::DrawElementsUInt(osg::PrimitiveSet::TRIANGLES);
    for (int y = 0; y < n; y++)
        for (int x = 0; x < n; x++)
        {
            const unsigned i = y * (n + 1) + x;
            for (unsigned k : {i, i + 1, i + n + 2, i, i + n + 2, i + n + 1})
                tris->push_back(k);
        }
    TColWorld world;
    osg::ref_ptr<osg::Group> root = new osg::Group();
    root->addChild(MakeGeode("terrain", MakeGeometry(verts, tris.get())));
    CCol_DB_Object* object = world.Add(root.get());
    const CCol_DB_TriangleArray& array = *object->m_pRoot->m_pTriangles;
    ASSERT_TRUE(array.HasHierarchy());

    std::uniform_real_distribution<float> pos(-5.0f, 65.0f);
    for (int q = 0; q < 300; q++)
    {
        TVec3 from = {pos(rng), pos(rng), 8.0f};
        TVec3 to = q % 3 ? TVec3{from.x, from.y, -1.0f} : TVec3{pos(rng), pos(rng), bump(rng)};
        int expected = 0;
        float nearest = 1e30f;
        TVec3 dir = to - from;
        const float length = Vec3Normalize(&dir);
        for (const CCol_DB_Triangle& t : array.m_Triangles)
        {
            float d;
            if (ColSegmentTriangle(from, dir, length, t.m_A, t.m_B, t.m_C, &d))
            {
                expected++;
                nearest = std::min(nearest, d);
            }
        }
        if ((from.z < 0) != (to.z < 0))
        {
            expected++;
            nearest = std::min(nearest, from.z / (from.z - to.z) * length);
        }
        TVec3 first;
        ASSERT_EQ(world.Query(from, to, 1, &first), expected) << q;
        if (expected)
        {
            EXPECT_NEAR(Vec3Length(first - from), nearest, 1e-3f) << q;
        }
    }

    // After a move the hierarchy follows the triangles.
    CMatrix3 identity;
    object->SetTransform({100, 0, 0}, identity);
    TVec3 first;
    EXPECT_EQ(world.Query({130.3f, 30.6f, 8}, {130.3f, 30.6f, -1}, 1, &first), 2);
    EXPECT_EQ(world.Query({30.3f, 30.6f, 8}, {30.3f, 30.6f, -1}, 1, &first), 1);
}
