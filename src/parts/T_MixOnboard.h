// T_MixOnboard.h - the on-board elevon mixer (MIX_ONBOARD blocks): CPartMixOnboard and its property set CPropertySet_MixOnboard.
//
// The part reads, writes and edits its block; its flight behaviour is added on top of
// this class (until then it applies no force).
#pragma once

#include "dynamics/Part.h"
#include "parts/T_PartPropertySet.h"

class CPropertySet_MixOnboard : public CPropertySet_Part
{
public:
    enum
    {
        ROW_ELEVON_LABEL = 0,
        ROW_ELEVON_ENABLE,
        ROW_ELEVON_CH_IN_AIL,
        ROW_ELEVON_CH_IN_ELV,
        ROWS  // 4
    };

    CPropertySet_MixOnboard();
    static const TPartPropertyRow* Table();
};

class CPartMixOnboard : public CPart
{
public:
    CPartMixOnboard();
    CPropertySet* GetPropertySet() override { return &m_Set; }

    CPropertySet_MixOnboard m_Set;
};
