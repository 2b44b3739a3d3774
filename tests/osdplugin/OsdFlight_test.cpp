// The built plug-in VELTRIX27 loaded through the program's loader on the fly screen (the Island,
// no window), with the trainer and the park flyer flown from fixed stick inputs in calm air. The
// overlay the plug-in drew into the host's buffer is read back cell by cell with the font
// table of this process's copy of the plug-in's code and checked against the model itself:
// ground speed, altitude over the start, heading, distance from where the GPS set home, and
// battery voltage, each within the display's rounding. Flown 70 km out the simulated link
// is lost and the receiver gets the fail-safe's closed throttle; back home it gets the pilot's.
//
// The plug-in sees the state the frame's model step starts from, so the expected values are
// taken from the model before each frame. Its GPS sends a sentence every sixth Run, and the
// home distance (and with it the link) follows the sentences.
#include "OsdTestSupport.h"

#include "../plugin/PluginFlyFixture.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/RigidBody.h"
#include "parts/T_Battery.h"
#include "parts/T_Radio.h"
#include "scenario/Wind.h"

#include <cmath>
#include <regex>

namespace
{
namespace fs = std::filesystem;

// What the model was at the start of a frame's step, as the plug-in sees it.
struct TBefore
{
    TVec3 cg, vel;
    float headingDeg, volts;
};

class OsdFlight : public plugintest::CPluginFlyFixture
{
protected:
    void TearDown() override
    {
        g_bModelCrashInhibit = 0;
        plugintest::CPluginFlyFixture::TearDown();
    }

    // The shipped plug-in folder installed, the model loaded and the plug-in loaded after it (as
    // -plugin does); this process's copy of the plug-in's code reads the same layout and font.
    void Load(const char* model)
    {
        const std::string dir = m_pEnv->PluginDir("VELTRIX27");
        fs::create_directories(dir);
        for (const char* f : {PLUGIN_LIBRARY_NAME, "plugin.txt", "KORVANE_VELTRIX27G.OSD"})
            fs::copy_file(std::string(KORVANE_OSD_PLUGIN_DIR) + "/" + f, dir + "/" + f);
        m_Admin.ScanPluginFolders();
        Enter(model);
        ASSERT_TRUE(m_Admin.LoadPluginByName("VELTRIX27", true));
        ASSERT_TRUE(g_pPluginLoaderDLL && g_pPluginLoaderDLL->IsLoaded());
        TPluginInit init{};
        m_strFolder = dir;
        init.szPluginFolder = m_strFolder.c_str();
        osd::Init(&init);
        g_pWind->Set(0.0f, 0.0f, 0.0f, 0.0f);
    }

    // One frame with the sticks as given (aileron, elevator, rudder centred unless set), the
    // model's state before it kept.
    void Fly(float throttle, float aileron = 0.0f)
    {
        CPartRadio* radio = g_pEngineDynamic->m_pRadio;
        radio->SetChannelOverride(RCH_THR, throttle);
        radio->SetStageInput(RST_KEY, RCH_THR + 1, throttle);
        radio->SetStageInput(RST_KEY, RCH_AIL + 1, aileron);
        radio->SetStageInput(RST_KEY, RCH_ELV + 1, 0.0f);
        radio->SetStageInput(RST_KEY, RCH_RUD + 1, 0.0f);
        const CRigidBody& b = Body();
        float heading = std::fmod(b.m_Attitude.x * 57.29578f, 360.0f);
        m_Before.cg = b.m_CGPosition, m_Before.vel = b.m_Velocity;
        m_Before.headingDeg = heading < 0.0f ? heading + 360.0f : heading;
        CPartBattery* battery = static_cast<CPartBattery*>(g_pEngineDynamic->m_pBattery);
        m_Before.volts = battery ? battery->GetVoltage() : 0.0f;
        Frame();
    }

    std::string Debug() const
    {
        CStr text;
        g_pPluginLoaderDLL->GetDebugText(&text);
        return text.Get();
    }
    int DebugNumber(const char* name) const
    {
        std::smatch m;
        const std::string text = Debug();
        return std::regex_search(text, m, std::regex("\\b" + std::string(name) + " = (-?[0-9]+)")) ? std::stoi(m[1]) : -1;
    }
    // Frames until the plug-in's next Run is the one after a Run of the round-robin step given.
    void FlyUntilStep(int step, float throttle, float aileron = 0.0f)
    {
        for (int i = 0; i < 60; i++)
        {
            Fly(throttle, aileron);
            if (DebugNumber("Step") == step)
                return;
        }
        FAIL() << "no step " << step;
    }
    // Frames until the plug-in's GPS has set home (the model standing where it was loaded).
    void WaitForHome(float throttle)
    {
        for (int i = 0; i < 60 * 40 && Debug().find("GPS = in flight") == std::string::npos; i++)
            Fly(throttle);
        ASSERT_NE(std::string::npos, Debug().find("GPS = in flight")) << Debug();
        m_Home = Body().m_CGPosition;
    }

    std::string Cells(int element, int dx, int count) const
    {
        const osd::TOsdPlace p = osd::ElementPlace(element);
        EXPECT_GT(p.column, 0) << "element " << element << " is shown";
        return osdtest::Cells(g_pPluginLoaderDLL->GetDataFrom().pOsdBuffer, p.column + dx, p.row, count);
    }
    static double Number(const std::string& cells)
    {
        std::smatch m;
        return std::regex_search(cells, m, std::regex("-?[0-9]+(\\.[0-9]+)?")) ? std::stod(m[0]) : -999.0;
    }

    // The read-outs drawn in the round robin's steps against the model before their Runs.
    void ExpectReadoutsOfTheModel(float throttle, float aileron)
    {
        SCOPED_TRACE(Debug());
        FlyUntilStep(6, throttle, aileron);   // compass, ground speed
        const double speed = std::hypot(m_Before.vel.x, m_Before.vel.y);
        // The GPS's knots round trip moves the speed by up to 1 km/h on a sentence's Run.
        EXPECT_NEAR(Number(Cells(osd::EL_GROUND_SPEED, 1, 3)), 3.6 * speed, 1.5) << Cells(osd::EL_GROUND_SPEED, 1, 3);
        // The heading floored; in calm air the model flies where its nose points.
        const double heading = Number(Cells(osd::EL_HEADING_TEXT, 0, 3));
        EXPECT_GE(heading, std::floor(m_Before.headingDeg) - 1.0);
        EXPECT_LE(heading, std::floor(m_Before.headingDeg) + 1.0);
        if (speed > 5.0)
        {
            double track = std::atan2(m_Before.vel.x, m_Before.vel.y) * 57.29578;
            track += track < 0.0 ? 360.0 : 0.0;
            EXPECT_LT(std::fabs(std::fmod(heading - track + 540.0, 360.0) - 180.0), 6.0) << "track " << track;
        }

        FlyUntilStep(11, throttle, aileron);   // home distance (step 10 drew the altimeter last at 4)
        const double home = std::hypot(m_Before.cg.x - m_Home.x, m_Before.cg.y - m_Home.y);
        EXPECT_NEAR(Number(Cells(osd::EL_HOME_DISTANCE, 0, 5)), home, 1.0 + 7.0 * speed / 60.0)
            << Cells(osd::EL_HOME_DISTANCE, 0, 6);

        FlyUntilStep(13, throttle, aileron);   // altimeter: the centre of gravity over the start
        EXPECT_NEAR(Number(Cells(osd::EL_ALTIMETER, 1, 4)), m_Before.cg.z - m_Start.z, 1.0)
            << Cells(osd::EL_ALTIMETER, 1, 4);

        // The battery group at steps 7 and 31; below 10.5 V it blinks, shown at one of the two.
        bool shown = false;
        for (int step : {7, 31})
        {
            FlyUntilStep(step, throttle, aileron);
            const std::string cells = Cells(osd::EL_VOLT_BATT1, 0, 8);
            if (Number(cells) == -999.0)
                continue;
            shown = true;
            EXPECT_NEAR(Number(cells), m_Before.volts, 0.051) << cells;
        }
        EXPECT_TRUE(shown);
    }

    // Moves the model (its velocity and attitude kept) and flies until the Run after the next
    // GPS sentence: the first Run whose number is a multiple of six.
    void MoveAndFlyToTheNextSentence(const TVec3& cg, float throttle)
    {
        while ((DebugNumber("Run") + 1) % 6 != 0)
            Fly(throttle);
        CRigidBody& b = Body();
        b.SetReferencePosition(b.m_Position + (cg - b.m_CGPosition));
        Fly(throttle);
        ASSERT_EQ(0, DebugNumber("Run") % 6);
    }

    // The model standing on the runway until home is set, then 100 m up in level flight, flown
    // straight and then with the aileron given; the read-outs checked in each.
    void FlyStandingLevelAndTurning(const char* model, float throttle, float aileron)
    {
        Load(model);
        if (HasFatalFailure())
            return;
        m_Start = Body().m_CGPosition;
        WaitForHome(-1.0f);
        if (HasFatalFailure())
            return;
        ExpectReadoutsOfTheModel(-1.0f, 0.0f);
        Command(UC_MODEL_SET_ALTITUDE_100M);
        for (int i = 0; i < 120; i++)
            Fly(throttle);
        ExpectReadoutsOfTheModel(throttle, 0.0f);
        for (int i = 0; i < 90; i++)
            Fly(throttle, aileron);
        ExpectReadoutsOfTheModel(throttle, aileron);
    }

    std::string m_strFolder;
    TBefore m_Before{};
    TVec3 m_Home, m_Start;
};

TEST_F(OsdFlight, TheTrainersReadoutsFollowItAndTheLinkLossClosesItsThrottle)
{
    FlyStandingLevelAndTurning("Trainer40", 0.3f, 0.15f);
    if (HasFatalFailure())
        return;

    // 70 km east of home the link is lost at the first sentence: the throttle closed.
    g_bModelCrashInhibit = 1;
    CPartRadio* radio = g_pEngineDynamic->m_pRadio;
    const TVec3 far = m_Home + TVec3{70000.0f, 0.0f, 100.0f};
    MoveAndFlyToTheNextSentence(far, 0.3f);
    EXPECT_NE(std::string::npos, Debug().find("Fail-safe = on")) << Debug();
    EXPECT_FLOAT_EQ(-1.0f, radio->GetStage(RST_OUT, RCH_THR));
    EXPECT_FLOAT_EQ(0.0f, radio->GetStage(RST_OUT, RCH_AIL));
    // Home again: the pilot's throttle at the next sentence.
    MoveAndFlyToTheNextSentence(m_Home + TVec3{0.0f, 0.0f, 100.0f}, 0.3f);
    EXPECT_NE(std::string::npos, Debug().find("Fail-safe = off")) << Debug();
    EXPECT_FLOAT_EQ(radio->GetStage(RST_RX, RCH_THR), radio->GetStage(RST_OUT, RCH_THR));
    EXPECT_GT(radio->GetStage(RST_OUT, RCH_THR), 0.0f);
}

TEST_F(OsdFlight, TheParkFlyersReadoutsAndBatteryFollowIt) { FlyStandingLevelAndTurning("ParkFlyer", 0.5f, -0.15f); }

}  // namespace
