// T_Wing3.h - the wing (WING3 blocks): CPartWing3 and its property set CPropertySet_Wing.
//
// The part reads, writes and edits its block; its flight behaviour is added on top of
// this class (until then it applies no force).
#pragma once

#include "dynamics/Part.h"
#include "parts/T_PartPropertySet.h"

class CPropertySet_Wing : public CPropertySet_Part
{
public:
    enum
    {
        ROW_DESCRIPTION = 0,
        ROW_POSITION,
        ROW_DENSITY_KG_PER_SQ_METER,
        ROW_DENSITY_KG_PER_SQ_METER_V502,
        ROW_AIRFOIL,
        ROW_SYMMETRICAL,
        ROW_GROUND_EFFECT,
        ROW_INDUCED_WIND,
        ROW_HALF_SPAN,
        ROW_ROOT_CHORD,
        ROW_TIP_CHORD,
        ROW_EFFICIENCY,
        ROW_INCIDENCE,
        ROW_SWEEP_ANGLE,
        ROW_DIHEDRAL,
        ROW_ROLL_ANGLE,
        ROW_YAW,
        ROW_NUMBER_OF_SEGMENTS,
        ROW_SEG0_LABEL,
        ROW_SEG0_CONTROL_CHORD_FRACTION,
        ROW_SEG0_MAX_DEFLECTION_ANGLE,
        ROW_ALL_MOVING_WING,
        ROW_SEG0_INCIDENCE_INC,
        ROW_SEG0_SERVO,
        ROW_SEG0_SERVO_SYMMETRICAL,
        ROW_SEG0_SERVO_REV,
        ROW_SEG0_SERVO_REV_SYMMETRICAL,
        ROW_SEG0_DOF,
        ROW_SEG0_DOF_SYMMETRICAL,
        ROW_SEG1_LABEL,
        ROW_SEG1_CONTROL_CHORD_FRACTION,
        ROW_SEG1_MAX_DEFLECTION_ANGLE,
        ROW_SEG1_INCIDENCE_INC,
        ROW_SEG1_SERVO,
        ROW_SEG1_SERVO_SYMMETRICAL,
        ROW_SEG1_SERVO_REV,
        ROW_SEG1_SERVO_REV_SYMMETRICAL,
        ROW_SEG1_DOF,
        ROW_SEG1_DOF_SYMMETRICAL,
        ROW_SEG2_LABEL,
        ROW_SEG2_CONTROL_CHORD_FRACTION,
        ROW_SEG2_MAX_DEFLECTION_ANGLE,
        ROW_SEG2_INCIDENCE_INC,
        ROW_SEG2_SERVO,
        ROW_SEG2_SERVO_SYMMETRICAL,
        ROW_SEG2_SERVO_REV,
        ROW_SEG2_SERVO_REV_SYMMETRICAL,
        ROW_SEG2_DOF,
        ROW_SEG2_DOF_SYMMETRICAL,
        ROW_SEG3_LABEL,
        ROW_SEG3_CONTROL_CHORD_FRACTION,
        ROW_SEG3_MAX_DEFLECTION_ANGLE,
        ROW_SEG3_INCIDENCE_INC,
        ROW_SEG3_SERVO,
        ROW_SEG3_SERVO_SYMMETRICAL,
        ROW_SEG3_SERVO_REV,
        ROW_SEG3_SERVO_REV_SYMMETRICAL,
        ROW_SEG3_DOF,
        ROW_SEG3_DOF_SYMMETRICAL,
        ROWS  // 59
    };

    CPropertySet_Wing();
    static const TPartPropertyRow* Table();
    // NUMBER_OF_SEGMENTS is kept to 1..4.
    void PropertiesToMembers() override;
};

class CPartWing3 : public CPartPhysic
{
public:
    CPartWing3();
    // Span seen from above and planform area (both halves when symmetrical).
    float GetProjectedSpan();
    float GetArea();
    CPropertySet* GetPropertySet() override { return &m_Set; }

    CPropertySet_Wing m_Set;
};
