// Starting programs (the program itself included) and showing files in the file manager.
// Every start takes an argument vector: no text from outside can change what runs.
#include "graphics/Win_Window.h"

#include "core/DirTable.h"
#include "core/Log.h"
#include "core/Str.h"
#include "platform/Plat_Env.h"
#include "platform/Plat_FS.h"
#include "platform/Plat_Process.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace
{
bool IsWebAddress(const char* s)
{
    return std::strncmp(s, "http://", 7) == 0 || std::strncmp(s, "https://", 8) == 0;
}

// Spawns in `folder` (the current folder when empty): the one thread of the program owns the
// working folder, so it is switched for the start and put back at once.
bool SpawnIn(const std::vector<std::string>& argv, const char* folder, bool wait)
{
    std::string old;
    bool moved = false;
    if (folder && *folder)
    {
        old = PLAT_GetCwd();
        if (!PLAT_SetCwd(PLAT_NativePath(folder).c_str()))
        {
            LOGMSG(LOGF_ERROR, "WIN", "Cannot enter folder <%s> to start <%s>", folder,
                   argv[0].c_str());
            return false;
        }
        moved = true;
    }
    int exitCode = 0;
    bool ok = PLAT_Spawn(argv, wait, &exitCode);
    if (moved)
        PLAT_SetCwd(old.c_str());
    if (ok && wait && exitCode != 0)
        LOGMSG(LOGF_WARN, "WIN", "<%s> ended with exit code %d", argv[0].c_str(), exitCode);
    return ok;
}

// A file: URI for the file manager: every byte outside the unreserved set percent-encoded.
std::string FileUri(const std::string& path)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (unsigned char c : path)
    {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~')
            uri += (char)c;
        else
        {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri;
}
}  // namespace

bool WIN_RunProgram(const char* file, const std::vector<CStr>& args, const char* folder,
                    bool /*shown*/, int wait)
{
    if (!file || !*file)
        return false;
    std::vector<std::string> argv;
    if (IsWebAddress(file))
    {
        bool ok = PLAT_OpenURL(file);
        LOGMSG(ok ? LOGF_INFO : LOGF_ERROR, "WIN", "Open <%s> %s", file, ok ? "OK" : "failed");
        return ok;
    }
    std::string native = PLAT_NativePath(file);
    if (PLAT_FindProgram(native.c_str()))
    {
        argv.push_back(native);
        for (const CStr& a : args)
            argv.push_back(a.c_str());
    }
    else
    {
        // A document: its default program opens it, as the shell's "open" does.
        argv = {"xdg-open", native};
    }
    bool ok = SpawnIn(argv, folder, wait == 1);
    LOGMSG(ok ? LOGF_INFO : LOGF_ERROR, "WIN", "Start <%s> %s", native.c_str(), ok ? "OK" : "failed");
    return ok;
}

bool WIN_StartUpload(const char* remoteName, const char* localFile, int wait)
{
    std::vector<CStr> args;
    args.emplace_back("-upload");
    args.emplace_back(remoteName ? remoteName : "");
    args.emplace_back(localFile ? localFile : "");
    return WIN_RunProgram(PLAT_ExePath().c_str(), args, g_DirTable[DIR_EXE], false, wait);
}

bool WIN_ShowInExplorer(const char* path)
{
    if (!path || !*path)
        return false;
    std::string native = PLAT_NativePath(path);
    // The freedesktop file-manager interface selects the file; without it the folder opens.
    if (PLAT_FindProgram("dbus-send"))
    {
        int code = -1;
        std::vector<std::string> argv = {"dbus-send", "--session", "--print-reply",
                                         "--dest=org.freedesktop.FileManager1",
                                         "--type=method_call", "/org/freedesktop/FileManager1",
                                         "org.freedesktop.FileManager1.ShowItems",
                                         "array:string:" + FileUri(native), "string:"};
        std::string out;
        if (PLAT_SpawnCapture(argv, out, &code) && code == 0)
            return true;
    }
    std::string folder = native;
    if (!PLAT_IsDir(folder.c_str()))
    {
        size_t slash = folder.find_last_of('/');
        folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : folder.substr(0, slash));
    }
    bool ok = PLAT_Spawn({"xdg-open", folder}, false);
    if (!ok)
        LOGMSG(LOGF_ERROR, "WIN", "Cannot show <%s> in the file manager", native.c_str());
    return ok;
}
