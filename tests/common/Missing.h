// Missing.h - what a test does when the machine lacks something it needs that scripts/deps
// installs: a display, an X server of its own, ffmpeg, gettext, 7z, gpsd. Under scripts/test
// (KORVANE_TEST_STRICT=1, and so in CI) the test fails with the reason, so that a run that could
// not test is never counted as passed; a developer running a test by hand without the tool sees
// it skipped with the same reason.
//
//     if (!HaveDisplay())
//         KORVANE_MISSING() << "needs an X display (run under xvfb-run)";
//
// Like GTEST_SKIP, it returns from the function it stands in (a void one).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace testsupport
{
// True when the tests run strict (KORVANE_TEST_STRICT set and not "0").
inline bool StrictRun()
{
    const char* v = std::getenv("KORVANE_TEST_STRICT");
    return v && *v && std::strcmp(v, "0") != 0;
}
}  // namespace testsupport

#define KORVANE_MISSING()                                                                                   \
    return GTEST_MESSAGE_AT_(__FILE__, __LINE__,                                                            \
                             ::testsupport::StrictRun() ? "Missing under scripts/test" : "",                \
                             ::testsupport::StrictRun() ? ::testing::TestPartResult::kFatalFailure          \
                                                        : ::testing::TestPartResult::kSkip)
