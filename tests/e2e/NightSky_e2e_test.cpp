// The night sky in the real program at 1280 x 720, as a pilot sets it up: night from the top
// menu's Ambient entry shows the stars of the default light pollution (0.3) with the night
// view; full light pollution leaves only the brightest stars; with the constellations switched
// on and the observer moved to latitude 50 (right ascension 210), Orion and Lepus stand over the
// field with their figures, grid and names; full air traffic shows several aircraft lights; day
// from the menu brings the blue sky back without any of them.
// Pictures: e2e_fly_night_*.png.
#include "../common/Missing.h"
#include "../common/PrivateX.h"
#include "FlyRun.h"

#include <algorithm>
#include <regex>

namespace
{
// Top menu: the Ambient entry and its day and night rows at 1280 x 720.
const int kAmbientX = 636, kMenuY = 12;
const int kMenuItemX = 670, kDayY = 245, kNightY = 267;
// The night view at (32, 56): its controls on the screen.
const int kConstellationsX = 84, kConstellationsY = 338;
const int kPollutionKnobX = 146, kPollutionKnobY = 202;
const int kTrafficKnobX = 106, kTrafficKnobY = 252;
const int kLatitudeKnobX = 252, kLatitudeKnobY = 328;
// The sky right of the view and above the horizon.
const int kSkyX0 = 360, kSkyY0 = 40, kSkyX1 = 1100, kSkyY1 = 220;

// Opens the Ambient menu and clicks one of its rows.
bool AmbientItem(CFlyRun& fly, int y)
{
    CE2eProgram& run = fly.Program();
    return run.Hover(400, 400, fly.Frames(0.5)) && run.Hover(kAmbientX, kMenuY, 2) &&
           run.Hover(kAmbientX + 4, kMenuY + 1, 3) && run.Click(kMenuItemX, y);
}

// The number in "Light pollution  (N stars)" as drawn in the last picture's frame; -1 without.
int StarsInLabel(const std::vector<TDrawn>& drawn)
{
    const std::regex label("\\((\\d+) stars\\)");
    std::smatch m;
    for (const TDrawn& d : drawn)
        if (!d.area && std::regex_search(d.text, m, label))
            return std::stoi(m[1]);
    return -1;
}

// Pixels of small bright points in a region: brighter than `level`, with dark pixels three to
// each side (rows counted from the top). A star is a point of one or two pixels.
int Points(const osg::Image& image, int x0, int y0, int x1, int y1, int level)
{
    auto lum = [&](int x, int y) {
        const unsigned char* p = image.data(x, image.t() - 1 - y);
        return (p[0] + p[1] + p[2]) / 3;
    };
    int n = 0;
    for (int y = y0 + 3; y < y1 - 3; ++y)
        for (int x = x0 + 3; x < x1 - 3; ++x)
            n += lum(x, y) > level && lum(x - 3, y) < level && lum(x + 3, y) < level && lum(x, y - 3) < level &&
                 lum(x, y + 3) < level;
    return n;
}

// Pixels where red or green clearly outweighs the other two channels.
int NavLightPixels(const osg::Image& image, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const unsigned char* p = image.data(x, image.t() - 1 - y);
            const bool red = p[0] > 80 && p[0] > 2 * p[1] && p[0] > 2 * p[2];
            const bool green = p[1] > 80 && p[1] > 2 * p[0] && p[1] > 2 * p[2];
            n += red || green;
        }
    return n;
}

// Focuses a slider with a click on its knob, then presses shift+Up `n` times: ten steps each.
bool TenSteps(CFlyRun& fly, int knobX, int knobY, int n)
{
    if (!fly.Program().Click(knobX, knobY) || !fly.Program().WaitFrames(3))
        return false;
    for (int i = 0; i < n; ++i)
        if (!fly.Xdo({"key", "shift+Up"}) || !fly.Program().WaitFrames(2))
            return false;
    return true;
}
}  // namespace

TEST(NightSkyE2e, NightFromTheMenuShowsStarsConstellationsAndTrafficAndDayTakesThemAway)
{
    CPrivateX x;
    if (!x.Start(1280, 720))
        KORVANE_MISSING() << "no Xvfb of 1280 x 720";
    CE2eHome home;
    home.WriteConfig({});
    CFlyRun fly(home, home.Root() + "/night", 30);
    CE2eProgram& run = fly.Program();
    ASSERT_TRUE(fly.Start());
    fly.Fly(1.0);
    osg::ref_ptr<osg::Image> day = fly.Picture("night_day_before");
    ASSERT_TRUE(day.valid());

    ASSERT_TRUE(run.Hover(400, 400, fly.Frames(0.5)));
    ASSERT_TRUE(run.Hover(kAmbientX, kMenuY, 2));
    ASSERT_TRUE(run.Hover(kAmbientX + 4, kMenuY + 1, 3));
    EXPECT_TRUE(fly.Picture("night_menu").valid());
    ASSERT_TRUE(run.Click(kMenuItemX, kNightY));
    fly.Fly(1.5);
    osg::ref_ptr<osg::Image> stars = fly.Picture("night_stars");
    ASSERT_TRUE(stars.valid());
    // The shipped settings: light pollution 0.3, latitude 40, right ascension 210, traffic 10 %.
    const int shown = StarsInLabel(fly.Drawn());
    EXPECT_GT(shown, 300) << "pollution 0.3 leaves a few hundred stars";
    EXPECT_LT(shown, 700);
    EXPECT_LT(MeanBrightness(*stars, kSkyX0, kSkyY0, kSkyX1, kSkyY1), 40.0f) << "a dark sky";
    const int points = Points(*stars, kSkyX0, kSkyY0, kSkyX1, kSkyY1, 60);
    EXPECT_GT(points, 10) << "stars over the field";
    EXPECT_EQ(FindDrawn(fly.Drawn(), "Orion"), nullptr) << "no names before the constellations are on";

    // Full light pollution: only the brightest stars stay.
    ASSERT_TRUE(TenSteps(fly, kPollutionKnobX, kPollutionKnobY, 7));
    fly.Fly(1.0);
    osg::ref_ptr<osg::Image> polluted = fly.Picture("night_polluted");
    ASSERT_TRUE(polluted.valid());
    const int left = StarsInLabel(fly.Drawn());
    EXPECT_GT(left, 0);
    EXPECT_LT(left, 40) << "full pollution leaves a few";
    EXPECT_LT(Points(*polluted, kSkyX0, kSkyY0, kSkyX1, kSkyY1, 60), points);
    // Back to 30 % with the slider still focused.
    for (int i = 0; i < 7; ++i)
        ASSERT_TRUE(fly.Xdo({"key", "shift+Down"}) && run.WaitFrames(2));

    // Constellations on, latitude 40 -> 50: Orion and Lepus stand in front of the pilot.
    ASSERT_TRUE(run.Click(kConstellationsX, kConstellationsY));
    ASSERT_TRUE(run.WaitFrames(3));
    ASSERT_TRUE(TenSteps(fly, kLatitudeKnobX, kLatitudeKnobY, 1));
    fly.Fly(2.0);
    osg::ref_ptr<osg::Image> figures = fly.Picture("night_constellations");
    ASSERT_TRUE(figures.valid());
    const std::vector<TDrawn> named = fly.Drawn();
    EXPECT_NE(FindDrawn(named, "Orion"), nullptr);
    EXPECT_NE(FindDrawn(named, "Lepus"), nullptr);

    // Full air traffic: several aircraft lights cross the sky. The aircraft come and go and their
    // lights blink, so the sky is looked at once a second for a few seconds.
    ASSERT_TRUE(TenSteps(fly, kTrafficKnobX, kTrafficKnobY, 9));
    fly.Fly(3.0);
    int lights = 0;
    for (int look = 0; look < 8 && lights <= 3; ++look)
    {
        fly.Fly(1.0);
        osg::ref_ptr<osg::Image> traffic = fly.Picture("night_traffic");
        ASSERT_TRUE(traffic.valid());
        lights = std::max(lights, NavLightPixels(*traffic, kSkyX0, kSkyY0, kSkyX1, 300));
    }
    EXPECT_GT(lights, 3) << "red and green lights";

    // Day from the menu: blue sky, no stars, names or view.
    ASSERT_TRUE(AmbientItem(fly, kDayY));
    fly.Fly(1.5);
    osg::ref_ptr<osg::Image> dayAgain = fly.Picture("night_day_again");
    ASSERT_TRUE(dayAgain.valid());
    const osg::Vec4 sky = MeanColour(*dayAgain, kSkyX0, kSkyY0, kSkyX1, 120);
    EXPECT_GT(sky.b(), sky.r() + 0.1f) << "a blue sky";
    EXPECT_GT(sky.b(), 0.6f);
    EXPECT_EQ(FindDrawn(fly.Drawn(), "Orion"), nullptr);
    EXPECT_EQ(StarsInLabel(fly.Drawn()), -1) << "the night view closed";
    ASSERT_EQ(fly.Exit(), 0) << run.Stderr();
}
