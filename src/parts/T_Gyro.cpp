// T_Gyro.cpp - the GYRO block's rows and the construction of CPartGyro.
#include "parts/T_Gyro.h"

#include <cfloat>

namespace
{
const TPartPropertyRow s_Rows[CPropertySet_Gyro::ROWS] = {
    {{false, PT_TEXT, "DESCRIPTION", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "CHANNEL_IN", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_SIGNALS, nullptr},
    {{true, PT_FLOAT, "CHANNEL_IN_TURN_RATE", 10.0f, -9999.0f, 9999.0f, 0, nullptr, -1}, "90", nullptr, PLS_NONE, nullptr},
    {{true, PT_BOOL, "REVERSE_OUT", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "ATHIMUT", 1.0f, -180.0f, 180.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "ELEVATION", 1.0f, -180.0f, 180.0f, PF_SPACE_AFTER, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "GAIN", 0.05f, 0.0f, 10.0f, PF_SPACE_AFTER, nullptr, -1}, "0.1", nullptr, PLS_NONE, nullptr},
    {{true, PT_BOOL, "HH_ENABLE", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "HH_MAX_ERROR_TARGET_ANG_POS", 1.0f, 0.0f, 180.0f, 0, nullptr, -1}, "10", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "PDI_PROP", 0.05f, 0.0f, 100.0f, 0, nullptr, -1}, "1", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "PDI_DIFF", 0.05f, 0.0f, 100.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "PDI_INTEG", 0.05f, 0.0f, 100.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "PDI_SATURATION_INTEG", 0.05f, 0.0f, 10.0f, 0, nullptr, -1}, "1", nullptr, PLS_NONE, nullptr},
};
}  // namespace

const TPartPropertyRow* CPropertySet_Gyro::Table()
{
    return s_Rows;
}

CPropertySet_Gyro::CPropertySet_Gyro()
{
    Build("GYRO", s_Rows, ROWS);
}

CPartGyro::CPartGyro()
{
    m_nType = PART_GYRO;
    m_nRole = 0;
    m_nEditorChecks = 4;
}
