/*
 * Decodes uncompressed and run-length true-colour TGA data of 24 or 32 bits into OSG images, with
 * rows from the bottom and an optional mipmap chain in the same buffer. The two file readers first
 * check the 18-byte header against the file's length, then load the whole file and pass it to an
 * in-memory decoder, which repeats the checks on the bytes it really got. Both decoders let one
 * packet loop feed a sink that reorders the channels and places the rows. The same size check also
 * stands behind an osgDB read callback, so pictures read through osgDB are refused on the same
 * grounds.
 */
#include "graphics/GR_Tga.h"

#include <osgDB/FileNameUtils>
#include <osgDB/FileUtils>
#include <osgDB/Registry>

#include "core/Log.h"
#include "core/Str.h"
#include "platform/Plat_FS.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
// Clearing the lowest set bit leaves nothing for a power of two: 8 & 7 is 0, while 6 & 5 is 4. The
// first test keeps 0 out, which would pass the second.
bool IsPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

// Writes file-order pixels (BGR or BGRA, rows from the top or the bottom) as RGB(A) rows from
// the bottom, following the place of the next pixel. With an output of 1 byte a pixel (BGRA
// pixels only) it writes their alpha alone and notes whether the picture is still no more than
// that: grey everywhere and white wherever its alpha is not 0.
class CPixelSink
{
public:
    CPixelSink(unsigned char* data, int width, int height, int comp, bool topFirst)
        : m_Data(data), m_Width(width), m_Height(height), m_Comp(comp), m_TopFirst(topFirst)
    {
        // Needs the size members and m_Y already set, which the initialisers have done by now.
        Row();
    }
    bool AlphaTellsAll() const { return m_bAlphaTellsAll; }
    // Writes `count` pixels read from `src`, `step` bytes apart: the pixel size for a packet of
    // raw pixels, 0 for a run of one pixel. The caller never passes more than the picture holds.
    // A row's share of a packet is copied in one tight loop: the sheets are millions of pixels.
    void Put(const unsigned char* src, size_t count, size_t step)
    {
        while (count > 0)
        {
            // A packet may run over row ends, and neighbouring rows need not follow each other in
            // that direction in memory. With 4 pixels a row and the place at x = 3, a run of 6 is
            // written as 1, 4 and 1.
            const size_t n = std::min(count, (size_t)(m_Width - m_X));
            if (m_Comp == 4)
                Copy<4>(src, n, step);
            else if (m_Comp == 3)
                Copy<3>(src, n, step);
            else
                CopyAlpha(src, n, step);
            // For a run the step is 0, so the source stays on its single pixel across rows.
            src += n * step;
            count -= n;
            m_X += (int)n;
            if (m_X == m_Width)
            {
                m_X = 0;
                ++m_Y;
                // After the last row there is no next one, and Row would point outside the buffer.
                if (m_Y < m_Height)
                    Row();
            }
        }
    }

private:
    // C is the pixel size in both source and output; step only tells a run (0) from raw pixels.
    template <int C> void Copy(const unsigned char* src, size_t n, size_t step)
    {
        unsigned char* out = m_Out;
        if (step == 0)
        {
            // The file stores blue first. The fourth byte is read only for 4-byte pixels, since a
            // 3-byte pixel may be the last thing in the file.
            const unsigned char px[4] = {src[2], src[1], src[0], C == 4 ? src[3] : (unsigned char)0};
            for (size_t i = 0; i < n; ++i, out += C)
                std::memcpy(out, px, C);
        }
        else
        {
            for (size_t i = 0; i < n; ++i, src += C, out += C)
            {
                out[0] = src[2];
                out[1] = src[1];
                out[2] = src[0];
                if (C == 4)
                    out[3] = src[3];
            }
        }
        m_Out = out;
    }
    void CopyAlpha(const unsigned char* src, size_t n, size_t step)
    {
        unsigned char* out = m_Out;
        bool fits = true;
        // A run is examined once and its remaining n - 1 bytes are filled by the memset below. Put
        // never passes n = 0, for which n - 1 would wrap round.
        for (size_t i = 0; i < (step ? n : 1); ++i, src += step)
        {
            const unsigned char b = src[0], g = src[1], r = src[2], a = src[3];
            // Transparent pixels must be grey too: (0,0,0,0) and (255,255,255,9) fit, (200,0,0,0)
            // and (128,128,128,9) do not.
            fits &= b == g && g == r && (a == 0 || r == 255);
            out[i] = a;
        }
        if (step == 0)
            std::memset(out + 1, src[3], n - 1);
        // Once one pixel has failed, the answer stays false for the whole picture.
        m_bAlphaTellsAll = m_bAlphaTellsAll && fits;
        m_Out = out + n;
    }
    // With 4 rows stored from the top, file row 0 goes to output row 3. The cast comes first so
    // that the whole product is computed in size_t.
    void Row() { m_Out = m_Data + (size_t)(m_TopFirst ? m_Height - 1 - m_Y : m_Y) * m_Width * m_Comp; }

    // Not owned: the decoder that allocated it frees it on failure or hands it to the image.
    unsigned char* m_Data;
    unsigned char* m_Out = nullptr;
    int m_Width, m_Height, m_Comp;
    bool m_TopFirst;
    int m_X = 0, m_Y = 0;
    bool m_bAlphaTellsAll = true;
};

// The pixels after the header and identification (plain or run-length packets) into the sink;
// false when the file ends before the picture does or a packet runs past it.
bool DecodePixels(const unsigned char* bytes, size_t size, size_t at, int type, size_t pixels, int comp,
                  CPixelSink& sink)
{
    // Type 2 is plain pixels; whatever else arrives is taken as run-length packets, and the header
    // check lets only type 10 through. The subtraction below relies on the caller having checked
    // that `at` is not past `size`.
    if (type == 2)
    {
        if (size - at < pixels * comp)
            return false;
        sink.Put(bytes + at, pixels, (size_t)comp);
        return true;
    }
    for (size_t done = 0; done < pixels;)
    {
        // The low seven bits hold the count less one, the top bit marks a run: 0x83 is one pixel
        // repeated 4 times, 0x03 is 4 raw pixels. A real count is 1 to 128, so 0 can stand for the
        // end of the data.
        const size_t count = at < size ? (size_t)(bytes[at] & 0x7f) + 1 : 0;
        const bool run = at < size && (bytes[at] & 0x80);
        ++at;
        const size_t need = run ? (size_t)comp : count * comp;
        // The order matters: `at > size` is ruled out before `size - at`, which is unsigned and
        // would wrap. The test against `pixels - done` is what keeps the sink inside its buffer.
        if (count == 0 || count > pixels - done || at > size || size - at < need)
            return false;
        sink.Put(bytes + at, count, run ? 0 : (size_t)comp);
        at += need;
        done += count;
    }
    return true;
}
}  // namespace

// Reads up to byte 16, so the caller must hold a full header. The outputs are written only on
// success. Sizes are stored low byte first: bytes 0x00, 0x02 give 512.
bool GR_TgaHeaderSize(const unsigned char* h, int* pWidth, int* pHeight, int* pComponents)
{
    const int colourMap = h[1], type = h[2], bits = h[16];
    const int width = h[12] | (h[13] << 8), height = h[14] | (h[15] << 8);
    if (colourMap != 0 || (type != 2 && type != 10) || (bits != 24 && bits != 32) || width == 0 || height == 0)
        return false;
    *pWidth = width;
    *pHeight = height;
    *pComponents = bits / 8;
    return true;
}

// True means only that the header does not contradict the file's length, not that the picture can
// be decoded: unlisted types pass unjudged, and so does a width of 0.
bool GR_TgaSizeAcceptable(const unsigned char* h, uint64_t fileSize, std::string* why)
{
    const int idLength = h[0], colourMap = h[1], type = h[2], bits = h[16];
    if (type != 1 && type != 2 && type != 3 && type != 9 && type != 10 && type != 11)
        return true;
    const uint64_t width = h[12] | (h[13] << 8), height = h[14] | (h[15] << 8);
    const uint64_t mapLength = h[5] | (h[6] << 8), mapBits = h[7];
    // Rounded up to whole bytes, so 15 bits take 2.
    const uint64_t pixelBytes = (bits + 7) / 8;
    // Always returns false, so a caller can return it directly; the reason is dropped when nobody
    // asked for it.
    auto refuse = [&](const std::string& reason) {
        if (why)
            *why = reason;
        return false;
    };
    // The length test alone would not bound the memory, because a short run-length file can
    // rightly describe a large picture.
    if (width > GR_MAX_PICTURE_SIDE || height > GR_MAX_PICTURE_SIDE)
        return refuse("its header claims " + std::to_string(width) + " x " + std::to_string(height) +
                      " pixels, more than " + std::to_string(GR_MAX_PICTURE_SIDE) + " on a side");
    const uint64_t pixels = width * height;
    // Header, identification, colour map, then the pixels: plain, or run-length packets of at
    // most 128 pixels, each a count byte and at least one pixel.
    uint64_t need = 18 + (uint64_t)idLength + (colourMap ? mapLength * ((mapBits + 7) / 8) : 0);
    // The smallest possible size, with every packet a full run. For 512 x 512 at 32 bits that is
    // 2048 packets of 5 bytes, 10240 in all, against 1048576 for plain pixels.
    need += type < 9 ? pixels * pixelBytes : (pixels + 127) / 128 * (1 + pixelBytes);
    if (fileSize < need)
        return refuse("its header claims " + std::to_string(width) + " x " + std::to_string(height) + " pixels of " +
                      std::to_string(bits) + " bits, which need at least " + std::to_string(need) + " bytes; the file has " +
                      std::to_string(fileSize));
    return true;
}

bool GR_ReadTgaHead(const std::string& osPath, unsigned char* header18, int64_t* pFileSize)
{
    FILE* f = PLAT_FOpen(osPath.c_str(), "rb");
    if (!f)
        return false;
    const bool read = fread(header18, 1, 18, f) == 18;
    *pFileSize = PLAT_FSize(f);
    fclose(f);
    return read && *pFileSize >= 18;
}

// Returns the bytes needed for all levels, or 0 unless both sides are powers of two. The offsets
// start at level 1, as OSG expects, since level 0 lies at 0. For 4 x 2 RGB: level 0 takes 24
// bytes, 2 x 1 starts at 24, 1 x 1 at 30, and the total is 33. A 1 x 1 picture gives no offsets
// but a total above 0.
size_t GR_MipmapLayout(int width, int height, int comp, osg::Image::MipmapDataType* pOffsets)
{
    pOffsets->clear();
    if (!IsPowerOfTwo(width) || !IsPowerOfTwo(height))
        return 0;
    size_t total = (size_t)width * height * comp;
    for (int w = width, h = height; w > 1 || h > 1;)
    {
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
        pOffsets->push_back((unsigned int)total);
        total += (size_t)w * h * comp;
    }
    return total;
}

// Level 0 must already be in `data`, and the offsets must come from GR_MipmapLayout for the same
// size, as the buffer's length is not checked here.
void GR_FillMipmaps(unsigned char* data, int width, int height, int comp, const osg::Image::MipmapDataType& offsets)
{
    const unsigned char* src = data;
    for (size_t level = 0, w = width, h = height; level < offsets.size(); ++level)
    {
        const size_t nw = w > 1 ? w / 2 : 1, nh = h > 1 ? h / 2 : 1;
        const size_t dx = w > 1 ? comp : 0;   // a side 1 pixel long repeats itself
        const size_t dy = h > 1 ? w * comp : 0;
        unsigned char* dst = data + offsets[level];
        for (size_t y = 0; y < nh; ++y)
        {
            const unsigned char* p = src + y * (h > 1 ? 2 : 1) * w * comp;
            // Each channel is the mean of a 2 x 2 block, with 2 added to round to nearest: 10, 11,
            // 11, 11 sum to 43, and 45 / 4 gives 11.
            for (size_t x = 0; x < nw; ++x, p += (w > 1 ? 2 : 1) * comp)
                for (int c = 0; c < comp; ++c)
                    *dst++ = (unsigned char)((p[c] + p[c + dx] + p[c + dy] + p[c + dy + dx] + 2) / 4);
        }
        // The next level is averaged from this one, so levels must be filled from largest to
        // smallest.
        src = data + offsets[level];
        w = nw;
        h = nh;
    }
}

void GR_AddMipmapChain(osg::Image* image)
{
    if (!image || !image->data() || image->isMipmap() || image->getDataType() != GL_UNSIGNED_BYTE || image->r() != 1)
        return;
    const int comp = (int)(image->getPixelSizeInBits() / 8);
    // The copy below takes rows as lying tight. A packing of 4 with 3-byte pixels could break
    // that: 2 pixels are 6 bytes but would be stored in 8.
    if (comp < 1 || comp > 4 || image->getPixelSizeInBits() % 8 != 0 || image->getPacking() > (unsigned)comp)
        return;
    osg::Image::MipmapDataType offsets;
    const size_t total = GR_MipmapLayout(image->s(), image->t(), comp, &offsets);
    if (total == 0)
        return;
    unsigned char* data = new unsigned char[total];
    // Must come before setImage, which lets go of the image's old pixels.
    memcpy(data, image->data(), (size_t)image->s() * image->t() * comp);
    GR_FillMipmaps(data, image->s(), image->t(), comp, offsets);
    image->setImage(image->s(), image->t(), 1, image->getInternalTextureFormat(), image->getPixelFormat(),
                    GL_UNSIGNED_BYTE, data, osg::Image::USE_NEW_DELETE, image->getPacking());
    // Must follow setImage, which clears the mipmap offsets.
    image->setMipmapLevels(offsets);
}

osg::ref_ptr<osg::Image> GR_DecodeTga(const unsigned char* bytes, size_t size, const std::string& name, bool mipmaps)
{
    int width = 0, height = 0, comp = 0;
    if (size < 18 || !GR_TgaHeaderSize(bytes, &width, &height, &comp) || !GR_TgaSizeAcceptable(bytes, size, nullptr))
        return nullptr;
    const int idLength = bytes[0], type = bytes[2], descriptor = bytes[17];
    // Right-to-left pictures are rare enough to leave to the general reader.
    if (descriptor & 0x10)
        return nullptr;
    const size_t pixels = (size_t)width * height;
    size_t at = 18 + (size_t)idLength;
    if (at > size)
        return nullptr;

    osg::Image::MipmapDataType offsets;
    const size_t withMipmaps = mipmaps ? GR_MipmapLayout(width, height, comp, &offsets) : 0;
    // A size that allows no mipmaps still decodes, with the full-size level alone.
    const size_t total = withMipmaps ? withMipmaps : pixels * comp;
    unsigned char* data = new unsigned char[total];
    CPixelSink sink(data, width, height, comp, (descriptor & 0x20) != 0);
    if (!DecodePixels(bytes, size, at, type, pixels, comp, sink))
    {
        // The buffer belongs to this function until setImage takes it over, so a failed decode has
        // to free it here.
        delete[] data;
        return nullptr;
    }
    if (withMipmaps)
        GR_FillMipmaps(data, width, height, comp, offsets);
    osg::ref_ptr<osg::Image> image = new osg::Image;
    const GLenum format = comp == 4 ? GL_RGBA : GL_RGB;
    // From here the image owns the buffer and frees it with delete[]. Packing 1 says the rows are
    // not padded: 3 RGB pixels are 9 bytes.
    image->setImage(width, height, 1, (GLint)format, format, GL_UNSIGNED_BYTE, data, osg::Image::USE_NEW_DELETE, 1);
    if (withMipmaps)
        image->setMipmapLevels(offsets);
    image->setFileName(name);
    return image;
}

// Null also when the picture holds more than its alpha can tell, so a null does not mean a damaged
// file. No mipmaps are made.
osg::ref_ptr<osg::Image> GR_DecodeTgaAlpha(const unsigned char* bytes, size_t size, const std::string& name)
{
    int width = 0, height = 0, comp = 0;
    if (size < 18 || !GR_TgaHeaderSize(bytes, &width, &height, &comp) || comp != 4 ||
        !GR_TgaSizeAcceptable(bytes, size, nullptr) || (bytes[17] & 0x10))
        return nullptr;
    const size_t pixels = (size_t)width * height;
    const size_t at = 18 + (size_t)bytes[0];
    if (at > size)
        return nullptr;
    unsigned char* data = new unsigned char[pixels];
    // The sink writes 1 byte a pixel, while DecodePixels below is still given the 4 bytes a pixel
    // has in the file.
    CPixelSink sink(data, width, height, 1, (bytes[17] & 0x20) != 0);
    if (!DecodePixels(bytes, size, at, bytes[2], pixels, comp, sink) || !sink.AlphaTellsAll())
    {
        delete[] data;
        return nullptr;
    }
    osg::ref_ptr<osg::Image> image = new osg::Image;
    image->setImage(width, height, 1, GL_ALPHA8, GL_ALPHA, GL_UNSIGNED_BYTE, data, osg::Image::USE_NEW_DELETE, 1);
    image->setFileName(name);
    return image;
}

osg::ref_ptr<osg::Image> GR_ReadTgaAlpha(const std::string& osPath)
{
    unsigned char header[18];
    int64_t fileSize = 0;
    int width, height, comp;
    // Only what the full reader would read: a 32-bit true-colour TGA that can hold its pixels.
    if (!GR_ReadTgaHead(osPath, header, &fileSize) || !GR_TgaHeaderSize(header, &width, &height, &comp) ||
        comp != 4 || !GR_TgaSizeAcceptable(header, (uint64_t)fileSize, nullptr))
        return nullptr;
    std::string bytes;
    if (!PLAT_ReadWholeFile(osPath.c_str(), bytes))
        return nullptr;
    return GR_DecodeTgaAlpha(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), osPath);
}

osg::ref_ptr<osg::Image> GR_ReadTga(const std::string& osPath, bool mipmaps, std::string* pRefusal)
{
    if (pRefusal)
        pRefusal->clear();
    const size_t n = osPath.size();
    const bool tgaName = n >= 4 && StrCompareNoCase(osPath.c_str() + n - 4, ".tga") == 0;
    // The header and the file's length first: nothing is read or sized from a header that
    // claims more than the file holds.
    unsigned char header[18];
    int64_t fileSize = 0;
    std::string why;
    if (!GR_ReadTgaHead(osPath, header, &fileSize))
        return nullptr;
    // Only a file named .tga gets a reason; in another format these bytes are not a TGA header,
    // and the claim would mean nothing.
    if (tgaName && !GR_TgaSizeAcceptable(header, (uint64_t)fileSize, &why))
    {
        if (pRefusal)
            *pRefusal = why;
        return nullptr;
    }
    int width, height, comp;
    // Files of other names get their size check here, and are still decoded when their header
    // fits.
    if (!GR_TgaHeaderSize(header, &width, &height, &comp) || !GR_TgaSizeAcceptable(header, (uint64_t)fileSize, nullptr))
        return nullptr;
    std::string bytes;
    if (!PLAT_ReadWholeFile(osPath.c_str(), bytes))
        return nullptr;
    return GR_DecodeTga(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), osPath, mipmaps);
}

namespace
{
// Why the TGA file cannot hold what its header claims; "" when it can (or is no TGA, or cannot
// be read: the reader behind says so).
std::string TgaRefusal(const std::string& osPath)
{
    unsigned char header[18];
    int64_t size = 0;
    std::string why;
    if (!GR_ReadTgaHead(osPath, header, &size))
        return PLAT_IsFile(osPath.c_str()) ? "the file is shorter than a TGA header" : "";
    return !GR_TgaSizeAcceptable(header, (uint64_t)size, &why) ? why : "";
}

// Checks a .tga before osgDB's own reader opens it, and passes everything else on unchanged.
class CPictureGuard : public osgDB::ReadFileCallback
{
public:
    osgDB::ReaderWriter::ReadResult readImage(const std::string& file, const osgDB::Options* options) override
    {
        if (osgDB::getLowerCaseFileExtension(file) == "tga")
        {
            // Searches with the caller's options, so that a bare name is found along the data
            // paths. When nothing is found, the normal reader gets the request and reports the
            // failure.
            const std::string found = osgDB::findDataFile(file, options);
            const std::string why = found.empty() ? "" : TgaRefusal(found);
            if (!why.empty())
            {
                LOGMSG(LOGF_WARN, "IMAGE", "Picture <%s> refused: %s", found.c_str(), why.c_str());
                return osgDB::ReaderWriter::ReadResult(osgDB::ReaderWriter::ReadResult::ERROR_IN_READING_FILE);
            }
        }
        return osgDB::ReadFileCallback::readImage(file, options);
    }
};
}  // namespace

void GR_InstallPictureGuard()
{
    static bool s_installed = false;
    if (s_installed)
        return;
    s_installed = true;
    // The registry keeps a reference to the guard, so it is not deleted here. It holds one such
    // callback, and this call replaces one set earlier.
    osgDB::Registry::instance()->setReadFileCallback(new CPictureGuard);
}
