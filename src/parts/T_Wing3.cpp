// T_Wing3.cpp - the WING3 block's rows and the construction of CPartWing3.
#include "parts/T_Wing3.h"

#include <cfloat>
#include <cmath>

namespace
{
const TPartPropertyRow s_Rows[CPropertySet_Wing::ROWS] = {
    {{false, PT_TEXT, "DESCRIPTION", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_VEC3, "POSITION", 0.01f, -1000.0f, 1000.0f, PF_SPACE_AFTER, nullptr, -1}, "0 0 0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "DENSITY_KG_PER_SQ_METER", 0.1f, 0.0f, 100.0f, 0, nullptr, -1}, "0", "0", PLS_NONE, nullptr},
    {{true, PT_FLOAT, "DENSITY_KG_PER_SQ_METER_V502", 0.1f, 0.0f, 100.0f, PF_SPACE_AFTER, nullptr, -1}, "0", "0", PLS_NONE, nullptr},
    {{true, PT_LIST, "AIRFOIL", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "NACA0012A", nullptr, PLS_AIRFOILS, nullptr},
    {{true, PT_BOOL, "SYMMETRICAL", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "1", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "GROUND_EFFECT", 0.1f, -100.0f, 100.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "INDUCED_WIND", 0.1f, 0.0f, 2.0f, PF_SPACE_AFTER, nullptr, -1}, "1", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "HALF_SPAN", 0.01f, 0.001f, 100.0f, 0, nullptr, -1}, "0.7", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "ROOT_CHORD", 0.01f, 0.001f, 100.0f, 0, nullptr, -1}, "0.15", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "TIP_CHORD", 0.01f, 0.001f, 100.0f, PF_SPACE_AFTER, nullptr, -1}, "0.15", nullptr, PLS_NONE, nullptr},
    {{false, PT_FLOAT, "EFFICIENCY", 0.05f, 0.5f, 1.0f, PF_SPACE_AFTER, nullptr, -1}, "0.7", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "INCIDENCE", 0.1f, -180.0f, 180.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "SWEEP_ANGLE", 1.0f, 0.0f, 90.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "DIHEDRAL", 0.1f, 0.0f, 45.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "ROLL_ANGLE", 10.0f, -90.0f, 90.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "YAW", 10.0f, -180.0f, 180.0f, PF_SPACE_AFTER, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_INT, "NUMBER_OF_SEGMENTS", 1.0f, 1.0f, 4.0f, PF_SPACE_AFTER, nullptr, -1}, "2", nullptr, PLS_NONE, nullptr},
    {{true, PT_HEADING, "SEG0_LABEL", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "SEG0_CONTROL_CHORD_FRACTION", 0.1f, 0.0f, 0.5f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "SEG0_MAX_DEFLECTION_ANGLE", 1.0f, 0.0f, 45.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_BOOL, "ALL_MOVING_WING", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "0", "0", PLS_NONE, nullptr},
    {{true, PT_FLOAT, "SEG0_INCIDENCE_INC", 0.1f, -90.0f, 90.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "SEG0_SERVO", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_SERVOS, nullptr},
    {{false, PT_LIST, "SEG0_SERVO_SYMMETRICAL", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_SERVOS, nullptr},
    {{true, PT_BOOL, "SEG0_SERVO_REV", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "1", nullptr, PLS_NONE, nullptr},
    {{false, PT_BOOL, "SEG0_SERVO_REV_SYMMETRICAL", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{false, PT_LIST, "SEG0_DOF", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_DOF_NAMES, nullptr},
    {{false, PT_LIST, "SEG0_DOF_SYMMETRICAL", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "", nullptr, PLS_DOF_NAMES, nullptr},
    {{true, PT_HEADING, "SEG1_LABEL", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{false, PT_FLOAT, "SEG1_CONTROL_CHORD_FRACTION", 0.1f, 0.0f, 0.5f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{false, PT_FLOAT, "SEG1_MAX_DEFLECTION_ANGLE", 1.0f, 0.0f, 45.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{false, PT_FLOAT, "SEG1_INCIDENCE_INC", 0.1f, -90.0f, 90.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "SEG1_SERVO", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_SERVOS, nullptr},
    {{false, PT_LIST, "SEG1_SERVO_SYMMETRICAL", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_SERVOS, nullptr},
    {{true, PT_BOOL, "SEG1_SERVO_REV", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "1", nullptr, PLS_NONE, nullptr},
    {{false, PT_BOOL, "SEG1_SERVO_REV_SYMMETRICAL", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{false, PT_LIST, "SEG1_DOF", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_DOF_NAMES, nullptr},
    {{false, PT_LIST, "SEG1_DOF_SYMMETRICAL", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "", nullptr, PLS_DOF_NAMES, nullptr},
    {{true, PT_HEADING, "SEG2_LABEL", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{false, PT_FLOAT, "SEG2_CONTROL_CHORD_FRACTION", 0.1f, 0.0f, 0.5f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{false, PT_FLOAT, "SEG2_MAX_DEFLECTION_ANGLE", 1.0f, 0.0f, 45.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{false, PT_FLOAT, "SEG2_INCIDENCE_INC", 0.1f, -90.0f, 90.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "SEG2_SERVO", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_SERVOS, nullptr},
    {{false, PT_LIST, "SEG2_SERVO_SYMMETRICAL", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_SERVOS, nullptr},
    {{true, PT_BOOL, "SEG2_SERVO_REV", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "1", nullptr, PLS_NONE, nullptr},
    {{false, PT_BOOL, "SEG2_SERVO_REV_SYMMETRICAL", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{false, PT_LIST, "SEG2_DOF", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_DOF_NAMES, nullptr},
    {{false, PT_LIST, "SEG2_DOF_SYMMETRICAL", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "", nullptr, PLS_DOF_NAMES, nullptr},
    {{true, PT_HEADING, "SEG3_LABEL", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{false, PT_FLOAT, "SEG3_CONTROL_CHORD_FRACTION", 0.1f, 0.0f, 0.5f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{false, PT_FLOAT, "SEG3_MAX_DEFLECTION_ANGLE", 1.0f, 0.0f, 45.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{false, PT_FLOAT, "SEG3_INCIDENCE_INC", 0.1f, -90.0f, 90.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "SEG3_SERVO", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_SERVOS, nullptr},
    {{false, PT_LIST, "SEG3_SERVO_SYMMETRICAL", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_SERVOS, nullptr},
    {{true, PT_BOOL, "SEG3_SERVO_REV", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "1", nullptr, PLS_NONE, nullptr},
    {{false, PT_BOOL, "SEG3_SERVO_REV_SYMMETRICAL", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{false, PT_LIST, "SEG3_DOF", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_DOF_NAMES, nullptr},
    {{false, PT_LIST, "SEG3_DOF_SYMMETRICAL", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_DOF_NAMES, nullptr},
};
}  // namespace

const TPartPropertyRow* CPropertySet_Wing::Table()
{
    return s_Rows;
}

CPropertySet_Wing::CPropertySet_Wing()
{
    Build("WING3", s_Rows, ROWS);
}

void CPropertySet_Wing::PropertiesToMembers()
{
    CPropertySet_Part::PropertiesToMembers();
    int n = m_pMembers[ROW_NUMBER_OF_SEGMENTS].intValue;
    m_pMembers[ROW_NUMBER_OF_SEGMENTS].intValue = n < 1 ? 1 : (n > 4 ? 4 : n);
}

CPartWing3::CPartWing3()
{
    m_nType = PART_WING3;
    m_nRole = 0;
    m_nEditorChecks = 7;
}

float CPartWing3::GetProjectedSpan()
{
    const float deg = 0.017453292f;
    float halves = m_Set.GetBool(CPropertySet_Wing::ROW_SYMMETRICAL) ? 2.0f : 1.0f;
    return halves * m_Set.GetFloat(CPropertySet_Wing::ROW_HALF_SPAN) *
           std::cos(m_Set.GetFloat(CPropertySet_Wing::ROW_DIHEDRAL) * deg) *
           std::fabs(std::cos(m_Set.GetFloat(CPropertySet_Wing::ROW_ROLL_ANGLE) * deg));
}

float CPartWing3::GetArea()
{
    float halves = m_Set.GetBool(CPropertySet_Wing::ROW_SYMMETRICAL) ? 2.0f : 1.0f;
    return halves * m_Set.GetFloat(CPropertySet_Wing::ROW_HALF_SPAN) * 0.5f *
           (m_Set.GetFloat(CPropertySet_Wing::ROW_ROOT_CHORD) + m_Set.GetFloat(CPropertySet_Wing::ROW_TIP_CHORD));
}
