// The built-in maps in a real window: with "Keys" the arrow keys move roll and pitch and the
// keyboard axes 3 and 4 throttle and yaw; with "Mouse" the mouse moves roll and pitch. Neither
// has switches or functions beyond the first four.
#include "InputRig.h"

#include "input/J2_FunctionControlMap.h"

namespace
{
class BuiltInMaps : public CInputRig
{
protected:
    void SetUp() override
    {
        CInputRig::SetUp();
        g_pFunctionControlMapManager = &m_maps;
    }
    void TearDown() override
    {
        g_pFunctionControlMapManager = nullptr;
        CInputRig::TearDown();
    }
    float Value(int function, bool* pValid)
    {
        return m_maps.GetFunctionValue(function, pValid);
    }
    CFunctionControlMapManager m_maps;
};

TEST_F(BuiltInMaps, KeysMapMovesTheFirstFourFunctionsWithTheArrowKeys)
{
    m_maps.SelectMap("Keys");
    ASSERT_EQ(m_maps.GetActiveIndex(), FCMT_KEYS);
    Key(DIK_RIGHT, true);
    Key(DIK_UP, true);
    Key(DIK_Q, true);
    Key(DIK_X, true);
    Frames(0.25);
    bool valid = false;
    for (int function : {FN_ROLL, FN_PITCH, FN_THROTTLE, FN_YAW})
    {
        // The throttle comes up from its bottom; the sticks from their centres.
        EXPECT_GT(Value(function, &valid), function == FN_THROTTLE ? -0.95f : 0.2f) << function;
        EXPECT_TRUE(valid);
        EXPECT_FLOAT_EQ(Value(function, &valid), m_axes.GetAxis(function).value);
    }
    Key(DIK_RIGHT, false);
    Key(DIK_UP, false);
    Key(DIK_LEFT, true);
    Key(DIK_DOWN, true);
    Frames(0.6);
    EXPECT_LT(Value(FN_ROLL, &valid), -0.2f);
    EXPECT_LT(Value(FN_PITCH, &valid), -0.2f);
    Key(DIK_LEFT, false);
    Key(DIK_DOWN, false);
    Key(DIK_Q, false);
    Key(DIK_X, false);
    Frames(1.5);
    EXPECT_FLOAT_EQ(Value(FN_ROLL, &valid), 0.0f);   // the arrows' axes centre again

    EXPECT_FLOAT_EQ(Value(FN_FLIGHT_MODE, &valid), 0.0f);
    EXPECT_FALSE(valid);
    EXPECT_FALSE(m_maps.GetFunctionSwitch(FN_ROLL, &valid));
    EXPECT_FALSE(valid);
    EXPECT_EQ(m_maps.GetTxMode(), 2);
}

// Choosing a keyboard map starts from the throttle at its bottom, wherever the keys left it,
// so that no engine starts and no throttle jumps.
TEST_F(BuiltInMaps, ChoosingAKeyboardMapPutsTheThrottleAtItsBottom)
{
    for (const char* name : {"Keys", "Mouse"})
    {
        m_maps.SetActive(FCMT_NULL);
        m_axes.GetAxis(2).value = 1.0f;
        m_axes.GetAxis(0).value = 0.5f;
        m_maps.SelectMap(name);
        bool valid = false;
        EXPECT_FLOAT_EQ(Value(FN_THROTTLE, &valid), -1.0f) << name;
        EXPECT_TRUE(valid);
        EXPECT_FLOAT_EQ(m_axes.GetAxis(0).value, 0.0f) << name;
    }
}

TEST_F(BuiltInMaps, MouseMapTakesRollAndPitchFromTheMouse)
{
    m_maps.SelectMap("Mouse");
    m_input.GetMouse().m_Axis.x = 0.4f;
    m_input.GetMouse().m_Axis.y = -0.3f;
    bool valid = false;
    EXPECT_FLOAT_EQ(Value(FN_ROLL, &valid), 0.4f);
    EXPECT_TRUE(valid);
    EXPECT_FLOAT_EQ(Value(FN_PITCH, &valid), -0.3f);
    m_axes.GetAxis(2).value = 0.7f;
    EXPECT_FLOAT_EQ(Value(FN_THROTTLE, &valid), 0.7f);
    EXPECT_STREQ(m_maps.GetActiveMapName(), "Mouse");
}
}  // namespace
