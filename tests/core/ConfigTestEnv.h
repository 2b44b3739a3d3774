// ConfigTestEnv.h - a fresh account for the configuration and translation tests: temporary
// home and XDG folders, a program folder with its own Data folder, the directory set built
// there and an open log.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "LogTestUtil.h"
#include "core/DirTable.h"
#include "platform/Plat_Registry.h"

namespace configtest
{
namespace fs = std::filesystem;

// A fresh account: empty temporary home and program folders, the data and configuration
// folders of the home in the environment, no registry file chosen yet, and the program folder
// as the current folder.
class CFreshAccountTest : public logtest::CLogFixture
{
protected:
    void SetUp() override
    {
        CLogFixture::SetUp();
        m_home = m_root / "home";
        m_exe = m_root / "prog";
        fs::create_directory(m_home);
        fs::create_directory(m_exe);
        m_env.Set("HOME", m_home.c_str());
        m_env.Set("XDG_DATA_HOME", (m_home + "/.local/share").c_str());
        m_env.Set("XDG_CONFIG_HOME", (m_home + "/.config").c_str());
        PLAT_RegSetFilePath(nullptr);
        ASSERT_TRUE(PLAT_SetCwd(m_exe.c_str()));
    }
    void TearDown() override
    {
        FreeDirTable();
        CLogFixture::TearDown();
    }

    logtest::CTestDir m_root;
    logtest::CEnvGuard m_env;
    std::string m_home, m_exe;
};

class CConfigEnvTest : public CFreshAccountTest
{
protected:
    void SetUp() override
    {
        CFreshAccountTest::SetUp();
        if (HasFatalFailure())
            return;
        fs::create_directories(m_exe + "/Data");
        m_env.Set("LC_ALL", nullptr);
        m_env.Set("LC_MESSAGES", nullptr);
        m_env.Set("LANG", "C");
        testing::internal::CaptureStdout();
        InitDirTable();
        testing::internal::GetCapturedStdout();
        m_output = std::string(g_DirTable[DIR_OUTPUT]);
        for (char& c : m_output)
            if (c == '\\')
                c = '/';
        ASSERT_FALSE(m_output.empty());
        Open();
    }
    void WriteData(const std::string& name, const std::string& text) const
    {
        std::ofstream(m_exe + "/Data/" + name, std::ios::binary) << text;
    }
    void WriteOutput(const std::string& name, const std::string& text) const
    {
        std::ofstream(m_output + "/" + name, std::ios::binary) << text;
    }
    std::string ReadOutput(const std::string& name) const { return logtest::CTestDir::ReadFile(m_output + "/" + name); }
    bool HasOutput(const std::string& name) const { return fs::exists(m_output + "/" + name); }

    std::string m_output;
};
}  // namespace configtest
