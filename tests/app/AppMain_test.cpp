// Start-up switches, the exit and restart requests, the transfer argument checks and the
// window title.
#include "app/App_Main.h"
#include "app/App_Tools.h"
#include "app/Halvex.h"
#include "../common/TestSupport.h"
#include "core/DirTable.h"
#include "core/Win_Registry.h"
#include "platform/Plat_Env.h"
#include "platform/Plat_FS.h"
#include "platform/Plat_Registry.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
// These tests call start-up and shutdown helpers directly, without opening the application.
// Switches, transfer arguments and the title are checked from inputs to results. The exit test
// works through two process-wide globals and puts the state back to 0 when done. The output folder
// test arranges environment, registry and working directory before building the directory table,
// and frees that table before building the next.
TEST(AppSwitches, OnlyTheFirstArgumentIsASwitchAndCaseIsIgnored)
{
    const char* reset[] = {"prog", "-R"};
    EXPECT_TRUE(ParseAppSwitches(2, reset).reset);
    // Here "x" is the first argument, so the switch at index 2 is passed over.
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
    // The count of 2 promises an argument but its pointer is null, so the parser has to test the
    // pointer before comparing text.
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
    // A request of 2 leaves the restart flag at the 1 set before; storing the argument as it is
    // would give 2.
    RequestAppExit(2);
    EXPECT_EQ(g_bRestartRequested, 1);
    // The request alone left the state at 1; this step moves it on to 2.
    ProcessExitRequest();
    EXPECT_EQ(g_nAppExitState, 2);
    // Unlike 2, a 0 does replace the earlier choice.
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
    // Streaming a null char pointer is undefined, hence the substitute text for the last case.
    for (const auto& c : cases)
        EXPECT_EQ(IsTransferUrlAllowed(c.url), c.ok) << (c.url ? c.url : "(null)");
}

TEST(AppTransfer, LocalFilesStayInsideTheOutputFolder)
{
    // The folder mixes both separators, and the files below name it either way, so they must be
    // compared as equal. Korvane_RC_other shares the leading characters but is a different folder,
    // which a bare prefix comparison would let in. The path with two ".." steps resolves to
    // /home/u/.local/.bashrc, outside the folder.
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
        // The reason must be empty exactly when the file is allowed, so a refusal without an
        // explanation fails too.
        EXPECT_EQ(why.GetLength() == 0, c.ok) << c.file << ": " << why.c_str();
    }
    // With no output folder there is nothing to stay inside, so even a plain relative name is
    // refused. The null shows that the reason is optional.
    EXPECT_FALSE(IsTransferFileAllowed("a.txt", "", nullptr));
}

// An output folder that cannot be used is never left in silence: the log and a message name it,
// the system's reason and the folder taken instead. A folder below a regular file stands for
// one that cannot be written (the tests run as root, where file modes refuse nothing).
TEST(AppOutputFolder, AnUnusableFolderIsNamedWithTheFolderTakenInstead)
{
    testsupport::CTempDir root;
    root.Write("plain", "not a folder");
    const std::string home = root / "home", exe = root / "prog";
    std::filesystem::create_directories(home);
    std::filesystem::create_directories(exe);
    // Together the cases fix the order of fallback. In the first, no registry value is set and the
    // data folder is a regular file, so the program's folder is taken. In the second, the registry
    // value lies below that file and the data folder steps in.
    struct
    {
        std::string xdgData;
        std::string registry;   // the "output" value; empty: none
        std::string wanted, taken;
    } cases[] = {
        {root / "plain", "", root / "plain/Korvane_RC", exe + "/Korvane_RC"},
        {home + "/data", root / "plain/out", root / "plain/out", home + "/data/Korvane_RC"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.wanted);
        testsupport::CEnvGuard env;
        env.Set("HOME", home.c_str());
        env.Set("XDG_DATA_HOME", c.xdgData.c_str());
        env.Set("XDG_CONFIG_HOME", (home + "/.config").c_str());
        env.Set("KORVANE_DIALOGS", "none");
        PLAT_RegSetFilePath(nullptr);
        // Clears an "output" value left from before, since the first case depends on there being
        // none.
        PLAT_RegDeleteKey(PLAT_REG_HKCU, KORVANE_REGISTRY_KEY);
        if (!c.registry.empty())
        {
            ASSERT_TRUE(RegistryWriteString(REG_ROOT_CURRENT_USER, KORVANE_REGISTRY_KEY, "output", c.registry.c_str()));
        }
        // The first case expects its folder below exe, so the working directory has to be set
        // before InitDirTable runs.
        ASSERT_TRUE(PLAT_SetCwd(exe.c_str()));
        testing::internal::CaptureStdout();
        InitDirTable();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(PLAT_NativePath(g_DirTable[DIR_OUTPUT]), c.taken);
        // Capture starts after InitDirTable, so what is checked below comes from the report
        // itself.
        testsupport::CLogCapture log;
        testing::internal::CaptureStderr();
        ReportOutputFolderMoved();
        const std::string shown = testing::internal::GetCapturedStderr();
        // The ending is the system's text for ENOTDIR, which creating a folder below a regular
        // file yields.
        const std::string why = "it cannot be created: Not a directory";
        EXPECT_TRUE(log.Has("WARN")) << log.Text();
        EXPECT_TRUE(log.Has("The output folder <" + c.wanted + "> cannot be used: " + why +
                            ". The output folder <" + c.taken + "> is used instead"))
            << log.Text();
        EXPECT_NE(shown.find("The output folder " + c.wanted + " cannot be used: " + why +
                             ". Korvane RC keeps its settings, logs and flights in " + c.taken + " instead"),
                  std::string::npos)
            << shown;
        PLAT_RegDeleteKey(PLAT_REG_HKCU, KORVANE_REGISTRY_KEY);
        FreeDirTable();
    }
    // A usable folder says nothing.
    testsupport::CEnvGuard env;
    // The loop removed the registry value, so this data folder is the first choice, and it can be
    // created under home.
    env.Set("XDG_DATA_HOME", (home + "/data").c_str());
    env.Set("XDG_CONFIG_HOME", (home + "/.config").c_str());
    ASSERT_TRUE(PLAT_SetCwd(exe.c_str()));
    testing::internal::CaptureStdout();
    InitDirTable();
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(GetOutputFolderPassedOver(nullptr, nullptr));
    FreeDirTable();
}

TEST(AppWindowTitle, NamesModelAndScenarioOrQuestionMarks)
{
    CStr title;
    FormatWindowTitle(&title, "Trainer40", "Island");
    EXPECT_STREQ(title.c_str(), "Korvane RC v6.41       Trainer40 @ Island");
    // Null and empty both become "?". The same string is reused, so the call must replace the
    // earlier title and not append to it.
    FormatWindowTitle(&title, nullptr, "");
    EXPECT_STREQ(title.c_str(), "Korvane RC v6.41       ? @ ?");
}
}  // namespace
