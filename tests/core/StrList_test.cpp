// Tests of the static and dynamic string lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LogTestUtil.h"
#include "core/StrList.h"

namespace
{
// Reads the list back in index order through the base class, so one comparison covers the count,
// the order and the texts. It takes both static and dynamic lists.
std::vector<std::string> Entries(const CStringList& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.GetCount(); ++i)
        out.push_back(list.GetString(i));
    return out;
}
}  // namespace

TEST(StrList, StaticListFindsWithAndWithoutCase)
{
    // The null entry keeps its place in the table: "beta" is still found at index 2, so Find has
    // to step over a null text without comparing it.
    static const char* const kTable[] = {"Alpha", nullptr, "beta"};
    CStringListStatic list(kTable, 3);
    EXPECT_EQ(-1, list.Find("alpha", false));
    EXPECT_EQ(0, list.Find("alpha", true));
    EXPECT_EQ(2, list.Find("BETA", true));
    EXPECT_EQ(-1, list.Find(nullptr, true));
    EXPECT_EQ(0, list.GetData(2));

    // The shared empty list is one object for all calls, and it holds a single empty text rather
    // than nothing. A loop over it runs once.
    CStringListStatic* empty = GetEmptyStringList();
    EXPECT_EQ(empty, GetEmptyStringList());
    ASSERT_EQ(1, empty->GetCount());
    EXPECT_STREQ("", empty->GetString(0));
}

TEST(StrList, DynamicListEntriesAndOutOfRangeReads)
{
    CStringListDynamic list;
    EXPECT_EQ(-1, list.Find("x", false));
    EXPECT_EQ(-1, list.AddEmpty(0));
    const char* texts[] = {"one", "two", "three"};
    list.AddStrings(texts, 3);
    EXPECT_EQ(3, list.GetCount());
    EXPECT_STREQ("", list.GetString(5));
    EXPECT_STREQ("", list.GetString(-1));
    EXPECT_EQ(0, list.GetData(5));
    // An entry added without data reads as 2147483647, the largest 32-bit int, while an index
    // outside the list reads as 0. A 0 therefore does not mean "no data was set".
    EXPECT_EQ(2147483647, list.GetData(0));
    list.SetData(1, 7);
    EXPECT_EQ(7, list.GetData(1));
    EXPECT_EQ(1, list.Find("TWO", true));
}

TEST(StrList, GrowthMovesTextsWithoutLosingThem)
{
    CStringListDynamic list;
    // Each text comes from a temporary that is gone at the end of the statement, so the list must
    // hold its own copy for the reads below to work.
    for (int i = 0; i < 40; ++i)
        list.Add(std::to_string(i * 1000).c_str(), i);
    ASSERT_EQ(40, list.GetCount());
    for (int i = 0; i < 40; ++i)
    {
        EXPECT_EQ(std::to_string(i * 1000), list.GetString(i));
        EXPECT_EQ(i, list.GetData(i));
    }
    list.Clear();
    EXPECT_EQ(0, list.GetCount());
    list.Add("again");
    // After Reset the list must be usable again, with indices starting at 0.
    list.Reset();
    EXPECT_EQ(0, list.GetCount());
    EXPECT_EQ(0, list.Add("after reset"));
    EXPECT_STREQ("after reset", list.GetString(0));
}

TEST(StrList, SplitKeepsEmptyPieces)
{
    // A text with n separators gives n + 1 pieces: "a,b," has two commas and gives three pieces,
    // the last one empty. An empty text still gives one empty piece.
    struct Case { const char* text; char sep; std::vector<std::string> pieces; };
    const Case cases[] = {
        {"a;;b", ';', {"a", "", "b"}},
        {"a,b,", ',', {"a", "b", ""}},
        {"", ',', {""}},
        {"whole", ',', {"whole"}},
    };
    for (const Case& c : cases)
    {
        CStringListDynamic list;
        list.AddSplit(c.text, c.sep);
        EXPECT_EQ(c.pieces, Entries(list)) << c.text;
    }
}

TEST(StrList, SortByWholeTextIgnoresCase)
{
    CStringListDynamic list;
    const char* texts[] = {"b", "A", "c"};
    list.AddStrings(texts, 3);
    list.SetData(1, 11);
    // The sign of the argument sets the direction, 1 means the whole text, and 0 leaves the order
    // as it is.
    list.Sort(1);
    EXPECT_EQ((std::vector<std::string>{"A", "b", "c"}), Entries(list));
    EXPECT_EQ(11, list.GetData(0));  // data travels with its text
    list.Sort(-1);
    EXPECT_EQ((std::vector<std::string>{"c", "b", "A"}), Entries(list));
    list.Sort(0);
    EXPECT_EQ((std::vector<std::string>{"c", "b", "A"}), Entries(list));
}

TEST(StrList, SortByColumnIsNumericForNumbers)
{
    CStringListDynamic list;
    const char* texts[] = {"x\t10", "y\t9", "z\t100", "w\t2.5"};
    list.AddStrings(texts, 4);
    // Sizes from 2 up pick a tab-separated column, here the second. As text the order would be 10,
    // 100, 2.5, 9; as numbers it is 2.5, 9, 10, 100.
    list.Sort(2);
    EXPECT_EQ((std::vector<std::string>{"w\t2.5", "y\t9", "x\t10", "z\t100"}), Entries(list));
    list.Sort(-2);
    EXPECT_EQ((std::vector<std::string>{"z\t100", "x\t10", "y\t9", "w\t2.5"}), Entries(list));

    CStringListDynamic names;
    // The third row has no tab after "fig", so its key ends with the text.
    const char* rows[] = {"1\tpear\tx", "2\tApple\ty", "3\tfig"};
    names.AddStrings(rows, 3);
    names.Sort(2);
    EXPECT_EQ((std::vector<std::string>{"2\tApple\ty", "3\tfig", "1\tpear\tx"}), Entries(names));
}

TEST(StrList, EditingEntries)
{
    CStringListDynamic list;
    const char* texts[] = {"a.mdl", "b.tar.gz", ".hidden", "old_x", "old_y", "keep"};
    list.AddStrings(texts, 6);
    // Only the part from the last dot goes, so "b.tar.gz" becomes "b.tar". A dot at index 0 starts
    // a name, not an extension, and ".hidden" stays whole.
    list.RemoveExtensions();
    list.ReplacePrefix("old_", "new-");
    list.ReplaceString("keep", "kept");
    list.ReplaceString("kept", "kept");  // a no-op, and it must end
    EXPECT_EQ((std::vector<std::string>{"a", "b.tar", ".hidden", "new-x", "new-y", "kept"}), Entries(list));
}

// Directory listings go through the file system's case-insensitive lookup.
class StrListFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        // This folder's name matches "*.mdl" on purpose: a file listing that did not check the
        // entry type would pick it up.
        fs::create_directories(m_dir.Path() + "/Models/SubDir.MDL");
        m_dir.Write("Models/Glider.MDL", "x");
        m_dir.Write("Models/trainer.mdl", "x");
        m_dir.Write("Models/Jet.Mdl", "x");
        m_dir.Write("Models/readme.txt", "x");
        m_folder = m_dir.Path() + "/models";  // the folder named in another case
    }
    logtest::CTestDir m_dir;
    std::string m_folder;
};

TEST_F(StrListFolder, AddFilesMatchesPatternAndFolderIgnoringCase)
{
    CStringListDynamic list;
    list.AddFiles(m_folder.c_str(), "*.mdl");
    // The file system promises no order for its entries, so the list is sorted before it is
    // compared.
    list.Sort(1);
    EXPECT_EQ((std::vector<std::string>{"Glider.MDL", "Jet.Mdl", "trainer.mdl"}), Entries(list));

    CStringListDynamic all;
    all.AddFiles(m_folder.c_str(), "*.*");
    EXPECT_EQ(4, all.GetCount());  // files only; "*.*" matches every name
    EXPECT_EQ(-1, all.Find("SubDir.MDL", true));
}

TEST_F(StrListFolder, AddDirectoriesSkipsDotEntries)
{
    CStringListDynamic list;
    list.AddDirectories(m_folder.c_str(), "*.*");
    EXPECT_EQ((std::vector<std::string>{"SubDir.MDL"}), Entries(list));

    // A missing folder is no error for the caller; the list just stays empty.
    CStringListDynamic none;
    none.AddFiles((m_dir.Path() + "/missing").c_str(), "*.*");
    EXPECT_EQ(0, none.GetCount());
}
