// Choosing the language: locale, marker files, the second language and the common table.
#include "ConfigTestEnv.h"
#include "core/ConfigLanguage.h"

using configtest::CConfigEnvTest;

class ConfigLanguageTest : public CConfigEnvTest
{
};

TEST(ConfigLanguageCodes, CodesAndLocales)
{
    EXPECT_STREQ(LanguageCode(8), "PL");
    EXPECT_STREQ(LanguageCode(9), "EN");
    EXPECT_STREQ(LanguageCodeLower(-1), "en");
    EXPECT_EQ(LanguageIndexOfCode("de"), 4);
    EXPECT_EQ(LanguageIndexOfCode("xx"), -1);
    const struct
    {
        const char* locale;
        int index;
    } cases[] = {{"es", 1}, {"fr", 2}, {"it", 3}, {"de", 4}, {"ru", 5}, {"pt", 6}, {"cs", 7}, {"pl", 8},
                 {"en", 0}, {"nl", 0}, {"", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(LanguageIndexOfLocale(c.locale), c.index) << c.locale;
    CStr name;
    CConfigLanguage::GetLanguageFileName(1000, &name);
    EXPECT_STREQ(name, "LANG_COMMON.txt");
    CConfigLanguage::GetLanguageFileName(7, &name);
    EXPECT_STREQ(name, "LANG_CS.txt");
}

TEST_F(ConfigLanguageTest, LocaleDecidesUnlessAMarkerFileExists)
{
    m_env.Set("LANG", "fr_FR.UTF-8");
    {
        CConfigLanguage lang;
        EXPECT_EQ(lang.GetLanguage(), 2);
    }
    WriteOutput("LANGUAGE.0", "");
    CConfigLanguage lang;
    EXPECT_EQ(lang.GetLanguage(), 0);
}

TEST_F(ConfigLanguageTest, SetLanguageReplacesTheMarker)
{
    CConfigLanguage lang;
    lang.SetLanguage(5);
    lang.SetLanguage(3);
    EXPECT_TRUE(HasOutput("LANGUAGE.3"));
    EXPECT_FALSE(HasOutput("LANGUAGE.5"));
    CConfigLanguage again;
    EXPECT_EQ(again.GetLanguage(), 3);
    again.SetSecondLanguage(4);
    EXPECT_TRUE(HasOutput("LANGUAGE2.4"));
    EXPECT_TRUE(HasOutput("LANGUAGE.3"));
}

TEST_F(ConfigLanguageTest, SecondLanguageRules)
{
    m_env.Set("LANG", "it_IT.UTF-8");
    {
        CConfigLanguage italian;
        EXPECT_EQ(italian.GetSecondLanguage(), 1);
        EXPECT_EQ(italian.PickLanguage(1, 4), 1);  // the second language
        EXPECT_EQ(italian.PickLanguage(4, 3), 3);  // the current one
        EXPECT_EQ(italian.PickLanguage(5, 6), 0);
    }
    WriteOutput("LANGUAGE.1", "");
    CConfigLanguage spanish;
    EXPECT_EQ(spanish.GetSecondLanguage(), 0);
}

TEST_F(ConfigLanguageTest, TextInLanguageFallsBackToEnglishThenTheKey)
{
    WriteData("LANG_COMMON.txt", "IDS_HELLO_EN\tHello\nIDS_HELLO_DE\tHallo\n");
    CConfigLanguage lang;
    EXPECT_STREQ(lang.GetTextInLanguage(4, "IDS_HELLO"), "Hallo");
    EXPECT_STREQ(lang.GetTextInLanguage(2, "IDS_HELLO"), "Hello");
    EXPECT_STREQ(lang.GetTextInLanguage(2, "IDS_NONE"), "IDS_NONE");
}
