// The map view: its geometry as tables (scale bar, margins, track span, hit test, the edge
// clamp), then the real view in an entered fly screen: the command, zoom, follow, pan and the
// eraser.
#include "FlyFixture.h"

#include "dynamics/DYN_FlightTrack.h"
#include "input/J2_UserCommands.h"
#include "platform/Plat_KeyCodes.h"
#include "ui/U_Button.h"
#include "views/V_EmptyViews.h"
#include "views/V_ViewMap.h"

namespace
{
using flytest::CFlyFixture;
using flytest::PressButton;

TEST(MapGeometry, ScaleBarPicksTheLongestRoundLengthOfAtMost80Pixels)
{
    struct Case
    {
        float scale;
        const char* label;
        int length;
    } const cases[] = {
        {0.5f, "20m", 40}, {8.0f, "500m", 62}, {0.03125f, "2m", 64}, {1.0f, "50m", 50}, {4.0f, "200m", 50},
    };
    for (const Case& c : cases)
    {
        int length = 0;
        CStr label;
        CViewMap::ScaleBar(c.scale, &length, &label);
        EXPECT_STREQ(label.Get(), c.label) << c.scale;
        EXPECT_EQ(length, c.length) << c.scale;
    }
}

TEST(MapGeometry, MarginsAndButtonSizeFollowTheSmallerSide)
{
    struct Case
    {
        int w, h, margin, size;
    } const cases[] = {{300, 200, 1, 28}, {1200, 1000, 16, 64}, {80, 600, 0, 24}, {2000, 1500, 16, 64}};
    for (const Case& c : cases)
    {
        int margin = -1, size = -1;
        CViewMap::Layout(c.w, c.h, &margin, &size);
        EXPECT_EQ(margin, c.margin) << c.w << "x" << c.h;
        EXPECT_EQ(size, c.size) << c.w << "x" << c.h;
    }
}

TEST(MapGeometry, TheTrackDrawsItsNewest500PointsAndALineToTheModel)
{
    struct Case
    {
        int points, first, lines;
    } const cases[] = {{1000, 500, 499}, {1, 0, 0}, {0, 0, 0}, {200, 0, 199}};
    for (const Case& c : cases)
    {
        int first = -1, lines = -1;
        CViewMap::TrackSpan(c.points, &first, &lines);
        EXPECT_EQ(first, c.first) << c.points;
        EXPECT_EQ(lines, c.lines) << c.points;
    }
}

TEST(MapGeometry, TheHitTestFollowsHomeOnlyWhenItIsTheNearerMarker)
{
    struct Case
    {
        int mx, my, result;
    } const cases[] = {
        {105, 100, CViewMap::HOVER_MODEL},   // model 5 px, home 15 px
        {112, 100, CViewMap::HOVER_HOME},    // model 12 px, home 8 px
        {110, 100, CViewMap::HOVER_MODEL},   // equal: the model
        {130, 100, CViewMap::HOVER_NONE},    // home 10 px but... see below
        {100, 125, CViewMap::HOVER_NONE},    // neither within 20 px
    };
    // Model at (100, 100), home at (120, 100); the last but one: home 10 px, model 30 px.
    const int expectedHomeFar[] = {CViewMap::HOVER_MODEL, CViewMap::HOVER_HOME, CViewMap::HOVER_MODEL,
                                   CViewMap::HOVER_HOME, CViewMap::HOVER_NONE};
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
        EXPECT_EQ(CViewMap::MarkerHit(cases[i].mx, cases[i].my, 100, 100, 120, 100), expectedHomeFar[i]) << i;
}

TEST(MapGeometry, AFarPointIsKeptOnTheBoxEdgeAlongTheLineFromTheCentre)
{
    // A 400 x 300 view with a 25 px margin: the box is 375 x 275 around (200, 150).
    int x = 200 + 1000, y = 150;
    EXPECT_TRUE(CViewMap::KeepInside(400, 300, 25.0f, &x, &y));
    EXPECT_EQ(x, 200 + 187);   // 12.5 px inside the right edge
    EXPECT_EQ(y, 150);
    x = 200 - 600;
    y = 150 + 600;   // down-left at 45 degrees: the bottom edge comes first
    EXPECT_TRUE(CViewMap::KeepInside(400, 300, 25.0f, &x, &y));
    EXPECT_EQ(y, 150 + 137);
    EXPECT_EQ(x, 200 - 137);
    x = 210;
    y = 160;
    EXPECT_FALSE(CViewMap::KeepInside(400, 300, 25.0f, &x, &y));
    EXPECT_EQ(x, 210);
}

class MapViewTest : public CFlyFixture
{
protected:
    CViewMap& Map()
    {
        Enter();
        EXPECT_EQ(Command(UC_VIEW_MAP_WINDOW), UC_VIEW_MAP_WINDOW);
        Frames(2);
        CViewMap& map = *m_pFly->GetViewConfig().GetMapView();
        EXPECT_TRUE(map.IsVisible());
        // Without a window the layout has no size: the map gets one of its own.
        map.SetRect(100, 50, 400, 300);
        return map;
    }
    // A mouse key on the map at client pixel (x, y).
    int Mouse(CViewMap& map, int key, uint32_t flags, int x, int y)
    {
        int cx, cy, w, h;
        map.GetClientRect(&cx, &cy, &w, &h);
        s_MouseX = cx + x;
        s_MouseY = cy + y;
        TKeyEvent ev;
        ev.Init(key, flags, 0.0f);
        return map.HandleEvent(ev);
    }
};

TEST_F(MapViewTest, F6ShowsTheMapFollowingTheModelAndProjectsNorthUp)
{
    CViewMap& map = Map();
    EXPECT_EQ(map.GetFollowMode(), CViewMap::FOLLOW_MODEL);
    EXPECT_EQ(map.GetZoomStep(), 4);
    EXPECT_STREQ(map.GetScaleLabel(), "20m");
    // The model is followed: after a few frames it sits in the middle of the map.
    Frames(20);
    int cx, cy, w, h;
    map.GetClientRect(&cx, &cy, &w, &h);
    const CViewMap::TMarker& model = map.GetMarker(CViewMap::MARKER_MODEL);
    EXPECT_NEAR(model.screenX, w / 2, 1);
    EXPECT_NEAR(model.screenY, h / 2, 1);
    // North up, east right, at 0.5 m/px.
    int x, y;
    map.WorldToScreen(map.GetCentre() + TVec3{10.0f, 20.0f, 0.0f}, &x, &y);
    EXPECT_EQ(x, w / 2 + 20);
    EXPECT_EQ(y, h / 2 - 40);

    Command(UC_VIEW_MAP_WINDOW);
    Frames(2);
    EXPECT_TRUE(map.IsMaximized()) << "F6 again fills the screen with it";
    Command(UC_VIEW_MAP_WINDOW);
    Frames(2);
    EXPECT_FALSE(map.IsVisible()) << "and a third time hides it";
}

TEST_F(MapViewTest, ZoomStopsAtItsEndsAndTheFollowButtonsZoomBackInFromFarther)
{
    CViewMap& map = Map();
    for (int i = 0; i < 6; ++i)
        Mouse(map, KEY_WHEEL_FORWARD, KEYF_PRESS, 50, 50);
    Frame();
    EXPECT_EQ(map.GetZoomStep(), 0);
    EXPECT_FALSE(map.GetButton(CViewMap::BUTTON_ZOOM_PLUS)->IsEnabled());
    EXPECT_TRUE(map.GetButton(CViewMap::BUTTON_ZOOM_MINUS)->IsEnabled());
    for (int i = 0; i < 12; ++i)
        Mouse(map, KEY_WHEEL_BACKWARD, KEYF_PRESS, 50, 50);
    Frame();
    EXPECT_EQ(map.GetZoomStep(), 8);
    EXPECT_STREQ(map.GetScaleLabel(), "500m");
    EXPECT_EQ(map.GetScaleBarLength(), 62);
    EXPECT_FALSE(map.GetButton(CViewMap::BUTTON_ZOOM_MINUS)->IsEnabled());

    // The scale glides: never past the target, within 1 % after enough frames.
    Frames(80);
    EXPECT_NEAR(map.GetScale(), 8.0f, 0.08f);
    map.SetZoomStep(3);
    map.ZoomJump();
    EXPECT_FLOAT_EQ(map.GetScale(), CViewMap::ZoomScale(5));
    float last = map.GetScale();
    for (int i = 0; i < 60; ++i)
    {
        Frame();
        ASSERT_LE(map.GetScale(), last);
        ASSERT_GE(map.GetScale(), CViewMap::ZoomScale(3) * 0.999f);
        last = map.GetScale();
    }
    EXPECT_NEAR(map.GetScale(), CViewMap::ZoomScale(3), 0.01f * CViewMap::ZoomScale(3) + 1e-4f);
}

TEST_F(MapViewTest, TheLeftButtonPansOrFollowsAMarkerButNotWithCtrl)
{
    CViewMap& map = Map();
    Frames(20);
    int cx, cy, w, h;
    map.GetClientRect(&cx, &cy, &w, &h);
    const TVec3 centre = map.GetCentre();

    // Ctrl held: neither pans nor follows.
    EXPECT_EQ(Mouse(map, KEY_MOUSE_LEFT, KEYF_PRESS | KEYF_CTRL, 30, 30), 0);
    EXPECT_EQ(map.GetFollowMode(), CViewMap::FOLLOW_MODEL);

    // A plain press away from the markers drags the map: 40 px left moves the centre 20 m east.
    s_MouseX = cx + 30;
    s_MouseY = cy + 30;
    Frame();
    EXPECT_NE(Mouse(map, KEY_MOUSE_LEFT, KEYF_PRESS, 30, 30), 0);
    EXPECT_EQ(map.GetFollowMode(), CViewMap::FOLLOW_FREE);
    s_MouseX -= 40;
    Frames(30);
    EXPECT_NEAR(map.GetCentre().x, centre.x + 20.0f, 0.5f);
    EXPECT_NEAR(map.GetCentre().y, centre.y, 0.5f);
    Mouse(map, KEY_MOUSE_LEFT, KEYF_GOING_UP, 30 - 40, 30);

    // A click on the model marker follows it again. The model stands near home, so the
    // pointer goes to the model marker's side away from the home marker.
    Frame();
    const CViewMap::TMarker& model = map.GetMarker(CViewMap::MARKER_MODEL);
    const CViewMap::TMarker& home = map.GetMarker(CViewMap::MARKER_HOME);
    const int px = model.screenX + (model.screenX >= home.screenX ? 3 : -3);
    s_MouseX = cx + px;
    s_MouseY = cy + model.screenY;
    Frame();
    EXPECT_EQ(map.GetHover(), CViewMap::HOVER_MODEL);
    Mouse(map, KEY_MOUSE_LEFT, KEYF_PRESS, px, model.screenY);
    EXPECT_EQ(map.GetFollowMode(), CViewMap::FOLLOW_MODEL);
}

TEST_F(MapViewTest, AFarModelStaysOnTheEdgeAndTheEraserEmptiesTheTrack)
{
    CViewMap& map = Map();
    Frames(60);
    TTrackAC* track = g_pEngineDynamic->m_pTrack;
    ASSERT_GT(track->numPoints, 2) << "the model samples its track while flown";

    // Free the map, then put the model 3 km east: far off the view, yet inside the Island's
    // 5 km wrap, which would carry a model at +5 km over to the western edge.
    int cx, cy, w, h;
    map.GetClientRect(&cx, &cy, &w, &h);
    s_MouseX = cx + 30;
    s_MouseY = cy + 30;
    Frame();
    Mouse(map, KEY_MOUSE_LEFT, KEYF_PRESS, 30, 30);
    Mouse(map, KEY_MOUSE_LEFT, KEYF_GOING_UP, 30, 30);
    Body().m_Position.x += 3000.0f;
    Frame();
    const CViewMap::TMarker& model = map.GetMarker(CViewMap::MARKER_MODEL);
    EXPECT_GT(model.screenX, w + 1000) << "its true point is far off the view";
    EXPECT_TRUE(model.outside);
    EXPECT_EQ(model.insideX, w / 2 + int((float(w) - 25.0f) / 2.0f));

    PressButton(*map.GetButton(CViewMap::BUTTON_ERASER));
    Frame();
    EXPECT_LE(track->numPoints, 1) << "at most the point of this frame";
    EXPECT_TRUE(track->recording);
    Frames(30);
    EXPECT_GT(track->numPoints, 1) << "and the track records again";
}
}   // namespace
