// The scenario tests' set-up: the data slots of the directory set pointed at the shipped Data
// folder (or a temporary copy of its text files, for tests that write), a temporary output
// folder, the feature classes loaded and a wind; the Island loaded on request.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "core/DirTable.h"
#include "graphics/SG_Scene.h"
#include "scenario/SCN_FeatureClass.h"
#include "scenario/SCN_Scenario.h"
#include "scenario/SCN_Sky.h"
#include "scenario/Wind.h"
#include "../common/TestSupport.h"

namespace scntest
{
namespace fs = std::filesystem;

inline void WriteFile(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

class CScenarioFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Dir = testsupport::NewTestTempDir("korvane_scn_");
        fs::create_directories(m_Dir / "data");
        fs::create_directories(m_Dir / "out");
        m_DataFolder = (m_Dir / "data").string() + "/";
        m_OutFolder = (m_Dir / "out").string();
        for (int slot = 0; slot < DIR_COUNT; slot++)
            m_Saved[slot] = g_DirTable[slot];
        for (int slot : {DIR_3D, DIR_TEXTURES, DIR_CONFIG, DIR_MODEL})
            g_DirTable[slot] = KORVANE_DATA_DIR;
        g_DirTable[DIR_OUTPUT] = m_OutFolder.c_str();
        g_pFeatureClassList = &m_Classes;
        g_pWind = &m_Wind;
        g_DayNight = TDayNightState();
    }
    void TearDown() override
    {
        if (g_pScenario == m_pScenario)
            g_pScenario = nullptr;
        delete m_pScenario;
        m_pScenario = nullptr;
        g_pWind = nullptr;
        g_pFeatureClassList = nullptr;
        for (int slot = 0; slot < DIR_COUNT; slot++)
            g_DirTable[slot] = m_Saved[slot];
        std::error_code ec;
        fs::remove_all(m_Dir, ec);
    }

    // Scenario and class files read from the temporary data folder from now on (3-D files
    // and textures still from the shipped one).
    void UseTemporaryDataFolder() { g_DirTable[DIR_CONFIG] = m_DataFolder.c_str(); }
    void CopyShipped(const char* file)
    {
        fs::copy_file(fs::path(KORVANE_DATA_DIR) / file, m_Dir / "data" / file, fs::copy_options::overwrite_existing);
    }

    // A new scenario object, published, loading `name`.
    bool LoadScenario(const char* name)
    {
        if (m_Classes.GetCount() == 0)
            m_Classes.Load();
        if (g_pScenario == m_pScenario)
            g_pScenario = nullptr;
        delete m_pScenario;
        m_pScenario = new CScenario();
        g_pScenario = m_pScenario;
        return m_pScenario->Load(name);
    }

    float Ground(float x, float y) const
    {
        float h = -1;
        EXPECT_TRUE(g_pScene->GetTerrainHeight(x, y, &h)) << x << ", " << y;
        return h;
    }

    fs::path m_Dir;
    std::string m_DataFolder;
    std::string m_OutFolder;
    const char* m_Saved[DIR_COUNT] = {};
    CFeatureClassList m_Classes;
    CWind m_Wind;
    CScenario* m_pScenario = nullptr;
};
}
