// EngineDynamicStep.cpp - one frame of the flown model, its force callback (buoyancy and the
// upright recovery) and the height query.
#include "dynamics/EngineDynamic.h"

#include <cmath>

#include "core/FrameClock.h"
#include "core/SignalGen.h"
#include "core/TimeStatistic.h"
#include "dynamics/COL_CollisionDB.h"
#include "dynamics/COL_QueryJobs.h"
#include "dynamics/ModelHooks.h"
#include "dynamics/Part.h"
#include "dynamics/PartSet.h"
#include "dynamics/RigidBody.h"
#include "parts/T_ModelInfo.h"
#include "parts/T_Light.h"
#include "parts/T_Prop.h"
#include "parts/T_Radio.h"
#include "scenario/SCN_Scenario.h"

namespace
{
const float GRAVITY = 9.80665f;

// The accumulating profiler entries of the sub-steps, opened before and closed after them.
const char* const s_ProfileEntries[4] = {
    "CalcAirfoilAerodynamicForces",
    "GetWindVelAt",
    "CalcForces_Segment",
    "Calc_InducedWind_DueToAllParts_AtBodyPos",
};

float SineValue(CSignalGenSine* p)
{
    return p ? p->GetValue() : 0.0f;
}
}  // namespace

void CEngineDynamic::Run()
{
    if (!m_pPartSet)
        return;
    CRigidBody& body = *m_pRigidBody;

    if (m_pModelInfo && m_pModelInfo->GetArmStateCommon() == ARMST_COMMON_ARMED_RUNNING)
        m_fRunTime += GetFrameTime();

    OnFrameStart();

    TimeStat_Start("PartSet Run");
    m_pPartSet->RunAll();
    TimeStat_Stop("PartSet Run");

    if (m_pRadio)
    {
        int on = m_pRadio->GetOut(RCH_LGHT) > 0.5f ? 1 : 0;
        if (on != m_nLightsState)
        {
            m_nLightsState = on;
            int pos = 0;
            while (CPart* p = m_pPartSet->FindPartOfType(PART_LIGHT, &pos))
                if (CPartLight* pLight = dynamic_cast<CPartLight*>(p))
                    pLight->SetLightPointsEnabled(on != 0);
        }
    }

    // The parts' tokens are fetched only while the statistics record.
    const bool timed = TimeStat_IsOn();
    if (timed)
    {
        for (const char* name : s_ProfileEntries)
            g_pTimeStatistic->Mark(name);
        for (int i = 0; i < m_pPartSet->GetCount(); ++i)
            g_pTimeStatistic->Mark(m_pPartSet->GetPart(i)->GetToken());
    }
    body.Step();
    if (timed)
    {
        for (int i = 0; i < m_pPartSet->GetCount(); ++i)
            g_pTimeStatistic->Close(m_pPartSet->GetPart(i)->GetToken());
        for (int i = 3; i >= 0; --i)
            g_pTimeStatistic->Close(s_ProfileEntries[i]);
    }

    if (g_pScenario && m_nPositionHold != 0)
    {
        if (m_nPositionHold == 1)
        {
            TVec3 hold = g_pScenario->GetModelStartPosition();
            hold.z += 2.5f;
            body.m_Position = hold;
            body.UpdateCGWorldPosition();
        }
        else
            m_nPositionHold = 0;
    }

    TimeStat_Start("PartSet Run2");
    m_pPartSet->PostRunAll();
    TimeStat_Stop("PartSet Run2");

    if (m_pRadio)
        SetRetract(m_pRadio->GetOut(RCH_GEAR), false);

    ComputeTerrainElevation();
    m_fHeightAboveTerrain = body.m_Position.z - m_fTerrainHeight;
    m_fHAT_CM = m_fHeightAboveTerrain + body.m_CGOffset.z;
    float standing = 0.0f;
    if (m_pModelInfoSet)
        standing = m_pModelInfoSet->GetVec3(CPropertySet_ModelInfo::ROW_RESET_POS_POS)[2];
    m_fHAT_Grounded = m_fHeightAboveTerrain - standing;

    body.ClampToGround(m_fTerrainHeight);

    UpdateDamage();
    UpdateUpsideDown();
    CountGroundContacts();

    if (m_pModelInfoSet && m_pModelInfoSet->GetModelCategory() == MODEL_CATEGORY_MULTIROTOR)
    {
        // Sinking into the own wake: every propeller fully in its descent reflow. Out of it again
        // once every propeller is clearly below that.
        bool allInDescent = true, allOut = true;
        const CDynArray& props = m_pPartSet->GetPropellers();
        for (int i = 0; i < props.GetCount(); ++i)
        {
            const float descent = static_cast<CPartProp*>(props.GetPtr(i))->GetReflowDescentNorm();
            allInDescent = allInDescent && descent >= 1.0f;
            allOut = allOut && descent < 0.9f;
        }
        const bool a = body.m_Velocity.z < -1.0f && allInDescent;
        const bool b = allOut;
        if (a)
        {
            if (m_VortexRingIn.IsStopped())
                m_VortexRingIn.Restart();
            m_VortexRingOut.Clear();
        }
        if (b)
        {
            m_VortexRingIn.Clear();
            if (m_VortexRingOut.IsStopped())
                m_VortexRingOut.Restart();
        }
    }
    else
    {
        m_VortexRingIn.Clear();
        m_VortexRingOut.Clear();
    }

    CheckRestrictions();
    m_nBrokenBlades = m_pPartSet->CountBrokenBlades();
    if (m_pTrack)
        m_pTrack->Sample(body.m_CGPosition, body.m_Velocity, body.m_AngularVelocity);
}

void CEngineDynamic::ForceCallback(void* context, float dt)
{
    static_cast<CEngineDynamic*>(context)->CalcModelForces(dt);
}

void CEngineDynamic::CalcModelForces(float dt)
{
    CRigidBody& body = *m_pRigidBody;
    m_pPartSet->PhysicsStep(dt);

    m_pUprightForce->m_Vector.Set(0.0f, 0.0f, 0.0f);
    m_pUprightTorque->m_Vector.Set(0.0f, 0.0f, 0.0f);
    const float m = body.m_Mass;
    const float vz = body.m_Velocity.z;

    if (g_bModelInWater)
    {
        // HAT_CM is last frame's: the sub-steps run before this frame's height query.
        float f = (0.99f - m_fHAT_CM) * m * GRAVITY;
        // The buoyancy breathes by up to 2 % with the waves.
        float w = SineValue(g_pSine2s) + SineValue(g_pSine3s);
        f *= (w + 3.0f) / 6.0f * 0.06f + 0.97f;
        if (f > 0.0f)
        {
            m_pUprightForce->m_Vector.Set(0.0f, 0.0f, f - 2.0f * vz * m);
            m_pUprightForce->m_Point = body.m_CGOffset;
            m_pUprightForce->m_Point.y -= 0.01f;
            m_pUprightForce->m_Point.z += 0.3f;
        }
        TVec3 t = body.m_AngularVelocity * -0.1f;
        t.x += SineValue(g_pSine1s) * 0.05f;
        t.y += SineValue(g_pSine2s) * 0.035f;
        t.z += SineValue(g_pSine3s) * 0.005f;
        m_pUprightTorque->m_Vector = t;
    }

    if (m_bRecoveryActive)
    {
        const float T = m_bRecoveryInWater ? 5.0f : 1.0f;
        const float t = static_cast<float>(m_RecoveryTimer.GetElapsed());
        if (t > T)
            Repair();
        if (t > T + 2.0f)
        {
            m_bRecoveryActive = 0;
            Repair();
        }
        const float k = MapLinearClamped(t, T, T + 2.0f, 1.0f, 0.0f);
        const float a = MapLinearClamped(m_fHAT_CM, 0.0f, 1.0f, 1.0f, 0.0f);
        float damping = 2.0f * vz * std::fabs(vz) + 20.0f * vz;
        if (damping > 10.0f)
            damping = 10.0f;
        if (damping < -10.0f)
            damping = -10.0f;
        float f = a * (2.0f * k * GRAVITY * m - damping);
        if (f < 0.0f)
            f = 0.0f;
        // Up to twice the weight pulling at the model's top turns an inverted model upright.
        m_pUprightForce->m_Vector.Set(0.0f, 0.0f, f);
        m_pUprightForce->m_Point.Set(0.0f, 0.0f, 1.0f);
        TVec3 torque = -body.m_AngularVelocity;
        Vec3ClampLengthRange(&torque, 0.0f, 10.0f);
        m_pUprightTorque->m_Vector = torque;
        Vec3ClampLengthRange(&body.m_AngularVelocity, 0.0f, 3.1415927f);
    }
}

void CEngineDynamic::ComputeTerrainElevation()
{
    TimeStat_Start("CEngineDynamic Compute Terrain Elevation");
    const TVec3& p = m_pRigidBody->m_Position;
    int hits = 0;
    TVec3 point, normal, lastPoint, lastNormal;
    int lastType = 0;
    m_bGroundIsWater = 0;
    if (m_pColDB)
    {
        ColBeginJob(COL_JOB_MODEL_HAT);
        float up = std::fabs(m_pRigidBody->m_Velocity.z) * GetFrameTime() + 0.2f + m_pRigidBody->m_CGOffset.z;
        TVec3 from, to;
        from.Set(p.x, p.y, p.z + up);
        to.Set(p.x, p.y, -1.0f);
        hits = m_pColDB->IntersectSegment(1, from, to, &point, &normal, nullptr, &lastPoint, &lastNormal,
                                          &lastType, false);
        if (hits > 0)
            m_bGroundIsWater = (lastType & 8) ? 1 : 0;
        else
        {
            from.z = 1000.0f;
            hits = m_pColDB->IntersectSegment(1, from, to, &point, &normal, nullptr, nullptr, nullptr,
                                              nullptr, false);
        }
        ColEndJob();
    }
    if (hits > 0)
    {
        m_fTerrainHeight = point.z;
        m_TerrainNormal = normal;
    }
    else
    {
        m_fTerrainHeight = 0.0f;
        m_TerrainNormal.Set(0.0f, 0.0f, 1.0f);
    }
    TimeStat_Stop("CEngineDynamic Compute Terrain Elevation");
}
