// The game mode and its score in the fly screen: scored events reach a running lesson, the
// game's own commands and its HUD.
#include <vector>

#include "FlyFixture.h"
#include "fly/FLY_GameMode.h"
#include "lessons/LES_Lesson.h"

namespace
{
using flytest::CFlyFixture;

// A lesson that only listens: it records the game events it is told of.
class CListeningLesson : public CLesson
{
public:
    CListeningLesson() : CLesson(3, 1) {}
    void Start(int) override {}
    void Stop() override {}
    int OnGameEvent(int value) override
    {
        heard.push_back(value);
        return value;
    }
    const char* GetSubLessonName(int) override { return "LISTEN"; }
    const char* GetLessonId(int) override { return "LISTEN"; }
    void SetDefaultParameters() override {}
    void SetSubLessonParameters() override {}
    std::vector<int> heard;
};

class GameModeFly : public CFlyFixture
{
};

TEST_F(GameModeFly, ClassZeroEventsGoToTheRunningLessonAndOthersDoNot)
{
    Enter();
    CListeningLesson lesson;
    CGameScore score;
    score.AddScore(0x01);   // no lesson: the ding plays, nobody is told
    m_pFly->StartLesson(&lesson, 0, 0);
    score.AddScore(0x02);
    score.AddScore(0x02);   // the same within 0.2 s is not heard again
    score.AddScore(0x81);   // a star: the ding, not the lesson
    score.AddScore(0x91);   // a bird
    score.AddScore(0x03);
    EXPECT_EQ(lesson.heard, (std::vector<int>{0, 0}));
    m_pFly->EndLesson();
    score.AddScore(0x01);
    EXPECT_EQ(lesson.heard.size(), 2u);
}
}  // namespace
