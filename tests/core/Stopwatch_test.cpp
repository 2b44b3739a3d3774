// Stopwatches on the replaceable clock, video time during capture, and the calendar texts.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "core/FrameClock.h"
#include "core/FrameClockHooks.h"
#include "core/Stopwatch.h"
#include "platform/Plat_Time.h"

namespace {

// Tests stopwatches and time texts on a fake platform clock, so elapsed times are exact and no
// test has to wait. Tests move the clock with m_Time.Advance, and those on video capture also
// raise g_FrameCounter, which supplies the time while recording. SetUp installs the clock and
// clears the frame counter, and TearDown ends any recording and removes the clock again. The
// format and calendar tests with fixed times do without this fixture.
class StopwatchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PLAT_SetTimeSource(&m_Time);
        g_FrameCounter = 0;
    }
    void TearDown() override
    {
        // A test may end while recording is still on, which would leave the stopwatches of later
        // tests in capture mode.
        SetAviRecordingState(false, 25);
        PLAT_SetTimeSource(nullptr);
    }
    CPlatFakeTime m_Time;
};

TEST_F(StopwatchTest, RunsWithTheClockAndPauseHoldsTheReading)
{
    CStopwatch sw;
    EXPECT_TRUE(sw.IsStopped());
    EXPECT_DOUBLE_EQ(sw.GetElapsed(), 0.0);

    sw.Restart();
    m_Time.Advance(1.5);
    EXPECT_DOUBLE_EQ(sw.GetElapsed(), 1.5);
    m_Time.Advance(0.25);
    sw.Pause();
    m_Time.Advance(10.0);
    // 1.5 and 0.25 seconds ran before the pause, and the 10 after it do not count. The second
    // reading shows that asking does not change the state.
    EXPECT_DOUBLE_EQ(sw.GetElapsed(), 1.75);
    EXPECT_DOUBLE_EQ(sw.GetElapsed(), 1.75);

    sw.Clear();
    EXPECT_DOUBLE_EQ(sw.GetElapsed(), 0.0);
    EXPECT_TRUE(sw.IsStopped());
}

// Restart on a running stopwatch drops the 3 seconds so far and keeps running. Reset also goes to
// zero, and its argument decides whether the stopwatch then runs or stands still.
TEST_F(StopwatchTest, RestartStartsFromZeroAndResetChoosesRunning)
{
    CStopwatch sw;
    sw.Restart();
    m_Time.Advance(3.0);
    sw.Restart();
    EXPECT_DOUBLE_EQ(sw.GetElapsed(), 0.0);

    m_Time.Advance(2.0);
    EXPECT_TRUE(sw.Reset(false).IsStopped());
    EXPECT_DOUBLE_EQ(sw.GetElapsed(), 0.0);
    sw.Reset(true);
    m_Time.Advance(0.5);
    EXPECT_DOUBLE_EQ(sw.GetElapsed(), 0.5);
}

TEST_F(StopwatchTest, CaptureAdvancesOneVideoFramePerFrameThenRealTimeContinues)
{
    SetAviRecordingState(true, 25);
    g_FrameCounter = 100;
    CStopwatch sw;
    sw.Restart();
    for (int i = 0; i < 5; ++i) {
        m_Time.Advance(0.7);   // the real time of a frame does not matter while capturing
        ++g_FrameCounter;
    }
    // Five frames at 25 per second make 0.2 s, although the clock moved by 3.5 s.
    EXPECT_NEAR(sw.GetElapsed(), 0.2, 1e-12);
    EXPECT_NEAR(sw.GetElapsed(), 0.2, 1e-12);   // no new frame, no new time

    // Leaving capture must not bring in the real time that passed during it: the reading goes on
    // from 0.2 to 1.2, not to 4.5.
    SetAviRecordingState(false, 25);
    m_Time.Advance(1.0);
    EXPECT_NEAR(sw.GetElapsed(), 1.2, 1e-9);
}

TEST_F(StopwatchTest, CaptureWithoutFrameRateKeepsRealTime)
{
    // A rate of 0 gives no length for a frame, so the clock stays in use and the three frames
    // below add nothing.
    SetAviRecordingState(true, 0);
    CStopwatch sw;
    sw.Restart();
    g_FrameCounter += 3;
    m_Time.Advance(0.5);
    EXPECT_DOUBLE_EQ(sw.GetElapsed(), 0.5);
    EXPECT_FALSE(CStopwatch::IsOnVideoTime());
}

// The cases sit at the limits of each format. FormatDuration changes units at an hour and a day
// and stops at 99d:99h:59m, which 8640000 s, or 100 days, reaches. FormatMinSecInt shows ##:##
// from 6000 s on. FormatMinSec with true holds the minutes at 99 but keeps the seconds, so 6001 s
// gives 99m:01s and not 100m:01s. Fractions are cut off: 65.9 reads as 1:05.
TEST(StopwatchFormat, DurationsAndClockTexts)
{
    // Each function reuses its buffer, so every text is copied as soon as it is made.
    struct { std::function<std::string()> make; const char* want; } cases[] = {
        {[] { return std::string(FormatDuration(59.0f)); }, "00m:59s"},
        {[] { return std::string(FormatDuration(3600.0f)); }, "01h:00m:00s"},
        {[] { return std::string(FormatDuration(90000.0f)); }, "01d:01h:00m"},
        {[] { return std::string(FormatDuration(8640000.0f)); }, "99d:99h:59m"},
        {[] { return std::string(FormatMinSecInt(5999)); }, "99:59"},
        {[] { return std::string(FormatMinSecInt(6000)); }, "##:##"},
        {[] { return std::string(FormatMinSecInt(65)); }, " 1:05"},
        {[] { return std::string(FormatMinSecShort(65.9f)); }, " 1:05"},
        {[] { return std::string(FormatMinSec(6001.0f, true)); }, "99m:01s"},
        {[] { return std::string(FormatMinSec(6001.0f, false)); }, "100m:01s"},
        {[] { return std::string(FormatHourMin(3723.0f)); }, "01h:02m"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.make(), c.want);
}

// The results live in three buffers used in turn, so a caller can hold three texts at once and has
// to copy any it needs longer.
TEST(StopwatchFormat, FormatHmsKeepsThreeResults)
{
    const char* a = FormatHMS(3723.0f);
    const char* b = FormatHMS(59.0f);
    const char* c = FormatHMS(7200.0f);
    EXPECT_STREQ(a, "01:02:03");
    EXPECT_STREQ(b, "00:00:59");
    EXPECT_STREQ(c, "02:00:00");
    FormatHMS(1.0f);
    EXPECT_STREQ(a, "00:00:01");   // the fourth call reuses the first buffer
}

TEST(StopwatchCalendar, DateTemplateReplacesFirstTokensInPlace)
{
    // Noon keeps the date whatever the machine's time zone and daylight-saving rules.
    const uint32_t t = (uint32_t)(MakeTime(2026, 3, 5) + 12 * 3600);
    // Just the first match of a token is replaced, so YY-YY keeps its second part. YYYY has to be
    // matched before YY, or a four-letter year would be split.
    struct { const char* templ; const char* want; } cases[] = {
        {"DD/MM/YYYY", "05/03/2026"},
        {"YYYYMMDD", "20260305"},
        {"YY-YY", "26-YY"},
    };
    for (const auto& c : cases) {
        char text[32];
        // The template is rewritten in place, so it needs a writable copy and not the literal
        // itself.
        std::strcpy(text, c.templ);
        ApplyDateTemplate(text, t);
        EXPECT_STREQ(text, c.want) << c.templ;
    }
    EXPECT_STREQ(FormatDateDMY(t), "05/03/2026");
    int y, m, d;
    GetDate(y, m, d, t);
    // Packs the three parts into one number, 2026 x 10000 + 3 x 100 + 5, so a single check covers
    // them all.
    EXPECT_EQ(y * 10000 + m * 100 + d, 20260305);
}

TEST_F(StopwatchTest, NowComesFromThePlatformClock)
{
    // Sets the local time directly. A time argument of 0 in the calls below stands for now and
    // reads these fields.
    m_Time.local = TPlatLocalTime{2031, 12, 24, 7, 8, 9, 0, 3};
    EXPECT_STREQ(FormatDateTime(0), "31/12/24 07:08:09");
    // The second argument is the separator, and 0 leaves it out.
    EXPECT_STREQ(FormatDateCompact(0, 0), "20311224");
    EXPECT_STREQ(FormatDateCompact(0, '-'), "2031-12-24");
    EXPECT_STREQ(FormatTimeHM(0), "07:08");
    char text[] = "hh:mm:ss x";
    ApplyDateTemplate(text, 0);
    EXPECT_STREQ(text, "07:08:09 x");
    // The time in seconds comes from a field of its own, which the change to the local time above
    // does not touch.
    EXPECT_EQ(GetTimeNow(), m_Time.unixTime);
}

} // namespace
