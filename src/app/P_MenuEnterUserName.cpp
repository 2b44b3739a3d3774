// P_MenuEnterUserName.cpp - the user-name entry screen.
#include "app/P_MenuEnterUserName.h"

#include "core/Log.h"
#include "core/Str.h"
#include "core/Translator.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Font.h"
#include "graphics/GR_Panel.h"
#include "graphics/GR_Sprite.h"
#include "records/USR_UserAdmin.h"
#include "ui/U_ControlPage.h"

namespace
{
const char* Text(const char* key) { return g_pTranslator ? g_pTranslator->GetText(key, true) : key; }
const TColorRGBA8 kPanelBlue{0, 35, 70, 255};
const int kPageH = 768;
const int kTitleY = 15;
}  // namespace

void CProcMenuEnterUserName::Init()
{
    InitMenu(1024, kPageH);
    m_Title.Init(512, kTitleY, Text("IDS_MENU_ENTERUSERNAME_TITLE"), CCI_StaticText::TYPE_TITLE_CENTRE);
    AddItem(&m_Title);
    m_MouseHint.Init(250, 240, Text("IDS_MENU_ENTERUSERNAME_MOUSE_NOT_VISIBLE"), CCI_StaticText::TYPE_CENTRE);
    m_MouseHint.SetFont(F_12_Arial_W);
    m_MouseHint.SetHidden(true);
    AddItem(&m_MouseHint);
    m_Prompt.Init(250, 350, Text("IDS_MENU_ENTERUSERNAME_ENTER_YOUR_NAME"), CCI_StaticText::TYPE_CENTRE);
    m_Prompt.SetFont(F_12_Arial_W);
    AddItem(&m_Prompt);
    m_Keyboard.Build(65, 570, &m_Allowed);
    m_Keyboard.SetTarget(&m_Name);
    AddItem(m_Keyboard.GetPage());
    m_Name.Init(70, 390, 360, "");
    m_Name.SetMaxLength(64);
    m_Name.SetAllowedChars(m_Allowed.c_str());
    AddItem(&m_Name);
    m_Cancel.Init(70, 430, 48, 48, "APP_CANCEL");
    m_Cancel.SetHueColours(-2.0f, -1.0f);
    AddItem(&m_Cancel);
    m_Ok.Init(382, 430, 48, 48, "APP_OK");
    m_Ok.SetHueColours(-2.0f, -1.0f);
    AddItem(&m_Ok);
    PlaceTitle();
}

// The page is centred in the window, so in a window shorter than the page its top rows lie
// above the window: the title moves down to stay whole.
void CProcMenuEnterUserName::PlaceTitle()
{
    const int screenH = GR_GetScreenHeight();
    const int hidden = screenH > 0 && screenH < kPageH ? (kPageH - screenH) / 2 : 0;
    m_Title.SetY(hidden + 2 > kTitleY ? hidden + 2 : kTitleY);
}

void CProcMenuEnterUserName::Reshape()
{
    PlaceTitle();
    CProcMenuEx::Reshape();
}

void CProcMenuEnterUserName::OnEnterProcess(int previous)
{
    LOGMSG(LOGF_INFO, "PROC", "OnEnterProcess CProcMenuEnterUserName");
    m_bStartedWithoutUser = previous == PROC_NONE;
    if (m_bStartedWithoutUser)
        m_HintClock.Restart();
    else
        m_HintClock.Init();
    CProcMenuEx::OnEnterProcess(previous);
    m_BackProcess = previous;
    PlaceTitle();
    m_Name.SetEditText("");
    m_Name.PollTextChanged();
    m_MouseHint.SetHidden(true);
    if (m_pPage)
        m_pPage->RequestFocus(&m_Name);
    m_Keyboard.Reset();
    // The certificate's backdrop is loaded when first needed, as the menus' backgrounds are.
    if (g_pSpriteList)
        g_pSpriteList->LoadDeferred(g_SpriteIds[SPR_CERTIFICATE_BK]);
}

void CProcMenuEnterUserName::Run()
{
    m_Keyboard.Update();
    if (!m_HintClock.IsStopped())
    {
        if (m_Name.PollTextChanged())
            m_HintClock.Restart();
        else if (m_HintClock.GetElapsed() > kMouseHintDelay_s)
            m_MouseHint.SetHidden(false);
    }
    CStr name(m_Name.GetEditBuffer());
    name.Trim();
    m_Ok.SetEnabled(!name.IsEmpty());
    const bool hasUser = g_pUserAdmin && g_pUserAdmin->HasUser();
    m_Cancel.SetHidden(!hasUser);
    if (m_Cancel.PollClick(nullptr) && hasUser)
        GoToProcess(m_BackProcess);
    if (m_bStartedWithoutUser && m_pPage)
        m_pPage->RequestFocus(&m_Name);
    const bool entered = m_Name.PollEntered();
    if ((entered || m_Ok.PollClick(nullptr)) && !name.IsEmpty())
    {
        CreateUser(name);
        GoToProcess(m_BackProcess == PROC_NONE ? PROC_FLY : m_BackProcess);
    }
    CProcMenuEx::Run();
}

void CProcMenuEnterUserName::Render()
{
    DrawBackground(255);
    g_GRColor = kPanelBlue;
    GR_FillRect(50, 330, 400, 168);
    GR_DrawSpriteEx(g_SpriteIds[SPR_USER_PILOT_256], 122.0f, 84.0f, 256, 256);
    g_GRColor = TColorRGBA8{255, 255, 255, 255};
    GR_DrawSprite(g_SpriteIds[SPR_CERTIFICATE_BK], 500.0f, 150.0f);
    if (!m_pCertificateTitle)
        m_pCertificateTitle = Text("IDS_PROT_CERTIFICATE_TXT_1");
    g_GRTextFlags = GR_TEXT_TOP | GR_TEXT_CENTER;
    g_GRColor = TColorRGBA8{255, 0, 0, 255};
    GR_DrawTextLine(F_22_Arial, 756.0f, 258.0f, m_pCertificateTitle, 0.5f);
    g_GRColor = TColorRGBA8{0, 0, 0, 255};
    GR_DrawTextLine(F_12_Arial_B, 756.0f, 311.0f, m_Name.GetEditBuffer(), 1.0f);
    RenderPage();
    RenderFadeIn(FADE_QUICK);
}
