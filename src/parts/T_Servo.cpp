// T_Servo.cpp - the SERVO block's rows and the construction of CPartServo.
#include "parts/T_Servo.h"

#include <cfloat>

namespace
{
const TPartPropertyRow s_Rows[CPropertySet_Servo::ROWS] = {
    {{false, PT_TEXT, "DESCRIPTION", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_VEC3, "POSITION", 0.01f, -1000.0f, 1000.0f, 0, nullptr, -1}, "0 0 0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "MASS", 0.1f, 0.0f, 100.0f, PF_SPACE_AFTER, nullptr, -1}, "0.044", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "CHANNEL", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_SIGNALS, nullptr},
    {{true, PT_FLOAT, "SPEED", 0.05f, 0.0f, 10.0f, 0, nullptr, -1}, "0.19", nullptr, PLS_NONE, nullptr},
};
}  // namespace

const TPartPropertyRow* CPropertySet_Servo::Table()
{
    return s_Rows;
}

CPropertySet_Servo::CPropertySet_Servo()
{
    Build("SERVO", s_Rows, ROWS);
}

CPartServo::CPartServo()
{
    m_nType = PART_SERVO;
    m_nRole = 0;
    m_nEditorChecks = 6;
}
