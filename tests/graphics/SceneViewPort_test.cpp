// The 3-D viewport without drawing: the LOD scale that follows the field of view, the dump
// that marks the planes in use, the rectangle test.
#include <cmath>

#include <gtest/gtest.h>

#include "core/Str.h"
#include "graphics/GR_ViewPort.h"

// Works on values and text alone, with no Init or Render call on a viewport: expected scales come
// from a table, the plane marks from searching the dump's text, and the rectangle's bounds from
// points on either side of its edges.
TEST(SceneViewPort, LodScaleFollowsTheFieldOfView)
{
    // The scale reaches 1 where the sine of half the angle is 0.28: asin gives 0.2838 rad, so the
    // full angle is about 32.52 degrees.
    const float sAt028 = 2.0f * std::asin(0.28f) / 0.017453292f;   // the knee of the curve
    struct
    {
        float fovDeg, scale, tolerance;
    } cases[] = {
        {0.5f, 0.01f, 1e-6f}, {1.0f, 0.01f, 1e-6f},  {sAt028, 1.0f, 1e-4f},
        {60.0f, 1.44f, 1e-2f}, {120.0f, 1.5f, 1e-6f}, {32.5f, 1.0f, 1e-2f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(CViewPort::LodScaleForFov(c.fovDeg), c.scale, c.tolerance) << c.fovDeg;
}

TEST(SceneViewPort, DumpMarksThePlanesInUse)
{
    CViewPort viewport;
    viewport.SetRect(CRect(1, 2, 30, 40));
    viewport.SetFOV(45);
    viewport.SetPerspective(0.5f, 900);
    CStr text;
    viewport.Dump(text);
    EXPECT_NE(strstr(text.Get(), "Rect [x 1, y 2, w 30, h 40]\n\nVFOV [45.000000]\n"), nullptr) << text.Get();
    EXPECT_NE(strstr(text.Get(), "*Persp Near/Far Full     [0.500000][900.000000]\n"), nullptr);
    EXPECT_NE(strstr(text.Get(), " Persp Near/Far PartNear [0.010000][10000.000000]\n"), nullptr);
    viewport.SetVeryNear(true);
    // Emptied so that no line of the first dump can satisfy the searches below.
    text = "";
    viewport.Dump(text);
    EXPECT_NE(strstr(text.Get(), " Persp Near/Far Full"), nullptr);
    EXPECT_NE(strstr(text.Get(), "*Persp Near/Far PartFar "), nullptr);
    EXPECT_NE(strstr(text.Get(), "*Persp Near/Far PartNear"), nullptr);
}

TEST(SceneViewPort, RectangleContainsItsTopLeftButNotItsFarEdges)
{
    // The far edges are 100 + 400 = 500 and 50 + 300 = 350, so 499.9 is still inside and 500 is
    // not.
    const CRect r(100, 50, 400, 300);
    EXPECT_TRUE(r.Contains(100, 50));
    EXPECT_TRUE(r.Contains(499.9f, 349.9f));
    EXPECT_FALSE(r.Contains(500, 100));
    EXPECT_FALSE(r.Contains(200, 350));
    EXPECT_FALSE(r.Contains(99.9f, 100));
}
