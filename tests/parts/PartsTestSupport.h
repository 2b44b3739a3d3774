// PartsTestSupport.h - fixtures of the part tests: a temporary folder, reading and writing
// model texts through a part set, and the enumeration lists the model information needs.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "../common/TestSupport.h"
#include "core/EnumText.h"
#include "core/Loader.h"
#include "core/Translator.h"
#include "dynamics/PartSet.h"

namespace partstest
{
using testsupport::CTempDir;

// Loads a model text into the part set (no owner: nothing is initialised).
inline void LoadText(CPartSet* pSet, CLoader* pLoader, const std::string& text)
{
    ASSERT_TRUE(pLoader->InitFromText(text.c_str(), "test.MDL"));
    pSet->Load(pLoader);
}

// The text the part set writes as a model file.
inline std::string SaveText(CPartSet* pSet)
{
    CTempDir dir;
    EXPECT_TRUE(pSet->SaveFile(dir.c_str(), "out.MDL"));
    return dir.Read("out.MDL");
}

// The rule lines and frame every saved block starts with.
inline std::string BlockHeader(const std::string& tag, const std::string& token)
{
    const std::string rule = "//------------------------------------------------------------------------------";
    return "\r\n" + rule + "\r\n" + rule + "\r\n." + tag + " " + token + "\r\n{\r\n";
}

// The English texts and the enumeration lists for the whole test program.
class CEnumEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        m_pOld = g_pTranslator;
        if (m_Table.LoadFile(CTranslator::LANGUAGE_EN, "LANG_EN.txt", KORVANE_DATA_DIR))
        {
            g_pTranslator = &m_Table;
            EnumTextSim::Init();
        }
    }
    void TearDown() override
    {
        EnumTextSim::End();
        g_pTranslator = m_pOld;
    }

private:
    CTranslator m_Table;
    CTranslator* m_pOld = nullptr;
};
}  // namespace partstest
