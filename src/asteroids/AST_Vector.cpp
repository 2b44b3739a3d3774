// AST_Vector.cpp - outlines, game shapes, the vector font and text drawing.
#include "asteroids/AST_Vector.h"

#include <cmath>
#include <cstring>

#include "asteroids/AST_Host.h"

// Indexed by unsigned character code and owner of its shapes. Until InitVectorFont runs the
// entries are null, and DrawVectorText passes over them.
CVectorShape* g_VectorFont[256] = {};

namespace
{
// Short name for the tables below. The number after it is a filler that keeps the list in pairs;
// Build skips both.
constexpr float P = AST_PEN_UP;
constexpr float SHAPE_UNIT_M = 0.05f;   // game shapes are drawn in twentieths of a metre

// Refers to a static table without owning it. The length counts floats, not points, so a point
// takes two.
struct TPointList
{
    const float* points;
    int floats;
};
// Works on true arrays alone; given a pointer, sizeof would measure the pointer and cut the list
// short.
#define PL(name) TPointList{name, (int)(sizeof(name) / sizeof(float))}

// ---- game shapes
const float kShip[] = {-4, -6, 0, 12, 4, -6, 3, -3, -3, -3, -4, -6};
const float kSpare[] = {0, 0, 1, 1};
// A closed outline repeats its first point at the end, since Build joins consecutive points and
// does not close a shape by itself.
const float kRock3[] = {-11, -17, 1, -13, 13, -17, 24, -8, 13, -4, 24, 5, 13, 18, -5, 14, -11, 18, -23, 9, -17, 1,
                        -23, -8, -11, -17};
const float kRock4[] = {-10, -17, 7, -17, 25, -9, 25, -4, 8, 0, 25, 9, 13, 17, 7, 13, -10, 17, -23, 4, -23, -9,
                        -5, -9, -10, -17};
// The closing point is doubled, which brings this list to 13 points like the other rocks. The
// extra segment has no length and is drawn as a point on the corner.
const float kRock5[] = {-5, -17, 13, -17, 24, -4, 24, 5, 13, 18, 1, 18, 1, 5, -11, 18, -23, 5, -11, 1, -23, -4,
                        -5, -17, -5, -17};
const float kRock6[] = {-11, -17, 1, -8, 12, -17, 24, -8, 18, 1, 24, 9, 7, 18, -11, 18, -23, 9, -23, -8, -11, -17,
                        -11, -17, -11, -17};
// Nine segments for the hull and dome, then a pen lift and one line across the widest part.
const float kAlien[] = {6, 2, -6, 2, -4, 7, 4, 7, 6, 2, 15, -2, 6, -7, -6, -7, -15, -2, -6, 2, P, 0, 15, -2, -15, -2};
const float kShipShot[] = {0, -1, 0, 1};
const float kAlienShot[] = {-0.5f, -1, 0, 1, 0.5f, -1};
// An octagon with a letter B inside: 8 segments for the frame, 10 for the outer strokes and 1 for
// the middle bar, 19 of the 30 a shape can hold.
const float kBomb[] = {4, 9, 9, 4, 9, -4, 4, -9, -4, -9, -9, -4, -9, 4, -4, 9, 4, 9, P, 0, -3, 6, 0, 6, 2, 4, 2, 2, 1,
                       1, 3, -1, 3, -4, 1, -6, -3, -6, -3, 1, -3, 6, P, 0, -3, 1, 1, 1};
// The same octagon with a letter P inside.
const float kPowerUp[] = {4, 9, 9, 4, 9, -4, 4, -9, -4, -9, -9, -4, -9, 4, -4, 9, 4, 9, P, 0,
                          -3, -6, -3, 6, 1, 6, 3, 4, 3, 2, 1, 0, -3, 0};
// The dot is a point given twice, because a single point after a pen lift makes no segment.
const float kQuestion[] = {-2, 3, -1, 4, 1, 4, 2, 3, 2, 1, 0, -1, 0, -2, P, 0, 0, -3, 0, -3};
// The hit flash's sixteen dots, each a pen lift and the point twice; the debris takes the first four.
const float kFlash[] = {P, 0, 1.2f, 5.5f, 1.2f, 5.5f, P, 0, 3.5f, 7.4f, 3.5f, 7.4f, P, 0, 7.6f, 6.2f, 7.6f, 6.2f,
                        P, 0, 4.8f, 3.3f, 4.8f, 3.3f, P, 0, -6.3f, 2.6f, -6.3f, 2.6f, P, 0, -5.4f, 1.9f, -5.4f, 1.9f,
                        P, 0, -6.8f, 8.8f, -6.8f, 8.8f, P, 0, -7.2f, 4.5f, -7.2f, 4.5f, P, 0, 6.3f, -5.3f, 6.3f, -5.3f,
                        P, 0, 4.1f, -9.4f, 4.1f, -9.4f, P, 0, 3.0f, -8.7f, 3.0f, -8.7f, P, 0, 5.4f, -7.1f, 5.4f, -7.1f,
                        P, 0, -1.6f, -5.6f, -1.6f, -5.6f, P, 0, -5.7f, -2.0f, -5.7f, -2.0f, P, 0, -8.7f, -4.9f, -8.7f,
                        -4.9f, P, 0, -3.4f, -2.6f, -3.4f, -2.6f};
// The ship's outline with an extra point halfway along each flank, so the flanks become two
// segments apiece: 7 in place of 5.
const float kWreck[] = {-4, -6, -2, 3, 0, 12, 2, 3, 4, -6, 3, -3, -3, -3, -4, -6};

// Numbers without a case, such as 7, give an empty list. Its length of 0 keeps Build from reading
// the null pointer.
TPointList ShapePoints(int shape)
{
    switch (shape)
    {
    case 1: return PL(kShip);
    case 2: return PL(kSpare);
    case 3: return PL(kRock3);
    case 4: return PL(kRock4);
    case 5: return PL(kRock5);
    case 6: return PL(kRock6);
    case 8: return PL(kAlien);
    case 9: return PL(kShipShot);
    case 10: return PL(kAlienShot);
    case 11: return PL(kShipShot);   // shrapnel looks like a ship shot
    case 12: return PL(kBomb);
    case 13: return PL(kPowerUp);
    case 14: return PL(kQuestion);
    case 15: return PL(kFlash);
    // Four dots of six floats: a pen lift with its filler, then the point twice.
    case 16: return TPointList{kFlash, 4 * 6};
    case 17: return PL(kWreck);
    default: return TPointList{nullptr, 0};
    }
}

// ---- glyphs, in the unit cell
struct TGlyph
{
    char c;
    TPointList list;
};
// Glyph points run from 0 to 1 both ways with the origin at the lower left; SetGlyph stretches
// them to the cell size.
const float g0[] = {0, 0, 1, 0, 1, 1, 0, 1, 0, 0};
const float g1[] = {0.5f, 0, 0.5f, 1};
const float g2[] = {0, 1, 1, 1, 1, 0.5f, 0, 0.5f, 0, 0, 1, 0};
const float g3[] = {0, 0, 1, 0, 1, 1, 0, 1, P, 0, 0, 0.5f, 1, 0.5f};
const float g4[] = {0, 1, 0, 0.5f, 1, 0.5f, P, 0, 1, 0, 1, 1};
const float g5[] = {0, 0, 1, 0, 1, 0.5f, 0, 0.5f, 0, 1, 1, 1};
const float g6[] = {1, 1, 0, 1, 0, 0, 1, 0, 1, 0.5f, 0, 0.5f};
const float g7[] = {0, 1, 1, 1, 1, 0};
const float g8[] = {0, 0, 1, 0, 1, 1, 0, 1, 0, 0, P, 0, 0, 0.5f, 1, 0.5f};
const float g9[] = {1, 0, 1, 1, 0, 1, 0, 0.5f, 1, 0.5f};
const float gA[] = {0, 0, 0, 0.65f, 0.5f, 1, 1, 0.65f, 1, 0, P, 0, 0, 0.35f, 1, 0.35f};
const float gB[] = {0, 0, 0.8f, 0, 1, 0.15f, 1, 0.3f, 0.8f, 0.45f, 0, 0.45f, P, 0,
                    0.8f, 0.45f, 1, 0.633f, 1, 0.817f, 0.8f, 1, 0, 1, 0, 0};
const float gC[] = {1, 1, 0, 1, 0, 0, 1, 0};
const float gD[] = {0, 0, 0.8f, 0, 1, 0.15f, 1, 0.817f, 0.8f, 1, 0, 1, 0, 0};
const float gE[] = {1, 1, 0, 1, 0, 0, 1, 0, P, 0, 0, 0.45f, 0.8f, 0.45f};
const float gF[] = {0, 0, 0, 1, 1, 1, P, 0, 0, 0.45f, 0.8f, 0.45f};
const float gG[] = {1, 0.65f, 1, 1, 0, 1, 0, 0, 1, 0, 1, 0.35f, 0.5f, 0.35f};
const float gH[] = {0, 0, 0, 1, P, 0, 1, 0, 1, 1, P, 0, 0, 0.45f, 1, 0.45f};
const float gI[] = {0, 0, 1, 0, P, 0, 0, 1, 1, 1, P, 0, 0.5f, 0, 0.5f, 1};
const float gJ[] = {0, 1, 1, 1, 1, 0, 0.5f, 0, 0, 0.5f};
const float gK[] = {0, 0, 0, 1, P, 0, 1, 1, 0, 0.5f, 1, 0};
const float gL[] = {0, 1, 0, 0, 1, 0};
const float gM[] = {0, 0, 0, 1, 0.5f, 0.65f, 1, 1, 1, 0};
const float gN[] = {0, 0, 0, 1, 1, 0, 1, 1};
const float gO[] = {0, 0, 1, 0, 1, 1, 0, 1, 0, 0};
const float gP[] = {0, 0, 0, 1, 1, 1, 1, 0.5f, 0, 0.5f};
const float gQ[] = {0, 0, 0.5f, 0, 1, 0.35f, 1, 1, 0, 1, 0, 0, P, 0, 0.5f, 0.35f, 1, 0};
const float gR[] = {0, 0, 0, 1, 1, 1, 1, 0.5f, 0, 0.5f, P, 0, 0.5f, 0.5f, 1, 0};
const float gS[] = {0, 0, 1, 0, 1, 0.45f, 0, 0.45f, 0, 1, 1, 1};
const float gT[] = {0, 1, 1, 1, P, 0, 0.5f, 1, 0.5f, 0};
const float gU[] = {0, 1, 0, 0, 1, 0, 1, 1};
const float gV[] = {0, 1, 0.5f, 0, 1, 1};
const float gW[] = {0, 1, 0, 0, 0.5f, 0.35f, 1, 0, 1, 1};
const float gX[] = {0, 0, 1, 1, P, 0, 0, 1, 1, 0};
const float gY[] = {0, 1, 0.5f, 0.65f, 1, 1, P, 0, 0.5f, 0.65f, 0.5f, 0};
const float gZ[] = {0, 1, 1, 1, 0, 0, 1, 0};
const float gUnder[] = {0, 0, 1, 0};
// Reaches down to -0.1, so the tail hangs below the line the other glyphs stand on.
const float gComma[] = {0.5f, 0.35f, 0.2f, -0.1f};
const float gDot[] = {0.2f, 0, 0.2f, 0.1f};
const float gPlus[] = {0, 0.5f, 1, 0.5f, P, 0, 0.5f, 0, 0.5f, 1};

// Has no entry for '^', which SetGlyph builds from the ship, and none for lower case, which
// DrawVectorText maps to capitals.
const TGlyph kGlyphs[] = {
    {'0', PL(g0)}, {'1', PL(g1)}, {'2', PL(g2)}, {'3', PL(g3)}, {'4', PL(g4)}, {'5', PL(g5)}, {'6', PL(g6)},
    {'7', PL(g7)}, {'8', PL(g8)}, {'9', PL(g9)}, {'A', PL(gA)}, {'B', PL(gB)}, {'C', PL(gC)}, {'D', PL(gD)},
    {'E', PL(gE)}, {'F', PL(gF)}, {'G', PL(gG)}, {'H', PL(gH)}, {'I', PL(gI)}, {'J', PL(gJ)}, {'K', PL(gK)},
    {'L', PL(gL)}, {'M', PL(gM)}, {'N', PL(gN)}, {'O', PL(gO)}, {'P', PL(gP)}, {'Q', PL(gQ)}, {'R', PL(gR)},
    {'S', PL(gS)}, {'T', PL(gT)}, {'U', PL(gU)}, {'V', PL(gV)}, {'W', PL(gW)}, {'X', PL(gX)}, {'Y', PL(gY)},
    {'Z', PL(gZ)}, {'_', PL(gUnder)}, {',', PL(gComma)}, {'.', PL(gDot)}, {'+', PL(gPlus)},
};

// Cell and gap add up to one size unit both ways: 0.7 + 0.3 across and 0.8 + 0.2 down.
constexpr float GLYPH_W = 0.7f, GLYPH_H = 0.8f;   // the cell a glyph fills, per unit of size
constexpr float GLYPH_GAP = 0.3f;                 // between two cells
constexpr float LINE_GAP = 0.2f;                  // between two lines
constexpr float SMALL_CAPS = 0.8f;                // lower case as capitals this high
constexpr uint8_t TEXT_ALPHA = 200;
}  // namespace

// Clockwise like the ship's heading: (0, 1) turned by 90 degrees becomes (1, 0).
TVec2 AstRotate(const TVec2& p, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    return TVec2{p.x * c + p.y * s, p.y * c - p.x * s};
}

// Joins consecutive points into segments, so a run of n points gives n - 1 of them. A rebuild
// replaces the old segments.
void CVectorShape::Build(const float* points, int floats, float sx, float sy)
{
    if (sy == 0.0f)
        sy = sx;
    m_nCount = 0;
    bool havePen = false;
    TVec2 pen;
    // Steps by whole pairs; an odd float at the end is ignored.
    for (int i = 0; i + 1 < floats; i += 2)
    {
        // The mark is tested before scaling, as a scaled value would no longer equal it.
        if (points[i] == AST_PEN_UP)
        {
            havePen = false;
            continue;
        }
        const TVec2 p{points[i] * sx, points[i + 1] * sy};
        // The first point after a pen lift just sets the pen. When the shape is full, further
        // segments are dropped without an error.
        if (havePen && m_nCount < MAX_SEGMENTS)
        {
            m_aStart[m_nCount] = pen;
            m_aEnd[m_nCount] = p;
            ++m_nCount;
        }
        pen = p;
        havePen = true;
    }
}

// At this scale the ship, 18 units from tail to nose, is 0.9 m long.
void CVectorShape::SetShape(int shape)
{
    const TPointList l = ShapePoints(shape);
    Build(l.points, l.floats, SHAPE_UNIT_M, 0.0f);
}

bool CVectorShape::SetGlyph(unsigned char c, float width, float height)
{
    // Ignores width and height. The outline runs from -6 to 12 units, so 0.8 / 18 puts it from
    // about 0.27 below the pen to 0.53 above, centred on the pen's x.
    if (c == '^')
    {
        // The spare-life mark: the ship, 0.8 of a cell high.
        Build(kShip, (int)(sizeof(kShip) / sizeof(float)), 0.8f / 18.0f, 0.0f);
        return true;
    }
    for (const TGlyph& g : kGlyphs)
        if ((unsigned char)g.c == c)
        {
            Build(g.list.points, g.list.floats, width, height);
            return true;
        }
    // Cleared so that a reused shape does not go on showing its former glyph.
    Clear();
    return false;
}

// Turns the points about the shape's own origin, then scales and moves them; the stored segments
// stay as built.
void CVectorShape::Draw(const TVec2& position, float angle, uint8_t alpha, float scale) const
{
    if (alpha == 0)
        return;
    CAsteroidsHost& host = AstHost();
    for (int i = 0; i < m_nCount; ++i)
    {
        const TVec2 a = AstRotate(m_aStart[i], angle), b = AstRotate(m_aEnd[i], angle);
        const TVec3 wa{position.x + a.x * scale, position.y + a.y * scale, AST_PLANE_HEIGHT};
        const TVec3 wb{position.x + b.x * scale, position.y + b.y * scale, AST_PLANE_HEIGHT};
        // Segments without length, such as the flash's dots, are drawn as points.
        if (Vec3Equal(wa, wb))
            host.DrawPoint(wa, alpha);
        else
            host.DrawLine(wa, wb, alpha);
    }
}

void InitVectorFont()
{
    // Frees an earlier font first, so calling this again does not leak its shapes.
    FreeVectorFont();
    const char* chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_^,.+";
    for (const char* p = chars; *p; ++p)
    {
        CVectorShape* g = new CVectorShape;
        g->SetGlyph((unsigned char)*p, GLYPH_W, GLYPH_H);
        // The table takes ownership; FreeVectorFont deletes the shape.
        g_VectorFont[(unsigned char)*p] = g;
    }
}

void FreeVectorFont()
{
    // Taken by reference so that the null lands in the table itself; a repeated call then finds
    // nothing to delete.
    for (CVectorShape*& g : g_VectorFont)
    {
        delete g;
        g = nullptr;
    }
}

// Keeps the maximum while counting, so the last line needs no newline after it: "AB\nCDE" gives 3.
// Null text gives 0.
int VectorTextLongestLine(const char* text)
{
    int longest = 0, n = 0;
    for (const char* p = text ? text : ""; *p; ++p)
    {
        if (*p == '\n')
            n = 0;
        else if (++n > longest)
            longest = n;
    }
    return longest;
}

void DrawVectorText(int alignment, const TVec2& position, float size, const char* text, int length, int longest)
{
    if (!text)
        return;
    const float s = size;
    if (length < 0)
        length = (int)std::strlen(text);
    if (longest < 0)
        longest = VectorTextLongestLine(text);
    float startX = position.x;
    // A line of n characters has n cells and n - 1 gaps: five at size 1 measure 4.7, so the start
    // moves left by 2.35. Lines shorter than the longest share that left edge and are not centred
    // one by one.
    if (alignment == AST_ALIGN_CENTRE)
        startX -= s * (GLYPH_GAP * (float)(longest - 1) + GLYPH_W * (float)longest) / 2.0f;
    TVec2 pen{startX, position.y};
    // Stops at the terminator too, so a length beyond the text's end does no harm.
    for (int i = 0; i < length && text[i]; ++i)
    {
        const unsigned char c = (unsigned char)text[i];
        if (c == '\n')
        {
            pen.x = startX;
            pen.y -= s * (GLYPH_H + LINE_GAP);
            continue;
        }
        if (c >= 'a' && c <= 'z')
        {
            // The capital at 0.8 size is 0.56 wide and is set in by 0.2, so it covers 0.2 to 0.76
            // of the full advance.
            if (const CVectorShape* g = g_VectorFont[c - 'a' + 'A'])
                g->Draw(TVec2{pen.x + 0.2f * s, pen.y}, 0.0f, TEXT_ALPHA, SMALL_CAPS * s);
        }
        else if (c != ' ' && g_VectorFont[c])
            g_VectorFont[c]->Draw(pen, 0.0f, TEXT_ALPHA, s);
        // Spaces and characters without a glyph advance the pen too, which keeps the width in step
        // with the count of VectorTextLongestLine.
        pen.x += s * (GLYPH_W + GLYPH_GAP);
    }
}
