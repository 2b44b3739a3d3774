// T_MultiRotorMix.cpp - the MULTIROTOR_MIX block's rows and the construction of CPartMultiRotorMix.
#include "parts/T_MultiRotorMix.h"

#include <cfloat>

namespace
{
const TPartPropertyRow s_Rows[CPropertySet_MultiRotorMix::ROWS] = {
    {{false, PT_TEXT, "DESCRIPTION", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "IDLE_SPEED", 0.1f, 0.0f, 1.0f, PF_SPACE_AFTER, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_BOOL, "INHIBIT_PITCH_ROLL_WHEN_GROUNDED_AND_THR_DOWN", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "1", "1", PLS_NONE, nullptr},
    {{true, PT_LABEL, "FLIGHT_MODE_0", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "CHANNEL_AILERON", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_SIGNALS, nullptr},
    {{true, PT_LIST, "CHANNEL_ELEVATOR", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_SIGNALS, nullptr},
    {{true, PT_LIST, "CHANNEL_COLLECTIVE", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "", nullptr, PLS_SIGNALS, nullptr},
    {{true, PT_LABEL, "FLIGHT_MODE_1", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "CHANNEL_AILERON_1", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_SIGNALS, nullptr},
    {{true, PT_LIST, "CHANNEL_ELEVATOR_1", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_SIGNALS, nullptr},
    {{true, PT_LIST, "CHANNEL_COLLECTIVE_1", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "", nullptr, PLS_SIGNALS, nullptr},
    {{true, PT_LABEL, "FLIGHT_MODE_2", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "CHANNEL_AILERON_2", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_SIGNALS, nullptr},
    {{true, PT_LIST, "CHANNEL_ELEVATOR_2", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_SIGNALS, nullptr},
    {{true, PT_LIST, "CHANNEL_COLLECTIVE_2", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "", nullptr, PLS_SIGNALS, nullptr},
    {{true, PT_LIST, "CHANNEL_RUDDER", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "", nullptr, PLS_SIGNALS, nullptr},
    {{true, PT_HEADING, "MOTOR_MIX_LABEL", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_VEC4, "MOTOR_MIX_1", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "0 0 0 0", nullptr, PLS_NONE, nullptr},
    {{true, PT_VEC4, "MOTOR_MIX_2", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "0 0 0 0", nullptr, PLS_NONE, nullptr},
    {{true, PT_VEC4, "MOTOR_MIX_3", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "0 0 0 0", nullptr, PLS_NONE, nullptr},
    {{true, PT_VEC4, "MOTOR_MIX_4", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "0 0 0 0", nullptr, PLS_NONE, nullptr},
    {{true, PT_VEC4, "MOTOR_MIX_5", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "0 0 0 0", nullptr, PLS_NONE, nullptr},
    {{true, PT_VEC4, "MOTOR_MIX_6", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "0 0 0 0", nullptr, PLS_NONE, nullptr},
    {{true, PT_VEC4, "MOTOR_MIX_7", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "0 0 0 0", nullptr, PLS_NONE, nullptr},
    {{true, PT_VEC4, "MOTOR_MIX_8", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "0 0 0 0", nullptr, PLS_NONE, nullptr},
};
}  // namespace

const TPartPropertyRow* CPropertySet_MultiRotorMix::Table()
{
    return s_Rows;
}

CPropertySet_MultiRotorMix::CPropertySet_MultiRotorMix()
{
    Build("MULTIROTOR_MIX", s_Rows, ROWS);
}

CPartMultiRotorMix::CPartMultiRotorMix()
{
    m_nType = PART_MULTIROTOR_MIX;
    m_nRole = 0;
    m_nEditorChecks = 0;
}
