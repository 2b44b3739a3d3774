// The lesson page's wind dial: a click on the 128 x 128 dial chooses one of 16 wind directions,
// clockwise from north at the top; the edges between sectors fall to the sector they open.
#include <gtest/gtest.h>

#include "app/P_MenuSelLesson.h"

TEST(SelLessonWindDial, AClickPicksTheSectorUnderThePointer)
{
    struct TCase
    {
        int dx, dy;
        float deg;
    };
    const TCase kCases[] = {
        {64, 0, 0.0f},        // top: north
        {128, 64, 90.0f},     // right: east
        {64, 128, -180.0f},   // bottom: south, wrapped into [-180, 180)
        {0, 64, -90.0f},      // left: west
        {128, 0, 45.0f},      // top right corner
        {70, 0, 0.0f},        // just right of the top: still north
        {64 + 26, 0, 22.5f},  // 21.8 degrees is nearer 22.5 than 0
    };
    for (const TCase& c : kCases)
        EXPECT_FLOAT_EQ(CProcMenuSelLesson::WindDialDirection(c.dx, c.dy), c.deg) << c.dx << ", " << c.dy;
}
