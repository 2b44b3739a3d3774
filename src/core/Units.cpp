// Units.cpp - the unit table and conversions, number formats in a unit, the unit symbol lists,
// channel names, stick-mode tables and the physical constants.
#include "core/Units.h"

#include <cstdio>
#include <cstring>

#include "core/Property.h"
#include "core/Str.h"
#include "core/StrList.h"

// Turns SI values into numbers and printf formats for a chosen unit, and names the primary
// channels and their sticks in each stick mode. Row n of this table belongs to the UNIT_ constant
// of value n, so a new unit needs its constant and its row at the same place. Conversions, formats
// and symbol lists read their factors and symbols from here. The symbol lists and channel names
// live on the heap between their Create and Free calls, and getters give "" while the names do not
// exist. Gravity and air density are plain globals that one reset call restores.
const TUnit g_Units[UNIT_COUNT] = {
    {UNIT_GROUP_LENGTH, "METER", "m", "Meter", 1.0f},
    {UNIT_GROUP_LENGTH, "KILOMETER", "km", "Kilometer", 1000.0f},
    {UNIT_GROUP_LENGTH, "NAUTICAL_MILE", "NM", "Nautical Mile", 1852.0f},
    {UNIT_GROUP_LENGTH, "INCH", "in", "Inch", 0.0254f},
    {UNIT_GROUP_LENGTH, "FOOT", "ft", "Foot", 0.3048f},
    {UNIT_GROUP_LENGTH, "YARD", "yd", "Yard", 0.9144f},
    {UNIT_GROUP_AREA, "SQ_IN", "in2", "sq in", 0.00064516f},
    {UNIT_GROUP_SPEED, "METER_PER_SECOND", "m/s", "Meter per Second", 1.0f},
    {UNIT_GROUP_SPEED, "KILOMETER_PER_HOUR", "km/h", "Kilometer per Hour", 1.0f / 3.6f},
    {UNIT_GROUP_SPEED, "KNOT", "knot", "knot", 0.514444f},
    {UNIT_GROUP_SPEED, "FOOT_PER_MINUTE", "ft/min", "Foor per minute", 0.00508f},
    {UNIT_GROUP_MASS, "KILOGRAM", "kg", "Kilogram", 1.0f},
    {UNIT_GROUP_MASS, "POUND", "lb", "Pound", 0.453592f},
    {UNIT_GROUP_AREA_LOAD, "KG_PER_SQ_METER", "Kg/m2", "Kilogram per sq. meter", 1.0f},
    {UNIT_GROUP_AREA_LOAD, "OUNCE_PER_SQ_FT", "oz/ft2", "Ounce per sq. foot", 0.305152f},
    {UNIT_GROUP_VOLUME, "V_LITRE", "l", "Litre", 1.0f},
    {UNIT_GROUP_VOLUME, "V_CC", "cc", "Cubic Centimiter", 0.001f},
    {UNIT_GROUP_VOLUME, "V_OUNCE_US", "oz", "Ounce", 0.0295735f},
    {UNIT_GROUP_FLOW, "F_LITRE_PER_HOUR", "l/h", "Litre per hour", 1.0f / 3600.0f},
    {UNIT_GROUP_FLOW, "F_OUNCE_PER_HOUR", "oz/h", "Ounce per hour", 0.0295735f / 3600.0f},
    {UNIT_GROUP_LENGTH, "", "UNKNOWN", "UNKNOWN", 1.0f},
};

const char* GetUnitName(int unit)
{
    return g_Units[unit].symbol;
}

// The comparison is case-sensitive, so "nm" does not find "NM". "UNKNOWN" is itself a symbol in
// the table and returns UNIT_UNKNOWN, not defaultUnit.
int FindUnitBySymbol(const char* text, int defaultUnit)
{
    if (!text)
        return defaultUnit;
    for (int i = 0; i < UNIT_COUNT; ++i)
        if (std::strcmp(g_Units[i].symbol, text) == 0)
            return i;
    return defaultUnit;
}

// The unit indexes the table unchecked, so it must be 0..20. For example, 10 m/s in km/h is 10 /
// (1 / 3.6) = 36.
float ConvertToUnit(float valueSI, int unit)
{
    return valueSI / g_Units[unit].factor;
}

// ---- Number formats ----

CUnitFormat::CUnitFormat() : m_Step(0.0f), m_Maximum(0.0f), m_Flags(FLAG_ZERO_PAD | FLAG_SYMBOL), m_Unit(UNIT_UNKNOWN)
{
    // The format is empty until Set or BuildFormat runs, so printing with it before then shows
    // nothing.
    m_Format[0] = 0;
}

// Because the unit is reset here, another unit takes three steps in this order: Set, assign
// m_Unit, then BuildFormat.
void CUnitFormat::Set(float step, float maximum, int flags)
{
    m_Step = step;
    m_Maximum = maximum;
    m_Flags = flags;
    m_Unit = UNIT_UNKNOWN;
    BuildFormat();
}

// Step and maximum are in SI and are divided by the factor first, so the same fields give
// different widths per unit. Step 0.01 and maximum 100 in feet become 0.0328 and 328: two
// decimals, three digits, width 3 + 2 + 1 = 6, hence "%06.2fft" with both flags set.
void CUnitFormat::BuildFormat()
{
    // A unit out of range is formatted as UNIT_UNKNOWN with factor 1, while m_Unit keeps its
    // value.
    int unit = (m_Unit >= 0 && m_Unit < UNIT_COUNT) ? m_Unit : UNIT_UNKNOWN;
    const float factor = g_Units[unit].factor;

    // Decimals: as many as the step needs to show; a step below 0.0001 counts as none.
    float s = m_Step / factor;
    int decimals = 0;
    // The lower limit also bounds the loop to four decimals: 0.00011 passes 1 after four
    // multiplications. Zero, negative and NaN steps fail the test and give no decimals.
    if (s > 0.0001f && s < 1.0f)
    {
        while (s < 1.0f)
        {
            s *= 10.0f;
            ++decimals;
        }
    }

    // Digits before the point for the maximum (100 gives 2, 999 gives 3).
    float m = m_Maximum / factor;
    int digits = 1;
    if (m > 1.0f)
    {
        int j = 0;
        for (;;)
        {
            m = m / 10.0f;
            if (!(m > 1.0f))
                break;
            ++j;
        }
        digits = j + 1;
    }

    // The extra column is for the decimal point. No room is reserved for a minus sign, but a
    // printf width is only a minimum, so longer numbers are widened and not cut.
    int width = digits + decimals + (decimals > 0 ? 1 : 0);
    const char* symbol = (m_Flags & FLAG_SYMBOL) ? g_Units[unit].symbol : "";
    // The doubled percent signs leave one in the result. The symbol becomes part of a printf
    // format, so a unit symbol containing a percent sign would be read as a conversion.
    std::snprintf(m_Format, sizeof(m_Format), (m_Flags & FLAG_ZERO_PAD) ? "%%0%d.%df%s" : "%%%d.%df%s", width,
                  decimals, symbol);
}

// ---- Unit symbol lists ----

CStringListStatic* g_pUnitListSpeed = nullptr;
CStringListStatic* g_pUnitListLength = nullptr;
CStringListStatic* g_pUnitListVolume = nullptr;
CStringListStatic* g_pUnitListFuelFlow = nullptr;

namespace
{
// A position in these arrays is not a unit number: position 2 here is the knot, which is unit 9.
// FindUnitBySymbol leads from the symbol back to the unit.
const char* s_SpeedSymbols[4] = {g_Units[UNIT_METER_PER_SECOND].symbol, g_Units[UNIT_KILOMETER_PER_HOUR].symbol,
                                 g_Units[UNIT_KNOT].symbol, g_Units[UNIT_FOOT_PER_MINUTE].symbol};
const char* s_LengthSymbols[6] = {g_Units[UNIT_METER].symbol, g_Units[UNIT_KILOMETER].symbol,
                                  g_Units[UNIT_NAUTICAL_MILE].symbol, g_Units[UNIT_INCH].symbol,
                                  g_Units[UNIT_FOOT].symbol, g_Units[UNIT_YARD].symbol};
const char* s_VolumeSymbols[3] = {g_Units[UNIT_V_LITRE].symbol, g_Units[UNIT_V_CC].symbol,
                                  g_Units[UNIT_V_OUNCE_US].symbol};
const char* s_FuelFlowSymbols[2] = {g_Units[UNIT_F_LITRE_PER_HOUR].symbol, g_Units[UNIT_F_OUNCE_PER_HOUR].symbol};
}  // namespace

// Freeing first lets this run again without leaking, but list pointers taken earlier are then
// invalid. The counts must match the sizes of the symbol arrays.
void CreateUnitNameLists()
{
    FreeUnitNameLists();
    g_pUnitListSpeed = new CStringListStatic(s_SpeedSymbols, 4);
    g_pUnitListLength = new CStringListStatic(s_LengthSymbols, 6);
    g_pUnitListVolume = new CStringListStatic(s_VolumeSymbols, 3);
    g_pUnitListFuelFlow = new CStringListStatic(s_FuelFlowSymbols, 2);
}

void FreeUnitNameLists()
{
    delete g_pUnitListSpeed;
    delete g_pUnitListLength;
    delete g_pUnitListVolume;
    delete g_pUnitListFuelFlow;
    // Clearing the pointers makes a second call harmless, since deleting null does nothing.
    g_pUnitListSpeed = g_pUnitListLength = g_pUnitListVolume = g_pUnitListFuelFlow = nullptr;
}

// ---- Channel names and stick modes ----

namespace
{
// Indexed by channel number minus 1. The four are created and freed together, so slot 0 stands for
// all when testing whether they exist.
CStr* s_pChannelNames[4] = {nullptr, nullptr, nullptr, nullptr};
int s_ChannelNameStyle = 0;

// The translations are looked up at each use rather than kept: a pointer kept across a language
// table's lifetime would dangle when the table is replaced.
const char* Text(const char* key)
{
    return LookupDisplayText(key, false);
}

// Which channel sits at each stick position of mode 2, for modes 1..4.
const int s_StickModeTable[4][4] = {
    {1, 3, 2, 4},
    {1, 2, 3, 4},
    {4, 3, 2, 1},
    {4, 2, 3, 1},
};
}  // namespace

// Existing strings are reused, but the style goes back to 3, so any other style must be set after
// this call.
void CreateChannelNames()
{
    for (CStr*& pName : s_pChannelNames)
        if (!pName)
            pName = new CStr;
    SetChannelNameStyle(3);
}

void FreeChannelNames()
{
    for (CStr*& pName : s_pChannelNames)
    {
        delete pName;
        pName = nullptr;
    }
}

// Names are built only here. After a language change they follow once this runs again, for example
// with the value of GetChannelNameStyle.
void SetChannelNameStyle(int style)
{
    s_ChannelNameStyle = style;
    if (!s_pChannelNames[0])
        return;
    CStr& aileron = *s_pChannelNames[0];
    CStr& elevator = *s_pChannelNames[1];
    CStr& throttle = *s_pChannelNames[2];
    CStr& rudder = *s_pChannelNames[3];
    switch (style)
    {
    case 0:
        aileron.Assign(Text("IDS_CHCONFIG_AILERON"));
        elevator.Assign(Text("IDS_CHCONFIG_ELEVATOR"));
        throttle.Assign(Text("IDS_CHCONFIG_THROTTLE"));
        rudder.Assign(Text("IDS_CHCONFIG_RUDDER"));
        break;
    case 1:
    case 2:
        aileron.Assign(Text("IDS_CHCONFIG_ROLL"));
        elevator.Assign(Text("IDS_CHCONFIG_PITCH"));
        throttle.Assign(Text("IDS_CHCONFIG_THROTTLE"));
        rudder.Assign(Text("IDS_CHCONFIG_YAW"));
        break;
    case 3:
        // The translations are passed as arguments, not as the format, so a percent sign in them
        // is printed as it is.
        aileron.Format("%s/%s", Text("IDS_CHCONFIG_ROLL"), Text("IDS_CHCONFIG_AILERON"));
        elevator.Format("%s/%s", Text("IDS_CHCONFIG_PITCH"), Text("IDS_CHCONFIG_ELEVATOR"));
        throttle.Assign(Text("IDS_CHCONFIG_THROTTLE"));
        rudder.Format("%s/%s", Text("IDS_CHCONFIG_YAW"), Text("IDS_CHCONFIG_RUDDER"));
        break;
    // The unknown style has already been stored, so GetChannelNameStyle can report a number that
    // the names do not reflect.
    default:
        break;
    }
}

int GetChannelNameStyle()
{
    return s_ChannelNameStyle;
}

// The result belongs to the stored name, so do not keep it across SetChannelNameStyle or
// FreeChannelNames.
const char* GetPrimaryChannelName(int channel)
{
    if (channel < 1 || channel > 4 || !s_pChannelNames[channel - 1])
        return "";
    return *s_pChannelNames[channel - 1];
}

// In mode 1 the elevator (2) is on the left vertical axis, where mode 2 has the throttle, so the
// result is 3. Each row only swaps pairs, so mapping twice in the same mode gives back the first
// channel.
int StickModeMapChannel(int channel, int mode)
{
    if (channel < 1 || channel > 4 || mode < 1 || mode > 4)
        return channel;
    return s_StickModeTable[mode - 1][channel - 1];
}

// Null output pointers are skipped, so a caller can ask for just the axes it needs.
void GetStickModeAxisNames(int mode, const char** pLeftHorizontal, const char** pLeftVertical,
                           const char** pRightHorizontal, const char** pRightVertical)
{
    // Channels on left horizontal, left vertical, right horizontal, right vertical.
    static const int s_Layout[4][4] = {
        {CHANNEL_RUDDER, CHANNEL_ELEVATOR, CHANNEL_AILERON, CHANNEL_THROTTLE},
        {CHANNEL_RUDDER, CHANNEL_THROTTLE, CHANNEL_AILERON, CHANNEL_ELEVATOR},
        {CHANNEL_AILERON, CHANNEL_ELEVATOR, CHANNEL_RUDDER, CHANNEL_THROTTLE},
        {CHANNEL_AILERON, CHANNEL_THROTTLE, CHANNEL_RUDDER, CHANNEL_ELEVATOR},
    };
    const char** outputs[4] = {pLeftHorizontal, pLeftVertical, pRightHorizontal, pRightVertical};
    for (int i = 0; i < 4; ++i)
        if (outputs[i])
            *outputs[i] = (mode >= 1 && mode <= 4) ? GetPrimaryChannelName(s_Layout[mode - 1][i]) : "";
}

// This table, s_Layout and s_StickModeTable describe the same four modes and must be changed
// together. In mode 3, for instance, s_Layout puts aileron and elevator on the left, matching the
// row 0, 0, 1, 1.
int GetStickModeSide(int mode, int index)
{
    // 1: right stick, for aileron, elevator, throttle, rudder.
    static const int s_Right[4][4] = {
        {1, 0, 1, 0},
        {1, 1, 0, 0},
        {0, 0, 1, 1},
        {0, 1, 0, 1},
    };
    if (mode < 1 || mode > 4 || index < 0 || index > 3)
        return -1;
    return s_Right[mode - 1][index];
}

void GetStickModeSideNames(int mode, const char** pAileron, const char** pElevator, const char** pThrottle,
                           const char** pRudder)
{
    const char** outputs[4] = {pAileron, pElevator, pThrottle, pRudder};
    for (int i = 0; i < 4; ++i)
    {
        if (!outputs[i])
            continue;
        // The index is in range here, so a negative side can only mean a mode outside 1..4.
        const int side = GetStickModeSide(mode, i);
        *outputs[i] = side < 0 ? "" : Text(side ? "IDS_RIGHT_STICK" : "IDS_LEFT_STICK");
    }
}

// ---- Physical constants ----

float g_AirDensity = 1.225f;
float g_Gravity = 9.80665f;
// Nothing ties this vector to g_Gravity after a reset: code that changes one has to change the
// other.
float g_GravityVector[3] = {0.0f, 0.0f, -9.80665f};

void ResetPhysicalConstants()
{
    g_AirDensity = 1.225f;
    g_Gravity = 9.80665f;
    g_GravityVector[0] = 0.0f;
    g_GravityVector[1] = 0.0f;
    // Taken from g_Gravity, so it has to come after that assignment.
    g_GravityVector[2] = -g_Gravity;
}

float GetAirDensity()
{
    return g_AirDensity;
}
