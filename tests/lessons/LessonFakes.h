// A world that records what lessons ask of it, a lesson with fixed tokens, and a fixture that
// owns the clock, the feature set and the world.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/FrameClock.h"
#include "lessons/LES_Lesson.h"
#include "lessons/LES_LessonCommon.h"
#include "lessons/LES_LessonFeatures.h"
#include "lessons/LES_LessonWorld.h"
#include "platform/Plat_Time.h"

// Gives the lesson tests a controlled surrounding: a world that stores each request in plain
// fields, a lesson with known names, and a clock that moves only when told. LessonTest installs
// the clock, the world and a new feature set before a test and removes them afterwards. Tests set
// inputs such as sticks or damage directly, call Frame to advance the clock and run the lesson's
// PostModel, and then read the recorded fields. Nothing is cleared during a test, so a test with
// several cases empties the lists itself.
struct TRecordedResult
{
    int slot, level, serial, code;
};

class CFakeLessonWorld : public CLessonWorld
{
public:
    void LoadScene(const char* scenario, const char* model) override
    {
        loads.push_back(std::string(scenario) + "/" + model);
    }
    void PlaceModel(const CPropertySet_LessonCommon&) override { ++placements; }
    // The path counts as playing until the test clears pathPlaying; no time or waypoint ends it.
    void StartCameraPath(CWaypointPath*, float) override { pathPlaying = true; ++pathsStarted; }
    bool IsCameraPathPlaying() override { return pathPlaying; }
    float GetSessionDamage() override { return damage; }
    // The value is written even when hasMap is false; only the return value tells the two apart. n
    // indexes the array directly, so it has to lie between 0 and 4.
    bool ReadFunction(int n, float* pValue) override
    {
        *pValue = sticks[n];
        return hasMap;
    }
    void ShowMessage(const char* text, int, float) override { shown.push_back(text); }
    // The handle is the number of messages in the list, so the first is 1 and none is ever -1, the
    // value for no message. Releasing does not shorten the list: held.size() counts requests made
    // since the last clear, not messages still up.
    void HoldMessage(int& handle, const char* text, int) override
    {
        held.push_back(text);
        handle = (int)held.size();
    }
    void ReleaseMessage(int& handle) override
    {
        // Releasing an unused handle is allowed and not counted, so released is the number of
        // messages really taken down.
        if (handle != -1)
            ++released;
        handle = -1;
    }
    void PlaySound(int sound) override { sounds.push_back(sound); }
    void AddLessonResult(int slot, int level, int serial, int code) override
    {
        results.push_back({slot, level, serial, code});
    }
    void OnEndChoice(int choice) override { choices.push_back(choice); }
    void SetLessonPause(bool pause) override { lessonPause = pause; }
    void SetTimeScale(float scale) override { timeScale = scale; }
    void StartSuggestedLesson() override { ++chainedStarts; }
    void OnProgrammeCompleted() override { ++completions; }
    int GetModelSerial() override { return 4; }

    std::vector<std::string> loads;
    int placements = 0;
    bool pathPlaying = false;
    int pathsStarted = 0;
    float damage = 0.0f;
    float sticks[5] = {0, 0, 0, 0, 0};   // by function 1..4 (-1..1)
    bool hasMap = true;
    std::vector<std::string> shown, held;
    int released = 0;
    std::vector<int> sounds;
    std::vector<TRecordedResult> results;
    std::vector<int> choices;
    bool lessonPause = false;
    float timeScale = 1.0f;
    int chainedStarts = 0;
    int completions = 0;
};

// A lesson whose parameters are set by the test before Start.
class CFakeLesson : public CLesson
{
public:
    // The default count matches the seven names below; a sub-lesson outside them is called "X".
    CFakeLesson(int slot = 3, int count = 7) : CLesson(slot, count) {}
    const char* GetSubLessonName(int sub) override
    {
        static const char* const kNames[] = {"CHASE", "CENTRE", "LEFT", "RIGHT", "CROSS_WIND", "TRIM_LEFT", "TRIM_RIGHT"};
        return sub >= 0 && sub < 7 ? kNames[sub] : "X";
    }
    const char* GetLessonId(int) override { return "TAKE_OFF"; }
    void SetDefaultParameters() override { m_pCommon->m_sModel.Assign("Trainer40"); }
    void SetSubLessonParameters() override
    {
        if (setUp)
            setUp(*m_pCommon);
    }
    // A plain function pointer, so a lambda given here cannot capture. Tests pass values to it
    // through static variables.
    void (*setUp)(CPropertySet_LessonCommon&) = nullptr;
};

class LessonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The clock and the world are installed before the features are created, so both are there
        // from the start.
        PLAT_SetTimeSource(&time);
        SetLessonWorld(&world);
        g_pLessonFeatures = CLessonFeatures::Create();
        g_bLessonChain = false;
        g_bLessonRestarted = false;
    }
    void TearDown() override
    {
        // The features go first, while the world and the clock still exist. The global pointers
        // are then cleared because both objects are members of the fixture and die with it.
        delete g_pLessonFeatures;
        g_pLessonFeatures = nullptr;
        SetLessonWorld(nullptr);
        PLAT_SetTimeSource(nullptr);
        g_bLessonChain = false;
    }
    // One frame of `dt` seconds: the clock moves, then the lesson's post-model step runs.
    void Frame(CLesson& l, double dt = 1.0 / 60.0)
    {
        time.Advance(dt);
        // The step length is set to match the clock before PostModel runs, so code that uses
        // either sees the same frame.
        g_SimStep = (float)dt;
        l.PostModel();
    }
    void Frames(CLesson& l, double seconds)
    {
        // Adding 0.5 rounds to the nearest whole frame: 1.9 s gives 114 frames, where plain
        // truncation could lose one to rounding.
        for (int i = 0; i < (int)(seconds * 60.0 + 0.5); ++i)
            Frame(l);
    }
    CPlatFakeTime time;
    CFakeLessonWorld world;
};
