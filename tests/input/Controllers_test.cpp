// Controllers and function maps with SDL's virtual joysticks and a temporary output folder:
// the first start writes the default controller and map, a new device gets a controller and a
// map of its own, its axes move the function values through the calibration, unplugging it
// sends the fail-safe values in the same frame and plugging it in again takes over; the files'
// layout, their unique names, the write-only-when-changed rule and the map choice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "../common/TestSupport.h"
#include "core/ConfigSet.h"
#include "core/DirTable.h"
#include "core/TaggedTextWriter.h"
#include "input/J2_Controller.h"
#include "input/J2_FunctionControlMap.h"
#include "input/J2_Joystick.h"
#include "platform/Plat_Joystick.h"
#include "platform/Plat_Time.h"

using testsupport::CTempDir;

namespace
{
// Virtual axes: X, Y, Z, Rx, Ry, Rz in the platform's order.
enum
{
    AXIS_X = 0,
    AXIS_Y = 1,
    AXIS_Z = 2,
    AXIS_RZ = 5
};

class Controllers : public testing::Test
{
protected:
    void SetUp() override
    {
        PLAT_SetTimeSource(&m_time);
        ASSERT_TRUE(PLAT_JoystickStart());
        m_oldOutput = g_DirTable[DIR_OUTPUT];
        g_DirTable[DIR_OUTPUT] = m_dir.c_str();
        g_pConfigPropertySet = &m_config;
    }
    void TearDown() override
    {
        Stop();
        for (int id : m_devices)
            PLAT_JoystickDetachVirtual(id);
        g_pConfigPropertySet = nullptr;
        g_DirTable[DIR_OUTPUT] = m_oldOutput;
        PLAT_SetTimeSource(nullptr);
    }

    // The program's start-up order: joystick manager, controller manager, map manager, then
    // the two Inits.
    void Start()
    {
        g_pJoystickManager = new CJoystickManager;
        g_pControllerManager = new CControllerManager;
        g_pFunctionControlMapManager = new CFunctionControlMapManager;
        g_pControllerManager->Init();
        g_pFunctionControlMapManager->Init();
    }
    // The program's end: save, then free.
    void Stop()
    {
        if (g_pControllerManager)
            g_pControllerManager->SaveAll();
        if (g_pFunctionControlMapManager)
            g_pFunctionControlMapManager->SaveAll();
        delete g_pControllerManager;
        delete g_pJoystickManager;
        delete g_pFunctionControlMapManager;
        g_pControllerManager = nullptr;
        g_pJoystickManager = nullptr;
        g_pFunctionControlMapManager = nullptr;
    }
    // The input hub's part of a frame: raw channels, then calibrated channels.
    void Frame()
    {
        m_time.Advance(0.01);
        g_pJoystickManager->Update();
        g_pControllerManager->Update();
    }
    int Attach(const char* name)
    {
        const int id = PLAT_JoystickAttachVirtual(name, 6, 12);
        EXPECT_GE(id, 0);
        m_devices.push_back(id);
        return id;
    }
    void Detach(int id)
    {
        PLAT_JoystickDetachVirtual(id);
        m_devices.erase(std::find(m_devices.begin(), m_devices.end(), id));
    }
    static float Value(int function, bool* pValid = nullptr)
    {
        bool valid = false;
        const float v = g_pFunctionControlMapManager->GetFunctionValue(function, &valid);
        if (pValid)
            *pValid = valid;
        return v;
    }
    std::vector<std::string> Files(const char* prefix) const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(m_dir.Path()))
            if (e.path().filename().string().rfind(prefix, 0) == 0)
                names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    CPlatFakeTime m_time;
    CTempDir m_dir;
    CPropertySet_Config m_config;
    const char* m_oldOutput = "";
    std::vector<int> m_devices;
};

const char* const kClearedChannel = ".CH_CAL {\t.CAL 1\t.HAS_CENTER 0\t.MIN 1e+06\t.CLO 1e+06\t.CHI -1e+06\t.MAX -1e+06\t"
                                    ".RCV_MIN 1000000\t.RCV_MAX -1000000\t}\r\n";

TEST_F(Controllers, FirstStartWritesTheDefaultControllerAndMapInTheirLayout)
{
    Start();
    EXPECT_EQ(Files("CC_"), std::vector<std::string>{"CC_KorvaneRC.txt"});
    EXPECT_EQ(Files("CM_"), std::vector<std::string>{"CM_FSiS.txt"});
    EXPECT_STREQ(g_pFunctionControlMapManager->GetActiveMapName(), "FS-i6S");
    EXPECT_STREQ(m_config.m_SelectedController.Get(), "FS-i6S");

    // Sticks and knobs centred over the whole raw range, two channels without centre, two unused.
    std::string centred = ".CH_CAL {\t.CAL 0\t.HAS_CENTER 1\t.MIN 0\t.CLO 32768\t.CHI 32768\t.MAX 65535\t"
                          ".RCV_MIN 0\t.RCV_MAX 65535\t}\r\n";
    std::string uncentred = centred;
    uncentred.replace(uncentred.find("CENTER 1"), 8, "CENTER 0");
    std::string expected = ".JOYSTICK_NAME \"Korvane RC\"\r\n.PREFERRED_SN \"\"\r\n.CONTROLLER_NAME \"FS-i6S\"\r\n"
                           ".AXES_NAMES \"Ch1,Ch2,Ch3,Ch4,Ch5,Ch6,Ch7\"\r\n";
    for (int i = 0; i < 8; ++i)
        expected += centred;
    expected += uncentred + uncentred + kClearedChannel + kClearedChannel;
    EXPECT_EQ(m_dir.Read("CC_KorvaneRC.txt"), expected);

    const std::string map = m_dir.Read("CM_FSiS.txt");
    EXPECT_EQ(map.substr(0, map.find(".Tth")), ".MAP_NAME \"FS-i6S\"\r\n.TX_MODE 2\r\n"
                                               ".Ail {\t.EN 1\t.CONTROLLER \"FS-i6S\"\t.CH \"Ch1\"\t.REV 0\t.FCAP  NULL\t}\r\n"
                                               ".Elv {\t.EN 1\t.CONTROLLER \"FS-i6S\"\t.CH \"Ch2\"\t.REV 0\t.FCAP  NULL\t}\r\n");
    EXPECT_NE(map.find(".CPan {\t.EN 1\t.CONTROLLER \"FS-i6S\"\t.CH \"Ch6\"\t.REV 1\t.FCAP  NULL\t}\r\n"), std::string::npos);
    EXPECT_NE(map.find(".CL {\t.EN 0\t.CONTROLLER \"FS-i6S\"\t.CH \"\"\t.REV 0\t.FCAP  HI\t}\r\n"), std::string::npos);
    // 2 + 29 lines, every one ending in CR LF.
    for (const std::string& text : {map, expected})
    {
        size_t lf = 0, crlf = 0;
        for (size_t i = 0; i < text.size(); ++i)
            if (text[i] == '\n')
                ++lf, crlf += i > 0 && text[i - 1] == '\r';
        EXPECT_EQ(lf, crlf);
    }
    EXPECT_EQ(std::count(map.begin(), map.end(), '\n'), 31);

    // No transmitter plugged in: the sticks read their fail-safe values, throttle at idle.
    bool valid = false;
    EXPECT_FLOAT_EQ(Value(FN_THROTTLE, &valid), -1.0f);
    EXPECT_TRUE(valid);
    EXPECT_FLOAT_EQ(Value(FN_ROLL), 0.0f);
    Value(FN_COURSE_LOCK, &valid);
    EXPECT_FALSE(valid);

    // The next start loads both files, makes nothing new and rewrites nothing.
    Stop();
    const auto before = std::filesystem::last_write_time(m_dir / "CC_KorvaneRC.txt");
    Start();
    EXPECT_EQ(g_pControllerManager->GetCount(), 1);
    EXPECT_EQ(g_pFunctionControlMapManager->GetMapCount(), 1);
    EXPECT_EQ(g_pControllerManager->SaveAll(), 0);
    EXPECT_EQ(g_pFunctionControlMapManager->SaveAll(), 0);
    EXPECT_EQ(Files("CC_").size() + Files("CM_").size(), 2u);
    EXPECT_EQ(std::filesystem::last_write_time(m_dir / "CC_KorvaneRC.txt"), before);
}

TEST_F(Controllers, NewDeviceGetsAControllerAndMapAndItsAxesMoveTheFunctions)
{
    Start();
    const int id = Attach("Acme Stick Pro");
    // The fly screen's policy: a device-change message leads to a rescan.
    g_pJoystickManager->SetReconnectPolicy(RECONNECT_QUIET);
    g_pJoystickManager->OnDeviceChange();
    Frame();
    EXPECT_EQ(Files("CC_"), (std::vector<std::string>{"CC_AcmeStickP.txt", "CC_KorvaneRC.txt"}));
    EXPECT_EQ(Files("CM_"), (std::vector<std::string>{"CM_AcmeStickPro.txt", "CM_FSiS.txt"}));
    // The default map had no transmitter: the new controller's map takes over.
    EXPECT_STREQ(g_pFunctionControlMapManager->GetActiveMapName(), "Acme Stick Pro");
    CController* c = g_pControllerManager->Find("Acme Stick Pro");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->AXES_NAMES, "X,Y,RZ,Z,RX,RY,B1,B2,B3,B4,B5,B6,B7,B8,B9,B10,B11,B12");
    const std::string map = m_dir.Read("CM_AcmeStickPro.txt");
    EXPECT_NE(map.find(".Tth {\t.EN 1\t.CONTROLLER \"Acme Stick Pro\"\t.CH \"Z\""), std::string::npos);
    EXPECT_NE(map.find(".Rud {\t.EN 1\t.CONTROLLER \"Acme Stick Pro\"\t.CH \"RZ\""), std::string::npos);

    // A sweep of X through the default calibration spanning the raw range.
    const struct
    {
        int raw;
        float roll;
    } sweep[] = {{0, -1.0f}, {16384, -0.5f}, {32768, 0.0f}, {49152, 0.5f}, {65535, 1.0f}};
    for (const auto& s : sweep)
    {
        ASSERT_TRUE(PLAT_JoystickSetVirtualAxis(id, AXIS_X, s.raw));
        Frame();
        EXPECT_NEAR(Value(FN_ROLL), s.roll, 1e-4f) << s.raw;
    }
    // Now a calibration of the user's: a dead band and shorter throws.
    TChannelCal& cal = c->m_Cal[0];
    cal.MIN = 10000, cal.CLO = 30000, cal.CHI = 36000, cal.MAX = 56000, cal.HAS_CENTER = true;
    cal.Validate();
    ASSERT_EQ(cal.CAL, TChannelCal::CAL_CALIBRATED);
    const struct
    {
        int raw;
        float roll;
    } calibrated[] = {{0, -1.0f}, {10000, -1.0f}, {20000, -0.5f}, {30000, 0.0f}, {33000, 0.0f},
                      {36000, 0.0f}, {46000, 0.5f}, {56000, 1.0f}, {65535, 1.0f}};
    for (const auto& s : calibrated)
    {
        ASSERT_TRUE(PLAT_JoystickSetVirtualAxis(id, AXIS_X, s.raw));
        Frame();
        EXPECT_NEAR(Value(FN_ROLL), s.roll, 1e-5f) << s.raw;
    }
    // The changed calibration is written at the end, and only then.
    EXPECT_EQ(g_pFunctionControlMapManager->SaveAll(), 0);
    EXPECT_EQ(g_pControllerManager->SaveAll(), 1);
    EXPECT_NE(m_dir.Read("CC_AcmeStickP.txt").find(".MIN 10000\t.CLO 30000\t.CHI 36000\t.MAX 56000"), std::string::npos);
    EXPECT_EQ(g_pControllerManager->SaveAll(), 0);
    // Nothing but the four files: the temporary files were renamed.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir.Path()), {}), 4);
}

TEST_F(Controllers, UnpluggingSendsTheFailSafeValuesInTheSameFrameAndPluggingInTakesOver)
{
    const int id = Attach("Field TX");
    Start();
    Frame();   // the first frame assigns: a new controller and its map, made active
    ASSERT_STREQ(g_pFunctionControlMapManager->GetActiveMapName(), "Field TX");
    g_pJoystickManager->SetReconnectPolicy(RECONNECT_QUIET);
    ASSERT_TRUE(PLAT_JoystickSetVirtualAxis(id, AXIS_Z, 65535));   // throttle open
    ASSERT_TRUE(PLAT_JoystickSetVirtualAxis(id, AXIS_X, 60000));   // hard roll
    ASSERT_TRUE(PLAT_JoystickSetVirtualAxis(id, AXIS_RZ, 0));      // full rudder
    Frame();
    EXPECT_FLOAT_EQ(Value(FN_THROTTLE), 1.0f);
    EXPECT_GT(Value(FN_ROLL), 0.8f);
    EXPECT_FLOAT_EQ(Value(FN_YAW), -1.0f);
    {
        // What the program logs at its end: the raw channels and the function values.
        testsupport::CLogCapture log;
        LogControllerState();
        EXPECT_TRUE(log.Has("Ch1(60000)"));
        EXPECT_TRUE(log.Has(" Ail +EN <Field TX: X> REV[ ] NULL  Ctrl<Field TX> Ch(0) Live(1) Pos(0.83)"))
            << log.Text();
    }

    Detach(id);
    Frame();
    EXPECT_TRUE(g_pJoystickManager->WasJoystickLostThisFrame());
    bool valid = false;
    EXPECT_FLOAT_EQ(Value(FN_THROTTLE, &valid), -1.0f);
    EXPECT_TRUE(valid);
    EXPECT_FLOAT_EQ(Value(FN_ROLL), 0.0f);
    EXPECT_FLOAT_EQ(Value(FN_YAW), 0.0f);
    EXPECT_FALSE(g_pFunctionControlMapManager->GetFunctionSwitch(FN_FLIGHT_MODE, &valid));
    Frame();
    EXPECT_FLOAT_EQ(Value(FN_THROTTLE), -1.0f);

    // Plugged in again (a new instance id): its own controller takes it, nothing new is made.
    const int again = Attach("Field TX");
    ASSERT_TRUE(PLAT_JoystickSetVirtualAxis(again, AXIS_Z, 49152));
    g_pJoystickManager->OnDeviceChange();
    Frame();
    EXPECT_NEAR(Value(FN_THROTTLE), 0.5f, 1e-4f);
    EXPECT_STREQ(g_pFunctionControlMapManager->GetActiveMapName(), "Field TX");
    EXPECT_EQ(g_pControllerManager->GetCount(), 2);
    EXPECT_EQ(Files("CC_").size(), 2u);
}

TEST_F(Controllers, ASwappedDeviceIsNoticedThoughTheCountStaysTheSame)
{
    const int first = Attach("Pad One");
    Start();
    Frame();
    g_pJoystickManager->SetReconnectPolicy(RECONNECT_QUIET);
    Detach(first);
    const int second = Attach("Pad Two");
    ASSERT_TRUE(PLAT_JoystickSetVirtualAxis(second, AXIS_X, 65535));
    g_pJoystickManager->OnDeviceChange();
    Frame();
    ASSERT_EQ(g_pJoystickManager->GetJoystickCount(), 1);
    EXPECT_EQ(g_pJoystickManager->GetJoystick(0)->GetName(), "Pad Two");
    CController* two = g_pControllerManager->Find("Pad Two");
    ASSERT_NE(two, nullptr);
    EXPECT_TRUE(two->IsJoystickConnected());
    EXPECT_FALSE(g_pControllerManager->Find("Pad One")->IsJoystickConnected());
    EXPECT_FLOAT_EQ(two->GetValue(0), 1.0f);
}

TEST_F(Controllers, TwoDevicesOfOneNameKeepOneControllerEach)
{
    Attach("Twin");
    Attach("Twin");
    Start();
    Frame();
    EXPECT_EQ(Files("CC_"), (std::vector<std::string>{"CC_KorvaneRC.txt", "CC_Twin.txt", "CC_Twin1.txt"}));
    ASSERT_EQ(g_pControllerManager->GetCount(), 3);
    // A later assignment (here: after a restart with both files) makes nothing new.
    Stop();
    Start();
    Frame();
    EXPECT_EQ(g_pControllerManager->GetCount(), 3);
    EXPECT_EQ(Files("CC_").size(), 3u);
    int connected = 0;
    for (int i = 0; i < g_pControllerManager->GetCount(); ++i)
        connected += g_pControllerManager->Get(i)->IsJoystickConnected();
    EXPECT_EQ(connected, 2);
}

TEST_F(Controllers, FileNamesNeverOverwriteAnotherFile)
{
    // Every numbered name taken: a further counter is used, the old files stay as they were.
    m_dir.Write("CC_Pad.txt", "keep");
    for (int n = 1; n <= 99; ++n)
        m_dir.Write("CC_Pad" + std::to_string(n) + ".txt", "keep");
    const std::string name = MakeFreeFileName("CC_", "Pad", 10, 99);
    EXPECT_EQ(name, "CC_Pad100.txt");
    EXPECT_EQ(m_dir.Read("CC_Pad99.txt"), "keep");
    // Letters only, cut to their limit.
    EXPECT_EQ(MakeFreeFileName("CM_", "Spektrum DX-6 (USB)", 12, 199), "CM_SpektrumDXUS.txt");
}

TEST_F(Controllers, UnreadableControllerFilesAreSkippedWithoutGhosts)
{
    m_dir.Write("CC_Broken.txt", ".JOYSTICK_NAME \"Pad\"\r\n/* never closed");
    m_dir.Write("CC_Nameless.txt", ".AXES_NAMES \"X,Y\"\r\n");
    testsupport::CLogCapture log;
    Start();
    ASSERT_EQ(g_pControllerManager->GetCount(), 1);
    EXPECT_EQ(g_pControllerManager->Get(0)->CONTROLLER_NAME, "FS-i6S");
    EXPECT_EQ(log.Count("Failed to load file<CC_"), 2);
    // Both files are left alone.
    EXPECT_EQ(m_dir.Read("CC_Nameless.txt"), ".AXES_NAMES \"X,Y\"\r\n");
}

TEST_F(Controllers, MapChoiceSelectionAndDeletion)
{
    // No stored map at all: an unknown name selects the built-in Mouse map.
    CFunctionControlMapManager bare;
    bare.SelectMap("Gone");
    EXPECT_EQ(bare.GetActiveIndex(), FCMT_MOUSE);
    EXPECT_STREQ(bare.GetActiveMapName(), "Mouse");
    EXPECT_STREQ(m_config.m_SelectedController.Get(), "Mouse");

    // A stored choice that no longer exists: the default kind's map.
    m_config.m_SelectedController = "Vanished";
    Attach("Pad");
    Start();
    Frame();
    EXPECT_STREQ(g_pFunctionControlMapManager->GetActiveMapName(), "Pad");
    CFunctionControlMapManager& maps = *g_pFunctionControlMapManager;
    EXPECT_EQ(maps.MakeUniqueMapName("Keys"), "Keys1");
    EXPECT_EQ(maps.MakeUniqueMapName("Pad"), "Pad1");

    // A second map that uses the controller "Pad": deleting the "Pad" map keeps the controller.
    CFunctionControlMap* other = new CFunctionControlMap;
    other->MAP_NAME = "Pad aerobatics";
    other->m_FileName = "CM_Padaerobatics.txt";
    other->m_Entries[FN_ROLL].Set(true, "Pad", "X", true, FCAP_NULL);
    maps.AppendMap(other);
    maps.DeleteMap(maps.FindMap("Pad"));
    EXPECT_NE(g_pControllerManager->Find("Pad"), nullptr);
    EXPECT_FALSE(m_dir.Has("CM_Pad.txt"));
    EXPECT_TRUE(m_dir.Has("CC_Pad.txt"));
    // The active map is gone: the map now in its slot is active and remembered.
    EXPECT_STREQ(m_config.m_SelectedController.Get(), maps.GetActiveMapName());
    // The last map using it takes the controller and its file along.
    maps.DeleteMap(maps.FindMap("Pad aerobatics"));
    EXPECT_EQ(g_pControllerManager->Find("Pad"), nullptr);
    EXPECT_FALSE(m_dir.Has("CC_Pad.txt"));
    maps.DeleteMap(0);
    EXPECT_STREQ(maps.GetActiveMapName(), "Mouse");
}

TEST_F(Controllers, AnEditThatAddsASecondControllerMakesAMultiControllerCopy)
{
    Attach("Pad A");
    const int b = Attach("Pad B");
    Start();
    Frame();
    CFunctionControlMapManager& maps = *g_pFunctionControlMapManager;
    ASSERT_STREQ(maps.GetActiveMapName(), "Pad A");
    // The map editor puts yaw on the other pad: the edited map becomes a new multi map, the
    // original goes back to what its file holds.
    maps.GetActiveMap()->m_Entries[FN_YAW].Set(true, "Pad B", "X", false, FCAP_NULL);
    ASSERT_TRUE(maps.ActiveUsesMultipleControllers());
    const int multi = maps.AddMultiCopyOfActive();
    maps.GetActiveMap()->Reload();
    const int single = maps.GetActiveIndex();
    maps.SetActive(multi);
    EXPECT_TRUE(m_dir.Has("CM_Multi.txt"));
    EXPECT_STREQ(maps.GetMapName(multi), "Multi Pad A");
    EXPECT_STREQ(maps.GetMapName(single), "Pad A");
    EXPECT_EQ(maps.GetMap(single)->m_Entries[FN_YAW].CONTROLLER, "Pad A");
    EXPECT_EQ(maps.GetMap(multi)->GetControllerNames(), "Pad A, Pad B");
    EXPECT_STREQ(m_config.m_SelectedController.Get(), "Multi Pad A");
    // The single map's controller is still needed by the multi map.
    EXPECT_FALSE(maps.CanDeleteMap(single));
    EXPECT_TRUE(maps.CanDeleteMap(multi));

    // Renaming a single-controller map renames its controller in every map; yaw stays live.
    maps.RenameMap("Pad B", "Stick B");
    g_pControllerManager->RenameController("Pad B", "Stick B");
    maps.RenameControllerInMaps("Pad B", "Stick B");
    EXPECT_EQ(maps.GetMap(multi)->m_Entries[FN_YAW].CONTROLLER, "Stick B");
    ASSERT_TRUE(PLAT_JoystickSetVirtualAxis(b, AXIS_X, 65535));
    Frame();
    EXPECT_FLOAT_EQ(Value(FN_YAW), 1.0f);
}

TEST_F(Controllers, MapFileReadingFillsControllersAndDefaults)
{
    // The controller named once; no "CPan" block; a lower-case switch position.
    m_dir.Write("CM_Hand.txt", ".MAP_NAME \"Hand\"\r\n.Ail { .EN 1 .CONTROLLER \"A\" .CH \"X\" }\r\n"
                               ".LoSp { .EN 1 .CH \"B3\" .FCAP hi }\r\n.CTlt { .EN 1 .CH \"Y\" .REV 1 }\r\n");
    CFunctionControlMap map;
    ASSERT_TRUE(map.Load("CM_Hand.txt"));
    EXPECT_EQ(map.TX_MODE, 2);
    EXPECT_EQ(map.m_Entries[FN_YAW].CONTROLLER, "A");
    EXPECT_FALSE(map.m_Entries[FN_CAM_PAN].EN);
    EXPECT_EQ(map.m_Entries[FN_CAM_PAN].CONTROLLER, "A");
    EXPECT_EQ(map.m_Entries[FN_CAM_PAN].FCAP, FCAP_HI);
    EXPECT_EQ(map.m_Entries[FN_LOW_SPEED_MODE].FCAP, FCAP_NULL);
    EXPECT_TRUE(map.m_Entries[FN_CAM_TILT].REV);
    EXPECT_EQ(map.GetControllerNames(), "A");
}

TEST(ChannelCal, NormaliseFollowsTheCalibrationPoints)
{
    TChannelCal centred;
    centred.MIN = 34, centred.CLO = 120, centred.CHI = 134, centred.MAX = 234, centred.HAS_CENTER = true;
    centred.Validate();
    TChannelCal single;
    single.MIN = 34, single.CLO = single.CHI = 127, single.MAX = 219, single.HAS_CENTER = true;
    single.Validate();
    TChannelCal straight;
    straight.MIN = 0, straight.MAX = 1000;
    straight.Validate();
    const struct
    {
        TChannelCal* cal;
        int raw;
        float value;
    } cases[] = {{&centred, 0, -1.0f},    {&centred, 34, -1.0f},  {&centred, 77, -0.5f}, {&centred, 127, 0.0f},
                 {&centred, 184, 0.5f},   {&centred, 300, 1.0f},  {&single, 127, 0.0f},  {&single, 173, 0.5f},
                 {&straight, 250, -0.5f}, {&straight, -5, -1.0f}, {&straight, 2000, 1.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(c.cal->Normalise(c.raw), c.value) << c.raw;

    // Auto-range: a span of 10 or less is noise.
    TChannelCal autoRange;
    EXPECT_FLOAT_EQ(autoRange.Normalise(JOY_NO_VALUE), 0.0f);
    EXPECT_EQ(autoRange.RCV_MAX, JOY_NO_VALUE);
    autoRange.Normalise(100);
    EXPECT_FLOAT_EQ(autoRange.Normalise(109), 0.0f);
    autoRange.Normalise(111);
    EXPECT_FLOAT_EQ(autoRange.Normalise(111), 1.0f);
    EXPECT_FLOAT_EQ(autoRange.Normalise(100), -1.0f);

    // Points out of order put a channel into auto-range.
    TChannelCal bad;
    bad.MIN = 34, bad.CLO = 127, bad.CHI = 120, bad.MAX = 219, bad.HAS_CENTER = true;
    bad.Validate();
    EXPECT_EQ(bad.CAL, TChannelCal::CAL_AUTO_RANGE);
    EXPECT_EQ(single.CAL, TChannelCal::CAL_CALIBRATED);
    TChannelCal reversed;
    reversed.MIN = 219, reversed.MAX = 34;
    reversed.Validate();
    EXPECT_EQ(reversed.CAL, TChannelCal::CAL_AUTO_RANGE);
}
}  // namespace

namespace
{
// Calibrations from the file beyond the raw range (they once overflowed the range sums): the
// channel finds its range anew and reads a finite value; the sound channels keep theirs.
TEST_F(Controllers, ACalibrationBeyondTheRawRangeIsNotTaken)
{
    Start();
    Stop();
    std::string file = m_dir.Read("CC_KorvaneRC.txt");
    const std::string good = ".MIN 0\t.CLO 32768\t.CHI 32768\t.MAX 65535\t.RCV_MIN 0\t.RCV_MAX 65535";
    const size_t first = file.find(good);
    ASSERT_NE(first, std::string::npos);
    file.replace(first, good.size(), ".MIN -2147483648\t.CLO 32768\t.CHI 32768\t.MAX 2147483647\t.RCV_MIN -2147483648\t.RCV_MAX 2147483647");
    m_dir.Write("CC_KorvaneRC.txt", file);
    Start();
    CController* c = g_pControllerManager->Find("FS-i6S");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->m_Cal[0].CAL, TChannelCal::CAL_AUTO_RANGE);
    EXPECT_EQ(c->m_Cal[1].CAL, TChannelCal::CAL_CALIBRATED);
    for (int raw : {0, 32768, 65535})
        EXPECT_TRUE(std::isfinite(c->m_Cal[0].Normalise(raw)));
}

// A controller file whose axis names no joystick could have (10,000 of them): the controller
// is used, the file is never rewritten.
TEST_F(Controllers, AControllerFileWithTenThousandAxisNamesIsLeftAsItIs)
{
    Start();
    Stop();
    std::string file = m_dir.Read("CC_KorvaneRC.txt");
    std::string names;
    for (int i = 0; i < 10000; ++i)
        names += (i ? ",A" : "A") + std::to_string(i);
    const std::string line = ".AXES_NAMES \"Ch1,Ch2,Ch3,Ch4,Ch5,Ch6,Ch7\"";
    ASSERT_NE(file.find(line), std::string::npos);
    file.replace(file.find(line), line.size(), ".AXES_NAMES \"" + names + "\"");
    m_dir.Write("CC_KorvaneRC.txt", file);
    Start();
    ASSERT_NE(g_pControllerManager->Find("FS-i6S"), nullptr);
    g_pControllerManager->SaveAll();
    Stop();
    EXPECT_EQ(m_dir.Read("CC_KorvaneRC.txt"), file);
}
}  // namespace
