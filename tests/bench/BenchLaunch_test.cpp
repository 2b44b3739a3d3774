// The benchmarks' launcher ends every program it starts, whatever the program does.
#include "../../bench/support/BenchLaunch.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

TEST(BenchLaunch, AProgramThatShowsNoWindowIsReportedAndLeftNowhere)
{
    struct TCase
    {
        const char* exe;
        std::vector<std::string> args;
        EBenchWindow outcome;
    } cases[] = {
        {"/bin/sleep", {"30"}, EBenchWindow::TIMED_OUT},   // runs on without a window
        {"/bin/true", {}, EBenchWindow::ENDED},            // ends before any window
        {"/nonexistent/program", {}, EBenchWindow::ENDED},  // cannot even start
    };
    for (const TCase& c : cases)
    {
        pid_t pid = -1;
        {
            CBenchChild child(c.exe, c.args, {});
            pid = child.Pid();
            ASSERT_GT(pid, 0);
            double seconds = 0.0;
            EXPECT_EQ(c.outcome, BenchWaitForWindow(child, 0.5, &seconds)) << c.exe;
            EXPECT_LT(seconds, 20.0) << c.exe;
            EXPECT_STRNE("", BenchWindowFailure(c.outcome));
        }
        // Gone and reaped: not even a zombie is left.
        errno = 0;
        EXPECT_EQ(-1, kill(pid, 0)) << c.exe;
        EXPECT_EQ(ESRCH, errno) << c.exe;
    }
}
