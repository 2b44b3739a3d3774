// LES_LessonFeatures.h - lesson features: building blocks lessons switch on and feed (marks,
// arrows, walls, flight-mode checks, progress counters...), and CLessonFeatures
// (g_pLessonFeatures), the one set of 13 features all lessons share, by fixed index.
//
// A lesson activates the features it needs through each feature's own Activate, reads their
// results, and the lesson base runs, stops, draws and dumps every active feature each frame.
// The progress features are here, the others in LES_Feature*.cpp.
#pragma once

#include "core/Stopwatch.h"
#include "core/Str.h"

// Result kinds several features keep.
enum
{
    LF_RESULT_FAIL = 0,
    LF_RESULT_BOUNDARY = 1,
    LF_RESULT_SUCCESS = 2,
};

class CLessonFeature_Common
{
public:
    virtual ~CLessonFeature_Common() = default;
    virtual void Run() = 0;
    virtual void Stop() = 0;
    virtual void Dump(CStr& out) = 0;
    // The drawing slots: most features draw through their scene objects and leave them empty.
    virtual void Render2D() {}
    virtual void Render2DDebug() {}
    virtual void Render3D() {}
    virtual void Render3DDebug() {}
    // The scene the feature's objects lived in is gone with its scenario: the pointers are let go
    // without being followed (the scene deleted the objects).
    virtual void ForgetScene() {}

    uint8_t m_bActive = 0;
};

// Seconds of doing the right thing counted against a total.
class CLessonFeature_Progress : public CLessonFeature_Common
{
public:
    enum { DOWN = 0, HOLD = 1, UP = 2 };
    void Activate(float max, float dec, float inc);
    void SetRange(float max, float dec, float inc);
    // DOWN lowers the value by the frame's simulation step, UP raises it, HOLD keeps it; the
    // fraction follows unless the total is 0.
    void Update(int mode);
    void UpdateBy(int mode, float dt);

    void Run() override {}
    void Stop() override {}
    void Dump(CStr& out) override;
    void Render2D() override {}
    void Render2DDebug() override {}
    void Render3D() override {}
    void Render3DDebug() override {}

    float m_fValue = 0.0f;
    float m_fFraction = 0.0f;   // 1 or more: done
    float m_fMax = 0.0f;
    float m_fInc = 0.0f;
    float m_fDec = 0.0f;
};

// A counter shown as a blinking "count/total" in the middle of the view.
class CLessonFeature_ProgressInt : public CLessonFeature_Common
{
public:
    void Activate(int total);
    void Increment();
    // The counter's opacity 0..1 at t seconds after the last increment: three flashes in the
    // first second, steady until 1.5 s, then fading out until 4 s.
    static float BlinkAlpha(float t);

    void Run() override {}
    void Stop() override {}
    void Dump(CStr& out) override;
    void Render2D() override;
    void Render2DDebug() override {}
    void Render3D() override {}
    void Render3DDebug() override {}

    int m_iTotal = 0;
    int m_iCount = 0;
    CStopwatch m_swBlink;
    CStr m_sText;
};

class CLessonFeatures
{
public:
    enum
    {
        HOVER_MARK = 0,
        PROGRESS = 1,
        PROGRESS_INT = 2,
        DIRECTION_ARROWS = 3,
        INVISIBLE_WALL = 4,
        FLIGHT_MODE = 5,
        STAR = 6,
        PATTERN = 7,
        OSD = 8,
        OBSTACLE_1 = 9,
        OBSTACLE_2 = 10,
        OBSTACLE_3 = 11,
        INTRUSION_GND = 12,
        COUNT = 13,
    };

    // Builds the 13 features, each inactive.
    static CLessonFeatures* Create();
    ~CLessonFeatures();

    void DeactivateAll();
    void Run();
    void Stop();
    void Render2D();
    void Render3D();
    void Dump(CStr& out);
    // Every feature, active or not, lets go of the objects of the scene that was just replaced.
    void ForgetScene();
    static const char* ResultKindName(int kind);

    CLessonFeature_Common* Get(int index) const { return m_apFeatures[index]; }
    CLessonFeature_Progress* Progress() const { return (CLessonFeature_Progress*)m_apFeatures[PROGRESS]; }
    CLessonFeature_ProgressInt* ProgressInt() const { return (CLessonFeature_ProgressInt*)m_apFeatures[PROGRESS_INT]; }
    // The flight-mode feature's evaluation of the required flight mode.
    int GetFlightModeResult() const;

    CLessonFeature_Common* m_apFeatures[COUNT] = {};   // owned
};

// Owned by the lesson admin: made before the first lesson, freed after the last. Null otherwise.
extern CLessonFeatures* g_pLessonFeatures;
