// Pilots end to end: a first start from a fresh home asks for the pilot's name (with the mouse
// hint after 15 s without typing), the typed name makes the profile and opens the runway, the
// flying is counted into the profile at the end, and the next start goes straight to the runway;
// the logbook fits a window of 720 rows.
#include "../common/Missing.h"
#include "FlyRun.h"
#include "../common/PrivateX.h"

#include "core/Str.h"
#include "records/USR_Profile.h"

#include <cstring>
#include <ctime>

namespace
{
// The profile's header and sessions as the program wrote them.
bool ReadProfile(const std::string& path, TProfileData& out)
{
    const std::string image = CE2eHome::ReadAll(path);
    return !image.empty() &&
           ReadProfileImage((const uint8_t*)image.data(), image.size(), out, nullptr) == PROFILE_READ_OK;
}
}  // namespace

TEST(PilotsE2e, FirstStartAsksForTheNameAndTheNextStartFlies)
{
    CE2eHome home(false);   // nothing written: a first start
    {
        // The clocks count frames, so the site's loading after the name is waited for in frames
        // of the program, however busy the machine.
        CFlyRun run(home, home.Root() + "/first", 30);
        ASSERT_TRUE(run.Start());
        osg::ref_ptr<osg::Image> asking = run.Picture("name_screen");
        ASSERT_TRUE(run.Fly(14.0));   // 15 s without typing since the screen opened
        osg::ref_ptr<osg::Image> hint = run.Picture("name_screen_hint");
        ASSERT_TRUE(run.Xdo({"type", "--delay", "60", "Ann O'Neil"}));
        ASSERT_TRUE(run.Fly(1.0));
        osg::ref_ptr<osg::Image> typed = run.Picture("name_typed");
        ASSERT_TRUE(run.Xdo({"key", "Return"}));
        ASSERT_TRUE(run.Fly(4.0));   // the site and the model load
        osg::ref_ptr<osg::Image> runway = run.Picture("runway_after_name");
        ASSERT_EQ(run.Exit(), 0) << run.Program().Stderr();
        ASSERT_TRUE(asking.valid() && hint.valid() && typed.valid() && runway.valid());
        // The menu's dark background against the sunlit site.
        EXPECT_LT(MeanBrightness(*asking, 0, 0, asking->s(), asking->t()),
                  MeanBrightness(*runway, 0, 0, runway->s(), runway->t()) - 20.0f);
    }
    const std::string log = home.LogText();
    EXPECT_NE(log.find("OnEnterProcess CProcMenuEnterUserName"), std::string::npos);
    EXPECT_NE(log.find("GoToProcess 0"), std::string::npos);
    TProfileData profile;
    // The name as typed, apostrophe and all; the file's name of letters, digits and '_'.
    ASSERT_TRUE(ReadProfile(home.Output() + "/Ann_ONeil.lss", profile));
    CStr name;
    profile.header.GetName(name);
    EXPECT_STREQ(name, "Ann O'Neil");
    EXPECT_NE(CE2eHome::ReadAll(home.Output() + "/Config2.txt").find(".SELECTED_USER \"Ann_ONeil\""), std::string::npos);
    // The run went into the profile's history.
    EXPECT_NE(profile.header.sessionEnd[0], 0u);

    // The next start loads the pilot and opens the runway at once.
    {
        CFlyRun run(home, home.Root() + "/second");
        ASSERT_TRUE(run.Start());
        ASSERT_EQ(run.Exit(), 0) << run.Program().Stderr();
    }
    const std::string second = home.LogText();
    EXPECT_EQ(second.find("OnEnterProcess CProcMenuEnterUserName"), std::string::npos);
    EXPECT_NE(second.find("User <Ann_ONeil> loaded"), std::string::npos);
}

// The logbook in a 1280 x 720 window, 48 rows shorter than its page: the title, this year's row
// of months and the buttons stay inside the window, and no text lies under the hourglass before
// each section. Picture: e2e_fly_logbook_720.png.
TEST(PilotsE2e, TheLogbookFitsAWindowOf720Rows)
{
    CPrivateX x;
    if (!x.Start(1280, 720))
        KORVANE_MISSING() << "no Xvfb of 1280 x 720";
    CE2eHome home;
    CFlyRun fly(home, home.Root() + "/logbook", 30);
    ASSERT_TRUE(fly.Start());
    ASSERT_TRUE(OpenLogbook(fly, "logbook_720"));
    ASSERT_TRUE(fly.Picture("logbook_720").valid());
    const std::vector<TDrawn> drawn = fly.Drawn();
    const TDrawn* title = FindDrawn(drawn, "Pilot logbook");
    ASSERT_TRUE(title);
    EXPECT_GE(title->y, 0) << "the title's top inside the window";
    const std::time_t now = std::time(nullptr);
    const std::string year = std::to_string(std::localtime(&now)->tm_year + 1900);
    const TDrawn* thisYear = FindDrawn(drawn, year);
    ASSERT_TRUE(thisYear) << year;
    EXPECT_LE(thisYear->y + thisYear->h, 720) << "this year's months inside the window";
    // No text under an hourglass: it covered the first letters of the section titles and of
    // the column heads below them.
    int hourglasses = 0;
    for (const TDrawn& mark : drawn)
    {
        if (!mark.area || mark.text != "hourglass")
            continue;
        ++hourglasses;
        for (const TDrawn& d : drawn)
            if (!d.area && d.x < mark.x + mark.w && mark.x < d.x + d.w && d.y < mark.y + mark.h && mark.y < d.y + d.h)
                ADD_FAILURE() << "\"" << d.text << "\" under the hourglass at " << mark.x << ", " << mark.y;
    }
    EXPECT_EQ(hourglasses, 3);
    EXPECT_EQ(fly.Exit(), 0);
}

// The name prompt of a first start in a 1280 x 720 window, 48 rows shorter than its page, and
// in one of 800 x 600, narrower too: the title "Welcome, pilot" is whole inside the window (its
// top was cut off), above the name's panel, and so is every key of the on-screen keyboard (the
// small window cut the page on every side).
TEST(PilotsE2e, TheNamePromptFitsSmallWindows)
{
    for (const auto& size : {std::make_pair(1280, 720), std::make_pair(800, 600)})
    {
        const int w = size.first, h = size.second;
        const std::string name = std::to_string(w) + "x" + std::to_string(h);
        SCOPED_TRACE(name);
        CPrivateX x;
        if (!x.Start(w, h))
            KORVANE_MISSING() << "no Xvfb of " << name;
        CE2eHome home(false);
        CFlyRun run(home, home.Root() + "/welcome", 30);
        ASSERT_TRUE(run.Start());
        ASSERT_TRUE(run.Fly(1.0));
        ASSERT_TRUE(run.Picture("name_screen_" + name).valid());
        const std::vector<TDrawn> drawn = run.Drawn();
        const TDrawn* title = FindDrawn(drawn, "Welcome, pilot");
        ASSERT_TRUE(title);
        const TDrawn* prompt = FindDrawn(drawn, "Enter your name:");
        ASSERT_TRUE(prompt);
        EXPECT_LT(title->y + title->h, prompt->y);
        EXPECT_TRUE(FindDrawn(drawn, "Del")) << "the keyboard";
        for (const TDrawn& d : drawn)
            if (!d.area)
            {
                EXPECT_TRUE(d.x >= 0 && d.y >= 0 && d.x + d.w <= w && d.y + d.h <= h)
                    << "\"" << d.text << "\" at " << d.x << ", " << d.y << " runs off the window";
            }
        EXPECT_EQ(run.Exit(), 0);
    }
}
