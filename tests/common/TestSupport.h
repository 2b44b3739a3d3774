// Helpers every test program shares: a temporary folder that removes itself, a guard that
// puts environment variables and the current folder back, and the program's log opened in a
// temporary folder so a test can read back the lines the code under test wrote.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "core/Log.h"
#include "platform/Plat_Env.h"
#include "platform/Plat_FS.h"

namespace testsupport
{
// `text` made fit to start one path component: every character other than a letter, digit,
// '_', '-' or '.' becomes '_' (a parameterised test's name holds '/'), and a long name is cut
// so the folder's name stays well under the file system's limit.
inline std::string SafeFolderPrefix(const std::string& text)
{
    std::string out;
    for (char c : text.substr(0, 120))
    {
        const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          c == '_' || c == '-' || c == '.';
        out += safe ? c : '_';
    }
    return out;
}

// A new, empty folder right under the system temp folder named `prefix` (made safe) and six
// random characters. Test programs of other builds run the same tests on the machine at the
// same time: a fixed name would be emptied by one while the other still works in it.
inline std::filesystem::path NewTempDir(const std::string& prefix)
{
    std::string path;
    EXPECT_TRUE(PLAT_MakeTempDir(nullptr, SafeFolderPrefix(prefix).c_str(), path)) << "no temporary folder";
    return path;
}

// A new temporary folder named after `prefix` and the running test's suite and name, so a
// folder left behind by a failed test tells whose it was.
inline std::filesystem::path NewTestTempDir(const std::string& prefix)
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!info)
        return NewTempDir(prefix);
    return NewTempDir(prefix + info->test_suite_name() + "_" + info->name() + "_");
}

// A fresh folder under the system temp folder, removed with everything in it. Reads and
// writes are plain byte copies, so they see exactly the names a test gives.
class CTempDir
{
public:
    explicit CTempDir(const char* prefix = "korvane_test_") : m_path(NewTempDir(prefix).string()) {}
    ~CTempDir()
    {
        if (!m_path.empty())
            PLAT_RemoveTree(m_path.c_str());
    }
    CTempDir(const CTempDir&) = delete;
    CTempDir& operator=(const CTempDir&) = delete;

    const std::string& Path() const { return m_path; }
    const char* c_str() const { return m_path.c_str(); }
    std::string File(const std::string& name) const { return m_path + "/" + name; }
    std::string operator/(const std::string& name) const { return File(name); }
    void Write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(File(name), std::ios::binary) << bytes;
    }
    std::string Read(const std::string& name) const { return ReadFile(File(name)); }
    bool Has(const std::string& name) const { return std::filesystem::exists(File(name)); }

    // The whole file, or "" when it cannot be read.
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

// Sets variables (and lets the test change the current folder) for one test, and puts the
// old values, absent ones included, and the current folder back afterwards.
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
    CEnvGuard(const CEnvGuard&) = delete;
    CEnvGuard& operator=(const CEnvGuard&) = delete;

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

// Opens the program's log in its own temporary folder for the life of the object; with
// bDebug the "DEBUG" marker is put there first.
class CLogCapture
{
public:
    explicit CLogCapture(bool bDebug = false)
    {
        if (bDebug)
            m_dir.Write("DEBUG", "");
        m_ok = OpenLog(m_dir.File("Log.txt").c_str());
    }
    ~CLogCapture() { CloseLog(); }
    CLogCapture(const CLogCapture&) = delete;
    CLogCapture& operator=(const CLogCapture&) = delete;

    bool Opened() const { return m_ok; }
    std::string Text() const { return m_dir.Read("Log.txt"); }
    int Count(const std::string& needle) const
    {
        const std::string text = Text();
        int n = 0;
        for (size_t p = text.find(needle); p != std::string::npos; p = text.find(needle, p + 1))
            ++n;
        return n;
    }
    bool Has(const std::string& needle) const { return Count(needle) > 0; }

private:
    CTempDir m_dir;
    bool m_ok = false;
};

// What a shell command writes to its standard output (the tools the tests call: ffprobe, ffmpeg).
inline std::string Shell(const std::string& command)
{
    std::string out;
    if (FILE* p = popen(command.c_str(), "r"))
    {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
            out.append(buffer, n);
        pclose(p);
    }
    return out;
}

// Whether a file whose path holds `part` is mapped into this process (a loaded library).
inline bool MappedInThisProcess(const char* part)
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find(part) != std::string::npos)
            return true;
    return false;
}
}  // namespace testsupport
