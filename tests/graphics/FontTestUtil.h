// Helpers of the font and sprite tests: small TGA files, a drawing layer started in a folder
// (the current folder is where the lists and textures are found), and a synthetic font.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../common/Missing.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Font.h"
#include "graphics/GR_Sprite.h"
#include "graphics/GR_Texture.h"
#include "platform/Plat_Env.h"
#include "platform/Plat_Window.h"

namespace fonttest
{
// An uncompressed 32-bit TGA; rgba holds rows from the top.
inline void WriteTga(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba)
{
    std::ofstream out(path, std::ios::binary);
    uint8_t hdr[18] = {0};
    hdr[2] = 2;
    hdr[12] = uint8_t(w & 0xff);
    hdr[13] = uint8_t(w >> 8);
    hdr[14] = uint8_t(h & 0xff);
    hdr[15] = uint8_t(h >> 8);
    hdr[16] = 32;
    hdr[17] = 8;  // bottom-left origin
    out.write(reinterpret_cast<const char*>(hdr), 18);
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x)
        {
            const uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            const uint8_t bgra[4] = {p[2], p[1], p[0], p[3]};
            out.write(reinterpret_cast<const char*>(bgra), 4);
        }
}

// Runs the drawing layer's start-up in `folder` (lists and textures resolve against it) and
// shuts it down again; the current folder is restored. Textures are released into a GL
// context, so without one the session opens a small window of its own; without a display
// it does nothing and Ok() is false (the test then skips).
class CGRSession
{
public:
    explicit CGRSession(const std::string& folder) : m_saved(std::filesystem::current_path())
    {
        if (!PLAT_GLContextExists())
        {
            std::string display;
            if (!PLAT_GetEnv("DISPLAY", display) || display.empty())
                return;
            TPlatWindowParams params;
            params.width = 64;
            params.height = 64;
            params.framed = true;
            if (!PLAT_WindowCreate(params))
                return;
            m_bOwnWindow = true;
        }
        std::filesystem::current_path(folder);
        GR_Init();
        m_bOk = true;
    }
    ~CGRSession()
    {
        if (m_bOk)
        {
            GR_End();
            std::filesystem::current_path(m_saved);
        }
        if (m_bOwnWindow)
            PLAT_WindowDestroy();
    }
    bool Ok() const { return m_bOk; }

private:
    std::filesystem::path m_saved;
    bool m_bOk = false;
    bool m_bOwnWindow = false;
};

#define FONTTEST_REQUIRE_SESSION(session)                                                       \
    if (!(session).Ok())                                                                        \
    KORVANE_MISSING() << "textures need an OpenGL context: run under xvfb-run"

// A font list of one font without glyphs: every character 5 wide, A 7, B 8, C 9; INTERCHAR 1,
// CHAR_HEIGHT 10, INTERLINE 2. Installed as g_pFontList for the test's lifetime.
class CSyntheticFont
{
public:
    CSyntheticFont()
    {
        CFont& f = m_list.m_Fonts[0];
        for (int& w : f.m_Widths)
            w = 5;
        f.m_Widths['A' - 32] = 7;
        f.m_Widths['B' - 32] = 8;
        f.m_Widths['C' - 32] = 9;
        f.m_InterChar = 1;
        f.m_CharHeight = 10;
        f.m_InterLine = 2;
        f.m_CharWidth = 9;
        m_list.m_Count = 1;
        m_saved = g_pFontList;
        g_pFontList = &m_list;
        m_savedFlags = g_GRTextFlags;
        m_savedTabs = g_GRTabStops;
    }
    ~CSyntheticFont()
    {
        g_pFontList = m_saved;
        g_GRTextFlags = m_savedFlags;
        g_GRTabStops = m_savedTabs;
    }
    CFont& Font() { return m_list.m_Fonts[0]; }

private:
    CFontList m_list;
    CFontList* m_saved;
    uint32_t m_savedFlags;
    TGRTabStops m_savedTabs;
};
}  // namespace fonttest
