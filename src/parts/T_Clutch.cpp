// T_Clutch.cpp - the CLUTCH block's rows and the clutch's engagement and output shaft.
#include "parts/T_Clutch.h"

#include <cfloat>
#include <cmath>

#include "core/MathUtil.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/PartSet.h"

namespace
{
const TPartPropertyRow s_Rows[CPropertySet_Clutch::ROWS] = {
    {{true, PT_TEXT, "DESCRIPTION", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "MEC_SOURCE", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_MEC_SOURCES, nullptr},
    {{true, PT_FLOAT, "DISENGAGE_RPM", 100.0f, 10.0f, 30000.0f, 0, nullptr, -1}, "6000", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "ENGAGE_RPM", 100.0f, 10.0f, 30000.0f, 0, nullptr, -1}, "12000", nullptr, PLS_NONE, nullptr},
};

const float RPM_TO_RADPS = 6.2831855f / 60.0f;
// What the source feels of a slipping clutch's own parts (kg m2).
const float SLIP_INERTIA = 0.001f;
// The output shaft's own inertia while it slips, so that a clutch without loads' inertia does
// not divide by zero (kg m2).
const float OUTPUT_INERTIA = 1.5e-6f;
// Below 300 rpm a slipping output runs down by a further 2 pi rad/s per second (bearing drag),
// so that it comes to rest instead of creeping.
const float CREEP_SPEED = 31.415928f;
const float CREEP_DECELERATION = CREEP_SPEED / 5.0f;
}  // namespace

const TPartPropertyRow* CPropertySet_Clutch::Table()
{
    return s_Rows;
}

CPropertySet_Clutch::CPropertySet_Clutch()
{
    Build("CLUTCH", s_Rows, ROWS);
}

CPartClutch::CPartClutch()
{
    m_nType = PART_CLUTCH;
    m_nRole = PART_ROLE_SHAFT_LOAD;
    m_nEditorChecks = 0;
}

const char* CPartClutch::GetMecSourceToken()
{
    return m_Set.GetText(CPropertySet_Clutch::ROW_MEC_SOURCE);
}

int CPartClutch::ApplyProperties()
{
    m_bActive = true;
    m_pSourceShaft = nullptr;
    m_fEngagedSpeed = m_Set.GetFloat(CPropertySet_Clutch::ROW_ENGAGE_RPM) * RPM_TO_RADPS;
    m_fDisengagedSpeed = m_Set.GetFloat(CPropertySet_Clutch::ROW_DISENGAGE_RPM) * RPM_TO_RADPS;
    if (CPartSet* pSet = m_pOwner ? m_pOwner->GetPartSet() : nullptr)
        if (CPart* pSource = pSet->FindPartByName(GetMecSourceToken()))
            m_pSourceShaft = pSource->GetMecLoadList();
    if (!m_pSourceShaft)
        m_bActive = false;
    m_Loads.Connect(m_pOwner, GetToken());
    if (m_Loads.GetCount() == 0)
        m_bActive = false;
    return CPartPhysic::ApplyProperties();
}

void CPartClutch::Reset()
{
    m_fLoadInertia = m_fLoadTorque = m_fLoadSpeed = 0.0f;
    m_bOverrunning = false;
}

void CPartClutch::SetLoadSpeed(float speed_radps)
{
    m_fLoadTorque = m_fLoadInertia = 0.0f;
    m_fLoadSpeed = speed_radps;
}

void CPartClutch::CalcLoad(float w_radps, float dt, float* pTorque_Nm)
{
    if (!m_bActive)
    {
        m_fMotorSpeed = m_fLoadSpeed = 0.0f;
        m_Loads.m_fDriveTorque = 0.0f;
        *pTorque_Nm = 0.0f;
        return;
    }
    m_fMotorSpeed = w_radps;
    // The shoes close with the speed of the source, whatever turns it.
    m_fEngagement = MapLinearClamped(w_radps, m_fDisengagedSpeed, m_fEngagedSpeed, 0.0f, 1.0f);
    m_fMotorTorque = m_pSourceShaft->m_fDriveTorque;
    // The shoes can pass at most the engaged share of the source's torque.
    const float capacity = m_fMotorTorque * m_fEngagement;
    // An output that has caught up with the source runs with it while its loads take no more
    // than the shoes can hold: the clutch then slips no longer.
    const bool caughtUp = m_fEngagement > 0.0f && m_fLoadSpeed >= w_radps;
    // The one-way bearing behind the shoes: an output that runs ahead of the source (a rotor
    // turned by the air in autorotation) turns freely and never drives the engine.
    // It starts when the loads drive the shaft and ends when the source catches up.
    m_bOverrunning = m_bOverrunning && m_fLoadSpeed > w_radps;
    const bool overrunning = m_bOverrunning;
    float out;
    m_fLoadTorque = m_fLoadInertia = 0.0f;
    const bool withSource = !overrunning && (m_fEngagement >= 1.0f || caughtUp);
    if (withSource)
    {
        m_Loads.m_fDriveTorque = m_fEngagement >= 1.0f ? m_fMotorTorque : capacity;
        m_Loads.CalcLoads(w_radps, dt, &m_fLoadTorque, &m_fLoadInertia);
    }
    else
    {
        m_Loads.m_fDriveTorque = overrunning ? 0.0f : capacity;
        m_Loads.CalcLoads(m_fLoadSpeed, dt, &m_fLoadTorque, &m_fLoadInertia);
    }
    if (withSource && (m_fLoadTorque < 0.0f || m_fMotorTorque <= 0.0f))
    {
        // The loads drive, or the source has stopped driving (its throttle closed: it would only
        // brake them): they part from the source at its speed and run on by themselves.
        m_bOverrunning = true;
        m_fLoadSpeed = w_radps;
        m_fMotorSideTorque = 0.0f;
        m_fMotorSideInertia = SLIP_INERTIA;
        out = 0.0f;
        const float change = ShaftSpeedChange(dt, 0.0f, m_fLoadTorque, m_fLoadInertia, OUTPUT_INERTIA, FLT_MAX);
        m_fLoadSpeed += std::fmin(change, SHAFT_MAX_CHANGE_RADPS);
    }
    else if (withSource && (m_fEngagement >= 1.0f || m_fLoadTorque <= capacity))
    {
        // One shaft.
        m_fLoadSpeed = w_radps;
        m_fMotorSideTorque = m_fLoadTorque;
        m_fMotorSideInertia = m_fLoadInertia;
        out = m_fLoadTorque;
    }
    else
    {
        // Slipping: the shoes pass their torque to the output shaft, and the source carries
        // that same torque.
        const float drive = overrunning ? 0.0f : capacity;
        m_fMotorSideTorque = 0.0f;
        m_fMotorSideInertia = SLIP_INERTIA;
        out = drive;
        const float change = std::fmin(
            ShaftSpeedChange(dt, drive, m_fLoadTorque, m_fLoadInertia, OUTPUT_INERTIA, FLT_MAX),
            SHAFT_MAX_CHANGE_RADPS);
        // Friction cannot drive the output faster than the source turns; loads that drive the
        // output themselves (a rotor in autorotation) turn it freely past a slower source, as
        // the one-way bearing of a helicopter's drive lets them.
        if (change > 0.0f && m_fLoadSpeed <= w_radps)
            m_fLoadSpeed = std::fmin(m_fLoadSpeed + change, w_radps);
        else
            m_fLoadSpeed += change;
        if (m_fLoadSpeed < CREEP_SPEED)
            m_fLoadSpeed = std::fmax(m_fLoadSpeed - dt * CREEP_DECELERATION, 0.0f);
    }
    m_fTorqueSentBack = out;
    *pTorque_Nm = out;
}

void CPartClutch::DebugPrint(CStr& out)
{
    CPartPhysic::DebugPrint(out);
    CPartRole_MecLoad::DebugPrint(out);
    out.AppendFormat("\nRPM Disengaged = %5.0f  RPM Engaged = %5.0f\n", m_Set.GetFloat(CPropertySet_Clutch::ROW_DISENGAGE_RPM),
                     m_Set.GetFloat(CPropertySet_Clutch::ROW_ENGAGE_RPM));
    out.AppendFormat("Position Norm = %4.2f\n", m_fEngagement);
    out.AppendFormat("Motor Torque             = % 8.6f\n", m_fMotorTorque);
    out.AppendFormat("TorqueSentBackToMotor    = % 8.6f\n", m_fTorqueSentBack);
    out.AppendFormat("Motor  RPM = %7.1f  Inertia = %6.5f  Torque = %8.6f\n", m_fMotorSpeed / RPM_TO_RADPS,
                     m_fMotorSideInertia, m_fMotorSideTorque);
    out.AppendFormat("Load   RPM = %7.1f  Inertia = %6.5f  Torque = %8.6f\n", m_fLoadSpeed / RPM_TO_RADPS, m_fLoadInertia,
                     m_fLoadTorque);
    out.Append("\n");
    m_Loads.DebugPrint(out);
}
