// T_Clutch.h - the clutch (CLUTCH blocks): CPartClutch and its property set CPropertySet_Clutch.
//
// The part reads, writes and edits its block; its flight behaviour is added on top of
// this class (until then it applies no force).
#pragma once

#include "dynamics/Part.h"
#include "parts/T_PartPropertySet.h"

class CPropertySet_Clutch : public CPropertySet_Part
{
public:
    enum
    {
        ROW_DESCRIPTION = 0,
        ROW_MEC_SOURCE,
        ROW_DISENGAGE_RPM,
        ROW_ENGAGE_RPM,
        ROWS  // 4
    };

    CPropertySet_Clutch();
    static const TPartPropertyRow* Table();
};

class CPartClutch : public CPartPhysic
{
public:
    CPartClutch();
    CPropertySet* GetPropertySet() override { return &m_Set; }

    CPropertySet_Clutch m_Set;
};
