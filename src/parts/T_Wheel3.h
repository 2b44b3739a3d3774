// T_Wheel3.h - the wheel (WHEEL3 blocks): CPartWheel3 and its property set CPropertySet_Wheel3.
//
// The part reads, writes and edits its block; its flight behaviour is added on top of
// this class (until then it applies no force).
#pragma once

#include "dynamics/Part.h"
#include "parts/T_PartPropertySet.h"

class CPropertySet_Wheel3 : public CPropertySet_Part
{
public:
    enum
    {
        ROW_DESCRIPTION = 0,
        ROW_POSITION,
        ROW_DOF_WHEEL,
        ROW_FWD_DYNAMIC_FRICTION,
        ROW_FWD_STATIC_FRICTION,
        ROW_SUSPENSION_SPRINGINESS,
        ROW_SUSPENSION_DAMPING_SQ,
        ROW_SUSPENSION_DAMPING_LIN,
        ROW_AXIAL_DYNAMIC_FRICTION,
        ROW_AXIAL_STATIC_FRICTION,
        ROW_AXIAL_SPRINGINESS,
        ROW_AXIAL_DAMPING_SQ,
        ROW_AXIAL_DAMPING_LIN,
        ROW_DRAG_LIN,
        ROW_RADIUS,
        ROW_MAX_STEERING_ANGLE,
        ROW_SERVO_STEERING,
        ROW_DOF_STEERING,
        ROW_FRACTURE_FORCE,
        ROW_HAS_BRAKES,
        ROW_RETRACT_1_DOF,
        ROW_RETRACT_1_END_DEG,
        ROW_RETRACT_2_DOF,
        ROW_RETRACT_2_BEGIN_AT_RETRACT1_POS_DEG,
        ROW_RETRACT_2_END_DEG,
        ROW_STRUT_DOF,
        ROW_STRUT_LENGTH,
        ROW_STRUT_ANGLE_DEG,
        ROW_STRUT_TRANSLATE,
        ROWS  // 29
    };

    CPropertySet_Wheel3();
    static const TPartPropertyRow* Table();
};

class CPartWheel3 : public CPartPhysic
{
public:
    CPartWheel3();
    CPropertySet* GetPropertySet() override { return &m_Set; }

    CPropertySet_Wheel3 m_Set;
};
