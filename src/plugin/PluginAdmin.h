// PluginAdmin.h - CPluginAdmin, the installed plug-ins: the sub-folders of the program's
// Plugin folder with their plugin.txt names and help texts, listed once at start, and the one
// of them that is loaded (through a CPluginLoaderDLL, g_pPluginLoaderDLL).
//
// While a plug-in is loaded a marker file in the output folder names its folder. A plug-in
// runs in the program's process, so a crash inside it ends the program with the marker left
// behind: the next start names the plug-in in the log and a message, and in that run neither
// -plugin nor a display mode loads it by itself (the menu still does).
#pragma once

#include "core/Str.h"

struct TPluginEntry
{
    CStr strFolder;   // the sub-folder name
    CStr strName;     // display name
    CStr strHelp;     // help text, decoded
};

class CPluginAdmin
{
public:
    enum
    {
        MAX_PLUGINS = 16
    };

    CPluginAdmin() = default;
    ~CPluginAdmin();

    // Lists the plug-in folders (sorted without regard to case, at most 16) and reads each one's
    // plugin.txt; also reads the marker an abnormal end left.
    void ScanPluginFolders();
    // Index of the folder named so (without regard to case), -1 when none or name is null.
    int FindPlugin(const char* name) const;
    // Loads entry index (reusing the loader); false, and nothing loaded, on failure.
    bool LoadPlugin(int index, bool quiet);
    bool ReloadCurrent();
    void UnloadPlugin();
    bool LoadPluginByName(const char* name, bool quiet);
    // The loads nobody asked for at that moment (-plugin at a model load, a display mode):
    // refused, with a log line and board message, for the plug-in that was loaded when the
    // last run ended abnormally, and (when `reportMissing`) for a folder that does not exist.
    // -1 for both, else the entry's index.
    int FindPluginForAutoLoad(const char* name, bool reportMissing = true);

    // One frame of the loaded plug-in: its Run, and its unloading (log line and board
    // message) when it misbehaved beyond what the frame survives.
    void RunLoaded();

    int GetCount() const { return m_nPlugins; }
    int GetCurrent() const { return m_nCurrent; }
    const TPluginEntry& GetEntry(int index) const { return m_aPlugins[index]; }
    // The folder named by the marker of an abnormal end ("" when none).
    const char* GetSuspect() const { return m_strSuspect; }
    // The folder of -plugin ("" when none), loaded again after every model load.
    void SetStartFolder(const char* folder) { m_strStartFolder = folder ? folder : ""; }
    const char* GetStartFolder() const { return m_strStartFolder; }

private:
    TPluginEntry m_aPlugins[MAX_PLUGINS];
    int m_nPlugins = 0;
    int m_nCurrent = -1;
    CStr m_strSuspect;
    CStr m_strStartFolder;
};

extern CPluginAdmin* g_pPluginAdmin;

// The marker file of the loaded plug-in (written before its Init runs, deleted at its unload).
void PluginMarkLoaded(const char* folder);
void PluginMarkUnloaded();
#define PLUGIN_MARKER_FILE "PluginLoaded.txt"
