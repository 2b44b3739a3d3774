// Night air traffic: how many aircraft a density lets fly, the navigation light colour as the
// camera sees each side, the fade near both ends of a path, and a frozen fly screen.
#include <gtest/gtest.h>

#include <cmath>

#include "core/Random.h"
#include "graphics/GR_LightPoint.h"
#include "scenario/Night_AirTraffic.h"

TEST(NightAirTraffic, TheDensitySetsHowManyOfTheFirstAircraftFly)
{
    CNightAirTraffic traffic;
    traffic.SetEnabled(true);
    for (int i = 0; i < CNightAirTraffic::AIRCRAFT_COUNT; i++)
        EXPECT_EQ(traffic.GetAircraft(i)->m_fProgress, -1.0f) << "density 0 chooses no path";
    struct
    {
        float density;
        int count;
    } cases[] = {{0.5f, 25}, {0.999f, 49}, {1.0f, 50}, {0.0f, 0}};
    for (const auto& c : cases)
    {
        traffic.SetDensity(c.density);
        EXPECT_EQ(traffic.CountEnabled(), c.count) << c.density;
        for (int i = 0; i < c.count; i++)
            EXPECT_TRUE(traffic.GetAircraft(i)->m_bEnabled);
    }
    // Disabled traffic (day) lets none fly whatever the density.
    traffic.SetDensity(1.0f);
    traffic.SetEnabled(false);
    EXPECT_EQ(traffic.CountEnabled(), 0);
}

TEST(NightAirTraffic, PathsLieAheadOfTheCameraHighAndFastWhenFar)
{
    RandomSeed(7);
    CNightAircraft a;
    CMatrix3 orientation;   // looking north
    for (int i = 0; i < 20; i++)
    {
        a.Spawn(TVec3{100, 200, 2}, orientation);
        const TVec3 centre = (a.m_Start + a.m_End) * 0.5f;
        const float d = Vec3Length(a.m_End - a.m_Start) * 0.5f;
        EXPECT_GE(d, 599.0f);
        EXPECT_LE(d, 12001.0f);
        EXPECT_NEAR(centre.y - 200, 0.6f * d, 0.002f * d) << "ahead of the eye";
        const float u = (d - 600.0f) / 11400.0f;
        EXPECT_NEAR(a.m_Start.z, 200 + 1800 * u, 0.5f);
        EXPECT_NEAR(1.0f / a.m_fSpeed, 1.0f / (0.018518519f - 0.011574074f * u), 0.1f);
        EXPECT_EQ(a.m_fProgress, 0.0f);
    }
}

TEST(NightAirTraffic, TheLightShowsWhiteFromBehindRedFromTheLeftGreenFromTheRight)
{
    CNightAircraft a;
    a.m_pLight = new CLightPoint();
    a.m_pLight->Create();
    a.Spawn(TVec3{}, CMatrix3());
    a.m_bEnabled = true;
    // Put it at 1 km height flying north mid-path.
    a.m_Start = {0, -5000, 1000};
    a.m_End = {0, 5000, 1000};
    a.m_Direction = {0, 1, 0};
    a.m_Right = {1, 0, 0};
    a.m_fProgress = 0.5f;
    a.m_Position = {0, 0, 1000};
    struct
    {
        TVec3 eye;
        float angle;
    } cases[] = {{{0, -3000, 0}, 0}, {{-3000, 0, 0}, 90}, {{3000, 0, 0}, -90}, {{-3000, 3000, 0}, 135}};
    for (const auto& c : cases)
    {
        a.Update(0.0f, true, c.eye, CMatrix3(), 45.0f);
        EXPECT_NEAR(a.m_fViewAngle, c.angle, 0.01f);
    }
    const TColorRGBA8 white = CNightAircraft::ColourForAngle(0), red = CNightAircraft::ColourForAngle(70),
                      green = CNightAircraft::ColourForAngle(-70), almost = CNightAircraft::ColourForAngle(69.9f);
    EXPECT_EQ(white.g, 255);
    EXPECT_EQ(red.r, 255);
    EXPECT_EQ(red.g, 0);
    EXPECT_EQ(green.r, 0);
    EXPECT_EQ(almost.b, 255);
}

TEST(NightAirTraffic, LightsFadeInAndOutAtThePathEnds)
{
    CNightAircraft a;
    a.m_pLight = new CLightPoint();
    a.m_pLight->Create();
    a.SetEnabled(true);
    struct
    {
        float progress;
        bool shown;
        bool full;
    } cases[] = {{0.0f, false, false}, {0.04f, false, false}, {0.046f, true, false}, {0.05f, true, true},
                 {0.5f, true, true},   {0.95f, true, true},   {0.956f, false, false}, {1.0f, false, false}};
    float fullAlpha = -1.0f;
    for (const auto& c : cases)
    {
        a.m_fProgress = c.progress;
        a.Update(0.0f, true, TVec3{0, 0, 0}, CMatrix3(), 45.0f);
        EXPECT_EQ(a.m_pLight->m_bShown != 0, c.shown) << c.progress << " alpha " << a.m_pLight->GetLastAlpha();
        if (c.full)
        {
            if (fullAlpha < 0)
                fullAlpha = a.m_pLight->GetLastAlpha();
            EXPECT_EQ(a.m_pLight->GetLastAlpha(), fullAlpha) << c.progress;
        }
        else if (c.shown)
        {
            EXPECT_LT(a.m_pLight->GetLastAlpha(), fullAlpha < 0 ? 2.0f : fullAlpha) << c.progress;
        }
    }
}

TEST(NightAirTraffic, AFrozenFlyScreenHoldsTheAircraftButNotTheirColours)
{
    CNightAircraft a;
    a.SetEnabled(true);
    a.m_Start = {0, -5000, 1000};
    a.m_End = {0, 5000, 1000};
    a.m_Direction = {0, 1, 0};
    a.m_Right = {1, 0, 0};
    a.m_fProgress = 0.5f;
    a.m_fSpeed = 0.01f;
    a.Update(1.0f, true, TVec3{0, -3000, 0}, CMatrix3(), 45.0f);
    EXPECT_EQ(a.m_fProgress, 0.5f);
    const float behind = a.m_fViewAngle;
    a.Update(1.0f, true, TVec3{-3000, a.m_Position.y, 0}, CMatrix3(), 45.0f);
    EXPECT_EQ(a.m_fProgress, 0.5f);
    EXPECT_NE(a.m_fViewAngle, behind);
    a.Update(1.0f, false, TVec3{}, CMatrix3(), 45.0f);
    EXPECT_NEAR(a.m_fProgress, 0.51f, 1e-6f);
    EXPECT_NEAR(a.m_Position.y, 100.0f, 0.1f);
}
