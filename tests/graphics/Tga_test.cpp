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
