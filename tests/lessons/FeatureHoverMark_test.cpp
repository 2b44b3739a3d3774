// The hover mark: its strict inner radius and time inside, moves too short to run, the tilt
// towards the model and when it is held flat, the ring's size, colour and fading.
#include <osg/Group>

#include <algorithm>
#include <cmath>
#include <memory>

#include "LessonFakes.h"

#include "graphics/SG_SceneObject.h"
#include "lessons/LES_FeatureHoverMark.h"

namespace
{
constexpr float kDt = 1.0f / 60.0f;

// The tests own the ring's scene object and lend it to the feature. As a member of the fixture it
// outlives TearDown, so Stop still finds a valid pointer.
class HoverMarkTest : public LessonTest
{
protected:
    void SetUp() override
    {
        LessonTest::SetUp();
        mark = GetHoverMarkFeature();
        mark->Start();   // no scene here: the test gives the ring its object
        object = std::make_unique<CSceneObject>();
        object->InitFromNode(new osg::Group, "ring");
        mark->ring.object = object.get();
        mark->distIn = 2.0f;
        mark->distOut = 5.0f;
        mark->SetPosition(TVec3{0, 0, 10});
        // The second argument is the fade time in seconds; zero shows the ring at once, so tests
        // begin with it fully visible.
        mark->SetHidden(false, 0.0f);
    }
    void TearDown() override
    {
        mark->Stop();
        LessonTest::TearDown();
    }
    // Takes a count of frames, not seconds. Without an eye no camera is passed at all, and the
    // tilt then depends on the model and the ring's movement alone.
    void Frames(int n, const TVec3& model, const TVec3* pEye = nullptr)
    {
        const CMatrix3 camera;
        for (int i = 0; i < n; ++i)
        {
            time.Advance(kDt);
            mark->Step(kDt, model, pEye, pEye ? &camera : nullptr);
        }
    }
    // The largest off-diagonal element of the ring's placement: the sine of a small tilt.
    float Tilt() const
    {
        // A flat ring gives 0, and a tilt of 1.5 degrees about one horizontal axis gives
        // sin(1.5°), about 0.026. Taking absolute values makes the direction of the tilt
        // irrelevant.
        const CMatrix3& r = object->GetRotation();
        float t = 0.0f;
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                if (row != col)
                    t = std::max(t, std::fabs(r.At(row, col)));
        return t;
    }
    CLessonFeature_HoverMark* mark = nullptr;
    std::unique_ptr<CSceneObject> object;
};
}  // namespace

TEST_F(HoverMarkTest, TheInnerRadiusIsStrictAndOnlyTheHorizontalDistanceCounts)
{
    struct TCase
    {
        const char* name;
        TVec3 model;
        int eval;
    };
    // Both radii belong to the zone outside them: a distance of exactly 2 is already gray, and (3,
    // 4) at exactly 5 is red. The last case is 70 m too high but 0.71 m off horizontally, so it is
    // green.
    const TCase cases[] = {
        {"just inside", {1.99f, 0, 10}, CLessonFeature_HoverMark::IN_GREEN},
        {"on the inner radius", {0, -2, 10}, CLessonFeature_HoverMark::MID_GRAY},
        {"between the radii", {3, 0, 10}, CLessonFeature_HoverMark::MID_GRAY},
        {"on the outer radius", {3, 4, 10}, CLessonFeature_HoverMark::OUT_RED},
        {"far above the centre", {0.5f, 0.5f, 80}, CLessonFeature_HoverMark::IN_GREEN},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Frames(1, c.model);
        EXPECT_STREQ(CLessonFeature_HoverMark::EvalName(c.eval), CLessonFeature_HoverMark::EvalName(mark->eval));
    }
}

TEST_F(HoverMarkTest, TheTimeInsideRunsWhileGreenAndIsClearedOnLeaving)
{
    Frames(120, TVec3{0, 1, 10});
    // The tolerance of 0.05 s is three frames, enough for the frame in which the timer starts.
    EXPECT_NEAR(2.0, mark->greenTimer.GetElapsed(), 0.05);
    // One frame at exactly the inner radius is enough to lose the time gathered so far.
    Frames(1, TVec3{0, 2, 10});
    EXPECT_TRUE(mark->greenTimer.IsStopped());
    EXPECT_EQ(0.0, mark->greenTimer.GetElapsed());
    Frames(30, TVec3{0, 1, 10});
    // Half a second, not 2.5, shows that the count began again from zero.
    EXPECT_NEAR(0.5, mark->greenTimer.GetElapsed(), 0.05);
}

TEST_F(HoverMarkTest, MovesTooShortToRunLeaveTheRingWhereItIs)
{
    struct TCase
    {
        const char* name;
        float speed;
        bool runs;
    };
    const TCase cases[] = {
        {"10 m at 1e6 m/s: 10 microseconds", 1e6f, false},
        {"no speed", 0.0f, false},
        {"10 m at 2 m/s", 2.0f, true},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        mark->SetPosition(TVec3{0, 0, 10});
        mark->MoveTo(TVec3{10, 0, 10}, c.speed);
        // Whether a move runs is settled inside MoveTo, before any step.
        EXPECT_EQ(c.runs, mark->moving);
        // The target is stored even when the move is refused.
        EXPECT_FLOAT_EQ(10.0f, mark->moveTo.x);
        Frames(1, TVec3{50, 50, 10});
        EXPECT_EQ(c.runs, mark->position.x > 0.0f);
        // The run lasts 10 / 2 = 5 s, and 331 frames in all cover about 5.5 s. A refused move must
        // leave the ring at 0 for all that time, not jump it to the target.
        Frames(330, TVec3{50, 50, 10});
        EXPECT_FLOAT_EQ(c.runs ? 10.0f : 0.0f, mark->position.x);
        EXPECT_FALSE(mark->moving);
    }
}

TEST_F(HoverMarkTest, TheRingTiltsTowardsANearModelButNotWhileMovingOrUnderANearCamera)
{
    mark->distIn = 1.0f;
    mark->distOut = 3.0f;
    const TVec3 model{0.5f, 0, 12};   // inside: full tilt, half way to the rim
    // 1.5 s gives the tracker time to settle on its end value, which is why the exact comparison
    // below holds.
    Frames(90, model);
    EXPECT_FLOAT_EQ(1.0f, mark->tiltTracker.CurrentValue);
    // 3 degrees times the offset over the inner radius (0.5).
    EXPECT_NEAR(std::sin(1.5f * DEG_TO_RAD), Tilt(), 1e-4f);
    EXPECT_FLOAT_EQ(1.3f, object->GetScale());

    // This eye is about 10.7 m from the ring and the far one below about 31 m, both 8 m lower than
    // the ring. The model stays put, so the change of tilt comes from the camera alone.
    const TVec3 nearEye{5, 5, 2};
    Frames(90, model, &nearEye);
    EXPECT_FLOAT_EQ(0.0f, mark->tiltTracker.CurrentValue);
    EXPECT_NEAR(0.0f, Tilt(), 1e-6f);

    const TVec3 farEye{30, 0, 2};
    Frames(90, model, &farEye);
    EXPECT_FLOAT_EQ(1.0f, mark->tiltTracker.CurrentValue);
    // The move is straight up, so the model's horizontal offset stays at 0.5 and the tilt is lost
    // purely because the ring moves. After 1.5 of the 5 s it is still on its way.
    mark->MoveTo(TVec3{0, 0, 10.5f}, 0.1f);   // 5 s
    Frames(90, model, &farEye);
    EXPECT_TRUE(mark->moving);
    EXPECT_FLOAT_EQ(0.0f, mark->tiltTracker.CurrentValue);
}

TEST_F(HoverMarkTest, TheColourTurnsATenthOfTheWayPerFrameAndTheRingFades)
{
    Frames(60, TVec3{40, 0, 10});
    EXPECT_GT(mark->ring.diffuse.r, 230);
    // Read before the model jumps to the centre, because the next frame blends from this value
    // towards 255.
    const int g0 = mark->ring.diffuse.g;
    Frames(1, TVec3{0, 0, 10});
    EXPECT_EQ((int)(g0 * 0.9f + 255 * 0.1f), mark->ring.diffuse.g);   // a tenth of the way
    // One blend keeps nine tenths of the red: 231 * 0.9 is still about 207, so the colour doesn't
    // snap over.
    EXPECT_GT(mark->ring.diffuse.r, 200);
    Frames(60, TVec3{0, 0, 10});
    // Truncation stops the climb short of 255: 246 * 0.9 + 25.5 = 246.9 becomes 246 again, so the
    // bound has to leave room.
    EXPECT_GT(mark->ring.diffuse.g, 230);
    EXPECT_LT(mark->ring.diffuse.r, 10);

    EXPECT_FALSE(object->IsHidden());
    mark->SetHidden(true, 1.0f);
    // Half way through the one-second fade the object must still be drawn; it is hidden once the
    // fade has ended, here checked after 1.5 s.
    Frames(30, TVec3{0, 0, 10});
    EXPECT_FALSE(object->IsHidden());
    Frames(60, TVec3{0, 0, 10});
    EXPECT_TRUE(object->IsHidden());
    // A fade time of zero takes effect inside the call, with no step in between.
    mark->SetHidden(false, 0.0f);
    EXPECT_FALSE(object->IsHidden());
}
