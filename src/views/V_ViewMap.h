// V_ViewMap.h - CViewMap, the flying area seen from straight above, north up: the site's
// static scenery in an orthographic projection around a moving centre, the model's recent
// track, markers for the model, home and the onboard camera, the thermal, a scale bar, the
// telemetry read-outs and five buttons (zoom in, zoom out, follow the model, follow home,
// erase the track). The left button pans, the wheel, the buttons and a vertical right-button
// drag zoom, a click on a marker follows it.
//
// The scale is in metres per pixel, one of nine zoom steps 0.03125 x 2^step; screen points
// are the view's client pixels, y down. The geometry (scale bar, layout, hit test, projection)
// is in static functions so that it can be checked without a window.
#pragma once

#include "core/Stopwatch.h"
#include "core/Str.h"
#include "core/TableData.h"
#include "core/Units.h"
#include "views/V_View.h"

class CCI_Button;
struct NavTelemetry;

class CViewMap : public CView
{
public:
    enum { ZOOM_STEPS = 9, ZOOM_START = 4 };
    enum { HOVER_NONE = 0, HOVER_MODEL = 1, HOVER_HOME = 2, HOVER_OUTSIDE = 4 };
    enum { FOLLOW_FREE = 0, FOLLOW_MODEL = 1, FOLLOW_HOME = 2, FOLLOW_STOPPED = 4 };
    enum { MARKER_CENTRE = 0, MARKER_MODEL = 1, MARKER_HOME = 2, MARKERS = 3 };
    enum { BUTTON_ZOOM_PLUS, BUTTON_ZOOM_MINUS, BUTTON_OWNSHIP, BUTTON_HOME, BUTTON_ERASER, BUTTONS };
    // The track's newest points drawn at most.
    enum { TRACK_DRAWN = 500 };

    struct TMarker
    {
        int screenX = 0, screenY = 0;
        TVec3 world;
        int placement = 0;           // 0 projected only, 1 also kept inside the view
        int insideX = 0, insideY = 0;
        uint8_t outside = 0;
        float edgeMargin = 25.0f;    // pixels, split over both sides
    };

    CViewMap();
    ~CViewMap() override;

    void Init(const char* title, uint32_t flags);
    // After a scenario was loaded: the viewport draws its static scenery.
    void AttachScene();
    // Map pixels of a world point in this view at its present centre and scale.
    void WorldToScreen(const TVec3& p, int* pX, int* pY) const;

    int HandleEvent(const TKeyEvent& ev) override;
    void ReleaseGraphics() override;
    void Run() override;
    void Render2D() override;
    void Render3D() override;
    void OnResize() override;
    void Show(bool show) override;

    // Clamps to 0..8 and glides the scale toward the step's.
    void SetZoomStep(int step);
    // Both scales from step + 2, then back to the step: the map zooms in from farther out.
    void ZoomJump();
    int GetZoomStep() const { return m_nZoomStep; }
    float GetScale() const { return m_Zoom.CurrentValue; }
    int GetFollowMode() const { return m_nFollowMode; }
    int GetHover() const { return m_nHover; }
    const TMarker& GetMarker(int i) const { return m_aMarkers[i]; }
    const TVec3& GetCentre() const { return m_Centre; }
    void SetCentre(const TVec3& c) { m_Centre = c; }
    int GetMargin() const { return m_nMargin; }
    int GetControlSize() const { return m_nControlSize; }
    CCI_Button* GetButton(int i) const { return m_apButtons[i]; }
    const char* GetScaleLabel() const { return m_ScaleLabel.Get(); }
    int GetScaleBarLength() const { return m_nScaleBarLength; }
    // The read-out texts of the last refresh (ground speed, vertical speed, distance, height).
    const char* GetReadout(int i) const { return m_aReadout[i].Get(); }

    // ---- geometry
    // 0.03125 x 2^step m/px, the step clamped to 0..8.
    static float ZoomScale(int step);
    // y0 below x0, y1 above x1, linear between.
    static float InterpolateClamped(float x, float x0, float x1, float y0, float y1);
    // The scale bar of a scale (m/px): the longest round length of at most 80 pixels, its
    // length in whole pixels and its label ("20m", "500m", "2km").
    static void ScaleBar(float scale_mpp, int* pLength, CStr* pLabel);
    // Margin and button size of a client width x height.
    static void Layout(int width, int height, int* pMargin, int* pControlSize);
    // What the mouse is over: home when nearer than both the model and 20 pixels, else the
    // model within 20 pixels, else nothing (distances: the larger of |dx| and |dy|).
    static int MarkerHit(int mx, int my, int modelX, int modelY, int homeX, int homeY);
    // The track lines of a track of n points: the first joined point, the number of lines
    // between points (the last line, to the model, is not counted).
    static void TrackSpan(int numPoints, int* pFirst, int* pLines);
    // Keeps a screen point inside the view's box less the margin: moved onto its edge along the
    // line from the centre; true when it was outside.
    static bool KeepInside(int w, int h, float margin, int* pX, int* pY);

private:
    void UpdateMarkers();
    void UpdateReadouts();
    void DrawTrack();
    void DrawMarkers();
    void DrawReadouts();
    void DrawScaleBar();
    // A loaded plug-in draws its debug lines and labels in the map (not in display mode 3).
    bool PluginDrawsInMap() const;
    void GetMouseInView(int* pX, int* pY, bool* pInside) const;

    CControlPageEx* m_pControls = nullptr;        // owned
    CCI_Button* m_apButtons[BUTTONS] = {};       // owned
    CValueTracker m_Zoom;                        // displayed scale (m/px) toward the step's
    int m_nZoomStep = ZOOM_START;
    int m_nScaleBarLength = 0;
    CStr m_ScaleLabel;
    TMarker m_aMarkers[MARKERS];
    int m_nHover = HOVER_OUTSIDE;
    int m_nFollowMode = FOLLOW_MODEL;
    TVec3 m_Centre;
    bool m_bProjectionDirty = true;
    float m_fProjectedScale = -1.0f;
    int m_nProjectedW = 0, m_nProjectedH = 0;
    bool m_bPanning = false;
    TVec3 m_PanStartCentre;
    int m_PanStartX = 0, m_PanStartY = 0;
    bool m_bZoomDragging = false;
    int m_nZoomDragStep = 0;
    int m_ZoomDragStartY = 0;
    int m_nMargin = -1, m_nControlSize = -1;
    bool m_bSceneAttached = false;

    // Read-outs: refreshed on the display's update period.
    NavTelemetry* m_pTelemetry = nullptr;        // owned
    CUnitFormat m_aFormats[4];                   // GS, VS, D, H
    CStr m_aReadout[4];                          // GS, VS, D, H
    CStr m_Battery, m_FlightTime, m_Rssi, m_FlightMode;
    bool m_bHasBattery = false;
    CStopwatch m_ReadoutTimer;
    bool m_bReadoutNow = true;
    int m_aReadoutRects[5] = {-1, -1, -1, -1, -1};
};
