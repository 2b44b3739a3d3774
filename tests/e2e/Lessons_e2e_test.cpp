// Lessons end to end: Training in the top menu opens the lesson page of the airplane basics; the
// control overview is flown with the arrow keys and passes, holding the stick right on its report
// starts the next lesson, which pushed the wrong way fails with its reason; the lesson page shows
// the same results after a restart. The program's clocks count frames (KORVANE_FRAME_RATE), so
// each hold below is seconds of the lesson however busy the machine is.
#include "FlyRun.h"

#include <cstdio>

#include "core/DirTable.h"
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
    {
        // The pilot has passed every lesson of the airplane basics but the first.
        const std::string out = home.Output();
        const char* saved = g_DirTable[DIR_OUTPUT];
        g_DirTable[DIR_OUTPUT] = out.c_str();
        CLessonAdmin admin;
        admin.BuildProgramme(TRP_A_BASIC);
        const CTrainingProgramme& p = admin.GetProgramme(TRP_A_BASIC);
        CUserAdmin pilot;
        pilot.Load("Pilot");
        for (int i = 0; i < p.m_iLessonCount; ++i)
            if (p.m_aLessons[i].slot != 0 || p.m_aLessons[i].subLesson != 0)
                pilot.AddLessonResult(p.m_aLessons[i].slot, p.m_aLessons[i].subLesson, p.m_iModelSerial,
                                      CUserAdmin::LESSON_PASS);
        const bool written = pilot.Save();
        g_DirTable[DIR_OUTPUT] = saved;
        ASSERT_TRUE(written);
    }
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
