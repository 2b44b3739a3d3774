// T_Wheel3.cpp - the WHEEL3 block's rows and the construction of CPartWheel3.
#include "parts/T_Wheel3.h"

#include <cfloat>

namespace
{
const TPartPropertyRow s_Rows[CPropertySet_Wheel3::ROWS] = {
    {{true, PT_TEXT, "DESCRIPTION", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_VEC3, "POSITION", 0.01f, -1000.0f, 1000.0f, 0, nullptr, -1}, "0 0 0", nullptr, PLS_NONE, nullptr},
    {{false, PT_LIST, "DOF_WHEEL", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_DOF_NAMES, nullptr},
    {{true, PT_FLOAT, "FWD_DYNAMIC_FRICTION", 0.01f, 0.0f, 100.0f, 0, nullptr, -1}, "0.02", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "FWD_STATIC_FRICTION", 0.01f, 0.0f, 100.0f, PF_SPACE_AFTER, nullptr, -1}, "0.01", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "SUSPENSION_SPRINGINESS", 1.0f, 0.0f, 9999.0f, 0, nullptr, -1}, "1000", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "SUSPENSION_DAMPING_SQ", 0.1f, 0.0f, 9999.0f, 0, nullptr, -1}, "10", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "SUSPENSION_DAMPING_LIN", 0.1f, 0.0f, 9999.0f, PF_SPACE_AFTER, nullptr, -1}, "10", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "AXIAL_DYNAMIC_FRICTION", 0.01f, 0.0f, 100.0f, 0, nullptr, -1}, "0.3", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "AXIAL_STATIC_FRICTION", 0.01f, 0.0f, 100.0f, PF_SPACE_AFTER, nullptr, -1}, "5", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "AXIAL_SPRINGINESS", 1.0f, 0.0f, 9999.0f, 0, nullptr, -1}, "-500", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "AXIAL_DAMPING_SQ", 0.1f, 0.0f, 9999.0f, 0, nullptr, -1}, "10", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "AXIAL_DAMPING_LIN", 0.1f, 0.0f, 9999.0f, PF_SPACE_AFTER, nullptr, -1}, "10", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "DRAG_LIN", 0.01f, 0.0f, 100.0f, PF_SPACE_AFTER, nullptr, -1}, "0.01", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "RADIUS", 0.01f, 0.001f, 1.0f, 0, nullptr, -1}, "0.06", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "MAX_STEERING_ANGLE", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "10", nullptr, PLS_NONE, nullptr},
    {{false, PT_LIST, "SERVO_STEERING", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_SERVOS, nullptr},
    {{false, PT_LIST, "DOF_STEERING", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "", nullptr, PLS_DOF_NAMES, nullptr},
    {{true, PT_FLOAT, "FRACTURE_FORCE", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "100", nullptr, PLS_NONE, nullptr},
    {{true, PT_BOOL, "HAS_BRAKES", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{false, PT_LIST, "RETRACT_1_DOF", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_DOF_NAMES, nullptr},
    {{false, PT_FLOAT, "RETRACT_1_END_DEG", 1.0f, 0.0f, 360.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{false, PT_LIST, "RETRACT_2_DOF", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_DOF_NAMES, nullptr},
    {{false, PT_FLOAT, "RETRACT_2_BEGIN_AT_RETRACT1_POS_DEG", 1.0f, 0.0f, 360.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{false, PT_FLOAT, "RETRACT_2_END_DEG", 1.0f, 0.0f, 360.0f, PF_SPACE_AFTER, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{false, PT_LIST, "STRUT_DOF", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_DOF_NAMES, nullptr},
    {{false, PT_FLOAT, "STRUT_LENGTH", 0.01f, 0.0f, 999.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{false, PT_FLOAT, "STRUT_ANGLE_DEG", 1.0f, -90.0f, 90.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{false, PT_BOOL, "STRUT_TRANSLATE", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "0", "0", PLS_NONE, nullptr},
};
}  // namespace

const TPartPropertyRow* CPropertySet_Wheel3::Table()
{
    return s_Rows;
}

CPropertySet_Wheel3::CPropertySet_Wheel3()
{
    Build("WHEEL3", s_Rows, ROWS);
}

CPartWheel3::CPartWheel3()
{
    m_nType = PART_WHEEL3;
    m_nRole = 0;
    m_nEditorChecks = 5;
}
