// AST_Vector.h - the arcade game's outlines: CVectorShape (at most 30 segments), the game
// shapes, the vector font (g_VectorFont) and its text drawing.
//
// Everything is drawn as white lines in the plane at 500 m through the game's host, so the
// drawing needs no GL state of its own and a test can count the segments.
#pragma once
#include <cstdint>

#include "core/MathUtil.h"
#include "core/Str.h"

// The height of the play field's plane (m).
constexpr float AST_PLANE_HEIGHT = 500.0f;
// A point list's pen lift in place of an x.
constexpr float AST_PEN_UP = 999.9f;

class CVectorShape
{
public:
    enum { MAX_SEGMENTS = 30 };

    void Clear() { m_nCount = 0; }
    // Segments from a point list of `floats` floats (x, y pairs) scaled by sx and sy (sy 0:
    // sx). Points past the 30th segment are dropped.
    void Build(const float* points, int floats, float sx, float sy);
    // Game shape 1..17 at 0.05 m a unit; another number gives no segments.
    void SetShape(int shape);
    // The font's glyph for a character at the cell size (0.7 by 0.8); false without a glyph.
    bool SetGlyph(unsigned char c, float width, float height);
    // Nothing at alpha 0; otherwise turned clockwise by the angle, scaled and moved.
    void Draw(const TVec2& position, float angle, uint8_t alpha, float scale) const;
    int GetCount() const { return m_nCount; }

    TVec2 m_aStart[MAX_SEGMENTS];
    TVec2 m_aEnd[MAX_SEGMENTS];
    int m_nCount = 0;
};

inline float AstClamp(float v, float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; }

// Rotated clockwise by the angle: (x cos a + y sin a, y cos a - x sin a).
TVec2 AstRotate(const TVec2& p, float angle);

// The 41 glyphs (0-9, A-Z, _ ^ , . +), made once; null entries draw nothing.
extern CVectorShape* g_VectorFont[256];
void InitVectorFont();
void FreeVectorFont();

enum { AST_ALIGN_LEFT = 0, AST_ALIGN_CENTRE = 1 };

// The longest line of a text in characters.
int VectorTextLongestLine(const char* text);
// The text with its lower left corner (left-aligned) or its middle (centred) at the position;
// size s: 0.7 s glyphs advancing by s, lines s apart; lower case as small capitals. `length`
// -1 draws the whole text, `longest` -1 measures it.
void DrawVectorText(int alignment, const TVec2& position, float size, const char* text, int length = -1,
                    int longest = -1);

// A HUD text item.
class CVectorText
{
public:
    CVectorText(float size, int alignment) : m_fSize(size), m_nCentred(alignment) {}
    void SetText(const char* text)
    {
        m_Text.Assign(text ? text : "");
        m_nLongest = VectorTextLongestLine(m_Text.c_str());
    }
    void Draw() const { DrawVectorText(m_nCentred, m_Pos, m_fSize, m_Text.c_str(), -1, m_nLongest); }

    TVec2 m_Pos;
    CStr m_Text;
    int m_nLongest = 0;
    float m_fSize = 1.0f;
    int m_nCentred = 0;
};
