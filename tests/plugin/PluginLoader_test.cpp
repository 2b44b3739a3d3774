// Loading plug-ins: the record-size rule with plug-ins that report their sizes, libraries that
// cannot be loaded or misbehave, plugin.txt and the plug-in folders, reloading a rebuilt
// library, and the marker that names a plug-in after an abnormal end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "PluginTestSupport.h"
#include "core/ConfigLanguage.h"
#include "core/ConfigSet.h"
#include "core/Str.h"

using namespace plugintest;

namespace
{
class PluginLoader : public ::testing::Test
{
protected:
    void SetUp() override { g_pPluginAdmin = &m_Admin; }
    void TearDown() override
    {
        m_Admin.UnloadPlugin();
        g_pPluginAdmin = nullptr;
    }
    // Installs, scans and loads one plug-in folder "P".
    bool LoadOne(const std::string& variant, const std::string& behaviour = "", const char* pluginTxt = nullptr)
    {
        m_Env.Install("P", variant, behaviour, pluginTxt);
        m_Admin.ScanPluginFolders();
        m_Env.NewLog();
        return m_Admin.LoadPluginByName("P", false);
    }

    CPluginHostEnv m_Env;
    CPluginAdmin m_Admin;
};

const char kPluginTxt[] = ".PLUGIN X\n{\n.NAME \"Shown\"\n.OSD_VIDEO_BUFFER_SIZE 1024x512\n}\n";
}  // namespace

TEST(PluginRecords, TheProgramReportsItsOwnSizes)
{
    uint32_t from = 0, to = 0, init = 0;
    ReportHostStructSizes(&from, &to, &init);
    EXPECT_EQ(739u, from);
    EXPECT_EQ(556u, to);
    EXPECT_EQ(220u, init);
}

// A size at most the program's is accepted; each size too large (or never written) is
// refused with its own line, and the refused plug-in's Init never runs.
TEST_F(PluginLoader, SizeRule)
{
    struct
    {
        const char* variant;
        bool accepted;
        const char* refusedLine;
    } const cases[] = {
        {"zero", true, nullptr},
        {"osd", true, nullptr},
        {"standard", true, nullptr},
        {"fromtoolarge", false, "TDataFromKorvaneRC struct size not compatible"},
        {"unwritten", false, "TPluginInit struct size not compatible"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.variant);
        std::filesystem::remove_all(m_Env.OutputOf("P"));
        m_Env.board.texts.clear();
        EXPECT_EQ(c.accepted, LoadOne(c.variant, "record\n"));
        const std::string log = m_Env.NewLog();
        const int sizeLines = (log.find("TDataFromKorvaneRC struct size") != std::string::npos) +
                              (log.find("TDataToKorvaneRC struct size") != std::string::npos) +
                              (log.find("TPluginInit struct size") != std::string::npos);
        EXPECT_EQ(c.accepted ? 0 : 1, sizeLines) << log;
        if (c.refusedLine)
        {
            EXPECT_NE(std::string::npos, log.find(c.refusedLine)) << log;
        }
        // Init writes init.txt: only an accepted plug-in gets there.
        EXPECT_EQ(c.accepted, std::filesystem::exists(m_Env.OutputOf("P") + "/init.txt"));
        EXPECT_EQ(c.accepted, g_pPluginLoaderDLL != nullptr);
        EXPECT_EQ(c.accepted ? "IDS_THIRD_PARTY_DLL_LOAD_OK" : "IDS_THIRD_PARTY_DLL_VERSION_NOT_COMPATIBLE",
                  m_Env.board.texts.empty() ? "" : m_Env.board.texts.back());
        m_Admin.UnloadPlugin();
    }
}

// Libraries that cannot be used are refused with a log line and a board message; nothing is
// left loaded, no copy stays in the temporary folder, and the usage list still names them.
TEST_F(PluginLoader, UnusableLibrariesAreRefused)
{
    struct
    {
        const char* variant;
        const char* behaviour;
        const char* logLine;
    } const cases[] = {
        {"norun", "", "Function NOT m_pfnKorvaneRC_Plugin_Run()  found in DLL"},
        {"unresolved", "", "KorvaneRC_NoSuchFunction"},
        {"standard", "throw init\n", "KorvaneRC_Plugin_Init ended with an exception"},
        {"", "", "Error loading <P>"},
    };
    CPropertySet_Config config;
    g_pConfigPropertySet = &config;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.variant);
        std::filesystem::remove_all(m_Env.PluginDir("P"));
        m_Env.board.texts.clear();
        EXPECT_FALSE(LoadOne(c.variant, c.behaviour));
        const std::string log = m_Env.NewLog();
        EXPECT_NE(std::string::npos, log.find(c.logLine)) << log;
        // The cause is logged, not a complaint about the settings of a plug-in that never ran.
        EXPECT_EQ(std::string::npos, log.find("Invalid OSD_VIDEO_BUFFER_SIZE")) << log;
        ASSERT_FALSE(m_Env.board.texts.empty());
        EXPECT_EQ("IDS_THIRD_PARTY_DLL_LOAD_ERROR", m_Env.board.texts.back());
        EXPECT_EQ(nullptr, g_pPluginLoaderDLL);
        EXPECT_EQ(-1, m_Admin.GetCurrent());
        EXPECT_EQ(0, m_Env.CopiesInTemp());
        EXPECT_FALSE(m_Env.MarkerExists());
        EXPECT_STREQ("P", config.GetPluginName(0));
    }
    g_pConfigPropertySet = nullptr;
}

// The plug-in receives absolute folders with '/' and no trailing slash; its copy lives in the
// temporary folder under a name of its own while it is loaded and goes with the unload, and
// the marker names it while loaded.
TEST_F(PluginLoader, InitGetsAbsoluteFoldersAndTheCopyGoesAtUnload)
{
    ASSERT_TRUE(LoadOne("standard", "record\n"));
    std::istringstream init(m_Env.ReadOutput("P", "init.txt"));
    std::string size, plugin, output;
    std::getline(init, size);
    std::getline(init, plugin);
    std::getline(init, output);
    EXPECT_EQ("220", size);
    EXPECT_EQ(std::filesystem::path(m_Env.PluginDir("P")).lexically_normal().string(), plugin);
    EXPECT_EQ(m_Env.OutputOf("P"), output);
    EXPECT_TRUE(std::filesystem::is_directory(output));
    EXPECT_EQ(1, m_Env.CopiesInTemp());
    EXPECT_TRUE(m_Env.MarkerExists());
    m_Admin.UnloadPlugin();
    EXPECT_EQ(0, m_Env.CopiesInTemp());
    EXPECT_FALSE(m_Env.MarkerExists());
}

// A library rebuilt in the plug-in folder is what the reload runs, not the old one still
// known to the dynamic loader.
TEST_F(PluginLoader, ReloadPicksUpARebuiltLibrary)
{
    ASSERT_TRUE(LoadOne("standard"));
    EXPECT_EQ(739u, g_pPluginLoaderDLL->GetReportedSize(0));
    m_Env.Install("P", "osd");
    ASSERT_TRUE(m_Admin.ReloadCurrent());
    EXPECT_EQ(606u, g_pPluginLoaderDLL->GetReportedSize(0));
    EXPECT_EQ(466u, g_pPluginLoaderDLL->GetReportedSize(1));
    EXPECT_EQ(1, m_Env.CopiesInTemp());
}

// What Init reports replaces plugin.txt's name and items; flags 0x81 make a command with a
// separator whose rectangle and hide flag are cleared; the keep mask holds only check boxes.
TEST_F(PluginLoader, InitResultsReplacePluginTxt)
{
    const char txt[] = ".PLUGIN X\n{\n.NAME \"From file\"\n.MENU_ITEM_03_NAME \"File item\"\n"
                       ".MENU_ITEM_03_TYPE CHECKBOX\n.MENU_ITEM_03_HIDE_MENU_ITEM 1\n"
                       ".MENU_ITEM_03_MOUSE_RECT_DXDY 10 10\n.MENU_ITEM_04_NAME \"lower\"\n"
                       ".MENU_ITEM_04_TYPE command\n.MENU_ITEM_05_NAME \"Box\"\n.MENU_ITEM_05_TYPE CHECKBOX\n}\n";
    ASSERT_TRUE(LoadOne("standard", "name From Init\nitem 3 81 Cmd\nitem 6 3 Both\n", txt));
    const CPluginLoaderDLL& p = *g_pPluginLoaderDLL;
    EXPECT_STREQ("From Init", p.m_Name);
    EXPECT_STREQ("Cmd", p.m_ItemName[3]);
    EXPECT_EQ(CPluginLoaderDLL::KIND_COMMAND, p.GetItemKind(3));
    EXPECT_TRUE(p.m_bItemSeparator[3]);
    EXPECT_FALSE(p.m_bItemHide[3]);
    EXPECT_EQ(0, p.m_ItemRectDXDY[3][0]);
    EXPECT_EQ(CPluginLoaderDLL::KIND_NOT_USED, p.GetItemKind(4));   // "command": the case counts
    EXPECT_EQ(CPluginLoaderDLL::KIND_CHECKBOX, p.GetItemKind(5));
    EXPECT_EQ(CPluginLoaderDLL::KIND_CHECKBOX, p.GetItemKind(6));   // both bits: a check box
}

// The folders are listed sorted without regard to case, at most 16; a plugin.txt without
// NAME shows the folder name; help and overlay size come from the file.
TEST_F(PluginLoader, FoldersAndPluginTxt)
{
    for (const char* f : {"b", "A", "c"})
        m_Env.Install(f, "");
    m_Env.Install("A", "", "", ".PLUGIN X\n{\n.HELP_EN \"Line one\\nLine two\"\n}\n");
    m_Env.Install("c", "", "", kPluginTxt);
    m_Admin.ScanPluginFolders();
    ASSERT_EQ(3, m_Admin.GetCount());
    EXPECT_STREQ("A", m_Admin.GetEntry(0).strFolder);
    EXPECT_STREQ("b", m_Admin.GetEntry(1).strFolder);
    EXPECT_STREQ("c", m_Admin.GetEntry(2).strFolder);
    EXPECT_STREQ("A", m_Admin.GetEntry(0).strName);
    EXPECT_STREQ("Line one\nLine two", m_Admin.GetEntry(0).strHelp);
    EXPECT_STREQ("b", m_Admin.GetEntry(1).strName);
    EXPECT_STREQ("Shown", m_Admin.GetEntry(2).strName);
    EXPECT_NE(std::string::npos, m_Env.NewLog().find("Load_Properties error"));   // b has no plugin.txt
    EXPECT_EQ(1, m_Admin.FindPlugin("B"));
    EXPECT_EQ(-1, m_Admin.FindPlugin(nullptr));

    for (int i = 0; i < 14; ++i)
        m_Env.Install("z" + std::to_string(10 + i), "");
    m_Admin.ScanPluginFolders();
    EXPECT_EQ(16, m_Admin.GetCount());
    EXPECT_STREQ("z22", m_Admin.GetEntry(15).strFolder);
    EXPECT_NE(std::string::npos, m_Env.NewLog().find("Too many plugins"));
}

// A Spanish user reads HELP_ES, or HELP_EN where the plug-in gives no Spanish text.
TEST_F(PluginLoader, SpanishHelpFallsBackToEnglish)
{
    struct
    {
        int language;
        const char* helpEs;
        const char* shown;
    } const cases[] = {{1, "", "English"}, {1, "Espanol", "Espanol"}, {0, "Espanol", "English"}};
    CConfigLanguage language;
    g_pConfigLanguage = &language;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.language);
        SCOPED_TRACE(c.helpEs);
        language.SetLanguage(c.language);
        const std::string txt = std::string(".PLUGIN X\n{\n.HELP_EN \"English\"\n.HELP_ES \"") + c.helpEs + "\"\n}\n";
        m_Env.Install("P", "", "", txt.c_str());
        m_Admin.ScanPluginFolders();
        EXPECT_EQ(1, m_Admin.GetCount());
        if (m_Admin.GetCount() == 1)
        {
            EXPECT_STREQ(c.shown, m_Admin.GetEntry(0).strHelp);
        }
    }
    g_pConfigLanguage = nullptr;
}

// The overlay's size from plugin.txt; an unknown value gives 512 x 512 with a log line, except
// for the shipped display plug-in's name.
TEST_F(PluginLoader, OverlaySizes)
{
    struct
    {
        const char* file;
        int w, h;
        bool logged;
    } const cases[] = {
        {".PLUGIN X\n{\n.OSD_VIDEO_BUFFER_SIZE 1024X1024\n}\n", 1024, 1024, false},
        {kPluginTxt, 1024, 512, false},
        {".PLUGIN X\n{\n.OSD_VIDEO_BUFFER_SIZE 640x480\n}\n", 512, 512, true},
        {".PLUGIN X\n{\n.NAME \"VELTRIX27G\"\n}\n", 512, 512, false},
        {".PLUGIN X\n{\n.NAME \"Other\"\n}\n", 512, 512, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(LoadOne("standard", "", c.file));
        EXPECT_EQ(c.w, g_pPluginLoaderDLL->GetOsdBufferWidth());
        EXPECT_EQ(c.h, g_pPluginLoaderDLL->GetOsdBufferHeight());
        EXPECT_EQ(c.logged, m_Env.NewLog().find("Invalid OSD_VIDEO_BUFFER_SIZE") != std::string::npos);
        m_Admin.UnloadPlugin();
    }
}

// An image whose name climbs out of the plug-in folder is not read.
TEST_F(PluginLoader, ImageNamesStayInTheFolder)
{
    ASSERT_TRUE(LoadOne("standard", "", ".PLUGIN X\n{\n.IMAGE_ON \"../../secret.png\"\n}\n"));
    EXPECT_EQ(0, g_pPluginLoaderDLL->GetItemTexture(0));
    const std::string log = m_Env.NewLog();
    EXPECT_NE(std::string::npos, log.find("Image name leaves the plug-in folder")) << log;
}

// The marker of a plug-in loaded when a run ended is reported at the next start, and the loads
// nobody asked for at that moment refuse that plug-in; a missing folder is reported too.
TEST_F(PluginLoader, AMarkerLeftBehindStopsAutomaticLoads)
{
    m_Env.Install("P", "standard");
    m_Env.Install("Q", "standard");
    std::ofstream(m_Env.m_Dir.Path() + "/out/" PLUGIN_MARKER_FILE) << "P";
    m_Admin.ScanPluginFolders();
    EXPECT_STREQ("P", m_Admin.GetSuspect());
    EXPECT_NE(std::string::npos, m_Env.NewLog().find("The last run ended while the plug-in <P> was loaded"));
    EXPECT_FALSE(m_Env.MarkerExists());
    EXPECT_EQ(-1, m_Admin.FindPluginForAutoLoad("p"));
    EXPECT_TRUE(m_Env.board.Has("<p> was loaded when the last run ended abnormally"));
    EXPECT_EQ(1, m_Admin.FindPluginForAutoLoad("Q"));
    EXPECT_EQ(-1, m_Admin.FindPluginForAutoLoad("Missing"));
    EXPECT_NE(std::string::npos, m_Env.NewLog().find("Plug-in folder <Missing> not found"));
    EXPECT_TRUE(m_Env.board.Has("Plug-in folder <Missing> not found"));
    // The menu still loads it.
    EXPECT_TRUE(m_Admin.LoadPlugin(0, true));
}
