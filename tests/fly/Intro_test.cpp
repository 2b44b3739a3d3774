// The site's introduction: entering the fly screen flies the main camera along the site's
// camera path in the path view, then hands over to the pilot's view with the model untouched
// on its start row; Esc ends it early without asking to end the program; SKIP_SCENARIO_INTRO
// and a replay's site load start without it.
#include "FlyFixture.h"

#include <cmath>
#include <vector>

#include "fly/FLY_Camera.h"
#include "fly/FLY_ViewConfig.h"
#include "input/J2_UserCommands.h"
#include "platform/Plat_KeyCodes.h"

namespace
{
using flytest::CFlyFixture;

class FlyIntro : public CFlyFixture
{
protected:
    void SetUp() override
    {
        CFlyFixture::SetUp();
        m_Config.m_bSkipScenarioIntro = false;
    }
    int ViewConfig() { return m_pFly->GetViewConfig().GetViewConfig(); }
    float Distance(const TVec3& a, const TVec3& b)
    {
        return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
    }
};

TEST_F(FlyIntro, TheCameraFliesTheSitesPathAndEndsInThePilotsViewWithTheModelOnItsRow)
{
    CProcFly& fly = Enter();
    const TVec3 start = Body().m_Position;
    ASSERT_TRUE(g_pCameraMain->IsPathPlaying());
    EXPECT_EQ(ViewConfig(), VIEWCONFIG_PATH3D);
    // The path runs for its 8 s (slowing down in its last second) from the Island's first
    // waypoint high over the sea in the south-west towards the field, through the waypoints on the way.
    const TVec3 waypoints[2] = {{-600.0f, -700.0f, 130.0f}, {-262.0f, 470.0f, 26.0f}};
    float seconds = 0.0f, nearest[2] = {1e9f, 1e9f};
    // The picture of every frame: where the eye is, where it looks, how wide.
    struct TShot
    {
        TVec3 eye, ahead;
        float fov;
    };
    std::vector<TShot> shots;
    auto shoot = [&] {
        shots.push_back({g_pCameraMain->GetEyePos(), g_pCameraMain->GetOrientation().GetColumn(1), g_pCameraMain->GetVFOV()});
    };
    while (g_pCameraMain->IsPathPlaying() && seconds < 30.0f)
    {
        ASSERT_EQ(ViewConfig(), VIEWCONFIG_PATH3D) << "at " << seconds << " s";
        Frame();
        shoot();
        seconds += 1.0f / 60.0f;
        for (int i = 0; i < 2; ++i)
            nearest[i] = std::fmin(nearest[i], Distance(g_pCameraMain->GetEyePos(), waypoints[i]));
    }
    EXPECT_GT(seconds, 8.0f);
    EXPECT_LT(seconds, 30.0f) << "the intro did not end";
    EXPECT_LT(nearest[0], 1.0f) << "the path did not start at its first waypoint";
    EXPECT_LT(nearest[1], 5.0f) << "the camera missed the waypoint before the runway";
    Frames(2);
    shoot();
    // The hand-over: the path slows to a stop at the pilot's eye, and the pilot's view takes
    // over from there without a jump of the eye, the look or the zoom.
    ASSERT_GT(shots.size(), 8u);
    for (size_t i = shots.size() - 6; i < shots.size(); ++i)
    {
        const TShot &a = shots[i - 1], &b = shots[i];
        EXPECT_LT(Distance(a.eye, b.eye), 0.05f) << "frame " << i;
        EXPECT_GT(a.ahead.x * b.ahead.x + a.ahead.y * b.ahead.y + a.ahead.z * b.ahead.z, std::cos(0.5f * 3.14159265f / 180.0f))
            << "frame " << i;
        EXPECT_NEAR(a.fov, b.fov, 0.5f) << "frame " << i;
    }
    EXPECT_EQ(ViewConfig(), VIEWCONFIG_FLY);
    EXPECT_EQ(g_pCameraMain->GetMode(), ZOOM_MANUAL);
    // The normal view: the path ends at the pilot's eye (its last waypoint), so the hand-over
    // does not jump; the camera looks at the model, which stood where it started.
    const TVec3 eye = g_pCameraMain->GetEyePos();
    EXPECT_LT(Distance(eye, g_pScenario->GetPilotPosition()), 0.3f);
    const TVec3 toModel = Body().m_Position - eye;
    const TVec3 ahead = g_pCameraMain->GetOrientation().GetColumn(1);
    const float cosAngle = (toModel.x * ahead.x + toModel.y * ahead.y + toModel.z * ahead.z) / Distance(toModel, TVec3{});
    EXPECT_GT(cosAngle, std::cos(0.5f * g_pCameraMain->GetVFOV() * 3.14159265f / 180.0f)) << "the model is out of the picture";
    EXPECT_LT(Distance(Body().m_Position, start), 0.05f);
    (void)fly;
}

TEST_F(FlyIntro, EscEndsThePathWithoutTheExitQuestion)
{
    Enter();
    Frames(30);
    ASSERT_TRUE(g_pCameraMain->IsPathPlaying());
    TKeyEvent esc;
    esc.Init(DIK_ESCAPE, KEYF_PRESS, 1.0f);
    EXPECT_NE(m_pFly->DeliverKeyEvent(esc), 0);
    EXPECT_FALSE(g_pCameraMain->IsPathPlaying());
    Frame();
    EXPECT_EQ(ViewConfig(), VIEWCONFIG_FLY);
    EXPECT_LT(Distance(g_pCameraMain->GetEyePos(), g_pScenario->GetPilotPosition()), 3.0f);
    auto exitQueued = [] {
        bool seen = false;
        TKeyEvent ev;
        while (GetKeyEventQueue().Pop(&ev))
            seen |= ev.command == UC_APP_EXIT_APPLICATION;
        return seen;
    };
    EXPECT_FALSE(exitQueued());
}

TEST_F(FlyIntro, TheSettingAndAReplaysSiteLoadStartWithoutThePath)
{
    CProcFly& fly = Enter();
    ASSERT_TRUE(g_pCameraMain->IsPathPlaying());
    ASSERT_TRUE(fly.LoadScenario("Fields", false));
    Frame();
    EXPECT_FALSE(g_pCameraMain->IsPathPlaying());
    EXPECT_EQ(ViewConfig(), VIEWCONFIG_FLY);

    m_Config.m_bSkipScenarioIntro = true;
    ASSERT_TRUE(fly.LoadScenario("Island", true));
    Frame();
    EXPECT_FALSE(g_pCameraMain->IsPathPlaying());
    EXPECT_EQ(ViewConfig(), VIEWCONFIG_FLY);

    // The developer command flies it again whatever the setting.
    EXPECT_EQ(Command(UC_DEBUG_CAMERA_PATH), UC_DEBUG_CAMERA_PATH);
    Frame();
    EXPECT_TRUE(g_pCameraMain->IsPathPlaying());
    EXPECT_EQ(ViewConfig(), VIEWCONFIG_PATH3D);
}
}  // namespace
