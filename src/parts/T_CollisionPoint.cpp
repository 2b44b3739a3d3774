// T_CollisionPoint.cpp - the COLLISION_POINT block's rows and the construction of CPartCollisionPoint.
#include "parts/T_CollisionPoint.h"

#include <cfloat>

namespace
{
const TPartPropertyRow s_Rows[CPropertySet_CollisionPoint::ROWS] = {
    {{true, PT_VEC3, "POSITION", 0.01f, -1000.0f, 1000.0f, PF_SPACE_AFTER, nullptr, -1}, "0 0 0", nullptr, PLS_NONE, nullptr},
    {{true, PT_BOOL, "TERRAIN_COL", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "1", nullptr, PLS_NONE, nullptr},
    {{true, PT_BOOL, "OBJECT_COL", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "1", nullptr, PLS_NONE, nullptr},
    {{true, PT_BOOL, "INDICATE_UPSIDE_DOWN", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "1", nullptr, PLS_NONE, nullptr},
    {{true, PT_BOOL, "IS_DAMAGE_POINT", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "1", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "SPRINGINESS", 1.0f, 0.0f, 10000.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "DAMPING_LIN", 1.0f, 0.0f, 1000.0f, PF_SPACE_AFTER, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "FRICTION_SPRINGINESS", 1.0f, 0.0f, 1000.0f, 0, nullptr, -1}, "100", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "FRICTION_DAMPING_LIN", 1.0f, 0.0f, 1000.0f, 0, nullptr, -1}, "20", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "FRICTION_DAMPING_SQ", 1.0f, 0.0f, 1000.0f, 0, nullptr, -1}, "20", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "FRICTION_DYNAMIC_LIMIT_COEFT", 0.1f, 0.0f, 10.0f, PF_SPACE_AFTER, nullptr, -1}, "0.7", nullptr, PLS_NONE, nullptr},
    {{false, PT_INT, "COL_SEQ_PERIOD", 1.0f, 0.0f, 999.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{false, PT_INT, "COL_SEQ_PHASE", 1.0f, 0.0f, 999.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
};
}  // namespace

const TPartPropertyRow* CPropertySet_CollisionPoint::Table()
{
    return s_Rows;
}

CPropertySet_CollisionPoint::CPropertySet_CollisionPoint()
{
    Build("COLLISION_POINT", s_Rows, ROWS);
}

CPartCollisionPoint::CPartCollisionPoint()
{
    m_nType = PART_COLLISION_POINT;
    m_nRole = 0;
    m_nEditorChecks = 5;
}
