#include "platform/Plat_Time.h"

#include <time.h>
#include <cerrno>

namespace {

class CSystemTime : public IPlatTimeSource
{
public:
    int64_t Ticks() override
    {
        timespec ts;
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return (int64_t)ts.tv_sec * 1000000000 + ts.tv_nsec;
    }
    int64_t TicksPerSecond() override { return 1000000000; }
    void LocalTime(TPlatLocalTime& out) override
    {
        timespec ts;
        clock_gettime(CLOCK_REALTIME, &ts);
        tm t;
        localtime_r(&ts.tv_sec, &t);
        out.year = t.tm_year + 1900;
        out.month = t.tm_mon + 1;
        out.day = t.tm_mday;
        out.hour = t.tm_hour;
        out.minute = t.tm_min;
        out.second = t.tm_sec;
        out.millisecond = (int)(ts.tv_nsec / 1000000);
        out.dayOfWeek = t.tm_wday;
    }
    int64_t UnixTime() override { return (int64_t)time(nullptr); }
    void Sleep(double seconds) override
    {
        if (!(seconds > 0.0))
            return;
        timespec until;
        clock_gettime(CLOCK_MONOTONIC, &until);
        int64_t ns = until.tv_nsec + (int64_t)(seconds * 1e9);
        until.tv_sec += (time_t)(ns / 1000000000);
        until.tv_nsec = (long)(ns % 1000000000);
        // Absolute deadline: a signal that interrupts the sleep does not shorten or lengthen it.
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
        }
    }
};

CSystemTime s_systemTime;
IPlatTimeSource* s_source = &s_systemTime;

} // namespace

IPlatTimeSource* PLAT_GetTimeSource() { return s_source; }

void PLAT_SetTimeSource(IPlatTimeSource* source) { s_source = source ? source : &s_systemTime; }
