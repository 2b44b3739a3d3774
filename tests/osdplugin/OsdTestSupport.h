// The on-screen-display plug-in's test set-up: a plug-in folder of the test's own with a
// configuration file, the exchange records with a 512 x 512 overlay, Runs at 50 a second, and
// a reader that decodes the overlay's cells back to font codes by exact match with the font.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "OSD_State.h"
#include "../common/TestSupport.h"

namespace osdtest
{
namespace fs = std::filesystem;

// The configuration image the tests place elements in (4096 bytes, all read but the last 63).
struct CImage
{
    std::vector<uint8_t> bytes = std::vector<uint8_t>(4096, 0);
    CImage& Place(int element, int column, int row, int flags = 0)
    {
        const int e = osd::g_aElementDirectory[element].offset;
        bytes[e] = (uint8_t)column, bytes[e + 4] = (uint8_t)row, bytes[e + 8] = (uint8_t)flags;
        return *this;
    }
};

// The font code whose glyph fills the cell exactly in a 512 x 512 RGBA overlay, by the font
// table of this process's copy of the plug-in's code (osd::InitFont fills it); ' ' for an
// empty cell, '?' for none.
inline int CellCode(const uint8_t* pixels, int column, int row)
{
    const int x0 = 6 * column - 5, y0 = 8 * row - 7;
    uint8_t cols[6] = {};
    for (int i = 0; i < 6; i++)
        for (int b = 0; b < 8; b++)
        {
            const int x = x0 + i, y = y0 + b;
            if (x < 0 || y < 0 || x >= 512 || y >= 512)
                continue;
            if (pixels[(size_t)y * 2048 + (size_t)x * 4 + 3] != 0)
                cols[i] |= (uint8_t)(1u << b);
        }
    if (!cols[0] && !cols[1] && !cols[2] && !cols[3] && !cols[4] && !cols[5])
        return ' ';
    for (int code = 1; code < 256; code++)
    {
        bool same = true;
        for (int i = 0; i < 6 && same; i++)
            same = osd::g_Osd.font[i + 1][code] == cols[i];
        if (same)
            return code;
    }
    return '?';
}

// The cells from (column, row) on, as a text of font codes.
inline std::string Cells(const uint8_t* pixels, int column, int row, int count)
{
    std::string s;
    for (int k = 0; k < count; k++)
        s += (char)(uint8_t)CellCode(pixels, column + k, row);
    return s;
}

class COsdFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Folder = testsupport::NewTestTempDir("osdtest_");
        m_Pixels.assign(512 * 512 * 4, 0);
        std::memset(&m_From, 0, sizeof m_From);
        std::memset(&m_To, 0, sizeof m_To);
        std::memset(&m_Init, 0, sizeof m_Init);
        m_From.nStructSize = osd::kSizeFrom;
        m_From.pOsdBuffer = m_Pixels.data();
        osd::SeedRandom(12345);
        osd::SetClock(+[]() -> long long { return 1765810800LL; });   // 2025-12-15 15:00:00 UTC
    }
    void TearDown() override
    {
        osd::SetClock(nullptr);
        std::error_code ec;
        fs::remove_all(m_Folder, ec);
    }
    void WriteFile(const std::vector<uint8_t>& bytes)
    {
        std::ofstream f(m_Folder / "KORVANE_VELTRIX27G.OSD", std::ios::binary);
        f.write((const char*)bytes.data(), (std::streamsize)bytes.size());
    }
    // Init from the test's folder with this image.
    void Start(const CImage& image)
    {
        WriteFile(image.bytes);
        Start();
    }
    void Start()
    {
        m_strFolder = m_Folder.string();
        m_Init.nStructSize = osd::kSizeInit;
        m_Init.szPluginFolder = m_strFolder.c_str();
        m_Init.szOutputFolder = m_strFolder.c_str();
        osd::Init(&m_Init);
    }
    void Run(int runs = 1)
    {
        for (int i = 0; i < runs; i++)
        {
            std::memset(&m_To, 0, sizeof m_To);
            osd::Run(&m_From, &m_To);
        }
    }
    // Through the splash: the next Run is the first of the main phase.
    void PastSplash() { Run(99); }

    int CellCode(int column, int row) const { return osdtest::CellCode(m_Pixels.data(), column, row); }
    // The cells from (column, row) on, as a text of font codes.
    std::string Cells(int column, int row, int count) const { return osdtest::Cells(m_Pixels.data(), column, row, count); }
    uint8_t Alpha(int x, int y) const { return m_Pixels[(size_t)y * 2048 + (size_t)x * 4 + 3]; }
    bool Blank() const
    {
        for (size_t i = 3; i < m_Pixels.size(); i += 4)
            if (m_Pixels[i])
                return false;
        return true;
    }

    fs::path m_Folder;
    std::string m_strFolder;
    std::vector<uint8_t> m_Pixels;
    TDataFromKorvaneRC m_From;
    TDataToKorvaneRC m_To;
    TPluginInit m_Init;
};

// A text with single font codes spliced in: Codes({134, 135}) + "12".
inline std::string Codes(std::initializer_list<int> codes)
{
    std::string s;
    for (int c : codes)
        s += (char)(uint8_t)c;
    return s;
}

}  // namespace osdtest
