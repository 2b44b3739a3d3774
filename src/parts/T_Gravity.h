// T_Gravity.h - the gravity part (GRAVITY blocks): CPartGravity and its property set CPropertySet_Gravity.
//
// The part reads, writes and edits its block; its flight behaviour is added on top of
// this class (until then it applies no force).
#pragma once

#include "dynamics/Part.h"
#include "parts/T_PartPropertySet.h"

class CPropertySet_Gravity : public CPropertySet_Part
{
public:
    enum
    {
        ROW_LABEL_GRAVITY = 0,
        ROW_LOAD_FACTOR_MAX_POS,
        ROW_LOAD_FACTOR_MAX_NEG,
        ROWS  // 3
    };

    CPropertySet_Gravity();
    static const TPartPropertyRow* Table();
};

class CPartGravity : public CPartPhysic
{
public:
    CPartGravity();
    CPropertySet* GetPropertySet() override { return &m_Set; }

    CPropertySet_Gravity m_Set;
};
