// T_JetEngine.h - the jet engine (JET_ENGINE blocks): CPartJetEngine and its property set
// CPropertySet_JetEngine.
//
// A model turbine pushes along a fixed direction at its position. The throttle signal sets
// the target of the spool, which follows at 1 / RESPONSE_TIME per second; the spool position
// gives the rpm and, through the shared table "TableJetEngine.txt", the fractions of thrust
// and fuel flow between idle and full power. It burns fuel from its tank and flames out when
// the tank gives nothing. It turns no shaft: no loads, no speed integration.
//
// Every timer runs on simulation time: a paused, slowed or captured flight spools as the
// model flies, and the thrust does not depend on the model's MAX_INTEGRATION_STEP.
#pragma once

#include "core/MathUtil.h"
#include "core/TableData.h"
#include "dynamics/Part.h"
#include "parts/T_EngineCommon.h"
#include "parts/T_PartPropertySet.h"

class CPartFuelTank;

class CPropertySet_JetEngine : public CPropertySet_Part
{
public:
    enum
    {
        ROW_DESCRIPTION = 0,
        ROW_POSITION,
        ROW_MASS,
        ROW_SOUND_FILE,
        ROW_THRUST_AZIMUTH,
        ROW_THRUST_ELEVATION,
        ROW_THRUST_IDLE,
        ROW_THRUST_MAX,
        ROW_RPM_IDLE,
        ROW_RPM_MAX,
        ROW_START_TIME,
        ROW_RESPONSE_TIME,
        ROW_FUEL_FLOW_AT_MAX_RPM,
        ROW_TOKEN_CHANNEL,
        ROW_TOKEN_FUEL_TANK,
        ROWS  // 15
    };

    CPropertySet_JetEngine();
    static const TPartPropertyRow* Table();
};

// Reads "TableJetEngine.txt" from `folder` into `pTable`: rows of spool position (0..1), thrust
// fraction and fuel-flow fraction. A missing file, a file without TABLE_JET_ENGINE, with fewer
// than two rows of two values or with more than a thousand rows gives the linear table
// (fractions equal to the spool position) and one log line. Returns whether the file's table
// was taken.
bool LoadJetEngineTable(const char* folder, CTableData* pTable);

class CPartJetEngine : public CEngineCommon
{
public:
    CPartJetEngine();
    CPropertySet* GetPropertySet() override { return &m_Set; }

    // ---- part operations ----
    // Per frame: the throttle from the signal, shaped by the start-up curve; the sound.
    void Run() override;
    // The thrust table 300 x 300 at 320 pixels from the right edge and 50 from the top, then
    // the sound set's volumes.
    void Draw2DDebug() override;
    int ApplyProperties() override;
    // Per sub-step: spool, rpm, thrust and fuel.
    void CalcForces(float dt) override;
    // 8 bytes: shaft speed (rad/s, float32), status (int32).
    int WriteState(uint8_t* pOut) override;
    int ReadState(const uint8_t* pThis, const uint8_t* pNext, float fraction) override;
    // Snapshot: status (int32), then shaft speed (rad/s, float32).
    void SaveSnapshot(void* pSnapshot) override;
    void RestoreSnapshot(const void* pSnapshot) override;
    void DebugPrint(CStr& out) override;

    float GetRPM() override { return m_fRPM; }
    // The rpm and the spool position it stands for.
    void SetRPM(float rpm) override;
    // Past its start-up, the spool at the throttle's position.
    void SettleAtThrottle() override;
    int GetGaugeColorIndex() override { return 50; }

    // Throttle 0..1 of this frame, after the start-up shaping.
    float GetThrottle() const { return m_fThrottle; }
    float GetSpool() const { return m_Spool.CurrentValue; }
    // Thrust of the last sub-step (N).
    float GetThrust() const { return m_fThrust; }
    // Simulation seconds since the engine was started; 0 while stopped.
    float GetRunningTime() const { return m_fRunningTime; }
    const CTableData& GetTable() const { return m_Table; }

    CPropertySet_JetEngine m_Set;

private:
    // The spool position an rpm stands for, 0..1.
    float SpoolForRPM(float rpm) const;

    float m_fIdleFuelFlow = 0.0f;  // ml/min
    CValueTracker m_Spool;         // spool position 0..1 toward the throttle
    float m_fRPM = 0.0f;
    float m_fThrottle = 0.0f;      // 0..1
    float m_fThrust = 0.0f;        // N
    float m_fRunningTime = 0.0f;   // s of simulation since the start
    TVec3 m_DirBody;               // thrust direction, body frame
    TVec3 m_DirWorld;              // and in the world
    CPartFuelTank* m_pTank = nullptr;  // not owned; null: runs without fuel
    CTableData m_Table;
    int m_nSignalIndex = 0;        // the signal lookup's cache
};
