// T_Servo.h - the servo part (SERVO blocks): CPartServo and its property set CPropertySet_Servo.
//
// The part reads, writes and edits its block; its flight behaviour is added on top of
// this class (until then it applies no force).
#pragma once

#include "dynamics/Part.h"
#include "parts/T_PartPropertySet.h"

class CPropertySet_Servo : public CPropertySet_Part
{
public:
    enum
    {
        ROW_DESCRIPTION = 0,
        ROW_POSITION,
        ROW_MASS,
        ROW_CHANNEL,
        ROW_SPEED,
        ROWS  // 5
    };

    CPropertySet_Servo();
    static const TPartPropertyRow* Table();
};

class CPartServo : public CPartPhysic
{
public:
    CPartServo();
    CPropertySet* GetPropertySet() override { return &m_Set; }

    CPropertySet_Servo m_Set;
};
