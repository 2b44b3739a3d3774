// T_RadioChannels.h - the radio's channel pipeline: 49 channels passed through 11 stages.
//
// Each frame the pilot's controls become 49 channel values (-1..1) in the STICKS stage; every
// later stage starts as a copy of the one before and then takes the values injected into it
// for that frame (one-shot pending overrides) or applies its own transformation: held key
// values, expo, trim offsets, mixes and curves, forced flight modes. OUT is what the receiver
// passes on to the model's parts.
//
// CRadioChannels holds the tables and the stage operations; the radio part (CPartRadio)
// derives from it and supplies what comes from the rest of the model (flight modes, trims,
// cameras) through TRadioFrame and the three mixing hooks.
#pragma once

#include <cstdint>

#include "core/Stopwatch.h"
#include "core/Str.h"

// Stage rows, in pipeline order.
enum
{
    RST_STICKS = 0,
    RST_KEY,
    RST_PLUGIN_TX_INPUT,
    RST_RECORD_REPLAY,
    RST_EXP,
    RST_AP,
    RST_OUTOFTRIM,
    RST_MIXES_CURVES,
    RST_RX,
    RST_PLUGIN_RX,
    RST_OUT,
    RST_COUNT  // 11
};

// Channels (0-based), by their debug names.
enum
{
    RCH_AIL = 0, RCH_ELV = 1, RCH_THR = 2, RCH_RUD = 3,
    RCH_GEAR = 9, RCH_FLAP = 10, RCH_PAN = 11, RCH_TILT = 12, RCH_BRKE = 13, RCH_SPOI = 14,
    RCH_RTH = 15, RCH_FTS = 16, RCH_MODE = 17, RCH_AP_A = 18, RCH_AP_T = 19, RCH_RST = 20,
    RCH_MOUS = 21, RCH_PLG1 = 22, RCH_PLG2 = 23, RCH_TH_H = 24, RCH_CARE = 25, RCH_ROLL = 26,
    RCH_LGHT = 27, RCH_ZOOM = 28, RCH_GRST = 29, RCH_PHOT = 30, RCH_CAMSEL = 31, RCH_LOSP = 32,
    RCH_ARM = 33, RCH_MIX1 = 39, RCH_MIX2 = 40,
    RCH_COUNT = 49
};

// A jitter filter of a camera channel: small reversals of the control are ignored.
struct TChannelHysteresis
{
    float output = 0.0f;
    float lastInput = 0.0f;
    float inputBefore = 0.0f;

    float Filter(float v);
};

// 0 inside +-w, then linear to +-1 at +-1 (and +-1 beyond).
float ApplyDeadZone(float x, float w);

// The expo settings of the current flight mode (percent, -100..100).
struct TRadioExpo
{
    float aileron = 0.0f, elevator = 0.0f, throttle = 0.0f, rudder = 0.0f;
    float ch5 = 0.0f, ch6 = 0.0f, ch7 = 0.0f;
    bool throttleCentred = false;
    bool virtualCyclicRing = false;
};

// What the pipeline needs from the model this frame.
struct TRadioFrame
{
    TRadioExpo expo;
    float trimAileron = 0.0f, trimElevator = 0.0f, trimRudder = 0.0f;  // trim offsets
    bool hasThrottleHoldMode = false;
    float throttleHoldSwitchValue = -1.0f;  // MODE value that selects it
    bool hasGpsMode = false;
    float gpsSwitchValue = -1.0f;
    int cameraCount = 1;  // the model's onboard cameras (at least 1)
};

// What happened in the pipeline that the radio part acts on.
struct TRadioEvents
{
    bool courseLockEngaged = false;  // CARE switched on this frame
    bool photoTriggered = false;     // PHOT switched on this frame
    bool cameraChanged = false;      // the selected camera changed (m_nSelectedCamera)
};

class CRadioChannels
{
public:
    enum { NO_PENDING = -100, NO_HELD = -1000 };

    CRadioChannels();
    virtual ~CRadioChannels() = default;

    // ---- Injection from outside ----
    // Pending one-shot override of (stage, channel1 - 1): channel1 is 1-based (1 = AIL).
    void SetStageInput(int stage, int channel1, float value);
    // Held value of a channel (0-based); returns the channel.
    int SetChannelOverride(int channel, float value);
    // The held value of a channel, NO_HELD when none.
    float GetChannelOverride(int channel) const
    {
        return channel >= 0 && channel < RCH_COUNT ? m_aHeld[channel].held : static_cast<float>(NO_HELD);
    }
    // Held value := -1 when OUT[channel] >= 0.5, else +1; returns it.
    float ToggleKeyChannel(int channel);
    float ToggleBrakeChannel() { return ToggleKeyChannel(RCH_BRKE); }
    // Steps FLAP through its three positions; returns the new held value.
    float StepToggleChannel();
    // Commands 201..203 set PLG1 to +1, 0, -1; 204..206 the same for PLG2.
    void SetThreePosKey(int command);

    // ---- Queries ----
    float GetStage(int stage, int channel) const { return m_aafStages[stage][channel]; }
    float GetOut(int channel) const { return m_aafStages[RST_OUT][channel]; }
    // The throttle as commanded before expo and trims.
    float GetPilotThrottle() const { return m_aafStages[RST_RECORD_REPLAY][RCH_THR]; }
    // A channel as the pilot gives it, before expo and mixing (-1..1).
    float GetStageValue150(int channel) const { return m_aafStages[RST_RECORD_REPLAY][channel]; }
    bool IsAltHoldSwitchOn() const { return m_aafStages[RST_OUT][RCH_AP_A] > 0.5f; }
    float GetHeldValue(int channel) const { return m_aHeld[channel].held; }
    // Seconds since the pilot last moved a control.
    double GetStickIdleTime() { return m_StickActivity.GetElapsed(); }

    // ---- The pipeline ----
    // Steps 2..12 and the camera selection: from the controls to OUT.
    TRadioEvents RunStages(const TRadioFrame& frame);
    void ReadSticks();
    void FilterCameraChannels();
    void CopyStage(int from, int to);
    void ApplyHeldOverrides();
    void ApplyHeldOverride(int channel, int function);
    void TrackStickActivity(int stage);
    void ApplyExpoStage(const TRadioExpo& expo);
    void ApplyOutOfTrim(float aileron, float elevator, float rudder);
    // For every channel whose function the active controller map lacks and that holds no value
    // yet, the held value from the channel table.
    void SetDefaultHeldValues();

    // Mixing hooks of the radio part (flight-mode features); nothing by default.
    virtual void ApplyFalconMapping(float* stage) { (void)stage; }
    virtual void ApplyMixes(float* stage) { (void)stage; }
    virtual void ApplyCurves(float* stage) { (void)stage; }

    // ---- Channel table ----
    // The controller function of a channel (0 for none, and for channel 0).
    static int RadioChannelToFunction(int channel);
    static const char* GetChannelDebugName(int channel);   // "AIL", "  34", ...
    static const char* GetReceiverOutputName(int channel); // "Ch1-Aileron", ...
    // The flight mode a MODE value selects, and back, for a radio with `count` flight modes. A
    // three-position switch (-1, 0, +1) selects modes 0 to 2; a fourth mode has the band between
    // 0.25 and 0.75 of its own, which no three-position switch stops in.
    static int FlightModeFromSwitch(float value, int count);
    static float FlightModeSwitchValue(int index, int count);

    void DebugPrintStages(CStr& out) const;

    struct THeld
    {
        float lastControl = NO_HELD;
        float held = NO_HELD;
    };

    float m_aafStages[RST_COUNT][RCH_COUNT];
    float m_aafPending[RST_COUNT][RCH_COUNT];
    // The outside inputs taken this frame: a second run within the frame (the arming syncs its
    // switch that way) takes them again rather than losing them for the rest of the frame.
    float m_aafTaken[RST_COUNT][RCH_COUNT];
    uint32_t m_nTakenFrame = 0;
    THeld m_aHeld[RCH_COUNT];
    int32_t m_nSelectedCamera;
    uint8_t m_bFlapStepDown;  // 1: the flap steps down next
    float m_afStickSnapshot[RCH_COUNT];
    CStopwatch m_StickActivity;
    TChannelHysteresis m_aCameraFilters[4];  // PAN, TILT, ROLL, ZOOM
};
