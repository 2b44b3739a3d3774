// T_Clutch.cpp - the CLUTCH block's rows and the construction of CPartClutch.
#include "parts/T_Clutch.h"

#include <cfloat>

namespace
{
const TPartPropertyRow s_Rows[CPropertySet_Clutch::ROWS] = {
    {{true, PT_TEXT, "DESCRIPTION", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "MEC_SOURCE", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_MEC_SOURCES, nullptr},
    {{true, PT_FLOAT, "DISENGAGE_RPM", 100.0f, 10.0f, 30000.0f, 0, nullptr, -1}, "6000", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "ENGAGE_RPM", 100.0f, 10.0f, 30000.0f, 0, nullptr, -1}, "12000", nullptr, PLS_NONE, nullptr},
};
}  // namespace

const TPartPropertyRow* CPropertySet_Clutch::Table()
{
    return s_Rows;
}

CPropertySet_Clutch::CPropertySet_Clutch()
{
    Build("CLUTCH", s_Rows, ROWS);
}

CPartClutch::CPartClutch()
{
    m_nType = PART_CLUTCH;
    m_nRole = 2;
    m_nEditorChecks = 0;
}
