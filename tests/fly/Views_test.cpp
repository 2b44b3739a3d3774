// The view base class, the view admin with its layout, and the fly screen's view set: focus,
// showing, modal views, the 28 slots, placement, the border handles, the configurations.
#include "FlyFixture.h"

#include <algorithm>

#include "views/V_EmptyViews.h"
#include "views/V_ViewAdmin.h"
#include "views/V_ViewFly.h"

namespace
{
using flytest::CFlyFixture;

class CTestView : public CView
{
public:
    CTestView(const char* title, int x, int y, int w, int h, bool modal = false)
    {
        SetTitle(title, 0);
        SetRect(x, y, w, h);
        m_bModal = modal ? 1 : 0;
    }
    int HandleEvent(const TKeyEvent& ev) override
    {
        ++m_nEvents;
        return CView::HandleEvent(ev);
    }
    void Run() override { ++m_nRuns; }
    void Render3D() override {}
    void Render2D() override
    {
        if (m_pDrawn)
            *m_pDrawn += std::string(m_pDrawn->empty() ? "" : ", ") + GetTitle();
    }
    int m_nEvents = 0;
    int m_nRuns = 0;
    std::string* m_pDrawn = nullptr;   // the order of drawing, when set
};

class ViewAdminTest : public CFlyFixture
{
protected:
    TKeyEvent Click(int x, int y, int key = KEY_MOUSE_LEFT)
    {
        s_MouseX = x;
        s_MouseY = y;
        TKeyEvent ev;
        ev.Init(key, KEYF_PRESS, 0.0f);
        return ev;
    }
};

// A view shown runs in the same pass that makes it visible, before it is first drawn (the fly
// view's camera is set there).
TEST_F(ViewAdminTest, AShownViewIsFocusedAtOnceAndRunsBeforeItIsFirstDrawn)
{
    CViewAdmin admin;
    CTestView a("A", 0, 0, 400, 300), b("B", 500, 0, 400, 300);
    admin.AddView(&a);
    admin.AddView(&b);
    admin.ShowView(&a, true);
    EXPECT_TRUE(admin.IsFocused(&a));
    EXPECT_FALSE(a.IsVisible());
    admin.Run();
    EXPECT_TRUE(a.IsVisible());
    EXPECT_EQ(a.m_nRuns, 1);
    EXPECT_EQ(b.m_nRuns, 0) << "a view not shown does not run";
    admin.Run();
    EXPECT_EQ(a.m_nRuns, 2);

    // A click on another visible view focuses it and brings it to the front.
    admin.ShowView(&b, true);
    admin.Run();
    admin.SetFocusView(&a);
    EXPECT_EQ(admin.GetStackIndex(0), 0);
    admin.HandleEvent(Click(600, 100));
    EXPECT_TRUE(admin.IsFocused(&b));
    EXPECT_EQ(admin.GetStackIndex(0), 1);

    // Hiding the focused view moves the focus to the first visible view.
    admin.ShowView(&b, false);
    EXPECT_TRUE(admin.IsFocused(&a));
    admin.ShowView(&a, false);
    EXPECT_EQ(admin.GetFocusIndex(), -1);
}

// A screen's own overlays go over its main view and under its windows (dialogs, the close-up),
// whichever view has the focus.
TEST_F(ViewAdminTest, WhatTheOwnerDrawsOverTheMainViewLiesUnderTheWindowsInFrontOfIt)
{
    CViewAdmin admin;
    CTestView main("Main", 0, 0, 1280, 720), wind("Wind", 0, 100, 300, 200), closeUp("Close-up", 900, 40, 300, 200);
    std::string drawn;
    for (CTestView* v : {&main, &wind, &closeUp})
    {
        admin.AddView(v);
        v->m_pDrawn = &drawn;
    }
    main.SetMaximized(true);
    for (CTestView* v : {&main, &wind, &closeUp})
        admin.ShowView(v, true);
    admin.Run();
    const auto render = [&] {
        drawn.clear();
        admin.Render(&main, [&] { drawn += drawn.empty() ? "overlays" : ", overlays"; });
        return drawn;
    };
    EXPECT_EQ(render(), "Main, overlays, Wind, Close-up");
    admin.HandleEvent(Click(100, 150));   // the wind dialog to the front
    EXPECT_EQ(render(), "Main, overlays, Close-up, Wind");
    admin.HandleEvent(Click(600, 600));   // the main view takes the focus and stays at the back
    EXPECT_TRUE(admin.IsFocused(&main));
    EXPECT_EQ(render(), "Main, overlays, Close-up, Wind");
    // Without its main view the screen's overlays still lie under its windows.
    admin.ShowView(&main, false);
    admin.Run();
    EXPECT_EQ(render(), "overlays, Close-up, Wind");
}

TEST_F(ViewAdminTest, AModalViewKeepsTheFocusAndConsumesClicksElsewhere)
{
    CViewAdmin admin;
    CTestView main("Main", 0, 0, 1280, 720), dialog("Dialog", 400, 200, 400, 300, true);
    admin.AddView(&main);
    admin.AddView(&dialog);
    admin.ShowView(&main, true);
    admin.ShowView(&dialog, true);
    admin.Run();
    ASSERT_TRUE(admin.IsModalViewActive());
    const int refusals = CViewAdmin::s_nRefusals;
    EXPECT_EQ(admin.HandleEvent(Click(50, 50)), UC_UNDEFINED);
    EXPECT_TRUE(admin.IsFocused(&dialog));
    EXPECT_EQ(CViewAdmin::s_nRefusals, refusals + 1);
    EXPECT_EQ(main.m_nEvents, 0);
    // A wheel over the other view is consumed silently.
    EXPECT_EQ(admin.HandleEvent(Click(50, 50, KEY_WHEEL_FORWARD)), UC_UNDEFINED);
    EXPECT_EQ(CViewAdmin::s_nRefusals, refusals + 1);
    admin.SetFocusView(&main);
    EXPECT_TRUE(admin.IsFocused(&dialog));
    // Closed, the focus goes back.
    dialog.RequestClose();
    admin.Run();
    EXPECT_FALSE(dialog.IsVisible());
    EXPECT_TRUE(admin.IsFocused(&main));
}

TEST_F(ViewAdminTest, TheAdminRefusesAViewBeyondItsSlotsAndCtrlTabStaysOnALoneView)
{
    CViewAdmin admin;
    std::vector<std::unique_ptr<CTestView>> views;
    for (int i = 0; i < CViewAdmin::MAX_VIEWS + 1; ++i)
        views.push_back(std::make_unique<CTestView>("V", 0, 0, 300, 200));
    for (int i = 0; i < CViewAdmin::MAX_VIEWS; ++i)
        EXPECT_TRUE(admin.AddView(views[i].get()));
    EXPECT_FALSE(admin.AddView(views.back().get()));
    EXPECT_EQ(admin.GetCount(), CViewAdmin::MAX_VIEWS);
    admin.ShowView(views[3].get(), true);
    admin.Run();
    TKeyEvent tab;
    tab.Init(15, KEYF_PRESS | KEYF_CTRL, 0.0f);
    admin.HandleEvent(tab);
    EXPECT_EQ(admin.GetFocusIndex(), 3);
}

TEST_F(ViewAdminTest, PlacementMaximiseAndTheRelativeRectangle)
{
    CTestView v("V", 10, 20, 400, 300);
    v.SetTitle("V", VIEWF_CAPTION);
    v.SetMaximized(true);
    v.SetRect(0, 0, 1280, 720);
    v.SetMaximized(false);
    int x, y, w, h;
    v.GetRect(&x, &y, &w, &h);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(w, 400);
    // Restoring without a saved rectangle keeps the current one.
    CTestView u("U", 5, 5, 300, 200);
    u.SetMaximized(false);
    u.GetRect(&x, &y, &w, &h);
    EXPECT_EQ(x, 5);
}

TEST_F(ViewAdminTest, ABorderHandleStopsWhereANeighbourWouldBecomeTooNarrow)
{
    CViewAdmin admin;
    CTestView left("L", 0, 0, 640, 720), right("R", 640, 0, 640, 720);
    admin.AddView(&left);
    admin.AddView(&right);
    CViewLayout& layout = admin.GetLayout();
    layout.Reset();
    layout.AddView(&left);
    layout.AddView(&right);
    // Without a window the display is empty: place the pair by hand and the handle with them.
    layout.SetLayout(2);
    left.SetRect(0, 0, 640, 720);
    right.SetRect(640, 0, 640, 720);
    layout.PlaceHandles();
    ASSERT_EQ(layout.GetHandleCount(), 1);
    TKeyEvent press = Click(640, 300);
    EXPECT_EQ(layout.HandleEvent(press), UC_UNDEFINED);
    s_MouseX = 200;   // the left view would be 200 wide: refused
    layout.Run();
    int x, y, w, h;
    left.GetRect(&x, &y, &w, &h);
    EXPECT_EQ(w, 640);
    s_MouseX = 800;   // allowed
    layout.Run();
    left.GetRect(&x, &y, &w, &h);
    EXPECT_EQ(w, 800);
    right.GetRect(&x, &y, &w, &h);
    EXPECT_EQ(x, 800);
    EXPECT_EQ(w, 480);
    TKeyEvent release;
    release.Init(KEY_MOUSE_LEFT, KEYF_GOING_UP, 0.0f);
    EXPECT_EQ(layout.HandleEvent(release), UC_UNDEFINED);
    // A layout naming more views than were added only records its type.
    layout.Reset();
    layout.AddView(&left);
    layout.SetLayout(4);
    EXPECT_EQ(layout.GetHandleCount(), 0);
}

TEST_F(ViewAdminTest, FocalLengthUsesTheTangentOfTheHalfFieldOfView)
{
    // 90 degrees: the half height at distance f is f, so f is half the viewport height.
    EXPECT_NEAR(CViewFly::FocalLengthPixels(720, 90.0f), 360.0f, 0.01f);
    EXPECT_NEAR(CViewFly::FocalLengthPixels(720, 45.0f), 360.0f / 0.41421356f, 0.1f);
    EXPECT_EQ(CViewFly::FocalLengthPixels(720, 0.0f), 0.0f);
}

class FlyViewSet : public CFlyFixture
{
};

TEST_F(FlyViewSet, TheViewsHoldTheirAdminIndicesAndTheFlyConfigurationShowsTheMainView)
{
    CProcFly& fly = Enter();
    CFlyViewConfig& vc = fly.GetViewConfig();
    CViewAdmin* admin = vc.GetAdmin();
    EXPECT_EQ(admin->GetCount(), 26);
    for (int v = 0; v < FV_COUNT; ++v)
        EXPECT_EQ(admin->IndexOf(vc.GetView(v)), CFlyViewConfig::GetAdminIndex(v)) << v;
    EXPECT_EQ(admin->GetView(0), vc.GetView(FV_MAIN));
    EXPECT_STREQ(CFlyViewConfig::GetConfigName(VIEWCONFIG_PATH3D), "VIEWCONFIG_PATH3D");
    EXPECT_STREQ(CFlyViewConfig::GetConfigName(9), "???");
    Frame();
    EXPECT_TRUE(vc.IsShown(FV_MAIN));
    // FLY shows the start-options panel (it waits at the edge) and the main view keeps the
    // focus; the close-up and the map are hidden in FLY.
    EXPECT_TRUE(vc.IsShown(FV_START_OPTIONS));
    EXPECT_TRUE(vc.IsFocused(vc.GetView(FV_MAIN)));
    // F7: the close-up is a small window over the main view where the CLOSEUP_VIEW_* settings
    // place it (0.7, 0.05, 0.25, 0.25 of the window), not a half of a split screen.
    vc.ToggleCloseUpView();
    Frame();
    EXPECT_TRUE(vc.IsShown(FV_CLOSEUP));
    EXPECT_EQ(admin->GetLayout().GetLayout(), 1);
    int mx, my, mw, mh, cx, cy, cw, ch;
    vc.GetView(FV_MAIN)->GetRect(&mx, &my, &mw, &mh);
    vc.GetView(FV_CLOSEUP)->GetRect(&cx, &cy, &cw, &ch);
    // Placed against the window: 0.7 of its width across, but left of the camera pages' column
    // (148 px at the right edge), a quarter of it wide, near its top (the main view's own
    // rectangle is empty when no frame has laid it out yet).
    if (cw > 0 && mw > 0)
    {
        const float across = cw * 0.7f / 0.25f;
        EXPECT_NEAR(cx, std::min(across, across / 0.7f - 148.0f - cw), 4.0f);
        EXPECT_LT(cy, ch) << "near the top of the window";
        EXPECT_EQ(cw, int(0.25f * mw));
    }
    EXPECT_FALSE(vc.GetView(FV_CLOSEUP)->IsMaximized());
    vc.SetViewConfig(VIEWCONFIG_FLY);
    Frame();
    EXPECT_FALSE(vc.IsShown(FV_CLOSEUP));
    EXPECT_EQ(admin->GetLayout().GetLayout(), 1);
    EXPECT_TRUE(vc.IsFocused(vc.GetView(FV_MAIN)));
}

TEST_F(FlyViewSet, TheModelEditorOpensOnlyWithAModelFromFlyOrPath)
{
    CProcFly& fly = Enter();
    CFlyViewConfig& vc = fly.GetViewConfig();
    vc.SetViewConfig(VIEWCONFIG_LESSON_FLY);
    vc.ToggleModelEditor();
    EXPECT_EQ(vc.GetViewConfig(), VIEWCONFIG_LESSON_FLY);
    vc.SetViewConfig(VIEWCONFIG_FLY);
    vc.ToggleModelEditor();
    EXPECT_EQ(vc.GetViewConfig(), VIEWCONFIG_EDIT_MODEL);
    vc.ToggleModelEditor();
    EXPECT_EQ(vc.GetViewConfig(), VIEWCONFIG_FLY);
    fly.FreeModel();
    vc.ToggleModelEditor();
    EXPECT_EQ(vc.GetViewConfig(), VIEWCONFIG_FLY);
}
}  // namespace
