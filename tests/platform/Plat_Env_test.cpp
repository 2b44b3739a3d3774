// The process's surroundings: XDG folders, special folders, locale, own executable.
#include "PlatTestUtil.h"

// Each test puts the process into a known state and checks what the PLAT_ calls report back. The
// folder and locale tests set or clear environment variables through a CEnvGuard, and the last
// test compares the executable's path, the working directory and the system version with each
// other. Environment and working directory are shared by the whole process, so a test has to put
// back what it changes.
TEST(PlatEnv, XdgFoldersDefaultBelowHomeAndIgnoreRelativeSettings)
{
    CTempDir home;
    CEnvGuard env;
    env.Set("HOME", home.Path().c_str());
    env.Set("XDG_DATA_HOME", nullptr);
    env.Set("XDG_CONFIG_HOME", "relative/cfg");   // XDG asks for absolute paths only
    EXPECT_EQ(PLAT_XdgDataHome(), home / ".local/share");
    EXPECT_EQ(PLAT_XdgConfigHome(), home / ".config");
    EXPECT_EQ(PLAT_SpecialFolder(PLAT_FOLDER_USER_APPDATA), home / ".local/share");
    EXPECT_EQ(PLAT_SpecialFolder(PLAT_FOLDER_COMMON_DOCUMENTS), "");
    EXPECT_EQ(PLAT_SpecialFolder(PLAT_FOLDER_COMMON_APPDATA), "");

    // An absolute setting is honoured, and its trailing slash is dropped from the result.
    env.Set("XDG_DATA_HOME", (home.Path() + "/data/").c_str());
    EXPECT_EQ(PLAT_XdgDataHome(), home / "data");
}

TEST(PlatEnv, LocaleLanguageAndLayoutFollowTheVariablesInOrder)
{
    // LC_ALL goes before LC_MESSAGES, and LC_MESSAGES before LANG; an empty value counts as unset,
    // so the third row falls through to es_ES@euro. The layout is the country part in lower case:
    // fr_CA gives "fr" and "ca".
    struct
    {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* language;
        const char* layout;
    } cases[] = {
        {nullptr, nullptr, "de_DE.UTF-8", "de", "de"},
        {"fr_CA.UTF-8", "es_ES", "de_DE", "fr", "ca"},
        {"", "es_ES@euro", "de_DE", "es", "es"},
        {nullptr, nullptr, "C", "en", "unknown"},
        {nullptr, nullptr, nullptr, "en", "unknown"},
    };
    for (const auto& c : cases)
    {
        CEnvGuard env;
        env.Set("LC_ALL", c.lcAll);
        env.Set("LC_MESSAGES", c.lcMessages);
        env.Set("LANG", c.lang);
        // Cleared so that a layout set on the machine cannot hide the one taken from the locale.
        env.Set("XKB_DEFAULT_LAYOUT", nullptr);
        EXPECT_EQ(PLAT_LocaleLanguage(), c.language) << (c.lang ? c.lang : "(unset)");
        EXPECT_EQ(PLAT_KeyboardLayout(), c.layout) << (c.lang ? c.lang : "(unset)");
    }
}

TEST(PlatEnv, KnowsItsOwnExecutableAndTheSystem)
{
    std::string exe = PLAT_ExePath();
    EXPECT_NE(exe.find("test_platform"), std::string::npos) << exe;
    EXPECT_EQ(PLAT_ExeDir() + "/test_platform", exe);

    std::string before = PLAT_GetCwd();
    ASSERT_TRUE(PLAT_SetCwd(PLAT_ExeDir().c_str()));
    EXPECT_EQ(PLAT_GetCwd(), PLAT_ExeDir());
    // Later tests in this process would otherwise start in the executable's folder.
    PLAT_SetCwd(before.c_str());

    TPlatOSVersion v;
    PLAT_GetOSVersion(v);
    EXPECT_EQ(v.sysname, "Linux");
    EXPECT_GT(v.major, 0);
}
