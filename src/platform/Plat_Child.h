// A child program the caller talks to while it runs: its standard input fed line by line (a
// progress dialog), its standard output read line by line, stopped or killed on request; or a
// child left to work on its own (an archiver) in a working folder, reading nothing, writing to
// a log file, whose end the frame loop polls without waiting. Like PLAT_Spawn it is started
// with posix_spawn and an argument vector, never through a shell.
#pragma once
#include <string>
#include <vector>

class CPlatChild
{
public:
    CPlatChild() = default;
    // Closes the pipes and waits for a child still running.
    ~CPlatChild();
    CPlatChild(const CPlatChild&) = delete;
    CPlatChild& operator=(const CPlatChild&) = delete;

    // Starts argv[0] (looked up in PATH when it has no '/'); `feedInput` gives it a pipe as its
    // standard input, `readOutput` one as its standard output (otherwise both are inherited);
    // `withErrors` sends its standard error into that pipe too.
    bool Start(const std::vector<std::string>& argv, bool feedInput, bool readOutput, bool withErrors = false);
    // Starts a child on its own: in `workDir` (empty: ours), standard input from /dev/null,
    // standard output and error into `logFile` (created or emptied, or with `appendLog` created
    // or added to; empty: inherited).
    bool StartDetached(const std::vector<std::string>& argv, const std::string& workDir, const std::string& logFile,
                       bool appendLog = false);
    bool Running() const { return m_pid > 0; }
    // Writes to its input; false once the child no longer reads it (it never raises SIGPIPE).
    bool Write(const std::string& text);
    void CloseInput();
    // The next line of its output without the line feed; false at the end of its output.
    bool ReadLine(std::string& line);
    // Ends it at once (SIGKILL).
    bool Kill();
    // Waits for its end; its exit code, or 128 + the signal number that ended it.
    bool Wait(int* exitCode);
    // Without waiting: true once it has ended (its code as Wait gives it), false while it runs
    // or when there is none.
    bool Poll(int* exitCode);
    // As Poll, but waits up to `seconds` of real time for its end (the child runs on the system
    // clock whatever time source is installed).
    bool WaitFor(double seconds, int* exitCode);
    // Seconds of real time since it was started (0 when none runs).
    double RunningSeconds() const;
    // Ends it and collects it, so nothing of it runs or lingers afterwards.
    void Stop();
    // Lets it run on without us: it is no longer watched, waited for or stopped (used at the
    // program's end for a child whose work must not be cut, such as an upload).
    void Release();

private:
    int m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    double m_startedAt = 0;   // the system's monotonic clock at the start, seconds
    std::string m_pending;   // output read past the last line returned
};
