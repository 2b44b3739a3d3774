// T_Gravity.cpp - the GRAVITY block's rows and the construction of CPartGravity.
#include "parts/T_Gravity.h"

#include <cfloat>

namespace
{
const TPartPropertyRow s_Rows[CPropertySet_Gravity::ROWS] = {
    {{true, PT_HEADING, "LABEL_GRAVITY", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "LOAD_FACTOR_MAX_POS", 1.0f, 2.0f, 1000.0f, 0, nullptr, -1}, "0", "9", PLS_NONE, nullptr},
    {{true, PT_FLOAT, "LOAD_FACTOR_MAX_NEG", 1.0f, -1000.0f, -2.0f, 0, nullptr, -1}, "0", "-4", PLS_NONE, nullptr},
};
}  // namespace

const TPartPropertyRow* CPropertySet_Gravity::Table()
{
    return s_Rows;
}

CPropertySet_Gravity::CPropertySet_Gravity()
{
    Build("GRAVITY", s_Rows, ROWS);
}

CPartGravity::CPartGravity()
{
    m_nType = PART_GRAVITY;
    m_nRole = 0;
    m_nEditorChecks = 1;
}
