// CPropertySet: saving and re-reading, whole-file writes, missing files, lookups, token
// renaming and templates.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "LoaderTestSupport.h"
#include "PropertyTestSet.h"
#include "core/DirTable.h"
#include "core/F_FileSystem.h"
#include "core/Loader.h"
#include "core/StrList.h"

using loadertest::CTempDir;

namespace
{
// Saves property sets as text into temporary folders, loads them again and compares either the
// bytes or the members of the test set. Small helpers save and load one block, while the fixture
// redirects two entries of the global folder table and installs the factory that creates sets by
// type name. The lookup and renaming tests work in memory and use no fixture. The callback counter
// is shared by the whole file, so a test must set it to zero before it counts.
int s_Callbacks = 0;
void CountCallback(void*)
{
    ++s_Callbacks;
}

// The names are sorted because a directory iterator returns them in no fixed order, and callers
// compare the whole list.
std::vector<std::string> FilesIn(const CTempDir& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool SaveBlockFile(CPropertySet* pSet, const CTempDir& dir, const char* name)
{
    CFile* pFile = FileSystem::Open(name, dir.c_str(), FILE_MODE_WRITE);
    if (!pFile)
        return false;
    // The result is kept until the file is closed, so a failed save does not leave it open and a
    // good one can be read at once.
    bool ok = pSet->Save(pFile);
    FileSystem::Close(&pFile);
    return ok;
}

// Opens the file and loads its TEST block. GetBlock fills the token from the block's heading, and
// passing it on gives the set its name, such as W1 in the first test. A missing file or block
// gives false.
bool LoadBlockFile(CPropertySet* pSet, const CTempDir& dir, const char* name)
{
    CLoader loader;
    if (!loader.Init(name, dir.c_str()))
        return false;
    char token[64];
    CLoader* pBlock = loader.GetBlock("TEST", token, sizeof(token));
    return pBlock && pSet->LoadFromBlock(pBlock, token);
}

// Points the output and MODEL folders at temporary folders and installs the set factory.
class PropertySetFolders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folder table is global, so the old pointers are kept and put back in TearDown.
        m_OldOutput = g_DirTable[DIR_OUTPUT];
        m_OldModel = g_DirTable[DIR_MODEL];
        // The table holds plain pointers into the temporary folder objects. These are members,
        // destroyed only after TearDown has restored the table, so no entry is left dangling.
        g_DirTable[DIR_OUTPUT] = m_Output.c_str();
        g_DirTable[DIR_MODEL] = m_Model.c_str();
        // Knows only the type TEST and gives null for any other name.
        SetPropertySetFactory([](const char* type) -> CPropertySet* {
            return std::string(type) == "TEST" ? new CPropertySet_Test : nullptr;
        });
    }
    void TearDown() override
    {
        g_DirTable[DIR_OUTPUT] = m_OldOutput;
        g_DirTable[DIR_MODEL] = m_OldModel;
        SetPropertySetFactory(nullptr);
    }

    // Also gives false when no list has been filled yet, which is why the template test first
    // asserts that there is one.
    static bool ListHas(const CPropertySet& set, const char* name)
    {
        return set.GetTemplateChoiceList() && set.GetTemplateChoiceList()->Find(name, false) >= 0;
    }

    CTempDir m_Output;
    CTempDir m_Model;
    const char* m_OldOutput = nullptr;
    const char* m_OldModel = nullptr;
};
}  // namespace

TEST_F(PropertySetFolders, SavedBlockReadsBackToTheSameBytes)
{
    CPropertySet_Test set;
    set.SetToken("W1");
    ASSERT_TRUE(SaveBlockFile(&set, m_Output, "a.txt"));
    EXPECT_EQ(m_Output.Read("a.txt"), DefaultTestSetText());

    // Values that stress the number format: tiny, huge, negative, not exactly representable.
    CProperty* pMass = set.GetProperty(CPropertySet_Test::I_MASS);
    // The values go in through the properties, not the members, since a save writes what the
    // properties hold.
    pMass->SetFloat(1.0f / 3.0f);
    const float pos[3] = {-1e-7f, 123456.7f, 0.1f};
    set.GetProperty(CPropertySet_Test::I_POS)->SetVec3(pos);
    const int range[2] = {-2147483647, 0};
    // The first number is one above the smallest 32-bit int, so the sign and all ten digits have
    // to survive.
    set.GetProperty(CPropertySet_Test::I_RANGE)->SetIntPair(range);
    set.GetProperty(CPropertySet_Test::I_TITLE)->SetText("Flaps: 30 deg / slow");
    set.GetProperty(CPropertySet_Test::I_SOURCE)->SetListText("MOTOR1:rpm");
    ASSERT_TRUE(SaveBlockFile(&set, m_Output, "b.txt"));

    CPropertySet_Test reread;
    ASSERT_TRUE(LoadBlockFile(&reread, m_Output, "b.txt"));
    // Loading must not count as editing.
    EXPECT_EQ(reread.GetModifiedCount(), 0);
    EXPECT_STREQ(reread.GetToken(), "W1");
    EXPECT_EQ(reread.m_Title, "Flaps: 30 deg / slow");
    EXPECT_EQ(reread.m_Range[0], -2147483647);
    // A third has no finite decimal form, so the value is compared with a tolerance. The byte
    // comparison below is stricter in another way: writing the value that was read must give the
    // same digits again.
    EXPECT_NEAR(reread.m_Mass, 1.0f / 3.0f, 1e-6f);
    ASSERT_TRUE(SaveBlockFile(&reread, m_Output, "c.txt"));
    EXPECT_EQ(m_Output.Read("b.txt"), m_Output.Read("c.txt"));
}

TEST_F(PropertySetFolders, SaveToFileWritesBareLinesWithoutLeftovers)
{
    CPropertySet_Test set;
    set.GetProperty(CPropertySet_Test::I_COUNT)->SetInt(6);
    ASSERT_TRUE(set.SaveToFile(m_Output.c_str(), "Flat.txt"));
    std::string text = m_Output.Read("Flat.txt");
    // There is no block heading and no braces, so the file carries no token; the Load below has to
    // be given one.
    EXPECT_EQ(text.find("{"), std::string::npos);
    // The 15 characters are a line end (2), the indented COUNT line (10), another line end (2) and
    // the first blank of the next line.
    EXPECT_EQ(text.substr(0, 15), "\r\n  .COUNT 6\r\n ");
    EXPECT_EQ(FilesIn(m_Output), std::vector<std::string>{"Flat.txt"});  // no temporary file left

    CPropertySet_Test reread;
    EXPECT_TRUE(reread.Load(m_Output.c_str(), "Flat.txt", "F"));
    EXPECT_EQ(reread.m_Count, 6);
    EXPECT_STREQ(reread.GetToken(), "F");
}

TEST_F(PropertySetFolders, MissingFileShowsTheMembersUnmodified)
{
    CPropertySet_Test set;
    set.SetChangeCallback(CountCallback, nullptr);
    s_Callbacks = 0;
    // The members are written directly, past the properties. The failed Load below returns false
    // but still copies them into the properties, so the set shows its current values.
    set.m_Count = 7;
    set.m_Title = "From members";
    EXPECT_FALSE(set.Load(m_Output.c_str(), "Missing.txt", "X"));
    EXPECT_EQ(set.GetProperty(CPropertySet_Test::I_COUNT)->GetInt(), 7);
    EXPECT_STREQ(set.GetProperty(CPropertySet_Test::I_TITLE)->GetText(), "From members");
    EXPECT_FALSE(set.GetProperty(CPropertySet_Test::I_COUNT)->IsModified());
    EXPECT_EQ(s_Callbacks, 1);  // the change handling runs once for the whole transfer
    EXPECT_FALSE(set.IsLoaded());
}

TEST(PropertySet, FindByTagIsExactAndPrefersTheLast)
{
    CPropertySet_Test set;
    EXPECT_EQ(set.FindIndex("MASS"), CPropertySet_Test::I_MASS);
    // Tags are compared with their case, and a null tag finds nothing instead of failing.
    EXPECT_EQ(set.FindProperty("mass"), nullptr);
    EXPECT_EQ(set.FindProperty(nullptr), nullptr);
    EXPECT_EQ(set.FindByType(PT_TEXT), set.GetProperty(CPropertySet_Test::I_TITLE));
    EXPECT_EQ(set.FindByType(PT_LABEL), nullptr);
    // Adds a second row with a tag that already exists; from then on the lookup returns this later
    // one.
    int second = set.AddProperty(false, PT_INT, "MASS");
    EXPECT_EQ(set.FindIndex("MASS"), second);
    EXPECT_EQ(set.GetCount(), CPropertySet_Test::ROWS + 1);
}

TEST(PropertySet, RenameTokenReferences)
{
    // Each case gives a property, its text before renaming ENG to MOTOR, and the text expected
    // afterwards. In ENG:rpm only the part before the colon is compared and replaced.
    struct
    {
        int index;
        const char* before;
        const char* after;
    } cases[] = {
        {CPropertySet_Test::I_SOURCE, "ENG:rpm", "MOTOR:rpm"},  // the output suffix stays
        {CPropertySet_Test::I_SOURCE, "ENG", "MOTOR"},
        {CPropertySet_Test::I_SOURCE, "ENG2:rpm", "ENG2:rpm"},  // only a whole token matches
        {CPropertySet_Test::I_SOURCE, "XENG", "XENG"},
        {CPropertySet_Test::I_NAME, "ENG", "MOTOR"},
        {CPropertySet_Test::I_NAME, "ENG2", "ENG2"},
        {CPropertySet_Test::I_TITLE, "ENG", "ENG"},  // free texts are no references
    };
    for (const auto& c : cases)
    {
        // A new set for each case, so no earlier rename can affect the result.
        CPropertySet_Test set;
        CProperty* pProp = set.GetProperty(c.index);
        // The cases mix list, identifier and text properties, so the same text goes through all
        // three setters instead of choosing one by type.
        pProp->SetListText(c.before);
        pProp->SetIdentifier(c.before);
        pProp->SetText(c.before);
        set.RenameTokenReferences("ENG", "MOTOR");
        EXPECT_STREQ(pProp->GetText(), c.after) << c.before;
    }
}

TEST_F(PropertySetFolders, TemplatesSaveListApplyAndDelete)
{
    m_Model.Write("T_TEST_stock.tpl", "  .COUNT 9\r\n  .MASS 4\r\n  .COLOR 1 1 1 1\r\n");
    CPropertySet_Test set;
    set.FillTemplateList();
    ASSERT_NE(set.GetTemplateChoiceList(), nullptr);
    // The two entries are the empty choice and the one template file in the model folder.
    EXPECT_EQ(set.GetTemplateChoiceList()->GetCount(), 2);
    EXPECT_TRUE(ListHas(set, ""));
    EXPECT_TRUE(ListHas(set, "stock "));  // shipped templates carry a trailing blank

    CStr fileName;
    // The return value is the folder, and the file name comes back through the pointer. The
    // trailing blank selects the model folder and is left out of the file name; a name without it
    // belongs to the output folder, even before such a file exists.
    EXPECT_STREQ(set.GetTemplateFileName("stock ", &fileName), m_Model.c_str());
    EXPECT_STREQ(fileName.c_str(), "T_TEST_stock.tpl");
    EXPECT_STREQ(set.GetTemplateFileName("light", &fileName), m_Output.c_str());

    // Saving writes the template values only and selects the new template.
    set.GetProperty(CPropertySet_Test::I_TEMPLATE_NAME)->SetIdentifier("light");
    // COUNT is the only template value changed here, so the MASS and COLOR lines expected below
    // are the set's defaults.
    set.GetProperty(CPropertySet_Test::I_COUNT)->SetInt(5);
    ASSERT_TRUE(set.SaveAsTemplate());
    EXPECT_EQ(m_Output.Read("T_TEST_light.tpl"), "  .COUNT 5\r\n  .MASS 2.5\r\n  .COLOR 0.1 0.2 0.3 1\r\n");
    EXPECT_TRUE(ListHas(set, "light"));
    EXPECT_STREQ(set.GetProperty(CPropertySet_Test::I_TEMPLATE)->GetText(), "light");
    EXPECT_TRUE(set.IsUserTemplateSelected());

    // Selecting the shipped template copies its values into the template properties only.
    set.GetProperty(CPropertySet_Test::I_NAME)->SetIdentifier("Keep");
    set.OnTemplateSelected("stock ");
    EXPECT_EQ(set.m_Count, 9);
    EXPECT_FLOAT_EQ(set.m_Mass, 4.0f);
    EXPECT_FLOAT_EQ(set.m_Color[0], 1.0f);
    EXPECT_EQ(set.m_Name, "Keep");
    EXPECT_STREQ(set.GetAppliedTemplateName(), "stock ");
    EXPECT_STREQ(set.GetProperty(CPropertySet_Test::I_TEMPLATE_NAME)->GetText(), "stock ");
    // The choice property is set here as well, because the test calls the selection handler itself
    // instead of going through a user's choice.
    set.GetProperty(CPropertySet_Test::I_TEMPLATE)->SetListText("stock ");
    EXPECT_FALSE(set.IsUserTemplateSelected());
    EXPECT_FALSE(set.DeleteTemplate());  // a shipped template is never deleted
    EXPECT_TRUE(FileSystem::Exists("T_TEST_stock.tpl", m_Model.c_str()));

    // The user's template can be selected again and deleted.
    set.OnTemplateSelected("light");
    set.GetProperty(CPropertySet_Test::I_TEMPLATE)->SetListText("light");
    // COUNT goes from the shipped 9 back to the 5 saved earlier, so the values really come from
    // the user's file.
    EXPECT_EQ(set.m_Count, 5);
    EXPECT_TRUE(set.IsUserTemplateSelected());
    // Deleting removes the file, its entry in the list and its standing as the selected user
    // template.
    EXPECT_TRUE(set.DeleteTemplate());
    EXPECT_FALSE(FileSystem::Exists("T_TEST_light.tpl", m_Output.c_str()));
    EXPECT_FALSE(set.IsUserTemplateSelected());
    EXPECT_FALSE(ListHas(set, "light"));

    // Choosing the empty entry leaves the set without a companion.
    set.OnTemplateSelected("");
    EXPECT_EQ(set.GetTemplateCompanion(), nullptr);
}

TEST_F(PropertySetFolders, TemplateWithoutNameWritesNothing)
{
    CPropertySet_Test set;
    EXPECT_FALSE(set.SaveAsTemplate());
    // The folder must be quite empty, so not even a temporary file may remain from the refused
    // save.
    EXPECT_TRUE(FilesIn(m_Output).empty());
}
