// Loader_test.cpp - the tagged text reader: consumption, levels, blocks, values,
// quoted texts, tables, unused-tag listing and reading real files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "LoaderTestSupport.h"
#include "core/Loader.h"
#include "core/Property.h"
#include "core/PropertySet.h"
#include "core/Str.h"
#include "core/TableData.h"

using loadertest::CLogCapture;
using loadertest::CTempDir;

namespace
{
// A root reader over an in-memory text (no include expansion).
struct TReader
{
    // The null second argument means the text has no file name, so GetPath gives "" even for
    // blocks nested inside it. InitFromText's result is kept in ok for a test to assert before it
    // reads.
    explicit TReader(const char* text) { ok = loader.InitFromText(text, nullptr); }
    CLoader loader;
    bool ok;
};
}  // namespace

// A successful read uses up the occurrence it returned. X is read on both sides of Y to show that
// this is tracked per occurrence and not by one cursor moving forward: reading Y on line two does
// not lose X. Once the occurrences run out, the getter returns false and writes the default, here
// -1.
TEST(Loader, RepeatedTagYieldsEachOccurrenceThenTheDefault)
{
    TReader r(".X 1\n.Y 7\n.X 2\n");
    ASSERT_TRUE(r.ok);
    int v = 0;
    EXPECT_TRUE(r.loader.GetInt("X", &v, -1));
    EXPECT_EQ(1, v);
    EXPECT_TRUE(r.loader.GetInt("Y", &v, -1));
    EXPECT_EQ(7, v);
    EXPECT_TRUE(r.loader.GetInt("X", &v, -1));
    EXPECT_EQ(2, v);
    EXPECT_FALSE(r.loader.GetInt("X", &v, -1));
    EXPECT_EQ(-1, v);
    EXPECT_FALSE(r.loader.GetInt("Y", &v, -1));
}

// "SPA" is a prefix of both tags and must match neither. SPANX must be found although SPAN, which
// stands earlier, is a prefix of it.
TEST(Loader, TagNamesAreCaseSensitiveAndWholeWords)
{
    TReader r(".SPAN 2\n.SPANX 3\n");
    int v = 0;
    EXPECT_FALSE(r.loader.GetInt("span", &v, 9));
    EXPECT_FALSE(r.loader.GetInt("SPA", &v, 9));
    EXPECT_TRUE(r.loader.GetInt("SPANX", &v, 9));
    EXPECT_EQ(3, v);
}

TEST(Loader, ReaderSeesOnlyItsOwnLevel)
{
    TReader r(".A 1\n.B {\n.A 2\n  .C {\n  .A 3\n  }\n}\n");
    int v = 0;
    EXPECT_TRUE(r.loader.GetInt("A", &v, 0));
    EXPECT_EQ(1, v);
    // Two more A tags remain in the text, but inside B and C. The root must not reach into them,
    // so its second read fails.
    EXPECT_FALSE(r.loader.GetInt("A", &v, 0));

    CLoader* pB = r.loader.GetBlock("B");
    ASSERT_NE(nullptr, pB);
    EXPECT_TRUE(pB->GetInt("A", &v, 0));
    EXPECT_EQ(2, v);
    EXPECT_FALSE(pB->GetInt("A", &v, 0));
    CLoader* pC = pB->GetBlock("C");
    ASSERT_NE(nullptr, pC);
    EXPECT_TRUE(pC->GetInt("A", &v, 0));
    EXPECT_EQ(3, v);
    EXPECT_STREQ("", pC->GetPath());
}

// A dot starts a tag only in the right place: the one in "1." is followed by a line break and the
// one in "file.txt" stands inside a word. SCALE is read last although it comes first, so the order
// of reads need not follow the text.
TEST(Loader, ValueEndingInDotDoesNotHideLaterTags)
{
    TReader r(".SCALE 1.\n.SIZE 3\n.NAME file.txt\n.LAST 4\n");
    int v = 0;
    float f = 0;
    EXPECT_TRUE(r.loader.GetInt("SIZE", &v, 0));
    EXPECT_EQ(3, v);
    EXPECT_TRUE(r.loader.GetInt("LAST", &v, 0));
    EXPECT_EQ(4, v);
    EXPECT_TRUE(r.loader.GetFloat("SCALE", &f, 0));
    EXPECT_FLOAT_EQ(1.0f, f);
    // Neither "1." nor "file.txt" may be taken for a tag.
    EXPECT_FALSE(r.loader.GetInt("txt", &v, 0));
}

// The token may be followed by its brace on the next line, as for "one", or on the same line, as
// for "two". OTHER stands between the two blocks and is passed over.
TEST(Loader, BlocksOfOneTagComeInFileOrderWithTheirTokens)
{
    TReader r(".CH_CAL  one\n{\n.MIN -5\n}\n.OTHER 1\n.CH_CAL two {\n.MIN 7\n}\n");
    char token[16];
    int v = 0;
    CLoader* p1 = r.loader.GetBlock("CH_CAL", token, sizeof(token));
    ASSERT_NE(nullptr, p1);
    EXPECT_STREQ("one", token);
    EXPECT_STREQ("one", p1->GetBlockToken());
    EXPECT_TRUE(p1->GetInt("MIN", &v, 0));
    EXPECT_EQ(-5, v);
    CLoader* p2 = r.loader.GetBlock("CH_CAL", token, sizeof(token));
    ASSERT_NE(nullptr, p2);
    EXPECT_STREQ("two", token);
    EXPECT_TRUE(p2->GetInt("MIN", &v, 0));
    EXPECT_EQ(7, v);
    // A brace right after the token belongs to that block.
    TReader glued(".WING main{\n.SPAN 2\n}\n.TAIL {\n.SPAN 9\n}\n");
    CLoader* pWing = glued.loader.GetBlock("WING", token, sizeof(token));
    ASSERT_NE(nullptr, pWing);
    EXPECT_STREQ("main", token);
    EXPECT_TRUE(pWing->GetInt("SPAN", &v, 0));
    EXPECT_EQ(2, v);
    // With no CH_CAL left, GetBlock returns null and leaves the token buffer alone. The value
    // getters differ: they write the default when the tag is missing.
    strcpy(token, "keep");
    EXPECT_EQ(nullptr, r.loader.GetBlock("CH_CAL", token, sizeof(token)));
    EXPECT_STREQ("keep", token);
}

// Passing a token buffer makes the token compulsory. The brace on the next line is not taken for
// one, so the block is refused with an error, whereas GetBlock without a buffer opens blocks that
// have no token.
TEST(Loader, BlockWithoutTokenWhenOneIsAskedForIsRefused)
{
    CLogCapture log;
    {
        TReader r(".WING\n{\n.SPAN 2\n}\n");
        char token[16];
        EXPECT_EQ(nullptr, r.loader.GetBlock("WING", token, sizeof(token)));
    }
    EXPECT_TRUE(log.Has("ERR: Token not found after Tag:WING"));
}

// GetBlock looks for the next opening brace after the tag and does not check that the brace
// belongs to it. A has only the value 5, so the search runs on past .B and opens B's block, where
// C is 1.
TEST(Loader, BlockOfATagWithoutBracesOpensTheNextBlockOfTheLevel)
{
    TReader r(".A 5\n.B {\n.C 1\n}\n");
    CLoader* pA = r.loader.GetBlock("A");
    ASSERT_NE(nullptr, pA);
    int v = 0;
    EXPECT_TRUE(pA->GetInt("C", &v, 0));
    EXPECT_EQ(1, v);
}

// This is the limit to the search in the test above: A again has no brace of its own, but OUTER's
// closing brace ends the search before it can reach B.
TEST(Loader, BlockSearchStopsAtTheEndOfItsLevel)
{
    TReader r(".OUTER {\n.A 5\n}\n.B {\n.C 1\n}\n");
    CLoader* pOuter = r.loader.GetBlock("OUTER");
    ASSERT_NE(nullptr, pOuter);
    EXPECT_EQ(nullptr, pOuter->GetBlock("A"));
}

TEST(Loader, NumberGetters)
{
    TReader r(".F -2.5e1\n.BAD abc\n.POS 1 2\n.V4 1 2 3 4 5\n.PAIR 3 -4\n.ON 2\n.OFF 0\n.I 12.9\n");
    float f = 0;
    EXPECT_TRUE(r.loader.GetFloat("F", &f, 0));
    EXPECT_FLOAT_EQ(-25.0f, f);
    EXPECT_TRUE(r.loader.GetFloat("BAD", &f, 9));  // found: the default is not used
    EXPECT_FLOAT_EQ(0.0f, f);

    const float def3[3] = {7, 8, 9};
    float v3[3];
    // Only two numbers follow POS, so the third becomes 0 and not 9 from def3. The defaults are
    // copied when the tag itself is missing, as the second read shows after the first has used it
    // up.
    EXPECT_TRUE(r.loader.GetVec3("POS", v3, def3));
    EXPECT_FLOAT_EQ(1, v3[0]);
    EXPECT_FLOAT_EQ(2, v3[1]);
    EXPECT_FLOAT_EQ(0, v3[2]);
    EXPECT_FALSE(r.loader.GetVec3("POS", v3, def3));
    EXPECT_FLOAT_EQ(9, v3[2]);

    float v4[4];
    // The fifth number on the line is ignored. A null default is accepted here because the tag is
    // present.
    EXPECT_TRUE(r.loader.GetVec4("V4", v4, nullptr));
    EXPECT_FLOAT_EQ(4, v4[3]);

    int pair[2];
    const int defPair[2] = {1, 1};
    EXPECT_TRUE(r.loader.GetIntPair("PAIR", pair, defPair));
    EXPECT_EQ(3, pair[0]);
    EXPECT_EQ(-4, pair[1]);

    bool b = false;
    EXPECT_TRUE(r.loader.GetBool("ON", &b, false));
    EXPECT_TRUE(b);
    EXPECT_TRUE(r.loader.GetBool("OFF", &b, true));
    EXPECT_FALSE(b);
    EXPECT_FALSE(r.loader.GetBool("NONE", &b, true));
    EXPECT_TRUE(b);

    int i = 0;
    // The fraction is dropped, not rounded: 12.9 gives 12.
    EXPECT_TRUE(r.loader.GetInt("I", &i, 0));
    EXPECT_EQ(12, i);
}

TEST(Loader, NumbersMustStandOnTheTagLine)
{
    TReader r(".POS\n1 2 3\n");
    // Starting from 5 shows that the getter wrote the zeros itself. The tag counts as found, so
    // the result is true although its line holds no numbers.
    float v3[3] = {5, 5, 5};
    EXPECT_TRUE(r.loader.GetVec3("POS", v3, nullptr));
    EXPECT_FLOAT_EQ(0, v3[0]);
    EXPECT_FLOAT_EQ(0, v3[2]);
}

// Unlike the number getters, GetToken returns false and gives the default when the tag is present
// but its value is unusable. "A.B" is refused whole, not shortened to "A", while letters outside
// ASCII are accepted.
TEST(Loader, TokenValidity)
{
    struct TCase
    {
        const char* line;
        bool ok;
        const char* expected;
    } cases[] = {
        {".MODE ABC_1", true, "ABC_1"},
        {".MODE A.B", false, "def"},
        {".MODE (x)", false, "def"},
        {".MODE", false, "def"},
        {".MODE Größe", true, "Größe"},
    };
    for (const TCase& c : cases)
    {
        TReader r(c.line);
        char buffer[32];
        EXPECT_EQ(c.ok, r.loader.GetToken("MODE", buffer, sizeof(buffer), "def")) << c.line;
        EXPECT_STREQ(c.expected, buffer) << c.line;
    }
    // A token that fits only cut is cut to the buffer.
    TReader r(".MODE ABCDEFGH");
    CStr s;
    // Four bytes hold three characters and the terminator, so ABCDEFGH becomes ABC and the call
    // still succeeds.
    char small[4];
    EXPECT_TRUE(r.loader.GetToken("MODE", small, sizeof(small), "d"));
    EXPECT_STREQ("ABC", small);
    EXPECT_FALSE(r.loader.GetTokenStr("MODE", &s, "again"));
    EXPECT_STREQ("again", s.c_str());
}

// There are two kinds of failure. A missing tag gives the default "def"; a tag whose text cannot
// be read gives an empty string. Anything between the tag and the opening quote is skipped, but
// the text must open and close on the tag's own line.
TEST(Loader, QuotedTexts)
{
    struct TCase
    {
        const char* line;
        int size;
        bool ok;
        const char* expected;
        const char* logged;
    } cases[] = {
        {".NAME \"Piper Cub\"", 32, true, "Piper Cub", nullptr},
        {".NAME junk \"a b\" more", 32, true, "a b", nullptr},
        {".NAME \"\"", 32, true, "", nullptr},
        {".NAME \"abc\n\"", 32, false, "", "Missing closing quotation mark"},
        {".NAME abc\n\"x\"", 32, false, "", "Quotation mark not found in line"},
        {".NAME \"abcdef\"", 4, false, "", nullptr},
        {".OTHER \"x\"", 32, false, "def", nullptr},
    };
    for (const TCase& c : cases)
    {
        CLogCapture log;
        {
            TReader r(c.line);
            char buffer[32];
            strcpy(buffer, "garbage");
            // The case's size is passed instead of the real buffer size. With 4, "abcdef" does not
            // fit and is refused, where GetToken would have cut it.
            EXPECT_EQ(c.ok, r.loader.GetQuotedText("NAME", buffer, c.size, "def")) << c.line;
            EXPECT_STREQ(c.expected, buffer) << c.line;
        }
        if (c.logged)
        {
            EXPECT_TRUE(log.Has(c.logged)) << c.line;
        }
    }
    TReader r(".TITLE \"Hello, world\"");
    CStr s;
    EXPECT_TRUE(r.loader.GetQuotedTextStr("TITLE", &s, "x"));
    EXPECT_STREQ("Hello, world", s.c_str());
}

TEST(Loader, DotsAndBracesInQuotedTextsAreData)
{
    // A text holding a tag's name or a brace must neither hide the real tag nor move the level.
    struct TCase
    {
        const char* text;
        const char* name;   // NAME's text, "" when it cannot be read
    } cases[] = {
        {".NAME \"see .NEXT below\"\n.NEXT \"real\"", "see .NEXT below"},
        {".NAME \"a { b\"\n.NEXT \"real\"", "a { b"},
        {".NAME \"a } b\"\n.NEXT \"real\"", "a } b"},
        {".NAME \"unclosed .NEXT\n.NEXT \"real\"", ""},
        {".BLOCK { .NAME \"}\" .NEXT \"inner\" }\n.NEXT \"real\"", nullptr},
    };
    for (const TCase& c : cases)
    {
        CLogCapture log;
        TReader r(c.text);
        ASSERT_TRUE(r.ok) << c.text;
        CLoader* pLevel = &r.loader;
        // A null name marks the case that is read inside BLOCK. The quoted brace there must not
        // close the block, or the inner NEXT would fall outside it.
        if (!c.name)
        {
            pLevel = r.loader.GetBlock("BLOCK");
            ASSERT_NE(pLevel, nullptr) << c.text;
        }
        char name[32] = "", next[32] = "";
        pLevel->GetQuotedText("NAME", name, sizeof name, "");
        EXPECT_STREQ(c.name ? c.name : "}", name) << c.text;
        EXPECT_TRUE(pLevel->GetQuotedText("NEXT", next, sizeof next, "")) << c.text;
        EXPECT_STREQ(c.name ? "real" : "inner", next) << c.text;
        // Reading the inner NEXT must not use up the one at the root, which has the same name.
        if (!c.name)
        {
            EXPECT_TRUE(r.loader.GetQuotedText("NEXT", next, sizeof next, ""));
            EXPECT_STREQ("real", next);
        }
    }
}

// The first line sets the width: three numbers, stored as x and two values. After that line breaks
// no longer matter, so "3 4" and the 5 on the next line form the second row.
TEST(Loader, TableRowsFollowTheFirstRowWidthAcrossLineBreaks)
{
    TReader r(".CL {\n0 1 2\n3 4\n5 6 }\n.NEXT 1\n");
    CTableData table;
    ASSERT_TRUE(r.loader.GetTable("CL", &table));
    ASSERT_EQ(2, table.GetRowCount());
    EXPECT_FLOAT_EQ(0, table.GetRow(0).x);
    EXPECT_FLOAT_EQ(2, table.GetRow(0).v[1]);
    EXPECT_FLOAT_EQ(3, table.GetRow(1).x);
    EXPECT_FLOAT_EQ(4, table.GetRow(1).v[0]);
    EXPECT_FLOAT_EQ(5, table.GetRow(1).v[1]);
    // The lone 6 is an incomplete row and is dropped.
    int v = 0;
    EXPECT_TRUE(r.loader.GetInt("NEXT", &v, 0));
}

// A leading sign or a bare ".5" is accepted, but an exponent is not, although GetFloat reads one.
// The table therefore stops at 1e3: the begun row with 4 is dropped and "5 6" is never reached.
TEST(Loader, TableEndsAtTheFirstNonNumber)
{
    TReader r(".T {\n-1 .5\n2 +3\n4 1e3\n5 6\n}\n");
    CTableData table;
    ASSERT_TRUE(r.loader.GetTable("T", &table));
    ASSERT_EQ(2, table.GetRowCount());
    EXPECT_FLOAT_EQ(-1, table.GetRow(0).x);
    EXPECT_FLOAT_EQ(0.5f, table.GetRow(0).v[0]);
    EXPECT_FLOAT_EQ(3, table.GetRow(1).v[0]);
}

// Rows of eight numbers keep x and the first four values. The other three are skipped but still
// count towards the width, which is why the second row starts at 10 and not at 5.
TEST(Loader, WideTableRowsAreCutNotOverrun)
{
    CLogCapture log;
    CTableData table;
    {
        TReader r(".T {\n0 1 2 3 4 5 6 7\n10 11 12 13 14 15 16 17\n}\n");
        ASSERT_TRUE(r.loader.GetTable("T", &table));
    }
    ASSERT_EQ(2, table.GetRowCount());
    EXPECT_FLOAT_EQ(10, table.GetRow(1).x);
    EXPECT_FLOAT_EQ(14, table.GetRow(1).v[3]);
    EXPECT_FLOAT_EQ(0, table.GetRow(1).v[4]);
    EXPECT_TRUE(log.Has("rows of 8 numbers"));
}

TEST(Loader, AFileCutInsideABlockIsReadAndWarnedAbout)
{
    CLogCapture log;
    {
        CLoader whole;
        ASSERT_TRUE(whole.InitFromText(".SCN {\n.WIND 4\n}\n", "Whole_SCN.txt"));
        CLoader* pScn = whole.GetBlock("SCN");
        ASSERT_NE(nullptr, pScn);
        int v = 0;
        EXPECT_TRUE(pScn->GetInt("WIND", &v, 0));
    }
    // This must be checked before the cut text is read, since both readers write to the same log.
    EXPECT_FALSE(log.Has("ends inside a block"));

    CLoader cut;
    // Two closing braces are missing. The end of the text then serves as the end of the open
    // levels, so WIND is still read and the search for CALM ends with its default.
    ASSERT_TRUE(cut.InitFromText(".SCN {\n.WIND 4\n.GUST {\n.STRENGTH 2", "Cut_SCN.txt"));
    CLoader* pScn = cut.GetBlock("SCN");
    ASSERT_NE(nullptr, pScn);
    int v = 0;
    EXPECT_TRUE(pScn->GetInt("WIND", &v, 0));
    EXPECT_EQ(4, v);
    EXPECT_FALSE(pScn->GetInt("CALM", &v, 7));
    EXPECT_EQ(7, v);
    EXPECT_TRUE(log.Has("WARN\t"));
    EXPECT_TRUE(log.Has("File <Cut_SCN.txt> ends inside a block"));
}

// The count is how many numbers the block holds, 5, not how many were stored, 3. A caller must
// limit it to the array's capacity before using it as a loop bound. When the tag is gone, the
// count is set to 0.
TEST(Loader, FloatArrayCountsBeyondItsCapacity)
{
    TReader r(".ARR {\n1 2 3\n4 5\n}\n");
    float a[3] = {0, 0, 0};
    int count = 0;
    EXPECT_TRUE(LoaderGetFloatArray(&r.loader, "ARR", &count, a, 3));
    EXPECT_EQ(5, count);
    EXPECT_FLOAT_EQ(3, a[2]);
    EXPECT_FALSE(LoaderGetFloatArray(&r.loader, "ARR", &count, a, 3));
    EXPECT_EQ(0, count);
}

// Numbers that are not finite ("nan", "inf", beyond the float range) never reach the program:
// each is logged and the value keeps its default; a table row holding one is left out.
TEST(Loader, NumbersThatAreNotFiniteKeepTheDefaultAndAreLogged)
{
    // Each number is judged on its own. In the third case 1e39 is past the float maximum of about
    // 3.4e38 and gives 7, INFINITY gives 8, and the 2 is kept. The getter still returns true.
    struct TCase
    {
        const char* text;
        float expected[3];
    } cases[] = {
        {".V nan\n", {7, 0, 0}},   // numbers missing from the line are 0, as ever
        {".V 1 -inf 3\n", {1, 8, 3}},
        {".V 1e39 INFINITY 2\n", {7, 8, 2}},
        {".V -NaN 0.5\n", {7, 0.5f, 0}},
    };
    const float def[3] = {7, 8, 9};
    for (const TCase& c : cases)
    {
        CLogCapture log;
        TReader r(c.text);
        float v[3];
        EXPECT_TRUE(r.loader.GetVec3("V", v, def)) << c.text;
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(c.expected[i], v[i]) << c.text << " [" << i << "]";
        EXPECT_TRUE(log.Has("is not finite")) << c.text;
    }
    CLogCapture log;
    // Tables take plain digits only; 39 of them are past the float range.
    const std::string big(39, '9');
    // The joined string is destroyed at the end of this statement, so the reads below depend on
    // the reader not pointing into the text it was given.
    TReader r((".T {\n0 1\n1 " + big + "\n2 3\n}\n.A { 1 " + big + " 2 }\n").c_str());
    CTableData table;
    ASSERT_TRUE(r.loader.GetTable("T", &table));
    ASSERT_EQ(2, table.GetRowCount());
    EXPECT_FLOAT_EQ(2, table.GetRow(1).x);
    float a[3];
    int count = 0;
    EXPECT_TRUE(LoaderGetFloatArray(&r.loader, "A", &count, a, 3));
    // In an array the bad number keeps its place: it is counted and its slot becomes 0, so the 2
    // after it does not move up. A table drops the whole row instead.
    EXPECT_EQ(3, count);
    EXPECT_FLOAT_EQ(0, a[1]);
    EXPECT_EQ(2, log.Count("is not finite"));
}

// The list is written by the reader's destructor, hence the inner scope: the log can be checked
// only after it closes. A block is named by its token, so CHORD is reported in <main>, while the
// root has an empty name.
TEST(Loader, UnusedTagsAreListedPerLevelOnDestruction)
{
    CLogCapture log;
    {
        TReader r(".USED 1\n.UNUSED 2\n.WING  main\n{\n\t.SPAN 2\n\t.CHORD 3\n}\n.GONE 1.5\n");
        int v;
        char token[16];
        r.loader.GetInt("USED", &v, 0);
        CLoader* pWing = r.loader.GetBlock("WING", token, sizeof(token));
        ASSERT_NE(nullptr, pWing);
        pWing->GetInt("SPAN", &v, 0);
    }
    EXPECT_TRUE(log.Has("WARNING: Tag <UNUSED> not used or not recognized in <>"));
    EXPECT_TRUE(log.Has("WARNING: Tag <GONE> not used or not recognized in <>"));
    EXPECT_TRUE(log.Has("WARNING: Tag <CHORD> not used or not recognized in <main>"));
    EXPECT_FALSE(log.Has("Tag <USED>"));
    EXPECT_FALSE(log.Has("Tag <SPAN>"));
    // The ".5" in GONE's value 1.5 must not be listed as a tag.
    EXPECT_FALSE(log.Has("Tag <5>"));
    EXPECT_EQ(3, log.Count("not used or not recognized"));
}

// After a failed Init the reader can still be asked: getters give their defaults and GetBlock
// gives null.
TEST(Loader, ReaderThatIsNotOkFindsNothing)
{
    CTempDir dir;
    CLoader loader;
    EXPECT_FALSE(loader.Init("missing.txt", dir.c_str()));
    int v = 0;
    EXPECT_FALSE(loader.GetInt("A", &v, 4));
    EXPECT_EQ(4, v);
    EXPECT_EQ(nullptr, loader.GetBlock("A"));
}

// The second MASS lies in a block comment, so only 2.5 can be read. NAME follows directly after
// the comment's end and must still be seen. The backslash joins "2 3" to the POS line, which
// matters because numbers are read from the tag's line only.
TEST(Loader, FilePreparationStripsCommentsAndJoinsContinuations)
{
    CTempDir dir;
    dir.Write("model.txt",
              "// a model\r\n.MASS 2.5   \r\n/* old:\r\n.MASS 9\r\n*/.NAME \"Cub\"\r\n.POS 1 \\\r\n 2 3\r\n");
    CLoader loader;
    ASSERT_TRUE(loader.Init("model.txt", dir.c_str()));
    float mass = 0;
    EXPECT_TRUE(loader.GetFloat("MASS", &mass, 0));
    EXPECT_FLOAT_EQ(2.5f, mass);
    EXPECT_FALSE(loader.GetFloat("MASS", &mass, 0));
    CStr name;
    EXPECT_TRUE(loader.GetQuotedTextStr("NAME", &name, ""));
    EXPECT_STREQ("Cub", name.c_str());
    float pos[3];
    EXPECT_TRUE(loader.GetVec3("POS", pos, nullptr));
    EXPECT_FLOAT_EQ(3, pos[2]);
    // The path is the name as passed to Init, without the folder.
    EXPECT_STREQ("model.txt", loader.GetPath());
}

TEST(Loader, IncludedFilesAreReadFromTheIncludingFilesFolder)
{
    CTempDir dir;
    dir.Write("main.txt", ".A 1\n#include \"part.txt\"\n.C 3\n");
    dir.Write("part.txt", ".B 2\n");
    CLoader loader;
    ASSERT_TRUE(loader.Init("main.txt", dir.c_str()));
    int v = 0;
    EXPECT_TRUE(loader.GetInt("B", &v, 0));
    EXPECT_EQ(2, v);
    // C stands after the include line, so reading must go on in the including file once the part
    // ends.
    EXPECT_TRUE(loader.GetInt("C", &v, 0));
    EXPECT_EQ(3, v);
}

// An unclosed comment makes Init fail for the whole file, including the A before it. An unclosed
// block is milder: it is only warned about and can still be read.
TEST(Loader, UnterminatedBlockCommentLeavesTheReaderNotOk)
{
    CTempDir dir;
    dir.Write("bad.txt", ".A 1\n/* never closed\n.B 2\n");
    CLogCapture log;
    CLoader loader;
    EXPECT_FALSE(loader.Init("bad.txt", dir.c_str()));
    EXPECT_FALSE(loader.IsOk());
    EXPECT_TRUE(log.Has("Unexpected End of File found in comment in file <bad.txt>"));
}

namespace
{
class CPropertySet_Item : public CPropertySet
{
public:
    // No defaults are set, so the 1 and 2 found in N below come from the file.
    void SetDefaultValues() override {}
};
}  // namespace

// Three ITEM blocks meet room for two. The OTHER block between them is skipped without taking a
// place, and the third ITEM is left out with one log line. The load still returns true, so the
// result alone does not tell a caller that blocks were dropped.
TEST(Loader, PropertySetArrayTakesBlocksInFileOrderUpToItsCapacity)
{
    static const TPropertyDescriptor table[] = {{false, PT_INT, "N"}};
    CTempDir dir;
    dir.Write("sets.txt", ".ITEM {\n  .N 1\n}\n.OTHER {\n  .N 9\n}\n.ITEM {\n  .N 2\n}\n.ITEM {\n  .N 3\n}\n");
    CPropertySet_Item a, b;
    a.Init("TEST", table, 1);
    b.Init("TEST", table, 1);
    CPropertySet* sets[2] = {&a, &b};
    int count = -1;
    CLogCapture log;
    EXPECT_TRUE(LoadPropertySetArray(sets, 2, &count, "ITEM", "sets.txt", dir.c_str()));
    EXPECT_EQ(2, count);
    EXPECT_EQ(1, a.FindProperty("N")->GetInt());
    EXPECT_EQ(2, b.FindProperty("N")->GetInt());
    EXPECT_EQ(1, log.Count("Reached array limit when reading <ITEM> in file <sets.txt>"));
}
