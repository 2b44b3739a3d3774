// LandingByKeys: a pilot on the keyboard landing the trainer the way the first landing row's
// words tell him, with a person's timing. He looks about ten times a second, and what he decides
// reaches the keys a quarter of a second later, one key at a time; a key is tapped, never held:
// the arrow keys' stick springs back to the middle when let go.
// - The wings: kept level with taps of Left and Right; higher than 3 m up he banks a little to
//   stay over the runway's centre line.
// - The elevator: left alone until the model is some 4 m up; then a tap of Up each time it sinks
//   faster than it should, which is gentler the lower it is (0.1 m/s plus 0.7 m/s for each metre),
//   at most one tap in 0.4 s. Tapped for 0.15 s, Up raises the nose by a few degrees and the
//   model sinks half a metre a second slower for a while.
// The flight tests and the end-to-end tests fly the same pilot: each gives him what the model's
// state shows and presses the key he asks for.
#pragma once

#include <algorithm>
#include <cmath>

#include "core/MathUtil.h"

namespace landingbykeys
{
// What the pilot sees at a look.
struct TLook
{
    double time_s = 0.0;
    float height_m = 0.0f;     // the wheels above the runway
    float vz_mps = 0.0f;       // upwards
    float roll_deg = 0.0f;     // positive: banked to the left (Right levels it)
    float heading_deg = 0.0f;  // compass
    float lineHeading_deg = 0.0f;   // the direction of the landing along the centre line
    float cross_m = 0.0f;      // left of the centre line, looking the way the model lands
};

enum EKey
{
    KEY_NONE,
    KEY_UP,
    KEY_LEFT,
    KEY_RIGHT
};

struct TTap
{
    EKey key = KEY_NONE;
    double hold_s = 0.0;
};

class CLandingByKeys
{
public:
    static constexpr double kLook_s = 0.1;       // between looks while no key is pressed
    static constexpr double kReaction_s = 0.25;  // from a look to its key
    static constexpr double kUpTap_s = 0.15;
    static constexpr double kWingTap_s = 0.1;

    // The tap this look asks for (KEY_NONE: look again after kLook_s).
    TTap Decide(const TLook& l)
    {
        TTap tap;
        const bool onWheels = l.height_m < 0.05f;
        if (!onWheels && l.time_s - m_lastUp_s >= 0.4 && l.height_m < 4.0f && l.vz_mps < -(0.1f + 0.7f * l.height_m))
        {
            m_lastUp_s = l.time_s;
            tap.key = KEY_UP;
            tap.hold_s = kUpTap_s;
            return tap;
        }
        // Off the line the pilot wants the heading back towards it, a degree and a half per metre
        // up to 40 m off.
        const float dev = WrapDeg180Value(l.lineHeading_deg + std::atan(l.cross_m / 40.0f) * RAD_TO_DEG - l.heading_deg);
        const float rollWant = l.height_m < 3.0f ? 0.0f : std::clamp(-dev, -10.0f, 10.0f);
        const float error = l.roll_deg - rollWant;
        if (std::fabs(error) > 4.0f && l.time_s - m_lastWing_s >= 0.5)
        {
            m_lastWing_s = l.time_s;
            tap.key = error > 0.0f ? KEY_RIGHT : KEY_LEFT;
            tap.hold_s = kWingTap_s;
        }
        return tap;
    }

private:
    double m_lastUp_s = -10.0;
    double m_lastWing_s = -10.0;
};
}  // namespace landingbykeys
