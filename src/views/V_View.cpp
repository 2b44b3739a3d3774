// The view base class (see V_View.h).
#include "views/V_View.h"

#include "core/FrameClock.h"
#include "core/FrameClockHooks.h"
#include "core/Log.h"
#include "core/Translator.h"
#include "graphics/GR_Colors.h"
#include "graphics/GR_Cursor.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Font.h"
#include "graphics/GR_Panel.h"
#include "graphics/GR_Sprite.h"
#include "graphics/GR_ViewPort.h"
#include "graphics/Win_Window.h"
#include "input/J2_Input.h"
#include "input/J2_KeyEvent.h"
#include "input/J2_MouseRect.h"
#include "platform/Plat_KeyCodes.h"
#include "ui/U_Button.h"
#include "ui/U_ControlPage.h"
#include "ui/U_Panels.h"

namespace
{
const char kSrc[] = "src/V_View";

void LogInit(const char* text) { LogMsg(__LINE__, kSrc, LOGF_INFO, "INIT", "%s", text); }

bool IsMouseKey(int key)
{
    return key == KEY_MOUSE_LEFT || key == KEY_MOUSE_RIGHT || key == KEY_MOUSE_CENTER ||
           key == KEY_WHEEL_FORWARD || key == KEY_WHEEL_BACKWARD || key == KEY_LEFT_DOUBLE_CLICK;
}

void DisplayRect(int* x, int* y, int* w, int* h)
{
    *x = 0;
    *y = 0;
    *w = WIN_GetClientWidth();
    *h = WIN_GetClientHeight();
}
}  // namespace

void ViewGetMousePos(int* x, int* y)
{
    GetInputMousePos(*x, *y);
}

CView::CView()
{
    LogInit("View ControlPage");
    m_pTitlePage = new CControlPageEx;
    m_pTitlePage->Init("ViewTitle");
    LogInit("View ViewPort");
    m_pViewPort = new CViewPort;
    m_pViewPort->Init();
    LogInit("View BT");
    m_pCloseButton = new CCI_Button;
    m_pCloseButton->Init(0, 0, TITLE_BUTTON_SIZE, TITLE_BUTTON_SIZE, "APP_CANCEL");
    m_pMaximizeButton = new CCI_Button;
    m_pMaximizeButton->Init(0, 0, TITLE_BUTTON_SIZE, TITLE_BUTTON_SIZE, "WIN_RESIZE_MAX");
    m_pCircleButton = new CCI_Button;
    m_pCircleButton->Init(0, 0, TITLE_BUTTON_SIZE, TITLE_BUTTON_SIZE, "APP_CIRCLE_");
    m_pTitlePage->AddItem(m_pCircleButton);
    m_pTitlePage->AddItem(m_pCloseButton);
    m_pTitlePage->AddItem(m_pMaximizeButton);
    LogInit("View RenderViewWindow");
    m_pCaptionBar = new CCaptionBar;
    LogInit("View RenderViewTitleBar");
}

CView::~CView()
{
    if (m_pClientPage)
        m_pClientPage->Clear();
    delete m_pClientPage;
    if (m_pTitlePage)
        m_pTitlePage->Clear();
    delete m_pTitlePage;
    delete m_pCloseButton;
    delete m_pMaximizeButton;
    delete m_pCircleButton;
    delete m_pOkButton;
    delete m_pCancelButton;
    delete m_pResetButton;
    delete m_pCaptionBar;
    delete m_pViewPort;
}

// ---------------------------------------------------------------- set-up

void CView::SetTitle(const char* title, uint32_t flags)
{
    m_Flags = flags;
    m_Title.Assign(title ? title : "");
    m_nCaptionHeight = (flags & VIEWF_CAPTION) ? CAPTION_HEIGHT : 0;
    PlaceTitleButtons();
    UpdateClientRect();
}

void CView::PlaceTitleButtons()
{
    int x = 5, shown = 0;
    CCI_Button* order[3] = {m_pCircleButton, m_pCloseButton, m_pMaximizeButton};
    const uint32_t bits[3] = {VIEWF_CIRCLE_BUTTON, VIEWF_CLOSE_BUTTON, VIEWF_MAXIMIZE_BUTTON};
    for (int i = 0; i < 3; ++i)
    {
        const bool on = (m_Flags & bits[i]) != 0;
        order[i]->SetHidden(!on);
        if (!on)
            continue;
        order[i]->SetPosition(x, 5);
        x += TITLE_BUTTON_SIZE;
        ++shown;
    }
    m_pCaptionBar->Init(m_Title, shown, (m_Flags & VIEWF_CAPTION_DRAWN) != 0);
}

void CView::SetName(const char* text)
{
    m_Title.Assign(text ? text : "");
    m_pCaptionBar->SetText(m_Title);
}

void CView::SetFlag(uint32_t bits, bool on)
{
    if (on)
        m_Flags |= bits;
    else
        m_Flags &= ~bits;
    if (bits & (VIEWF_CLOSE_BUTTON | VIEWF_MAXIMIZE_BUTTON))
        PlaceTitleButtons();
}

void CView::EnableMaximizeButton(bool show, bool resetSprite)
{
    m_pMaximizeButton->SetHidden(!show);
    if (resetSprite)
        m_pMaximizeButton->SetImage("WIN_RESIZE_MAX");
}

void CView::BuildControlPage(int width, int height)
{
    if (!m_pClientPage)
    {
        m_pClientPage = new CControlPageEx;
        m_pClientPage->Init("View::BuildControlPage");
    }
    AddBottomButtons(height, width);
    int h = height + m_nCaptionHeight;
    if (m_Flags & (VIEWF_OK_BUTTON | VIEWF_CANCEL_BUTTON | VIEWF_RESET_BUTTON))
        h += BOTTOM_ROW_HEIGHT;
    SetRect(m_ClientX, m_ClientY - m_nCaptionHeight, width, h);
}

void CView::AddBottomButtons(int y, int width)
{
    if (!m_pClientPage)
        return;
    auto make = [&](CCI_Button** pp, uint32_t flag, const char* sprite) {
        if (!(m_Flags & flag) || *pp)
            return;
        *pp = new CCI_Button;
        (*pp)->Init(0, 0, 32, 32, sprite);
        m_pClientPage->AddItem(*pp);
    };
    make(&m_pCancelButton, VIEWF_BACK_BUTTON | VIEWF_CANCEL_BUTTON,
         (m_Flags & VIEWF_BACK_BUTTON) ? "APP_LEFT_BACK" : "APP_CANCEL");
    make(&m_pResetButton, VIEWF_RESET_BUTTON, "APP_RESET");
    make(&m_pOkButton, VIEWF_OK_BUTTON, "APP_OK");
    // Picture buttons say what they do when the pointer rests on them: a button without a
    // caption shows its note there (its help text alone waits for the right button).
    const auto help = [](CCI_Button* b, const char* key) {
        if (!b)
            return;
        const char* text = g_pTranslator ? g_pTranslator->GetText(key) : key;
        b->SetText(nullptr, text);
        b->SetHint(HINT_NOTE, text);
    };
    help(m_pResetButton, "IDS_DEFAULT");
    help(m_pOkButton, "IDS_OK");
    help(m_pCancelButton, (m_Flags & VIEWF_BACK_BUTTON) ? "IDS_BACK" : "IDS_CANCEL");
    PlaceBottomButtons(y, width);
}

void CView::PlaceBottomButtons(int y, int width)
{
    if (m_pCancelButton)
        m_pCancelButton->SetPosition(10, y);
    if (m_pResetButton)
        m_pResetButton->SetPosition(m_pCancelButton ? 52 : 10, y);
    if (m_pOkButton)
        m_pOkButton->SetPosition(width - 42, y);
}

void CView::SetBackdrop(int sprite, int x, int y, int w, int h, const TColorRGBA8& colour)
{
    m_nBackdropSprite = sprite;
    m_BackdropX = x;
    m_BackdropY = y;
    m_BackdropW = w;
    m_BackdropH = h;
    m_BackdropColour = colour;
}

void CView::StartTitleFlash()
{
    m_FlashWatch.Restart();
    m_bFlashing = true;
}

// ---------------------------------------------------------------- placement

void CView::UpdateClientRect()
{
    const CRect& r = m_pViewPort->GetRect();
    m_ClientX = r.x;
    m_ClientY = r.y + m_nCaptionHeight;
    m_ClientW = r.w;
    m_ClientH = r.h - m_nCaptionHeight;
}

void CView::SetRect(int x, int y, int w, int h)
{
    const CRect& r = m_pViewPort->GetRect();
    if (r.x == x && r.y == y && r.w == w && r.h == h)
        return;
    m_pViewPort->SetRect(CRect(x, y, w, h));
    UpdateClientRect();
    if (m_pClientPage)
    {
        m_pClientPage->SetRect(TGRRect{0, 0, w, h});
        m_pClientPage->UpdateContentExtent();
    }
    m_pTitlePage->SetRect(TGRRect{0, 0, m_ClientW, m_ClientH});
    ReleaseGraphics();
    OnResize();
}

void CView::GetRect(int* x, int* y, int* w, int* h) const
{
    const CRect& r = m_pViewPort->GetRect();
    *x = r.x;
    *y = r.y;
    *w = r.w;
    *h = r.h;
}

int CView::GetX() const { return m_pViewPort->GetRect().x; }
int CView::GetY() const { return m_pViewPort->GetRect().y; }
int CView::GetWidth() const { return m_pViewPort->GetRect().w; }
int CView::GetHeight() const { return m_pViewPort->GetRect().h; }

void CView::GetClientRect(int* x, int* y, int* w, int* h) const
{
    *x = m_ClientX;
    *y = m_ClientY;
    *w = m_ClientW;
    *h = m_ClientH;
}

void CView::MoveTo(int x, int y, int /*area*/)
{
    int ax, ay, aw, ah;
    DisplayRect(&ax, &ay, &aw, &ah);
    SetRect(ax + x, ay + y, GetWidth(), GetHeight());
}

void CView::SetClientSize(int width, int height)
{
    SetRect(m_ClientX, m_ClientY - m_nCaptionHeight, width, height + m_nCaptionHeight);
}

void CView::SetRelativeRect(float fx, float fy, float fw, float fh)
{
    int X, Y, W, H;
    DisplayRect(&X, &Y, &W, &H);
    SetRect(X + (int)(fx * W), Y + (int)(fy * H) - m_nCaptionHeight, (int)(fw * W),
            (int)(fh * H) + m_nCaptionHeight);
}

void CView::StoreRelativeRect(float fx, float fy, float fw, float fh)
{
    m_afRelative[0] = fx;
    m_afRelative[1] = fy;
    m_afRelative[2] = fw;
    m_afRelative[3] = fh;
}

void CView::ApplyRelativeRect()
{
    SetRelativeRect(m_afRelative[0], m_afRelative[1], m_afRelative[2], m_afRelative[3]);
}

void CView::PlaceOnScreen(int placement, int /*area*/)
{
    int X, Y, W, H;
    DisplayRect(&X, &Y, &W, &H);
    const int w = GetWidth(), h = GetHeight();
    int x, y;
    switch (placement)
    {
    case 0: x = (W - w) / 2 + X; y = (H - h) / 2 + Y; break;
    case 1: x = X + (int)((W - w) * 0.25f); y = Y + (int)((H - h) * 0.25f); break;
    case 2: x = X + W - w - 10; y = Y + H - h - 42; break;
    case 3: x = X + 10; y = Y + 74; break;
    case 4: x = X + 10; y = (H - h) / 2 + Y; break;
    default: x = 50; y = 50; break;
    }
    SetRect(x, y, w, h);
}

void CView::SetMaximized(bool maximize)
{
    if (maximize && m_nNormal == 1)
        GetRect(&m_SavedX, &m_SavedY, &m_SavedW, &m_SavedH);
    else if (!maximize && m_nNormal == 0 && m_SavedW > 0 && m_SavedH > 0)
        SetRect(m_SavedX, m_SavedY, m_SavedW, m_SavedH);
    m_nNormal = maximize ? 0 : 1;
    m_pMaximizeButton->SetImage(maximize ? "WIN_RESIZE_MIN" : "WIN_RESIZE_MAX");
}

bool CView::IsInside(int x, int y) const
{
    const CRect& r = m_pViewPort->GetRect();
    return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
}

bool CView::PollMaximizeClick()
{
    const bool clicked = m_bMaximizeClicked != 0;
    m_bMaximizeClicked = 0;
    return clicked;
}

void CView::MakeVisible()
{
    if (!m_bShowPending)
        return;
    m_bShowPending = 0;
    m_bVisible = 1;
}

// ---------------------------------------------------------------- showing

void CView::ShowBase(bool show)
{
    if (show)
    {
        m_bShowPending = 1;
        m_nDrag = 0;
        if (m_Flags & VIEWF_CENTRED)
            PlaceOnScreen(0, 4);
        if (m_nNormal == 1 && m_SavedW > 0 && m_SavedH > 0)
            SetRect(m_SavedX, m_SavedY, m_SavedW, m_SavedH);
        m_pTitlePage->ClearFocus();
        if (m_pClientPage)
            m_pClientPage->ClearFocus();
        return;
    }
    ReleaseGraphics();
    m_bVisible = 0;
    m_bShowPending = 0;
    m_bCloseRequested = 0;
    if (g_pInput)
        g_pInput->ReleaseMouseHold();
}

// ---------------------------------------------------------------- events

int CView::HandleEvent(const TKeyEvent& ev)
{
    if (ev.command == UC_DEBUG_GRAPHIC_STATE)
    {
        m_bDebugText = !m_bDebugText;
        return ev.command;
    }
    if (ev.command == UC_DEBUG_SCENEGRAPH_STATS)
        return ev.command;
    if (IsMouseKey(ev.GetKey()))
        if (int r = HandleMouse(ev))
            return r;
    if (ev.GetKey() == KEY_MOUSE_LEFT && m_nDrag)
        return UC_UNDEFINED;
    if (m_pClientPage)
        if (int r = m_pClientPage->HandleKeyEvent(ev))
            return r;
    if (int r = m_pTitlePage->HandleKeyEvent(ev))
        return r;
    if (m_Flags & VIEWF_RESIZABLE)
        if (int r = HandleResizeGrip(ev))
            return r;
    if (m_bModal && m_bVisible)
        return UC_UNDEFINED;
    return 0;
}

int CView::HandleMouse(const TKeyEvent& ev)
{
    if (IsMouseKey(ev.GetKey()))
    {
        if (int r = m_pTitlePage->HandleKeyEvent(ev))
            return r;
        if (m_pClientPage)
            if (int r = m_pClientPage->HandleKeyEvent(ev))
                return r;
    }
    int mx, my;
    ViewGetMousePos(&mx, &my);
    if (ev.GetKey() == KEY_MOUSE_LEFT && ev.IsGoingDown() && !m_nDrag)
    {
        const CRect& r = m_pViewPort->GetRect();
        const bool onCaption = m_nCaptionHeight > 0 && mx >= r.x && mx < r.x + r.w && my >= r.y &&
                               my < r.y + m_nCaptionHeight;
        const bool inClient = mx >= m_ClientX && mx < m_ClientX + m_ClientW && my >= m_ClientY &&
                              my < m_ClientY + m_ClientH;
        if (((m_Flags & VIEWF_DRAG_CAPTION) && onCaption) || ((m_Flags & VIEWF_DRAG_CLIENT) && inClient))
        {
            m_DragMouseX = mx;
            m_DragMouseY = my;
            m_DragViewX = r.x;
            m_DragViewY = r.y;
            m_nDrag = 1;
            return UC_UNDEFINED;
        }
    }
    if (m_nDrag)
    {
        if (ev.GetKey() == KEY_MOUSE_LEFT && ev.IsGoingUp())
            m_nDrag = 0;
        return UC_UNDEFINED;
    }
    return 0;
}

int CView::HandleResizeGrip(const TKeyEvent& ev)
{
    if (ev.GetKey() != KEY_MOUSE_LEFT || ev.IsRepeat())
        return 0;
    int mx, my;
    ViewGetMousePos(&mx, &my);
    const CRect& r = m_pViewPort->GetRect();
    const int lx = mx - r.x, ly = my - r.y;
    if (ev.IsGoingDown())
    {
        if (lx > r.w - 16 && ly > r.h - 16 && lx < r.w && ly < r.h)
        {
            m_bResizing = true;
            SetCursorShape(CURSOR_TRANSLATE, true);
            m_ResizeMouseX = mx;
            m_ResizeMouseY = my;
            m_ResizeW = r.w;
            m_ResizeH = r.h;
            return UC_UNDEFINED;
        }
        return 0;
    }
    if (!m_bResizing)
        return 0;
    if (ev.IsGoingUp())
    {
        m_bResizing = false;
        if (g_pInput)
            g_pInput->ReleaseMouseHold();
        SetCursorShape(CURSOR_TRANSLATE, false);
        return UC_UNDEFINED;
    }
    int w = m_ResizeW + mx - m_ResizeMouseX, h = m_ResizeH + my - m_ResizeMouseY;
    w = w < m_nMinWidth ? m_nMinWidth : (w > WIN_GetClientWidth() ? WIN_GetClientWidth() : w);
    h = h < m_nMinHeight ? m_nMinHeight : (h > WIN_GetClientHeight() ? WIN_GetClientHeight() : h);
    SetRect(r.x, r.y, w, h);
    return UC_UNDEFINED;
}

void CView::ReleaseGraphics()
{
    m_pTitlePage->ResetInput();
    if (m_pClientPage)
        m_pClientPage->ResetInput();
    // Released, not just forgotten: a closed view's caption and panel would otherwise stay in
    // the list under the windows opened later and crowd their controls out of the hit test.
    ReleaseMouseRect(&m_nCaptionMouseRect);
    ReleaseMouseRect(&m_nPanelMouseRect);
}

void CView::Run()
{
    m_pTitlePage->Update();
    if (m_pCloseButton->PollClick(nullptr))
        m_bCloseRequested = 1;
    if (m_pMaximizeButton->PollClick(nullptr))
        m_bMaximizeClicked = 1;
    if (m_nDrag)
    {
        int mx, my;
        ViewGetMousePos(&mx, &my);
        SetRect(m_DragViewX + mx - m_DragMouseX, m_DragViewY + my - m_DragMouseY, GetWidth(), GetHeight());
    }
    if (m_pClientPage)
        m_pClientPage->Update();
    if ((m_Flags & VIEWF_CHANGE_MARK) && m_pClientPage)
        m_pCaptionBar->SetChanged(m_pClientPage->IsModified());
}

// ---------------------------------------------------------------- drawing

void CView::SetViewport2DClient(const char* label)
{
    GR_SetViewport2D(TGRRect{m_ClientX, m_ClientY, m_ClientW, m_ClientH}, label);
}

void CView::SetViewport2DView(const char* label)
{
    const CRect& r = m_pViewPort->GetRect();
    GR_SetViewport2D(TGRRect{r.x, r.y, r.w, r.h}, label);
}

void CView::Render2D()
{
    if (m_bFlashing && m_FlashWatch.GetElapsed() > 0.3)
        m_bFlashing = false;
    const CRect& r = m_pViewPort->GetRect();
    if (m_Flags & (VIEWF_CAPTION | VIEWF_CAPTION_DRAWN))
    {
        SetViewport2DView("View caption");
        TColorRGBA8 colour = g_StdColors[m_bFlashing ? 59 : (m_bFocused ? 17 : 16)];
        colour.a = (uint8_t)(255.0f * m_fAlpha);
        m_pCaptionBar->Draw(0, 0, colour, &m_nCaptionMouseRect);
        m_pTitlePage->Render();
    }
    if (m_Flags & VIEWF_PANEL)
    {
        GR_SetViewport2D(TGRRect{m_ClientX, m_ClientY, m_ClientW + 10, m_ClientH + 10}, "View panel");
        TPanelRequest panel;
        panel.w = m_ClientW;
        panel.h = m_ClientH;
        panel.dropShadow = true;
        panel.alpha = m_fAlpha;
        panel.pMouseRect = &m_nPanelMouseRect;
        DrawPanel(panel);
    }
    if (m_nBackdropSprite >= 0)
    {
        SetViewport2DClient("View backdrop");
        g_GRColor = m_BackdropColour;
        GR_DrawSpriteEx(m_nBackdropSprite, (float)m_BackdropX, (float)m_BackdropY, m_BackdropW, m_BackdropH);
    }
    if (m_Flags & VIEWF_RESIZABLE)
    {
        SetViewport2DView("View grip");
        GR_DrawSpriteEx(GR_FindSprite("RESIZE"), (float)(r.w - 16), (float)(r.h - 16), 16, 16);
    }
    if (m_pClientPage)
    {
        SetViewport2DClient("View client");
        m_pClientPage->Render();
    }
    if (m_bDebugText)
    {
        CStr text;
        m_pViewPort->Dump(text);
        SetViewport2DView("View debug");
        GR_DrawText(F_Debug, 20, 100, text);
    }
}

void CView::Render3D()
{
    if (m_Flags & VIEWF_3D)
        m_pViewPort->Render(nullptr, 1);
}
