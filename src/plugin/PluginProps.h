// PluginProps.h - CPropSet_Plugin, the property set of a plug-in folder's "plugin.txt": the
// display name, the help texts, the overlay size, the four menu images and the 16 menu items
// (name, kind, separator, rectangle in the images, hide flag).
#pragma once

#include "core/PropertySet.h"
#include "core/Str.h"
#include "plugin/PluginRecords.h"

enum
{
    PLUGIN_IMAGE_ON = 0,
    PLUGIN_IMAGE_OFF,
    PLUGIN_IMAGE_ON_HOVER,
    PLUGIN_IMAGE_OFF_HOVER,
    PLUGIN_IMAGES
};

class CPropSet_Plugin : public CPropertySet
{
public:
    CPropSet_Plugin();
    void PropertiesToMembers() override;
    void MembersToProperties() override;
    void SetDefaultValues() override;

    // Reads block "PLUGIN" of the file (a file without the block is read from its top level).
    // False when the file cannot be read; the members then keep their values.
    bool LoadFile(const char* folder, const char* fileName);
    // HELP_ES when the language choice between English and Spanish is Spanish and it is not
    // empty, else HELP_EN; escapes decoded and converted to the font character set (once).
    const char* GetHelpText();

    CStr m_Name;
    CStr m_HelpEn, m_HelpEs;
    CStr m_OsdVideoBufferSize;
    CStr m_Image[PLUGIN_IMAGES];
    CStr m_ItemName[PLUGIN_MENU_ITEMS];
    CStr m_ItemType[PLUGIN_MENU_ITEMS];
    bool m_bItemSeparator[PLUGIN_MENU_ITEMS];
    int m_ItemRectXY[PLUGIN_MENU_ITEMS][2];
    int m_ItemRectDXDY[PLUGIN_MENU_ITEMS][2];
    bool m_bItemHide[PLUGIN_MENU_ITEMS];

private:
    CStr m_HelpShown;      // the decoded text GetHelpText returns
    bool m_bHelpDecoded = false;
};

// The key names of the four images, in PLUGIN_IMAGE_* order.
extern const char* const g_PluginImageKeys[PLUGIN_IMAGES];
