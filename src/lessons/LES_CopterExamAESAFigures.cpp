// LES_CopterExamAESAFigures.cpp - the step machines of the multirotor exam's figures, one frame
// each, run from PostModel while the exam is IN_PROGRESS. Each watches the model, moves the
// marks on, fills the progress and reports the figure's own failures; the wall's gaming-area
// check runs in every one of them.
#include <cfloat>
#include <cmath>

#include "core/FrameClock.h"
#include "core/MathUtil.h"
#include "core/Random.h"
#include "core/SignalGen.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/RigidBody.h"
#include "graphics/SG_SceneObject.h"
#include "lessons/LES_CopterExamAESA.h"
#include "lessons/LES_FeatureDirectionArrows.h"
#include "lessons/LES_FeatureFlightMode.h"
#include "lessons/LES_FeatureHoverMark.h"
#include "lessons/LES_FeatureOSD.h"
#include "lessons/LES_FeaturePattern.h"
#include "lessons/LES_FeatureStar.h"
#include "lessons/LES_LessonCommon.h"
#include "lessons/LES_LessonFeatures.h"
#include "lessons/LES_LessonWorld.h"
#include "parts/T_ModelInfo.h"
#include "parts/T_Radio.h"
#include "parts/T_RadioChannels.h"
#include "parts/T_Receiver.h"

namespace
{
using HM = CLessonFeature_HoverMark;

// Passed to SetArrowsZ for a bound that the step leaves out; four of them clear the whole height
// band.
const float kUnset = -99999.0f;
const float kHeadingDisabled = CLessonFeature_DirectionArrows::CONDITION_DISABLED;
const float kNoseForward = CLessonFeature_DirectionArrows::HEADING_NOSE_FORWARD;
// The centre line of the S figure and the helix, and the take-off and landing point.
const float kCentreX = -200.0f;
const TVec3 kTakeOff{-200, 450, 21};
// The cyclists ride at this height (their centre) and stand on the ground just above 21 m.
const float kCyclistCentreZ = 22.5f;
const float kCyclistGroundZ = 21.02f;

// Dereferences without a check, so a step machine may run only while the engine holds a model with
// a rigid body.
const CRigidBody& Body() { return *g_pEngineDynamic->GetRigidBody(); }
bool Airborne(float t) { return g_pEngineDynamic->GetTimeInAir() > t; }
bool Grounded(float t) { return g_pEngineDynamic->GetTimeOnGround() > t; }
float HorizontalSpeed2() { return Body().m_Velocity.x * Body().m_Velocity.x + Body().m_Velocity.y * Body().m_Velocity.y; }

void ZoomNorm(float norm) { g_pLessonWorld->SetMainCameraZoomNorm(norm); }
void ShadowAim(float value) { g_pLessonWorld->SetMainCameraShadowLerp(value, false); }
void ShowAltitude(bool shown)
{
    // The OSD feature can be absent, and then the call does nothing.
    if (CLessonFeature_OSD* osd = GetOSDFeature())
        osd->SetShown(CLessonFeature_OSD::IT_ALT, shown ? 1 : 0);
}
// Both checks quiet for a while: the pilot gets time to turn and climb onto a new leg.
void SuppressArrows(CLessonFeature_DirectionArrows* a, float seconds)
{
    a->SuppressHeading(seconds);
    a->SuppressZ(seconds);
}
// A missing generator reads as zero, which is a centred stick for the orientation figure.
float Sine(CSignalGenSine* g) { return g ? g->GetValue() : 0.0f; }
// Zero on either side counts as no change. The first frame, with the previous velocity still at
// its initial 0, therefore adds nothing, and neither does a stop exactly at 0.
bool SignChanged(float before, float now) { return (before < 0.0f && now > 0.0f) || (before > 0.0f && now < 0.0f); }
}  // namespace

// ---------------------------------------------------------------- H: hover

void CLesson_Copter_Exam_AESA::RunHover()
{
    HM* mark = GetHoverMarkFeature();
    CLessonFeature_DirectionArrows* a = GetDirectionArrowsFeature();
    CLessonFeature_Progress* progress = g_pLessonFeatures->Progress();
    if (m_iHoverStep == 0)
    {
        // The hover only begins after two seconds of lesson and one second in the air. Until then
        // the function returns before the wall check and before any progress is counted.
        if (m_swLesson.GetElapsed() > 2.0 && Airborne(1.0f))
        {
            CheckGps();
            // CheckGps can fail the run, so the state is read again before the timer starts and
            // the mark appears.
            if (m_iState != IN_PROGRESS)
                return;
            StartLessonTimer();
            mark->SetHidden(false, 0.0f);
            m_iHoverStep = 1;
        }
        return;
    }
    if (!CheckGamingArea())
        return;
    // Until the first hover time the mark creeps on towards its spot 10 m out.
    if (progress->m_fFraction == 0.0f)
        mark->MoveTo(TVec3{-200, 440, 21}, 5.0f);
    // The frame's verdict is the worst of the mark, both height checks and the heading. It is
    // found by taking the lowest value, so it relies on the LF_RESULT codes rising from fail over
    // boundary to success.
    int value = LF_RESULT_SUCCESS;
    // Only the outer red zone raises the hint; the gray middle zone lowers the verdict but
    // releases the hint like the green one does.
    if (mark->eval == HM::OUT_RED)
    {
        HoldHint("IDS_EX_CAESA__HOVER", LMSG_FAILURE);
        value = LF_RESULT_FAIL;
    }
    else if (mark->eval == HM::MID_GRAY)
        value = LF_RESULT_BOUNDARY;
    else
        ReleaseHint();
    for (int e : {a->evalMinZ, a->evalMaxZ, a->evalHeading})
        value = e < value ? e : value;
    // The fraction is driven by Update alone here, unlike the other figures, which derive it from
    // their step. It also steers the mark: once it leaves 0, the MoveTo above is no longer sent.
    progress->Update(value);
    if (progress->m_fFraction >= 1.0f)
        SetState(SUCCEEDED);
}

// ---------------------------------------------------------------- S: the S figure

void CLesson_Copter_Exam_AESA::RunS()
{
    if (!CheckGamingArea())
        return;
    CLessonFeature_DirectionArrows* a = GetDirectionArrowsFeature();
    CLessonFeature_Pattern* pattern = GetPatternFeature();
    const CRigidBody& b = Body();
    const TVec3 p = b.m_Position;
    // Sign of the wanted flight direction along y. The pilot stands at y 460, so flying away
    // lowers y and gives -1, while coming gives +1.
    const float d = m_bAway ? -1.0f : 1.0f;
    // The weave is measured from the start position's x, whereas the last crossing in state 5 is
    // measured from the fixed line at -200.
    const float s = m_pCommon->m_vModelStartPos.x;
    // More than 1 m along y since the last turn point. The absolute value lets either direction
    // count here; flying the wrong way is caught by the retreat check further down.
    const bool advanced = std::fabs((m_vLastTurn.y - p.y) * d) > 1.0f;

    // Expecting walks 1, 2, 3, 4 twice and then 5, with Progress going up once per transition: 1
    // to 4 in the first weave, 5 to 8 in the second and 9 at the last crossing. A change to the
    // number of transitions must also change the 7 in state 4 and the 9 used for progress and
    // success.
    switch (Expecting)
    {
    case 0:
        // 99999.9 marks a reference not taken yet. The exact float comparison works because the
        // member is initialised with the same literal, so both must stay identical.
        if (m_vReference.x == 99999.9f)
        {
            m_vReference = p;
            m_vLastTurn = p;
            ShowAltitude(true);
        }
        // The figure starts above 40 m, which is 19 m over the ground at 21. From here on the nose
        // has to point along the flight.
        if (p.z > 40.0f)
        {
            pattern->SetHidden(false, 1.0f);
            ShowAltitude(false);
            a->SetHeading(kNoseForward);
            Expecting = 1;
        }
        break;
    case 1:
        // The 2.5 m margin on both sides makes a dead band 5 m wide around the start line, so
        // wobbling on the line does not count as a weave.
        if (p.x > s + 2.5f)
        {
            StartLessonTimer();
            ++Progress;
            m_vLastTurn = p;
            Expecting = 2;
        }
        break;
    case 2:
        if (advanced)
        {
            ++Progress;
            Expecting = 3;
        }
        break;
    case 3:
        if (p.x < s - 2.5f)
        {
            // The turn point is taken again at each side swing, so the next state measures its 1 m
            // along y from here. The last one is also what state 5 compares with.
            ++Progress;
            m_vLastTurn = p;
            Expecting = 4;
        }
        break;
    case 4:
        if (advanced)
        {
            // Two weaves, then the last crossing of the centre line.
            Expecting = Progress == 7 ? 5 : 1;
            ++Progress;
        }
        break;
    case 5:
        // True once the model is on the other side of x = -200 than the last turn point. With the
        // turn taken at x = -206, for example, it fires as soon as the model reaches -200.
        if ((m_vLastTurn.x + 200.0f < 0.0f) != (p.x + 200.0f < 0.0f))
        {
            ++Progress;
            pattern->SetHidden(true, 3.0f);
            Expecting = 6;
        }
        break;
    default: break;
    }

    // The heading must have been wrong for more than two seconds, so a short slip in a turn is
    // forgiven.
    if (a->evalHeading == LF_RESULT_FAIL && a->headingFailTimer.GetElapsed() > 2.0)
        Fail("IDS_ES_CAESA__INCORRECT_HEADING_MUST_FLY_FORWARD");
    if (LessonTimerRuns())
    {
        // Despite its name this is the y of the last frame in which the model moved the right way,
        // not the furthest point reached. Any forward movement renews it, so the 3 m below apply
        // to one unbroken retreat. Flying away with 420 stored, the run fails once y exceeds 423:
        // (420 - 423.1) * -1 = 3.1.
        if (b.m_Velocity.y * d > 0.0f)
            ModelMostAdvancedPosY = p.y;
        if ((ModelMostAdvancedPosY - p.y) * d > 3.0f)
            Fail(m_bAway ? "IDS_ES_CAESA__MUST_FLY_AWAY" : "IDS_ES_CAESA__MUST_FLY_COMING");
    }
    if (a->evalVel == LF_RESULT_FAIL)
        Fail("IDS_ES_CAESA__TOO_FAST");
    if (Progress > 0)
    {
        // Counts reversals of the sideways velocity from the first side swing on. Six are allowed
        // and the seventh fails.
        if (SignChanged(m_fPrevVx, b.m_Velocity.x))
            ++CountHeadingChanges;
        if (CountHeadingChanges > 6)
            Fail("IDS_ES_CAESA__TOO_MANY_HEADING_CHANGES");
        m_fPrevVx = b.m_Velocity.x;
    }
    pattern->SetStage(LessonTimerRuns() ? Progress + 1 : Progress);
    SetProgress(Progress / 9.0f);
    // The failures above may already have ended the run, so success is only given while it is
    // still in progress. The other figures repeat this test for the same reason.
    if (m_iState == IN_PROGRESS && Progress >= 9)
        SetState(SUCCEEDED);
}

// ---------------------------------------------------------------- L: lateral translation

void CLesson_Copter_Exam_AESA::RunLateral()
{
    if (!CheckGamingArea())
        return;
    CLessonFeature_Star* star = GetStarFeature();
    const CRigidBody& b = Body();
    // Only the sideways position and the height count for the star.
    star->fixedY = b.m_Position.y;
    // Compares squares to save the root: 2 km/h is 0.5556 m/s, and its square is 0.3086. Stars do
    // not count before the timer runs.
    if (HorizontalSpeed2() > 0.308642f)   // 2 km/h
        StartLessonTimer();
    if (GetDirectionArrowsFeature()->evalVel == LF_RESULT_FAIL)
        Fail("IDS_ES_CAESA__TOO_FAST");
    if (LessonTimerRuns() && m_iLateralCount < 3 && star->collected)
    {
        // Cleared by hand so that the one collection is not counted again in the next frame for
        // the star's new place.
        star->collected = false;
        m_abLateral[m_iLateralCount] = 1;
        // The first star was placed before this function runs; it is then sent 30 m sideways to x
        // = -230 and finally back to -200. After the third collection it is not moved again.
        if (m_iLateralCount == 0)
            star->MoveTo(TVec3{-230, 440, 41}, 6.0f);
        else if (m_iLateralCount == 1)
            star->MoveTo(TVec3{-200, 440, 41}, 6.0f);
        ++m_iLateralCount;
    }
    SetProgress(m_iLateralCount / 3.0f);
    if (m_iState == IN_PROGRESS && m_iLateralCount >= 3)
        SetState(SUCCEEDED);
}

// ---------------------------------------------------------------- F: far landing

void CLesson_Copter_Exam_AESA::RunLandFar()
{
    if (!CheckGamingArea())
        return;
    HM* mark = GetHoverMarkFeature();
    CLessonFeature_DirectionArrows* a = GetDirectionArrowsFeature();
    const TVec3 p = Body().m_Position;
    // Each step is left only by its own condition, and the fraction is set along with the step (0,
    // 0.1, 0.75, 1). Success is read from the fraction, so a new step needs its own share below 1.
    switch (m_iLandingStep)
    {
    case LF_LANDED:
        if (Airborne(1.0f))
        {
            CheckGps();
            SetProgress(0.0f);
            StartLessonTimer();
            m_iLandingStep = LF_LANDED_TAKEOFFALT;
        }
        break;
    case LF_LANDED_TAKEOFFALT:
        if (a->evalMinZ == LF_RESULT_SUCCESS)
        {
            SetProgress(0.1f);
            mark->SetHidden(false, 0.25f);
            mark->MoveTo(TVec3{-200, 400, 21}, 10.0f);
            m_iLandingStep = LF_TAKEOFFALT_FARPOS;
        }
        break;
    case LF_TAKEOFFALT_FARPOS:
        // The mark must have arrived, not just be green: the model could otherwise pass by
        // hovering inside it while it is still travelling. The y limit additionally asks for the
        // model to be within 5 m of the far point's y of 400.
        if (p.y < 405.0f && mark->eval == HM::IN_GREEN && !mark->moving)
        {
            SetProgress(0.75f);
            // Now the aim is the ground: the upper success bound lies 0.25 m above the ground at
            // 21, and the upper fail bound of 1000 is far out of reach. The return-home,
            // orientation and translation figures use the same pair for their landings.
            SetArrowsZ(kUnset, kUnset, 21.25f, 1000.0f);
            mark->SetHidden(true, 3.0f);
            m_iLandingStep = LF_FARPOS_FARPOSLANDED;
        }
        break;
    case LF_FARPOS_FARPOSLANDED:
        if (Grounded(1.0f))
        {
            SetProgress(1.0f);
            mark->SetHidden(true, 1.0f);
            m_iLandingStep = LF_FARPOSLANDED;
        }
        break;
    default: break;
    }
    if (m_iState == IN_PROGRESS && g_pLessonFeatures->Progress()->m_fFraction >= 1.0f)
        SetState(SUCCEEDED);
}

// ---------------------------------------------------------------- O: orientation recovery

void CLesson_Copter_Exam_AESA::RunOrientationRecovery()
{
    if (!CheckGamingArea())
        return;
    HM* mark = GetHoverMarkFeature();
    CLessonFeature_DirectionArrows* a = GetDirectionArrowsFeature();
    const CRigidBody& b = Body();
    const TVec3 p = b.m_Position;
    switch (m_iRecoveryStep)
    {
    case OR_LANDED:
        if (Airborne(1.0f))
        {
            CheckGps();
            ShowAltitude(true);
            m_iRecoveryStep = OR_LANDED_ALT;
        }
        break;
    case OR_LANDED_ALT:
        if (a->evalMinZ == LF_RESULT_SUCCESS)
        {
            ShowAltitude(false);
            // The height band is cleared before the tumbling, because the pilot does not control
            // the attitude during it.
            SetArrowsZ(kUnset, kUnset, kUnset, kUnset);
            m_swRecovery.Restart();
            m_iRecoveryStep = OR_BLIND_ROTATION;
        }
        break;
    case OR_BLIND_ROTATION:
        // The inputs are written anew in each frame for six seconds. Only aileron, elevator and
        // rudder are overwritten here, and the view is blinded for the second half, from three to
        // six seconds. After that nothing is written any more and control returns to the pilot.
        if (m_swRecovery.GetElapsed() <= 6.0)
        {
            // The transmitter is taken over: the model tumbles round while the pilot watches.
            if (CPartRadio* radio = g_pEngineDynamic->m_pRadio)
            {
                radio->SetStageInput(RST_PLUGIN_TX_INPUT, RCH_AIL + 1, Sine(g_pSine1s));
                radio->SetStageInput(RST_PLUGIN_TX_INPUT, RCH_ELV + 1, Sine(g_pSine1500ms) * Sine(g_pSine2s));
                radio->SetStageInput(RST_PLUGIN_TX_INPUT, RCH_RUD + 1, Sine(g_pSine3s));
            }
            if (m_swRecovery.GetElapsed() > 3.0)
                m_bBlind = 1;
        }
        else
        {
            m_bBlind = 0;
            StartLessonTimer();
            // Cleared so that the six seconds of tumbling do not count towards the three seconds
            // asked for in the next step.
            m_swRecovery.Clear();
            HoldHint("IDS_EX_CAESA__DESCENT_TOWARDS_LANDING_POS", LMSG_INSTRUCTION);
            m_iRecoveryStep = OR_RECOVERING;
        }
        break;
    case OR_RECOVERING:
    {
        const float tx = kTakeOff.x - p.x, ty = kTakeOff.y - p.y;
        const float vx = b.m_Velocity.x, vy = b.m_Velocity.y;
        const float lt = std::sqrt(tx * tx + ty * ty), lv = std::sqrt(vx * vx + vy * vy);
        // Worst case as the default: a model that stands still or is exactly over the take-off
        // point has no defined angle and must not pass as flying home.
        float angle = 180.0f;
        if (lt > 0.0f && lv > 0.0f)
        {
            float c = (tx * vx + ty * vy) / (lt * lv);
            // Rounding can push the cosine just past 1 or -1, where acos returns NaN.
            c = c > 1.0f ? 1.0f : (c < -1.0f ? -1.0f : c);
            angle = std::acos(c) * RAD_TO_DEG;
        }
        // Horizontal only: the velocity must point within 30 degrees of the take-off point and
        // exceed 2 m/s (4 is the square). Height and climb play no part.
        ModelMovingTowardsPilot_AngleOK = angle < 30.0f;
        ModelMovingTowardsPilot_VelOK = vx * vx + vy * vy > 4.0f;
        // Three seconds in one go of the right direction and speed.
        if (!(ModelMovingTowardsPilot_AngleOK && ModelMovingTowardsPilot_VelOK) || m_swRecovery.IsStopped())
        {
            m_swRecovery.Clear();
            m_swRecovery.Restart();
        }
        if (m_swRecovery.GetElapsed() > 3.0)
        {
            g_pLessonWorld->PlaySound(LSND_DING);
            m_pCommon->m_fTimeLimit = 35.0f;
            ReleaseHint();
            ShadowAim(1.0f);
            // The recovery is over, so the progress stopwatch begins again from zero together with
            // the new limit of 35 for the landing.
            m_swProgress.Clear();
            m_swProgress.Restart();
            // The mark appears on the ground 10 m further along y than the model, on the pilot's
            // side, and travels from there to the take-off point. With the model at y 400 it
            // starts at 410 and leads it home.
            mark->SetPosition(TVec3{p.x, p.y + 10.0f, 21.0f});
            mark->distIn = mark->distOut = 1.0f;
            mark->MoveTo(kTakeOff, 10.0f);
            mark->SetHidden(false, 1.0f);
            a->maxZSuccess = 21.25f;
            a->maxZFail = 1000.0f;
            m_iRecoveryStep = OR_LANDPOS;
        }
        break;
    }
    case OR_LANDPOS:
        if (mark->eval == HM::IN_GREEN)
            m_iRecoveryStep = OR_LANDING;
        break;
    case OR_LANDING:
        if (Grounded(1.0f))
        {
            // Without a pass the step stays at OR_LANDING, so OR_DONE and with it FINISHED are not
            // reached.
            if (!CheckLandingArea())
                return;
            mark->SetHidden(true, 1.0f);
            m_iRecoveryStep = OR_DONE;
        }
        break;
    case OR_DONE: SetState(FINISHED); break;
    default: break;
    }
}

// ---------------------------------------------------------------- R: return home among cyclists

void CLesson_Copter_Exam_AESA::MoveIntruders(float dt)
{
    // Called once per frame before the step logic. It renews peopleTooClose from scratch, so the
    // flag describes the current frame only.
    const TVec3 m = Body().m_Position;
    m_RTH.peopleTooClose = 0;
    for (int i = 0; i < INTRUDERS; ++i)
    {
        TIntruder& in = m_RTH.intruders[i];
        in.x += dt * in.speed;
        // The height is measured to the rider's centre at 22.5 m, while the object itself is
        // placed at ground height. The distance is a full 3D one, so a model hovering more than 4
        // m above that centre is never too close.
        const float dx = m.x - in.x, dy = m.y - in.y, dz = m.z - kCyclistCentreZ;
        const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (d < 4.0f)
            m_RTH.peopleTooClose = 1;
        // The rider swerves away from the model, the harder the closer it is.
        const float side = in.y >= m.y ? 1.0f : -1.0f;
        // Sideways speed in m/s, without jumps at the borders: 2.0 up to 2 m distance, 1.1 at 3 m,
        // 0.2 at 4 m, and 0 from 6 m on. Changing one branch means adjusting its neighbours to
        // meet it.
        float dodge = 0.0f;
        if (d <= 2.0f)
            dodge = 2.0f;
        else if (d < 4.0f)
            dodge = 2.0f - (d - 2.0f) * 0.9f;
        else if (d < 6.0f)
            dodge = 0.2f - (d - 4.0f) * 0.1f;
        dodge *= side;
        // The shift stays after the model has gone; a rider only gets its lane back when it is
        // sent to the start again.
        in.y += dodge * dt;
        // Heading 90 is straight along x. Swerving towards larger y turns it down: a dodge of 1 at
        // a speed of 1 gives 45 degrees.
        const float heading = 90.0f - std::atan2(dodge, in.speed) * RAD_TO_DEG;
        // The end of the 40 m track that starts at x = -220. A passing rider is hidden but its x
        // keeps growing, which the passed test in RunReturnHome needs.
        if (in.x > -180.0f)
        {
            if (m_RTH.intruderState == INTRUDERS_PASSING)
            {
                if (in.object)
                    in.object->SetHidden(true);
            }
            else
            {
                in.x = -220.0f;
                // Five lanes 0.2 m apart around y = 440, from 439.6 for rider 0 to 440.4 for rider
                // 4. Step 4 of RunReturnHome uses the same formula, so keep the two in line.
                in.y = 440.0f + (0.25f * i - 0.5f) * 0.8f;
            }
        }
        if (in.object)
            in.object->SetPositionEulerDeg(TVec3{in.x, in.y, kCyclistGroundZ}, TVec3{heading, 0, 0}, false);
    }
}

// Steps 0 to 3 take the model up, out to y 400 and into return-home; step 4 waits for it to arrive
// and sends the riders off; steps 5 to 7 keep the pilot waiting until they have passed, then let
// him land. The riders move before the step logic, so step 5 judges this frame's distances, and
// they go on moving through the landing.
void CLesson_Copter_Exam_AESA::RunReturnHome()
{
    if (m_RTH.intruderState == INTRUDERS_LOOPING || m_RTH.intruderState == INTRUDERS_PASSING)
        MoveIntruders(g_ScaledFrameTime);
    if (!CheckGamingArea())
        return;
    HM* mark = GetHoverMarkFeature();
    CLessonFeature_DirectionArrows* a = GetDirectionArrowsFeature();
    CLessonFeature_FlightMode* fm = GetFlightModeFeature();
    const CPartReceiver* rx = g_pEngineDynamic->m_pReceiver;
    const CPartRadio* radio = g_pEngineDynamic->m_pRadio;
    // False without a receiver as well. The later steps rely on this: a model without GPS skips
    // the switch and the arrival, and the `!gps ||` tests keep rx from being dereferenced when it
    // is null.
    const bool gps = rx && rx->IsGpsPresent();
    const bool rthSwitch = radio && radio->IsReturnHomeOn();
    const TVec3 p = Body().m_Position;
    switch (m_RTH.step)
    {
    case 0:
        if (Airborne(1.0f))
        {
            CheckGps();
            StartLessonTimer();
            m_RTH.step = 1;
        }
        break;
    case 1:
        if (a->evalMinZ == LF_RESULT_SUCCESS)
        {
            mark->MoveTo(TVec3{-200, 400, 21}, 10.0f);
            mark->SetHidden(false, 0.25f);
            m_RTH.step = 2;
        }
        break;
    case 2:
        if (a->evalMinZ == LF_RESULT_SUCCESS && a->evalMaxZ == LF_RESULT_SUCCESS && mark->eval == HM::IN_GREEN &&
            !mark->moving)
        {
            fm->requiredRTH = CRTH_ON;
            m_RTH.step = 3;
        }
        break;
    case 3:
        if (!gps || rthSwitch)
        {
            mark->SetHidden(true, 1.0f);
            SetArrowsZ(kUnset, kUnset, kUnset, kUnset);
            m_RTH.step = 4;
        }
        break;
    case 4:
        if (!gps || rx->GetReturnToHomeState() == CPartReceiver::RTH_HOLD_ALT_AT_HOME)
        {
            m_RTH.sw.Restart();
            for (int i = 0; i < INTRUDERS; ++i)
            {
                TIntruder& in = m_RTH.intruders[i];
                in.x = -220.0f;
                in.y = 440.0f + (0.25f * i - 0.5f) * 0.8f;
                in.z = kCyclistGroundZ;
                // Between 1 and 3 m/s for random values from 0 to 32767, so the riders spread out
                // along the track. The 40 m take 40 s at the slowest and about 13 s at the
                // fastest.
                in.speed = 1.0f + 2.0f * RandomValue() / 32767.0f;
                if (in.object)
                    in.object->SetHidden(false);
            }
            m_RTH.intruderState = INTRUDERS_LOOPING;
            m_RTH.step = 5;
        }
        break;
    case 5:
    {
        // For 20 seconds the riders loop and the way is never clear. After that each one finishes
        // its run and is not sent back.
        if (m_RTH.sw.GetElapsed() > 20.0)
            m_RTH.intruderState = INTRUDERS_PASSING;
        // Once the model is below 36 m with the switch still on, the pilot is asked to abort the
        // return and take over.
        if (p.z < 36.0f && rthSwitch)
        {
            fm->requiredRTH = CRTH_OFF_ABORT;
            ZoomNorm(0.65f);
            ShadowAim(1.0f);
        }
        if (m_RTH.peopleTooClose)
        {
            Fail("IDS_EX_CAESA__STAY_AWAY_FROM_PEOPLE");
            if (m_iState != IN_PROGRESS)
                return;
        }
        // Starts from the state because looping riders can all be beyond -190 for a moment and
        // then reappear at the start. In the passing state x only grows, so the result stays true
        // once reached.
        bool passed = m_RTH.intruderState >= INTRUDERS_PASSING;
        for (const TIntruder& in : m_RTH.intruders)
            passed = passed && in.x >= -190.0f;
        if (passed)
        {
            HoldHint("IDS_EX_CAESA__SAFE_TO_LAND", LMSG_SUCCESS);
            fm->requiredRTH = CRTH_DONTCARE;
            mark->distIn = mark->distOut = 2.0f;
            mark->SetPosition(kTakeOff);
            mark->SetHidden(false, 0.1f);
            a->maxZSuccess = 21.25f;
            a->maxZFail = 1000.0f;
            ShadowAim(1.0f);
            m_RTH.step = 6;
        }
        break;
    }
    case 6:
        if (Grounded(1.0f))
        {
            ReleaseHint();
            if (!CheckLandingArea())
                return;
            m_RTH.step = 7;
        }
        break;
    case 7: SetState(FINISHED); break;
    default: break;
    }
}

// ---------------------------------------------------------------- X: helix

void CLesson_Copter_Exam_AESA::SetHelixStep(int step)
{
    m_iHelixStep = step;
    // Steps outside 1 to 7 have no expected height and keep the band set before. HX_NEAR depends
    // on this: it sets the landing band first and then changes to step 8.
    if (step < 1 || step > 7)
        return;
    // Success within 5 m of the expected height in the waiting steps and within 12 m in the flown
    // ones; the fail bounds are 15 m away in both. For 60 m, step 2 gives 45, 55, 65, 75 and step
    // 4 gives 45, 48, 72, 75.
    const float h = m_afExpectedZ[step - 1];
    const float w = step <= 3 ? 5.0f : 12.0f;
    SetArrowsZ(h - 15.0f, h - w, h + w, h + 15.0f);
}

// One circle seen from the pilot's side, recognised by position alone: centre line, side, far end,
// other side, near end. The left-hand version mirrors the x tests about x = -200 and keeps the y
// tests. Each step change goes through SetHelixStep so that the height band follows.
void CLesson_Copter_Exam_AESA::RunHelix()
{
    if (!CheckGamingArea())
        return;
    HM* mark = GetHoverMarkFeature();
    CLessonFeature_DirectionArrows* a = GetDirectionArrowsFeature();
    CLessonFeature_Pattern* pattern = GetPatternFeature();
    const CRigidBody& b = Body();
    const TVec3 p = b.m_Position;
    const float speed2 = HorizontalSpeed2();
    const bool right = !m_bLeft;
    switch (m_iHelixStep)
    {
    case HX_FIRST_RUN:
        ZoomNorm(0.65f);
        ShadowAim(0.2f);
        a->SetHeading(kHeadingDisabled);
        // The pattern is flattened to height scale 0 while still hidden, so that it can rise to
        // full height after it has been shown for a second.
        pattern->SetHeightScale(0.0f, 99999.9f);
        ShowAltitude(true);
        SetHelixStep(HX_WAIT_ALT);
        break;
    case HX_WAIT_ALT:
        if (a->evalMinZ == LF_RESULT_SUCCESS)
        {
            ZoomNorm(0.8f);
            ShadowAim(0.5f);
            pattern->SetHidden(false, 3.0f);
            m_swHelix.Restart();
            ShowAltitude(false);
            SetHelixStep(HX_WAIT_ZOOM_OUT);
        }
        break;
    case HX_WAIT_ZOOM_OUT:
        if (m_swHelix.GetElapsed() > 1.0)
        {
            pattern->SetHeightScale(1.0f, 1.0f);
            SetHelixStep(HX_INTRO_LOWER_Z);
        }
        break;
    case HX_INTRO_LOWER_Z:
        // Needs more than 1 m/s in addition to the right side of the centre line; a model drifting
        // across it does not start the figure.
        if (speed2 > 1.0f && (right ? p.x > kCentreX : p.x < kCentreX))
        {
            a->SetHeading(kNoseForward);
            ZoomNorm(0.65f);
            ShadowAim(0.3f);
            StartLessonTimer();
            // The track recorded so far is dropped, so the drawn track holds only the circle.
            pattern->track.KeepLast(0);
            pattern->track.recording = true;
            SetHelixStep(HX_SIDE1);
        }
        break;
    case HX_SIDE1:
        // The x and y tests together demand a real arc: for the right-hand circle beyond -190 and
        // below y 425, then back over -200 below 415, then beyond -210 above 425.
        if ((right ? p.x > -190.0f : p.x < -210.0f) && p.y < 425.0f)
            SetHelixStep(HX_FAR);
        break;
    case HX_FAR:
        if ((right ? p.x < kCentreX : p.x > kCentreX) && p.y < 415.0f)
            SetHelixStep(HX_SIDE2);
        break;
    case HX_SIDE2:
        if ((right ? p.x < -210.0f : p.x > -190.0f) && p.y > 425.0f)
            SetHelixStep(HX_NEAR);
        break;
    case HX_NEAR:
        if (p.y > 435.0f)
        {
            // Must come before SetHelixStep below, which leaves this band untouched for step 8.
            SetArrowsZ(0, 0, 26, 1000);
            a->SetHeading(kHeadingDisabled);
            // 41 m is 20 m above the ground. A model still higher than that at the near end has
            // not descended.
            if (p.z > 41.0f)
            {
                Fail("IDS_ES_CAESA__DESCENT_NOT_DONE");
                if (m_iState != IN_PROGRESS)
                    return;
            }
            pattern->track.recording = false;
            pattern->hideModelMarker = true;
            mark->SetHidden(false, 0.0f);
            SetHelixStep(HX_NEAR_GOOD_Z);
        }
        break;
    case HX_NEAR_GOOD_Z:
        // The green time has to exceed 1.5 s, so flying through the mark is not enough.
        if (mark->greenTimer.GetElapsed() > 1.5 && a->evalMinZ == LF_RESULT_SUCCESS && a->evalMaxZ == LF_RESULT_SUCCESS)
            SetHelixStep(HX_ENDPOS);
        break;
    default: break;
    }

    if (m_iHelixStep >= HX_SIDE1 && m_iHelixStep <= HX_NEAR && speed2 > 1.0f)
    {
        // A frame in which both velocity components flip counts as one change. One clean circle
        // flips each component about twice, so the limit of 12 leaves room for corrections. Below
        // 1 m/s nothing is counted and the stored velocity stays as it was.
        if (SignChanged(m_afPrevVel[0], b.m_Velocity.x) || SignChanged(m_afPrevVel[1], b.m_Velocity.y))
            ++HeadingChanges;
        if (HeadingChanges > 12)
        {
            Fail("IDS_ES_CAESA__TOO_MANY_HEADING_CHANGES");
            // Starting over keeps the same failure from being reported again in each following
            // frame.
            HeadingChanges = 0;
        }
        m_afPrevVel[0] = b.m_Velocity.x;
        m_afPrevVel[1] = b.m_Velocity.y;
    }
    if (a->evalHeading == LF_RESULT_FAIL && a->headingFailTimer.GetElapsed() > 4.0)
        Fail("IDS_ES_CAESA__INCORRECT_HEADING_MUST_FLY_FORWARD");
    if (m_iHelixStep >= HX_SIDE1)
        pattern->SetStage(m_iHelixStep - 3);
    // Step 4 gives 0, step 7 gives 0.6 and step 9, HX_ENDPOS, gives 1, which is what ends the
    // figure. Renumbering the steps shifts both this and the stage above.
    SetProgress(MapRangeClamped(m_iHelixStep, 4, 9, 0.0f, 1.0f));
    if (m_iState == IN_PROGRESS && g_pLessonFeatures->Progress()->m_fFraction >= 1.0f)
        SetState(SUCCEEDED);
}

// ---------------------------------------------------------------- T: nose-forward translation

void CLesson_Copter_Exam_AESA::TranslationLeg(const TVec3& from, const TVec3& to)
{
    g_pLessonWorld->PlaySound(LSND_DING);
    GetStarFeature()->MoveTo(to, 7.0f);
    GetHoverMarkFeature()->MoveTo(TVec3{to.x, to.y, 21.0f}, 10.0f);
    CLessonFeature_DirectionArrows* a = GetDirectionArrowsFeature();
    // The arguments are x before y, so the angle is counted from the +y direction: a leg towards
    // smaller y gives 180, one towards smaller x gives -90.
    a->SetHeading(std::atan2(to.x - from.x, to.y - from.y) * RAD_TO_DEG);
    SuppressArrows(a, 3.0f);
}

// Three opening steps show the route, then each leg ends when the model passes its end point's
// coordinate. P1 to P2 runs towards smaller y, P2 to P3 towards smaller x, P3 to P4 towards larger
// y; these comparisons are fixed and must match the points in m_avRoute. The descent, the landing
// and switching off the motors follow.
void CLesson_Copter_Exam_AESA::RunTranslation()
{
    if (!CheckGamingArea())
        return;
    HM* mark = GetHoverMarkFeature();
    CLessonFeature_Star* star = GetStarFeature();
    CLessonFeature_DirectionArrows* a = GetDirectionArrowsFeature();
    CLessonFeature_Pattern* pattern = GetPatternFeature();
    const TVec3 p = Body().m_Position;
    const TVec3* R = m_avRoute;
    switch (m_iTranslationStep)
    {
    case TR_FIRST_RUN:
        ZoomNorm(0.65f);
        ShadowAim(-0.6f);
        a->SetHeading(kHeadingDisabled);
        a->correctingVz = 1.0f;
        mark->MoveTo(TVec3{R[RP_P0].x, R[RP_P0].y, 21.0f}, 999.9f);
        mark->SetHidden(true, 0.0f);
        pattern->SetHidden(false, 3.0f);
        m_swTranslation.Restart();
        m_iTranslationStep = TR_ZOOM_OUT;
        break;
    case TR_ZOOM_OUT:
        if (m_swTranslation.GetElapsed() > 2.0)
        {
            m_swTranslation.Restart();
            m_iTranslationStep = TR_RAISE_Z;
        }
        break;
    case TR_RAISE_Z:
        if (m_swTranslation.GetElapsed() > 2.0)
        {
            ZoomNorm(0.65f);
            ShowAltitude(true);
            mark->MoveTo(TVec3{R[RP_P1].x, R[RP_P1].y, 21.0f}, 10.0f);
            m_iTranslationStep = TR_P0_P1;
        }
        break;
    case TR_P0_P1:
        // The camera's aim follows the climb, from -0.6 at the height of P0 to 0.4 at that of P1.
        ShadowAim(MapLinearClamped(p.z, R[RP_P0].z, R[RP_P1].z, -0.6f, 0.4f));
        if (a->evalMinZ == LF_RESULT_SUCCESS && a->evalMaxZ == LF_RESULT_SUCCESS &&
            ((p.x > R[RP_P1].x && p.y < R[RP_P1].y) || star->collected))
        {
            star->collected = false;
            StartLessonTimer();
            ShowAltitude(false);
            TranslationLeg(R[RP_P1], R[RP_P2]);
            m_iTranslationStep = TR_P1_P2;
        }
        break;
    case TR_P1_P2:
        ShadowAim(0.4f);
        if (p.y < R[RP_P2].y && a->evalMinZ == LF_RESULT_SUCCESS)
        {
            TranslationLeg(R[RP_P2], R[RP_P3]);
            m_iTranslationStep = TR_P2_P3;
        }
        break;
    case TR_P2_P3:
        ShadowAim(0.4f);
        if (p.x < R[RP_P3].x && a->evalMinZ == LF_RESULT_SUCCESS)
        {
            TranslationLeg(R[RP_P3], R[RP_P4]);
            m_iTranslationStep = TR_P3_P4;
        }
        break;
    case TR_P3_P4:
        ShadowAim(0.4f);
        if (p.y > R[RP_P4].y && a->evalMinZ == LF_RESULT_SUCCESS)
        {
            // Not a TranslationLeg: the last stretch descends, so it asks for no heading and goes
            // for the take-off point with only an upper bound on the height.
            g_pLessonWorld->PlaySound(LSND_DING);
            star->MoveTo(R[RP_TOLP], 7.0f);
            mark->MoveTo(kTakeOff, 10.0f);
            mark->SetHidden(false, 0.0f);
            a->SetHeading(kHeadingDisabled);
            SetArrowsZ(kUnset, kUnset, 26, 1000);
            SuppressArrows(a, 3.0f);
            m_iTranslationStep = TR_P4_TOLP;
        }
        break;
    case TR_P4_TOLP:
        ShadowAim(MapLinearClamped(p.z, R[RP_TOLP].z, R[RP_P4].z, 0.0f, 0.4f));
        // Nothing can complete this step in the upper half of the descent; the model must first be
        // below the middle between the heights of P4 and TOLP.
        if (p.z < (R[RP_P4].z + R[RP_TOLP].z) / 2.0f)
        {
            a->SetHeading(kHeadingDisabled);
            // This branch runs in every frame below the middle, so the test keeps the fade from
            // being started again and again.
            if (!pattern->IsHidden() && !pattern->fadingOut)
                pattern->SetHidden(true, 5.0f);
            if (p.y > R[RP_TOLP].y && a->evalMaxZ == LF_RESULT_SUCCESS)
            {
                g_pLessonWorld->PlaySound(LSND_DING);
                // The flown part ends here. Nothing in the later steps starts the progress
                // stopwatch again, so the final descent and the landing do not add to it.
                m_swProgress.Pause();
                star->SetHidden(true);
                SetArrowsZ(kUnset, kUnset, 21.25f, 1000);
                a->SetHeading(0.0f);
                SuppressArrows(a, 3.0f);
                m_iTranslationStep = TR_DESCENDING;
            }
        }
        break;
    case TR_DESCENDING:
        if (Grounded(1.0f))
        {
            HoldHint("IDS_VLOS_PILOT__STOP_MOTORS", LMSG_INSTRUCTION);
            SetArrowsZ(kUnset, kUnset, kUnset, kUnset);
            if (!CheckLandingArea())
                return;
            m_iTranslationStep = TR_LANDED;
        }
        break;
    case TR_LANDED:
    {
        const CPartModelInfo* info = g_pEngineDynamic->m_pModelInfo;
        // Landing alone does not finish the figure: it waits here until the motors are disarmed,
        // and without model info it stays in this step.
        if (info && info->m_nArmStateMotor == ARMST_MOTOR_DISARMED)
        {
            // A handle of -1 means that no message is held.
            if (m_hHint != -1)
                g_pLessonWorld->ReleaseMessageNow(m_hHint);
            m_hHint = -1;
            m_iTranslationStep = TR_DONE;
        }
        break;
    }
    default: break;
    }
    if (m_iTranslationStep >= TR_P4_TOLP && m_iTranslationStep <= TR_LANDED)
    {
        // Stretches the pattern with the model's height while it descends: 71 m gives (71 - 26) /
        // 45 = 1.0. The clamp is reached at 62 m (0.8) and at 80 m (1.2), so the pattern never
        // collapses near the ground.
        const float target = (p.z - 21.0f - 5.0f) / 45.0f;
        pattern->SetHeightScale(target < 0.8f ? 0.8f : (target > 1.2f ? 1.2f : target), 1.0f);
    }
    if (a->evalHeading == LF_RESULT_FAIL && a->headingFailTimer.GetElapsed() > 3.0)
        Fail("IDS_ES_CAESA__INCORRECT_HEADING");
    if (m_iTranslationStep >= TR_P1_P2)
        pattern->SetStage(m_iTranslationStep - 3);
    // Step 3 gives 0 and step 10, TR_DONE, gives 1, so success comes only after the motors are
    // off.
    SetProgress(MapRangeClamped(m_iTranslationStep, 3, 10, 0.0f, 1.0f));
    if (m_iState == IN_PROGRESS && g_pLessonFeatures->Progress()->m_fFraction >= 1.0f)
        SetState(SUCCEEDED);
}
