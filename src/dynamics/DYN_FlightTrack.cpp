// DYN_FlightTrack.cpp - sampling, trimming, the loop check and the drawings of the flight
// track (see DYN_FlightTrack.h).
#include "dynamics/DYN_FlightTrack.h"

#include <cmath>
#include <cstring>

#include "core/Translator.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Draw3D.h"

namespace
{
// Also the fade-in time of the newest ground dot, so a dot reaches full opacity about when the
// next point is due.
const float kSamplePeriod_s = 0.25f;
const float kTwoPi = 6.28318530718f;
const float kRibbonHeight_m = 0.5f;
const float kDotLift_m = 0.02f;          // above the ground so the dots do not flicker in it
const float kLoopFall_s = 3.0f;
const float kLoopTilt_deg = 80.0f;

// The height test looks at p alone; a zero or negative product means the two x values lie on
// opposite sides of ref.x or touch it. With ref.x = 10, p.x = 9.5 and q.x = 10.2 give -0.5 * 0.2 =
// -0.1, a crossing.
bool CrossesHalfLine(const TTrackPoint& p, const TTrackPoint& q, const TVec3& ref)
{
    return p.position.y > ref.y && (p.position.x - ref.x) * (q.position.x - ref.x) <= 0.0f;
}
}   // namespace

TTrackAC::TTrackAC()
    : numPoints(0), recording(false), lastDrawnCount(-1), startPointId(0), loopCentre(), minRadius(0.0f),
      maxRadius(0.0f), referencePoint(), storedLoopCount(0)
{
    std::memset(static_cast<void*>(points), 0, sizeof(points));
    std::memset(static_cast<void*>(storedLoop), 0, sizeof(storedLoop));
    // Just a starting period: KeepLast sets the real one, and Restart calls it before it turns
    // recording on.
    sampleTrigger.Init(CPeriodicTrigger::MODE_SECONDS, 10.0);
}

void TTrackAC::Sample(const TVec3& position, const TVec3& velocity, const TVec3& angularVelocity)
{
    if (!recording || !sampleTrigger.IsDue())
        return;
    if (numPoints >= MAX_POINTS)
    {
        // From 1000 points the newest 750 stay. KeepLast switches recording off, so it has to be
        // switched on again here.
        KeepLast(numPoints * 3 / 4);
        recording = true;
        return;
    }
    TTrackPoint& p = points[numPoints];
    p.position = position;
    p.velocity = velocity;
    // Zero along +y and growing towards +x: a velocity of (1, 0) gives pi / 2.
    p.heading_rad = std::atan2(velocity.x, velocity.y);
    p.speedHorizSq = velocity.x * velocity.x + velocity.y * velocity.y;
    p.angularVelocity = angularVelocity;
    if (numPoints >= 1)
    {
        // Unwrapped so that circles add up: heading / 2 pi counts turns across the +-180 line.
        const float previous = points[numPoints - 1].heading_rad;
        // With previous = 3.1 and a raw heading of -3.1, d = -6.2 wraps to about 0.083, and 3.183
        // is stored instead of a jump back by a full turn.
        float d = p.heading_rad - previous;
        WrapAnglePi(d);
        p.heading_rad = previous + d;
    }
    ++numPoints;
}

void TTrackAC::KeepLast(int n)
{
    const int keep = n < 0 ? 0 : (n > numPoints ? numPoints : n);
    // The ranges can overlap (keeping 750 of 1000 moves from index 250 to 0), hence memmove.
    if (keep > 0 && keep < numPoints)
        std::memmove(static_cast<void*>(points), &points[numPoints - keep], sizeof(TTrackPoint) * keep);
    numPoints = keep;
    recording = false;
    sampleTrigger.SetPeriodSeconds(kSamplePeriod_s);
    // An index into the old numbering means nothing once the points have moved.
    startPointId = 0;
    // Tests the argument, not the clamped count, so the KeepLast(10) of CheckLoop leaves the loop
    // it has just stored for the animation.
    if (n == 0)
        storedLoopCount = 0;
}

float TTrackAC::GetTurns() const
{
    // The first point keeps its raw heading, so a track begun at pi / 2 already reads 0.25 turns.
    // Trimming does not alter the count, as kept points retain their unwrapped headings.
    return numPoints > 0 ? points[numPoints - 1].heading_rad / kTwoPi : 0.0f;
}

void TTrackAC::Dump(CStr* pOut) const
{
    if (!pOut)
        return;
    for (int i = numPoints - 1; i >= numPoints - 10 && i >= 0; --i)
        pOut->AppendFormat("%d Turns(%.1f) VMSq(%.1f)\n", i, points[i].heading_rad / kTwoPi, points[i].speedHorizSq);
}

void TTrackAC::DebugText(CStr* pOut) const
{
    if (!pOut)
        return;
    pOut->AppendFormat("TTrackAC  NumPoints(%d)  %s  ", numPoints, recording && BlinkIsOn(g_pBlink1s50) ? "R" : " ");
    pOut->AppendFormat("\nStartPointID(%d)\nRoundness(%.2f)\n", startPointId, 0.0);
}

bool TTrackAC::CheckLoop(int* pCrossings, CStr* pMessage)
{
    // Looked up once; before a language is loaded the keys stand for themselves.
    static CStr s_TooSmall("IDS_VLOS_PILOT__TOO_SMALL"), s_TooLarge("IDS_VLOS_PILOT__TOO_LARGE");
    static bool s_bTextsRead = false;
    if (!s_bTextsRead && g_pTranslator)
    {
        s_TooSmall.Assign(g_pTranslator->GetText("IDS_VLOS_PILOT__TOO_SMALL"));
        s_TooLarge.Assign(g_pTranslator->GetText("IDS_VLOS_PILOT__TOO_LARGE"));
        s_bTextsRead = true;
    }
    int dummy = 0;
    // The count lives with the caller between calls. With a null pointer it starts from 0 on each
    // call, never passes 1, and no loop is measured.
    int& crossings = pCrossings ? *pCrossings : dummy;

    // Trims two points before the array is full, ahead of the trim in Sample. An earlier crossing
    // among the dropped points is then lost, and the next crossing finds no loop start.
    bool reset = numPoints >= MAX_POINTS - 2;
    bool crossed = false;
    // A crossing leaves exactly ten points with the crossing segment at their end; asking for more
    // than ten keeps that segment from being counted again before a new sample arrives.
    if (numPoints > 10 && CrossesHalfLine(points[numPoints - 1], points[numPoints - 2], referencePoint))
    {
        crossed = true;
        reset = true;
        ++crossings;
    }
    startPointId = 0;
    if (crossed && crossings > 1)
    {
        // Starts one segment before the newest, which is the crossing just counted. After a trim
        // the old crossing is the pair 9 and 8, so the loop then starts at point 8.
        for (int i = numPoints - 2; i >= 1; --i)
            if (CrossesHalfLine(points[i], points[i - 1], referencePoint))
            {
                startPointId = i - 1;
                break;
            }
    }
    bool good = false;
    if (startPointId != 0 && crossings > 1)
    {
        TVec3 sum;
        for (int i = startPointId; i < numPoints; ++i)
            sum = sum + points[i].position;
        loopCentre = sum * (1.0f / (float)(numPoints - startPointId));
        float minSq = 99999.0f, maxSq = 0.0f;
        for (int i = startPointId; i < numPoints; ++i)
        {
            const float dx = points[i].position.x - loopCentre.x, dy = points[i].position.y - loopCentre.y;
            const float d = dx * dx + dy * dy;
            if (d < minSq)
                minSq = d;
            if (d > maxSq)
                maxSq = d;
        }
        // Squares are compared to save the roots. With limits of 10 and 20 m, a nearest point at 9
        // m (81 < 100) is too small and a farthest at 21 m (441 > 400) too large.
        const bool tooSmall = minSq < minRadius * minRadius;
        const bool tooLarge = maxSq > maxRadius * maxRadius;
        if (pMessage && tooSmall)
            pMessage->AssignStr(s_TooSmall);
        if (pMessage && tooLarge)
            pMessage->AssignStr(s_TooLarge);
        good = !tooSmall && !tooLarge;
    }
    if (reset)
    {
        if (startPointId != 0 && crossings > 1)
        {
            // Copied before KeepLast shifts the points and clears startPointId. The loop is stored
            // whatever its size verdict.
            storedLoopCount = 0;
            for (int i = startPointId; i <= numPoints - 2; ++i)
                storedLoop[storedLoopCount++] = points[i].position;
        }
        // The ten kept points hold the crossing segment: the next crossing finds it as its
        // previous one.
        KeepLast(10);
        recording = true;
    }
    return good;
}

void TTrackAC::Render3D() const
{
    if (numPoints < 2)
        return;
    g_GRColor = TColorRGBA8{0, 0, 255, 50};
    const TVec3 up{0.0f, 0.0f, kRibbonHeight_m};
    for (int i = 0; i + 1 < numPoints; ++i)
    {
        const TVec3& a = points[i].position;
        const TVec3& b = points[i + 1].position;
        GR_FillQuad3D(a, a + up, b + up, b);
    }
}

void TTrackAC::DrawGroundDots()
{
    if (numPoints != lastDrawnCount)
    {
        lastDrawnCount = numPoints;
        newestPointTimer.Restart();
    }
    for (int i = startPointId; i < numPoints; ++i)
    {
        int alpha = 255;
        if (i == numPoints - 1)
        {
            const float t = (float)newestPointTimer.GetElapsed();
            // Alpha climbs from 5 to 255 over one sample period: 130 at 0.125 s.
            alpha = t < 0.0f ? 5 : (t > kSamplePeriod_s ? 255 : (int)(5.0f + 250.0f * t / kSamplePeriod_s));
        }
        g_GRColor = TColorRGBA8{255, 255, 255, (uint8_t)alpha};
        GR_DrawPoint3D(TVec3{points[i].position.x, points[i].position.y, GROUND_Z_M + kDotLift_m});
    }
}

void TTrackAC::DrawLoopFall()
{
    if (storedLoopCount != 0 && loopFallTimer.IsStopped())
        loopFallTimer.Restart();
    if (loopFallTimer.IsStopped())
        return;
    const float t = (float)loopFallTimer.GetElapsed();
    const float f = t / kLoopFall_s;
    if (t > kLoopFall_s)
    {
        loopFallTimer.Pause();
        // Without a stored loop the next call does not start the timer again, and the test below
        // ends this one before f above 1 is used.
        storedLoopCount = 0;
    }
    if (storedLoopCount < 3)
        return;
    // The loop turns about an x-parallel axis on the ground under its point of greatest y.
    float pivotX = storedLoop[0].x, pivotY = storedLoop[0].y;
    for (int k = 1; k < storedLoopCount; ++k)
        if (storedLoop[k].y > pivotY)
        {
            pivotX = storedLoop[k].x;
            pivotY = storedLoop[k].y;
        }
    // The tilt is complete at half time: 40 degrees at 0.75 s, 80 from 1.5 s on.
    const float tilt_deg = f <= 0.0f ? 0.0f : (f < 0.5f ? f / 0.5f * kLoopTilt_deg : kLoopTilt_deg);
    CMatrix3 rot;
    rot.SetRotationX(tilt_deg * (kTwoPi / 360.0f));
    const TVec3 base{pivotX, pivotY, GROUND_Z_M};
    auto corner = [&](const TVec3& p, bool upper) {
        // The upper edge sinks to the ground over the full 3 s, while the lower edge lies in the
        // tilted plane throughout.
        const float h = upper ? (p.z - GROUND_Z_M) * (1.0f - f) : 0.0f;
        return rot.Transform(TVec3{p.x - pivotX, p.y - pivotY, h}) + base;
    };
    g_GRColor = TColorRGBA8{0, 0, 255, 50};
    for (int k = 0; k + 2 < storedLoopCount; ++k)
        GR_FillQuad3D(corner(storedLoop[k], true), corner(storedLoop[k + 1], true), corner(storedLoop[k + 1], false),
                      corner(storedLoop[k], false));
}
