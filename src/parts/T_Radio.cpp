// T_Radio.cpp - the RADIO block's rows and the construction of CPartRadio.
#include "parts/T_Radio.h"

#include <cfloat>

namespace
{
const TPartPropertyRow s_Rows[CPropertySet_Radio::ROWS] = {
    {{true, PT_TEXT, "DESCRIPTION", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
};
}  // namespace

const TPartPropertyRow* CPropertySet_Radio::Table()
{
    return s_Rows;
}

CPropertySet_Radio::CPropertySet_Radio()
{
    Build("RADIO", s_Rows, ROWS);
}

CPartRadio::CPartRadio()
{
    m_nType = PART_RADIO;
    m_nRole = 0;
    m_nEditorChecks = 0;
}
