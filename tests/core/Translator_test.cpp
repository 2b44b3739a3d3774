// Translator_test.cpp - language file parsing (marks, escapes, quotes, references,
// limits), the fallback language, the check of the texts the program formats, and the
// shipped language files.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "LoaderTestSupport.h"
#include "core/DirTable.h"
#include "core/Translator.h"

using loadertest::CLogCapture;
using loadertest::CTempDir;

namespace
{
// Points the configuration folder at a temporary one for the test's life and
// cleans up the program-wide tables afterwards.
class CLanguageFolder
{
public:
    CLanguageFolder() : m_pOld(g_DirTable[DIR_CONFIG]) { g_DirTable[DIR_CONFIG] = m_Dir.c_str(); }
    ~CLanguageFolder()
    {
        delete g_pTranslator;  // also deletes the fallback
        g_pTranslator = nullptr;
        delete g_pTranslatorFallback;
        g_pTranslatorFallback = nullptr;
        g_DirTable[DIR_CONFIG] = m_pOld;
    }
    void Write(const std::string& name, const std::string& text) { m_Dir.Write(name, text); }

private:
    CTempDir m_Dir;
    const char* m_pOld;
};
}  // namespace

TEST(Translator, KeyMarksGiveThePercentKindAndAreRemoved)
{
    CLogCapture log;
    CTranslator t;
    t.LoadFromText(0, "IDS_A%%\tSpeed %d km/h\nIDS_B\t50% done\nIDS_C%\t50% done\n");
    ASSERT_EQ(3, t.GetCount());
    struct TCase
    {
        const char* key;
        int kind;
        const char* text;
    } cases[] = {
        {"IDS_A", CTranslator::KIND_FORMAT, "Speed %d km/h"},
        {"IDS_B", CTranslator::KIND_NONE, "50% done"},
        {"IDS_C", CTranslator::KIND_LITERAL, "50% done"},
    };
    for (const TCase& c : cases)
    {
        const int i = t.FindKey(c.key);
        ASSERT_GE(i, 0) << c.key;
        EXPECT_EQ(c.kind, t.GetEntry(i).percentKind) << c.key;
        EXPECT_STREQ(c.text, t.GetText(c.key, true)) << c.key;
    }
    EXPECT_TRUE(log.Has("Missing % in IDS: IDS_B 50% done"));
    EXPECT_EQ(1, log.Count("Missing % in IDS"));
}

TEST(Translator, EscapesQuotesAndLineForms)
{
    CTranslator t;
    t.LoadFromText(0,
                   "  // comment line\r\n"
                   "IDS_LINES\tLine 1\\nLine 2\r\n"
                   "IDS_ESC \t  a\\tb\\\\c\\/\\/d \"\"q\"\"\r\n"
                   "IDS_CSV\t\"a, b\"\r\n"
                   "IDS_QUOTED\t\"plain\"\r\n"
                   "IDS_INNER\t\"say \"\"hi\"\"\"\r\n"
                   "/* IDS_GONE\tx\r\n*/\r\n"
                   "IDS_ALONE\r\n"
                   "IDS_NEXT\tnext\r\n"
                   "IDS_NEXT\trepeated: the first one holds\r\n"
                   "IDS_LAST\tno line end");
    struct TCase
    {
        const char* key;
        const char* text;
    } cases[] = {
        {"IDS_LINES", "Line 1\nLine 2"},
        {"IDS_ESC", "a\tb\\c//d \"q\""},
        {"IDS_CSV", "a, b"},
        {"IDS_QUOTED", "\"plain\""},
        {"IDS_INNER", "say \"hi\""},
        {"IDS_GONE", ""},
        {"IDS_ALONE", ""},
        {"IDS_NEXT", "next"},
        {"IDS_LAST", "no line end"},
    };
    for (const TCase& c : cases)
        EXPECT_STREQ(c.text, t.GetText(c.key, true)) << c.key;
    EXPECT_EQ(-1, t.FindKey("IDS_GONE"));
}

TEST(Translator, ReferencesAreFollowedUpToFourLevels)
{
    CTranslator t;
    t.LoadFromText(0,
                   "IDS_X\tIDS_Y\nIDS_Y\tHello\n"
                   "IDS_R1\tIDS_R2\nIDS_R2\tIDS_R3\nIDS_R3\tIDS_R4\nIDS_R4\tIDS_R5\nIDS_R5\tdeep\n"
                   "IDS_S0\tIDS_R1\n"
                   "IDS_F\tIDS_G\nIDS_G%%\t%d items\n");
    int depth = -1;
    bool empty = true;
    EXPECT_STREQ("Hello", t.GetText("IDS_X", true, true, &empty, &depth));
    EXPECT_EQ(1, depth);
    EXPECT_FALSE(empty);
    EXPECT_STREQ("deep", t.GetText("IDS_R1", true, true, nullptr, &depth));
    EXPECT_EQ(4, depth);
    EXPECT_STREQ("", t.GetText("IDS_S0", true, true, &empty, nullptr));
    EXPECT_TRUE(empty);
    EXPECT_STREQ("", t.GetText("IDS_MISSING", true));
    // A reference takes the kind of the entry it names.
    EXPECT_EQ(CTranslator::KIND_FORMAT, t.GetEntry(t.FindKey("IDS_F")).percentKind);
}

TEST(Translator, KeepsTheFirst6000Entries)
{
    std::string text;
    for (int i = 0; i < 6001; ++i)
        text += "IDS_K" + std::to_string(i) + "\tv" + std::to_string(i) + "\n";
    CTranslator t;
    t.LoadFromText(0, text.c_str());
    EXPECT_EQ(6000, t.GetCount());
    EXPECT_STREQ("v5999", t.GetText("IDS_K5999", true));
    EXPECT_STREQ("", t.GetText("IDS_K6000", true));
}

// A text of 70,000 characters is cut to what a screen could show (every frame draws a text whole);
// the texts around it are untouched.
TEST(Translator, LongTextsAreCutAtLoad)
{
    const std::string huge(70000, 'x');
    CTranslator t;
    t.LoadFromText(0, ("IDS_A\tshort\nIDS_HUGE\t" + huge + "\nIDS_B\talso short\n").c_str());
    EXPECT_EQ(std::strlen(t.GetText("IDS_HUGE", true)), (size_t)CTranslator::MAX_TEXT_CHARS);
    EXPECT_STREQ("short", t.GetText("IDS_A", true));
    EXPECT_STREQ("also short", t.GetText("IDS_B", true));
}

TEST(Translator, UnterminatedBlockCommentReadsNothing)
{
    CTranslator t;
    t.LoadFromText(0, "IDS_A\tx\n/* open\nIDS_B\ty\n");
    EXPECT_EQ(0, t.GetCount());
}

TEST(Translator, TextsAreConvertedToTheFontCharacterSet)
{
    CTranslator t;
    t.LoadFromText(2, "IDS_SIZE\tGröße\n");
    EXPECT_STREQ("Gr\x9f\xa3"
                 "e",
                 t.GetText("IDS_SIZE", true));
}

TEST(Translator, MissingTextFallsBackToTheSecondLanguage)
{
    CLanguageFolder folder;
    folder.Write("LANG_EN.txt", "IDS_HELLO\tHello\nIDS_BYE\tBye\n");
    folder.Write("LANG_FR.txt", "IDS_HELLO\tBonjour\nIDS_BYE\t\n");
    g_pTranslator = new CTranslator();
    g_pTranslator->Load(2, 0);
    ASSERT_NE(nullptr, g_pTranslatorFallback);
    bool empty = true;
    EXPECT_STREQ("Bonjour", g_pTranslator->GetText("IDS_HELLO", false, true, &empty));
    EXPECT_FALSE(empty);
    EXPECT_STREQ("Bye", g_pTranslator->GetText("IDS_BYE", false, true, &empty));
    EXPECT_TRUE(empty);
    EXPECT_STREQ("", g_pTranslator->GetText("IDS_NOWHERE", true, true, &empty));
    EXPECT_TRUE(empty);
    EXPECT_STREQ("LANG_FR.txt", g_pTranslator->GetFileName());
}

// Texts the program formats are checked against the arguments it passes, in every language
// (English too), whatever the key's mark; a text asking for other arguments never reaches
// printf: the built-in English text stands.
TEST(Translator, FormatTextsAskingForOtherArgumentsAreReplacedByTheBuiltInText)
{
    const char* const builtIn = FindTranslatedFormat("IDS_MSG_MODEL_NOT_FOUND")->english;
    struct TCase
    {
        int language;
        const char* file;
        const char* line;      // the entry of IDS_MSG_MODEL_NOT_FOUND in the file
        const char* expected;  // null: the built-in English text
    } cases[] = {
        {4, "LANG_DE.txt", "IDS_MSG_MODEL_NOT_FOUND\tModell %s%n nicht gefunden\n", nullptr},
        {4, "LANG_DE.txt", "IDS_MSG_MODEL_NOT_FOUND%%\tModell %s %s\n", nullptr},
        {4, "LANG_DE.txt", "IDS_MSG_MODEL_NOT_FOUND\tIDS_EVIL\nIDS_EVIL\t%d%d%d\n", nullptr},
        {0, "LANG_EN.txt", "IDS_MSG_MODEL_NOT_FOUND\tModel %n\n", nullptr},
        {4, "LANG_DE.txt", "IDS_MSG_MODEL_NOT_FOUND%%\tModell %s nicht gefunden (100%%)\n",
         "Modell %s nicht gefunden (100%%)"},
    };
    for (const TCase& c : cases)
    {
        CLanguageFolder folder;
        folder.Write(c.file, c.line);
        CLogCapture log;
        g_pTranslator = new CTranslator();
        g_pTranslator->Load(c.language, -1);
        EXPECT_STREQ(c.expected ? c.expected : builtIn, TranslatedFormat("IDS_MSG_MODEL_NOT_FOUND")) << c.line;
        EXPECT_EQ(c.expected == nullptr, log.Has("IDS_MSG_MODEL_NOT_FOUND")) << c.line;
        CStr shown;
        shown.Format(TranslatedFormat("IDS_MSG_MODEL_NOT_FOUND"), "Glider");
        EXPECT_NE(nullptr, strstr(shown.c_str(), "Glider")) << c.line;
    }
}

TEST(Translator, OnlyListedKeysAreFormatsAndTheirBuiltInTextsFitTheirArguments)
{
    CLogCapture log;
    EXPECT_STREQ("", TranslatedFormat("IDS_NOT_A_FORMAT"));
    EXPECT_TRUE(log.Has("IDS_NOT_A_FORMAT"));
    int count = 0;
    const TTranslatedFormat* table = TranslatedFormatTable(&count);
    for (int i = 0; i < count; ++i)
        EXPECT_TRUE(SamePrintfConversions(table[i].english, table[i].conversions)) << table[i].key;
}

// Every key the program's code formats is in the table of formats (and so in the checks above):
// the sources are searched for the calls.
TEST(Translator, EveryKeyTheProgramFormatsIsInTheTableOfFormats)
{
    const std::string src = std::string(KORVANE_TEST_DATA) + "../../src";
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(src))
        if (e.path().extension() == ".cpp" || e.path().extension() == ".h")
            files.push_back(e.path().string());
    ASSERT_GT(files.size(), 100u);
    const std::regex call("TranslatedFormat\\(\\s*\"([A-Z0-9_]+)\"");
    int calls = 0;
    for (const std::string& file : files)
    {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        const std::string s = text.str();
        for (std::sregex_iterator it(s.begin(), s.end(), call), end; it != end; ++it)
        {
            ++calls;
            EXPECT_NE(FindTranslatedFormat((*it)[1].str().c_str()), nullptr) << (*it)[1] << " in " << file;
        }
    }
    EXPECT_GT(calls, 10);
}

TEST(Translator, PrintfConversionSignatures)
{
    struct TCase
    {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"%d km", "%i km/h", true},     {"%5.2f", "%g", true},   {"%s %d", "%d %s", false},
        {"100%%", "100 %%", true},      {"%ld", "%d", false},    {"%*d", "%d", false},
        {"%s", "%n", false},            {"50%", "%s", false},    {"no format", "", true},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(c.same, SamePrintfConversions(c.a, c.b)) << c.a << " | " << c.b;
}

TEST(Translator, EscapesRoundTrip)
{
    CStr encoded;
    EncodeEscapes("a\tb\nsee http://x\r", &encoded);
    EXPECT_STREQ("a\\tb\\nsee http:\\/\\/x\\r", encoded.c_str());
    char buffer[64];
    strcpy(buffer, encoded.c_str());
    DecodeEscapes(buffer);
    EXPECT_STREQ("a\tb\nsee http://x\r", buffer);
}

TEST(Translator, ShippedLanguageFilesLoadCleanly)
{
    CLogCapture log;
    CTranslator en;
    ASSERT_TRUE(en.LoadFile(0, "LANG_EN.txt", KORVANE_DATA_DIR));
    EXPECT_GT(en.GetCount(), 100);
    EXPECT_STREQ("Left stick", en.GetText("IDS_LEFT_STICK"));
    EXPECT_STREQ("NiMH", en.GetText("IDS_E_BAT_NIMH_S"));
    // Every text the program formats is there, asking for the arguments the program passes.
    int count = 0;
    const TTranslatedFormat* formats = TranslatedFormatTable(&count);
    for (int i = 0; i < count; ++i)
    {
        bool empty = true;
        const char* text = en.GetText(formats[i].key, true, true, &empty);
        EXPECT_FALSE(empty) << formats[i].key;
        EXPECT_TRUE(SamePrintfConversions(text, formats[i].conversions)) << formats[i].key << ": " << text;
    }
    CTranslator common;
    ASSERT_TRUE(common.LoadFile(CTranslator::LANGUAGE_COMMON, "LANG_COMMON.txt", KORVANE_DATA_DIR));
    EXPECT_STREQ("Deutsch", common.GetText("IDS_LANGUAGE_DE"));
    EXPECT_FALSE(log.Has("Missing % in IDS"));
    EXPECT_FALSE(log.Has("ERROR"));
}

// Every text key written in the program's source has its English text: under its own name, as
// the short or long text of a list value (the key with "_S" or "_L"), or as a text in one
// particular language (LANG_COMMON's key with "_EN"). A key that ends in "_" is the start of
// keys the program completes. A key without text shows as nothing, or as the raw key.
TEST(Translator, EveryTextKeyInTheSourceHasItsEnglishText)
{
    CTranslator en, common;
    ASSERT_TRUE(en.LoadFile(0, "LANG_EN.txt", KORVANE_DATA_DIR));
    ASSERT_TRUE(common.LoadFile(CTranslator::LANGUAGE_COMMON, "LANG_COMMON.txt", KORVANE_DATA_DIR));
    const auto has = [](CTranslator& t, const std::string& key) {
        bool empty = true;
        t.GetText(key.c_str(), true, true, &empty);
        return !empty;
    };
    const std::regex literal("\"(IDS_[A-Za-z0-9_]+)\"");
    int keys = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(std::string(KORVANE_TEST_DATA) + "../../src"))
    {
        const std::string ext = e.path().extension().string();
        if (ext != ".cpp" && ext != ".h" && ext != ".inc")
            continue;
        std::ifstream in(e.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string s = text.str();
        for (std::sregex_iterator it(s.begin(), s.end(), literal), end; it != end; ++it)
        {
            const std::string key = (*it)[1];
            ++keys;
            if (key.back() == '_')
                continue;
            EXPECT_TRUE(has(en, key) || has(en, key + "_S") || has(en, key + "_L") || has(common, key + "_EN"))
                << key << " in " << e.path().filename().string();
        }
    }
    EXPECT_GT(keys, 500);
}
