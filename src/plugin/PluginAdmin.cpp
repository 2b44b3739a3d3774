// PluginAdmin.cpp - the plug-in folders and the loaded plug-in: see PluginAdmin.h.
#include "plugin/PluginAdmin.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/DirTable.h"
#include "core/F_FileSystem.h"
#include "core/Log.h"
#include "core/MessageBoard.h"
#include "core/Str.h"
#include "core/Win_Services.h"
#include "plugin/PluginLoaderDLL.h"
#include "plugin/PluginProps.h"

// Keeps the plug-in table and the single loaded plug-in behind g_pPluginLoaderDLL. The scan fills
// the table, and lookups by name turn a folder into an index that LoadPlugin takes. Until the scan
// has run the table counts as empty, so every lookup and load fails. The loader pointer and
// m_nCurrent are changed together, so an index other than -1 goes with a live loader. RunLoaded
// drives that loader and drops it when its Run returns false.
CPluginAdmin* g_pPluginAdmin = nullptr;

namespace
{
const char kCat[] = "PLUGIN";
const TColorRGBA8 kWarnColour{255, 200, 120, 255};

void BoardText(const char* text)
{
    if (g_pMessageBoard)
        g_pMessageBoard->AddOrUpdate(0.0f, kWarnColour, text, 6.0f);
}
}  // namespace

void PluginMarkLoaded(const char* folder)
{
    CFile* f = FileSystem::Open(PLUGIN_MARKER_FILE, g_DirTable[DIR_OUTPUT], FILE_MODE_WRITE);
    if (!f)
        return;
    f->WriteString(folder);
    // The cast holds only while FileSystem::Open gives a CFileDisk for a file opened to write.
    static_cast<CFileDisk*>(f)->Flush();
    FileSystem::Close(&f);
}

void PluginMarkUnloaded()
{
    if (FileSystem::Exists(PLUGIN_MARKER_FILE, g_DirTable[DIR_OUTPUT]))
        FileSystem::Delete(PLUGIN_MARKER_FILE, g_DirTable[DIR_OUTPUT]);
}

CPluginAdmin::~CPluginAdmin()
{
    // The loader is a global, so only the instance published in g_pPluginAdmin may take it down.
    // Clear that pointer after the delete, not before, or the plug-in stays loaded.
    if (g_pPluginAdmin == this)
        UnloadPlugin();
}

// Call it while nothing is loaded: it rebuilds the table that m_nCurrent indexes without adjusting
// m_nCurrent, and it would take the marker of a running plug-in for one left by a crash.
void CPluginAdmin::ScanPluginFolders()
{
    // A marker left behind: the plug-in was loaded when the last run ended abnormally.
    m_strSuspect.Empty();
    if (FileSystem::Exists(PLUGIN_MARKER_FILE, g_DirTable[DIR_OUTPUT]))
    {
        char* text = ReadTextFile(PLUGIN_MARKER_FILE, g_DirTable[DIR_OUTPUT]);
        m_strSuspect = text;
        delete[] text;
        // Deleted once read, so the suspicion lasts for this run only.
        FileSystem::Delete(PLUGIN_MARKER_FILE, g_DirTable[DIR_OUTPUT]);
        CStr message;
        message.Format("The last run ended while the plug-in <%s> was loaded. It is not loaded by itself in this "
                       "run; choose it in the plug-in menu to load it.",
                       m_strSuspect.Get());
        LOGMSG(LOGF_WARN, kCat, "%s", message.Get());
        ShowMessageBox(message, "Korvane RC");
    }

    std::vector<std::string> folders;
    CFindFile find;
    for (const TFindEntry* e = find.FindFirst("*", CFindFile::KIND_DIRS, g_DirTable[DIR_PLUGIN]); e; e = find.FindNext())
        if (std::strcmp(e->name, ".") != 0 && std::strcmp(e->name, "..") != 0)
            folders.push_back(e->name);
    // Sorted before the cut to MAX_PLUGINS: of 20 folders the first 16 by name stay, whatever
    // order the disk lists them in.
    std::sort(folders.begin(), folders.end(),
              [](const std::string& a, const std::string& b) { return StrCompareNoCase(a.c_str(), b.c_str()) < 0; });
    for (size_t i = 0; i < folders.size(); ++i)
        LOGMSG(LOGF_INFO, kCat, "Dir[%d] %s", (int)i, folders[i].c_str());
    m_nPlugins = (int)folders.size();
    if (m_nPlugins > MAX_PLUGINS)
    {
        m_nPlugins = MAX_PLUGINS;
        LOGMSG(LOGF_ASSERT, kCat, "Too many plugins. Some plugins will not be loaded");
    }
    for (int i = 0; i < m_nPlugins; ++i)
    {
        TPluginEntry& entry = m_aPlugins[i];
        entry.strFolder = folders[i].c_str();
        entry.strName = entry.strFolder;
        entry.strHelp.Empty();
        CPropSet_Plugin set;
        CStr folder;
        PathJoin(&folder, g_DirTable[DIR_PLUGIN], entry.strFolder);
        // A folder whose plugin.txt cannot be read stays in the table and can be loaded, under its
        // folder name and with no help text.
        if (set.LoadFile(folder, "plugin.txt"))
        {
            // A file without NAME shows the folder name, as the loaded plug-in does.
            if (!set.m_Name.IsEmpty())
                entry.strName = set.m_Name;
            entry.strHelp = set.GetHelpText();
        }
        else
        {
            CStr file;
            file.Format("%s\\plugin.txt", entry.strFolder.Get());
            LOGMSG(LOGF_ERROR, kCat, "Load_Properties error[%s][%s]", g_DirTable[DIR_PLUGIN], file.Get());
        }
    }
}

int CPluginAdmin::FindPlugin(const char* name) const
{
    if (!name)
        return -1;
    for (int i = 0; i < m_nPlugins; ++i)
        if (StrEqualsNoCase(m_aPlugins[i].strFolder, name))
            return i;
    return -1;
}

bool CPluginAdmin::LoadPlugin(int index, bool quiet)
{
    // A bad index is turned away before the loader is touched, so a plug-in already loaded stays.
    if (index < 0 || index >= m_nPlugins)
        return false;
    if (!g_pPluginLoaderDLL)
        g_pPluginLoaderDLL = new CPluginLoaderDLL;
    g_pPluginLoaderDLL->m_bQuiet = quiet;
    if (g_pPluginLoaderDLL->Reload(m_aPlugins[index].strFolder))
    {
        m_nCurrent = index;
        return true;
    }
    // A failed Reload costs the earlier plug-in too: with entry 2 loaded, failing on entry 5
    // leaves m_nCurrent at -1, not 2.
    delete g_pPluginLoaderDLL;
    g_pPluginLoaderDLL = nullptr;
    m_nCurrent = -1;
    return false;
}

bool CPluginAdmin::ReloadCurrent() { return m_nCurrent != -1 && LoadPlugin(m_nCurrent, false); }

void CPluginAdmin::UnloadPlugin()
{
    delete g_pPluginLoaderDLL;
    g_pPluginLoaderDLL = nullptr;
    m_nCurrent = -1;
}

// Does not look at m_strSuspect; callers that must respect it go through FindPluginForAutoLoad.
bool CPluginAdmin::LoadPluginByName(const char* name, bool quiet)
{
    const int index = FindPlugin(name);
    return index >= 0 && LoadPlugin(index, quiet);
}

int CPluginAdmin::FindPluginForAutoLoad(const char* name, bool reportMissing)
{
    const int index = FindPlugin(name);
    CStr message;
    if (index < 0 && !reportMissing)
        return -1;
    // A null name gives index -1 and ends here, so the branches below can use name as it is.
    if (index < 0)
        message.Format("Plug-in folder <%s> not found", name ? name : "");
    else if (!m_strSuspect.IsEmpty() && StrEqualsNoCase(m_strSuspect, name))
        message.Format("The plug-in <%s> was loaded when the last run ended abnormally: not loaded", name);
    else
        return index;
    LOGMSG(LOGF_WARN, kCat, "%s", message.Get());
    BoardText(message);
    return -1;
}

void CPluginAdmin::RunLoaded()
{
    if (!g_pPluginLoaderDLL || g_pPluginLoaderDLL->Run())
        return;
    CStr message;
    // Formatted before the unload, because GetFolder belongs to the loader that UnloadPlugin
    // deletes.
    message.Format("The plug-in <%s> misbehaved and was unloaded", g_pPluginLoaderDLL->GetFolder());
    LOGMSG(LOGF_ERROR, kCat, "%s", message.Get());
    UnloadPlugin();
    BoardText(message);
}
