// InstallerKOVA run as a child in a fresh home: its modes, the version rules, create mode's
// description files, and full releases, updates (also killed half-way) and uninstalls.
#include "InstallerTestUtil.h"

#include "IN_Installer.h"
#include "IN_Md5.h"

using namespace installertest;

namespace
{
// The 70-dot rule that separates the sections of a description file made by create mode; the
// golden text in DescriptionFileFromTwoTrees is compared byte for byte, so the length matters.
const std::string DOTS(70, '.');

// MD5 of the bytes as hex text, in the form a description file carries at the end of an F line.
// The tests work out expected checksums from file contents with it, so changing a content string
// needs no second edit.
std::string Sum(const std::string& bytes) { return Md5Hex(bytes.data(), bytes.size()); }

// The installer's own files in a tree: description files and the installation's record.
bool InstallersOwn(const std::string& rel)
{
    // Passed to ReadTree as the filter for names to leave out, so an installed tree can be
    // compared with the plain payload maps below. The size test comes first because substr would
    // throw on a name shorter than four characters; a file called just ".vdf" is not matched.
    return (rel.size() > 4 && rel.substr(rel.size() - 4) == ".vdf") || rel == INSTALLER_RECORD;
}

// Makes a release folder from two trees with a tail; returns the create run.
TRun Create(const CFreshHome& h, const std::string& prev, const std::string& next, const std::string& release,
            const std::string& tail, const std::string& vdfName = "Korvane.vdf")
{
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // tail file before the child process reads it. Binary mode keeps the bytes as given, since
    // create mode's output is compared exactly.
    std::ofstream(h.root / "tail.txt", std::ios::binary) << tail;
    // Create mode takes six words, counting the mode itself: mode, description file, tail,
    // previous tree, new tree, release folder. FirstWordChoosesTheMode checks that five and seven
    // are refused.
    return RunInstaller(h.root.Path(), {"c", release + "/" + vdfName, h.root / "tail.txt", prev, next, release});
}

// Uninstalls through the console prompts (no display): English, then yes.
TRun UninstallAtTheConsole(const CFreshHome& h)
{
    // Without a display or a dialog setting the installer asks on standard input. The guard is a
    // local of the whole function, so these settings still hold when the child is started on the
    // last line.
    testsupport::CEnvGuard console;
    console.Set("KORVANE_DIALOGS", nullptr);
    console.Set("DISPLAY", nullptr);
    console.Set("WAYLAND_DISPLAY", nullptr);
    return RunInstaller(h.Installed(), {"u"}, "2\nYES\n\n");
}

// A full release has no R entry; VersionRulesAndFolderChoice shows that R is what turns a
// description into an update. The S entry leads to a desktop entry, and its "%f" argument is there
// to test the escaping of percent signs.
const char* const FULL_TAIL = "! V 6.41\n! N \"Korvane RC 6.41\"\n! L ALL\n"
                              "! S \"Korvane RC.lnk\" PROGRAMS \\Korvane-RC \"-plugin %f\" \\ \\Data\\icon.png 0\n";
// R 6.41 makes this an update that needs at least 6.41 installed. It has no S entry, so an
// uninstall after the update must still find the shortcut that the full release made.
const char* const UPDATE_TAIL = "! V 6.50\n! R 6.41\n! N \"Korvane RC 6.50\"\n";

// Repeatable filler for the big files. 131 and 251 share no factor, so the values run through 251
// different steps before repeating: seed 'a' (97) gives 97, then 97 + 131 = 228, then 97 + 262 %
// 251 = 108. Two seeds that differ modulo 256 give different bytes at each position, so a file
// mixed from two patterns equals neither of them.
std::string Pattern(char seed, size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(seed + (i * 131) % 251);
    return bytes;
}

// Four files of 4 MiB give the update enough copying for a kill to land in the middle of it.
const size_t BIG = 4 * 1024 * 1024;
// Sets the number of big files in both trees and also the number of kills in
// UpdateKilledWhileCopyingCompletesOnTheNextRun, one for each file.
const int BIG_FILES = 4;

// Besides the program, the names cover a folder and a file with spaces, a dot-file and a folder
// whose single file disappears in tree B. Keys are relative paths with '/', as Expected needs
// them.
std::map<std::string, std::string> TreeA()
{
    std::map<std::string, std::string> a{{"Korvane-RC", "#!/bin/sh\necho v6.41\n"},
                                         {"Data/icon.png", "icon"},
                                         {"Data/old.txt", "obsolete in B"},
                                         {"Old Folder/x.txt", "gone in B"},
                                         {"My Models/a b.mdl", "model A"},
                                         {".config", "a dot-file"}};
    for (int i = 0; i < BIG_FILES; ++i)
        a["Data/big" + std::to_string(i) + ".bin"] = Pattern(static_cast<char>('a' + i), BIG);
    return a;
}

std::map<std::string, std::string> TreeB()
{
    // Starting from tree A leaves Data/icon.png and .config identical in both trees. The update
    // has to keep those from the earlier installation, because create mode puts just new and
    // changed files into the release folder.
    std::map<std::string, std::string> b = TreeA();
    b.erase("Data/old.txt");
    // This was the folder's one file, so Expected(TreeB()) has no "Old Folder/" entry and the
    // update must remove the folder as well as the file.
    b.erase("Old Folder/x.txt");
    b["Korvane-RC"] = "#!/bin/sh\necho v6.50\n";
    b["My Models/a b.mdl"] = "model B";
    b["Data/new.txt"] = "new in B";
    // The seeds 'A' to 'D' lie 32 below tree A's 'a' to 'd', so the two contents of a big file
    // differ in each byte.
    for (int i = 0; i < BIG_FILES; ++i)
        b["Data/big" + std::to_string(i) + ".bin"] = Pattern(static_cast<char>('A' + i), BIG);
    return b;
}

// A tree as ReadTree gives it: files with bytes and folders with a trailing '/'.
std::map<std::string, std::string> Expected(const std::map<std::string, std::string>& files)
{
    // Adds the parents of each file up to the top: "My Models/a b.mdl" adds "My Models/" and then
    // stops at the empty path. The paths must be relative, as the parent of "/" is "/" again and
    // the loop would not end. Walking the input map and not the copy keeps the added folders out
    // of the loop, and a folder shared by several files lands on the same key.
    std::map<std::string, std::string> out = files;
    for (const auto& kv : files)
        for (fs::path p = fs::path(kv.first).parent_path(); !p.empty(); p = p.parent_path())
            out[p.string() + "/"] = "";
    return out;
}

// Looks through all subfolders for names beginning with the temporary prefix; rfind with position
// 0 tests just the start of the name. An error while walking ends the search with false, so the
// answer means something only for a folder known to be readable.
bool HasTempFile(const std::string& folder)
{
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().rfind(".kova-tmp-", 0) == 0)
            return true;
    return false;
}

// A full release of tree A installed with the dialogs' defaults.
void InstallTreeA(CFreshHome& h)
{
    // Builds the release with create mode and installs it with the real program, so the tests
    // using this helper depend on both. It returns void because gtest's ASSERT macros require
    // that; a failed ASSERT leaves this helper but does not stop the calling test.
    WriteTree(h.root / "A", TreeA());
    // The execute bit has to be on the source file: InstallUpdateAndUninstall later checks that it
    // survived create mode and the installation.
    fs::permissions(h.root / "A/Korvane-RC", fs::perms(0755));
    // With an empty previous tree all files count as new, which is how create mode yields a full
    // release and not an update.
    fs::create_directories(h.root / "empty");
    TRun made = Create(h, h.root / "empty", h.root / "A", h.root / "full", FULL_TAIL);
    ASSERT_EQ(made.code, 0) << made.out;
    TRun run = RunInstaller(h.root / "full", {});
    ASSERT_EQ(run.code, 0) << run.out;
}
}   // namespace

// The mode words are matched in lower case: "U" gives the same answer as no word at all, a
// complaint that there is no description file in the folder. Declining the uninstall is a normal
// end with code 0, so the text and the exit code are checked separately. As no case installs
// anything, one home serves them all.
TEST(InstallerModes, FirstWordChoosesTheMode)
{
    CFreshHome h;
    const struct
    {
        std::vector<std::string> args;
        const char* shows;
        bool fails;
    } cases[] = {
        {{"u"}, "Desinstalación de Korvane RC", false},   // the question's default is no
        {{"uninstall"}, "Desinstalación de Korvane RC", false},
        {{"U"}, "VDF file not found", true},
        {{}, "VDF file not found", true},
        {{"c", "a.vdf", "tail", "prev", "new"}, "5 Wrong number of parameters", true},
        {{"create", "a.vdf", "tail", "prev", "new", "upd", "more"}, "7 Wrong number of parameters", true},
    };
    for (const auto& c : cases)
    {
        TRun run = RunInstaller(h.root.Path(), c.args);
        EXPECT_NE(run.out.find(c.shows), std::string::npos) << run.out;
        EXPECT_EQ(run.code != 0, c.fails) << run.out;
    }
}

TEST(InstallerModes, VersionRulesAndFolderChoice)
{
    const struct
    {
        const char* installed;   // registry version, "" for none
        bool programThere;       // the registry's folder holds the program
        const char* entries;
        const char* shows;
        bool installs;
    } cases[] = {
        {"6.50", true, "! V 6.41\n", "La versión 6.50 ya está instalada.\nNo se puede volver a 6.41.", false},
        {"5.90", true, "! V 6.10\n! R 6.00\n", "Se requiere que se encuentre instalada la versión 6.00 o superior.", false},
        {"6.10", true, "! V 6.10\n! R 6.00\n", "Actualización de Korvane RC de v6.00 a v6.10", true},
        {"6.10", false, "! V 6.10\n! R 6.00\n", "una actualización necesita la carpeta donde se encuentra", false},
        {"", false, "! V 6.10\n! R 1\n", "una actualización necesita la carpeta donde se encuentra", false},
        {"", true, "! V 6.10\n! R 1\n", "Actualización de Korvane RC de v1.00 a v6.10", true},
        {"", false, "! V 6.41\n", "Instalación de Korvane RC v6.41", true},
        {"6.41", true, "! V 6.41\n! R 6.41\n", "Actualización de Korvane RC v6.41", true},
    };
    for (const auto& c : cases)
    {
        CFreshHome h;
        // With a registry version the folder lies under games, away from the default place, so
        // finding Data there proves that the installer took the path from the registry.
        const std::string folder = *c.installed ? h.home + "/games/Korvane-RC" : h.Installed();
        if (*c.installed)
        {
            PLAT_RegWrite(PLAT_REG_HKCU, "SOFTWARE\\Korvane-RC", "version", c.installed);
            PLAT_RegWrite(PLAT_REG_HKCU, "SOFTWARE\\Korvane-RC", "path", folder.c_str());
        }
        // The folder is created in all cases, even when the program is not there. The fourth row
        // (6.10 without the program) therefore shows that an update looks for the program file and
        // is not content with an existing folder.
        fs::create_directories(folder);
        if (c.programThere)
            std::ofstream(folder + "/Korvane-RC") << "program";
        // The single D entry needs no payload, and the Data folder it creates is the visible sign
        // that an installation took place.
        WriteTree(h.root / "release", {{"Korvane.vdf", std::string(c.entries) + "! D \\Data INSTALL_DIR\n"}});
        TRun run = RunInstaller(h.root / "release", {});
        EXPECT_NE(run.out.find(c.shows), std::string::npos) << c.entries << run.out;
        EXPECT_EQ(run.code == 0, c.installs) << c.entries << run.out;
        // The registry's folder, or ~/.local/opt/Korvane-RC on a first installation.
        EXPECT_EQ(fs::is_directory(folder + "/Data"), c.installs) << c.entries;
        // A refused run must not record a path. Where a version was already registered the path
        // was written above and has to stay the same; in the refused row without a version it must
        // remain unset.
        EXPECT_EQ(h.Registry("path") == folder, c.installs || *c.installed) << c.entries;
    }
}

// Answers piped into the console prompts: a refused folder is asked for again with its reason,
// and a run that installs nothing ends with a failure code.
TEST(InstallerModes, ConsoleSaysWhyItAsksAgainAndFailsWhenNothingIsInstalled)
{
    // Both paths are taken relative to the home. Its games folder is created for each case, while
    // the parent of the first path is left missing on purpose.
    const std::string missingParent = "/missing/Korvane-RC", elsewhere = "/games/Korvane-RC";
    const struct
    {
        std::vector<std::string> answers;   // after English; a folder starting with '/' lies in the home
        bool installs;
    } cases[] = {
        {{"YES", missingParent}, false},   // then the input ends
        {{"YES", missingParent, elsewhere}, true},
        {{"NO"}, false},
        {{"YES", "relative/Korvane-RC"}, false},
    };
    for (const auto& c : cases)
    {
        CFreshHome h;
        fs::create_directories(h.home + "/games");
        WriteTree(h.root / "release", {{"Korvane.vdf", "! V 6.41\n! D \\Data INSTALL_DIR\n"}});
        testsupport::CEnvGuard console;
        console.Set("KORVANE_DIALOGS", nullptr);
        console.Set("DISPLAY", nullptr);
        console.Set("WAYLAND_DISPLAY", nullptr);
        // "2" selects English, which the expected messages below are written in. After the last
        // answer the input ends, so a run that asks for the folder again without getting an answer
        // must stop with a failure and not keep asking.
        std::string input = "2\n";
        for (const std::string& a : c.answers)
            input += (a[0] == '/' ? h.home + a : a) + "\n";
        TRun run = RunInstaller(h.root / "release", {}, input);
        SCOPED_TRACE(input + run.out);
        EXPECT_EQ(run.code == 0, c.installs);
        EXPECT_EQ(run.out.find("Nothing was installed.") != std::string::npos, !c.installs);
        EXPECT_EQ(h.Registry("version"), c.installs ? "6.41" : "");
        EXPECT_EQ(fs::is_directory(h.home + elsewhere + "/Data"), c.installs);
        // The refusal must not create the missing parent folder on the way, not even when a later
        // answer leads to a successful installation.
        EXPECT_FALSE(fs::exists(h.home + "/missing"));
        // The case that answers just NO does not reach the folder question, so it has no reason to
        // look for. The others expect one of two reasons: a missing parent folder, or a path that
        // does not begin with '/'.
        if (c.answers.size() > 1)
        {
            const std::string why = c.answers[1][0] == '/'
                                        ? "Korvane RC cannot be installed into <" + h.home + missingParent +
                                              ">: its parent folder <" + h.home + "/missing> does not exist."
                                        : "Korvane RC cannot be installed into <relative/Korvane-RC>: give the "
                                          "folder's full path, beginning with /.";
            // The position of the reason is the start of the next search, so the first folder
            // prompt, printed before the reason, cannot pass for the repeated one. The ASSERT
            // guards that search against a position that was not found.
            const size_t at = run.out.find(why);
            ASSERT_NE(at, std::string::npos);
            // Asked again after the reason.
            EXPECT_NE(run.out.find("Select folder where to install Korvane RC", at), std::string::npos);
        }
    }
}

// Two descriptions whose file entries lead out of the install folder: one climbs up with "..", the
// other goes through a symbolic link already standing in Data. Both runs must fail and leave the
// registry without a version.
TEST(InstallerModes, HostileDescriptionFileChangesNothing)
{
    CFreshHome h;
    const std::string sum(32, 'A');
    const std::string files[] = {
        "! V 6.41\n! D \\Data INSTALL_DIR\n! F \\..\\..\\x INSTALL_DIR " + sum + "\n",
        "! V 6.41\n! D \\Data INSTALL_DIR\n! F \\Data\\planted\\x INSTALL_DIR " + sum + "\n",
    };
    fs::create_directories(h.Installed() + "/Data");
    fs::create_directories(h.root / "elsewhere");
    // The link makes Data/planted/x inside the install folder mean elsewhere/x, so a file written
    // through it would show up in elsewhere, which is checked to be empty after each run.
    fs::create_directory_symlink(h.root / "elsewhere", h.Installed() + "/Data/planted");
    for (const std::string& text : files)
    {
        WriteTree(h.root / "release", {{"Korvane.vdf", text}, {"Data/planted/x", "x"}});
        TRun run = RunInstaller(h.root / "release", {});
        EXPECT_NE(run.code, 0) << run.out;
        EXPECT_TRUE(fs::is_empty(h.root / "elsewhere")) << text;
        EXPECT_EQ(h.Registry("version"), "") << text;
    }
}

TEST(InstallerCreate, DescriptionFileFromTwoTrees)
{
    CFreshHome h;
    const std::string prev = h.root / "prev", next = h.root / "new", upd = h.root / "upd";
    // Compared with the new tree, this one holds a file that stays the same, one that changes, one
    // that goes and a nested folder that goes entirely. Data exists in both, to get the "=" mark
    // for a folder.
    WriteTree(prev, {{"same.txt", "same"}, {"changed.txt", "old"}, {"obsolete.txt", "gone"},
                     {"Old Dir/x.txt", "x"}, {"Old Dir/Deeper/y.txt", "y"}, {"Data/keep.txt", "k"}});
    WriteTree(next, {{"same.txt", "same"}, {"changed.txt", "new"}, {"added.txt", "add"}, {"My Dir/a b.txt", "ab"},
                     {".hidden/skip.txt", "s"}, {".dotfile", "dot"}, {"Data/keep.txt", "k"}});
    // Create mode must report the link and leave it out; it appears neither in the golden text nor
    // in the update folder. The folder .hidden is left out too, while the plain file .dotfile is
    // taken.
    fs::create_symlink(next + "/same.txt", next + "/link.txt");
    TRun run = Create(h, prev, next, upd, "! V 6.50\n");
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_NE(run.out.find("symbolic link skipped <" + next + "/link.txt>"), std::string::npos) << run.out;

    // The order carries meaning. Obsolete files come before obsolete folders, and Deeper before
    // Old Dir, so that a folder is empty by the time it is removed. Among the new entries a folder
    // comes before the files in it. "!" marks what is new or changed and "=" what both trees
    // share, so changed.txt gets "!" with the sum of its new bytes. New names are quoted when they
    // contain a space, and the tail follows unaltered at the end.
    const std::string golden = DOTS + "\n. Version Description File\n. New  " + next + "\n. Prev " + prev + "\n" +
                               DOTS + "\n! F \\Korvane.vdf INSTALL_DIR 00000000000000000000000000000000\n" + DOTS +
                               "\n. OBSOLETE FILES\n" + DOTS + "\n"
                               "* F  \"\\obsolete.txt\" INSTALL_DIR\n"
                               "* F  \"\\Old Dir\\x.txt\" INSTALL_DIR\n"
                               "* F  \"\\Old Dir\\Deeper\\y.txt\" INSTALL_DIR\n"
                               "* D  \"\\Old Dir\\Deeper\" INSTALL_DIR\n"
                               "* D  \"\\Old Dir\" INSTALL_DIR\n" +
                               DOTS + "\n. NEW FILES\n" + DOTS + "\n" +
                               "! F \\.dotfile INSTALL_DIR " + Sum("dot") + "\n" +
                               "! F \\added.txt INSTALL_DIR " + Sum("add") + "\n" +
                               "! F \\changed.txt INSTALL_DIR " + Sum("new") + "\n" +
                               "= F \\same.txt INSTALL_DIR " + Sum("same") + "\n" +
                               "= D \\Data INSTALL_DIR\n" +
                               "= F \\Data\\keep.txt INSTALL_DIR " + Sum("k") + "\n" +
                               "! D \"\\My Dir\" INSTALL_DIR\n" +
                               "! F \"\\My Dir\\a b.txt\" INSTALL_DIR " + Sum("ab") + "\n" +
                               "! V 6.50\n";
    EXPECT_EQ(testsupport::CTempDir::ReadFile(upd + "/Korvane.vdf"), golden);
    // Only new and changed files, and every folder, go into the update folder.
    EXPECT_EQ(ReadTree(upd, InstallersOwn),
              (std::map<std::string, std::string>{{".dotfile", "dot"},
                                                  {".kova-update", "made by InstallerKOVA create mode\n"},
                                                  {"added.txt", "add"},
                                                  {"changed.txt", "new"},
                                                  {"Data/", ""},
                                                  {"My Dir/", ""},
                                                  {"My Dir/a b.txt", "ab"}}));

    // A second run empties the folder it made; other folders are refused before anything is written.
    EXPECT_EQ(Create(h, prev, next, upd, "! V 6.50\n").code, 0);
    WriteTree(h.root / "mine", {{"precious.txt", "keep me"}});
    // Three release folders that would cost the user data if they were emptied or written to: one
    // with files of his own, one inside the new tree that is being read, and one that contains
    // both source trees. The absence of Korvane.vdf afterwards shows that the refusal came before
    // any writing.
    const std::string refused[] = {h.root / "mine", next + "/Data", h.root.Path()};
    for (const std::string& folder : refused)
    {
        TRun r = Create(h, prev, next, folder, "! V 6.50\n");
        EXPECT_NE(r.code, 0) << folder;
        EXPECT_FALSE(fs::exists(folder + "/Korvane.vdf")) << folder;
    }
    EXPECT_EQ(testsupport::CTempDir::ReadFile(h.root / "mine/precious.txt"), "keep me");
    // Description files put names with spaces between double quotes, so a quote inside a name
    // cannot be written there plainly. The run must fail before it creates upd2.
    WriteTree(next, {{"say \"hi\".txt", "q"}});
    TRun quoted = Create(h, prev, next, h.root / "upd2", "! V 6.50\n");
    EXPECT_NE(quoted.code, 0);
    EXPECT_NE(quoted.out.find("Name not allowed"), std::string::npos) << quoted.out;
    EXPECT_FALSE(fs::exists(h.root / "upd2"));
}

// A release of tree A installed, updated to tree B, then removed again.
TEST(InstallerRelease, InstallUpdateAndUninstall)
{
    CFreshHome h;
    InstallTreeA(h);
    std::map<std::string, std::string> want = Expected(TreeA());
    EXPECT_EQ(ReadTree(h.Installed(), InstallersOwn), want);
    EXPECT_TRUE(fs::exists(h.Installed() + "/Korvane.vdf"));
    EXPECT_NE(fs::status(h.Installed() + "/Korvane-RC").permissions() & fs::perms::owner_exec, fs::perms::none);
    // The payload's ordinary files get exactly 0644, in contrast to the program above, which keeps
    // its execute bit.
    EXPECT_EQ(fs::status(h.Installed() + "/Data/icon.png").permissions(), fs::perms(0644));
    EXPECT_EQ(h.Registry("path"), h.Installed());
    EXPECT_EQ(h.Registry("version"), "6.41");
    const std::string entry = h.home + "/.local/share/applications/Korvane RC.desktop";
    ASSERT_TRUE(fs::exists(entry));
    // In a desktop entry's Exec line "%f" is a field code that the desktop replaces with a file
    // name, and a literal percent sign is written "%%". The argument from the S entry therefore
    // has to arrive doubled, and each argument has its own quotes.
    EXPECT_NE(testsupport::CTempDir::ReadFile(entry).find("Exec=\"" + h.Installed() + "/Korvane-RC\" \"-plugin\" \"%%f\""),
              std::string::npos)
        << testsupport::CTempDir::ReadFile(entry);
    // Starting at -1 means that an exit code left unset cannot be mistaken for success. The test
    // needs desktop-file-validate on the machine; without it the ASSERT below stops the test.
    int valid = -1;
    std::string report;
    ASSERT_TRUE(PLAT_SpawnCapture({"desktop-file-validate", entry}, report, &valid));
    EXPECT_EQ(valid, 0) << report;

    // The update from A to B.
    WriteTree(h.root / "B", TreeB());
    fs::permissions(h.root / "B/Korvane-RC", fs::perms(0755));
    // The description has another name than the first release's Korvane.vdf, so the install folder
    // ends up with files from two descriptions. The uninstall has to remove both before the folder
    // itself can go.
    TRun made = Create(h, h.root / "A", h.root / "B", h.root / "update", UPDATE_TAIL, "Update650.vdf");
    ASSERT_EQ(made.code, 0) << made.out;
    TRun run = RunInstaller(h.root / "update", {});
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_NE(run.out.find("Actualización de Korvane RC de v6.41 a v6.50"), std::string::npos) << run.out;
    want = Expected(TreeB());
    EXPECT_EQ(ReadTree(h.Installed(), InstallersOwn), want);
    EXPECT_EQ(h.Registry("version"), "6.50");

    // Uninstalling through console prompts: English, then yes.
    testsupport::CEnvGuard console;
    console.Set("KORVANE_DIALOGS", nullptr);
    console.Set("DISPLAY", nullptr);
    console.Set("WAYLAND_DISPLAY", nullptr);
    TRun gone = RunInstaller(h.Installed(), {"u"}, "2\nYES\n\n");
    EXPECT_EQ(gone.code, 0) << gone.out;
    EXPECT_NE(gone.out.find("Korvane RC has been uninstalled"), std::string::npos) << gone.out;
    // Everything was as installed, the description files too: no folder is left behind, and the
    // release's desktop entry goes although the update's description names no shortcut.
    EXPECT_FALSE(fs::exists(h.Installed())) << gone.out;
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_FALSE(PLAT_RegKeyExists(PLAT_REG_HKCU, "SOFTWARE\\Korvane-RC"));

    // Without the installation's record nothing is removed, the run fails and the key still goes.
    PLAT_RegWrite(PLAT_REG_HKCU, "SOFTWARE\\Korvane-RC", "path", (h.root / "B").c_str());
    // The registry now points at tree B, a plain folder that no installer wrote and that has no
    // record. The uninstall must leave its files alone, report failure and still delete the
    // registry key.
    TRun none = RunInstaller(h.root / "B", {"u"}, "2\nYES\n\n");
    EXPECT_NE(none.code, 0);
    EXPECT_NE(none.out.find("No record of the installation found"), std::string::npos) << none.out;
    EXPECT_EQ(ReadTree(h.root / "B", InstallersOwn), Expected(TreeB()));
    EXPECT_FALSE(PLAT_RegKeyExists(PLAT_REG_HKCU, "SOFTWARE\\Korvane-RC"));
}

// The uninstall removes what the installation wrote and is still as written, and keeps the rest:
// an item the install only checked, an item of the other language (the dialogs' default is
// Spanish: the item is English), the user's changed and own files. Each kept file in the installation's folders is listed.
TEST(InstallerRelease, UninstallRemovesOnlyWhatItWroteUnchanged)
{
    CFreshHome h;
    const std::string appData = h.home + "/.local/share/Korvane_RC";
    // The file stands in the application data folder before the installation, with contents that
    // do not match the checksum in the description.
    WriteTree(appData, {{"checked.txt", "the user's own settings"}});
    WriteTree(h.root / "full", {{"Korvane-RC", "#!/bin/sh\n"}, {"Data/a.txt", "a"}, {"Data/changed.txt", "as shipped"},
                                {"es.txt", "hola"}, {"app.txt", "app data"}});
    // Written by hand because it needs what create mode's golden output does not contain: APPDATA
    // targets and an entry under another language. The "=" entry for checked.txt makes the
    // installer compare without copying, and "! L EN" applies to the es.txt entry that follows it.
    const std::string vdf = "! V 6.41\n! N \"Korvane RC 6.41\"\n! L ALL\n"
                            "! F \\Korvane.vdf INSTALL_DIR 00000000000000000000000000000000\n"
                            "! F \\Korvane-RC INSTALL_DIR " + Sum("#!/bin/sh\n") + "\n"
                            "! D \\Data INSTALL_DIR\n"
                            "! F \\Data\\a.txt INSTALL_DIR " + Sum("a") + "\n"
                            "! F \\Data\\changed.txt INSTALL_DIR " + Sum("as shipped") + "\n"
                            "= F \\Korvane_RC\\checked.txt APPDATA " + Sum("shipped settings") + "\n"
                            "! F \\app.txt APPDATA " + Sum("app data") + "\n"
                            "! S \"Korvane RC.lnk\" PROGRAMS \\Korvane-RC \"\" \\ \\Data\\a.txt 0\n"
                            "! L EN\n"
                            "! F \\es.txt INSTALL_DIR " + Sum("hola") + "\n";
    std::ofstream(h.root / "full/Korvane.vdf", std::ios::binary) << vdf;
    TRun run = RunInstaller(h.root / "full", {});
    ASSERT_EQ(run.code, 0) << run.out;
    // A mismatch in a file that is merely checked is reported, yet the installation still
    // succeeds.
    EXPECT_NE(run.out.find("WRONG CHECKSUM IN EXISTING FILE"), std::string::npos) << run.out;
    // The installation ran in Spanish, so the entry under "! L EN" was skipped. Later the user
    // adds an es.txt with the very bytes the description lists, and the uninstall runs in English:
    // a removal based on the description and not on the record would wrongly delete that file.
    ASSERT_FALSE(fs::exists(h.Installed() + "/es.txt"));
    const std::string entry = h.home + "/.local/share/applications/Korvane RC.desktop";
    ASSERT_TRUE(fs::exists(entry));

    // The pilot's own doings after the installation.
    WriteTree(h.Installed(), {{"Data/changed.txt", "edited by the pilot"}, {"mine.txt", "mine"},
                              {"Data/notes.txt", "notes"}, {"es.txt", "hola"}});

    testsupport::CEnvGuard console;
    console.Set("KORVANE_DIALOGS", nullptr);
    console.Set("DISPLAY", nullptr);
    console.Set("WAYLAND_DISPLAY", nullptr);
    TRun gone = RunInstaller(h.Installed(), {"u"}, "2\nYES\n\n");
    EXPECT_EQ(gone.code, 0) << gone.out;
    // Kept files inside the install folder must be listed with the reason: changed.txt no longer
    // has its installed bytes, the other three were not written by the installer. checked.txt is
    // kept without being listed, as it lies outside the install folder.
    struct
    {
        std::string path;
        bool kept;
        const char* listed;   // the line of the kept list, if any
    } table[] = {
        {h.Installed() + "/Korvane-RC", false, nullptr},
        {h.Installed() + "/Korvane.vdf", false, nullptr},
        {h.Installed() + "/Data/a.txt", false, nullptr},
        {h.home + "/.local/share/app.txt", false, nullptr},
        {entry, false, nullptr},
        {h.Installed() + "/Data/changed.txt", true, "KEPT, CHANGED SINCE INSTALLED"},
        {h.Installed() + "/Data/notes.txt", true, "KEPT, NOT INSTALLED"},
        {h.Installed() + "/mine.txt", true, "KEPT, NOT INSTALLED"},
        {h.Installed() + "/es.txt", true, "KEPT, NOT INSTALLED"},
        {appData + "/checked.txt", true, nullptr},
    };
    for (const auto& row : table)
    {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(fs::exists(row.path), row.kept);
        if (row.listed)
        {
            EXPECT_NE(gone.out.find(std::string(row.listed) + " <" + row.path + ">"), std::string::npos) << gone.out;
        }
        else
        {
            // The path is searched together with its closing '>', the form the kept list uses, so
            // removed files and unlisted ones must not appear in that list.
            EXPECT_EQ(gone.out.find(row.path + ">"), std::string::npos) << gone.out;
        }
    }
    EXPECT_EQ(testsupport::CTempDir::ReadFile(appData + "/checked.txt"), "the user's own settings");
    EXPECT_EQ(testsupport::CTempDir::ReadFile(h.Installed() + "/Data/changed.txt"), "edited by the pilot");
    // The record goes even though the folder stays for the user's files. INSTALLER_RECORD has to
    // be a string literal macro for this joining of literals to compile.
    EXPECT_FALSE(fs::exists(h.Installed() + "/" INSTALLER_RECORD));
}

// Folders that were there before the installation (the install folder chosen as it stood, a folder
// of it that existed) are not removed, and what stays in them is listed as kept like the rest.
TEST(InstallerRelease, UninstallListsWhatStaysInFoldersThatWereThereBefore)
{
    CFreshHome h;
    // Data exists before the installation and Sounds does not. That gives one folder the installer
    // found and one it made, and both later hold a file of the user's.
    WriteTree(h.Installed(), {{"readme-before.txt", "there before"}, {"Data/old.txt", "there before"}});
    WriteTree(h.root / "full", {{"Korvane-RC", "#!/bin/sh\n"}, {"Data/a.txt", "a"}, {"Sounds/s.txt", "s"}});
    const std::string vdf = "! V 6.41\n! N \"Korvane RC 6.41\"\n! L ALL\n"
                            "! F \\Korvane.vdf INSTALL_DIR 00000000000000000000000000000000\n"
                            "! F \\Korvane-RC INSTALL_DIR " + Sum("#!/bin/sh\n") + "\n"
                            "! D \\Data INSTALL_DIR\n"
                            "! F \\Data\\a.txt INSTALL_DIR " + Sum("a") + "\n"
                            "! D \\Sounds INSTALL_DIR\n"
                            "! F \\Sounds\\s.txt INSTALL_DIR " + Sum("s") + "\n";
    std::ofstream(h.root / "full/Korvane.vdf", std::ios::binary) << vdf;
    TRun run = RunInstaller(h.root / "full", {});
    ASSERT_EQ(run.code, 0) << run.out;
    WriteTree(h.Installed(), {{"Data/notes.txt", "notes"}, {"Sounds/mine.txt", "mine"}});
    TRun gone = UninstallAtTheConsole(h);
    EXPECT_EQ(gone.code, 0) << gone.out;
    // Sounds was made by the installer but cannot go while mine.txt is in it; its contents are
    // listed in the same way as those of the older folders.
    for (const char* left : {"/readme-before.txt", "/Data/old.txt", "/Data/notes.txt", "/Sounds/mine.txt"})
    {
        EXPECT_TRUE(fs::exists(h.Installed() + left)) << left;
        EXPECT_NE(gone.out.find("KEPT, NOT INSTALLED <" + h.Installed() + left + ">"), std::string::npos) << gone.out;
    }
    for (const char* removed : {"/Korvane-RC", "/Data/a.txt", "/Sounds/s.txt"})
        EXPECT_FALSE(fs::exists(h.Installed() + removed)) << removed;
}

// An update killed while it copies large files leaves every file A's or B's, never partial, and
// the registry at A's version; the next run completes B and leaves no temporary file.
TEST(InstallerRelease, UpdateKilledWhileCopyingCompletesOnTheNextRun)
{
    CFreshHome h;
    InstallTreeA(h);
    WriteTree(h.root / "B", TreeB());
    fs::permissions(h.root / "B/Korvane-RC", fs::perms(0755));
    ASSERT_EQ(Create(h, h.root / "A", h.root / "B", h.root / "update", UPDATE_TAIL).code, 0);
    const std::map<std::string, std::string> a = TreeA(), b = TreeB();

    // Each round starts the update again over what the last kill left behind, and waits for a
    // later big file before killing. The fourth round therefore works on a tree that three broken
    // runs have already touched.
    for (int killAt = 0; killAt < BIG_FILES; ++killAt)
    {
        testsupport::CEnvGuard cwd;
        // The child is started without arguments and looks for its description file in the working
        // folder, so that has to be the update folder.
        PLAT_SetCwd((h.root / "update").c_str());
        CPlatChild child;
        ASSERT_TRUE(child.Start({InstallerPath()}, true, true));
        // Closing the input gives the child an end of file where it might otherwise wait for an
        // answer.
        child.CloseInput();
        const std::string line = "\\Data\\big" + std::to_string(killAt) + ".bin";
        bool seen = false;
        // Reads the progress output until the name of the chosen file appears, or until the output
        // ends. The kill then falls somewhere around that file's copying; the exact moment is left
        // open, which is why the checks below accept the old contents as well as the new.
        for (std::string out; !seen && child.ReadLine(out);)
            seen = out == line;
        child.Kill();
        int code = 0;
        // The child must have ended before its files are read, or it could still be writing them.
        // The ASSERT on seen comes after this, so a failure does not leave a child process
        // running.
        child.Wait(&code);
        ASSERT_TRUE(seen) << "the update never reached " << line;
        for (int i = 0; i < BIG_FILES; ++i)
        {
            const std::string name = "Data/big" + std::to_string(i) + ".bin";
            const std::string bytes = testsupport::CTempDir::ReadFile(h.Installed() + "/" + name);
            // Comparing inside EXPECT_TRUE keeps the 4 MiB contents out of a failure message. As
            // the two patterns differ in each byte, a cut-off or mixed file equals neither.
            EXPECT_TRUE(bytes == a.at(name) || bytes == b.at(name)) << name << " is partial after a kill at " << line;
        }
        // The version may change only once the update is complete. Were it raised earlier, a
        // broken update would look like a finished one.
        EXPECT_EQ(h.Registry("version"), "6.41");
    }
    TRun run = RunInstaller(h.root / "update", {});
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(ReadTree(h.Installed(), InstallersOwn), Expected(b));
    EXPECT_FALSE(HasTempFile(h.Installed()));
    EXPECT_EQ(h.Registry("version"), "6.50");
}

// With a display the dialogs are zenity's: a stand-in records each argument vector and answers.
TEST(InstallerDialogs, ZenityChainOfAnInstallation)
{
    CFreshHome h;
    // The file name contains a space and an ampersand, to test both the quoting in the description
    // file and the escaping in the progress dialog.
    WriteTree(h.root / "A", {{"Korvane-RC", "program"}, {"Data/a b&c.txt", "x"}});
    fs::create_directories(h.root / "empty");
    ASSERT_EQ(Create(h, h.root / "empty", h.root / "A", h.root / "full", FULL_TAIL).code, 0);
    const std::string log = h.root / "zenity.log";
    // The script writes its arguments to the log, each followed by '|', one line for each call,
    // and then plays the user. For the language question it prints ENGLISH and exits with 1, as
    // zenity does for an extra button. For the progress dialog it appends what it is sent to the
    // log, and for the folder question it returns the suggested folder. Other dialogs get exit
    // code 0, which means yes.
    WriteTree(h.root / "bin", {{"zenity", "#!/bin/sh\n"
                                          "for a in \"$@\"; do printf '%s|' \"$a\" >> '" + log + "'; done\n"
                                          "echo >> '" + log + "'\n"
                                          "case \"$*\" in\n"
                                          "  *--switch*) echo ENGLISH; exit 1;;\n"
                                          "  *--progress*) cat >> '" + log + "'; exit 0;;\n"
                                          "  *--entry*) while [ \"$1\" != --entry-text ]; do shift; done; echo \"$2\"; exit 0;;\n"
                                          "esac\nexit 0\n"}});
    fs::permissions(h.root / "bin/zenity", fs::perms(0755));
    testsupport::CEnvGuard env;
    env.Set("KORVANE_DIALOGS", nullptr);
    // The display only has to be named, because the script in the front of PATH opens no window.
    // The rest of PATH stays behind it, since the script itself needs cat.
    env.Set("DISPLAY", ":97");
    env.Set("PATH", (h.root / "bin" + ":" + PLAT_GetEnvOr("PATH", "/usr/bin:/bin")).c_str());
    TRun run = RunInstaller(h.root / "full", {});
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(testsupport::CTempDir::ReadFile(h.Installed() + "/Data/a b&c.txt"), "x");

    const std::string dialogs = testsupport::CTempDir::ReadFile(log);
    // The dialogs in the order an installation shows them. In the progress text the backslashes
    // are doubled and "&" becomes "&amp;", as zenity reads escapes and markup there; in C++ source
    // each doubled backslash takes four.
    const std::string expected[] = {
        "--question|--title|Korvane RC|--text|Korvane RC|--switch|--extra-button|ESPAÑOL|--extra-button|ENGLISH|\n",
        "--question|--title|Korvane RC v6.41 Installer|--text|Would you like to install Korvane RC?\nKorvane RC 6.41|"
        "--ok-label|YES|--cancel-label|NO|\n",
        "--entry|--title|Korvane RC v6.41 Installer|--text|Select folder where to install Korvane RC|--entry-text|" +
            h.Installed() + "|--ok-label|Install|--cancel-label|Cancel|--extra-button|Change|--width|520|\n",
        "--progress|--title|Installing Korvane RC|",
        "# \\\\Data\\\\a b&amp;c.txt\n",
        "--info|--title|Korvane RC v6.41 Installer|--text|Installation Finished|--ok-label|End|\n",
    };
    size_t at = 0;
    for (const std::string& e : expected)
    {
        const size_t found = dialogs.find(e, at);
        EXPECT_NE(found, std::string::npos) << "missing or out of order: " << e << "\nin:\n" << dialogs;
        // The next search starts behind this match, which is what enforces the order. After a miss
        // the position stays where it was, so the remaining dialogs are still checked and reported
        // on their own.
        if (found != std::string::npos)
            at = found + e.size();
    }
}
