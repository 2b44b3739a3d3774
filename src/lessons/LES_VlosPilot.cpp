// LES_VlosPilot.cpp - the VLOS pilot lessons' shared field, set-up and step frame.
#include "lessons/LES_VlosPilot.h"

#include <cmath>
#include <initializer_list>

#include "core/Random.h"
#include "dynamics/EngineDynamic.h"
#include "lessons/LES_FeatureDirectionArrows.h"
#include "lessons/LES_FeatureFlightMode.h"
#include "lessons/LES_FeatureHoverMark.h"
#include "lessons/LES_FeatureInvisibleWall.h"
#include "lessons/LES_Lesson.h"
#include "lessons/LES_LessonCommon.h"
#include "lessons/LES_LessonFeatures.h"
#include "lessons/LES_LessonTables.h"
#include "lessons/LES_LessonWorld.h"
#include "parts/T_ModelInfo.h"
#include "parts/T_Receiver.h"

// Supplies what the VLOS pilot lessons have in common: the field's fixed positions, the default
// parameters, the scene features and the steps before and after a lesson's own figure. A lesson
// calls VlosFrameStep each frame; it advances the lesson's step number through arming, climb,
// return, landing and motor stop, and returns false for the steps the lesson must run itself. The
// step functions set the demands on the arrows, mark and flight-mode features, and later steps and
// checks read back their evaluations. VlosStepHold joins those evaluations into one verdict that
// fills or drains the shared progress.
const TVec3 kVlosPilotPos{-200.0f, 460.0f, 22.8f};
// Start and landing position, 10 m from the pilot along -y. It is also the centre of the flying
// box and the fallback for an invalid point index.
const TVec3 kVlosTolp{-200.0f, 450.0f, 21.0f};

namespace
{
// The mark glides from point to point at this speed (m/s).
const float kMarkSpeed_mps = 5.0f;
// The hover band while flying: 1.2 to 3 m above the ground is good, below 0.8 m or above 4 m
// fails.
const float kBand[4] = {21.8f, 22.2f, 24.0f, 25.0f};
// Back over the start the band asks for the ground: success only below 0.25 m.
const float kLandingBand[4] = {0.0f, 0.0f, 21.25f, 1000.0f};
// Stands for a height limit that is switched off; VlosClearZBand writes it to all four.
const float kOff = -99999.0f;

CLessonFeature_DirectionArrows* Arrows() { return GetDirectionArrowsFeature(); }

CPartModelInfo* ModelInfo() { return g_pEngineDynamic ? g_pEngineDynamic->m_pModelInfo : nullptr; }

int ArmState()
{
    const CPartModelInfo* info = ModelInfo();
    // Without a model this reads as not armed, so VlosStepLanded keeps waiting, while
    // VlosStepDisarmed takes it as motors off.
    return info ? info->m_nArmStateMotor : ARMST_MOTOR_NULL;
}

// Both times read 0 without an engine, so the steps that wait for more than 1 s do not advance.
float TimeInAir() { return g_pEngineDynamic ? g_pEngineDynamic->GetTimeInAir() : 0.0f; }
float TimeOnGround() { return g_pEngineDynamic ? g_pEngineDynamic->GetTimeOnGround() : 0.0f; }

// The mark's evaluation on the arrows' scale (both run 0 bad, 1 near, 2 good).
int MarkEval()
{
    const CLessonFeature_HoverMark* mark = GetHoverMarkFeature();
    // A missing mark counts as good here, so it does not spoil the combined verdict of
    // VlosWorstEval.
    return mark ? mark->eval : CLessonFeature_HoverMark::IN_GREEN;
}

double GreenTime()
{
    CLessonFeature_HoverMark* mark = GetHoverMarkFeature();
    // Here a missing mark gives 0 s, so VlosStepMovingToTolp, which needs more than 1 s, keeps
    // waiting.
    return mark ? mark->greenTimer.GetElapsed() : 0.0;
}

bool MarkStopped()
{
    const CLessonFeature_HoverMark* mark = GetHoverMarkFeature();
    return !mark || !mark->moving;
}
}  // namespace

TVec3 VlosPoint(int index)
{
    if (index < 0 || index >= VLOS_POINT_COUNT)
        return kVlosTolp;
    const float* p = GetVlosPoint(index);
    return TVec3{p[0], p[1], p[2]};
}

float VlosWindGust(float speed_kmh)
{
    // The lessons' winds of 0, 5 and 12 km/h give gust values of 0, 20 and 30. Speeds outside that
    // range are caught before the interpolation and take the end values.
    if (speed_kmh <= 0.0f)
        return 0.0f;
    if (speed_kmh >= 12.0f)
        return 30.0f;
    return InterpolateThreePoints(speed_kmh, 0.0f, 5.0f, 12.0f, 0.0f, 20.0f, 30.0f);
}

float VlosWindDirection(float rowDirection_deg)
{
    if (rowDirection_deg != VLOS_WIND_RANDOM)
        return rowDirection_deg;
    // Scales a draw of 0 to 32767 to a full circle; 8192 gives about 90 degrees.
    return (float)RandomValue() * 360.0f / 32767.0f;
}

// ---------------------------------------------------------------- set-up

void VlosSetDefaultParameters(CPropertySet_LessonCommon& c)
{
    c.m_vPilotPos = kVlosPilotPos;
    c.m_iPilotPosRow = -1;
    c.m_iMainCameraMode = 1;   // zoom manual
    c.m_bEngineRunning = 0;
    c.m_iInstrumentPanel = LESSON_PANEL_FDBK_ONLY;
    c.m_iTimeBarLayout = 1;
}

void VlosSetSubLessonParameters(CPropertySet_LessonCommon& c, int& hint, float windSpeed_kmh, float windDirection_deg)
{
    // The handle is dropped without releasing its message, so an earlier hint must already have
    // been released, as VlosStop does.
    hint = -1;
    c.m_fTimeLimit = -1.0f;
    c.m_vModelStartPos = kVlosTolp;
    c.m_vModelStartHpr = TVec3{180.0f, 0.0f, 0.0f};
    c.m_bEngineRunning = 0;
    c.m_bForceSignalLoss = 0;
    c.m_vSignalLossPos = kVlosTolp;
    c.m_fWindSpeedKmh = windSpeed_kmh;
    // Rows say where the wind comes from, while this parameter says where it blows to. A row value
    // of 180 becomes 360, which is +y and so towards the pilot. The sum is not wrapped and can
    // reach 540 for a random direction.
    c.m_fWindToHeading = VlosWindDirection(windDirection_deg) + 180.0f;
    c.m_fWindPitch = 0.0f;
    c.m_fWindGust = VlosWindGust(windSpeed_kmh);
    c.m_vWindsockPos = TVec3{-197.5f, 447.5f, VLOS_GROUND_Z};
}

void VlosSetupScene()
{
    if (CLessonFeature_HoverMark* mark = GetHoverMarkFeature())
    {
        mark->Start();
        mark->SetPosition(kVlosTolp);
        // Up to 2 m from the mark is the good zone and beyond 4 m the bad one; between them the
        // hold neither fills nor drains.
        mark->distIn = 2.0f;
        mark->distOut = 4.0f;
        // Hidden on the ground; VlosStepAscending shows it once the model has climbed into the
        // height band.
        mark->SetHidden(true, 0.0f);
    }
    if (CLessonFeature_DirectionArrows* arrows = Arrows())
        arrows->Activate();
    // The box: from 5 m in front of the pilot's line to 150 m away, 20 m to each side, up to
    // about 72.8 m; a crossing is forgiven for 5 s, except 1 s towards the pilot.
    if (CLessonFeature_InvisibleWall* wall = GetInvisibleWallFeature())
    {
        wall->Start("InvisibleWall.tga");
        // The limits are offsets from the start point, giving x from -220 to -180 and y from 300
        // to 455. The lower z limit of -99 lies far below the ground, so landing does not cross
        // it.
        wall->SetBox(kVlosTolp, TVec3{-20, -150, -99}, TVec3{20, 5, 51.8f}, TVec3{2, 5, 1}, TVec3{2, 2.5f, 1},
                     TVec3{5, 5, 5}, TVec3{5, 1, 5});
    }
    if (CLessonFeature_FlightMode* fm = GetFlightModeFeature())
        fm->Activate();
}

void VlosStop(int& hint)
{
    VlosReleaseHint(hint);
    if (CLessonFeature_FlightMode* fm = GetFlightModeFeature())
        fm->Stop();
}

// ---------------------------------------------------------------- arrows

void VlosSetZBand(float minFail, float minSuccess, float maxSuccess, float maxFail)
{
    if (CLessonFeature_DirectionArrows* arrows = Arrows())
    {
        // The limits are expected in rising order. The gaps between a fail and its success value
        // form the near zone: with the flying band, 1 m above the ground is neither good nor a
        // fail.
        arrows->minZFail = minFail;
        arrows->minZSuccess = minSuccess;
        arrows->maxZSuccess = maxSuccess;
        arrows->maxZFail = maxFail;
    }
}

void VlosClearZBand() { VlosSetZBand(kOff, kOff, kOff, kOff); }

void VlosSetHeading(float heading)
{
    if (CLessonFeature_DirectionArrows* arrows = Arrows())
        arrows->SetHeading(heading);
}

int VlosEvalMinZ()
{
    const CLessonFeature_DirectionArrows* arrows = Arrows();
    // Missing arrows count as success in this and the next two evaluations, so a lesson without
    // them is not held up by height or heading.
    return arrows ? arrows->evalMinZ : LF_RESULT_SUCCESS;
}

int VlosEvalMaxZ()
{
    const CLessonFeature_DirectionArrows* arrows = Arrows();
    return arrows ? arrows->evalMaxZ : LF_RESULT_SUCCESS;
}

int VlosEvalHeading()
{
    const CLessonFeature_DirectionArrows* arrows = Arrows();
    return arrows ? arrows->evalHeading : LF_RESULT_SUCCESS;
}

float VlosHeadingFailTime()
{
    CLessonFeature_DirectionArrows* arrows = Arrows();
    return arrows ? (float)arrows->headingFailTimer.GetElapsed() : 0.0f;
}

// ---------------------------------------------------------------- steps

bool VlosStepLanded(int flightMode, int courseLock, float heading)
{
    // Just the fully armed state lets the lesson start. The demands below are then set once, on
    // the way out of this step.
    if (ArmState() != ARMST_MOTOR_ARMED)
        return false;
    if (CLessonFeature_FlightMode* fm = GetFlightModeFeature())
    {
        fm->requiredMode = flightMode;
        fm->requiredCourseLock = courseLock;
    }
    VlosSetZBand(kBand[0], kBand[1], kBand[2], kBand[3]);
    VlosSetHeading(heading);
    return true;
}

bool VlosStepArmed(CLesson& lesson)
{
    // A full second in the air is needed, so a short hop does not count as a take-off.
    if (TimeInAir() <= 1.0f)
        return false;
    // A GPS model must have its fix before it leaves the ground: without one the position
    // hold and the return home have nothing to hold to.
    const CPartReceiver* rx = g_pEngineDynamic ? g_pEngineDynamic->m_pReceiver : nullptr;
    // The failure does not hold the step back, as the function still returns true. A receiver
    // without GPS skips the test, whatever mode the row asks for.
    if (rx && rx->IsGpsPresent() && !rx->HasGpsFix())
        lesson.AddFailure(LessonText("IDS_ES_CAESA__GPS_NOT_READY"), 1);
    return true;
}

bool VlosStepAscending(const TVec3& first)
{
    // Passes from 1.2 m above the ground upwards; the upper limit is not tested here. The mark
    // then leaves for the figure's first point.
    if (VlosEvalMinZ() != LF_RESULT_SUCCESS)
        return false;
    if (CLessonFeature_HoverMark* mark = GetHoverMarkFeature())
    {
        mark->SetHidden(false, 1.0f);
        mark->MoveTo(first, kMarkSpeed_mps);
    }
    return true;
}

bool VlosStepMovingToTolp()
{
    // Both parts are needed: time in the green while the mark is still gliding does not yet mean
    // the model is back over the start.
    if (!MarkStopped() || GreenTime() <= 1.0)
        return false;
    VlosSetHeading(CLessonFeature_DirectionArrows::CONDITION_DISABLED);
    // The lower limits lie far below the ground and the upper fail limit far above the field, so
    // being too high asks for a descent without counting as a fail.
    VlosSetZBand(kLandingBand[0], kLandingBand[1], kLandingBand[2], kLandingBand[3]);
    return true;
}

bool VlosStepDescending(CLesson& lesson, int& hint)
{
    // Waiting out a second on the ground keeps a bounce from being judged as the landing.
    if (TimeOnGround() <= 1.0f)
        return false;
    // Just the green zone passes; a landing in the near zone between the two distances fails too.
    if (MarkEval() != CLessonFeature_HoverMark::IN_GREEN)
    {
        lesson.AddFailure(LessonText("IDS_ES_CAESA__OUT_OF_LANDING_AREA"), 2);
        return false;
    }
    // Lifts the mode demand, as nothing is left to fly after the landing.
    if (CLessonFeature_FlightMode* fm = GetFlightModeFeature())
        fm->requiredMode = 0;
    if (CLessonFeature_HoverMark* mark = GetHoverMarkFeature())
        mark->SetHidden(true, 2.0f);
    VlosClearZBand();
    VlosShowHint(hint, "IDS_VLOS_PILOT__STOP_MOTORS", LMSG_INSTRUCTION);
    return true;
}

bool VlosStepDisarmed(CLesson& lesson)
{
    const int arm = ArmState();
    // Both states mean that the motors are still armed, so the lesson ends when neither applies.
    if (arm == ARMST_MOTOR_ARMED || arm == ARMST_MOTOR_ARMED_STICKS_ARMING)
        return false;
    lesson.SetState(CLesson::FINISHED);
    return true;
}

void VlosCheckGamingArea(CLesson& lesson)
{
    CLessonFeature_InvisibleWall* wall = GetInvisibleWallFeature();
    // The delayed evaluation includes the grace times given to SetBox, so a brief crossing does
    // not fail at once.
    if (wall && wall->m_bActive && wall->GetEvalDelayed() == LF_RESULT_FAIL)
        lesson.AddFailure(LessonText("IDS_ES_CAESA__OUT_OF_GAMING_AREA"), 1);
}

void VlosCheckFlightMode(CLesson& lesson)
{
    const CLessonFeature_FlightMode* fm = GetFlightModeFeature();
    // A wrong mode and a wrong course lock share one message, and a result that is merely near
    // does not fail.
    if (fm && (fm->evalMode == LF_RESULT_FAIL || fm->evalCourseLock == LF_RESULT_FAIL))
        lesson.AddFailure(LessonText("IDS_VLOS_PILOT__WRONG_FLIGHT_MODE"), 1);
}

bool VlosFrameStep(CLesson& lesson, int& step, int& hint, const TVlosFrame& f)
{
    // At most one step is taken per frame. With a tolpStep of 5 the frame owns steps 0 to 2 and 5
    // to 7, and 3 and 4 return false.
    bool done = false;
    if (step == 0)
        done = VlosStepLanded(f.flightMode, f.courseLock, f.heading);
    else if (step == 1)
        done = VlosStepArmed(lesson);
    else if (step == 2)
        done = VlosStepAscending(f.first);
    else if (step == f.tolpStep)
        done = VlosStepMovingToTolp();
    else if (step == f.tolpStep + 1)
        done = VlosStepDescending(lesson, hint);
    else if (step == f.tolpStep + 2)
        VlosStepDisarmed(lesson);
    else
        return false;
    if (done)
        ++step;
    // True means that the frame owned the step, not that the step was completed.
    return true;
}

void VlosFrameChecks(CLesson& lesson, int step, int firstModeStep, int lastModeStep)
{
    VlosCheckGamingArea(lesson);
    // Both ends are included. Before the first of them the pilot may still be switching to the
    // required mode.
    if (step >= firstModeStep && step <= lastModeStep)
        VlosCheckFlightMode(lesson);
}

// ---------------------------------------------------------------- holding a point

void VlosShowHint(int& hint, const char* key, int kind) { g_pLessonWorld->HoldMessage(hint, LessonText(key), kind); }

void VlosReleaseHint(int& hint)
{
    if (hint != -1)
        g_pLessonWorld->ReleaseMessage(hint);
    // Resetting the handle makes a second release harmless.
    hint = -1;
}

void VlosHoverHint(int& hint)
{
    // Red shows the hint and green removes it. The near zone changes nothing, which keeps the hint
    // from flickering at the edge.
    const int eval = MarkEval();
    if (eval == CLessonFeature_HoverMark::OUT_RED)
        VlosShowHint(hint, "IDS_EX_CAESA__HOVER", LMSG_HINT);
    else if (eval == CLessonFeature_HoverMark::IN_GREEN)
        VlosReleaseHint(hint);
}

int VlosWorstEval()
{
    int worst = MarkEval();
    // All evaluations use the same rising scale, so the smallest is the worst: a mark at 2 and a
    // heading at 1 give 1.
    for (int e : {VlosEvalMinZ(), VlosEvalMaxZ(), VlosEvalHeading()})
        if (e < worst)
            worst = e;
    return worst;
}

bool VlosStepHold(int& hint)
{
    CLessonFeature_Progress* progress = g_pLessonFeatures ? g_pLessonFeatures->Progress() : nullptr;
    if (!progress)
        return false;
    // A fail drains the hold at the rate a pass fills it; near the edge it stands still.
    const int worst = VlosWorstEval();
    const int mode = worst == LF_RESULT_FAIL      ? CLessonFeature_Progress::DOWN
                     : worst == LF_RESULT_BOUNDARY ? CLessonFeature_Progress::HOLD
                                                   : CLessonFeature_Progress::UP;
    // Has to be read before Update. Going from 0.99 to 1 returns true once, and a fraction that
    // stays at 1 returns false afterwards, so the ding sounds once per hold.
    const bool wasDone = progress->m_fFraction >= 1.0f;
    progress->Update(mode);
    if (wasDone || progress->m_fFraction < 1.0f)
        return false;
    VlosReleaseHint(hint);
    g_pLessonWorld->PlaySound(LSND_DING);
    return true;
}

// ---------------------------------------------------------------- point-to-point dumps

float VlosPointTimeLimit(const int* points, int count, float hold_s)
{
    float t = 0.0f;
    for (int i = 1; i < count; ++i)
    {
        const TVec3 a = VlosPoint(points[i - 1]), b = VlosPoint(points[i]);
        // The distance is taken in the horizontal plane, so height differences add no time. Three
        // legs of 10 m with four holds of 3 s give 3 * (5 + 2) + 12 + 8 = 41 s.
        t += std::hypot(b.x - a.x, b.y - a.y) * 0.5f + 2.0f;
    }
    return t + (float)count * hold_s + 2.0f * (float)count;
}

const char* VlosPointStepName(int step)
{
    static const char* const kNames[] = {"STEP_0_LANDED",         "STEP_1_ARMED",      "STEP_2_ASCENDING",
                                         "STEP_3_MOVING_TO_NEXT_POSITION", "STEP_4_FIGURE",
                                         "STEP_5_MOVING_TO_TOLP", "STEP_6_DESCENDING", "STEP_7_LANDED"};
    // The bound comes from the array itself, so a name added at the end is covered without another
    // edit.
    return step >= 0 && step < (int)(sizeof kNames / sizeof kNames[0]) ? kNames[step] : "????????";
}

void VlosDumpPoints(CStr& out, int step, int current, const int* points, int count)
{
    out.AppendFormat("Step %s\n", VlosPointStepName(step));
    out.AppendFormat("Point %d   ", current);
    out.Append("[ ");
    for (int i = 0; i < count; ++i)
    {
        if (i > 0)
            out.Append(", ");
        // For the points 13, 7, 5, 9, 13 with index 2 current this prints 13, 7, (5), 9, 13. The
        // comparison uses the index, so a repeated point is bracketed once, and an index past the
        // end brackets none.
        out.AppendFormat(i == current ? "(%d)" : "%d", points[i]);
    }
    out.Append(" ]\n");
}
