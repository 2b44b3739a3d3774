// Start-up switches, the exit and restart requests, the transfer argument checks and the
// window title.
#include "app/App_Main.h"
#include "app/App_Tools.h"
#include "app/Halvex.h"

#include <gtest/gtest.h>

namespace
{
TEST(AppSwitches, OnlyTheFirstArgumentIsASwitchAndCaseIsIgnored)
{
    const char* reset[] = {"prog", "-R"};
    EXPECT_TRUE(ParseAppSwitches(2, reset).reset);
    const char* late[] = {"prog", "x", "-r"};
    EXPECT_FALSE(ParseAppSwitches(3, late).reset);
    const char* none[] = {"prog"};
    EXPECT_FALSE(ParseAppSwitches(1, none).reset);
    const char* dbgs[] = {"prog", "-dbgs"};
    TAppSwitches s = ParseAppSwitches(2, dbgs);
    EXPECT_TRUE(s.dbgs);
    EXPECT_FALSE(s.reset || s.download || s.upload || s.startScenario);
    const char* merge[] = {"prog", "-pomerge", "a", "b"};
    EXPECT_TRUE(ParseAppSwitches(4, merge).poMerge);
    const char* nullArg[] = {"prog", nullptr};
    EXPECT_FALSE(ParseAppSwitches(2, nullArg).reset);
}

TEST(AppExit, RequestIsConfirmedAtTheNextFrameAndRestartTwoKeepsTheChoice)
{
    g_nAppExitState = 0;
    g_bRestartRequested = 0;
    RequestAppExit(1);
    EXPECT_EQ(g_nAppExitState, 1);
    EXPECT_EQ(g_bRestartRequested, 1);
    RequestAppExit(2);
    EXPECT_EQ(g_bRestartRequested, 1);
    ProcessExitRequest();
    EXPECT_EQ(g_nAppExitState, 2);
    RequestAppExit(0);
    EXPECT_EQ(g_bRestartRequested, 0);
    g_nAppExitState = 0;
}

TEST(AppTransfer, OnlyHttpsAddressesAreDownloaded)
{
    struct
    {
        const char* url;
        bool ok;
    } cases[] = {
        {"http://example.org/a.zip", false},
        {"https://example.org/a.zip", true},
        {"HTTPS://example.org/", true},
        {"file:///etc/passwd", false},
        {"ftp://example.org/a", false},
        {"https://", false},
        {"http:///a", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n-x", false},
        {"", false},
        {nullptr, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsTransferUrlAllowed(c.url), c.ok) << (c.url ? c.url : "(null)");
}

TEST(AppTransfer, LocalFilesStayInsideTheOutputFolder)
{
    const char* out = "/home/u/.local/share\\Korvane_RC";
    struct
    {
        const char* file;
        bool ok;
    } cases[] = {
        {"/home/u/.local/share/Korvane_RC/temp/update.zip", true},
        {"/home/u/.local/share\\Korvane_RC\\stats.txt", true},
        {"temp\\update.zip", true},
        {"/home/u/.local/share/Korvane_RC", false},
        {"/home/u/.local/share/Korvane_RC_other/x", false},
        {"/home/u/.local/share/Korvane_RC/../../.bashrc", false},
        {"..\\x", false},
        {"/etc/passwd", false},
        {"", false},
    };
    for (const auto& c : cases)
    {
        CStr why;
        EXPECT_EQ(IsTransferFileAllowed(c.file, out, &why), c.ok) << c.file;
        EXPECT_EQ(why.GetLength() == 0, c.ok) << c.file << ": " << why.c_str();
    }
    EXPECT_FALSE(IsTransferFileAllowed("a.txt", "", nullptr));
}

TEST(AppWindowTitle, NamesModelAndScenarioOrQuestionMarks)
{
    CStr title;
    FormatWindowTitle(&title, "Trainer40", "Island");
    EXPECT_STREQ(title.c_str(), "Korvane RC v6.41       Trainer40 @ Island");
    FormatWindowTitle(&title, nullptr, "");
    EXPECT_STREQ(title.c_str(), "Korvane RC v6.41       ? @ ?");
}
}  // namespace
