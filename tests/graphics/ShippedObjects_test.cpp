// The built-in 3-D objects shipped in Data/ read as themselves (not the stand-in) and have the
// size the code that places them relies on.
#include <string>

#include <osg/ComputeBoundsVisitor>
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
