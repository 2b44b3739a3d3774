// The directory set on a fresh account, the output folder from the registry, the registry
// functions, the install information, the writable-folder probe, the temporary-folder cleanup
// and the configuration reset.
#include "core/DirTable.h"
#include "core/Str.h"
#include "core/Win_Registry.h"
#include "core/Win_Ver.h"
#include "ConfigTestEnv.h"
#include "LogTestUtil.h"
#include "platform/Plat_FS.h"
#include "platform/Plat_Registry.h"

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace
{
// The program builds paths with '\'; the OS sees '/'.
std::string Native(const char* programPath)
{
    std::string s = programPath;
    for (char& c : s)
        if (c == '\\')
            c = '/';
    return s;
}
}  // namespace

// A fresh home folder (nothing below it yet) and a program folder, both temporary.
class DirTableTest : public configtest::CFreshAccountTest
{
protected:
    std::string InitCapturingConsole()
    {
        testing::internal::CaptureStdout();
        InitDirTable();
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(DirTableTest, FreshAccountGetsTheUserDataFolderAndItsSubFolders)
{
    std::string console = InitCapturingConsole();
    const std::string output = m_home + "/.local/share\\Korvane_RC";
    EXPECT_STREQ(g_DirTable[DIR_EXE], m_exe.c_str());
    EXPECT_EQ(g_DirTable[DIR_PLUGIN], m_exe + "\\Plugin\\");
    EXPECT_EQ(g_DirTable[DIR_DBGS], m_exe + "\\DBGS\\");
    for (int slot : {DIR_AIRFOIL, DIR_MODEL, DIR_TEXTURES, DIR_3D, DIR_CONFIG, DIR_SOUND})
        EXPECT_EQ(g_DirTable[slot], m_exe + "\\Data\\") << slot;
    EXPECT_EQ(g_DirTable[DIR_OUTPUT], output);
    EXPECT_EQ(g_DirTable[DIR_TEMP], output + "\\temp");
    EXPECT_EQ(g_DirTable[DIR_LOG], output + "\\log");
    EXPECT_EQ(g_DirTable[DIR_SNAPSHOT], output + "\\snapshot");
    for (int slot : {DIR_OUTPUT, DIR_TEMP, DIR_LOG, DIR_SNAPSHOT})
    {
        EXPECT_TRUE(fs::is_directory(Native(g_DirTable[slot]))) << g_DirTable[slot];
        EXPECT_NE(console.find("INSTALLER: Create dir <" + Native(g_DirTable[slot]) + "> OK\n"), std::string::npos);
    }
    // Nothing to create the second time.
    EXPECT_EQ(InitCapturingConsole(), "");
    EXPECT_STREQ(DirTableLogName(DIR_3D), "3D");
    EXPECT_EQ(DirTableLogName(DIR_PLUGIN), nullptr);
}

TEST_F(DirTableTest, RegistryOutputIsUsedAsItStandsWhenUsable)
{
    std::string chosen = m_root / "chosen/output";
    ASSERT_TRUE(RegistryWriteString(REG_ROOT_CURRENT_USER, KORVANE_REGISTRY_KEY, "output", chosen.c_str()));
    InitCapturingConsole();
    EXPECT_EQ(g_DirTable[DIR_OUTPUT], chosen);
    EXPECT_EQ(g_DirTable[DIR_LOG], chosen + "\\log");
    EXPECT_TRUE(fs::is_directory(chosen + "/log"));

    // A value that cannot be a folder (below a regular file) falls back to the user data folder.
    m_root.Write("plain.txt", "x");
    std::string bad = m_root / "plain.txt/sub";
    ASSERT_TRUE(RegistryWriteString(REG_ROOT_CURRENT_USER, KORVANE_REGISTRY_KEY, "output", bad.c_str()));
    InitCapturingConsole();
    EXPECT_EQ(g_DirTable[DIR_OUTPUT], m_home + "/.local/share\\Korvane_RC");
}

// The registry may name any folder. The program takes it as its output folder only when it is
// the program's own (its marker, or the settings of an earlier version with the program's keys)
// or empty; a folder of the user's gets a "Korvane_RC" folder of the program's inside, and
// nothing of the user's is deleted, even in a "temp" folder of theirs.
TEST_F(DirTableTest, RegistryFolderIsAdoptedOnlyWhenItIsTheProgramsOwn)
{
    const std::string settings = m_root.ReadFile(std::string(KORVANE_DATA_DIR) + "Config2_default.txt");
    ASSERT_NE(settings.find(".SELECTED_MODEL"), std::string::npos);
    struct TCase
    {
        const char* folder;      // below the test root
        const char* userFile;    // made in it before the start (null: none)
        std::string content;
        bool adopted;            // used as it stands, else "Korvane_RC" inside it
    } cases[] = {
        {"Documents", "notes.txt", "mine", false},
        {"Documents2", "temp/holiday.jpg", "mine", false},
        {"EmptyFolder", nullptr, "", true},
        {"Marked", ".korvane_rc_output", "mine", true},
        {"OldUser", "Config2.txt", settings, true},
        {"SomeonesConfig2", "Config2.txt", "mine", false},
        {"OldLog", "log/Log.txt", "mine", false},
        {"Elsewhere/Korvane_RC", "Flight.MDL", "mine", false},
    };
    for (const TCase& c : cases)
    {
        const std::string named = m_root / c.folder;
        fs::create_directories(named);
        if (c.userFile)
        {
            fs::create_directories(fs::path(named + "/" + c.userFile).parent_path());
            std::ofstream(named + "/" + c.userFile) << c.content;
        }
        ASSERT_TRUE(RegistryWriteString(REG_ROOT_CURRENT_USER, KORVANE_REGISTRY_KEY, "output", named.c_str()));
        InitCapturingConsole();
        const std::string expected = c.adopted ? named : named + "\\Korvane_RC";
        EXPECT_EQ(g_DirTable[DIR_OUTPUT], expected) << c.folder;
        EXPECT_TRUE(fs::exists(Native(expected.c_str()) + "/.korvane_rc_output")) << c.folder;
        testing::internal::CaptureStdout();
        ClearTempDir();
        testing::internal::GetCapturedStdout();
        if (c.userFile)
        {
            EXPECT_EQ(m_root.ReadFile(named + "/" + c.userFile), c.content) << c.folder;
        }
        // The next start keeps the folder it chose.
        ASSERT_TRUE(RegistryWriteString(REG_ROOT_CURRENT_USER, KORVANE_REGISTRY_KEY, "output", g_DirTable[DIR_OUTPUT]));
        InitCapturingConsole();
        EXPECT_EQ(g_DirTable[DIR_OUTPUT], expected) << c.folder;
    }
}

// The program works in its own folder; a relative registry value means what it meant where the
// program was started.
TEST_F(DirTableTest, RelativeRegistryFolderIsTakenFromTheStartFolder)
{
    SetStartFolder(m_root.Path().c_str());
    ASSERT_TRUE(RegistryWriteString(REG_ROOT_CURRENT_USER, KORVANE_REGISTRY_KEY, "output", "rel/out"));
    InitCapturingConsole();
    SetStartFolder(nullptr);
    EXPECT_EQ(g_DirTable[DIR_OUTPUT], m_root.Path() + "\\rel/out");
    EXPECT_TRUE(fs::is_directory(m_root / "rel/out/log"));
    EXPECT_FALSE(fs::exists(m_exe + "/rel"));
}

// A kill during a save leaves the temporary file of the safe writer; the next run that holds
// the output folder removes it, and nothing else.
TEST_F(DirTableTest, TemporaryFilesOfInterruptedSavesGoAtTheNextStart)
{
    InitCapturingConsole();
    Open();
    const std::string output = Native(g_DirTable[DIR_OUTPUT]);
    std::ofstream(output + "/.Config2.txt.tmpAb12Cd") << "half";
    std::ofstream(Native(g_DirTable[DIR_LOG]) + "/.Log.txt.tmpZZ9911") << "half";
    std::ofstream(output + "/.notes.tmp") << "mine";
    std::ofstream(output + "/Config2.txt.tmpAb12Cd") << "mine";
    EXPECT_EQ(RemoveLeftoverTempFiles(), 0);   // without the lock another run may be saving
    ASSERT_EQ(LockOutputFolder(), 1);
    EXPECT_EQ(RemoveLeftoverTempFiles(), 2);
    UnlockOutputFolder();
    EXPECT_FALSE(fs::exists(output + "/.Config2.txt.tmpAb12Cd"));
    EXPECT_FALSE(fs::exists(Native(g_DirTable[DIR_LOG]) + "/.Log.txt.tmpZZ9911"));
    EXPECT_TRUE(fs::exists(output + "/.notes.tmp"));
    EXPECT_TRUE(fs::exists(output + "/Config2.txt.tmpAb12Cd"));
    EXPECT_NE(NewText().find("Removed temporary file"), std::string::npos);
}

TEST_F(DirTableTest, InstallInfoRoundTripsThroughTheRegistry)
{
    InitCapturingConsole();
    Open();
    WriteInstallInfo();
    const struct
    {
        const char* key;
        const char* name;
        std::string expected;
    } cases[] = {
        {KORVANE_REGISTRY_KEY, "path", m_exe},
        {KORVANE_REGISTRY_KEY, "output", g_DirTable[DIR_OUTPUT]},
        {KORVANE_REGISTRY_KEY, "version", "6.41"},
        {KORVANE_UNINSTALL_KEY, "DisplayName", "Korvane RC"},
        {KORVANE_UNINSTALL_KEY, "DisplayVersion", "6.41"},
        {KORVANE_UNINSTALL_KEY, "Publisher", "Korvane RC"},
        {KORVANE_UNINSTALL_KEY, "UninstallString", m_exe + "\\uninstall.exe"},
        {KORVANE_UNINSTALL_KEY, "InstallLocation", m_exe},
    };
    for (const auto& c : cases)
    {
        CStr value;
        EXPECT_TRUE(RegistryReadString(REG_ROOT_CURRENT_USER, c.key, c.name, &value)) << c.name;
        EXPECT_EQ(std::string(value), c.expected) << c.name;
    }
    CStr help;
    ASSERT_TRUE(RegistryReadString(REG_ROOT_CURRENT_USER, KORVANE_UNINSTALL_KEY, "HelpLink", &help));
    EXPECT_EQ(std::string(help).substr(help.GetLength() - 12), "/rt/help.htm");
    const std::string registry = m_home + "/.config/Korvane_RC/registry.txt";
    EXPECT_TRUE(fs::exists(registry));
    EXPECT_NE(NewText().find("REGISTRY\tKey was created: " KORVANE_UNINSTALL_KEY), std::string::npos);

    // The next start finds every value in place and writes nothing (a rewrite makes a new file).
    struct stat before, after;
    ASSERT_EQ(stat(registry.c_str(), &before), 0);
    WriteInstallInfo();
    ASSERT_TRUE(RegistryWriteString(REG_ROOT_CURRENT_USER, KORVANE_REGISTRY_KEY, "version", "6.41"));
    ASSERT_EQ(stat(registry.c_str(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(NewText().find("Key was created"), std::string::npos);
}

// An update that ships no program records its higher version; starting the older program must
// not lower it, or the next update's prerequisite check refuses. "path" and "output" still follow
// every start.
TEST_F(DirTableTest, InstallInfoRaisesTheVersionButNeverLowersIt)
{
    InitCapturingConsole();
    Open();
    const struct
    {
        const char* recorded;   // nullptr: no value
        const char* after;
    } cases[] = {{nullptr, "6.41"}, {"6.30", "6.41"}, {"", "6.41"}, {"6.41", "6.41"}, {"6.50", "6.50"}, {"10.2", "10.2"}};
    for (const auto& c : cases)
    {
        PLAT_RegDeleteKey(PLAT_REG_HKCU, KORVANE_REGISTRY_KEY);
        ASSERT_TRUE(RegistryWriteString(REG_ROOT_CURRENT_USER, KORVANE_REGISTRY_KEY, "path", "/elsewhere"));
        if (c.recorded)
        {
            ASSERT_TRUE(RegistryWriteString(REG_ROOT_CURRENT_USER, KORVANE_REGISTRY_KEY, "version", c.recorded));
        }
        WriteInstallInfo();
        CStr version, path, output;
        RegistryReadString(REG_ROOT_CURRENT_USER, KORVANE_REGISTRY_KEY, "version", &version);
        RegistryReadString(REG_ROOT_CURRENT_USER, KORVANE_REGISTRY_KEY, "path", &path);
        RegistryReadString(REG_ROOT_CURRENT_USER, KORVANE_REGISTRY_KEY, "output", &output);
        EXPECT_STREQ(version, c.after) << (c.recorded ? c.recorded : "(none)");
        EXPECT_EQ(std::string(path), m_exe);
        EXPECT_STREQ(output, g_DirTable[DIR_OUTPUT]);
    }
}

TEST_F(DirTableTest, RegistryFunctions)
{
    Open();
    const int hkcu = REG_ROOT_CURRENT_USER;
    EXPECT_TRUE(RegistryWriteString(hkcu, "SOFTWARE\\Test", "name", "value with\ttab"));
    CStr value("stale");
    EXPECT_TRUE(RegistryReadString(hkcu, "software\\test", "NAME", &value));
    EXPECT_STREQ(value, "value with\ttab");
    EXPECT_TRUE(RegistryHasString(hkcu, "SOFTWARE\\Test", "name"));

    EXPECT_FALSE(RegistryReadString(hkcu, "SOFTWARE\\Test", "missing", &value));
    EXPECT_STREQ(value, "");
    EXPECT_FALSE(RegistryHasString(hkcu, "SOFTWARE\\Test", "missing"));

    // Root 5 names no key: every operation fails.
    EXPECT_FALSE(RegistryWriteString(5, "SOFTWARE\\Test", "name", "v"));
    EXPECT_FALSE(RegistryReadString(5, "SOFTWARE\\Test", "name", &value));
    EXPECT_NE(NewText().find("ERROR\t"), std::string::npos);

    // A buffer too small for the text fails and is left cleared.
    char small[6] = "xxxxx";
    int type = -1;
    EXPECT_FALSE(RegistryRead(&type, hkcu, "SOFTWARE\\Test", "name", small, sizeof(small)));
    EXPECT_EQ(std::string(small, sizeof(small)), std::string(6, '\0'));
    char big[32];
    EXPECT_TRUE(RegistryRead(&type, hkcu, "SOFTWARE\\Test", "name", big, sizeof(big)));
    EXPECT_EQ(type, REG_TYPE_SZ);

    ASSERT_TRUE(PLAT_RegWrite(REG_ROOT_LOCAL_MACHINE, "SOFTWARE\\Test", "UBR", "3803", PLAT_REG_DWORD));
    int number = 0;
    EXPECT_TRUE(RegistryReadDword(REG_ROOT_LOCAL_MACHINE, "SOFTWARE\\Test", "UBR", &number));
    EXPECT_EQ(number, 3803);
    EXPECT_FALSE(RegistryReadDword(REG_ROOT_LOCAL_MACHINE, "SOFTWARE\\Test", "none", &number));
    EXPECT_EQ(number, 0);
}

TEST_F(DirTableTest, WritableProbeNeverTouchesAnExistingFile)
{
    m_root.Write("test", "user data");
    EXPECT_TRUE(IsDirWritable(m_root.Path().c_str()));
    EXPECT_EQ(m_root.Read("test"), "user data");
    int entries = 0;
    for (auto& e : fs::directory_iterator(m_root.Path()))
        entries += e.is_regular_file();
    EXPECT_EQ(entries, 1);
    EXPECT_FALSE(IsDirWritable((m_root / "missing").c_str()));
    EXPECT_FALSE(IsDirWritable((m_root / "test").c_str()));
    EXPECT_FALSE(IsDirWritable(""));
}

TEST_F(DirTableTest, WorkingFolderCheckLooksForTheProgram)
{
    InitCapturingConsole();
    EXPECT_FALSE(IsWorkingDirectoryValid());
    std::ofstream(m_exe + "/Korvane-RC", std::ios::binary) << "";
    EXPECT_TRUE(IsWorkingDirectoryValid());
}

TEST_F(DirTableTest, FileExistsInDirCountsFilesAndFolders)
{
    m_root.Write("DEBUG", "");
    fs::create_directory(m_root / "FLUSH");
    EXPECT_TRUE(FileExistsInDir("DEBUG", m_root.Path().c_str()));
    EXPECT_TRUE(FileExistsInDir("flush", m_root.Path().c_str()));
    EXPECT_FALSE(FileExistsInDir("OTHER", m_root.Path().c_str()));
    EXPECT_TRUE(FileExistsInDir((m_root / "DEBUG").c_str(), nullptr));
}

TEST(PathJoin, AddsOneBackslashOnlyWhereNeeded)
{
    const struct
    {
        const char* folder;
        const char* name;
        const char* expected;
    } cases[] = {
        {"C:\\", "Plugin\\", "C:\\Plugin\\"}, {"a", "b", "a\\b"}, {"", "b", "b"},
        {nullptr, "b", "b"},                  {"/a/", "b", "/a/b"}, {"a\\b", "", "a\\b\\"},
    };
    for (const auto& c : cases)
    {
        CStr out("old");
        PathJoin(&out, c.folder, c.name);
        EXPECT_STREQ(out, c.expected) << (c.folder ? c.folder : "(null)");
    }
    CStr s("file.txt");
    PathPrependDir(&s, "dir");
    EXPECT_STREQ(s, "dir\\file.txt");
    PathJoin(&s, s, "x");   // the output's own text as the folder
    EXPECT_STREQ(s, "dir\\file.txt\\x");
}

TEST_F(DirTableTest, ClearTempDirDeletesOnlyTheFilesInTemp)
{
    InitCapturingConsole();
    std::string temp = Native(g_DirTable[DIR_TEMP]);
    std::string output = Native(g_DirTable[DIR_OUTPUT]);
    std::ofstream(temp + "/a.tmp") << "a";
    std::ofstream(temp + "/b") << "b";
    fs::create_directory(temp + "/sub");
    std::ofstream(temp + "/sub/kept") << "k";
    ASSERT_EQ(mkfifo((temp + "/pipe").c_str(), 0600), 0);   // not a regular file: left alone
    std::ofstream(output + "/Config2.txt") << "c";
    testing::internal::CaptureStdout();
    EXPECT_TRUE(ClearTempDir());
    std::string console = testing::internal::GetCapturedStdout();
    EXPECT_NE(console.find(std::string("Deleting <") + g_DirTable[DIR_TEMP] + "\\a.tmp>\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(temp + "/a.tmp"));
    EXPECT_FALSE(fs::exists(temp + "/b"));
    EXPECT_TRUE(fs::exists(temp + "/sub/kept"));
    EXPECT_TRUE(fs::exists(temp + "/pipe"));
    EXPECT_TRUE(fs::exists(output + "/Config2.txt"));

    // Without a resolved output folder nothing is touched.
    FreeDirTable();
    std::ofstream(temp + "/c") << "c";
    EXPECT_FALSE(ClearTempDir());
    EXPECT_TRUE(fs::exists(temp + "/c"));
}

TEST_F(DirTableTest, RestoreDefaultConfigDeletesTheFiveFilesAndNothingElse)
{
    InitCapturingConsole();
    std::string output = Native(g_DirTable[DIR_OUTPUT]);
    const char* five[] = {"Config2.txt", "Config.txt", "Config_v0600.txt", "Sound.txt", "Instruments.txt"};
    for (const char* name : five)
        std::ofstream(output + "/" + name) << "x";
    for (const char* name : {"Config2_default.txt", "Pilot.lss", "temp/Config2.txt"})
        std::ofstream(output + "/" + name) << "keep";
    testing::internal::CaptureStdout();
    EXPECT_TRUE(RestoreDefaultConfig());
    std::string console = testing::internal::GetCapturedStdout();
    std::string expected;
    for (const char* name : five)
    {
        EXPECT_FALSE(fs::exists(output + "/" + name)) << name;
        expected += std::string("INSTALLER: Deleting <") + g_DirTable[DIR_OUTPUT] + "\\" + name + "> OK\n";
    }
    EXPECT_EQ(console, expected);
    for (const char* name : {"Config2_default.txt", "Pilot.lss", "temp/Config2.txt"})
        EXPECT_TRUE(fs::exists(output + "/" + name)) << name;

    // Missing files are reported and the reset still ends normally.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(RestoreDefaultConfig());
    console = testing::internal::GetCapturedStdout();
    size_t fails = 0;
    for (size_t at = console.find("> FAIL\n"); at != std::string::npos; at = console.find("> FAIL\n", at + 1))
        ++fails;
    EXPECT_EQ(fails, 5u);
}

TEST_F(DirTableTest, VersionLinesGoToTheLog)
{
    Open();
    LogVersion();
    LogWindowsVersion();
    std::string log = NewText();
    EXPECT_NE(log.find("INIT\tKorvane RC v6.41 Build 42310\r\n"), std::string::npos);
    EXPECT_NE(log.find("WinVer\tGetVersionEx()  Operating System Version: "), std::string::npos);
    EXPECT_NE(log.find("WinVer\tRtlGetVersion() Operating System Version: "), std::string::npos);
    EXPECT_NE(log.find("WinVer\tRegistry CurrentVersion  <"), std::string::npos);
    int count = 0;
    const char* const* lines = GetCreditsEnglish(&count);
    EXPECT_EQ(count, 53);
    EXPECT_EQ(std::string(lines[0]).substr(0, 2), "*1");
    GetCreditsSpanish(&count);
    EXPECT_EQ(count, 53);
}
