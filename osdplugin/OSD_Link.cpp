// OSD_Link.cpp - the simulated radio link, its fail-safe and its read-outs.
//
// The farther the model is from home, the more it banks or pitches and the higher it flies for
// its distance, the larger the attenuation figure. Past the loss threshold the link is lost and
// the plug-in takes over eight receiver channels as a receiver's fail-safe does: all neutral,
// throttle (channel 2) closed. Nothing is carried between Runs: the link returns as soon as the
// figures fall below the threshold again.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "OSD_State.h"

namespace osd
{

void UpdateLink(TDataToKorvaneRC* to)
{
    TOsdState& s = g_Osd;
    const int32_t D = s.homeDistanceM;
    int percent = 100, attenuation = 111, quality = 1, m = 16, L = 16;
    struct Band
    {
        int32_t below;
        int level, attenuation, divisor, quality;   // divisor / quality 0: unchanged
    };
    static const Band kBands[] = {
        {65536, 16, 101, 9, 0}, {32767, 15, 92, 11, 0}, {16384, 14, 83, 12, 0}, {8192, 13, 74, 11, 0},
        {4096, 12, 65, 10, 0},  {2048, 11, 56, 9, 0},   {1024, 10, 47, 9, 2},   {512, 9, 38, 8, 0},
        {256, 8, 29, 0, 3},     {128, 7, 22, 7, 0},     {64, 6, 14, 0, 0},      {32, 5, 8, 0, 0},
        {16, 4, 2, 0, 0},
    };
    for (const Band& b : kBands)
        if (D < b.below)
        {
            L = b.level, attenuation = b.attenuation;
            if (b.divisor)
                m = b.divisor;
            if (b.quality)
                quality = b.quality;
        }
    // The position inside the band: which ninth of it the distance has passed.
    int32_t base = 1 << (L - 1);
    const int32_t step = RoundEven(((1 << L) - (double)D) / 9.0);
    int i = 1;
    for (; i <= 9; i++)
    {
        base += i * step;
        if (base > D)
            break;
    }
    int sum = attenuation + i;
    sum += RoundEven(std::abs((int)s.rollFactor) / (double)m);
    sum += RoundEven(std::abs((int)s.pitchFactor) / (double)m);
    if (s.altitudeM > 0 && D > 0)
        sum += std::min(RoundEven(s.altitudeM / (D / 16.0)), 50);
    s.rssiAttenuation = (uint8_t)sum;   // a byte: wraps at 256
    s.rssiBars = s.rssiAttenuation < 17 ? 3 : s.rssiAttenuation < 26 ? 2 : s.rssiAttenuation < 35 ? 1 : 0;
    const int T = s.linkLossThreshold;
    s.linkLost = false;
    if (s.rssiAttenuation > T - 2)
        percent = 80;
    if (s.rssiAttenuation > T - 1)
        percent = 70;
    if (s.rssiAttenuation > T)
        percent = 60;
    if (s.rssiAttenuation > T + 1)
        percent = 30;
    if (s.rssiAttenuation > T + 2)
    {
        s.linkLost = true, percent = 0, s.rssiAttenuation = 0, quality = 4;
    }
    s.linkPercent = (uint8_t)percent;
    s.linkQuality = quality;
    for (int c = 0; c < 8; c++)
    {
        to->abOverrideRx[c] = s.linkLost ? 1 : 0;
        if (s.linkLost)
            to->afOverrideRx[c] = c == 2 ? -1.0f : 0.0f;
    }
}

void DrawLinkBar(int level, bool styleA)
{
    static const int kA[10][4] = {
        {32, 32, 32, 32},   {188, 32, 32, 32},  {192, 32, 32, 32},  {5, 32, 32, 32},    {5, 191, 32, 32},
        {5, 185, 32, 32},   {5, 185, 189, 32},  {5, 185, 186, 32},  {5, 185, 186, 190}, {5, 185, 186, 187},
    };
    static const int kB[10][4] = {
        {32, 32, 32, 32}, {32, 32, 32, 10}, {32, 32, 32, 9}, {32, 32, 32, 5}, {32, 32, 8, 5},
        {32, 32, 4, 5},   {32, 7, 4, 5},    {32, 3, 4, 5},   {6, 3, 4, 5},    {2, 3, 4, 5},
    };
    TOsdState& s = g_Osd;
    const int(*row)[4] = styleA ? kA : kB;
    const int l = level >= 1 && level <= 9 ? level : 0;
    s.cursorText.Clear();
    for (int k = 0; k < 4; k++)
        s.cursorText.Code(row[l][k]);
    DrawTextAtCursor();
}

void DrawLinkIndicators()
{
    TOsdState& s = g_Osd;
    // "Power TX": the transmitter's mast with its waves, or the no-link symbol.
    static const int kTx[5][3] = {{32, 31, 32}, {32, 31, 32}, {26, 31, 28}, {30, 31, 29}, {23, 24, 25}};
    const int q = s.linkQuality >= 1 && s.linkQuality <= 4 ? s.linkQuality : 1;
    CursorTo(EL_POWER_TX);
    s.cursorText.Clear();
    for (int k = 0; k < 3; k++)
        s.cursorText.Code(kTx[q][k]);
    DrawTextAtCursor();

    int level = 0;
    const char* unit = "    ";
    const char* sign = " ";
    if (s.rssiAttenuation != 0)
    {
        if (s.rssiInDbm)
            level = 22 + RoundEven(-s.rssiAttenuation / 5.0), unit = "dBm ", sign = "-";
        else
            level = RoundEven(s.rssiAttenuation / 10.0);
        if (level > 9)
            level = 9;
    }
    const TOsdPlace graf = ElementPlace(EL_RSSI_GRAF);
    s.cursorColumn = graf.column, s.cursorRow = graf.row;
    DrawLinkBar(level, !(graf.flags & 1));

    const TOsdPlace text = ElementPlace(EL_RSSI_TEXT);
    s.cursorColumn = text.column, s.cursorRow = text.row;
    TOsdText mode;
    if (text.flags & 4)
        mode.Code(0).Code(' ');
    else
        mode.Code(' ');
    TOsdText value("    ");
    if (!s.linkLost && s.rssiAttenuation > 0)
    {
        DecimalText(&value, s.rssiAttenuation);
        TOsdText v(sign);
        value = v.Add(value);
    }
    if (s.linkLost)
    {
        value.Set("FS  ");
        unit = " ";
        mode.Set(" ");
        Beep();
    }
    s.cursorText = value;
    s.cursorText.Add(unit).Add(mode).Add("  ");
    DrawTextAtCursor();

    const TOsdPlace frames = ElementPlace(EL_TRAMAS_GRAF);
    s.cursorColumn = frames.column, s.cursorRow = frames.row;
    DrawLinkBar(s.linkPercent == 0 ? 0 : RoundEven(s.linkPercent / 11.0), (frames.flags & 1) != 0);
}

void DrawAttenuator()
{
    TOsdState& s = g_Osd;
    const TOsdPlace p = ElementPlace(EL_ATTENUATOR);
    if (p.column == 0)
        return;
    s.cursorColumn = p.column, s.cursorRow = p.row;
    s.cursorText.Clear();
    switch (s.rssiBars)
    {
    case 1: s.cursorText.Blanks(2).Code(146); break;
    case 2: s.cursorText.Blanks(1).Code(146).Code(146); break;
    case 3: s.cursorText.Code(146).Code(146).Code(146); break;
    default: s.cursorText.Blanks(3); break;
    }
    DrawTextAtCursor();
}

}  // namespace osd
