// PluginLoaderDLL.h - CPluginLoaderDLL, the one loaded plug-in library.
//
// Loading: the library "plugin_KorvaneRC.so" of a sub-folder of the program's Plugin folder is
// copied to the temporary folder under a name of its own ("plugin_KorvaneRC_<n>.so", deleted
// at unload: the dynamic loader hands back a library already loaded under the same name, so a
// fixed name would keep an old build after a reload), opened, its three exports bound and its
// record sizes checked; then plugin.txt is read, the menu images are cut into sprites, the
// plug-in's Init runs and the overlay image is made. Every frame of flight Run hands the
// plug-in the flight state and applies what it returns (PluginExchange.cpp).
//
// A plug-in runs in the program's process. What one process can survive is guarded: an
// exception out of Init or Run, non-finite numbers, out-of-range sizes and channel values,
// texts without an end, Runs that take too long. A crash or an endless loop inside the library
// cannot be survived; the admin's marker file names the plug-in at the next start.
//
// Owned by the admin (g_pPluginAdmin), reached through g_pPluginLoaderDLL, null while no
// plug-in is loaded. Everything runs on the frame-loop thread.
#pragma once

#include <cstdint>

#include "core/Stopwatch.h"
#include "core/Str.h"
#include "plugin/PluginProps.h"
#include "plugin/PluginRecords.h"

class CImage;
class CViewPort;
struct TGRRect;

// The record sizes of this build, as the program reports them.
enum
{
    PLUGIN_SIZE_FROM = sizeof(TDataFromKorvaneRC),
    PLUGIN_SIZE_TO = sizeof(TDataToKorvaneRC),
    PLUGIN_SIZE_INIT = sizeof(TPluginInit),
};
// What KorvaneRC_Plugin_ReportStructSizes stores for the program itself.
void ReportHostStructSizes(uint32_t* pSizeFrom, uint32_t* pSizeTo, uint32_t* pSizeInit);

// A text the plug-in points to, copied up to CPluginLoaderDLL::MAX_TEXT bytes (a text
// without an end within them is cut there).
void CopyPluginText(const char* text, CStr* pOut);

// The library's file name in a plug-in folder.
#define PLUGIN_LIBRARY_NAME "plugin_KorvaneRC.so"

class CPluginLoaderDLL : public CPropSet_Plugin
{
public:
    enum
    {
        KIND_NOT_USED = 0,
        KIND_COMMAND = 1,
        KIND_CHECKBOX = 2,
        // Texts the plug-in points to are copied up to this many bytes.
        MAX_TEXT = 4096,
        // Run calls this long or longer are logged; this many in a row unload the plug-in.
        SLOW_RUNS_TO_UNLOAD = 3,
    };
    static constexpr double kSlowRun_s = 1.0;

    CPluginLoaderDLL();
    ~CPluginLoaderDLL() override;

    // Unload, delete the temporary copies, Load.
    bool Reload(const char* folder);
    // True when the plug-in of the sub-folder is loaded, compatible and initialised; false
    // leaves the object unloaded.
    bool Load(const char* folder);
    // Releases the library and the graphics; harmless when nothing is loaded.
    void Unload();

    // One exchange (PluginExchange.cpp). False when the plug-in misbehaved beyond what one
    // frame survives (an exception, too many slow Runs): the caller unloads it.
    bool Run();
    // Uploads the overlay when it changed and draws it fitted into the current viewport.
    void UpdateOverlayTexture(int alpha);
    // Where an overlay of w x h goes in a viewport of vw x vh: the largest rectangle of its
    // aspect inside the viewport less a margin of 5 % of its smaller side, centred.
    static void OverlayRect(int vw, int vh, int w, int h, TGRRect* pOut);
    void GetDebugText(CStr* pOut) const { pOut->AppendStr(m_strDebugInfo); }
    void DrawDebugLines() const;
    void DrawLabels(const CViewPort* pViewPort, const TGRRect* pKeepOut = nullptr, int keepOutCount = 0) const;

    bool IsLoaded() const { return m_hPluginDLL != nullptr; }
    bool WantsOsd() const { return m_DataTo.bOsdShow != 0; }
    const char* GetFolder() const { return m_strFolder; }
    const char* GetPluginFolder() const { return m_strPluginFolder; }
    const char* GetOutputFolder() const { return m_strOutputFolder; }
    int GetItemKind(int item) const { return m_anItemKind[item]; }
    int GetItemTexture(int image) const { return m_anItemTexture[image]; }
    int GetItemSprite(int image, int item) const { return m_anItemSprite[image][item]; }
    uint32_t GetMenuItemState() const { return m_nMenuItemState; }
    void SetMenuItemState(uint32_t state) { m_nMenuItemState = state; }
    // Flips bit n of the menu word (a menu item chosen by the user).
    void ToggleMenuItem(int item) { m_nMenuItemState ^= 1u << item; }
    // A click on menu item n: a check box flips its bit; a command sets it, so that a second
    // click before the plug-in's next Run is not taken back and the plug-in sees the command.
    void ClickMenuItem(int item)
    {
        if (m_anItemKind[item] == KIND_CHECKBOX)
            ToggleMenuItem(item);
        else
            m_nMenuItemState |= 1u << item;
    }
    int GetOsdShownFrames() const { return m_nOsdShownFrames; }
    int GetOsdBufferWidth() const { return m_nOsdBufferWidth; }
    int GetOsdBufferHeight() const { return m_nOsdBufferHeight; }
    int GetOsdSprite() const { return m_nOsdSprite; }
    int GetOsdTexture() const { return m_nOsdTexture; }
    // The sizes the plug-in reported (99999999 for one it did not write).
    uint32_t GetReportedSize(int which) const { return m_nReportedSize[which]; }
    const TDataFromKorvaneRC& GetDataFrom() const { return m_DataFrom; }
    const TDataToKorvaneRC& GetDataTo() const { return m_DataTo; }

    bool m_bQuiet = false;   // no load-OK message; set by the admin before each load

private:
    void LoadItemImages(int image);
    // The overlay of OSD_VIDEO_BUFFER_SIZE; an unknown size is logged when `reportSize`.
    void CreateOverlay(bool reportSize);
    void ReadInitResults();
    bool CallInit();
    void ReleaseGraphics();
    void StampRecords();
    // Per-frame parts (PluginExchange.cpp).
    void FillDataFrom();
    void ApplyDataTo();
    // The part of the returned record the plug-in knows; fields beyond it keep their presets.
    void ClearBeyondReportedSize();

    int m_anItemTexture[PLUGIN_IMAGES];
    int m_anItemSprite[PLUGIN_IMAGES][PLUGIN_MENU_ITEMS];
    int m_anItemKind[PLUGIN_MENU_ITEMS];
    void* m_hPluginDLL = nullptr;
    TPluginReportStructSizes m_pfnKorvaneRC_Plugin_StructSizes = nullptr;
    TPluginInitFn m_pfnKorvaneRC_Plugin_Init = nullptr;
    TPluginRunFn m_pfnKorvaneRC_Plugin_Run = nullptr;
    CStr m_strDebugInfo;
    CStr m_strMessage;      // the copy of the last message
    TDataFromKorvaneRC m_DataFrom;
    TDataToKorvaneRC m_DataTo;
    TPluginInit m_PluginInit;
    uint32_t m_nMenuItemState = 0;
    uint32_t m_nMenuKeepMask = 0;
    uint32_t m_nReportedSize[3];   // TDataFromKorvaneRC, TDataToKorvaneRC, TPluginInit
    CStopwatch m_swSinceLastRun;
    CImage* m_pOsdImage = nullptr;   // owned
    int m_nOsdBufferSize = 0;
    int m_nOsdTexture = 0;
    int m_nOsdSprite = -1;
    int m_nOsdBufferWidth = 0, m_nOsdBufferHeight = 0;
    int m_nOsdShownFrames = 0;
    int m_nSlowRuns = 0;
    bool m_bChangedSleep = false;       // the plug-in set the sleep while inactive
    bool m_bChangedFrameTime = false;   // the plug-in set a fixed frame time
    CStr m_strFolder;         // the sub-folder name
    CStr m_strPluginFolder;   // program form: Plugin folder + "\" + sub-folder
    CStr m_strOutputFolder;   // program form: OUTPUT\Plugin\<sub-folder>\Output
    CStr m_strInitPluginFolder, m_strInitOutputFolder;   // absolute, '/', for the plug-in
    CStr m_strLibraryCopy;    // the temporary copy, deleted at unload
};

// The loaded plug-in, null while none is.
extern CPluginLoaderDLL* g_pPluginLoaderDLL;
