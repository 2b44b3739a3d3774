// T_Prop.h - the propeller (PROP blocks): CPartProp and its property set CPropertySet_Prop.
//
// The part reads, writes and edits its block; its flight behaviour is added on top of
// this class (until then it applies no force).
#pragma once

#include "dynamics/Part.h"
#include "parts/T_PartPropertySet.h"

class CPropertySet_Prop : public CPropertySet_Part
{
public:
    enum
    {
        ROW_DESCRIPTION = 0,
        ROW_MASS,
        ROW_UNBREAKABLE,
        ROW_POSITION,
        ROW_HEADING,
        ROW_PITCH,
        ROW_TRANSFORMATION,
        ROW_CLOCKWISE,
        ROW_AIRFOIL,
        ROW_NUMBER_OF_BLADES,
        ROW_DIAMETER,
        ROW_BLADE_PITCH,
        ROW_BLADE_CONSTANT_PITCH,
        ROW_CHORD_TO_DIAMETER_RATIO,
        ROW_TOKEN_MEC_SOURCE,
        ROW_GYRO_EFFECT_SCALE,
        ROW_TORQUE_SCALE,
        ROW_WINDMILLING_SCALE,
        ROW_PARALLEL_DRAG_FACTOR,
        ROW_GROUND_EFFECT_MAGNITUDE,
        ROW_GROUND_EFFECT_HEIGHT,
        ROW_GROUND_EFFECT_TURBULENCE,
        ROW_REFLOW__VEL_FOR_ZERO_REFLOW,
        ROW_REFLOW__VEL_FACTOR_HOVER,
        ROW_REFLOW__REFLOW_TURBULENCE_HOVER,
        ROW_REFLOW__VEL_FACTOR_DESCENT,
        ROW_REFLOW__REFLOW_TURBULENCE_DESCENT,
        ROW_VAR_PITCH_SERVO,
        ROW_VAR_PITCH_ANGLE_MAX,
        ROW_GRAPHICS_ENABLED,
        ROW_COLOR,
        ROW_SEIZE_UP_ENGINE_WHEN_CRASHED,
        ROW_TOKEN_COLLISION_POINT_1,
        ROW_TOKEN_COLLISION_POINT_2,
        ROW_DOF,
        ROW_NODE_BLADES,
        ROW_NODE_BLADES_BROKEN,
        ROW_NODE_DISK,
        ROW_COL_SEQ_PERIOD,
        ROW_COL_SEQ_PHASE,
        ROWS  // 40
    };

    CPropertySet_Prop();
    static const TPartPropertyRow* Table();
};

class CPartProp : public CPartPhysic
{
public:
    CPartProp();
    CPropertySet* GetPropertySet() override { return &m_Set; }

    CPropertySet_Prop m_Set;
};
