// The log: line building, the log file and its fall-back to message boxes.
//
// The file is written through a raw descriptor, one write call per line, so that a crash loses
// at most the line being written and an external program (the model converter) can append to
// the same file between LogCloseForExternalWrite and LogReopenAfterExternalWrite. The state is
// module-private; the line and message buffers are reused so a call allocates nothing once
// the longest line has been seen.
#include "core/Log.h"

#include <cerrno>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "core/DirTable.h"
#include "core/F_FileSystem.h"
#include "core/Str.h"
#include "platform/Plat_Dialogs.h"
#include "platform/Plat_FS.h"
#include "platform/Plat_Time.h"

#ifndef KORVANE_SOURCE_ROOT
#define KORVANE_SOURCE_ROOT ""
#endif

namespace
{
constexpr int LOG_PATH_MAX = 511;
constexpr int MESSAGE_BUFFER = 10000;
// Date, time, level and source position are padded with blanks to this column.
constexpr int CATEGORY_COLUMN = 40;
const char* const RULE = "-------------------------------------------------------";  // 55 dashes
const char* const BOX_CAPTION = "Korvane RC";

struct TLogState
{
    int fd = -1;
    char path[LOG_PATH_MAX + 1] = "";
    char folder[LOG_PATH_MAX + 1] = "";  // the log file's folder: markers and Log_Aux1.txt
    bool debug = false;
    bool flush = false;
    bool suppressBox = false;
    bool pending = false;
    char pendingFile[LOG_PATH_MAX + 1] = "";
    int pendingLine = 0;
    bool busy = false;
    char message[MESSAGE_BUFFER];
};

TLogState& State()
{
    static TLogState s_State;
    return s_State;
}

// Built on first use, so a log call from another file's static initialiser finds it ready,
// and never freed, so one from a static destructor at exit still has it.
CStr& LineBuffer()
{
    static CStr* s_pLine = new CStr(512);
    return *s_pLine;
}

// Log lines name system errors as the program always has; the errno values that mean the
// same thing are mapped onto those names, any other code keeps its errno name.
const char* LastErrorName(int code)
{
    switch (code)
    {
    case 0: return "OK";
    case ENOENT: return "ERROR_FILE_NOT_FOUND";
    case EACCES:
    case EPERM: return "ERROR_ACCESS_DENIED";
    case EBADF: return "ERROR_INVALID_HANDLE";
    default: return PLAT_ErrorName(code);
    }
}

// Appends the caller's source position relative to the source root, with '\' separators.
void AppendSourceField(CStr& line, const char* file, int sourceLine)
{
    const char* root = KORVANE_SOURCE_ROOT;
    size_t rootLength = strlen(root);
    if (rootLength > 0 && strncmp(file, root, rootLength) == 0)
        file += rootLength;
    int start = line.GetLength();
    line.Append(file);
    // Only the part just appended: the date field holds '/' that must stay.
    for (char* p = line.GetBuffer() + start; *p; ++p)
        if (*p == '/')
            *p = '\\';
    line.AppendFormat("(%d)", sourceLine);
}

void CopyBounded(char* dest, const char* source)
{
    StrCopySafe(dest, LOG_PATH_MAX + 1, source ? source : "");
}

void WriteToFile(int fd, const CStr& line)
{
    // The log reports nothing about its own write failures: there is nowhere left to report.
    (void)PLAT_FdWrite(fd, line.Get(), (size_t)line.GetLength());
}

void AppendToAux(const CStr& line)
{
    CStr path(LOG_PATH_MAX + 1);
    PathJoin(&path, State().folder, "Log_Aux1.txt");
    int fd = PLAT_FdOpen(path, PLAT_FD_WRITE | PLAT_FD_CREATE | PLAT_FD_APPEND);
    if (fd < 0)
        return;
    WriteToFile(fd, line);
    PLAT_FdClose(fd);
}

// Numbers in the log read the same on every machine: while the process locale uses another
// decimal point, the C numeric locale is put in place around the formatting (one thread).
class CNumericLocaleScope
{
public:
    CNumericLocaleScope()
    {
        const lconv* conv = localeconv();
        if (!conv || StrEquals(conv->decimal_point, "."))
            return;
        const char* current = setlocale(LC_NUMERIC, nullptr);
        if (!current || !StrCopySafe(m_saved, sizeof(m_saved), current))
            return;
        m_active = setlocale(LC_NUMERIC, "C") != nullptr;
    }
    ~CNumericLocaleScope()
    {
        if (m_active)
            setlocale(LC_NUMERIC, m_saved);
    }

private:
    char m_saved[256] = "";
    bool m_active = false;
};

bool MarkerExists(const char* name)
{
    return FileExistsInDir(name, State().folder);
}
}  // namespace

void LogMsg(int line, const char* file, unsigned flags, const char* category, const char* fmt, ...)
{
    TLogState& s = State();
    // Lines from helper threads (the update description's reader) wait for the line being
    // written. On one thread a busy flag means this call comes from inside a running one (a
    // message box's event loop): waiting would wait for itself, so the nested line is dropped.
    static std::recursive_mutex s_Lock;
    std::lock_guard<std::recursive_mutex> lock(s_Lock);
    if (s.busy)
        return;
    s.busy = true;

    int lastError = 0;
    bool withLastError = (flags & (LOG_LAST_ERROR | LOG_LAST_ERROR_B)) != 0;
    if (withLastError)
    {
        lastError = PLAT_GetLastError();
        if (lastError != 0)
            PLAT_SetLastError(0);
    }

    CStr& out = LineBuffer();
    out.Empty();
    bool write = (flags & LOG_ALWAYS) || ((flags & LOG_DEBUG) && s.debug);
    if (!write)
    {
        s.busy = false;
        return;
    }
    if (!file)
        file = "";
    if (!category)
        category = "";

    if (file[0])
    {
        TPlatLocalTime now;
        PLAT_LocalTime(now);
        out.AppendFormat("%02d/%02d/%02d\t%02d:%02d:%02d\t", now.month, now.day, now.year % 100, now.hour,
                         now.minute, now.second);
        if (flags & LOG_ERROR)
            out.Append("ERROR\t");
        else if (flags & LOG_WARN)
            out.Append("WARN\t");
        else if (flags & LOG_INFO)
            out.Append("INFO\t");
        else
            out.Append("???\t");
        AppendSourceField(out, file, line);
        if (out.GetLength() < CATEGORY_COLUMN)
            out.Append(Spaces(CATEGORY_COLUMN - out.GetLength()));
        out.Append(category);
        out.AppendChar('\t');
        if (flags & LOG_FLUSH)
            out.Append("FLUSH\t");
        if (flags & LOG_ASSERT)
            out.Append("ASSERT\t");
        s.message[0] = 0;
        if (fmt)
        {
            CNumericLocaleScope cLocale;
            va_list args;
            va_start(args, fmt);
            vsnprintf(s.message, sizeof(s.message), fmt, args);
            va_end(args);
        }
        out.Append(s.message);
        if (withLastError)
            out.AppendFormat(" GetLastError()=%d %s", lastError, LastErrorName(lastError));
    }

    if (s.fd < 0)
    {
        if (!s.suppressBox && !out.IsEmpty())
            PLAT_MessageBox(BOX_CAPTION, out.Get(), PLAT_MB_OK, PLAT_ICON_WARNING);
    }
    else
    {
        // An open line is closed by the next call's category ("OK]" from LogDoneOK), in the log
        // file even when that call goes to the auxiliary file. An error line is then written in
        // full: an error is never swallowed by an open line.
        bool writeLine = true;
        if (s.pending)
        {
            CStr close(category);
            close.Append("\r\n");
            WriteToFile(s.fd, close);
            writeLine = (flags & LOG_ERROR) && file[0];
        }
        if (writeLine)
        {
            CopyBounded(s.pendingFile, file);
            s.pendingLine = line;
            out.Append((flags & LOG_KEEP_OPEN) ? "  [" : "\r\n");
            if (flags & LOG_AUX1)
                AppendToAux(out);
            else
                WriteToFile(s.fd, out);
        }
        if ((flags & LOG_FLUSH) || s.flush)
            PLAT_FdSync(s.fd);
    }

    s.pending = (flags & LOG_KEEP_OPEN) != 0;
    s.busy = false;
}

void LogDoneOK()
{
    LogMsg(-1, "", LOGF_PLAIN, "OK]", "%s", "");
}

bool OpenLog(const char* path)
{
    TLogState& s = State();
    if (s.fd >= 0)
        CloseLog();
    CopyBounded(s.path, path);
    CStr folder(LOG_PATH_MAX + 1);
    SplitPath(s.path, nullptr, &folder);
    CopyBounded(s.folder, folder);

    // Step by step, so that a failure report shows which of the three went wrong.
    PLAT_SetLastError(0);
    int chmodResult = PLAT_SetReadOnly(s.path, false) ? 0 : -1;
    int chmodError = PLAT_GetLastError();
    PLAT_SetLastError(0);
    int unlinkResult = PLAT_DeleteFile(s.path) ? 0 : -1;
    int unlinkError = PLAT_GetLastError();
    PLAT_SetLastError(0);
    s.fd = PLAT_FdOpen(s.path, PLAT_FD_READ | PLAT_FD_WRITE | PLAT_FD_CREATE | PLAT_FD_TRUNCATE);
    int openError = PLAT_GetLastError();
    PLAT_SetLastError(0);
    CStr status(LOG_PATH_MAX + 100);
    status.Format("<%s>   Chmod1(%d,%d)  Unlink(%d,%d)  Open(%d,%d)  ", s.path, chmodResult, chmodError,
                  unlinkResult, unlinkError, s.fd, openError);

    s.pending = false;
    if (s.fd < 0)
    {
        LogMsg(__LINE__, __FILE__, LOGF_ERROR, "LOG", "Cannot open file %s: %s", status.Get(),
               openError ? PLAT_ErrorText(openError).c_str() : "reason unknown");
        return false;
    }
    LogMsg(__LINE__, __FILE__, LOGF_INFO, "LOG", "Hello World! Log file opened");
    LogMsg(__LINE__, __FILE__, LOGF_INFO, "LOG", "Log file opened %s", status.Get());

    CStr shownFolder(s.folder);
    if (shownFolder.GetLength() > 1 && (shownFolder.Right(1)[0] == '\\' || shownFolder.Right(1)[0] == '/'))
        shownFolder.CutRight(1);
    s.debug = MarkerExists("DEBUG");
    s.flush = MarkerExists("FLUSH");
    if (s.debug)
        LogMsg(__LINE__, __FILE__, LOGF_WARN, "LOG",
               "Debug log is enabled (Program may run slow. Delete file %s\\DEBUG to disable)", shownFolder.Get());
    else
        LogMsg(__LINE__, __FILE__, LOGF_INFO, "LOG", "Debug log is disabled");
    if (s.flush)
        LogMsg(__LINE__, __FILE__, LOGF_WARN, "LOG",
               "Log Flush to file is enabled (Program will run slow. Delete file %s\\FLUSH to disable)",
               shownFolder.Get());
    else
        LogMsg(__LINE__, __FILE__, LOGF_INFO, "LOG", "Flush log is disabled");

    FileSystem::Delete("Log_Aux1.txt", s.folder[0] ? s.folder : nullptr);
    return true;
}

void CloseLog()
{
    TLogState& s = State();
    if (s.fd >= 0)
        PLAT_FdClose(s.fd);
    s.fd = -1;
    s.pending = false;
}

void LogCloseForExternalWrite()
{
    LogMsg(__LINE__, __FILE__, LOGF_INFO, "LOG", "%s", RULE);
    LogMsg(__LINE__, __FILE__, LOGF_INFO, "LOG", "Log file closed for external write");
    LogMsg(__LINE__, __FILE__, LOGF_INFO, "LOG", "%s", RULE);
    CloseLog();
}

void LogReopenAfterExternalWrite()
{
    TLogState& s = State();
    if (s.fd >= 0)
        return;
    s.fd = PLAT_FdOpen(s.path, PLAT_FD_WRITE | PLAT_FD_APPEND);
    if (s.fd < 0)
    {
        // One box rather than three rule lines in boxes.
        LogMsg(__LINE__, __FILE__, LOGF_ERROR_SYSERR, "LOG", "Cannot reopen log file %s", s.path);
        return;
    }
    LogMsg(__LINE__, __FILE__, LOGF_INFO, "LOG", "%s", RULE);
    LogMsg(__LINE__, __FILE__, LOGF_INFO, "LOG", "Log file reopened after external write");
    LogMsg(__LINE__, __FILE__, LOGF_INFO, "LOG", "%s", RULE);
}

void LogMsgBoxText(const char* text)
{
    TLogState& s = State();
    bool old = s.suppressBox;
    s.suppressBox = true;
    LogMsg(0, "log", LOGF_INFO, "MSGBOX", "%s", text ? text : "");
    s.suppressBox = old;
}

bool LogIsOpen()
{
    return State().fd >= 0;
}

bool LogIsDebug()
{
    return State().debug;
}
