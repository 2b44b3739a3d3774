// T_RadioChannels.cpp - the channel table and the stage operations of the radio.
#include "parts/T_RadioChannels.h"

#include <cmath>

#include "core/FrameClock.h"
#include "core/MathUtil.h"
#include "input/J2_FunctionControlMap.h"

namespace
{
// Turns the pilot's controls into the radio's OUT values by running one table of channels through
// a fixed series of stages. RunStages drives it: ReadSticks fills the first stage, CopyStage
// carries each row into the next and lets injected values replace the copied ones, and expo,
// trims, mixes and forced modes then change the row in place. Key commands only store a held
// value, which the next run puts into the KEY stage until the pilot moves the mapped control. The
// toggles and the switch-on events read OUT as the previous run left it, so OUT has to survive
// between runs.
enum { KIND_NONE = 0, KIND_VALUE = 1, KIND_SWITCH = 2 };
const float NONE = CRadioChannels::NO_HELD;

// One row per channel, found by channel index. It ties the channel to a controller function and
// says how that function is read and what value is held when no control is mapped to it.
struct TChannelInfo
{
    const char* debugName;
    const char* rxName;
    int function;
    // Selects the reader in ReadSticks: KIND_VALUE takes the analogue value, KIND_SWITCH gives 1
    // or 0, and KIND_NONE reads nothing.
    int kind;
    float heldIfAbsent;  // NONE: no default
};

// The row order must follow the RCH_ indexes, since every lookup uses the channel number directly.
const TChannelInfo s_Channels[RCH_COUNT] = {
    {" AIL", "Ch1-Aileron", FN_ROLL, KIND_VALUE, NONE},
    {" ELV", "Ch2-Elevator", FN_PITCH, KIND_VALUE, NONE},
    {" THR", "Ch3-Throttle", FN_THROTTLE, KIND_VALUE, NONE},
    {" RUD", "Ch4-Rudder", FN_YAW, KIND_VALUE, NONE},
    {"   4", "Ch5", 0, KIND_NONE, NONE},
    {"   5", "Ch6", 0, KIND_NONE, NONE},
    {"   6", "Ch7", 0, KIND_NONE, NONE},
    {"   7", "Ch8", 0, KIND_NONE, NONE},
    {"   8", "Ch9", 0, KIND_NONE, NONE},
    {"GEAR", "Ch10-Retracts", FN_RETRACTS, KIND_SWITCH, -1.0f},
    {"FLAP", "Ch11-Flaps", FN_FLAPS, KIND_VALUE, 1.0f},
    {" PAN", "Ch12-FPV-Pan", FN_CAM_PAN, KIND_VALUE, 0.0f},
    {"TILT", "Ch13-FPV-Tilt", FN_CAM_TILT, KIND_VALUE, 0.0f},
    {"BRKE", "Ch14-Brakes", FN_BRAKES, KIND_VALUE, 1.0f},
    {"SPOI", "Ch15-Spoilers", 0, KIND_NONE, NONE},
    {" RTH", "Ch16-TBD", FN_RTH, KIND_SWITCH, -1.0f},
    {" FTS", "Ch17-Parachute", FN_PARACHUTE, KIND_SWITCH, -1.0f},
    {"MODE", "Ch18-Flight-Mode", FN_FLIGHT_MODE, KIND_VALUE, -1.0f},
    {"AP_A", "Ch19-ALT-Hold", FN_ALT_HOLD, KIND_SWITCH, -1.0f},
    {"AP_T", "Ch20-FPV-Tilt-Hold", FN_FPV_CAMERA_STABILISER, KIND_SWITCH, 1.0f},
    {" RST", "Ch21-Reset-Model", FN_RESET_MODEL_POSITION, KIND_SWITCH, -1.0f},
    {"MOUS", "Ch22-MouseTX", FN_MOUSE_EMULATION_FROM_TX, KIND_SWITCH, -1.0f},
    {"PLG1", "Ch23-Plugin-1", FN_PLUGIN_1, KIND_VALUE, -1.0f},
    {"PLG2", "Ch24-Plugin-2", FN_PLUGIN_2, KIND_VALUE, -1.0f},
    {"TH_H", "Ch25-Throttle-Hold", FN_THROTTLE_HOLD, KIND_SWITCH, -1.0f},
    {"CARE", "Ch26-CourseLock", FN_COURSE_LOCK, KIND_SWITCH, -1.0f},
    {"ROLL", "Ch27-FPV-Roll", FN_CAM_ROLL, KIND_VALUE, 0.0f},
    {"LGHT", "Ch28-Lights", FN_LIGHTS, KIND_SWITCH, 1.0f},
    {"ZOOM", "Ch29-FPV-HFOV", FN_CAM_HFOV, KIND_VALUE, -1.0f},
    {"GRST", "Ch30-FPV-GimbalReset", FN_FPV_CAMERA_GIMBAL_CENTER, KIND_SWITCH, 1.0f},
    {"PHOT", "Ch31-FPV-TakePhoto", FN_CAM_TAKE_PHOTO, KIND_SWITCH, -1.0f},
    {"CAM#", "Ch32-FPV-CamSelect", FN_CAM_SELECT, KIND_VALUE, -1.0f},
    {"LOSP", "Ch33-Low-Speed", FN_LOW_SPEED_MODE, KIND_SWITCH, -1.0f},
    {" ARM", "Ch34-Arm-Motor", FN_ARM_MOTOR, KIND_VALUE, -1.0f},
    {"  34", "Ch35-TBD", 0, KIND_NONE, NONE},
    {"  35", "Ch36-TBD", 0, KIND_NONE, NONE},
    {"  36", "Ch37-TBD", 0, KIND_NONE, NONE},
    {"  37", "Ch38-TBD", 0, KIND_NONE, NONE},
    {"  38", "Ch39-TBD", 0, KIND_NONE, NONE},
    {"MIX1", "Ch-Mix1", 0, KIND_NONE, NONE},
    {"MIX2", "Ch-Mix2", 0, KIND_NONE, NONE},
    {"MIX3", "Ch-Mix3", 0, KIND_NONE, NONE},
    {"MIX4", "Ch-Mix4", 0, KIND_NONE, NONE},
    {"MIX5", "Ch-Mix5", 0, KIND_NONE, NONE},
    {"MIX6", "Ch-Mix6", 0, KIND_NONE, NONE},
    {"MIX7", "Ch-Mix7", 0, KIND_NONE, NONE},
    {"MIX8", "Ch-Mix8", 0, KIND_NONE, NONE},
    {"MIX9", "Ch-Mix9", 0, KIND_NONE, NONE},
    {"MX10", "Ch-Mix10", 0, KIND_NONE, NONE},
};

// (channel, function) pairs of the held overrides, in the order they are applied.
const int s_HeldPairs[][2] = {
    {10, 20}, {9, 19},  {13, 21}, {22, 27}, {23, 28}, {18, 6},  {19, 14},
    {29, 15}, {17, 4},  {24, 8},  {32, 9},  {25, 5},  {27, 22}, {30, 17},
    {31, 16}, {28, 13}, {11, 10}, {12, 11}, {16, 23}, {15, 7},  {33, 18},
};

// Same order as the RST_ rows. The longest name has 15 characters, which is the width of the name
// column in DebugPrintStages.
const char* const s_StageNames[RST_COUNT] = {
    "STICKS", "KEY", "PLUGIN_TX_INPUT", "RECORD_REPLAY", "EXP", "AP",
    "OUTOFTRIM", "MIXES_CURVES", "RX", "PLUGIN_RX", "OUT",
};

// The expo factor of a percentage: -0.006 P, as ApplyExpo takes it.
float ExpoFactor(float percent)
{
    // Worked values: 50 percent gives 0.6 - 0.75 * 1.2 = -0.3, 0 gives 0, and -100 gives 0.6.
    return 0.6f - (percent + 100.0f) / 200.0f * 1.2f;
}

float ReadFunctionValue(int function, bool* pPresent)
{
    // Without a map manager every function counts as unmapped and reads 0, so default held values
    // still apply and held keys are not released.
    if (!g_pFunctionControlMapManager)
    {
        if (pPresent)
            *pPresent = false;
        return 0.0f;
    }
    return g_pFunctionControlMapManager->GetFunctionValue(function, pPresent);
}
}  // namespace

float TChannelHysteresis::Filter(float v)
{
    // A resting control leaves the history alone, so a pause does not count as a change of
    // direction.
    if (v == lastInput)
        return output;
    bool falling = v < lastInput;
    bool wasFalling = lastInput < inputBefore;
    float previous = lastInput;
    inputBefore = lastInput;
    lastInput = v;
    if (falling == wasFalling || std::fabs(v - previous) > 0.2f)
        output = v;
    return output;
}

float ApplyDeadZone(float x, float w)
{
    // With no dead zone the value goes through unclamped, unlike the branches below.
    if (w == 0.0f)
        return x;
    if (x > 0.0f)
    {
        if (x >= 1.0f)
            return 1.0f;
        // Rescaling from the edge of the zone avoids a step there: with w = 0.01, 0.01 gives 0 and
        // 0.505 gives 0.495 / 0.99 = 0.5.
        return x <= w ? 0.0f : (x - w) / (1.0f - w);
    }
    if (x <= -1.0f)
        return -1.0f;
    return x >= -w ? 0.0f : (x + w) / (1.0f - w);
}

CRadioChannels::CRadioChannels() : m_nSelectedCamera(0), m_bFlapStepDown(1)
{
    for (int s = 0; s < RST_COUNT; ++s)
        for (int c = 0; c < RCH_COUNT; ++c)
        {
            // MODE starts at -1 because 0 would select the second flight mode if OUT were read
            // before the first run.
            m_aafStages[s][c] = c == RCH_MODE ? -1.0f : 0.0f;
            m_aafPending[s][c] = NO_PENDING;
            m_aafTaken[s][c] = NO_PENDING;
        }
    for (int c = 0; c < RCH_COUNT; ++c)
        m_afStickSnapshot[c] = c == RCH_MODE ? -1.0f : 0.0f;
}

int CRadioChannels::RadioChannelToFunction(int channel)
{
    return (channel > 0 && channel < RCH_COUNT) ? s_Channels[channel].function : 0;
}

const char* CRadioChannels::GetChannelDebugName(int channel)
{
    return (channel >= 0 && channel < RCH_COUNT) ? s_Channels[channel].debugName : "";
}

const char* CRadioChannels::GetReceiverOutputName(int channel)
{
    return (channel >= 0 && channel < RCH_COUNT) ? s_Channels[channel].rxName : "";
}

int CRadioChannels::FlightModeFromSwitch(float value, int count)
{
    if (count <= 1)
        return 0;
    // With two modes the centre position already selects the second one.
    if (count == 2)
        return value < -0.5f ? 0 : 1;
    if (value < -0.5f)
        return 0;
    // Tested before the upper threshold so that the fourth mode gets its band: 0.5 selects mode 3
    // with four modes, but mode 1 with three.
    if (count >= 4 && value > 0.25f && value <= 0.75f)
        return 3;
    return value > (count >= 4 ? 0.75f : 0.5f) ? 2 : 1;
}

// Each value returned lies inside the band that FlightModeFromSwitch maps back to the same index,
// provided the index is below count. An index outside the known modes falls back to -1, the first
// mode.
float CRadioChannels::FlightModeSwitchValue(int index, int count)
{
    if (count <= 1)
        return -1.0f;
    if (count == 2)
        return index == 0 ? -1.0f : 1.0f;
    if (index == 3 && count >= 4)
        return 0.5f;
    if (index == 2)
        return 1.0f;
    return index == 1 ? 0.0f : -1.0f;
}

void CRadioChannels::SetStageInput(int stage, int channel1, float value)
{
    int channel = channel1 - 1;
    if (stage < 0 || stage >= RST_COUNT || channel < 0 || channel >= RCH_COUNT)
        return;
    // Waits here until CopyStage next fills that stage; a second call before then replaces the
    // first. The stage's own transformation still acts on the value, so a throttle injected at EXP
    // gets expo applied.
    m_aafPending[stage][channel] = value;
}

int CRadioChannels::SetChannelOverride(int channel, float value)
{
    if (channel >= 0 && channel < RCH_COUNT)
        m_aHeld[channel].held = value;
    return channel;
}

float CRadioChannels::ToggleKeyChannel(int channel)
{
    if (channel < 0 || channel >= RCH_COUNT)
        return 0.0f;
    // Toggles from the last computed OUT, not from the held value, so two calls without a run
    // between them give the same result.
    float v = m_aafStages[RST_OUT][channel] >= 0.5f ? -1.0f : 1.0f;
    m_aHeld[channel].held = v;
    return v;
}

float CRadioChannels::StepToggleChannel()
{
    // From OUT = 1 with the step going down, successive runs give 0, then -1, where the direction
    // flips, then 0 and 1 again. Each step needs a run in between to bring OUT up to date.
    float v = m_aafStages[RST_OUT][RCH_FLAP] + (m_bFlapStepDown ? -1.0f : 1.0f);
    // The 0.95 margin snaps a nearly full position to the end and turns the direction there, so
    // the next step moves away from the end.
    if (v > 0.95f)
    {
        v = 1.0f;
        m_bFlapStepDown = 1;
    }
    else if (v < -0.95f)
    {
        v = -1.0f;
        m_bFlapStepDown = 0;
    }
    m_aHeld[RCH_FLAP].held = v;
    return v;
}

void CRadioChannels::SetThreePosKey(int command)
{
    if (command >= 201 && command <= 203)
        m_aHeld[RCH_PLG1].held = 1.0f - static_cast<float>(command - 201);
    else if (command >= 204 && command <= 206)
        m_aHeld[RCH_PLG2].held = 1.0f - static_cast<float>(command - 204);
}

void CRadioChannels::SetDefaultHeldValues()
{
    for (int c = 0; c < RCH_COUNT; ++c)
    {
        const TChannelInfo& info = s_Channels[c];
        if (info.kind == KIND_NONE || info.heldIfAbsent == NONE)
            continue;
        // A value held already (a toggled gear, an armed motor) survives the re-apply that
        // every model edit causes.
        if (m_aHeld[c].held != NO_HELD)
            continue;
        // Only the presence of a mapping matters here; a mapped control supplies its own value
        // through ReadSticks.
        bool present = false;
        ReadFunctionValue(info.function, &present);
        if (!present)
            m_aHeld[c].held = info.heldIfAbsent;
    }
}

void CRadioChannels::ReadSticks()
{
    float* sticks = m_aafStages[RST_STICKS];
    for (int c = 0; c < RCH_COUNT; ++c)
    {
        sticks[c] = 0.0f;
        const TChannelInfo& info = s_Channels[c];
        // Channels without a function stay at 0 here and get other values only from injected
        // inputs or later stages.
        if (info.kind == KIND_NONE)
            continue;
        bool present = false;
        if (info.kind == KIND_VALUE)
            sticks[c] = ReadFunctionValue(info.function, &present);
        else
            sticks[c] = (g_pFunctionControlMapManager &&
                         g_pFunctionControlMapManager->GetFunctionSwitch(info.function, &present))
                            ? 1.0f
                            : 0.0f;
    }
    // Has to come after the loop, because it rewrites the camera values just read.
    FilterCameraChannels();
}

void CRadioChannels::FilterCameraChannels()
{
    static const int s_Camera[4] = {RCH_PAN, RCH_TILT, RCH_ROLL, RCH_ZOOM};
    float* sticks = m_aafStages[RST_STICKS];
    // The filter comes before the dead zone so that it compares raw control positions. Each
    // channel needs its own filter, as the direction history is kept between runs.
    for (int i = 0; i < 4; ++i)
        sticks[s_Camera[i]] = ApplyDeadZone(m_aCameraFilters[i].Filter(sticks[s_Camera[i]]), 0.01f);
}

void CRadioChannels::CopyStage(int from, int to)
{
    for (int c = 0; c < RCH_COUNT; ++c)
    {
        float& pending = m_aafPending[to][c];
        // Precedence is a new pending value, then one already taken this frame, then the previous
        // stage. Moving the value from pending to taken makes it last for the whole frame but not
        // into the next.
        if (pending != NO_PENDING)
        {
            m_aafStages[to][c] = pending;
            m_aafTaken[to][c] = pending;
            pending = NO_PENDING;
        }
        else if (m_aafTaken[to][c] != NO_PENDING)
            m_aafStages[to][c] = m_aafTaken[to][c];
        else
            m_aafStages[to][c] = m_aafStages[from][c];
    }
}

void CRadioChannels::ApplyHeldOverride(int channel, int function)
{
    THeld& h = m_aHeld[channel];
    float s = m_aafStages[RST_STICKS][channel];
    if (h.held != NO_HELD)
    {
        bool present = false;
        ReadFunctionValue(function, &present);
        // lastControl is frozen while a value is held, so this measures the total movement since
        // the hold began. With a switch resting at 0, a toggled key stays in force until the
        // switch goes to 1. An unmapped function never releases its hold.
        if (present && std::fabs(h.lastControl - s) > 0.1f)
            h.held = NO_HELD;
    }
    if (h.held == NO_HELD)
        h.lastControl = s;
    else
        m_aafPending[RST_KEY][channel] = h.held;
}

void CRadioChannels::ApplyHeldOverrides()
{
    for (const auto& pair : s_HeldPairs)
        ApplyHeldOverride(pair[0], pair[1]);
}

void CRadioChannels::TrackStickActivity(int stage)
{
    const float* row = m_aafStages[stage];
    bool moved = false;
    // The snapshot changes only when movement is detected, so slow motion adds up: steps of 0.04
    // pass the limit on the third one, at 0.12. Comparing with the previous frame would miss it.
    for (int c = 0; c < RCH_COUNT && !moved; ++c)
        moved = std::fabs(row[c] - m_afStickSnapshot[c]) > 0.1f;
    if (!moved)
        return;
    m_StickActivity.Restart();
    for (int c = 0; c < RCH_COUNT; ++c)
        m_afStickSnapshot[c] = row[c];
}

void CRadioChannels::ApplyExpoStage(const TRadioExpo& expo)
{
    float* s = m_aafStages[RST_EXP];
    if (expo.virtualCyclicRing)
    {
        // The two cyclic axes are shaped together as one vector with the aileron setting; the
        // elevator setting is not used in this mode.
        TVec2 v;
        v.Set(s[RCH_AIL], s[RCH_ELV]);
        Vec2ApplyExpo(&v, ExpoFactor(expo.aileron));
        s[RCH_AIL] = v.x;
        s[RCH_ELV] = v.y;
    }
    else
    {
        s[RCH_AIL] = ApplyExpo(s[RCH_AIL], ExpoFactor(expo.aileron));
        s[RCH_ELV] = ApplyExpo(s[RCH_ELV], ExpoFactor(expo.elevator));
    }
    if (expo.throttleCentred)
        s[RCH_THR] = ApplyExpo(s[RCH_THR], ExpoFactor(expo.throttle));
    else
        // Anchored at low throttle: the expo acts on 0..1, so -1 and +1 stay where they are.
        s[RCH_THR] = ApplyExpo((s[RCH_THR] + 1.0f) * 0.5f, ExpoFactor(expo.throttle)) * 2.0f - 1.0f;
    s[RCH_RUD] = ApplyExpo(s[RCH_RUD], ExpoFactor(expo.rudder));
    // The channel-5..7 settings act on channel indexes 5..7 (receiver "Ch6".."Ch8"), as the
    // model files were tuned with.
    s[5] = ApplyExpo(s[5], ExpoFactor(expo.ch5));
    s[6] = ApplyExpo(s[6], ExpoFactor(expo.ch6));
    s[7] = ApplyExpo(s[7], ExpoFactor(expo.ch7));
}

void CRadioChannels::ApplyOutOfTrim(float aileron, float elevator, float rudder)
{
    float* s = m_aafStages[RST_OUTOFTRIM];
    // The input and output ranges are equal, so the mapping serves only as a clamp: 0.9 + 0.2 ends
    // at 1.
    s[RCH_AIL] = MapLinearClamped(s[RCH_AIL] + aileron, -1.0f, 1.0f, -1.0f, 1.0f);
    s[RCH_ELV] = MapLinearClamped(s[RCH_ELV] + elevator, -1.0f, 1.0f, -1.0f, 1.0f);
    s[RCH_RUD] = MapLinearClamped(s[RCH_RUD] + rudder, -1.0f, 1.0f, -1.0f, 1.0f);
}

TRadioEvents CRadioChannels::RunStages(const TRadioFrame& frame)
{
    TRadioEvents events;
    // Read before the stages overwrite OUT. A second run in the same frame finds the switch
    // already on and does not report it again.
    bool courseLockWasOn = m_aafStages[RST_OUT][RCH_CARE] > 0.5f;
    bool photoWasOn = m_aafStages[RST_OUT][RCH_PHOT] > 0.5f;

    // Must precede the first CopyStage, or values taken in an earlier frame would be applied
    // again.
    if (g_FrameCounter != m_nTakenFrame)
    {
        m_nTakenFrame = g_FrameCounter;
        for (auto& stage : m_aafTaken)
            for (float& v : stage)
                v = NO_PENDING;
    }
    ReadSticks();
    CopyStage(RST_STICKS, RST_KEY);
    ApplyHeldOverrides();
    // The copy above consumed the outside KEY inputs, so what is pending in KEY now are the
    // held values just queued: put them in at once, so a flipped key reaches OUT this frame.
    for (int c = 0; c < RCH_COUNT; ++c)
    {
        float& pending = m_aafPending[RST_KEY][c];
        if (pending != NO_PENDING)
        {
            m_aafStages[RST_KEY][c] = pending;
            pending = NO_PENDING;
        }
    }
    // Runs on the finished KEY row, with held values in place, and before the activity check so
    // that keyboard flying counts as pilot movement.
    ApplyFalconMapping(m_aafStages[RST_KEY]);
    TrackStickActivity(RST_KEY);

    CopyStage(RST_KEY, RST_PLUGIN_TX_INPUT);
    CopyStage(RST_PLUGIN_TX_INPUT, RST_RECORD_REPLAY);
    CopyStage(RST_RECORD_REPLAY, RST_EXP);
    ApplyExpoStage(frame.expo);
    CopyStage(RST_EXP, RST_AP);
    CopyStage(RST_AP, RST_OUTOFTRIM);
    ApplyOutOfTrim(frame.trimAileron, frame.trimElevator, frame.trimRudder);
    CopyStage(RST_OUTOFTRIM, RST_MIXES_CURVES);
    ApplyMixes(m_aafStages[RST_MIXES_CURVES]);
    ApplyCurves(m_aafStages[RST_MIXES_CURVES]);
    CopyStage(RST_MIXES_CURVES, RST_RX);

    float* rx = m_aafStages[RST_RX];
    // The order sets the priority: when both switches are on, the GPS mode overwrites the
    // throttle-hold mode. Forcing MODE after the mixes leaves this run's mixing untouched, and
    // inputs injected at PLUGIN_RX or OUT can still replace it.
    if (frame.hasThrottleHoldMode && rx[RCH_TH_H] > 0.5f)
        rx[RCH_MODE] = frame.throttleHoldSwitchValue;
    if (frame.hasGpsMode && rx[RCH_RTH] > 0.5f)
    {
        rx[RCH_MODE] = frame.gpsSwitchValue;
        // Return to home also switches altitude hold on, whatever the pilot's own switch says.
        rx[RCH_AP_A] = 1.0f;
    }
    CopyStage(RST_RX, RST_PLUGIN_RX);
    CopyStage(RST_PLUGIN_RX, RST_OUT);

    const float* out = m_aafStages[RST_OUT];
    events.courseLockEngaged = !courseLockWasOn && out[RCH_CARE] > 0.5f;
    events.photoTriggered = !photoWasOn && out[RCH_PHOT] > 0.5f;

    float c = out[RCH_CAMSEL];
    // The three switch positions pick cameras 0, 1 and 2, limited to those the model has: with two
    // cameras, a value of 1 first gives 2 and then 1. A camera count of 0 is treated as one
    // camera.
    int s = c < -0.5f ? 0 : (c > 0.5f ? 2 : 1);
    int last = (frame.cameraCount > 1 ? frame.cameraCount : 1) - 1;
    if (s > last)
        s = last;
    if (s != m_nSelectedCamera)
    {
        m_nSelectedCamera = s;
        events.cameraChanged = true;
    }
    return events;
}

void CRadioChannels::DebugPrintStages(CStr& out) const
{
    out.Append("STAGE          ");
    for (int c = 0; c < RCH_COUNT; ++c)
        out.AppendFormat(" % 3d  ", c);
    // Each channel column is six characters wide in the number, name and value rows, so the three
    // formats have to change together.
    out.Append("\n               ");
    for (int c = 0; c < RCH_COUNT; ++c)
        out.AppendFormat(" %4s ", s_Channels[c].debugName);
    out.Append("\n");
    for (int s = 0; s < RST_COUNT; ++s)
    {
        out.AppendFormat("%-15s", s_StageNames[s]);
        for (int c = 0; c < RCH_COUNT; ++c)
            out.AppendFormat(" % 3.2f", static_cast<double>(m_aafStages[s][c]));
        out.Append("\n");
    }
}
