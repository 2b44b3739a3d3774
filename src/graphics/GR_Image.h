// GR_Image.h - CImage, the program's in-memory picture: an 8-bit RGB or RGBA raster in an
// osg::Image, for pixels produced on the processor (screenshots, the certificate page, the
// plug-in overlay, terrain tiles, bump maps). Files are read by extension through the scene
// graph's image readers; "tga" is written by our own writer, other extensions by the
// library's writers.
//
// Rows are stored bottom row first, tightly packed, R, G, B (, A) bytes. Two coordinate
// conventions: buffer coordinates (y = stored row, 0 = bottom) for blits and sampling,
// top-down coordinates (y from the top row) for every drawing operation. Drawing clips pixel
// by pixel; blits and resampling do not clip (callers keep blocks inside both images).
//
// Ownership: a picture made by Create or Load is owned and released by Free (there is no
// automatic release; callers call Free before dropping the CImage). An attached picture
// belongs to somebody else and is never released here.
#pragma once
#include <cstdint>
#include "core/MathUtil.h"

namespace osg
{
class Image;
}
class CFont;

class CImage
{
public:
    CImage();

    // A new owned picture of w x h, 3 (RGB) or 4 (RGBA) components, contents undefined.
    // False (and nothing made) for any other component count or a non-positive size.
    bool Create(int width, int height, int components);
    // Uses somebody else's picture without owning it.
    void Attach(osg::Image* image);
    // Releases an owned picture (first shrinking it to 1 x 1, so other holders keep only
    // that). An attached picture is left alone. A second Free does nothing.
    void Free();
    // Reads the file (under the TEXTURES folder when fromTexturesFolder). False, logged, and
    // no picture when it cannot be read.
    bool Load(const char* file, bool fromTexturesFolder);
    // "tga" (any case) through SaveTGA, other extensions through the library's writers.
    bool Save(const char* file);
    // Uncompressed true-colour TGA, bottom row first, B G R (A). Written whole through a
    // temporary file and renamed; false when the file could not be written completely.
    bool SaveTGA(const char* file);

    uint8_t* GetData() const;
    osg::Image* GetOsgImage() const { return m_pImage; }
    bool HasImage() const { return m_pImage != nullptr; }
    bool IsLoaded() const { return m_bLoaded; }
    bool IsAttached() const { return m_bAttached; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetComponents() const { return m_Components; }

    // ---- whole image
    // R, G, B of every pixel (3-component images).
    void FillRGB(const TColorRGBA8& color);
    // Pixels with alpha 0 get the colour's R, G, B (4-component images).
    void FillTransparent(const TColorRGBA8& color);
    // R, G, B + offset, clamped to 0..255; alpha untouched.
    void AddBrightness(int offset);
    // Reads the frame buffer at window pixel (x, y) (OpenGL window coordinates, bottom-left)
    // into this 3-component image.
    void ReadScreen(int x, int y);
    // Box-filter reduction of a larger source with the same component count.
    void ResampleFrom(const CImage& source);

    // ---- copies (buffer coordinates)
    void Blit(const CImage& source, int w, int h, int srcX, int srcY, int dstX, int dstY);
    // Blit with dstY counted from the top (the block itself is not mirrored).
    void BlitFlipped(const CImage& source, int w, int h, int srcX, int srcY, int dstX, int dstY);

    // ---- drawing (top-down coordinates)
    void BlendPixel(const TColorRGBA8& color, int x, int y);
    // RGBA of a pixel (alpha 255 for RGB); opaque black outside.
    TColorRGBA8 GetPixelTopDown(int x, int y) const;
    void DrawLine(const TColorRGBA8& color, int x0, int y0, int x1, int y1);
    void DrawFrame(const TColorRGBA8& color, int x, int y, int w, int h, int thickness);
    void FillRect(const TColorRGBA8& color, int x, int y, int w, int h);
    // A w x h block of a texture (texel (srcX + i, srcY + j), top-down) tinted by the colour,
    // each texel to pixel (trunc(dstX + scale i), trunc(dstY + scale j)).
    void DrawTextureTinted(const TColorRGBA8& color, int texture, int w, int h, int srcX, int srcY,
                           float dstX, float dstY, float scale);
    // The whole texture of the file (the dummy when missing) at (x, y).
    void DrawTextureFile(const TColorRGBA8& color, const char* file, int x, int y, float scale);
    // Stamps the texture's red channel as coverage in one colour; textures wider or taller
    // than 256 are reduced by w / 256 and h / 256.
    void DrawMaskTexture(const TColorRGBA8& color, int texture, int w, int h, int srcX, int srcY,
                         int dstX, int dstY);
    void DrawMaskFile(const TColorRGBA8& color, const char* file, int x, int y);

    // ---- sprites and text (top-down coordinates; GR_ImageText.cpp)
    // The sprite's rectangle of its texture, tinted, at (x, y).
    void DrawSprite(const TColorRGBA8& color, int sprite, float x, float y, float scale);
    // `length` characters as the font's glyph sprites; x advances by glyph width + INTERCHAR.
    void DrawGlyphs(const TColorRGBA8& color, const char* text, int length, const CFont* font, float x, float y);
    // The first field (up to a tab or line feed), aligned by the flags (text flag bits of the
    // drawing layer: 0x7 vertical, 0x38 horizontal; one of 0x100 ... 0x1000 a shadow 1 ... 5
    // pixels right and down in the shadow colour; 0x2000000 drawn twice). Returns its length.
    int DrawTextLine(const TColorRGBA8& color, const TColorRGBA8& shadowColor, int fontId, uint32_t flags,
                     float x, float y, const char* text);
    // Several fields and lines, with the tab table of the drawing layer.
    void DrawText(const TColorRGBA8& color, const TColorRGBA8& shadowColor, int fontId, uint32_t flags,
                  float x, float y, const char* text);

    // ---- sampling (buffer coordinates: v = 0 is the first stored row)
    // wrapMode 0 repeat, 1 clamp, 2 edge centres (0 and 1 on the centres of the end texels).
    void SampleBilinear(TColorRGBA8* out, float u, float v, int wrapMode) const;
    // The same over any raster (the textures' pictures use it).
    static void SampleBilinearRaw(TColorRGBA8* out, const uint8_t* data, int width, int height,
                                  int components, float u, float v, int wrapMode);

private:
    // Pixel address in buffer coordinates; no check.
    uint8_t* PixelAt(int x, int row) const;

    bool m_bLoaded = false;
    osg::Image* m_pImage = nullptr;   // one reference held unless attached
    bool m_bAttached = false;
    int m_Width = 0, m_Height = 0, m_Components = 0;
};
