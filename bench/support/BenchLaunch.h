// Starting the real program for a benchmark: throw-away user folders, a child process started
// from exec on as a user starts it, or the program run in-process and ended as it ends.
#pragma once

#include "core/DirTable.h"

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

// A program a benchmark started (fork + exec). It is ended when this goes, whatever happened
// before: killed when still running, then reaped, so that no copy is left drawing and slowing
// down the benchmarks after it.
class CBenchChild
{
public:
    // `exe` with `args`, the caller's environment plus `env` ("NAME=value"), output to
    // /dev/null, in `cwd` when not empty; `closeFd` (when >= 0) is closed in the child. The
    // clock starts just before the fork.
    CBenchChild(const std::string& exe, const std::vector<std::string>& args, const std::vector<std::string>& env,
                int closeFd = -1, const std::string& cwd = "");
    ~CBenchChild();
    CBenchChild(const CBenchChild&) = delete;
    CBenchChild& operator=(const CBenchChild&) = delete;

    pid_t Pid() const { return m_Pid; }
    std::chrono::steady_clock::time_point Started() const { return m_Started; }
    double SecondsSinceStart() const;
    // False once the program has ended by itself (it is reaped then) or was ended.
    bool Running();
    // Kills the program when it still runs and reaps it; returns its peak resident memory in
    // MiB, and its processor seconds (user + system, all its threads) in *pCpu when asked. A
    // second call returns the figures of the first.
    double End(double* pCpu = nullptr);
    // True when it ended by itself with exit code 0 (false while it runs or after a kill).
    bool EndedCleanly() const { return m_bReaped && m_bExitedZero; }
    // Its resident memory now and its peak so far (VmRSS, VmHWM) in MiB; 0 when unknown.
    double ResidentMiB() const;
    double PeakResidentMiB() const;

private:
    void Reap(int options);

    pid_t m_Pid = -1;
    std::chrono::steady_clock::time_point m_Started;
    bool m_bReaped = false;
    bool m_bExitedZero = false;
    double m_PeakMiB = 0.0;
    double m_Cpu = 0.0;
};

// How a start watched up to its first visible window went.
enum class EBenchWindow
{
    SHOWN,      // a visible window of the program came up
    ENDED,      // the program ended before it showed one
    TIMED_OUT,  // none came up within the time given
};

// Waits until the child shows a visible window (asked of the X server with xdotool, every
// 10 ms), ends by itself or `limitSeconds` pass. *pSeconds: from the start to that moment.
EBenchWindow BenchWaitForWindow(CBenchChild& child, double limitSeconds, double* pSeconds);
// The text a benchmark reports for an outcome other than SHOWN.
const char* BenchWindowFailure(EBenchWindow outcome);

// A fresh folder with "data" and "config" below it, so that each start is a first start alike;
// "" when it cannot be made.
std::string BenchFreshHome(const char* prefix);
// The user folders of `home` and the quiet settings every run uses, as "NAME=value".
std::vector<std::string> BenchUserEnv(const std::string& home);
// Settings in `home` that skip the site's intro flight at start (the shipped defaults
// otherwise), as a pilot who goes straight to flying has them. False when they cannot be
// written.
bool BenchSkipIntro(const std::string& home);
// The shipped settings with the pilot "Pilot" selected, the intro skipped or not.
bool BenchWriteSettings(const std::string& home, bool skipIntro);
// CRRCsim's settings in `home` (HOME is `home` for it): its window as large as the X screen,
// which is the size Korvane-RC's window takes. False when they cannot be written.
bool BenchCrrcsimSettings(const std::string& home);
// The X screen's size (xdotool getdisplaygeometry); false without a display.
bool BenchScreenSize(int* pWidth, int* pHeight);
// True when an X display is there to draw in.
bool BenchHasDisplay();
// The value below which the fraction p of the values lie (nearest rank); 0 for none.
double BenchPercentile(std::vector<double> values, double p);
// Ends the program started in-process with AppStartUp as a user's exit would.
void BenchEndProgram();
// The real program started in-process on the fly screen for a frame benchmark: a fresh home with
// the pilot's settings, quiet dialogs and sound, the site's intro flight stopped, the frame
// limiter off and swap interval 0, then the model put in flight and 60 frames run. Returns the
// home (to be removed after BenchEndProgram), "" when the program did not start.
std::string BenchStartInFlight(const char* homePrefix);
// Keeps the model flying: lifted to 150 m above the ground at 20 m/s along its nose whenever it
// sinks below 40 m, and at once when forced.
void BenchKeepInFlight(bool force);

// One swap of the swap logger's file (bench/shim/SwapShim.cpp).
struct TBenchSwap
{
    long number = 0;
    double seconds = 0.0;   // CLOCK_MONOTONIC, the steady clock's
    double cpu = 0.0;       // the program's processor seconds (all threads) at the swap
    std::vector<int> picture;   // 16 x 9 RGB cells, empty when none was taken
};
// The swaps the logger wrote to `path`; a last line cut off by a kill is left out.
std::vector<TBenchSwap> BenchReadSwapLog(const std::string& path);
// The environment that preloads the swap logger writing to `log` (no pictures unless the caller
// adds KORVANE_SWAP_SIZE).
std::vector<std::string> BenchSwapLogEnv(const std::string& log);

// What a program's main thread has used so far (/proc/<pid>/task/<pid>/stat), at a moment of
// the steady clock.
struct TBenchThreadSample
{
    double at = 0.0;          // steady clock seconds, the swap logger's clock
    double cpu = 0.0;         // processor seconds, user + system
    long minorFaults = 0;     // minor page faults
};
// False when the thread cannot be read (the program has ended).
bool BenchSampleMainThread(pid_t pid, TBenchThreadSample* pOut);
// A program's frames between two samples of its main thread: how many swaps the logger noted
// between them, the main thread's processor time and minor page faults a frame, and the median
// frame from swap to swap.
struct TBenchStand
{
    size_t frames = 0;
    double cpuMsPerFrame = 0.0;
    double faultsPerFrame = 0.0;
    double medianMs = 0.0;
};
TBenchStand BenchStandFigures(const TBenchThreadSample& from, const TBenchThreadSample& to,
                              const std::vector<TBenchSwap>& swaps);

// The program's data folders (models, objects, textures, sounds, airfoils, settings) pointed at
// the shipped Data folder of the source tree for as long as this lives, as the program has them
// when it runs; the slots before are put back afterwards.
class CBenchDataFolders
{
public:
    CBenchDataFolders();
    ~CBenchDataFolders();

private:
    const char* m_Saved[DIR_COUNT] = {};
};
