// CWaypointPath: building the timed Hermite curve and evaluating it (see WaypointPath.h).
#include "core/WaypointPath.h"

#include <cmath>
#include <cstring>
#include <new>

#include "core/DynArray.h"

namespace
{
const int kArcSamples = 50;        // segments per arc-length estimate (51 evaluations)
const float kEmptyPathValue = 35;  // the camera's field of view of an empty path

float Length(const TVec3& v)
{
    return Vec3Length(v);
}

TColorRGBA8 CycleColor(int i, uint8_t alpha)
{
    static const uint8_t rgb[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    TColorRGBA8 c;
    const int k = ((i % 4) + 4) % 4;
    c.SetBytes(rgb[k][0], rgb[k][1], rgb[k][2], alpha);
    return c;
}
}  // namespace

CWaypointPath::CWaypointPath()
    : m_fDuration(0.0f), m_pPoints(nullptr), m_nCapacity(0), m_nCount(0), m_fStraightLength(0.0f),
      m_fCurveLength(0.0f), m_fCurrentTime(0.0f), m_nCurrentPoint(0), m_pDebugPoints(new CColorPointList),
      m_pDebugLines(new CColorLineList), m_fValueStart(0.0f), m_fValueEnd(0.0f)
{
    m_pPoints = new (std::nothrow) TWaypoint[GROW_STEP];
    if (m_pPoints)
        m_nCapacity = GROW_STEP;
}

CWaypointPath::~CWaypointPath()
{
    delete m_pDebugPoints;
    delete m_pDebugLines;
    delete[] m_pPoints;
}

void CWaypointPath::Reset()
{
    m_nCount = 0;
    m_fStraightLength = 0.0f;
    m_fCurveLength = 0.0f;
    m_fDuration = 0.0f;
    m_fCurrentTime = 0.0f;
    m_nCurrentPoint = 0;
    m_DebugText.Empty();
    m_fValueStart = 0.0f;
    m_fValueEnd = 0.0f;
}

bool CWaypointPath::AddPoint(const TVec3& position, const TVec3& attitudeDeg, const char* options)
{
    if (m_nCount >= m_nCapacity)
    {
        TWaypoint* grown = new (std::nothrow) TWaypoint[m_nCapacity + GROW_STEP];
        if (!grown)
            return false;
        for (int i = 0; i < m_nCount; i++)
            grown[i] = m_pPoints[i];
        delete[] m_pPoints;
        m_pPoints = grown;
        m_nCapacity += GROW_STEP;
    }
    TWaypoint& p = m_pPoints[m_nCount++];
    p = TWaypoint{};
    p.position = position;
    p.attitude = attitudeDeg;
    p.bBreak = options && std::strstr(options, "BREAK") != nullptr;
    p.bLookAt = options && std::strstr(options, "LOOKAT") != nullptr;
    return true;
}

void CWaypointPath::Build()
{
    const int n = m_nCount;
    if (n == 0)
        return;
    TWaypoint* P = m_pPoints;

    // Straight lengths and the provisional (straight-line) times shown in the debug text.
    m_fStraightLength = 0.0f;
    for (int i = 0; i < n - 1; i++)
    {
        P[i].distToNext = P[i].bBreak ? 0.0f : Length(P[i + 1].position - P[i].position);
        m_fStraightLength += P[i].distToNext;
    }
    P[n - 1].distToNext = 0.0f;
    P[0].timeNorm = 0.0f;
    if (m_fStraightLength > 0.0f)
    {
        float run = 0.0f;
        for (int i = 1; i < n; i++)
        {
            run += P[i - 1].distToNext;
            P[i].timeNorm = P[i - 1].bBreak ? P[i - 1].timeNorm : run / m_fStraightLength;
        }
    }

    // Heading continuity: never interpolate the long way round.
    for (int i = 1; i < n; i++)
    {
        float d = P[i].attitude.x - P[i - 1].attitude.x;
        WrapDeg180(d);
        P[i].attitude.x = P[i - 1].attitude.x + d;
    }

    // Catmull-Rom tangents; the ends and both sides of a break stop.
    for (int i = 0; i < n; i++)
    {
        P[i].posTangentIn = P[i].posTangentOut = TVec3{};
        P[i].attTangentIn = P[i].attTangentOut = TVec3{};
    }
    for (int i = 1; i < n - 1; i++)
    {
        P[i].posTangentIn = P[i].posTangentOut = (P[i + 1].position - P[i - 1].position) * 0.5f;
        P[i].attTangentIn = P[i].attTangentOut = (P[i + 1].attitude - P[i - 1].attitude) * 0.5f;
    }
    for (int i = 1; i < n - 1; i++)
        if (P[i].bBreak)
            for (int k = i; k <= i + 1; k++)
            {
                P[k].posTangentIn = P[k].posTangentOut = TVec3{};
                P[k].attTangentIn = P[k].attTangentOut = TVec3{};
            }
    for (int i = 0; i < n - 1; i++)
        for (int c = 0; c < 3; c++)
        {
            WrapDeg180(P[i].attTangentIn[c]);
            WrapDeg180(P[i].attTangentOut[c]);
        }

    // Uneven spacing: shorten the tangent on the short side so the curve does not overshoot.
    for (int i = 1; i < n - 1; i++)
    {
        const float a = P[i - 1].distToNext, b = P[i].distToNext;
        if (a + b <= 0.0f)
            continue;  // coincident neighbours: nothing to balance
        const float fin = 2.0f * a / (a + b), fout = 2.0f * b / (a + b);
        P[i].posTangentIn *= fin;
        P[i].attTangentIn *= fin;
        P[i].posTangentOut *= fout;
        P[i].attTangentOut *= fout;
    }

    m_DebugText.Empty();
    for (int i = 0; i < n; i++)
    {
        const TWaypoint& w = P[i];
        m_DebugText.AppendFormat(
            "[%2.2d] %s %s TimeNorm(%3.2f)  DistToNextWP(%7.1f) TangPos[% 7.1f](% 7.1f, % 7.1f, % 7.1f) "
            "Out[% 7.1f](% 7.1f, % 7.1f, % 7.1f) TangHPR In[% 7.1f](% 7.1f, % 7.1f, % 7.1f) "
            "Out[% 7.1f](% 7.1f, % 7.1f, % 7.1f)\n",
            i, w.bBreak ? "BREAK" : "     ", w.bLookAt ? "LOOKAT" : "      ", (double)w.timeNorm,
            (double)w.distToNext, (double)Length(w.posTangentIn), (double)w.posTangentIn.x,
            (double)w.posTangentIn.y, (double)w.posTangentIn.z, (double)Length(w.posTangentOut),
            (double)w.posTangentOut.x, (double)w.posTangentOut.y, (double)w.posTangentOut.z,
            (double)Length(w.attTangentIn), (double)w.attTangentIn.x, (double)w.attTangentIn.y,
            (double)w.attTangentIn.z, (double)Length(w.attTangentOut), (double)w.attTangentOut.x,
            (double)w.attTangentOut.y, (double)w.attTangentOut.z);
    }

    // Arc lengths by sampling each segment.
    m_fCurveLength = 0.0f;
    for (int i = 0; i < n; i++)
    {
        P[i].arcLength = 0.0f;
        if (i == n - 1 || P[i].bBreak)
            continue;
        TVec3 prev = P[i].position;
        for (int k = 0; k <= kArcSamples; k++)
        {
            TVec3 pos, att;
            float value;
            EvaluateSegment(i, (float)k / kArcSamples, &pos, &att, &value);
            P[i].arcLength += Length(pos - prev);
            prev = pos;
        }
        m_fCurveLength += P[i].arcLength;
    }
    m_fStraightLength = 0.0f;

    // Final times along the arc length: constant speed whatever the spacing; breaks take none.
    float run = 0.0f;
    for (int i = 0; i < n; i++)
    {
        P[i].arcTime = m_fCurveLength > 0.0f ? run / m_fCurveLength : 0.0f;
        run += P[i].arcLength;
    }
    for (int i = 0; i < n; i++)
    {
        P[i].timeNorm = P[i].arcTime;
        P[i].distToNext = P[i].arcLength;
        P[i].value = (1.0f - P[i].timeNorm) * m_fValueStart + P[i].timeNorm * m_fValueEnd;
    }

    BuildDebugGeometry();
}

void CWaypointPath::EvaluateSegment(int i, float t, TVec3* position, TVec3* attitude, float* value) const
{
    if (m_nCount == 0)
        return;
    if (i < 0)
        i = 0;
    const TWaypoint& p = m_pPoints[i < m_nCount ? i : m_nCount - 1];
    const TWaypoint& q = m_pPoints[i + 1 < m_nCount ? i + 1 : m_nCount - 1];
    const float t2 = t * t, t3 = t2 * t;
    const float h00 = 2.0f * t3 - 3.0f * t2 + 1.0f;
    const float h01 = 1.0f - h00;
    const float h10 = t3 - 2.0f * t2 + t;
    const float h11 = t3 - t2;
    *position = p.position * h00 + q.position * h01 + p.posTangentOut * h10 + q.posTangentIn * h11;
    *attitude = p.attitude * h00 + q.attitude * h01 + p.attTangentOut * h10 + q.attTangentIn * h11;
    *value = (1.0f - t) * p.value + t * q.value;
}

void CWaypointPath::EvaluateNorm(float t, TVec3* position, TVec3* attitude, float* value)
{
    m_fCurrentTime = t;
    if (m_nCount == 0)
    {
        *position = TVec3{};
        *attitude = TVec3{};
        *value = kEmptyPathValue;
        return;
    }
    const TWaypoint& last = m_pPoints[m_nCount - 1];
    if (t < 1.0f)
        for (int i = 0; i < m_nCount - 1; i++)
            if (t < m_pPoints[i + 1].timeNorm)
            {
                m_nCurrentPoint = i;
                const float span = m_pPoints[i + 1].timeNorm - m_pPoints[i].timeNorm;
                EvaluateSegment(i, span > 0.0f ? (t - m_pPoints[i].timeNorm) / span : 0.0f, position,
                                attitude, value);
                return;
            }
    // t at or past the last point's time (or a single point, or NaN): the path has arrived.
    *position = last.position;
    *attitude = last.attitude;
    *value = last.value;
}

void CWaypointPath::EvaluateAtTime(float seconds, TVec3* position, TVec3* attitude, float* value)
{
    // A path without duration is over at once (and never divides by zero).
    const float t = m_fDuration > 0.0f ? seconds / m_fDuration : (seconds > 0.0f ? 1.0f : 0.0f);
    EvaluateNorm(t, position, attitude, value);
}

void CWaypointPath::DebugText(CStr& out) const
{
    out.Append(m_DebugText.Get());
    out.AppendFormat("Current Time %.1f\n", (double)(m_fCurrentTime * m_fDuration));
    out.AppendFormat("Current WP %d\n", m_nCurrentPoint);
}

void CWaypointPath::BuildDebugGeometry()
{
    const float savedTime = m_fCurrentTime;
    const int savedPoint = m_nCurrentPoint;
    m_pDebugPoints->Clear();
    if (m_fDuration > 0.0f && m_nCount > 0)
    {
        const float step = m_fDuration / (float)(m_nCount * 30);
        const int maxSamples = m_nCount * 30 + 1;  // float steps must not loop for ever
        float s = 0.0f;
        for (int k = 0; k < maxSamples && s < m_fDuration; k++, s += step)
        {
            TVec3 pos, att;
            float value;
            EvaluateNorm(s / m_fDuration, &pos, &att, &value);
            const TColorRGBA8 c = CycleColor(m_nCurrentPoint, 255);
            m_pDebugPoints->Add(pos.x, pos.y, pos.z, &c);
        }
    }
    m_fCurrentTime = savedTime;
    m_nCurrentPoint = savedPoint;

    m_pDebugLines->Clear();
    TColorRGBA8 magenta, lightRed, faintBlack;
    magenta.SetBytes(255, 0, 255, 255);
    lightRed.SetBytes(255, 80, 80, 255);
    faintBlack.SetBytes(0, 0, 0, 50);
    for (int i = 0; i < m_nCount - 1; i++)
    {
        const TWaypoint& p = m_pPoints[i];
        const TVec3 in = p.position - p.posTangentIn * 0.1f;
        const TVec3 out = p.position + p.posTangentOut * 0.1f;
        m_pDebugLines->Add(p.position.Ptr(), m_pPoints[i + 1].position.Ptr(),
                           p.bBreak ? faintBlack : CycleColor(i, 100));
        m_pDebugLines->Add(p.position.Ptr(), in.Ptr(), magenta);
        m_pDebugLines->Add(p.position.Ptr(), out.Ptr(), lightRed);
    }
    for (int j = 0; j < m_nCount; j++)
    {
        const TWaypoint& p = m_pPoints[j];
        const float h = p.attitude.x * DEG_TO_RAD, pitch = p.attitude.y * DEG_TO_RAD;
        const TVec3 dir{std::sin(h) * std::cos(pitch), std::cos(h) * std::cos(pitch), std::sin(pitch)};
        const TVec3 end = p.position + dir * 50.0f;
        m_pDebugLines->Add(p.position.Ptr(), end.Ptr(), CycleColor(j, 255));
    }
}
