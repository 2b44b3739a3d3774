// T_CollisionPoint.h - the collision point (COLLISION_POINT blocks): CPartCollisionPoint and its property set CPropertySet_CollisionPoint.
//
// The part reads, writes and edits its block; its flight behaviour is added on top of
// this class (until then it applies no force).
#pragma once

#include "dynamics/Part.h"
#include "parts/T_PartPropertySet.h"

class CPropertySet_CollisionPoint : public CPropertySet_Part
{
public:
    enum
    {
        ROW_POSITION = 0,
        ROW_TERRAIN_COL,
        ROW_OBJECT_COL,
        ROW_INDICATE_UPSIDE_DOWN,
        ROW_IS_DAMAGE_POINT,
        ROW_SPRINGINESS,
        ROW_DAMPING_LIN,
        ROW_FRICTION_SPRINGINESS,
        ROW_FRICTION_DAMPING_LIN,
        ROW_FRICTION_DAMPING_SQ,
        ROW_FRICTION_DYNAMIC_LIMIT_COEFT,
        ROW_COL_SEQ_PERIOD,
        ROW_COL_SEQ_PHASE,
        ROWS  // 13
    };

    CPropertySet_CollisionPoint();
    static const TPartPropertyRow* Table();
};

class CPartCollisionPoint : public CPartPhysic
{
public:
    CPartCollisionPoint();
    CPropertySet* GetPropertySet() override { return &m_Set; }

    CPropertySet_CollisionPoint m_Set;
};
