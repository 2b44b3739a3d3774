// The operating-system version lines of the start-up log, the program's version line and the
// credits tables.
#pragma once

// Logs the OS version three ways (category "WinVer", INFO): the kernel's, the release's, and
// the release description read from the registry key Windows keeps it under (filled on Linux
// from the OS release information).
void LogWindowsVersion();
// Major, minor and build number of the running system and its service-pack text (on Linux the
// kernel release's extra text, in a static buffer). Any pointer may be null.
void GetWindowsVersionRtl(int* pMajor, int* pMinor, int* pBuild, const char** ppServicePack);
void LogWindowsVersionRegistry();

// "Korvane RC v6.41 Build 42310"
const char* GetVersionLine();
// Logs the version line (INFO, category "INIT"); main calls it right after OpenLog.
void LogVersion();

// Credits: 53 lines each; a line beginning with "*1" is a heading, "*2" an item, other lines are
// shown as they are.
const char* const* GetCreditsSpanish(int* pCount);
const char* const* GetCreditsEnglish(int* pCount);
