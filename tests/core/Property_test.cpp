// CProperty: reading each type, the line format, setters with change reporting, the modified
// state, comparisons and display texts.
#include <gtest/gtest.h>

#include <string>

#include "LoaderTestSupport.h"
#include "PropertyTestSet.h"
#include "core/Loader.h"
#include "core/Translator.h"

using loadertest::CLogCapture;

namespace
{
// Shared by the whole test program through CountCallback, so a test sets it to 0 before it counts.
int s_Callbacks = 0;
void CountCallback(void*)
{
    ++s_Callbacks;
}

// Loads the set from the block ".TEST <token> { body }" of an in-memory file "mem.txt".
bool LoadBlock(CPropertySet* pSet, const std::string& body, const char* token = "W2")
{
    // The body must end with a line break, because the closing brace follows it directly.
    std::string text = std::string(".TEST ") + token + "\n{\n" + body + "}\n";
    CLoader loader;
    EXPECT_TRUE(loader.InitFromText(text.c_str(), "mem.txt"));
    char tok[64];
    CLoader* pBlock = loader.GetBlock("TEST", tok, sizeof(tok));
    EXPECT_NE(pBlock, nullptr);
    // EXPECT_NE does not stop the function, so a missing block has to be caught here. The token
    // read from the block becomes the token of the set. The result is false when a mandatory tag
    // is missing.
    return pBlock && pSet->LoadFromBlock(pBlock, tok);
}

// A set whose properties are added at run time (no members of its own).
struct CBareSet : CPropertySet
{
    CBareSet() { SetDisplayTextsOn(false); }
    void SetDefaultValues() override {}
};

// Holds each tag that has a member, with a value that differs from the default of
// CPropertySet_Test. The comparison test relies on this: a value equal to its default would make
// two rows equal that it expects to differ.
const char* const FULL_BODY =
    "  .COUNT 8\n  .ENABLED 0\n  .MASS 1\n  .GAIN 0.25\n  .POS 7 -8 9.5\n  .COLOR 1 0.5 0.25 0\n"
    "  .SIZE 0.001 1e+06\n  .RANGE 2 -3\n  .SOURCE MOTOR:rpm\n  .NAME Tail\n  .TITLE \"Left aileron\"\n";
}  // namespace

// Checks the members and not just the rows, which shows that a load also runs the transfer to the
// members. The modified count of 0 shows that the loaded values become the saved state that later
// edits are compared with.
TEST(Property, LoadReadsEveryTypeAndTakesItAsSaved)
{
    CPropertySet_Test set;
    EXPECT_TRUE(LoadBlock(&set, FULL_BODY));
    EXPECT_EQ(set.m_Count, 8);
    EXPECT_FALSE(set.m_Enabled);
    EXPECT_FLOAT_EQ(set.m_Mass, 1.0f);
    EXPECT_FLOAT_EQ(set.m_Gain, 0.25f);
    EXPECT_FLOAT_EQ(set.m_Pos[2], 9.5f);
    EXPECT_FLOAT_EQ(set.m_Color[1], 0.5f);
    EXPECT_FLOAT_EQ(set.m_Size[1], 1e6f);
    EXPECT_EQ(set.m_Range[1], -3);
    EXPECT_EQ(set.m_Source, "MOTOR:rpm");
    EXPECT_EQ(set.m_Name, "Tail");
    EXPECT_EQ(set.m_Title, "Left aileron");
    EXPECT_STREQ(set.GetToken(), "W2");
    EXPECT_TRUE(set.IsLoaded());
    EXPECT_EQ(set.GetModifiedCount(), 0);
    EXPECT_TRUE(set.GetProperty(CPropertySet_Test::I_HEAD)->IsFound());  // labels count as found
}

// Loads a block that lacks most tags. The load reports failure, yet the tag that is present is
// still taken, so COUNT becomes 4. What a missing tag leaves behind depends on its type: numbers
// and free text keep their value, while the identifier NAME becomes empty.
TEST(Property, MissingMandatoryTagIsLoggedAndKeepsTheCurrentValue)
{
    CLogCapture log;
    CPropertySet_Test set;
    EXPECT_FALSE(LoadBlock(&set, "  .COUNT 4\n"));
    EXPECT_TRUE(log.Has("Tag TITLE not found in <W2> in file <mem.txt>"));
    EXPECT_FALSE(log.Has("Tag MASS not found"));  // optional tags are not reported
    EXPECT_EQ(set.m_Count, 4);
    EXPECT_FLOAT_EQ(set.m_Pos[1], 2.5f);    // numbers keep their value
    EXPECT_EQ(set.m_Title, "Main wing");     // the free text keeps its value
    EXPECT_EQ(set.m_Name, "");               // tokens default to empty
    EXPECT_FALSE(set.GetProperty(CPropertySet_Test::I_TITLE)->IsFound());

    // A token tag written with nothing after it (a list left empty) is there: not reported,
    // read as empty; a token that cannot be read still is.
    CLogCapture again;
    CPropertySet_Test written;
    // The result is not checked, since COUNT and other mandatory tags are missing here and the
    // load fails anyway.
    LoadBlock(&written, "  .NAME \n  .TITLE \"T\"\n");
    // Has to come before the next load, because the same capture then receives the message for the
    // unreadable name.
    EXPECT_FALSE(again.Has("Tag NAME not found"));
    EXPECT_EQ(written.m_Name, "");
    LoadBlock(&written, "  .NAME (x)\n  .TITLE \"T\"\n");
    EXPECT_TRUE(again.Has("Tag NAME not found"));
}

// MASS goes from 1 to 2.5 when the second block lacks it, unlike a plain number, which would keep
// the value of the first load.
TEST(Property, PerKeyDefaultAppliesOnceAndKeepsLaterEdits)
{
    CPropertySet_Test set;
    LoadBlock(&set, FULL_BODY);
    LoadBlock(&set, "  .COUNT 1\n");  // no MASS, no SOURCE
    EXPECT_FLOAT_EQ(set.m_Mass, 2.5f);
    EXPECT_FLOAT_EQ(set.GetProperty(CPropertySet_Test::I_MASS)->GetFloat(), 2.5f);
    EXPECT_EQ(set.m_Source, "ENGINE");

    set.GetProperty(CPropertySet_Test::I_MASS)->SetFloat(7.0f);
    // Runs the transfer once more by hand. MASS is still missing from the last block read, but its
    // default has been used up by that read, so the edit to 7 must survive.
    set.PropertiesToMembers();
    EXPECT_FLOAT_EQ(set.m_Mass, 7.0f);

    // A new read without the tag applies the default again.
    LoadBlock(&set, "  .COUNT 1\n");
    EXPECT_FLOAT_EQ(set.m_Mass, 2.5f);
}

// Modified means different from the saved value, not touched since the load: setting the loaded
// value again takes a property out of the count.
TEST(Property, ModifiedStatePerType)
{
    CPropertySet_Test set;
    LoadBlock(&set, FULL_BODY);
    CProperty* pMass = set.GetProperty(CPropertySet_Test::I_MASS);
    CProperty* pGain = set.GetProperty(CPropertySet_Test::I_GAIN);

    // Differs from the saved 1 by 0.000005 and counts as equal, while the next value differs by
    // 0.00002 and counts as changed. The tolerance lies between the two.
    pMass->SetFloat(1.000005f);  // below the number boxes' resolution
    EXPECT_FALSE(pMass->IsModified());
    pMass->SetFloat(1.00002f);
    EXPECT_TRUE(pMass->IsModified());
    EXPECT_EQ(set.GetModifiedCount(), 1);  // counted as soon as the change is reported

    // A difference of 0.0000001 is far below what MASS ignores, yet it marks the slider as
    // modified.
    pGain->SetFloat(0.2500001f);  // sliders compare exactly
    EXPECT_TRUE(pGain->IsModified());
    EXPECT_EQ(set.GetModifiedCount(), 2);

    pMass->SetFloat(1.0f);
    pGain->SetFloat(0.25f);
    EXPECT_EQ(set.GetModifiedCount(), 0);

    // Differs from the loaded 7 -8 9.5 in the last component alone, and the range below in its
    // second number alone, so a comparison that stops at the first component would miss both.
    const float pos[3] = {7, -8, 9.75f};
    set.GetProperty(CPropertySet_Test::I_POS)->SetVec3(pos);
    const int range[2] = {2, 4};
    set.GetProperty(CPropertySet_Test::I_RANGE)->SetIntPair(range);
    set.GetProperty(CPropertySet_Test::I_TITLE)->SetText("Right aileron");
    set.GetProperty(CPropertySet_Test::I_SOURCE)->SetListText("MOTOR");
    EXPECT_EQ(set.GetModifiedCount(), 4);
    // Makes the current values the saved ones, so the four edits stop counting without being
    // undone.
    set.ValuesToSaved();
    EXPECT_EQ(set.GetModifiedCount(), 0);
}

TEST(Property, SettersReportOnlyRealChangesOfTheirOwnType)
{
    CPropertySet_Test set;
    set.SetChangeCallback(CountCallback, nullptr);
    // Cleared after the set is built and the callback installed, so the checks below count setter
    // calls alone.
    s_Callbacks = 0;
    CProperty* pCount = set.GetProperty(CPropertySet_Test::I_COUNT);

    pCount->SetInt(3);  // the value it has
    set.GetProperty(CPropertySet_Test::I_ENABLED)->SetBool(true);
    set.GetProperty(CPropertySet_Test::I_NAME)->SetIdentifier("Wing1");
    EXPECT_EQ(s_Callbacks, 0);

    // A setter for another type must leave both the value and the callback count alone; no
    // conversion from 9.0 to 9 takes place.
    pCount->SetFloat(9.0f);  // wrong type: ignored
    set.GetProperty(CPropertySet_Test::I_NAME)->SetListText("X");
    set.GetProperty(CPropertySet_Test::I_MASS)->SetInt(9);
    EXPECT_EQ(s_Callbacks, 0);
    EXPECT_EQ(pCount->GetInt(), 3);
    EXPECT_STREQ(set.GetProperty(CPropertySet_Test::I_NAME)->GetText(), "Wing1");

    pCount->SetInt(5);
    EXPECT_EQ(s_Callbacks, 1);
    EXPECT_EQ(set.m_Count, 5);  // the members follow every change

    // While updating, changes run no change handling; ending the update runs it once.
    set.SetUpdating(true);
    // The row holds 6 at once, but m_Count stays 5 until SetUpdating(false) brings both edits to
    // the members with a single callback.
    pCount->SetInt(6);
    set.GetProperty(CPropertySet_Test::I_TITLE)->SetText("Other");
    EXPECT_EQ(s_Callbacks, 1);
    EXPECT_EQ(set.m_Count, 5);
    set.SetUpdating(false);
    EXPECT_EQ(s_Callbacks, 2);
    EXPECT_EQ(set.m_Count, 6);
    EXPECT_EQ(set.m_Title, "Other");
}

// Checks the exact line each type writes: two spaces, a dot, the tag, a space, the value and a CR
// LF pair. Free text is quoted, list text is not.
TEST(Property, LineFormatOfEachType)
{
    CBareSet set;
    set.Reset("RT");
    // AddProperty returns the index that GetProperty takes. The pointers are used after more
    // properties have been added, so a property must not move when the set grows.
    CProperty* pLabel = set.GetProperty(set.AddProperty(false, PT_LABEL, "L", PF_SPACE_AFTER));
    CProperty* pBool = set.GetProperty(set.AddProperty(true, PT_BOOL, "B"));
    CProperty* pFloat = set.GetProperty(set.AddProperty(true, PT_FLOAT, "F"));
    CProperty* pText = set.GetProperty(set.AddProperty(true, PT_TEXT, "T"));
    CProperty* pList = set.GetProperty(set.AddProperty(true, PT_LIST, "S"));
    pBool->SetBool(true);
    pFloat->SetFloat(-0.000125f);
    pText->SetText("a b");
    pList->SetListText("a_b");

    struct
    {
        CProperty* pProp;
        const char* line;
    } cases[] = {
        {pLabel, "\r\n\r\n"},  // a label with PF_SPACE_AFTER: two empty lines, nothing else
        {pBool, "  .B 1\r\n"},
        {pFloat, "  .F -0.000125\r\n"},
        {pText, "  .T \"a b\"\r\n"},
        {pList, "  .S a_b\r\n"},
    };
    CProperty* pQuoted = set.GetProperty(set.AddProperty(true, PT_TEXT, "Q"));
    // Each double quote becomes a single quote, and CR and LF become one space each, which gives
    // the two spaces before "now". The text keeps its length and stays on one line.
    pQuoted->SetText("say \"hi\"\r\nnow");  // would end the quoted text early when read back
    for (const auto& c : cases)
    {
        CStr line;
        c.pProp->AppendLine(&line);
        EXPECT_STREQ(line.c_str(), c.line);
    }
    CStr quoted;
    pQuoted->AppendLine(&quoted);
    EXPECT_STREQ(quoted.c_str(), "  .Q \"say 'hi'  now\"\r\n");
}

// Covers three things in turn: the text shown for a value, the translation of list keys, and
// Equals with CopyValueFrom across all rows.
TEST(Property, DisplayTextEqualityAndCopy)
{
    CTranslator table;
    // The table has the key with the ending _S alone, while the list value below lacks it and must
    // still be shown as NiMH.
    table.LoadFromText(CTranslator::LANGUAGE_EN, "IDS_E_BAT_NIMH_S\tNiMH\n");
    CTranslator* pOld = g_pTranslator;
    // The global now points to a local object, so it has to be put back before this test returns.
    g_pTranslator = &table;

    CPropertySet_Test a;
    CBareSet b;
    LoadBlock(&a, FULL_BODY);
    struct
    {
        int index;
        const char* text;
    } cases[] = {
        {CPropertySet_Test::I_COUNT, "8"},       {CPropertySet_Test::I_ENABLED, "0"},
        {CPropertySet_Test::I_MASS, "1"},        {CPropertySet_Test::I_POS, "(7, -8, 9.5)"},
        {CPropertySet_Test::I_SIZE, "(0.001, 1e+06)"}, {CPropertySet_Test::I_RANGE, "(2, -3)"},
        {CPropertySet_Test::I_TITLE, "Left aileron"},  {CPropertySet_Test::I_HEAD, ""},
    };
    CStr text;
    for (const auto& c : cases)
    {
        // The same string serves all cases, so ValueToText has to replace its content. HEAD comes
        // last and must give an empty text after "Left aileron".
        a.GetProperty(c.index)->ValueToText(&text);
        EXPECT_STREQ(text.c_str(), c.text) << a.GetProperty(c.index)->GetTag();
    }

    // A list of keys shows its value translated.
    b.Reset("KEYS");
    CProperty* pKey = b.GetProperty(b.AddProperty(true, PT_LIST, "BATTERY", PF_LIST_IDS));
    pKey->SetListText("IDS_E_BAT_NIMH");
    pKey->ValueToText(&text);
    EXPECT_STREQ(text.c_str(), "NiMH");
    g_pTranslator = pOld;

    CPropertySet_Test c, d;
    for (int i = 0; i < CPropertySet_Test::ROWS; ++i)
    {
        // Runs before the copy below changes row i of d, so this compares two default values.
        EXPECT_TRUE(c.GetProperty(i)->Equals(*d.GetProperty(i)));
        // The heading and the two template rows are left out, because FULL_BODY gives them no
        // value and they do not differ from the defaults.
        if (i != CPropertySet_Test::I_HEAD && i < CPropertySet_Test::I_TEMPLATE)
        {
            EXPECT_FALSE(a.GetProperty(i)->Equals(*d.GetProperty(i))) << a.GetProperty(i)->GetTag();
        }
        d.GetProperty(i)->CopyValueFrom(*a.GetProperty(i));
        EXPECT_TRUE(a.GetProperty(i)->Equals(*d.GetProperty(i))) << a.GetProperty(i)->GetTag();
    }
    // Copying into a row also updates the member behind it, without an explicit transfer.
    EXPECT_EQ(d.m_Source, "MOTOR:rpm");
}

// Underscores become single spaces, outer ones are dropped, and words turn to lower case with a
// capital at the start. Short names such as GPS, PDI, EN and FM1 keep their capitals. A word that
// directly repeats is written once: REFLOW__REFLOW_TURBULENCE_HOVER gives "Reflow turbulence
// hover".
TEST(Property, TagsWithoutADisplayTextReadAsWords)
{
    const struct { const char* tag; const char* words; } kCases[] = {
        {"ARTISTIC_NAME", "Artistic name"},
        {"3D_MODEL_OFFSET_POS", "3D model offset pos"},
        {"GPS_PDI_SPEED_FAST", "GPS PDI speed fast"},
        {"DESCRIPTION_EN", "Description EN"},
        {"FM1_CURVE", "FM1 curve"},
        {"_MASS__", "Mass"},
        {"REFLOW__REFLOW_TURBULENCE_HOVER", "Reflow turbulence hover"},
        {"", ""},
    };
    for (const auto& c : kCases)
    {
        CStr words;
        PropertyTagToWords(c.tag, &words);
        EXPECT_STREQ(words.c_str(), c.words) << c.tag;
    }
}
