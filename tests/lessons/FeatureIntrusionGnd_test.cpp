// The cyclists: their lanes and speeds, the swerve only within reach and the same at any frame
// rate, the grading of how close the model came, stopping, and the ride across the view.
#include <cmath>

#include "LessonFakes.h"

#include "core/Random.h"
#include "lessons/LES_FeatureIntrusionGnd.h"

namespace
{
constexpr float kDt = 1.0f / 60.0f;
const TVec3 kStart{-250, 450, 21};
const TVec3 kFar{-150, 600, 40};   // a model nowhere near

class IntrudersTest : public LessonTest
{
protected:
    void SetUp() override
    {
        LessonTest::SetUp();
        RandomSeed(7);
        bikes = GetIntrusionGndFeature();
        bikes->Start(4);   // no scene here: cyclists without objects
    }
    void TearDown() override
    {
        bikes->Stop();
        LessonTest::TearDown();
    }
    void Steps(float seconds, const TVec3& model, float dt = kDt)
    {
        for (int i = 0; i < (int)(seconds / dt + 0.5f); ++i)
            bikes->Step(dt, model);
    }
    CLessonFeature_IntrusionGnd* bikes = nullptr;
};

class CCameraWorld : public CFakeLessonWorld
{
public:
    bool GetMainCameraEye(TVec3* pEye) override
    {
        *pEye = eye;
        return true;
    }
    bool GetMainCameraHFov(float* pDeg) override
    {
        *pDeg = hfov;
        return true;
    }
    TVec3 eye{-200, 460, 22.8f};
    float hfov = 60.0f;
};
}  // namespace

TEST_F(IntrudersTest, FourCyclistsRideIn0Point8MetreLanesAroundTheStartAtTheirOwnSpeeds)
{
    EXPECT_EQ(CLessonFeature_IntrusionGnd::INTS_NULL, bikes->status);
    EXPECT_EQ(0, bikes->ActiveBikes());
    bikes->Launch(kStart, -150.0f);
    EXPECT_EQ(CLessonFeature_IntrusionGnd::INTS_RUNNING, bikes->status);
    ASSERT_EQ(4u, bikes->bikes.size());
    const float lanes[4] = {-1.6f, -0.8f, 0.0f, 0.8f};
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        const CLessonFeature_IntrusionGnd::TBike& b = bikes->bikes[(size_t)i];
        EXPECT_FLOAT_EQ(kStart.x, b.position.x);
        EXPECT_NEAR(kStart.y + lanes[i], b.position.y, 1e-4f);
        EXPECT_NEAR(kStart.z + 0.02f, b.position.z, 1e-4f);
        EXPECT_GE(b.speed, 1.0f);
        EXPECT_LE(b.speed, 3.0f);
    }
    EXPECT_NE(bikes->bikes[0].speed, bikes->bikes[1].speed);
    EXPECT_EQ(4, bikes->ActiveBikes());

    // A second of riding, far from the model: each at its own speed, straight ahead.
    Steps(1.0f, kFar);
    for (int i = 0; i < 4; ++i)
    {
        const CLessonFeature_IntrusionGnd::TBike& b = bikes->bikes[(size_t)i];
        EXPECT_NEAR(kStart.x + b.speed, b.position.x, 1e-3f);
        EXPECT_NEAR(kStart.y + lanes[i], b.position.y, 1e-4f);
    }
    EXPECT_EQ(LF_RESULT_SUCCESS, bikes->eval);   // distances unset
}

TEST_F(IntrudersTest, ACyclistSwervesAwayOnlyWithinItsReachAndByTheSameAtAnyFrameRate)
{
    struct TCase
    {
        float ahead, above;   // where the model is from the fastest cyclist's start
        bool swerves;
    };
    // The model's centre of gravity is compared 1.5 m lower, at the rider.
    const TCase cases[] = {{11.0f, 1.5f, false}, {0.0f, 12.0f, false}, {4.0f, 1.5f, true}};
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.ahead);
        bikes->Start(1);
        bikes->Launch(kStart, 0.0f);
        bikes->bikes[0].speed = 3.0f;   // the widest reach: 10 m
        const TVec3 model{kStart.x + c.ahead, kStart.y + 0.3f, kStart.z + c.above};
        Steps(0.2f, model);
        const float dy = bikes->bikes[0].position.y - kStart.y;
        if (c.swerves)
            EXPECT_LT(dy, -0.05f);   // away from the model, which is on its left
        else
            EXPECT_EQ(0.0f, dy);
    }

    // The same half second at 30 and at 120 frames a second takes it as far aside.
    float aside[2];
    const float rates[2] = {30.0f, 120.0f};
    for (int k = 0; k < 2; ++k)
    {
        bikes->Start(1);
        bikes->Launch(kStart, 0.0f);
        bikes->bikes[0].speed = 1.0f;
        Steps(0.5f, TVec3{kStart.x + 3.0f, kStart.y - 0.5f, kStart.z + 1.5f}, 1.0f / rates[k]);
        aside[k] = bikes->bikes[0].position.y - kStart.y;
    }
    EXPECT_GT(aside[0], 0.1f);
    EXPECT_NEAR(aside[0], aside[1], 0.1f * aside[0]);
}

TEST_F(IntrudersTest, TheModelIsGradedByItsNearestCyclist)
{
    bikes->Launch(kStart, 0.0f);
    bikes->failDistance = 3.0f;
    bikes->boundaryDistance = 6.0f;
    const TVec3 rider{kStart.x, kStart.y, kStart.z + 1.5f};   // right over the middle lane's start
    struct TCase
    {
        float up;
        int eval;
    };
    const TCase cases[] = {{20.0f, LF_RESULT_SUCCESS}, {5.0f, LF_RESULT_BOUNDARY}, {1.0f, LF_RESULT_FAIL}};
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.up);
        bikes->Launch(kStart, 0.0f);
        bikes->Step(0.0f, TVec3{rider.x, rider.y, rider.z + c.up});
        EXPECT_EQ(c.eval, bikes->eval);
    }
}

TEST_F(IntrudersTest, RunningCyclistsStartAgainAndStoppingOnesLeaveOneByOne)
{
    bikes->Launch(kStart, kStart.x + 5.0f);
    Steps(6.0f, kFar);   // even the slowest has crossed once
    EXPECT_EQ(4, bikes->ActiveBikes());
    for (const CLessonFeature_IntrusionGnd::TBike& b : bikes->bikes)
        EXPECT_LE(b.position.x, kStart.x + 5.0f + 3.0f * kDt);

    bikes->status = CLessonFeature_IntrusionGnd::INTS_STOPPING;
    int fewest = 4;
    for (int i = 0; i < 6 * 60; ++i)
    {
        bikes->Step(kDt, kFar);
        EXPECT_LE(bikes->ActiveBikes(), fewest);
        fewest = bikes->ActiveBikes();
    }
    EXPECT_EQ(0, bikes->ActiveBikes());
    const float x = bikes->bikes[0].position.x;
    Steps(1.0f, kFar);
    EXPECT_EQ(x, bikes->bikes[0].position.x);   // gone cyclists ride no more

    bikes->status = CLessonFeature_IntrusionGnd::INTS_SAFE_TO_LAND;
    bikes->Launch(kStart, kStart.x + 5.0f);
    bikes->status = CLessonFeature_IntrusionGnd::INTS_SAFE_TO_LAND;
    Steps(1.0f, kFar);
    EXPECT_EQ(kStart.x, bikes->bikes[0].position.x);   // nothing runs
}

TEST_F(IntrudersTest, ARideAcrossTheViewStartsAndEndsJustOutsideThePictureAtTheTargetsDistance)
{
    CCameraWorld cam;
    SetLessonWorld(&cam);
    const TVec3 target{-200, 450, 21};
    bikes->LaunchAcrossView(target);
    // Half the picture's width at the target's distance plus the group's lanes.
    const float dist = std::sqrt(10.0f * 10.0f + 1.8f * 1.8f);
    const float w = std::tan(30.0f * DEG_TO_RAD) * (dist + 0.8f * 4);
    EXPECT_NEAR(target.x - w, bikes->bikes[0].position.x, 1e-3f);
    EXPECT_NEAR(target.x + w, bikes->endX, 1e-3f);
    EXPECT_NEAR(target.y, bikes->startPosition.y, 1e-4f);

    cam.hfov = 90.0f;   // a wider lens: a longer ride
    bikes->LaunchAcrossView(target);
    EXPECT_NEAR(target.x + (dist + 3.2f), bikes->endX, 1e-3f);
    SetLessonWorld(&world);
}
