// J2_FunctionControlMap.h - the controller functions the radio reads each frame.
//
// The controller subsystem maps the pilot's physical controls (transmitter axes, joystick
// buttons, keys) to 29 named functions. The radio asks it for a function's analogue value or
// switch state and whether the active map has that function at all. This is the least of it
// the model needs: a table of values and presence flags that the controller code (or a test
// harness) fills. Without a manager every function is absent.
#pragma once

// The controller functions, by number.
enum
{
    FN_ROLL = 0,
    FN_PITCH = 1,
    FN_THROTTLE = 2,
    FN_YAW = 3,
    FN_FLIGHT_MODE = 4,
    FN_COURSE_LOCK = 5,
    FN_ALT_HOLD = 6,
    FN_RTH = 7,
    FN_THROTTLE_HOLD = 8,
    FN_LOW_SPEED_MODE = 9,
    FN_CAM_PAN = 10,
    FN_CAM_TILT = 11,
    FN_CAM_ROLL = 12,
    FN_CAM_HFOV = 13,
    FN_FPV_CAMERA_STABILISER = 14,
    FN_FPV_CAMERA_GIMBAL_CENTER = 15,
    FN_CAM_SELECT = 16,
    FN_CAM_TAKE_PHOTO = 17,
    FN_ARM_MOTOR = 18,
    FN_RETRACTS = 19,
    FN_FLAPS = 20,
    FN_BRAKES = 21,
    FN_LIGHTS = 22,
    FN_PARACHUTE = 23,
    FN_RESET_MODEL_POSITION = 24,
    FN_TIME_MACHINE = 25,
    FN_MOUSE_EMULATION_FROM_TX = 26,
    FN_PLUGIN_1 = 27,
    FN_PLUGIN_2 = 28,
    FN_COUNT = 29
};

class CFunctionControlMapManager
{
public:
    CFunctionControlMapManager();

    // The function's analogue value (-1..1); *pPresent tells whether the active map has it.
    float GetFunctionValue(int function, bool* pPresent) const;
    // The function's switch state (on above 0.5); *pPresent as above.
    bool GetFunctionSwitch(int function, bool* pPresent) const;
    // Stick mode 1..4 of the active map; 2 for the mouse, the keys or no map.
    int GetTxMode() const { return m_nTxMode; }

    // Filled by the controller code each frame (or by a test): the value marks the function
    // present.
    void SetFunctionValue(int function, float value);
    void SetFunctionPresent(int function, bool present);
    void ClearAll();

    int m_nTxMode;

private:
    float m_afValues[FN_COUNT];
    bool m_abPresent[FN_COUNT];
};

// Null while no controller manager exists: every function then reads absent and 0.
extern CFunctionControlMapManager* g_pFunctionControlMapManager;
