// V_ViewFly.h - CViewFly, the view that shows the 3-D world: the scenario, the sky, the model
// and the hand launch, seen through its own camera.
//
// The fly screen makes two: the main view (kind 1) and the close-up view (kind 2). Each owns
// a camera, a sun-glare effect, its on-screen display and the model-view toggles, and draws in
// a fixed order of 3-D passes and 2-D layers. The menu bar along its bottom edge comes with its
// own subsystem: until then the view keeps its flags and the start-button icon only.
#pragma once

#include "core/SignalGen.h"
#include "views/V_View.h"

class CCamera;
class COsdOverlay;

enum
{
    VIEW_FLY_MAIN = 1,
    VIEW_FLY_CLOSEUP = 2,
};

// The glare of the sun when the view looks into it or the model passes in front of it.
struct TSunGlare
{
    bool enabled = true;
    TVec3 eye;
    float intensity = 0.0f;   // 0..1
    float sizeFactor = 1.0f;
    bool occluded = false;
    CPeriodicTrigger occlusionTrigger;

    // One frame: dt the frame's step; sun the unit vector towards the sun; toModel the unit
    // vector from the eye to the model; viewDir the camera's viewing direction. `occlusion`
    // is asked at most once a second, and only while the sun is near either direction.
    void Run(float dt, bool sunUp, const TVec3& sun, const TVec3& toModel, const TVec3& viewDir, float vfovDeg,
             bool (*occlusion)(const TVec3& eye, const TVec3& sun));
};

class CViewFly : public CView
{
public:
    CViewFly();
    ~CViewFly() override;

    void Init(const char* title, uint32_t flags, int kind);
    int GetKind() const { return m_nKind; }
    CCamera* GetCamera() const { return m_pCamera; }

    // After a model was loaded: the camera's transient state and its modes reset.
    void ResetCamera();
    // After a scenario was loaded: the viewport draws its scene.
    void AttachScene();
    void SetMenuBarEnabled(bool enabled) { m_bMenuBarEnabled = enabled; }
    void SetMenuBarFlag(bool open) { m_bMenuBarOpen = open; }
    bool IsMenuBarOpen() const { return m_bMenuBarOpen; }
    // The view's on-screen display: drawn in modes 2..4 (see FLY_OsdOverlay.h).
    void SetOsdMode(int mode);
    int GetOsdMode() const { return m_nOsdMode; }
    void UpdateOsdSettings();
    COsdOverlay* GetOsd() const { return m_pOsd; }
    // The on-screen display's rows in the last frame drawn, window rows with a gap: the end of its
    // top rows and the first of its bottom rows; 0 when they were not drawn.
    int GetOsdTopRowsBottom() const { return m_nOsdTopRowsBottom; }
    int GetOsdBottomRowsTop() const { return m_nOsdBottomRowsTop; }
    // The sprite of the start-position button: 1 "B_PARKING_2", 2 "B_PARKING_3", else "B_PARKING_1".
    void SetStartButtonIcon(int position);
    const char* GetStartButtonSprite() const { return m_pStartSprite; }
    // The scene point under the mouse; false when the ray hits nothing.
    bool FindMouseIntersection(TVec3* point);
    // The focal length in pixels of a viewport height and vertical field of view: the distance at
    // which one pixel spans one unit of the image plane.
    static float FocalLengthPixels(int viewportHeight, float vfovDeg);
    // The number of frames in which the main view drew the site with the model in it, outside
    // the intro flight: the first one is the first frame a pilot flies in.
    static long FlyingFramesDrawn() { return s_nFlyingFrames; }

    int HandleEvent(const TKeyEvent& ev) override;
    void ReleaseGraphics() override;
    void Run() override;
    void Render2D() override;
    // The message boards' limits for this frame: clear of the menu bar, the lamps, the camera
    // page, the instrument panel (its top edge, -1 when hidden), the pilot box and the OSD.
    // osdLeft: the left edge of the on-screen display while it draws its map (view pixels), else 0.
    void LayOutBoards(int panelTop, int osdLeft);
    // The rows the model takes in the view while it stands or rolls on the ground, in view
    // pixels; false in the air or when it is not in front of the camera.
    bool ModelOnGroundRows(int* pTop, int* pBottom) const;
    // The first row (view pixels) under the fly screen's menu bar, 0 while the bar is hidden.
    int MenuBarBottom() const;
    void Render3D() override;
    void OnResize() override;

    // Model-view toggles (user commands).
    uint8_t m_bShowModel3D = 1;
    uint8_t m_bShowPhysics = 0;
    uint8_t m_bShowInertia = 0;
    uint8_t m_bShowSelectedPart = 0;
    uint8_t m_bShowForces = 0;
    uint8_t m_bPluginOverlay = 0;
    // The model's highlight, 0..1: fades in at 1 per second while the fly screen's enhancement
    // is on and the camera finds the model small, out otherwise; the camera commands clear it.
    float m_fEnhancementLevel = 0.0f;
    TSunGlare m_SunGlare;

private:
    static long s_nFlyingFrames;
    void UpdateDepthPlanes();

    int m_nKind = 0;
    CCamera* m_pCamera = nullptr;   // owned
    COsdOverlay* m_pOsd = nullptr;  // owned
    bool m_bMenuBarEnabled = true;
    bool m_bMenuBarOpen = false;
    int m_nOsdMode = 1;
    int m_nOsdTopRowsBottom = 0, m_nOsdBottomRowsTop = 0;
    const char* m_pStartSprite = "B_PARKING_1";
};
