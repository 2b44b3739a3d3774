// T_QuadrotorMix.h - the quadrotor mix (QUADROTOR_MIX blocks): CPartQuadrotorMix and its property set CPropertySet_QuadrotorMix.
//
// The part reads, writes and edits its block; its flight behaviour is added on top of
// this class (until then it applies no force).
#pragma once

#include "dynamics/Part.h"
#include "parts/T_PartPropertySet.h"

class CPropertySet_QuadrotorMix : public CPropertySet_Part
{
public:
    enum
    {
        ROW_DESCRIPTION = 0,
        ROW_CHANNEL_COLLECTIVE,
        ROW_COLLECTIVE_TRIM,
        ROW_CHANNEL_RUDDER,
        ROW_CHANNEL_AILERON,
        ROW_CHANNEL_ELEVATOR,
        ROW_MIX_TYPE,
        ROWS  // 7
    };

    CPropertySet_QuadrotorMix();
    static const TPartPropertyRow* Table();
};

class CPartQuadrotorMix : public CPartPhysic
{
public:
    CPartQuadrotorMix();
    CPropertySet* GetPropertySet() override { return &m_Set; }

    CPropertySet_QuadrotorMix m_Set;
};
