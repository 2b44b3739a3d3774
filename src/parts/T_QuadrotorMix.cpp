// T_QuadrotorMix.cpp - the QUADROTOR_MIX block's rows and the construction of CPartQuadrotorMix.
#include "parts/T_QuadrotorMix.h"

#include <cfloat>

#include "core/StrList.h"

namespace
{
const char* const s_MixTypes[] = {"Diamond", "Square"};
CStringListStatic s_MixTypesList(s_MixTypes, 2);

const TPartPropertyRow s_Rows[CPropertySet_QuadrotorMix::ROWS] = {
    {{false, PT_TEXT, "DESCRIPTION", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "CHANNEL_COLLECTIVE", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_SIGNALS, nullptr},
    {{true, PT_FLOAT, "COLLECTIVE_TRIM", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "CHANNEL_RUDDER", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_SIGNALS, nullptr},
    {{true, PT_LIST, "CHANNEL_AILERON", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_SIGNALS, nullptr},
    {{true, PT_LIST, "CHANNEL_ELEVATOR", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "", nullptr, PLS_SIGNALS, nullptr},
    {{true, PT_LIST, "MIX_TYPE", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "Diamond", nullptr, PLS_FIXED, &s_MixTypesList},
};
}  // namespace

const TPartPropertyRow* CPropertySet_QuadrotorMix::Table()
{
    return s_Rows;
}

CPropertySet_QuadrotorMix::CPropertySet_QuadrotorMix()
{
    Build("QUADROTOR_MIX", s_Rows, ROWS);
}

CPartQuadrotorMix::CPartQuadrotorMix()
{
    m_nType = PART_QUADROTOR_MIX;
    m_nRole = 0;
    m_nEditorChecks = 0;
}
