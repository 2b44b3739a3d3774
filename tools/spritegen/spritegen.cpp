// spritegen - draws the program's built-in sprites as clean flat icons (a labelled tile where
// no picture is obvious) into sprite sheets and writes "SpriteList.txt".
//
// The names come from the program's own list (src/graphics/GR_SpriteIds.inc), so every
// built-in sprite is present. Skin pieces (panels, buttons, boxes, shadows) are cut from one
// drawn nine-slice each, so their pieces join seamlessly; large pictures get sheets of their
// own, loaded on demand.
//
// Usage: spritegen <output folder> [DejaVu folder]
#include <algorithm>
#include <cstdlib>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "InstrumentFaces.h"
#include "OsdSprites.h"
#include "SpriteShapes.h"

namespace
{
const char* const kNames[] = {
#define SPRITE_ID(name) #name,
#include "graphics/GR_SpriteIds.inc"
#undef SPRITE_ID
};

struct TEntry
{
    std::string name;
    int x, y, w, h;
    float cx, cy;
};

struct TSheet
{
    std::string file;
    bool defer;
    TCanvas canvas;
    std::vector<TEntry> entries;
    TSheet(const std::string& f, int w, int h, bool d) : file(f), defer(d), canvas(w, h) {}
};

const TRgba kWhite = {255, 255, 255, 255};
const TRgba kBlack = {0, 0, 0, 255};
// The share of a value lamp's face (the restrictions, the payload, the load factor, the GPS)
// above the plate the program writes its value on.
const float kValueFaceTop = 0.5f;

bool Starts(const std::string& s, const char* p)
{
    return s.compare(0, std::strlen(p), p) == 0;
}
bool Ends(const std::string& s, const char* p)
{
    const size_t n = std::strlen(p);
    return s.size() >= n && s.compare(s.size() - n, n, p) == 0;
}
bool Has(const std::string& s, const char* p)
{
    return s.find(p) != std::string::npos;
}

// A stable hue per name prefix, so that related tiles share a colour.
TRgba TileColor(const std::string& name)
{
    const std::string prefix = name.substr(0, name.find('_'));
    unsigned h = 2166136261u;
    for (char c : prefix)
        h = (h ^ unsigned(uint8_t(c))) * 16777619u;
    const float hue = float(h % 360);
    const float c = 0.55f, x = c * (1.0f - std::fabs(std::fmod(hue / 60.0f, 2.0f) - 1.0f)), m = 0.18f;
    float r = 0, g = 0, b = 0;
    if (hue < 60) { r = c; g = x; }
    else if (hue < 120) { r = x; g = c; }
    else if (hue < 180) { g = c; b = x; }
    else if (hue < 240) { g = x; b = c; }
    else if (hue < 300) { r = x; b = c; }
    else { r = c; b = x; }
    return {uint8_t((r + m) * 255), uint8_t((g + m) * 255), uint8_t((b + m) * 255), 255};
}

// The label of a tile: the name without its group prefix, words on separate lines (pairs of
// short words share a line on tiles wide enough).
std::string Label(const std::string& name, bool narrow = false)
{
    static const char* kPrefixes[] = {"B_", "MF_", "APP_", "INS_", "DWP_", "MAP_", "FMG_", "FILTER_", "TX_", "C_"};
    std::string s = name;
    for (const char* p : kPrefixes)
        if (Starts(s, p) && s.size() > std::strlen(p))
        {
            s = s.substr(std::strlen(p));
            break;
        }
    while (!s.empty() && s.back() == '_')
        s.pop_back();
    // A size in the name ("TX_FS_i6S_64", "USER_PILOT_256") is the program's, not the user's.
    for (const char* size : {"_16", "_32", "_64", "_128", "_256"})
        if (s.size() > std::strlen(size) + 1 && s.compare(s.size() - std::strlen(size), std::string::npos, size) == 0)
        {
            s.resize(s.size() - std::strlen(size));
            break;
        }
    // The program's name for the map's camera sprite is misspelt; its tile is not.
    if (s == "CMAERA_FOV")
        s = "CAMERA_FOV";
    // Shorter words where the tile has room for few: the group already says "engine".
    static const char* const kShort[][2] = {{"ENGINE_2STROKE", "2STROKE"}, {"ENGINE_4STROKE", "4STROKE"},
                                            {"RESTR_PERSONS_DISTANCE", "RESTR_PERSONS_DIST"},
                                            {"STICK_NOBORDER", "STICK_NO_FRAME"}};
    for (const auto& sh : kShort)
        if (s == sh[0])
            s = sh[1];
    std::string out;
    int words = 0;
    for (char ch : s)
    {
        if (ch == '_')
        {
            out += (!narrow && ++words % 2 == 1 && s.size() < 12) ? ' ' : '\n';
            continue;
        }
        out += ch;
    }
    return out;
}

// Where a long word is broken when nothing else fits: between the parts it is made of where
// those are known ("DIS|ARMED"), else between two consonants nearest its middle, else before a
// consonant that follows a vowel (two letters at least before the break, three after).
std::vector<std::string> WordParts(const std::string& word)
{
    static const char* const kParts[][2] = {
        {"DISARMED", "DIS|ARMED"},   {"PARACHUTE", "PARA|CHUTE"},      {"2STROKE", "2-|STROKE"},
        {"4STROKE", "4-|STROKE"},     {"CERTIFICATE", "CERTI|FICATE"},  {"INTERMEDIATE", "INTER|MEDI|ATE"},
        {"MULTIROTOR", "MULTI|ROTOR"}, {"ADVANCED", "AD|VANCED"},
        {"RETRACTS", "RE|TRACTS"},   {"BIPLANE", "BI|PLANE"},          {"TRIPLANE", "TRI|PLANE"},
        {"TRICYCLE", "TRI|CYCLE"},   {"PAYLOAD", "PAY|LOAD"},          {"CAMERA", "CAM|ERA"}, {"ALTITUDE", "ALTI|TUDE"}, {"RESTR", "RESTR"}};
    std::vector<std::string> parts;
    for (const auto& known : kParts)
        if (word == known[0])
        {
            std::string part;
            for (const char* c = known[1]; ; ++c)
            {
                if (*c == '|' || *c == 0)
                    parts.push_back(part), part.clear();
                else
                    part += *c;
                if (*c == 0)
                    return parts;
            }
        }
    const auto vowel = [](char c) { return std::strchr("AEIOUY", c) != nullptr; };
    const auto letter = [](char c) { return std::isalpha((unsigned char)c) != 0; };
    const int n = int(word.size());
    int best = 0;
    for (int pass = 0; pass < 2 && best == 0; ++pass)
        for (int i = 2; i <= n - 3; ++i)
        {
            const char a = word[i - 1], c = word[i];
            const bool ok = letter(a) && letter(c) && !vowel(c) && (pass == 0 ? !vowel(a) : vowel(a));
            if (ok && (best == 0 || std::abs(2 * i - n) < std::abs(2 * best - n)))
                best = i;
        }
    if (best == 0)
        return {word};
    return {word.substr(0, best), word.substr(best)};
}

// A tile's label laid out as a person would: its words on lines at the largest type that fits
// (words share a line where that gives larger type); only when no size fits at all, the long
// words broken into their parts (WordParts), a word's first part starting a line and each part
// but its last ending one; each word broken once at most. *pPx: the size chosen, 0 when none fits.
std::string LayOutLabel(const std::string& label, float w, float h, int maxPx, int* pPx)
{
    struct TPiece
    {
        std::string text;
        bool startsLine, endsLine;   // a broken word's first part, and each part but its last
    };
    std::vector<TPiece> pieces;
    std::string word;
    for (char ch : label + " ")
        if (ch == ' ' || ch == '\n')
        {
            if (!word.empty())
                pieces.push_back({word, false, false});
            word.clear();
        }
        else
            word += ch;
    // The best grouping of the pieces into lines: the largest type, then the fewest lines.
    const auto best = [&](int* pPx) {
        std::string chosen = label;
        int chosenPx = 0, chosenLines = 0;
        const size_t n = pieces.size();
        for (unsigned mask = 0; n > 0 && n <= 12 && mask < (1u << (n - 1)); ++mask)
        {
            std::string text = pieces[0].text;
            int lines = 1;
            bool allowed = true;
            for (size_t i = 1; i < n; ++i)
            {
                const bool newLine = (mask >> (i - 1)) & 1u;
                allowed = allowed && (newLine || (!pieces[i - 1].endsLine && !pieces[i].startsLine));
                text += newLine ? "\n" : " ";
                text += pieces[i].text;
                lines += newLine ? 1 : 0;
            }
            const int px = allowed ? CPainter::FitSize(text, w, h, maxPx) : 0;
            if (px > chosenPx || (px == chosenPx && px > 0 && lines < chosenLines))
                chosen = text, chosenPx = px, chosenLines = lines;
        }
        *pPx = chosenPx;
        return chosen;
    };
    int px = 0;
    std::string laid = best(&px);
    // The longest word that can be broken is broken first, one at a time until the label fits.
    for (int breaks = 0; breaks < 8 && px == 0; ++breaks)
    {
        size_t longest = pieces.size();
        std::vector<std::string> parts;
        for (size_t i = 0; i < pieces.size(); ++i)
        {
            // A word's parts are not broken again ("ST ROKE").
            if (pieces[i].startsLine || pieces[i].endsLine || (i > 0 && pieces[i - 1].endsLine))
                continue;
            std::vector<std::string> p2 = WordParts(pieces[i].text);
            if (p2.size() > 1 && (longest == pieces.size() || pieces[i].text.size() > pieces[longest].text.size()))
                longest = i, parts = p2;
        }
        if (longest == pieces.size())
            break;
        pieces.erase(pieces.begin() + long(longest));
        for (size_t k = 0; k < parts.size(); ++k)
            pieces.insert(pieces.begin() + long(longest + k), TPiece{parts[k], k == 0, k + 1 < parts.size()});
        laid = best(&px);
    }
    *pPx = px;
    return laid;
}

void Triangle(CPainter& p, float cx, float cy, float r, float angleDeg, TRgba c)
{
    std::vector<TPt> pts;
    for (int i = 0; i < 3; ++i)
    {
        const float a = (angleDeg + 120.0f * float(i)) * float(M_PI) / 180.0f;
        pts.push_back({cx + r * std::cos(a), cy - r * std::sin(a)});
    }
    p.FillPoly(pts, c);
}

// Direction in degrees (0 right, 90 up) of an arrow sprite's name, or -1.
float ArrowAngle(const std::string& n)
{
    if (Has(n, "RRIGHT") || Has(n, "RIGHT") || Has(n, "FORWARD") || Has(n, "NEXT") || Has(n, "P_PLAY"))
        return 0;
    if (Has(n, "LLEFT") || Has(n, "LEFT") || Has(n, "BACKWARD") || Has(n, "PREV"))
        return 180;
    if (Has(n, "UP"))
        return 90;
    if (Has(n, "DOWN"))
        return 270;
    return -1;
}

// The model-kind filters: a white silhouette seen from above on a green (on) or grey (off) tile.
void PaintKindFilter(CPainter& p, const std::string& n, float x, float y, float w, float h)
{
    const bool on = Ends(n, "_ON");
    p.FillRoundRect(x + 1, y + 1, w - 2, h - 2, std::min(w, h) * 0.18f, on ? TRgba{40, 150, 60, 255} : TRgba{70, 72, 80, 255});
    const TRgba ink = on ? kWhite : TRgba{170, 172, 180, 255};
    const float cx = x + w * 0.5f, cy = y + h * 0.5f, s = std::min(w, h) / 32.0f;
    if (Has(n, "HELI"))
    {
        // Cabin, tail boom with its fin and tail rotor, the main rotor's two blades and the skids.
        p.FillCircle(cx - 3 * s, cy + 2 * s, 6 * s, ink);
        p.Line(cx + 1 * s, cy + 1 * s, cx + 12 * s, cy - 1 * s, 2.2f * s, ink);
        p.Line(cx + 12 * s, cy - 5 * s, cx + 12 * s, cy + 2 * s, 1.6f * s, ink);
        p.Line(cx - 14 * s, cy - 7 * s, cx + 10 * s, cy - 7 * s, 1.6f * s, ink);
        p.Line(cx - 3 * s, cy - 7 * s, cx - 3 * s, cy - 3 * s, 1.6f * s, ink);
        p.Line(cx - 10 * s, cy + 11 * s, cx + 4 * s, cy + 11 * s, 1.4f * s, ink);
        p.Line(cx - 6 * s, cy + 7 * s, cx - 7 * s, cy + 11 * s, 1.2f * s, ink);
        p.Line(cx + 0 * s, cy + 7 * s, cx + 1 * s, cy + 11 * s, 1.2f * s, ink);
        return;
    }
    if (Has(n, "FIXEDWING"))
    {
        // Fuselage, swept wing and tailplane, nose up.
        p.FillRoundRect(cx - 1.8f * s, cy - 13 * s, 3.6f * s, 26 * s, 1.8f * s, ink);
        p.FillPoly({{cx - 1.5f * s, cy - 4 * s}, {cx - 14 * s, cy + 1 * s}, {cx - 14 * s, cy + 4 * s}, {cx - 1.5f * s, cy + 2 * s},
                    {cx + 1.5f * s, cy + 2 * s}, {cx + 14 * s, cy + 4 * s}, {cx + 14 * s, cy + 1 * s}, {cx + 1.5f * s, cy - 4 * s}},
                   ink);
        p.FillPoly({{cx - 1 * s, cy + 8 * s}, {cx - 6 * s, cy + 11 * s}, {cx - 6 * s, cy + 13 * s}, {cx + 6 * s, cy + 13 * s},
                    {cx + 6 * s, cy + 11 * s}, {cx + 1 * s, cy + 8 * s}},
                   ink);
        return;
    }
    // A quadcopter: the body, two crossed arms and a rotor disc at each end.
    p.Line(cx - 9 * s, cy - 9 * s, cx + 9 * s, cy + 9 * s, 2.2f * s, ink);
    p.Line(cx - 9 * s, cy + 9 * s, cx + 9 * s, cy - 9 * s, 2.2f * s, ink);
    p.FillCircle(cx, cy, 3.5f * s, ink);
    for (float dx : {-9.0f, 9.0f})
        for (float dy : {-9.0f, 9.0f})
            p.Ring(cx + dx * s, cy + dy * s, 4.6f * s, 1.4f * s, ink);
}

// Draws one icon into its box: a picture where one is obvious, else a labelled tile.
void PaintIcon(CPainter& p, const std::string& n, float x, float y, float w, float h)
{
    const float cx = x + w * 0.5f, cy = y + h * 0.5f, r = std::min(w, h) * 0.5f;
    const bool on = Ends(n, "_ON") || Has(n, "_ON_");
    const bool off = Ends(n, "_OFF");
    if (PaintInstrument(p, n, x, y, w, h) || PaintOsd(p, n, x, y, w, h))
        return;
    if (Starts(n, "FILTER_"))
    {
        PaintKindFilter(p, n, x, y, w, h);
        return;
    }

    // The pilot screens' picture: a pilot with a transmitter, in white so that the screen's
    // tint gives it its colour; the transmitter a shade darker.
    if (n == "USER_PILOT_256")
    {
        const TRgba ink{255, 255, 255, 255}, tx{150, 150, 150, 255};
        p.FillCircle(cx, y + h * 0.17f, w * 0.085f, ink);
        p.FillRoundRect(cx - w * 0.05f, y + h * 0.24f, w * 0.10f, h * 0.06f, w * 0.02f, ink);
        p.FillRoundRect(cx - w * 0.17f, y + h * 0.28f, w * 0.34f, h * 0.42f, w * 0.08f, ink);
        p.FillRoundRect(cx - w * 0.15f, y + h * 0.66f, w * 0.13f, h * 0.31f, w * 0.04f, ink);
        p.FillRoundRect(cx + w * 0.02f, y + h * 0.66f, w * 0.13f, h * 0.31f, w * 0.04f, ink);
        for (float side : {-1.0f, 1.0f})
            p.Line(cx + side * w * 0.15f, y + h * 0.33f, cx + side * w * 0.20f, y + h * 0.52f, w * 0.07f, ink);
        p.Line(cx + w * 0.10f, y + h * 0.47f, cx + w * 0.22f, y + h * 0.24f, w * 0.018f, ink);
        p.FillRoundRect(cx - w * 0.21f, y + h * 0.45f, w * 0.42f, h * 0.15f, w * 0.03f, tx);
        for (float side : {-1.0f, 1.0f})
            p.FillCircle(cx + side * w * 0.10f, y + h * 0.52f, w * 0.03f, ink);
        return;
    }
    if (n == "SUN")
    {
        for (int i = 0; i < 12; ++i)
        {
            const float a = float(i) * float(M_PI) / 6.0f;
            p.Line(cx + std::cos(a) * r * 0.55f, cy + std::sin(a) * r * 0.55f, cx + std::cos(a) * r * 0.95f,
                   cy + std::sin(a) * r * 0.95f, r * 0.08f, {255, 220, 60, 255});
        }
        p.FillCircle(cx, cy, r * 0.45f, {255, 230, 90, 255});
        return;
    }
    // The window's small controls: a resize grip, maximise and restore, a small box.
    if (n == "RESIZE")
    {
        for (float k : {0.35f, 0.6f, 0.85f})
            p.Line(x + w * k, y + h * 0.95f, x + w * 0.95f, y + h * k, 1.2f, {210, 215, 225, 255});
        return;
    }
    if (n == "WIN_RESIZE_MAX" || n == "WIN_RESIZE_MIN")
    {
        const TRgba ink{220, 225, 235, 255};
        if (n == "WIN_RESIZE_MAX")
        {
            p.FillRect(x + 2, y + 3, w - 4, 3, ink);
            p.FillRect(x + 2, y + 3, 1.5f, h - 5, ink);
            p.FillRect(x + w - 3.5f, y + 3, 1.5f, h - 5, ink);
            p.FillRect(x + 2, y + h - 3.5f, w - 4, 1.5f, ink);
        }
        else
            p.FillRect(x + 3, y + h - 5, w - 6, 2.5f, ink);
        return;
    }
    if (n == "SMALL_BOX")
    {
        p.FillRoundRect(x + 1, y + 1, w - 2, h - 2, 2, {200, 205, 215, 255});
        p.FillRoundRect(x + 2.5f, y + 2.5f, w - 5, h - 5, 1.5f, {40, 44, 54, 255});
        return;
    }
    if (n == "B_CONSTELLATIONS")
    {
        // A star figure: bright points joined by thin lines on a night tile.
        p.FillRoundRect(x + 1, y + 1, w - 2, h - 2, std::min(w, h) * 0.18f, {20, 30, 70, 255});
        const TPt stars[5] = {{0.18f, 0.72f}, {0.38f, 0.45f}, {0.6f, 0.55f}, {0.82f, 0.25f}, {0.7f, 0.8f}};
        for (int i = 0; i + 1 < 5; ++i)
            p.Line(x + w * stars[i].x, y + h * stars[i].y, x + w * stars[i + 1].x, y + h * stars[i + 1].y, 0.8f,
                   {150, 170, 230, 255});
        for (const TPt& st : stars)
            p.FillCircle(x + w * st.x, y + h * st.y, w * 0.06f, {255, 250, 210, 255});
        return;
    }
    if (n == "FOLLOW_SL_RANGE_HANDLE")
    {
        // The camera pages' slider handle: a grip at each edge of the slider joined by a thin
        // line, so that the slider's caption up its middle shows between them.
        for (float gx : {x + 1.0f, x + w - 10.0f})
        {
            p.FillRoundRect(gx, y + 2, 9, h - 4, 3, {60, 66, 80, 255});
            p.FillRoundRect(gx + 1, y + 3, 7, h - 6, 2, {235, 238, 245, 255});
        }
        p.Line(x + 9, cy, x + w - 9, cy, 2.0f, {235, 238, 245, 255});
        return;
    }
    if (n == "FOLLOW_CAM")
    {
        // The follow page's camera marker, white (it is tinted), lens pointing down.
        p.FillRoundRect(x + 2, y + 1, w - 4, h * 0.5f, 2, kWhite);
        p.FillPoly({{cx - 2.5f, y + h * 0.5f}, {cx + 2.5f, y + h * 0.5f}, {cx + 5.5f, y + h - 1}, {cx - 5.5f, y + h - 1}},
                   kWhite);
        return;
    }
    if (n == "SUNGLARE" || n == "SMOKE" || n == "TRACK_POINT")
    {
        p.Glow(cx, cy, r, n == "SUNGLARE" ? TRgba{255, 250, 220, 255} : kWhite);
        return;
    }
    if (Starts(n, "MOON_"))
    {
        p.FillCircle(cx, cy, r * 0.9f, {230, 230, 215, 255});
        if (Has(n, "000"))
            p.FillCircle(cx, cy, r * 0.86f, {40, 40, 60, 255});
        else if (Has(n, "250"))
            p.FillRect(x, y, w * 0.5f, h, {0, 0, 0, 0}), p.FillCircle(cx - r * 0.35f, cy, r * 0.8f, {40, 40, 60, 220});
        return;
    }
    if (Starts(n, "CLOUDS"))
    {
        const bool gray = Has(n, "GRAY");
        for (int i = 0; i < 9; ++i)
            p.Glow(x + w * (0.15f + 0.09f * float(i)), y + h * (0.4f + 0.15f * std::sin(float(i) * 1.7f)), r * 0.45f,
                   gray ? TRgba{200, 200, 200, 255} : kWhite);
        return;
    }
    if (n == "WHITE_WALL")
    {
        p.FillRect(x, y, w, h, kWhite);
        return;
    }
    if (n == "CUR_Cross" || n == "SIGHT" || n == "FREE_CURSOR")
    {
        p.Line(cx, y + 2, cx, y + h - 2, 2, kWhite);
        p.Line(x + 2, cy, x + w - 2, cy, 2, kWhite);
        if (n != "CUR_Cross")
            p.Ring(cx, cy, r * 0.6f, 2, kWhite);
        return;
    }
    if (n == "CUR_Arrow" || n == "CUR_TX")
    {
        p.FillPoly({{x + 2, y + 2}, {x + 2, y + h * 0.8f}, {x + w * 0.3f, y + h * 0.62f}, {x + w * 0.5f, y + h * 0.95f},
                    {x + w * 0.62f, y + h * 0.88f}, {x + w * 0.45f, y + h * 0.56f}, {x + w * 0.72f, y + h * 0.56f}},
                   kBlack);
        p.FillPoly({{x + 4, y + 6}, {x + 4, y + h * 0.7f}, {x + w * 0.3f, y + h * 0.52f}, {x + w * 0.5f, y + h * 0.85f},
                    {x + w * 0.55f, y + h * 0.82f}, {x + w * 0.38f, y + h * 0.5f}, {x + w * 0.6f, y + h * 0.5f}},
                   kWhite);
        return;
    }
    if (n == "SCORE_STAR" || Starts(n, "GAME_STAR"))
    {
        p.Star(cx, cy + r * 0.08f, r * 0.95f, r * 0.4f, 5, {255, 210, 40, 255});
        return;
    }
    if (n == "COLLAPSE" || n == "EXPAND" || n == "MAP_ZOOM_PLUS" || n == "MAP_ZOOM_MINUS" || Starts(n, "APP_PLUS"))
    {
        p.FillRoundRect(x + 0.5f, y + 0.5f, w - 1, h - 1, r * 0.3f, {60, 70, 90, 230});
        p.Line(x + w * 0.22f, cy, x + w * 0.78f, cy, std::max(1.0f, r * 0.2f), kWhite);
        if (n != "COLLAPSE" && n != "MAP_ZOOM_MINUS")
            p.Line(cx, y + h * 0.22f, cx, y + h * 0.78f, std::max(1.0f, r * 0.2f), kWhite);
        return;
    }
    if (Starts(n, "CHECKBOX_") || (Starts(n, "RADIO_") && n != "RADIO_FLIGHT_MODE" && n != "RADIO_BK"))
    {
        const bool radio = Starts(n, "RADIO_");
        const TRgba frame = Has(n, "FOCUS") ? TRgba{255, 200, 60, 255} : TRgba{220, 220, 230, 255};
        if (radio)
        {
            p.FillCircle(cx, cy, r - 1, {30, 35, 45, 230});
            p.Ring(cx, cy, r - 1, 1.5f, frame);
            if (on)
                p.FillCircle(cx, cy, r * 0.45f, kWhite);
        }
        else
        {
            p.FillRoundRect(x + 1, y + 1, w - 2, h - 2, 2, {30, 35, 45, 230});
            p.FillPoly({{x + 1, y + 1}, {x + w - 1, y + 1}, {x + w - 1, y + h - 1}, {x + 1, y + h - 1}, {x + 1, y + 1},
                        {x + 2.5f, y + 2.5f}, {x + 2.5f, y + h - 2.5f}, {x + w - 2.5f, y + h - 2.5f},
                        {x + w - 2.5f, y + 2.5f}, {x + 2.5f, y + 2.5f}},
                       frame);
            if (on)
            {
                p.Line(x + w * 0.22f, cy, x + w * 0.42f, y + h * 0.72f, 2, kWhite);
                p.Line(x + w * 0.42f, y + h * 0.72f, x + w * 0.8f, y + h * 0.26f, 2, kWhite);
            }
        }
        return;
    }
    if (n == "APP_OK")
    {
        p.Line(x + w * 0.18f, cy, x + w * 0.42f, y + h * 0.75f, r * 0.22f, {120, 230, 120, 255});
        p.Line(x + w * 0.42f, y + h * 0.75f, x + w * 0.85f, y + h * 0.22f, r * 0.22f, {120, 230, 120, 255});
        return;
    }
    if (n == "APP_CANCEL" || n == "APP_EXIT" || n == "MAP_ERASER")
    {
        p.Line(x + w * 0.22f, y + h * 0.22f, x + w * 0.78f, y + h * 0.78f, r * 0.22f, {240, 100, 100, 255});
        p.Line(x + w * 0.78f, y + h * 0.22f, x + w * 0.22f, y + h * 0.78f, r * 0.22f, {240, 100, 100, 255});
        return;
    }
    if (Starts(n, "APP_PAUSE"))
    {
        p.FillRect(x + w * 0.25f, y + h * 0.2f, w * 0.18f, h * 0.6f, kWhite);
        p.FillRect(x + w * 0.57f, y + h * 0.2f, w * 0.18f, h * 0.6f, kWhite);
        return;
    }
    if (Starts(n, "APP_SQUARE"))
    {
        p.FillRect(x + w * 0.25f, y + h * 0.25f, w * 0.5f, h * 0.5f, Has(n, "REC") ? TRgba{240, 80, 80, 255} : kWhite);
        return;
    }
    if (Starts(n, "APP_CIRCLE"))
    {
        p.FillCircle(cx, cy, r * 0.45f, Has(n, "REC") ? TRgba{240, 60, 60, 255} : kWhite);
        return;
    }
    if (Starts(n, "APP_REPEAT") || n == "APP_RESET" || Starts(n, "APP_RESET"))
    {
        p.Ring(cx, cy, r * 0.7f, r * 0.18f, kWhite);
        Triangle(p, cx + r * 0.6f, cy - r * 0.1f, r * 0.3f, 270, kWhite);
        return;
    }
    if (n == "APP_QUESTION")
    {
        p.Text("?", x, y, w, h, kWhite, int(h * 0.9f));
        return;
    }
    // The certificate: a parchment in the top 362 rows (the ceremony writes its lines on it and
    // its press-key line below it), a double frame and a gold seal.
    if (n == "CERTIFICATE_BK")
    {
        const float ph = h * (362.0f / 512.0f);
        const TRgba ink = {110, 70, 30, 255}, gold = {205, 160, 50, 255};
        p.FillRoundRect(x + 2, y + 2, w - 4, ph - 4, 10, {244, 234, 206, 255});
        p.FillRoundRect(x + 10, y + 10, w - 20, 8, 3, {236, 222, 186, 255});
        for (float inset : {14.0f, 22.0f})
        {
            const float t = inset == 14.0f ? 3.0f : 1.5f;
            p.Line(x + inset, y + inset, x + w - inset, y + inset, t, ink);
            p.Line(x + inset, y + ph - inset, x + w - inset, y + ph - inset, t, ink);
            p.Line(x + inset, y + inset, x + inset, y + ph - inset, t, ink);
            p.Line(x + w - inset, y + inset, x + w - inset, y + ph - inset, t, ink);
        }
        for (float cxs : {x + 22.0f, x + w - 22.0f})
            for (float cys : {y + 22.0f, y + ph - 22.0f})
                p.FillCircle(cxs, cys, 6, gold);
        p.Line(x + w * 0.3f, y + 122, x + w * 0.7f, y + 122, 1.5f, gold);
        p.Star(x + w - 70, y + ph - 62, 34, 26, 16, gold);
        p.FillCircle(x + w - 70, y + ph - 62, 24, {225, 185, 70, 255});
        p.Star(x + w - 70, y + ph - 62, 14, 6, 5, {250, 240, 200, 255});
        p.FillPoly({{x + w - 84, y + ph - 40}, {x + w - 94, y + ph - 10}, {x + w - 74, y + ph - 22}}, {170, 40, 40, 255});
        p.FillPoly({{x + w - 56, y + ph - 40}, {x + w - 46, y + ph - 10}, {x + w - 66, y + ph - 22}}, {170, 40, 40, 255});
        return;
    }
    if (Starts(n, "APP_LOCK_OPEN"))
    {
        // The shackle lifted and swung aside.
        p.Ring(cx + r * 0.25f, cy - r * 0.45f, r * 0.35f, r * 0.12f, kWhite);
        p.FillRect(x + w * 0.25f, cy - r * 0.05f, w * 0.5f, h * 0.4f, {230, 200, 90, 255});
        return;
    }
    // The lesson page's grid: a tile per lesson, its colour and sign telling the result.
    if (Starts(n, "APP_LESSON_"))
    {
        const bool passed = n == "APP_LESSON_PASSED", failed = n == "APP_LESSON_FAILED";
        const bool suggested = n == "APP_LESSON_SUGGESTED";
        const TRgba tile = passed ? TRgba{60, 170, 80, 255}
                         : failed ? TRgba{190, 60, 60, 255}
                         : suggested ? TRgba{230, 160, 30, 255} : TRgba{70, 90, 120, 255};
        p.FillRoundRect(x + 1, y + 1, w - 2, h - 2, r * 0.25f, tile);
        if (passed)
        {
            p.Line(x + w * 0.24f, cy, x + w * 0.43f, y + h * 0.7f, r * 0.18f, kWhite);
            p.Line(x + w * 0.43f, y + h * 0.7f, x + w * 0.78f, y + h * 0.28f, r * 0.18f, kWhite);
        }
        else if (failed)
        {
            p.Line(x + w * 0.3f, y + h * 0.3f, x + w * 0.7f, y + h * 0.7f, r * 0.18f, kWhite);
            p.Line(x + w * 0.7f, y + h * 0.3f, x + w * 0.3f, y + h * 0.7f, r * 0.18f, kWhite);
        }
        else if (suggested)
            Triangle(p, cx + r * 0.08f, cy, r * 0.45f, 0, kWhite);
        else
            p.Ring(cx, cy, r * 0.3f, r * 0.1f, {200, 210, 225, 255});
        return;
    }
    if (n == "APP_CLOUD_UPLOAD")
    {
        // A cloud of three circles on a flat base, an arrow rising out of it.
        const TRgba cloud = {225, 235, 250, 255};
        p.FillCircle(x + w * 0.34f, y + h * 0.6f, r * 0.3f, cloud);
        p.FillCircle(x + w * 0.55f, y + h * 0.5f, r * 0.38f, cloud);
        p.FillCircle(x + w * 0.74f, y + h * 0.64f, r * 0.24f, cloud);
        p.FillRect(x + w * 0.34f, y + h * 0.6f, w * 0.4f, h * 0.16f, cloud);
        const TRgba arrow = {40, 120, 220, 255};
        p.Line(x + w * 0.55f, y + h * 0.74f, x + w * 0.55f, y + h * 0.42f, r * 0.14f, arrow);
        Triangle(p, x + w * 0.55f, y + h * 0.36f, r * 0.26f, 90, arrow);
        return;
    }
    if (Starts(n, "APP_LOCK"))
    {
        p.Ring(cx, cy - r * 0.2f, r * 0.35f, r * 0.12f, kWhite);
        p.FillRect(x + w * 0.25f, cy - r * 0.05f, w * 0.5f, h * 0.4f, {230, 200, 90, 255});
        return;
    }
    if (n == "BATTERY" || Has(n, "BATT_LOW"))
    {
        const TRgba body = Has(n, "LOW") ? TRgba{240, 80, 60, 255} : TRgba{120, 220, 120, 255};
        p.FillRect(x + w * 0.15f, y + h * 0.3f, w * 0.62f, h * 0.4f, kWhite);
        p.FillRect(x + w * 0.77f, y + h * 0.42f, w * 0.08f, h * 0.16f, kWhite);
        p.FillRect(x + w * 0.19f, y + h * 0.35f, w * (Has(n, "LOW") ? 0.14f : 0.54f), h * 0.3f, body);
        return;
    }
    if (n == "WHEEL" || n == "WHEEL3")
    {
        p.Ring(cx, cy, r * 0.9f, r * 0.3f, {40, 40, 40, 255});
        p.FillCircle(cx, cy, r * 0.45f, {190, 190, 200, 255});
        return;
    }
    if (Starts(n, "MAP_MARK_"))
    {
        const TRgba c = {255, 200, 60, 255};
        if (Has(n, "SQUARE"))
            p.FillRect(x + w * 0.25f, y + h * 0.25f, w * 0.5f, h * 0.5f, c);
        else if (Has(n, "DIAM"))
            p.FillPoly({{cx, y + h * 0.15f}, {x + w * 0.85f, cy}, {cx, y + h * 0.85f}, {x + w * 0.15f, cy}}, c);
        else
            p.FillCircle(cx, cy, r * 0.5f, c);
        if (Has(n, "DOT") || Has(n, "GLOBE"))
            p.FillCircle(cx, cy, r * 0.15f, kBlack);
        return;
    }
    if (n == "MAP_OWNSHIP" || n == "OSD_OWNSHIP" || n == "INS_HOR_OWNSHIP" || n == "SIGHT_ARROW" ||
        Starts(n, "INS_COMP_ARROW") || Starts(n, "INS_ALT_ARROW") || Starts(n, "INS_FUEL_ARROW"))
    {
        const TRgba c = Has(n, "RED") ? TRgba{240, 60, 60, 255} : kWhite;
        p.FillPoly({{cx, y + h * 0.08f}, {x + w * 0.8f, y + h * 0.88f}, {cx, y + h * 0.68f}, {x + w * 0.2f, y + h * 0.88f}},
                   c);
        return;
    }
    // Arrow buttons and arrows.
    if (Starts(n, "ARROW_") || Starts(n, "B_ARR_") || Starts(n, "APP_LEFT") || Starts(n, "APP_RIGHT") ||
        Starts(n, "APP_UP") || Starts(n, "APP_DOWN") || Starts(n, "APP_LLEFT") || Starts(n, "APP_RRIGHT"))
    {
        const float a = ArrowAngle(n);
        if (a >= 0)
        {
            const bool dbl = Has(n, "LLEFT") || Has(n, "RRIGHT");
            const float d = dbl ? r * 0.3f : 0.0f;
            const float dx = std::cos(a * float(M_PI) / 180.0f) * d;
            Triangle(p, cx - dx, cy, r * 0.55f, a, kWhite);
            if (dbl)
                Triangle(p, cx + dx, cy, r * 0.55f, a, kWhite);
            return;
        }
    }
    // Round instrument faces.
    static const char* kDials[] = {"INS_ALTIMETER", "INS_COMPASS", "INS_WIND", "INS_CLIMBRATE", "INS_AIRSPEED",
                                   "INS_HORIZON", "INS_HORIZON_ROLL", "INS_ENGINE", "INS_FUEL", "VARIO_SCALE", "INS_XY"};
    for (const char* d : kDials)
        if (n == d)
        {
            p.FillCircle(cx, cy, r - 1, {25, 28, 35, 255});
            p.Ring(cx, cy, r - 1, 2, {200, 200, 210, 255});
            for (int i = 0; i < 12; ++i)
            {
                const float a = float(i) * float(M_PI) / 6.0f;
                p.Line(cx + std::cos(a) * r * 0.78f, cy + std::sin(a) * r * 0.78f, cx + std::cos(a) * r * 0.92f,
                       cy + std::sin(a) * r * 0.92f, 2, kWhite);
            }
            if (Starts(n, "INS_HORIZON"))
                p.FillPoly({{cx - r * 0.7f, cy}, {cx + r * 0.7f, cy}, {cx + r * 0.5f, cy + r * 0.5f},
                            {cx - r * 0.5f, cy + r * 0.5f}},
                           {150, 100, 50, 255});
            p.Text(Label(n), x + w * 0.2f, y + h * 0.55f, w * 0.6f, h * 0.2f, {200, 200, 210, 255}, 14, false);
            return;
        }
    // Background pictures.
    if (Ends(n, "_BK") || n == "TUNE_BACKGROUND" || (Ends(n, "_256") && !Starts(n, "LOGO")))
    {
        const TRgba top = TileColor(n);
        for (int i = 0; i < int(h); ++i)
        {
            const float t = float(i) / h;
            p.FillRect(x, y + float(i), w, 1,
                       {uint8_t(top.r * (1 - t) * 0.6f + 20), uint8_t(top.g * (1 - t) * 0.6f + 20),
                        uint8_t(top.b * (1 - t) * 0.6f + 30), 255});
        }
        p.Text(Label(n), x, y + h * 0.4f, w, h * 0.2f, {255, 255, 255, 90}, 40);
        return;
    }
    if (Starts(n, "LOGO"))
    {
        p.FillRoundRect(x + 2, y + 2, w - 4, h - 4, h * 0.2f, {20, 60, 120, 235});
        Triangle(p, x + h * 0.5f, cy, h * 0.3f, 30, {255, 180, 40, 255});
        p.Text("Korvane-RC", x + h * 0.9f, y + 4, w - h - 8, h - 8, kWhite, int(h * 0.6f));
        return;
    }

    // A labelled tile: green when switched on, grey when off, else the group's colour.
    TRgba base = TileColor(n);
    if (on)
        base = {40, 150, 60, 255};
    else if (off)
        base = {70, 72, 80, 255};
    p.FillRoundRect(x + 1, y + 1, w - 2, h - 2, std::min(w, h) * 0.18f, base);
    p.FillRoundRect(x + 2, y + 2, w - 4, (h - 4) * 0.45f, std::min(w, h) * 0.16f, {255, 255, 255, 40});
    // The warning panel's value lamps: the program writes the value ("120 m", "0.5 kg", "3G",
    // "9 sat") on a plate across the lower part of the face, so their word keeps to the upper part.
    static const char* const kValueFaces[][2] = {{"DWP_RESTR_ALTITUDE", "ALT"},
                                                 {"DWP_RESTR_DISTANCE", "DIST"},
                                                 {"DWP_PAYLOAD_EXTRA", "EXTRA"},
                                                 {"DWP_EMPTY_FRAME", "LOAD"},
                                                 {"DWP_SAT_GPS", "GPS"}};
    for (const auto& face : kValueFaces)
        if (n == face[0])
        {
            if (!p.Text(face[1], x + 1, y + 2, w - 2, h * kValueFaceTop - 2, kWhite, int(h * 0.45f)))
                std::fprintf(stderr, "spritegen: the label of %s is cut at its sides\n", n.c_str());
            return;
        }
    const bool narrow = w <= 32.0f;
    std::string label = Label(n, narrow);
    // A switch's state shows in its colour; the label need not repeat it.
    if (Ends(n, "_ON") || off)
        label = Label(n.substr(0, n.rfind('_')), narrow);
    const int maxPx = int(std::min(h * 0.45f, 22.0f));
    // A label too wide for its tile is laid out anew, a pixel further from the sides (a bold
    // letter's ink may reach past its advance).
    float inset = 3.0f;
    int px = maxPx;
    if (!CPainter::Fits(label, w - 6, h - 4, maxPx))
    {
        // Laid out a pixel narrower than its box at each side, so that no line runs from side
        // to side. A small tile's type is too small for its ink to reach past its advance: its
        // label may come to 2 pixels of the sides, where the tile's face begins 1 pixel in.
        inset = narrow ? 1.0f : 4.0f;
        label = LayOutLabel(label, w - 2 * inset - 2, h - 4, maxPx, &px);
    }
    if (!p.Text(label, x + inset, y + 2, w - 2 * inset, h - 4, kWhite, px > 0 ? px : maxPx))
        std::fprintf(stderr, "spritegen: the label of %s is cut at its sides\n", n.c_str());
}

// Size of an icon on the icon sheets.
void IconSize(const std::string& n, int* w, int* h)
{
    if (InstrumentSpriteSize(n, w, h) || OsdSpriteSize(n, w, h))
        return;
    *w = *h = 64;
    if (Ends(n, "_256") || n == "TUNE_BACKGROUND")
        *w = *h = 256;
    else if (Starts(n, "CLOUDS"))
        *w = 256, *h = 128;
    else if (n == "SUNGLARE" || Starts(n, "INS_ALTIMETER") || n == "INS_COMPASS" || n == "INS_WIND" ||
             n == "INS_CLIMBRATE" || n == "INS_AIRSPEED" || (Starts(n, "INS_HORIZON") && !Has(n, "_TRI") &&
             !Has(n, "OWNSHIP")) || n == "INS_ENGINE" || n == "INS_FUEL" || n == "INS_XY" || n == "VARIO_SCALE")
        *w = *h = 128;
    else if (Ends(n, "_16") || n == "TRACK_POINT")
        *w = *h = 16;
    else if (n == "COLLAPSE" || n == "EXPAND")
        *w = *h = 9;
    else if (Starts(n, "CHECKBOX_") || (Starts(n, "RADIO_") && n != "RADIO_FLIGHT_MODE") || Starts(n, "ARROW_") ||
             n == "RESIZE" || Starts(n, "WIN_RESIZE") || n == "SMALL_BOX")
        *w = *h = 16;
    else if (Starts(n, "B_") || Starts(n, "MF_") || Starts(n, "APP_") || Starts(n, "DWP_") || Starts(n, "MAP_") ||
             Starts(n, "CUR_") || Starts(n, "FILTER_") || Starts(n, "INS_") || Starts(n, "DBGS_") ||
             Starts(n, "OSD_") || n == "MODEL_SCALE" || n == "LANG_EN")
        *w = *h = 32;
    else if (Starts(n, "FMG_") || Starts(n, "AP_") || Starts(n, "CARE_FREE") || Starts(n, "LIGHTS_") ||
             Starts(n, "GIMBAL_") || Starts(n, "COURSE_LOCK") || Starts(n, "LOW_SPEED") || Starts(n, "START_OPTIONS"))
        *w = 64, *h = 32;
    else if (n == "FOLLOW_SL_RANGE_HANDLE")
        *w = 32, *h = 16;
    else if (n == "FOLLOW_CAM")
        *w = *h = 16;
    else if (Starts(n, "FPZM_") || Starts(n, "FPZL_") || Starts(n, "FOLLOW_") || Starts(n, "RELATIVE_") ||
             Starts(n, "FREE_"))
        *w = 96, *h = 32;
}

// --------------------------------------------------------------------- skin nine-slices

// Adds the 3 x 3 cut of a drawn w x h panel at (ox, oy): corner size c, names in the order
// TL, T, TR, L, C, R, BL, B, BR (an empty name skips that piece).
void AddNine(TSheet& s, int ox, int oy, int w, int h, int c, const char* const names[9])
{
    const int xs[3] = {0, c, w - c}, ws[3] = {c, w - 2 * c, c};
    const int ys[3] = {0, c, h - c}, hs[3] = {c, h - 2 * c, c};
    for (int k = 0; k < 9; ++k)
        if (names[k][0] != 0)
            s.entries.push_back({names[k], ox + xs[k % 3], oy + ys[k / 3], ws[k % 3], hs[k / 3], 0, 0});
}

void DrawSkins(TSheet& s)
{
    CPainter p(s.canvas);
    // Dummy: a checker that stands out.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            p.FillRect(float(i * 8), float(j * 8), 8, 8, (i + j) % 2 ? TRgba{255, 0, 255, 255} : TRgba{60, 60, 60, 255});
    s.entries.push_back({"Dummy", 0, 0, 32, 32, 16, 16});

    // Rectangle panel, 16-pixel borders.
    p.FillRoundRect(32, 0, 48, 48, 8, {180, 190, 210, 255});
    p.FillRoundRect(34, 2, 44, 44, 6, {34, 40, 54, 235});
    const char* rect[9] = {"RECT_TOP_LEFT", "RECT_TOP", "RECT_TOP_RIGHT", "RECT_LEFT", "RECT_CENTER",
                           "RECT_RIGHT", "RECT_BOTTOM_LEFT", "RECT_BOTTOM", "RECT_BOTTOM_RIGHT"};
    AddNine(s, 32, 0, 48, 48, 16, rect);
    // Tabs.
    p.FillRoundRect(80, 0, 48, 48, 10, {120, 140, 180, 255});
    p.FillRoundRect(82, 2, 44, 44, 8, {50, 60, 82, 240});
    const char* tab[9] = {"TAB_TOP_LEFT", "TAB_TOP", "TAB_TOP_RIGHT", "TAB_LEFT", "TAB_CENTER",
                          "TAB_RIGHT", "TAB_BOT_LEFT", "TAB_BOT", "TAB_BOT_RIGHT"};
    AddNine(s, 80, 0, 48, 48, 16, tab);
    // Windows, rounded and square.
    p.FillRoundRect(128, 0, 48, 48, 10, {20, 24, 32, 230});
    p.FillRect(128, 0, 48, 14, {60, 90, 150, 240});
    const char* vwin[9] = {"VWIN_TL", "VWIN_T", "VWIN_TR", "VWIN_L", "VWIN_C", "VWIN_R", "VWIN_BL", "VWIN_B", "VWIN_BR"};
    AddNine(s, 128, 0, 48, 48, 16, vwin);
    s.entries.push_back({"VWIN_L66", 128, 16, 16, 16, 0, 0});
    s.entries.push_back({"VWIN_R66", 160, 16, 16, 16, 0, 0});
    p.FillRect(176, 0, 48, 48, {20, 24, 32, 230});
    p.FillRect(176, 0, 48, 14, {60, 90, 150, 240});
    const char* vsq[9] = {"VWIN_SQ_TL", "VWIN_SQ_T", "VWIN_SQ_TR", "VWIN_SQ_L", "",
                          "VWIN_SQ_R", "VWIN_SQ_BL", "VWIN_SQ_B", "VWIN_SQ_BR"};
    AddNine(s, 176, 0, 48, 48, 16, vsq);

    // Button frames: 2-pixel borders around a 2 x 2 centre.
    p.FillRect(0, 48, 6, 6, {255, 210, 110, 255});
    p.FillRect(1, 49, 4, 4, {255, 240, 190, 255});
    p.FillRect(8, 48, 6, 6, {150, 155, 165, 255});
    p.FillRect(9, 49, 4, 4, {90, 95, 105, 255});
    const char* bton[9] = {"BT_ON_TL", "BT_ON_TC", "BT_ON_TR", "BT_ON_CL", "", "BT_ON_CR", "BT_ON_BL", "BT_ON_BC", "BT_ON_BR"};
    const char* btoff[9] = {"BT_OFF_TL", "BT_OFF_TC", "BT_OFF_TR", "BT_OFF_CL", "",
                            "BT_OFF_CR", "BT_OFF_BL", "BT_OFF_BC", "BT_OFF_BR"};
    AddNine(s, 0, 48, 6, 6, 2, bton);
    AddNine(s, 8, 48, 6, 6, 2, btoff);
    // The centres are stretched over whole faces: each lies in a pixel of its own colour all
    // round, so that the filtered texture does not blend its neighbours into the face's edges
    // (a hint's face darkened towards its right end).
    p.FillRect(15, 47, 6, 6, {80, 84, 96, 235});
    p.FillRect(21, 47, 6, 6, kWhite);
    s.entries.push_back({"BT_CC_GRAY", 16, 48, 4, 4, 0, 0});
    s.entries.push_back({"BT_CC_WHITE", 22, 48, 4, 4, 0, 0});
    // 32 x 32 buttons.
    p.FillRoundRect(0, 64, 32, 32, 6, {255, 210, 110, 255});
    p.FillRoundRect(2, 66, 28, 28, 5, {90, 110, 150, 255});
    p.FillRoundRect(32, 64, 32, 32, 6, {150, 155, 165, 255});
    p.FillRoundRect(34, 66, 28, 28, 5, {60, 64, 76, 255});
    s.entries.push_back({"BT32x32_ON", 0, 64, 32, 32, 16, 16});
    s.entries.push_back({"BT32x32_OFF", 32, 64, 32, 32, 16, 16});

    // Black box with its shadow: the box covers 18 x 18, the shadow reaches 8 further.
    for (int i = 8; i > 0; --i)
        p.FillRoundRect(64 + 8 - float(i) * 0.5f, 48 + 8 - float(i) * 0.5f, 18 + float(i), 18 + float(i), 6,
                        {0, 0, 0, uint8_t(14)});
    p.FillRoundRect(64, 48, 18, 18, 4, {200, 200, 210, 255});
    p.FillRoundRect(65, 49, 16, 16, 3, {0, 0, 0, 255});
    s.entries.push_back({"BOXS_BLK_TL", 64, 48, 8, 8, 0, 0});
    s.entries.push_back({"BOXS_BLK_TC", 72, 48, 8, 8, 0, 0});
    s.entries.push_back({"BOXS_BLK_TR", 80, 48, 10, 8, 0, 0});
    s.entries.push_back({"BOXS_BLK_CL", 64, 56, 8, 8, 0, 0});
    s.entries.push_back({"BOXS_BLK_CR", 80, 56, 10, 8, 0, 0});
    s.entries.push_back({"BOXS_BLK_BL", 64, 64, 8, 10, 0, 0});
    s.entries.push_back({"BOXS_BLK_BC", 72, 64, 8, 10, 0, 0});
    s.entries.push_back({"BOXS_BLK_BR", 80, 64, 10, 10, 0, 0});
    // Black box without shadow.
    p.FillRoundRect(96, 48, 24, 24, 5, {200, 200, 210, 255});
    p.FillRoundRect(97, 49, 22, 22, 4, {0, 0, 0, 255});
    const char* box[9] = {"BOX_BLK_TL", "BOX_BLK_TC", "BOX_BLK_TR", "BOX_BLK_CL", "",
                          "BOX_BLK_CR", "BOX_BLK_BL", "BOX_BLK_BC", "BOX_BLK_BR"};
    AddNine(s, 96, 48, 24, 24, 8, box);
    // Drop shadow of a box at (128, 48) of 24 x 24, cast 8 pixels right and down.
    for (int i = 8; i > 0; --i)
        p.FillRoundRect(128 + 8 - float(i) * 0.5f, 48 + 8 - float(i) * 0.5f, 24 + float(i), 24 + float(i), 6,
                        {0, 0, 0, 16});
    s.entries.push_back({"SHADOW_TR", 152, 48, 8, 8, 0, 0});
    s.entries.push_back({"SHADOW_CR", 152, 56, 8, 8, 0, 0});
    s.entries.push_back({"SHADOW_BL", 128, 72, 8, 8, 0, 0});
    s.entries.push_back({"SHADOW_BC", 136, 72, 8, 8, 0, 0});
    s.entries.push_back({"SHADOW_BR", 152, 72, 8, 8, 0, 0});
    s.entries.push_back({"SHADOW_CC", 149, 69, 3, 3, 0, 0});

    // Vertical bar pieces.
    const char* bar[5] = {"VT_BAR2_LEFT", "VT_BAR2_SEP", "VT_BAR2_MED", "VT_BAR2_RIGHT_DOWN", "VT_BAR2_RIGHT_UP"};
    for (int i = 0; i < 5; ++i)
    {
        const float x = 160.0f + 16.0f * float(i);
        p.FillRect(x, 64, 16, 16, {50, 56, 70, 240});
        if (i == 1)
            p.FillRect(x + 7, 64, 2, 16, {150, 160, 180, 255});
        if (i >= 3)
            Triangle(p, x + 8, 72, 5, i == 3 ? 270.0f : 90.0f, kWhite);
        s.entries.push_back({bar[i], int(x), 64, 16, 16, 0, 0});
    }
}

// --------------------------------------------------------------------- start options panel

// Simple silhouettes for the start options buttons, in a box of side s centred at (cx, cy); bg is
// the face they sit on (for the openings of the goggles).
void PaintStartGlyph(CPainter& p, int glyph, float cx, float cy, float s, TRgba c, TRgba bg)
{
    const float u = s / 10.0f;
    switch (glyph)
    {
    case 0:   // helicopter: cabin, tail boom, main rotor, skids
        p.FillCircle(cx - u * 1.0f, cy + u * 0.6f, u * 2.0f, c);
        p.Line(cx - u * 1.0f, cy + u * 0.2f, cx + u * 4.2f, cy - u * 0.2f, u * 0.7f, c);
        p.Line(cx + u * 4.2f, cy - u * 1.3f, cx + u * 4.2f, cy + u * 0.6f, u * 0.5f, c);
        p.Line(cx - u * 4.8f, cy - u * 2.3f, cx + u * 2.8f, cy - u * 2.3f, u * 0.45f, c);
        p.Line(cx - u * 1.0f, cy - u * 2.3f, cx - u * 1.0f, cy - u * 1.3f, u * 0.45f, c);
        p.Line(cx - u * 3.4f, cy + u * 3.2f, cx + u * 1.2f, cy + u * 3.2f, u * 0.4f, c);
        break;
    case 1:   // airplane seen from above
        p.Line(cx, cy - u * 4.5f, cx, cy + u * 4.0f, u * 1.0f, c);
        p.FillPoly({{cx - u * 4.8f, cy - u * 0.6f}, {cx + u * 4.8f, cy - u * 0.6f}, {cx + u * 4.8f, cy + u * 0.8f},
                    {cx - u * 4.8f, cy + u * 0.8f}},
                   c);
        p.FillPoly({{cx - u * 2.0f, cy + u * 3.2f}, {cx + u * 2.0f, cy + u * 3.2f}, {cx + u * 2.0f, cy + u * 4.0f},
                    {cx - u * 2.0f, cy + u * 4.0f}},
                   c);
        break;
    case 2:   // multirotor: X frame with four rotors
        p.Line(cx - u * 3.0f, cy - u * 3.0f, cx + u * 3.0f, cy + u * 3.0f, u * 0.6f, c);
        p.Line(cx + u * 3.0f, cy - u * 3.0f, cx - u * 3.0f, cy + u * 3.0f, u * 0.6f, c);
        for (int k = 0; k < 4; ++k)
            p.Ring(cx + (k % 2 ? 3.0f : -3.0f) * u, cy + (k / 2 ? 3.0f : -3.0f) * u, u * 1.7f, u * 0.4f, c);
        p.FillCircle(cx, cy, u * 1.0f, c);
        break;
    case 3:   // first-person goggles
        p.FillRoundRect(cx - u * 4.8f, cy - u * 2.0f, u * 9.6f, u * 4.0f, u * 1.5f, c);
        p.FillCircle(cx - u * 2.2f, cy, u * 1.3f, bg);
        p.FillCircle(cx + u * 2.2f, cy, u * 1.3f, bg);
        p.Line(cx - u * 4.8f, cy - u * 0.4f, cx - u * 6.0f, cy - u * 1.2f, u * 0.5f, c);
        p.Line(cx + u * 4.8f, cy - u * 0.4f, cx + u * 6.0f, cy - u * 1.2f, u * 0.5f, c);
        break;
    default:   // game: a star
        p.Star(cx, cy, u * 4.8f, u * 2.0f, 5, c);
        break;
    }
}

// The start options panel: its background with every button unlit, each button lit, and the
// handle that shows at the left edge while the panel is closed. One sheet, loaded when the fly
// screen first draws the panel.
void PaintStartOptions(TSheet& s)
{
    struct TButton
    {
        const char* name;
        const char* label;
        int x, y, w, h, glyph, glyph2;
    };
    const TButton kButtons[] = {
        {"START_OPTIONS_ON_HELI", "Helicopter", 8, 11, 124, 73, 0, -1},
        {"START_OPTIONS_ON_AIRPLANE", "Airplane", 143, 11, 124, 73, 1, -1},
        {"START_OPTIONS_ON_MULTIROTOR", "Multirotor", 278, 11, 124, 73, 2, -1},
        {"START_OPTIONS_ON_TRAINING", "Airplane training", 8, 95, 394, 73, 1, -1},
        {"START_OPTIONS_ON_COPTER_TRAINING", "Copter training", 8, 179, 394, 73, 2, 0},
        {"START_OPTIONS_ON_FPV", "First-person view (FPV)", 8, 263, 394, 73, 3, -1},
        {"START_OPTIONS_ON_GAME", "Game", 8, 347, 394, 73, 4, -1},
    };
    const TRgba offFace = {38, 52, 78, 235}, offInk = {175, 190, 210, 255};
    const TRgba onFace = {50, 120, 205, 255}, onInk = {255, 255, 255, 255};
    auto button = [&](CPainter& p, const TButton& b, float ox, float oy, bool lit) {
        const float w = float(b.w), h = float(b.h);
        if (lit)
            p.FillRoundRect(ox, oy, w, h, 9, {150, 210, 255, 255});
        p.FillRoundRect(ox + 2, oy + 2, w - 4, h - 4, 8, lit ? onFace : offFace);
        p.FillRoundRect(ox + 3, oy + 3, w - 6, (h - 6) * 0.45f, 7, {255, 255, 255, uint8_t(lit ? 50 : 18)});
        const TRgba ink = lit ? onInk : offInk;
        if (b.w < 200)
        {
            PaintStartGlyph(p, b.glyph, ox + w * 0.5f, oy + 26, 36, ink, lit ? onFace : offFace);
            p.Text(b.label, ox + 4, oy + 48, w - 8, 20, ink, 15);
        }
        else
        {
            PaintStartGlyph(p, b.glyph, ox + 40, oy + h * 0.5f, 44, ink, lit ? onFace : offFace);
            if (b.glyph2 >= 0)
                PaintStartGlyph(p, b.glyph2, ox + 92, oy + h * 0.5f, 44, ink, lit ? onFace : offFace);
            p.Text(b.label, ox + 120, oy + 8, w - 132, h - 16, ink, 24);
        }
    };
    CPainter p(s.canvas);
    // Background 404 x 430 at the sheet's origin.
    p.FillRoundRect(0, 0, 404, 430, 12, {12, 18, 30, 210});
    p.FillRoundRect(2, 2, 400, 426, 11, {22, 30, 48, 220});
    for (const TButton& b : kButtons)
        button(p, b, float(b.x), float(b.y), false);
    s.entries.push_back({"START_OPTIONS_OFF", 0, 0, 404, 430, 0, 0});
    // Lit buttons: the three small ones in a row, the four wide ones in a column beside the panel.
    int sx = 410, sy = 0;
    for (const TButton& b : kButtons)
    {
        if (b.w < 200)
        {
            button(p, b, float(sx), float(sy), true);
            s.entries.push_back({b.name, sx, sy, b.w, b.h, 0, 0});
            sx += b.w + 2;
            if (sx + b.w > 1024)
                sx = 410, sy += b.h + 2;
        }
    }
    sx = 410, sy = 76;
    for (const TButton& b : kButtons)
        if (b.w >= 200)
        {
            button(p, b, float(sx), float(sy), true);
            s.entries.push_back({b.name, sx, sy, b.w, b.h, 0, 0});
            sy += b.h + 2;
        }
    // Handle: 24 wide, drawn at the panel's right edge; its 16-pixel tab (x 7..23, y 115..195)
    // is what shows at the window's left edge while the panel is closed.
    const float hx = 820, hy = 76;
    p.FillRoundRect(hx + 7, hy + 115, 16, 80, 5, {22, 30, 48, 230});
    p.FillRoundRect(hx + 8, hy + 116, 14, 78, 4, {50, 120, 205, 255});
    p.FillPoly({{hx + 11, hy + 143}, {hx + 19, hy + 155}, {hx + 11, hy + 167}}, onInk);
    s.entries.push_back({"START_OPTIONS_HANDLE", int(hx), int(hy), 24, 200, 0, 0});
}

// ------------------------------------------------------------------ wind turbine

// The installations view's turbine, seen from upwind as three pictures laid over each other in
// the same 256 x 256 box, the hub at its centre: the tower with the nacelle and the sea, the
// rotor (blade 1 straight up, 2 and 3 following clockwise; the view turns this picture about
// its centre) and the cone over the hub.
void PaintWindTurbine(TSheet& s)
{
    CPainter p(s.canvas);
    const float hub = 128.0f;
    // Tower: the sea at its foot, the yellow transition piece, a tapered mast, the nacelle.
    const float x0 = 0.0f;
    p.FillRect(x0, 226, 256, 30, {40, 96, 150, 255});
    for (int i = 0; i < 5; ++i)
        p.Line(x0 + 10 + 52.0f * float(i), 236 + 6.0f * float(i % 2), x0 + 40 + 52.0f * float(i), 236 + 6.0f * float(i % 2), 2.0f,
               {150, 195, 230, 255});
    p.FillPoly({{x0 + hub - 6, hub + 10}, {x0 + hub + 6, hub + 10}, {x0 + hub + 11, 214}, {x0 + hub - 11, 214}},
               {214, 218, 224, 255});
    p.FillPoly({{x0 + hub + 2, hub + 10}, {x0 + hub + 6, hub + 10}, {x0 + hub + 11, 214}, {x0 + hub + 5, 214}},
               {176, 182, 192, 255});
    p.FillRect(x0 + hub - 13, 212, 26, 18, {240, 196, 40, 255});
    p.FillRect(x0 + hub - 20, 210, 40, 4, {90, 94, 104, 255});
    p.FillRoundRect(x0 + hub - 17, hub - 12, 34, 26, 6, {200, 205, 214, 255});
    p.FillRoundRect(x0 + hub - 15, hub - 10, 30, 8, 4, {232, 236, 242, 255});
    s.entries.push_back({"WIND_TURBINE_TOWER", int(x0), 0, 256, 256, 128, 128});

    // Rotor: three tapered blades about the hub, each with a shaded trailing half.
    const float x1 = 256.0f;
    for (int b = 0; b < 3; ++b)
    {
        const float a = float(b) * 2.0f * float(M_PI) / 3.0f;
        const float ux = std::sin(a), uy = -std::cos(a);   // along the blade, clockwise from up
        const float vx = -uy, vy = ux;                      // across it, towards the trailing edge
        auto at = [&](float along, float across) {
            return TPt{x1 + hub + ux * along + vx * across, hub + uy * along + vy * across};
        };
        p.FillPoly({at(12, -5), at(34, -7), at(118, -2), at(120, 0), at(118, 2), at(34, 9), at(12, 5)},
                   {246, 247, 250, 255});
        p.FillPoly({at(34, 1), at(118, 0.5f), at(118, 2), at(34, 9)}, {196, 202, 212, 255});
    }
    s.entries.push_back({"WIND_TURBINE_ROTOR", int(x1), 0, 256, 256, 128, 128});

    // Cone: the spinner over the hub, lit from the upper left.
    const float x2 = 512.0f;
    p.FillCircle(x2 + hub, hub, 15, {150, 156, 168, 255});
    p.FillCircle(x2 + hub, hub, 13, {236, 239, 244, 255});
    p.FillCircle(x2 + hub - 4, hub - 4, 5, {255, 255, 255, 255});
    s.entries.push_back({"WIND_TURBINE_CONE", int(x2), 0, 256, 256, 128, 128});
}

// The sprites the fly screen draws in its usual frames (the instrument panel's lamps and flight
// modes, the stick display, the menu's tab, the smoke, the start options' handle): flying holds
// their small sheet only, and the large sheets load when a screen first draws from them.
bool OnFlySheet(const std::string& n)
{
    return Starts(n, "DWP_") || Starts(n, "FMG_FLIGHT_MODE_") || Starts(n, "INS_STICK") || n == "INS_XY" ||
           n == "INS_ARMED" || n == "INS_DISARMED" || n == "SMOKE" || n == "ARROW_LEFT" || n == "ARROW_RIGHT" ||
           n == "FOLLOW_SL_RANGE_HANDLE" || n == "START_OPTIONS_HANDLE";
}

// Moves sprite n from whichever sheet holds it to (x, y) of sheet `to`, its pixels copied as
// they are (neighbours' edges included), so that it draws exactly as before. The old place
// keeps its pixels: the sheet it left looks the same. False when n is on no sheet.
bool MoveSprite(std::vector<TSheet>& sheets, const std::string& n, size_t to, int x, int y)
{
    for (TSheet& from : sheets)
        for (size_t i = 0; i < from.entries.size(); ++i)
        {
            TEntry e = from.entries[i];
            if (e.name != n)
                continue;
            TCanvas& dst = sheets[to].canvas;
            for (int row = 0; row < e.h; ++row)
                std::copy_n(&from.canvas.px[(size_t(e.y + row) * size_t(from.canvas.w) + size_t(e.x)) * 4],
                            size_t(e.w) * 4, &dst.px[(size_t(y + row) * size_t(dst.w) + size_t(x)) * 4]);
            from.entries.erase(from.entries.begin() + long(i));
            e.x = x;
            e.y = y;
            sheets[to].entries.push_back(e);
            return true;
        }
    return false;
}

// Size of sprite n as it stands on its sheet; false when it is on none.
bool EntrySize(const std::vector<TSheet>& sheets, const std::string& n, int* w, int* h)
{
    for (const TSheet& s : sheets)
        for (const TEntry& e : s.entries)
            if (e.name == n)
            {
                *w = e.w;
                *h = e.h;
                return true;
            }
    return false;
}

bool Builtin(const std::vector<TSheet>& sheets, const std::string& n)
{
    for (const TSheet& s : sheets)
        for (const TEntry& e : s.entries)
            if (e.name == n)
                return true;
    return false;
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: spritegen <output folder> [DejaVu folder]\n");
        return 2;
    }
    const std::string outDir = argv[1];
    if (!CPainter::InitFonts(argc > 2 ? argv[2] : "/usr/share/fonts/truetype/dejavu"))
    {
        std::fprintf(stderr, "spritegen: DejaVu fonts not found\n");
        return 1;
    }
    std::vector<TSheet> sheets;
    sheets.emplace_back("Spr_Skin.tga", 256, 128, false);
    DrawSkins(sheets.back());

    // Large backgrounds get a sheet each, loaded when a screen asks for them.
    for (const char* bk : {"RADIO_BK", "LOGBOOK_BK", "KEYB_BK", "CERTIFICATE_BK"})
    {
        sheets.emplace_back(std::string("Spr_") + bk + ".tga", 512, 512, true);
        CPainter p(sheets.back().canvas);
        PaintIcon(p, bk, 0, 0, 512, 512);
        sheets.back().entries.push_back({bk, 0, 0, 512, 512, 256, 256});
    }
    // The loading screen's sheet: the logo, and the clouds behind it (moved here below).
    const size_t logo = sheets.size();
    sheets.emplace_back("Spr_Logo.tga", 512, 512, false);
    {
        CPainter p(sheets.back().canvas);
        PaintIcon(p, "LOGO_KORVANERC", 0, 0, 512, 128);
        PaintIcon(p, "LOGO_KORVANERC_256", 0, 128, 256, 64);
        sheets.back().entries.push_back({"LOGO_KORVANERC", 0, 0, 512, 128, 256, 64});
        sheets.back().entries.push_back({"LOGO_KORVANERC_256", 0, 128, 256, 64, 128, 32});
    }

    sheets.emplace_back("Spr_StartOptions.tga", 1024, 512, true);
    PaintStartOptions(sheets.back());
    sheets.emplace_back("Spr_WindTurbine.tga", 1024, 256, true);
    PaintWindTurbine(sheets.back());

    // Everything else on shelf-packed 1024 x 1024 icon sheets, largest first.
    std::vector<std::string> rest;
    for (const char* n : kNames)
        if (!Builtin(sheets, n))
            rest.push_back(n);
    std::stable_sort(rest.begin(), rest.end(), [](const std::string& a, const std::string& b) {
        int aw, ah, bw, bh;
        IconSize(a, &aw, &ah);
        IconSize(b, &bw, &bh);
        return ah > bh;
    });
    int sx = 0, sy = 0, shelf = 0, iconSheets = 0;
    TSheet* pIcons = nullptr;
    for (const std::string& n : rest)
    {
        int w, h;
        IconSize(n, &w, &h);
        if (pIcons != nullptr && sx + w > pIcons->canvas.w)
        {
            sx = 0;
            sy += shelf;
            shelf = 0;
        }
        if (pIcons == nullptr || sy + h > pIcons->canvas.h)
        {
            char file[64];
            std::snprintf(file, sizeof(file), "Spr_Icons%d.tga", ++iconSheets);
            sheets.emplace_back(file, 1024, 1024, false);
            pIcons = &sheets.back();
            sx = sy = shelf = 0;
        }
        CPainter p(pIcons->canvas);
        PaintIcon(p, n, float(sx), float(sy), float(w), float(h));
        pIcons->entries.push_back({n, sx, sy, w, h, w * 0.5f, h * 0.5f});
        sx += w;
        shelf = std::max(shelf, h);
    }


    // The sheets the loading screen and the fly screen draw take their sprites from the others.
    if (!MoveSprite(sheets, "CLOUDS_256", logo, 0, 256) || !MoveSprite(sheets, "CLOUDS_256_GRAY", logo, 256, 256))
        return 1;
    std::vector<std::string> fly;
    for (const char* n : kNames)
        if (OnFlySheet(n) && n != std::string("START_OPTIONS_HANDLE"))
            fly.push_back(n);
    std::stable_sort(fly.begin(), fly.end(), [&](const std::string& a, const std::string& b) {
        int aw = 0, ah = 0, bw = 0, bh = 0;
        EntrySize(sheets, a, &aw, &ah);
        EntrySize(sheets, b, &bw, &bh);
        return ah > bh;
    });
    const size_t flySheet = sheets.size();
    sheets.emplace_back("Spr_Fly.tga", 512, 256, false);
    // The handle (24 x 200) stands at the right edge; the icons fill the shelves left of it.
    const int handleX = sheets[flySheet].canvas.w - 24;
    if (!MoveSprite(sheets, "START_OPTIONS_HANDLE", flySheet, handleX, 0))
        return 1;
    sx = sy = shelf = 0;
    for (const std::string& n : fly)
    {
        int w = 0, h = 0;
        EntrySize(sheets, n, &w, &h);
        if (sx + w > handleX)
        {
            sx = 0;
            sy += shelf;
            shelf = 0;
        }
        if (sy + h > sheets[flySheet].canvas.h || !MoveSprite(sheets, n, flySheet, sx, sy))
        {
            std::fprintf(stderr, "spritegen: %s does not fit on the fly screen's sheet\n", n.c_str());
            return 1;
        }
        sx += w;
        shelf = std::max(shelf, h);
    }

    const std::string listPath = outDir + "/SpriteList.txt";
    FILE* f = std::fopen(listPath.c_str(), "wb");
    if (f == nullptr)
        return 1;
    std::fprintf(f, "// The built-in sprites: one SPRITES_IN_TEXTURE block per sheet. Made by tools/spritegen;\n"
                    "// do not edit.\n\n");
    int count = 0;
    for (TSheet& s : sheets)
    {
        if (!WriteTgaRle((outDir + "/" + s.file).c_str(), s.canvas))
        {
            std::fprintf(stderr, "spritegen: cannot write %s\n", s.file.c_str());
            return 1;
        }
        std::fprintf(f, ".SPRITES_IN_TEXTURE\n{\n  .TEXTURE_FILE \"%s\"\n  .DEFER_LOAD %d\n", s.file.c_str(),
                     s.defer ? 1 : 0);
        for (const TEntry& e : s.entries)
        {
            std::fprintf(f, "  .SPRITE %s\n  {\n    .XY %d %d\n    .DXDY %d %d\n", e.name.c_str(), e.x, e.y, e.w, e.h);
            if (e.cx != 0.0f || e.cy != 0.0f)
                std::fprintf(f, "    .CENTER %g %g\n", double(e.cx), double(e.cy));
            std::fprintf(f, "  }\n");
            ++count;
        }
        std::fprintf(f, "}\n\n");
        std::printf("%-24s %4dx%-4d %3d sprites\n", s.file.c_str(), s.canvas.w, s.canvas.h, int(s.entries.size()));
    }
    std::fclose(f);
    if (!WriteHorizonBar(outDir + "/INS_HorizonBar.tga"))
    {
        std::fprintf(stderr, "spritegen: cannot write INS_HorizonBar.tga\n");
        return 1;
    }
    if (!WriteHeadingRibbon(outDir + "/HeadingRibbon.tga"))
    {
        std::fprintf(stderr, "spritegen: cannot write HeadingRibbon.tga\n");
        return 1;
    }
    std::printf("%d sprites\n", count);
    return 0;
}
