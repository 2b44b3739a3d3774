// T_AutoPilot.cpp - the AUTOPILOT block's rows and the autopilot's step.
#include "parts/T_AutoPilot.h"

#include <cfloat>
#include <cmath>

#include "core/EnumText.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/RigidBody.h"
#include "parts/T_EngineCommon.h"
#include "parts/T_Radio.h"
#include "parts/T_RadioChannels.h"
#include "parts/T_RadioFlightMode.h"

namespace
{
// Describes the autopilot's property rows and runs the part that steers a sensed value toward a
// target. ApplyProperties turns the rows into a sensor, stick rates and controller limits, and
// Update does nothing before that. Each Update picks the flight mode, decides whether the hold is
// engaged, passes the stick input to the output, and then, if enabled, moves the target and
// replaces the output with the controller's. Reset puts the target on the present reading, so that
// a mode change, a move or a rewind starts without an error to correct.
const TPartPropertyRow s_Rows[CPropertySet_AutoPilot::ROWS] = {
    {{false, PT_TEXT, "DESCRIPTION", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_BOOL, "ENABLE", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "SENSOR", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER | PF_LIST_IDS, nullptr, -1}, "IDS_E_SN_ALTITUDE", nullptr, PLS_ENUM, &g_pEnumSensor},
    {{true, PT_LABEL, "FLIGHT_MODE_0", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "CHANNEL_IN", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "", nullptr, PLS_SIGNALS, nullptr},
    {{true, PT_LABEL, "FLIGHT_MODE_1", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "CHANNEL_IN_1", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "", nullptr, PLS_SIGNALS, nullptr},
    {{true, PT_LABEL, "FLIGHT_MODE_2", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "CHANNEL_IN_2", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "", nullptr, PLS_SIGNALS, nullptr},
    {{true, PT_LABEL, "FLIGHT_MODE_3", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "CHANNEL_IN_3", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "", nullptr, PLS_SIGNALS, nullptr},
    {{true, PT_LIST, "CHANNEL_BYPASS", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "", nullptr, PLS_SIGNALS, nullptr},
    {{true, PT_FLOAT, "TARGET_ABS_PROP_CONST", 1.0f, -10000000.0f, 999999.0f, 0, nullptr, -1}, "10", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "TARGET_ABS_OFFSET", 1.0f, -10000000.0f, 999999.0f, PF_SPACE_AFTER, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "TARGET_REL_INC_PER_SEC", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "TARGET_REL_DEC_PER_SEC", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "TARGET_REL_DEAD_STICK", 0.1f, 0.0f, 1.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "TARGET_REL_DIFF_TARGET_SENSED", 1.0f, 0.0f, 999999.0f, 0, nullptr, -1}, "9999", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "TAG_TARGET_REL_RELAX_SPEED", 0.1f, 0.0f, 999999.0f, PF_SPACE_AFTER, nullptr, -1}, "0", "0", PLS_NONE, nullptr},
    {{true, PT_FLOAT, "STICK_INPUT_SLOW_DOWN_TIME", 0.1f, 0.0f, 10.0f, PF_SPACE_AFTER, nullptr, -1}, "0", "0", PLS_NONE, nullptr},
    {{true, PT_FLOAT, "PDI_PROPORTIONAL", 0.01f, -100.0f, 100.0f, 0, nullptr, -1}, "-0.005", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "PDI_DIFFERENTIAL", 0.01f, -100.0f, 100.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "PDI_INTEGRAL", 0.01f, -100.0f, 100.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "PDI_SATURATION_INTEGRAL", 0.1f, -100.0f, 100.0f, 0, nullptr, -1}, "0.2", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "PDI_SATURATION_OUTPUT", 0.1f, 0.0f, 100.0f, PF_SPACE_AFTER, nullptr, -1}, "0.7", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "CURVE_OUTPUT_POS_0", 0.1f, -1.0f, 1.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
};
}  // namespace

const TPartPropertyRow* CPropertySet_AutoPilot::Table()
{
    return s_Rows;
}

CPropertySet_AutoPilot::CPropertySet_AutoPilot()
{
    // The rows are read back by their ROW_ index, so the table's order and those constants must
    // change together.
    Build("AUTOPILOT", s_Rows, ROWS);
}

namespace
{
const float GRAVITY_MPS2 = 9.80665f;
// Rate of the stick tracker when the input is not slowed down: one frame covers any travel.
const float STICK_UNSLOWED_PER_S = 99999.9f;
// Indexed by flight mode, 0 to 3; Update clamps the mode before it looks here.
const int s_InputRows[4] = {CPropertySet_AutoPilot::ROW_CHANNEL_IN, CPropertySet_AutoPilot::ROW_CHANNEL_IN_1,
                            CPropertySet_AutoPilot::ROW_CHANNEL_IN_2, CPropertySet_AutoPilot::ROW_CHANNEL_IN_3};
}  // namespace

// The -1 values mean "not known yet": the last flight mode differs from any clamped mode, so the
// first working Update resets the hold, and the signal indices make the first lookup search by
// name.
CPartAutoPilot::CPartAutoPilot()
    : CSignalGenPWMBase(1),
      m_bApplied(0),
      m_bEngaged(0),
      m_nSensor(AP_SENSOR_ALTITUDE),
      m_fSensed(0.0f),
      m_fTarget(0.0f),
      m_bTargetAtLimit(0),
      m_fInput(0.0f),
      m_fUnmappedOut(0.0f),
      m_fDecreaseRate(0.0f),
      m_fLastYaw_deg(0.0f),
      m_nLastFlightMode(-1),
      m_anInputIndex{-1, -1, -1, -1},
      m_nBypassIndex(-1),
      m_nLanded(-1)
{
    m_apNames[0] = "OUT";
    m_afValues[0] = 0.0f;
    // With a window of one sample the mean is the latest reading, so the controller sees it
    // without averaging lag.
    m_Stats.SetSize(1);
    m_Stick.TrackMode = TRACK_MODE_VELOCITY;
    m_nType = PART_AUTOPILOT;
    m_nRole = 0;
    m_nEditorChecks = 0;
}

int CPartAutoPilot::ApplyProperties()
{
    m_bApplied = 0;
    const float slow = m_Set.GetFloat(CPropertySet_AutoPilot::ROW_STICK_INPUT_SLOW_DOWN_TIME);
    m_Stick.TrackMode = TRACK_MODE_VELOCITY;
    // The time is what the tracked stick needs for a travel of 1: 0.5 s gives a rate of 2 per
    // second, so full down to full up takes 1 s. Zero is kept out of the division.
    m_Stick.VelocityInc = m_Stick.VelocityDec = slow != 0.0f ? 1.0f / slow : STICK_UNSLOWED_PER_S;
    // The sign of a saturation row is dropped so that the lower limit stays below the upper: -0.2
    // gives the range -0.2 to 0.2.
    const float iLimit = std::fabs(m_Set.GetFloat(CPropertySet_AutoPilot::ROW_PDI_SATURATION_INTEGRAL));
    const float outLimit = std::fabs(m_Set.GetFloat(CPropertySet_AutoPilot::ROW_PDI_SATURATION_OUTPUT));
    m_Pid.Init(m_Set.GetFloat(CPropertySet_AutoPilot::ROW_PDI_PROPORTIONAL),
               m_Set.GetFloat(CPropertySet_AutoPilot::ROW_PDI_DIFFERENTIAL),
               m_Set.GetFloat(CPropertySet_AutoPilot::ROW_PDI_INTEGRAL), -iLimit, iLimit, -outLimit, outLimit);
    m_bApplied = 1;
    // A text that is not in the list, or no list at all, leaves -1, for which ReadSensor returns
    // 0.
    m_nSensor = g_pEnumSensor ? g_pEnumSensor->FindValue(m_Set.GetText(CPropertySet_AutoPilot::ROW_SENSOR), -1) : -1;
    const float inc = m_Set.GetFloat(CPropertySet_AutoPilot::ROW_TARGET_REL_INC_PER_SEC);
    const float dec = m_Set.GetFloat(CPropertySet_AutoPilot::ROW_TARGET_REL_DEC_PER_SEC);
    // A decrease rate of 0 means "same as the increase": with 2 and 0 the target also sinks at 2
    // per second.
    m_fDecreaseRate = dec != 0.0f ? dec : inc;
    return CPart::ApplyProperties();
}

// Angles come back in degrees, the other readings in the body's own units; without a body or a
// known sensor the result is 0. It is not const because the yaw case remembers its last result.
float CPartAutoPilot::ReadSensor()
{
    CRigidBody* pBody = m_pOwner ? m_pOwner->GetRigidBody() : nullptr;
    if (!pBody)
        return 0.0f;
    switch (m_nSensor)
    {
    case AP_SENSOR_ROLL_ANGLE: return pBody->m_Attitude.z * RAD_TO_DEG;
    case AP_SENSOR_PITCH_ANGLE: return pBody->m_Attitude.y * RAD_TO_DEG;
    case AP_SENSOR_YAW_ANGLE:
    {
        // The heading wraps at +-180; the controller must see a continuous angle.
        float yaw = pBody->m_Attitude.x * RAD_TO_DEG;
        // Shifts the new heading by whole turns until it lies within 180 degrees of the last one.
        // From 179 to -179 the difference is -358, so 360 is added and the result is 181, a step
        // of 2. Turns add up, so the value can grow past 360.
        while (yaw - m_fLastYaw_deg > 180.0f)
            yaw -= 360.0f;
        while (yaw - m_fLastYaw_deg < -180.0f)
            yaw += 360.0f;
        m_fLastYaw_deg = yaw;
        return yaw;
    }
    case AP_SENSOR_X: return pBody->m_Position.x;
    case AP_SENSOR_Y: return pBody->m_Position.y;
    case AP_SENSOR_ALTITUDE: return pBody->m_Position.z;
    case AP_SENSOR_ACCEL_X:
    case AP_SENSOR_ACCEL_Y:
    case AP_SENSOR_ACCEL_Z:
    {
        TVec3 a = pBody->m_Acceleration;
        // Gravity is taken off in world axes, before the rotation, and added back on the body's z
        // axis after it. A body at rest with its axes along the world's reads 0 on all three; when
        // tilted, part of gravity shows up on x and y.
        a.z -= GRAVITY_MPS2;
        TVec3 b;
        pBody->WorldToBodyDir(&b, a);
        if (m_nSensor == AP_SENSOR_ACCEL_X)
            return b.x;
        if (m_nSensor == AP_SENSOR_ACCEL_Y)
            return b.y;
        return b.z + GRAVITY_MPS2;
    }
    case AP_SENSOR_RPM:
        // Only the first power plant is sensed; a model without one reads 0.
        return m_pOwner->m_nPowerPlants > 0 ? m_pOwner->m_apPowerPlants[0]->GetRPM() : 0.0f;
    default: return 0.0f;
    }
}

// The reading must come first, since the target and the controller are both set from it. The stick
// tracker keeps its value, and m_nLanded goes back to undecided.
void CPartAutoPilot::Reset()
{
    m_Stats.Clear();
    m_Stats.Push(ReadSensor());
    m_fSensed = m_Stats.GetMean();
    m_fTarget = m_fSensed;
    m_Pid.Reset();
    m_Pid.SetTargetNow(m_fTarget);
    m_nLanded = -1;
}

void CPartAutoPilot::OnModelMoved(const TVec3& newPosition, const TVec3& oldMinusNew)
{
    (void)newPosition;
    (void)oldMinusNew;
    // The new place is sensed afresh, so the arguments are not needed; with the old target kept,
    // an altitude hold would chase the height the model came from.
    Reset();
}

void CPartAutoPilot::RestoreSnapshot(const void* pSnapshot)
{
    // The rewound model is where the snapshot left it: hold what it senses there.
    (void)pSnapshot;
    Reset();
}

void CPartAutoPilot::Update(float dt)
{
    // A zero step would add nothing to the target and leave the controller without a rate.
    if (!m_bApplied || dt <= 0.0f || !m_pOwner)
        return;
    const CPartRadio* pRadio = m_pOwner->m_pRadio;
    int mode = pRadio ? pRadio->GetCurrentFlightMode() : 0;
    // Keeps the index inside the four input rows and their four cached indices; a model without a
    // radio flies in mode 0.
    mode = mode < 0 ? 0 : (mode > 3 ? 3 : mode);
    if (mode != m_nLastFlightMode)
    {
        Reset();
        m_nLastFlightMode = mode;
    }

    // Engaged: always, except that an altitude hold follows the radio's switch and the flight
    // mode's forcing (disable wins).
    bool engaged = true;
    if (m_nSensor == AP_SENSOR_ALTITUDE)
    {
        // Without a radio an altitude hold stays off, because the forcing rows below are reached
        // through the radio too.
        engaged = pRadio && pRadio->IsAltHoldSwitchOn();
        // The radio may have fewer flight modes than the clamp allows, so the mode is checked
        // against its count before the array is read.
        const CPartRadioFlightMode* pMode = pRadio && mode < pRadio->m_nFlightModes ? pRadio->m_apFlightModes[mode] : nullptr;
        if (pMode && pMode->m_Set.GetBool(CPropertySet_RadioFlightMode::ROW_ALT_FORCE_ENABLE))
            engaged = true;
        if (pMode && pMode->m_Set.GetBool(CPropertySet_RadioFlightMode::ROW_ALT_FORCE_DISABLE))
            engaged = false;
    }
    m_bEngaged = engaged ? 1 : 0;

    const char* modeInput = m_Set.GetText(s_InputRows[mode]);
    const bool hasModeInput = modeInput && modeInput[0];
    CSignalNameList* pSignals = m_pOwner->GetSignalList();
    // The mode's own channel is used only while engaged; otherwise the bypass channel feeds the
    // part. Each mode has its own cached index, so switching modes does not spoil another's
    // lookup. Without a signal list the last input stays.
    if (pSignals)
        m_fInput = engaged && hasModeInput
                       ? pSignals->GetValue(modeInput, &m_anInputIndex[mode])
                       : pSignals->GetValue(m_Set.GetText(CPropertySet_AutoPilot::ROW_CHANNEL_BYPASS), &m_nBypassIndex);
    // The input is the output by default. The return below leaves it so, and a disabled or
    // disengaged autopilot still passes the stick on to its consumers.
    m_afValues[0] = m_fInput;
    m_fUnmappedOut = m_fInput;

    m_Stats.Push(ReadSensor());
    m_fSensed = m_Stats.GetMean();
    // Following the reading while disengaged makes the hold begin at the height the model has when
    // it is switched on.
    if (!engaged)
        m_fTarget = m_fSensed;
    if (!m_Set.GetBool(CPropertySet_AutoPilot::ROW_ENABLE) || !engaged || !hasModeInput)
        return;

    // A non-zero constant ties the target to the stick's position, while 0 lets the stick set a
    // rate of change. With constant 10 and offset 5, a stick at 0.5 asks for 10.
    const float absConst = m_Set.GetFloat(CPropertySet_AutoPilot::ROW_TARGET_ABS_PROP_CONST);
    if (absConst != 0.0f)
    {
        m_Stick.TargetValue = m_fInput;
        m_Stick.Step(dt);
        m_fTarget = m_Stick.CurrentValue * absConst + m_Set.GetFloat(CPropertySet_AutoPilot::ROW_TARGET_ABS_OFFSET);
    }
    else
    {
        m_Stick.TargetValue = ApplyDeadZone(m_fInput, m_Set.GetFloat(CPropertySet_AutoPilot::ROW_TARGET_REL_DEAD_STICK));
        m_Stick.Step(dt);
        const float s = m_Stick.CurrentValue;
        // On true the output and the controller have already been set for standing on the ground,
        // so the rest of the step must be skipped.
        if (m_nSensor == AP_SENSOR_ALTITUDE && HoldsOnTheGround(s))
            return;
        const float rate = s >= 0.0f ? m_Set.GetFloat(CPropertySet_AutoPilot::ROW_TARGET_REL_INC_PER_SEC) : m_fDecreaseRate;
        // With the stick at -0.5, a rate of 2 and a step of 0.02 s the target moves by -0.02.
        m_fTarget += s * rate * dt;
        // The target relaxes toward what the model does, at most by r per step.
        const float r = m_Set.GetFloat(CPropertySet_AutoPilot::ROW_TAG_TARGET_REL_RELAX_SPEED) * dt;
        // At a relax speed of 3 and a step of 0.02 s, r is 0.06: a target of 10 with 10.5 sensed
        // moves to 10.06, with 10.04 sensed it lands on 10.04. A speed of 0 leaves the target
        // alone.
        const float gap = m_fSensed - m_fTarget;
        if (r > std::fabs(gap))
            m_fTarget = m_fSensed;
        else
            m_fTarget += gap > 0.0f ? r : -r;
        // Stops the target from running away from a model that cannot follow: with a limit of 5
        // and 20 sensed, a target of 27 is cut to 25 and the flag is set for the debug text.
        const float maxDiff = m_Set.GetFloat(CPropertySet_AutoPilot::ROW_TARGET_REL_DIFF_TARGET_SENSED);
        m_bTargetAtLimit = ClampInPlace(&m_fTarget, m_fSensed - maxDiff, m_fSensed + maxDiff) ? 1 : 0;
    }

    // Target and reading go in before Compute, so that the output belongs to this frame.
    m_Pid.SetTarget(m_fTarget);
    m_Pid.SetSensed(m_fSensed, dt);
    m_Pid.Compute();
    // The controller's output changes sign here, which has to be kept in mind when choosing the
    // signs of the PDI gains.
    m_fUnmappedOut = -m_Pid.GetOutput();
    m_afValues[0] = m_fUnmappedOut;
    const float neutral = m_Set.GetFloat(CPropertySet_AutoPilot::ROW_CURVE_OUTPUT_POS_0);
    // Bends the output so that 0 gives the neutral value while the ends stay at -1 and 1. With a
    // neutral of 0.2, 0.5 becomes 0.6 and -0.5 becomes -0.4. m_fUnmappedOut keeps the value from
    // before.
    if (neutral != 0.0f)
        m_afValues[0] = InterpolateThreePoints(m_fUnmappedOut, -1.0f, 0.0f, 1.0f, -1.0f, neutral, 1.0f);
}

bool CPartAutoPilot::HoldsOnTheGround(float stick)
{
    // Standing on the ground with the stick at or below the middle, a height hold has nowhere
    // to go: were its target to sink on with the stick, the pilot would have to climb it back
    // out of the ground before the model lifted off. The motors idle, the target stays where
    // the model stands, and a stick above the dead band starts the climb from the neutral
    // output (about the hover throttle), at the rate the stick asks for.
    const bool onGround = m_pOwner->IsOnGround();
    // m_nLanded is -1 after a reset, 0 when flying or climbing, 1 when standing. A centred stick
    // on the ground counts as standing after a reset but not after a flight: there the stick must
    // first go below the middle. So a touch of the ground in a hover does not cut the motors.
    if (stick > 0.0f || !onGround)
        m_nLanded = 0;
    else if (stick < 0.0f || m_nLanded != 0)
        m_nLanded = 1;
    if (m_nLanded != 1)
        return false;
    // Repeated in every standing frame, so neither the target nor the controller's integral builds
    // up before the climb starts.
    m_fTarget = m_fSensed;
    m_Pid.Reset();
    m_Pid.SetTargetNow(m_fTarget);
    m_fUnmappedOut = -1.0f;
    m_afValues[0] = -1.0f;
    return true;
}

void CPartAutoPilot::DebugPrint(CStr& out)
{
    // Without a sensor list or with an unknown sensor the name prints as empty, since -1 is no
    // index to look up.
    const char* sensor = g_pEnumSensor && m_nSensor >= 0 ? g_pEnumSensor->GetShortText(m_nSensor) : "";
    out.AppendFormat("Auto-Pilot\nEnable            %d\nEnable by channel %d\nChannelPos        %2.2f\n\nSensor            %s\n"
                     "Sensed Value      %2.2f\nTarget Value      %2.2f  %s\nOutput Value      %2.2f     Output before mapping "
                     "to neutral point  %2.2f\n",
                     m_Set.GetBool(CPropertySet_AutoPilot::ROW_ENABLE) ? 1 : 0, m_bEngaged, static_cast<double>(m_fInput),
                     sensor, static_cast<double>(m_fSensed), static_cast<double>(m_fTarget),
                     m_bTargetAtLimit ? "Saturated" : "", static_cast<double>(m_afValues[0]),
                     static_cast<double>(m_fUnmappedOut));
    out.Append("\nPID\n");
    m_Pid.DebugText(out);
}

void CPartAutoPilot::PrintSummary(CStr& out)
{
    const char* sensor = g_pEnumSensor && m_nSensor >= 0 ? g_pEnumSensor->GetShortText(m_nSensor) : "";
    // The input, target and sensed value come in another order than in DebugPrint, so the format
    // and its arguments have to be changed together.
    out.AppendFormat("Sensor            %s\nEnable            %d\nEnable by channel %d\nInput             %2.2f\n"
                     "Target Value      %2.2f  %s\nSensed Value      %2.2f\nOutput Value      %2.2f     (Output before "
                     "mapping to neutral point  %2.2f)\n",
                     sensor, m_Set.GetBool(CPropertySet_AutoPilot::ROW_ENABLE) ? 1 : 0, m_bEngaged,
                     static_cast<double>(m_fInput), static_cast<double>(m_fTarget), m_bTargetAtLimit ? "Saturated" : "",
                     static_cast<double>(m_fSensed), static_cast<double>(m_afValues[0]),
                     static_cast<double>(m_fUnmappedOut));
    out.Append("\nPID\n");
    m_Pid.DebugText(out);
}
