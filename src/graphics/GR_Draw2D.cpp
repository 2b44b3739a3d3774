// GR_Draw2D.cpp - the drawing layer's state, start-up and shut-down, viewports with their
// stack and the 2-D projection, screen clearing, the texture forwards and driver strings.
// The untextured 2-D primitives are in GR_Prim2D.cpp.
#include "graphics/GR_Draw2D.h"

#include <GL/gl.h>

#include "core/Log.h"
#include "graphics/GR_Texture.h"
#include "graphics/Win_Window.h"

// Holds the drawing state shared across the layer and turns window rectangles into OpenGL
// viewports. GR_Init resets that state and then builds the lists; GR_End takes the lists down. The
// 2-D viewport calls all end in GR_SetViewport2D and GR_SetViewport, which records the rectangle
// in g_GRViewport, where the viewport stack and GR_ClearScreen read it. The texture calls pass
// through g_pTextureList and do nothing useful while it is null.
TColorRGBA8 g_GRColor;
TColorRGBA8 g_GRShadowColor;
uint32_t g_GRTextFlags = 9;
float g_GRItalic = 0.0f;
bool g_GRMeasureOnly = false;
TGRTabStops g_GRTabStops;
TGRRect g_GRViewport;
bool g_GRSpriteStateSet = false;
bool g_GRSpriteTextureBound = false;
// While true, the blend function may differ from the usual alpha blend; GR_EndTexturing2D puts
// that back and clears the flag.
bool g_GRPictureBlendLeft = false;

namespace
{
const char kCat[] = "GRAPH";

TGRRect s_ViewportStack[GR_VIEWPORT_STACK_SIZE];
// Index of the top entry, -1 when the stack is empty, so the depth is this plus one.
int s_ViewportIndex = -1;
void (*s_SwapBuffers)() = WIN_SwapBuffers;

const char* GLString(GLenum name)
{
    // glGetString returns null on an error; callers get an empty string and need no test.
    const GLubyte* s = glGetString(name);
    return s ? reinterpret_cast<const char*>(s) : "";
}

// The window's display area as a drawing rectangle.
TGRRect DisplayRect(int displayArea)
{
    const TWinRect a = WIN_GetDisplayRect(displayArea);
    TGRRect r;
    r.x = a.x;
    r.y = a.y;
    r.w = a.w;
    r.h = a.h;
    return r;
}
}  // namespace

// ---------------------------------------------------------------- start-up and shut-down

void GR_Init()
{
    g_GRColor.SetBytes(255, 255, 255, 255);
    g_GRShadowColor.SetBytes(255, 255, 255, 255);
    g_GRTextFlags = 9;
    g_GRItalic = 0.0f;
    g_GRMeasureOnly = false;
    g_GRTabStops = TGRTabStops();
    g_GRViewport = TGRRect();
    s_ViewportIndex = -1;
    g_GRSpriteStateSet = false;
    g_GRSpriteTextureBound = false;
    g_GRPictureBlendLeft = false;

    GR_BuildColorRamp();
    // An existing list is reused, so a second GR_Init without GR_End does not leak it.
    if (!g_pTextureList)
        g_pTextureList = new CTextureList;
    g_pTextureList->Init();
    GR_CreateSpriteList();
    GR_CreateFontList();
}

// Runs in the reverse order of GR_Init: fonts, sprites, then textures. The null pointer is what
// the texture forwards test, and it makes the next GR_Init create a new list.
void GR_End()
{
    GR_DeleteFontList();
    GR_DeleteSpriteList();
    delete g_pTextureList;
    g_pTextureList = nullptr;
}

// ---------------------------------------------------------------- viewports

int GR_GetScreenWidth() { return WIN_GetClientWidth(); }
int GR_GetScreenHeight() { return WIN_GetClientHeight(); }

int GR_GetViewportStackIndex() { return s_ViewportIndex; }

void GR_EndTexturing2D()
{
    glDisable(GL_TEXTURE_2D);
    if (g_GRPictureBlendLeft)
    {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        g_GRPictureBlendLeft = false;
    }
}

void GR_SetViewport(const TGRRect& rect, const char* /*label*/)
{
    // A new viewport starts a pass: whatever follows, raw GL included, finds texturing off.
    GR_EndTexturing2D();
    g_GRViewport = rect;
    // Rectangles count y from the top of the window, OpenGL from the bottom. On a screen 600 high,
    // y 50 and height 100 give 600 - 50 - 100 = 450.
    glViewport(rect.x, GR_GetScreenHeight() - rect.y - rect.h, rect.w, rect.h);
}

void GR_SetViewport2D(const TGRRect& rect, const char* label)
{
    GR_SetViewport(rect, label);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    // glOrtho multiplies the current matrix, so the identity must be loaded first. The result is
    // one unit per pixel with the origin at the bottom left of the viewport, and the matrix mode
    // stays on model-view.
    glLoadIdentity();
    // The orthographic matrix goes into the model-view matrix: code that draws 3-D debug
    // geometry over a 2-D pass relies on the projection staying the identity.
    glOrtho(0.0, rect.w, 0.0, rect.h, -1.0, 1.0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// Points at the live state, which the next viewport call changes; copy the rectangle to keep it.
const TGRRect* GR_GetViewport() { return &g_GRViewport; }

void GR_PushViewport()
{
    // Unpaired pushes must not write past the stack: the push is dropped and reported.
    if (s_ViewportIndex + 1 >= GR_VIEWPORT_STACK_SIZE)
    {
        LOGMSG(LOGF_ASSERT, kCat, "Viewport stack overflow: more than %d pushes", GR_VIEWPORT_STACK_SIZE);
        return;
    }
    // Saves the rectangle only, no matrices or other OpenGL state.
    s_ViewportStack[++s_ViewportIndex] = g_GRViewport;
}

void GR_PopViewport()
{
    if (s_ViewportIndex < 0)
    {
        LOGMSG(LOGF_ASSERT, kCat, "Viewport stack underflow: pop without push");
        return;
    }
    // Popping always sets up the 2-D projection and state again, even if the saved viewport had
    // been set through GR_SetViewport alone.
    GR_SetViewport2D(s_ViewportStack[s_ViewportIndex], "PopViewport");
    s_ViewportIndex--;
}

void GR_SetViewport2DDisplay(int displayArea, const char* label)
{
    GR_SetViewport2D(DisplayRect(displayArea), label);
}

// Halves are truncated: a width of 50 in an area at x 10, 101 wide, starts at 51 / 2 + 10 = 35. A
// box larger than the area gets a negative offset and overhangs on both sides.
TGRRect GR_CenteredRect(const TGRRect& area, int w, int h)
{
    TGRRect r;
    r.x = (area.w - w) / 2 + area.x;
    r.y = (area.h - h) / 2 + area.y;
    r.w = w;
    r.h = h;
    return r;
}

void GR_SetViewport2DCentered(int displayArea, int w, int h, const char* label)
{
    GR_SetViewport2D(GR_CenteredRect(DisplayRect(displayArea), w, h), label);
}

void GR_SetSwapBuffersFunction(void (*swap)())
{
    s_SwapBuffers = swap ? swap : WIN_SwapBuffers;
}

void GR_ClearScreen(const TColorRGBA8& color, int mode)
{
    glScissor(0, 0, g_GRViewport.w, g_GRViewport.h);
    glEnable(GL_SCISSOR_TEST);
    // glClear obeys the colour mask, so a channel masked off earlier would keep its old contents.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f);
    // Clears mode + 1 times with a swap between clears and none after the last: mode 1 clears,
    // swaps and clears again, which covers both buffers of a double-buffered window. Any mode
    // outside 0 to 3 clears nothing.
    if (mode >= 0 && mode <= 3)
    {
        for (int i = 0; i <= mode; i++)
        {
            if (i > 0)
                s_SwapBuffers();
            glClear(GL_COLOR_BUFFER_BIT);
        }
    }
    glDisable(GL_SCISSOR_TEST);
}

// ---------------------------------------------------------------- texture forwards

int GR_LoadTexture(const char* file)
{
    // Before GR_Init and after GR_End there is no list: loading answers 1, the sizes are 0 and the
    // other forwards do nothing.
    return g_pTextureList ? g_pTextureList->LoadTexture(file, false) : 1;
}

void GR_ReleaseTexture(int index)
{
    if (g_pTextureList)
        g_pTextureList->ReleaseTexture(index);
}

void GR_BindTexture(int index)
{
    if (g_pTextureList)
        g_pTextureList->BindTexture(index);
}

int GR_GetTextureWidth(int index)
{
    return g_pTextureList ? g_pTextureList->GetWidth(index) : 0;
}

int GR_GetTextureHeight(int index)
{
    return g_pTextureList ? g_pTextureList->GetHeight(index) : 0;
}

void GR_DumpTextures(CStr* pText)
{
    if (g_pTextureList)
        g_pTextureList->Dump(pText);
}

// ---------------------------------------------------------------- driver strings

const char* GR_GetVendor() { return GLString(GL_VENDOR); }
// The text belongs to OpenGL, so callers must not free it.
const char* GR_GetRenderer() { return GLString(GL_RENDERER); }
const char* GR_GetVersion() { return GLString(GL_VERSION); }
