// T_GearBox.cpp - the GEARBOX block's rows and the construction of CPartGearBox.
#include "parts/T_GearBox.h"

#include <cfloat>

namespace
{
const TPartPropertyRow s_Rows[CPropertySet_GearBox::ROWS] = {
    {{true, PT_TEXT, "DESCRIPTION", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "MEC_SOURCE", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_MEC_SOURCES, nullptr},
    {{true, PT_FLOAT, "GEAR_RATIO", 0.1f, 0.01f, 1000.0f, 0, nullptr, -1}, "1", nullptr, PLS_NONE, nullptr},
};
}  // namespace

const TPartPropertyRow* CPropertySet_GearBox::Table()
{
    return s_Rows;
}

CPropertySet_GearBox::CPropertySet_GearBox()
{
    Build("GEARBOX", s_Rows, ROWS);
}

CPartGearBox::CPartGearBox()
{
    m_nType = PART_GEARBOX;
    m_nRole = 2;
    m_nEditorChecks = 0;
}
