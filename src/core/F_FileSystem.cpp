// Files and the file system: CFile, CFileDisk, CFindFile, FileSystem and the whole-file readers.
//
// OS work goes through the platform layer (src/platform/Plat_FS.h), which turns the program's
// '\' paths into OS paths and finds names without regard to case. What the program sees here
// is what it always saw: names and folders passed apart, a log line for every open and every
// failure, and Windows' wildcard rules.
#include "core/F_FileSystem.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/DirTable.h"
#include "core/Log.h"
#include "core/Str.h"
#include "platform/Plat_FS.h"
#include "platform/Plat_Time.h"

// Turns name and folder pairs into paths, keeps joined names inside their folder, and opens,
// finds, copies, moves and deletes files through the platform layer. An opened file is a heap
// object that reads or writes a C stream. In write mode a separate writer owns that stream and
// decides at close whether the new contents replace the old ones, so how a file is closed matters
// as much as what was written. Searches take all matches at once and hand them out one by one;
// existence tests and deletion are built on them. The whole-file readers at the end use the same
// open and close path.
FileSystem* g_pFileSystem = nullptr;

namespace
{
const char* OrEmpty(const char* text)
{
    return text ? text : "";
}

// A name joined to a folder must stay inside it: a name taken from a data file must not reach
// files elsewhere ("..\..\x", "/etc/x"). Without a folder the caller gives a whole path.
bool IsNameAllowed(const char* name, const char* folder)
{
    // A null or empty folder lifts the check, so the name is then taken as the caller's own whole
    // path.
    if (!folder || !folder[0])
        return true;
    if (PLAT_IsContainedName(name))
        return true;
    LogMsg(__LINE__, __FILE__, LOGF_ASSERT, "FILE", "Refused file name <%s> outside folder <%s>", OrEmpty(name),
           folder);
    return false;
}

void JoinedPath(CStr* pOut, const char* name, const char* folder)
{
    // Only a null folder skips the join; an empty one still goes through PathJoin.
    if (folder)
        PathJoin(pOut, folder, OrEmpty(name));
    else
        pOut->Assign(OrEmpty(name));
}

// Civil date from a day count since 1970-01-01 (proleptic Gregorian calendar).
void CivilFromDays(int64_t days, int* pYear, int* pMonth, int* pDay)
{
    days += 719468;
    // Floor division: C++ rounds toward zero, so a negative count is shifted first. Day -1 gives
    // (-1 - 146096) / 146097 = -1, which keeps dayOfEra within 0..146096.
    int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    int64_t dayOfEra = days - era * 146097;
    // Takes the leap days out before dividing by 365. On the last day of an era, 146096 - 100 + 4
    // - 1 = 145999 gives year 399; without the last term it would be 146000 and give year 400.
    int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Years run from March here, so a leap day comes last and month lengths follow a 153-day
    // pattern over five months. Day count 0 becomes 719468: era 4, dayOfEra 135080, yearOfEra 369,
    // dayOfYear 306, mp 10, which is 1 January. January and February belong to the next civil
    // year, hence 369 + 1600 + 1 = 1970.
    int64_t mp = (5 * dayOfYear + 2) / 153;
    int64_t day = dayOfYear - (153 * mp + 2) / 5 + 1;
    int64_t month = mp < 10 ? mp + 3 : mp - 9;
    *pYear = (int)(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    *pMonth = (int)month;
    *pDay = (int)day;
}

// The scan of a CFindFile: the matches of the pattern, taken at FindFirst.
struct TFindScan
{
    std::vector<TPlatDirEntry> entries;
    // Index of the entry to look at next; it also moves past entries of the wrong kind.
    size_t next = 0;
};
}  // namespace

// ---------------------------------------------------------------------------------------------
// CFile

int CFile::Write(const void*, int)
{
    // The base class takes no data and reports 0 bytes written; a class that can write overrides
    // this.
    return 0;
}

void CFile::WriteLine(const char*)
{
}

CFile::~CFile() = default;

// Clears the open flag only. CFileDisk releases its stream first and then calls this.
void CFile::Close()
{
    m_bOpen = false;
}

// Writes the characters without the terminating zero; null text writes nothing.
void CFile::WriteString(const char* text)
{
    if (text)
        Write(text, (int)strlen(text));
}

// ---------------------------------------------------------------------------------------------
// CFileDisk

CFileDisk::CFileDisk() = default;

// The result of the commit is dropped here, so an owner who needs to know about a failed write
// must close the file before destroying it.
CFileDisk::~CFileDisk()
{
    // A file written whole is committed even when its owner forgot to close it.
    CloseChecked();
}

bool FileOpenRaw(std::FILE** ppStream, const char* path, int code)
{
    // Indexed by the raw code: 0 and 1 need an existing file, 2 and 3 empty it, 4 and 5 write at
    // its end. A code outside 0..5 falls back to reading.
    static const char* const s_Modes[] = {"rb", "r+b", "wb", "w+b", "ab", "a+b"};
    const char* mode = (code >= 0 && code < 6) ? s_Modes[code] : s_Modes[0];
    *ppStream = PLAT_FOpen(OrEmpty(path), mode);
    return *ppStream != nullptr;
}

bool CFileDisk::Open(const char* path, int mode)
{
    // Reusing an open object finishes the earlier file first, which commits it if it was being
    // written.
    CloseChecked();
    if (mode == FILE_MODE_WRITE)
    {
        m_pWriter = new (std::nothrow) CPlatSafeWriter;
        if (!m_pWriter || !m_pWriter->Open(OrEmpty(path)))
        {
            delete m_pWriter;
            m_pWriter = nullptr;
            return false;
        }
        // The stream is borrowed from the writer, so it must not be passed to fclose; CloseKeeping
        // goes through the writer instead.
        m_pStream = m_pWriter->Stream();
    }
    else
    {
        // The program's modes 0 read, 2 update, 3 append onto the raw codes 0, 1, 4.
        int code;
        switch (mode)
        {
        case FILE_MODE_READ: code = 0; break;
        case FILE_MODE_UPDATE: code = 1; break;
        case FILE_MODE_APPEND: code = 4; break;
        // An unknown mode fails, but the file that was open before is already closed by then.
        default: return false;
        }
        if (!FileOpenRaw(&m_pStream, path, code))
            return false;
    }
    m_bOpen = true;
    return true;
}

int CFileDisk::Read(void* buffer, int n)
{
    if (!m_pStream || n <= 0)
        return 0;
    // May return fewer bytes than asked for, at the end of the file or on a read error; the two
    // look the same to the caller.
    return (int)fread(buffer, 1, (size_t)n, m_pStream);
}

int CFileDisk::Write(const void* buffer, int n)
{
    if (!m_pStream || n <= 0)
        return 0;
    // Cleared first so that a value left by an earlier call is not reported as the reason for a
    // short write.
    errno = 0;
    const int written = (int)fwrite(buffer, 1, (size_t)n, m_pStream);
    if (written < n && errno != 0)
        PLAT_SetLastError(errno);   // a full disk: the caller's message gives the reason
    return written;
}

void CFileDisk::WriteLine(const char* text)
{
    WriteString(text);
    Write("\r\n", 2);
}

int CFileDisk::Seek(int64_t offset, int origin)
{
    if (!m_pStream)
        return -1;
    // An origin that is neither current nor end counts from the start of the file.
    int whence = origin == FILE_SEEK_CURRENT ? SEEK_CUR : origin == FILE_SEEK_END ? SEEK_END : SEEK_SET;
    return PLAT_FSeek(m_pStream, offset, whence) ? 0 : -1;
}

int64_t CFileDisk::Tell()
{
    return m_pStream ? PLAT_FTell(m_pStream) : -1;
}

int64_t CFileDisk::GetSize()
{
    return m_pStream ? PLAT_FSize(m_pStream) : -1;
}

void CFileDisk::Truncate(int64_t position)
{
    if (!m_pStream)
        return;
    // The position is set first and, if that fails, nothing is cut.
    if (!PLAT_FSeek(m_pStream, position, SEEK_SET) || !PLAT_FTruncate(m_pStream, position))
        LogMsg(__LINE__, __FILE__, LOGF_ERROR_SYSERR, "File", "SetEndOfFile()");
}

// Output is buffered, so a Write that reported all its bytes can still fail here. The system's
// reason is kept for the caller's message.
bool CFileDisk::Flush()
{
    if (!m_pStream)
        return false;
    if (std::fflush(m_pStream) == 0)
        return true;
    PLAT_SetLastError(errno);
    return false;
}

bool CFileDisk::CloseChecked() { return CloseKeeping(-1); }

// A negative count commits everything written; otherwise the writer is asked to commit with that
// count. The count matters only for files opened in write mode; update and append streams are
// simply closed. Calling it with nothing open returns true.
bool CFileDisk::CloseKeeping(int64_t bytes)
{
    bool ok = true;
    if (m_pWriter)
    {
        ok = bytes < 0 ? m_pWriter->Commit() : m_pWriter->CommitFirst(bytes);
        delete m_pWriter;
        m_pWriter = nullptr;
    }
    else if (m_pStream)
    {
        // fclose writes out what is still buffered, so its result can be the first sign of a
        // failed write.
        ok = fclose(m_pStream) == 0;
    }
    m_pStream = nullptr;
    CFile::Close();
    return ok;
}

// Same work as CloseChecked, but a failure ends in the log instead of a return value. Callers that
// must react to it need CloseChecked.
void CFileDisk::Close()
{
    if (!CloseChecked())
        LogMsg(__LINE__, __FILE__, LOGF_ERROR_SYSERR, "FILE", "Cannot write file completely; the old file is kept");
}

// ---------------------------------------------------------------------------------------------
// CFindFile

CFindFile::CFindFile() : m_pFolder(new CStr(260))
{
}

CFindFile::~CFindFile()
{
    Reset();
    delete m_pFolder;
}

// Frees the scan and the last returned strings, so entries handed out earlier become invalid. All
// pointers are set to null, which makes a second call harmless.
void CFindFile::Reset()
{
    delete static_cast<TFindScan*>(m_pScan);
    m_pScan = nullptr;
    delete[] m_pName;
    delete[] m_pPath;
    m_pName = nullptr;
    m_pPath = nullptr;
    m_Entry = TFindEntry{nullptr, nullptr};
}

// Starts a new search and returns its first match, or null. Any earlier search of this object is
// dropped, with the entry it returned.
const TFindEntry* CFindFile::FindFirst(const char* pattern, int kind, const char* folder)
{
    Reset();
    m_Kind = kind;
    CStr full(260);
    JoinedPath(&full, pattern, folder);
    // Full paths are built from the folder part of the whole pattern, which is the folder itself
    // for a plain pattern and stays right for a pattern with folders of its own.
    SplitPath(full, nullptr, m_pFolder);
    TFindScan* scan = new TFindScan;
    PLAT_FindMatches(full, scan->entries);
    m_pScan = scan;
    // The first match goes through the same kind filter as the later ones, so a scan that found
    // only the other kind returns null.
    return FindNext();
}

// Returns the next entry of the wanted kind, or null at the end or before any FindFirst. The entry
// belongs to this object and its strings are replaced by the next match, so copy what must last
// longer.
const TFindEntry* CFindFile::FindNext()
{
    TFindScan* scan = static_cast<TFindScan*>(m_pScan);
    if (!scan)
        return nullptr;
    while (scan->next < scan->entries.size())
    {
        const TPlatDirEntry& e = scan->entries[scan->next++];
        // The scan holds files and folders together; those of the other kind are skipped here.
        if (e.isDir != (m_Kind == KIND_DIRS))
            continue;
        delete[] m_pName;
        delete[] m_pPath;
        m_pName = StrDup(e.name.c_str());
        CStr path(260);
        PathJoin(&path, *m_pFolder, m_pName);
        m_pPath = StrDup(path);
        m_Entry = TFindEntry{m_pName, m_pPath};
        return &m_Entry;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// FileSystem

CFile* FileSystem::Open(const char* name, const char* folder, int mode)
{
    CStr path(260);
    JoinedPath(&path, name, folder);
    // Checked before the file object is created, so a refused name touches nothing on disk.
    if (!IsNameAllowed(name, folder))
        return nullptr;
    CFileDisk* file = new CFileDisk;
    if (!file->Open(path, mode))
    {
        // The reason stays set for the caller's own message.
        const int error = PLAT_GetLastError();
        // The reason is added after ": " only when the error code is not 0.
        LogMsg(__LINE__, __FILE__, LOGF_ASSERT, "FILE", "Cannot open file <%s>%s%s", path.Get(), error ? ": " : "",
               PLAT_ErrorText(error).c_str());
        delete file;
        return nullptr;
    }
    LogMsg(__LINE__, __FILE__, LOGF_INFO, "FILE", "File opened <%s>", path.Get());
    return file;
}

// Closes and deletes the file and clears the caller's pointer, so a second call does nothing.
void FileSystem::Close(CFile** ppFile)
{
    if (!ppFile || !*ppFile)
        return;
    (*ppFile)->Close();
    delete *ppFile;
    *ppFile = nullptr;
}

// True when at least one file matches, so the name may be a pattern; a folder of that name does
// not count.
bool FileSystem::Exists(const char* name, const char* folder)
{
    CFindFile find;
    return find.FindFirst(name, CFindFile::KIND_FILES, folder) != nullptr;
}

bool FileSystem::DirExists(const char* name, const char* folder)
{
    // "X\Data\" names the folder X\Data; a scan of it would look for an empty name.
    CStr trimmed(OrEmpty(name));
    int n = trimmed.GetLength();
    // A lone separator is left as it is, since cutting it would leave an empty name.
    if (n > 1 && (trimmed.Get()[n - 1] == '\\' || trimmed.Get()[n - 1] == '/'))
        trimmed.CutRight(1);
    CFindFile find;
    return find.FindFirst(trimmed, CFindFile::KIND_DIRS, folder) != nullptr;
}

bool FileSystem::CreateDir(const char* name, const char* folder)
{
    CStr path(260);
    JoinedPath(&path, name, folder);
    if (!IsNameAllowed(name, folder))
        return false;
    if (DirExists(name, folder))
    {
        LogMsg(__LINE__, __FILE__, LOGF_INFO, "FILE", "Create Dir OK <%s>. Dir already existed", path.Get());
        // An existing folder counts as success, so callers may ask for it each time they need it.
        return true;
    }
    PLAT_MakeDir(path);
    // A make-directory call that reports success is only trusted when the folder is then found.
    if (DirExists(name, folder))
    {
        LogMsg(__LINE__, __FILE__, LOGF_INFO, "FILE", "New Dir created OK <%s>", path.Get());
        return true;
    }
    LogMsg(__LINE__, __FILE__, LOGF_ASSERT, "FILE", "Create Dir Failed <%s>", path.Get());
    return false;
}

// The name may be a pattern, and every matching file is tried. The matches were collected before
// the first deletion, so removing files does not disturb the loop. True means at least one file is
// gone, not that all are.
bool FileSystem::Delete(const char* name, const char* folder)
{
    if (!IsNameAllowed(name, folder))
        return false;
    bool deletedAny = false;
    CFindFile find;
    for (const TFindEntry* e = find.FindFirst(name, CFindFile::KIND_FILES, folder); e; e = find.FindNext())
    {
        if (PLAT_DeleteFile(e->path) && !PLAT_Exists(e->path))
        {
            LogMsg(__LINE__, __FILE__, LOGF_INFO, "FILE", "Delete File OK <%s>", e->path);
            deletedAny = true;
        }
        else
        {
            LogMsg(__LINE__, __FILE__, LOGF_ASSERT, "FILE", "Delete File FAILED <%s>", e->path);
        }
    }
    return deletedAny;
}

bool FileSystem::Copy(const char* srcName, const char* srcFolder, const char* dstName, const char* dstFolder)
{
    // Both ends are checked before anything is copied, so a bad target name is refused as surely
    // as a bad source.
    if (!IsNameAllowed(srcName, srcFolder) || !IsNameAllowed(dstName, dstFolder))
        return false;
    CStr from(260), to(260);
    JoinedPath(&from, srcName, srcFolder);
    JoinedPath(&to, dstName, dstFolder);
    if (PLAT_CopyFile(from, to))
        return true;
    LogMsg(__LINE__, __FILE__, LOGF_ASSERT, "FILE", "Failed CopyFile From %s\\%s to %s\\%s", OrEmpty(srcFolder),
           OrEmpty(srcName), OrEmpty(dstFolder), OrEmpty(dstName));
    return false;
}

bool FileSystem::Move(const char* srcName, const char* srcFolder, const char* dstName, const char* dstFolder)
{
    if (!IsNameAllowed(srcName, srcFolder) || !IsNameAllowed(dstName, dstFolder))
        return false;
    CStr from(260), to(260);
    JoinedPath(&from, srcName, srcFolder);
    JoinedPath(&to, dstName, dstFolder);
    if (PLAT_MoveFile(from, to))
        return true;
    LogMsg(__LINE__, __FILE__, LOGF_ASSERT, "FILE", "Failed MoveFile From %s\\%s to %s\\%s", OrEmpty(srcFolder),
           OrEmpty(srcName), OrEmpty(dstFolder), OrEmpty(dstName));
    return false;
}

// Renames a damaged file within its own folder so that its contents survive. pKeptName receives
// the new name, or "" when nothing was moved.
bool FileSystem::KeepDamaged(const char* name, const char* folder, CStr* pKeptName)
{
    TPlatLocalTime now;
    PLAT_LocalTime(now);
    CStr base, kept;
    base.Format("%s.damaged-%04d%02d%02d-%02d%02d%02d", OrEmpty(name), now.year, now.month, now.day, now.hour,
                now.minute, now.second);
    kept.AssignStr(base);
    // Two damaged copies within one second must not replace each other.
    for (int n = 2; FileExistsInDir(kept, folder) && n < 100; ++n)
        kept.Format("%s-%d", base.c_str(), n);
    // The loop tries the plain name and then -2 to -99. It can end with the last one taken too, so
    // the name is tested again before the move.
    const bool moved = !FileExistsInDir(kept, folder) && Move(name, folder, kept, folder);
    if (moved)
        LogMsg(__LINE__, __FILE__, LOGF_ERROR, "FILE", "%s cannot be read; it is kept as %s", OrEmpty(name), kept.c_str());
    if (pKeptName)
        pKeptName->Assign(moved ? kept.c_str() : "");
    return moved;
}

// Opens the file to measure it, which writes a log line and applies the name check; -1 when it
// cannot be opened. GetFileSize64 asks the file system without opening.
int FileSystem::GetFileSize(const char* name, const char* folder)
{
    CFile* file = Open(name, folder, FILE_MODE_READ);
    if (!file)
        return -1;
    int64_t size = file->GetSize();
    Close(&file);
    return (int)size;
}

int64_t FileSystem::GetFileSize64(const char* path)
{
    TPlatFileInfo info;
    if (!PLAT_Stat(OrEmpty(path), info) || info.isDir)
        return -1;
    return info.size;
}

// Returns 0 when the path cannot be queried. Folders are not excluded, unlike in GetFileSize64.
int64_t FileSystem::GetFileWriteTime(const char* name, const char* folder)
{
    CStr path(260);
    JoinedPath(&path, name, folder);
    TPlatFileInfo info;
    if (!PLAT_Stat(path, info))
        return 0;
    return info.writeFileTime;
}

void FileSystem::GetFileDate(const char* name, const char* folder, int* pYear, int* pMonth, int* pDay, int* pHour,
                             int* pMinute, int* pSecond)
{
    // These zeros are what the caller gets when the file cannot be queried; month 0 and day 0
    // cannot come from a real date.
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    CStr path(260);
    JoinedPath(&path, name, folder);
    TPlatFileInfo info;
    if (PLAT_Stat(path, info))
    {
        // UTC, as the file time is; no conversion to local time.
        int64_t t = info.writeTimeUnix;
        // Rounds down for times before 1970 as well: t = -1 gives day -1 and 86399 seconds, which
        // is 23:59:59 of the day before.
        int64_t days = (t >= 0 ? t : t - 86399) / 86400;
        int64_t secs = t - days * 86400;
        CivilFromDays(days, &year, &month, &day);
        hour = (int)(secs / 3600);
        minute = (int)(secs / 60 % 60);
        second = (int)(secs % 60);
    }
    if (pYear) *pYear = year;
    if (pMonth) *pMonth = month;
    if (pDay) *pDay = day;
    if (pHour) *pHour = hour;
    if (pMinute) *pMinute = minute;
    if (pSecond) *pSecond = second;
}

// ---------------------------------------------------------------------------------------------
// Whole-file readers and path helpers

namespace
{
// Reads the whole file into new[] with `extra` zero bytes behind it; null when it cannot be opened.
char* ReadWhole(const char* name, const char* folder, int extra, int* pSize)
{
    if (pSize)
        *pSize = 0;
    CFile* file = FileSystem::Open(name, folder, FILE_MODE_READ);
    if (!file)
        return nullptr;
    int64_t size = file->GetSize();
    // An unknown or too large size is treated as 0, giving an empty buffer rather than null.
    // Subtracting extra keeps the size plus the zeros within an int.
    if (size < 0 || size > 0x7fffffff - extra)
        size = 0;
    char* data = new char[(size_t)size + (size_t)extra + 1];
    int got = file->Read(data, (int)size);
    // The zeros start where the read data ends, not at the measured size, so a short read is still
    // terminated correctly.
    memset(data + got, 0, (size_t)extra + 1);
    FileSystem::Close(&file);
    if (pSize)
        *pSize = got;
    return data;
}
}  // namespace

// Never returns null: a file that cannot be opened gives an empty string and size 0. The caller
// frees the result with delete[].
char* ReadTextFile(const char* name, const char* folder, int* pSize)
{
    char* text = ReadWhole(name, folder, 1, pSize);
    if (!text)
    {
        text = new char[1];
        text[0] = 0;
    }
    return text;
}

// Unlike ReadTextFile, returns null when the file cannot be opened, so an empty file can be told
// from a failed open. The caller frees the result with delete[].
char* ReadBinaryFile(const char* name, const char* folder, int* pSize)
{
    return ReadWhole(name, folder, 0, pSize);
}

// The folder keeps its separator: "a\b.txt" gives "b.txt" and "a\", while "X\Data\" gives "Data\"
// and "X\". Without a separator the folder is empty. Either output may be null.
void SplitPath(const char* path, CStr* pName, CStr* pFolder)
{
    path = OrEmpty(path);
    int length = (int)strlen(path);
    // From the second-to-last character: a trailing separator belongs to the name.
    int i = length >= 2 ? length - 2 : -1;
    while (i >= 0 && path[i] != '/' && path[i] != ':' && path[i] != '\\')
        --i;
    if (pName)
        pName->Assign(path + i + 1);
    if (pFolder)
        pFolder->SetSubString(path, 0, i + 1);
}

// Returns a pointer into the argument, not a copy. Without a dot the argument itself comes back,
// null included.
const char* ExtensionOfPath(const char* path)
{
    const char* dot = path ? strrchr(path, '.') : nullptr;
    return dot ? dot + 1 : path;
}

// Finds a free name but does not create the file, so the caller should use it soon. Prefix "My",
// base "Model 3" and suffix ".txt" try "MyModel.txt", then "MyModel1.txt", up to 199. On failure
// the output is emptied.
bool MakeUniqueFileName(CStr* pOut, const char* folder, const char* prefix, const char* base, const char* suffix)
{
    CStr letters(OrEmpty(base));
    letters.KeepChars("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    letters.Truncate(12);
    for (int counter = 0; counter < 200; ++counter)
    {
        if (counter == 0)
            pOut->Format("%s%s%s", OrEmpty(prefix), letters.Get(), OrEmpty(suffix));
        else
            pOut->Format("%s%s%d%s", OrEmpty(prefix), letters.Get(), counter, OrEmpty(suffix));
        // A folder of that name blocks the file as surely as a file does.
        if (!FileExistsInDir(*pOut, folder))
            return true;
    }
    LogMsg(__LINE__, __FILE__, LOGF_ERROR, "FILE", "No unique file name for <%s%s%s> in <%s>", OrEmpty(prefix),
           letters.Get(), OrEmpty(suffix), OrEmpty(folder));
    pOut->Empty();
    return false;
}

// Tests a name for a new file and logs the reason for a refusal; "what" is only the word that
// starts the message.
bool FileSystem::IsNewFileNameAllowed(const char* name, const char* what, size_t reserve)
{
    const char* problem = PLAT_FileNameProblem(name, reserve);
    if (!problem)
        return true;
    CStr shown;
    // The length is tested before each addition, so a last four-character escape can bring the
    // shown text to 303.
    for (const char* p = OrEmpty(name); *p && shown.GetLength() < 300; ++p)
    {
        const unsigned char c = (unsigned char)*p;
        // Control characters are written as codes, a line feed as \x0A, so a refused name cannot
        // break the log line.
        if (c < 0x20 || c == 0x7F)
            shown.AppendFormat("\\x%02X", c);
        else
            shown.AppendChar((char)c);
    }
    LogMsg(__LINE__, __FILE__, LOGF_WARN, "FILE", "%s name <%s> refused: %s", what ? what : "File", shown.c_str(),
           problem);
    return false;
}
