// T_Motor.h - the electric motor (MOTOR blocks): CPartMotor and its property set CPropertySet_Motor.
//
// A DC motor described by its data-sheet values (no-load speed at the nominal voltage, no-load,
// best-efficiency and stall currents, best efficiency). Every sub-step it takes the voltage of
// its source (a battery or a speed controller), computes back EMF, current and torque, draws the
// current from the source and turns its shaft against the loads that name it.
#pragma once

#include "core/TableData.h"
#include "dynamics/Part.h"
#include "parts/T_EngineCommon.h"
#include "parts/T_PartPropertySet.h"
#include "parts/T_PartRoleMecLoad.h"

class CPartRole_VoltageSource;
class CPartSpeedController;

class CPropertySet_Motor : public CPropertySet_Part
{
public:
    enum
    {
        ROW_DESCRIPTION = 0,
        ROW_POSITION,
        ROW_MASS,
        ROW_ROTOR_MASS,
        ROW_ROTOR_RADIUS,
        ROW_SOUND_FILE,
        ROW_SOUND_VOLUME,
        ROW_NOMINAL_VOLTAGE,
        ROW_RPM_NO_LOAD,
        ROW_CURRENT_NO_LOAD,
        ROW_CURRENT_MAX_EFFICIENCY,
        ROW_CURRENT_STALLED,
        ROW_PERCENT_MAX_EFFICIENCY,
        ROW_TOKEN_VOLTAGE_SOURCE,
        ROWS  // 14
    };

    CPropertySet_Motor();
    static const TPartPropertyRow* Table();
    // Marks the currents "Out of range" where they are not no-load < best efficiency < stall.
    void CheckRanges();
};

// The motor constants derived from the data sheet.
struct TMotorConstants
{
    float KV = 0.0f;              // rpm per V
    float R = 0.0f;               // ohm
    float E0 = 0.0f;              // back EMF at no load, V
    float Ke = 0.0f;              // V per rad/s
    float Kt = 0.0f;              // N m per A
    float wMaxEfficiency = 0.0f;  // rad/s
    float TorqueStalled = 0.0f;   // N m
    bool Consistent = false;      // no-load < best-efficiency < stall current
};
// KV, R, E0 and Ke always; the last three only from consistent currents (else left as they are).
void CalcMotorConstants(float nominal_V, float rpmNoLoad, float iNoLoad, float iMaxEff, float iStalled,
                        float percentMaxEff, TMotorConstants* pOut);

class CPartMotor : public CEngineCommon
{
public:
    enum { SNAPSHOT_BYTES = 8 };

    CPartMotor();
    CPropertySet* GetPropertySet() override { return &m_Set; }
    CMecLoadList* GetMecLoadList() override { return &m_Loads; }
    void Run() override;
    void Update(float dt) override;
    // The performance table in the box (550, 400), 600 x 300, then the sound set's volumes.
    void Draw2DDebug() override;
    void Reset() override { m_fSpeed = 0.0f; }
    // Sound set, constants, performance table, voltage source, mass and loads. The motor is
    // ready only with consistent currents, a voltage source and at least one load.
    int ApplyProperties() override;
    int WriteState(uint8_t* pOut) override;
    int ReadState(const uint8_t* pThis, const uint8_t* pNext, float fraction) override;
    // Status (int32) and shaft speed (float32, rad/s).
    void SaveSnapshot(void* pSnapshot) override;
    void RestoreSnapshot(const void* pSnapshot) override;
    void PrintSummary(CStr& out) override;
    void DebugPrint(CStr& out) override;
    int GetGaugeColorIndex() override { return 44; }
    float GetRPM() override { return m_fSpeed * 60.0f / TWO_PI_F; }
    void SetRPM(float rpm) override { m_fSpeed = rpm * TWO_PI_F / 60.0f; }

    const TMotorConstants& GetConstants() const { return m_K; }
    float GetSpeed() const { return m_fSpeed; }
    float GetCurrent() const { return m_fCurrent; }
    float GetTorque() const { return m_fTorque; }
    float GetInputVoltage() const { return m_fVoltage; }
    // Rotor inertia 0.5 m r^2 (kg m^2), at least 1e-8.
    float GetRotorInertia() const;
    const CTableData* GetPerformanceTable() const { return m_pPerformance; }
    CPartRole_VoltageSource* GetVoltageSource() const { return m_pSource; }

    CPropertySet_Motor m_Set;
    CPartSpeedController* m_pSpeedController = nullptr;  // the source when it is a controller (not owned)

private:
    void FillPerformanceTable();
    void AddPerformanceRows();

    CMecLoadList m_Loads;
    TMotorConstants m_K;
    CPartRole_VoltageSource* m_pSource = nullptr;  // not owned
    CTableData* m_pPerformance = nullptr;          // owned
    float m_fSpeed = 0.0f;          // rad/s
    float m_fVoltage = 0.0f;        // V from the source
    float m_fVoltageBiased = 0.0f;  // V after the model's engine-power bias
    float m_fBackEMF = 0.0f;        // V
    float m_fVoltageR = 0.0f;       // V across the winding resistance
    float m_fCurrent = 0.0f;        // A
    float m_fTorque = 0.0f;         // N m
    float m_fPower = 0.0f;          // W taken from the source (negative: generating)
    float m_fLoadTorque = 0.0f;     // N m of the loads, last sub-step
    float m_fLoadInertia = 0.0f;    // kg m^2 of the loads, last sub-step

public:
    ~CPartMotor() override;
};
