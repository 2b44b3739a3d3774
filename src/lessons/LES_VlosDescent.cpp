// LES_VlosDescent.cpp - the VLOS descent and vortex ring state lesson.
#include "lessons/LES_VlosDescent.h"

#include <cmath>

#include "dynamics/EngineDynamic.h"
#include "dynamics/RigidBody.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Draw3D.h"
#include "graphics/SG_Scene.h"
#include "graphics/SG_SceneObject.h"
#include "lessons/LES_FeatureDirectionArrows.h"
#include "lessons/LES_FeatureFlightMode.h"
#include "lessons/LES_FeatureHoverMark.h"
#include "lessons/LES_FeatureInvisibleWall.h"
#include "lessons/LES_FeatureOSD.h"
#include "lessons/LES_FeatureStar.h"
#include "lessons/LES_LessonCommon.h"
#include "lessons/LES_LessonFeatures.h"
#include "lessons/LES_LessonTables.h"
#include "lessons/LES_LessonWorld.h"
#include "lessons/LES_VlosPilot.h"
#include "parts/T_Camera.h"
#include "parts/T_ModelInfo.h"
#include "parts/T_Parachute.h"

// The three vertical rows hold the same numbers; what sets them apart are the tests on m_iLevel in
// SetSubLessonParameters() and RunVrsRow(). They have to stay ahead of the other two, since the
// code picks them with m_iLevel <= ROW_VRS_RECOVER.
const CLesson_M_VLOS_Pilot_Descent::TRow CLesson_M_VLOS_Pilot_Descent::kRows[SUB_LESSONS] = {
    {"VERTICAL_VRS_CRASH_GPS_NOWIND", 12, CCL_OFF, 0, 180, 0, 50, 0, 100, 0},
    {"VERTICAL_VRS_RECOVER_WAIT_GPS_NOWIND", 12, CCL_OFF, 0, 180, 0, 50, 0, 100, 0},
    {"VERTICAL_VRS_RECOVER_GPS_NOWIND", 12, CCL_OFF, 0, 180, 0, 50, 0, 100, 0},
    {"STRAIGHT_NOSEFWD_GPS_NOWIND", 12, CCL_OFF, 0, 180, 300, 0, 0, 70, -90},
    {"CIRCLES_NOSEFWD_GPS_NOWIND", 12, CCL_OFF, 0, 180, 0, 30, 10, 70, -90},
};

// The straight row measures its glide angle against this point, moves the hover mark to the ground
// below it and draws the help line from it.
const TVec3 CLesson_M_VLOS_Pilot_Descent::kAimPoint{-220.0f, 450.0f, 23.0f};

namespace
{
// Below this height above the ground the vertical rows are over.
const float kVrsEndHeight_m = 20.0f;
// The ways of the cyclic and the throttle the rows watch.
const float kCyclicCentred = 0.3f;   // the reflow grows while both stay within this
// Tighter than kCyclicCentred: a deflection of 0.25 would still let the reflow grow, but it
// already fails row 0.
const float kCyclicMoved = 0.2f;     // row 0 fails from this on
const float kCyclicPushed = 0.8f;    // a full push: the way out of the state, and flying at full speed
const float kThrottleDown = -0.8f;   // -1..1
// Leaving the wait of row 0 takes more than this, while staying in the fall takes only
// kThrottleKeptUp. The gap lets a stick that has just passed 0.8 slip back to 0.7 without failing
// the run.
const float kThrottleUp = 0.8f;
const float kThrottleKeptUp = 0.7f;
// The tracker climbs towards this at a rate of 1/6, so the full value would need 36 units of its
// time. The ring normally has to form on the way up, not at the end.
const float kFullReflowPayload = 6.0f;
// The circling descent's star: four turns clockwise, 10 m around the point beyond the model.
const float kStarCircleRadius_m = 10.0f;
const float kStarTime_s = 10.0f;

// Starts from a blank tracker, so nothing of an earlier run survives. The rate is the same both
// ways: a value runs down as fast as it built up.
void InitTracker(CValueTracker& t, float rate)
{
    t = CValueTracker{};
    t.TrackMode = TRACK_MODE_VELOCITY;
    t.VelocityInc = t.VelocityDec = rate;
    t.CurrentValue = t.TargetValue = 0.0f;
}

CLessonFeature_OSD* Osd() { return GetOSDFeature(); }

// Released without its fade: the hint goes the moment the stick is right again.
void ReleaseNow(int& handle)
{
    // -1 stands for no message. Resetting the handle afterwards makes a second call harmless,
    // which matters because JudgeOverTime() calls this on every frame without an error.
    if (handle != -1)
        g_pLessonWorld->ReleaseMessageNow(handle);
    handle = -1;
}

void ShowReadOut(int index, bool shown)
{
    if (CLessonFeature_OSD* osd = Osd())
        osd->SetShown(index, shown ? 1 : 0);
}

// Null while there is no engine; HeightAboveGround() relies on that to cover both cases with one
// test.
const CRigidBody* Body() { return g_pEngineDynamic ? g_pEngineDynamic->GetRigidBody() : nullptr; }
}  // namespace

CLesson_M_VLOS_Pilot_Descent::CLesson_M_VLOS_Pilot_Descent() : CLesson(13, SUB_LESSONS)
{
    InitTracker(m_trStickThrottleDown, 1.0f / 6.0f);
    InitTracker(m_trSticksWrong, 1.0f);
    InitTracker(m_trAngleWrong, 1.0f);
    InitTracker(m_trCirclesSticksWrong, 1.0f);
}

// Covers a lesson destroyed without Stop(). After a Stop() the pointer is already null and nothing
// happens.
CLesson_M_VLOS_Pilot_Descent::~CLesson_M_VLOS_Pilot_Descent() { RemoveParcel(); }

const char* CLesson_M_VLOS_Pilot_Descent::GetSubLessonName(int sub)
{
    return sub >= 0 && sub < SUB_LESSONS ? kRows[sub].name : "???";
}

void CLesson_M_VLOS_Pilot_Descent::SetDefaultParameters() { VlosSetDefaultParameters(*m_pCommon); }

// Loads the shared VLOS values first and then overwrites them with the row's own, so the order
// matters. It also puts every step counter, tracker and flag back to its start, which is what lets
// a sub-lesson be repeated. SetupScene() reads the start position written here.
void CLesson_M_VLOS_Pilot_Descent::SetSubLessonParameters()
{
    CPropertySet_LessonCommon& c = *m_pCommon;
    const TRow& r = Row();
    VlosSetSubLessonParameters(c, m_hHint, r.windKmh, r.windDir_deg);
    c.m_fTimeLimit = 0.0f;

    // A first attempt of the vertical rows starts lower; the circles start low the first time
    // and climb to the figure's height.
    const int tries = GetPassCount() + GetFailCount();
    float d = r.target_m;
    // d is the start height above VLOS_GROUND_Z. With the table's numbers the first two rows start
    // at 50 m on the first try and at 100 - 10 = 90 m later, the third always at 90 m, the
    // straight row at its full 70 m, and the circles at 10 m first and then at 70 - 20 = 50 m.
    // Passes count as tries just like failures.
    switch (m_iLevel)
    {
    case ROW_VRS_CRASH:
    case ROW_VRS_RECOVER_WAIT: d = tries > 0 ? r.target_m - 10.0f : 50.0f; break;
    case ROW_VRS_RECOVER: d = r.target_m - 10.0f; break;
    case ROW_STRAIGHT: d = r.target_m; break;
    default: d = tries < 1 ? r.lowStart_m : r.target_m - 20.0f; break;
    }
    const bool vertical = m_iLevel <= ROW_VRS_RECOVER;
    c.m_fMainCameraShadowLerp = vertical ? 0.15f : (m_iLevel == ROW_STRAIGHT ? 0.5f : 0.2f);
    c.m_fPayload = vertical ? 0.3f : 0.7f;
    c.m_vModelStartPos = TVec3{kVlosTolp.x - r.back_m, kVlosTolp.y - r.away_m, VLOS_GROUND_Z + d};
    // The offset turns the model from a base heading of 180 degrees: the vertical rows keep 180,
    // the other two get -90 + 180 = 90.
    c.m_vModelStartHpr = TVec3{r.headingOffset_deg + 180.0f, 0.0f, 0.0f};
    // The run begins in the air, so the motors must already turn, and the sticks are asked for in
    // a matching position: cyclic and rudder centred, throttle in the middle.
    c.m_bEngineRunning = 1;
    c.m_bWaitStick_Center_AilElvRud = 1;
    c.m_fWaitStick_Thr01 = 0.5f;
    c.m_bForceSignalLoss = 1;
    c.m_vSignalLossPos = kVlosTolp;
    c.m_bHideSceneObjects = 1;

    m_iStepVrs = VRS_INIT;
    m_iStepStraight = STRAIGHT_INIT;
    m_iStepCircles = CIRCLES_INIT;
    InitTracker(m_trStickThrottleDown, 1.0f / 6.0f);
    InitTracker(m_trSticksWrong, 1.0f);
    InitTracker(m_trAngleWrong, 1.0f);
    InitTracker(m_trCirclesSticksWrong, 1.0f);
    m_fAngleError_deg = m_fAngleErrorNorm = 0.0f;
    // With m_bAngleCheckActive false, Render3D() draws no glide line until the first angle of this
    // run has been measured.
    m_bAbove = m_bAngleCheckActive = m_bCirclingActive = false;
    m_swRecover.Clear();
    // The handles are only forgotten here; releasing the messages behind them is the work of
    // Stop().
    m_hHint = m_hHint2 = m_hHint3 = -1;
}

// Sets up the features the chosen row needs. Star and hover mark start out hidden, and the row's
// steps reveal them when their turn comes. Each feature may be missing, hence the test before
// every use.
void CLesson_M_VLOS_Pilot_Descent::SetupScene()
{
    CLesson::SetupScene();
    // Still air: rising or sinking air would move the sink into the own wake that the lesson
    // teaches by.
    g_pLessonWorld->HoldThermal();
    const TRow& r = Row();
    const TVec3 start = m_pCommon->m_vModelStartPos;
    if (CLessonFeature_FlightMode* fm = GetFlightModeFeature())
    {
        fm->Activate();
        fm->requiredMode = r.flightMode;
        fm->requiredCourseLock = r.courseLock;
    }
    CLessonFeature_InvisibleWall* wall = GetInvisibleWallFeature();
    CLessonFeature_HoverMark* mark = GetHoverMarkFeature();
    CLessonFeature_Star* star = GetStarFeature();
    if (m_iLevel <= ROW_VRS_RECOVER)
    {
        if (CLessonFeature_OSD* osd = Osd())
            osd->Activate();
        if (wall)
        {
            wall->Start("InvisibleWall.tga");
            wall->SetBox(TVec3{-200, 450, 21}, TVec3{-150, -150, -100}, TVec3{150, 3, 120}, TVec3{5, 5, 10},
                         TVec3{5, 1, 10}, TVec3{5, 5, 5}, TVec3{5, 5, 5});
        }
    }
    else if (m_iLevel == ROW_STRAIGHT)
    {
        if (star)
        {
            star->Start();
            star->distOK = 3.0f;
            star->distVib = 5.0f;
            // The star waits at the model's own start point; the first step of RunStraightRow()
            // shows it and sends it ahead to the landing point.
            star->SetPlacement(start, TVec3{-90, 0, 0});
            star->SetHidden(true);
        }
        if (mark)
        {
            mark->Start();
            mark->SetPosition(TVec3{start.x, start.y, VLOS_GROUND_Z});
            mark->distIn = 4.0f;
            mark->distOut = 30.0f;
            mark->SetHidden(true, 0.0f);
        }
        if (wall)
        {
            wall->Start("InvisibleWall.tga");
            wall->SetBox(TVec3{-200, 450, 0}, TVec3{-400, -20, 0}, TVec3{20, 10, 120}, TVec3{5, 5, 5}, TVec3{5, 5, 5},
                         TVec3{5, 5, 5}, TVec3{5, 5, 5});
        }
    }
    else
    {
        if (mark)
        {
            mark->Start();
            mark->SetPosition(VlosPoint(5));
            mark->distIn = 2.0f;
            mark->distOut = 3.0f;
            mark->SetHidden(true, 0.0f);
        }
        if (star)
        {
            star->Start();
            star->distOK = 3.0f;
            star->distVib = 5.0f;
            star->SetHidden(true);
        }
        if (wall)
        {
            wall->Start("InvisibleWall.tga");
            wall->SetBox(TVec3{-200, 450, 21}, TVec3{-30, -100, -100}, TVec3{30, 3, 120}, TVec3{5, 5, 10},
                         TVec3{5, 1, 10}, TVec3{5, 5, 5}, TVec3{5, 5, 5});
        }
        if (CLessonFeature_OSD* osd = Osd())
            osd->Activate();
    }
    if (CLessonFeature_DirectionArrows* arrows = GetDirectionArrowsFeature())
        arrows->Activate();
    // Created only if none is held, so setting up twice does not leave a second parcel in the
    // scene. PlaceParcel() gives it its position each frame.
    if (!m_pParcel && g_pScene)
        m_pParcel = g_pScene->CreateSceneObject(SCENE_GROUP_DEFAULT, "Parcel.ive", SCENE_KIND_CODE, 0, false, false);
    m_trStickThrottleDown.CurrentValue = m_trStickThrottleDown.TargetValue = 0.0f;
    // The model is placed in the air with its motors running, which keeps the parts' state:
    // without this a repeat would start inside the last run's vortex ring, its height hold
    // still wound down from the landing.
    if (g_pEngineDynamic)
    {
        g_pEngineDynamic->ResetPropsReflow();
        g_pEngineDynamic->ResetControllers();
    }
}

// Undoes what a row may have left behind at whatever step it was interrupted: the parcel, up to
// three hints, the reflow, the forced ring state and a frozen model.
void CLesson_M_VLOS_Pilot_Descent::Stop()
{
    CLesson::Stop();
    RemoveParcel();
    VlosReleaseHint(m_hHint);
    VlosReleaseHint(m_hHint2);
    VlosReleaseHint(m_hHint3);
    // The propellers fly on without the lesson's reflow and free of a forced state.
    if (g_pEngineDynamic)
    {
        g_pEngineDynamic->SetPropsValue(0.0f);
        g_pEngineDynamic->SetPropsFlag(false);
    }
    // A run can be stopped in VRS_WAIT, where two of the vertical rows hold the model still;
    // without this it would stay frozen after the lesson.
    FreezeModel(0, false);
}

void CLesson_M_VLOS_Pilot_Descent::RemoveParcel()
{
    if (m_pParcel && g_pScene)
        g_pScene->RemoveSceneObject(m_pParcel);
    m_pParcel = nullptr;
}

// Measured from the terrain height the engine holds, unlike the D values in the row methods, which
// count from the fixed VLOS_GROUND_Z. Without a body the result is 0.
float CLesson_M_VLOS_Pilot_Descent::HeightAboveGround() const
{
    const CRigidBody* b = Body();
    return b ? b->m_CGPosition.z - g_pEngineDynamic->m_fTerrainHeight : 0.0f;
}

// ---------------------------------------------------------------- the reflow

void CLesson_M_VLOS_Pilot_Descent::RunVortexReflow()
{
    // The reflow builds up only with the throttle below -0.8 and both cyclic axes within 0.3 of
    // the centre, that is, when the model sinks into its own wake. Any other stick position turns
    // the target to 0, and the value then runs down gradually instead of dropping.
    const bool down = GetFunctionValue(3) < kThrottleDown && std::fabs(GetFunctionValue(1)) <= kCyclicCentred &&
                      std::fabs(GetFunctionValue(2)) <= kCyclicCentred;
    m_trStickThrottleDown.TargetValue = down ? kFullReflowPayload : 0.0f;
    m_trStickThrottleDown.Step(-1.0f);
    if (g_pEngineDynamic)
        g_pEngineDynamic->SetPropsValue(m_trStickThrottleDown.CurrentValue);
}

// Drops the reflow at once, where RunVortexReflow() would let it fade. The vertical rows call it
// when the ring is established and the props flag has taken over holding it.
void CLesson_M_VLOS_Pilot_Descent::ResetVortexReflow()
{
    m_trStickThrottleDown.CurrentValue = m_trStickThrottleDown.TargetValue = 0.0f;
    if (g_pEngineDynamic)
        g_pEngineDynamic->SetPropsValue(0.0f);
}

// ---------------------------------------------------------------- checks

bool CLesson_M_VLOS_Pilot_Descent::CheckGamingArea()
{
    // The shared check reports through m_iState, so a state other than IN_PROGRESS afterwards
    // means that the run is over, and the caller must not judge further.
    VlosCheckGamingArea(*this);
    return m_iState != IN_PROGRESS;
}

// Returns true if it added a failure. A wrong mode is tolerated for up to 2 seconds, but a failed
// course lock counts at once when courseLockToo is set. Without the feature nothing is judged.
bool CLesson_M_VLOS_Pilot_Descent::CheckFlightMode(bool courseLockToo)
{
    CLessonFeature_FlightMode* fm = GetFlightModeFeature();
    if (!fm)
        return false;
    if (fm->modeFailTimer.GetElapsed() > 2.0 || (courseLockToo && fm->evalCourseLock == LF_RESULT_FAIL))
    {
        AddFailure(LessonText("IDS_VLOS_PILOT__WRONG_FLIGHT_MODE"), 1);
        return true;
    }
    return false;
}

// Shared by the straight and circling rows, where the ring is a mistake and not the subject: more
// than 1 second in it fails. The checks run in order and stop at the first that ends the run, so
// one call does not pile up failures.
void CLesson_M_VLOS_Pilot_Descent::CheckFastDescent(bool modeJudged, bool courseLockToo)
{
    if (g_pEngineDynamic->m_VortexRingIn.GetElapsed() > 1.0)
    {
        AddFailure(LessonText("IDS_LSS_VRS_MUST_BE_AVOIDED"), 1);
        return;
    }
    if (!CheckGamingArea() && modeJudged)
        CheckFlightMode(courseLockToo);
}

// Compares the directions in the x-z plane only; drift along y does not count. Example: 100 m
// before the aim and 50 m above it, dx = 100 and dz = -50, the way slopes 26.6 degrees down. A
// velocity of vx = 10, vz = -10 slopes 45 degrees, so the error is 18.4 degrees, and cross = -1000
// + 500 = -500 marks it as below the way.
float CLesson_M_VLOS_Pilot_Descent::GlideAngleError(const TVec3& position, const TVec3& velocity, const TVec3& aim,
                                                    bool* pAbove)
{
    const float vx = velocity.x, vz = velocity.z;
    const float dx = aim.x - position.x, dz = aim.z - position.z;
    const float lv = std::sqrt(vx * vx + vz * vz), ld = std::sqrt(dx * dx + dz * dz);
    // The y component of velocity x direction: positive when the velocity points above the way.
    const float cross = vz * dx - vx * dz;
    // Written before the early return below, so the caller gets a defined value even for a model
    // that stands still. The sign reads as above or below for an aim on the +x side, the way the
    // straight row flies.
    if (pAbove)
        *pAbove = cross > 0.0f;
    // A hovering model or one exactly at the aim has no direction to compare; this avoids a
    // division by zero and counts as no error.
    if (lv <= 0.0f || ld <= 0.0f)
        return 0.0f;
    float c = (vx * dx + vz * dz) / (lv * ld);
    // Rounding can push the quotient slightly past 1 for parallel vectors, and acos would then
    // return NaN.
    c = c < -1.0f ? -1.0f : (c > 1.0f ? 1.0f : c);
    return std::acos(c) * RAD_TO_DEG;
}

TColorRGBA8 CLesson_M_VLOS_Pilot_Descent::LerpColor3RGBA(float t, const TColorRGBA8& c0, const TColorRGBA8& c1,
                                                        const TColorRGBA8& c2)
{
    // The first half of t runs from c0 to c1, the second from c1 to c2, each stretched to 0..1.
    // For t = 0.75 the second blend gets 2 * 0.25 = 0.5, midway between c1 and c2.
    TColorRGBA8 out;
    if (t <= 0.5f)
        LerpColorRGBA(&out, 2.0f * t, c0, c1);
    else
        LerpColorRGBA(&out, 2.0f * (t - 0.5f), c1, c2);
    return out;
}

// Shows the hint as soon as something is wrong and returns true once the error has added up to
// more than 2. It only sets the tracker's target; the caller has to step the tracker every frame,
// or no time would pass.
bool CLesson_M_VLOS_Pilot_Descent::JudgeOverTime(CValueTracker& tracker, int& hint, bool wrong, const char* key,
                                                 int kind)
{
    if (!wrong)
    {
        // The hint vanishes at once but the gathered time only runs down. After 1.5 wrong and 1.0
        // right, 0.5 is left, and another 1.5 of error is enough to reach the limit, so brief
        // corrections do not wipe the slate.
        tracker.TargetValue = 0.0f;
        ReleaseNow(hint);
        return false;
    }
    // The target is far out of reach, so the value simply keeps counting while the error lasts.
    tracker.TargetValue = 9999.0f;
    VlosShowHint(hint, key, kind);
    return tracker.CurrentValue > 2.0f;
}

// ---------------------------------------------------------------- per frame

int CLesson_M_VLOS_Pilot_Descent::CurrentStep() const
{
    if (m_iLevel == ROW_STRAIGHT)
        return m_iStepStraight;
    if (m_iLevel == ROW_CIRCLES)
        return m_iStepCircles;
    return m_iStepVrs;
}

void CLesson_M_VLOS_Pilot_Descent::PostModel()
{
    // The row methods use the engine without testing it; this condition is their guarantee.
    if (m_iState == IN_PROGRESS && g_pEngineDynamic)
    {
        if (m_iLevel <= ROW_VRS_RECOVER)
            RunVrsRow();
        else if (m_iLevel == ROW_STRAIGHT)
            RunStraightRow();
        else
            RunCirclesRow();
    }
    // Outside the condition above, so the parcel stays attached to the model before and after the
    // judged part of the run too.
    PlaceParcel();
    CLesson::PostModel();
}

void CLesson_M_VLOS_Pilot_Descent::PlaceParcel()
{
    CEngineDynamic* m = g_pEngineDynamic;
    if (!m)
        return;
    const CRigidBody& b = *m->GetRigidBody();
    if (m_pParcel)
    {
        const float h = m->m_pModelInfoSet ? m->m_pModelInfoSet->GetFloat(CPropertySet_ModelInfo::ROW_PAYLOAD_ATTACH_Z) : 0.0f;
        TVec3 at;
        // The attach point is given in the body's frame, 0.1 below the model's payload height, so
        // the parcel swings round with the model when it tilts. Without model info the height
        // falls back to 0.
        b.BodyToWorldPoint(&at, TVec3{0.0f, 0.0f, h - 0.1f});
        m_pParcel->SetPositionRotation(at, b.m_Orientation, false);
    }
    // The model's own camera would look at the parcel hanging under it.
    for (int i = 0; i < m->m_nCameras; ++i)
        if (CPartCamera* cam = dynamic_cast<CPartCamera*>(m->m_apCameras[i]))
            cam->SetSelfHidden(true);
}

// Climb to height, sink until the ring has held for 2 seconds, wait for the right stick, then fall
// or recover. Row 0 must hold the throttle up and ends under the parachute; the other two must
// push the cyclic to get out. The step runs first, and the checks common to all steps follow it.
void CLesson_M_VLOS_Pilot_Descent::RunVrsRow()
{
    CEngineDynamic& m = *g_pEngineDynamic;
    const CRigidBody& b = *m.GetRigidBody();
    const float h = Row().target_m + VLOS_GROUND_Z;
    const bool crash = m_iLevel == ROW_VRS_CRASH;
    const bool freeze = m_iLevel == ROW_VRS_RECOVER_WAIT;
    const float ail = GetFunctionValue(1), elv = GetFunctionValue(2);

    switch (m_iStepVrs)
    {
    case VRS_INIT:
        // For a target of 100 m the four limits are 98, 99, 102 and 105 m above VLOS_GROUND_Z.
        VlosSetZBand(h - 2.0f, h - 1.0f, h + 2.0f, h + 5.0f);
        ShowReadOut(0, true);
        ShowReadOut(1, true);
        m_iStepVrs = VRS_ASCENDING;
        break;
    case VRS_ASCENDING:
        if (VlosEvalMinZ() == LF_RESULT_SUCCESS)
        {
            m_iStepVrs = VRS_DESCENDING;
            VlosShowHint(m_hHint, "IDS_LSS_DESCENT_VERTICAL_FAST", LMSG_INSTRUCTION);
            // The band has to go before the model sinks, as the descent leads straight out of it.
            VlosClearZBand();
            ShowReadOut(0, false);
        }
        break;
    case VRS_DESCENDING:
        if (b.m_Velocity.z < -1.8f)
            VlosReleaseHint(m_hHint);
        RunVortexReflow();
        if (!m.m_VortexRingIn.IsStopped())
        {
            // Set as soon as the ring begins, to hold the model in it: the reflow is reset 2
            // seconds later, and easing the sticks must not end the state early.
            m.SetPropsFlag(true);
            if (m.m_VortexRingIn.GetElapsed() > 2.0)
            {
                m_iStepVrs = VRS_WAIT;
                if (crash)
                {
                    VlosShowHint(m_hHint, "IDS_LSS_VRS_PUSH_THR_ALL_UP", LMSG_FAILURE);
                    VlosShowHint(m_hHint2, "IDS_LSS_VRS_NOTE_THR_USELESS_IN_VRS", LMSG_HINT);
                }
                else
                {
                    VlosShowHint(m_hHint, "IDS_LSS_VRS_PUSH_PITCH_ROLL_STICK_TO_EXIT_VRS", LMSG_FAILURE);
                    VlosShowHint(m_hHint2, "IDS_LSS_VRS_INCREASE_VEL_H_TO_EXIT_VRS", LMSG_HINT);
                }
                // Row 0 and the waiting row stop the model in the air until the pilot reacts.
                // ROW_VRS_RECOVER goes on falling, so there the reaction has to come in time.
                if (crash || freeze)
                    FreezeModel(0, true);
                ResetVortexReflow();
            }
        }
        break;
    case VRS_WAIT:
        if (crash)
        {
            if (GetFunctionValue(3) > kThrottleUp)
            {
                // The props flag is left set on purpose of the step: the model stays in the ring
                // even at full throttle, which is what this row demonstrates.
                m_iStepVrs = VRS_IN_VORTEX_RING;
                FreezeModel(0, false);
            }
        }
        else if (std::fabs(ail) > kCyclicPushed || std::fabs(elv) > kCyclicPushed)
        {
            m_iStepVrs = VRS_IN_VORTEX_RING;
            VlosReleaseHint(m_hHint);
            // Lifting the forced state lets the ring end. Whether it really does is decided in the
            // next step by m_VortexRingOut, not by the stick.
            m.SetPropsFlag(false);
            if (freeze)
                FreezeModel(0, false);
        }
        break;
    case VRS_IN_VORTEX_RING:
        if (crash)
        {
            if (GetFunctionValue(3) < kThrottleKeptUp)
            {
                AddFailure(LessonText("IDS_LSS_VRS_PUSH_THR_ALL_UP"), 1);
                break;
            }
            if (HeightAboveGround() < kVrsEndHeight_m)
            {
                m_iStepVrs = VRS_END;
                VlosReleaseHint(m_hHint);
                VlosReleaseHint(m_hHint2);
                ShowReadOut(1, false);
                // A model may have no parachute; the step changes all the same.
                if (CParachute* p = m.GetParachute())
                    p->Deploy();
                g_pLessonWorld->PlaySound(LSND_DING);
            }
        }
        else if (!m.m_VortexRingOut.IsStopped())
        {
            m_iStepVrs = VRS_END;
            g_pLessonWorld->PlaySound(LSND_DING);
            VlosReleaseHint(m_hHint);
            VlosReleaseHint(m_hHint2);
            // Starts the 3 seconds in which the model must stay clear of a new ring before the run
            // counts as passed.
            m_swRecover.Restart();
        }
        break;
    case VRS_END:
        if (crash)
        {
            // The step before was left below this same height, so normally the run finishes on the
            // very next frame.
            if (HeightAboveGround() < kVrsEndHeight_m)
                SetState(FINISHED);
        }
        else if (!m.m_VortexRingIn.IsStopped())
            AddFailure(LessonText("IDS_LSS_VRS_MUST_BE_AVOIDED"), 1);
        else if (m_swRecover.GetElapsed() > 3.0)
        {
            ShowReadOut(1, false);
            SetState(FINISHED);
        }
        else if (HeightAboveGround() < kVrsEndHeight_m)
            SetState(FINISHED);
        break;
    default: break;
    }
    // The step above may have ended the run; going on could add a failure to a finished one. It
    // also means a recovered model that sinks below 20 m in VRS_END finishes and does not reach
    // the incomplete-manoeuvre check below.
    if (m_iState != IN_PROGRESS)
        return;

    // Applies from the first step on, the climb included.
    if (crash && (std::fabs(ail) >= kCyclicMoved || std::fabs(elv) >= kCyclicMoved))
    {
        AddFailure(LessonText("IDS_LSS_VRS_DO_NOT_MOVE_PITCH_ROLL"), 1);
        return;
    }
    if (!crash && HeightAboveGround() < kVrsEndHeight_m)
    {
        AddFailure(LessonText("IDS_LSS_VRS_INCOMPLETE_MANOEUVRE"), 1);
        return;
    }
    if (CheckGamingArea())
        return;
    // Relies on the order of the step values. Neither the climb nor the last step is judged for
    // the flight mode.
    if (m_iStepVrs >= VRS_DESCENDING && m_iStepVrs <= VRS_IN_VORTEX_RING)
        CheckFlightMode(true);
}

void CLesson_M_VLOS_Pilot_Descent::RunStraightRow()
{
    CEngineDynamic& m = *g_pEngineDynamic;
    const CRigidBody& b = *m.GetRigidBody();
    CLessonFeature_HoverMark* mark = GetHoverMarkFeature();
    CLessonFeature_Star* star = GetStarFeature();
    const float B = Row().target_m;
    // Stepped once per frame ahead of the judging, since JudgeOverTime() only reads the value and
    // sets the target.
    m_trSticksWrong.Step(-1.0f);
    m_trAngleWrong.Step(-1.0f);
    // The reflow works here as well: throttle down with the cyclic centred builds up a ring, which
    // CheckFastDescent() then fails. Forward cyclic beyond 0.3 keeps it away.
    RunVortexReflow();

    switch (m_iStepStraight)
    {
    case STRAIGHT_INIT:
        m_iStepStraight = STRAIGHT_DESCENDING;
        VlosShowHint(m_hHint, "IDS_LSS_DESCENT_AT_MAXIMUM_SPEED_TOWARDS_LP", LMSG_INSTRUCTION);
        if (star)
        {
            star->SetHidden(false);
            star->MoveTo(kVlosTolp + TVec3{0, 0, 1}, 100.0f);
        }
        if (mark)
        {
            mark->SetHidden(false, 0.0f);
            mark->MoveTo(TVec3{kAimPoint.x, kAimPoint.y, VLOS_GROUND_Z}, 100.0f);
        }
        break;
    case STRAIGHT_DESCENDING:
    {
        // Metres lost since the start height, 0 at the beginning.
        const float D = B + VLOS_GROUND_Z - b.m_CGPosition.z;
        if (D > 5.0f)
            VlosReleaseHint(m_hHint);
        // With B = 70 this covers a loss of more than 5 m up to 52.5 m. Before and after that
        // stretch neither the sticks nor the angle can fail the run.
        const bool judged = D > 5.0f && D <= 0.75f * B;
        // Flying at full speed: the throttle down or the cyclic pushed all the way.
        const bool sticksWrong = judged && GetFunctionValue01(3) >= 0.1f && std::fabs(GetFunctionValue(1)) <= kCyclicPushed &&
                                 std::fabs(GetFunctionValue(2)) <= kCyclicPushed;
        // Called outside the judged stretch too, where sticksWrong is false, so that the hint goes
        // and the gathered time runs down.
        if (JudgeOverTime(m_trSticksWrong, m_hHint2, sticksWrong, "IDS_LSS_FLY_AT_MAX_SPEED", LMSG_HINT))
        {
            AddFailure(LessonText("IDS_LSS_FLY_AT_MAX_SPEED"), 1);
            return;
        }
        if (judged)
        {
            m_bAngleCheckActive = true;
            m_fAngleError_deg = GlideAngleError(b.m_CGPosition, b.m_Velocity, kAimPoint, &m_bAbove);
            // Scaled for the help line: 4 degrees give 0.4, and 10 degrees, the limit judged
            // below, or more give 1.
            m_fAngleErrorNorm = m_fAngleError_deg / 10.0f > 1.0f ? 1.0f : m_fAngleError_deg / 10.0f;
            if (JudgeOverTime(m_trAngleWrong, m_hHint3, m_fAngleError_deg > 10.0f, "IDS_LSS_DESCENT_STRAIGHT_TOWARDS_LP",
                              LMSG_FAILURE))
            {
                AddFailure(LessonText("IDS_LSS_DESCENT_STRAIGHT_TOWARDS_LP"), 1);
                return;
            }
        }
        // The mark must have come to rest first; otherwise the step could end while it still
        // passes near the model.
        if (mark && mark->eval != CLessonFeature_HoverMark::OUT_RED && !mark->moving)
        {
            m_iStepStraight = STRAIGHT_LANDING;
            g_pLessonWorld->PlaySound(LSND_DING);
            if (HeightAboveGround() > 15.0f)
            {
                AddFailure(LessonText("IDS_ES_CAESA__INCORRECT_ALTITUDE"), 2);
                return;
            }
            VlosReleaseHint(m_hHint2);
            VlosReleaseHint(m_hHint3);
            if (star)
                star->SetHidden(true);
            VlosSetHeading(CLessonFeature_DirectionArrows::CONDITION_DISABLED);
            VlosSetZBand(0.0f, 0.0f, 21.25f, 1000.0f);
            if (CLessonFeature_DirectionArrows* arrows = GetDirectionArrowsFeature())
                arrows->SuppressZ(3.0f);
            // CheckFastDescent() keeps judging the mode during the landing steps, so the
            // requirement is changed here and not just left behind.
            if (CLessonFeature_FlightMode* fm = GetFlightModeFeature())
                fm->requiredMode = 0;
        }
        break;
    }
    case STRAIGHT_LANDING:
        if (VlosStepDescending(*this, m_hHint))
            m_iStepStraight = STRAIGHT_LANDED;
        break;
    case STRAIGHT_LANDED: VlosStepDisarmed(*this); break;
    default: break;
    }
    if (m_iState != IN_PROGRESS)
        return;
    CheckFastDescent(m_iStepStraight >= STRAIGHT_DESCENDING, false);
}

// Climb to height, descend in circles to 10 m above the terrain, move to the landing point, land
// and disarm. Unlike the straight row it does not measure a flight path; only the throttle is
// judged during the descent.
void CLesson_M_VLOS_Pilot_Descent::RunCirclesRow()
{
    CEngineDynamic& m = *g_pEngineDynamic;
    const CRigidBody& b = *m.GetRigidBody();
    CLessonFeature_HoverMark* mark = GetHoverMarkFeature();
    CLessonFeature_Star* star = GetStarFeature();
    const float B = Row().target_m;
    const float h = B + VLOS_GROUND_Z;
    RunVortexReflow();

    switch (m_iStepCircles)
    {
    case CIRCLES_INIT:
        VlosSetZBand(h - 2.0f, h - 1.0f, h + 2.0f, h + 5.0f);
        ShowReadOut(0, true);
        m_iStepCircles = CIRCLES_ASCENDING;
        break;
    case CIRCLES_ASCENDING:
        if (VlosEvalMinZ() == LF_RESULT_SUCCESS)
        {
            m_iStepCircles = CIRCLES_DESCENDING;
            if (star)
            {
                // The centre lies 10 m from the model along -y, taken from where it is now and not
                // from its start position. The -1440 degrees are the four turns, 4 * 360.
                const TVec3 p = b.m_CGPosition;
                star->SetPlacement(TVec3{p.x, p.y - kStarCircleRadius_m, p.z}, TVec3{0, 90, 0});
                star->MoveArc(VLOS_GROUND_Z, kStarCircleRadius_m, 90.0f, -1440.0f, kStarTime_s);
                star->SetHidden(false);
            }
            VlosShowHint(m_hHint, "IDS_LSS_DESCENT_AT_MAXIMUM_SPEED_IN_CIRCLES", LMSG_INSTRUCTION);
            VlosClearZBand();
            ShowReadOut(0, false);
            m_bCirclingActive = true;
        }
        break;
    case CIRCLES_DESCENDING:
    {
        // Counted from the nominal height, not from where the descent began; a model that starts
        // slightly low in the band already has a small loss.
        const float D = h - b.m_CGPosition.z;
        const float H = HeightAboveGround();
        if (D > 5.0f)
            VlosReleaseHint(m_hHint);
        m_trCirclesSticksWrong.Step(-1.0f);
        // The cyclic is left out because it is needed to fly the circle. The result is not used:
        // the same limit is tested after the switch.
        JudgeOverTime(m_trCirclesSticksWrong, m_hHint2, D > 5.0f && GetFunctionValue01(3) >= 0.1f,
                      "IDS_LSS_DESCENT_AT_MAXIMUM_SPEED_IN_CIRCLES", LMSG_FAILURE);
        // Goes from 0.2 at 70 m, the value set for this row, to 1 at 10 m; at 40 m it is 0.6.
        g_pLessonWorld->SetMainCameraShadowLerp(MapLinearClamped(H, 10.0f, 70.0f, 1.0f, 0.2f), false);
        if (H < 10.0f)
        {
            m_iStepCircles = CIRCLES_MOVING_TO_TOLP;
            g_pLessonWorld->PlaySound(LSND_DING);
            VlosReleaseHint(m_hHint2);
            if (star)
                star->SetHidden(true);
            if (mark)
            {
                mark->MoveTo(VlosPoint(13), 2.0f);
                mark->SetHidden(false, 0.0f);
            }
            m_bCirclingActive = false;
        }
        break;
    }
    case CIRCLES_MOVING_TO_TOLP:
        if (VlosStepMovingToTolp())
            m_iStepCircles = CIRCLES_LANDING;
        break;
    case CIRCLES_LANDING:
        if (VlosStepDescending(*this, m_hHint))
            m_iStepCircles = CIRCLES_LANDED;
        break;
    case CIRCLES_LANDED: VlosStepDisarmed(*this); break;
    default: break;
    }
    if (m_iState != IN_PROGRESS)
        return;
    // The tracker is stepped only in CIRCLES_DESCENDING, so in the later steps its value stands
    // still and errors no longer add up.
    if (m_trCirclesSticksWrong.CurrentValue > 2.0f)
    {
        AddFailure(LessonText("IDS_LSS_DESCENT_AT_MAXIMUM_SPEED_IN_CIRCLES"), 1);
        return;
    }
    // The ring and the area are checked in every step, the flight mode only in the descent and on
    // the way to the landing point.
    CheckFastDescent(m_iStepCircles == CIRCLES_DESCENDING || m_iStepCircles == CIRCLES_MOVING_TO_TOLP, true);
}

// ---------------------------------------------------------------- drawing and dump

void CLesson_M_VLOS_Pilot_Descent::Render3D()
{
    CLesson::Render3D();
    // The help lines are for pilots who have failed at least three times.
    if (GetFailCount() < 3 || !g_pEngineDynamic || m_iState != IN_PROGRESS)
        return;
    const TVec3 p = g_pEngineDynamic->GetRigidBody()->m_CGPosition;
    if (m_iLevel == ROW_STRAIGHT && m_iStepStraight == STRAIGHT_DESCENDING && m_bAngleCheckActive)
    {
        // The line to the aim point leans off the model by the error, above or below the way.
        const TVec3 at{p.x, p.y, p.z + (m_bAbove ? -m_fAngleErrorNorm : m_fAngleErrorNorm)};
        // Green without error, yellow at 5 degrees, red from 10 on.
        TColorRGBA8 c = LerpColor3RGBA(m_fAngleErrorNorm, TColorRGBA8{0, 255, 0, 255}, TColorRGBA8{255, 255, 0, 255},
                                       TColorRGBA8{255, 0, 0, 255});
        // The line also grows more solid: alpha is 50 without error, 132 at 0.4 and 255 at 1,
        // which still fits the byte.
        c.a = (uint8_t)(int)(m_fAngleErrorNorm * 205.0f + 50.0f);
        g_GRColor = c;
        GR_DrawLine3D(kAimPoint, at);
    }
    else if (m_iLevel == ROW_CIRCLES && m_iStepCircles == CIRCLES_DESCENDING && m_bCirclingActive)
    {
        const TVec3 s = m_pCommon->m_vModelStartPos;
        // Built from the start position, so the axis stays fixed while the model circles. The
        // first line marks the axis from the target height to the ground, the second joins it to
        // the model at its present height.
        const float cx = s.x, cy = s.y - kStarCircleRadius_m;
        g_GRColor = TColorRGBA8{255, 255, 255, 40};
        GR_DrawLine3D(TVec3{cx, cy, Row().target_m + VLOS_GROUND_Z}, TVec3{cx, cy, VLOS_GROUND_Z});
        GR_DrawLine3D(p, TVec3{cx, cy, p.z});
    }
}

// Each table is indexed by the step value, so it must follow the order of its row's step enum, and
// the bounds below must match its length. The two recovery rows share one table.
const char* CLesson_M_VLOS_Pilot_Descent::StepName(int row, int step)
{
    static const char* const kVrsCrash[] = {"STEP_0_INIT", "STEP_1_ASCENDING", "STEP_2_DESCENDING",
                                            "STEP_3_WAIT_THROTTLE_UP", "STEP_4_IN_VORTEX_RING", "STEP_5_PARACHUTE"};
    static const char* const kVrsRecover[] = {"STEP_0_INIT", "STEP_1_ASCENDING", "STEP_2_DESCENDING",
                                              "STEP_3_WAITING_LATERAL_STICK", "STEP_4_VORTEX_RING", "STEP_5_RECOVER"};
    static const char* const kStraight[] = {"STEP_0_INIT", "STEP_1_DESCENDING", "STEP_2_LANDING", "STEP_3_LANDED"};
    static const char* const kCircles[] = {"STEP_0_INIT", "STEP_1_ASCENDING", "STEP_2_DESCENDING",
                                           "STEP_3_MOVING_TO_TOLP", "STEP_4_DESCENDING", "STEP_5_LANDED"};
    if (step < 0)
        return "????????";
    switch (row)
    {
    case ROW_VRS_CRASH: return step < 6 ? kVrsCrash[step] : "????????";
    case ROW_VRS_RECOVER_WAIT:
    case ROW_VRS_RECOVER: return step < 6 ? kVrsRecover[step] : "????????";
    case ROW_STRAIGHT: return step < 4 ? kStraight[step] : "????????";
    case ROW_CIRCLES: return step < 6 ? kCircles[step] : "????????";
    default: return "????????";
    }
}

void CLesson_M_VLOS_Pilot_Descent::Dump(CStr& out)
{
    CLesson::Dump(out);
    out.Append("\n");
    // Each kind of row has its own step counter; CurrentStep() picks the one that belongs to
    // m_iLevel, and StepName() needs the same row to choose the table.
    out.AppendFormat("Step %s\n", StepName(m_iLevel, CurrentStep()));
    if (m_iLevel == ROW_STRAIGHT)
    {
        out.AppendFormat("Tracker_TimeSticksWrong %.1f\n", m_trSticksWrong.CurrentValue);
        out.AppendFormat("AngleError %.1f deg  (%.2f) %s  ", m_fAngleError_deg, m_fAngleErrorNorm, m_bAbove ? "/\\" : "\\/");
        out.AppendFormat("Tracker_AngleWrong %.1f\n", m_trAngleWrong.CurrentValue);
    }
    else if (m_iLevel == ROW_CIRCLES)
        out.AppendFormat("Tracker_TimeSticksWrong %.1f\n", m_trCirclesSticksWrong.CurrentValue);
    out.Append("Tracker_StickThrottleDownTime  ");
    m_trStickThrottleDown.DebugText(out);
}
