// The plug-in's entry points, its configuration file, its font, its drawing primitives and the
// per-frame driver (splash, clock, derived values).
#include "OsdTestSupport.h"

#include <cmath>

#include <osg/Image>
#include <osgDB/ReadFile>
#include <osgDB/WriteFile>

#include "platform/Plat_Process.h"

// The exchange records are packed: a unary + copies a field out before an EXPECT binds a
// reference to it, which may not be aligned.

using namespace osdtest;

namespace
{

// The real library, loaded as the host loads it: three exports and nothing else of ours.
TEST(OsdLibrary, ExportsTheThreeEntryPointsAndReportsItsPrefixSizes)
{
    const std::string path = std::string(KORVANE_OSD_PLUGIN_DIR) + "/plugin_KorvaneRC.so";
    void* lib = PLAT_LibOpen(path.c_str());
    ASSERT_TRUE(lib) << PLAT_LibError();
    auto sizes = (TPluginReportStructSizes)PLAT_LibSymbol(lib, KORVANE_PLUGIN_SIZES_EXPORT);
    auto init = (TPluginInitFn)PLAT_LibSymbol(lib, KORVANE_PLUGIN_INIT_EXPORT);
    auto run = (TPluginRunFn)PLAT_LibSymbol(lib, KORVANE_PLUGIN_RUN_EXPORT);
    ASSERT_TRUE(sizes && init && run);
    EXPECT_FALSE(PLAT_LibSymbol(lib, "_ZN3osd4InitEP11TPluginInit")) << "the plug-in's own code stays hidden";
    uint32_t from = 0, to = 0, in = 0;
    sizes(&from, &to, &in);
    EXPECT_EQ(606u, from);
    EXPECT_EQ(466u, to);
    EXPECT_EQ(220u, in);

    // The library's own copy of the state: Run before Init only answers the extent.
    std::vector<uint8_t> pixels(512 * 512 * 4, 0);
    TDataFromKorvaneRC d{};
    d.pOsdBuffer = pixels.data();
    TDataToKorvaneRC t{};
    run(&d, &t);
    EXPECT_EQ(390, +t.nOsdWidth);
    EXPECT_EQ(288, +t.nOsdHeight);
    EXPECT_EQ(1, +t.bOsdShow);
    EXPECT_EQ(1.0f, +t.fOsdReserved);
    EXPECT_EQ(0, +t.bOsdChanged);
    EXPECT_EQ(nullptr, +t.szDebugInfo);

    // Init from the installed folder: the name and the five items.
    TPluginInit pi{};
    const std::string folder = KORVANE_OSD_PLUGIN_DIR;
    pi.szPluginFolder = folder.c_str();
    pi.szOutputFolder = folder.c_str();
    init(&pi);
    EXPECT_STREQ("VELTRIX27G", pi.szPluginName);
    const std::pair<uint32_t, const char*> items[5] = {
        {1, "Change Page OSD"}, {0x81, "RTH"}, {1, ""}, {0x81, "Op1"}, {2, "Op2"}};
    for (int i = 0; i < 5; i++)
    {
        EXPECT_EQ(items[i].first, +pi.aMenuItems[i].nFlags) << i;
        ASSERT_TRUE(+pi.aMenuItems[i].szText) << i;
        EXPECT_STREQ(items[i].second, +pi.aMenuItems[i].szText) << i;
    }
    EXPECT_EQ(nullptr, +pi.aMenuItems[5].szText) << "items past the fifth stay as the host set them";
    run(&d, &t);
    EXPECT_EQ(1, +t.bOsdChanged);
    ASSERT_TRUE(+t.szDebugInfo);
    EXPECT_NE(nullptr, std::strstr(t.szDebugInfo, "VELTRIX27G. PLUGIN KORVANE RC"));
    EXPECT_EQ(nullptr, std::strstr(t.szDebugInfo, "not found")) << "the installed configuration file is found";
    PLAT_LibClose(lib);
}

using OsdDriver = COsdFixture;

TEST_F(OsdDriver, RunBeforeInitWritesOnlyTheExtentAndTakesTheBuffer)
{
    osd::ResetState();
    std::memset(&m_To, 0x5a, sizeof m_To);
    osd::Run(&m_From, &m_To);
    EXPECT_EQ(390, +m_To.nOsdWidth);
    EXPECT_EQ(288, +m_To.nOsdHeight);
    EXPECT_EQ(1, +m_To.bOsdShow);
    EXPECT_EQ(1.0f, +m_To.fOsdReserved);
    EXPECT_EQ(0x5a, +m_To.bOsdChanged);
    EXPECT_EQ(0x5a, +m_To.abOverrideRx[0]);
    EXPECT_EQ(m_Pixels.data(), osd::g_Osd.overlayPixels);
    EXPECT_TRUE(Blank());
}

// The overlay's 390 x 288 extent against a golden picture in tests/osdplugin/golden;
// KORVANE_WRITE_GOLDEN=1 writes the picture instead.
void ExpectGoldenPicture(const std::vector<uint8_t>& pixels, const char* name)
{
    const std::string path = std::string(KORVANE_SOURCE_ROOT) + "tests/osdplugin/golden/" + name;
    osg::ref_ptr<osg::Image> image = new osg::Image;
    // The picture library keeps its rows bottom up.
    image->allocateImage(osd::kOverlayWidth, osd::kOverlayHeight, 1, GL_RGBA, GL_UNSIGNED_BYTE);
    for (int y = 0; y < osd::kOverlayHeight; y++)
        std::memcpy(image->data(0, osd::kOverlayHeight - 1 - y), &pixels[(size_t)y * 2048], osd::kOverlayWidth * 4);
    if (std::getenv("KORVANE_WRITE_GOLDEN"))
    {
        ASSERT_TRUE(osgDB::writeImageFile(*image, path));
        return;
    }
    osg::ref_ptr<osg::Image> golden = osgDB::readImageFile(path);
    ASSERT_TRUE(golden.valid()) << path;
    ASSERT_EQ(image->s(), golden->s());
    ASSERT_EQ(image->t(), golden->t());
    ASSERT_EQ(GL_RGBA, (int)golden->getPixelFormat());
    EXPECT_EQ(0, std::memcmp(image->data(), golden->data(), image->getTotalSizeInBytes())) << name;
}

TEST_F(OsdDriver, SplashShowsForNinetyEightRunsIsErasedOnTheNinetyNinthThenTheDisplayStarts)
{
    // The shipped layout.
    std::ifstream shipped(std::string(KORVANE_OSD_PLUGIN_DIR) + "/KORVANE_VELTRIX27G.OSD", std::ios::binary);
    CImage image;
    shipped.read((char*)image.bytes.data(), (std::streamsize)image.bytes.size());
    ASSERT_EQ(4096, shipped.gcount());
    Start(image);
    Run();
    EXPECT_EQ("  VELTRIX27 V:2.25", Cells(30, 12, 18));
    EXPECT_EQ("Korvane-RC flight video OSD", Cells(30, 25, 27));
    EXPECT_EQ("korvane-rc.osd", Cells(30, 30, 14));
    EXPECT_EQ(1, +m_To.bOsdChanged);
    EXPECT_EQ(0, osd::g_Osd.step);
    ExpectGoldenPicture(m_Pixels, "Run001.png");
    Run(97);   // Run 98
    EXPECT_EQ("  VELTRIX27 V:2.25", Cells(30, 12, 18));
    Run();     // Run 99 erases
    EXPECT_EQ(std::string(18, ' '), Cells(30, 12, 18));
    EXPECT_EQ(std::string(27, ' '), Cells(30, 25, 27));
    EXPECT_EQ(std::string(14, ' '), Cells(30, 30, 14));
    EXPECT_EQ(0, osd::g_Osd.step);
    ExpectGoldenPicture(m_Pixels, "Run099.png");
    Run();     // Run 100: the first step of the round robin
    EXPECT_EQ(1, osd::g_Osd.step);
    EXPECT_EQ(1000, osd::g_Osd.splashCounter);
    EXPECT_EQ(1, +m_To.bOsdChanged);
    // The horizon is drawn from now on: level flight puts both markers on row 17.
    EXPECT_EQ(148, CellCode(26, 17));
    EXPECT_EQ(148, CellCode(38, 17));
    ExpectGoldenPicture(m_Pixels, "Run100.png");
}

TEST_F(OsdDriver, ReceiverSupplyFollowsTheBatteryAndTheClockCountsRuns)
{
    Start(CImage());
    const struct
    {
        float volts;
        int rx;
    } cases[] = {{0.9f, 48}, {1.0f, 49}, {1.2f, 50}, {1.3f, 51}};
    for (const auto& c : cases)
    {
        m_From.fBatteryVoltage = c.volts;
        Run();
        EXPECT_EQ(c.rx, osd::g_Osd.rxVoltage10) << c.volts;
    }
    Run(3000 - 4);
    EXPECT_EQ(1, osd::g_Osd.flightMinutes);
    EXPECT_EQ(0, osd::g_Osd.flightSeconds);
    Run(2999);
    EXPECT_EQ(1, osd::g_Osd.flightMinutes);
    EXPECT_EQ(59, osd::g_Osd.flightSeconds);
}

TEST_F(OsdDriver, InternalTemperatureStaysWithinItsRange)
{
    Start(CImage());
    PastSplash();
    Run(50 * 10);
    EXPECT_EQ(15, osd::g_Osd.internalTempC) << "the engine stopped cools it to 15";
    m_From.afEngineRPM[0] = 12000.0f * 60.0f;
    Run(50 * 80);
    EXPECT_EQ(79, osd::g_Osd.internalTempC);
}

TEST_F(OsdDriver, DerivedValuesFromTheFlightState)
{
    Start(CImage());
    m_From.fStartPosZ = 10.0f;
    m_From.fPosZ = 52.5f;      // 42.5 m over the start: halves to even
    m_From.fVelX = 3.0f;
    m_From.fVelY = 4.0f;       // 5 m/s = 18 km/h
    m_From.fHeading = (float)(90.7 * M_PI / 180.0);
    m_From.fPitch = (float)(M_PI / 6);
    m_From.fRoll = (float)(-M_PI / 2);
    m_From.fPosX = 30.0f;
    m_From.fPosY = 40.0f;
    m_From.afEngineRPM[0] = 6090.0f;
    Run();
    const osd::TOsdState& s = osd::g_Osd;
    EXPECT_EQ(42, s.altitudeM);
    EXPECT_TRUE(s.gpsAltitudeText == "92      ");
    EXPECT_EQ(18, s.groundSpeedKmh);
    EXPECT_EQ(90, s.headingDeg) << "the compass heading, floored";
    EXPECT_EQ(50, s.homeDistanceSimM);
    EXPECT_EQ(180, s.pitchFactor);
    EXPECT_EQ(-60, s.rollFactor);
    EXPECT_EQ(102, s.engineRps) << "101.5 rounds to the even 102";
    m_From.fHeading = (float)(-0.5 * M_PI / 180.0);
    Run();
    EXPECT_EQ(359, s.headingDeg) << "just west of north";
}

// ---- the configuration file ----------------------------------------------------------------

TEST_F(OsdDriver, ConfigurationFileSizes)
{
    std::vector<uint8_t> pattern(4097);
    for (size_t i = 0; i < pattern.size(); i++)
        pattern[i] = (uint8_t)(1 + i % 200);
    const struct
    {
        int size;            // -1: no file
        const char* message; // start of the message, null for none
        int lastFilled;      // the last image byte taken from the file, -1 for none
    } cases[] = {
        {-1, "File ", -1}, {0, "File ", -1}, {63, nullptr, -1}, {64, nullptr, 0},
        {1200, nullptr, 1136}, {4096, nullptr, 4032}, {4097, "File too Long:  4097", -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.size);
        fs::remove(m_Folder / "KORVANE_VELTRIX27G.OSD");
        if (c.size >= 0)
            WriteFile(std::vector<uint8_t>(pattern.begin(), pattern.begin() + c.size));
        Start();
        const osd::TOsdState& s = osd::g_Osd;
        EXPECT_TRUE(s.configured);
        if (c.message)
            EXPECT_EQ(0, std::strncmp(s.messageBox, c.message, std::strlen(c.message))) << s.messageBox;
        else
            EXPECT_STREQ("", s.messageBox);
        for (int i = 0; i < 4097; i++)
            if (s.image[i] != (i <= c.lastFilled ? pattern[i] : 0))
            {
                ADD_FAILURE() << "image byte " << i;
                break;
            }
        Run(2);
        EXPECT_EQ(1, +m_To.bOsdChanged) << "Run goes on whatever the file held";
    }
    // The missing file's message names the full path.
    fs::remove(m_Folder / "KORVANE_VELTRIX27G.OSD");
    Start();
    EXPECT_EQ("File " + m_strFolder + "/KORVANE_VELTRIX27G.OSD, not found", std::string(osd::g_Osd.messageBox));
    Run();
    EXPECT_EQ(0, std::strncmp(m_To.szDebugInfo, "File ", 5)) << "the message heads the debug text";
}

TEST_F(OsdDriver, LabelsIdentificationAndPlacement)
{
    CImage image;
    std::memcpy(&image.bytes[33], "ABC\0XYZ", 7);
    std::memcpy(&image.bytes[791], "Home    ", 8);
    image.Place(osd::EL_POWER_TX, 5, 3);
    Start(image);
    const osd::TOsdState& s = osd::g_Osd;
    EXPECT_TRUE(s.identification == "ABC");
    EXPECT_EQ(0, std::memcmp(s.labels[1], "Home    ", 8));
    EXPECT_EQ(0, std::memcmp(s.labels[2], "\0\0\0\0\0\0\0\0", 8));
    const osd::TOsdPlace p = osd::ElementPlace(osd::EL_POWER_TX);
    EXPECT_EQ(5, p.column);
    EXPECT_EQ(3, p.row);
    std::memset(&image.bytes[33], 'Q', 16);
    Start(image);
    EXPECT_EQ(16, s.identification.n);
}

// ---- the font ------------------------------------------------------------------------------

TEST_F(OsdDriver, FontKeepsTheDisplaysCodesAndShapesEveryOther)
{
    Start(CImage());
    const struct
    {
        int code;
        uint8_t cols[6];
    } fixed[] = {
        {48, {62, 81, 73, 69, 62, 0}},    {65, {126, 17, 17, 17, 126, 0}}, {1, {6, 9, 9, 6, 0, 0}},
        {95, {8, 124, 110, 78, 124, 8}},  {126, {4, 36, 62, 36, 4, 0}},   {144, {1, 1, 1, 1, 1, 1}},
        {148, {16, 16, 16, 16, 16, 16}},  {151, {128, 128, 128, 128, 128, 128}},
        {152, {255, 0, 0, 0, 0, 0}},      {168, {1, 1, 73, 73, 1, 1}},
    };
    const osd::TOsdState& s = osd::g_Osd;
    for (const auto& f : fixed)
        for (int i = 0; i < 6; i++)
            EXPECT_EQ(f.cols[i], s.font[i + 1][f.code]) << "code " << f.code << " column " << i + 1;
    for (int code = 0; code < 256; code++)
    {
        bool empty = true;
        for (int i = 0; i <= 6; i++)
            empty = empty && s.font[i][code] == 0;
        const bool wantEmpty = code == 0 || code == 27 || code == 32 || code == 197 || code == 198 || code == 255;
        EXPECT_EQ(wantEmpty, empty) << "code " << code;
        EXPECT_EQ(0, s.font[0][code]) << "column 0 is never used";
        // The text font keeps to 5 x 7, but for the descenders and the house.
        if (code >= 32 && code <= 126 && code != 95)
        {
            EXPECT_EQ(0, s.font[6][code]) << "column 6 of " << code;
            const bool descends = std::strchr(",;gjpqy", code) != nullptr;
            for (int i = 1; i <= 5 && !descends; i++)
                EXPECT_EQ(0, s.font[i][code] & 0x80) << "row 7 of " << code;
        }
    }
    // The compass letters' shifted pairs put together give the letter itself.
    for (const auto& l : {std::pair<int, char>{219, 'W'}, {228, 'N'}, {237, 'E'}, {246, 'S'}})
        for (int shift = 2; shift <= 5; shift++)
        {
            const int first = l.first + 1 + 2 * (shift - 2);
            for (int k = 0; k < 5; k++)
            {
                const int col = k + shift;
                const int got = col < 6 ? s.font[col + 1][first] : s.font[col - 6 + 1][first + 1];
                EXPECT_EQ(s.font[k + 1][(int)l.second], got) << l.second << " shift " << shift;
            }
        }
}

// ---- drawing and number formats --------------------------------------------------------------

TEST_F(OsdDriver, GlyphsWriteAllTheirPixelsAndClipAtTheBuffer)
{
    Start(CImage());
    osd::TOsdState& s = osd::g_Osd;
    s.overlayPixels = m_Pixels.data();
    osd::DrawText(osd::TOsdText("8"), 2, 2);
    EXPECT_EQ('8', CellCode(2, 2));
    osd::DrawText(osd::TOsdText("-"), 2, 2);
    EXPECT_EQ('-', CellCode(2, 2)) << "no trace of the 8";
    osd::DrawText(osd::TOsdText(" "), 2, 2);
    EXPECT_EQ(' ', CellCode(2, 2));
    s.inkAlpha = 40;
    osd::DrawText(osd::TOsdText("A"), 3, 2);
    EXPECT_EQ(40, Alpha(6 * 3 - 5, 8 * 2 - 7 + 1));
    EXPECT_EQ(0, Alpha(6 * 3 - 5, 8 * 2 - 7));
    s.inkAlpha = 255;
    // The cursor's column or row 0 draws nothing.
    s.cursorText.Set("X");
    for (auto cell : {std::pair<int, int>{0, 5}, {5, 0}})
    {
        s.cursorColumn = cell.first, s.cursorRow = cell.second;
        osd::DrawTextAtCursor();
    }
    // A text running out of the buffer is cut after x = 511: cell 84 starts at x = 499, so two
    // H fit whole and the third shows its first column only.
    m_Pixels.assign(m_Pixels.size(), 0);
    osd::DrawText(osd::TOsdText("HHHH"), 84, 64);
    osd::PutPixel(512, 0, 255), osd::PutPixel(0, 512, 255), osd::PutPixel(-1, 3, 255), osd::PutPixel(3, -1, 255);
    int set = 0, want = 0;
    for (size_t i = 3; i < m_Pixels.size(); i += 4)
        set += m_Pixels[i] != 0;
    for (int i = 1; i <= 6; i++)
        want += 2 * __builtin_popcount(s.font[i]['H']);
    want += __builtin_popcount(s.font[1]['H']);
    EXPECT_EQ(want, set);
    EXPECT_EQ('H', CellCode(84, 64));
}

TEST(OsdFormats, NumberTexts)
{
    osd::TOsdText t;
    const struct
    {
        int n;
        bool four;
        const char* want;
    } pads[] = {{7, false, "  7"}, {-12, false, "-12"}, {12345, true, "12345"}, {12, true, "  12"}};
    for (const auto& p : pads)
    {
        if (p.four)
            osd::PadLeft4(&t, p.n);
        else
            osd::PadLeft3(&t, p.n);
        EXPECT_TRUE(t == p.want) << p.n << " gave [" << t.Str() << "]";
    }
    const struct
    {
        double v;
        const char* pattern;
        const char* want;
    } formats[] = {
        {9.9, "00.0", "09.9"},  {12.45, "00.0", "12.4"}, {5, "00", "05"},       {123, "00", "123"},
        {-5, "00", "-05"},      {7, " 00", " 07"},       {5.0, " 0.0", " 5.0"}, {20, "000.0", "020.0"},
        {2.5, "00", "02"},      {3.5, "00", "04"},       {-0.04, "00.0", "00.0"},
    };
    for (const auto& f : formats)
    {
        osd::FormatPattern(&t, f.v, f.pattern);
        EXPECT_TRUE(t == f.want) << f.v << " " << f.pattern << " gave [" << t.Str() << "]";
    }
    EXPECT_EQ(2, osd::RoundEven(2.5));
    EXPECT_EQ(-2, osd::RoundEven(-2.5));
    EXPECT_EQ(0, osd::RoundEven(std::nan("")));
}

}  // namespace
