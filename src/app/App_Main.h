// The program's entry flow: start-up switches, the one-shot tools they select, the start of
// the simulator, the frame loop and the shut-down in a fixed, logged order, and the exit and
// restart requests any code may make. src/main.cpp only moves to the program folder and calls
// AppMain; the pieces are separate so tests and benchmarks can drive them.
//
// Everything runs on the main thread. Exit codes: 0 for a normal end (and for the one-shot
// tools that succeeded), non-zero for every failure.
#pragma once
#include "core/Str.h"

// ---- Program-wide state set from the command line ----
struct TAppSwitches
{
    bool reset = false;               // -r
    bool startScenario = false;       // -s
    bool download = false;            // -download
    bool upload = false;              // -upload
    bool dbgs = false;                // -DBGS
    bool certificateDebug = false;    // -certificate_debug
    bool poCreate = false;            // -POcreate
    bool poConvertToTxt = false;      // -POconvert_to_txt
    bool poConvertToPo = false;       // -POconvert_to_po
    bool poMerge = false;             // -POmerge
    bool plugin = false;              // -plugin
};
extern TAppSwitches g_AppSwitches;
// Only argv[1] is ever a switch; it is compared ignoring case. Later arguments are operands.
TAppSwitches ParseAppSwitches(int argc, const char* const* argv);
// When the output folder looked for first could not be used: a log line and a message naming it,
// why, and the folder taken instead. Nothing otherwise.
void ReportOutputFolderMoved();

extern CStr g_AppExePath;          // argv[0] as given
extern CStr g_AppExeFileName;      // its part after the last '/' or '\'
extern CStr g_StartScenario;       // operand of -s; the fly screen clears it once used
extern CStr g_PluginFolder;        // operand of -plugin
extern bool g_bCrashDetected;      // the crash marker was found at an argument-less start

// ---- Exit and restart ----
// 0 run, 1 exit requested, 2 exit (the loop ends at the top of the next frame).
extern int g_nAppExitState;
extern int g_bRestartRequested;
// restart: 0 no, 1 yes, 2 leave the earlier choice unchanged.
void RequestAppExit(int restart);
// An exit that ends the run as failed: the program returns `code` (non-zero) after the shut-down.
void RequestAppExitWithCode(int code);
extern int g_nAppExitCode;
void ProcessExitRequest();

// ---- First-frames trace ----
extern bool g_bTraceFirstCycles;
// One log line (category "TRACE_FIRST_CYCLES") while the first frames run.
void TraceFirstCycles(const char* step);

// ---- Entry ----
// The whole program: start-up, the loop, shut-down, restart. Returns the exit code.
int AppMain(int argc, const char* const* argv);

// The same in three steps for the benchmark: AppStartUp returns -1 when the simulator runs
// (call AppRunFrame until it returns false, then AppShutDown), else the exit code of a
// program that already ended (a tool, or a failure).
int AppStartUp(int argc, const char* const* argv);
bool AppRunFrame();
int AppShutDown();
