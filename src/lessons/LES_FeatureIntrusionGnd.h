// LES_FeatureIntrusionGnd.h - CLessonFeature_IntrusionGnd: a group of cyclists
// ("Bicycle1.ive") riding across the landing area, usually across the pilot's view at the spot
// where the model is to land. Each rides at its own random speed in its own lane, swerves away
// from the model when it comes close and starts again once across. The feature grades how close
// the model came (FAIL, BOUNDARY, SUCCESS).
#pragma once

#include <vector>

#include "core/MathUtil.h"
#include "lessons/LES_LessonFeatures.h"

class CSceneObject;

class CLessonFeature_IntrusionGnd : public CLessonFeature_Common
{
public:
    enum
    {
        INTS_NULL = 0,
        INTS_RUNNING = 1,
        INTS_STOPPING = 2,     // cyclists that cross are hidden, not restarted
        INTS_SAFE_TO_LAND = 3,
    };

    struct TBike
    {
        CSceneObject* object = nullptr;   // the scene's
        TVec3 position{};
        float speed = 0.0f;               // m/s, 1 to 3
        bool shown = false;               // riding (also without an object)
    };

    CLessonFeature_IntrusionGnd();
    ~CLessonFeature_IntrusionGnd() override;

    // Active, INTS_NULL, distances unset; `count` hidden cyclists in the scene.
    void Start(int count);
    // Every cyclist back at the start in its lane, shown, riding towards +x until x passes endX.
    void Launch(const TVec3& start, float endX);
    // Launches the cyclists across the main camera's picture through the target point: they
    // appear at one edge and leave at the other at the target's distance.
    void LaunchAcrossView(const TVec3& target);
    // The same with the camera given: eye, horizontal field of view (degrees).
    void LaunchAcross(const TVec3& target, const TVec3& eye, float hfov_deg);

    void Run() override;
    void Stop() override;
    void Dump(CStr& out) override;
    void ForgetScene() override;

    // One frame of dtReal seconds of real time with the model's centre of gravity there. Run
    // passes the flown model's and the frame clock's real step.
    void Step(float dtReal, const TVec3& model);
    static const char* StatusName(int status);
    // Cyclists shown now.
    int ActiveBikes() const;

    std::vector<TBike> bikes;
    int count = 0;
    int status = INTS_NULL;
    bool safeToLand = false;
    bool tooCloseToPeople = false;
    TVec3 startPosition{};
    float endX = 0.0f;
    float failDistance = 0.0f;       // m; closer is FAIL
    float boundaryDistance = 0.0f;   // m; closer is BOUNDARY
    int eval = LF_RESULT_SUCCESS;

private:
    void ResetBike(int i);
};

// The ground intruders of the shared set (null while the set does not exist).
CLessonFeature_IntrusionGnd* GetIntrusionGndFeature();
