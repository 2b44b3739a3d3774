// ConfigInsSet.h - CPropertySet_InsConfig, the instrument and on-screen-display settings
// (set type "INS_CONFIG", file "Instruments.txt"): units of the read-outs, which instruments
// are shown, and the on-screen display's look. The configuration object owns the one set.
//
// Only loading, saving and the validity check are built here; the settings page and the
// instrument panel that use the values belong to the flight screen.
#pragma once

#include "core/PropertySet.h"
#include "core/Str.h"

class CPropertySet_InsConfig : public CPropertySet
{
public:
    enum
    {
        UNIT_ROWS = 7,
        VIEW_ROWS = 8,
        ROWS = 23,
    };

    CPropertySet_InsConfig();

    void PropertiesToMembers() override;
    void MembersToProperties() override;
    void SetDefaultValues() override;
    void SetPropertyLists(void* pOwner) override;

    // When no instrument is shown or the compass type is 0: defaults, pushed into the properties.
    // Returns whether it had to restore them.
    bool EnsureValid();

    // Unit symbols, in the order ground speed, air speed, vertical speed, altitude, home
    // distance, fuel, fuel rate.
    CStr m_Unit[UNIT_ROWS];
    // Instruments 0..7: RADIO, AIRSPEED, ALTIMETER, CLIMB_RATE, COMPASS, ENGINE, HORIZON, FUEL.
    bool m_bView[VIEW_ROWS];
    float m_OsdTransparency;
    float m_OsdUpdatePeriod;  // seconds
    int m_OsdCompassType;
    bool m_bOsdShowUnits;
    bool m_bOsdShowLatLong;
};

// Created by CConfig::Init1.
extern CPropertySet_InsConfig* g_pInsConfig;
