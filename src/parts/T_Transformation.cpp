// T_Transformation.cpp - the TRANSFORMATION block's rows and the construction of CPartTransformation.
#include "parts/T_Transformation.h"

#include <cfloat>

namespace
{
const TPartPropertyRow s_Rows[CPropertySet_Transformation::ROWS] = {
    {{false, PT_TEXT, "DESCRIPTION", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_BOOL, "ENABLE", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "DOF", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_DOF_NAMES, nullptr},
    {{true, PT_LIST, "SERVO", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "", nullptr, PLS_SERVOS, nullptr},
    {{true, PT_VEC3, "TRANSLATE_P0", 0.1f, -9999999.0f, 999999.0f, 0, nullptr, -1}, "0 0 0", nullptr, PLS_NONE, nullptr},
    {{true, PT_VEC3, "TRANSLATE_P1", 0.1f, -9999999.0f, 999999.0f, PF_SPACE_AFTER, nullptr, -1}, "0 0 0", nullptr, PLS_NONE, nullptr},
    {{true, PT_VEC3, "ROTATION_P0", 0.1f, -9999999.0f, 999999.0f, 0, nullptr, -1}, "0 0 0", nullptr, PLS_NONE, nullptr},
    {{true, PT_VEC3, "ROTATION_P1", 0.1f, -9999999.0f, 999999.0f, 0, nullptr, -1}, "0 0 0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "ROTATION_ANGLE_0", 10.0f, -360.0f, 360.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "ROTATION_ANGLE_1", 10.0f, -360.0f, 360.0f, PF_SPACE_AFTER, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
};
}  // namespace

const TPartPropertyRow* CPropertySet_Transformation::Table()
{
    return s_Rows;
}

CPropertySet_Transformation::CPropertySet_Transformation()
{
    Build("TRANSFORMATION", s_Rows, ROWS);
}

CPartTransformation::CPartTransformation()
{
    m_nType = PART_TRANSFORMATION;
    m_nRole = 0;
    m_nEditorChecks = 0;
}
