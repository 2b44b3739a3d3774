// GR_Image.cpp - CImage: life cycle, loading through the scene graph's readers, saving (our
// TGA writer or the library's writers), whole-image operations, blits, drawing, sampling.
#include "graphics/GR_Image.h"

#include <GL/gl.h>
#include <osg/Image>
#include <osgDB/ReadFile>
#include <osgDB/Registry>
#include <osgDB/WriteFile>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>

#include "core/DirTable.h"
#include "core/F_FileSystem.h"
#include "core/Log.h"
#include "core/Str.h"
#include "graphics/GR_Colors.h"
#include "graphics/GR_Texture.h"
#include "platform/Plat_FS.h"

namespace
{
std::string OsPath(const char* programPath)
{
    std::string out;
    PLAT_ResolvePath(PLAT_NativePath(programPath).c_str(), out);
    return out;
}

void SwapRedBlue(uint8_t* data, size_t pixels, int components)
{
    for (size_t i = 0; i < pixels; i++, data += components)
    {
        const uint8_t t = data[0];
        data[0] = data[2];
        data[2] = t;
    }
}
}  // namespace

CImage::CImage() = default;

uint8_t* CImage::GetData() const
{
    return m_pImage ? m_pImage->data() : nullptr;
}

uint8_t* CImage::PixelAt(int x, int row) const
{
    return m_pImage->data() + ((size_t)row * m_Width + x) * m_Components;
}

bool CImage::Create(int width, int height, int components)
{
    if ((components != 3 && components != 4) || width <= 0 || height <= 0)
    {
        LOGMSG(LOGF_ASSERT, "IMAGE", "Cannot create an image of %dx%dx%d", width, height, components);
        return false;
    }
    osg::ref_ptr<osg::Image> image = new osg::Image;
    image->allocateImage(width, height, 1, components == 3 ? GL_RGB : GL_RGBA, GL_UNSIGNED_BYTE, 1);
    if (!image->data())
        return false;
    m_pImage = image.get();
    m_pImage->ref();   // ours; the ref_ptr drops its own at the end of the scope
    m_bAttached = false;
    m_Width = width;
    m_Height = height;
    m_Components = components;
    return true;
}

void CImage::Attach(osg::Image* image)
{
    m_pImage = image;
    m_bAttached = true;
    m_Width = image ? image->s() : 0;
    m_Height = image ? image->t() : 0;
    m_Components = image ? (int)(image->getPixelSizeInBits() / 8) : 0;
}

void CImage::Free()
{
    if (!m_pImage || m_bAttached)
        return;
    // Others (a texture made from this image) may still hold the picture: leave them a
    // 1 x 1 one rather than the full buffer.
    m_pImage->allocateImage(1, 1, 1, m_pImage->getPixelFormat(), GL_UNSIGNED_BYTE, 1);
    m_pImage->unref();
    m_pImage = nullptr;
}

bool CImage::Load(const char* file, bool fromTexturesFolder)
{
    m_bLoaded = true;
    CStr path(300);
    if (fromTexturesFolder)
        PathJoin(&path, g_DirTable[DIR_TEXTURES], file);
    else
        path.Assign(file);
    LOGMSG(LOGF_INFO_OPEN, "IMAGE", "loading Image <%s>", path.c_str());
    osg::ref_ptr<osg::Image> image = osgDB::readImageFile(OsPath(path.c_str()));
    LogDoneOK();
    m_bAttached = false;
    if (!image.valid() || !image->data())
    {
        m_bLoaded = false;
        m_pImage = nullptr;
        LOGMSG(LOGF_ASSERT, "IMAGE", "Error loading Image <%s>", path.c_str());
        return false;
    }
    m_pImage = image.get();
    m_pImage->ref();   // ours; the ref_ptr drops its own at the end of the scope
    m_Width = m_pImage->s();
    m_Height = m_pImage->t();
    m_Components = (int)(m_pImage->getPixelSizeInBits() / 8);
    LOGMSG(LOGF_INFO, "IMAGE", "Loaded %dx%dx%d <%s>", m_Width, m_Height, m_Components, path.c_str());
    return true;
}

bool CImage::Save(const char* file)
{
    if (!file)
        return false;
    const char* dot = std::strrchr(file, '.');
    if (dot && StrCompareNoCase(dot + 1, "tga") == 0)
        return SaveTGA(file);
    if (!m_pImage || !dot)
        return false;
    // Encoded in memory, then saved under a temporary name and renamed: a run killed while it
    // writes leaves no half picture under the name (the next start removes the temporary file).
    osgDB::ReaderWriter* writer = osgDB::Registry::instance()->getReaderWriterForExtension(dot + 1);
    if (!writer)
        return false;
    std::ostringstream encoded;
    if (!writer->writeImage(*m_pImage, encoded).success())
        return false;
    const std::string bytes = encoded.str();
    return PLAT_SaveFileSafely(OsPath(file).c_str(), bytes.data(), bytes.size());
}

bool CImage::SaveTGA(const char* file)
{
    if (!m_pImage || !m_pImage->data() || (m_Components != 3 && m_Components != 4))
        return false;
    CFileDisk out;
    if (!out.Open(file, FILE_MODE_WRITE))
        return false;
    const uint8_t bits = (uint8_t)(m_Components * 8);
    const uint8_t header[18] = {0, 0, 2, 0, 0, 0, 0, bits, 0, 0, 0, 0,
                                (uint8_t)(m_Width & 0xFF), (uint8_t)(m_Width >> 8),
                                (uint8_t)(m_Height & 0xFF), (uint8_t)(m_Height >> 8),
                                bits, (uint8_t)(m_Components == 4 ? 0x08 : 0x00)};
    const size_t pixels = (size_t)m_Width * m_Height;
    const int bytes = (int)(pixels * m_Components);
    uint8_t* data = m_pImage->data();
    bool ok = out.Write(header, 18) == 18;
    SwapRedBlue(data, pixels, m_Components);
    ok = ok && out.Write(data, bytes) == bytes;
    SwapRedBlue(data, pixels, m_Components);
    // A short write leaves the stream's error flag set, so the commit fails and drops the
    // temporary file: the old file, if any, stays.
    const bool closed = out.CloseChecked();
    if (!ok || !closed)
        LOGMSG(LOGF_ERROR_SYSERR, "IMAGE", "Cannot write TGA <%s>", file);
    return ok && closed;
}

// ---------------------------------------------------------------- whole image

void CImage::FillRGB(const TColorRGBA8& color)
{
    if (!m_pImage)
        return;
    const size_t n = (size_t)m_Width * m_Height;
    uint8_t* p = m_pImage->data();
    for (size_t i = 0; i < n; i++, p += m_Components)
    {
        p[0] = color.r;
        p[1] = color.g;
        p[2] = color.b;
    }
}

void CImage::FillTransparent(const TColorRGBA8& color)
{
    if (!m_pImage || m_Components != 4)
        return;
    const size_t n = (size_t)m_Width * m_Height;
    uint8_t* p = m_pImage->data();
    for (size_t i = 0; i < n; i++, p += 4)
    {
        if (p[3] == 0)
        {
            p[0] = color.r;
            p[1] = color.g;
            p[2] = color.b;
        }
    }
}

void CImage::AddBrightness(int offset)
{
    if (!m_pImage)
        return;
    uint8_t table[256];
    for (int i = 0; i < 256; i++)
    {
        const int v = i + offset;
        table[i] = (uint8_t)(v < 0 ? 0 : (v > 255 ? 255 : v));
    }
    const size_t n = (size_t)m_Width * m_Height;
    uint8_t* p = m_pImage->data();
    for (size_t i = 0; i < n; i++, p += m_Components)
    {
        p[0] = table[p[0]];
        p[1] = table[p[1]];
        p[2] = table[p[2]];
    }
}

void CImage::ReadScreen(int x, int y)
{
    if (!m_pImage || m_Components != 3)
        return;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, m_Width, m_Height, GL_RGB, GL_UNSIGNED_BYTE, m_pImage->data());
    m_pImage->dirty();
}

void CImage::ResampleFrom(const CImage& source)
{
    if (!m_pImage || !source.m_pImage || m_Components != source.m_Components || m_Width <= 0 || m_Height <= 0)
        return;
    int cellW = source.m_Width / m_Width;
    int cellH = source.m_Height / m_Height;
    if (cellW < 1)
        cellW = 1;
    if (cellH < 1)
        cellH = 1;
    const int lastCol = source.m_Width - 1, lastRow = source.m_Height - 1;
    for (int j = 0; j < m_Height; j++)
    {
        int row0 = (int)((long long)j * source.m_Height / m_Height);
        if (row0 > lastRow)
            row0 = lastRow;
        for (int i = 0; i < m_Width; i++)
        {
            int col0 = (int)((long long)i * source.m_Width / m_Width);
            if (col0 > lastCol)
                col0 = lastCol;
            unsigned sum[3] = {0, 0, 0};
            for (int dy = 0; dy < cellH; dy++)
            {
                const int r = row0 + dy > lastRow ? lastRow : row0 + dy;
                for (int dx = 0; dx < cellW; dx++)
                {
                    const int c = col0 + dx > lastCol ? lastCol : col0 + dx;
                    const uint8_t* s = source.PixelAt(c, r);
                    sum[0] += s[0];
                    sum[1] += s[1];
                    sum[2] += s[2];
                }
            }
            uint8_t* d = PixelAt(i, j);
            const unsigned n = (unsigned)(cellW * cellH);
            d[0] = (uint8_t)(sum[0] / n);
            d[1] = (uint8_t)(sum[1] / n);
            d[2] = (uint8_t)(sum[2] / n);
        }
    }
}

// ---------------------------------------------------------------- copies

void CImage::Blit(const CImage& source, int w, int h, int srcX, int srcY, int dstX, int dstY)
{
    if (!m_pImage || !source.m_pImage)
        return;
    // A block reaching outside either image is cut to what lies inside both, instead of
    // reading or writing past the buffers.
    if (srcX < 0) { w += srcX; dstX -= srcX; srcX = 0; }
    if (dstX < 0) { w += dstX; srcX -= dstX; dstX = 0; }
    if (srcY < 0) { h += srcY; dstY -= srcY; srcY = 0; }
    if (dstY < 0) { h += dstY; srcY -= dstY; dstY = 0; }
    w = std::min(w, std::min(source.m_Width - srcX, m_Width - dstX));
    h = std::min(h, std::min(source.m_Height - srcY, m_Height - dstY));
    if (w <= 0 || h <= 0)
        return;
    for (int j = 0; j < h; j++)
    {
        const uint8_t* s = source.PixelAt(srcX, srcY + j);
        uint8_t* d = PixelAt(dstX, dstY + j);
        if (source.m_Components == m_Components)
        {
            std::memcpy(d, s, (size_t)w * m_Components);
        }
        else if (source.m_Components == 4 && m_Components == 3)
        {
            for (int i = 0; i < w; i++, s += 4, d += 3)
            {
                const int a = s[3];
                if (a == 0)
                    continue;
                for (int k = 0; k < 3; k++)
                    d[k] = a == 255 ? s[k] : (uint8_t)((s[k] * a + d[k] * (255 - a)) / 255);
            }
        }
    }
}

void CImage::BlitFlipped(const CImage& source, int w, int h, int srcX, int srcY, int dstX, int dstY)
{
    Blit(source, w, h, srcX, srcY, dstX, m_Height - h - dstY);
}

// ---------------------------------------------------------------- drawing

void CImage::BlendPixel(const TColorRGBA8& color, int x, int y)
{
    if (!m_pImage || x < 0 || y < 0 || x >= m_Width || y >= m_Height || color.a == 0)
        return;
    uint8_t* p = PixelAt(x, m_Height - 1 - y);
    if (color.a == 255)
    {
        p[0] = color.r;
        p[1] = color.g;
        p[2] = color.b;
        return;
    }
    const int a = color.a;
    p[0] = (uint8_t)((p[0] * (255 - a) + color.r * a) / 255);
    p[1] = (uint8_t)((p[1] * (255 - a) + color.g * a) / 255);
    p[2] = (uint8_t)((p[2] * (255 - a) + color.b * a) / 255);
}

TColorRGBA8 CImage::GetPixelTopDown(int x, int y) const
{
    TColorRGBA8 c;
    c.SetBytes(0, 0, 0, 255);
    if (!m_pImage || x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        return c;
    const uint8_t* p = PixelAt(x, m_Height - 1 - y);
    c.SetBytes(p[0], p[1], p[2], m_Components == 4 ? p[3] : 255);
    return c;
}

void CImage::DrawLine(const TColorRGBA8& color, int x0, int y0, int x1, int y1)
{
    const bool steep = std::abs(y1 - y0) > std::abs(x1 - x0);
    if (steep)
    {
        std::swap(x0, y0);
        std::swap(x1, y1);
    }
    if (x0 > x1)
    {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    const int dx = x1 - x0, dy = std::abs(y1 - y0);
    int error = dx / 2;
    const int step = y0 < y1 ? 1 : -1;
    int y = y0;
    for (int x = x0; x <= x1; x++)
    {
        if (steep)
            BlendPixel(color, y, x);
        else
            BlendPixel(color, x, y);
        error -= dy;
        if (error < 0)
        {
            y += step;
            error += dx;
        }
    }
}

void CImage::DrawFrame(const TColorRGBA8& color, int x, int y, int w, int h, int thickness)
{
    for (int i = 0; i < thickness; i++)
    {
        const int left = x + i, right = x + w - 1 - i;
        const int top = y + i, bottom = y + i + (h - 2 * i) - 1;
        DrawLine(color, left, top, right, top);
        DrawLine(color, left, bottom, right, bottom);
        if (bottom - 1 >= top + 1)
        {
            DrawLine(color, left, top + 1, left, bottom - 1);
            DrawLine(color, right, top + 1, right, bottom - 1);
        }
    }
}

void CImage::FillRect(const TColorRGBA8& color, int x, int y, int w, int h)
{
    if (w <= 0 || h <= 0)
        return;
    for (int row = y; row < y + h; row++)
        DrawLine(color, x, row, x + w - 1, row);
}

void CImage::DrawTextureTinted(const TColorRGBA8& color, int texture, int w, int h, int srcX, int srcY,
                               float dstX, float dstY, float scale)
{
    const CTexture* tex = g_pTextureList ? g_pTextureList->Get(texture) : nullptr;
    if (!tex)
        return;
    for (int j = 0; j < h; j++)
    {
        for (int i = 0; i < w; i++)
        {
            TColorRGBA8 texel, t;
            tex->GetPixel(&texel, srcX + i, srcY + j);
            TColorRGBA8_Multiply(&t, texel, color);
            if (t.a == 0)
                continue;
            const int px = (int)(dstX + scale * i), py = (int)(dstY + scale * j);
            if (t.a == 255)
            {
                BlendPixel(t, px, py);
                continue;
            }
            TColorRGBA8 m;
            LerpColorRGBA(&m, t.a / 255.0f, GetPixelTopDown(px, py), t);
            BlendPixel(m, px, py);
        }
    }
}

void CImage::DrawTextureFile(const TColorRGBA8& color, const char* file, int x, int y, float scale)
{
    if (!g_pTextureList)
        return;
    const int tex = g_pTextureList->LoadTexture(file);
    DrawTextureTinted(color, tex, g_pTextureList->GetWidth(tex), g_pTextureList->GetHeight(tex), 0, 0,
                      (float)x, (float)y, scale);
    g_pTextureList->ReleaseTexture(tex);
}

void CImage::DrawMaskTexture(const TColorRGBA8& color, int texture, int w, int h, int srcX, int srcY,
                             int dstX, int dstY)
{
    const CTexture* tex = g_pTextureList ? g_pTextureList->Get(texture) : nullptr;
    if (!tex)
        return;
    const int stepX = w / 256 > 1 ? w / 256 : 1;
    const int stepY = h / 256 > 1 ? h / 256 : 1;
    for (int r = 0; r < h; r += stepY)
    {
        for (int c = 0; c < w; c += stepX)
        {
            TColorRGBA8 t;
            int coverage;
            if (stepX == 2)
            {
                int sum = 0;
                const int ox[4] = {0, 1, 1, 0}, oy[4] = {0, 0, 1, 1};
                for (int k = 0; k < 4; k++)
                {
                    tex->GetPixel(&t, srcX + c + ox[k], srcY + r + oy[k]);
                    sum += t.r;
                }
                coverage = sum / 4;
            }
            else
            {
                tex->GetPixel(&t, srcX + c, srcY + r);
                coverage = t.r;
            }
            TColorRGBA8 out = color;
            out.a = (uint8_t)(coverage * color.a / 255);
            BlendPixel(out, c / stepX + dstX, r / stepY + dstY);
        }
    }
}

void CImage::DrawMaskFile(const TColorRGBA8& color, const char* file, int x, int y)
{
    if (!g_pTextureList)
        return;
    const int tex = g_pTextureList->LoadTexture(file);
    DrawMaskTexture(color, tex, g_pTextureList->GetWidth(tex), g_pTextureList->GetHeight(tex), 0, 0, x, y);
    g_pTextureList->ReleaseTexture(tex);
}

// ---------------------------------------------------------------- sampling

void CImage::SampleBilinear(TColorRGBA8* out, float u, float v, int wrapMode) const
{
    if (!m_pImage || m_Components < 3)
    {
        out->SetBytes(0, 0, 0, 255);
        return;
    }
    SampleBilinearRaw(out, m_pImage->data(), m_Width, m_Height, m_Components, u, v, wrapMode);
}

void CImage::SampleBilinearRaw(TColorRGBA8* out, const uint8_t* data, int width, int height, int components,
                               float u, float v, int wrapMode)
{
    // Texel pair and fraction along one axis.
    auto axis = [wrapMode](float t, int n, int* i0, int* i1, float* f) {
        const int last = n - 1;
        if (wrapMode == 2)
        {
            const float p = t * (float)last;
            *i0 = (int)p;
            *f = p - (float)*i0;
            *i1 = *i0 + 1 > last ? last : *i0 + 1;
        }
        else if (t * n < 0.5f)
        {
            if (wrapMode == 0)
            {
                *i0 = last;
                *i1 = 0;
                *f = t * n + 0.5f;
            }
            else
            {
                *i0 = *i1 = 0;
                *f = 0.0f;
            }
        }
        else
        {
            const float p = t * n - 0.5f;
            *i0 = (int)p;
            *f = p - (float)*i0;
            *i1 = *i0 + 1;
            if (*i1 > last)
                *i1 = wrapMode == 0 ? 0 : last;
        }
        // Out-of-range input is the caller's error; keep the reads inside the raster anyway.
        if (*i0 > last) *i0 = last;
        if (*i0 < 0) *i0 = 0;
        if (*i1 > last) *i1 = last;
        if (*i1 < 0) *i1 = 0;
    };
    int c0, c1, r0, r1;
    float fx, fy;
    axis(u, width, &c0, &c1, &fx);
    axis(v, height, &r0, &r1, &fy);
    auto texel = [&](int c, int r, int k) -> float {
        const uint8_t* p = data + ((size_t)r * width + c) * components;
        if (k == 3 && components < 4)
            return 1.0f;
        return p[k] / 255.0f;
    };
    float ch[4];
    for (int k = 0; k < 4; k++)
        ch[k] = (1.0f - fy) * ((1.0f - fx) * texel(c0, r0, k) + fx * texel(c1, r0, k)) +
                fy * ((1.0f - fx) * texel(c0, r1, k) + fx * texel(c1, r1, k));
    out->Set(ch[0], ch[1], ch[2], ch[3]);
}
