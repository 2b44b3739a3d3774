// The benchmarks' launcher ends every program it starts, whatever the program does.
#include "../../bench/support/BenchLaunch.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <memory>
#include <unistd.h>
#include <vector>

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

// The main thread's figures: its page faults are read from the right field (touching fresh
// pages shows), and a stand counts only the swaps between its two samples.
TEST(BenchLaunch, AStandCountsTheMainThreadsFaultsOverItsOwnFrames)
{
    TBenchThreadSample before, after;
    ASSERT_TRUE(BenchSampleMainThread(getpid(), &before));
    // A block larger than the C library ever serves from its heap is fresh memory; one byte
    // written in each 2 MiB of it faults once, whether the system gives large pages or not.
    const size_t step = size_t(2) << 20, touched = 32;
    std::unique_ptr<char[]> fresh(new char[step * touched]);
    for (size_t i = 0; i < touched; ++i)
        static_cast<volatile char*>(fresh.get())[i * step] = 1;
    ASSERT_TRUE(BenchSampleMainThread(getpid(), &after));
    EXPECT_GE(after.minorFaults - before.minorFaults, long(touched));
    EXPECT_GE(after.cpu, before.cpu);
    EXPECT_GT(after.at, before.at);
    EXPECT_FALSE(BenchSampleMainThread(-1, &after));

    TBenchThreadSample from{10.0, 1.0, 1000}, to{11.0, 1.2, 1500};
    std::vector<TBenchSwap> swaps;
    for (double t : {9.5, 9.9, 10.1, 10.3, 10.5, 10.9, 11.2})
    {
        TBenchSwap s;
        s.seconds = t;
        swaps.push_back(s);
    }
    const TBenchStand stand = BenchStandFigures(from, to, swaps);
    EXPECT_EQ(stand.frames, 4u);
    EXPECT_DOUBLE_EQ(stand.faultsPerFrame, 125.0);
    EXPECT_NEAR(stand.cpuMsPerFrame, 50.0, 1e-9);
    EXPECT_NEAR(stand.medianMs, 200.0, 1e-9);   // 200, 200, 400 ms between its own swaps
    EXPECT_EQ(BenchStandFigures(to, from, swaps).frames, 0u);
}
