// LoaderTestSupport.h - small fixtures shared by the tagged-text and translator
// tests: a temporary folder, files written into it, and a log opened there so a
// test can read back the lines the code under test wrote.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "core/Log.h"

namespace loadertest
{
// A fresh folder under the system temp folder, removed with everything in it.
class CTempDir
{
public:
    CTempDir()
    {
        std::random_device rd;
        for (int i = 0; i < 100; ++i)
        {
            std::filesystem::path p = std::filesystem::temp_directory_path() /
                                      ("korvane_tagged_" + std::to_string(rd()) + "_" + std::to_string(i));
            if (std::filesystem::create_directory(p))
            {
                m_Path = p.string();
                break;
            }
        }
    }
    ~CTempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_Path, ec);
    }
    const std::string& Path() const { return m_Path; }
    const char* c_str() const { return m_Path.c_str(); }
    std::string File(const std::string& name) const { return m_Path + "/" + name; }
    void Write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream out(File(name), std::ios::binary);
        out << bytes;
    }
    std::string Read(const std::string& name) const
    {
        std::ifstream in(File(name), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

private:
    std::string m_Path;
};

// Opens the program's log in its own temporary folder for the life of the object;
// with bDebug the "DEBUG" marker is put there first.
class CLogCapture
{
public:
    explicit CLogCapture(bool bDebug = false)
    {
        if (bDebug)
            m_Dir.Write("DEBUG", "");
        OpenLog(m_Dir.File("Log.txt").c_str());
    }
    ~CLogCapture() { CloseLog(); }
    std::string Text() const { return m_Dir.Read("Log.txt"); }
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
    CTempDir m_Dir;
};
}  // namespace loadertest
