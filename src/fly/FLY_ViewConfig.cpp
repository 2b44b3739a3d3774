// The fly screen's view set (see FLY_ViewConfig.h).
#include "fly/FLY_ViewConfig.h"

#include <algorithm>

#include "core/ConfigSet.h"
#include "core/DebugView.h"
#include "core/Log.h"
#include "dynamics/EngineDynamic.h"
#include "fly/FLY_Camera.h"
#include "fly/FLY_CommandMenu.h"
#include "fly/P_ProcFly.h"
#include "graphics/GR_Cursor.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/Win_Window.h"
#include "input/J2_Input.h"
#include "input/J2_KeyEvent.h"
#include "views/V_ViewInfo.h"
#include "input/J2_Joystick.h"
#include "views/V_DialogEditModel.h"
#include "views/V_EmptyViews.h"
#include "views/V_GraphicEditModel.h"
#include "views/V_ModelGraphicOptions.h"
#include "views/V_ModelTune.h"
#include "views/V_SaveModel.h"
#include "views/V_SelectModel.h"
#include "views/V_StartOptions.h"
#include "views/V_ViewAdmin.h"
#include "views/V_ViewFly.h"

namespace
{
// Source name given to LogMsg with each line number.
const char kSrc[] = "src/FLY_ViewConfig";

// One row ties a view to its log text, its bit in the configuration masks and its place in
// CViewAdmin, three numberings that do not follow one another.
struct TViewEntry
{
    // Must begin with the four characters "FLY ": CreateViews skips them to get the title of an
    // empty view, so "FLY ViewSettings" gives "ViewSettings".
    const char* logText;
    // Bit tested against a record's masks. Zero, as in the ViewNight row, means that a change of
    // configuration neither shows nor hides the view.
    uint32_t maskBit;
    // Slot in which CreateViews registers the view. The rows must fill 0 to 25 without a gap or a
    // duplicate, except 21, or AddView would be handed null for the slot that no row claims.
    int adminIndex;
};

// In member order (EFlyView).
const TViewEntry kViews[FV_COUNT] = {
    {"FLY View_Main", 0x1, 0},
    {"FLY View_CloseUp", 0x2, 1},
    {"FLY View_Map", 0x4, 2},
    {"FLY ViewGraphicEditModel", 0x8, 10},
    {"FLY ViewDialogEditModel", 0x10, 11},
    {"FLY ViewSelectModel", 0x20, 12},
    {"FLY ViewSelectScenario", 0x40, 13},
    {"FLY ViewSaveModel", 0x80, 14},
    {"FLY ViewWeather", 0x100, 15},
    {"FLY ViewWeatherThermal", 0x200, 16},
    {"FLY ViewNight", 0, 17},
    {"FLY ViewSettings", 0x400, 18},
    {"FLY ViewGraphicSettingsConfirm", 0x200000, 19},
    {"FLY ViewEditScenario", 0x800000, 9},
    {"FLY ViewRecProgress", 0x1000, 5},
    {"FLY ViewPlayProgress", 0x2000, 6},
    {"FLY ViewRecList", 0x4000, 7},
    {"FLY ViewRecEnd", 0x8000, 8},
    {"FLY ViewStartOptions", 0x1000000, 4},
    {"FLY ViewModelTune", 0x800, 3},
    {"FLY ViewInfoControlKeys", 0x10000, 20},
    {"FLY ViewInfoPlugin", 0x40000, 22},
    {"FLY ViewPlugin", 0x80000, 23},
    {"FLY ViewModelGraphicOptions", 0x100000, 24},
    {"FLY ViewSCN_INS", 0x400000, 25},
};
// No row of kViews may use this index; m_pReserved is registered there so that the views after it
// keep their numbers.
const int kReservedIndex = 21;
const int kAdminSlots = 26;

// By configuration 1..6.
const TViewConfigRecord kRecords[7] = {
    {FV_MAIN, 0, 0, 0, 0, 0},
    {FV_MAIN, 0, 1, 1, 0x1000001, 0},
    {FV_DIALOG_EDIT_MODEL, 1, 0, 0, 0x19, 0},
    {FV_SELECT_MODEL, 0, 0, 1, 0x20, 0},
    {FV_MAIN, 0, 1, 1, 0x1, 0},
    {FV_MAIN, 1, 1, 1, 0x1, 0},
    {FV_MAIN, 1, 1, 0, 0x1, 0},
};

// Indexed by the configuration number itself, so the order must match kRecords and the VIEWCONFIG_
// values.
const char* const kConfigNames[7] = {"VIEWCONFIG_NULL",       "VIEWCONFIG_FLY",       "VIEWCONFIG_EDIT_MODEL",
                                     "VIEWCONFIG_LESSON_SELECT_MODEL", "VIEWCONFIG_LESSON_FLY",
                                     "VIEWCONFIG_ASTEROIDS", "VIEWCONFIG_PATH3D"};

// The set whose CreateViews ran last, for the debug page. It is not owned, and the destructor
// clears it so that the page never reads a deleted set.
CFlyViewConfig* g_pDebugViewConfig = nullptr;

void ViewConfigDebugText(int /*page*/, CStr* out)
{
    out->Append(CFlyViewConfig::GetConfigName(g_pDebugViewConfig ? g_pDebugViewConfig->GetViewConfig() : -1));
    out->Append("\n");
}

// Without a property set the panel counts as allowed.
bool StartOptionsHidden()
{
    return g_pConfigPropertySet && g_pConfigPropertySet->m_bStartOptionsSidePanelHide;
}

// Called after changes to the main or close-up view's visibility. It does nothing while no fly
// process exists, so the first configuration can be set before there is one.
void ApplyOsd()
{
    if (g_pProcFly)
        g_pProcFly->ApplyOsdToViews();
}

// Builds a titled placeholder; T needs the Init(title, flags) of the empty views. The caller owns
// the result.
template <class T>
T* MakeEmpty(const char* title)
{
    T* v = new T;
    v->Init(title, 0);
    return v;
}
}  // namespace

const char* CFlyViewConfig::GetConfigName(int config)
{
    return (config >= 0 && config <= 6) ? kConfigNames[config] : "???";
}

// An unknown view gives 0, the same answer as a view that has no bit.
uint32_t CFlyViewConfig::GetMaskBit(int view) { return (view >= 0 && view < FV_COUNT) ? kViews[view].maskBit : 0; }

int CFlyViewConfig::GetAdminIndex(int view) { return (view >= 0 && view < FV_COUNT) ? kViews[view].adminIndex : -1; }

namespace
{
// The camera pages stand at the main view's right edge, this far in at most (the free
// camera's, with its margin), px.
const int kCameraPageColumn_px = 148;
// Between a floating window and the stick display under it, px.
const int kStickDisplayGap_px = 4;

// A window floating over the main view keeps under the top menu bar and left of the camera
// pages, whatever its stored place: over them it hid their buttons and its caption lay under
// the bar.
int MenuBarBottom()
{
    // Gives the first y that is free for a view, 4 px under the bar: a bar at y 0 with height 24
    // gives 28. No process, no bar, a collapsed bar or one without height gives 0, and then
    // nothing is pushed down.
    const CCommandMenu* bar = g_pProcFly ? g_pProcFly->GetTopMenuBar() : nullptr;
    return bar && !bar->collapsed && bar->h > 0 ? bar->y + bar->h + 4 : 0;
}

// A view laid out side by side with others starts under the menu bar.
void KeepUnderMenuBar(CView* view)
{
    // Trims the top and leaves the bottom edge where it was, so that the neighbouring views of the
    // layout still meet it. With the bar's edge at 28, a view at y 0 with height 600 becomes y 28
    // with height 572.
    const int barBottom = MenuBarBottom();
    int x, y, w, h;
    view->GetRect(&x, &y, &w, &h);
    // The second test keeps the new height above zero; a view lying wholly above the bar's edge is
    // left alone.
    if (y < barBottom && h > barBottom - y)
        view->SetRect(x, barBottom, w, h - (barBottom - y));
}

// Unlike KeepUnderMenuBar this moves the window and keeps its size.
void KeepFloatingWindowClear(CView* view)
{
    int x, y, w, h;
    view->GetRect(&x, &y, &w, &h);
    const int barBottom = MenuBarBottom();
    const int right = WIN_GetClientWidth() - kCameraPageColumn_px;
    // In a client 1280 px wide the limit is 1132: a window at x 900 with width 384 ends at 1284,
    // so it moves by -152 to x 748. One wider than the limit goes to x 0 and still reaches past it
    // on the right.
    const int dx = x + w > right ? std::max(right - w, 0) - x : 0;
    int dy = y < barBottom ? barBottom - y : 0;
    // Nor does it cover the stick display and its lamps (armed, idle up) at the bottom: it
    // rises above them as far as the bar lets it.
    TGRRect sticks;
    // The overlap is tested at the already corrected place, since the first shift can move the
    // window onto the sticks or off them. The new dy replaces the old one and is again counted
    // from y: sticks at 600 and height 200 put the window at y 396. If it is too tall for the gap,
    // the menu bar's edge wins and it still overlaps the sticks.
    if (g_pProcFly && g_pProcFly->GetStickDisplayArea(&sticks) &&
        GR_RectsOverlap(sticks, TGRRect{x + dx, y + dy, w, h}))
        dy = std::max(barBottom, sticks.y - kStickDisplayGap_px - h) - y;
    if (dx != 0 || dy != 0)
        view->SetRect(x + dx, y + dy, w, h);
}
}  // namespace

CFlyViewConfig::CFlyViewConfig() = default;

// The set owns the views, the reserved placeholder and the admin. ReplaceView deletes the view it
// takes out, so each slot holds one live view to delete here.
CFlyViewConfig::~CFlyViewConfig()
{
    if (g_pDebugViewConfig == this)
        g_pDebugViewConfig = nullptr;
    for (CView*& v : m_apViews)
    {
        delete v;
        v = nullptr;
    }
    delete m_pReserved;
    delete m_pAdmin;
}

// These casts are unchecked. They hold because CreateViews puts exactly these classes into the
// slots, so a view given to ReplaceView for one of them must be of the same class.
CViewFly* CFlyViewConfig::GetMainView() const { return static_cast<CViewFly*>(m_apViews[FV_MAIN]); }
CViewFly* CFlyViewConfig::GetCloseUpView() const { return static_cast<CViewFly*>(m_apViews[FV_CLOSEUP]); }
CViewMap* CFlyViewConfig::GetMapView() const { return static_cast<CViewMap*>(m_apViews[FV_MAP]); }
CViewSelectModel* CFlyViewConfig::GetSelectModelView() const
{
    return static_cast<CViewSelectModel*>(m_apViews[FV_SELECT_MODEL]);
}

// True only for a CViewEmpty, or a class derived from it, that also reports itself empty. A null
// slot fails the cast and gives false.
bool CFlyViewConfig::IsEmptyView(int view) const
{
    const CViewEmpty* e = dynamic_cast<const CViewEmpty*>(GetView(view));
    return e && e->IsEmpty();
}

bool CFlyViewConfig::IsShown(int view) const
{
    const CView* v = GetView(view);
    return v && v->IsVisible();
}

// A view whose show is still pending counts as on screen here, so that the layout already makes
// room for it.
bool CFlyViewConfig::IsShownOrPending(int view) const
{
    const CView* v = GetView(view);
    return v && (v->IsVisible() || v->IsShowPending());
}

// Builds the views, registers them, and then sets the first configuration. A null m_pAdmin is the
// sign in SetViewConfig, Run, HandleEvent and others that this has not happened yet, and they then
// do nothing.
void CFlyViewConfig::CreateViews()
{
    g_pDebugViewConfig = this;
    TDebugView debugView;
    debugView.title = "ViewConfig";
    debugView.command = UC_DEBUG_VIEW_CONFIG;
    debugView.pageCount = 2;
    debugView.textFn = &ViewConfigDebugText;
    RegisterDebugView(DEBUG_VIEW_VIEW_CONFIG, debugView);
    LogMsg(__LINE__, kSrc, LOGF_INFO, "INIT", "FLY ViewAdmin");
    m_pAdmin = new CViewAdmin;

    CViewFly* main = new CViewFly;
    main->Init("IDS_WIN_MAIN", 0x10000100, VIEW_FLY_MAIN);
    CViewFly* closeUp = new CViewFly;
    closeUp->Init("IDS_WIN_CLOSEUP", 0x1003052A, VIEW_FLY_CLOSEUP);
    CViewMap* map = new CViewMap;
    map->Init("IDS_WIN_MAP", 0x1003052A);
    m_apViews[FV_MAIN] = main;
    m_apViews[FV_CLOSEUP] = closeUp;
    m_apViews[FV_MAP] = map;
    g_pCameraMain = main->GetCamera();
    g_pCameraCloseUp = closeUp->GetCamera();

    // The three fly views are made above because they need their own Init arguments. The loop
    // relies on FV_GRAPHIC_EDIT_MODEL being the first member after them.
    for (int v = FV_GRAPHIC_EDIT_MODEL; v < FV_COUNT; ++v)
    {
        LogMsg(__LINE__, kSrc, LOGF_INFO, "INIT", "%s", kViews[v].logText);
        const char* title = kViews[v].logText + 4;   // the name after "FLY "
        CView* view = nullptr;
        switch (v)
        {
        case FV_GRAPHIC_EDIT_MODEL: view = new CViewGraphicEditModel; break;
        case FV_DIALOG_EDIT_MODEL: view = new CViewDialogEditModel; break;
        case FV_SELECT_MODEL: view = new CViewSelectModel; break;
        case FV_SELECT_SCENARIO: view = MakeEmpty<CViewSelectScenario>(title); break;
        case FV_SAVE_MODEL: view = new CViewSaveModel; break;
        case FV_WEATHER: view = new CViewWeather; break;
        case FV_THERMAL: view = new CViewWeatherThermal; break;
        case FV_NIGHT: view = new CViewNight; break;
        case FV_SETTINGS: view = MakeEmpty<CViewSettings>(title); break;
        case FV_GRAPHIC_SETTINGS_CONFIRM: view = MakeEmpty<CViewGraphicSettingsConfirm>(title); break;
        case FV_EDIT_SCENARIO: view = new CViewEditScenario; break;
        case FV_REC_PROGRESS: view = new CViewRecProgress; break;
        case FV_PLAY_PROGRESS: view = new CViewPlayProgress; break;
        case FV_REC_LIST: view = new CViewRecList; break;
        case FV_REC_END: view = new CViewRecEnd; break;
        case FV_START_OPTIONS: view = new CViewStartOptions; break;
        case FV_MODEL_TUNE: view = new CViewModelTune; break;
        // Two separate objects of one class, because each slot is registered, shown and deleted on
        // its own.
        case FV_INFO_CONTROL_KEYS:
        case FV_INFO_PLUGIN: view = new CViewInfo; break;
        case FV_PLUGIN: view = new CViewPlugin; break;
        case FV_MODEL_GRAPHIC_OPTIONS: view = new CViewModelGraphicOptions; break;
        case FV_SCN_INS: view = MakeEmpty<CViewSCN_INS>(title); break;
        // A new EFlyView member needs a case above as well as a row in kViews; without the case
        // its slot would stay null.
        default: break;
        }
        m_apViews[v] = view;
    }
    m_pReserved = MakeEmpty<CViewEmpty>("Reserved");

    // Registered in admin-index order; index 21 is reserved.
    for (int index = 0; index < kAdminSlots; ++index)
    {
        // kViews is in member order, so each admin index is searched for: index 3 finds the
        // ViewModelTune row, index 9 the ViewEditScenario row.
        CView* view = index == kReservedIndex ? m_pReserved : nullptr;
        for (int v = 0; v < FV_COUNT && !view; ++v)
            if (kViews[v].adminIndex == index)
                view = m_apViews[v];
        m_pAdmin->AddView(view);
    }

    m_pMainView = main;
    // The rectangles come before the configuration, because LayoutFlyViews places floating windows
    // from their stored relative rectangles. Registration comes before both, as SetViewConfig
    // shows and focuses views through the admin.
    ResetFlyViewRects();
    SetViewConfig(VIEWCONFIG_FLY);
    m_pAdmin->SetFocusView(main);
}

// The configurations in which Run, the toggles and Reshape may call LayoutFlyViews again.
// LESSON_SELECT_MODEL and PATH3D are laid out by SetViewConfig alone.
bool CFlyViewConfig::IsFlyLayoutConfig() const
{
    return m_nConfig == VIEWCONFIG_FLY || m_nConfig == VIEWCONFIG_LESSON_FLY || m_nConfig == VIEWCONFIG_ASTEROIDS;
}

// Switches at once, and also does the full work when config is already the current one, which
// OnEnterProcess uses to restore a configuration. A number outside 1 to 6 is stored, but no view
// is shown, hidden or laid out for it.
void CFlyViewConfig::SetViewConfig(int config)
{
    if (!m_pAdmin)
        return;
    // Has to come before m_nConfig is overwritten, since it compares the old configuration with
    // the new one. Setting PATH3D again leaves the path running.
    if (m_nConfig == VIEWCONFIG_PATH3D && config != VIEWCONFIG_PATH3D && g_pCameraMain)
        g_pCameraMain->StopPath();
    m_nConfig = config;
    if (g_pInput)
        g_pInput->ReleaseMouseHold();
    // Takes back each cursor override of the old configuration. The loop relies on these cursor
    // values being consecutive.
    for (int c = CURSOR_INVISIBLE_WHILE_CP_DRAG; c <= CURSOR_INVISIBLE_WHILE_SHOW_HELP; ++c)
        SetCursorShape(c, false);
    if (config >= 1 && config <= 6)
    {
        // Visibility comes before the layout below, which asks which views are shown or pending.
        ApplyViewMask(kRecords[config]);
        switch (config)
        {
        case VIEWCONFIG_EDIT_MODEL:
            LayoutEditViews();
            // Run sends a click on this button to ToggleModelEditor, so here it leads back out of
            // the editor. SetFlyViewButtons switches it off in the other configurations.
            m_apViews[FV_MAIN]->EnableMaximizeButton(true, false);
            break;
        case VIEWCONFIG_LESSON_SELECT_MODEL:
            m_pAdmin->SetFocusView(m_apViews[FV_SELECT_MODEL]);
            LayoutFlyViews();
            SetFlyViewButtons();
            break;
        case VIEWCONFIG_PATH3D:
            LayoutFlyViews();
            SetFlyViewButtons();
            if (g_pJoystickManager)
                g_pJoystickManager->SetReconnectPolicy(RECONNECT_PAUSED);
            break;
        default:
            LayoutFlyViews();
            SetFlyViewButtons();
            break;
        }
    }
    ApplyOsd();
    // The model-editing configuration has its own top menu groups.
    if (g_pProcFly && &g_pProcFly->GetViewConfig() == this)
        g_pProcFly->SetTopMenuModeFromViewConfig();
    LogMsg(__LINE__, kSrc, LOGF_INFO, "VIEWS", "SetViewConfig");
}

// Brings the views into line with one record. For each view with a bit, showMask shows it,
// keepMask leaves it as it is, and a bit in neither hides it; a bit in both shows it. A mask of
// 0x19, for example, is 0x10 + 0x8 + 0x1: the dialog editor, the graphic editor and the main view.
void CFlyViewConfig::ApplyViewMask(const TViewConfigRecord& record)
{
    m_pAdmin->SetFocusView(m_apViews[record.focusView]);
    m_bWarningPanelFlag = record.warningPanelFlag == 1;
    if (g_pProcFly)
        g_pProcFly->m_bAutoMouseHideAllowed = record.mouseHidingAllowed == 1;
    GetMainView()->SetMenuBarFlag(record.menuBar == 1);
    // In bit order.
    for (int bit = 0; bit < 32; ++bit)
    {
        const uint32_t mask = 1u << bit;
        for (int v = 0; v < FV_COUNT; ++v)
        {
            // A maskBit of 0 equals none of the 32 single-bit masks, so such a view is passed over
            // on each round.
            if (kViews[v].maskBit != mask)
                continue;
            if (record.showMask & mask)
            {
                if (v == FV_START_OPTIONS && StartOptionsHidden())
                    continue;
                // An empty view is never shown: it would take the focus and draw nothing.
                if (!IsEmptyView(v))
                    m_pAdmin->ShowView(m_apViews[v], true);
            }
            else if (!(record.keepMask & mask))
                m_pAdmin->ShowView(m_apViews[v], false);
            if (v == FV_MAIN || v == FV_CLOSEUP)
                ApplyOsd();
        }
    }
    // The focus view of the record ends with the focus, also after the views shown above.
    if (m_apViews[record.focusView]->IsVisible() || m_apViews[record.focusView]->IsShowPending())
        m_pAdmin->SetFocusView(m_apViews[record.focusView]);
}

// One step of the view set: first a waiting change of configuration, then the admin, then the
// requests that the fly views collected, and last at most one new layout for all of them together.
void CFlyViewConfig::Run()
{
    if (!m_pAdmin)
        return;
    // Zero means that nothing is waiting. The request is cleared before the switch, so one made
    // during SetViewConfig is kept for the next Run.
    if (m_nPending)
    {
        const int config = m_nPending;
        m_nPending = 0;
        SetViewConfig(config);
    }
    m_pAdmin->Run();

    // The requests of the main, close-up and map views.
    bool relayout = false;
    // A close request only hides the view. The layout further down then gives its share of the
    // screen back to the main view.
    for (int v : {FV_CLOSEUP, FV_MAP})
        if (m_apViews[v]->IsCloseRequested())
        {
            m_pAdmin->ShowView(m_apViews[v], false);
            ApplyOsd();
            relayout = true;
        }
    // On the main view the maximize button does not resize: it enters or leaves the model editor.
    if (m_apViews[FV_MAIN]->PollMaximizeClick() && g_pEngineDynamic)
        ToggleModelEditor();
    bool maximizeChanged = false;
    for (int v : {FV_CLOSEUP, FV_MAP})
        if (m_apViews[v]->PollMaximizeClick())
        {
            // Only the state changes here; LayoutFlyViews then puts the view beside the main view
            // or makes it a floating window again.
            m_apViews[v]->SetMaximized(!m_apViews[v]->IsMaximized());
            maximizeChanged = true;
        }
    if (m_apViews[FV_MAIN]->IsMaximized() &&
        (m_apViews[FV_CLOSEUP]->GetState() == 0 || !m_apViews[FV_MAP]->IsVisible()))
        m_apViews[FV_MAIN]->SetMaximized(true);
    // The menu bar grew or shrank (another row, the bar hidden): the views keep under it.
    const bool barMoved = MenuBarBottom() != m_nLaidOutBarBottom;
    if ((relayout || maximizeChanged || barMoved) && IsFlyLayoutConfig())
    {
        LayoutFlyViews();
        SetFlyViewButtons();
    }
    else if (barMoved && m_nConfig == VIEWCONFIG_EDIT_MODEL)
        LayoutEditViews();
}

// Offers the event to the admin first, then to the editor's views, then to the main view. The
// first non-zero answer ends the search and is returned.
int CFlyViewConfig::HandleEvent(const TKeyEvent& ev)
{
    if (!m_pAdmin)
        return 0;
    int r = m_pAdmin->HandleEvent(ev);
    if (r)
        return r;
    // The editor's commands (menu, keys, toolbars) reach its two views whichever has the focus.
    if (m_nConfig == VIEWCONFIG_EDIT_MODEL && ev.command >= UC_GR_EDIT_MASS_DISTRIB && ev.command <= UC_DLG_NEW_PART_LIGHT)
        for (int v : {FV_GRAPHIC_EDIT_MODEL, FV_DIALOG_EDIT_MODEL})
            if (!m_pAdmin->IsFocused(m_apViews[v]) && m_apViews[v]->IsVisible())
                if ((r = m_apViews[v]->HandleEvent(ev)) != 0)
                    return r;
    // With another window focused, such as a dialog, the main view still gets what nobody took.
    // With the main, close-up or map view focused it is not asked here.
    const bool flyFocused = m_pAdmin->IsFocused(m_apViews[FV_MAIN]) || m_pAdmin->IsFocused(m_apViews[FV_CLOSEUP]) ||
                            m_pAdmin->IsFocused(m_apViews[FV_MAP]);
    if (!flyFocused && m_pMainView && m_pMainView->IsVisible())
        r = m_pMainView->HandleEvent(ev);
    return r;
}

// For the start options a request to show becomes a request to hide while the setting hides that
// panel. Views shown through here are not laid out again.
void CFlyViewConfig::ShowView(CView* view, bool show)
{
    if (!m_pAdmin || !view)
        return;
    if (view == m_apViews[FV_START_OPTIONS] && StartOptionsHidden())
        show = false;
    m_pAdmin->ShowView(view, show);
    if (view == m_apViews[FV_MAIN] || view == m_apViews[FV_CLOSEUP])
        ApplyOsd();
}

// On success the set owns newView and old is gone. On an early return nothing has changed and
// newView stays with the caller. The new view is not shown here.
void CFlyViewConfig::ReplaceView(int view, CView* newView)
{
    CView* old = GetView(view);
    if (!m_pAdmin || !old || !newView || old == newView)
        return;
    // The old view is hidden and swapped out of the admin before it is deleted, so that the admin
    // never holds a dead pointer.
    m_pAdmin->ShowView(old, false);
    m_pAdmin->ReplaceView(old, newView);
    m_apViews[view] = newView;
    delete old;
}

bool CFlyViewConfig::IsFocused(const CView* view) const { return m_pAdmin && m_pAdmin->IsFocused(view); }

void CFlyViewConfig::Render(const std::function<void()>& overMain)
{
    if (m_pAdmin)
        m_pAdmin->Render(GetMainView(), overMain);
}

void CFlyViewConfig::SetFocusView(CView* view)
{
    if (m_pAdmin)
        m_pAdmin->SetFocusView(view);
}

void CFlyViewConfig::ReleaseGraphics()
{
    if (m_pAdmin)
        m_pAdmin->ReleaseGraphics();
}

// Follows each call of LayoutFlyViews. It takes away the main view's maximize button, which the
// editor configuration switches on, and gives the close-up and map views their close and maximize
// buttons.
void CFlyViewConfig::SetFlyViewButtons()
{
    m_apViews[FV_MAIN]->EnableMaximizeButton(false, false);
    for (int v : {FV_CLOSEUP, FV_MAP})
    {
        CView* view = m_apViews[v];
        for (uint32_t bit : {0x2u, 0x400u, 0x8u, 0x20u})
            view->SetFlag(bit, view->HasFlag(bit));
        view->SetFlag(VIEWF_CLOSE_BUTTON, true);
        view->SetFlag(VIEWF_MAXIMIZE_BUTTON, true);
    }
}


// Arranges the main view with the close-up and map views according to their maximised state. It
// changes no visibility, so callers show or hide views first.
void CFlyViewConfig::LayoutFlyViews()
{
    CViewLayout& layout = m_pAdmin->GetLayout();
    int shown = 0;
    CView* extra[2] = {nullptr, nullptr};
    // A maximised close-up or map view shares the screen with the main view; a normal one is a
    // small window over the main view where its relative rectangle (the close-up's from the
    // CLOSEUP_VIEW_* settings) places it.
    for (int v : {FV_CLOSEUP, FV_MAP})
        if (IsShownOrPending(v))
        {
            // Maximised views are gathered in a fixed order, close-up before map, and added to the
            // layout after the main view.
            if (m_apViews[v]->IsMaximized())
                extra[shown++] = m_apViews[v];
            else
            {
                // The relative rectangle has to be applied first: the clearing then corrects the
                // resulting pixel position.
                m_apViews[v]->ApplyRelativeRect();
                KeepFloatingWindowClear(m_apViews[v]);
            }
        }
    layout.Reset();
    layout.AddView(m_apViews[FV_MAIN]);
    for (int i = 0; i < shown; ++i)
        layout.AddView(extra[i]);
    // The main view alone takes layout 1, with one view beside it layout 2, with both layout 4.
    layout.SetLayout(shown == 0 ? 1 : shown == 1 ? 2 : 4);
    // The views beside the main view start under the menu bar: their captions lay under it.
    for (int i = 0; i < shown; ++i)
        KeepUnderMenuBar(extra[i]);
    // Comes after the views were cut at the menu bar, so that the handles are placed for the final
    // rectangles.
    layout.PlaceHandles();
    m_nLaidOutBarBottom = MenuBarBottom();
    // The views that share the screen go to the back, which leaves the floating windows above
    // them. The index is looked up for each call because an earlier move can change it.
    m_pAdmin->SendToBack(m_pAdmin->IndexOf(m_apViews[FV_MAIN]));
    for (int i = 0; i < shown; ++i)
        m_pAdmin->SendToBack(m_pAdmin->IndexOf(extra[i]));
}

// Lays out the three views of the model editor. The order of the AddView calls decides which view
// gets which part of the layout.
void CFlyViewConfig::LayoutEditViews()
{
    CViewLayout& layout = m_pAdmin->GetLayout();
    layout.Reset();
    // Reshape tests the same width of 1280 and sets the matching shares, so the two must be
    // changed together.
    if (WIN_GetClientWidth() >= 1280)
    {
        layout.AddView(m_apViews[FV_DIALOG_EDIT_MODEL]);
        layout.AddView(m_apViews[FV_MAIN]);
        layout.AddView(m_apViews[FV_GRAPHIC_EDIT_MODEL]);
        layout.SetLayout(4);
    }
    else
    {
        layout.AddView(m_apViews[FV_GRAPHIC_EDIT_MODEL]);
        layout.AddView(m_apViews[FV_MAIN]);
        layout.AddView(m_apViews[FV_DIALOG_EDIT_MODEL]);
        layout.SetLayout(6);
    }
    // The editor's views at the top start under the menu bar, which hid the part tree and
    // the fly view's caption.
    for (int v : {FV_DIALOG_EDIT_MODEL, FV_MAIN, FV_GRAPHIC_EDIT_MODEL})
        KeepUnderMenuBar(m_apViews[v]);
    layout.PlaceHandles();
    m_nLaidOutBarBottom = MenuBarBottom();
}

// Puts the three fly views back to their starting places: the main view over the whole area, the
// other two as normal windows. A maximised close-up or map view loses that state.
void CFlyViewConfig::ResetFlyViewRects()
{
    CView* main = m_apViews[FV_MAIN];
    CView* closeUp = m_apViews[FV_CLOSEUP];
    CView* map = m_apViews[FV_MAP];
    main->StoreRelativeRect(0.0f, 0.0f, 1.0f, 1.0f);
    if (g_pConfigPropertySet)
        closeUp->StoreRelativeRect(g_pConfigPropertySet->m_CloseupViewX, g_pConfigPropertySet->m_CloseupViewY,
                                   g_pConfigPropertySet->m_CloseupViewDX, g_pConfigPropertySet->m_CloseupViewDY);
    else
        closeUp->StoreRelativeRect(0.65f, 0.1f, 0.3f, 0.3f);
    // From 0.65 with width 0.3 the window ends at 0.95 of the width. In a client 1000 px wide that
    // is 650 to 950, past the limit of 852 for the camera pages, so LayoutFlyViews moves it to
    // 552.
    map->StoreRelativeRect(0.65f, 0.5f, 0.3f, 0.3f);
    for (CView* v : {main, closeUp, map})
        v->ApplyRelativeRect();
    main->SetMaximized(true);
    closeUp->SetMaximized(false);
    map->SetMaximized(false);
}

// A hidden view is shown as a normal window, a shown one in state 1 is maximised, and a shown one
// in another state is hidden. Only the maximising case lays out the views itself; after showing or
// hiding, that is left to the caller.
void CFlyViewConfig::ToggleView(CView* view)
{
    if (!view)
        return;
    const bool flyView = view == m_apViews[FV_MAIN] || view == m_apViews[FV_CLOSEUP];
    if (view->IsVisible() || view->IsShowPending())
    {
        if (view->GetState() == 1)
        {
            view->SetMaximized(true);
            if (IsFlyLayoutConfig())
            {
                LayoutFlyViews();
                SetFlyViewButtons();
            }
        }
        else
        {
            m_pAdmin->ShowView(view, false);
            if (flyView)
                ApplyOsd();
        }
        return;
    }
    // Reached only when the panel is not on screen, so a panel already open can still be closed by
    // the code above.
    if (view == m_apViews[FV_START_OPTIONS] && StartOptionsHidden())
        return;
    m_pAdmin->ShowView(view, true);
    if (flyView)
        ApplyOsd();
    view->SetMaximized(false);
}

// The layout runs after the toggle because showing or hiding the view can change how the screen is
// shared.
void CFlyViewConfig::ToggleCloseUpView()
{
    ToggleView(m_apViews[FV_CLOSEUP]);
    if (IsFlyLayoutConfig())
    {
        LayoutFlyViews();
        SetFlyViewButtons();
    }
}

void CFlyViewConfig::ToggleMapView()
{
    ToggleView(m_apViews[FV_MAP]);
    if (IsFlyLayoutConfig())
    {
        LayoutFlyViews();
        SetFlyViewButtons();
    }
}

// Ends in VIEWCONFIG_FLY from whatever configuration was set, and that call also does the new
// layout.
void CFlyViewConfig::HideCloseUpAndMap()
{
    m_apViews[FV_CLOSEUP]->Show(false);
    m_apViews[FV_MAP]->Show(false);
    SetViewConfig(VIEWCONFIG_FLY);
}

// Enters the editor only from FLY or PATH3D and goes back to the one it came from. In the lesson
// and asteroids configurations, or without an engine, it does nothing.
void CFlyViewConfig::ToggleModelEditor()
{
    if (!g_pEngineDynamic)
        return;
    if (m_nConfig == VIEWCONFIG_FLY || m_nConfig == VIEWCONFIG_PATH3D)
    {
        // Must be stored before SetViewConfig overwrites m_nConfig. Coming from PATH3D, the return
        // restores that configuration, but the camera path was stopped on the way in.
        m_nConfigBeforeEditor = m_nConfig;
        // The lists are rebuilt before the switch, so that the editor's views come up with the
        // parts of the current model.
        static_cast<CViewDialogEditModel*>(m_apViews[FV_DIALOG_EDIT_MODEL])->RebuildPartTree();
        static_cast<CViewGraphicEditModel*>(m_apViews[FV_GRAPHIC_EDIT_MODEL])->RebuildPartList();
        SetViewConfig(VIEWCONFIG_EDIT_MODEL);
    }
    else if (m_nConfig == VIEWCONFIG_EDIT_MODEL)
        SetViewConfig(m_nConfigBeforeEditor);
}

// Acts only when the previous process was 6. LESSON_SELECT_MODEL becomes FLY, while FLY,
// LESSON_FLY and ASTEROIDS are applied afresh; the editor and PATH3D stay untouched.
void CFlyViewConfig::OnEnterProcess(int previous)
{
    if (previous != 6)
        return;
    if (m_nConfig == VIEWCONFIG_FLY || m_nConfig == VIEWCONFIG_LESSON_SELECT_MODEL)
        SetViewConfig(VIEWCONFIG_FLY);
    else if (m_nConfig == VIEWCONFIG_LESSON_FLY || m_nConfig == VIEWCONFIG_ASTEROIDS)
        SetViewConfig(m_nConfig);
}

// Fits the views to a new window size. In the fly layouts it ends with the main view maximised and
// the close-up and map views as normal windows, even if one was maximised before.
void CFlyViewConfig::Reshape()
{
    if (!m_pAdmin)
        return;
    ResetFlyViewRects();
    for (int v : {FV_MAIN, FV_CLOSEUP, FV_MAP})
        m_apViews[v]->ClearSavedRect();
    // Becomes false as soon as one of the three is neither visible nor about to be.
    bool allShown = true;
    for (int v : {FV_MAIN, FV_CLOSEUP, FV_MAP})
        allShown = allShown && IsShownOrPending(v);
    if (!allShown && IsFlyLayoutConfig())
    {
        LayoutFlyViews();
        SetFlyViewButtons();
    }
    if (IsFlyLayoutConfig())
        ResetFlyViewRects();
    else if (m_nConfig == VIEWCONFIG_EDIT_MODEL)
    {
        // The main view keeps the upper right quarter at both widths. In a wide window the dialog
        // editor has the left half and the graphic editor the lower right; in a narrow one the
        // graphic editor has the upper left and the dialog editor the whole lower half.
        const bool wide = WIN_GetClientWidth() >= 1280;
        m_apViews[FV_MAIN]->SetRelativeRect(0.5f, 0.0f, 0.5f, 0.5f);
        if (wide)
        {
            m_apViews[FV_GRAPHIC_EDIT_MODEL]->SetRelativeRect(0.5f, 0.5f, 0.5f, 0.5f);
            m_apViews[FV_DIALOG_EDIT_MODEL]->SetRelativeRect(0.0f, 0.0f, 0.5f, 1.0f);
        }
        else
        {
            m_apViews[FV_GRAPHIC_EDIT_MODEL]->SetRelativeRect(0.0f, 0.0f, 0.5f, 0.5f);
            m_apViews[FV_DIALOG_EDIT_MODEL]->SetRelativeRect(0.0f, 0.5f, 1.0f, 0.5f);
        }
    }
    else if (m_nConfig == VIEWCONFIG_PATH3D)
        m_apViews[FV_MAIN]->SetRelativeRect(0.0f, 0.0f, 1.0f, 1.0f);
}
