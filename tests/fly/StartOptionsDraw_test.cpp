// The start options panel drawn in a real window with the shipped sheets: closed, it holds only
// the handle's small sheet in OpenGL; the panel's large sheet goes up when the panel slides into
// sight. Needs an X display (xvfb-run).
#include <gtest/gtest.h>

#include <string>

#include "../common/Missing.h"
#include "../common/TestWindow.h"
#include "graphics/GR_Sprite.h"
#include "graphics/GR_Texture.h"
#include "platform/Plat_Time.h"
#include "views/V_StartOptions.h"

namespace
{
bool s_MouseOnPanel = false;
bool FakeHit(const CViewStartOptions*, int area)
{
    return s_MouseOnPanel && area == -1;
}

// The texture of a built-in sprite, or null.
const CTexture* SheetOf(const char* sprite)
{
    const CSprite* s = g_pSpriteList ? g_pSpriteList->Get(GR_FindSpriteQuiet(sprite)) : nullptr;
    return s && g_pTextureList ? g_pTextureList->Get(s->m_Texture) : nullptr;
}
}  // namespace

TEST(StartOptionsDraw, ThePanelsLargeSheetReachesOpenGLOnlyWhenThePanelComesIntoSight)
{
    if (!testsupport::HaveDisplay())
        KORVANE_MISSING() << "needs an X display";
    std::string cwd;
    ASSERT_TRUE(testsupport::OpenDrawingWindow(800, 600, &cwd));
    CPlatFakeTime time;
    PLAT_SetTimeSource(&time);
    CViewStartOptions::SetHitTest(FakeHit);
    {
        CViewStartOptions view;
        auto frame = [&] {
            time.Advance(1.0 / 60.0);
            view.Run();
            view.Render2D();
            WIN_SwapBuffers();
        };
        for (int i = 0; i < 5; ++i)
            frame();
        const CTexture* handle = SheetOf("START_OPTIONS_HANDLE");
        const CTexture* panel = SheetOf("START_OPTIONS_OFF");
        ASSERT_NE(handle, nullptr);
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(handle, panel);
        EXPECT_TRUE(handle->IsUploaded());   // the tab shows at the window's left edge
        EXPECT_FALSE(panel->IsUploaded());
        // The panel's first frame in sight takes its sheet.
        s_MouseOnPanel = true;
        for (int i = 0; i < 3 && view.GetPanelX() + CViewStartOptions::PANEL_W <= 0; ++i)
            frame();
        frame();
        EXPECT_GT(view.GetPanelX() + CViewStartOptions::PANEL_W, 0);
        EXPECT_TRUE(panel->IsUploaded());
    }
    s_MouseOnPanel = false;
    CViewStartOptions::SetHitTest(nullptr);
    PLAT_SetTimeSource(nullptr);
    testsupport::CloseDrawingWindow(cwd);
}
