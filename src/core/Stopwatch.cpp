// Stopwatches, the application timer and the calendar-text helpers (see Stopwatch.h).
#include "core/Stopwatch.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "core/FrameClock.h"
#include "core/FrameClockHooks.h"
#include "core/Log.h"
#include "core/Str.h"
#include "platform/Plat_Time.h"

// Measures elapsed time and turns durations and calendar times into text. A running stopwatch
// advances only when read: GetElapsed adds the step since the previous reading, taken from the
// frame counter in video time and from platform ticks otherwise, and moves its baselines forward.
// The calendar functions go through ToLocal, where time 0 means now. Functions returning text hand
// out static buffers that later calls overwrite, so callers must copy what they want to keep.
CStopwatch* g_pTimerApp = nullptr;

namespace {

// The counter's rate, re-read only when the installed time source reports another one
// (tests install a fake source after stopwatches may already exist).
int64_t s_TicksPerSecond = 0;
double s_RecFrequency = 0.0;

inline double RecFrequency()
{
    const int64_t tps = PLAT_TicksPerSecond();
    // Both cached values start at 0, so a source that reports rate 0 from the beginning also
    // yields a factor of 0.
    if (tps != s_TicksPerSecond) {
        s_TicksPerSecond = tps;
        // A rate of 0 makes every running stopwatch read 0 rather than divide by zero.
        s_RecFrequency = tps != 0 ? 1.0 / (double)tps : 0.0;
    }
    return s_RecFrequency;
}

// Shared by all stopwatches, so the warning appears once per run rather than on every read.
bool s_bBadCaptureRateLogged = false;

} // namespace

void CStopwatch::Init()
{
    m_bStopped = true;
    m_LastReading = 0;
    m_Accumulated = 0.0;
    m_FrameSnapshot = 0;
}

// Both baselines are taken now, so the first read is right whether it runs on frames or on ticks.
void CStopwatch::Restart()
{
    m_bStopped = false;
    m_Accumulated = 0.0;
    m_FrameSnapshot = g_FrameCounter;
    m_LastReading = PLAT_Ticks();
}

bool CStopwatch::IsOnVideoTime()
{
    return GetVideoTimeFps() > 0;
}

// Reading changes the stopwatch: the step since the last reading is added to the total using
// whichever time applies at this moment. A change between real and video time therefore affects
// only the steps after it.
double CStopwatch::GetElapsed()
{
    if (m_bStopped)
        return m_Accumulated;

    // A capture without a frame rate cannot define video time: it falls back to real time.
    if (IsAviRecording() && GetAviFps() <= 0 && !s_bBadCaptureRateLogged) {
        s_bBadCaptureRateLogged = true;
        LOGMSG(LOGF_WARN, "TIME", "Video capture frame rate is %d: stopwatches keep real time", GetAviFps());
    }
    const int fps = GetVideoTimeFps();
    if (fps > 0) {
        // The real clock continues from here once the frames stop counting.
        m_LastReading = PLAT_Ticks();
        // A snapshot of 0 means none was taken, as after a read in real time. The first video-time
        // read then only records the frame and adds nothing.
        if (m_FrameSnapshot == 0)
            m_FrameSnapshot = g_FrameCounter;
        // The unsigned difference survives a wrap of the counter: from 4294967295 to 1 is 2
        // frames. At 30 fps, 15 frames add 0.5 s.
        m_Accumulated += (double)(uint32_t)(g_FrameCounter - m_FrameSnapshot) / (double)fps;
        m_FrameSnapshot = g_FrameCounter;
        return m_Accumulated;
    }

    // Forgets the frame baseline, so frames that pass in real time are not counted a second time
    // when video time returns.
    m_FrameSnapshot = 0;
    const int64_t now = PLAT_Ticks();
    m_Accumulated += (double)(now - m_LastReading) * RecFrequency();
    m_LastReading = now;
    return m_Accumulated;
}

CStopwatch& CStopwatch::Reset(bool start)
{
    Init();
    if (start)
        Restart();
    return *this;
}

void CStopwatch::Pause()
{
    // Adds the time since the last reading before the stop; without this call that stretch would
    // be lost. On a stopped stopwatch it changes nothing.
    GetElapsed();
    m_bStopped = true;
}

// Ends stopped at 0 like Reset(false), but leaves the tick and frame readings where the last read
// put them.
void CStopwatch::Clear()
{
    GetElapsed();
    m_bStopped = true;
    m_Accumulated = 0.0;
}

// ---- Calendar ----

namespace {

// ToLocal fills this by position, so the field order must stay as it is.
struct TDateTime
{
    int year, month, day, hour, minute, second;
};

TDateTime ToLocal(uint32_t time)
{
    // This date is what callers get when localtime cannot convert the value.
    TDateTime d{1970, 1, 1, 0, 0, 0};
    if (time == 0) {
        TPlatLocalTime now;
        PLAT_LocalTime(now);
        d = {now.year, now.month, now.day, now.hour, now.minute, now.second};
        return d;
    }
    const std::time_t t = (std::time_t)time;
    // localtime returns a pointer to storage that later calls reuse, so the fields are copied out
    // at once. Its years count from 1900 and its months from 0.
    const std::tm* local = std::localtime(&t);
    if (local)
        d = {local->tm_year + 1900, local->tm_mon + 1, local->tm_mday, local->tm_hour, local->tm_min, local->tm_sec};
    return d;
}

// Truncation toward zero that stays defined for values outside int (NaN gives 0).
int TruncToInt(float value)
{
    // Only NaN differs from itself.
    if (!(value == value))
        return 0;
    // This is the largest float below 2^31; converting anything larger to int is undefined.
    if (value >= 2147483520.0f)
        return 2147483520;
    if (value <= -2147483520.0f)
        return -2147483520;
    return (int)value;
}

// Each text function's result buffer (FormatHMS has three).
enum { TEXT_BUFFER = 100 };

// Replaces only the first occurrence of the token. The format must give at least as many
// characters as the token has, or the copy would carry the terminator into the text.
void Overwrite(char* text, const char* token, const char* format, int value)
{
    char* at = std::strstr(text, token);
    if (!at)
        return;
    char digits[16];
    std::snprintf(digits, sizeof digits, format, value);
    // The token's own width is kept so the text keeps its length.
    std::memcpy(at, digits, std::strlen(token));
}

} // namespace

int64_t GetTimeNow()
{
    return PLAT_UnixTime();
}

int64_t MakeTime(int year, int month, int day)
{
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    // The date is read as standard time, so where daylight saving applies the result is 01:00 on
    // the local clock. mktime also normalises its input: month 13 becomes January of the next
    // year.
    t.tm_isdst = 0;
    return (int64_t)std::mktime(&t);
}

void GetDate(int& year, int& month, int& day, uint32_t time)
{
    const TDateTime d = ToLocal(time);
    year = d.year;
    month = d.month;
    day = d.day;
}

void GetDateTime(int& year, int& month, int& day, int& hour, int& minute, int& second, uint32_t time)
{
    const TDateTime d = ToLocal(time);
    year = d.year;
    month = d.month;
    day = d.day;
    hour = d.hour;
    minute = d.minute;
    second = d.second;
}

const char* FormatDateTime(uint32_t time)
{
    static char s_Text[TEXT_BUFFER];
    const TDateTime d = ToLocal(time);
    // The year is written relative to 2000, so 5 March 2024 starts with 24/03/05.
    std::snprintf(s_Text, sizeof s_Text, "%2.2d/%2.2d/%2.2d %2.2d:%2.2d:%2.2d", d.year - 2000, d.month, d.day,
                  d.hour, d.minute, d.second);
    return s_Text;
}

const char* FormatDateDMY(uint32_t time)
{
    static char s_Text[TEXT_BUFFER];
    const TDateTime d = ToLocal(time);
    std::snprintf(s_Text, sizeof s_Text, "%2.2d/%2.2d/%4.4d", d.day, d.month, d.year);
    return s_Text;
}

const char* FormatDateCompact(uint32_t time, char separator)
{
    static char s_Text[TEXT_BUFFER];
    const TDateTime d = ToLocal(time);
    // Separator 0 gives 20240305, while '-' gives 2024-03-05.
    if (separator == 0)
        std::snprintf(s_Text, sizeof s_Text, "%4.4d%2.2d%2.2d", d.year, d.month, d.day);
    else
        std::snprintf(s_Text, sizeof s_Text, "%4.4d%c%2.2d%c%2.2d", d.year, separator, d.month, separator, d.day);
    return s_Text;
}

const char* FormatTimeHM(uint32_t time)
{
    static char s_Text[TEXT_BUFFER];
    const TDateTime d = ToLocal(time);
    std::snprintf(s_Text, sizeof s_Text, "%2.2d:%2.2d", d.hour, d.minute);
    return s_Text;
}

void ApplyDateTemplate(char* text, uint32_t time)
{
    if (!text)
        return;
    const TDateTime d = ToLocal(time);
    // "YYYY" goes first, so a four-digit year leaves no "YY" behind.
    Overwrite(text, "YYYY", "%4.4d", d.year);
    Overwrite(text, "YY", "%2.2d", d.year % 100);
    // Matching is case-sensitive, which keeps months (MM) apart from minutes (mm). The digits
    // already written contain no letters, so later tokens cannot match them.
    Overwrite(text, "MM", "%2.2d", d.month);
    Overwrite(text, "DD", "%2.2d", d.day);
    Overwrite(text, "hh", "%2.2d", d.hour);
    Overwrite(text, "mm", "%2.2d", d.minute);
    Overwrite(text, "ss", "%2.2d", d.second);
}

void FormatDate(CStr& text, uint32_t time)
{
    // The buffer can be edited in place because Overwrite never changes the text's length.
    ApplyDateTemplate(text.GetBuffer(), time);
}

// The remainders are single precision on purpose: each rest is stored as a float before the
// next division, which decides the last digit for large values.
const char* FormatDuration(float seconds)
{
    static char s_Text[TEXT_BUFFER];
    const float days = std::trunc(seconds / 86400.0f);
    float rest = seconds - days * 86400.0f;
    const int h = TruncToInt(rest / 3600.0f);
    rest = rest - (float)h * 3600.0f;
    const int m = TruncToInt(rest / 60.0f);
    rest = rest - (float)m * 60.0f;
    const int s = TruncToInt(rest);
    const int d = TruncToInt(days);
    // The two or three largest units are shown: 3661 s gives 01h:01m:01s, and 90061 s gives
    // 01d:01h:01m without the seconds. From 100 days on the text is fixed.
    if (d <= 0 && h <= 0)
        std::snprintf(s_Text, sizeof s_Text, "%02dm:%02ds", m, s);
    else if (d <= 0)
        std::snprintf(s_Text, sizeof s_Text, "%02dh:%02dm:%02ds", h, m, s);
    else if (d >= 100)
        std::snprintf(s_Text, sizeof s_Text, "99d:99h:59m");
    else
        std::snprintf(s_Text, sizeof s_Text, "%02dd:%02dh:%02dm", d, h, m);
    return s_Text;
}

const char* FormatMinSec(float seconds, bool cap)
{
    static char s_Text[TEXT_BUFFER];
    int m = TruncToInt(seconds / 60.0f);
    const float rest = seconds - (float)m * 60.0f;
    const int s = TruncToInt(rest);
    // Capped only after the seconds are worked out, so they stay correct: 6065 s is 101 min 5 s
    // and shows as 99m:05s.
    if (cap && m >= 100)
        m = 99;
    std::snprintf(s_Text, sizeof s_Text, "%02dm:%02ds", m, s);
    return s_Text;
}

const char* FormatMinSecInt(int seconds)
{
    static char s_Text[TEXT_BUFFER];
    // 125 gives " 2:05"; from 6000 s on, the minutes would need a third digit and the placeholder
    // keeps the width at five characters.
    if (seconds / 60 < 100)
        std::snprintf(s_Text, sizeof s_Text, "%2d:%02d", seconds / 60, seconds % 60);
    else
        std::snprintf(s_Text, sizeof s_Text, "##:##");
    return s_Text;
}

const char* FormatMinSecShort(float seconds)
{
    // The result lives in FormatMinSecInt's buffer, so a call to either function overwrites it.
    return FormatMinSecInt(TruncToInt(seconds));
}

const char* FormatHourMin(float seconds)
{
    static char s_Text[TEXT_BUFFER];
    const int h = TruncToInt(seconds / 3600.0f);
    const float rest = seconds - (float)h * 3600.0f;
    // Leftover seconds are cut, not rounded: 7199 s gives 01h:59m.
    std::snprintf(s_Text, sizeof s_Text, "%02dh:%02dm", h, TruncToInt(rest / 60.0f));
    return s_Text;
}

const char* FormatHMS(float seconds)
{
    static char s_Text[3][TEXT_BUFFER];
    static int s_Next = 0;
    char* text = s_Text[s_Next];
    // The buffers take turns, so three results can be used in one expression; a fourth call
    // overwrites the first.
    s_Next = (s_Next + 1) % 3;
    // Hours are not split into days: 90000 s gives 25:00:00.
    const int h = TruncToInt(seconds / 3600.0f);
    const float rest = seconds - (float)h * 3600.0f;
    const int m = TruncToInt(rest / 60.0f);
    const int s = TruncToInt(rest - (float)m * 60.0f);
    std::snprintf(text, TEXT_BUFFER, "%02d:%02d:%02d", h, m, s);
    return text;
}
