// T_SpeedController.cpp - the SPEED_CONTROLLER block's rows and the construction of CPartSpeedController.
#include "parts/T_SpeedController.h"

#include <cfloat>

namespace
{
const TPartPropertyRow s_Rows[CPropertySet_SpeedController::ROWS] = {
    {{false, PT_TEXT, "DESCRIPTION", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "CHANNEL", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_SIGNALS, nullptr},
    {{true, PT_LIST, "VOLTAGE_SOURCE", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_VOLTAGE_SOURCES, nullptr},
    {{true, PT_BOOL, "BEC_ENABLED", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_BOOL, "SYMMETRICAL_NEGATIVE_VOLTAGE", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
};
}  // namespace

const TPartPropertyRow* CPropertySet_SpeedController::Table()
{
    return s_Rows;
}

CPropertySet_SpeedController::CPropertySet_SpeedController()
{
    Build("SPEED_CONTROLLER", s_Rows, ROWS);
}

CPartSpeedController::CPartSpeedController()
{
    m_nType = PART_SPEED_CONTROLLER;
    m_nRole = 1;
    m_nEditorChecks = 0;
}
