// FLY_ViewConfig.h - CFlyViewConfig, the fly screen's view set: the view admin and the fly
// screen's views, the six view configurations (which views show, which has the focus, three
// flags other parts read), the layout of the fly views and the model-editor views, and the
// views' close and maximise requests.
//
// The set holds 25 views in the admin at indices 0..25, index 21 reserved (the admin keeps a
// null-free slot list, so the reserved index holds an empty placeholder view that is never
// shown).
#pragma once

#include <cstdint>
#include <functional>

class CView;
class CViewAdmin;
class CViewFly;
class CViewEmpty;
class CViewMap;
class CViewSelectModel;
struct TKeyEvent;

enum EViewConfig
{
    VIEWCONFIG_NULL = 0,
    VIEWCONFIG_FLY = 1,
    VIEWCONFIG_EDIT_MODEL = 2,
    VIEWCONFIG_LESSON_SELECT_MODEL = 3,
    VIEWCONFIG_LESSON_FLY = 4,
    VIEWCONFIG_ASTEROIDS = 5,
    VIEWCONFIG_PATH3D = 6,
};

// The views in member order.
enum EFlyView
{
    FV_MAIN = 0,
    FV_CLOSEUP,
    FV_MAP,
    FV_GRAPHIC_EDIT_MODEL,
    FV_DIALOG_EDIT_MODEL,
    FV_SELECT_MODEL,
    FV_SELECT_SCENARIO,
    FV_SAVE_MODEL,
    FV_WEATHER,
    FV_THERMAL,
    FV_NIGHT,
    FV_SETTINGS,
    FV_GRAPHIC_SETTINGS_CONFIRM,
    FV_EDIT_SCENARIO,
    FV_REC_PROGRESS,
    FV_PLAY_PROGRESS,
    FV_REC_LIST,
    FV_REC_END,
    FV_START_OPTIONS,
    FV_MODEL_TUNE,
    FV_INFO_CONTROL_KEYS,
    FV_INFO_PLUGIN,
    FV_PLUGIN,
    FV_MODEL_GRAPHIC_OPTIONS,
    FV_SCN_INS,
    FV_COUNT
};

struct TViewConfigRecord
{
    int focusView;          // EFlyView
    int warningPanelFlag;
    int mouseHidingAllowed;
    int menuBar;
    uint32_t showMask;
    uint32_t keepMask;
};

class CFlyViewConfig
{
public:
    CFlyViewConfig();
    ~CFlyViewConfig();
    CFlyViewConfig(const CFlyViewConfig&) = delete;
    CFlyViewConfig& operator=(const CFlyViewConfig&) = delete;

    void CreateViews();
    void SetViewConfig(int config);
    void ApplyViewMask(const TViewConfigRecord& record);
    void Run();
    int HandleEvent(const TKeyEvent& ev);
    void ShowView(CView* view, bool show);
    // Puts a new view in the place of one of the set (hidden and deleted; the admin keeps its
    // index).
    void ReplaceView(int view, CView* newView);
    bool IsFocused(const CView* view) const;
    // Draws the views; `overMain` right after the main fly view, under the windows in front of it.
    void Render(const std::function<void()>& overMain = {});
    void SetFocusView(CView* view);
    void ReleaseGraphics();
    void SetFlyViewButtons();
    void LayoutFlyViews();
    void LayoutEditViews();
    void ResetFlyViewRects();
    void ToggleView(CView* view);
    void ToggleCloseUpView();
    void ToggleMapView();
    void HideCloseUpAndMap();
    void ToggleModelEditor();
    void OnEnterProcess(int previous);
    void Reshape();

    int GetViewConfig() const { return m_nConfig; }
    void SetPendingConfig(int config) { m_nPending = config; }
    static const char* GetConfigName(int config);
    // The mask bit of a view (0 for the night view, which has none).
    static uint32_t GetMaskBit(int view);
    static int GetAdminIndex(int view);

    CViewAdmin* GetAdmin() const { return m_pAdmin; }
    CView* GetView(int view) const { return (view >= 0 && view < FV_COUNT) ? m_apViews[view] : nullptr; }
    CViewFly* GetMainView() const;
    CViewFly* GetCloseUpView() const;
    CViewMap* GetMapView() const;
    CViewSelectModel* GetSelectModelView() const;
    // True when the view has no contents yet (an empty view); false for a null view too.
    bool IsEmptyView(int view) const;
    bool IsShown(int view) const;

    // The views' answers the fly process reads: the warning-panel flag of the current record.
    bool m_bWarningPanelFlag = false;

private:
    bool IsFlyLayoutConfig() const;
    bool IsShownOrPending(int view) const;

    int m_nConfig = VIEWCONFIG_FLY;
    int m_nPending = 0;
    // The menu bar's bottom when the views were last laid out.
    int m_nLaidOutBarBottom = 0;
    int m_nConfigBeforeEditor = VIEWCONFIG_FLY;
    CViewAdmin* m_pAdmin = nullptr;   // owned
    CView* m_pMainView = nullptr;
    CView* m_apViews[FV_COUNT] = {};  // owned
    CViewEmpty* m_pReserved = nullptr;   // owned; holds admin index 21
};
