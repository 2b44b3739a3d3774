// The fly screen's views drawn in a real window with the mouse rectangles attached: every view
// that closes takes its rectangles with it, so the controls shown later still get the clicks.
// A closed view's caption and panel once stayed in the list; after a handful of windows had
// been opened and closed, the rectangles left over the left of the screen outnumbered the hit
// list's places and the settings' tabs and check boxes there no longer answered.
// Needs an X display (xvfb-run).
#include <set>
#include <string>
#include <tuple>

#include "../common/Missing.h"
#include "../common/TestWindow.h"
#include "FlyFixture.h"
#include "fly/FLY_ViewConfig.h"
#include "graphics/Win_Window.h"
#include "input/J2_MouseRect.h"
#include "views/V_ViewSettings.h"

namespace
{
using Rect = std::tuple<int, int, int, int>;

class ViewsClosing : public flytest::CFlyFixture
{
protected:
    void SetUp() override
    {
        if (!testsupport::HaveDisplay())
            KORVANE_MISSING() << "needs an X display";
        ASSERT_TRUE(testsupport::OpenDrawingWindow(1280, 720, &m_Cwd));
        CFlyFixture::SetUp();
        m_Rects.Init();
        g_pMouseRectList = &m_Rects;
        g_pMouseRectHitList = &m_Hits;
    }
    void TearDown() override
    {
        if (m_Cwd.empty())
            return;
        g_pMouseRectList = nullptr;
        g_pMouseRectHitList = nullptr;
        PLAT_SetCwd(m_Cwd.c_str());
        CFlyFixture::TearDown();
        testsupport::CloseDrawingWindow(m_Cwd);
    }
    // Frames as the main object runs them: the hit test at the mouse, the keys, run, draw.
    void Draw(int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            m_Hits.HitTest(m_Rects, s_MouseX, s_MouseY);
            Frame();
            m_pFly->Render();
            WIN_SwapBuffers();
        }
    }
    void Click(int x, int y)
    {
        s_MouseX = x;
        s_MouseY = y;
        Draw(1);
        for (bool down : {true, false})
        {
            GetKeyEventQueue().PushKey(KEY_MOUSE_LEFT, down ? 1.0f : 0.0f, down ? KEYF_PRESS : KEYF_GOING_UP);
            Draw(1);
        }
        Draw(1);
    }
    std::set<Rect> Registered()
    {
        std::set<Rect> out;
        for (int h = m_Rects.GetFirst(); h != -1; h = m_Rects.GetNext())
        {
            const TMouseRect* r = m_Rects.Get(h);
            out.insert({r->x, r->y, r->w, r->h});
        }
        return out;
    }
    std::string m_Cwd;
    CMouseRectList m_Rects;
    CMouseRectHitList m_Hits;
};

TEST_F(ViewsClosing, EveryViewGivesUpItsRectanglesAndTheSettingsStillTakeEveryClick)
{
    CProcFly& fly = Enter();
    CFlyViewConfig& vc = fly.GetViewConfig();
    Draw(3);
    for (int v = 0; v < FV_COUNT; ++v)
    {
        CView* view = vc.GetView(v);
        if (v == FV_MAIN || !view || vc.IsShown(v))
            continue;
        const std::set<Rect> before = Registered();
        vc.ShowView(view, true);
        Draw(3);
        // The rectangles that came with the view, inside its own rectangle (the screen's own
        // panels come and go beside it).
        int x, y, w, h;
        view->GetRect(&x, &y, &w, &h);
        std::set<Rect> its;
        for (const Rect& r : Registered())
        {
            const auto [rx, ry, rw, rh] = r;
            if (!before.count(r) && rx >= x && ry >= y && rx + rw <= x + w && ry + rh <= y + h)
                its.insert(r);
        }
        vc.ShowView(view, false);
        Draw(3);
        std::string left;
        for (int hd = m_Rects.GetFirst(); hd != -1; hd = m_Rects.GetNext())
        {
            const TMouseRect* r = m_Rects.Get(hd);
            if (its.count({r->x, r->y, r->w, r->h}))
                left += " (" + std::to_string(r->x) + "," + std::to_string(r->y) + " " + std::to_string(r->w) + "x" +
                        std::to_string(r->h) + " \"" + r->shortHelp.c_str() + "\")";
        }
        EXPECT_TRUE(left.empty()) << "rectangles left behind by " << view->GetTitle() << " (" << v << "):" << left;
    }

    // The settings once more, each tab chosen by a click on its head, and every rectangle its
    // page shows is among the hits at its own centre.
    CViewSettings* settings = static_cast<CViewSettings*>(vc.GetView(FV_SETTINGS));
    vc.ShowView(settings, true);
    Draw(3);
    int cx, cy, cw, ch;
    settings->GetClientRect(&cx, &cy, &cw, &ch);
    CCI_Tab& tab = settings->GetTab();
    for (int page = tab.GetPageCount() - 1; page >= 0; --page)
    {
        TGRRect head;
        tab.GetHeadRect(page, &head);
        Click(cx + head.x + head.w / 2, cy + head.y + head.h / 2);
        ASSERT_EQ(tab.GetSelected(), page) << "the click on the head of page " << page;
        for (int h = m_Rects.GetFirst(); h != -1; h = m_Rects.GetNext())
        {
            const TMouseRect* r = m_Rects.Get(h);
            const int x = r->x + r->w / 2, y = r->y + r->h / 2;
            CMouseRectHitList hits;
            hits.HitTest(m_Rects, x, y);
            EXPECT_TRUE(hits.Find(h)) << "page " << page << ": the rectangle at " << x << "," << y << " ("
                                      << r->shortHelp.c_str() << ") is crowded out";
        }
    }
    // A check box of the restrictions page answers a click.
    CCI_CheckBox& box = settings->Restrictions().m_AltitudeEn;
    const bool was = box.IsChecked();
    int bw, bh;
    box.GetSize(&bw, &bh);
    int bx = cx + box.GetAbsX() + 4, by = cy + box.GetAbsY() + bh / 2;
    if (CControlPageEx* page = box.GetParent(); page && page->GetParent())
        bx += page->GetPageRect().x, by += page->GetPageRect().y;
    Click(bx, by);
    EXPECT_NE(box.IsChecked(), was);
    settings->Cancel();
    Draw(2);
}
}  // namespace
