// InstallerKOVA: installs, updates and removes Korvane-RC from a version description file
// (".vdf") lying beside it, and builds such files from two program trees (create mode).
//
// A description file is a token list: each entry is a flag ('!' install, '=' keep, '*' remove),
// a type (V version, R required version, N name, L language, D folder, F file, S shortcut) and
// the type's arguments. The whole file is checked before anything on disk changes; every file the
// installer writes goes through a temporary name, and destinations stay inside their folders.
//
// CInstaller holds one run's state; the item actions are in IN_Items.cpp, the dialogs in
// IN_Dialogs.cpp, create mode in IN_Create.cpp.
#pragma once
#include <map>
#include <string>
#include <vector>

// The product folder name, which is also the program file's name on Linux.
#define INSTALLER_PRODUCT "Korvane-RC"
// The registry key the simulator and the installer share (under the current user).
#define INSTALLER_REG_KEY "SOFTWARE\\Korvane-RC"

// The installation's record in its folder: what the installer wrote, so that an uninstall
// removes exactly that.
#define INSTALLER_RECORD "Korvane-RC.installed"

const int VDF_MAX_ITEMS = 1000;
const int VDF_MAX_TEXT = 999;   // version text and display name are cut to this length

enum
{
    LANG_ALL = -1,
    LANG_EN = 0,
    LANG_ES = 1,
};

// One D, F or S entry of a description file.
struct TVdfItem
{
    std::string flag;
    std::string type;
    std::string path;          // folder or file path below the destination, or the link name
    std::string destination;   // destination tag
    std::string checksum;      // F items not flagged '*'
    std::string target, arguments, workingFolder, iconFile, iconIndex;   // S items
    int language = LANG_ALL;
};

// One thing the installation wrote: a file (or desktop entry) with the digest of the bytes
// written, or a folder it made. Keyed by the path with its folder's links resolved.
struct TInstalledEntry
{
    char kind = 'F';      // 'F' file, 'D' folder
    std::string digest;   // 'F': 32 upper-case hexadecimal digits
};

// The outcome of reading a description file.
enum EVdfParse
{
    VDF_OK,
    VDF_UNREADABLE,   // the file could not be read
    VDF_REFUSED,      // it holds an entry the installer does not carry out (message set)
};

class CInstaller
{
public:
    // ---- What the description file said
    float vdfVersion = 0.0f;
    std::string versionText;
    std::string displayName;
    float requiredVersion = 0.0f;
    int currentLanguage = LANG_ALL;   // language given to new items; kept between files
    int chosenLanguage = LANG_EN;     // picked by the user
    std::vector<TVdfItem> items;

    // ---- Folders of the run
    std::string installFolder;
    std::string outputFolder;   // the simulator's output folder (registry value "output")
    std::string sourceFolder;   // where the files to copy lie (the working folder)

    // ---- Outcome
    std::vector<std::string> errors;     // item failures, shown at the end
    std::vector<std::string> warnings;   // files whose checksum differs, shown at the end too
    std::string refusal;                 // why a file or an item was refused
    std::vector<std::string> notices;    // language words that are not ALL, ES or EN

    // Reads and checks a description file. The registry value "output" is read first. On
    // VDF_UNREADABLE an error text is added; on VDF_REFUSED `refusal` names the entry.
    EVdfParse ParseVdf(const std::string& path);
    // Parses text already in memory (the file's bytes).
    EVdfParse ParseVdfText(const std::string& text);
    const std::string& GetItemPath(int index) const { return items[static_cast<size_t>(index)].path; }
    void AddError(const std::string& text);

    // ---- Items (IN_Items.cpp)
    // The folder of a destination tag; false for an unknown tag (or OUTPUT_DIR without an output
    // folder). PROGRAM_FILES is created when missing.
    bool TagFolder(const std::string& tag, std::string& folder) const;
    // The destination of an item path: the tag's folder joined with the path ('\' becomes '/').
    // False (and `refusal` set) when the tag is unknown, or when a component below the tag's
    // folder, or the destination itself, is a symbolic link.
    bool ResolveDest(const std::string& tag, const std::string& relative, std::string& full);
    // Checks every item's destination before anything changes; false with `refusal` set.
    bool CheckDestinations();
    // Carries out one item; true when it succeeded (items of another language are skipped).
    bool InstallItem(int index);
    // Removes temporary files a killed run left in the installation folder and the shortcut
    // folders.
    void RemoveLeftovers();

    // ---- The installation's record (IN_Items.cpp)
    // What this installation and the earlier ones into the same folder wrote. An update keeps
    // the release's entries (its shortcuts among them) and adds its own.
    std::map<std::string, TInstalledEntry> record;
    // Notes a folder the run made, and reads / writes the record in the installation folder.
    void RecordFolder(const std::string& path);
    bool LoadRecord();
    bool SaveRecord();
    // Removes every recorded file whose digest still matches and every recorded folder left
    // empty, then the record. Files changed since they were installed and files the user put
    // into the recorded folders stay; `kept` lists them.
    void UninstallRecorded(std::vector<std::string>& kept);
};

// ---- Checks shared by the parser and create mode
// A path below a destination as description files write it: an optional leading '\', then no
// absolute path, no ".." component and no control character. `mayBeEmpty` allows "\" alone.
bool VdfRelativePathOk(const std::string& path, bool mayBeEmpty);
// 32 hexadecimal digits.
bool VdfChecksumOk(const std::string& checksum);
// The known destination tags.
bool VdfKnownTag(const std::string& tag);
// A description file's relative path as a native one: '\' to '/', leading separators dropped.
std::string VdfNativeRelative(const std::string& path);
// A regular file / a folder, not reached through a symbolic link at its last component.
bool InstallerIsFile(const std::string& path);
bool InstallerIsFolder(const std::string& path);
std::string InstallerUpper(std::string text);
// A whole file's bytes; false when it cannot be read.
bool InstallerReadFile(const std::string& path, std::string& bytes);
// The installer's temporary names: ".kova-tmp-" and six characters.
bool InstallerIsTempName(const std::string& name);
// Writes a file through a temporary name in its folder: flushed, committed, renamed over the
// old one with the given mode bits (0644 or 0755).
bool InstallerWriteFile(const std::string& path, const std::string& bytes, bool executable);

// ---- Folder choice (IN_Items.cpp)
// The installation folder for a folder picked in the browser: the picked folder itself when it
// holds the program, otherwise its "Korvane-RC" subfolder.
std::string InstallerFolderFromPick(const std::string& picked);
// Why Install may not be taken for `folder`, or FOLDER_ACCEPTED: an absolute path whose parent
// folder exists, and, for an update (`required` above 0), the program present in it with the
// installed version at least the required one (a required version of exactly 1 asks only for
// the program).
enum EFolderRefusal
{
    FOLDER_ACCEPTED,
    FOLDER_NOT_ABSOLUTE,
    FOLDER_NO_PARENT,       // the folder's parent does not exist
    FOLDER_NO_PROGRAM,      // an update, and the program is not in the folder
    FOLDER_VERSION_TOO_OLD, // an update, and the installed version is below the required one
};
EFolderRefusal InstallerFolderRefusal(const std::string& folder, float required, float installed);
// The folder's parent: the text cut at its last '/', searched from the end down to the second
// character (the whole text when there is none).
std::string InstallerFolderParent(const std::string& folder);

// ---- Desktop entries (IN_Items.cpp)
// The file name of a shortcut's desktop entry: ".lnk" replaced by ".desktop", or ".desktop" added.
std::string DesktopEntryName(const std::string& linkName);
// One Exec argument quoted by the desktop-entry rules (quoting, then the string escapes, '%'
// doubled so it adds no field code).
std::string DesktopExecQuote(const std::string& argument);
// A desktop entry's text.
std::string DesktopEntryText(const std::string& name, const std::string& target, const std::string& arguments,
                             const std::string& workingFolder, const std::string& iconFile);

// ---- Create mode (IN_Create.cpp)
// Writes the description file of an update from the previous tree to the new tree and fills the
// update folder with the new and changed files; 0 on success, otherwise the exit code, with a
// message already shown.
int CreateVdf(const std::string& vdfPath, const std::string& extraPath, const std::string& previousTree,
              const std::string& newTree, const std::string& updateFolder, std::string& message);
