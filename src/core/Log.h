// The program's log: one text file per run in the LOG folder, written one line at a time.
//
// Every subsystem reports through LogMsg with its source position, a flag word, an upper-case
// category ("FILE", "CONFIG", ...) and a printf-style message. A written line looks like
//   02/03/25<TAB>14:05:09<TAB>INFO<TAB>src\core\Config.cpp(12)      CONFIG<TAB>x=5<CR><LF>
// with the source field padded with blanks to column 40. Before OpenLog (and after a failed
// reopen) lines are shown in message boxes instead. Everything runs on the program's one thread.
#pragma once

// ---- Flag word bits ----
constexpr unsigned LOG_ERROR = 0x1;            // level "ERROR"
constexpr unsigned LOG_WARN = 0x2;             // level "WARN"
constexpr unsigned LOG_INFO = 0x4;             // level "INFO" (none of the three: "???")
constexpr unsigned LOG_ALWAYS = 0x100;         // write the line
constexpr unsigned LOG_DEBUG = 0x200;          // write the line only when the "DEBUG" marker exists
constexpr unsigned LOG_ASSERT = 0x10000;       // tag "ASSERT"
constexpr unsigned LOG_FLUSH = 0x1000000;      // tag "FLUSH" and commit the file to disk after the line
constexpr unsigned LOG_KEEP_OPEN = 0x2000000;  // end the line with "  [": a later LogDoneOK closes it
constexpr unsigned LOG_LAST_ERROR = 0x8000000;     // append " GetLastError()=<code> <name>" (errno)
constexpr unsigned LOG_LAST_ERROR_B = 0x10000000;  // the same; both bits exist in callers
constexpr unsigned LOG_AUX1 = 0x20000000;      // append to "Log_Aux1.txt" instead of the log file

// ---- The flag words used throughout the program ----
constexpr unsigned LOGF_INFO = LOG_ALWAYS | LOG_INFO;                          // 260
constexpr unsigned LOGF_WARN = LOG_ALWAYS | LOG_WARN;                          // 258
constexpr unsigned LOGF_ERROR = LOG_ALWAYS | LOG_ERROR;                        // 257
constexpr unsigned LOGF_ASSERT = LOG_ALWAYS | LOG_ERROR | LOG_ASSERT;          // 65793
constexpr unsigned LOGF_PLAIN = LOG_ALWAYS;                                    // 256
constexpr unsigned LOGF_DEBUG = LOG_DEBUG | LOG_INFO;                          // 516
constexpr unsigned LOGF_INFO_OPEN = LOGF_INFO | LOG_KEEP_OPEN;                 // 33554692
constexpr unsigned LOGF_INFO_OPEN_FLUSH = LOGF_INFO_OPEN | LOG_FLUSH;          // 50331908
constexpr unsigned LOGF_INFO_SYSERR = LOGF_INFO | LOG_LAST_ERROR_B;            // 268435716
constexpr unsigned LOGF_ERROR_SYSERR = LOGF_ERROR | LOG_LAST_ERROR_B;          // 268435713
constexpr unsigned LOGF_DEBUG_AUX = LOGF_DEBUG | LOG_AUX1;                     // 603980292

#if defined(__GNUC__)
#define KORVANE_PRINTF_FORMAT(fmtIndex, firstArg) __attribute__((format(printf, fmtIndex, firstArg)))
#else
#define KORVANE_PRINTF_FORMAT(fmtIndex, firstArg)
#endif

// Writes one line (see the file-top note). `file` is the caller's __FILE__: the source root
// (KORVANE_SOURCE_ROOT) is cut off and '/' written as '\'. An empty `file` writes only the
// category and CR LF, which is how a line left open is closed. A call made while another
// LogMsg is running on the same thread (from a message box's event loop) is dropped.
void LogMsg(int line, const char* file, unsigned flags, const char* category, const char* fmt, ...)
    KORVANE_PRINTF_FORMAT(5, 6);

// Shorthand for the usual call: LOGMSG(LOGF_INFO, "FILE", "File opened <%s>", path);
#define LOGMSG(flags, category, ...) LogMsg(__LINE__, __FILE__, (flags), (category), __VA_ARGS__)

// Closes a line left open by LOG_KEEP_OPEN with "OK]" and CR LF (an empty line when none is open).
void LogDoneOK();

// Opens the log: deletes any old file at `path`, creates it anew and writes the opening lines
// (debug and flush state from the "DEBUG" and "FLUSH" markers in the LOG folder). Deletes
// "Log_Aux1.txt" in the LOG folder.
// Returns false when the file cannot be created; the failure has then been shown in a message
// box ("Cannot open file ..."), and `main` must end the program with a non-zero exit code.
bool OpenLog(const char* path);

// Closes the log file; later lines go to message boxes.
void CloseLog();

// Around an external program that appends to the log file itself (the model converter):
// rule lines, close; reopen for appending, rule lines. A failed reopen leaves the log closed.
void LogCloseForExternalWrite();
void LogReopenAfterExternalWrite();

// Logs the text of a message box the caller shows itself (line 0, file "log", LOGF_INFO,
// category "MSGBOX"). The text is written as it stands, never used as a format; no second
// box appears while no log file is open.
void LogMsgBoxText(const char* text);

// True while a log file is open.
bool LogIsOpen();
// The debug flag ("DEBUG" marker found by OpenLog): lets callers skip building debug texts.
bool LogIsDebug();
