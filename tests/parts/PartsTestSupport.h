// PartsTestSupport.h - fixtures of the part tests: a temporary folder, reading and writing
// model texts through a part set, and the enumeration lists the model information needs.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "core/EnumText.h"
#include "core/Loader.h"
#include "core/Translator.h"
#include "dynamics/PartSet.h"

namespace partstest
{
class CTempDir
{
public:
    CTempDir()
    {
        std::random_device rd;
        for (int i = 0; i < 100 && m_Path.empty(); ++i)
        {
            std::filesystem::path p = std::filesystem::temp_directory_path() /
                                      ("korvane_parts_" + std::to_string(rd()) + "_" + std::to_string(i));
            if (std::filesystem::create_directory(p))
                m_Path = p.string();
        }
    }
    ~CTempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_Path, ec);
    }
    const char* c_str() const { return m_Path.c_str(); }
    std::string File(const std::string& name) const { return m_Path + "/" + name; }
    void Write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream out(File(name), std::ios::binary);
        out << bytes;
    }
    std::string Read(const std::string& name) const { return ReadFile(File(name)); }
    static std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

private:
    std::string m_Path;
};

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
