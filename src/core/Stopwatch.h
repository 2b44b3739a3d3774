// Stopwatches on the program's high-resolution counter, the application timer and the calendar
// helpers that turn seconds and dates into the short texts of lessons, logbooks and file names.
//
// CStopwatch is a plain record: hundreds of them live inside their owners and are read many
// times per frame, so a read is one counter read and a multiplication, with no allocation.
// While a video is captured every stopwatch advances by exactly one video frame per frame
// (g_FrameCounter of the frame clock), so recorded motion is smooth whatever the real speed.
// All time comes from the replaceable source in platform/Plat_Time.h; nothing here sleeps.
#pragma once
#include <cstdint>

class CStr;

class CStopwatch
{
public:
    CStopwatch() { Init(); }

    // Stopped, all zero.
    void Init();
    // Runs again from zero (there is no resume).
    void Restart();
    // Seconds gathered since the last Restart; a stopped stopwatch returns its value unchanged.
    double GetElapsed();
    // Init, then Restart when `start` is true.
    CStopwatch& Reset(bool start);
    // Folds the running time in and stops; later reads return that value.
    void Pause();
    // Folds the running time in, stops and clears to zero.
    void Clear();

    bool IsStopped() const { return m_bStopped; }
    // True while stopwatches count video frames instead of real time (a capture with a frame
    // rate is running): they then stand still within a frame, so nothing may wait on them.
    static bool IsOnVideoTime();

    // Fields in this order; callers may read m_bStopped directly.
    bool m_bStopped;
    int64_t m_LastReading;       // counter at the last Restart or the last read while running
    double m_Accumulated;        // seconds since the last Restart
    uint32_t m_FrameSnapshot;    // g_FrameCounter at the last read during capture, else 0
};

// The application timer: created and restarted at start-up, never stopped, deleted at shut-down.
// Blinks and the input hub read it. Null outside that span.
extern CStopwatch* g_pTimerApp;

// ---- Calendar time: seconds since 1970-01-01 00:00 UTC; dates are local time ----
// The formatting functions take the time as an unsigned 32-bit value where 0 means "now"
// (read from the platform's local clock, so tests can fix it).

int64_t GetTimeNow();
// 00:00:00 local time on that day.
int64_t MakeTime(int year, int month, int day);
void GetDate(int& year, int& month, int& day, uint32_t time = 0);
void GetDateTime(int& year, int& month, int& day, int& hour, int& minute, int& second,
                 uint32_t time = 0);

// Each returns a buffer of its own that the next call of the same function overwrites;
// FormatHMS rotates over three buffers so three results can be held at once.
const char* FormatDateTime(uint32_t time = 0);                // "yy/mm/dd hh:mm:ss"
const char* FormatDateDMY(uint32_t time = 0);                 // "dd/mm/yyyy"
const char* FormatDateCompact(uint32_t time = 0, char separator = 0);  // "yyyymmdd", "yyyy-mm-dd"
const char* FormatTimeHM(uint32_t time = 0);                  // "hh:mm"
// Replaces the first "YYYY", "YY", "MM", "DD", "hh", "mm", "ss" of `text` in place.
void ApplyDateTemplate(char* text, uint32_t time = 0);
// ApplyDateTemplate on the string's own characters (the caller puts the template in first).
void FormatDate(CStr& text, uint32_t time = 0);

const char* FormatDuration(float seconds);             // "05m:09s", "01h:00m:00s", "01d:01h:00m"
const char* FormatMinSec(float seconds, bool cap);     // "%02dm:%02ds", minutes capped at 99
const char* FormatMinSecInt(int seconds);              // "%2d:%02d", "##:##" from 100 minutes
const char* FormatMinSecShort(float seconds);          // FormatMinSecInt of the truncated value
const char* FormatHourMin(float seconds);              // "%02dh:%02dm"
const char* FormatHMS(float seconds);                  // "%02d:%02d:%02d", three rotating buffers
