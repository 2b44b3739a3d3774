// T_Rotor.cpp - the ROTOR block's rows and the construction of CPartRotor.
#include "parts/T_Rotor.h"

#include <cfloat>

namespace
{
const TPartPropertyRow s_Rows[CPropertySet_Rotor::ROWS] = {
    {{true, PT_TEXT, "DESCRIPTION", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_VEC3, "POSITION", 0.01f, -1000.0f, 1000.0f, 0, nullptr, -1}, "0 0 0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "ROLL", 1.0f, -180.0f, 180.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "PITCH", 1.0f, -180.0f, 180.0f, PF_SPACE_AFTER, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_INT, "NUMBER_OF_BLADES", 1.0f, 0.0f, 4.0f, 0, nullptr, -1}, "2", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "DIAMETER", 0.01f, 0.0f, 20.0f, 0, nullptr, -1}, "0.6", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "BLADE_MASS", 0.01f, 0.0f, 1.0f, 0, nullptr, -1}, "0.06", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "BLADE_CHORD", 0.01f, 0.0f, 0.2f, 0, nullptr, -1}, "0.06", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "AIRFOIL", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "NACA0012A", nullptr, PLS_AIRFOILS, nullptr},
    {{true, PT_FLOAT, "FLYBAR_SPEED", 0.1f, 0.0f, 10000.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "FLYBAR_RATIO", 0.1f, 0.0f, 100.0f, PF_SPACE_AFTER, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{false, PT_BOOL, "CLOCKWISE", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "REFLOW__VEL_FOR_ZERO_REFLOW", 0.1f, -100.0f, 100.0f, 0, nullptr, -1}, "4", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "REFLOW__REFLOW_FACTOR", 0.1f, -100.0f, 100.0f, PF_SPACE_AFTER, nullptr, -1}, "0.1", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "GROUND_EFFECT_SCALE", 0.1f, -100.0f, 100.0f, PF_SPACE_AFTER, nullptr, -1}, "1", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "TOKEN_MEC_SOURCE", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_MEC_SOURCES, nullptr},
    {{true, PT_FLOAT, "ANGLE_COLLECTIVE_MAX", 0.5f, -90.0f, 90.0f, 0, nullptr, -1}, "8", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "ANGLE_COLLECTIVE_MIN", 0.5f, -90.0f, 90.0f, 0, nullptr, -1}, "-3", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "ANGLE_PITCH_MAX", 0.5f, -90.0f, 90.0f, 0, nullptr, -1}, "4", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "ANGLE_ROLL_MAX", 0.5f, -90.0f, 90.0f, 0, nullptr, -1}, "4", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "SERVO_COLLECTIVE", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_SERVOS, nullptr},
    {{true, PT_LIST, "SERVO_ROLL", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_SERVOS, nullptr},
    {{true, PT_LIST, "SERVO_PITCH", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "", nullptr, PLS_SERVOS, nullptr},
    {{true, PT_LIST, "SOUND_FILE", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_SOUND_SETS, nullptr},
    {{true, PT_FLOAT, "SOUND_VOLUME", 0.1f, 0.0f, 2.0f, 0, nullptr, -1}, "1", nullptr, PLS_NONE, nullptr},
    {{true, PT_TEXT, "SOUND_FILE_FLAP", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "SOUND_VOLUME_FLAP", 0.1f, 0.0f, 2.0f, PF_SPACE_AFTER, nullptr, -1}, "1", nullptr, PLS_NONE, nullptr},
    {{false, PT_LIST, "DOF", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_DOF_NAMES, nullptr},
    {{false, PT_TEXT, "NODE_BLADES", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{false, PT_TEXT, "NODE_BLADES_BROKEN", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{false, PT_TEXT, "NODE_DISK", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
};
}  // namespace

const TPartPropertyRow* CPropertySet_Rotor::Table()
{
    return s_Rows;
}

CPropertySet_Rotor::CPropertySet_Rotor()
{
    Build("ROTOR", s_Rows, ROWS);
}

CPartRotor::CPartRotor()
{
    m_nType = PART_ROTOR;
    m_nRole = 0;
    m_nEditorChecks = 5;
}
