// J2_KeyboardAxes.h - the six keyboard axes: pairs of user commands that move a value between
// -1 and 1, read from and written to the AXIS_KEYBOARD blocks of the configuration file.
//
// The axes follow the key events of their twelve commands (UC_KEYAXIS_1_INC ..
// UC_KEYAXIS_6_DEC) in the main key chain and advance once per frame; the input hub exposes
// their values as the input axes AXIS_KEYBOARD_1 .. AXIS_KEYBOARD_6.
//
// An axis that stays where it is left (the throttle) answers a tap with one small step
// (KEY_TAP_STEP), whatever the frame rate and however short the tap; held longer than
// KEY_HOLD_DELAY it then runs so that a hold of its full-range time crosses the whole range
// (the step and the wait included). A pilot can so set a hover throttle by taps and cross the
// range by a hold.
#pragma once

#include <cstdint>

class CLoader;
class CFile;
struct TKeyEvent;

enum
{
    KEYBOARD_AXIS_COUNT = 6,
    AXIS_KEYBOARD_1 = 3,  // input axis ids 3..8 are AXIS_KEYBOARD_1..6
    AXIS_UNKNOWN = 9,     // not configured
};

// The step of one tap on an axis without auto-centre: 2.5 % of its travel.
constexpr float KEY_TAP_STEP = 0.05f;
// How long such a key is held before the axis starts running, s.
constexpr float KEY_HOLD_DELAY = 0.2f;

struct TKeyboardAxis
{
    float value = 0.0f;
    int32_t axisId = AXIS_UNKNOWN;
    float minimum = -1.0f;
    float maximum = 1.0f;
    float centre = 0.0f;
    float speed = 0.0f;           // units per second
    float timeFullRange = 0.0f;   // seconds from minimum to maximum, at least 0.001 once set
    uint8_t autoCentre = 1;
    uint8_t movingUp = 0;
    uint8_t movingDown = 0;
    float heldFor = 0.0f;         // s the moving key has been held (taps and holds)

    // Time (at least 0.001 s) and the speed that follows from it.
    void SetRate(float seconds);
    void Set(int id, float seconds, bool bAutoCentre);
};

class CKeyboardAxes
{
public:
    CKeyboardAxes();

    // Reads the AXIS_KEYBOARD blocks at the reader's level: true when it read them all, false
    // when it stopped at a block naming no keyboard axis or a duplicate (later blocks ignored).
    bool Load(CLoader* pLoader);
    // The "Keyboard Axes" comment header and one block per configured axis.
    void Save(CFile* pFile) const;
    void SetDefaults();
    // Follows the axis commands' key events: the is-down or repeat edge sets the slot's moving
    // flag, the going-up edge clears it. Never consumes the event: always 0.
    int DeliverKeyEvent(const TKeyEvent& event);
    // Moves every axis by its speed over dt seconds (the frame's time step).
    void Update(float dt);
    // Every axis at rest: the throttle (slot 2) at its bottom, the others at their centres,
    // no key held. A newly chosen keyboard map starts from here, so it starts nothing.
    void Rest();
    // True when at least one axis is configured.
    bool HasConfiguredAxes() const;

    TKeyboardAxis& GetAxis(int n) { return m_Axes[n]; }
    const TKeyboardAxis& GetAxis(int n) const { return m_Axes[n]; }

private:
    TKeyboardAxis m_Axes[KEYBOARD_AXIS_COUNT];
};

// The program's keyboard axes; created before CConfig::Init2 runs.
extern CKeyboardAxes* g_pKeyboardAxes;
