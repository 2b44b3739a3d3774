// The eight training programmes as built at start-up: their lengths, their sections holding the
// same pairs as their order lists, the models they accept, and the lookups in them.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "lessons/LES_TrainingProgramme.h"

namespace
{
using TPairs = std::vector<std::pair<int, int>>;

// Compares the built programmes with a hand-written table of the curriculum. A programme holds its
// lessons twice, as a flat order list and grouped in sections, and the two helpers here reduce
// both forms to sorted slot and sub-lesson pairs that can be compared directly. Built supplies a
// freshly filled programme to the tests, which go on to check exact positions, section details and
// the models accepted.
TPairs SectionPairs(const CTrainingProgramme& p)
{
    TPairs v;
    for (int s = 0; s < p.m_iSectionCount; ++s)
        for (int i = 0; i < p.m_aSections[s].count; ++i)
            v.emplace_back(p.m_aSections[s].items[i].slot, p.m_aSections[s].items[i].subLesson);
    std::sort(v.begin(), v.end());
    return v;
}

// Sorting drops the teaching order, so the result compares equal to the section pairs whatever
// their grouping, and a pair listed twice ends up next to itself.
TPairs OrderPairs(const CTrainingProgramme& p)
{
    TPairs v;
    for (int i = 0; i < p.m_iLessonCount; ++i)
        v.emplace_back(p.m_aLessons[i].slot, p.m_aLessons[i].subLesson);
    std::sort(v.begin(), v.end());
    return v;
}

// Returns a pointer into a static array with one place per programme, so it stays valid after the
// call. Another call with the same id clears and refills that object under any earlier pointer,
// while other ids leave it alone. The id is used as an index unchecked and must lie from 0 to
// TRP_COUNT - 1.
CTrainingProgramme* Built(int id)
{
    static CTrainingProgramme s_p[TRP_COUNT];
    s_p[id].Clear();
    BuildTrainingProgramme(s_p[id], id);
    return &s_p[id];
}
}  // namespace

TEST(TrainingProgramme, EachProgrammeListsItsLessonsOnceAndItsSectionsHoldTheSamePairs)
{
    struct TCase
    {
        int id;
        int lessons;
        int sections;
        int flags;
    };
    const TCase kCases[] = {{TRP_A_BASIC, 61, 6, 2},      {TRP_A_PYLON, 2, 1, 0},       {TRP_M_BASIC, 24, 5, 2},
                            {TRP_M_VLOS_PILOT, 62, 6, 2}, {TRP_M_EXAM_AESA, 10, 1, 2},  {TRP_M_EXAM_AESA_W, 10, 1, 3},
                            {TRP_M_EXAM_HU, 12, 3, 2},    {TRP_H_BASIC, 24, 5, 2}};
    for (const TCase& c : kCases)
    {
        SCOPED_TRACE(c.id);
        const CTrainingProgramme& p = *Built(c.id);
        EXPECT_EQ(p.m_iLessonCount, c.lessons);
        EXPECT_EQ(p.m_iSectionCount, c.sections);
        EXPECT_EQ(p.m_iFlags, c.flags);
        const TPairs order = OrderPairs(p);
        // adjacent_find sees only neighbouring equals, so this depends on OrderPairs having sorted
        // the list.
        EXPECT_EQ(std::adjacent_find(order.begin(), order.end()), order.end()) << "a pair listed twice";
        // Both vectors keep duplicates, so a lesson missing from the sections, added to them or
        // placed in two of them makes the comparison fail.
        EXPECT_EQ(SectionPairs(p), order);
    }
}

TEST(TrainingProgramme, OrderGapsAndTitlesFollowTheCurriculum)
{
    const CTrainingProgramme& a = *Built(TRP_A_BASIC);
    // The first lessons of the basic airplane course, and its last.
    EXPECT_EQ(a.FindLesson(0, 0), 0);
    EXPECT_EQ(a.FindLesson(3, 0), 3);
    // Positions count from 0, so the last of the 61 lessons is at 60. A pair that is not in the
    // programme gives -1.
    EXPECT_EQ(a.FindLesson(5, 5), 60);
    EXPECT_EQ(a.FindLesson(3, 7), -1);
    // Take-off section: 3/0, 3/1*, 3/3, 3/2*, 3/4*, 3/5, 3/6.
    const TTrainingSection& takeOff = a.m_aSections[4];
    EXPECT_STREQ(takeOff.title.Get(), "IDS_LESSON_TAKE_OFF_S");
    // Stops the test on a wrong count, because the loop below reads seven items.
    ASSERT_EQ(takeOff.count, 7);
    // A 1 marks the starred entries of the list above: 3/1, 3/2 and 3/4.
    const int gaps[7] = {0, 1, 0, 1, 1, 0, 0};
    const int subs[7] = {0, 1, 3, 2, 4, 5, 6};
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_EQ(takeOff.items[i].subLesson, subs[i]) << i;
        EXPECT_EQ(takeOff.items[i].flag, gaps[i]) << i;
    }
    // The AESA exam's order: sub-lessons 9, 10, 11 before 6, 7, 8; 4 and 5 left out.
    const CTrainingProgramme& e = *Built(TRP_M_EXAM_AESA);
    // Sub-lessons 9, 10 and 11 take positions 4 to 6, which puts sub-lesson 6 at 7.
    EXPECT_EQ(e.FindLesson(8, 9), 4);
    EXPECT_EQ(e.FindLesson(8, 6), 7);
    EXPECT_EQ(e.FindLesson(8, 4), -1);
    EXPECT_STREQ(Built(TRP_M_EXAM_HU)->m_aSections[1].title.Get(), "IDS_LESSON_M_EXAM_HU_FIGEIGHT_S");
    EXPECT_STREQ(Built(TRP_H_BASIC)->m_pszIconWhite, "B_MODEL_H_W");
    EXPECT_STREQ(Built(TRP_A_BASIC)->m_pszIconWhite, "B_MODEL_A_W");
}

TEST(TrainingProgramme, AcceptsModelsBySerialOrByCategoryAndFeatures)
{
    struct TCase
    {
        int id, serial, category;
        uint32_t features;
        bool accepted;
    };
    // A matching serial is enough by itself: the park flyer is accepted with category 0. Otherwise
    // the category has to fit and all required feature bits must be set, so the AESA exam takes
    // 0x10000008 but refuses 0x8 alone.
    const TCase kCases[] = {
        {TRP_A_BASIC, 4, 1, 0, true},            // the trainer, whatever its category
        {TRP_A_BASIC, 1, 2, 0, false},           // another aeroplane: type mask 0
        {TRP_A_PYLON, 1, 0, 0, true},            // the park flyer
        {TRP_A_PYLON, 7, 2, 0, true},            // any fixed wing
        {TRP_A_PYLON, 7, 4, 0, false},
        {TRP_M_BASIC, 20, 4, 0, true},
        {TRP_M_VLOS_PILOT, 20, 4, 0x4, false},   // needs both 0x4 and 0x8
        {TRP_M_VLOS_PILOT, 20, 4, 0xC, true},
        {TRP_M_EXAM_HU, 20, 4, 0x8, false},
        {TRP_M_EXAM_AESA, 20, 4, 0x10000008, true},
        {TRP_M_EXAM_AESA, 20, 4, 0x8, false},
        {TRP_H_BASIC, 30, 1, 0, true},
        {TRP_H_BASIC, 30, 4, 0, false},
        {TRP_M_BASIC, -1, 0, 0, false},          // no model loaded
    };
    for (const TCase& c : kCases)
        EXPECT_EQ(Built(c.id)->AcceptsModel(c.serial, c.category, c.features), c.accepted)
            << "programme " << c.id << " serial " << c.serial << " category " << c.category;
}
