// GR_Smoke.cpp - the smoke trail's particles: emission, motion, drawing.
#include "graphics/GR_Smoke.h"

#include <cmath>

#include <GL/gl.h>

#include "core/FrameClock.h"
#include "core/Random.h"
#include "core/TimeStatistic.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Draw3D.h"
#include "graphics/GR_Panel.h"
#include "graphics/GR_Sprite.h"

namespace
{
float Clamp01(float x) { return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x); }

// 0..32767 from the program's own generator, so that a seeded run draws the same smoke.
float Rand15() { return (float)RandomValue(); }

// Which quarter of the particles gets its airflow this frame; shared by every trail.
int s_nAirflowPhase = 0;
}  // namespace

CSmoke::CSmoke()
{
    m_SortStats.SetSize(100);
    for (int i = 0; i < 256; ++i)
        m_aAlphaTable[i] = (uint8_t)((int)(ApplyExpo(i / 256.0f, -0.2f) * 255.0f) + 1);
}

void CSmoke::KillAll()
{
    for (TParticle& p : m_aParticles)
        p.life = 0.0f;
    m_fFadeTime = START_FADE_S;
}

void CSmoke::SetIntensity(float i)
{
    m_nInUse = (int)MapRangeClampInt(i, 0.0f, 1.0f, 200, MAX_PARTICLES);
    const float c = Clamp01(i);
    m_fAlphaLow = 0.01f + 0.04f * c;
    m_fAlphaHigh = 0.1f + 0.3f * c;
    if (m_nEmitIndex >= m_nInUse)
        m_nEmitIndex = 0;
    KillAll();
}

int CSmoke::CountLive() const
{
    int n = 0;
    for (int i = 0; i < m_nInUse; ++i)
        if (m_aParticles[i].life != 0.0f)
            ++n;
    return n;
}

void CSmoke::Update(const TVec3& emitter, const TVec3& emitterVelocity, float control, float groundHeight,
                    const TVec3& meanWind)
{
    TimeStat_Start("Smoke UpdatePos");
    UpdateStep(emitter, emitterVelocity, control, groundHeight, meanWind, GetFrameTime());
    TimeStat_Stop("Smoke UpdatePos");
}

void CSmoke::UpdateStep(const TVec3& emitter, const TVec3& emitterVelocity, float c, float groundHeight,
                        const TVec3& meanWind, float dt)
{
    m_Emitter = emitter;
    m_EmitterVelocity = emitterVelocity;
    m_fGroundHeight = groundHeight;
    m_MeanWind = meanWind;
    // A frame without time (a paused clock) neither emits nor moves anything.
    if (c == 0.0f || dt <= 0.0f)
    {
        m_PrevEmitter = emitter;
        if (dt > 0.0f)
        {
            TimeStat_Start("Smoke Run 1");
            StepParticles(dt);
            TimeStat_Stop("Smoke Run 1");
        }
        return;
    }

    const float rise = MaxF(0.0f, c - m_fPrevControl);
    m_fBurst = Clamp01(m_fBurst + 5.0f * rise - dt);
    if (m_fBurst > 0.0f)
        m_nPuff = 0;

    TimeStat_Start("Smoke Induced Wind");
    s_nAirflowPhase = (s_nAirflowPhase + 1) & 3;
    if (m_pfnAirflow)
        for (int i = s_nAirflowPhase; i < m_nInUse; i += 4)
        {
            TVec3 flow;
            if (m_pfnAirflow(m_pAirflowContext, m_aParticles[i].position, &flow))
                m_aParticles[i].airflow = flow;
            else
                m_aParticles[i].airflow = TVec3();
        }
    TimeStat_Stop("Smoke Induced Wind");

    // One sub-step per centimetre travelled, at least 180 per second, 1..10 in all.
    const TVec3 travel = emitter - m_PrevEmitter;
    const float distance = Vec3Length(travel);
    int n = (int)MaxF(distance / 0.01f, dt / 0.0055555557f);
    ClampIntInPlace(&n, 1, MAX_SUB_STEPS);
    m_nPositionSteps = n;
    const TVec3 step = travel * (1.0f / (float)n);
    const float subDt = dt / (float)n;
    TimeStat_Start("Smoke Run(n)");
    // The emissions first, with the life faded by the end of each sub-step (an emission changes
    // the fade time for the steps after it), then every particle through its steps at once: from
    // the sub-step it was emitted in, or all of them.
    float faded[MAX_SUB_STEPS + 1] = {0.0f};
    TEmission emitted[MAX_SUB_STEPS];
    int nEmitted = 0;
    for (int k = 0; k < n; ++k)
    {
        m_PrevEmitter += step;
        m_fPrevControl = c;
        if (m_nPuff < 0)
            ++m_nPuff;
        else
        {
            if (m_nPuff > 0)
                --m_nPuff;
            else
                m_nPuff = (int)(Rand15() * 30.0f / 32767.0f) - 15;
            const int index = Emit(c, dt, faded, k, emitted, nEmitted);
            if (index >= 0)
            {
                int e = 0;
                while (e < nEmitted && emitted[e].index != index)
                    ++e;
                emitted[e] = TEmission{index, k};
                if (e == nEmitted)
                    ++nEmitted;
            }
        }
        faded[k + 1] = faded[k] + subDt / m_fFadeTime;
    }
    const TStepPlan plan = PlanSteps(subDt, n);
    bool fresh[MAX_PARTICLES] = {};
    for (int e = 0; e < nEmitted; ++e)
        fresh[emitted[e].index] = true;
    for (int i = 0; i < m_nInUse; ++i)
        if (!fresh[i])
            MoveParticle(m_aParticles[i], plan, faded, 0);
    for (int e = 0; e < nEmitted; ++e)
        MoveParticle(m_aParticles[emitted[e].index], plan, faded, emitted[e].subStep);
    UpdateOpacity();
    TimeStat_Stop("Smoke Run(n)");
}

int CSmoke::Emit(float c, float frameDt, const float* faded, int subStep, const TEmission* emitted, int nEmitted)
{
    if (m_nInUse <= 0)
        return -1;
    const float r = Rand15() / 32767.0f;
    m_fJitter = r > 0.9f ? 0.1f : (r < 0.1f ? -0.1f : 0.0f);
    const float intensity = m_fBurst + c + m_fJitter;

    TVec3 velocity = m_EmitterVelocity * (1.388889f * (1.0f + c));
    velocity.x += Rand15() * 0.4f / 32767.0f - 0.2f;
    velocity.y += Rand15() * 0.4f / 32767.0f - 0.2f;
    velocity.z += Rand15() * 0.4f / 32767.0f - 0.2f;

    if (++m_nEmitIndex >= m_nInUse)
        m_nEmitIndex = 0;
    TParticle& p = m_aParticles[m_nEmitIndex];
    // Free particles lengthen the trail's life, overwritten live ones shorten it: alive as it
    // would be after this frame's earlier sub-steps.
    int from = 0;
    for (int e = 0; e < nEmitted; ++e)
        if (emitted[e].index == m_nEmitIndex)
            from = emitted[e].subStep;
    if (LifeAfter(p.life, faded, from, subStep) == 0.0f)
        m_fFadeTime = MinF(m_fFadeTime + frameDt, MAX_FADE_S);
    else
        m_fFadeTime = MaxF(m_fFadeTime - frameDt, MIN_FADE_S);

    p.position = m_PrevEmitter;
    p.velocity = velocity;
    p.alpha0 = p.alpha = m_fAlphaLow + Clamp01(intensity) * (m_fAlphaHigh - m_fAlphaLow);
    p.life = 1.0f;
    p.size0 = p.size = START_SIZE_M;
    p.sizeEnd = 0.5f * intensity + 0.3f;
    return m_nEmitIndex;
}

void CSmoke::StepParticles(float dt)
{
    const TStepPlan plan = PlanSteps(dt, 1);
    const float faded[2] = {0.0f, dt / m_fFadeTime};
    for (int i = 0; i < m_nInUse; ++i)
        MoveParticle(m_aParticles[i], plan, faded, 0);
    UpdateOpacity();
}

CSmoke::TStepPlan CSmoke::PlanSteps(float dt, int n)
{
    // Each step relaxes the velocity toward the airflow by flowShare and then damps it by
    // dt / 2: after m steps v = v0 * keep[m] + airflow * flow[m], and the particle has moved
    // by v0 * reachKeep[m] + airflow * reachFlow[m] on top of the mean wind's m * dt.
    TStepPlan plan;
    plan.dt = dt;
    plan.n = n;
    plan.flowShare = MapLinearClamped(dt, 0.0f, 0.6f, 0.0f, 1.0f);
    const float damp = dt * 0.5f;
    float keep = 1.0f, flow = 0.0f, reachKeep = 0.0f, reachFlow = 0.0f;
    plan.keep[0] = 1.0f;
    plan.flow[0] = plan.reachKeep[0] = plan.reachFlow[0] = 0.0f;
    for (int m = 1; m <= n; ++m)
    {
        flow = plan.flowShare + flow * (1.0f - plan.flowShare);
        keep = keep * (1.0f - plan.flowShare);
        flow -= flow * damp;
        keep -= keep * damp;
        reachKeep += keep * dt;
        reachFlow += flow * dt;
        plan.keep[m] = keep;
        plan.flow[m] = flow;
        plan.reachKeep[m] = reachKeep;
        plan.reachFlow[m] = reachFlow;
    }
    return plan;
}

float CSmoke::LifeAfter(float life, const float* faded, int from, int to)
{
    const float left = life - (faded[to] - faded[from]);
    return left > 0.0f ? left : 0.0f;
}

void CSmoke::MoveParticle(TParticle& p, const TStepPlan& plan, const float* faded, int from) const
{
    if (p.life == 0.0f || from >= plan.n)
        return;
    const float life = LifeAfter(p.life, faded, from, plan.n);
    if (life == 0.0f)
    {
        p.life = 0.0f;
        return;
    }
    const int m = plan.n - from;
    const float dt = plan.dt;
    // Far enough above the ground that no step can press it in: every step's velocity lies
    // between its own and the airflow's (while the damping dt / 2 is at most 1), and the particle
    // is never larger than its grown size.
    const float fastest = std::fabs(m_MeanWind.z) + MaxF(std::fabs(p.velocity.z), std::fabs(p.airflow.z));
    const float reach = (float)m * dt * fastest;
    if (dt <= 2.0f && p.position.z - reach - m_fGroundHeight - 0.5f * MaxF(p.sizeEnd, START_SIZE_M) >= 0.0f)
    {
        const TVec3 v0 = p.velocity;
        p.velocity = v0 * plan.keep[m] + p.airflow * plan.flow[m];
        p.position += m_MeanWind * ((float)m * dt) + v0 * plan.reachKeep[m] + p.airflow * plan.reachFlow[m];
        p.life = life;
        p.size = p.sizeEnd + life * (START_SIZE_M - p.sizeEnd);
        return;
    }
    const float flowShare = plan.flowShare;
    for (int k = from; k < plan.n; ++k)
    {
        p.life -= faded[k + 1] - faded[k];
        p.velocity = p.airflow * flowShare + p.velocity * (1.0f - flowShare);
        p.velocity = p.velocity - p.velocity * (dt * 0.5f);
        p.size = p.sizeEnd + p.life * (START_SIZE_M - p.sizeEnd);
        p.position += (m_MeanWind + p.velocity) * dt;
        // A particle pressed into the ground rests half its size above it and slides on.
        const float below = p.position.z - m_fGroundHeight - p.size * 0.5f;
        if (below < 0.0f)
        {
            p.position.z -= below;
            p.position.x -= (m_MeanWind.x + p.velocity.x) * dt * below * 100.0f;
            p.position.y -= (m_MeanWind.y + p.velocity.y) * dt * below * 100.0f;
        }
    }
}

void CSmoke::UpdateOpacity()
{
    // A function of the size alone, so it is taken once after all of a frame's steps.
    for (int i = 0; i < m_nInUse; ++i)
    {
        TParticle& p = m_aParticles[i];
        if (p.life != 0.0f && p.size > 0.0f)
        {
            const float q = p.size0 / p.size;
            p.alpha = p.alpha0 * 0.5f * (q * q + q);
        }
    }
}

void CSmoke::ShiftOrigin(const TVec3& offset)
{
    m_PrevEmitter = m_PrevEmitter - offset;
    for (TParticle& p : m_aParticles)
        if (p.life != 0.0f)
            p.position = p.position - offset;
}

void CSmoke::SortAndDraw(const TVec3& eye, bool attachedToModel, bool night)
{
    if (m_nSprite == -2)
        m_nSprite = g_pSpriteList ? GR_FindSprite("SMOKE") : -2;
    const CSprite* sprite = (m_nSprite >= 0 && g_pSpriteList) ? g_pSpriteList->Get(m_nSprite) : nullptr;
    if (!sprite || m_nInUse <= 0)
        return;
    TimeStat_Start("Smoke Draw");
    GR_BeginTexture3DNoDepthWrite(m_nSprite);
    glDisable(GL_LIGHTING);
    const float base = night ? 0.0f : 1.0f;
    float u[4], v[4];
    sprite->QuadTexCoords(u, v);
    glBegin(GL_QUADS);
    for (int n = m_nInUse - 1; n >= 0; --n)
    {
        const TParticle& p = m_aParticles[n];
        if (p.life == 0.0f || (attachedToModel && (n & 7) != 0))
            continue;
        glColor4f(base, base, base, AlphaByte(p.alpha) / 255.0f);
        TVec3 up, right;
        GR_BillboardAxes(p.position, eye, &up, &right);
        up *= p.size * 0.5f;
        right *= p.size * 0.5f;
        const TVec3 corner[4] = {p.position - right - up, p.position + right - up, p.position + right + up,
                                 p.position - right + up};
        for (int i = 0; i < 4; ++i)
        {
            glTexCoord2f(u[i], v[i]);
            glVertex3f(corner[i].x, corner[i].y, corner[i].z);
        }
    }
    glEnd();
    GR_EndTexture3DNoDepthWrite();
    TimeStat_Stop("Smoke Draw");
}

void CSmoke::DrawDebug()
{
    glDisable(GL_DEPTH_TEST);
    g_GRColor = TColorRGBA8{128, 128, 128, 255};
    GR_DrawMarker3D(m_Emitter, 0.02f, 1);
    g_GRColor = TColorRGBA8{77, 77, 77, 255};
    GR_DrawLine3D(m_Emitter, m_Emitter + m_EmitterVelocity);
    g_GRColor = TColorRGBA8{0, 100, 0, 255};
    for (int i = 0; i < m_nInUse; ++i)
    {
        const TParticle& p = m_aParticles[i];
        if (p.life == 0.0f || p.sizeEnd == p.size0)
            continue;
        TVec3 top = p.position;
        top.z += (p.size - p.size0) / (p.sizeEnd - p.size0);
        GR_DrawLine3D(p.position, top);
    }
    glEnable(GL_DEPTH_TEST);
}

void CSmoke::BuildDebugText(CStr& out)
{
    out.Append("\nSmoke");
    out.AppendFormat("Particles Active %3d   Used %3d/%d   NumPositionSteps %3d\n", CountLive(), m_nInUse,
                     (int)MAX_PARTICLES, m_nPositionSteps);
    out.AppendFormat("Fadeout time %5.3f\n", m_fFadeTime);
    out.AppendFormat("Num Swaps Sorting average(%6.0f) max(%5.0f)\n", m_SortStats.GetMean(), m_SortStats.GetWindowMax());
    out.AppendFormat("Intensity Burst (%2.2f)\n", m_fBurst);
}
