// The fast TGA reader against the scene-graph library's reader, on every shipped TGA, and on
// damaged files.
#include "graphics/GR_Tga.h"

#include "platform/Plat_Env.h"
#include "platform/Plat_FS.h"

#include <gtest/gtest.h>
#include <osgDB/ReadFile>

#include <cstring>
#include <dirent.h>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> ShippedTgas()
{
    std::vector<std::string> files;
    const std::string dir = PLAT_ExeDir() + "/Data";
    DIR* d = opendir(dir.c_str());
    if (!d)
        return files;
    while (const dirent* e = readdir(d))
    {
        const std::string name = e->d_name;
        if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".tga") == 0)
            files.push_back(dir + "/" + name);
    }
    closedir(d);
    return files;
}

// A 2x2 picture: header, then pixels in BGRA from the top row (descriptor bit 5) or the bottom.
std::vector<unsigned char> TinyTga(int type, bool topFirst, const std::vector<unsigned char>& body)
{
    std::vector<unsigned char> f(18, 0);
    f[2] = (unsigned char)type;
    f[12] = 2;
    f[14] = 2;
    f[16] = 32;
    f[17] = topFirst ? 0x28 : 0x08;
    f.insert(f.end(), body.begin(), body.end());
    return f;
}
}  // namespace

TEST(Tga, EveryShippedPictureReadsAsTheGeneralReaderReadsIt)
{
    const std::vector<std::string> files = ShippedTgas();
    ASSERT_GT(files.size(), 10u);
    int fast = 0;
    for (const std::string& file : files)
    {
        SCOPED_TRACE(file);
        osg::ref_ptr<osg::Image> ours = GR_ReadTga(file, false);
        osg::ref_ptr<osg::Image> theirs = osgDB::readImageFile(file);
        ASSERT_TRUE(theirs.valid());
        if (!ours.valid())
            continue;   // a kind the fast reader leaves to the general one
        ++fast;
        ASSERT_EQ(ours->s(), theirs->s());
        ASSERT_EQ(ours->t(), theirs->t());
        ASSERT_EQ(ours->getPixelFormat(), theirs->getPixelFormat());
        ASSERT_EQ(ours->getInternalTextureFormat(), theirs->getInternalTextureFormat());
        ASSERT_EQ(ours->getTotalSizeInBytes(), theirs->getTotalSizeInBytes());
        EXPECT_EQ(0, memcmp(ours->data(), theirs->data(), ours->getTotalSizeInBytes()));
    }
    EXPECT_GT(fast, 10);   // the shipped sheets and fonts take the fast way
}

TEST(Tga, RowOrderAndRunsDecodeToBottomRowFirstRgba)
{
    // Top row: red, green; bottom row: blue, white. As a run-length file: one run of two reds
    // would be wrong, so: a raw packet of 2 (red, green), then a run packet of 1 blue, a raw 1 white.
    const std::vector<unsigned char> body = {0x01, 0, 0, 255, 255, 0, 255, 0, 255,   // raw 2: red, green
                                             0x80, 255, 0, 0, 255,                   // run 1: blue
                                             0x00, 255, 255, 255, 255};              // raw 1: white
    const std::vector<unsigned char> file = TinyTga(10, true, body);
    osg::ref_ptr<osg::Image> image = GR_DecodeTga(file.data(), file.size(), "tiny", false);
    ASSERT_TRUE(image.valid());
    const unsigned char expect[16] = {0, 0, 255, 255, 255, 255, 255, 255,   // bottom row: blue, white
                                      255, 0, 0, 255, 0, 255, 0, 255};      // top row: red, green
    EXPECT_EQ(0, memcmp(image->data(), expect, 16));
}

// A sheet drawn by its alpha alone is read as that alpha only where the alpha says all the
// picture says: every shipped font sheet gives the alpha of its full picture, byte for byte and
// in the same row order, exactly when that picture is grey and white wherever it shows.
TEST(Tga, AnAlphaOnlyReadGivesTheFullPicturesAlphaWhenThatIsAllItSays)
{
    int alphaOnly = 0;
    for (const std::string& file : ShippedTgas())
    {
        SCOPED_TRACE(file);
        osg::ref_ptr<osg::Image> full = GR_ReadTga(file, false);
        osg::ref_ptr<osg::Image> alpha = GR_ReadTgaAlpha(file);
        bool tellsAll = full.valid() && full->getPixelFormat() == GL_RGBA;
        const size_t n = full.valid() ? (size_t)full->s() * full->t() : 0;
        for (size_t i = 0; tellsAll && i < n; ++i)
        {
            const unsigned char* p = full->data() + i * 4;
            tellsAll = p[0] == p[1] && p[1] == p[2] && (p[3] == 0 || p[0] == 255);
        }
        ASSERT_EQ(alpha.valid(), tellsAll);
        if (!alpha.valid())
            continue;
        ++alphaOnly;
        ASSERT_EQ(alpha->s(), full->s());
        ASSERT_EQ(alpha->t(), full->t());
        EXPECT_EQ(alpha->getPixelFormat(), (GLenum)GL_ALPHA);
        EXPECT_EQ(alpha->getInternalTextureFormat(), GL_ALPHA8);
        size_t differing = 0;
        for (size_t i = 0; i < n; ++i)
            differing += alpha->data()[i] != full->data()[i * 4 + 3];
        EXPECT_EQ(differing, 0u);
    }
    EXPECT_GT(alphaOnly, 5);   // the font sheets
}

// The same on small files: both row orders, runs and raw packets; a coloured pixel, a grey one
// that shows, and a damaged file each refuse it.
TEST(Tga, AnAlphaOnlyReadRefusesWhatItsAlphaCannotTell)
{
    // Top row: white at 255 and 128; bottom row: a run of two transparent black pixels.
    const std::vector<unsigned char> body = {0x01, 255, 255, 255, 255, 255, 255, 255, 128,   // raw 2
                                             0x81, 0, 0, 0, 0};                            // run 2
    for (bool topFirst : {true, false})
    {
        const std::vector<unsigned char> file = TinyTga(10, topFirst, body);
        osg::ref_ptr<osg::Image> alpha = GR_DecodeTgaAlpha(file.data(), file.size(), "tiny");
        ASSERT_TRUE(alpha.valid()) << topFirst;
        const unsigned char expect[2][4] = {{0, 0, 255, 128}, {255, 128, 0, 0}};
        EXPECT_EQ(0, memcmp(alpha->data(), expect[topFirst ? 0 : 1], 4)) << topFirst;
    }
    struct
    {
        const char* what;
        std::vector<unsigned char> bytes;
    } refused[] = {
        {"a coloured pixel", TinyTga(10, true, {0x01, 255, 255, 255, 255, 255, 0, 255, 255, 0x81, 0, 0, 0, 0})},
        {"grey that shows", TinyTga(10, true, {0x01, 255, 255, 255, 255, 90, 90, 90, 255, 0x81, 0, 0, 0, 0})},
        {"colour where nothing shows", TinyTga(10, true, {0x01, 255, 255, 255, 255, 255, 255, 255, 0, 0x81, 9, 0, 0, 0})},
        {"a run past the picture", TinyTga(10, true, {0x84, 255, 255, 255, 255})},
        {"cut short", TinyTga(10, true, {0x01, 255, 255, 255, 255, 255})},
    };
    for (const auto& c : refused)
    {
        std::vector<unsigned char> exact(c.bytes);
        EXPECT_FALSE(GR_DecodeTgaAlpha(exact.data(), exact.size(), c.what).valid()) << c.what;
    }
    std::vector<unsigned char> rgb = TinyTga(2, true, std::vector<unsigned char>(12, 255));
    rgb[16] = 24;
    EXPECT_FALSE(GR_DecodeTgaAlpha(rgb.data(), rgb.size(), "24 bits").valid());
}

TEST(Tga, DamagedFilesAreRefusedWithoutReadingPastThem)
{
    const std::vector<unsigned char> good = TinyTga(10, false, {0x83, 1, 2, 3, 4});   // run of 4
    ASSERT_TRUE(GR_DecodeTga(good.data(), good.size(), "good", false).valid());
    struct
    {
        const char* what;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"header only", std::vector<unsigned char>(good.begin(), good.begin() + 18)},
        {"run cut short", std::vector<unsigned char>(good.begin(), good.end() - 1)},
        {"run past the picture", TinyTga(10, false, {0x84, 1, 2, 3, 4})},
        {"raw packet past the file", TinyTga(10, false, {0x03, 1, 2, 3, 4})},
        {"plain picture short", TinyTga(2, false, std::vector<unsigned char>(15, 7))},
        {"shorter than a header", std::vector<unsigned char>(10, 0)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Copied to a buffer of its own exact size, so that a read past it is caught by the
        // sanitizer build.
        std::vector<unsigned char> exact(c.bytes);
        EXPECT_FALSE(GR_DecodeTga(exact.data(), exact.size(), c.what, false).valid());
    }
}

TEST(Tga, MipmapsAreTheMeanOfTheFourPixelsBelowDownToOnePixel)
{
    // A 4x2 picture as one plain (uncompressed) file, bottom row first: greys 0,40,80,120 and
    // 200,240,160,120, alpha 255.
    std::vector<unsigned char> body;
    for (int v : {0, 40, 80, 120, 200, 240, 160, 120})
        body.insert(body.end(), {(unsigned char)v, (unsigned char)v, (unsigned char)v, 255});
    std::vector<unsigned char> file = TinyTga(2, false, body);
    file[12] = 4;
    file[14] = 2;
    osg::ref_ptr<osg::Image> image = GR_DecodeTga(file.data(), file.size(), "grey", true);
    ASSERT_TRUE(image.valid());
    ASSERT_EQ(image->getNumMipmapLevels(), 3u);   // 4x2, 2x1, 1x1
    const unsigned char* level1 = image->getMipmapData(1);
    EXPECT_EQ(level1[0], 120);   // (0+40+200+240)/4
    EXPECT_EQ(level1[4], 120);   // (80+120+160+120)/4
    EXPECT_EQ(level1[3], 255);
    EXPECT_EQ(image->getMipmapData(2)[0], 120);
    // A side that is not a power of two gets none (the driver makes them).
    file[12] = 3;
    body.resize(24);
    std::vector<unsigned char> odd = TinyTga(2, false, body);
    odd[12] = 3;
    odd[14] = 2;
    osg::ref_ptr<osg::Image> three = GR_DecodeTga(odd.data(), odd.size(), "odd", true);
    ASSERT_TRUE(three.valid());
    EXPECT_FALSE(three->isMipmap());
}

// Headers that claim more than their file holds, or more than any texture can be, are refused
// before anything is sized from them; honest ones of every kind pass.
TEST(Tga, AHeaderLargerThanItsFileIsRefusedBeforeAnythingIsSized)
{
    auto header = [](int type, int w, int h, int bits, int mapLength = 0) {
        std::vector<unsigned char> f(18, 0);
        f[1] = mapLength ? 1 : 0;
        f[2] = (unsigned char)type;
        f[5] = (unsigned char)(mapLength & 0xff);
        f[6] = (unsigned char)(mapLength >> 8);
        f[7] = mapLength ? 24 : 0;
        f[12] = (unsigned char)(w & 0xff);
        f[13] = (unsigned char)(w >> 8);
        f[14] = (unsigned char)(h & 0xff);
        f[15] = (unsigned char)(h >> 8);
        f[16] = (unsigned char)bits;
        return f;
    };
    const struct
    {
        const char* what;
        std::vector<unsigned char> header;
        uint64_t size;
        bool acceptable;
    } cases[] = {
        {"18 bytes claiming 65535 x 65535", header(2, 65535, 65535, 32), 18, false},
        {"a side past the cap, file long enough", header(2, 8193, 1, 32), 18 + 8193 * 4, false},
        {"plain picture one byte short", header(2, 100, 100, 24), 18 + 30000 - 1, false},
        {"plain picture exact", header(2, 100, 100, 24), 18 + 30000, true},
        {"run-length picture with too few packets", header(10, 1000, 1000, 32), 18 + 100, false},
        {"run-length picture of the fewest packets", header(10, 1000, 1000, 32), 18 + 7813 * 5, true},
        {"colour map larger than the file", header(1, 2, 2, 8, 256), 18 + 4 + 100, false},
        {"colour-mapped picture whole", header(1, 2, 2, 8, 256), 18 + 768 + 4, true},
        {"grey run-length picture cut short", header(11, 4096, 4096, 8), 18 + 1000, false},
        {"not a TGA image type", header(42, 65535, 65535, 32), 18, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string why;
        EXPECT_EQ(GR_TgaSizeAcceptable(c.header.data(), c.size, &why), c.acceptable) << why;
        EXPECT_EQ(why.empty(), c.acceptable);
    }
}

// The 18-byte file that once asked for 9 GB: refused by the fast reader with its reason, and by
// the scene-graph library's reader too once the guard is in front of it.
TEST(Tga, AnEighteenByteFileClaimingAHugePictureIsRefusedByEveryReader)
{
    std::string dir;
    ASSERT_TRUE(PLAT_MakeTempDir(nullptr, "korvane_tga_", dir));
    const std::string file = dir + "/huge.tga";
    std::vector<unsigned char> h(18, 0);
    h[2] = 2;
    h[12] = h[13] = h[14] = h[15] = 0xff;
    h[16] = 32;
    ASSERT_TRUE(PLAT_SaveFileSafely(file.c_str(), h.data(), h.size()));
    std::string refusal;
    EXPECT_FALSE(GR_ReadTga(file, true, &refusal).valid());
    EXPECT_NE(refusal.find("65535 x 65535"), std::string::npos) << refusal;
    GR_InstallPictureGuard();
    EXPECT_FALSE(osg::ref_ptr<osg::Image>(osgDB::readImageFile(file)).valid());
    PLAT_RemoveTree(dir.c_str());
}
