// The registry text file: round trips, damaged lines, keys and subkeys, default location.
#include "PlatTestUtil.h"

#include "platform/Plat_Registry.h"

#include <algorithm>

namespace
{
// Points the registry at a file in a fresh temporary folder for one test.
class PlatRegistry : public ::testing::Test
{
protected:
    // The path names a file that does not exist yet; the first successful write creates it, which
    // the test of invalid roots relies on.
    void SetUp() override { PLAT_RegSetFilePath((m_tmp / "registry.txt").c_str()); }
    // The path is shared by the whole process. Left set, it would carry over into
    // PlatRegistryLocation, which expects the default place.
    void TearDown() override { PLAT_RegSetFilePath(nullptr); }
    CTempDir m_tmp;
};
} // namespace

TEST_F(PlatRegistry, RoundTripKeepsTabsLineEndsAndBackslashes)
{
    const char* key = "SOFTWARE\\Korvane-RC";
    // Holds each character that could clash with the file's format: tab separates fields, line
    // ends separate entries, and a backslash starts an escape, also as the very last character.
    const std::string nasty = "C:\\Games\\RC\ttab\nline\r\nend\\";
    ASSERT_TRUE(PLAT_RegWrite(PLAT_REG_HKCU, key, "na\tme", nasty.c_str()));
    ASSERT_TRUE(PLAT_RegWrite(PLAT_REG_HKCU, key, "version", "6.41"));

    std::string value, type;
    ASSERT_TRUE(PLAT_RegRead(PLAT_REG_HKCU, key, "na\tme", value, &type));
    EXPECT_EQ(value, nasty);
    EXPECT_EQ(type, PLAT_REG_SZ);
    // One value, one line: nothing inside a field may break the line structure.
    std::string text = m_tmp.Read("registry.txt");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
    // An entry has five fields (root, key, name, type, value), so four tabs, and two entries make
    // 8. The tabs inside the name and the value would raise this to 10 if they were stored raw.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\t'), 8);

    // Replacing a value keeps one line for it.
    ASSERT_TRUE(PLAT_RegWrite(PLAT_REG_HKCU, key, "VERSION", "6.42"));
    // Key and value name are looked up without regard to case, so "VERSION" above replaced the
    // entry written as "version".
    ASSERT_TRUE(PLAT_RegRead(PLAT_REG_HKCU, "software\\korvane-rc", "version", value));
    EXPECT_EQ(value, "6.42");
    text = m_tmp.Read("registry.txt");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
}

TEST_F(PlatRegistry, DamagedLinesAreSkippedAndKeptWhileTheRestIsRead)
{
    // Written past the API to get lines PLAT_RegWrite would not produce: too few fields, an
    // unknown escape, an unknown root and a CR LF ending. The doubled backslash in the file stands
    // for one in the key.
    m_tmp.Write("registry.txt",
                "HKEY_CURRENT_USER\tSOFTWARE\\\\Korvane-RC\tpath\tREG_SZ\t/opt/korvane\n"
                "HKEY_CURRENT_USER\tonly three\tfields\n"
                "HKEY_CURRENT_USER\tSOFTWARE\\\\Korvane-RC\tbad\tREG_SZ\tescape \\q here\n"
                "HKEY_NOWHERE\tk\tn\tREG_SZ\tv\n"
                "HKEY_CURRENT_USER\tSOFTWARE\\\\Korvane-RC\toutput\tREG_SZ\t/home/u/out\r\n");
    std::string value;
    EXPECT_TRUE(PLAT_RegRead(PLAT_REG_HKCU, "SOFTWARE\\Korvane-RC", "path", value));
    EXPECT_EQ(value, "/opt/korvane");
    // This entry comes after all the damaged ones, so reading must go on past them, and the CR
    // before the line end must not become part of the value.
    EXPECT_TRUE(PLAT_RegRead(PLAT_REG_HKCU, "SOFTWARE\\Korvane-RC", "output", value));
    EXPECT_EQ(value, "/home/u/out");
    // An unknown escape makes the whole entry unreadable; no partly decoded value is returned.
    EXPECT_FALSE(PLAT_RegRead(PLAT_REG_HKCU, "SOFTWARE\\Korvane-RC", "bad", value));

    // A rewrite loses neither the good values nor the lines it could not read.
    ASSERT_TRUE(PLAT_RegWrite(PLAT_REG_HKCU, "SOFTWARE\\Korvane-RC", "version", "6.41"));
    std::string text = m_tmp.Read("registry.txt");
    EXPECT_NE(text.find("only three\tfields\n"), std::string::npos);
    EXPECT_NE(text.find("escape \\q here\n"), std::string::npos);
    EXPECT_TRUE(PLAT_RegRead(PLAT_REG_HKCU, "SOFTWARE\\Korvane-RC", "path", value));
    EXPECT_TRUE(PLAT_RegRead(PLAT_REG_HKCU, "SOFTWARE\\Korvane-RC", "output", value));
    EXPECT_EQ(value, "/home/u/out");
}

TEST_F(PlatRegistry, KeysHoldSubkeysAndRootsStaySeparate)
{
    bool created = false;
    ASSERT_TRUE(PLAT_RegWrite(PLAT_REG_HKCU, "Software\\A\\Sub", "v", "2", PLAT_REG_SZ, &created));
    EXPECT_TRUE(created);
    // A key with a subkey exists even before it holds a value of its own.
    ASSERT_TRUE(PLAT_RegWrite(PLAT_REG_HKCU, "SOFTWARE\\a", "v", "1", PLAT_REG_SZ, &created));
    // The call must set the flag itself, as it still holds true from the write before. The key
    // exists through Sub, whatever the case of its letters.
    EXPECT_FALSE(created);
    ASSERT_TRUE(PLAT_RegWrite(PLAT_REG_HKCU, "Software\\AB", "v", "3"));   // a sibling, not a subkey
    // Same key and value name as the "1" under HKCU; reading back "4" shows that the root is part
    // of the match.
    ASSERT_TRUE(PLAT_RegWrite(PLAT_REG_HKLM, "Software\\A", "v", "4"));
    ASSERT_TRUE(PLAT_RegWrite(PLAT_REG_HKCU, "Software\\A", "n", "5", PLAT_REG_DWORD));

    std::string value, type;
    ASSERT_TRUE(PLAT_RegRead(PLAT_REG_HKLM, "Software\\A", "v", value));
    EXPECT_EQ(value, "4");
    ASSERT_TRUE(PLAT_RegRead(PLAT_REG_HKCU, "Software\\A", "n", value, &type));
    EXPECT_EQ(type, PLAT_REG_DWORD);

    ASSERT_TRUE(PLAT_RegDeleteValue(PLAT_REG_HKCU, "Software\\A", "N"));
    EXPECT_FALSE(PLAT_RegRead(PLAT_REG_HKCU, "Software\\A", "n", value));
    EXPECT_FALSE(PLAT_RegDeleteValue(PLAT_REG_HKCU, "Software\\A", "n"));

    // Removes the key's own value and Sub with it. AB starts with the same letters but has no
    // separator after them, so it stays, as does the same key under HKLM.
    ASSERT_TRUE(PLAT_RegDeleteKey(PLAT_REG_HKCU, "software\\a"));
    EXPECT_FALSE(PLAT_RegKeyExists(PLAT_REG_HKCU, "Software\\A"));
    EXPECT_FALSE(PLAT_RegRead(PLAT_REG_HKCU, "Software\\A\\Sub", "v", value));
    EXPECT_TRUE(PLAT_RegRead(PLAT_REG_HKCU, "Software\\AB", "v", value));
    EXPECT_TRUE(PLAT_RegRead(PLAT_REG_HKLM, "Software\\A", "v", value));
    EXPECT_FALSE(PLAT_RegDeleteKey(PLAT_REG_HKCU, "Software\\A"));
}

TEST_F(PlatRegistry, InvalidRootsAndMissingValuesFail)
{
    std::string value = "stale";
    EXPECT_FALSE(PLAT_RegRead(PLAT_REG_HKCU, "Software\\None", "x", value));
    // A failed read empties the caller's string instead of leaving the old text in it.
    EXPECT_EQ(value, "");
    for (int root : {-1, 5})
    {
        EXPECT_FALSE(PLAT_RegWrite(root, "Software\\A", "v", "1"));
        EXPECT_FALSE(PLAT_RegRead(root, "Software\\A", "v", value));
        EXPECT_FALSE(PLAT_RegKeyExists(root, "Software\\A"));
    }
    // Neither refused writes nor reads create the file.
    EXPECT_FALSE(PLAT_Exists((m_tmp / "registry.txt").c_str()));
}

// Runs without the fixture, so no path is set and the location comes from the environment.
TEST(PlatRegistryLocation, LivesUnderXdgConfigHomeAndCreatesItsFolder)
{
    CTempDir tmp;
    CEnvGuard env;
    env.Set("XDG_CONFIG_HOME", (tmp / "cfg").c_str());
    EXPECT_EQ(PLAT_RegFilePath(), tmp / "cfg/Korvane_RC/registry.txt");
    // Neither cfg nor Korvane_RC exists yet, so the write has to create both levels.
    ASSERT_TRUE(PLAT_RegWrite(PLAT_REG_HKCU, "SOFTWARE\\Korvane-RC", "path", "/opt/k"));
    EXPECT_TRUE(PLAT_IsFile((tmp / "cfg/Korvane_RC/registry.txt").c_str()));
}
