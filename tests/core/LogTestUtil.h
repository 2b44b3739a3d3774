// Helpers for the log, file-system and directory-set tests: a temporary folder that removes
// itself, a guard for environment variables and the current folder, and an open log in a
// temporary folder with a fixed wall clock whose new lines a test can read back.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "../common/TestSupport.h"
#include "core/Log.h"
#include "platform/Plat_Time.h"

namespace logtest
{
using CTestDir = testsupport::CTempDir;
using testsupport::CEnvGuard;

// An open log "Log.txt" in its own folder, on 3 February 2025 at 14:05:09.
class CLogFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_clock.local = TPlatLocalTime{2025, 2, 3, 14, 5, 9, 0, 1};
        PLAT_SetTimeSource(&m_clock);
    }
    void TearDown() override
    {
        CloseLog();
        PLAT_SetTimeSource(nullptr);
    }
    std::string LogPath() const { return m_dir / "Log.txt"; }
    void Open()
    {
        ASSERT_TRUE(OpenLog(LogPath().c_str()));
        m_start = m_dir.Read("Log.txt").size();
    }
    // What the log received since Open (or since the last call).
    std::string NewText()
    {
        std::string all = m_dir.Read("Log.txt");
        std::string fresh = all.substr(std::min(m_start, all.size()));
        m_start = all.size();
        return fresh;
    }

    CTestDir m_dir;
    CPlatFakeTime m_clock;
    size_t m_start = 0;
};
}  // namespace logtest
