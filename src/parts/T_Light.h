// T_Light.h - the light part (LIGHT blocks): CPartLight and its property set CPropertySet_Light.
//
// The part reads, writes and edits its block; its flight behaviour is added on top of
// this class (until then it applies no force).
#pragma once

#include "dynamics/Part.h"
#include "parts/T_PartPropertySet.h"

class CPropertySet_Light : public CPropertySet_Part
{
public:
    enum
    {
        ROW_LED_CONFIG = 0,
        ROW_PART_LIGHT_MASTER,
        ROW_CONTROLLABLE,
        ROW_NUM_LIGHTS,
        ROW_COLOR,
        ROW_POSITION,
        ROW_POSITION_LAST,
        ROW_VISIBILITY_RANGE,
        ROW_FOV_ANGLE_DEG,
        ROW_FOV_AZIMUTH,
        ROW_FOV_AZIMUTH_LAST,
        ROW_FOV_ELEV,
        ROW_FOV_ELEV_LAST,
        ROW_LIGHT_POINT_SIZE,
        ROW_FLASH_PERIOD,
        ROW_FLASH_DUTY_CYCLE,
        ROW_POSITION_RELATIVE_TO_DOF,
        ROWS  // 17
    };

    CPropertySet_Light();
    static const TPartPropertyRow* Table();
};

class CPartLight : public CPartPhysic
{
public:
    CPartLight();
    CPropertySet* GetPropertySet() override { return &m_Set; }

    CPropertySet_Light m_Set;
};
