// ConfigInsSet.cpp - the INS_CONFIG keys: units, instrument switches, on-screen display.
#include "core/ConfigInsSet.h"

#include "core/StrList.h"
#include "core/Units.h"

// Keeps the instrument settings both as typed members and as rows of a fixed property table, and
// copies between the two. The constructor fills the members with defaults and then hands the table
// to Init. PropertiesToMembers and MembersToProperties run in opposite directions over the same
// row numbers, so the table, the ROW_ constants and the helper arrays have to change together.
// EnsureValid is the repair step for a loaded set: it resets the members and pushes them back into
// the properties.
CPropertySet_InsConfig* g_pInsConfig = nullptr;

namespace
{
// Positions in s_Table, which GetProperty and the Member calls take as index. Row 0 is a label,
// 1..7 are units, 8 is a label, 9..16 the instrument switches, 17 a label and 18..22 the display
// keys, which makes the 23 of ROWS.
enum
{
    ROW_UNITS = 0,
    ROW_UNIT_FIRST = 1,
    ROW_VIEW = 8,
    ROW_VIEW_FIRST = 9,
    ROW_OSD = 17,
    ROW_OSD_TRANSPARENCY = 18,
    ROW_OSD_UPDATEPERIOD,
    ROW_OSD_COMPASSTYPE,
    ROW_OSD_SHOWUNITS,
    ROW_OSD_SHOWLATLONG,
};

// A row's position is its identity, so inserting one shifts every ROW_ constant behind it. Too few
// rows would still compile and leave default descriptors at the end.
const TPropertyDescriptor s_Table[CPropertySet_InsConfig::ROWS] = {
    {true, PT_LABEL, "UNITS", 0.1f},
    {true, PT_LIST, "UNIT_GROUND_SPEED", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, 80},
    {true, PT_LIST, "UNIT_AIR_SPEED", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, 80},
    {true, PT_LIST, "UNIT_VERTICAL_SPEED", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, 80},
    {true, PT_LIST, "UNIT_ALTITUDE", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, 80},
    {true, PT_LIST, "UNIT_HOME_DISTANCE", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, 80},
    {true, PT_LIST, "UNIT_FUEL", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, 80},
    {true, PT_LIST, "UNIT_FUEL_RATE", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, 80},
    {true, PT_LABEL, "VIEW", 0.1f},
    {true, PT_BOOL, "VIEW_RADIO", 0.1f},
    {true, PT_BOOL, "VIEW_ENGINE", 0.1f},
    {true, PT_BOOL, "VIEW_FUEL", 0.1f},
    {true, PT_BOOL, "VIEW_AIRSPEED", 0.1f},
    {true, PT_BOOL, "VIEW_HORIZON", 0.1f},
    {true, PT_BOOL, "VIEW_CLIMB_RATE", 0.1f},
    {true, PT_BOOL, "VIEW_ALTIMETER", 0.1f},
    {true, PT_BOOL, "VIEW_COMPASS", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER},
    {true, PT_LABEL, "OSD", 0.1f},
    {true, PT_FLOAT, "OSD_TRANSPARENCY", 0.1f, 0.1f, 1.0f},
    {true, PT_FLOAT, "OSD_UPDATEPERIOD", 0.1f, 0.0f, 10.0f},
    {true, PT_INT, "OSD_COMPASSTYPE", 1.0f, 1.0f, 3.0f},
    {true, PT_BOOL, "OSD_SHOWUNITS", 0.1f},
    {true, PT_BOOL, "OSD_SHOWLATLONG", 0.1f},
};

// Same order as rows 1..7 and m_Unit: entry 3, "m", belongs to row 4, UNIT_ALTITUDE.
const char* const s_UnitDefaults[CPropertySet_InsConfig::UNIT_ROWS] = {"m/s", "m/s", "m/s", "m", "m", "l", "l/h"};

// File rows 9..16 hold the instruments in this order of m_bView indexes (RADIO, AIRSPEED,
// ALTIMETER, CLIMB_RATE, COMPASS, ENGINE, HORIZON, FUEL).
const int s_ViewRowToIndex[CPropertySet_InsConfig::VIEW_ROWS] = {0, 5, 7, 1, 6, 3, 2, 4};
}  // namespace

CPropertySet_InsConfig::CPropertySet_InsConfig()
{
    SetDefaultValues();
    SetDisplayTextsOn(false);
    Init("INS_CONFIG", s_Table, ROWS);
    SetToken("INS");
}

void CPropertySet_InsConfig::SetDefaultValues()
{
    for (int i = 0; i < UNIT_ROWS; ++i)
        m_Unit[i].Assign(s_UnitDefaults[i]);
    for (bool& b : m_bView)
        b = true;
    m_OsdTransparency = 0.7f;
    m_OsdUpdatePeriod = 1.0f;
    m_OsdCompassType = 1;
    m_bOsdShowUnits = true;
    m_bOsdShowLatLong = true;
}

// The three speeds share one list, and altitude and home distance share another. The global list
// pointers are read at the moment of the call, so they must be set up before it.
void CPropertySet_InsConfig::SetPropertyLists(void* pOwner)
{
    (void)pOwner;
    CStringList* lists[UNIT_ROWS] = {g_pUnitListSpeed,  g_pUnitListSpeed, g_pUnitListSpeed,   g_pUnitListLength,
                                     g_pUnitListLength, g_pUnitListVolume, g_pUnitListFuelFlow};
    for (int i = 0; i < UNIT_ROWS; ++i)
        GetProperty(ROW_UNIT_FIRST + i)->SetList(lists[i]);
}

// The fallbacks passed here repeat the values of SetDefaultValues; change both places together.
void CPropertySet_InsConfig::PropertiesToMembers()
{
    for (int i = 0; i < UNIT_ROWS; ++i)
        m_Unit[i].Assign(MemberText(ROW_UNIT_FIRST + i, s_UnitDefaults[i]));
    // The file order differs from the member order. For r = 1 the row is 10, VIEW_ENGINE, and the
    // map gives m_bView[5], the engine's index.
    for (int r = 0; r < VIEW_ROWS; ++r)
        m_bView[s_ViewRowToIndex[r]] = MemberBool(ROW_VIEW_FIRST + r, true);
    m_OsdTransparency = MemberFloat(ROW_OSD_TRANSPARENCY, 0.7f);
    m_OsdUpdatePeriod = MemberFloat(ROW_OSD_UPDATEPERIOD, 1.0f);
    m_OsdCompassType = MemberInt(ROW_OSD_COMPASSTYPE, 1);
    m_bOsdShowUnits = MemberBool(ROW_OSD_SHOWUNITS, true);
    m_bOsdShowLatLong = MemberBool(ROW_OSD_SHOWLATLONG, true);
}

// Uses the same row arithmetic and view map as PropertiesToMembers, so a copy out and back returns
// each switch to its own index. The updating flag is left to the caller.
void CPropertySet_InsConfig::MembersToProperties()
{
    for (int i = 0; i < UNIT_ROWS; ++i)
        GetProperty(ROW_UNIT_FIRST + i)->SetListText(m_Unit[i]);
    for (int r = 0; r < VIEW_ROWS; ++r)
        GetProperty(ROW_VIEW_FIRST + r)->SetBool(m_bView[s_ViewRowToIndex[r]]);
    GetProperty(ROW_OSD_TRANSPARENCY)->SetFloat(m_OsdTransparency);
    GetProperty(ROW_OSD_UPDATEPERIOD)->SetFloat(m_OsdUpdatePeriod);
    GetProperty(ROW_OSD_COMPASSTYPE)->SetInt(m_OsdCompassType);
    GetProperty(ROW_OSD_SHOWUNITS)->SetBool(m_bOsdShowUnits);
    GetProperty(ROW_OSD_SHOWLATLONG)->SetBool(m_bOsdShowLatLong);
}

// The reset covers the whole set, not just the failing value: with all eight instruments off, the
// chosen units are lost too, even if the compass type is 2.
bool CPropertySet_InsConfig::EnsureValid()
{
    bool anyShown = false;
    for (bool b : m_bView)
        anyShown = anyShown || b;
    if (anyShown && m_OsdCompassType != 0)
        return false;
    SetDefaultValues();
    // The updating flag spans the whole copy, so the properties are changed as one programmatic
    // update.
    SetUpdating(true);
    MembersToProperties();
    SetUpdating(false);
    return true;
}
