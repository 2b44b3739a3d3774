// T_SpeedController.h - the speed controller (SPEED_CONTROLLER blocks): CPartSpeedController and its property set CPropertySet_SpeedController.
//
// The part reads, writes and edits its block; its flight behaviour is added on top of
// this class (until then it applies no force).
#pragma once

#include "dynamics/Part.h"
#include "parts/T_PartPropertySet.h"

class CPropertySet_SpeedController : public CPropertySet_Part
{
public:
    enum
    {
        ROW_DESCRIPTION = 0,
        ROW_CHANNEL,
        ROW_VOLTAGE_SOURCE,
        ROW_BEC_ENABLED,
        ROW_SYMMETRICAL_NEGATIVE_VOLTAGE,
        ROWS  // 5
    };

    CPropertySet_SpeedController();
    static const TPartPropertyRow* Table();
};

class CPartSpeedController : public CPart
{
public:
    CPartSpeedController();
    CPropertySet* GetPropertySet() override { return &m_Set; }

    CPropertySet_SpeedController m_Set;
};
