// T_RadioFlightMode.cpp - the RADIO_FLIGHT_MODE block's rows and the construction of CPartRadioFlightMode.
#include "parts/T_RadioFlightMode.h"

#include <cfloat>
#include <cstring>

#include "core/EnumText.h"
#include "core/MathUtil.h"
#include "core/StrList.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/PartSet.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Font.h"
#include "parts/PWM_Signals.h"
#include "parts/T_ModelInfo.h"
#include "parts/T_RadioChannels.h"
#include "parts/T_Receiver.h"

namespace
{
// Turns the text rows of one flight mode into typed mixes and curves and links them to radio
// channels by signal name. The rows are addressed by position, so the order of this table has to
// match the ROW_ enumeration one for one. PropertiesToMembers copies the row values into the
// records and works out the group index; ApplyProperties later has ResolvePositions look up the
// master and slave names in the model's signal list. A record therefore has values first and
// channel numbers only after the part has been applied to a model with signals.
const TPartPropertyRow s_Rows[CPropertySet_RadioFlightMode::ROWS] = {
    {{true, PT_TEXT, "NAME", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "GRAPHIC_STYLE", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER | PF_LIST_IDS, nullptr, -1}, "", nullptr, PLS_ENUM, &g_pEnumFlightModeGroup},
    {{true, PT_FLOAT, "EXP_AILERON", 10.0f, -100.0f, 100.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "EXP_ELEVATOR", 10.0f, -100.0f, 100.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_BOOL, "VIRTUAL_CYCLIC_RING", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "EXP_THROTTLE", 10.0f, -100.0f, 100.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_BOOL, "EXP_THROTTLE_CENTRED", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "EXP_RUDDER", 10.0f, -100.0f, 100.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "EXP_CH5", 10.0f, -100.0f, 100.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "EXP_CH6", 10.0f, -100.0f, 100.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "EXP_CH7", 10.0f, -100.0f, 100.0f, PF_SPACE_AFTER, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_BOOL, "STICKPOS_STOPMOTOR_DISABLE", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_BOOL, "ALT_FORCE_ENABLE", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_BOOL, "ALT_FORCE_DISABLE", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_HEADING, "MIXES", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_BOOL, "FALCON_ACTIVE", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_HEADING, "MIXES", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_LABEL, "MIX_NAME_1", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_BOOL, "MIX_ACTIVE_1", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_TEXT, "MIX_DESCRIPTION_1", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "MIX_CHT_MASTER_1", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_SIGNALS, nullptr},
    {{true, PT_LIST, "MIX_CHT_SLAVE_1", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_SIGNALS, nullptr},
    {{true, PT_FLOAT, "MIX_TRAVEL_UP_1", 1.0f, -100.0f, 100.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "MIX_TRAVEL_CENTER_1", 1.0f, -100.0f, 100.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "MIX_TRAVEL_DOWN_1", 1.0f, -100.0f, 100.0f, PF_SPACE_AFTER, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_LABEL, "MIX_NAME_2", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_BOOL, "MIX_ACTIVE_2", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_TEXT, "MIX_DESCRIPTION_2", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "MIX_CHT_MASTER_2", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_SIGNALS, nullptr},
    {{true, PT_LIST, "MIX_CHT_SLAVE_2", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_SIGNALS, nullptr},
    {{true, PT_FLOAT, "MIX_TRAVEL_UP_2", 1.0f, -100.0f, 100.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "MIX_TRAVEL_CENTER_2", 1.0f, -100.0f, 100.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "MIX_TRAVEL_DOWN_2", 1.0f, -100.0f, 100.0f, PF_SPACE_AFTER, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_LABEL, "MIX_NAME_3", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_BOOL, "MIX_ACTIVE_3", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_TEXT, "MIX_DESCRIPTION_3", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "MIX_CHT_MASTER_3", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_SIGNALS, nullptr},
    {{true, PT_LIST, "MIX_CHT_SLAVE_3", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_SIGNALS, nullptr},
    {{true, PT_FLOAT, "MIX_TRAVEL_UP_3", 1.0f, -100.0f, 100.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "MIX_TRAVEL_CENTER_3", 1.0f, -100.0f, 100.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "MIX_TRAVEL_DOWN_3", 1.0f, -100.0f, 100.0f, PF_SPACE_AFTER, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_LABEL, "MIX_NAME_4", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_BOOL, "MIX_ACTIVE_4", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_TEXT, "MIX_DESCRIPTION_4", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "MIX_CHT_MASTER_4", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_SIGNALS, nullptr},
    {{true, PT_LIST, "MIX_CHT_SLAVE_4", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_SIGNALS, nullptr},
    {{true, PT_FLOAT, "MIX_TRAVEL_UP_4", 1.0f, -100.0f, 100.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "MIX_TRAVEL_CENTER_4", 1.0f, -100.0f, 100.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "MIX_TRAVEL_DOWN_4", 1.0f, -100.0f, 100.0f, PF_SPACE_AFTER, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_LABEL, "MIX_NAME_5", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_BOOL, "MIX_ACTIVE_5", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_TEXT, "MIX_DESCRIPTION_5", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "MIX_CHT_MASTER_5", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_SIGNALS, nullptr},
    {{true, PT_LIST, "MIX_CHT_SLAVE_5", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_SIGNALS, nullptr},
    {{true, PT_FLOAT, "MIX_TRAVEL_UP_5", 1.0f, -100.0f, 100.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "MIX_TRAVEL_CENTER_5", 1.0f, -100.0f, 100.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "MIX_TRAVEL_DOWN_5", 1.0f, -100.0f, 100.0f, PF_SPACE_AFTER, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_LABEL, "MIX_NAME_6", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_BOOL, "MIX_ACTIVE_6", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_TEXT, "MIX_DESCRIPTION_6", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "MIX_CHT_MASTER_6", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_SIGNALS, nullptr},
    {{true, PT_LIST, "MIX_CHT_SLAVE_6", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_SIGNALS, nullptr},
    {{true, PT_FLOAT, "MIX_TRAVEL_UP_6", 1.0f, -100.0f, 100.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "MIX_TRAVEL_CENTER_6", 1.0f, -100.0f, 100.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "MIX_TRAVEL_DOWN_6", 1.0f, -100.0f, 100.0f, PF_SPACE_AFTER, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_LABEL, "MIX_NAME_7", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_BOOL, "MIX_ACTIVE_7", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_TEXT, "MIX_DESCRIPTION_7", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "MIX_CHT_MASTER_7", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_SIGNALS, nullptr},
    {{true, PT_LIST, "MIX_CHT_SLAVE_7", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_SIGNALS, nullptr},
    {{true, PT_FLOAT, "MIX_TRAVEL_UP_7", 1.0f, -100.0f, 100.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "MIX_TRAVEL_CENTER_7", 1.0f, -100.0f, 100.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "MIX_TRAVEL_DOWN_7", 1.0f, -100.0f, 100.0f, PF_SPACE_AFTER, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_LABEL, "MIX_NAME_8", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_BOOL, "MIX_ACTIVE_8", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_TEXT, "MIX_DESCRIPTION_8", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "MIX_CHT_MASTER_8", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_SIGNALS, nullptr},
    {{true, PT_LIST, "MIX_CHT_SLAVE_8", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_SIGNALS, nullptr},
    {{true, PT_FLOAT, "MIX_TRAVEL_UP_8", 1.0f, -100.0f, 100.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "MIX_TRAVEL_CENTER_8", 1.0f, -100.0f, 100.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "MIX_TRAVEL_DOWN_8", 1.0f, -100.0f, 100.0f, PF_SPACE_AFTER, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_HEADING, "CURVES", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_LABEL, "CURVE_NAME_1", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_BOOL, "CURVE_ACTIVE_1", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_TEXT, "CURVE_DESCRIPTION_1", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "CURVE_CHT_MASTER_1", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_RX_SIGNALS, nullptr},
    {{true, PT_LIST, "CURVE_CHT_SLAVE_1", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_RX_SIGNALS, nullptr},
    {{true, PT_FLOAT, "CURVE_POSITION_100_1", 0.1f, -1.0f, 1.0f, 0, nullptr, -1}, "1", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "CURVE_POSITION_50_1", 0.1f, -1.0f, 1.0f, 0, nullptr, -1}, "0.5", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "CURVE_POSITION_0_1", 0.1f, -1.0f, 1.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "CURVE_POSITION_m50_1", 0.1f, -1.0f, 1.0f, 0, nullptr, -1}, "-0.5", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "CURVE_POSITION_m100_1", 0.1f, -1.0f, 1.0f, PF_SPACE_AFTER, nullptr, -1}, "-1", nullptr, PLS_NONE, nullptr},
    {{true, PT_LABEL, "CURVE_NAME_2", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_BOOL, "CURVE_ACTIVE_2", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_TEXT, "CURVE_DESCRIPTION_2", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "CURVE_CHT_MASTER_2", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_RX_SIGNALS, nullptr},
    {{true, PT_LIST, "CURVE_CHT_SLAVE_2", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_RX_SIGNALS, nullptr},
    {{true, PT_FLOAT, "CURVE_POSITION_100_2", 0.1f, -1.0f, 1.0f, 0, nullptr, -1}, "1", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "CURVE_POSITION_50_2", 0.1f, -1.0f, 1.0f, 0, nullptr, -1}, "0.5", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "CURVE_POSITION_0_2", 0.1f, -1.0f, 1.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "CURVE_POSITION_m50_2", 0.1f, -1.0f, 1.0f, 0, nullptr, -1}, "-0.5", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "CURVE_POSITION_m100_2", 0.1f, -1.0f, 1.0f, PF_SPACE_AFTER, nullptr, -1}, "-1", nullptr, PLS_NONE, nullptr},
    {{true, PT_LABEL, "CURVE_NAME_3", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_BOOL, "CURVE_ACTIVE_3", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_TEXT, "CURVE_DESCRIPTION_3", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "CURVE_CHT_MASTER_3", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_RX_SIGNALS, nullptr},
    {{true, PT_LIST, "CURVE_CHT_SLAVE_3", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_RX_SIGNALS, nullptr},
    {{true, PT_FLOAT, "CURVE_POSITION_100_3", 0.1f, -1.0f, 1.0f, 0, nullptr, -1}, "1", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "CURVE_POSITION_50_3", 0.1f, -1.0f, 1.0f, 0, nullptr, -1}, "0.5", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "CURVE_POSITION_0_3", 0.1f, -1.0f, 1.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "CURVE_POSITION_m50_3", 0.1f, -1.0f, 1.0f, 0, nullptr, -1}, "-0.5", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "CURVE_POSITION_m100_3", 0.1f, -1.0f, 1.0f, PF_SPACE_AFTER, nullptr, -1}, "-1", nullptr, PLS_NONE, nullptr},
    {{true, PT_LABEL, "CURVE_NAME_4", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_BOOL, "CURVE_ACTIVE_4", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_TEXT, "CURVE_DESCRIPTION_4", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "CURVE_CHT_MASTER_4", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_RX_SIGNALS, nullptr},
    {{true, PT_LIST, "CURVE_CHT_SLAVE_4", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_RX_SIGNALS, nullptr},
    {{true, PT_FLOAT, "CURVE_POSITION_100_4", 0.1f, -1.0f, 1.0f, 0, nullptr, -1}, "1", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "CURVE_POSITION_50_4", 0.1f, -1.0f, 1.0f, 0, nullptr, -1}, "0.5", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "CURVE_POSITION_0_4", 0.1f, -1.0f, 1.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "CURVE_POSITION_m50_4", 0.1f, -1.0f, 1.0f, 0, nullptr, -1}, "-0.5", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "CURVE_POSITION_m100_4", 0.1f, -1.0f, 1.0f, PF_SPACE_AFTER, nullptr, -1}, "-1", nullptr, PLS_NONE, nullptr},
};
}  // namespace

// Static, so the row descriptions can be read without constructing a property set.
const TPartPropertyRow* CPropertySet_RadioFlightMode::Table()
{
    return s_Rows;
}

// The group stays 0, the undefined group, until UpdateControlStates has read a key from the
// GRAPHIC_STYLE row.
CPropertySet_RadioFlightMode::CPropertySet_RadioFlightMode() : m_nGroup(0)
{
    // ROWS is both the declared array size and the count passed here. An extra initialiser in the
    // table fails to compile, but a missing one compiles and leaves a zeroed row at the end, so
    // the table and the enumeration have to be changed together.
    Build("RADIO_FLIGHT_MODE", s_Rows, ROWS);
}

namespace
{
// The group keys by index, as the flight-mode group enumeration lists them (the enumeration
// may not exist in a headless run).
const char* const s_GroupKeys[16] = {
    "IDS_E_FMG_UNDEFINED",     "IDS_E_FMG_IDLE_UP_0",     "IDS_E_FMG_IDLE_UP_1",     "IDS_E_FMG_IDLE_UP_2",
    "IDS_E_FMG_IDLE_UP_3",     "IDS_E_FMG_FLIGHT_MODE_0", "IDS_E_FMG_FLIGHT_MODE_1", "IDS_E_FMG_FLIGHT_MODE_2",
    "IDS_E_FMG_FLIGHT_MODE_3", "IDS_E_FMG_THROTTLE_HOLD", "IDS_E_FMG_MAN",           "IDS_E_FMG_ATT",
    "IDS_E_FMG_GPS",           "IDS_E_FMG_ALT",           "IDS_E_FMG_3D",            "IDS_E_FMG_ANG",
};

// Turns a group key into its index by one of two routes: the loaded enumeration if there is one,
// otherwise the built-in key list. "IDS_E_FMG_THROTTLE_HOLD" is entry 9 of that list, which equals
// FMG_THROTTLE_HOLD, and "IDS_E_FMG_GPS" is entry 12, FMG_GPS. Reordering the list would break
// those constants.
int GroupOfKey(const char* key)
{
    // When the enumeration exists its answer is final; the built-in list is not tried as a second
    // chance for a key it does not know.
    if (g_pEnumFlightModeGroup)
        return g_pEnumFlightModeGroup->FindValue(key, 0);
    // The bound repeats the size of s_GroupKeys. The null test has to come before strcmp, which
    // must not be given a null pointer; a null key matches nothing and ends as group 0.
    for (int i = 0; i < 16; ++i)
        if (key && std::strcmp(key, s_GroupKeys[i]) == 0)
            return i;
    return 0;
}

// The position of a signal name in the model's list, and the radio channel it designates.
// Position p is the list's entry p - 1; it is a radio channel only when that entry is one of
// the receiver's first 49 outputs (its outputs carry the radio channels in order). Anything
// else (an empty or unknown name, another part's signal, the receiver's GPS outputs)
// designates no channel, so a mix or curve never reads or writes outside the stage.
void ResolveName(const CStr& name, CSignalNameList* pList, CSignalGenPWMBase* pReceiver, int32_t* pPosition,
                 int32_t* pChannel)
{
    *pPosition = pList->GetNames()->Find(name.c_str(), false);
    *pChannel = -1;
    // The position counts from 1, because 0 stands for an empty name and -1 for an unknown one.
    // The channel has already been set to -1, so each early return below leaves the link without a
    // channel while the position still tells why.
    int p = *pPosition;
    // The signed test has to come first: -1 cast to unsigned would be 4294967295. The upper test
    // keeps p - 1 inside the list, so with 60 entries position 60 is accepted and 61 is not.
    if (p < 1 || static_cast<uint32_t>(p) > pList->GetCount())
        return;
    // Position 1 is entry 0, hence the subtraction; p is at least 1 here, so it cannot wrap round.
    const TSignalEntry& e = pList->GetEntry(static_cast<uint32_t>(p - 1));
    // Being an output of the receiver is not enough; its output index must also equal its place in
    // the list. Position 3 with receiver output 2 gives channel 2. Position 50 with output 49, the
    // first position-hold output, fails the RCH_COUNT test and gives -1. This relies on the
    // receiver's outputs standing at the head of the signal list.
    if (pReceiver && e.pSource == pReceiver && e.outputIndex >= 0 && e.outputIndex < RCH_COUNT &&
        e.outputIndex == p - 1)
        *pChannel = e.outputIndex;
}

// Works for mixes and curves alike through their common base. The two ends are looked up
// independently, so a link can end up with a valid master channel and a slave channel of -1, and
// both have to be tested before use.
void Resolve(TRadioLink& link, CSignalNameList* pList, CSignalGenPWMBase* pReceiver)
{
    ResolveName(link.master, pList, pReceiver, &link.masterPosition, &link.masterChannel);
    ResolveName(link.slave, pList, pReceiver, &link.slavePosition, &link.slaveChannel);
}
}  // namespace

// A new link looks like one with empty names: position 0 and channel -1 at both ends.
// ResolvePositions may return without touching the links, so these values have to be valid on
// their own.
TRadioLink::TRadioLink() : active(false), masterPosition(0), slavePosition(0), masterChannel(-1), slaveChannel(-1) {}

// Fills the part that mixes and curves have in common. It depends on both row groups starting with
// the same five rows: name, active, description, master, slave. For the second mix the name row is
// 25, so active comes from row 26, the description from 27, the master from 28 and the slave from
// 29. Positions and channels are not updated here.
void TRadioLink::Read(const CPropertySet_Part& set, int nameRow)
{
    active = set.GetBool(nameRow + 1);
    description.Assign(set.GetText(nameRow + 2));
    master.Assign(set.GetText(nameRow + 3));
    slave.Assign(set.GetText(nameRow + 4));
}

// Zero travel is also the default text of the three travel rows, so a fresh record and one read
// from default rows agree.
TRadioMix::TRadioMix() : travelUp(0.0f), travelCentre(0.0f), travelDown(0.0f) {}

// The starting points form a straight line on which the slave equals the master, so 0.3 in gives
// 0.3 out. They match the defaults of the CURVE_POSITION rows, which list the same values from the
// top down.
TRadioCurve::TRadioCurve() : points{-1.0f, -0.5f, 0.0f, 0.5f, 1.0f} {}

// Uses five of the seven value pairs that the table function takes and fills the other two with
// end markers. For example, with points[2] = 0 and points[3] = 0.8 a master of 0.25 lies halfway
// between 0 and 0.5, so the slave is 0.4. The breakpoints are fixed and must stay in ascending
// order.
float TRadioCurve::Evaluate(float master) const
{
    // The table's end markers hold the last point beyond +1; below -1 the first one holds.
    return InterpolateTable7(master, -1.0f, points[0], -0.5f, points[1], 0.0f, points[2], 0.5f, points[3], 1.0f,
                             points[4], TABLE7_END_MARKER + 5.0f, 0.0f, TABLE7_END_MARKER + 6.0f, 0.0f);
}

// Plots the stored points directly instead of sampling Evaluate, which gives the same picture
// because the function is straight between neighbouring points. The outline and the lines use
// whatever colour is set when it is called.
void TRadioCurve::Draw(int x, int y, int size) const
{
    GR_DrawRect(x, y, size, size);
    // The text flags are global and shared with other drawing code, so they are saved here and put
    // back straight after the one line of text.
    const uint32_t flags = g_GRTextFlags;
    g_GRTextFlags = GR_TEXT_BOTTOM | GR_TEXT_LEFT;
    // With bottom alignment the text ends two pixels above the outline, so the caller needs to
    // leave room for it over the square.
    GR_DrawTextLine(F_08_PixelShadow_NP, (float)x, (float)(y - 2), description.Get(), 1.0f);
    g_GRTextFlags = flags;
    // Point k lies at master -1 + k / 2: a quarter of the width apart, +1 at the top.
    const float span = (float)(size - 1);
    // Five points make four segments, so k stops at 3 and k + 1 reaches the last point.
    for (int k = 0; k < 4; ++k)
    {
        // Each end is computed from x rather than by adding a rounded step, so rounding does not
        // build up. With a size of 101 the span is 100 and the ends fall at 0, 25, 50, 75 and 100
        // from the left edge.
        const int x0 = x + (int)((float)k * span / 4.0f), x1 = x + (int)((float)(k + 1) * span / 4.0f);
        // Window y grows downwards, so the value is flipped: with a span of 100 a point of +1
        // gives offset 0, a point of 0 gives 50 and a point of -1 gives 100.
        const int y0 = y + (int)((1.0f - points[k]) * 0.5f * span);
        const int y1 = y + (int)((1.0f - points[k + 1]) * 0.5f * span);
        GR_DrawLine(x0, y0, x1, y1);
        GR_FillRect(x0 - 2, y0 - 1, 4, 4);
    }
}

// Rebuilds the eight mixes and four curves from the rows, but leaves their positions and channels
// as they were. After a change of a master or slave name the old channel numbers stay in the
// records until ResolvePositions runs again.
void CPropertySet_RadioFlightMode::PropertiesToMembers()
{
    CPropertySet_Part::PropertiesToMembers();
    for (int i = 0; i < MIXES; ++i)
    {
        // The first mix starts at row 17 and each takes 8 rows, so the eighth starts at 73 and
        // ends at 80, just before the CURVES heading. A row added to a mix in the table needs
        // MIX_ROWS and the offsets below changed too.
        const int r = ROW_MIX_NAME_1 + i * MIX_ROWS;
        TRadioMix& m = m_aMixes[i];
        m.Read(*this, r);
        // Offsets 5 to 7 follow the five rows that Read relies on.
        m.travelUp = GetFloat(r + 5);
        m.travelCentre = GetFloat(r + 6);
        m.travelDown = GetFloat(r + 7);
    }
    for (int i = 0; i < CURVES; ++i)
    {
        // The first curve starts at row 82 and each takes 10 rows, so the fourth covers 112 to
        // 121, the last row of the table. For the first curve row 91, the -100 % position, goes to
        // points[0] and row 87, the +100 % position, to points[4].
        const int r = ROW_CURVE_NAME_1 + i * CURVE_ROWS;
        TRadioCurve& c = m_aCurves[i];
        c.Read(*this, r);
        // Rows from +100 % down to -100 %; the record holds them from -1 up.
        for (int k = 0; k < 5; ++k)
            c.points[k] = GetFloat(r + 9 - k);
    }
    UpdateControlStates();
}

// Reads the key from the row text and not from a member, so it can also be called by itself after
// the style row has changed.
void CPropertySet_RadioFlightMode::UpdateControlStates()
{
    m_nGroup = GroupOfKey(GetText(ROW_GRAPHIC_STYLE));
    // The editor page greys out the rows of inactive mixes and curves when it builds them.
}

// Matches names to channels once, so that code using the mixes and curves can work with plain
// indices instead of comparing strings. It has to run again when the signal list or the names
// change, because the results are stored in the records.
void CPropertySet_RadioFlightMode::ResolvePositions(CEngineDynamic* pModel)
{
    CSignalNameList* pList = pModel ? pModel->GetSignalList() : nullptr;
    // Without a list, or with an empty one, the earlier results are kept and not cleared.
    if (!pList || pList->GetCount() == 0)
        return;
    // The receiver may be null. ResolveName then still finds positions in the list but leaves the
    // channels at -1, since there is no source to compare with.
    CSignalGenPWMBase* pReceiver = pModel->m_pReceiver;
    for (TRadioMix& m : m_aMixes)
        Resolve(m, pList, pReceiver);
    for (TRadioCurve& c : m_aCurves)
        Resolve(c, pList, pReceiver);
}

// Resolves the links before the arming summary is rebuilt and before the base class applies its
// own part. The names have to be in the records by then, so PropertiesToMembers comes first.
int CPartRadioFlightMode::ApplyProperties()
{
    m_bActive = true;
    m_Set.ResolvePositions(m_pOwner);
    // Both the owner and its model information are optional here; without them the summary is
    // skipped and the rest is applied as usual.
    if (m_pOwner && m_pOwner->m_pModelInfo)
        m_pOwner->m_pModelInfo->BuildArmHintText();
    return CPart::ApplyProperties();
}

CPartRadioFlightMode::CPartRadioFlightMode()
{
    m_nType = PART_RADIO_FLIGHT_MODE;
    m_nRole = 0;
    m_nEditorChecks = 0;
}
