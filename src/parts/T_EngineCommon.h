// T_EngineCommon.h - CEngineCommon, the common base of the model's power plants: the glow
// engine, the electric motor and the jet engine.
//
// It holds the run status the model object starts and stops, the arming state machine reads
// and drives, and the replay and the time machine store; a stopwatch of the time since the
// power plant was started; and the three virtual operations every kind answers (shaft speed
// in rpm, setting it, the colour of its needle on the engine instrument). The kinds add their
// shafts, fuel or current, and sound on top of it.
#pragma once

#include <cstdint>

#include "core/Stopwatch.h"
#include "core/Str.h"
#include "dynamics/Part.h"
#include "parts/T_PartRoleSound.h"
#include "sound/DX_SoundPowerPlant.h"

class CRigidBody;

// Run status of a power plant.
enum
{
    ENG_NULL = 0,           // no status yet (a freshly built base)
    ENG_NOT_STARTED = 1,    // stopped: it must be started before it runs
    ENG_READY_STARTED = 2,  // started (running, or a motor that is always ready)
};

// "ENG_NULL", "ENG_NOT_STARTED", "ENG_READY_STARTED"; "ENG_??????" for other values.
const char* EngineStatusName(int status);

// The power factor of a model's engines from its information part's BIAS_ENGINE_POWER b:
// b / 2 + 0.5 within 0.5 .. 1.5 (b = 1 gives 1); 1 without an information part.
float EnginePowerFactor(CEngineDynamic* pModel);

class CEngineCommon : public CPartPhysic, public CPartRole_Sound
{
public:
    enum { STATUS_RECORD_BYTES = 8 };

    CEngineCommon();

    // Shaft speed in revolutions per minute.
    virtual float GetRPM() = 0;
    virtual void SetRPM(float rpm) = 0;
    // Index in g_StdColors of the needle colour: 59 glow engine (yellow), 44 motor (red),
    // 50 jet engine (blue).
    virtual int GetGaugeColorIndex() = 0;

    // A power plant that needs no start (the motor) never stays ENG_NOT_STARTED: asked for
    // it, it becomes ready. Entering ENG_READY_STARTED restarts the time since started; any
    // other status clears it.
    void SetStatus(int status);
    void Start();
    // Without the requires-start flag this is Start: a motor stays ready.
    void Stop();
    // A started power plant takes at once the running state its throttle holds, as though it
    // had run there for a while (a model put into the air); the kinds whose shaft follows the
    // throttle within a moment leave it as it is.
    virtual void SettleAtThrottle() {}
    int GetStatus() const { return m_nStatus; }
    bool RequiresStart() const { return m_bRequiresStart; }
    double GetTimeSinceStarted() { return m_TimeSinceStarted.GetElapsed(); }

    // Replay record (little-endian): float32 state value (the kind's: a glow engine's shaft
    // speed in rad/s), int32 status. Returns its size.
    int WriteStatus(uint8_t* pOut, float value) const;
    // Takes the record's status as it stands (a stopped motor in an old recording included).
    void ReadStatus(const uint8_t* pRecord);
    // ReadStatus, then the state value interpolated between this record and the next (or this
    // one alone when there is no next) at fraction 0..1.
    float ReadStatusAndValue(const uint8_t* pThis, const uint8_t* pNext, float fraction);
    // Time machine: ENG_NULL in a snapshot leaves the status alone.
    void SaveStatus(int32_t* pSnapshot) const { *pSnapshot = m_nStatus; }
    void RestoreStatus(const int32_t* pSnapshot);
    // A power plant's time-machine snapshot: status (int32), then its state value (float32,
    // the shaft speed in rad/s). Restore returns the value.
    void SaveStatusAndValue(void* pSnapshot, float value) const;
    float RestoreStatusAndValue(const void* pSnapshot);

    // "Status = <name>\nTime Since Started %.1f\n\n".
    void DebugText(CStr& out);

    // The power plant's sound, once per frame from the kind's Run: the set starts when the shaft
    // turns (at once for a power plant that needs no start) and stops when it stands still; it
    // then hears the shaft speed, the throttle (0..1) and the model's position and velocity.
    void UpdateSound(float speed_radps, float throttle, const CRigidBody* pBody);
    // From the kind's ApplyProperties: loads the set `name` unless it is the one loaded (else
    // `fallback`) with its volume factor; a new set puts the power plant back to its initial run
    // state (stopped; a motor stays ready).
    void ApplySoundSet(const char* name, const char* fallback, float volumeFactor = 1.0f);
    void Pause(bool pause) override { m_SoundPlant.Pause(pause); }
    // The sound set's volume table: every power plant's 2-D debug drawing.
    void PlotSoundVolume() { m_SoundPlant.PlotVolumeTable(); }
    void Draw2DDebug() override { PlotSoundVolume(); }

    CSoundPowerPlant m_SoundPlant;

protected:
    int32_t m_nStatus;        // ENG_*
    bool m_bRequiresStart;    // cleared by the motor's constructor
    CStopwatch m_TimeSinceStarted;  // runs only while ENG_READY_STARTED
};
