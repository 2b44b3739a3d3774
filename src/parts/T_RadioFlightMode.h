// T_RadioFlightMode.h - a flight mode of the radio with its mixes and curves (RADIO_FLIGHT_MODE blocks): CPartRadioFlightMode and its property set CPropertySet_RadioFlightMode.
//
// A flight mode is a named set of transmitter settings the pilot selects with the flight-mode
// switch: expo per channel, eight mixes and four curves, and a few switches. The radio
// collects up to four of them and applies the current one's settings every frame; the mixes
// and curves are records of the property set, their channel positions resolved when the part
// is applied.
#pragma once

#include "core/Str.h"
#include "dynamics/Part.h"
#include "parts/T_PartPropertySet.h"

class CEngineDynamic;

// What a mix and a curve share: a master and a slave channel named by their signals.
struct TRadioLink
{
    TRadioLink();
    // Reads active, description, master and slave from the four rows after the name row.
    void Read(const CPropertySet_Part& set, int nameRow);

    CStr description;
    bool active;
    CStr master;  // "<token>:<output>" signal names of the model
    CStr slave;
    // Index in the model's signal-name list: 0 for an empty name, -1 when not found.
    int32_t masterPosition;
    int32_t slavePosition;
    // The radio channel (0..48) each position designates, -1 when it designates none.
    int32_t masterChannel;
    int32_t slaveChannel;
};

// A mix: a share of the master channel added to the slave channel.
struct TRadioMix : TRadioLink
{
    TRadioMix();

    float travelUp, travelCentre, travelDown;  // percent
};

// A curve: the slave channel replaced by a five-point function of the master channel.
struct TRadioCurve : TRadioLink
{
    TRadioCurve();

    float points[5];  // the slave at master -1, -0.5, 0, 0.5, +1

    // The slave's value for a master value: piecewise linear, the end points held beyond +-1.
    float Evaluate(float master) const;
    // A size x size thumbnail at (x, y) (window pixels, y down) in the current colour: the
    // outline, the description above it, the four segments and a dot at each segment's start.
    void Draw(int x, int y, int size) const;
};

class CPropertySet_RadioFlightMode : public CPropertySet_Part
{
public:
    enum
    {
        ROW_NAME = 0,
        ROW_GRAPHIC_STYLE,
        ROW_EXP_AILERON,
        ROW_EXP_ELEVATOR,
        ROW_VIRTUAL_CYCLIC_RING,
        ROW_EXP_THROTTLE,
        ROW_EXP_THROTTLE_CENTRED,
        ROW_EXP_RUDDER,
        ROW_EXP_CH5,
        ROW_EXP_CH6,
        ROW_EXP_CH7,
        ROW_STICKPOS_STOPMOTOR_DISABLE,
        ROW_ALT_FORCE_ENABLE,
        ROW_ALT_FORCE_DISABLE,
        ROW_MIXES,
        ROW_FALCON_ACTIVE,
        ROW_MIXES_2,
        ROW_MIX_NAME_1,
        ROW_MIX_ACTIVE_1,
        ROW_MIX_DESCRIPTION_1,
        ROW_MIX_CHT_MASTER_1,
        ROW_MIX_CHT_SLAVE_1,
        ROW_MIX_TRAVEL_UP_1,
        ROW_MIX_TRAVEL_CENTER_1,
        ROW_MIX_TRAVEL_DOWN_1,
        ROW_MIX_NAME_2,
        ROW_MIX_ACTIVE_2,
        ROW_MIX_DESCRIPTION_2,
        ROW_MIX_CHT_MASTER_2,
        ROW_MIX_CHT_SLAVE_2,
        ROW_MIX_TRAVEL_UP_2,
        ROW_MIX_TRAVEL_CENTER_2,
        ROW_MIX_TRAVEL_DOWN_2,
        ROW_MIX_NAME_3,
        ROW_MIX_ACTIVE_3,
        ROW_MIX_DESCRIPTION_3,
        ROW_MIX_CHT_MASTER_3,
        ROW_MIX_CHT_SLAVE_3,
        ROW_MIX_TRAVEL_UP_3,
        ROW_MIX_TRAVEL_CENTER_3,
        ROW_MIX_TRAVEL_DOWN_3,
        ROW_MIX_NAME_4,
        ROW_MIX_ACTIVE_4,
        ROW_MIX_DESCRIPTION_4,
        ROW_MIX_CHT_MASTER_4,
        ROW_MIX_CHT_SLAVE_4,
        ROW_MIX_TRAVEL_UP_4,
        ROW_MIX_TRAVEL_CENTER_4,
        ROW_MIX_TRAVEL_DOWN_4,
        ROW_MIX_NAME_5,
        ROW_MIX_ACTIVE_5,
        ROW_MIX_DESCRIPTION_5,
        ROW_MIX_CHT_MASTER_5,
        ROW_MIX_CHT_SLAVE_5,
        ROW_MIX_TRAVEL_UP_5,
        ROW_MIX_TRAVEL_CENTER_5,
        ROW_MIX_TRAVEL_DOWN_5,
        ROW_MIX_NAME_6,
        ROW_MIX_ACTIVE_6,
        ROW_MIX_DESCRIPTION_6,
        ROW_MIX_CHT_MASTER_6,
        ROW_MIX_CHT_SLAVE_6,
        ROW_MIX_TRAVEL_UP_6,
        ROW_MIX_TRAVEL_CENTER_6,
        ROW_MIX_TRAVEL_DOWN_6,
        ROW_MIX_NAME_7,
        ROW_MIX_ACTIVE_7,
        ROW_MIX_DESCRIPTION_7,
        ROW_MIX_CHT_MASTER_7,
        ROW_MIX_CHT_SLAVE_7,
        ROW_MIX_TRAVEL_UP_7,
        ROW_MIX_TRAVEL_CENTER_7,
        ROW_MIX_TRAVEL_DOWN_7,
        ROW_MIX_NAME_8,
        ROW_MIX_ACTIVE_8,
        ROW_MIX_DESCRIPTION_8,
        ROW_MIX_CHT_MASTER_8,
        ROW_MIX_CHT_SLAVE_8,
        ROW_MIX_TRAVEL_UP_8,
        ROW_MIX_TRAVEL_CENTER_8,
        ROW_MIX_TRAVEL_DOWN_8,
        ROW_CURVES,
        ROW_CURVE_NAME_1,
        ROW_CURVE_ACTIVE_1,
        ROW_CURVE_DESCRIPTION_1,
        ROW_CURVE_CHT_MASTER_1,
        ROW_CURVE_CHT_SLAVE_1,
        ROW_CURVE_POSITION_100_1,
        ROW_CURVE_POSITION_50_1,
        ROW_CURVE_POSITION_0_1,
        ROW_CURVE_POSITION_m50_1,
        ROW_CURVE_POSITION_m100_1,
        ROW_CURVE_NAME_2,
        ROW_CURVE_ACTIVE_2,
        ROW_CURVE_DESCRIPTION_2,
        ROW_CURVE_CHT_MASTER_2,
        ROW_CURVE_CHT_SLAVE_2,
        ROW_CURVE_POSITION_100_2,
        ROW_CURVE_POSITION_50_2,
        ROW_CURVE_POSITION_0_2,
        ROW_CURVE_POSITION_m50_2,
        ROW_CURVE_POSITION_m100_2,
        ROW_CURVE_NAME_3,
        ROW_CURVE_ACTIVE_3,
        ROW_CURVE_DESCRIPTION_3,
        ROW_CURVE_CHT_MASTER_3,
        ROW_CURVE_CHT_SLAVE_3,
        ROW_CURVE_POSITION_100_3,
        ROW_CURVE_POSITION_50_3,
        ROW_CURVE_POSITION_0_3,
        ROW_CURVE_POSITION_m50_3,
        ROW_CURVE_POSITION_m100_3,
        ROW_CURVE_NAME_4,
        ROW_CURVE_ACTIVE_4,
        ROW_CURVE_DESCRIPTION_4,
        ROW_CURVE_CHT_MASTER_4,
        ROW_CURVE_CHT_SLAVE_4,
        ROW_CURVE_POSITION_100_4,
        ROW_CURVE_POSITION_50_4,
        ROW_CURVE_POSITION_0_4,
        ROW_CURVE_POSITION_m50_4,
        ROW_CURVE_POSITION_m100_4,
        ROWS  // 122
    };

    enum { MIXES = 8, CURVES = 4, MIX_ROWS = 8, CURVE_ROWS = 10 };

    CPropertySet_RadioFlightMode();
    static const TPartPropertyRow* Table();
    // The plain copy, then the records and the group index.
    void PropertiesToMembers() override;
    // The group index from the group key, and which editor rows are live.
    void UpdateControlStates();
    // Resolves the mixes' and curves' positions in the model's signal list (nothing while the
    // model has none).
    void ResolvePositions(CEngineDynamic* pModel);

    int32_t m_nGroup;  // flight-mode group 0..15 (0 when the key is not in the list)
    TRadioMix m_aMixes[MIXES];
    TRadioCurve m_aCurves[CURVES];
};

// Flight-mode groups with a meaning of their own.
enum
{
    FMG_UNDEFINED = 0,
    FMG_THROTTLE_HOLD = 9,
    FMG_GPS = 12,
};

class CPartRadioFlightMode : public CPart
{
public:
    CPartRadioFlightMode();
    CPropertySet* GetPropertySet() override { return &m_Set; }
    // Resolves the mix and curve positions and has the model information rebuild its arming
    // summary (which lists the modes that allow the stick-position motor stop).
    int ApplyProperties() override;

    int GetGroup() const { return m_Set.m_nGroup; }

    CPropertySet_RadioFlightMode m_Set;
};
