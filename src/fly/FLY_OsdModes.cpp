// FLY_OsdModes.cpp - the fly screen's on-screen-display mode and which fly view shows it.
//
// The plug-in modes (5 to 7) belong to on-screen-display plug-ins: setting one loads the
// plug-in of its folder (FLY_PluginCommands.cpp), whose overlay the fly views then draw.
#include "fly/FLY_OsdOverlay.h"
#include "fly/FLY_Camera.h"
#include "fly/P_ProcFly.h"
#include "views/V_ViewFly.h"

void CProcFly::SetOsdMode(int mode)
{
    ApplyOsdModePlugin(mode);
    m_nOsdMode = mode;
    if (mode != OSD_MODE_HIDE)
    {
        m_nPreviousOsdMode = mode;
        m_bPluginOsdHidden = false;
    }
    ApplyOsdToViews();
}

bool CProcFly::IsOsdShown() const
{
    return m_nOsdMode != OSD_MODE_HIDE || (IsPluginDisplayLoaded() && !m_bPluginOsdHidden);
}

void CProcFly::ShowOsd(bool show)
{
    if (!show)
    {
        m_bPluginOsdHidden = IsPluginDisplayLoaded() && !m_bPluginFromOsdMode;
        SetOsdMode(OSD_MODE_HIDE);
        return;
    }
    const bool pluginHidden = m_bPluginOsdHidden;
    m_bPluginOsdHidden = false;
    // The pilot's own plug-in's display comes back alone; otherwise the last display shown.
    if (!(pluginHidden && IsPluginDisplayLoaded()))
        SetOsdMode(m_nPreviousOsdMode);
}

void CProcFly::UpdateOsdSettings()
{
    for (CViewFly* view : {m_ViewConfig.GetMainView(), m_ViewConfig.GetCloseUpView()})
        if (view)
            view->UpdateOsdSettings();
}

void CProcFly::ShowGraphicSettingsConfirm()
{
    m_ViewConfig.ShowView(m_ViewConfig.GetView(FV_GRAPHIC_SETTINGS_CONFIRM), true);
}

void CProcFly::ApplyOsdToViews()
{
    CViewFly* main = m_ViewConfig.GetMainView();
    CViewFly* closeUp = m_ViewConfig.GetCloseUpView();
    if (!main || !closeUp)
        return;
    switch (m_ViewConfig.GetViewConfig())
    {
    case VIEWCONFIG_FLY:
    {
        // The close-up view shows it unless only the main view looks from on board.
        const bool mainOnBoard = main->GetCamera() && main->GetCamera()->GetMode() == MODE_RELATIVE;
        const bool closeOnBoard = closeUp->GetCamera() && closeUp->GetCamera()->GetMode() == MODE_RELATIVE;
        const bool close = closeUp->IsVisible() && !(mainOnBoard && !closeOnBoard);
        main->SetOsdMode(close ? OSD_MODE_HIDE : m_nOsdMode);
        closeUp->SetOsdMode(close ? m_nOsdMode : OSD_MODE_HIDE);
        main->m_bPluginOverlay = !close;
        closeUp->m_bPluginOverlay = close;
        break;
    }
    case VIEWCONFIG_EDIT_MODEL:
        main->SetOsdMode(m_nOsdMode);
        closeUp->SetOsdMode(OSD_MODE_HIDE);
        main->m_bPluginOverlay = 1;
        closeUp->m_bPluginOverlay = 0;
        break;
    case VIEWCONFIG_LESSON_SELECT_MODEL:
    case VIEWCONFIG_LESSON_FLY:
    case VIEWCONFIG_ASTEROIDS:
    case VIEWCONFIG_PATH3D:
        main->SetOsdMode(OSD_MODE_HIDE);
        closeUp->SetOsdMode(OSD_MODE_HIDE);
        main->m_bPluginOverlay = closeUp->m_bPluginOverlay = 0;
        break;
    default: break;
    }
}
