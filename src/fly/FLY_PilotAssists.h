// FLY_PilotAssists.h - the beginner's helpers of the fly screen: a wing leveller on the aileron
// and an altitude hold (altitude to pitch to elevator), plus a heading controller nothing
// switches on yet; and the hover assist that a helicopter flown from the keys gets by itself.
//
// They are not model parts: the fly process runs them once a frame before the model step and
// they feed the radio like an input device, through its "AP" stage, so mixes and the model see
// them as stick inputs. An assist that is off writes nothing. A frame of zero length (paused)
// computes nothing and writes last frame's output again.
#pragma once

#include "core/PIDController.h"

class CEngineDynamic;
class CStr;

class CAutoPilotAileron
{
public:
    void Init(CEngineDynamic* pModel);
    void Free() {}
    void Step(float dt);
    void Apply();
    void DebugText(CStr& text) const;

    CEngineDynamic* m_pModel = nullptr;
    CPIDController m_Roll;
    float m_fAileron = 0.0f;
    int m_nChannel = 1;   // radio channel, counted from 1
};

class CAutoPilotElevator
{
public:
    static constexpr float DEFAULT_TARGET_M = 30.0f;

    void Init(CEngineDynamic* pModel);
    void Free() {}
    void HoldCurrentAltitude();
    void Step(float dt);
    void Apply();
    void DebugText(CStr& text) const;

    CEngineDynamic* m_pModel = nullptr;
    CPIDController m_Altitude;
    CPIDController m_Pitch;
    float m_fTargetAltitude = DEFAULT_TARGET_M;   // m
    float m_fTargetPitch = 0.0f;                  // deg
    float m_fElevator = 0.0f;
    int m_nChannel = 2;
};

class CAutoPilotHeading
{
public:
    void Init(CEngineDynamic* pModel);
    void Free() {}
    void Step(float dt);
    void Apply();
    void DebugText(CStr& text) const;

    CEngineDynamic* m_pModel = nullptr;
    CPIDController m_Heading;
    float m_fTargetHeading = 0.0f;   // rad
    float m_fAileron = 0.0f;
    int m_nChannel = 1;
};

// A helicopter flown from the keys. An unstabilised rotor head holds no attitude: with the cyclic
// centred the model tilts slowly, and the tail rotor's thrust pushes it sideways (about
// 0.6 m/s^2 for the 50-size) until a skid catches the ground and rolls it over. A pilot with a
// transmitter trims and corrects that many times a second; arrow keys cannot. So, as a
// flybarless unit's beginner mode does, the arrows ask for a speed over the ground (full
// deflection SPEED_MPS, forward and sideways) and the assist tilts the model for it: released,
// it levels the model, brakes it and keeps it about where it came to a stop. The
// collective and the rudder stay the pilot's. On the ground it keeps the cyclic centred and takes
// the place it holds from where the model lifts off.
class CHoverAssist
{
public:
    static constexpr float SPEED_MPS = 4.0f;   // speed asked by a full arrow
    static constexpr float TILT_DEG = 20.0f;   // the most it tilts the model

    void Init(CEngineDynamic* pModel);
    // One step: reads the pilot's aileron and elevator of the radio's last frame.
    void Step(float dt);
    void Apply();
    void DebugText(CStr& text) const;

    CEngineDynamic* m_pModel = nullptr;
    float m_fAileron = 0.0f, m_fElevator = 0.0f;    // last outputs
    float m_fBank = 0.0f, m_fPitch = 0.0f;          // attitude asked, deg
    float m_fDriftX = 0.0f, m_fDriftY = 0.0f;       // m drifted off the way asked, body right and forward
};

// The three assists and their switches, as the fly process keeps them.
class CPilotAssists
{
public:
    // After a model has loaded: fresh controllers bound to it; the switches stay as they were.
    void Create(CEngineDynamic* pModel);
    // Once a frame, before the model step: the steps, then the outputs. `keysFly`: the keyboard
    // (or the mouse) flies the model, which gives a helicopter the hover assist.
    void Step(float dt, bool keysFly = false);
    void SetAltitudeAssist(bool on);
    void ToggleAileronAssist() { m_bAileron = !m_bAileron; }
    // The model debug text's part: aileron, altitude and heading, in that order (those that run).
    void DebugText(CStr& text) const;

    bool m_bAltitude = false;
    bool m_bAileron = false;
    bool m_bHeading = false;   // nothing sets it
    CAutoPilotAileron m_Aileron;
    CAutoPilotElevator m_Elevator;
    CAutoPilotHeading m_HeadingAssist;
    CHoverAssist m_Hover;
    bool m_bHoverOn = false;   // the hover assist ran in the last step
};
