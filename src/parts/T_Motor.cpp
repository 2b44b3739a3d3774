// T_Motor.cpp - the MOTOR block's rows and the construction of CPartMotor.
#include "parts/T_Motor.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "core/Property.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/PartSet.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Plot.h"
#include "graphics/SG_SceneObject.h"
#include "parts/T_Battery.h"
#include "parts/T_ModelInfo.h"
#include "parts/T_SpeedController.h"

namespace
{
const TPartPropertyRow s_Rows[CPropertySet_Motor::ROWS] = {
    {{true, PT_TEXT, "DESCRIPTION", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_VEC3, "POSITION", 0.01f, -1000.0f, 1000.0f, 0, nullptr, -1}, "0 0 0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "MASS", 0.1f, 0.0f, 100.0f, PF_SPACE_AFTER, nullptr, -1}, "0.1", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "ROTOR_MASS", 0.01f, 0.0f, 100.0f, 0, nullptr, -1}, "0.1", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "ROTOR_RADIUS", 0.001f, 0.001f, 9999.0f, PF_SPACE_AFTER, nullptr, -1}, "0.01", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "SOUND_FILE", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_SOUND_SETS, nullptr},
    {{true, PT_FLOAT, "SOUND_VOLUME", 0.1f, 0.0f, 2.0f, PF_SPACE_AFTER, nullptr, -1}, "1", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "NOMINAL_VOLTAGE", 0.2f, 1.0f, 24.0f, PF_SPACE_AFTER, nullptr, -1}, "7.2", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "RPM_NO_LOAD", 10.0f, 100.0f, 30000.0f, PF_SPACE_AFTER, nullptr, -1}, "18200", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "CURRENT_NO_LOAD", 0.1f, 0.1f, 10.0f, 0, nullptr, -1}, "2", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "CURRENT_MAX_EFFICIENCY", 1.0f, 0.1f, 50.0f, 0, nullptr, -1}, "12", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "CURRENT_STALLED", 1.0f, 0.1f, 200.0f, PF_SPACE_AFTER, nullptr, -1}, "85", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "PERCENT_MAX_EFFICIENCY", 1.0f, 0.0f, 100.0f, PF_SPACE_AFTER, nullptr, -1}, "72", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "TOKEN_VOLTAGE_SOURCE", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_VOLTAGE_SOURCES, nullptr},
};
}  // namespace

const TPartPropertyRow* CPropertySet_Motor::Table()
{
    return s_Rows;
}

CPropertySet_Motor::CPropertySet_Motor()
{
    Build("MOTOR", s_Rows, ROWS);
}

void CPropertySet_Motor::CheckRanges()
{
    ClearHints();
    const float iNoLoad = GetFloat(ROW_CURRENT_NO_LOAD);
    const float iMaxEff = GetFloat(ROW_CURRENT_MAX_EFFICIENCY);
    const float iStalled = GetFloat(ROW_CURRENT_STALLED);
    auto mark = [this](int a, int b) {
        GetProperty(a)->SetHint(PROP_HINT_ERROR, "Out of range");
        GetProperty(b)->SetHint(PROP_HINT_ERROR, "Out of range");
    };
    if (iNoLoad > iMaxEff)
        mark(ROW_CURRENT_NO_LOAD, ROW_CURRENT_MAX_EFFICIENCY);
    if (iStalled < iMaxEff)
        mark(ROW_CURRENT_STALLED, ROW_CURRENT_MAX_EFFICIENCY);
}

void CalcMotorConstants(float nominal_V, float rpmNoLoad, float iNoLoad, float iMaxEff, float iStalled,
                        float percentMaxEff, TMotorConstants* pOut)
{
    // A file may hold 0 V: every constant below divides by it.
    if (nominal_V < 0.1f)
        nominal_V = 0.1f;
    pOut->KV = rpmNoLoad / nominal_V;
    // The winding resistance is what limits the stall current at the nominal voltage.
    pOut->R = nominal_V / iStalled;
    pOut->E0 = nominal_V - pOut->R * iNoLoad;
    const float w0 = rpmNoLoad * TWO_PI_F / 60.0f;
    pOut->Ke = pOut->E0 / w0;
    pOut->Consistent = iNoLoad < iMaxEff && iMaxEff < iStalled;
    if (!pOut->Consistent)
        return;
    pOut->wMaxEfficiency = w0 * (1.0f - (iMaxEff - iNoLoad) / (iStalled - iNoLoad));
    // At best efficiency the shaft gives percent x the electric power V x I, and the torque there
    // is Kt x I: Kt = efficiency x V / w.
    pOut->Kt = (percentMaxEff / 100.0f) * nominal_V / pOut->wMaxEfficiency;
    pOut->TorqueStalled = pOut->Kt * iStalled;
}

CPartMotor::CPartMotor()
{
    m_nType = PART_MOTOR;
    m_nRole = 0;
    m_nEditorChecks = 6;
    // A motor needs no start: it is ready as soon as it exists.
    m_bRequiresStart = false;
    SetStatus(ENG_READY_STARTED);
}

CPartMotor::~CPartMotor()
{
    delete m_pPerformance;
}

int CPartMotor::ApplyProperties()
{
    using M = CPropertySet_Motor;
    m_bActive = true;
    ApplySoundSet(m_Set.GetText(M::ROW_SOUND_FILE), "", m_Set.GetFloat(M::ROW_SOUND_VOLUME));
    m_Set.CheckRanges();
    CalcMotorConstants(m_Set.GetFloat(M::ROW_NOMINAL_VOLTAGE), m_Set.GetFloat(M::ROW_RPM_NO_LOAD),
                       m_Set.GetFloat(M::ROW_CURRENT_NO_LOAD), m_Set.GetFloat(M::ROW_CURRENT_MAX_EFFICIENCY),
                       m_Set.GetFloat(M::ROW_CURRENT_STALLED), m_Set.GetFloat(M::ROW_PERCENT_MAX_EFFICIENCY), &m_K);
    if (!m_K.Consistent)
        m_bActive = false;
    FillPerformanceTable();

    const float* pos = m_Set.GetVec3(M::ROW_POSITION);
    if (m_pMarker)
        m_pMarker->SetPositionRotation(TVec3{pos[0], pos[1], pos[2]}, CMatrix3(), false);

    m_pSource = nullptr;
    m_pSpeedController = nullptr;
    CPartSet* pSet = m_pOwner ? m_pOwner->GetPartSet() : nullptr;
    if (pSet)
    {
        CPart* pPart = pSet->FindPartByName(m_Set.GetText(M::ROW_TOKEN_VOLTAGE_SOURCE));
        m_pSource = dynamic_cast<CPartRole_VoltageSource*>(pPart);
        m_pSpeedController = dynamic_cast<CPartSpeedController*>(pPart);
        if (!m_pSource)
            ShowMessage("Voltage Source not valid");
    }
    // A motor is as large as a 5 cm cube.
    SetBoxMass(pos, TVec3{0.05f, 0.05f, 0.05f}, m_Set.GetFloat(M::ROW_MASS));
    m_Loads.Connect(m_pOwner, GetToken());
    if (m_Loads.GetCount() == 0 || !m_pSource)
        m_bActive = false;
    return CEngineCommon::ApplyProperties();
}

void CPartMotor::FillPerformanceTable()
{
    if (!m_pPerformance)
        m_pPerformance = new CTableData;
    m_pPerformance->Clear(101);
    if (m_K.Consistent)
        AddPerformanceRows();
    // The display settings come after the rows: clearing resets them.
    m_pPerformance->m_Name = "Motor";
    static const char* const s_Names[4] = {"RPM/10000", "Efficiency", "Curent", "Output Power"};
    static const TColorRGBA8 s_Colours[4] = {{255, 60, 60, 255}, {60, 220, 60, 255}, {80, 120, 255, 255},
                                             {240, 220, 40, 255}};
    for (int c = 0; c < 4; ++c)
    {
        m_pPerformance->m_ColumnNames[c] = s_Names[c];
        m_pPerformance->m_ColumnColors[c] = s_Colours[c];
    }
    m_pPerformance->m_nXAxisPlacement = 2;  // along the bottom
    m_pPerformance->m_nYAxisPlacement = 0;  // along the left edge
}

void CPartMotor::AddPerformanceRows()
{
    using M = CPropertySet_Motor;
    const float nominal = std::max(m_Set.GetFloat(M::ROW_NOMINAL_VOLTAGE), 0.1f);
    const float iNoLoad = m_Set.GetFloat(M::ROW_CURRENT_NO_LOAD);
    for (int i = 0; i <= 100; ++i)
    {
        const float torque = i / 100.0f * m_K.TorqueStalled;
        const float current = torque / m_K.Kt + iNoLoad;
        const float w = (nominal - m_K.R * current) / m_K.Ke;
        const float pOut = torque * w;
        float pIn = current * nominal;
        if (pIn == 0.0f)
            pIn = 99999.8984375f;
        // The first column holds rpm / 1000 (a scale that fits beside the efficiency in percent).
        const float values[4] = {w * 60.0f / TWO_PI_F / 1000.0f, 100.0f * pOut / pIn, current, pOut};
        m_pPerformance->AddRow(torque, values, 4);
    }
}

float CPartMotor::GetRotorInertia() const
{
    const float r = m_Set.GetFloat(CPropertySet_Motor::ROW_ROTOR_RADIUS);
    const float j = 0.5f * m_Set.GetFloat(CPropertySet_Motor::ROW_ROTOR_MASS) * r * r;
    return j < 1e-8f ? 1e-8f : j;
}

void CPartMotor::Update(float dt)
{
    if (!m_bActive)
        return;
    m_fVoltage = m_pSource->GetVoltage();
    // The model's engine-power bias: 1 leaves the voltage, 0 halves it, 2 adds half.
    float bias = 1.0f;
    if (m_pOwner && m_pOwner->m_pModelInfoSet)
        bias = m_pOwner->m_pModelInfoSet->GetFloat(CPropertySet_ModelInfo::ROW_BIAS_ENGINE_POWER);
    m_fVoltageBiased = m_fVoltage * (bias / 2.0f + 0.5f);
    if (m_nStatus == ENG_NOT_STARTED)
        m_fVoltage = m_fVoltageBiased = 0.0f;
    m_fBackEMF = m_K.Ke * m_fSpeed;
    m_fVoltageR = m_fVoltageBiased - m_fBackEMF;
    m_fCurrent = m_fVoltageR / m_K.R;
    m_fTorque = m_K.Kt * m_fCurrent;
    m_Loads.m_fDriveTorque = m_fTorque;
    m_fPower = m_fVoltageBiased * m_fCurrent;
    // A generating motor (faster than its voltage allows) brakes the shaft but charges nothing.
    if (m_fPower > 0.0f)
        m_pSource->DrawCurrent(std::fabs(m_fCurrent), dt);

    m_fLoadTorque = 0.0f;
    m_fLoadInertia = 0.0f;
    m_Loads.CalcLoads(m_fSpeed, dt, &m_fLoadTorque, &m_fLoadInertia);
    if (m_Loads.IsSeizedUp())
        Stop();  // a motor cannot be stopped: it stays ready
    const float change = ShaftSpeedChange(dt, m_fTorque, m_fLoadTorque, m_fLoadInertia, GetRotorInertia(),
                                          SHAFT_MAX_CHANGE_RADPS);
    m_fSpeed += change;
    // Below 5 rad/s a slowing shaft rests instead of creeping on rounding errors; one that the
    // motor speeds up keeps its speed, however little a sub-step adds (a low throttle starts the
    // motor as it does a real one).
    if (std::fabs(m_fSpeed) < 5.0f && change * m_fSpeed <= 0.0f)
        m_fSpeed = 0.0f;
}

void CPartMotor::Run()
{
    const float nominal = m_Set.GetFloat(CPropertySet_Motor::ROW_NOMINAL_VOLTAGE);
    float throttle = nominal > 0.0f ? m_fVoltageBiased / nominal : 0.0f;
    ClampInPlace(&throttle, 0.0f, 1.0f);
    UpdateSound(m_fSpeed, throttle, GetRigidBody());
}

int CPartMotor::WriteState(uint8_t* pOut)
{
    return WriteStatus(pOut, m_fSpeed);
}

int CPartMotor::ReadState(const uint8_t* pThis, const uint8_t* pNext, float fraction)
{
    m_fSpeed = ReadStatusAndValue(pThis, pNext, fraction);
    return STATUS_RECORD_BYTES;
}

void CPartMotor::SaveSnapshot(void* pSnapshot)
{
    SaveStatusAndValue(pSnapshot, m_fSpeed);
}

void CPartMotor::RestoreSnapshot(const void* pSnapshot)
{
    m_fSpeed = RestoreStatusAndValue(pSnapshot);
}

void CPartMotor::PrintSummary(CStr& out)
{
    out.AppendFormat("KV            %.0f\n", m_K.KV);
}

void CPartMotor::DebugPrint(CStr& out)
{
    CPartPhysic::DebugPrint(out);
    DebugText(out);
    m_Loads.DebugPrint(out);
    out.AppendFormat("Inertia            %E (Kg*m2)\n", GetRotorInertia());
    out.AppendFormat("Resistance         %f (Ohm)\n", m_K.R);
    out.AppendFormat("BackEMF_at_NoLoad  %f (V)\n", m_K.E0);
    out.AppendFormat("BackEMF_Constant   %f (V / RadPerSec)\n", m_K.Ke);
    out.AppendFormat("TorqueConstant     %f (N.m / A)\n", m_K.Kt);
    out.AppendFormat("TorqueStalled      %f (N.m)\n", m_K.TorqueStalled);
    out.AppendFormat("AngVel@MaxEfficiency %f (RPM)\n", m_K.wMaxEfficiency * 60.0f / TWO_PI_F);
    out.AppendFormat("Kv                 %f (RPM/V)\n", m_K.KV);
    out.Append("\n");
    out.AppendFormat("AngVel             %f (RPM)\n", GetRPM());
    out.AppendFormat("Input Voltage      %f (V)\n", m_fVoltage);
    out.AppendFormat("Input Volt Biased  %f (V)\n", m_fVoltageBiased);
    out.AppendFormat("Back EMF           %f (V)\n", m_fBackEMF);
    out.AppendFormat("Voltage Resistance %f (V)\n", m_fVoltageR);
    out.AppendFormat("Current            %f (A)\n", m_fCurrent);
    out.AppendFormat("Power              %.0f (W)   %s\n", m_fPower, m_fPower > 0.0f ? "CONSUMER" : "GENERATOR");
    out.AppendFormat("Torque             %f (N.m)\n", m_fTorque);
}

void CPartMotor::Draw2DDebug()
{
    if (m_pPerformance)
    {
        TGRRect box;
        box.x = 550;
        box.y = 400;
        box.w = 600;
        box.h = 300;
        GR_PlotTable(*m_pPerformance, box);
    }
    PlotSoundVolume();
}
