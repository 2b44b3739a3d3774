// T_InputForce.cpp - the INPUT_FORCE block's rows and the construction of CPartInputForce.
#include "parts/T_InputForce.h"

#include <cfloat>

namespace
{
const TPartPropertyRow s_Rows[CPropertySet_InputForce::ROWS] = {
    {{true, PT_TEXT, "DESCRIPTION", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "CHANNEL", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_SIGNALS, nullptr},
    {{true, PT_FLOAT, "MAX_FORCE", 1.0f, 0.0f, 1000.0f, 0, nullptr, -1}, "10", nullptr, PLS_NONE, nullptr},
    {{true, PT_BOOL, "REF_WORLD", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_VEC3, "POSITION", 0.01f, -1000.0f, 1000.0f, 0, nullptr, -1}, "0 0 0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "HEADING", 1.0f, -180.0f, 180.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "PITCH", 1.0f, -180.0f, 180.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
};
}  // namespace

const TPartPropertyRow* CPropertySet_InputForce::Table()
{
    return s_Rows;
}

CPropertySet_InputForce::CPropertySet_InputForce()
{
    Build("INPUT_FORCE", s_Rows, ROWS);
}

CPartInputForce::CPartInputForce()
{
    m_nType = PART_INPUT_FORCE;
    m_nRole = 0;
    m_nEditorChecks = 5;
}
