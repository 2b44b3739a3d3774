// CPlatChild over posix_spawn and pipes.
#include "platform/Plat_Child.h"

#include "platform/Plat_FS.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Starts other programs as child processes, exchanges text with them over pipes and collects their
// exit codes. A successful start stores the process id, which stays positive until Poll or Wait
// collects the child or Release lets it go; while it is positive, no second start is accepted.
// Output arrives in chunks that collect in m_pending until ReadLine can cut a line from them. A
// child that reads its input to the end needs CloseInput before anyone waits for it.
extern char** environ;

namespace
{
// Only differences between two readings mean anything; setting the system clock does not disturb
// them.
double MonotonicSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)now.tv_sec + (double)now.tv_nsec * 1e-9;
}
}  // namespace

CPlatChild::~CPlatChild()
{
    // Both pipe ends close before the wait: a child waiting for more input or blocked on a full
    // output pipe could otherwise never finish. The wait has no time limit.
    CloseInput();
    if (m_out >= 0)
        close(m_out);
    m_out = -1;
    if (m_pid > 0)
        Wait(nullptr);
}

bool CPlatChild::Start(const std::vector<std::string>& argv, bool feedInput, bool readOutput, bool withErrors)
{
    if (m_pid > 0 || argv.empty() || argv[0].empty())
        return false;
    // A child that stops reading must fail our writes, not end this process.
    signal(SIGPIPE, SIG_IGN);
    // -1 marks an end that was never opened, so the cleanup closes only what pipe2 made.
    int in[2] = {-1, -1}, out[2] = {-1, -1};
    // Close-on-exec keeps the pipe ends out of children; the dup2 copies on the standard streams
    // lack the flag and survive. A child that inherited the write end of its own input would never
    // see it end.
    if ((feedInput && pipe2(in, O_CLOEXEC) != 0) || (readOutput && pipe2(out, O_CLOEXEC) != 0))
    {
        // Saved first, since close can overwrite errno.
        PLAT_SetLastError(errno);
        for (int fd : {in[0], in[1], out[0], out[1]})
            if (fd >= 0)
                close(fd);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (feedInput)
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    if (readOutput)
    {
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        if (withErrors)
            posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    }
    std::vector<char*> ptrs;
    for (const std::string& a : argv)
        ptrs.push_back(const_cast<char*>(a.c_str()));
    ptrs.push_back(nullptr);
    pid_t pid = -1;
    // Returns the error number itself instead of setting errno, and searches PATH when the name
    // has no slash.
    const int r = posix_spawnp(&pid, ptrs[0], &actions, nullptr, ptrs.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (feedInput)
        close(in[0]);
    // While this process held the child's write end, ReadLine would never see the end of the
    // output.
    if (readOutput)
        close(out[1]);
    if (r != 0)
    {
        PLAT_SetLastError(r);
        if (feedInput)
            close(in[1]);
        if (readOutput)
            close(out[0]);
        return false;
    }
    m_pid = pid;
    m_startedAt = MonotonicSeconds();
    m_in = feedInput ? in[1] : -1;
    m_out = readOutput ? out[0] : -1;
    // Text left over from an earlier child must not run into this one's first line.
    m_pending.clear();
    return true;
}

// Uses no pipes, but still keeps the process id, so the destructor waits for this child unless
// Release comes first.
bool CPlatChild::StartDetached(const std::vector<std::string>& argv, const std::string& workDir,
                               const std::string& logFile, bool appendLog)
{
    if (m_pid > 0 || argv.empty() || argv[0].empty())
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The log is opened before the change of folder, so a relative log path means ours.
    if (!logFile.empty())
    {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, PLAT_NativePath(logFile.c_str()).c_str(),
                                         O_WRONLY | O_CREAT | (appendLog ? O_APPEND : O_TRUNC), 0644);
        // Both streams share one open file and offset, so neither overwrites the other's text.
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    }
    if (!workDir.empty())
        posix_spawn_file_actions_addchdir_np(&actions, PLAT_NativePath(workDir.c_str()).c_str());
    std::vector<char*> ptrs;
    for (const std::string& a : argv)
        ptrs.push_back(const_cast<char*>(a.c_str()));
    ptrs.push_back(nullptr);
    pid_t pid = -1;
    const int r = posix_spawnp(&pid, ptrs[0], &actions, nullptr, ptrs.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (r != 0)
    {
        PLAT_SetLastError(r);
        return false;
    }
    m_pid = pid;
    m_startedAt = MonotonicSeconds();
    return true;
}

bool CPlatChild::Write(const std::string& text)
{
    if (m_in < 0)
        return false;
    if (PLAT_FdWrite(m_in, text.data(), text.size()) == static_cast<int64_t>(text.size()))
        return true;
    // Anything short of the full text ends the input, and later writes fail at once.
    CloseInput();
    return false;
}

void CPlatChild::CloseInput()
{
    if (m_in >= 0)
        close(m_in);
    m_in = -1;
}

// Blocks until a line is complete or the output ends. Chunks "ab" and "c\nde" give "abc"; "de"
// waits and is returned at the end even without a newline. An empty line returns true.
bool CPlatChild::ReadLine(std::string& line)
{
    for (;;)
    {
        const size_t end = m_pending.find('\n');
        if (end != std::string::npos)
        {
            line = m_pending.substr(0, end);
            m_pending.erase(0, end + 1);
            return true;
        }
        if (m_out < 0)
            break;
        char buffer[4096];
        const ssize_t n = read(m_out, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            close(m_out);
            m_out = -1;
            break;
        }
        m_pending.append(buffer, static_cast<size_t>(n));
    }
    if (m_pending.empty())
        return false;
    line.swap(m_pending);
    m_pending.clear();
    return true;
}

// Only sends the signal; the child still has to be collected by Poll or Wait.
bool CPlatChild::Kill()
{
    return m_pid > 0 && kill(m_pid, SIGKILL) == 0;
}

static int ExitCodeOf(int status)
{
    // Follows the shell's convention for signals: SIGKILL, number 9, gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

// False means still running or no child at all.
bool CPlatChild::Poll(int* exitCode)
{
    if (m_pid <= 0)
        return false;
    int status = 0;
    pid_t r;
    while ((r = waitpid(m_pid, &status, WNOHANG)) < 0 && errno == EINTR)
    {
    }
    if (r == 0)
        return false;
    m_pid = -1;
    // A failed waitpid also ends the tracking and reports -1.
    if (exitCode)
        *exitCode = r < 0 ? -1 : ExitCodeOf(status);
    return true;
}

double CPlatChild::RunningSeconds() const { return m_pid > 0 ? MonotonicSeconds() - m_startedAt : 0.0; }

// Polls before it looks at the clock, so zero seconds makes a single check. A timeout leaves the
// child running.
bool CPlatChild::WaitFor(double seconds, int* exitCode)
{
    const double start = MonotonicSeconds();
    for (;;)
    {
        if (Poll(exitCode))
            return true;
        if (m_pid <= 0)
            return false;
        if (MonotonicSeconds() - start >= seconds)
            return false;
        const timespec nap{0, 5000000};   // 5 ms
        nanosleep(&nap, nullptr);
    }
}

// The output pipe stays open, so text the child had already written can still be read.
void CPlatChild::Stop()
{
    if (m_pid <= 0)
        return;
    Kill();
    Wait(nullptr);
}

// Neither signals nor waits; the exit code is out of reach afterwards.
void CPlatChild::Release()
{
    CloseInput();
    if (m_out >= 0)
        close(m_out);
    m_out = -1;
    m_pid = -1;
}

bool CPlatChild::Wait(int* exitCode)
{
    if (m_pid <= 0)
        return false;
    int status = 0;
    while (waitpid(m_pid, &status, 0) < 0)
    {
        if (errno != EINTR)
        {
            // Nothing is left to collect, so the id is dropped and exitCode stays untouched.
            m_pid = -1;
            return false;
        }
    }
    m_pid = -1;
    if (exitCode)
        *exitCode = ExitCodeOf(status);
    return true;
}
