// T_Radio.h - the radio part (RADIO blocks): CPartRadio and its property set CPropertySet_Radio.
//
// The radio runs the channel pipeline of CRadioChannels each frame with the current flight
// mode's expo, mixes and curves, forces the throttle-hold and GPS flight modes from their
// switches, and keeps the course-lock reference heading the receiver steers by.
#pragma once

#include "dynamics/Part.h"
#include "parts/T_PartPropertySet.h"
#include "parts/T_RadioChannels.h"

class CPartRadioFlightMode;

// Low-speed-mode states (GetLowSpeedModeState).
enum
{
    LOW_SPEED_MODE_NOT_APPLICABLE = -2,  // fixed-wing model
    LOW_SPEED_MODE_NOT_AVAILABLE = -1,
    LOW_SPEED_MODE_OFF = 0,
    LOW_SPEED_MODE_ON = 1,
    LOW_SPEED_MODE_DISABLED_OFF = 2,  // disabled in the current flight mode
    LOW_SPEED_MODE_DISABLED_ON = 3,
};

// The arrow keys held on the keyboard (the main object keeps them); the falcon mapping reads
// them through this hook, which stays null where there is no keyboard (all keys up).
extern void (*g_pfnReadArrowKeys)(bool* up, bool* down, bool* left, bool* right);
// The fly screen shows onboard camera n (0..5) when the camera-select channel picks it; null
// where no fly screen is (the selection is still kept in m_nSelectedCamera).
extern void (*g_pfnSelectFpvCamera)(int camera);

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
    // From last frame's OUT: the GPS mode while return to home is on, the throttle-hold mode
    // while its switch is on, else the mode switch; limited to the count.
    int GetCurrentFlightMode() const;
    bool IsCurrentFlightModeGps() const;
    // "RTH" while return to home is on (with a GPS mode), else the current group's key without
    // its "IDS_E_FMG_" prefix ("GPS", "THROTTLE_HOLD", ...).
    const char* GetCurrentFlightModeText() const;
    // Whether any flight mode of the flown model is of the GPS group.
    static bool HasFlightModeStyle12();
    bool HasGpsFlightMode() const { return m_nGpsMode >= 0; }
    void SelectFlightMode(int index);
    int GetFlightModeCount() const { return m_nFlightModes; }
    // LOW_SPEED_MODE_*.
    int GetLowSpeedModeState() const;
    // The course-lock reference (rad) the receiver's care-free steering turns the sticks by.
    float GetCourseLockHeading() const { return m_fCourseLockHeading; }
    void CaptureCourseLockReference();
    // The course-lock switch, 0..1 (above 0.5 is on).
    float GetCourseLockSwitch() const { return GetOut(RCH_CARE); }
    // The return-home switch is on (an unassigned switch stays off).
    bool IsReturnHomeOn() const { return GetOut(RCH_RTH) > 0.5f; }

    // Mixes and curves of the current flight mode on the MIXES_CURVES stage.
    void ApplyMixes(float* stage) override;
    void ApplyCurves(float* stage) override;
    // The keyboard-flight mapping of a flight mode with FALCON_ACTIVE, on the KEY stage.
    void ApplyFalconMapping(float* stage) override;

    CPartRadioFlightMode* m_apFlightModes[MAX_FLIGHT_MODES];  // not owned
    int32_t m_nFlightModes;
    int32_t m_nThrottleHoldMode;  // -1 none
    int32_t m_nGpsMode;           // -1 none
    float m_fCourseLockHeading;   // rad
    int32_t m_nRunFlightMode;     // the current flight mode during Run (from last frame's OUT)

    CPropertySet_Radio m_Set;
};
