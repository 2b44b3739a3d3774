// The frame the VLOS pilot lessons share, flown headless on the Island with the quadcopter
// through a small lesson of the test's own that uses nothing but the frame: take off, hold
// over reference point 13 for two seconds, come back, land, disarm. A good pilot passes; a
// pilot who takes off before the GPS fix, lands beside the ring, strays out of the box or flies
// in the wrong flight mode fails with the frame's own texts.
#include <set>
#include <string>

#include "VlosLessonFlight.h"
#include "core/Random.h"
#include "lessons/LES_LessonCommon.h"
#include "lessons/LES_LessonFeatures.h"
#include "parts/T_Receiver.h"

using namespace vlostest;
using coptertest::MODE_ATTITUDE;
using coptertest::MODE_GPS;

namespace
{
// A lesson made of the frame alone, in a slot no lesson uses.
class CVlosFrameProbe : public CLesson
{
public:
    enum
    {
        STEP_0_LANDED,
        STEP_1_ARMED,
        STEP_2_ASCENDING,
        STEP_3_MOVING_TO_POINT,
        STEP_4_HOLDING,
        STEP_5_MOVING_TO_TOLP,
        STEP_6_DESCENDING,
        STEP_7_LANDED,
    };
    CVlosFrameProbe() : CLesson(15, 1) {}
    const char* GetSubLessonName(int) override { return "PROBE"; }
    const char* GetLessonId(int) override { return "VLOS_FRAME_PROBE"; }
    void SetDefaultParameters() override { VlosSetDefaultParameters(*m_pCommon); }
    void SetSubLessonParameters() override
    {
        VlosSetSubLessonParameters(*m_pCommon, m_hHint, windSpeed_kmh, windDirection_deg);
        m_pCommon->m_fTimeLimit = 60.0f;
    }
    void SetupScene() override
    {
        CLesson::SetupScene();
        VlosSetupScene();
        g_pLessonFeatures->Progress()->Activate(2.0f, 1.0f, 1.0f);
        m_iStep = STEP_0_LANDED;
    }
    void Stop() override
    {
        CLesson::Stop();
        VlosStop(m_hHint);
    }
    void PostModel() override
    {
        if (m_iState == IN_PROGRESS)
        {
            const TVlosFrame frame{VLOS_MODE_GPS, CCL_OFF, 180.0f, VlosPoint(13), STEP_5_MOVING_TO_TOLP};
            if (!VlosFrameStep(*this, m_iStep, m_hHint, frame))
            {
                CLessonFeature_HoverMark* mark = GetHoverMarkFeature();
                if (m_iStep == STEP_3_MOVING_TO_POINT && !mark->moving && mark->greenTimer.GetElapsed() > 1.0)
                    m_iStep = STEP_4_HOLDING;
                else if (m_iStep == STEP_4_HOLDING)
                {
                    VlosHoverHint(m_hHint);
                    if (VlosStepHold(m_hHint))
                    {
                        mark->MoveTo(kVlosTolp, 5.0f);
                        m_iStep = STEP_5_MOVING_TO_TOLP;
                    }
                }
            }
            VlosFrameChecks(*this, m_iStep, STEP_3_MOVING_TO_POINT, STEP_6_DESCENDING);
        }
        CLesson::PostModel();
    }

    float windSpeed_kmh = 0.0f;
    float windDirection_deg = 180.0f;
    int m_hHint = -1;
    int m_iStep = STEP_0_LANDED;
};

class VlosPilotFrame : public VlosLessonFlight
{
protected:
    CLesson* FlyProbe(const TVlosPilot& pilot, int mode = MODE_GPS, float limit_s = 60.0f)
    {
        return FlyVlos(&m_Probe, 0, pilot, limit_s, mode);
    }
    void TearDown() override
    {
        if (m_pFly)
            m_pFly->EndLesson();
        VlosLessonFlight::TearDown();
    }
    CVlosFrameProbe m_Probe;
};
}  // namespace

TEST(VlosPilotFrameWind, GustsGrowWithTheWindUpToThirty)
{
    const struct
    {
        float speed, gust;
    } kCases[] = {{-1, 0}, {0, 0}, {2.5f, 10}, {5, 20}, {8.5f, 25}, {12, 30}, {40, 30}};
    for (const auto& c : kCases)
        EXPECT_FLOAT_EQ(VlosWindGust(c.speed), c.gust) << c.speed << " km/h";
}

TEST(VlosPilotFrameWind, ARandomRowDrawsADirectionAtEachStartAndAFixedRowKeepsItsOwn)
{
    RandomSeed(7);
    CPropertySet_LessonCommon c;
    int hint = 5;
    std::set<int> seen;
    for (int i = 0; i < 5; ++i)
    {
        c.SetDefaultValues();
        VlosSetSubLessonParameters(c, hint, 5.0f, VLOS_WIND_RANDOM);
        EXPECT_GE(c.m_fWindToHeading, 180.0f);
        EXPECT_LE(c.m_fWindToHeading, 540.0f);
        seen.insert((int)c.m_fWindToHeading);
    }
    EXPECT_GE(seen.size(), 4u);
    EXPECT_EQ(hint, -1);
    VlosSetSubLessonParameters(c, hint, 5.0f, -90.0f);
    EXPECT_FLOAT_EQ(c.m_fWindToHeading, 90.0f);   // blows from the left, towards the right
    EXPECT_FLOAT_EQ(c.m_fWindGust, 20.0f);
}

TEST_F(VlosPilotFrame, AGoodPilotTakesOffHoldsComesBackLandsAndDisarms)
{
    TVlosPilot pilot;
    CLesson* l = FlyProbe(pilot);
    ASSERT_EQ(l->GetState(), CLesson::REPORTING) << CVlosFrameProbe::STEP_7_LANDED - m_Probe.m_iStep;
    EXPECT_TRUE(l->m_sResult.IsEmpty()) << l->m_sResult.Get();
    EXPECT_EQ(m_Probe.m_iStep, CVlosFrameProbe::STEP_7_LANDED);
    EXPECT_EQ(Stats(15, 0).passes, 1);
}

// Landed inside the ring with the motors left running, the lesson waits; it finishes once the
// pilot disarms.
TEST_F(VlosPilotFrame, TheLessonWaitsOnTheGroundUntilTheMotorsAreDisarmed)
{
    TVlosPilot pilot;
    pilot.neverDisarm = true;
    CLesson* l = FlyProbe(pilot, MODE_GPS, 45.0f);
    ASSERT_EQ(l->GetState(), CLesson::IN_PROGRESS);
    ASSERT_EQ(m_Probe.m_iStep, CVlosFrameProbe::STEP_7_LANDED);
    EXPECT_TRUE(g_pEngineDynamic->IsOnGround());
    g_pEngineDynamic->m_pModelInfo->ArmDisarm(1);
    for (int i = 0; i < 60 && l->GetState() < CLesson::REPORTING; ++i)
        Frame();
    EXPECT_EQ(l->GetState(), CLesson::REPORTING);
    EXPECT_TRUE(l->m_sResult.IsEmpty()) << l->m_sResult.Get();
}

TEST_F(VlosPilotFrame, APoorPilotFailsWithTheFramesOwnTexts)
{
    struct TCase
    {
        const char* name;
        TVlosPilot pilot;
        int mode;
        const char* key;
    };
    TVlosPilot early, grey, away, attitude;
    early.armAtOnce = true;
    grey.landOffset_m = 3.0f;   // inside the ring's 4 m, outside its 2 m
    away.offset_m = 26.0f;      // beyond the box's 20 m to the side
    const TCase kCases[] = {
        {"before the fix", early, MODE_GPS, "IDS_ES_CAESA__GPS_NOT_READY"},
        {"landed grey", grey, MODE_GPS, "IDS_ES_CAESA__OUT_OF_LANDING_AREA"},
        {"out of the box", away, MODE_GPS, "IDS_ES_CAESA__OUT_OF_GAMING_AREA"},
        {"attitude instead of GPS", attitude, MODE_ATTITUDE, "IDS_VLOS_PILOT__WRONG_FLIGHT_MODE"},
    };
    for (const TCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // A text of its own, not the sign of a missing one.
        ASSERT_STRNE(LessonText(c.key), "");
        CLesson* l = FlyProbe(c.pilot, c.mode);
        ASSERT_EQ(l->GetState(), CLesson::REPORTING);
        EXPECT_EQ(std::string(l->m_sResult.Get()), Failure(c.key));
        m_pFly->EndLesson();
    }
}
