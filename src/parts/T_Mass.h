// T_Mass.h - the mass part (MASS blocks): CPartMass and its property set CPropertySet_Mass.
//
// A mass part adds a box of uniform density to the model (ballast, a payload, a pack drawn
// nowhere else). It produces no force; its mass, centre and inertia join the model's sum.
#pragma once

#include "dynamics/Part.h"
#include "parts/T_PartPropertySet.h"

class CPropertySet_Mass : public CPropertySet_Part
{
public:
    enum
    {
        ROW_DESCRIPTION = 0,
        ROW_MASS,
        ROW_POSITION,
        ROW_SIZE,
        ROWS  // 4
    };

    CPropertySet_Mass();
    static const TPartPropertyRow* Table();
};


class CPartMass : public CPartPhysic
{
public:
    CPartMass();
    // Places the marker, refills the accumulator with the part's box and marks the model's
    // mass stale.
    int ApplyProperties() override;
    CPropertySet* GetPropertySet() override { return &m_Set; }
    void Draw3DDebug() override;

    CPropertySet_Mass m_Set;
};
