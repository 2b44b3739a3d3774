// Pictures of the airplane lessons' marks in the fly screen, drawn in a test window at chosen
// moments and kept in the test's temporary folder for a person to look at: the round star trail
// seen from beside the runway, the ring course ahead of the model a few seconds into the flight,
// and the pylons with the lap table. Each picture must show its marks' colours.
#include <string>
#include <vector>

#include "../common/Missing.h"
#include "../common/TestWindow.h"
#include "LessonFlight.h"
#include "fly/FLY_GameMode.h"
#include "graphics/GR_Image.h"
#include "graphics/Win_Window.h"
#include "lessons/LES_Circuits.h"
#include "lessons/LES_Pattern.h"
#include "lessons/LES_PylonRace.h"
#include "lessons/LES_Taxi.h"

namespace
{
// Pixels of the picture whose colour the test accepts.
int CountPixels(int w, int h, bool (*match)(int r, int g, int b))
{
    const std::vector<uint8_t> px = testsupport::ReadWindowTopDown(w, h);
    int n = 0;
    for (size_t i = 0; i + 2 < px.size(); i += 3)
        n += match(px[i], px[i + 1], px[i + 2]) ? 1 : 0;
    return n;
}
bool Gold(int r, int g, int b) { return r > 200 && g > 160 && b < 90; }
bool Orange(int r, int g, int b) { return r > 200 && g > 90 && g < 190 && b < 90; }
bool PostRed(int r, int g, int b) { return r > 150 && g < 60 && b < 60; }
bool GuideRed(int r, int g, int b) { return r > 120 && g < 90 && b < 90; }

void Shot(const char* name, int w, int h) { testsupport::SaveWindowShot(name, w, h); }
}  // namespace

class LessonShots : public LessonFlight
{
protected:
    void SetUp() override
    {
        if (!testsupport::HaveDisplay())
            KORVANE_MISSING() << "no display";
        ASSERT_TRUE(testsupport::OpenDrawingWindow(1280, 720, &m_Cwd));
        LessonFlight::SetUp();
    }
    void TearDown() override
    {
        // Back in the test's folder before the fixture lets go of the pilot's profile, which is
        // written where the program stands: never into the data folder the window ran in.
        PLAT_SetCwd(m_Cwd.c_str());
        LessonFlight::TearDown();
        testsupport::CloseDrawingWindow(m_Cwd);
    }
    void Draw(int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            Frame();
            m_pFly->Render();
            WIN_SwapBuffers();
        }
        m_pFly->Render();
    }
    std::string m_Cwd;
};

TEST_F(LessonShots, TheStarTrailTheRingCourseAndThePylons)
{
    m_pFly->StartLesson(g_pLessonAdmin->GetLesson(1), 3, 0);
    Draw(30);
    Shot("lesson_taxi_round_side.png", 1280, 720);
    EXPECT_GT(CountPixels(1280, 720, Gold), 300);
    m_pFly->EndLesson();
    m_pFly->StartLesson(g_pLessonAdmin->GetLesson(2), 1, 0);
    Sticks(0, 0, 0.33f, 0);
    Draw(360);
    Shot("lesson_circuits_bank_mild.png", 1280, 720);
    EXPECT_GT(CountPixels(1280, 720, Orange), 2000);
    m_pFly->EndLesson();
    m_pFly->StartLesson(g_pLessonAdmin->GetLesson(14), 0, 0);
    Draw(900);
    Shot("lesson_pylon_race.png", 1280, 720);
    EXPECT_GT(CountPixels(1280, 720, PostRed), 300);
    m_pFly->EndLesson();
}

TEST_F(LessonShots, ThePatternGuides)
{
    // The low-pass zone from the pilots' place and the eight's ribbon once its intro path has
    // played.
    const struct
    {
        int level, frames;
        const char* file;
    } kShots[] = {{0, 30, "lesson_pattern_low_pass.png"},
                  {4, 700, "lesson_pattern_eight.png"}};
    for (const auto& k : kShots)
    {
        SCOPED_TRACE(k.file);
        m_pFly->StartLesson(g_pLessonAdmin->GetLesson(5), k.level, 0);
        Sticks(0, 0, 0.5f, 0);
        Draw(k.frames);
        Shot(k.file, 1280, 720);
        EXPECT_GT(CountPixels(1280, 720, GuideRed), 300);
        m_pFly->EndLesson();
    }
}
