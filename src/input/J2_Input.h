// J2_Input.h - the input hub: the program's one input object, g_pInput.
//
// It owns the keyboard and mouse devices (and through the keyboard the key-event queue).
// Once per frame, before the key chain delivers the queue, Update reads every input source
// in a fixed order, turns the mouse buttons into key events with auto-repeat, lets the
// transmitter reset the model and drive the mouse, and assigns the user commands to the
// queued key events. It also offers the mouse and keyboard queries that screens, views and
// cameras use, the input axes (mouse and keyboard axes by id) and the stillness clocks.
//
// The window hands its input events to InputOnPlatformEvent as they arrive (the window
// pump's input hook); nothing here waits or polls the system.
#pragma once

#include <cstdint>

#include "input/J2_Keyboard.h"
#include "input/J2_Mouse.h"

class CStr;
class CKeyEventQueue;
class CHeadTracker;
struct TPlatEvent;

// Input axis ids: the keys of "AXIS_KEYBOARD" blocks and of the function maps' sources.
enum
{
    AXIS_MOUSE_X = 0,
    AXIS_MOUSE_Y = 1,
    AXIS_MOUSE_Z = 2,
    // AXIS_KEYBOARD_1 .. AXIS_KEYBOARD_6 = 3..8 and AXIS_UNKNOWN = 9 (J2_KeyboardAxes.h)
    INPUT_AXIS_COUNT = 10,
    INPUT_BUTTON_COUNT = 15,   // pseudo keys 256..270: three mouse buttons, twelve joystick buttons
};

// "AXIS_MOUSE_X" .. "AXIS_UNKNOWN": the id of an exact name, 9 when none.
int GetInputAxisByName(const char* name);
const char* GetInputAxisName(int id);
const char* GetInputButtonName(int index);

// What the hub reads of higher floors. Null members: no model counts as loaded (nothing
// from the transmitter), nothing is shown or played.
struct TInputHooks
{
    bool (*isModelLoaded)() = nullptr;
    // The main message board: a text for some seconds.
    void (*showMessage)(const char* text, float seconds) = nullptr;
    // A hidden sequence switched a developer mode on: the top menu is rebuilt, a sound plays.
    void (*onDeveloperModeOn)() = nullptr;
};
void SetInputHooks(const TInputHooks& hooks);

class CInput
{
public:
    CInput();
    ~CInput();
    CInput(const CInput&) = delete;
    CInput& operator=(const CInput&) = delete;

    // Start-up, once, after the window exists: the head tracker, the keyboard, then the mouse. Without a
    // window the failure is logged and shown, and the program goes on without key events.
    bool Create(void* window);
    // Once per frame from the main object's Run, before the key chain delivers the queue.
    void Update();
    // Program end: the devices go.
    void DestroyDevices();
    // The window's input events, in arrival order (the window pump's input hook).
    void OnPlatformEvent(const TPlatEvent& ev);

    CKeyEventQueue& GetKeyEventQueue();
    // Null before Create and after DestroyDevices.
    CHeadTracker* GetHeadTracker() { return m_pHeadTracker; }
    CKeyboard& GetKeyboard() { return m_Keyboard; }
    CMouse& GetMouse() { return m_Mouse; }

    // ---- stillness
    double GetKeyboardStillSeconds() const { return m_Keyboard.GetStillSeconds(); }
    double GetMouseStillSeconds() const { return m_Mouse.GetStillSeconds(); }
    double GetChannelsStillSeconds() const;

    // ---- mouse
    void GetMousePos(int& x, int& y) const;
    int GetMouseX() const { return m_Mouse.m_WinX; }
    void GetMousePosNormalised(float& fx, float& fy) const;
    void GetMouseScreenPos(int& x, int& y) const;
    bool IsMouseScreenXBelow(int limit) const;
    // Relative to a 1024 x 768 area centred in the display rectangle.
    void GetMousePosInDesignArea(int& x, int& y) const;
    // 1 when x in [left, left + w) and y in [top, top + h).
    int IsMouseInRect(int left, int top, int w, int h) const;
    // Button n (0 left, 1 right, 2 centre); the transmitter's buttons while it drives the mouse.
    bool IsMouseButtonDown(int n) const;
    // Keeps the cursor where it is: every Update puts it back there.
    void HoldMousePos();
    void ReleaseMouseHold() { m_HeldX = -1; }
    bool IsMouseHeld() const { return m_HeldX != -1; }
    void OnWindowMouseMove(int x, int y);
    void SetMousePos(int x, int y);
    // All buttons up (screen switches).
    void ClearMouseDrag() { m_Mouse.ClearButtons(); }

    // ---- keyboard
    uint32_t GetKeyboardFlags() const { return m_Keyboard.GetFlags(); }
    bool IsShiftDown() const;
    bool IsCapsLockOn() const { return m_Keyboard.IsCapsLockOn(); }

    // ---- input axes and buttons
    float GetInputAxisValue(int id) const;
    const float* GetInputAxisSource(int id) const;
    uint8_t GetButtonState(int index) const;

    // ---- what the fly screen reads
    // Input lost this frame: [0] the keyboard or mouse lost the window's focus (and started
    // again from all keys up); [1] a controller in use was unplugged or lost.
    bool IsInputLost(int which) const { return which >= 0 && which < 2 && m_bInputLost[which]; }
    // The transmitter overrides the user's pointer: [0] its sticks move the cursor, [1] its
    // emulated buttons stand in for the mouse buttons. Both follow the emulation function.
    bool IsOverride(int which) const { return which >= 0 && which < 2 && m_bOverride[which]; }

    // The transmitter's mouse: x, y stick values move the cursor, z presses the buttons.
    void EmulateMouse(float x, float y, float z);

    void DebugText(CStr* pText) const;
    // Every key that goes down on the keyboard: the two hidden sequences that switch the
    // developer modes on.
    void OfferKeyToSequences(int key);

private:
    void UpdateTransmitterCommands();
    void UpdateButtonKeys();
    void UpdateChannelsStill();
    void PushButton(int index, bool down);

    CHeadTracker* m_pHeadTracker = nullptr;   // owned; read first in each Update
    CKeyboard m_Keyboard;
    CMouse m_Mouse;
    bool m_bCreated = false;
    int m_HeldX = -1, m_HeldY = -1;         // screen position held, x = -1: none
    const float* m_AxisSources[INPUT_AXIS_COUNT] = {};
    const uint8_t* m_ButtonSources[INPUT_BUTTON_COUNT] = {};
    uint8_t m_PrevButtons[INPUT_BUTTON_COUNT] = {};
    double m_RepeatTime[INPUT_BUTTON_COUNT] = {};
    int m_RepeatCount[INPUT_BUTTON_COUNT] = {};
    uint8_t m_EmulatedButtons[2] = {};
    bool m_bResetLatch = false;
    bool m_bMouseEmulation = false;
    bool m_bInputLost[2] = {};
    bool m_bOverride[2] = {};
    float m_ChannelSum = 0.0f;
    double m_ChannelsStillSince = 0.0;
    CKeySequence m_PluginDeveloperSequence;
    CKeySequence m_DeveloperSequence;
};

// Null until the main object creates the hub.
extern CInput* g_pInput;

// The window pump's input hook: hands the event to g_pInput (dropped when there is none).
void InputOnPlatformEvent(const TPlatEvent& ev);
