// The fly screen's top menu: a bar of command groups at the top-left corner whose drop-down
// lists hold every user command of the fly screen. Entries only queue their commands; the
// executor carries them out and the menu mirrors the resulting states (checked, enabled) once
// per frame. Built at Init and rebuilt when the model, the scenario or the view configuration
// changes what it must show (see P_ProcFly.h).
#include "fly/FLY_Modes.h"
#include "fly/P_ProcFly.h"

#include <cstring>

#include "core/ConfigSet.h"
#include "core/DebugView.h"
#include "core/Log.h"
#include "core/Translator.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/RigidBody.h"
#include "fly/FLY_Camera.h"
#include "fly/FLY_CommandMenu.h"
#include "fly/FLY_GameMode.h"
#include "fly/FLY_OsdOverlay.h"
#include "graphics/GR_Sprite.h"
#include "input/J2_FunctionControlMap.h"
#include "input/J2_KeyEvent.h"
#include "parts/T_ModelInfo.h"
#include "parts/T_Radio.h"
#include "parts/T_RadioFlightMode.h"
#include "parts/T_Receiver.h"
#include "plugin/PluginAdmin.h"
#include "plugin/PluginLoaderDLL.h"
#include "scenario/SCN_Installations.h"
#include "scenario/SCN_Scenario.h"
#include "views/V_DialogEditModel.h"
#include "views/V_GraphicEditModel.h"
#include "views/V_ScenarioArchive.h"
#include "views/V_ViewAdmin.h"
#include "views/V_ViewFly.h"

namespace
{
const char kSrc[] = "src/FLY_TopMenu";

// Menu array: 0..16 the drop-down lists by command group, 18 the bar.
enum
{
    TM_APP = 0, TM_TRAINING = 1, TM_VIEW = 2, TM_MODEL = 3, TM_TAKEOFF = 4, TM_SOUND = 5, TM_INSTRUMENTS = 6,
    TM_AMBIENT = 7, TM_GR_EDIT = 8, TM_EDITOR_CREATE = 9, TM_REC = 10, TM_CTRL = 11, TM_PLUGIN = 12, TM_DLL = 13,
    TM_DEBUG1 = 14, TM_DEBUG2 = 15, TM_HELP = 16, TM_BAR = 18,
};

// When an entry of a group table is added.
enum { IF_ALWAYS = 0, IF_DEVELOPER, IF_SCN_OPTIONS, IF_PLUGIN_DEVELOPER };

struct TMenuRow
{
    int command;
    uint8_t kind;    // CMI_COMMAND, CMI_CHECK, CMI_RADIO
    uint8_t style;   // CMS_SEPARATOR
    uint8_t when;
};

#define CMD(c) {UC_##c, CMI_COMMAND, 0, IF_ALWAYS}
#define CMDS(c) {UC_##c, CMI_COMMAND, CMS_SEPARATOR, IF_ALWAYS}
#define CHK(c) {UC_##c, CMI_CHECK, 0, IF_ALWAYS}
#define CHKS(c) {UC_##c, CMI_CHECK, CMS_SEPARATOR, IF_ALWAYS}
#define RAD(c) {UC_##c, CMI_RADIO, 0, IF_ALWAYS}

const TMenuRow kApp[] = {
    CMD(APP_LOAD_MODEL), CMD(APP_LOAD_MODEL_AIRPLANE), CMD(APP_LOAD_MODEL_HELI), CMDS(APP_LOAD_MODEL_MULTIROTOR),
    CMDS(APP_LOAD_SCENARIO), CMD(APP_DBGS), CMD(APP_IMPORT_SCENARIO), CMD(APP_EXPORT_SCENARIO),
    CMDS(APP_DELETE_SCENARIO), {UC_APP_EDIT_SCENARIO, CMI_COMMAND, CMS_SEPARATOR, IF_DEVELOPER}, CMD(APP_PAUSE),
    CMD(MODEL_TIME_X2), CMD(MODEL_TIME_DIV2), CMDS(MODEL_TIME_NORMAL), CMD(SETTINGS), CMDS(APP_LANGUAGE_EN),
    CMD(APP_EXIT_APPLICATION)};
const TMenuRow kTraining[] = {
    CMD(APP_TRAINING_A_BASIC), CMDS(APP_TRAINING_A_PYLON), CMD(APP_TRAINING_M_BASIC),
    CMD(APP_TRAINING_M_VLOS_PILOT), CMD(APP_TRAINING_M_EXAM_AESA), CMD(APP_TRAINING_M_EXAM_AESA_W),
    CMDS(APP_TRAINING_M_EXAM_HU), CMDS(APP_TRAINING_H_BASIC), CHKS(APP_GAME_MODE_ENABLE),
    CHKS(APP_ASTEROIDS_ENABLE), CMD(MENU_SEL_USER), CMD(MENU_SESSION), CMD(MENU_CERTIFICATE)};
const TMenuRow kView[] = {
    CMD(CAMERA_ZOOM_MANUAL), CMD(CAMERA_MODE_FOLLOW), CMD(CAMERA_MODE_RELATIVE), CMDS(CAMERA_MODE_FREE),
    CHK(VIEW_CLOSE_UP_WINDOW), CMD(CAMERA_CLOSEUP_MODE_FOLLOW), CMD(CAMERA_CLOSEUP_MODE_ZOOM_AUTO),
    CMDS(CAMERA_CLOSEUP_MODE_FPV), CHKS(VIEW_MAP_WINDOW), CMDS(CAMERA_RESET), CHKS(CAMERA_CONTROLS),
    CHK(VIEW_SHOW_MODEL_GR_ENHANCEMENT)};
const TMenuRow kInstruments[] = {
    CMD(VIEW_INSTRUMENT_PANEL_NEXT), CMD(VIEW_INSTRUMENT_HIDE), CMDS(VIEW_INSTRUMENT_PANEL_SET_DEFAULT_POS),
    CMDS(VIEW_INSTRUMENT_VARIO), CMD(VIEW_OSD_MODE_NEXT), RAD(VIEW_OSD_MODE_HIDE), RAD(VIEW_OSD_MODE_STANDARD_TEXT),
    RAD(VIEW_OSD_MODE_STANDARD_NAV), RAD(VIEW_OSD_MODE_PLUGIN_DJI), RAD(VIEW_OSD_MODE_PLUGIN_IKARUS),
    RAD(VIEW_OSD_MODE_PLUGIN_ZUR)};
const TMenuRow kModel[] = {
    CMD(MODEL_GRAPHIC_OPTIONS), CMDS(MODEL_TUNE), CMD(MODEL_EDITOR), CMDS(APP_SAVE_MODEL),
    CMD(MODEL_FUEL_BATT_RECHARGE), CMD(MODEL_START_STOP_ENGINES), CMD(MODEL_LANDING_GEAR), CMD(MODEL_FLAPS),
    CMD(MODEL_BRAKES), CMD(MODEL_THROTTLE_HOLD), CMDS(MODEL_LIGHTS), CMD(MODEL_FLIGHT_MODE_0),
    CMD(MODEL_FLIGHT_MODE_1), CMD(MODEL_FLIGHT_MODE_2), CMD(MODEL_ALT_HOLD), CMD(MODEL_LOW_SPEED_MODE),
    CMDS(MODEL_COURSE_LOCK), CMD(MODEL_RTH), CMDS(MODEL_PARACHUTE), CMD(MODEL_FPV_CAMERA_STABILISER),
    CMDS(MODEL_FPV_CAMERA_GIMBAL_CENTER), CHK(MODEL_FUEL_BATT_FREEZE), CHK(MODEL_FUEL_MIN_FREEZE)};
const TMenuRow kTakeoff[] = {
    CMD(MODEL_PREDEF_RESET_POSITION_1), CMD(MODEL_PREDEF_RESET_POSITION_2), CMDS(MODEL_PREDEF_RESET_POSITION_3),
    CMD(MODEL_HAND_LAUNCH), CMDS(MODEL_SET_ALTITUDE_100M), CMD(MODEL_RESET_POSITION),
    CMD(MODEL_RESET_POSITION_TIME_MACHINE), CMDS(MODEL_RESET_POSITION_UPRIGHT), RAD(MODEL_RESET_POSITION_MANUAL),
    RAD(MODEL_RESET_POSITION_AUTO), RAD(MODEL_RESET_POSITION_UPRIGHT_AUTO),
    RAD(MODEL_RESET_POSITION_TIME_MACHINE_AUTO)};
const TMenuRow kAmbient[] = {
    {UC_SCN_OPTIONS, CMI_COMMAND, CMS_SEPARATOR, IF_SCN_OPTIONS}, CMDS(AMBIENT_WIND_CONFIG),
    CMD(AMBIENT_WIND_PRESET_CALM), CMD(AMBIENT_WIND_PRESET_MILD), CMD(AMBIENT_WIND_PRESET_STRONG),
    CMD(AMBIENT_WIND_PRESET_HEAVY), CMDS(AMBIENT_WIND_PRESET_CROSS), CMDS(AMBIENT_WIND_CONFIG_THERMAL),
    CMD(AMBIENT_TIMEOFDAY_DAY), CMDS(AMBIENT_TIMEOFDAY_NIGHT), CMD(RESTRICTIONS_MAX_ALT),
    CMD(RESTRICTIONS_MAX_DIST), CMD(RESTRICTIONS_UNINVOLVED_PERSONS)};
const TMenuRow kRec[] = {CMD(RECORDING_START), CMDS(RECORDING_PLAY), CMD(CAMERA_SNAPSHOT)};
const TMenuRow kPluginTail[] = {
    CHK(PLUGIN_SHOW_HELP), CHK(PLUGIN_SHOW_CONTROLS),
    {UC_PLUGIN_SHOW_DEBUG_INFO, CMI_CHECK, 0, IF_PLUGIN_DEVELOPER},
    {UC_PLUGIN_RELOAD, CMI_COMMAND, CMS_SEPARATOR, IF_PLUGIN_DEVELOPER}, CMD(PLUGIN_UNLOAD)};
const TMenuRow kHelp[] = {CMD(HELP_HELP), CMD(HELP_ABOUT)};
const TMenuRow kGrEdit[] = {CMD(APP_SAVE_MODEL), CMDS(MODEL_EDITOR_EXIT), CHKS(DLG_GROUP_EDITING),
                            CMD(DLG_TEMPLATE_DELETE), CMDS(DLG_TEMPLATE_SAVE), CMD(DLG_DELETE_PART)};
const TMenuRow kEditorCreate[] = {
    CMD(DLG_NEW_PART_RADIO_FLIGHT_MODE), CMD(DLG_NEW_PART_WING3), CMD(DLG_NEW_PART_WHEEL3),
    CMD(DLG_NEW_PART_BATTERY), CMDS(DLG_NEW_PART_FUEL_TANK), CMD(DLG_NEW_PART_ENGINE), CMD(DLG_NEW_PART_MOTOR),
    CMD(DLG_NEW_PART_JET_ENGINE), CMDS(DLG_NEW_PART_PROP), CMD(DLG_NEW_PART_SERVO),
    CMD(DLG_NEW_PART_TRANSFORMATION), CMD(DLG_NEW_PART_SPEED_CONTROLLER), CMD(DLG_NEW_PART_GYRO),
    CMD(DLG_NEW_PART_MULTIROTOR_MIX), CMD(DLG_NEW_PART_AUTOPILOT), CMDS(DLG_NEW_PART_MIX_ONBOARD),
    CMD(DLG_NEW_PART_MASS), CMD(DLG_NEW_PART_COLLISION_POINT), CMD(DLG_NEW_PART_INPUT_FORCE),
    CMD(DLG_NEW_PART_LIGHT), CMDS(DLG_NEW_PART_CAMERA), CMD(DLG_NEW_PART_CLUTCH), CMD(DLG_NEW_PART_GEARBOX),
    CMD(DLG_NEW_PART_ROTOR)};
const TMenuRow kDebug1[] = {
    CHK(VIEW_MODEL_PHYSIC), CHK(VIEW_MODEL_ARTISTIC), CHK(VIEW_MODEL_FORCES), CHK(DEBUG_INERTIA),
    CHKS(DEBUG_MODEL_3D), CMD(DEBUG_PART_INFO), CMD(DEBUG_SELECT_PREV_PART), CMDS(DEBUG_SELECT_NEXT_PART),
    CHK(MODEL_CRASH_INHIBIT), CHK(MODEL_POSITION_FREEZE), CMD(DEBUG_MODEL_IN_FRONT_OF_CAMERA),
    CHKS(DEBUG_HAND_LAUNCH), CMDS(DEBUG_FUEL_MIN), CHK(DEBUG_WIND), CHK(DEBUG_NIGHT),
    CHKS(DEBUG_NIGHT_AIR_TRAFFIC), CHKS(DEBUG_BIRDS), CHKS(DEBUG_PERSONS), CHK(DEBUG_CAMERA),
    CMDS(DEBUG_CAMERA_PATH), CMD(DEBUG_MODEL_SNAPSHOT_VIEW), CMDS(DEBUG_SNAPSHOT_MODE),
    CHK(DEBUG_TERRAIN_ROUGHNESS), CMD(DEBUG_COLLISION_TRINGLES), CHK(DEBUG_TIME_STATS), CHK(DEBUG_TIME_HOG),
    CHKS(DEBUG_TIME_DELAY)};
const TMenuRow kDebug2[] = {
    CHK(DEBUG_VIEW_CONFIG), CMD(DEBUG_OSG_INIT_CRASH), CMD(DEBUG_GRAPHIC_STATE), CMD(DEBUG_WIREFRAME),
    CMDS(DEBUG_800x600), CHK(DEBUG_SCENEGRAPH_STATS), CHK(DEBUG_SCENE_MAIN), CHK(DEBUG_SCENE_LIGHTS),
    CHK(DEBUG_SCENARIO), CHK(DEBUG_SCENE_OBJECT_ADMIN), CHKS(DEBUG_TEXTURE_INFO), CHK(DEBUG_MOUSE_RECTS),
    CHK(DEBUG_CONTROL_PAGE_BOUNDING_RECTS), CMDS(DEBUG_LAMP_TEST), CHK(DEBUG_INPUT_DATA), CHK(DEBUG_KEY_EVENTS),
    CHK(DEBUG_CURSOR), CMDS(DEBUG_STRINGS), CHK(DEBUG_SOUND_ADMIN), CHK(DEBUG_CONTROLLER_MANAGER),
    CHK(DEBUG_NETWORK), CHK(DEBUG_USER_STATS)};

#undef CMD
#undef CMDS
#undef CHK
#undef CHKS
#undef RAD

const int kMaxControlMaps = 16;

bool DeveloperMode() { return g_bDeveloperMode || g_bPluginDeveloperMode; }

const char* Text(const char* key) { return g_pTranslator ? g_pTranslator->GetText(key) : key; }

// The scenario's own options: the installations of the site that has them.
bool ScenarioOffersOptions() { return g_pSCN_INS != nullptr; }

// 0.5 km/h, squared, in m/s.
const float kTopMenuMovingSpeedSq = 0.019290125f;

const TMenuRow kControllers[] = {{UC_APP_CONTROLLERS_J2, CMI_COMMAND, CMS_SEPARATOR, IF_ALWAYS}};

template <size_t N>
void AddRows(CCommandMenu& list, const TMenuRow (&rows)[N], bool debugGroup)
{
    for (const TMenuRow& row : rows)
    {
        if (row.when == IF_DEVELOPER && !DeveloperMode())
            continue;
        if (row.when == IF_SCN_OPTIONS && !ScenarioOffersOptions())
            continue;
        if (row.when == IF_PLUGIN_DEVELOPER && !g_bPluginDeveloperMode)
            continue;
        // Developer commands of the debug groups only in developer mode.
        const TUserCommand* c = GetUserCommand(row.command);
        if (debugGroup && c && (c->flags & UCF_DEVELOPER) && !g_bDeveloperMode)
            continue;
        CCommandMenuItem* item = list.AddItem();
        if (row.kind == CMI_CHECK)
            item->SetCheckEntry(row.command, row.style);
        else if (row.kind == CMI_RADIO)
            item->SetRadioEntry(row.command, row.style);
        else
            item->SetCommandEntry(row.command, row.style);
    }
}

CPartRadio* Radio() { return g_pEngineDynamic ? g_pEngineDynamic->m_pRadio : nullptr; }
}  // namespace

// ---------------------------------------------------------------- building

CCommandMenu* CProcFly::GetTopMenuList(int index) const
{
    return m_pTopMenu && index >= 0 && index < TOP_MENU_COUNT ? &m_pTopMenu[index] : nullptr;
}

CCommandMenu* CProcFly::GetTopMenuBar() const { return GetTopMenuList(TM_BAR); }

int CProcFly::TopMenuBarBottom() const
{
    const CCommandMenu* bar = GetTopMenuBar();
    return bar && !bar->collapsed && bar->h > 0 ? bar->y + bar->h : 0;
}

void CProcFly::FreeTopMenu()
{
    if (!m_pTopMenu)
        return;
    ReleaseTopMenuGraphics();
    delete[] m_pTopMenu;
    m_pTopMenu = nullptr;
    m_ControlMapItems.clear();
    m_ControlMapNames.clear();
}

void CProcFly::BuildTopMenu(int mode)
{
    FreeTopMenu();
    m_nTopMenuMode = mode;
    m_bTopMenuDeveloper = DeveloperMode();
    m_pTopMenu = new CCommandMenu[TOP_MENU_COUNT];
    CCommandMenu& bar = m_pTopMenu[TM_BAR];
    bar.Init(0, nullptr);
    for (int i = 0; i < TM_BAR; ++i)
        if (i != TM_SOUND && i != 17 && (mode == 2 || (i != TM_GR_EDIT && i != TM_EDITOR_CREATE)))
            m_pTopMenu[i].Init(1, &bar);

    // The bar's entries in their order on screen.
    std::vector<int> order;
    if (mode == 2)
        order = {TM_GR_EDIT, TM_EDITOR_CREATE};
    for (int i : {TM_APP, TM_TRAINING, TM_VIEW, TM_INSTRUMENTS, TM_MODEL, TM_TAKEOFF, TM_AMBIENT, TM_REC, TM_CTRL,
                  TM_PLUGIN})
        order.push_back(i);
    // The loaded plug-in's own list, under its name.
    if (g_pPluginLoaderDLL)
        order.push_back(TM_DLL);
    order.push_back(TM_HELP);
    if (DeveloperMode())
    {
        order.push_back(TM_DEBUG1);
        order.push_back(TM_DEBUG2);
    }
    for (int list : order)
        bar.AddItem()->SetSubMenu(list == TM_DLL ? g_pPluginLoaderDLL->m_Name.Get() : GetUserCommandGroupName(list),
                                  &m_pTopMenu[list], -1);

    AddRows(m_pTopMenu[TM_APP], kApp, false);
    // The language entry names its language in that language.
    if (CCommandMenuItem* english = m_pTopMenu[TM_APP].FindItem(UC_APP_LANGUAGE_EN))
        english->SetCaption("English");
    AddRows(m_pTopMenu[TM_TRAINING], kTraining, false);
    AddRows(m_pTopMenu[TM_VIEW], kView, false);
    AddRows(m_pTopMenu[TM_INSTRUMENTS], kInstruments, false);
    AddRows(m_pTopMenu[TM_MODEL], kModel, false);
    AddRows(m_pTopMenu[TM_TAKEOFF], kTakeoff, false);
    AddRows(m_pTopMenu[TM_AMBIENT], kAmbient, false);
    AddRows(m_pTopMenu[TM_REC], kRec, false);
    BuildControlMapEntries();
    BuildPluginMenuEntries();
    AddRows(m_pTopMenu[TM_PLUGIN], kPluginTail, false);
    AddRows(m_pTopMenu[TM_HELP], kHelp, false);
    if (mode == 2)
    {
        AddRows(m_pTopMenu[TM_GR_EDIT], kGrEdit, false);
        AddRows(m_pTopMenu[TM_EDITOR_CREATE], kEditorCreate, false);
    }
    if (DeveloperMode())
    {
        AddRows(m_pTopMenu[TM_DEBUG1], kDebug1, true);
        AddRows(m_pTopMenu[TM_DEBUG2], kDebug2, true);
    }

    bar.SetCollapsed(false);
    bar.hasTab = true;
    bar.Layout(0, 0);
    // Open, without a highlight: the arrows and Enter stay the pilot's until the mouse or
    // Escape asks for the menu.
    bar.noHighlight = true;
    bar.CollapseSubMenus();
}

void CProcFly::BuildControlMapEntries()
{
    CCommandMenu& list = m_pTopMenu[TM_CTRL];
    AddRows(list, kControllers, false);
    m_ControlMapItems.clear();
    m_ControlMapNames.clear();
    CFunctionControlMapManager* maps = g_pFunctionControlMapManager;
    const int stored = maps ? std::min(maps->GetMapCount(), kMaxControlMaps) : 0;
    auto addMap = [&](const char* name, bool enabled) {
        CCommandMenuItem* item = list.AddItem();
        const int k = (int)m_ControlMapItems.size();
        item->SetRadioEntry(UC_APP_CONTROLLER_MENU_ITEM_0 + k, 0);
        item->SetCaption(name);
        item->SetEnabled(enabled);
        m_ControlMapItems.push_back(item);
        m_ControlMapNames.push_back(name);
    };
    // A map whose device is absent can still be chosen: the keys fly until it is plugged in.
    for (int i = 0; i < stored; ++i)
        addMap(maps->GetMapName(i), true);
    // The built-in maps while slots are left.
    if ((int)m_ControlMapItems.size() < kMaxControlMaps)
        addMap("Mouse", true);
    if ((int)m_ControlMapItems.size() < kMaxControlMaps)
        addMap("Keys", true);
    if (!m_ControlMapItems.empty())
        m_ControlMapItems.back()->separator = true;
    list.AddItem()->SetCommandEntry(UC_MENU_KEY_DEF, 0);
    list.AddItem()->SetCommandEntry(UC_MENU_KEY_AXIS, 0);
    MarkActiveControlMap();
}

const char* ControlMapDisplayName(const char* name)
{
    if (!name || !g_pTranslator)
        return name ? name : "";
    if (std::strcmp(name, "Keys") == 0)
        return g_pTranslator->GetText("IDS_FLY_CONTROL_MAP_KEYS");
    if (std::strcmp(name, "Mouse") == 0)
        return g_pTranslator->GetText("IDS_FLY_CONTROL_MAP_MOUSE");
    return name;
}

const char* CProcFly::GetControlMapEntryName(int k) const
{
    return k >= 0 && k < (int)m_ControlMapNames.size() ? m_ControlMapNames[k].c_str() : nullptr;
}

void CProcFly::MarkActiveControlMap()
{
    CFunctionControlMapManager* maps = g_pFunctionControlMapManager;
    const char* active = maps ? maps->GetActiveMapName() : "";
    for (size_t k = 0; k < m_ControlMapItems.size(); ++k)
    {
        CCommandMenuItem* item = m_ControlMapItems[k];
        const std::string& name = m_ControlMapNames[k];
        item->SetChecked(active && name == active);
        // A stored map says when its device is not plugged in.
        const CFunctionControlMap* map = maps ? maps->GetMap(maps->FindMap(name.c_str())) : nullptr;
        CStr caption;
        if (map && !CFunctionControlMapManager::HasLiveDevice(*map))
            caption.Format(TranslatedFormat("IDS_CONTROLS_NOT_CONNECTED"), name.c_str());
        else
            caption.Assign(ControlMapDisplayName(name.c_str()));
        if (!StrEquals(item->caption.Get(), caption.Get()))
        {
            item->SetCaption(caption.Get());
            if (item->menu)
                item->menu->m_LaidOutSizes.clear();
        }
    }
}

void CProcFly::TopMenu_ReInit(int mode)
{
    if (mode == 0)
        mode = m_nTopMenuMode ? m_nTopMenuMode : 1;
    if (m_pTopMenu && mode == m_nTopMenuMode)
    {
        // A rebuild does not close the list the user is in.
        const int open = GetOpenTopMenuCommand();
        const bool quiet = GetTopMenuBar()->noHighlight;
        BuildTopMenu(mode);
        ReopenTopMenuAt(open);
        if (open)
            GetTopMenuBar()->noHighlight = quiet;
    }
    else
        BuildTopMenu(mode);
    if (g_pEngineDynamic)
    {
        RefreshTopMenuModelEntries();
        RefreshTopMenuEnabled();
    }
}

void CProcFly::SetTopMenuModeFromViewConfig()
{
    const int mode = m_ViewConfig.GetViewConfig() == VIEWCONFIG_EDIT_MODEL ? 2 : 1;
    if (mode != m_nTopMenuMode)
        TopMenu_ReInit(mode);
}

int CProcFly::GetOpenTopMenuCommand() const
{
    for (int i = 0; i < TM_BAR && m_pTopMenu; ++i)
    {
        const CCommandMenu& list = m_pTopMenu[i];
        if (list.type == 1 && !list.collapsed)
            return list.GetItemCommand((int)list.selected);
    }
    return 0;
}

void CProcFly::ReopenTopMenuAt(int command)
{
    if (!command || !m_pTopMenu)
        return;
    for (int i = 0; i < TM_BAR; ++i)
    {
        CCommandMenu& list = m_pTopMenu[i];
        for (int k = 0; k < list.GetItemCount(); ++k)
            if (list.GetItem(k)->kind != CMI_SUBMENU && list.GetItemCommand(k) == command)
            {
                // The bar selects the list's entry, which opens it.
                CCommandMenu& bar = m_pTopMenu[TM_BAR];
                for (int b = 0; b < bar.GetItemCount(); ++b)
                    if (bar.GetItem(b)->subMenu == &list)
                        bar.SelectItem(b);
                list.SetCollapsed(false);
                list.SelectItem(k);
                bar.noHighlight = false;
                return;
            }
    }
}

void CProcFly::ReleaseTopMenuGraphics()
{
    if (CCommandMenu* bar = GetTopMenuBar())
        bar->ReleaseGraphics();
}

void CProcFly::SetTopMenuAutoHide(bool on)
{
    if (CCommandMenu* bar = GetTopMenuBar())
    {
        bar->autoHide = on;
        if (!on)
            bar->SetCollapsed(false);
    }
}

void CProcFly::SetFlyMenuBarAutoHide(bool on)
{
    if (CViewFly* main = GetMainView())
        main->SetMenuBarEnabled(!on);
}

// ---------------------------------------------------------------- per frame

namespace
{
// Why an entry is greyed, as a text key ("" when it says nothing more).
const char* TopMenuDisabledReason(int command)
{
    const CEngineDynamic* model = g_pEngineDynamic;
    if (command >= UC_APP_CONTROLLER_MENU_ITEM_0 && command < UC_APP_CONTROLLER_MENU_ITEM_0 + 16)
        return "IDS_MENU_WHY_CONTROLLER_NOT_CONNECTED";
    switch (command)
    {
    case UC_MODEL_RTH: return "IDS_MODEL_HAS_NO_RTH";
    case UC_MODEL_LOW_SPEED_MODE: return "IDS_MODEL_HAS_NO_LOW_SPEED_MODE";
    case UC_MODEL_PARACHUTE: return "IDS_MODEL_HAS_NO_PARACHUTE";
    case UC_MODEL_LANDING_GEAR: return "IDS_MODEL_HAS_NO_RETRACTS";
    case UC_MODEL_FLAPS: return "IDS_MODEL_HAS_NO_FLAPS";
    case UC_MODEL_BRAKES: return "IDS_MODEL_HAS_NO_BRAKES";
    case UC_MODEL_THROTTLE_HOLD: return "IDS_MODEL_HAS_NO_THROTTLE_HOLD";
    case UC_MODEL_ALT_HOLD:
        return model && model->m_pAltitudeAutopilot ? "IDS_MENU_WHY_FLIGHT_MODE_SETS_ALT_HOLD" : "IDS_MODEL_HAS_NO_ALT_HOLD";
    case UC_MODEL_FPV_CAMERA_STABILISER:
    case UC_MODEL_FPV_CAMERA_GIMBAL_CENTER: return "IDS_MODEL_HAS_NO_FPV_CAMERA_STABILISER";
    case UC_MODEL_COURSE_LOCK: return "IDS_MODEL_HAS_NO_COURSE_LOCK_MODE";
    case UC_MODEL_LIGHTS: return "IDS_MODEL_HAS_NO_CONTROLLABLE_LEDS";
    case UC_MODEL_FUEL_MIN_FREEZE: return "IDS_MODEL_HAS_NO_FUEL_TANK";
    case UC_MODEL_FLIGHT_MODE_0:
    case UC_MODEL_FLIGHT_MODE_1:
    case UC_MODEL_FLIGHT_MODE_2: return "IDS_MENU_WHY_NO_SUCH_FLIGHT_MODE";
    case UC_MODEL_GRAPHIC_OPTIONS: return "IDS_MODEL_HAS_NO_GRAPHIC_OPTIONS";
    case UC_MODEL_TUNE: return "IDS_MENU_WHY_TUNE_PLANES_AND_HELIS";
    case UC_MODEL_HAND_LAUNCH: return "IDS_MODEL_HAS_NO_HAND_LAUNCH";
    case UC_APP_EXPORT_SCENARIO:
    case UC_APP_DELETE_SCENARIO: return "IDS_MENU_WHY_OWN_SITES_ONLY";
    case UC_VIEW_CLOSE_UP_WINDOW:
    case UC_VIEW_MAP_WINDOW: return "IDS_MENU_WHY_FLY_SCREEN_ONLY";
    case UC_VIEW_OSD_MODE_PLUGIN_DJI:
    case UC_VIEW_OSD_MODE_PLUGIN_IKARUS:
    case UC_VIEW_OSD_MODE_PLUGIN_ZUR: return "IDS_MENU_WHY_OSD_PLUGIN";
    case UC_SCN_OPTIONS: return "IDS_MENU_WHY_SITE_HAS_NO_OPTIONS";
    case UC_AMBIENT_WIND_CONFIG_THERMAL: return "IDS_MENU_WHY_SITE_HAS_NO_THERMALS";
    case UC_PLUGIN_SHOW_CONTROLS:
        if (g_pPluginAdmin && g_pPluginAdmin->GetCurrent() != -1)
            return "IDS_MENU_WHY_PLUGIN_HAS_NO_CONTROLS";
        return "IDS_MENU_WHY_NO_PLUGIN";
    case UC_PLUGIN_SHOW_DEBUG_INFO:
    case UC_PLUGIN_RELOAD:
    case UC_PLUGIN_UNLOAD:
    case UC_PLUGIN_SHOW_HELP: return "IDS_MENU_WHY_NO_PLUGIN";
    case UC_DLG_DELETE_PART: return "IDS_MENU_WHY_SELECT_A_PART";
    case UC_DLG_TEMPLATE_DELETE: return "IDS_MENU_WHY_CHOOSE_YOUR_TEMPLATE";
    case UC_DLG_TEMPLATE_SAVE: return "IDS_MENU_WHY_PART_HAS_NO_TEMPLATES";
    case UC_DLG_NEW_PART_RADIO_FLIGHT_MODE: return "IDS_MENU_WHY_FOUR_FLIGHT_MODES";
    default: return "";
    }
}

// A greyed entry says why on hover, the others nothing more.
void ExplainIfDisabled(CCommandMenuItem* item)
{
    const char* why = item->enabled ? "" : TopMenuDisabledReason(item->command);
    const char* text = *why ? Text(why) : "";
    if (std::strcmp(item->extraHelp.c_str(), text) != 0)
        item->SetExtraHelp(text);
}
}  // namespace

void CProcFly::RefreshTopMenuEnabled()
{
    if (!m_pTopMenu)
        return;
    const CEngineDynamic* model = g_pEngineDynamic;
    struct
    {
        int command;
        bool has;
    } rows[] = {
        {UC_MODEL_RTH, model && model->m_bHasReturnToHome},
        {UC_MODEL_LOW_SPEED_MODE, model && model->m_bHasLowSpeedMode},
        {UC_MODEL_PARACHUTE, model && model->GetParachute()},
    };
    for (const auto& row : rows)
        if (CCommandMenuItem* item = GetTopMenuBar()->FindItem(row.command))
        {
            item->SetEnabled(row.has);
            item->SetExtraHelp(row.has ? "" : Text(TopMenuDisabledReason(row.command)));
        }
}


void CProcFly::RefreshTopMenuModelEntries()
{
    if (!m_pTopMenu)
        return;
    CCommandMenu* bar = GetTopMenuBar();
    const CEngineDynamic* model = g_pEngineDynamic;
    const CPartRadio* radio = Radio();
    auto enable = [&](int command, bool on) {
        if (CCommandMenuItem* item = bar->FindItem(command))
            item->SetEnabled(on);
    };
    enable(UC_MODEL_GRAPHIC_OPTIONS, model && model->m_pGraphicOptions);
    const int category = model && model->m_pModelInfoSet ? model->m_pModelInfoSet->GetModelCategory() : 0;
    enable(UC_MODEL_TUNE, category == 1 || category == 2);

    for (int n = 0; n < 3; ++n)
    {
        CCommandMenuItem* item = bar->FindItem(UC_MODEL_FLIGHT_MODE_0 + n);
        if (!item)
            continue;
        m_FlightModeCaptions[n].Assign(GetUserCommandShortText(UC_MODEL_FLIGHT_MODE_0 + n));
        const char* name = radio && radio->GetFlightModeCount() > n ? radio->GetFlightModeName(n) : "";
        if (name && *name)
            m_FlightModeCaptions[n].AppendFormat(" (%s)", name);
        item->SetCaption(m_FlightModeCaptions[n].Get());
        item->SetHelpText(m_FlightModeCaptions[n].Get());
        item->SetEnabled(radio && radio->HasFlightMode(n == 2 ? 2 : 1));
    }
    if (CCommandMenuItem* item = bar->FindItem(UC_MODEL_FUEL_BATT_RECHARGE))
        if (model)
            item->SetSprite(model->GetLowEnergyIcon());
    if (CCommandMenuItem* item = bar->FindItem(UC_MODEL_START_STOP_ENGINES))
    {
        const bool combustion = model && (model->m_nEngines > 0 || model->m_nJetEngines > 0);
        const char* caption = Text(combustion ? "IDS_UC_MODEL_START_STOP_ENGINES_S" : "IDS_START_STOP_MOTORS_S");
        item->SetCaption(caption);
        item->SetSprite(GR_FindSpriteQuiet(combustion ? "B_STARTER" : "INS_ARMED"));
        SetUserCommandShortText(UC_MODEL_START_STOP_ENGINES, caption);
    }
    enable(UC_MODEL_LANDING_GEAR, model && model->m_bHasRetractableGear);
    enable(UC_MODEL_FLAPS, model && model->m_bHasFlapServo);
    enable(UC_MODEL_BRAKES, model && model->m_bHasBrakes);
    enable(UC_MODEL_THROTTLE_HOLD, radio && radio->m_nThrottleHoldMode >= 0);
    enable(UC_MODEL_ALT_HOLD, model && model->m_pAltitudeAutopilot);
    const bool fpvSwitch = g_pCameraMain && g_pCameraMain->GetFpvCameraSwitch();
    enable(UC_MODEL_FPV_CAMERA_STABILISER, fpvSwitch);
    enable(UC_MODEL_FPV_CAMERA_GIMBAL_CENTER, fpvSwitch);
    enable(UC_MODEL_COURSE_LOCK, model && model->m_pReceiver && model->m_pReceiver->OffersCourseLock());
    enable(UC_MODEL_LIGHTS, model && model->m_bLightsControllable);
    enable(UC_MODEL_FUEL_MIN_FREEZE, model && model->m_pFuelTank);
    GetTopMenuBar()->Layout(0, 0);
}

namespace
{
// The current flight mode switches the altitude hold on or off by itself: the switch is moot.
bool FlightModeForcesAltHold(const CEngineDynamic* model)
{
    const CPartRadio* radio = model ? model->m_pRadio : nullptr;
    const int mode = radio ? radio->GetCurrentFlightMode() : -1;
    const CPartRadioFlightMode* m = mode >= 0 && mode < radio->m_nFlightModes ? radio->m_apFlightModes[mode] : nullptr;
    return m && (m->m_Set.GetBool(CPropertySet_RadioFlightMode::ROW_ALT_FORCE_ENABLE) ||
                 m->m_Set.GetBool(CPropertySet_RadioFlightMode::ROW_ALT_FORCE_DISABLE));
}
}  // namespace

bool CProcFly::GetTopMenuEntryState(int command, bool* pChecked, bool* pEnabled) const
{
    const CEngineDynamic* model = g_pEngineDynamic;
    CFlyViewConfig& vc = const_cast<CFlyViewConfig&>(m_ViewConfig);
    auto shown = [&](int view) {
        const CView* v = vc.GetView(view);
        return v && (v->IsVisible() || v->IsShowPending());
    };
    // The fly view with the focus answers for the model display switches.
    const CViewFly* focusedFly = vc.IsFocused(vc.GetMainView())      ? vc.GetMainView()
                                 : vc.IsFocused(vc.GetCloseUpView()) ? vc.GetCloseUpView()
                                                                     : nullptr;
    const CViewDialogEditModel* editor = static_cast<const CViewDialogEditModel*>(vc.GetView(FV_DIALOG_EDIT_MODEL));
    const CViewGraphicEditModel* editor3d = static_cast<const CViewGraphicEditModel*>(vc.GetView(FV_GRAPHIC_EDIT_MODEL));
    bool checked = false, enabled = true;
    switch (command)
    {
    // The model editor's entries follow its two views.
    case UC_DLG_DELETE_PART: enabled = editor && editor->CanDeletePart(); break;
    case UC_DLG_GROUP_EDITING: checked = editor && editor->IsGroupEditing(); break;
    case UC_DLG_TEMPLATE_SAVE: enabled = editor && editor->HasTemplate(); break;
    case UC_DLG_TEMPLATE_DELETE: enabled = editor && editor->SelectedPartFlag(); break;
    case UC_DLG_NEW_PART_RADIO_FLIGHT_MODE: enabled = model && model->m_pRadio && model->m_pRadio->m_nFlightModes <= 3; break;
    case UC_GR_EDIT_SHOW_GRID:
        checked = editor3d && editor3d->IsGridShown();
        enabled = editor3d && editor3d->IsGridEnabled();
        break;
    case UC_GR_EDIT_MASS_DISTRIB: checked = editor3d && editor3d->IsMassShown(); break;
    case UC_GR_EDIT_VIEW_MODEL_ARTISTIC: checked = editor3d && editor3d->IsArtistic(); break;
    case UC_APP_GAME_MODE_ENABLE: checked = IsGameModeActive(); break;
    case UC_APP_ASTEROIDS_ENABLE: checked = g_bAsteroidsActive; break;
    // Only the user's own scenarios can be exported or deleted.
    case UC_APP_EXPORT_SCENARIO:
    case UC_APP_DELETE_SCENARIO: enabled = g_pScenario && m_UserScenarioCheck.IsUser(g_pScenario->GetName()); break;
    case UC_VIEW_CLOSE_UP_WINDOW:
        checked = shown(FV_CLOSEUP);
        enabled = vc.GetViewConfig() == VIEWCONFIG_FLY;
        break;
    case UC_VIEW_MAP_WINDOW:
        checked = shown(FV_MAP);
        enabled = vc.GetViewConfig() == VIEWCONFIG_FLY;
        break;
    case UC_VIEW_SHOW_MODEL_GR_ENHANCEMENT: checked = m_bGraphicEnhancement; break;
    case UC_VIEW_OSD_MODE_HIDE: checked = !IsOsdShown(); break;
    case UC_VIEW_OSD_MODE_STANDARD_TEXT: checked = m_nOsdMode == 2 || m_nOsdMode == 3; break;
    case UC_VIEW_OSD_MODE_STANDARD_NAV: checked = m_nOsdMode == 4; break;
    case UC_VIEW_OSD_MODE_PLUGIN_DJI:
    case UC_VIEW_OSD_MODE_PLUGIN_IKARUS:
    case UC_VIEW_OSD_MODE_PLUGIN_ZUR:
    {
        const int mode = OSD_MODE_PLUGIN_DJI + (command - UC_VIEW_OSD_MODE_PLUGIN_DJI);
        checked = m_nOsdMode == mode;
        enabled = checked || IsOsdModeOffered(mode);
        break;
    }
    case UC_MODEL_FUEL_BATT_FREEZE:
        checked = model && model->m_bFuelBattFreeze;
        break;
    case UC_MODEL_FUEL_MIN_FREEZE:
        checked = model && model->m_bFuelMinFreeze;
        enabled = model && model->m_pFuelTank;
        break;
    case UC_MODEL_HAND_LAUNCH:
        enabled = model && model->m_pModelInfoSet &&
                  model->m_pModelInfoSet->GetFloat(CPropertySet_ModelInfo::ROW_HAND_LAUNCH_VELOCITY) != 0.0f;
        break;
    case UC_MODEL_RESET_POSITION_MANUAL:
    case UC_MODEL_RESET_POSITION_AUTO:
    case UC_MODEL_RESET_POSITION_UPRIGHT_AUTO:
    case UC_MODEL_RESET_POSITION_TIME_MACHINE_AUTO:
        checked = g_pConfigPropertySet &&
                  g_pConfigPropertySet->m_AutoResetMode == command - UC_MODEL_RESET_POSITION_MANUAL;
        break;
    case UC_MODEL_ALT_HOLD: enabled = model && model->m_pAltitudeAutopilot && !FlightModeForcesAltHold(model); break;
    case UC_CAMERA_CONTROLS: checked = g_pCameraMain && g_pCameraMain->ArePagesShown(); break;
    case UC_SCN_OPTIONS: enabled = ScenarioOffersOptions(); break;
    case UC_AMBIENT_WIND_CONFIG_THERMAL: enabled = g_pScenario && g_pScenario->IsThermalAvailable(); break;
    case UC_PLUGIN_SHOW_DEBUG_INFO:
    case UC_PLUGIN_RELOAD:
    case UC_PLUGIN_UNLOAD:
    case UC_PLUGIN_SHOW_HELP:
    case UC_PLUGIN_SHOW_CONTROLS: return GetPluginEntryState(command, pChecked, pEnabled);
    case UC_VIEW_MODEL_PHYSIC: checked = focusedFly && focusedFly->m_bShowPhysics; break;
    case UC_VIEW_MODEL_ARTISTIC: checked = focusedFly && focusedFly->m_bShowModel3D; break;
    case UC_VIEW_MODEL_FORCES: checked = focusedFly && focusedFly->m_bShowForces; break;
    case UC_DEBUG_INERTIA: checked = vc.GetMainView() && vc.GetMainView()->m_bShowInertia; break;
    case UC_DEBUG_MODEL_3D: checked = vc.GetMainView() && vc.GetMainView()->m_bShowSelectedPart; break;
    case UC_MODEL_LIGHTS: enabled = model && model->m_bLightsControllable; break;
    case UC_DEBUG_SCENEGRAPH_STATS: checked = false; break;
    case UC_MODEL_POSITION_FREEZE: checked = model && model->m_nPositionHold != 0; break;
    case UC_DEBUG_TERRAIN_ROUGHNESS:
        checked = g_pConfigPropertySet && g_pConfigPropertySet->m_bEnableTerrainRoughness;
        break;
    default:
    {
        if (GetPluginEntryState(command, pChecked, pEnabled))
            return true;
        // The other debug switches: the command table's checked mark, kept by their owners.
        const TUserCommand* c = GetUserCommand(command);
        if (!c || c->group < 14 || c->group > 15)
            return false;
        checked = (c->flags & UCF_CHECKED) != 0;
        break;
    }
    }
    if (pChecked)
        *pChecked = checked;
    if (pEnabled)
        *pEnabled = enabled;
    return true;
}

void CProcFly::RefreshTopMenuStates()
{
    for (int i = 0; i < TM_BAR; ++i)
    {
        CCommandMenu& list = m_pTopMenu[i];
        for (int k = 0; k < list.GetItemCount(); ++k)
        {
            CCommandMenuItem* item = list.GetItem(k);
            if (item->kind == CMI_SUBMENU)
                continue;
            bool checked = false, enabled = true;
            if (GetTopMenuEntryState(item->command, &checked, &enabled))
            {
                item->SetChecked(checked);
                // Entries whose enabled state follows the model's equipment keep what the model
                // refresh gave them.
                if (item->command != UC_MODEL_FUEL_BATT_FREEZE)
                    item->SetEnabled(enabled);
            }
            ExplainIfDisabled(item);
        }
    }
    MarkActiveControlMap();
}

void CProcFly::UpdateTopMenu()
{
    CCommandMenu* bar = GetTopMenuBar();
    if (!bar)
        return;
    if (DeveloperMode() != m_bTopMenuDeveloper)
    {
        TopMenu_ReInit(0);
        bar = GetTopMenuBar();
    }
    // The model editor's entries (mode 2) follow its views through the state table, refreshed
    // below with the others.
    if (m_ViewConfig.GetAdmin() && m_ViewConfig.GetAdmin()->IsModalViewActive() && !bar->collapsed)
    {
        bar->CollapseSubMenus();
        bar->SetCollapsed(true);
    }
    bar->Update();
    if (g_pEngineDynamic && !bar->collapsed)
    {
        const TVec3& v = g_pEngineDynamic->GetRigidBody()->m_Velocity;
        // A bar left open collapses after its idle time only while the model moves.
        bar->autoHide = v.x * v.x + v.y * v.y > kTopMenuMovingSpeedSq;
        RefreshTopMenuStates();
    }
}

void CProcFly::RenderTopMenu()
{
    if (CCommandMenu* bar = GetTopMenuBar())
        bar->Render();
}

int CProcFly::TopMenuHandleEvent(const TKeyEvent& ev)
{
    CCommandMenu* bar = GetTopMenuBar();
    return bar ? bar->HandleEvent(ev) : 0;
}
