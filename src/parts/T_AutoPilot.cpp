// T_AutoPilot.cpp - the AUTOPILOT block's rows and the construction of CPartAutoPilot.
#include "parts/T_AutoPilot.h"

#include <cfloat>

#include "core/EnumText.h"

namespace
{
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
    Build("AUTOPILOT", s_Rows, ROWS);
}

CPartAutoPilot::CPartAutoPilot()
{
    m_nType = PART_AUTOPILOT;
    m_nRole = 0;
    m_nEditorChecks = 0;
}
