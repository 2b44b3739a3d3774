// The top menu and its command menus, headless: layout, the entries each build holds, the keyboard
// path from Escape to an executed entry, and the states the menu mirrors from the fly screen one
// frame after a command changed them.
#include "FlyFixture.h"

#include <algorithm>

#include "fly/FLY_Camera.h"
#include "fly/FLY_CommandMenu.h"
#include "fly/FLY_ViewConfig.h"
#include "input/J2_FunctionControlMap.h"
#include "graphics/GR_Font.h"
#include "input/J2_UserCommands.h"
#include "platform/Plat_KeyCodes.h"
#include "views/V_View.h"
#include "views/V_ViewAdmin.h"
#include "views/V_StartOptions.h"
#include "views/V_ViewFly.h"

using namespace flytest;

namespace
{
int TextWidth(const char* text)
{
    int regular = 0, bold = 0;
    GR_MeasureText(F_10_Arial_W, text, &regular, nullptr);
    GR_MeasureText(F_10_Arial_B, text, &bold, nullptr);
    return std::max(regular, bold);
}

TKeyEvent Key(int key)
{
    TKeyEvent ev;
    ev.Init(key, KEYF_PRESS, 0.0f);
    return ev;
}

// The bar's list for a command group, by the caption the bar shows for it.
CCommandMenu* ListOf(CProcFly& fly, int group) { return fly.GetTopMenuList(group); }

bool Has(CCommandMenu* list, int command)
{
    for (int i = 0; list && i < list->GetItemCount(); ++i)
        if (list->GetItem(i)->kind != CMI_SUBMENU && list->GetItemCommand(i) == command)
            return true;
    return false;
}

TCommandMenuMouse s_Mouse;
void FakeMouse(TCommandMenuMouse* m) { *m = s_Mouse; }
}  // namespace

TEST(CommandMenu, AListGivesEveryEntryTheWidestWidthAndABarKeepsOwnWidths)
{
    CCommandMenu bar, list;
    bar.Init(0, nullptr);
    list.Init(1, &bar);
    bar.AddItem()->SetSubMenu("View", &list, -1);
    bar.AddItem()->SetSubMenu("Model and more", nullptr, -1);
    list.AddItem()->SetCommandEntry(UC_CAMERA_MODE_FOLLOW, 0);
    CCommandMenuItem* longest = list.AddItem();
    longest->SetCommandEntry(UC_CAMERA_RESET, CMS_SEPARATOR);
    longest->SetCaption("A much longer caption than the others");
    list.AddItem()->SetCheckEntry(UC_VIEW_CLOSE_UP_WINDOW, 0);
    bar.Layout(0, 0);

    const int common = TextWidth("A much longer caption than the others") + 58;
    for (int i = 0; i < list.GetItemCount(); ++i)
        EXPECT_EQ(list.GetItem(i)->iw, common) << i;
    EXPECT_EQ(list.w, common);
    // Entries 22 pixels high, 8 more with a separator; the list starts one pixel down.
    EXPECT_EQ(list.GetItem(1)->iy - list.GetItem(0)->iy, 22);
    EXPECT_EQ(list.GetItem(2)->iy - list.GetItem(1)->iy, 30);
    EXPECT_EQ(list.h, 1 + 22 + 30 + 22 + 6);
    // The bar: own widths (caption + 16), entries 18 high, the list 6 below the entry.
    EXPECT_EQ(bar.GetItem(0)->iw, TextWidth("View") + 16);
    EXPECT_EQ(bar.GetItem(1)->ix, bar.GetItem(0)->ix + bar.GetItem(0)->iw);
    EXPECT_EQ(list.x, bar.GetItem(0)->ix);
    EXPECT_EQ(list.y, bar.GetItem(0)->iy + 18 + 6);
}

TEST(CommandMenu, ALayoutAtTheSamePointRunsAgainWhenACaptionChanged)
{
    CCommandMenu bar, first, second;
    bar.Init(0, nullptr);
    bar.hasTab = true;
    first.Init(1, &bar);
    second.Init(1, &bar);
    CCommandMenuItem* a = bar.AddItem();
    a->SetSubMenu("App", &first, -1);
    bar.AddItem()->SetSubMenu("View", &second, -1);
    first.AddItem()->SetCommandEntry(UC_APP_PAUSE, 0);
    second.AddItem()->SetCommandEntry(UC_CAMERA_RESET, 0);
    bar.Layout(0, 0);
    // The tab takes the first 16 pixels.
    EXPECT_EQ(bar.x, 16);
    EXPECT_EQ(bar.tabX, 0);
    EXPECT_EQ(bar.tabY, -1);
    EXPECT_EQ(bar.tabH, 25);
    const int secondX = bar.GetItem(1)->ix;

    // Same point, nothing changed: nothing moves.
    bar.Layout(0, 0);
    EXPECT_EQ(bar.GetItem(1)->ix, secondX);

    // Same point, a longer caption: the next entry and its list move right.
    a->SetCaption("Application and settings");
    bar.Layout(0, 0);
    const int grown = TextWidth("Application and settings") - TextWidth("App");
    EXPECT_EQ(bar.GetItem(1)->ix, secondX + grown);
    EXPECT_EQ(second.x, secondX + grown);

    // A caption inside a list changes that list's width in place too.
    first.GetItem(0)->SetCaption("Pause the simulation for a while");
    bar.Layout(0, 0);
    EXPECT_EQ(first.w, TextWidth("Pause the simulation for a while") + 58);

    // A new point moves every sub-menu with the bar.
    bar.Layout(0, 40);
    EXPECT_EQ(second.y, 40 + 1 + 18 + 6);
}

TEST(CommandMenu, EnterOnACheckEntryAnswersItsCommandAndClosesTheList)
{
    GetKeyEventQueue().Clear();
    CCommandMenu bar, list;
    bar.Init(0, nullptr);
    bar.escapeToggles = true;
    list.Init(1, &bar);
    bar.AddItem()->SetSubMenu("View", &list, -1);
    list.AddItem()->SetCheckEntry(UC_VIEW_CLOSE_UP_WINDOW, 0);
    list.AddItem()->SetCommandEntry(UC_CAMERA_RESET, 0);
    bar.Layout(0, 0);
    bar.SetCollapsed(false);

    // Down opens the list; Enter on the check entry answers the command id and queues it.
    EXPECT_EQ(bar.HandleEvent(Key(DIK_DOWN)), 314);
    EXPECT_FALSE(list.collapsed);
    EXPECT_EQ(bar.HandleEvent(Key(DIK_RETURN)), UC_VIEW_CLOSE_UP_WINDOW);
    TKeyEvent queued;
    ASSERT_TRUE(GetKeyEventQueue().Pop(&queued));
    EXPECT_EQ(queued.command, UC_VIEW_CLOSE_UP_WINDOW);
    EXPECT_EQ(queued.flags & 0xa8000u, 0xa8000u);
    // ...and closes the list, although its command does not close menus of its own.
    ASSERT_EQ(GetUserCommand(UC_VIEW_CLOSE_UP_WINDOW)->flags & UCF_CLOSES_MENU, 0u);
    EXPECT_TRUE(list.collapsed);
    EXPECT_TRUE(bar.noHighlight);
    bar.noHighlight = false;

    // ...a command entry answers 314; a disabled one queues nothing.
    list.SetCollapsed(false);
    EXPECT_EQ(bar.HandleEvent(Key(DIK_DOWN)), 314);
    list.GetItem(1)->SetEnabled(false);
    EXPECT_EQ(bar.HandleEvent(Key(DIK_RETURN)), 314);
    EXPECT_FALSE(GetKeyEventQueue().Pop(&queued));

    // Escape: a list closes first, then the root drops its highlight, then collapses.
    EXPECT_EQ(bar.HandleEvent(Key(DIK_ESCAPE)), 314);
    EXPECT_TRUE(list.collapsed);
    EXPECT_FALSE(bar.noHighlight);
    EXPECT_EQ(bar.HandleEvent(Key(DIK_ESCAPE)), 314);
    EXPECT_TRUE(bar.noHighlight);
    EXPECT_FALSE(bar.collapsed);
    EXPECT_EQ(bar.HandleEvent(Key(DIK_ESCAPE)), 314);
    EXPECT_TRUE(bar.collapsed);
    // Without the main view's focus the root leaves Escape to others.
    bar.escapeToggles = false;
    EXPECT_EQ(bar.HandleEvent(Key(DIK_ESCAPE)), 0);
}

// Whatever its command, a chosen entry of a drop-down closes it (the bar stays, unlit); a
// disabled one does nothing. A press beside an open list closes it and is consumed; with no list
// open the press passes on.
TEST(CommandMenu, AChosenEntryOrAPressBesideTheListClosesIt)
{
    CCommandMenu bar, list, sub;
    bar.Init(0, nullptr);
    list.Init(1, &bar);
    sub.Init(1, &list);
    bar.AddItem()->SetSubMenu("Model editor", &list, -1);
    list.AddItem()->SetCommandEntry(UC_DLG_NEW_PART_MASS, 0);
    list.AddItem()->SetCheckEntry(UC_VIEW_CLOSE_UP_WINDOW, 0);
    list.AddItem()->SetRadioEntry(UC_MODEL_RESET_POSITION_AUTO, 0);
    list.AddItem()->SetSubMenu("More", &sub, -1);
    sub.AddItem()->SetCommandEntry(UC_AMBIENT_WIND_PRESET_CALM, 0);
    bar.Layout(0, 0);
    bar.SetCollapsed(false);
    struct
    {
        CCommandMenu* menu;
        int item;
        int command;
    } const cases[] = {{&list, 0, UC_DLG_NEW_PART_MASS},
                       {&list, 1, UC_VIEW_CLOSE_UP_WINDOW},
                       {&list, 2, UC_MODEL_RESET_POSITION_AUTO},
                       {&sub, 0, UC_AMBIENT_WIND_PRESET_CALM}};
    for (const auto& c : cases)
    {
        ASSERT_EQ(GetUserCommand(c.command)->flags & UCF_CLOSES_MENU, 0u) << c.command;
        GetKeyEventQueue().Clear();
        bar.noHighlight = false;
        bar.SelectItem(0);
        if (c.menu == &sub)
            list.SelectItem(3);
        ASSERT_FALSE(c.menu->collapsed);
        CommandMenuExecute(c.menu->GetItem(c.item));
        TKeyEvent queued;
        ASSERT_TRUE(GetKeyEventQueue().Pop(&queued)) << c.command;
        EXPECT_EQ(queued.command, c.command);
        EXPECT_TRUE(list.collapsed && sub.collapsed) << c.command;
        EXPECT_FALSE(bar.collapsed);
        EXPECT_TRUE(bar.noHighlight);
    }

    // A disabled entry leaves the list as it is.
    GetKeyEventQueue().Clear();
    bar.SelectItem(0);
    list.GetItem(0)->SetEnabled(false);
    CommandMenuExecute(list.GetItem(0));
    TKeyEvent queued;
    EXPECT_FALSE(GetKeyEventQueue().Pop(&queued));
    EXPECT_FALSE(list.collapsed);

    // A press on no entry while the list is open closes it and goes no further.
    TKeyEvent press;
    press.Init(KEY_MOUSE_LEFT, KEYF_PRESS, 0.0f);
    EXPECT_EQ(bar.HandleEvent(press), 314);
    EXPECT_TRUE(list.collapsed);
    EXPECT_FALSE(bar.collapsed);
    EXPECT_EQ(bar.HandleEvent(press), 0) << "with no list open the press is the view's";
}

class TopMenuTest : public CFlyFixture
{
protected:
    void SetUp() override
    {
        CFlyFixture::SetUp();
        s_Mouse = TCommandMenuMouse{};
        SetCommandMenuMouseReader(FakeMouse);
    }
    void TearDown() override
    {
        SetCommandMenuMouseReader(nullptr);
        CFlyFixture::TearDown();
    }
    // A key through the fly screen's key chain as the keyboard delivers it.
    int Press(int key) { return m_pFly->DeliverKeyEvent(Key(key)); }
};

TEST_F(TopMenuTest, TheBarHoldsItsGroupsInOrderAndTheListsTheirEntries)
{
    CProcFly& fly = Enter();
    CCommandMenu* bar = fly.GetTopMenuBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(fly.GetTopMenuMode(), 1);
    EXPECT_FALSE(bar->collapsed);
    EXPECT_TRUE(bar->hasTab);
    // Without plug-in and developer mode: ten groups and help, no plug-in list, no debug lists.
    const int expected[] = {0, 1, 2, 6, 3, 4, 7, 10, 11, 12, 16};
    ASSERT_EQ(bar->GetItemCount(), 11);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(bar->GetItem(i)->subMenu, fly.GetTopMenuList(expected[i])) << i;

    // Every user command of the groups the fly screen executes is reachable.
    EXPECT_TRUE(Has(ListOf(fly, 0), UC_APP_EXIT_APPLICATION));
    EXPECT_FALSE(Has(ListOf(fly, 0), UC_APP_EDIT_SCENARIO)) << "developer mode only";
    EXPECT_TRUE(Has(ListOf(fly, 2), UC_VIEW_CLOSE_UP_WINDOW));
    EXPECT_TRUE(Has(ListOf(fly, 4), UC_MODEL_RESET_POSITION_TIME_MACHINE_AUTO));
    EXPECT_EQ(ListOf(fly, 3)->GetItemCount(), 23);
    EXPECT_EQ(ListOf(fly, 0)->FindItem(UC_APP_LANGUAGE_EN)->caption.Compare("English"), 0);

    // No function-control maps are stored here: the controls list offers Mouse and Keys, then the
    // key definitions and the keyboard axes.
    CCommandMenu* ctrl = ListOf(fly, 11);
    ASSERT_EQ(ctrl->GetItemCount(), 5);
    EXPECT_EQ(ctrl->GetItemCommand(0), UC_APP_CONTROLLERS_J2);
    EXPECT_EQ(ctrl->GetItem(1)->caption.Compare("Mouse"), 0);
    EXPECT_EQ(ctrl->GetItem(2)->caption.Compare("Keys"), 0);
    EXPECT_TRUE(ctrl->GetItem(2)->separator);
    EXPECT_EQ(ctrl->GetItemCommand(3), UC_MENU_KEY_DEF);
    EXPECT_EQ(ctrl->GetItemCommand(4), UC_MENU_KEY_AXIS);
    EXPECT_STREQ(fly.GetControlMapEntryName(1), "Keys");
}

// Each row: a command carried out as its key would, then the entry's mirrored state one frame
// later; the same command again flips it back where it toggles.
struct TStateRow
{
    int entry;
    int command;
    bool checkedAfter;
    bool toggles;
};

TEST_F(TopMenuTest, EntriesMirrorTheFlyScreensStatesOneFrameAfterACommand)
{
    CProcFly& fly = Enter();
    Frame();
    CCommandMenu* bar = fly.GetTopMenuBar();
    const TStateRow rows[] = {
        {UC_VIEW_CLOSE_UP_WINDOW, UC_VIEW_CLOSE_UP_WINDOW, true, false},
        {UC_CAMERA_CONTROLS, UC_CAMERA_CONTROLS, !bar->FindItem(UC_CAMERA_CONTROLS)->checked, true},
        {UC_VIEW_SHOW_MODEL_GR_ENHANCEMENT, UC_VIEW_SHOW_MODEL_GR_ENHANCEMENT, true, true},
        {UC_MODEL_RESET_POSITION_AUTO, UC_MODEL_RESET_POSITION_AUTO, true, false},
        {UC_MODEL_RESET_POSITION_MANUAL, UC_MODEL_RESET_POSITION_AUTO, false, false},
        {UC_MODEL_RESET_POSITION_MANUAL, UC_MODEL_RESET_POSITION_MANUAL, true, false},
    };
    for (const TStateRow& row : rows)
    {
        SCOPED_TRACE(GetUserCommandName(row.entry));
        CCommandMenuItem* item = bar->FindItem(row.entry);
        ASSERT_NE(item, nullptr);
        GetKeyEventQueue().PushCommand(row.command, KEYF_PRESS);
        Frame();
        EXPECT_EQ(item->checked, row.checkedAfter);
        if (row.toggles)
        {
            GetKeyEventQueue().PushCommand(row.command, KEYF_PRESS);
            Frame();
            EXPECT_EQ(item->checked, !row.checkedAfter);
        }
    }
    // Equipment the trainer lacks disables its entries, with the reason in the help.
    CCommandMenuItem* parachute = bar->FindItem(UC_MODEL_PARACHUTE);
    EXPECT_FALSE(parachute->enabled);
    EXPECT_FALSE(parachute->extraHelp.IsEmpty());
    EXPECT_FALSE(bar->FindItem(UC_PLUGIN_UNLOAD)->enabled) << "no plug-in loaded";
    EXPECT_FALSE(bar->FindItem(UC_PLUGIN_SHOW_HELP)->enabled);
    // The active map is checked among the controls entries.
    const int active = bar->FindItem(UC_APP_CONTROLLER_MENU_ITEM_0)->checked +
                       bar->FindItem(UC_APP_CONTROLLER_MENU_ITEM_0 + 1)->checked;
    EXPECT_LE(active, 1);
}

// A stored map whose transmitter is not plugged in stays on the controls list, checked while it
// is the chosen one and saying that its device is absent; choosing Keys moves the check.
TEST_F(TopMenuTest, TheControlsListMarksTheChosenMapAndSaysWhenItsDeviceIsAbsent)
{
    CFunctionControlMapManager maps;
    CFunctionControlMap* transmitter = new CFunctionControlMap;
    transmitter->MAP_NAME = "FS-i6S";
    transmitter->m_Entries[FN_THROTTLE].EN = true;
    transmitter->m_Entries[FN_THROTTLE].CONTROLLER = "FS-i6S";
    maps.SetActive(maps.AppendMap(transmitter));
    g_pFunctionControlMapManager = &maps;
    CProcFly& fly = Enter();
    Frame();
    CCommandMenu* ctrl = ListOf(fly, 11);
    CCommandMenuItem* stored = ctrl->FindItem(UC_APP_CONTROLLER_MENU_ITEM_0);
    CCommandMenuItem* keys = ctrl->FindItem(UC_APP_CONTROLLER_MENU_ITEM_0 + 2);
    ASSERT_TRUE(stored && keys);
    EXPECT_STREQ(stored->caption.Get(), "FS-i6S (not connected)");
    EXPECT_TRUE(stored->checked);
    EXPECT_STREQ(fly.GetControlMapEntryName(2), "Keys");
    EXPECT_FALSE(keys->checked);

    GetKeyEventQueue().PushCommand(UC_APP_CONTROLLER_MENU_ITEM_0 + 2, KEYF_PRESS);
    Frame();
    EXPECT_STREQ(maps.GetActiveMapName(), "Keys");
    EXPECT_TRUE(keys->checked);
    EXPECT_FALSE(stored->checked);
    EXPECT_STREQ(stored->caption.Get(), "FS-i6S (not connected)");
    g_pFunctionControlMapManager = nullptr;
}

TEST_F(TopMenuTest, TheKeyboardReachesAnEntryAndItsCommandActsAsItsKeyDoes)
{
    CProcFly& fly = Enter();
    Frame();
    CCommandMenu* bar = fly.GetTopMenuBar();
    ASSERT_TRUE(fly.GetViewConfig().IsFocused(fly.GetMainView()));
    // The bar starts open without a highlight: arrows stay the pilot's.
    EXPECT_EQ(Press(DIK_RIGHT), 0);
    // Escape closes the bar, Escape again opens it with the highlight on the first group.
    EXPECT_EQ(Press(DIK_ESCAPE), 314);
    EXPECT_TRUE(bar->collapsed);
    EXPECT_EQ(Press(DIK_ESCAPE), 314);
    EXPECT_FALSE(bar->collapsed);
    EXPECT_FALSE(bar->noHighlight);
    // View is the third group (selecting a group opens its list); its fifth entry the close-up
    // window.
    EXPECT_EQ(Press(DIK_RIGHT), 314);
    EXPECT_FALSE(fly.GetTopMenuList(1)->collapsed);
    EXPECT_EQ(Press(DIK_RIGHT), 314);
    EXPECT_TRUE(fly.GetTopMenuList(1)->collapsed);
    CCommandMenu* view = fly.GetTopMenuList(2);
    EXPECT_FALSE(view->collapsed);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Press(DIK_DOWN), 314);
    EXPECT_EQ(fly.GetOpenTopMenuCommand(), UC_VIEW_CLOSE_UP_WINDOW);
    EXPECT_EQ(Press(DIK_RETURN), UC_VIEW_CLOSE_UP_WINDOW);
    CView* closeUp = fly.GetViewConfig().GetView(FV_CLOSEUP);
    EXPECT_FALSE(closeUp->IsVisible() || closeUp->IsShowPending()) << "queued, not yet run";
    Frame();
    EXPECT_TRUE(closeUp->IsVisible() || closeUp->IsShowPending());
    Frame();
    EXPECT_TRUE(bar->FindItem(UC_VIEW_CLOSE_UP_WINDOW)->checked);

    // The same command from its key (a press without the menu) acts the same way, and the
    // entry follows the view whatever moved it.
    EXPECT_EQ(Command(UC_VIEW_CLOSE_UP_WINDOW), UC_VIEW_CLOSE_UP_WINDOW);
    Frame();
    EXPECT_EQ(bar->FindItem(UC_VIEW_CLOSE_UP_WINDOW)->checked, closeUp->IsVisible() || closeUp->IsShowPending());

    // The entry closed the list; a rebuild keeps an open list and its entry.
    EXPECT_EQ(fly.GetOpenTopMenuCommand(), 0);
    fly.ReopenTopMenuAt(UC_VIEW_CLOSE_UP_WINDOW);
    fly.TopMenu_ReInit(0);
    EXPECT_EQ(fly.GetOpenTopMenuCommand(), UC_VIEW_CLOSE_UP_WINDOW);
    EXPECT_FALSE(fly.GetTopMenuList(2)->collapsed);
}

// A modal window shown while a list of the bar is open (the model's save window) gets the typed
// keys: the arrows do not move the list's highlight under it.
TEST_F(TopMenuTest, AModalWindowOverAnOpenListGetsTheTypedKeys)
{
    CProcFly& fly = Enter();
    Frame();
    EXPECT_EQ(Press(DIK_ESCAPE), 314);
    EXPECT_EQ(Press(DIK_ESCAPE), 314);
    EXPECT_EQ(Press(DIK_RIGHT), 314);
    EXPECT_EQ(Press(DIK_RIGHT), 314);
    ASSERT_FALSE(fly.GetTopMenuList(2)->collapsed);
    fly.GetViewConfig().ShowView(fly.GetViewConfig().GetView(FV_SAVE_MODEL), true);
    Frame();
    ASSERT_TRUE(fly.GetViewConfig().GetAdmin()->IsModalViewActive());
    const int entry = fly.GetOpenTopMenuCommand();
    ASSERT_NE(entry, 0) << "the list stays open beside the window";
    Press(DIK_DOWN);
    Press(DIK_DOWN);
    EXPECT_EQ(fly.GetOpenTopMenuCommand(), entry);
}

TEST_F(TopMenuTest, AnOpenBarAutoHidesOnlyWhileTheModelMoves)
{
    CProcFly& fly = Enter();
    // The mouse away from the top row (which would re-open a collapsed bar).
    s_Mouse.x = s_Mouse.y = 300;
    Frame();
    CCommandMenu* bar = fly.GetTopMenuBar();
    // Standing still: open however long nobody touches it.
    for (int i = 0; i < 8 * 60; ++i)
    {
        Frame();
        bar->RunIdleCollapse();
    }
    EXPECT_FALSE(bar->collapsed);
    EXPECT_FALSE(bar->autoHide);
    // Moving faster than 0.5 km/h (held there by the pause): 5 s without interaction
    // collapse it, not sooner.
    fly.SetPause(true);
    Body().m_Velocity = TVec3{0.5f, 0.0f, 0.0f};
    Frame();
    EXPECT_TRUE(bar->autoHide);
    bar->RestartIdleClock();
    for (int i = 0; i < 4 * 60; ++i)
    {
        Frame();
        bar->RunIdleCollapse();
    }
    EXPECT_FALSE(bar->collapsed);
    for (int i = 0; i < 2 * 60; ++i)
    {
        Frame();
        bar->RunIdleCollapse();
    }
    EXPECT_TRUE(bar->collapsed);
    // The top pixel row re-opens it once the idle time has passed.
    s_Mouse.y = 0;
    Frame();
    EXPECT_FALSE(bar->collapsed);
}

// The bar is laid out when the window changes size, not in every frame: a caption grown since
// stays where it was drawn until the window's next size change places the entries anew.
TEST_F(TopMenuTest, TheBarIsLaidOutAgainWhenTheWindowChangesSizeNotEachFrame)
{
    CProcFly& fly = Enter();
    Frame();
    CCommandMenu* bar = fly.GetTopMenuBar();
    ASSERT_GE(bar->GetItemCount(), 2);
    const int secondX = bar->GetItem(1)->ix;
    bar->GetItem(0)->SetCaption("A first caption much longer than it was");
    Frames(3);
    EXPECT_EQ(bar->GetItem(1)->ix, secondX) << "laid out again in a frame";
    fly.Reshape();
    EXPECT_GT(bar->GetItem(1)->ix, secondX) << "not laid out for the window's new size";
}

// The start options panel's FPV choice switches the first-person setup on and off again:
// instrument panel, on-screen display and the main camera together.
TEST_F(TopMenuTest, TheStartOptionsFpvChoiceSwitchesPanelOsdAndCameraTogether)
{
    CProcFly& fly = Enter();
    Frame();
    auto* options = dynamic_cast<CViewStartOptions*>(fly.GetViewConfig().GetView(FV_START_OPTIONS));
    ASSERT_NE(options, nullptr);
    ASSERT_NE(g_pCameraMain, nullptr);
    options->Choose(6);
    EXPECT_EQ(fly.m_nInstrumentPanelMode, 1);
    EXPECT_EQ(fly.GetOsdMode(), 2);
    EXPECT_EQ(g_pCameraMain->GetMode(), MODE_RELATIVE);
    options->Choose(6);
    EXPECT_EQ(fly.m_nInstrumentPanelMode, 2);
    EXPECT_EQ(fly.GetOsdMode(), 1);
    EXPECT_EQ(g_pCameraMain->GetMode(), ZOOM_MANUAL);
}
