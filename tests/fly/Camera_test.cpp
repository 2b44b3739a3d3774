// The camera and its modes, headless: a fixed 60 Hz clock, no window, no scene and no model
// (the camera must work without them), the model replaced by a scripted trajectory passed to
// SetTarget as the fly process passes it. Pointer input comes through the camera's test source.
//
// Numbers worked out by hand:
// - Zoom curve: 1 + 99 t^2 degrees, so t = 0 -> 1, t = 1 -> 100, 35 degrees at t = sqrt(34/99).
// - Automatic zoom at the default control 0.8: expo -0.5 squares it, 0.64, so the model should
//   fill 10 + 90 x 0.64 = 67.6 % of the main view's height. A model of size 1 m seen from 100 m
//   gives vfov = (100 / 67.6) x 2 atan(1 / 100) = 1.6951 degrees.
// - Free-mode speed: 30 m/s up to 50 m, linear to 3000 m/s at 3000 m: at 1000 m
//   30 + 950 / 2950 x 2970 = 986.4 m/s.
// - Side step: the offset L shrinks at (0.5 L + 0.1) m/s, so L(t) = (L0 + 0.2) e^(-t/2) - 0.2:
//   2 m reach zero after 2 ln 11 = 4.796 s.
#include <gtest/gtest.h>

#include <cmath>

#include "core/FrameClock.h"
#include "core/Str.h"
#include "core/WaypointPath.h"
#include "dynamics/RigidBody.h"
#include "fly/FLY_Camera.h"
#include "fly/FLY_Modes.h"
#include "input/J2_KeyEvent.h"
#include "platform/Plat_Time.h"

namespace
{
constexpr float DT = 1.0f / 60.0f;

float Deg(float rad) { return rad * RAD_TO_DEG; }

TVec3 V(float x, float y, float z)
{
    TVec3 v;
    v.Set(x, y, z);
    return v;
}

// Angle between the camera's line of sight and the direction from its eye to a point.
float AimErrorDeg(CCamera& cam, const TVec3& point)
{
    TVec3 d = point - cam.GetEyePos();
    Vec3Normalize(&d);
    return Deg(AcosClamped(Vec3Dot(d, cam.GetOrientation().GetColumn(1))));
}

class CameraTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PLAT_SetTimeSource(&m_Clock);
        g_RealFrameTime = DT;
        m_pCam = new CCamera(CAMERA_VIEW_MAIN);
        m_pCam->pointerSource = &m_Pointer;
    }
    void TearDown() override
    {
        delete m_pCam;
        PLAT_SetTimeSource(nullptr);
    }

    // One frame of the fly screen: the model's state, then the camera's update.
    void Frame(const TVec3& modelPos, const TVec3& velocity = TVec3(), float hat = 10.0f, float size = 1.0f)
    {
        m_Clock.Advance(DT);
        m_pCam->SetTarget(modelPos, velocity, CMatrix3(), hat, size);
        m_pCam->Update();
    }
    // A held pointer drag: the controllers see an event every frame.
    void Drag(const TVec3& modelPos, int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            m_pCam->mouseEventPending[0] = true;
            Frame(modelPos);
        }
    }

    CPlatFakeTime m_Clock;
    TCameraPointer m_Pointer;
    CCamera* m_pCam = nullptr;
};
}   // namespace

TEST(CameraZoom, CurveEndsAndInverse)
{
    EXPECT_FLOAT_EQ(CameraZoomCurve(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(CameraZoomCurve(1.0f), 100.0f);
    EXPECT_NEAR(CameraZoomCurve(ZoomNormFromFov(35.0f)), 35.0f, 0.01f);
    EXPECT_NEAR(ZoomNormFromFov(35.0f), std::sqrt(34.0f / 99.0f), 1e-5f);
}

TEST(CameraZoom, AutoZoomClampsTheFieldOfViewAt120Degrees)
{
    struct TCase
    {
        float size, distance, share, expected;
    };
    const TCase cases[] = {
        {1.0f, 100.0f, 67.6f, 1.6951f},   // the default share at 100 m
        {1.0f, 1.0f, 67.6f, 120.0f},      // 2 x 45 deg / 0.676 = 133 deg: clamped
        {1.0f, 0.2f, 100.0f, 120.0f},     // nearer than its size: would be 157 deg
        {1.0f, 0.0f, 10.0f, 120.0f},      // in the model: would be 1800 deg
    };
    for (const TCase& c : cases)
        EXPECT_NEAR(CameraZoomAutoVfov(c.size, c.distance, c.share), c.expected, 1e-3f)
            << "size " << c.size << " at " << c.distance << " m";
}

TEST(CameraFraming, PitchSlidesFromModelToGroundWithoutLosingTheModel)
{
    const float a = 0.3f, b = -0.2f, c = 0.6f, d = 0.02f;
    const float m = 0.05f * c;
    struct TCase
    {
        float f, expected;
        const char* why;
    };
    const TCase cases[] = {
        {0.0f, a, "blend 0 centres the model"},
        {-1.0f, a + 0.5f * c - d - m, "blend -1 puts the model at the lower edge"},
        {-0.5f, 0.5f * ((a + 0.5f * c - d - m) + a), "halfway between"},
        {1.0f, a - 0.5f * c + d + m, "towards the ground, but the model stays inside the top edge"},
        {0.1f, a * 0.9f + 0.1f * b, "a little towards the ground"},
    };
    for (const TCase& t : cases)
        EXPECT_NEAR(CameraFramingPitch(a, b, c, d, t.f), t.expected, 1e-6f) << t.why;
    // Never looks higher than the model.
    EXPECT_LE(CameraFramingPitch(a, 0.9f, c, d, 1.0f), a);
}

TEST_F(CameraTest, ModeSwitchingRemembersThePilotSpot)
{
    const TVec3 pilot = V(5.0f, -20.0f, 1.7f);
    m_pCam->SetPos(pilot);
    m_pCam->SetMode(9);
    EXPECT_EQ(m_pCam->GetMode(), ZOOM_MANUAL) << "an unknown mode selects the manual zoom";
    m_pCam->SetMode(MODE_FOLLOW);
    for (int i = 0; i < 30; ++i)
        Frame(V(0, 50, 20));
    EXPECT_GT(Vec3Length(m_pCam->position - pilot), 10.0f) << "the follow camera chases the model";
    m_pCam->SetMode(ZOOM_MANUAL);
    EXPECT_TRUE(Vec3Equal(m_pCam->position, pilot)) << "back where it stood";
    const TVec3 before = m_pCam->position;
    m_pCam->SetMode(ZOOM_MANUAL);
    EXPECT_TRUE(Vec3Equal(m_pCam->position, before)) << "switching to the current mode changes nothing";
}

// A scripted trajectory flown past the pilot: each mode's eye, orientation and field of view.
TEST_F(CameraTest, ModesFollowAScriptedTrajectory)
{
    const TVec3 pilot = V(0.0f, 0.0f, 1.7f);
    auto modelAt = [](int frame) {
        const float t = (float)frame * DT;
        return V(-100.0f + 20.0f * t, 80.0f, 20.0f + 2.0f * t);   // 20 m/s crossing, climbing
    };
    const TVec3 velocity = V(20.0f, 0.0f, 2.0f);

    // ZOOM_MANUAL: eye at the pilot, heading at the model, zoom curve of 0.45.
    m_pCam->SetPos(pilot);
    m_pCam->SetMode(ZOOM_MANUAL);
    for (int f = 0; f < 120; ++f)
        Frame(modelAt(f), velocity, 20.0f);
    TVec3 model = modelAt(119);
    EXPECT_TRUE(Vec3Equal(m_pCam->GetEyePos(), pilot));
    EXPECT_NEAR(m_pCam->GetVFOV(), CameraZoomCurve(0.45f), 1e-3f);
    float h, p, r;
    m_pCam->GetOrientation().GetEuler(0, h, p, r);
    EXPECT_NEAR(Deg(h), Deg(std::atan2(model.x - pilot.x, model.y - pilot.y)), 0.01f);
    EXPECT_NEAR(Deg(r), 0.0f, 1e-3f);
    EXPECT_LT(AimErrorDeg(*m_pCam, model), 0.5f * m_pCam->GetVFOV()) << "the model is in the picture";

    // ZOOM_AUTO: looks straight at the model; zoom keeps its size on screen.
    m_pCam->SetMode(ZOOM_AUTO);
    for (int f = 120; f < 180; ++f)
        Frame(modelAt(f), velocity, 20.0f);
    model = modelAt(179);
    EXPECT_LT(AimErrorDeg(*m_pCam, model), 0.01f);
    const float dist = Vec3Length(model - pilot);
    EXPECT_NEAR(m_pCam->GetVFOV(), CameraZoomAutoVfov(1.0f, dist, 67.6f), 1e-3f);
    EXPECT_NEAR(m_pCam->zoomAutoScreenPercent, 67.6f, 1e-3f);

    // ZOOM_LAND: aims between the model and the ground below it.
    m_pCam->SetMode(ZOOM_LAND);
    for (int f = 180; f < 240; ++f)
        Frame(modelAt(f), velocity, 20.0f);
    model = modelAt(239);
    const TVec3 aim = V(model.x, model.y, model.z - 10.0f);   // halfway down 20 m
    EXPECT_LT(AimErrorDeg(*m_pCam, aim), 0.05f);
    const float d = std::hypot(aim.x - pilot.x, aim.y - pilot.y);
    EXPECT_NEAR(m_pCam->GetVFOV(), Deg(std::atan2(2.0f + 8.0f * 0.45f + 20.0f, d)), 0.05f);

    // MODE_FOLLOW: behind the model at the chase distance plus the speed margin, looking at it.
    // The chase point closes a share k = 10 dt of its gap per frame, so at a steady speed it
    // trails by another v dt (1 - k) / k.
    m_pCam->SetMode(MODE_FOLLOW);
    for (int f = 240; f < 600; ++f)
        Frame(modelAt(f), velocity, 20.0f);
    model = modelAt(599);
    EXPECT_LT(AimErrorDeg(*m_pCam, model), 0.05f);
    EXPECT_FLOAT_EQ(m_pCam->GetVFOV(), 35.0f);
    const float speed = Vec3Length(velocity), k = 10.0f * DT;
    const float chase = 8.0f + MinF(10.0f, MaxF(1.5f, 0.1f * speed)) + speed * DT * (1.0f - k) / k;
    EXPECT_NEAR(Vec3Length(model - m_pCam->GetEyePos()), chase, 0.1f);
    EXPECT_LT(m_pCam->GetEyePos().x, model.x) << "behind the model along its track";

    // MODE_RELATIVE without a model: on the model, with its attitude.
    m_pCam->SetMode(MODE_RELATIVE);
    Frame(modelAt(600), velocity, 20.0f);
    EXPECT_TRUE(Vec3Equal(m_pCam->GetEyePos(), modelAt(600)));
    EXPECT_NEAR(m_pCam->GetOrientation().At(1, 1), 1.0f, 1e-6f);
    EXPECT_NEAR(m_pCam->GetVFOV(), 90.0f, 1e-3f) << "90 degrees across a square view";
}

TEST_F(CameraTest, AutoZoomMovesTheEyeTo100MetresBeforeAFarModel)
{
    m_pCam->SetPos(V(0, 0, 2));
    m_pCam->SetMode(ZOOM_AUTO);
    const TVec3 model = V(0.0f, 1000.0f, 2.0f);
    Frame(model);
    EXPECT_NEAR(m_pCam->GetEyePos().y, 900.0f, 1e-2f);
    EXPECT_NEAR(m_pCam->GetVFOV(), 1.6951f, 1e-3f);
    // A model nearer than its own size never makes a degenerate projection.
    Frame(V(0.0f, 0.3f, 2.0f));
    EXPECT_FLOAT_EQ(m_pCam->GetVFOV(), 120.0f);
}

TEST_F(CameraTest, ResetsAndPresetsSetTheirConstants)
{
    struct TCase
    {
        int mode;
        float CCamera::*field;
        float changed, expected;
    };
    const TCase cases[] = {
        {ZOOM_MANUAL, &CCamera::zoomManualNorm, 0.9f, 0.45f},
        {ZOOM_AUTO, &CCamera::zoomAutoControl, 0.1f, 0.8f},
        {ZOOM_LAND, &CCamera::zoomLandNorm, 0.9f, 0.45f},
        {MODE_FOLLOW, &CCamera::followDistance, 30.0f, 8.0f},
        {MODE_FOLLOW, &CCamera::followHeading, 45.0f, 0.0f},
        {MODE_FREE, &CCamera::freeVfov, 70.0f, 35.0f},
        {MODE_RELATIVE, &CCamera::gimbalPan, 0.3f, 0.0f},
    };
    for (const TCase& c : cases)
    {
        m_pCam->SetMode((unsigned)c.mode);
        m_pCam->*c.field = c.changed;
        m_pCam->groundJumps = 0;
        m_pCam->ResetMode();
        EXPECT_FLOAT_EQ(m_pCam->*c.field, c.expected) << "mode " << c.mode;
    }
    // The close-up camera follows from nearer.
    CCamera closeUp(CAMERA_VIEW_CLOSEUP);
    EXPECT_FLOAT_EQ(closeUp.followDistance, 2.0f);
    // Zoom land keeps its setting when all modes are reset; the manual zoom does not.
    m_pCam->zoomLandNorm = 0.7f;
    m_pCam->zoomManualNorm = 0.7f;
    m_pCam->ResetAllModes();
    EXPECT_FLOAT_EQ(m_pCam->zoomLandNorm, 0.7f);
    EXPECT_FLOAT_EQ(m_pCam->zoomManualNorm, 0.45f);
}

TEST_F(CameraTest, FreeModeSpeedGrowsWithHeight)
{
    struct TCase
    {
        float height, speed;
    };
    const TCase cases[] = {{10.0f, 30.0f}, {50.0f, 30.0f}, {1000.0f, 986.4f}, {3000.0f, 3000.0f}};
    for (const TCase& c : cases)
    {
        m_pCam->SetMode(MODE_FREE);
        m_pCam->lookAtEnabled = false;
        g_bModelCrashInhibit = 1;   // no keep-on-ground: the height stays as set
        m_pCam->SetPos(V(0.0f, 0.0f, c.height));
        m_pCam->SetHprDeg(V(0, 0, 0));
        m_Pointer = TCameraPointer();
        m_Pointer.buttons[1] = true;
        m_Pointer.rightDragY = 1.0f;   // full forward
        Drag(V(0, -500, 0), 600);      // the smoothed input settles at 1
        const float y0 = m_pCam->position.y;
        Drag(V(0, -500, 0), 60);
        EXPECT_NEAR(m_pCam->position.y - y0, c.speed, c.speed * 0.01f) << "at " << c.height << " m";
        g_bModelCrashInhibit = 0;
    }
}

TEST_F(CameraTest, FreeModeKeepsItsClearanceNearTheGround)
{
    m_pCam->SetMode(MODE_FREE);
    m_pCam->lookAtEnabled = false;
    m_pCam->SetPos(V(0.0f, 0.0f, 60.0f));
    m_Pointer.buttons[1] = true;
    m_Pointer.rightDragShift = true;
    m_Pointer.rightDragY = -1.0f;   // full descent
    Drag(V(0, 500, 0), 300);
    EXPECT_TRUE(m_pCam->keepOnGround) << "below 20 m of clearance";
    EXPECT_GE(m_pCam->position.z, 1.0f - 1e-4f) << "never below 1 m above the ground";
    m_Pointer.rightDragY = 1.0f;
    Drag(V(0, 500, 0), 300);
    EXPECT_FALSE(m_pCam->keepOnGround) << "released above 25 m";
}

TEST_F(CameraTest, FollowElevationStopsAt80AndHeadingWraps)
{
    m_pCam->SetMode(MODE_FOLLOW);
    m_Pointer.buttons[1] = true;
    m_Pointer.rightDragY = 1.0f;
    Drag(V(0, 0, 50), 300);
    EXPECT_FLOAT_EQ(m_pCam->followElevation, 80.0f);
    m_Pointer.rightDragY = 0.0f;
    m_Pointer.rightDragX = 1.0f;
    m_pCam->followHeading = 170.0f;
    Drag(V(0, 0, 50), 60);
    EXPECT_LT(m_pCam->followHeading, 0.0f) << "wrapped past 180";
    EXPECT_GE(m_pCam->followHeading, -180.0f);
}

TEST_F(CameraTest, SideStepOnlyInPilotModesAndGlidesBack)
{
    m_pCam->SetPos(V(0, 0, 2));
    for (int mode : {MODE_FOLLOW, MODE_FREE, MODE_RELATIVE})
    {
        m_pCam->SetMode((unsigned)mode);
        m_pCam->RequestSideStep();
        Frame(V(0, 50, 10));
        EXPECT_FLOAT_EQ(Vec3Length(m_pCam->sideStepOffset), 0.0f) << "mode " << mode;
    }
    m_pCam->SetMode(ZOOM_MANUAL);
    m_pCam->RequestSideStep();
    Frame(V(0, 50, 10));
    const float first = Vec3Length(m_pCam->sideStepOffset);
    EXPECT_GE(first, 0.9f);
    EXPECT_LE(first, 2.0f);
    EXPECT_TRUE(Vec3Equal(m_pCam->GetEyePos(), m_pCam->eyeBase + m_pCam->sideStepOffset));

    // A 2 m offset is gone after 2 ln 11 s at a steady frame rate.
    m_pCam->sideStepOffset = V(2.0f, 0.0f, 0.0f);
    int frames = 0;
    while (Vec3Length(m_pCam->sideStepOffset) > 0.0f && frames < 1000)
    {
        Frame(V(0, 50, 10));
        ++frames;
    }
    EXPECT_NEAR(frames * DT, 2.0f * std::log(11.0f), 0.05f);
}

TEST_F(CameraTest, GroundTransitionJumpsTwiceAfterAResetThenBlends)
{
    m_pCam->SetPos(V(0, 0, 2));
    m_pCam->SetMode(ZOOM_MANUAL);
    m_pCam->OnTargetMoved(V(0, 50, 10));
    Frame(V(0, 50, 15), TVec3(), 10.0f);   // ground at 5: first jump
    Frame(V(0, 50, 20), TVec3(), 10.0f);   // ground at 10: second jump
    EXPECT_FLOAT_EQ(m_pCam->groundCurrent, 10.0f);
    EXPECT_EQ(m_pCam->groundJumps, 0);
    Frame(V(0, 50, 30), TVec3(), 10.0f);   // ground at 20: now blended over 16 s at rest
    EXPECT_GT(m_pCam->groundCurrent, 10.0f - 1e-3f);
    EXPECT_LT(m_pCam->groundCurrent, 10.1f);
    for (int i = 0; i < 8 * 60; ++i)
        Frame(V(0, 50, 30), TVec3(), 10.0f);
    EXPECT_GT(m_pCam->groundCurrent, 12.0f) << "halfway in time";
    EXPECT_LT(m_pCam->groundCurrent, 18.0f);
    for (int i = 0; i < 9 * 60; ++i)
        Frame(V(0, 50, 30), TVec3(), 10.0f);
    EXPECT_FLOAT_EQ(m_pCam->groundCurrent, 20.0f);
}

TEST_F(CameraTest, PathPlaysToItsEndAndEscStopsIt)
{
    CWaypointPath path;
    path.AddPoint(V(0, 0, 10), V(0, 0, 0), "");
    path.AddPoint(V(50, 0, 10), V(90, 0, 0), "");
    path.AddPoint(V(100, 0, 10), V(90, 0, 0), "");
    path.m_fDuration = 5.0f;
    path.SetValueRange(35.0f, 60.0f);
    path.Build();

    m_pCam->StartPath(&path);
    for (int i = 0; i < 2; ++i)   // warm-up: each segment start once
        Frame(V(100, 50, 10));
    EXPECT_TRUE(m_pCam->IsPathPlaying());
    Frame(V(100, 50, 10));
    EXPECT_NEAR(m_pCam->pathTime, DT, 1e-6f);
    int frames = 0;
    while (m_pCam->IsPathPlaying() && frames < 1000)
    {
        Frame(V(100, 50, 10));
        ++frames;
    }
    EXPECT_FALSE(m_pCam->IsPathPlaying());
    EXPECT_GT(frames * DT, 5.0f) << "the last second slows down";
    EXPECT_NEAR(m_pCam->position.x, 100.0f, 0.01f);
    EXPECT_LT(AimErrorDeg(*m_pCam, V(100, 50, 10)), 10.0f) << "turned towards the model at the end";

    m_pCam->StartPath(&path);
    TKeyEvent esc;
    esc.Init(1, KEYF_GOING_DOWN | KEYF_IS_DOWN, 0.0f);
    EXPECT_EQ(m_pCam->DeliverKeyEvent(esc), CAMERA_EVENT_CONSUMED);
    EXPECT_FALSE(m_pCam->IsPathPlaying());
}

TEST_F(CameraTest, ModifierKeysDoNotCountAsPointerEvents)
{
    TKeyEvent ev;
    ev.Init(42, KEYF_GOING_DOWN | KEYF_IS_DOWN, 0.0f);   // left Shift
    m_pCam->DeliverKeyEvent(ev);
    EXPECT_FALSE(m_pCam->mouseEventPending[0]);
    ev.Init(402, 0, 0.0f);   // pointer motion
    m_pCam->DeliverKeyEvent(ev);
    EXPECT_TRUE(m_pCam->mouseEventPending[0]);
    CStr text;
    m_pCam->DebugText(text);
    EXPECT_NE(std::string(text.Get()).find("DeliverKeyEvent = 1"), std::string::npos);
    EXPECT_FALSE(m_pCam->mouseEventPending[1]) << "the dump clears the second flag";
}

TEST_F(CameraTest, ModelEnhancementWhenTheModelIsSmallOnScreen)
{
    m_pCam->SetPos(V(0, 0, 2));
    m_pCam->SetMode(ZOOM_AUTO);
    Frame(V(0, 20, 2));
    EXPECT_FALSE(m_pCam->NeedsModelEnhancement());
    m_pCam->SetMode(MODE_FREE);
    m_pCam->SetPos(V(0, 0, 2));
    Frame(V(0, 3000, 2));
    EXPECT_TRUE(m_pCam->NeedsModelEnhancement());
    m_pCam->SetMode(MODE_FOLLOW);
    EXPECT_FALSE(m_pCam->NeedsModelEnhancement());
}

TEST_F(CameraTest, PagesSitAtTheRightEdgeAndRunInEveryMode)
{
    m_pCam->Init();
    m_pCam->viewRect[2] = 1280;
    m_pCam->viewRect[3] = 720;
    m_pCam->LayoutShipPages();
    EXPECT_FLOAT_EQ(m_pCam->aspect, 1280.0f / 720.0f);
    for (int mode = 0; mode < CAMERA_MODE_COUNT; ++mode)
    {
        m_pCam->SetMode((unsigned)mode);
        Frame(V(0, 50, 10));
    }
    EXPECT_EQ(m_pCam->GetMode(), MODE_RELATIVE);
    // Hidden pages fade out.
    m_pCam->SetPagesShown(false);
    for (int i = 0; i < 30; ++i)
        Frame(V(0, 50, 10));
    EXPECT_FLOAT_EQ(m_pCam->pageAlpha.CurrentValue, 0.0f);
}

TEST(CameraDeadZone, TheModelMovesFreelyInTheMiddleOfThePicture)
{
    struct TCase
    {
        float sx, sy, expected;
        const char* where;
    };
    // Offsets are halves of the view: a quarter of the width right is sx = 0.5.
    const TCase cases[] = {
        {0.0f, 0.0f, 0.0f, "centre"},
        {0.5f, 0.5f, 0.0f, "a quarter right and a quarter up"},
        {0.0f, 0.75f, 0.0f, "three eighths up"},
        {0.0f, -0.25f, 0.0f, "one eighth down"},
        {0.5f, -0.5f, 0.1f, "a quarter down turns the camera"},
        {0.75f, 0.0f, 0.01f, "three eighths right: starting to turn"},
        {1.0f, 0.0f, 0.1f, "at the edge"},
    };
    for (const TCase& c : cases)
        EXPECT_NEAR(CameraDeadZoneBlend(c.sx, c.sy), c.expected, 1e-6f) << c.where;
}

TEST_F(CameraTest, BothButtonsResetTheModeUnlessALessonHoldsTheCamera)
{
    TKeyEvent press;
    press.Init(257, KEYF_GOING_DOWN | KEYF_IS_DOWN, 0.0f);
    auto pressBoth = [&]() {
        m_Pointer.buttons[0] = m_Pointer.buttons[1] = false;
        TKeyEvent up;
        up.Init(256, KEYF_GOING_UP, 0.0f);
        m_pCam->DeliverKeyEvent(up);
        m_Pointer.buttons[0] = m_Pointer.buttons[1] = true;
        return m_pCam->DeliverKeyEvent(press);
    };
    m_pCam->SetMode(ZOOM_MANUAL);
    m_pCam->zoomManualNorm = 0.9f;
    EXPECT_EQ(pressBoth(), CAMERA_EVENT_CONSUMED);
    EXPECT_FLOAT_EQ(m_pCam->zoomManualNorm, 0.45f);

    m_pCam->SetMode(MODE_FREE);
    const bool lookAt = m_pCam->lookAtEnabled;
    EXPECT_EQ(pressBoth(), CAMERA_EVENT_CONSUMED);
    EXPECT_NE(m_pCam->lookAtEnabled, lookAt) << "free mode switches its look-at";

    g_bLessonRunning = true;
    m_pCam->SetMode(ZOOM_MANUAL);
    m_pCam->zoomManualNorm = 0.9f;
    EXPECT_EQ(pressBoth(), CAMERA_EVENT_CONSUMED);
    EXPECT_FLOAT_EQ(m_pCam->zoomManualNorm, 0.9f) << "the lesson holds the camera";
    m_pCam->userControlOverride = true;
    pressBoth();
    EXPECT_FLOAT_EQ(m_pCam->zoomManualNorm, 0.45f) << "unless it lets the user steer";
    g_bLessonRunning = false;
}

TEST_F(CameraTest, LerpModelShadowMovesTheManualZoomsAimTowardsTheShadow)
{
    m_pCam->SetPos(V(0, 0, 2));
    m_pCam->SetMode(ZOOM_MANUAL);
    const TVec3 model = V(0, 80, 40);
    auto sightPitch = [&] { return Deg(std::asin(m_pCam->GetOrientation().GetColumn(1).z)); };

    m_pCam->SetLerpModelShadow(0.0f, true);
    Frame(model);
    const float atModel = sightPitch();
    EXPECT_LT(AimErrorDeg(*m_pCam, model), 2.0f);

    // Not immediate: the aim glides, one small step a frame.
    m_pCam->SetLerpModelShadow(1.0f, false);
    Frame(model);
    EXPECT_GT(m_pCam->GetLerpModelShadow(), 0.0f);
    EXPECT_LT(m_pCam->GetLerpModelShadow(), 0.05f);

    // Immediate: the aim is down towards the shadow in the same frame.
    m_pCam->SetLerpModelShadow(1.0f, true);
    Frame(model);
    EXPECT_LT(sightPitch(), atModel - 1.0f);

    // The default puts both values back to the middle whatever the flag says.
    m_pCam->SetLerpModelShadow(CCamera::LERP_SHADOW_DEFAULT, false);
    EXPECT_FLOAT_EQ(m_pCam->GetLerpModelShadow(), 0.5f);
    Frame(model);
    EXPECT_FLOAT_EQ(m_pCam->GetLerpModelShadow(), 0.5f);
}
