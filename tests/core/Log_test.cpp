// The log: exact line layout, which lines are written, held-open lines, the auxiliary file,
// the markers, the external-write pair and the message-box fall-back before the log opens.
#include <cerrno>
#include <clocale>

#include "core/Log.h"
#include "LogTestUtil.h"
#include "../common/Missing.h"
#include "platform/Plat_FS.h"

using logtest::CLogFixture;

namespace
{
// One row of the layout table: the arguments of a LogMsg call and the complete line it must give,
// with padding and line end, since the text is compared for equality.
struct TLineCase
{
    int line;
    const char* file;
    unsigned flags;
    const char* category;
    const char* message;
    const char* expected;
};

// File names are appended straight to this text, so it has to end with a path separator; otherwise
// ROOT + "src/a.cpp" would not name a file below the root.
const std::string ROOT = KORVANE_SOURCE_ROOT;
}  // namespace

// Gives the suite its name and adds nothing to the fixture. The fixture does not open the log in
// SetUp, so a test can first place marker files or leave the log closed.
class LogLineTest : public CLogFixture
{
};

// The column is counted in characters, a tab being one. For src\Config(12), date, time and level
// with their tabs take 9 + 9 + 5 = 23, the source takes 14, and 3 spaces fill up to 40 before the
// category. The date is month, day, two-digit year.
TEST_F(LogLineTest, WritesDateTimeLevelSourcePaddedToColumn40CategoryAndMessage)
{
    // The table keeps only the pointer from c_str(), so this string has to outlive the loop.
    const std::string srcA = ROOT + "src/a.cpp";
    const TLineCase cases[] = {
        {12, "src\\Config", LOGF_INFO, "CONFIG", "x=5", "02/03/25\t14:05:09\tINFO\tsrc\\Config(12)   CONFIG\tx=5\r\n"},
        // The build's source root is cut off and '/' written as '\'.
        {7, srcA.c_str(), LOGF_WARN, "LOG", "w", "02/03/25\t14:05:09\tWARN\tsrc\\a.cpp(7)     LOG\tw\r\n"},
        {1, "x", LOGF_ASSERT | LOG_FLUSH, "FILE", "bad",
         "02/03/25\t14:05:09\tERROR\tx(1)            FILE\tFLUSH\tASSERT\tbad\r\n"},
        {1, "x", LOGF_PLAIN, "P", "none", "02/03/25\t14:05:09\t???\tx(1)              P\tnone\r\n"},
        // Past column 40 nothing is padded.
        {99, "a_very_long_source_file_name.cpp", LOGF_INFO, "C", "m",
         "02/03/25\t14:05:09\tINFO\ta_very_long_source_file_name.cpp(99)C\tm\r\n"},
    };
    Open();
    for (const TLineCase& c : cases)
    {
        LogMsg(c.line, c.file, c.flags, c.category, "%s", c.message);
        // NewText moves its start mark at each call, so a row sees its own line and none of the
        // earlier ones.
        EXPECT_EQ(NewText(), c.expected) << c.file;
    }
}

// A message longer than the limit loses its tail but keeps its line end, so the next line still
// starts on a new row.
TEST_F(LogLineTest, FormatsTheMessageAndCutsItAt9999Characters)
{
    Open();
    LogMsg(1, "x", LOGF_INFO, "C", "%d-%s", 42, "z");
    EXPECT_NE(NewText().find(" C\t42-z\r\n"), std::string::npos);
    std::string big(20000, 'q');
    LogMsg(1, "x", LOGF_INFO, "C", "%s", big.c_str());
    std::string line = NewText();
    // This match alone would also accept a longer run of q, because the last 9999 before the line
    // end would fit; the search for 10000 below rules that out.
    EXPECT_NE(line.find(std::string(9999, 'q') + "\r\n"), std::string::npos);
    EXPECT_EQ(line.find(std::string(10000, 'q')), std::string::npos);
}

// The rows use both last-error flags and expect the same kind of suffix from each. Codes go in as
// errno values, while the names shown are mostly Windows ones, such as ENOENT giving
// ERROR_FILE_NOT_FOUND.
TEST_F(LogLineTest, AppendsTheLastErrorWithItsNameAndResetsIt)
{
    const struct
    {
        int code;
        unsigned flag;
        // Built at run time because the numbers of some errno constants depend on the platform.
        std::string suffix;
    } cases[] = {
        {0, LOG_LAST_ERROR, " GetLastError()=0 OK"},
        {ENOENT, LOG_LAST_ERROR, " GetLastError()=2 ERROR_FILE_NOT_FOUND"},
        {EACCES, LOG_LAST_ERROR_B, " GetLastError()=" + std::to_string(EACCES) + " ERROR_ACCESS_DENIED"},
        {EBADF, LOG_LAST_ERROR_B, " GetLastError()=" + std::to_string(EBADF) + " ERROR_INVALID_HANDLE"},
        {EEXIST, LOG_LAST_ERROR, " GetLastError()=" + std::to_string(EEXIST) + " " + PLAT_ErrorName(EEXIST)},
    };
    Open();
    for (const auto& c : cases)
    {
        PLAT_SetLastError(c.code);
        LogMsg(1, "x", LOGF_ERROR | c.flag, "C", "failed");
        EXPECT_EQ(NewText(), "02/03/25\t14:05:09\tERROR\tx(1)            C\tfailed" + c.suffix + "\r\n");
        EXPECT_EQ(PLAT_GetLastError(), 0);
    }
    // Without the flag the error is neither shown nor reset.
    PLAT_SetLastError(ENOENT);
    LogMsg(1, "x", LOGF_INFO, "C", "plain");
    EXPECT_EQ(NewText().find("GetLastError"), std::string::npos);
    EXPECT_EQ(PLAT_GetLastError(), ENOENT);
    // Clears the error that the unflagged line left pending, so that it does not reach a later
    // test.
    PLAT_SetLastError(0);
}

// Without a DEBUG file in the folder, a bare level, a debug line and a level with an unrelated bit
// are all dropped without a trace.
TEST_F(LogLineTest, WritesOnlyLinesMarkedAlwaysOrDebugWithTheDebugMarker)
{
    Open();
    LogMsg(1, "x", LOG_INFO, "C", "no write bit");
    LogMsg(1, "x", LOGF_DEBUG, "C", "debug only");
    LogMsg(1, "x", LOG_INFO | 0x4000000, "C", "ignored bit");
    EXPECT_EQ(NewText(), "");
    EXPECT_FALSE(LogIsDebug());
}

// The markers are empty files in the log's own folder. They are written before Open because the
// opening lines already report them.
TEST_F(LogLineTest, DebugAndFlushMarkersSwitchOnTheirModes)
{
    m_dir.Write("DEBUG", "");
    m_dir.Write("FLUSH", "");
    Open();
    // Read from the file directly: Open sets the start mark behind the opening lines, so NewText
    // would not return them.
    std::string opening = m_dir.Read("Log.txt");
    EXPECT_NE(opening.find("Hello World! Log file opened"), std::string::npos);
    EXPECT_NE(opening.find("Debug log is enabled (Program may run slow. Delete file " + m_dir.Path() + "\\DEBUG"),
              std::string::npos);
    EXPECT_NE(opening.find("Log Flush to file is enabled (Program will run slow. Delete file " + m_dir.Path() +
                           "\\FLUSH"),
              std::string::npos);
    EXPECT_TRUE(LogIsDebug());
    // The same kind of line is dropped when the DEBUG marker is absent.
    LogMsg(1, "x", LOGF_DEBUG, "C", "debug only");
    EXPECT_NE(NewText().find(" C\tdebug only\r\n"), std::string::npos);
}

TEST_F(LogLineTest, WithoutMarkersTheOpeningLinesSayDisabled)
{
    // Stands for the log of an earlier run; opening has to start the file afresh and not append to
    // it.
    m_dir.Write("Log.txt", "old run\r\n");
    Open();
    std::string opening = m_dir.Read("Log.txt");
    EXPECT_EQ(opening.find("old run"), std::string::npos);
    // Only the start of the Chmod1 part is matched, so the values that follow it are left open.
    EXPECT_NE(opening.find("Log file opened <" + LogPath() + ">   Chmod1("), std::string::npos);
    EXPECT_NE(opening.find("Debug log is disabled"), std::string::npos);
    EXPECT_NE(opening.find("Flush log is disabled"), std::string::npos);
}

// A held line is written without its line end, which comes from whatever closes it: LogDoneOK adds
// "  [OK]", another message adds its category.
TEST_F(LogLineTest, HeldLineIsClosedByOKOrByTheNextCategory)
{
    Open();
    LogMsg(1, "x", LOGF_INFO_OPEN, "LOADER", "Loading");
    LogDoneOK();
    EXPECT_EQ(NewText(), "02/03/25\t14:05:09\tINFO\tx(1)             LOADER\tLoading  [OK]\r\n");

    LogMsg(1, "x", LOGF_INFO_OPEN_FLUSH, "LOADER", "Loading");
    // Of this message only the category INPUT reaches the file, as the tail of the held line; its
    // text "second" is not written.
    LogMsg(2, "y", LOGF_INFO, "INPUT", "second");
    std::string text = NewText();
    EXPECT_EQ(text, "02/03/25\t14:05:09\tINFO\tx(1)             LOADER\tFLUSH\tLoading  [INPUT\r\n");

    // Nothing open: an empty line.
    LogDoneOK();
    EXPECT_EQ(NewText(), "\r\n");
}

// Unlike the INFO message in the test above, an error must not shrink to a category name. The held
// line is closed first, then the error gets a full line of its own.
TEST_F(LogLineTest, ErrorWhileALineIsHeldIsWrittenInFullAfterClosingIt)
{
    Open();
    LogMsg(1, "x", LOGF_INFO_OPEN, "LOADER", "Loading");
    LogMsg(2, "y", LOGF_ASSERT, "FILE", "broken %d", 7);
    EXPECT_EQ(NewText(), "02/03/25\t14:05:09\tINFO\tx(1)             LOADER\tLoading  [FILE\r\n"
                         "02/03/25\t14:05:09\tERROR\ty(2)            FILE\tASSERT\tbroken 7\r\n");
    // The error closed the held line: a later OK is an empty line, not a second close.
    LogDoneOK();
    EXPECT_EQ(NewText(), "\r\n");
}

// LOG_AUX1 diverts a line from the main log, so the main log stays unchanged while the second file
// collects both lines in the same layout.
TEST_F(LogLineTest, AuxLinesGoToTheirOwnFileWhichTheNextOpenDeletes)
{
    Open();
    LogMsg(1, "x", LOGF_INFO | LOG_AUX1, "COL", "aux %d", 1);
    LogMsg(1, "x", LOGF_INFO | LOG_AUX1, "COL", "aux %d", 2);
    EXPECT_EQ(NewText(), "");
    EXPECT_EQ(m_dir.Read("Log_Aux1.txt"), "02/03/25\t14:05:09\tINFO\tx(1)             COL\taux 1\r\n"
                                          "02/03/25\t14:05:09\tINFO\tx(1)             COL\taux 2\r\n");
    CloseLog();
    Open();
    EXPECT_FALSE(m_dir.Has("Log_Aux1.txt"));
    // The deletion is reported among the opening lines, hence the read of the whole file.
    EXPECT_NE(m_dir.Read("Log.txt").find("Delete File OK <" + (m_dir / "Log_Aux1.txt") + ">"), std::string::npos);
}

// The log has to be closed while the other program appends and reopened without losing that text.
// The test proves this by the order of positions in the file.
TEST_F(LogLineTest, ExternalWriteKeepsTheOtherProgramsTextBetweenRuleLines)
{
    Open();
    LogCloseForExternalWrite();
    EXPECT_FALSE(LogIsOpen());
    // The unnamed stream is destroyed at the end of this statement, which puts its text on disk
    // before the log reopens. Append mode keeps what the log has already written.
    std::ofstream(LogPath(), std::ios::binary | std::ios::app) << "converter output\n";
    LogReopenAfterExternalWrite();
    ASSERT_TRUE(LogIsOpen());
    LogMsg(1, "x", LOGF_INFO, "C", "after");
    std::string text = NewText();
    const std::string rule(55, '-');
    size_t closed = text.find("Log file closed for external write");
    size_t external = text.find("converter output\n");
    size_t reopened = text.find("Log file reopened after external write");
    size_t after = text.find(" C\tafter\r\n");
    ASSERT_NE(closed, std::string::npos);
    // A text that is not found has position npos, the largest size_t, so a missing converter
    // output passes here but fails the next comparison.
    EXPECT_LT(closed, external);
    EXPECT_LT(external, reopened);
    EXPECT_LT(reopened, after);
    // "LOG\t" is 4 characters long, so the first rule has to begin right after the category field.
    EXPECT_EQ(text.find(rule), text.find("LOG\t" + rule) + 4);
    EXPECT_NE(text.find("LOG\t" + rule + "\r\n", reopened), std::string::npos);
}

// The text is no format string: %d stays as typed. Source log(0) and category MSGBOX are fixed.
TEST_F(LogLineTest, MessageBoxTextIsWrittenAsItStands)
{
    Open();
    LogMsgBoxText("100%d done\tnext");
    EXPECT_EQ(NewText(), "02/03/25\t14:05:09\tINFO\tlog(0)           MSGBOX\t100%d done\tnext\r\n");
}

TEST_F(LogLineTest, BeforeTheLogOpensLinesGoToMessageBoxes)
{
    logtest::CEnvGuard env;
    // With this setting the box text arrives on stderr, where the test can capture it.
    env.Set("KORVANE_DIALOGS", "none");
    ASSERT_FALSE(LogIsOpen());
    testing::internal::CaptureStderr();
    LogMsg(3, "x", LOGF_WARN, "BOX", "hello %d", 5);
    // With the log closed this call writes nothing to stderr; text that has already been in a box
    // must not raise another.
    LogMsgBoxText("not boxed twice");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Korvane RC"), std::string::npos);
    EXPECT_NE(err.find("02/03/25\t14:05:09\tWARN\tx(3)             BOX\thello 5"), std::string::npos);
    EXPECT_EQ(err.find("\r\n"), std::string::npos);   // the box shows the line without its end
    EXPECT_EQ(err.find("not boxed twice"), std::string::npos);
}

// Calls OpenLog directly because the fixture's Open asserts success. The parent folders do not
// exist, and the log does not create them.
TEST_F(LogLineTest, OpenFailureIsReportedAndLeavesTheLogClosed)
{
    logtest::CEnvGuard env;
    env.Set("KORVANE_DIALOGS", "none");
    std::string path = m_dir / "missing/folder/Log.txt";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(OpenLog(path.c_str()));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(LogIsOpen());
    EXPECT_NE(err.find("Cannot open file <" + path + ">   Chmod1("), std::string::npos);
    EXPECT_NE(err.find("Open(-1,"), std::string::npos);
}

TEST_F(LogLineTest, NumbersUseThePointWhateverTheProcessLocale)
{
    // A null locale only queries the current one. The result is copied because later setlocale
    // calls may overwrite the buffer it points to.
    std::string saved = setlocale(LC_NUMERIC, nullptr);
    bool commaLocale = false;
    // Locale names differ between systems, so several are tried until one really yields a decimal
    // comma.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE"})
        if (setlocale(LC_NUMERIC, name) && std::string(localeconv()->decimal_point) == ",")
        {
            commaLocale = true;
            break;
        }
    if (!commaLocale)
    {
        // A failed search may still have switched to a locale without a comma, so the old one is
        // put back here too.
        setlocale(LC_NUMERIC, saved.c_str());
        KORVANE_MISSING() << "no locale with a decimal comma installed (scripts/deps makes de_DE.UTF-8)";
    }
    Open();
    LogMsg(1, "x", LOGF_INFO, "C", "%.2f", 1.5);
    std::string line = NewText();
    EXPECT_STREQ(localeconv()->decimal_point, ",");   // the process locale is put back
    // Restored before the last check, since the locale belongs to the whole process and would
    // affect later tests.
    setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_NE(line.find("\t1.50\r\n"), std::string::npos);
}
