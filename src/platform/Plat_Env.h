// The process's surroundings: its own executable, the working folder, environment
// variables, the per-user folders (XDG), the operating-system version and the user's
// keyboard layout and language.
//
// The shell's special folders map as follows on Linux: common documents and common
// application data have no counterpart (empty), the user's application data is
// $XDG_DATA_HOME (default ~/.local/share).
#pragma once
#include <string>

// Full path of the running executable (/proc/self/exe); empty when unknown.
std::string PLAT_ExePath();
// Its folder, without a trailing separator.
std::string PLAT_ExeDir();

bool PLAT_SetCwd(const char* path);
// The working folder without a trailing separator (unless it is "/"); empty on failure.
std::string PLAT_GetCwd();

// False when the variable is not set.
bool PLAT_GetEnv(const char* name, std::string& out);
// Convenience: the value, or `fallback` when unset or empty.
std::string PLAT_GetEnvOr(const char* name, const char* fallback);
// Sets a variable; a null value removes it.
bool PLAT_SetEnv(const char* name, const char* value);

// $HOME, else the password database's home folder; "/" as a last resort.
std::string PLAT_HomeDir();
// $XDG_DATA_HOME, else ~/.local/share (only an absolute setting counts, as XDG asks).
std::string PLAT_XdgDataHome();
// $XDG_CONFIG_HOME, else ~/.config.
std::string PLAT_XdgConfigHome();

// The shell special folders, by their Windows identifiers so callers pass them through.
enum
{
    PLAT_FOLDER_USER_APPDATA = 0x1a,        // CSIDL_APPDATA
    PLAT_FOLDER_COMMON_APPDATA = 0x23,      // CSIDL_COMMON_APPDATA
    PLAT_FOLDER_COMMON_DOCUMENTS = 0x2e,    // CSIDL_COMMON_DOCUMENTS
};
// The folder's path, or empty when the platform has none.
std::string PLAT_SpecialFolder(int folderId);

struct TPlatOSVersion
{
    int major = 0, minor = 0, patch = 0;   // kernel release numbers
    std::string sysname;                   // "Linux"
    std::string release;                   // uname release, e.g. "6.1.0-18-amd64"
    std::string version;                   // uname version (build text)
    std::string machine;                   // "x86_64"
    std::string prettyName;                // /etc/os-release PRETTY_NAME, or empty
    std::string distroVersion;             // /etc/os-release VERSION_ID, or empty
};
void PLAT_GetOSVersion(TPlatOSVersion& out);

// The keyboard layout as far as the environment tells it cheaply ($XKB_DEFAULT_LAYOUT,
// else the territory of the locale, e.g. "de" for de_DE); "unknown" otherwise.
std::string PLAT_KeyboardLayout();
// The message locale: $LC_ALL, else $LC_MESSAGES, else $LANG; "C" when none is set.
std::string PLAT_LocaleName();
// Its language code in lower case ("de" from "de_DE.UTF-8"); "en" for "C" and "POSIX".
std::string PLAT_LocaleLanguage();
