// RotorGovernor.h - drives a helicopter's two rotors at governed speeds, for tests and benchmarks
// of models whose drive train (engine, clutch, gear boxes) is not the subject.
//
// It takes the rotors off the engine's drive train and wraps the rigid body's force callback: after the parts' forces of every sub-step (the rotors'
// frames and probes are prepared by then, as a source's call would find them) it calls each rotor's
// shaft load at its speed, as the gear box would.
#pragma once

#include "dynamics/EngineDynamic.h"
#include "dynamics/PartSet.h"
#include "dynamics/RigidBody.h"
#include "parts/T_Rotor.h"

namespace modeltest
{
struct CRotorGovernor
{
    // The helicopter's head speed in its normal flight mode's hover, 1480 rpm, and its tail rotor
    // geared 8.5 / 1.9 faster.
    static constexpr float HELI_MAIN_RADPS = 1480.0f * 0.10471976f;
    static constexpr float HELI_TAIL_RADPS = HELI_MAIN_RADPS * 8.5f / 1.9f;

    TForceCallback pOriginal = nullptr;
    void* pContext = nullptr;
    CPartRotor* apRotors[2] = {nullptr, nullptr};
    float afSpeed[2] = {HELI_MAIN_RADPS, HELI_TAIL_RADPS};
    float afTorque[2] = {0.0f, 0.0f};

    static void Callback(void* c, float dt)
    {
        CRotorGovernor* g = static_cast<CRotorGovernor*>(c);
        g->pOriginal(g->pContext, dt);
        for (int i = 0; i < 2; ++i)
            if (g->apRotors[i])
                g->apRotors[i]->CalcLoad(g->afSpeed[i], dt, &g->afTorque[i]);
    }
    // The model's rotors "Main" and "TailRotor".
    void Attach(CEngineDynamic& model)
    {
        apRotors[0] = dynamic_cast<CPartRotor*>(model.GetPartSet()->FindPartByName("Main"));
        apRotors[1] = dynamic_cast<CPartRotor*>(model.GetPartSet()->FindPartByName("TailRotor"));
        // Taken off the engine's drive train: each rotor is computed once per sub-step, at the
        // governed speed.
        for (CPartRotor* pRotor : apRotors)
            if (pRotor)
                pRotor->m_Set.SetText(CPropertySet_Rotor::ROW_TOKEN_MEC_SOURCE, "");
        CRigidBody& body = *model.GetRigidBody();
        pOriginal = body.m_pForceCallback;
        pContext = body.m_pForceContext;
        body.SetForceCallback(&CRotorGovernor::Callback, this);
    }
    float MainPower() const { return afTorque[0] * afSpeed[0]; }
};
}  // namespace modeltest
