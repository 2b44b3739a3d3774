// TimeStatistic: the program's built-in profiler.
//
// Code marks named sections of the frame; each frame's sections are recorded in order with their
// nesting depth and time, every position in the frame keeps the statistic of its last 60 samples,
// and on request a table of minimum, average and maximum per section is drawn over the screen.
// Section names are not copied: pass literals. While the display is off every call returns at
// once, which is why profiling calls stay in release code. A frame holds at most 1000 entries;
// sections beyond that are not recorded (logged once, and shown in the table).
//
// Usage for a section entered many times per frame: Mark once before the loop,
// StartAccum/StopAccum around each pass, Close once after it.
#pragma once
#include <cstdint>
#include <vector>

class CStopwatch;

struct TTimeStatEntry
{
    CStopwatch* timer;     // owned by the frame list
    float time;            // s, this frame (sum of passes for an accumulated entry)
    int count;             // 1 for a section, passes for an accumulated entry, 0 for a marker
    bool detached;         // markers and accumulated entries: open no nesting level ("+")
    const char* name;      // not copied
    const char* detail;    // second key, usually ""
    int level;             // nesting depth at which it was opened
};

struct TTimeStatFrame
{
    enum { MAX_ENTRIES = 1000 };
    TTimeStatEntry entries[MAX_ENTRIES];
    int count;
};

struct TTimeStatRecord
{
    enum { SAMPLES = 60 };
    struct { float time; int count; } samples[SAMPLES];
    int sampleIndex;
    float minimum, maximum;   // s, of the last completed 60 samples
    float average;            // s
    int averageCount;
    char bar[SAMPLES + 3];    // '[' + 60 places + ']' + terminator; "" until first computed
};

// Where the table is drawn; the graphics layer provides one, tests record the calls.
class ITimeStatCanvas
{
public:
    virtual ~ITimeStatCanvas() = default;
    // Height in pixels of the current 2-D viewport.
    virtual int GetViewportHeight() = 0;
    // One text, top-left aligned at window pixels (x, y), in the font "F_08_PixelShadow_NP".
    virtual void DrawText(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a, const char* text) = 0;
};
// The canvas Render() uses; null draws nothing.
extern ITimeStatCanvas* g_pTimeStatCanvas;

class TimeStatistic
{
public:
    TimeStatistic();
    ~TimeStatistic();

    // Creates the 2 x 1000 entry stopwatches once, so a section never allocates.
    void AllocTimers();
    // First in every pass of the main loop: swaps the lists and applies the enable request.
    void NewFrame();

    void Start(const char* name, const char* detail = "");
    void Stop(const char* name, const char* detail = "");
    void Mark(const char* name, const char* detail = "");
    void StartAccum(const char* name, const char* detail = "");
    void StopAccum(const char* name, const char* detail = "");
    void Close(const char* name, const char* detail = "");

    // Draws the previous frame's table on g_pTimeStatCanvas (or the given canvas) when enabled.
    void Render();
    void Render(ITimeStatCanvas& canvas);

    // The user's controls (the main object's key handling): the request takes effect at the
    // next NewFrame; the shown depth does not go below 0.
    void ToggleEnableRequest() { m_bEnableRequest = !m_bEnableRequest; }
    bool IsEnableRequested() const { return m_bEnableRequest; }
    bool IsEnabled() const { return m_bEnabled; }
    void ChangeShownDepth(int delta);
    int GetShownDepth() const { return m_ShownDepth; }

    const TTimeStatFrame& GetCurrentFrame() const { return m_Frames[m_Current]; }
    const TTimeStatFrame& GetPreviousFrame() const { return m_Frames[1 - m_Current]; }
    // The statistic of a position; all zero while the statistics were never enabled.
    const TTimeStatRecord& GetRecord(int position) const;
    bool CountsDiffer() const { return m_bCountsDiffer; }
    int GetLevel() const { return m_Level; }
    // Sections the previous frame could not record because its list was full.
    int GetDroppedLastFrame() const { return m_DroppedPrevious; }

private:
    TTimeStatEntry* Find(const char* name, const char* detail, int& position);
    TTimeStatEntry* Append(const char* name, const char* detail, int level, bool detached);
    // The open entry of name/detail with its timer paused; nullptr when there is none or the
    // statistics are off.
    TTimeStatEntry* PauseEntry(const char* name, const char* detail, int& position);
    void RecordSample(const TTimeStatEntry& entry, int position);
    static void ClearFrame(TTimeStatFrame& frame);

    TTimeStatFrame m_Frames[2];
    bool m_bCountsDiffer;
    // One per position (MAX_ENTRIES, half a megabyte), made when the statistics are first
    // enabled: most runs never show them.
    std::vector<TTimeStatRecord> m_Records;
    int m_Current;
    int m_Level;
    int m_ShownDepth;
    bool m_bEnabled;
    bool m_bEnableRequest;
    // The list's bound: Starts beyond it still open a level, so their Stops are matched here
    // instead of closing an older section of the same name.
    int m_OpenDropped;
    int m_Dropped;
    int m_DroppedPrevious;
    bool m_bOverflowLogged;
};

extern TimeStatistic* g_pTimeStatistic;

// g_pTimeStatistic's sections for code that also runs without the statistics (tests, tools):
// each does nothing while g_pTimeStatistic is null.
void TimeStat_Start(const char* name);
void TimeStat_Stop(const char* name);
void TimeStat_Mark(const char* name);
void TimeStat_Close(const char* name);
// The statistics record this frame: callers whose section name costs work to get (a part's
// token) fetch it only then.
inline bool TimeStat_IsOn()
{
    return g_pTimeStatistic && g_pTimeStatistic->IsEnabled();
}

// An accumulated section around the enclosing scope (entered any number of times a frame).
// A null name makes it do nothing, for callers that checked TimeStat_IsOn. Inline, so that with
// the statistics off a scope costs two tests and no call.
class CTimeStatAccumScope
{
public:
    explicit CTimeStatAccumScope(const char* name) : m_Name(name)
    {
        if (m_Name && TimeStat_IsOn())
            g_pTimeStatistic->StartAccum(m_Name);
    }
    ~CTimeStatAccumScope()
    {
        if (m_Name && TimeStat_IsOn())
            g_pTimeStatistic->StopAccum(m_Name);
    }
    CTimeStatAccumScope(const CTimeStatAccumScope&) = delete;
    CTimeStatAccumScope& operator=(const CTimeStatAccumScope&) = delete;

private:
    const char* m_Name;
};
