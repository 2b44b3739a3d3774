// GR_Smoke.h - CSmoke, the smoke trail of a model's engine.
//
// A fixed pool of 300 particles is emitted along the path of the exhaust, in puffs, and carried
// by the mean wind and by the model's own airflow (the propeller's wash) as they grow from
// 5 cm and fade. Rises of the control value give bursts of thicker smoke. The particles are
// drawn as camera-facing quads of the SMOKE sprite.
//
// How long a particle lives adapts to the pool: the fade time lengthens while emissions find
// free particles and shortens while they overwrite live ones, always between 1 and 6 seconds,
// so a trail never hangs in the air for good after a stall of the frame clock.
//
// What carries the smoke comes from the layers above: the owner gives the mean wind with every
// update and a function that answers the model's airflow at a world point.
#pragma once

#include <cstdint>

#include "core/MathUtil.h"
#include "core/RunningStats.h"
#include "core/Str.h"

class CSmoke
{
public:
    enum { MAX_PARTICLES = 300 };
    static constexpr float START_SIZE_M = 0.05f;
    static constexpr float START_FADE_S = 2.0f;
    static constexpr float MIN_FADE_S = 1.0f;
    static constexpr float MAX_FADE_S = 6.0f;

    struct TParticle
    {
        TVec3 position;   // world m
        TVec3 velocity;   // own m/s
        TVec3 airflow;    // the model's airflow here, the velocity the particle relaxes to
        float alpha0 = 0; // opacity at emission
        float alpha = 0;
        float size0 = 0;  // m
        float size = 0;
        float sizeEnd = 0;
        float life = 0;   // 1 at emission, 0 dead
    };
    // The model's airflow at a world point; false: none.
    using TAirflowFn = bool (*)(void* context, const TVec3& worldPoint, TVec3* pOut);

    CSmoke();
    CSmoke(const CSmoke&) = delete;
    CSmoke& operator=(const CSmoke&) = delete;

    // Intensity 0..1 (clamped): 200..300 particles in use and the opacity range of a puff.
    // Kills every particle and sets the fade time back to 2 s.
    void SetIntensity(float intensity);
    // Kills every particle and sets the fade time back to 2 s (a model reset).
    void KillAll();
    void SetAirflow(TAirflowFn fn, void* context) { m_pfnAirflow = fn; m_pAirflowContext = context; }

    // One frame of the frame clock's step; see UpdateStep.
    void Update(const TVec3& emitter, const TVec3& emitterVelocity, float control, float groundHeight,
                const TVec3& meanWind);
    // One frame of dt seconds: control 0 only moves and fades the particles; otherwise one
    // sub-step per centimetre the emitter moved (at least 180 per second, 1..10), each emitting
    // a particle unless the puff rule pauses, then stepping every particle.
    void UpdateStep(const TVec3& emitter, const TVec3& emitterVelocity, float control, float groundHeight,
                    const TVec3& meanWind, float dt);
    // Advances every live particle in use by dt.
    void StepParticles(float dt);
    // The particles for one camera: at `eye`, every eighth only when the camera rides on the
    // model; white smoke by day, black at night.
    void SortAndDraw(const TVec3& eye, bool attachedToModel, bool night);
    // World origin shift: every position moves by -offset.
    void ShiftOrigin(const TVec3& offset);
    void DrawDebug();
    void BuildDebugText(CStr& out);

    int GetParticlesInUse() const { return m_nInUse; }
    int CountLive() const;
    int GetPositionSteps() const { return m_nPositionSteps; }
    float GetFadeTime() const { return m_fFadeTime; }
    float GetBurst() const { return m_fBurst; }
    float GetAlphaLow() const { return m_fAlphaLow; }
    float GetAlphaHigh() const { return m_fAlphaHigh; }
    const TParticle& GetParticle(int i) const { return m_aParticles[i]; }
    // Opacity byte of a particle's alpha (the drawing's gentle curve, 1..254).
    int AlphaByte(float alpha) const { return m_aAlphaTable[(int)(alpha * 255.0f) & 255]; }

private:
    enum { MAX_SUB_STEPS = 10 };
    // A particle emitted in a frame's sub-step: it moves from that sub-step on.
    struct TEmission
    {
        int index;
        int subStep;
    };
    // What n equal steps of dt do to a particle's velocity and position, by the number of steps.
    struct TStepPlan
    {
        float dt = 0.0f;
        int n = 0;
        float flowShare = 0.0f;
        float keep[MAX_SUB_STEPS + 1];
        float flow[MAX_SUB_STEPS + 1];
        float reachKeep[MAX_SUB_STEPS + 1];
        float reachFlow[MAX_SUB_STEPS + 1];
    };
    static TStepPlan PlanSteps(float dt, int n);
    // One particle's motion, fading life and size over the plan's sub-steps from `from` on;
    // faded[k] is the life the frame's first k sub-steps take (an emission changes the fade time
    // between them). A particle whose life runs out dies. Away from the ground all the steps are
    // taken at once.
    void MoveParticle(TParticle& p, const TStepPlan& plan, const float* faded, int from) const;
    // A life after the sub-steps from..to-1, as MoveParticle leaves it.
    static float LifeAfter(float life, const float* faded, int from, int to);
    // The opacity from the size, once after all of a frame's steps.
    void UpdateOpacity();

    // Emits a particle in sub-step `subStep` of a frame whose earlier emissions are `emitted`;
    // the particle's index, -1 when no pool is chosen.
    int Emit(float control, float frameDt, const float* faded, int subStep, const TEmission* emitted, int nEmitted);

    TParticle m_aParticles[MAX_PARTICLES];
    int m_nInUse = 0;
    int m_nEmitIndex = 0;
    float m_fFadeTime = START_FADE_S;
    float m_fJitter = 1.0f;
    int m_nPuff = 0;
    int m_nPositionSteps = 0;
    TVec3 m_PrevEmitter;
    float m_fPrevControl = 0.0f;
    float m_fBurst = 0.0f;
    int m_nSprite = -2;  // -2: not looked up yet, -1: missing
    float m_fGroundHeight = 0.0f;
    float m_fAlphaLow = 0.0f;
    float m_fAlphaHigh = 0.0f;
    uint8_t m_aAlphaTable[256];
    TVec3 m_Emitter;
    TVec3 m_EmitterVelocity;
    TVec3 m_MeanWind;
    CRunningStats m_SortStats;
    TAirflowFn m_pfnAirflow = nullptr;
    void* m_pAirflowContext = nullptr;
};
