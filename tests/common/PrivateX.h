// PrivateX.h - an X server of a chosen size, of one test program or one test alone: started on a
// free display, DISPLAY pointed at it, stopped (by its own process id) and DISPLAY restored when
// it goes. It also ends when the test program does, killed or timed out included.
//
// The server picks its display itself (-displayfd) and reports it once it takes connections:
// tests starting their servers side by side never end up on one display, as they could when each
// looked for a free number and then started a server on it.
#pragma once

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

class CPrivateX
{
public:
    // A server that does not come up (on a heavily loaded machine one can fail to get going) is
    // tried again before the test is told.
    bool Start(int w, int h)
    {
        const char* old = std::getenv("DISPLAY");
        m_Old = old ? old : "";
        for (int attempt = 0; attempt < 3; attempt++)
            if (StartOnce(w, h))
                return true;
        return false;
    }
    void Stop()
    {
        StopServer();
        if (!m_Old.empty())
            setenv("DISPLAY", m_Old.c_str(), 1);
    }
    ~CPrivateX() { Stop(); }

private:
    bool StartOnce(int w, int h)
    {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            return false;
        const std::string screen = std::to_string(w) + "x" + std::to_string(h) + "x24", fd = std::to_string(fds[1]);
        m_Pid = fork();
        if (m_Pid == 0)
        {
            // The writing end stays open across exec for the server; nothing else inherits it.
            fcntl(fds[1], F_SETFD, 0);
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                   (char*)nullptr);
            _exit(127);
        }
        close(fds[1]);
        // The display number and a line end, written when the server is ready; end of file when
        // it failed. Slow on a busy machine, so the wait is long.
        std::string number;
        bool done = false;
        while (m_Pid > 0 && !done)
        {
            pollfd p{fds[0], POLLIN, 0};
            const int ready = poll(&p, 1, 90000);
            if (ready < 0 && errno == EINTR)
                continue;
            char c = 0;
            if (ready <= 0 || read(fds[0], &c, 1) != 1)
                break;
            if (c == '\n')
                done = true;
            else
                number += c;
        }
        close(fds[0]);
        if (!done || number.empty())
        {
            StopServer();
            return false;
        }
        setenv("DISPLAY", (":" + number).c_str(), 1);
        return true;
    }
    void StopServer()
    {
        if (m_Pid > 0)
        {
            kill(m_Pid, SIGTERM);
            waitpid(m_Pid, nullptr, 0);
            m_Pid = -1;
        }
    }

    pid_t m_Pid = -1;
    std::string m_Old;
};
