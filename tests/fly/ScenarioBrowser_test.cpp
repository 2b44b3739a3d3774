// The scenario browser without a window: display names, the cards and arrows, a scenario in
// both folders, deleting a user scenario, the message modes' time, and the .scn archives made
// and read by the real 7z (the Pond fixture of tools/pondgen), hostile archives included; and
// the installations view on the Island.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../common/Missing.h"
#include "FlyFixture.h"
#include "core/DirTable.h"
#include "platform/Plat_KeyCodes.h"
#include "platform/Plat_Process.h"
#include "platform/Plat_Time.h"
#include "fly/FLY_Camera.h"
#include "fly/FLY_ViewConfig.h"
#include "input/J2_UserCommands.h"
#include "scenario/SCN_FeatureClass.h"
#include "scenario/SCN_Installations.h"
#include "views/V_SelectScenario.h"
#include "views/V_ViewSCN_INS.h"
#include "../common/TestSupport.h"

namespace
{
namespace fs = std::filesystem;

// The folder and the file name are joined by plain concatenation, so the path must keep its
// closing slash: kPond + "Pond.ive" is used as it stands.
const std::string kPond = std::string(KORVANE_TEST_DATA) + "scenario/Pond/";
const char* const kPondFiles[] = {"Pond.ive", "Pond_SCN.tga", "SCN_Pond.txt", "FeatureClass_Pond.txt", "Pond_NAV.txt"};

// Binary mode keeps the bytes exactly as on disk, which the comparisons of archives and 3-D files
// need. A file that cannot be opened reads as empty text and raises no error, so where its
// presence matters a test checks that as well.
std::string ReadAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The temporary stream is closed at the end of the statement, so the bytes have left the stream
// before the next line reads or packs the file. An existing file is replaced; the folder must
// already be there, since a failed open is not reported.
void WriteFile(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// The files of a folder by name with their bytes (sub-folders left out).
std::map<std::string, std::string> Snapshot(const fs::path& dir)
{
    std::map<std::string, std::string> out;
    // is_regular_file follows links, so is_symlink is asked too: it adds links that lead nowhere
    // or to a folder. A link is recorded as "link" and its target is never read. The map sorts by
    // name, which makes two snapshots comparable whatever order the folder is walked in.
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file() || e.is_symlink())
            out[e.path().filename().string()] = e.is_symlink() ? "link" : ReadAll(e.path());
    return out;
}

bool Run7z(const std::vector<std::string>& args, const fs::path& cwd)
{
    // With sh -c the first word after the script becomes $0, so the folder travels there and "$@"
    // holds only the archiver's own arguments. The quotes keep names with spaces whole, and exec
    // puts 7z in the shell's place, so the exit code is the archiver's.
    std::vector<std::string> argv = {"sh", "-c", "cd \"$0\" && exec 7z \"$@\" >/dev/null 2>&1", cwd.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    int code = -1;
    // Both the spawn and the exit code must be good. 7z ends with 1 for a mere warning, so an
    // archive made with a warning counts as not made.
    return PLAT_Spawn(argv, true, &code) && code == 0;
}

// Each test works in a temporary tree of its own: "out" plays the user's folder with its log and
// temp folders inside, "work" holds archives. The directory table is pointed at that tree, the
// program's clock is one the test moves by hand, and the view is built at its first use, after the
// test has laid out its files.
class ScenarioBrowserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Dir = testsupport::NewTestTempDir("korvane_scnbrowser_");
        fs::create_directories(m_Dir / "out" / "log");
        fs::create_directories(m_Dir / "out" / "temp");
        fs::create_directories(m_Dir / "work");
        // The directory table stores bare pointers, so these texts are members that live as long
        // as the fixture. They must not be changed after their c_str() has gone into the table.
        // The closing slash is needed because file names are appended directly.
        m_Out = (m_Dir / "out").string() + "/";
        m_Log = (m_Dir / "out" / "log").string() + "/";
        m_Temp = (m_Dir / "out" / "temp").string() + "/";
        // Every slot is saved before the first one is changed, so TearDown can put the whole table
        // back, including a slot that a single test overrides.
        for (int slot = 0; slot < DIR_COUNT; slot++)
            m_Saved[slot] = g_DirTable[slot];
        for (int slot : {DIR_3D, DIR_TEXTURES, DIR_CONFIG, DIR_MODEL, DIR_AIRFOIL, DIR_SOUND})
            g_DirTable[slot] = KORVANE_DATA_DIR;
        g_DirTable[DIR_OUTPUT] = m_Out.c_str();
        g_DirTable[DIR_LOG] = m_Log.c_str();
        g_DirTable[DIR_TEMP] = m_Temp.c_str();
        // Waits measured by the program, such as the four seconds of a message, pass only when a
        // test calls Advance. The archiver is a real process and does not follow this clock.
        PLAT_SetTimeSource(&m_Time);
    }
    void TearDown() override
    {
        // The view goes first, while the output folders and the clock it was made with are still
        // in place; a test that never called View() deletes a null pointer, which does nothing.
        // The clock is then released before m_Time is destroyed with the fixture.
        delete m_pView;
        PLAT_SetTimeSource(nullptr);
        for (int slot = 0; slot < DIR_COUNT; slot++)
            g_DirTable[slot] = m_Saved[slot];
        std::error_code ec;
        // The error_code form does not throw, so a file that cannot be removed does not fail a
        // test that has otherwise passed.
        fs::remove_all(m_Dir, ec);
    }
    fs::path Out() const { return m_Dir / "out"; }
    // The skipped file is only not copied: one already in the folder stays. A test that needs it
    // absent must start from a folder without it.
    void CopyPond(const char* skip = nullptr)
    {
        for (const char* f : kPondFiles)
            if (!skip || std::string(f) != skip)
                fs::copy_file(kPond + f, Out() / f, fs::copy_options::overwrite_existing);
    }
    CViewSelectScenario& View()
    {
        if (!m_pView)
        {
            m_pView = new CViewSelectScenario;
            m_pView->Init("ViewSelectScenario", 0);
            // Yes/no questions are counted and answered with m_bAnswer, no by default, so no test
            // waits for a user. The count runs on through the whole test; set m_nAsked to 0 before
            // counting a new step.
            m_pView->m_AskYesNo = [this](const char*, const char*, bool) {
                m_nAsked++;
                return m_bAnswer;
            };
        }
        return *m_pView;
    }
    void Open()
    {
        View().Show(true);
        View().MakeVisible();
    }
    int IndexOf(const char* name)
    {
        const auto& e = View().GetEntries();
        for (size_t i = 0; i < e.size(); i++)
            if (e[i].displayName == name)
                return (int)i;
        return -1;
    }
    void Select(const char* name)
    {
        View().SelectByName(name);
        View().UpdatePage();
    }
    // Frames run until the archiver's work has ended (it runs on its own; the frames only poll).
    void RunUntilSettled()
    {
        // The real clock sets this deadline, because the test's clock stands still while 7z works.
        // After 60 seconds the loop simply returns, still in the exporting or importing mode, and
        // the caller's check of the mode is what fails.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while ((View().GetMode() == CViewSelectScenario::MODE_EXPORTING ||
                View().GetMode() == CViewSelectScenario::MODE_IMPORTING) &&
               std::chrono::steady_clock::now() < deadline)
        {
            View().Run();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    std::vector<std::string> ArchiveMembers(const fs::path& archive)
    {
        // The listing is read by the program's own ParseArchiveListing, so the test sees members
        // as an import would. -slt gives one block of properties per member, -t7z refuses to guess
        // another format, and -- keeps a path from being taken for an option.
        std::string text;
        PLAT_SpawnCapture({"7z", "l", "-slt", "-t7z", "--", archive.string()}, text);
        std::vector<TArchiveMember> members;
        ParseArchiveListing(text, members);
        std::vector<std::string> names;
        for (const auto& m : members)
            names.push_back(m.path);
        return names;
    }

    fs::path m_Dir;
    std::string m_Out, m_Log, m_Temp;
    const char* m_Saved[DIR_COUNT] = {};
    CPlatFakeTime m_Time;
    CViewSelectScenario* m_pView = nullptr;
    int m_nAsked = 0;
    bool m_bAnswer = false;
};

bool Has7z() { return CScenarioArchiveJob::ArchiverAvailable(); }

// Pond.ive with a few bytes changed (offset, bits flipped). Read in the test's own process, the
// first makes the scene reader ask for gigabytes, the second abort with std::length_error, the
// third run past any patience; the last is refused by the reader outright.
struct TDamagedScene
{
    const char* what;
    // Each pair is an offset into the file and a mask that is XORed into the byte there, not the
    // new value of the byte.
    std::vector<std::pair<size_t, uint8_t>> flips;
};
// The offsets belong to the present bytes of Pond.ive: if that file is made again, new ones must
// be found that give these same four behaviours. The highest is 667, so the file must have at
// least 668 bytes.
const TDamagedScene kDamagedPonds[] = {
    {"asks for gigabytes", {{261, 190}, {367, 204}, {667, 237}}},
    {"aborts", {{154, 67}, {650, 218}, {103, 224}}},
    {"never ends", {{365, 150}, {28, 216}, {234, 231}}},
    {"unreadable", {{93, 22}}},
};

std::string DamagedPond(const TDamagedScene& d)
{
    std::string bytes = ReadAll(kPond + "Pond.ive");
    // A byte of 0x41 with the mask 22 (0x16) becomes 0x57. at() throws when the offset lies beyond
    // the end, so an unreadable or shortened Pond.ive stops the test instead of giving a file with
    // no damage in it.
    for (const auto& f : d.flips)
        bytes.at(f.first) = (char)(bytes.at(f.first) ^ f.second);
    return bytes;
}

// The most memory this process has held (VmHWM), in MB.
long PeakMemoryMB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    // The label is six characters long and atol skips the blanks after it; the value is in kB, so
    // 204800 gives 200. The mark never falls during the life of a process, so it also includes the
    // tests run earlier in it. Child processes are not counted. -1 means that the line was not
    // found.
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6) / 1024;
    return -1;
}
}  // namespace

TEST(ScenarioNames, DisplayNamesFromFileNames)
{
    // The marker may stand before or after the name, its letter case does not matter, and only the
    // last ".txt" is taken off, so dots inside a name stay. An empty result means that the file
    // names no scenario: either nothing is left beside the marker, or there is no marker at all.
    const struct
    {
        const char* file;
        const char* name;
    } cases[] = {
        {"SCN_Island.txt", "Island"}, {"Pond_SCN.txt", "Pond"},   {"SCN_a.b.c.txt", "a.b.c"},
        {"scn_Low.txt", "Low"},       {"SCN_.txt", ""},           {"_SCN.txt", ""},
        {"SCN_X.txt", "X"},           {"X_SCN.txt", "X"},          {"Config2.txt", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScenarioDisplayName(c.file), c.name) << c.file;
}

TEST_F(ScenarioBrowserTest, ListsTheShippedSitesAndTheUsersInPaleYellow)
{
    CopyPond();
    fs::copy_file(std::string(KORVANE_DATA_DIR) + "SCN_Fields.txt", Out() / "SCN_Fields.txt");
    Open();
    const auto& e = View().GetEntries();
    // Three shipped sites and Pond make four: the user's copy of Fields joins the shipped entry
    // instead of adding a fifth. The list is in name order, so a new site in the data folder
    // changes both this count and the positions below.
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].displayName, "Desert");
    EXPECT_EQ(e[1].displayName, "Fields");
    EXPECT_EQ(e[2].displayName, "Island");
    EXPECT_EQ(e[3].displayName, "Pond");
    // Fields is in both folders: read from the program's, so it is not the user's.
    EXPECT_FALSE(e[1].user);
    EXPECT_TRUE(e[3].user);
    EXPECT_EQ(e[3].thumbnail, "Pond_SCN.tga");
    EXPECT_EQ(e[2].thumbnail, "Island_Thumb.jpg");
    // No loaded site: the first is selected.
    EXPECT_EQ(View().GetSelected(), 0);
    EXPECT_EQ(std::string(View().GetCardName(3).GetLabelText()), "Pond");
    // Blue tells the two colours apart: lowered to 100 it turns a white name pale yellow for a
    // user's site, while a shipped site's name keeps the full 255.
    EXPECT_EQ(View().GetCardName(3).GetTextColour().b, 100);
    EXPECT_EQ(View().GetCardName(1).GetTextColour().b, 255);
    EXPECT_TRUE(View().GetCardImage(4).IsHidden()) << "a card beyond the list is hidden";

    // Delete and export only for the user's own site.
    for (const char* name : {"Fields", "Pond"})
    {
        Select(name);
        // A frame is run after the selection, before the buttons are looked at.
        View().Run();
        const bool user = std::string(name) == "Pond";
        EXPECT_EQ(View().GetDelete().IsHidden(), !user) << name;
        EXPECT_EQ(View().GetExport().IsHidden(), !user) << name;
    }
    // A name that is also shipped is refused, and the copy in the user's folder is left alone,
    // although it lies where deletable files lie.
    EXPECT_FALSE(View().DeleteScenarioFiles("Fields"));
    EXPECT_TRUE(fs::exists(Out() / "SCN_Fields.txt"));
}

TEST_F(ScenarioBrowserTest, CardsAndArrowsFollowTheListsLength)
{
    fs::path config = m_Dir / "config";
    std::string configText = config.string() + "/";
    for (int count : {0, 5, 6})
    {
        SCOPED_TRACE(count);
        fs::remove_all(config);
        fs::create_directories(config);
        for (int i = 0; i < count; i++)
            WriteFile(config / ("SCN_Site" + std::to_string(i) + ".txt"), ".SCENARIO\n{\n}\n");
        g_DirTable[DIR_CONFIG] = configText.c_str();
        // A new view is made for each count, so that it reads the folder just written and begins
        // again with the first card selected.
        delete m_pView;
        m_pView = nullptr;
        Open();
        for (int d = 0; d < CViewSelectScenario::CARDS; d++)
            EXPECT_EQ(View().GetCardImage(d).IsHidden(), d >= count) << d;
        if (count == 0)
        {
            EXPECT_EQ(View().GetSelected(), -1);
            View().Run();   // OK with nothing to load neither loads nor closes
            EXPECT_FALSE(View().IsCloseRequested());
            continue;
        }
        EXPECT_TRUE(View().GetLeft().IsHidden());
        EXPECT_EQ(View().GetRight().IsHidden(), count <= 5);
        // This is one step more than the way from the first site to the last. With six sites the
        // selection goes from 0 to 5 and the sixth step must leave it there; the first card shown
        // is then 6 - 5 = 1, so the left arrow appears and the right one goes. With five, the
        // first card stays 0 and neither arrow shows.
        for (int i = 0; i < count; i++)
            View().Step(1);
        EXPECT_EQ(View().GetSelected(), count - 1);
        EXPECT_EQ(View().GetFirst(), count - 5);
        EXPECT_EQ(View().GetLeft().IsHidden(), count <= 5);
        EXPECT_TRUE(View().GetRight().IsHidden());
    }
}

TEST_F(ScenarioBrowserTest, DeleteRemovesTheFilesAndBoxesOnlyForTheMissingOnesItNeeds)
{
    const struct
    {
        const char* missing;
        int boxes;
    } cases[] = {{nullptr, 0}, {"Pond_NAV.txt", 0}, {"Pond.ive", 1}, {"Pond_SCN.tga", 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.missing ? c.missing : "all there");
        CopyPond(c.missing);
        // Without a window an error box comes out as a line on stderr, so the boxes are counted by
        // their "[Error]" mark. The deletion succeeds in every case: an absent navigation file is
        // passed over in silence, while an absent 3-D file or picture costs one box each.
        testing::internal::CaptureStderr();
        EXPECT_TRUE(View().DeleteScenarioFiles("Pond"));
        const std::string err = testing::internal::GetCapturedStderr();
        int boxes = 0;
        for (size_t at = err.find("[Error]"); at != std::string::npos; at = err.find("[Error]", at + 1))
            boxes++;
        EXPECT_EQ(boxes, c.boxes) << err;
        for (const char* f : kPondFiles)
            EXPECT_FALSE(fs::exists(Out() / f)) << f;
    }
}

TEST_F(ScenarioBrowserTest, TheMenusUserScenarioCheckSeesFilesWithinASecondAndNewNamesAtOnce)
{
    CUserScenarioCheck check;
    EXPECT_FALSE(check.IsUser("Pond"));
    CopyPond();
    EXPECT_FALSE(check.IsUser("Pond")) << "the last look holds within its second";
    m_Time.Advance(0.9);
    EXPECT_FALSE(check.IsUser("Pond"));
    // 0.9 + 0.2 makes 1.1 seconds since the first look, just past the second for which an answer
    // is kept.
    m_Time.Advance(0.2);
    EXPECT_TRUE(check.IsUser("Pond")) << "a second on, the disk is asked again";
    EXPECT_FALSE(check.IsUser("Island")) << "another name is looked up at once; a shipped one is not the user's";
    EXPECT_TRUE(View().DeleteScenarioFiles("Pond"));
    // Island was the last name asked about, so Pond is again another name and its deletion is seen
    // although the clock has not moved.
    EXPECT_FALSE(check.IsUser("Pond"));
}

TEST_F(ScenarioBrowserTest, MessageModesGoBackToTheCardsAfterFourSeconds)
{
    // The hint is asked for before the view is shown; opening it must then start in the hint's
    // mode and not with the cards.
    View().RequestDeleteHint();
    Open();
    ASSERT_EQ(View().GetMode(), CViewSelectScenario::MODE_DELETE_HINT);
    m_Time.Advance(3.9);
    View().Run();
    EXPECT_EQ(View().GetMode(), CViewSelectScenario::MODE_DELETE_HINT);
    m_Time.Advance(0.2);
    View().Run();
    EXPECT_EQ(View().GetMode(), CViewSelectScenario::MODE_BROWSE);
}

TEST_F(ScenarioBrowserTest, ExportDeleteAndImportBringPondBack)
{
    if (!Has7z())
        KORVANE_MISSING() << "7z is not installed (Debian package p7zip-full)";
    CopyPond();
    // Taken while only the five Pond files are there. The log and temp folders are left out of a
    // snapshot, so it can be compared directly with the folder after the import.
    const auto before = Snapshot(Out());
    const fs::path work = m_Dir / "work";
    // The order matters: the round with the elevation file comes last, because its archive is left
    // in the work folder for the import below.
    for (bool elevation : {false, true})
    {
        SCOPED_TRACE(elevation ? "with an elevation file" : "without");
        if (elevation)
            WriteFile(Out() / "Pond_ELV.tga", "elevation");
        Open();
        Select("Pond");
        ASSERT_TRUE(View().ExportScenarioTo(work.string()));
        EXPECT_EQ(View().GetMode(), CViewSelectScenario::MODE_EXPORTING);
        RunUntilSettled();
        ASSERT_EQ(View().GetMode(), CViewSelectScenario::MODE_EXPORT_DONE) << View().GetModeDetail();
        std::vector<std::string> expected = {"Pond.ive", "Pond_SCN.tga", "SCN_Pond.txt", "FeatureClass_Pond.txt",
                                             "Pond_NAV.txt"};
        if (elevation)
            expected.insert(expected.begin() + 1, "Pond_ELV.tga");
        // 7z lists in its own (name) order: the same set, nothing more.
        std::vector<std::string> listed = ArchiveMembers(work / "Pond.scn");
        std::sort(listed.begin(), listed.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(listed, expected);
        // The archive is written under the .part name, and that file must be gone once the export
        // reports success.
        EXPECT_FALSE(fs::exists(work / "Pond.scn.part"));
        if (elevation)
            fs::remove(Out() / "Pond_ELV.tga");
        else
        {
            // A second export over the archive asks first; the default keeps the old one.
            const std::string old = ReadAll(work / "Pond.scn");
            m_bAnswer = false;
            EXPECT_FALSE(View().ExportScenarioTo(work.string()));
            EXPECT_EQ(m_nAsked, 1);
            EXPECT_EQ(ReadAll(work / "Pond.scn"), old);
            // Removed so that the next round's export finds no archive and does not ask, as a
            // question answered no would stop it.
            fs::remove(work / "Pond.scn");
        }
    }
    ASSERT_TRUE(View().DeleteScenarioFiles("Pond"));
    // The archive made with the elevation file: the delete table removes that file too.
    EXPECT_TRUE(Snapshot(Out()).empty());
    View().Show(false);
    Open();
    ASSERT_TRUE(View().ImportScenarioFrom((work / "Pond.scn").string()));
    RunUntilSettled();
    ASSERT_EQ(View().GetMode(), CViewSelectScenario::MODE_IMPORT_DONE) << View().GetModeDetail();
    auto after = Snapshot(Out());
    // The elevation file was not in the first snapshot, so it is checked by itself and then taken
    // out before the two are compared.
    EXPECT_EQ(after.count("Pond_ELV.tga"), 1u);
    after.erase("Pond_ELV.tga");
    EXPECT_EQ(after, before);
    EXPECT_TRUE(fs::is_empty(Out() / "temp"));
    EXPECT_EQ(View().GetSelectedEntry()->displayName, "Pond");

    // Again: the user's site exists, so the import asks; no keeps it, yes replaces it.
    fs::remove(Out() / "Pond_NAV.txt");
    // The count still holds the export's question. The navigation file just removed serves as the
    // marker: it stays away if the import leaves the site alone and comes back if the site is
    // replaced.
    m_nAsked = 0;
    m_bAnswer = false;
    EXPECT_FALSE(View().ImportScenarioFrom((work / "Pond.scn").string()));
    EXPECT_EQ(m_nAsked, 1);
    EXPECT_FALSE(fs::exists(Out() / "Pond_NAV.txt"));
    m_bAnswer = true;
    ASSERT_TRUE(View().ImportScenarioFrom((work / "Pond.scn").string()));
    RunUntilSettled();
    EXPECT_EQ(View().GetMode(), CViewSelectScenario::MODE_IMPORT_DONE) << View().GetModeDetail();
    EXPECT_TRUE(fs::exists(Out() / "Pond_NAV.txt"));
}

// A site saved from the scenario editor has only its scenario and navigation files: its export
// packs its ground (the largest terrain it places), its picture as a TGA and a class file for
// the ground, with the scenario file pointing at them; the archive, renamed by its user, is
// imported under the new name with the names inside its files following; deleting the edited
// site asks about no file it never had.
TEST_F(ScenarioBrowserTest, AnEditedSiteExportsWholeAndImportsUnderANewName)
{
    if (!Has7z())
        KORVANE_MISSING() << "7z is not installed (Debian package p7zip-full)";
    const std::string data = KORVANE_DATA_DIR;
    fs::copy_file(data + "SCN_Island.txt", Out() / "SCN_Island-edit.txt");
    // These two files are all the edited site has in the output folder. Its ground and class file
    // are made for the archive, so the check of the temp folder below shows that nothing is left
    // of that work.
    WriteFile(Out() / "Island-edit_NAV.txt", ".WAYPOINTS\n{\n}\n");
    const fs::path work = m_Dir / "work";
    Open();
    Select("Island-edit");
    ASSERT_TRUE(View().ExportScenarioTo(work.string())) << View().GetModeDetail();
    RunUntilSettled();
    ASSERT_EQ(View().GetMode(), CViewSelectScenario::MODE_EXPORT_DONE) << View().GetModeDetail();
    std::vector<std::string> listed = ArchiveMembers(work / "Island-edit.scn");
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"Island-edit.ive", "Island-edit_FCL.txt", "Island-edit_NAV.txt",
                                                "Island-edit_SCN.tga", "SCN_Island-edit.txt"}));
    EXPECT_TRUE(fs::is_empty(Out() / "temp"));

    // Renamed, imported, and the edited site gone: the new one stands on its own files.
    fs::copy_file(work / "Island-edit.scn", work / "Lagoon.scn");
    testing::internal::CaptureStderr();
    // The first site is deleted before the import, so the new one cannot lean on its files. Three
    // of the five names in its archive were never in the output folder, and the deletion must not
    // raise an error box for them.
    ASSERT_TRUE(View().DeleteScenarioFiles("Island-edit"));
    const std::string boxes = testing::internal::GetCapturedStderr();
    EXPECT_EQ(boxes.find("[Error]"), std::string::npos) << boxes;
    ASSERT_TRUE(View().ImportScenarioFrom((work / "Lagoon.scn").string()));
    RunUntilSettled();
    ASSERT_EQ(View().GetMode(), CViewSelectScenario::MODE_IMPORT_DONE) << View().GetModeDetail();
    std::vector<std::string> files;
    for (const auto& kv : Snapshot(Out()))
        files.push_back(kv.first);
    // The snapshot's map gives the names in byte order, with '.' before '_' and 'L' before 'S', so
    // this list has to be written in that order.
    EXPECT_EQ(files, (std::vector<std::string>{"Lagoon.ive", "Lagoon_FCL.txt", "Lagoon_NAV.txt", "Lagoon_SCN.tga",
                                               "SCN_Lagoon.txt"}));
    EXPECT_EQ(ReadAll(Out() / "Lagoon.ive"), ReadAll(data + "Island_Terrain.ive")) << "the Island's ground";
    const std::string classes = ReadAll(Out() / "Lagoon_FCL.txt"), scenario = ReadAll(Out() / "SCN_Lagoon.txt");
    EXPECT_NE(classes.find(".FEATURE_CLASS Lagoon_Ground"), std::string::npos) << classes;
    EXPECT_NE(classes.find(".3DFILE \"Lagoon.ive\""), std::string::npos) << classes;
    EXPECT_NE(scenario.find(".THUMBNAIL_IMG_FILE \"Lagoon_SCN.tga\""), std::string::npos);
    EXPECT_NE(scenario.find("Lagoon_Ground"), std::string::npos);
    EXPECT_EQ(scenario.find("Island_Terrain"), std::string::npos) << "the ground is the site's own";
    EXPECT_NE(scenario.find("Island_Tree"), std::string::npos) << "the other features stay the Island's";
    // The class list is loaded afresh from the folders, which shows that the imported class file
    // can be parsed and found by its new name, beyond the text searches above.
    CFeatureClassList list;
    list.Load();
    const CPropertySet_FeatureClass* ground = list.Find("Lagoon_Ground", false);
    ASSERT_NE(ground, nullptr);
    EXPECT_STREQ(ground->m_3DFile.Get(), "Lagoon.ive");
    EXPECT_EQ(View().GetSelectedEntry()->displayName, "Lagoon");
}

// A damaged archive's import says what the archiver found, not its exit code; the reason
// stays on screen longer than a short message.
TEST_F(ScenarioBrowserTest, AFailedImportSaysTheArchiversReasonLongEnoughToRead)
{
    if (!Has7z())
        KORVANE_MISSING() << "7z is not installed (Debian package p7zip-full)";
    const std::string a = (m_Dir / "work" / "Pond.scn").string();
    ASSERT_TRUE(Run7z({"a", "-t7z", a, "Pond.ive", "Pond_SCN.tga", "SCN_Pond.txt"}, fs::path(kPond)));
    // A 7z archive keeps its table of contents at its end, so cutting off the second half leaves a
    // file whose members cannot even be listed.
    fs::resize_file(a, fs::file_size(a) / 2);
    Open();
    View().ImportScenarioFrom(a);
    RunUntilSettled();
    ASSERT_EQ(View().GetMode(), CViewSelectScenario::MODE_IMPORT_FAILED);
    const std::string why = View().GetModeDetail();
    EXPECT_NE(why.find("the archive could not be read: "), std::string::npos) << why;
    // The first and the last "archive" must be different places. The program's own opening words
    // hold one, so a second must come from the text that follows them.
    EXPECT_NE(why.find("archive"), why.rfind("archive")) << "the archiver's words: " << why;
    EXPECT_EQ(why.find("code"), std::string::npos) << why;
    // The time on screen grows with the text: a reason of 75 characters must stay for more than 4
    // + 75 / 15 = 9 seconds.
    EXPECT_GT(View().GetMessageTime(), 4.0 + why.size() / 15.0);
    m_Time.Advance(4.5);
    View().Run();
    EXPECT_EQ(View().GetMode(), CViewSelectScenario::MODE_IMPORT_FAILED) << "still there after 4.5 s";
    m_Time.Advance(View().GetMessageTime());
    View().Run();
    EXPECT_EQ(View().GetMode(), CViewSelectScenario::MODE_BROWSE);
}

// Each hostile archive is refused with a message, and the output folder stays as it was.
TEST_F(ScenarioBrowserTest, HostileArchivesAreRefusedAndChangeNothing)
{
    if (!Has7z())
        KORVANE_MISSING() << "7z is not installed (Debian package p7zip-full)";
    const fs::path src = m_Dir / "work" / "src", arc = m_Dir / "work" / "arc";
    fs::create_directories(src / "sub");
    fs::create_directories(arc);
    for (const char* f : kPondFiles)
        fs::copy_file(kPond + f, src / f);
    fs::copy_file(kPond + "Pond.ive", src / "sub" / "Pond.ive");
    WriteFile(src / "Config2.txt", ".HACKED 1\n");
    WriteFile(src / "evil.sh", "#!/bin/sh\n");
    fs::create_symlink("/etc/passwd", src / "link" );
    const std::string a = (arc / "Pond.scn").string();
    const std::vector<std::string> base = {"a", "-t7z", "-bd", "-y"};
    // The old archive is removed first because 7z's "a" command adds to an existing file, and
    // members of the case before would stay in it. Arguments are relative to src unless another
    // folder is given, which the climbing path needs.
    auto make = [&](std::vector<std::string> args, const fs::path& cwd = fs::path()) {
        std::vector<std::string> all = base;
        all.insert(all.end(), args.begin(), args.end());
        fs::remove(a);
        return Run7z(all, cwd.empty() ? src : cwd);
    };
    struct TCase
    {
        const char* name;
        std::function<bool()> build;
        // The limit is in bytes, 1 GiB unless a case sets its own. An empty archive path means the
        // common Pond.scn.
        int64_t limit = int64_t(1) << 30;
        std::string archive = {};
    };
    std::vector<TCase> cases = {
        {"climbing path", [&] { return make({"-spf", a, "../SCN_Pond.txt"}, src / "sub"); }},
        {"absolute path", [&] { return make({"-spf", a, (src / "SCN_Pond.txt").string()}); }},
        {"link to /etc/passwd", [&] {
             // src already holds a real Pond_NAV.txt, so the link is packed under a spare name, as
             // a link thanks to -snl, and the member is renamed inside the archive afterwards. The
             // link gets its old name back whether or not the packing worked.
             fs::rename(src / "link", src / "Pond_NAV.txt.l");
             bool ok = make({"-snl", a, "SCN_Pond.txt", "Pond_NAV.txt.l"});
             fs::rename(src / "Pond_NAV.txt.l", src / "link");
             // Rename the member to a scenario name inside the archive.
             return ok && Run7z({"rn", a, "Pond_NAV.txt.l", "Pond_NAV.txt"}, src);
         }},
        {"Config2.txt", [&] { return make({a, "SCN_Pond.txt", "Config2.txt"}); }},
        {"member in a folder", [&] { return make({a, "SCN_Pond.txt", "sub/Pond.ive"}); }},
        {"unknown name", [&] { return make({a, "SCN_Pond.txt", "evil.sh"}); }},
        {"member over the limit", [&] { return make({a, "SCN_Pond.txt", "Pond.ive"}); }, 100},
        {"zip renamed", [&] {
             // make() always asks for the 7z format, so the cases in another format call 7z
             // directly and must remove the old archive themselves.
             fs::remove(a);
             return Run7z({"a", "-tzip", a, "SCN_Pond.txt"}, src);
         }},
        {"tar renamed", [&] {
             fs::remove(a);
             return Run7z({"a", "-ttar", a, "SCN_Pond.txt"}, src);
         }},
        {"truncated", [&] {
             if (!make({a, "SCN_Pond.txt", "Pond_SCN.tga"}))
                 return false;
             fs::resize_file(a, fs::file_size(a) / 2);
             return true;
         }},
        {"encrypted headers", [&] { return make({"-pSecret", "-mhe=on", a, "SCN_Pond.txt"}); }},
        {"encrypted files", [&] { return make({"-pSecret", a, "SCN_Pond.txt"}); }},
        {"shipped name", [&] {
             // The member is an ordinary one; the refusal must come from the archive's own name,
             // which is that of a shipped site.
             fs::remove(arc / "Fields.scn");
             return Run7z({"a", "-t7z", (arc / "Fields.scn").string(), "SCN_Pond.txt"}, src);
         },
         int64_t(1) << 30, (arc / "Fields.scn").string()},
        {"control character in the name", [&] {
             // The hex escape ends at the 'n', which is no hex digit, so the name is "Po", one
             // escape character and "nd".
             const fs::path escaped = arc / "Po\x1bnd.scn";
             fs::remove(escaped);
             if (!make({a, "SCN_Pond.txt"}))
                 return false;
             fs::rename(a, escaped);
             return true;
         },
         int64_t(1) << 30, (arc / "Po\x1bnd.scn").string()},
    };
    // The user's own settings file is put in place first. One archive carries a file of the same
    // name with other text, and the snapshot would show it if that text got through.
    WriteFile(Out() / "Config2.txt", ".MINE 1\n");
    const auto before = Snapshot(Out());
    for (auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.build()) << "the fixture archive";
        // A new view for each case: the failed mode and its message must come from this archive
        // and not be left over from the one before.
        delete m_pView;
        m_pView = nullptr;
        Open();
        // Set on the view's job after opening and before the import starts. The case with 100
        // bytes makes the ordinary Pond.ive too large, so no huge file is needed.
        View().GetJob().m_Limits.perMember = c.limit;
        // The result is not checked because a refusal may come at once or only after the archiver
        // has run. If the mode has already changed to failed, RunUntilSettled returns without a
        // frame.
        View().ImportScenarioFrom(c.archive.empty() ? a : c.archive);
        RunUntilSettled();
        EXPECT_EQ(View().GetMode(), CViewSelectScenario::MODE_IMPORT_FAILED);
        EXPECT_FALSE(View().GetModeDetail().empty());
        EXPECT_EQ(Snapshot(Out()), before);
        EXPECT_TRUE(fs::is_empty(Out() / "temp"));
    }
}

// A damaged 3-D file passes the archive's checks (names, sizes, members) but is read once by a
// child before the import moves it in: refused with the file named, and the output folder stays
// as it was.
TEST_F(ScenarioBrowserTest, DamagedSceneFilesAreRefusedByTheImport)
{
    if (!Has7z())
        KORVANE_MISSING() << "7z is not installed (Debian package p7zip-full)";
    const fs::path src = m_Dir / "work" / "src";
    fs::create_directories(src);
    for (const char* f : kPondFiles)
        fs::copy_file(kPond + f, src / f);
    const std::string a = (m_Dir / "work" / "Pond.scn").string();
    const auto before = Snapshot(Out());
    for (const TDamagedScene& d : kDamagedPonds)
    {
        SCOPED_TRACE(d.what);
        WriteFile(src / "Pond.ive", DamagedPond(d));
        // As above, 7z would otherwise update the archive of the round before.
        fs::remove(a);
        ASSERT_TRUE(Run7z({"a", "-t7z", "-bd", "-y", a, "Pond.ive", "Pond_SCN.tga", "SCN_Pond.txt", "FeatureClass_Pond.txt"},
                          src));
        delete m_pView;
        m_pView = nullptr;
        Open();
        // Here the import must start: names, sizes and members are in order, and the refusal comes
        // only when the 3-D file is read.
        ASSERT_TRUE(View().ImportScenarioFrom(a));
        RunUntilSettled();
        EXPECT_EQ(View().GetMode(), CViewSelectScenario::MODE_IMPORT_FAILED);
        EXPECT_NE(View().GetModeDetail().find("Pond.ive"), std::string::npos) << View().GetModeDetail();
        EXPECT_EQ(Snapshot(Out()), before);
        EXPECT_TRUE(fs::is_empty(Out() / "temp"));
    }
    // This is the peak of the test's own process. It stays low only if the scene that asks for
    // gigabytes is not read in here; the child that reads it does not count.
    EXPECT_LT(PeakMemoryMB(), 2048);
}

TEST_F(ScenarioBrowserTest, ClosingDuringAnImportStopsTheArchiverAndLeavesNothing)
{
    if (!Has7z())
        KORVANE_MISSING() << "7z is not installed (Debian package p7zip-full)";
    const fs::path src(kPond);
    const std::string a = (m_Dir / "work" / "Pond.scn").string();
    ASSERT_TRUE(Run7z({"a", "-t7z", a, "Pond.ive", "Pond_SCN.tga", "SCN_Pond.txt", "FeatureClass_Pond.txt"}, src));
    Open();
    ASSERT_TRUE(View().ImportScenarioFrom(a));
    // No frame runs between the start of the import and the key, so the job has had no chance to
    // be polled to its end.
    EXPECT_TRUE(View().GetJob().IsBusy());
    TKeyEvent esc;
    esc.Init(DIK_ESCAPE, KEYF_PRESS, 0.0f);
    View().HandleEvent(esc);
    EXPECT_TRUE(View().IsCloseRequested());
    // Escape only asks for the close. Hiding the view is the step after which the job must be idle
    // and the output and temp folders empty.
    View().Show(false);
    EXPECT_FALSE(View().GetJob().IsBusy());
    EXPECT_TRUE(Snapshot(Out()).empty());
    EXPECT_TRUE(fs::is_empty(Out() / "temp"));
}

// The user's site in the output folder is found and loaded by the fly screen.
class ScenarioLoadTest : public flytest::CFlyFixture
{
};

TEST_F(ScenarioLoadTest, PondFromTheOutputFolderLoads)
{
    for (const char* f : kPondFiles)
        fs::copy_file(kPond + f, m_Dir / f);
    CProcFly& fly = Enter();
    fly.LoadScenarioByName("Pond");
    ASSERT_TRUE(g_pScenario);
    EXPECT_STREQ(g_pScenario->GetName(), "Pond");
    EXPECT_TRUE(IsUserScenario("Pond"));
    EXPECT_FALSE(IsUserScenario("Island"));
}

// A user's site whose 3-D file is damaged still loads: a message names the file, a placeholder
// stands in for the scenery, and the program neither aborts, nor hangs, nor takes all memory.
TEST_F(ScenarioLoadTest, ADamagedUserSiteCostsAMessageNamingItsFile)
{
    for (const char* f : kPondFiles)
        fs::copy_file(kPond + f, m_Dir / f);
    CProcFly& fly = Enter();
    for (const TDamagedScene& d : kDamagedPonds)
    {
        SCOPED_TRACE(d.what);
        WriteFile(m_Dir / "Pond.ive", DamagedPond(d));
        // The capture begins after the damaged file is written and ends right after the load, so
        // the text holds only what this load said.
        testing::internal::CaptureStderr();
        fly.LoadScenarioByName("Pond");
        const std::string said = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(g_pScenario);
        EXPECT_STREQ(g_pScenario->GetName(), "Pond");
        EXPECT_NE(said.find("The 3-D file " + (m_Dir / "Pond.ive").string() + " is not loaded"), std::string::npos)
            << said;
        // Going back to the Island makes the next round's load a change of site, with the next
        // damaged file already in place.
        fly.LoadScenarioByName("Island");
    }
    EXPECT_LT(PeakMemoryMB(), 2048);
}

// The site whose load was under way when the last run ended is not loaded again at the next start:
// the first shipped site is, with a message naming both; choosing it loads it as always.
TEST_F(ScenarioLoadTest, ASiteWhoseLoadEndedTheLastRunWaitsToBeChosen)
{
    for (const char* f : kPondFiles)
        fs::copy_file(kPond + f, m_Dir / f);
    // The mark holds the name of the site being loaded. It and the chosen site must both be set
    // before Enter, which does the start-up load; the capture also begins before it, as the
    // message comes during that load.
    WriteFile(m_Dir / "SiteLoading.txt", "Pond");
    m_Config.m_SelectedScenario = "Pond";
    testing::internal::CaptureStderr();
    CProcFly& fly = Enter();
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(g_pScenario);
    EXPECT_STREQ(g_pScenario->GetName(), "Island");
    EXPECT_NE(said.find("loading the site Pond last time, so the site Island is loaded instead"), std::string::npos)
        << said;
    EXPECT_FALSE(fs::exists(m_Dir / "SiteLoading.txt"));
    fly.LoadScenarioByName("Pond");
    EXPECT_STREQ(g_pScenario->GetName(), "Pond");
    EXPECT_FALSE(fs::exists(m_Dir / "SiteLoading.txt")) << "the mark of a load that ended well";
}

// The installations view on the Island: the stop buttons and the wheel over the hub, show all,
// cancel and OK, and the camera given back on close.
class InstallationsViewTest : public flytest::CFlyFixture
{
protected:
    CViewSCN_INS& Open()
    {
        Enter();
        // EXPECT and not ASSERT, because googletest's ASSERT macros return without a value and
        // this method returns a reference. A test therefore goes on after a failure here.
        EXPECT_TRUE(g_pSCN_INS) << "the Island has installations";
        CFlyViewConfig& vc = m_pFly->GetViewConfig();
        Command(UC_SCN_OPTIONS);
        Frames(2);
        CViewSCN_INS* v = static_cast<CViewSCN_INS*>(vc.GetView(FV_SCN_INS));
        EXPECT_TRUE(v->IsVisible());
        return *v;
    }
    // A button pressed and released with Enter while it has the focus, then a frame.
    void Press(CViewSCN_INS& v, CCI_Button& b)
    {
        // The focus request is only noted by the parent until ApplyFocusRequests carries it out,
        // so both calls are needed before the key is sent. The frame at the end lets the view act
        // on the button.
        b.GetParent()->RequestFocus(&b);
        b.GetParent()->ApplyFocusRequests();
        TKeyEvent ev;
        ev.Init(28, KEYF_PRESS, 0.0f);
        b.HandleKeyEvent(ev);
        ev.Init(28, KEYF_GOING_UP, 0.0f);
        b.HandleKeyEvent(ev);
        v.Run();
    }
};

TEST_F(InstallationsViewTest, StopButtonsWheelShowAllAndCancelRestoreTheScene)
{
    CViewSCN_INS& v = Open();
    // Kept from the moment of showing: the stop button, the slider and "show all" change the live
    // settings at once, and cancel must bring back these values.
    const float rotorAtShow = g_pSCN_INS->m_fRotorPosition;
    const int turbinesAtShow = g_pSCN_INS->m_nShowWindTurbines;
    Press(v, v.GetStopButton(4));   // "2 Dw"
    EXPECT_EQ(g_pSCN_INS->m_fRotorPosition, 60.0f);
    for (int i = 0; i < CViewSCN_INS::STOP_BUTTONS; i++)
        EXPECT_EQ(v.GetStopButton(i).IsToggled(), i == 4) << i;
    v.GetRotor().SetValue(70.0f);
    v.Run();
    EXPECT_FALSE(v.GetStopButton(4).IsToggled()) << "a slider move releases it";

    // Wheel notches over the hub turn the rotor by 10 degrees, wrapping at a full turn.
    EXPECT_FLOAT_EQ(CViewSCN_INS::WheelAngle(0.0f, -1), 350.0f);
    // 350 + 10 = 360 comes back as 0, so a full turn is never returned as 360; going down, 0 - 10
    // = -10 becomes 350.
    EXPECT_FLOAT_EQ(CViewSCN_INS::WheelAngle(350.0f, 1), 0.0f);
    EXPECT_FLOAT_EQ(CViewSCN_INS::WheelAngle(60.0f, 2), 80.0f);

    v.GetTab().Select(CViewSCN_INS::PAGE_DECLUTTER);
    Press(v, v.GetShowAll());
    EXPECT_EQ(g_pSCN_INS->m_nShowWindTurbines, 4);
    EXPECT_EQ(g_pSCN_INS->m_nShowTowerElectr, 4);
    EXPECT_EQ(g_pSCN_INS->m_nShowTowerComms, 1);
    EXPECT_EQ(g_pSCN_INS->m_nShowSolar, 192);
    EXPECT_EQ(g_pCameraMain->GetMode(), MODE_FREE) << "the camera is held on the site";

    Press(v, *v.GetCancelButton());
    Frames(2);
    EXPECT_FALSE(v.IsVisible());
    EXPECT_EQ(g_pSCN_INS->m_fRotorPosition, rotorAtShow);
    EXPECT_EQ(g_pSCN_INS->m_nShowWindTurbines, turbinesAtShow);
    EXPECT_FALSE(fs::exists(m_Dir / "Config_SCN_INS.txt")) << "cancel writes nothing";
    EXPECT_EQ(g_pCameraMain->GetMode(), ZOOM_MANUAL) << "the camera's mode comes back";
    EXPECT_FALSE(g_pCameraMain->scenarioEditor);
}

TEST_F(InstallationsViewTest, OkWritesTheSettingsThatTheNextLoadReads)
{
    CViewSCN_INS& v = Open();
    Press(v, v.GetStopButton(4));
    Press(v, *v.GetOkButton());
    Frames(2);
    EXPECT_FALSE(v.IsVisible());
    ASSERT_TRUE(fs::exists(m_Dir / "Config_SCN_INS.txt"));
    EXPECT_NE(ReadAll(m_Dir / "Config_SCN_INS.txt").find("ROTOR_POSITION 60"), std::string::npos);
    // The site is loaded again so that the angle is read back from the file just written.
    m_pFly->LoadScenarioByName("Island");
    ASSERT_TRUE(g_pSCN_INS);
    EXPECT_EQ(g_pSCN_INS->m_fRotorPosition, 60.0f);
}
