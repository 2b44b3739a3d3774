// The direction arrows: the height band's grades, the nose-forward heading's speed thresholds,
// suppression for a while, the speed limit's timer, and arrows hidden with their shadows.
#include <osg/Group>

#include <memory>

#include "LessonFakes.h"

#include "graphics/GR_Shadow.h"
#include "graphics/SG_SceneObject.h"
#include "lessons/LES_FeatureDirectionArrows.h"

namespace
{
constexpr float kDt = 1.0f / 60.0f;
// Marks a height column in the case table as unset, so a row can switch off one threshold without
// touching the others.
constexpr float U = CLessonFeature_DirectionArrows::CONDITION_DISABLED;
constexpr int FAIL = LF_RESULT_FAIL;
constexpr int BOUNDARY = LF_RESULT_BOUNDARY;
constexpr int SUCCESS = LF_RESULT_SUCCESS;

// Each test runs the feature that GetDirectionArrowsFeature hands out, so SetUp activates it and
// TearDown stops it around every test. No scene exists, so the tests read grades, alphas and
// timers straight from its fields.
class ArrowsTest : public LessonTest
{
protected:
    void SetUp() override
    {
        LessonTest::SetUp();
        arrows = GetDirectionArrowsFeature();
        arrows->Activate();   // no scene here: no arrow objects
        view.cg = TVec3{0, 0, 25};
    }
    void TearDown() override
    {
        arrows->Stop();
        LessonTest::TearDown();
    }
    void Frames(float seconds)
    {
        // Adding 0.5 rounds to the nearest frame instead of truncating, so Frames(kDt) is exactly
        // one step and Frames(1.9f) is 114.
        for (int i = 0; i < (int)(seconds * 60.0f + 0.5f); ++i)
        {
            // The fake clock moves by the same step that the feature receives, which keeps timers
            // that read the clock in agreement with those that add up dt.
            time.Advance(kDt);
            arrows->Step(kDt, view);
        }
    }
    CLessonFeature_DirectionArrows* arrows = nullptr;
    CLessonFeature_DirectionArrows::TView view;
};
}  // namespace

TEST_F(ArrowsTest, TheHeightBandGradesEachSideStrictlyAndAnUnsetFailingHeightFailsAboveTheBoundary)
{
    struct TCase
    {
        float minZFail, minZSuccess, maxZSuccess, maxZFail, z;
        int evalMinZ, evalMaxZ;
    };
    // The sides differ when their failing height is unset. Below, z 10 under a boundary of 23
    // stays at BOUNDARY however deep it is, while above, 30.1 over a boundary of 30 is already
    // FAIL.
    const TCase cases[] = {
        // band 22 / 23 .. 30 / 32
        {22, 23, 30, 32, 25, SUCCESS, SUCCESS},
        {22, 23, 30, 32, 30, SUCCESS, SUCCESS},     // exactly at the boundary
        {22, 23, 30, 32, 31, SUCCESS, BOUNDARY},
        {22, 23, 30, 32, 33, SUCCESS, FAIL},
        {22, 23, 30, 32, 23, SUCCESS, SUCCESS},
        {22, 23, 30, 32, 22.5f, BOUNDARY, SUCCESS},
        {22, 23, 30, 32, 21, FAIL, SUCCESS},
        // no failing height above: the boundary fails, nothing below it does
        {22, 23, 30, U, 25, SUCCESS, SUCCESS},
        {22, 23, 30, U, 30, SUCCESS, SUCCESS},
        {22, 23, 30, U, 30.1f, SUCCESS, FAIL},
        // no failing height below: only the boundary
        {U, 23, 30, 32, 10, BOUNDARY, SUCCESS},
        // both checks off
        {U, U, U, U, -50, SUCCESS, SUCCESS},
        {U, U, U, U, 500, SUCCESS, SUCCESS},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "z " << c.z << " maxZFail " << c.maxZFail << " minZFail " << c.minZFail);
        arrows->minZFail = c.minZFail;
        arrows->minZSuccess = c.minZSuccess;
        arrows->maxZSuccess = c.maxZSuccess;
        arrows->maxZFail = c.maxZFail;
        view.cg.z = c.z;
        // One step must be enough to change a grade. The cases share one activation, so a grade
        // left over from the row before would show up here.
        Frames(kDt);
        EXPECT_EQ(c.evalMinZ, arrows->evalMinZ);
        EXPECT_EQ(c.evalMaxZ, arrows->evalMaxZ);
    }
}

TEST_F(ArrowsTest, AHeightArrowShowsOnlyWhileTheModelIsNotAlreadyCorrecting)
{
    // minZFail is left as Activate set it, so z 20 counts as below the boundary but not as
    // failing.
    arrows->minZSuccess = 23.0f;
    view.cg.z = 20.0f;
    Frames(1.0f);
    // The target switches at once, but the shown alpha follows over several frames, so it is
    // checked with some slack after a second.
    EXPECT_EQ(1.0f, arrows->upAlpha.TargetValue);
    EXPECT_GT(arrows->upAlpha.CurrentValue, 0.9f);
    EXPECT_EQ(0.0f, arrows->downAlpha.CurrentValue);

    // The climb of 1.0 exceeds the 0.5 asked for, so the up arrow fades out although the model is
    // still 3 m too low. The arrow and the grade are decided separately.
    arrows->correctingVz = 0.5f;
    view.velocity.z = 1.0f;   // climbing back fast enough
    Frames(1.0f);
    EXPECT_EQ(BOUNDARY, arrows->evalMinZ);   // still low, still graded
    EXPECT_EQ(0.0f, arrows->upAlpha.CurrentValue);
}

TEST_F(ArrowsTest, NoseForwardNeverWarnsBelow1MetrePerSecondAndNeverFailsBelow1Point5)
{
    arrows->SetHeading(CLessonFeature_DirectionArrows::HEADING_NOSE_FORWARD);
    view.heading_deg = 0.0f;   // nose north
    struct TCase
    {
        float speed;   // flying east, 90 degrees off the nose
        bool warns, fails;
    };
    // The speeds rise so that the one failing case comes last; its running fail timer is then
    // cleared by the flight along the nose below, not by another case.
    const TCase cases[] = {{0.9f, false, false}, {1.2f, true, false}, {1.4f, true, false}, {1.6f, true, true}};
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.speed);
        view.velocity = TVec3{c.speed, 0, 0};
        Frames(kDt);
        // With +y north and +x east, a velocity along +x gives a target of 90, and with the nose
        // at 0 the whole 90 is error.
        EXPECT_NEAR(90.0f, arrows->headingTarget, 1e-3f);
        EXPECT_NEAR(90.0f, arrows->currentError, 1e-3f);
        // The target is read because one frame is too short for the arrow itself to fade in.
        EXPECT_EQ(c.warns, arrows->headingAlpha.TargetValue > 0.0f);
        EXPECT_EQ(c.fails ? FAIL : SUCCESS, arrows->evalHeading);
        EXPECT_EQ(c.fails, !arrows->headingFailTimer.IsStopped());
    }
    // Along the nose at speed: all is well again and the fail timer clears.
    view.velocity = TVec3{0, 3, 0};
    Frames(kDt);
    EXPECT_EQ(SUCCESS, arrows->evalHeading);
    EXPECT_TRUE(arrows->headingFailTimer.IsStopped());
}

TEST_F(ArrowsTest, AHeadingErrorIsTakenTheShortWayRoundAndFailsBeyondTheErrorAngle)
{
    arrows->SetHeading(170.0f);
    struct TCase
    {
        float model, error;
        int eval;
    };
    // The error is target minus model, wrapped into half a turn: 170 - (-170) = 340 becomes -20,
    // and 170 - (-140) = 310 becomes -50. The error angle isn't set here; it lies between the 20
    // that passes and the 50 that fails, on both sides.
    const TCase cases[] = {{-170.0f, -20.0f, SUCCESS}, {150.0f, 20.0f, SUCCESS}, {-140.0f, -50.0f, FAIL},
                           {120.0f, 50.0f, FAIL}};
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.model);
        view.heading_deg = c.model;
        Frames(kDt);
        EXPECT_NEAR(c.error, arrows->currentError, 1e-3f);
        EXPECT_EQ(c.eval, arrows->evalHeading);
    }
}

TEST_F(ArrowsTest, ASuppressedCheckReportsSuccessForItsSecondsAndThenGradesAgain)
{
    arrows->minZFail = 22.0f;
    arrows->minZSuccess = 23.0f;
    arrows->SetHeading(0.0f);
    view.cg.z = 20.0f;
    view.heading_deg = 90.0f;
    // Both checks are suppressed before the first step, because z 20 and an error of 90 degrees
    // would otherwise fail at once.
    arrows->SuppressZ(2.0f);
    arrows->SuppressHeading(2.0f);
    // 1.9 s and then 2.1 s stay clear of the 2 s limit on either side, so rounding in the summed
    // frames can't decide the result.
    Frames(1.9f);
    EXPECT_EQ(SUCCESS, arrows->evalMinZ);
    EXPECT_EQ(SUCCESS, arrows->evalHeading);
    EXPECT_EQ(0.0f, arrows->upAlpha.CurrentValue);
    // No failing time builds up during the suppression.
    EXPECT_TRUE(arrows->headingFailTimer.IsStopped());
    Frames(0.2f);
    // When its time is up, the suppression clears its own duration and timer, so grading resumes
    // without a further call.
    EXPECT_EQ(0.0f, arrows->suppressZ);
    EXPECT_TRUE(arrows->suppressZTimer.IsStopped());
    EXPECT_EQ(FAIL, arrows->evalMinZ);
    EXPECT_EQ(FAIL, arrows->evalHeading);
}

TEST_F(ArrowsTest, TheSpeedCheckFailsAfterItsSecondsAboveTheLimitCountingDownWhileSlowAndStaysFailed)
{
    // The limit is held squared and compared with x² + y²: 3 m/s gives 9 and is too fast, (1, 1)
    // gives 2 and is slow enough.
    arrows->maxVelXYSq = 4.0f;   // 2 m/s
    arrows->velTimeLimit = 1.0f;
    view.velocity = TVec3{3, 0, 0};
    Frames(0.6f);
    EXPECT_EQ(SUCCESS, arrows->evalVel);
    EXPECT_NEAR(0.6f, arrows->velTimer, 0.01f);
    view.velocity = TVec3{1, 1, 0};
    // Slow flight takes time off at the rate fast flight adds it: 0.6 - 0.4 leaves 0.2.
    Frames(0.4f);
    EXPECT_NEAR(0.2f, arrows->velTimer, 0.01f);
    Frames(1.0f);
    EXPECT_EQ(0.0f, arrows->velTimer);   // never below zero
    view.velocity = TVec3{0, -2.5f, 0};
    // Starting from exactly zero matters here. A leftover 0.2 would fail within these 0.9 s, and a
    // timer run down to -0.8 would not fail in the 1.1 s that follow.
    Frames(0.9f);
    EXPECT_EQ(SUCCESS, arrows->evalVel);
    Frames(0.2f);
    EXPECT_EQ(FAIL, arrows->evalVel);
    view.velocity = TVec3{};
    Frames(3.0f);
    EXPECT_EQ(FAIL, arrows->evalVel);
    // Slowing down doesn't lift the failure; a new activation does.
    arrows->Activate();
    EXPECT_EQ(SUCCESS, arrows->evalVel);
}

TEST_F(ArrowsTest, AnArrowFadingBelowOneStepHidesTogetherWithItsShadow)
{
    CLessonFeature_DirectionArrows::TArrow& a = arrows->arrows[CLessonFeature_DirectionArrows::SLOT_HEADING];
    auto object = std::make_unique<CSceneObject>();
    object->InitFromNode(new osg::Group, "arrow");
    a.object = object.get();
    a.shadow = new CShadow;   // the feature deletes it on Stop
    a.shadow->Init("ArrowRYG-Sh.tga", nullptr);
    // A value outside 0..1 can't equal the alpha set next, so that call is a real change.
    a.alpha = -1.0f;

    arrows->SetArrowAlpha(CLessonFeature_DirectionArrows::SLOT_HEADING, 0.25f);
    EXPECT_FALSE(object->IsHidden());
    EXPECT_FALSE(a.shadow->IsHidden());
    // Half of one 8-bit alpha step, about 0.002, counts as invisible, and the shadow must not stay
    // behind on the ground.
    arrows->SetArrowAlpha(CLessonFeature_DirectionArrows::SLOT_HEADING, 0.5f / 255.0f);
    EXPECT_TRUE(object->IsHidden());
    EXPECT_TRUE(a.shadow->IsHidden());
    arrows->SetArrowAlpha(CLessonFeature_DirectionArrows::SLOT_HEADING, 0.1f);
    EXPECT_FALSE(object->IsHidden());
    EXPECT_FALSE(a.shadow->IsHidden());
    // The object dies at the end of this body, before TearDown calls Stop, so the feature must not
    // keep the pointer. The shadow stays set because Stop has to delete it.
    a.object = nullptr;   // the test's, not the scene's
}
