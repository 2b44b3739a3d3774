// Lessons end to end: Training in the top menu opens the lesson page of the airplane basics; the
// control overview is flown with the arrow keys and passes, holding the stick right on its report
// starts the next lesson, which pushed the wrong way fails with its reason; the lesson page shows
// the same results after a restart, and a new pilot made on the name screen finds an empty page
// while the first pilot's results stay; the take-off is flown from the keys by what each picture
// shows, passing at full throttle and failing when lifted off with less, and the first landing
// from the keys as its words say, passing; the multirotor exam in
// wind turns its wind on the page's dial. The program's clocks count frames (KORVANE_FRAME_RATE),
// so each hold below is seconds of the lesson however busy the machine is.
#include "../common/LandingByKeys.h"
#include "../common/Missing.h"
#include "../common/PrivateX.h"
#include "FlyRun.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <regex>

#include <osgDB/WriteFile>

#include "core/DirTable.h"
#include "core/Stopwatch.h"
#include "lessons/LES_LessonAdmin.h"
#include "lessons/LES_TrainingProgramme.h"
#include "records/USR_UserAdmin.h"

namespace
{
const int kRate = 30;   // frames per second of the lesson

bool Shows(const std::vector<TDrawn>& drawn, const std::string& text) { return FindDrawn(drawn, text) != nullptr; }

std::string Texts(const std::vector<TDrawn>& drawn)
{
    std::string out;
    for (const TDrawn& d : drawn)
        if (!d.area)
            out += "[" + d.text + "] ";
    return out;
}

// The program's output folder is the test's home while this lives (profiles written and read
// in-process).
class COutputAtHome
{
public:
    explicit COutputAtHome(const CE2eHome& home) : m_out(home.Output()), m_saved(g_DirTable[DIR_OUTPUT])
    {
        g_DirTable[DIR_OUTPUT] = m_out.c_str();
    }
    ~COutputAtHome() { g_DirTable[DIR_OUTPUT] = m_saved; }

private:
    std::string m_out;
    const char* m_saved;
};

// The pilot "Pilot" with results in the airplane basics before the program starts: `codeOf`
// gives each lesson's result code (CUserAdmin::LESSON_PASS, _FAIL) or 0 for none.
bool WriteBasicsResults(const CE2eHome& home, const std::function<int(int slot, int subLesson)>& codeOf)
{
    COutputAtHome at(home);
    CLessonAdmin admin;
    admin.BuildProgramme(TRP_A_BASIC);
    const CTrainingProgramme& p = admin.GetProgramme(TRP_A_BASIC);
    CUserAdmin pilot;
    pilot.Load("Pilot");
    for (int i = 0; i < p.m_iLessonCount; ++i)
        if (const int code = codeOf(p.m_aLessons[i].slot, p.m_aLessons[i].subLesson))
            pilot.AddLessonResult(p.m_aLessons[i].slot, p.m_aLessons[i].subLesson, p.m_iModelSerial, code);
    return pilot.Save();
}

// A pilot's record of one lesson as the profile on disk holds it (zeros when none).
TLessonStats SavedResult(const CE2eHome& home, const char* pilotFile, int slot, int subLesson)
{
    COutputAtHome at(home);
    CUserAdmin pilot;
    pilot.Load(pilotFile);
    for (const TLessonStats& s : pilot.m_Profile.lessons)
        if (s.lessonSlot == slot && s.subLesson == subLesson)
            return s;
    return TLessonStats{};
}

// Clicks the middle of a text the last picture showed.
bool ClickText(CFlyRun& fly, const std::vector<TDrawn>& drawn, const std::string& text)
{
    const TDrawn* d = FindDrawn(drawn, text);
    return d && fly.Program().Click(d->x + d->w / 2, d->y + d->h / 2);
}

// A list of the top menu's bar, then one of its entries (pictures "<shot>_bar", "<shot>_list").
void ChooseFromMenu(CFlyRun& fly, const std::string& shot, const std::string& list, const std::string& entry)
{
    fly.Picture(shot + "_bar");
    ASSERT_TRUE(ClickText(fly, fly.Drawn(), list)) << Texts(fly.Drawn());
    ASSERT_TRUE(fly.Fly(0.5));
    fly.Picture(shot + "_list");
    ASSERT_TRUE(ClickText(fly, fly.Drawn(), entry)) << Texts(fly.Drawn());
    ASSERT_TRUE(fly.Fly(2.0));
}

// The program started and, through Training and the airplane basics, on the lesson page: its
// picture (null when a step failed).
osg::ref_ptr<osg::Image> OpenLessonPage(CFlyRun& fly, const std::string& shot)
{
    if (!fly.Start() || !fly.Fly(2.0))
        return nullptr;
    ChooseFromMenu(fly, "training", "Training", "Airplane basics");
    return fly.Picture(shot);
}

// The control overview's first level shows roll and pitch only: the indicator's fourteen
// deflections in order, each as the arrow key that gives it (roll to the left, then nose down,
// and so on); the neutral targets between them count as soon as the key is let go.
const char* const kFirstLevelKeys[] = {"Left", "Down", "Right", "Up", "Left", "Down", "Up",
                                       "Right", "Left", "Down", "Right", "Down", "Left", "Up"};

// Flies the control overview's first level from its start with the arrow keys.
void FlyFirstLevel(CFlyRun& fly)
{
    for (const char* key : kFirstLevelKeys)
    {
        fly.Hold(key, 0.8);
        ASSERT_TRUE(fly.Fly(0.6));
    }
    ASSERT_TRUE(fly.Fly(2.0));
}

// Where the 1024 x 768 page's point (x, y) lies in the window.
int PageX(const osg::Image& shot, int x) { return (shot.s() - 1024) / 2 + x; }
int PageY(const osg::Image& shot, int y) { return (shot.t() - 768) / 2 + y; }

// The airplane basics' grid as the page lays it out: the middle of the first row and of its
// second lesson (the control overview from behind).
const int kFirstRowY = 149;
const int kSecondLessonX = 388;

// The colour of the first row's first two lesson buttons.
osg::Vec4 FirstTwoLessons(const osg::Image& page)
{
    return MeanColour(page, PageX(page, 344), PageY(page, 125), PageX(page, 402), PageY(page, 170));
}
}  // namespace

TEST(LessonsE2e, TheControlOverviewFlownByArrowKeysPassesAndItsResultsStay)
{
    CE2eHome home;
    osg::ref_ptr<osg::Image> page, results;
    {
        CFlyRun fly(home, home.Root() + "/first", kRate);
        page = OpenLessonPage(fly, "lessons_page");
        ASSERT_TRUE(page.valid()) << fly.Program().Stderr();
        EXPECT_TRUE(Shows(fly.Drawn(), "Control overview")) << Texts(fly.Drawn());

        // The suggested lesson has the focus: Return starts it.
        ASSERT_TRUE(fly.Program().SendKey("Return"));
        ASSERT_TRUE(fly.Fly(3.0));
        osg::ref_ptr<osg::Image> start = fly.Picture("control_overview_start");
        FlyFirstLevel(fly);
        osg::ref_ptr<osg::Image> passed = fly.Picture("control_overview_passed");
        const std::vector<TDrawn> report = fly.Drawn();

        // Held left on the report: another lesson, on the page; the overview from behind checks
        // the direction: pushed the wrong way at its first target it fails.
        fly.Hold("Left", 1.2);
        ASSERT_TRUE(fly.Fly(2.0));
        osg::ref_ptr<osg::Image> pageAfterPass = fly.Picture("lessons_page_after_pass");
        ASSERT_TRUE(pageAfterPass.valid());
        // The overview from behind is still locked: the lock button opens every lesson.
        ASSERT_TRUE(fly.Program().Click(PageX(*pageAfterPass, 970), PageY(*pageAfterPass, 531)));
        ASSERT_TRUE(fly.Fly(0.5));
        fly.Picture("lessons_page_unlocked");
        ASSERT_TRUE(fly.Program().Click(PageX(*pageAfterPass, kSecondLessonX), PageY(*pageAfterPass, kFirstRowY)));
        ASSERT_TRUE(fly.Fly(3.0));
        fly.Hold("Right", 1.0);
        ASSERT_TRUE(fly.Fly(2.0));
        osg::ref_ptr<osg::Image> failed = fly.Picture("control_overview_failed");
        EXPECT_TRUE(Shows(fly.Drawn(), "The stick was moved the wrong way")) << Texts(fly.Drawn());

        // Held left: another lesson, the page with both results.
        fly.Hold("Left", 1.2);
        ASSERT_TRUE(fly.Fly(2.0));
        results = fly.Picture("lessons_page_results");
        ASSERT_EQ(fly.Exit(), 0) << fly.Program().Stderr();
        ASSERT_TRUE(start.valid() && passed.valid() && failed.valid() && results.valid());
        EXPECT_TRUE(Shows(report, "Press SPACE to continue")) << Texts(report);
        EXPECT_NE(Texts(report).find("[Passed lessons] [1]"), std::string::npos) << Texts(report);

        EXPECT_NE(home.LogText().find("OnEnterProcess CProcMenuSelLesson"), std::string::npos);
    }
    // A restart: the page shows the same results.
    {
        CFlyRun fly(home, home.Root() + "/second", kRate);
        osg::ref_ptr<osg::Image> again = OpenLessonPage(fly, "lessons_page_after_restart");
        ASSERT_EQ(fly.Exit(), 0) << fly.Program().Stderr();
        ASSERT_TRUE(again.valid());
        // The first row shows a pass and a failure where it showed two untried lessons.
        // (The focus pulse and hover shading differ a little between the two pictures.)
        EXPECT_LT((FirstTwoLessons(*again) - FirstTwoLessons(*results)).length(), 0.05f);
        EXPECT_GT((FirstTwoLessons(*again) - FirstTwoLessons(*page)).length(), 0.1f);
    }
}

TEST(LessonsE2e, TheLastLessonOfTheBasicsPlaysTheCeremonyAndAboutReturnsToFlying)
{
    CE2eHome home;
    // The pilot has passed every lesson of the airplane basics but the first.
    ASSERT_TRUE(WriteBasicsResults(home, [](int slot, int sub) {
        return slot != 0 || sub != 0 ? (int)CUserAdmin::LESSON_PASS : 0;
    }));
    CFlyRun fly(home, home.Root() + "/ceremony", kRate);
    osg::ref_ptr<osg::Image> page = OpenLessonPage(fly, "ceremony_page");
    ASSERT_TRUE(page.valid()) << fly.Program().Stderr();
    ASSERT_TRUE(fly.Program().SendKey("Return"));
    ASSERT_TRUE(fly.Fly(3.0));
    FlyFirstLevel(fly);

    // The congratulation fades in from the first second to the fourth.
    ASSERT_TRUE(fly.Fly(3.0));
    osg::ref_ptr<osg::Image> congratulation = fly.Picture("ceremony_congratulation");
    EXPECT_TRUE(Shows(fly.Drawn(), "Congratulations! You have completed the training.")) << Texts(fly.Drawn());
    // The certificate from 10 s, whole from 12 s, with the press-key line from 15 s.
    ASSERT_TRUE(fly.Fly(11.0));
    osg::ref_ptr<osg::Image> certificate = fly.Picture("ceremony_certificate");
    EXPECT_TRUE(Shows(fly.Drawn(), "Pilot")) << Texts(fly.Drawn());
    ASSERT_TRUE(fly.Program().SendKey("space"));
    ASSERT_TRUE(fly.Fly(1.0));
    osg::ref_ptr<osg::Image> question = fly.Picture("ceremony_question");
    EXPECT_TRUE(Shows(fly.Drawn(), "Are you an expert pilot now?")) << Texts(fly.Drawn());
    EXPECT_TRUE(Shows(fly.Drawn(), "Yes") && Shows(fly.Drawn(), "No")) << Texts(fly.Drawn());
    ASSERT_TRUE(question.valid());
    // The pointer on YES: it runs away.
    ASSERT_TRUE(fly.Program().MoveTo(PageX(*question, 874), PageY(*question, 704)));
    ASSERT_TRUE(fly.Fly(0.5));
    osg::ref_ptr<osg::Image> fled = fly.Picture("ceremony_yes_fled");
    ASSERT_TRUE(fled.valid());
    auto yesPlace = [](const osg::Image& shot) {
        return MeanBrightness(shot, PageX(shot, 774), PageY(shot, 684), PageX(shot, 974), PageY(shot, 724));
    };
    EXPECT_LT(yesPlace(*fled), yesPlace(*question) - 50.0f) << "YES has left its place";
    ASSERT_TRUE(fly.Program().Click(PageX(*question, 150), PageY(*question, 704)));
    ASSERT_TRUE(fly.Fly(13.0));
    osg::ref_ptr<osg::Image> advice = fly.Picture("ceremony_advice");
    ASSERT_TRUE(fly.Program().SendKey("space"));
    ASSERT_TRUE(fly.Fly(10.0));
    osg::ref_ptr<osg::Image> credits = fly.Picture("ceremony_credits");
    ASSERT_TRUE(fly.Program().SendKey("space"));
    ASSERT_TRUE(fly.Fly(1.0));
    osg::ref_ptr<osg::Image> pageAgain = fly.Picture("ceremony_page_again");

    // Help, About: the credits, and a key flies on.
    ASSERT_TRUE(fly.Program().SendKey("Escape"));
    ASSERT_TRUE(fly.Fly(2.0));
    ChooseFromMenu(fly, "about", "Help", "About");
    ASSERT_TRUE(fly.Fly(6.0));
    osg::ref_ptr<osg::Image> about = fly.Picture("about_credits");
    ASSERT_TRUE(fly.Program().SendKey("space"));
    ASSERT_TRUE(fly.Fly(2.0));
    osg::ref_ptr<osg::Image> flying = fly.Picture("about_back_flying");
    ASSERT_EQ(fly.Exit(), 0) << fly.Program().Stderr();
    ASSERT_TRUE(congratulation.valid() && certificate.valid() && advice.valid() && credits.valid() &&
                pageAgain.valid() && about.valid() && flying.valid());
    // Black ceremony pages against the sunlit field.
    EXPECT_LT(MeanBrightness(*congratulation, 0, 0, 200, 200), 10.0f);
    EXPECT_GT(MeanBrightness(*flying, 0, 0, flying->s(), flying->t()), 60.0f);
    const std::string log = home.LogText();
    EXPECT_NE(log.find("OnEnterProcess CProcMenuSelLesson"), std::string::npos);
}

TEST(LessonsE2e, AProgrammeForAnotherKindOfModelLetsThePilotChooseOne)
{
    CE2eHome home;
    CFlyRun fly(home, home.Root() + "/models", kRate);
    ASSERT_TRUE(fly.Start()) << fly.Program().Stderr();
    ASSERT_TRUE(fly.Fly(2.0));
    // The trainer is no multirotor: the browser comes over the clouds with the multirotors only.
    ChooseFromMenu(fly, "multirotor", "Training", "Multirotor basics");
    osg::ref_ptr<osg::Image> choice = fly.Picture("lessons_model_choice");
    ASSERT_TRUE(fly.Program().SendKey("Return"));
    ASSERT_TRUE(fly.Fly(3.0));
    osg::ref_ptr<osg::Image> page = fly.Picture("lessons_page_multirotor");
    const std::vector<TDrawn> drawn = fly.Drawn();
    ASSERT_EQ(fly.Exit(), 0) << fly.Program().Stderr();
    ASSERT_TRUE(choice.valid() && page.valid());
    EXPECT_NE(home.LogText().find("Browser shown: 1 of 6 models, kinds 0x4"), std::string::npos) << home.LogText();
    EXPECT_NE(home.LogText().find("Loaded <Quad450>"), std::string::npos);
    EXPECT_FALSE(Shows(drawn, "Control overview")) << Texts(drawn);
}

namespace
{
// The airplane basics' grid: the middle of the take-off row's first lesson (chased by the
// camera from behind).
const int kTakeOffRowY = 389;
const int kFirstLessonX = 358;

// The model's ground position after the last picture (the READINGS line's "position x y z").
struct TPlace
{
    bool valid = false;
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

TPlace LastPlace(const std::string& log)
{
    TPlace at;
    const std::regex line("READINGS.*ground speed [-0-9.]+ m/s, position ([-0-9.]+) ([-0-9.]+) ([-0-9.]+)");
    for (std::sregex_iterator it(log.begin(), log.end(), line), end; it != end; ++it)
        at = {true, std::stof((*it)[1]), std::stof((*it)[2]), std::stof((*it)[3])};
    return at;
}

float WrapDeg180(float deg)
{
    while (deg >= 180.0f)
        deg -= 360.0f;
    while (deg < -180.0f)
        deg += 360.0f;
    return deg;
}

// From the lesson page: the lock opens every lesson, a click on the first tile of the row at
// `rowY` starts it (clicked again until the board says `board`: a two-stage button may only arm).
bool StartFirstOfRow(CFlyRun& fly, const CE2eHome& home, const osg::Image& page, int rowY, const char* board, bool unlock)
{
    if (unlock)
    {
        fly.Program().Click(PageX(page, 970), PageY(page, 531));
        fly.Fly(1.0);
    }
    const size_t before = home.LogText().size();
    for (int i = 0; i < 4; ++i)
    {
        fly.Program().Click(PageX(page, kFirstLessonX), PageY(page, rowY));
        fly.Fly(2.0);
        if (home.LogText().find(board, before) != std::string::npos)
            return true;
    }
    return false;
}

bool StartTakeOff(CFlyRun& fly, const CE2eHome& home, const osg::Image& page, bool unlock)
{
    return StartFirstOfRow(fly, home, page, kTakeOffRowY, "Full throttle and take off", unlock);
}

// One look of a pilot who flies by the pictures: the picture of the next frame, then the report's
// texts when it shows, else the model's readings and place the log gives for that picture.
struct TSight
{
    osg::ref_ptr<osg::Image> picture;   // null: no picture came
    std::vector<TDrawn> report;         // the report's texts once it shows
    bool seen = false;                  // `now` and `at` hold the model's state
    TReading now{};
    TPlace at;
};

TSight Look(CFlyRun& fly, const CE2eHome& home, const std::string& shot)
{
    TSight sight;
    sight.picture = fly.Picture(shot);
    if (!sight.picture.valid())
        return sight;
    std::vector<TDrawn> drawn = fly.Drawn();
    if (FindDrawn(drawn, "Press SPACE to continue"))
    {
        sight.report = std::move(drawn);
        return sight;
    }
    const std::string log = home.LogText();
    const std::vector<TReading> r = Readings(log);
    sight.at = LastPlace(log);
    sight.seen = !r.empty() && sight.at.valid;
    if (sight.seen)
        sight.now = r.back();
    return sight;
}

// Flies by looks until the report shows (its texts) or a minute has passed (empty): `act` answers
// each look that saw the model, and lets the flight go on for as long as its answer takes.
std::vector<TDrawn> FlyByLooks(CFlyRun& fly, const CE2eHome& home, const std::string& shot,
                               const std::function<void(const TSight&)>& act)
{
    const unsigned end = fly.Frame() + fly.Frames(60.0);
    while (fly.Frame() < end)
    {
        const TSight sight = Look(fly, home, shot);
        if (!sight.picture.valid() || !sight.report.empty())
            return sight.report;
        if (sight.seen)
            act(sight);
    }
    return {};
}

// The take-off flown from the keys by what each picture shows, as a pilot on the runway does:
// the starter, the throttle held up for `throttleHold_s` (it stays where the key leaves it),
// then taps of the rudder that steer back to the centre line (a metre off it asks for a degree
// and a half of heading towards it), and pulls of the elevator from 13 m/s that lift the model
// off and hold a gentle climb. Gusts move the model differently each run; the pilot answers
// what he sees. The report's texts once it shows, empty when it did not come within a minute.
std::vector<TDrawn> FlyTakeOffByKeys(CFlyRun& fly, const CE2eHome& home, double throttleHold_s, const std::string& shot)
{
    fly.Xdo({"key", "5"});
    fly.Fly(1.0);
    fly.Hold("q", throttleHold_s);
    bool first = true;
    float runwayHeading = 0.0f, lineY = 0.0f;
    return FlyByLooks(fly, home, shot, [&](const TSight& sight) {
        const TReading& now = sight.now;
        if (first)
        {
            // The model stands on the centre line, nose down the runway.
            first = false;
            runwayHeading = now.heading;
            lineY = sight.at.y;
        }
        // North of the line (y above it) the heading goes south of the runway's, and so on.
        const float sign = std::cos((runwayHeading - 90.0f) * 3.14159265f / 180.0f) >= 0.0f ? 1.0f : -1.0f;
        const float target = runwayHeading + sign * std::clamp(1.5f * (sight.at.y - lineY), -8.0f, 8.0f);
        const float dev = WrapDeg180(now.heading - target);
        // The rudder springs back: a longer tap for a larger error (a trim bias or a gust turns
        // the model on its wheels, most while it is still slow).
        const double tap = std::clamp(0.05 * std::fabs(dev), 0.1, 0.4);
        // "x" is right rudder: it turns the heading up.
        if (dev > 0.5f)
            fly.Hold("z", tap);
        else if (dev < -0.5f)
            fly.Hold("x", tap);
        if (now.airspeed > 13.0f && now.pitch < 8.0f)
            fly.Hold("Up", 0.3);
        else if (now.pitch > 20.0f)
            fly.Hold("Down", 0.2);
        fly.Fly(0.1);
    });
}

bool ShowsAnyOf(const std::vector<TDrawn>& drawn, std::initializer_list<const char*> texts)
{
    for (const char* t : texts)
        if (Shows(drawn, t))
            return true;
    return false;
}

// The airplane basics' grid: the middle of the landing row's first lesson (chased from behind).
const int kLandingRowY = 329;

// The first landing row flown from the arrow keys as its words say, by what each picture shows
// (LandingByKeys): the wings level, then taps of Up from some 4 m up each time the model sinks
// fast. `standing_z`: where the readings put the model standing on its wheels on the runway.
// The report's texts once it shows (empty when it did not come within a minute); `touchdown`
// gets the picture of the frame the wheels were first seen on the runway.
std::vector<TDrawn> FlyLandingByKeys(CFlyRun& fly, const CE2eHome& home, float standing_z, const std::string& shot,
                                     osg::ref_ptr<osg::Image>* touchdown)
{
    using landingbykeys::CLandingByKeys;
    CLandingByKeys pilot;
    bool first = true;
    float lineHeading = 0.0f, x0 = 0.0f, y0 = 0.0f;
    const unsigned start = fly.Frame();
    return FlyByLooks(fly, home, shot, [&](const TSight& sight) {
        const TReading& now = sight.now;
        const TPlace& at = sight.at;
        if (first)
        {
            // The model starts on the centre line, its nose along the runway.
            first = false;
            lineHeading = now.heading;
            x0 = at.x;
            y0 = at.y;
        }
        landingbykeys::TLook look;
        look.time_s = (fly.Frame() - start) / (double)kRate;
        look.height_m = at.z - standing_z;
        look.vz_mps = now.vz;
        look.roll_deg = now.roll;
        look.heading_deg = now.heading;
        look.lineHeading_deg = lineHeading;
        const float h = lineHeading * 3.14159265f / 180.0f;
        look.cross_m = -(at.x - x0) * std::cos(h) + (at.y - y0) * std::sin(h);
        if (touchdown && !touchdown->valid() && look.height_m < 0.05f)
            *touchdown = sight.picture;
        const landingbykeys::TTap tap = pilot.Decide(look);
        if (tap.key == landingbykeys::KEY_NONE)
        {
            fly.Fly(CLandingByKeys::kLook_s);
            return;
        }
        fly.Fly(CLandingByKeys::kReaction_s);
        fly.Hold(tap.key == landingbykeys::KEY_UP ? "Up" : (tap.key == landingbykeys::KEY_LEFT ? "Left" : "Right"), tap.hold_s);
    });
}
}  // namespace

// The take-off from the lesson page, flown from the keys: at full throttle it passes, and the
// stick held right on the report starts the next lesson; back on the page and flown again with
// the throttle held up for only 1.75 s (about 80 %) it fails at the lift-off with its reason.
// Both results are in the pilot's profile.
TEST(LessonsE2e, TheTakeOffFlownFromTheKeysPassesAtFullThrottleAndFailsWithLess)
{
    CE2eHome home;
    std::vector<TDrawn> passed, next, failed;
    {
        CFlyRun fly(home, home.Root() + "/takeoff", kRate);
        osg::ref_ptr<osg::Image> page = OpenLessonPage(fly, "takeoff_page");
        ASSERT_TRUE(page.valid()) << fly.Program().Stderr();
        ASSERT_TRUE(StartTakeOff(fly, home, *page, true)) << home.LogText();
        fly.Picture("takeoff_start");
        passed = FlyTakeOffByKeys(fly, home, 2.5, home.Root() + "/run");
        fly.Picture("takeoff_passed");

        // Held right: the next lesson the programme suggests starts at once. Escape leaves it for
        // the page (a first Escape may only end its camera's intro); the take-off again, with less
        // throttle.
        fly.Hold("Right", 1.2);
        fly.Fly(3.0);
        fly.Picture("takeoff_next_lesson");
        next = fly.Drawn();
        const auto pages = [&home]() {
            int n = 0;
            const std::string log = home.LogText();
            for (size_t at = log.find("OnEnterProcess CProcMenuSelLesson"); at != std::string::npos;
                 at = log.find("OnEnterProcess CProcMenuSelLesson", at + 1))
                ++n;
            return n;
        };
        const int pagesBefore = pages();
        for (int i = 0; i < 3 && pages() == pagesBefore; ++i)
        {
            fly.Program().SendKey("Escape");
            fly.Fly(2.0);
        }
        page = fly.Picture("takeoff_page_after_pass");
        ASSERT_TRUE(page.valid());
        ASSERT_TRUE(StartTakeOff(fly, home, *page, false)) << home.LogText();
        failed = FlyTakeOffByKeys(fly, home, 1.75, home.Root() + "/run");
        fly.Picture("takeoff_failed");
        ASSERT_EQ(fly.Exit(), 0) << fly.Program().Stderr();
    }
    ASSERT_FALSE(passed.empty()) << "the report after the full-throttle take-off";
    EXPECT_TRUE(ShowsAnyOf(passed, {"Well done!", "Excellent!", "Great flying!", "Perfect!"})) << Texts(passed);
    EXPECT_FALSE(Shows(passed, "Lesson failed")) << Texts(passed);
    // A lesson runs, neither the report nor the page.
    EXPECT_FALSE(Shows(next, "Press SPACE to continue") || Shows(next, "Airplane basic")) << Texts(next);
    EXPECT_TRUE(ShowsAnyOf(next, {"Control overview", "Taxiing", "Circuits", "Landing", "Take-off", "Pattern"}))
        << Texts(next);
    ASSERT_FALSE(failed.empty()) << "the report after the take-off with less throttle";
    EXPECT_TRUE(Shows(failed, "Lesson failed")) << Texts(failed);
    EXPECT_TRUE(Shows(failed, "The model lifted off without full throttle")) << Texts(failed);
    const TLessonStats saved = SavedResult(home, "Pilot", 3, 0);
    EXPECT_EQ(saved.passes, 1);
    EXPECT_EQ(saved.failures, 1);
}

// A second pilot after a restart: with no pilot selected the name screen opens, the new pilot's
// lesson page is empty, and the first pilot's pass and failure stay in his profile.
TEST(LessonsE2e, ANewPilotFromTheNameScreenStartsEmptyAndTheFirstKeepsHisResults)
{
    CE2eHome home;
    ASSERT_TRUE(WriteBasicsResults(home, [](int slot, int sub) {
        return slot != 0 ? 0 : sub == 0 ? (int)CUserAdmin::LESSON_PASS : sub == 1 ? (int)CUserAdmin::LESSON_FAIL : 0;
    }));
    osg::ref_ptr<osg::Image> first, second;
    {
        CFlyRun fly(home, home.Root() + "/pilot", kRate);
        first = OpenLessonPage(fly, "lessons_page_first_pilot");
        ASSERT_EQ(fly.Exit(), 0) << fly.Program().Stderr();
    }
    home.WriteConfig({{"SELECTED_USER", "\"\""}});
    std::vector<TDrawn> drawn;
    {
        CFlyRun fly(home, home.Root() + "/kim", kRate);
        ASSERT_TRUE(fly.Start()) << fly.Program().Stderr();
        fly.Picture("second_pilot_name_screen");
        ASSERT_TRUE(fly.Xdo({"type", "--delay", "60", "Kim"}));
        fly.Fly(0.5);
        ASSERT_TRUE(fly.Xdo({"key", "Return"}));
        ASSERT_TRUE(fly.Fly(4.0));
        ChooseFromMenu(fly, "second_pilot", "Training", "Airplane basics");
        second = fly.Picture("lessons_page_second_pilot");
        drawn = fly.Drawn();
        ASSERT_EQ(fly.Exit(), 0) << fly.Program().Stderr();
    }
    ASSERT_TRUE(first.valid() && second.valid());
    EXPECT_NE(home.LogText().find("OnEnterProcess CProcMenuEnterUserName"), std::string::npos);
    EXPECT_TRUE(Shows(drawn, "Kim")) << Texts(drawn);
    // The first row: a pass and a failure for the first pilot, untried lessons for the second.
    EXPECT_GT((FirstTwoLessons(*second) - FirstTwoLessons(*first)).length(), 0.1f);
    std::smatch m;
    const std::string config = CE2eHome::ReadAll(home.Output() + "/Config2.txt");
    ASSERT_TRUE(std::regex_search(config, m, std::regex("\\.SELECTED_USER \"([^\"]+)\""))) << config;
    EXPECT_NE(m[1].str(), "Pilot");
    const TLessonStats kim = SavedResult(home, m[1].str().c_str(), 0, 0);
    EXPECT_EQ(kim.passes + kim.failures, 0);
    EXPECT_EQ(SavedResult(home, "Pilot", 0, 0).passes, 1);
    EXPECT_EQ(SavedResult(home, "Pilot", 0, 1).failures, 1);
}

// The multirotor exam in wind lets the pilot choose where the wind comes from: with the
// quadcopter (its attitude mode qualifies it) the page shows the wind dial; a click at the dial's
// right edge turns the wind to the east, one at its foot to the south, and the windsock follows.
TEST(LessonsE2e, TheMultirotorExamInWindTurnsItsWindOnThePagesDial)
{
    CE2eHome home;
    home.WriteConfig({{"SELECTED_MODEL", "\"Quad450\""}});
    osg::ref_ptr<osg::Image> north, east, south;
    std::vector<TDrawn> drawn;
    {
        CFlyRun fly(home, home.Root() + "/wind", kRate);
        ASSERT_TRUE(fly.Start()) << fly.Program().Stderr();
        ASSERT_TRUE(fly.Fly(2.0));
        ChooseFromMenu(fly, "wind_exam", "Training", "Multirotor exam in wind (EU)");
        north = fly.Picture("lessons_page_wind");
        drawn = fly.Drawn();
        ASSERT_TRUE(north.valid());
        // The dial's middle is at (602, 583) of the page, its sprite 128 pixels across.
        ASSERT_TRUE(fly.Program().Click(PageX(*north, 652), PageY(*north, 583)));
        fly.Fly(3.0);
        east = fly.Picture("lessons_page_wind_east");
        ASSERT_TRUE(fly.Program().Click(PageX(*north, 602), PageY(*north, 633)));
        fly.Fly(3.0);
        south = fly.Picture("lessons_page_wind_south");
        ASSERT_EQ(fly.Exit(), 0) << fly.Program().Stderr();
    }
    ASSERT_TRUE(east.valid() && south.valid());
    const TDrawn* label = FindDrawn(drawn, "Wind direction");
    ASSERT_NE(label, nullptr) << Texts(drawn);
    // Above the dial (its top at 519 of the page), clear of the "WIND" across its face.
    EXPECT_LE(label->y + label->h, PageY(*north, 519) + 2) << label->y;
    EXPECT_LE(std::abs(label->x + label->w / 2 - PageX(*north, 602)), 2) << "centred over the dial";
    const std::string log = home.LogText();
    EXPECT_NE(log.find("Wind direction 90.0 deg"), std::string::npos);
    EXPECT_NE(log.find("Wind direction -180.0 deg"), std::string::npos);
    // The windsock turned: pixels of the dial change (its mean colour would not: it is turned).
    auto turned = [](const osg::Image& a, const osg::Image& b) {
        int changed = 0;
        for (int y = PageY(a, 530); y < PageY(a, 640); ++y)
            for (int x = PageX(a, 550); x < PageX(a, 655); ++x)
                changed += (a.getColor(x, a.t() - 1 - y) - b.getColor(x, b.t() - 1 - y)).length() > 0.2f ? 1 : 0;
        return changed;
    };
    EXPECT_GT(turned(*north, *east), 100);
    EXPECT_GT(turned(*east, *south), 100);
}

// The lesson page in a 1280 x 720 window, 48 rows shorter than its page: the programme's title
// at the top is whole inside the window (its top rows were cut off), and the bottom buttons keep
// the 20 rows of margin to the window's lower edge that they have at 768 rows (they touched it).
// At 1280 x 720 the lesson page is whole with its margins; in the lesson then started, its
// description and hints start right of the warning lamps that are lit (the engine, stopped,
// lights ENGINE FAIL): no text of the lesson over a lamp.
TEST(LessonsE2e, TheLessonPageIsWholeAndTheLessonsTextsKeepClearOfTheLampsInAWindowOf720Rows)
{
    CPrivateX x;
    if (!x.Start(1280, 720))
        KORVANE_MISSING() << "no Xvfb of 1280 x 720";
    CE2eHome home;
    CFlyRun fly(home, home.Root() + "/page720", kRate);
    osg::ref_ptr<osg::Image> page = OpenLessonPage(fly, "lessons_page_720");
    ASSERT_TRUE(page.valid()) << fly.Program().Stderr();
    ASSERT_EQ(page->t(), 720);
    const std::vector<TDrawn> drawn = fly.Drawn();
    ASSERT_TRUE(Shows(drawn, "Control overview")) << Texts(drawn);
    for (const TDrawn& d : drawn)
        EXPECT_TRUE(d.area || d.y >= 0) << "\"" << d.text << "\" cut at the window's top";
    // The pilot, logbook and certificate buttons are light green faces 64 pixels high above the
    // dark foot of the page.
    for (int buttonX : {400, 484, 652})
    {
        const int x0 = PageX(*page, buttonX + 8), x1 = PageX(*page, buttonX + 56);
        EXPECT_GT(MeanBrightness(*page, x0, 720 - 60, x1, 720 - 30), 80.0f) << "the button at " << buttonX;
        EXPECT_LT(MeanBrightness(*page, x0, 720 - 18, x1, 720), 30.0f) << "the margin under " << buttonX;
    }

    ASSERT_TRUE(fly.Program().SendKey("Return"));
    ASSERT_TRUE(fly.Fly(2.0));
    ASSERT_TRUE(fly.Picture("lesson_lamps_720").valid());
    const std::vector<TDrawn> lesson = fly.Drawn();
    ASSERT_TRUE(Shows(lesson, "Control overview")) << Texts(lesson);
    int lamps = 0;
    for (const TDrawn& lamp : lesson)
    {
        if (!lamp.area || lamp.text != "lamp")
            continue;
        ++lamps;
        for (const TDrawn& d : lesson)
        {
            const bool over = d.x < lamp.x + lamp.w && lamp.x < d.x + d.w && d.y < lamp.y + lamp.h && lamp.y < d.y + d.h;
            EXPECT_FALSE(!d.area && over) << "\"" << d.text << "\" over the lamp at " << lamp.x << ", " << lamp.y;
        }
    }
    EXPECT_GT(lamps, 0) << "the engine, stopped, lights its lamp";
    EXPECT_EQ(fly.Exit(), 0);
}


namespace
{
// The quadcopter armed from the keys and lifted into a hover that holds its height.
void ArmAndHover(CFlyRun& fly)
{
    fly.Xdo({"key", "5"});
    fly.Fly(0.5);
    fly.Hold("q", 2.5);   // climbing: full throttle
    fly.Hold("a", 1.2);   // back to the middle: the height is held
}

// A pilot flying the hovering quadcopter to and fro for `seconds`: a short push of the right
// stick each way in turn, every two seconds.
void FlyToAndFro(CFlyRun& fly, double seconds)
{
    for (double t = 0.0; t < seconds; t += 2.0)
    {
        fly.Hold((int)(t / 2.0) % 2 ? "Left" : "Right", 0.4);
        fly.Fly(1.6);
    }
}

// The logbook through the Training menu after a flight: the pointer rests over the flight, on
// the menu bar's tab, then on its Training until its list shows the logbook's entry.
bool OpenLogbookInFlight(CFlyRun& fly, const std::string& shot)
{
    CE2eProgram& run = fly.Program();
    const TDrawn* entry = nullptr;
    std::vector<TDrawn> drawn;
    for (int attempt = 0; attempt < 3 && !entry; ++attempt)
    {
        // Folded into its tab at the top left while the model flew: resting on the tab opens it.
        if (!run.Hover(400, 400, fly.Frames(1.0)) || !run.Hover(6, 10, fly.Frames(1.0)) || !run.Hover(158, 12, 2) ||
            !run.Hover(162, 13, fly.Frames(0.5)))
            return false;
        if (!fly.Picture(shot + "_menu").valid())
            return false;
        drawn = fly.Drawn();
        entry = FindDrawn(drawn, "Session");
    }
    return entry && run.Click(entry->x + entry->w / 2, entry->y + entry->h / 2) && run.WaitFrames(fly.Frames(1.0));
}

// The number of whole minutes the session list shows for the model's newest session, -1 when
// the list shows none (its rows read "<date> <model> <minutes> ...").
int SessionMinutes(const std::vector<TDrawn>& drawn, const std::string& model)
{
    for (size_t i = 0; i + 1 < drawn.size(); ++i)
        if (!drawn[i].area && drawn[i].text == model && std::regex_match(drawn[i + 1].text, std::regex("[0-9]+")))
            return std::stoi(drawn[i + 1].text);
    return -1;
}
}  // namespace

// The pilot's own quadcopter, the airplane basics' page (it loads the trainer) and its first
// lesson started and left, back to free flight: the lessons fly their own model and give the
// pilot's back, which stays selected.
TEST(LessonsE2e, LessonsGiveThePilotsModelBackAndLeaveItSelected)
{
    CE2eHome home;
    home.WriteConfig({{"SELECTED_MODEL", "\"Quad450\""}});
    {
        CFlyRun fly(home, home.Root() + "/pilots_model", kRate);
        ASSERT_TRUE(fly.Start()) << fly.Program().Stderr();
        ASSERT_TRUE(fly.Fly(2.0));
        ChooseFromMenu(fly, "pilots_model_basics", "Training", "Airplane basics");
        ASSERT_TRUE(fly.Program().SendKey("Return"));   // the control overview on the trainer
        ASSERT_TRUE(fly.Fly(3.0));
        fly.Picture("pilots_model_lesson");
        ASSERT_TRUE(fly.Program().SendKey("Escape"));   // the lessons' page
        ASSERT_TRUE(fly.Fly(2.0));
        ASSERT_TRUE(fly.Program().SendKey("Escape"));   // free flight
        ASSERT_TRUE(fly.Fly(3.0));
        fly.Picture("pilots_model_free_flight");
        ASSERT_EQ(fly.Exit(), 0) << fly.Program().Stderr();
    }
    const std::string log = home.LogText();
    EXPECT_NE(log.find("The pilot's flight kept for after the lessons: <Quad450>"), std::string::npos) << log;
    EXPECT_NE(log.find("After the lessons: <Quad450>"), std::string::npos) << log;
    const std::string config = CE2eHome::ReadAll(home.Output() + "/Config2.txt");
    EXPECT_NE(config.find("SELECTED_MODEL \"Quad450\""), std::string::npos) << config;
}

// Half a minute of the multirotor's throttle lesson on the quadcopter and half a minute of free
// flight on it (the program's clocks count frames: seconds of flight on any machine): the
// pilot box and the logbook count both, the lesson's time joined to the free flight's session.
TEST(LessonsE2e, TheTimeOfALessonAndOfFreeFlightShowsInThePilotBoxAndTheLogbook)
{
    CE2eHome home;
    home.WriteConfig({{"SELECTED_MODEL", "\"Quad450\""}});
    std::vector<TDrawn> box, logbook;
    {
        CFlyRun fly(home, home.Root() + "/time", kRate);
        ASSERT_TRUE(fly.Start()) << fly.Program().Stderr();
        ASSERT_TRUE(fly.Fly(2.0));
        ChooseFromMenu(fly, "time_multirotor", "Training", "Multirotor basics");
        ASSERT_TRUE(fly.Program().SendKey("Return"));
        ASSERT_TRUE(fly.Fly(4.0));
        ArmAndHover(fly);
        FlyToAndFro(fly, 24.0);
        fly.Picture("time_throttle_lesson");
        ASSERT_TRUE(fly.Program().SendKey("Escape"));   // the lessons' page
        ASSERT_TRUE(fly.Fly(2.0));
        ASSERT_TRUE(fly.Program().SendKey("Escape"));   // free flight
        ASSERT_TRUE(fly.Fly(3.0));
        ArmAndHover(fly);
        FlyToAndFro(fly, 36.0);
        // Landed and disarmed (the throttle low on the ground for 3 s), the menu bar opens.
        fly.Hold("a", 2.5);
        ASSERT_TRUE(fly.Fly(8.0));
        ASSERT_TRUE(OpenLogbookInFlight(fly, "time_logbook")) << Texts(fly.Drawn());
        ASSERT_TRUE(fly.Picture("time_logbook").valid());
        logbook = fly.Drawn();
        // The pilot box shows on the fly screen again after the logbook.
        ASSERT_TRUE(fly.Program().SendKey("Escape"));
        ASSERT_TRUE(fly.Fly(1.0));
        ASSERT_TRUE(fly.Picture("time_pilot_box").valid());
        box = fly.Drawn();
        ASSERT_EQ(fly.Exit(), 0) << fly.Program().Stderr();
    }
    // Flown in the lesson (from the arming) and in free flight: the pilot's records hold both,
    // the logbook lists the session, and the pilot box shows the total they count.
    COutputAtHome at(home);
    CUserAdmin pilot;
    pilot.Load("Pilot");
    EXPECT_GT(pilot.m_Profile.header.lessonSeconds, 15.0f);
    EXPECT_GT(pilot.m_TotalStored.flight_s, pilot.m_Profile.header.lessonSeconds + 20.0f);
    EXPECT_GE(SessionMinutes(logbook, "Quad450"), 1) << Texts(logbook);
    EXPECT_TRUE(FindDrawn(box, FormatHourMin(pilot.m_TotalStored.flight_s))) << Texts(box);
}

// The first landing row from the lesson page, flown from the arrow keys as its words say: the
// wings kept level, the elevator left alone in the glide and, from some 4 m up, a short tap of Up
// each time the model sinks fast, each key a quarter of a second after the picture that asked
// for it. The model settles on the runway and the lesson passes; the picture of the touchdown
// is kept (e2e_fly_landing_touchdown.png). The gusts differ from run to run, and a person may
// need a second try: the headless flights of the same pilot pass with every seed tried.
TEST(LessonsE2e, TheFirstLandingFlownFromTheKeysAsItsWordsSayPasses)
{
    CE2eHome home;
    std::vector<TDrawn> report;
    osg::ref_ptr<osg::Image> touchdown;
    int tries = 0;
    size_t boardFrom = 0;   // the log's length when the last try started
    std::string log;
    {
        CFlyRun fly(home, home.Root() + "/landing", kRate, {{"KORVANE_FRAME_GATE", "on"}});
        ASSERT_TRUE(fly.Start() && fly.Fly(3.0)) << fly.Program().Stderr();
        // The trainer on its wheels at the start, on the runway: where the readings put it.
        ASSERT_TRUE(fly.Picture("landing_standing").valid());
        const TPlace standing = LastPlace(home.LogText());
        ASSERT_TRUE(standing.valid) << home.LogText();
        ChooseFromMenu(fly, "landing_training", "Training", "Airplane basics");
        osg::ref_ptr<osg::Image> page = fly.Picture("landing_page");
        ASSERT_TRUE(page.valid());
        while (tries < 2)
        {
            ++tries;
            ASSERT_TRUE(StartFirstOfRow(fly, home, *page, kLandingRowY, "Land on the runway", tries == 1)) << home.LogText();
            fly.Picture("landing_start");
            boardFrom = home.LogText().size();
            touchdown = nullptr;
            report = FlyLandingByKeys(fly, home, standing.z, "landing_look", &touchdown);
            fly.Picture("landing_report");
            if (report.empty() || !Shows(report, "Lesson failed"))
                break;
            for (int i = 0; i < 3; ++i)
            {
                fly.Program().SendKey("Escape");
                fly.Fly(2.0);
                page = fly.Picture("landing_page_again");
                if (page.valid() && Shows(fly.Drawn(), "Control overview"))
                    break;
            }
        }
        log = home.LogText();
        ASSERT_EQ(fly.Exit(), 0) << fly.Program().Stderr();
    }
    ASSERT_FALSE(report.empty()) << "the landing's report";
    // Low over the runway and slow enough, the board told the pilot to land.
    EXPECT_NE(log.find("Land now", boardFrom), std::string::npos);
    EXPECT_TRUE(ShowsAnyOf(report, {"Well done!", "Excellent!", "Great flying!", "Perfect!"})) << Texts(report) << ", try " << tries;
    EXPECT_FALSE(Shows(report, "Lesson failed")) << Texts(report);
    ASSERT_TRUE(touchdown.valid());
    osgDB::writeImageFile(*touchdown, PLAT_ExeDir() + "/e2e_fly_landing_touchdown.png");
    const TLessonStats saved = SavedResult(home, "Pilot", 4, 0);
    EXPECT_EQ(saved.passes, 1);
    EXPECT_EQ(saved.failures, tries - 1);
}
