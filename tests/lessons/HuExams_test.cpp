// The HU exams' rules that need no flight: the figure eight's crossing codes along eights flown
// each way round the posts, and the gust that goes with the sub-lessons' winds.
#include <gtest/gtest.h>

#include <vector>

#include "lessons/LES_FeaturePattern.h"
#include "lessons/LES_HuExams.h"

namespace
{
using Exam = CLesson_M_HuExam_FIGEIGHT;

// An eight starting near the pilot between the posts, round the post on his left (east, +x)
// first: across the line, round the left post, back between them near the pilot, across again
// and round the right post. Mirrored in x it goes round the right post first; mirrored in y it
// starts behind the posts.
const float kEightNearLeft[][2] = {{-200.0f, 445.0f}, {-199.6f, 441.0f}, {-197.0f, 440.5f}, {-196.8f, 443.5f},
                                   {-199.0f, 444.0f}, {-200.4f, 441.0f}, {-203.0f, 440.5f}, {-203.2f, 443.5f},
                                   {-201.0f, 444.0f}, {-199.8f, 441.0f}};

std::vector<TVec3> EightPath(int direction)
{
    const bool mirrorX = direction == Exam::F8DIR_NF_R || direction == Exam::F8DIR_FN_R;
    const bool mirrorY = direction >= Exam::F8DIR_FN_L;
    std::vector<TVec3> corners;
    for (const auto& c : kEightNearLeft)
        corners.push_back(TVec3{mirrorX ? -400.0f - c[0] : c[0], mirrorY ? 884.0f - c[1] : c[1], 23.0f});
    // Five-centimetre steps, as a model flying 3 m/s moves in a frame.
    std::vector<TVec3> path;
    for (size_t i = 0; i + 1 < corners.size(); ++i)
        for (int k = 0; k < 100; ++k)
        {
            const float t = k / 100.0f;
            path.push_back(corners[i] * (1.0f - t) + corners[i + 1] * t);
        }
    path.push_back(corners.back());
    return path;
}

std::vector<int> Crossings(const std::vector<TVec3>& path)
{
    std::vector<int> codes;
    for (size_t i = 1; i < path.size(); ++i)
    {
        const int c = Exam::Classify(Exam::ZonesAt(path[i - 1]), Exam::ZonesAt(path[i]));
        if (c != Exam::C_NULL)
            codes.push_back(c);
    }
    return codes;
}
}  // namespace

TEST(HuFigureEight, AnEightFlownEachWayGivesItsDirectionsNineCrossings)
{
    for (int d = Exam::F8DIR_NF_L; d <= Exam::F8DIR_FN_R; ++d)
    {
        SCOPED_TRACE(Exam::DirectionName(d));
        const int* expected = Exam::ExpectedSequence(d);
        EXPECT_EQ(Crossings(EightPath(d)), std::vector<int>(expected, expected + Exam::CROSSINGS));
    }
}

TEST(HuFigureEight, EachZoneChangeHasItsCode)
{
    const struct
    {
        TVec3 from, to;
        int code;
    } kCases[] = {
        {{-200, 443, 23}, {-200, 441, 23}, Exam::C_PC_MNF},     {{-200, 441, 23}, {-200, 443, 23}, Exam::C_PC_MFN},
        {{-199, 441, 23}, {-198, 441, 23}, Exam::C_PL_SF_ML},   {{-198, 441, 23}, {-199, 441, 23}, Exam::C_PL_SF_MR},
        {{-202, 441, 23}, {-201, 441, 23}, Exam::C_PR_SF_ML},   {{-201, 441, 23}, {-202, 441, 23}, Exam::C_PR_SF_MR},
        {{-199, 443, 23}, {-198, 443, 23}, Exam::C_PL_SN_ML},   {{-198, 443, 23}, {-199, 443, 23}, Exam::C_PL_SN_MR},
        {{-202, 443, 23}, {-201, 443, 23}, Exam::C_PR_SN_ML},   {{-201, 443, 23}, {-202, 443, 23}, Exam::C_PR_SN_MR},
        {{-198, 443, 23}, {-198, 441, 23}, Exam::C_PL_SL_MNF},  {{-198, 441, 23}, {-198, 443, 23}, Exam::C_PL_SL_MFN},
        {{-202, 443, 23}, {-202, 441, 23}, Exam::C_PR_SR_MNF},  {{-202, 441, 23}, {-202, 443, 23}, Exam::C_PR_SR_MFN},
        // Moving within one zone, or from beyond one post to beyond the other in one step.
        {{-199, 443, 23}, {-199.5f, 444, 30}, Exam::C_NULL},    {{-198, 441, 23}, {-202, 441, 23}, Exam::C_NULL},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(Exam::CodeName(c.code));
        EXPECT_EQ(Exam::Classify(Exam::ZonesAt(c.from), Exam::ZonesAt(c.to)), c.code);
    }
}

// The band drawn for each direction, walked from the exam's start (near the pilot for the
// directions that fly away first, behind the posts for the others) onto its first point and
// twice round, gives the crossings the exam expects: a pilot who follows the band is never told
// the way is wrong.
TEST(HuFigureEight, TheBandForEachDirectionLeadsThroughItsExpectedCrossings)
{
    for (int d = Exam::F8DIR_NF_L; d <= Exam::F8DIR_FN_R; ++d)
    {
        SCOPED_TRACE(Exam::DirectionName(d));
        CLessonFeature_Pattern band;
        Exam::PlaceFigure(band, d);
        band.UpdateWorldPoints();
        ASSERT_GT(band.pointCount, 20);
        std::vector<TVec3> path = {TVec3{-200.0f, d <= Exam::F8DIR_NF_R ? 445.0f : 439.0f, 23.0f}};
        for (int lap = 0; lap < 2; ++lap)
            for (int i = 0; i < band.pointCount; ++i)
                path.push_back(band.points[i].worldCentre);
        std::vector<int> codes = Crossings(path);
        ASSERT_GE(codes.size(), (size_t)Exam::CROSSINGS);
        codes.resize(Exam::CROSSINGS);
        const int* expected = Exam::ExpectedSequence(d);
        EXPECT_EQ(codes, std::vector<int>(expected, expected + Exam::CROSSINGS));
    }
}

// Going back and forth across the line between the posts alternates the two centre codes, so
// the second crossing of an eight that expects a turn round a post is out of order.
TEST(HuFigureEight, RecrossingBetweenThePostsAlternatesTheCentreCodes)
{
    const std::vector<TVec3> path = {{-200, 443, 23}, {-200, 441, 23}, {-200, 443, 23}, {-200, 441, 23}};
    EXPECT_EQ(Crossings(path), (std::vector<int>{Exam::C_PC_MNF, Exam::C_PC_MFN, Exam::C_PC_MNF}));
    EXPECT_NE(Exam::ExpectedSequence(Exam::F8DIR_NF_L)[1], Exam::C_PC_MFN);
}

TEST(HuExams, TheGustFollowsTheWindSpeed)
{
    const float kCases[][2] = {{0, 0}, {-3, 0}, {2.5f, 10}, {5, 20}, {8.5f, 25}, {12, 30}, {20, 30}};
    for (const auto& c : kCases)
        EXPECT_NEAR(CLesson_M_HuExam::WindGust(c[0]), c[1], 1e-4f) << c[0] << " km/h";
}
