// The test scene drawn under Xvfb at 1024 x 768 with the two-pass near/far technique: the
// model over the terrain with its shadow beneath, picking round trips, the library viewport
// flipped against the window height. The picture is written to "SceneRender.png" in the
// working folder for a person to look at. Skipped without a display.
#include <cmath>

#include <osg/Geode>
#include <osg/Geometry>
#include <osg/GLObjects>
#include <osg/Image>
#include <osg/MatrixTransform>
#include <osgDB/WriteFile>
#include <osgUtil/SceneView>
#include <gtest/gtest.h>

#include "../common/Missing.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/OSG_Utils.h"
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
            KORVANE_MISSING() << "needs an X display (run under xvfb-run)";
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

namespace
{
// Notes whether blending is on when the library draws the drawable.
struct CBlendSeen : osg::Drawable::DrawCallback
{
    mutable int on = -1;
    void drawImplementation(osg::RenderInfo& info, const osg::Drawable* drawable) const override
    {
        on = glIsEnabled(GL_BLEND) ? 1 : 0;
        drawable->drawImplementation(info);
    }
};

osg::Geode* Square(float x, float alpha, CBlendSeen* seen)
{
    osg::Geometry* g = new osg::Geometry;
    osg::Vec3Array* v = new osg::Vec3Array;
    for (const osg::Vec3& p : {osg::Vec3(x, 0, 0), osg::Vec3(x + 1, 0, 0), osg::Vec3(x + 1, 0, 1), osg::Vec3(x, 0, 1)})
        v->push_back(p);
    g->setVertexArray(v);
    osg::Vec4Array* c = new osg::Vec4Array;
    c->push_back(osg::Vec4(0.9f, 0.3f, 0.2f, alpha));
    g->setColorArray(c, osg::Array::BIND_OVERALL);
    g->addPrimitiveSet(new osg::DrawArrays(GL_QUADS, 0, 4));
    g->setUseDisplayList(false);
    g->setDrawCallback(seen);
    osg::Geode* geode = new osg::Geode;
    geode->addDrawable(g);
    return geode;
}
}  // namespace

// The 2-D layer leaves blending on between frames. The opaque square is drawn without it
// (the rasteriser then writes its pixels without reading those behind), the square with a
// translucent colour with it, on every frame, not only the first.
TEST_F(SceneRenderTest, OpaqueDrawablesDrawWithoutBlendingWhateverThe2DLayerLeft)
{
    osg::ref_ptr<CBlendSeen> opaque = new CBlendSeen, translucent = new CBlendSeen;
    osg::ref_ptr<osg::Group> root = new osg::Group;
    root->addChild(Square(-1.5f, 1.0f, opaque.get()));
    root->addChild(Square(0.5f, 0.5f, translucent.get()));
    MarkOpaqueDrawables(root.get());
    CViewPort viewport;
    viewport.Init();
    viewport.SetRect(CRect(0, 0, 320, 240));
    viewport.SetFOV(45);
    viewport.SetPerspective(1.0f, 100.0f);
    TVec3 eye, centre, up;
    eye.Set(0, -8, 0.5f);
    centre.Set(0, 0, 0.5f);
    up.Set(0, 0, 1);
    viewport.SetLookAt(eye, centre, up);
    viewport.SetScene(root.get());
    for (int frame = 0; frame < 3; frame++)
    {
        opaque->on = translucent->on = -1;
        glEnable(GL_BLEND);
        viewport.Render(nullptr, 1);
        EXPECT_EQ(opaque->on, 0) << "frame " << frame;
        EXPECT_EQ(translucent->on, 1) << "frame " << frame;
        // What the 2-D layer found stays for it.
        EXPECT_TRUE(glIsEnabled(GL_BLEND)) << "frame " << frame;
    }
    viewport.ReleaseSceneView();
}

namespace
{
// The scene as seen from eye looking north along the ground at 45 degrees' field, w x h
// pixels on red, bottom row first.
std::vector<unsigned char> DrawStanding(osg::Node* scene, const osg::Vec3& at, int w, int h)
{
    CViewPort viewport;
    viewport.Init();
    viewport.SetRect(CRect(0, 0, w, h));
    viewport.SetFOV(45);
    viewport.SetPerspective(1.0f, 5000.0f);
    TColorRGBA8 red;
    red.SetBytes(255, 0, 0, 255);
    viewport.SetClearColor(red);
    TVec3 eye, centre, up;
    eye.Set(at.x(), at.y(), at.z());
    centre.Set(at.x(), at.y() + 100, at.z());
    up.Set(0, 0, 1);
    viewport.SetLookAt(eye, centre, up);
    viewport.SetScene(scene);
    viewport.Render(nullptr, 1);
    std::vector<unsigned char> rgb((size_t)w * h * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, GR_GetScreenHeight() - h, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    viewport.ReleaseSceneView();
    return rgb;
}
}  // namespace

// Ground split for its far detail looks as it did: no gap where the parts meet (the clear
// colour would show there), and every row's colour as before, near and far.
TEST_F(SceneRenderTest, GroundSplitForItsFarDetailLooksAsItDidWithNoGapAtTheCut)
{
    const int w = 320, h = 240;
    const auto draw = [&](bool split) {
        osg::ref_ptr<osg::Group> root = new osg::Group;
        root->addChild(scenetest::MakeDetailGround());
        if (split)
        {
            EXPECT_EQ(OSG_SplitGroundDetail(root.get()), 1);
        }
        return DrawStanding(root.get(), osg::Vec3(0, 0, 1.7f), w, h);
    };
    const std::vector<unsigned char> before = draw(false), after = draw(true);
    // The texel (10 m / 64) spans a pixel 45 m out, 11 rows under the horizon (the middle row):
    // rows 0..108 lie nearer, 109..119 beyond.
    for (int y = 0; y < h / 2 - 1; y++)
    {
        double sumBefore = 0, sumAfter = 0;
        for (int x = 0; x < w; x++)
        {
            const size_t i = ((size_t)y * w + x) * 3;
            EXPECT_FALSE(after[i] > 200 && after[i + 1] < 50) << "the clear colour shows at " << x << ", " << y;
            if (after[i] > 200 && after[i + 1] < 50)
                return;
            sumBefore += before[i] + before[i + 1] + before[i + 2];
            sumAfter += after[i] + after[i + 1] + after[i + 2];
        }
        EXPECT_NEAR(sumAfter / (3 * w), sumBefore / (3 * w), 4.0) << "row " << y << " from the bottom";
    }
}

// A ground drawn at two places in one frame (a scenario that places one terrain twice shares
// one model): a ground 1.6 km square in 400 m pieces, the eye 150 m above it, and the same
// ground 3 km north and 140 m higher, culled after the first. Each place keeps its own cut and
// clip planes: the first's cut lies 450 m out, three times the eye's height, the second's 45 m
// (the eye 10 m above it). With one pair of planes for both, the first place's near part was
// clipped at the second's cut while its far part left out the pieces nearer than its own: the
// bottom rows, 360 to 400 m out, showed the clear colour. The picture is written to
// "SceneRender_two_places.png" in the working folder (bottom row first) for a person to look at.
TEST_F(SceneRenderTest, AGroundDrawnAtTwoPlacesKeepsTheCutOfEach)
{
    const int w = 320, h = 240;
    const auto draw = [&](bool split) {
        osg::ref_ptr<osg::Group> root = new osg::Group;
        osg::ref_ptr<osg::Geode> ground = scenetest::MakeDetailGround(800.0f);
        root->addChild(ground.get());
        osg::ref_ptr<osg::MatrixTransform> second = new osg::MatrixTransform(osg::Matrix::translate(0, 3000, 140));
        second->addChild(ground.get());
        root->addChild(second.get());
        if (split)
        {
            EXPECT_EQ(OSG_SplitGroundDetail(root.get()), 1);
        }
        return DrawStanding(root.get(), osg::Vec3(0, 0, 150), w, h);
    };
    const std::vector<unsigned char> before = draw(false), after = draw(true);
    SavePng(after, w, h, "SceneRender_two_places.png");
    const auto clear = [](const std::vector<unsigned char>& rgb, size_t i) { return rgb[i] > 200 && rgb[i + 1] < 50; };
    int groundRows = 0;
    for (int y = 0; y < h; y++)
    {
        int clearBefore = 0, clearAfter = 0;
        double sumBefore = 0, sumAfter = 0;
        for (int x = 0; x < w; x++)
        {
            const size_t i = ((size_t)y * w + x) * 3;
            clearBefore += clear(before, i);
            clearAfter += clear(after, i);
            sumBefore += before[i] + before[i + 1] + before[i + 2];
            sumAfter += after[i] + after[i + 1] + after[i + 2];
        }
        EXPECT_EQ(clearAfter, clearBefore) << "clear colour in row " << y << " from the bottom";
        if (clearBefore == 0)
        {
            groundRows++;
            EXPECT_NEAR(sumAfter / (3 * w), sumBefore / (3 * w), 4.0) << "row " << y << " from the bottom";
        }
    }
    // The first place's ground reaches 800 m out, 50 rows above the bottom; the second shows as a
    // band under the horizon.
    EXPECT_GE(groundRows, 45) << "the first place's ground fills the rows up to its far edge";
}

namespace
{
// Counts the draws of the pieces it is set on.
class CDrawCount : public osg::Drawable::DrawCallback
{
public:
    explicit CDrawCount(int* count) : m_pCount(count) {}
    void drawImplementation(osg::RenderInfo& info, const osg::Drawable* drawable) const override
    {
        (*m_pCount)++;
        drawable->drawImplementation(info);
    }

private:
    int* m_pCount;
};
}  // namespace

// Each part of the split ground draws only its pieces that reach its side of the cut: the
// driver's vertex stage would pass the others through only to clip all their triangles away.
TEST_F(SceneRenderTest, EachPartOfTheSplitGroundDrawsOnlyPiecesReachingItsSideOfTheCut)
{
    const struct
    {
        const char* what;
        osg::Vec3 eye, centre, up;
        int nearDrawn, farDrawn, stripDrawn;
    } cases[] = {
        // The cut 45 m out: of the 1 km pieces ahead only the two at the feet reach it, and
        // all in view reach beyond it. The strip at the feet reaches into the same two.
        {"standing, looking along the ground", {0, 0, 1.7f}, {0, 100, 1.7f}, {0, 0, 1}, 2, 6, 2},
        // The cut 1.2 km out, 3 times the height: all the ground in view lies nearer, and
        // none close enough to be read at full size.
        {"400 m up, looking down", {0, 0, 400}, {0, 0, 0}, {0, 1, 0}, 4, 0, 0},
    };
    for (const auto& c : cases)
    {
        osg::ref_ptr<osg::Group> root = new osg::Group;
        osg::ref_ptr<osg::Geode> ground = scenetest::MakeDetailGround();
        root->addChild(ground.get());
        ASSERT_EQ(OSG_SplitGroundDetail(root.get()), 1);
        int drawn[3] = {0, 0, 0};
        for (osg::Node* found : OSG_FindAllOfClass(root.get(), "Geode"))
        {
            osg::Geode* geode = found->asGeode();
            const int part = geode == ground.get() ? 0 : geode->getName().find("Full-size strip") == 0 ? 2 : 1;
            for (unsigned i = 0; i < geode->getNumDrawables(); i++)
            {
                // Drawn from a display list, a piece would not reach its callback.
                geode->getDrawable(i)->setUseDisplayList(false);
                geode->getDrawable(i)->setDrawCallback(new CDrawCount(&drawn[part]));
            }
        }
        CViewPort viewport;
        viewport.Init();
        viewport.SetRect(CRect(0, 0, 320, 240));
        viewport.SetFOV(45);
        viewport.SetPerspective(1.0f, 5000.0f);
        TVec3 eye, centre, up;
        eye.Set(c.eye.x(), c.eye.y(), c.eye.z());
        centre.Set(c.centre.x(), c.centre.y(), c.centre.z());
        up.Set(c.up.x(), c.up.y(), c.up.z());
        viewport.SetLookAt(eye, centre, up);
        viewport.SetScene(root.get());
        viewport.Render(nullptr, 1);
        viewport.ReleaseSceneView();
        EXPECT_EQ(drawn[0], c.nearDrawn) << c.what;
        EXPECT_EQ(drawn[1], c.farDrawn) << c.what;
        EXPECT_EQ(drawn[2], c.stripDrawn) << c.what;
    }
}

// The bottom rows, where every ground pixel is close enough to read the picture's full size
// anyway, are drawn from the copy without mipmaps: byte for byte what the mipmapped ground
// gave there, and not a row further (the checkerboard reads grey from its next mipmap, black
// and white at full size). Where the ground does not reach all round the eye there is none.
TEST_F(SceneRenderTest, TheGroundAtTheFeetReadsTheFullSizePictureWhereTheMipmapsWouldToo)
{
    const int w = 320, h = 240;
    const struct
    {
        const char* what;
        osg::Vec3 eye;
        int exactRows;   // below the strip's top: 1.2 texels a pixel 9.6 m out, 60 rows
        int stripDrawn;
        bool shared;   // the ground also drawn 4 times as large 1 m below, after it
    } cases[] = {
        {"standing in the middle", {0, 0, 1.7f}, 60, 2, false},
        {"standing 5 m in from the edge", {1995, 0, 1.7f}, 0, 0, false},
        // Seen from the larger copy the eye stands lower, and its strip takes more rows:
        // each place the ground is drawn at keeps its own.
        {"standing on a ground shared with a larger copy below", {0, 0, 1.7f}, 60, 4, true},
    };
    for (const auto& c : cases)
    {
        int stripDrawn = 0;
        const auto draw = [&](bool split) {
            osg::ref_ptr<osg::Group> root = new osg::Group;
            osg::ref_ptr<osg::Geode> ground = scenetest::MakeDetailGround();
            root->addChild(ground.get());
            if (c.shared)
            {
                osg::ref_ptr<osg::MatrixTransform> below = new osg::MatrixTransform(
                    osg::Matrix::scale(4, 4, 4) * osg::Matrix::translate(0, 0, -1));
                below->addChild(ground.get());
                root->addChild(below.get());
            }
            if (split)
            {
                EXPECT_EQ(OSG_SplitGroundDetail(root.get()), 1);
                for (osg::Node* found : OSG_FindAllOfClass(root.get(), "Geode"))
                    if (found->getName().find("Full-size strip") == 0)
                        for (unsigned i = 0; i < found->asGeode()->getNumDrawables(); i++)
                        {
                            found->asGeode()->getDrawable(i)->setUseDisplayList(false);   // counted when drawn
                            found->asGeode()->getDrawable(i)->setDrawCallback(new CDrawCount(&stripDrawn));
                        }
            }
            return DrawStanding(root.get(), c.eye, w, h);
        };
        const std::vector<unsigned char> before = draw(false), after = draw(true);
        EXPECT_EQ(stripDrawn, c.stripDrawn) << c.what;
        // Up to the cut 45 m out (row 109) the near part draws as before; the clipping there
        // may move a pixel by a step.
        int exact = 0, apart = 0;
        for (int y = 0; y < 105; y++)
            for (int x = 0; x < w; x++)
                for (int k = 0; k < 3; k++)
                {
                    const size_t i = ((size_t)y * w + x) * 3 + k;
                    const int d = std::abs(after[i] - before[i]);
                    exact += y < c.exactRows && d != 0;
                    apart += d > 2;
                }
        EXPECT_EQ(exact, 0) << c.what;
        EXPECT_EQ(apart, 0) << c.what;
    }
}
