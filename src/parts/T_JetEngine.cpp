// T_JetEngine.cpp - the JET_ENGINE block's rows, the thrust table and the turbine's spool,
// thrust and fuel.
#include "parts/T_JetEngine.h"

#include <cfloat>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/DirTable.h"
#include "core/FrameClock.h"
#include "core/Loader.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Plot.h"
#include "core/Log.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/PartSet.h"
#include "dynamics/RigidBody.h"
#include "parts/PWM_Signals.h"
#include "parts/T_FuelTank.h"

namespace
{
const TPartPropertyRow s_Rows[CPropertySet_JetEngine::ROWS] = {
    {{true, PT_TEXT, "DESCRIPTION", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_VEC3, "POSITION", 0.01f, -1000.0f, 1000.0f, 0, nullptr, -1}, "0 0 0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "MASS", 0.1f, 0.0f, 100.0f, PF_SPACE_AFTER, nullptr, -1}, "0.1", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "SOUND_FILE", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "", nullptr, PLS_SOUND_SETS, nullptr},
    {{true, PT_FLOAT, "THRUST_AZIMUTH", 1.0f, -180.0f, 180.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "THRUST_ELEVATION", 1.0f, -180.0f, 180.0f, PF_SPACE_AFTER, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "THRUST_IDLE", 1.0f, 0.0f, 9999.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "THRUST_MAX", 1.0f, 0.0f, 9999.0f, PF_SPACE_AFTER, nullptr, -1}, "7", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "RPM_IDLE", 10000.0f, 0.0f, 250000.0f, 0, nullptr, -1}, "100", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "RPM_MAX", 10000.0f, 0.0f, 250000.0f, PF_SPACE_AFTER, nullptr, -1}, "16000", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "START_TIME", 1.0f, 0.0f, 60.0f, PF_SPACE_AFTER, nullptr, -1}, "0", "4", PLS_NONE, nullptr},
    {{true, PT_FLOAT, "RESPONSE_TIME", 1.0f, 0.0f, 20.0f, PF_SPACE_AFTER, nullptr, -1}, "6", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "FUEL_FLOW_AT_MAX_RPM", 10.0f, 0.0f, 999999.0f, PF_SPACE_AFTER, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{false, PT_LIST, "TOKEN_CHANNEL", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "", nullptr, PLS_SIGNALS, nullptr},
    {{true, PT_LIST, "TOKEN_FUEL_TANK", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "", nullptr, PLS_FUEL_TANKS, nullptr},
};

const char* const TABLE_FILE = "TableJetEngine.txt";
// The shipped table has 21 rows; a table far longer than any curve needs is refused rather than
// sorted and searched on every lookup.
const int TABLE_MAX_ROWS = 1000;
const float RPM_TO_RADPS = 6.2831855f / 60.0f;
// A running turbine may overspeed this far above RPM_MAX before the rpm is capped.
const float RPM_OVERSPEED = 1.2f;
// Start-up shaping: the usable throttle over the START_TIME, piecewise linear through these
// points of (fraction of START_TIME, throttle factor). The first half is ignition and
// stabilisation at idle.
const float START_CURVE[4][2] = {{0.0f, 0.0f}, {0.5f, 0.0f}, {0.75f, 0.25f}, {1.0f, 1.0f}};
// A START_TIME this short or shorter means no start-up shaping.
const float START_TIME_MIN = 0.1f;
// RESPONSE_TIME 0 would make the spool rate infinite: the spool then follows within a sub-step.
const float SPOOL_RATE_INSTANT = 1.0e6f;

float StartCurve(float x)
{
    for (int i = 1; i < 4; ++i)
        if (x <= START_CURVE[i][0])
            return MapLinear(x, START_CURVE[i - 1][0], START_CURVE[i][0], START_CURVE[i - 1][1], START_CURVE[i][1]);
    return 1.0f;
}

void FillLinear(CTableData* pTable)
{
    const TTableDataEntry2D rows[2] = {{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}};
    pTable->Clear(2);
    pTable->FillFrom2DEntries(rows, 2);
}

float Clamp(float x, float lo, float hi)
{
    return std::fmin(std::fmax(x, lo), hi);
}
}  // namespace

bool LoadJetEngineTable(const char* folder, CTableData* pTable)
{
    CLoader loader;
    CStr fault;
    if (!folder || !loader.Init(TABLE_FILE, folder))
        fault = "is missing";
    else if (!loader.GetTable("TABLE_JET_ENGINE", pTable))
        fault = "has no TABLE_JET_ENGINE";
    else if (pTable->GetRowCount() > TABLE_MAX_ROWS)
        fault.Format("has too many rows (%d, at most %d)", pTable->GetRowCount(), TABLE_MAX_ROWS);
    else if (pTable->GetRowCount() < 2 || pTable->GetColumnCount() < 2)
        fault.Format("has fewer than two rows of spool, thrust and fuel flow (%d read)", pTable->GetRowCount());
    if (!fault.IsEmpty())
    {
        LOGMSG(LOGF_WARN, "PARTS", "<%s> %s: the jet engines use linear thrust and fuel-flow fractions", TABLE_FILE,
               fault.Get());
        FillLinear(pTable);
    }
    pTable->m_ColumnNames[0] = "Thrust";
    pTable->m_ColumnNames[1] = "Fuel Flow";
    pTable->m_Name = "Thrust & FuelFlow vs RPM";
    return fault.IsEmpty();
}

const TPartPropertyRow* CPropertySet_JetEngine::Table()
{
    return s_Rows;
}

CPropertySet_JetEngine::CPropertySet_JetEngine()
{
    Build("JET_ENGINE", s_Rows, ROWS);
}

CPartJetEngine::CPartJetEngine()
{
    m_nType = PART_JET_ENGINE;
    m_nRole = 0;
    m_nEditorChecks = 7;
    m_DirBody.Set(0.0f, 1.0f, 0.0f);
    m_DirWorld = m_DirBody;
    SetStatus(ENG_NOT_STARTED);
}

int CPartJetEngine::ApplyProperties()
{
    const float thrustMax = m_Set.GetFloat(CPropertySet_JetEngine::ROW_THRUST_MAX);
    m_Spool.CurrentValue = 0.0f;
    m_fIdleFuelFlow = thrustMax > 0.0f ? m_Set.GetFloat(CPropertySet_JetEngine::ROW_THRUST_IDLE) / thrustMax *
                                             m_Set.GetFloat(CPropertySet_JetEngine::ROW_FUEL_FLOW_AT_MAX_RPM)
                                       : 0.0f;
    m_bActive = true;

    LoadJetEngineTable(g_DirTable[DIR_CONFIG], &m_Table);
    ApplySoundSet(m_Set.GetText(CPropertySet_JetEngine::ROW_SOUND_FILE), "Jet-1");

    const float* position = m_Set.GetVec3(CPropertySet_JetEngine::ROW_POSITION);
    if (m_nForces > 0)
    {
        m_pForces[0].m_Point.Set(position[0], position[1], position[2]);
        m_pForces[0].m_Vector.Set(0.0f, 0.0f, 0.0f);
    }
    // Azimuth and elevation 0 push along the body's +y axis.
    const float az = m_Set.GetFloat(CPropertySet_JetEngine::ROW_THRUST_AZIMUTH) * 0.017453292f;
    const float el = m_Set.GetFloat(CPropertySet_JetEngine::ROW_THRUST_ELEVATION) * 0.017453292f;
    m_DirBody.Set(std::sin(az) * std::cos(el), std::cos(az) * std::cos(el), std::sin(el));

    const float response = m_Set.GetFloat(CPropertySet_JetEngine::ROW_RESPONSE_TIME);
    m_Spool.TrackMode = TRACK_MODE_VELOCITY;
    m_Spool.VelocityInc = m_Spool.VelocityDec = response > 0.0f ? 1.0f / response : SPOOL_RATE_INSTANT;

    PlaceMarker(position);
    m_pTank = nullptr;
    if (m_pOwner && m_pOwner->GetPartSet())
        m_pTank = dynamic_cast<CPartFuelTank*>(
            m_pOwner->GetPartSet()->FindPart(m_Set.GetText(CPropertySet_JetEngine::ROW_TOKEN_FUEL_TANK), PART_FUEL_TANK));

    TVec3 size;
    size.Set(0.05f, 0.05f, 0.05f);
    SetBoxMass(position, size, m_Set.GetFloat(CPropertySet_JetEngine::ROW_MASS));
    return CEngineCommon::ApplyProperties();
}

void CPartJetEngine::Run()
{
    float signal = 0.0f;
    if (m_pOwner && m_pOwner->GetSignalList())
        signal = m_pOwner->GetSignalList()->GetValue(m_Set.GetText(CPropertySet_JetEngine::ROW_TOKEN_CHANNEL),
                                                     &m_nSignalIndex);
    m_fThrottle = (signal + 1.0f) * 0.5f;
    // The start-up shaping, once per frame: the sub-steps share it, so the thrust does not
    // depend on how many sub-steps the frame has.
    if (m_nStatus != ENG_READY_STARTED)
        m_fRunningTime = 0.0f;
    const float startTime = m_Set.GetFloat(CPropertySet_JetEngine::ROW_START_TIME);
    if (startTime > START_TIME_MIN && m_fRunningTime < startTime)
        m_fThrottle *= StartCurve(m_fRunningTime / startTime);
    UpdateSound(m_fRPM * RPM_TO_RADPS, m_fThrottle, GetRigidBody());
}

void CPartJetEngine::CalcForces(float dt)
{
    if (!m_bActive)
        return;
    float throttle = m_fThrottle;
    if (m_nStatus != ENG_READY_STARTED)
    {
        throttle = 0.0f;
        m_fRPM = 0.0f;
    }
    float thrust = 0.0f;
    if (m_nStatus == ENG_NOT_STARTED)
        m_Spool.CurrentValue = 0.0f;
    else if (m_nStatus == ENG_READY_STARTED)
    {
        m_fRunningTime += dt;
        m_Spool.TargetValue = throttle;
        m_Spool.Step(dt);
        const float rpmIdle = m_Set.GetFloat(CPropertySet_JetEngine::ROW_RPM_IDLE);
        const float rpmMax = m_Set.GetFloat(CPropertySet_JetEngine::ROW_RPM_MAX);
        const float spool = Clamp(m_Spool.CurrentValue, 0.0f, 1.0f);
        m_fRPM = rpmIdle + spool * (rpmMax - rpmIdle);

        float fractions[2];
        m_Table.Interpolate(m_Spool.CurrentValue, fractions, 2);
        const float k = EnginePowerFactor(m_pOwner);
        const float idle = m_Set.GetFloat(CPropertySet_JetEngine::ROW_THRUST_IDLE) * k;
        const float full = m_Set.GetFloat(CPropertySet_JetEngine::ROW_THRUST_MAX) * k;
        thrust = idle + Clamp(fractions[0], 0.0f, 1.0f) * (full - idle);
        if (m_pTank)
        {
            const float flowMax = m_Set.GetFloat(CPropertySet_JetEngine::ROW_FUEL_FLOW_AT_MAX_RPM);
            // ml/min to l/s.
            const float flow = (m_fIdleFuelFlow + fractions[1] * (flowMax - m_fIdleFuelFlow)) * k / 1000.0f / 60.0f;
            if (m_pTank->Consume(flow * dt, flow) == 0.0f)
                Stop();
        }
    }
    m_fThrust = thrust;

    if (CRigidBody* pBody = GetRigidBody())
        pBody->BodyToWorldDir(&m_DirWorld, m_DirBody);
    else
        m_DirWorld = m_DirBody;
    if (m_nForces > 0)
        m_pForces[0].m_Vector = m_DirWorld * thrust;

    const float rpmCap = RPM_OVERSPEED * m_Set.GetFloat(CPropertySet_JetEngine::ROW_RPM_MAX);
    if (m_nStatus == ENG_READY_STARTED)
        m_fRPM = Clamp(m_fRPM, m_Set.GetFloat(CPropertySet_JetEngine::ROW_RPM_IDLE), rpmCap);
    else
        m_fRPM = Clamp(m_fRPM, 0.0f, rpmCap);
}

float CPartJetEngine::SpoolForRPM(float rpm) const
{
    const float rpmIdle = m_Set.GetFloat(CPropertySet_JetEngine::ROW_RPM_IDLE);
    const float rpmMax = m_Set.GetFloat(CPropertySet_JetEngine::ROW_RPM_MAX);
    if (rpm <= rpmIdle)
        return 0.0f;
    if (rpm >= rpmMax)
        return 1.0f;
    return (rpm - rpmIdle) / (rpmMax - rpmIdle);
}

void CPartJetEngine::SettleAtThrottle()
{
    if (m_nStatus != ENG_READY_STARTED)
        return;
    m_fRunningTime = std::max(m_fRunningTime, m_Set.GetFloat(CPropertySet_JetEngine::ROW_START_TIME));
    Run();
    m_Spool.CurrentValue = m_Spool.TargetValue = m_fThrottle;
    const float rpmIdle = m_Set.GetFloat(CPropertySet_JetEngine::ROW_RPM_IDLE);
    m_fRPM = rpmIdle + m_fThrottle * (m_Set.GetFloat(CPropertySet_JetEngine::ROW_RPM_MAX) - rpmIdle);
}

void CPartJetEngine::SetRPM(float rpm)
{
    m_fRPM = rpm;
    m_Spool.CurrentValue = SpoolForRPM(rpm);
}

int CPartJetEngine::WriteState(uint8_t* pOut)
{
    return WriteStatus(pOut, m_fRPM * RPM_TO_RADPS);
}

int CPartJetEngine::ReadState(const uint8_t* pThis, const uint8_t* pNext, float fraction)
{
    const float speed = ReadStatusAndValue(pThis, pNext, fraction);
    // The spool is steered toward the recorded speed; the rpm follows from it in the sub-steps.
    m_Spool.TargetValue = SpoolForRPM(speed / RPM_TO_RADPS);
    return STATUS_RECORD_BYTES;
}

void CPartJetEngine::SaveSnapshot(void* pSnapshot)
{
    SaveStatusAndValue(pSnapshot, m_fRPM * RPM_TO_RADPS);
}

void CPartJetEngine::RestoreSnapshot(const void* pSnapshot)
{
    const float speed = RestoreStatusAndValue(pSnapshot);
    m_Spool.CurrentValue = m_Spool.TargetValue = SpoolForRPM(speed / RPM_TO_RADPS);
}

void CPartJetEngine::DebugPrint(CStr& out)
{
    CPartPhysic::DebugPrint(out);
    DebugText(out);
    out.AppendFormat("\nRPM = %8.1f\n", m_fRPM);
}

void CPartJetEngine::Draw2DDebug()
{
    TGRRect box;
    box.x = GR_GetViewport()->w - 320;
    box.y = 50;
    box.w = 300;
    box.h = 300;
    GR_PlotTable(m_Table, box);
    PlotSoundVolume();
}
