// FLY_InsFeedback.h - the feedback instrument: both transmitter sticks, the autopilot's stick,
// the collective pitch, the model's switchable functions as icons that issue their command when
// clicked, and sliders for flaps and brakes. The only instrument of the feedback-only mode.
#pragma once

#include "fly/FLY_InstrumentPanel.h"

// What the instrument shows, gathered from the model each frame. -1 hides a flag, -1000 or
// -2000 a value.
struct TFeedbackState
{
    float s[4] = {0, 0, 0, 0};             // stick axes 1..4: right h, right v, left v, left h
    float ap[2] = {-1000.0f, -1000.0f};    // autopilot aileron, elevator
    float collective = -1000.0f;            // deg
    int usesArming = 0;
    int armed = 0;
    int gear = -1, lowSpeed = -1, altHold = -1, stabiliser = -1, gimbal = -1;
    int throttleHold = 0, courseLock = -1, courseLockStyle = 2, lights = -1, rth = -1, parachute = -1;
    int flightMode = -1;                    // current, -1 while returning home
    int modeStyle[4] = {0, 0, 0, 0};        // 0: empty slot
    const char* modeName[4] = {"", "", "", ""};
    float flaps = -2000.0f, brakes = -2000.0f;
    int txMode = 2;
};

// One icon of the grid: its sprite, the mouse-rectangle handle it uses (index into the
// instrument's 18 handles) and its help key part.
struct TFeedbackIcon
{
    const char* sprite;
    const char* hint;
    int handle;
    const char* helpName;  // "GEAR" ... or null for the arming and flight-mode icons
    const char* shortText;  // arming hint or flight-mode name, when helpName is null
};

class CInsFeedback : public CBInstrument
{
public:
    enum
    {
        H_STICK_LEFT, H_STICK_RIGHT, H_ARMING, H_GEAR, H_BRAKES, H_FLAPS, H_ALT_HOLD, H_LOW_SPEED,
        H_COURSE_LOCK, H_LIGHTS, H_STABILISER, H_GIMBAL, H_MODE0, H_MODE1, H_MODE2, H_MODE3, H_RTH,
        H_PARACHUTE, HANDLES,
        // Every icon that can be present: arming, four flight modes and nine functions, in a
        // grid of four columns of four, filled column by column.
        MAX_ICONS = 14, GRID_ROWS = 4,
    };

    void Init() override {}
    void Update() override {}
    void Render() override;
    void ReleaseGraphics() override;
    int GetWidth() const override { return 256; }
    // The two stick boxes with the map's name over them, the sliders on their left and the
    // columns of icons on their right.
    TGRRect GetDrawnRect() const override;

    // Left click on an icon or slider: its command is queued. UC_UNDEFINED when one was hit.
    int HandleClick(const TKeyEvent& event);

    // The icons present, in grid order; returns their count (at most MAX_ICONS).
    static int ListIcons(const TFeedbackState& st, TFeedbackIcon* out);
    // Top-left of grid slot n relative to the instrument.
    static void SlotPosition(int n, int* pX, int* pY);
    void Gather(TFeedbackState* pState) const;
    void Draw(const TFeedbackState& st);

    int drawnIcons = 0, drawnSliders = 0;   // of the last Draw
    bool drawnLabel = false;
    int handles[HANDLES] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

// The stick box shared with the controller screens: at (bx, by), values -1..1 (-1000 none).
void DrawStickBox(int bx, int by, float alpha, float h, float v, float sh, float sv, bool throttle,
                  const char* hName, const char* vName, bool shadow);
