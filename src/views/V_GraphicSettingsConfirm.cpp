// The display-mode confirmation (see V_GraphicSettingsConfirm.h).
#include "views/V_GraphicSettingsConfirm.h"

#include <cmath>

#include "core/Config.h"
#include "core/Str.h"
#include "core/Translator.h"
#include "graphics/GR_Colors.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_DisplaySettings.h"
#include "graphics/GR_Font.h"
#include "input/J2_KeyEvent.h"
#include "input/J2_UserCommands.h"
#include "platform/Plat_KeyCodes.h"
#include "ui/U_Button.h"
#include "ui/U_ControlPage.h"

// Counts down after a display-mode change and ends with the new mode either stored or taken back.
// Show restarts the clock, Run polls the buttons and the elapsed time, and HandleEvent takes
// Escape; an answer goes through Keep or Revert, and both request the close. That request also
// serves as the latch: once it is set, neither Run nor Escape gives a second answer.
void CViewGraphicSettingsConfirm::Init(const char* /*title*/, uint32_t /*flags*/)
{
    SetTitle(g_pTranslator ? g_pTranslator->GetText("IDS_WIN_GRAPHIC_SETTINGS_CONFIRM") : "IDS_WIN_GRAPHIC_SETTINGS_CONFIRM",
             VIEWF_CAPTION | VIEWF_PANEL | VIEWF_CENTRED | VIEWF_CHANGE_MARK | VIEWF_DRAG_CAPTION | VIEWF_OK_BUTTON |
                 VIEWF_CANCEL_BUTTON);
    BuildControlPage(300, 148);
    m_bModal = 1;
}

int CViewGraphicSettingsConfirm::GetRemainingSeconds() const
{
    // Truncated toward zero: 3.7 s elapsed leaves 6.3, shown as 6. Just past 9 s it shows 0, and
    // the clamp below holds that 0 until Run reverts after 11 s.
    const double left = std::trunc(10.0 - m_Clock.GetElapsed());
    return left > 0.0 ? (int)left : 0;
}

void CViewGraphicSettingsConfirm::Revert()
{
    CDisplaySettings::RevertMode();
    RequestClose();
}

void CViewGraphicSettingsConfirm::Keep()
{
    int w, h, bits, hz;
    // The mode is read back from the display settings at this moment, so the stored values are
    // those in use. Without a configuration nothing is stored, but the window still closes.
    CDisplaySettings::GetCurrentResolution(w, h, bits, hz);
    if (g_pConfig)
        g_pConfig->SetVideoMode(w, h, bits, hz);
    RequestClose();
}

void CViewGraphicSettingsConfirm::Show(bool show)
{
    if (show)
    {
        m_Clock.Restart();
        if (GetClientPage())
        {
            GetClientPage()->StoreValue();
            GetClientPage()->SetStyle(1);
        }
    }
    ShowBase(show);
    // Cancel has the focus: Return from a pilot who cannot see the screen goes back.
    if (show && GetCancelButton() && !GetCancelButton()->HasFocus())
        GetCancelButton()->RequestFocus();
}

void CViewGraphicSettingsConfirm::Run()
{
    // Once an answer is given the view only waits to be hidden.
    if (!IsCloseRequested())
    {
        // OK is polled first, so a click in the same frame as the time-out keeps the mode.
        if (GetOkButton() && GetOkButton()->PollClick(nullptr))
            Keep();
        else if (m_Clock.GetElapsed() > REVERT_AFTER_S || (GetCancelButton() && GetCancelButton()->PollClick(nullptr)))
            Revert();
    }
    CView::Run();
}

int CViewGraphicSettingsConfirm::HandleEvent(const TKeyEvent& ev)
{
    if (ev.GetKey() == DIK_ESCAPE && ev.IsGoingDown())
    {
        if (!IsCloseRequested())
            Revert();
        return UC_UNDEFINED;
    }
    return CView::HandleEvent(ev);
}

void CViewGraphicSettingsConfirm::Render2D()
{
    CView::Render2D();
    // Static: the text is looked up at the first draw and reused afterwards.
    static const char* format = TranslatedFormat("IDS_WIN_GR_SET_CONFIRM_MESSAGE");
    CStr text;
    text.Format(format, GetRemainingSeconds());
    GR_PushViewport();
    SetViewport2DClient("GraphicSettingsConfirm");
    g_GRColor = g_StdColors[COL_WHITE];
    // The text flags are global, so they are put back after the centred line; x = 150 is half of
    // the 300 page width.
    const uint32_t flags = g_GRTextFlags;
    g_GRTextFlags = GR_TEXT_TOP | GR_TEXT_CENTER;
    GR_DrawText(F_10_Arial_W, 150, 10, text);
    g_GRTextFlags = flags;
    GR_PopViewport();
}
