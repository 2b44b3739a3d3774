// T_PartRoleMecLoad.h - drive shafts: the shaft-load role CPartRole_MecLoad and the load list
// CMecLoadList of a mechanical source.
//
// A model's drive train is a tree of parts joined by shafts. A source (glow engine, electric
// motor, the output side of a clutch or gear box) turns a shaft; loads (propellers, rotors, the
// input side of clutches and gear boxes) hang on it. Each load carries CPartRole_MecLoad and names
// its source by token; the source owns a CMecLoadList, fills it with Connect whenever it applies
// its properties, and asks it once per integration sub-step for the loads' torques and inertias
// at the present shaft speed. It then integrates its shaft with IntegrateShaftSpeed.
//
// Units: shaft speed rad/s, torque N m, inertia kg m^2, time s. The list owns none of its loads
// and allocates nothing in a sub-step.
#pragma once

#include "core/Str.h"

class CEngineDynamic;
class CPart;

class CPartRole_MecLoad
{
public:
    virtual ~CPartRole_MecLoad() = default;
    // One sub-step of the load at shaft speed w_radps over dt: it updates its own state (a
    // propeller or rotor its whole aerodynamic calculation and the forces it puts on the model)
    // and writes the torque it takes from the shaft (positive resists the source).
    virtual void CalcLoad(float w_radps, float dt, float* pTorque_Nm) = 0;
    // The load's inertia about the shaft (kg m^2), as valid after its last CalcLoad.
    virtual float GetInertia() = 0;
    // The token of the source the load hangs on (TOKEN_MEC_SOURCE of propellers and rotors,
    // MEC_SOURCE of clutches and gear boxes), or null.
    virtual const char* GetMecSourceToken() = 0;

    // Appends "MecLoad SeizedUp = %d\n".
    void DebugPrint(CStr& out) const;

    // Set by a load whose shaft is blocked (a propeller or rotor that struck something); the load
    // sets and clears it in its own CalcLoad. The list reads it before calling the load, so the
    // source hears of a strike in the next sum.
    bool m_bSeizedUp = false;
};

class CMecLoadList
{
public:
    enum
    {
        MAX_LOADS = 10,
        // Sums allowed per frame over all lists: a drive train that loops back to its own source
        // (a gear box driving a clutch that names the gear box) stops here instead of recursing.
        MAX_CALLS_PER_FRAME = 5000,
    };

    CMecLoadList();

    // Stores sourceToken as the list's name and fills the list anew: every part of the model
    // (in part-set order) that carries the load role and whose source token equals sourceToken
    // exactly (case-sensitive), at most MAX_LOADS; further matches are dropped silently. A null
    // model or token leaves the list empty.
    void Connect(CEngineDynamic* pModel, const char* sourceToken);
    // Every load's CalcLoad at w_radps over dt, then its inertia; writes the totals and returns 0.
    // Beyond MAX_CALLS_PER_FRAME calls in one frame it returns at once and leaves both outputs
    // alone, so callers set them to 0 first (a stopped sum reads as a shaft without load); the
    // first time that happens after Connect, it logs a warning naming the list.
    int CalcLoads(float w_radps, float dt, float* pTotalTorque_Nm, float* pTotalInertia);
    // "Total Torque = ...  Total Inertia = ...", "Mec Src SeizedUp = ..." and one line per load.
    void DebugPrint(CStr& out) const;

    int GetCount() const { return m_nCount; }
    CPartRole_MecLoad* GetLoad(int i) const { return (i >= 0 && i < m_nCount) ? m_apLoads[i] : nullptr; }
    CPart* GetLoadPart(int i) const { return (i >= 0 && i < m_nCount) ? m_apParts[i] : nullptr; }
    float GetLoadTorque(int i) const { return (i >= 0 && i < m_nCount) ? m_afTorques[i] : 0.0f; }
    float GetLoadInertia(int i) const { return (i >= 0 && i < m_nCount) ? m_afInertias[i] : 0.0f; }
    float GetTotalTorque() const { return m_fTotalTorque; }
    float GetTotalInertia() const { return m_fTotalInertia; }
    // Some load was seized at the last computation.
    bool IsSeizedUp() const { return m_bSeizedUp; }
    const char* GetName() const { return m_Name.c_str(); }

    // Starts the per-frame call count afresh (tests that run many frames without a frame clock).
    static void ResetCallGuard();
    // Calls of CalcLoads in the present frame over all lists, the ones the guard stopped included.
    static int CallsThisFrame();

    // The source's own driving torque (N m) of the last sub-step, written by a source that has
    // one (the glow engine) and read by a clutch whose source it is; 0 until written.
    float m_fDriveTorque = 0.0f;

private:
    CPartRole_MecLoad* m_apLoads[MAX_LOADS];  // not owned
    CPart* m_apParts[MAX_LOADS];              // the same loads as parts (not owned)
    float m_afTorques[MAX_LOADS];
    float m_afInertias[MAX_LOADS];
    int m_nCount;
    float m_fTotalTorque;
    float m_fTotalInertia;
    bool m_bSeizedUp;
    bool m_bGuardLogged = false;  // the guard's warning was given since the last Connect
    CStr m_Name;
};

// The shaft's speed change over one sub-step: dt x (driving torque - load torque) / (load inertia
// + source inertia). Torque over inertia already is an angular acceleration (rad/s^2), so no 2 pi
// belongs in it. The change is limited to +-maxChange_radps (200 rpm per sub-step for the motor
// and the engine); a total inertia of 0 or less gives no change.
float ShaftSpeedChange(float dt, float driveTorque_Nm, float loadTorque_Nm, float loadInertia,
                       float sourceInertia, float maxChange_radps);

// 200 rpm in rad/s: the most a source's shaft speed may change in one sub-step.
constexpr float SHAFT_MAX_CHANGE_RADPS = 20.94395f;
