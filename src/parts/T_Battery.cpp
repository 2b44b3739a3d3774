// T_Battery.cpp - the BATTERY block's rows and the construction of CPartBattery.
#include "parts/T_Battery.h"

#include <cfloat>
#include <cstring>

#include "core/EnumText.h"

namespace
{
const TPartPropertyRow s_Rows[CPropertySet_Battery::ROWS] = {
    {{false, PT_TEXT, "DESCRIPTION", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_VEC3, "POSITION", 0.01f, -1000.0f, 1000.0f, 0, nullptr, -1}, "0 0 0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "MASS", 0.1f, 0.0f, 100.0f, PF_SPACE_AFTER, nullptr, -1}, "0.1", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "TYPE", 0.1f, -FLT_MAX, FLT_MAX, PF_LIST_IDS, nullptr, -1}, "", nullptr, PLS_ENUM, &g_pEnumBatteryType},
    {{true, PT_INT, "NUM_CELLS", 1.0f, 1.0f, 99.0f, 0, nullptr, -1}, "4", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "CAPACITY", 0.1f, 0.0f, 5000.0f, 0, nullptr, -1}, "0.65", nullptr, PLS_NONE, nullptr},
    {{true, PT_INT, "MAX_DISCHARGE_C", 1.0f, 1.0f, 100.0f, PF_SPACE_AFTER, nullptr, -1}, "10", nullptr, PLS_NONE, nullptr},
};
}  // namespace

const TPartPropertyRow* CPropertySet_Battery::Table()
{
    return s_Rows;
}

CPropertySet_Battery::CPropertySet_Battery()
{
    Build("BATTERY", s_Rows, ROWS);
}

CPartBattery::CPartBattery()
{
    m_nType = PART_BATTERY;
    m_nRole = 1;
    m_nEditorChecks = 6;
}

float CPartBattery::GetNominalCellVoltage()
{
    // Nominal values of the chemistries until the battery-type files supply them.
    const char* type = m_Set.GetText(CPropertySet_Battery::ROW_TYPE);
    if (std::strcmp(type, "IDS_E_BAT_NICD") == 0 || std::strcmp(type, "IDS_E_BAT_NIMH") == 0)
        return 1.2f;
    return 3.7f;  // LiPo, also for an empty or unknown type (the first type)
}

float CPartBattery::GetVoltage()
{
    if (m_bPowerCut)
        return 0.0f;
    // Nominal until the discharge model supplies the sagging voltage.
    return GetNominalCellVoltage() * static_cast<float>(m_Set.GetInt(CPropertySet_Battery::ROW_NUM_CELLS));
}

void CPartBattery::Reset()
{
    CPartPhysic::Reset();
    m_bPowerCut = false;
}
