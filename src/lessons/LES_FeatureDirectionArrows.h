// LES_FeatureDirectionArrows.h - CLessonFeature_DirectionArrows: three flight conditions a
// lesson sets (a height band, a heading, a horizontal speed limit), each graded FAIL, BOUNDARY
// or SUCCESS, and 3-D arrows beside the model when the pilot leaves them: pulsing up or down
// arrows when it is too low or too high, a heading arrow ahead of it when its heading is off,
// and turning arrows on both sides when the heading error is large. Each check can be
// suppressed for a while (set the value in seconds and restart its stopwatch).
//
// Heights are world metres of the model's centre of gravity, headings degrees clockwise from
// north. -99999 leaves a condition unset (its check is off).
#pragma once

#include "core/MathUtil.h"
#include "core/Stopwatch.h"
#include "core/TableData.h"
#include "lessons/LES_LessonFeatures.h"

namespace osg
{
class Material;
}
class CSceneObject;
class CShadow;

class CLessonFeature_DirectionArrows : public CLessonFeature_Common
{
public:
    static constexpr float CONDITION_DISABLED = -99999.0f;
    static constexpr float HEADING_NOSE_FORWARD = -10000.0f;   // the heading of the horizontal velocity

    enum
    {
        SLOT_UP_1 = 0, SLOT_UP_2 = 1,          // model too low
        SLOT_DOWN_1 = 2, SLOT_DOWN_2 = 3,      // model too high
        SLOT_HEADING = 4,
        SLOT_TURN_L_1 = 5, SLOT_TURN_L_2 = 6,  // negative heading error
        SLOT_TURN_R_1 = 7, SLOT_TURN_R_2 = 8,  // positive heading error
        SLOTS = 9,
    };

    struct TArrow
    {
        CSceneObject* object = nullptr;       // the scene's
        osg::Material* material = nullptr;    // the object's first, may be null
        float alpha = -1.0f;                  // -1: the next alpha is applied whatever it is
        CShadow* shadow = nullptr;            // owned, may be null
    };

    // What the arrows see of the flown model and the main camera in one frame.
    struct TView
    {
        TVec3 cg{};              // world m
        TVec3 velocity{};        // world m/s
        float heading_deg = 0.0f;
        float ground = 0.0f;     // terrain height under the model, world m
        float radius = 0.5f;     // the model's bounding radius, m
        bool hasCamera = false;
        CMatrix3 camera;         // the main camera's orientation (when hasCamera)
    };

    CLessonFeature_DirectionArrows();
    ~CLessonFeature_DirectionArrows() override;

    // Active, every condition unset, the evaluations SUCCESS; the nine arrows (and five
    // shadows) in the scene, hidden and parked far above it.
    void Activate();
    // The wanted heading in degrees, or CONDITION_DISABLED, or HEADING_NOSE_FORWARD.
    void SetHeading(float heading_deg);
    void SetArrowAlpha(int slot, float alpha);
    // The check reports SUCCESS and shows no arrow for the seconds from now.
    void SuppressHeading(float seconds);
    void SuppressZ(float seconds);
    void SuppressVel(float seconds);

    void Run() override;
    void Stop() override;
    void Dump(CStr& out) override;
    void ForgetScene() override;
    void Render3DDebug() override;

    // One frame of dtReal seconds of real time with the model and camera as given. Run passes
    // the flown model's and the frame clock's real step.
    void Step(float dtReal, const TView& view);

    // Conditions (lessons write them)
    float maxZFail = 0.0f;        // above: FAIL
    float maxZSuccess = 0.0f;     // above: BOUNDARY; unset: no upper check
    float minZSuccess = 0.0f;     // below: BOUNDARY; unset: no lower check
    float minZFail = 0.0f;        // below: FAIL
    float maxVelXYSq = 0.0f;      // m2/s2; unset: no speed check
    float velTimeLimit = 0.0f;    // s above the speed limit that fail the speed check
    float headingCond = 0.0f;     // deg, CONDITION_DISABLED or HEADING_NOSE_FORWARD
    float correctingVz = 0.0f;    // m/s: a height arrow hides while the model already corrects faster

    // Results (lessons read them)
    int evalMinZ = LF_RESULT_FAIL;
    int evalMaxZ = LF_RESULT_FAIL;
    int evalHeading = LF_RESULT_FAIL;
    int evalVel = LF_RESULT_FAIL;
    CStopwatch headingFailTimer;  // runs while evalHeading is FAIL

    // Suppression: while a value is not 0 its check reports SUCCESS and shows no arrow; once
    // its stopwatch runs past the value, the value returns to 0.
    float suppressHeading = 0.0f;
    CStopwatch suppressHeadingTimer;
    float suppressZ = 0.0f;
    CStopwatch suppressZTimer;
    float suppressVel = 0.0f;
    CStopwatch suppressVelTimer;

    float headingTarget = 0.0f;   // deg the arrows point to
    float warnAngle = 0.0f;       // deg of error above which the heading arrow shows
    float errorAngle = 0.0f;      // deg of error above which the heading check fails
    float currentError = 0.0f;    // deg, [-180, 180)
    float turnAnimAngle = 0.0f;   // deg
    float velTimer = 0.0f;        // s above the speed limit
    float smoothedHeading = 0.0f; // deg of the drawn heading arrow

    CValueTracker upAlpha;
    CValueTracker downAlpha;
    CValueTracker headingAlpha;
    CValueTracker turnAlpha;
    TArrow arrows[SLOTS];

private:
    void PlaceHeightArrows(int slotA, float direction, float pitch_deg, float alpha, const TView& view);
    void PlaceHeadingArrow(float dt, const TView& view);
    void PlaceTurnArrows(float dt, const TView& view);
};

// The direction arrows of the shared set (null while the set does not exist).
CLessonFeature_DirectionArrows* GetDirectionArrowsFeature();
