// Files and folders: wildcards, case-insensitive lookup, contained names, safe saving.
#include "PlatTestUtil.h"
#include "../common/FileSizeLimit.h"

#include <algorithm>
#include <cerrno>

namespace
{
// Keeps the order of the entries, so comparing the result with a list also checks how the listing
// was sorted.
std::vector<std::string> Names(const std::vector<TPlatDirEntry>& entries)
{
    std::vector<std::string> out;
    for (const TPlatDirEntry& e : entries)
        out.push_back(e.name);
    return out;
}
} // namespace

TEST(PlatWildcard, MatchesWindowsStyleWithoutRegardToCase)
{
    // A star may stand for nothing, as in "T__x.tpl", while a question mark takes exactly one
    // character. For "*a*b" against "xxaxxbxxb", stopping at the b at index 5 would leave "xxb"
    // over, so the second star has to stretch until b meets the last character. With a final c no
    // stretch helps, and the match fails.
    struct
    {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.*", "README", true},            // "*.*" also takes names without a dot
        {"*.*", "a.b.c", true},
        {"*.txt", "NOTES.TXT", true},
        {"*.txt", "notes.txt.bak", false},
        {"*.txt", "txt", false},
        {"T_*_x.tpl", "t_WING_X.TPL", true},
        {"T_*_x.tpl", "T_wing_y.tpl", false},
        {"T_*_x.tpl", "T__x.tpl", true},
        {"?.cfg", "a.CFG", true},
        {"?.cfg", "ab.cfg", false},
        {"Trainer.*", "trainer", true},
        {"Trainer.*", "trainer.mdl", true},
        {"*a*b", "xxaxxbxxb", true},          // needs backtracking past the first 'b'
        {"*a*b", "xxaxxbxxc", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PLAT_WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
}

TEST(PlatListDir, FiltersMixedCaseNamesAndMarksFolders)
{
    CTempDir tmp;
    for (const char* n : {"Alpha.TXT", "beta.txt", "README", "T_Wing_X.tpl", "t_gear_x.TPL", "T_Wing_Y.tpl"})
        tmp.Write(n, "x");
    ASSERT_TRUE(PLAT_MakeDir((tmp / "Sub").c_str()));

    std::vector<TPlatDirEntry> all;
    ASSERT_TRUE(PLAT_ListDir(tmp.Path().c_str(), "*.*", all));
    // The order is by byte value, not alphabetical: dots come first, then upper case, then lower
    // case, which puts "T_Wing_Y.tpl" before "beta.txt".
    EXPECT_EQ(Names(all), (std::vector<std::string>{".", "..", "Alpha.TXT", "README", "Sub", "T_Wing_X.tpl",
                                                    "T_Wing_Y.tpl", "beta.txt", "t_gear_x.TPL"}));
    auto sub = std::find_if(all.begin(), all.end(), [](const TPlatDirEntry& e) { return e.name == "Sub"; });
    EXPECT_TRUE(sub->isDir);
    // Index 2 is Alpha.TXT, the first entry after "." and "..".
    EXPECT_FALSE(all[2].isDir);

    std::vector<TPlatDirEntry> txt;
    ASSERT_TRUE(PLAT_ListDir(tmp.Path().c_str(), "*.txt", txt));
    EXPECT_EQ(Names(txt), (std::vector<std::string>{"Alpha.TXT", "beta.txt"}));

    // The folder part of the pattern is written the program's way, with backslashes.
    std::vector<TPlatDirEntry> tpl;
    std::string folder;
    ASSERT_TRUE(PLAT_FindMatches((tmp.Path() + "\\T_*_x.tpl").c_str(), tpl, &folder));
    EXPECT_EQ(Names(tpl), (std::vector<std::string>{"T_Wing_X.tpl", "t_gear_x.TPL"}));
    // The folder comes back as the caller wrote it, closing backslash included, so a found name
    // can be appended to it directly.
    EXPECT_EQ(folder, tmp.Path() + "\\");

    // A plain name, in its own case or another, names the file as it is on disk; a folder too.
    struct
    {
        const char* pattern;
        std::vector<std::string> names;
        bool isDir;
    } plain[] = {
        {"beta.txt", {"beta.txt"}, false},
        {"BETA.TXT", {"beta.txt"}, false},
        {"Sub", {"Sub"}, true},
        {"sub", {"Sub"}, true},
        {"gamma.txt", {}, false},
    };
    for (const auto& c : plain)
    {
        std::vector<TPlatDirEntry> found;
        // Finding nothing is still success: "gamma.txt" returns true with an empty list. Only a
        // folder that cannot be listed returns false, as the missing one below does.
        ASSERT_TRUE(PLAT_ListDir(tmp.Path().c_str(), c.pattern, found)) << c.pattern;
        EXPECT_EQ(Names(found), c.names) << c.pattern;
        // The "gamma.txt" row finds no entry, so there is no found[0] to look at.
        if (!found.empty())
        {
            EXPECT_EQ(found[0].isDir, c.isDir) << c.pattern;
        }
    }

    std::vector<TPlatDirEntry> none;
    EXPECT_FALSE(PLAT_ListDir((tmp / "missing").c_str(), "*.*", none));
    EXPECT_TRUE(none.empty());
    // A plain name must fail on a missing folder just as a wildcard does, so that callers can tell
    // "no such folder" from "no such file".
    EXPECT_FALSE(PLAT_ListDir((tmp / "missing").c_str(), "beta.txt", none));
    EXPECT_TRUE(none.empty());
}

TEST(PlatResolvePath, FindsEachComponentWithoutRegardToCase)
{
    CTempDir tmp;
    ASSERT_TRUE(PLAT_MakeDirs((tmp / "Data/Models").c_str()));
    tmp.Write("Data/Models/Trainer.MDL", "wings");

    std::string out;
    EXPECT_TRUE(PLAT_ResolvePath((tmp.Path() + "\\data\\MODELS\\trainer.mdl").c_str(), out));
    EXPECT_EQ(out, tmp / "Data/Models/Trainer.MDL");

    // A new file in an existing folder keeps its own name but gets the folder's real case.
    EXPECT_FALSE(PLAT_ResolvePath((tmp.Path() + "\\DATA\\models\\New.txt").c_str(), out));
    // The false return only says that the file does not exist; the output is filled in all the
    // same and can be used to create it.
    EXPECT_EQ(out, tmp / "Data/Models/New.txt");

    // Every path-taking call resolves: opening through a wrongly cased path reads the file.
    FILE* f = PLAT_FOpen((tmp.Path() + "\\DATA\\models\\TRAINER.mdl").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // Zeroed, so the five bytes read are followed by a terminator and can be compared as a string.
    char buf[16] = {};
    EXPECT_EQ(fread(buf, 1, sizeof buf, f), 5u);
    fclose(f);
    EXPECT_STREQ(buf, "wings");
}

TEST(PlatResolvePath, WritesReplaceTheDifferentlyCasedFileAsWindowsWould)
{
    CTempDir tmp;
    tmp.Write("config.txt", "first");
    tmp.Write("CONFIG.TXT", "second");
    std::vector<TPlatDirEntry> entries;
    ASSERT_TRUE(PLAT_ListDir(tmp.Path().c_str(), "*.txt", entries));
    // One entry is left, under the name the file was first created with; the second write changed
    // the contents but not the case of the name.
    EXPECT_EQ(Names(entries), std::vector<std::string>{"config.txt"});
    EXPECT_EQ(tmp.Read("config.txt"), "second");
}

TEST(PlatResolvePath, PrefersTheExactNameWhenCasesCollide)
{
    CTempDir tmp;
    // Each file holds its own name, so reading it back shows which of the two was really opened.
    // This needs a file system that tells the cases apart.
    for (const char* n : {"config.txt", "Config.txt"})
    {
        FILE* f = fopen((tmp / n).c_str(), "wb");   // exact names, bypassing the lookup
        ASSERT_NE(f, nullptr);
        fputs(n, f);
        fclose(f);
    }
    EXPECT_EQ(tmp.Read("config.txt"), "config.txt");
    EXPECT_EQ(tmp.Read("Config.txt"), "Config.txt");
    std::string out;
    // Neither file has exactly this name, so the choice falls to byte order, where 'C' (0x43)
    // comes before 'c' (0x63).
    EXPECT_TRUE(PLAT_ResolvePath((tmp / "CONFIG.TXT").c_str(), out));
    EXPECT_EQ(out, tmp / "Config.txt");   // the first in byte order, whatever the folder's order
}

TEST(PlatContainedName, RefusesNamesThatClimbOut)
{
    // Only a whole ".." component climbs, so "..foo.txt" passes. "a/../../b" goes down one level
    // and up two, ending above its start. Absolute paths, drive letters and the empty name are
    // refused too, and both kinds of slash count as separators.
    struct
    {
        const char* name;
        bool ok;
    } cases[] = {
        {"Trainer.mdl", true}, {"sub\\Trainer.mdl", true}, {"..foo.txt", true}, {"a/./b", true},
        {"..\\Config2.txt", false}, {"a/../../b", false}, {"..", false}, {"/etc/passwd", false},
        {"\\etc\\passwd", false}, {"C:\\x.txt", false}, {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PLAT_IsContainedName(c.name), c.ok) << c.name;
}

// Names from outside that become file names: what is refused, and what the refused name is
// made into where a name must be found all the same.
TEST(PlatFileName, RefusesWhatCannotBeAFileNameAndMakesItSafe)
{
    // One byte more than the 255 a file name may have.
    const std::string longName(256, 'a');
    // Each forbidden character becomes one underscore, so the length stays the same, but "." and
    // ".." are replaced as a whole by a single "_". Windows device names are refused in any case
    // and even with an extension, and get an underscore in front: "nul.txt" becomes "_nul.txt".
    // COM0 and CONSOLE only resemble such names and pass.
    struct
    {
        std::string name;
        bool ok;
        std::string safe;
    } cases[] = {
        {"Pond", true, "Pond"},
        {"Mein Flugplatz 2", true, "Mein Flugplatz 2"},
        {"..Pond", true, "..Pond"},
        {"Se\xc3\xb1or", true, "Se\xc3\xb1or"},   // UTF-8 passes
        {"Po\x1bnd", false, "Po_nd"},
        {"Po\x01nd", false, "Po_nd"},
        {"Po\x7fnd", false, "Po_nd"},
        {"a\nb", false, "a_b"},
        {"a/b", false, "a_b"},
        {"a\\b", false, "a_b"},
        {"..", false, "_"},
        {".", false, "_"},
        {"", false, "_"},
        {"REC-*.bin", false, "REC-_.bin"},
        {"a:b?c\"d<e>f|g", false, "a_b_c_d_e_f_g"},
        {"name.", false, "name_"},
        {"name ", false, "name_"},
        {"CON", false, "_CON"},
        {"nul.txt", false, "_nul.txt"},
        {"Com1", false, "_Com1"},
        {"COM0", true, "COM0"},
        {"CONSOLE", true, "CONSOLE"},
        {longName.substr(0, 255), true, longName.substr(0, 255)},
        {longName, false, longName.substr(0, 255)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A null result means the name is fine; anything else describes the problem.
        EXPECT_EQ(PLAT_FileNameProblem(c.name.c_str()) == nullptr, c.ok);
        const std::string safe = PLAT_SafeFileName(c.name.c_str());
        EXPECT_EQ(safe, c.safe);
        // The repaired name has to pass the same check, or a caller could be handed a replacement
        // that is refused in turn.
        EXPECT_EQ(PLAT_FileNameProblem(safe.c_str()), nullptr);
    }
    // Room for what the caller adds, and a cut that never splits a UTF-8 character.
    EXPECT_NE(PLAT_FileNameProblem(std::string(250, 'a').c_str(), 8), nullptr);
    // Each accented letter takes two bytes, so this is 250 + 6 = 256 bytes. Cutting at 255 would
    // keep half of the last letter, so the cut moves back to 254 and two letters remain. In the
    // check above, 250 bytes plus 8 reserved make 258, which is also too long.
    const std::string accents = std::string(250, 'a') + "\xc3\xb1\xc3\xb1\xc3\xb1";
    EXPECT_EQ(PLAT_SafeFileName(accents.c_str(), 0), std::string(250, 'a') + "\xc3\xb1\xc3\xb1");
}

TEST(PlatSafeSave, ReplacesTheFileAndLeavesNoTemporaryBehind)
{
    CTempDir tmp;
    tmp.Write("Config2.txt", "old");
    tmp.Write("Config2.txt", "new contents");
    EXPECT_EQ(tmp.Read("Config2.txt"), "new contents");
    std::vector<TPlatDirEntry> entries;
    ASSERT_TRUE(PLAT_ListDir(tmp.Path().c_str(), "*", entries));
    EXPECT_EQ(Names(entries), (std::vector<std::string>{".", "..", "Config2.txt"}));
}

TEST(PlatSafeSave, FailedWriteKeepsTheOldFileWhole)
{
    CTempDir tmp;
    tmp.Write("Profile.txt", "old profile");

    // A file-size limit makes the writes fail part way, as a full disk would.
    std::string big(200000, 'x');
    // Starts as true, so that only the call itself can turn it into the expected failure.
    bool saved = true;
    int error = 0;
    {
        // The limit holds only inside this block, so the reads and the listing below run without
        // it. The 200000 bytes pass the 4096 allowed, which makes the save fail after it has begun
        // writing. The error is fetched right after the save, before another call can replace it.
        CFileSizeLimit limit(4096);
        ASSERT_TRUE(limit.IsSet());
        saved = PLAT_SaveFileSafely((tmp / "Profile.txt").c_str(), big.data(), big.size());
        error = PLAT_GetLastError();
    }

    EXPECT_FALSE(saved);
    EXPECT_EQ(error, EFBIG);
    EXPECT_EQ(tmp.Read("Profile.txt"), "old profile");
    std::vector<TPlatDirEntry> entries;
    ASSERT_TRUE(PLAT_ListDir(tmp.Path().c_str(), "*", entries));
    // The three are ".", ".." and Profile.txt.
    EXPECT_EQ(entries.size(), 3u) << "the temporary file was left behind";
}

TEST(PlatSafeSave, FailsWhenTheTemporaryCannotBeCreated)
{
    CTempDir tmp;
    tmp.Write("plain", "a file, not a folder");
    // "plain" is a file, so nothing can be created below it and the save fails before any data is
    // written. The error must name that cause, ENOTDIR.
    EXPECT_FALSE(PLAT_SaveFileSafely((tmp / "plain/inside.txt").c_str(), "x", 1));
    EXPECT_EQ(PLAT_GetLastError(), ENOTDIR);
    EXPECT_EQ(tmp.Read("plain"), "a file, not a folder");
}

TEST(PlatFileOps, CopyAndMoveReplaceAnExistingDestination)
{
    CTempDir tmp;
    tmp.Write("a.txt", "A");
    tmp.Write("b.txt", "B");
    ASSERT_TRUE(PLAT_CopyFile((tmp / "a.txt").c_str(), (tmp / "b.txt").c_str()));
    EXPECT_EQ(tmp.Read("b.txt"), "A");
    tmp.Write("c.txt", "C");
    ASSERT_TRUE(PLAT_MoveFile((tmp / "c.txt").c_str(), (tmp / "B.TXT").c_str()));   // resolves to b.txt
    EXPECT_EQ(tmp.Read("b.txt"), "C");
    EXPECT_FALSE(PLAT_Exists((tmp / "c.txt").c_str()));
    EXPECT_FALSE(PLAT_CopyFile((tmp / "missing").c_str(), (tmp / "d.txt").c_str()));
    // A failed copy must not leave an empty destination behind.
    EXPECT_FALSE(PLAT_Exists((tmp / "d.txt").c_str()));
}

TEST(PlatFileOps, DeleteRefusesReadOnlyFilesAndFoldersAndReportsWhy)
{
    CTempDir tmp;
    tmp.Write("keep.txt", "k");
    tmp.Write("gone.txt", "g");
    ASSERT_TRUE(PLAT_MakeDir((tmp / "dir").c_str()));
    ASSERT_TRUE(PLAT_SetReadOnly((tmp / "keep.txt").c_str(), true));

    TPlatFileInfo info;
    ASSERT_TRUE(PLAT_Stat((tmp / "keep.txt").c_str(), info));
    EXPECT_TRUE(info.readOnly);
    // Linux itself looks at the folder's permissions when a file is unlinked, not at the file's
    // own, so this refusal has to come from PLAT_DeleteFile checking the read-only state.
    EXPECT_FALSE(PLAT_DeleteFile((tmp / "keep.txt").c_str()));
    EXPECT_EQ(PLAT_GetLastError(), EACCES);
    EXPECT_FALSE(PLAT_DeleteFile((tmp / "dir").c_str()));
    EXPECT_EQ(PLAT_GetLastError(), EISDIR);
    EXPECT_TRUE(PLAT_DeleteFile((tmp / "gone.txt").c_str()));
    EXPECT_FALSE(PLAT_DeleteFile((tmp / "gone.txt").c_str()));
    EXPECT_EQ(PLAT_GetLastError(), ENOENT);
    EXPECT_STREQ(PLAT_ErrorName(PLAT_GetLastError()), "ENOENT");
    EXPECT_TRUE(PLAT_Exists((tmp / "keep.txt").c_str()));
    // Takes the read-only state off again, so that the file can be deleted when the test is over.
    PLAT_SetReadOnly((tmp / "keep.txt").c_str(), false);
}

TEST(PlatFileOps, MakeDirsCreatesEveryLevelAndMakeDirOnlyOne)
{
    CTempDir tmp;
    // Fails because the parent "x" does not exist yet.
    EXPECT_FALSE(PLAT_MakeDir((tmp / "x/y").c_str()));
    EXPECT_TRUE(PLAT_MakeDirs((tmp.Path() + "\\x\\y\\z").c_str()));
    EXPECT_TRUE(PLAT_IsDir((tmp / "x/y/z").c_str()));
    EXPECT_TRUE(PLAT_MakeDirs((tmp / "x/y/z").c_str()));   // already there is fine
    // Unlike PLAT_MakeDirs, this treats a folder that is already there as a failure.
    EXPECT_FALSE(PLAT_MakeDir((tmp / "x").c_str()));
    EXPECT_FALSE(PLAT_RemoveDir((tmp / "x").c_str()));     // not empty
    EXPECT_TRUE(PLAT_RemoveTree((tmp / "x").c_str()));
    EXPECT_FALSE(PLAT_Exists((tmp / "x").c_str()));
}

TEST(PlatStream, TruncateCutsAtThePositionAndStaysThere)
{
    CTempDir tmp;
    FILE* f = PLAT_FOpen((tmp / "data.bin").c_str(), "w+b");
    ASSERT_NE(f, nullptr);
    std::string data(100, 'd');
    fwrite(data.data(), 1, data.size(), f);
    // The 100 bytes may still sit in the stream's buffer, where the size on disk would not show
    // them.
    EXPECT_EQ(PLAT_FSize(f), 100);   // pending writes count
    ASSERT_TRUE(PLAT_FTruncate(f, 10));
    // The position was 100 before the cut. Had it stayed there, the "E" would land at offset 100
    // behind a gap of zero bytes; moved to 10, it makes the file 11 bytes long.
    EXPECT_EQ(PLAT_FTell(f), 10);
    fwrite("E", 1, 1, f);
    fclose(f);
    EXPECT_EQ(tmp.Read("data.bin"), std::string(10, 'd') + "E");
}

TEST(PlatStat, ReportsSizeAndWriteTimeInBothClocks)
{
    CTempDir tmp;
    tmp.Write("f.txt", "12345");
    TPlatFileInfo info;
    ASSERT_TRUE(PLAT_Stat((tmp / "f.txt").c_str(), info));
    EXPECT_EQ(info.size, 5);
    EXPECT_FALSE(info.isDir);
    // writeFileTime counts steps of 100 nanoseconds since 1601, so dividing by 10000000 gives
    // whole seconds, and 11644473600 is the number of seconds from 1601 to 1970, where Unix time
    // begins.
    EXPECT_EQ(info.writeFileTime / 10000000 - 11644473600LL, info.writeTimeUnix);
    // A missing file gives -1, which keeps it apart from an empty one of size 0.
    EXPECT_EQ(PLAT_FileSize((tmp / "none").c_str()), -1);
}
