// DYN_FlightTrack.h - TTrackAC, where the flown model has been: a point every 0.25 s of
// application time, at most 1000, each with position, velocity, an unwrapped heading and the
// angular velocity. The model object owns one as its trail (the map draws it and erases it);
// the circle lessons' pattern feature holds one and asks it how far the model has turned and
// whether a loop around a reference point was closed, and of what size. It draws itself as a
// ribbon, as dots on the ground and as the last closed loop falling over.
//
// One contiguous block, never resized: every index stays inside 0..MAX_POINTS-1.
#pragma once

#include "core/MathUtil.h"
#include "core/SignalGen.h"
#include "core/Stopwatch.h"
#include "core/Str.h"

struct TTrackPoint
{
    TVec3 position;          // world m (centre of gravity)
    TVec3 velocity;          // world m/s
    float heading_rad;       // atan2(vx, vy), unwrapped: consecutive points differ by at most pi
    float speedHorizSq;      // vx^2 + vy^2, m2/s2
    TVec3 angularVelocity;   // world rad/s
};

struct TTrackAC
{
    enum { MAX_POINTS = 1000 };
    // The lesson scenery's ground height: the dots and the falling loop lie on it.
    static constexpr float GROUND_Z_M = 21.0f;

    TTrackAC();
    virtual ~TTrackAC() = default;

    // Takes one point when recording and due (one every 0.25 s): a full track first drops to its
    // newest three quarters and takes no point that time.
    virtual void Sample(const TVec3& position, const TVec3& velocity, const TVec3& angularVelocity);
    // The newest ten points, newest first: "index Turns(t) VMSq(v)".
    virtual void Dump(CStr* pOut) const;
    // The ribbon: a translucent blue band 0.5 m high above the path.
    virtual void Render3D() const;

    // Keeps the newest n points; stops recording (the owner starts it again), ends the loop
    // search and, for n = 0, the falling-loop animation.
    void KeepLast(int n);
    // Empties the track and records again from the next due sample: a placement, the map's
    // eraser and a lesson segment start this way.
    void Restart()
    {
        KeepLast(0);
        recording = true;
    }
    // The loop check of the circle lessons, after sampling each frame: counts crossings of the
    // half-line x = reference x, y > reference y; from the second one on the loop since the
    // previous crossing is measured against minRadius and maxRadius. True for a good closed
    // loop; otherwise the message, when given, names what was wrong (too large wins).
    bool CheckLoop(int* pCrossings, CStr* pMessage);
    void DebugText(CStr* pOut) const;
    void DrawGroundDots();
    void DrawLoopFall();

    // Turns flown: the newest point's unwrapped heading over 2 pi (0 when empty).
    float GetTurns() const;

    TTrackPoint points[MAX_POINTS];
    int numPoints;
    bool recording;
    CPeriodicTrigger sampleTrigger;   // seconds of application time
    CStopwatch newestPointTimer;      // fades the newest ground dot in
    int lastDrawnCount;
    int startPointId;                 // first point of the loop closed last (0 = none)
    TVec3 loopCentre;
    float minRadius;                  // m, set by the lesson
    float maxRadius;                  // m, set by the lesson
    TVec3 referencePoint;             // set by the lesson (z unused)
    TVec3 storedLoop[MAX_POINTS];     // the last closed loop, for the fall animation
    int storedLoopCount;
    CStopwatch loopFallTimer;
};
