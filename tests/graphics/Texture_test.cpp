// The texture list: sharing by name with reference counts, the dummy texture for missing
// files, slot reuse, image-made textures, pixel reads, the dump and shutdown reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../common/Missing.h"
#include "../core/LogTestUtil.h"
#include "core/Str.h"
#include "graphics/GR_Image.h"
#include "graphics/GR_Texture.h"
#include "platform/Plat_Env.h"
#include "platform/Plat_FS.h"
#include "platform/Plat_Window.h"

#include <GL/gl.h>

namespace
{
// A folder with small TGA files, the current folder while the test runs (the list looks for
// "DummyTexture.tga" there), and an open log.
class TextureTest : public logtest::CLogFixture
{
protected:
    void SetUp() override
    {
        CLogFixture::SetUp();
        m_cwd = PLAT_GetCwd();
        ASSERT_TRUE(PLAT_SetCwd(m_files.Path().c_str()));
        Open();
    }
    void TearDown() override
    {
        delete m_pList;
        PLAT_SetCwd(m_cwd.c_str());
        CLogFixture::TearDown();
    }
    // A w x h TGA whose top-left pixel is (r, 1, 2) and the rest grey.
    std::string WriteTga(const char* name, int w, int h, int comp, uint8_t r = 200)
    {
        CImage img;
        EXPECT_TRUE(img.Create(w, h, comp));
        for (int i = 0; i < w * h * comp; i++)
            img.GetData()[i] = 77;
        TColorRGBA8 c;
        c.SetBytes(r, 1, 2, 255);
        img.BlendPixel(c, 0, 0);
        const std::string path = m_files / name;
        EXPECT_TRUE(img.SaveTGA(path.c_str()));
        img.Free();
        return path;
    }
    CTextureList& List()
    {
        if (!m_pList)
        {
            m_pList = new CTextureList;
            m_pList->Init();
        }
        return *m_pList;
    }
    void WriteDummy() { WriteTga("DummyTexture.tga", 8, 8, 3, 255); }
    // A 64 x 64 window with its GL context; false (and why) when none can be made.
    static bool OpenWindow(std::string* pWhy)
    {
        TPlatWindowParams params;
        params.width = 64;
        params.height = 64;
        params.framed = true;
        return PLAT_WindowCreate(params, pWhy);
    }

    logtest::CTestDir m_files;
    std::string m_cwd;
    CTextureList* m_pList = nullptr;
};

TEST_F(TextureTest, OneFileIsSharedWithoutRegardToCaseAndFreedAfterTheLastRelease)
{
    WriteDummy();
    WriteTga("grid.tga", 4, 2, 3);
    CTextureList& list = List();
    const int a = list.LoadTexture("GRID.TGA");
    const int b = list.LoadTexture("grid.tga");
    ASSERT_EQ(2, a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(2, list.Get(a)->GetRefCount());
    EXPECT_STREQ("GRID.TGA", list.GetName(a));   // the name as first requested
    EXPECT_EQ(4, list.GetWidth(a));
    EXPECT_EQ(2, list.GetHeight(a));

    list.ReleaseTexture(a);
    EXPECT_NE(nullptr, list.Get(a));
    list.ReleaseTexture(a);
    EXPECT_EQ(nullptr, list.Get(a));
    EXPECT_EQ(1, list.GetFreeCount());

    // Read from disk again: a changed file shows its new size.
    WriteTga("grid.tga", 8, 2, 3);
    const int c = list.LoadTexture("grid.tga");
    EXPECT_EQ(2, c);
    EXPECT_EQ(8, list.GetWidth(c));
    EXPECT_EQ(0, list.GetFreeCount());
    list.ReleaseTexture(c);
}

TEST_F(TextureTest, MissingFileGivesTheDummyWithALogLineAndReleasingItIsHarmless)
{
    WriteDummy();
    CTextureList& list = List();
    NewText();
    EXPECT_EQ(1, list.LoadTexture("nothing_here.tga"));
    const std::string log = NewText();
    EXPECT_NE(std::string::npos, log.find("Texture file not found <nothing_here.tga>")) << log;
    EXPECT_EQ(1, std::count(log.begin(), log.end(), '\n')) << log;   // one line, no more

    // A file that exists but cannot be read says so as well.
    m_files.Write("broken.png", "not a picture");
    EXPECT_EQ(1, list.LoadTexture("broken.png"));
    EXPECT_NE(std::string::npos, NewText().find("Error loading Texture <broken.png>"));
    EXPECT_EQ(0, list.Get(1)->GetRefCount());
    list.ReleaseTexture(1);
    list.ReleaseTexture(0);
    list.ReleaseTexture(-3);
    list.ReleaseTexture(99);
    ASSERT_NE(nullptr, list.Get(1));
    EXPECT_STREQ("DummyTexture.tga", list.GetName(1));
    EXPECT_EQ(8, list.GetWidth(1));
    EXPECT_EQ(2, list.GetCount());
}

TEST_F(TextureTest, WithoutTheDummyFileSlotOneIsAnEmptyPlaceholder)
{
    CTextureList& list = List();
    EXPECT_NE(std::string::npos, NewText().find("Dummy Texture not found"));
    CTexture* dummy = list.Get(1);
    ASSERT_NE(nullptr, dummy);
    EXPECT_TRUE(dummy->IsLoaded());
    EXPECT_EQ(512, list.GetWidth(1));
    EXPECT_EQ(512, list.GetHeight(1));
    EXPECT_EQ(nullptr, dummy->GetImage());
    TColorRGBA8 c;
    dummy->GetPixel(&c, 3, 3);
    EXPECT_EQ(0, c.r);
    EXPECT_EQ(255, c.a);
    list.BindTexture(0);   // binds nothing, without a context or a picture
    EXPECT_EQ(0, list.FindByName(nullptr));
}

TEST_F(TextureTest, ReleasedSlotsAreReusedLowestFirst)
{
    WriteDummy();
    for (const char* n : {"a.tga", "b.tga", "c.tga", "d.tga"})
        WriteTga(n, 2, 2, 3);
    CTextureList& list = List();
    EXPECT_EQ(2, list.LoadTexture("a.tga"));
    EXPECT_EQ(3, list.LoadTexture("b.tga"));
    EXPECT_EQ(4, list.LoadTexture("c.tga"));
    list.ReleaseTexture(4);
    list.ReleaseTexture(2);
    EXPECT_EQ(2, list.LoadTexture("d.tga"));
    EXPECT_EQ(4, list.LoadTexture("a.tga"));
    EXPECT_EQ(5, list.GetCount());
    for (int i : {2, 3, 4})
        list.ReleaseTexture(i);
}

TEST_F(TextureTest, ImageTexturesAreNeverSharedAndNotReportedAtShutdown)
{
    WriteDummy();
    WriteTga("held.tga", 2, 2, 3);
    CImage i1, i2, none;
    ASSERT_TRUE(i1.Create(4, 4, 4));
    ASSERT_TRUE(i2.Create(4, 4, 4));
    CTextureList& list = List();
    const int t1 = list.AddFromImage(i1);
    const int t2 = list.AddFromImage(i2);
    EXPECT_NE(t1, t2);
    EXPECT_STREQ("FromImage", list.GetName(t1));
    EXPECT_STREQ("FromImage", list.GetName(t2));
    EXPECT_EQ(0, list.AddFromImage(none));
    list.LoadTexture("held.tga");   // never released: reported

    NewText();
    delete m_pList;
    m_pList = nullptr;
    const std::string log = NewText();
    EXPECT_NE(std::string::npos, log.find("Texture <held.tga> not Destroyed correctly")) << log;
    EXPECT_EQ(std::string::npos, log.find("Texture <FromImage> not Destroyed")) << log;
    i1.Free();
    i2.Free();
}

TEST_F(TextureTest, PixelsAreReadTopDownAndOutsideIsOpaqueBlack)
{
    WriteDummy();
    WriteTga("px.tga", 3, 2, 4);
    CTextureList& list = List();
    const int t = list.LoadTexture("px.tga");
    const CTexture* tex = list.Get(t);
    TColorRGBA8 c;
    tex->GetPixel(&c, 0, 0);
    EXPECT_EQ(200, c.r);
    EXPECT_EQ(1, c.g);
    tex->GetPixel(&c, 1, 1);
    EXPECT_EQ(77, c.r);
    EXPECT_EQ(77, c.a);
    for (auto xy : {std::pair<int, int>{-1, 0}, {3, 0}, {0, 2}})
    {
        tex->GetPixel(&c, xy.first, xy.second);
        EXPECT_EQ(0, c.r);
        EXPECT_EQ(255, c.a);
    }
    list.ReleaseTexture(t);
}

TEST_F(TextureTest, PrefetchedPicturesReachTheirOwnTexturesInAnyOrder)
{
    WriteDummy();
    WriteTga("a.tga", 4, 4, 4, 10);
    WriteTga("b.tga", 4, 4, 4, 20);
    WriteTga("c.tga", 8, 4, 4, 30);
    // Queued in another order than used, with a repeat and a missing file.
    GR_PrefetchPictures({"c.tga", "missing.tga", "a.tga", "b.tga", "a.tga"});
    CTextureList& list = List();
    const struct
    {
        const char* file;
        int red;
    } uses[] = {{"a.tga", 10}, {"b.tga", 20}, {"c.tga", 30}};
    for (const auto& use : uses)
    {
        const int t = list.LoadTexture(use.file);
        TColorRGBA8 c;
        list.Get(t)->GetPixel(&c, 0, 0);
        EXPECT_EQ(use.red, c.r) << use.file;
        list.ReleaseTexture(t);
    }
    GR_FinishPrefetch();
}

TEST_F(TextureTest, DumpListsEverySlotWithPaddedNames)
{
    WriteDummy();
    WriteTga("tex8.tga", 256, 128, 4);   // an eight-character name
    CTextureList& list = List();
    const int t = list.LoadTexture("tex8.tga");
    list.LoadTexture("tex8.tga");
    ASSERT_EQ(2, t);
    CStr text(500);
    list.Dump(&text);
    const std::string dump = text.c_str();
    const std::string tail = "\n 2 tex8.tga" + std::string(27, ' ') + " 256*128 NumComponents 4 Refs<2>";
    ASSERT_GE(dump.size(), tail.size());
    EXPECT_EQ(tail, dump.substr(dump.size() - tail.size()));
    EXPECT_EQ(0u, dump.find("Textures\n 1 DummyTexture.tga"));
    list.ReleaseTexture(t);
    list.ReleaseTexture(t);
}

TEST_F(TextureTest, ToGrayAveragesTheColourChannels)
{
    WriteDummy();
    WriteTga("gray.tga", 2, 2, 3, 203);
    CTextureList& list = List();
    const int t = list.LoadTexture("gray.tga");
    list.Get(t)->ToGray();
    TColorRGBA8 c;
    list.Get(t)->GetPixel(&c, 0, 0);
    EXPECT_EQ((203 + 1 + 2) / 3, c.r);
    EXPECT_EQ(c.r, c.b);
    list.ReleaseTexture(t);
}
}  // namespace

namespace
{
// The decoded picture of a file is in memory only while it is needed: a true-colour TGA is
// decoded when first drawn, and the copy goes once the GL texture holds it. Reading pixels
// afterwards decodes the file again.
TEST_F(TextureTest, PictureIsDecodedWhenFirstNeededAndDroppedOnceUploaded)
{
    WriteDummy();
    WriteTga("lazy.tga", 4, 2, 4, 123);
    CTextureList& list = List();
    const int t = list.LoadTexture("lazy.tga");
    CTexture* tex = list.Get(t);
    ASSERT_NE(nullptr, tex);
    EXPECT_EQ(4, list.GetWidth(t));
    EXPECT_EQ(4, tex->GetComponents());
    EXPECT_EQ(nullptr, tex->GetImage());   // only the header was read

    std::string why;
    if (!OpenWindow(&why))
    {
        list.ReleaseTexture(t);
        KORVANE_MISSING() << "no window: " << why;
    }
    list.BindTexture(t);
    EXPECT_EQ(nullptr, tex->GetImage());   // uploaded, then dropped
    GLint width = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(4, width);
    TColorRGBA8 c;
    tex->GetPixel(&c, 0, 0);
    EXPECT_EQ(123, c.r);
    list.BindTexture(t);                   // still bound from the GL texture, no new upload
    EXPECT_EQ(nullptr, tex->GetImage());
    list.ReleaseTexture(t);
    delete m_pList;
    m_pList = nullptr;
    PLAT_WindowDestroy();
}
TEST_F(TextureTest, SheetsOfTheTwoDLayerReachOpenGLWithoutMipmapsAndGreyOnesAsLuminance)
{
    WriteDummy();
    WriteTga("colour.tga", 8, 8, 4, 200);   // (200, 1, 2) in a corner: coloured
    CImage grey;
    ASSERT_TRUE(grey.Create(8, 8, 4));
    for (int i = 0; i < 8 * 8 * 4; i++)
        grey.GetData()[i] = (i % 4 == 3) ? 255 : 90;
    ASSERT_TRUE(grey.SaveTGA((m_files / "grey.tga").c_str()));
    grey.Free();

    std::string why;
    if (!OpenWindow(&why))
        KORVANE_MISSING() << "no window: " << why;
    struct TCase
    {
        const char* file;
        bool mipmaps;
        bool hasLevel1;
        GLint format;
        uint8_t drawnGreen;   // the picture's green, drawn with a mipmap filter set afterwards
    } cases[] = {
        {"colour.tga", true, true, GL_RGBA, 77},
        {"colour.tga", false, false, GL_RGBA, 77},
        {"grey.tga", false, false, GL_LUMINANCE8_ALPHA8, 90},
    };
    for (const TCase& c : cases)
    {
        CTextureList& list = List();
        const int t = list.LoadTexture(c.file, c.mipmaps);
        list.BindTexture(t);
        GLint width1 = 0, format = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &width1);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
        EXPECT_EQ(c.hasLevel1, width1 == 4) << c.file;
        if (c.format == GL_LUMINANCE8_ALPHA8)
            EXPECT_TRUE(format == GL_LUMINANCE8_ALPHA8 || format == GL_LUMINANCE_ALPHA) << std::hex << format;
        else
            EXPECT_TRUE(format == GL_RGBA || format == GL_RGBA8) << std::hex << format;

        // The 2-D layer sets a minifying mipmap filter on whatever it binds: the texture must
        // still be complete and draw its picture, not black.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        glViewport(0, 0, 64, 64);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_BLEND);
        glEnable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        glBegin(GL_QUADS);   // 64 pixels of an 8-pixel picture's middle: magnified
        glTexCoord2f(0.25f, 0.25f);
        glVertex2f(-1, -1);
        glTexCoord2f(0.75f, 0.25f);
        glVertex2f(1, -1);
        glTexCoord2f(0.75f, 0.75f);
        glVertex2f(1, 1);
        glTexCoord2f(0.25f, 0.75f);
        glVertex2f(-1, 1);
        glEnd();
        glBegin(GL_QUADS);   // and 2 pixels of all of it in a corner: minified
        glTexCoord2f(0, 0);
        glVertex2f(-1, -1);
        glTexCoord2f(1, 0);
        glVertex2f(-0.9375f, -1);
        glTexCoord2f(1, 1);
        glVertex2f(-0.9375f, -0.9375f);
        glTexCoord2f(0, 1);
        glVertex2f(-1, -0.9375f);
        glEnd();
        glDisable(GL_TEXTURE_2D);
        unsigned char middle[4] = {}, corner[4] = {};
        glReadPixels(32, 32, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, middle);
        glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, corner);
        EXPECT_EQ(c.drawnGreen, middle[1]) << c.file;
        EXPECT_NEAR(c.drawnGreen, corner[1], 40) << c.file;
        list.ReleaseTexture(t);
        delete m_pList;
        m_pList = nullptr;
    }
    PLAT_WindowDestroy();
}

// A sheet drawn by its alpha alone (glyphs under the text colour) that is white wherever it
// shows reaches OpenGL as alpha only, and draws the same pixels as its luminance-alpha upload.
// One with black in what shows (a baked border) keeps its luminance.
TEST_F(TextureTest, SheetsDrawnByAlphaReachOpenGLAsAlphaWhenWhiteWhereTheyShow)
{
    WriteDummy();
    // Columns 0-3 white and opaque, 4 white at half alpha, 5-7 transparent black; the bordered
    // sheet's column 3 is opaque black.
    auto writeSheet = [&](const char* name, bool border) {
        CImage sheet;
        EXPECT_TRUE(sheet.Create(8, 8, 4));
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++)
            {
                uint8_t* p = sheet.GetData() + (y * 8 + x) * 4;
                const uint8_t l = x <= 4 && !(border && x == 3) ? 255 : 0;
                p[0] = p[1] = p[2] = l;
                p[3] = x < 4 ? 255 : x == 4 ? 128 : 0;
            }
        EXPECT_TRUE(sheet.SaveTGA((m_files / name).c_str()));
        sheet.Free();
    };
    writeSheet("glyphs.tga", false);
    writeSheet("bordered.tga", true);
    std::string why;
    if (!OpenWindow(&why))
        KORVANE_MISSING() << "no window: " << why;
    glViewport(0, 0, 64, 64);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 64, 0, 64, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    auto drawQuad = [](float size, GLint filter) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glEnable(GL_TEXTURE_2D);
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0);
        glVertex2f(0, 0);
        glTexCoord2f(1, 0);
        glVertex2f(size, 0);
        glTexCoord2f(1, 1);
        glVertex2f(size, size);
        glTexCoord2f(0, 1);
        glVertex2f(0, size);
        glEnd();
        glDisable(GL_TEXTURE_2D);
    };
    const struct
    {
        const char* file;
        bool alphaOnly;
        GLint format;
    } cases[] = {
        {"glyphs.tga", true, GL_ALPHA8},
        {"glyphs.tga", false, GL_LUMINANCE8_ALPHA8},
        {"bordered.tga", true, GL_LUMINANCE8_ALPHA8},
    };
    for (const auto& c : cases)
    {
        CTextureList& list = List();
        const int t = list.LoadTexture(c.file, false);
        if (c.alphaOnly)
            list.Get(t)->SetDrawnByAlphaOnly();
        list.BindTexture(t);
        GLint format = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
        if (c.format == GL_ALPHA8)
            EXPECT_TRUE(format == GL_ALPHA8 || format == GL_ALPHA) << c.file << std::hex << format;
        else
            EXPECT_TRUE(format == GL_LUMINANCE8_ALPHA8 || format == GL_LUMINANCE_ALPHA) << c.file << std::hex << format;

        // Text colour over a background, one texel a pixel as text is drawn at its size.
        glClearColor(0, 0.25f, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor4ub(200, 100, 50, 255);
        drawQuad(8, GL_NEAREST);
        unsigned char row[8 * 4] = {};
        glReadPixels(0, 4, 8, 1, GL_RGBA, GL_UNSIGNED_BYTE, row);
        for (int x = 0; x < 8; x++)
        {
            TColorRGBA8 texel;
            list.Get(t)->GetPixel(&texel, x, 4);
            const float a = texel.a / 255.0f, l = texel.r / 255.0f;
            EXPECT_NEAR(200 * l * a, row[x * 4], 1.5) << c.file << " column " << x;
            EXPECT_NEAR(100 * l * a + 64 * (1 - a), row[x * 4 + 1], 1.5) << c.file << " column " << x;
        }
        // Magnified with linear filtering, white glyphs on white: the glyph's edge mixes no
        // black in when only its alpha is uploaded.
        if (c.format == GL_ALPHA8)
        {
            glClearColor(1, 1, 1, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            glColor4ub(255, 255, 255, 255);
            drawQuad(64, GL_LINEAR);
            std::vector<unsigned char> all(64 * 64 * 3);
            glReadPixels(0, 0, 64, 64, GL_RGB, GL_UNSIGNED_BYTE, all.data());
            EXPECT_GE(*std::min_element(all.begin(), all.end()), 254) << c.file;
        }
        glColor4ub(255, 255, 255, 255);
        list.ReleaseTexture(t);
        delete m_pList;
        m_pList = nullptr;
    }
    glDisable(GL_BLEND);
    PLAT_WindowDestroy();
}
}  // namespace

namespace
{
// Once the first frame in flight is drawn, the GL copies of the pictures that frame did not draw
// go (the driver keeps one per texture); one drawn again is read from its file and uploaded
// again with the same pixels. A picture the program changed cannot be read again and stays.
TEST_F(TextureTest, PicturesNotDrawnInAFrameLeaveOpenGLAndComeBackWhenDrawnAgain)
{
    WriteDummy();
    WriteTga("drawn.tga", 4, 4, 4, 11);
    WriteTga("idle.tga", 8, 4, 4, 123);
    WriteTga("changed.tga", 4, 4, 4, 60);
    std::string why;
    if (!OpenWindow(&why))
        KORVANE_MISSING() << "no window: " << why;
    CTextureList& list = List();
    const int drawn = list.LoadTexture("drawn.tga", false);
    const int idle = list.LoadTexture("idle.tga", false);
    const int changed = list.LoadTexture("changed.tga", false);
    list.Get(changed)->ToGray();
    for (int t : {drawn, idle, changed})
        list.BindTexture(t);
    list.EndFrame();
    list.BindTexture(drawn);

    EXPECT_EQ(1, list.UnloadUndrawnThisFrame());
    EXPECT_TRUE(list.Get(drawn)->IsUploaded());
    EXPECT_FALSE(list.Get(idle)->IsUploaded());
    EXPECT_TRUE(list.Get(changed)->IsUploaded());
    EXPECT_EQ(0, list.UnloadUndrawnThisFrame());   // nothing more to let go

    list.BindTexture(idle);
    EXPECT_TRUE(list.Get(idle)->IsUploaded());
    GLint width = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(8, width);
    std::vector<uint8_t> pixels(8 * 4 * 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // The picture's pixels: one corner's red is 123, the others' 77.
    int corner = 0, rest = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
    {
        corner += pixels[i] == 123;
        rest += pixels[i] == 77;
    }
    EXPECT_EQ(1, corner);
    EXPECT_EQ(31, rest);
    for (int t : {drawn, idle, changed})
        list.ReleaseTexture(t);
    delete m_pList;
    m_pList = nullptr;
    PLAT_WindowDestroy();
}
}  // namespace
