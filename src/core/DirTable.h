// The directory set: where the program finds its own files (the program folder, the current
// folder at start) and where it keeps the user's (one output folder chosen once at start),
// plus the path helpers, the install information written to the registry at every start and
// the configuration reset of "-r".
//
// Every file access names a folder of g_DirTable, e.g. FileSystem::Open(name, g_DirTable[DIR_CONFIG], ...).
// Plugin, DBGS and the data folders end with '\'; OUTPUT, TEMP, LOG and SNAPSHOT do not.
#pragma once
#include <string>

// The program's web site: the install information's links and the help page's default address.
#ifndef KORVANE_WEB_SITE
#define KORVANE_WEB_SITE "https://korvane-rc.org"
#endif

class CStr;

enum EDirSlot
{
    DIR_EXE = 0,   // the program folder (current folder at start)
    DIR_PLUGIN,    // EXE\Plugin\.
    DIR_DBGS,      // EXE\DBGS\.
    DIR_OUTPUT,    // the user's output folder
    DIR_TEMP,      // OUTPUT\temp
    DIR_LOG,       // OUTPUT\log
    DIR_SNAPSHOT,  // OUTPUT\snapshot
    DIR_AIRFOIL,   // the six data slots all hold EXE\Data\ .
    DIR_MODEL,
    DIR_TEXTURES,
    DIR_3D,
    DIR_CONFIG,
    DIR_SOUND,
    DIR_COUNT
};

// The folder texts, indexed by EDirSlot. Never null: "" before InitDirTable and after FreeDirTable.
extern const char* g_DirTable[DIR_COUNT];

// The name a slot is logged under ("EXE", "OUTPUT", ...), null for Plugin, DBGS and SNAPSHOT.
const char* DirTableLogName(int slot);

// Builds the set and creates the missing output folders (console lines "INSTALLER: Create dir").
// The output folder comes from the registry value "output" (a relative value is taken from the
// start folder): the named folder itself when it is the program's own (to be created, empty,
// named "Korvane_RC", or holding the program's marker, Config2.txt or log\Log.txt), otherwise
// "Korvane_RC" inside it; either only when it can be created and written. Without a usable
// value, the first writable of the user data folder ($XDG_DATA_HOME) and the program folder,
// + "\Korvane_RC". Empty when none is writable. The chosen folder gets the program's marker.
// Called by main first thing, before the log opens.
void InitDirTable();
void FreeDirTable();
// True when InitDirTable passed over the folder it looked for first (the registry's, else the
// user data folder's "Korvane_RC") because it could not be used: that folder and why, for the
// message that names the folder taken instead.
bool GetOutputFolderPassedOver(std::string* pFolder, std::string* pWhy);
// Logs every slot that has a log name (INFO, category "INIT").
void LogDirTable();

// A file matching "Korvane-RC*" exists in the program folder.
bool IsWorkingDirectoryValid();
// A uniquely named file can be created in the folder (it is removed again). No existing file
// is ever touched.
bool IsDirWritable(const char* folder);
// A file or folder matches folder + "\" + name (the name alone when the folder is null).
bool FileExistsInDir(const char* name, const char* folder);

// out = folder + "\" + name; no backslash when the folder is empty or already ends with one.
void PathJoin(CStr* pOut, const char* folder, const char* name);
// The same with the string itself as the name, in place.
void PathPrependDir(CStr* pString, const char* folder);

// Deletes every regular file matching the pattern in the folder, printing "Deleting <path>" to
// the console; false when any deletion failed.
bool DeleteFilesMatching(const char* folder, const char* pattern);
// Deletes the regular files in OUTPUT\temp; does nothing (returns false) when the output folder
// is not resolved or does not carry the program's marker.
bool ClearTempDir();

// The folder the program was started from, recorded by main before it changes to the program
// folder; relative paths the user gives (switches, registry values) are taken from it.
void SetStartFolder(const char* folder);
const char* GetStartFolder();
// An absolute path as it stands; a relative one joined to the start folder (as it stands when
// no start folder was recorded). pOut may hold path.
void ResolveFromStartFolder(const char* path, CStr* pOut);

// One run at a time per output folder: an exclusive lock on a file in it, held until
// UnlockOutputFolder or the end of the process. 1 locked, 0 another run holds it, -1 no lock
// could be made (no output folder, or it cannot be written).
int LockOutputFolder();
void UnlockOutputFolder();
// With the lock held: deletes the temporary files an interrupted save left in the output folder
// and its temp, log and snapshot folders (logging each). Returns how many went.
// A temporary file of the output folder is first offered to the keeper (when one is set): a
// keeper that returns true has dealt with it (a recording is recovered, not deleted).
int RemoveLeftoverTempFiles();
typedef bool (*TLeftoverKeeper)(const char* folder, const char* name);
void SetLeftoverKeeper(TLeftoverKeeper keeper);

// The reset of "-r": deletes Config2.txt, Config.txt, Config_v0600.txt, Sound.txt and
// Instruments.txt from the output folder, printing OK or FAIL for each. Returns true when the
// output folder is resolved (missing files are no failure of the reset).
bool RestoreDefaultConfig();

// Writes the program's key (path, output, version) and the uninstall entry. Normal starts only.
void WriteInstallInfo();

// The registry key shared with the installer, and the version written there.
#define KORVANE_REGISTRY_KEY "SOFTWARE\\Korvane-RC"
#define KORVANE_UNINSTALL_KEY "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Korvane-RC"
#define KORVANE_VERSION_TEXT "6.41"
