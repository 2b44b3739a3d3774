// The configuration object: first start, fall-backs of damaged values, the shipped default
// file, the legacy configuration file, instrument positions per screen size, the plug-in
// usage list and the date format.
#include <cstdlib>
#include <regex>
#include <vector>

#include "ConfigTestEnv.h"
#include "core/Config.h"
#include "core/ConfigInsSet.h"
#include "core/ConfigLanguage.h"
#include "core/ConfigSet.h"
#include "core/UserStatsHooks.h"
#include "core/DebugView.h"
#include "core/Loader.h"
#include "graphics/Win_Window.h"
#include "input/J2_KeyDefList.h"
#include "input/J2_KeyboardAxes.h"
#include "input/J2_UserCommands.h"

using configtest::CConfigEnvTest;

namespace
{
// The tags of a file of property lines, in file order.
std::vector<std::string> TagsOf(const std::string& text)
{
    std::vector<std::string> tags;
    std::regex tag(R"(^  \.([A-Z0-9_]+) )");
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
    {
        std::smatch m;
        if (std::regex_search(line, m, tag))
            tags.push_back(m[1]);
    }
    return tags;
}

std::vector<std::string> TableTags()
{
    CPropertySet_Config set;
    std::vector<std::string> tags;
    for (int i = 0; i < set.GetCount(); ++i)
        tags.push_back(set.GetProperty(i)->GetTag());
    return tags;
}
}  // namespace

class ConfigTest : public CConfigEnvTest
{
protected:
    void TearDown() override
    {
        delete m_pConfig;
        delete g_pKeyboardAxes;
        g_pKeyboardAxes = nullptr;
        g_bPluginDeveloperMode = false;
        g_bWindowFramed = false;
        CConfigEnvTest::TearDown();
    }
    CConfig* Start()
    {
        m_pConfig = new CConfig;
        g_pConfig = m_pConfig;
        g_pKeyboardAxes = new CKeyboardAxes;
        J2_InstallConfigKeyHooks();
        m_pConfig->Init1();
        m_pConfig->Init2();
        return m_pConfig;
    }
    void Restart()
    {
        delete m_pConfig;
        delete g_pKeyboardAxes;
        m_pConfig = nullptr;
        Start();
    }
    CConfig* m_pConfig = nullptr;
};

TEST_F(ConfigTest, FirstStartWritesConfig2WithEveryKeyInTableOrder)
{
    // A shipped default lacking SELECTED_MODEL: the table's default fills the gap.
    WriteData("Config2_default.txt", "  .AVI_DX 800\r\n");
    Start();
    ASSERT_TRUE(HasOutput("Config2.txt"));
    const std::string text = ReadOutput("Config2.txt");
    EXPECT_EQ(TagsOf(text), TableTags());
    EXPECT_EQ(TableTags().size(), 138u);
    EXPECT_NE(text.find("  .SELECTED_MODEL \"Trainer40\"\r\n"), std::string::npos);
    EXPECT_NE(text.find("  .AVI_DX 800\r\n"), std::string::npos);
    EXPECT_NE(text.find("  .SELECTED_CONTROLLER \"\"\r\n\r\n  .SWAP_INTERVAL 1\r\n\r\n"), std::string::npos);
    EXPECT_NE(text.find("  .PLUGIN_NAME_01 \"\"\r\n  .PLUGIN_TIME_01 0\r\n"), std::string::npos);
    EXPECT_EQ(g_pConfigPropertySet->m_AviDX, 800);
    EXPECT_EQ(g_SleepWhenNotActive, 1);
}

TEST_F(ConfigTest, NeitherFileReadableGivesTheTableDefaults)
{
    Start();
    const CPropertySet_Config& c = *g_pConfigPropertySet;
    EXPECT_STREQ(c.m_SelectedScenario, "Island");
    EXPECT_EQ(c.m_PfdPreferedDepthBuffer, 24);
    EXPECT_FLOAT_EQ(c.m_ShadowPolygonOffsetFactor, -1.0f);
    EXPECT_FLOAT_EQ(c.m_AutoplayWhenInactiveSeconds, -120.0f);
    EXPECT_EQ(c.m_AutoResetMode, 3);
    EXPECT_TRUE(c.m_bViewBirds);
    EXPECT_NE(ReadOutput("Config2.txt").find("  .NIGHT_DEC 210\r\n"), std::string::npos);
}

TEST_F(ConfigTest, DamagedValuesFallBackToTheirDefaults)
{
    WriteOutput("Config2.txt", "  .AVI_FPS 0\r\n  .INTERNET_AUTOUPDATE_DOWNLOAD_FILE \"\"\r\n"
                               "  .SELECTED_SCENARIO \"Field\"\r\n  .LESSON_RECORD_REPLAY_ENABLE 2\r\n");
    Start();
    const CPropertySet_Config& c = *g_pConfigPropertySet;
    EXPECT_EQ(c.m_AviFps, 15);
    EXPECT_STREQ(c.m_InternetAutoupdateDownloadFile, "autoupdate_info.txt");
    EXPECT_STREQ(c.m_SelectedScenario, "Field");
    EXPECT_STREQ(c.m_SelectedModel, "Trainer40");  // missing tag
    EXPECT_TRUE(c.m_bLessonRecordReplayEnable);
    // A file that was read is not rewritten at start.
    EXPECT_EQ(ReadOutput("Config2.txt").find("SELECTED_MODEL"), std::string::npos);
}

TEST_F(ConfigTest, ShippedDefaultFileHoldsEveryKeyAtItsDefault)
{
    CPropertySet_Config set;
    set.PushMembers();
    CStr expected;
    set.AppendProperties(&expected);
    const std::string path = std::string(KORVANE_DATA_DIR) + "Config2_default.txt";
    // KORVANE_WRITE_DEFAULT_CONFIG=1 regenerates the shipped file from the table.
    const char* regenerate = std::getenv("KORVANE_WRITE_DEFAULT_CONFIG");
    if (regenerate && *regenerate == '1')
        std::ofstream(path, std::ios::binary) << expected.c_str();
    EXPECT_EQ(logtest::CTestDir::ReadFile(path), std::string(expected.c_str()));
}

TEST_F(ConfigTest, SaveWritesEveryFileAndTheSettingsComeBack)
{
    TUserStatsHooks users;
    users.selectedUser = [] { return "Pilot_A"; };
    SetUserStatsHooks(users);
    Start();
    m_pConfig->SetSelectedModel("Glider");
    m_pConfig->SetVideoMode(1920, 1080, 32, 60);
    g_pInsConfig->m_OsdCompassType = 2;
    EXPECT_TRUE(m_pConfig->Save());
    SetUserStatsHooks(TUserStatsHooks());
    const std::string config = ReadOutput("Config_v0600.txt");
    EXPECT_EQ(config.rfind("//-------------------------------------------------------------------\r\n"
                           "// Configuration File\r\n"
                           "//-------------------------------------------------------------------\r\n\r\n\r\n"
                           "//---------------\r\n// Keyboard Axes\r\n",
                           0),
              0u);
    EXPECT_NE(config.find("//--------------------\r\n// Key Defs\r\n//--------------------\r\n"), std::string::npos);
    EXPECT_NE(config.find("//------------\r\n// Instrument Config\r\n//------------\r\n\r\n"), std::string::npos);
    EXPECT_TRUE(HasOutput("Instruments.txt"));

    NewText();
    Restart();
    EXPECT_STREQ(m_pConfig->GetSelectedModel(), "Glider");
    EXPECT_STREQ(g_pConfigPropertySet->m_SelectedUser, "Pilot_A");
    EXPECT_EQ(g_pConfigPropertySet->m_VideoWidth, 1920);
    EXPECT_EQ(g_pInsConfig->m_OsdCompassType, 2);
    // The key definitions were read back: the default axes and keys are there.
    EXPECT_STREQ(J2_GetKeyDefList(m_pConfig)->GetKeyText(UC_APP_LOAD_MODEL), "CTRL+O");
    EXPECT_EQ(g_pKeyboardAxes->GetAxis(2).axisId, AXIS_KEYBOARD_1 + 2);
    EXPECT_FLOAT_EQ(g_pKeyboardAxes->GetAxis(2).timeFullRange, 2.0f);
    EXPECT_EQ(NewText().find("Config file not found"), std::string::npos);
}

TEST_F(ConfigTest, LegacyConfigFileIsReadAndSavedUnderTheNewName)
{
    WriteOutput("Config.txt", ".KEY_DEF { .KEY \"CTRL+S\"   .FUNCTION UC_APP_LOAD_MODEL }\r\n"
                              ".INSTRUMENT_CONFIG \r\n{\r\n  .VIDEO_RES 800 600\r\n  .ALT_POS 5 6\r\n}\r\n");
    Start();
    EXPECT_STREQ(J2_GetKeyDefList(m_pConfig)->GetKeyText(UC_APP_LOAD_MODEL), "CTRL+S");
    ASSERT_EQ(m_pConfig->GetInstrumentPosCount(), 1);
    EXPECT_EQ(m_pConfig->GetInstrumentPos(0).altPos[1], 6);
    ASSERT_TRUE(m_pConfig->Save());
    ASSERT_TRUE(HasOutput("Config_v0600.txt"));
    EXPECT_NE(ReadOutput("Config_v0600.txt").find(".KEY_DEF { .KEY \"CTRL+S\"                 .FUNCTION UC_APP_LOAD_MODEL }"),
              std::string::npos);

    // With both present the newer file wins.
    WriteOutput("Config.txt", ".KEY_DEF { .KEY \"F12\"   .FUNCTION UC_APP_LOAD_MODEL }\r\n");
    Restart();
    EXPECT_STREQ(CConfig::GetConfigFileName(), "Config_v0600.txt");
    EXPECT_STREQ(J2_GetKeyDefList(m_pConfig)->GetKeyText(UC_APP_LOAD_MODEL), "CTRL+S");
}

TEST_F(ConfigTest, MissingConfigFileGivesDefaultKeysAndAxes)
{
    Start();
    EXPECT_NE(NewText().find("Config file not found. Generating default Config file"), std::string::npos);
    EXPECT_STREQ(J2_GetKeyDefList(m_pConfig)->GetKeyText(UC_MODEL_RESET_POSITION), "Space");
    EXPECT_EQ(g_pKeyboardAxes->GetAxis(0).axisId, AXIS_KEYBOARD_1);
    EXPECT_EQ(m_pConfig->GetInstrumentPosCount(), 0);
}

TEST_F(ConfigTest, InstrumentPositionsPerScreenSize)
{
    WriteOutput("Config_v0600.txt", ".INSTRUMENT_CONFIG \r\n{\r\n  .VIDEO_RES 1024 768\r\n  .HOR_POS 10 20\r\n}\r\n"
                                    ".INSTRUMENT_CONFIG \r\n{\r\n  .VIDEO_RES 1920 1080\r\n"
                                    "  .RADIO_POS_ONLY 7 8\r\n}\r\n");
    Start();
    ASSERT_EQ(m_pConfig->GetInstrumentPosCount(), 2);
    bool created = true;
    TInstrumentPos* pFull = m_pConfig->GetInstrumentPositions(1920, 1080, &created);
    EXPECT_FALSE(created);
    EXPECT_EQ(pFull->radioPosOnly[0], 7);
    EXPECT_EQ(pFull->horPos[0], 0);  // missing tag
    TInstrumentPos* pNew = m_pConfig->GetInstrumentPositions(1280, 1024, &created);
    EXPECT_TRUE(created);
    EXPECT_EQ(pNew->videoRes[0], 1280);
    EXPECT_EQ(m_pConfig->GetInstrumentPosCount(), 3);
    // Entries of a resizable window are kept out of the file.
    g_bWindowFramed = true;
    m_pConfig->GetInstrumentPositions(640, 480, &created);
    g_bWindowFramed = false;
    ASSERT_TRUE(m_pConfig->Save());
    const std::string text = ReadOutput("Config_v0600.txt");
    EXPECT_NE(text.find(".INSTRUMENT_CONFIG \r\n{\r\n  .VIDEO_RES 1024 768\r\n  .AIRSPEED_POS 0 0\r\n"
                        "  .ALT_POS 0 0\r\n  .HOR_POS 10 20\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("  .VIDEO_RES 1280 1024\r\n"), std::string::npos);
    EXPECT_EQ(text.find("  .VIDEO_RES 640 480\r\n"), std::string::npos);
    Restart();
    EXPECT_EQ(m_pConfig->GetInstrumentPosCount(), 3);
}

// Pairs beyond any screen (they once overflowed the layout's sums) are read as not given, with
// a log line each; the others of the entry stay.
TEST_F(ConfigTest, InstrumentPositionsBeyondAnyScreenAreNotTaken)
{
    WriteOutput("Config_v0600.txt", ".INSTRUMENT_CONFIG \r\n{\r\n  .VIDEO_RES 1024 768\r\n"
                                    "  .HOR_POS 2147483647 20\r\n  .ALT_POS 10 -2147483648\r\n"
                                    "  .COMP_POS -65536 65536\r\n  .FUEL_POS 30 40\r\n}\r\n");
    Start();
    TInstrumentPos* pEntry = m_pConfig->GetInstrumentPositions(1024, 768, nullptr);
    ASSERT_NE(pEntry, nullptr);
    EXPECT_EQ(pEntry->horPos[0], 0);
    EXPECT_EQ(pEntry->horPos[1], 0);
    EXPECT_EQ(pEntry->altPos[1], 0);
    EXPECT_EQ(pEntry->compPos[0], -65536);
    EXPECT_EQ(pEntry->fuelPos[1], 40);
    const std::string log = NewText();
    EXPECT_NE(log.find("INSTRUMENT_CONFIG .HOR_POS 2147483647 20 lies beyond"), std::string::npos) << log;
    EXPECT_NE(log.find("INSTRUMENT_CONFIG .ALT_POS 10 -2147483648 lies beyond"), std::string::npos) << log;
}

TEST_F(ConfigTest, DeveloperKeySwitchesPluginDeveloperModeOn)
{
    WriteOutput("Config2.txt", "  .I_AM_DEVELOPER_OF_PLUGIN 1\r\n");
    Start();
    EXPECT_TRUE(g_bPluginDeveloperMode);
    EXPECT_NE(NewText().find("Plugin developer mode enabled"), std::string::npos);
}

TEST(ConfigPluginList, MostRecentlyUsedFirstAndTheOldestDropsOut)
{
    CPropertySet_Config c;
    for (int i = 1; i <= 20; ++i)
        c.RegisterPluginUse(("P" + std::to_string(i)).c_str());  // P20 first, P1 last
    c.AddPluginTime(2.0f);
    EXPECT_FLOAT_EQ(c.GetPluginTime("p20"), 2.0f);  // names ignore case
    c.RegisterPluginUse("P5");                       // moves to the front with its time
    EXPECT_EQ(c.FindPluginSlot("P5"), 0);
    EXPECT_EQ(c.FindPluginSlot("P20"), 1);
    EXPECT_FLOAT_EQ(c.GetPluginTime("P20"), 2.0f);
    c.RegisterPluginUse("New");  // the 21st name replaces the least recently used (P1)
    EXPECT_EQ(c.FindPluginSlot("New"), 0);
    EXPECT_EQ(c.FindPluginSlot("P1"), -1);
    EXPECT_FLOAT_EQ(c.GetPluginTime("New"), 0.0f);
    EXPECT_EQ(c.FindPluginSlot("P2"), 19);
    c.RegisterPluginUse("");
    EXPECT_EQ(c.GetCurrentPluginSlot(), -1);
    c.AddPluginTime(5.0f);  // no current entry: nothing counts
    EXPECT_FLOAT_EQ(c.GetPluginTime("New"), 0.0f);
}

TEST_F(ConfigTest, PluginListSurvivesASave)
{
    Start();
    g_pConfigPropertySet->RegisterPluginUse("Thermal");
    g_pConfigPropertySet->AddPluginTime(12.5f);
    ASSERT_TRUE(m_pConfig->Save());
    EXPECT_NE(ReadOutput("Config2.txt").find("  .PLUGIN_NAME_01 \"Thermal\"\r\n  .PLUGIN_TIME_01 12.5\r\n"),
              std::string::npos);
    Restart();
    EXPECT_FLOAT_EQ(g_pConfigPropertySet->GetPluginTime("Thermal"), 12.5f);
}

TEST_F(ConfigTest, EmptyDateFormatFollowsTheLanguageAndIsSaved)
{
    CConfigLanguage language;
    g_pConfigLanguage = &language;
    language.SetLanguage(4);  // German
    Start();
    EXPECT_STREQ(g_pConfigPropertySet->GetDateFormat(), "DD/MM/YYYY");
    ASSERT_TRUE(m_pConfig->Save());
    g_pConfigLanguage = nullptr;
    EXPECT_NE(ReadOutput("Config2.txt").find("  .DATE_FORMAT \"DD/MM/YYYY\"\r\n"), std::string::npos);
}

TEST_F(ConfigTest, InstrumentSettingsWithNothingShownAreRestored)
{
    std::string text;
    for (const char* view : {"RADIO", "ENGINE", "FUEL", "AIRSPEED", "HORIZON", "CLIMB_RATE", "ALTIMETER", "COMPASS"})
        text += std::string("  .VIEW_") + view + " 0\r\n";
    WriteOutput("Instruments.txt", text + "  .UNIT_ALTITUDE ft\r\n");
    Start();
    for (bool shown : g_pInsConfig->m_bView)
        EXPECT_TRUE(shown);
    EXPECT_STREQ(g_pInsConfig->m_Unit[3], "m");
}

TEST_F(ConfigTest, SaveBeforeKeyDefinitionsWereReadKeepsTheUsersFile)
{
    // A start-up that fails between the two steps still saves on its way out.
    WriteOutput("Config_v0600.txt", "// the user's own key definitions\r\n");
    m_pConfig = new CConfig;
    g_pConfig = m_pConfig;
    m_pConfig->Init1();
    EXPECT_TRUE(m_pConfig->Save());
    EXPECT_EQ(ReadOutput("Config_v0600.txt"), "// the user's own key definitions\r\n");
    EXPECT_TRUE(HasOutput("Config2.txt"));
}

// A settings file that cannot be read (a block comment left open, an include that fails, not
// one of its settings in it) is moved aside whole before the defaults are written under its name; the user is told.
TEST_F(ConfigTest, UnreadableFilesAreKeptAsideBeforeDefaultsReplaceThem)
{
    struct TCase
    {
        const char* name;
        const char* text;
    } cases[] = {
        {"Config2.txt", ".CONFIG XX\r\n{\r\n  .VIDEO_WIDTH 1600 /* my screen\r\n}\r\n"},
        {"Config2.txt", "#include \"Config2.txt\"\r\n"},   // includes itself for ever
        {"Config2.txt", ""},                                 // emptied
        {"Config2.txt", "\x7f" "ELF\x02\x01 garbage, not one setting\r\n"},
        {"Instruments.txt", "<html>not the instrument settings</html>\r\n"},
        {"Config_v0600.txt", ".KEY_DEF { .KEY \"CTRL+S\" .FUNCTION UC_APP_LOAD_MODEL } /*\r\n"},
        {"Instruments.txt", "/* unclosed\r\n"},
    };
    for (const TCase& c : cases)
    {
        for (const auto& e : std::filesystem::directory_iterator(m_output))
            if (e.is_regular_file())
                std::filesystem::remove(e.path());
        WriteOutput(c.name, c.text);
        Start();
        std::string kept;
        for (const auto& e : std::filesystem::directory_iterator(m_output))
            if (e.path().filename().string().rfind(std::string(c.name) + ".damaged-", 0) == 0)
                kept = e.path().filename().string();
        ASSERT_FALSE(kept.empty()) << c.name;
        EXPECT_EQ(ReadOutput(kept), c.text) << c.name;
        // The key definitions are read as far as they go, the other files not at all.
        const std::string told = std::string(c.name) == "Config_v0600.txt"
                                     ? "The key settings file Config_v0600.txt is damaged. A copy of it is kept as " +
                                           kept + ". The key settings that could be read are used"
                                     : "could not be read. It was kept as " + kept;
        EXPECT_NE(NewText().find(told), std::string::npos) << c.name;
        ASSERT_TRUE(m_pConfig->Save());
        EXPECT_NE(ReadOutput(c.name), c.text) << c.name;   // fresh defaults under the name
        EXPECT_EQ(ReadOutput(kept), c.text) << c.name;
        delete m_pConfig;
        delete g_pKeyboardAxes;
        m_pConfig = nullptr;
        g_pKeyboardAxes = nullptr;
    }
}

namespace
{
// Without keyboard axes a user with no transmitter cannot fly: a file that lacks them gets
// the defaults; one whose axis blocks are damaged, or that was cut short inside a block, is kept
// aside first. The bindings it holds are read either way.
TEST_F(ConfigTest, MissingOrDamagedKeyboardAxesGiveTheDefaults)
{
    const char* binding = ".KEY_DEF { .KEY \"CTRL+S\" .FUNCTION UC_APP_LOAD_MODEL }\r\n";
    const std::string damaged = std::string(".AXIS_KEYBOARD AXIS_MOUSE_X\r\n{\r\n  .TIME_FULL_RANGE 2\r\n}\r\n") + binding;
    const std::string cutShort = std::string(binding) + ".KEY_DEF { .KEY \"CTRL+Q\" .FUNC";
    for (const std::string& text : {std::string(binding), damaged, cutShort})
    {
        for (const auto& e : std::filesystem::directory_iterator(m_output))
            if (e.is_regular_file())
                std::filesystem::remove(e.path());
        WriteOutput("Config_v0600.txt", text.c_str());
        Start();
        for (int i = 0; i < KEYBOARD_AXIS_COUNT; ++i)
            EXPECT_EQ(g_pKeyboardAxes->GetAxis(i).axisId, AXIS_KEYBOARD_1 + i);
        EXPECT_FLOAT_EQ(g_pKeyboardAxes->GetAxis(2).timeFullRange, 2.0f);
        EXPECT_STREQ(J2_GetKeyDefList(m_pConfig)->GetKeyText(UC_APP_LOAD_MODEL), "CTRL+S");
        bool kept = false;
        for (const auto& e : std::filesystem::directory_iterator(m_output))
            kept |= e.path().filename().string().rfind("Config_v0600.txt.damaged-", 0) == 0;
        EXPECT_EQ(kept, text != binding);
        ASSERT_TRUE(m_pConfig->Save());
        EXPECT_NE(ReadOutput("Config_v0600.txt").find(".AXIS_KEYBOARD AXIS_KEYBOARD_6"), std::string::npos);
        delete m_pConfig;
        delete g_pKeyboardAxes;
        m_pConfig = nullptr;
        g_pKeyboardAxes = nullptr;
    }
}
}  // namespace
