// Tests of CStr's growth and editing rules and of the free text functions.
#include <gtest/gtest.h>

#include <string>

#include "core/Str.h"
#include "graphics/GR_FontMetrics.h"

// ---------------------------------------------------------------------------------------------
// Growth

TEST(StrGrowth, DefaultStringGrowsToExactlyWhatAppendNeeds)
{
    // The capacity counts the terminating zero: 200 characters need 201 bytes. The default string
    // has no larger growth step that would round this up.
    CStr s;
    EXPECT_EQ(120, s.GetCapacity());
    s.Append(std::string(200, 'x').c_str());
    EXPECT_EQ(200, s.GetLength());
    EXPECT_EQ(201, s.GetCapacity());
}

TEST(StrGrowth, GrowthStepIsAddedOnlyWhenItIsEnough)
{
    // The arguments are the starting capacity and the growth step. The first append needs 30001
    // bytes and fits, so nothing grows.
    CStr s(50000, 10000);
    s.Append(std::string(30000, 'a').c_str());
    EXPECT_EQ(50000, s.GetCapacity());
    s.Append(std::string(25000, 'b').c_str());  // 55001 needed: one step of 10000 holds it
    EXPECT_EQ(60000, s.GetCapacity());
    s.Append(std::string(25000, 'c').c_str());  // 80001 needed: a step is too small, grow exactly
    EXPECT_EQ(80001, s.GetCapacity());
    EXPECT_EQ(80000, s.GetLength());
    // The last character sits at index 79999, and the terminating zero fills the remaining byte of
    // the 80001.
    EXPECT_EQ('c', s.Get()[79999]);
}

TEST(StrGrowth, AppendCharGrowsByExactlyOneCharacter)
{
    // The step of 1000 plays no part here. Capacity 2 holds 'a' and the zero; 'b' needs one byte
    // more and gets just that.
    CStr s(2, 1000);
    s.AppendChar('a');
    EXPECT_EQ(2, s.GetCapacity());
    s.AppendChar('b');
    EXPECT_EQ(3, s.GetCapacity());
    EXPECT_STREQ("ab", s.Get());
}

TEST(StrGrowth, FormatGrowsIn256ByteSteps)
{
    CStr s;
    const std::string thousand(1000, 'q');
    // The result needs 1001 bytes. Three steps would give 120 + 768 = 888, which is too small, so
    // a fourth is added.
    EXPECT_EQ(1000, s.Format("%s", thousand.c_str()));
    EXPECT_EQ(1144, s.GetCapacity());  // 120 + 4 x 256
    EXPECT_EQ(thousand, s.Get());

    // "123" needs 4 bytes and the buffer has 1, so one step gives 1 + 256 = 257.
    CStr tiny(1);
    EXPECT_EQ(3, tiny.Format("%d", 123));
    EXPECT_EQ(257, tiny.GetCapacity());
}

TEST(StrGrowth, AppendFormatCutsAt1999Characters)
{
    CStr s("ab");
    s.AppendFormat("%s", std::string(3000, 'z').c_str());
    // The limit applies to the formatted piece, not to the whole string: the two characters
    // already there are kept on top of the 1999.
    EXPECT_EQ(2 + 1999, s.GetLength());
}

TEST(StrGrowth, ConstructorsAndCopies)
{
    CStr fromNull(static_cast<const char*>(nullptr));
    EXPECT_STREQ("", fromNull.Get());
    // A capacity of 0 is raised to 1, so that even an empty string has room for its terminating
    // zero.
    CStr zero(0);
    EXPECT_EQ(1, zero.GetCapacity());
    CStr text("hello");
    // Built from a text, the string takes exactly 5 + 1 bytes and not the default 120.
    EXPECT_EQ(6, text.GetCapacity());
    CStr copy(text);
    copy.Append("!");
    EXPECT_STREQ("hello", text.Get());  // no shared buffer
    EXPECT_STREQ("hello!", copy.Get());
}

TEST(StrGrowth, AppendingAPieceOfItselfSurvivesTheReallocation)
{
    CStr s("abcdef");
    // The argument points into the string's own buffer. The result needs 11 bytes and the buffer
    // has 7, so it must be replaced, and the old text has to stay readable until the piece is
    // copied.
    s.Append(s.Get() + 2);
    EXPECT_STREQ("abcdefcdef", s.Get());
    // Here the source is the tail of the very text being overwritten, so source and target share
    // one buffer.
    s.Assign(s.Get() + 6);
    EXPECT_STREQ("cdef", s.Get());
    // Inserting at the front shifts the text, and the source "def" lies inside the shifted part.
    // The characters inserted must be those from before the shift.
    s.Insert(0, s.Get() + 1);
    EXPECT_STREQ("defcdef", s.Get());
}

// ---------------------------------------------------------------------------------------------
// Editing

TEST(StrEdit, AssignNStopsAtAnEmbeddedZero)
{
    CStr s;
    // The count is only an upper limit: the zero after "ab" ends the copy at 2 of the 5
    // characters.
    EXPECT_EQ(2, s.AssignN("ab\0cd", 5));
    EXPECT_STREQ("ab", s.Get());
    CStr t("x");
    // Assigning null leaves the old text in place instead of clearing it, and so does assigning
    // the string to itself.
    t.Assign(nullptr);
    t.Assign(t.Get());
    EXPECT_STREQ("x", t.Get());
}

TEST(StrEdit, SubStringBoundsClipAndNegativesMeanTheEnd)
{
    struct Case { int from, to; const char* expect; };
    // The range includes "from" and excludes "to", so {1, 3} gives "bc". An end of 100 is clipped
    // to 6, a negative bound stands for the end of the text, and a range that runs backwards gives
    // an empty text.
    const Case cases[] = {
        {1, 3, "bc"}, {2, 100, "cdef"}, {4, 2, ""}, {-1, -1, ""}, {2, -1, "cdef"}, {0, 6, "abcdef"},
    };
    for (const Case& c : cases)
    {
        CStr s("old");
        s.SetSubString("abcdef", c.from, c.to);
        EXPECT_STREQ(c.expect, s.Get()) << c.from << ".." << c.to;
    }
}

TEST(StrEdit, KeepBetweenMarkers)
{
    // The closing marker is looked for behind the opening one. Otherwise the "<" of "<a>" itself
    // would match and nothing would be kept. The first pair wins; the second "<a>" is ignored.
    CStr s("x <a> y </a> <a> z");
    EXPECT_TRUE(s.KeepBetween("<a>", "<"));
    EXPECT_STREQ(" y ", s.Get());
    CStr t("no markers");
    // A failed search also empties the string, so a caller that still needs the text must keep a
    // copy.
    EXPECT_FALSE(t.KeepBetween("[", "]"));
    EXPECT_STREQ("", t.Get());
}

TEST(StrEdit, InsertDeleteAndCuts)
{
    CStr s("hello");
    // A position equal to the length appends. A position beyond it, such as 99 below, inserts
    // nothing and is not clipped to the end.
    s.Insert(5, "!");
    s.Insert(0, ">");
    s.Insert(99, "never");
    EXPECT_STREQ(">hello!", s.Get());
    s.Delete(1, 2);
    EXPECT_STREQ(">llo!", s.Get());
    // Position 5 is the terminating zero of ">llo!", so there is nothing to delete.
    s.Delete(5, 1);
    s.Delete(3, 100);  // clipped to the text
    EXPECT_STREQ(">ll", s.Get());
    s.CutRight(0);
    s.CutLeft(1);
    EXPECT_STREQ("ll", s.Get());
    // Cutting more than the two characters left empties the string.
    s.CutRight(5);
    EXPECT_STREQ("", s.Get());
    CStr r("abcdef");
    EXPECT_STREQ("ef", r.Right(2));
    EXPECT_STREQ("abcdef", r.Right(10));
    // The result tells whether text was removed. Six characters already fit a limit of 6, so this
    // is false; a limit of 3 really shortens the text.
    EXPECT_FALSE(r.Truncate(6));
    EXPECT_TRUE(r.Truncate(3));
    EXPECT_STREQ("abc", r.Get());
}

TEST(StrEdit, ReplaceAllResumesAfterTheReplacement)
{
    CStr s("aaa-aaa");
    // After each replacement the search goes on behind it: "aaa" holds one match, not two.
    EXPECT_EQ(2, s.ReplaceAll("aa", "aaa"));
    EXPECT_STREQ("aaaa-aaaa", s.Get());
    // An empty search text is turned down with 0 replacements, since it would match at every
    // position without moving on.
    EXPECT_EQ(0, s.ReplaceAll("", "x"));
    EXPECT_EQ(8, s.ReplaceChar('a', 'b'));
    EXPECT_STREQ("bbbb-bbbb", s.Get());
}

TEST(StrEdit, KeepCharsKeepsOnlyTheSet)
{
    CStr s("Model T-6 (2)");
    // The result is the number of characters removed, not kept: 13 characters less the 6 letters
    // of "ModelT" is 7.
    EXPECT_EQ(7, s.KeepChars("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    EXPECT_STREQ("ModelT", s.Get());
    EXPECT_EQ(6, s.GetLength());
}

TEST(StrEdit, ExtensionsAndFileNames)
{
    CStr dotFile(".cfg");
    EXPECT_FALSE(dotFile.RemoveExtension());
    EXPECT_STREQ(".cfg", dotFile.Get());
    CStr multi("a.b.c");
    // The extension is what follows the last dot, without the dot itself.
    EXPECT_STREQ("c", multi.GetExtension());
    EXPECT_TRUE(multi.RemoveExtension());
    EXPECT_STREQ("a.b", multi.Get());

    CStr bare("abc.txt");
    // The two functions differ when the path has no separator: the method returns an empty text,
    // the free function the whole text.
    EXPECT_STREQ("", bare.GetFileName());
    EXPECT_STREQ("abc.txt", FileNameOfPath("abc.txt"));
    // Backslash, slash and colon all count as separators. The colon is the last one here, so the
    // name starts behind it.
    CStr path("Data\\Models/x:plane.mdl");
    EXPECT_STREQ("plane.mdl", path.GetFileName());
    EXPECT_STREQ("b.txt", FileNameOfPath("a\\b.txt"));
    EXPECT_STREQ("\\b.txt", FileNameOfPath("\\b.txt"));  // index 0 does not count
}

TEST(StrEdit, TrimBothEnds)
{
    CStr s(" \t x \r\n");
    // The value 3 trims both ends. Three characters go in front of the "x" and three behind it,
    // and the result is their sum.
    EXPECT_EQ(6, s.Trim(3));
    EXPECT_STREQ("x", s.Get());
    CStr lead("  y  ");
    EXPECT_EQ(2, lead.Trim(CStr::TRIM_LEADING));
    EXPECT_STREQ("y  ", lead.Get());
}

TEST(StrEdit, ParagraphsAndQuotes)
{
    CStr s("line\n\n\n");
    // A longer run of line feeds at the end is cut to two, which leaves one empty line after the
    // text. A string of nothing but line feeds becomes empty.
    s.EndParagraph();
    EXPECT_STREQ("line\n\n", s.Get());
    CStr e("\n");
    e.EndParagraph();
    EXPECT_STREQ("", e.Get());
    // An empty string gets no quotes, so it cannot turn into a pair of quotes with nothing between
    // them.
    e.Quote();
    EXPECT_STREQ("", e.Get());
    CStr q("a b");
    q.Quote();
    EXPECT_STREQ("\"a b\"", q.Get());
}

TEST(StrEdit, KeepLastLinesKeepsNPlusOneLines)
{
    CStr s("a\nb\nc");
    // The argument counts the line feeds to keep, seen from the end, so 1 keeps two lines. If the
    // text has fewer, as in the case with 3, it stays unchanged.
    s.KeepLastLines(1);
    EXPECT_STREQ("b\nc", s.Get());
    CStr few("a\nb");
    few.KeepLastLines(3);
    EXPECT_STREQ("a\nb", few.Get());
}

TEST(StrEdit, MessageHistorySkipsRepeatsAndStaysBounded)
{
    CStr history;
    history.AddMessageLine("one", 2);
    EXPECT_STREQ("\none", history.Get());  // the first entry follows an empty line
    // The same text as the last entry adds nothing, so repeated messages take up one line.
    history.AddMessageLine("one", 2);
    EXPECT_STREQ("\none", history.Get());
    history.AddMessageLine("two", 2);
    history.AddMessageLine("three", 2);
    history.AddMessageLine("four", 2);
    // As with KeepLastLines, a limit of 2 leaves three lines. The leading empty line and "one"
    // have been dropped from the front.
    EXPECT_STREQ("two\nthree\nfour", history.Get());
}

TEST(StrEdit, AssignWrappedBreaksAtBlanksOnly)
{
    CStr s;
    // "aaaa bbbb" has 9 characters and the limit is 6, so each blank turns into a line feed. The
    // feed replaces the blank, and the length of the text stays the same.
    s.AssignWrapped("aaaa bbbb cccc", 6);
    EXPECT_STREQ("aaaa\nbbbb\ncccc", s.Get());
    s.AssignWrapped("abcdefghij kl", 4);  // a long word is not broken
    EXPECT_STREQ("abcdefghij\nkl", s.Get());
    s.AssignWrapped("ab\ncd ef", 6);  // measured from the line feed, the line fits
    EXPECT_STREQ("ab\ncd ef", s.Get());
}

TEST(StrEdit, AssignWordWrappedFitsThePixelWidth)
{
    const CFont* font = CFontList::Get(-1);
    // The font is used right below, so a null here has to end the test.
    ASSERT_NE(nullptr, font);
    // Each "aaaa" is 4 x (width + INTERCHAR) pixels; a blank adds its own advance.
    const int word = 4 * font->GetAdvance('a');
    const int blank = font->GetAdvance(' ');
    CStr s;
    // Two words fit on a line, three do not.
    const int width = 3 * word + 2 * blank;
    // The width equals three words and two blanks exactly, so a line that just reaches the width
    // is already too long. The result counts the line feeds in the final text, existing ones
    // included: the last call below adds none and still returns 1.
    EXPECT_EQ(2, s.AssignWordWrapped("aaaa aaaa aaaa aaaa aaaa aaaa", width, -1, 1.0f));
    EXPECT_STREQ("aaaa aaaa\naaaa aaaa\naaaa aaaa", s.Get());
    // At scale 2 the same width holds one word per line.
    EXPECT_EQ(2, s.AssignWordWrapped("aaaa aaaa aaaa", width, -1, 2.0f));
    // At scale 2 two words and a blank take 4 x word + 2 x blank, more than the 3 x word + 2 x
    // blank available.
    EXPECT_STREQ("aaaa\naaaa\naaaa", s.Get());
    // Existing line feeds restart the measure.
    EXPECT_EQ(1, s.AssignWordWrapped("aaaa aaaa\naaaa aaaa", width, -1, 1.0f));
}

// ---------------------------------------------------------------------------------------------
// Free functions

TEST(StrFree, NullSafeComparisons)
{
    // Null equals nothing, not even another null, so StrEquals gives 0 and StrDiffers 1 for two
    // nulls. Code that treats two nulls as the same has to test for that itself.
    EXPECT_EQ(0, StrEquals(nullptr, nullptr));
    EXPECT_EQ(1, StrDiffers(nullptr, nullptr));
    EXPECT_EQ(1, StrEquals("a", "a"));
    EXPECT_EQ(0, StrEquals("a", nullptr));
    EXPECT_EQ(1, StrDiffers("a", "A"));
    EXPECT_TRUE(StrEqualsNoCase("MoDeL", "model"));
    std::string heap = "abc";
    const CStr s("abc");
    EXPECT_TRUE(s == heap.c_str());  // the texts, not the pointers
    EXPECT_TRUE(heap.c_str() == s);
    EXPECT_TRUE(s == CStr("abc"));
    EXPECT_TRUE(s != static_cast<const char*>(nullptr));
    EXPECT_TRUE(s != "abd");
    // With case counted the result would be positive, since 'a' (97) comes after 'A' (65). Without
    // case the third letter decides, and c comes before d.
    EXPECT_LT(StrCompareNoCase("abc", "ABD"), 0);
}

TEST(StrFree, BoundedCopies)
{
    // Six bytes hold five characters and the terminating zero. "hello" just fits; "hello!" is cut
    // to "hello" and reported with false.
    char buf[6];
    EXPECT_TRUE(StrCopySafe(buf, sizeof(buf), "hello"));
    EXPECT_FALSE(StrCopySafe(buf, sizeof(buf), "hello!"));
    EXPECT_STREQ("hello", buf);
    // A null source counts as an empty text: the copy clears the buffer and succeeds.
    EXPECT_TRUE(StrCopySafe(buf, sizeof(buf), nullptr));
    EXPECT_STREQ("", buf);
    StrCopySafe(buf, sizeof(buf), "ab");
    EXPECT_TRUE(StrCatSafe(buf, sizeof(buf), "cd"));
    // "abcd" has room for one more character, so "e" is added and "f" is lost. False means cut,
    // not untouched.
    EXPECT_FALSE(StrCatSafe(buf, sizeof(buf), "ef"));
    EXPECT_STREQ("abcde", buf);
    EXPECT_FALSE(StrCatSafe(buf, sizeof(buf), ""));  // already full
    EXPECT_TRUE(StrCatSafe(buf, sizeof(buf), nullptr));

    int length = -1;
    // For a null text the length is not written, so the caller must set it beforehand if it reads
    // it afterwards.
    EXPECT_EQ(nullptr, StrDup(nullptr, &length));
    EXPECT_EQ(-1, length);
    char* copy = StrDup("xyz", &length);
    EXPECT_STREQ("xyz", copy);
    EXPECT_EQ(3, length);
    // The copy belongs to the caller and is released with delete[].
    delete[] copy;
}

TEST(StrFree, SearchesAndMeasures)
{
    // The count starts at 1, so the 0th comma does not exist. The commas are at 1 and 3, and the
    // second from the end is the one at 1.
    EXPECT_EQ(-1, StrFindNthChar("a,b,c", ',', 0));
    EXPECT_EQ(3, StrFindNthChar("a,b,c", ',', 2));
    EXPECT_EQ(-1, StrFindNthChar("a,b,c", ',', 3));
    EXPECT_EQ(1, StrFindNthCharFromEnd("a,b,c", ',', 2));
    EXPECT_STREQ("c", StrLastLine("a\nb\nc"));
    EXPECT_EQ(2, StrLineLength("ab\ncdef"));
    EXPECT_EQ(4, StrMaxLineLength("ab\ncdef\ng"));
    EXPECT_EQ(2, StrFieldLength("ab\tc"));
    EXPECT_EQ(3, StrCountChar("a.b.c.", '.'));
    // Counting stops at the line end: "four" is on the next line and is left out.
    EXPECT_EQ(3, StrCountWords("  one\ttwo  three \r\nfour"));
    EXPECT_EQ(2, StrFindOutsideRange("ab\x80", 'a', 'z'));
    EXPECT_EQ(-1, StrFindOutsideRange("abc", 'a', 'z'));
}

TEST(StrFree, InPlaceReplaceNeverGrowsTheText)
{
    char text[] = "a--b--c";
    EXPECT_EQ(2, StrReplaceInPlace(text, "--", "+"));
    EXPECT_STREQ("a+b+c", text);
    // A replacement longer than the search text is refused with 0, because the caller's buffer has
    // no known room to grow.
    EXPECT_EQ(0, StrReplaceInPlace(text, "+", "++"));
    EXPECT_STREQ("a+b+c", text);
}

TEST(StrFree, CharacterClasses)
{
    struct Case { const char* text; bool number, integer, hex; };
    // An empty text passes all three checks, so callers that need a value must test for it
    // separately. A sign is allowed for numbers and integers but not for hex, and hex letters must
    // be upper case.
    const Case cases[] = {
        {"", true, true, true},
        {"-12.5", true, false, false},
        {"+42", true, true, false},
        {"1E", false, false, true},
        {"1e", false, false, false},
        {"1 2", false, false, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.number, IsNumberText(c.text)) << c.text;
        EXPECT_EQ(c.integer, IsIntegerText(c.text)) << c.text;
        EXPECT_EQ(c.hex, IsHexText(c.text)) << c.text;
    }
    EXPECT_EQ(15, HexDigitValue('f'));
    EXPECT_EQ(11, HexDigitValue('B'));
    // A character that is no hex digit gives 0, the same as '0', so the value alone does not show
    // bad input. Unlike IsHexText, this function takes both cases.
    EXPECT_EQ(0, HexDigitValue('g'));
    EXPECT_TRUE(IsAlnum('z'));
    EXPECT_FALSE(IsAlnum('_'));
}

TEST(StrFree, ConstantRunsAndTexts)
{
    EXPECT_STREQ("", Spaces(-5));
    // However many blanks are asked for, at most 318 come back, so code that aligns columns cannot
    // rely on wider gaps.
    EXPECT_EQ(318u, std::string(Spaces(1000)).size());
    EXPECT_STREQ("   ", Spaces(3));
    EXPECT_STREQ("\t\t", Tabs(2));
    // From 21 up to the caller's surprise there is no number: 20 still gives digits, while 21 and
    // -1 give the placeholder.
    EXPECT_STREQ("--", IntToText(21));
    EXPECT_STREQ("--", IntToText(-1));
    EXPECT_STREQ("20", IntToText(20));
    // Each field is padded with zeros to its full width, so 0x00EF gives "00EF". The eight single
    // bytes are split into groups of two and six.
    const TGuid guid = {0x1234ABCD, 0x00EF, 0xBEEF, {1, 2, 3, 4, 5, 6, 0xAB, 0xFF}};
    EXPECT_STREQ("1234ABCD-00EF-BEEF-0102-03040506ABFF", GuidToText(guid));
}

TEST(StrFree, PointerHelpers)
{
    EXPECT_STREQ("x ", SkipBlanks("  x "));
    // Only spaces are skipped; a tab stops the scan.
    EXPECT_STREQ("\tx", SkipBlanks("\tx"));
    EXPECT_STREQ("cd", StrSkip("abcd", 2));
    // Counts are clipped at both ends: 9 stops at the terminating zero and -1 skips nothing.
    EXPECT_STREQ("", StrSkip("ab", 9));
    EXPECT_STREQ("ab", StrSkip("ab", -1));
    EXPECT_STREQ("cd", StrRightPtr("abcd", 2));
    EXPECT_STREQ("abcd", StrRightPtr("abcd", 9));
    EXPECT_STREQ("", StrRightPtr("abcd", -1));

    char dir[32];
    // The result is the index of the last separator, here 6, while the copied text includes that
    // separator and is 7 characters long.
    EXPECT_EQ(6, GetDirectoryOfPath("Data\\A\\file.txt", dir, sizeof(dir)));
    EXPECT_STREQ("Data\\A\\", dir);
    // Without a separator the result is -1, yet the buffer receives the whole name. Check the
    // result before using the buffer as a folder.
    EXPECT_EQ(-1, GetDirectoryOfPath("file.txt", dir, sizeof(dir)));
    EXPECT_STREQ("file.txt", dir);
    EXPECT_EQ(0, GetDirectoryOfPath("", dir, sizeof(dir)));
}

TEST(StrFree, SkipLineTreatsLineEndPairsAsOne)
{
    const char* text = "a\r\nb\n\rc\n\nd";
    int pos = 0;
    EXPECT_TRUE(StrSkipLine(text, &pos));
    EXPECT_EQ('b', text[pos]);
    EXPECT_TRUE(StrSkipLine(text, &pos));
    EXPECT_EQ('c', text[pos]);
    EXPECT_TRUE(StrSkipLine(text, &pos));
    EXPECT_EQ('\n', text[pos]);  // LF LF is two line ends
    EXPECT_TRUE(StrSkipLine(text, &pos));
    EXPECT_FALSE(StrSkipLine(text, &pos));
    // The last line has no line end, so the call returns false and leaves the position one behind
    // the terminating zero: 11 for these 10 characters. The text must not be read there.
    EXPECT_EQ(int(std::string(text).size()) + 1, pos);
}

TEST(StrFree, ReadWordReportsLineEndsAndTheEnd)
{
    const char* text = "  #include \"a.txt\"\nlast";
    int pos = 0;
    char word[6];
    bool end = false, lineEnded = false;
    // Only the copy is cut to five characters; the position moves past all of "#include". The next
    // call therefore reads the quoted name and not "ude".
    EXPECT_EQ(5, StrReadWord(text, &pos, word, sizeof(word), &end, &lineEnded));
    EXPECT_STREQ("#incl", word);  // cut to the buffer
    EXPECT_FALSE(lineEnded);
    StrReadWord(text, &pos, word, sizeof(word), &end, &lineEnded);
    EXPECT_TRUE(lineEnded);
    EXPECT_FALSE(end);
    StrReadWord(text, &pos, word, sizeof(word), &end, &lineEnded);
    EXPECT_STREQ("last", word);
    // The end of the text and the end of a line are reported separately: the last word sets one
    // flag and not the other.
    EXPECT_TRUE(end);
    EXPECT_FALSE(lineEnded);
}

TEST(StrFree, StripCommentsCases)
{
    struct Case { const char* in; const char* out; bool ok; };
    const Case cases[] = {
        {"a /* x */b // y\nc", "a b \nc", true},
        {"a // x /* y\nb", "a ", false},  // a block opened inside a line comment outlives the line
        {"a /* 1\n2 */\nb", "a \nb", true},
        {"x*//y", "x*", true},
        {"a/**/b", "ab", true},
        {"a /* x */", "a ", true},
        {"// a /* b */\nc", "\nc", true},  // the line end after "*/" still ends the line comment
        {".url \"http://host/x\" // note", ".url \"http://host/x\" ", true},
        {".p \"C:/*.txt\" /* c */ 1", ".p \"C:/*.txt\"  1", true},
        {"// \"quoted\nx", "\nx", true},  // quotes inside a comment do not count
        {"\"open // ends at the line\nb // c", "\"open // ends at the line\nb ", true},
    };
    for (const Case& c : cases)
    {
        // The function edits the text in place, and a string literal must not be written to, so
        // each case works on a copy.
        std::string text = c.in;
        EXPECT_EQ(c.ok, StripComments(&text[0])) << c.in;
        // The std::string keeps its old size after the edit, so the comparison goes through
        // c_str(), which stops at the new terminating zero.
        EXPECT_STREQ(c.out, text.c_str()) << c.in;
    }
}

TEST(StrFree, LineEndWhitespaceAndContinuations)
{
    // Blanks go only where a line end follows. The two after "c" stand at the end of the text and
    // stay.
    char folded[] = "a \t \nb\t\r\nc  ";
    FoldLineEndWhitespace(folded);
    EXPECT_STREQ("a\nb\r\nc  ", folded);
    // A backslash right before a line end joins the two lines, and CR LF or LF CR goes as one
    // unit. The backslash before "x" has no line end behind it and is kept.
    char joined[] = "a \\\r\nb\\\nc\\\n\rd\\x";
    NormaliseText(joined);
    EXPECT_STREQ("a bcd\\x", joined);
}

// ---------------------------------------------------------------------------------------------
// UTF-8 <-> font character set

TEST(StrCharset, GermanRoundTrip)
{
    // The literal is split before "e" because a hex escape takes in every hex digit that follows,
    // and "e" is one.
    const std::string utf8 = "Gr\xC3\xB6\xC3\x9F" "e";
    std::string text = utf8;
    // Each two-byte sequence becomes one byte, so 7 bytes shrink to 5 and the conversion can run
    // in place. The way back makes the text longer, so it takes a CStr, which can grow.
    Utf8ToFontCharset(&text[0]);
    EXPECT_EQ(std::string("Gr\x9F\xA3" "e"), std::string(text.c_str()));
    CStr s(text.c_str());
    FontCharsetToUtf8(s);
    EXPECT_EQ(utf8, s.Get());
}

TEST(StrCharset, EveryTableCodeRoundTrips)
{
    // Codes 127..254 except those without a character of their own, and 178 (D with caron),
    // which comes back as a plain D.
    for (int code = 127; code <= 254; ++code)
    {
        // Code 141 shows the same character as 137, and the UTF-8 form can lead back to only one
        // of them. 137 is that one, so it is tested and 141 is skipped.
        if (code == 128 || (code >= 138 && code <= 145) || code == 178 || code == 189 || code == 190)
            continue;
        CStr s;
        s.AppendChar(char(code));
        FontCharsetToUtf8(s);
        ASSERT_EQ(2, s.GetLength()) << code;
        std::string back = s.Get();
        Utf8ToFontCharset(&back[0]);
        // Plain char may be signed, and codes above 127 would then compare as negative numbers.
        EXPECT_EQ(code, (unsigned char)back.c_str()[0]) << code;
        EXPECT_EQ(1u, std::string(back.c_str()).size()) << code;
    }
}

TEST(StrCharset, SubstitutesAndOddInput)
{
    struct Case { const char* utf8; const char* font; };
    // No replacement is longer than its source, which the in-place conversion depends on: the
    // ligature takes two bytes and becomes two letters. A lone lead byte must not pull in the
    // terminating zero as its second half.
    const Case cases[] = {
        {"\xC5\x93uvre", "oeuvre"},              // ligature becomes two letters
        {"\xC5\x81\xC3\xB3" "d\xC5\xBA", "L\x84" "dz"},  // Polish to plain letters
        {"\xC2\xAB" "x\xC2\xBB", "\"x\""},
        {"\xC4\x8E", "D"},                         // capital D with caron
        {"\xD0\x90\xD1\x8F", "\xBF\xFE"},         // Cyrillic A and ya
        {"\xC3", "?"},                             // a lead byte at the very end
        {"a\xC3\xBEz", "a?z"},                     // a pair the fonts do not carry
        {"\xB0", "\x7F"},                          // a lone degree sign
        {"\xE2\x82\xAC", "\xE2\x82\xAC"},          // longer sequences pass unchanged
    };
    for (const Case& c : cases)
    {
        std::string text = c.utf8;
        Utf8ToFontCharset(&text[0]);
        EXPECT_EQ(std::string(c.font), std::string(text.c_str())) << c.utf8;
    }
    CStr inverted("\x89\x8D");  // 137 and 141 both show as the inverted exclamation mark
    FontCharsetToUtf8(inverted);
    EXPECT_STREQ("\xC2\xA1\xC2\xA1", inverted.Get());
}
