// GR_Font.h - bitmap fonts, the font list and the text functions of the 2-D layer.
//
// A font is a texture holding a grid of glyph cells, described by a FONT block of "Font.txt".
// Loading turns every cell into a sprite of the sprite list and records each character's
// width, fixed or measured from the texture's alpha. Text is drawn field by field (a field
// ends at a tab or a line feed) with alignment, shadow and outline copies, tab stops, italic
// slant and scale, all taken from the 2-D layer's state (g_GRTextFlags, g_GRColor,
// g_GRShadowColor, g_GRItalic, g_GRTabStops, g_GRMeasureOnly). Measuring never touches OpenGL.
//
// Fonts are addressed by their index in g_pFontList; -1 means the first font. The standard
// fonts are found by name after loading and kept in the F_... font-id variables.
// When no font list is loaded (tools, headless tests) CFontList::Get answers with a built-in
// font of fixed metrics so that layout code still measures text.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/GR_Sprite.h"  // TGRRect

class CLoader;
class CStr;

// The degree sign of the program's font character set (code 127; UTF-8 text is converted to it
// by Utf8ToFontCharset). Code that formats an angle writes this, never a Latin-1 0xB0, which is
// a letter of the font set.
#define FONT_DEGREE_SIGN "\x7f"

class CFont
{
public:
    enum
    {
        FIRST_CODE = 32,     // widths start at the space character
        WIDTH_COUNT = 256,   // widths of codes 32 .. 287: also the most glyph cells a font has
        MAX_NAME = 50,
        MAX_FILE_NAME = 260,
    };

    CFont();
    ~CFont();
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;

    // Reads the next FONT block and makes its glyphs. False when no block is left or it has
    // no name token.
    bool Read(CLoader* pLoader);
    // Back to an empty entry (the texture reference goes with the glyph sprites).
    void Clear();

    // Width in pixels of one character; codes below 32 have no glyph and no width.
    int GetCharWidth(unsigned char code) const
    {
        return code < FIRST_CODE ? 0 : m_Widths[code - FIRST_CODE];
    }
    // Pixels added after every character.
    int GetInterChar() const { return m_InterChar; }
    // Horizontal advance of one character: its width plus INTERCHAR.
    int GetAdvance(unsigned char code) const { return GetCharWidth(code) + m_InterChar; }
    int GetLineHeight() const { return m_CharHeight + m_InterLine; }
    bool HasGlyphs() const { return m_FirstGlyph >= 0 && m_LastGlyph >= m_FirstGlyph && m_bGlyphs; }

    // Width of one line from *pCursor (0 without a cursor) up to a line feed, the end or
    // `limit` characters: the widths plus INTERCHAR between them. With a cursor, the cursor
    // moves past the line feed, or to -1 when the text ended.
    int GetTextWidth(const char* text, int limit = 0x7fffffff, int* pCursor = nullptr) const;
    // Index of the first character of the first line at which the summed advances reach
    // `width`; the line's length when they never do.
    int CharsInWidth(const char* text, int width) const;
    int CharIndexAtWidth(const char* text, int width) const { return CharsInWidth(text, width); }

    char* m_pName;        // owned; null for an empty entry
    int m_FirstGlyph;     // sprite index of the space glyph
    int m_LastGlyph;
    int m_SpaceWidth;
    int m_CharWidth;      // cell width
    int m_CharHeight;     // cell height and line height
    int m_InterChar;
    int m_InterLine;
    int m_OffsetY;        // added to y of every glyph when drawn (not scaled)
    int m_Texture;
    bool m_bProportional;
    bool m_bGlyphs;       // glyph sprites were made
    int m_Widths[WIDTH_COUNT];  // width of character code 32 + i
    // The rows of each glyph's cell its quad must cover, two numbers a glyph from the first
    // (first row, end row): read from the sheet on the first draw (GR_Text.cpp), empty before.
    mutable std::vector<uint16_t> m_InkRows;
};

class CFontList
{
public:
    enum
    {
        MAX_FONTS = 20,
    };

    CFontList();
    ~CFontList();

    // Reads "Font.txt" (CONFIG folder), then resolves the font ids (also when it is missing).
    void Load();
    // The same from a file of another name and folder (tests); folder may be null.
    void LoadFile(const char* fileName, const char* folder);
    // The font of that index from g_pFontList; -1 or an index out of range gives the first.
    // Without a loaded font list: a built-in font of fixed metrics.
    static CFont* Get(int fontIndex);
    // Index of the first loaded font of exactly that name; -1 when none.
    int Find(const char* name) const;
    int GetCount() const { return m_Count; }
    // Only the first call acts: with FONT_TYPE 0 every font texture becomes grey.
    void ConvertToGray();
    // The developer menu's font page.
    void DrawTestPage(const TColorRGBA8& textColor, const TColorRGBA8& backColor, int selectedFont);

    CFont m_Fonts[MAX_FONTS];
    int m_Count;
    bool m_bGrayDone;
};

// Owned by the drawing layer (created by GR_Init, deleted by GR_End); null outside.
extern CFontList* g_pFontList;

// Font ids: indices of the standard fonts, -1 (the first font) until ResolveFontIds runs.
extern int F_08_PixelShadow_NP;
extern int F_08_Arial_W;
extern int F_08_Arial_B;
extern int F_10_PixelBorder_NP;
extern int F_10_Arial_W;
extern int F_10_Arial_B;
extern int F_12_Arial_W;
extern int F_12_Arial_B;
extern int F_22_Arial;
extern int F_44_ArialBold;
extern int F_Debug;
extern int F_Debug2;
void ResolveFontIds();

// Text flags (g_GRTextFlags).
enum
{
    GR_TEXT_TOP = 0x1,
    GR_TEXT_MIDDLE = 0x2,
    GR_TEXT_BOTTOM = 0x4,
    GR_TEXT_LEFT = 0x8,
    GR_TEXT_CENTER = 0x10,
    GR_TEXT_RIGHT = 0x20,
    GR_TEXT_SHADOW1 = 0x100,
    GR_TEXT_SHADOW2 = 0x200,
    GR_TEXT_SHADOW3 = 0x400,
    GR_TEXT_SHADOW4 = 0x800,
    GR_TEXT_SHADOW5 = 0x1000,
    GR_TEXT_OUTLINE_LEFT = 0x10000,
    GR_TEXT_OUTLINE_RIGHT = 0x20000,
    GR_TEXT_OUTLINE_UP = 0x40000,
    GR_TEXT_OUTLINE_DOWN = 0x80000,
    GR_TEXT_OUTLINE = 0xf0000,
    GR_TEXT_NEAREST = 0x1000000,
    GR_TEXT_BOLD = 0x2000000,
};

// Width of the widest line and the height of all lines; (0, 0) for an empty text.
void GR_MeasureText(int font, const char* text, int* pWidth, int* pHeight);
// Draws min(count, limit) characters of text from (x, y) in g_GRColor, no alignment. Each
// glyph's quad covers only the rows of its cell that hold ink (with the texture filter's reach
// of one row): the rest of a cell is transparent and would blend to nothing but still cost a
// software rasteriser its pixels. The picture is the same as with whole cells (slanted text
// keeps them).
void GR_DrawGlyphs(const char* text, int count, int font, float x, float y, float scale, int limit);
// True: glyph quads cover their whole cells (tests compare the two pictures).
extern bool g_GRWholeGlyphCells;
// A line drawn with shadow or outline copies the same way (text, font, size, colours and
// sub-pixel place) in two frames running is drawn from then on from a picture of it made at
// its drawn size: text and copies composed once, then one pass at one texel a pixel over the
// rows and columns that hold ink, instead of a pass for every copy. False: every line is drawn
// from the glyphs (tests compare the two pictures).
extern bool g_GRTextPictures;
// Drops the line pictures (their textures); the font list does when it is made or deleted.
void GR_ReleaseTextPictures();
// How many line pictures are held now.
int GR_CountTextPictures();
// Draws the first field of text aligned by g_GRTextFlags; returns the field's length.
int GR_DrawTextLine(int font, float x, float y, const char* text, float scale, TGRRect* pRect = nullptr,
                    int limit = 0x7fffffff);
// Draws a text of fields and lines; returns pRect (null without one) holding its extent.
TGRRect* GR_DrawText(int font, int x, int y, const char* text, float scale = 1.0f, TGRRect* pRect = nullptr);
// GR_DrawText turned a quarter turn to the left about (x, y): the text reads upwards (labels
// of narrow upright controls). Alignment by g_GRTextFlags as for the unturned text.
void GR_DrawTextUpwards(int font, int x, int y, const char* text, float scale = 1.0f);
// The rectangle GR_DrawText would cover; nothing is drawn.
void GR_MeasureTextRect(int font, int x, int y, const char* text, float scale, TGRRect* pRect);

// The text sink: told of every field of text drawn (never of measuring, nor of a field of blanks
// or of no opacity), and of the areas that overlays note, with the rectangle and the viewport
// it was drawn in (which clips it), both in window pixels from the top-left of the client area.
// Tests set it to see where the overlays write; a program-wide hook owned by this layer, null
// by default.
typedef void (*TGRTextSink)(const TGRRect& rect, const TGRRect& viewport, const char* text, int length, bool area,
                            void* user);
void GR_SetTextSink(TGRTextSink sink, void* user);
// Tells the sink of an area that hides what lies under it or shows text as a picture (a panel,
// a lamp, a dial's face, a ribbon of printed marks), in layer coordinates of the current
// viewport like the other 2-D primitives. The texts drawn inside it after it are its own.
void GR_NoteArea(const TGRRect& rect, const char* what);

// A text label at a 3-D position as a loaded plug-in returns it each frame. Packed, in this
// field order; the text pointer has the native width of this build.
#pragma pack(push, 1)
struct TGRLabel3D
{
    const char* text;  // 8-bit text, owned by the plug-in
    uint8_t align;     // 0..8: top-left, top-centre, top-right, middle-left ... bottom-right
    uint8_t font;      // 0..6, see GR_DrawLabels3D
    float pos[3];      // world position
    uint8_t r, g, b;
};
#pragma pack(pop)
static_assert(sizeof(TGRLabel3D) == sizeof(const char*) + 17, "label records are packed");

class CViewPort;
// Draws the labels whose positions project into the viewport, in its 2-D coordinates. A label
// that would cover one of the `keepOutCount` rectangles of `pKeepOut` (2-D coordinates, the
// rows of the message boards) is left out: those texts are read first.
void GR_DrawLabels3D(const CViewPort* pViewPort, const TGRLabel3D* pLabels, uint16_t count,
                     const TGRRect* pKeepOut = nullptr, int keepOutCount = 0);
// Text flags and font index of a label's alignment and font codes.
uint32_t GR_LabelTextFlags(int alignCode);
int GR_LabelFont(int fontCode);
