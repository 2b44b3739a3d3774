// InstrumentFaces.cpp - dial faces with numbers where the needles point, needles whose pivot
// sits where the instruments turn them, and the horizon texture.
//
// Needles are drawn pointing up with their pivot at the point the instrument names (the long
// needle turns about (12, 59) of a 24 x 64 sprite, and so on). A needle angle of 0 points up
// and a negative angle turns clockwise, so a scale that grows clockwise from the top puts its
// value v at v / full turn x 360 degrees clockwise.
#include "InstrumentFaces.h"

#include <cmath>
#include <cstdio>

namespace
{
constexpr float kPi = 3.14159265f;
const TRgba kFace = {20, 24, 30, 255};
const TRgba kRim = {210, 214, 222, 255};
const TRgba kWhite = {255, 255, 255, 255};
const TRgba kText = {235, 238, 245, 255};

// Point at clockwise angle a (degrees from 12 o'clock) and radius r about (cx, cy).
TPt Polar(float cx, float cy, float r, float a)
{
    const float t = a * kPi / 180.0f;
    return {cx + std::sin(t) * r, cy - std::cos(t) * r};
}

void Face(CPainter& p, float x, float y)
{
    p.FillCircle(x + 64, y + 64, 62, kFace);
    p.Ring(x + 64, y + 64, 62, 2.5f, kRim);
}

void Tick(CPainter& p, float cx, float cy, float a, float r0, float r1, float thick, TRgba c = kWhite)
{
    const TPt a0 = Polar(cx, cy, r0, a), a1 = Polar(cx, cy, r1, a);
    p.Line(a0.x, a0.y, a1.x, a1.y, thick, c);
}

void Label(CPainter& p, float cx, float cy, float r, float a, const char* text, int px = 13)
{
    const TPt q = Polar(cx, cy, r, a);
    p.Text(text, q.x - 14, q.y - 8, 28, 16, kText, px, true);
}

// A full-turn dial: `major` numbered ticks (values 0, step, ...) and minor ticks between;
// step 0 leaves the numbers to the instrument.
void TurnDial(CPainter& p, float x, float y, int major, int step, int minorPerMajor)
{
    Face(p, x, y);
    const float cx = x + 64, cy = y + 64;
    const int minors = major * minorPerMajor;
    for (int i = 0; i < minors; ++i)
    {
        const float a = 360.0f * float(i) / float(minors);
        const bool big = i % minorPerMajor == 0;
        Tick(p, cx, cy, a, big ? 49 : 54, 60, big ? 2.5f : 1.2f);
    }
    char text[16];
    for (int i = 0; step > 0 && i < major; ++i)
    {
        std::snprintf(text, sizeof text, "%d", i * step);
        Label(p, cx, cy, 40, 360.0f * float(i) / float(major), text);
    }
}

void Needle(CPainter& p, float x, float y, float w, float pivotY, TRgba c)
{
    const float cx = x + w / 2;
    p.FillPoly({{cx, y + 1}, {cx + w * 0.18f, y + pivotY - 4}, {cx, y + pivotY + 3}, {cx - w * 0.18f, y + pivotY - 4}},
               c);
    p.FillCircle(cx, y + pivotY, w * 0.2f, c);
}
}  // namespace

bool InstrumentSpriteSize(const std::string& n, int* w, int* h)
{
    struct
    {
        const char* name;
        int w, h;
    } static const kSizes[] = {
        {"INS_ALT_ARROW_L", 24, 64},   {"INS_ALT_ARROW_S", 24, 40},   {"INS_COMP_ARROW", 40, 64},
        {"INS_FUEL_ARROW_RED", 16, 48}, {"INS_COMP_WINDSOCK", 24, 56}, {"INS_ALT_GROUND", 16, 64},
        {"INS_HOR_ROLL_TRI", 12, 12},   {"INS_HOR_OWNSHIP", 26, 8},    {"INS_COMP_HOME", 16, 16},
        {"INS_SLIDER_BAR", 16, 128},    {"INS_SLIDER_HANDLE", 16, 24}, {"INS_HORIZON_ROLL", 128, 38},
        {"VARIO_SCALE", 67, 204},
    };
    for (const auto& s : kSizes)
        if (n == s.name)
        {
            *w = s.w;
            *h = s.h;
            return true;
        }
    return false;
}

bool PaintInstrument(CPainter& p, const std::string& n, float x, float y, float w, float h)
{
    const float cx = x + 64, cy = y + 64;
    if (n == "INS_AIRSPEED")  // one turn per 200 units or 20 m/s: the instrument writes the numbers
        TurnDial(p, x, y, 10, 0, 4);
    else if (n == "INS_ALTIMETER")  // long needle: one turn per 100 units
        TurnDial(p, x, y, 10, 10, 5);
    else if (n == "INS_ENGINE")  // one turn per 20000 rpm, numbers in thousands
        TurnDial(p, x, y, 10, 2, 2);
    else if (n == "INS_CLIMBRATE")
    {
        // Rest at 9 o'clock; 3 degrees per unit up to 20, then one degree per unit, pegged at 97.
        Face(p, x, y);
        const int marks[] = {0, 1, 2, 5, 10, 15, 20, 30, 40, 50};
        for (int sign = -1; sign <= 1; sign += 2)
            for (int v : marks)
            {
                const float d = v <= 20 ? float(v) * 3.0f : float(v) + 40.0f;
                const float a = 270.0f + float(sign) * d;  // up is clockwise from 9 o'clock
                const bool numbered = v == 0 || v == 10 || v == 20 || v == 50;
                Tick(p, cx, cy, a, numbered ? 49 : 54, 60, numbered ? 2.5f : 1.2f);
                if (numbered && !(v == 0 && sign < 0))
                {
                    char text[8];
                    std::snprintf(text, sizeof text, "%d", v);
                    Label(p, cx, cy, 40, a, text, 12);
                }
            }
        // Along the middle, clear of the read-outs on the right half.
        p.Text("UP", x + 52, y + 34, 24, 11, {120, 220, 120, 255}, 10, true);
        p.Text("DN", x + 52, y + 83, 24, 11, {240, 120, 120, 255}, 10, true);
    }
    else if (n == "INS_COMPASS")
    {
        Face(p, x, y);
        for (int i = 0; i < 36; ++i)
            Tick(p, cx, cy, float(i) * 10.0f, i % 9 == 0 ? 50 : (i % 3 == 0 ? 54 : 57), 60, i % 3 == 0 ? 2.0f : 1.0f);
        const char* const kCard[] = {"N", "E", "S", "W"};
        for (int i = 0; i < 4; ++i)
            Label(p, cx, cy, 42, float(i) * 90.0f, kCard[i], 14);
        // No numbers between the letters: the read-outs (turn rate, RSSI, home) sit there.
    }
    else if (n == "INS_FUEL")
    {
        // Needle from +60 degrees (empty, upper left) to -60 (full, upper right).
        Face(p, x, y);
        for (int i = 0; i <= 8; ++i)
        {
            const float a = -60.0f + 15.0f * float(i);
            const TRgba c = i < 2 ? TRgba{240, 70, 70, 255} : kWhite;
            Tick(p, cx, cy, a, i % 4 == 0 ? 44 : 50, 58, i % 4 == 0 ? 3.0f : 1.5f, c);
        }
        Label(p, cx, cy, 34, -60.0f, "E", 14);
        Label(p, cx, cy, 34, 0.0f, "1/2", 11);
        Label(p, cx, cy, 34, 60.0f, "F", 14);
    }
    else if (n == "INS_HORIZON")
    {
        // A bezel only: the horizon disc shows through the middle.
        p.Ring(cx, cy, 62, 5, kRim);
        for (int a = -60; a <= 60; a += 30)
            Tick(p, cx, cy, float(a), 52, 60, 2.0f);
        p.FillPoly({{cx, y + 12}, {cx - 5, y + 4}, {cx + 5, y + 4}}, kWhite);
    }
    else if (n == "INS_HORIZON_ROLL")
    {
        // The roll marks below the disc: the sprite's top is 90 pixels below the dial's top.
        const float dcy = y + 63 - 90;
        const int rolls[] = {0, 10, 20, 30, 45, 60};
        for (int r : rolls)
            for (int s = -1; s <= 1; s += 2)
                Tick(p, x + 64, dcy, 180.0f + float(s * r), 50, r % 30 == 0 ? 60 : 56, r == 0 ? 2.5f : 1.5f);
    }
    else if (n == "INS_ALT_ARROW_L")
        Needle(p, x, y, w, 59, kWhite);
    else if (n == "INS_ALT_ARROW_S")
        Needle(p, x, y, w, 35, kWhite);
    else if (n == "INS_FUEL_ARROW_RED")
        Needle(p, x, y, w, 44, kWhite);
    else if (n == "INS_COMP_ARROW")
    {
        // The model seen from above, nose up, centred on the pivot (20, 52).
        p.FillPoly({{x + 20, y + 34}, {x + 23, y + 46}, {x + 38, y + 52}, {x + 38, y + 55}, {x + 23, y + 54},
                    {x + 22, y + 64}, {x + 27, y + 64}, {x + 27, y + 64}, {x + 13, y + 64}, {x + 18, y + 64},
                    {x + 17, y + 54}, {x + 2, y + 55}, {x + 2, y + 52}, {x + 17, y + 46}},
                   kWhite);
        p.Line(x + 20, y + 2, x + 20, y + 34, 1.5f, {255, 255, 255, 160});
    }
    else if (n == "INS_COMP_WINDSOCK")
    {
        // A cone near the rim pointing where the wind blows to.
        p.FillPoly({{x + 12, y + 1}, {x + 20, y + 16}, {x + 4, y + 16}}, kWhite);
        p.FillRect(x + 10, y + 16, 4, 8, {255, 255, 255, 200});
    }
    else if (n == "INS_ALT_GROUND")
        p.FillPoly({{x + 8, y + 14}, {x + 15, y + 1}, {x + 1, y + 1}}, kWhite);
    else if (n == "INS_HOR_ROLL_TRI")
        p.FillPoly({{x + 6, y}, {x + 12, y + 11}, {x, y + 11}}, kWhite);
    else if (n == "INS_HOR_OWNSHIP")
    {
        p.FillRect(x, y + 2, 9, 3, kWhite);
        p.FillRect(x + 17, y + 2, 9, 3, kWhite);
        p.FillCircle(x + 13, y + 3.5f, 2.5f, kWhite);
    }
    else if (n == "INS_COMP_HOME")
    {
        p.FillPoly({{x + 8, y + 1}, {x + 15, y + 7}, {x + 1, y + 7}}, kWhite);
        p.FillRect(x + 3, y + 7, 10, 8, kWhite);
    }
    else if (n == "INS_STICK")
    {
        p.FillCircle(x + 16, y + 16, 7, kWhite);
        p.Ring(x + 16, y + 16, 9, 1.5f, {0, 0, 0, 200});
    }
    else if (n == "INS_XY")
    {
        p.FillRoundRect(x + 4, y + 4, 120, 120, 10, kFace);
        p.Line(x + 64, y + 12, x + 64, y + 116, 1.5f, {200, 200, 210, 255});
        p.Line(x + 12, y + 64, x + 116, y + 64, 1.5f, {200, 200, 210, 255});
        for (int i = -2; i <= 2; ++i)
        {
            p.Line(x + 60, y + 64 + i * 25.6f, x + 68, y + 64 + i * 25.6f, 1.0f, kWhite);
            p.Line(x + 64 + i * 25.6f, y + 60, x + 64 + i * 25.6f, y + 68, 1.0f, kWhite);
        }
    }
    else if (n == "INS_SLIDER_BAR")
    {
        p.FillRoundRect(x + 3, y + 8, 10, 112, 4, kFace);
        p.Line(x + 8, y + 14, x + 8, y + 114, 2.0f, kWhite);
    }
    else if (n == "INS_SLIDER_HANDLE")
        p.FillRoundRect(x + 1, y + 8, 14, 8, 2, kWhite);
    else if (n == "VARIO_SCALE")
    {
        // One metre per second is 20 pixels from the zero line at y 102.
        p.FillRect(x, y, w, h, {230, 230, 200, 255});
        for (int v = -5; v <= 5; ++v)
        {
            const float ly = y + 102 - float(v) * 20.0f;
            p.Line(x + w - (v % 5 == 0 ? 26 : 14), ly, x + w, ly, v == 0 ? 2.0f : 1.0f, {0, 0, 0, 255});
            char text[8];
            std::snprintf(text, sizeof text, "%+d", v);
            if (v != 0 && (v % 2 == 0 || v == 5 || v == -5))
                p.Text(text, x + w - 46, ly - 7, 18, 14, {0, 0, 0, 255}, 10, false);
        }
    }
    else
        return false;
    (void)h;
    return true;
}

bool WriteHorizonBar(const std::string& path)
{
    // u (x) runs from the ground (0) to the sky (1), the horizon at 0.5; a pitch p shows at
    // u = 0.5 + 0.439453125 expo(p / 90) with the instrument's expo of 0.15. v (y) runs across
    // the disc; the pitch marks are short bars in its middle.
    TCanvas c(1024, 128);
    CPainter p(c);
    // Flat colours, so the file packs into a few runs per row.
    p.FillRect(0, 0, float(c.w) / 2, float(c.h), {140, 90, 48, 255});
    p.FillRect(float(c.w) / 2, 0, float(c.w) / 2, float(c.h), {60, 130, 210, 255});
    auto pitchU = [](float deg) {
        const float e = deg / 90.0f;
        const float q = 1.0f - 0.15f;
        const float ex = e >= 0.0f ? std::pow(e, q) : -std::pow(-e, q);
        return 0.5f + 0.439453125f * ex;
    };
    p.FillRect(c.w * 0.5f - 1.5f, 0, 3, float(c.h), kWhite);
    for (int deg = -80; deg <= 80; deg += 10)
    {
        if (deg == 0)
            continue;
        const float px = pitchU(float(deg)) * float(c.w);
        const float half = (deg % 20 == 0) ? 24.0f : 12.0f;
        p.FillRect(px - 1.0f, float(c.h) / 2 - half, 2, half * 2, kWhite);
    }
    return WriteTgaRle(path.c_str(), c);
}
