// T_Parachute.h - CParachute, the recovery parachute a drag part owns and drives.
//
// Fired with the radio's flight-termination channel (or by a lesson), the canopy becomes a
// rigid body of its own, thrown from the model and tied to it by a line that pulls like a
// one-way spring. It inflates over half a second once the line is taut, drags the model down,
// collapses after the landing and is packed away when the model has rested for 2 s. Firing
// disarms the motors and cuts the power; packing restores the power.
//
// Steps: Run once per frame (state machine and inflation), Step inside each of the model's
// integration sub-steps (the canopy body's own sub-step, before the model integrates), PostRun
// after the physics (places the 3-D canopy). The drag part applies minus the line force to the
// model.
//
// The power cut and the disarming are reached through g_ParachuteHooks, so this class needs
// neither the arming code nor the power plants to exist. The canopy's 3-D object lives in the
// scene that exists when the parachute is built; without a scene (tests) there is none.
#pragma once

#include <cstdint>

#include "core/MathUtil.h"
#include "core/Str.h"
#include "dynamics/RigidBody.h"

class CEngineDynamic;
class CScene;
class CSceneObject;

// What the parachute asks of the services around it; a null member is skipped.
struct TParachuteHooks
{
    // Cuts (true) or restores (false) the model's power: batteries and the first fuel tank.
    void (*setPowerCut)(CEngineDynamic* model, bool cut) = nullptr;
    // The arming state machine's reaction to an opening parachute.
    void (*disarmByParachute)(CEngineDynamic* model) = nullptr;
};
extern TParachuteHooks g_ParachuteHooks;

class CParachute
{
public:
    enum
    {
        STATE_SAFE = 0,
        STATE_ARMED = 1,
        STATE_FLYING = 2,
        STATE_LANDING = 3,
    };

    CParachute();
    ~CParachute();
    CParachute(const CParachute&) = delete;
    CParachute& operator=(const CParachute&) = delete;

    // The model whose rigid body, radio and contacts the parachute reads (null: none).
    void SetModel(CEngineDynamic* model) { m_pModel = model; }
    CEngineDynamic* GetModel() const { return m_pModel; }
    // Whether the model flies with this parachute (its drag part enables it and is the first).
    void SetUsedByModel(bool used) { m_bUsedByModel = used; }
    bool IsUsedByModel() const { return m_bUsedByModel; }

    // Sizes the canopy for a model of this mass (kg).
    void Configure(float modelMass);
    // The frame's state machine; dt is the frame time (s).
    void Run(float dt);
    // One integration sub-step of the canopy body.
    void Step(float dt);
    void PostRun();
    // Packed away: SAFE, hidden, no line force, power restored.
    void Reset();
    // ARMED to FLYING (nothing in any other state).
    void Deploy();
    void UpdateInflation();
    // The canopy body's force callback (context: the parachute).
    static void CalcForcesCallback(void* context, float dt);
    void CalcForces();

    int GetState() const { return m_nState; }
    static const char* GetStateName(int state);
    // DeployNorm while FLYING, LandingNorm while LANDING, else 0.
    float GetDeployNorm() const;
    // The line's pull on the canopy (world N); the model feels the opposite.
    const TVec3& GetLineForce() const { return m_LineForce.m_Vector; }
    float GetDragArea() const { return m_fDragArea; }
    float GetDiameter() const { return m_fDiameter; }
    CRigidBody* GetCanopyBody() const { return m_pCanopy; }
    void DrawMarker();
    void DebugPrint(CStr& out);

    // ---- State ----
    bool m_bDeployTimerRunning;
    float m_fDeployTimer;       // s since the line first became taut
    float m_fLandingTimer;      // s
    int32_t m_nState;
    float m_fDeployNorm;        // 0..1, how far the canopy has opened
    float m_fLandingNorm;       // 1..0, how far the landed canopy still stands
    float m_fDragArea;          // m^2, present
    float m_fDiameter;          // m, present
    float m_fTotalMass;         // kg, canopy plus enclosed air
    float m_fAirMass;           // kg
    CSceneObject* m_pSceneObject;  // owned through m_pScene
    CScene* m_pScene;              // the scene holding the object (not owned)
    CRigidBody* m_pCanopy;      // owned
    CForce m_GravityForce;
    CForce m_LineForce;
    CForce m_AeroForce;

    // ---- Configuration (Configure) ----
    float m_fDragCoefficient;   // 0.8
    float m_fFullArea;          // A, m^2
    float m_fFullDiameter;      // D = 2 sqrt(A / pi)
    float m_fCanopyMass;        // 0.05 A, kg
    float m_fLineLength;        // 1.25 D, m
    float m_fLineStiffness;     // N/m
    float m_fEjectionSpeed;     // m/s
    float m_fDeployTime;        // s
    float m_fLandingTime;       // s
    float m_fForceLimit;        // N, ten times the model's weight
    int32_t m_nDragLimitedCount;
    int32_t m_nLineLimitedCount;

private:
    CRigidBody* GetModelBody() const;
    bool IsFireSwitchOn() const;
    void SetPowerCut(bool cut);

    CEngineDynamic* m_pModel;   // not owned
    bool m_bUsedByModel;
};
