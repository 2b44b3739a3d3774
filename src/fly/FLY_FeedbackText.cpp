// FLY_FeedbackText.cpp - the message boards (see FLY_FeedbackText.h).
#include "fly/FLY_FeedbackText.h"

#include <algorithm>
#include <cstring>

#include "core/Log.h"
#include "graphics/GR_Colors.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Font.h"

CFeedbackText* g_pFeedbackText = nullptr;
CFeedbackText* g_pFeedbackTextLower = nullptr;

namespace
{
const char kSrc[] = "src/FLY_FeedbackText";

// The centred board's pop-in: the text shrinks from 1.5 times its size and fades in over this.
const float kPopIn_s = 0.5f;
// A board crowded between the panel and the top is drawn smaller, but no smaller than this
// part of its size: below it the words are hard to read at a glance.
const float kSmallest = 0.6f;

// Opacity of a blinking message over its first second: one blink for delay -1, two otherwise.
const float kOneBlink[] = {0.0f, 1.0f, 0.2f, 1.0f, 0.20001f, 0.0f, 0.4f, 0.0f, 0.40001f, 1.0f};
const float kTwoBlinks[] = {0.0f, 1.0f, 0.2f, 1.0f, 0.20001f, 0.0f, 0.4f, 0.0f, 0.40001f, 1.0f,
                            0.6f, 1.0f, 0.60001f, 0.0f, 0.8f, 0.0f, 0.80001f, 1.0f};

bool SameText(const CStr& a, const char* b) { return b && strcmp(a.c_str(), b) == 0; }

// Started and past its fade-out: gone, even before the next frame's step drops it (a board
// that is not drawn, as in a headless run, still lets its messages go on time).
bool IsOver(const TFeedbackMessage& m)
{
    return m.active && m.started && m.duration != CFeedbackText::FOREVER &&
           const_cast<CStopwatch&>(m.clock).GetElapsed() > m.duration + CFeedbackText::FADE_OUT_S;
}
}  // namespace

CFeedbackText::CFeedbackText(int count, int font, int layout, float scale)
    : m_nFont(font), m_fScale(scale), m_nLayout(layout), m_nCount(count < 1 ? 1 : (count > SLOTS ? SLOTS : count))
{
    for (int i = 0; i < SLOTS; ++i)
    {
        m_aSlots[i].index = i;
        m_aSlots[i].colour = g_StdColors[COL_CYAN];
    }
}

int CFeedbackText::TakeSlot(const char* text)
{
    for (int i = 0; i < m_nCount; ++i)
        if (IsOver(m_aSlots[i]))
            Drop(m_aSlots[i]);
    if (text)
        for (int i = 0; i < m_nCount; ++i)
            if (m_aSlots[i].active && SameText(m_aSlots[i].text, text))
                return i;
    for (int i = 0; i < m_nCount; ++i)
        if (!m_aSlots[i].active)
            return i;
    // Full: the last message nobody holds gives way; a held one keeps its slot.
    for (int i = m_nCount - 1; i >= 0; --i)
        if (!m_aSlots[i].held)
            return i;
    if (m_nCount < SLOTS)
    {
        LogMsg(__LINE__, kSrc, LOGF_WARN, "FLY", "Message board of %d lines full of held messages: grows for <%s>",
               m_nCount, text ? text : "");
        return m_nCount++;
    }
    LogMsg(__LINE__, kSrc, LOGF_WARN, "FLY", "Message board full of held messages: <%s> not shown", text ? text : "");
    return -1;
}

int CFeedbackText::AddOrUpdate(float delay, const TColorRGBA8& colour, const char* text, float duration)
{
    return Post(delay, colour, text, duration, false);
}

int CFeedbackText::Post(float delay, const TColorRGBA8& colour, const char* text, float duration, bool running)
{
    const int slot = TakeSlot(text);
    if (slot < 0)
        return -1;
    TFeedbackMessage& m = m_aSlots[slot];
    const bool refresh = m.active && SameText(m.text, text);
    if (!refresh)
        EndLog(m);
    m.active = true;
    m.index = slot;
    m.text.Assign(text ? text : "");
    m.duration = duration;
    m.delay = delay;
    m.started = delay == 0.0f;
    m.colour = colour;
    m.drawnY = -1;
    m.wrappedFor = -1;
    // A message of unlimited time lives until its poster ends it: the poster holds it.
    m.held = refresh ? (m.held || duration == FOREVER) : duration == FOREVER;
    if (!refresh)
        m.clock.Restart();
    // A running figure is logged with the value it ends at.
    if (running)
        m.logAtEnd = true;
    else if (!refresh)
        LogPosted(text);
    return slot;
}

void CFeedbackText::Update(int& handle, float delay, const TColorRGBA8& colour, const char* text, float duration)
{
    Revise(handle, delay, colour, text, duration, false);
}

void CFeedbackText::UpdateRunning(int& handle, float delay, const TColorRGBA8& colour, const char* text, float duration)
{
    Revise(handle, delay, colour, text, duration, true);
}

void CFeedbackText::Revise(int& handle, float delay, const TColorRGBA8& colour, const char* text, float duration,
                           bool running)
{
    if (handle < 0 || handle >= m_nCount)
    {
        handle = Post(delay, colour, text, duration, running);
        if (handle >= 0)
            m_aSlots[handle].held = true;
        return;
    }
    TFeedbackMessage& m = m_aSlots[handle];
    m.duration = duration;
    if (!SameText(m.text, text))
    {
        if (!running)
            LogPosted(text);
        m.wrappedFor = -1;
    }
    m.text.Assign(text ? text : "");
    if (running)
        m.logAtEnd = true;
}

void CFeedbackText::EndLog(TFeedbackMessage& m)
{
    if (m.logAtEnd)
        LogPosted(m.text.c_str());
    m.logAtEnd = false;
}

void CFeedbackText::LogPosted(const char* text)
{
    // The log tells what the pilot was told.
    if (text && *text)
        LogMsg(__LINE__, kSrc, LOGF_INFO, "BOARD", "%s", text);
}

void CFeedbackText::Drop(TFeedbackMessage& m)
{
    EndLog(m);
    m.active = false;
    m.held = false;
    m.started = false;
    m.text.Empty();
    m.drawnY = -1;
    m.wrappedFor = -1;
}

void CFeedbackText::Release(int& handle, bool immediately)
{
    if (handle < 0)
        return;
    if (handle < m_nCount)
    {
        TFeedbackMessage& m = m_aSlots[handle];
        m.held = false;
        EndLog(m);
        if (m.active && m.started && !immediately)
            m.duration = (float)m.clock.GetElapsed();
        else
            Drop(m);
    }
    handle = -1;
}

void CFeedbackText::Remove(const char* text)
{
    int slot = Find(text);
    Release(slot, false);
}

int CFeedbackText::Find(const char* text) const
{
    if (!text)
        return -1;
    for (int i = 0; i < m_nCount; ++i)
        if (m_aSlots[i].active && !IsOver(m_aSlots[i]) && SameText(m_aSlots[i].text, text))
            return i;
    return -1;
}

void CFeedbackText::RemoveTimed()
{
    for (int i = 0; i < m_nCount; ++i)
        if (m_aSlots[i].active && m_aSlots[i].duration != 0.0f)
            Drop(m_aSlots[i]);
}

void CFeedbackText::SetColour(int index, const TColorRGBA8& colour)
{
    if (index >= 0 && index < SLOTS)
        m_aSlots[index].colour = colour;
}

float CFeedbackText::BlinkFactor(const TFeedbackMessage& m, float t) const
{
    if ((int)m.delay == -1)
        return InterpolatePairs(t, kOneBlink, 5);
    return InterpolatePairs(t, kTwoBlinks, 9);
}

const CStr& CFeedbackText::Wrapped(TFeedbackMessage& m, int width, float scale) const
{
    const int at1 = scale > 0.0f ? (int)((float)width / scale) : width;
    if (m.wrappedFor != at1)
    {
        m.wrapped.AssignWordWrapped(m.text.c_str(), at1, m_nFont, 1.0f);
        m.wrappedFor = at1;
    }
    return m.wrapped;
}

int CFeedbackText::LineStep(const CStr& text, float scale) const
{
    int tw = 0, th = 0;
    GR_MeasureText(m_nFont, text.c_str(), &tw, &th);
    return (int)(scale * th) + (int)(0.25f * scale * th);
}

int CFeedbackText::Start(int w, int h, int& width, float& scale)
{
    // The lines' width: centred lines keep as far from the middle on both sides.
    const int left = m_nLeftEdge > 0 ? m_nLeftEdge : 20;
    const int right = m_nRightEdge > 0 ? m_nRightEdge : w - 20;
    width = right - left;
    if (m_nLayout == LAYOUT_CENTRED)
        width = 2 * std::min(CentreX(w) - left, right - CentreX(w));
    width = std::max(width, 100);
    scale = m_fScale;
    int y = 0;
    if (m_nLayout == LAYOUT_CENTRED)
    {
        y = std::max((2 * h) / 3, m_nTopLimit);
        // Lifted so that its lines end above the instrument panel, and drawn smaller when they
        // do not fit above it.
        if (m_nBottomLimit > 0)
        {
            const int room = m_nBottomLimit - m_nTopLimit;
            for (int pass = 0; pass < 2; ++pass)
            {
                int total = 0;
                for (int i = 0; i < m_nCount; ++i)
                    if (m_aSlots[i].active && m_aSlots[i].started)
                        total += LineStep(Wrapped(m_aSlots[i], width, scale), scale);
                if (pass == 0 && total > room && room > 0)
                {
                    scale = std::max(kSmallest * m_fScale, scale * (float)room / (float)total);
                    continue;
                }
                if (y + total > m_nBottomLimit)
                    y = std::max(m_nTopLimit, m_nBottomLimit - total);
                break;
            }
        }
    }
    else if (m_nLayout == LAYOUT_RIGHT)
    {
        y = m_bEditModelLayout ? h / 8 : h / 3 - 20;
        // Lifted to end above the limit (the centred board's first line).
        if (m_nBottomLimit > 0)
        {
            int total = 0;
            for (int i = 0; i < m_nCount; ++i)
                if (m_aSlots[i].active && m_aSlots[i].started)
                    total += LineStep(Wrapped(m_aSlots[i], width, scale), scale);
            y = std::min(y, m_nBottomLimit - total);
        }
        if (y < m_nTopLimit)
            y = m_nTopLimit;
    }
    return y;
}

int CFeedbackText::PlannedTop(int w, int h)
{
    bool any = false;
    for (int i = 0; i < m_nCount && !any; ++i)
        any = m_aSlots[i].active && m_aSlots[i].started;
    int width = 0;
    float scale = 0.0f;
    return any ? Start(w, h, width, scale) : 0;
}

void CFeedbackText::ChooseWaiting(int y, int width, float scale, bool* waits)
{
    // The lines that take a line this frame: started and not yet gone.
    int steps[SLOTS] = {};
    for (int i = 0; i < m_nCount; ++i)
    {
        TFeedbackMessage& m = m_aSlots[i];
        if (m.active && m.started && !IsOver(m))
            steps[i] = LineStep(Wrapped(m, width, scale), scale);
    }
    for (;;)
    {
        int total = 0, last = -1, shown = 0, oldest = -1;
        double oldestAge = -1.0;
        for (int i = 0; i < m_nCount; ++i)
            if (steps[i] > 0 && !waits[i])
            {
                total += steps[i];
                last = i;
                ++shown;
                const double age = m_aSlots[i].clock.GetElapsed();
                if (age > oldestAge)
                    oldest = i, oldestAge = age;
            }
        // The last line's text ends four fifths of its step below its top.
        if (shown <= 1 || y + total - steps[last] + (steps[last] * 4) / 5 <= m_nBottomLimit)
            return;
        waits[oldest] = true;
    }
}

int CFeedbackText::Step(int w, int h, TFeedbackLine* lines)
{
    int width = 0;
    float scale = 0.0f;
    int y = Start(w, h, width, scale);
    // Each line's place: its slot's target line, then where it stands this frame.
    struct TPlaced
    {
        int slot, step, alpha;
        float size;
        const char* text;
    } placed[SLOTS];
    int step = 0, count = 0;
    const bool limited = m_nLayout == LAYOUT_CENTRED && m_nBottomLimit > 0;
    bool waits[SLOTS] = {};
    if (limited)
        ChooseWaiting(y, width, scale, waits);
    for (int i = 0; i < m_nCount; ++i)
    {
        TFeedbackMessage& m = m_aSlots[i];
        if (!m.active)
            continue;
        const float t = (float)m.clock.GetElapsed();
        if (!m.started)
        {
            if (m.delay <= t)
            {
                m.started = true;
                m.clock.Restart();
            }
            continue;
        }
        if (t > m.duration + FADE_OUT_S)
        {
            Drop(m);
            continue;
        }
        float fade = 1.0f, size = 1.0f, appear = 1.0f;
        if (t > m.duration)
            fade = 1.0f - (t - m.duration) / FADE_OUT_S;
        else if (m_nLayout == LAYOUT_CENTRED && m.delay >= 0.0f)
        {
            size = MapLinearClamped(t, 0.0f, kPopIn_s, 1.5f, 1.0f);
            appear = MapLinearClamped(t, 0.0f, kPopIn_s, 0.0f, 1.0f);
        }
        else if (m_nLayout == LAYOUT_CENTRED)
            appear = BlinkFactor(m, t);
        const int alpha = (int)(m.colour.a * fade * appear) & 0xff;
        const CStr& text = (m_nLayout == LAYOUT_CENTRED || m_nLayout == LAYOUT_RIGHT) ? Wrapped(m, width, scale) : m.text;
        // Popping in, a line grows no wider than the board: its lines are broken for their
        // final size, and half as large again they would run off both sides of the screen.
        if (size > 1.0f)
        {
            int tw = 0, th = 0;
            GR_MeasureText(m_nFont, text.c_str(), &tw, &th);
            if (tw > 0)
                size = std::min(size, std::max(1.0f, (float)width / ((float)tw * scale)));
        }
        // Measured also while dark, so that a blinking line keeps its place.
        if (m_nLayout == LAYOUT_CENTRED || m_nLayout == LAYOUT_RIGHT)
            step = LineStep(text, scale);
        // A centred line that gives way to newer ones, or that would end below the limit (its
        // text is four fifths of its step), waits, unseen, for room; it still ages.
        if (limited && (waits[i] || y + (step * 4) / 5 > m_nBottomLimit))
        {
            m.drawnY = -1;
            continue;
        }
        // Slides by a sixteenth of the way per frame, at least a pixel.
        if (m.drawnY == -1)
            m.drawnY = y;
        else if (m.drawnY != y)
        {
            int d = (y - m.drawnY) / 16;
            if (d == 0)
                d = y > m.drawnY ? 1 : -1;
            m.drawnY += d;
        }
        placed[count++] = {i, step, alpha, size, text.c_str()};
        y += step;
    }
    // Sliding lines never write over each other nor over what lies around the board: lines in
    // the way of a new line that needs room above the bottom limit are pushed up, and a line
    // pushed down by the line above it or by the top limit moves down, at once. The lines' own
    // places fit between the limits, so both pushes together keep every line inside them.
    if (limited && count > 0)
    {
        int cap = m_nBottomLimit - (placed[count - 1].step * 4) / 5;
        for (int k = count - 1; k >= 0; --k)
        {
            int& drawnY = m_aSlots[placed[k].slot].drawnY;
            drawnY = std::min(drawnY, cap);
            if (k > 0)
                cap -= placed[k - 1].step;
        }
    }
    int floor = m_nLayout == LAYOUT_CENTRED && m_nTopLimit > 0 ? m_nTopLimit : -0x7fffffff;
    int n = 0;
    for (int k = 0; k < count; ++k)
    {
        TFeedbackMessage& m = m_aSlots[placed[k].slot];
        m.drawnY = std::max(m.drawnY, floor);
        floor = m.drawnY + placed[k].step;
        if (limited && m.drawnY + (placed[k].step * 4) / 5 > m_nBottomLimit)
        {
            m.drawnY = -1;   // no room left under the top limit: waits
            continue;
        }
        if (placed[k].alpha == 0)
            continue;   // keeps its line through a blink
        TFeedbackLine& line = lines[n++];
        line.slot = placed[k].slot;
        line.y = m.drawnY;
        line.alpha = (uint8_t)placed[k].alpha;
        line.scale = scale * placed[k].size;
        line.text = placed[k].text;
    }
    return n;
}

void CFeedbackText::Render()
{
    const TGRRect* vp = GR_GetViewport();
    const int w = vp ? vp->w : 0, h = vp ? vp->h : 0;
    TFeedbackLine lines[SLOTS];
    const int n = Step(w, h, lines);
    m_nDrawnBottom = m_nDrawnTop = 0;
    if (m_bHidden || n == 0)
        return;
    m_nDrawnTop = lines[0].y;
    int x = 0;
    uint32_t flags = g_GRTextFlags;
    if (m_nLayout == LAYOUT_CENTRED)
    {
        x = CentreX(w);
        flags = GR_TEXT_TOP | GR_TEXT_CENTER | GR_TEXT_SHADOW2;
    }
    else if (m_nLayout == LAYOUT_RIGHT)
    {
        x = m_nRightEdge > 0 ? m_nRightEdge : w - 20;
        flags = GR_TEXT_TOP | GR_TEXT_RIGHT | GR_TEXT_SHADOW2;
    }
    if (m_bNoShadow)
        flags &= ~(uint32_t)(GR_TEXT_SHADOW1 | GR_TEXT_SHADOW2 | GR_TEXT_SHADOW3 | GR_TEXT_SHADOW4 | GR_TEXT_SHADOW5);
    const uint32_t savedFlags = g_GRTextFlags;
    for (int i = 0; i < n; ++i)
    {
        const TFeedbackMessage& m = m_aSlots[lines[i].slot];
        g_GRColor = m.colour;
        g_GRColor.a = lines[i].alpha;
        g_GRShadowColor = TColorRGBA8{0, 0, 0, (uint8_t)(lines[i].alpha / 4 + 1)};
        g_GRTextFlags = flags;
        TGRRect drawn;
        GR_DrawText(m_nFont, x, lines[i].y, lines[i].text, lines[i].scale, &drawn);
        m_nDrawnBottom = std::max(m_nDrawnBottom, drawn.y + drawn.h);
    }
    g_GRTextFlags = savedFlags;
}

bool CFeedbackText::IsShown(int slot) const
{
    if (slot < 0 || slot >= m_nCount)
        return false;
    const TFeedbackMessage& m = m_aSlots[slot];
    if (!m.active || !m.started)
        return false;
    return m.duration == FOREVER || const_cast<CStopwatch&>(m.clock).GetElapsed() <= m.duration;
}

bool CFeedbackText::IsPosted(int slot) const
{
    if (slot < 0 || slot >= m_nCount || !m_aSlots[slot].active)
        return false;
    return !m_aSlots[slot].started || IsShown(slot);
}

const char* CFeedbackText::GetText(int slot) const
{
    return (slot >= 0 && slot < m_nCount) ? m_aSlots[slot].text.c_str() : "";
}

int CFeedbackText::CountShown() const
{
    int n = 0;
    for (int i = 0; i < m_nCount; ++i)
        n += IsShown(i) ? 1 : 0;
    return n;
}
