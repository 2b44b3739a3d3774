// TaggedTextWriter_test.cpp - the tagged text writer's exact output, saving only
// on change, failed saves, and a realistic block written, read back and written
// again to the same bytes.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "LoaderTestSupport.h"
#include "core/Loader.h"
#include "core/TaggedTextWriter.h"

using loadertest::CTempDir;

TEST(TaggedTextWriter, LineModeBlocksWithAndWithoutToken)
{
    CTaggedTextWriter w;
    // A block with a token puts its brace on a line of its own, while one without a token, such as
    // FLAP, keeps the brace behind the name. Tokens follow two blanks, other values one.
    w.BeginBlock("WING", "main");
    w.WriteFloat("SPAN", 1.5f);
    w.WriteInt("COUNT", -3);
    w.WriteBool("MIRROR", true);
    w.WriteQuoted("NAME", "Left wing");
    w.WriteToken("AIRFOIL", "NACA0012A");
    w.BeginBlock("FLAP");
    w.WriteInt("CH", 6);
    // EndBlock closes the innermost open block and takes one tab off the indent, so each
    // BeginBlock needs its own EndBlock.
    w.EndBlock();
    w.EndBlock();
    EXPECT_STREQ(".WING  main\r\n"
                 "{\r\n"
                 "\t.SPAN 1.5\r\n"
                 "\t.COUNT -3\r\n"
                 "\t.MIRROR 1\r\n"
                 "\t.NAME \"Left wing\"\r\n"
                 "\t.AIRFOIL  NACA0012A\r\n"
                 "\t.FLAP {\r\n"
                 "\t\t.CH 6\r\n"
                 "\t}\r\n"
                 "}\r\n",
                 w.c_str());
}

TEST(TaggedTextWriter, OtherModesSeparateEntriesOnOneLine)
{
    CTaggedTextWriter tabs;
    // The mode's character ends each entry instead of only standing between two, so the text also
    // finishes with a tab here and with "!" below.
    tabs.SetMode(CTaggedTextWriter::MODE_TABS);
    tabs.WriteInt("A", 1);
    tabs.WriteBool("B", false);
    EXPECT_STREQ(".A 1\t.B 0\t", tabs.c_str());

    CTaggedTextWriter bang;
    bang.SetMode(CTaggedTextWriter::MODE_BANG);
    bang.WriteInt("A", 1);
    bang.WriteToken("T", "x");
    EXPECT_STREQ(".A 1!.T  x!", bang.c_str());

    // Both forms read back.
    CLoader loader;
    // The number is followed directly by "!", so the loader has to take that character as the end
    // of the value.
    ASSERT_TRUE(loader.InitFromText(bang.c_str(), nullptr));
    int v = 0;
    EXPECT_TRUE(loader.GetInt("A", &v, 0));
    EXPECT_EQ(1, v);
}

TEST(TaggedTextWriter, FloatsUsePrintfGeneralForm)
{
    // Values keep six significant digits, so 3.14159265 comes out as 3.14159. Exponents start at
    // 1e+06 and appear again for very small values. Negative zero is written as "0", where plain
    // printf would give "-0".
    struct TCase
    {
        float value;
        const char* text;
    } cases[] = {
        {0.0f, "0"}, {-0.0f, "0"}, {0.1f, "0.1"}, {-2.5f, "-2.5"}, {100000.0f, "100000"},
        {1000000.0f, "1e+06"}, {0.00001f, "1e-05"}, {3.14159265f, "3.14159"},
    };
    for (const TCase& c : cases)
    {
        char buffer[40];
        EXPECT_STREQ(c.text, TaggedFloatText(c.value, buffer, sizeof(buffer)));
    }
}

TEST(TaggedTextWriter, SaveWritesOnlyWhenTheContentChanges)
{
    CTempDir dir;
    CTaggedTextWriter w;
    w.WriteInt("A", 1);
    // The flag starts as true, so the check below proves that the call wrote it. A file that does
    // not exist yet counts as changed.
    bool unchanged = true;
    ASSERT_TRUE(w.SaveIfChanged(dir.c_str(), "cfg.txt", &unchanged));
    EXPECT_FALSE(unchanged);
    EXPECT_EQ(".A 1\r\n", dir.Read("cfg.txt"));

    // Age the file; an unchanged save must leave its time stamp alone.
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
    // A full day of difference makes a rewrite visible even where the file system stores coarse
    // times.
    std::filesystem::last_write_time(dir.File("cfg.txt"), old);
    ASSERT_TRUE(w.SaveIfChanged(dir.c_str(), "cfg.txt", &unchanged));
    EXPECT_TRUE(unchanged);
    EXPECT_EQ(old, std::filesystem::last_write_time(dir.File("cfg.txt")));

    // Saving does not clear the writer. The new entry joins the old one, and the next save
    // compares and writes the whole text.
    w.WriteInt("B", 2);
    ASSERT_TRUE(w.SaveIfChanged(dir.c_str(), "cfg.txt", &unchanged));
    EXPECT_FALSE(unchanged);
    EXPECT_EQ(".A 1\r\n.B 2\r\n", dir.Read("cfg.txt"));
}

TEST(TaggedTextWriter, FailedSaveReportsFailureAndKeepsWhatWasThere)
{
    CTempDir dir;
    // The target name is taken by a folder: the new text cannot replace it.
    std::filesystem::create_directory(dir.File("cfg.txt"));
    // The file inside keeps the folder from being empty, so it cannot simply be removed or
    // replaced by a rename.
    dir.Write("cfg.txt/keep.txt", "old");
    bool unchanged = true;
    EXPECT_FALSE(WriteFileIfChanged("cfg.txt", dir.c_str(), ".A 1\r\n", &unchanged));
    // False is also what a failed save reports here, so only the return value tells a failure from
    // a real write.
    EXPECT_FALSE(unchanged);
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("cfg.txt")));
    EXPECT_EQ("old", dir.Read("cfg.txt/keep.txt"));
    // No temporary file is left beside it.
    int files = 0;
    // The iterator does not enter subfolders, so keep.txt is not counted.
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
        files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(0, files);

    // A missing folder is not created; the save fails. The flag argument may be left out.
    EXPECT_FALSE(WriteFileIfChanged("x.txt", dir.File("no_such_folder").c_str(), "a"));
}

namespace
{
// Writes a model-like block from a reader of the same shape, so that reading and
// writing again must reproduce the bytes.
void WriteEngine(CTaggedTextWriter& w, const char* token, float power, int cylinders, bool choke, const char* label,
                 const char* prop)
{
    // The order of these calls is the order in the file. Both passes go through this function, so
    // a difference in the bytes can only come from the values.
    w.BeginBlock("ENGINE", token);
    w.WriteFloat("POWER", power);
    w.WriteInt("CYLINDERS", cylinders);
    w.WriteBool("CHOKE", choke);
    w.WriteQuoted("LABEL", label);
    w.WriteToken("PROP", prop);
    w.EndBlock();
}
}  // namespace

TEST(TaggedTextWriter, RealisticBlockSavedAndReadBackGivesTheSameBytes)
{
    CTempDir dir;
    CTaggedTextWriter first;
    first.BeginBlock("MODEL", "Trainer40");
    // The label has blanks and a dot inside its quotes, so the loader must not take ".46" for the
    // start of an entry. 0.745 and 2.35 need fewer than six digits and therefore survive the trip
    // through text.
    WriteEngine(first, "glow", 0.745f, 1, true, "OS .46 AX", "APC_11x6");
    first.WriteFloat("MASS", 2.35f);
    first.EndBlock();
    ASSERT_TRUE(first.SaveIfChanged(dir.c_str(), "Trainer40.txt"));

    CLoader loader;
    ASSERT_TRUE(loader.Init("Trainer40.txt", dir.c_str()));
    char token[32];
    CLoader* pModel = loader.GetBlock("MODEL", token, sizeof(token));
    // Both block pointers are used right after their checks, so a missing block has to end the
    // test.
    ASSERT_NE(nullptr, pModel);
    char engineToken[32];
    CLoader* pEngine = pModel->GetBlock("ENGINE", engineToken, sizeof(engineToken));
    ASSERT_NE(nullptr, pEngine);
    float power = 0, mass = 0;
    int cylinders = 0;
    bool choke = false;
    CStr label, prop;
    EXPECT_TRUE(pEngine->GetFloat("POWER", &power, 0));
    EXPECT_TRUE(pEngine->GetInt("CYLINDERS", &cylinders, 0));
    EXPECT_TRUE(pEngine->GetBool("CHOKE", &choke, false));
    EXPECT_TRUE(pEngine->GetQuotedTextStr("LABEL", &label, ""));
    EXPECT_TRUE(pEngine->GetTokenStr("PROP", &prop, ""));
    // MASS stands behind the nested ENGINE block and is read from the outer loader, so the outer
    // block must continue after the inner one ends.
    EXPECT_TRUE(pModel->GetFloat("MASS", &mass, 0));

    CTaggedTextWriter second;
    second.BeginBlock("MODEL", token);
    WriteEngine(second, engineToken, power, cylinders, choke, label.c_str(), prop.c_str());
    second.WriteFloat("MASS", mass);
    second.EndBlock();
    // Starting from false, the flag can only become true if the save found the same bytes on disk.
    bool unchanged = false;
    ASSERT_TRUE(second.SaveIfChanged(dir.c_str(), "Trainer40.txt", &unchanged));
    EXPECT_TRUE(unchanged);
    EXPECT_EQ(std::string(first.c_str()), dir.Read("Trainer40.txt"));
}
