// P_MenuEx.cpp - the menu-screen base.
#include "ui/P_MenuEx.h"

#include <cmath>

#include "input/J2_KeyEvent.h"
#include "core/Log.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Panel.h"
#include "graphics/GR_Sprite.h"
#include "core/Translator.h"
#include "ui/U_Button.h"
#include "ui/U_ControlPage.h"

namespace
{
const char* const kSrc = "src\\P_MenuEx";
// Fade durations of the three fade kinds, seconds.
const double kFadeSeconds[3] = {0.25, 1.0, 0.0};
enum { KEY_ESCAPE = 1, DISPLAY_AREA = 4 };
}  // namespace

CProcMenuEx::CProcMenuEx()
{
    ColorInitOpaqueBlack(&m_BackgroundColour);
}

CProcMenuEx::~CProcMenuEx()
{
    DeletePage();
}

void CProcMenuEx::DeletePage()
{
    delete m_pPage;
    m_pPage = nullptr;
}

void CProcMenuEx::InitMenu(int width, int height)
{
    m_MenuWidth = width;
    m_MenuHeight = height;
    DeletePage();
    m_pPage = new CControlPageEx;
    m_pPage->Init("ProcMenu");
    m_pPage->SetFocus(true);
}

void CProcMenuEx::SetBackground(int sprite, const TColorRGBA8& colour)
{
    m_BackgroundSprite = sprite;
    m_BackgroundColour = colour;
}

int CProcMenuEx::AddItem(CBControlItem* pItem)
{
    return m_pPage ? m_pPage->AddItem(pItem) : -1;
}

void CProcMenuEx::OnEnterProcess(int /*previous*/)
{
    LogMsg(__LINE__, kSrc, LOGF_INFO, "PROC", "OnEnterProcess CProcMenuEx");
    m_bLeftByBackKey = false;
    if (m_pPage)
        m_pPage->SetRect(TGRRect{0, 0, m_MenuWidth, m_MenuHeight});
    if (m_BackgroundSprite >= 0 && g_pSpriteList)
        g_pSpriteList->LoadDeferred(m_BackgroundSprite);
    m_bFadeRestart = true;
    if (m_pPage)
        m_pPage->ClearFocus();
}

void CProcMenuEx::OnLeaveProcess()
{
    if (m_pPage)
        m_pPage->ResetInput();
}

void CProcMenuEx::ResetTransient()
{
    OnLeaveProcess();
}

int CProcMenuEx::DeliverKeyEvent(const TKeyEvent& ev)
{
    if (m_pPage)
    {
        const int result = m_pPage->HandleKeyEvent(ev);
        if (result != 0)
            return result;
    }
    if (ev.key == KEY_ESCAPE && ev.IsGoingDown() && m_BackProcess != PROC_NONE)
    {
        m_bLeftByBackKey = true;
        GoToProcess(m_BackProcess);
        return UC_UNDEFINED;
    }
    return 0;
}

void CProcMenuEx::Run()
{
    if (m_pPage)
        m_pPage->Update();
}

void CProcMenuEx::ReInit()
{
    if (m_pPage)
        m_pPage->RefreshCommandState();
}

void CProcMenuEx::Reshape()
{
    if (m_pPage)
        m_pPage->SetRect(TGRRect{0, 0, m_MenuWidth, m_MenuHeight});
}

void CProcMenuEx::RenderPage()
{
    if (m_pPage)
        m_pPage->Render();
}

void CProcMenuEx::DrawBackground(int alpha)
{
    GR_SetViewport2DDisplay(DISPLAY_AREA, "MenuBackground");
    const TGRRect* vp = GR_GetViewport();
    if (m_BackgroundSprite >= 0)
    {
        g_GRColor = m_BackgroundColour;
        g_GRColor.a = (uint8_t)alpha;
        GR_DrawSpriteEx(m_BackgroundSprite, 0.0f, 0.0f, vp->w, vp->h);
    }
    else
    {
        GR_FillRectGradientV(0, 0, vp->w, vp->h, TColorRGBA8{0, 25, 50, (uint8_t)alpha},
                             TColorRGBA8{0, 1, 3, (uint8_t)alpha});
    }
    GR_SetViewport2DCentered(DISPLAY_AREA, m_MenuWidth, m_MenuHeight, "Menu");
}

void CProcMenuEx::RenderFadeIn(int kind)
{
    if (m_bFadeRestart)
    {
        m_FadeClock.Restart();
        m_bFadeRestart = false;
    }
    const double d = kind >= 0 && kind < 3 ? kFadeSeconds[kind] : 0.0;
    const double t = m_FadeClock.GetElapsed();
    if (t >= d)
    {
        m_LastFadeAlpha = 0;
        return;
    }
    const double u = t / d;
    // The background uncovers the page along an expo curve: alpha 255 at entry, 1 at the end.
    const int alpha = 1 + (int)(254.0 * (1.0 - std::pow(u, 2.5)));
    m_LastFadeAlpha = alpha;
    DrawBackground(alpha);
}

bool CProcMenuEx::IsCompactWindow()
{
    return GR_GetScreenWidth() < 1024 || GR_GetScreenHeight() < 768;
}

void CProcMenuEx::InitSpriteButton(CCI_Button& button, int x, int y, int size, const char* sprite, const char* helpKey)
{
    button.Init(x, y, size, size, sprite);
    button.SetHueColours(-2.0f, -1.0f);
    if (helpKey)
    {
        const char* help = g_pTranslator ? g_pTranslator->GetText(helpKey, true) : helpKey;
        button.SetText(help, help);
    }
}
