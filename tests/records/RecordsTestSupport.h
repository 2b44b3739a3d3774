// The records tests' surroundings: an output folder of their own, the shipped models for the
// model list, UTC local time and a fixed wall clock, the English texts and a log to read.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "../common/TestSupport.h"
#include "core/DirTable.h"
#include "core/Translator.h"
#include "platform/Plat_Env.h"
#include "platform/Plat_Time.h"
#include "records/USR_UserAdmin.h"
#include "views/V_ModelList.h"

using testsupport::CLogCapture;
using testsupport::CTempDir;

inline std::string FixturePath(const char* name) { return std::string(KORVANE_TEST_DATA) + "records/" + name; }

// Compares a text with its golden file; KORVANE_WRITE_GOLDEN=1 writes the file instead.
inline void ExpectGolden(const std::string& actual, const char* golden)
{
    const char* regenerate = std::getenv("KORVANE_WRITE_GOLDEN");
    if (regenerate && *regenerate == '1')
        std::ofstream(FixturePath(golden), std::ios::binary) << actual;
    EXPECT_EQ(actual, CTempDir::ReadFile(FixturePath(golden))) << golden;
}

class RecordsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Dates in the files and the golden texts are UTC.
        PLAT_SetEnv("TZ", "UTC0");
        m_SavedOutput = g_DirTable[DIR_OUTPUT];
        m_SavedModel = g_DirTable[DIR_MODEL];
        m_Output = m_Dir.Path();
        g_DirTable[DIR_OUTPUT] = m_Output.c_str();
        g_DirTable[DIR_MODEL] = KORVANE_DATA_DIR;
        ModelListInvalidate();
        m_Time.unixTime = 1774000000;   // 2026-03-20 09:46:40 UTC
        PLAT_SetTimeSource(&m_Time);
        if (!g_pTranslator)
        {
            m_pTranslator = new CTranslator;
            m_pTranslator->LoadFile(CTranslator::LANGUAGE_EN, "LANG_EN.txt", KORVANE_DATA_DIR);
            g_pTranslator = m_pTranslator;
        }
    }
    void TearDown() override
    {
        delete m_pTranslator;
        PLAT_SetTimeSource(nullptr);
        g_DirTable[DIR_OUTPUT] = m_SavedOutput;
        g_DirTable[DIR_MODEL] = m_SavedModel;
        ModelListInvalidate();
    }
    // Copies a fixture into the output folder under `name`.
    void InstallProfile(const char* fixture, const std::string& name)
    {
        m_Dir.Write(name, CTempDir::ReadFile(FixturePath(fixture)));
    }

    CLogCapture m_Log;
    CTempDir m_Dir{"korvane_records_"};
    std::string m_Output;
    CPlatFakeTime m_Time;
    CTranslator* m_pTranslator = nullptr;
    const char* m_SavedOutput = nullptr;
    const char* m_SavedModel = nullptr;
};
