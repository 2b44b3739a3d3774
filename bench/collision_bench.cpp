// Ground-height ray queries against a terrain of about 100,000 triangles: the collision
// database against OpenSceneGraph's LineSegmentIntersector on the same loaded scene and rays.
//
// The terrain is built here as 8 x 8 tiles (one geode each) of a 224 x 224 quad grid with
// rolling hills, written to a temporary .osgb file and read back with osgDB, as a scenario's
// terrain would be. Before timing, every ray's hits are compared between the two; a mismatch
// stops the benchmark with an error.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <vector>

#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Group>
#include <osg/KdTree>
#include <osgDB/ReadFile>
#include <osgDB/WriteFile>
#include <osgUtil/IntersectionVisitor>
#include <osgUtil/LineSegmentIntersector>

#include "dynamics/COL_CollisionDB.h"
#include "dynamics/Col_DB_Scene.h"

namespace
{
const int GRID = 224;        // quads per side: 2 x 224 x 224 = 100,352 triangles
const int TILES = 8;         // tiles per side
const float CELL = 5.0f;     // metres per quad
const int RAYS = 1024;

float Height(float x, float y)
{
    return 20.0f + 8.0f * std::sin(x * 0.013f) * std::cos(y * 0.017f) + 3.0f * std::sin(x * 0.071f + y * 0.053f);
}

osg::ref_ptr<osg::Group> MakeTerrain()
{
    osg::ref_ptr<osg::Group> root = new osg::Group();
    root->setName("Terrain");
    const int per = GRID / TILES;
    for (int ty = 0; ty < TILES; ty++)
        for (int tx = 0; tx < TILES; tx++)
        {
            osg::ref_ptr<osg::Vec3Array> verts = new osg::Vec3Array();
            for (int y = 0; y <= per; y++)
                for (int x = 0; x <= per; x++)
                {
                    const float wx = (tx * per + x) * CELL, wy = (ty * per + y) * CELL;
                    verts->push_back(osg::Vec3(wx, wy, Height(wx, wy)));
                }
            osg::ref_ptr<osg::DrawElementsUInt> tris = new osg::DrawElementsUInt(osg::PrimitiveSet::TRIANGLES);
            for (int y = 0; y < per; y++)
                for (int x = 0; x < per; x++)
                {
                    const unsigned i = y * (per + 1) + x;
                    for (unsigned k : {i, i + 1, i + per + 2, i, i + per + 2, i + per + 1})
                        tris->push_back(k);
                }
            osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry();
            geometry->setVertexArray(verts.get());
            geometry->addPrimitiveSet(tris.get());
            osg::ref_ptr<osg::Geode> geode = new osg::Geode();
            geode->setName("Tile");
            geode->addDrawable(geometry.get());
            root->addChild(geode.get());
        }
    return root;
}

struct TWorld
{
    osg::ref_ptr<osg::Group> scene;
    osg::ref_ptr<osg::Group> kdScene;   // the same file read again with k-d trees built
    CCol_DB_Object object;
    CCol_DB_Scene list;
    CCol_CollisionDB db{&list};
    std::vector<TVec3> starts;
    bool ok = false;

    TWorld()
    {
        const std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("korvane_collision_bench_" + std::to_string(std::random_device()()) + ".osgb");
        osg::ref_ptr<osg::Group> built = MakeTerrain();
        if (!osgDB::writeNodeFile(*built, path.string()))
            return;
        osg::ref_ptr<osg::Node> loaded = osgDB::readRefNodeFile(path.string());
        osg::ref_ptr<osgDB::Options> kdOptions = new osgDB::Options();
        kdOptions->setBuildKdTreesHint(osgDB::Options::BUILD_KDTREES);
        osg::ref_ptr<osg::Node> kdLoaded = osgDB::readRefNodeFile(path.string(), kdOptions.get());
        std::filesystem::remove(path);
        if (kdLoaded.valid())
            kdScene = kdLoaded->asGroup();
        if (!loaded.valid() || !loaded->asGroup())
            return;
        scene = loaded->asGroup();
        object.m_Name = "Terrain.osgb";
        object.BuildFromGroup(scene.get());
        list.AddObject(&object);

        std::mt19937 rng(12345);
        std::uniform_real_distribution<float> pos(1.0f, GRID * CELL - 1.0f);
        for (int i = 0; i < RAYS; i++)
            starts.push_back({pos(rng), pos(rng), 500.0f});
        ok = object.GetTriangleCount() == 2 * GRID * GRID;
    }

    // The height query of the model: a vertical segment far below the terrain.
    int OurQuery(const TVec3& s, TVec3* first)
    {
        return db.IntersectSegment(1, s, {s.x, s.y, -100.0f}, first, nullptr, nullptr, nullptr, nullptr,
                                   nullptr, false);
    }

    int OsgQuery(const TVec3& s, osg::Vec3d* first, osg::Node* root = nullptr)
    {
        osg::ref_ptr<osgUtil::LineSegmentIntersector> intersector =
            new osgUtil::LineSegmentIntersector(osg::Vec3d(s.x, s.y, s.z), osg::Vec3d(s.x, s.y, -100.0));
        osgUtil::IntersectionVisitor visitor(intersector.get());
        (root ? root : scene.get())->accept(visitor);
        if (!intersector->containsIntersections())
            return 0;
        *first = intersector->getFirstIntersection().getWorldIntersectPoint();
        return (int)intersector->getIntersections().size();
    }

    // Both must see the same terrain hits at the same points (ours adds the ground plane).
    int CountMismatches()
    {
        int bad = 0;
        for (const TVec3& s : starts)
        {
            TVec3 ours;
            osg::Vec3d theirs;
            const int n = OurQuery(s, &ours);
            for (osg::Node* root : {(osg::Node*)scene.get(), (osg::Node*)kdScene.get()})
            {
                if (!root)
                    continue;
                const int m = OsgQuery(s, &theirs, root);
                if (n != m + 1 || m == 0 || std::fabs(ours.z - theirs.z()) > 1e-3 ||
                    std::fabs(ours.x - theirs.x()) > 1e-3 || std::fabs(ours.y - theirs.y()) > 1e-3)
                    bad++;
            }
        }
        return bad;
    }
};

TWorld& World()
{
    static TWorld world;
    return world;
}

bool Check(benchmark::State& state)
{
    TWorld& w = World();
    if (!w.ok)
    {
        state.SkipWithError("terrain could not be built, written or read back");
        return false;
    }
    static int mismatches = w.CountMismatches();
    if (mismatches)
    {
        state.SkipWithError("hits differ between the collision database and the intersector");
        return false;
    }
    return true;
}
}

static void BM_CollisionDB_GroundHeight(benchmark::State& state)
{
    if (!Check(state))
        return;
    TWorld& w = World();
    size_t i = 0;
    for (auto _ : state)
    {
        TVec3 first;
        benchmark::DoNotOptimize(w.OurQuery(w.starts[i++ % RAYS], &first));
        benchmark::DoNotOptimize(first);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CollisionDB_GroundHeight);

static void BM_OsgLineSegmentIntersector_GroundHeight(benchmark::State& state)
{
    if (!Check(state))
        return;
    TWorld& w = World();
    size_t i = 0;
    for (auto _ : state)
    {
        osg::Vec3d first;
        benchmark::DoNotOptimize(w.OsgQuery(w.starts[i++ % RAYS], &first));
        benchmark::DoNotOptimize(first);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OsgLineSegmentIntersector_GroundHeight);

// For reference: the intersector with k-d trees, which a plain read does not build.
static void BM_OsgLineSegmentIntersector_KdTree_GroundHeight(benchmark::State& state)
{
    if (!Check(state))
        return;
    TWorld& w = World();
    if (!w.kdScene.valid())
    {
        state.SkipWithError("no k-d tree scene");
        return;
    }
    size_t i = 0;
    for (auto _ : state)
    {
        osg::Vec3d first;
        benchmark::DoNotOptimize(w.OsgQuery(w.starts[i++ % RAYS], &first, w.kdScene.get()));
        benchmark::DoNotOptimize(first);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OsgLineSegmentIntersector_KdTree_GroundHeight);
