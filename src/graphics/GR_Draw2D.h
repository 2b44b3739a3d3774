// GR_Draw2D.h - the 2-D drawing layer: its process-wide state (colours, text flags, the
// current viewport and its stack), start-up and shut-down, the 2-D projection, screen
// clearing, the texture forwards and the untextured 2-D primitives.
//
// Coordinates of every 2-D primitive are integer pixels from the top-left corner of the
// current viewport, x right, y down. GR_SetViewport2D puts an orthographic matrix with its
// origin at the viewport's bottom-left corner into the model-view matrix, so a primitive
// sends a layer point (x, y) as (x, H - y), H being the viewport height. Viewport rectangles
// are window pixels from the top-left corner of the client area.
//
// Every primitive issues its own glBegin/glEnd and sets the state it needs (texturing and
// depth test off, blending on with source alpha / one minus source alpha), so any of them
// can follow any other. Callers set g_GRColor (and g_GRShadowColor) before drawing. Only the
// main thread draws; nothing here is locked. No GR_ function reports a failure.
//
// Textured 2-D draws (text, sprites, whole textures) leave texturing on when they end: the
// driver then joins a run of them with one texture into one draw, where turning texturing
// off and on again between them would end each draw (a software rasteriser pays for each).
// GR_EndTexturing2D turns it off; the untextured primitives, the viewport calls, the 3-D
// lines, points and quads and the scene's draw call it. Code that draws with its own GL calls
// sets texturing itself. Likewise text drawn from a line picture leaves the picture's blend
// (one, one minus source alpha) on, so that a run of such lines is one draw; every textured
// draw sets its own blend, and GR_EndTexturing2D puts the common one back.
#pragma once
#include <cstdint>
#include "core/MathUtil.h"
#include "graphics/GR_Colors.h"

class CStr;

// A rectangle of ints: x, y from the top-left, width, height.
struct TGRRect
{
    int x = 0, y = 0, w = 0, h = 0;
};

// Whether a and b share a pixel: rectangles that only touch along an edge do not. A
// rectangle of no width or height still counts where its corner lies inside the other;
// callers that want such a rectangle to cover nothing test for it themselves.
inline bool GR_RectsOverlap(const TGRRect& a, const TGRRect& b)
{
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Tab table of GR_DrawText: widths in pixels (not owned), and their count.
struct TGRTabStops
{
    const int* widths = nullptr;
    int count = 0;
};

// ---------------------------------------------------------------- layer state
extern TColorRGBA8 g_GRColor;          // opaque white at start
extern TColorRGBA8 g_GRShadowColor;    // opaque white at start: text shadow, second colour
extern uint32_t g_GRTextFlags;         // 9 (top, left) at start
extern float g_GRItalic;               // slant of text glyphs, 0 at start
extern bool g_GRMeasureOnly;           // text calls compute rectangles without drawing
extern TGRTabStops g_GRTabStops;
extern TGRRect g_GRViewport;           // current viewport, window pixels
// Set only while the nearest-filtered and additive sprite variants draw, so that the common
// sprite quad keeps their state and binding.
extern bool g_GRSpriteStateSet;
extern bool g_GRSpriteTextureBound;
// Set while a line picture's blend may still be on (see the file's opening note).
extern bool g_GRPictureBlendLeft;

// Turns texturing off after textured 2-D draws, and puts the common blend back after line
// pictures (see the file's opening note).
void GR_EndTexturing2D();

// Saved viewports. Overflow and popping an empty stack are logged and change nothing.
enum
{
    GR_VIEWPORT_STACK_SIZE = 10
};
// Top index of the viewport stack: -1 when empty.
int GR_GetViewportStackIndex();

// ---------------------------------------------------------------- start-up and shut-down
// Builds the colour ramp, creates the texture list (slot 1 the dummy texture), then the
// sprite list and the font list (when those are linked in; fonts last: their glyphs are
// appended to the sprite list). Resets the layer state to its start values.
void GR_Init();
// Deletes the font list, the sprite list, then the texture list. Call it while the GL
// context is still current: the textures' GL objects are released with it.
void GR_End();

// Provided by the sprite and font code: create and load their lists (GR_Init) and delete
// them (GR_End).
void GR_CreateSpriteList();
void GR_CreateFontList();
void GR_DeleteFontList();
void GR_DeleteSpriteList();

// ---------------------------------------------------------------- window size
// The window client size the viewports are flipped against (the program window's).
int GR_GetScreenWidth();
int GR_GetScreenHeight();

// ---------------------------------------------------------------- viewports
// Copies the rectangle into g_GRViewport and sets glViewport(x, screen h - y - h, w, h);
// matrices untouched. The label names the caller for diagnostics only.
void GR_SetViewport(const TGRRect& rect, const char* label = nullptr);
// GR_SetViewport, then projection = identity, model-view = ortho(0, w, 0, h, -1, 1), matrix
// mode left at model-view; depth test, face culling and lighting off; blend function source
// alpha / one minus source alpha.
void GR_SetViewport2D(const TGRRect& rect, const char* label = nullptr);
const TGRRect* GR_GetViewport();
// Saves g_GRViewport on the stack.
void GR_PushViewport();
// Re-applies the top entry with GR_SetViewport2D and removes it.
void GR_PopViewport();
// The whole window client area of the display area (there is one display area).
void GR_SetViewport2DDisplay(int displayArea, const char* label = nullptr);
// A w x h viewport centred in the display area (integer halving toward zero).
void GR_SetViewport2DCentered(int displayArea, int w, int h, const char* label = nullptr);
// The centred rectangle of GR_SetViewport2DCentered inside `area`.
TGRRect GR_CenteredRect(const TGRRect& area, int w, int h);

// Clears the viewport's area to the colour mode + 1 times for mode 0..3, swapping buffers
// between clears so that every buffer of the swap chain ends cleared; other modes clear
// nothing.
void GR_ClearScreen(const TColorRGBA8& color, int mode);
// The buffer swap GR_ClearScreen uses between clears (tests count the swaps).
void GR_SetSwapBuffersFunction(void (*swap)());

// ---------------------------------------------------------------- textures (forwards)
// A texture for the 2-D layer (sprite and glyph sheets, panels), uploaded without mipmaps;
// 1 (the dummy) when missing.
int GR_LoadTexture(const char* file);
void GR_ReleaseTexture(int index);
void GR_BindTexture(int index);           // 0 binds the dummy
int GR_GetTextureWidth(int index);
int GR_GetTextureHeight(int index);
void GR_DumpTextures(CStr* pText);

// ---------------------------------------------------------------- driver strings
const char* GR_GetVendor();
const char* GR_GetRenderer();
const char* GR_GetVersion();

// ---------------------------------------------------------------- 2-D primitives
void GR_DrawLine(int x1, int y1, int x2, int y2);
void GR_DrawPixel(int x, int y);
void GR_FillRect(int x, int y, int w, int h);
// Frame of thickness t inside the rectangle.
void GR_DrawFrame(int x, int y, int w, int h, int t);
// 1-pixel outline inside the rectangle.
void GR_DrawRect(int x, int y, int w, int h);
void GR_DrawRectOutline(const TGRRect& rect);
// A plus of half length n centred on (x, y).
void GR_DrawPlus(int x, int y, int n);
// Quads of four points: Raw in projection coordinates (y up), the other in layer coordinates.
void GR_FillQuad2DRaw(const float x[4], const float y[4]);
void GR_FillQuad2D(const float x[4], const float y[4]);
void GR_FillTrapezoid(int cx, int topY, int topW, int bottomW, int h);
void GR_FillSlantLeft(int rightX, int topY, int topW, int bottomW, int h);
void GR_FillRectGradientV(int x, int y, int w, int h, const TColorRGBA8& top, const TColorRGBA8& bottom);
void GR_FillRectGradientH(int x, int y, int w, int h, const TColorRGBA8& left, const TColorRGBA8& right);
// Point size 1 and the common state, for a run of GR_DrawPoint calls (which set no state).
void GR_Begin2DUntextured();
void GR_DrawPoint(int x, int y);
// 32 line segments.
void GR_DrawCircle(int x, int y, int r);
// A disc: centre in g_GRColor fading to g_GRShadowColor at the rim. Sets no state: callers
// set blending first (GR_Begin2DUntextured).
void GR_FillCircleGradient(int x, int y, int r);
