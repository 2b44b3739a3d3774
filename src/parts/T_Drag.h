// T_Drag.h - the drag part with its parachute switch (DRAG blocks): CPartDrag and its property set CPropertySet_Drag.
//
// The part reads, writes and edits its block; its flight behaviour is added on top of
// this class (until then it applies no force).
#pragma once

#include "dynamics/Part.h"
#include "parts/T_PartPropertySet.h"

class CPropertySet_Drag : public CPropertySet_Part
{
public:
    enum
    {
        ROW_DESCRIPTION = 0,
        ROW_POSITION_REL_CM,
        ROW_FRONTAL_DRAG_AREA,
        ROW_FRONTAL_DRAG_COEFFICIENT,
        ROW_ANGULAR_DAMPING_LIN,
        ROW_ANGULAR_DAMPING_SQ,
        ROW_TORQUE_RANDOM_FACTOR_AT_VEL_Z,
        ROW_PARACHUTE_LABEL,
        ROW_PARACHUTE_ENABLED,
        ROWS  // 9
    };

    CPropertySet_Drag();
    static const TPartPropertyRow* Table();
};

class CPartDrag : public CPartPhysic
{
public:
    CPartDrag();
    CPropertySet* GetPropertySet() override { return &m_Set; }

    CPropertySet_Drag m_Set;
};
