// V_ViewPlugin.h - CViewPlugin, the window of the loaded plug-in's own menu: the plug-in's
// IMAGE_OFF picture with every menu item drawn in its state (on, off, under the pointer) from
// the item pictures the plug-in's images hold, and a click on an item turned into the command
// UC_PLUGIN_CUSTOM_MENU_ITEM_<n> that the fly screen hands to the plug-in. Without a loaded
// plug-in it draws nothing and ignores clicks.
#pragma once

#include "plugin/PluginRecords.h"
#include "views/V_View.h"

class CViewPlugin : public CView
{
public:
    CViewPlugin();
    ~CViewPlugin() override;

    int HandleEvent(const TKeyEvent& ev) override;
    void ReleaseGraphics() override;
    void Render2D() override;
    void Show(bool show) override;

private:
    int m_anRect[PLUGIN_MENU_ITEMS];   // clickable-rectangle handles, -1 none
    bool m_bPlaceLogged = false;       // the menu's place is logged once per showing
};
