// Child processes with posix_spawn, and dlopen wrappers.
#include "platform/Plat_Process.h"

#include "platform/Plat_FS.h"

#include <cerrno>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
// Children started without waiting; collected by later calls so they do not stay zombies.
std::vector<pid_t> g_unwaited;
std::string g_libError;

void ReapFinished()
{
    for (size_t i = 0; i < g_unwaited.size();)
    {
        if (waitpid(g_unwaited[i], nullptr, WNOHANG) != 0)
            g_unwaited.erase(g_unwaited.begin() + (long)i);
        else
            ++i;
    }
}

std::vector<char*> ArgPointers(const std::vector<std::string>& argv)
{
    std::vector<char*> ptrs;
    for (const std::string& a : argv)
        ptrs.push_back(const_cast<char*>(a.c_str()));
    ptrs.push_back(nullptr);
    return ptrs;
}

int WaitExitCode(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

bool StartChild(const std::vector<std::string>& argv, posix_spawn_file_actions_t* actions, pid_t& pid)
{
    ReapFinished();
    if (argv.empty() || argv[0].empty())
    {
        PLAT_SetLastError(EINVAL);
        return false;
    }
    std::vector<char*> ptrs = ArgPointers(argv);
    int r = posix_spawnp(&pid, ptrs[0], actions, nullptr, ptrs.data(), environ);
    if (r != 0)
    {
        PLAT_SetLastError(r);
        return false;
    }
    return true;
}
} // namespace

bool PLAT_Spawn(const std::vector<std::string>& argv, bool wait, int* exitCode)
{
    pid_t pid;
    if (!StartChild(argv, nullptr, pid))
        return false;
    if (!wait)
    {
        g_unwaited.push_back(pid);
        return true;
    }
    int code = WaitExitCode(pid);
    if (exitCode)
        *exitCode = code;
    return true;
}

bool PLAT_SpawnCapture(const std::vector<std::string>& argv, std::string& stdoutText, int* exitCode)
{
    stdoutText.clear();
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
    {
        PLAT_SetLastError(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    pid_t pid;
    bool started = StartChild(argv, &actions, pid);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (started)
    {
        char buf[4096];
        for (;;)
        {
            ssize_t n = read(fds[0], buf, sizeof buf);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            stdoutText.append(buf, (size_t)n);
        }
    }
    close(fds[0]);
    if (!started)
        return false;
    int code = WaitExitCode(pid);
    if (exitCode)
        *exitCode = code;
    return true;
}

bool PLAT_FindProgram(const char* name, std::string* pathOut)
{
    if (!name || !*name)
        return false;
    auto runnable = [](const std::string& p)
    {
        struct stat st;
        return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(p.c_str(), X_OK) == 0;
    };
    std::string n = name;
    if (n.find('/') != std::string::npos)
    {
        if (!runnable(n))
            return false;
        if (pathOut)
            *pathOut = n;
        return true;
    }
    const char* path = getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t pos = 0;
    while (pos <= dirs.size())
    {
        size_t end = dirs.find(':', pos);
        if (end == std::string::npos)
            end = dirs.size();
        std::string dir = dirs.substr(pos, end - pos);
        std::string full = (dir.empty() ? "." : dir) + "/" + n;
        if (runnable(full))
        {
            if (pathOut)
                *pathOut = full;
            return true;
        }
        pos = end + 1;
    }
    return false;
}

bool PLAT_OpenURL(const char* url)
{
    // A text starting with '-' would reach xdg-open as an option, not as an address.
    if (!url || !*url || url[0] == '-')
    {
        PLAT_SetLastError(EINVAL);
        return false;
    }
    return PLAT_Spawn({"xdg-open", url}, false);
}

void* PLAT_LibOpen(const char* path)
{
    void* lib = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!lib)
    {
        const char* e = dlerror();
        g_libError = e ? e : "dlopen failed";
    }
    return lib;
}

void* PLAT_LibSymbol(void* lib, const char* name)
{
    if (!lib || !name)
        return nullptr;
    dlerror();
    void* sym = dlsym(lib, name);
    if (!sym)
    {
        const char* e = dlerror();
        g_libError = e ? e : std::string("symbol not found: ") + name;
    }
    return sym;
}

void PLAT_LibClose(void* lib)
{
    if (lib)
        dlclose(lib);
}

std::string PLAT_LibError() { return g_libError; }

bool PLAT_LimitOwnResources(uint64_t extraBytes, unsigned cpuSeconds)
{
    // The address space mapped now (the program and its libraries) is the base the allowance
    // adds to: /proc/self/statm's first field, in pages.
    unsigned long long pages = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r"))
    {
        if (std::fscanf(f, "%llu", &pages) != 1)
            pages = 0;
        std::fclose(f);
    }
    const rlimit memory{(rlim_t)(pages * (unsigned long long)sysconf(_SC_PAGESIZE) + extraBytes),
                        (rlim_t)(pages * (unsigned long long)sysconf(_SC_PAGESIZE) + extraBytes)};
    // The soft limit sends SIGXCPU; the hard one a second later ends a child that catches it.
    const rlimit cpu{(rlim_t)cpuSeconds, (rlim_t)cpuSeconds + 1};
    const rlimit core{0, 0};
    return setrlimit(RLIMIT_AS, &memory) == 0 && setrlimit(RLIMIT_CPU, &cpu) == 0 && setrlimit(RLIMIT_CORE, &core) == 0;
}

bool PLAT_EndedByCpuLimit(int exitCode) { return exitCode == 128 + SIGXCPU; }

std::string PLAT_SignalText(int exitCode)
{
    if (exitCode <= 128 || exitCode >= 128 + NSIG)
        return "";
    const char* text = strsignal(exitCode - 128);
    return text ? text : "signal " + std::to_string(exitCode - 128);
}

