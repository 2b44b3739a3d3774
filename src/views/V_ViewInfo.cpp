// The message window (see V_ViewInfo.h).
#include "views/V_ViewInfo.h"

#include "core/FrameClock.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Font.h"
#include "graphics/Win_Window.h"
#include "input/J2_KeyEvent.h"
#include "input/J2_UserCommands.h"
#include "platform/Plat_KeyCodes.h"
#include "ui/U_Button.h"
#include "ui/U_ControlPage.h"
#include "ui/U_Slider.h"

namespace
{
// Focused, the window comes back at 4 per second; unfocused it fades at 1 per second to this.
const float kFaint = 0.2f;
// The window's distance to the display's left edge (and what it keeps to the right).
const int kScreenMargin = 4;
}  // namespace

CViewInfo::CViewInfo() : m_pLabel(new CCI_StaticText), m_pLeft(new CCI_Button), m_pRight(new CCI_Button)
{
    SetTitle("", VIEWF_CAPTION | VIEWF_PANEL | VIEWF_DRAG_CLIENT | VIEWF_DRAG_CAPTION | VIEWF_CLOSE_BUTTON);
    BuildControlPage(1, 1);
    MoveTo(kScreenMargin, 34, 4);
    m_pLabel->Init(10, 10, "Text...", CCI_StaticText::TYPE_LEFT);
    m_pLeft->Init(0, 0, 100, 50, "Left");
    m_pRight->Init(0, 0, 100, 50, "Right");
    m_pLeft->SetHidden(true);
    m_pRight->SetHidden(true);
    CControlPageEx* page = GetClientPage();
    page->AddItem(m_pLabel);
    page->AddItem(m_pLeft);
    page->AddItem(m_pRight);
}

CViewInfo::~CViewInfo()
{
    if (CControlPageEx* page = GetClientPage())
        page->Clear();
    delete m_pLabel;
    delete m_pLeft;
    delete m_pRight;
}

int CViewInfo::HandleEvent(const TKeyEvent& ev)
{
    if (IsFocused() && ev.GetKey() == DIK_ESCAPE && ev.IsGoingDown())
    {
        RequestClose();
        return UC_UNDEFINED;
    }
    return CView::HandleEvent(ev);
}

void CViewInfo::Render2D()
{
    // The window's whole rectangle, caption included: what lies under it is hidden.
    if (IsVisible())
    {
        SetViewport2DView("ViewInfo area");
        GR_NoteArea(TGRRect{0, 0, GR_GetViewport()->w, GR_GetViewport()->h}, "information view");
    }
    CView::Render2D();
}

void CViewInfo::Run()
{
    if (IsFocused())
        m_fFade = m_fFade + 4.0f * g_RealFrameTime > 1.0f ? 1.0f : m_fFade + 4.0f * g_RealFrameTime;
    else
        m_fFade = m_fFade - g_RealFrameTime < kFaint ? kFaint : m_fFade - g_RealFrameTime;
    m_fAlpha = m_fFade;
    CView::Run();
}

void CViewInfo::Show(bool show)
{
    if (show)
        m_fFade = 1.0f;
    ShowBase(show);
}

bool CViewInfo::NarrowTo(int width, int font)
{
    int cx = 0, cy = 0, cw = 0, ch = 0;
    GetClientRect(&cx, &cy, &cw, &ch);
    const int frame = GetWidth() - cw;
    const int wrap = width - frame - 20;
    if (wrap <= 0)
        return false;
    // Measured before the label is touched: a text that does not fit leaves the window as it was.
    CStr wrapped;
    wrapped.AssignWordWrapped(m_pLabel->GetLabelText(), wrap, font, 1.0f);
    int tw = 0, th = 0;
    GR_MeasureText(font, wrapped.Get(), &tw, &th);
    if (tw > wrap)
        return false;
    m_pLabel->SetFont(font);
    m_pLabel->SetWrapWidth(wrap);
    SetClientSize(width - frame, th + 20);
    m_pLabel->SetPosition(10, 10);
    return true;
}

void CViewInfo::ShowMessage(const char* title, const char* text, int font, int textFlags, const char* leftCaption,
                            int leftCommand, const char* rightCaption, int rightCommand)
{
    SetName(title ? title : "");
    m_pLabel->SetFont(font);
    m_pLabel->SetWrapWidth(-1);
    m_pLabel->SetText(text ? text : "");
    SetClientSize(50, 50);
    m_pLabel->SetPosition(0, 0);
    m_pLabel->SetTextFlags(GR_TEXT_TOP | GR_TEXT_LEFT);
    int tw = 0, th = 0;
    m_pLabel->GetSize(&tw, &th);
    // A text wider than the window (a plug-in's help written in long lines) is broken at its
    // blanks into lines that fit: the window keeps kScreenMargin to each side, the label 10
    // pixels inside the window.
    const int widest = WIN_GetClientWidth() - 2 * kScreenMargin - 20;
    if (widest > 0 && tw > widest)
    {
        m_pLabel->SetWrapWidth(widest);
        m_pLabel->GetSize(&tw, &th);
    }
    m_pLabel->SetTextFlags(textFlags);
    const bool left = leftCaption && leftCaption[0];
    const bool right = left && rightCaption && rightCaption[0];
    const int w = tw + 20 < MIN_CLIENT_WIDTH ? MIN_CLIENT_WIDTH : tw + 20;
    const int h = th + 20 + (left ? BUTTON_ROW_HEIGHT : 0);
    SetClientSize(w, h);
    m_pLabel->SetPosition((textFlags & GR_TEXT_CENTER) ? w / 2 : 10, 10);
    m_pLeft->SetHidden(!left);
    m_pRight->SetHidden(!right);
    if (right)
    {
        const int g = (w - 2 * BUTTON_WIDTH) / 3;
        m_pLeft->Init(g, h - BUTTON_ROW_HEIGHT, BUTTON_WIDTH, BUTTON_HEIGHT, leftCaption);
        m_pRight->Init(w - g - BUTTON_WIDTH, h - BUTTON_ROW_HEIGHT, BUTTON_WIDTH, BUTTON_HEIGHT, rightCaption);
    }
    else if (left)
        m_pLeft->Init((w - BUTTON_WIDTH) / 2, h - BUTTON_ROW_HEIGHT, BUTTON_WIDTH, BUTTON_HEIGHT, leftCaption);
    if (left)
        m_pLeft->SetUserCommand(leftCommand);
    if (right)
        m_pRight->SetUserCommand(rightCommand);
}
