// T_AutoPilot.h - the autopilot part (AUTOPILOT blocks): CPartAutoPilot and its property set CPropertySet_AutoPilot.
//
// A one-axis stabiliser between an input signal and the part that consumes it: it senses one
// quantity of the model (an attitude angle, a position coordinate, the altitude, an
// acceleration or the engine speed), turns the pilot's input into a target for it and puts the
// correction of a PID controller on its output "OUT". While it is not engaged the input passes
// straight through and the target follows the sensed value, so engaging it causes no jump.
#pragma once

#include "core/PIDController.h"
#include "core/RunningStats.h"
#include "core/TableData.h"
#include "dynamics/Part.h"
#include "parts/PWM_Signals.h"
#include "parts/T_PartPropertySet.h"

// Sensor indexes, in the order of the sensor enumeration's keys.
enum
{
    AP_SENSOR_ROLL_ANGLE = 0,   // deg
    AP_SENSOR_PITCH_ANGLE = 1,  // deg
    AP_SENSOR_YAW_ANGLE = 2,    // deg, unwrapped to stay within 180 of the last reading
    AP_SENSOR_X = 3,            // world m
    AP_SENSOR_Y = 4,
    AP_SENSOR_ALTITUDE = 5,
    AP_SENSOR_ACCEL_X = 6,      // body m/s2 of the acceleration with gravity
    AP_SENSOR_ACCEL_Y = 7,
    AP_SENSOR_ACCEL_Z = 8,
    AP_SENSOR_RPM = 9,          // the first power plant
};

class CPropertySet_AutoPilot : public CPropertySet_Part
{
public:
    enum
    {
        ROW_DESCRIPTION = 0,
        ROW_ENABLE,
        ROW_SENSOR,
        ROW_FLIGHT_MODE_0,
        ROW_CHANNEL_IN,
        ROW_FLIGHT_MODE_1,
        ROW_CHANNEL_IN_1,
        ROW_FLIGHT_MODE_2,
        ROW_CHANNEL_IN_2,
        ROW_FLIGHT_MODE_3,
        ROW_CHANNEL_IN_3,
        ROW_CHANNEL_BYPASS,
        ROW_TARGET_ABS_PROP_CONST,
        ROW_TARGET_ABS_OFFSET,
        ROW_TARGET_REL_INC_PER_SEC,
        ROW_TARGET_REL_DEC_PER_SEC,
        ROW_TARGET_REL_DEAD_STICK,
        ROW_TARGET_REL_DIFF_TARGET_SENSED,
        ROW_TAG_TARGET_REL_RELAX_SPEED,
        ROW_STICK_INPUT_SLOW_DOWN_TIME,
        ROW_PDI_PROPORTIONAL,
        ROW_PDI_DIFFERENTIAL,
        ROW_PDI_INTEGRAL,
        ROW_PDI_SATURATION_INTEGRAL,
        ROW_PDI_SATURATION_OUTPUT,
        ROW_CURVE_OUTPUT_POS_0,
        ROWS  // 26
    };

    CPropertySet_AutoPilot();
    static const TPartPropertyRow* Table();
};

class CPartAutoPilot : public CPart, public CSignalGenPWMBase
{
public:
    CPartAutoPilot();
    CPropertySet* GetPropertySet() override { return &m_Set; }
    // One integration sub-step; a zero step changes nothing.
    void Update(float dt) override;
    // Target := the sensed value, controller cleared: engaging afterwards is bumpless.
    void Reset() override;
    void OnModelMoved(const TVec3& newPosition, const TVec3& oldMinusNew) override;
    int ApplyProperties() override;
    void RestoreSnapshot(const void* pSnapshot) override;
    void PrintSummary(CStr& out) override;
    void DebugPrint(CStr& out) override;

    // The sensor's current reading (its unit in the enum above); 0 for an unknown sensor.
    float ReadSensor();
    float GetOutput() const { return m_afValues[0]; }
    // The altitude hold's landed state; true when it set the output (motors at idle).
    bool HoldsOnTheGround(float stick);
    bool IsEngaged() const { return m_bEngaged != 0; }

    CPropertySet_AutoPilot m_Set;
    uint8_t m_bApplied;        // nothing runs until the properties are applied
    uint8_t m_bEngaged;
    int32_t m_nSensor;         // AP_SENSOR_*, -1 unknown
    float m_fSensed;
    float m_fTarget;
    uint8_t m_bTargetAtLimit;
    float m_fInput;
    float m_fUnmappedOut;      // OUT before the neutral-point mapping
    float m_fDecreaseRate;     // relative mode, per second at full negative input
    float m_fLastYaw_deg;      // the yaw sensor's previous reading
    int32_t m_nLastFlightMode; // -1: none seen yet
    int32_t m_anInputIndex[4]; // signal caches of CHANNEL_IN .. CHANNEL_IN_3
    int32_t m_nBypassIndex;
    // An altitude hold on the ground with no climb asked: the motors idle and the hold waits
    // for the stick (-1: not yet decided since the last reset).
    int8_t m_nLanded;
    CRunningStats m_Stats;     // a window of one reading
    CValueTracker m_Stick;     // the input, slowed by STICK_INPUT_SLOW_DOWN_TIME
    CPIDController m_Pid;
};
