// Helpers for the platform tests: a temporary folder that removes itself and a guard that
// puts environment variables back.
#pragma once
#include "platform/Plat_Env.h"
#include "platform/Plat_FS.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

class CTempDir
{
public:
    CTempDir()
    {
        EXPECT_TRUE(PLAT_MakeTempDir(nullptr, "korvane_plat_", m_path));
    }
    ~CTempDir() { PLAT_RemoveTree(m_path.c_str()); }
    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }
    void Write(const std::string& name, const std::string& text) const
    {
        ASSERT_TRUE(PLAT_SaveFileSafely((*this / name).c_str(), text.data(), text.size()));
    }
    std::string Read(const std::string& name) const
    {
        std::string text;
        EXPECT_TRUE(PLAT_ReadWholeFile((*this / name).c_str(), text)) << name;
        return text;
    }

private:
    std::string m_path;
};

// Sets variables for one test and restores their old values (or absence) afterwards.
class CEnvGuard
{
public:
    ~CEnvGuard()
    {
        for (auto& kv : m_saved)
            PLAT_SetEnv(kv.first.c_str(), kv.second.first ? kv.second.second.c_str() : nullptr);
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
    std::map<std::string, std::pair<bool, std::string>> m_saved;
};
