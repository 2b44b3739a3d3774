// The process's surroundings over POSIX: /proc/self/exe, getcwd, the environment, XDG
// folders, uname and /etc/os-release.
#include "platform/Plat_Env.h"

#include "platform/Plat_FS.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace
{
// An XDG variable counts only when it holds an absolute path; otherwise HOME + fallback.
std::string XdgFolder(const char* var, const char* homeRelative)
{
    std::string v;
    if (PLAT_GetEnv(var, v) && !v.empty() && v[0] == '/')
    {
        // "/data//" becomes "/data", while "/" stays, so callers can append "/" and a name.
        while (v.size() > 1 && v.back() == '/')
            v.pop_back();
        return v;
    }
    std::string home = PLAT_HomeDir();
    if (home.size() > 1 && home.back() == '/')
        home.pop_back();
    // A home of "/" is replaced by nothing, giving "/.config" instead of "//.config".
    return (home == "/" ? "" : home) + "/" + homeRelative;
}

// Works byte by byte; the cast to unsigned char is needed because tolower is undefined for
// negative values.
std::string Lower(std::string s)
{
    for (char& c : s)
        c = (char)tolower((unsigned char)c);
    return s;
}

// One KEY=value of /etc/os-release, its quotes removed.
std::string OsReleaseField(const std::string& text, const char* key)
{
    // The '=' belongs to the prefix, so a key that merely begins like another one does not match.
    // The comparison is made only at the start of a line.
    std::string prefix = std::string(key) + "=";
    size_t pos = 0;
    while (pos < text.size())
    {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        if (text.compare(pos, prefix.size(), prefix) == 0)
        {
            std::string v = text.substr(pos + prefix.size(), end - pos - prefix.size());
            // Quotes are removed only as a matching pair, so VERSION_ID="12" gives 12. Escapes
            // inside the value are left as they are.
            if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0])
                v = v.substr(1, v.size() - 2);
            return v;
        }
        pos = end + 1;
    }
    return "";
}
} // namespace

std::string PLAT_ExePath()
{
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
    {
        PLAT_SetLastError(errno);
        return "";
    }
    // readlink writes no terminating zero, so the length it returns bounds the text.
    return std::string(buf, (size_t)n);
}

std::string PLAT_ExeDir()
{
    std::string exe = PLAT_ExePath();
    size_t slash = exe.find_last_of('/');
    if (slash == std::string::npos)
        return "";
    return slash == 0 ? "/" : exe.substr(0, slash);
}

bool PLAT_SetCwd(const char* path)
{
    std::string p;
    // The result is ignored on purpose: for a missing folder chdir fails by itself and supplies
    // the error code.
    PLAT_ResolvePath(path, p);
    if (chdir(p.c_str()) == 0)
        return true;
    PLAT_SetLastError(errno);
    return false;
}

std::string PLAT_GetCwd()
{
    char buf[4096];
    if (!getcwd(buf, sizeof buf))
    {
        PLAT_SetLastError(errno);
        return "";
    }
    return buf;
}

// `out` is written in either case and is empty when the variable is unset. A variable set to
// nothing gives true with an empty text, which PLAT_GetEnvOr then treats as unset.
bool PLAT_GetEnv(const char* name, std::string& out)
{
    const char* v = name ? getenv(name) : nullptr;
    out = v ? v : "";
    return v != nullptr;
}

std::string PLAT_GetEnvOr(const char* name, const char* fallback)
{
    std::string v;
    if (PLAT_GetEnv(name, v) && !v.empty())
        return v;
    return fallback ? fallback : "";
}

bool PLAT_SetEnv(const char* name, const char* value)
{
    int r = value ? setenv(name, value, 1) : unsetenv(name);
    if (r != 0)
        PLAT_SetLastError(errno);
    return r == 0;
}

std::string PLAT_HomeDir()
{
    std::string home;
    if (PLAT_GetEnv("HOME", home) && !home.empty())
        return home;
    // The password database is asked only when HOME is unset or empty.
    if (const passwd* pw = getpwuid(getuid()))
        if (pw->pw_dir && *pw->pw_dir)
            return pw->pw_dir;
    return "/";
}

std::string PLAT_XdgDataHome() { return XdgFolder("XDG_DATA_HOME", ".local/share"); }
std::string PLAT_XdgConfigHome() { return XdgFolder("XDG_CONFIG_HOME", ".config"); }

std::string PLAT_SpecialFolder(int folderId)
{
    // Linux has no machine-wide documents or application-data folder a user may write to.
    if (folderId == PLAT_FOLDER_USER_APPDATA)
        return PLAT_XdgDataHome();
    return "";
}

void PLAT_GetOSVersion(TPlatOSVersion& out)
{
    // Resets every field first, so whatever cannot be read below stays zero or empty.
    out = TPlatOSVersion();
    utsname u;
    if (uname(&u) == 0)
    {
        out.sysname = u.sysname;
        out.release = u.release;
        out.version = u.version;
        out.machine = u.machine;
        // "6.1.0-18-amd64" gives 6, 1 and 0. sscanf stops at the first mismatch, so "6.8-rc1"
        // fills two numbers and leaves patch at 0.
        sscanf(u.release, "%d.%d.%d", &out.major, &out.minor, &out.patch);
    }
    std::string text;
    // The second path is read only when the first cannot be; it is the standard fallback place of
    // this file.
    if (PLAT_ReadWholeFile("/etc/os-release", text) || PLAT_ReadWholeFile("/usr/lib/os-release", text))
    {
        out.prettyName = OsReleaseField(text, "PRETTY_NAME");
        out.distroVersion = OsReleaseField(text, "VERSION_ID");
    }
}

std::string PLAT_LocaleName()
{
    // The order is the precedence POSIX gives these variables for messages, and an empty one is
    // passed over like an unset one.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        std::string v;
        if (PLAT_GetEnv(var, v) && !v.empty())
            return v;
    }
    return "C";
}

std::string PLAT_LocaleLanguage()
{
    std::string loc = PLAT_LocaleName();
    // Without any of these marks `end` is npos and the whole name is taken. "C.UTF-8" is cut to
    // "c" and so gives "en".
    size_t end = loc.find_first_of("_.@");
    std::string lang = Lower(loc.substr(0, end));
    if (lang.empty() || lang == "c" || lang == "posix")
        return "en";
    return lang;
}

std::string PLAT_KeyboardLayout()
{
    std::string layout;
    // Returned as it is set, without lowering its case or splitting a list of layouts.
    if (PLAT_GetEnv("XKB_DEFAULT_LAYOUT", layout) && !layout.empty())
        return layout;
    std::string loc = PLAT_LocaleName();
    size_t us = loc.find('_');
    if (us == std::string::npos)
        return "unknown";
    size_t end = loc.find_first_of(".@", us);
    // For "de_DE.UTF-8" the underscore is at 2 and the dot at 5, so 5 - 2 - 1 = 2 characters from
    // 3 on give "DE", then "de".
    std::string territory = Lower(loc.substr(us + 1, end == std::string::npos ? std::string::npos : end - us - 1));
    return territory.empty() ? "unknown" : territory;
}
