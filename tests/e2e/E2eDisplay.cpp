// E2eDisplay.cpp - the X server of an end-to-end test program: each run of the program (ctest
// starts one per test) starts its own Xvfb on a free display before its tests and stops it after
// them, so tests run side by side with each other and with the unit tests, each with its own
// windows, pointer and keyboard focus. A test that needs another screen size starts a second
// server of its own (CPrivateX) and comes back to this one when it goes.
#include "../common/PrivateX.h"

#include <gtest/gtest.h>

namespace
{
class CE2eDisplay : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(m_X.Start(1280, 1024)) << "Xvfb could not be started for the end-to-end tests";
    }
    void TearDown() override { m_X.Stop(); }

private:
    CPrivateX m_X;
};

::testing::Environment* const s_display = ::testing::AddGlobalTestEnvironment(new CE2eDisplay);
}  // namespace
