// T_FuelTank.h - the fuel tank (FUEL_TANK blocks): CPartFuelTank and its property set CPropertySet_FuelTank.
//
// The part reads, writes and edits its block; its flight behaviour is added on top of
// this class (until then it applies no force).
#pragma once

#include "dynamics/Part.h"
#include "parts/T_PartPropertySet.h"

class CPropertySet_FuelTank : public CPropertySet_Part
{
public:
    enum
    {
        ROW_DESCRIPTION = 0,
        ROW_POSITION,
        ROW_MASS_WHEN_EMPTY,
        ROW_CAPACITY,
        ROWS  // 4
    };

    CPropertySet_FuelTank();
    static const TPartPropertyRow* Table();
};

class CPartFuelTank : public CPartPhysic
{
public:
    CPartFuelTank();
    CPropertySet* GetPropertySet() override { return &m_Set; }

    CPropertySet_FuelTank m_Set;
};
