// T_MultiRotorMix.h - the multirotor mix (MULTIROTOR_MIX blocks): CPartMultiRotorMix and its property set CPropertySet_MultiRotorMix.
//
// The part reads, writes and edits its block; its flight behaviour is added on top of
// this class (until then it applies no force).
#pragma once

#include "dynamics/Part.h"
#include "parts/T_PartPropertySet.h"

class CPropertySet_MultiRotorMix : public CPropertySet_Part
{
public:
    enum
    {
        ROW_DESCRIPTION = 0,
        ROW_IDLE_SPEED,
        ROW_INHIBIT_PITCH_ROLL_WHEN_GROUNDED_AND_THR_DOWN,
        ROW_FLIGHT_MODE_0,
        ROW_CHANNEL_AILERON,
        ROW_CHANNEL_ELEVATOR,
        ROW_CHANNEL_COLLECTIVE,
        ROW_FLIGHT_MODE_1,
        ROW_CHANNEL_AILERON_1,
        ROW_CHANNEL_ELEVATOR_1,
        ROW_CHANNEL_COLLECTIVE_1,
        ROW_FLIGHT_MODE_2,
        ROW_CHANNEL_AILERON_2,
        ROW_CHANNEL_ELEVATOR_2,
        ROW_CHANNEL_COLLECTIVE_2,
        ROW_CHANNEL_RUDDER,
        ROW_MOTOR_MIX_LABEL,
        ROW_MOTOR_MIX_1,
        ROW_MOTOR_MIX_2,
        ROW_MOTOR_MIX_3,
        ROW_MOTOR_MIX_4,
        ROW_MOTOR_MIX_5,
        ROW_MOTOR_MIX_6,
        ROW_MOTOR_MIX_7,
        ROW_MOTOR_MIX_8,
        ROWS  // 25
    };

    CPropertySet_MultiRotorMix();
    static const TPartPropertyRow* Table();
};

class CPartMultiRotorMix : public CPartPhysic
{
public:
    CPartMultiRotorMix();
    CPropertySet* GetPropertySet() override { return &m_Set; }

    CPropertySet_MultiRotorMix m_Set;
};
