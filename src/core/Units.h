// Units.h - measurement units, number formats in a unit, channel names and stick modes, and the
// two physical constants every aerodynamic part reads.
//
// Internal values are SI. A unit's factor is SI units per one unit, so value_si / factor is the
// value shown in the unit. Volume and flow use the litre as their base, not the cubic metre.
#pragma once

class CStringListStatic;

enum
{
    UNIT_METER = 0,
    UNIT_KILOMETER = 1,
    UNIT_NAUTICAL_MILE = 2,
    UNIT_INCH = 3,
    UNIT_FOOT = 4,
    UNIT_YARD = 5,
    UNIT_SQ_IN = 6,
    UNIT_METER_PER_SECOND = 7,
    UNIT_KILOMETER_PER_HOUR = 8,
    UNIT_KNOT = 9,
    UNIT_FOOT_PER_MINUTE = 10,
    UNIT_KILOGRAM = 11,
    UNIT_POUND = 12,
    UNIT_KG_PER_SQ_METER = 13,
    UNIT_OUNCE_PER_SQ_FT = 14,
    UNIT_V_LITRE = 15,
    UNIT_V_CC = 16,
    UNIT_V_OUNCE_US = 17,
    UNIT_F_LITRE_PER_HOUR = 18,
    UNIT_F_OUNCE_PER_HOUR = 19,
    UNIT_UNKNOWN = 20,
    UNIT_COUNT = 21,
};

// Unit groups.
enum
{
    UNIT_GROUP_LENGTH = 0,
    UNIT_GROUP_AREA = 1,
    UNIT_GROUP_SPEED = 2,
    UNIT_GROUP_MASS = 3,
    UNIT_GROUP_AREA_LOAD = 4,
    UNIT_GROUP_VOLUME = 5,
    UNIT_GROUP_FLOW = 6,
};

struct TUnit
{
    int group;
    const char* internalName;
    const char* symbol;
    const char* displayName;
    float factor;  // SI (or litres) per one unit
};

extern const TUnit g_Units[UNIT_COUNT];

// The unit's symbol; callers pass 0..20.
const char* GetUnitName(int unit);
// The first unit whose symbol equals text exactly, else defaultUnit.
int FindUnitBySymbol(const char* text, int defaultUnit);
// value / factor, in single precision.
float ConvertToUnit(float valueSI, int unit);

// printf format of a value shown in a unit, e.g. "%05.1fm".
class CUnitFormat
{
public:
    enum
    {
        FLAG_ZERO_PAD = 0x1,
        FLAG_SYMBOL = 0x2,
        FORMAT_SIZE = 64,
    };

    CUnitFormat();
    // Stores step, maximum and flags, sets the unit to UNIT_UNKNOWN and builds the format.
    void Set(float step, float maximum, int flags);
    // Builds the format from the fields (set m_Unit first for another unit).
    void BuildFormat();
    const char* GetFormat() const { return m_Format; }

    float m_Step;
    float m_Maximum;
    int m_Flags;
    int m_Unit;
    char m_Format[FORMAT_SIZE];
};

// The unit symbol lists offered by the instrument settings (valid between Create and Free).
extern CStringListStatic* g_pUnitListSpeed;     // m/s, km/h, knot, ft/min
extern CStringListStatic* g_pUnitListLength;    // m, km, NM, in, ft, yd
extern CStringListStatic* g_pUnitListVolume;    // l, cc, oz
extern CStringListStatic* g_pUnitListFuelFlow;  // l/h, oz/h
void CreateUnitNameLists();
void FreeUnitNameLists();

// ---- Channel names and stick modes ----
// Primary channels, counted from 1.
enum
{
    CHANNEL_AILERON = 1,
    CHANNEL_ELEVATOR = 2,
    CHANNEL_THROTTLE = 3,
    CHANNEL_RUDDER = 4,
};

// Creates the four channel names and applies style 3 (needs the translator).
void CreateChannelNames();
void FreeChannelNames();
// 0 aileron/elevator/throttle/rudder; 1, 2 roll/pitch/throttle/yaw; 3 "roll/aileron",
// "pitch/elevator", throttle, "yaw/rudder"; other styles keep the names. The style is stored.
void SetChannelNameStyle(int style);
int GetChannelNameStyle();
// The name of primary channel 1..4 ("" before CreateChannelNames or outside 1..4).
const char* GetPrimaryChannelName(int channel);
// The channel at the same stick position in mode 2; the channel itself when above 4 or when
// the mode is not 1..4.
int StickModeMapChannel(int channel, int mode);
// The channel names on the sticks of a mode; "" for modes other than 1..4.
void GetStickModeAxisNames(int mode, const char** pLeftHorizontal, const char** pLeftVertical,
                           const char** pRightHorizontal, const char** pRightVertical);
// The stick that carries primary channel index 0..3 (aileron, elevator, throttle, rudder) in a
// mode: 0 left, 1 right; -1 for modes other than 1..4 or another index.
int GetStickModeSide(int mode, int index);
// The translated stick side of each channel; "" for modes other than 1..4.
void GetStickModeSideNames(int mode, const char** pAileron, const char** pElevator,
                           const char** pThrottle, const char** pRudder);

// ---- Physical constants ----
extern float g_AirDensity;       // kg/m^3
extern float g_Gravity;          // m/s^2
extern float g_GravityVector[3]; // world frame, z up
// Sets the three to their values (first step of the main object's Init).
void ResetPhysicalConstants();
float GetAirDensity();
