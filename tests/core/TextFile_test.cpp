// Tests of the include preprocessor: expansion, nesting, limits and what gets logged.
#include <gtest/gtest.h>

#include <string>

#include "LogTestUtil.h"
#include "core/Str.h"
#include "core/TextFile.h"

namespace
{
class TextFileIncludes : public logtest::CLogFixture
{
protected:
    void SetUp() override
    {
        CLogFixture::SetUp();
        Open();
    }
    // Runs the preprocessor on the text as if it came from main.txt in the test folder.
    bool Expand(const std::string& text, std::string* out)
    {
        CStr s(text.c_str());
        const bool ok = PreprocessIncludes(s, (m_dir / "main.txt").c_str());
        *out = s.Get();
        return ok;
    }
    static size_t Count(const std::string& text, const std::string& what)
    {
        size_t n = 0;
        for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1))
            ++n;
        return n;
    }
};
}  // namespace

TEST_F(TextFileIncludes, ExpandsIncludesAfterASingleWordLineAndNestedOnes)
{
    m_dir.Write("a.txt", ".A 1\r\n#include \"b.txt\"\r\n");
    m_dir.Write("b.txt", ".B 2 // from b\r\n");
    std::string out;
    EXPECT_TRUE(Expand("Header\n#include \"a.txt\"\n.Z 9\n", &out));
    EXPECT_EQ("Header\n.A 1\r\n.B 2 \r\n.Z 9\n", out);
    EXPECT_EQ(0u, Count(NewText(), "ERROR"));
}

TEST_F(TextFileIncludes, IncludedTextWithoutFinalLineEndKeepsItsOwnLine)
{
    m_dir.Write("tail.txt", ".T 1");
    std::string out;
    EXPECT_TRUE(Expand("  #include \"tail.txt\"\n.N 2\n#include \"tail.txt\"", &out));
    EXPECT_EQ(".T 1\n.N 2\n.T 1", out);
}

TEST_F(TextFileIncludes, FolderWrittenWithBackslashes)
{
    m_dir.Write("inc.txt", "X");
    CStr s("#include \"inc.txt\"\n");
    const std::string path = m_dir.Path() + "\\main.txt";
    EXPECT_TRUE(PreprocessIncludes(s, path.c_str()));
    EXPECT_STREQ("X\n", s.Get());

    // A path without a folder looks in the folder the caller names.
    CStr bare("#include \"inc.txt\"\n");
    EXPECT_TRUE(PreprocessIncludes(bare, "main.txt", (m_dir.Path() + "/").c_str()));
    EXPECT_STREQ("X\n", bare.Get());
}

TEST_F(TextFileIncludes, MissingIncludeIsLoggedAndTheRestStillExpands)
{
    m_dir.Write("ok.txt", "OK\n");
    std::string out;
    EXPECT_TRUE(Expand("#include \"gone.txt\"\n#include \"ok.txt\"\n#include \"ok.txt\"\n", &out));
    EXPECT_EQ("#include \"gone.txt\"\nOK\nOK\n", out);
    const std::string log = NewText();
    EXPECT_EQ(1u, Count(log, "main.txt: file to include <gone.txt> not found")) << log;
    EXPECT_EQ(1u, Count(log, "LOADER"));
}

TEST_F(TextFileIncludes, NamesReachingOutOfTheFolderAreRefused)
{
    m_dir.Write("secret.txt", "SECRET\n");
    std::string out;
    const std::string text = "#include \"../secret.txt\"\n#include \"" + m_dir.Path() + "/secret.txt\"\n";
    EXPECT_TRUE(Expand(text, &out));
    EXPECT_EQ(std::string::npos, out.find("SECRET"));
    EXPECT_EQ(2u, Count(NewText(), "not found"));
}

TEST_F(TextFileIncludes, SelfIncludeStopsAtTheCountLimit)
{
    m_dir.Write("main.txt", "#include \"main.txt\"\n");
    std::string out;
    EXPECT_FALSE(Expand("#include \"main.txt\"\n", &out));
    const std::string log = NewText();
    EXPECT_EQ(1u, Count(log, "Recursive includes detected or too many includes in file <")) << log;
    EXPECT_EQ(1u, Count(log, "ASSERT"));
}

TEST_F(TextFileIncludes, GrowingIncludesStopAtTheSizeLimit)
{
    // Each expansion adds 300,000 characters and one more include of itself.
    m_dir.Write("big.txt", std::string(300000, 'x') + "\n#include \"big.txt\"\n");
    std::string out;
    EXPECT_FALSE(Expand("#include \"big.txt\"\n", &out));
    EXPECT_EQ(1u, Count(NewText(), "Recursive includes detected or file too long in file <"));
}

TEST_F(TextFileIncludes, UnclosedCommentExaminesOnlyTheFirstLine)
{
    m_dir.Write("ok.txt", "OK\n");
    std::string out;
    EXPECT_TRUE(Expand("#include \"ok.txt\"\n#include \"ok.txt\"\n/* never closed\n", &out));
    EXPECT_EQ("OK\n#include \"ok.txt\"\n", out);
    EXPECT_EQ(1u, Count(NewText(), "Unexpected End of File found in comment in file <"));
}

TEST_F(TextFileIncludes, QuotedPathsInIncludedFilesSurviveCommentStripping)
{
    m_dir.Write("urls.txt", ".URL \"http://example.org/a\" // comment\n");
    std::string out;
    EXPECT_TRUE(Expand("#include \"urls.txt\"\n", &out));
    EXPECT_EQ(".URL \"http://example.org/a\" \n", out);
}
