// LES_FeaturePattern.h - CLessonFeature_Pattern, the figure a lesson shows the pilot to fly:
// a band laid out in the world (a weaving line, a circle or descending helix, a polyline through
// given vertices, or a figure eight) built from points 0.2 m to 1 m apart, each with a left and
// a right edge. Lessons build it, place and turn it, reveal the flown part stage by stage, fade
// it in and out and raise or flatten it; it also carries the flight track the circle lessons
// judge. It keeps no score: the lessons judge and tell it which stage has been reached.
//
// The figure is drawn in 3-D (band, footprint, point markers, the track's drawings, chosen by
// the draw mask) and as a top-view map in a corner of the view (LES_FeaturePatternDraw.cpp).
#pragma once

#include <vector>

#include "core/MathUtil.h"
#include "core/SignalGen.h"
#include "core/Stopwatch.h"
#include "core/TableData.h"
#include "dynamics/DYN_FlightTrack.h"
#include "lessons/LES_LessonFeatures.h"

struct TPatternPoint
{
    TVec3 centre;        // figure frame, m
    TVec3 left;          // centre offset by half the band width to the left
    TVec3 right;
    TVec3 worldCentre;   // the same in the world, recomputed when the placement changes
    TVec3 worldLeft;
    TVec3 worldRight;
    TColorRGBA8 colour{0, 0, 0, 255};   // chosen each frame by the band; alpha 0 skips the point
    float sortKey = 0.0f;               // world centre height (figure-eight drawing order)
};

// p1 + t1 d1 = p2 + t2 d2; 0 for parallel lines (and where the parameters would overflow).
int IntersectLines2D(float p1x, float p1y, float d1x, float d1y, float p2x, float p2y, float d2x, float d2y,
                     float* t1, float* t2);
// out_i = m[3i] v.x + m[3i+1] v.y + m[3i+2] v.z over the nine floats as stored.
void Mat3TransposeTransformVec3(TVec3* out, const float* m, const TVec3& v);
// Every element times the factor.
void Mat3Scale(CMatrix3* m, float factor);

class CLessonFeature_Pattern : public CLessonFeature_Common
{
public:
    enum { TYPE_NONE = 0, TYPE_WEAVE = 1, TYPE_CIRCLE = 2, TYPE_POLYLINE = 3, TYPE_FIGURE_EIGHT = 4 };
    enum
    {
        DRAW_BAND = 0x1,
        DRAW_FOOTPRINT = 0x2,
        DRAW_MARKERS = 0x4,
        DRAW_TRACK = 0x8,
        DRAW_TRACK_DOTS = 0x10,
        DRAW_LOOP_FALL = 0x20,
    };
    enum { MAX_VERTICES = 20, WORK_CAPACITY = 1000, WEAVE_POINTS = 69, CIRCLE_POINTS = 48 };

    CLessonFeature_Pattern();

    void Run() override;
    void Stop() override;
    void Dump(CStr& out) override;
    void Render2D() override;        // the top-view map
    void Render2DDebug() override;
    void Render3D() override;
    void Render3DDebug() override {}

    // ---- building
    void Reset(int type, int drawMask);
    // Types 1 (weave: a, b, reversed), 2 (circle: r, height lost), 3 (polyline: vertex floats).
    void SetPattern(int type, int drawMask, const float* params, int count);
    void SetFigureEight(int drawMask, int variant, float length, float radius, float width);

    // ---- placing and showing
    void SetPosition(const TVec3& position);
    void SetOrientation(const CMatrix3& orientation);
    int SetStage(int n);
    void SetHidden(bool hide, float fadeTime);
    // Hidden, or fading out (a finished fade-out has hidden it; the flag alone does not count).
    bool IsHidden() const { return hidden || (fadingOut && fadeTime != 0.0f); }
    void SetHeightScale(float target, float rate);
    void SetPulsePeriod(float seconds);
    void RestartPulse() { pulse = CSignalGenTriangle(pulsePeriod, 0.0f, 1.0f); }
    float GetPulse() { return pulse.GetValue(); }

    // The builders (public for the lessons' own figures and the tests).
    void BuildWeave(float a, float b, float reversedFlag);
    void BuildCircle(float r, float heightLost);
    void BuildPolyline(const float* coords, int count);
    void BuildFigureEight(int variant, float length, float radius, float width);
    void BuildEdges(float width);
    void SmoothPoints();
    // The world points from the figure-frame points (orientation, height scale, position).
    void UpdateWorldPoints();
    // Segments the band draws: one fewer than the points for an open figure.
    int SegmentCount() const { return closed ? pointCount : (pointCount > 0 ? pointCount - 1 : 0); }

    // ---- drawing (LES_FeaturePatternDraw.cpp)
    void DrawBand();
    void DrawFootprint();
    void DrawPointMarkers();
    void BuildDrawOrder();
    // The alpha of the band and footprint at a pulse value f (0..1) and the fade.
    static int BandAlpha(float f, float fade) { return (int)((50.0f * f * f * f + 10.0f) * fade); }

    // ---- members
    int smoothingPasses = 0;
    float pointSpacing = 1.0f;
    int type = TYPE_NONE;
    bool closed = false;
    int reversed = 0;
    int drawMask = 0;
    float vertices[MAX_VERTICES][3] = {};
    int vertexCount = 0;
    int vertexEndIndex[MAX_VERTICES] = {};
    bool transformDirty = false;
    TVec3 position;
    CMatrix3 orientation;
    CMatrix3 inverseOrientation;
    float heading = 0.0f;
    CValueTracker heightScale;
    bool hidden = true;
    bool fadingOut = true;
    float fadeTime = 0.0f;
    CStopwatch fadeTimer;
    float fade = 1.0f;
    int pointCount = 0;
    int revealedCount = 0;
    int revealTarget = 0;
    CStopwatch revealTimer;
    std::vector<TPatternPoint> points;
    std::vector<int> drawOrder;
    TTrackAC track;
    bool hideModelMarker = false;
    float groundHeight = -1000.0f;
    bool showMap = true;
    float mapScale = 1.0f;
    float mapRight = 0.0f;
    float mapTop = 0.0f;
    int mapStyle = 0;
    float markerSize = 0.2f;
    float pulsePeriod = 1.0f;
    CSignalGenTriangle pulse{1.0f, 0.5f, 1.0f};

private:
    void UpdateFade();
    // Copies 2-D work points into the figure (height 0).
    void TakeWorkPoints(const std::vector<TVec2>& work);
};

// The pattern feature of the shared set (null while the set does not exist).
CLessonFeature_Pattern* GetPatternFeature();
