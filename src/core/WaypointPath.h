// A timed camera flight through a few waypoints.
//
// CWaypointPath turns waypoints (position, heading/pitch/roll in degrees) into a cubic Hermite
// curve with Catmull-Rom tangents scaled for uneven spacing, re-timed so the path is travelled
// at constant speed along its arc length over `m_fDuration` seconds, with a per-point value
// (the camera's field of view) ramped from a start to an end value. A waypoint marked BREAK
// makes the next segment a jump that takes no time. The path keeps a debug text and debug
// geometry (sampled curve, segments, tangents, headings) for the developer views.
#pragma once
#include <cstdint>

#include "core/MathUtil.h"
#include "core/Str.h"

class CColorPointList;
class CColorLineList;

struct TWaypoint
{
    TVec3 position;
    TVec3 attitude;       // heading, pitch, roll in degrees
    float value;          // set by Build from the value range
    bool bBreak;          // the segment from this point to the next is a jump
    bool bLookAt;         // for the path's users
    TVec3 posTangentIn;
    TVec3 posTangentOut;
    TVec3 attTangentIn;   // degrees
    TVec3 attTangentOut;
    float timeNorm;       // 0..1: when the path passes this point
    float arcTime;        // scratch of Build
    float distToNext;     // straight, then arc length of the segment to the next point
    float arcLength;      // scratch of Build
};

class CWaypointPath
{
public:
    enum { GROW_STEP = 10 };

    CWaypointPath();
    ~CWaypointPath();
    CWaypointPath(const CWaypointPath&) = delete;
    CWaypointPath& operator=(const CWaypointPath&) = delete;

    // Empties the path (storage kept).
    void Reset();
    // "BREAK" / "LOOKAT" anywhere in the option text set the point's flags. False when the
    // storage could not grow (the point is not added).
    bool AddPoint(const TVec3& position, const TVec3& attitudeDeg, const char* options);
    void SetValueRange(float start, float end) { m_fValueStart = start; m_fValueEnd = end; }
    // Lengths, tangents, times and values; call after the last AddPoint and after setting the
    // duration and the value range.
    void Build();

    // The point at t (0..1) on segment i (points i and i + 1).
    void EvaluateSegment(int i, float t, TVec3* position, TVec3* attitude, float* value) const;
    // The point at normalised time t. Always writes its outputs: an empty path gives zeros and
    // value 35, t >= 1 or a time past the last segment gives the last point.
    void EvaluateNorm(float t, TVec3* position, TVec3* attitude, float* value);
    void EvaluateAtTime(float seconds, TVec3* position, TVec3* attitude, float* value);
    // Appends the debug text and the current time and point.
    void DebugText(CStr& out) const;

    int GetCount() const { return m_nCount; }
    const TWaypoint& GetPoint(int i) const { return m_pPoints[i]; }
    float GetCurveLength() const { return m_fCurveLength; }
    float GetStraightLength() const { return m_fStraightLength; }
    float GetCurrentTime() const { return m_fCurrentTime; }
    int GetCurrentPoint() const { return m_nCurrentPoint; }
    const CColorPointList* GetDebugPoints() const { return m_pDebugPoints; }
    const CColorLineList* GetDebugLines() const { return m_pDebugLines; }

    float m_fDuration;  // seconds to travel the whole path; the owner sets it

private:
    void BuildDebugGeometry();

    TWaypoint* m_pPoints;  // owned
    int32_t m_nCapacity;
    int32_t m_nCount;
    float m_fStraightLength;
    float m_fCurveLength;
    float m_fCurrentTime;
    int32_t m_nCurrentPoint;
    CStr m_DebugText;
    CColorPointList* m_pDebugPoints;  // owned
    CColorLineList* m_pDebugLines;    // owned
    float m_fValueStart;
    float m_fValueEnd;
};
