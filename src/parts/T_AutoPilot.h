// T_AutoPilot.h - the autopilot part (AUTOPILOT blocks): CPartAutoPilot and its property set CPropertySet_AutoPilot.
//
// The part reads, writes and edits its block; its flight behaviour is added on top of
// this class (until then it applies no force).
#pragma once

#include "dynamics/Part.h"
#include "parts/T_PartPropertySet.h"

class CPropertySet_AutoPilot : public CPropertySet_Part
{
public:
    enum
    {
        ROW_DESCRIPTION = 0,
        ROW_ENABLE,
        ROW_SENSOR,
        ROW_FLIGHT_MODE_0,
        ROW_CHANNEL_IN,
        ROW_FLIGHT_MODE_1,
        ROW_CHANNEL_IN_1,
        ROW_FLIGHT_MODE_2,
        ROW_CHANNEL_IN_2,
        ROW_FLIGHT_MODE_3,
        ROW_CHANNEL_IN_3,
        ROW_CHANNEL_BYPASS,
        ROW_TARGET_ABS_PROP_CONST,
        ROW_TARGET_ABS_OFFSET,
        ROW_TARGET_REL_INC_PER_SEC,
        ROW_TARGET_REL_DEC_PER_SEC,
        ROW_TARGET_REL_DEAD_STICK,
        ROW_TARGET_REL_DIFF_TARGET_SENSED,
        ROW_TAG_TARGET_REL_RELAX_SPEED,
        ROW_STICK_INPUT_SLOW_DOWN_TIME,
        ROW_PDI_PROPORTIONAL,
        ROW_PDI_DIFFERENTIAL,
        ROW_PDI_INTEGRAL,
        ROW_PDI_SATURATION_INTEGRAL,
        ROW_PDI_SATURATION_OUTPUT,
        ROW_CURVE_OUTPUT_POS_0,
        ROWS  // 26
    };

    CPropertySet_AutoPilot();
    static const TPartPropertyRow* Table();
};

class CPartAutoPilot : public CPart
{
public:
    CPartAutoPilot();
    CPropertySet* GetPropertySet() override { return &m_Set; }

    CPropertySet_AutoPilot m_Set;
};
