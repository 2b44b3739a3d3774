// The program window with the 2-D layer, opened for the test programs that draw: run from the
// data folder (the layer finds "DummyTexture.tga", "SpriteList.txt" and the sheets there), the
// client area at the size asked, the 2-D layer made. Needs an X display (xvfb-run).
#pragma once
#include <GL/gl.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Image.h"
#include "graphics/Win_Window.h"
#include "platform/Plat_Env.h"
#include "platform/Plat_FS.h"
#include "platform/Plat_Window.h"

namespace testsupport
{
inline bool HaveDisplay()
{
    std::string d;
    return PLAT_GetEnv("DISPLAY", d) && !d.empty();
}

// False when no window could be made. *pCwd receives the folder to go back to.
inline bool OpenDrawingWindow(int w, int h, std::string* pCwd)
{
    *pCwd = PLAT_GetCwd();
    PLAT_SetCwd(KORVANE_DATA_DIR);
    if (!WIN_CreateWindow())
        return false;
    WIN_SetWindowSize_Client(w, h, true);
    for (int i = 0; i < 50 && (WIN_GetClientWidth() != w || WIN_GetClientHeight() != h); i++)
    {
        PLAT_WindowSwap();
        WIN_PumpMessages();
    }
    GR_Init();
    return true;
}

// The window's w x h pixels from the bottom-left corner, top row first, RGB.
inline std::vector<uint8_t> ReadWindowTopDown(int w, int h)
{
    std::vector<uint8_t> up((size_t)w * h * 3), out(up.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, up.data());
    for (int y = 0; y < h; y++)
        std::copy(up.begin() + (size_t)(h - 1 - y) * w * 3, up.begin() + (size_t)(h - y) * w * 3,
                  out.begin() + (size_t)y * w * 3);
    return out;
}

// The window's w x h pixels saved as a picture in the test's temporary folder, for a person to
// look at.
inline void SaveWindowShot(const char* name, int w, int h)
{
    CImage shot;
    ASSERT_TRUE(shot.Create(w, h, 3));
    shot.ReadScreen(0, 0);
    const std::string path = ::testing::TempDir() + name;
    EXPECT_TRUE(shot.Save(path.c_str()));
    shot.Free();
}

inline void CloseDrawingWindow(const std::string& cwd)
{
    GR_End();   // textures go while the context is still current
    WIN_DestroyWindow();
    PLAT_SetCwd(cwd.c_str());
}
}  // namespace testsupport
