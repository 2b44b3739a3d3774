// The program's one time source: a monotonic counter and a wall clock.
//
// Stopwatches, the frame clock, blinkers, trackers and the log read time only through this
// file, so a test can install a fake source and drive time without sleeping. The source is a
// plain interface behind one global pointer; the default reads the system clocks.
#pragma once
#include <cstdint>

struct TPlatLocalTime
{
    int year, month, day;        // month 1..12, day 1..31
    int hour, minute, second;
    int millisecond;
    int dayOfWeek;               // 0 = Sunday
};

class IPlatTimeSource
{
public:
    virtual ~IPlatTimeSource() = default;
    // Monotonic counter in ticks; PLAT_TicksPerSecond ticks make one second.
    virtual int64_t Ticks() = 0;
    virtual int64_t TicksPerSecond() = 0;
    // Local wall-clock time.
    virtual void LocalTime(TPlatLocalTime& out) = 0;
    // Seconds since 1970-01-01 UTC.
    virtual int64_t UnixTime() = 0;
    // Sleeps (or, for a fake source, advances the counter by) the given time.
    virtual void Sleep(double seconds) = 0;
};

// The installed source. Never null: the system clock is installed at start.
IPlatTimeSource* PLAT_GetTimeSource();
// Installs another source (tests); null puts the system clock back. The caller owns the source.
void PLAT_SetTimeSource(IPlatTimeSource* source);

inline int64_t PLAT_Ticks() { return PLAT_GetTimeSource()->Ticks(); }
inline int64_t PLAT_TicksPerSecond() { return PLAT_GetTimeSource()->TicksPerSecond(); }
inline void PLAT_LocalTime(TPlatLocalTime& out) { PLAT_GetTimeSource()->LocalTime(out); }
inline int64_t PLAT_UnixTime() { return PLAT_GetTimeSource()->UnixTime(); }
// A precise sleep (clock_nanosleep on the monotonic clock with the system source).
inline void PLAT_SleepPrecise(double seconds) { PLAT_GetTimeSource()->Sleep(seconds); }

// A source for tests: time moves only when the test says so.
class CPlatFakeTime : public IPlatTimeSource
{
public:
    int64_t ticks = 0;
    int64_t ticksPerSecond = 1000000000;   // nanoseconds
    TPlatLocalTime local{2026, 1, 2, 3, 4, 5, 6, 5};
    int64_t unixTime = 1767323045;

    void Advance(double seconds) { ticks += (int64_t)(seconds * (double)ticksPerSecond); }
    int64_t Ticks() override { return ticks; }
    int64_t TicksPerSecond() override { return ticksPerSecond; }
    void LocalTime(TPlatLocalTime& out) override { out = local; }
    int64_t UnixTime() override { return unixTime; }
    void Sleep(double seconds) override { Advance(seconds); }
};
