// FLY_TimeMachine.h - undoes a crash: a ring of snapshots of the model's flight state, four a
// second while it flies faster than 2 m/s, and a rewind to the snapshot about three seconds of
// moving flight before the newest one, with every part's own state.
//
// Owned and called by the fly process only: it records once a frame (outside the reset phases
// that follow a crash and while not frozen, so the crash itself never becomes the target), and a
// reset by time machine rewinds. Each part keeps its own words in each snapshot (TPartSnapshot),
// so twin engines and two batteries come back each as it was.
#pragma once

#include <cstdint>
#include <vector>

#include "core/MathUtil.h"
#include "core/SignalGen.h"
#include "dynamics/Part.h"

class CEngineDynamic;

class CTimeMachine
{
public:
    enum { SLOTS = 256, REWIND_DISTANCE = 12 };
    static constexpr float PERIOD_S = 0.25f;
    static constexpr float MIN_SPEED_SQ = 4.0f;   // (m/s)^2: only moving flight is kept
    // An automatic reset this soon after a rewind is the same crash again: the model goes to
    // its start instead of into the same crash over and over.
    static constexpr double REPEAT_CRASH_S = 8.0;

    struct TSnapshot
    {
        double time = 0.0;   // application time; 0 marks an empty slot
        TVec3 position, velocity, angularVelocity;
        float attitude[3] = {0, 0, 0};   // heading, pitch, roll, rad
        std::vector<TPartSnapshot> parts;   // one per part, in part-set order
    };

    CTimeMachine();
    // Every slot empty (a model load, reset, placement or wrap).
    void Reset();
    // Once a frame: a snapshot when one is due, the model moves faster than 2 m/s and `allowed`
    // (not in the reset phases after a crash, not frozen).
    void Record(CEngineDynamic* pModel, bool allowed);
    // The slot 12 before the newest, or -1 when it is empty.
    int GetRewindIndex() const;
    // Puts the model back to that snapshot, repaired, and forgets the snapshots after it. False,
    // with nothing changed, when there is none. *pPosition (may be null) receives where the model
    // went, for the cameras to follow.
    bool Rewind(CEngineDynamic* pModel, TVec3* pPosition);
    // Whether a reset at application time `now` may rewind: the pilot's own time-machine command
    // always may, an automatic reset only when the last rewind is REPEAT_CRASH_S or more ago.
    bool RewindAllowed(double now, bool automatic) const;

    const TSnapshot& GetSlot(int i) const { return m_aSlots[i & (SLOTS - 1)]; }
    int GetNextIndex() const { return m_NextIndex; }
    double GetLastRewindTime() const { return m_LastRewind; }

private:
    CPeriodicTrigger m_Trigger;
    TSnapshot m_aSlots[SLOTS];
    int32_t m_NextIndex = 0;
    double m_LastRewind = -1.0;   // application time of the last rewind, -1 for none
};
