// Files and folders over POSIX, in the shape the program's file layer expects.
//
// Every path passed in may use `\` or `/` as separator: `\` becomes `/` here, at the OS
// boundary. A path that does not exist exactly is looked up again component by component
// without regard to case (data files name their files in any case), so "DATA\Foo.TXT" opens
// "Data/foo.txt". Wildcards follow the Windows rules the program's patterns rely on: `*` and
// `?`, case-insensitive, and a pattern ending in ".*" also matches names without a dot, so
// "*.*" matches every name.
//
// Failures are return values (false, null, -1); the errno of the failing call is kept as the
// layer's "last error" (PLAT_GetLastError), which the log appends to its error lines.
// Nothing here logs: the callers do.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// ---- Last error --------------------------------------------------------------------------
// The errno of the last failing PLAT_ call (0 = none). Like the Windows last error, success
// leaves it alone; callers reset it with PLAT_SetLastError(0) after reading it.
int PLAT_GetLastError();
void PLAT_SetLastError(int code);
// The errno constant's own name ("ENOENT", "EACCES", ...); "OK" for 0; "" for a code
// this table does not know. The log prints code and name together.
const char* PLAT_ErrorName(int code);
// The system's words for the code ("No space left on device"); "" for 0.
std::string PLAT_ErrorText(int code);
// `text` and ": " with the system's words for the last error when there is one, which is then
// reset: "Cannot create the file: No space left on device".
std::string PLAT_WithLastErrorText(const std::string& text);
// The last error's text as a reason for a message; "the system gave no reason" when none is set.
std::string PLAT_LastErrorReason();

// ---- Paths -------------------------------------------------------------------------------
// `\` -> `/`; nothing else changes.
std::string PLAT_NativePath(const char* path);
// The native path with every component that does not exist as written replaced by the
// entry of its folder that matches it without regard to case (an exact match wins; among
// several case-insensitive matches, the first in name order). Components below the first
// one that cannot be found are kept as written, so the result also names new files in
// existing folders. Returns true when the whole path exists.
bool PLAT_ResolvePath(const char* path, std::string& out);
// True for a name that stays inside the folder it is joined to: not empty, not absolute
// ("/x", "\x", "C:x"), and no ".." component. Data files name other files by such names.
bool PLAT_IsContainedName(const char* name);
// Why a name from outside (a file, an archive, a setting, the user) may not become the name of
// a file, or null when it may. One component, so: not empty; not "." or ".."; no control
// character (below 0x20, or 0x7F); no separator ('/', '\\'); none of the characters other
// systems refuse in names (: * ? " < > |), so files can move between them, and so the file
// layer's patterns never take a name for a wildcard; no trailing blank or dot; not a reserved
// device name (CON, PRN, AUX, NUL, COM1..COM9, LPT1..LPT9, with or without an extension); and
// at most PLAT_NAME_MAX bytes once the caller has added `reserve` bytes of its own (a prefix, an
// extension). Every writer that takes such a name asks this.
const size_t PLAT_NAME_MAX = 255;
const char* PLAT_FileNameProblem(const char* name, size_t reserve = 0);
// The name with every refused character replaced by '_', a trailing blank or dot likewise, a
// reserved name prefixed with '_', cut to fit (at a UTF-8 boundary); "_" for an empty name.
std::string PLAT_SafeFileName(const char* name, size_t reserve = 0);
// True when `name` matches `pattern` (see the file note for the rules).
bool PLAT_WildcardMatch(const char* pattern, const char* name);

// ---- File information --------------------------------------------------------------------
struct TPlatFileInfo
{
    bool isDir = false;
    bool isRegular = false;       // a plain file: not a folder, device, pipe or socket
    bool readOnly = false;        // no write permission for the owner
    int64_t size = 0;             // bytes
    int64_t writeTimeUnix = 0;    // last write, seconds since 1970-01-01 UTC
    int64_t writeFileTime = 0;    // last write, 100-ns units since 1601-01-01 UTC
};
// False when the path does not exist (symbolic links are followed).
bool PLAT_Stat(const char* path, TPlatFileInfo& out);
bool PLAT_Exists(const char* path);
bool PLAT_IsFile(const char* path);
bool PLAT_IsDir(const char* path);
// Size in bytes, -1 when the file cannot be examined.
int64_t PLAT_FileSize(const char* path);
// The size of a plain file found under exactly this path, -1 for anything else (missing, a
// symbolic link, a folder, a device): for files that came from outside.
int64_t PLAT_PlainFileSize(const char* path);
// Bytes free for us on the file system of `folder`, -1 when unknown.
int64_t PLAT_FreeSpace(const char* folder);
// Sets or clears the owner's write permission.
bool PLAT_SetReadOnly(const char* path, bool readOnly);

// ---- Whole-file operations ---------------------------------------------------------------
// Copies, replacing an existing destination; the copy is written to a temporary name and
// renamed, so a failed copy leaves the old destination whole.
bool PLAT_CopyFile(const char* from, const char* to);
// Moves or renames, replacing an existing destination (across file systems: copy + delete).
bool PLAT_MoveFile(const char* from, const char* to);
// Deletes a file. Refuses folders and, as Windows does, read-only files (EACCES), so a
// caller's read-only marking protects a file on every platform.
bool PLAT_DeleteFile(const char* path);

// ---- Folders -----------------------------------------------------------------------------
// Creates one level; false when it already exists or cannot be made.
bool PLAT_MakeDir(const char* path);
// Creates every missing level; true when the folder exists afterwards.
bool PLAT_MakeDirs(const char* path);
// Removes an empty folder.
bool PLAT_RemoveDir(const char* path);
// Removes a folder and everything below it (symbolic links are removed, not followed).
bool PLAT_RemoveTree(const char* path);

struct TPlatDirEntry
{
    std::string name;             // bare name
    bool isDir = false;
};
// Entries of `folder` whose names match `pattern`, in name order. "." and ".." are listed
// like any other folder when the pattern matches them (callers that walk folders skip
// them). A plain name (no wildcard) that exists in its own case yields that entry alone.
// False (and an empty list) when the folder cannot be read.
bool PLAT_ListDir(const char* folder, const char* pattern, std::vector<TPlatDirEntry>& out);
// The same for a pattern with its folder in front ("Data\T_*_x.tpl"); a pattern without a
// folder part lists the current folder. `folderOut`, when given, receives the folder part
// as passed (with its trailing separator; empty when there is none).
bool PLAT_FindMatches(const char* pathPattern, std::vector<TPlatDirEntry>& out,
                      std::string* folderOut = nullptr);

// ---- Streams -----------------------------------------------------------------------------
// fopen with the path resolved as above; `mode` is an fopen mode ("rb", "r+b", "wb", "w+b",
// "ab", "a+b"). Null when it cannot be opened.
FILE* PLAT_FOpen(const char* path, const char* mode);
// 64-bit seek (whence SEEK_SET / SEEK_CUR / SEEK_END) and tell; tell gives -1 on failure.
bool PLAT_FSeek(FILE* f, int64_t offset, int whence);
int64_t PLAT_FTell(FILE* f);
// Length of the open file in bytes (pending writes included), -1 on failure.
int64_t PLAT_FSize(FILE* f);
// Flushes the stream, cuts the file at `position` and leaves the stream there.
bool PLAT_FTruncate(FILE* f, int64_t position);
// Flushes the stream and commits the file to disk.
bool PLAT_FSync(FILE* f);

// ---- Raw descriptors (the log writes through these: one write call per line) --------------
enum
{
    PLAT_FD_READ = 0x1,
    PLAT_FD_WRITE = 0x2,       // both bits: read and write
    PLAT_FD_CREATE = 0x4,      // create when missing (permission rw for owner, r for others)
    PLAT_FD_TRUNCATE = 0x8,
    PLAT_FD_APPEND = 0x10,
};
// A descriptor, or -1 (last error set).
int PLAT_FdOpen(const char* path, int flags);
// Bytes written / read, -1 on failure. Write retries short writes and interruptions.
int64_t PLAT_FdWrite(int fd, const void* data, size_t n);
int64_t PLAT_FdRead(int fd, void* data, size_t n);
bool PLAT_FdSync(int fd);
bool PLAT_FdClose(int fd);

// ---- Temporary files and safe saving -------------------------------------------------------
// Creates a new empty file with a unique name "<folder>/<prefix>XXXXXX" and returns its path.
bool PLAT_MakeTempFile(const char* folder, const char* prefix, std::string& pathOut);
// Creates a new folder "<parent>/<prefix>XXXXXX" (parent null: $TMPDIR, else /tmp).
bool PLAT_MakeTempDir(const char* parent, const char* prefix, std::string& pathOut);

// Writes a file so that a reader sees either the old contents or the new ones, never a
// torn mix: the data go to a temporary file beside the target, which is flushed, committed
// to disk and renamed over the target by Commit. Destroying the writer without a successful
// Commit deletes the temporary file and leaves the old target untouched.
class CPlatSafeWriter
{
public:
    CPlatSafeWriter() = default;
    ~CPlatSafeWriter();
    CPlatSafeWriter(const CPlatSafeWriter&) = delete;
    CPlatSafeWriter& operator=(const CPlatSafeWriter&) = delete;

    // Opens the temporary stream for `targetPath`; false when it cannot be created.
    bool Open(const char* targetPath);
    // The stream to write to (null when not open).
    FILE* Stream() const { return m_file; }
    bool Write(const void* data, size_t n);
    // Flush, fsync, close, rename over the target. False (old target kept) when any
    // step or an earlier write failed.
    bool Commit();
    // After a failed write (a full disk): keeps the first `bytes` of what was written as the
    // target, dropping whatever the stream had not written yet. False (temporary file gone)
    // when even that fails.
    bool CommitFirst(int64_t bytes);
    // Drops the temporary file.
    void Abandon();

private:
    // Renames the closed temporary file over the target when `ok`, drops it otherwise.
    bool Finish(bool ok);

    FILE* m_file = nullptr;
    bool m_failed = false;
    std::string m_target;
    std::string m_temp;
};

// Saves a whole file through CPlatSafeWriter.
bool PLAT_SaveFileSafely(const char* path, const void* data, size_t n);
// True for the name (no folder) of a temporary file CPlatSafeWriter makes: "." + the target's
// name + ".tmp" + six letters or digits. A kill during a save leaves one behind.
bool PLAT_IsSafeWriterTempName(const char* name);

// ---- Instance lock ---------------------------------------------------------------------------
// Takes an exclusive advisory lock on the file (created when missing, never truncated) and
// keeps it while the process lives or until PLAT_UnlockFile. 1: locked, *pHandle set;
// 0: another process holds it; -1: the file cannot be opened. The kernel drops the lock of a
// process that dies, so a killed run never leaves a stale lock.
int PLAT_TryLockFile(const char* path, int* pHandle);
void PLAT_UnlockFile(int handle);
// Reads a whole file; false when it cannot be read.
bool PLAT_ReadWholeFile(const char* path, std::string& out);
