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

// Where the screen puts its parts, page pixels from its top left.
struct TNameLayout
{
    int w, h;
    int titleY;
    int pilotX, pilotY, pilotSize;   // the pilot's silhouette behind the name's panel
    TGRRect panel;
    int hintY;                       // the mouse hint above the panel
    int promptY;                     // "Enter your name:", centred over the panel
    int fieldY, buttonsY;            // the name field and the cancel and OK buttons, 20 inside the panel
    int certX, certY;                // the certificate with the name on it
    float certScale;
    int keysX, keysY, keyPitch;      // the on-screen keyboard
};

// Laid out for 1024 x 768 (a window down to 720 high shows it with its title moved down), and
// for a smaller window a page of 800 x 600 with the same parts closer together.
const TNameLayout kFullPage = {1024, 768, 15, 122, 84, 256, {50, 330, 400, 168}, 240, 350, 390, 430, 500, 150, 1.0f,
                               65, 570, 28};
const TNameLayout kSmallPage = {800, 600, 4, 130, 70, 200, {30, 232, 400, 150}, 208, 250, 284, 322, 452, 96, 0.62f,
                                16, 394, 24};
// The certificate's picture (512 x 512, the certificate in its upper 362 rows), the line its
// title stands on (the title's top 13 pixels above it at any scale) and where the name stands.
const int kCertificateW = 512;
const int kCertificateLineY = 121, kCertificateNameY = 161;

const TNameLayout& NameLayout()
{
    const int w = GR_GetScreenWidth(), h = GR_GetScreenHeight();
    return (w > 0 && w < 1024) || (h > 0 && h < 720) ? kSmallPage : kFullPage;
}
}  // namespace

void CProcMenuEnterUserName::Init()
{
    InitMenu(1024, 768);
    m_Title.Init(512, 15, Text("IDS_MENU_ENTERUSERNAME_TITLE"), CCI_StaticText::TYPE_TITLE_CENTRE);
    m_MouseHint.Init(250, 240, Text("IDS_MENU_ENTERUSERNAME_MOUSE_NOT_VISIBLE"), CCI_StaticText::TYPE_CENTRE);
    m_MouseHint.SetFont(F_12_Arial_W);
    m_MouseHint.SetHidden(true);
    m_Prompt.Init(250, 350, Text("IDS_MENU_ENTERUSERNAME_ENTER_YOUR_NAME"), CCI_StaticText::TYPE_CENTRE);
    m_Prompt.SetFont(F_12_Arial_W);
    m_Keyboard.SetTarget(&m_Name);
    m_Name.Init(70, 390, 360, "");
    m_Name.SetMaxLength(64);
    m_Cancel.Init(70, 430, 48, 48, "APP_CANCEL");
    m_Cancel.SetHueColours(-2.0f, -1.0f);
    m_Ok.Init(382, 430, 48, 48, "APP_OK");
    m_Ok.SetHueColours(-2.0f, -1.0f);
    Place();
}

// The page for the window's size: its parts placed and the keyboard built for it again when the
// window changed between the small page and the full one. The page is centred in the window,
// so in a window shorter than the page its top rows lie above the window: the title moves down
// to stay whole.
void CProcMenuEnterUserName::Place()
{
    const TNameLayout& L = NameLayout();
    if (m_pPlaced != &L && m_pPage)
    {
        m_pPlaced = &L;
        m_MenuWidth = L.w;
        m_MenuHeight = L.h;
        const bool focused = m_Name.HasFocus();
        m_pPage->Clear();
        const int centre = L.panel.x + L.panel.w / 2;
        m_Title.SetX(L.w / 2);
        m_MouseHint.SetPosition(centre, L.hintY);
        m_Prompt.SetPosition(centre, L.promptY);
        m_Name.SetPosition(L.panel.x + 20, L.fieldY);
        m_Cancel.SetPosition(L.panel.x + 20, L.buttonsY);
        m_Ok.SetPosition(L.panel.x + L.panel.w - 68, L.buttonsY);
        m_Keyboard.Build(L.keysX, L.keysY, &m_Allowed, L.keyPitch);
        m_Keyboard.UpdateExtendedRows();
        // Names such as O'Neil are typed on the keyboard: the profile keeps the name as typed,
        // and its file name is made of letters and digits alone (MakeUniqueUserFileName).
        m_Allowed += '\'';
        m_Name.SetAllowedChars(m_Allowed.c_str());
        for (CBControlItem* item : {(CBControlItem*)&m_Title, (CBControlItem*)&m_MouseHint, (CBControlItem*)&m_Prompt,
                                    (CBControlItem*)m_Keyboard.GetPage(), (CBControlItem*)&m_Name,
                                    (CBControlItem*)&m_Cancel, (CBControlItem*)&m_Ok})
            AddItem(item);
        m_pPage->SetRect(TGRRect{0, 0, L.w, L.h});
        if (focused)
            m_pPage->RequestFocus(&m_Name);
    }
    const int screenH = GR_GetScreenHeight();
    const int hidden = screenH > 0 && screenH < L.h ? (L.h - screenH) / 2 : 0;
    m_Title.SetY(hidden + 2 > L.titleY ? hidden + 2 : L.titleY);
}

void CProcMenuEnterUserName::Reshape()
{
    Place();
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
    Place();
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
    const TNameLayout& L = NameLayout();
    DrawBackground(255);
    g_GRColor = kPanelBlue;
    GR_FillRect(L.panel.x, L.panel.y, L.panel.w, L.panel.h);
    GR_DrawSpriteEx(g_SpriteIds[SPR_USER_PILOT_256], (float)L.pilotX, (float)L.pilotY, L.pilotSize, L.pilotSize);
    g_GRColor = TColorRGBA8{255, 255, 255, 255};
    GR_DrawSpriteEx(g_SpriteIds[SPR_CERTIFICATE_BK], (float)L.certX, (float)L.certY, (int)(kCertificateW * L.certScale),
                    (int)(kCertificateW * L.certScale));
    if (!m_pCertificateTitle)
        m_pCertificateTitle = Text("IDS_PROT_CERTIFICATE_TXT_1");
    const float centre = L.certX + kCertificateW / 2 * L.certScale;
    g_GRTextFlags = GR_TEXT_TOP | GR_TEXT_CENTER;
    g_GRColor = TColorRGBA8{255, 0, 0, 255};
    GR_DrawTextLine(F_22_Arial, centre, L.certY + kCertificateLineY * L.certScale - 13.0f, m_pCertificateTitle, 0.5f);
    g_GRColor = TColorRGBA8{0, 0, 0, 255};
    GR_DrawTextLine(F_12_Arial_B, centre, L.certY + kCertificateNameY * L.certScale, m_Name.GetEditBuffer(), 1.0f);
    RenderPage();
    RenderFadeIn(FADE_QUICK);
}
