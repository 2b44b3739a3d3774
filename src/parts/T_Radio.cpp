// T_Radio.cpp - the RADIO block's rows and the construction of CPartRadio.
#include "parts/T_Radio.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "app/App_KeyEvents.h"
#include "core/MathUtil.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/PartSet.h"
#include "dynamics/RigidBody.h"
#include "fly/FLY_ModelServices.h"
#include "parts/T_RadioFlightMode.h"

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

CPartRadio::CPartRadio() : m_nFlightModes(0), m_nThrottleHoldMode(-1), m_nGpsMode(-1), m_fCourseLockHeading(0.0f)
{
    for (CPartRadioFlightMode*& p : m_apFlightModes)
        p = nullptr;
    m_nType = PART_RADIO;
    m_nRole = 0;
    m_nEditorChecks = 0;
}

namespace
{
const int FMG_THROTTLE_HOLD = 9;
const int FMG_GPS = 12;
const char* const s_GroupKeys[16] = {
    "IDS_E_FMG_UNDEFINED",     "IDS_E_FMG_IDLE_UP_0",     "IDS_E_FMG_IDLE_UP_1",     "IDS_E_FMG_IDLE_UP_2",
    "IDS_E_FMG_IDLE_UP_3",     "IDS_E_FMG_FLIGHT_MODE_0", "IDS_E_FMG_FLIGHT_MODE_1", "IDS_E_FMG_FLIGHT_MODE_2",
    "IDS_E_FMG_FLIGHT_MODE_3", "IDS_E_FMG_THROTTLE_HOLD", "IDS_E_FMG_MAN",           "IDS_E_FMG_ATT",
    "IDS_E_FMG_GPS",           "IDS_E_FMG_ALT",           "IDS_E_FMG_3D",            "IDS_E_FMG_ANG",
};

int FlightModeGroup(const CPartRadioFlightMode* p)
{
    if (!p)
        return 0;
    const char* key = p->m_Set.GetText(CPropertySet_RadioFlightMode::ROW_GRAPHIC_STYLE);
    for (int i = 0; i < 16; ++i)
        if (key && strcmp(key, s_GroupKeys[i]) == 0)
            return i;
    return 0;
}
}  // namespace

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
    if (m_nThrottleHoldMode >= 0 && GetOut(RCH_TH_H) > 0.5f)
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

void CPartRadio::Run()
{
    TRadioFrame frame;
    int current = GetCurrentFlightMode();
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

    if (events.courseLockEngaged && m_pOwner)
    {
        // The course-lock reference: the model's heading (the receiver's teachable care-free
        // mode, which takes the bearing from the pilot, comes with the receiver's steering).
        m_fCourseLockHeading = m_pOwner->GetRigidBody()->m_Attitude.x;
    }
    // The fly view follows m_nSelectedCamera when it shows an onboard camera.
    if (events.photoTriggered)
        GetKeyEventQueue().PushKey(UC_CAMERA_SNAPSHOT, 0, 0x28000);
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
