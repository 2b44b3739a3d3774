// FLY_DwpPanel.h - the fly screen's warning panel: a column of 64 x 64 lamps at the left of
// the screen that light when the radio link weakens, fuel or battery run low, an engine stops,
// a propeller breaks, a rotorcraft enters the vortex ring, the trim is off, the brakes are on
// or throttle hold is active, and read-outs for the photo flash, the parachute, extra payload,
// the flight restrictions, the GPS link, return to home and the battery while it recharges.
//
// A lamp's clock runs while it is on: it restarts when the lamp lights (or, for some lamps,
// when the throttle is pushed again), so blinking and the caption replay for every new warning.
// Update sets the states from the flown model; Render draws and registers the clickable
// rectangles; HandleEvent turns clicks into queued commands.
#pragma once

#include "core/MathUtil.h"
#include "core/Stopwatch.h"

class CEngineDynamic;
struct TKeyEvent;

struct TDwpIcon
{
    int state = 0;            // 0 off, 1 on, above 1 on with a count shown beside it
    int lampClass = 1;        // 1..5: blink, caption time and throttle re-trigger (DwpLampTimes)
    int x = 0, y = 0;         // top-left, pixels
    int sprite = -1;
    const char* caption = "";
    const char* help = "";
    TColorRGBA8 colour;
    CStopwatch clock;         // runs while the lamp is on
    int mouseRect = -1;
    bool throttleAbove = false;   // the throttle was above -0.6 last frame
    bool retrigger = false;       // set for the frame the throttle rises above -0.6
    bool suppressed = false;      // radio-range lamp only: a lesson hides it
    bool preview = false;         // restriction lamps: shown while their settings are edited
};

// Blink and caption times of a lamp class (s); retrigger: the throttle restarts the lamp.
struct TDwpLampTimes
{
    float blink_s;
    float caption_s;
    bool retrigger;
    bool captionEver;
};
TDwpLampTimes DwpLampTimes(int lampClass);

// The GPS link read-out sinceFix_s seconds after the receiver's satellite fix (0: no fix yet):
// red while it searches, green blinking five times a second for the first 3 s of the fix, then
// magenta, which only the lamp test shows. True when the sprite is drawn this frame.
bool DwpGpsLinkShown(float sinceFix_s, bool lampTest, int* pStdColour);

class CDwpPanel
{
public:
    enum
    {
        RADIO_RANGE = 0,
        FUEL_LOW,
        BATT_LOW,
        ENGINE_STOPPED,
        PROP_BROKEN,
        VORTEX_RING,
        TRIM,
        BRAKES,
        THROTTLE_HOLD,
        BATT_GAUGE,
        PHOTO,
        PARACHUTE,
        GPS_LINK,
        PAYLOAD_EXTRA,
        LOAD_FACTOR,
        RETURN_HOME,
        RESTR_ALTITUDE,
        RESTR_DISTANCE,
        RESTR_PERSONS_DISTANCE,
        COUNT
    };

    CDwpPanel();
    ~CDwpPanel();

    // The frame's lamp states from the model; nothing without one or while hidden.
    void Update(CEngineDynamic* pModel);
    void Render();
    // A left click on a lamp that does something: UC_UNDEFINED (used), else 0.
    int HandleEvent(const TKeyEvent& ev);
    void ReleaseGraphics();
    void SetSuppressRadioWarning(bool suppress) { m_aIcons[RADIO_RANGE].suppressed = suppress; }
    void StartPhotoFlash() { m_aIcons[PHOTO].clock.Restart(); }
    const TDwpIcon& GetIcon(int i) const { return m_aIcons[i]; }
    TDwpIcon& Icon(int i) { return m_aIcons[i]; }
    // Whether the common lamp logic draws lamp i this frame (sprite shown; caption shown).
    bool IsLampDrawn(int i, bool* pCaption);
    // The common lamp logic's frame for lamp i without drawing: the throttle re-trigger (the
    // stick value -1..1) and the lamp's clock. True while the lamp is on.
    bool StepLamp(int i, float throttle);
    // The right and bottom edges (pixels) of the lamps on in the last frame drawn, 0 when none:
    // the message board and the pilot box keep clear of them.
    int GetLampsRight() const { return m_nLampsRight; }
    int GetLampsBottom() const { return m_nLampsBottom; }

    bool m_bHidden = false;

private:
    void DrawLamp(int i, float throttle);
    void DrawRestriction(int i, bool enabled, bool violated, float value);
    void DrawReturnHome(CEngineDynamic* pModel);
    // The satellite count of a GPS model's receiver while it searches and just after its fix.
    void DrawGpsLink(CEngineDynamic* pModel);
    void DrawBatteryGauge(CEngineDynamic* pModel);
    void DrawParachute(CEngineDynamic* pModel);
    void DrawPayload(CEngineDynamic* pModel);
    // The peak load factor of an episode above half the model's limit, fading out after it.
    void DrawLoadFactor(CEngineDynamic* pModel);

    TDwpIcon m_aIcons[COUNT];
    CEngineDynamic* m_pModel = nullptr;   // the model of the last Update, not owned
    bool m_bVortexOn = false;
    float m_fLoadPeak_g = 0.0f;     // the load-factor read-out's peak of the episode
    bool m_bLoadPeakRed = false;    // the peak came above 90 % of the limit
    int m_nLampsRight = 0, m_nLampsBottom = 0;
};
