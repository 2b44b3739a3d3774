// FLY_InstrumentPanel.h - the row of small 2-D instruments over the flight view: the feedback
// instrument (sticks and switchable functions), seven dials and the vario strip.
//
// CInstrumentPanel owns the nine instruments, binds them to the flown model, fades them in and
// out, places them for the size of the flight view and lets the pilot move them with CTRL and
// the left mouse button; the placement is kept per screen size in the configuration's
// instrument entries. Which instruments show and in which units comes from g_pInsConfig.
//
// The needle formulas are free functions so that they can be checked without drawing.
#pragma once

#include <cstdint>

#include "core/Str.h"
#include "core/TableData.h"
#include "graphics/GR_Draw2D.h"

class CEngineDynamic;
class CInstrumentPanel;
struct TInstrumentPos;
struct TKeyEvent;

// ---------------------------------------------------------------- needle formulas
// Needle angles in radians, counter-clockwise on screen (so clockwise dials turn negative).
// Airspeed in the shown unit: one turn per 200 units, per 20 m/s when the unit is m/s.
float InsAirspeedNeedle(float airspeed, int unit);
// The value between two numbers of the airspeed dial (ten numbers per turn) in a unit.
int InsAirspeedDialStep(int unit);
// Altimeter: one turn per 100 units (long) and per 1000 units (short).
float InsAltimeterLongNeedle(float altitude);
float InsAltimeterShortNeedle(float altitude);
// Climb rate v in the shown unit (already divided by 100 for ft/min). tremble (0..1) lets a
// pegged needle shake between 97 and 98.5 degrees. *pShown is v with |v| < 0.1 read as 0.
float InsClimbNeedle(float v, float tremble, float* pShown = nullptr);
// Rev counter: one turn per 20000 rpm, per 200000 rpm with jets on board.
float InsEngineNeedle(float rpm, bool jets);
// Top of the rev counter's rpm text of power plant i of n (instrument pixels; the texts are
// centred on x = 64): one row above the needles' pivot, two below it, a fourth between the first
// and the pivot — clear of the dial's numbers round the rim.
int InsEngineRpmTextTop(int i, int n);
// Whether the rpm texts of n power plants take the narrow font (F_08_Arial_W) instead of the
// fixed-width one: three or four rows of it keep a blank pixel between them, where the
// fixed-width font's would touch.
bool InsEngineRpmNarrow(int n);
// A rotor's shaft speed (rad/s) in rpm; the rev counter shows it on its short needle at ten
// times the speed.
float InsRotorRpm(float shaftSpeedRadPerSec);
// The speed controller's battery eliminator has cut the motor and the throttle has not yet
// been brought down to re-arm it: the fuel instrument blinks "BEC".
bool InsBecWarning(const CEngineDynamic* pModel);
// Fuel or charge fraction 0..1 to +60 (empty) .. -60 (full) degrees, in radians.
float InsFuelNeedle(float fraction);
// The vario wedge for a vertical speed g (m/s, already clamped): top h and bottom l, pixels.
void InsVarioWedge(float g, int* pTop, int* pBottom);
// One pixel per metre of height above the start, 0..203.
int InsVarioHeightPixels(float height);

// ---------------------------------------------------------------- instruments
class CBInstrument
{
public:
    CBInstrument() = default;
    virtual ~CBInstrument();
    CBInstrument(const CBInstrument&) = delete;
    CBInstrument& operator=(const CBInstrument&) = delete;

    virtual void Init() = 0;
    virtual void Update() = 0;
    virtual void Render() = 0;
    virtual void Reset() {}
    virtual void ReleaseGraphics() {}
    virtual int GetWidth() const { return 128; }
    virtual int GetHeight() const { return 128; }
    // What the instrument drew in its last Render (view pixels), with anything it writes beside
    // its face: what the other overlays keep clear of.
    virtual TGRRect GetDrawnRect() const { return TGRRect{x, y, GetWidth(), GetHeight()}; }

    void Attach(CInstrumentPanel* pPanel, const char* name);
    CEngineDynamic* GetModel() const;
    float GetAlpha() const;
    void UpdateHelpRect();
    void ReleaseHelpRect();

    int x = 0, y = 0;
    uint8_t hidden = 1;
    CStr name;
    const char* helpShort = "";
    const char* helpLong = "";
    int helpRect = -1;
    CInstrumentPanel* panel = nullptr;
};

class CInsAirSpeed : public CBInstrument
{
public:
    void Init() override {}
    void Update() override;
    void Render() override;
    float airspeed = 0.0f, needle = 0.0f, groundSpeed = 0.0f;
    int unit = 8;
};

class CInsAltimeter : public CBInstrument
{
public:
    void Init() override {}
    void Update() override;
    void Render() override;
    float altitude = 0.0f;
    int unit = 0;
    float longNeedle = 0.0f, shortNeedle = 0.0f;
};

class CInsClimbRate : public CBInstrument
{
public:
    CInsClimbRate();
    void Init() override {}
    void Update() override {}
    void Render() override;
    CValueTracker ball;
    float verticalSpeed = 0.0f, flightPathDeg = 0.0f, needle = 0.0f;
    int unit = 8;
};

class CInsCompass : public CBInstrument
{
public:
    void Init() override {}
    void Update() override;
    void Render() override;
    float heading = 0.0f, turnRate = 0.0f;
};

class CInsEngine : public CBInstrument
{
public:
    void Init() override {}
    void Update() override {}
    void Render() override;
    float rotorRpm = 0.0f;  // of the last Render, for the screenshots' checks
};

class CInsArtificialHorizon : public CBInstrument
{
public:
    ~CInsArtificialHorizon() override;
    void Init() override {}
    void Update() override;
    void Render() override;
    float roll = 0.0f, pitch = 0.0f;
    int texture = 0;
};

class CInsFuel : public CBInstrument
{
public:
    void Init() override {}
    void Update() override {}
    void Render() override;
    float fraction = 0.0f;  // of the last Render, for the screenshots' checks
    bool becWarning = false;
};

class CInsVario : public CBInstrument
{
public:
    enum { HISTORY = 69 };
    void Init() override { Reset(); }
    void Update() override {}
    void Render() override;
    void Reset() override;
    // One frame of history time; a sample is pushed each full second.
    void AdvanceHistory(float dt, float height);
    int history[HISTORY] = {};
    int count = 0;   // samples held, oldest first
    float timer = 0.0f;
};

class CInsFeedback;

// ---------------------------------------------------------------- the panel
class CInstrumentPanel
{
public:
    enum
    {
        INS_RADIO = 0, INS_AIRSPEED, INS_ALTIMETER, INS_CLIMB_RATE, INS_COMPASS, INS_ENGINE, INS_HORIZON,
        INS_FUEL, INS_VARIO, INS_COUNT,
        VARIO_X = 130, VARIO_Y = 340,
    };

    CInstrumentPanel();
    ~CInstrumentPanel();
    CInstrumentPanel(const CInstrumentPanel&) = delete;
    CInstrumentPanel& operator=(const CInstrumentPanel&) = delete;

    void SetModel(CEngineDynamic* pModel) { model = pModel; }
    CEngineDynamic* GetModel() const { return model; }
    float GetAlpha() const { return alpha; }
    void Init();
    void Run();
    void Render(bool show);
    void SetMode(int newMode);
    int GetMode() const { return mode; }
    // The top edge (view pixels) of the instruments drawn in the present mode, -1 when the
    // panel shows nothing: the message board above it keeps its lines clear of it.
    int GetDrawnTop() const;
    // The rectangles (view pixels) of the instruments drawn in the present mode, up to max;
    // returns their count (0 while the panel shows nothing).
    int GetDrawnRects(TGRRect* pRects, int max) const;
    void Layout();
    void Relayout() { Layout(); }
    // The feedback instrument's place while it is shown alone, in view pixels (0, 0: the
    // layout's own). Lessons move it out of the way of what the pilot must watch.
    void SetLayoutOffset(int ox, int oy);
    // Where the layout puts the feedback instrument when it is shown alone, whatever the mode
    // and a lesson's place for it; false before Init.
    bool GetFeedbackOnlyPos(int* pX, int* pY);
    void DefaultLayout();
    void SaveLayout();
    void PlaceFeedbackInstrument(const TInstrumentPos* pEntry);
    void ClampToView();
    uint8_t IsInstrumentHidden(int n) const;
    void SetInstrumentHidden(int n, uint8_t hide);
    // Instruments 0..7 (radio, airspeed, altimeter, climb rate, compass, engine, horizon, fuel)
    // over the hidden flags; an instrument the panel does not hold is not visible.
    bool IsInstrumentVisible(int n) const { return IsInstrumentHidden(n) == 0; }
    void SetInstrumentVisible(int n, bool visible);
    int DeliverKeyEvent(const TKeyEvent& event);
    void ReleaseGraphics();
    void DeleteInstruments();

    // The size of the flight view the layout is made for. The fly screen sets it; until then
    // (0, 0) stands for the whole window.
    void SetViewSize(int w, int h) { viewW = w; viewH = h; }
    // The main view's size as drawn: the panel is laid out again when it changed (the window
    // split with the close-up view). The whole window counts as (0, 0).
    void FitToView(int w, int h);
    void GetViewSize(int* pW, int* pH) const;
    // The mouse position a drag follows; null reads the input hub (tests give their own).
    void SetMouseSource(void (*source)(int* pX, int* pY)) { mouseSource = source; }
    // Fills an entry with the default arrangement for a w x h view (no lookup).
    static void FillDefaultLayout(TInstrumentPos* pEntry, int w, int h);

    CBInstrument* instruments[INS_COUNT] = {};
    int dragMouseX = 0, dragMouseY = 0;
    int dragStartX = 0, dragStartY = 0;
    int dragIndex = -1;
    CEngineDynamic* model = nullptr;
    float alpha = 0.0f;
    CValueTracker fade;
    int mode = 1;
    int feedbackOffsetX = 0, feedbackOffsetY = 0;

private:
    // Draws one instrument and notes its face's area for the text sink.
    void RenderInstrument(CBInstrument* p);
    bool FitsView(const CBInstrument* p) const;
    TInstrumentPos* CurrentEntry(bool* pCreated);
    void ReadMouse(int* pX, int* pY) const;
    int viewW = 0, viewH = 0;
    void (*mouseSource)(int* pX, int* pY) = nullptr;
};

// Text colour helper shared by the instruments: g_GRColor = (r, g, b) at fade x factor.
void InsSetColor(int r, int g, int b, float factor);
// Draws text with a text anchor (GR text flags) in the given font at (x, y).
void InsText(int font, int x, int y, uint32_t anchor, const char* text);

// Set by the fly screen's lamp-test command: the warning lamps of the instruments light.
extern bool g_bLampTest;
