// The plug-in host's test set-up: a program folder's Plugin folder and an output folder of the
// test's own, the test plug-ins (built beside the tests, one library per variant) installed
// into plug-in sub-folders with a behaviour file and a plugin.txt, the log in a file the test
// reads, and a message board that keeps what was posted.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../common/TestSupport.h"
#include "core/DirTable.h"
#include "core/Log.h"
#include "core/MessageBoard.h"
#include "plugin/PluginAdmin.h"
#include "plugin/PluginLoaderDLL.h"

namespace plugintest
{
namespace fs = std::filesystem;

class CRecordingBoard : public IMessageBoard
{
public:
    int AddOrUpdate(float, const TColorRGBA8& colour, const char* text, float duration) override
    {
        texts.push_back(text ? text : "");
        colours.push_back(colour);
        durations.push_back(duration);
        return (int)texts.size() - 1;
    }
    void Update(int& handle, float delay, const TColorRGBA8& colour, const char* text, float duration) override
    {
        handle = AddOrUpdate(delay, colour, text, duration);
    }
    void Release(int& handle, bool) override { handle = -1; }
    bool Has(const std::string& part) const
    {
        for (const std::string& t : texts)
            if (t.find(part) != std::string::npos)
                return true;
        return false;
    }
    std::vector<std::string> texts;
    std::vector<TColorRGBA8> colours;
    std::vector<float> durations;
};

// The folders, the log and the board; the admin is made by the test (g_pPluginAdmin).
class CPluginHostEnv
{
public:
    CPluginHostEnv()
    {
        for (int slot = 0; slot < DIR_COUNT; slot++)
            m_Saved[slot] = g_DirTable[slot];
        fs::create_directories(m_Dir.Path() + "/Plugin");
        fs::create_directories(m_Dir.Path() + "/out/temp");
        m_Plugin = m_Dir.Path() + "/Plugin\\";
        m_Out = m_Dir.Path() + "/out";
        m_Temp = m_Out + "\\temp";
        g_DirTable[DIR_PLUGIN] = m_Plugin.c_str();
        g_DirTable[DIR_OUTPUT] = m_Out.c_str();
        g_DirTable[DIR_TEMP] = m_Temp.c_str();
        OpenLog((m_Dir.Path() + "/Log.txt").c_str());
        m_pOldBoard = g_pMessageBoard;
        g_pMessageBoard = &board;
    }
    ~CPluginHostEnv()
    {
        if (g_pPluginAdmin)
            g_pPluginAdmin->UnloadPlugin();
        delete g_pPluginLoaderDLL;
        g_pPluginLoaderDLL = nullptr;
        g_pMessageBoard = m_pOldBoard;
        CloseLog();
        for (int slot = 0; slot < DIR_COUNT; slot++)
            g_DirTable[slot] = m_Saved[slot];
    }

    std::string PluginDir(const std::string& folder) const { return m_Dir.Path() + "/Plugin/" + folder; }
    std::string OutputOf(const std::string& folder) const { return m_Out + "/Plugin/" + folder + "/Output"; }
    std::string Built(const std::string& variant) const
    {
        return std::string(KORVANE_TEST_PLUGINS) + variant + "/" PLUGIN_LIBRARY_NAME;
    }
    // A plug-in folder with the variant's library, a behaviour file and, when given, plugin.txt.
    void Install(const std::string& folder, const std::string& variant, const std::string& behaviour = "",
                 const char* pluginTxt = nullptr) const
    {
        fs::create_directories(PluginDir(folder));
        if (!variant.empty())
            fs::copy_file(Built(variant), PluginDir(folder) + "/" PLUGIN_LIBRARY_NAME,
                          fs::copy_options::overwrite_existing);
        std::ofstream(PluginDir(folder) + "/behaviour.txt") << behaviour;
        if (pluginTxt)
            std::ofstream(PluginDir(folder) + "/plugin.txt") << pluginTxt;
    }
    // The log's text written since the last call.
    std::string NewLog()
    {
        std::string all = testsupport::CTempDir::ReadFile(m_Dir.Path() + "/Log.txt");
        std::string fresh = all.substr(std::min(m_LogRead, all.size()));
        m_LogRead = all.size();
        return fresh;
    }
    // The library copies left in the temporary folder.
    int CopiesInTemp() const
    {
        int n = 0;
        for (const auto& e : fs::directory_iterator(m_Out + "/temp"))
            n += e.path().filename().string().rfind("plugin_KorvaneRC", 0) == 0;
        return n;
    }
    bool MarkerExists() const { return fs::exists(m_Out + "/" PLUGIN_MARKER_FILE); }
    std::string ReadOutput(const std::string& folder, const std::string& file) const
    {
        return testsupport::CTempDir::ReadFile(OutputOf(folder) + "/" + file);
    }

    testsupport::CTempDir m_Dir;
    CRecordingBoard board;

private:
    const char* m_Saved[DIR_COUNT] = {};
    std::string m_Plugin, m_Out, m_Temp;
    IMessageBoard* m_pOldBoard = nullptr;
    size_t m_LogRead = 0;
};

// One behaviour line that writes a value into TDataToKorvaneRC at a field's offset.
#define PLUGIN_SET(field, type, value) \
    (std::string("set ") + std::to_string(offsetof(TDataToKorvaneRC, field)) + " " type " " + (value) + "\n")
}  // namespace plugintest
