// The per-frame exchange: what a plug-in's Run receives and what of its answer is applied,
// first without a model (frame-loop requests, menu word, messages, misbehaviour), then with the
// trainer and the park flyer flown headless on the Island.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>

#include "PluginFlyFixture.h"
#include "app/App_UserStats.h"
#include "records/USR_UserAdmin.h"
#include "core/Config.h"
#include "core/FrameClock.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/RigidBody.h"
#include "graphics/GR_Draw2D.h"
#include "parts/T_Battery.h"
#include "parts/T_EngineCommon.h"
#include "parts/T_FuelTank.h"
#include "parts/T_Radio.h"
#include "parts/T_Receiver.h"
#include "platform/Plat_Time.h"
#include "scenario/SCN_Scenario.h"
#include "scenario/Wind.h"

// The exchange records are packed: a unary + copies a field out before an EXPECT binds a
// reference to it, which may not be aligned.

using namespace plugintest;

namespace
{

class PluginExchange : public ::testing::Test
{
protected:
    void SetUp() override { g_pPluginAdmin = &m_Admin; }
    void TearDown() override
    {
        m_Admin.UnloadPlugin();
        g_pPluginAdmin = nullptr;
        PLAT_SetTimeSource(nullptr);
    }
    bool LoadOne(const std::string& behaviour, const std::string& variant = "standard")
    {
        m_Env.Install("P", variant, behaviour);
        m_Admin.ScanPluginFolders();
        const bool ok = m_Admin.LoadPluginByName("P", true);
        m_Env.NewLog();
        return ok;
    }
    CPluginHostEnv m_Env;
    CPluginAdmin m_Admin;
};

// Every read of the clock moves it on by `step`: a Run measured between two reads takes
// (at least) that long whatever the plug-in does.
class CSteppingTime : public CPlatFakeTime
{
public:
    double step = 0.0;
    int64_t Ticks() override
    {
        Advance(step);
        return ticks;
    }
};
}  // namespace

TEST(PluginOverlay, FitsTheViewportLessItsMargin)
{
    TGRRect r;
    CPluginLoaderDLL::OverlayRect(1280, 720, 390, 288, &r);
    EXPECT_EQ(201, r.x);
    EXPECT_EQ(36, r.y);
    EXPECT_EQ(877, r.w);
    EXPECT_EQ(648, r.h);
}

// The frame loop's requests: the presets change nothing, -1 stops the sleep while inactive,
// 0 returns to the measured frame time; below the documented values nothing changes.
TEST_F(PluginExchange, FrameLoopRequests)
{
    struct
    {
        std::string lines;
        int sleep;
        double frameTime;
    } const cases[] = {
        {"", 7, 0.25},
        {PLUGIN_SET(nSleepWhenNotActive, "i16", "-1"), -1, 0.25},
        {PLUGIN_SET(nSleepWhenNotActive, "i16", "-3"), 7, 0.25},
        {PLUGIN_SET(nSleepWhenNotActive, "i16", "20"), 20, 0.25},
        {PLUGIN_SET(fFixedFrameTime, "f32", "0"), 7, 0.0},
        {PLUGIN_SET(fFixedFrameTime, "f32", "-0.5"), 7, 0.25},
        {PLUGIN_SET(fFixedFrameTime, "f32", "0.02"), 7, 0.02},
        {PLUGIN_SET(fFixedFrameTime, "f32", "nan"), 7, 0.25},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.lines);
        g_SleepWhenNotActive = 7;
        g_FixedFrameTime = 0.25;
        ASSERT_TRUE(LoadOne(c.lines));
        m_Admin.RunLoaded();
        EXPECT_EQ(c.sleep, g_SleepWhenNotActive);
        EXPECT_NEAR(c.frameTime, g_FixedFrameTime, 1e-6);
        m_Admin.UnloadPlugin();
    }
    g_FixedFrameTime = 0.0;
}

// A command item's bit reaches the plug-in in one Run only, even when the plug-in returns it;
// a check box keeps what the plug-in returns.
TEST_F(PluginExchange, MenuWordPulsesCommandsAndKeepsCheckBoxes)
{
    ASSERT_TRUE(LoadOne("echo_menu\nitem 0 1 Go\nitem 1 2 Box\n"));
    g_pPluginLoaderDLL->ToggleMenuItem(0);
    g_pPluginLoaderDLL->ToggleMenuItem(1);
    for (int i = 0; i < 3; ++i)
        m_Admin.RunLoaded();
    EXPECT_EQ("3\n2\n2\n", m_Env.ReadOutput("P", "menu.txt"));
    EXPECT_EQ(2u, g_pPluginLoaderDLL->GetMenuItemState());
}

TEST_F(PluginExchange, MessageTextAndColour)
{
    ASSERT_TRUE(LoadOne("message 30 4 Hello from the plug-in\n"));
    m_Admin.RunLoaded();
    ASSERT_FALSE(m_Env.board.texts.empty());
    EXPECT_EQ("Hello from the plug-in", m_Env.board.texts.back());
    const TColorRGBA8 c = m_Env.board.colours.back();
    EXPECT_EQ(255, c.r);
    EXPECT_EQ(0, c.g);
    EXPECT_EQ(0, c.b);
    EXPECT_EQ(255, c.a);
    EXPECT_FLOAT_EQ(4.0f, m_Env.board.durations.back());
}

// What one process survives: the program goes on with one log line and board message each,
// nothing of the answer applied.
TEST_F(PluginExchange, MisbehavingRunsAreSurvived)
{
    // An exception out of Run unloads the plug-in.
    ASSERT_TRUE(LoadOne("throw run\n" + PLUGIN_SET(fFixedFrameTime, "f32", "0.5")));
    g_FixedFrameTime = 0.0;
    m_Admin.RunLoaded();
    EXPECT_EQ(nullptr, g_pPluginLoaderDLL);
    EXPECT_EQ(0.0, g_FixedFrameTime);
    EXPECT_NE(std::string::npos, m_Env.NewLog().find("KorvaneRC_Plugin_Run ended with an exception"));
    EXPECT_TRUE(m_Env.board.Has("<P> misbehaved and was unloaded"));
    EXPECT_FALSE(m_Env.MarkerExists());

    // An overlay extent past the buffer is cut to it.
    ASSERT_TRUE(LoadOne(PLUGIN_SET(nOsdWidth, "u16", "4000") + PLUGIN_SET(nOsdHeight, "u16", "4000")));
    m_Admin.RunLoaded();
    EXPECT_EQ(512, +g_pPluginLoaderDLL->GetDataTo().nOsdWidth);
    EXPECT_EQ(512, +g_pPluginLoaderDLL->GetDataTo().nOsdHeight);
    m_Admin.UnloadPlugin();

    // Slow Runs are logged; the third in a row unloads the plug-in, a quick one in between
    // starts the count again.
    CSteppingTime clock;
    PLAT_SetTimeSource(&clock);
    ASSERT_TRUE(LoadOne(""));
    const double steps[] = {1.2, 1.2, 0.0, 1.2, 1.2};
    for (double s : steps)
    {
        clock.step = s;
        m_Admin.RunLoaded();
    }
    EXPECT_NE(nullptr, g_pPluginLoaderDLL);
    const std::string log = m_Env.NewLog();
    EXPECT_NE(std::string::npos, log.find("(2 in a row)")) << log;
    EXPECT_EQ(std::string::npos, log.find("(3 in a row)")) << log;
    m_Admin.RunLoaded();
    EXPECT_EQ(nullptr, g_pPluginLoaderDLL);
    EXPECT_NE(std::string::npos, m_Env.NewLog().find("(3 in a row)"));
}

namespace
{
// The trainer or the park flyer on the Island, with the plug-in host's folders beside the fly
// screen's.
class PluginFlight : public CPluginFlyFixture
{
protected:
    CProcFly& Fly(const char* model, const std::string& behaviour, const std::string& variant = "standard")
    {
        m_pEnv->Install("P", variant, behaviour);
        m_Admin.ScanPluginFolders();
        CProcFly& fly = Enter(model);
        EXPECT_TRUE(m_Admin.LoadPluginByName("P", true));
        return fly;
    }
    TDataFromKorvaneRC Received() const
    {
        TDataFromKorvaneRC d;
        std::memset(&d, 0, sizeof d);
        const std::string bytes = m_pEnv->ReadOutput("P", "from.bin");
        EXPECT_EQ(sizeof d, bytes.size());
        std::memcpy(&d, bytes.data(), std::min(bytes.size(), sizeof d));
        return d;
    }
};

void ExpectVec(const TVec3& v, float x, float y, float z)
{
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}
}  // namespace

// The bytes the plug-in gets equal the model's state at the start of the frame's model step.
TEST_F(PluginFlight, TheTrainersStateReachesThePlugin)
{
    Fly("Trainer40", "record\n");
    Frames(30);
    CEngineDynamic& model = *g_pEngineDynamic;
    CRigidBody& body = Body();
    ASSERT_NE(nullptr, model.m_pReceiver);
    model.m_pReceiver->m_fRSSI = 0.999f;
    model.m_pReceiver->ForceGpsFix(body.m_Position);   // 7 satellites from now on
    // The state the next frame's plug-in call starts from.
    const TVec3 cg = body.m_CGPosition, vel = body.m_Velocity;
    const TVec3 velBody = body.GetInverse().Transform(vel);
    float raw[PLUGIN_CHANNELS], mixed[PLUGIN_CHANNELS];
    for (int i = 0; i < PLUGIN_CHANNELS; ++i)
    {
        raw[i] = model.m_pRadio->GetStage(RST_RECORD_REPLAY, i);
        mixed[i] = model.m_pRadio->GetStage(RST_MIXES_CURVES, i);
    }
    const float rpm0 = model.m_apPowerPlants[0]->GetRPM();
    const CPartFuelTank* tank = static_cast<const CPartFuelTank*>(model.m_pFuelTank);
    ASSERT_NE(nullptr, tank);
    Frame();

    const TDataFromKorvaneRC d = Received();
    EXPECT_EQ(739, +d.nStructSize);
    ExpectVec(TVec3{d.fPosX, d.fPosY, d.fPosZ}, cg.x, cg.y, cg.z);
    ExpectVec(TVec3{d.fVelX, d.fVelY, d.fVelZ}, vel.x, vel.y, vel.z);
    ExpectVec(TVec3{d.fVelBodyX, d.fVelBodyY, d.fVelBodyZ}, velBody.x, velBody.y, velBody.z);
    // The matrix row by row, where body vector times matrix gives the world vector.
    const float world0 = d.fVelBodyX * d.afAttitudeMatrix[0] + d.fVelBodyY * d.afAttitudeMatrix[3] +
                         d.fVelBodyZ * d.afAttitudeMatrix[6];
    EXPECT_NEAR(+d.fVelX, world0, 1e-4f);
    double lat = 0, lon = 0;
    g_pScenario->LocalToLatLong(&lat, &lon, cg.x, cg.y);
    EXPECT_DOUBLE_EQ(lat, +d.dLatitude);
    EXPECT_DOUBLE_EQ(lon, +d.dLongitude);
    EXPECT_DOUBLE_EQ(d.dOriginLatitude + d.fPosY * d.dLatitudePerMetre, +d.dLatitude);
    EXPECT_NE(0.0, +d.dOriginLatitude);
    for (int i = 0; i < PLUGIN_CHANNELS; ++i)
    {
        EXPECT_FLOAT_EQ(raw[i], +d.afChannelRaw[i]) << i;
        EXPECT_FLOAT_EQ(mixed[i], +d.afChannelMixed[i]) << i;
    }
    EXPECT_FLOAT_EQ(rpm0, +d.afEngineRPM[0]);
    EXPECT_EQ(0.0f, +d.afEngineRPM[1]);
    EXPECT_FLOAT_EQ(tank->GetCapacity(), +d.fFuelCapacity);
    // The receiver's battery.
    const CPartBattery* battery = static_cast<const CPartBattery*>(model.m_pBattery);
    ASSERT_NE(nullptr, battery);
    EXPECT_FLOAT_EQ(battery->m_Set.GetFloat(CPropertySet_Battery::ROW_CAPACITY), +d.fBatteryCapacity);
    EXPECT_EQ(99, +d.nRSSIPercent);
    EXPECT_EQ(7, +d.nSignalLossLevel);
    ASSERT_NE(nullptr, +d.szFlightMode);   // host memory, valid in this process
    EXPECT_STREQ(model.m_pRadio->GetCurrentFlightModeText(), +d.szFlightMode);
    EXPECT_EQ(512u * 512u * 4u, +d.nOsdBufferSize);
    EXPECT_NE(nullptr, +d.pOsdBuffer);
    EXPECT_NEAR(1.0f / 60.0f, +d.fTimeSinceLastRun, 1e-4f);
}

TEST_F(PluginFlight, TheParkFlyersBatteryReachesThePlugin)
{
    Fly("ParkFlyer", "record\n");
    Frames(10);
    CEngineDynamic& model = *g_pEngineDynamic;
    const CPartBattery* battery = static_cast<const CPartBattery*>(model.m_pBattery);
    ASSERT_NE(nullptr, battery);
    const float capacity = battery->m_Set.GetFloat(CPropertySet_Battery::ROW_CAPACITY);
    const float consumed = capacity - battery->GetChargeNorm() * capacity;
    Frame();
    const TDataFromKorvaneRC d = Received();
    EXPECT_FLOAT_EQ(capacity, +d.fBatteryCapacity);
    EXPECT_FLOAT_EQ(consumed, +d.fBatteryConsumedCharge);
    EXPECT_EQ(battery->m_Set.GetInt(CPropertySet_Battery::ROW_NUM_CELLS), +d.nBatteryCells);
    EXPECT_GT(+d.fBatteryVoltage, 0.0f);
    EXPECT_EQ(0.0f, +d.fFuelCapacity);   // an electric model: no fuel
}

// Overrides land before the model step: position, velocity, attitude and channels; a value
// that is not finite skips its override; channels are clamped.
TEST_F(PluginFlight, StateOverridesLandBeforeTheModelStep)
{
    Fly("Trainer40", PLUGIN_SET(nOverrideMask, "u32", "11") + PLUGIN_SET(fNewPosX, "f32", "5") +
                         PLUGIN_SET(fNewPosY, "f32", "-7") + PLUGIN_SET(fNewPosZ, "f32", "120") +
                         PLUGIN_SET(fNewVelX, "f32", "nan") + PLUGIN_SET(fNewHeading, "f32", "1.5707963") +
                         PLUGIN_SET(abOverrideTx[2], "u8", "1") + PLUGIN_SET(afOverrideTx[2], "f32", "5") +
                         PLUGIN_SET(abOverrideRx[0], "u8", "1") + PLUGIN_SET(afOverrideRx[0], "f32", "-0.5"));
    Frames(3);
    CRigidBody& body = Body();
    EXPECT_NEAR(5.0f, body.m_CGPosition.x, 0.5f);
    EXPECT_NEAR(-7.0f, body.m_CGPosition.y, 0.5f);
    EXPECT_NEAR(120.0f, body.m_CGPosition.z, 0.5f);
    EXPECT_TRUE(std::isfinite(body.m_Velocity.x));
    EXPECT_NEAR(1.5707963f, body.m_Attitude.x, 0.05f);
    EXPECT_FLOAT_EQ(1.0f, g_pEngineDynamic->m_pRadio->GetStage(RST_PLUGIN_TX_INPUT, 2));
    EXPECT_FLOAT_EQ(-0.5f, g_pEngineDynamic->m_pRadio->GetStage(RST_PLUGIN_RX, 0));
}

// The battery, fuel, wind and pause requests reach the model's parts, the wind and the fly
// screen.
TEST_F(PluginFlight, PartOverridesWindAndPause)
{
    const std::string fuel = PLUGIN_SET(nOverrideMask, "u32", std::to_string(0x3d0)) +
                             PLUGIN_SET(fNewBatteryVoltage, "f32", "3.5") + PLUGIN_SET(fNewFuelConsumed, "f32", "0.1") +
                             PLUGIN_SET(fNewWindX, "f32", "9") + PLUGIN_SET(bPause, "u8", "1");
    Fly("Trainer40", fuel);
    const CPartFuelTank* tank = static_cast<const CPartFuelTank*>(g_pEngineDynamic->m_pFuelTank);
    ASSERT_NE(nullptr, tank);
    Frames(3);
    EXPECT_NEAR(tank->GetCapacity() - 0.1f, tank->GetLevel(), 1e-4f);
    EXPECT_FLOAT_EQ(3.5f, static_cast<CPartBattery*>(g_pEngineDynamic->m_pBattery)->GetVoltage());
    // The pause lasts while the plug-in asks for it, and ends with the plug-in.
    EXPECT_TRUE(m_pFly->IsPluginPaused());
    m_Admin.UnloadPlugin();
    EXPECT_FALSE(m_pFly->IsPluginPaused());
    EXPECT_NEAR(9.0f, g_pWind->GetVelocity(), 1e-3f);
}

// The wind and battery bits of a plug-in whose record ends before their fields are ignored,
// and its pause field, beyond its end too, keeps its preset.
TEST_F(PluginFlight, ShortRecordsKeepTheirPresetsBeyondTheirEnd)
{
    Fly("ParkFlyer", PLUGIN_SET(nOverrideMask, "u32", std::to_string(0x50)) + PLUGIN_SET(fNewWindX, "f32", "9") +
                         PLUGIN_SET(fNewBatteryVoltage, "f32", "1.5") + PLUGIN_SET(bPause, "u8", "1"),
        "osd");
    const float wind = g_pWind->GetVelocity(), heading = g_pWind->GetHeading();
    Frames(3);
    EXPECT_EQ(wind, g_pWind->GetVelocity());
    EXPECT_EQ(heading, g_pWind->GetHeading());
    EXPECT_GT(static_cast<CPartBattery*>(g_pEngineDynamic->m_pBattery)->GetVoltage(), 1.5f);
    EXPECT_FALSE(m_pFly->IsPluginPaused());
}

// A display the plug-in delivered within its last three frames counts as an on-screen display
// for the pilot's records, with the program's own display hidden.
TEST_F(PluginFlight, ItsDisplayCountsForThePilotsOsdTime)
{
    Fly("Trainer40", "");
    Frames(2);
    TUserFrameState s;
    ReadUserFrameState(s);
    EXPECT_FALSE(s.pluginOsdRecent);
    g_pPluginLoaderDLL->UpdateOverlayTexture(255);
    for (bool recent : {true, true, true, false})
    {
        ReadUserFrameState(s);
        EXPECT_EQ(recent, s.pluginOsdRecent);
        Frames(1);
    }
}
