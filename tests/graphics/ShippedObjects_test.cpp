// The built-in 3-D objects shipped in Data/ read as themselves (not the stand-in) and have the
// size the code that places them relies on.
#include <cmath>
#include <string>

#include <osg/ComputeBoundsVisitor>
#include <osg/KdTree>
#include <osgDB/ReadFile>
#include <osgUtil/IntersectionVisitor>
#include <osgUtil/LineSegmentIntersector>
#include <gtest/gtest.h>

#include "core/DirTable.h"
#include "graphics/SG_SceneObject.h"

TEST(ShippedObjects, ParachuteCanopyIsTenUnitsAcrossWithItsLinesMeetingAQuarterFurtherBelow)
{
    // The parachute scales its object by diameter / 10 and hangs the model 1.25 diameters
    // below the canopy.
    const std::string data = KORVANE_DATA_DIR;
    const char* saved = g_DirTable[DIR_3D];
    g_DirTable[DIR_3D] = data.c_str();
    CSceneObject chute;
    EXPECT_TRUE(chute.Load("Parachute.ive", 6));
    g_DirTable[DIR_3D] = saved;
    ASSERT_FALSE(chute.IsDummy());
    osg::ComputeBoundsVisitor bounds;
    chute.GetRenderSwitch()->accept(bounds);
    const osg::BoundingBox& box = bounds.getBoundingBox();
    EXPECT_NEAR(box.xMax() - box.xMin(), 10.0f, 0.1f);
    EXPECT_NEAR(box.yMax() - box.yMin(), 10.0f, 0.2f);
    EXPECT_NEAR(box.zMin(), -12.5f, 1e-4f);
    EXPECT_GT(box.zMax(), 2.0f);
}

// The Island's sea plane is left out where the land stands above it. Looking straight down
// anywhere over the island's square, the first surface met is the land at or above the sea, or
// the sea itself: never land under the sea level, which would mean a hole in the sea there.
// And most of the dry land has no sea under it.
TEST(ShippedObjects, IslandSeaLiesWhereverTheLandDipsUnderItAndNowhereUnderDryLand)
{
    osg::ref_ptr<osg::Node> island = osgDB::readNodeFile(std::string(KORVANE_DATA_DIR) + "Island_Terrain.ive");
    ASSERT_TRUE(island.valid());
    osg::ref_ptr<osg::KdTreeBuilder> kdTrees = new osg::KdTreeBuilder;
    island->accept(*kdTrees);

    osg::ref_ptr<osgUtil::IntersectorGroup> rays = new osgUtil::IntersectorGroup;
    const float half = 1400.0f, step = 12.5f;
    for (float y = -half + step / 2; y < half; y += step)
        for (float x = -half + step / 2; x < half; x += step)
            rays->addIntersector(new osgUtil::LineSegmentIntersector(osg::Vec3(x, y, 500), osg::Vec3(x, y, -500)));
    osgUtil::IntersectionVisitor visitor(rays.get());
    island->accept(visitor);
    int misses = 0, underSea = 0, dry = 0, seaUnderDry = 0;
    for (const osg::ref_ptr<osgUtil::Intersector>& ray : rays->getIntersectors())
    {
        auto* segment = static_cast<osgUtil::LineSegmentIntersector*>(ray.get());
        if (!segment->containsIntersections())
        {
            misses++;
            continue;
        }
        const float z = segment->getFirstIntersection().getWorldIntersectPoint().z();
        underSea += z < -1e-3f ? 1 : 0;
        if (z <= 1e-3f)
            continue;
        dry++;
        for (const auto& hit : segment->getIntersections())
            if (std::fabs(hit.getWorldIntersectPoint().z()) <= 1e-3f)
            {
                seaUnderDry++;
                break;
            }
    }
    EXPECT_EQ(misses, 0);
    EXPECT_EQ(underSea, 0);
    EXPECT_GT(dry, (int)rays->getIntersectors().size() / 3);
    EXPECT_LT(seaUnderDry, dry / 4) << "the sea lies under most of the dry land";
}
