// GR_Text.cpp - drawing and measuring text with the bitmap fonts: glyph quads, alignment,
// shadow and outline copies, tab stops, line feeds, and the developer font page.
//
// A field (text up to a tab or a line feed) is one batch of quads under one texture bind;
// each shadow or outline copy is another batch. Texturing stays on after a batch, so the
// driver joins the batches of one font into one draw. A font without glyphs draws nothing.
// glGetTextureSubImage (OpenGL 4.5) reads the glyph sheets back one band of cells at a time.
//
// A line with shadow or outline copies that is drawn alike in two frames running gets a
// picture of its own (see g_GRTextPictures): the glyphs drawn into a texture through a frame
// buffer (OpenGL 3.0) at the line's sub-pixel place, so that the picture holds, pixel for
// pixel, what the copies and the text would blend onto the screen. The pictures share one
// texture where they fit (GR_ShelfPacker), so that lines drawn one after another from their
// pictures are one draw with no change of texture or blend between them.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Font.h"
#include "graphics/GR_ShelfPacker.h"
#include "graphics/GR_Sprite.h"
#include "platform/Plat_Window.h"

bool g_GRWholeGlyphCells = false;
bool g_GRTextPictures = true;

namespace
{
const uint32_t kCopyBits = 0xf1f00;

// Fills font.m_InkRows from the glyph sheet bound now. A fragment of a glyph's quad samples
// the texels within one of its position (linear filtering: the two nearest rows and columns,
// which may lie in the next cell); where all of them have alpha 0 it blends to nothing. So a
// quad needs the rows from one above the first to one below the last row whose reach holds
// alpha: first = firstInk - 1, end = lastInk + 2, inside the cell. Columns past the sheet's
// edge wrap round; a row past it counts as ink, which can only keep more rows. The sheet is
// read one band of cells at a time (OpenGL 4.5's sub-image read): a whole sheet is up to
// 2 MiB, which would show in the program's memory peak. Without 4.5, or when the sheet
// cannot be read, every glyph keeps its whole cell.
void LoadInkRows(const CFont& font, int texture)
{
    const int count = font.m_LastGlyph - font.m_FirstGlyph + 1;
    font.m_InkRows.assign(size_t(2 * count), 0);
    for (int g = 0; g < count; ++g)
    {
        const CSprite* pGlyph = g_pSpriteList->Get(font.m_FirstGlyph + g);
        font.m_InkRows[size_t(2 * g + 1)] = pGlyph ? uint16_t(pGlyph->m_H) : 0;
    }
    const int texW = GR_GetTextureWidth(texture), texH = GR_GetTextureHeight(texture);
    GLint glW = 0, glH = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &glW);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &glH);
    // The sprite coordinates are fractions of the list's size: only a sheet uploaded at that
    // size maps rows one to one.
    if (texW <= 0 || texH <= 0 || glW != texW || glH != texH)
        return;
    glGetError();   // a driver before 3.0 refuses the version queries below
    GLint major = 0, minor = 0, name = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    if (glGetError() != GL_NO_ERROR || major * 10 + minor < 45 || name == 0)
        return;

    // The band holds the picture rows bandTop .. bandTop + bandRows - 1; its first row is the
    // lowest (the sheet's GL rows count from its bottom, sprite rows from its top).
    std::vector<uint8_t> band;
    int bandTop = 0, bandRows = 0;
    auto readBand = [&](int top, int rows) {
        band.resize(size_t(texW) * size_t(rows));
        GLint packAlignment = 4;
        glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTextureSubImage(GLuint(name), 0, 0, texH - top - rows, 0, texW, rows, 1, GL_ALPHA, GL_UNSIGNED_BYTE,
                             GLsizei(band.size()), band.data());
        glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
        bandTop = top;
        bandRows = rows;
        return glGetError() == GL_NO_ERROR;
    };
    auto inkInRow = [&](int pictureRow, int x0, int x1) {
        if (pictureRow < 0 || pictureRow >= texH)
            return true;
        const uint8_t* pRow = &band[size_t(bandTop + bandRows - 1 - pictureRow) * size_t(texW)];
        for (int x = x0; x <= x1; ++x)
            if (pRow[((x % texW) + texW) % texW] != 0)
                return true;
        return false;
    };
    std::vector<uint16_t> rows(font.m_InkRows);
    for (int g = 0; g < count; ++g)
    {
        const CSprite* pGlyph = g_pSpriteList->Get(font.m_FirstGlyph + g);
        if (pGlyph == nullptr || pGlyph->m_Texture != texture)
            continue;
        const int top = std::max(0, pGlyph->m_Y - 1), end = std::min(texH, pGlyph->m_Y + pGlyph->m_H + 1);
        if (end <= top)
            continue;
        if ((top < bandTop || end > bandTop + bandRows) && !readBand(top, end - top))
            return;   // whole cells for all: font.m_InkRows is untouched so far
        int firstInk = pGlyph->m_H + 1, lastInk = -2;
        for (int r = -1; r <= pGlyph->m_H; ++r)
        {
            if (inkInRow(pGlyph->m_Y + r, pGlyph->m_X - 1, pGlyph->m_X + pGlyph->m_W))
            {
                if (firstInk > r)
                    firstInk = r;
                lastInk = r;
            }
        }
        const bool none = lastInk < firstInk;
        rows[size_t(2 * g)] = none ? 0 : uint16_t(std::max(0, firstInk - 1));
        rows[size_t(2 * g + 1)] = none ? 0 : uint16_t(std::min(pGlyph->m_H, lastInk + 2));
    }
    font.m_InkRows = rows;
}

// The glyph a character code draws (the star for a code the font lacks), with the place of
// its pair in font.m_InkRows; null when the sprite list lacks it.
const CSprite* GlyphSprite(const CFont& font, char c, size_t* pInk)
{
    int glyph = font.m_FirstGlyph + int(static_cast<unsigned char>(c)) - 32;
    if (glyph < font.m_FirstGlyph || glyph > font.m_LastGlyph)
        glyph = font.m_FirstGlyph + 10;
    *pInk = size_t(2 * (glyph - font.m_FirstGlyph));
    return g_pSpriteList->Get(glyph);
}

struct TCopyOffset
{
    uint32_t bit;
    int dx, dy;
};
// Drawn first, in this order, in g_GRShadowColor.
const TCopyOffset kCopies[] = {
    {0x100, 1, 1},    {0x200, 2, 2},   {0x400, 3, 3},   {0x800, 4, 4},  {0x1000, 5, 5},
    {0x10000, -1, 0}, {0x20000, 1, 0}, {0x40000, 0, -1}, {0x80000, 0, 1},
};

int FieldLength(const char* text)
{
    int n = 0;
    while (text[n] != 0 && text[n] != '\t' && text[n] != '\n')
        ++n;
    return n;
}

// True while glyphs are drawn into a line picture: its alpha must add up as the screen's
// coverage does (premultiplied), not be blended like a colour.
bool s_IntoPicture = false;

TGRTextSink s_TextSink = nullptr;
void* s_TextSinkUser = nullptr;
// While GR_DrawTextUpwards draws: its pivot, about which the sink's rectangles are turned.
bool s_Upwards = false;
int s_UpX = 0, s_UpY = 0;

// A field's rectangle in layer coordinates to the sink, in window pixels.
void TellSink(const TGRRect& layerRect, const char* text, int length, bool area)
{
    bool blank = !area;
    for (int i = 0; i < length && blank; ++i)
        blank = text[i] == ' ';
    if (s_TextSink == nullptr || blank || layerRect.w <= 0 || layerRect.h <= 0 || (!area && g_GRColor.a == 0))
        return;
    TGRRect r = layerRect;
    if (s_Upwards)
    {
        // A quarter turn to the left about the pivot, y down: (px, py) -> (X + py - Y, Y - px + X).
        r.x = s_UpX + (layerRect.y - s_UpY);
        r.y = s_UpY - (layerRect.x + layerRect.w - s_UpX);
        r.w = layerRect.h;
        r.h = layerRect.w;
    }
    r.x += g_GRViewport.x;
    r.y += g_GRViewport.y;
    s_TextSink(r, g_GRViewport, text, length, area, s_TextSinkUser);
}

void MergeRect(TGRRect* pInto, const TGRRect& r, bool first)
{
    if (first)
    {
        *pInto = r;
        return;
    }
    if (r.w == 0 || r.h == 0)
        return;
    if (pInto->w == 0 || pInto->h == 0)
    {
        *pInto = r;
        return;
    }
    const int x0 = pInto->x < r.x ? pInto->x : r.x;
    const int y0 = pInto->y < r.y ? pInto->y : r.y;
    const int x1 = (pInto->x + pInto->w) > (r.x + r.w) ? (pInto->x + pInto->w) : (r.x + r.w);
    const int y1 = (pInto->y + pInto->h) > (r.y + r.h) ? (pInto->y + pInto->h) : (r.y + r.h);
    pInto->x = x0;
    pInto->y = y0;
    pInto->w = x1 - x0;
    pInto->h = y1 - y0;
}
}  // namespace

void GR_MeasureText(int font, const char* text, int* pWidth, int* pHeight)
{
    int width = 0, height = 0;
    if (text != nullptr && text[0] != 0)
    {
        const CFont* pFont = CFontList::Get(font);
        int cursor = 0;
        while (cursor >= 0)
        {
            const int w = pFont->GetTextWidth(text, 0x7fffffff, &cursor);
            if (w > width)
                width = w;
            height += pFont->GetLineHeight();
        }
    }
    if (pWidth != nullptr)
        *pWidth = width;
    if (pHeight != nullptr)
        *pHeight = height;
}

void GR_DrawGlyphs(const char* text, int count, int font, float x, float y, float scale, int limit)
{
    const CFont* pFont = CFontList::Get(font);
    if (text == nullptr || !pFont->HasGlyphs() || g_pSpriteList == nullptr)
        return;
    if (limit < count)
        count = limit;
    if (count <= 0)
        return;
    const int star = pFont->m_FirstGlyph + 10;
    const int bindGlyph = (pFont->m_FirstGlyph + 33 <= pFont->m_LastGlyph) ? pFont->m_FirstGlyph + 33 : star;
    const CSprite* pBind = g_pSpriteList->Get(bindGlyph);
    if (pBind == nullptr)
        return;

    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    if (s_IntoPicture)
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    else
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    g_GRPictureBlendLeft = false;
    glDisable(GL_DEPTH_TEST);
    GR_BindTexture(pBind->m_Texture);
    const GLint filter = (scale == 1.0f || (g_GRTextFlags & GR_TEXT_NEAREST) != 0) ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);

    if (pFont->m_InkRows.empty())
        LoadInkRows(*pFont, pBind->m_Texture);
    const double texH = double(GR_GetTextureHeight(pBind->m_Texture));

    const float H = float(g_GRViewport.h);
    const float top = H - (y + float(pFont->m_OffsetY));
    const float slant = float(pFont->m_CharWidth) * g_GRItalic * scale;
    const float interChar = scale * float(pFont->m_InterChar);
    glColor4ub(g_GRColor.r, g_GRColor.g, g_GRColor.b, g_GRColor.a);
    glBegin(GL_QUADS);
    for (int i = 0; i < count; ++i)
    {
        size_t ink = 0;
        const CSprite* pGlyph = GlyphSprite(*pFont, text[i], &ink);
        if (pGlyph == nullptr)
            continue;
        const float w = scale * float(pGlyph->m_W);
        int first = 0, end = pGlyph->m_H;
        // Slanted quads keep their whole cells: the edges of a cut parallelogram round
        // differently and would move single pixels along the glyph's sides.
        if (!g_GRWholeGlyphCells && slant == 0.0f && ink + 1 < pFont->m_InkRows.size())
        {
            first = pFont->m_InkRows[ink];
            end = pFont->m_InkRows[ink + 1];
        }
        if (end > first)
        {
            const float y0 = top - scale * float(first), y1 = top - scale * float(end);
            const float v0 = first == 0 ? 1.0f - pGlyph->m_V0 : 1.0f - float(double(pGlyph->m_Y + first) / texH);
            const float v1 =
                end == pGlyph->m_H ? 1.0f - pGlyph->m_V1 : 1.0f - float(double(pGlyph->m_Y + end) / texH);
            glTexCoord2f(pGlyph->m_U0, v0);
            glVertex2f(x + slant, y0);
            glTexCoord2f(pGlyph->m_U1, v0);
            glVertex2f(x + slant + w, y0);
            glTexCoord2f(pGlyph->m_U1, v1);
            glVertex2f(x + w, y1);
            glTexCoord2f(pGlyph->m_U0, v1);
            glVertex2f(x, y1);
        }
        x += w + interChar;
    }
    glEnd();
}

// ---------------------------------------------------------------- line pictures

namespace
{
// A line's picture: premultiplied colour and coverage, row 0 at its bottom. Its top left
// pixel lies at (floor(x) + left, floor(y) + top) in layer pixels; runs are the rectangles
// (in picture pixels, y down) that hold ink, one a word, drawn as one quad each. It lies in
// the shared texture with its bottom left texel at (atX, atY), or alone in a texture of its
// own.
struct TLinePicture
{
    GLuint texture = 0;   // its own texture; 0 in the shared one or when not made
    bool shared = false;
    int atX = 0, atY = 0;
    int left = 0, top = 0, w = 0, h = 0;
    std::vector<TGRRect> runs;
    long firstFrame = 0, lastFrame = 0;
};

// Unused for this many frames, a picture goes; and the oldest go while all of them together
// hold more bytes than this.
const long kPictureKeepFrames = 120;
const size_t kPictureBytes = size_t(2) << 20;
// Pictures made in one frame at most: each is drawn through a frame buffer of its own, and
// the software rasteriser finishes what the frame drew so far at every change of frame buffer.
const int kPicturesMadePerFrame = 8;
// Lines wider or taller than this are drawn from the glyphs.
const int kPictureMaxSide = 4096;
// The shared texture: as wide as the window rounded up to a power of two within these bounds
// (a line is seldom wider than the window), first this many rows, growing by the step while
// the byte cap allows.
const int kSharedMinWidth = 512, kSharedMaxWidth = 2048;
const int kSharedFirstRows = 64, kSharedRowStep = 32;

std::unordered_map<std::string, TLinePicture> s_Pictures;
// Bytes of the pictures' own textures and of the shared texture.
size_t s_PictureBytes = 0;
long s_PicturesFrame = -1;
int s_PicturesMade = 0;
GLuint s_PictureFrameBuffer = 0;
GLuint s_SharedTexture = 0;
CShelfPacker s_Shelves(0, 0);

bool Made(const TLinePicture& p) { return p.texture != 0 || p.shared; }

void DropPicture(TLinePicture& p)
{
    if (p.texture != 0)
    {
        glDeleteTextures(1, &p.texture);
        s_PictureBytes -= size_t(p.w) * size_t(p.h) * 4;
        p.texture = 0;
    }
    if (p.shared)
    {
        s_Shelves.Free(p.atX, p.atY, p.w, p.h);
        p.shared = false;
    }
}

// An empty RGBA texture read texel for texel: nearest, clamped, one level.
GLuint NewPictureTexture(int w, int h)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    return texture;
}

// The frame buffers bound now, to be put back after drawing into or reading a picture.
struct TBoundFrameBuffers
{
    GLint draw = 0, read = 0;
    TBoundFrameBuffers()
    {
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    }
    void Restore() const
    {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(draw));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(read));
    }
};

// Binds the pictures' frame buffer with the texture as its colour; false when it is not
// complete (the frame buffer stays bound).
bool BindPictureFrameBuffer(GLuint texture)
{
    if (s_PictureFrameBuffer == 0)
        glGenFramebuffers(1, &s_PictureFrameBuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, s_PictureFrameBuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void UnbindPictureFrameBuffer(const TBoundFrameBuffers& saved)
{
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    saved.Restore();
}

// The shared texture with more rows, what it holds copied over; false when the copy fails
// (the texture is left as it was).
bool GrowSharedTexture(int rows)
{
    const int w = s_Shelves.Width(), oldRows = s_Shelves.Height();
    const TBoundFrameBuffers saved;
    GLuint grown = NewPictureTexture(w, rows);
    bool copied = false;
    if (BindPictureFrameBuffer(s_SharedTexture))
    {
        glBindTexture(GL_TEXTURE_2D, grown);
        glGetError();
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, w, oldRows);
        copied = glGetError() == GL_NO_ERROR;
    }
    UnbindPictureFrameBuffer(saved);
    if (!copied)
    {
        glDeleteTextures(1, &grown);
        return false;
    }
    glDeleteTextures(1, &s_SharedTexture);
    s_SharedTexture = grown;
    s_PictureBytes += size_t(w) * size_t(rows - oldRows) * 4;
    s_Shelves.Grow(rows);
    return true;
}

// A place for the picture in the shared texture, which is made on first need and grows within
// the byte cap; when it is full, the pictures not drawn in this frame leave it, the longest
// unused first. False: the picture needs a texture of its own.
bool PlaceShared(TLinePicture& p, long frame)
{
    if (s_SharedTexture == 0)
    {
        int w = kSharedMinWidth;
        while (w < kSharedMaxWidth && w < GR_GetScreenWidth())
            w *= 2;
        const size_t bytes = size_t(w) * size_t(kSharedFirstRows) * 4;
        if (s_PictureBytes + bytes > kPictureBytes)
            return false;
        s_SharedTexture = NewPictureTexture(w, kSharedFirstRows);
        s_Shelves = CShelfPacker(w, kSharedFirstRows);
        s_PictureBytes += bytes;
    }
    const int w = s_Shelves.Width();
    const int maxRows = int(kPictureBytes / (size_t(w) * 4));
    if (p.w > w || p.h > maxRows)
        return false;
    for (;;)
    {
        if (s_Shelves.Place(p.w, p.h, &p.atX, &p.atY))
        {
            p.shared = true;
            return true;
        }
        const int rows = std::min(maxRows, s_Shelves.Height() + kSharedRowStep);
        const size_t more = size_t(w) * size_t(rows - s_Shelves.Height()) * 4;
        if (rows > s_Shelves.Height() && s_PictureBytes + more <= kPictureBytes && GrowSharedTexture(rows))
            continue;
        auto oldest = s_Pictures.end();
        for (auto it = s_Pictures.begin(); it != s_Pictures.end(); ++it)
            if (it->second.shared && it->second.lastFrame < frame &&
                (oldest == s_Pictures.end() || it->second.lastFrame < oldest->second.lastFrame))
                oldest = it;
        if (oldest == s_Pictures.end())
            return false;
        DropPicture(oldest->second);
        s_Pictures.erase(oldest);
    }
}

// Once a frame: pictures unused for a while go, then the oldest while there are too many bytes.
void SweepPictures(long frame)
{
    if (frame == s_PicturesFrame)
        return;
    s_PicturesFrame = frame;
    s_PicturesMade = 0;
    for (auto it = s_Pictures.begin(); it != s_Pictures.end();)
    {
        if (it->second.lastFrame < frame - (Made(it->second) ? kPictureKeepFrames : 2))
        {
            DropPicture(it->second);
            it = s_Pictures.erase(it);
        }
        else
            ++it;
    }
    // Only pictures with textures of their own give bytes back.
    while (s_PictureBytes > kPictureBytes)
    {
        auto oldest = s_Pictures.end();
        for (auto it = s_Pictures.begin(); it != s_Pictures.end(); ++it)
            if (it->second.texture != 0 && (oldest == s_Pictures.end() || it->second.lastFrame < oldest->second.lastFrame))
                oldest = it;
        if (oldest == s_Pictures.end())
            break;
        DropPicture(oldest->second);
        s_Pictures.erase(oldest);
    }
}

// The 2-D pass draws in viewport pixels through an orthographic model-view matrix and an
// identity projection; a picture is laid pixel on pixel only there (not turned or scaled).
bool PlainLayerMatrices()
{
    GLfloat mv[16], pr[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, mv);
    glGetFloatv(GL_PROJECTION_MATRIX, pr);
    const float w = float(g_GRViewport.w), h = float(g_GRViewport.h);
    if (w <= 0.0f || h <= 0.0f)
        return false;
    const float want[16] = {2.0f / w, 0, 0, 0, 0, 2.0f / h, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1};
    for (int i = 0; i < 16; ++i)
    {
        const float id = (i % 5 == 0) ? 1.0f : 0.0f;
        if (std::fabs(mv[i] - want[i]) > 1e-6f || pr[i] != id)
            return false;
    }
    return true;
}

void AppendBytes(std::string& key, const void* p, size_t n) { key.append(static_cast<const char*>(p), n); }

// The glyphs' quads and their copies, where they lie relative to (floor(x), floor(y)), as
// the picture's size and its runs of ink. False: nothing to draw, or too large.
bool LayOutPicture(const CFont* pFont, const char* text, int count, float fx, float fy, float scale, uint32_t flags,
                   TLinePicture* pPicture)
{
    int dxMin = 0, dxMax = 0, dyMin = 0, dyMax = 0;
    for (const TCopyOffset& copy : kCopies)
        if ((flags & copy.bit) != 0)
        {
            dxMin = std::min(dxMin, copy.dx);
            dxMax = std::max(dxMax, copy.dx);
            dyMin = std::min(dyMin, copy.dy);
            dyMax = std::max(dyMax, copy.dy);
        }
    const float top = fy + float(pFont->m_OffsetY);
    const float interChar = scale * float(pFont->m_InterChar);
    // Each glyph's quad with all its copies, in layer pixels (y down), as whole pixels: a
    // pixel is drawn when its centre lies inside a quad.
    struct TSpan
    {
        float x0, x1, y0, y1;
    };
    std::vector<TSpan> words;
    bool inWord = false;
    float x = fx;
    for (int i = 0; i < count; ++i)
    {
        size_t ink = 0;
        const CSprite* pGlyph = GlyphSprite(*pFont, text[i], &ink);
        if (pGlyph == nullptr)
            continue;
        const float w = scale * float(pGlyph->m_W);
        int first = 0, end = pGlyph->m_H;
        if (ink + 1 < pFont->m_InkRows.size())
        {
            first = pFont->m_InkRows[ink];
            end = pFont->m_InkRows[ink + 1];
        }
        if (end > first && w > 0.0f)
        {
            const TSpan s{x + float(dxMin), x + w + float(dxMax), top + scale * float(first) + float(dyMin),
                          top + scale * float(end) + float(dyMax)};
            if (inWord)
            {
                TSpan& word = words.back();
                word.x0 = std::min(word.x0, s.x0);
                word.x1 = std::max(word.x1, s.x1);
                word.y0 = std::min(word.y0, s.y0);
                word.y1 = std::max(word.y1, s.y1);
            }
            else
                words.push_back(s);
            inWord = true;
        }
        else
            inWord = false;
        x += w + interChar;
    }
    if (words.empty())
        return false;
    // Whole pixels, one spare on each side; words whose pixels meet become one run, so that no
    // pixel is blended twice.
    std::vector<TGRRect> runs;
    for (const TSpan& s : words)
    {
        TGRRect r;
        r.x = int(std::floor(s.x0)) - 1;
        r.y = int(std::floor(s.y0)) - 1;
        r.w = int(std::ceil(s.x1)) + 1 - r.x;
        r.h = int(std::ceil(s.y1)) + 1 - r.y;
        if (!runs.empty() && r.x <= runs.back().x + runs.back().w)
        {
            TGRRect& last = runs.back();
            const int x1 = std::max(last.x + last.w, r.x + r.w), y0 = std::min(last.y, r.y);
            const int y1 = std::max(last.y + last.h, r.y + r.h);
            last.x = std::min(last.x, r.x);
            last.w = x1 - last.x;
            last.y = y0;
            last.h = y1 - y0;
        }
        else
            runs.push_back(r);
    }
    int x0 = runs[0].x, x1 = runs[0].x + runs[0].w, y0 = runs[0].y, y1 = runs[0].y + runs[0].h;
    for (const TGRRect& r : runs)
    {
        x0 = std::min(x0, r.x);
        x1 = std::max(x1, r.x + r.w);
        y0 = std::min(y0, r.y);
        y1 = std::max(y1, r.y + r.h);
    }
    if (x1 - x0 > kPictureMaxSide || y1 - y0 > kPictureMaxSide)
        return false;
    for (TGRRect& r : runs)
    {
        r.x -= x0;
        r.y -= y0;
    }
    pPicture->left = x0;
    pPicture->top = y0;
    pPicture->w = x1 - x0;
    pPicture->h = y1 - y0;
    pPicture->runs = runs;
    return true;
}

// Cuts the picture's words into runs of columns whose ink lies within a few rows of each
// other, each covering only those rows: a word's rectangle takes the rows of its tallest
// letters and its shadow over all its width. Read back from the picture (alpha, its bottom
// row first), so that every pixel with any coverage stays inside a run; runs share no column.
void FitRunsToInk(TLinePicture& p, const std::vector<uint8_t>& alpha)
{
    const int kSlack = 3;
    std::vector<TGRRect> runs;
    bool open = false;
    for (int c = 0; c < p.w; ++c)
    {
        int top = p.h, bottom = -1;   // picture rows, y down
        for (int j = 0; j < p.h; ++j)
            if (alpha[size_t(p.h - 1 - j) * size_t(p.w) + size_t(c)] != 0)
            {
                top = std::min(top, j);
                bottom = j;
            }
        if (bottom < 0)
        {
            open = false;
            continue;
        }
        if (open)
        {
            TGRRect& r = runs.back();
            if (top >= r.y - kSlack && bottom < r.y + r.h + kSlack)
            {
                const int y1 = std::max(r.y + r.h, bottom + 1);
                r.y = std::min(r.y, top);
                r.h = y1 - r.y;
                r.w = c + 1 - r.x;
                continue;
            }
        }
        runs.push_back(TGRRect{c, top, 1, bottom + 1 - top});
        open = true;
    }
    p.runs = runs;
}

// Draws the copies and the text into the picture as GR_DrawTextLine would draw them onto the
// screen, at the same place within a pixel; then fits its runs to the ink (left as laid out
// when the picture cannot be read). A picture for the shared texture is drawn alone at the
// origin of a texture of its size and copied over: drawn at its place there, the glyphs'
// corners would be rounded from larger window coordinates and a few pixels could come out a
// step apart. False when the frame buffer fails.
bool MakePicture(TLinePicture& p, int font, const char* text, int count, float fx, float fy, float scale,
                 uint32_t flags)
{
    GLint savedViewport[4] = {0, 0, 0, 0};
    GLfloat savedClear[4] = {0, 0, 0, 0};
    const TBoundFrameBuffers savedFrameBuffers;
    glGetIntegerv(GL_VIEWPORT, savedViewport);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, savedClear);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);

    GLuint drawn = NewPictureTexture(p.w, p.h);
    if (!p.shared)
    {
        p.atX = p.atY = 0;
        p.texture = drawn;
        s_PictureBytes += size_t(p.w) * size_t(p.h) * 4;
    }
    bool complete = BindPictureFrameBuffer(drawn);
    if (complete)
    {
        glViewport(0, 0, p.w, p.h);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        const TGRRect savedLayer = g_GRViewport;
        g_GRViewport = TGRRect();
        g_GRViewport.w = p.w;
        g_GRViewport.h = p.h;
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        glOrtho(0.0, p.w, 0.0, p.h, -1.0, 1.0);
        s_IntoPicture = true;
        const float x = fx - float(p.left), y = fy - float(p.top);
        const TColorRGBA8 saved = g_GRColor;
        g_GRColor = g_GRShadowColor;
        for (const TCopyOffset& copy : kCopies)
            if ((flags & copy.bit) != 0)
                GR_DrawGlyphs(text, count, font, x + float(copy.dx), y + float(copy.dy), scale, count);
        g_GRColor = saved;
        GR_DrawGlyphs(text, count, font, x, y, scale, count);
        s_IntoPicture = false;
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        g_GRViewport = savedLayer;

        std::vector<uint8_t> alpha(size_t(p.w) * size_t(p.h));
        GLint packAlignment = 4;
        glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetError();
        glReadPixels(0, 0, p.w, p.h, GL_ALPHA, GL_UNSIGNED_BYTE, alpha.data());
        glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
        if (glGetError() == GL_NO_ERROR)
            FitRunsToInk(p, alpha);
        if (p.shared)
        {
            glBindTexture(GL_TEXTURE_2D, s_SharedTexture);
            glCopyTexSubImage2D(GL_TEXTURE_2D, 0, p.atX, p.atY, 0, 0, p.w, p.h);
            complete = glGetError() == GL_NO_ERROR;
        }
    }
    UnbindPictureFrameBuffer(savedFrameBuffers);
    if (p.shared)
        glDeleteTextures(1, &drawn);
    glViewport(savedViewport[0], savedViewport[1], savedViewport[2], savedViewport[3]);
    glClearColor(savedClear[0], savedClear[1], savedClear[2], savedClear[3]);
    if (scissor)
        glEnable(GL_SCISSOR_TEST);
    if (!complete)
        DropPicture(p);
    return complete;
}

// Draws the line from its picture when it has one, making the picture when the line was
// drawn alike in an earlier frame. False: the caller draws the glyphs.
bool DrawFromPicture(int font, float x, float y, const char* text, int count, float scale, uint32_t flags)
{
    const CFont* pFont = CFontList::Get(font);
    if (!g_GRTextPictures || (flags & kCopyBits) == 0 || (flags & GR_TEXT_BOLD) != 0 || g_GRItalic != 0.0f ||
        s_Upwards || g_GRWholeGlyphCells || count <= 0 || g_pSpriteList == nullptr || !pFont->HasGlyphs() ||
        !PLAT_GLContextExists() || !PlainLayerMatrices())
        return false;
    const long frame = PLAT_WindowSwapCount();
    SweepPictures(frame);

    const float baseX = std::floor(x), baseY = std::floor(y);
    const float fx = x - baseX, fy = y - baseY;
    // Nearest texels at one texel a pixel on whole pixels are safe; off whole pixels, or
    // scaled, a pixel centre may fall on a texel's edge, where the last bit of the coordinates
    // decides which texel it takes, and the picture could move a column of the glyphs.
    const bool nearest = scale == 1.0f || (flags & GR_TEXT_NEAREST) != 0;
    if (nearest && (scale != 1.0f || fx != 0.0f || fy != 0.0f))
        return false;
    std::string key;
    key.reserve(40 + size_t(count));
    const uint32_t drawnFlags = flags & (kCopyBits | GR_TEXT_NEAREST);
    AppendBytes(key, &font, sizeof(font));
    AppendBytes(key, &scale, sizeof(scale));
    AppendBytes(key, &fx, sizeof(fx));
    AppendBytes(key, &fy, sizeof(fy));
    AppendBytes(key, &drawnFlags, sizeof(drawnFlags));
    AppendBytes(key, &g_GRColor, sizeof(g_GRColor));
    AppendBytes(key, &g_GRShadowColor, sizeof(g_GRShadowColor));
    key.append(text, size_t(count));

    auto found = s_Pictures.find(key);
    if (found == s_Pictures.end())
    {
        TLinePicture& p = s_Pictures[key];
        p.firstFrame = p.lastFrame = frame;
        return false;
    }
    TLinePicture& p = found->second;
    p.lastFrame = frame;
    if (!Made(p))
    {
        if (p.firstFrame == frame || pFont->m_InkRows.empty() || s_PicturesMade >= kPicturesMadePerFrame)
            return false;
        ++s_PicturesMade;
        bool made = LayOutPicture(pFont, text, count, fx, fy, scale, flags, &p);
        // Where it does not fit in the shared texture, a texture of its own, while the bytes
        // allow: the shared texture gives none back, so a picture made beyond them would go
        // again at the next sweep.
        if (made && !PlaceShared(p, frame))
            made = s_PictureBytes + size_t(p.w) * size_t(p.h) * 4 <= kPictureBytes;
        if (made)
            made = MakePicture(p, font, text, count, fx, fy, scale, flags);
        if (!made)
        {
            s_Pictures.erase(found);
            return false;
        }
    }

    // The blend stays on for the next line, whose picture most likely lies in the same texture
    // (see GR_Draw2D.h).
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    g_GRPictureBlendLeft = true;
    glDisable(GL_DEPTH_TEST);
    glBindTexture(GL_TEXTURE_2D, p.shared ? s_SharedTexture : p.texture);
    glColor4ub(255, 255, 255, 255);
    const float H = float(g_GRViewport.h);
    const float left = baseX + float(p.left), top = baseY + float(p.top);
    const float tw = float(p.shared ? s_Shelves.Width() : p.w), th = float(p.shared ? s_Shelves.Height() : p.h);
    const float atX = float(p.atX), atTop = float(p.atY + p.h);
    glBegin(GL_QUADS);
    for (const TGRRect& r : p.runs)
    {
        const float x0 = left + float(r.x), x1 = x0 + float(r.w);
        const float y0 = H - (top + float(r.y)), y1 = y0 - float(r.h);
        const float u0 = (atX + float(r.x)) / tw, u1 = (atX + float(r.x + r.w)) / tw;
        const float v0 = (atTop - float(r.y)) / th, v1 = (atTop - float(r.y + r.h)) / th;
        glTexCoord2f(u0, v0);
        glVertex2f(x0, y0);
        glTexCoord2f(u1, v0);
        glVertex2f(x1, y0);
        glTexCoord2f(u1, v1);
        glVertex2f(x1, y1);
        glTexCoord2f(u0, v1);
        glVertex2f(x0, y1);
    }
    glEnd();
    return true;
}
}  // namespace

void GR_ReleaseTextPictures()
{
    if (PLAT_GLContextExists())
    {
        for (auto& entry : s_Pictures)
            DropPicture(entry.second);
        if (s_PictureFrameBuffer != 0)
            glDeleteFramebuffers(1, &s_PictureFrameBuffer);
        if (s_SharedTexture != 0)
            glDeleteTextures(1, &s_SharedTexture);
    }
    s_Pictures.clear();
    s_Shelves = CShelfPacker(0, 0);
    s_SharedTexture = 0;
    s_PictureBytes = 0;
    s_PictureFrameBuffer = 0;
    s_PicturesFrame = -1;
}

int GR_CountTextPictures()
{
    int n = 0;
    for (const auto& entry : s_Pictures)
        n += Made(entry.second) ? 1 : 0;
    return n;
}

int GR_DrawTextLine(int font, float x, float y, const char* text, float scale, TGRRect* pRect, int limit)
{
    if (text == nullptr)
        return 0;
    const int n = FieldLength(text);
    const CFont* pFont = CFontList::Get(font);
    const float w = float(pFont->GetTextWidth(text, n));
    const float cellH = float(pFont->m_CharHeight);
    const uint32_t flags = g_GRTextFlags;
    if ((flags & 7) == GR_TEXT_MIDDLE)
        y -= scale * cellH * 0.5f;
    else if ((flags & 7) == GR_TEXT_BOTTOM)
        y -= scale * cellH;
    if ((flags & 0x38) == GR_TEXT_CENTER)
        x -= w * scale * 0.5f;
    else if ((flags & 0x38) == GR_TEXT_RIGHT)
        x -= w * scale;

    if (!g_GRMeasureOnly && !DrawFromPicture(font, x, y, text, std::min(n, limit), scale, flags))
    {
        if ((flags & kCopyBits) != 0)
        {
            const TColorRGBA8 saved = g_GRColor;
            g_GRColor = g_GRShadowColor;
            for (const TCopyOffset& copy : kCopies)
            {
                if ((flags & copy.bit) != 0)
                    GR_DrawGlyphs(text, n, font, x + float(copy.dx), y + float(copy.dy), scale, limit);
            }
            g_GRColor = saved;
        }
        GR_DrawGlyphs(text, n, font, x, y, scale, limit);
        if ((flags & GR_TEXT_BOLD) != 0)
            GR_DrawGlyphs(text, n, font, x, y, scale, limit);
    }
    TGRRect r;
    r.x = int(x);
    r.y = int(y);
    r.w = int(w * scale);
    r.h = int(scale * cellH);
    if (!g_GRMeasureOnly && pFont->HasGlyphs())
        TellSink(r, text, n < limit ? n : limit, false);
    if (pRect != nullptr)
        *pRect = r;
    return n;
}

TGRRect* GR_DrawText(int font, int x, int y, const char* text, float scale, TGRRect* pRect)
{
    if (text == nullptr)
        text = "";
    const CFont* pFont = CFontList::Get(font);
    const int lineHeight = pFont->m_CharHeight + pFont->m_InterLine;
    int lineFeeds = 0;
    for (const char* p = text; *p != 0; ++p)
        lineFeeds += (*p == '\n') ? 1 : 0;
    if ((g_GRTextFlags & GR_TEXT_BOTTOM) != 0)
        y -= int(float(lineFeeds * lineHeight) * scale);
    if ((g_GRTextFlags & GR_TEXT_MIDDLE) != 0)
        y += -(int(float(lineFeeds * lineHeight - pFont->m_InterLine) * scale) / 2);

    TGRRect total;
    bool first = true;
    const char* p = text;
    for (;;)
    {
        int offset = 0;
        int tab = 0;
        for (;;)
        {
            TGRRect field;
            const int n = GR_DrawTextLine(font, float(x + offset), float(y), p, scale, &field);
            MergeRect(&total, field, first);
            first = false;
            p += n;
            if (*p == 0)
            {
                if (pRect == nullptr)
                    return nullptr;
                *pRect = total;
                return pRect;
            }
            const char sep = *p++;
            if (sep == '\n')
                break;
            // A tab: the next field starts at the next stop; past the last stop it stays put.
            if (tab < g_GRTabStops.count && g_GRTabStops.widths != nullptr)
                offset += g_GRTabStops.widths[tab++];
        }
        y += int(scale * float(lineHeight));
    }
}

void GR_DrawTextUpwards(int font, int x, int y, const char* text, float scale)
{
    // The 2-D pass draws in viewport pixels with y up: turn about the point's image there.
    const float px = float(x), py = float(g_GRViewport.h - y);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(px, py, 0.0f);
    glRotatef(90.0f, 0.0f, 0.0f, 1.0f);
    glTranslatef(-px, -py, 0.0f);
    s_Upwards = true;
    s_UpX = x;
    s_UpY = y;
    GR_DrawText(font, x, y, text, scale);
    s_Upwards = false;
    glPopMatrix();
}

void GR_SetTextSink(TGRTextSink sink, void* user)
{
    s_TextSink = sink;
    s_TextSinkUser = user;
}

void GR_NoteArea(const TGRRect& rect, const char* what)
{
    if (what == nullptr)
        what = "";
    TellSink(rect, what, int(strlen(what)), true);
}

void GR_MeasureTextRect(int font, int x, int y, const char* text, float scale, TGRRect* pRect)
{
    const bool saved = g_GRMeasureOnly;
    g_GRMeasureOnly = true;
    GR_DrawText(font, x, y, text, scale, pRect);
    g_GRMeasureOnly = saved;
}

void CFontList::DrawTestPage(const TColorRGBA8& textColor, const TColorRGBA8& backColor, int selectedFont)
{
    const uint32_t savedFlags = g_GRTextFlags;
    const TColorRGBA8 savedColor = g_GRColor;
    char all[256];
    int n = 0;
    for (int c = 32; c <= 254; ++c)
        all[n++] = char(c);
    all[n] = 0;

    auto label = [&](int x, int y, const char* text) {
        int w = 0, h = 0;
        GR_MeasureText(F_08_PixelShadow_NP, text, &w, &h);
        g_GRColor = backColor;
        GR_FillRect(x, y, w, h);
        g_GRColor = textColor;
        g_GRTextFlags = 9;
        GR_DrawText(F_08_PixelShadow_NP, x, y, text, 1.0f, nullptr);
    };

    int y = 100;
    for (int i = 0; i < m_Count; ++i)
    {
        const CFont& font = m_Fonts[i];
        char text[80];
        std::snprintf(text, sizeof(text), "%2.2i %s", i, font.m_pName != nullptr ? font.m_pName : "");
        label(10, y, text);
        int w = 0, h = 0;
        GR_MeasureText(i, all, &w, &h);
        g_GRColor = backColor;
        GR_FillRect(10, y + 17, w, h);
        g_GRColor = textColor;
        g_GRTextFlags = 9;
        GR_DrawText(i, 10, y + 16, all, 1.0f, nullptr);
        if (w + 10 > g_GRViewport.w)
        {
            y += font.GetLineHeight();
            g_GRTextFlags = 33;
            GR_DrawText(i, g_GRViewport.w, y + 16, all, 1.0f, nullptr);
        }
        y += font.GetLineHeight() + 28;
    }

    const CFont* pSelected = Get(selectedFont);
    label(10, y + 20, pSelected->m_pName != nullptr ? pSelected->m_pName : "");
    y += Get(F_08_PixelShadow_NP)->GetLineHeight() + 24;
    const int columnStartY = y;
    int x = 10;
    g_GRColor = textColor;
    g_GRTextFlags = 9;
    for (int c = 33; c <= 254; ++c)
    {
        char repeated[11];
        for (int k = 0; k < 10; ++k)
            repeated[k] = char(c);
        repeated[10] = 0;
        GR_DrawText(selectedFont, x, y, repeated, 1.0f, nullptr);
        y += pSelected->GetLineHeight() + 4;
        if (y > g_GRViewport.h)
        {
            y = columnStartY;
            x += (pSelected->m_InterChar + pSelected->m_CharWidth) * 10 + 10;
        }
    }
    g_GRTextFlags = savedFlags;
    g_GRColor = savedColor;
}
