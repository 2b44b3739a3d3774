// The directory set, the path helpers, the install information and the configuration reset.
//
// InitDirTable runs before the log exists, so nothing on its path may log (a log line would
// become a message box): it talks to the platform layer directly and reports to the console.
#include "core/DirTable.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/F_FileSystem.h"
#include "core/Loader.h"
#include "core/Log.h"
#include "core/Str.h"
#include "core/Win_Registry.h"
#include "platform/Plat_Env.h"
#include "platform/Plat_FS.h"

const char* g_DirTable[DIR_COUNT] = {"", "", "", "", "", "", "", "", "", "", "", "", ""};

namespace
{
constexpr int SLOT_CAPACITY = 260;
CStr* s_pSlots[DIR_COUNT] = {};

const char* const s_LogNames[DIR_COUNT] = {"EXE",     "",         "",   "OUTPUT", "TEMP",  "LOG",  "",
                                           "AIRFOIL", "MODEL",    "TEXTURES", "3D", "CONFIG", "SOUND"};

const char* const s_ConfigFiles[] = {"Config2.txt", "Config.txt", "Config_v0600.txt", "Sound.txt",
                                     "Instruments.txt"};

bool EndsWithSeparator(const char* text)
{
    size_t n = text ? strlen(text) : 0;
    return n > 0 && (text[n - 1] == '\\' || text[n - 1] == '/');
}

// The folder the program was started from; relative paths of the user's are taken from here.
std::string s_StartFolder;
// The descriptor that holds the output folder's instance lock, -1 when none is held.
int s_LockHandle = -1;

// Written into every output folder the program uses: the folder is the program's own, and the
// program may delete its own files there in later runs.
const char OUTPUT_MARKER[] = ".korvane_rc_output";
const char LOCK_FILE[] = ".korvane_rc.lock";
const char OWN_FOLDER_NAME[] = "Korvane_RC";

std::string JoinNative(const char* folder, const char* name)
{
    CStr joined;
    PathJoin(&joined, folder, name);
    return joined.c_str();
}

// Whether the folder holds settings the program wrote: a Config2.txt of sensible size with the
// program's own keys (a file of that name alone is not enough: the folder may be the user's).
bool HoldsOwnSettings(const char* folder)
{
    const std::string path = JoinNative(folder, "Config2.txt");
    const int64_t size = PLAT_FileSize(path.c_str());
    std::string text;
    if (size <= 0 || size > (1 << 20) || !PLAT_ReadWholeFile(path.c_str(), text))
        return false;
    for (const char* key : {".SELECTED_MODEL", ".SELECTED_SCENARIO", ".VIDEO_WIDTH", ".SWAP_INTERVAL"})
        if (text.find(key) == std::string::npos)
            return false;
    return true;
}

// A folder the program may take as its output folder as it stands: one it will create, an empty
// one, one that carries the program's marker, or a complete output folder of an earlier version
// (its settings file with the program's keys: users of earlier versions keep their folder). Any
// other folder belongs to the user, who named it as the place to put the program's folder in:
// the program never empties its temp folder or replaces its log.
bool IsOwnOutputFolder(const char* folder)
{
    if (!PLAT_IsDir(folder))
        return true;
    if (PLAT_IsFile(JoinNative(folder, OUTPUT_MARKER).c_str()) || HoldsOwnSettings(folder))
        return true;
    std::vector<TPlatDirEntry> entries;
    if (!PLAT_ListDir(folder, "*", entries))
        return false;
    for (const TPlatDirEntry& e : entries)
        if (e.name != "." && e.name != "..")
            return false;
    return true;
}

// A folder usable as the output folder: it exists or can be created, and a file can be made in it.
bool IsUsableOutput(const char* folder)
{
    if (!folder || !folder[0])
        return false;
    if (!PLAT_IsDir(folder) && !PLAT_MakeDirs(folder))
        return false;
    return IsDirWritable(folder);
}

// The folder the program would have taken as its output folder and could not, with why; empty
// when it took the first it looked for.
std::string s_PassedOver, s_PassedOverWhy;

// Why a folder cannot be the output folder, in the system's words; empty when it can. Creates
// the folder when missing, as taking it would.
std::string UnusableWhy(const char* folder)
{
    PLAT_SetLastError(0);
    if (!PLAT_IsDir(folder) && !PLAT_MakeDirs(folder))
        return "it cannot be created: " + PLAT_ErrorText(PLAT_GetLastError());
    std::string probe;
    if (!PLAT_MakeTempFile(folder, ".korvane_write_probe_", probe))
        return "it cannot be written to: " + PLAT_ErrorText(PLAT_GetLastError());
    PLAT_DeleteFile(probe.c_str());
    return std::string();
}

void NotePassedOver(const char* folder, const std::string& why)
{
    if (!s_PassedOver.empty())
        return;
    s_PassedOver = PLAT_NativePath(folder);
    s_PassedOverWhy = why.empty() ? "it cannot be used" : why;
}

// Creates one level when missing, with the console lines the installer has always printed.
void CreateMissingDir(const char* folder)
{
    if (!folder[0] || PLAT_IsDir(folder))
        return;
    printf("INSTALLER: Create dir <%s> ", PLAT_NativePath(folder).c_str());
    printf(PLAT_MakeDir(folder) && PLAT_IsDir(folder) ? "OK\n" : "FAIL\n");
    fflush(stdout);
}

void ChooseOutputFolder(CStr& output)
{
    CStr fromRegistry(SLOT_CAPACITY);
    if (RegistryReadString(REG_ROOT_CURRENT_USER, KORVANE_REGISTRY_KEY, "output", &fromRegistry) &&
        !fromRegistry.IsEmpty())
    {
        // A relative value means what it meant where the program was started.
        ResolveFromStartFolder(fromRegistry.c_str(), &fromRegistry);
        if (IsOwnOutputFolder(fromRegistry) && IsUsableOutput(fromRegistry))
        {
            output.AssignStr(fromRegistry);
            return;
        }
        // A folder of the user's (their documents, or "/" for root): the program makes its own
        // folder inside it and never deletes anything of theirs.
        CStr inside;
        PathJoin(&inside, fromRegistry, OWN_FOLDER_NAME);
        if (IsOwnOutputFolder(inside) && IsUsableOutput(inside))
        {
            output.AssignStr(inside);
            return;
        }
        const bool own = IsOwnOutputFolder(fromRegistry);
        NotePassedOver(own ? fromRegistry.c_str() : inside.c_str(),
                       !own && !IsOwnOutputFolder(inside) ? "it holds files that are not the program's"
                                                          : UnusableWhy(own ? fromRegistry.c_str() : inside.c_str()));
    }
    // The shell's common documents and common application data have no counterpart on Linux
    // (empty); the user's data folder is $XDG_DATA_HOME, which a fresh account may not have
    // yet: the XDG rules ask the program to create it.
    std::string userData = PLAT_SpecialFolder(PLAT_FOLDER_USER_APPDATA);
    if (!userData.empty() && !PLAT_IsDir(userData.c_str()))
        PLAT_MakeDirs(userData.c_str());
    std::string candidates[] = {PLAT_SpecialFolder(PLAT_FOLDER_COMMON_DOCUMENTS),
                                PLAT_SpecialFolder(PLAT_FOLDER_COMMON_APPDATA), userData, g_DirTable[DIR_EXE]};
    output.Empty();
    for (const std::string& candidate : candidates)
    {
        if (candidate.empty())
            continue;
        CStr folder;
        PathJoin(&folder, candidate.c_str(), OWN_FOLDER_NAME);
        // The program's folder inside must be writable too when it is there already.
        if (IsDirWritable(candidate.c_str()) && (!PLAT_IsDir(folder) || IsDirWritable(folder)))
        {
            output.AssignStr(folder);
            return;
        }
        NotePassedOver(folder, PLAT_IsDir(folder) || !PLAT_IsDir(candidate.c_str()) ? UnusableWhy(folder)
                                                                                     : UnusableWhy(candidate.c_str()));
    }
    if (!s_PassedOver.empty())
        s_PassedOverWhy += "; no other folder can be written to either";
}

void RefreshTable()
{
    for (int i = 0; i < DIR_COUNT; ++i)
        g_DirTable[i] = s_pSlots[i] ? s_pSlots[i]->Get() : "";
}
}  // namespace

const char* DirTableLogName(int slot)
{
    if (slot < 0 || slot >= DIR_COUNT || !s_LogNames[slot][0])
        return nullptr;
    return s_LogNames[slot];
}

void InitDirTable()
{
    FreeDirTable();
    for (int i = 0; i < DIR_COUNT; ++i)
        s_pSlots[i] = new CStr(SLOT_CAPACITY);
    CStr& exe = *s_pSlots[DIR_EXE];
    exe.Assign(PLAT_GetCwd().c_str());
    exe.Truncate(SLOT_CAPACITY);
    RefreshTable();

    PathJoin(s_pSlots[DIR_PLUGIN], exe, "Plugin\\");
    PathJoin(s_pSlots[DIR_DBGS], exe, "DBGS\\");
    for (int slot : {DIR_AIRFOIL, DIR_MODEL, DIR_TEXTURES, DIR_3D, DIR_CONFIG, DIR_SOUND})
        PathJoin(s_pSlots[slot], exe, "Data\\");

    CStr& output = *s_pSlots[DIR_OUTPUT];
    s_PassedOver.clear();
    s_PassedOverWhy.clear();
    ChooseOutputFolder(output);
    // Without an output folder the sub-folders stay empty too: "\temp" would name a folder at
    // the root of the file system, and the temporary folder is emptied at the end of a run.
    if (!output.IsEmpty())
    {
        PathJoin(s_pSlots[DIR_TEMP], output, "temp");
        PathJoin(s_pSlots[DIR_LOG], output, "log");
        PathJoin(s_pSlots[DIR_SNAPSHOT], output, "snapshot");
    }
    RefreshTable();
    for (int slot : {DIR_OUTPUT, DIR_TEMP, DIR_LOG, DIR_SNAPSHOT})
        CreateMissingDir(g_DirTable[slot]);
    if (!output.IsEmpty())
    {
        const std::string marker = JoinNative(output, OUTPUT_MARKER);
        if (!PLAT_IsFile(marker.c_str()))
        {
            static const char text[] = "Korvane RC keeps its settings, logs and flights in this folder.\n";
            PLAT_SaveFileSafely(marker.c_str(), text, sizeof(text) - 1);
        }
    }
}

void SetStartFolder(const char* folder)
{
    s_StartFolder = folder ? folder : "";
}

const char* GetStartFolder()
{
    return s_StartFolder.c_str();
}

void ResolveFromStartFolder(const char* path, CStr* pOut)
{
    CStr resolved(path ? path : "");
    const bool absolute = (resolved.c_str()[0] == '/' || resolved.c_str()[0] == '\\');
    if (!absolute && !resolved.IsEmpty() && !s_StartFolder.empty())
        PathJoin(&resolved, s_StartFolder.c_str(), path);
    pOut->AssignStr(resolved);
}

bool GetOutputFolderPassedOver(std::string* pFolder, std::string* pWhy)
{
    if (pFolder)
        *pFolder = s_PassedOver;
    if (pWhy)
        *pWhy = s_PassedOverWhy;
    return !s_PassedOver.empty();
}

bool IsOwnOutputFolderMarked()
{
    return g_DirTable[DIR_OUTPUT][0] && PLAT_IsFile(JoinNative(g_DirTable[DIR_OUTPUT], OUTPUT_MARKER).c_str());
}

int LockOutputFolder()
{
    if (s_LockHandle >= 0)
        return 1;
    if (!g_DirTable[DIR_OUTPUT][0])
        return -1;
    return PLAT_TryLockFile(JoinNative(g_DirTable[DIR_OUTPUT], LOCK_FILE).c_str(), &s_LockHandle);
}

void UnlockOutputFolder()
{
    PLAT_UnlockFile(s_LockHandle);
    s_LockHandle = -1;
}

namespace
{
TLeftoverKeeper s_LeftoverKeeper = nullptr;
}  // namespace

void SetLeftoverKeeper(TLeftoverKeeper keeper) { s_LeftoverKeeper = keeper; }

int RemoveLeftoverTempFiles()
{
    // Only with the instance lock held: another run's save in progress is not a leftover.
    if (s_LockHandle < 0)
        return 0;
    int removed = 0;
    for (int slot : {DIR_OUTPUT, DIR_TEMP, DIR_LOG, DIR_SNAPSHOT})
    {
        const char* folder = g_DirTable[slot];
        std::vector<TPlatDirEntry> entries;
        if (!folder[0] || !PLAT_ListDir(folder, ".*", entries))
            continue;
        for (const TPlatDirEntry& e : entries)
        {
            const std::string path = JoinNative(folder, e.name.c_str());
            if (e.isDir || !PLAT_IsSafeWriterTempName(e.name.c_str()) || !PLAT_IsFile(path.c_str()))
                continue;
            if (slot == DIR_OUTPUT && s_LeftoverKeeper && s_LeftoverKeeper(folder, e.name.c_str()))
                continue;
            const bool ok = PLAT_DeleteFile(path.c_str());
            LogMsg(__LINE__, __FILE__, ok ? LOGF_INFO : LOGF_WARN, "INIT", "%s temporary file <%s> left by an earlier run",
                   ok ? "Removed" : "Cannot remove", path.c_str());
            removed += ok ? 1 : 0;
        }
    }
    return removed;
}

void FreeDirTable()
{
    for (int i = 0; i < DIR_COUNT; ++i)
    {
        delete s_pSlots[i];
        s_pSlots[i] = nullptr;
    }
    RefreshTable();
}

void LogDirTable()
{
    for (int i = 0; i < DIR_COUNT; ++i)
        if (DirTableLogName(i))
            LogMsg(__LINE__, __FILE__, LOGF_INFO, "INIT", "Directory %-8s <%s>", DirTableLogName(i), g_DirTable[i]);
}

bool IsWorkingDirectoryValid()
{
    return FileSystem::Exists("Korvane-RC*", g_DirTable[DIR_EXE]);
}

bool IsDirWritable(const char* folder)
{
    if (!folder || !folder[0] || !PLAT_IsDir(folder))
        return false;
    // A fresh unique name: a user's own file is never opened or deleted by the probe.
    std::string probe;
    if (!PLAT_MakeTempFile(folder, ".korvane_write_probe_", probe))
        return false;
    PLAT_DeleteFile(probe.c_str());
    return true;
}

bool FileExistsInDir(const char* name, const char* folder)
{
    return FileSystem::Exists(name, folder) || FileSystem::DirExists(name, folder);
}

void PathJoin(CStr* pOut, const char* folder, const char* name)
{
    // Built apart first: the caller may pass the output's own text as folder or name.
    CStr joined(folder ? folder : "");
    if (!joined.IsEmpty() && !EndsWithSeparator(joined))
        joined.AppendChar('\\');
    joined.Append(name);
    pOut->AssignStr(joined);
}

void PathPrependDir(CStr* pString, const char* folder)
{
    PathJoin(pString, folder, pString->Get());
}

bool DeleteFilesMatching(const char* folder, const char* pattern)
{
    bool ok = true;
    CFindFile find;
    for (const TFindEntry* e = find.FindFirst(pattern, CFindFile::KIND_FILES, folder); e; e = find.FindNext())
    {
        // Files only, never a folder (also not one reached through a link).
        if (StrEquals(e->name, ".") || StrEquals(e->name, "..") || !PLAT_IsFile(e->path))
            continue;
        printf("Deleting <%s>\n", e->path);
        if (!PLAT_DeleteFile(e->path))
            ok = false;
    }
    fflush(stdout);
    return ok;
}

bool ClearTempDir()
{
    // Only ever the temporary folder below a resolved output folder that is the program's own.
    if (!g_DirTable[DIR_OUTPUT][0] || !g_DirTable[DIR_TEMP][0] || !PLAT_IsDir(g_DirTable[DIR_TEMP]) ||
        !IsOwnOutputFolderMarked())
        return false;
    return DeleteFilesMatching(g_DirTable[DIR_TEMP], "*.*");
}

bool RestoreDefaultConfig()
{
    // Without an output folder the names would resolve against the program folder.
    if (!g_DirTable[DIR_OUTPUT][0])
        return false;
    CStr path(SLOT_CAPACITY);
    for (const char* name : s_ConfigFiles)
    {
        PathJoin(&path, g_DirTable[DIR_OUTPUT], name);
        printf("INSTALLER: Deleting <%s> ", path.Get());
        bool removed = PLAT_IsFile(path) && PLAT_DeleteFile(path) && !PLAT_Exists(path);
        printf(removed ? "OK\n" : "FAIL\n");
    }
    fflush(stdout);
    return true;
}

void WriteInstallInfo()
{
    const char* exe = g_DirTable[DIR_EXE];
    CStr uninstall(SLOT_CAPACITY);
    PathJoin(&uninstall, exe, "uninstall.exe");
    const std::string icon = PLAT_ExePath();
    // The installed version is the installer's to raise: an update that ships no program keeps
    // this build and records its own, higher version, which the next update's prerequisite
    // check reads. Lowering it here would refuse that update.
    CStr recorded;
    const bool keepVersion = RegistryReadString(REG_ROOT_CURRENT_USER, KORVANE_REGISTRY_KEY, "version", &recorded) &&
                             LoaderTextToFloat(recorded) >= LoaderTextToFloat(KORVANE_VERSION_TEXT);
    // One batch: a start that finds them all in place writes nothing.
    const TRegistryString values[] = {
        {KORVANE_REGISTRY_KEY, "path", exe},
        {KORVANE_REGISTRY_KEY, "output", g_DirTable[DIR_OUTPUT]},
        {KORVANE_REGISTRY_KEY, "version", keepVersion ? recorded.Get() : KORVANE_VERSION_TEXT},
        {KORVANE_UNINSTALL_KEY, "DisplayName", "Korvane RC"},
        {KORVANE_UNINSTALL_KEY, "DisplayVersion", KORVANE_VERSION_TEXT},
        {KORVANE_UNINSTALL_KEY, "DisplayIcon", icon.c_str()},
        {KORVANE_UNINSTALL_KEY, "Publisher", "Korvane RC"},
        {KORVANE_UNINSTALL_KEY, "URLInfoAbout", KORVANE_WEB_SITE},
        {KORVANE_UNINSTALL_KEY, "URLUpdateInfo", KORVANE_WEB_SITE},
        {KORVANE_UNINSTALL_KEY, "HelpLink", KORVANE_WEB_SITE "/rt/help.htm"},
        {KORVANE_UNINSTALL_KEY, "UninstallString", uninstall.c_str()},
        {KORVANE_UNINSTALL_KEY, "InstallLocation", exe},
    };
    RegistryWriteStrings(REG_ROOT_CURRENT_USER, values, int(sizeof(values) / sizeof(values[0])));
}
