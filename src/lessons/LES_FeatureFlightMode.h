// LES_FeatureFlightMode.h - CLessonFeature_FlightMode: checks three radio settings a lesson
// requires (a flight mode, course lock on or off, return to home on or off), times how long the
// flight mode has been wrong and asks the pilot on the message board to switch. The lesson base
// waits in WAIT_FLIGHT_MODE until the flight-mode evaluation succeeds.
#pragma once

#include "core/Stopwatch.h"
#include "lessons/LES_LessonFeatures.h"

enum { CCL_DONTCARE = 0, CCL_ON = 1, CCL_OFF = 2 };
enum { CRTH_DONTCARE = 0, CRTH_ON = 1, CRTH_OFF_NORMAL = 2, CRTH_OFF_ABORT = 3 };

class CLessonFeature_FlightMode : public CLessonFeature_Common
{
public:
    // What the feature reads of the model each frame.
    struct TInputs
    {
        int style = 0;            // the current flight mode's style (0 without a model)
        float courseLock = 0.0f;  // the course-lock switch 0..1
        bool rthOn = false;       // the model has return to home and its switch is on
        // The keys that switch: each of the model's flight modes (by its place on the mode
        // switch), course lock and return to home; "" where none is bound.
        enum { MODES = 4 };
        int modeStyles[MODES] = {0, 0, 0, 0};  // 0 where the model has no such mode
        const char* modeKeys[MODES] = {"", "", "", ""};
        const char* courseLockKey = "";
        const char* rthKey = "";
    };

    CLessonFeature_FlightMode();
    void Activate();
    void Run() override;
    void Stop() override;
    void Dump(CStr& out) override;
    void Render2D() override {}
    void Render2DDebug() override {}
    void Render3D() override {}
    void Render3DDebug() override {}

    static TInputs ReadModel();
    // The three checks on given inputs (Run passes the model's).
    void Evaluate(const TInputs& in);

    int requiredMode = 0;
    int requiredCourseLock = CCL_DONTCARE;
    int requiredRTH = CRTH_DONTCARE;
    int evalMode = LF_RESULT_FAIL;
    int evalCourseLock = LF_RESULT_FAIL;
    int evalRTH = LF_RESULT_FAIL;
    CStopwatch modeFailTimer;
    int modeMessage = -1;
    int courseLockMessage = -1;
    int rthMessage = -1;
};

// The flight-mode feature of the shared set (null while the set does not exist).
CLessonFeature_FlightMode* GetFlightModeFeature();
