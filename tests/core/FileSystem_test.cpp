// Files and the file system: streams and their modes, safe whole-file writing, existence
// tests, deletion with its log lines, copy and move, whole-file readers, unique names and the
// path helpers.
#include <cstring>

#include "core/DirTable.h"
#include "core/F_FileSystem.h"
#include "core/Str.h"
#include "LogTestUtil.h"
#include "platform/Plat_FS.h"

using logtest::CLogFixture;
using logtest::CTestDir;

namespace
{
// Counts the places where the text occurs; the search resumes one character after each hit, so
// overlapping matches would count too.
int CountOf(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}
}  // namespace

// Most operations log, so each test runs with an open log it can read back.
class FileSystemTest : public CLogFixture
{
protected:
    // The base fixture is set up first because Open needs it. Setting the log up here means
    // NewText in a test returns the lines its own operations wrote.
    void SetUp() override
    {
        CLogFixture::SetUp();
        Open();
        m_folder = m_files.Path();
    }
    CTestDir m_files;
    // Kept as a string because the expected log lines are built from it with a backslash before
    // the file name.
    std::string m_folder;
};

TEST_F(FileSystemTest, ExistsCountsFilesAndDirExistsCountsFolders)
{
    m_files.Write("a.txt", "x");
    std::filesystem::create_directory(m_files / "Sub");
    const char* f = m_folder.c_str();
    EXPECT_TRUE(FileSystem::Exists("a.txt", f));
    EXPECT_TRUE(FileSystem::Exists("A.TXT", f));   // names match without regard to case
    // The name may be a pattern; here it matches through a.txt, since a folder such as Sub doesn't
    // count.
    EXPECT_TRUE(FileSystem::Exists("*.*", f));
    EXPECT_FALSE(FileSystem::Exists("Sub", f));
    EXPECT_TRUE(FileSystem::DirExists("Sub", f));
    // A trailing backslash and a different case are both accepted for folders.
    EXPECT_TRUE(FileSystem::DirExists("sub\\", f));
    EXPECT_FALSE(FileSystem::DirExists("a.txt", f));
    EXPECT_FALSE(FileSystem::Exists("b.txt", f));
    // With a null folder the name is taken as the whole path.
    EXPECT_TRUE(FileSystem::Exists((m_files / "a.txt").c_str(), nullptr));
    EXPECT_EQ(NewText(), "");   // probing logs nothing
}

TEST_F(FileSystemTest, OpenLogsSuccessAndFailure)
{
    m_files.Write("a.txt", "hello");
    CFile* file = FileSystem::Open("a.txt", m_folder.c_str(), FILE_MODE_READ);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetSize(), 5);
    // Close takes the address of the pointer and sets it to null, so a closed stream can't be used
    // by mistake.
    FileSystem::Close(&file);
    EXPECT_EQ(file, nullptr);
    EXPECT_EQ(FileSystem::Open("missing.txt", m_folder.c_str(), FILE_MODE_READ), nullptr);
    // 7 is not one of the modes, so even an existing file isn't opened. This and the missing file
    // make the two ERROR lines counted below.
    EXPECT_EQ(FileSystem::Open("a.txt", m_folder.c_str(), 7), nullptr);
    std::string log = NewText();
    EXPECT_NE(log.find("INFO\t"), std::string::npos);
    EXPECT_NE(log.find("FILE\tFile opened <" + m_folder + "\\a.txt>\r\n"), std::string::npos);
    // The system's reason is said, and stays set for the caller's own message.
    EXPECT_NE(log.find("FILE\tASSERT\tCannot open file <" + m_folder + "\\missing.txt>: No such file or directory\r\n"),
              std::string::npos) << log;
    EXPECT_EQ(CountOf(log, "ERROR\t"), 2);
    // Cleared first, so the reason found below can only come from the following Open.
    PLAT_SetLastError(0);
    EXPECT_EQ(FileSystem::Open("missing.txt", m_folder.c_str(), FILE_MODE_READ), nullptr);
    EXPECT_EQ(PLAT_WithLastErrorText("Cannot read it"), "Cannot read it: No such file or directory");
    // The first call used the reason up; a later message must not inherit it.
    EXPECT_EQ(PLAT_WithLastErrorText("Cannot read it"), "Cannot read it");
}

// A write that fails on a full disk keeps the system's reason for the caller's message.
TEST_F(FileSystemTest, AFullDiskIsNamedAsTheReason)
{
    // On Linux /dev/full opens normally but refuses every write for lack of space. Append mode is
    // used because write mode leaves the named file alone until it is closed.
    CFile* file = FileSystem::Open("/dev/full", nullptr, FILE_MODE_APPEND);
    ASSERT_NE(file, nullptr);
    PLAT_SetLastError(0);
    const std::string block(1 << 16, 'x');
    // Buffered data may be accepted by Write and refused only when flushed, so success needs both
    // calls.
    const bool written = file->Write(block.data(), (int)block.size()) == (int)block.size() && file->Flush();
    EXPECT_FALSE(written);
    EXPECT_EQ(PLAT_WithLastErrorText("Recording stopped"), "Recording stopped: No space left on device");
    FileSystem::Close(&file);
}

TEST_F(FileSystemTest, NamesThatClimbOutOfTheirFolderAreRefused)
{
    // Both the inner folder and secret.txt exist, so a null result means the name was refused and
    // not that nothing was found.
    std::filesystem::create_directory(m_files / "in");
    m_files.Write("secret.txt", "s");
    std::string inner = m_files / "in";
    // One name climbs with a backslash, one with a slash, and one is absolute.
    for (const char* name : {"..\\secret.txt", "../secret.txt", "/etc/passwd"})
    {
        EXPECT_EQ(FileSystem::Open(name, inner.c_str(), FILE_MODE_READ), nullptr) << name;
        EXPECT_FALSE(FileSystem::Delete(name, inner.c_str())) << name;
    }
    EXPECT_TRUE(m_files.Has("secret.txt"));
    // Three names, each refused once by Open and once by Delete.
    EXPECT_EQ(CountOf(NewText(), "Refused file name"), 6);
}

TEST_F(FileSystemTest, SeekOriginsAndTruncate)
{
    m_files.Write("d.bin", "0123456789abcdefghij");
    CFile* file = FileSystem::Open("d.bin", m_folder.c_str(), FILE_MODE_UPDATE);
    ASSERT_NE(file, nullptr);
    // The steps run in order on one 20-byte file, since the second depends on the first: 10, then
    // 10 + 3 = 13, then 20 - 5 = 15. The unknown origin 9 counts from the start, giving 4.
    const struct
    {
        int64_t offset;
        int origin;
        int64_t expected;
    } cases[] = {
        {10, FILE_SEEK_START, 10}, {3, FILE_SEEK_CURRENT, 13}, {-5, FILE_SEEK_END, 15}, {4, 9, 4},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(file->Seek(c.offset, c.origin), 0);
        EXPECT_EQ(file->Tell(), c.expected) << c.origin;
    }
    char c = 0;
    EXPECT_EQ(file->Read(&c, 1), 1);
    EXPECT_EQ(c, '4');
    // The read left the position at 5; the cut is made at the given size of 8, not at the
    // position.
    file->Truncate(8);
    EXPECT_EQ(file->GetSize(), 8);
    FileSystem::Close(&file);
    EXPECT_EQ(m_files.Read("d.bin"), "01234567");
}

TEST_F(FileSystemTest, WriteModeReplacesTheFileOnlyWhenClosed)
{
    m_files.Write("cfg.txt", "old contents");
    CFile* file = FileSystem::Open("cfg.txt", m_folder.c_str(), FILE_MODE_WRITE);
    ASSERT_NE(file, nullptr);
    // WriteLine ends its text with CR LF, WriteString adds nothing.
    file->WriteLine("line 1");
    file->WriteString("tail");
    // Read while the stream is still open: a program that dies before Close leaves the old
    // settings whole.
    EXPECT_EQ(m_files.Read("cfg.txt"), "old contents");
    FileSystem::Close(&file);
    EXPECT_EQ(m_files.Read("cfg.txt"), "line 1\r\ntail");
    // No temporary file is left beside it.
    int entries = 0;
    for (auto& e : std::filesystem::directory_iterator(m_folder))
        entries += e.is_regular_file();
    EXPECT_EQ(entries, 1);
}

TEST_F(FileSystemTest, AppendAndUpdateKeepWhatIsThere)
{
    m_files.Write("log.txt", "a");
    CFile* file = FileSystem::Open("log.txt", m_folder.c_str(), FILE_MODE_APPEND);
    ASSERT_NE(file, nullptr);
    file->WriteString("b");
    FileSystem::Close(&file);
    file = FileSystem::Open("log.txt", m_folder.c_str(), FILE_MODE_UPDATE);
    ASSERT_NE(file, nullptr);
    // Update mode starts at the beginning and doesn't shorten the file: "ab" with X written over
    // the first byte is "Xb".
    file->WriteString("X");
    FileSystem::Close(&file);
    EXPECT_EQ(m_files.Read("log.txt"), "Xb");
}

TEST_F(FileSystemTest, DeleteLogsEachFileAndSkipsReadOnlyOnes)
{
    m_files.Write("1.txt", "1");
    m_files.Write("2.dat", "2");
    m_files.Write("3", "3");
    // On Linux a file's own permissions don't prevent its removal, so Delete itself has to honour
    // the read-only state.
    ASSERT_TRUE(PLAT_SetReadOnly((m_files / "2.dat").c_str(), true));
    std::filesystem::create_directory(m_files / "keep");
    // True although 2.dat stays: a partial failure shows only in the log. False, as in the last
    // check, is the result when nothing matches. "*.*" also takes the name "3", which has no dot.
    EXPECT_TRUE(FileSystem::Delete("*.*", m_folder.c_str()));
    std::string log = NewText();
    EXPECT_EQ(CountOf(log, "Delete File OK <"), 2);
    EXPECT_EQ(CountOf(log, "ASSERT\tDelete File FAILED <" + m_folder + "\\2.dat>"), 1);
    EXPECT_LT(log.find("1.txt"), log.find("2.dat"));   // scan order
    EXPECT_TRUE(m_files.Has("2.dat"));
    EXPECT_TRUE(m_files.Has("keep"));
    EXPECT_FALSE(FileSystem::Delete("nothing*", m_folder.c_str()));
}

TEST_F(FileSystemTest, CopyAndMoveReplaceTheDestination)
{
    m_files.Write("src.txt", "new");
    // The old text is longer than the new one, so a copy that failed to shorten the file would
    // leave a visible tail.
    m_files.Write("dst.txt", "old and longer");
    const char* f = m_folder.c_str();
    EXPECT_TRUE(FileSystem::Copy("src.txt", f, "dst.txt", f));
    EXPECT_EQ(m_files.Read("dst.txt"), "new");
    m_files.Write("other.txt", "moved");
    EXPECT_TRUE(FileSystem::Move("other.txt", f, "dst.txt", f));
    EXPECT_EQ(m_files.Read("dst.txt"), "moved");
    EXPECT_FALSE(m_files.Has("other.txt"));
    EXPECT_FALSE(FileSystem::Copy("none.txt", f, "x.txt", nullptr));
    // The null destination folder is joined like an empty one, which is why the logged target
    // begins with a backslash.
    EXPECT_NE(NewText().find("Failed CopyFile From " + m_folder + "\\none.txt to \\x.txt"), std::string::npos);
}

TEST_F(FileSystemTest, CreateDirReportsNewAndExistingFolders)
{
    const char* f = m_folder.c_str();
    EXPECT_TRUE(FileSystem::CreateDir("made", f));
    // An existing folder counts as success; only the log line tells the two cases apart.
    EXPECT_TRUE(FileSystem::CreateDir("made", f));
    EXPECT_FALSE(FileSystem::CreateDir("no\\such\\levels", f));   // only the last level is made
    std::string log = NewText();
    EXPECT_NE(log.find("New Dir created OK <" + m_folder + "\\made>"), std::string::npos);
    EXPECT_NE(log.find("Create Dir OK <" + m_folder + "\\made>. Dir already existed"), std::string::npos);
    EXPECT_NE(log.find("ASSERT\tCreate Dir Failed <"), std::string::npos);
}

TEST_F(FileSystemTest, WholeFileReaders)
{
    // The length is given because a string built from the literal alone would end at the embedded
    // zero.
    m_files.Write("t.txt", std::string("ab\0cd", 5));
    int size = -1;
    char* text = ReadTextFile("t.txt", m_folder.c_str(), &size);
    EXPECT_EQ(size, 5);
    // Six bytes are compared to include the terminator that follows the data; the reported size of
    // 5 leaves it out. The caller owns the buffer and frees it with delete[].
    EXPECT_EQ(std::string(text, 6), std::string("ab\0cd\0", 6));
    delete[] text;

    text = ReadTextFile("missing.txt", m_folder.c_str(), &size);
    // A missing text file gives an empty string that must still be freed, whereas the binary
    // reader below gives null.
    EXPECT_STREQ(text, "");
    EXPECT_EQ(size, 0);
    delete[] text;
    EXPECT_EQ(CountOf(NewText(), "Cannot open file <"), 1);

    char* data = ReadBinaryFile("missing.bin", m_folder.c_str(), &size);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(FileSystem::GetFileSize("t.txt", m_folder.c_str()), 5);
    EXPECT_EQ(FileSystem::GetFileSize64((m_files / "t.txt").c_str()), 5);
    // -1 keeps a missing file apart from an empty one, whose size is 0.
    EXPECT_EQ(FileSystem::GetFileSize64((m_files / "missing.txt").c_str()), -1);
}

TEST_F(FileSystemTest, FileDateIsTheUtcWriteTime)
{
    m_files.Write("d.txt", "x");
    // 2024-02-29 23:59:58 UTC
    const int64_t unixTime = 1709251198;
    // The file clock may count from another epoch than the system clock, so the wanted time is
    // expressed as a distance from now on both. Whole seconds are subtracted, so the result can be
    // a fraction of a second late, hence the tolerances below.
    auto when = std::filesystem::file_time_type::clock::now() +
                std::chrono::seconds(unixTime - std::chrono::duration_cast<std::chrono::seconds>(
                                                    std::chrono::system_clock::now().time_since_epoch())
                                                    .count());
    std::filesystem::last_write_time(m_files / "d.txt", when);
    int y, mo, d, h, mi, s;
    FileSystem::GetFileDate("d.txt", m_folder.c_str(), &y, &mo, &d, &h, &mi, &s);
    EXPECT_EQ(y, 2024);
    EXPECT_EQ(mo, 2);
    EXPECT_EQ(d, 29);
    EXPECT_EQ(h, 23);
    EXPECT_EQ(mi, 59);
    EXPECT_NEAR(s, 58, 1);
    // The write time counts 100 ns steps since 1601; 11644473600 is the number of seconds from
    // then to 1970. The tolerance of 2e7 steps is two seconds.
    EXPECT_NEAR((double)FileSystem::GetFileWriteTime("d.txt", m_folder.c_str()),
                (double)(unixTime + 11644473600LL) * 1e7, 2e7);
    EXPECT_EQ(FileSystem::GetFileWriteTime("none", m_folder.c_str()), 0);
}

TEST_F(FileSystemTest, FindFileListsTheWantedKindWithFullPaths)
{
    m_files.Write("x1.txt", "");
    // The folder's name matches the same pattern as the file, so only the requested kind decides
    // which one is returned.
    std::filesystem::create_directory(m_files / "x2.txt");
    CFindFile find;
    const TFindEntry* e = find.FindFirst("x*.txt", CFindFile::KIND_FILES, m_folder.c_str());
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->name, "x1.txt");
    EXPECT_EQ(std::string(e->path), m_folder + "\\x1.txt");
    EXPECT_EQ(find.FindNext(), nullptr);
    // With a null folder the pattern carries the path, and the entry's path is still complete. The
    // same object is reused for a new search.
    std::string pattern = m_folder + "\\x*";
    e = find.FindFirst(pattern.c_str(), CFindFile::KIND_DIRS, nullptr);
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->name, "x2.txt");
    EXPECT_EQ(std::string(e->path), m_folder + "\\x2.txt");
}

TEST_F(FileSystemTest, UniqueNamesNeverExist)
{
    const char* f = m_folder.c_str();
    CStr name;
    EXPECT_TRUE(MakeUniqueFileName(&name, f, "CC_", "My Radio #2", ".txt"));
    // The spaces, the '#' and the digit are dropped from the middle part; the prefix and the
    // extension are used as given.
    EXPECT_STREQ(name, "CC_MyRadio.txt");
    m_files.Write("CC_MyRadio.txt", "");
    std::filesystem::create_directory(m_files / "CC_MyRadio1.txt");   // a folder blocks the name too
    EXPECT_TRUE(MakeUniqueFileName(&name, f, "CC_", "My Radio #2", ".txt"));
    // The bare name is taken by a file and 1 by a folder, so 2 is the first free number.
    EXPECT_STREQ(name, "CC_MyRadio2.txt");
    EXPECT_TRUE(MakeUniqueFileName(&name, f, "", "ABCDEFGHIJKLMNOP", ""));
    // Sixteen letters are cut to twelve.
    EXPECT_STREQ(name, "ABCDEFGHIJKL");

    // Together with the bare name and the folder at 1, this occupies every number up to 199. The
    // search then gives up and clears the output, so the previous name can't be used by mistake.
    for (int i = 2; i < 200; ++i)
        m_files.Write("CC_MyRadio" + std::to_string(i) + ".txt", "");
    EXPECT_FALSE(MakeUniqueFileName(&name, f, "CC_", "My Radio #2", ".txt"));
    EXPECT_STREQ(name, "");
    EXPECT_NE(NewText().find("No unique file name"), std::string::npos);
}

TEST(PathHelpers, SplitPathAndExtension)
{
    // The split falls after the last backslash, slash or colon, but a separator at the very end
    // stays with the name. In each row folder plus name gives the path back.
    const struct
    {
        const char* path;
        const char* name;
        const char* folder;
    } cases[] = {
        {"a\\b\\c.txt", "c.txt", "a\\b\\"}, {"c.txt", "c.txt", ""},       {"/x/y.z", "y.z", "/x/"},
        {"C:name", "name", "C:"},           {"a\\b\\", "b\\", "a\\"},    {"", "", ""},
    };
    for (const auto& c : cases)
    {
        // The "?" shows that an empty result was really written.
        CStr name("?"), folder("?");
        SplitPath(c.path, &name, &folder);
        EXPECT_STREQ(name, c.name) << c.path;
        EXPECT_STREQ(folder, c.folder) << c.path;
    }
    EXPECT_STREQ(ExtensionOfPath("a\\model.v2.mdl"), "mdl");
    // Without a dot the whole name comes back, so an empty result can't be used to test for a
    // missing extension.
    EXPECT_STREQ(ExtensionOfPath("noext"), "noext");
}
