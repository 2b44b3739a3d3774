// T_GearBox.h - the gear box (GEARBOX blocks): CPartGearBox and its property set CPropertySet_GearBox.
//
// The part reads, writes and edits its block; its flight behaviour is added on top of
// this class (until then it applies no force).
#pragma once

#include "dynamics/Part.h"
#include "parts/T_PartPropertySet.h"

class CPropertySet_GearBox : public CPropertySet_Part
{
public:
    enum
    {
        ROW_DESCRIPTION = 0,
        ROW_MEC_SOURCE,
        ROW_GEAR_RATIO,
        ROWS  // 3
    };

    CPropertySet_GearBox();
    static const TPartPropertyRow* Table();
};

class CPartGearBox : public CPartPhysic
{
public:
    CPartGearBox();
    CPropertySet* GetPropertySet() override { return &m_Set; }

    CPropertySet_GearBox m_Set;
};
