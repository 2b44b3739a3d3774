// Starting the real program for a benchmark: throw-away user folders, a child process started
// from exec on as a user starts it, or the program run in-process and ended as it ends.
#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

struct TBenchChild
{
    pid_t pid = -1;
    std::chrono::steady_clock::time_point started;
};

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
// True when an X display is there to draw in.
bool BenchHasDisplay();
// fork + exec of `exe` with `args`, the caller's environment plus `env`, output to /dev/null,
// in `cwd` when not empty; `closeFd` (when >= 0) is closed in the child. The clock starts just
// before the fork.
TBenchChild BenchSpawn(const std::string& exe, const std::vector<std::string>& args,
                       const std::vector<std::string>& env, int closeFd, const std::string& cwd);
// Waits for an ended (or killed) child; its peak resident memory in MiB, and its processor
// seconds (user + system, all its threads) in *pCpu when asked: on a loaded machine they vary
// less than the elapsed time.
double BenchReap(pid_t pid, double* pCpu = nullptr);
// The value below which the fraction p of the values lie (nearest rank); 0 for none.
double BenchPercentile(std::vector<double> values, double p);
// Ends the program started in-process with AppStartUp as a user's exit would.
void BenchEndProgram();
