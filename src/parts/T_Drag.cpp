// T_Drag.cpp - the DRAG block's rows and the construction of CPartDrag.
#include "parts/T_Drag.h"

#include <cfloat>

namespace
{
const TPartPropertyRow s_Rows[CPropertySet_Drag::ROWS] = {
    {{true, PT_TEXT, "DESCRIPTION", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_VEC3, "POSITION_REL_CM", 0.01f, -1000.0f, 1000.0f, 0, nullptr, -1}, "0 0 0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "FRONTAL_DRAG_AREA", 0.01f, 0.0f, 100.0f, 0, nullptr, -1}, "0.05", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "FRONTAL_DRAG_COEFFICIENT", 0.01f, 0.0f, 10.0f, 0, nullptr, -1}, "0.4", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "ANGULAR_DAMPING_LIN", 0.01f, 0.0f, 10.0f, 0, nullptr, -1}, "0.01", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "ANGULAR_DAMPING_SQ", 0.01f, 0.0f, 10.0f, 0, nullptr, -1}, "0.003", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "TORQUE_RANDOM_FACTOR_AT_VEL_Z", 1e-05f, 0.0f, 1.0f, PF_SPACE_AFTER, nullptr, -1}, "0.0001", nullptr, PLS_NONE, nullptr},
    {{true, PT_HEADING, "PARACHUTE_LABEL", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_BOOL, "PARACHUTE_ENABLED", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "0", "0", PLS_NONE, nullptr},
};
}  // namespace

const TPartPropertyRow* CPropertySet_Drag::Table()
{
    return s_Rows;
}

CPropertySet_Drag::CPropertySet_Drag()
{
    Build("DRAG", s_Rows, ROWS);
}

CPartDrag::CPartDrag()
{
    m_nType = PART_DRAG;
    m_nRole = 0;
    m_nEditorChecks = 1;
}
