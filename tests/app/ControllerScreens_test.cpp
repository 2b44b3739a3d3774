// The controller screens: the rules of the list, the wizard and the advanced screen as tables,
// and the screens in the real window under Xvfb, run by a process admin as the program runs
// them, over the real controller and map managers with a virtual joystick named as the
// program's own transmitter, driven by its sticks, clicks and keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "../common/Missing.h"
#include "../common/TestSupport.h"
#include "app/P_MenuControllerCal.h"
#include "app/P_MenuFnMaps.h"
#include "app/P_MenuFunctionControlMap.h"
#include "app/P_ProcessesAdmin.h"
#include "core/ConfigSet.h"
#include "core/DirTable.h"
#include "core/Translator.h"
#include "input/J2_Controller.h"
#include "input/J2_FunctionControlMap.h"
#include "input/J2_Joystick.h"
#include "platform/Plat_Joystick.h"
#include "ui/U_Button.h"
#include "ui/U_ControlPage.h"
#include "ui/U_EditField.h"
#include "ui/U_ListBox.h"
#include "ui/U_Slider.h"
#include "UiWindowTest.h"

namespace
{
// ---------------------------------------------------------------- rules

TEST(CalibrationRules, SweepZonesShrinkAndTheTopComesFirst)
{
    struct TCase
    {
        int left;
        float margin;
    };
    // Range 200: a fifth, a tenth, a hundredth of it.
    for (const TCase& c : {TCase{3, 40.0f}, TCase{2, 20.0f}, TCase{1, 2.0f}})
        EXPECT_FLOAT_EQ(TCalSweep::Margin(c.left, c.left, 100, 300), c.margin) << c.left;
    EXPECT_FLOAT_EQ(TCalSweep::Margin(1, 3, 100, 300), 40.0f) << "the larger count picks the zone";

    TCalSweep s;
    // A first move to the bottom counts nothing; the top does once the statistics fill.
    for (int raw : {200, 160, 120, 100, 100, 100})
        EXPECT_EQ(s.Check(raw, 100, 300), 0) << raw;
    EXPECT_EQ(s.bottom, 3);
    EXPECT_EQ(s.Check(265, 100, 300), 1) << "within 40 of the top";
    EXPECT_EQ(s.Check(140, 100, 300), -1);
    EXPECT_EQ(s.top, 2);
    EXPECT_EQ(s.bottom, 2);
    EXPECT_EQ(s.Check(285, 100, 300), 1);
    EXPECT_EQ(s.Check(125, 100, 300), 0) << "the second bottom zone is 20";
    EXPECT_EQ(s.Check(115, 100, 300), -1);
    EXPECT_EQ(s.Check(297, 100, 300), 0) << "the last top zone is 2";
    EXPECT_EQ(s.Check(299, 100, 300), 1);
    EXPECT_EQ(s.Check(101, 100, 300), -1);
    EXPECT_TRUE(s.IsFinished());
}

TEST(CalibrationRules, TheCentreGoesToSticksRestingNearTheMiddle)
{
    struct TCase
    {
        int rest;
        bool centre;
    };
    for (const TCase& c : {TCase{32768, true}, TCase{40000, true}, TCase{45000, false}, TCase{0, false}})
    {
        TChannelCal cal;
        cal.Clear();
        cal.MAX = 65535;
        cal.MIN = 0;
        cal.Validate();
        LearnCentre(cal, c.rest);
        EXPECT_EQ(cal.HAS_CENTER, c.centre) << c.rest;
        EXPECT_FLOAT_EQ(cal.CLO, (float)c.rest);
        EXPECT_FLOAT_EQ(cal.CHI, (float)c.rest);
        EXPECT_TRUE(cal.IsCalibrated()) << c.rest;
    }
}

TEST(CalibrationRules, AdvancedFieldsVisibilityAndBand)
{
    TChannelCal cal;
    cal.MAX = 1000, cal.MIN = -1000, cal.CHI = 31, cal.CLO = -20, cal.HAS_CENTER = true;
    cal.Validate();
    TAdvCalFields f = FillAdvCalFields(cal);
    EXPECT_EQ(f.max, 1000);
    EXPECT_EQ(f.upper, 31);
    EXPECT_EQ(f.lower, -20);
    EXPECT_EQ(f.center, 5) << "(31 - 20) / 2 rounded towards zero";
    EXPECT_TRUE(f.deadBand);

    struct TVis
    {
        bool centre;
        float clo, chi;
        TAdvCalVisibility v;
    };
    for (const TVis& c : {TVis{true, -20, 31, {true, false, true}}, TVis{true, 5, 5, {false, true, true}},
                          TVis{false, -20, 31, {false, false, false}}})
    {
        cal.HAS_CENTER = c.centre, cal.CLO = c.clo, cal.CHI = c.chi;
        const TAdvCalVisibility v = GetAdvCalVisibility(cal);
        EXPECT_EQ(v.band, c.v.band);
        EXPECT_EQ(v.center, c.v.center);
        EXPECT_EQ(v.deadBand, c.v.deadBand);
    }

    cal.HAS_CENTER = true;
    f.deadBand = true, f.upper = f.lower = 40;
    ApplyAdvCalBand(f, cal);
    EXPECT_EQ(f.upper, 41) << "equal edges become lower and lower + 1";
    EXPECT_FLOAT_EQ(cal.CLO, 40.0f);
    EXPECT_FLOAT_EQ(cal.CHI, 41.0f);
    f.deadBand = false, f.center = 7;
    ApplyAdvCalBand(f, cal);
    EXPECT_FLOAT_EQ(cal.CLO, 7.0f);
    EXPECT_FLOAT_EQ(cal.CHI, 7.0f);
    EXPECT_TRUE(cal.IsCalibrated());
}

TEST(ControllerListRules, PicturesByName)
{
    struct TCase
    {
        const char* name;
        const char* picture;
    };
    // A maker's word inside another word names no maker: a virtual joystick, a game pad or an
    // unknown device gets the transmitter that names none (the one Futaba's line also shows).
    for (const TCase& c : {TCase{"FS-i6S emulator", "TX_FS_i6S_64"}, TCase{"FS-i6X", "TX_FS_i6_64"},
                           TCase{"My FlySky", "TX_FS_i6_64"}, TCase{"Futaba T8J", "RADIO"},
                           TCase{"FrSky X9D Plus", "TX_FR_X9DP_64"}, TCase{"Taranis", "TX_FR_X9DP_64"},
                           TCase{"FRSKY taranis", "TX_FR_X9DP_64"}, TCase{"BetaFPV LiteRadio 3", "TX_BETAFPV_64"},
                           TCase{"Korvane RC", "RADIO"}, TCase{"Virtual joystick", "RADIO"},
                           TCase{"VFS-Joy", "RADIO"}, TCase{"MyFlySkyish", "RADIO"},
                           TCase{"Thrustmaster X9DX", "RADIO"}, TCase{"", "RADIO"}})
        EXPECT_STREQ(TransmitterPictureFor(c.name), c.picture) << c.name;
}

// A controller and its map in memory.
CController* AddController(CControllerManager& ctl, const char* name, const char* joystick)
{
    CController* c = new CController;
    c->CONTROLLER_NAME = name;
    c->JOYSTICK_NAME = joystick;
    ctl.Append(c);
    return c;
}
int AddMap(CFunctionControlMapManager& maps, const char* name, const char* controller, const char* second = nullptr)
{
    CFunctionControlMap* m = new CFunctionControlMap;
    m->MAP_NAME = name;
    m->m_Entries[FN_ROLL].Set(true, controller, "X", false, FCAP_HI);
    m->m_Entries[FN_PITCH].Set(true, second ? second : controller, "Y", false, FCAP_HI);
    return maps.AppendMap(m);
}

TEST(ControllerListRules, RowsInTheirOrderWithMouseAndKeysLast)
{
    CControllerManager ctl;
    CFunctionControlMapManager maps;
    g_pControllerManager = &ctl;   // the maps find their controllers through it
    EXPECT_TRUE(PlanFnMapRows(maps, &ctl).empty()) << "no stored map: an empty list";

    AddController(ctl, "Gamepad", "Pad");
    AddController(ctl, "TX", "Korvane RC");
    AddController(ctl, "TX2", "Korvane RC");
    AddMap(maps, "Gamepad", "Gamepad");
    AddMap(maps, "Multi TX", "TX", "Gamepad");
    AddMap(maps, "TX", "TX");
    // A map renamed away from its controller still lists as the transmitter it drives.
    AddMap(maps, "Left hand", "TX2");
    const int pad = maps.FindMap("Gamepad"), multi = maps.FindMap("Multi TX"), tx = maps.FindMap("TX"),
              renamed = maps.FindMap("Left hand");
    const int first = std::min(tx, renamed), second = std::max(tx, renamed);
    const std::vector<TFnMapRowPlan> rows = PlanFnMapRows(maps, &ctl);
    const std::vector<std::pair<int, int>> expected = {
        {FNROW_DEFAULT_KIND, first}, {FNROW_DEFAULT_KIND, second}, {FNROW_ADD, -3}, {FNROW_MULTI, multi},
        {FNROW_OTHER, pad},       {FNROW_MOUSE, FCMT_MOUSE},     {FNROW_KEYS, FCMT_KEYS}};
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); i++)
    {
        EXPECT_EQ(rows[i].kind, expected[i].first) << i;
        EXPECT_EQ(rows[i].map, expected[i].second) << i;
    }
    EXPECT_EQ(FindMapController(maps.GetMap(renamed), &ctl), ctl.Find("TX2"));
    g_pControllerManager = nullptr;
}

TEST(MapEditorRules, TheNameCheckRefusesNamesOfOtherMapsAndControllers)
{
    CControllerManager ctl;
    CFunctionControlMapManager maps;
    g_pControllerManager = &ctl;
    AddController(ctl, "TX", "Korvane RC");
    AddController(ctl, "Pad", "Pad");
    AddMap(maps, "TX", "TX");
    AddMap(maps, "Left hand", "Pad");
    maps.SetActive(maps.FindMap("TX"));
    struct TCase
    {
        const char* name;
        int result;
    };
    for (const TCase& c : {TCase{"", MAPNAME_EMPTY}, TCase{"TX", MAPNAME_VALID}, TCase{"My TX", MAPNAME_VALID},
                           TCase{"Pad", MAPNAME_DUPLICATED}, TCase{"Left hand", MAPNAME_DUPLICATED},
                           TCase{"Keys", MAPNAME_DUPLICATED}})
        EXPECT_EQ(CheckMapName(c.name, maps, &ctl), c.result) << c.name;
    g_pControllerManager = nullptr;
}

// ---------------------------------------------------------------- the screens in the window

class CIdleProcess : public CProcess
{
public:
    void Init() override {}
    void OnEnterProcess(int) override {}
    void OnLeaveProcess() override {}
    int DeliverKeyEvent(const TKeyEvent&) override { return 0; }
    void Run() override {}
};

class ControllerScreens : public ::testing::Test
{
protected:
    static constexpr int kW = 1024, kH = 768;

    static void SetUpTestSuite()
    {
        if (!testsupport::HaveDisplay())
            return;
        s_ok = testsupport::OpenDrawingWindow(kW, kH, &s_cwd);
        if (s_ok)
            SetupSkinTable();
        static CTranslator english;
        if (!english.GetCount())
            english.LoadFile(CTranslator::LANGUAGE_EN, "LANG_EN.txt", KORVANE_DATA_DIR);
        s_pEnglish = &english;
    }
    static void TearDownTestSuite()
    {
        if (s_ok)
            testsupport::CloseDrawingWindow(s_cwd);
        s_ok = false;
    }
    void SetUp() override
    {
        if (!testsupport::HaveDisplay())
            KORVANE_MISSING() << "needs an X display (run under xvfb-run)";
        ASSERT_TRUE(s_ok) << "no window";
        g_pTranslator = s_pEnglish;
        PLAT_SetTimeSource(&m_time);
        m_rects.Init();
        ASSERT_TRUE(testsupport::AttachInputHub(m_defs, m_rects, m_hits, m_input));
        ASSERT_TRUE(PLAT_JoystickStart());
        m_oldOutput = g_DirTable[DIR_OUTPUT];
        g_DirTable[DIR_OUTPUT] = m_dir.c_str();
        g_pConfigPropertySet = &m_config;
        PLAT_PumpEvents();
        PLAT_ClearEventQueues();
        GetKeyEventQueue().Clear();
    }
    void TearDown() override
    {
        if (!testsupport::HaveDisplay() || !s_ok)
            return;
        delete g_pProcessesAdmin;
        g_pProcessesAdmin = nullptr;
        if (m_device >= 0)
            PLAT_JoystickDetachVirtual(m_device);
        delete g_pControllerManager;
        delete g_pJoystickManager;
        delete g_pFunctionControlMapManager;
        g_pControllerManager = nullptr;
        g_pJoystickManager = nullptr;
        g_pFunctionControlMapManager = nullptr;
        g_pConfigPropertySet = nullptr;
        g_DirTable[DIR_OUTPUT] = m_oldOutput;
        testsupport::DetachInputHub(m_input);
        PLAT_SetTimeSource(nullptr);
        g_pTranslator = nullptr;
    }

    // The program's start with the transmitter plugged in, then the screens in their slots.
    void Start(bool withJoystick = true)
    {
        if (withJoystick)
        {
            m_device = PLAT_JoystickAttachVirtual("Korvane RC", 6, 8);
            ASSERT_GE(m_device, 0);
            for (int a = 0; a < 6; a++)
                PLAT_JoystickSetVirtualAxis(m_device, a, 32768);
        }
        g_pJoystickManager = new CJoystickManager;
        g_pControllerManager = new CControllerManager;
        g_pFunctionControlMapManager = new CFunctionControlMapManager;
        g_pControllerManager->Init();
        g_pFunctionControlMapManager->Init();
        g_pProcessesAdmin = new CProcessesAdmin;
        g_pProcessesAdmin->SetProcess(PROC_FLY, new CIdleProcess, "FLY");
        g_pProcessesAdmin->SetProcess(PROC_CONTROLLERS_J2, new CProcMenuFnMaps_J2, "CONTROLLERS_J2");
        g_pProcessesAdmin->SetProcess(PROC_EDIT_CONFIG_J2, new CProcMenuFunctionControlMap_J2, "EDIT_CONFIG_J2");
        g_pProcessesAdmin->SetProcess(PROC_CONTROLLER_CALIBRATION_J2, new CProcMenuControllerCalibration_J2,
                                      "CONTROLLER_CALIBRATION_J2");
        g_pProcessesAdmin->SetProcess(PROC_CONTROLLER_CAL_ADV_J2, new CProcMenuControllerCalAdv_J2,
                                      "CONTROLLER_CAL_ADV_J2");
        g_pProcessesAdmin->GoToProcess(PROC_FLY);
        Frames(2);
        // The files as the program leaves them once the joystick was assigned.
        g_pControllerManager->SaveAll();
        g_pProcessesAdmin->GoToProcess(PROC_CONTROLLERS_J2);
        Frames(3);
    }

    void Frame(double dt = 1.0 / 60.0)
    {
        uitest::RunFrame(m_time, m_input, m_rects, m_hits, *g_pProcessesAdmin, dt);
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; i++)
            Frame();
    }
    void ClickAt(int x, int y, int clicks = 1)
    {
        ASSERT_TRUE(PLAT_SimulateMouseMotion(x, y, 0, 0));
        Frames(2);
        ASSERT_TRUE(PLAT_SimulateMouseMotion(x, y, 0, 0));
        ASSERT_TRUE(PLAT_SimulateMouseButton(0, true, x, y, clicks));
        Frame();
        ASSERT_TRUE(PLAT_SimulateMouseMotion(x, y, 0, 0));
        ASSERT_TRUE(PLAT_SimulateMouseButton(0, false, x, y, clicks));
        Frames(2);
    }
    // An item of the menu (or of a page inside it) at a point inside it.
    void ClickItem(const CBControlItem* item, int dx, int dy, int clicks = 1)
    {
        int x = item->GetAbsX() + dx, y = item->GetAbsY() + dy;
        if (CControlPageEx* page = item->GetParent(); page && page->GetParent())
            x += page->GetPageRect().x, y += page->GetPageRect().y;
        ClickAt(x, y, clicks);
    }
    void ClickButton(const CCI_Button* b) { ClickItem(b, b->GetWidth() / 2, b->GetHeight() / 2); }
    void Key(int key)
    {
        ASSERT_TRUE(PLAT_SimulateKey(key, true));
        Frame();
        ASSERT_TRUE(PLAT_SimulateKey(key, false));
        Frames(2);
    }
    void Shoot(const char* name)
    {
        g_pProcessesAdmin->Render();
        CImage shot;
        ASSERT_TRUE(shot.Create(kW, kH, 3));
        shot.ReadScreen(0, 0);
        WIN_SwapBuffers();
        const std::string out = std::string(::testing::TempDir()) + name;
        EXPECT_TRUE(shot.Save(out.c_str()));
        shot.Free();
    }
    // Sweeps an axis from the middle to the top and the bottom three times, a frame a step.
    void Sweep(int axis)
    {
        for (int n = 0; n < 3; n++)
        {
            for (int raw = 32768; raw <= 65535; raw += 4096)
                Stick(axis, raw);
            Stick(axis, 65535);
            for (int raw = 65535; raw >= 0; raw -= 4096)
                Stick(axis, raw);
            Stick(axis, 0);
        }
        Stick(axis, 32768);
    }
    // The controller channel a joystick axis drives (found once by moving it to its top).
    int ChannelOf(int axis)
    {
        int& channel = m_axisChannel[axis];
        if (channel >= 0)
            return channel;
        PLAT_JoystickSetVirtualAxis(m_device, axis, 65535);
        for (int frame = 0; frame < 60 && channel < 0; frame++)
        {
            Frame();
            for (int ch = 0; ch < JOY_AXIS_CHANNELS && channel < 0; ch++)
                if (Transmitter()->GetRawValue(ch) == 65535)
                    channel = ch;
        }
        PLAT_JoystickSetVirtualAxis(m_device, axis, 32768);
        if (channel >= 0)
            Stick(axis, 32768);
        return channel;
    }
    // Moves a stick and runs frames until the controller reads it (the device's event may take
    // more than one frame to arrive on a busy machine).
    void Stick(int axis, int raw)
    {
        const int channel = ChannelOf(axis);
        PLAT_JoystickSetVirtualAxis(m_device, axis, raw);
        Frame();
        for (int frame = 0; frame < 60 && channel >= 0 && Transmitter()->GetRawValue(channel) != raw; frame++)
            Frame();
    }
    int Current() const
    {
        for (int i = 0; i < PROC_COUNT; i++)
            if (g_pProcessesAdmin->GetCurrentProcess() == g_pProcessesAdmin->GetProcess(i) &&
                g_pProcessesAdmin->GetProcess(i))
                return i;
        return PROC_NONE;
    }
    CProcMenuFnMaps_J2* List() const
    {
        return static_cast<CProcMenuFnMaps_J2*>(g_pProcessesAdmin->GetProcess(PROC_CONTROLLERS_J2));
    }
    CProcMenuControllerCalibration_J2* Wizard() const
    {
        return static_cast<CProcMenuControllerCalibration_J2*>(
            g_pProcessesAdmin->GetProcess(PROC_CONTROLLER_CALIBRATION_J2));
    }
    CProcMenuControllerCalAdv_J2* Advanced() const
    {
        return static_cast<CProcMenuControllerCalAdv_J2*>(g_pProcessesAdmin->GetProcess(PROC_CONTROLLER_CAL_ADV_J2));
    }
    CProcMenuFunctionControlMap_J2* Editor() const
    {
        return static_cast<CProcMenuFunctionControlMap_J2*>(g_pProcessesAdmin->GetProcess(PROC_EDIT_CONFIG_J2));
    }
    // From the list to the editor of the line's map.
    void OpenEditor(int row)
    {
        ClickButton(List()->GetRowButton(row, 1));
        Frames(2);
        ASSERT_EQ(Current(), PROC_EDIT_CONFIG_J2);
        Frames(20);
    }
    std::vector<std::string> Files(const char* prefix) const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(m_dir.c_str()))
            if (e.path().filename().string().rfind(prefix, 0) == 0)
                names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    CController* Transmitter() const { return g_pControllerManager->Get(0); }
    std::string FileText(const std::string& name) const
    {
        std::ifstream in(std::string(m_dir.c_str()) + "/" + name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // From the list to the wizard of the transmitter's line.
    void OpenWizard()
    {
        ASSERT_EQ(List()->GetRowKind(0), FNROW_DEFAULT_KIND);
        ClickButton(List()->GetRowButton(0, 0));
        Frames(2);
        ASSERT_EQ(Current(), PROC_CONTROLLER_CALIBRATION_J2);
    }

    static inline std::string s_cwd;
    static inline bool s_ok = false;
    static inline CTranslator* s_pEnglish = nullptr;
    CPlatFakeTime m_time;
    CKeyDefList m_defs;
    CMouseRectList m_rects;
    CMouseRectHitList m_hits;
    CInput m_input;
    testsupport::CTempDir m_dir;
    CPropertySet_Config m_config;
    const char* m_oldOutput = "";
    int m_device = -1;
    int m_axisChannel[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
};

TEST_F(ControllerScreens, TheListShowsTheTransmitterThenMouseAndKeysAndADoubleClickFliesWithKeys)
{
    Start();
    ASSERT_EQ(Current(), PROC_CONTROLLERS_J2);
    ASSERT_EQ(List()->GetRowCount(), 4);
    EXPECT_EQ(List()->GetRowKind(0), FNROW_DEFAULT_KIND);
    EXPECT_STREQ(List()->GetRowName(0), "FS-i6S") << "the first transmitter of the program's kind";
    EXPECT_EQ(List()->GetRowKind(1), FNROW_ADD);
    EXPECT_EQ(List()->GetRowKind(2), FNROW_MOUSE);
    EXPECT_EQ(List()->GetRowKind(3), FNROW_KEYS);
    // The graph follows the sticks.
    for (int raw = 32768; raw <= 65535; raw += 2048)
        Stick(0, raw);
    Frames(5);
    Shoot("controller_list.png");

    ClickItem(List()->GetRowLabel(2), 400, 10);
    EXPECT_EQ(g_pFunctionControlMapManager->GetActiveIndex(), FCMT_MOUSE) << "a click chooses";
    EXPECT_EQ(Current(), PROC_CONTROLLERS_J2);
    ClickItem(List()->GetRowLabel(3), 400, 10);
    ClickItem(List()->GetRowLabel(3), 400, 10, 2);
    Frames(2);
    EXPECT_STREQ(g_pFunctionControlMapManager->GetActiveMapName(), "Keys");
    EXPECT_EQ(Current(), PROC_FLY) << "a double click chooses and goes back to flying";
}

// Delete asks first: "no" keeps the line, "yes" removes it with its controller.
TEST_F(ControllerScreens, AddAndDeleteATransmitter)
{
    Start();
    ClickButton(List()->GetRowButton(1, 3));
    Frames(2);
    ASSERT_EQ(g_pFunctionControlMapManager->GetMapCount(), 2);
    ASSERT_EQ(List()->GetRowCount(), 5);
    EXPECT_EQ(List()->GetRowKind(1), FNROW_DEFAULT_KIND);
    const std::string added = List()->GetRowName(1);
    std::string asked;
    bool answer = false;
    List()->m_AskYesNo = [&](const char* text, const char*) {
        asked = text;
        return answer;
    };
    ClickButton(List()->GetRowButton(1, 2));
    Frames(2);
    EXPECT_NE(asked.find("\"" + added + "\""), std::string::npos) << asked;
    EXPECT_EQ(g_pFunctionControlMapManager->GetMapCount(), 2) << "no keeps it";
    answer = true;
    ClickButton(List()->GetRowButton(1, 2));
    Frames(2);
    EXPECT_EQ(g_pFunctionControlMapManager->GetMapCount(), 1);
    EXPECT_EQ(g_pControllerManager->Find(added.c_str()), nullptr) << "its controller goes with it";
    EXPECT_EQ(List()->GetRowCount(), 4);
}

// With nothing plugged in, "Add a transmitter" says so and adds no line for a device that is
// not there.
TEST_F(ControllerScreens, AddingATransmitterWithNoneConnectedSaysSo)
{
    Start(false);
    int add = -1;
    for (int i = 0; i < List()->GetRowCount(); i++)
        if (List()->GetRowKind(i) == FNROW_ADD)
            add = i;
    ASSERT_GE(add, 0);
    const int maps = g_pFunctionControlMapManager->GetMapCount(), rows = List()->GetRowCount();
    testing::internal::CaptureStderr();
    ClickButton(List()->GetRowButton(add, 3));
    Frames(2);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("No transmitter or game controller is connected"), std::string::npos) << said;
    EXPECT_EQ(g_pFunctionControlMapManager->GetMapCount(), maps);
    EXPECT_EQ(List()->GetRowCount(), rows);
}

TEST_F(ControllerScreens, TheWizardLearnsEndsFromThreeSweepsAndCentresFromSticksAtRest)
{
    Start();
    const int roll = ChannelOf(0), pitch = ChannelOf(1), throttle = ChannelOf(2);
    ASSERT_GE(throttle, 0);
    for (TChannelCal& cal : Transmitter()->m_Cal)
        cal.Clear();
    OpenWizard();
    EXPECT_EQ(Wizard()->GetState(), CProcMenuControllerCalibration_J2::CALS_LEARNING_ALL_ENDS);
    Sweep(0);
    EXPECT_TRUE(Wizard()->GetSweep(roll).IsFinished());
    EXPECT_TRUE(Wizard()->GetDoneButton()->IsHidden()) << "one stick is not enough";
    Sweep(1);
    Sweep(2);
    ASSERT_FALSE(Wizard()->GetDoneButton()->IsHidden());
    Shoot("calibration_wizard_learning.png");
    ClickButton(Wizard()->GetDoneButton());
    EXPECT_EQ(Wizard()->GetState(), CProcMenuControllerCalibration_J2::CALS_LEARNING_ALL_CENTERS);
    Stick(2, 0);   // the throttle rests at the bottom
    EXPECT_TRUE(Wizard()->GetDoneButton()->IsHidden());
    for (int i = 0; i < 200; i++)
        Frame();
    ASSERT_FALSE(Wizard()->GetDoneButton()->IsHidden()) << "shown after three seconds";
    ClickButton(Wizard()->GetDoneButton());
    EXPECT_EQ(Wizard()->GetState(), CProcMenuControllerCalibration_J2::CALS_TESTING_CALIBRATED);
    const TChannelCal* cal = Transmitter()->m_Cal;
    EXPECT_TRUE(cal[roll].HAS_CENTER);
    EXPECT_TRUE(cal[pitch].HAS_CENTER);
    EXPECT_FALSE(cal[throttle].HAS_CENTER) << "a throttle at rest at its end gets no centre";
    Shoot("calibration_wizard_testing.png");

    ClickButton(Wizard()->GetBackButton());
    EXPECT_EQ(Current(), PROC_CONTROLLERS_J2);
    CController stored;
    ASSERT_TRUE(stored.Load(Transmitter()->m_FileName.c_str()));
    for (int ch : {roll, pitch, throttle})
    {
        EXPECT_FLOAT_EQ(stored.m_Cal[ch].MAX, 65535.0f) << ch;
        EXPECT_FLOAT_EQ(stored.m_Cal[ch].MIN, 0.0f) << ch;
        EXPECT_TRUE(stored.m_Cal[ch].IsCalibrated()) << ch;
    }
    EXPECT_TRUE(stored.m_Cal[roll].HAS_CENTER);
    EXPECT_FALSE(stored.m_Cal[throttle].HAS_CENTER);
}

TEST_F(ControllerScreens, BackDuringSingleChannelLearningLeavesTheFileAsItWas)
{
    Start();
    ASSERT_TRUE(Transmitter()->HasEnoughCalibratedChannels());
    const std::string before = FileText(Transmitter()->m_FileName);
    ASSERT_FALSE(before.empty());
    OpenWizard();
    EXPECT_EQ(Wizard()->GetState(), CProcMenuControllerCalibration_J2::CALS_TESTING_CALIBRATED)
        << "enough valid channels: testing";
    // A column's button answers only while the pointer is over its column.
    ASSERT_TRUE(PLAT_SimulateMouseMotion(512, 150, 0, 0));
    Frames(3);
    EXPECT_FALSE(Wizard()->GetChannelButton(1)->IsEnabled());
    ClickButton(Wizard()->GetChannelButton(1));
    ASSERT_EQ(Wizard()->GetState(), CProcMenuControllerCalibration_J2::CALS_LEARNING_SINGLE_ENDS);
    EXPECT_FALSE(Transmitter()->m_Cal[1].IsCalibrated());
    ClickButton(Wizard()->GetBackButton());
    EXPECT_EQ(Wizard()->GetState(), CProcMenuControllerCalibration_J2::CALS_TESTING_CALIBRATED);
    EXPECT_TRUE(Transmitter()->m_Cal[1].IsCalibrated());
    Key(DIK_ESCAPE);
    EXPECT_EQ(Current(), PROC_CONTROLLERS_J2);
    EXPECT_EQ(FileText(Transmitter()->m_FileName), before);
}

// Unplugged, the transmitter's calibration says so and what to do, offers no calibration that
// no stick could follow, and carries on when the transmitter is back.
TEST_F(ControllerScreens, TheWizardSaysWhenTheTransmitterIsNotConnected)
{
    Start();
    OpenWizard();
    ASSERT_EQ(Wizard()->GetState(), CProcMenuControllerCalibration_J2::CALS_TESTING_CALIBRATED);
    EXPECT_FALSE(Wizard()->GetRepeatButton()->IsHidden());
    ASSERT_TRUE(PLAT_JoystickDetachVirtual(m_device));
    m_device = -1;
    for (int i = 0; i < 120 && Transmitter()->IsJoystickConnected(); i++)
        Frame();
    Frames(2);
    EXPECT_STREQ(Wizard()->GetInstruction(0), "The transmitter is not connected.");
    EXPECT_NE(std::string(Wizard()->GetInstruction(1)).find("Plug it in"), std::string::npos);
    EXPECT_TRUE(Wizard()->GetRepeatButton()->IsHidden());
    Shoot("calibration_wizard_unplugged.png");

    m_device = PLAT_JoystickAttachVirtual("Korvane RC", 6, 8);
    ASSERT_GE(m_device, 0);
    for (int i = 0; i < 900 && !Transmitter()->IsJoystickConnected(); i++)
        Frame();
    Frames(2);
    EXPECT_STREQ(Wizard()->GetInstruction(0), "The controller is calibrated. Move the sticks and switches to check it:");
    EXPECT_FALSE(Wizard()->GetRepeatButton()->IsHidden());
}

TEST_F(ControllerScreens, TheProgramEndingWhileLearningKeepsTheFileAsItWas)
{
    Start();
    const std::string before = FileText(Transmitter()->m_FileName);
    OpenWizard();
    ClickButton(Wizard()->GetRepeatButton());
    ASSERT_EQ(Wizard()->GetState(), CProcMenuControllerCalibration_J2::CALS_LEARNING_ALL_ENDS);
    Stick(0, 60000);
    // The program's end: the current screen drops what was not confirmed, then all is saved.
    g_pProcessesAdmin->DiscardUnconfirmed();
    g_pControllerManager->SaveAll();
    g_pFunctionControlMapManager->SaveAll();
    EXPECT_EQ(FileText(Transmitter()->m_FileName), before);
}

TEST_F(ControllerScreens, AdvancedEditsActAtOnceAndCancelRestores)
{
    Start();
    OpenWizard();
    ClickButton(Wizard()->GetAdvancedButton());
    Frames(2);
    ASSERT_EQ(Current(), PROC_CONTROLLER_CAL_ADV_J2);
    ASSERT_EQ(Advanced()->GetPanelCount(), 6);
    const TChannelCal saved = Transmitter()->m_Cal[0];
    EXPECT_FALSE(Advanced()->GetBackButton()->IsHidden());
    EXPECT_TRUE(Advanced()->GetOkButton()->IsHidden());

    Stick(0, 65535);
    EXPECT_NEAR(Transmitter()->GetValue(0), 1.0f, 1e-3f);
    Advanced()->GetEdit(0, 0)->SetValue(131070.0, false);   // MAX typed twice as high
    Frame();
    EXPECT_FLOAT_EQ(Transmitter()->m_Cal[0].MAX, 131070.0f);
    Frame();
    EXPECT_NEAR(Transmitter()->GetValue(0), (65535.0f - 32768.0f) / (131070.0f - 32768.0f), 1e-3f)
        << "the value moves at once";
    EXPECT_FALSE(Advanced()->GetOkButton()->IsHidden());
    EXPECT_TRUE(Advanced()->GetBackButton()->IsHidden());

    // A dead band, then its edges made equal, then the band unticked.
    Advanced()->GetDeadBandBox(0)->SetChecked(true);
    Advanced()->GetEdit(0, 1)->SetValue(30000.0, false);
    Advanced()->GetEdit(0, 3)->SetValue(30000.0, false);
    Frame();
    EXPECT_FLOAT_EQ(Transmitter()->m_Cal[0].CLO, 30000.0f);
    EXPECT_FLOAT_EQ(Transmitter()->m_Cal[0].CHI, 30001.0f);
    Advanced()->GetDeadBandBox(0)->SetChecked(false);
    Advanced()->GetEdit(0, 2)->SetValue(33000.0, false);
    Frame();
    EXPECT_FLOAT_EQ(Transmitter()->m_Cal[0].CLO, 33000.0f);
    EXPECT_FLOAT_EQ(Transmitter()->m_Cal[0].CHI, 33000.0f);
    Frames(20);
    Shoot("advanced_calibration.png");

    ClickButton(Advanced()->GetCancelButton());
    EXPECT_EQ(Current(), PROC_CONTROLLER_CALIBRATION_J2);
    EXPECT_FLOAT_EQ(Transmitter()->m_Cal[0].MAX, saved.MAX);
    EXPECT_FLOAT_EQ(Transmitter()->m_Cal[0].CLO, saved.CLO);
    EXPECT_FLOAT_EQ(Transmitter()->m_Cal[0].CHI, saved.CHI);
}
TEST_F(ControllerScreens, RenamingAMapRenamesItsControllerAndEveryReference)
{
    Start();
    const std::string mapFile = g_pFunctionControlMapManager->GetMap(0)->m_FileName;
    OpenEditor(0);
    EXPECT_FALSE(Editor()->GetBackButton()->IsHidden());
    // The previews follow the sticks.
    Stick(0, 65535);
    Frame();
    float aileron = 0, elevator = 0, rudder = 0;
    Editor()->GetPreviewAngles(&aileron, &elevator, &rudder);
    EXPECT_NEAR(aileron, 0.5235988f, 1e-3f);
    Frames(10);
    Shoot("map_editor.png");

    // A controller's name is refused, and so is another map's.
    CController* other = g_pControllerManager->AddDefaultController("");
    Editor()->GetNameEdit()->SetEditText(other->CONTROLLER_NAME.c_str());
    Frame();
    EXPECT_FALSE(Editor()->IsNameValid());
    EXPECT_STREQ(Editor()->GetNameEdit()->GetHintText(), "Error: Duplicated");
    EXPECT_FALSE(Editor()->GetOkButton()->IsEnabled());

    Editor()->GetNameEdit()->SetEditText("Left TX");
    Frame();
    ASSERT_TRUE(Editor()->IsNameValid());
    ASSERT_FALSE(Editor()->GetOkButton()->IsHidden());
    EXPECT_TRUE(Editor()->GetBackButton()->IsHidden()) << "Back is not offered while anything changed";
    ClickButton(Editor()->GetOkButton());
    EXPECT_EQ(Current(), PROC_CONTROLLERS_J2);
    CFunctionControlMap stored;
    ASSERT_TRUE(stored.Load(mapFile.c_str()));
    EXPECT_EQ(stored.MAP_NAME, "Left TX");
    EXPECT_EQ(stored.m_Entries[FN_ROLL].CONTROLLER, "Left TX");
    CController storedController;
    ASSERT_TRUE(storedController.Load(Transmitter()->m_FileName.c_str()));
    EXPECT_EQ(storedController.CONTROLLER_NAME, "Left TX");
}

TEST_F(ControllerScreens, ASecondControllerMakesAMultiMapAndCuttingItBackAddsNothing)
{
    Start();
    CController* other = g_pControllerManager->AddDefaultController("");
    g_pControllerManager->SaveAll();
    Frames(3);
    const std::string mapFile = g_pFunctionControlMapManager->GetMap(0)->m_FileName;
    const std::string before = FileText(mapFile);
    ASSERT_EQ(List()->GetRowKind(0), FNROW_DEFAULT_KIND);
    OpenEditor(0);
    ASSERT_TRUE(Editor()->GetControllerCombo(FN_YAW)->SelectText(other->CONTROLLER_NAME.c_str(), ""));
    Frame();
    EXPECT_TRUE(g_pFunctionControlMapManager->ActiveUsesMultipleControllers()) << "edits act at once";
    ClickButton(Editor()->GetOkButton());
    EXPECT_EQ(FileText(mapFile), before) << "the edited map keeps its file";
    EXPECT_STREQ(g_pFunctionControlMapManager->GetActiveMapName(), "Multi FS-i6S");

    // The multi map cut back to one controller: no controller, no map added.
    const std::vector<std::string> maps = Files("CM_"), controllers = Files("CC_");
    const int count = g_pControllerManager->GetCount();
    int row = 0;
    while (row < List()->GetRowCount() && std::string(List()->GetRowName(row)) != "Multi FS-i6S")
        row++;
    ASSERT_LT(row, List()->GetRowCount());
    EXPECT_EQ(List()->GetRowKind(row), FNROW_MULTI);
    OpenEditor(row);
    ASSERT_TRUE(Editor()->GetControllerCombo(FN_YAW)->SelectText("FS-i6S", ""));
    Frame();
    ClickButton(Editor()->GetOkButton());
    EXPECT_EQ(Files("CM_"), maps);
    EXPECT_EQ(Files("CC_"), controllers);
    EXPECT_EQ(g_pControllerManager->GetCount(), count);
    const int active = g_pFunctionControlMapManager->GetActiveIndex();
    EXPECT_EQ(FindMapController(g_pFunctionControlMapManager->GetMap(active), g_pControllerManager),
              g_pControllerManager->Find("FS-i6S"))
        << "the map lists and calibrates the controller its rows name";
}

TEST_F(ControllerScreens, CancelAndTheProgramEndingThrowEditsAway)
{
    Start();
    g_pFunctionControlMapManager->SaveAll();
    const std::string mapFile = g_pFunctionControlMapManager->GetMap(0)->m_FileName;
    const std::string before = FileText(mapFile);
    OpenEditor(0);
    Editor()->GetEnableBox(FN_FLIGHT_MODE)->SetChecked(true);
    Frame();
    bool valid = false;
    g_pFunctionControlMapManager->GetFunctionValue(FN_FLIGHT_MODE, &valid);
    ASSERT_TRUE(valid);
    Editor()->GetEnableBox(FN_FLIGHT_MODE)->SetChecked(false);
    Editor()->GetEnableBox(FN_THROTTLE_HOLD)->SetChecked(false);
    Frame();
    g_pFunctionControlMapManager->GetFunctionValue(FN_FLIGHT_MODE, &valid);
    EXPECT_FALSE(valid) << "unticked: the function reads not valid";
    EXPECT_FALSE(Editor()->GetChannelCombo(FN_FLIGHT_MODE)->IsEnabled());
    ClickButton(Editor()->GetCancelButton());
    EXPECT_EQ(Current(), PROC_CONTROLLERS_J2);
    CFunctionControlMap stored;
    ASSERT_TRUE(stored.Load(mapFile.c_str()));
    for (int f : {FN_FLIGHT_MODE, FN_THROTTLE_HOLD})
        EXPECT_EQ(g_pFunctionControlMapManager->GetMap(0)->m_Entries[f].EN, stored.m_Entries[f].EN) << "Cancel reloads";

    // Edits left open when the program ends are not written.
    OpenEditor(0);
    ASSERT_TRUE(Editor()->GetControllerCombo(FN_ROLL)->SelectText("", ""));
    Editor()->GetNameEdit()->SetEditText("Half made");
    Frame();
    g_pProcessesAdmin->DiscardUnconfirmed();
    g_pControllerManager->SaveAll();
    g_pFunctionControlMapManager->SaveAll();
    EXPECT_EQ(FileText(mapFile), before);
}
}  // namespace
