// The one gate for file access: CFile / CFileDisk streams, the FileSystem operations that open,
// test, create, delete, copy and move files by name and folder (logging what they do),
// CFindFile wildcard scans, whole-file readers and small path helpers.
//
// Names and folders are passed separately; a folder may be null, and then the name is used as it
// stands (relative names resolve against the program folder, the current folder). Paths are
// built with '\' as the rest of the program builds them; the platform layer turns them into
// OS paths and matches names case-insensitively. Nothing here throws: failures are return
// values plus log lines.
#pragma once
#include <cstdint>
#include <cstdio>

class CStr;
class CPlatSafeWriter;

// Modes of CFileDisk::Open and FileSystem::Open.
enum
{
    FILE_MODE_READ = 0,    // "rb"
    FILE_MODE_WRITE = 1,   // a new file written whole: goes to a temporary name, renamed on Close
    FILE_MODE_UPDATE = 2,  // "r+b"
    FILE_MODE_APPEND = 3,  // "ab"
};

// Origins of CFile::Seek. Note the order: 0 is the current position, 1 the start.
enum
{
    FILE_SEEK_CURRENT = 0,
    FILE_SEEK_START = 1,
    FILE_SEEK_END = 2,
};

// An abstract open file. Owned by whoever opened it; FileSystem::Close closes and deletes it.
class CFile
{
public:
    CFile() = default;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Returns the number of bytes read.
    virtual int Read(void* buffer, int n) = 0;
    // Returns the number of bytes written; the base writes nothing.
    virtual int Write(const void* buffer, int n);
    // Writes the text and CR LF; the base does nothing.
    virtual void WriteLine(const char* text);
    // Returns 0 on success. Origins: FILE_SEEK_*; any other value counts from the start.
    virtual int Seek(int64_t offset, int origin) = 0;
    virtual int64_t Tell() = 0;
    virtual int64_t GetSize() = 0;
    // Cuts the file at the position (from the start).
    virtual void Truncate(int64_t position) = 0;
    // Hands what was written so far to the system (it survives the process); the base has
    // nothing to hand over.
    virtual bool Flush() { return true; }
    virtual ~CFile();
    virtual void Close();

    // The text's bytes, no terminator, no line end.
    void WriteString(const char* text);
    bool IsOpen() const { return m_bOpen; }

protected:
    bool m_bOpen = false;
};

// A buffered binary stream of the C library.
// FILE_MODE_WRITE never touches the named file until Close: the data goes to a temporary name
// beside it, and Close flushes it to disk and renames it over the old file, so a crash or a full
// disk leaves the old file intact.
class CFileDisk : public CFile
{
public:
    CFileDisk();
    ~CFileDisk() override;

    // Closes any open stream, then opens the path in binary mode (FILE_MODE_*).
    bool Open(const char* path, int mode);

    int Read(void* buffer, int n) override;
    int Write(const void* buffer, int n) override;
    void WriteLine(const char* text) override;
    int Seek(int64_t offset, int origin) override;
    int64_t Tell() override;
    int64_t GetSize() override;
    void Truncate(int64_t position) override;
    bool Flush() override;
    void Close() override;
    // Close that reports the outcome: for FILE_MODE_WRITE, false when the new file could not be
    // committed and renamed over the target (the old file then stays, the temporary one is gone).
    bool CloseChecked();
    // For FILE_MODE_WRITE after a failed write: keeps the first `bytes` written as the new file
    // (a negative count keeps all, as CloseChecked). False when not even those could be kept.
    bool CloseKeeping(int64_t bytes);

private:
    std::FILE* m_pStream = nullptr;          // owned (for FILE_MODE_WRITE, the writer's stream)
    CPlatSafeWriter* m_pWriter = nullptr;    // owned; FILE_MODE_WRITE only
};

// Raw stream opener. Codes: 0 "rb" (also any unknown code), 1 "r+b", 2 "wb", 3 "w+b", 4 "ab",
// 5 "a+b". The path is a program path ('\' allowed). Returns whether the stream opened.
bool FileOpenRaw(std::FILE** ppStream, const char* path, int code);

// One match of a CFindFile scan: the bare name and PathJoin(folder, name).
struct TFindEntry
{
    const char* name;
    const char* path;
};

// Scans the entries of a folder that match a wildcard pattern ("*.*" matches every name).
// "." and ".." are returned like any other folder; callers that list folders skip them.
class CFindFile
{
public:
    enum
    {
        KIND_FILES = 0,
        KIND_DIRS = 1,
    };
    CFindFile();
    ~CFindFile();
    CFindFile(const CFindFile&) = delete;
    CFindFile& operator=(const CFindFile&) = delete;

    // With a folder scans PathJoin(folder, pattern); without one the pattern's own folder part.
    const TFindEntry* FindFirst(const char* pattern, int kind, const char* folder);
    const TFindEntry* FindNext();

private:
    void Reset();
    CStr* m_pFolder;           // owned
    char* m_pName = nullptr;   // new[]
    char* m_pPath = nullptr;   // new[]
    void* m_pScan = nullptr;   // the platform's listing, null when no scan runs
    int m_Kind = KIND_FILES;
    TFindEntry m_Entry{nullptr, nullptr};
};

// File operations by name and folder. Stateless; every folder may be null.
class FileSystem
{
public:
    // A new open CFile, or null. Logs "File opened <path>" or "Cannot open file <path>".
    static CFile* Open(const char* name, const char* folder, int mode);
    // Closes and deletes *ppFile and sets it to null; null does nothing.
    static void Close(CFile** ppFile);
    // At least one file (not folder) matches the name or pattern.
    static bool Exists(const char* name, const char* folder);
    // At least one folder matches.
    static bool DirExists(const char* name, const char* folder);
    // Creates the last level of the folder; true when it exists afterwards.
    static bool CreateDir(const char* name, const char* folder);
    // Deletes every matching file (logging each); true when at least one was deleted.
    static bool Delete(const char* name, const char* folder);
    // Copy and move, replacing an existing destination.
    static bool Copy(const char* srcName, const char* srcFolder, const char* dstName, const char* dstFolder);
    static bool Move(const char* srcName, const char* srcFolder, const char* dstName, const char* dstFolder);
    // Renames a file the program cannot read to "<name>.damaged-<yyyymmdd-hhmmss>" (with "-2",
    // "-3"... when that exists) in its folder, so that writing a fresh file under the name
    // destroys nothing. *pKeptName (may be null) receives the new name. False when it stays.
    static bool KeepDamaged(const char* name, const char* folder, CStr* pKeptName);
    // Opens the file for reading to measure it (logs as Open does); -1 when it cannot.
    static int GetFileSize(const char* name, const char* folder);
    // From the file's attributes; -1 when missing. Logs nothing.
    static int64_t GetFileSize64(const char* path);
    // True when a name from outside may become a file's name (PLAT_FileNameProblem); otherwise
    // logs "<what> name <name> refused: <why>" with control characters shown as \xNN.
    static bool IsNewFileNameAllowed(const char* name, const char* what, size_t reserve = 0);
    // Last write time in 100-ns units since 1601-01-01 UTC; 0 when unavailable.
    static int64_t GetFileWriteTime(const char* name, const char* folder);
    // The last write time split into UTC parts; any pointer may be null. All 0 when unavailable.
    static void GetFileDate(const char* name, const char* folder, int* pYear, int* pMonth, int* pDay,
                            int* pHour = nullptr, int* pMinute = nullptr, int* pSecond = nullptr);
};

// The one instance, created by the main object's Init (FileSystem's operations work without it).
extern FileSystem* g_pFileSystem;

// The whole file plus a terminating 0 (new[]); an empty text and size 0 when it cannot be opened.
char* ReadTextFile(const char* name, const char* folder, int* pSize = nullptr);
// The whole file (new[]), or null and size 0.
char* ReadBinaryFile(const char* name, const char* folder, int* pSize);

// name = text after the last '/', ':' or '\' (searched from the second-to-last character);
// folder = the rest, keeping its trailing separator. Either pointer may be null.
void SplitPath(const char* path, CStr* pName, CStr* pFolder);
// The text after the last '.'; the whole path when there is none.
const char* ExtensionOfPath(const char* path);
// out = prefix + (at most 12 ASCII letters of base) [+ counter 1..199] + suffix, the first such
// name that does not exist in the folder. Returns false, logs, and leaves out empty when every
// try exists.
bool MakeUniqueFileName(CStr* pOut, const char* folder, const char* prefix, const char* base, const char* suffix);
