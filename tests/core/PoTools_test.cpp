// The translation exchange tools: gettext quoting, the .po layout, the comparison flags, and
// the files GNU gettext's own tools accept and hand back.
#include <cstdio>
#include <vector>

#include "../common/Missing.h"
#include "ConfigTestEnv.h"
#include "core/PoTools.h"
#include "core/Translator.h"
#include "platform/Plat_Process.h"

using configtest::CConfigEnvTest;

namespace
{
const char* const ENGLISH =
    "TRANSLATOR\tMenu texts\n"
    "IDS_OK\tOK\n"
    "IDS_COUNT%%\t%d of %d\n"
    "IDS_TWO_LINES\tFirst line\\nSecond line\n"
    "IDS_QUOTED\tSay \"\"hi\"\" to C:\\\\temp\\tnow\n"
    "IDS_REF\tIDS_OK\n"
    "IDS_NEW_ONE\tBrand new\n"
    "IDS_MSG_LANGUAGE_CHANGED_EN\tChanged\n";
// Has no TRANSLATOR and no IDS_REF row. In these tables a doubled quote stands for one quote, and
// a backslash pair for one backslash, so IDS_QUOTED ends up holding C:\temp, a real tab and then
// the last word.
const char* const SPANISH =
    "IDS_OK\tAceptar\n"
    "IDS_COUNT%%\t%d de %d\n"
    "IDS_TWO_LINES\tPrimera\\nSegunda\n"
    "IDS_QUOTED\tDi \"\"hola\"\" a C:\\\\temp\\tya\n"
    "IDS_NEW_ONE\tNuevo\n";
// IDS_NEW_ONE is left out on purpose: it is the key that has English and Spanish text but no
// French one, which the export test relies on.
const char* const FRENCH =
    "IDS_OK\tD'accord\n"
    "IDS_COUNT%%\t%d sur %d\n"
    "IDS_TWO_LINES\tPremiere\\nDeuxieme\n"
    "IDS_QUOTED\tDis \"\"salut\"\" a C:\\\\temp\\tmaintenant\n";

bool HaveGettext()
{
    return PLAT_FindProgram("msgfmt") && PLAT_FindProgram("msgcat") && PLAT_FindProgram("msgmerge");
}

// Gives the tool's exit code, or -1 if it could not be started, so a failed start can never pass
// for the 0 that the tests expect.
int RunTool(const std::vector<std::string>& argv)
{
    int code = -1;
    return PLAT_Spawn(argv, true, &code) ? code : -1;
}
}  // namespace

// Holds the English translator that the tools compare against. The base class has to be set up
// first and torn down last, because the data files and the folders used here come from it.
class PoToolsTest : public CConfigEnvTest
{
protected:
    void SetUp() override
    {
        CConfigEnvTest::SetUp();
        // The language files must be on disk before the translator below loads the English one.
        WriteData("LANG_EN.txt", ENGLISH);
        WriteData("LANG_ES.txt", SPANISH);
        WriteData("LANG_FR.txt", FRENCH);
        m_pEnglish = new CTranslator;
        m_pEnglish->Load(CTranslator::LANGUAGE_EN, -1);
        g_pTranslator = m_pEnglish;
    }
    void TearDown() override
    {
        // Cleared before the delete, so the global never points at a destroyed translator.
        g_pTranslator = nullptr;
        delete m_pEnglish;
        CConfigEnvTest::TearDown();
    }
    std::string Out(const std::string& name) const { return m_output + "/" + name; }
    // The .po file written in the program folder (the tools read the name as passed).
    std::string WritePoFile(const std::string& name, const std::string& text) const
    {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the tool can open the file straight away. Binary mode keeps the line ends exactly as the
        // test wrote them.
        std::ofstream(m_exe + "/" + name, std::ios::binary) << text;
        return name;
    }
    CTranslator* m_pEnglish = nullptr;
};

// Each text is escaped and unescaped again and must come back unchanged, including control
// characters, UTF-8 bytes, a literal backslash followed by n, and the empty string.
TEST(PoQuoting, EscapesRoundTripByteForByte)
{
    const char* texts[] = {"plain", "quote \" and backslash \\", "tab\tline\nreturn\r", "bell\a\b\f\v\x01\x7f end",
                           "UTF-8 \xc3\xa9\xc3\xa8", "\\n stays two characters", ""};
    for (const char* text : texts)
    {
        CStr escaped, back;
        PoEscape(text, &escaped);
        // The escaped form may hold no raw control character. The cast matters: where char is
        // signed, the UTF-8 bytes above 0x7f would be negative and fail the comparison.
        for (const char* p = escaped; *p; ++p)
            EXPECT_GE(static_cast<unsigned char>(*p), 0x20) << text;
        PoUnescape(escaped, &back);
        EXPECT_STREQ(back, text);
    }
    CStr hex;
    // Both number forms mean the same letter: hex 41 is 65, and octal 101 is 64 + 1 = 65, which is
    // A.
    PoUnescape("\\x41\\101", &hex);
    EXPECT_STREQ(hex, "AA");
}

TEST(PoText, SkeletonsHoldEscapesAndOnlyFormatPlaceholders)
{
    TPoText t;
    t.Set("K", "%d of %5.2f\tx\n100% \\n", 1);
    // The words " of ", "x" and "100" drop out, while the placeholders stay with their width and
    // precision. The real tab and newline appear as two-character escapes, so the newline looks
    // the same here as the literal backslash-n at the end of the text.
    EXPECT_STREQ(t.skeleton, "%d%5.2f\\t\\n% \\n");
    t.Set("K", "%d of %d", -1);
    // With -1 the skeleton stays empty, although the text holds two placeholders.
    EXPECT_STREQ(t.skeleton, "");
    t.Set("K", "a\nb\n", -1);
    // Each line keeps its newline, and the final newline does not open a third, empty line.
    EXPECT_EQ(t.GetLineCount(), 2);
    EXPECT_STREQ(t.GetLine(0), "a\n");
    EXPECT_STREQ(t.GetLine(1), "b\n");
}

TEST_F(PoToolsTest, CreateWritesTheLanguageWithEnglishSpanishAndTheTranslation)
{
    // The code is given in lower case here and in upper case in the gettext test; both produce
    // LANG_FR.po.
    ASSERT_TRUE(TranslatorPoCreate("fr"));
    ASSERT_TRUE(HasOutput("LANG_FR.po"));
    EXPECT_FALSE(std::filesystem::exists(m_exe + "/LANG_FR.po"));
    const std::string po = ReadOutput("LANG_FR.po");
    EXPECT_NE(po.find("\"Language: fr\\n\"\r\n"), std::string::npos);
    // One whole entry. The key loses its %% mark, the skeleton of "%d of %d" is %d%d, and the text
    // of the TRANSLATOR row above the key becomes the hint, shown both as a comment and after the
    // >>>> in msgctxt.
    EXPECT_NE(po.find("#. IDS_COUNT\r\n#. \r\n#. %d%d\r\n#. \r\n#. TRANSLATION HINT: Menu texts\r\n#. \r\n"
                      "#. ES: %d de %d\r\n#. \r\n"
                      "msgctxt \"IDS_COUNT >>>> Menu texts\"\r\nmsgid \"%d of %d\"\r\nmsgstr \"%d sur %d\"\r\n\r\n"),
              std::string::npos);
    // A text is cut after each newline into adjacent quoted strings, which a .po reader joins
    // again.
    EXPECT_NE(po.find("msgid \"First line\\n\"\r\n\"Second line\"\r\nmsgstr \"Premiere\\n\"\r\n\"Deuxieme\"\r\n"),
              std::string::npos);
    // A Spanish text of several lines starts below the ES: mark, whereas a single line follows it
    // directly.
    EXPECT_NE(po.find("#. ES:\r\n#. Primera\r\n#. Segunda\r\n#. \r\n"), std::string::npos);
    EXPECT_NE(po.find("msgid \"Say \\\"hi\\\" to C:\\\\temp\\tnow\"\r\n"), std::string::npos);
    // References, translator hints and the language-changed texts are not for translators.
    EXPECT_EQ(po.find("IDS_REF"), std::string::npos);
    EXPECT_EQ(po.find("IDS_MSG_LANGUAGE_CHANGED_EN"), std::string::npos);

    CTranslatorPo table;
    ASSERT_TRUE(table.ReadPo(Out("LANG_FR.po").c_str(), nullptr));
    const int i = table.FindKey("IDS_TWO_LINES");
    // FindKey gives -1 for an unknown key, so the test stops here rather than use that as an
    // index.
    ASSERT_GE(i, 0);
    EXPECT_STREQ(table.GetEntry(i).reference.text, "First line\nSecond line");
    EXPECT_STREQ(table.GetEntry(i).spanish.text, "Primera\nSegunda");
    const int q = table.FindKey("IDS_QUOTED");
    ASSERT_GE(q, 0);
    EXPECT_STREQ(table.GetEntry(q).translation.text, "Dis \"salut\" a C:\\temp\tmaintenant");
    EXPECT_STREQ(table.GetEntry(q).hint, "Menu texts");
    // IDS_NEW_ONE has no French text: an empty msgstr is not taken.
    EXPECT_EQ(table.FindKey("IDS_NEW_ONE"), -1);
}

TEST_F(PoToolsTest, UnknownLanguageAndUnreadableFilesWriteNothing)
{
    EXPECT_FALSE(TranslatorPoCreate("xx"));
    EXPECT_NE(NewText().find("Unknown Language <xx>"), std::string::npos);
    EXPECT_FALSE(TranslatorPoConvertToTxt("missing.po"));
    EXPECT_FALSE(TranslatorPoConvertToPo("missing.po"));
    EXPECT_FALSE(TranslatorPoMerge("missing.po", "missing2.po"));
    EXPECT_NE(NewText().find("Failed loading PO file"), std::string::npos);
    // These are the names the calls above would derive from their input: the extension is
    // replaced, or a suffix is put before it. The merge result is named after its first file.
    for (const char* name : {"missing.txt", "missing_ERRORS.po", "missing_WARNINGS.po", "missing_KOVA.po",
                             "missing_MERGE.po", "LANG_XX.po"})
        EXPECT_FALSE(HasOutput(name)) << name;
}

TEST_F(PoToolsTest, ConvertToTxtFlagsNewChangedAndWrongFormatEntries)
{
    // One entry for each case: IDS_COUNT has lost a placeholder, IDS_OK was translated from "Okay"
    // while the English text is now "OK", IDS_TWO_LINES is untranslated, and IDS_GONE no longer
    // exists in English.
    const std::string po = WritePoFile("fr.po",
                                       "msgctxt \"IDS_COUNT >>>> Menu texts\"\nmsgid \"%d of %d\"\nmsgstr \"%d sur\"\n\n"
                                       "msgctxt \"IDS_OK >>>> Menu texts\"\nmsgid \"Okay\"\nmsgstr \"D'accord\"\n\n"
                                       "msgctxt \"IDS_TWO_LINES >>>> \"\nmsgid \"First line\\n\"\n\"Second line\"\n"
                                       "msgstr \"\"\n\n"
                                       "msgctxt \"IDS_GONE >>>> \"\nmsgid \"Old\"\nmsgstr \"Vieux\"\n\n");
    // Flagged entries do not make the conversion fail; they are reported in separate files beside
    // the result.
    ASSERT_TRUE(TranslatorPoConvertToTxt(po.c_str()));
    EXPECT_NE(NewText().find("IDS_GONE"), std::string::npos);  // the message box lists it
    const std::string errors = ReadOutput("fr_ERRORS.po");
    // The skeletons are compared: "%d of %d" gives %d%d, but "%d sur" gives only %d.
    EXPECT_NE(errors.find("#. TO DO: FIX WRONG FORMAT\r\n#.       <%d%d>   Expected\r\n#.       <%d>   Found\r\n"),
              std::string::npos);
    EXPECT_EQ(errors.find("IDS_OK"), std::string::npos);
    // The entry takes the file's hint, and this file gives none.
    const std::string warnings = ReadOutput("fr_WARNINGS.po");
    EXPECT_NE(warnings.find("#. TO DO: ORIGINAL TEXT HAS CHANGED SINCE LAST TRANSLATION. PLEASE CHECK.\r\n#. \r\n"
                            "#. ES: Aceptar\r\n#. \r\nmsgctxt \"IDS_OK >>>> \"\r\n"),
              std::string::npos);
    // An entry with a wrong format is listed among the warnings as well as the errors, but
    // untranslated or absent entries are not warned about.
    EXPECT_NE(warnings.find("IDS_COUNT"), std::string::npos);
    EXPECT_EQ(warnings.find("IDS_NEW_ONE"), std::string::npos);
    EXPECT_EQ(warnings.find("IDS_TWO_LINES"), std::string::npos);
    const std::string txt = ReadOutput("fr.txt");
    // The rows follow the English table, not the .po file, where IDS_COUNT came first. The %% mark
    // is put back, and the text with the wrong format is still written as it was given.
    EXPECT_NE(txt.find("TRANSLATOR\tMenu texts\r\nIDS_OK\tD'accord\r\nIDS_COUNT%%\t%d sur\r\nIDS_TWO_LINES\t\r\n"),
              std::string::npos);
    // A reference row is copied from English, and a key that the .po file lacks gets an empty
    // text.
    EXPECT_NE(txt.find("IDS_REF\tIDS_OK\r\nIDS_NEW_ONE\t\r\n"), std::string::npos);
}

TEST_F(PoToolsTest, MergeTakesTheSecondFileOverTheFirst)
{
    const std::string a = WritePoFile("a.po", "msgctxt \"IDS_OK >>>> \"\nmsgid \"OK\"\nmsgstr \"A-ok\"\n\n"
                                              "msgctxt \"IDS_NEW_ONE >>>> \"\nmsgid \"Brand new\"\nmsgstr \"A-new\"\n");
    const std::string b = WritePoFile("b.po", "msgctxt \"IDS_OK >>>> \"\nmsgid \"OK\"\nmsgstr \"B-ok\"\n");
    ASSERT_TRUE(TranslatorPoMerge(a.c_str(), b.c_str()));
    CTranslatorPo merged;
    ASSERT_TRUE(merged.ReadPo(Out("a_MERGE.po").c_str(), nullptr));
    // Both files translate IDS_OK and the second wins; IDS_NEW_ONE is only in the first, so its
    // text survives.
    EXPECT_STREQ(merged.GetEntry(merged.FindKey("IDS_OK")).translation.text, "B-ok");
    EXPECT_STREQ(merged.GetEntry(merged.FindKey("IDS_NEW_ONE")).translation.text, "A-new");
    ASSERT_TRUE(TranslatorPoConvertToPo(a.c_str()));
    EXPECT_TRUE(HasOutput("a_KOVA.po"));
}

TEST_F(PoToolsTest, GettextAcceptsTheFilesAndTheirEditsConvertBack)
{
    if (!HaveGettext())
        KORVANE_MISSING() << "GNU gettext (msgfmt, msgcat, msgmerge) is not installed";
    ASSERT_TRUE(TranslatorPoCreate("FR"));
    const std::string po = Out("LANG_FR.po");
    // Only the exit code is of interest, so the compiled catalogue is thrown away. The second
    // call, with -c, also checks the header.
    EXPECT_EQ(RunTool({"msgfmt", "--check-format", "-o", "/dev/null", po}), 0);
    EXPECT_EQ(RunTool({"msgfmt", "-c", "-o", "/dev/null", po}), 0);

    // msgcat rewrites the layout (line ends, wrapping) but not the meaning.
    const std::string cat = Out("cat.po");
    // The narrow width of 20 makes msgcat wrap strings, so the reader has to join pieces that were
    // not cut at newlines.
    ASSERT_EQ(RunTool({"msgcat", "-w", "20", "-o", cat, po}), 0);
    CTranslatorPo original, recat;
    ASSERT_TRUE(original.ReadPo(po.c_str(), nullptr));
    ASSERT_TRUE(recat.ReadPo(cat.c_str(), nullptr));
    // The loop uses one index for both tables, so the counts must agree first.
    ASSERT_EQ(recat.GetCount(), original.GetCount());
    for (int i = 0; i < original.GetCount(); ++i)
    {
        const TPoEntry& a = original.GetEntry(i);
        const TPoEntry& b = recat.GetEntry(i);
        EXPECT_STREQ(a.key, b.key);
        EXPECT_STREQ(a.reference.text, b.reference.text) << a.key.c_str();
        EXPECT_STREQ(a.translation.text, b.translation.text) << a.key.c_str();
        EXPECT_STREQ(a.spanish.text, b.spanish.text) << a.key.c_str();
        EXPECT_STREQ(a.hint, b.hint) << a.key.c_str();
    }

    // A translator's edit passed through msgmerge against the exported template.
    std::string edited = ReadOutput("LANG_FR.po");
    const std::string from = "msgstr \"D'accord\"";
    // Without a match, find would return npos and the replace below would throw.
    ASSERT_NE(edited.find(from), std::string::npos);
    edited.replace(edited.find(from), from.size(), "msgstr \"Tr\\u00e8s \\\"bien\\\"\"");
    // The line above leaves a nine-character placeholder in the text, from T to s; it is exchanged
    // here for the UTF-8 bytes of the accented word, so the file holds real characters and no
    // escape.
    edited.replace(edited.find("Tr\\u00e8s"), 9, "Tr\xc3\xa8s");
    WriteOutput("edited.po", edited);
    const std::string merged = Out("merged.po");
    // The order matters: msgmerge takes the translations from its first file and the list of
    // entries from its second.
    ASSERT_EQ(RunTool({"msgmerge", "-q", "-o", merged, Out("edited.po"), po}), 0);
    EXPECT_EQ(RunTool({"msgfmt", "--check-format", "-o", "/dev/null", merged}), 0);
    ASSERT_TRUE(TranslatorPoConvertToTxt(merged.c_str()));

    CTranslatorPo fromPo;
    ASSERT_TRUE(fromPo.ReadPo(merged.c_str(), nullptr));
    // The mode is static and outlasts this test. It is switched off again before the result is
    // asserted, because a failing ASSERT leaves the function at once and would keep it on for
    // later tests.
    CTranslator::SetExchangeMode(true);
    CTranslator back;
    const bool loaded = back.LoadFile(2, "merged.txt", g_DirTable[DIR_OUTPUT]);
    CTranslator::SetExchangeMode(false);
    ASSERT_TRUE(loaded);
    // An empty table would let the loop below pass without comparing anything.
    ASSERT_GT(fromPo.GetCount(), 0);
    for (int i = 0; i < fromPo.GetCount(); ++i)
    {
        const TPoEntry& e = fromPo.GetEntry(i);
        EXPECT_STREQ(back.GetText(e.key, true), e.translation.text) << e.key.c_str();
    }
    EXPECT_STREQ(back.GetText("IDS_OK", true), "Tr\xc3\xa8s \"bien\"");
}
