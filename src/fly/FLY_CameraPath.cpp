// FLY_CameraPath.cpp - camera path playback: a scripted flight of the camera through the
// waypoints of a CWaypointPath (scenario flights, lesson scenes), run by time forwards or
// backwards, that turns towards the model during its last seconds.
#include <cmath>

#include "core/FrameClock.h"
#include "core/WaypointPath.h"
#include "fly/FLY_Camera.h"

namespace
{
// During the last seconds of a path that plays to its end the camera turns to the model.
constexpr float PATH_TURN_TO_MODEL_S = 3.0f;
}   // namespace

void CCamera::StartPath(CWaypointPath* pPath)
{
    if (!pPath)
        return;
    path = pPath;
    pathEndTime = pPath->m_fDuration;
    pathTime = 0.0f;
    pathWarmupIndex = -1;
    pathPlaying = true;
}

void CCamera::StartPathAt(CWaypointPath* pPath, int pointIndex)
{
    if (!pPath || pPath->GetCount() <= 0)
        return;
    path = pPath;
    ClampIntInPlace(&pointIndex, 0, pPath->GetCount() - 1);
    pathEndTime = pPath->GetPoint(pointIndex).timeNorm * pPath->m_fDuration;
    pathPlaying = true;
}

void CCamera::JumpToPathPoint(CWaypointPath* pPath, int pointIndex)
{
    if (!pPath || pPath->GetCount() <= 0)
        return;
    path = pPath;
    ClampIntInPlace(&pointIndex, 0, pPath->GetCount() - 1);
    const TWaypoint& w = pPath->GetPoint(pointIndex);
    pathTime = pathEndTime = w.timeNorm * pPath->m_fDuration;
    SetPosHpr(w.position, w.attitude);
    pathPlaying = false;
}

void CCamera::StopPath()
{
    zoomManualApplied = zoomManualNorm;
    if (mode == ZOOM_MANUAL)
        vfov = CameraZoomCurve(zoomManualApplied);
    path = nullptr;
    pathPlaying = false;
}

void CCamera::UpdatePath()
{
    if (!path)
    {
        pathPlaying = false;
        return;
    }
    const int count = path->GetCount();
    TVec3 p, hpr;
    float value = 0.0f;

    // Warm-up: every segment start is visited once, so that the scene around the whole path
    // is loaded before the timed flight begins.
    if (pathWarmupIndex != 0 && count >= 2)
    {
        int i = pathWarmupIndex < 0 ? 0 : pathWarmupIndex;
        path->EvaluateSegment(i, 0.0f, &p, &hpr, &value);
        SetPosHpr(p, hpr);
        ++i;
        pathWarmupIndex = i >= count - 1 ? 0 : i;
        return;
    }
    pathWarmupIndex = 0;

    const float dt = g_RealFrameTime;
    const float duration = path->m_fDuration;
    const bool toEnd = pathEndTime >= duration;
    bool reached = false;
    if (pathEndTime < pathTime)
    {
        pathTime -= dt;
        if (pathTime <= pathEndTime)
        {
            pathTime = pathEndTime;
            reached = true;
        }
    }
    else
    {
        float step = dt;
        // The last second to the path's own end slows down instead of stopping dead.
        if (toEnd && duration > 1.0f && pathTime > duration - 1.0f)
        {
            float r = duration - pathTime;
            ClampInPlace(&r, 0.0f, 1.0f);
            step *= 0.05f + 0.95f * ApplyExpo(r, 0.5f);
        }
        pathTime += step;
        if (pathTime >= pathEndTime)
        {
            pathTime = pathEndTime;
            reached = true;
        }
    }

    path->EvaluateAtTime(pathTime, &p, &hpr, &pathVfov);
    vfov = pathVfov;
    if (toEnd && pathTime > duration - PATH_TURN_TO_MODEL_S)
    {
        float ramp = (pathTime - (duration - PATH_TURN_TO_MODEL_S)) / PATH_TURN_TO_MODEL_S;
        ClampInPlace(&ramp, 0.0f, 1.0f);
        const float w = ApplyExpo(ramp, -0.75f);
        eyeBase = p;
        // Framed on the same ground as the views that take over, so the hand-over does not tilt.
        StepGroundTransition();
        float heading = 0.0f, pitch = 0.0f;
        AimAtTarget(target, groundCurrent, &heading, &pitch);
        hpr.x = ApproachAngle(w, hpr.x * DEG_TO_RAD, heading) * RAD_TO_DEG;
        hpr.y = ApproachAngle(w, hpr.y * DEG_TO_RAD, pitch) * RAD_TO_DEG;
        hpr.z = ApproachAngle(w, hpr.z * DEG_TO_RAD, 0.0f) * RAD_TO_DEG;
    }
    SetPosHpr(p, hpr);

    if (reached)
    {
        if (toEnd)
            StopPath();
        else
            pathPlaying = false;
    }
}
