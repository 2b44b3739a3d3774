// T_Gyro.h - the gyro part (GYRO blocks): CPartGyro and its property set CPropertySet_Gyro.
//
// The part reads, writes and edits its block; its flight behaviour is added on top of
// this class (until then it applies no force).
#pragma once

#include "dynamics/Part.h"
#include "parts/T_PartPropertySet.h"

class CPropertySet_Gyro : public CPropertySet_Part
{
public:
    enum
    {
        ROW_DESCRIPTION = 0,
        ROW_CHANNEL_IN,
        ROW_CHANNEL_IN_TURN_RATE,
        ROW_REVERSE_OUT,
        ROW_ATHIMUT,
        ROW_ELEVATION,
        ROW_GAIN,
        ROW_HH_ENABLE,
        ROW_HH_MAX_ERROR_TARGET_ANG_POS,
        ROW_PDI_PROP,
        ROW_PDI_DIFF,
        ROW_PDI_INTEG,
        ROW_PDI_SATURATION_INTEG,
        ROWS  // 13
    };

    CPropertySet_Gyro();
    static const TPartPropertyRow* Table();
};

class CPartGyro : public CPartPhysic
{
public:
    CPartGyro();
    CPropertySet* GetPropertySet() override { return &m_Set; }

    CPropertySet_Gyro m_Set;
};
