// The fly screen's plug-in commands: the menu loads, reload and unload, the display modes
// bound to plug-in folders with their menu countdown, -plugin at every model load, and the
// plug-in group of the top menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "PluginFlyFixture.h"
#include "fly/FLY_Camera.h"
#include "fly/FLY_CommandMenu.h"
#include "fly/FLY_ViewConfig.h"
#include "fly/FLY_OsdOverlay.h"
#include "input/J2_UserCommands.h"
#include "views/V_StartOptions.h"
#include "views/V_ViewFly.h"
#include "input/J2_KeyEvent.h"

using namespace plugintest;

namespace
{
class PluginCommands : public CPluginFlyFixture
{
protected:
    // The folders of the display modes 6 and 7 and one loaded by hand; the scan as at start.
    CProcFly& Start(const char* startFolder = "")
    {
        for (const char* f : {"Hand", "IkarusOSD", "VELTRIX27"})
            m_pEnv->Install(f, "standard", "echo_menu\nname VELTRIX27G\n");
        m_Admin.ScanPluginFolders();
        m_Admin.SetStartFolder(startFolder);
        return Enter();
    }
    std::string Loaded() const { return g_pPluginLoaderDLL ? g_pPluginLoaderDLL->GetFolder() : ""; }
    // The temporary copy of the loaded library: a new name means a new load.
    std::string Copy() const
    {
        for (const auto& e : std::filesystem::directory_iterator(m_pEnv->m_Dir.Path() + "/out/temp"))
            return e.path().filename().string();
        return "";
    }
};
}  // namespace

// The display modes load, keep, replace and unload only the plug-ins they loaded themselves.
TEST_F(PluginCommands, DisplayModesAndTheirPlugins)
{
    CProcFly& fly = Start();
    struct
    {
        int command;      // a display mode's command or a plug-in menu entry
        const char* loaded;
        bool fromMode;
    } const steps[] = {
        {UC_VIEW_OSD_MODE_PLUGIN_ZUR, "VELTRIX27", true},
        {UC_VIEW_OSD_MODE_PLUGIN_ZUR, "VELTRIX27", true},   // kept: its folder, not its name, counts
        {UC_VIEW_OSD_MODE_PLUGIN_IKARUS, "IkarusOSD", true},
        {UC_VIEW_OSD_MODE_STANDARD_TEXT, "", false},
        {UC_VIEW_OSD_MODE_PLUGIN_DJI, "", false},          // no such folder: nothing
        {UC_PLUGIN_MENU_ITEM_0, "Hand", false},
        {UC_VIEW_OSD_MODE_PLUGIN_ZUR, "Hand", false},      // loaded by hand: left alone
        {UC_VIEW_OSD_MODE_HIDE, "Hand", false},
    };
    std::string copy;
    for (const auto& s : steps)
    {
        SCOPED_TRACE(GetUserCommandName(s.command));
        Command(s.command);
        Frame();
        EXPECT_EQ(s.loaded, Loaded());
        EXPECT_EQ(s.fromMode, fly.IsPluginFromOsdMode());
        if (&s == &steps[1])
        {
            EXPECT_EQ(copy, Copy());
        }
        copy = Copy();
    }
    // A display mode passing a folder that is not installed says nothing.
    EXPECT_EQ(std::string::npos, m_pEnv->NewLog().find("<DJI_iOSD> not found"));
}

// The display key passes the plug-in displays whose folders are not installed (said once in the
// log, however many rounds), and every plug-in display while the pilot's own plug-in is loaded.
TEST_F(PluginCommands, TheDisplayCyclePassesDisplaysThatWouldShowNothing)
{
    CProcFly& fly = Start();   // IkarusOSD and VELTRIX27 installed, DJI_iOSD not
    for (int mode : {2, 4, 6, 7, 1, 2, 4, 6, 7, 1})
    {
        Command(UC_VIEW_OSD_MODE_NEXT);
        Frame();
        EXPECT_EQ(mode, fly.GetOsdMode());
    }
    const std::string log = m_pEnv->NewLog();
    const std::string line = "On-screen display <DJI_iOSD> skipped: its plug-in folder is not installed";
    const size_t first = log.find(line);
    EXPECT_NE(std::string::npos, first);
    EXPECT_EQ(std::string::npos, log.find(line, first + 1));
    bool checked = false, enabled = true;
    ASSERT_TRUE(fly.GetTopMenuEntryState(UC_VIEW_OSD_MODE_PLUGIN_DJI, &checked, &enabled));
    EXPECT_FALSE(enabled);
    Command(UC_PLUGIN_MENU_ITEM_0 + m_Admin.FindPlugin("Hand"));
    for (int mode : {2, 4, 1})
    {
        Command(UC_VIEW_OSD_MODE_NEXT);
        EXPECT_EQ(mode, fly.GetOsdMode());
        EXPECT_EQ("Hand", Loaded());
    }
}

// Hiding the display hides a plug-in's display as well, and the key brings back what it hid;
// the menu's entry only ever hides.
TEST_F(PluginCommands, HideTakesThePluginsDisplayAwayAndTheKeyBringsItBack)
{
    CProcFly& fly = Start();
    m_pEnv->Install("Hand", "standard", "osd 64 64\n");
    Command(UC_PLUGIN_MENU_ITEM_0 + m_Admin.FindPlugin("Hand"));
    Frames(2);
    ASSERT_TRUE(fly.IsPluginDisplayLoaded());
    EXPECT_TRUE(fly.IsOsdShown());
    Command(UC_VIEW_OSD_MODE_HIDE);
    EXPECT_FALSE(fly.IsOsdShown());
    EXPECT_TRUE(fly.IsPluginOsdHidden());
    bool checked = false, enabled = false;
    ASSERT_TRUE(fly.GetTopMenuEntryState(UC_VIEW_OSD_MODE_HIDE, &checked, &enabled));
    EXPECT_TRUE(checked);
    // The menu's entry again: still hidden.
    TKeyEvent ev;
    ev.Init(KEY_NO_KEY, KEYF_PRESS | KEYF_POSTED, 0.0f);
    ev.SetCommand(UC_VIEW_OSD_MODE_HIDE, UCG_NONE);
    fly.DeliverKeyEvent(ev);
    EXPECT_FALSE(fly.IsOsdShown());
    // The key: the plug-in's display alone comes back, not the program's own as well.
    Command(UC_VIEW_OSD_MODE_HIDE);
    EXPECT_TRUE(fly.IsOsdShown());
    EXPECT_EQ(OSD_MODE_HIDE, fly.GetOsdMode());
    // The program's own display chosen: the plug-in's gives way to it rather than lie under it.
    Command(UC_VIEW_OSD_MODE_STANDARD_TEXT);
    EXPECT_FALSE(fly.IsPluginOsdHidden());
    EXPECT_EQ(OSD_MODE_TEXT, fly.GetMainView()->GetOsdMode());
}

// Display mode 6 sets the menu word at once and again after the countdown.
TEST_F(PluginCommands, IkarusMenuCountdown)
{
    Start();
    Command(UC_VIEW_OSD_MODE_PLUGIN_IKARUS);
    Frames(5);
    EXPECT_EQ("1c\n1c\n0\n5c\n0\n", m_pEnv->ReadOutput("IkarusOSD", "menu.txt"));
}

// Reload loads the folder that was loaded, also one a display mode loaded; unload ends it;
// choosing the loaded plug-in's entry again does nothing.
TEST_F(PluginCommands, ReloadUnloadAndTheLoadedEntry)
{
    CProcFly& fly = Start();
    Command(UC_VIEW_OSD_MODE_PLUGIN_ZUR);
    Frame();
    const std::string first = Copy();
    EXPECT_EQ(UC_PLUGIN_RELOAD, Command(UC_PLUGIN_RELOAD));
    EXPECT_EQ("VELTRIX27", Loaded());
    EXPECT_NE(first, Copy());
    EXPECT_FALSE(fly.IsPluginFromOsdMode());
    EXPECT_EQ(0, Command(UC_PLUGIN_MENU_ITEM_0 + m_Admin.FindPlugin("VELTRIX27")));
    Command(UC_PLUGIN_UNLOAD);
    EXPECT_EQ("", Loaded());
    EXPECT_EQ(-1, m_Admin.GetCurrent());
    EXPECT_EQ(0, Command(UC_PLUGIN_CUSTOM_MENU_ITEM_0));
}

// -plugin loads its folder with every model load; a missing folder is reported.
TEST_F(PluginCommands, StartOptionLoadsWithEveryModel)
{
    CProcFly& fly = Start("hand");
    EXPECT_EQ("Hand", Loaded());
    fly.LoadModel("ParkFlyer", false, false);
    EXPECT_EQ("Hand", Loaded());
    m_Admin.SetStartFolder("Gone");
    fly.LoadModel("Trainer40", false, false);
    EXPECT_NE(std::string::npos, m_pEnv->NewLog().find("Plug-in folder <Gone> not found"));
}

// The top menu's plug-in group lists the folders by name with the loaded one checked; the
// loaded plug-in's named items get their own list, check boxes showing their bit.
TEST_F(PluginCommands, TopMenuEntries)
{
    CProcFly& fly = Start();
    m_pEnv->Install("Hand", "standard", "echo_menu\nname Hand Made\nitem 0 1 Go\nitem 1 2 Box\n");
    Command(UC_PLUGIN_MENU_ITEM_0);
    Command(UC_PLUGIN_CUSTOM_MENU_ITEM_1);
    Frame();
    fly.RebuildTopMenu();
    CCommandMenu* group = fly.GetTopMenuList(12);
    ASSERT_NE(nullptr, group);
    CCommandMenuItem* hand = group->FindItem(UC_PLUGIN_MENU_ITEM_0);
    ASSERT_NE(nullptr, hand);
    bool checked = false, enabled = false;
    ASSERT_TRUE(fly.GetTopMenuEntryState(UC_PLUGIN_MENU_ITEM_0, &checked, &enabled));
    EXPECT_TRUE(checked);
    ASSERT_TRUE(fly.GetTopMenuEntryState(UC_PLUGIN_UNLOAD, &checked, &enabled));
    EXPECT_TRUE(enabled);
    CCommandMenu* own = fly.GetTopMenuList(13);
    ASSERT_NE(nullptr, own);
    EXPECT_NE(nullptr, own->FindItem(UC_PLUGIN_CUSTOM_MENU_ITEM_0));
    ASSERT_TRUE(fly.GetTopMenuEntryState(UC_PLUGIN_CUSTOM_MENU_ITEM_1, &checked, &enabled));
    EXPECT_TRUE(checked);
    Command(UC_PLUGIN_UNLOAD);
    ASSERT_TRUE(fly.GetTopMenuEntryState(UC_PLUGIN_UNLOAD, &checked, &enabled));
    EXPECT_FALSE(enabled);
}

// Two clicks of a command before the plug-in's next Run reach it once; a check box clicked
// twice is back off.
TEST_F(PluginCommands, ACommandClickedTwiceBetweenRunsReachesThePlugin)
{
    Start();
    m_pEnv->Install("Hand", "standard", "echo_menu\nitem 0 1 Go\nitem 1 2 Box\n");
    Command(UC_PLUGIN_MENU_ITEM_0);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(UC_PLUGIN_CUSTOM_MENU_ITEM_0, Command(UC_PLUGIN_CUSTOM_MENU_ITEM_0));
        Command(UC_PLUGIN_CUSTOM_MENU_ITEM_1);
    }
    Frame();
    Frame();
    const std::string menu = m_pEnv->ReadOutput("Hand", "menu.txt");
    EXPECT_EQ(0u, menu.find("1\n0\n")) << menu;
}

// With a plug-in loaded the start options' FPV choice moves only the camera on board: the
// instrument panel and the program's own display stay as they are.
TEST_F(PluginCommands, StartOptionsFpvLeavesPanelAndDisplayToThePlugin)
{
    CProcFly& fly = Start("Hand");
    Frame();
    auto* options = dynamic_cast<CViewStartOptions*>(fly.GetViewConfig().GetView(FV_START_OPTIONS));
    ASSERT_NE(nullptr, options);
    ASSERT_NE(nullptr, g_pCameraMain);
    const int panel = fly.m_nInstrumentPanelMode, osd = fly.GetOsdMode();
    options->Choose(6);
    EXPECT_EQ(MODE_RELATIVE, g_pCameraMain->GetMode());
    EXPECT_EQ(panel, fly.m_nInstrumentPanelMode);
    EXPECT_EQ(osd, fly.GetOsdMode());
}
