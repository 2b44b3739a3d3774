// T_Radio.h - the radio part (RADIO blocks): CPartRadio and its property set CPropertySet_Radio.
//
// The part reads, writes and edits its block; its flight behaviour is added on top of
// this class (until then it applies no force).
#pragma once

#include "dynamics/Part.h"
#include "parts/T_PartPropertySet.h"
#include "parts/T_RadioChannels.h"

class CPartRadioFlightMode;

class CPropertySet_Radio : public CPropertySet_Part
{
public:
    enum
    {
        ROW_DESCRIPTION = 0,
        ROWS  // 1
    };

    CPropertySet_Radio();
    static const TPartPropertyRow* Table();
};

// The pilot's transmitter: each frame the controls become the 49 OUT channels (the stages
// are CRadioChannels'); it also keeps the model's flight modes (up to four).
class CPartRadio : public CPart, public CRadioChannels
{
public:
    enum { MAX_FLIGHT_MODES = 4 };

    CPartRadio();
    CPropertySet* GetPropertySet() override { return &m_Set; }
    void Run() override;
    // Collects the flight modes and sets the held defaults of unmapped functions.
    int ApplyProperties() override;
    void DebugPrint(CStr& out) override;

    // ---- Flight modes ----
    bool HasFlightMode(int index) const;
    // The group index (0..15) of that flight mode.
    int GetFlightModeId(int index) const;
    const char* GetFlightModeName(int index) const;
    // From last frame's OUT: the throttle-hold mode while its switch is on, else the mode
    // switch; limited to the count.
    int GetCurrentFlightMode() const;
    bool IsCurrentFlightModeGps() const;
    void SelectFlightMode(int index);
    int GetFlightModeCount() const { return m_nFlightModes; }

    CPartRadioFlightMode* m_apFlightModes[MAX_FLIGHT_MODES];  // not owned
    int32_t m_nFlightModes;
    int32_t m_nThrottleHoldMode;  // -1 none
    int32_t m_nGpsMode;           // -1 none
    float m_fCourseLockHeading;   // rad

    CPropertySet_Radio m_Set;
};
