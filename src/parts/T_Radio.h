// T_Radio.h - the radio part (RADIO blocks): CPartRadio and its property set CPropertySet_Radio.
//
// The part reads, writes and edits its block; its flight behaviour is added on top of
// this class (until then it applies no force).
#pragma once

#include "dynamics/Part.h"
#include "parts/T_PartPropertySet.h"

class CPropertySet_Radio : public CPropertySet_Part
{
public:
    enum
    {
        ROW_DESCRIPTION = 0,
        ROWS  // 1
    };

    CPropertySet_Radio();
    static const TPartPropertyRow* Table();
};

class CPartRadio : public CPart
{
public:
    CPartRadio();
    CPropertySet* GetPropertySet() override { return &m_Set; }

    CPropertySet_Radio m_Set;
};
