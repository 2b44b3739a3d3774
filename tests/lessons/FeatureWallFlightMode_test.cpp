// The invisible-wall feature's grading of the six sides and its forgiveness, the flight-mode
// feature's three decision tables, and the lesson data tables.
#include "LessonFakes.h"

#include "lessons/LES_FeatureFlightMode.h"
#include "lessons/LES_FeatureInvisibleWall.h"
#include "lessons/LES_LessonTables.h"

namespace
{
// Checks the rules by which lesson features grade a flight, feeding each one hand-made inputs and
// reading its verdict. The wall fixture sets up one box and calls Evaluate with positions:
// evalInstant is the verdict for that point, while GetEvalDelayed also allows for the seconds a
// side forgives, counted on the fixture's fake clock. The flight-mode tests mostly use a feature
// of their own per case, set its requirements, and read the messages it holds on the recording
// world; one runs the shared feature together with a lesson. The table tests at the end need no
// fixture.
class WallTest : public LessonTest
{
protected:
    void SetUp() override
    {
        LessonTest::SetUp();
        wall.Start("InvisibleWall.tga");
        // A 20 x 20 x 20 m box over (0, 0, 0) with 2 m warning bands; crossing MIN_X is forgiven 3 s.
        wall.SetBox(TVec3{0, 0, 0}, TVec3{-10, -10, 0}, TVec3{10, 10, 20}, TVec3{2, 2, 2}, TVec3{2, 2, 2},
                    TVec3{3, 1, 0}, TVec3{0, 0, 0});
    }
    void TearDown() override
    {
        // The wall is stopped while the world and the clock are still installed; the base TearDown
        // removes both.
        wall.Stop();
        LessonTest::TearDown();
    }
    CLessonFeature_InvisibleWall wall;
};
}  // namespace

TEST_F(WallTest, TheSideThatMattersDecides)
{
    struct TCase
    {
        const char* name;
        TVec3 p;
        int side;
        int eval;
    };
    // The box spans -10 to 10 in x and y and 0 to 20 in z, so with 2 m bands a point at x = -9 is
    // 1 m inside the min x side. In the nearer-side cases the distances are 0.5 m and 1 m. In the
    // case with two sides crossed both are passed by exactly 1 m, so the order of the sides
    // decides and not the depth.
    const TCase cases[] = {
        {"well inside", {0, 0, 10}, NULL_WALL_SIDE, LF_RESULT_SUCCESS},
        {"in the min x band", {-9, 0, 10}, LFWS_MIN_X, LF_RESULT_BOUNDARY},
        {"exactly on a side is not out", {-10, 0, 10}, LFWS_MIN_X, LF_RESULT_BOUNDARY},
        {"between two bands the nearer side", {-9.5f, 9, 10}, LFWS_MIN_X, LF_RESULT_BOUNDARY},
        {"the nearer of two bands, other way", {-9, 9.5f, 10}, LFWS_MAX_Y, LF_RESULT_BOUNDARY},
        {"below the floor", {0, 0, -0.5f}, LFWS_MIN_Z, LF_RESULT_FAIL},
        {"two sides crossed: the later one", {-11, 0, 21}, LFWS_MAX_Z, LF_RESULT_FAIL},
        {"crossed beats a band", {10.5f, -9.5f, 10}, LFWS_MAX_X, LF_RESULT_FAIL},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        wall.Evaluate(c.p);
        // Comparing names rather than numbers makes a failing case print the side it chose.
        EXPECT_STREQ(CLessonFeature_InvisibleWall::SideName(c.side), CLessonFeature_InvisibleWall::SideName(wall.activeSide));
        EXPECT_EQ(c.eval, wall.evalInstant);
    }
}

TEST_F(WallTest, ACrossingIsForgivenForTheSidesSecondsAndComingBackResetsTheCount)
{
    for (bool hidden : {false, true})
    {
        SCOPED_TRACE(hidden ? "wall hidden" : "wall shown");
        wall.hideWall = hidden;
        // A point well inside clears the count, which the second pass needs because the first one
        // ends outside the max y side.
        wall.Evaluate(TVec3{0, 0, 10});
        wall.Evaluate(TVec3{-10.5f, 0, 10});
        EXPECT_EQ(LF_RESULT_FAIL, wall.evalInstant);
        // 2.9 s is still within the 3 s of the min x side, so the delayed verdict stays at the
        // boundary although the instant one already fails.
        time.Advance(2.9);
        wall.Evaluate(TVec3{-10.5f, 0, 10});
        EXPECT_EQ(LF_RESULT_BOUNDARY, wall.GetEvalDelayed());
        // Now 3.1 s have passed since the crossing, and Evaluate runs again so that the verdict
        // takes in the new time.
        time.Advance(0.2);
        wall.Evaluate(TVec3{-10.5f, 0, 10});
        EXPECT_EQ(LF_RESULT_FAIL, wall.GetEvalDelayed());
        // Back inside, then out again: a fresh 3 s.
        wall.Evaluate(TVec3{-9.0f, 0, 10});
        EXPECT_EQ(LF_RESULT_BOUNDARY, wall.GetEvalDelayed());
        wall.Evaluate(TVec3{-10.5f, 0, 10});
        // If the earlier crossing still counted, these 2 s would be far over the limit; the
        // boundary verdict shows the count began anew.
        time.Advance(2.0);
        wall.Evaluate(TVec3{-10.5f, 0, 10});
        EXPECT_EQ(LF_RESULT_BOUNDARY, wall.GetEvalDelayed());
        // The max y side forgives nothing.
        wall.Evaluate(TVec3{0, 9, 10});
        wall.Evaluate(TVec3{0, 10.2f, 10});
        time.Advance(0.05);
        wall.Evaluate(TVec3{0, 10.2f, 10});
        EXPECT_EQ(LF_RESULT_FAIL, wall.GetEvalDelayed());
    }
}

TEST(WallAlpha, FadesInOverTheOuterPartOfTheBandAndIsFullNearTheWall)
{
    // The first argument is the signed distance to the wall, negative inside the box. At the outer
    // edge of the 2 m band and beyond it the alpha is 1 and not 0.
    EXPECT_EQ(1, CLessonFeature_InvisibleWall::WallAlpha(-3.0f, 2.0f, 255));
    EXPECT_EQ(1, CLessonFeature_InvisibleWall::WallAlpha(-2.0f, 2.0f, 255));
    // 0.3 m into the band the wall is partly faded in; by 0.9 m it has reached the full value
    // passed as the third argument, and it stays there beyond the wall.
    EXPECT_EQ(96, CLessonFeature_InvisibleWall::WallAlpha(-1.7f, 2.0f, 255));
    EXPECT_EQ(255, CLessonFeature_InvisibleWall::WallAlpha(-1.1f, 2.0f, 255));
    EXPECT_EQ(255, CLessonFeature_InvisibleWall::WallAlpha(0.5f, 2.0f, 255));
}

namespace
{
using FlightModeTest = LessonTest;

struct TModeCase
{
    const char* name;
    int requiredMode, requiredRTH, style;
    int eval;
    const char* message;   // held on the board, null for none
};
}  // namespace

TEST_F(FlightModeTest, TheFlightModeCheckAsksForTheRequiredMode)
{
    // A required mode of 0 accepts any style. The inputs carry no key names here, so the requests
    // end without a key. In the last case the mode still grades as failed; only its message is
    // held back because a return-home requirement is set.
    const TModeCase cases[] = {
        {"any mode", 0, CRTH_DONTCARE, 10, LF_RESULT_SUCCESS, nullptr},
        {"right mode", 11, CRTH_DONTCARE, 11, LF_RESULT_SUCCESS, nullptr},
        {"wrong mode asks for attitude", 11, CRTH_DONTCARE, 10, LF_RESULT_FAIL, "IDS_LSS_SELECT IDS_LSS_ATT"},
        {"an unnamed mode leaves the blank", 13, CRTH_DONTCARE, 10, LF_RESULT_FAIL, "IDS_LSS_SELECT "},
        {"with a return-home requirement no mode message", 12, CRTH_OFF_NORMAL, 10, LF_RESULT_FAIL, nullptr},
    };
    for (const TModeCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CLessonFeature_FlightMode f;
        f.Activate();
        f.requiredMode = c.requiredMode;
        f.requiredRTH = c.requiredRTH;
        // The world is shared by all cases, so the list is emptied for held[0] to be this case's
        // message.
        world.held.clear();
        CLessonFeature_FlightMode::TInputs in;
        in.style = c.style;
        f.Evaluate(in);
        EXPECT_EQ(c.eval, f.evalMode);
        // The fail timer has to run exactly when the mode is wrong, whether or not a message is
        // shown.
        EXPECT_EQ(c.eval == LF_RESULT_FAIL, !f.modeFailTimer.IsStopped());
        if (c.message)
        {
            ASSERT_FALSE(world.held.empty());
            EXPECT_EQ(c.message, world.held[0]);
            EXPECT_NE(-1, f.modeMessage);
        }
        else
            EXPECT_EQ(-1, f.modeMessage);
        // Stop has to give back a message that is still held, which resets the handle to -1.
        f.Stop();
        EXPECT_EQ(-1, f.modeMessage);
    }
}

TEST_F(FlightModeTest, CourseLockAndReturnHomeFollowTheirTables)
{
    struct TCase
    {
        const char* name;
        int lock, rth;
        float lockSwitch;
        bool rthOn;
        int evalLock, evalRth;
        const char* message;
    };
    // The switch counts as on only above 0.5, so exactly 0.5 fails when the lock is wanted. A
    // requirement set to DONTCARE succeeds whatever the input is.
    const TCase cases[] = {
        {"lock wanted and on", CCL_ON, CRTH_DONTCARE, 0.9f, false, LF_RESULT_SUCCESS, LF_RESULT_SUCCESS, nullptr},
        {"lock wanted, switch at 0.5 is off", CCL_ON, CRTH_DONTCARE, 0.5f, false, LF_RESULT_FAIL, LF_RESULT_SUCCESS,
         "IDS_LSS_ENABLE IDS_LSS_COURSE_LOCK"},
        {"lock unwanted and on", CCL_OFF, CRTH_DONTCARE, 1.0f, false, LF_RESULT_FAIL, LF_RESULT_SUCCESS,
         "IDS_LSS_DISABLE IDS_LSS_COURSE_LOCK"},
        {"return home wanted, off", CCL_DONTCARE, CRTH_ON, 0.0f, false, LF_RESULT_SUCCESS, LF_RESULT_FAIL,
         "IDS_LSS_ENABLE IDS_RTH"},
        {"return home unwanted, on", CCL_DONTCARE, CRTH_OFF_NORMAL, 0.0f, true, LF_RESULT_SUCCESS, LF_RESULT_FAIL,
         "IDS_LSS_DISABLE IDS_RTH"},
        {"abort asks in its own words", CCL_DONTCARE, CRTH_OFF_ABORT, 0.0f, true, LF_RESULT_SUCCESS, LF_RESULT_FAIL,
         "IDS_EX_CAESA__ABORT_RTH"},
        {"abort satisfied", CCL_DONTCARE, CRTH_OFF_ABORT, 0.0f, false, LF_RESULT_SUCCESS, LF_RESULT_SUCCESS, nullptr},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CLessonFeature_FlightMode f;
        f.Activate();
        f.requiredCourseLock = c.lock;
        f.requiredRTH = c.rth;
        world.held.clear();
        CLessonFeature_FlightMode::TInputs in;
        in.courseLock = c.lockSwitch;
        in.rthOn = c.rthOn;
        f.Evaluate(in);
        EXPECT_EQ(c.evalLock, f.evalCourseLock);
        EXPECT_EQ(c.evalRth, f.evalRTH);
        if (c.message)
        {
            // Exactly one message: each failing case breaks a single requirement, and the
            // satisfied one must stay silent.
            ASSERT_EQ(1u, world.held.size());
            EXPECT_EQ(c.message, world.held[0]);
        }
        else
            EXPECT_TRUE(world.held.empty());
        // Put right, the message goes at once.
        const int releasedBefore = world.released;
        // Any requirement other than on is satisfied by off, including DONTCARE, so one rule puts
        // every case right.
        in.courseLock = c.lock == CCL_ON ? 1.0f : 0.0f;
        in.rthOn = c.rth == CRTH_ON;
        f.Evaluate(in);
        EXPECT_EQ(LF_RESULT_SUCCESS, f.evalCourseLock);
        EXPECT_EQ(LF_RESULT_SUCCESS, f.evalRTH);
        // The fake world counts a release only for a handle in use, so cases that never held a
        // message add nothing.
        EXPECT_EQ(releasedBefore + (c.message ? 1 : 0), world.released);
    }
}

TEST_F(FlightModeTest, EveryRequestToSwitchNamesItsKey)
{
    // A quadcopter whose mode switch holds manual, attitude and GPS on W, E and R.
    CLessonFeature_FlightMode::TInputs in;
    const int styles[] = {10, 11, 12};
    const char* const keys[] = {"W", "E", "R"};
    for (int n = 0; n < 3; ++n)
    {
        // Styles and keys are matched by index: style 11 sits at index 1, so a request for it
        // names E.
        in.modeStyles[n] = styles[n];
        in.modeKeys[n] = keys[n];
    }
    in.courseLockKey = "N";
    in.rthKey = "CTRL+H";
    // The inputs start out wrong for every case below: manual style, course lock on and return
    // home on. Each case then sets one requirement, so one request is expected.
    in.style = 10;
    in.courseLock = 1.0f;
    in.rthOn = true;
    struct TCase
    {
        const char* name;
        int mode, lock, rth;
        const char* message;
    };
    // Style 14 is in none of the three switch positions, so its request is made without a key.
    const TCase cases[] = {
        {"attitude mode", 11, CCL_DONTCARE, CRTH_DONTCARE, "IDS_LSS_SELECT IDS_LSS_ATT: press E"},
        {"GPS mode", 12, CCL_DONTCARE, CRTH_DONTCARE, "IDS_LSS_SELECT IDS_LSS_GPS: press R"},
        {"a mode the model lacks names no key", 14, CCL_DONTCARE, CRTH_DONTCARE, "IDS_LSS_SELECT IDS_LSS_3D"},
        {"course lock off", 0, CCL_OFF, CRTH_DONTCARE, "IDS_LSS_DISABLE IDS_LSS_COURSE_LOCK: press N"},
        {"return home off", 0, CCL_DONTCARE, CRTH_OFF_NORMAL, "IDS_LSS_DISABLE IDS_RTH: press CTRL+H"},
        {"abort", 0, CCL_DONTCARE, CRTH_OFF_ABORT, "IDS_EX_CAESA__ABORT_RTH: press CTRL+H"},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CLessonFeature_FlightMode f;
        f.Activate();
        f.requiredMode = c.mode;
        f.requiredCourseLock = c.lock;
        f.requiredRTH = c.rth;
        world.held.clear();
        f.Evaluate(in);
        ASSERT_EQ(1u, world.held.size());
        EXPECT_EQ(c.message, world.held[0]);
        f.Stop();
    }
}

TEST_F(FlightModeTest, TheLessonWaitsForTheRequiredMode)
{
    CFakeLesson l;
    // This must be the feature from the shared set and not a local one, because the running lesson
    // has to see its verdict.
    CLessonFeature_FlightMode* f = GetFlightModeFeature();
    ASSERT_NE(nullptr, f);
    l.Start(0);
    f->Activate();
    f->requiredMode = 11;
    CLessonFeature_FlightMode::TInputs in;
    in.style = 10;
    f->Evaluate(in);
    // Half a second of frames with the wrong style leaves the lesson waiting; the wait does not
    // run out by itself.
    for (int i = 0; i < 30; ++i)
        Frame(l);
    EXPECT_EQ(CLesson::WAIT_FLIGHT_MODE, l.GetState());
    in.style = 11;
    f->Evaluate(in);
    Frames(l, 1.0);
    // Only leaving the wait is checked, not which state follows.
    EXPECT_NE(CLesson::WAIT_FLIGHT_MODE, l.GetState());
    l.Stop();
}

TEST(LessonTables, HoverTasksAndVlosPointsHoldTheirValues)
{
    EXPECT_EQ(1, GetHoverTask(0).kind);
    EXPECT_EQ(1, GetHoverTask(6).kind);
    EXPECT_EQ(0, GetHoverTask(7).kind);
    // The flag is set for tasks 12 to 16 and for no other; the index is printed when a row
    // differs.
    for (int r = 0; r < HOVER_TASK_COUNT; ++r)
        EXPECT_EQ(r >= 12 && r <= 16 ? 1 : 0, GetHoverTask(r).flag) << r;
    const THoverTask& diag = GetHoverTask(10);
    ASSERT_EQ(6, diag.count);
    const float expect[6][2] = {{0, 0}, {-3, 0}, {3, 4}, {-3, 4}, {3, 0}, {0, 0}};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_FLOAT_EQ(expect[i][0], diag.points[i][0]);
        EXPECT_FLOAT_EQ(expect[i][1], diag.points[i][1]);
    }
    // Task 10 uses six points, and the slot after the last one reads as zero.
    EXPECT_FLOAT_EQ(0.0f, diag.points[6][0]);
    const THoverTask& land = GetHoverTask(12);
    ASSERT_EQ(3, land.count);
    EXPECT_FLOAT_EQ(-3.0f, land.points[0][0]);
    EXPECT_FLOAT_EQ(1.5f, GetHoverTask(5).value[3]);
    EXPECT_FLOAT_EQ(1.0f, GetHoverTask(5).value[4]);
    EXPECT_FLOAT_EQ(0.1f, GetHoverTask(20).value[0]);
    EXPECT_FLOAT_EQ(-1.0f, GetHoverTask(20).value[2]);
    EXPECT_FLOAT_EQ(22.8f, GetVlosPoint(17)[2]);
    EXPECT_FLOAT_EQ(-198.0f, GetVlosPoint(10)[0]);
}
