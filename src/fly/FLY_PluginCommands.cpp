// FLY_PluginCommands.cpp - the fly screen's side of the plug-in host: the plug-in commands,
// the plug-in group of the top menu and the loaded plug-in's own list, the display modes bound
// to plug-in folders with their menu countdown, the -plugin load after every model load, and
// the plug-in's help and controls views.
//
// A plug-in a display mode loaded is marked (m_bPluginFromOsdMode) so that the display modes
// replace or unload only their own; a plug-in loaded by hand (menu, -plugin) is left alone.
#include <cstring>

#include "core/ConfigSet.h"
#include "core/Log.h"
#include "core/Str.h"
#include "core/Translator.h"
#include "fly/FLY_Camera.h"
#include "fly/FLY_CommandMenu.h"
#include "fly/FLY_OsdOverlay.h"
#include "fly/P_ProcFly.h"
#include "input/J2_CommandFeedback.h"
#include "input/J2_UserCommands.h"
#include "plugin/PluginAdmin.h"
#include "plugin/PluginFlyHooks.h"
#include "plugin/PluginLoaderDLL.h"
#include "sound/DX_SoundAdmin.h"
#include "views/V_EmptyViews.h"
#include "views/V_ViewInfo.h"

namespace
{
void PauseForPlugin(bool pause)
{
    if (g_pProcFly)
        g_pProcFly->SetPluginPause(pause);
}

int OnboardCamera()
{
    if (g_pCameraMain && g_pCameraMain->GetMode() == MODE_RELATIVE)
        return 1 + g_pCameraMain->GetFpvCameraIndex();
    return 0;
}

// The plug-in host reaches the fly screen through its own hooks, installed before main.
struct TPluginHostHooks
{
    TPluginHostHooks()
    {
        TPluginFlyHooks hooks;
        hooks.setPause = &PauseForPlugin;
        hooks.onboardCamera = &OnboardCamera;
        SetPluginFlyHooks(hooks);
    }
} s_PluginHostHooks;

// The plug-in folder a display mode names, or null.
const char* OsdModeFolder(int mode)
{
    switch (mode)
    {
    case OSD_MODE_PLUGIN_DJI: return "DJI_iOSD";
    case OSD_MODE_PLUGIN_IKARUS: return "IkarusOSD";
    case OSD_MODE_PLUGIN_ZUR: return "VELTRIX27";
    default: return nullptr;
    }
}

// The top menu's lists are numbered as the command groups: the plug-in group and the loaded
// plug-in's own list.
const int kPluginGroupList = 12;
const int kLoadedPluginList = 13;

// Ikarus' display: items 2, 3 and 4, then also item 6.
const uint32_t kIkarusMenuFirst = 0x1c;
const uint32_t kIkarusMenuThen = 0x5c;
// The help view is shown by itself at a menu load until the plug-in has been used this long.
const float kHelpShownUntil_s = 180.0f;

void PlaySound(int index)
{
    if (g_pSoundAdmin && index > 0)
        g_pSoundAdmin->Play(index, false);
}

bool HasControlsImage() { return g_pPluginLoaderDLL && g_pPluginLoaderDLL->GetItemTexture(PLUGIN_IMAGE_OFF) > 0; }
}  // namespace

void CProcFly::ShowPluginHelp(bool show)
{
    CViewInfo* help = static_cast<CViewInfo*>(m_ViewConfig.GetView(FV_INFO_PLUGIN));
    if (!help)
        return;
    if (show && g_pPluginLoaderDLL)
    {
        help->ShowMessage(g_pPluginLoaderDLL->m_Name, g_pPluginLoaderDLL->GetHelpText(), -1, 0, "", 0, "", 0);
        // Below the menu bar, also when the bar takes two rows in a narrow window.
        help->PlaceOnScreen(3, 4);
    }
    m_ViewConfig.ShowView(help, show && g_pPluginLoaderDLL);
}

void CProcFly::ShowPluginControls(bool show)
{
    m_ViewConfig.ShowView(m_ViewConfig.GetView(FV_PLUGIN), show && HasControlsImage());
}

bool CProcFly::LoadPluginEntry(int index)
{
    ShowPluginHelp(false);
    ShowPluginControls(false);
    SetOsdMode(OSD_MODE_HIDE);
    const bool ok = g_pPluginAdmin && g_pPluginAdmin->LoadPlugin(index, false);
    m_bPluginFromOsdMode = false;
    m_bPluginOsdHidden = false;
    RebuildTopMenu();
    if (ok)
    {
        ShowPluginControls(true);
        const float used = g_pConfigPropertySet ? g_pConfigPropertySet->GetPluginTime(g_pPluginLoaderDLL->GetFolder()) : 0.0f;
        ShowPluginHelp(used <= kHelpShownUntil_s);
    }
    return ok;
}

void CProcFly::LoadStartPlugin()
{
    if (!g_pPluginAdmin || !*g_pPluginAdmin->GetStartFolder())
        return;
    const int index = g_pPluginAdmin->FindPluginForAutoLoad(g_pPluginAdmin->GetStartFolder());
    if (index >= 0)
        LoadPluginEntry(index);
}

bool CProcFly::IsOsdModeOffered(int mode) const
{
    const char* folder = OsdModeFolder(mode);
    if (!folder)
        return true;
    // The pilot's own plug-in stays loaded: no display plug-in is loaded beside it.
    if (g_pPluginLoaderDLL && g_pPluginLoaderDLL->IsLoaded() && !m_bPluginFromOsdMode)
        return false;
    return g_pPluginAdmin && g_pPluginAdmin->FindPlugin(folder) >= 0;
}

void CProcFly::NextOsdMode()
{
    int next = m_nOsdMode == OSD_MODE_TEXT ? OSD_MODE_NAV : m_nOsdMode + 1;
    // A plug-in display whose folder is not installed, or any while the pilot's own plug-in is
    // loaded, would show nothing: the cycle passes it. A missing folder is said once a run.
    static bool s_told[OSD_MODE_PLUGIN_ZUR + 1] = {};
    for (; next >= OSD_MODE_PLUGIN_DJI && next <= OSD_MODE_PLUGIN_ZUR && !IsOsdModeOffered(next); ++next)
    {
        const char* folder = OsdModeFolder(next);
        if (!s_told[next] && !(g_pPluginAdmin && g_pPluginAdmin->FindPlugin(folder) >= 0))
        {
            s_told[next] = true;
            LOGMSG(LOGF_WARN, "PLUGIN", "On-screen display <%s> skipped: its plug-in folder is not installed", folder);
        }
    }
    SetOsdMode(next >= OSD_MODE_HIDE && next <= OSD_MODE_PLUGIN_ZUR ? next : OSD_MODE_HIDE);
}

bool CProcFly::IsPluginDisplayLoaded() const
{
    return g_pPluginLoaderDLL && g_pPluginLoaderDLL->IsLoaded() && g_pPluginLoaderDLL->WantsOsd();
}

void CProcFly::ApplyOsdModePlugin(int mode)
{
    if (!g_pPluginAdmin)
        return;
    const char* folder = OsdModeFolder(mode);
    const bool loaded = g_pPluginLoaderDLL != nullptr;
    const bool unloadOnly = m_bPluginFromOsdMode && loaded && !folder;
    // The loaded plug-in's folder, not its display name, tells whether it is the mode's: the
    // shipped display calls itself by another name than its folder.
    const bool replace = m_bPluginFromOsdMode && loaded && folder &&
                         !StrEqualsNoCase(g_pPluginLoaderDLL->GetFolder(), folder);
    const bool needLoad = !loaded && folder;
    if (unloadOnly || replace)
    {
        g_pPluginAdmin->UnloadPlugin();
        m_bPluginFromOsdMode = false;
        RebuildTopMenu();
    }
    if (needLoad || replace)
    {
        // Cycling through the modes passes folders that are not installed: no report for them.
        const int index = g_pPluginAdmin->FindPluginForAutoLoad(folder, false);
        if (index >= 0 && g_pPluginAdmin->LoadPlugin(index, true))
            m_bPluginFromOsdMode = true;
        ShowPluginHelp(false);
        ShowPluginControls(false);
        RebuildTopMenu();
        if (mode == OSD_MODE_PLUGIN_IKARUS)
        {
            m_nPluginMenuCountdown = 3;
            if (g_pPluginLoaderDLL)
                g_pPluginLoaderDLL->SetMenuItemState(kIkarusMenuFirst);
        }
    }
}

void CProcFly::RunPluginMenuCountdown()
{
    if (g_pPluginLoaderDLL)
    {
        if (m_nPluginMenuCountdown == 3)
            g_pPluginLoaderDLL->SetMenuItemState(kIkarusMenuFirst);
        else if (m_nPluginMenuCountdown == 1)
            g_pPluginLoaderDLL->SetMenuItemState(kIkarusMenuThen);
    }
    if (m_nPluginMenuCountdown > 0)
        --m_nPluginMenuCountdown;
}

int CProcFly::ExecutePluginCommand(int id)
{
    CPluginAdmin* admin = g_pPluginAdmin;
    if (!admin)
        return 0;
    CFlyViewConfig& vc = m_ViewConfig;
    auto shown = [&](int view) {
        const CView* v = vc.GetView(view);
        return v && (v->IsVisible() || v->IsShowPending());
    };
    switch (id)
    {
    case UC_PLUGIN_SHOW_DEBUG_INFO:
        if (!g_pPluginLoaderDLL)
            return 0;
        m_bShowPluginDebug = !m_bShowPluginDebug;
        CommandFeedbackAppendState(m_bShowPluginDebug ? 1 : 0);
        return id;
    case UC_PLUGIN_RELOAD:
    {
        // The folder that was loaded, also when a display mode loaded it.
        const int index = admin->GetCurrent();
        SetOsdMode(OSD_MODE_HIDE);
        const bool ok = index >= 0 && admin->LoadPlugin(index, false);
        m_bPluginFromOsdMode = false;
        PlaySound(ok ? SoundHalvex::Ding1[0] : SoundHalvex::Crash1);
        RebuildTopMenu();
        if (ok)
        {
            ShowPluginControls(true);
            ShowPluginHelp(true);
        }
        return id;
    }
    case UC_PLUGIN_UNLOAD:
        admin->UnloadPlugin();
        m_bPluginFromOsdMode = false;
        PlaySound(SoundHalvex::Touch1);
        RebuildTopMenu();
        ShowPluginHelp(false);
        ShowPluginControls(false);
        return id;
    case UC_PLUGIN_SHOW_HELP: ShowPluginHelp(!shown(FV_INFO_PLUGIN)); return id;
    case UC_PLUGIN_SHOW_CONTROLS: ShowPluginControls(!shown(FV_PLUGIN)); return id;
    default: break;
    }
    if (id >= UC_PLUGIN_MENU_ITEM_0 && id <= UC_PLUGIN_MENU_ITEM_F)
    {
        const int index = id - UC_PLUGIN_MENU_ITEM_0;
        if (index == admin->GetCurrent() || index >= admin->GetCount())
            return 0;
        const bool ok = LoadPluginEntry(index);
        PlaySound(ok ? SoundHalvex::Ding1[0] : SoundHalvex::Crash1);
        return id;
    }
    if (id >= UC_PLUGIN_CUSTOM_MENU_ITEM_0 && id <= UC_PLUGIN_CUSTOM_MENU_ITEM_F)
    {
        if (!g_pPluginLoaderDLL)
            return 0;
        const int item = id - UC_PLUGIN_CUSTOM_MENU_ITEM_0;
        g_pPluginLoaderDLL->ClickMenuItem(item);
        if (g_pPluginLoaderDLL->GetItemKind(item) == CPluginLoaderDLL::KIND_CHECKBOX)
            CommandFeedbackAppendState((g_pPluginLoaderDLL->GetMenuItemState() >> item) & 1);
        return id;
    }
    return 0;
}

void CProcFly::BuildPluginMenuEntries()
{
    CCommandMenu* group = GetTopMenuList(kPluginGroupList);
    if (!group || !g_pPluginAdmin)
        return;
    for (int i = 0; i < g_pPluginAdmin->GetCount(); ++i)
    {
        const TPluginEntry& e = g_pPluginAdmin->GetEntry(i);
        CCommandMenuItem* item = group->AddItem();
        item->SetRadioEntry(UC_PLUGIN_MENU_ITEM_0 + i, i + 1 == g_pPluginAdmin->GetCount() ? CMS_SEPARATOR : 0);
        item->SetCaption(e.strName);
        item->SetHelpText(e.strHelp);
    }
    CCommandMenu* own = GetTopMenuList(kLoadedPluginList);
    const CPluginLoaderDLL* p = g_pPluginLoaderDLL;
    if (!own || !p)
        return;
    for (int i = 0; i < PLUGIN_MENU_ITEMS; ++i)
    {
        if (p->m_ItemName[i].IsEmpty() || p->m_bItemHide[i])
            continue;
        const int command = UC_PLUGIN_CUSTOM_MENU_ITEM_0 + i;
        const int style = p->m_bItemSeparator[i] ? CMS_SEPARATOR : 0;
        CCommandMenuItem* item = own->AddItem();
        if (p->GetItemKind(i) == CPluginLoaderDLL::KIND_CHECKBOX)
            item->SetCheckEntry(command, style);
        else
            item->SetCommandEntry(command, style);
        item->SetCaption(p->m_ItemName[i]);
    }
}

bool CProcFly::GetPluginEntryState(int command, bool* pChecked, bool* pEnabled) const
{
    const CPluginAdmin* admin = g_pPluginAdmin;
    const bool loaded = admin && admin->GetCurrent() != -1 && g_pPluginLoaderDLL;
    const CView* help = m_ViewConfig.GetView(FV_INFO_PLUGIN);
    const CView* controls = m_ViewConfig.GetView(FV_PLUGIN);
    auto shown = [](const CView* v) { return v && (v->IsVisible() || v->IsShowPending()); };
    bool checked = false, enabled = true;
    switch (command)
    {
    case UC_PLUGIN_SHOW_DEBUG_INFO: enabled = loaded; checked = m_bShowPluginDebug; break;
    case UC_PLUGIN_RELOAD:
    case UC_PLUGIN_UNLOAD: enabled = loaded; break;
    case UC_PLUGIN_SHOW_HELP: enabled = loaded; checked = shown(help); break;
    case UC_PLUGIN_SHOW_CONTROLS: enabled = loaded && HasControlsImage(); checked = shown(controls); break;
    default:
        if (command >= UC_PLUGIN_MENU_ITEM_0 && command <= UC_PLUGIN_MENU_ITEM_F)
            checked = admin && admin->GetCurrent() == command - UC_PLUGIN_MENU_ITEM_0;
        else if (command >= UC_PLUGIN_CUSTOM_MENU_ITEM_0 && command <= UC_PLUGIN_CUSTOM_MENU_ITEM_F)
            checked = g_pPluginLoaderDLL &&
                      ((g_pPluginLoaderDLL->GetMenuItemState() >> (command - UC_PLUGIN_CUSTOM_MENU_ITEM_0)) & 1);
        else
            return false;
        break;
    }
    *pChecked = checked;
    *pEnabled = enabled;
    return true;
}
