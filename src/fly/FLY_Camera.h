// FLY_Camera.h - CCamera, the camera of one 3-D fly view, with its six modes and their control
// pages (the "camera ships").
//
// The fly screen has two cameras: the main view's (g_pCameraMain, view kind 1) and the close-up
// view's (g_pCameraCloseUp, view kind 2). Their flight views create them, hand them their
// viewport, forward mouse and key events, and read the eye, the orientation and the vertical
// field of view when they render. Every frame the fly process calls SetTarget with the model's
// state, then the view calls Update.
//
// Conventions: scene metres, z up; angles in degrees unless a name says radians. The
// orientation is a CMatrix3 in the attitude convention of core/MathUtil.h: its columns are the
// camera's right, forward (the line of sight) and up axes in world coordinates, so
// CViewPort::SetCameraFromAttitude(GetEyePos(), GetOrientation()) renders the camera.
//
// Implementation files: FLY_Camera.cpp (object, mode switch, frame order, target and ground
// tracking, framing, side step, events, markers, debug text), FLY_CameraPath.cpp (path
// playback), FLY_CameraModes.cpp (the six controllers and their resets) and FLY_CameraShips.cpp
// (the control pages, their layout and overlays). The camera reads the model through
// g_pEngineDynamic and the pilot position through g_pScenario; both may be null.
// Frame thread only.
#pragma once

#include <cstdint>

#include "core/MathUtil.h"
#include "core/Stopwatch.h"
#include "core/TableData.h"

class CStr;
class CViewPort;
class CWaypointPath;
class CSceneObject;
class CPartCamera;
struct TKeyEvent;
class CCameraShips;
struct TGRRect;

// The six camera modes.
enum ECameraMode
{
    MODE_FREE = 0,       // moved freely by the user; looks where it is turned, or at the model
    ZOOM_MANUAL = 1,     // at the pilot position, user zoom
    ZOOM_AUTO = 2,       // at the pilot position, zoom keeps the model's size on screen
    ZOOM_LAND = 3,       // at the pilot position, frames the model and the ground below it
    MODE_FOLLOW = 4,     // chases the model
    MODE_RELATIVE = 5,   // onboard camera: fixed to the model, with its gimbal
    CAMERA_MODE_COUNT = 6,
};

// The owning view.
enum
{
    CAMERA_VIEW_MAIN = 1,
    CAMERA_VIEW_CLOSEUP = 2,
};

// DeliverKeyEvent's answer for an event the camera consumed itself.
enum { CAMERA_EVENT_CONSUMED = 314 };

// The pointer values the controllers read in one frame (from the mouse device; a test can
// supply its own). Drags are the virtual sticks of a held button, each within -1..1; per-frame
// motions are positive to the right and upwards; wheel is this frame's notches x 0.2.
struct TCameraPointer
{
    float leftDragX = 0, leftDragY = 0;
    float rightDragX = 0, rightDragY = 0;
    float dxFrame = 0, dyFrame = 0;       // this frame's motion
    float dyLeft = 0, dyRight = 0;        // the same while that button is held, else 0
    float wheel = 0;
    bool buttons[3] = {false, false, false};   // left, right, centre
    bool rightDragCtrl = false, rightDragShift = false;   // modifiers at the right press
};

class CCamera
{
public:
    // viewKind: CAMERA_VIEW_MAIN or CAMERA_VIEW_CLOSEUP. Resets every mode, VFOV 35.
    explicit CCamera(int viewKind = CAMERA_VIEW_MAIN);
    ~CCamera();
    CCamera(const CCamera&) = delete;
    CCamera& operator=(const CCamera&) = delete;

    // Creates the five control pages; call once right after construction.
    void Init();
    // The owning view's viewport (not owned): its rectangle places the pages and gives the
    // aspect, it projects the target for the dead-zone tracking and tells whether the pointer
    // is inside the view. Null (tests, no view yet): a 1:1 view, no projection.
    void SetViewPort(CViewPort* pViewPort);
    CViewPort* GetViewPort() const { return m_pViewPort; }
    // For owners without a viewport: the view's kind (the follow reset depends on it) and its
    // rectangle in window pixels (lays the pages out again).
    void SetViewKind(int kind);
    void SetViewRect(int x, int y, int width, int height);
    // The three marker objects in the scene: after a scenario was loaded / before it goes.
    void CreateSceneObjects();
    void RemoveSceneObjects();

    // ---- Modes ----
    // Leaving modes 0-3 remembers the spot, coming back to a mode other than free restores it;
    // a mode above 5 selects ZOOM_MANUAL. Switching to the current mode changes nothing.
    void SetMode(unsigned mode);
    int GetMode() const { return mode; }
    // The current mode's parameters back to their defaults (and the side step cleared).
    void ResetMode();
    // Follow, zoom manual, zoom auto, relative and free back to their defaults.
    void ResetAllModes();
    void ResetFree();
    void ResetZoomManual();
    void ResetZoomAuto();
    void ResetZoomLand();
    void ResetFollow();
    void ResetRelative();

    // ---- Per frame ----
    // The model's state, once per frame before Update: position, velocity (m/s), attitude
    // (body to world), height of the model above the terrain (m) and its size (m).
    void SetTarget(const TVec3& position, const TVec3& velocity, const CMatrix3& attitude,
                   float heightAboveTerrain, float size);
    // The model was put somewhere else (reset, start position, time machine).
    void OnTargetMoved(const TVec3& newPosition);
    // One frame: ground under the camera, page fade, path, side step, mode controller, markers.
    void Update();

    // ---- What the view renders ----
    // eyeBase + the side-step offset.
    const TVec3& GetEyePos();
    const CMatrix3& GetOrientation() const { return orientation; }
    float GetVFOV() const { return vfov; }
    // Model modes: follow and relative.
    bool IsAttachedToModel() const { return mode == MODE_FOLLOW || mode == MODE_RELATIVE; }
    // The model is small on screen: the main view fades its model enhancement in.
    bool NeedsModelEnhancement() const;

    // ---- Placement ----
    void MoveToPilot();
    void SetPos(const TVec3& position);
    void SetPosHpr(const TVec3& position, const TVec3& hprDeg);
    void SetHprDeg(const TVec3& hprDeg);
    void LookAt(const TVec3& point);
    // 40 m behind the model, level (follow placement); nothing without a model.
    void PlaceBehindModel();
    // The pilot-position modes glide back from a 1-2 m step aside (after a reset).
    void RequestSideStep();
    // Free and zoom-manual field of view, degrees.
    void SetFov(float degrees);
    // Top-down view of the scenario editors.
    void SetLookDownNorthUp(bool on);
    void SetLookAtOnlyTarget(bool on) { lookAtOnlyTarget = on; }
    // The onboard camera part of the model the relative mode looks through (clamped).
    void SetFpvCameraIndex(int index);
    int GetFpvCameraIndex() const { return fpvCameraIndex; }
    bool GetFpvCameraSwitch() const;
    // The selected on-board camera has an axis the stabiliser switch can hold.
    bool HasFpvCameraStabiliser() const;

    // ---- Camera paths (the path is owned by the fly screen) ----
    void StartPath(CWaypointPath* pPath);
    void StartPathAt(CWaypointPath* pPath, int pointIndex);
    void JumpToPathPoint(CWaypointPath* pPath, int pointIndex);
    void StopPath();
    bool IsPathPlaying() const { return pathPlaying; }

    // ---- Events and drawing ----
    // A key or mouse event over the owning view. 0: not used; CAMERA_EVENT_CONSUMED or a
    // page's result: consumed.
    int DeliverKeyEvent(const TKeyEvent& ev);
    // Places the pages at the right edge of the view (after a resize).
    void LayoutShipPages();
    // The pages end above this row of the view (the instruments under them), 0 for none; they
    // are placed again when it changes.
    void SetPageBottomLimit(int bottom)
    {
        if (bottom != pageBottom)
        {
            pageBottom = bottom;
            LayoutShipPages();
        }
    }
    // The current mode's page at its alpha, with its overlays (2-D pass of the owning view).
    void Render2D();
    // 3-D debug markers (developer view).
    void RenderDebug();
    void DebugText(CStr& out);
    void ReleaseGraphics();
    // False while a lesson or the asteroids game runs, unless userControlOverride is set.
    bool IsUserControlAllowed() const;
    // UC_CAMERA_CONTROLS toggles this on both cameras.
    void SetPagesShown(bool shown) { pagesShown = shown; }
    bool ArePagesShown() const { return pagesShown; }
    int pageBottom = 0;   // see SetPageBottomLimit
    // The camera page's rectangle while one shows (view pixels); false when none does.
    bool GetShownPageRect(TGRRect* pRect) const;
    // UC_DEBUG_CAMERA on the main camera.
    void ToggleMarkers();

    // The manual zoom's aim between the model (0) and its ground shadow (larger values): the
    // framing blend's target, with `immediate` also its current value so the aim jumps there.
    // LERP_SHADOW_DEFAULT puts both back to the middle (0.5) whatever `immediate` says.
    enum { LERP_SHADOW_DEFAULT = -999 };
    void SetLerpModelShadow(float value, bool immediate);
    float GetLerpModelShadow() const { return framingBlend.CurrentValue; }

    // Framing of the model from the eye with the given ground elevation below it: sets the
    // orientation and returns the heading and pitch (radians).
    void AimAtTarget(const TVec3& aim, float groundElevation, float* pHeading, float* pPitch);

    // ---- State (public for the views' debug output and the tests) ----
    // Input and page state
    bool mouseEventPending[2] = {false, false};
    TVec3 sideStepOffset;
    bool sideStepRequest = false;
    float sideStepSign = 1.0f;
    bool pagesShown = true;
    bool pagesOpaque = false;
    bool pagesHovered = false;
    int pageMouseRect = -1;
    CValueTracker pageAlpha;
    int viewRect[4] = {0, 0, 0, 0};
    float aspect = 1.0f;

    // Mode parameters (the controllers in FLY_CameraModes.cpp)
    float freeVfov = 35.0f, freeZoomNorm = 0.0f, freeZoomApplied = 0.0f;
    bool lookAtEnabled = true, lookAtOnlyTarget = false, lookDownNorthUp = false;
    // A scenario editor holds the camera on what it edits: the fly screen leaves its target alone.
    bool scenarioEditor = false;
    bool keepOnGround = false;
    float groundClearance = 1.5f;
    float freeStrafe = 0, freeForward = 0, freeTurn = 0, freePitch = 0, freeAltitude = 0;
    float zoomManualNorm = 0.45f, zoomManualApplied = 0.45f;
    float zoomAutoControl = 0.8f, zoomAutoExpo = 0.0f, zoomAutoScreenPercent = 0.0f;
    float zoomLandNorm = 0.45f, zoomLandApplied = 0.45f;
    TVec3 zoomLandAim, zoomLandGroundPoint;
    float followHeading = 0, followElevation = 0, followDistance = 8;
    float followDistanceApplied = 0, followDistanceNorm = 0;
    TVec3 followPoint;
    int fpvCameraIndex = 0;
    CPartCamera* selfHiddenPart = nullptr;   // the camera part whose own body this view hides
    float gimbalPan = 0, gimbalTilt = 0, gimbalRoll = 0;   // radians
    TVec3 relativeOffset;                                  // model axes, m
    float panDragOffset = 0, tiltDragOffset = 0;
    float basePan[6] = {}, baseTilt[6] = {};
    float panRate = 0, tiltRate = 0, zoomRate = 0, zoomBase = 0;   // smoothed pointer inputs
    bool gimbalPadActive = false, zoomSliderActive = false;

    // Ground and tracking
    TVec3 lastGroundTestPos;
    float groundUnderCamera = 0.0f;
    float heightAboveGround = 0.0f;
    CValueTracker framingBlend;
    float groundFrom = 0, groundTo = 0, groundCurrent = 0;
    CStopwatch groundTimer;
    float groundBlendTime = 0;
    int groundJumps = 2;

    // Path
    CWaypointPath* path = nullptr;   // not owned
    bool pathPlaying = false;
    int pathWarmupIndex = -1;
    float pathTime = 0, pathEndTime = 0, pathVfov = 35.0f;

    // Camera
    int mode = ZOOM_MANUAL;
    CMatrix3 orientation;
    TVec3 position;
    TVec3 savedPosition;
    TVec3 eyeBase;
    TVec3 eye;
    float vfov = 35.0f;
    TVec3 target;
    TVec3 targetVelocity;
    CMatrix3 targetAttitude;
    float targetRadius = 0.0f;
    TVec3 rawTarget;
    int viewKind = CAMERA_VIEW_MAIN;
    bool smoothTracking = false;
    bool userControlOverride = false;
    // A running lesson lets this camera ask for model enhancement (off: never during a lesson).
    bool lessonEnhancement = false;
    bool markersVisible = false, markersChanged = true;
    CSceneObject* markers[3] = {nullptr, nullptr, nullptr};   // owned by the scene
    // Tests: the pointer values to use instead of the mouse device (not owned).
    const TCameraPointer* pointerSource = nullptr;

private:
    friend class CCameraShips;
    void UpdateGroundUnderCamera();
    void UpdatePageFade();
    void UpdatePath();
    void UpdateSideStep();
    void UpdateMarkers();
    void StepGroundTransition();
    void RunController();
    void RunFree();
    void RunZoomManual();
    void RunZoomAuto();
    void RunZoomLand();
    void RunFollow();
    void RunRelative();
    void UpdateSelfHidden();
    void RunRelativeZoom(CPartCamera* cam, const TCameraPointer& ptr, float k);
    void RunRelativeGimbal(CPartCamera* cam, const TCameraPointer& ptr, float k, bool pending);
    void TrackDeadZone(const TVec3& p);
    // The model-info size, else the size passed with the target.
    float ModelSize() const;
    CPartCamera* ActiveCameraPart() const;
    bool IsPointerInView() const;
    TCameraPointer ReadPointer() const;
    // The page controls: held, clicked (clears the click), drawn pressed, hidden. Without
    // pages nothing is held or clicked.
    bool ShipHeld(int control) const;
    bool ShipClick(int control);
    void ShipPressed(int control, bool pressed);
    void ShipHidden(int control, bool hidden);
    // This frame's pending pointer event, consumed.
    bool TakePendingEvent();

    CViewPort* m_pViewPort = nullptr;   // not owned
    CCameraShips* m_pShips = nullptr;   // owned
    bool m_bBothButtonsWereDown = false;
};

// The zoom curve of the free and zoom-manual modes: norm 0..1 -> 1..100 degrees.
float CameraZoomCurve(float norm);
// Its inverse by 20 bisection steps on [0, 1].
float ZoomNormFromFov(float degrees);
// Vertical field of view of the automatic zoom for a model of the given size at the given
// distance filling `sharePercent` of the view's height; at most 120 degrees.
float CameraZoomAutoVfov(float size, float distance, float sharePercent);
// The dead-zone tracking's blend rate for a target at normalised view offsets sx, sy (-1..1
// from the centre, y up): 0 while it stays in the middle of the picture, up to 0.1 per frame.
float CameraDeadZoneBlend(float sx, float sy);
// The framing function: target pitch a, ground pitch b, field of view c, half-size d (all
// radians) and the framing blend f (-1..1).
float CameraFramingPitch(float a, float b, float c, float d, float f);

// The main and close-up views' cameras; null until their views create them (not owned here).
extern CCamera* g_pCameraMain;
extern CCamera* g_pCameraCloseUp;
