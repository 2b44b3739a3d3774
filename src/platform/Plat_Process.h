// Starting other programs and loading shared libraries.
//
// Programs are started with posix_spawn and an argument vector, never through a shell and
// never from a command line assembled from strings, so no text from outside can change
// what runs.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Starts argv[0] (looked up in PATH when it has no '/') with the given arguments. With
// `wait`, waits for it and stores its exit code in `exitCode` (128 + signal number when a
// signal ended it). Without `wait` the child is left to run; later calls collect the
// children that have ended. False when it could not be started.
bool PLAT_Spawn(const std::vector<std::string>& argv, bool wait, int* exitCode = nullptr);
// Starts a program, reads what it writes to its standard output until it ends, and gives
// its exit code. Its standard error is passed through.
bool PLAT_SpawnCapture(const std::vector<std::string>& argv, std::string& stdoutText,
                       int* exitCode = nullptr);
// Limits this process from now on, for a child that reads data it cannot trust: its address
// space may grow by at most `extraBytes` beyond what it has mapped now (allocations past that
// fail), its processor time is `cpuSeconds` (then the system ends it), and it leaves no core
// file. False when a limit could not be set.
bool PLAT_LimitOwnResources(uint64_t extraBytes, unsigned cpuSeconds);
// For an exit code as PLAT_Spawn and CPlatChild give them: true when the processor-time limit
// ended the child; the signal's description ("Segmentation fault") when a signal ended it,
// empty otherwise.
bool PLAT_EndedByCpuLimit(int exitCode);
std::string PLAT_SignalText(int exitCode);
// True when `name` is an executable file in a PATH folder (or the path given).
bool PLAT_FindProgram(const char* name, std::string* pathOut = nullptr);
// Opens a web address in the user's browser through xdg-open; does not wait.
bool PLAT_OpenURL(const char* url);

// Shared libraries. PLAT_LibOpen gives null on failure; PLAT_LibError then describes why.
void* PLAT_LibOpen(const char* path);
void* PLAT_LibSymbol(void* lib, const char* name);
void PLAT_LibClose(void* lib);
std::string PLAT_LibError();

