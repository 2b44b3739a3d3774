// T_Prop.h - the propeller (PROP blocks): CPartProp and its property set CPropertySet_Prop.
//
// A propeller hangs on the shaft of the source its TOKEN_MEC_SOURCE names: the source asks it
// every sub-step for the torque it takes at the shaft speed (its blade-element sum) and for its
// blade inertia.
#pragma once

#include "core/Stopwatch.h"
#include "core/TableData.h"
#include "dynamics/COL_CollisionDB.h"
#include "dynamics/Part.h"
#include "dynamics/PropBladeElements.h"
#include "graphics/GR_PropDisc.h"
#include "parts/T_BladeNodes.h"
#include "parts/T_DragSignals.h"
#include "parts/T_PartPropertySet.h"
#include "parts/T_PartRoleMecLoad.h"

class CPropertySet_Prop : public CPropertySet_Part
{
public:
    enum
    {
        ROW_DESCRIPTION = 0,
        ROW_MASS,
        ROW_UNBREAKABLE,
        ROW_POSITION,
        ROW_HEADING,
        ROW_PITCH,
        ROW_TRANSFORMATION,
        ROW_CLOCKWISE,
        ROW_AIRFOIL,
        ROW_NUMBER_OF_BLADES,
        ROW_DIAMETER,
        ROW_BLADE_PITCH,
        ROW_BLADE_CONSTANT_PITCH,
        ROW_CHORD_TO_DIAMETER_RATIO,
        ROW_TOKEN_MEC_SOURCE,
        ROW_GYRO_EFFECT_SCALE,
        ROW_TORQUE_SCALE,
        ROW_WINDMILLING_SCALE,
        ROW_PARALLEL_DRAG_FACTOR,
        ROW_GROUND_EFFECT_MAGNITUDE,
        ROW_GROUND_EFFECT_HEIGHT,
        ROW_GROUND_EFFECT_TURBULENCE,
        ROW_REFLOW__VEL_FOR_ZERO_REFLOW,
        ROW_REFLOW__VEL_FACTOR_HOVER,
        ROW_REFLOW__REFLOW_TURBULENCE_HOVER,
        ROW_REFLOW__VEL_FACTOR_DESCENT,
        ROW_REFLOW__REFLOW_TURBULENCE_DESCENT,
        ROW_VAR_PITCH_SERVO,
        ROW_VAR_PITCH_ANGLE_MAX,
        ROW_GRAPHICS_ENABLED,
        ROW_COLOR,
        ROW_SEIZE_UP_ENGINE_WHEN_CRASHED,
        ROW_TOKEN_COLLISION_POINT_1,
        ROW_TOKEN_COLLISION_POINT_2,
        ROW_DOF,
        ROW_NODE_BLADES,
        ROW_NODE_BLADES_BROKEN,
        ROW_NODE_DISK,
        ROW_COL_SEQ_PERIOD,
        ROW_COL_SEQ_PHASE,
        ROWS  // 40
    };

    CPropertySet_Prop();
    static const TPartPropertyRow* Table();
};

class CPartCollisionPoint;
class CPartTransformation;
class CPartServo;

class CPartProp : public CPartPhysic, public CPartRole_MecLoad
{
public:
    enum { FORCE_THRUST = 0, FORCE_INPLANE_DRAG = 1, TORQUE_REACTION = 0, TORQUE_GYRO = 1 };

    CPartProp();
    CPropertySet* GetPropertySet() override { return &m_Set; }
    // Blades, axis, couplings (collision points, pitch servo); asks the part set to let the
    // sources collect their loads again.
    int ApplyProperties() override;
    // Blade strikes (damage, sound, seizing the source, broken blades).
    void Run() override;
    // Queues the ground ray for the ground effect (every COL_SEQ_PERIOD-th sub-step).
    void PreForces(float dt) override;
    // The forces are set by CalcLoad, when the source drives the propeller.
    void CalcForces(float dt) override { (void)dt; }
    void Reset() override;
    void Repair() override { m_bBladesBroken = false; }
    bool IsDamaged() override { return m_bBladesBroken; }
    bool GetInducedWind(const TVec3& worldPoint, TVec3* pOut) override;
    // One byte: blades broken.
    int WriteState(uint8_t* pOut) override;
    int ReadState(const uint8_t* pThis, const uint8_t* pNext, float fraction) override;
    void DebugPrint(CStr& out) override;
    // The propeller's disc picture, when its graphics are enabled (T_PropVisual.cpp).
    void UpdateEffects(int pass) override;

    // Shaft load: one sub-step of the propeller at the shaft speed (thrust, in-plane drag,
    // reaction and gyroscopic torque on the model, the reflow), returning the torque it takes.
    void CalcLoad(float w_radps, float dt, float* pTorque_Nm) override;
    float GetInertia() override { return static_cast<float>(m_Blades.GetBladeInertia()); }
    const char* GetMecSourceToken() override;

    // Forced vortex ring and the descent reflow payload (lessons).
    void SetForcedStayInVRS(bool on) { m_bForcedStayInVRS = on; }
    void SetReflowPayload(float payload) { m_fReflowPayload = payload; }
    // The wake the disc breathes, the lesson's payload and the forced state all gone: a model
    // placed anew with its motors running starts in clean air.
    void ResetReflow()
    {
        m_Reflow.CurrentValue = m_Reflow.TargetValue = 0.0f;
        m_fReflowPayload = 0.0f;
        m_bForcedStayInVRS = false;
    }
    // Descent part of the reflow state: 1 and more while sinking into the own wake.
    float GetReflowDescentNorm() const { return m_fDescentNorm; }
    bool AreBladesBroken() const { return m_bBladesBroken; }
    float GetShaftSpeed() const { return m_fShaftSpeed; }
    float GetThrust() const { return m_fThrust; }
    float GetReflow() const { return m_Reflow.CurrentValue; }
    float GetHeightAboveGround() const { return m_fHeightAboveGround; }
    // Body-frame axis of positive thrust.
    const TVec3& GetAxis() const { return m_Axis; }

    CPropertySet_Prop m_Set;
    CPropBladeElements m_Blades;
    CPropDisc m_Disc;             // the still or spinning picture drawn over the hub
    CBladeNodes m_BladeNodes;     // the object's own hub joint, blades and disc
    float m_fThrust = 0.0f;  // N along the shaft, last sub-step
    float m_fTorque = 0.0f;  // N m taken from the shaft, last sub-step

private:
    void ClearAllForces();
    void CalcReflowNorms(float inPlane_mps, float axial_mps);
    float CalcReflowTurbulence(float dt);
    float CalcGroundTurbulence(float dt);
    // The new reflow from the blown-back speed and the reflow state of this sub-step.
    void CalcReflow(float dt);

    // Follows a transformation part (a tilting motor mount): the hub and axis are moved from
    // POSITION and the HEADING/PITCH axis every frame.
    void FollowTransformation();

    TVec3 m_Hub;                 // body m
    TVec3 m_Axis;                // body, unit
    TVec3 m_BaseHub;             // POSITION
    TVec3 m_BaseAxis;            // from HEADING and PITCH
    CPartTransformation* m_pTransformation = nullptr;  // not owned, may be null
    TVec3 m_WorldAxis;
    float m_fShaftSpeed = 0.0f;  // rad/s
    float m_fAxialSpeed = 0.0f;  // m/s, positive flying along the axis
    float m_fInPlaneSpeed = 0.0f;
    float m_fAxisAngle = 0.0f;   // rad between the axis and the flight direction
    float m_fInPlaneFactor = 0.0f;
    float m_fInPlaneFactor4 = 0.0f;
    TVec3 m_InPlaneDrag;         // world N
    float m_fBlownBack = 0.0f;   // m/s of the air blown back by the thrust
    CValueTracker m_Reflow;      // m/s, run on simulation time
    float m_fReflowSum = 0.0f;
    float m_fHoverNorm = 0.0f;
    float m_fDescentNorm = 0.0f;
    float m_fReflowState = 0.0f; // 0 none, 1 hover, 2 full descent
    float m_fReflowFactor = 0.0f;
    bool m_bForcedStayInVRS = false;
    float m_fReflowPayload = 0.0f;
    float m_fReflowTurbulence = 0.0f;
    float m_fGroundTurbulence = 0.0f;
    CLoopCurveSignal m_ReflowSignal;
    CLoopCurveSignal m_GroundSignal;
    float m_fHeightAboveGround = 99999.0f;
    TColQuery m_GroundQuery;
    bool m_bGroundQueued = false;
    int m_nSeqCounter = 0;
    double m_dGyroInertia = 0.0;
    float m_fServoValue = 0.0f;
    float m_fPitchOffset = 0.0f;  // rad
    bool m_bBladesBroken = false;
    bool m_bApplied = false;
    CStopwatch m_StrikeSound;
    float m_afAoA[PROP_BLADE_SECTIONS] = {};
    float m_afSectionThrust[PROP_BLADE_SECTIONS] = {};
    CPartCollisionPoint* m_apCollisionPoints[2] = {nullptr, nullptr};  // not owned
    CPartServo* m_pServo = nullptr;                                     // not owned
};
