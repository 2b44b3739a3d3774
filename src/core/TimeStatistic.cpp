// The built-in profiler: frame sections, per-position statistics and the table (see TimeStatistic.h).
#include "core/TimeStatistic.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/FrameClock.h"
#include "core/FrameClockHooks.h"
#include "core/Log.h"
#include "core/Stopwatch.h"

// Times named sections of a frame and draws them as a table. NewFrame swaps two entry lists and
// applies the on/off request; Start, Mark and StartAccum then append entries to the current list,
// and Stop and Close hand a finished entry to RecordSample. Samples are filed by the entry's
// position in the list, not by its name, so the figures mean something only while the sections
// come in the same order each frame. Render reads the other list, which is complete, together with
// the records of those positions.
TimeStatistic* g_pTimeStatistic = nullptr;
ITimeStatCanvas* g_pTimeStatCanvas = nullptr;

namespace {

inline const char* OrEmpty(const char* text)
{
    return text ? text : "";
}

// The first characters are compared first: most names differ there.
inline bool SameText(const char* a, const char* b)
{
    return a[0] == b[0] && std::strcmp(a, b) == 0;
}

} // namespace

// The null timers tell AllocTimers and Append which stopwatches still have to be made. A shown
// depth of 1 lets the table show levels 0 and 1 at first.
TimeStatistic::TimeStatistic()
{
    for (TTimeStatFrame& frame : m_Frames) {
        for (TTimeStatEntry& entry : frame.entries)
            entry = TTimeStatEntry{nullptr, 0.0f, 0, false, "", "", 0};
        frame.count = 0;
    }
    m_bCountsDiffer = false;
    m_Current = 0;
    m_Level = 0;
    m_ShownDepth = 1;
    m_bEnabled = false;
    m_bEnableRequest = false;
    m_OpenDropped = 0;
    m_Dropped = 0;
    m_DroppedPrevious = 0;
    m_bOverflowLogged = false;
}

// The entries own their stopwatches; deleting a null one does nothing, so this also works when
// AllocTimers never ran.
TimeStatistic::~TimeStatistic()
{
    for (TTimeStatFrame& frame : m_Frames)
        for (TTimeStatEntry& entry : frame.entries) {
            delete entry.timer;
            entry.timer = nullptr;
        }
}

void TimeStatistic::ClearFrame(TTimeStatFrame& frame)
{
    for (TTimeStatEntry& entry : frame.entries) {
        // The stopwatch is carried over the reset; assigning a fresh entry without it would leak
        // it.
        CStopwatch* timer = entry.timer;
        entry = TTimeStatEntry{timer, 0.0f, 0, false, "", "", 0};
    }
    frame.count = 0;
}

// Repeated calls make no second set of stopwatches, but they do empty both lists.
void TimeStatistic::AllocTimers()
{
    for (TTimeStatFrame& frame : m_Frames) {
        for (TTimeStatEntry& entry : frame.entries)
            if (!entry.timer)
                entry.timer = new CStopwatch;
        ClearFrame(frame);
    }
}

void TimeStatistic::NewFrame()
{
    m_Current = 1 - m_Current;
    // Compared before the new list is emptied: the last two frames.
    m_bCountsDiffer = m_Frames[0].count != m_Frames[1].count;
    // Only the count is reset: the old entries keep their stopwatches, and Append overwrites their
    // other fields.
    m_Frames[m_Current].count = 0;
    if (m_bEnableRequest && !m_bEnabled) {
        // The overflow warning can thus appear once more each time the statistics are switched on,
        // while the records of an earlier session are kept.
        m_bOverflowLogged = false;
        if (m_Records.empty())
            m_Records.assign(TTimeStatFrame::MAX_ENTRIES, TTimeStatRecord{});
    }
    // The request is applied only here, so the Start and the Stop of a section within one frame
    // see the same state.
    m_bEnabled = m_bEnableRequest;
    m_DroppedPrevious = m_Dropped;
    m_Dropped = 0;
    m_OpenDropped = 0;
}

void TimeStatistic::ChangeShownDepth(int delta)
{
    m_ShownDepth += delta;
    if (m_ShownDepth < 0)
        m_ShownDepth = 0;
}

// Searches backwards, so a name used several times in the frame gives its latest entry. Name and
// detail must both match.
TTimeStatEntry* TimeStatistic::Find(const char* name, const char* detail, int& position)
{
    TTimeStatFrame& frame = m_Frames[m_Current];
    for (int i = frame.count - 1; i >= 0; --i) {
        TTimeStatEntry& entry = frame.entries[i];
        if (SameText(entry.name, name) && SameText(entry.detail, detail)) {
            position = i;
            return &entry;
        }
    }
    position = -1;
    return nullptr;
}

// Returns null when the list is full. The strings are stored as pointers, so they must outlive the
// next frame too, when Render prints them.
TTimeStatEntry* TimeStatistic::Append(const char* name, const char* detail, int level, bool detached)
{
    TTimeStatFrame& frame = m_Frames[m_Current];
    if (frame.count >= TTimeStatFrame::MAX_ENTRIES) {
        ++m_Dropped;
        if (!m_bOverflowLogged) {
            m_bOverflowLogged = true;
            LOGMSG(LOGF_WARN, "TIME",
                   "Time statistics: more than %d sections in one frame; \"%s\" and the sections after it "
                   "are not recorded",
                   (int)TTimeStatFrame::MAX_ENTRIES, name);
        }
        return nullptr;
    }
    TTimeStatEntry& entry = frame.entries[frame.count++];
    // Only when AllocTimers was skipped; a section then allocates once.
    if (!entry.timer)
        entry.timer = new CStopwatch;
    entry.time = 0.0f;
    entry.count = 0;
    entry.detached = detached;
    entry.name = name;
    entry.detail = detail;
    entry.level = level;
    return &entry;
}

void TimeStatistic::Start(const char* name, const char* detail)
{
    if (!m_bEnabled)
        return;
    name = OrEmpty(name);
    detail = OrEmpty(detail);
    TTimeStatEntry* entry = Append(name, detail, m_Level, false);
    // Raised even when the entry was dropped, because the matching Stop lowers it in either case.
    ++m_Level;
    if (!entry) {
        // Its Stop must close this one, not an older section of the same name.
        ++m_OpenDropped;
        return;
    }
    entry->count = 1;
    // Started last, so the search for a place and a possible allocation are not timed.
    entry->timer->Restart();
}

// Lowers the level only when a matching entry is found; a Stop without its Start changes nothing.
void TimeStatistic::Stop(const char* name, const char* detail)
{
    if (!m_bEnabled)
        return;
    if (m_OpenDropped > 0) {
        // Sections nest, and once the list is full every later Start is dropped: the innermost
        // open section is a dropped one.
        --m_OpenDropped;
        --m_Level;
        return;
    }
    int position;
    // The timer is paused before any bookkeeping, so that work is not counted in the section.
    TTimeStatEntry* entry = PauseEntry(name, detail, position);
    if (!entry)
        return;
    if (m_Level > 0)
        --m_Level;
    entry->time = (float)entry->timer->GetElapsed();
    RecordSample(*entry, position);
}

void TimeStatistic::Mark(const char* name, const char* detail)
{
    if (!m_bEnabled)
        return;
    // One level deeper than a Start at this place would get. m_Level itself stays, since no Stop
    // follows a marker.
    Append(OrEmpty(name), OrEmpty(detail), m_Level + 1, true);
}

void TimeStatistic::StartAccum(const char* name, const char* detail)
{
    if (!m_bEnabled)
        return;
    name = OrEmpty(name);
    detail = OrEmpty(detail);
    int position;
    // Finds the entry that Mark or an earlier pass made, so all passes share one line. Mark
    // followed by three passes ends with a count of 3.
    TTimeStatEntry* entry = Find(name, detail, position);
    if (!entry)
        entry = Append(name, detail, m_Level + 1, true);
    if (!entry)
        return;
    entry->timer->Restart();
    entry->count += 1;
}

// The stopwatch restarts with each pass, so its reading is added to the sum; passes of 2 ms and 3
// ms give 5 ms.
void TimeStatistic::StopAccum(const char* name, const char* detail)
{
    int position;
    if (TTimeStatEntry* entry = PauseEntry(name, detail, position))
        entry->time += (float)entry->timer->GetElapsed();
}

// Files the sum of the passes as one sample for the frame. A marked section that was never entered
// gives a sample of time 0 and count 0.
void TimeStatistic::Close(const char* name, const char* detail)
{
    int position;
    if (TTimeStatEntry* entry = PauseEntry(name, detail, position))
        RecordSample(*entry, position);
}

// When the statistics are off, position is left unset, so callers may read it only after a
// non-null result.
TTimeStatEntry* TimeStatistic::PauseEntry(const char* name, const char* detail, int& position)
{
    if (!m_bEnabled)
        return nullptr;
    TTimeStatEntry* entry = Find(OrEmpty(name), OrEmpty(detail), position);
    if (entry)
        entry->timer->Pause();
    return entry;
}

const TTimeStatRecord& TimeStatistic::GetRecord(int position) const
{
    // Stands in for positions without a record, so Render prints zeros and an empty bar instead of
    // testing for null.
    static const TTimeStatRecord s_None{};
    return position >= 0 && position < (int)m_Records.size() ? m_Records[(size_t)position] : s_None;
}

void TimeStatistic::RecordSample(const TTimeStatEntry& entry, int position)
{
    if (position < 0 || position >= (int)m_Records.size())
        return;
    TTimeStatRecord& rec = m_Records[(size_t)position];
    rec.samples[rec.sampleIndex].time = entry.time;
    rec.samples[rec.sampleIndex].count = entry.count;
    // The results change only with each 60th sample; until then the table keeps showing those of
    // the previous 60.
    if (++rec.sampleIndex < TTimeStatRecord::SAMPLES)
        return;

    rec.sampleIndex = 0;
    // Start values outside the expected times, so the first sample replaces both.
    rec.minimum = 99999.0f;
    rec.maximum = -99999.0f;
    float sum = 0.0f;
    int countSum = 0;
    for (const auto& s : rec.samples) {
        if (s.time < rec.minimum)
            rec.minimum = s.time;
        if (s.time > rec.maximum)
            rec.maximum = s.time;
        sum += s.time;
        countSum += s.count;
    }
    rec.average = sum / TTimeStatRecord::SAMPLES;
    // Integer division: 90 passes over 60 samples show as 1.
    rec.averageCount = countSum / TTimeStatRecord::SAMPLES;

    // The bar: how the 60 times spread between minimum and maximum, '1'..'9' per place.
    const int last = TTimeStatRecord::SAMPLES + 1;
    std::memset(rec.bar, ' ', last + 1);
    rec.bar[last + 1] = 0;
    const float spread = rec.maximum - rec.minimum;
    // Below 0.2 ms of spread the bar stays blank, which also keeps the division below away from
    // zero.
    if (spread > 0.0002f) {
        rec.bar[0] = '[';
        rec.bar[last] = ']';
        for (const auto& s : rec.samples) {
            // With a spread of 4 ms, a time 2 ms above the minimum falls on place 30. The maximum
            // itself gives 60 and is moved to 59, as the closing bracket stands behind that place.
            int b = (int)((s.time - rec.minimum) / spread * TTimeStatRecord::SAMPLES);
            if (b > TTimeStatRecord::SAMPLES - 1)
                b = TTimeStatRecord::SAMPLES - 1;
            char& c = rec.bar[1 + b];
            // A place counts up to '9' and stays there, so 12 hits also show as '9'.
            c = c == ' ' ? '1' : (c < '9' ? (char)(c + 1) : '9');
        }
    }
}

void TimeStatistic::Render()
{
    if (g_pTimeStatCanvas)
        Render(*g_pTimeStatCanvas);
}

void TimeStatistic::Render(ITimeStatCanvas& canvas)
{
    if (!m_bEnabled)
        return;

    // Bars only while the pointer is near the left edge, where the table does not cover it.
    int mouseX, mouseY;
    const bool showBars = GetInputMousePos(mouseX, mouseY) && mouseX < 100;
    char line[512];

    std::snprintf(line, sizeof line, "LostTime = %2.2f    RenderTime = %5.1fms", g_LostTime,
                  (double)g_RenderTime * 1000.0);
    canvas.DrawText(30, 26, 255, 255, 255, 255, line);
    canvas.DrawText(30, 48, 255, 255, 255, 255, " #    Min      Aver     Max");

    static const uint8_t s_LevelColors[7][3] = {
        {255, 100, 100}, {255, 100, 255}, {100, 255, 100}, {100, 255, 255},
        {255, 255, 100}, {153, 153, 153}, {150, 150, 255},
    };

    // The last finished frame; the current list is still being filled while this draws.
    const TTimeStatFrame& frame = m_Frames[1 - m_Current];
    const int viewportHeight = canvas.GetViewportHeight();
    int x = 10;
    int y = 48;
    for (int i = 0; i < frame.count; ++i) {
        const TTimeStatEntry& entry = frame.entries[i];
        if (entry.level > m_ShownDepth)
            continue;
        y += 11;
        // With a viewport 600 high the first column ends at y = 554; the next row would be at 565,
        // beyond 560, and goes to the top of a column 600 pixels further right.
        if (viewportHeight - 40 < y) {
            x += 600;
            y = 26;
        }
        const TTimeStatRecord& rec = GetRecord(i);
        const int indent = entry.level > 0 ? 2 * entry.level : 0;
        // The "%*s" with an empty string prints only the indent, so level 3 gives six spaces.
        // Times are kept in seconds and shown in milliseconds.
        std::snprintf(line, sizeof line, "%2d % 6.2f  % 6.2f  % 6.2f %s %*s%s%s%s\n", rec.averageCount,
                      rec.minimum * 1000.0, rec.average * 1000.0, rec.maximum * 1000.0, showBars ? rec.bar : "",
                      indent, "", entry.detached ? "+" : "", entry.name, entry.detail);
        // Grey marks an average below 0.01 ms, which includes positions that have not completed 60
        // samples yet.
        if (rec.average < 0.00001f) {
            canvas.DrawText(x + 20, y, 127, 127, 127, 255, line);
        } else {
            // The table has seven colours; deeper levels share the last one.
            const int c = entry.level < 0 ? 0 : (entry.level > 6 ? 6 : entry.level);
            canvas.DrawText(x + 20, y, s_LevelColors[c][0], s_LevelColors[c][1], s_LevelColors[c][2], 255, line);
        }
    }

    int extra = 0;
    if (m_bCountsDiffer) {
        extra += 11;
        canvas.DrawText(x + 20, y + extra, 255, 255, 255, 255, "Inconsistent Number of Timers");
    }
    if (m_DroppedPrevious > 0) {
        extra += 11;
        std::snprintf(line, sizeof line, "Section limit %d reached: %d sections not recorded",
                      (int)TTimeStatFrame::MAX_ENTRIES, m_DroppedPrevious);
        canvas.DrawText(x + 20, y + extra, 255, 255, 255, 255, line);
    }
}

// These wrappers leave the detail at its default, so their sections are matched by the name alone.
void TimeStat_Start(const char* name)
{
    if (g_pTimeStatistic)
        g_pTimeStatistic->Start(name);
}

void TimeStat_Stop(const char* name)
{
    if (g_pTimeStatistic)
        g_pTimeStatistic->Stop(name);
}

void TimeStat_Mark(const char* name)
{
    if (g_pTimeStatistic)
        g_pTimeStatistic->Mark(name);
}

void TimeStat_Close(const char* name)
{
    if (g_pTimeStatistic)
        g_pTimeStatistic->Close(name);
}

