// J2_ChannelHistory.cpp - channel history graph and the function tables (see
// J2_ChannelHistory.h).
#include "input/J2_ChannelHistory.h"

#include <algorithm>
#include <cstdio>

#include "core/Stopwatch.h"
#include "core/Translator.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Font.h"
#include "input/J2_Controller.h"
#include "input/J2_FunctionControlMap.h"

namespace
{
// At most one sample per 0.02 s: 50 samples a second whatever the frame rate.
const double SAMPLE_INTERVAL_S = 0.02;
// Button traces are all but invisible until the button is first seen pressed.
const uint8_t BUTTON_UNSEEN_ALPHA = 1;
// A raw trace with no valid calibration is drawn here, above the rectangle.
const int NO_CALIBRATION_Y = -50;
// Value labels stand this far right of the rectangle's middle.
const int LABEL_OFFSET_X = 18;

// Shared by all histories and by the screens that call GetChannelColour. The alpha of a button's
// entry is also state: it records whether the button has been seen pressed.
TColorRGBA8 s_ChannelColours[JOY_CHANNELS];

// Axis colours go round the hue circle in steps of 30 degrees before remapping, so channel 3
// starts from 90. Each call also sets the buttons back to unseen.
void InitChannelColours()
{
    for (int i = 0; i < JOY_AXIS_CHANNELS; ++i)
        s_ChannelColours[i].SetHSL(GR_RemapHue(30.0f * (float)i), 1.0f, 0.5f, 1.0f);
    // Channel 8's hue is too close to another's on screen: a light blue instead.
    s_ChannelColours[8].SetBytes(80, 80, 255, 255);
    for (int i = JOY_AXIS_CHANNELS; i < JOY_CHANNELS; ++i)
        s_ChannelColours[i].SetBytes(255, 255, 255, BUTTON_UNSEEN_ALPHA);
}

// Row order is the group number, because GetFunctionGroupInfo uses it as the index. The texts stay
// empty until InitFunctionGroupTexts runs.
TFunctionGroupInfo s_Groups[FUNCTION_GROUP_COUNT] = {
    {0, "IDS_FGR_MAIN_CONTROLS", ""}, {1, "IDS_FGR_MODES", ""},      {2, "IDS_FGR_CAMERA", ""},
    {3, "IDS_FGR_SYSTEMS", ""},       {4, "IDS_FGR_SIMULATION", ""}, {5, "IDS_FGR_PLUGIN", ""},
};
// Must keep the same row order as s_Groups.
const uint8_t s_GroupColours[FUNCTION_GROUP_COUNT][4] = {
    {205, 0, 75, 255}, {243, 112, 35, 255}, {252, 183, 17, 255}, {14, 178, 78, 255}, {0, 135, 210, 255}, {101, 97, 172, 255},
};

// The 2-D layer's colours in the graph's roles.
TColorRGBA8 BackgroundAll() { return g_BlackAlpha[5]; }
// Works on a copy, so lowering the alpha leaves the shared palette entry alone.
TColorRGBA8 BackgroundOne()
{
    TColorRGBA8 c = g_StdColors[COL_GREY_020];
    c.a = 100;
    return c;
}
TColorRGBA8 RawLabelColour() { return g_StdColors[COL_GREY_080]; }
TColorRGBA8 White(uint8_t alpha)
{
    TColorRGBA8 c;
    c.SetBytes(255, 255, 255, alpha);
    return c;
}
}  // namespace

// Returns a reference into the shared table, so a write through it changes the traces too. An
// out-of-range channel gets the first or last entry.
TColorRGBA8& GetChannelColour(int channel)
{
    // Screens take their labels' colours when they are built, before any history exists.
    static bool s_bSet = false;
    // Filled on first use only. Constructing a CChannelHistory later fills the table again, which
    // keeps references valid but hides the buttons anew.
    if (!s_bSet)
    {
        InitChannelColours();
        s_bSet = true;
    }
    return s_ChannelColours[std::clamp(channel, 0, JOY_CHANNELS - 1)];
}

// ---------------------------------------------------------------------------- CChannelHistory

CChannelHistory::CChannelHistory(int capacity) : m_Capacity(std::max(capacity, 1)), m_pSample(new CStopwatch)
{
    // One flat array holds all samples: channel c of slot s is at s * JOY_CHANNELS + c. The
    // capacity is at least 1, which keeps the modulo in Draw valid.
    m_Values.resize((size_t)m_Capacity * JOY_CHANNELS);
    m_Raw.resize((size_t)m_Capacity * JOY_CHANNELS);
    Clear();
    // highest and calMax start at JOY_NO_VALUE, lowest and calMin at its negative; RawTraceY tests
    // for exactly these values. Clear does not touch the ranges, so they last as long as the
    // object.
    for (TRange& r : m_Ranges)
        r = {JOY_NO_VALUE, JOY_NO_VALUE, -JOY_NO_VALUE, -JOY_NO_VALUE};
    InitChannelColours();
    // The clock starts here, so the first sample is taken no sooner than 0.02 s after
    // construction.
    m_pSample->Restart();
}

CChannelHistory::~CChannelHistory() { delete m_pSample; }

// Forgets the samples and the drawing order. The ranges, the button visibility and the running
// sample interval carry on.
void CChannelHistory::Clear()
{
    m_WriteIndex = m_PrevIndex = 0;
    m_bWrapped = false;
    std::fill(m_Values.begin(), m_Values.end(), 0.0f);
    std::fill(m_Raw.begin(), m_Raw.end(), 0);
    for (int i = 0; i < JOY_CHANNELS; ++i)
        m_DrawOrder[i] = i;
}

// Returns false, storing nothing, when called again too soon. values and raw must hold
// JOY_CHANNELS entries each; calibrations may be null, otherwise it needs JOY_AXIS_CHANNELS
// entries.
bool CChannelHistory::AddSample(const float* values, const int* raw, const TChannelCal* calibrations)
{
    if (m_pSample->GetElapsed() < SAMPLE_INTERVAL_S)
        return false;
    m_pSample->Restart();
    // Remembered so ReorderByChange can compare the newest sample with the one before it.
    m_PrevIndex = m_WriteIndex;
    // The index moves before the write, so it names the newest sample. With a capacity of 3,
    // samples after a Clear go to slots 1, 2 and 0, and the third sets m_bWrapped.
    if (++m_WriteIndex >= m_Capacity)
    {
        m_WriteIndex = 0;
        m_bWrapped = true;
    }
    std::copy(values, values + JOY_CHANNELS, &m_Values[(size_t)m_WriteIndex * JOY_CHANNELS]);
    std::copy(raw, raw + JOY_CHANNELS, &m_Raw[(size_t)m_WriteIndex * JOY_CHANNELS]);
    for (int i = 0; i < JOY_CHANNELS; ++i)
    {
        TRange& r = m_Ranges[i];
        r.highest = std::max(r.highest, raw[i]);
        r.lowest = std::min(r.lowest, raw[i]);
        // Buttons have no calibration and keep the start values, so RawTraceY puts their raw
        // traces at NO_CALIBRATION_Y.
        if (i < JOY_AXIS_CHANNELS && calibrations)
        {
            r.calMax = (int)calibrations[i].MAX;
            r.calMin = (int)calibrations[i].MIN;
        }
        // The first press makes the button's traces visible, and they stay so until the colours
        // are initialised again.
        if (i >= JOY_AXIS_CHANNELS && values[i] == 1.0f)
            s_ChannelColours[i].a = 255;
    }
    return true;
}

// The channel is not clamped here, so it must lie in 0 to JOY_CHANNELS - 1. Limits not yet seen
// come back as their start values.
void CChannelHistory::GetRange(int channel, int* pLowest, int* pCalMin, int* pCalMax, int* pHighest) const
{
    const TRange& r = m_Ranges[channel];
    *pLowest = r.lowest;
    *pCalMin = r.calMin;
    *pCalMax = r.calMax;
    *pHighest = r.highest;
}

int CChannelHistory::RawTraceY(int channel, int raw, int top, int h) const
{
    const TRange& r = m_Ranges[channel];
    // The start values of a range mean "nothing seen yet".
    const bool absent = r.calMin == -JOY_NO_VALUE || r.calMax == JOY_NO_VALUE || r.lowest == -JOY_NO_VALUE ||
                        r.highest == JOY_NO_VALUE;
    // Equal or reversed calibration ends leave no span to interpolate over and are treated like
    // missing ones.
    if (absent || r.calMin >= r.calMax)
        return NO_CALIBRATION_Y;
    // The seen extremes at least one beyond the calibrated ends, so no segment is empty.
    const int lowest = std::min(r.lowest, r.calMin - 1), highest = std::max(r.highest, r.calMax + 1);
    // Calibrated minimum maps to the bottom and maximum to the top, with flat stretches beyond
    // both. For 0 to 1000, top 20 and h 100, a raw 250 lands at 20 + 75 = 95.
    return top + (int)InterpolatePiecewise4((float)raw, (float)lowest, (float)r.calMin, (float)r.calMax,
                                            (float)highest, (float)h, (float)h, 0.0f, 0.0f);
}

// With order 0, 1, 2, 3 and a change in channel 2, the result is 2, 0, 1, 3. Running it again
// without a new sample changes nothing, so drawing more often than sampling is harmless to the
// order.
void CChannelHistory::ReorderByChange()
{
    // Channels that changed in the newest sample move to the front, keeping their order.
    int changed[JOY_CHANNELS], rest[JOY_CHANNELS];
    int nc = 0, nr = 0;
    for (int k = 0; k < JOY_CHANNELS; ++k)
    {
        const int ch = m_DrawOrder[k];
        if (m_Raw[(size_t)m_WriteIndex * JOY_CHANNELS + ch] != m_Raw[(size_t)m_PrevIndex * JOY_CHANNELS + ch])
            changed[nc++] = ch;
        else
            rest[nr++] = ch;
    }
    std::copy(changed, changed + nc, m_DrawOrder);
    std::copy(rest, rest + nr, m_DrawOrder + nc);
}

// Draws one column per sample, the newest at the right in column m_Capacity - 1. The width of the
// rectangle is not consulted, so it should match the capacity.
void CChannelHistory::DrawTrace(const TGRRect& rect, int kind, int channel) const
{
    const int count = GetSampleCount();
    int lastY = 0;
    for (int age = 0; age < count; ++age)
    {
        int y;
        if (kind == HISTORY_NORMALISED)
        {
            const float v = std::clamp(GetValue(age, channel), -1.0f, 1.0f);
            // 1 maps to the top row and -1 to the bottom one; with h 101, a value of 0 lands 50
            // rows down.
            y = rect.y + (int)((1.0f - v) * 0.5f * (float)(rect.h - 1));
        }
        else
            y = RawTraceY(channel, GetRaw(age, channel), rect.y, rect.h);
        // Fades with age: full up to age 5, 0.3 at age 20, 0.1 at the oldest. A factor of 0.3
        // becomes alpha 77, and the added 1 keeps the result above zero.
        const float f = InterpolatePiecewise4((float)age, 0.0f, 5.0f, 20.0f, (float)m_Capacity, 1.0f, 1.0f, 0.3f, 0.1f);
        g_GRColor = s_ChannelColours[channel];
        g_GRColor.a = (uint8_t)(254.0f * f + 1.0f);
        // The channel's own alpha is the upper limit, which keeps a button not yet pressed at 1
        // along its whole trace.
        if (s_ChannelColours[channel].a < g_GRColor.a)
            g_GRColor.a = s_ChannelColours[channel].a;
        const int x = rect.x + m_Capacity - age - 1;
        // The newest sample has no neighbour yet and is a single pixel. Later columns reach to the
        // previous height, so y 30 after 34 draws 5 pixels and the line has no gaps.
        if (age == 0)
            GR_FillRect(x, y, 1, 1);
        else
            GR_FillRect(x, std::min(y, lastY), 1, std::abs(y - lastY) + 1);
        lastY = y;
    }
}

void CChannelHistory::DrawLabel(const TGRRect& rect, int kind, int channel) const
{
    char text[16];
    int y = rect.y;
    if (kind == HISTORY_NORMALISED)
    {
        // Per cent of full deflection, beside the trace's height.
        const float value = GetValue(0, channel);
        // A twentieth of the height is left free at both ends. With h 100 the label moves between
        // 5 and 95, while the number itself is not clamped: 1.25 reads 125 at the top position.
        const float margin = (float)rect.h / 20.0f;
        const float v = std::clamp(value, -1.0f, 1.0f);
        y = rect.y + (int)(margin + (1.0f - v) * 0.5f * ((float)rect.h - 2.0f * margin));
        g_GRColor = s_ChannelColours[channel];
        std::snprintf(text, sizeof text, "%d", (int)(value * 100.0f));
    }
    else
    {
        // The raw reading as the device gives it, at the top.
        g_GRColor = RawLabelColour();
        std::snprintf(text, sizeof text, "%d", GetRaw(0, channel));
    }
    GR_DrawText(F_10_Arial_B, rect.x + rect.w / 2 + LABEL_OFFSET_X, y, text, 1.0f);
}

// A channel outside the valid range means all channels. Later layers cover earlier ones:
// background, time marks, centre line, traces, frame. g_GRColor is global and keeps the last
// colour used.
void CChannelHistory::Draw(const TGRRect& rect, uint32_t flags, int channel)
{
    const bool all = channel < 0 || channel >= JOY_CHANNELS;
    g_GRColor = all ? BackgroundAll() : BackgroundOne();
    GR_FillRect(rect.x, rect.y, rect.w, rect.h);
    if (flags & HISTORY_TIME_MARKS)
    {
        const int margin = (flags & HISTORY_FRAME) ? 1 : 0;
        g_GRColor = White(15);
        // The marks move one column left with each new sample, in step with the traces. With
        // capacity 300 and write index 120 they stand at 180, 80 and 280.
        int x = m_Capacity - m_WriteIndex;
        for (int k = 0; k < 3; ++k, x -= m_Capacity / 3)
        {
            // The remainder of a negative number is negative in C++, hence the second addition:
            // -20 becomes 280.
            const int wrapped = ((x % m_Capacity) + m_Capacity) % m_Capacity;
            if (wrapped >= margin && wrapped < m_Capacity - margin)
                GR_FillRect(rect.x + wrapped, rect.y + margin, 1, rect.h - 2 * margin);
        }
    }
    if (flags & HISTORY_CENTRE_LINE)
    {
        g_GRColor = White(40);
        GR_FillRect(rect.x, rect.y + rect.h / 2, rect.w, 1);
    }
    if (all && (flags & (HISTORY_NORMALISED | HISTORY_RAW)))
        ReorderByChange();
    for (int kind : {HISTORY_NORMALISED, HISTORY_RAW})
    {
        if (!(flags & kind))
            continue;
        const bool labels = flags & (kind == HISTORY_NORMALISED ? HISTORY_NORMALISED_LABELS : HISTORY_RAW_LABELS);
        if (!all)
        {
            DrawTrace(rect, kind, channel);
            if (labels)
                DrawLabel(rect, kind, channel);
            continue;
        }
        // The most recently changed channel last, on top.
        for (int k = JOY_CHANNELS - 1; k >= 0; --k)
        {
            const int ch = m_DrawOrder[k];
            // Channels without a current reading are left out of the combined graph; the
            // single-channel branch above has no such test.
            if (GetRaw(0, ch) == JOY_NO_VALUE)
                continue;
            DrawTrace(rect, kind, ch);
            if (labels)
                DrawLabel(rect, kind, ch);
        }
    }
    if (flags & HISTORY_FRAME)
    {
        g_GRColor = all ? White(30) : s_ChannelColours[channel];
        // g_GRColor holds a copy, so the fixed frame alpha does not alter the channel's table
        // entry.
        g_GRColor.a = 30;
        GR_DrawFrame(rect.x, rect.y, rect.w, rect.h, 1);
    }
}

// ------------------------------------------------------------------------- function tables

void InitFunctionGroupTexts()
{
    // Without a translator the key itself serves as the text. Calling this again after the
    // translator changes refreshes the texts.
    for (TFunctionGroupInfo& g : s_Groups)
        g.text = g_pTranslator ? g_pTranslator->GetText(g.textKey, true) : g.textKey;
}

void InitFunctionControlTexts()
{
    // Static, so the key strings handed to GetText still exist after this function returns. A
    // textKey of KEY gives KEY_L.
    static std::string s_LongKeys[FN_COUNT];
    for (int n = 0; n < FN_COUNT; ++n)
    {
        TFunctionControlInfo& f = g_FunctionControlTable[n];
        s_LongKeys[n] = std::string(f.textKey) + "_L";
        f.name = g_pTranslator ? g_pTranslator->GetText(f.textKey, true) : f.textKey;
        // Without a translator the long name falls back to the plain key, without the suffix.
        f.longName = g_pTranslator ? g_pTranslator->GetText(s_LongKeys[n].c_str(), true) : f.textKey;
    }
}

const TFunctionGroupInfo& GetFunctionGroupInfo(int group) { return s_Groups[std::clamp(group, 0, FUNCTION_GROUP_COUNT - 1)]; }

const TFunctionControlInfo& GetFunctionControlInfo(int function)
{
    return g_FunctionControlTable[std::clamp(function, 0, FN_COUNT - 1)];
}

// The scaling works on the caller's colour, so the table keeps its full values.
void GetFunctionGroupColour(TColorRGBA8* pColour, int group)
{
    const uint8_t* c = s_GroupColours[std::clamp(group, 0, FUNCTION_GROUP_COUNT - 1)];
    pColour->SetBytes(c[0], c[1], c[2], c[3]);
    pColour->Scale(0.5f);
}

// Searches the pairs of input and function in order. Input 9 gives function 19; an input not
// listed, such as 14, gives 0.
int GetFunctionForInput(int input)
{
    static const int s_Map[][2] = {{1, 1},   {2, 2},   {3, 3},   {9, 19},  {10, 20}, {11, 10}, {12, 11},
                                   {13, 21}, {15, 7},  {16, 23}, {17, 4},  {18, 6},  {19, 14}, {20, 24},
                                   {21, 26}, {22, 27}, {23, 28}, {24, 8},  {25, 5},  {26, 12}, {27, 22},
                                   {28, 13}, {29, 15}, {30, 17}, {31, 16}, {32, 9},  {33, 18}};
    for (const auto& m : s_Map)
        if (m[0] == input)
            return m[1];
    return 0;
}
