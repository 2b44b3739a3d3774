// The start options panel (see V_StartOptions.h).
#include "views/V_StartOptions.h"

#include <cmath>

#include "core/FrameClock.h"
#include "core/Translator.h"
#include "fly/FLY_Camera.h"
#include "fly/FLY_GameMode.h"
#include "fly/P_ProcFly.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Panel.h"
#include "graphics/GR_Sprite.h"
#include "input/J2_KeyEvent.h"
#include "input/J2_MouseRect.h"
#include "input/J2_UserCommands.h"
#include "plugin/PluginLoaderDLL.h"
#include "ui/U_Services.h"
#include "views/V_SelectModel.h"

namespace
{
// Commands of a choice: going down, is down, posted by the program.
const uint32_t kChoiceFlags = KEYF_GOING_DOWN | KEYF_IS_DOWN | KEYF_POSTED;

enum { ITEM_HELI, ITEM_AIRPLANE, ITEM_MULTIROTOR, ITEM_TRAINING, ITEM_COPTER_TRAINING, ITEM_FPV, ITEM_GAME };

const struct
{
    const char* sprite;
    int x, y, w, h;
} kItems[CViewStartOptions::ITEMS] = {
    {"START_OPTIONS_ON_HELI", 8, 11, 124, 73},
    {"START_OPTIONS_ON_AIRPLANE", 143, 11, 124, 73},
    {"START_OPTIONS_ON_MULTIROTOR", 278, 11, 124, 73},
    {"START_OPTIONS_ON_TRAINING", 8, 95, 394, 73},
    {"START_OPTIONS_ON_COPTER_TRAINING", 8, 179, 394, 73},
    {"START_OPTIONS_ON_FPV", 8, 263, 394, 73},
    {"START_OPTIONS_ON_GAME", 8, 347, 394, 73},
};

// The handle area at the left edge while the panel is closed, relative to the panel's top.
const int kHandleY = 115, kHandleW = 16, kHandleH = 80;

CViewStartOptions::THitTest s_HitTest = nullptr;

void Queue(int command) { GetKeyEventQueue().PushCommand(command, kChoiceFlags); }

float Smooth(float f) { return f * f * (3.0f - 2.0f * f); }

bool GameRunning() { return IsGameModeActive(); }

int OsdMode() { return g_pProcFly ? g_pProcFly->GetOsdMode() : 1; }

int CameraMode() { return g_pCameraMain ? g_pCameraMain->GetMode() : ZOOM_MANUAL; }

// OSD modes: 1 hidden, 2 standard text.
void SetOsd(int mode)
{
    if (g_pProcFly)
        g_pProcFly->SetOsdMode(mode);
}

// Instrument-panel modes: 1 off, 2 feedback only.
void SetPanel(int mode)
{
    if (g_pProcFly)
        g_pProcFly->SetInstrumentPanelMode(mode);
}

// The model browser opens on the chosen kind alone.
void OpenBrowserOn(int mask)
{
    if (g_pProcFly)
        if (CViewSelectModel* browser = g_pProcFly->GetViewConfig().GetSelectModelView())
            browser->SetFilterMask(mask);
    Queue(UC_APP_LOAD_MODEL);
}

bool BrowserOpen()
{
    const CView* browser = g_pProcFly ? (const CView*)g_pProcFly->GetViewConfig().GetSelectModelView() : nullptr;
    return browser && (browser->IsVisible() || browser->IsShowPending());
}

void SetCamera(int mode)
{
    if (g_pCameraMain)
        g_pCameraMain->SetMode((unsigned)mode);
}
}  // namespace

void CViewStartOptions::SetHitTest(THitTest test) { s_HitTest = test; }

bool CViewStartOptions::IsItemUsable(int item) { return !GameRunning() || item >= ITEM_FPV; }

bool CViewStartOptions::IsAreaHit(int area) const
{
    if (area >= 0 && !IsItemUsable(area))
        return false;
    if (s_HitTest)
        return s_HitTest(this, area);
    const int rect = area < 0 ? m_nPanelRect : m_aItems[area].mouseRect;
    return rect >= 0 && MouseRectWasHit(rect);
}

CViewStartOptions::CViewStartOptions()
{
    SetTitle(g_pTranslator ? g_pTranslator->GetText("IDS_WIN_START_OPTIONS") : "IDS_WIN_START_OPTIONS", 0);
    m_nBackSprite = GR_FindSpriteQuiet("START_OPTIONS_OFF");
    m_nHandleSprite = GR_FindSpriteQuiet("START_OPTIONS_HANDLE");
    for (int i = 0; i < ITEMS; ++i)
    {
        m_aItems[i].sprite = GR_FindSpriteQuiet(kItems[i].sprite);
        m_aItems[i].x = kItems[i].x;
        m_aItems[i].y = kItems[i].y;
        m_aItems[i].w = kItems[i].w;
        m_aItems[i].h = kItems[i].h;
    }
    // Out of the way until the first frame places it: a view under the mouse takes clicks.
    SetRect(HIDDEN_X, 0, 1, 1);
}

CViewStartOptions::~CViewStartOptions() { ReleaseGraphics(); }

void CViewStartOptions::ReleaseGraphics()
{
    for (TItem& item : m_aItems)
        ReleaseMouseRect(&item.mouseRect);
    ReleaseMouseRect(&m_nPanelRect);
    CView::ReleaseGraphics();
}

// ---------------------------------------------------------------- the slide

void CViewStartOptions::StepSlideIn()
{
    // An eighth of the way each frame, at least 2 pixels near the end: the same number of frames
    // whatever the frame time.
    const int b = m_nPanelX + 2;
    m_nPanelX = b - b / 8;
    if (m_nPanelX > 0)
    {
        m_nPanelX = 0;
        m_nState = STATE_OPEN;
    }
}

void CViewStartOptions::StepSlideOut()
{
    m_nPanelX -= (m_nPanelX + 410) / 10 + 2;
    if (m_nPanelX < HIDDEN_X || m_nPanelX > 0)
    {
        m_nPanelX = m_nPanelX > 0 ? 0 : HIDDEN_X;
        m_nState = STATE_CLOSED;
        for (TItem& item : m_aItems)
            item.hoverFade = 0.0f;
    }
}

void CViewStartOptions::Run()
{
    switch (m_nState)
    {
    case STATE_CLOSED:
    {
        // Not while the model browser is open over it.
        if (IsAreaHit(-1) && !BrowserOpen())
            m_nState = STATE_SLIDING_IN;
        break;
    }
    case STATE_SLIDING_IN:
        if (g_pProcFly)
            g_pProcFly->GetViewConfig().SetFocusView(this);
        StepSlideIn();
        break;
    case STATE_OPEN:
        if (IsAreaHit(-1) || m_LeaveClock.IsStopped())
            m_LeaveClock.Restart();
        if (m_LeaveClock.GetElapsed() > LEAVE_DELAY_S)
            m_nState = STATE_SLIDING_OUT;
        break;
    case STATE_SLIDING_OUT: StepSlideOut(); break;
    default: break;
    }
    CView::Run();
}

// ---------------------------------------------------------------- drawing

void CViewStartOptions::UpdateFades(float dt)
{
    const bool game = GameRunning();
    for (int i = 0; i < ITEMS; ++i)
    {
        TItem& item = m_aItems[i];
        item.hoverFade += IsAreaHit(i) ? 4.0f * dt : -dt;
        item.hoverFade = item.hoverFade < 0.0f ? 0.0f : item.hoverFade > 1.0f ? 1.0f : item.hoverFade;
        item.alpha = item.hoverFade;
        // The FPV item stays lit while the first-person setup is on and dims under the mouse.
        if (i == ITEM_FPV && (CameraMode() == MODE_RELATIVE || OsdMode() != 1))
            item.alpha = 1.0f - 0.5f * Smooth(Smooth(Smooth(item.hoverFade)));
        // The game item pulses while the game runs.
        if (i == ITEM_GAME && game)
            item.alpha = (float)((std::sin(2.0 * M_PI * g_AppTime / 0.8) + 1.0) * 0.5);
    }
}

void CViewStartOptions::Render2D()
{
    // The panel's sheet is loaded when it is first drawn.
    if (!m_bSpritesLoaded && g_pSpriteList)
    {
        g_pSpriteList->LoadDeferred(m_nBackSprite);
        g_pSpriteList->LoadDeferred(m_nHandleSprite);
        for (const TItem& item : m_aItems)
            g_pSpriteList->LoadDeferred(item.sprite);
        m_bSpritesLoaded = true;
    }
    GR_PushViewport();
    GR_SetViewport2DDisplay(4, "StartOptions");
    const int top = PanelTop(GR_GetViewport()->h);
    if (m_nPanelX != m_nAppliedX)
    {
        // Open: the view covers the panel (clicks focus it); closed: a pixel out of the way.
        if (m_nState == STATE_SLIDING_IN || m_nState == STATE_OPEN)
            SetRect(m_nPanelX, top, PANEL_W, PANEL_H);
        else
            SetRect(m_nPanelX, top, 1, 1);
        m_nAppliedX = m_nPanelX;
    }
    const int x = m_nPanelX;
    // Closed, the panel lies wholly left of the window: only the handle's tab is drawn, so the
    // panel's large sheet is not held while nobody opens it.
    const bool panelInSight = x + PANEL_W > 0;
    g_GRColor = TColorRGBA8{255, 255, 255, 255};
    if (m_nBackSprite >= 0 && panelInSight)
        GR_DrawSpriteEx(m_nBackSprite, (float)x, (float)top, PANEL_W, PANEL_H);
    // The handle's tab shows at the window's left edge while the panel is out of sight.
    if (m_nHandleSprite >= 0)
        GR_DrawSprite(m_nHandleSprite, (float)(x + PANEL_W + 1), (float)top);
    if (m_nState != STATE_SLIDING_OUT)
        UpdateFades(g_RealFrameTime);

    if (m_nState == STATE_CLOSED)
        SetMouseRect(&m_nPanelRect, 0, top + kHandleY, kHandleW, kHandleH, -1, "", "", "", 0, -1);
    else if (m_nState == STATE_SLIDING_IN || m_nState == STATE_OPEN)
        SetMouseRect(&m_nPanelRect, x, top, PANEL_W, PANEL_H, -1, "", "", "", 0, -1);
    for (int i = 0; i < ITEMS; ++i)
    {
        TItem& item = m_aItems[i];
        if (!IsItemUsable(i))
            ReleaseMouseRect(&item.mouseRect);
        else
            SetMouseRect(&item.mouseRect, x + item.x, top + item.y, item.w, item.h, -1, "", "", "", 0, -1);
        if (item.alpha != 0.0f && item.sprite >= 0 && panelInSight)
        {
            g_GRColor = TColorRGBA8{255, 255, 255, (uint8_t)((int)(item.alpha * 254.0f) + 1)};
            GR_DrawSpriteEx(item.sprite, (float)(x + item.x), (float)(top + item.y), item.w, item.h);
        }
    }
    g_GRColor = TColorRGBA8{255, 255, 255, 255};
    GR_PopViewport();
    CView::Render2D();
}

// ---------------------------------------------------------------- choices

void CViewStartOptions::Choose(int item)
{
    const int i = item - 1;
    if (i < 0 || i >= ITEMS)
        return;
    switch (i)
    {
    case ITEM_HELI:
        SetPanel(2);
        SetOsd(1);
        m_nFilterMask = 1;
        OpenBrowserOn(m_nFilterMask);
        break;
    case ITEM_AIRPLANE:
        m_nFilterMask = 2;
        OpenBrowserOn(m_nFilterMask);
        break;
    case ITEM_MULTIROTOR:
        m_nFilterMask = 4;
        OpenBrowserOn(m_nFilterMask);
        break;
    case ITEM_TRAINING: Queue(UC_APP_TRAINING_A_BASIC); break;
    case ITEM_COPTER_TRAINING: Queue(UC_APP_TRAINING_M_BASIC); break;
    case ITEM_FPV:
        if (GameRunning())
        {
            if (OsdMode() == 1)
                SetPanel(1), SetOsd(2), SetCamera(MODE_RELATIVE);
            else
                SetPanel(2), SetOsd(1), SetCamera(MODE_FOLLOW);
        }
        else if (CameraMode() == MODE_RELATIVE)
            SetCamera(ZOOM_MANUAL), SetPanel(2), SetOsd(1);
        else if (g_pPluginLoaderDLL)   // the plug-in draws its own display: only the camera
            SetCamera(MODE_RELATIVE);
        else
            SetPanel(1), SetOsd(2), SetCamera(MODE_RELATIVE);
        break;
    case ITEM_GAME:
        Queue(UC_APP_GAME_MODE_ENABLE);
        if (OsdMode() != 1)
            Queue(UC_CAMERA_MODE_RELATIVE);
        break;
    default: break;
    }
    if (i == ITEM_TRAINING || i == ITEM_COPTER_TRAINING)
    {
        m_nPanelX = HIDDEN_X;
        m_nState = STATE_CLOSED;
    }
    else
        m_nState = STATE_SLIDING_OUT;
}

int CViewStartOptions::HandleEvent(const TKeyEvent& ev)
{
    const int key = ev.GetKey();
    const bool mouse = key == KEY_MOUSE_LEFT || key == KEY_MOUSE_RIGHT || key == KEY_MOUSE_CENTER ||
                       key == KEY_WHEEL_FORWARD || key == KEY_WHEEL_BACKWARD || key == KEY_LEFT_DOUBLE_CLICK;
    if ((m_nState != STATE_SLIDING_IN && m_nState != STATE_OPEN) || !mouse)
        return CView::HandleEvent(ev);
    int under = -1;
    for (int i = 0; i < ITEMS; ++i)
        if (IsAreaHit(i))
            under = i;
    if (key == KEY_MOUSE_LEFT && ev.IsGoingDown() && under >= 0)
    {
        m_nPressed = under;
        return UC_UNDEFINED;
    }
    if (key == KEY_MOUSE_LEFT && ev.IsGoingUp() && under >= 0)
    {
        // A press on one item and a release on another chooses nothing.
        if (under == m_nPressed)
            Choose(under + 1);
        m_nPressed = -1;
        return UC_UNDEFINED;
    }
    return CView::HandleEvent(ev);
}
