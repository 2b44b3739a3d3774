// Helpers for the log, file-system and directory-set tests: a temporary folder that removes
// itself, a guard for environment variables and the current folder, and an open log in a
// temporary folder with a fixed wall clock whose new lines a test can read back.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include "core/Log.h"
#include "platform/Plat_Env.h"
#include "platform/Plat_Time.h"

namespace logtest
{
namespace fs = std::filesystem;

class CTestDir
{
public:
    CTestDir()
    {
        std::random_device rd;
        for (int i = 0; i < 100; ++i)
        {
            fs::path p = fs::temp_directory_path() / ("korvane_lf_" + std::to_string(rd()));
            if (fs::create_directory(p))
            {
                m_path = p.string();
                return;
            }
        }
        ADD_FAILURE() << "no temporary folder";
    }
    ~CTestDir()
    {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }
    void Write(const std::string& name, const std::string& text) const
    {
        std::ofstream(*this / name, std::ios::binary) << text;
    }
    std::string Read(const std::string& name) const { return ReadFile(*this / name); }
    bool Has(const std::string& name) const { return fs::exists(*this / name); }

    static std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

private:
    std::string m_path;
};

// Sets variables and the current folder for one test and puts them back afterwards.
class CEnvGuard
{
public:
    CEnvGuard() : m_cwd(PLAT_GetCwd()) {}
    ~CEnvGuard()
    {
        for (auto& kv : m_saved)
            PLAT_SetEnv(kv.first.c_str(), kv.second.first ? kv.second.second.c_str() : nullptr);
        PLAT_SetCwd(m_cwd.c_str());
    }
    void Set(const char* name, const char* value)
    {
        if (!m_saved.count(name))
        {
            std::string old;
            bool had = PLAT_GetEnv(name, old);
            m_saved[name] = {had, old};
        }
        PLAT_SetEnv(name, value);
    }

private:
    std::string m_cwd;
    std::map<std::string, std::pair<bool, std::string>> m_saved;
};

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
