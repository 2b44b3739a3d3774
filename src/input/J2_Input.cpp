// J2_Input.cpp - the input hub (see J2_Input.h).
#include "input/J2_Input.h"

#include <cmath>

#include "core/ConfigSet.h"
#include "core/DebugView.h"
#include "core/FrameClockHooks.h"
#include "core/Log.h"
#include "core/Str.h"
#include "core/TimeStatistic.h"
#include "core/Translator.h"
#include "core/Win_Services.h"
#include "graphics/GR_Cursor.h"
#include "graphics/Win_Window.h"
#include "input/J2_Controller.h"
#include "input/J2_DXErrorText.h"
#include "input/J2_FunctionControlMap.h"
#include "input/J2_HeadTracker.h"
#include "input/J2_Joystick.h"
#include "input/J2_KeyEvent.h"
#include "input/J2_KeyboardAxes.h"
#include "input/J2_UserCommands.h"
#include "platform/Plat_Window.h"

// Gathers mouse, keyboard, joystick, controller and head tracker input into one per-frame state
// and one queue of key events. Platform events are buffered in the devices as they arrive; Update
// then advances the devices, adds button and transmitter events to the queue and finally has the
// queue assign its commands. Axes and buttons are read through tables of pointers, which Create
// aims at live device values and DestroyDevices aims back at constant idle values, so the queries
// work before, between and after those calls. Mouse queries share the window position kept in the
// mouse object, and transmitter emulation moves that same position.
CInput* g_pInput = nullptr;

namespace
{
// Holds a copy of the caller's hooks. Members may be null, so each is tested before it is called.
TInputHooks s_Hooks;

// Indexed by axis id, so the order must follow the AXIS_ values; the last entry doubles as the
// name for ids out of range.
const char* const s_AxisNames[INPUT_AXIS_COUNT] = {
    "AXIS_MOUSE_X",    "AXIS_MOUSE_Y",    "AXIS_MOUSE_Z",    "AXIS_KEYBOARD_1", "AXIS_KEYBOARD_2",
    "AXIS_KEYBOARD_3", "AXIS_KEYBOARD_4", "AXIS_KEYBOARD_5", "AXIS_KEYBOARD_6", "AXIS_UNKNOWN"};
// Indexed by button number, the same number that is added to KEY_MOUSE_LEFT to form the pseudo
// key.
const char* const s_ButtonNames[INPUT_BUTTON_COUNT] = {
    "BUTTON_MOUSE_LEFT",   "BUTTON_MOUSE_RIGHT",  "BUTTON_MOUSE_CENTER", "BUTTON_JOYSTICK_1",
    "BUTTON_JOYSTICK_2",   "BUTTON_JOYSTICK_3",   "BUTTON_JOYSTICK_4",   "BUTTON_JOYSTICK_5",
    "BUTTON_JOYSTICK_6",   "BUTTON_JOYSTICK_7",   "BUTTON_JOYSTICK_8",   "BUTTON_JOYSTICK_9",
    "BUTTON_JOYSTICK_10",  "BUTTON_JOYSTICK_11",  "BUTTON_JOYSTICK_12"};

// Idle sources shared by table entries with no device behind them. Readers can then dereference an
// entry without a null test.
const float s_Zero = 0.0f;
const uint8_t s_Released = 0;

// The stick functions the channels-still check sums: the four sticks, the flight mode, the
// camera pan and tilt and the gimbal centre.
const int s_StillFunctions[] = {0, 1, 2, 3, 4, 10, 11, 15};
// A stick sum that changes by more than this restarts the channels-still clock.
const float CHANNELS_STILL_THRESHOLD = 0.1f;

// Mouse emulation: stick deflection below this radius is ignored, and a full deflection
// moves the cursor this many pixels per frame.
const float EMULATION_DEAD_ZONE = 0.1f;
const float EMULATION_PIXELS_PER_FRAME = 40.0f;
// Stick z presses a button beyond the press threshold and releases it inside the release
// threshold; between them nothing changes, so a trembling thumb does not click.
const float EMULATION_PRESS = 0.25f;
const float EMULATION_RELEASE = 0.2f;

// Gives 0 without a manager. The present flag is dropped here, unlike in FunctionOn, which also
// requires it to be set.
float FunctionValue(int function)
{
    bool present = false;
    return g_pFunctionControlMapManager ? g_pFunctionControlMapManager->GetFunctionValue(function, &present) : 0.0f;
}

bool FunctionOn(int function)
{
    bool present = false;
    return g_pFunctionControlMapManager && g_pFunctionControlMapManager->GetFunctionSwitch(function, &present) &&
           present;
}

bool IsModelLoaded() { return !s_Hooks.isModelLoaded || s_Hooks.isModelLoaded(); }

// A plain function, since the reader registered in Create takes no object. Without a hub, x and y
// keep the caller's values.
void ReadHubMousePos(int& x, int& y)
{
    if (g_pInput)
        g_pInput->GetMousePos(x, y);
}

// Declared ahead of its definition because Create registers it as the key-down listener.
void OfferToSequences(void* context, int key);
}  // namespace

void SetInputHooks(const TInputHooks& hooks) { s_Hooks = hooks; }

int GetInputAxisByName(const char* name)
{
    for (int i = 0; i < INPUT_AXIS_COUNT; ++i)
        if (StrEquals(s_AxisNames[i], name))
            return i;
    // Unknown names get a valid index as well, so the result can go straight into the axis tables.
    return AXIS_UNKNOWN;
}

const char* GetInputAxisName(int id)
{
    return (id >= 0 && id < INPUT_AXIS_COUNT) ? s_AxisNames[id] : s_AxisNames[AXIS_UNKNOWN];
}

const char* GetInputButtonName(int index)
{
    return (index >= 0 && index < INPUT_BUTTON_COUNT) ? s_ButtonNames[index] : "";
}

// Each sequence is given the address of the global flag that belongs to it. The tables are filled
// here so that a hub whose Create failed still reads as idle.
CInput::CInput()
    : m_PluginDeveloperSequence("GUFTHEMPYK", &g_bPluginDeveloperMode),
      m_DeveloperSequence("WINKAPLOTZUMEHV", &g_bDeveloperMode)
{
    for (int i = 0; i < INPUT_AXIS_COUNT; ++i)
        m_AxisSources[i] = &s_Zero;
    for (int i = 0; i < INPUT_BUTTON_COUNT; ++i)
        m_ButtonSources[i] = &s_Released;
    // Starts the clock now; from its zero initial value the channels would seem to have been still
    // since time zero.
    m_ChannelsStillSince = GetInputTime();
    SetCursorDebugCommand(UC_DEBUG_CURSOR);
}

CInput::~CInput() { DestroyDevices(); }

bool CInput::Create(void* window)
{
    if (!window)
    {
        LogMsg(__LINE__, "src\\J2_Input", LOGF_ERROR, "DX", "%s(%d): %s %s", "src\\J2_Input", __LINE__,
               "DirectInput8Create", GetDXErrorText(DIERR_NOTINITIALIZED));
        ShowMessageBox("Failed to create DirectInput8", "Korvane RC");
        return false;
    }
    // The head tracker first: with a device named in the settings its link starts searching.
    delete m_pHeadTracker;
    // The old tracker is deleted just before, so a repeated Create does not leak one.
    m_pHeadTracker = new CHeadTracker;
    if (g_pConfigPropertySet && !g_pConfigPropertySet->m_HeadTrackerDevice.IsEmpty())
        m_pHeadTracker->GetLink()->StartSearching(g_pConfigPropertySet->m_HeadTrackerDevice);
    m_Keyboard.Create(window);
    m_Keyboard.SetKeyDownListener(OfferToSequences, this);
    m_Mouse.Create(window);
    const int range = g_pConfigPropertySet ? g_pConfigPropertySet->m_MouseRangePixels : 0;
    // A range of 0 would divide by zero, so it falls back to 100, as do missing settings; a range
    // of 200 gives a scale of 0.005.
    m_Mouse.SetScale(1.0f / float(range != 0 ? range : 100));
    // These addresses point into this object's own mouse member, so they stay valid as long as the
    // hub does, and a copied hub would point into the original.
    m_AxisSources[AXIS_MOUSE_X] = &m_Mouse.m_Axis.x;
    m_AxisSources[AXIS_MOUSE_Y] = &m_Mouse.m_Axis.y;
    m_AxisSources[AXIS_MOUSE_Z] = &m_Mouse.m_Axis.z;
    // The keyboard axes must exist before Create runs; otherwise these entries stay at zero, as
    // nothing here binds them later.
    for (int i = 0; i < KEYBOARD_AXIS_COUNT; ++i)
        m_AxisSources[AXIS_KEYBOARD_1 + i] = g_pKeyboardAxes ? &g_pKeyboardAxes->GetAxis(i).value : &s_Zero;
    // Only the first entries are bound to the mouse; the joystick entries keep the released source
    // from the constructor.
    for (int i = 0; i < CMouse::BUTTONS; ++i)
        m_ButtonSources[i] = &m_Mouse.m_Buttons[i];
    SetInputMousePosReader(ReadHubMousePos);
    m_bCreated = true;
    return true;
}

void CInput::DestroyDevices()
{
    // Makes a second call harmless, such as the destructor's after an explicit shutdown.
    if (!m_bCreated)
        return;
    delete m_pHeadTracker;
    m_pHeadTracker = nullptr;
    m_Keyboard.Destroy();
    m_Mouse.Destroy();
    // Entries are aimed back at the constants so that later queries read zero and released rather
    // than the last device state.
    for (int i = 0; i < INPUT_AXIS_COUNT; ++i)
        m_AxisSources[i] = &s_Zero;
    for (int i = 0; i < INPUT_BUTTON_COUNT; ++i)
        m_ButtonSources[i] = &s_Released;
    SetInputMousePosReader(nullptr);
    m_bCreated = false;
}

CKeyEventQueue& CInput::GetKeyEventQueue() { return ::GetKeyEventQueue(); }

void CInput::OnPlatformEvent(const TPlatEvent& ev)
{
    switch (ev.type)
    {
    case PLAT_EV_KEY:
        if (!ev.c)   // the system's repeats: the keyboard makes its own
            m_Keyboard.BufferEvent(ev.a, ev.b != 0);
        break;
    case PLAT_EV_MOUSE_MOVE:
        // One move event feeds two values: the absolute window position for the cursor and the
        // relative motion for the mouse axes. Holding the cursor stops only the first, so the axes
        // still respond.
        OnWindowMouseMove(ev.a, ev.b);
        m_Mouse.BufferMotion(ev.c, ev.d);
        break;
    case PLAT_EV_MOUSE_BUTTON:
        m_Mouse.BufferButton(ev.a, ev.b != 0);
        break;
    case PLAT_EV_MOUSE_WHEEL:
        if (ev.a)
            m_Mouse.BufferWheel(ev.a);
        break;
    default:
        break;
    }
}

void InputOnPlatformEvent(const TPlatEvent& ev)
{
    if (g_pInput)
        g_pInput->OnPlatformEvent(ev);
}

namespace
{
void OfferToSequences(void* context, int key) { static_cast<CInput*>(context)->OfferKeyToSequences(key); }
}  // namespace

// Both sequences are offered the key before the results are combined. Calling them inside the ||
// would skip the second whenever the first completes, and it would miss that key.
void CInput::OfferKeyToSequences(int key)
{
    const double now = GetInputTime();
    const bool pluginDeveloper = m_PluginDeveloperSequence.Offer(key, now);
    const bool developer = m_DeveloperSequence.Offer(key, now);
    if ((pluginDeveloper || developer) && s_Hooks.onDeveloperModeOn)
        s_Hooks.onDeveloperModeOn();
}

void CInput::Update()
{
    bool gotKeys = false;
    if (m_pHeadTracker)
    {
        TimeStat_Start("HeadTracker");
        m_pHeadTracker->Update();
        TimeStat_Stop("HeadTracker");
    }
    TimeStat_Start("Keyboard");
    m_Keyboard.Update(&gotKeys);
    TimeStat_Stop("Keyboard");
    TimeStat_Start("Mouse");
    // The mouse takes the keyboard's flags, so the keyboard has to be updated first to give this
    // frame's modifiers.
    m_Mouse.Update(m_Keyboard.GetFlags());
    TimeStat_Stop("Mouse");
    m_bInputLost[0] = m_Keyboard.WasLostThisFrame() || m_Mouse.WasLostThisFrame();
    if (g_pJoystickManager)
    {
        TimeStat_Start("JoystickManager");
        g_pJoystickManager->Update();
        TimeStat_Stop("JoystickManager");
        m_bInputLost[1] = g_pJoystickManager->WasJoystickLostThisFrame();
    }
    if (g_pControllerManager)
    {
        TimeStat_Start("ControllerManager");
        g_pControllerManager->Update();
        TimeStat_Stop("ControllerManager");
    }
    // Transmitter commands and emulated clicks are queued here, after the managers have been
    // updated and before AssignCommands goes over the queue.
    UpdateTransmitterCommands();
    // Runs after the emulation, so a held position wins over a cursor move made by the sticks in
    // the same frame.
    if (m_HeldX != -1)
        SetCursorPosScreen(m_HeldX, m_HeldY);
    UpdateButtonKeys();
    // Must follow every push in this Update; an event queued later would miss this pass.
    GetKeyEventQueue().AssignCommands();
    UpdateChannelsStill();
}

// Used for the emulated buttons, which are not in the source table, so UpdateButtonKeys neither
// sees nor repeats them. A push carries a press or a going-up flag only.
void CInput::PushButton(int index, bool down)
{
    const uint32_t flags = m_Keyboard.GetFlags() | (down ? KEYF_PRESS : KEYF_GOING_UP);
    GetKeyEventQueue().PushKey(KEY_MOUSE_LEFT + index, 0.0f, flags);
}

// Compares each button with its state in the previous frame: up to down queues a press, down to
// down a held event, down to up a release, and up to up nothing. A button held for three frames
// and then let go gives one press, two held events and one release.
void CInput::UpdateButtonKeys()
{
    const double now = GetInputTime();
    const uint32_t base = m_Keyboard.GetFlags();
    CKeyEventQueue& queue = GetKeyEventQueue();
    for (int i = 0; i < INPUT_BUTTON_COUNT; ++i)
    {
        const bool down = *m_ButtonSources[i] != 0, wasDown = m_PrevButtons[i] != 0;
        if (down && !wasDown)
        {
            queue.PushKey(KEY_MOUSE_LEFT + i, 0.0f, base | KEYF_PRESS);
            // Restarts this button's repeat timing, so a new press does not inherit the count of
            // an earlier one. IsRepeatDue receives both values by address.
            m_RepeatTime[i] = now;
            m_RepeatCount[i] = 0;
        }
        else if (down)
        {
            uint32_t flags = base | KEYF_IS_DOWN;
            if (IsRepeatDue(now, &m_RepeatTime[i], &m_RepeatCount[i]))
                flags |= KEYF_AUTO_REPEAT;
            queue.PushKey(KEY_MOUSE_LEFT + i, 0.0f, flags);
        }
        else if (wasDown)
            queue.PushKey(KEY_MOUSE_LEFT + i, 0.0f, base | KEYF_GOING_UP);
    }
    for (int i = 0; i < INPUT_BUTTON_COUNT; ++i)
        m_PrevButtons[i] = *m_ButtonSources[i];
}

// Handles the reset switch and then the mouse emulation. Both need a loaded model, so unloading it
// also clears the reset latch, and a switch left on acts again once a model is loaded.
void CInput::UpdateTransmitterCommands()
{
    const bool model = IsModelLoaded();
    // One reset per movement of the switch: the latch holds until the switch goes off.
    if (model && FunctionOn(FN_RESET_MODEL_POSITION))
    {
        if (!m_bResetLatch)
        {
            CKeyEventQueue& queue = GetKeyEventQueue();
            const TKeyEventQueueHooks& qh = GetKeyEventQueueHooks();
            // Recharging is left out while a game runs. It is queued ahead of the reset, and a
            // missing hook counts as no game running.
            if (!(qh.isGameRunning && qh.isGameRunning()))
                queue.PushCommand(UC_MODEL_FUEL_BATT_RECHARGE, KEYF_PRESS);
            queue.PushCommand(UC_MODEL_RESET_POSITION, KEYF_PRESS);
            if (s_Hooks.showMessage && g_pTranslator)
                s_Hooks.showMessage(g_pTranslator->GetText("IDS_FDBK_RESET_MODEL_COMMAND_FROM_TRANSMITTER"), 2.0f);
            m_bResetLatch = true;
        }
    }
    else
        m_bResetLatch = false;

    m_bMouseEmulation = model && FunctionOn(FN_MOUSE_EMULATION_FROM_TX);
    // In an inactive window the sticks must not move the system cursor. The emulation flag stays
    // set, so the emulated buttons keep their state meanwhile.
    if (m_bMouseEmulation && WIN_IsAppActive() && g_pFunctionControlMapManager)
    {
        const int mode = g_pFunctionControlMapManager->GetTxMode();
        // The transmitter mode decides which of functions 0 and 3 moves the cursor sideways; the
        // other one presses the buttons. Function 1 is vertical in all four modes.
        if (mode == 1 || mode == 4)
            EmulateMouse(FunctionValue(3), FunctionValue(1), FunctionValue(0));
        else if (mode == 2 || mode == 3)
            EmulateMouse(FunctionValue(0), FunctionValue(1), FunctionValue(3));
    }
    if (!m_bMouseEmulation)
        m_EmulatedButtons[0] = m_EmulatedButtons[1] = 0;
    m_bOverride[0] = m_bOverride[1] = m_bMouseEmulation;
    SetCursorShape(CURSOR_MOUSE_TX, m_bMouseEmulation);
}

void CInput::EmulateMouse(float x, float y, float z)
{
    const float r2 = x * x + y * y;
    // Compares squares to avoid the root: 0.01 is the dead zone radius 0.1 squared. It also keeps
    // r away from zero in the divisions below.
    if (r2 > 0.01f)
    {
        const float r = std::sqrt(r2);
        // Shortens the deflection by the dead zone along its own direction, so motion starts from
        // zero at the edge instead of jumping. For x = 0.6, y = 0 this leaves 0.5, which is 20
        // pixels per frame.
        x -= EMULATION_DEAD_ZONE * x / r;
        y -= EMULATION_DEAD_ZONE * y / r;
    }
    else
        x = y = 0.0f;
    const int w = WIN_GetClientWidth(), h = WIN_GetClientHeight();
    int nx = m_Mouse.m_WinX + int(x * EMULATION_PIXELS_PER_FRAME);
    // Window y grows downwards, so the stick value is negated. The cast cuts towards zero, so a
    // remainder below 0.025 moves nothing.
    int ny = m_Mouse.m_WinY + int(-y * EMULATION_PIXELS_PER_FRAME);
    nx = nx < 0 ? 0 : (nx > w - 1 ? w - 1 : nx);
    ny = ny < 0 ? 0 : (ny > h - 1 ? h - 1 : ny);
    // Skipping an unchanged position leaves the cursor to the real mouse while the stick rests.
    if (nx != m_Mouse.m_WinX || ny != m_Mouse.m_WinY)
        SetMousePos(nx, ny);
    for (int i = 0; i < 2; ++i)
    {
        // Negative z is the left button (index 0), positive z the right one. The state array makes
        // a press go out once, however long the stick is held over.
        const bool press = i == 0 ? z < -EMULATION_PRESS : z > EMULATION_PRESS;
        if (press && !m_EmulatedButtons[i])
        {
            m_EmulatedButtons[i] = 1;
            PushButton(i, true);
        }
    }
    if (z > -EMULATION_RELEASE && z < EMULATION_RELEASE)
        for (int i = 0; i < 2; ++i)
            if (m_EmulatedButtons[i])
            {
                m_EmulatedButtons[i] = 0;
                PushButton(i, false);
            }
}

void CInput::UpdateChannelsStill()
{
    float sum = 0.0f;
    for (int f : s_StillFunctions)
        sum += FunctionValue(f);
    // The comparison is with the previous frame's sum, so a change of 0.05 per frame leaves the
    // clock running, while a jump of 0.2 restarts it.
    if (std::fabs(sum - m_ChannelSum) > CHANNELS_STILL_THRESHOLD)
        m_ChannelsStillSince = GetInputTime();
    m_ChannelSum = sum;
}

double CInput::GetChannelsStillSeconds() const { return GetInputTime() - m_ChannelsStillSince; }

void CInput::GetMousePos(int& x, int& y) const
{
    x = m_Mouse.m_WinX;
    y = m_Mouse.m_WinY;
}

// Fractions of the client area: in a width of 1000, x = 250 gives 0.25. A zero size, as with a
// minimised window, gives 0 instead of a division by zero.
void CInput::GetMousePosNormalised(float& fx, float& fy) const
{
    const int w = WIN_GetClientWidth(), h = WIN_GetClientHeight();
    fx = w > 0 ? float(m_Mouse.m_WinX) / float(w) : 0.0f;
    fy = h > 0 ? float(m_Mouse.m_WinY) / float(h) : 0.0f;
}

void CInput::GetMouseScreenPos(int& x, int& y) const
{
    x = WIN_ClientToScreenX(m_Mouse.m_WinX);
    y = WIN_ClientToScreenY(m_Mouse.m_WinY);
}

bool CInput::IsMouseScreenXBelow(int limit) const
{
    int x, y;
    GetMouseScreenPos(x, y);
    return x < limit;
}

// On a 1920 x 1080 display the margins are 448 and 156, so the window position (500, 200) becomes
// (52, 44). Positions outside the centred area give negative or larger values; nothing is clamped.
void CInput::GetMousePosInDesignArea(int& x, int& y) const
{
    const TWinRect display = WIN_GetDisplayRect(0);
    x = m_Mouse.m_WinX - (display.w - 1024) / 2;
    y = m_Mouse.m_WinY - (display.h - 768) / 2;
}

int CInput::IsMouseInRect(int left, int top, int w, int h) const
{
    const int x = m_Mouse.m_WinX, y = m_Mouse.m_WinY;
    // The right and bottom edges are excluded, so a point on the border of two adjoining
    // rectangles belongs to one of them only.
    return (x >= left && x < left + w && y >= top && y < top + h) ? 1 : 0;
}

bool CInput::IsMouseButtonDown(int n) const
{
    // During emulation the real buttons are ignored, and the centre button reads as up.
    if (m_bMouseEmulation)
        return (n == 0 || n == 1) && m_EmulatedButtons[n];
    return n >= 0 && n < CMouse::BUTTONS && *m_ButtonSources[n] != 0;
}

// Stores screen coordinates, which Update passes to SetCursorPosScreen, so the cursor stays put on
// the screen even if the window moves.
void CInput::HoldMousePos() { GetMouseScreenPos(m_HeldX, m_HeldY); }

void CInput::OnWindowMouseMove(int x, int y)
{
    // While held, reported moves are dropped, so the window position that the queries return does
    // not follow the mouse.
    if (m_HeldX != -1)
        return;
    m_Mouse.OnWindowPosition(x, y);
}

// Changes the mouse object and the system cursor together, so the stored position and the visible
// cursor agree.
void CInput::SetMousePos(int x, int y)
{
    m_Mouse.SetWindowPos(x, y);
    SetCursorPosClient(x, y);
}

bool CInput::IsShiftDown() const { return (m_Keyboard.GetFlags() & KEYF_SHIFT) != 0; }

float CInput::GetInputAxisValue(int id) const
{
    return (id >= 0 && id < INPUT_AXIS_COUNT) ? *m_AxisSources[id] : 0.0f;
}

// Gives the address so that a caller can read the live value each frame. Create and DestroyDevices
// change the table, so a pointer fetched before either call may no longer be the current source.
const float* CInput::GetInputAxisSource(int id) const
{
    return (id >= 0 && id < INPUT_AXIS_COUNT) ? m_AxisSources[id] : &s_Zero;
}

uint8_t CInput::GetButtonState(int index) const
{
    // An index out of range reads as released.
    return (index >= 0 && index < INPUT_BUTTON_COUNT) ? *m_ButtonSources[index] : 0;
}

// Appends to the text without clearing it. It reads through the same source tables as the queries,
// so it shows the values that callers get.
void CInput::DebugText(CStr* pText) const
{
    for (int i = 0; i < INPUT_AXIS_COUNT; ++i)
        pText->AppendFormat("%s=%3.3f\n", s_AxisNames[i], double(*m_AxisSources[i]));
    for (int i = 0; i < INPUT_BUTTON_COUNT; ++i)
        pText->AppendFormat("%s=%i\n", s_ButtonNames[i], int(*m_ButtonSources[i]));
    pText->Append("\n");
    pText->AppendFormat("Mouse Still: %.2f       ", GetMouseStillSeconds());
    pText->AppendFormat("Keyboard Still: %.2f    ", GetKeyboardStillSeconds());
    pText->AppendFormat("Channels Still: %.2f\n\n", GetChannelsStillSeconds());
    m_Mouse.DebugText(pText, m_Keyboard.GetFlags());
}
