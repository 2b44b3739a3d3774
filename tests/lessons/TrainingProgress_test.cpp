// The training progress evaluated from fixture statistics: what opens, what is suggested, the
// status, and the certificate's lines.
#include <gtest/gtest.h>

#include <vector>

#include "lessons/LES_FeatureInvisibleWall.h"
#include "lessons/LES_LessonAdmin.h"
#include "lessons/LES_LessonFeatures.h"
#include "lessons/LES_TrainingProgress.h"
#include "records/USR_Profile.h"
#include "records/USR_UserAdmin.h"

#include <cstring>
#include <string>

namespace
{
// Feeds made-up lesson records through the training progress and checks which lessons open, which
// one is suggested and what the certificate says. The fixture owns the lesson admin and the
// progress, and its Evaluate runs the steps in the order they build on each other: programme,
// records, unlocks, suggestion, texts. Some tests also install global callbacks or a user admin,
// which have to be withdrawn before the objects behind them go. The last tests leave the progress
// aside and drive single lesson features and their set directly.
TLessonStats Rec(int slot, int sub, int pass, int fail, uint32_t time = 1000, int serial = 4)
{
    TLessonStats r{};
    r.lessonSlot = (uint8_t)slot;
    r.subLesson = (uint8_t)sub;
    r.passes = (uint8_t)pass;
    r.failures = (uint8_t)fail;
    r.time = time;
    r.modelSerial = (uint8_t)serial;
    return r;
}

class TrainingProgressTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The global must point at the fixture's own admin for as long as a test runs.
        g_pLessonAdmin = &admin;
        admin.CreateLessons();
    }
    void TearDown() override
    {
        // The reader and the lookup are global, so one left installed would answer in later tests
        // too. TearDown also runs after a failed assertion, which makes this the place to reset
        // them.
        SetRunningLessonReader(nullptr);
        SetTrainingModelLookup(nullptr);
        // Cleared here because the admin is a member and is destroyed right after TearDown.
        g_pLessonAdmin = nullptr;
    }
    // The refresh sequence over the records, for programme `id`.
    void Evaluate(int id, const std::vector<TLessonStats>& records)
    {
        // The order matters: the records are matched against the chosen programme, the unlocks
        // follow from the passes and failures loaded, and the suggestion is picked once it is
        // known what is open.
        progress.SetProgramme(id);
        progress.LoadFromRecords(records);
        progress.UpdateUnlocks();
        progress.ChooseSuggestedLesson();
        progress.BuildLessonTexts();
    }
    // Open entries in order-list positions.
    std::vector<int> OpenPositions()
    {
        // Positions in the order list keep the expected values short: {0, 1} stands for 0/0 and
        // 1/0 in the basic course.
        std::vector<int> open;
        const CTrainingProgramme& p = progress.GetProgramme();
        for (int i = 0; i < p.m_iLessonCount; ++i)
            if (progress.GetEntry(p.m_aLessons[i].slot, p.m_aLessons[i].subLesson).m_bAvailable)
                open.push_back(i);
        return open;
    }
    CLessonAdmin admin;
    // Shared by all Evaluate calls of a test, so the case tables also show that loading replaces
    // the results of the case before.
    CTrainingProgress progress;
};
}  // namespace

TEST_F(TrainingProgressTest, UnlockingFollowsPassesAndStuckLessons)
{
    // A_BASIC order: 0/0 1/0 2/0 3/0 4/0 2/11 ...
    struct TCase
    {
        const char* name;
        std::vector<TLessonStats> records;
        std::vector<int> open;
        int suggested;
        int status;
    };
    // A lesson counts as stuck after three failures without a pass and then opens the next one,
    // but with four stuck nothing more opens. In the case of three stuck, lesson 3 opens with time
    // 0, which is earlier than 300, 400 and 500, so it is suggested. Where all four times are
    // equal, the first position wins.
    const TCase kCases[] = {
        {"nothing flown: the first lesson only", {}, {0}, 0, CTrainingProgress::STATUS_NOT_STARTED},
        {"a pass opens the next", {Rec(0, 0, 1, 0)}, {0, 1}, 1, CTrainingProgress::STATUS_IN_PROGRESS},
        {"two fails: still learning", {Rec(0, 0, 0, 2)}, {0}, 0, CTrainingProgress::STATUS_IN_PROGRESS},
        {"three fails: stuck, the next opens", {Rec(0, 0, 0, 3)}, {0, 1}, 1, CTrainingProgress::STATUS_IN_PROGRESS},
        {"four stuck lessons: nothing more opens",
         {Rec(0, 0, 0, 3), Rec(1, 0, 0, 3), Rec(2, 0, 0, 3), Rec(3, 0, 0, 3)},
         {0, 1, 2, 3},
         0,
         CTrainingProgress::STATUS_IN_PROGRESS},
        {"three stuck: one more opens",
         {Rec(0, 0, 0, 3, 500), Rec(1, 0, 0, 3, 400), Rec(2, 0, 0, 3, 300)},
         {0, 1, 2, 3},
         3,   // never tried (time 0) is the earliest
         CTrainingProgress::STATUS_IN_PROGRESS},
        {"other models, slots and sub-lessons are ignored",
         {Rec(0, 0, 1, 0, 1000, 1), Rec(20, 0, 1, 0), Rec(0, 35, 1, 0)},
         {0},
         0,
         CTrainingProgress::STATUS_NOT_STARTED},
    };
    for (const TCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        Evaluate(TRP_A_BASIC, c.records);
        EXPECT_EQ(OpenPositions(), c.open);
        EXPECT_EQ(progress.m_iSuggested, c.suggested);
        EXPECT_EQ(progress.m_iStatus, c.status);
    }
}

TEST_F(TrainingProgressTest, TheEarliestTriedLessonIsSuggestedAndUnlockAllOpensEverything)
{
    // The first two lessons are passed and drop out of the choice. Of the two left, the time of
    // the last try decides and not the place in the order.
    Evaluate(TRP_A_BASIC, {Rec(0, 0, 1, 0, 100), Rec(1, 0, 1, 0, 200), Rec(2, 0, 0, 1, 900), Rec(3, 0, 0, 1, 300)});
    EXPECT_EQ(progress.m_iSuggested, 3);   // 3/0 tried at 300, before 2/0 at 900
    int slot = -1, sub = -1;
    progress.GetSuggestedLesson(&slot, &sub);
    EXPECT_EQ(slot, 3);
    EXPECT_EQ(sub, 0);

    // Has to be set before Evaluate, as the unlock step reads it. With no records at all, the 61
    // open lessons can only come from this switch.
    progress.m_bUnlockAll = 1;
    Evaluate(TRP_A_BASIC, {});
    EXPECT_EQ(OpenPositions().size(), 61u);
    progress.m_bUnlockAll = 0;
}

TEST_F(TrainingProgressTest, ExamsOpenStrictlyOneAfterTheOther)
{
    // Ten failures would be far more than enough to open the next lesson in the basic course; in
    // an exam they open nothing.
    std::vector<TLessonStats> r = {Rec(8, 0, 0, 10, 1000, 20)};
    // Set before Evaluate, because records of another model serial are ignored when loading.
    progress.m_iModelSerial = 20;
    Evaluate(TRP_M_EXAM_AESA, r);
    EXPECT_EQ(OpenPositions(), std::vector<int>({0}));
    // The ten failures stay in the record, so a pass counts however many failed tries go with it.
    r[0].passes = 1;
    Evaluate(TRP_M_EXAM_AESA, r);
    EXPECT_EQ(OpenPositions(), std::vector<int>({0, 1}));
    EXPECT_EQ(progress.m_iSuggested, 1);
}

TEST_F(TrainingProgressTest, ACompletedInOrderProgrammeSuggestsTheLessonAfterTheOneFlown)
{
    progress.m_iModelSerial = 1;
    const std::vector<TLessonStats> r = {Rec(14, 0, 1, 0, 100, 1), Rec(14, 1, 1, 0, 200, 1)};
    // Static so that the lambda can read it without a capture. It must be set before each
    // Evaluate, which asks the reader for the lesson flown.
    static int s_Sub;
    SetRunningLessonReader([](int* slot, int* sub) {
        *slot = 14;
        *sub = s_Sub;
    });
    for (int flown = 0; flown <= 1; ++flown)
    {
        s_Sub = flown;
        Evaluate(TRP_A_PYLON, r);
        EXPECT_EQ(progress.m_iStatus, CTrainingProgress::STATUS_COMPLETED);
        // The programme has two lessons: after sub-lesson 0 comes position 1, and after the last
        // one the suggestion wraps round to 0.
        EXPECT_EQ(progress.m_iSuggested, flown == 0 ? 1 : 0);
    }
    // The programme's first and last times are the smallest and largest of its record times, here
    // 100 and 200.
    EXPECT_EQ(progress.m_uFirstTime, 100u);
    EXPECT_EQ(progress.m_uLastTime, 200u);
}

TEST_F(TrainingProgressTest, TheCertificateListsCompletedCertificateProgrammesPerModel)
{
    // Knows only serials 1 and 20; for any other it returns a default-constructed model.
    SetTrainingModelLookup([](int serial) {
        TTrainingModel m;
        if (serial == 1)
            m = TTrainingModel{true, 2, "ParkFlyer"};
        else if (serial == 20)
            m = TTrainingModel{true, 4, "Quad"};
        return m;
    });
    // The park flyer completed the pylon race (no certificate flag) and the quad the HU exam.
    std::vector<TLessonStats> records = {Rec(14, 0, 1, 0, 100, 1), Rec(14, 1, 1, 0, 200, 1)};
    // The twelve pairs are the whole HU exam, since a programme counts as completed only with
    // every lesson passed. Their order here is of no importance.
    const int hu[][2] = {{17, 0}, {18, 0}, {18, 1}, {18, 4}, {18, 5}, {17, 1}, {18, 2}, {19, 0}, {18, 3}, {17, 2}, {18, 6}, {18, 7}};
    for (const auto& p : hu)
        records.push_back(Rec(p[0], p[1], 1, 0, 1767323045, 20));
    // And one HU lesson passed on the park flyer: not enough.
    records.push_back(Rec(17, 0, 1, 0, 100, 1));
    CUserAdmin users;
    users.m_Profile.lessons = records;
    // The certificate takes its records from the global user admin, not from those loaded into
    // progress, which holds none in this test. The pointer is cleared again before the local
    // object goes out of scope.
    g_pUserAdmin = &users;
    // Programme and model are deliberately neither of those on the certificate, so the checks at
    // the end can tell whether they were restored.
    progress.SetProgramme(TRP_A_BASIC);
    progress.m_iModelSerial = 4;
    CStr lines;
    progress.BuildCertificateLines(lines);
    g_pUserAdmin = nullptr;
    // One line: first and last date, category, programme, model. The progress is back on its
    // programme and model.
    EXPECT_EQ(std::string(lines.Get()).find('\n'), std::string::npos) << lines.Get();
    EXPECT_NE(strstr(lines.Get(), "\t-\t"), nullptr) << lines.Get();
    EXPECT_TRUE(std::string(lines.Get()).rfind("IDS_MULTIROTOR IDS_E_TRP_M_EXAM_HU_S\tQuad") != std::string::npos) << lines.Get();
    EXPECT_EQ(progress.m_iProgramme, TRP_A_BASIC);
    EXPECT_EQ(progress.m_iModelSerial, 4);
}

TEST(LessonFeatures, ProgressCountsSecondsAgainstItsTotal)
{
    struct TCase
    {
        float max;
        int mode;
        float dt;
        float value, fraction;
    };
    // Each starts from value 1 and fraction 0.25 (of 4).
    const TCase kCases[] = {
        {4.0f, CLessonFeature_Progress::UP, 0.5f, 1.5f, 0.375f},   {4.0f, CLessonFeature_Progress::DOWN, 0.5f, 0.5f, 0.125f},
        {4.0f, CLessonFeature_Progress::DOWN, 2.0f, 0.0f, 0.0f},   {4.0f, CLessonFeature_Progress::UP, 5.0f, 4.0f, 1.0f},
        {4.0f, CLessonFeature_Progress::HOLD, 1.0f, 1.0f, 0.25f},  {0.0f, CLessonFeature_Progress::DOWN, 0.5f, 0.5f, 0.25f},
    };
    for (const TCase& c : kCases)
    {
        CLessonFeature_Progress p;
        // The arguments are the total, the rate down and the rate up per second. One second
        // upwards from 0 then gives the value 1 and the fraction 1 / 4.
        p.Activate(4.0f, 1.0f, 1.0f);
        p.UpdateBy(CLessonFeature_Progress::UP, 1.0f);
        ASSERT_FLOAT_EQ(p.m_fFraction, 0.25f);
        p.m_fMax = c.max;   // a total of 0 leaves the fraction as it was
        p.UpdateBy(c.mode, c.dt);
        // The value is held between 0 and the total: 2 s down from 1 ends at 0 instead of -1, and
        // 5 s up ends at 4 instead of 6. HOLD ignores the time passed.
        EXPECT_FLOAT_EQ(p.m_fValue, c.value) << c.mode;
        EXPECT_FLOAT_EQ(p.m_fFraction, c.fraction) << c.mode;
    }
}

TEST(LessonFeatures, TheCounterFlashesThreeTimesThenFadesOutByFourSeconds)
{
    const float kTimes[] = {0.1f, 0.3f, 0.5f, 0.7f, 0.9f, 1.2f, 2.75f, 4.0f, 5.0f};
    // Lit at 0.1, 0.5 and 0.9 s and dark at 0.3 and 0.7 s makes three flashes. The last stays lit
    // past 1.2 s, and one half at 2.75 s fits a straight fade from 1.5 s to 4 s.
    const float kAlpha[] = {1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.5f, 0.0f, 0.0f};
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(CLessonFeature_ProgressInt::BlinkAlpha(kTimes[i]), kAlpha[i], 1e-3f) << kTimes[i];
    CLessonFeature_ProgressInt c;
    c.Activate(9);
    c.Increment();
    c.Increment();
    EXPECT_STREQ(c.m_sText.Get(), "2/9");
    // Incrementing also sets the flash going, so the stopwatch is running after the second call.
    EXPECT_FALSE(c.m_swBlink.IsStopped());
}

TEST(LessonFeatures, DeactivatingStopsAFeatureLeftActiveSoItsObjectsLeave)
{
    CLessonFeatures* set = CLessonFeatures::Create();
    auto* wall = static_cast<CLessonFeature_InvisibleWall*>(set->Get(CLessonFeatures::INVISIBLE_WALL));
    // Starting the feature creates the wall object, and the pointer shows whether it still exists.
    wall->Start("InvisibleWall.tga");
    ASSERT_NE(wall->wall, nullptr);
    // The next lesson's set-up, with the last run never stopped.
    set->DeactivateAll();
    EXPECT_EQ(wall->wall, nullptr) << "the wall of the run before left the scene";
    EXPECT_FALSE(wall->m_bActive);
    delete set;
}

TEST(LessonFeatures, TheSetRunsOnlyActiveFeaturesAndDumpsThem)
{
    CLessonFeatures* set = CLessonFeatures::Create();
    // The dump below shows which rate is which: the second argument comes out as Dec and the third
    // as Inc.
    set->Progress()->Activate(10.0f, 1.0f, 2.0f);
    CStr dump;
    set->Dump(dump);
    EXPECT_STREQ(dump.Get(), "LF_PROGRESS  (0.0 / 10.0)  (0%)   Inc(2.0)   Dec(1.0)   \n\n");
    set->DeactivateAll();
    // The text is emptied so that the second comparison sees only what the second Dump writes:
    // with no feature active, just the closing line break.
    dump.Empty();
    set->Dump(dump);
    EXPECT_STREQ(dump.Get(), "\n");
    EXPECT_STREQ(CLessonFeatures::ResultKindName(LF_RESULT_BOUNDARY), "BOUNDARY");
    // A kind without a name gives a fixed placeholder text and not a null pointer.
    EXPECT_STREQ(CLessonFeatures::ResultKindName(7), "???");
    delete set;
}
