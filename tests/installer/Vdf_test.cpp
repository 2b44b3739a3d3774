// Description files read and judged, checksums, destinations and desktop entries, in process.
#include "InstallerTestUtil.h"

#include "IN_Installer.h"
#include "IN_Md5.h"

using namespace installertest;

namespace
{
// Has the form of an MD5 sum as text, 32 hex digits with the letters in upper case. The parser
// tests need only that form, since no file is hashed against it here.
const std::string SUM = "0123456789ABCDEF0123456789ABCDEF";

// A wrong result fails through EXPECT only, so the test goes on with the installer returned.
// Callers that index items should first make sure of their number.
CInstaller Parse(const std::string& text, EVdfParse expect = VDF_OK)
{
    CInstaller inst;
    EXPECT_EQ(inst.ParseVdfText(text), expect) << text << "\n" << inst.refusal;
    return inst;
}
}   // namespace

TEST(VdfParser, TokensCommentsAndLanguages)
{
    // Three spellings of a comment line, with a blank after the dot, without one and ended by CR
    // LF, plus an empty line. None of them may leave an item.
    EXPECT_TRUE(Parse(". only\n.comments\r\n\n. here\n").items.empty());

    // A '*' file has three arguments, the others four; a quoted path keeps its blanks and loses
    // what is glued after its closing quote; the empty quoted token is an empty argument.
    const std::string text = "! V 6.41\n! N \"Korvane RC 6.41\"\n"
                             "* F \\old.txt INSTALL_DIR\n"
                             "! F \"\\My Models\\a.mdl\"glued INSTALL_DIR " + SUM + "\n"
                             "! L ES\n! D \\Data INSTALL_DIR\n! L ALL\n"
                             "! S \"Korvane RC.lnk\" PROGRAMS \\Korvane-RC \"\" \\ \\icon.png 3\n";
    for (const std::string ending : {"\n", "\r\n"})
    {
        std::string t = text;
        // The step is the length of the inserted line end. With CR LF a step of 1 would land on
        // the LF just written, find it again and never finish.
        for (size_t at = 0; (at = t.find('\n', at)) != std::string::npos; at += ending.size())
            t.replace(at, 1, ending);
        CInstaller inst = Parse(t);
        // ASSERT, because the lines below index up to items[3]. The four are two files, a folder
        // and a shortcut; the V, N and L lines add no item.
        ASSERT_EQ(inst.items.size(), 4u) << "line ends " << (ending.size() == 2 ? "CR LF" : "LF");
        EXPECT_EQ(inst.versionText, "6.41");
        EXPECT_FLOAT_EQ(inst.vdfVersion, 6.41f);
        EXPECT_EQ(inst.displayName, "Korvane RC 6.41");
        EXPECT_EQ(inst.items[0].path, "\\old.txt");
        EXPECT_EQ(inst.items[0].checksum, "");
        EXPECT_EQ(inst.items[1].path, "\\My Models\\a.mdl");
        EXPECT_EQ(inst.items[1].destination, "INSTALL_DIR");
        EXPECT_EQ(inst.items[1].checksum, SUM);
        // This item stands before the first L line, so LANG_ALL is also the language at the start.
        // An L line then holds for the items after it until the next one.
        EXPECT_EQ(inst.items[1].language, LANG_ALL);
        EXPECT_EQ(inst.items[2].language, LANG_ES);
        EXPECT_EQ(inst.items[3].language, LANG_ALL);
        EXPECT_EQ(inst.items[3].path, "Korvane RC.lnk");
        // The empty token must keep its place; if it were dropped, the working folder "\" would
        // move up into the arguments.
        EXPECT_EQ(inst.items[3].arguments, "");
        EXPECT_EQ(inst.items[3].workingFolder, "\\");
        EXPECT_EQ(inst.items[3].iconIndex, "3");
    }
    // A word that is no language is reported and gives English.
    CInstaller inst = Parse("! L FR\n! D \\x INSTALL_DIR\n");
    EXPECT_EQ(inst.notices, std::vector<std::string>{"FR"});
    EXPECT_EQ(inst.items[0].language, LANG_EN);
}

TEST(VdfParser, HostileFilesAreRefusedWhole)
{
    // 1001 folder lines, d0 to d1000, one more than is accepted.
    std::string many;
    for (int i = 0; i < 1001; ++i)
        many += "! D \\d" + std::to_string(i) + " INSTALL_DIR\n";
    const struct
    {
        const char* what;
        std::string text;
    } cases[] = {
        {"unknown type", "! X \\a INSTALL_DIR\n"},
        {"unknown flag", "? F \\a INSTALL_DIR " + SUM + "\n"},
        {"shortcut not made with '!'", "* S a.lnk PROGRAMS \\x \"\" \\ \\i 0\n"},
        {"unknown tag", "! D \\a SYSTEM32\n"},
        {"short checksum", "! F \\a INSTALL_DIR 0123\n"},
        {"missing checksum swallows the next flag", "! F \\a INSTALL_DIR\n! D \\b INSTALL_DIR\n"},
        {"climbing path", "! F \\..\\..\\x INSTALL_DIR " + SUM + "\n"},
        {"absolute path", "! F /etc/x INSTALL_DIR " + SUM + "\n"},
        {"control character", "! D \"\\a\tb\" INSTALL_DIR\n"},
        {"link name with a separator", "! S ../a.lnk PROGRAMS \\x \"\" \\ \\i 0\n"},
        {"target outside", "! S a.lnk PROGRAMS /bin/sh \"\" \\ \\i 0\n"},
        {"more than 1000 items", many},
    };
    for (const auto& c : cases)
    {
        CInstaller inst;
        // The valid version line in front leaves the item as the only reason to refuse. Each case
        // gets a new installer, so no refusal text is left over from the case before.
        EXPECT_EQ(inst.ParseVdfText("! V 1\n" + c.text), VDF_REFUSED) << c.what;
        EXPECT_NE(inst.refusal.find("Install Item"), std::string::npos) << c.what << ": " << inst.refusal;
    }
    // The last "! D" begins the line of d1000. Cutting there leaves d0 to d999, so exactly 1000
    // items still pass.
    EXPECT_EQ(Parse(many.substr(0, many.rfind("! D"))).items.size(), 1000u);
}

TEST(VdfParser, LongTextsAreCut)
{
    // Texts that are too long are shortened, not refused: Parse expects VDF_OK here. The name has
    // 2000 characters and the version 1502, and both come out with 999.
    CInstaller inst = Parse("! N " + std::string(2000, 'n') + "\n! V 6." + std::string(1500, '1') + "\n");
    EXPECT_EQ(inst.displayName.size(), 999u);
    EXPECT_EQ(inst.versionText.size(), 999u);
}

TEST(InstallerMd5, RfcVectorsAndALargeFile)
{
    const std::pair<const char*, const char*> vectors[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
    };
    for (const auto& v : vectors)
        EXPECT_EQ(Md5Hex(v.first, std::strlen(v.first)), v.second) << '"' << v.first << '"';

    testsupport::CTempDir dir;
    // MD5 works on blocks of 64 bytes. 10 MiB is a whole number of them, so the 13 extra bytes
    // make the file end in a partly filled block.
    std::string big(10 * 1024 * 1024 + 13, '\0');
    // Fills the file with varied bytes that are the same in each run: i = 0 gives 0, and i = 1
    // gives 1296111 after the shift, whose low byte is 239.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>((i * 2654435761u) >> 11);
    dir.Write("big.bin", big);
    // md5sum prints the 32 digits before the file name, so the cut keeps the sum alone. Its
    // letters are lower case and are raised below to match Md5File.
    std::string sum = testsupport::Shell("md5sum '" + dir / "big.bin" + "'").substr(0, 32);
    for (char& ch : sum)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(Md5File(dir / "big.bin"), sum);
    EXPECT_EQ(Md5File(dir / "missing"), "");
}

TEST(InstallerDestinations, TagsStayInTheUsersFolders)
{
    CFreshHome h;
    CInstaller inst;
    inst.installFolder = h.home + "/inst";
    const std::string data = h.home + "/.local/share";
    const struct
    {
        const char* tag;
        std::string folder;
    } cases[] = {
        {"STARTMENU", data + "/applications"},     {"PROGRAMS", data + "/applications"},
        {"PROGRAMS_U", data + "/applications"},    {"PROGRAMS_C", data + "/applications"},
        {"STARTUP", h.home + "/.config/autostart"}, {"DESKTOPDIRECTORY", h.home + "/Desktop"},
        {"DESKTOPDIRECTORY_C", h.home + "/Desktop"}, {"APPDATA", data},
        {"PROGRAM_FILES", h.home + "/.local/opt"}, {"INSTALL_DIR", h.home + "/inst"},
    };
    for (const auto& c : cases)
    {
        std::string folder;
        EXPECT_TRUE(inst.TagFolder(c.tag, folder)) << c.tag;
        EXPECT_EQ(folder, c.folder) << c.tag;
    }
    // The fresh home starts without this folder, so it can only come from the PROGRAM_FILES lookup
    // in the loop above. This check has to stay after it.
    EXPECT_TRUE(fs::is_directory(h.home + "/.local/opt")) << "PROGRAM_FILES is made when missing";
    std::string folder;
    EXPECT_FALSE(inst.TagFolder("OUTPUT_DIR", folder)) << "no output folder recorded";
    EXPECT_FALSE(inst.TagFolder("WINDOWS", folder));

    // A planted link below a destination's folder, or as the destination itself, is refused.
    fs::create_directories(h.home + "/inst/Data");
    fs::create_directory_symlink("/etc", h.home + "/inst/Sys");
    fs::create_symlink("/etc/passwd", h.home + "/inst/Data/pw.txt");
    std::string full;
    // The file need not exist yet; only the links on the way to it matter. The next two checks
    // have the link in the middle of the path and then at its end.
    EXPECT_TRUE(inst.ResolveDest("INSTALL_DIR", "\\Data\\new.txt", full));
    EXPECT_EQ(full, h.home + "/inst/Data/new.txt");
    EXPECT_FALSE(inst.ResolveDest("INSTALL_DIR", "\\Sys\\passwd", full));
    EXPECT_FALSE(inst.ResolveDest("INSTALL_DIR", "\\Data\\pw.txt", full));
    // Parsing judges the text alone and accepts this path. The link on the disk is found only by
    // CheckDestinations, which therefore needs the items parsed first.
    ASSERT_EQ(inst.ParseVdfText("* F \\Data\\pw.txt INSTALL_DIR\n"), VDF_OK);
    EXPECT_FALSE(inst.CheckDestinations());
    EXPECT_NE(inst.refusal.find("symbolic link"), std::string::npos) << inst.refusal;
}

TEST(InstallerDesktopEntry, NamesAndExecQuoting)
{
    EXPECT_EQ(DesktopEntryName("Korvane RC.lnk"), "Korvane RC.desktop");
    EXPECT_EQ(DesktopEntryName("Korvane RC.LNK"), "Korvane RC.desktop");
    EXPECT_EQ(DesktopEntryName("Korvane RC"), "Korvane RC.desktop");
    // Exec values are unescaped twice, first as a desktop entry string and then as a quoted
    // argument. So a quote gets two backslashes in front, and one backslash becomes four. A
    // percent sign is doubled because a single one starts a field code.
    const std::pair<const char*, const char*> quoting[] = {
        {"/opt/k/Korvane-RC", "\"/opt/k/Korvane-RC\""},
        {"100%", "\"100%%\""},
        {"say \"hi\"", "\"say \\\\\"hi\\\\\"\""},
        {"$HOME`x`", "\"\\\\$HOME\\\\`x\\\\`\""},
        {"a\\b", "\"a\\\\\\\\b\""},
    };
    for (const auto& q : quoting)
        EXPECT_EQ(DesktopExecQuote(q.first), q.second) << q.first;
    // The arguments are split at blanks outside quotes, and each is quoted again by itself. "%f"
    // becomes "%%f", so it reaches the program as text and not as a field code. The empty icon
    // leaves out the Icon line.
    const std::string text = DesktopEntryText("Korvane RC", "/opt/K R/Korvane-RC", "-plugin \"a b\" %f", "/opt/K R", "");
    EXPECT_NE(text.find("\nExec=\"/opt/K R/Korvane-RC\" \"-plugin\" \"a b\" \"%%f\"\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("Icon="), std::string::npos);
}

TEST(InstallerFolders, ChoiceAndInstallRule)
{
    CFreshHome h;
    const std::string with = h.home + "/with", without = h.home + "/without";
    WriteTree(with, {{"Korvane-RC", "program"}});
    fs::create_directories(without);
    // A picked folder that already holds the program is taken as it is; otherwise the program's
    // own folder name is added below it.
    EXPECT_EQ(InstallerFolderFromPick(with), with);
    EXPECT_EQ(InstallerFolderFromPick(without), without + "/Korvane-RC");

    // A required version of 0 marks a full installation, which needs only the parent folder. With
    // any other value here the program must be present, and 5.9 fails against 6.0. A missing
    // parent is reported ahead of a missing program. Required 1.0 is accepted even with 0.0
    // installed.
    const struct
    {
        std::string folder;
        float required, installed;
        EFolderRefusal refusal;
    } cases[] = {
        {without + "/Korvane-RC", 0.0f, 0.0f, FOLDER_ACCEPTED},   // a full installation: the parent exists
        {h.home + "/missing/Korvane-RC", 0.0f, 0.0f, FOLDER_NO_PARENT},
        {"relative/Korvane-RC", 0.0f, 0.0f, FOLDER_NOT_ABSOLUTE},
        {with, 6.0f, 6.1f, FOLDER_ACCEPTED},
        {with, 6.0f, 5.9f, FOLDER_VERSION_TOO_OLD},
        {without, 6.0f, 6.1f, FOLDER_NO_PROGRAM},   // an update needs the program there
        {h.home + "/missing/Korvane-RC", 6.0f, 6.1f, FOLDER_NO_PARENT},
        {with, 1.0f, 0.0f, FOLDER_ACCEPTED},
        {without, 1.0f, 0.0f, FOLDER_NO_PROGRAM},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InstallerFolderRefusal(c.folder, c.required, c.installed), c.refusal)
            << c.folder << " R " << c.required << " installed " << c.installed;
    // The parent comes from the path alone, as neither folder exists.
    EXPECT_EQ(InstallerFolderParent(h.home + "/missing/Korvane-RC"), h.home + "/missing");
}
