// T_EngineCommon.h - CEngineCommon, the common base of the glow engine, the electric motor and
// the jet engine: their run status and the three virtual operations they add.
//
// The power plants' behaviour (start and stop, sound, shaft integration) is built on this
// class with their own parts; here are the slots every kind fills.
#pragma once

#include "dynamics/Part.h"

enum
{
    ENG_NULL = 0,
    ENG_NOT_STARTED = 1,
    ENG_READY_STARTED = 2,
};

class CEngineCommon : public CPartPhysic
{
public:
    CEngineCommon() : m_nStatus(ENG_NOT_STARTED), m_bCanBeStopped(true) {}

    // Shaft speed in rpm.
    virtual float GetRPM() { return 0.0f; }
    virtual void SetRPM(float rpm) { (void)rpm; }
    // The colour index of the kind's gauge (engine 59, motor 44, jet engine 50).
    virtual int GetGaugeColourIndex() = 0;

    int m_nStatus;         // ENG_*
    bool m_bCanBeStopped;  // cleared by the motor
};
