// Controllers through the input hub's own frame, as the program runs it: the hub reads the
// joysticks and then the controllers, so a stick moved before the frame is a function value
// after it, and a controller unplugged before the frame gives the fail-safe values and the
// hub's input-lost flag in that frame.
#include "InputRig.h"

#include "../common/TestSupport.h"
#include "core/DirTable.h"
#include "input/J2_Controller.h"
#include "input/J2_FunctionControlMap.h"
#include "input/J2_Joystick.h"
#include "platform/Plat_Joystick.h"

namespace
{
class ControllerHub : public CInputRig
{
protected:
    void SetUp() override
    {
        CInputRig::SetUp();
        ASSERT_TRUE(PLAT_JoystickStart());
        m_oldOutput = g_DirTable[DIR_OUTPUT];
        g_DirTable[DIR_OUTPUT] = m_dir.c_str();
        g_pJoystickManager = new CJoystickManager;
        g_pControllerManager = new CControllerManager;
        g_pFunctionControlMapManager = new CFunctionControlMapManager;
    }
    void TearDown() override
    {
        if (m_device >= 0)
            PLAT_JoystickDetachVirtual(m_device);
        delete g_pControllerManager;
        delete g_pJoystickManager;
        delete g_pFunctionControlMapManager;
        g_pControllerManager = nullptr;
        g_pJoystickManager = nullptr;
        g_pFunctionControlMapManager = nullptr;
        g_DirTable[DIR_OUTPUT] = m_oldOutput;
        CInputRig::TearDown();
    }
    static float Value(int function)
    {
        bool valid = false;
        return g_pFunctionControlMapManager->GetFunctionValue(function, &valid);
    }
    testsupport::CTempDir m_dir;
    const char* m_oldOutput = "";
    int m_device = -1;
};

TEST_F(ControllerHub, TheHubsFrameCarriesSticksToFunctionsAndReportsALostController)
{
    m_device = PLAT_JoystickAttachVirtual("Hub Stick", 6, 8);
    ASSERT_GE(m_device, 0);
    g_pControllerManager->Init();
    g_pFunctionControlMapManager->Init();
    Frame();
    ASSERT_STREQ(g_pFunctionControlMapManager->GetActiveMapName(), "Hub Stick");
    ASSERT_TRUE(PLAT_JoystickSetVirtualAxis(m_device, 2, 65535));   // Z: throttle
    ASSERT_TRUE(PLAT_JoystickSetVirtualAxis(m_device, 1, 0));       // Y: pitch
    Frame();
    EXPECT_FLOAT_EQ(Value(FN_THROTTLE), 1.0f);
    EXPECT_FLOAT_EQ(Value(FN_PITCH), -1.0f);
    EXPECT_FALSE(m_input.IsInputLost(1));

    PLAT_JoystickDetachVirtual(m_device);
    m_device = -1;
    Frame();
    EXPECT_TRUE(m_input.IsInputLost(1));
    EXPECT_FLOAT_EQ(Value(FN_THROTTLE), -1.0f);
    EXPECT_FLOAT_EQ(Value(FN_PITCH), 0.0f);
    Frame();
    EXPECT_FALSE(m_input.IsInputLost(1));   // raised for the one frame
}

// A map whose transmitter is not plugged in stays the chosen one, and the keys fly meanwhile,
// starting from the throttle at its bottom; the transmitter plugged in again takes over.
TEST_F(ControllerHub, TheKeysFlyWhileTheChosenTransmitterIsAbsentAndItTakesOverWhenPluggedIn)
{
    m_device = PLAT_JoystickAttachVirtual("Hub Stick", 6, 8);
    ASSERT_GE(m_device, 0);
    g_pControllerManager->Init();
    g_pFunctionControlMapManager->Init();
    Frame();
    ASSERT_TRUE(PLAT_JoystickSetVirtualAxis(m_device, 2, 65535));   // Z: throttle full
    Frame();
    EXPECT_FALSE(g_pFunctionControlMapManager->IsKeysStandingIn());
    EXPECT_FLOAT_EQ(Value(FN_THROTTLE), 1.0f);

    m_axes.GetAxis(2).value = 0.6f;   // left up by an earlier keyboard flight
    PLAT_JoystickDetachVirtual(m_device);
    m_device = -1;
    Frame();
    EXPECT_TRUE(g_pFunctionControlMapManager->IsKeysStandingIn());
    EXPECT_STREQ(g_pFunctionControlMapManager->GetActiveMapName(), "Hub Stick");
    EXPECT_STREQ(g_pFunctionControlMapManager->GetFlyingMapName(), "Keys") << "the stick display names what flies";
    EXPECT_FLOAT_EQ(Value(FN_THROTTLE), -1.0f) << "the keys start with the throttle at its bottom";
    Key(DIK_Q, true);
    Key(DIK_RIGHT, true);
    Frames(0.5);
    Key(DIK_Q, false);
    Key(DIK_RIGHT, false);
    bool valid = false;
    EXPECT_GT(g_pFunctionControlMapManager->GetFunctionValue(FN_THROTTLE, &valid), -0.9f);
    EXPECT_TRUE(valid);
    EXPECT_GT(Value(FN_ROLL), 0.3f);

    // Plugged in again while flying: the window's device message leads to a rescan.
    g_pJoystickManager->SetReconnectPolicy(RECONNECT_QUIET);
    m_device = PLAT_JoystickAttachVirtual("Hub Stick", 6, 8);
    ASSERT_GE(m_device, 0);
    ASSERT_TRUE(PLAT_JoystickSetVirtualAxis(m_device, 2, 0));       // throttle closed
    g_pJoystickManager->OnDeviceChange();
    Frame();
    Frame();
    EXPECT_FALSE(g_pFunctionControlMapManager->IsKeysStandingIn());
    EXPECT_STREQ(g_pFunctionControlMapManager->GetFlyingMapName(), "Hub Stick");
    EXPECT_FLOAT_EQ(Value(FN_THROTTLE), -1.0f);
    ASSERT_TRUE(PLAT_JoystickSetVirtualAxis(m_device, 2, 65535));
    Frame();
    EXPECT_FLOAT_EQ(Value(FN_THROTTLE), 1.0f);
}
}  // namespace
