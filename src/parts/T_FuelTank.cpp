// T_FuelTank.cpp - the FUEL_TANK block's rows and the construction of CPartFuelTank.
#include "parts/T_FuelTank.h"

#include <cfloat>

namespace
{
const TPartPropertyRow s_Rows[CPropertySet_FuelTank::ROWS] = {
    {{false, PT_TEXT, "DESCRIPTION", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_VEC3, "POSITION", 0.01f, -1000.0f, 1000.0f, 0, nullptr, -1}, "0 0 0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "MASS_WHEN_EMPTY", 0.1f, 0.0f, 100.0f, PF_SPACE_AFTER, nullptr, -1}, "0.03", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "CAPACITY", 0.01f, 0.0f, 10.0f, 0, nullptr, -1}, "0.2", nullptr, PLS_NONE, nullptr},
};
}  // namespace

const TPartPropertyRow* CPropertySet_FuelTank::Table()
{
    return s_Rows;
}

CPropertySet_FuelTank::CPropertySet_FuelTank()
{
    Build("FUEL_TANK", s_Rows, ROWS);
}

CPartFuelTank::CPartFuelTank()
{
    m_nType = PART_FUEL_TANK;
    m_nRole = 0;
    m_nEditorChecks = 6;
}
