// CImage: the TGA writer's bytes, saving by extension, reading back through the library's
// readers, pixel drawing with clipping, Bresenham lines, frames, blits, sampling and Free.
#include <gtest/gtest.h>

#include <osg/Image>

#include <cstring>
#include <string>
#include <vector>

#include "../core/LogTestUtil.h"
#include "graphics/GR_Image.h"

namespace
{
using logtest::CTestDir;

TColorRGBA8 Rgba(int r, int g, int b, int a = 255)
{
    TColorRGBA8 c;
    c.SetBytes((uint8_t)r, (uint8_t)g, (uint8_t)b, (uint8_t)a);
    return c;
}

std::vector<uint8_t> Bytes(const std::string& s)
{
    return std::vector<uint8_t>(s.begin(), s.end());
}

// An image whose stored bytes are 1, 2, 3, ... so every byte's place is visible.
void MakeCounting(CImage& img, int w, int h, int comp)
{
    ASSERT_TRUE(img.Create(w, h, comp));
    for (int i = 0; i < w * h * comp; i++)
        img.GetData()[i] = (uint8_t)(i + 1);
}

TEST(Image, TgaOfRgbHasTheHeaderAndBgrPixelsBottomRowFirst)
{
    CTestDir dir;
    CImage img;
    MakeCounting(img, 3, 2, 3);
    const std::string path = dir / "rgb.tga";
    ASSERT_TRUE(img.SaveTGA(path.c_str()));
    const std::vector<uint8_t> file = Bytes(dir.Read("rgb.tga"));
    const std::vector<uint8_t> header = {0, 0, 2, 0, 0, 0, 0, 0x18, 0, 0, 0, 0, 3, 0, 2, 0, 0x18, 0};
    ASSERT_EQ(18u + 18u, file.size());
    EXPECT_EQ(header, std::vector<uint8_t>(file.begin(), file.begin() + 18));
    for (int p = 0; p < 6; p++)
    {
        // Stored pixel p holds R, G, B = 3p+1, 3p+2, 3p+3; the file has B, G, R.
        EXPECT_EQ(3 * p + 3, file[18 + 3 * p]) << p;
        EXPECT_EQ(3 * p + 2, file[18 + 3 * p + 1]) << p;
        EXPECT_EQ(3 * p + 1, file[18 + 3 * p + 2]) << p;
    }
    // The image itself keeps R, G, B.
    for (int i = 0; i < 18; i++)
        EXPECT_EQ(i + 1, img.GetData()[i]);
    img.Free();
}

TEST(Image, TgaOfRgbaMarksThirtyTwoBitsAndEightAlphaBits)
{
    CTestDir dir;
    CImage img;
    MakeCounting(img, 2, 2, 4);
    const std::string path = dir / "rgba.tga";
    ASSERT_TRUE(img.SaveTGA(path.c_str()));
    const std::vector<uint8_t> file = Bytes(dir.Read("rgba.tga"));
    ASSERT_EQ(18u + 16u, file.size());
    EXPECT_EQ(0x20, file[7]);
    EXPECT_EQ(0x20, file[16]);
    EXPECT_EQ(0x08, file[17]);
    EXPECT_EQ((std::vector<uint8_t>{3, 2, 1, 4}), std::vector<uint8_t>(file.begin() + 18, file.begin() + 22));
    img.Free();
}

TEST(Image, TgaThatCannotBeWrittenFailsAndLeavesNothing)
{
    CTestDir dir;
    CImage img;
    MakeCounting(img, 2, 2, 3);
    const std::string path = dir / "no_such_folder/x.tga";
    EXPECT_FALSE(img.SaveTGA(path.c_str()));
    EXPECT_FALSE(dir.Has("no_such_folder"));
    CImage empty;
    EXPECT_FALSE(empty.SaveTGA((dir / "empty.tga").c_str()));
    EXPECT_FALSE(dir.Has("empty.tga"));
    img.Free();
}

TEST(Image, SaveChoosesTheWriterByExtensionAndTheReaderGetsThePixelsBack)
{
    CTestDir dir;
    CImage img;
    ASSERT_TRUE(img.Create(4, 3, 3));
    img.FillRGB(Rgba(10, 20, 30));
    img.BlendPixel(Rgba(250, 0, 0), 0, 0);   // top-left
    img.BlendPixel(Rgba(0, 0, 250), 3, 2);   // bottom-right

    // Capital TGA still goes to our writer: its header byte 7 is our colour-map entry size.
    ASSERT_TRUE(img.Save((dir / "caps.TGA").c_str()));
    EXPECT_EQ(0x18, (uint8_t)dir.Read("caps.TGA")[7]);
    ASSERT_TRUE(img.Save((dir / "pic.png").c_str()));
    EXPECT_EQ("\x89PNG", dir.Read("pic.png").substr(0, 4));

    for (const char* name : {"caps.TGA", "pic.png"})
    {
        CImage back;
        ASSERT_TRUE(back.Load((dir / name).c_str(), false)) << name;
        EXPECT_TRUE(back.IsLoaded());
        ASSERT_EQ(4, back.GetWidth());
        ASSERT_EQ(3, back.GetHeight());
        for (int y = 0; y < 3; y++)
            for (int x = 0; x < 4; x++)
                EXPECT_EQ(img.GetPixelTopDown(x, y), back.GetPixelTopDown(x, y)) << name << " " << x << "," << y;
        back.Free();
    }
    img.Free();
}

TEST(Image, LoadOfAMissingFileFailsWithoutAPicture)
{
    CTestDir dir;
    CImage img;
    EXPECT_FALSE(img.Load((dir / "missing.png").c_str(), false));
    EXPECT_FALSE(img.IsLoaded());
    EXPECT_FALSE(img.HasImage());
}

TEST(Image, BlendPixelClipsAndTopDownRowZeroIsTheLastStoredRow)
{
    CImage img;
    ASSERT_TRUE(img.Create(4, 3, 3));
    img.FillRGB(Rgba(0, 0, 0));
    const std::vector<uint8_t> before(img.GetData(), img.GetData() + 36);
    for (auto xy : {std::pair<int, int>{1, -1}, {4, 1}, {-1, 0}, {0, 3}})
        img.BlendPixel(Rgba(255, 255, 255), xy.first, xy.second);
    EXPECT_EQ(before, std::vector<uint8_t>(img.GetData(), img.GetData() + 36));

    img.BlendPixel(Rgba(255, 255, 255), 0, 0);
    const uint8_t* lastRow = img.GetData() + 2 * 4 * 3;
    EXPECT_EQ(255, lastRow[0]);
    EXPECT_EQ(0, img.GetData()[0]);

    // Half alpha mixes by integer division; alpha 0 changes nothing.
    img.BlendPixel(Rgba(200, 100, 0, 128), 1, 0);
    EXPECT_EQ(Rgba(100, 50, 0), img.GetPixelTopDown(1, 0));
    img.BlendPixel(Rgba(200, 100, 0, 0), 2, 0);
    EXPECT_EQ(Rgba(0, 0, 0), img.GetPixelTopDown(2, 0));
    img.Free();
}

// The set pixels of a 10 x 10 image as "x,y" texts, top-down.
std::vector<std::string> Lit(const CImage& img)
{
    std::vector<std::string> out;
    for (int y = 0; y < img.GetHeight(); y++)
        for (int x = 0; x < img.GetWidth(); x++)
            if (img.GetPixelTopDown(x, y).r)
                out.push_back(std::to_string(x) + "," + std::to_string(y));
    return out;
}

TEST(Image, LinesIncludeBothEndsAndDoNotDependOnDirection)
{
    CImage a, b;
    ASSERT_TRUE(a.Create(10, 10, 3));
    ASSERT_TRUE(b.Create(10, 10, 3));
    const struct
    {
        int x0, y0, x1, y1;
        size_t count;
    } lines[] = {{5, 5, 5, 5, 1}, {1, 2, 8, 5, 8}, {2, 1, 4, 9, 9}, {0, 9, 9, 0, 10}};
    for (const auto& l : lines)
    {
        a.FillRGB(Rgba(0, 0, 0));
        b.FillRGB(Rgba(0, 0, 0));
        a.DrawLine(Rgba(255, 0, 0), l.x0, l.y0, l.x1, l.y1);
        b.DrawLine(Rgba(255, 0, 0), l.x1, l.y1, l.x0, l.y0);
        const std::vector<std::string> lit = Lit(a);
        EXPECT_EQ(l.count, lit.size()) << l.x0 << "," << l.y0;
        EXPECT_EQ(lit, Lit(b));
        EXPECT_NE(0, a.GetPixelTopDown(l.x0, l.y0).r);
        EXPECT_NE(0, a.GetPixelTopDown(l.x1, l.y1).r);
    }
    a.Free();
    b.Free();
}

TEST(Image, FillRectAndFrameCoverExactlyTheirPixels)
{
    CImage img;
    ASSERT_TRUE(img.Create(10, 10, 3));
    img.FillRGB(Rgba(0, 0, 0));
    img.FillRect(Rgba(255, 0, 0), 2, 2, 0, 5);
    img.FillRect(Rgba(255, 0, 0), 2, 2, 5, 0);
    EXPECT_TRUE(Lit(img).empty());

    img.DrawFrame(Rgba(255, 0, 0), 1, 2, 4, 3, 1);
    // A 4 x 3 border: all 12 cells but the 2 x 1 inside.
    EXPECT_EQ((std::vector<std::string>{"1,2", "2,2", "3,2", "4,2", "1,3", "4,3", "1,4", "2,4", "3,4", "4,4"}),
              Lit(img));
    img.FillRGB(Rgba(0, 0, 0));
    img.FillRect(Rgba(255, 0, 0), 8, 8, 5, 5);   // clipped at the corner
    EXPECT_EQ((std::vector<std::string>{"8,8", "9,8", "8,9", "9,9"}), Lit(img));
    img.Free();
}

TEST(Image, BlitCopiesOrBlendsByComponentsAndFlippedCountsFromTheTop)
{
    CImage dst, src;
    ASSERT_TRUE(dst.Create(4, 4, 3));
    ASSERT_TRUE(src.Create(2, 1, 4));
    dst.FillRGB(Rgba(100, 100, 100));
    uint8_t* s = src.GetData();
    const uint8_t px[8] = {255, 0, 0, 255, 0, 0, 255, 0};   // opaque red, transparent blue
    std::memcpy(s, px, 8);
    dst.Blit(src, 2, 1, 0, 0, 1, 0);   // stored row 0 = bottom row
    EXPECT_EQ(Rgba(255, 0, 0), dst.GetPixelTopDown(1, 3));
    EXPECT_EQ(Rgba(100, 100, 100), dst.GetPixelTopDown(2, 3));
    dst.BlitFlipped(src, 2, 1, 0, 0, 0, 0);   // top row
    EXPECT_EQ(Rgba(255, 0, 0), dst.GetPixelTopDown(0, 0));
    // Blocks reaching outside either image are cut, never copied past the buffers.
    dst.Blit(src, 2, 1, 0, 0, 3, 0);
    EXPECT_EQ(Rgba(255, 0, 0), dst.GetPixelTopDown(3, 3));
    dst.Blit(src, 2, 1, 0, 0, -1, 1);
    EXPECT_EQ(Rgba(100, 100, 100), dst.GetPixelTopDown(0, 2));   // the transparent pixel landed there
    dst.Blit(src, 50, 50, 0, 0, 0, 0);
    dst.Blit(src, 2, 1, 0, 0, 0, 4);
    dst.Free();
    src.Free();
}

// Sampling goes through floats and truncates: allow one step per channel.
::testing::AssertionResult Near(const TColorRGBA8& want, const TColorRGBA8& got)
{
    const int d[4] = {want.r - got.r, want.g - got.g, want.b - got.b, want.a - got.a};
    for (int v : d)
        if (v > 1 || v < -1)
            return ::testing::AssertionFailure() << "want (" << +want.r << "," << +want.g << "," << +want.b
                                                 << ") got (" << +got.r << "," << +got.g << "," << +got.b << ")";
    return ::testing::AssertionSuccess();
}

TEST(Image, SampleBilinearWrapModes)
{
    CImage img;
    ASSERT_TRUE(img.Create(2, 1, 3));
    const uint8_t px[6] = {0, 0, 0, 200, 100, 50};
    std::memcpy(img.GetData(), px, 6);
    TColorRGBA8 c;
    img.SampleBilinear(&c, 1.0f, 1.0f, 2);
    EXPECT_TRUE(Near(Rgba(200, 100, 50), c));
    img.SampleBilinear(&c, 0.0f, 0.0f, 2);
    EXPECT_TRUE(Near(Rgba(0, 0, 0), c));
    img.SampleBilinear(&c, 0.0f, 0.5f, 0);   // repeat: first and last column half and half
    EXPECT_TRUE(Near(Rgba(100, 50, 25), c));
    img.SampleBilinear(&c, 0.0f, 0.5f, 1);   // clamp: the first column only
    EXPECT_TRUE(Near(Rgba(0, 0, 0), c));
    img.SampleBilinear(&c, 0.5f, 0.5f, 1);   // between the two centres
    EXPECT_TRUE(Near(Rgba(100, 50, 25), c));
    img.Free();
}

TEST(Image, BrightnessResampleAndTransparentFill)
{
    CImage img;
    ASSERT_TRUE(img.Create(4, 2, 3));
    img.FillRGB(Rgba(250, 10, 100));
    img.AddBrightness(10);
    EXPECT_EQ(Rgba(255, 20, 110), img.GetPixelTopDown(0, 0));
    img.AddBrightness(-30);
    EXPECT_EQ(Rgba(225, 0, 80), img.GetPixelTopDown(0, 0));

    // 4 x 2 to 2 x 1: each destination pixel is the mean of a 2 x 2 cell.
    img.BlendPixel(Rgba(1, 2, 3), 0, 0);
    CImage small;
    ASSERT_TRUE(small.Create(2, 1, 3));
    small.ResampleFrom(img);
    EXPECT_EQ(Rgba((225 * 3 + 1) / 4, (0 * 3 + 2) / 4, (80 * 3 + 3) / 4), small.GetPixelTopDown(0, 0));
    EXPECT_EQ(Rgba(225, 0, 80), small.GetPixelTopDown(1, 0));

    CImage rgba;
    ASSERT_TRUE(rgba.Create(1, 2, 4));
    const uint8_t px[8] = {1, 2, 3, 0, 4, 5, 6, 9};
    std::memcpy(rgba.GetData(), px, 8);
    rgba.FillTransparent(Rgba(70, 80, 90));
    EXPECT_EQ(Rgba(70, 80, 90, 0), rgba.GetPixelTopDown(0, 1));
    EXPECT_EQ(Rgba(4, 5, 6, 9), rgba.GetPixelTopDown(0, 0));
    img.Free();
    small.Free();
    rgba.Free();
}

TEST(Image, FreeReleasesOwnedPicturesOnlyOnce)
{
    osg::ref_ptr<osg::Image> shared = new osg::Image;
    shared->allocateImage(8, 8, 1, GL_RGB, GL_UNSIGNED_BYTE, 1);
    CImage attached;
    attached.Attach(shared.get());
    EXPECT_EQ(3, attached.GetComponents());
    attached.Free();
    EXPECT_EQ(8, shared->s());   // somebody else's picture is untouched

    CImage owned;
    ASSERT_TRUE(owned.Create(16, 16, 4));
    osg::ref_ptr<osg::Image> holder = owned.GetOsgImage();   // another holder, as a texture
    owned.Free();
    EXPECT_FALSE(owned.HasImage());
    EXPECT_EQ(1, holder->s());   // the other holder keeps only a 1 x 1 picture
    owned.Free();                // a second Free does nothing
    EXPECT_FALSE(CImage().Create(4, 4, 2));
}
}  // namespace
