// Files and folders over POSIX: path translation, case-insensitive lookup, wildcards,
// streams, descriptors and the safe (temporary file + rename) save.
#include "platform/Plat_FS.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace
{
// One value per thread, so a failure in one thread does not disturb another's report. Successful
// calls do not reset it: read it only after a call has reported failure.
thread_local int t_lastError = 0;

// Records errno as the layer's last error; returns false so failures read "return Fail();".
bool Fail()
{
    t_lastError = errno;
    return false;
}

// For failures this layer decides itself, where no system call has set errno.
bool FailWith(int code)
{
    errno = code;
    return Fail();
}

// An empty folder gives the bare name, which keeps a relative path relative.
std::string JoinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    if (folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

// The folder part of a native path ("." for a bare name).
std::string FolderOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// Drops the found/not found answer. A path that does not exist yet still comes back with its
// existing folders in their real case, which is what creating a file needs; for the rest, the
// system call that follows reports the error.
std::string Resolved(const char* path)
{
    std::string out;
    PLAT_ResolvePath(path, out);
    return out;
}

// The entry of `folder` that equals `name` without regard to case; the first in byte
// order when several do, so the choice does not depend on the directory's order.
bool FindCaseInsensitive(const std::string& folder, const std::string& name, std::string& found)
{
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return false;
    bool any = false;
    while (dirent* e = readdir(dir))
    {
        if (strcasecmp(e->d_name, name.c_str()) != 0)
            continue;
        // With "README" and "Readme" both present, a search for "readme" gives "README", since 'E'
        // sorts before 'e'.
        if (!any || strcmp(e->d_name, found.c_str()) < 0)
            found = e->d_name;
        any = true;
    }
    closedir(dir);
    return any;
}

// Matches without recursion by remembering only the latest '*' (starP, the pattern after it) and
// how far it has reached (starN). For "*.mdl" and "a.b.mdl" the first dot matches but 'b' does not
// fit 'm', so the star swallows more until ".mdl" meets the end. Earlier stars need no second try,
// as a later one can absorb whatever they would have.
bool GlobMatch(const char* p, const char* n)
{
    const char* starP = nullptr;
    const char* starN = nullptr;
    while (*n)
    {
        if (*p == '*')
        {
            starP = ++p;
            starN = n;
        }
        else if (*p && (*p == '?' || tolower((unsigned char)*p) == tolower((unsigned char)*n)))
        {
            ++p;
            ++n;
        }
        else if (starP)
        {
            p = starP;
            n = ++starN;
        }
        else
            return false;
    }
    // The name is used up, so the rest of the pattern may only be stars, which match nothing as
    // well.
    while (*p == '*')
        ++p;
    return *p == 0;
}

mode_t CurrentUmask()
{
    // The mask can be read only by setting it, hence the second call that puts it back.
    mode_t m = umask(0);
    umask(m);
    return m;
}
} // namespace

// ---- Last error --------------------------------------------------------------------------

int PLAT_GetLastError() { return t_lastError; }

std::string PLAT_ErrorText(int code)
{
    if (code == 0)
        return std::string();
    char buffer[256] = "";
    // The GNU form: the text may be a static string rather than the buffer.
    const char* text = strerror_r(code, buffer, sizeof buffer);
    return text ? text : buffer;
}
void PLAT_SetLastError(int code) { t_lastError = code; }

std::string PLAT_LastErrorReason()
{
    const std::string text = PLAT_ErrorText(t_lastError);
    return text.empty() ? "the system gave no reason" : text;
}

// Takes the error away as it reports it, so a later message does not repeat it. With no error
// recorded the text comes back unchanged.
std::string PLAT_WithLastErrorText(const std::string& text)
{
    const int error = t_lastError;
    t_lastError = 0;
    return error ? text + ": " + PLAT_ErrorText(error) : text;
}

const char* PLAT_ErrorName(int code)
{
    // On Linux EWOULDBLOCK has the value of EAGAIN and EOPNOTSUPP that of ENOTSUP; a case for
    // either would be a duplicate and not compile.
    switch (code)
    {
    case 0: return "OK";
    case EPERM: return "EPERM";
    case ENOENT: return "ENOENT";
    case ESRCH: return "ESRCH";
    case EINTR: return "EINTR";
    case EIO: return "EIO";
    case ENXIO: return "ENXIO";
    case E2BIG: return "E2BIG";
    case ENOEXEC: return "ENOEXEC";
    case EBADF: return "EBADF";
    case ECHILD: return "ECHILD";
    case EAGAIN: return "EAGAIN";
    case ENOMEM: return "ENOMEM";
    case EACCES: return "EACCES";
    case EFAULT: return "EFAULT";
    case EBUSY: return "EBUSY";
    case EEXIST: return "EEXIST";
    case EXDEV: return "EXDEV";
    case ENODEV: return "ENODEV";
    case ENOTDIR: return "ENOTDIR";
    case EISDIR: return "EISDIR";
    case EINVAL: return "EINVAL";
    case ENFILE: return "ENFILE";
    case EMFILE: return "EMFILE";
    case ETXTBSY: return "ETXTBSY";
    case EFBIG: return "EFBIG";
    case ENOSPC: return "ENOSPC";
    case ESPIPE: return "ESPIPE";
    case EROFS: return "EROFS";
    case EMLINK: return "EMLINK";
    case EPIPE: return "EPIPE";
    case ERANGE: return "ERANGE";
    case ENAMETOOLONG: return "ENAMETOOLONG";
    case ENOSYS: return "ENOSYS";
    case ENOTEMPTY: return "ENOTEMPTY";
    case ELOOP: return "ELOOP";
    case ENOTSUP: return "ENOTSUP";
    case ETIMEDOUT: return "ETIMEDOUT";
    case ECONNREFUSED: return "ECONNREFUSED";
    case EDQUOT: return "EDQUOT";
    default: return "";
    }
}

// ---- Paths -------------------------------------------------------------------------------

std::string PLAT_NativePath(const char* path)
{
    std::string out = path ? path : "";
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

// Tries the path as written, then walks it one component at a time, replacing each one that is
// missing in its given case by a match in another case. "/data/Models/Foo.MDL" can so become
// "/data/models/foo.mdl". `out` is filled even when the result is false, with the part that was
// found corrected and the rest as given.
bool PLAT_ResolvePath(const char* path, std::string& out)
{
    std::string native = PLAT_NativePath(path);
    struct stat st;
    // The usual case costs one call and reads no folder. lstat lets a symbolic link count by
    // itself, wherever it points.
    if (native.empty() || lstat(native.c_str(), &st) == 0)
    {
        out = native;
        return !native.empty();
    }

    std::string cur = native[0] == '/' ? "/" : "";
    bool found = true;
    size_t pos = 0;
    while (pos < native.size())
    {
        size_t end = native.find('/', pos);
        if (end == std::string::npos)
            end = native.size();
        std::string comp = native.substr(pos, end - pos);
        pos = end + 1;
        if (comp.empty())
            continue;
        std::string candidate = JoinPath(cur, comp);
        // After the first component without a match `found` stays false and nothing further is
        // looked up, since nothing can exist below it. "." and ".." are passed on as they stand.
        if (found && comp != "." && comp != ".." && lstat(candidate.c_str(), &st) != 0)
        {
            std::string match;
            if (FindCaseInsensitive(cur, comp, match))
                candidate = JoinPath(cur, match);
            else
                found = false;
        }
        cur = candidate;
    }
    // The walk drops empty components and with them a trailing slash, which is put back here.
    if (native.back() == '/' && !cur.empty() && cur.back() != '/')
        cur += '/';
    out = cur;
    return found && stat(cur.c_str(), &st) == 0;
}

bool PLAT_IsContainedName(const char* name)
{
    if (!name || !*name)
        return false;
    // Backslashes are turned into slashes first, so "..\x" is judged like "../x".
    std::string native = PLAT_NativePath(name);
    if (native[0] == '/')
        return false;
    if (native.size() >= 2 && native[1] == ':')   // a drive-letter path from a Windows file
        return false;
    size_t pos = 0;
    while (pos <= native.size())
    {
        size_t end = native.find('/', pos);
        if (end == std::string::npos)
            end = native.size();
        // Only a component that is exactly ".." is refused; "..a" and "a..b" pass. The name is
        // judged as text, without asking the file system.
        if (native.compare(pos, end - pos, "..") == 0 && end - pos == 2)
            return false;
        pos = end + 1;
    }
    return true;
}

namespace
{
// The test for c < 0x20 must come first: strchr would also find a zero byte, at the end of its
// list. Bytes from 0x80 up pass, so UTF-8 names are accepted.
bool IsRefusedNameChar(unsigned char c) { return c < 0x20 || c == 0x7F || std::strchr("/\\:*?\"<>|", c) != nullptr; }

// CON, PRN, AUX, NUL, COM1..9, LPT1..9, alone or before a dot, in any case.
bool IsReservedDeviceName(const char* name)
{
    size_t stem = 0;
    while (name[stem] && name[stem] != '.')
        ++stem;
    char upper[5] = "";
    // This limit also protects upper[5], which holds four letters and the ending zero. "com1.txt"
    // has the stem "com1" and is reserved; "console" is too long to be.
    if (stem < 3 || stem > 4)
        return false;
    for (size_t i = 0; i < stem; ++i)
        upper[i] = (char)std::toupper((unsigned char)name[i]);
    if (stem == 3)
        return !std::strcmp(upper, "CON") || !std::strcmp(upper, "PRN") || !std::strcmp(upper, "AUX") ||
               !std::strcmp(upper, "NUL");
    return (!std::strncmp(upper, "COM", 3) || !std::strncmp(upper, "LPT", 3)) && upper[3] >= '1' && upper[3] <= '9';
}
}  // namespace

// Returns null for an acceptable name, otherwise a constant text the caller must not free.
// `reserve` is the number of bytes to be added to the name later, and lengths are counted in
// bytes, not characters.
const char* PLAT_FileNameProblem(const char* name, size_t reserve)
{
    if (!name || !*name)
        return "the name is empty";
    if (!std::strcmp(name, ".") || !std::strcmp(name, ".."))
        return "the name is a folder's";
    const size_t length = std::strlen(name);
    for (size_t i = 0; i < length; ++i)
    {
        const unsigned char c = (unsigned char)name[i];
        if (c < 0x20 || c == 0x7F)
            return "the name holds a control character";
        if (c == '/' || c == '\\')
            return "the name holds a folder separator";
        // Control characters and separators have returned already, so only the characters named in
        // the text can arrive here.
        if (IsRefusedNameChar(c))
            return "the name holds one of the characters : * ? \" < > |";
    }
    if (name[length - 1] == ' ' || name[length - 1] == '.')
        return "the name ends in a blank or a dot";
    if (IsReservedDeviceName(name))
        return "the name is reserved for a device";
    if (length + reserve > PLAT_NAME_MAX)
        return "the name is too long";
    return nullptr;
}

// Repairs what PLAT_FileNameProblem would refuse, in an order that matters: the cut can bare a
// blank or a dot at the end or leave a device name, so both are looked for after it.
std::string PLAT_SafeFileName(const char* name, size_t reserve)
{
    std::string out;
    for (const char* p = name ? name : ""; *p; ++p)
        out.push_back(IsRefusedNameChar((unsigned char)*p) ? '_' : *p);
    // The comparison comes before the subtraction because both are unsigned: a large `reserve`
    // would wrap round to a huge room. At least one byte is left.
    const size_t room = PLAT_NAME_MAX > reserve + 1 ? PLAT_NAME_MAX - reserve : 1;
    if (out.size() > room)
    {
        size_t cut = room;
        // out[cut] is the first byte to go. With room 5 and "abcd" followed by a two-byte
        // character, byte 5 is a continuation, so the cut moves back to 4 and the whole character
        // goes.
        while (cut > 0 && ((unsigned char)out[cut] & 0xC0) == 0x80)
            --cut;   // not inside a UTF-8 sequence
        out.resize(cut);
    }
    if (out.empty() || out == "." || out == "..")
        out = "_";
    while (out.back() == ' ' || out.back() == '.')
        out.back() = '_';
    // "con.txt" becomes "_con.txt", whose stem is no longer a device's.
    if (IsReservedDeviceName(out.c_str()))
        out.insert(0, "_");
    if (out.size() > room)
        out.resize(room);
    return out;
}

bool PLAT_WildcardMatch(const char* pattern, const char* name)
{
    if (!pattern || !name)
        return false;
    if (GlobMatch(pattern, name))
        return true;
    // Windows lets a trailing ".*" match "no extension" too: "*.*" is every name, "x.*" is "x".
    size_t len = strlen(pattern);
    if (len >= 2 && pattern[len - 2] == '.' && pattern[len - 1] == '*' && !strchr(name, '.'))
        return GlobMatch(std::string(pattern, len - 2).c_str(), name);
    return false;
}

// ---- File information --------------------------------------------------------------------

bool PLAT_Stat(const char* path, TPlatFileInfo& out)
{
    struct stat st;
    if (stat(Resolved(path).c_str(), &st) != 0)
        return Fail();
    out.isDir = S_ISDIR(st.st_mode);
    out.isRegular = S_ISREG(st.st_mode);
    // Tells only whether the owner's write bit is missing, not whether this process may write.
    out.readOnly = (st.st_mode & S_IWUSR) == 0;
    out.size = (int64_t)st.st_size;
    out.writeTimeUnix = (int64_t)st.st_mtim.tv_sec;
    // 11644473600 s lie between 1601-01-01 and 1970-01-01.
    out.writeFileTime = ((int64_t)st.st_mtim.tv_sec + 11644473600LL) * 10000000LL
                        + (int64_t)st.st_mtim.tv_nsec / 100;
    return true;
}

bool PLAT_Exists(const char* path)
{
    TPlatFileInfo info;
    return PLAT_Stat(path, info);
}

bool PLAT_IsFile(const char* path)
{
    TPlatFileInfo info;
    // Regular files only: callers that delete "files" must never touch a pipe, socket or device.
    return PLAT_Stat(path, info) && info.isRegular;
}

bool PLAT_IsDir(const char* path)
{
    TPlatFileInfo info;
    return PLAT_Stat(path, info) && info.isDir;
}

// Unlike PLAT_FileSize it neither follows a symbolic link nor looks for the name in another case.
// Whatever is no regular file gives -1, without recording an error.
int64_t PLAT_PlainFileSize(const char* path)
{
    struct stat st;
    if (lstat(PLAT_NativePath(path).c_str(), &st) != 0)
    {
        Fail();
        return -1;
    }
    return S_ISREG(st.st_mode) ? (int64_t)st.st_size : -1;
}

int64_t PLAT_FreeSpace(const char* folder)
{
    struct statvfs st;
    if (statvfs(Resolved(folder).c_str(), &st) != 0)
    {
        Fail();
        return -1;
    }
    // f_bavail counts the blocks an ordinary user may still take, in units of f_frsize: 1000
    // blocks of 4096 bytes are 4096000.
    return (int64_t)st.f_bavail * (int64_t)st.f_frsize;
}

int64_t PLAT_FileSize(const char* path)
{
    TPlatFileInfo info;
    return PLAT_Stat(path, info) ? info.size : -1;
}

bool PLAT_SetReadOnly(const char* path, bool readOnly)
{
    std::string p = Resolved(path);
    struct stat st;
    if (stat(p.c_str(), &st) != 0)
        return Fail();
    mode_t mode = st.st_mode & 07777;
    // Locking removes the write bit from everyone, unlocking gives it back to the owner alone:
    // 0664 becomes 0444 and then 0644.
    mode = readOnly ? (mode & ~(mode_t)(S_IWUSR | S_IWGRP | S_IWOTH)) : (mode | S_IWUSR);
    return chmod(p.c_str(), mode) == 0 || Fail();
}

// ---- Whole-file operations ---------------------------------------------------------------

bool PLAT_CopyFile(const char* from, const char* to)
{
    std::string src = Resolved(from);
    int fd = open(src.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Fail();
    struct stat st;
    // Opening a folder for reading succeeds on Linux, so it has to be refused here with EISDIR.
    bool readable = fstat(fd, &st) == 0 && (S_ISDIR(st.st_mode) ? FailWith(EISDIR) : true);
    if (!readable)
    {
        // Recorded before close, which may change errno.
        Fail();
        close(fd);
        return false;
    }
    // The target changes only in Commit. If reading or writing fails before that, the writer's
    // destructor removes the temporary file and an old target stays as it was.
    CPlatSafeWriter writer;
    bool ok = writer.Open(to);
    char buf[65536];
    while (ok)
    {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            ok = Fail();
        if (n <= 0)
            break;
        ok = writer.Write(buf, (size_t)n);
    }
    close(fd);
    return ok && writer.Commit();
}

bool PLAT_MoveFile(const char* from, const char* to)
{
    std::string src = Resolved(from);
    std::string dst = Resolved(to);
    if (rename(src.c_str(), dst.c_str()) == 0)
        return true;
    // rename cannot cross file systems; only then is the file copied and the source deleted. The
    // source goes last, so a failed copy loses nothing; if deleting it fails, both files exist and
    // the result is false.
    if (errno != EXDEV)
        return Fail();
    if (!PLAT_CopyFile(src.c_str(), dst.c_str()))
        return false;
    return unlink(src.c_str()) == 0 || Fail();
}

bool PLAT_DeleteFile(const char* path)
{
    std::string p = Resolved(path);
    struct stat st;
    if (lstat(p.c_str(), &st) != 0)
        return Fail();
    if (S_ISDIR(st.st_mode))
        return FailWith(EISDIR);
    // unlink asks for write permission on the folder, not on the file, so a read-only file has to
    // be refused here. Symbolic links are exempt and are removed themselves, not their targets.
    if (!S_ISLNK(st.st_mode) && (st.st_mode & S_IWUSR) == 0)
        return FailWith(EACCES);
    return unlink(p.c_str()) == 0 || Fail();
}

// ---- Folders -----------------------------------------------------------------------------

bool PLAT_MakeDir(const char* path)
{
    std::string p = Resolved(path);
    return mkdir(p.c_str(), 0777) == 0 || Fail();
}

bool PLAT_MakeDirs(const char* path)
{
    std::string p = Resolved(path);
    if (p.empty())
        return FailWith(ENOENT);
    // Starts at 1 so that a leading '/' makes no empty part. For "/a/b" the folders made are "/a"
    // at pos 2 and "/a/b" at pos 4, the end.
    for (size_t pos = 1; pos <= p.size(); ++pos)
    {
        if (pos < p.size() && p[pos] != '/')
            continue;
        std::string part = p.substr(0, pos);
        // EEXIST is accepted for a file of that name too; the stat after the loop finds out
        // whether the result is a folder.
        if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST)
            return Fail();
    }
    struct stat st;
    if (stat(p.c_str(), &st) != 0)
        return Fail();
    return S_ISDIR(st.st_mode) || FailWith(ENOTDIR);
}

bool PLAT_RemoveDir(const char* path)
{
    return rmdir(Resolved(path).c_str()) == 0 || Fail();
}

bool PLAT_RemoveTree(const char* path)
{
    std::string p = Resolved(path);
    // A result other than 0 stops the walk and is returned by nftw, so errno is handed through as
    // that result. What was removed before stays removed.
    auto removeOne = [](const char* entry, const struct stat*, int type, struct FTW*) -> int
    {
        int r = (type == FTW_DP) ? rmdir(entry) : unlink(entry);
        return r == 0 ? 0 : errno;
    };
    // FTW_DEPTH visits a folder after its contents, as rmdir needs it empty. FTW_PHYS does not
    // follow symbolic links, so a link is removed and its target stays.
    int r = nftw(p.c_str(), removeOne, 16, FTW_DEPTH | FTW_PHYS);
    if (r == 0)
        return true;
    if (r > 0)
        errno = r;
    return Fail();
}

bool PLAT_ListDir(const char* folder, const char* pattern, std::vector<TPlatDirEntry>& out)
{
    out.clear();
    std::string dirPath = Resolved(folder && *folder ? folder : ".");
    // A plain name found in its own case is the one entry Windows gives for it: the question
    // whether a file exists, asked a hundred times while a start loads, reads no whole folder.
    if (pattern && *pattern && !strpbrk(pattern, "*?/\\"))
    {
        struct stat st;
        if (stat(JoinPath(dirPath, pattern).c_str(), &st) == 0)
        {
            TPlatDirEntry entry;
            entry.name = pattern;
            entry.isDir = S_ISDIR(st.st_mode);
            out.push_back(entry);
            return true;
        }
    }
    DIR* dir = opendir(dirPath.c_str());
    if (!dir)
        return Fail();
    while (dirent* e = readdir(dir))
    {
        // "." and ".." are not filtered out and match "*", so a caller that descends into folders
        // must skip them.
        if (!PLAT_WildcardMatch(pattern ? pattern : "*", e->d_name))
            continue;
        TPlatDirEntry entry;
        entry.name = e->d_name;
        // Some file systems do not give the type, and for a link the target's type is wanted; both
        // take a stat. A link to nowhere is listed as no folder.
        if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK)
        {
            struct stat st;
            entry.isDir = stat(JoinPath(dirPath, entry.name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        }
        else
            entry.isDir = e->d_type == DT_DIR;
        out.push_back(entry);
    }
    closedir(dir);
    // readdir promises no order; sorting by bytes makes the result repeatable.
    std::sort(out.begin(), out.end(),
              [](const TPlatDirEntry& a, const TPlatDirEntry& b) { return a.name < b.name; });
    return true;
}

bool PLAT_FindMatches(const char* pathPattern, std::vector<TPlatDirEntry>& out, std::string* folderOut)
{
    std::string all = pathPattern ? pathPattern : "";
    // Either separator counts, and the folder keeps it: "models\*.mdl" gives "models\" and
    // "*.mdl", so folder and name can simply be joined.
    size_t cut = all.find_last_of("/\\");
    std::string folder = cut == std::string::npos ? "" : all.substr(0, cut + 1);
    std::string pattern = cut == std::string::npos ? all : all.substr(cut + 1);
    if (folderOut)
        *folderOut = folder;
    return PLAT_ListDir(folder.empty() ? "." : folder.c_str(), pattern.c_str(), out);
}

// ---- Streams -----------------------------------------------------------------------------

FILE* PLAT_FOpen(const char* path, const char* mode)
{
    // The lookup applies to writing modes too: saving "save.dat" where "Save.DAT" exists
    // overwrites that file instead of making a second one.
    FILE* f = fopen(Resolved(path).c_str(), mode);
    if (!f)
        Fail();
    return f;
}

bool PLAT_FSeek(FILE* f, int64_t offset, int whence)
{
    return fseeko(f, (off_t)offset, whence) == 0 || Fail();
}

int64_t PLAT_FTell(FILE* f)
{
    off_t pos = ftello(f);
    if (pos < 0)
        Fail();
    return (int64_t)pos;
}

int64_t PLAT_FSize(FILE* f)
{
    struct stat st;
    // fstat sees only what has left the stream's buffer, so buffered output is flushed first.
    if (fflush(f) != 0 || fstat(fileno(f), &st) != 0)
    {
        Fail();
        return -1;
    }
    return (int64_t)st.st_size;
}

bool PLAT_FTruncate(FILE* f, int64_t position)
{
    // Flushed before the cut, since buffered bytes written afterwards would make the file grow
    // again.
    if (fflush(f) != 0 || ftruncate(fileno(f), (off_t)position) != 0)
        return Fail();
    return PLAT_FSeek(f, position, SEEK_SET);
}

bool PLAT_FSync(FILE* f)
{
    return (fflush(f) == 0 && fsync(fileno(f)) == 0) || Fail();
}

// ---- Raw descriptors ---------------------------------------------------------------------

int PLAT_FdOpen(const char* path, int flags)
{
    int oflags = O_CLOEXEC;
    bool rd = flags & PLAT_FD_READ, wr = flags & PLAT_FD_WRITE;
    // With neither flag given the file is opened for reading.
    oflags |= (rd && wr) ? O_RDWR : wr ? O_WRONLY : O_RDONLY;
    if (flags & PLAT_FD_CREATE)
        oflags |= O_CREAT;
    if (flags & PLAT_FD_TRUNCATE)
        oflags |= O_TRUNC;
    if (flags & PLAT_FD_APPEND)
        oflags |= O_APPEND;
    int fd = open(Resolved(path).c_str(), oflags, 0644);
    if (fd < 0)
        Fail();
    return fd;
}

// Continues after short writes and interruptions, so the result is either n or -1; after -1 a part
// may already be written.
int64_t PLAT_FdWrite(int fd, const void* data, size_t n)
{
    const char* p = static_cast<const char*>(data);
    size_t done = 0;
    while (done < n)
    {
        ssize_t w = write(fd, p + done, n - done);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
        {
            Fail();
            return -1;
        }
        done += (size_t)w;
    }
    return (int64_t)done;
}

// Makes one successful read at most: the result may be less than n, and 0 means the end of the
// file.
int64_t PLAT_FdRead(int fd, void* data, size_t n)
{
    ssize_t r;
    do
        r = read(fd, data, n);
    while (r < 0 && errno == EINTR);
    if (r < 0)
        Fail();
    return (int64_t)r;
}

bool PLAT_FdSync(int fd) { return fsync(fd) == 0 || Fail(); }
bool PLAT_FdClose(int fd) { return close(fd) == 0 || Fail(); }

// ---- Temporary files and safe saving -------------------------------------------------------

bool PLAT_MakeTempFile(const char* folder, const char* prefix, std::string& pathOut)
{
    std::string templ = JoinPath(Resolved(folder && *folder ? folder : "."), prefix ? prefix : "")
                        + "XXXXXX";
    // Replaces the six X in `templ` and creates the file. It stays behind, empty, so the name
    // remains taken; removing it is up to the caller.
    int fd = mkostemp(&templ[0], O_CLOEXEC);
    if (fd < 0)
        return Fail();
    close(fd);
    pathOut = templ;
    return true;
}

bool PLAT_MakeTempDir(const char* parent, const char* prefix, std::string& pathOut)
{
    std::string base;
    if (parent && *parent)
        base = Resolved(parent);
    else
    {
        const char* tmp = getenv("TMPDIR");
        // A relative TMPDIR is ignored, as its meaning would change with the working folder.
        base = tmp && *tmp == '/' ? tmp : "/tmp";
    }
    std::string templ = JoinPath(base, prefix ? prefix : "") + "XXXXXX";
    if (!mkdtemp(&templ[0]))
        return Fail();
    pathOut = templ;
    return true;
}

CPlatSafeWriter::~CPlatSafeWriter() { Abandon(); }

bool CPlatSafeWriter::Open(const char* targetPath)
{
    // A writer can be used again; an unfinished save is discarded first.
    Abandon();
    m_target = Resolved(targetPath);
    if (m_target.empty())
        return FailWith(ENOENT);
    // Replace what a symbolic link points at, not the link (dot-file folders are often links).
    struct stat st;
    if (lstat(m_target.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
    {
        char* real = realpath(m_target.c_str(), nullptr);
        if (real)
        {
            m_target = real;
            free(real);
        }
    }
    size_t slash = m_target.find_last_of('/');
    std::string base = slash == std::string::npos ? m_target : m_target.substr(slash + 1);
    // Keep the temporary name within NAME_MAX however long the target's name is.
    if (base.size() > 200)
        base.resize(200);
    // The temporary file lies in the target's own folder because rename replaces a file in one
    // step only within a file system. For "data.bin" the name starts with ".data.bin.tmp"; at most
    // it has 1 + 200 + 4 + 6 = 211 bytes.
    std::string temp = JoinPath(slash == std::string::npos ? "" : FolderOf(m_target), "." + base + ".tmpXXXXXX");
    int fd = mkostemp(&temp[0], O_CLOEXEC);
    if (fd < 0)
        return Fail();
    // mkstemp makes 0600 files; give the new file the old one's mode or the usual default.
    mode_t mode = stat(m_target.c_str(), &st) == 0 ? (st.st_mode & 07777) : (0666 & ~CurrentUmask());
    fchmod(fd, mode);
    m_file = fdopen(fd, "wb");
    if (!m_file)
    {
        Fail();
        // When fdopen fails the descriptor still belongs to this method. m_temp is not set yet, so
        // Abandon would not remove the file either.
        close(fd);
        unlink(temp.c_str());
        return false;
    }
    m_temp = temp;
    m_failed = false;
    return true;
}

bool CPlatSafeWriter::Write(const void* data, size_t n)
{
    if (!m_file)
        return FailWith(EBADF);
    if (n && fwrite(data, 1, n, m_file) != n)
    {
        // Remembered for good: Commit refuses the file even when later writes succeed.
        m_failed = true;
        return Fail();
    }
    return true;
}

bool CPlatSafeWriter::Commit()
{
    if (!m_file)
        return FailWith(EBADF);
    bool ok = !m_failed && !ferror(m_file);
    // The data must be on the disk before Finish renames the file; otherwise a crash could leave
    // the target's name on incomplete contents.
    if (ok && (fflush(m_file) != 0 || fsync(fileno(m_file)) != 0))
        ok = Fail();
    if (fclose(m_file) != 0 && ok)
        ok = Fail();
    m_file = nullptr;
    return Finish(ok);
}

// Keeps the first `bytes` bytes even after a failed Write, as m_failed is not asked. `bytes` must
// not exceed what was written, since truncate would fill the difference with zeros.
bool CPlatSafeWriter::CommitFirst(int64_t bytes)
{
    if (!m_file)
        return FailWith(EBADF);
    // The stream's unwritten rest may land on the disk as it closes (space freed meanwhile):
    // the cut comes after the close, so nothing past `bytes` stays.
    fclose(m_file);
    m_file = nullptr;
    bool ok = bytes >= 0 && truncate(m_temp.c_str(), (off_t)bytes) == 0;
    if (!ok)
        Fail();
    // The stream is closed, so the file is opened again just to bring the shortened contents to
    // the disk before the rename.
    const int fd = ok ? open(m_temp.c_str(), O_WRONLY | O_CLOEXEC) : -1;
    if (ok && (fd < 0 || fsync(fd) != 0))
        ok = Fail();
    if (fd >= 0)
        close(fd);
    return Finish(ok);
}

bool CPlatSafeWriter::Finish(bool ok)
{
    if (ok && rename(m_temp.c_str(), m_target.c_str()) != 0)
        ok = Fail();
    if (!ok)
    {
        // The caller is to see the error that made the save fail, not one from the cleanup.
        int keep = t_lastError;
        unlink(m_temp.c_str());
        t_lastError = keep;
    }
    else
    {
        // Commit the rename itself; a failure here loses nothing already written.
        int dfd = open(FolderOf(m_target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dfd >= 0)
        {
            fsync(dfd);
            close(dfd);
        }
    }
    m_temp.clear();
    return ok;
}

// Leaves the target alone and does nothing after Finish, when the stream is closed and m_temp is
// empty. That is why Open and the destructor can call it at any time.
void CPlatSafeWriter::Abandon()
{
    if (m_file)
    {
        fclose(m_file);
        m_file = nullptr;
    }
    if (!m_temp.empty())
    {
        unlink(m_temp.c_str());
        m_temp.clear();
    }
}

bool PLAT_SaveFileSafely(const char* path, const void* data, size_t n)
{
    CPlatSafeWriter writer;
    return writer.Open(path) && writer.Write(data, n) && writer.Commit();
}

bool PLAT_IsSafeWriterTempName(const char* name)
{
    // The temporary name CPlatSafeWriter::Open makes: "." + base + ".tmp" + mkstemp's six.
    const size_t n = name ? strlen(name) : 0;
    // The shortest such name has 12 characters: the dot, one of the base, ".tmp" and six more, as
    // in ".a.tmpAb12Cd". ".tmp" starts ten characters before the end.
    if (n < 1 + 1 + 4 + 6 || name[0] != '.' || strncmp(name + n - 10, ".tmp", 4) != 0)
        return false;
    for (size_t i = n - 6; i < n; ++i)
        if (!isalnum((unsigned char)name[i]))
            return false;
    return true;
}

// Gives 1 with the lock held and *pHandle set, 0 when someone else holds it, -1 on an error. The
// lock belongs to this opening of the file, so a second call in the same process gets 0 as well.
// The file itself is never removed here.
int PLAT_TryLockFile(const char* path, int* pHandle)
{
    const int fd = open(Resolved(path).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
    {
        Fail();
        return -1;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        const int error = errno;
        close(fd);
        if (error == EWOULDBLOCK)
            return 0;
        t_lastError = error;
        return -1;
    }
    *pHandle = fd;
    return 1;
}

void PLAT_UnlockFile(int handle)
{
    if (handle >= 0)
        close(handle);   // closing the only descriptor releases the lock
}

bool PLAT_ReadWholeFile(const char* path, std::string& out)
{
    out.clear();
    FILE* f = PLAT_FOpen(path, "rb");
    if (!f)
        return false;
    char buf[65536];
    size_t n;
    // Reads until nothing more comes instead of asking for the size, which /proc files report as
    // 0. After a read error `out` keeps the part read so far.
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, n);
    bool ok = !ferror(f) || Fail();
    fclose(f);
    return ok;
}
