// FLY_CameraModes.cpp - the six camera controllers, run once per frame for the current mode,
// and the per-mode resets.
//
// Pointer inputs are read only when an event reached the camera this frame. The smoothed
// inputs of the free and follow modes are program-wide: only one camera receives pointer input
// in a frame, and a drag that moves from one view to the other keeps its momentum.
#include <cmath>

#include "core/FrameClock.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/RigidBody.h"
#include "fly/FLY_Camera.h"
#include "fly/FLY_CameraShips.h"
#include "graphics/GR_Cursor.h"
#include "input/J2_Input.h"
#include "input/J2_KeyEvent.h"
#include "parts/T_Camera.h"
#include "parts/T_Radio.h"
#include "parts/T_RadioChannels.h"
#include "scenario/SCN_Scenario.h"

namespace
{
// Pilot-position zoom defaults (norms of the zoom curve).
constexpr float ZOOM_MANUAL_DEFAULT = 0.45f;
// Not fed through CameraZoomCurve: RunZoomLand turns this norm into a margin in metres, 2 + 8 x
// 0.45 = 5.6 m by default.
constexpr float ZOOM_LAND_DEFAULT = 0.45f;
// A control position, not a norm of the zoom curve: RunZoomAuto shapes it with ApplyExpo and then
// maps it to a share of the view's height.
constexpr float ZOOM_AUTO_DEFAULT_CONTROL = 0.8f;
// Follow: default chase distance per view and the longest one, m.
constexpr float FOLLOW_DISTANCE_MAIN_M = 8.0f;
constexpr float FOLLOW_DISTANCE_CLOSEUP_M = 2.0f;
// Also the scale of the distance input: a smoothed input of 0.1 in one frame changes the distance
// by 4 m.
constexpr float FOLLOW_DISTANCE_MAX_M = 40.0f;
// Free mode without a scenario: the far plane the defaults assume, m.
constexpr float FREE_DEFAULT_FAR_PLANE_M = 200.0f;
// Free mode: the keep-on-ground band, m of clearance (on below 20, off above 25).
constexpr float KEEP_ON_GROUND_ON_M = 20.0f;
// The 5 m gap to the switch-on height is hysteresis: with a single limit, a camera hovering near
// it would flip between the two height rules from frame to frame.
constexpr float KEEP_ON_GROUND_OFF_M = 25.0f;
// Free mode pitch limit: 89 degrees keeps the heading defined.
constexpr float FREE_PITCH_LIMIT_RAD = 1.553343f;
// The horizontal field of view of an onboard camera part that has no zoom of its own.
constexpr float ONBOARD_HFOV_DEG = 90.0f;

struct TSharedSmoothing
{
    // Indexed by the FS_ constants below; the order of both must stay the same.
    float free[6] = {};     // strafe, forward, altitude, turn, pitch, wheel
    float follow[3] = {};   // turn, elevation, distance
};
TSharedSmoothing s_Smooth;

enum { FS_STRAFE, FS_FORWARD, FS_ALTITUDE, FS_TURN, FS_PITCH, FS_WHEEL };

// k is the weight of the new value: 0 keeps `from`, 1 returns `to`. Callers cap k at 1 so that a
// long frame cannot overshoot.
float Lerp(float from, float to, float k) { return from * (1.0f - k) + to * k; }

float FrameStep() { return g_RealFrameTime; }

// Unit vector of v's horizontal part, so that a pitched camera moves level and at full speed. When
// v has no horizontal part there is no direction to normalise, and the caller's (fx, fy) is used
// as it stands; it must therefore have length 1.
TVec3 HorizontalUnit(const TVec3& v, float fx, float fy)
{
    TVec3 h;
    h.Set(v.x, v.y, 0.0f);
    if (Vec3Normalize(&h) <= 0.0f)
        h.Set(fx, fy, 0.0f);
    return h;
}
}   // namespace

// ---------------------------------------------------------------------------------------------
// Pointer and page access

TCameraPointer CCamera::ReadPointer() const
{
    // The supplied pointer replaces the device completely; with neither a source nor an input
    // device the result is a pointer at rest.
    if (pointerSource)
        return *pointerSource;
    TCameraPointer p;
    if (!g_pInput)
        return p;
    const CMouse& m = g_pInput->GetMouse();
    p.leftDragX = m.m_DragLeft.x;
    p.leftDragY = m.m_DragLeft.y;
    p.rightDragX = m.m_DragRight.x;
    p.rightDragY = m.m_DragRight.y;
    p.dxFrame = m.m_Inc.x;
    p.dyFrame = m.m_Inc.y;
    p.dyLeft = m.m_IncLeft.y;
    p.dyRight = m.m_IncRight.y;
    p.wheel = m.m_Inc.z;
    for (int i = 0; i < 3; ++i)
        p.buttons[i] = g_pInput->IsMouseButtonDown(i);
    p.rightDragCtrl = (m.m_DragModsRight & KEYF_CTRL) != 0;
    p.rightDragShift = (m.m_DragModsRight & KEYF_SHIFT) != 0;
    return p;
}

bool CCamera::ShipHeld(int control) const { return m_pShips && m_pShips->IsHeld(control); }
bool CCamera::ShipClick(int control) { return m_pShips && m_pShips->PollClick(control); }
void CCamera::ShipPressed(int control, bool pressed)
{
    if (m_pShips)
        m_pShips->SetDrawnPressed(control, pressed);
}
void CCamera::ShipHidden(int control, bool hidden)
{
    if (m_pShips)
        m_pShips->SetHidden(control, hidden);
}

// Reading clears the flag, so a second call in the same frame returns false. A controller that
// needs the answer in several places has to keep it in a variable, as RunRelative does.
bool CCamera::TakePendingEvent()
{
    const bool pending = mouseEventPending[0];
    mouseEventPending[0] = false;
    return pending;
}

// The onboard camera's own body would fill the view: it is hidden while it is the view.
void CCamera::UpdateSelfHidden()
{
    // Null in every mode but relative, which is how leaving that mode makes the body visible
    // again.
    CPartCamera* wanted = mode == MODE_RELATIVE ? ActiveCameraPart() : nullptr;
    if (wanted == selfHiddenPart)
        return;
    // A part of a model that is gone is only forgotten.
    for (int i = 0; selfHiddenPart && g_pEngineDynamic && i < g_pEngineDynamic->m_nCameras; ++i)
        if (g_pEngineDynamic->m_apCameras[i] == selfHiddenPart)
            selfHiddenPart->SetSelfHidden(false);
    // Stored only after the old part was looked up in the engine's current list: the old pointer
    // may belong to a model that no longer exists, and must not be dereferenced unless it is found
    // there.
    selfHiddenPart = wanted;
    if (wanted)
        wanted->SetSelfHidden(true);
}

void CCamera::RunController()
{
    // Runs in all modes, not just the relative one, because the part has to be shown again on the
    // first frame after the mode was left.
    UpdateSelfHidden();
    if (m_pShips)
        m_pShips->RunPage(mode);
    switch (mode)
    {
    case MODE_FREE: RunFree(); break;
    case ZOOM_MANUAL: RunZoomManual(); break;
    case ZOOM_AUTO: RunZoomAuto(); break;
    case ZOOM_LAND: RunZoomLand(); break;
    case MODE_FOLLOW: RunFollow(); break;
    case MODE_RELATIVE: RunRelative(); break;
    default: break;
    }
}

// ---------------------------------------------------------------------------------------------
// Resets

void CCamera::ResetFree()
{
    SetFov(35.0f);
    lookAtEnabled = true;
    keepOnGround = false;
    groundClearance = 1.5f;
    // The top-down view starts over the origin at 80 % of the far plane, the same share that
    // RunFree uses as its ceiling; with the 200 m fallback that is 160 m. Without a scenario the
    // ordinary free mode keeps its position, since there is no pilot to go to.
    if (lookDownNorthUp)
    {
        const float farPlane = g_pScenario ? g_pScenario->GetFarPlane() : FREE_DEFAULT_FAR_PLANE_M;
        TVec3 p, hpr;
        p.Set(0.0f, 0.0f, 0.8f * farPlane);
        hpr.Set(0.0f, -89.0f, 0.0f);
        SetPosHpr(p, hpr);
    }
    else if (g_pScenario)
        SetPos(g_pScenario->GetPilotPosition());
}

void CCamera::ResetZoomManual()
{
    // zoomManualApplied is left alone on purpose of the glide: RunZoomManual eases it towards the
    // new norm instead of jumping.
    groundJumps = 2;
    zoomManualNorm = ZOOM_MANUAL_DEFAULT;
    MoveToPilot();
}

void CCamera::ResetZoomAuto()
{
    zoomAutoControl = ZOOM_AUTO_DEFAULT_CONTROL;
    zoomAutoExpo = 0.0f;
    MoveToPilot();
}

void CCamera::ResetZoomLand()
{
    // Unlike the other two pilot-position resets this one does not move the eye, so the reset
    // button in RunZoomLand calls MoveToPilot itself.
    groundJumps = 2;
    zoomLandNorm = ZOOM_LAND_DEFAULT;
}

void CCamera::ResetFollow()
{
    followHeading = followElevation = 0.0f;
    // Only the wanted distance is set here; RunFollow eases followDistanceApplied towards it.
    followDistance = viewKind == CAMERA_VIEW_CLOSEUP ? FOLLOW_DISTANCE_CLOSEUP_M : FOLLOW_DISTANCE_MAIN_M;
    PlaceBehindModel();
}

void CCamera::ResetRelative()
{
    // Clears the camera's own angles, offsets and drag bases. With a camera part present,
    // RunRelative reads the angles from the part again in the same or the next frame, and the
    // bases are taken anew while no drag is active.
    gimbalPan = gimbalTilt = gimbalRoll = 0.0f;
    relativeOffset = TVec3();
    panDragOffset = tiltDragOffset = 0.0f;
    for (int i = 0; i < 6; ++i)
        basePan[i] = baseTilt[i] = 0.0f;
}

void CCamera::SetFov(float degrees)
{
    freeVfov = vfov = degrees;
    // The norm is brought in line with the angle so that the next wheel step continues from here;
    // with a stale norm the first notch would jump back to the old zoom.
    freeZoomNorm = freeZoomApplied = ZoomNormFromFov(degrees);
}

void CCamera::SetLookDownNorthUp(bool on)
{
    // The flag has to change before ResetFree, which picks its placement by it: switching off thus
    // returns to the ordinary placement. Switching on leaves the camera where it is.
    lookDownNorthUp = on;
    if (!on)
        ResetFree();
    // Evaluated after ResetFree, which turns look-at back on. The rotate pad has no use while
    // look-at or the top-down view decides the orientation.
    ShipHidden(SC_FREE_PAD_RT, on || lookAtEnabled);
    ShipHidden(SC_FREE_LOOK, on);
    LayoutShipPages();
}

// ---------------------------------------------------------------------------------------------
// MODE_FREE

void CCamera::RunFree()
{
    // Order of the frame: buttons, raw inputs, smoothing, zoom, horizontal move, keep-away,
    // height, rotation, aim. The move comes before the rotation, so it uses the axes the view had
    // when the frame began.
    const float dt = FrameStep();
    if (ShipClick(SC_FREE_RESET))
        ResetMode();
    if (ShipClick(SC_FREE_LOOK))
        lookAtEnabled = !lookAtEnabled;
    ShipHidden(SC_FREE_PAD_RT, lookAtEnabled || lookDownNorthUp);

    // Stays zero in a frame without a pointer event, so the smoothed values below run down
    // gradually and the camera coasts to a stop.
    float in[6] = {};
    bool moveTaken = false, turnTaken = false, altTaken = false;
    if (TakePendingEvent())
    {
        const TCameraPointer ptr = ReadPointer();
        const bool padTr = ShipHeld(SC_FREE_PAD_TR), padAlt = ShipHeld(SC_FREE_ALT), padRt = ShipHeld(SC_FREE_PAD_RT);
        const bool right = ptr.buttons[1];
        if (lookDownNorthUp)
        {
            if (padTr)
            {
                in[FS_STRAFE] = ptr.leftDragX;
                in[FS_FORWARD] = -ptr.leftDragY;
                moveTaken = true;
            }
            else if (padAlt)
            {
                in[FS_ALTITUDE] = ptr.leftDragY;
                altTaken = true;
            }
            else if (right && ptr.rightDragShift)
            {
                in[FS_ALTITUDE] = ptr.rightDragY;
                altTaken = true;
            }
            else if (right)
            {
                in[FS_STRAFE] = ptr.rightDragX;
                in[FS_FORWARD] = -ptr.rightDragY;
                moveTaken = true;
            }
        }
        else
        {
            // The translate pad and a plain right drag: with look-at the camera circles the
            // model (strafe), without it the drag steers like a car (forward and turn).
            auto moveOrSteer = [&](float x, float y) {
                in[FS_FORWARD] = y;
                if (lookAtEnabled)
                {
                    in[FS_STRAFE] = x;
                    moveTaken = true;
                }
                else
                {
                    in[FS_TURN] = x;
                    moveTaken = turnTaken = true;
                }
            };
            if (padTr)
                moveOrSteer(ptr.leftDragX, ptr.leftDragY);
            else if (padAlt)
            {
                in[FS_STRAFE] = ptr.leftDragX;
                in[FS_ALTITUDE] = ptr.leftDragY;
                moveTaken = altTaken = true;
            }
            else if (padRt)
            {
                in[FS_TURN] = ptr.leftDragX;
                in[FS_PITCH] = ptr.leftDragY;
                turnTaken = true;
            }
            else if (right && ptr.rightDragCtrl)
            {
                // With look-at on, the aim at the end of the frame would overwrite any turn, so
                // the Ctrl drag is ignored.
                if (!lookAtEnabled)
                {
                    in[FS_TURN] = ptr.rightDragX;
                    in[FS_PITCH] = ptr.rightDragY;
                    turnTaken = true;
                }
            }
            else if (right && ptr.rightDragShift)
            {
                in[FS_STRAFE] = ptr.rightDragX;
                in[FS_ALTITUDE] = ptr.rightDragY;
                moveTaken = altTaken = true;
            }
            else if (right)
                moveOrSteer(ptr.rightDragX, ptr.rightDragY);
        }
        // One notch arrives as 0.2 and becomes 0.1 of the zoom range. The position of the pointer
        // matters only for the wheel; drags go on when it leaves the view.
        if (IsPointerInView())
            in[FS_WHEEL] = ptr.wheel * 0.5f;
    }

    float* s = s_Smooth.free;
    // The smoothed values are cleared along with the raw ones, otherwise the camera would keep
    // coasting after control was taken away.
    if (!IsUserControlAllowed())
    {
        for (int i = 0; i < 6; ++i)
            in[i] = s[i] = 0.0f;
        moveTaken = turnTaken = altTaken = false;
    }
    // At 0.02 s per frame k is 0.1, so a tenth of the remaining difference is taken over each
    // frame. From 0.2 s on, the input is taken over whole.
    const float k = MinF(1.0f, 5.0f * dt);
    for (int i = 0; i < 6; ++i)
        s[i] = Lerp(s[i], in[i], k);

    // Higher up, the same stick gives finer control near the centre.
    const float z = position.z;
    const float e = MapLinearClamped(z, 50.0f, 300.0f, -0.25f, -0.5f);
    // Strafe and forward are shaped a second time with -0.5 where the position moves, and turn and
    // pitch where the rotation is applied; altitude is shaped only here.
    freeStrafe = ApplyExpo(s[FS_STRAFE], e);
    freeForward = ApplyExpo(s[FS_FORWARD], e);
    freeAltitude = ApplyExpo(s[FS_ALTITUDE], e);
    freeTurn = ApplyExpo(s[FS_TURN], -0.25f);
    freePitch = ApplyExpo(s[FS_PITCH], -0.25f);

    ShipPressed(SC_FREE_PAD_TR, moveTaken);
    ShipPressed(SC_FREE_PAD_RT, turnTaken);
    ShipPressed(SC_FREE_ALT, altTaken);
    ShipPressed(SC_FREE_LOOK, lookAtEnabled);
    SetCursorShape(CURSOR_INVISIBLE_WHILE_CAMERA_DRAG, moveTaken || turnTaken || altTaken);

    // Zoom.
    const float oldNorm = freeZoomNorm;
    // Subtracting the smoothed wheel spreads a notch over several frames. At a steady frame rate
    // the parts k, k(1-k), k(1-k)^2 and so on add up to 1, so one notch moves the norm by 0.1 in
    // total.
    freeZoomNorm -= s[FS_WHEEL];
    ClampInPlace(&freeZoomNorm, 0.0f, 1.0f);
    // The curve is evaluated only when the norm really moved. An angle given to SetFov therefore
    // stays exact until the user zooms, even if the curve cannot reproduce it.
    if (freeZoomNorm != oldNorm)
    {
        freeZoomApplied = freeZoomNorm;
        freeVfov = CameraZoomCurve(freeZoomApplied);
    }

    // Speed grows with height: 30 m/s near the ground, 3000 m/s at 3000 m.
    const float v = MapLinearClamped(z, 50.0f, 3000.0f, 30.0f, 3000.0f);

    // Set ahead of the move, which takes its directions from the columns of the orientation.
    if (lookDownNorthUp)
        orientation.SetEuler(0, 0.0f, -HALF_PI_F, 0.0f);

    if (freeStrafe != 0.0f || freeForward != 0.0f)
    {
        const TVec3 right = HorizontalUnit(orientation.GetColumn(0), 1.0f, 0.0f);
        const TVec3 forward = HorizontalUnit(orientation.GetColumn(1), 0.0f, 1.0f);
        position += right * (ApplyExpo(freeStrafe, -0.5f) * v * dt) + forward * (ApplyExpo(freeForward, -0.5f) * v * dt);
    }

    // Keep-away: never inside the model.
    if (!lookDownNorthUp)
    {
        // The keep-away zone is an upright cylinder: only the horizontal distance counts, so a
        // camera high above the model is pushed aside too. A target radius of 0.5 m gives a zone
        // of 1 m.
        const float r = 2.0f * targetRadius;
        TVec3 d = position - target;
        d.z = 0.0f;
        const float len = Vec3Length(d);
        // The camera is put back on the rim in the direction it already has from the model;
        // exactly above or below it there is none, and -y is taken. Height is untouched.
        if (len < r)
        {
            if (len > 0.0f)
                d *= 1.0f / len;
            else
                d.Set(0.0f, -1.0f, 0.0f);
            position.x = target.x + d.x * r;
            position.y = target.y + d.y * r;
        }
    }

    // Height.
    float goal = position.z;
    // The same input means two things: in free height it moves the goal, on the ground it changes
    // the clearance, which never goes below 1 m, and the height then follows the terrain.
    const float a = freeAltitude * v * dt;
    if (!keepOnGround)
        goal += a;
    else
        groundClearance = MaxF(1.0f, groundClearance + a);
    if (!g_bModelCrashInhibit)
    {
        // While on the ground, goal is still the camera's present height here, so the band is
        // tested against the real clearance and not the wanted one. Terrain that falls away
        // quickly can end ground keeping as well.
        const float c = goal - groundUnderCamera;
        // The present clearance is taken over as the wanted one, so there is no jump in height:
        // entering at 19 m continues at 19 m.
        if (!keepOnGround && c < KEEP_ON_GROUND_ON_M)
        {
            keepOnGround = true;
            groundClearance = MaxF(1.0f, c);
        }
        else if (keepOnGround && c > KEEP_ON_GROUND_OFF_M)
            keepOnGround = false;
    }
    else
        keepOnGround = false;
    if (keepOnGround)
        goal = groundUnderCamera + groundClearance;
    // The ceiling applies to the ground-keeping goal as well: with a far plane of 200 m the goal
    // ends at 160 m.
    if (g_pScenario)
    {
        g_pScenario->WrapPosition(&position);
        goal = MinF(goal, 0.8f * g_pScenario->GetFarPlane());
    }
    if (position.z != goal)
    {
        // w is the weight of the old height, per frame and not scaled by time. From 10 m to a goal
        // of 12 m, one frame gives 10.2 m while keeping to the ground, which evens out bumps, and
        // 11.8 m in free height.
        const float w = keepOnGround ? 0.9f : 0.1f;
        position.z = (1.0f - w) * goal + w * position.z;
        // Needed after the smoothing, which lags behind rising ground and could leave the camera
        // below the surface.
        if (!g_bModelCrashInhibit)
            position.z = MaxF(position.z, groundUnderCamera + 1.0f);
    }

    // Rotation.
    if (freeTurn != 0.0f || freePitch != 0.0f)
    {
        float h, p, r;
        // The roll is read but written back as 0, so the horizon becomes level with the first
        // turn.
        orientation.GetEuler(0, h, p, r);
        float dh = 2.0f * ApplyExpo(freeTurn, -0.5f) * dt;
        float dp = 2.0f * ApplyExpo(freePitch, -0.5f) * dt;
        ClampInPlace(&dh, -PI_F * dt, PI_F * dt);
        ClampInPlace(&dp, -PI_F * dt, PI_F * dt);
        p += dp;
        ClampInPlace(&p, -FREE_PITCH_LIMIT_RAD, FREE_PITCH_LIMIT_RAD);
        orientation.SetEuler(0, h + dh, p, 0.0f);
    }

    // Must precede the aim: GetEyePos builds the eye from eyeBase and the side step.
    eyeBase = position;
    vfov = freeVfov;

    // Replaces whatever the rotation step produced. The ground transition is stepped first because
    // the aim takes groundCurrent.
    if (lookAtEnabled && !lookDownNorthUp)
    {
        if (lookAtOnlyTarget)
            LookAt(target);
        else
        {
            StepGroundTransition();
            AimAtTarget(target, groundCurrent, nullptr, nullptr);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// ZOOM_MANUAL

void CCamera::RunZoomManual()
{
    const float dt = FrameStep();
    if (ShipClick(SC_FPZM_RESET))
    {
        MoveToPilot();
        ResetMode();
    }
    // Norms of the zoom curve; the smaller one is the narrower view.
    static const float s_Presets[3] = {0.25f, 0.45f, 0.65f};
    for (int i = 0; i < 3; ++i)
        if (ShipClick(SC_FPZM_P1 + i))
        {
            // The reset comes first because it writes the default into zoomManualNorm and would
            // wipe out the preset.
            ResetMode();
            zoomManualNorm = s_Presets[i];
        }

    const bool sliderHeld = ShipHeld(SC_FPZM_SLIDER);
    const TCameraPointer ptr = ReadPointer();
    float c = sliderHeld ? ptr.dyLeft : 0.0f;
    // The event is taken before the pointer is tested, so one that lies outside the view is used
    // up too and does not act in a later frame.
    if (TakePendingEvent() && IsPointerInView())
        c += ptr.dyRight + 0.5f * ptr.wheel;
    if (IsUserControlAllowed())
    {
        // Moving up lowers the norm, which narrows the field of view and brings the model closer.
        zoomManualNorm -= c;
        ClampInPlace(&zoomManualNorm, 0.0f, 1.0f);
    }

    // Below a gap of 0.001 the glide stops, and with it the opaque page and the pressed slider.
    // Otherwise at 0.02 s per frame a fifth of the gap closes: from 0.45 towards 0.25 the first
    // step gives 0.41.
    const bool moving = std::fabs(zoomManualApplied - zoomManualNorm) > 0.001f;
    if (moving)
        zoomManualApplied += (zoomManualNorm - zoomManualApplied) * MinF(1.0f, 10.0f * dt);
    ShipPressed(SC_FPZM_SLIDER, moving || sliderHeld);
    pagesOpaque = moving;

    vfov = CameraZoomCurve(zoomManualApplied);
    StepGroundTransition();
    eyeBase = position;
    AimAtTarget(target, groundCurrent, nullptr, nullptr);
}

// ---------------------------------------------------------------------------------------------
// ZOOM_AUTO

void CCamera::RunZoomAuto()
{
    // Beyond this distance the eye moves along the line of sight: a long lens from the pilot's
    // spot would shake with every pixel of the model's motion.
    constexpr float MAX_EYE_DISTANCE_M = 100.0f;
    zoomAutoExpo = ApplyExpo(zoomAutoControl, -0.5f);
    LookAt(target);
    TVec3 d = target - position;
    const float dist = Vec3Normalize(&d);
    // The eye moves along the line to the model, so the direction of view stays the same. A model
    // 250 m away is seen from 100 m, with a correspondingly wider lens.
    if (dist > MAX_EYE_DISTANCE_M)
        eyeBase = target - d * MAX_EYE_DISTANCE_M;
    else
        eyeBase = position;
    // Share of the view's height the model should fill. A shaped control of 0.5 gives 62.5 % in
    // the close-up view and 55 % in the main view.
    zoomAutoScreenPercent = viewKind == CAMERA_VIEW_CLOSEUP ? 25.0f + 75.0f * zoomAutoExpo : 10.0f + 90.0f * zoomAutoExpo;
    // Measured from eyeBase, not from the pilot's spot: the lens must match the distance the eye
    // really has, or the model would be far too large once the eye was moved up.
    vfov = CameraZoomAutoVfov(ModelSize(), Vec3Length(target - eyeBase), zoomAutoScreenPercent);
}

// ---------------------------------------------------------------------------------------------
// ZOOM_LAND

void CCamera::RunZoomLand()
{
    if (ShipClick(SC_ZL_RESET))
    {
        MoveToPilot();
        ResetMode();
    }
    // Here the norm is a margin: the presets leave 8 m, 5.6 m and 3.2 m, from wide to tight.
    static const float s_Presets[3] = {0.75f, 0.45f, 0.15f};
    for (int i = 0; i < 3; ++i)
        if (ShipClick(SC_ZL_P1 + i))
        {
            ResetMode();
            zoomLandNorm = s_Presets[i];
        }

    const bool sliderHeld = ShipHeld(SC_ZL_SLIDER);
    const TCameraPointer ptr = ReadPointer();
    const bool pending = TakePendingEvent();
    if (IsUserControlAllowed())
    {
        float r = sliderHeld ? ptr.dyLeft : 0.0f;
        if (pending)
            r += ptr.dyRight + 0.5f * ptr.wheel;
        zoomLandNorm -= r;
        ClampInPlace(&zoomLandNorm, 0.0f, 1.0f);
        // A fixed 40 % of the gap per frame: from 0.45 towards 0.75 the first step gives 0.57. It
        // sits inside the control check, so the zoom also stands still while the user has no
        // control.
        zoomLandApplied += (zoomLandNorm - zoomLandApplied) * 0.4f;
    }
    ShipPressed(SC_ZL_SLIDER, sliderHeld || ptr.buttons[1] || ptr.wheel != 0.0f);

    StepGroundTransition();
    zoomLandGroundPoint.Set(target.x, target.y, groundCurrent);
    // Halfway between the model and the ground below it: with the model 30 m up, the aim is at 15
    // m.
    zoomLandAim = (target + zoomLandGroundPoint) * 0.5f;
    eyeBase = position;

    const TVec3& e = GetEyePos();
    TVec3 dir = zoomLandAim - e;
    if (Vec3Normalize(&dir) > 0.0f)
        orientation.SetFromDirection(dir);
    else
        orientation.SetEuler(0, 0.0f, 0.0f, 0.0f);
    // Horizontal distance only; the height difference is already part of the extent.
    const float d = std::sqrt((zoomLandAim.x - e.x) * (zoomLandAim.x - e.x) + (zoomLandAim.y - e.y) * (zoomLandAim.y - e.y));
    // Model and ground below it stay in the picture with a margin of 2 to 10 m.
    const float extent = 2.0f + 8.0f * zoomLandApplied + (target.z - groundCurrent);
    // With the model 20 m above ground and a norm of 0.45 the extent is 25.6 m, which at 50 m
    // distance gives about 27 degrees. Directly above or below the aim d is 0, and atan2 still
    // yields a defined 90 degrees.
    vfov = std::atan2(extent, d) * RAD_TO_DEG;
}

// ---------------------------------------------------------------------------------------------
// MODE_FOLLOW

void CCamera::RunFollow()
{
    const float dt = FrameStep();
    if (ShipClick(SC_FOLLOW_RESET))
        ResetMode();
    // Heading and elevation in degrees, then distance in metres.
    static const float s_Presets[6][3] = {{0, 0, 8}, {-90, 0, 8}, {180, 0, 8}, {0, 0, 1}, {90, 0, 8}, {-15, 0, 1}};
    for (int i = 0; i < 6; ++i)
        if (ShipClick(SC_FOLLOW_P1 + i))
        {
            // First the reset, since it writes the same three values.
            ResetFollow();
            followHeading = s_Presets[i][0];
            followElevation = s_Presets[i][1];
            followDistance = s_Presets[i][2];
            PlaceBehindModel();
        }

    const TCameraPointer ptr = ReadPointer();
    float turn = 0.0f, elevation = 0.0f, distance = 0.0f;
    bool skipGroundClamp = false;
    const bool padHeld = ShipHeld(SC_FOLLOW_PAD), sliderHeld = ShipHeld(SC_FOLLOW_SLIDER);
    if (padHeld)
    {
        turn = ptr.leftDragX;
        elevation = ptr.leftDragY;
        // While the user steers the elevation, the height floor further down is left out; it
        // applies again once the drag ends.
        skipGroundClamp = true;
    }
    if (sliderHeld)
        distance = 0.5f * ptr.dyFrame;
    bool rightDrives = false;
    if (TakePendingEvent())
    {
        // A right drag replaces the values of the pad or slider, whereas the wheel is added to the
        // distance input.
        if (ptr.buttons[1] && ptr.rightDragShift)
            distance = 0.5f * ptr.dyFrame;
        else if (ptr.buttons[1])
        {
            turn = ptr.rightDragX;
            elevation = ptr.rightDragY;
            skipGroundClamp = true;
            rightDrives = true;
        }
        distance += 0.5f * ptr.wheel;
    }
    if (!IsUserControlAllowed())
        turn = elevation = distance = 0.0f;

    const float k = MinF(1.0f, 10.0f * dt);
    float* s = s_Smooth.follow;
    s[0] = Lerp(s[0], turn, k);
    s[1] = Lerp(s[1], elevation, k);
    s[2] = Lerp(s[2], distance, k);
    const float turnShaped = ApplyExpo(s[0], -0.5f), elevationShaped = ApplyExpo(s[1], -0.5f);

    followHeading += turnShaped * 100.0f * dt;
    WrapDeg180(followHeading);
    followElevation += elevationShaped * 100.0f * dt;
    ClampInPlace(&followElevation, -80.0f, 80.0f);
    // One wheel notch is an input of 0.1, which the smoothing spreads over several frames;
    // altogether it brings the camera 4 m closer.
    followDistance -= FOLLOW_DISTANCE_MAX_M * s[2];
    ClampInPlace(&followDistance, 0.0f, FOLLOW_DISTANCE_MAX_M);
    followDistanceApplied += (followDistance - followDistanceApplied) * 0.4f;
    // Slider position, 1 at the model and 0 at the longest distance: 8 m gives 0.8.
    followDistanceNorm = 1.0f - followDistanceApplied / FOLLOW_DISTANCE_MAX_M;
    ShipPressed(SC_FOLLOW_PAD, padHeld || rightDrives);
    ShipPressed(SC_FOLLOW_SLIDER, sliderHeld);

    // A faster model is followed from a little farther away.
    const float speed = Vec3Length(targetVelocity);
    float margin;
    if (viewKind == CAMERA_VIEW_CLOSEUP)
        margin = speed * 0.075f, ClampInPlace(&margin, 0.25f, 10.0f);
    else
        margin = speed * 0.1f, ClampInPlace(&margin, 1.5f, 10.0f);
    // At 30 m/s the main view adds 3 m, so a distance of 8 m becomes 11 m. The lower limit of the
    // margin keeps some distance even with the slider at its end.
    const float chase = followDistanceApplied + margin;

    // followPoint trails the model as if towed: its goal lies on the line from the model to the
    // point itself, at the chase distance. It therefore swings in behind the flight path without
    // reading the attitude. With k = 0.2, a point 15 m away and a chase distance of 11 m, the next
    // distance is 14.2 m.
    TVec3 u = target - followPoint;
    Vec3Normalize(&u);
    const TVec3 goal = target - u * chase;
    Vec3Lerp(&followPoint, followPoint, goal, k);

    // The chase point turned about the model by the user's heading and elevation offsets.
    CMatrix3 frame;
    TVec3 back = -u;
    // With the point exactly on the model there is no direction, and the frame stays as
    // constructed.
    if (Vec3LengthSquared(back) > 0.0f)
        frame.SetFromDirection(back);
    // The user's angles act on this copy only. Written back into followPoint they would be added
    // again every frame, and the camera would spin.
    TVec3 offset = followPoint - target;
    CMatrix3 rot;
    // Elevation first, about the right axis, then heading about the up axis. The other way round,
    // the offset would no longer be at right angles to the right axis and the elevation would come
    // out skewed.
    rot.SetAxisAngleNormalised(frame.GetColumn(0), followElevation * DEG_TO_RAD);
    offset = rot.Transform(offset);
    rot.SetAxisAngleNormalised(frame.GetColumn(2), -followHeading * DEG_TO_RAD);
    offset = rot.Transform(offset);
    position = target + offset;

    if (!g_bModelCrashInhibit && !skipGroundClamp)
        position.z = MaxF(position.z, groundUnderCamera + 0.4f);

    eyeBase = position;
    TVec3 look = target - GetEyePos();
    // Closer than 1 mm there is no usable direction, so the previous orientation stays.
    if (Vec3Length(look) > 0.001f)
    {
        Vec3Normalize(&look);
        orientation.SetFromDirection(look);
    }
    vfov = 35.0f;
}

// ---------------------------------------------------------------------------------------------
// MODE_RELATIVE

CPartCamera* CCamera::ActiveCameraPart() const
{
    if (!g_pEngineDynamic || g_pEngineDynamic->m_nCameras <= 0)
        return nullptr;
    int i = fpvCameraIndex;
    // The stored index may come from a model with more cameras. It is clamped only in this copy:
    // index 2 on a model with two cameras selects the second one.
    ClampIntInPlace(&i, 0, g_pEngineDynamic->m_nCameras - 1);
    return static_cast<CPartCamera*>(g_pEngineDynamic->m_apCameras[i]);
}

void CCamera::SetFpvCameraIndex(int index)
{
    if (!g_pEngineDynamic)
        return;
    // The old part has to be deselected before the index changes, because ActiveCameraPart finds
    // it through that index.
    if (CPartCamera* previous = ActiveCameraPart())
        previous->m_bSelected = false;
    const int last = g_pEngineDynamic->m_nCameras > 0 ? g_pEngineDynamic->m_nCameras - 1 : 0;
    ClampIntInPlace(&index, 0, last);
    fpvCameraIndex = index;
    if (CPartCamera* now = ActiveCameraPart())
        now->m_bSelected = true;
}

// Tells only whether the model has a camera part; no switch position is read.
bool CCamera::GetFpvCameraSwitch() const { return ActiveCameraPart() != nullptr; }

bool CCamera::HasFpvCameraStabiliser() const
{
    const CPartCamera* camera = ActiveCameraPart();
    return camera && camera->m_bHasAnyStabiliser;
}

namespace
{
// A pointer rate smoothed towards its input, snapped to 0 when small.
float ClampF(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The snap ends the decay at exactly 0, which RunRelativeZoom tests for. It also acts as a dead
// zone at the start: with k = 0.2, an input below 0.05 never gets the rate away from 0.
float SmoothRate(float rate, float input, float k)
{
    rate += (input - rate) * k;
    return std::fabs(rate) < 0.01f ? 0.0f : rate;
}

CPartRadio* ModelRadio() { return g_pEngineDynamic ? g_pEngineDynamic->m_pRadio : nullptr; }

// In rate mode a held override keeps the axis moving, so it is set to 0 at the end of a drag. A
// position override is left alone, since it holds the axis where the user put it, and a channel
// without an override does not get one.
void ClearRateOverride(const CPartCamera* cam, int axis, int channel)
{
    CPartRadio* radio = ModelRadio();
    if (radio && cam->m_Set.m_aAxes[axis].controlMode == CPropertySet_Camera::GCM_RATE &&
        radio->GetChannelOverride(channel) != CRadioChannels::NO_HELD)
        radio->SetChannelOverride(channel, 0.0f);
}
}  // namespace

// The zoom slider and the wheel drive the camera part's zoom channel.
void CCamera::RunRelativeZoom(CPartCamera* cam, const TCameraPointer& ptr, float k)
{
    typedef CPropertySet_Camera C;
    // The two control modes need different inputs: a rate channel takes the stick deflection, a
    // position channel sums up the motion of each frame.
    const bool rate = cam->m_Set.m_aAxes[C::AXIS_ZOOM].controlMode == C::GCM_RATE;
    const bool held = ShipHeld(SC_REL_ZOOM);
    if (zoomSliderActive && !held)
        ClearRateOverride(cam, C::AXIS_ZOOM, RCH_ZOOM);
    zoomSliderActive = held;
    ShipPressed(SC_REL_ZOOM, held);
    float input = 0.0f;
    if (held && rate)
        input = zoomRate = SmoothRate(zoomRate, ptr.leftDragY, k);
    else if (held)
        input = ptr.dyFrame;
    else
    {
        // While the slider is free the base follows the part's real zoom, so the next drag starts
        // from there without a jump.
        zoomBase = cam->m_aAxes[C::AXIS_ZOOM].normalised;
        input = zoomRate = SmoothRate(zoomRate, rate ? 20.0f * ptr.wheel : ptr.wheel, k);
    }
    CPartRadio* radio = ModelRadio();
    // Without input nothing is written, so an untouched slider does not take over the channel.
    if (input == 0.0f || !radio)
        return;
    if (rate)
        radio->SetChannelOverride(RCH_ZOOM, -ClampF(input, -1.0f, 1.0f));
    else
    {
        // Clamping the running value means that motion past the end stop is not stored up, and a
        // move back acts at once.
        zoomBase = ClampF(zoomBase - input, -1.0f, 1.0f);
        radio->SetChannelOverride(RCH_ZOOM, zoomBase);
    }
}

// The gimbal pad (or a plain right drag) drives pan and tilt through their channels.
void CCamera::RunRelativeGimbal(CPartCamera* cam, const TCameraPointer& ptr, float k, bool pending)
{
    typedef CPropertySet_Camera C;
    const bool panAxis = cam->m_aAxes[C::AXIS_PAN].movable, tiltAxis = cam->m_aAxes[C::AXIS_TILT].movable;
    const bool padHeld = ptr.buttons[0] && ShipHeld(SC_REL_PAD) && (panAxis || tiltAxis);
    // The modified right drags belong to the offsets in RunRelative.
    const bool rightDrives = pending && !padHeld && ptr.buttons[1] && !ptr.rightDragCtrl && !ptr.rightDragShift;
    if (gimbalPadActive && !padHeld && !rightDrives)
    {
        ClearRateOverride(cam, C::AXIS_PAN, RCH_PAN);
        ClearRateOverride(cam, C::AXIS_TILT, RCH_TILT);
    }
    gimbalPadActive = padHeld || rightDrives;
    ShipPressed(SC_REL_PAD, gimbalPadActive);
    const bool panRateMode = cam->m_Set.m_aAxes[C::AXIS_PAN].controlMode == C::GCM_RATE;
    const bool tiltRateMode = cam->m_Set.m_aAxes[C::AXIS_TILT].controlMode == C::GCM_RATE;
    // Index into the six bases kept per camera; the clamp keeps a larger camera index inside the
    // arrays.
    const int slot = fpvCameraIndex < 0 ? 0 : (fpvCameraIndex > 5 ? 5 : fpvCameraIndex);
    float dragX = 0.0f, dragY = 0.0f, moveX = 0.0f, moveY = 0.0f;
    if (padHeld)
    {
        dragX = ptr.leftDragX;
        dragY = ptr.leftDragY;
        moveX = ptr.dxFrame;
        moveY = ptr.dyLeft;
    }
    else if (rightDrives)
    {
        dragX = ptr.rightDragX;
        dragY = ptr.rightDragY;
        moveX = ptr.dxFrame;
        moveY = ptr.dyRight;
    }
    else
    {
        // Between drags the base follows the real axis and the offset is zero, so a new drag
        // continues from the present angle.
        panDragOffset = tiltDragOffset = 0.0f;
        basePan[slot] = cam->m_aAxes[C::AXIS_PAN].normalised;
        baseTilt[slot] = cam->m_aAxes[C::AXIS_TILT].normalised;
    }
    if (gimbalPadActive)
    {
        if (!panRateMode)
            panDragOffset += ApplyExpo(moveX, -0.3f);
        if (!tiltRateMode)
            tiltDragOffset += ApplyExpo(-moveY, -0.3f);
    }
    // Smoothed in every frame, driven or not, so that after a drag the rate runs down to 0 before
    // the next one.
    panRate = SmoothRate(panRate, gimbalPadActive && panRateMode ? dragX : 0.0f, k);
    tiltRate = SmoothRate(tiltRate, gimbalPadActive && tiltRateMode ? -dragY : 0.0f, k);
    CPartRadio* radio = ModelRadio();
    if (!radio || !gimbalPadActive)
        return;
    const auto drive = [&](bool axis, bool rateMode, int channel, float base, float& offset, float rateValue) {
        if (!axis)
            return;
        if (rateMode)
            radio->SetChannelOverride(channel, ClampF(rateValue, -1.0f, 1.0f));
        else
        {
            // The offset is cut back together with the sum: base 0.7 and offset 0.5 become offset
            // 0.3 and channel value 1.0. Without this, the user would have to drag back the
            // surplus before the axis moved again.
            offset = ClampF(base + offset, -1.0f, 1.0f) - base;
            radio->SetChannelOverride(channel, ClampF(base + offset, -1.0f, 1.0f));
        }
    };
    drive(panAxis, panRateMode, RCH_PAN, basePan[slot], panDragOffset, panRate);
    drive(tiltAxis, tiltRateMode, RCH_TILT, baseTilt[slot], tiltDragOffset, tiltRate);
}

void CCamera::RunRelative()
{
    typedef CPropertySet_Camera C;
    const float dt = FrameStep();
    const int count = g_pEngineDynamic ? g_pEngineDynamic->m_nCameras : 0;
    // Fetched before the buttons are polled, so after a click the rest of this frame still works
    // with the previous part.
    CPartCamera* cam = ActiveCameraPart();
    // With a single camera there is nothing to choose, so the first button is hidden along with
    // the second.
    ShipHidden(SC_REL_P1, count < 2);
    ShipHidden(SC_REL_P2, count < 2);
    ShipHidden(SC_REL_P3, count < 3);
    ShipHidden(SC_REL_ZOOM, !cam || !cam->m_aAxes[C::AXIS_ZOOM].movable);
    for (int i = 0; i < 3; ++i)
    {
        if (ShipClick(SC_REL_P1 + i))
            SetFpvCameraIndex(i);
        ShipPressed(SC_REL_P1 + i, fpvCameraIndex == i);
    }
    // The part in use is the selected one, whichever way the mode was entered.
    if (cam && !cam->m_bSelected)
        SetFpvCameraIndex(fpvCameraIndex);
    const bool pending = TakePendingEvent();
    const TCameraPointer ptr = ReadPointer();
    const float k = MinF(1.0f, 10.0f * dt);
    if (cam && IsUserControlAllowed())
    {
        RunRelativeZoom(cam, ptr, k);
        RunRelativeGimbal(cam, ptr, k, pending);
    }
    if (ShipClick(SC_REL_RESET))
        ResetMode();

    // Offsets: Ctrl-right drag moves sideways and up, Shift-right drag forward (m/s).
    if (pending)
    {
        const TCameraPointer ptr = ReadPointer();
        if (ptr.buttons[1] && ptr.rightDragCtrl)
        {
            relativeOffset.x += dt * ApplyExpo(ptr.rightDragX, -0.5f);
            relativeOffset.z += dt * ApplyExpo(ptr.rightDragY, -0.5f);
        }
        else if (ptr.buttons[1] && ptr.rightDragShift)
            relativeOffset.y += dt * ApplyExpo(ptr.rightDragY, -0.5f);
    }

    // View: the gimbal's rotation in the model frame, the field of view of the part's zoom.
    float hfov = ONBOARD_HFOV_DEG * DEG_TO_RAD;
    int order = 0;
    if (cam)
    {
        float zoom = 0.0f;
        // Angles and zoom come in radians, the zoom as a horizontal field of view. Reading the
        // angles back shows where the gimbal really is, not what was commanded.
        cam->GetGimbalAngles(&gimbalPan, &gimbalTilt, &gimbalRoll, &zoom);
        // Before the part's first step its zoom holds no angle yet.
        if (zoom > 0.5f * DEG_TO_RAD)
            hfov = zoom;
        order = cam->m_nAngleOrder;
    }
    // Converts horizontal to vertical through the tangents: 90 degrees at an aspect of 16:9 gives
    // about 59 degrees. The lower limit on the aspect avoids a useless angle for a view without a
    // width.
    vfov = 2.0f * std::atan2(std::tan(0.5f * hfov), MaxF(aspect, 0.01f)) * RAD_TO_DEG;
    CMatrix3 gimbal;
    gimbal.SetEuler(order, gimbalPan, gimbalTilt, gimbalRoll);
    // The gimbal turns within the model's frame and the attitude then carries the result into the
    // world, so the order of the factors matters.
    Matrix3Multiply(&orientation, gimbal, targetAttitude);

    TVec3 mount;
    float lens = 0.0f;
    if (cam)
    {
        if (const float* p = cam->GetPositionPtr())
            mount.Set(p[0], p[1], p[2]);
        lens = cam->m_Set.GetFloat(CPropertySet_Camera::ROW_GIMBAL_OFFSET);
    }
    // All in model axes. The lens lies ahead of the mount along the gimbal's line of sight, so the
    // eye swings with pan and tilt: mount y 0.10 m and lens 0.02 m give y 0.12 m with the gimbal
    // centred.
    const TVec3 local = mount + gimbal.GetColumn(1) * lens + relativeOffset;
    // position is kept equal to the eye because the free mode moves on from it.
    position = eyeBase = target + targetAttitude.Transform(local);
}
