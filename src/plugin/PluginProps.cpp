// PluginProps.cpp - the property set of plugin.txt: see PluginProps.h.
#include "plugin/PluginProps.h"

#include <cstdio>

#include "core/ConfigLanguage.h"
#include "core/Loader.h"
#include "core/Property.h"
#include "core/Translator.h"

// Binds the keys of plugin.txt to plain members through the property list of the base class. The
// constructor registers the keys in the order of the index enum, and PropertiesToMembers and
// MembersToProperties reach the properties by index alone, so the enum, the registration and both
// copy methods have to change together. LoadFile feeds the properties from the file. GetHelpText
// derives the shown text from the members on first use and keeps it until SetDefaultValues or
// PropertiesToMembers runs again.
const char* const g_PluginImageKeys[PLUGIN_IMAGES] = {"IMAGE_ON", "IMAGE_OFF", "IMAGE_ON_MOUSE_HOVER",
                                                      "IMAGE_OFF_MOUSE_HOVER"};

namespace
{
// Property indexes: the fixed keys, then six groups of 16 item keys.
enum
{
    // The values are positions in the order of the constructor's AddProperty calls. The fixed keys
    // take 0 to 3 and the images 4 to 7, so the item names start at 8 and the types at 24; the
    // type of item 3 is property 24 + 3 = 27.
    P_NAME,
    P_HELP_EN,
    P_HELP_ES,
    P_OSD_SIZE,
    P_IMAGE0,
    P_ITEM_NAME = P_IMAGE0 + PLUGIN_IMAGES,
    P_ITEM_TYPE = P_ITEM_NAME + PLUGIN_MENU_ITEMS,
    P_ITEM_SEPARATOR = P_ITEM_TYPE + PLUGIN_MENU_ITEMS,
    P_ITEM_XY = P_ITEM_SEPARATOR + PLUGIN_MENU_ITEMS,
    P_ITEM_DXDY = P_ITEM_XY + PLUGIN_MENU_ITEMS,
    P_ITEM_HIDE = P_ITEM_DXDY + PLUGIN_MENU_ITEMS,
    P_COUNT = P_ITEM_HIDE + PLUGIN_MENU_ITEMS
};
// 4 fixed keys + 4 images + 6 groups x 16 items = 104. This checks the enum alone; the order of
// the AddProperty calls has to be kept by hand.
static_assert(P_COUNT == 104, "plugin.txt has 104 keys");

const int kZeroPair[2] = {0, 0};
}  // namespace

CPropSet_Plugin::CPropSet_Plugin()
{
    SetDisplayTextsOn(false);
    // The bool and int arrays have no initialisers, so this has to run before MembersToProperties
    // reads them below.
    SetDefaultValues();
    Reset("PLUGIN");
    const float kStep = 0.1f;
    AddProperty(true, PT_TEXT, "NAME", 0, kStep);
    AddProperty(true, PT_TEXT, "HELP_EN", 0, kStep);
    AddProperty(true, PT_TEXT, "HELP_ES", 0, kStep);
    AddProperty(true, PT_IDENTIFIER, "OSD_VIDEO_BUFFER_SIZE", 0, kStep);
    for (const char* key : g_PluginImageKeys)
        AddProperty(true, PT_TEXT, key, 0, kStep);
    // Items 00 and 01 are mandatory (a file shows the form with them); the rectangle origin
    // never is.
    struct
    {
        const char* suffix;
        int type;
        bool mandatory;
    } const groups[] = {{"NAME", PT_TEXT, true},           {"TYPE", PT_IDENTIFIER, true},
                        {"HAS_SEPARATOR", PT_BOOL, true},  {"MOUSE_RECT_XY", PT_INT_PAIR, false},
                        {"MOUSE_RECT_DXDY", PT_INT_PAIR, true}, {"HIDE_MENU_ITEM", PT_BOOL, true}};
    char tag[48];
    // Groups outside, items inside, as in the enum: all 16 names precede the first type. With the
    // loops swapped, property 9 would be the type of item 0 instead of the name of item 1.
    for (const auto& g : groups)
        for (int i = 0; i < PLUGIN_MENU_ITEMS; ++i)
        {
            std::snprintf(tag, sizeof tag, "MENU_ITEM_%02d_%s", i, g.suffix);
            AddProperty(g.mandatory && i < 2, g.type, tag, 0, kStep);
        }
    ClearDefaultMarks();
    SetUpdating(true);
    MembersToProperties();
    SetUpdating(false);
}

void CPropSet_Plugin::SetDefaultValues()
{
    m_Name.Empty();
    m_HelpEn.Empty();
    m_HelpEs.Empty();
    m_OsdVideoBufferSize.Empty();
    for (CStr& image : m_Image)
        image.Empty();
    for (int i = 0; i < PLUGIN_MENU_ITEMS; ++i)
    {
        m_ItemName[i].Empty();
        m_ItemType[i].Empty();
        m_bItemSeparator[i] = m_bItemHide[i] = false;
        m_ItemRectXY[i][0] = m_ItemRectXY[i][1] = 0;
        m_ItemRectDXDY[i][0] = m_ItemRectDXDY[i][1] = 0;
    }
    m_HelpShown.Empty();
    m_bHelpDecoded = false;
}

void CPropSet_Plugin::PropertiesToMembers()
{
    // The fallback values here and below repeat those of SetDefaultValues; keep the two in step.
    m_Name = MemberText(P_NAME, "");
    m_HelpEn = MemberText(P_HELP_EN, "");
    m_HelpEs = MemberText(P_HELP_ES, "");
    m_OsdVideoBufferSize = MemberText(P_OSD_SIZE, "");
    for (int k = 0; k < PLUGIN_IMAGES; ++k)
        m_Image[k] = MemberText(P_IMAGE0 + k, "");
    for (int i = 0; i < PLUGIN_MENU_ITEMS; ++i)
    {
        m_ItemName[i] = MemberText(P_ITEM_NAME + i, "");
        m_ItemType[i] = MemberText(P_ITEM_TYPE + i, "");
        m_bItemSeparator[i] = MemberBool(P_ITEM_SEPARATOR + i, false);
        MemberIntPair(P_ITEM_XY + i, m_ItemRectXY[i], kZeroPair);
        MemberIntPair(P_ITEM_DXDY + i, m_ItemRectDXDY[i], kZeroPair);
        m_bItemHide[i] = MemberBool(P_ITEM_HIDE + i, false);
    }
    // The help members may have changed, so the next GetHelpText has to decode again.
    m_bHelpDecoded = false;
}

void CPropSet_Plugin::MembersToProperties()
{
    GetProperty(P_NAME)->SetText(m_Name);
    GetProperty(P_HELP_EN)->SetText(m_HelpEn);
    GetProperty(P_HELP_ES)->SetText(m_HelpEs);
    GetProperty(P_OSD_SIZE)->SetText(m_OsdVideoBufferSize);
    for (int k = 0; k < PLUGIN_IMAGES; ++k)
        GetProperty(P_IMAGE0 + k)->SetText(m_Image[k]);
    for (int i = 0; i < PLUGIN_MENU_ITEMS; ++i)
    {
        GetProperty(P_ITEM_NAME + i)->SetText(m_ItemName[i]);
        GetProperty(P_ITEM_TYPE + i)->SetText(m_ItemType[i]);
        GetProperty(P_ITEM_SEPARATOR + i)->SetBool(m_bItemSeparator[i]);
        GetProperty(P_ITEM_XY + i)->SetIntPair(m_ItemRectXY[i]);
        GetProperty(P_ITEM_DXDY + i)->SetIntPair(m_ItemRectDXDY[i]);
        GetProperty(P_ITEM_HIDE + i)->SetBool(m_bItemHide[i]);
    }
}

bool CPropSet_Plugin::LoadFile(const char* folder, const char* fileName)
{
    CLoader loader;
    if (!loader.Init(fileName, folder))
        return false;
    CLoader* block = loader.GetBlock("PLUGIN");
    LoadFromBlock(block ? block : &loader, "PLUGIN");
    return true;
}

const char* CPropSet_Plugin::GetHelpText()
{
    if (!m_bHelpDecoded)
    {
        const bool spanish = g_pConfigLanguage && g_pConfigLanguage->PickLanguage(0, 1) == 1;
        // A copy is decoded; m_HelpEn and m_HelpEs keep their escapes, so MembersToProperties
        // still hands back the undecoded text.
        m_HelpShown = spanish && !m_HelpEs.IsEmpty() ? m_HelpEs : m_HelpEn;
        // Both conversions edit the buffer in place and can change the text's length, hence the
        // recount after each.
        DecodeEscapes(m_HelpShown.GetBuffer());
        m_HelpShown.RecalcLength();
        Utf8ToFontCharset(m_HelpShown.GetBuffer());
        m_HelpShown.RecalcLength();
        m_bHelpDecoded = true;
    }
    return m_HelpShown;
}
