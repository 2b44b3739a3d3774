// LES_VlosPilot.h - what the VLOS pilot lessons share: the field in front of the pilot, the
// wind and time-bar set-up of a sub-lesson row, the scene (hover mark, height and heading
// arrows, the box of airspace, the flight-mode check) and the step frame every one of them
// flies: take off, climb into the height band, fly the lesson's figure, come back over the
// take-off and landing point, land inside the ring and disarm.
//
// Each lesson derives from CLesson and keeps its own step number and hint handle; it calls these
// pieces from its own SetDefaultParameters, SetSubLessonParameters, SetupScene and PostModel. A
// step function returns true on the frame its step is done: the lesson then moves to its next
// step (most lessons number their steps as TVlosSteps below; the circles and the descents do not). Nothing here keeps state of
// its own: the features of the shared set (g_pLessonFeatures) and the lesson hold it all.
#pragma once

#include "core/MathUtil.h"
#include "core/Str.h"

class CLesson;
class CPropertySet_LessonCommon;

// Flight modes a row requires (the flight-mode styles of the model's radio).
enum { VLOS_MODE_ATTITUDE = 11, VLOS_MODE_GPS = 12 };
// Heading modes of a row.
enum { VLOS_NOSE_OUT = 0, VLOS_NOSE_IN = 1, VLOS_NOSE_FORWARD = 2 };
// A row's wind direction that is drawn at random at each start.
constexpr float VLOS_WIND_RANDOM = 7777.0f;

// The field: the pilot's eye, the take-off and landing point and the ground height (m).
extern const TVec3 kVlosPilotPos;
extern const TVec3 kVlosTolp;
constexpr float VLOS_GROUND_Z = 21.0f;

// Reference point n of the field (Pn); an index outside the table gives the take-off point.
TVec3 VlosPoint(int index);

// Gust strength for a wind speed (km/h): none in calm air, 20 at 5 km/h, 30 from 12 km/h.
float VlosWindGust(float speed_kmh);
// A row's wind direction (deg), drawn from the seeded generator when it is VLOS_WIND_RANDOM.
float VlosWindDirection(float rowDirection_deg);

// ---- the set-up pieces
// The defaults every VLOS lesson starts from: pilot, camera, motors off, feedback-only panel,
// time bar near the bottom.
void VlosSetDefaultParameters(CPropertySet_LessonCommon& c);
// The row's common part: hint cleared, start at the take-off point facing the pilot, motors off,
// no forced signal loss, the row's wind and the windsock beside the start. The time limit is left
// at -1 for the lesson's own formula.
void VlosSetSubLessonParameters(CPropertySet_LessonCommon& c, int& hint, float windSpeed_kmh, float windDirection_deg);
// After the base SetupScene: the hover mark at the take-off point (hidden), the arrows, the box
// of airspace and the flight-mode check without a requirement yet.
void VlosSetupScene();
// After the base Stop: the hint released and the flight-mode check's own messages with it.
void VlosStop(int& hint);

// ---- conditions of the arrows
// The height band: below minFail fails, below minSuccess is near; above maxSuccess near, above
// maxFail fails. -99999 switches a limit off.
void VlosSetZBand(float minFail, float minSuccess, float maxSuccess, float maxFail);
void VlosClearZBand();
// The heading asked for (deg), or CONDITION_DISABLED / HEADING_NOSE_FORWARD.
void VlosSetHeading(float heading);
// The arrows' evaluations (SUCCESS while the feature set does not exist).
int VlosEvalMinZ();
int VlosEvalMaxZ();
int VlosEvalHeading();
// Seconds the heading check has been failing (0 while it passes).
float VlosHeadingFailTime();

// ---- the step frame
// Landed, waiting for the pilot to arm: on arming the row's flight mode and course lock are
// required, the heading asked for is set and the hover band (1.2 to 3 m above the ground) set.
bool VlosStepLanded(int flightMode, int courseLock, float heading);
// Armed: done once airborne for a second; a model with a GPS function and no fix yet then
// fails (it took off before the receiver was ready).
bool VlosStepArmed(CLesson& lesson);
// Climbing: done once above the band's lower limit; the mark fades in and glides to `first`.
bool VlosStepAscending(const TVec3& first);
// Back over the take-off point: done once the mark has arrived and the model has been inside
// it for a second; the band then asks for the ground.
bool VlosStepMovingToTolp();
// Touching down: after a second on the ground the model must be inside the mark's inner
// radius (done: the checks are switched off and the pilot asked to stop the motors), else the
// lesson ends as a landing outside the area.
bool VlosStepDescending(CLesson& lesson, int& hint);
// Landed: the lesson finishes once the motors are disarmed.
bool VlosStepDisarmed(CLesson& lesson);
// Every frame: a model that stays outside the box fails.
void VlosCheckGamingArea(CLesson& lesson);
// In the steps a lesson names: a wrong flight mode or course lock fails.
void VlosCheckFlightMode(CLesson& lesson);

// The steps as the lessons flown from point to point number them, and the hover lesson with its
// own names for 3 and 4: the frame's first three, the lesson's figure in 3 and 4, then the way
// back, the descent and the landed wait. A lesson takes them in by deriving from this as well as
// from CLesson. (The circle lesson splits its move to the start in two and counts on from there.)
struct TVlosSteps
{
    enum
    {
        STEP_0_LANDED = 0,
        STEP_1_ARMED = 1,
        STEP_2_ASCENDING = 2,
        STEP_3_MOVING_TO_NEXT_POSITION = 3,
        STEP_4_FIGURE = 4,
        STEP_5_MOVING_TO_TOLP = 5,
        STEP_6_DESCENDING = 6,
        STEP_7_LANDED = 7,
    };
};

// What a lesson tells the frame about itself: the row's requirements at arming, where the mark
// goes first, and the number of its step back to the take-off point (the two after it are the
// descent and the landed wait; the frame's first three steps are 0, 1 and 2).
struct TVlosFrame
{
    int flightMode;       // VLOS_MODE_*
    int courseLock;       // CCL_ON, CCL_OFF
    float heading;        // deg asked for from arming, or the arrows' CONDITION_DISABLED
    TVec3 first;          // the mark's first position
    int tolpStep;         // the lesson's step back to the take-off point
};
// Runs the frame's own step when `step` is one (advancing it when done) and returns true;
// false leaves the step to the lesson's figure.
bool VlosFrameStep(CLesson& lesson, int& step, int& hint, const TVlosFrame& frame);
// The checks of every frame: the box always, the flight mode in steps first..last.
void VlosFrameChecks(CLesson& lesson, int step, int firstModeStep, int lastModeStep);

// ---- the lessons flown from point to point (straight-line, slope and vertical figures)
// Their time limit: each leg's ground length at 2 m/s plus 2 s (a vertical leg counts no
// metres), the hold at every point, and 2 s a point.
float VlosPointTimeLimit(const int* points, int count, float hold_s);
// Their step names: "STEP_0_LANDED" .. "STEP_7_LANDED", "????????" outside.
const char* VlosPointStepName(int step);
// Their dump: the step, then "Point %d   [ a, (b), c ]" with the current point in brackets.
void VlosDumpPoints(CStr& out, int step, int current, const int* points, int count);

// ---- holding a point
// The hover hint: shown while the model is outside the mark, released once inside.
void VlosHoverHint(int& hint);
void VlosShowHint(int& hint, const char* key, int kind);
void VlosReleaseHint(int& hint);
// The worst of the mark's and the arrows' height and heading evaluations (0 fail, 1 near,
// 2 good).
int VlosWorstEval();
// Steps the progress feature with the worst evaluation; on the frame the hold completes the
// hint is released, the ding plays and it returns true.
bool VlosStepHold(int& hint);
