// The star: its placement and moves (straight, circling, at once), and its collection.
#include <osg/Group>

#include <cmath>
#include <memory>

#include "LessonFakes.h"

#include "graphics/SG_SceneObject.h"
#include "lessons/LES_FeatureStar.h"

namespace
{
// Checks the lesson star against the real feature object, with a bare scene object in place of a
// loaded model. The fixture starts the feature, lends it that object, and each test then places or
// moves the star and runs Step in 1/60 s frames. Positions are read in two places: star->position
// is the feature's own value, and object->GetPosition() is what a Step has passed on to the scene.
// Sounds land in the recording world, which is how a collection is counted.
constexpr float kDt = 1.0f / 60.0f;

class StarTest : public LessonTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because it creates the feature set and installs the world
        // and clock that the star works with.
        LessonTest::SetUp();
        star = GetStarFeature();
        star->Start();   // no scene here: the test gives the star its object
        object = std::make_unique<CSceneObject>();
        object->InitFromNode(new osg::Group, "star");
        // The feature gets a raw pointer only; the fixture keeps ownership, and its object
        // outlives TearDown, where the feature set is deleted.
        star->star = object.get();
    }
    void TearDown() override
    {
        // Stop must come before the base TearDown, which deletes the feature set and leaves this
        // pointer dangling.
        star->Stop();
        LessonTest::TearDown();
    }
    // Frames without a model (with the distances unset a model anywhere attracts the star).
    void Steps(int n)
    {
        for (int i = 0; i < n; ++i)
            star->Step(kDt, nullptr, 0.0f);
    }
    int Dings() const
    {
        int n = 0;
        // The comparison adds 1 for each ding, so other sounds in the list do not disturb the
        // count.
        for (int s : world.sounds)
            n += s == LSND_DING;
        return n;
    }
    CLessonFeature_Star* star = nullptr;
    std::unique_ptr<CSceneObject> object;
};

// Compares axis by axis, so the tolerance holds for each coordinate and not for the length of the
// difference.
void ExpectNear(const TVec3& want, const TVec3& got, float tol = 1e-3f)
{
    EXPECT_NEAR(want.x, got.x, tol);
    EXPECT_NEAR(want.y, got.y, tol);
    EXPECT_NEAR(want.z, got.z, tol);
}
}  // namespace

TEST_F(StarTest, WithoutASceneObjectTheStarIsHiddenAndNothingHappens)
{
    star->star = nullptr;
    EXPECT_TRUE(star->IsHidden());
    star->SetHidden(false);
    EXPECT_TRUE(star->IsHidden());
    // The model stands exactly on the star, at rest and within distOK, so the missing scene object
    // is what prevents the collection.
    star->SetPlacement(TVec3{0, 0, 10}, TVec3{});
    star->distOK = 5.0f;
    const TVec3 model{0, 0, 10};
    star->Step(kDt, &model, 0.0f);
    EXPECT_FALSE(star->collected);
    EXPECT_TRUE(world.sounds.empty());
    CStr dump;
    star->Dump(dump);
    EXPECT_NE(nullptr, strstr(dump.Get(), "Hide(1)"));
}

TEST_F(StarTest, APlacementDuringAMoveEndsItAndTheStarStandsAtTheNewPoint)
{
    star->SetPlacement(TVec3{0, 0, 10}, TVec3{0, 0, 45});
    star->MoveTo(TVec3{10, 0, 10}, 1.0f);   // 10 s
    ASSERT_TRUE(star->moving);
    EXPECT_FLOAT_EQ(10.0f, star->moveTime);
    // 120 frames are 2 s of the 10 s move, so the star is under way and well short of the target
    // when the new placement arrives.
    Steps(120);
    EXPECT_GT(star->position.x, 0.1f);
    EXPECT_LT(star->position.x, 9.9f);

    star->SetPlacement(TVec3{-5, 3, 20}, TVec3{0, 0, 90});
    EXPECT_FALSE(star->moving);
    // One Step carries the new placement to the scene object; the 60 frames after it show that the
    // old move does not resume.
    Steps(1);
    ExpectNear(TVec3{-5, 3, 20}, object->GetPosition());
    Steps(60);
    ExpectNear(TVec3{-5, 3, 20}, object->GetPosition());
}

TEST_F(StarTest, AStraightMoveEasesInAndOutAndEndsAtTheTarget)
{
    star->SetPlacement(TVec3{0, 0, 10}, TVec3{});
    star->MoveTo(TVec3{0, 8, 10}, 2.0f);   // 4 s
    Steps(30);                              // 0.5 s: b = 0.125, s = 0.043
    // The easing is s = 3b² - 2b³. With b = 0.5 / 4 = 0.125 that is 0.046875 - 0.00390625 =
    // 0.04296875, or about 0.34 m of the 8 m.
    EXPECT_NEAR(8.0f * 0.04296875f, star->position.y, 0.01f);
    Steps(90);                              // half way
    EXPECT_NEAR(4.0f, star->position.y, 0.01f);
    // 30 + 90 + 125 frames make about 4.08 s, just past the 4 s the move takes.
    Steps(125);
    EXPECT_FALSE(star->moving);
    ExpectNear(TVec3{0, 8, 10}, object->GetPosition());
}

TEST_F(StarTest, An1440DegreeArcTurnsFourTimesAroundWhereTheStarStoodWhileItClimbs)
{
    star->SetPlacement(TVec3{100, 200, 10}, TVec3{});
    EXPECT_EQ(1, star->MoveArc(30.0f, 5.0f, 0.0f, 1440.0f, 8.0f));
    double turned = 0.0;
    float prevAngle = 0.0f;
    float prevZ = 10.0f;
    bool first = true;
    while (star->moving)
    {
        Steps(1);
        const TVec3 p = object->GetPosition();
        const float dx = p.x - 100.0f, dy = p.y - 200.0f;
        // The distance from the centre is measured in the plane only, since the height changes
        // during the whole climb from 10 to 30.
        EXPECT_NEAR(5.0f, std::sqrt(dx * dx + dy * dy), 1e-3f);
        EXPECT_GE(p.z, prevZ - 1e-4f);
        prevZ = p.z;
        const float a = std::atan2(dy, dx);
        if (!first)
        {
            float d = a - prevAngle;
            // atan2 jumps by a full turn at ±180 degrees. Bringing each difference back into that
            // range lets the sum run on to 1440; it works while the star turns less than half a
            // circle per frame.
            if (d > PI_F)
                d -= 2.0f * PI_F;
            if (d < -PI_F)
                d += 2.0f * PI_F;
            turned += d;
        }
        first = false;
        prevAngle = a;
    }
    // The first frame already left angle 0 behind by a sliver.
    EXPECT_NEAR(4.0 * 360.0, turned / DEG_TO_RAD, 1.0);
    // Four whole turns end at the starting angle 0, so the star stops one radius along +x from the
    // centre: 100 + 5 = 105.
    ExpectNear(TVec3{105, 200, 30}, object->GetPosition());
}

TEST_F(StarTest, AMoveWithoutSpeedOrDistancePutsTheStarAtTheTargetAtOnce)
{
    struct TCase
    {
        const char* name;
        TVec3 target;
        float speed;
    };
    // Distance divided by speed would give an infinite, a negative and a zero duration for these
    // three, none of which can serve as the length of a move.
    const TCase cases[] = {
        {"zero speed", {10, 0, 10}, 0.0f},
        {"negative speed", {10, 0, 10}, -3.0f},
        {"no distance", {0, 0, 10}, 4.0f},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        star->SetPlacement(TVec3{0, 0, 10}, TVec3{});
        star->MoveTo(c.target, c.speed);
        EXPECT_FALSE(star->moving);
        ExpectNear(c.target, star->position);
        Steps(1);
        EXPECT_TRUE(std::isfinite(object->GetPosition().x));
        ExpectNear(c.target, object->GetPosition());
    }
}

TEST_F(StarTest, TheModelCollectsTheStarOnceWithOneDing)
{
    star->SetPlacement(TVec3{0, 0, 10}, TVec3{});
    star->distOK = 3.0f;
    star->velMax = 2.0f;
    // Too fast: not even attracted.
    const TVec3 near{0, 0.3f, 10};
    // The last argument is the square of the model's speed: 2.5 squared is 6.25, above the limit
    // of 2 squared.
    star->Step(kDt, &near, 2.5f * 2.5f);
    EXPECT_FALSE(star->collected);
    ExpectNear(TVec3{0, 0, 10}, star->position);
    // Hidden: no collecting either.
    star->SetHidden(true);
    star->Step(kDt, &near, 0.0f);
    EXPECT_FALSE(star->collected);
    star->SetHidden(false);
    // Slow and within half a metre for a second: collected in the first frame, one ding.
    for (int i = 0; i < 60; ++i)
        star->Step(kDt, &near, 1.0f);
    EXPECT_TRUE(star->collected);
    EXPECT_EQ(1, Dings());
}

TEST_F(StarTest, AMovingStarCannotBeCollectedAndANearStarDriftsAndShrinks)
{
    star->SetPlacement(TVec3{0, 0, 10}, TVec3{});
    star->distOK = 4.0f;
    star->distVib = 0.0f;
    star->MoveTo(TVec3{0, 0, 11}, 0.5f);
    const TVec3 model{0, 0, 10.2f};
    // The model is only 0.2 m from the star's placement, yet the running move rules out both
    // collecting and shrinking.
    star->Step(kDt, &model, 0.0f);
    EXPECT_FALSE(star->collected);
    EXPECT_FLOAT_EQ(1.0f, star->scale);

    // The new placement ends the move, which makes the star open to attraction again.
    star->SetPlacement(TVec3{0, 0, 10}, TVec3{});
    const TVec3 m2{2, 0, 10};
    star->Step(kDt, &m2, 0.0f);
    EXPECT_FALSE(star->collected);
    EXPECT_NEAR(0.4f, star->position.x, 1e-4f);   // a fifth of the way
    // The scale is the squared distance over distOK squared, 2² / 4² = 0.25. It uses the distance
    // before this frame's drift; the 1.6 m left afterwards would give 0.16.
    EXPECT_NEAR(4.0f / 16.0f, star->scale, 1e-4f);
}
