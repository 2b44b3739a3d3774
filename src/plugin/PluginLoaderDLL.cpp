// PluginLoaderDLL.cpp - loading and unloading a plug-in library: see PluginLoaderDLL.h.
#include "plugin/PluginLoaderDLL.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/Config.h"
#include "core/ConfigSet.h"
#include "core/DirTable.h"
#include "core/F_FileSystem.h"
#include "core/FrameClock.h"
#include "core/Log.h"
#include "core/MessageBoard.h"
#include "core/Translator.h"
#include "core/Win_Services.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Image.h"
#include "graphics/GR_Sprite.h"
#include "graphics/GR_Texture.h"
#include "input/J2_UserCommands.h"
#include "platform/Plat_Env.h"
#include "platform/Plat_FS.h"
#include "platform/Plat_Process.h"
#include "plugin/PluginAdmin.h"
#include "plugin/PluginFlyHooks.h"

// Brings one plug-in library into the program and takes it out again, along with the textures,
// sprites, menu items and overlay that belong to it. Reload empties the loader, deletes stale
// copies and calls Load, which opens a temporary copy of the library, binds its exports, compares
// struct sizes, reads plugin.txt and runs the plug-in's init. A failed stage does not return
// early: flags decide which later stages run, one board message gives the outcome, and a failed
// load ends in Unload. Load overwrites its handles without releasing them, so Unload has to come
// before it.
CPluginLoaderDLL* g_pPluginLoaderDLL = nullptr;

namespace
{
const char kCat[] = "PLUGIN";
// Preset for the sizes a library reports. A size it leaves unwritten keeps this value and fails
// the "larger than the host's" test in Load.
const uint32_t kUnwrittenSize = 99999999u;
const char kCaption[] = "Korvane RC";

// Without a translator the key itself is shown, so a message is never blank for that reason.
const char* Text(const char* key) { return g_pTranslator ? g_pTranslator->GetText(key, true) : key; }

void Board(const char* key, const TColorRGBA8& colour, float seconds)
{
    if (g_pMessageBoard)
        g_pMessageBoard->AddOrUpdate(0.0f, colour, Text(key), seconds);
}
const TColorRGBA8 kErrorColour{255, 200, 120, 255};
const TColorRGBA8 kOkColour{255, 255, 100, 255};

// The program's form of a folder ('\' separators) as an absolute path with '/' and no
// trailing slash: a plug-in links nothing of the program's file layer.
void AbsoluteNative(const char* folder, CStr* pOut)
{
    std::string path = PLAT_NativePath(folder);
    // A relative path is taken from the current directory: "plugins/abc" under "/opt/rc" becomes
    // "/opt/rc/plugins/abc".
    if (path.empty() || path[0] != '/')
        path = PLAT_GetCwd() + "/" + path;
    // Stops at one character, so the root "/" is not stripped to an empty string.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    pOut->Assign(path.c_str());
}

// Sprites cut for plug-ins, kept for the next plug-in once one is unloaded: the sprite list
// only grows, so reloading during development does not fill it.
std::vector<int>& FreeSprites()
{
    // Holds indices into g_pSpriteList, not pointers; the sprites themselves stay in the list
    // while they wait here.
    static std::vector<int> s_Free;
    return s_Free;
}

// A sprite of the rectangle of the texture, holding one reference to it; -1 without a list.
int NewSprite(int texture, const TGRRect& rect, const char* name)
{
    if (!g_pSpriteList || !g_pTextureList)
        return -1;
    CTexture* t = g_pTextureList->Get(texture);
    if (!t)
        return -1;
    // This is the reference FreeSprite gives back. Each sprite takes its own, so several sprites
    // cut from one texture can be freed in any order.
    t->AddRef();
    std::vector<int>& pool = FreeSprites();
    if (!pool.empty())
    {
        const int index = pool.back();
        pool.pop_back();
        // A pooled index that the list no longer answers is dropped, and a new sprite is made
        // below instead.
        if (CSprite* s = g_pSpriteList->Get(index))
        {
            s->Set(rect, texture, name);
            return index;
        }
    }
    CSprite* s = new CSprite;
    s->Set(rect, texture, name);
    return GR_AddSprite(s);
}

// Gives the sprite's texture reference back and keeps the sprite for reuse.
void FreeSprite(int& index)
{
    if (index < 0)
        return;
    if (CSprite* s = g_pSpriteList ? g_pSpriteList->Get(index) : nullptr)
    {
        GR_ReleaseTexture(s->m_Texture);
        // A pooled sprite must not go on naming a texture whose reference has been given back.
        s->m_Texture = 0;
        FreeSprites().push_back(index);
    }
    // The caller's variable is reset through the reference, so freeing it a second time returns at
    // the first test and cannot put the index into the pool twice.
    index = -1;
}

// The first name "plugin_KorvaneRC_<n>.so" not present in the folder.
void PickCopyName(const char* folder, CStr* pName)
{
    // Kept between calls, so each load starts at a number not yet tried in this run: after
    // plugin_KorvaneRC_1.so the next load begins at 2, even if the first file is already deleted.
    static int s_Next = 1;
    for (int tries = 0; tries < 1000; ++tries)
    {
        pName->Format("plugin_KorvaneRC_%d.so", s_Next++);
        if (!FileSystem::Exists(*pName, folder))
            return;
    }
}
}  // namespace

// Null pointers are skipped, so a caller may ask for just the sizes it wants.
void ReportHostStructSizes(uint32_t* pSizeFrom, uint32_t* pSizeTo, uint32_t* pSizeInit)
{
    if (pSizeFrom)
        *pSizeFrom = PLUGIN_SIZE_FROM;
    if (pSizeTo)
        *pSizeTo = PLUGIN_SIZE_TO;
    if (pSizeInit)
        *pSizeInit = PLUGIN_SIZE_INIT;
}

// Sets the "nothing held" values, -1 for sprites and 0 for textures, that the release code relies
// on when Unload runs on a loader that never loaded anything.
CPluginLoaderDLL::CPluginLoaderDLL()
{
    for (int k = 0; k < PLUGIN_IMAGES; ++k)
    {
        m_anItemTexture[k] = 0;
        for (int i = 0; i < PLUGIN_MENU_ITEMS; ++i)
            m_anItemSprite[k][i] = -1;
    }
    for (int& kind : m_anItemKind)
        kind = KIND_NOT_USED;
    for (uint32_t& size : m_nReportedSize)
        size = kUnwrittenSize;
    StampRecords();
    std::memset(&m_PluginInit, 0, sizeof m_PluginInit);
    m_PluginInit.nStructSize = PLUGIN_SIZE_INIT;
}

CPluginLoaderDLL::~CPluginLoaderDLL() { Unload(); }

// Clears both exchange records and then writes their sizes; in the other order the clearing would
// wipe the sizes.
void CPluginLoaderDLL::StampRecords()
{
    std::memset(&m_DataFrom, 0, sizeof m_DataFrom);
    std::memset(&m_DataTo, 0, sizeof m_DataTo);
    m_DataFrom.nStructSize = PLUGIN_SIZE_FROM;
    m_DataTo.nStructSize = PLUGIN_SIZE_TO;
}

// Unload goes first so that this loader's own copy is closed before the wildcard delete reaches
// it.
bool CPluginLoaderDLL::Reload(const char* folder)
{
    Unload();
    // Copies left by a run that ended abnormally.
    FileSystem::Delete("plugin_KorvaneRC_*.so", g_DirTable[DIR_TEMP]);
    return Load(folder);
}

// Returns true only when the library opened, all three exports were found, the sizes fit and init
// returned normally. Defaults, plugin.txt, images and overlay are handled even after an earlier
// failure; Unload at the end releases them.
bool CPluginLoaderDLL::Load(const char* folder)
{
    bool loaded = false, exportsFound = false, compatible = false;
    StampRecords();
    m_nOsdShownFrames = 0;
    m_nSlowRuns = 0;
    m_strFolder = folder;

    CStr relative;
    relative.Format("%s\\" PLUGIN_LIBRARY_NAME, folder);
    // A missing library is shown to the user but does not end the load; the copy below then fails
    // and the cause is logged there.
    if (!FileSystem::Exists(relative, g_DirTable[DIR_PLUGIN]))
    {
        CStr text;
        text.Format("File not found <%s>", relative.Get());
        ShowMessageBox(text, kCaption);
    }
    PathJoin(&m_strPluginFolder, g_DirTable[DIR_PLUGIN], folder);

    CStr copyName;
    PickCopyName(g_DirTable[DIR_TEMP], &copyName);
    std::string dlError;
    // Cleared so that an error code found after a failed copy comes from this copy; if it is still
    // 0, the message gets no system text.
    PLAT_SetLastError(0);
    if (FileSystem::Copy(relative, g_DirTable[DIR_PLUGIN], copyName, g_DirTable[DIR_TEMP]))
    {
        // Stored before the library is opened, so that Unload deletes the copy even when opening
        // fails.
        PathJoin(&m_strLibraryCopy, g_DirTable[DIR_TEMP], copyName);
        m_hPluginDLL = PLAT_LibOpen(PLAT_NativePath(m_strLibraryCopy).c_str());
        if (!m_hPluginDLL)
            dlError = PLAT_LibError();
    }
    else
        dlError = "the library could not be copied to the temporary folder" +
                  (PLAT_GetLastError() ? ": " + PLAT_ErrorText(PLAT_GetLastError()) : std::string());
    if (m_hPluginDLL)
    {
        loaded = true;
        LOGMSG(LOGF_INFO, kCat, "%s " PLUGIN_LIBRARY_NAME " was found and loaded", folder);
    }
    else
    {
        LOGMSG(LOGF_ERROR, kCat, "Error loading <%s>       " PLUGIN_LIBRARY_NAME " was NOT loaded: %s", folder,
               dlError.c_str());
    }

    if (loaded)
    {
        // The slots are the member function pointers seen as void**, which lets one loop fill
        // three different signatures.
        struct
        {
            const char* exportName;
            const char* memberName;
            void** ppSlot;
        } const exports[] = {
            {KORVANE_PLUGIN_SIZES_EXPORT, "m_pfnKorvaneRC_Plugin_StructSizes",
             reinterpret_cast<void**>(&m_pfnKorvaneRC_Plugin_StructSizes)},
            {KORVANE_PLUGIN_INIT_EXPORT, "m_pfnKorvaneRC_Plugin_Init", reinterpret_cast<void**>(&m_pfnKorvaneRC_Plugin_Init)},
            {KORVANE_PLUGIN_RUN_EXPORT, "m_pfnKorvaneRC_Plugin_Run", reinterpret_cast<void**>(&m_pfnKorvaneRC_Plugin_Run)},
        };
        // Counts the exports found. The loop does not stop at a missing one, so each gets its own
        // message, and with only two of three bound no function of the library is called.
        int bound = 0;
        for (const auto& e : exports)
        {
            *e.ppSlot = PLAT_LibSymbol(m_hPluginDLL, e.exportName);
            const std::string symbolError = *e.ppSlot ? std::string() : PLAT_LibError();
            if (*e.ppSlot)
            {
                ++bound;
                LOGMSG(LOGF_INFO, kCat, "Function %s()  found in DLL", e.memberName);
                continue;
            }
            LOGMSG(LOGF_ERROR, kCat, "Function NOT %s()  found in DLL", e.memberName);
            CStr text;
            text.Format("Function %s() NOT FOUND IN %s\\" PLUGIN_LIBRARY_NAME " (%s)", e.exportName, folder,
                        symbolError.c_str());
            ShowMessageBox(text, kCaption);
            LOGMSG(LOGF_ASSERT, kCat, "%s", text.Get());
        }
        exportsFound = bound == 3;
    }

    if (exportsFound)
    {
        // Preset again for each load, or sizes from the previous library could pass for this
        // one's.
        for (uint32_t& size : m_nReportedSize)
            size = kUnwrittenSize;
        m_pfnKorvaneRC_Plugin_StructSizes(&m_nReportedSize[0], &m_nReportedSize[1], &m_nReportedSize[2]);
        const uint32_t host[3] = {PLUGIN_SIZE_FROM, PLUGIN_SIZE_TO, PLUGIN_SIZE_INIT};
        const char* const names[3] = {"TDataFromKorvaneRC", "TDataToKorvaneRC", "TPluginInit"};
        compatible = true;
        // Only a larger struct is refused, since the library could then reach past the end of the
        // host's record. With a host size of 400, a reported 380 passes and 420 does not. All
        // three are checked, so each mismatch is logged.
        for (int k = 0; k < 3; ++k)
            if (m_nReportedSize[k] > host[k])
            {
                LOGMSG(LOGF_ASSERT, kCat, "%s struct size not compatible", names[k]);
                compatible = false;
            }
        // Builds Plugin\<folder>\Output under the output directory, one level at a time from the
        // top down.
        CStr out;
        PathJoin(&out, g_DirTable[DIR_OUTPUT], "Plugin");
        FileSystem::CreateDir(out, nullptr);
        PathJoin(&m_strOutputFolder, out, folder);
        FileSystem::CreateDir(m_strOutputFolder, nullptr);
        m_strOutputFolder.Append("\\Output");
        FileSystem::CreateDir(m_strOutputFolder, nullptr);
    }

    // Overwrites without releasing; the former textures and sprites must already have gone through
    // ReleaseGraphics.
    for (int k = 0; k < PLUGIN_IMAGES; ++k)
    {
        m_anItemTexture[k] = 0;
        for (int i = 0; i < PLUGIN_MENU_ITEMS; ++i)
            m_anItemSprite[k][i] = -1;
    }

    // The defaults go in before plugin.txt is read, so that the file's values have the last word.
    SetDefaultValues();
    SetUpdating(true);
    MembersToProperties();
    SetUpdating(false);
    LoadFile(m_strPluginFolder, "plugin.txt");
    // The folder name stands in when plugin.txt gives none; ReadInitResults may still replace it
    // with the plug-in's own name.
    if (m_Name.IsEmpty())
        m_Name = folder;
    for (int i = 0; i < PLUGIN_MENU_ITEMS; ++i)
    {
        const CStr& type = m_ItemType[i];
        // Text other than these two, an empty one included, leaves the item unused.
        m_anItemKind[i] = type == "COMMAND" ? KIND_COMMAND : type == "CHECKBOX" ? KIND_CHECKBOX : KIND_NOT_USED;
        SetUserCommandShortText(UC_PLUGIN_CUSTOM_MENU_ITEM_0 + i, m_ItemName[i]);
    }
    // Needs the image names and item rectangles, so it follows the reading of plugin.txt.
    for (int k = 0; k < PLUGIN_IMAGES; ++k)
        LoadItemImages(k);

    bool initialised = false;
    if (compatible)
    {
        initialised = CallInit();
        if (initialised)
        {
            ReadInitResults();
            // One bit per menu item, left set for checkboxes and cleared for the rest. With items
            // 0 and 1 as commands and all others checkboxes the mask is 0xfffffffc. It is built
            // after ReadInitResults because that can change an item's kind.
            m_nMenuKeepMask = 0xffffffffu;
            for (int i = 0; i < PLUGIN_MENU_ITEMS; ++i)
                if (m_anItemKind[i] != KIND_CHECKBOX)
                    m_nMenuKeepMask &= ~(1u << i);
        }
    }

    // Tested in the order of the stages, so only the first failure is shown. m_bQuiet silences the
    // success message but not the errors.
    if (!exportsFound)
        Board("IDS_THIRD_PARTY_DLL_LOAD_ERROR", kErrorColour, 5.0f);
    else if (!compatible)
        Board("IDS_THIRD_PARTY_DLL_VERSION_NOT_COMPATIBLE", kErrorColour, 5.0f);
    else if (!initialised)
        Board("IDS_THIRD_PARTY_DLL_LOAD_ERROR", kErrorColour, 5.0f);
    else if (!m_bQuiet)
        Board("IDS_THIRD_PARTY_DLL_LOAD_OK", kOkColour, 2.0f);

    CreateOverlay(initialised);
    if (g_pConfigPropertySet)
        g_pConfigPropertySet->RegisterPluginUse(folder);

    const bool ok = loaded && exportsFound && compatible && initialised;
    if (!ok)
        Unload();
    return ok;
}

// Fills the init record and calls the plug-in's init function; false means that it threw.
bool CPluginLoaderDLL::CallInit()
{
    std::memset(&m_PluginInit, 0, sizeof m_PluginInit);
    m_PluginInit.nStructSize = PLUGIN_SIZE_INIT;
    // The absolute paths are kept in members because the record carries pointers to their text,
    // which must outlive this call.
    AbsoluteNative(m_strPluginFolder, &m_strInitPluginFolder);
    AbsoluteNative(m_strOutputFolder, &m_strInitOutputFolder);
    m_PluginInit.szPluginFolder = m_strInitPluginFolder;
    m_PluginInit.szOutputFolder = m_strInitOutputFolder;
    // From here on a crash inside the library ends the program: the marker names the plug-in
    // at the next start.
    PluginMarkLoaded(m_strFolder);
    // An exception must not pass into Load, which still has to report the failure and unload. A
    // C++ catch does not cover a crash, hence the marker set above.
    try
    {
        m_pfnKorvaneRC_Plugin_Init(&m_PluginInit);
    }
    catch (...)
    {
        LOGMSG(LOGF_ERROR, kCat, "%s: KorvaneRC_Plugin_Init ended with an exception; the plug-in is unloaded",
               m_strFolder.Get());
        return false;
    }
    return true;
}

// Takes over the name and menu items the plug-in wrote into the init record. Whatever it left null
// keeps the value from plugin.txt.
void CPluginLoaderDLL::ReadInitResults()
{
    CStr text;
    if (m_PluginInit.szPluginName)
    {
        CopyPluginText(m_PluginInit.szPluginName, &text);
        m_Name = text;
    }
    for (int i = 0; i < PLUGIN_MENU_ITEMS; ++i)
    {
        const TPluginMenuItem& item = m_PluginInit.aMenuItems[i];
        if (!item.szText)
            continue;
        CopyPluginText(item.szText, &text);
        m_ItemName[i] = text;
        // An item with its own text drops its plugin.txt type, separator, hide flag and rectangle,
        // so that settings from the two sources do not mix.
        m_ItemType[i].Empty();
        m_bItemSeparator[i] = m_bItemHide[i] = false;
        m_ItemRectXY[i][0] = m_ItemRectXY[i][1] = m_ItemRectDXDY[i][0] = m_ItemRectDXDY[i][1] = 0;
        if (item.nFlags & PLUGIN_ITEM_COMMAND)
            m_anItemKind[i] = KIND_COMMAND;
        // Tested after the command flag, so an item with both flags becomes a checkbox.
        if (item.nFlags & PLUGIN_ITEM_CHECKBOX)
            m_anItemKind[i] = KIND_CHECKBOX;
        if (item.nFlags & PLUGIN_ITEM_SEPARATOR)
            m_bItemSeparator[i] = true;
        SetUserCommandShortText(UC_PLUGIN_CUSTOM_MENU_ITEM_0 + i, m_ItemName[i]);
    }
}

// Loads one image named in plugin.txt and cuts a sprite from it for each menu item that has a
// rectangle. On failure the texture stays 0 and the sprites stay -1.
void CPluginLoaderDLL::LoadItemImages(int image)
{
    const CStr& file = m_Image[image];
    if (file.IsEmpty())
    {
        LOGMSG(LOGF_INFO, kCat, "Texture <%s> not defined", g_PluginImageKeys[image]);
        return;
    }
    m_anItemTexture[image] = 0;
    CStr path;
    PathJoin(&path, m_strPluginFolder, file);
    if (!PLAT_IsContainedName(file))
        LOGMSG(LOGF_ERROR, kCat, "Image name leaves the plug-in folder <%s>", path.Get());
    else if (FileSystem::Exists(file, m_strPluginFolder))
    {
        const int texture = GR_LoadTexture(path);
        // The texture list answers 1, its dummy, for a file it could not read.
        if (texture > 1)
            m_anItemTexture[image] = texture;
    }
    else
        LOGMSG(LOGF_ERROR, kCat, "Image not found <%s>", path.Get());
    // Reached by a refused name and a missing file as well as by an unreadable one, so the first
    // two leave two log lines.
    if (m_anItemTexture[image] == 0)
    {
        LOGMSG(LOGF_ERROR, kCat, "Image not correctly loaded <%s>", path.Get());
        return;
    }
    // A rectangle with zero width or height means the item has no picture in this image.
    for (int i = 0; i < PLUGIN_MENU_ITEMS; ++i)
        if (m_ItemRectDXDY[i][0] != 0 && m_ItemRectDXDY[i][1] != 0)
        {
            TGRRect r;
            r.x = m_ItemRectXY[i][0];
            r.y = m_ItemRectXY[i][1];
            r.w = m_ItemRectDXDY[i][0];
            r.h = m_ItemRectDXDY[i][1];
            m_anItemSprite[image][i] = NewSprite(m_anItemTexture[image], r, "PLUGIN");
        }
}

// Creates the overlay's pixel buffer with its texture and sprite. reportSize tells whether an
// unknown size setting is worth logging.
void CPluginLoaderDLL::CreateOverlay(bool reportSize)
{
    const char* size = m_OsdVideoBufferSize;
    if (StrEqualsNoCase(size, "1024x512"))
        m_nOsdBufferWidth = 1024, m_nOsdBufferHeight = 512;
    else if (StrEqualsNoCase(size, "1024x1024"))
        m_nOsdBufferWidth = 1024, m_nOsdBufferHeight = 1024;
    else
    {
        // Both "512x512" and unrecognised text end up here; only the latter can be logged.
        m_nOsdBufferWidth = m_nOsdBufferHeight = 512;
        // A plug-in that did not load has had its cause logged: its settings are not judged.
        if (reportSize && !StrEqualsNoCase(size, "512x512") && !(m_Name == "VELTRIX27G"))
            LOGMSG(LOGF_ERROR, kCat, "Invalid OSD_VIDEO_BUFFER_SIZE <%s> in plugin.txt", size);
    }
    // Owned by the loader until ReleaseGraphics deletes it.
    m_pOsdImage = new CImage;
    m_pOsdImage->Create(m_nOsdBufferWidth, m_nOsdBufferHeight, 4);
    // Four bytes per pixel: 1024x512 gives 2,097,152 bytes.
    m_nOsdBufferSize = m_nOsdBufferWidth * m_nOsdBufferHeight * 4;
    // Cleared before the texture is made from it, so the overlay does not start with leftover
    // memory.
    std::memset(m_pOsdImage->GetData(), 0, (size_t)m_nOsdBufferSize);
    m_nOsdTexture = g_pTextureList ? g_pTextureList->AddFromImage(*m_pOsdImage) : 0;
    TGRRect whole;
    whole.w = m_nOsdBufferWidth;
    whole.h = m_nOsdBufferHeight;
    m_nOsdSprite = m_nOsdTexture > 0 ? NewSprite(m_nOsdTexture, whole, "PLUGIN OSD") : -1;
}

void CPluginLoaderDLL::ReleaseGraphics()
{
    // Sprites go before the textures: each gives back its own reference, and the loader's
    // references follow below.
    FreeSprite(m_nOsdSprite);
    for (auto& row : m_anItemSprite)
        for (int& sprite : row)
            FreeSprite(sprite);
    if (m_pOsdImage)
    {
        // The loader's own reference, separate from the one the overlay sprite held.
        GR_ReleaseTexture(m_nOsdTexture);
        m_nOsdTexture = 0;
        m_pOsdImage->Free();
        delete m_pOsdImage;
        m_pOsdImage = nullptr;
    }
    for (int& texture : m_anItemTexture)
    {
        GR_ReleaseTexture(texture);
        texture = 0;
    }
}

// Undoes a full or partial load and may be called repeatedly, since each handle, path and flag is
// reset once it is dealt with. The destructor, Reload and a failed Load all use it.
void CPluginLoaderDLL::Unload()
{
    if (m_hPluginDLL)
    {
        PLAT_LibClose(m_hPluginDLL);
        m_hPluginDLL = nullptr;
        PluginMarkUnloaded();
    }
    // These pointed into the library just closed and must not be called again.
    m_pfnKorvaneRC_Plugin_StructSizes = nullptr;
    m_pfnKorvaneRC_Plugin_Init = nullptr;
    m_pfnKorvaneRC_Plugin_Run = nullptr;
    if (!m_strLibraryCopy.IsEmpty())
    {
        // Deleted only after the library is closed, as the open library was loaded from this file.
        PLAT_DeleteFile(PLAT_NativePath(m_strLibraryCopy).c_str());
        m_strLibraryCopy.Empty();
    }
    ReleaseGraphics();
    // Nothing the plug-in pointed to is read any more.
    m_DataTo.pDebugPrimitives = nullptr;
    m_DataTo.nDebugPrimitives = 0;
    m_DataTo.pDebugLabels = nullptr;
    m_DataTo.nDebugLabels = 0;
    m_DataTo.bOsdShow = 0;
    // What a plug-in may have changed in the frame loop.
    if (m_bChangedSleep && g_pConfig)
        g_pConfig->ApplySleepWhenNotActive();
    // Undone only if the plug-in changed it, so a frame time set elsewhere is left alone.
    if (m_bChangedFrameTime)
        g_FixedFrameTime = 0.0;
    // Cleared so that a later Unload does not reset these settings again.
    m_bChangedSleep = m_bChangedFrameTime = false;
    // A pause the plug-in asked for ends with it.
    SetPluginFlyPause(false);
}
