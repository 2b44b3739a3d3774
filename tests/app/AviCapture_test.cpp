// Video capture of the program window under Xvfb, checked with ffprobe and ffmpeg as a viewer
// would see the file: frame count, size, codec, and the picture the right way up in the right
// colours (top half red, bottom half blue as drawn), also with the 2 x 2 averaging of
// AVI_SUBPIXELS 2. Frames are drawn into the back buffer and read before the swap, as the main
// loop does.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../common/Missing.h"
#include "../common/TestSupport.h"
#include "../common/TestWindow.h"
#include "core/ConfigSet.h"
#include "core/FrameClock.h"
#include "core/FrameClockHooks.h"
#include "fly/FLY_AviCapture.h"
#include "fly/FLY_FeedbackText.h"

namespace
{
using testsupport::Shell;

bool HaveFfprobe() { return !Shell("command -v ffprobe").empty() && !Shell("command -v ffmpeg").empty(); }

// Top half red, bottom half blue; with `stripes`, the red half has one-pixel black columns
// every other pixel (so a 2 x 2 average gives half red).
void DrawFrame(int w, int h, bool stripes)
{
    glViewport(0, 0, w, h);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, h / 2, w, h - h / 2);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    if (stripes)
    {
        glClearColor(0, 0, 0, 1);
        for (int x = 0; x < w; x += 2)
        {
            glScissor(x, h / 2, 1, h - h / 2);
            glClear(GL_COLOR_BUFFER_BIT);
        }
    }
    glDisable(GL_SCISSOR_TEST);
}

class AviCaptureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!testsupport::HaveDisplay())
            KORVANE_MISSING() << "no X display";
        if (!HaveFfprobe())
            KORVANE_MISSING() << "ffprobe and ffmpeg are not installed (Debian package ffmpeg)";
        m_pOld = g_pConfigPropertySet;
        g_pConfigPropertySet = &m_Config;
        m_Config.m_AviOutputDir = m_Dir.c_str();
        m_pOldBoard = g_pFeedbackText;
        g_pFeedbackText = &m_Board;
        ASSERT_TRUE(testsupport::OpenDrawingWindow(200, 150, &m_Cwd));
        m_bOpen = true;
    }
    void TearDown() override
    {
        if (m_bOpen)
            testsupport::CloseDrawingWindow(m_Cwd);
        if (m_pOld || g_pConfigPropertySet == &m_Config)
            g_pConfigPropertySet = m_pOld;
        if (g_pFeedbackText == &m_Board)
            g_pFeedbackText = m_pOldBoard;
    }

    // Films `frames` rendered frames (the first is skipped by the capture) and keeps the file.
    std::string Film(int frames, bool stripes)
    {
        StartAviRecording();
        EXPECT_TRUE(IsAviRecording());
        EXPECT_DOUBLE_EQ(g_FixedFrameTime, 1.0 / m_Config.m_AviFps);
        for (int i = 0; i < frames; ++i)
        {
            WIN_PumpMessages();
            DrawFrame(WIN_GetClientWidth(), WIN_GetClientHeight(), stripes);
            WriteAviFrame();
            PLAT_WindowSwap();
        }
        StopAviRecording(false);
        EXPECT_FALSE(IsAviRecording());
        EXPECT_EQ(g_FixedFrameTime, 0.0);
        return PLAT_NativePath(GetAviFileName());   // a program path, with its backslash
    }

    // r, g, b of the pixel (x, y from the top left) of frame n, decoded by ffmpeg.
    std::vector<int> Pixel(const std::string& file, int n, int x, int y, int w)
    {
        const std::string raw = Shell("ffmpeg -v error -i '" + file + "' -vf 'select=eq(n\\," + std::to_string(n) +
                                    ")' -frames:v 1 -f rawvideo -pix_fmt rgb24 - 2>/dev/null");
        const size_t at = ((size_t)y * w + x) * 3;
        if (raw.size() < at + 3)
            return {};
        return {(uint8_t)raw[at], (uint8_t)raw[at + 1], (uint8_t)raw[at + 2]};
    }

    CPropertySet_Config m_Config;
    CPropertySet_Config* m_pOld = nullptr;
    CFeedbackText m_Board;
    CFeedbackText* m_pOldBoard = nullptr;
    testsupport::CTempDir m_Dir;
    std::string m_Cwd;
    bool m_bOpen = false;
};

TEST_F(AviCaptureTest, TwoSecondsAtTheConfiguredRateSizeAndCodec)
{
    m_Config.m_AviDX = 320;
    m_Config.m_AviDY = 240;
    m_Config.m_AviFps = 15;
    m_Config.m_AviSubpixels = 1;
    m_Config.m_AviCodec = "mjpeg";
    m_Config.m_AviQuality = 9000;
    const std::string file = Film(2 * 15 + 1, false);
    // Named for its codec, quality, size and rate; the window took the video's size.
    EXPECT_NE(file.find("_MJPEG_Q90_320x240_15FPS.avi"), std::string::npos) << file;
    EXPECT_EQ(WIN_GetClientWidth(), 320);
    const std::string probe = Shell("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                                  "stream=codec_name,width,height,nb_read_frames,r_frame_rate -of default=nw=1 '" +
                                  file + "'");
    EXPECT_NE(probe.find("codec_name=mjpeg"), std::string::npos) << probe;
    EXPECT_NE(probe.find("width=320"), std::string::npos) << probe;
    EXPECT_NE(probe.find("height=240"), std::string::npos) << probe;
    EXPECT_NE(probe.find("r_frame_rate=15/1"), std::string::npos) << probe;
    EXPECT_NE(probe.find("nb_read_frames=30"), std::string::npos) << probe;
    // The right way up, in the right colours.
    const std::vector<int> top = Pixel(file, 10, 160, 40, 320), bottom = Pixel(file, 10, 160, 200, 320);
    ASSERT_EQ(top.size(), 3u);
    ASSERT_EQ(bottom.size(), 3u);
    EXPECT_GT(top[0], 200);
    EXPECT_LT(top[2], 60);
    EXPECT_GT(bottom[2], 200);
    EXPECT_LT(bottom[0], 60);
}

TEST_F(AviCaptureTest, SubpixelsTwoAveragesTwoByTwoBlocksOfATwiceLargerWindow)
{
    m_Config.m_AviDX = 160;
    m_Config.m_AviDY = 120;
    m_Config.m_AviFps = 10;
    m_Config.m_AviSubpixels = 2;
    m_Config.m_AviCodec = "ffv1";   // lossless in YUV: only the colour conversion rounds
    const std::string file = Film(6, true);
    EXPECT_EQ(WIN_GetClientWidth(), 320);
    EXPECT_EQ(WIN_GetClientHeight(), 240);
    const std::string probe = Shell("ffprobe -v error -select_streams v:0 -show_entries stream=codec_name,width,height "
                                  "-of default=nw=1 '" + file + "'");
    EXPECT_NE(probe.find("codec_name=ffv1"), std::string::npos) << probe;
    EXPECT_NE(probe.find("width=160"), std::string::npos) << probe;
    const std::vector<int> top = Pixel(file, 2, 80, 30, 160);
    ASSERT_EQ(top.size(), 3u);
    // Red and black columns averaged (without the averaging a pixel would be 255 or 0).
    EXPECT_NEAR(top[0], 127, 8);
    EXPECT_NEAR(top[2], 0, 8);
}

TEST_F(AviCaptureTest, AnUnknownCodecStartsNothingAndSaysSo)
{
    m_Config.m_AviDX = 320;
    m_Config.m_AviDY = 240;
    m_Config.m_AviCodec = "no-such-codec";
    StartAviRecording();
    EXPECT_FALSE(IsAviRecording());
    EXPECT_EQ(g_FixedFrameTime, 0.0);
    EXPECT_EQ(m_Board.CountShown(), 1);
    EXPECT_EQ(Shell("ls '" + m_Dir.Path() + "' | wc -l"), "0\n");
}

// Settings that once threw or overflowed before the window was resized to them: the capture
// starts with each value put into its range, the window takes the corrected size and the board
// says what was corrected.
TEST_F(AviCaptureTest, SettingsOutOfRangeAreCorrectedBeforeTheWindowIsSized)
{
    m_Config.m_AviDX = -640;
    m_Config.m_AviDY = 100000;
    m_Config.m_AviSubpixels = 100000;
    m_Config.m_AviFps = 15;
    m_Config.m_AviCodec = "mjpeg";
    const std::string file = Film(3, false);
    EXPECT_NE(file.find("_16x4096_15FPS.avi"), std::string::npos) << file;
    // By its text, not by what still shows: filming a window 4096 pixels high on a busy machine
    // can outlast the line's four seconds.
    EXPECT_GE(m_Board.Find("Video settings corrected: AVI_DX -640 -> 16, AVI_DY 100000 -> 4096, AVI_SUBPIXELS 100000 -> 2"),
              0);
    EXPECT_GT(WIN_GetClientWidth(), 0);
    EXPECT_LE(WIN_GetClientWidth(), 32);
}

TEST(AviSettings, EveryValueIsPutIntoItsRange)
{
    const struct
    {
        TAviSettingsCheck in, out;
        const char* changed;
    } cases[] = {
        {{640, 480, 15, 1, 7500}, {640, 480, 15, 1, 7500}, ""},
        {{-640, 480, 15, 1, 7500}, {16, 480, 15, 1, 7500}, "AVI_DX -640 -> 16"},
        {{100000, 100000, 15, 100000, 7500}, {4096, 4096, 15, 2, 7500},
         "AVI_DX 100000 -> 4096, AVI_DY 100000 -> 4096, AVI_SUBPIXELS 100000 -> 2"},
        {{640, 0, 100000, 0, -5}, {640, 16, 120, 1, 0}, "AVI_DY 0 -> 16, AVI_FPS 100000 -> 120, AVI_SUBPIXELS 0 -> 1, AVI_QUALITY -5 -> 0"},
        {{2147483647, -2147483647 - 1, 1, 2, 10001}, {4096, 16, 1, 2, 10000},
         "AVI_DX 2147483647 -> 4096, AVI_DY -2147483648 -> 16, AVI_QUALITY 10001 -> 10000"},
    };
    for (const auto& c : cases)
    {
        TAviSettingsCheck s = c.in;
        EXPECT_EQ(CheckAviSettings(s), c.changed);
        EXPECT_EQ(s.width, c.out.width);
        EXPECT_EQ(s.height, c.out.height);
        EXPECT_EQ(s.fps, c.out.fps);
        EXPECT_EQ(s.subpixels, c.out.subpixels);
        EXPECT_EQ(s.quality, c.out.quality);
    }
}

TEST(AviCodecName, NamesCarryTheQualityWhereItMatters)
{
    char b[64];
    EXPECT_STREQ(AviCodecName("mjpeg", 7500, b, sizeof b), "MJPEG_Q75");
    EXPECT_STREQ(AviCodecName("rawvideo", 7500, b, sizeof b), "FullFramesUncompressed");
    EXPECT_STREQ(AviCodecName("ffv1", 7500, b, sizeof b), "FFV1");
    EXPECT_STREQ(AviCodecName("h263p", 100, b, sizeof b), "H263P");
}
}  // namespace
