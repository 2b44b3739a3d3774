// The test scene drawn under Xvfb at 1024 x 768 with the two-pass near/far technique: the
// model over the terrain with its shadow beneath, picking round trips, the library viewport
// flipped against the window height. The picture is written to "SceneRender.png" in the
// working folder for a person to look at. Skipped without a display.
#include <cmath>

#include <osg/GLObjects>
#include <osg/Image>
#include <osgDB/WriteFile>
#include <osgUtil/SceneView>
#include <gtest/gtest.h>

#include "graphics/GR_Draw2D.h"
#include "graphics/Win_Window.h"
#include "SceneRig.h"
#include "SceneTestUtil.h"

namespace
{
class SceneRenderTest : public scenetest::CSceneDataFixture
{
protected:
    void SetUp() override
    {
        if (!scenetest::HaveDisplay())
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        CSceneDataFixture::SetUp();
        ASSERT_TRUE(WIN_CreateWindow());
        ASSERT_GE(WIN_GetClientHeight(), 768);
    }
    void TearDown() override
    {
        if (!scenetest::HaveDisplay())
            return;
        WIN_DestroyWindow();
        // The next test's context reuses context id 0: forget this one's GL object names.
        osg::discardAllGLObjects(0);
        CSceneDataFixture::TearDown();
    }
};

struct TRgb
{
    int r, g, b;
    int Sum() const { return r + g + b; }
};

TRgb PixelAt(const std::vector<unsigned char>& rgb, int w, float x, float y)
{
    const size_t i = ((size_t)y * w + (size_t)x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

// Mean over a 5 x 5 block, so one edge pixel does not decide.
TRgb BlockAt(const std::vector<unsigned char>& rgb, int w, float x, float y)
{
    TRgb sum{0, 0, 0};
    for (int dy = -2; dy <= 2; dy++)
        for (int dx = -2; dx <= 2; dx++)
        {
            const TRgb p = PixelAt(rgb, w, x + dx, y + dy);
            sum.r += p.r;
            sum.g += p.g;
            sum.b += p.b;
        }
    return {sum.r / 25, sum.g / 25, sum.b / 25};
}

void SavePng(const std::vector<unsigned char>& rgb, int w, int h, const char* file)
{
    osg::ref_ptr<osg::Image> image = new osg::Image;
    image->allocateImage(w, h, 1, GL_RGB, GL_UNSIGNED_BYTE);
    for (int y = 0; y < h; y++)   // the image's rows run bottom-up
        std::copy(rgb.begin() + (size_t)y * w * 3, rgb.begin() + (size_t)(y + 1) * w * 3, image->data(0, h - 1 - y));
    osgDB::writeImageFile(*image, file);
}
}

TEST_F(SceneRenderTest, TwoPassPictureShowsTheModelOverTheTerrainWithItsShadow)
{
    scenetest::CSceneRig rig(m_Folder);
    rig.Render(true);
    const int w = 1024, h = 768;
    const std::vector<unsigned char> rgb = rig.ReadPixels(GR_GetScreenHeight());
    SavePng(rgb, w, h, "SceneRender.png");

    float x = 0, y = 0;
    // The left wing's top, drawn in the second pass: red.
    TVec3 wing = rig.modelAt;
    wing.x -= 0.3f;
    wing.y += 0.1f;
    wing.z += 0.33f;
    ASSERT_TRUE(rig.viewport.WorldToViewport(wing, &x, &y));
    const TRgb body = BlockAt(rgb, w, x, y);
    EXPECT_GT(body.r, 150);
    EXPECT_LT(body.g, 90);
    EXPECT_LT(body.b, 90);

    // The terrain, drawn in the first pass, is still there after the second (depth-only clear).
    TVec3 grass = rig.shadowAt;   // 2.5 m further on, in the same terrain cell
    grass.y += 2.5f;
    ASSERT_TRUE(rig.viewport.WorldToViewport(grass, &x, &y));
    const TRgb ground = BlockAt(rgb, w, x, y);
    EXPECT_GT(ground.g, ground.r);
    EXPECT_GT(ground.g, ground.b);

    // Under the model the ground is darker: the shadow (grey 0.25 takes a quarter away).
    ASSERT_TRUE(rig.viewport.WorldToViewport(rig.shadowAt, &x, &y));
    const TRgb shaded = BlockAt(rgb, w, x, y);
    EXPECT_GT(shaded.g, shaded.b) << "still grass";
    EXPECT_LT(shaded.Sum(), ground.Sum() * 0.85) << shaded.Sum() << " vs " << ground.Sum();

    // Sky at the top.
    const TRgb sky = BlockAt(rgb, w, 512, 10);
    EXPECT_NEAR(sky.r, 120, 3);
    EXPECT_NEAR(sky.b, 230, 3);
}

TEST_F(SceneRenderTest, WorldToViewportAndPickingRoundTripWithinAPixel)
{
    scenetest::CSceneRig rig(m_Folder);
    rig.Render(false);
    for (const TVec3& p : {rig.modelAt, rig.shadowAt, TVec3{-2, 20, 1.5f}})
    {
        float x = 0, y = 0;
        ASSERT_TRUE(rig.viewport.WorldToViewport(p, &x, &y));
        TVec3 picked;
        ASSERT_TRUE(rig.viewport.WindowToWorld(x, y, p.z, &picked));
        float x2 = 0, y2 = 0;
        ASSERT_TRUE(rig.viewport.WorldToViewport(picked, &x2, &y2));
        EXPECT_NEAR(x2, x, 1.0f);
        EXPECT_NEAR(y2, y, 1.0f);
        EXPECT_EQ(picked.z, p.z);
    }
    // Behind the camera: no projection, whatever the mathematics gives.
    TVec3 behind = rig.eye;
    behind.y -= 10;
    behind.z += 4;
    float x = 0, y = 0;
    EXPECT_FALSE(rig.viewport.WorldToViewport(behind, &x, &y));
    // A ray that never reaches the level leaves the output alone.
    TVec3 untouched;
    untouched.Set(7, 7, 7);
    EXPECT_FALSE(rig.viewport.WindowToWorld(512, 5, 1000.0f, &untouched));
    EXPECT_EQ(untouched.x, 7.0f);
}

TEST_F(SceneRenderTest, ATemporaryRectangleIsUsedForOneCallAndFlippedAgainstTheWindow)
{
    scenetest::CSceneRig rig(m_Folder);
    const CRect temp(100, 50, 400, 300);
    rig.viewport.Render(&temp, 1);
    const osg::Viewport* vp = rig.viewport.GetSceneView()->getViewport();
    EXPECT_EQ(vp->x(), 100);
    EXPECT_EQ(vp->y(), GR_GetScreenHeight() - 50 - 300);
    EXPECT_EQ(vp->width(), 400);
    EXPECT_EQ(rig.viewport.GetRect().w, 1024) << "the stored rectangle is unchanged";
}
