// T_MixOnboard.cpp - the MIX_ONBOARD block's rows and the construction of CPartMixOnboard.
#include "parts/T_MixOnboard.h"

#include <cfloat>

namespace
{
const TPartPropertyRow s_Rows[CPropertySet_MixOnboard::ROWS] = {
    {{true, PT_HEADING, "ELEVON_LABEL", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_BOOL, "ELEVON_ENABLE", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "ELEVON_CH_IN_AIL", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_SIGNALS, nullptr},
    {{true, PT_LIST, "ELEVON_CH_IN_ELV", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_SIGNALS, nullptr},
};
}  // namespace

const TPartPropertyRow* CPropertySet_MixOnboard::Table()
{
    return s_Rows;
}

CPropertySet_MixOnboard::CPropertySet_MixOnboard()
{
    Build("MIX_ONBOARD", s_Rows, ROWS);
}

CPartMixOnboard::CPartMixOnboard()
{
    m_nType = PART_MIX_ONBOARD;
    m_nRole = 0;
    m_nEditorChecks = 0;
}
