// Runs the real Korvane-RC for the end-to-end tests: each run gets fresh XDG folders, its own
// stderr file and a deadline; the window is found by the program's process id. Each test program
// runs on an X server of its own (E2eDisplay.cpp), so tests run side by side.
//
// Tests that must hold on a busy machine wait for the program's frames, never for seconds:
// WaitFrames, HoldFrames, Hover and Click count the frames the program reports
// (KORVANE_FRAME_COUNTER), and a run started with KORVANE_FRAME_RATE=<fps> makes every clock
// of the program count 1/fps s a frame, so N frames are N/fps s of flight however slow the
// frames come. A click sends the pointer's position with the press.
#pragma once
#include "platform/Plat_Env.h"
#include "platform/Plat_FS.h"
#include "platform/Plat_Process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <regex>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

class CE2eHome
{
public:
    // With `skipIntro` the settings start as the shipped defaults with SKIP_SCENARIO_INTRO set and
    // a pilot selected, so that the program opens on the runway in the pilot's view and Esc asks
    // to end it. Without, nothing is written: a first start, which asks for the pilot's name.
    explicit CE2eHome(bool skipIntro = true)
    {
        EXPECT_TRUE(PLAT_MakeTempDir(nullptr, "korvane_e2e_", m_root));
        PLAT_MakeDir((m_root + "/data").c_str());
        PLAT_MakeDir((m_root + "/config").c_str());
        if (skipIntro)
            WriteConfig({});
    }
    // The user's settings: the shipped defaults with some keys changed (the intro skipped and
    // the pilot "Pilot" selected unless `keys` says otherwise).
    void WriteConfig(std::vector<std::pair<std::string, std::string>> keys) const
    {
        keys.insert(keys.begin(), {"SELECTED_USER", "\"Pilot\""});
        keys.insert(keys.begin(), {"SKIP_SCENARIO_INTRO", "1"});
        PLAT_MakeDirs(Output().c_str());
        std::string config = ReadAll(std::string(KORVANE_DATA_DIR) + "Config2_default.txt");
        for (const auto& kv : keys)
        {
            const std::regex line("(\\." + kv.first + "\\s+)[^\\n]*");
            // "$01": two digits, so that a value starting with a digit is not read as a group.
            config = std::regex_replace(config, line, "$01" + kv.second);
        }
        std::ofstream(Output() + "/Config2.txt", std::ios::binary) << config;
    }
    // The program's debug log (the marker file "DEBUG" in its log folder): it also writes
    // where the model is every two seconds.
    void DebugLog() const
    {
        PLAT_MakeDirs((Output() + "/log").c_str());
        std::ofstream(Output() + "/log/DEBUG") << "";
    }
    // Removed at the end, unless KORVANE_E2E_KEEP is set and the test failed: then it stays for
    // a look (the program's log, its standard error, the pictures and their texts) and the
    // test says where.
    ~CE2eHome()
    {
        if (!PLAT_GetEnvOr("KORVANE_E2E_KEEP", "").empty() && ::testing::Test::HasFailure())
        {
            std::fprintf(stderr, "Kept the failed test's home folder %s\n", m_root.c_str());
            return;
        }
        PLAT_RemoveTree(m_root.c_str());
    }
    const std::string& Root() const { return m_root; }
    std::string Output() const { return m_root + "/data/Korvane_RC"; }
    std::string LogText() const { return ReadAll(Output() + "/log/Log.txt"); }
    static std::string ReadAll(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    std::string m_root;
};

class CE2eProgram
{
public:
    // The value that removes a variable from the program's environment.
    static inline const std::string kUnset = "\x01unset";
    static std::string ExePath() { return PLAT_ExeDir() + "/Korvane-RC"; }

    // `cwd`: the folder the program is started from (empty: this process's own).
    CE2eProgram(const CE2eHome& home, std::vector<std::string> args,
                std::vector<std::pair<std::string, std::string>> env = {},
                std::string exe = ExePath(), std::string cwd = "")
        : m_stderrPath(home.Root() + "/stderr_" + std::to_string(++s_runs) + ".txt"),
          m_counterPath(home.Root() + "/frames_" + std::to_string(s_runs) + ".txt")
    {
        std::vector<std::string> envText = {"XDG_DATA_HOME=" + home.Root() + "/data",
                                            "XDG_CONFIG_HOME=" + home.Root() + "/config",
                                            "KORVANE_DIALOGS=none", "ALSOFT_DRIVERS=null",
                                            "KORVANE_FRAME_COUNTER=" + m_counterPath,
                                            // transfers go straight to the test's own server
                                            "https_proxy=" + kUnset, "HTTPS_PROXY=" + kUnset,
                                            "all_proxy=" + kUnset, "ALL_PROXY=" + kUnset};
        for (auto& kv : env)
            if (kv.first == "KORVANE_FRAME_GATE")
            {
                m_gatePath = home.Root() + "/gate_" + std::to_string(s_runs) + ".txt";
                kv.second = m_gatePath;
                OpenGate(0);
            }
        for (const auto& kv : env)
        {
            // A caller's value replaces the default of the same name.
            const std::string prefix = kv.first + "=";
            bool replaced = false;
            for (auto& mine : envText)
                if (mine.compare(0, prefix.size(), prefix) == 0)
                    mine = prefix + kv.second, replaced = true;
            if (!replaced)
                envText.push_back(prefix + kv.second);
        }
        for (char** e = environ; *e; ++e)
        {
            std::string s = *e;
            std::string name = s.substr(0, s.find('='));
            bool replaced = false;
            for (const auto& mine : envText)
                replaced |= mine.compare(0, name.size() + 1, name + "=") == 0;
            if (!replaced)
                envText.push_back(s);
        }
        // A variable given the value kUnset is left out of the program's environment.
        envText.erase(std::remove_if(envText.begin(), envText.end(),
                                     [](const std::string& e) {
                                         return e.size() >= kUnset.size() &&
                                                e.compare(e.size() - kUnset.size(), kUnset.size(), kUnset) == 0;
                                     }),
                      envText.end());
        args.insert(args.begin(), exe);
        std::vector<char*> argv, envp;
        for (auto& a : args) argv.push_back(&a[0]);
        argv.push_back(nullptr);
        for (auto& e : envText) envp.push_back(&e[0]);
        envp.push_back(nullptr);
        m_pid = fork();
        if (m_pid == 0)
        {
            int fd = open(m_stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0)
                dup2(fd, 2);
            if (!cwd.empty() && chdir(cwd.c_str()) != 0)
                _exit(126);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        EXPECT_GT(m_pid, 0);
    }
    // Takes over a program this test process became the parent of (a restarted program, with
    // this process as the subreaper).
    explicit CE2eProgram(pid_t running, const CE2eHome& home)
        : m_pid(running), m_stderrPath(home.Root() + "/stderr_none"), m_counterPath(home.Root() + "/frames_none")
    {
    }
    ~CE2eProgram()
    {
        if (m_pid > 0 && m_exitCode == kRunning)
        {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }

    // True once the program's window is mapped (xdotool gives up after 60 s).
    // xdotool's search gives up with an X error when any other window of the server (a second
    // program of the test) goes away while it looks, so a failed search is tried again until the window shows, the program
    // ends or a minute has passed.
    bool WaitForWindow()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (;;)
        {
            int code = -1;
            if (PLAT_Spawn({"timeout", "10", "xdotool", "search", "--sync", "--onlyvisible", "--pid",
                            std::to_string(m_pid), "--name", "^Korvane RC"},
                           true, &code) &&
                code == 0)
                return true;
            if (!IsRunning() || std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    }
    bool SendKey(const char* key) { return Xdo({"key", key}); }
    // An xdotool command chain on the program's window ("%1" names it).
    bool Xdo(std::vector<std::string> args)
    {
        args.insert(args.begin(), {"timeout", "20", "xdotool", "search", "--pid", std::to_string(m_pid), "--name",
                                   "^Korvane RC"});
        int code = -1;
        return PLAT_Spawn(args, true, &code) && code == 0;
    }

    // ---- Waiting by frames (the program writes how many frames its main loop ran) ----
    // The main loop's frames so far; 0 before the first.
    unsigned Frames() const
    {
        std::ifstream in(m_counterPath);
        unsigned n = 0;
        in >> n;
        return in ? n : 0;
    }
    // Waits until the program has run `n` more frames. False when it ended first or when the
    // frames did not come within `seconds` (a hung program, not a slow one: keep it generous).
    bool WaitFrames(unsigned n, int seconds = 120) { return WaitForFrame(Frames() + n, seconds); }
    // Waits until the program's main loop has run `frame` frames in all (a gated run is let run
    // to that frame, where it stops).
    bool WaitForFrame(unsigned frame, int seconds = 120)
    {
        if (Gated() && frame > m_gateFrame)
            OpenGate(frame);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (Frames() < frame)
        {
            if (std::chrono::steady_clock::now() > deadline || !IsRunning())
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    // Holds a key down for `frames` frames of the program, give or take the frame it was stopped
    // in: the press and the release are sent while the program stands (XdoBetweenFrames).
    bool HoldFrames(const char* key, unsigned frames)
    {
        unsigned pressed = 0;
        const bool down = XdoBetweenFrames({"keydown", key}, &pressed);
        const bool waited = WaitForFrame(pressed + frames);
        return XdoBetweenFrames({"keyup", key}) && down && waited;
    }
    // An xdotool command chain on the program's window, sent while the program is stopped: what
    // it sends reaches the frame after `*before` (the frames run so far), or the one after that
    // when the program was stopped after that frame had read its input. Starting xdotool lets
    // frames pass, many on a busy machine; stopped, the program sees none of them.
    bool XdoBetweenFrames(std::vector<std::string> args, unsigned* before = nullptr)
    {
        const bool stopped = Stop();
        if (before)
            *before = Frames();
        const bool sent = Xdo(std::move(args));
        return Continue() && stopped && sent;
    }
    // Stops the program (SIGSTOP) until Continue: its frames stand still, while the X server
    // keeps what is sent to its window for its next frame. True once it stands.
    bool Stop()
    {
        if (!IsRunning() || kill(m_pid, SIGSTOP) != 0)
            return false;
        const std::string stat = "/proc/" + std::to_string(m_pid) + "/stat";
        for (int i = 0; i < 2000; ++i)
        {
            // "pid (name) S ...": the state follows the name's closing parenthesis.
            const std::string text = CE2eHome::ReadAll(stat);
            const size_t close = text.rfind(')');
            if (close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'T')
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    bool Continue() { return kill(m_pid, SIGCONT) == 0; }
    // The pointer moved to (x, y) of the window and kept there for `frames` frames, the position
    // sent again every few frames in case a window of the test moved the pointer away.
    bool Hover(int x, int y, unsigned frames)
    {
        const unsigned end = Frames() + frames;
        bool ok = true;
        do
        {
            ok = MoveTo(x, y) && ok;
            if (!WaitForFrame(std::min(Frames() + 3, end)))
                return false;
        } while (Frames() < end);
        return ok;
    }
    bool MoveTo(int x, int y) { return Xdo({"mousemove", "--window", "%1", std::to_string(x), std::to_string(y)}); }
    // A click at (x, y) of the window: the pointer goes there and rests a few frames (the
    // first click on a window only focuses it), then the press goes with its position sent again.
    bool Click(int x, int y, int button = 1)
    {
        return MoveTo(x, y) && WaitFrames(3) &&
               Xdo({"mousemove", "--window", "%1", std::to_string(x), std::to_string(y), "click",
                    std::to_string(button)});
    }
    bool IsRunning()
    {
        if (m_exitCode != kRunning)
            return false;
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid)
        {
            m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return false;
        }
        return true;
    }
    // The exit code, 128 + signal when a signal ended it, -1 when it still runs at the deadline.
    int WaitExit(int seconds = 60)
    {
        if (Gated())
            OpenGate(~0u);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (IsRunning() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return m_exitCode == kRunning ? -1 : m_exitCode;
    }
    void Kill()
    {
        kill(m_pid, SIGKILL);
        WaitExit();
    }
    std::string Stderr() const { return CE2eHome::ReadAll(m_stderrPath); }
    bool Gated() const { return !m_gatePath.empty(); }
    pid_t Pid() const { return m_pid; }

private:
    static constexpr int kRunning = -1000;
    static inline int s_runs = 0;
    pid_t m_pid = -1;
    int m_exitCode = kRunning;
    std::string m_stderrPath;
    std::string m_counterPath;
    std::string m_gatePath;
    unsigned m_gateFrame = 0;

    // The gated program may run to `frame` (all the way: ~0u). The number is written whole
    // under another name and moved in place, so the program never reads half of it.
    void OpenGate(unsigned frame)
    {
        m_gateFrame = frame;
        { std::ofstream(m_gatePath + ".part") << frame << "\n"; }
        PLAT_MoveFile((m_gatePath + ".part").c_str(), m_gatePath.c_str());
    }
};

// The messages of the log lines whose source field starts with `source` and whose category
// is `category`, in file order.
inline std::vector<std::string> LogMessages(const std::string& log, const std::string& source,
                                            const std::string& category)
{
    std::vector<std::string> out;
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // date TAB time TAB level TAB source(line)<blanks>category TAB message
        size_t f3 = line.find('\t', line.find('\t', line.find('\t') + 1) + 1);
        if (f3 == std::string::npos || line.compare(f3 + 1, source.size(), source) != 0)
            continue;
        size_t msg = line.find('\t', f3 + 1);
        if (msg == std::string::npos)
            continue;
        std::string head = line.substr(f3 + 1, msg - f3 - 1);
        size_t cat = head.find_last_of(") ");
        if (cat != std::string::npos && head.substr(cat + 1) == category)
            out.push_back(line.substr(msg + 1));
    }
    return out;
}
