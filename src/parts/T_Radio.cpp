// T_Radio.cpp - the RADIO block's rows and the construction of CPartRadio.
#include "parts/T_Radio.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "input/J2_KeyEvent.h"
#include "core/MathUtil.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/PartSet.h"
#include "dynamics/RigidBody.h"
#include "parts/T_ModelInfo.h"
#include "parts/T_RadioFlightMode.h"
#include "parts/T_Receiver.h"
#include "scenario/SCN_Scenario.h"

namespace
{
const TPartPropertyRow s_Rows[CPropertySet_Radio::ROWS] = {
    {{true, PT_TEXT, "DESCRIPTION", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
};
}  // namespace

const TPartPropertyRow* CPropertySet_Radio::Table()
{
    return s_Rows;
}

CPropertySet_Radio::CPropertySet_Radio()
{
    Build("RADIO", s_Rows, ROWS);
}

CPartRadio::CPartRadio()
    : m_nFlightModes(0), m_nThrottleHoldMode(-1), m_nGpsMode(-1), m_fCourseLockHeading(0.0f), m_nRunFlightMode(0)
{
    for (CPartRadioFlightMode*& p : m_apFlightModes)
        p = nullptr;
    m_nType = PART_RADIO;
    m_nRole = 0;
    m_nEditorChecks = 0;
}

namespace
{
int FlightModeGroup(const CPartRadioFlightMode* p)
{
    return p ? p->GetGroup() : 0;
}

// The offset of f from the master position: linear from -down at -1 to centre at 0, then
// to up at +1 (percent).
float MixOffset(const TRadioMix& mix, float m)
{
    if (m < 0.0f)
        return -mix.travelDown + (m + 1.0f) * (mix.travelCentre + mix.travelDown);
    return mix.travelCentre + (mix.travelUp - mix.travelCentre) * m;
}

float ChannelValue(const float* stage, int channel)
{
    return channel >= 0 && channel < RCH_COUNT ? stage[channel] : 0.0f;
}
}  // namespace

void (*g_pfnReadArrowKeys)(bool* up, bool* down, bool* left, bool* right) = nullptr;
void (*g_pfnSelectFpvCamera)(int camera) = nullptr;

int CPartRadio::ApplyProperties()
{
    m_bActive = true;
    for (CPartRadioFlightMode*& p : m_apFlightModes)
        p = nullptr;
    m_nFlightModes = 0;
    m_nThrottleHoldMode = -1;
    m_nGpsMode = -1;
    CPartSet* pSet = m_pOwner ? m_pOwner->GetPartSet() : nullptr;
    int pos = 0;
    while (pSet && m_nFlightModes < MAX_FLIGHT_MODES)
    {
        CPartRadioFlightMode* p = dynamic_cast<CPartRadioFlightMode*>(pSet->FindPartOfType(PART_RADIO_FLIGHT_MODE, &pos));
        if (!p)
            break;
        int group = FlightModeGroup(p);
        if (group == FMG_THROTTLE_HOLD)
            m_nThrottleHoldMode = m_nFlightModes;
        else if (group == FMG_GPS)
            m_nGpsMode = m_nFlightModes;
        m_apFlightModes[m_nFlightModes++] = p;
    }
    SetDefaultHeldValues();
    return CPart::ApplyProperties();
}

bool CPartRadio::HasFlightMode(int index) const
{
    return index >= 0 && index < MAX_FLIGHT_MODES && m_apFlightModes[index] != nullptr;
}

int CPartRadio::GetFlightModeId(int index) const
{
    return HasFlightMode(index) ? FlightModeGroup(m_apFlightModes[index]) : 0;
}

const char* CPartRadio::GetFlightModeName(int index) const
{
    return HasFlightMode(index) ? m_apFlightModes[index]->m_Set.GetText(CPropertySet_RadioFlightMode::ROW_NAME) : "";
}

int CPartRadio::GetCurrentFlightMode() const
{
    int mode;
    // Return to home flies in the GPS mode wherever its slot is.
    if (m_nGpsMode >= 0 && GetOut(RCH_RTH) > 0.5f)
        mode = m_nGpsMode;
    else if (m_nThrottleHoldMode >= 0 && GetOut(RCH_TH_H) > 0.5f)
        mode = m_nThrottleHoldMode;
    else
        mode = FlightModeFromSwitch(GetOut(RCH_MODE), m_nFlightModes);
    if (mode > m_nFlightModes - 1)
        mode = m_nFlightModes - 1;
    return mode < 0 ? 0 : mode;
}

bool CPartRadio::IsCurrentFlightModeGps() const
{
    return GetFlightModeId(GetCurrentFlightMode()) == FMG_GPS;
}

void CPartRadio::SelectFlightMode(int index)
{
    if (!HasFlightMode(index))
        return;
    SetChannelOverride(RCH_MODE, FlightModeSwitchValue(index, m_nFlightModes));
    SetChannelOverride(RCH_TH_H, -1.0f);
}

const char* CPartRadio::GetCurrentFlightModeText() const
{
    if (m_nGpsMode >= 0 && GetOut(RCH_RTH) > 0.5f)
        return "RTH";
    int current = GetCurrentFlightMode();
    if (!HasFlightMode(current))
        return "";
    const char* key = m_apFlightModes[current]->m_Set.GetText(CPropertySet_RadioFlightMode::ROW_GRAPHIC_STYLE);
    // The group keys all begin with "IDS_E_FMG_".
    return key && std::strlen(key) > 10 ? key + 10 : "";
}

bool CPartRadio::HasFlightModeStyle12()
{
    CPartRadio* pRadio = g_pEngineDynamic ? g_pEngineDynamic->m_pRadio : nullptr;
    if (!pRadio)
        return false;
    for (int i = 0; i < pRadio->m_nFlightModes; ++i)
        if (pRadio->GetFlightModeId(i) == FMG_GPS)
            return true;
    return false;
}

int CPartRadio::GetLowSpeedModeState() const
{
    const CPropertySet_ModelInfo* pInfo = m_pOwner ? m_pOwner->m_pModelInfoSet : nullptr;
    if (pInfo && pInfo->GetModelCategory() == MODEL_CATEGORY_FIXED_WING)
        return LOW_SPEED_MODE_NOT_APPLICABLE;
    if (!m_pOwner || !m_pOwner->m_bHasLowSpeedMode || !HasFlightModeStyle12())
        return LOW_SPEED_MODE_NOT_AVAILABLE;
    bool on = GetOut(RCH_LOSP) > 0.5f;
    if (IsCurrentFlightModeGps())
        return on ? LOW_SPEED_MODE_ON : LOW_SPEED_MODE_OFF;
    return on ? LOW_SPEED_MODE_DISABLED_ON : LOW_SPEED_MODE_DISABLED_OFF;
}

void CPartRadio::CaptureCourseLockReference()
{
    if (!m_pOwner)
        return;
    const CRigidBody* pBody = m_pOwner->GetRigidBody();
    const CPartReceiver* pReceiver = m_pOwner->m_pReceiver;
    if (pReceiver && pReceiver->m_Set.GetBool(CPropertySet_Receiver::ROW_CARE_FREE_TEACHABLE))
    {
        // Taught by where the model stands: close to the pilot its own heading, further out
        // the bearing from the pilot to the model ("away from me" is forward).
        float dx = pBody->m_Position.x, dy = pBody->m_Position.y;
        if (g_pScenario)
        {
            dx -= g_pScenario->GetPilotPosition().x;
            dy -= g_pScenario->GetPilotPosition().y;
        }
        if (dx * dx + dy * dy < 20.0f * 20.0f)
            m_fCourseLockHeading = pBody->m_Attitude.x;
        else
            m_fCourseLockHeading = std::atan2(dx, dy);
        return;
    }
    m_fCourseLockHeading = m_pOwner->m_pModelInfo ? m_pOwner->m_pModelInfo->m_fHeadingAtArming : pBody->m_Attitude.x;
}

void CPartRadio::ApplyMixes(float* stage)
{
    if (!HasFlightMode(m_nRunFlightMode))
        return;
    for (const TRadioMix& mix : m_apFlightModes[m_nRunFlightMode]->m_Set.m_aMixes)
    {
        if (!mix.active || mix.slaveChannel < 0)
            continue;
        float f = MixOffset(mix, ChannelValue(stage, mix.masterChannel));
        float& slave = stage[mix.slaveChannel];
        slave = MapLinearClamped(slave + f * 0.01f, -1.0f, 1.0f, -1.0f, 1.0f);
    }
}

void CPartRadio::ApplyCurves(float* stage)
{
    if (!HasFlightMode(m_nRunFlightMode))
        return;
    // A curve replaces its slave and never clamps: its points are the limit.
    for (const TRadioCurve& curve : m_apFlightModes[m_nRunFlightMode]->m_Set.m_aCurves)
        if (curve.active && curve.slaveChannel >= 0)
            stage[curve.slaveChannel] = curve.Evaluate(ChannelValue(stage, curve.masterChannel));
}

void CPartRadio::ApplyFalconMapping(float* stage)
{
    if (!HasFlightMode(m_nRunFlightMode) ||
        !m_apFlightModes[m_nRunFlightMode]->m_Set.GetBool(CPropertySet_RadioFlightMode::ROW_FALCON_ACTIVE))
        return;
    bool up = false, down = false, left = false, right = false;
    if (g_pfnReadArrowKeys)
        g_pfnReadArrowKeys(&up, &down, &left, &right);
    float v = 0.0f;
    if (right || stage[RCH_AIL] > 0.3f)
        v = 1.0f;
    else if (left || stage[RCH_AIL] < -0.3f)
        v = -1.0f;
    bool t = up || stage[RCH_THR] > 0.5f;
    stage[RCH_AIL] = v;
    stage[RCH_THR] = t ? 1.0f : -1.0f;
    stage[RCH_ELV] = 0.0f;
    stage[RCH_RUD] = 0.0f;
    // Two wing halves steered on/off: both on with throttle and no turn, the inner one off in
    // a turn, both off gliding straight.
    if (v > 0.0f)
    {
        stage[RCH_MIX1] = 1.0f;
        stage[RCH_MIX2] = -1.0f;
    }
    else if (v < 0.0f)
    {
        stage[RCH_MIX1] = -1.0f;
        stage[RCH_MIX2] = 1.0f;
    }
    else
        stage[RCH_MIX1] = stage[RCH_MIX2] = t ? 1.0f : -1.0f;
}

void CPartRadio::Run()
{
    TRadioFrame frame;
    int current = GetCurrentFlightMode();
    m_nRunFlightMode = current;
    if (HasFlightMode(current))
    {
        const CPropertySet_RadioFlightMode& s = m_apFlightModes[current]->m_Set;
        frame.expo.aileron = s.GetFloat(CPropertySet_RadioFlightMode::ROW_EXP_AILERON);
        frame.expo.elevator = s.GetFloat(CPropertySet_RadioFlightMode::ROW_EXP_ELEVATOR);
        frame.expo.throttle = s.GetFloat(CPropertySet_RadioFlightMode::ROW_EXP_THROTTLE);
        frame.expo.rudder = s.GetFloat(CPropertySet_RadioFlightMode::ROW_EXP_RUDDER);
        frame.expo.ch5 = s.GetFloat(CPropertySet_RadioFlightMode::ROW_EXP_CH5);
        frame.expo.ch6 = s.GetFloat(CPropertySet_RadioFlightMode::ROW_EXP_CH6);
        frame.expo.ch7 = s.GetFloat(CPropertySet_RadioFlightMode::ROW_EXP_CH7);
        frame.expo.throttleCentred = s.GetBool(CPropertySet_RadioFlightMode::ROW_EXP_THROTTLE_CENTRED);
        frame.expo.virtualCyclicRing = s.GetBool(CPropertySet_RadioFlightMode::ROW_VIRTUAL_CYCLIC_RING);
    }
    if (m_pOwner)
    {
        frame.trimAileron = m_pOwner->GetAileronBias();
        frame.trimElevator = m_pOwner->GetElevatorBias();
        frame.trimRudder = m_pOwner->GetRudderBias();
        frame.cameraCount = m_pOwner->m_nCameras;
    }
    frame.hasThrottleHoldMode = m_nThrottleHoldMode >= 0;
    frame.throttleHoldSwitchValue = FlightModeSwitchValue(m_nThrottleHoldMode, m_nFlightModes);
    frame.hasGpsMode = m_nGpsMode >= 0;
    frame.gpsSwitchValue = FlightModeSwitchValue(m_nGpsMode, m_nFlightModes);

    TRadioEvents events = RunStages(frame);

    if (events.courseLockEngaged)
        CaptureCourseLockReference();
    if (events.cameraChanged && g_pfnSelectFpvCamera)
        g_pfnSelectFpvCamera(m_nSelectedCamera);
    if (events.photoTriggered)
        GetKeyEventQueue().PushCommand(UC_CAMERA_SNAPSHOT, KEYF_PRESS);
}

void CPartRadio::DebugPrint(CStr& out)
{
    CPart::DebugPrint(out);
    DebugPrintStages(out);
    out.AppendFormat("Flight Mode:       %d / %d\n", GetCurrentFlightMode(), m_nFlightModes);
    out.AppendFormat("CourseLock Heading Reference:    %g\n", static_cast<double>(m_fCourseLockHeading * 57.29578f));
    out.Append("\n");
    out.Append("LastlyControlledByKey\n");
    out.Append("IsGrounded: 0.00\n");
}
