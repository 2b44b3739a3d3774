// P_MenuCertificate.cpp - the certificate screen.
#include "app/P_MenuCertificate.h"

#include "core/ConfigSet.h"
#include "core/DirTable.h"
#include "core/Log.h"
#include "core/Translator.h"
#include "graphics/GR_Cursor.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Font.h"
#include "graphics/GR_Sprite.h"
#include "graphics/Win_Window.h"
#include "input/J2_KeyEvent.h"
#include "input/J2_UserCommands.h"
#include "platform/Plat_FS.h"
#include "records/USR_Certificate.h"
#include "ui/U_ControlItem.h"
#include "ui/U_ControlPage.h"

namespace
{
// Shows, recomposes and saves an image that is slow to make, so the work is put off until the user
// has seen why he waits. Entering only raises a flag; Render then draws a note and counts the
// frame, and the next Run composes. A change of the check box is stored in the configuration and
// starts a clock, and Run composes again when the delay has passed. The image exists from the
// first composition until the screen is left, so code that uses it tests the pointer first.
const char* Text(const char* key) { return g_pTranslator ? g_pTranslator->GetText(key, true) : key; }
enum { DISPLAY_AREA = 4 };
}  // namespace

// Covers destruction while the screen is still shown. After OnLeaveProcess the pointer is null and
// the delete does nothing.
CProcMenuCertificate::~CProcMenuCertificate() { delete m_pCertificate; }

void CProcMenuCertificate::Init()
{
    InitMenu(1024, 768);
    m_BackProcess = PROC_NONE;
    SetBackground(g_SpriteIds[SPR_WHITE_WALL], TColorRGBA8{255, 255, 255, 255});
    InitSpriteButton(m_Back, 0, 0, 64, "APP_LEFT_BACK", nullptr);
    AddItem(&m_Back);
    InitSpriteButton(m_Save, 0, 0, 64, "APP_FLOPPY", "IDS_UC_APP_SAVE_CERTIFICATE_S");
    m_Save.SetUserCommand(UC_APP_SAVE_CERTIFICATE);
    // Paths are shown as the system writes them, not with the program's inner separators.
    m_Save.SetHint(4, PLAT_NativePath(g_DirTable[DIR_OUTPUT]).c_str());
    AddItem(&m_Save);
    m_Information.Init(0, 0, Text("IDS_CERTIFICATE_DETAILED_TRAINING_INFO"), CCI_CheckBox::LABEL_RIGHT, -1, -1);
    // The certificate's paper is pale: the toolkit's white label would not read on it.
    m_Information.SetLabelColour(TColorRGBA8{40, 40, 40, 255});
    AddItem(&m_Information);
    // The confirmation of a save: where the file went.
    m_Saved.Init(0, 0, "", CCI_StaticText::TYPE_CENTRE);
    m_Saved.SetTextColour(TColorRGBA8{20, 90, 20, 255});
    m_Saved.SetHidden(true);
    AddItem(&m_Saved);
}

void CProcMenuCertificate::OnEnterProcess(int previous)
{
    LOGMSG(LOGF_INFO, "PROC", "OnEnterProcess CProcMenuCertificate");
    CProcMenuEx::OnEnterProcess(previous);
    m_BackProcess = previous;
    m_Information.SetChecked(g_pConfigPropertySet && g_pConfigPropertySet->m_bCertificateShowStats);
    // Composing takes seconds: the screen first shows that it is being prepared.
    m_bPreparing = true;
    m_nPreparingFrames = 0;
}

void CProcMenuCertificate::OnLeaveProcess()
{
    // The large image is freed while the screen is not shown.
    delete m_pCertificate;
    // The null makes the next entry create a new certificate and keeps the destructor from
    // deleting this one again.
    m_pCertificate = nullptr;
    CProcMenuEx::OnLeaveProcess();
}

// Blocks until the image is done, and leaves nothing pending: both the preparing flag and the
// clock are put back. The object is kept for later compositions during the same visit.
void CProcMenuCertificate::Compose()
{
    SetCursorShape(CURSOR_WAIT, true);
    if (!m_pCertificate)
        m_pCertificate = new CCertificate;
    m_pCertificate->Compose(false, false);
    ++m_nComposed;
    m_bPreparing = false;
    SetCursorShape(CURSOR_WAIT, false);
    // The running clock is itself the mark of a pending change. Left running with a delay of 0, it
    // would make Run compose again on the following frames.
    m_RecomposeClock.Init();
    m_fDelay = 0.0f;
}

int CProcMenuCertificate::DeliverKeyEvent(const TKeyEvent& ev)
{
    if (ev.command != UC_APP_SAVE_CERTIFICATE)
        return CProcMenuEx::DeliverKeyEvent(ev);
    // A save must not write an outdated image, so a pending change, or the first composition, is
    // carried out now instead of waiting for Run.
    if (IsRecomposePending() || m_bPreparing)
        Compose();
    SetCursorShape(CURSOR_WAIT, true);
    const bool saved = m_pCertificate && m_pCertificate->SavePng("");
    SetCursorShape(CURSOR_WAIT, false);
    if (saved)
    {
        CStr text;
        text.Format("%s %s", Text("IDS_SAVED_TO"), PLAT_NativePath(m_pCertificate->GetFileName()).c_str());
        m_Saved.SetText(text);
        m_Saved.SetHidden(false);
        WIN_ShowInExplorer(m_pCertificate->GetFileName());
    }
    // The command counts as handled even if the save failed; the confirmation line is then left as
    // it was.
    return UC_APP_SAVE_CERTIFICATE;
}

void CProcMenuCertificate::Run()
{
    // The count is raised in Render, so at least one frame with the note has been drawn before the
    // blocking composition begins.
    if (m_bPreparing && m_nPreparingFrames > 0)
        Compose();
    if (m_Back.PollClick(nullptr))
        GoToProcess(m_BackProcess);
    if (m_Information.PollChanged())
    {
        if (g_pConfigPropertySet)
            g_pConfigPropertySet->m_bCertificateShowStats = m_Information.IsChecked();
        // A further change starts the delay anew: two clicks 0.6 s apart lead to one composition,
        // about 1.6 s after the first click.
        m_RecomposeClock.Restart();
        m_fDelay = (float)kRecomposeDelay_s;
    }
    if (IsRecomposePending() && m_RecomposeClock.GetElapsed() > m_fDelay)
        Compose();
    CProcMenuEx::Run();
}

// Works from the current viewport, so Render must set that before calling it. The page's rectangle
// is set to the same size as the display.
void CProcMenuCertificate::Layout()
{
    const TGRRect* display = GR_GetViewport();
    const int W = display->w, H = display->h;
    // A fortieth of the window, but at least 10 pixels: a height of 768 gives 19, and one of 300
    // would give 7 and is raised to 10.
    const int top = H / 40 > 10 ? H / 40 : 10;
    const int side = W / 40 > 10 ? W / 40 : 10;
    const float aspect = m_pCertificate ? m_pCertificate->GetAspect() : (float)CCertificate::WIDTH / CCertificate::HEIGHT;
    // The lower margin is 64 pixels larger than the upper one, which leaves a row for the buttons
    // under the preview.
    FitRectAspectMargins(&m_Preview, aspect, W, H, top, side, side, top + 64);
    m_Back.SetPosition(m_Preview.x, m_Preview.y + m_Preview.h);
    m_Save.SetPosition(m_Preview.x + (m_Preview.w - 64) / 2, H - top - 64);
    m_Saved.SetPosition(W / 2, H - top - 64 - 18);
    // The check box lies on the paper itself, so its place is a fraction of the preview: on one of
    // 1000 by 700 it stands 110 to the right and 589 down.
    m_Information.SetPosition(m_Preview.x + (int)(0.11 * m_Preview.w), m_Preview.y + (int)(0.842 * m_Preview.h));
    if (m_pPage)
        m_pPage->SetRect(TGRRect{0, 0, W, H});
}

// Needs no work, since Render lays the screen out afresh on every frame.
void CProcMenuCertificate::Reshape() {}

void CProcMenuCertificate::Render()
{
    DrawBackground(255);
    GR_SetViewport2DDisplay(DISPLAY_AREA, "Certificate");
    TColorRGBA8 tint{255, 255, 255, 255};
    if (IsRecomposePending())
    {
        const double t = m_RecomposeClock.GetElapsed(), d = m_fDelay;
        // The darkening grows from 0.2 to 0.5 over the delay, so half a second into a delay of one
        // second gives 0.35. It stays at 0.5 once the delay is over.
        const float c = d < t ? 0.5f : (t < 0.0 ? 0.2f : (float)(0.2 + (t / d) * 0.3));
        LerpColorRGBA(&tint, c, TColorRGBA8{255, 255, 255, 255}, TColorRGBA8{0, 0, 0, 255});
    }
    Layout();
    if (m_pCertificate)
        m_pCertificate->DrawPanel(tint, m_Preview.x, m_Preview.y, m_Preview.w, m_Preview.h);
    RenderPage();
    RenderFadeIn(FADE_QUICK);
    if (m_bPreparing)
    {
        // Over the fade, so that it is read from the first frame.
        const char* text = Text("IDS_CERTIFICATE_PREPARING");
        const TGRRect* display = GR_GetViewport();
        int w = 0, h = 0;
        GR_MeasureText(F_22_Arial, text, &w, &h);
        g_GRColor = TColorRGBA8{0, 0, 0, 160};
        GR_FillRect(display->w / 2 - w / 2 - 20, display->h / 2 - h / 2 - 12, w + 40, h + 24);
        g_GRColor = TColorRGBA8{255, 255, 255, 255};
        g_GRTextFlags = GR_TEXT_MIDDLE | GR_TEXT_CENTER;
        GR_DrawText(F_22_Arial, display->w / 2, display->h / 2, text);
        m_nPreparingFrames++;
    }
}
