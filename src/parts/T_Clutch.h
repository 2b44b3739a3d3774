// T_Clutch.h - the centrifugal clutch (CLUTCH blocks): CPartClutch and its property set CPropertySet_Clutch.
//
// The clutch hangs on the shaft of its MEC_SOURCE (a glow engine, a motor or a gear box) and is
// itself the source of its own loads. It couples them progressively with the source's speed:
// open at DISENGAGE_RPM and below, closed at ENGAGE_RPM and above. While it slips it passes
// the engaged share of the source's driving torque to its loads and loads the source with that
// same torque; its output shaft keeps its own speed. Closed, or caught up with the source while
// its loads take no more than it can hold, the loads turn with the source.
#pragma once

#include "dynamics/Part.h"
#include "parts/T_PartPropertySet.h"
#include "parts/T_PartRoleMecLoad.h"

class CPropertySet_Clutch : public CPropertySet_Part
{
public:
    enum
    {
        ROW_DESCRIPTION = 0,
        ROW_MEC_SOURCE,
        ROW_DISENGAGE_RPM,
        ROW_ENGAGE_RPM,
        ROWS  // 4
    };

    CPropertySet_Clutch();
    static const TPartPropertyRow* Table();
};

class CPartClutch : public CPartPhysic, public CPartRole_MecLoad
{
public:
    CPartClutch();
    CPropertySet* GetPropertySet() override { return &m_Set; }
    CMecLoadList* GetMecLoadList() override { return &m_Loads; }

    int ApplyProperties() override;
    // The output shaft stands: its loads' sums and speed back to 0.
    void Reset() override;
    void DebugPrint(CStr& out) override;

    // ---- shaft-load role ----
    void CalcLoad(float w_radps, float dt, float* pTorque_Nm) override;
    float GetInertia() override { return m_fMotorSideInertia; }
    const char* GetMecSourceToken() override;

    // Sets the output shaft's speed (rad/s) directly (a rotor restored by the time machine).
    void SetLoadSpeed(float speed_radps);

    float GetEngagement() const { return m_fEngagement; }
    float GetLoadSpeed() const { return m_fLoadSpeed; }
    float GetMotorSpeed() const { return m_fMotorSpeed; }
    float GetTorqueSentBack() const { return m_fTorqueSentBack; }

    CPropertySet_Clutch m_Set;

private:
    CMecLoadList m_Loads;
    CMecLoadList* m_pSourceShaft = nullptr;  // the MEC_SOURCE part's list (not owned)
    float m_fEngagedSpeed = 0.0f;     // rad/s
    float m_fDisengagedSpeed = 0.0f;  // rad/s
    float m_fEngagement = 0.0f;       // 0 open .. 1 closed
    float m_fMotorTorque = 0.0f;      // the source's driving torque as last read
    float m_fTorqueSentBack = 0.0f;
    float m_fMotorSideInertia = 0.0f;
    float m_fMotorSideTorque = 0.0f;
    float m_fMotorSpeed = 0.0f;
    float m_fLoadInertia = 0.0f;
    float m_fLoadTorque = 0.0f;
    float m_fLoadSpeed = 0.0f;        // rad/s of the output shaft
    bool m_bOverrunning = false;      // the output runs ahead of the source, driven by its loads
};
