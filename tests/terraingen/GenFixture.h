// The generator tests' set-up: the output, temp and DBGS folders of the directory set pointed at
// a fresh temporary folder and the log captured.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../common/TestSupport.h"
#include "FieldSite.h"
#include "core/DirTable.h"
#include "terraingen/P_DBGS.h"

namespace gentest
{
namespace fs = std::filesystem;

class CGenFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int slot = 0; slot < DIR_COUNT; slot++)
            m_Saved[slot] = g_DirTable[slot];
        m_Output = m_Dir.Path() + "/out";
        m_Temp = m_Output + "/temp";
        m_Dbgs = m_Dir.Path() + "/DBGS/";
        m_Photos = m_Dir.Path() + "/photos";
        for (const std::string& d : {m_Temp, m_Dbgs, m_Photos})
            fs::create_directories(d);
        g_DirTable[DIR_OUTPUT] = m_Output.c_str();
        g_DirTable[DIR_TEMP] = m_Temp.c_str();
        g_DirTable[DIR_DBGS] = m_Dbgs.c_str();
    }
    void TearDown() override
    {
        for (int slot = 0; slot < DIR_COUNT; slot++)
            g_DirTable[slot] = m_Saved[slot];
    }

    testsupport::CLogCapture m_Log;
    testsupport::CTempDir m_Dir;
    std::string m_Output, m_Temp, m_Dbgs, m_Photos;
    const char* m_Saved[DIR_COUNT] = {};
};
}  // namespace gentest
