// The certificate as composed in memory, in a real window for the fonts and pictures: the same
// pixels on every composition whatever the program's own generator did meanwhile, the banner and
// its cross exactly while no programme is completed, the signature only without the banner, and
// the PNG of 3508 x 2480 in the output folder.
#include "../common/Missing.h"
#include "RecordsTestSupport.h"

#include <cstring>
#include <filesystem>

#include <osg/Image>
#include <osgDB/ReadFile>

#include "core/Random.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Image.h"
#include "platform/Plat_Window.h"
#include "records/USR_Certificate.h"

namespace
{
class CertificateTest : public RecordsTest
{
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        std::string display, why;
        if (!PLAT_GetEnv("DISPLAY", display) || display.empty())
            KORVANE_MISSING() << "needs an X display";
        TPlatWindowParams params;
        params.width = 320;
        params.height = 240;
        params.framed = true;
        params.title = "certificate test";
        ASSERT_TRUE(PLAT_WindowCreate(params, &why)) << why;
        m_SavedCwd = std::filesystem::current_path();
        std::filesystem::current_path(KORVANE_DATA_DIR);
        m_SavedTextures = g_DirTable[DIR_TEXTURES];
        g_DirTable[DIR_TEXTURES] = KORVANE_DATA_DIR;
        GR_Init();
        m_bWindow = true;
        InstallProfile("Fixture.lss", "Pilot.lss");
        m_Admin.Load("Pilot");
    }
    void TearDown() override
    {
        if (m_bWindow)
        {
            GR_End();
            PLAT_WindowDestroy();
            std::filesystem::current_path(m_SavedCwd);
            g_DirTable[DIR_TEXTURES] = m_SavedTextures;
        }
        RecordsTest::TearDown();
    }
    static TColorRGBA8 Pixel(const CCertificate& c, int x, int y) { return c.GetImage()->GetPixelTopDown(x, y); }

    CUserAdmin m_Admin;
    bool m_bWindow = false;
    std::filesystem::path m_SavedCwd;
    const char* m_SavedTextures = nullptr;
};

bool SamePixels(const CImage& a, const CImage& b)
{
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() &&
           std::memcmp(a.GetData(), b.GetData(), (size_t)a.GetWidth() * a.GetHeight() * 3) == 0;
}
}  // namespace

TEST_F(CertificateTest, ComposedTwiceGivesTheSamePicture)
{
    CCertificate first, second;
    first.Compose(false, false);
    for (int i = 0; i < 17; ++i)
        RandomValue();   // the program's own generator moves on
    second.Compose(false, false);
    ASSERT_NE(first.GetImage(), nullptr);
    EXPECT_EQ(first.GetImage()->GetWidth(), 3508);
    EXPECT_EQ(first.GetImage()->GetHeight(), 2480);
    EXPECT_TRUE(SamePixels(*first.GetImage(), *second.GetImage()));
}

TEST_F(CertificateTest, BannerExactlyWhileNoProgrammeIsCompleted)
{
    CCertificate crossed, clean;
    crossed.Compose(false, false);
    clean.Compose(true, false);
    EXPECT_TRUE(crossed.HasBanner());
    EXPECT_FALSE(clean.HasBanner());
    // The banner band at 0.912 h, left of its text; the page's pale yellow without it.
    const TColorRGBA8 band = Pixel(crossed, 500, 2240);
    EXPECT_EQ(band.r, 156);
    EXPECT_EQ(band.g, 0);
    EXPECT_EQ(band.b, 114);
    EXPECT_NE(Pixel(clean, 500, 2240).g, 0);
    // The signature's ink (dark blue) lies in its box only on the clean certificate.
    auto inkIn = [](const CCertificate& c) {
        int ink = 0;
        for (int y = 1679; y < 1679 + 280; y += 2)
            for (int x = 2365; x < 2365 + 320; x += 2)
            {
                const TColorRGBA8 p = c.GetImage()->GetPixelTopDown(x, y);
                ink += p.b > 80 && p.r < 60 && p.g < 70;
            }
        return ink;
    };
    EXPECT_GT(inkIn(clean), 50);
    EXPECT_EQ(inkIn(crossed), 0);
}

TEST_F(CertificateTest, SavedAsAPngOfTheFullSize)
{
    CCertificate certificate;
    certificate.Compose(false, false);
    ASSERT_TRUE(certificate.SavePng(""));
    const std::string name = std::string("Certificate_Pilot_20260102.png");
    EXPECT_EQ(std::string(certificate.GetFileName()), m_Output + "\\" + name);
    osg::ref_ptr<osg::Image> png = osgDB::readImageFile(m_Dir.File(name));
    ASSERT_TRUE(png.valid());
    EXPECT_EQ(png->s(), 3508);
    EXPECT_EQ(png->t(), 2480);
    // No temporary file is left behind.
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(m_Output))
        files += e.path().extension() == ".png";
    EXPECT_EQ(files, 1);
    // A folder where the file goes: nothing saved, no name kept.
    CCertificate blocked;
    blocked.Compose(false, false);
    m_Time.local.day = 3;
    std::filesystem::create_directory(m_Dir.File("Certificate_Pilot_20260103.png"));
    EXPECT_FALSE(blocked.SavePng(""));
    EXPECT_STREQ(blocked.GetFileName(), "");
}
